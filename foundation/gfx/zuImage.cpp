#include "foundation/gfx/zuImage.h"

#include "foundation/core/zuReport.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

ZU_IMPLEMENT_VALUE_LIST(zuImageData, unsigned char)
ZU_IMPLEMENT_CLASS(zuImage)

ZU_DEFINE_META_ENUM(zuImage::FORMAT, "zuImage::FORMAT", {"FORMAT_L8", zuImage::FORMAT_L8},
                    {"FORMAT_LA8", zuImage::FORMAT_LA8}, {"FORMAT_INDEXED8", zuImage::FORMAT_INDEXED8},
                    {"FORMAT_RGB8", zuImage::FORMAT_RGB8}, {"FORMAT_RGBA8", zuImage::FORMAT_RGBA8})

namespace {

using Bytes = std::vector<unsigned char>;

zuMemoryPool* imagePool() { return zuGetMemoryPool("ImageObject"); }

// Files larger than this are not read at all: no image we accept needs more.
constexpr long kMaxFileSize = long(zuImage::kMaxBytes) + (long(1) << 20);

bool readWholeFile(const char* path, Bytes& out, std::string& reason) {
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        reason = std::strerror(errno);
        return false;
    }
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(f) : -1;
    if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
        reason = "the file cannot be read";
        std::fclose(f);
        return false;
    }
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
    std::string temp = std::string(path) + ".zutmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        reason = std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(data, 1, size, f) == size;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        reason = "the file cannot be written completely";
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path) != 0) {
        reason = std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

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

bool sizeAcceptable(int width, int height, int bytesPerPixel) {
    if (width <= 0 || height <= 0 || width > zuImage::kMaxSide || height > zuImage::kMaxSide) return false;
    return size_t(width) * size_t(height) * size_t(bytesPerPixel) <= zuImage::kMaxBytes;
}

zuImageData* newData(size_t bytes) {
    zuImageData* d = zuCreate<zuImageData>(imagePool());
    d->setCount(static_cast<uint32_t>(bytes));
    return d;
}

// One pixel of a non-indexed format to and from R, G, B, A.
void decode(zuImage::FORMAT f, const unsigned char* p, unsigned char rgba[4]) {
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
    case zuImage::FORMAT_INDEXED8:
        break;
    }
}

unsigned char luminance(const unsigned char rgba[4]) {
    return static_cast<unsigned char>((77u * rgba[0] + 150u * rgba[1] + 29u * rgba[2] + 128u) >> 8);
}

void encode(zuImage::FORMAT f, const unsigned char rgba[4], unsigned char* p) {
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
    case zuImage::FORMAT_INDEXED8:
        break;
    }
}

void unpack(uint32_t c, unsigned char rgba[4]) {
    rgba[0] = c & 0xFF, rgba[1] = (c >> 8) & 0xFF, rgba[2] = (c >> 16) & 0xFF, rgba[3] = c >> 24;
}

uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void putLe16(unsigned char* p, unsigned v) {
    p[0] = v & 0xFF;
    p[1] = (v >> 8) & 0xFF;
}

} // namespace

bool zuImage::isValidFormat(int format) {
    return format == FORMAT_L8 || format == FORMAT_LA8 || format == FORMAT_INDEXED8 ||
           format == FORMAT_RGB8 || format == FORMAT_RGBA8;
}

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
    }
    return 0;
}

zuImageData* zuImage::pixels() const {
    if (!_pixels) const_cast<zuImage*>(this)->_pixels = zuCreate<zuImageData>(imagePool());
    return _pixels;
}

zuUnsignedIntList* zuImage::palette() const {
    if (!_palette) const_cast<zuImage*>(this)->_palette = zuCreate<zuUnsignedIntList>(imagePool());
    return _palette;
}

unsigned char* zuImage::getPixels() { return pixels()->data(); }
const unsigned char* zuImage::getPixels() const { return pixels()->data(); }

void zuImage::adopt(FORMAT format, int width, int height, zuImageData* data) {
    _format = format;
    _width = width;
    _height = height;
    _pixels = data;
    if (format != FORMAT_INDEXED8) palette()->removeAll();
}

