/*
 * Checks zuParseExportOptions on command lines built in memory: which spellings fill which fields,
 * what stands when nothing is given, and which message a refusal brings. The tests go through
 * parse(), which adds the program name and hands back result, options and error together, so
 * nothing carries over from one command line to the next. Two larger tables hold the accepted and
 * the refused command lines, one per row; the tests after them cover output names, the options
 * that need no files, and the double dash.
 */
#include "tools/zuexport/zuExportOptions.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

// What one parse left behind. ok has no initial value, so a Parsed means something only once
// parse() has filled it.
struct Parsed {
    bool ok;
    zuExportOptions options;
    std::string error;
};

// Takes the list by value because it puts the program name in front: {"in.obj"} reaches the parser
// as argc 2 with "zuexport" first. The array has no null entry after the last argument, so the
// parser has to stop at argc. Only pointers are held, so the strings must outlive the call; the
// callers pass literals.
Parsed parse(std::vector<const char*> args) {
    args.insert(args.begin(), "zuexport");
    Parsed p;
    p.ok = zuParseExportOptions(static_cast<int>(args.size()), args.data(), p.options, p.error);
    return p;
}

using Images = zuExportOptions::Images;
using Verbosity = zuExportOptions::Verbosity;

// The first row gives no options and so pins the defaults: scale 1, no up axis, embedded images,
// mesh builder 2. The other rows mix "--scale 0.01" with "--scale=2.5" and put options before,
// between and after the two file names.
TEST(zuExportOptions, ValuesAfterTheOptionOrAfterAnEqualsSign) {
    struct Case {
        std::vector<const char*> args;
        double scale;
        // Zero means that no axis was asked for; otherwise it is the letter itself.
        char up;
        Images images;
        int meshBuilder;
        bool objectFiles, dumpXml;
        Verbosity verbosity;
    } cases[] = {
        {{"in.obj", "out.zub"}, 1, 0, Images::Embed, 2, false, false, Verbosity::Normal},
        {{"--scale", "0.01", "in.obj", "out.zub"},
         0.01,
         0,
         Images::Embed,
         2,
         false,
         false,
         Verbosity::Normal},
        {{"in.obj", "--scale=2.5", "out.zub", "--up", "z"},
         2.5,
         'z',
         Images::Embed,
         2,
         false,
         false,
         Verbosity::Normal},
        {{"--up=x", "--images", "beside", "in.obj", "out.zub"},
         1,
         'x',
         Images::Beside,
         2,
         false,
         false,
         Verbosity::Normal},
        {{"--images=shared", "--mesh-builder=1", "--object-files", "--dump-xml", "--quiet", "in.obj",
          "out.zub"},
         1,
         0,
         Images::Shared,
         1,
         true,
         true,
         Verbosity::Quiet},
        {{"--mesh-builder", "2", "--verbose", "in.obj", "out.zub"},
         1,
         0,
         Images::Embed,
         2,
         false,
         false,
         Verbosity::Verbose},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // The rows have no names, so the index is what tells a failing row from the others.
        SCOPED_TRACE(i);
        Parsed p = parse(c.args);
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(p.options.input, "in.obj");
        EXPECT_EQ(p.options.output, "out.zub");
        EXPECT_DOUBLE_EQ(p.options.scale, c.scale);
        EXPECT_EQ(p.options.up, c.up);
        EXPECT_EQ(p.options.images, c.images);
        EXPECT_EQ(p.options.meshBuilder, c.meshBuilder);
        EXPECT_EQ(p.options.objectFiles, c.objectFiles);
        EXPECT_EQ(p.options.dumpXml, c.dumpXml);
        EXPECT_EQ(p.options.verbosity, c.verbosity);
    }
}

