// The opacity merge: an opacity map into the alpha of a diffuse map (or of white), its pixels, its
// name and sharing, resampling to the larger map, and the pairs that cannot be merged.
#include "scenesmith/appearance/zuImpOpacityChannel.h"
#include "scenesmith/appearance/zuImpTextureMapBuilder.h"
#include "scenesmith/tests/fixtures/zuSceneBuilderFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Fixture with helpers that register textures by name and build channels that refer to them by
// identifier. The tests therefore go through the texture pool, the same route replaceAlpha takes
// from a channel to its image.
class OpacityChannel : public SceneBuilderTest {
protected:
    void SetUp() override {
        SceneBuilderTest::SetUp();
        maps = sgb->getTextureMapPool();
    }
    // A w x h image whose pixel (x, y) comes from `value`.
    static zuSmartPointer<zuImage> image(zuImage::FORMAT format, int w, int h,
                                         std::function<uint32_t(int x, int y)> value) {
        // Writes each packed value low byte first, as many bytes as the format has. An RGB8 pixel
        // thus drops the alpha byte of a packRGBA value, and an L8 pixel takes just the low byte.
        zuSmartPointer<zuImage> i = zuCreate<zuImage>(zuGetMemoryPool("ImageObject"));
        EXPECT_TRUE(i->allocate(format, w, h));
        const int bpp = i->getBytesPerPixel();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t v = value(x, y);
                for (int c = 0; c < bpp; ++c)
                    i->getRow(y)[x * bpp + c] = static_cast<unsigned char>(v >> (8 * c));
            }
        return i;
    }
    // Registers an image under an identifier by wrapping it in a texture and a bind attribute. The
    // returned raw pointer does not own the texture: after the local references go, the registered
    // bind keeps it alive.
    zuTextureAttr* add(const char* text, zuImage* img) {
        zuSmartPointer<zuTextureAttr> texture = zuCreate<zuTextureAttr>(zuGetMemoryPool("Attribute"));
        texture->setImage(img);
        zuSmartPointer<zuTextureBindAttr> bind = zuCreate<zuTextureBindAttr>(zuGetMemoryPool("Attribute"));
        bind->setTexture(texture);
        EXPECT_TRUE(maps->addTextureMap(bind, id(text)));
        return texture;
    }
    zuSmartPointer<zuImpOpacityChannel> opacity(const char* text) {
        zuSmartPointer<zuImpOpacityChannel> o = zuCreate<zuImpOpacityChannel>(zuGetMemoryPool("Shader"));
        o->setTextureIdentifier(id(text));
        o->setUVSetIndex(0);
        return o;
    }
    zuSmartPointer<zuImpDiffuseShaderChannel> diffuse(const char* text) {
        zuSmartPointer<zuImpDiffuseShaderChannel> d =
            zuCreate<zuImpDiffuseShaderChannel>(zuGetMemoryPool("Shader"));
        d->setTextureIdentifier(id(text));
        d->setUVSetIndex(0);
        return d;
    }
    // Follows a channel's identifier through the pool to the first image. A null channel, an
    // unregistered name or a bind without a texture gives null, so callers assert the result
    // before reading pixels.
    zuImage* imageOf(const zuImpShaderChannel* c) {
        zuTextureBindAttr* bind = c ? maps->getTexBind(c->getTextureIdentifier()) : nullptr;
        return bind && bind->getTexture() ? bind->getTexture()->getImage(0) : nullptr;
    }

    // Borrowed from the scene builder in SetUp, so it must not be used after sgb goes.
    zuImpTextureMapBuilder* maps = nullptr;
};

// Opacity: left half transparent, right half opaque.
uint32_t halves(int x, int w) { return x < w / 2 ? 0 : 255; }