bool zuImage::allocate(FORMAT format, int width, int height) {
    if (!isValidFormat(format) || !sizeAcceptable(width, height, getBytesPerPixel(format))) return false;
    adopt(format, width, height, newData(size_t(width) * size_t(height) * size_t(getBytesPerPixel(format))));
    if (format == FORMAT_INDEXED8) palette()->removeAll();
    return true;
}

bool zuImage::loadFromMemory(FORMAT format, int width, int height, const void* data, size_t rowPitch) {
    if (!data || !isValidFormat(format) || !sizeAcceptable(width, height, getBytesPerPixel(format)))
        return false;
    size_t row = size_t(width) * size_t(getBytesPerPixel(format));
    if (rowPitch == 0) rowPitch = (row + 3) & ~size_t(3);
    if (rowPitch < row) return false;
    zuImageData* d = newData(row * size_t(height));
    const auto* src = static_cast<const unsigned char*>(data);
    for (int y = 0; y < height; ++y)
        std::memcpy(d->data() + size_t(y) * row, src + size_t(y) * rowPitch, row);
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
    _palette = zuCreate<zuUnsignedIntList>(imagePool());
    setPalette(other->palette()->data(), other->getPaletteSize());
}

uint32_t zuImage::getPixelRGBA(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    const unsigned char* p = getRow(y) + size_t(x) * size_t(getBytesPerPixel());
    if (isIndexed()) return getPaletteEntry(p[0]);
    unsigned char c[4] = {};
    decode(_format, p, c);
    return packRGBA(c[0], c[1], c[2], c[3]);
}

int zuImage::getPaletteSize() const { return static_cast<int>(palette()->getCount()); }

uint32_t zuImage::getPaletteEntry(int i) const {
    return i >= 0 && i < getPaletteSize() ? palette()->get(static_cast<uint32_t>(i)) : 0;
}

void zuImage::setPalette(const uint32_t* entries, int count) {
    zuUnsignedIntList* p = palette();
    count = entries ? std::clamp(count, 0, 256) : 0;
    std::vector<uint32_t> copy(entries, entries + count); // entries may be this palette
    p->setCount(static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) p->set(static_cast<uint32_t>(i), copy[size_t(i)]);
}

bool zuImage::isPaletteAlike(const zuImage* other) const {
    if (!other || other->getPaletteSize() != getPaletteSize()) return false;
    for (int i = 0; i < getPaletteSize(); ++i)
        if (getPaletteEntry(i) != other->getPaletteEntry(i)) return false;
    return true;
}

bool zuImage::paletteHasAlpha() const {
    for (int i = 0; i < getPaletteSize(); ++i)
        if ((getPaletteEntry(i) >> 24) != 0xFF) return true;
    return false;
}

bool zuImage::hasAlpha() const {
    return _format == FORMAT_LA8 || _format == FORMAT_RGBA8 || (isIndexed() && paletteHasAlpha());
}

bool zuImage::canConvert(FORMAT to) const {
    return isValidFormat(to) && (to == _format || to != FORMAT_INDEXED8);
}

bool zuImage::convert(FORMAT to) {
    if (!canConvert(to)) return false;
    if (to == _format) return true;
    size_t count = size_t(_width) * size_t(_height);
    int inSize = getBytesPerPixel(), outSize = getBytesPerPixel(to);
    zuImageData* d = newData(count * size_t(outSize));
    const unsigned char* src = getPixels();
    unsigned char* dst = d->data();
    unsigned char c[4] = {};
    for (size_t i = 0; i < count; ++i) {
        if (isIndexed())
            unpack(getPaletteEntry(src[i]), c);
        else
            decode(_format, src + i * size_t(inSize), c);
        encode(to, c, dst + i * size_t(outSize));
    }
    adopt(to, _width, _height, d);
    return true;
}

