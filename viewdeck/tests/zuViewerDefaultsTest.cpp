/*
 * Checks how viewer settings get their values: built-in defaults, overridden by text from one
 * registry section, then changed in memory. Each test loads registry text first and constructs or
 * acquires a zuViewerDefaults afterwards, because the values are read at that point. The later
 * tests cover the shared instance, which is counted by holds: getInstance adds one,
 * releaseInstance drops one, and the last release destroys it. Every test must therefore balance
 * its holds before it ends.
 */
#include "viewdeck/options/zuViewerDefaults.h"

#include "viewdeck/tests/fixtures/zuViewdeckTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tovi::Lookout;

namespace {

// Every test starts with empty registry text and no shared instance. The ASSERT in SetUp skips the
// test body if an earlier hold leaked, and TearDown reports a leak in the test that caused it.
class ViewerDefaults : public ::testing::Test {
protected:
    void SetUp() override {
        zuViewdeckTestRegister();
        zuRegistryRestore::set("");
        ASSERT_FALSE(zuViewerDefaults::hasInstance());
    }
    void TearDown() override { EXPECT_FALSE(zuViewerDefaults::hasInstance()); }
    zuRegistryRestore registry;
};

TEST_F(ViewerDefaults, TheTableListsEverySettingOnceInItsOrder) {
    // This must be an ASSERT: the lines below index up to t[55], which a shorter table would not
    // have.
    ASSERT_EQ(zuGetViewerSettingCount(), 56);
    const zuViewerSettingInfo* t = zuGetViewerSettingTable();
    EXPECT_STREQ(t[0].key, "reportStatsOnHide");
    EXPECT_STREQ(t[23].key, "clearColor");
    EXPECT_STREQ(t[35].option, "--width");
    EXPECT_STREQ(t[55].key, "videoType");
    // Starting j at i + 1 compares each pair once, 56 * 55 / 2 = 1540 pairs, and never an entry
    // with itself.
    for (int i = 0; i < 56; ++i)
        for (int j = i + 1; j < 56; ++j) {
            EXPECT_STRNE(t[i].key, t[j].key);
            EXPECT_STRNE(t[i].option, t[j].option);
        }
    const zuViewerSettings& b = zuViewerSettings::getBuiltIn();
    EXPECT_EQ(b.width, 640);
    EXPECT_EQ(b.height, 448);
    EXPECT_EQ(b.colorBits, -1);
    EXPECT_EQ(b.clearColor, zuVec4f(0.2f, 0.2f, 0.2f, 1));
    EXPECT_EQ(b.invalidStoredNormalsColor, zuVec4f(1, 0.5f, 0, 1));
    EXPECT_FLOAT_EQ(b.outerFrustCullScale, 1.1f);
    EXPECT_TRUE(b.reportVideoFormat);
    EXPECT_FALSE(b.benchmark);
}

struct SectionCase {
    const char* registry;
    int width;
    int height;
    const char* extra;
};

TEST_F(ViewerDefaults, SettingsComeFromLookoutElseViewer) {
    // The section is chosen whole, not key by key. In the third row LOOKOUT supplies width 1024,
    // and height stays at the built-in 448 although Viewer says 600. In the last row "wide" is no
    // number, so 640 remains, while hexadecimal 0x100 is read as 256.
    const SectionCase cases[] = {
        {"", 640, 448, ""},
        {"[Viewer]\nwidth = 800\n", 800, 448, ""},
        {"[LOOKOUT]\nwidth = 1024\n[Viewer]\nwidth = 800\nheight = 600\n", 1024, 448, ""},
        {"[LOOKOUT]\n[Viewer]\nwidth = 800\n", 640, 448, ""},          // an empty LOOKOUT section still wins
        {"[lookout]\nwidth = 1\n[VIEWER]\nwidth = 2\n", 640, 448, ""}, // names are case-sensitive
        {"[Other]\nwidth = 3\n", 640, 448, ""},
        {"[LOOKOUT]\nwidth = wide\nheight = 0x100\nextraCommandLine = --benchmark on\n", 640, 256,
         "--benchmark on"},
    };
    for (const SectionCase& c : cases) {
        zuRegistryRestore::set(c.registry);
        // A local object reads the registry on construction but does not count as the shared
        // instance, so TearDown still finds none.
        zuViewerDefaults d;
        EXPECT_EQ(d.width, c.width) << c.registry;
        EXPECT_EQ(d.height, c.height) << c.registry;
        EXPECT_STREQ(d.extraCommandLine.text(), c.extra) << c.registry;
    }
}

TEST_F(ViewerDefaults, EveryKindIsReadAndBadTextsKeepTheBuiltInValue) {
    // Three entries are malformed on purpose: "maybe" for a flag, "1.0f" with its suffix, and a
    // colour with two components instead of four. Each leaves its own setting at the built-in
    // value without disturbing the others.
    const char* text = "[LOOKOUT]\n"
                       "showBBox = on\n"
                       "showTriangles = maybe\n"
                       "horizontalFieldOfView = 60\n"
                       "defaultNearPlane = 1.0f\n"
                       "upVector = <0, 0, 1>\n"
                       "normalsColor = <1, 1>\n"
                       "clearColor = <1, 0, 0, 1>\n"
                       "benchmarkFrames = 12\n"
                       "maxFrameRate = 30\n";
    zuRegistryRestore::set(text);
    std::string before = zuGetRegistry()->saveToString();
    zuViewerDefaults d;
    EXPECT_TRUE(d.showBBox);
    EXPECT_TRUE(d.showTriangles);
    EXPECT_EQ(d.horizontalFieldOfView, 60.0f);
    EXPECT_EQ(d.defaultNearPlane, 0.1f);
    EXPECT_EQ(d.upVector, zuVec3f(0, 0, 1));
    EXPECT_EQ(d.normalsColor, zuVec4f(0, 1, 0, 1));
    EXPECT_EQ(d.clearColor, zuVec4f(1, 0, 0, 1));
    EXPECT_EQ(d.benchmarkFrames, 12);
    EXPECT_EQ(d.maxFrameRate, 30.0f);
    EXPECT_EQ(zuGetRegistry()->saveToString(), before) << "nothing is written back";
}

TEST_F(ViewerDefaults, TheSharedInstanceLivesWhileHeld) {
    zuRegistryRestore::set("[Viewer]\nwidth = 800\n");
    zuViewerDefaults* a = zuViewerDefaults::getInstance();
    zuViewerDefaults* b = zuViewerDefaults::getInstance();
    EXPECT_EQ(a, b);
    EXPECT_EQ(zuViewerDefaults::getInstanceHoldCount(), 2);
    EXPECT_EQ(a->width, 800);
    // This differs from the registry's 800, so the later check on fresh can tell a new instance
    // from a surviving one.
    a->width = 1;
    zuViewerDefaults::releaseInstance();
    EXPECT_TRUE(zuViewerDefaults::hasInstance());
    zuViewerDefaults::releaseInstance();
    EXPECT_FALSE(zuViewerDefaults::hasInstance());
    zuViewerDefaults::releaseInstance(); // nothing held: nothing happens

    zuViewerDefaults* fresh = zuViewerDefaults::getInstance();
    EXPECT_EQ(fresh->width, 800) << "a new instance reads the registry again";
    zuViewerDefaults::releaseInstance();
}

TEST_F(ViewerDefaults, CopiesCarryTheSettingsButNeverTheHolds) {
    zuViewerDefaults* shared = zuViewerDefaults::getInstance();
    shared->width = 1000;
    shared->extraCommandLine = zuStringRef("--x");
    {
        zuViewerDefaults copy(*shared);
        EXPECT_EQ(copy.width, 1000);
        EXPECT_STREQ(copy.extraCommandLine.c_str(), "--x");
        zuViewerDefaults other;
        other.width = 5;
        *shared = other; // two holders would otherwise be forgotten
        // The value arrives from other, yet the one hold on shared must survive the assignment;
        // the next getInstance therefore brings the count to 2, not 1.
        EXPECT_EQ(shared->width, 5);
    }
    zuViewerDefaults* again = zuViewerDefaults::getInstance();
    EXPECT_EQ(zuViewerDefaults::getInstanceHoldCount(), 2);
    zuViewerDefaults::releaseInstance();
    zuViewerDefaults::releaseInstance();
    EXPECT_FALSE(zuViewerDefaults::hasInstance());
    (void)again;
}

TEST_F(ViewerDefaults, BackgroundColourComesFromAShortHold) {
    zuRegistryRestore::set("[LOOKOUT]\nclearColor = <0, 0.5, 1, 1>\n");
    zuVec4f c;
    zuViewerDefaults::getBackgroundColor(c);
    EXPECT_EQ(c, zuVec4f(0, 0.5f, 1, 1));
    EXPECT_FALSE(zuViewerDefaults::hasInstance());

    zuViewerDefaults* held = zuViewerDefaults::getInstance();
    // Only memory changes here. The registry still says <0, 0.5, 1, 1>, so the result shows which
    // source was used.
    held->clearColor = zuVec4f(1, 1, 0, 1);
    zuViewerDefaults::getBackgroundColor(c);
    EXPECT_EQ(c, zuVec4f(1, 1, 0, 1)) << "a held instance gives its current value";
    // The temporary hold is given back, leaving just the one taken by this test.
    EXPECT_EQ(zuViewerDefaults::getInstanceHoldCount(), 1);
    zuViewerDefaults::releaseInstance();
}

} // namespace
