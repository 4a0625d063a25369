// Reading every image file format by content, what bad files give, the decoded-size limit, and
// images inside scene files. Every fixture is made here, byte by byte or through the codec
// libraries' own encoders.
#include "foundation/core/tests/fixtures/zuFileSizeLimit.h"
#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "foundation/core/zuCore.h"
#include "foundation/core/zuRegistry.h"
#include "foundation/core/zuResource.h"
#include "foundation/core/zuZUBFile.h"
#include "foundation/gfx/tests/fixtures/zuImageFixtures.h"
#include "foundation/gfx/zuExternalImageEntry.h"
#include "foundation/gfx/zuGfx.h"
#include "foundation/gfx/zuImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with this macro, Clang through __has_feature below.
#define ZU_TEST_WATCH_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test for the feature is nested because a preprocessor without __has_feature could not parse
// it in the same condition.
#define ZU_TEST_WATCH_HEAP 1
#endif
#endif
#if defined(ZU_TEST_WATCH_HEAP)
// Declared by hand; the sanitizer's runtime library supplies the function.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace {

using namespace zuImageFixtures;

// The largest single heap block asked for while watching (sanitizer builds only).
bool watching = false;
// Without the sanitizer nothing updates this and it stays 0, so upper bounds on it hold trivially
// in such builds.
size_t largestAllocation = 0;
#if defined(ZU_TEST_WATCH_HEAP)
// Runs inside heap allocations, so it must not allocate anything itself.
void onMalloc(const volatile void*, size_t size) {
    if (watching) largestAllocation = std::max(largestAllocation, size);
}
// The hooks are installed as a pair; frees do not matter for the largest block.
void onFree(const volatile void*) {}
#endif

class ImageFormats : public ::testing::Test {
protected:
    // Runs once for each suite, and ImageInSceneFile inherits it, so it can run twice in one
    // process.
    static void SetUpTestSuite() {
        zuCore_arkRegister();
        zuGfx_arkRegister();
        zuArkRegisterForZUBFiles();
#if defined(ZU_TEST_WATCH_HEAP)
        // A local static, so the second suite does not install the hooks again.
        static const bool hooked = __sanitizer_install_malloc_and_free_hooks(&onMalloc, &onFree) != 0;
        (void)hooked;
#endif
    }
    void SetUp() override {
        // mkdtemp writes the chosen name over the Xs, so this has to be a writable array.
        char dir[] = "/tmp/zuImageFormatsXXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        _dir = dir;
    }
    void TearDown() override {
        // rmdir removes only an empty folder, so files made in it must have been named through
        // path.
        for (const std::string& f : _files) std::remove(f.c_str());
        rmdir(_dir.c_str());
    }
    // Only names the file and notes it for removal; nothing is created. Asking for a name twice is
    // harmless, as the second removal finds nothing.
    std::string path(const std::string& name) {
        _files.push_back(_dir + "/" + name);
        return _files.back();
    }
    std::string writeFile(const std::string& name, const Bytes& bytes) {
        std::string p = path(name);
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // when its path is returned. Writing a name again replaces the old content.
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return p;
    }

    zuReportCapture _reports;
    std::string _dir;
    std::vector<std::string> _files;
};

// One pixel to check: column x, row y counted from the top, and its colour as packRGBA gives it.
struct Expected {
    int x, y;
    uint32_t rgba;
};

// A file's bytes with the format, size and sample pixels that load must give; pixels not listed go
// unchecked.
struct Decoding {
    const char* name;
    Bytes bytes;
    zuImage::FORMAT format;
    int width, height;
    std::vector<Expected> pixels;
};

