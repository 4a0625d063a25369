#pragma once
#include "foundation/core/zuDataList.h"
#include "foundation/core/zuNamedObject.h"
#include "foundation/core/zuObjectList.h"
#include "foundation/gfx/zuGfxApi.h"
#include "foundation/gfx/zuGpuResource.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The bytes of an image, row after row.
ZU_DECLARE_VALUE_LIST(ZU_GFX_API, zuImageData, unsigned char)

// A picture in memory: width x height pixels of one format, rows stored top row first and tightly
// packed (a row is width x bytes-per-pixel bytes). Indexed images carry a palette of up to 256
// colours. The block-compressed formats (DXT1, DXT3, DXT5) store 4 x 4 pixel blocks instead,
// block rows top first; they are decoded where pixels are needed.
//
// Images are read by content, not by the name's extension: PNG (libpng), JPEG (libjpeg-turbo),
// TGA (uncompressed and run-length packed; 8, 15, 16, 24 and 32 bits), BMP (1, 4, 8, 16, 24 and
// 32 bits, run-length packed 4 and 8 bits, bit fields) and DDS (DXT1, DXT3, DXT5, and uncompressed
// RGB, RGBA and luminance; the top level of a plain 2D texture). They are written as PNG or TGA.
//
// Every file is outside input: sizes, counts and indices are checked against the file and against
// the decoded-size limit before anything large is allocated, and a bad file gives one error report
// naming the file and what is wrong, and leaves the image unchanged.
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
        FORMAT_DXT1 = 14,    // 8 bytes per block: two 5:6:5 colours, 2-bit indices, 1-bit alpha
        FORMAT_DXT3 = 15,    // 16 bytes per block: 4-bit alpha, then a DXT1 colour block
        FORMAT_DXT5 = 16,    // 16 bytes per block: interpolated alpha, then a DXT1 colour block
    };
    static bool isValidFormat(int format);
    static bool isCompressed(FORMAT format) {
        return format == FORMAT_DXT1 || format == FORMAT_DXT3 || format == FORMAT_DXT5;
    }
    // Bytes of one pixel; 0 for the block-compressed formats.
    static int getBytesPerPixel(FORMAT format);
    // 4 for DXT1, 8 for DXT3 and DXT5.
    static int getBitsPerPixel(FORMAT format);
    // Bytes of the pixels of an image of that format and size, or 0 for an unknown format or a size
    // outside 1..kMaxSide or above kMaxBytes.
    static size_t getDataSize(FORMAT format, int width, int height);

    // The largest image accepted from a caller: each side and the whole pixel storage.
    static constexpr int kMaxSide = 32768;
    static constexpr size_t kMaxBytes = size_t(1) << 30;
    // The largest width or height decoded from a file (kMaxSide at most). Files that claim more
    // are refused before their pixels are read. The default, kDefaultMaxDecodedSide, is replaced
    // by the "maxImageDimension" key of the "Importer" section of the process registry, read on
    // the first decode and again on readImporterSettings.
    static constexpr int kDefaultMaxDecodedSide = 16384;
    static int getMaxDecodedSide();
    static void setMaxDecodedSide(int side);
    static void readImporterSettings();

    ZU_DECLARE_CLASS(zuImage, zuNamedObject)
