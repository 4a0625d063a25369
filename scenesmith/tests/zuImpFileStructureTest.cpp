/*
 * Checks the file side of a scene export: how names given to the plan are tidied, which files one
 * write produces, and what stays on disk when a write fails. A test describes a small scene
 * through `sgb`, sets options on the plan from `getFileStructure`, calls `validate` and then
 * `writeToDisk`, and looks at the directory and the collected reports. Two tests also read the
 * master back to check its dependencies. The failing cases hold the export to one rule: either the
 * whole set of files appears or none does.
 */
#include "fixtures/zuSceneBuilderFixture.h"

#include "foundation/core/zuFileTransaction.h"
#include "foundation/core/zuZUBFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Gives each test a directory named after itself under the temporary folder, so the files of one
// test never satisfy or disturb the existence checks of another.
class FilePlan : public SceneBuilderTest {
protected:
    void SetUp() override {
        SceneBuilderTest::SetUp();
        dir = fs::path(::testing::TempDir()) /
              (std::string("zuplan_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was stopped midway may have left files here, and they would make the `exists`
        // checks pass without a write.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        SceneBuilderTest::TearDown();
    }
    std::string at(const char* name) const { return (dir / name).string(); }
    fs::path dir;
};

TEST_F(FilePlan, NamesFollowTheFileNameEdits) {
    zuImpFileStructure* plan = sgb->getFileStructure();
    // The extension is added when it is missing and not doubled when it is there, and a folder in
    // front of the name is kept as part of it.
    plan->setMasterFileName("scene");
    EXPECT_STREQ(plan->getMasterFileName(), "scene.zub");
    plan->setMasterFileName("c:/out/scene.zub");
    EXPECT_STREQ(plan->getMasterFileName(), "c:/out/scene.zub");

    zuSmartPointer<zuImpSubfileStructure> sub = zuCreate<zuImpSubfileStructure>();
    // A subfile keeps folder and name apart: "anims/walk.zub" is split at the slash. An extension
    // other than .zub is replaced, so "walk.dat" becomes "walk.zub".
    sub->setFileName("anims/walk.zub");
    EXPECT_STREQ(sub->getFileName(), "walk.zub");
    EXPECT_STREQ(sub->getFilePath(), "anims");
    sub->setFileName("anims", "walk.dat");
    EXPECT_STREQ(sub->getFileName(), "walk.zub");
    EXPECT_STREQ(sub->getFilePath(), "anims");
    // An empty folder adds no slash, which would otherwise turn a relative name into one at the
    // root.
    EXPECT_STREQ(zuImpSubfileStructure::createFullFileName("", "b.zub").c_str(), "b.zub");
    EXPECT_STREQ(zuImpSubfileStructure::createFullFileName("a", "b.zub").c_str(), "a/b.zub");
}

TEST_F(FilePlan, WithoutAMasterNameNothingIsWritten) {
    sgb->validate();
    EXPECT_FALSE(sgb->writeToDisk());
    EXPECT_EQ(reports(), std::vector<std::string>{
                             "warning: The file won't be saved: the file information is not coherent."});
}

TEST_F(FilePlan, MasterObjectFilesAndSubfiles) {
    auto house = make<zuImpGroupBuilder>("house");
    auto tree = make<zuImpGroupBuilder>("tree");
    sgb->appendChild(house);
    sgb->appendChild(tree);
    // Added in the order tree, house, the reverse of their names, so that finding house.zub first
    // in the master shows the sorting and not the order of insertion.
    sgb->addExternalEntry(tree, "tree");
    sgb->addExternalEntry(house, "house");
    zuImpFileStructure* plan = sgb->getFileStructure();
    plan->setExtractObject(true);
    zuSmartPointer<zuInfo> kept = zuCreate<zuInfo>();
    kept->setName("kept");
    // The two infos differ in the second flag alone. With true the subfile is written and listed
    // in the master; with false it is listed but no file is made.
    sgb->appendInfo(kept, true, true, dir.string().c_str());
    zuSmartPointer<zuInfo> referenced = zuCreate<zuInfo>();
    referenced->setName("referenced");
    sgb->appendInfo(referenced, true, false, dir.string().c_str());
    sgb->validate();
    ASSERT_TRUE(sgb->writeToDisk(at("master").c_str())) << (reports().empty() ? "" : reports()[0]);
    EXPECT_STREQ(plan->getObjectPath(), dir.string().c_str()) << "object files go beside the master";
    EXPECT_TRUE(fs::exists(dir / "master.zub"));
    EXPECT_TRUE(fs::exists(dir / "house.zub"));
    EXPECT_TRUE(fs::exists(dir / "tree.zub"));
    EXPECT_TRUE(fs::exists(dir / "kept.zub"));
    EXPECT_FALSE(fs::exists(dir / "referenced.zub")) << "referenced, not written";

    zuSmartPointer<zuZUBFile> master = zuCreate<zuZUBFile>();
    // The list of dependencies is what matters here, and referenced.zub was deliberately not
    // written, so the dependencies are not loaded.
    master->setLoadDependencies(false);
    ASSERT_TRUE(master->read(at("master.zub").c_str()));
    std::vector<std::string> deps;
    for (uint32_t i = 0; i < master->getExternalDependencyCount(); ++i)
        deps.push_back(master->getExternalDependency(i)->getDirectoryName());
    // Object files in ascending name order, then the system directory, then the subfiles.
    ASSERT_GE(deps.size(), 4u);
    EXPECT_EQ(deps[0], "house.zub");
    EXPECT_EQ(deps[1], "tree.zub");
    // Counted from the end, because the number of entries between the object files and the
    // subfiles is not fixed by this test.
    EXPECT_EQ(deps[deps.size() - 2], "kept.zub");
    EXPECT_EQ(deps.back(), "referenced.zub");
    auto* info =
        zuCast<zuSceneInfo>(master->findEntryObject("Scene Graph") ? master->findEntryObject("Scene Graph")
                                                                   : master->getObject(0));
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->getName(), "Scene Graph");
}

TEST_F(FilePlan, ForceFullPutsEverythingInTheMaster) {
    auto tree = make<zuImpGroupBuilder>("tree");
    sgb->appendChild(tree);
    sgb->addExternalEntry(tree, "tree");
    zuImpFileStructure* plan = sgb->getFileStructure();
    plan->setExtractObject(true);
    // Wins over both requests for separate files made here: the extracted object "tree" and the
    // info that is to be written as a subfile.
    plan->setForceFullZUB(true);
    zuSmartPointer<zuInfo> info = zuCreate<zuInfo>();
    info->setName("sub");
    sgb->appendInfo(info, true, true, dir.string().c_str());
    sgb->validate();
    ASSERT_TRUE(sgb->writeToDisk(at("full").c_str()));
    EXPECT_TRUE(fs::exists(dir / "full.zub"));
    EXPECT_FALSE(fs::exists(dir / "tree.zub"));
    EXPECT_FALSE(fs::exists(dir / "sub.zub"));
    EXPECT_TRUE(plan->enableOptimization());
}

TEST_F(FilePlan, NamesThatAreNotPlainFileNamesAreRefusedAndTheWriteFails) {
    // The refused names cover climbing out, absolute paths, a drive, a plain subfolder and the
    // empty name. "a..b.zub" is accepted below, so two dots inside a name are no reason to refuse
    // it.
    for (const char* bad : {"../escape", "/abs/olute", "c:\\win", "a/../../b", "sub/tree.zub", "..", ""})
        EXPECT_FALSE(zuImpFileStructure::isSafeRelativeName(bad)) << bad;
    for (const char* good : {"tree.zub", "a..b.zub", ".hidden.zub"})
        EXPECT_TRUE(zuImpFileStructure::isSafeRelativeName(good)) << good;

    auto tree = make<zuImpGroupBuilder>("tree");
    sgb->appendChild(tree);
    // Taken literally, this name would put escape.zub into the parent of `dir`, which is why the
    // parent is searched too.
    sgb->addExternalEntry(tree, "../escape");
    sgb->getFileStructure()->setExtractObject(true);
    sgb->validate();
    EXPECT_FALSE(sgb->writeToDisk(at("master").c_str()));
    EXPECT_FALSE(fs::exists(dir / "master.zub")) << "the plan is written whole or not at all";
    EXPECT_FALSE(fs::exists(dir.parent_path() / "escape.zub"));
    ASSERT_FALSE(reports().empty());
    EXPECT_EQ(reports()[0],
              "warning: The object file ../escape.zub is not written: its name is not a plain file name.");
}

TEST_F(FilePlan, AFailedSubfileWriteIsAFailedWrite) {
    zuSmartPointer<zuInfo> info = zuCreate<zuInfo>();
    info->setName("lost");
    // The folder does not exist and the export does not make it, so the subfile fails and the
    // master must not appear either.
    sgb->appendInfo(info, true, true, (dir / "missing-folder").string().c_str());
    sgb->validate();
    EXPECT_FALSE(sgb->writeToDisk(at("master").c_str()));
    EXPECT_FALSE(fs::exists(dir / "master.zub"));
}

// An export replaces the files of the one before it as a set: when any file of the new set cannot
// be written, none replaces its earlier version (a master with the object files of another export
// loses the subtrees it expects) and no temporary is left behind.
TEST_F(FilePlan, AFailedExportLeavesTheEarlierFilesAsTheyWere) {
    // Describes a fresh scene each time. `houseName` changes what house.zub holds but not what the
    // file is called, so an unwanted replacement shows up as different bytes.
    auto build = [&](const char* houseName, const std::string& subfileFolder, const char* extraObject) {
        sgb = zuCreate<zuImpSceneGraphBuilder>();
        auto house = make<zuImpGroupBuilder>(houseName);
        sgb->appendChild(house);
        sgb->addExternalEntry(house, "house");
        if (extraObject) {
            auto tree = make<zuImpGroupBuilder>("tree");
            sgb->appendChild(tree);
            sgb->addExternalEntry(tree, extraObject);
        }
        sgb->getFileStructure()->setExtractObject(true);
        zuSmartPointer<zuInfo> kept = zuCreate<zuInfo>();
        kept->setName("kept");
        sgb->appendInfo(kept, true, true, subfileFolder.c_str());
        sgb->validate();
    };
    // A file that cannot be opened gives an empty string, so a missing file also counts as a
    // difference from the first export.
    auto contents = [&] {
        std::vector<std::string> v;
        for (const char* name : {"scene.zub", "house.zub", "kept.zub"}) {
            std::ifstream in(dir / name, std::ios::binary);
            v.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return v;
    };
    // Counts the names that carry the transaction's infix, the mark by which a leftover temporary
    // is recognised.
    auto temporaries = [&] {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir))
            n += e.path().filename().string().find(zuFileTransaction::kInfix) != std::string::npos;
        return n;
    };
    build("first", dir.string(), nullptr);
    ASSERT_TRUE(sgb->writeToDisk(at("scene").c_str())) << (reports().empty() ? "" : reports()[0]);
    const std::vector<std::string> first = contents();
    ASSERT_FALSE(first[1].empty());

