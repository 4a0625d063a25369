// Images of an export referenced instead of embedded: which images, the files written beside the
// scene, the two ways a reader finds them, and what a failed image write leaves.
#include "fixtures/zuSceneBuilderFixture.h"

#include "foundation/attrs/zuTextureAttr.h"
#include "foundation/core/tests/fixtures/zuFileSizeLimit.h"
#include "foundation/core/zuFileTransaction.h"
#include "foundation/core/zuRegistry.h"
#include "foundation/core/zuResource.h"
#include "foundation/core/zuZUBFile.h"
#include "foundation/gfx/zuExternalImageEntry.h"
#include "foundation/sg/zuAttrSet.h"
#include "foundation/sg/zuSceneInfo.h"
#include "scenesmith/appearance/zuImpTextureMapBuilder.h"
#include "scenesmith/scene/zuImpGroupBuilder.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FileImages : public SceneBuilderTest {
protected:
    void SetUp() override {
        SceneBuilderTest::SetUp();
        dir = fs::path(::testing::TempDir()) /
              (std::string("zuimages_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "src");
        fs::create_directories(dir / "out");
        zuRegistry* r = zuGetRegistry();
        _core = r->findSection("CORE", true);
        r->removeKey(_core, "resolveImageByInfo");
    }
    void TearDown() override {
        zuGetRegistry()->removeKey(_core, "resolveImageByInfo");
        fs::remove_all(dir);
        SceneBuilderTest::TearDown();
    }
    void resolveByInfo(bool on) { zuGetRegistry()->setValue(_core, "resolveImageByInfo", on); }

    // A picture file in src/, 4 x 4 pixels of a colour that `seed` picks.
    std::string picture(const char* name, int seed) {
        zuSmartPointer<zuImage> image = zuCreate<zuImage>();
        image->allocate(zuImage::FORMAT_RGBA8, 4, 4);
        for (size_t i = 0; i < image->getDataSize(); ++i)
            image->getPixels()[i] = static_cast<unsigned char>(seed * 40 + i * 3);
        const std::string p = (dir / "src" / name).string();
        EXPECT_TRUE(image->save(p.c_str()));
        return p;
    }
    // Registers a texture from a file (or from raw pixels when `file` is null) and shows it under
    // `group` of the validated scene: an attribute set holding its bind.
    zuImage* show(zuGroup* group, const char* id, const char* file) {
        zuImpTextureMapBuilder* textures = sgb->getTextureMapPool();
        zuImpTexture t;
        static const unsigned char raw[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        if (file) {
            t = zuImpTexture(file);
        } else {
            t.width = 2, t.height = 2, t.pixels = raw;
            t.setName("raw.png");
        }
        EXPECT_TRUE(textures->addTextureMap(t, id));
        zuTextureBindAttr* bind = textures->getTexBind(this->id(id));
        zuSmartPointer<zuAttrSet> set = zuCreate<zuAttrSet>(zuGetMemoryPool("Attribute"));
        set->appendAttr(bind);
        group->appendChild(set);
        return bind->getTexture()->getImage(0);
    }
    zuSmartPointer<zuZUBFile> readBack(const char* name) {
        zuSmartPointer<zuZUBFile> f = zuCreate<zuZUBFile>();
        EXPECT_TRUE(f->read((dir / "out" / name).string().c_str()));
        return f;
    }
    // Every image of a read file that has pixels or a file name, by file name.
    static std::vector<zuImage*> imagesOf(zuDirectory* file) {
        zuSmartPointer<zuDirectory> closure = zuCreate<zuDirectory>();
        for (uint32_t i = 0; i < file->getObjectCount(); ++i) closure->addObject(file->getObject(i));
        std::vector<zuImage*> v;
        for (uint32_t i = 0; i < closure->getEntryCount(); ++i)
            if (auto* e = zuCast<zuObjectEntry>(closure->getEntry(i)))
                if (auto* image = zuCast<zuImage>(e->getObject())) v.push_back(image);
        return v;
    }
    static zuImage* find(const std::vector<zuImage*>& images, const char* fileName) {
        for (zuImage* i : images)
            if (i->getFileName() && std::strstr(i->getFileName(), fileName)) return i;
        return nullptr;
    }
    int temporaries() const {
        int n = 0;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            n += e.path().filename().string().find(zuFileTransaction::kInfix) != std::string::npos;
        return n;
    }
    std::string out(const char* name) const { return (dir / "out" / name).string(); }

    fs::path dir;
    int _core = -1;
};

// With PNG references on and TGA off, an image loaded from a PNG file is written beside the scene
// and referenced, one from a TGA file and one made from raw pixels stay embedded. Both ways of
// finding the file give the same pixels back.
TEST_F(FileImages, ImagesLoadedFromPngFilesAreWrittenBesideTheScene) {
    for (bool byInfo : {true, false}) {
        SCOPED_TRACE(byInfo ? "resolved by the image info" : "resolved by external image entries");
        resolveByInfo(byInfo);
        fs::remove_all(dir / "out");
        fs::create_directories(dir / "out");
        sgb = zuCreate<zuImpSceneGraphBuilder>();
        sgb->validate();
        zuImage* grass = show(rootSet(), "grass", picture("grass.png", 1).c_str());
        zuImage* rock = show(rootSet(), "rock", picture("rock.tga", 2).c_str());
        show(rootSet(), "raw", nullptr);
        zuImpFileStructure* plan = sgb->getFileStructure();
        plan->setExtractPng(true);
        ASSERT_TRUE(sgb->writeToDisk(out("scene").c_str())) << (reports().empty() ? "" : reports()[0]);

        EXPECT_TRUE(fs::exists(dir / "out" / "grass.png"));
        EXPECT_FALSE(fs::exists(dir / "out" / "rock.tga"));
        EXPECT_FALSE(fs::exists(dir / "out" / "raw.png"));
        EXPECT_EQ(temporaries(), 0);
        // The exporter's images are as they were.
        EXPECT_EQ(grass->getFileName(), (dir / "src" / "grass.png").string());
        EXPECT_EQ(grass->getKeptInFile(), nullptr);
        EXPECT_EQ(grass->getWidth(), 4);

        zuSmartPointer<zuZUBFile> master = readBack("scene.zub");
        std::vector<zuImage*> images = imagesOf(master);
        zuImage* grassIn = find(images, "grass.png");
        zuImage* rockIn = find(images, "rock.tga");
        ASSERT_NE(grassIn, nullptr);
        ASSERT_NE(rockIn, nullptr);
        EXPECT_STREQ(grassIn->getFileName(), "grass.png");
        EXPECT_TRUE(grassIn->isEmpty());
        EXPECT_EQ(rockIn->getWidth(), 4) << "embedded";
        if (byInfo) {
            zuDirectory* system = master->findExternalDependency(zuResource::getSystemDirectoryName());
            ASSERT_NE(system, nullptr);
            auto* info = zuCast<zuImageInfo>(system->findInfo("zuImageInfo"));
            ASSERT_NE(info, nullptr);
            ASSERT_EQ(info->getImageList()->getCount(), 1u);
            EXPECT_EQ(info->getImageList()->get(0), grassIn);
        } else {
            auto* entry = zuCast<zuExternalImageEntry>(master->findEntry("grass.png"));
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->getImage(), grassIn);
            EXPECT_STREQ(entry->getDirectoryName(), zuResource::getImageDirectoryName());
            EXPECT_EQ(entry->getSource(), 2);
            EXPECT_EQ(entry->getFormat(), 0);
        }
        zuExternalImageReport r = zuResolveExternalImages(master);
        EXPECT_EQ(r.resolved, 1);
        EXPECT_TRUE(r.missing.empty());
        ASSERT_EQ(grassIn->getDataSize(), grass->getDataSize());
        EXPECT_EQ(std::memcmp(grassIn->getPixels(), grass->getPixels(), grass->getDataSize()), 0);
        // The system directory's image info is dropped once the export is done.
        EXPECT_EQ(zuResource::getSceneFileResource()->getSystemDirectory()->findInfo("zuImageInfo"), nullptr);
        EXPECT_EQ(rock->getKeptInFile(), nullptr);
    }
}

// Which images are referenced, by the flags and the file names, and where their files go.
TEST_F(FileImages, TheFlagsAndTheNamesDecideWhichImagesAreReferenced) {
    struct Case {
        const char* what;
        bool png, tga, forceFull;
        const char* file;     // the source file, in src/
        const char* expected; // the file written in out/, or null: embedded
        const char* warning;
    };
    const Case cases[] = {
        {"png on", true, false, false, "grass.png", "grass.png", nullptr},
        {"an upper-case extension", true, false, false, "GRASS.PNG", "GRASS.PNG", nullptr},
        {"tga on", false, true, false, "rock.tga", "rock.tga", nullptr},
        {"tga on, a png file", false, true, false, "grass.png", nullptr, nullptr},
        {"both off", false, false, false, "grass.png", nullptr, nullptr},
        {"force full", true, true, true, "grass.png", nullptr, nullptr},
        {"a name with a drive", true, false, false, "c:grass.png", nullptr,
         "warning: The image %s stays in the scene file: its name is not a plain file name."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "out");
        fs::create_directories(dir / "out");
        _capture.clear();
        sgb = zuCreate<zuImpSceneGraphBuilder>();
        sgb->validate();
        const std::string source = picture(c.file, 3);
        zuImage* image = show(rootSet(), "t", source.c_str());
        zuImpFileStructure* plan = sgb->getFileStructure();
        plan->setExtractPng(c.png);
        plan->setExtractTga(c.tga);
        plan->setForceFullZUB(c.forceFull);
        ASSERT_TRUE(sgb->writeToDisk(out("scene").c_str()));
        int files = 0;
        for (const auto& e : fs::directory_iterator(dir / "out")) files += e.path().extension() != ".zub";
        EXPECT_EQ(files, c.expected ? 1 : 0);
        if (c.expected) {
            EXPECT_TRUE(fs::exists(dir / "out" / c.expected));
        }
        zuSmartPointer<zuZUBFile> master = readBack("scene.zub");
        zuImage* back = find(imagesOf(master), c.file);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->isEmpty(), c.expected != nullptr);
        if (c.warning) {
            char text[512];
            std::snprintf(text, sizeof text, c.warning, image->getFileName());
            EXPECT_EQ(reports(), std::vector<std::string>{text});
        } else {
            EXPECT_TRUE(reports().empty()) << reports()[0];
        }
    }
}