// Serves two tests: one decodes the files whole, the other reads only their headers, and both must
// find the same format and size.
std::vector<Decoding> exactDecodings() {
    const uint32_t red = zuImage::packRGBA(255, 0, 0, 255), green = zuImage::packRGBA(0, 255, 0, 255),
                   blue = zuImage::packRGBA(0, 0, 255, 255), white = zuImage::packRGBA(255, 255, 255, 255),
                   black = zuImage::packRGBA(0, 0, 0, 255);
    // Colour table entries are written 0xRRGGBB, a different order from the packed pixels above.
    const std::vector<uint32_t> rgbw = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    std::vector<Decoding> d;

    BmpSpec s;
    s.width = 2, s.height = 2; // bottom row first, BGR, rows padded to 8 bytes
    // The first 8 bytes are blue, green and two of padding, and belong to the bottom row. Red and
    // white follow for the top row, so (0, 0) is red.
    s.pixels = {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0};
    d.push_back({"bmp 24-bit",
                 bmp(s),
                 zuImage::FORMAT_RGB8,
                 2,
                 2,
                 {{0, 0, red}, {1, 0, white}, {0, 1, blue}, {1, 1, green}}});

    s = BmpSpec();
    // A negative height means that the top row comes first; the image itself must report 1.
    s.headerSize = 124, s.width = 2, s.height = -1, s.bits = 32, s.compression = 3;
    s.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    // Read as a little-endian number the first pixel is 0x80112233. The masks take red 0x11, green
    // 0x22, blue 0x33 and alpha 0x80 from it.
    s.pixels = {0x33, 0x22, 0x11, 0x80, 0, 0, 255, 255};
    d.push_back({"bmp 32-bit bit fields, top row first",
                 bmp(s),
                 zuImage::FORMAT_RGBA8,
                 2,
                 1,
                 {{0, 0, zuImage::packRGBA(0x11, 0x22, 0x33, 0x80)}, {1, 0, red}}});

    s = BmpSpec();
    s.bits = 16, s.compression = 3, s.masks = {0xF800, 0x07E0, 0x001F};
    // The bytes make 0xF800: all five red bits set, which must widen to 255 and not stop at 248.
    // Two bytes pad the row to four.
    s.pixels = {0x00, 0xF8, 0, 0};
    d.push_back({"bmp 16-bit 5:6:5", bmp(s), zuImage::FORMAT_RGB8, 1, 1, {{0, 0, red}}});

    s = BmpSpec();
    // Without masks a 16-bit pixel is 5:5:5, and 0x001F is full blue.
    s.bits = 16, s.pixels = {0x1F, 0x00, 0, 0};
    d.push_back({"bmp 16-bit 5:5:5", bmp(s), zuImage::FORMAT_RGB8, 1, 1, {{0, 0, blue}}});

    s = BmpSpec();
    // Indices 2, 0, 3 are blue, red and white; the last byte is padding.
    s.width = 3, s.bits = 8, s.colorsUsed = 4, s.palette = rgbw, s.pixels = {2, 0, 3, 0};
    d.push_back(
        {"bmp 8-bit", bmp(s), zuImage::FORMAT_INDEXED8, 3, 1, {{0, 0, blue}, {1, 0, red}, {2, 0, white}}});

    s = BmpSpec();
    // The high half of a byte is the left pixel: 0x21 gives 2 then 1, and 0x30 gives 3 and an
    // unused half.
    s.width = 3, s.bits = 4, s.colorsUsed = 4, s.palette = rgbw, s.pixels = {0x21, 0x30, 0, 0};
    d.push_back(
        {"bmp 4-bit", bmp(s), zuImage::FORMAT_INDEXED8, 3, 1, {{0, 0, blue}, {1, 0, green}, {2, 0, white}}});

    s = BmpSpec();
    // 0xA0 is 1010 0000 and 0xC0 is 1100 0000, highest bit leftmost: pixels 0, 2, 8 and 9 are
    // white. Ten pixels cross into a second byte, and the row is padded to four.
    s.width = 10, s.bits = 1, s.palette = {0x000000, 0xFFFFFF}, s.pixels = {0xA0, 0xC0, 0, 0};
    d.push_back({"bmp 1-bit",
                 bmp(s),
                 zuImage::FORMAT_INDEXED8,
                 10,
                 1,
                 {{0, 0, white}, {1, 0, black}, {2, 0, white}, {8, 0, white}, {9, 0, white}, {7, 0, black}}});

    // In run-length data 0, 0 ends a row, 0 with a count of 3 or more opens that many literal
    // indices, and 0, 1 ends the image. Literals are padded to an even number of bytes.
    s = BmpSpec();
    s.width = 4, s.height = 2, s.bits = 8, s.compression = 1, s.colorsUsed = 4, s.palette = rgbw;
    // Bottom row: a run of four 1s. Top row: three literal pixels (padded), a run of one 3.
    s.pixels = {4, 1, 0, 0, 0, 3, 2, 0, 1, 0, 1, 3, 0, 1};
    d.push_back({"bmp run-length 8-bit",
                 bmp(s),
                 zuImage::FORMAT_INDEXED8,
                 4,
                 2,
                 {{0, 0, blue}, {1, 0, red}, {2, 0, green}, {3, 0, white}, {0, 1, green}, {3, 1, green}}});

    s = BmpSpec();
    s.width = 5, s.height = 1, s.bits = 4, s.compression = 2, s.colorsUsed = 4, s.palette = rgbw;
    // A 4-bit run alternates the two halves of its byte: five pixels of 0x12 are 1 2 1 2 1, so the
    // odd count ends on green.
    s.pixels = {5, 0x12, 0, 1};
    d.push_back({"bmp run-length 4-bit",
                 bmp(s),
                 zuImage::FORMAT_INDEXED8,
                 5,
                 1,
                 {{0, 0, green}, {1, 0, blue}, {4, 0, green}}});

    s = BmpSpec();
    // The 12-byte header goes with colour table entries of three bytes, where later headers have
    // four.
    s.headerSize = 12, s.bits = 8, s.palette = {0x102030}, s.pixels = {0, 0, 0, 0};
    d.push_back({"bmp with the oldest header",
                 bmp(s),
                 zuImage::FORMAT_INDEXED8,
                 1,
                 1,
                 {{0, 0, zuImage::packRGBA(0x10, 0x20, 0x30, 255)}}});

    // DXT1, four colours: red, blue and the two thirds between them.
    DdsSpec t;
    t.body = colourBlock(0xF800, 0x001F, {0, 1, 2, 3});
    // The first colour, 0xF800, is the larger, which selects four colours. Index 2 is two thirds
    // red, 2 * 255 / 3 = 170 with blue 85, and index 3 is the reverse. Texels without a given
    // index use 0, so (3, 3) is red.
    d.push_back({"dds DXT1",
                 dds(t),
                 zuImage::FORMAT_DXT1,
                 4,
                 4,
                 {{0, 0, red},
                  {1, 0, blue},
                  {2, 0, zuImage::packRGBA(170, 0, 85, 255)},
                  {3, 0, zuImage::packRGBA(85, 0, 170, 255)},
                  {3, 3, red}}});

    // DXT1 with its first colour the smaller: three colours and a transparent black.
    t.body = colourBlock(0x001F, 0xF800, {3, 2});
    // Index 3 is the transparent black, packed as 0. Index 2 is halfway between the two colours,
    // 127.5 rounded to 128. The third texel has index 0, blue.
    d.push_back({"dds DXT1 with transparency",
                 dds(t),
                 zuImage::FORMAT_DXT1,
                 4,
                 4,
                 {{0, 0, 0}, {1, 0, zuImage::packRGBA(128, 0, 128, 255)}, {2, 0, blue}}});

    // DXT3: explicit 4-bit alpha, then the colour block (always four colours).
    t.fourCC = "DXT3";
    // Each texel has four bits, low half first, widened by 17: 0xF0 gives 0 and then 15 * 17 =
    // 255. The 7 in the last byte belongs to texel (3, 3) and gives 119.
    t.body = {0xF0, 0, 0, 0, 0, 0, 0, 0x70};
    // The first colour is the smaller again, which in DXT1 would switch to three colours; here it
    // must not.
    append(t.body, colourBlock(0x001F, 0xF800, {0, 1}));
    d.push_back({"dds DXT3",
                 dds(t),
                 zuImage::FORMAT_DXT3,
                 4,
                 4,
                 {{0, 0, zuImage::packRGBA(0, 0, 255, 0)},
                  {1, 0, zuImage::packRGBA(255, 0, 0, 255)},
                  {3, 3, zuImage::packRGBA(0, 0, 255, 119)}}});

    // DXT5: eight interpolated alphas (first above second), then six and the two extremes.
    t.fourCC = "DXT5";
    // Indices are three bits, lowest first: 0x88 holds 0, 1 and 2. Index 2 is (6 * 255 + 0) / 7 =
    // 218.6, rounded to 219.
    t.body = {255, 0, 0x88, 0, 0, 0, 0, 0};
    append(t.body, colourBlock(0xF800, 0xF800, {}));
    d.push_back({"dds DXT5",
                 dds(t),
                 zuImage::FORMAT_DXT5,
                 4,
                 4,
                 {{0, 0, zuImage::packRGBA(255, 0, 0, 255)},
                  {1, 0, zuImage::packRGBA(255, 0, 0, 0)},
                  {2, 0, zuImage::packRGBA(255, 0, 0, 219)}}});
    // With the first alpha the smaller, index 6 is 0 and index 7 is 255. Index 2 is a fifth of the
    // way from 0 to 255, which is 51.
    t.body = {0, 255, 0xBE, 0, 0, 0, 0, 0}; // indices 6, 7, 2
    append(t.body, colourBlock(0xF800, 0xF800, {}));
    d.push_back({"dds DXT5 with extremes",
                 dds(t),
                 zuImage::FORMAT_DXT5,
                 4,
                 4,
                 {{0, 0, zuImage::packRGBA(255, 0, 0, 0)},
                  {1, 0, zuImage::packRGBA(255, 0, 0, 255)},
                  {2, 0, zuImage::packRGBA(255, 0, 0, 51)}}});

    // A size that is not a multiple of the block: 5 x 3 takes two blocks.
    t = DdsSpec();
    t.width = 5, t.height = 3;
    // The first block covers columns 0 to 3 and the second starts at column 4, of which it shows
    // just that one. The samples at columns 3 and 4 lie on either side of the seam.
    t.body = colourBlock(0xF800, 0xF800, {});
    append(t.body, colourBlock(0x07E0, 0x07E0, {}));
    d.push_back({"dds DXT1 of 5 x 3", dds(t), zuImage::FORMAT_DXT1, 5, 3, {{3, 2, red}, {4, 2, green}}});

    t = DdsSpec();
    // Without a four-character code the masks describe the pixel, here laid out as in the 32-bit
    // BMP above.
    t.fourCC = nullptr, t.width = 1, t.height = 1, t.pfFlags = 0x41, t.bitCount = 32;
    t.masks[0] = 0xFF0000, t.masks[1] = 0xFF00, t.masks[2] = 0xFF, t.masks[3] = 0xFF000000;
    t.body = {0x33, 0x22, 0x11, 0x80};
    d.push_back({"dds 32-bit",
                 dds(t),
                 zuImage::FORMAT_RGBA8,
                 1,
                 1,
                 {{0, 0, zuImage::packRGBA(0x11, 0x22, 0x33, 0x80)}}});

    // The specification is not reset: the missing code and the height of 1 still hold. Each byte
    // is one grey pixel, opaque.
    t.pfFlags = 0x20000, t.bitCount = 8, t.width = 2, t.body = {7, 9};
    d.push_back(
        {"dds luminance", dds(t), zuImage::FORMAT_L8, 2, 1, {{1, 0, zuImage::packRGBA(9, 9, 9, 255)}}});
    return d;
}

