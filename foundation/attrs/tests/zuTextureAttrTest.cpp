// Texture attributes travel through scene files with every field they carry, sharing the images
// and textures they share in memory.
#include "foundation/attrs/zuAttrs.h"
#include "foundation/attrs/zuTextureStateAttr.h"
#include "foundation/core/zuZUBFile.h"

#include "foundation/core/tests/fixtures/zuReportCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Sends objects through one file in a private temporary directory, with reports captured. Sharing
// can only survive between objects written to the same file, so tests pass everything related in
// one call.
class TextureFile : public ::testing::Test {
protected:
    void SetUp() override {
        zuAttrs_arkRegister();
        std::string tmpl = (fs::temp_directory_path() / "zutextures-XXXXXX").string();
        // The call writes the final name over the X's, so tmpl is copied to _dir only after it has
        // succeeded.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        _dir = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }
    // Takes plain pointers, so the caller's smart pointers must keep the objects alive during the
    // call. The order of the roots is kept, and the size of the result should be checked before it
    // is indexed.
    std::vector<zuSmartPointer<zuObject>> roundTrip(const std::vector<zuObject*>& objects) {
        zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
        for (zuObject* o : objects) out->appendObject(o);
        std::string file = _dir + "/textures.zub";
        EXPECT_EQ(out->write(file.c_str()), 1);
        zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
        EXPECT_TRUE(in->read(file.c_str()));
        std::vector<zuSmartPointer<zuObject>> read;
        for (uint32_t i = 0; i < in->getObjectCount(); ++i) read.push_back(in->getObject(i));
        return read;
    }

    zuReportCapture _capture;
    std::string _dir;
};

TEST_F(TextureFile, EveryTextureStateComesBackAsWritten) {
    zuMemoryPool* pool = zuGetMemoryPool("Attribute");
    zuSmartPointer<zuImage> image = zuCreate<zuImage>(zuGetMemoryPool("ImageObject"));
    ASSERT_TRUE(image->allocate(zuImage::FORMAT_RGB8, 3, 2));
    image->getPixels()[5] = 77;
    image->setName("bricks");
    zuSmartPointer<zuTextureAttr> texture = zuCreate<zuTextureAttr>(pool);
    texture->setImage(image);
    // The two filters differ so that a reader mixing them up would be noticed.
    texture->setMinFilter(ZU_GFX_TEXTURE_FILTER_LINEAR_MIPMAP_NEAREST);
    texture->setMagFilter(ZU_GFX_TEXTURE_FILTER_NEAREST);
    texture->setAutoMipmap(true);
    // Only S is set. T keeps its default, and the GL_REPEAT-like wrap expected for it below shows
    // that the two directions are stored apart.
    texture->setWrapS(ZU_GFX_TEXTURE_WRAP_CLAMP);
    zuSmartPointer<zuTextureBindAttr> bind = zuCreate<zuTextureBindAttr>(pool);
    bind->setTexture(texture);
    bind->setUnit(3);
    zuSmartPointer<zuTextureBindAttr> second = zuCreate<zuTextureBindAttr>(pool);
    // The same texture is referred to by both binds and by the info object further down, so the
    // file has three references to one object to resolve.
    second->setTexture(texture);
    zuSmartPointer<zuTextureStateAttr> state = zuCreate<zuTextureStateAttr>(pool);
    state->setUnit(5);
    state->setEnable(true);
    zuSmartPointer<zuTextureMatrixStateAttr> matrix = zuCreate<zuTextureMatrixStateAttr>(pool);
    matrix->setUnit(2);
    matrix->setEnable(true);
    zuSmartPointer<zuMipMapAttr> mipmap = zuCreate<zuMipMapAttr>(pool);
    mipmap->setLevel(2);
    mipmap->setBias(0.5f);
    zuSmartPointer<zuTextureCoordSourceAttr> source = zuCreate<zuTextureCoordSourceAttr>(pool);
    source->setUnit(1);
    source->setCoordinateSet(2);
    source->setSource(ZU_GFX_TEXTURE_COORD_SOURCE_SPHERE);
    zuSmartPointer<zuTextureWrapAttr> wrap = zuCreate<zuTextureWrapAttr>(pool);
    wrap->setWrapS(ZU_GFX_TEXTURE_WRAP_CLAMP);
    wrap->setWrapT(ZU_GFX_TEXTURE_WRAP_CLAMP);
    zuSmartPointer<zuTextureInfo> info = zuCreate<zuTextureInfo>(pool);
    info->appendTexture(texture);

    // The order matters: the checks below find the binds at 0 and 1, the info at 7 and the plain
    // states at 2 to 6.
    const std::vector<zuObject*> written = {bind, second, state, matrix, mipmap, source, wrap, info};
    std::vector<zuSmartPointer<zuObject>> read = roundTrip(written);
    ASSERT_EQ(read.size(), written.size()) << testing::PrintToString(_capture.reports());
    // Plain states compare field by field; the textures by what they hold.
    for (size_t i = 2; i < 7; ++i) {
        SCOPED_TRACE(written[i]->getMeta()->getName().text());
        EXPECT_TRUE(read[i]->isOfExactType(written[i]->getMeta()));
        EXPECT_TRUE(read[i]->isAlikeShallow(written[i]));
    }
    auto* bindBack = zuCast<zuTextureBindAttr>(read[0].get());
    auto* secondBack = zuCast<zuTextureBindAttr>(read[1].get());
    auto* infoBack = zuCast<zuTextureInfo>(read[7].get());
    // The casts are checked together before use; a root of the wrong class would give a null
    // pointer.
    ASSERT_TRUE(bindBack && secondBack && infoBack);
    EXPECT_EQ(bindBack->getUnit(), 3);
    zuTextureAttr* t = bindBack->getTexture();
    ASSERT_NE(t, nullptr);
    // Compares addresses, not contents: two equal copies of the texture would fail.
    EXPECT_EQ(secondBack->getTexture(), t); // one texture, shared as it was
    // The count is asserted first because the next line takes entry 0.
    ASSERT_EQ(infoBack->getTextureList()->getCount(), 1u);
    EXPECT_EQ(infoBack->getTextureList()->get(0), t);
    EXPECT_EQ(t->getMinFilter(), ZU_GFX_TEXTURE_FILTER_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(t->getMagFilter(), ZU_GFX_TEXTURE_FILTER_NEAREST);
    EXPECT_TRUE(t->getAutoMipmap());
    EXPECT_EQ(t->getWrapS(), ZU_GFX_TEXTURE_WRAP_CLAMP);
    EXPECT_EQ(t->getWrapT(), ZU_GFX_TEXTURE_WRAP_REPEAT);
    ASSERT_NE(t->getImage(), nullptr);
    EXPECT_STREQ(t->getImage()->getName(), "bricks");
    EXPECT_EQ(t->getImage()->getPixelRGBA(1, 1), image->getPixelRGBA(1, 1));
    // The reader must also have had nothing to complain about.
    EXPECT_TRUE(_capture.reports().empty()) << testing::PrintToString(_capture.reports());
}

TEST_F(TextureFile, TexturesAreAlikeByImageAndSettings) {
    zuSmartPointer<zuImage> image = zuCreate<zuImage>(), other = zuCreate<zuImage>();
    image->allocate(zuImage::FORMAT_L8, 1, 1);
    // The copy has the same format, size and pixels but is an object of its own, which the last
    // comparison relies on.
    other->copyFrom(image);
    zuSmartPointer<zuTextureAttr> a = zuCreate<zuTextureAttr>(), b = zuCreate<zuTextureAttr>();
    a->setImage(image);
    b->setImage(image);
    // Two separate textures with default settings and the same image object count as alike.
    EXPECT_TRUE(a->isAlikeShallow(b));
    EXPECT_TRUE(a->isTexture());
    EXPECT_FALSE(a->usesMipmaps());
    // A mipmapping minifying filter changes two answers at once: b now uses mipmaps, and it no
    // longer matches a, which still has the default filter.
    b->setMinFilter(ZU_GFX_TEXTURE_FILTER_NEAREST_MIPMAP_LINEAR);
    EXPECT_TRUE(b->usesMipmaps());
    EXPECT_FALSE(a->isAlikeShallow(b));
    // Takes the filter difference away again, so the image is the only thing left that can tell
    // the textures apart.
    b->setMinFilter(a->getMinFilter());
    b->setImage(other); // equal pixels, another image
    EXPECT_FALSE(a->isAlikeShallow(b));
    // A plain texture has one image, at index 0; asking past it gives null.
    EXPECT_EQ(a->getImage(1), nullptr);
    EXPECT_EQ(a->getImageCount(), 1);
}

} // namespace