bool zuImage::resample(zuImage* to, int width, int height) const {
    if (!to || to == this || isEmpty() || !sizeAcceptable(width, height, getBytesPerPixel())) return false;
    const int n = getBytesPerPixel();
    zuImageData* d = newData(size_t(width) * size_t(height) * size_t(n));
    unsigned char* out = d->data();
    for (int y = 0; y < height; ++y) {
        // Pixel centres map onto pixel centres.
        float sy = std::clamp((y + 0.5f) * float(_height) / float(height) - 0.5f, 0.0f, float(_height - 1));
        int y0 = int(sy), y1 = std::min(y0 + 1, _height - 1);
        float fy = sy - float(y0);
        for (int x = 0; x < width; ++x) {
            float sx = std::clamp((x + 0.5f) * float(_width) / float(width) - 0.5f, 0.0f, float(_width - 1));
            int x0 = int(sx), x1 = std::min(x0 + 1, _width - 1);
            float fx = sx - float(x0);
            unsigned char* o = out + (size_t(y) * size_t(width) + size_t(x)) * size_t(n);
            if (isIndexed()) {
                o[0] = getRow(fy < 0.5f ? y0 : y1)[fx < 0.5f ? x0 : x1];
                continue;
            }
            const unsigned char* a = getRow(y0) + size_t(x0) * size_t(n);
            const unsigned char* b = getRow(y0) + size_t(x1) * size_t(n);
            const unsigned char* c = getRow(y1) + size_t(x0) * size_t(n);
            const unsigned char* e = getRow(y1) + size_t(x1) * size_t(n);
            for (int k = 0; k < n; ++k) {
                float top = a[k] + (b[k] - a[k]) * fx, bottom = c[k] + (e[k] - c[k]) * fx;
                o[k] = static_cast<unsigned char>(std::lround(top + (bottom - top) * fy));
            }
        }
    }
    to->adopt(_format, width, height, d);
    if (isIndexed()) to->setPalette(palette()->data(), getPaletteSize());
    return true;
}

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

void zuImage::flipVertically() {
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

bool zuImage::loadFile(const char* fileName, bool (zuImage::*decode)(const void*, size_t, const char*)) {
    if (!fileName) return false;
    Bytes bytes;
    std::string reason;
    if (!readWholeFile(fileName, bytes, reason)) {
        reportRead(fileName, reason.c_str());
        return false;
    }
    if (!decode) {
        // By content, not by name: a PNG starts with its signature, anything else is read as TGA.
        decode = bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0 ? &zuImage::loadPngFromMemory
                                                                           : &zuImage::loadTgaFromMemory;
    }
    if (!(this->*decode)(bytes.data(), bytes.size(), fileName)) return false;
    setFileName(fileName);
    return true;
}

bool zuImage::load(const char* fileName) { return loadFile(fileName, nullptr); }
bool zuImage::loadPng(const char* fileName) { return loadFile(fileName, &zuImage::loadPngFromMemory); }
bool zuImage::loadTga(const char* fileName) { return loadFile(fileName, &zuImage::loadTgaFromMemory); }

bool zuImage::save(const char* fileName) const {
    if (!fileName) return false;
    if (endsWithNoCase(fileName, ".png")) return savePng(fileName);
    if (endsWithNoCase(fileName, ".tga")) return saveTga(fileName);
    reportWrite(fileName, "the name ends neither in .png nor in .tga");
    return false;
}

bool zuImage::loadPngFromMemory(const void* data, size_t size, const char* name) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!data || !png_image_begin_read_from_memory(&png, data, size)) {
        reportRead(name, data ? png.message : "no data");
        png_image_free(&png);
        return false;
    }
    FORMAT format;
    if (png.format & PNG_FORMAT_FLAG_COLORMAP) {
        format = FORMAT_INDEXED8;
        png.format = PNG_FORMAT_RGBA_COLORMAP;
    } else if (png.format & PNG_FORMAT_FLAG_COLOR) {
        format = (png.format & PNG_FORMAT_FLAG_ALPHA) ? FORMAT_RGBA8 : FORMAT_RGB8;
        png.format = format == FORMAT_RGBA8 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    } else {
        format = (png.format & PNG_FORMAT_FLAG_ALPHA) ? FORMAT_LA8 : FORMAT_L8;
        png.format = format == FORMAT_LA8 ? PNG_FORMAT_GA : PNG_FORMAT_GRAY;
    }
    if (png.width > unsigned(kMaxSide) || png.height > unsigned(kMaxSide) ||
        !sizeAcceptable(int(png.width), int(png.height), getBytesPerPixel(format))) {
        reportRead(name, "the image is too large");
        png_image_free(&png);
        return false;
    }
    int width = int(png.width), height = int(png.height);
    zuSmartPointer<zuImageData> d =
        newData(size_t(width) * size_t(height) * size_t(getBytesPerPixel(format)));
    unsigned char colormap[256 * 4] = {};
    if (!png_image_finish_read(&png, nullptr, d->data(), 0, format == FORMAT_INDEXED8 ? colormap : nullptr)) {
        reportRead(name, png.message);
        png_image_free(&png);
        return false;
    }
    uint32_t entries[256];
    int count = std::min(int(png.colormap_entries), 256);
    for (int i = 0; i < count; ++i)
        entries[i] = packRGBA(colormap[4 * i], colormap[4 * i + 1], colormap[4 * i + 2], colormap[4 * i + 3]);
    png_image_free(&png);
    adopt(format, width, height, d);
    if (format == FORMAT_INDEXED8) setPalette(entries, count);
    return true;
}

