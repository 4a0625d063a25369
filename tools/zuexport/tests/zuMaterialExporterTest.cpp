/*
 * Checks how zuMaterialExporter turns texture layers into textures held in the pool of a scene
 * builder. The fixture supplies a scratch folder with a real image and a text file named like one,
 * an empty scene, and the builder as root. registerTexture answers with an id, and textureOf
 * follows that id through the pool, so the checks look at what was stored and not just at the
 * answer. An embedded image is put into the scene before the exporter is made over it.
 */
#include "tools/zuexport/zuMaterialExporter.h"

#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "scenesmith/appearance/zuImpTextureMapBuilder.h"
#include "scenesmith/scenesmithLibrary.h"
#include "tools/zuexport/tests/fixtures/zuExportFixture.h"

#include <assimp/scene.h>

namespace {

class MaterialExporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        scenesmith_arkRegister();
        root = zuCreate<zuImpSceneGraphBuilder>();
        zuWriteObjImages(folder.path()); // red.png, 16 x 8
        // This file exists but cannot be decoded, which separates "does not load" from "is not
        // found" in the reports.
        zuWriteTextFile(folder.file("notes.png"), "not an image");
    }
    // Sets only the name and the wrapping in u; the remaining fields keep the defaults of
    // zuModelTextureLayer.
    zuModelTextureLayer layer(const char* texture, bool clampU = false) {
        zuModelTextureLayer l;
        l.texture = texture;
        l.clampU = clampU;
        return l;
    }
    // Gives null when the pool has no binding for the id, so callers check the result before
    // reading the image.
    zuTextureAttr* textureOf(const zuImpStringId* id) {
        zuTextureBindAttr* bind = root->getTextureMapPool()->getTexBind(id);
        return bind ? bind->getTexture() : nullptr;
    }
    // Members are destroyed in reverse order, so the builder and the scene go before the folder
    // with the image files.
    zuScratchFolder folder;
    aiScene scene;
    zuSmartPointer<zuImpSceneGraphBuilder> root;
};

// "red.png" and "./red.png" name the same file and share an id, although the material names
// differ. Clamping in u makes a second texture of the same image, so three calls give two
// textures.
TEST_F(MaterialExporterTest, TexturesAreRegisteredOncePerImageAndWrapping) {
    zuMaterialExporter materials(scene, folder.file("model.obj"));
    zuReportCapture capture;
    zuSmartPointer<zuImpStringId> a = materials.registerTexture(layer("red.png"), "Red", root);
    zuSmartPointer<zuImpStringId> b = materials.registerTexture(layer("./red.png"), "Other", root);
    zuSmartPointer<zuImpStringId> clamped = materials.registerTexture(layer("red.png", true), "Decal", root);
    ASSERT_TRUE(a && b && clamped);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a.get(), clamped.get());
    EXPECT_EQ(materials.getTextureCount(), 2u);
    EXPECT_EQ(root->getTextureMapPool()->getTextureCount(), 2);
    zuTextureAttr* t = textureOf(a);
    ASSERT_TRUE(t && t->getImage());
    EXPECT_EQ(t->getImage()->getWidth(), 16);
    EXPECT_EQ(t->getImage()->getPixelRGBA(3, 3), zuImage::packRGBA(230, 25, 25, 255));
    EXPECT_EQ(t->getWrapS(), ZU_GFX_TEXTURE_WRAP_REPEAT);
    EXPECT_EQ(textureOf(clamped)->getWrapS(), ZU_GFX_TEXTURE_WRAP_CLAMP);
    // The message after the check is evaluated only on failure, so front() is not called on an
    // empty list.
    EXPECT_TRUE(capture.reports().empty()) << capture.reports().front();
}

TEST_F(MaterialExporterTest, EmbeddedImagesGoInAsRawPixels) {
    auto* t = new aiTexture();
    t->mFilename = "skin.raw";
    // A height other than zero marks the data as width times height texels; with zero it would be
    // a compressed image file.
    t->mWidth = 2;
    t->mHeight = 2;
    t->pcData = new aiTexel[4];
    for (int i = 0; i < 4; ++i) t->pcData[i] = {0, 0, 255, 255}; // red, stored b g r a
    scene.mNumTextures = 1;
    // The scene owns the array and the texture and deletes both, which is why they come from new.
    scene.mTextures = new aiTexture* [1] { t };
    zuMaterialExporter materials(scene, folder.file("model.fbx"));
    zuSmartPointer<zuImpStringId> id = materials.registerTexture(layer("*0"), "Skin", root);
    ASSERT_TRUE(id);
    zuTextureAttr* attr = textureOf(id);
    ASSERT_TRUE(attr && attr->getImage());
    EXPECT_STREQ(attr->getImage()->getName(), "skin.raw");
    EXPECT_EQ(attr->getImage()->getPixelRGBA(1, 1), zuImage::packRGBA(255, 0, 0, 255));
}

// Three failing calls give two reports, because the second request for "notes.png" fails silently.
// Each call answers with an empty id, and nothing enters the pool.
TEST_F(MaterialExporterTest, TexturesThatAreMissingOrNoImagesAreReportedOnce) {
    zuMaterialExporter materials(scene, folder.file("model.obj"));
    zuReportCapture capture;
    EXPECT_FALSE(materials.registerTexture(layer("notes.png"), "Paper", root));
    EXPECT_FALSE(materials.registerTexture(layer("notes.png"), "Paper", root));
    EXPECT_FALSE(materials.registerTexture(layer("gone.png"), "Paper", root));
    std::vector<std::string> ours;
    // Loading a broken image may bring reports from other code, so only lines that begin with
    // "warning: material" are compared.
    for (const std::string& r : capture.reports())
        if (r.rfind("warning: material", 0) == 0) ours.push_back(r);
    EXPECT_EQ(
        ours,
        (std::vector<std::string>{
            "warning: material \"Paper\": the texture \"notes.png\" does not load; it is left out.",
            "warning: material \"Paper\": the texture file \"gone.png\" is not found; the texture is left "
            "out."}));
    EXPECT_EQ(root->getTextureMapPool()->getTextureCount(), 0);
}

} // namespace
