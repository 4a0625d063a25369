/*
 * Keeps settings as sections of key and value text, reads and writes them in an INI-like form, and
 * converts values to and from typed data on request. load and loadFromString feed parse, which
 * adds to what is there, so a later source overrides an earlier one key by key. Typed readers
 * start from getRawValue and fall back to a default, which storeMissing can record; typed writers
 * end in the text overload of setValue. Sections and keys keep insertion order beside a name
 * index, and the two must change together.
 */
#include "foundation/core/zuRegistry.h"

#include "foundation/core/zuDataList.h"
#include "foundation/core/zuFileSystem.h"
#include "foundation/core/zuMetaEnum.h"
#include "foundation/core/zuReport.h"
#include "foundation/core/zuStringObj.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <unistd.h>

// Without a second argument the macro passes a null hook, so registration runs no extra step for
// this class.
ZU_IMPLEMENT_CLASS(zuRegistry)

namespace {

// Settings files are small; anything larger is refused rather than read into memory.
constexpr long kMaxFileSize = 64L * 1024 * 1024;
// Counted per parse call: with 25 problems, 20 are reported one by one and a last line tells of 5
// more.
constexpr int kMaxReportsPerSource = 20;

// Line breaks are not blanks here; trim drops a carriage return only at the end of the text.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    // The result is a view into the caller's text and lives no longer than that text.
    return s;
}

std::string_view unquote(std::string_view s) {
    // Takes off one pair only, so text that is itself quoted survives one round of quoting. The
    // size test keeps a lone quote character from counting as both ends.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// The second text must be lower case already, because only the first is folded, and only for ASCII
// letters.
bool equalsNoCase(std::string_view a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        char x = a[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (x != b[i]) return false;
    }
    return true;
}

// Reads an unsigned number, decimal or 0x hexadecimal, that fills the whole text.
bool parseMagnitude(std::string_view s, unsigned long long& out) {
    int base = 10;
    // Needs a digit after the prefix: a bare "0x" stays decimal and fails at the x.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    // Reached with empty text when parseInt or parseUnsigned was given nothing but a sign.
    if (s.empty()) return false;
    unsigned long long v = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        // Tests before multiplying, because unsigned arithmetic would wrap without notice. v *
        // base + d fits exactly when v is at most (ULLONG_MAX - d) / base, rounded down.
        if (v > (ULLONG_MAX - static_cast<unsigned>(d)) / static_cast<unsigned>(base)) return false;
        v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    }
    out = v;
    return true;
}

// Accepts a sign before decimal or hexadecimal, so "-0x10" gives -16. Blanks are not skipped, and
// out is left alone on failure.
bool parseInt(std::string_view s, int& out) {
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    unsigned long long m = 0;
    if (!parseMagnitude(s, m)) return false;
    // The negative range is one larger: "-2147483648" passes and "2147483648" does not.
    if (negative ? m > static_cast<unsigned long long>(INT_MAX) + 1
                 : m > static_cast<unsigned long long>(INT_MAX))
        return false;
    // Negated as long long, since the magnitude of INT_MIN does not fit in an int.
    out = negative ? static_cast<int>(-static_cast<long long>(m)) : static_cast<int>(m);
    return true;
}

bool parseUnsigned(std::string_view s, unsigned& out) {
    // A minus sign is not taken off, so parseMagnitude refuses negative text, even "-0".
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    unsigned long long m = 0;
    if (!parseMagnitude(s, m) || m > UINT_MAX) return false;
    out = static_cast<unsigned>(m);
    return true;
}

bool parseDouble(std::string_view s, double& out) {
    std::string text(s);
    // strtod would skip leading blanks by itself; refusing them here keeps this parser as strict
    // as the integer ones.
    if (text.empty() || isBlank(text[0])) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old value must
    // not remain.
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    // Both no digits at all and text left over, as in "1.5x", are failures.
    if (end == text.c_str() || *end) return false;
    if (errno == ERANGE && std::fabs(v) > 1.0) return false; // overflow; underflow reads as the tiny value
    out = v;
    return true;
}