bool zuImage::savePng(const char* fileName) const {
    if (!fileName) return false;
    if (isEmpty()) {
        reportWrite(fileName, "the image is empty");
        return false;
    }
    if (isIndexed() && getPaletteSize() == 0) {
        reportWrite(fileName, "the indexed image has no palette");
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(_width);
    png.height = png_uint_32(_height);
    unsigned char colormap[256 * 4];
    switch (_format) {
    case FORMAT_L8:
        png.format = PNG_FORMAT_GRAY;
        break;
    case FORMAT_LA8:
        png.format = PNG_FORMAT_GA;
        break;
    case FORMAT_RGB8:
        png.format = PNG_FORMAT_RGB;
        break;
    case FORMAT_RGBA8:
        png.format = PNG_FORMAT_RGBA;
        break;
    case FORMAT_INDEXED8:
        png.format = PNG_FORMAT_RGBA_COLORMAP;
        png.colormap_entries = png_uint_32(getPaletteSize());
        for (int i = 0; i < getPaletteSize(); ++i) unpack(getPaletteEntry(i), colormap + 4 * i);
        break;
    }
    const void* cmap = isIndexed() ? colormap : nullptr;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, getPixels(), 0, cmap)) {
        reportWrite(fileName, png.message);
        png_image_free(&png);
        return false;
    }
    Bytes out(size);
    bool ok = png_image_write_to_memory(&png, out.data(), &size, 0, getPixels(), 0, cmap) != 0;
    png_image_free(&png);
    if (!ok) {
        reportWrite(fileName, png.message);
        return false;
    }
    std::string reason;
    if (!writeWholeFile(fileName, out.data(), size, reason)) {
        reportWrite(fileName, reason.c_str());
        return false;
    }
    return true;
}

