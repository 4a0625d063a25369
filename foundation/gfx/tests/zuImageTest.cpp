/*
 * Exercises zuImage through its public calls: saving and loading PNG and TGA files, converting
 * formats, copying, resampling, building mipmaps and tracking edits. The tests share one fixture,
 * which gives each a scratch directory and collects reported errors, so a failure can be checked
 * both by its return value and by its exact message. Inputs are either seeded pseudo-random images
 * or small byte arrays whose results can be worked out by hand. TGA files are assembled byte by
 * byte in memory, written to the scratch directory and loaded from there, while damaged PNG files
 * are cut from one that the library has just saved.
 */
#include "foundation/gfx/zuImage.h"
#include "foundation/core/zuCore.h"
#include "foundation/core/zuReport.h"
#include "foundation/gfx/zuGfx.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The fixture changes process-wide reporting state in SetUp and puts it back in TearDown, so a
// test that overrides either must still call the base version.
class Image : public ::testing::Test {
protected:
    void SetUp() override {
        // This runs before each test, so both registrations must tolerate being repeated within
        // one process.
        zuCore_arkRegister();
        zuGfx_arkRegister();
        // The sink captures this and is therefore valid only while the fixture lives. Only Error
        // reports are kept; lower levels are dropped and do not affect the counts the tests check.
        _previous = zuSetReportSink([this](zuReportLevel level, const std::string& text) {
            if (level == zuReportLevel::Error) _errors.push_back(text);
        });
        zuSetReportEcho(false);
        // mkdtemp replaces the six X characters in place, so the template has to be a writable
        // array, and _dir can be set only after the call.
        char dir[] = "/tmp/zuImageTestXXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        _dir = dir;
    }
    void TearDown() override {
        zuSetReportEcho(true);
        // Removing the capturing sink here keeps later reports from reaching a destroyed fixture.
        zuSetReportSink(_previous);
        // The files go first because rmdir removes only an empty directory. Names that were
        // registered but never written do no harm, as the result of remove is ignored.
        for (const std::string& f : _files) std::remove(f.c_str());
        rmdir(_dir.c_str());
    }
    // Builds a name and registers it for deletion without creating the file. A test that puts a
    // file in the directory by another route must delete it itself, or the directory stays behind.
    std::string path(const std::string& name) {
        _files.push_back(_dir + "/" + name);
        return _files.back();
    }
    std::string writeFile(const std::string& name, const Bytes& bytes) {
        std::string p = path(name);
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before a test loads it. An empty byte list still creates a file of
        // length zero.
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return p;
    }
    // Fills an image with bytes that depend only on the seed, so a failure can be repeated. It
    // returns a value, which rules out the ASSERT macros and is why the allocation is checked with
    // EXPECT.
    static zuSmartPointer<zuImage> pattern(zuImage::FORMAT format, int w, int h, unsigned seed) {
        zuSmartPointer<zuImage> image = zuCreate<zuImage>();
        EXPECT_TRUE(image->allocate(format, w, h));
        std::mt19937 random(seed);
        // Indexed pixels are drawn modulo this size, giving 0 to 36, so each one has a palette
        // entry.
        const int paletteSize = 37;
        for (size_t i = 0; i < image->getDataSize(); ++i)
            image->getPixels()[i] = static_cast<unsigned char>(
                format == zuImage::FORMAT_INDEXED8 ? random() % paletteSize : random());
        if (format == zuImage::FORMAT_INDEXED8) {
            std::vector<uint32_t> palette(paletteSize);
            for (uint32_t& c : palette) c = static_cast<uint32_t>(random());
            image->setPalette(palette.data(), paletteSize);
        }
        return image;
    }
    // The shape is compared first because memcmp takes its length from a alone. A failed ASSERT
    // leaves only this helper; the calling test carries on.
    static void expectSameImage(const zuImage* a, const zuImage* b) {
        ASSERT_EQ(a->getFormat(), b->getFormat());
        ASSERT_EQ(a->getWidth(), b->getWidth());
        ASSERT_EQ(a->getHeight(), b->getHeight());
        EXPECT_EQ(std::memcmp(a->getPixels(), b->getPixels(), a->getDataSize()), 0);
        EXPECT_TRUE(a->isPaletteAlike(b));
    }