    struct Case {
        const char* what;
        std::string subfileFolder;
        const char* extraObject;
    };
    const Case cases[] = {
        {"a subfile whose folder is missing", (dir / "missing").string(), nullptr},
        {"an object file name that is not a plain file name", dir.string(), "../escape"},
        {"an object file whose place is taken by a folder", dir.string(), "tree"},
    };
    // Occupies the place of the object file "tree" for the third case; the other two cases never
    // ask for that name.
    fs::create_directory(dir / "tree.zub");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build("second", c.subfileFolder, c.extraObject);
        EXPECT_FALSE(sgb->writeToDisk(at("scene").c_str()));
        EXPECT_EQ(contents(), first);
        EXPECT_EQ(temporaries(), 0);
        EXPECT_FALSE(reports().empty());
        // The last report states the outcome for the whole set; what was reported before it, such
        // as the cause, is left open.
        EXPECT_EQ(reports().back(), "warning: The files of " + at("scene.zub") +
                                        " are not replaced: the earlier ones are left as they were.");
    }
    // With the folder gone, the names that failed in the third case can be written, which shows
    // that a failed export does not block a later one.
    fs::remove(dir / "tree.zub");
    build("second", dir.string(), "tree");
    ASSERT_TRUE(sgb->writeToDisk(at("scene").c_str()));
    const std::vector<std::string> second = contents();
    EXPECT_NE(second[1], first[1]) << "the new object file replaced the old one";
    EXPECT_TRUE(fs::is_regular_file(dir / "tree.zub"));
    EXPECT_EQ(temporaries(), 0);
    zuSmartPointer<zuZUBFile> master = zuCreate<zuZUBFile>();
    ASSERT_TRUE(master->read(at("scene.zub").c_str()));
    // house.zub, tree.zub and kept.zub make three; system entries may add to them, hence at least.
    EXPECT_GE(master->getExternalDependencyCount(), 3u);
}

} // namespace