// TGA: an 18-byte header, an optional identification field and colour map, then the pixels
// (bottom row first unless the descriptor says otherwise), plain or run-length packed.
bool zuImage::loadTgaFromMemory(const void* data, size_t size, const char* name) {
    const auto* file = static_cast<const unsigned char*>(data);
    if (!file || size < 18) {
        reportRead(name, "the TGA header is truncated");
        return false;
    }
    const unsigned idLength = file[0], mapType = file[1], type = file[2];
    const unsigned mapFirst = le16(file + 3), mapLength = le16(file + 5), mapBits = file[7];
    const int width = le16(file + 12), height = le16(file + 14);
    const unsigned depth = file[16], descriptor = file[17];
    const bool rle = type >= 9;
    const unsigned kind = rle ? type - 8 : type; // 1 colour-mapped, 2 true colour, 3 grey
    if (kind < 1 || kind > 3 || mapType > 1) {
        reportRead(name, "not a TGA file of a supported type");
        return false;
    }
    if (width == 0 || height == 0) {
        reportRead(name, "the TGA image has no pixels");
        return false;
    }
    bool depthOk = (kind == 1 && depth == 8) ||
                   (kind == 2 && (depth == 15 || depth == 16 || depth == 24 || depth == 32)) ||
                   (kind == 3 && (depth == 8 || depth == 16));
    if (!depthOk) {
        reportRead(name, "the TGA pixel depth does not fit the image type");
        return false;
    }
    const unsigned mapEntrySize = (mapBits + 7) / 8;
    if (kind == 1 && (mapType != 1 || mapLength == 0 || mapFirst + mapLength > 256 ||
                      (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32))) {
        reportRead(name, "the TGA colour map is missing or malformed");
        return false;
    }
    size_t offset = 18 + size_t(idLength);
    size_t mapBytes = mapType ? size_t(mapLength) * mapEntrySize : 0;
    if (offset + mapBytes > size) {
        reportRead(name, "the TGA colour map is truncated");
        return false;
    }
    const unsigned char* map = file + offset;
    offset += mapBytes;

    const unsigned pixelSize = (depth + 7) / 8;
    const size_t count = size_t(width) * size_t(height);
    const size_t available = size - offset;
    // A run-length packet describes at most 128 pixels, so a smaller file cannot hold the image.
    size_t needed = rle ? (count + 127) / 128 * (1 + pixelSize) : count * pixelSize;
    if (available < needed) {
        reportRead(name, "the TGA pixel data is truncated");
        return false;
    }
    const bool alpha16 = (descriptor & 0x0F) != 0;
    FORMAT format = kind == 1                  ? FORMAT_INDEXED8
                    : kind == 3                ? (depth == 16 ? FORMAT_LA8 : FORMAT_L8)
                    : depth == 32              ? FORMAT_RGBA8
                    : depth == 24              ? FORMAT_RGB8
                    : (depth == 16 && alpha16) ? FORMAT_RGBA8
                                               : FORMAT_RGB8;
    if (!sizeAcceptable(width, height, getBytesPerPixel(format))) {
        reportRead(name, "the image is too large");
        return false;
    }

    // The pixels as they are stored, unpacked.
    Bytes raw(count * pixelSize);
    const unsigned char* src = file + offset;
    if (!rle) {
        std::memcpy(raw.data(), src, raw.size());
    } else {
        size_t at = 0, pos = 0;
        while (at < count) {
            if (pos >= available) {
                reportRead(name, "the TGA pixel data is truncated");
                return false;
            }
            unsigned header = src[pos++];
            size_t run = (header & 0x7F) + 1;
            if (run > count - at) {
                reportRead(name, "the TGA run-length data overruns the image");
                return false;
            }
            size_t bytes = (header & 0x80) ? pixelSize : run * pixelSize;
            if (bytes > available - pos) {
                reportRead(name, "the TGA pixel data is truncated");
                return false;
            }
            if (header & 0x80)
                for (size_t k = 0; k < run; ++k)
                    std::memcpy(&raw[(at + k) * pixelSize], src + pos, pixelSize);
            else
                std::memcpy(&raw[at * pixelSize], src + pos, bytes);
            pos += bytes;
            at += run;
        }
    }

    auto colour16 = [](const unsigned char* p, unsigned char rgba[4]) {
        unsigned v = le16(p);
        auto expand = [](unsigned c) { return static_cast<unsigned char>((c << 3) | (c >> 2)); };
        rgba[0] = expand((v >> 10) & 31), rgba[1] = expand((v >> 5) & 31), rgba[2] = expand(v & 31);
        rgba[3] = (v & 0x8000) ? 255 : 0;
    };
    uint32_t entries[256] = {};
    if (kind == 1) {
        for (unsigned i = 0; i < mapLength; ++i) {
            const unsigned char* e = map + size_t(i) * mapEntrySize;
            unsigned char c[4] = {};
            if (mapEntrySize == 2) {
                colour16(e, c);
                if (mapBits == 15) c[3] = 255;
            } else {
                c[0] = e[2], c[1] = e[1], c[2] = e[0], c[3] = mapEntrySize == 4 ? e[3] : 255;
            }
            entries[mapFirst + i] = packRGBA(c[0], c[1], c[2], c[3]);
        }
    }

    const int outSize = getBytesPerPixel(format);
    zuSmartPointer<zuImageData> d = newData(count * size_t(outSize));
    const bool topDown = descriptor & 0x20, rightToLeft = descriptor & 0x10;
    for (int y = 0; y < height; ++y) {
        int fileRow = topDown ? y : height - 1 - y;
        for (int x = 0; x < width; ++x) {
            int fileColumn = rightToLeft ? width - 1 - x : x;
            const unsigned char* p = &raw[(size_t(fileRow) * size_t(width) + size_t(fileColumn)) * pixelSize];
            unsigned char* o = d->data() + (size_t(y) * size_t(width) + size_t(x)) * size_t(outSize);
            unsigned char c[4] = {};
            switch (format) {
            case FORMAT_INDEXED8:
                if (p[0] < mapFirst || p[0] >= mapFirst + mapLength) {
                    reportRead(name, "a TGA pixel lies outside the colour map");
                    return false;
                }
                o[0] = p[0];
                break;
            case FORMAT_L8:
                o[0] = p[0];
                break;
            case FORMAT_LA8:
                o[0] = p[0], o[1] = p[1];
                break;
            case FORMAT_RGB8:
            case FORMAT_RGBA8:
                if (pixelSize == 2) {
                    colour16(p, c);
                } else {
                    c[0] = p[2], c[1] = p[1], c[2] = p[0], c[3] = pixelSize == 4 ? p[3] : 255;
                }
                encode(format, c, o);
                break;
            }
        }
    }
    adopt(format, width, height, d);
    if (format == FORMAT_INDEXED8) setPalette(entries, int(mapFirst + mapLength));
    return true;
}

