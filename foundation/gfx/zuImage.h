#pragma once
#include "foundation/core/zuDataList.h"
#include "foundation/core/zuNamedObject.h"
#include "foundation/gfx/zuGfxApi.h"

#include <cstddef>
#include <cstdint>

// The bytes of an image, row after row.
ZU_DECLARE_VALUE_LIST(ZU_GFX_API, zuImageData, unsigned char)

// A picture in memory: width x height pixels of one format, rows stored top row first and tightly
// packed (a row is width x bytes-per-pixel bytes). Indexed images carry a palette of up to 256
// colours. Images read and write PNG (through libpng) and TGA (uncompressed and run-length
// compressed on reading, uncompressed on writing).
//
// Every file is outside input: sizes, counts and indices are checked against the file before
// anything is allocated, and a bad file gives one error report and leaves the image unchanged.
#define ZU_FIELDS_zuImage(F)                                                                                 \
    F(zuStringRef, _fileName, nullptr, )                                                                     \
    F(FORMAT, _format, FORMAT_RGBA8, )                                                                       \
    F(int, _width, 0, )                                                                                      \
    F(int, _height, 0, )                                                                                     \
    F(zuSmartPointer<zuImageData>, _pixels, nullptr, .owned("ImageObject"))                                  \
    F(zuSmartPointer<zuUnsignedIntList>, _palette, nullptr, .owned("ImageObject"))

class ZU_GFX_API zuImage : public zuNamedObject {
public:
    // Pixel formats, by their bytes in memory. The numbers are stored in files: never renumber.
    enum FORMAT : int {
        FORMAT_L8 = 0,       // luminance
        FORMAT_LA8 = 1,      // luminance, alpha
        FORMAT_INDEXED8 = 2, // palette index
        FORMAT_RGB8 = 5,     // red, green, blue
        FORMAT_RGBA8 = 7,    // red, green, blue, alpha
    };
    static bool isValidFormat(int format);
    static int getBytesPerPixel(FORMAT format);

    // The largest image accepted from a file or a caller: each side and the whole pixel storage.
    static constexpr int kMaxSide = 32768;
    static constexpr size_t kMaxBytes = size_t(1) << 30;

    ZU_DECLARE_CLASS(zuImage, zuNamedObject)
public:
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    FORMAT getFormat() const { return _format; }
    int getBytesPerPixel() const { return getBytesPerPixel(_format); }
    int getBitsPerPixel() const { return 8 * getBytesPerPixel(_format); }
    bool isEmpty() const { return _width == 0 || _height == 0; }
    size_t getRowSize() const { return size_t(_width) * size_t(getBytesPerPixel()); }
    size_t getDataSize() const { return getRowSize() * size_t(_height); }
    unsigned char* getPixels();
    const unsigned char* getPixels() const;
    unsigned char* getRow(int y) { return getPixels() + size_t(y) * getRowSize(); }
    const unsigned char* getRow(int y) const { return getPixels() + size_t(y) * getRowSize(); }

    const char* getFileName() const { return _fileName.c_str(); }
    void setFileName(const char* name) { _fileName = zuStringRef(name); }

    // A zeroed image of that format and size (an indexed one gets an empty palette). False, with
    // the image unchanged, for an unknown format or a size outside 1..kMaxSide or kMaxBytes.
    bool allocate(FORMAT format, int width, int height);
    // Copies pixels from memory whose rows are `rowPitch` bytes apart, top row first; a pitch of
    // 0 means rows padded to a multiple of 4 bytes (the usual pixel-transfer alignment).
    bool loadFromMemory(FORMAT format, int width, int height, const void* data, size_t rowPitch = 0);
    // Back to an empty RGBA image.
    void clearImage();
    bool copyFrom(const zuImage* other);

    // The pixel at (x, y) as bytes R, G, B, A packed from the low byte up (0 outside the image).
    // Luminance spreads to R, G and B; formats without alpha answer alpha 255.
    uint32_t getPixelRGBA(int x, int y) const;
    static uint32_t packRGBA(unsigned r, unsigned g, unsigned b, unsigned a) {
        return (r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16 | (a & 0xFF) << 24;
    }

    // Palette of an indexed image, entries packed as getPixelRGBA answers them.
    bool isIndexed() const { return _format == FORMAT_INDEXED8; }
    int getPaletteSize() const;
    uint32_t getPaletteEntry(int i) const;
    // At most 256 entries are kept.
    void setPalette(const uint32_t* entries, int count);
    bool isPaletteAlike(const zuImage* other) const;
    // Some palette entry is not fully opaque.
    bool paletteHasAlpha() const;
    // The format carries alpha (for an indexed image: its palette is not fully opaque).
    bool hasAlpha() const;

    // In-place conversion between the formats. Every format converts to every non-indexed one;
    // nothing converts to an indexed format. Colour to luminance uses the Rec. 601 weights.
    bool canConvert(FORMAT to) const;
    bool convert(FORMAT to);
    // Bilinear resampling into `to` (same format; an indexed image takes the nearest index).
    bool resample(zuImage* to, int width, int height) const;
    // Writes a one-component image of the same size into the alpha of this RGBA image.
    bool setAlphaFromImage(const zuImage* alpha);
    // A copy turned counter-clockwise (as the image is seen, top row up) by `degrees` about its
    // centre, into `to`. Quarter turns move pixels exactly (a quarter or three quarters swap width
    // and height); other angles keep the size and sample bilinearly (an indexed image: the nearest
    // pixel), and what comes from beyond the edges repeats the edge pixels. False, with `to`
    // unchanged, for an empty image, a null or same `to`, or an angle that is not finite.
    bool rotate(float degrees, zuImage* to) const;
    // Gives this image the palette of the indexed image `from`: every pixel becomes the index of the
    // palette colour nearest to the colour it shows now (so an indexed image keeps its look as far
    // as the palette allows), and the image becomes indexed. False, with the image unchanged, when
    // `from` is not an indexed image with a palette or this image is empty.
    bool takePalette(const zuImage* from);
    void flipVertically();

    // Files. load recognises PNG by its signature and reads anything else as TGA; save chooses
    // by the name's extension (.png or .tga, any case). The file name is kept on success.
    bool load(const char* fileName);
    bool save(const char* fileName) const;
    bool loadPng(const char* fileName);
    bool savePng(const char* fileName) const;
    bool loadTga(const char* fileName);
    bool saveTga(const char* fileName) const;
    // The same from and to memory; `name` only appears in reports.
    bool loadPngFromMemory(const void* data, size_t size, const char* name);
    bool loadTgaFromMemory(const void* data, size_t size, const char* name);

    void userCopyShallow(const zuObject* from) override;

private:
    // Reads the whole file and decodes it with `decode` (by content when null).
    bool loadFile(const char* fileName, bool (zuImage::*decode)(const void*, size_t, const char*));
    zuImageData* pixels() const;
    zuUnsignedIntList* palette() const;
    // Takes over `data` (exactly getDataSize() bytes for the new size) as the image's pixels.
    void adopt(FORMAT format, int width, int height, zuImageData* data);
};

ZU_META_ENUM(ZU_GFX_API, zuImage::FORMAT)
