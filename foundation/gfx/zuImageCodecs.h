#pragma once
// The file formats of zuImage, as plain functions over bytes in memory (internal to the graphics
// library). Decoders never trust the file: every size, offset, count and index is checked against
// the bytes there are, and the size the header claims against the decoded-size limit and against
// what a file of that length can possibly hold, before the pixels are allocated.
#include "foundation/gfx/zuImage.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct zuDecodedImage {
    zuImage::FORMAT format = zuImage::FORMAT_RGBA8;
    int width = 0;
    int height = 0;
    zuSmartPointer<zuImageData> pixels; // exactly zuImage::getDataSize(format, width, height) bytes
    uint32_t palette[256] = {};         // packed as zuImage::packRGBA
    int paletteSize = 0;
    // Set by the caller: the decoder stops once the header is checked and the format and size
    // are known, and allocates and decodes no pixels.
    bool headerOnly = false;
};

// A decoder answers false with `reason` saying what is wrong (for "Cannot read image <file>:
// <reason>"); `maxSide` is the largest width or height it may decode.
using zuImageDecoder = bool (*)(const unsigned char* data, size_t size, int maxSide, zuDecodedImage& out,
                                std::string& reason);

bool zuDecodePng(const unsigned char* data, size_t size, int maxSide, zuDecodedImage& out,
                 std::string& reason);
bool zuDecodeJpeg(const unsigned char* data, size_t size, int maxSide, zuDecodedImage& out,
                  std::string& reason);
bool zuDecodeTga(const unsigned char* data, size_t size, int maxSide, zuDecodedImage& out,
                 std::string& reason);
bool zuDecodeBmp(const unsigned char* data, size_t size, int maxSide, zuDecodedImage& out,
                 std::string& reason);
bool zuDecodeDds(const unsigned char* data, size_t size, int maxSide, zuDecodedImage& out,
                 std::string& reason);

// Which decoder a file's first bytes call for; TGA, which has no signature, for anything else.
zuImageDecoder zuDecoderForContent(const unsigned char* data, size_t size);

// Encoders of an uncompressed image (an indexed one needs its palette).
// PNG is compressed at zlib's fastest level (1): textures are written often and large, and the
// slower levels make files barely smaller (a few per cent) at several times the cost.
constexpr int zuPngCompressionLevel = 1;
// Receives encoded bytes in order; false stops the encoder (the write failed).
using zuByteSink = bool (*)(void* context, const unsigned char* data, size_t size);
bool zuEncodePng(const zuImage* image, zuByteSink sink, void* context, std::string& reason);
bool zuEncodePng(const zuImage* image, std::vector<unsigned char>& out, std::string& reason);
bool zuEncodeTga(const zuImage* image, std::vector<unsigned char>& out, std::string& reason);

// Block-compressed pixels. One block decodes to 4 x 4 pixels of R, G, B, A bytes, row by row.
void zuDecodeDxtBlock(zuImage::FORMAT format, const unsigned char* block, unsigned char rgba[64]);
// All blocks of a width x height image into tightly packed RGBA rows (width x 4 bytes each).
void zuDecodeDxt(zuImage::FORMAT format, int width, int height, const unsigned char* blocks,
                 unsigned char* rgba);
// Bytes of one block: 8 for DXT1, 16 for DXT3 and DXT5.
inline size_t zuDxtBlockSize(zuImage::FORMAT format) { return format == zuImage::FORMAT_DXT1 ? 8 : 16; }
// Some DXT1 block of the image uses its transparent colour.
bool zuDxt1HasTransparency(int width, int height, const unsigned char* blocks);
