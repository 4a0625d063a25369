#pragma once
#include "foundation/core/zuDataList.h"
#include "viewdeck/options/zuViewerDefaults.h"

#include <cstdio>

namespace Tovi {
namespace Lookout {

// The viewer's command line: options, then the scene files to load.
//
//   viewer [option value ...] [[-n count] file ...]
//
// An option is a setting's option name followed by its value; it is stored into this object and
// into the shared zuViewerDefaults instance, which this object holds for its whole life so that the
// options stay in force for window creation. The first argument that is not an option starts the
// files ("--" starts them at the next argument, so a file may begin with '-'); there, "-n count"
// gives the number of instances of the next file. "--help" prints the usage text and ends the
// process with status 0; an argument that begins with '-' and is no option is reported with the
// usage text and ends the process with status 2.
//
// Before its own arguments every command line parses the defaults' extraCommandLine text. The
// settings members start from the built-in values: the settings file only reaches the defaults.
class ZU_VIEWDECK_API zuCommandLine : public zuViewerSettings {
public:
    // The file arguments in order, and the instance count of each (pool "Temporary"). Copies of a
    // command line share them.
    zuSmartPointer<zuStringRefList> fileNames;
    zuSmartPointer<zuIntList> fileInstanceCounts;

    zuCommandLine();
    zuCommandLine(int argc, char** argv);
    explicit zuCommandLine(const char* text);
    zuCommandLine(const zuCommandLine& other);
    zuCommandLine& operator=(const zuCommandLine& other);
    ~zuCommandLine();

    // Parses argv (argv[0] is the program name).
    void parse(int argc, char** argv);
    // Parses a text of arguments after dropping its first `skip` arguments; the text names no
    // program. Null does nothing.
    void parse(const char* text, int skip);

    // The held defaults instance.
    zuViewerDefaults* getDefaults() const { return _defaults; }

    // Splits a text into arguments and appends them to `out`. Blanks and tabs outside double quotes
    // separate arguments; quotes group and are dropped; a backslash escapes a double quote and
    // stands for itself before anything else.
    static void splitArguments(const char* text, zuStringRefList* out);

    // Option matching over an argument list at `index`, which moves past what a match consumes.
    // A name matches the argument equal to it (case-sensitive); the forms with a value also need a
    // next argument. A null name never matches.
    static bool getOption(const zuStringRefList* list, int& index, const char* name);
    static bool getOptionString(const zuStringRefList* list, int& index, const char* name,
                                const char*& value);
    static bool getOptionInt(const zuStringRefList* list, int& index, const char* name, int& value);
    static bool getOptionFloat(const zuStringRefList* list, int& index, const char* name, double& value);
    // A match converts its value into `value`: bools are true for "on" and "true" only; vectors
    // read "<x, y, z>" and keep their value when the text does not give every component.
    static bool getDefaultValue(const zuStringRefList* list, int& index, const char* name,
                                zuStringRef& value);
    static bool getDefaultValue(const zuStringRefList* list, int& index, const char* name, bool& value);
    static bool getDefaultValue(const zuStringRefList* list, int& index, const char* name, int& value);
    static bool getDefaultValue(const zuStringRefList* list, int& index, const char* name, double& value);
    static bool getDefaultValue(const zuStringRefList* list, int& index, const char* name, float& value);
    static bool getDefaultValue(const zuStringRefList* list, int& index, const char* name, zuVec3f& value);
    static bool getDefaultValue(const zuStringRefList* list, int& index, const char* name, zuVec4f& value);

    // One entry of the usage text.
    static void printOption(const char* name, const char* help, bool def, FILE* out = stdout);
    static void printOption(const char* name, const char* help, int def, FILE* out = stdout);
    static void printOption(const char* name, const char* help, float def, FILE* out = stdout);
    static void printOption(const char* name, const char* help, double def, FILE* out = stdout);
    static void printOption(const char* name, const char* help, const zuVec3f& def, FILE* out = stdout);
    static void printOption(const char* name, const char* help, const zuVec4f& def, FILE* out = stdout);
    static void printOption(const char* name, const char* help, const char* def, FILE* out = stdout);
    // The whole usage text, with the built-in defaults.
    static void printUsage(const char* programName, FILE* out = stdout);

    // Exit statuses of the option pass.
    static constexpr int kExitHelp = 0;
    static constexpr int kExitBadOption = 2;

private:
    void start();
    void optionPass(const zuStringRefList* args);
    bool matchSetting(const zuStringRefList* args, int& index);
    [[noreturn]] void finish(int status);

    zuViewerDefaults* _defaults = nullptr;
};

} // namespace Lookout
} // namespace Tovi
