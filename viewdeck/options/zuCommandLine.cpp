/*
 * Turns command line text into viewer settings and a list of scene files. Every constructor except
 * the copy one first takes a hold on the shared defaults and parses their extra text, then its own
 * arguments, so a later option overrides an earlier one. Both forms of parse() build an argument
 * list whose first place is the program name and hand it to optionPass(), which consumes options
 * through matchSetting() and then collects files. An accepted setting is written twice, to this
 * object and to the shared defaults. The hold on the defaults must be given back exactly once, by
 * the destructor or by finish().
 */
#include "viewdeck/options/zuCommandLine.h"

#include "toolchest/convert/zuStringConversion.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Tovi {
namespace Lookout {

namespace {

// Shared by convertSetting() and the vector forms of getDefaultValue(), so both read the same
// notation.
constexpr const char* kVec3Form = " < %f , %f , %f > ";
constexpr const char* kVec4Form = " < %f , %f , %f , %f > ";

// atoi's reading (leading blanks, a sign, digits up to the first other character, 0 when there are
// none), saturated at the int range instead of overflowing.
int toInt(const char* text) {
    if (!text) return 0;
    errno = 0;
    // strtoll itself stops at the long long limits, so even a longer number such as
    // 99999999999999999999 ends up as INT_MAX here.
    long long v = std::strtoll(text, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

double toDouble(const char* text) { return text ? std::strtod(text, nullptr) : 0.0; }

// Narrowing that stays defined for values beyond the float range: they become infinities.
float toFloat(double d) {
    if (std::isnan(d)) return static_cast<float>(d);
    // Casting a double beyond the float range is undefined in C++, hence the test before the cast:
    // "1e39" becomes infinity, which the range check then rejects for a setting that has limits.
    if (d > FLT_MAX) return HUGE_VALF;
    if (d < -FLT_MAX) return -HUGE_VALF;
    return static_cast<float>(d);
}

// The comparison is exact and cannot fail: "1", "yes" and "TRUE" all read as false, as does null.
bool toBool(const char* text) {
    return text && (std::strcmp(text, "on") == 0 || std::strcmp(text, "true") == 0);
}

// Null for a position outside the list lets callers ask for index + 1 without checking the length
// first.
const char* argumentAt(const zuStringRefList* list, int index) {
    if (!list || index < 0 || static_cast<uint32_t>(index) >= list->getCount()) return nullptr;
    return list->get(static_cast<uint32_t>(index)).text();
}

// Converts an option's text into a setting of that kind; false leaves `into` as it was.
bool convertSetting(zuViewerSettingKind kind, const char* text, void* into) {
    switch (kind) {
    case zuViewerSettingKind::Bool:
        *static_cast<bool*>(into) = toBool(text);
        return true;
    case zuViewerSettingKind::Int:
        *static_cast<int*>(into) = toInt(text);
        return true;
    case zuViewerSettingKind::Float:
        *static_cast<float*>(into) = toFloat(toDouble(text));
        return true;
    case zuViewerSettingKind::Vec3f:
        return Utils::zuConvertString(text, *static_cast<zuVec3f*>(into), kVec3Form);
    case zuViewerSettingKind::Vec4f:
        return Utils::zuConvertString(text, *static_cast<zuVec4f*>(into), kVec4Form);
    }
    return false;
}

// Both pointers must refer to objects of the type that `kind` names, since the casts are
// unchecked.
void copySetting(zuViewerSettingKind kind, void* to, const void* from) {
    switch (kind) {
    case zuViewerSettingKind::Bool:
        *static_cast<bool*>(to) = *static_cast<const bool*>(from);
        break;
    case zuViewerSettingKind::Int:
        *static_cast<int*>(to) = *static_cast<const int*>(from);
        break;
    case zuViewerSettingKind::Float:
        *static_cast<float*>(to) = *static_cast<const float*>(from);
        break;
    case zuViewerSettingKind::Vec3f:
        *static_cast<zuVec3f*>(to) = *static_cast<const zuVec3f*>(from);
        break;
    case zuViewerSettingKind::Vec4f:
        *static_cast<zuVec4f*>(to) = *static_cast<const zuVec4f*>(from);
        break;
    }
}

zuMemoryPool* temporaryPool() { return zuGetMemoryPool("Temporary"); }

} // namespace

// ---- construction -----------------------------------------------------------------------------------

void zuCommandLine::start() {
    // The lists and the hold on the defaults must exist before the first parse: optionPass()
    // appends to the lists and matchSetting() writes through _defaults.
    fileNames = zuCreate<zuStringRefList>(temporaryPool());
    fileInstanceCounts = zuCreate<zuIntList>(temporaryPool());
    _defaults = zuViewerDefaults::getInstance();
    // Parsed ahead of the caller's arguments, so those win for a repeated option, while files
    // named in the extra text come first in fileNames.
    parse(_defaults->extraCommandLine.c_str(), 0);
}

zuCommandLine::zuCommandLine() { start(); }

zuCommandLine::zuCommandLine(int argc, char** argv) {
    start();
    parse(argc, argv);
}

zuCommandLine::zuCommandLine(const char* text) {
    start();
    parse(text, 0);
}

// Takes a hold of its own, since its destructor will release one, and does not parse the extra
// text again, because the copied settings already reflect it. The file lists are shared, so a
// later parse on either object appends files to both.
zuCommandLine::zuCommandLine(const zuCommandLine& other)
    : zuViewerSettings(other), fileNames(other.fileNames), fileInstanceCounts(other.fileInstanceCounts),
      _defaults(zuViewerDefaults::getInstance()) {}

zuCommandLine& zuCommandLine::operator=(const zuCommandLine& other) {
    if (this == &other) return *this;
    static_cast<zuViewerSettings&>(*this) = other;
    fileNames = other.fileNames;
    fileInstanceCounts = other.fileInstanceCounts;
    // Hold the instance again before letting go of the old hold, so that it never drops to zero.
    zuViewerDefaults* held = zuViewerDefaults::getInstance();
    // For a sole owner the count goes 1, 2, 1; in the other order it would reach zero and delete
    // the defaults together with the options stored in them.
    if (_defaults) zuViewerDefaults::releaseInstance();
    _defaults = held;
    return *this;
}

// The last hold to go deletes the shared defaults, and with them the options written there; the
// next getInstance() starts again from the registry.
zuCommandLine::~zuCommandLine() {
    if (_defaults) zuViewerDefaults::releaseInstance();
}

// ---- splitting and parsing --------------------------------------------------------------------------

void zuCommandLine::splitArguments(const char* text, zuStringRefList* out) {
    if (!text || !out) return;
    std::string current;
    // `begun` turns true with the first character kept, so a run of blanks adds no empty
    // arguments. `pendingBackslash` means a backslash was read but not yet stored, because its
    // meaning depends on the next character.
    bool begun = false, inQuotes = false, pendingBackslash = false;
    // A backslash directly before a separator or the end of the text has nothing to escape and is
    // kept as an ordinary character.
    auto keepPendingBackslash = [&] {
        if (!pendingBackslash) return;
        pendingBackslash = false;
        begun = true;
        current += '\\';
    };
    auto endArgument = [&] {
        keepPendingBackslash();
        if (!begun) return;
        out->append(zuStringRef(std::string_view(current)));
        current.clear();
        begun = false;
    };
    for (const char* p = text; *p; ++p) {
        char c = *p;
        // Inside quotes a blank falls through to the last branch and is kept: "my scene" in quotes
        // followed by x gives the two arguments my scene and x.
        if ((c == ' ' || c == '\t') && !inQuotes) {
            endArgument();
        } else if (c == '"' && !pendingBackslash) {
            inQuotes = !inQuotes;
        } else if (c == '\\' && !pendingBackslash) {
            pendingBackslash = true;
        } else {
            begun = true;
            // Settles the waiting backslash: a\"b becomes a"b, c:\dir stays as it is, and a
            // doubled backslash stays doubled because the second one is not a quote.
            if (pendingBackslash) {
                pendingBackslash = false;
                if (c != '"') current += '\\';
            }
            current += c;
        }
    }
    // The text ends without a separator, so the last argument is stored here, even when a quote
    // was left open.
    endArgument();
}

void zuCommandLine::parse(int argc, char** argv) {
    zuSmartPointer<zuStringRefList> args = zuCreate<zuStringRefList>(temporaryPool());
    // A null entry becomes an empty argument, so the ones after it keep their positions. A null
    // argv gives an empty list, on which the option pass does nothing.
    for (int i = 0; argv && i < argc; ++i) args->append(zuStringRef(argv[i] ? argv[i] : ""));
    optionPass(args);
}

void zuCommandLine::parse(const char* text, int skip) {
    if (!text) return;
    zuSmartPointer<zuStringRefList> split = zuCreate<zuStringRefList>(temporaryPool());
    splitArguments(text, split);
    zuSmartPointer<zuStringRefList> args = zuCreate<zuStringRefList>(temporaryPool());
    // An empty text stands in for the program name, since optionPass() starts at index 1; without
    // it the first real argument would be skipped.
    args->append(zuStringRef(""));
    for (uint32_t i = skip > 0 ? static_cast<uint32_t>(skip) : 0; i < split->getCount(); ++i)
        args->append(split->get(i));
    optionPass(args);
}

// Tries the argument at `index` against each setting's option name. True means that the option and
// its value were consumed, not that the value was accepted: a value that does not convert or is
// out of range leaves the setting as it was and parsing goes on. An option name in last place has
// no value and does not match.
bool zuCommandLine::matchSetting(const zuStringRefList* args, int& index) {
    const zuViewerSettingInfo* table = zuGetViewerSettingTable();
    for (int s = 0; s < zuGetViewerSettingCount(); ++s) {
        const zuViewerSettingInfo& info = table[s];
        const char* value = nullptr;
        // The next argument is taken as the value whatever it looks like, so negative numbers
        // work.
        if (!getOptionString(args, index, info.option, value)) continue;
        // Convert once into this object; the defaults take the same value only when it converted
        // and is in range.
        zuViewerSettings converted = *this;
        if (convertSetting(info.kind, value, info.address(converted)) &&
            zuCheckViewerSetting(info, info.address(converted), info.address(*this))) {
            // The defaults receive the value already stored here, so the two cannot differ for
            // this setting.
            copySetting(info.kind, info.address(*this), info.address(converted));
            copySetting(info.kind, info.address(*_defaults), info.address(*this));
        }
        return true;
    }
    return false;
}

// Works in two phases: options up to the first argument that is none, then files to the end. For
// viewer --nologo -n 3 a b, the first phase stops at index 2, and the second stores a with 3
// instances and b with 1.
void zuCommandLine::optionPass(const zuStringRefList* args) {
    const int count = static_cast<int>(args->getCount());
    int index = 1;
    // Stays at the end of the list when every argument was an option, so the second phase finds no
    // files.
    int files = count;
    while (index < count) {
        const char* arg = argumentAt(args, index);
        if (std::strcmp(arg, "--help") == 0) {
            printUsage(argumentAt(args, 0));
            // finish() does not return, so the code below never runs for this argument.
            finish(kExitHelp);
        }
        if (matchSetting(args, index)) continue;
        if (getOption(args, index, "--nologo")) {
            showLogo = false;
            // Handled apart from the settings table because it takes no value, yet it must reach
            // the defaults just as matchSetting() does.
            _defaults->showLogo = false;
            continue;
        }
        if (std::strcmp(arg, "-n") == 0) {
            // The -n itself stays in the file part, where the second phase reads its number.
            files = index;
        } else if (std::strcmp(arg, "--") == 0) {
            files = index + 1;
        } else if (arg[0] == '-') {
            std::printf("Unrecognized option : %s\n", arg);
            printUsage(argumentAt(args, 0));
            finish(kExitBadOption);
        } else {
            files = index;
        }
        break;
    }
    int pending = 1;
    // Options are no longer recognised here: --nologo after the first file is stored as a file
    // name.
    for (index = files; index < count;) {
        const char* arg = argumentAt(args, index);
        if (std::strcmp(arg, "-n") == 0 && index + 1 < count) {
            // The count is kept until the next file. A later -n before that file replaces it, and
            // text that is no number gives 0.
            pending = toInt(argumentAt(args, index + 1));
            index += 2;
            continue;
        }
        fileNames->append(args->get(static_cast<uint32_t>(index)));
        fileInstanceCounts->append(pending);
        // A count applies to one file only; the next one falls back to a single instance.
        pending = 1;
        ++index;
    }
}

// std::exit() does not run the destructors of objects on the stack, so this object's lists and its
// hold on the defaults are given up by hand first. The cleared pointer keeps the hold from being
// released twice.
void zuCommandLine::finish(int status) {
    fileNames = nullptr;
    fileInstanceCounts = nullptr;
    if (_defaults) zuViewerDefaults::releaseInstance();
    _defaults = nullptr;
    std::fflush(stdout);
    std::exit(status);
}

// ---- option matching --------------------------------------------------------------------------------

bool zuCommandLine::getOption(const zuStringRefList* list, int& index, const char* name) {
    const char* arg = argumentAt(list, index);
    if (!name || !arg || std::strcmp(arg, name) != 0) return false;
    index += 1;
    return true;
}

// The base of all the forms that take a value. `index` and `value` change only on a match, so a
// caller can try one name after another at the same position.
bool zuCommandLine::getOptionString(const zuStringRefList* list, int& index, const char* name,
                                    const char*& value) {
    const char* arg = argumentAt(list, index);
    const char* next = argumentAt(list, index + 1);
    if (!name || !arg || !next || std::strcmp(arg, name) != 0) return false;
    value = next;
    index += 2;
    return true;
}

// True reports the match, not a valid number: text without digits yields 0, and values beyond the
// int range stop at its limits.
bool zuCommandLine::getOptionInt(const zuStringRefList* list, int& index, const char* name, int& value) {
    const char* text = nullptr;
    if (!getOptionString(list, index, name, text)) return false;
    value = toInt(text);
    return true;
}

// Reads the leading number and ignores what follows, so "1.5x" gives 1.5 and text without a number
// gives 0.
bool zuCommandLine::getOptionFloat(const zuStringRefList* list, int& index, const char* name, double& value) {
    const char* text = nullptr;
    if (!getOptionString(list, index, name, text)) return false;
    value = toDouble(text);
    return true;
}

bool zuCommandLine::getDefaultValue(const zuStringRefList* list, int& index, const char* name,
                                    zuStringRef& value) {
    const char* text = nullptr;
    if (!getOptionString(list, index, name, text)) return false;
    value = zuStringRef(text);
    return true;
}

bool zuCommandLine::getDefaultValue(const zuStringRefList* list, int& index, const char* name, bool& value) {
    const char* text = nullptr;
    if (!getOptionString(list, index, name, text)) return false;
    value = toBool(text);
    return true;
}

bool zuCommandLine::getDefaultValue(const zuStringRefList* list, int& index, const char* name, int& value) {
    return getOptionInt(list, index, name, value);
}

bool zuCommandLine::getDefaultValue(const zuStringRefList* list, int& index, const char* name,
                                    double& value) {
    return getOptionFloat(list, index, name, value);
}

// Read as double and then narrowed by toFloat(), so a value too large for a float becomes an
// infinity.
bool zuCommandLine::getDefaultValue(const zuStringRefList* list, int& index, const char* name, float& value) {
    double d = 0;
    if (!getOptionFloat(list, index, name, d)) return false;
    value = toFloat(d);
    return true;
}

bool zuCommandLine::getDefaultValue(const zuStringRefList* list, int& index, const char* name,
                                    zuVec3f& value) {
    const char* text = nullptr;
    if (!getOptionString(list, index, name, text)) return false;
    // The conversion result is not passed on: the option was matched and `index` has moved, so the
    // answer is true even when the text is no vector.
    Utils::zuConvertString(text, value, kVec3Form);
    return true;
}

bool zuCommandLine::getDefaultValue(const zuStringRefList* list, int& index, const char* name,
                                    zuVec4f& value) {
    const char* text = nullptr;
    if (!getOptionString(list, index, name, text)) return false;
    // As with three components, true only says that the option was found.
    Utils::zuConvertString(text, value, kVec4Form);
    return true;
}

// ---- usage ------------------------------------------------------------------------------------------

void zuCommandLine::printOption(const char* name, const char* help, bool def, FILE* out) {
    std::fprintf(out, "%s on|off|true|false\n\t%s\n\tdefault: %s\n\n", name, help, def ? "true" : "false");
}

void zuCommandLine::printOption(const char* name, const char* help, int def, FILE* out) {
    std::fprintf(out, "%s int\n\t%s\n\tdefault: %d\n\n", name, help, def);
}

// Forwards to the double form, so both kinds print alike.
void zuCommandLine::printOption(const char* name, const char* help, float def, FILE* out) {
    printOption(name, help, static_cast<double>(def), out);
}

void zuCommandLine::printOption(const char* name, const char* help, double def, FILE* out) {
    std::fprintf(out, "%s float\n\t%s\n\tdefault: %f\n\n", name, help, def);
}

void zuCommandLine::printOption(const char* name, const char* help, const zuVec3f& def, FILE* out) {
    std::fprintf(out, "%s <3-vector>\n\t%s\n\tdefault: <%f,%f,%f>\n\n", name, help, double(def.x),
                 double(def.y), double(def.z));
}

void zuCommandLine::printOption(const char* name, const char* help, const zuVec4f& def, FILE* out) {
    std::fprintf(out, "%s <4-vector>\n\t%s\n\tdefault: <%f,%f,%f,%f>\n\n", name, help, double(def.x),
                 double(def.y), double(def.z), double(def.w));
}

// Without this overload a text default would convert to bool and be printed as true or false.
void zuCommandLine::printOption(const char* name, const char* help, const char* def, FILE* out) {
    std::fprintf(out, "%s string\n\t%s\n\tdefault: %s\n\n", name, help, def ? def : "");
}

void zuCommandLine::printUsage(const char* programName, FILE* out) {
    std::fprintf(out,
                 "USAGE: %s [option1 [option2 ...]] [[-n number] filename1] [[-n number] filename2 ...]\n\n",
                 programName ? programName : "");
    std::fputs("-n number\n\tloads n instances of the next file\n\n", out);
    std::fputs("Possible options are :\n", out);
    // The two entries here and -n above are written by hand because optionPass() handles them
    // outside the settings table.
    std::fputs("--help\n\tPrints this message.\n\n", out);
    std::fputs("--nologo\n\tremoves the logo display\n\n", out);
    // The built-in values are printed rather than the current ones, so options parsed before
    // --help do not alter the text.
    const zuViewerSettings& builtIn = zuViewerSettings::getBuiltIn();
    const zuViewerSettingInfo* table = zuGetViewerSettingTable();
    for (int s = 0; s < zuGetViewerSettingCount(); ++s) {
        const zuViewerSettingInfo& info = table[s];
        // The cast in each case must match `kind`; it also selects the printOption() overload.
        const void* v = info.address(builtIn);
        switch (info.kind) {
        case zuViewerSettingKind::Bool:
            printOption(info.option, info.help, *static_cast<const bool*>(v), out);
            break;
        case zuViewerSettingKind::Int:
            printOption(info.option, info.help, *static_cast<const int*>(v), out);
            break;
        case zuViewerSettingKind::Float:
            printOption(info.option, info.help, *static_cast<const float*>(v), out);
            break;
        case zuViewerSettingKind::Vec3f:
            printOption(info.option, info.help, *static_cast<const zuVec3f*>(v), out);
            break;
        case zuViewerSettingKind::Vec4f:
            printOption(info.option, info.help, *static_cast<const zuVec4f*>(v), out);
            break;
        }
    }
    std::fflush(out);
}

} // namespace Lookout
} // namespace Tovi
