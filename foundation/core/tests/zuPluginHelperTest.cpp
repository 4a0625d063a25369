#include "foundation/core/zuPluginHelper.h"
#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "foundation/core/zuCore.h"
#include "foundation/core/zuMetaObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

// The build puts the test repository beside this executable, in testplugins/core: libzuTestPlugin.so
// (a library of this system), libzuTestPluginNoEntry.so (no createLibraryObject), notALibrary.so
// (text), readme.txt and a directory named aDirectory.so.
namespace {

namespace fs = std::filesystem;

class PluginHelper : public ::testing::Test {
protected:
    void SetUp() override { zuCore_arkRegister(); }
    static std::string exeDir() { return fs::canonical("/proc/self/exe").parent_path().string(); }
    zuReportCapture capture;
};

TEST_F(PluginHelper, PathsResolveAgainstTheExecutableNeverTheCurrentDirectory) {
    std::string dir = exeDir();
    EXPECT_EQ(zuPluginHelper::getExecutableDirectory(), dir);
    fs::path old = fs::current_path();
    fs::current_path("/tmp");
    EXPECT_EQ(zuPluginHelper::resolvePath("plugins\\Lookout"), dir + "/plugins/Lookout");
    EXPECT_EQ(zuPluginHelper::resolvePath("./a/../b/"), dir + "/b");
    EXPECT_EQ(zuPluginHelper::resolvePath("/opt\\zu\\plugins"), "/opt/zu/plugins");
    EXPECT_EQ(zuPluginHelper::resolvePath(""), dir);
    fs::current_path(old);
    EXPECT_STREQ(zuPluginHelper::getLibraryExtension(), ".so");
}

TEST_F(PluginHelper, ALibraryFindsItsOwnDirectory) {
    // The build puts the libraries beside the executables.
    EXPECT_EQ(zuPluginHelper::getLibraryDirectory(reinterpret_cast<const void*>(&zuCore_arkRegister)), exeDir());
    static const int inThisExecutable = 0;
    EXPECT_EQ(zuPluginHelper::getLibraryDirectory(&inThisExecutable), exeDir());
    int onTheStack = 0;
    EXPECT_EQ(zuPluginHelper::getLibraryDirectory(&onTheStack), "");
    EXPECT_EQ(zuPluginHelper::getLibraryDirectory(nullptr), "");
}

TEST_F(PluginHelper, LoadsTheLibrariesOfARepositoryAndReportsTheRest) {
    // Run from elsewhere, with a relative path written the Windows way.
    fs::path old = fs::current_path();
    fs::current_path("/");
    zuPluginHelper helper;
    int loaded = helper.appendRepository("Tests", "testplugins\\core");
    fs::current_path(old);

    EXPECT_EQ(loaded, 1);
    ASSERT_EQ(helper.getRepositoryCount(), 1);
    EXPECT_EQ(helper.findRepository("Tests"), 0);
    EXPECT_EQ(helper.findRepository("Other"), -1);
    EXPECT_STREQ(helper.getRepositoryName(0), "Tests");
    std::string repo = exeDir() + "/testplugins/core";
    EXPECT_EQ(helper.getRepositoryPath(0), repo);
    EXPECT_EQ(helper.getRepositoryLocation(0), zuPluginHelper::kConfigured);
    ASSERT_NE(helper.getRepositoryLibraries(0), nullptr);
    EXPECT_EQ(*helper.getRepositoryLibraries(0), std::vector<std::string>{repo + "/libzuTestPlugin.so"});

    // The plug-in's register function ran: its class can be found and made.
    zuMetaObject* thing = zuMetaObject::findType("zuTestPluginThing");
    ASSERT_NE(thing, nullptr);
    zuSmartPointer<zuObject> o = thing->createInstance();
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->isOfType(zuMetaObject::findType("zuNamedObject")));
    EXPECT_EQ(thing->getMetaField("_answer")->getAsString(o), "42");

    // One warning per bad file, naming it and why; the text file and the directory named .so
    // included, readme.txt not (it is not named like a library).
    std::vector<std::string> r = capture.reports();
    ASSERT_EQ(r.size(), 2u) << (r.empty() ? "" : r[0]);
    std::sort(r.begin(), r.end());
    EXPECT_EQ(r[0], "warning: plug-in library \"" + repo +
                        "/libzuTestPluginNoEntry.so\" not loaded: it has no createLibraryObject");
    EXPECT_EQ(r[1].rfind("warning: plug-in library \"" + repo + "/notALibrary.so\" not loaded: ", 0), 0u)
        << r[1];

    // A second repository over the same files finds the library loaded, with the same library object.
    zuPluginHelper again;
    EXPECT_EQ(again.appendRepository("Again", (repo + "/").c_str()), 1);
    EXPECT_EQ(*again.getRepositoryLibraries(0), std::vector<std::string>{repo + "/libzuTestPlugin.so"});
    EXPECT_EQ(zuMetaObject::findType("zuTestPluginThing"), thing);
}

TEST_F(PluginHelper, MissingRepositoryIsReportedUnlessItIsTheDefaultPlace) {
    zuPluginHelper helper;
    // (Not the viewer's own repository: the build puts that one beside the executables.)
    EXPECT_EQ(helper.appendRepository("Absent", "plugins\\Absent", zuPluginHelper::kBesideExecutable), 0);
    EXPECT_TRUE(capture.reports().empty());
    EXPECT_EQ(helper.appendRepository("Configured", "/nonexistent/plugins"), 0);
    EXPECT_EQ(
        capture.reports(),
        std::vector<std::string>{
            "warning: plug-in repository \"Configured\": directory \"/nonexistent/plugins\" not found"});
    EXPECT_EQ(helper.getRepositoryCount(), 2) << "the repositories are kept even when empty";
    EXPECT_EQ(helper.getRepositoryLocation(0), zuPluginHelper::kBesideExecutable);
}

TEST_F(PluginHelper, LoadsOneLibraryByPath) {
    zuSmartPointer<zuLibrary> lib = zuPluginHelper::loadLibrary("testplugins/core/libzuTestPlugin.so");
    ASSERT_TRUE(lib);
    EXPECT_TRUE(lib->registerClasses());
    EXPECT_NE(zuMetaObject::findType("zuTestPluginThing"), nullptr);
    EXPECT_EQ(zuPluginHelper::loadLibrary("testplugins/core/libzuTestPlugin.so"), lib) << "loaded once";
    EXPECT_FALSE(zuPluginHelper::loadLibrary("noSuchLibrary"));
    EXPECT_FALSE(zuPluginHelper::loadLibrary(nullptr));
    ASSERT_EQ(capture.reports().size(), 2u);
    EXPECT_EQ(capture.reports()[0].rfind(
                  "warning: plug-in library \"" + exeDir() + "/libnoSuchLibrary.so\" not loaded", 0),
              0u)
        << capture.reports()[0];
}

TEST_F(PluginHelper, ProcessWideHelperKeepsItsRepositories) {
    zuPluginHelper* h = zuPluginHelper::getInstance();
    ASSERT_EQ(h, zuPluginHelper::getInstance());
    int before = h->getRepositoryCount();
    h->appendRepository("Lookout", "plugins\\Lookout", zuPluginHelper::kBesideExecutable);
    EXPECT_EQ(h->getRepositoryCount(), before + 1);
    EXPECT_STREQ(h->getRepositoryName(before), "Lookout");
    EXPECT_GE(h->findRepository("Lookout"), 0);
}

} // namespace