    // Error texts in order of arrival. They accumulate over a test unless it clears them, so later
    // checks look at back().
    std::vector<std::string> _errors;
    // The sink that was installed before the test, handed back in TearDown.
    zuReportSink _previous;
    std::string _dir;
    std::vector<std::string> _files;
};

// One format paired with the file extension that selects the writer.
struct RoundTrip {
    zuImage::FORMAT format;
    const char* extension;
};

class ImageRoundTrip : public Image, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(ImageRoundTrip, WritesAndReadsBackEveryByte) {
    // With 13 pixels a row, the one-, two- and three-byte formats have rows of 13, 26 and 39
    // bytes. None is a multiple of four, so a mistake in row padding would shift the data.
    const RoundTrip& c = GetParam();
    zuSmartPointer<zuImage> original = pattern(c.format, 13, 7, 99);
    std::string file = path(std::string("pattern.") + c.extension);
    ASSERT_TRUE(original->save(file.c_str()));
    zuSmartPointer<zuImage> back = zuCreate<zuImage>();
    ASSERT_TRUE(back->load(file.c_str()));
    expectSameImage(original, back);
    EXPECT_STREQ(back->getFileName(), file.c_str());
    EXPECT_TRUE(_errors.empty());
}

// One entry spells its extension in capitals, so the choice of file type must ignore case.
INSTANTIATE_TEST_SUITE_P(
    Formats, ImageRoundTrip,
    ::testing::Values(RoundTrip{zuImage::FORMAT_L8, "png"}, RoundTrip{zuImage::FORMAT_LA8, "png"},
                      RoundTrip{zuImage::FORMAT_RGB8, "png"}, RoundTrip{zuImage::FORMAT_RGBA8, "png"},
                      RoundTrip{zuImage::FORMAT_INDEXED8, "png"}, RoundTrip{zuImage::FORMAT_L8, "tga"},
                      RoundTrip{zuImage::FORMAT_LA8, "tga"}, RoundTrip{zuImage::FORMAT_RGB8, "tga"},
                      RoundTrip{zuImage::FORMAT_RGBA8, "TGA"}, RoundTrip{zuImage::FORMAT_INDEXED8, "tga"}),
    [](const ::testing::TestParamInfo<RoundTrip>& info) {
        // GoogleTest needs unique suffixes made of letters, digits and underscores. Format number
        // plus extension meets that as long as no pair is listed twice.
        return std::to_string(int(info.param.format)) + "_" + info.param.extension;
    });

