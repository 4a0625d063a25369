/*
 * Holds an image's pixels, loads and saves them, converts and scales them and uploads them as a GL
 * texture. Loading picks a decoder from the content and hands its result to adopt(), which
 * replaces format, size and pixels together; allocation, conversion and resampling end there too.
 * Saving runs the other way through the PNG and TGA encoders, with compressed images decoded
 * first. Edits go through markDataChanged(), and bindTexture() compares the image's data version
 * with the one its texture was filled from to decide whether to upload again.
 */
#include "foundation/gfx/zuImage.h"

#include "foundation/core/zuFileSystem.h"
#include "foundation/core/zuFileTransaction.h"
#include "foundation/core/zuRegistry.h"
#include "foundation/core/zuReport.h"
#include "foundation/gfx/zuImageCodecs.h"
#include "foundation/gfx/zuImageResampler.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

ZU_IMPLEMENT_VALUE_LIST(zuImageData, unsigned char)
ZU_IMPLEMENT_CLASS(zuImage)
ZU_IMPLEMENT_OBJECT_LIST(zuImageList, zuImage)

ZU_DEFINE_META_ENUM(zuImage::FORMAT, "zuImage::FORMAT", {"FORMAT_L8", zuImage::FORMAT_L8},
                    {"FORMAT_LA8", zuImage::FORMAT_LA8}, {"FORMAT_INDEXED8", zuImage::FORMAT_INDEXED8},
                    {"FORMAT_RGB8", zuImage::FORMAT_RGB8}, {"FORMAT_RGBA8", zuImage::FORMAT_RGBA8},
                    {"FORMAT_DXT1", zuImage::FORMAT_DXT1}, {"FORMAT_DXT3", zuImage::FORMAT_DXT3},
                    {"FORMAT_DXT5", zuImage::FORMAT_DXT5})

namespace {

using Bytes = std::vector<unsigned char>;

int maxDecodedSide = 0; // 0 until the setting is read, on the first decode

// Blocks made by newData() and palettes come from this pool, even for scratch images that are
// themselves created in the "Temporary" pool.
zuMemoryPool* imagePool() { return zuGetMemoryPool("ImageObject"); }

// Files larger than this are not read at all: no image we accept needs more.
constexpr long kMaxFileSize = long(zuImage::kMaxBytes) + (long(1) << 20);

// Finds the size by seeking to the end, then reads everything in one call. The bytes are usable
// only when this returns true; each failure sets the reason and leaves reporting to the caller,
// which canLoad() uses to stay silent. An empty file succeeds with no bytes and is passed on to
// the decoder.
bool readWholeFile(const char* path, Bytes& out, std::string& reason) {
    const char* why = nullptr;
    FILE* f = zuOpenRegularFile(path, why);
    if (!f) {
        reason = why;
        return false;
    }
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(f) : -1;
    if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
        reason = "the file cannot be read";
        std::fclose(f);
        return false;
    }
    // Checked before the resize, so an oversized file costs no allocation.
    if (size > kMaxFileSize) {
        reason = "the file is too large";
        std::fclose(f);
        return false;
    }
    out.resize(size_t(size));
    size_t got = size ? std::fread(out.data(), 1, out.size(), f) : 0;
    std::fclose(f);
    if (got != out.size()) {
        reason = "the file cannot be read";
        return false;
    }
    return true;
}

// The file is written beside its target and renamed into place when complete, so a failed write
// never leaves a truncated image behind.
bool writeWholeFile(const char* path, const void* data, size_t size, std::string& reason) {
    zuFileTransaction files;
    std::FILE* f = files.add(path);
    if (!f) {
        reason = std::strerror(errno);
        return false;
    }
    if (size && std::fwrite(data, 1, size, f) != size) files.fail(errno);
    if (!files.commit()) {
        reason = std::strerror(files.getError());
        return false;
    }
    return true;
}

// Only the name is lowered, so the suffix must be given in lower case: "A.PNG" ends with ".png",
// but nothing would match ".PNG". The cast keeps bytes above 127 from reaching tolower() as
// negative values, for which its behaviour is undefined.
bool endsWithNoCase(const char* s, const char* suffix) {
    size_t n = std::strlen(s), m = std::strlen(suffix);
    if (n < m) return false;
    for (size_t i = 0; i < m; ++i)
        if (std::tolower(static_cast<unsigned char>(s[n - m + i])) != suffix[i]) return false;
    return true;
}

void reportRead(const char* name, const char* reason) {
    zuReportError("Cannot read image %s: %s", name ? name : "(memory)", reason);
}
void reportWrite(const char* name, const char* reason) {
    zuReportError("Cannot write image %s: %s", name ? name : "(memory)", reason);
}

// The new block belongs to no image yet. Callers fill it while the old pixels are still attached,
// which is what lets convert() read from one block and write to the other.
zuImageData* newData(size_t bytes) {
    zuImageData* d = zuCreate<zuImageData>(imagePool());
    d->setCount(static_cast<uint32_t>(bytes));
    return d;
}