// Takes exactly these eight words, in any letter case; other numbers such as "2" are not booleans.
bool parseBool(std::string_view s, bool& out) {
    for (const char* t : {"true", "yes", "on", "1"})
        if (equalsNoCase(s, t)) return out = true, true;
    for (const char* f : {"false", "no", "off", "0"})
        if (equalsNoCase(s, f)) return out = false, true;
    return false;
}

// Items are separated by commas; an item that starts with a double quote runs to the next one, so
// that it may hold commas. Other quotes are plain characters.
std::vector<std::string> splitList(std::string_view s) {
    std::vector<std::string> items;
    // Blank text is an empty list, not a list of one empty item; joinList writes a single empty
    // item as a pair of quotes to keep the two apart.
    if (trim(s).empty()) return items;
    size_t start = 0;
    // atItemStart stays true across leading blanks, so a quote after ", " still opens a quoted
    // item. For a, "b,c", d the items are a, then b,c without its quotes, then d.
    bool atItemStart = true, quoted = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (quoted) {
            // The closing quote only ends the protection of commas; the item itself runs on to the
            // next comma.
            quoted = c != '"';
        } else if (c == ',') {
            items.emplace_back(unquote(trim(s.substr(start, i - start))));
            start = i + 1;
            atItemStart = true;
        } else if (!(atItemStart && isBlank(c))) {
            quoted = atItemStart && c == '"';
            atItemStart = false;
        }
    }
    // The last item has no comma after it, so it is added here; "a," therefore gives "a" and an
    // empty item.
    items.emplace_back(unquote(trim(s.substr(start))));
    return items;
}

// The list text that splitList reads back as these items.
std::string joinList(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string& item = items[i];
        // These are the items splitList would otherwise change: a comma would split them, edge
        // blanks would be trimmed, and a leading quote would open a quoted run. The empty test
        // must come first, as front and back need a character.
        bool quote = item.empty() || item.find(',') != std::string::npos || item.front() == '"' ||
                     isBlank(item.front()) || isBlank(item.back());
        if (i) text += ", ";
        text += quote ? "\"" + item + "\"" : item;
    }
    return text;
}

// Refuses keys that parse would read differently after a save: a leading [ makes a header, ; or #
// a comment, = ends the key, and edge blanks are trimmed.
bool validKey(const char* key) {
    if (!key || !*key) return false;
    std::string_view k(key);
    if (k.front() == '[' || k.front() == ';' || k.front() == '#') return false;
    if (trim(k).size() != k.size()) return false;
    return k.find('=') == std::string_view::npos && !hasLineBreak(k);
}

// How a value is written so that reading gives it back unchanged.
std::string quoteIfNeeded(const std::string& v) {
    if (v.empty()) return v;
    bool edgeBlank = isBlank(v.front()) || isBlank(v.back());
    // parse removes one outer pair of quotes, so a value that has its own needs a second. The list
    // text "a,b", "c" begins and ends with a quote and is wrapped for that reason.
    bool looksQuoted = v.size() >= 2 && v.front() == '"' && v.back() == '"';
    return edgeBlank || looksQuoted ? "\"" + v + "\"" : v;
}

// Callers pass 9 digits for float and 17 for double, enough to read back the same binary value:
// 0.1f is written as 0.100000001.
std::string formatReal(double v, int digits) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    return buf;
}

} // namespace

// ---- reading the text form ----------------------------------------------------------------------