// A TGA file from its header fields and the bytes after the header.
Bytes tga(unsigned type, unsigned width, unsigned height, unsigned depth, unsigned descriptor,
          const Bytes& body, unsigned mapLength = 0, unsigned mapBits = 0, unsigned mapFirst = 0) {
    // The header is 18 bytes. Byte 0, the length of the optional ID field, stays zero, so the body
    // starts directly after the header.
    Bytes b(18, 0);
    b[1] = mapLength ? 1 : 0;
    b[2] = static_cast<unsigned char>(type);
    // Two-byte fields are stored low byte first: a width of 65535 becomes FF FF, and a map origin
    // of 4 becomes 04 00.
    b[3] = mapFirst & 0xFF, b[4] = mapFirst >> 8;
    b[5] = mapLength & 0xFF, b[6] = mapLength >> 8;
    b[7] = static_cast<unsigned char>(mapBits);
    b[12] = width & 0xFF, b[13] = width >> 8;
    b[14] = height & 0xFF, b[15] = height >> 8;
    b[16] = static_cast<unsigned char>(depth);
    b[17] = static_cast<unsigned char>(descriptor);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

TEST_F(Image, ReadsRunLengthTgaBottomUpInBgrOrder) {
    // 3x2, bottom row first: a run of three blue pixels, then red, a raw green, red again.
    Bytes body = {0x82, 255, 0,   0,               // run of 3: B=255
                  0x00, 0,   0,   255,             // raw 1: red
                  0x01, 0,   255, 0,   0, 0, 255}; // raw 2: green, red
    // Type 10 is run-length true colour. In a packet's first byte the top bit marks a run and the
    // low seven bits hold the count less one, so 0x82 repeats one pixel three times and 0x01
    // introduces two separate pixels. Descriptor 0 means bottom row first, which puts the blue run
    // at y = 1.
    std::string file = writeFile("rle.tga", tga(10, 3, 2, 24, 0, body));
    zuSmartPointer<zuImage> image = zuCreate<zuImage>();
    ASSERT_TRUE(image->load(file.c_str()));
    ASSERT_EQ(image->getFormat(), zuImage::FORMAT_RGB8);
    const uint32_t red = zuImage::packRGBA(255, 0, 0, 255), green = zuImage::packRGBA(0, 255, 0, 255),
                   blue = zuImage::packRGBA(0, 0, 255, 255);
    EXPECT_EQ(image->getPixelRGBA(0, 0), red);
    EXPECT_EQ(image->getPixelRGBA(1, 0), green);
    EXPECT_EQ(image->getPixelRGBA(2, 0), red);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(image->getPixelRGBA(x, 1), blue);
}

TEST_F(Image, ReadsColourMappedRunLengthTgaWithAMapOrigin) {
    // Map entries 4 and 5 (BGRA); one run of two index-5 pixels, top row first, right to left.
    Bytes body = {10, 20, 30, 40, 50, 60, 70, 80, 0x81, 5, 0x00, 4};
    // Descriptor 0x30 sets both the right-to-left and the top-first bits. The run 0x81 therefore
    // fills x = 2 and x = 1 with index 5, and the last packet puts index 4 at x = 0.
    std::string file = writeFile("map.tga", tga(9, 3, 1, 8, 0x30, body, 2, 32, 4));
    zuSmartPointer<zuImage> image = zuCreate<zuImage>();
    ASSERT_TRUE(image->load(file.c_str()));
    ASSERT_TRUE(image->isIndexed());
    // The map origin counts towards the size: 4 unused entries plus the 2 stored ones. Pixel
    // values can then index the palette without being shifted.
    EXPECT_EQ(image->getPaletteSize(), 6);
    EXPECT_EQ(image->getPixelRGBA(0, 0), zuImage::packRGBA(30, 20, 10, 40));
    EXPECT_EQ(image->getPixelRGBA(2, 0), zuImage::packRGBA(70, 60, 50, 80));
    EXPECT_TRUE(image->hasAlpha());
}

struct BadFile {
    const char* name;
    Bytes bytes;
    // Null where the wording comes from libpng; the test then asks only that some text follows the
    // prefix.
    const char* reason;
};

Bytes validPng() {
    // A 4x4 RGBA image written by the library itself, cut by the cases below.
    zuSmartPointer<zuImage> image = zuCreate<zuImage>();
    image->allocate(zuImage::FORMAT_RGBA8, 4, 4);
    for (size_t i = 0; i < image->getDataSize(); ++i)
        image->getPixels()[i] = static_cast<unsigned char>(i * 7);
    // mkstemps needs the length of the fixed suffix, 4 for ".png". This helper has no fixture to
    // clean up after it, so it removes its own file.
    char name[] = "/tmp/zuImageTestPngXXXXXX.png";
    int fd = mkstemps(name, 4);
    close(fd);
    image->savePng(name);
    std::ifstream in(name, std::ios::binary);
    // The empty braces become the end-of-stream iterator, so the whole file is read.
    Bytes b((std::istreambuf_iterator<char>(in)), {});
    std::remove(name);
    return b;
}

std::vector<BadFile> badFiles() {
    Bytes png = validPng();
    Bytes half(png.begin(), png.begin() + std::ptrdiff_t(png.size() / 2));
    // Eight bytes are exactly the PNG signature: the file is recognisable as PNG but has no chunk
    // after it.
    Bytes header(png.begin(), png.begin() + 8);
    // Enough data for 2 x 2 pixels of 3 bytes, so the cases using it can fail only because of
    // their header.
    Bytes rgb2x2(12, 0x7F);
    // Each case breaks one thing. A map of 200 entries from 100 reaches 300, beyond an 8-bit
    // index. Four 3-byte entries need 12 bytes and get 5. The 65535-square images would need about
    // 17 GB but carry 64 bytes, so the size arithmetic must not wrap at 32 bits. Run 0x82 writes
    // three pixels into an image of two. In the last TGA case the map has entries 0 and 1, and the
    // second pixel asks for 2.
    return {
        {"empty.tga", {}, "the TGA header is truncated"},
        {"short.tga", Bytes(10, 0), "the TGA header is truncated"},
        {"type.tga", tga(4, 2, 2, 24, 0, rgb2x2), "not a TGA file of a supported type"},
        {"nowidth.tga", tga(2, 0, 2, 24, 0, rgb2x2), "the TGA image has no pixels"},
        {"depth.tga", tga(2, 2, 2, 12, 0, rgb2x2), "the TGA pixel depth does not fit the image type"},
        {"nomap.tga", tga(1, 2, 2, 8, 0, Bytes(4, 0)), "the TGA colour map is missing or malformed"},
        {"bigmap.tga", tga(1, 2, 2, 8, 0, Bytes(4, 0), 200, 24, 100),
         "the TGA colour map is missing or malformed"},
        {"cutmap.tga", tga(1, 2, 2, 8, 0, Bytes(5, 0), 4, 24), "the TGA colour map is truncated"},
        {"cut.tga", tga(2, 2, 2, 24, 0, Bytes(11, 0)), "the TGA pixel data is truncated"},
        {"huge.tga", tga(2, 65535, 65535, 32, 0, Bytes(64, 0)), "the TGA pixel data is truncated"},
        {"hugerle.tga", tga(10, 65535, 65535, 32, 0, Bytes(64, 0x7F)), "the TGA pixel data is truncated"},
        {"overrun.tga", tga(10, 2, 1, 24, 0, {0x82, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0}),
         "the TGA run-length data overruns the image"},
        {"cutrle.tga", tga(10, 4, 1, 24, 0, {0x01, 1, 2, 3, 4, 5, 6, 0x01, 7}),
         "the TGA pixel data is truncated"},
        {"index.tga", tga(1, 2, 1, 8, 0, {1, 2, 3, 4, 5, 6, 0, 2}, 2, 24),
         "a TGA pixel lies outside the colour map"},
        {"half.png", half, nullptr},
        {"header.png", header, nullptr},
    };
}

TEST_F(Image, BadFilesAreReportedOnceAndLeaveTheImageAlone) {
    for (const BadFile& c : badFiles()) {
        SCOPED_TRACE(c.name);
        std::string file = writeFile(c.name, c.bytes);
        // The image already holds known content, so a loader that changed it before finding the
        // damage would fail the comparison at the end.
        zuSmartPointer<zuImage> image = pattern(zuImage::FORMAT_RGB8, 3, 2, 5);
        zuSmartPointer<zuImage> before = zuCreate<zuImage>();
        before->copyFrom(image);
        // Cleared for each file so that the count below covers this load alone.
        _errors.clear();
        EXPECT_FALSE(image->load(file.c_str()));
        // Has to be an ASSERT, since the next checks read element 0.
        ASSERT_EQ(_errors.size(), 1u);
        std::string prefix = "Cannot read image " + file + ": ";
        EXPECT_EQ(_errors[0].substr(0, prefix.size()), prefix);
        if (c.reason) {
            EXPECT_EQ(_errors[0], prefix + c.reason);
        } else {
            EXPECT_GT(_errors[0].size(), prefix.size()); // libpng's own words
        }
        expectSameImage(image, before);
    }
}

TEST_F(Image, MissingFilesAndUnknownExtensionsAreReported) {
    zuSmartPointer<zuImage> image = pattern(zuImage::FORMAT_L8, 2, 2, 1);
    // Built without path(), as nothing is ever created under this name.
    std::string missing = _dir + "/missing.png";
    EXPECT_FALSE(image->load(missing.c_str()));
    ASSERT_EQ(_errors.size(), 1u);
    EXPECT_EQ(_errors[0], "Cannot read image " + missing + ": No such file or directory");
    std::string bmp = path("picture.bmp");
    EXPECT_FALSE(image->save(bmp.c_str()));
    EXPECT_EQ(_errors.back(), "Cannot write image " + bmp + ": the name ends neither in .png nor in .tga");
    std::string nowhere = _dir + "/no/such/dir.png";
    EXPECT_FALSE(image->save(nowhere.c_str()));
    EXPECT_EQ(_errors.back(), "Cannot write image " + nowhere + ": No such file or directory");
    // A newly created image has no pixels until it is allocated or loaded, and saving it is
    // refused with a report.
    zuSmartPointer<zuImage> empty = zuCreate<zuImage>();
    std::string e = path("empty.tga");
    EXPECT_FALSE(empty->save(e.c_str()));
    EXPECT_EQ(_errors.back(), "Cannot write image " + e + ": the image is empty");
}

// A single pixel in the byte layout of one format and the bytes it must turn into in another.
struct Conversion {
    zuImage::FORMAT from;
    Bytes pixel;
    zuImage::FORMAT to;
    Bytes expected;
};

TEST_F(Image, ConvertsBetweenFormats) {
    // Grey is a weighted sum: pure red gives 77, where a plain mean would give 85. Going the other
    // way, grey is copied to the three colour channels and a missing alpha becomes 255. Indexed
    // pixels are looked up first, so index 1 yields 5, 6, 7, 8.
    const Conversion cases[] = {
        {zuImage::FORMAT_RGBA8, {255, 0, 0, 10}, zuImage::FORMAT_L8, {77}},
        {zuImage::FORMAT_RGB8, {10, 200, 30}, zuImage::FORMAT_LA8, {124, 255}},
        {zuImage::FORMAT_L8, {99}, zuImage::FORMAT_RGBA8, {99, 99, 99, 255}},
        {zuImage::FORMAT_LA8, {7, 8}, zuImage::FORMAT_RGB8, {7, 7, 7}},
        {zuImage::FORMAT_RGBA8, {1, 2, 3, 4}, zuImage::FORMAT_RGB8, {1, 2, 3}},
        {zuImage::FORMAT_INDEXED8, {1}, zuImage::FORMAT_RGBA8, {5, 6, 7, 8}},
        {zuImage::FORMAT_INDEXED8, {0}, zuImage::FORMAT_LA8, {255, 128}},
    };
    for (const Conversion& c : cases) {
        SCOPED_TRACE(int(c.from) * 100 + int(c.to));
        zuSmartPointer<zuImage> image = zuCreate<zuImage>();
        // The last argument is the row pitch. Passing the pixel's own size turns off the default
        // padding to four bytes, which a one-pixel row would not satisfy.
        ASSERT_TRUE(image->loadFromMemory(c.from, 1, 1, c.pixel.data(), c.pixel.size()));
        const uint32_t palette[] = {zuImage::packRGBA(255, 255, 255, 128), zuImage::packRGBA(5, 6, 7, 8)};
        if (c.from == zuImage::FORMAT_INDEXED8) image->setPalette(palette, 2);
        ASSERT_TRUE(image->convert(c.to));
        EXPECT_EQ(image->getFormat(), c.to);
        EXPECT_EQ(Bytes(image->getPixels(), image->getPixels() + image->getDataSize()), c.expected);
        // The palette must not outlive the conversion of an indexed image.
        EXPECT_EQ(image->getPaletteSize(), 0);
    }
    zuSmartPointer<zuImage> rgb = pattern(zuImage::FORMAT_RGB8, 2, 2, 4);
    // Nothing converts to indexed colour, and the refused call must leave the format as it was.
    EXPECT_FALSE(rgb->canConvert(zuImage::FORMAT_INDEXED8));
    EXPECT_FALSE(rgb->convert(zuImage::FORMAT_INDEXED8));
    EXPECT_EQ(rgb->getFormat(), zuImage::FORMAT_RGB8);
}

TEST_F(Image, MemoryRowsArePaddedToFourBytesByDefault) {
    // 3x2 RGB: 9 bytes a row, padded to 12.
    Bytes padded = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0};
    zuSmartPointer<zuImage> image = zuCreate<zuImage>();
    // With no pitch given, the second row is read from offset 12, hence the value 10 at its start.
    // The image itself keeps rows of 9 bytes without padding.
    ASSERT_TRUE(image->loadFromMemory(zuImage::FORMAT_RGB8, 3, 2, padded.data()));
    EXPECT_EQ(image->getRowSize(), 9u);
    EXPECT_EQ(image->getPixelRGBA(0, 1), zuImage::packRGBA(10, 11, 12, 255));
    EXPECT_EQ(image->getPixelRGBA(2, 1), zuImage::packRGBA(16, 17, 18, 255));
    EXPECT_FALSE(image->loadFromMemory(zuImage::FORMAT_RGB8, 3, 2, padded.data(), 8)); // pitch below a row
    EXPECT_FALSE(image->allocate(zuImage::FORMAT_RGB8, 0, 5));
    EXPECT_FALSE(image->allocate(zuImage::FORMAT_RGB8, zuImage::kMaxSide + 1, 1));
    // The cast produces a number that is no pixel format, to check that allocate validates it.
    EXPECT_FALSE(image->allocate(static_cast<zuImage::FORMAT>(3), 1, 1));
    // The refused calls above must not have disturbed the image loaded earlier.
    EXPECT_EQ(image->getWidth(), 3);
}