// One pixel of an uncompressed, non-indexed format to and from R, G, B, A.
void decodePixel(zuImage::FORMAT f, const unsigned char* p, unsigned char rgba[4]) {
    switch (f) {
    case zuImage::FORMAT_L8:
        rgba[0] = rgba[1] = rgba[2] = p[0], rgba[3] = 255;
        break;
    case zuImage::FORMAT_LA8:
        rgba[0] = rgba[1] = rgba[2] = p[0], rgba[3] = p[1];
        break;
    case zuImage::FORMAT_RGB8:
        rgba[0] = p[0], rgba[1] = p[1], rgba[2] = p[2], rgba[3] = 255;
        break;
    case zuImage::FORMAT_RGBA8:
        std::memcpy(rgba, p, 4);
        break;
    default:
        break;
    }
}

// The weights add up to 256, so the shift by 8 divides them out again, and 128 rounds to nearest.
// Pure red gives (77 * 255 + 128) >> 8 = 77. A grey v gives (256 * v + 128) >> 8 = v, so L8
// survives a round trip through RGB8 unchanged.
unsigned char luminance(const unsigned char rgba[4]) {
    return static_cast<unsigned char>((77u * rgba[0] + 150u * rgba[1] + 29u * rgba[2] + 128u) >> 8);
}

// Drops what the target cannot hold: RGB8 loses alpha, LA8 loses colour and L8 loses both. Each
// case writes exactly the number of bytes getBytesPerPixel() gives for its format, which is the
// step convert() uses.
void encodePixel(zuImage::FORMAT f, const unsigned char rgba[4], unsigned char* p) {
    switch (f) {
    case zuImage::FORMAT_L8:
        p[0] = luminance(rgba);
        break;
    case zuImage::FORMAT_LA8:
        p[0] = luminance(rgba), p[1] = rgba[3];
        break;
    case zuImage::FORMAT_RGB8:
        std::memcpy(p, rgba, 3);
        break;
    case zuImage::FORMAT_RGBA8:
        std::memcpy(p, rgba, 4);
        break;
    default:
        break;
    }
}

