// Textures from files and raw pixels: power-of-two scaling, filters, mipmaps, sharing by
// identifier and by image, the shared texture states and the texture-coordinate sources.
#include "scenesmith/appearance/zuImpTextureMapBuilder.h"
#include "scenesmith/appearance/zuImpTextureSourceBuilder.h"
#include "scenesmith/tests/fixtures/zuSceneBuilderFixture.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Filter = zuImpTextureFilter;

// Gives each test the scene builder's own texture pool and a private temporary directory, in which
// the helpers write image files for the loading tests.
class TextureMap : public SceneBuilderTest {
protected:
    // The base fixture is set up before sgb is used. mkdtemp overwrites the trailing XXXXXX in
    // place, which is why it gets a writable string, and _dir takes the finished name only after
    // success.
    void SetUp() override {
        SceneBuilderTest::SetUp();
        textures = sgb->getTextureMapPool();
        std::string tmpl = (fs::temp_directory_path() / "zutexmap-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        _dir = tmpl;
    }
    void TearDown() override {
        // The error_code overload reports failure through ec instead of throwing, so a cleanup
        // problem does not fail a test.
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }
    std::string pngFile(const char* name, int w, int h, uint32_t rgba) {
        zuSmartPointer<zuImage> image = zuCreate<zuImage>();
        image->allocate(zuImage::FORMAT_RGBA8, w, h);
        // The value is copied as raw bytes, so on a little-endian machine the lowest byte becomes
        // the first channel: 0xFF0000FF is stored as FF 00 00 FF, opaque red.
        for (int i = 0; i < w * h; ++i) std::memcpy(image->getPixels() + 4 * i, &rgba, 4);
        std::string path = _dir + "/" + name;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a string.
        EXPECT_TRUE(image->savePng(path.c_str()));
        return path;
    }
    // A DDS file of w x h DXT1 blocks, every block one red.
    std::string dxtFile(const char* name, int w, int h) {
        // The 4 magic bytes plus the 124-byte header make 128; fields not written below stay zero.
        std::vector<unsigned char> b(128, 0);
        // Writes the low byte first whatever the host's byte order, as the DDS header requires.
        auto put = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i) b[at + size_t(i)] = (v >> (8 * i)) & 0xFF;
        };
        std::memcpy(b.data(), "DDS ", 4);
        // The height comes before the width in this header. The last two values give the size of
        // the pixel format block and mark it as described by the four-character code written next.
        put(4, 124), put(12, uint32_t(h)), put(16, uint32_t(w)), put(76, 32), put(80, 4);
        std::memcpy(&b[84], "DXT1", 4);
        // Partial blocks count as whole ones: 100x64 gives 25 x 16 = 400 blocks of 8 bytes. Both
        // end colours are 0xF800, full red in 5-6-5 bits, and all indices are 0, so each pixel
        // takes the first colour.
        for (int i = 0; i < ((w + 3) / 4) * ((h + 3) / 4); ++i)
            b.insert(b.end(), {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0});
        std::string path = _dir + "/" + name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a caller opens the path.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        return path;
    }
    // Gives null when the identifier has no bind or the bind has no texture, so callers that
    // dereference the result first assert that the texture was added.
    zuImage* imageOf(const char* identifier) {
        zuTextureBindAttr* bind = textures->getTexBind(id(identifier));
        return bind && bind->getTexture() ? bind->getTexture()->getImage() : nullptr;
    }
    // Sets only what decides minification; the magnification filter and the mipmap L and K keep
    // their defaults unless the caller changes them.
    static zuSmartPointer<Filter> filter(Filter::MipMapMode mode, Filter::FilterMode min,
                                         Filter::FilterMode mip) {
        zuSmartPointer<Filter> f = zuCreate<Filter>();
        f->setMipmapMode(mode);
        f->setMinificationFilter(min);
        f->setMipmapFilter(mip);
        return f;
    }

    zuImpTextureMapBuilder* textures = nullptr;
    std::string _dir;
};