public:
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    FORMAT getFormat() const { return _format; }
    bool isCompressed() const { return isCompressed(_format); }
    int getBytesPerPixel() const { return getBytesPerPixel(_format); }
    int getBitsPerPixel() const { return getBitsPerPixel(_format); }
    bool isEmpty() const { return _width == 0 || _height == 0; }
    // Bytes of one row of pixels (of one row of blocks for a compressed image).
    size_t getRowSize() const;
    size_t getDataSize() const { return isEmpty() ? 0 : getDataSize(_format, _width, _height); }
    // The pixels for writing count as changed (see getDataVersion).
    unsigned char* getPixels();
    const unsigned char* getPixels() const;
    // Rows of an uncompressed image.
    unsigned char* getRow(int y) { return getPixels() + size_t(y) * getRowSize(); }
    const unsigned char* getRow(int y) const { return getPixels() + size_t(y) * getRowSize(); }
    // Grows with every change of the pixels, size, format or palette, so that copies made from the
    // image elsewhere (a texture on the graphics card) know when to be made again. Writing through
    // getPixels() counts as a change when the pointer is taken; code that writes pixels later
    // calls markDataChanged().
    uint32_t getDataVersion() const { return _dataVersion; }
    void markDataChanged() { ++_dataVersion; }

    const char* getFileName() const { return _fileName.c_str(); }
    void setFileName(const char* name) { _fileName = zuStringRef(name); }

    // A zeroed image of that format and size (an indexed one gets an empty palette). False, with
    // the image unchanged, for an unknown format or a size outside 1..kMaxSide or kMaxBytes.
    bool allocate(FORMAT format, int width, int height);
    // Copies pixels from memory whose rows are `rowPitch` bytes apart, top row first; a pitch of
    // 0 means rows padded to a multiple of 4 bytes (the usual pixel-transfer alignment). For a
    // compressed format the data are the blocks, getDataSize() bytes, and the pitch is ignored.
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
    // The format carries alpha: for an indexed image its palette is not fully opaque, for DXT1
    // some block uses its transparent colour.
    bool hasAlpha() const;

    // In-place conversion between the formats. Every format converts to every uncompressed one
    // that is not indexed (compressed images are decoded); nothing converts to an indexed or a
    // compressed format. Colour to luminance uses the Rec. 601 weights.
    bool canConvert(FORMAT to) const;
    bool convert(FORMAT to);
    // Resampling of an uncompressed image into `to` (same format; an indexed image takes the
    // nearest index). Each axis is filtered with a tent whose width follows the scale: bilinear
    // when enlarging, an average over the source pixels each output pixel covers when shrinking,
    // so that small copies do not alias. Channels are filtered independently (alpha is not
    // premultiplied). See zuImageResampler.h.
    bool resample(zuImage* to, int width, int height) const;
    // The next mipmap level into `to`: half the size on each side (at least 1), each pixel the
    // average of the 2 x 2 (or 2 x 1) pixels it covers; an odd side is resampled. False for a
    // compressed or indexed image, an empty one, or a 1 x 1 image (the last level).
    bool makeMipmap(zuImage* to) const;
    // Levels of a full chain from width x height down to 1 x 1, the image itself included.
    static int getMipmapLevelCount(int width, int height);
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
    // Makes this image RGBA: the colours of `color` (RGBA or RGB) with the luminance of `alpha` (a
    // one-component image of the same size) as alpha, in one pass. False, with this image
    // unchanged, for other formats, different sizes, or an input that is this image.
    bool setColorAndAlpha(const zuImage* color, const zuImage* alpha);
    // Uncompressed images only.
    void flipVertically();

    // Files. load recognises the format by the file's first bytes and reads a file that is none of
    // PNG, JPEG, BMP and DDS as TGA (which has no signature); save chooses by the name's extension
    // (.png or .tga, any case) and decodes a compressed image first. Only regular files are read
    // (never a folder, a FIFO or a device). The file name is kept on success.
    bool load(const char* fileName);
    // The same from the bytes of a file in memory; `name` stands for the file in reports.
    bool load(const void* data, size_t size, const char* name);
    // Whether load would succeed on that file: it is read and decoded, and nothing is reported.
    static bool canLoad(const char* fileName);
    // The format and size the header of a file gives, as load would decode it, without decoding
    // the pixels (so a file damaged past its header still answers true); nothing is reported.
    // False for a file that load refuses from its header alone. Any of the outputs may be null.
    static bool readFileInfo(const char* fileName, FORMAT* format = nullptr, int* width = nullptr,
                             int* height = nullptr);
    bool save(const char* fileName) const;
    bool loadPng(const char* fileName);
    bool savePng(const char* fileName) const;
    bool loadTga(const char* fileName);
    bool saveTga(const char* fileName) const;
    bool loadPngFromMemory(const void* data, size_t size, const char* name);
    bool loadTgaFromMemory(const void* data, size_t size, const char* name);
    bool loadJpegFromMemory(const void* data, size_t size, const char* name);
    bool loadBmpFromMemory(const void* data, size_t size, const char* name);
    bool loadDdsFromMemory(const void* data, size_t size, const char* name);
    // Encoded file bytes, for writing elsewhere (an archive, a network).
    bool encodePng(zuImageData* out) const;
    bool encodeTga(zuImageData* out) const;
    // Writes the image into an open file as PNG or TGA, chosen by the extension of `name` as save
    // chooses (`name` also stands for the file in reports); PNG is streamed as it is encoded.
    // False, reported, when the image cannot be encoded or the file does not take the bytes.
    bool write(std::FILE* file, const char* name) const;

    // Kept in a file of its own: while set, a scene file holds a stand-in in this image's place,
    // with its name and format, `fileName` (a plain name beside the scene) as file name and no
    // pixels; a reader loads the pixels from that file (zuExternalImageEntry.h). The image itself
    // is left as it is. Null or empty ends it.
    void setKeptInFile(const char* fileName);
    // The file name given to setKeptInFile, or null.
    const char* getKeptInFile() const;
    zuObject* getFileStandIn() const override;

    // Drawing: binds the image as the GL_TEXTURE_2D of the active texture unit in the current
    // context, made there once and again only when the data version moved on (or when mipmaps are
    // asked of a texture made without them). With `mipmaps` every level down to 1 x 1 is made
    // (makeMipmap) and loaded. Compressed images are loaded compressed when the device takes DXT
    // and they need no mipmaps, decoded otherwise. Answers the GL name, 0 when no context is
    // current or the image is empty (the unit is then left without a texture).
    unsigned bindTexture(bool mipmaps) const;
    // Whether the bound texture carries its mipmap levels.
    bool hasTextureMipmaps() const { return _gpuMipmaps; }

    void userCopyShallow(const zuObject* from) override;
    // A scene file's image must be whole: a known format, a size within the limits, exactly the
    // pixel bytes that size needs, at most 256 palette entries and no index past the palette.
    bool checkRead(const char** reason) const override;

private:
    using Decoder = bool (zuImage::*)(const void*, size_t, const char*);
    // Reads the whole file and decodes it with `decode` (by content when null).
    bool loadFile(const char* fileName, Decoder decode);
    static Decoder decoderFor(const void* data, size_t size);
    zuImageData* pixels() const;
    zuUnsignedIntList* palette() const;
    // Takes over `data` (exactly getDataSize() bytes for the new size) as the image's pixels.
    void adopt(FORMAT format, int width, int height, zuImageData* data);
    bool encode(zuImageData* out, bool png, const char* name) const;
    bool saveFile(const char* fileName, bool png) const;

    uint32_t _dataVersion = 1;
    // What scene files hold in this image's place while it is kept in a file of its own.
    zuSmartPointer<zuImage> _standIn;
    // The GL texture made from the pixels (not a reflected field: copies start without one).
    mutable zuGpuResource _gpuTexture{zuGpuResource::kTexture};
    mutable bool _gpuMipmaps = false;
};

ZU_META_ENUM(ZU_GFX_API, zuImage::FORMAT)

// A list of images, in order (the images of a texture, the levels of a mipmap chain).
ZU_DECLARE_OBJECT_LIST(ZU_GFX_API, zuImageList, zuImage)