TEST_F(Image, CopiesOwnTheirPixels) {
    zuSmartPointer<zuImage> image = pattern(zuImage::FORMAT_INDEXED8, 5, 3, 8);
    zuSmartPointer<zuObject> copy = image->createCopy();
    // A plain pointer into the object that copy owns, so copy has to stay in scope while c is
    // used.
    auto* c = zuCast<zuImage>(copy.get());
    ASSERT_NE(c, nullptr);
    expectSameImage(image, c);
    // Flipping one bit is sure to change the byte, whatever the seed produced. Shared pixels would
    // then show up as equal below.
    image->getPixels()[0] ^= 1;
    uint32_t entry = 0;
    image->setPalette(&entry, 1);
    EXPECT_NE(c->getPixels()[0], image->getPixels()[0]);
    EXPECT_EQ(c->getPaletteSize(), 37);
}

TEST_F(Image, ResamplesBetweenPixelCentres) {
    // A horizontal ramp 0, 255 doubled in width: the outer pixels keep their values, the inner
    // ones blend a quarter and three quarters.
    Bytes ramp = {0, 255};
    zuSmartPointer<zuImage> image = zuCreate<zuImage>();
    ASSERT_TRUE(image->loadFromMemory(zuImage::FORMAT_L8, 2, 1, ramp.data(), 2));
    zuSmartPointer<zuImage> wide = zuCreate<zuImage>();
    ASSERT_TRUE(image->resample(wide, 4, 2));
    EXPECT_EQ(wide->getFormat(), zuImage::FORMAT_L8);
    // Output x has its centre at (x + 0.5) * 2 / 4 - 0.5 in the source: -0.25, 0.25, 0.75 and
    // 1.25. Held to the range 0 to 1 and multiplied by 255, these give 0, 63.75, 191.25 and 255,
    // then rounded. The single source row fills both output rows.
    const Bytes expected = {0, 64, 191, 255, 0, 64, 191, 255};
    EXPECT_EQ(Bytes(wide->getPixels(), wide->getPixels() + wide->getDataSize()), expected);
    EXPECT_FALSE(image->resample(wide, 0, 1));
}