// Each side is rounded up on its own: 100 becomes 128 while 64 stays, and 5 becomes 8, not the
// nearer 4. 1 is already a power of two, so 1x1 passes without a warning.
TEST_F(TextureMap, SidesAreRoundedUpToPowersOfTwo) {
    struct Case {
        int width, height, expectedWidth, expectedHeight;
        const char* warning;
    } cases[] = {
        {100, 64, 128, 64, "warning: Texture t is not PowerOfTwo, scaling 100x64->128x64!"},
        {3, 5, 4, 8, "warning: Texture t is not PowerOfTwo, scaling 3x5->4x8!"},
        {1, 1, 1, 1, nullptr},
        {256, 256, 256, 256, nullptr},
        {1, 1000, 1, 1024, "warning: Texture t is not PowerOfTwo, scaling 1x1000->1x1024!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // A new builder per case is needed because all cases use the identifier "t": in a shared
        // pool the second add would find it present, return true and leave the first image in
        // place.
        zuSmartPointer<zuImpTextureMapBuilder> builder = zuCreate<zuImpTextureMapBuilder>();
        std::vector<unsigned char> pixels(size_t(c.width) * size_t(c.height) * 4, 0x5A);
        zuImpTexture t;
        t.name = zuStringRef("t");
        t.width = c.width, t.height = c.height, t.pixels = pixels.data();
        _capture.clear();
        ASSERT_TRUE(builder->addTextureMap(t, "t"));
        zuImage* image = builder->getTexBind(id("t"))->getTexture()->getImage();
        EXPECT_EQ(image->getWidth(), c.expectedWidth);
        EXPECT_EQ(image->getHeight(), c.expectedHeight);
        EXPECT_EQ(image->getFormat(), zuImage::FORMAT_RGBA8);
        EXPECT_STREQ(image->getName(), "t");
        // All source bytes are equal, so scaling cannot change the colour whatever its filter;
        // reading the far corner shows that the enlarged image is filled to its end.
        EXPECT_EQ(image->getPixelRGBA(c.expectedWidth - 1, c.expectedHeight - 1), 0x5A5A5A5Au);
        if (c.warning)
            EXPECT_EQ(reports(), std::vector<std::string>{c.warning});
        else
            EXPECT_TRUE(reports().empty());
    }
}

TEST_F(TextureMap, CompressedTexturesAreDecodedOnlyWhenScaled) {
    zuImpTexture scaled(dxtFile("odd.dds", 100, 64).c_str());
    // The warning below quotes this name and not the path the texture was constructed from.
    scaled.name = zuStringRef("odd");
    ASSERT_TRUE(textures->addTextureMap(scaled, "odd"));
    EXPECT_EQ(scaled.width, 100); // the file's size comes back
    EXPECT_EQ(scaled.height, 64);
    EXPECT_EQ(reports(),
              std::vector<std::string>{"warning: Texture odd is not PowerOfTwo, scaling "
                                       "100x64->128x64!(and Compressed DXT converted to RGBA32!)"});
    zuImage* image = imageOf("odd");
    EXPECT_EQ(image->getFormat(), zuImage::FORMAT_RGBA8);
    // (127, 63) is the last pixel of the 128x64 result, beyond the 100 columns of the source, so
    // the decoded red must have been stretched over the full width.
    EXPECT_EQ(image->getPixelRGBA(127, 63), zuImage::packRGBA(255, 0, 0, 255));

    _capture.clear();
    // Both sides are powers of two, so nothing has to be scaled and the blocks stay compressed,
    // with no warning.
    zuImpTexture kept(dxtFile("even.dds", 128, 64).c_str());
    ASSERT_TRUE(textures->addTextureMap(kept, "even"));
    EXPECT_EQ(imageOf("even")->getFormat(), zuImage::FORMAT_DXT1);
    EXPECT_TRUE(reports().empty());
}

TEST_F(TextureMap, RawRowsArePaddedToFourBytes) {
    // Tightly packed rows of odd widths: each row one colour, so that a row read from the wrong
    // place (a pitch without padding, or with padding the source does not have) shows at once.
    struct Case {
        int kind, width, bytesPerPixel;
        zuImage::FORMAT format;
    } cases[] = {
        {zuImpTexture::kRGB24, 5, 3, zuImage::FORMAT_RGB8},
        {zuImpTexture::kLuminance8, 3, 1, zuImage::FORMAT_L8},
        {zuImpTexture::kRGBA32, 7, 4, zuImage::FORMAT_RGBA8},
    };
    for (const Case& c : cases) {
        // Five RGB pixels take 15 bytes and would be padded to 16. Reading the source as if padded
        // would start the second row at byte 16 and find 141 where 140 belongs. Seven RGBA pixels
        // take 28 bytes and need no padding, which makes that case the control.
        SCOPED_TRACE(c.kind);
        std::vector<unsigned char> pixels;
        // Rows differ by 100 and channels by 1, so a failed comparison tells a wrong row from a
        // shifted channel. The largest value is 143, which fits a byte.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < c.width * c.bytesPerPixel; ++x)
                pixels.push_back(static_cast<unsigned char>(40 + 100 * y + x % c.bytesPerPixel));
        // The identifier "raw" is reused, so each case needs an empty pool for its texture to be
        // built at all.
        zuSmartPointer<zuImpTextureMapBuilder> builder = zuCreate<zuImpTextureMapBuilder>();
        zuImpTexture t;
        t.pixelFormat = c.kind, t.width = c.width, t.height = 2, t.pixels = pixels.data();
        ASSERT_TRUE(builder->addTextureMap(t, "raw"));
        zuImage* image = builder->getTexBind(id("raw"))->getTexture()->getImage();
        ASSERT_EQ(image->getFormat(), c.format);
        ASSERT_EQ(image->getHeight(), 2);
        for (int y = 0; y < 2; ++y) {
            const unsigned char* row = image->getRow(y);
            // Runs to the image's own width, which can exceed the source's: 7 pixels are rounded
            // up to 8. As each row has one colour, the added columns must match too.
            for (int x = 0; x < image->getWidth(); ++x)
                for (int k = 0; k < c.bytesPerPixel; ++k)
                    ASSERT_EQ(row[x * c.bytesPerPixel + k], 40 + 100 * y + k) << x << ", " << y;
        }
    }
}

TEST_F(TextureMap, TexturesThatCannotBeMadeRegisterNothing) {
    unsigned char pixel[4] = {1, 2, 3, 4};
    struct Case {
        const char* name;
        int kind, width, height;
        const unsigned char* pixels;
        const char* file;
        const char* report;
    } cases[] = {
        {"no pixels", 1, 1, 1, nullptr, nullptr, "warning: Texture a has neither a file nor pixels."},
        {"unknown kind", 4, 1, 1, pixel, nullptr, "warning: Texture a has pixels of an unknown kind 4."},
        {"no width", 1, 0, 1, pixel, nullptr,
         "warning: Texture a has a size of 0x1, outside the image limits."},
        {"negative height", 1, 1, -3, pixel, nullptr,
         "warning: Texture a has a size of 1x-3, outside the image limits."},
        {"huge", 1, 1 << 30, 1 << 30, pixel, nullptr,
         "warning: Texture a has a size of 1073741824x1073741824, outside the image limits."},
        {"missing file", 1, 0, 0, nullptr, "/no/such/texture.png",
         "error: Cannot read image /no/such/texture.png: No such file or directory"},
    };
    // The cases share one pool and one identifier on purpose: had any case left an entry behind,
    // the next add would find it present and return true.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _capture.clear();
        zuImpTexture t;
        t.name = zuStringRef("a");
        // Only four bytes stand behind the pixel pointer, so sizes beyond 1x1 must be refused
        // before any pixel is read. The huge case multiplies to 2^60 pixels, which a 32-bit
        // product could not hold.
        t.pixelFormat = c.kind, t.width = c.width, t.height = c.height, t.pixels = c.pixels;
        // Only the missing-file case gets here. It has no size and no pixels, so the file is its
        // sole source and the failure has to come from opening it.
        if (c.file) t.fileName = zuStringRef(c.file);
        EXPECT_FALSE(textures->addTextureMap(t, "a"));
        EXPECT_FALSE(textures->getTextureMap(id("a")));
        EXPECT_EQ(textures->getTextureCount(), 0);
        // The whole list is compared, so each failure must report exactly once, without a second
        // message from a later step.
        EXPECT_EQ(reports(), std::vector<std::string>{c.report});
    }
    // A broken file: the image says what is wrong; nothing is registered.
    std::string broken = _dir + "/broken.png";
    // The PNG signature is intact and only the content after it is unusable, so the file gets past
    // a check of its first bytes and fails while being decoded.
    std::ofstream(broken) << "\x89PNG\r\n\x1a\n and then nothing";
    zuImpTexture t(broken.c_str());
    _capture.clear();
    EXPECT_FALSE(textures->addTextureMap(t, "broken"));
    EXPECT_EQ(textures->getTextureCount(), 0);
    // Must be an ASSERT: the next line indexes the first report, which would be out of range on an
    // empty list.
    ASSERT_EQ(reports().size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test; the decoder's
    // own wording after the path is left open.
    EXPECT_EQ(reports()[0].rfind("error: Cannot read image " + broken + ": ", 0), 0u);
}

TEST_F(TextureMap, TheFirstTextureOfAnIdentifierStays) {
    zuImpTexture first(pngFile("a.png", 4, 4, 0xFF0000FF).c_str());
    zuImpTexture second(pngFile("b.png", 8, 8, 0xFF00FF00).c_str());
    zuSmartPointer<zuImpStringId> key = id("wall");
    ASSERT_TRUE(textures->addTextureMap(first, key));
    // The identifier is a second object with the same text, so the match is by value. A present
    // identifier counts as success here, and the file behind the second texture is not even read.
    EXPECT_TRUE(textures->addTextureMap(second, id("wall"))); // present: true, nothing done
    EXPECT_EQ(textures->getTextureCount(), 1);
    EXPECT_EQ(imageOf("wall")->getWidth(), 4);
    EXPECT_EQ(second.width, 0); // not loaded
    // Identifiers compare by value, and the pool keeps its own key: renaming the caller's object
    // later neither moves nor renames the entry.
    key->setString("zzz");
    EXPECT_TRUE(textures->getTextureMap(id("wall")));
    EXPECT_FALSE(textures->getTextureMap(id("zzz")));
    EXPECT_EQ(textures->getTexBind(0), textures->getTexBind(id("wall")));
    // The cast selects the identifier overload instead of the index one; a null identifier gives a
    // null bind.
    EXPECT_EQ(textures->getTexBind(static_cast<zuImpStringId*>(nullptr)), nullptr);
    // A built bind registers under a new identifier only.
    zuSmartPointer<zuTextureBindAttr> bind = zuCreate<zuTextureBindAttr>();
    // Unlike the overload that takes a texture description, this one returns false when the
    // identifier is taken, so a caller learns that its own bind was not filed.
    EXPECT_FALSE(textures->addTextureMap(bind, id("wall")));
    EXPECT_TRUE(textures->addTextureMap(bind, id("built")));
    EXPECT_EQ(textures->getTexBind(id("built")), bind.get());
    EXPECT_TRUE(reports().empty());
}

TEST_F(TextureMap, MinificationFollowsTheMipmapModeAndBothFilters) {
    const auto nearest = Filter::Nearest, linear = Filter::Linear;
    const auto bad = static_cast<Filter::FilterMode>(7);
    const auto none = Filter::DontUseMipMap, automatic = Filter::AutoGeneratedMipMap,
               withLK = Filter::AutoGeneratedMipMapWithLAndK;
    // With mipmaps off the mipmap filter is not looked at, so a bad one passes silently. With
    // mipmaps on, the two filters pick one of four combined types. Anything unsupported ends in
    // plain NEAREST, and a bad mipmap filter warns twice, in the order listed.
    struct Case {
        Filter::MipMapMode mode;
        Filter::FilterMode min, mip;
        ZU_GFX_TEXTURE_FILTER expected;
        std::vector<std::string> warnings;
    } cases[] = {
        {none, nearest, linear, ZU_GFX_TEXTURE_FILTER_NEAREST, {}},
        {none, linear, bad, ZU_GFX_TEXTURE_FILTER_LINEAR, {}},
        {automatic, nearest, nearest, ZU_GFX_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST, {}},
        {automatic, nearest, linear, ZU_GFX_TEXTURE_FILTER_NEAREST_MIPMAP_LINEAR, {}},
        {withLK, linear, nearest, ZU_GFX_TEXTURE_FILTER_LINEAR_MIPMAP_NEAREST, {}},
        {withLK, linear, linear, ZU_GFX_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR, {}},
        {automatic,
         linear,
         bad,
         ZU_GFX_TEXTURE_FILTER_NEAREST,
         {"warning: Filter type for mipmap not supported",
          "warning: Filter type for minification not supported"}},
        {none,
         bad,
         nearest,
         ZU_GFX_TEXTURE_FILTER_NEAREST,
         {"warning: Filter type for minification not supported"}},
        {withLK,
         bad,
         linear,
         ZU_GFX_TEXTURE_FILTER_NEAREST,
         {"warning: Filter type for minification not supported"}},
        {static_cast<Filter::MipMapMode>(9),
         linear,
         linear,
         ZU_GFX_TEXTURE_FILTER_NEAREST,
         {"warning: Mipmap type not supported"}},
    };
    for (const Case& c : cases) {
        // Packs the three settings into one number to identify a failing row: a bad mipmap filter
        // shows as a last digit of 7, a bad minification filter as a tens digit of 7.
        SCOPED_TRACE(int(c.mode) * 100 + int(c.min) * 10 + int(c.mip));
        _capture.clear();
        EXPECT_EQ(filter(c.mode, c.min, c.mip)->getMinificationFilterType(), c.expected);
        EXPECT_EQ(reports(), c.warnings);
    }
    zuSmartPointer<Filter> f = zuCreate<Filter>();
    // Linear is the magnification default, which is why the filter helper can leave it unset.
    EXPECT_EQ(f->getMagnificationFilterType(), ZU_GFX_TEXTURE_FILTER_LINEAR);
    f->setMagnificationFilter(nearest);
    EXPECT_EQ(f->getMagnificationFilterType(), ZU_GFX_TEXTURE_FILTER_NEAREST);
    _capture.clear();
    f->setMagnificationFilter(bad);
    EXPECT_EQ(f->getMagnificationFilterType(), ZU_GFX_TEXTURE_FILTER_NEAREST);
    EXPECT_EQ(reports(), std::vector<std::string>{"warning: Filter type for magnification not supported"});
}

TEST_F(TextureMap, FiltersWrappingAndMipmapsReachTheTexture) {
    // Without a filter the texture gets linear filtering and no automatic mipmaps. Wrap value 1
    // means clamp and 0 means repeat; the 7 in the second row shows that an unknown value also
    // ends as repeat.
    struct Case {
        const char* id;
        zuSmartPointer<Filter> filter;
        int wrapS, wrapT;
        ZU_GFX_TEXTURE_FILTER min, mag;
        bool autoMipmap;
        ZU_GFX_TEXTURE_WRAP s, t;
    } cases[] = {
        {"plain", nullptr, 0, 1, ZU_GFX_TEXTURE_FILTER_LINEAR, ZU_GFX_TEXTURE_FILTER_LINEAR, false,
         ZU_GFX_TEXTURE_WRAP_REPEAT, ZU_GFX_TEXTURE_WRAP_CLAMP},
        {"auto", filter(Filter::AutoGeneratedMipMap, Filter::Nearest, Filter::Linear), 1, 7,
         ZU_GFX_TEXTURE_FILTER_NEAREST_MIPMAP_LINEAR, ZU_GFX_TEXTURE_FILTER_LINEAR, true,
         ZU_GFX_TEXTURE_WRAP_CLAMP, ZU_GFX_TEXTURE_WRAP_REPEAT},
    };
    unsigned char pixel[4] = {9, 9, 9, 9};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        zuImpTexture t;
        t.width = 1, t.height = 1, t.pixels = pixel, t.wrapS = c.wrapS, t.wrapT = c.wrapT,
        t.filter = c.filter;
        ASSERT_TRUE(textures->addTextureMap(t, c.id));
        zuTextureAttr* texture = textures->getTexBind(id(c.id))->getTexture();
        EXPECT_EQ(texture->getMinFilter(), c.min);
        EXPECT_EQ(texture->getMagFilter(), c.mag);
        EXPECT_EQ(texture->getAutoMipmap(), c.autoMipmap);
        EXPECT_EQ(texture->getWrapS(), c.s);
        EXPECT_EQ(texture->getWrapT(), c.t);
        EXPECT_EQ(textures->getMipMap(id(c.id)), nullptr); // no L and K asked for
    }
}

