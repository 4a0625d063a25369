/*
 * Checks how zuModelTextures turns a texture name written in a model into an image file on disk or
 * into pixels embedded in the scene. The fixture lays out a small folder tree, and embed() adds
 * textures to the scene, which has to happen before the finder is asked for them. find() fills a
 * Found: a file and a name for an image on disk, an image and a name for an embedded one. Failures
 * are checked through the captured reports, including that a repeated request stays silent.
 */
#include "tools/zuexport/zuModelTextures.h"

#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "scenesmith/scenesmithLibrary.h"
#include "tools/zuexport/tests/fixtures/zuExportFixture.h"

#include <assimp/scene.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class ModelTexturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        scenesmith_arkRegister();
        fs::create_directories(folder.file("models/textures"));
        fs::create_directories(folder.file("models/sub dir"));
        // The contents are not images, since finding a file on disk does not depend on decoding
        // it. Grass.PNG is asked for in lower case later, and "sub dir" has a space to be written
        // as %20.
        for (const char* f : {"models/wood.png", "models/textures/stone.png", "models/Grass.PNG",
                              "models/sub dir/moss green.png", "elsewhere.png"})
            zuWriteTextFile(folder.file(f), "pixels");
        // A folder with the name of an image: a test for mere existence would wrongly take it.
        fs::create_directories(folder.file("models/folder.png"));
    }
    // Adds an embedded texture; the scene owns it.
    aiTexture* embed(const char* fileName, unsigned width, unsigned height) {
        auto* t = new aiTexture();
        t->mFilename = fileName;
        t->mWidth = width;
        t->mHeight = height;
        // With height 0 the width counts bytes, and this then reserves a texel of four bytes for
        // each, which is more than enough. The inner max keeps the product from becoming zero, the
        // outer one covers a width of zero.
        t->pcData = new aiTexel[std::max(1u, width * std::max(height, 1u))];
        // The scene holds a plain array, so adding means copying the pointers into one a place
        // longer. Only the old array is deleted afterwards; the textures themselves move over. The
        // position before the increment is the number in "*0", "*1".
        auto** list = new aiTexture*[scene.mNumTextures + 1];
        for (unsigned i = 0; i < scene.mNumTextures; ++i) list[i] = scene.mTextures[i];
        list[scene.mNumTextures++] = t;
        delete[] scene.mTextures;
        scene.mTextures = list;
        return t;
    }
    zuScratchFolder folder;
    aiScene scene;
};

