/*
 * Checks the edits that make one image from others: turning, taking over a palette, and joining
 * colour with alpha. The images are small enough for the expected pixels to be written out or
 * computed beside the call. The fixture's grey and rows convert between nested number lists and
 * luminance images, so whole images compare as lists. Tests of refused calls also compare the
 * target afterwards, since a refusal must leave it as it was.
 */
#include "foundation/core/zuCore.h"
#include "foundation/gfx/zuGfx.h"
#include "foundation/gfx/zuImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

class ImageEdit : public ::testing::Test {
protected:
    // Runs before each test, so both registrations are repeated within one process and have to
    // bear that.
    void SetUp() override {
        zuCore_arkRegister();
        zuGfx_arkRegister();
    }
    // A luminance image from rows written top first.
    static zuSmartPointer<zuImage> grey(const std::vector<std::vector<int>>& rows) {
        // The first row sets the width, so there must be at least one row and no later row may be
        // shorter.
        zuSmartPointer<zuImage> image = zuCreate<zuImage>();
        const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
        EXPECT_TRUE(image->allocate(zuImage::FORMAT_L8, w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->getRow(y)[x] = static_cast<unsigned char>(rows[size_t(y)][size_t(x)]);
        return image;
    }
    // Takes one byte for each pixel, so it suits luminance images but not RGB or RGBA ones.
    static std::vector<std::vector<int>> rows(const zuImage* image) {
        std::vector<std::vector<int>> r(size_t(image->getHeight()));
        for (int y = 0; y < image->getHeight(); ++y)
            for (int x = 0; x < image->getWidth(); ++x) r[size_t(y)].push_back(image->getRow(y)[x]);
        return r;
    }
};

TEST_F(ImageEdit, QuarterTurnsMovePixelsExactly) {
    // 1 2 3
    // 4 5 6
    zuSmartPointer<zuImage> image = grey({{1, 2, 3}, {4, 5, 6}});
    image->setName("face");
    using Rows = std::vector<std::vector<int>>;
    // Angles count modulo a full turn, in both directions: 450 is 90, -90 is 270, and -720 + 180 =
    // -540 is 180. Odd quarter turns swap the sides, so 3 x 2 becomes 2 x 3.
    struct Case {
        float degrees;
        Rows expected;
    } cases[] = {
        {0, {{1, 2, 3}, {4, 5, 6}}},
        {90, {{3, 6}, {2, 5}, {1, 4}}}, // counter-clockwise: the right column comes to the top
        {180, {{6, 5, 4}, {3, 2, 1}}},
        {270, {{4, 1}, {5, 2}, {6, 3}}},
        {-90, {{4, 1}, {5, 2}, {6, 3}}},
        {360, {{1, 2, 3}, {4, 5, 6}}},
        {450, {{3, 6}, {2, 5}, {1, 4}}},
        {-720.0f + 180, {{6, 5, 4}, {3, 2, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        zuSmartPointer<zuImage> out = zuCreate<zuImage>();
        ASSERT_TRUE(image->rotate(c.degrees, out));
        EXPECT_EQ(rows(out), c.expected);
        EXPECT_STREQ(out->getName(), "face");
    }
}

TEST_F(ImageEdit, OtherAnglesKeepTheSizeAndRepeatTheEdges) {
    // A flat image stays flat: nothing dark comes in at the corners.
    zuSmartPointer<zuImage> flat = zuCreate<zuImage>();
    // Turned by 33 degrees, the corners of the result look outside the source. Any fill colour
    // there, or alpha lost in blending, would give a byte other than 200.
    ASSERT_TRUE(flat->allocate(zuImage::FORMAT_RGBA8, 16, 16));
    for (size_t i = 0; i < flat->getDataSize(); ++i) flat->getPixels()[i] = 200;
    zuSmartPointer<zuImage> out = zuCreate<zuImage>();
    ASSERT_TRUE(flat->rotate(33, out));
    ASSERT_EQ(out->getWidth(), 16);
    ASSERT_EQ(out->getHeight(), 16);
    for (size_t i = 0; i < out->getDataSize(); ++i) ASSERT_EQ(out->getPixels()[i], 200) << i;

    // A bright spot right of the centre turns 45 degrees counter-clockwise: up and to the right.
    std::vector<std::vector<int>> spot(15, std::vector<int>(15, 0));
    // In a 15 x 15 image the centre is pixel (7, 7), so this spot lies 6 pixels to its right.
    spot[7][13] = 255;
    ASSERT_TRUE(grey(spot)->rotate(45, out));
    // 6 / 1.414 is 4.24, rounded to 4, so the spot is looked for at row 3, column 11; smaller rows
    // are higher up.
    const int r = static_cast<int>(std::lround(6 / std::sqrt(2.0)));
    // That pixel lies 5.66 from the centre and not 6, so it need not get the full 255.
    EXPECT_GT(out->getRow(7 - r)[7 + r], 100);
    EXPECT_EQ(out->getRow(7)[13], 0);
    // Row 11, column 11 is where a clockwise turn would have put the spot.
    EXPECT_EQ(out->getRow(7 + r)[7 + r], 0);
}

TEST_F(ImageEdit, AnIndexedImageKeepsItsIndicesAndPalette) {
    zuSmartPointer<zuImage> image = zuCreate<zuImage>();
    ASSERT_TRUE(image->allocate(zuImage::FORMAT_INDEXED8, 8, 8));
    // Entry 0 of the palette is left unused, so corners filled with index 0 would fail the check
    // below.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) image->getRow(y)[x] = static_cast<unsigned char>(x < 4 ? 1 : 2);
    const uint32_t palette[3] = {0xFF000000, 0xFF0000FF, 0xFFFF0000};
    image->setPalette(palette, 3);
    // 90 takes the exact quarter turn, while 10 needs resampling, where indices must be picked and
    // not averaged.
    for (float degrees : {90.0f, 10.0f}) {
        SCOPED_TRACE(degrees);
        zuSmartPointer<zuImage> out = zuCreate<zuImage>();
        ASSERT_TRUE(image->rotate(degrees, out));
        EXPECT_TRUE(out->isIndexed());
        EXPECT_TRUE(out->isPaletteAlike(image));
        for (size_t i = 0; i < out->getDataSize(); ++i) {
            const int v = out->getPixels()[i];
            ASSERT_TRUE(v == 1 || v == 2) << "no blend of two indices: " << v;
        }
    }
}

TEST_F(ImageEdit, RefusesWhatCannotTurn) {
    zuSmartPointer<zuImage> image = grey({{1, 2}, {3, 4}});
    // The lone 9 marks the target: it must still be there after every refusal.
    zuSmartPointer<zuImage> out = grey({{9}});
    EXPECT_FALSE(image->rotate(std::numeric_limits<float>::quiet_NaN(), out));
    EXPECT_FALSE(image->rotate(std::numeric_limits<float>::infinity(), out));
    EXPECT_FALSE(image->rotate(90, nullptr));
    // An image cannot be its own target.
    EXPECT_FALSE(image->rotate(90, image));
    zuSmartPointer<zuImage> empty = zuCreate<zuImage>();
    EXPECT_FALSE(empty->rotate(90, out));
    EXPECT_EQ(rows(out), (std::vector<std::vector<int>>{{9}}));
}

TEST_F(ImageEdit, TakingAPaletteKeepsTheColoursAsNearAsItAllows) {
    const uint32_t red = zuImage::packRGBA(255, 0, 0, 255), green = zuImage::packRGBA(0, 255, 0, 255),
                   blue = zuImage::packRGBA(0, 0, 255, 255), clear = zuImage::packRGBA(0, 0, 0, 0);
    // An indexed image over (red, green) given the palette (green, blue, red): indices change, colours not.
    zuSmartPointer<zuImage> face = zuCreate<zuImage>();
    ASSERT_TRUE(face->allocate(zuImage::FORMAT_INDEXED8, 2, 1));
    const uint32_t own[2] = {red, green};
    face->setPalette(own, 2);
    // Index 0 is red in the old palette and entry 2 in the new one; index 1 is green and becomes
    // entry 0.
    face->getPixels()[0] = 0;
    face->getPixels()[1] = 1;
    zuSmartPointer<zuImage> first = zuCreate<zuImage>();
    ASSERT_TRUE(first->allocate(zuImage::FORMAT_INDEXED8, 1, 1));
    const uint32_t common[4] = {green, blue, red, clear};
    first->setPalette(common, 4);
    ASSERT_TRUE(face->takePalette(first));
    EXPECT_TRUE(face->isPaletteAlike(first));
    EXPECT_EQ(face->getPixels()[0], 2);
    EXPECT_EQ(face->getPixels()[1], 0);
    EXPECT_EQ(face->getPixelRGBA(0, 0), red);

    // A colour image becomes indexed, each pixel the nearest entry (alpha counts too).
    zuSmartPointer<zuImage> colour = zuCreate<zuImage>();
    ASSERT_TRUE(colour->allocate(zuImage::FORMAT_RGBA8, 3, 1));
    // The last pixel is almost black with alpha 10. Its squared differences add up to 175 against
    // the clear entry and to more than 120000 against each opaque one, so alpha decides.
    const unsigned char pixels[12] = {200, 30, 10, 255, 10, 20, 180, 250, 5, 5, 5, 10};
    std::copy(pixels, pixels + 12, colour->getPixels());
    ASSERT_TRUE(colour->takePalette(first));
    EXPECT_TRUE(colour->isIndexed());
    EXPECT_EQ(colour->getPixelRGBA(0, 0), red);
    EXPECT_EQ(colour->getPixelRGBA(1, 0), blue);
    EXPECT_EQ(colour->getPixelRGBA(2, 0), clear);

    // Only an indexed image with a palette gives one.
    zuSmartPointer<zuImage> plain = grey({{1}});
    EXPECT_FALSE(face->takePalette(plain));
    EXPECT_FALSE(face->takePalette(nullptr));
    // Still the index from the accepted call: the two refusals changed nothing.
    EXPECT_EQ(face->getPixels()[0], 2);
}

TEST_F(ImageEdit, ColourAndAlphaComeTogetherInOneImage) {
    zuSmartPointer<zuImage> alpha = grey({{0, 128}, {200, 255}});
    for (zuImage::FORMAT format : {zuImage::FORMAT_RGBA8, zuImage::FORMAT_RGB8}) {
        SCOPED_TRACE(format);
        zuSmartPointer<zuImage> color = zuCreate<zuImage>();
        ASSERT_TRUE(color->allocate(format, 2, 2));
        // Bytes count up from 1, so the RGBA source has alphas 4, 8, 12 and 16. None equals the
        // value from the alpha image, and using the wrong source would show.
        for (size_t i = 0; i < color->getDataSize(); ++i)
            color->getPixels()[i] = static_cast<unsigned char>(i + 1);
        color->setName("bricks");
        // The target starts as a 1 x 1 grey image, so it has to take on a new size and format.
        zuSmartPointer<zuImage> out = grey({{7}});
        ASSERT_TRUE(out->setColorAndAlpha(color, alpha));
        EXPECT_EQ(out->getFormat(), zuImage::FORMAT_RGBA8);
        EXPECT_STREQ(out->getName(), "bricks");
        const int bpp = color->getBytesPerPixel();
        for (int i = 0; i < 4; ++i) {
            // Rows follow each other without padding, so pixel i is at i * bpp: i = 2 is column 0
            // of row 1.
            const unsigned char* c = color->getPixels() + i * bpp;
            EXPECT_EQ(out->getPixelRGBA(i % 2, i / 2),
                      zuImage::packRGBA(c[0], c[1], c[2], alpha->getPixels()[i]));
        }
    }
    // Sizes that are not a multiple of the pixels merged at once, at every offset.
    for (int w : {1, 3, 5, 7, 13}) {
        SCOPED_TRACE(w);
        std::vector<std::vector<int>> values(3, std::vector<int>(size_t(w)));
        // Neighbours in a row differ by 37 modulo 256, so alpha taken from the pixel beside would
        // be noticed.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < w; ++x) values[size_t(y)][size_t(x)] = (x * 37 + y * 91) % 256;
        zuSmartPointer<zuImage> a = grey(values), c = zuCreate<zuImage>(), merged = zuCreate<zuImage>();
        ASSERT_TRUE(c->allocate(zuImage::FORMAT_RGBA8, w, 3));
        for (size_t i = 0; i < c->getDataSize(); ++i) c->getPixels()[i] = static_cast<unsigned char>(i * 7);
        ASSERT_TRUE(merged->setColorAndAlpha(c, a));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = c->getRow(y) + 4 * x;
                ASSERT_EQ(merged->getPixelRGBA(x, y),
                          zuImage::packRGBA(p[0], p[1], p[2], unsigned(values[size_t(y)][size_t(x)])))
                    << x << ", " << y;
            }
    }

    zuSmartPointer<zuImage> color = zuCreate<zuImage>(), out = grey({{7}});
    // 3 x 2 against the 2 x 2 alpha image: the sides must agree, not just the formats.
    ASSERT_TRUE(color->allocate(zuImage::FORMAT_RGBA8, 3, 2));
    EXPECT_FALSE(out->setColorAndAlpha(color, alpha)) << "another size";
    EXPECT_FALSE(out->setColorAndAlpha(alpha, alpha)) << "a grey colour source";
    EXPECT_FALSE(out->setColorAndAlpha(color, nullptr));
    EXPECT_FALSE(color->setColorAndAlpha(color, alpha));
    EXPECT_EQ(rows(out), (std::vector<std::vector<int>>{{7}}));
}

} // namespace
