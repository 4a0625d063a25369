/*
 * Checks the way of a plug-in from a configured directory into the core. A global environment
 * writes the repository path into the registry and then registers the library's classes, in that
 * order, before the first fixture is set up. The first test looks at the result of that loading:
 * one repository, one library, one known plug-in type. The second lets a core instantiate the
 * loaded types and follows a manager that arrives and leaves with its plug-in.
 */
#include "viewdeck/core/zuLookoutCore.h"

#include "foundation/core/zuPluginHelper.h"
#include "viewdeck/tests/fixtures/zuViewdeckTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace Tovi::Lookout;

namespace {

// The settings name the test repository before the library registers its classes; the build puts
// the test plug-in library there, beside this executable.
class PluginRepository : public ::testing::Environment {
public:
    void SetUp() override {
        zuGetRegistry()->loadFromString("[PLUGINS]\nLookout = testplugins\\Lookout\n",
                                        "plug-in test settings");
        zuViewdeckTestRegister();
    }
};
::testing::Environment* const repositoryEnvironment =
    ::testing::AddGlobalTestEnvironment(new PluginRepository);

class LookoutPlugins : public ::testing::Test {
protected:
    // The environment has registered everything already, so this is a repeated call; the
    // repository count of 1 below relies on repeats adding nothing.
    void SetUp() override { zuViewdeckTestRegister(); }
};

TEST_F(LookoutPlugins, TheRepositoryIsTheConfiguredPathBesideTheExecutable) {
    zuPluginHelper* helper = zuPluginHelper::getInstance();
    int repo = helper->findRepository("Lookout");
    ASSERT_GE(repo, 0);
    int count = 0;
    for (int i = 0; i < helper->getRepositoryCount(); ++i)
        count += std::string(helper->getRepositoryName(i)) == "Lookout";
    EXPECT_EQ(count, 1) << "registration appends the repository once";
    // The expected path is built from the real location of the executable, so the test does not
    // depend on the working directory. The backslash of the setting has to come out as a forward
    // slash.
    std::string exeDir = std::filesystem::canonical("/proc/self/exe").parent_path().string();
    EXPECT_EQ(std::string(helper->getRepositoryPath(repo)), exeDir + "/testplugins/Lookout");
    EXPECT_EQ(helper->getRepositoryLocation(repo), zuPluginHelper::kConfigured);
    const std::vector<std::string>* libs = helper->getRepositoryLibraries(repo);
    ASSERT_NE(libs, nullptr);
    ASSERT_EQ(libs->size(), 1u);
    EXPECT_NE(libs->front().find("zuTestLookoutPlugin"), std::string::npos);
    // The class lives in the loaded library and has no header here, so it can only be found by
    // name.
    zuMetaObject* plugin = zuMetaObject::findType("zuTestLibraryPlugin");
    ASSERT_NE(plugin, nullptr);
    EXPECT_TRUE(plugin->isOfType(zuLookoutPlugin::getClassMeta()));
}

TEST_F(LookoutPlugins, LoadedPluginClassesAreInstantiatedAndJoinTheCore) {
    zuSmartPointer<zuLookoutCore> core = zuCreate<zuLookoutCore>();
    core->registerAllPlugins();
    int library = 0, abstract = 0;
    for (zuLookoutPlugin* p : *core->getPlugins()) {
        library += p->getMeta() == zuMetaObject::findType("zuTestLibraryPlugin");
        abstract += p->getMeta() == zuMetaObject::findType("zuTestLibraryAbstractPlugin");
    }
    EXPECT_EQ(library, 1);
    EXPECT_EQ(abstract, 0);
    zuInfoManager* m = core->getManagerByName("test library manager");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getLookout(), core.get());
    // Unregistering the plug-ins has to take their managers along; m is not used after this.
    core->unregisterAllPlugins();
    EXPECT_EQ(core->getManagerByName("test library manager"), nullptr);
}

} // namespace