// Covers the full merge: a new channel, a new registered texture, resampled alpha, and reuse of
// that texture when the same pair is merged again.
TEST_F(OpacityChannel, TheOpacityMapBecomesTheDiffuseMapsAlphaAtTheLargerSize) {
    // A 256 x 128 diffuse map and a 128 x 64 opacity map: the opacity is resampled to 256 x 128.
    add("bricks", image(zuImage::FORMAT_RGB8, 256, 128, [](int x, int y) {
            // Red is the column and green the row, both of which fit a byte at 256 x 128. Each
            // pixel thus carries its own position, and a shifted or resampled diffuse colour would
            // show in the probes.
            return zuImage::packRGBA(static_cast<unsigned>(x), static_cast<unsigned>(y), 7, 0);
        }));
    add("mask", image(zuImage::FORMAT_L8, 128, 64, [](int x, int) { return halves(x, 128); }));
    zuTextureAttr* bricks = maps->getTexBind(id("bricks"))->getTexture();
    // Sampler settings are put on the source texture before the merge, because the merged texture
    // takes them from there.
    bricks->setWrapS(ZU_GFX_TEXTURE_WRAP_CLAMP);
    bricks->setMinFilter(ZU_GFX_TEXTURE_FILTER_NEAREST);
    zuSmartPointer<zuImpDiffuseShaderChannel> d = diffuse("bricks");
    d->setFunction(zuMultiTextureExt::ADD);

    // The opacity channel is a temporary that is released at the end of this statement, so the
    // result has to stand on its own.
    zuSmartPointer<zuImpDiffuseShaderChannel> merged = opacity("mask")->replaceAlpha(sgb, d);
    ASSERT_TRUE(merged);
    EXPECT_NE(merged.get(), d.get()) << "a copy of the diffuse channel";
    EXPECT_EQ(merged->getFunction(), zuMultiTextureExt::ADD);
    EXPECT_STREQ(merged->getTextureIdentifierText(), "bricks - mask");
    EXPECT_STREQ(d->getTextureIdentifierText(), "bricks") << "the diffuse channel itself is left alone";
    zuImage* out = imageOf(merged);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->getFormat(), zuImage::FORMAT_RGBA8);
    ASSERT_EQ(out->getWidth(), 256);
    ASSERT_EQ(out->getHeight(), 128);
    // Output column 100 falls on mask column 50, below the middle at 64, so its alpha is 0. Column
    // 156 falls on 78, giving 255. The probes keep 28 columns away from the edge at 128, where a
    // resampling filter could mix both halves.
    const struct {
        int x, y;
        unsigned alpha;
    } probes[] = {{0, 0, 0}, {100, 50, 0}, {156, 50, 255}, {255, 127, 255}};
    // The colour is expected unchanged where alpha is 0 too, so (100, 50) must still read 100, 50,
    // 7. Multiplying the colour by the alpha would fail here.
    for (const auto& p : probes)
        EXPECT_EQ(out->getPixelRGBA(p.x, p.y),
                  zuImage::packRGBA(static_cast<unsigned>(p.x), static_cast<unsigned>(p.y), 7, p.alpha))
            << p.x << ", " << p.y;
    // The merged texture samples as the diffuse texture did; the sources keep their images.
    zuTextureAttr* texture = maps->getTexBind(merged->getTextureIdentifier())->getTexture();
    // The alpha goes into a texture of its own, since other channels may still use the opaque one.
    EXPECT_NE(texture, bricks);
    EXPECT_EQ(texture->getWrapS(), ZU_GFX_TEXTURE_WRAP_CLAMP);
    EXPECT_EQ(texture->getMinFilter(), ZU_GFX_TEXTURE_FILTER_NEAREST);
    EXPECT_EQ(bricks->getImage(0)->getFormat(), zuImage::FORMAT_RGB8);
    EXPECT_EQ(imageOf(opacity("mask"))->getWidth(), 128);

    // The same pair again: the registered texture is kept and named again.
    const int registered = maps->getTextureCount();
    // The channel is made anew but the texture is not: the same pointer comes back and the pool's
    // count stays put. Without this sharing, each shader using the pair would add another copy of
    // the image.
    zuSmartPointer<zuImpDiffuseShaderChannel> again = opacity("mask")->replaceAlpha(sgb, d);
    ASSERT_TRUE(again);
    EXPECT_EQ(maps->getTexBind(again->getTextureIdentifier())->getTexture(), texture);
    EXPECT_EQ(maps->getTextureCount(), registered);
    EXPECT_TRUE(reports().empty()) << testing::PrintToString(reports());
}