TEST_F(TextureMap, MipmapAttributesAreSharedForEqualLAndK) {
    unsigned char pixel[4] = {};
    // Each call registers a texture under a new identifier and returns the mipmap attribute found
    // for it, so comparing the returned pointers shows which textures share one.
    auto add = [&](const char* name, int l, float k) {
        zuImpTexture t;
        t.width = 1, t.height = 1, t.pixels = pixel;
        t.filter = filter(Filter::AutoGeneratedMipMapWithLAndK, Filter::Linear, Filter::Linear);
        t.filter->setMipmapL(l);
        t.filter->setMipmapK(k);
        EXPECT_TRUE(textures->addTextureMap(t, name));
        EXPECT_TRUE(textures->getTexBind(id(name))->getTexture()->getAutoMipmap());
        return textures->getMipMap(id(name));
    };
    zuMipMapAttr* a = add("a", 2, 0.5f);
    zuMipMapAttr* b = add("b", 2, 0.5f);
    zuMipMapAttr* c = add("c", 2, 0.25f);
    zuMipMapAttr* d = add("d", 3, 0.5f);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a, d);
    EXPECT_NE(c, d);
    // L arrives as the attribute's level and K as its bias.
    EXPECT_EQ(a->getLevel(), 2);
    EXPECT_FLOAT_EQ(a->getBias(), 0.5f);
    EXPECT_EQ(textures->getMipMap(2, 0.5f), a);
    // Four textures but three entries: (2, 0.5) serves both a and b, while (2, 0.25) and (3, 0.5)
    // have their own. The lookup by values just above found an entry and added none.
    EXPECT_EQ(textures->getMipMapBuilder()->getMipMapPool()->getCount(), 3);
    // Keys order by L, then K.
    zuSmartPointer<zuImpMipMapKLId> k1 = zuCreate<zuImpMipMapKLId>(), k2 = zuCreate<zuImpMipMapKLId>();
    // The larger K goes with the smaller L, so k1 can come first only if L is compared before K.
    k1->setKL(0.9f, 1);
    k2->setKL(0.1f, 2);
    EXPECT_TRUE(k1->lessThan(k2));
    // With L equal at 1, K decides: 0.1 sorts before 0.9, which turns the earlier result round.
    k2->setL(1);
    EXPECT_FALSE(k1->lessThan(k2));
    EXPECT_TRUE(k2->lessThan(k1));
    k2->setK(0.9f);
    EXPECT_TRUE(k1->equalsTo(k2));
    // A K that is not a number cannot be a key: it is taken as 0, with a warning.
    _capture.clear();
    // NaN is neither less than, greater than nor equal to any value, so a sorted pool could not
    // find such a key again. The request lands on the entry for 0, and the plain request for 0
    // adds no further warning.
    zuMipMapAttr* nan = textures->getMipMap(1, std::nanf(""));
    EXPECT_EQ(nan, textures->getMipMap(1, 0.0f));
    EXPECT_EQ(reports(), std::vector<std::string>{"warning: Mipmap bias K is not a number; 0 is used."});
}