void zuRegistry::parse(const char* text, size_t length, const char* sourceName, const char* prefix) {
    const char* source = sourceName && *sourceName ? sourceName : "(settings text)";
    std::string pre = prefix ? prefix : "";
    // Each call gets its own number, which tells a key repeated within one source from one that
    // overrides an earlier source.
    uint32_t sourceId = ++_sourceCount;
    std::string_view all(text, length);
    // Drops a UTF-8 byte order mark, which would otherwise hide a section header on the first
    // line.
    if (all.substr(0, 3) == "\xEF\xBB\xBF") all.remove_prefix(3);
    // Index of the section that receives keys, or -1 while there is none.
    int current = -1;
    bool skipping = false; // inside the keys of a malformed header
    // Goes on counting past the limit, because the closing summary needs the full number. Each
    // call of reportable adds one, so it must stand last in its condition.
    int problems = 0;
    // A broken or hostile file must not flood the output: the first few problems are reported.
    auto reportable = [&problems] { return ++problems <= kMaxReportsPerSource; };
    int lineNo = 0;
    size_t pos = 0;
    while (pos < all.size()) {
        ++lineNo;
        size_t end = all.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = all.size();
        std::string_view line = trim(all.substr(pos, end - pos));
        // CR LF is stepped over as one break, so line numbers stay right; a lone CR or LF also
        // ends a line. On a last line without a break, pos passes the end and the loop stops.
        pos = end + (all.substr(end, 2) == "\r\n" ? 2 : 1);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            size_t close = line.find(']');
            std::string_view name, after;
            if (close != std::string_view::npos) {
                name = trim(line.substr(1, close - 1));
                after = trim(line.substr(close + 1));
            }
            // A comment may follow a header, so "[a] ; note" is accepted, while "[a] b" is
            // malformed.
            bool trailingOk = after.empty() || after.front() == ';' || after.front() == '#';
            // findSection can refuse the name as well, for example when the prefix starts with a
            // blank; that also counts as a malformed header.
            current = close == std::string_view::npos || name.empty() || !trailingOk
                          ? -1
                          : findSection((pre + std::string(name)).c_str(), true);
            skipping = current < 0;
            if (skipping && reportable())
                zuReportWarning("%s:%d: malformed section header; the keys that follow it are ignored",
                                source, lineNo);
            continue;
        }
        // Only the first = separates: "a = b = c" gives key a and value "b = c".
        size_t eq = line.find('=');
        std::string_view key = eq == std::string_view::npos ? std::string_view() : trim(line.substr(0, eq));
        if (key.empty()) {
            if (reportable())
                zuReportWarning("%s:%d: malformed line ignored (expected [section] or key = value)", source,
                                lineNo);
            continue;
        }
        if (current < 0) {
            // After a malformed header the keys are dropped without a word, since the header was
            // already reported.
            if (!skipping && reportable())
                zuReportWarning("%s:%d: key \"%.*s\" outside of any section ignored", source, lineNo,
                                static_cast<int>(key.size()), key.data());
            continue;
        }
        // There are no comments after a value: "x = 1 ; note" stores "1 ; note".
        std::string value(unquote(trim(line.substr(eq + 1))));
        Section& s = _sections[static_cast<size_t>(current)];
        Entry* existing = s.find(key);
        if (!existing) {
            s.append(std::string(key), std::move(value), sourceId);
            continue;
        }
        // Overriding a value from an earlier source, or one set by code, is normal and not
        // reported.
        if (existing->source == sourceId && reportable())
            zuReportWarning("%s:%d: duplicate key \"%.*s\" in section [%s]; the later value is kept", source,
                            lineNo, static_cast<int>(key.size()), key.data(), s.name.c_str());
        existing->value = std::move(value);
        // Takes over this source's number so that a further repeat is noticed; the entry keeps its
        // place in the order.
        existing->source = sourceId;
    }
    if (problems > kMaxReportsPerSource)
        zuReportWarning("%s: %d more problems not reported", source, problems - kMaxReportsPerSource);
}

bool zuRegistry::loadFromString(const char* text, const char* sourceName, const char* sectionPrefix) {
    // Only null text fails; malformed lines are reported by parse and the result is still true.
    if (!text) return false;
    parse(text, std::strlen(text), sourceName, sectionPrefix);
    return true;
}