TEST_F(Image, AlphaComesFromAOneComponentImageOfTheSameSize) {
    zuSmartPointer<zuImage> rgba = pattern(zuImage::FORMAT_RGBA8, 2, 1, 6);
    zuSmartPointer<zuImage> alpha = zuCreate<zuImage>();
    Bytes a = {17, 34};
    alpha->loadFromMemory(zuImage::FORMAT_L8, 2, 1, a.data(), 2);
    uint32_t before = rgba->getPixelRGBA(1, 0);
    ASSERT_TRUE(rgba->setAlphaFromImage(alpha));
    // Alpha sits in the top eight bits of a packed pixel, so the mask keeps the colour and the
    // second alpha value, 34, is shifted into place.
    EXPECT_EQ(rgba->getPixelRGBA(1, 0), (before & 0xFFFFFF) | 34u << 24);
    zuSmartPointer<zuImage> wrong = pattern(zuImage::FORMAT_L8, 1, 1, 6);
    EXPECT_FALSE(rgba->setAlphaFromImage(wrong));
}

TEST_F(Image, ShrinkingAveragesTheCoveredPixels) {
    // A one-pixel checkerboard: point sampling would answer black or white, filtering grey.
    zuSmartPointer<zuImage> board = zuCreate<zuImage>();
    ASSERT_TRUE(board->allocate(zuImage::FORMAT_L8, 64, 64));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) board->getRow(y)[x] = (x + y) % 2 ? 255 : 0;
    // The list mixes whole ratios with uneven ones such as 64 to 21, and includes 7 x 64, which
    // shrinks one axis only.
    const int sizes[][2] = {{32, 32}, {16, 16}, {21, 13}, {7, 64}, {1, 1}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
        zuSmartPointer<zuImage> small = zuCreate<zuImage>();
        ASSERT_TRUE(board->resample(small, size[0], size[1]));
        // The board's mean is 127.5. The margin of 16 allows for uneven coverage at odd ratios,
        // yet still rejects 0 and 255.
        for (int y = 0; y < size[1]; ++y)
            for (int x = 0; x < size[0]; ++x) EXPECT_NEAR(small->getRow(y)[x], 127.5, 16) << x << ", " << y;
    }
}