// Red sits in the lowest byte and alpha in the highest: 0xFF0000FF is opaque red and comes out as
// 255, 0, 0, 255.
void unpack(uint32_t c, unsigned char rgba[4]) {
    rgba[0] = c & 0xFF, rgba[1] = (c >> 8) & 0xFF, rgba[2] = (c >> 16) & 0xFF, rgba[3] = c >> 24;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Formats and limits

bool zuImage::isValidFormat(int format) {
    // Each enumerator is named, so a number that is none of them is refused even if it lies
    // between two. getDataSize() and checkRead() ask this before they use the format for anything
    // else.
    switch (format) {
    case FORMAT_L8:
    case FORMAT_LA8:
    case FORMAT_INDEXED8:
    case FORMAT_RGB8:
    case FORMAT_RGBA8:
    case FORMAT_DXT1:
    case FORMAT_DXT3:
    case FORMAT_DXT5:
        return true;
    default:
        return false;
    }
}

// 0 marks the DXT formats, which have no bytes of their own for a single pixel. Code that steps
// through pixels by this value must deal with compressed images first.
int zuImage::getBytesPerPixel(FORMAT format) {
    switch (format) {
    case FORMAT_L8:
    case FORMAT_INDEXED8:
        return 1;
    case FORMAT_LA8:
        return 2;
    case FORMAT_RGB8:
        return 3;
    case FORMAT_RGBA8:
        return 4;
    default:
        return 0;
    }
}

// A DXT1 block stores 4x4 pixels in 8 bytes, so 64 bits over 16 pixels make 4 each; DXT3 and DXT5
// blocks take 16 bytes, which makes 8.
int zuImage::getBitsPerPixel(FORMAT format) {
    switch (format) {
    case FORMAT_DXT1:
        return 4;
    case FORMAT_DXT3:
    case FORMAT_DXT5:
        return 8;
    default:
        return 8 * getBytesPerPixel(format);
    }
}

// 0 stands for each kind of refusal: an unknown format, a side outside 1 to kMaxSide, or a total
// above kMaxBytes. Compressed sides round up to whole blocks: 5x5 in DXT1 needs 2 * 2 blocks of 8
// bytes, 32 in all, while 5x5 in RGB8 needs 75.
size_t zuImage::getDataSize(FORMAT format, int width, int height) {
    if (!isValidFormat(format) || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return 0;
    size_t bytes = isCompressed(format)
                       ? size_t((width + 3) / 4) * size_t((height + 3) / 4) * zuDxtBlockSize(format)
                       : size_t(width) * size_t(height) * size_t(getBytesPerPixel(format));
    return bytes <= kMaxBytes ? bytes : 0;
}

int zuImage::getMaxDecodedSide() {
    // A limit given to setMaxDecodedSide() before the first decode is kept and the registry is not
    // asked. The clamp there gives at least 1, so the value cannot fall back to the unread state.
    if (!maxDecodedSide) readImporterSettings();
    return maxDecodedSide;
}
void zuImage::setMaxDecodedSide(int side) { maxDecodedSide = std::clamp(side, 1, kMaxSide); }

// Reads the setting again on each call and replaces the limit in force, including one set by hand.
// A zero or negative setting ends up as 1 through the clamp.
void zuImage::readImporterSettings() {
    zuRegistry* registry = zuGetRegistry();
    int side = kDefaultMaxDecodedSide;
    registry->getValue(registry->findSection("Importer"), "maxImageDimension", side, kDefaultMaxDecodedSide);
    setMaxDecodedSide(side);
}

// For compressed images this is a row of blocks, covering four lines of pixels, so an offset is y
// / 4 rows and not y; getPixelRGBA() shows the use.
size_t zuImage::getRowSize() const {
    if (isCompressed()) return size_t((_width + 3) / 4) * zuDxtBlockSize(_format);
    return size_t(_width) * size_t(getBytesPerPixel());
}

// ---------------------------------------------------------------------------------------------
// Storage

zuImageData* zuImage::pixels() const {
    // Creates an empty block on first use, so callers need no null check. The const_cast lets
    // const readers do this too; what they see, an image without pixel bytes, does not change.
    if (!_pixels) const_cast<zuImage*>(this)->_pixels = zuCreate<zuImageData>(imagePool());
    return _pixels;
}

zuUnsignedIntList* zuImage::palette() const {
    if (!_palette) const_cast<zuImage*>(this)->_palette = zuCreate<zuUnsignedIntList>(imagePool());
    return _palette;
}

// Handing out the writable pointer counts as the edit, because writes through it cannot be noticed
// later. After a bindTexture(), ask for the pointer again before writing more; through an old one
// the texture would keep the former pixels.
unsigned char* zuImage::getPixels() {
    markDataChanged();
    return pixels()->data();
}
const unsigned char* zuImage::getPixels() const { return pixels()->data(); }

// Nothing is checked here: the block must already have the size that format, width and height call
// for. Other formats lose a leftover palette, but FORMAT_INDEXED8 keeps the entries it finds, so a
// caller with a new palette sets it after this call. Anything still needed from the old pixels
// must be read before.
void zuImage::adopt(FORMAT format, int width, int height, zuImageData* data) {
    _format = format;
    _width = width;
    _height = height;
    _pixels = data;
    if (format != FORMAT_INDEXED8) palette()->removeAll();
    markDataChanged();
}

bool zuImage::allocate(FORMAT format, int width, int height) {
    size_t bytes = getDataSize(format, width, height);
    if (!bytes) return false;
    adopt(format, width, height, newData(bytes));
    // adopt() lets an indexed image keep its old entries; a newly allocated one starts without
    // any.
    if (format == FORMAT_INDEXED8) palette()->removeAll();
    return true;
}

// The pitch is the distance in bytes between source rows; 0 means rows padded to 4 bytes, and
// compressed data ignore it. All checks come before adopt(), so a refused call leaves the image as
// it was. Indexed data arrive without a palette: the entries the image already had stay until
// setPalette() is called.
bool zuImage::loadFromMemory(FORMAT format, int width, int height, const void* data, size_t rowPitch) {
    size_t bytes = getDataSize(format, width, height);
    if (!data || !bytes) return false;
    const auto* src = static_cast<const unsigned char*>(data);
    zuImageData* d;
    if (isCompressed(format)) {
        d = newData(bytes);
        std::memcpy(d->data(), src, bytes);
    } else {
        size_t row = size_t(width) * size_t(getBytesPerPixel(format));
        // Rounds up to a multiple of 4: five RGB8 pixels take 15 bytes and the next row starts at
        // 16. Tightly packed rows of such a width need their real pitch passed in.
        if (rowPitch == 0) rowPitch = (row + 3) & ~size_t(3);
        if (rowPitch < row) return false;
        d = newData(bytes);
        // Padding is dropped here. Stored rows follow each other directly, which getRowSize() and
        // the upload in bindTexture() count on.
        for (int y = 0; y < height; ++y)
            std::memcpy(d->data() + size_t(y) * row, src + size_t(y) * rowPitch, row);
    }
    adopt(format, width, height, d);
    return true;
}

void zuImage::clearImage() {
    adopt(FORMAT_RGBA8, 0, 0, zuCreate<zuImageData>(imagePool()));
    palette()->removeAll();
}

bool zuImage::copyFrom(const zuImage* other) {
    if (!other) return false;
    if (other == this) return true;
    zuImageData* d = newData(other->getDataSize());
    if (other->getDataSize()) std::memcpy(d->data(), other->getPixels(), other->getDataSize());
    adopt(other->_format, other->_width, other->_height, d);
    if (other->isIndexed()) setPalette(other->palette()->data(), other->getPaletteSize());
    _fileName = other->_fileName;
    setName(other->getNameRef());
    return true;
}

void zuImage::userCopyShallow(const zuObject* from) {
    zuNamedObject::userCopyShallow(from);
    // Pixels are values: a copy of an image owns its own.
    auto* other = static_cast<const zuImage*>(from);
    zuImageData* d = newData(other->getDataSize());
    if (other->getDataSize()) std::memcpy(d->data(), other->getPixels(), other->getDataSize());
    _pixels = d;
    // setPalette() writes into the list _palette points at, so a new one is put there first; a
    // list shared with the source would otherwise be rewritten in place.
    _palette = zuCreate<zuUnsignedIntList>(imagePool());
    setPalette(other->palette()->data(), other->getPaletteSize());
    markDataChanged();
}

// Tests the fields without assuming that they agree, and points the reason, which must not be
// null, at the first mismatch; on success it is left alone. The order matters: format and sides
// are checked before the byte count derived from them, and the pixels are scanned only once that
// count is known to match.
bool zuImage::checkRead(const char** reason) const {
    if (!isValidFormat(_format)) {
        *reason = "has an unknown pixel format";
        return false;
    }
    if (_width < 0 || _height < 0 || _width > kMaxSide || _height > kMaxSide) {
        *reason = "has a size outside the image limits";
        return false;
    }
    // Looks at _pixels itself, since pixels() would create a block during the check; a missing one
    // counts as 0 bytes.
    const size_t have = _pixels ? _pixels->getCount() : 0;
    if (have != getDataSize()) {
        *reason = "holds pixel data that do not match its width, height and format";
        return false;
    }
    if (getPaletteSize() > 256) {
        *reason = "has a palette of more than 256 colours";
        return false;
    }
    // With 16 colours the pixels may hold 0 to 15, so an index equal to the size already fails. An
    // indexed image with pixels but no palette fails here as well.
    if (isIndexed()) {
        const unsigned char* p = getPixels();
        const int entries = getPaletteSize();
        for (size_t i = 0; i < have; ++i)
            if (p[i] >= entries) {
                *reason = "has a pixel that indexes past its palette";
                return false;
            }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Pixels and palettes

uint32_t zuImage::getPixelRGBA(int x, int y) const {
    // A point outside the image gives 0, the same value as a transparent black pixel, so callers
    // cannot tell the two apart.
    if (x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    if (isCompressed()) {
        // The whole 4x4 block is decoded to reach one pixel, so convert the image first when
        // reading many. Pixel (5, 6) lies in column 1 and row 1 of the blocks, and inside the
        // block at byte 16 * 2 + 4 * 1 = 36.
        unsigned char texels[64];
        const unsigned char* block =
            getPixels() + size_t(y / 4) * getRowSize() + size_t(x / 4) * zuDxtBlockSize(_format);
        zuDecodeDxtBlock(_format, block, texels);
        const unsigned char* t = texels + 16 * (y % 4) + 4 * (x % 4);
        return packRGBA(t[0], t[1], t[2], t[3]);
    }
    const unsigned char* p = getRow(y) + size_t(x) * size_t(getBytesPerPixel());
    if (isIndexed()) return getPaletteEntry(p[0]);
    unsigned char c[4] = {};
    decodePixel(_format, p, c);
    return packRGBA(c[0], c[1], c[2], c[3]);
}

int zuImage::getPaletteSize() const { return static_cast<int>(palette()->getCount()); }

// An index outside the palette reads as 0, transparent black, which is why convert() and
// getPixelRGBA() do no range check of their own.
uint32_t zuImage::getPaletteEntry(int i) const {
    return i >= 0 && i < getPaletteSize() ? palette()->get(static_cast<uint32_t>(i)) : 0;
}

// Null entries empty the palette whatever the count says, and a count above 256 is cut, as a
// one-byte index reaches no further. The pixels are not compared with the new size.
void zuImage::setPalette(const uint32_t* entries, int count) {
    zuUnsignedIntList* p = palette();
    count = entries ? std::clamp(count, 0, 256) : 0;
    std::vector<uint32_t> copy(entries, entries + count); // entries may be this palette
    p->setCount(static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) p->set(static_cast<uint32_t>(i), copy[size_t(i)]);
    markDataChanged();
}

bool zuImage::isPaletteAlike(const zuImage* other) const {
    if (!other || other->getPaletteSize() != getPaletteSize()) return false;
    for (int i = 0; i < getPaletteSize(); ++i)
        if (getPaletteEntry(i) != other->getPaletteEntry(i)) return false;
    return true;
}

// Alpha is the top byte of an entry. All entries are considered, whether or not a pixel uses them,
// and an empty palette counts as opaque.
bool zuImage::paletteHasAlpha() const {
    for (int i = 0; i < getPaletteSize(); ++i)
        if ((getPaletteEntry(i) >> 24) != 0xFF) return true;
    return false;
}

// LA8, RGBA8, DXT3 and DXT5 answer by format alone, so an RGBA8 image whose alpha is 255
// throughout still gives true. Only palettes and DXT1 blocks, which can mark single texels as
// transparent, are looked into.
bool zuImage::hasAlpha() const {
    switch (_format) {
    case FORMAT_LA8:
    case FORMAT_RGBA8:
    case FORMAT_DXT3:
    case FORMAT_DXT5:
        return true;
    case FORMAT_INDEXED8:
        return paletteHasAlpha();
    case FORMAT_DXT1:
        return !isEmpty() && zuDxt1HasTransparency(_width, _height, getPixels());
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Conversion, resampling, mipmaps

bool zuImage::canConvert(FORMAT to) const {
    // Keeping the present format is allowed for each valid one. Otherwise indexed and compressed
    // formats can be converted from but not to, as nothing here reduces colours to a palette or
    // builds blocks.
    return isValidFormat(to) && (to == _format || (to != FORMAT_INDEXED8 && !isCompressed(to)));
}

bool zuImage::convert(FORMAT to) {
    if (!canConvert(to)) return false;
    if (to == _format) return true;
    const size_t count = size_t(_width) * size_t(_height);
    const int outSize = getBytesPerPixel(to);
    zuImageData* d = newData(count * size_t(outSize));
    unsigned char* dst = d->data();
    if (isCompressed()) {
        // An empty compressed image still converts; only its format changes.
        if (count) {
            Bytes rgba(count * 4);
            zuDecodeDxt(_format, _width, _height, getPixels(), rgba.data());
            for (size_t i = 0; i < count; ++i) encodePixel(to, &rgba[4 * i], dst + i * size_t(outSize));
        }
        adopt(to, _width, _height, d);
        return true;
    }
    const unsigned char* src = getPixels();
    const int inSize = getBytesPerPixel();
    unsigned char c[4] = {};
    for (size_t i = 0; i < count; ++i) {
        if (isIndexed())
            unpack(getPaletteEntry(src[i]), c);
        else
            decodePixel(_format, src + i * size_t(inSize), c);
        encodePixel(to, c, dst + i * size_t(outSize));
    }
    // Must stay after the loop: adopt() replaces the block src points into and empties the palette
    // that getPaletteEntry() reads.
    adopt(to, _width, _height, d);
    return true;
}

// Writes the scaled pixels to another image, which keeps its own names and is left untouched on
// refusal. Scaling an image onto itself is refused, as are compressed images, which need convert()
// first.
bool zuImage::resample(zuImage* to, int width, int height) const {
    if (!to || to == this || isEmpty() || isCompressed()) return false;
    const size_t bytes = getDataSize(_format, width, height);
    if (!bytes) return false;
    const int n = getBytesPerPixel();
    zuImageData* d = newData(bytes);
    unsigned char* out = d->data();
    if (isIndexed()) {
        // Indices do not blend: the nearest one.
        for (int y = 0; y < height; ++y) {
            // Scales the row number down to one below _height: going from 4 rows to 2, target rows
            // 0 and 1 take source rows 0 and 2. The product is formed in 64 bits, so it cannot
            // overflow.
            const unsigned char* row = getRow(int(int64_t(y) * _height / height));
            for (int x = 0; x < width; ++x)
                out[size_t(y) * size_t(width) + size_t(x)] = row[int64_t(x) * _width / width];
        }
    } else {
        zuResampleImage8(getPixels(), _width, _height, getRowSize(), out, width, height,
                         size_t(width) * size_t(n), n);
    }
    to->adopt(_format, width, height, d);
    // Set after adopt(), which would otherwise leave an indexed target with the entries it had
    // before.
    if (isIndexed()) to->setPalette(palette()->data(), getPaletteSize());
    return true;
}

// Both sides halve, rounding down and stopping at 1, until both are 1: 5x3, 2x1, 1x1 makes 3
// levels. makeMipmap() shrinks by the same rule, so its chain has the same length.
int zuImage::getMipmapLevelCount(int width, int height) {
    int levels = 1;
    while (width > 1 || height > 1) {
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        ++levels;
    }
    return levels;
}

// Refusing a 1x1 image is what ends the loop in bindTexture(). Indexed and compressed images are
// refused too, so they must be converted before a chain is made.
bool zuImage::makeMipmap(zuImage* to) const {
    if (!to || to == this || isEmpty() || isCompressed() || isIndexed() || (_width == 1 && _height == 1))
        return false;
    const int w = std::max(1, _width / 2), h = std::max(1, _height / 2), n = getBytesPerPixel();
    zuImageData* d = newData(getDataSize(_format, w, h));
    // Halving works on exact pairs of pixels, with a side of 1 staying 1. A 6x1 image qualifies; a
    // 5x4 one does not, as 5 pixels leave one over, and goes to the general resampler.
    const bool even = (_width == 1 || _width % 2 == 0) && (_height == 1 || _height % 2 == 0);
    if (even)
        zuHalveImage8(getPixels(), _width, _height, d->data(), n);
    else
        zuResampleImage8(getPixels(), _width, _height, getRowSize(), d->data(), w, h, size_t(w) * size_t(n),
                         n);
    to->adopt(_format, w, h, d);
    return true;
}

// Overwrites only the fourth byte of each RGBA8 pixel. The formats and sizes are compared first,
// as the loop uses one pixel count for both images.
bool zuImage::setAlphaFromImage(const zuImage* alpha) {
    if (!alpha || _format != FORMAT_RGBA8 || alpha->_format != FORMAT_L8 || alpha->_width != _width ||
        alpha->_height != _height)
        return false;
    size_t count = size_t(_width) * size_t(_height);
    unsigned char* p = getPixels();
    const unsigned char* a = alpha->getPixels();
    for (size_t i = 0; i < count; ++i) p[4 * i + 3] = a[i];
    return true;
}

// Swaps rows from the outside in: of 5 rows, 0 and 4 change places, then 1 and 3, and row 2 stays.
// Compressed images are left as they are, without a report, since their pixel rows lie inside
// blocks.
void zuImage::flipVertically() {
    if (isCompressed()) return;
    size_t row = getRowSize();
    std::vector<unsigned char> line(row);
    for (int y = 0; y < _height / 2; ++y) {
        unsigned char* a = getRow(y);
        unsigned char* b = getRow(_height - 1 - y);
        std::memcpy(line.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, line.data(), row);
    }
}

// ---------------------------------------------------------------------------------------------
// Files

zuImage::Decoder zuImage::decoderFor(const void* data, size_t size) {
    // Turns the codec chosen from the content into the member that also reports and adopts.
    // Whatever is not matched here is read as TGA, so a further codec needs its own line.
    zuImageDecoder d = zuDecoderForContent(static_cast<const unsigned char*>(data), size);
    if (d == &zuDecodePng) return &zuImage::loadPngFromMemory;
    if (d == &zuDecodeJpeg) return &zuImage::loadJpegFromMemory;
    if (d == &zuDecodeBmp) return &zuImage::loadBmpFromMemory;
    if (d == &zuDecodeDds) return &zuImage::loadDdsFromMemory;
    return &zuImage::loadTgaFromMemory;
}

// A null decoder means choosing by content; loadPng() and loadTga() insist on their format. The
// name is stored only after decoding has succeeded, so a failed load leaves both the pixels and
// the file name as they were.
bool zuImage::loadFile(const char* fileName, Decoder decode) {
    if (!fileName) return false;
    Bytes bytes;
    std::string reason;
    if (!readWholeFile(fileName, bytes, reason)) {
        reportRead(fileName, reason.c_str());
        return false;
    }
    if (!decode) decode = decoderFor(bytes.data(), bytes.size());
    if (!(this->*decode)(bytes.data(), bytes.size(), fileName)) return false;
    setFileName(fileName);
    return true;
}

bool zuImage::load(const char* fileName) { return loadFile(fileName, nullptr); }
bool zuImage::loadPng(const char* fileName) { return loadFile(fileName, &zuImage::loadPngFromMemory); }
bool zuImage::loadTga(const char* fileName) { return loadFile(fileName, &zuImage::loadTgaFromMemory); }

// Runs the full decoder and drops the result, so it costs about as much as loading, but reports
// nothing on failure.
bool zuImage::canLoad(const char* fileName) {
    Bytes bytes;
    std::string reason;
    if (!fileName || !readWholeFile(fileName, bytes, reason)) return false;
    zuDecodedImage decoded;
    return zuDecoderForContent(bytes.data(), bytes.size())(bytes.data(), bytes.size(), getMaxDecodedSide(), decoded,
                                                           reason);
}

// Each of the three outputs may be null, and none is written on failure. The header-only request
// goes to the decoder; the file itself is still read whole.
bool zuImage::readFileInfo(const char* fileName, FORMAT* format, int* width, int* height) {
    Bytes bytes;
    std::string reason;
    if (!fileName || !readWholeFile(fileName, bytes, reason)) return false;
    zuDecodedImage decoded;
    decoded.headerOnly = true;
    if (!zuDecoderForContent(bytes.data(), bytes.size())(bytes.data(), bytes.size(), getMaxDecodedSide(),
                                                         decoded, reason))
        return false;
    if (format) *format = decoded.format;
    if (width) *width = decoded.width;
    if (height) *height = decoded.height;
    return true;
}

bool zuImage::load(const void* data, size_t size, const char* name) {
    // Null data count as 0 bytes whatever the size says, here and again in the decoders below.
    return (this->*decoderFor(data, data ? size : 0))(data, size, name);
}

#define ZU_IMAGE_DECODER(MEMBER, FN)                                                                         \
    bool zuImage::MEMBER(const void* data, size_t size, const char* name) {                                  \
        zuDecodedImage decoded;                                                                              \
        std::string reason;                                                                                  \
        if (!FN(static_cast<const unsigned char*>(data), data ? size : 0, getMaxDecodedSide(), decoded,      \
                reason)) {                                                                                   \
            reportRead(name, reason.c_str());                                                                \
            return false;                                                                                    \
        }                                                                                                    \
        adopt(decoded.format, decoded.width, decoded.height, decoded.pixels);                                \
        if (decoded.format == FORMAT_INDEXED8) setPalette(decoded.palette, decoded.paletteSize);             \
        return true;                                                                                         \
    }

// Each of these members decodes into a local first, so a refusal is reported and leaves the image
// alone. On success the pixels are adopted and then, for an indexed image, the palette is set.
// Their shared signature is what lets loadFile() call them through one member pointer.
ZU_IMAGE_DECODER(loadPngFromMemory, zuDecodePng)
ZU_IMAGE_DECODER(loadTgaFromMemory, zuDecodeTga)
ZU_IMAGE_DECODER(loadJpegFromMemory, zuDecodeJpeg)
ZU_IMAGE_DECODER(loadBmpFromMemory, zuDecodeBmp)
ZU_IMAGE_DECODER(loadDdsFromMemory, zuDecodeDds)
#undef ZU_IMAGE_DECODER

bool zuImage::encode(zuImageData* out, bool png, const char* name) const {
    // Builds the complete file in memory. The output is filled only at the end, so on failure it
    // keeps what it held.
    if (!out) return false;
    if (isEmpty()) {
        reportWrite(name, "the image is empty");
        return false;
    }
    if (isIndexed() && getPaletteSize() == 0) {
        reportWrite(name, "the indexed image has no palette");
        return false;
    }
    // Compressed pixels are written decoded.
    zuSmartPointer<zuImage> decoded;
    const zuImage* source = this;
    // The decoding happens on a scratch copy, so this image keeps its blocks. Without alpha, RGB8
    // is enough and spares a byte per pixel.
    if (isCompressed()) {
        decoded = zuCreate<zuImage>(zuGetMemoryPool("Temporary"));
        decoded->copyFrom(this);
        decoded->convert(hasAlpha() ? FORMAT_RGBA8 : FORMAT_RGB8);
        source = decoded;
    }
    Bytes bytes;
    std::string reason;
    if (!(png ? zuEncodePng(source, bytes, reason) : zuEncodeTga(source, bytes, reason))) {
        reportWrite(name, reason.c_str());
        return false;
    }
    out->setCount(static_cast<uint32_t>(bytes.size()));
    if (!bytes.empty()) std::memcpy(out->data(), bytes.data(), bytes.size());
    return true;
}

bool zuImage::encodePng(zuImageData* out) const { return encode(out, true, getName()); }
bool zuImage::encodeTga(zuImageData* out) const { return encode(out, false, getName()); }

bool zuImage::write(std::FILE* file, const char* name) const {
    // The name chooses the format and appears in reports; the file is written from its current
    // position and stays open for the caller. TGA is encoded in memory and written at once, while
    // PNG is passed on piece by piece.
    if (!file || !name) return false;
    const bool png = endsWithNoCase(name, ".png");
    if (!png && !endsWithNoCase(name, ".tga")) {
        reportWrite(name, "the name ends neither in .png nor in .tga");
        return false;
    }
    if (!png) {
        zuSmartPointer<zuImageData> bytes = zuCreate<zuImageData>(zuGetMemoryPool("Temporary"));
        if (!encode(bytes, false, name)) return false;
        if (bytes->getCount() &&
            std::fwrite(bytes->data(), 1, bytes->getCount(), file) != bytes->getCount()) {
            reportWrite(name, std::strerror(errno));
            return false;
        }
        return true;
    }
    if (isEmpty()) {
        reportWrite(name, "the image is empty");
        return false;
    }
    zuSmartPointer<zuImage> decoded;
    const zuImage* source = this;
    if (isCompressed()) {
        decoded = zuCreate<zuImage>(zuGetMemoryPool("Temporary"));
        decoded->copyFrom(this);
        decoded->convert(hasAlpha() ? FORMAT_RGBA8 : FORMAT_RGB8);
        source = decoded;
    }
    // The encoder's pieces are gathered into large writes.
    struct Sink {
        std::FILE* f;
        std::vector<unsigned char> buffer;
        int error = 0;
        bool put(const unsigned char* d, size_t n) {
            // Empties the buffer when the next piece would not fit, so the vector does not outgrow
            // its reserved space: at a capacity of 262,144 bytes, 200,000 held and 100,000
            // arriving cause a drain. A piece as large as the whole buffer goes straight to the
            // file, after the earlier bytes, so the order is kept.
            if (buffer.size() + n > buffer.capacity() && !drain()) return false;
            if (n >= buffer.capacity()) {
                if (std::fwrite(d, 1, n, f) != n) return fail();
                return true;
            }
            buffer.insert(buffer.end(), d, d + n);
            return true;
        }
        bool drain() {
            if (!buffer.empty() && std::fwrite(buffer.data(), 1, buffer.size(), f) != buffer.size())
                return fail();
            buffer.clear();
            return true;
        }
        bool fail() {
            // EIO covers a failed write that left errno at 0. The value must not be 0, because
            // that tells write() to report the encoder's reason instead.
            error = errno ? errno : EIO;
            return false;
        }
    } sink{file, {}};
    sink.buffer.reserve(size_t(1) << 18);
    std::string reason;
    auto put = [](void* c, const unsigned char* d, size_t n) { return static_cast<Sink*>(c)->put(d, n); };
    // The last drain writes what is still buffered; without it the end of the image would be lost.
    // After a failure, some bytes may already be in the file.
    if (!zuEncodePng(source, put, &sink, reason) || !sink.drain()) {
        reportWrite(name, sink.error ? std::strerror(sink.error) : reason.c_str());
        return false;
    }
    return true;
}

void zuImage::setKeptInFile(const char* fileName) {
    _standIn = nullptr;
    if (!fileName || !*fileName) return;
    _standIn = static_cast<zuImage*>(getMeta()->createInstance(imagePool()));
    _standIn->setName(getNameRef());
    _standIn->setFileName(fileName);
    _standIn->_format = _format;
}

const char* zuImage::getKeptInFile() const { return _standIn ? _standIn->getFileName() : nullptr; }

zuObject* zuImage::getFileStandIn() const { return _standIn.get(); }

bool zuImage::save(const char* fileName) const {
    if (!fileName) return false;
    if (endsWithNoCase(fileName, ".png")) return savePng(fileName);
    if (endsWithNoCase(fileName, ".tga")) return saveTga(fileName);
    reportWrite(fileName, "the name ends neither in .png nor in .tga");
    return false;
}

// Encoding finishes before the disk is touched, so an image that cannot be encoded leaves an
// existing file alone.
bool zuImage::saveFile(const char* fileName, bool png) const {
    if (!fileName) return false;
    zuSmartPointer<zuImageData> bytes = zuCreate<zuImageData>(zuGetMemoryPool("Temporary"));
    if (!encode(bytes, png, fileName)) return false;
    std::string reason;
    if (!writeWholeFile(fileName, bytes->data(), bytes->getCount(), reason)) {
        reportWrite(fileName, reason.c_str());
        return false;
    }
    return true;
}

bool zuImage::savePng(const char* fileName) const { return saveFile(fileName, true); }
bool zuImage::saveTga(const char* fileName) const { return saveFile(fileName, false); }

// ---------------------------------------------------------------------------------------------
// Drawing

namespace {

bool deviceTakesDxt() {
    // One answer per process: the contexts made here are all of one device.
    static const bool yes = [] {
        const char* e = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        if (e && std::strstr(e, "GL_EXT_texture_compression_s3tc")) return true;
        // A core profile context gives no single extension string, so the names are asked for one
        // at a time.
        GLint n = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &n);
        for (GLint i = 0; i < n; ++i) {
            const char* x = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
            if (x && std::strcmp(x, "GL_EXT_texture_compression_s3tc") == 0) return true;
        }
        return false;
    }();
    return yes;
}

// One level of an uncompressed, non-indexed image.
void loadLevel(GLint level, const zuImage* image) {
    GLenum format = GL_RGBA;
    switch (image->getFormat()) {
    case zuImage::FORMAT_L8:
        format = GL_LUMINANCE;
        break;
    case zuImage::FORMAT_LA8:
        format = GL_LUMINANCE_ALPHA;
        break;
    case zuImage::FORMAT_RGB8:
        format = GL_RGB;
        break;
    default:
        break;
    }
    // GL must be set to an unpack alignment of 1 here: with its default of 4, a row of five RGB8
    // pixels would be read as 16 bytes instead of 15, and each later row would start too far on.
    glTexImage2D(GL_TEXTURE_2D, level, GLint(format), image->getWidth(), image->getHeight(), 0, format,
                 GL_UNSIGNED_BYTE, image->getPixels());
}

} // namespace

unsigned zuImage::bindTexture(bool mipmaps) const {
    if (isEmpty()) return 0;
    // Asked before acquire(), because a name made there starts unfilled at version 0 and would
    // pass for up to date if _dataVersion were 0 as well. A texture with mipmaps also serves a
    // call that wants none, but not the other way round.
    const bool upToDate = _gpuTexture.isUpToDate(_dataVersion) && (_gpuMipmaps || !mipmaps);
    const unsigned name = _gpuTexture.acquire();
    if (!name) return 0;
    glBindTexture(GL_TEXTURE_2D, name);
    if (upToDate) return name;

    // Rows are tightly packed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Blocks are sent as they are only when no mipmaps are wanted, since makeMipmap() refuses
    // compressed images.
    if (isCompressed() && !mipmaps && deviceTakesDxt()) {
        // DXT1 uses the RGBA variant so that its transparent texels stay transparent.
        const GLenum format = _format == FORMAT_DXT1   ? GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
                              : _format == FORMAT_DXT3 ? GL_COMPRESSED_RGBA_S3TC_DXT3_EXT
                                                       : GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, format, _width, _height, 0, GLsizei(getDataSize()), getPixels());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    } else {
        // Levels the device cannot take as they are become RGBA first.
        zuSmartPointer<zuImage> level;
        const zuImage* current = this;
        if (isCompressed() || isIndexed()) {
            level = zuCreate<zuImage>(zuGetMemoryPool("Temporary"));
            level->copyFrom(this);
            level->convert(FORMAT_RGBA8);
            current = level;
        }
        loadLevel(0, current);
        GLint count = 1;
        if (mipmaps) {
            zuSmartPointer<zuImage> next = zuCreate<zuImage>(zuGetMemoryPool("Temporary"));
            zuSmartPointer<zuImage> spare = zuCreate<zuImage>(zuGetMemoryPool("Temporary"));
            // The two scratch images take turns, as makeMipmap() cannot write into its own source.
            // After the swap, spare holds the level just sent and becomes the source, while next
            // is free to be overwritten. The loop ends when the source is 1x1.
            while (current->makeMipmap(next)) {
                loadLevel(count++, next);
                std::swap(next, spare);
                current = spare;
            }
        }
        // Tells GL which level is the last: a 4x4 image sends 4x4, 2x2 and 1x1, so this is 2. With
        // GL's much higher default, a mipmapping filter would find levels missing and treat the
        // texture as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, count - 1);
    }
    // Back to GL's default, which other uploads may count on.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Recorded after the upload, so the next call in this context only binds the texture until the
    // pixels change or mipmaps are asked for that it lacks.
    _gpuTexture.setVersion(_dataVersion);
    _gpuMipmaps = mipmaps;
    return name;
}