// The whole file is read before parse runs, so a file that cannot be read leaves the registry as
// it was.
bool zuRegistry::load(const char* fileName, const char* sectionPrefix) {
    if (!fileName || !*fileName) {
        zuReportWarning("cannot read settings file: no file name given");
        return false;
    }
    const char* why = nullptr;
    FILE* f = zuOpenRegularFile(fileName, why);
    if (!f) {
        zuReportWarning("cannot read settings file \"%s\": %s", fileName, why);
        return false;
    }
    std::string content;
    char buf[16384];
    bool tooLarge = false;
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        // Checked before appending, so content never grows beyond the limit; a file of exactly
        // that size is accepted.
        if (content.size() + n > static_cast<size_t>(kMaxFileSize)) {
            tooLarge = true;
            break;
        }
        content.append(buf, n);
    }
    bool failed = std::ferror(f) != 0;
    // Saved at once, because fclose may change errno.
    int err = errno;
    std::fclose(f);
    if (tooLarge) {
        zuReportWarning("cannot read settings file \"%s\": larger than %ld bytes", fileName, kMaxFileSize);
        return false;
    }
    if (failed) {
        zuReportWarning("cannot read settings file \"%s\": %s", fileName, std::strerror(err));
        return false;
    }
    parse(content.data(), content.size(), fileName, sectionPrefix);
    return true;
}

// ---- writing the text form ----------------------------------------------------------------------

std::string zuRegistry::saveToString() const {
    std::string out;
    for (size_t i = 0; i < _sections.size(); ++i) {
        if (i) out += '\n';
        out += '[' + _sections[i].name + "]\n";
        for (const Entry& e : _sections[i].entries) {
            out += e.key;
            out += e.value.empty() ? " =\n" : " = " + quoteIfNeeded(e.value) + "\n";
        }
    }
    return out;
}

// Writes the new text to a temporary file and renames it over the target only when all of it was
// written, so a failed write leaves the old settings in place.
bool zuRegistry::save(const char* fileName) const {
    if (!fileName || !*fileName) {
        zuReportError("cannot write settings file: no file name given");
        return false;
    }
    std::string text = saveToString();
    // A new file beside the target, so that the rename stays on one file system.
    std::string temp;
    int fd = zuCreateReplacementFile(fileName, ".tmp", temp);
    if (fd < 0) {
        zuReportError("cannot write settings file \"%s\": %s", fileName, std::strerror(errno));
        return false;
    }
    size_t done = 0;
    int err = 0;
    while (done < text.size()) {
        // write may take only part of the text, so the loop goes on from done; an interrupted call
        // is tried again.
        ssize_t w = ::write(fd, text.data() + done, text.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            // A write of zero bytes sets no errno, so a general I/O error stands in for it.
            err = w < 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(w);
    }
    bool ok = done == text.size();
    // Closed on success and failure alike. Its error counts only if nothing failed before, so the
    // first cause is the one reported.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && std::rename(temp.c_str(), fileName) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        // Each failure after the file was created ends here, so no temporary file is meant to stay
        // behind; err was saved before remove can change errno.
        std::remove(temp.c_str());
        zuReportError("cannot write settings file \"%s\": %s", fileName, std::strerror(err));
    }
    return ok;
}

// ---- sections and keys --------------------------------------------------------------------------

zuRegistry::Entry* zuRegistry::Section::find(std::string_view key) {
    // byKey holds positions in entries, so the pointer given back is good only until entries are
    // added or removed.
    auto it = byKey.find(std::string(key));
    return it == byKey.end() ? nullptr : &entries[it->second];
}

void zuRegistry::Section::append(std::string key, std::string value, uint32_t source) {
    // The key must be absent, as emplace would keep the old position. The index is filled first
    // because the next line moves key away, and size() is then still the new entry's position.
    byKey.emplace(key, entries.size());
    entries.push_back({std::move(key), std::move(value), source});
}

int zuRegistry::findSection(const char* name) const {
    if (!name) return -1;
    auto it = _sectionByName.find(name);
    return it == _sectionByName.end() ? -1 : it->second;
}

int zuRegistry::findSection(const char* name, bool createIfMissing) {
    int i = findSection(name);
    // With createIfMissing an unknown name makes a new section, but null and empty names still
    // give -1.
    if (i >= 0 || !createIfMissing || !name || !*name) return i;
    std::string_view n(name);
    // Refuses names that a saved header could not carry: the first ] ends the header, and parse
    // trims blanks at the edges.
    if (n.find(']') != std::string_view::npos || hasLineBreak(n) || trim(n).size() != n.size()) return -1;
    _sections.push_back({std::string(n), {}, {}});
    i = static_cast<int>(_sections.size() - 1);
    _sectionByName.emplace(std::string(n), i);
    return i;
}