TEST_F(Image, ResamplingKeepsFlatColourAndOrder) {
    // Weights sum to one at every size: a flat image stays exactly flat.
    zuSmartPointer<zuImage> flat = zuCreate<zuImage>();
    ASSERT_TRUE(flat->allocate(zuImage::FORMAT_RGBA8, 100, 64));
    for (size_t i = 0; i < flat->getDataSize(); i += 4)
        std::memcpy(flat->getPixels() + i, "\x0b\xc8\x37\x80", 4);
    // Covers growing, shrinking, and both at once, as in 3 x 200. The comparison is exact, so
    // weights that miss one by a rounding step would show as a channel off by one.
    const int sizes[][2] = {{128, 64}, {256, 256}, {3, 200}, {1, 1}, {4096, 2}};
    for (const auto& size : sizes) {
        zuSmartPointer<zuImage> out = zuCreate<zuImage>();
        ASSERT_TRUE(flat->resample(out, size[0], size[1]));
        for (int y = 0; y < size[1]; ++y)
            for (int x = 0; x < size[0]; ++x)
                ASSERT_EQ(out->getPixelRGBA(x, y), zuImage::packRGBA(0x0b, 0xc8, 0x37, 0x80))
                    << size[0] << "x" << size[1];
    }
    // A ramp stretched from 100 to 128 pixels keeps its ends and never runs backwards.
    zuSmartPointer<zuImage> ramp = zuCreate<zuImage>();
    ASSERT_TRUE(ramp->allocate(zuImage::FORMAT_L8, 100, 1));
    // Integer steps that reach the limits exactly: 0 at x = 0 and 99 * 255 / 99 = 255 at x = 99.
    for (int x = 0; x < 100; ++x) ramp->getRow(0)[x] = static_cast<unsigned char>(x * 255 / 99);
    zuSmartPointer<zuImage> wide = zuCreate<zuImage>();
    ASSERT_TRUE(ramp->resample(wide, 128, 1));
    EXPECT_EQ(wide->getRow(0)[0], 0);
    EXPECT_EQ(wide->getRow(0)[127], 255);
    for (int x = 1; x < 128; ++x) EXPECT_GE(wide->getRow(0)[x], wide->getRow(0)[x - 1]);
}