// The images of an extracted subtree go beside its object file, named by entries of that file;
// a name that two images of one export take is written once when their pixels agree, and the
// second image stays embedded when they do not.
TEST_F(FileImages, ObjectFilesCarryTheirOwnImagesAndNamesAreNotSharedByOtherPictures) {
    resolveByInfo(false);
    auto tree = make<zuImpGroupBuilder>("tree");
    sgb->appendChild(tree);
    sgb->addExternalEntry(tree, "tree");
    zuImpFileStructure* plan = sgb->getFileStructure();
    plan->setExtractObject(true);
    plan->setExtractPng(true);
    plan->setObjectPath((dir / "out").string().c_str());
    sgb->validate();
    fs::create_directories(dir / "src" / "a");
    fs::create_directories(dir / "src" / "b");
    fs::create_directories(dir / "src" / "c");
    show(zuCast<zuGroup>(tree->getNode()), "bark", picture("a/bark.png", 4).c_str());
    show(rootSet(), "same bark", picture("c/bark.png", 4).c_str());
    zuImage* other = show(rootSet(), "other bark", picture("b/bark.png", 5).c_str());
    ASSERT_TRUE(sgb->writeToDisk(out("scene").c_str()));
    char warning[512];
    std::snprintf(
        warning, sizeof warning,
        "warning: The image %s stays in the scene file: another image of this export is written as %s.",
        other->getFileName(), out("bark.png").c_str());
    EXPECT_EQ(reports(), std::vector<std::string>{warning});

    zuSmartPointer<zuZUBFile> objects = readBack("tree.zub");
    auto* entry = zuCast<zuExternalImageEntry>(objects->findEntry("bark.png"));
    ASSERT_NE(entry, nullptr);
    zuSmartPointer<zuZUBFile> master = readBack("scene.zub");
    std::vector<zuImage*> images = imagesOf(master);
    int referenced = 0, embedded = 0;
    for (zuImage* i : images) (i->isEmpty() ? referenced : embedded) += 1;
    EXPECT_EQ(embedded, 1);
    EXPECT_GE(referenced, 1);
    zuExternalImageReport r = zuResolveExternalImages(master);
    EXPECT_TRUE(r.missing.empty());
    for (zuImage* i : imagesOf(master)) EXPECT_EQ(i->getWidth(), 4);
}