const char* zuRegistry::getSectionName(int section) const {
    return section >= 0 && section < getSectionCount() ? _sections[static_cast<size_t>(section)].name.c_str()
                                                       : nullptr;
}

int zuRegistry::getKeyCount(int section) const {
    return section >= 0 && section < getSectionCount()
               ? static_cast<int>(_sections[static_cast<size_t>(section)].entries.size())
               : 0;
}

const char* zuRegistry::getKey(int section, int index) const {
    // getKeyCount gives 0 for a bad section, so this one test covers both arguments.
    if (index < 0 || index >= getKeyCount(section)) return nullptr;
    return _sections[static_cast<size_t>(section)].entries[static_cast<size_t>(index)].key.c_str();
}

const zuRegistry::Entry* zuRegistry::findEntry(int section, const char* key) const {
    if (section < 0 || section >= getSectionCount() || !key) return nullptr;
    // find is not const but changes nothing, and the entry goes out as const again.
    return const_cast<Section&>(_sections[static_cast<size_t>(section)]).find(key);
}

const char* zuRegistry::getRawValue(int section, const char* key) const {
    const Entry* e = findEntry(section, key);
    // Points at the stored text, so writing, adding or removing keys in the section may invalidate
    // it.
    return e ? e->value.c_str() : nullptr;
}

bool zuRegistry::removeKey(int section, const char* key) {
    if (section < 0 || section >= getSectionCount() || !key) return false;
    Section& s = _sections[static_cast<size_t>(section)];
    auto it = s.byKey.find(key);
    if (it == s.byKey.end()) return false;
    // Positions after the erased entry move down by one, so the index is rebuilt below. key is not
    // read from here on and may therefore come from getKey.
    s.entries.erase(s.entries.begin() + static_cast<std::ptrdiff_t>(it->second));
    s.byKey.clear();
    for (size_t i = 0; i < s.entries.size(); ++i) s.byKey.emplace(s.entries[i].key, i);
    return true;
}

void zuRegistry::storeMissing(int section, const char* key, const std::string& text, bool storeDefault) {
    // The result of setValue is ignored: a bad section, a bad key or a default with a line break
    // is simply not stored.
    if (storeDefault && !findEntry(section, key)) setValue(section, key, text.c_str());
}

// ---- typed readers ------------------------------------------------------------------------------

bool zuRegistry::getValue(int section, const char* key, int& out, int def, bool storeDefault) {
    const char* v = getRawValue(section, key);
    if (v && parseInt(v, out)) return true;
    out = def;
    if (!v) storeMissing(section, key, std::to_string(def), storeDefault);
    return false;
}

bool zuRegistry::getValue(int section, const char* key, unsigned& out, unsigned def, bool storeDefault) {
    const char* v = getRawValue(section, key);
    if (v && parseUnsigned(v, out)) return true;
    out = def;
    if (!v) storeMissing(section, key, std::to_string(def), storeDefault);
    return false;
}

bool zuRegistry::getValue(int section, const char* key, float& out, float def, bool storeDefault) {
    const char* v = getRawValue(section, key);
    double d = 0;
    // Converting a double beyond the range of float is undefined, so finite values are tested
    // before the cast: 1e39 gives the default. Infinity and NaN convert without trouble and skip
    // the test.
    if (v && parseDouble(v, d) && (!std::isfinite(d) || zuRoundsToFiniteFloat(d))) {
        out = static_cast<float>(d);
        return true;
    }
    out = def;
    if (!v) storeMissing(section, key, formatReal(def, 9), storeDefault);
    return false;
}

bool zuRegistry::getValue(int section, const char* key, double& out, double def, bool storeDefault) {
    const char* v = getRawValue(section, key);
    if (v && parseDouble(v, out)) return true;
    out = def;
    if (!v) storeMissing(section, key, formatReal(def, 17), storeDefault);
    return false;
}

