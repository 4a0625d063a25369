// Multi-texture shader nodes as scene data: stages set and read back within their count, kept
// through a scene file, and their textures found by the scene information.
#include "foundation/sg/zuMultiTextureShader.h"

#include "foundation/core/zuZUBFile.h"
#include "foundation/sg/zuGeometry.h"
#include "foundation/sg/zuSceneInfo.h"
#include "foundation/sg/zuSg.h"

#include <gtest/gtest.h>

namespace {

class MultiTextureShader : public ::testing::Test {
protected:
    void SetUp() override {
        zuSg_arkRegister();
        shader = zuCreate<zuMultiTextureShader>(zuGetMemoryPool("Shader"));
        shader->setName("layers");
    }
    // Makes a texture around a one-texel image. Image and attribute get the same name, which lets
    // a test recognise the texture after a file round trip.
    static zuSmartPointer<zuTextureAttr> texture(const char* name) {
        zuSmartPointer<zuImage> image = zuCreate<zuImage>(zuGetMemoryPool("ImageObject"));
        const unsigned char texel[4] = {1, 2, 3, 4};
        image->loadFromMemory(zuImage::FORMAT_RGBA8, 1, 1, texel);
        image->setName(name);
        zuSmartPointer<zuTextureAttr> t = zuCreate<zuTextureAttr>(zuGetMemoryPool("Attribute"));
        t->setImage(image);
        t->setName(name);
        return t;
    }
    zuSmartPointer<zuMultiTextureShader> shader;
};

TEST_F(MultiTextureShader, StagesAreSetWithinTheirCount) {
    EXPECT_EQ(shader->getPassCount(), 0);
    // A new shader has no stages, so even index 0 is refused until setPassCount has made room.
    EXPECT_FALSE(shader->setTexture(0, texture("a"), nullptr));
    shader->setPassCount(3);
    ASSERT_EQ(shader->getPassCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shader->getTexture(i), nullptr);
        EXPECT_EQ(shader->getTextureCoordSource(i), 0);
        EXPECT_EQ(shader->getTextureFunction(i), zuMultiTextureExt::MODULATE);
        // A fresh stage has no texture, reads coordinate set 0 and modulates; it counts as used
        // only once something is set on it.
        EXPECT_FALSE(shader->getStage(i)->isUsed());
    }
    zuSmartPointer<zuTextureAttr> a = texture("a");
    zuSmartPointer<zuMipMapAttr> mip = zuCreate<zuMipMapAttr>(zuGetMemoryPool("Attribute"));
    EXPECT_TRUE(shader->setTexture(2, a, mip));
    EXPECT_TRUE(shader->setTextureCoordSource(2, 1));
    EXPECT_TRUE(shader->setTextureFunction(2, zuMultiTextureExt::ADD));
    EXPECT_EQ(shader->getTexture(2), a.get());
    EXPECT_EQ(shader->getMipMap(2), mip.get());
    EXPECT_TRUE(shader->getStage(2)->isUsed());
    // With three stages the valid indices are 0 to 2, so 3 is the first one past the end. Setters
    // answer false there and getTexture answers null.
    for (int outside : {-1, 3, 1000}) {
        EXPECT_FALSE(shader->setTexture(outside, a, nullptr)) << outside;
        EXPECT_FALSE(shader->setTextureCoordSource(outside, 0)) << outside;
        EXPECT_FALSE(shader->setTextureFunction(outside, zuMultiTextureExt::REPLACE)) << outside;
        EXPECT_EQ(shader->getTexture(outside), nullptr) << outside;
    }
    // A smaller count drops the last stages, a larger one adds empty ones; a negative one is 0.
    shader->setPassCount(1);
    shader->setPassCount(3);
    // Growing back to three stages must not bring back the texture that stage 2 held before the
    // cut to one.
    EXPECT_EQ(shader->getTexture(2), nullptr);
    shader->setPassCount(-4);
    EXPECT_EQ(shader->getPassCount(), 0);
}

TEST_F(MultiTextureShader, StagesReadBackFromASceneFileAndTheirTexturesAreListed) {
    shader->setPassCount(3);
    zuSmartPointer<zuTextureAttr> a = texture("a"), b = texture("b");
    shader->setTexture(0, a, nullptr);
    // Stage 1 stays empty between two filled ones. The file has to keep that gap, so b must come
    // back at index 2 and not move down to 1.
    shader->setTexture(2, b, zuCreate<zuMipMapAttr>(zuGetMemoryPool("Attribute")));
    shader->setTextureCoordSource(2, 1);
    shader->setTextureFunction(2, zuMultiTextureExt::REPLACE);
    shader->appendChild(zuCreate<zuGeometry>(zuGetMemoryPool("Geometry")));

    zuSmartPointer<zuSceneInfo> info = zuCreate<zuSceneInfo>(zuGetMemoryPool("Node"));
    info->setSceneGraph(shader);
    info->updateTextureList();
    ASSERT_EQ(info->getTextureList()->getCount(), 2u);
    EXPECT_EQ(info->getTextureList()->get(0), a.get());
    // The list holds textures, not stages: the empty stage adds no entry, so b from stage 2 is
    // second here.
    EXPECT_EQ(info->getTextureList()->get(1), b.get());

    const std::string path = ::testing::TempDir() + "multiTexture.zub";
    zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
    out->appendObject(shader);
    ASSERT_EQ(out->write(path.c_str()), 1);
    zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
    ASSERT_TRUE(in->read(path.c_str()));
    // read is a plain pointer, so in has to stay in scope until the last check below.
    auto* read = zuCast<zuMultiTextureShader>(in->getObject(0));
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->getName(), "layers");
    ASSERT_EQ(read->getPassCount(), 3);
    ASSERT_NE(read->getTexture(0), nullptr);
    // Reading creates new objects, so textures are matched by name here and not by address as in
    // the list check above.
    EXPECT_STREQ(read->getTexture(0)->getName(), "a");
    EXPECT_EQ(read->getTexture(1), nullptr);
    ASSERT_NE(read->getTexture(2), nullptr);
    EXPECT_STREQ(read->getTexture(2)->getName(), "b");
    EXPECT_NE(read->getMipMap(2), nullptr);
    EXPECT_EQ(read->getTextureCoordSource(2), 1);
    EXPECT_EQ(read->getTextureFunction(2), zuMultiTextureExt::REPLACE);
    EXPECT_EQ(read->getChildCount(), 1);
}

} // namespace