// An info kept in a subfile of its own carries its images' entries, and their files lie beside it.
TEST_F(FileImages, ASubfileCarriesTheImagesOfItsInfos) {
    resolveByInfo(false);
    fs::create_directories(dir / "out" / "infos");
    sgb->validate();
    zuSmartPointer<zuAttrSet> holder = zuCreate<zuAttrSet>();
    zuImage* moss = show(holder, "moss", picture("moss.png", 7).c_str());
    zuSmartPointer<zuTextureInfo> info = zuCreate<zuTextureInfo>(zuGetMemoryPool("Attribute"));
    info->setName("known textures");
    info->appendTexture(moss ? sgb->getTextureMapPool()->getTexBind(id("moss"))->getTexture() : nullptr);
    sgb->appendInfo(info, true, true, (dir / "out" / "infos").string().c_str());
    sgb->getFileStructure()->setExtractPng(true);
    ASSERT_TRUE(sgb->writeToDisk(out("scene").c_str()));
    EXPECT_TRUE(fs::exists(dir / "out" / "infos" / "moss.png"));
    zuSmartPointer<zuZUBFile> subfile = zuCreate<zuZUBFile>();
    ASSERT_TRUE(subfile->read((dir / "out" / "infos" / "known textures.zub").string().c_str()));
    EXPECT_NE(zuCast<zuExternalImageEntry>(subfile->findEntry("moss.png")), nullptr);
    EXPECT_EQ(zuResolveExternalImages(subfile).resolved, 1);
}