bool zuRegistry::getValue(int section, const char* key, bool& out, bool def, bool storeDefault) {
    const char* v = getRawValue(section, key);
    if (v && parseBool(v, out)) return true;
    out = def;
    if (!v) storeMissing(section, key, def ? "true" : "false", storeDefault);
    return false;
}

bool zuRegistry::getValue(int section, const char* key, zuStringRef& out, const char* def,
                          bool storeDefault) {
    const char* v = getRawValue(section, key);
    if (v) {
        out = zuStringRef(v);
        return true;
    }
    out = zuStringRef(def);
    // A null default has no text to store, so the key stays absent.
    if (def) storeMissing(section, key, def, storeDefault);
    return false;
}

bool zuRegistry::getValue(int section, const char* key, std::string& out, const char* def,
                          bool storeDefault) {
    const char* v = getRawValue(section, key);
    if (v) {
        out = v;
        return true;
    }
    out = def ? def : "";
    if (def) storeMissing(section, key, def, storeDefault);
    return false;
}

bool zuRegistry::getValue(int section, const char* key, zuSmartPointer<zuStringObj>& out, const char* def,
                          bool storeDefault) {
    // The caller holds an object afterwards even when the key is absent. An object passed in is
    // changed in place, so its other holders see the new text.
    if (!out) out = zuCreate<zuStringObj>();
    const char* v = getRawValue(section, key);
    out->set(v ? v : def);
    if (!v && def) storeMissing(section, key, def, storeDefault);
    return v != nullptr;
}

bool zuRegistry::getValue(int section, const char* key, std::vector<std::string>& out, bool storeDefault) {
    const char* v = getRawValue(section, key);
    if (!v) {
        // The items already in out serve as the default: they stay when the key is absent, and are
        // stored if asked.
        storeMissing(section, key, joinList(out), storeDefault);
        return false;
    }
    out = splitList(v);
    return true;
}

bool zuRegistry::getValue(int section, const char* key, zuStringRefList* out, bool storeDefault) {
    if (!out) return false;
    const char* v = getRawValue(section, key);
    if (!v) {
        std::vector<std::string> items;
        for (zuStringRef item : *out) items.emplace_back(item.text());
        storeMissing(section, key, joinList(items), storeDefault);
        return false;
    }
    // Cleared only once the key is known to exist, since until then the contents are the default.
    out->removeAll();
    for (const std::string& item : splitList(v)) out->append(zuStringRef(std::string_view(item)));
    return true;
}

bool zuRegistry::getEnumValue(int section, const char* key, zuMetaEnum* metaEnum, int& out, int def,
                              bool storeDefault) {
    const char* v = getRawValue(section, key);
    if (v) {
        // A quoted value can hold blanks at its edges, which neither the name lookup nor parseInt
        // is given.
        std::string_view text = trim(v);
        if (metaEnum && metaEnum->getValue(std::string(text).c_str(), out)) return true;
        // A number is accepted even if the enum has no name for it, which lets setEnumValue store
        // such values.
        if (parseInt(text, out)) return true;
    }
    out = def;
    if (!v) {
        const char* name = metaEnum ? metaEnum->getName(def) : nullptr;
        storeMissing(section, key, name ? name : std::to_string(def), storeDefault);
    }
    return false;
}