TEST_F(TextureMap, SharedStatesAreMadeOnce) {
    // Units run from 0 to 7. A second request has to return the same pointer, as the states are
    // shared and not built per call; the units on either side of the range give null.
    for (int u = 0; u < 8; ++u) {
        zuTextureStateAttr* s = textures->getTextureEnable(u);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getUnit(), u);
        EXPECT_TRUE(s->isEnabled());
        EXPECT_EQ(textures->getTextureEnable(u), s);
    }
    EXPECT_EQ(textures->getTextureEnable(8), nullptr);
    EXPECT_EQ(textures->getTextureEnable(-1), nullptr);
    EXPECT_FALSE(textures->getTextureDisable()->isEnabled());
    // Both arguments are separate calls, so this compares the pointers of two requests; the pairs
    // below work the same way.
    EXPECT_EQ(textures->getTextureDisable(), textures->getTextureDisable());
    EXPECT_TRUE(textures->getBlendEnable()->isEnabled());
    EXPECT_EQ(textures->getBlendEnable(), textures->getBlendEnable());
    EXPECT_TRUE(textures->getTextureMatrixEnable()->isEnabled());
    EXPECT_EQ(textures->getTextureMatrixEnable(), textures->getTextureMatrixEnable());
    // The scene builder hands out the pool it gave in SetUp, so textures registered through either
    // pointer end up together.
    EXPECT_EQ(sgb->getTextureMapPool(), textures);
    EXPECT_EQ(sgb->getTextureSourcePool(), sgb->getTextureSourcePool());
}