// Whole messages are compared, so a change of wording in the parser has to be made here too. In
// "--scale in.obj out.zub" the option takes the next argument as its value even though it is a
// file name, so the complaint is about "in.obj" and not about a file that is lacking.
TEST(zuExportOptions, BadOptionsAndUsageAreRefusedWithTheReason) {
    struct Case {
        std::vector<const char*> args;
        const char* error;
    } cases[] = {
        {{}, "an input model and an output scene file are needed"},
        {{"in.obj"}, "an input model and an output scene file are needed"},
        {{"a.obj", "b.obj", "out.zub"}, "only one input model and one output scene file are taken"},
        {{"--bogus", "in.obj", "out.zub"}, "unknown option --bogus"},
        {{"--scale", "in.obj", "out.zub"}, "--scale needs a positive number, not \"in.obj\""},
        {{"--scale=0", "in.obj", "out.zub"}, "--scale needs a positive number, not \"0\""},
        {{"--scale=-2", "in.obj", "out.zub"}, "--scale needs a positive number, not \"-2\""},
        {{"--scale=nan", "in.obj", "out.zub"}, "--scale needs a positive number, not \"nan\""},
        {{"--scale=inf", "in.obj", "out.zub"}, "--scale needs a positive number, not \"inf\""},
        {{"--scale=2x", "in.obj", "out.zub"}, "--scale needs a positive number, not \"2x\""},
        {{"in.obj", "out.zub", "--scale"}, "option --scale needs a value"},
        {{"--up=w", "in.obj", "out.zub"}, "--up needs x, y or z, not \"w\""},
        {{"--up=Y", "in.obj", "out.zub"}, "--up needs x, y or z, not \"Y\""},
        {{"--images=copy", "in.obj", "out.zub"}, "--images needs embed, beside or shared, not \"copy\""},
        {{"--mesh-builder=3", "in.obj", "out.zub"}, "--mesh-builder needs 1 or 2, not \"3\""},
        {{"--quiet=yes", "in.obj", "out.zub"}, "option --quiet takes no value"},
        {{"--quiet", "--verbose", "in.obj", "out.zub"}, "--quiet and --verbose exclude each other"},
        {{"in.obj", "out.glb"}, "the output \"out.glb\" must be a .zub scene file"},
        {{"in.obj", "out/"}, "the output \"out/\" names no file"},
        {{"in.obj", "out/.."}, "the output \"out/..\" names no file"},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.args);
        // A wrongly accepted row has no error text to show, so the expected message is printed to
        // identify it.
        EXPECT_FALSE(p.ok) << c.error;
        EXPECT_EQ(p.error, c.error);
    }
}

// Only the part after the last slash decides: "dir.d/out" still gains .zub although its folder has
// a dot. A leading dot starts a name and not an extension, so ".hidden" becomes ".hidden.zub".
TEST(zuExportOptions, OutputNamesGainTheSceneExtensionOnlyWhenTheyHaveNone) {
    struct Case {
        const char* given;
        const char* output;
    } cases[] = {
        {"out", "out.zub"},
        {"dir.d/out", "dir.d/out.zub"},
        {"out.v2.zub", "out.v2.zub"},
        {".hidden", ".hidden.zub"},
    };
    for (const Case& c : cases) {
        Parsed p = parse({"in.obj", c.given});
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(p.options.output, c.output);
    }
}

// The same empty file list that is refused elsewhere is accepted beside --help or --version.
TEST(zuExportOptions, HelpAndVersionNeedNoFilesAndDoubleDashEndsTheOptions) {
    Parsed help = parse({"--help"});
    ASSERT_TRUE(help.ok);
    EXPECT_TRUE(help.options.help);
    Parsed version = parse({"--version"});
    ASSERT_TRUE(version.ok);
    EXPECT_TRUE(version.options.version);

    // Without the double dash "--odd-name.obj" would be read as an option and refused like
    // "--bogus"; --quiet stands before it and still counts.
    Parsed dashed = parse({"--quiet", "--", "--odd-name.obj", "out.zub"});
    ASSERT_TRUE(dashed.ok) << dashed.error;
    EXPECT_EQ(dashed.options.input, "--odd-name.obj");
    EXPECT_EQ(dashed.options.verbosity, Verbosity::Quiet);
}

} // namespace