TEST_F(ModelTexturesTest, FilesAreFoundAsTheFormatsToolsFindThem) {
    // The model lies in models/, so plain names are looked for there and in its textures folder.
    zuModelTextures textures(scene, folder.file("models/ship.obj"));
    struct Case {
        std::string given, found; // "" for not found
    } cases[] = {
        {"wood.png", "models/wood.png"},
        {"./wood.png", "models/wood.png"},
        {"C:\\Users\\artist\\maps\\wood.png", "models/wood.png"}, // a path of the author's machine
        {"stone.png", "models/textures/stone.png"},
        {"../old/stone.png", "models/textures/stone.png"},
        {"grass.png", "models/Grass.PNG"},
        {"sub%20dir/moss%20green.png", "models/sub dir/moss green.png"}, // a glTF URI
        {"file://" + folder.file("elsewhere.png"), "elsewhere.png"},
        {folder.file("elsewhere.png"), "elsewhere.png"},
        {"folder.png", ""}, // a folder is no image file
        {"missing.png", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        // A capture for each row, so that the reports compared below belong to that row alone.
        zuReportCapture capture;
        zuModelTextures::Found f;
        bool found = textures.find(c.given, "Hull", f);
        EXPECT_EQ(found, !c.found.empty()) << c.given;
        if (found) {
            // Both sides are normalised because a path may be found through "./" or a different
            // spelling of the same folder.
            EXPECT_EQ(fs::weakly_canonical(f.file), fs::weakly_canonical(folder.file(c.found))) << c.given;
            // The name is the one on disk: asking for "grass.png" gives "Grass.PNG".
            EXPECT_EQ(f.name, fs::path(c.found).filename().string());
        } else {
            EXPECT_EQ(capture.reports(),
                      std::vector<std::string>{"warning: material \"Hull\": the texture file \"" + c.given +
                                               "\" is not found; the texture is left out."});
        }
    }
}

TEST_F(ModelTexturesTest, EmbeddedTexturesAreDecodedToPixels) {
    // A raw 2 x 1 texture, stored blue, green, red, alpha.
    aiTexture* raw = embed("raw.bin", 2, 1);
    // The braces fill blue, green, red, alpha in that order, so {10, 20, 30, 40} must come out as
    // red 30, green 20, blue 10, alpha 40.
    raw->pcData[0] = {10, 20, 30, 40};
    raw->pcData[1] = {50, 60, 70, 80};
    // A compressed one: the bytes of a PNG file, of three bytes a pixel.
    const std::string png = folder.file("tiny.png");
    {
        zuSmartPointer<zuImage> source = zuCreate<zuImage>();
        ASSERT_TRUE(source->allocate(zuImage::FORMAT_RGB8, 3, 2));
        // Sets the red byte of the first pixel in the second row; the check on pixel (0, 1) below
        // looks for this 200.
        source->getRow(1)[0] = 200;
        ASSERT_TRUE(source->savePng(png.c_str()));
    }
    const std::string bytes = zuReadTextFile(png);
    // Height 0 says that the data is a compressed file and that the width is its size in bytes.
    aiTexture* packed = embed("textures/tiny.png", static_cast<unsigned>(bytes.size()), 0);
    // The buffer that embed() made is exchanged for one holding exactly the bytes of the PNG file.
    delete[] packed->pcData;
    packed->pcData = reinterpret_cast<aiTexel*>(new char[bytes.size()]);
    std::memcpy(packed->pcData, bytes.data(), bytes.size());

    zuModelTextures textures(scene, folder.file("model.glb"));
    zuModelTextures::Found f;
    ASSERT_TRUE(textures.find("*0", "Paint", f));
    ASSERT_TRUE(f.image);
    EXPECT_EQ(f.file, "");
    EXPECT_EQ(f.name, "raw.bin");
    EXPECT_EQ(f.image->getPixelRGBA(0, 0), zuImage::packRGBA(30, 20, 10, 40));
    EXPECT_EQ(f.image->getPixelRGBA(1, 0), zuImage::packRGBA(70, 60, 50, 80));

    // By its index, or by the name the model gives it.
    for (const char* given : {"*1", "tiny.png", "C:\\work\\tiny.png"}) {
        // The stored name is "textures/tiny.png", so the last two spellings can match only by the
        // part after the last separator, with either kind of slash.
        zuModelTextures::Found g;
        ASSERT_TRUE(textures.find(given, "Paint", g)) << given;
        ASSERT_TRUE(g.image);
        EXPECT_EQ(g.name, "tiny.png");
        EXPECT_EQ(g.image->getWidth(), 3);
        EXPECT_EQ(g.image->getFormat(), zuImage::FORMAT_RGBA8) << "raw pixels are handed on as RGBA";
        // The lowest byte of a packed pixel is red, which the 200 set above shows.
        EXPECT_EQ(g.image->getPixelRGBA(0, 1) & 0xff, 200u);
    }
}

TEST_F(ModelTexturesTest, BrokenEmbeddedTexturesAreReportedAndLeftOut) {
    // The texels are really reserved, 200000 of them, so the refusal rests on the side length and
    // not on lacking data.
    embed("huge.bin", 100000, 2); // more a side than any image may have
    aiTexture* junk = embed("junk.png", 5, 0);
    // Copies five bytes without a terminating zero, matching the size of 5 given to embed().
    std::memcpy(junk->pcData, "12345", 5);
    zuModelTextures textures(scene, "model.fbx");
    struct Case {
        const char* given;
        std::string report;
    } cases[] = {
        {"*0",
         "warning: material \"Skin\": the embedded texture \"*0\" is left out: it is 100000 x 2 pixels, more "
         "than the 16384 a side that images may have."},
        {"*1",
         "warning: material \"Skin\": the embedded texture \"*1\" is left out: its data is no image that can "
         "be read."},
        {"*7", "warning: material \"Skin\": the texture \"*7\" names an embedded texture the model does not "
               "hold; it "
               "is left out."},
        {"*x", "warning: material \"Skin\": the texture \"*x\" names an embedded texture the model does not "
               "hold; it "
               "is left out."},
    };
    for (const Case& c : cases) {
        zuReportCapture capture;
        zuModelTextures::Found f;
        EXPECT_FALSE(textures.find(c.given, "Skin", f));
        ASSERT_FALSE(capture.reports().empty()) << c.given;
        // Only the last report is compared, since an image reader may have put its own before it.
        EXPECT_EQ(capture.reports().back(), c.report);
        // Asked again, the texture is not looked for or reported again.
        capture.clear();
        // The failure is remembered by the finder, so a texture used by many layers costs one
        // search and one report.
        EXPECT_FALSE(textures.find(c.given, "Skin", f));
        EXPECT_TRUE(capture.reports().empty());
    }
}

} // namespace