TEST_F(TextureMap, BlendFunctionsArePooledByTheirThreeValues) {
    // normal and same are distinct objects left at their defaults, so sharing one attribute
    // between them proves that the lookup goes by value and not by address.
    zuSmartPointer<zuImpBlendType> normal = zuCreate<zuImpBlendType>(), same = zuCreate<zuImpBlendType>(),
                                   additive = zuCreate<zuImpBlendType>();
    additive->makeAdditiveBlending();
    zuBlendFunctionAttr* a = textures->getBlendFunction(normal);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(textures->getBlendFunction(same), a);
    zuBlendFunctionAttr* b = textures->getBlendFunction(additive);
    EXPECT_NE(a, b);
    EXPECT_EQ(b->getSourceFactor(), ZU_GFX_BLENDING_FUNCTION_SRC_ALPHA);
    EXPECT_EQ(b->getDestinationFactor(), ZU_GFX_BLENDING_FUNCTION_ONE);
    EXPECT_EQ(b->getEquation(), ZU_GFX_BLENDING_EQUATION_ADD);
    // The pool keys are copies: editing the exporter's blend type afterwards changes nothing filed.
    normal->makeSubtractiveBlending();
    // Asked through the untouched twin: if the pool had filed the caller's object itself, the edit
    // above would have changed the key and this lookup would miss.
    EXPECT_EQ(textures->getBlendFunction(same), a);
    EXPECT_EQ(a->getDestinationFactor(), ZU_GFX_BLENDING_FUNCTION_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(textures->getBlendFunction(nullptr), nullptr);
}

TEST_F(TextureMap, TheWhiteTextureIsOneOpaquePixel) {
    zuTextureBindAttr* white = textures->getWhiteTexture();
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(textures->getWhiteTexture(), white);
    // The white texture is filed in the ordinary pool under this identifier, so once it has been
    // made the identifier is taken, and a texture added under it later would not be loaded.
    EXPECT_TRUE(textures->getTextureMap(id("SingleWhitePixel")));
    zuImage* image = white->getTexture()->getImage();
    EXPECT_STREQ(image->getName(), "SingleWhitePixel");
    EXPECT_EQ(image->getFormat(), zuImage::FORMAT_RGBA8);
    EXPECT_EQ(image->getWidth(), 1);
    EXPECT_EQ(image->getPixelRGBA(0, 0), 0xFFFFFFFFu);
}

TEST_F(TextureMap, KnownTexturesLendTheirImagesByBaseName) {
    // A known texture of image "c:/art/rock.tga"; a new one named "d:/export/rock.png" takes its
    // image, and with the same settings the known texture itself.
    zuSmartPointer<zuImage> rock = zuCreate<zuImage>();
    rock->allocate(zuImage::FORMAT_RGBA8, 2, 2);
    rock->setName("c:/art/rock.tga");
    zuSmartPointer<zuTextureAttr> known = zuCreate<zuTextureAttr>();
    // The texture keeps its default filters and wrapping, which are also those of a plain new
    // description; the first case below depends on that to get the whole texture back.
    known->setImage(rock);
    zuSmartPointer<zuTextureInfo> info = zuCreate<zuTextureInfo>();
    info->appendTexture(known);
    textures->setTextureInfo(info);

    // 2 x 2 pixels of 4 bytes make 16.
    std::vector<unsigned char> pixels(16, 7);
    zuImpTexture same;
    same.name = zuStringRef("d:/export/rock.png");
    same.width = 2, same.height = 2, same.pixels = pixels.data();
    ASSERT_TRUE(textures->addTextureMap(same, "rock"));
    // Directory and extension are ignored, so both names reduce to "rock". Since the settings
    // agree as well, the new bind points at the known texture object itself, not at a copy.
    EXPECT_EQ(textures->getTexBind(id("rock"))->getTexture(), known.get());
    EXPECT_EQ(reports(),
              std::vector<std::string>{"warning: Texture image d:/export/rock.png takes the image "
                                       "c:/art/rock.tga of a known texture of the same base name."});
    // Other settings: its own texture, the known image.
    zuImpTexture clamped = same;
    // The copy keeps the name and pixels and changes only the wrapping, so the image can still be
    // shared while the texture object cannot.
    clamped.wrapS = 1;
    ASSERT_TRUE(textures->addTextureMap(clamped, "clamped rock"));
    zuTextureAttr* own = textures->getTexBind(id("clamped rock"))->getTexture();
    EXPECT_NE(own, known.get());
    EXPECT_EQ(own->getImage(), rock.get());
    // Another base name, and images without a name, share nothing.
    zuImpTexture stone = same, unnamed = same;
    stone.name = zuStringRef("d:/export/stone.png");
    unnamed.name = zuStringRef();
    rock->setName("");
    ASSERT_TRUE(textures->addTextureMap(stone, "stone"));
    ASSERT_TRUE(textures->addTextureMap(unnamed, "unnamed"));
    EXPECT_NE(textures->getTexBind(id("stone"))->getTexture()->getImage(), rock.get());
    EXPECT_NE(textures->getTexBind(id("unnamed"))->getTexture()->getImage(), rock.get());
    // A listed texture bound again is left alone.
    zuSmartPointer<zuTextureBindAttr> bind = zuCreate<zuTextureBindAttr>();
    bind->setTexture(known);
    // The texture is already in the list, so unifying must leave the bind pointing at it.
    textures->unifyTextureInTextureInfo(bind);
    EXPECT_EQ(bind->getTexture(), known.get());
}

TEST_F(TextureMap, OnlyLoadableFilesCanLoad) {
    std::string text = _dir + "/notes.txt";
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // canLoad looks at it.
    std::ofstream(text) << "not an image";
    EXPECT_TRUE(zuImpTextureMapBuilder::canLoad(pngFile("ok.png", 2, 2, 0).c_str()));
    EXPECT_FALSE(zuImpTextureMapBuilder::canLoad(text.c_str()));
    EXPECT_FALSE(zuImpTextureMapBuilder::canLoad((_dir + "/missing.png").c_str()));
    EXPECT_FALSE(zuImpTextureMapBuilder::canLoad(_dir.c_str()));
    // canLoad is a silent probe: a text file, a missing file and a directory all give false
    // without a message, whereas adding a texture from a missing file reports an error.
    EXPECT_TRUE(reports().empty());
}

TEST_F(TextureMap, CoordinateSourcesArePooledByUnitAndSet) {
    zuImpTextureSourceBuilder* sources = sgb->getTextureSourcePool();
    // The arguments are the coordinate set, then the unit. Set 2 gives 2 on unit 0 and 1026 on
    // unit 1, so moving up one unit adds 1024 and the two keys stay apart.
    EXPECT_EQ(zuImpTextureSourceBuilder::getIdentifier(2, 1), 1026);
    EXPECT_EQ(zuImpTextureSourceBuilder::getIdentifier(2, 0), 2);
    zuTextureCoordSourceAttr* a = sources->getTextureSource(2, 1);
    zuTextureCoordSourceAttr* b = sources->getTextureSource(2, 0);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(sources->getTextureSource(2, 1), a);
    EXPECT_EQ(a->getUnit(), 1);
    EXPECT_EQ(a->getCoordinateSet(), 2);
    EXPECT_EQ(a->getSource(), ZU_GFX_TEXTURE_COORD_SOURCE_VERTEX);
    impTextureCoordSourceAttrPool* pool = sources->getSourcePool();
    // Three requests so far, but the repeated (2, 1) reused its entry, which leaves two.
    ASSERT_EQ(pool->getCount(), 2);
    // Entries stand in key order, not in order of creation: 1026 was requested first and still
    // comes second.
    EXPECT_EQ(static_cast<zuImpIntId*>(pool->getIdentifier(0))->getValue(), 2);
    EXPECT_EQ(static_cast<zuImpIntId*>(pool->getIdentifier(1))->getValue(), 1026);
    zuTextureCoordSourceAttr* sphere = sources->getSphereTexGen();
    zuTextureCoordSourceAttr* camera = sources->getCameraTexGen();
    EXPECT_EQ(sphere->getSource(), ZU_GFX_TEXTURE_COORD_SOURCE_SPHERE);
    EXPECT_EQ(camera->getSource(), ZU_GFX_TEXTURE_COORD_SOURCE_CAMERA);
    // The sphere source is expected to carry unit -1, unlike the vertex source above, which
    // reports the unit it was requested for.
    EXPECT_EQ(sphere->getUnit(), -1);
    EXPECT_EQ(sources->getSphereTexGen(), sphere);
    EXPECT_EQ(sources->getCameraTexGen(), camera);
}

} // namespace