TEST_F(ImageFormats, DecodesEachFormatByContent) {
    for (const Decoding& c : exactDecodings()) {
        SCOPED_TRACE(c.name);
        // The name's extension says nothing: every file is called ".tga".
        std::string file = writeFile("image.tga", c.bytes);
        zuSmartPointer<zuImage> image = zuCreate<zuImage>();
        // A failed load prints its last report as the test's message.
        ASSERT_TRUE(image->load(file.c_str())) << (_reports.texts().empty() ? "" : _reports.texts().back());
        EXPECT_EQ(image->getFormat(), c.format);
        EXPECT_EQ(image->getWidth(), c.width);
        EXPECT_EQ(image->getHeight(), c.height);
        for (const Expected& p : c.pixels)
            EXPECT_EQ(image->getPixelRGBA(p.x, p.y), p.rgba) << "at " << p.x << ", " << p.y;
        // Reports are not cleared between files, so this covers the files before as well.
        EXPECT_TRUE(_reports.texts().empty());
    }
}

TEST_F(ImageFormats, DecodesJpegThroughLibjpeg) {
    struct Case {
        const char* name;
        zuImage::FORMAT format;
        bool progressive;
    } cases[] = {{"colour", zuImage::FORMAT_RGB8, false},
                 {"progressive colour", zuImage::FORMAT_RGB8, true},
                 {"grey", zuImage::FORMAT_L8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The source is kept because the decoded picture is compared with it and not with fixed
        // colours.
        zuSmartPointer<zuImage> source = quadrants(c.format);
        zuSmartPointer<zuImage> image = zuCreate<zuImage>();
        // Named as if it were a PNG: the content decides.
        std::string file = writeFile("photo.png", jpegOf(source, 95, c.progressive));
        ASSERT_TRUE(image->load(file.c_str()));
        ASSERT_EQ(image->getFormat(), c.format);
        ASSERT_EQ(image->getWidth(), 16);
        ASSERT_EQ(image->getHeight(), 16);
        // Lossy coding: the quadrant centres within a few levels.
        for (int q = 0; q < 4; ++q) {
            // Quadrants are 8 pixels wide, so q = 3 gives (12, 12). The centre keeps away from the
            // edges between colours, where JPEG errs most.
            const int x = (q % 2) * 8 + 4, y = (q / 2) * 8 + 4;
            const uint32_t want = source->getPixelRGBA(x, y), got = image->getPixelRGBA(x, y);
            // Compares the three colour bytes of the packed pixel; alpha is left out.
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(int((got >> (8 * k)) & 0xFF), int((want >> (8 * k)) & 0xFF), 4)
                    << "quadrant " << q;
        }
    }
    EXPECT_TRUE(_reports.texts().empty());
}

// A file that load must refuse, with the text expected after "Cannot read image", the file name
// and a colon.
struct BadFile {
    const char* name;
    Bytes bytes;
    const char* reason; // null: the codec library's own words
};

std::vector<BadFile> badFiles() {
    std::vector<BadFile> v;
    zuSmartPointer<zuImage> quads = quadrants(zuImage::FORMAT_RGB8);
    const Bytes jpeg = jpegOf(quads, 90, false);
    const Bytes png = pngOf(quads);

    v.push_back(
        {"png cut in half", Bytes(png.begin(), png.begin() + std::ptrdiff_t(png.size() / 2)), nullptr});
    v.push_back({"png of 100000 x 100000", pngClaiming(100000, 100000),
                 "the PNG image is 100000x100000 pixels, above the limit of 16384 on a side"});
    // 16000 passes the limit of 16384, so the size check alone does not stop it. At 256 million
    // pixels, the missing data must be noticed before memory for the image is taken.
    v.push_back(
        {"png of 16000 x 16000 in a few bytes", pngClaiming(16000, 16000), "the PNG data is truncated"});

    v.push_back(
        {"jpeg cut in half", Bytes(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(jpeg.size() / 2)), nullptr});
    Bytes broken = jpeg;
    // The header stays whole, so the damage shows only during decoding. libjpeg by itself answers
    // data that end early with a warning and goes on; load has to make that a failure.
    broken[broken.size() - 40] = 0xFF, broken[broken.size() - 39] = 0xD9; // an end marker inside the data
    v.push_back({"jpeg with a marker inside its data", broken, nullptr});
    // JPEG keeps each side in 16 bits, so the claim is 60000 and not the 100000 of the other
    // formats.
    v.push_back({"jpeg of 60000 x 60000", jpegClaiming(jpeg, 60000, 60000),
                 "the JPEG image is 60000x60000 pixels, above the limit of 16384 on a side"});
    v.push_back({"jpeg of 16000 x 16000 in a few bytes", jpegClaiming(jpeg, 16000, 16000),
                 "the JPEG data is truncated"});
    // Three bytes are enough to recognise a JPEG but hold no size.
    v.push_back({"jpeg header alone", Bytes(jpeg.begin(), jpeg.begin() + 3), "the JPEG data is truncated"});

    BmpSpec s;
    const Bytes plainBmp = bmp(s);
    // The file header takes 14 bytes, so 20 leave only 6 of the information header.
    v.push_back(
        {"bmp header cut", Bytes(plainBmp.begin(), plainBmp.begin() + 20), "the BMP header is truncated"});
    s.headerSize = 20;
    v.push_back(
        {"bmp header of an unknown size", bmp(s), "the BMP information header is of an unknown size"});
    s = BmpSpec();
    // Four pixels of 24 bits make a row of 12 bytes, so four rows need 48 where 10 are given.
    s.width = 4, s.height = 4, s.pixels = Bytes(10, 0);
    v.push_back({"bmp pixels cut", bmp(s), "the BMP pixel data is truncated"});
    s.width = 100000, s.height = 100000;
    v.push_back({"bmp of 100000 x 100000", bmp(s),
                 "the BMP image is 100000x100000 pixels, above the limit of 16384 on a side"});
    // Both sides are the largest an int holds, so any byte count made from them overflows. The
    // limit has to be checked first, on the height without its sign.
    s.width = 0x7FFFFFFF, s.height = -0x7FFFFFFF;
    v.push_back({"bmp whose byte count overflows", bmp(s),
                 "the BMP image is 2147483647x2147483647 pixels, above the limit of 16384 on a side"});
    s = BmpSpec();
    // Compression 1 is the run-length code for 8-bit pixels, so it does not go with 24 bits.
    s.bits = 24, s.compression = 1;
    v.push_back({"bmp of an unknown layout", bmp(s),
                 "the BMP pixel layout (24 bits, compression 1) is not supported"});
    s = BmpSpec();
    // The table has two colours, so index 1 is the last valid one and 7 lies outside.
    s.width = 2, s.bits = 8, s.colorsUsed = 2, s.palette = {0, 0xFFFFFF}, s.pixels = {1, 7, 0, 0};
    v.push_back({"bmp index past the colour table", bmp(s), "a BMP pixel lies outside the colour table"});
    // Claims 200 entries while the table still holds two.
    s.colorsUsed = 200;
    v.push_back({"bmp colour table cut", bmp(s), "the BMP colour table is truncated"});
    s = BmpSpec();
    // A run of ten pixels in an image of four: it must be refused before the surplus is written.
    s.width = 4, s.bits = 8, s.compression = 1, s.colorsUsed = 1, s.palette = {0}, s.pixels = {10, 0, 0, 1};
    v.push_back({"bmp run past the image", bmp(s), "the BMP run-length data overruns the image"});
    // Announces four literal indices but holds one.
    s.pixels = {0, 4, 0};
    v.push_back({"bmp run-length data cut", bmp(s), "the BMP pixel data is truncated"});

    DdsSpec t;
    t.body = colourBlock(0, 0, {});
    Bytes bad = dds(t);
    // The header ends after 128 bytes, the four of the signature included.
    v.push_back({"dds header cut", Bytes(bad.begin(), bad.begin() + 100), "the DDS header is truncated"});
    // Byte 4 begins the header's own size, which must be 124.
    bad[4] = 100;
    v.push_back({"dds header of a wrong size", bad, "the DDS header is malformed"});
    t.fourCC = "ATI2";
    v.push_back({"dds of an unknown code", dds(t), "the DDS four-character code \"ATI2\" is not supported"});
    // The code is a known one again, so the cube map flags are the only fault left.
    t.fourCC = "DXT1", t.caps2 = 0xFE00;
    v.push_back({"dds cube map", dds(t), "a DDS cube map is not a 2D image"});
    // Eight pixels in width need two blocks of 8 bytes, and the body holds one.
    t.caps2 = 0, t.width = 8;
    v.push_back({"dds blocks cut", dds(t), "the DDS pixel data is truncated"});
    t.width = 100000, t.height = 100000;
    v.push_back({"dds of 100000 x 100000", dds(t),
                 "the DDS image is 100000x100000 pixels, above the limit of 16384 on a side"});
    // DDS sides are unsigned. Taken as signed numbers these would be -1 and slip under an upper
    // limit, so the report must show the full value.
    t.width = 0xFFFFFFFF, t.height = 0xFFFFFFFF;
    v.push_back({"dds whose byte count overflows", dds(t),
                 "the DDS image is 4294967295x4294967295 pixels, above the limit of 16384 on a side"});
    t = DdsSpec();
    t.fourCC = nullptr, t.pfFlags = 0x40, t.bitCount = 12;
    v.push_back({"dds of an unknown pixel format", dds(t),
                 "the DDS pixel format (flags 0x40, 12 bits) is not supported"});
    return v;
}

TEST_F(ImageFormats, BadFilesAreReportedAndAllocateNothingLarge) {
    for (const BadFile& c : badFiles()) {
        SCOPED_TRACE(c.name);
        std::string file = writeFile("bad.img", c.bytes);
        zuSmartPointer<zuImage> image = zuCreate<zuImage>();
        // Gives the image a size of its own, so the end of the loop can tell whether the failed
        // load touched it.
        image->allocate(zuImage::FORMAT_L8, 2, 3);
        _reports.clear();
        largestAllocation = 0;
        // Watches just the load, so that the fixtures' own allocations do not count.
        watching = true;
        const bool loaded = image->load(file.c_str());
        watching = false;
        EXPECT_FALSE(loaded);
        // Exactly one report for each bad file: neither silence nor a second message from a lower
        // layer.
        ASSERT_EQ(_reports.reports().size(), 1u);
        const std::string prefix = "error: Cannot read image " + file + ": ";
        const std::string& report = _reports.reports()[0];
        ASSERT_EQ(report.substr(0, prefix.size()), prefix);
        if (c.reason)
            EXPECT_EQ(report.substr(prefix.size()), c.reason);
        else
            EXPECT_GT(report.size(), prefix.size());
        // One MiB, far below what the claimed sizes would need.
        EXPECT_LT(largestAllocation, size_t(1) << 20);
        EXPECT_EQ(image->getWidth(), 2); // left as it was
        EXPECT_EQ(image->getHeight(), 3);
    }
#if defined(ZU_TEST_WATCH_HEAP)
    // The watch does see a large image's pixels.
    zuSmartPointer<zuImage> large = zuCreate<zuImage>();
    // 1024 x 512 pixels of 4 bytes are exactly 2 MiB, the bound checked below. Without this the
    // small figures above could just mean that the hook never ran.
    large->allocate(zuImage::FORMAT_RGBA8, 1024, 512);
    const Bytes png = pngOf(large);
    largestAllocation = 0;
    watching = true;
    EXPECT_TRUE(large->load(png.data(), png.size(), "large.png"));
    watching = false;
    EXPECT_GE(largestAllocation, size_t(2) << 20);
#endif
}

TEST_F(ImageFormats, OnlyRegularFilesAreRead) {
    std::string fifo = path("pipe.png");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A folder and a FIFO without a writer: refused at once, without blocking.
    for (const std::string& name : {_dir, fifo}) {
        _reports.clear();
        zuSmartPointer<zuImage> image = zuCreate<zuImage>();
        EXPECT_FALSE(image->load(name.c_str()));
        ASSERT_EQ(_reports.texts().size(), 1u);
        EXPECT_EQ(_reports.texts()[0], "Cannot read image " + name + ": not a regular file");
    }
}

TEST_F(ImageFormats, TheDecodedSizeLimitComesFromTheImporterSettings) {
    const Bytes png = pngOf(quadrants(zuImage::FORMAT_RGB8));
    zuRegistry* registry = zuGetRegistry();
    int section = registry->findSection("Importer", true);
    // One less than the 16 pixel sides of the image, so the limit is missed by the smallest step.
    ASSERT_TRUE(registry->setValue(section, "maxImageDimension", 15));
    zuImage::readImporterSettings();
    zuSmartPointer<zuImage> image = zuCreate<zuImage>();
    EXPECT_FALSE(image->load(png.data(), png.size(), "quads.png"));
    ASSERT_EQ(_reports.texts().size(), 1u);
    EXPECT_EQ(_reports.texts()[0],
              "Cannot read image quads.png: the PNG image is 16x16 pixels, above the limit of 15 on a side");
    // The limit belongs to the class and not to one image, so it is put back for the tests that
    // follow.
    registry->removeKey(section, "maxImageDimension");
    zuImage::readImporterSettings();
    EXPECT_EQ(zuImage::getMaxDecodedSide(), zuImage::kDefaultMaxDecodedSide);
    EXPECT_TRUE(image->load(png.data(), png.size(), "quads.png"));
}

TEST_F(ImageFormats, CompressedImagesDecodeWhenConvertedOrWritten) {
    DdsSpec t;
    t.fourCC = "DXT5", t.width = 5, t.height = 3;
    // Two blocks side by side, as 5 x 3 needs.
    for (int b = 0; b < 2; ++b) {
        append(t.body, {200, 10, 0x88, 0x46, 0, 0, 0, 0});
        append(t.body, colourBlock(0xF800, 0x07E0, {0, 1, 2, 3, 3, 2, 1, 0}));
    }
    const Bytes file = dds(t);
    zuSmartPointer<zuImage> dxt = zuCreate<zuImage>();
    ASSERT_TRUE(dxt->load(file.data(), file.size(), "blocks.dds"));
    EXPECT_TRUE(dxt->isCompressed());
    // A DXT5 block has 16 bytes for 16 texels.
    EXPECT_EQ(dxt->getBitsPerPixel(), 8);
    EXPECT_TRUE(dxt->hasAlpha());
    EXPECT_FALSE(dxt->canConvert(zuImage::FORMAT_DXT1));
    zuSmartPointer<zuImage> scratch = zuCreate<zuImage>();
    EXPECT_FALSE(dxt->resample(scratch, 8, 4)); // decode first

    zuSmartPointer<zuImage> rgba = zuCreate<zuImage>();
    // Converting changes the image in place, so a copy is converted and the compressed one stays
    // for comparison.
    rgba->copyFrom(dxt);
    ASSERT_TRUE(rgba->convert(zuImage::FORMAT_RGBA8));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(rgba->getPixelRGBA(x, y), dxt->getPixelRGBA(x, y));

    // Written, a compressed image is its decoded pixels.
    std::string png = path("blocks.png");
    ASSERT_TRUE(dxt->save(png.c_str()));
    zuSmartPointer<zuImage> back = zuCreate<zuImage>();
    ASSERT_TRUE(back->load(png.c_str()));
    EXPECT_EQ(back->getFormat(), zuImage::FORMAT_RGBA8);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(back->getPixelRGBA(x, y), dxt->getPixelRGBA(x, y));

    // DXT1 answers alpha only when a block uses its transparent colour inside the image.
    DdsSpec opaque;
    // The first colour is the larger, so index 3 is an ordinary colour here and its use does not
    // mean alpha.
    opaque.body = colourBlock(0xF800, 0x001F, {0, 1, 2, 3});
    Bytes o = dds(opaque);
    ASSERT_TRUE(dxt->load(o.data(), o.size(), "opaque.dds"));
    EXPECT_FALSE(dxt->hasAlpha());
    // Now index 3 is transparent, but the one texel inside the image has index 0.
    opaque.width = 1, opaque.height = 1, opaque.body = colourBlock(0x001F, 0xF800, {0, 3, 3, 3});
    o = dds(opaque);
    ASSERT_TRUE(dxt->load(o.data(), o.size(), "edge.dds"));
    EXPECT_FALSE(dxt->hasAlpha()); // the transparent texels lie outside the 1 x 1 image
}

class ImageInSceneFile : public ImageFormats {
protected:
    // Writes `image` to a scene file and reads it back; null when the reader refused the file.
    zuSmartPointer<zuImage> roundTrip(zuImage* image) {
        std::string file = path("image.zub");
        zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
        out->appendObject(image);
        // Writing is expected to succeed even for images with disagreeing fields, so in those
        // tests the refusal comes from reading.
        EXPECT_EQ(out->write(file.c_str()), 1);
        zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
        if (!in->read(file.c_str()) || in->getObjectCount() != 1) return nullptr;
        // Returned as a smart pointer, since the file object that gave it goes away here.
        return zuCast<zuImage>(in->getObject(0));
    }
};

TEST_F(ImageInSceneFile, ImagesComeBackWhole) {
    struct Case {
        const char* name;
        zuSmartPointer<zuImage> image;
    };
    zuSmartPointer<zuImage> indexed = zuCreate<zuImage>();
    indexed->allocate(zuImage::FORMAT_INDEXED8, 3, 2);
    // Both alphas are far from 255, so a palette stored without its alpha would not compare alike.
    const uint32_t palette[] = {zuImage::packRGBA(1, 2, 3, 4), zuImage::packRGBA(5, 6, 7, 8)};
    indexed->setPalette(palette, 2);
    // Pixel 4 is column 1 of the second row.
    indexed->getPixels()[4] = 1;
    DdsSpec t;
    t.body = colourBlock(0xF800, 0x001F, {0, 1, 2, 3});
    const Bytes blocks = dds(t);
    zuSmartPointer<zuImage> dxt = zuCreate<zuImage>();
    ASSERT_TRUE(dxt->load(blocks.data(), blocks.size(), "blocks.dds"));
    for (const Case& c :
         {Case{"rgb", quadrants(zuImage::FORMAT_RGB8)}, Case{"indexed", indexed}, Case{"dxt1", dxt}}) {
        SCOPED_TRACE(c.name);
        c.image->setName(c.name);
        // Only a text to be stored: no such file exists or is opened.
        c.image->setFileName("textures/quads.png");
        zuSmartPointer<zuImage> back = roundTrip(c.image);
        ASSERT_NE(back, nullptr);
        EXPECT_STREQ(back->getName(), c.name);
        EXPECT_STREQ(back->getFileName(), "textures/quads.png");
        EXPECT_EQ(back->getFormat(), c.image->getFormat());
        // Must hold before the bytes are compared, as the comparison runs over this length in both
        // images.
        ASSERT_EQ(back->getDataSize(), c.image->getDataSize());
        EXPECT_EQ(std::memcmp(back->getPixels(), c.image->getPixels(), back->getDataSize()), 0);
        EXPECT_TRUE(back->isPaletteAlike(c.image));
    }
    EXPECT_TRUE(_reports.texts().empty());
}

TEST_F(ImageInSceneFile, ImagesWhoseFieldsDisagreeAreRefused) {
    struct Case {
        const char* name;
        const char* field;
        const char* value;
        const char* reason;
    } cases[] = {
        {"a width the pixels do not hold", "_width", "17",
         "holds pixel data that do not match its width, height and format"},
        {"a negative height", "_height", "-2", "has a size outside the image limits"},
        {"a format with other block sizes", "_format", "FORMAT_DXT5",
         "holds pixel data that do not match its width, height and format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zuSmartPointer<zuImage> image = zuCreate<zuImage>();
        image->allocate(zuImage::FORMAT_RGBA8, 4, 4);
        // Sets the field by its name, past allocate, so the pixel data keep their old size.
        ASSERT_TRUE(zuImage::getClassMeta()->getMetaField(c.field)->setByString(image, c.value));
        _reports.clear();
        EXPECT_EQ(roundTrip(image), nullptr);
        ASSERT_FALSE(_reports.texts().empty());
        EXPECT_NE(_reports.texts().back().find(std::string("zuImage ") + c.reason), std::string::npos)
            << _reports.texts().back();
    }
    // An index past the palette.
    zuSmartPointer<zuImage> indexed = zuCreate<zuImage>();
    indexed->allocate(zuImage::FORMAT_INDEXED8, 2, 1);
    const uint32_t one = zuImage::packRGBA(9, 9, 9, 255);
    // With a single colour 0 is the only valid index, so the 1 set below lies just past the end.
    indexed->setPalette(&one, 1);
    indexed->getPixels()[1] = 1;
    _reports.clear();
    EXPECT_EQ(roundTrip(indexed), nullptr);
    ASSERT_FALSE(_reports.texts().empty());
    EXPECT_NE(_reports.texts().back().find("zuImage has a pixel that indexes past its palette"),
              std::string::npos);
}

// The header alone tells what load would make of a file: the same format and size, also for a
// file damaged past its header, and nothing for what is no image.
TEST_F(ImageFormats, TheHeaderAloneGivesTheFormatAndSize) {
    for (const Decoding& c : exactDecodings()) {
        SCOPED_TRACE(c.name);
        std::string file = writeFile("image.img", c.bytes);
        zuImage::FORMAT format = zuImage::FORMAT_L8;
        int w = 0, h = 0;
        ASSERT_TRUE(zuImage::readFileInfo(file.c_str(), &format, &w, &h));
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
    zuSmartPointer<zuImage> big = quadrants(zuImage::FORMAT_RGBA8);
    Bytes png = pngOf(big);
    // The cut spares the header, so the size can still be read while loading the whole file fails.
    png.resize(png.size() - 40); // the end of the pixel data is gone
    EXPECT_TRUE(zuImage::readFileInfo(writeFile("cut.png", png).c_str()));
    EXPECT_FALSE(zuImage::canLoad(path("cut.png").c_str()));
    EXPECT_FALSE(zuImage::readFileInfo(writeFile("notes.txt", Bytes{'n', 'o', 't', 'e', 's'}).c_str()));
    // The side limit applies to the header alone too.
    EXPECT_FALSE(zuImage::readFileInfo(writeFile("huge.png", pngClaiming(40000, 4)).c_str()));
    EXPECT_FALSE(zuImage::readFileInfo(path("missing.png").c_str()));
    EXPECT_FALSE(zuImage::readFileInfo(_dir.c_str()));
    // Asking about a file is silent, even for the ones refused above; only load reports.
    EXPECT_TRUE(_reports.texts().empty());
}

// Writing into an open file (a temporary of a set of files, say) gives the file save would: the
// pixels come back from it as they were, in each uncompressed format and as PNG or TGA.
TEST_F(ImageFormats, ImagesWrittenIntoAnOpenFileReadBack) {
    zuSmartPointer<zuImage> indexed = zuCreate<zuImage>();
    indexed->allocate(zuImage::FORMAT_INDEXED8, 3, 2);
    const uint32_t palette[] = {zuImage::packRGBA(1, 2, 3, 255), zuImage::packRGBA(5, 6, 7, 8)};
    indexed->setPalette(palette, 2);
    indexed->getPixels()[4] = 1;
    zuSmartPointer<zuImage> wide = zuCreate<zuImage>();
    wide->allocate(zuImage::FORMAT_RGBA8, 300, 7);
    // The values wrap at 256 and vary along the row, so shifted or swapped bytes show up.
    for (size_t i = 0; i < wide->getDataSize(); ++i) wide->getPixels()[i] = static_cast<unsigned char>(i * 7);
    struct Case {
        const char* name;
        zuSmartPointer<zuImage> image;
    };
    // The ending of the name selects the format, in capitals as well.
    const Case cases[] = {{"rgb.png", quadrants(zuImage::FORMAT_RGB8)},
                          {"rgba.png", quadrants(zuImage::FORMAT_RGBA8)},
                          {"grey.png", quadrants(zuImage::FORMAT_L8)},
                          {"grey-alpha.png", quadrants(zuImage::FORMAT_LA8)},
                          {"indexed.png", indexed},
                          {"wide.png", wide},
                          {"rgba.tga", quadrants(zuImage::FORMAT_RGBA8)},
                          {"indexed.TGA", indexed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = path(c.name);
        std::FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(c.image->write(f, c.name));
        // Buffered bytes may reach the disk only here, so closing has to succeed before the file
        // is read back.
        ASSERT_EQ(std::fclose(f), 0);
        zuSmartPointer<zuImage> back = zuCreate<zuImage>();
        ASSERT_TRUE(back->load(file.c_str()));
        ASSERT_EQ(back->getWidth(), c.image->getWidth());
        ASSERT_EQ(back->getHeight(), c.image->getHeight());
        // Compares colours and not raw bytes, so the file may come back in another pixel format.
        for (int y = 0; y < back->getHeight(); ++y)
            for (int x = 0; x < back->getWidth(); ++x)
                ASSERT_EQ(back->getPixelRGBA(x, y), c.image->getPixelRGBA(x, y)) << "at " << x << ", " << y;
    }
    EXPECT_TRUE(_reports.texts().empty());

    // What cannot be written is reported with the name.
    const std::string file = path("out.png");
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(wide->write(f, "out.bmp"));
    zuSmartPointer<zuImage> empty = zuCreate<zuImage>();
    EXPECT_FALSE(empty->write(f, "empty.png"));
    std::fclose(f);
    zuSmartPointer<zuImage> noise = zuCreate<zuImage>();
    noise->allocate(zuImage::FORMAT_RGBA8, 128, 128);
    uint32_t state = 1;
    for (size_t i = 0; i < noise->getDataSize(); ++i) {
        // A simple number sequence whose highest byte is used, as the low bits repeat soon. PNG
        // can hardly pack such noise, so its 65536 bytes stay far above the limit of 4096.
        state = state * 1664525u + 1013904223u;
        noise->getPixels()[i] = static_cast<unsigned char>(state >> 24);
    }
    f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Without a buffer the failure happens during write and not later at fclose, where write could
    // no longer report it.
    std::setvbuf(f, nullptr, _IONBF, 0);
    {
        // The inner block ends the limit before any other file is written.
        zuFileSizeLimit full(4096);
        ASSERT_TRUE(full.isActive());
        EXPECT_FALSE(noise->write(f, "out.png"));
    }
    std::fclose(f);
    ASSERT_EQ(_reports.texts().size(), 3u);
    EXPECT_EQ(_reports.texts()[0], "Cannot write image out.bmp: the name ends neither in .png nor in .tga");
    EXPECT_EQ(_reports.texts()[1], "Cannot write image empty.png: the image is empty");
    // The last part is the system's own text for the error.
    EXPECT_EQ(_reports.texts()[2], "Cannot write image out.png: File too large");
}

// Images kept beside a scene file: the file holds them without pixels, named by an external image
// entry or listed in the image info of the system directory, and the reader's resolution loads
// them from beside the file. Names that would lead out of the folder are never opened.
TEST_F(ImageInSceneFile, ImagesKeptBesideTheFileAreLoadedFromThereAfterReading) {
    zuSmartPointer<zuImage> grass = quadrants(zuImage::FORMAT_RGBA8);
    grass->setName("grass");
    grass->setFileName("c:/textures/grass.png");
    zuSmartPointer<zuImage> rock = quadrants(zuImage::FORMAT_RGB8);
    rock->setName("rock");
    rock->setFileName("rock.tga");
    zuSmartPointer<zuImage> sneaky = quadrants(zuImage::FORMAT_L8);
    sneaky->setName("sneaky");
    zuSmartPointer<zuImageList> all = zuCreate<zuImageList>();
    // The order matters: the list is read back by position, with the refused image last.
    for (zuImage* i : {grass.get(), rock.get(), sneaky.get()}) all->append(i);

    zuDirectory* system = zuResource::getSceneFileResource()->getSystemDirectory();
    zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
    // The system directory is referred to from the file and not written into it as an object.
    out->addExternalDependency(system);
    out->appendObject(all);
    auto entry = [&](zuImage* image, const char* name) {
        zuSmartPointer<zuExternalImageEntry> e = zuCreate<zuExternalImageEntry>();
        e->setDirectoryName(zuResource::getImageDirectoryName());
        e->setModes(zuExternalImageEntry::kBesideScene, zuExternalImageEntry::kByContent);
        e->setImage(image);
        e->setName(name);
        out->insertEntry(e);
    };
    // Only two images get an entry; rock is named through the image info below, so both ways are
    // covered.
    entry(grass, "grass.png");
    entry(sneaky, "../sneaky.png");
    auto* info = zuCast<zuImageInfo>(system->findOrCreateInfo("zuImageInfo"));
    ASSERT_NE(info, nullptr);
    info->appendImage(rock);
    // These names must be set before writing: they make the file hold the images without pixels,
    // under these names.
    grass->setKeptInFile("grass.png");
    rock->setKeptInFile("rock.tga");
    sneaky->setKeptInFile("../sneaky.png");
    const std::string scene = path("scene.zub");
    ASSERT_EQ(out->write(scene.c_str()), 1);
    // Cleared again once the scene is written, so the images are ordinary ones for the saves and
    // comparisons below.
    for (zuImage* i : {grass.get(), rock.get(), sneaky.get()}) i->setKeptInFile(nullptr);
    system->releaseCachedInfos();
    EXPECT_STREQ(grass->getFileName(), "c:/textures/grass.png"); // the image itself is untouched
    ASSERT_TRUE(grass->save(path("grass.png").c_str()));
    ASSERT_TRUE(rock->save(path("rock.tga").c_str()));
    // The file really exists outside the folder, so its refusal cannot be mistaken for a missing
    // file.
    std::ofstream(_dir + "/../sneaky.png") << "never read";
    EXPECT_LT(std::ifstream(scene, std::ios::binary | std::ios::ate).tellg(), 4000);

    zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
    ASSERT_TRUE(in->read(scene.c_str()));
    auto* list = zuCast<zuImageList>(in->getObject(0));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getCount(), 3u);
    // Reading alone brings no pixels; they arrive with the separate call that resolves external
    // images.
    for (zuImage* i : *list) EXPECT_TRUE(i->isEmpty());
    // The file gives the name the image is kept under, not the longer one the original still has.
    EXPECT_STREQ(list->get(0)->getFileName(), "grass.png");
    zuExternalImageReport report = zuResolveExternalImages(in);
    EXPECT_EQ(report.resolved, 2);
    EXPECT_TRUE(report.missing.empty());
    ASSERT_EQ(report.refused.size(), 1u);
    EXPECT_EQ(report.refused[0], "../sneaky.png");
    // Just grass and rock; the third stays empty, as checked after the loop.
    for (int k = 0; k < 2; ++k) {
        zuImage* back = list->get(uint32_t(k));
        zuImage* original = all->get(uint32_t(k));
        SCOPED_TRACE(original->getName());
        ASSERT_EQ(back->getWidth(), original->getWidth());
        EXPECT_EQ(back->getFormat(), original->getFormat());
        EXPECT_EQ(std::memcmp(back->getPixels(), original->getPixels(), back->getDataSize()), 0);
        EXPECT_STREQ(back->getName(), original->getName());
    }
    EXPECT_TRUE(list->get(2)->isEmpty());
    // Removed by hand, since it lies outside the folder and was not named through path.
    std::remove((_dir + "/../sneaky.png").c_str());

    // A file that is not there is listed, and loading it again finds nothing more to do.
    std::remove(path("rock.tga").c_str());
    zuSmartPointer<zuZUBFile> again = zuCreate<zuZUBFile>();
    ASSERT_TRUE(again->read(scene.c_str()));
    _reports.clear();
    report = zuResolveExternalImages(again);
    EXPECT_EQ(report.resolved, 1);
    ASSERT_EQ(report.missing.size(), 1u);
    // A missing file is listed with its full path, a refused one by the name stored in the scene.
    EXPECT_EQ(report.missing[0], path("rock.tga"));
    // Grass already has its pixels and rock is still missing, so a second pass loads nothing.
    EXPECT_EQ(zuResolveExternalImages(again).resolved, 0);
}

} // namespace