bool zuRegistry::getFlagsValue(int section, const char* key, zuMetaEnum* metaEnum, unsigned& out,
                               unsigned def, bool storeDefault) {
    const char* v = getRawValue(section, key);
    if (v) {
        std::string_view text(v);
        // Collected apart from out, so one bad word discards the whole value. "0x1 | 4" gives 5,
        // while "1|" fails on the empty word after the bar.
        unsigned flags = 0;
        bool ok = !trim(text).empty();
        while (ok) {
            size_t bar = text.find('|');
            std::string word(trim(text.substr(0, bar)));
            unsigned bits = 0;
            int named = 0;
            // Names are tried before numbers, and both kinds may be mixed in one value.
            if (metaEnum && !word.empty() && metaEnum->getValue(word.c_str(), named))
                bits = static_cast<unsigned>(named);
            else if (!parseUnsigned(word, bits))
                ok = false;
            flags |= bits;
            if (bar == std::string_view::npos) break;
            text.remove_prefix(bar + 1);
        }
        if (ok) {
            out = flags;
            return true;
        }
    }
    out = def;
    if (!v) {
        char hex[16];
        // Written as hexadecimal, which parseUnsigned reads back; a 32-bit value needs at most ten
        // characters and the terminator.
        std::snprintf(hex, sizeof hex, "0x%x", def);
        storeMissing(section, key, hex, storeDefault);
    }
    return false;
}

// ---- writers ------------------------------------------------------------------------------------

bool zuRegistry::setValue(int section, const char* key, const char* value) {
    // The other setters end here, so these checks keep everything set by code writable as one key
    // = value line. Null is stored as the empty value.
    if (section < 0 || section >= getSectionCount() || !validKey(key)) return false;
    std::string_view v(value ? value : "");
    if (hasLineBreak(v)) return false;
    Section& s = _sections[static_cast<size_t>(section)];
    if (Entry* e = s.find(key))
        e->value.assign(v);
    else
        s.append(key, std::string(v), 0);
    return true;
}

bool zuRegistry::setValue(int section, const char* key, int value) {
    // Goes through the text overload, so each stored value has the same form as one read from a
    // file.
    return setValue(section, key, std::to_string(value).c_str());
}
bool zuRegistry::setValue(int section, const char* key, unsigned value) {
    return setValue(section, key, std::to_string(value).c_str());
}
bool zuRegistry::setValue(int section, const char* key, float value) {
    return setValue(section, key, formatReal(value, 9).c_str());
}
bool zuRegistry::setValue(int section, const char* key, double value) {
    return setValue(section, key, formatReal(value, 17).c_str());
}
bool zuRegistry::setValue(int section, const char* key, bool value) {
    return setValue(section, key, value ? "true" : "false");
}

bool zuRegistry::setEnumValue(int section, const char* key, zuMetaEnum* metaEnum, int value) {
    const char* name = metaEnum ? metaEnum->getName(value) : nullptr;
    // A value without a name is stored as its number, which getEnumValue also reads.
    return name ? setValue(section, key, name) : setValue(section, key, value);
}

// ---- object model hooks -------------------------------------------------------------------------

void zuRegistry::userCopyShallow(const zuObject* from) {
    zuObject::userCopyShallow(from);
    // The cast needs from to be a zuRegistry. The name index holds positions in _sections, so both
    // are copied together.
    _sections = static_cast<const zuRegistry*>(from)->_sections;
    _sectionByName = static_cast<const zuRegistry*>(from)->_sectionByName;
}

bool zuRegistry::userIsAlikeShallow(const zuObject* other) const {
    if (!zuObject::userIsAlikeShallow(other)) return false;
    const auto& a = _sections;
    const auto& b = static_cast<const zuRegistry*>(other)->_sections;
    if (a.size() != b.size()) return false;
    // Compared by position, so the same keys in another order are not alike. Which source set a
    // value does not count.
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].entries.size() != b[i].entries.size()) return false;
        for (size_t k = 0; k < a[i].entries.size(); ++k)
            if (a[i].entries[k].key != b[i].entries[k].key || a[i].entries[k].value != b[i].entries[k].value)
                return false;
    }
    return true;
}

zuRegistry* zuGetRegistry() {
    // Built on the first call, once even with several threads. Nothing called from this
    // initialiser may call zuGetRegistry, as entering it again is undefined.
    static zuRegistry* registry = [] {
        zuRegistry* r = zuCreate<zuRegistry>(zuGetMemoryPool("MetaData"));
        r->makePermanent();
        const char* file = std::getenv("ZU_SETTINGS");
        // A file that cannot be read is reported by load, and the registry is then used empty.
        if (file && *file) r->load(file);
        return r;
    }();
    return registry;
}