TEST_F(Image, MipmapsAverageEachTwoByTwo) {
    // RGBA 4 x 2 to 2 x 1: each output pixel the rounded mean of its four.
    Bytes pixels = {0, 0, 0, 0, 10, 20, 30, 40, 100, 0, 0, 255, 200, 0, 0, 255,
                    1, 2, 3, 4, 11, 21, 31, 41, 100, 0, 0, 255, 201, 1, 1, 255};
    zuSmartPointer<zuImage> image = zuCreate<zuImage>();
    ASSERT_TRUE(image->loadFromMemory(zuImage::FORMAT_RGBA8, 4, 2, pixels.data(), 16));
    zuSmartPointer<zuImage> level = zuCreate<zuImage>();
    ASSERT_TRUE(image->makeMipmap(level));
    ASSERT_EQ(level->getWidth(), 2);
    ASSERT_EQ(level->getHeight(), 1);
    // Red is (0 + 10 + 1 + 11) / 4 = 5.5, rounded up to 6, and alpha is 85 / 4 = 21.25, rounded to
    // 21. Channels are averaged independently; colour is not weighted by alpha.
    EXPECT_EQ(level->getPixelRGBA(0, 0), zuImage::packRGBA(6, 11, 16, 21));
    EXPECT_EQ(level->getPixelRGBA(1, 0), zuImage::packRGBA(150, 0, 0, 255));
    // A side of 1 halves the other side alone; a chain ends at 1 x 1.
    zuSmartPointer<zuImage> next = zuCreate<zuImage>();
    ASSERT_TRUE(level->makeMipmap(next));
    // Only the width is halved here: (6 + 150) / 2 = 78, (11 + 0) / 2 = 5.5 giving 6, and (21 +
    // 255) / 2 = 138.
    EXPECT_EQ(next->getPixelRGBA(0, 0), zuImage::packRGBA(78, 6, 8, 138));
    EXPECT_FALSE(next->makeMipmap(level));
    // The longer side decides the count, with the full-size level included: 100, 50, 25, 12, 6, 3,
    // 1 makes seven.
    EXPECT_EQ(zuImage::getMipmapLevelCount(100, 64), 7);
    EXPECT_EQ(zuImage::getMipmapLevelCount(1, 1), 1);
    EXPECT_EQ(zuImage::getMipmapLevelCount(4096, 2048), 13);
    // An odd side is filtered rather than cut: a 3 x 3 image of one white centre becomes grey.
    zuSmartPointer<zuImage> odd = zuCreate<zuImage>();
    ASSERT_TRUE(odd->allocate(zuImage::FORMAT_L8, 3, 3));
    odd->getRow(1)[1] = 255;
    // The target is reused from above, so makeMipmap must replace its old size and format as well
    // as its pixels.
    ASSERT_TRUE(odd->makeMipmap(level));
    EXPECT_EQ(level->getWidth(), 1);
    EXPECT_GT(level->getRow(0)[0], 0);
    EXPECT_LT(level->getRow(0)[0], 255);
    zuSmartPointer<zuImage> indexed = pattern(zuImage::FORMAT_INDEXED8, 4, 4, 3);
    // Indexed images are refused, since the mean of two palette indexes names an unrelated colour.
    EXPECT_FALSE(indexed->makeMipmap(level));
}