bool zuImage::saveTga(const char* fileName) const {
    if (!fileName) return false;
    if (isEmpty()) {
        reportWrite(fileName, "the image is empty");
        return false;
    }
    if (_width > 65535 || _height > 65535) {
        reportWrite(fileName, "the image is too large for TGA");
        return false;
    }
    if (isIndexed() && getPaletteSize() == 0) {
        reportWrite(fileName, "the indexed image has no palette");
        return false;
    }
    const int n = getBytesPerPixel();
    const size_t mapLength = isIndexed() ? size_t(getPaletteSize()) : 0;
    Bytes out(18 + mapLength * 4 + getDataSize());
    unsigned char* h = out.data();
    h[1] = isIndexed() ? 1 : 0;
    h[2] = isIndexed() ? 1 : (_format == FORMAT_L8 || _format == FORMAT_LA8) ? 3 : 2;
    putLe16(h + 5, unsigned(mapLength));
    h[7] = isIndexed() ? 32 : 0;
    putLe16(h + 12, unsigned(_width));
    putLe16(h + 14, unsigned(_height));
    h[16] = static_cast<unsigned char>(8 * n);
    const unsigned alphaBits = (_format == FORMAT_LA8 || _format == FORMAT_RGBA8) ? 8 : 0;
    h[17] = static_cast<unsigned char>(0x20 | alphaBits); // top row first
    unsigned char* p = h + 18;
    for (size_t i = 0; i < mapLength; ++i, p += 4) {
        unsigned char c[4] = {};
        unpack(getPaletteEntry(int(i)), c);
        p[0] = c[2], p[1] = c[1], p[2] = c[0], p[3] = c[3];
    }
    const unsigned char* src = getPixels();
    const size_t count = size_t(_width) * size_t(_height);
    if (_format == FORMAT_RGB8 || _format == FORMAT_RGBA8) {
        for (size_t i = 0; i < count; ++i, p += n, src += n) {
            p[0] = src[2], p[1] = src[1], p[2] = src[0];
            if (n == 4) p[3] = src[3];
        }
    } else {
        std::memcpy(p, src, getDataSize());
    }
    std::string reason;
    if (!writeWholeFile(fileName, out.data(), out.size(), reason)) {
        reportWrite(fileName, reason.c_str());
        return false;
    }
    return true;
}
