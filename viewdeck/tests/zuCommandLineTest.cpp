/*
 * Checks how command-line text and argument vectors become viewer settings and a file list, and
 * how those settings relate to the shared defaults instance. A typical test puts settings text in
 * the registry, builds a command line from arguments, then reads both the command line's own
 * record and the shared one through a common text form. The order matters: the registry is read
 * when the defaults instance is made, so its text has to be in place before the first command line
 * exists. The shared instance is state that outlives a single object, so the fixture checks before
 * and after a test that nobody still holds it. Paths that end the process run in child processes.
 */
#include "viewdeck/options/zuCommandLine.h"

#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "viewdeck/tests/fixtures/zuViewdeckTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace Tovi::Lookout;

namespace {

// A setting's current value as text, whatever its kind.
std::string settingText(const zuViewerSettings& s, const char* key) {
    // Looks the key up by a linear walk over the setting table and reads the member through its
    // byte offset, so a new row needs no change here unless it brings a new kind.
    const zuViewerSettingInfo* table = zuGetViewerSettingTable();
    for (int i = 0; i < zuGetViewerSettingCount(); ++i) {
        const zuViewerSettingInfo& info = table[i];
        if (std::string(info.key) != key) continue;
        const void* v = info.address(s);
        char text[128];
        switch (info.kind) {
        case zuViewerSettingKind::Bool:
            return *static_cast<const bool*>(v) ? "true" : "false";
        case zuViewerSettingKind::Int:
            return std::to_string(*static_cast<const int*>(v));
        case zuViewerSettingKind::Float:
            // %g keeps six significant digits, which hides float rounding: 0.2f reads as "0.2"
            // rather than 0.200000003. An overflowed float reads as "inf", which one of the cases
            // below expects.
            std::snprintf(text, sizeof text, "%g", *static_cast<const float*>(v));
            return text;
        case zuViewerSettingKind::Vec3f: {
            const auto& x = *static_cast<const zuVec3f*>(v);
            std::snprintf(text, sizeof text, "%g,%g,%g", x.x, x.y, x.z);
            return text;
        }
        case zuViewerSettingKind::Vec4f: {
            const auto& x = *static_cast<const zuVec4f*>(v);
            std::snprintf(text, sizeof text, "%g,%g,%g,%g", x.x, x.y, x.z, x.w);
            return text;
        }
        }
    }
    // A misspelt key in a test table gives text that matches no expected value, so the test fails
    // instead of passing unnoticed.
    return "<no such setting>";
}

// Joins the two parallel lists by index. The loop is bounded by the names alone, so it relies on
// there being an instance count for every name.
std::vector<std::pair<std::string, int>> files(const zuCommandLine& cl) {
    std::vector<std::pair<std::string, int>> out;
    for (uint32_t i = 0; i < cl.fileNames->getCount(); ++i)
        out.emplace_back(cl.fileNames->get(i).text(), cl.fileInstanceCounts->get(i));
    return out;
}

// Copies the arguments into standard strings so that they can be compared with a plain list and
// outlive the reference-counted one.
std::vector<std::string> split(const char* text) {
    zuSmartPointer<zuStringRefList> list = zuCreate<zuStringRefList>();
    zuCommandLine::splitArguments(text, list);
    std::vector<std::string> out;
    for (uint32_t i = 0; i < list->getCount(); ++i) out.push_back(list->get(i).text());
    return out;
}

class CommandLine : public ::testing::Test {
protected:
    // Class registration comes first because the tests create library objects. A fatal failure
    // here keeps the test body from running, since an instance left over from an earlier test
    // would bring that test's values with it.
    void SetUp() override {
        zuViewdeckTestRegister();
        zuRegistryRestore::set("");
        ASSERT_FALSE(zuViewerDefaults::hasInstance()) << "a test left the defaults instance held";
    }
    // Command lines local to a test body are already destroyed at this point, so an instance that
    // still exists means a getInstance without its releaseInstance.
    void TearDown() override { EXPECT_FALSE(zuViewerDefaults::hasInstance()); }
    // As a member it is built before SetUp and destroyed after TearDown, so it spans every
    // registry change a test makes.
    zuRegistryRestore registry;
};

struct SplitCase {
    const char* text;
    std::vector<std::string> args;
};

// The cases fix these rules: runs of blanks and tabs separate arguments; quotes group text, are
// removed, and may touch plain text, so pre"in side"post is one argument; an empty pair of quotes
// gives no argument by itself. A backslash is special only before a quote. Elsewhere it stays, so
// Windows paths survive, a doubled backslash stays doubled, and a backslash before a blank does
// not join the words.
TEST_F(CommandLine, SplitsTextIntoArguments) {
    const SplitCase cases[] = {
        {"a b\tc", {"a", "b", "c"}},
        {"   a    b   ", {"a", "b"}},
        {"", {}},
        {"\"a b\" c", {"a b", "c"}},
        {"\"\"", {}},
        {"x \"\" y", {"x", "y"}},
        {"a\"\"b", {"ab"}},
        {"pre\"in side\"post", {"prein sidepost"}},
        {"\"tab\there\"", {"tab\there"}},
        {"\\\"quoted\\\"", {"\"quoted\""}},
        {"\"a\\\"b\"", {"a\"b"}},
        {"a\\b", {"a\\b"}},
        {"a\\\\b", {"a\\\\b"}},
        {"C:\\path\\file.zub", {"C:\\path\\file.zub"}},
        {"tail\\", {"tail\\"}},
        {"a\\ b", {"a\\", "b"}},
        {"--clear-color \"<1, 0, 0, 1>\"", {"--clear-color", "<1, 0, 0, 1>"}},
    };
    for (const SplitCase& c : cases) EXPECT_EQ(split(c.text), c.args) << "text: " << c.text;
    // Null text counts as having no arguments.
    EXPECT_TRUE(split(nullptr).empty());
}

struct PassCase {
    // Without the program name: zuArgv puts an entry of its own at index 0.
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> settings; // key, expected text
    std::vector<std::pair<std::string, int>> files;
};

// Options are read up to the first file name; after it, "--width" and "800" are themselves files.
// "-n" still works between files, applies to the next file only, and falls back to 1 afterwards:
// "-n 3 a.zub b.zub" gives counts 3 and 1. A "-n" with nothing after it is taken as a file name,
// and "--" lets a file name start with dashes.
TEST_F(CommandLine, OptionPassStoresSettingsAndFiles) {
    // Conversion is lenient. A bool is true only for exactly "on" or "true", so "yes", "1" and
    // "On" all give false. An int takes its leading digits ("12abc" gives 12), gives 0 when there
    // are none, and is clamped to the int limits. A float too large for its type becomes infinity.
    // A vector with too few components leaves the setting alone, while surplus components are
    // ignored.
    const PassCase cases[] = {
        {{}, {{"width", "640"}, {"showLogo", "true"}}, {}},
        {{"--width", "800", "--fullscreen", "on", "scene.zub"},
         {{"width", "800"}, {"fullScreen", "true"}},
         {{"scene.zub", 1}}},
        {{"--show-bbox", "yes", "--show-triangles", "off", "--show-ui", "1", "--auto-planes", "true",
          "--benchmark", "on"},
         {{"showBBox", "false"},
          {"showTriangles", "false"},
          {"showUI", "false"},
          {"autoPlanes", "true"},
          {"benchmark", "true"}},
         {}},
        {{"--show-selection", "On"}, {{"showSelection", "false"}}, {}},
        {{"-n", "3", "a.zub", "b.zub"}, {}, {{"a.zub", 3}, {"b.zub", 1}}},
        {{"a.zub", "--width", "800"}, {{"width", "640"}}, {{"a.zub", 1}, {"--width", 1}, {"800", 1}}},
        {{"--", "--odd.zub"}, {}, {{"--odd.zub", 1}}},
        {{"a.zub", "-n"}, {}, {{"a.zub", 1}, {"-n", 1}}},
        {{"-n", "2", "-n", "5", "x.zub"}, {}, {{"x.zub", 5}}},
        {{"-n", "0", "a.zub", "-n", "many", "b.zub"}, {}, {{"a.zub", 0}, {"b.zub", 0}}},
        {{"--width", "800", "--width", "1024"}, {{"width", "1024"}}, {}},
        {{"--width", "99999999999", "--height", "-99999999999"},
         {{"width", std::to_string(INT_MAX)}, {"height", std::to_string(INT_MIN)}},
         {}},
        {{"--height", "12abc", "--swap-interval", "x"}, {{"height", "12"}, {"swapInterval", "0"}}, {}},
        {{"--hfov", "60.5", "--near-plane", "abc", "--far-plane", "1e300"},
         {{"horizontalFieldOfView", "60.5"}, {"defaultNearPlane", "0"}, {"defaultFarPlane", "inf"}},
         {}},
        {{"--clear-color", "<1, 0, 0, 1>"}, {{"clearColor", "1,0,0,1"}}, {}},
        {{"--clear-color", "<1, 0>"}, {{"clearColor", "0.2,0.2,0.2,1"}}, {}},
        {{"--up-vector", " < 0 , 0 , 1 > "}, {{"upVector", "0,0,1"}}, {}},
        {{"--up-vector", "<0,0,1,5>"}, {{"upVector", "0,0,1"}}, {}},
        {{"--nologo", "--show-ui", "off"}, {{"showLogo", "false"}, {"showUI", "false"}}, {}},
        {{"--multiSampleType", "4", "--videoType", "2"}, {{"multiSampleType", "4"}, {"videoType", "2"}}, {}},
    };
    for (const PassCase& c : cases) {
        std::string what;
        for (const std::string& a : c.args) what += a + " ";
        zuArgv argv(c.args);
        zuCommandLine cl(argv.argc(), argv.argv());
        for (const auto& [key, value] : c.settings) {
            EXPECT_EQ(settingText(cl, key.c_str()), value) << key << " after: " << what;
            // The shared defaults see what the command line set (nothing else changed them here).
            EXPECT_EQ(settingText(*cl.getDefaults(), key.c_str()), value)
                << key << " (defaults) after: " << what;
        }
        // Compares the whole list in order, so a case that names no files also proves that no
        // option or value slipped in as one.
        EXPECT_EQ(files(cl), c.files) << "after: " << what;
    }
}

// Numbers that feed arithmetic (buffer bits, sizes, rates, frame counts) are taken only within
// their range, from the command line as from the settings section; outside it the value stays,
// with a warning. A colour depth of 2^31-1 bits or a rate of 1e-12 frames per second used to
// overflow the visual context's set-up and the frame limiter.
TEST_F(CommandLine, NumbersThatFeedArithmeticStayInTheirRange) {
    struct Case {
        std::vector<std::string> args;
        const char* key;
        // The value expected after parsing, whether the new one was taken or refused: "24" for the
        // accepted depth bits, "-1" for the refused colour bits.
        const char* kept;
        const char* warning; // empty when the value is taken
    };
    // Zero is valid for the frame rate although it lies below the 0.001 minimum, because it stands
    // for no maximum. NaN has to be refused explicitly, as it compares false with any bound.
    const Case cases[] = {
        {{"--color-bits", "2147483647"},
         "colorBits",
         "-1",
         "The setting colorBits = 2147483647 is out of range (-1 to 96); -1 is used instead."},
        {{"--maximum-frame-rate", "1e-12"},
         "maxFrameRate",
         "0",
         "The setting maxFrameRate = 1e-12 is out of range (0, or 0.001 to 100000); 0 is used instead."},
        {{"--maximum-frame-rate", "nan"},
         "maxFrameRate",
         "0",
         "The setting maxFrameRate = nan is out of range (0, or 0.001 to 100000); 0 is used instead."},
        {{"--maximum-frame-rate", "0"}, "maxFrameRate", "0", ""},
        {{"--maximum-frame-rate", "30"}, "maxFrameRate", "30", ""},
        {{"--benchmark-skip-frames", "2147483647"},
         "benchmarkSkipFrames",
         "5",
         "The setting benchmarkSkipFrames = 2147483647 is out of range (0 to 1e+08); 5 is used instead."},
        {{"--stencil-bits", "-2"},
         "stencilBits",
         "-1",
         "The setting stencilBits = -2 is out of range (-1 to 32); -1 is used instead."},
        {{"--depth-bits", "24"}, "depthBits", "24", ""},
        {{"--swap-interval", "-1"}, "swapInterval", "-1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        // Has to exist before the command line is built, since parsing happens in the constructor.
        // A new one for each case keeps reports from mixing. Exactly one warning is expected,
        // although the value is kept out of both the command line and the shared defaults.
        zuReportCapture capture;
        zuArgv argv(c.args);
        zuCommandLine cl(argv.argc(), argv.argv());
        EXPECT_EQ(settingText(cl, c.key), c.kept);
        EXPECT_EQ(settingText(*cl.getDefaults(), c.key), c.kept);
        if (*c.warning)
            EXPECT_EQ(capture.reports(), std::vector<std::string>{std::string("warning: ") + c.warning});
        else
            EXPECT_TRUE(capture.reports().empty());
    }
    zuReportCapture capture;
    zuRegistryRestore::set("[LOOKOUT]\ncolorBits = 2147483647\nmaxFrameRate = 1e-12\nheight = 600\n");
    // A separate object, not the shared instance: it reads the section in its constructor but adds
    // no hold, so there is nothing to release.
    zuViewerDefaults d;
    EXPECT_EQ(d.colorBits, -1);
    EXPECT_EQ(d.maxFrameRate, 0.0f);
    EXPECT_EQ(d.height, 600);
    // The warnings follow the setting table, not the registry text: maxFrameRate comes before
    // colorBits in the table, although the section lists colorBits first.
    EXPECT_EQ(
        capture.reports(),
        (std::vector<std::string>{
            "warning: The setting maxFrameRate = 1e-12 is out of range (0, or 0.001 to 100000); 0 is used "
            "instead.",
            "warning: The setting colorBits = 2147483647 is out of range (-1 to 96); -1 is used instead."}));
}

// The command line starts from the built-in values and the shared instance from the registry, so
// they differ before parsing. A vector that does not convert must write to neither; copying one
// side's value to the other would show up here.
TEST_F(CommandLine, AFailedVectorKeepsEachSideItsOwnValue) {
    zuRegistryRestore::set("[LOOKOUT]\nclearColor = <0, 0, 1, 1>\n");
    zuArgv argv({"--clear-color", "<1, 0>"});
    zuCommandLine cl(argv.argc(), argv.argv());
    EXPECT_EQ(settingText(cl, "clearColor"), "0.2,0.2,0.2,1");
    EXPECT_EQ(settingText(*cl.getDefaults(), "clearColor"), "0,0,1,1");
}

TEST_F(CommandLine, TextIsParsedAfterItsSkippedArguments) {
    // The constructor skips nothing, so the text must not begin with a program name. The quotes
    // keep the vector and the file name, both containing blanks, as single arguments.
    zuCommandLine fromText("--clear-color \"<1, 0, 0, 1>\" --width 700 \"my scene.zub\"");
    EXPECT_EQ(settingText(fromText, "clearColor"), "1,0,0,1");
    EXPECT_EQ(settingText(fromText, "width"), "700");
    EXPECT_EQ(files(fromText), (std::vector<std::pair<std::string, int>>{{"my scene.zub", 1}}));

    zuCommandLine cl;
    // Skipping one argument drops "program.exe". Left in, it would be the first file name, and
    // "--height" would then be read as a file too.
    cl.parse("program.exe --height 300 a.zub", 1);
    EXPECT_EQ(settingText(cl, "height"), "300");
    cl.parse("--width 10", 5); // everything skipped: nothing happens
    EXPECT_EQ(settingText(cl, "width"), "640");
    // Null text adds nothing and clears nothing: the file from the earlier parse is still listed.
    cl.parse(nullptr, 0);
    EXPECT_EQ(files(cl), (std::vector<std::pair<std::string, int>>{{"a.zub", 1}}));
}

TEST_F(CommandLine, ExtraCommandLineComesFirstAndTheRegistryOnlyReachesTheDefaults) {
    zuRegistryRestore::set("[LOOKOUT]\nwidth = 1024\nextraCommandLine = --height 300 extra.zub\n");
    {
        zuCommandLine plain;
        // The section's width reaches the shared defaults only, while the command line's own
        // record keeps the built-in 640. The height does arrive, because the extra text is parsed
        // like ordinary arguments.
        EXPECT_EQ(settingText(plain, "width"), "640");
        EXPECT_EQ(settingText(*plain.getDefaults(), "width"), "1024");
        EXPECT_EQ(settingText(plain, "height"), "300");
        EXPECT_EQ(files(plain), (std::vector<std::pair<std::string, int>>{{"extra.zub", 1}}));
    }
    // The extra text already ended with a file name, yet "--height" is still recognised here, so
    // each parse starts looking for options anew. Coming later, 200 replaces the extra text's 300,
    // and the files of both are listed in order.
    zuArgv argv({"--height", "200", "own.zub"});
    zuCommandLine cl(argv.argc(), argv.argv());
    EXPECT_EQ(settingText(cl, "height"), "200");
    EXPECT_EQ(files(cl), (std::vector<std::pair<std::string, int>>{{"extra.zub", 1}, {"own.zub", 1}}));
}

TEST_F(CommandLine, OptionsLastWhileACommandLineHoldsTheDefaults) {
    {
        zuArgv argv({"--width", "800"});
        zuCommandLine cl(argv.argc(), argv.argv());
        // The single hold belongs to the command line itself and is given back by its destructor.
        EXPECT_EQ(zuViewerDefaults::getInstanceHoldCount(), 1);
        // This adds a second hold, which must be returned inside the block; otherwise the instance
        // would outlive the command line and the check after the block would fail.
        zuViewerDefaults* d = zuViewerDefaults::getInstance();
        EXPECT_EQ(d->width, 800);
        zuViewerDefaults::releaseInstance();
    }
    EXPECT_FALSE(zuViewerDefaults::hasInstance());
    zuViewerDefaults* fresh = zuViewerDefaults::getInstance();
    EXPECT_EQ(fresh->width, 640) << "values of the released instance are gone";
    zuViewerDefaults::releaseInstance();
}

TEST_F(CommandLine, CopiesShareTheFileListsAndHoldTheDefaultsEach) {
    zuArgv argv({"--width", "800", "a.zub"});
    // Allocated on the heap so that it can be destroyed while its copies are still in use.
    auto* original = new zuCommandLine(argv.argc(), argv.argv());
    zuStringRefList* names = original->fileNames;
    {
        zuCommandLine copy(*original);
        EXPECT_EQ(copy.fileNames.get(), names);
        EXPECT_EQ(copy.width, 800);
        EXPECT_EQ(zuViewerDefaults::getInstanceHoldCount(), 2);
        zuArgv other({"b.zub"});
        zuCommandLine assigned(other.argc(), other.argv());
        EXPECT_EQ(zuViewerDefaults::getInstanceHoldCount(), 3);
        // Assignment replaces the lists and settings, so "b.zub" is gone and the width becomes
        // 800, but the target already had its hold and the total stays at 3.
        assigned = copy;
        EXPECT_EQ(assigned.fileNames.get(), names);
        EXPECT_EQ(assigned.width, 800);
        EXPECT_EQ(zuViewerDefaults::getInstanceHoldCount(), 3);
        // Self-assignment must neither drop nor add a hold, nor lose the lists, which are read
        // again below.
        assigned = assigned;
        EXPECT_EQ(zuViewerDefaults::getInstanceHoldCount(), 3);
        delete original; // the copies keep the lists and the instance
        original = nullptr;
        EXPECT_EQ(files(assigned), (std::vector<std::pair<std::string, int>>{{"a.zub", 1}}));
        // Three holds less the deleted original's leaves two. The width of 800 set by the original
        // survives, because the instance was never released completely.
        EXPECT_EQ(zuViewerDefaults::getInstanceHoldCount(), 2);
        EXPECT_EQ(copy.getDefaults()->width, 800);
    }
}

TEST_F(CommandLine, OptionMatchersConsumeOnlyOnAMatch) {
    zuArgv argv({"--int", "42", "--float", "2.5", "--flag", "--last"});
    zuSmartPointer<zuStringRefList> list = zuCreate<zuStringRefList>();
    for (int i = 0; i < argv.argc(); ++i) list->append(zuStringRef(argv.argv()[i]));
    // Starts at 1 to pass over the entry that zuArgv puts before the given arguments.
    int index = 1, i = 0;
    double d = 0;
    // A null option name matches nothing, and a failed match leaves both the index and the output
    // as they were.
    EXPECT_FALSE(zuCommandLine::getOptionInt(list, index, nullptr, i));
    EXPECT_FALSE(zuCommandLine::getOptionInt(list, index, "--INT", i)) << "names are case-sensitive";
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(zuCommandLine::getOptionInt(list, index, "--int", i));
    EXPECT_EQ(i, 42);
    EXPECT_EQ(index, 3);
    EXPECT_TRUE(zuCommandLine::getOptionFloat(list, index, "--float", d));
    EXPECT_EQ(d, 2.5);
    EXPECT_TRUE(zuCommandLine::getOption(list, index, "--flag"));
    // The index moves by two for an option with a value and by one for a flag: 1 + 2 + 2 + 1 = 6.
    EXPECT_EQ(index, 6);
    const char* value = nullptr;
    // "--last" is the final entry, so there is no value to take. The index stays on it, which lets
    // the plain match on the next line succeed and move past the end.
    EXPECT_FALSE(zuCommandLine::getOptionString(list, index, "--last", value)) << "no value follows";
    EXPECT_TRUE(zuCommandLine::getOption(list, index, "--last"));
    EXPECT_FALSE(zuCommandLine::getOption(list, index, "--last")) << "past the end";

    zuVec4f colour(9, 9, 9, 9);
    zuArgv vec({"--c", "<1,2,3>"});
    zuSmartPointer<zuStringRefList> vlist = zuCreate<zuStringRefList>();
    for (int k = 0; k < vec.argc(); ++k) vlist->append(zuStringRef(vec.argv()[k]));
    index = 1;
    // True means that the name was found and its value consumed, not that the value was usable.
    // Three components are too few for a four-component vector, so the colour keeps its nines.
    EXPECT_TRUE(zuCommandLine::getDefaultValue(vlist, index, "--c", colour))
        << "matched, though it did not convert";
    EXPECT_EQ(colour, zuVec4f(9, 9, 9, 9));
    // The previous call consumed both entries, so the index is put back to read the same text as a
    // three-component vector.
    index = 1;
    zuVec3f v;
    EXPECT_TRUE(zuCommandLine::getDefaultValue(vlist, index, "--c", v));
    EXPECT_EQ(v, zuVec3f(1, 2, 3));
}

// Rewinds first because the caller has just written to the same stream: its position is at the
// end, and C requires repositioning between writing and reading.
std::string readAll(FILE* f) {
    std::rewind(f);
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    return out;
}

TEST_F(CommandLine, UsageTextMatchesTheGoldenFile) {
    // The path comes from the source file's own location, so the test needs the source tree at the
    // place where it was compiled.
    std::filesystem::path golden =
        std::filesystem::path(__FILE__).parent_path() / "fixtures" / "usage.golden";
    // Binary mode avoids newline translation, so the comparison is byte for byte. Changing a help
    // text, a default or the order of the settings therefore means updating the golden file.
    std::ifstream in(golden, std::ios::binary);
    ASSERT_TRUE(in) << golden;
    std::stringstream expected;
    expected << in.rdbuf();
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    zuCommandLine::printUsage("zuview", f);
    std::string text = readAll(f);
    std::fclose(f);
    EXPECT_EQ(text, expected.str());
}

TEST_F(CommandLine, UsageShowsBuiltInDefaultsNotCurrentValues) {
    zuRegistryRestore::set("[LOOKOUT]\nwidth = 1024\n");
    // Holding the instance keeps the registry's 1024 current while the usage is printed, so a
    // printed 640 can only have come from the built-in record.
    zuViewerDefaults* d = zuViewerDefaults::getInstance();
    ASSERT_EQ(d->width, 1024);
    FILE* f = std::tmpfile();
    zuCommandLine::printUsage("v", f);
    std::string text = readAll(f);
    std::fclose(f);
    zuViewerDefaults::releaseInstance();
    EXPECT_NE(text.find("--width int\n\tviewer window width\n\tdefault: 640\n\n"), std::string::npos);
}

TEST_F(CommandLine, UsageEntriesOfEveryType) {
    struct Entry {
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*print)(FILE*);
        const char* text;
    };
    // The argument's type selects the overload and with it the type label; float and double are
    // both listed as "float" with six decimals. The cast on the null pointer selects the string
    // overload, which prints an empty default.
    const Entry entries[] = {
        {[](FILE* f) { zuCommandLine::printOption("--b", "h", true, f); },
         "--b on|off|true|false\n\th\n\tdefault: true\n\n"},
        {[](FILE* f) { zuCommandLine::printOption("--i", "h", -3, f); }, "--i int\n\th\n\tdefault: -3\n\n"},
        {[](FILE* f) { zuCommandLine::printOption("--f", "h", 0.5f, f); },
         "--f float\n\th\n\tdefault: 0.500000\n\n"},
        {[](FILE* f) { zuCommandLine::printOption("--d", "h", 2.25, f); },
         "--d float\n\th\n\tdefault: 2.250000\n\n"},
        {[](FILE* f) { zuCommandLine::printOption("--v", "h", zuVec3f(1, 2, 3), f); },
         "--v <3-vector>\n\th\n\tdefault: <1.000000,2.000000,3.000000>\n\n"},
        {[](FILE* f) { zuCommandLine::printOption("--w", "h", zuVec4f(1, 2, 3, 4), f); },
         "--w <4-vector>\n\th\n\tdefault: <1.000000,2.000000,3.000000,4.000000>\n\n"},
        {[](FILE* f) { zuCommandLine::printOption("--s", "h", "text", f); },
         "--s string\n\th\n\tdefault: text\n\n"},
        {[](FILE* f) { zuCommandLine::printOption("--s", "h", static_cast<const char*>(nullptr), f); },
         "--s string\n\th\n\tdefault: \n\n"},
    };
    for (const Entry& e : entries) {
        FILE* f = std::tmpfile();
        e.print(f);
        EXPECT_EQ(readAll(f), e.text);
        std::fclose(f);
    }
}

// The exits end the process: each runs in a child, with standard output sent where the death test
// can read it.
void parseWithOutputOnStderr(std::vector<std::string> args) {
    // Death tests match against standard error only, so descriptor 1 is pointed at descriptor 2.
    // This runs in the child and leaves the parent's output alone.
    dup2(2, 1);
    zuArgv argv(std::move(args));
    // The constructor is expected to end the process. Should it return, the death test fails
    // because the child did not exit.
    zuCommandLine cl(argv.argc(), argv.argv());
}

// "--help" takes effect as soon as it is reached, even after a valid option and with a file still
// to come. The pattern is anchored, so the usage must be the first output.
TEST_F(CommandLine, HelpPrintsTheUsageAndSucceeds) {
    EXPECT_EXIT(parseWithOutputOnStderr({"--width", "800", "--help", "a.zub"}), ::testing::ExitedWithCode(0),
                "^USAGE: viewer \\[option1");
}

TEST_F(CommandLine, UnrecognisedOptionsFail) {
    struct Case {
        std::vector<std::string> args;
        const char* reported;
    };
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"-x", "a.zub"}, "-x"},
        {{"--nologo", "--width"}, "--width"}, // an option without its value does not match
        {{"--fullscreen", "on", "--Width", "3"}, "--Width"},
    };
    // The message names the first option that did not match, not the first argument: in the last
    // case "--fullscreen on" is accepted and "--Width" is reported, as names are case-sensitive.
    // The usage follows directly after it.
    for (const Case& c : cases)
        EXPECT_EXIT(parseWithOutputOnStderr(c.args), ::testing::ExitedWithCode(zuCommandLine::kExitBadOption),
                    std::string("^Unrecognized option : ") + c.reported + "\nUSAGE: viewer ")
            << c.reported;
}

TEST_F(CommandLine, ExitsAlsoComeFromTheExtraCommandLine) {
    // Set before the child starts, so that the child sees it. The section is named "Viewer" here,
    // which is read because there is no "LOOKOUT" section.
    zuRegistryRestore::set("[Viewer]\nextraCommandLine = --help\n");
    EXPECT_EXIT(parseWithOutputOnStderr({}), ::testing::ExitedWithCode(0), "^USAGE: ");
    zuRegistryRestore::set("[Viewer]\nextraCommandLine = --what\n");
    // With no arguments of its own, the command line can only have failed on the extra text. The
    // literal 2 also pins the value of kExitBadOption, which calling scripts may see as the exit
    // status.
    EXPECT_EXIT(parseWithOutputOnStderr({}), ::testing::ExitedWithCode(2), "^Unrecognized option : --what\n");
}

} // namespace