// Covers the two ways to have no diffuse image, a null channel and a channel whose texture is
// unknown to the pool. Both must end in the same white texture carrying the mask.
TEST_F(OpacityChannel, WithoutADiffuseMapTheOpacityGoesIntoWhite) {
    add("mask", image(zuImage::FORMAT_RGBA8, 8, 4, [](int x, int) {
            // Colour opacity: its luminance is the alpha.
            unsigned v = static_cast<unsigned>(halves(x, 8));
            // With three equal colour components the luminance is v, whatever weights are used.
            // The image's own alpha is 255 throughout, so the alpha of 0 expected on the left can
            // come only from the colour.
            return zuImage::packRGBA(v, v, v, 255);
        }));
    zuSmartPointer<zuImpOpacityChannel> o = opacity("mask");
    o->setUVSetIndex(2);
    // Doubles the first matrix element of an identity, which makes the transform recognisable when
    // it is compared on the new channel.
    o->setUVTransform([] {
        zuMatrix44f m;
        m.data()[0] = 2;
        return m;
    }());
    o->getBlendType()->makeAdditiveBlending();
    zuSmartPointer<zuImpDiffuseShaderChannel> unregistered = diffuse("not registered");
    for (zuImpDiffuseShaderChannel* d :
         {static_cast<zuImpDiffuseShaderChannel*>(nullptr), unregistered.get()}) {
        SCOPED_TRACE(d ? "an unregistered diffuse map" : "no diffuse channel");
        if (d) {
            // UV set and transform are made equal to the opacity channel's, because a pair that
            // differs in either is refused, as the next test shows.
            d->setUVSetIndex(2);
            d->setUVTransform(o->getUVTransform());
        }
        zuSmartPointer<zuImpDiffuseShaderChannel> merged = o->replaceAlpha(sgb, d);
        ASSERT_TRUE(merged);
        EXPECT_STREQ(merged->getTextureIdentifierText(), "White Texture - mask");
        zuImage* out = imageOf(merged);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->getWidth(), 8) << "the one white pixel resampled to the opacity's size";
        // Column 1 lies in the left half of the 8 columns and column 6 in the right, so the alphas
        // are 0 and 255 over the same white.
        EXPECT_EQ(out->getPixelRGBA(1, 1), zuImage::packRGBA(255, 255, 255, 0));
        EXPECT_EQ(out->getPixelRGBA(6, 2), zuImage::packRGBA(255, 255, 255, 255));
        if (!d) {
            // A new channel, with the opacity channel's settings.
            EXPECT_EQ(merged->getUVSetIndex(), 2);
            EXPECT_EQ(merged->getUVTransform(), o->getUVTransform());
            // This compares pointers: the new channel shares the opacity channel's blend object,
            // so a later change through one shows in the other.
            EXPECT_EQ(merged->getBlendType(), o->getBlendType());
            EXPECT_EQ(merged->getFilterType(), o->getFilterType());
            EXPECT_EQ(merged->getMemoryPool(), zuGetMemoryPool("Shader"));
        }
    }
    EXPECT_TRUE(reports().empty()) << testing::PrintToString(reports());
}

// In the refused cases the caller gets its own diffuse channel back, and the pool gains no
// texture.
TEST_F(OpacityChannel, PairsThatCannotBeMergedLeaveTheDiffuseChannelAsItIs) {
    add("bricks", image(zuImage::FORMAT_RGBA8, 4, 4, [](int, int) { return 0xFF336699u; }));
    add("mask", image(zuImage::FORMAT_L8, 4, 4, [](int, int) { return 128u; }));
    // Applied to either side in turn. The first elements then differ by 2 one way and by -2 the
    // other, so a comparison that forgot the absolute value would miss one of the two cases.
    zuMatrix44f mirrored;
    mirrored.data()[0] = -1; // identity minus this is positive, this minus identity negative
    // The set function spoils one property of an otherwise mergeable pair. An empty report list
    // means the pair is passed over silently, while a UV mismatch has to warn.
    struct Case {
        const char* name;
        std::function<void(zuImpOpacityChannel*, zuImpDiffuseShaderChannel*)> set;
        std::vector<std::string> reports;
    } cases[] = {
        {"no opacity texture",
         [](zuImpOpacityChannel* o, zuImpDiffuseShaderChannel*) { o->setTextureIdentifier(nullptr); },
         {}},
        {"an opacity texture never registered",
         [&](zuImpOpacityChannel* o, zuImpDiffuseShaderChannel*) { o->setTextureIdentifier(id("nowhere")); },
         {}},
        {"other UV sets",
         [](zuImpOpacityChannel* o, zuImpDiffuseShaderChannel*) { o->setUVSetIndex(1); },
         {"warning: Opacity (mask) and diffuse (bricks) channels do not share the same UV set."}},
        {"a mirrored UV transform",
         [&](zuImpOpacityChannel* o, zuImpDiffuseShaderChannel*) { o->setUVTransform(mirrored); },
         {"warning: Opacity (mask) and diffuse (bricks) channels do not share the same UV transformation."}},
        {"the diffuse map mirrored instead",
         [&](zuImpOpacityChannel*, zuImpDiffuseShaderChannel* d) { d->setUVTransform(mirrored); },
         {"warning: Opacity (mask) and diffuse (bricks) channels do not share the same UV transformation."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reports pile up in the fixture, so they are cleared to compare this case's messages
        // alone.
        _capture.clear();
        zuSmartPointer<zuImpOpacityChannel> o = opacity("mask");
        zuSmartPointer<zuImpDiffuseShaderChannel> d = diffuse("bricks");
        c.set(o, d);
        const int registered = maps->getTextureCount();
        // Equality here is pointer identity: the very channel passed in is returned, not an equal
        // copy.
        EXPECT_EQ(o->replaceAlpha(sgb, d), d);
        EXPECT_STREQ(d->getTextureIdentifierText(), "bricks");
        EXPECT_EQ(maps->getTextureCount(), registered);
        EXPECT_EQ(reports(), c.reports);
    }
    // Without a diffuse channel and without an opacity texture there is nothing to go on with.
    zuSmartPointer<zuImpOpacityChannel> none = opacity("nowhere");
    // The fallback result is the diffuse argument, so a null one comes back as null and callers
    // must be ready for it.
    EXPECT_EQ(none->replaceAlpha(sgb, nullptr), nullptr);
}

} // namespace