// An export into the folder its textures come from refers to them where they are, and never
// writes over them.
TEST_F(FileImages, TheSourceFileOfAnImageIsNeverWrittenOver) {
    const std::string source = picture("grass.png", 6);
    const std::string before = bytesOf(source);
    sgb->validate();
    zuImage* grass = show(rootSet(), "grass", source.c_str());
    grass->getPixels()[0] ^= 0xFF; // the scene's pixels differ from the file's
    sgb->getFileStructure()->setExtractPng(true);
    ASSERT_TRUE(sgb->writeToDisk((dir / "src" / "scene").string().c_str()));
    EXPECT_EQ(bytesOf(source), before);
    zuSmartPointer<zuZUBFile> master = zuCreate<zuZUBFile>();
    ASSERT_TRUE(master->read((dir / "src" / "scene.zub").string().c_str()));
    EXPECT_EQ(zuResolveExternalImages(master).resolved, 1);
}

// An image file that cannot be written fails the export, and every file of the earlier export,
// the image's among them, stays as it was.
TEST_F(FileImages, AFailedImageWriteLeavesTheEarlierFiles) {
    resolveByInfo(false);
    auto exportWith = [&](int seed, int side) {
        sgb = zuCreate<zuImpSceneGraphBuilder>();
        sgb->validate();
        zuSmartPointer<zuImage> picture = zuCreate<zuImage>();
        picture->allocate(zuImage::FORMAT_RGBA8, side, side);
        uint32_t state = uint32_t(seed);
        for (size_t i = 0; i < picture->getDataSize(); ++i) {
            state = state * 1664525u + 1013904223u;
            picture->getPixels()[i] = static_cast<unsigned char>(state >> 24);
        }
        ASSERT_TRUE(picture->save((dir / "src" / "noise.png").string().c_str()));
        show(rootSet(), "noise", (dir / "src" / "noise.png").string().c_str());
        sgb->getFileStructure()->setExtractPng(true);
    };
    exportWith(1, 16);
    ASSERT_TRUE(sgb->writeToDisk(out("scene").c_str()));
    const std::string image = bytesOf(dir / "out" / "noise.png"), master = bytesOf(dir / "out" / "scene.zub");
    ASSERT_FALSE(image.empty());

    exportWith(2, 128); // 64 KiB of noise does not fit
    {
        zuFileSizeLimit full(16 * 1024);
        ASSERT_TRUE(full.isActive());
        _capture.clear();
        EXPECT_FALSE(sgb->writeToDisk(out("scene").c_str()));
    }
    EXPECT_EQ(bytesOf(dir / "out" / "noise.png"), image);
    EXPECT_EQ(bytesOf(dir / "out" / "scene.zub"), master);
    EXPECT_EQ(temporaries(), 0);
    ASSERT_FALSE(reports().empty());
    EXPECT_EQ(reports()[0], "error: Cannot write image noise.png: File too large");
    EXPECT_EQ(reports().back(), "warning: The files of " + out("scene.zub") +
                                    " are not replaced: the earlier ones are left as they were.");

    // A folder in the image's place fails it the same way.
    fs::remove(dir / "out" / "noise.png");
    fs::create_directory(dir / "out" / "noise.png");
    EXPECT_FALSE(sgb->writeToDisk(out("scene").c_str()));
    EXPECT_EQ(bytesOf(dir / "out" / "scene.zub"), master);
    EXPECT_EQ(temporaries(), 0);
}

} // namespace