TEST_F(Image, EveryEditMovesTheDataVersion) {
    zuSmartPointer<zuImage> image = pattern(zuImage::FORMAT_RGB8, 4, 4, 2);
    zuSmartPointer<zuImage> other = zuCreate<zuImage>();
    const uint32_t palette[] = {1, 2};
    // The edits run in this order on one image and build on each other: the allocation makes it
    // indexed just before the palette is set. The lambdas capture by reference and do nothing
    // until the loop calls them.
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"pixels for writing", [&] { image->getPixels()[0] = 1; }},
        {"conversion", [&] { image->convert(zuImage::FORMAT_RGBA8); }},
        {"copy", [&] { image->copyFrom(pattern(zuImage::FORMAT_L8, 2, 2, 9)); }},
        {"allocation", [&] { image->allocate(zuImage::FORMAT_INDEXED8, 3, 3); }},
        {"palette", [&] { image->setPalette(palette, 2); }},
        {"resampled into", [&] { other->resample(image, 5, 5); }},
        {"marked", [&] { image->markDataChanged(); }},
    };
    // Gives the source of the "resampled into" edit some pixels; this must happen before the loop.
    other->copyFrom(pattern(zuImage::FORMAT_RGB8, 6, 6, 1));
    for (const auto& e : edits) {
        const uint32_t before = image->getDataVersion();
        e.second();
        // The version must grow even when the content is replaced from another image that has a
        // count of its own.
        EXPECT_GT(image->getDataVersion(), before) << e.first;
    }
    const uint32_t before = image->getDataVersion();
    // A pointer to const selects the read-only getPixels. The non-const overload counts as an
    // edit, so code that only reads should go through const to avoid moving the version.
    const zuImage* reader = image;
    (void)reader->getPixels();
    (void)reader->getPixelRGBA(0, 0);
    EXPECT_EQ(image->getDataVersion(), before);
}

} // namespace
