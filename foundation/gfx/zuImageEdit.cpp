// The zuImage operations that make an image from others by moving pixels (rotate), choosing them
// anew from a palette (takePalette) or putting channels together (setColorAndAlpha), kept apart from
// the codecs and conversions.
#include "foundation/gfx/zuImage.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

bool zuImage::rotate(float degrees, zuImage* to) const {
    if (!to || to == this || isEmpty() || !std::isfinite(degrees)) return false;
    const int w = _width, h = _height, bpp = getBytesPerPixel();
    // Whole turns first, in exact arithmetic, so that quarter turns stay exact.
    double turns = std::fmod(static_cast<double>(degrees) / 90.0, 4.0);
    if (turns < 0) turns += 4.0;
    const double nearest = std::round(turns);
    const bool quarter = std::fabs(turns - nearest) < 1e-6;
    const int q = quarter ? static_cast<int>(nearest) % 4 : -1;

    const int tw = q == 1 || q == 3 ? h : w, th = q == 1 || q == 3 ? w : h;
    zuImage* out = to;
    if (!out->allocate(_format, tw, th)) return false;
    const unsigned char* src = getPixels();
    unsigned char* dst = out->getPixels();
    const size_t srcRow = getRowSize(), dstRow = out->getRowSize();
    auto at = [&](int x, int y) { return src + size_t(y) * srcRow + size_t(x) * size_t(bpp); };

    if (quarter) {
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x) {
                int sx = x, sy = y;
                if (q == 1) sx = w - 1 - y, sy = x;
                if (q == 2) sx = w - 1 - x, sy = h - 1 - y;
                if (q == 3) sx = y, sy = h - 1 - x;
                std::memcpy(dst + size_t(y) * dstRow + size_t(x) * size_t(bpp), at(sx, sy), size_t(bpp));
            }
    } else {
        // Each target pixel takes the source point the inverse turn brings it to. Rows run down, so
        // a turn counter-clockwise as seen is clockwise in these coordinates.
        const double a = static_cast<double>(degrees) * (3.14159265358979323846 / 180.0);
        const double c = std::cos(a), s = std::sin(a);
        const double cx = (w - 1) * 0.5, cy = (h - 1) * 0.5;
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x) {
                const double dx = x - cx, dy = y - cy;
                const double fx = std::clamp(cx + dx * c - dy * s, 0.0, double(w - 1));
                const double fy = std::clamp(cy + dx * s + dy * c, 0.0, double(h - 1));
                unsigned char* d = dst + size_t(y) * dstRow + size_t(x) * size_t(bpp);
                if (isIndexed()) {
                    std::memcpy(d, at(static_cast<int>(std::lround(fx)), static_cast<int>(std::lround(fy))),
                                size_t(bpp));
                    continue;
                }
                const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
                const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
                const double u = fx - x0, v = fy - y0;
                for (int k = 0; k < bpp; ++k) {
                    const double top = at(x0, y0)[k] + (at(x1, y0)[k] - at(x0, y0)[k]) * u;
                    const double bottom = at(x0, y1)[k] + (at(x1, y1)[k] - at(x0, y1)[k]) * u;
                    d[k] = static_cast<unsigned char>(std::lround(top + (bottom - top) * v));
                }
            }
    }
    if (isIndexed()) {
        std::vector<uint32_t> entries(static_cast<size_t>(getPaletteSize()));
        for (int i = 0; i < getPaletteSize(); ++i) entries[size_t(i)] = getPaletteEntry(i);
        out->setPalette(entries.data(), getPaletteSize());
    }
    out->setName(getNameRef());
    out->setFileName(getFileName());
    return true;
}

namespace {
// The palette entry nearest to an RGBA colour (packed as getPixelRGBA answers), by the sum of the
// squared channel differences; the first of equally near entries.
int nearestEntry(const std::vector<uint32_t>& palette, uint32_t c) {
    int best = 0;
    uint32_t bestDistance = UINT32_MAX;
    for (size_t i = 0; i < palette.size(); ++i) {
        uint32_t d = 0;
        for (int k = 0; k < 32; k += 8) {
            const int diff = int((c >> k) & 0xFF) - int((palette[i] >> k) & 0xFF);
            d += uint32_t(diff * diff);
        }
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
            if (d == 0) break;
        }
    }
    return best;
}
} // namespace

bool zuImage::takePalette(const zuImage* from) {
    if (!from || !from->isIndexed() || from->getPaletteSize() == 0 || isEmpty()) return false;
    if (from == this) return true;
    std::vector<uint32_t> palette(static_cast<size_t>(from->getPaletteSize()));
    for (int i = 0; i < from->getPaletteSize(); ++i) palette[size_t(i)] = from->getPaletteEntry(i);
    // Each pixel's colour as it is seen now, then the index of the nearest colour of the new palette.
    zuSmartPointer<zuImage> indices = zuCreate<zuImage>(getMemoryPool());
    if (!indices->allocate(FORMAT_INDEXED8, _width, _height)) return false;
    uint32_t last = 0;
    int lastIndex = -1;
    for (int y = 0; y < _height; ++y) {
        unsigned char* row = indices->getRow(y);
        for (int x = 0; x < _width; ++x) {
            const uint32_t c = getPixelRGBA(x, y);
            if (lastIndex < 0 || c != last) {
                last = c;
                lastIndex = nearestEntry(palette, c);
            }
            row[x] = static_cast<unsigned char>(lastIndex);
        }
    }
    indices->setPalette(palette.data(), from->getPaletteSize());
    indices->setName(getNameRef());
    indices->setFileName(getFileName());
    return copyFrom(indices);
}

namespace {
// RGBA pixels from `color` with the bytes of `alpha` as their alpha, into `out` (another buffer).
// Whole pixels at a time: bytes R, G, B, A are one 32-bit word with alpha in its top byte on the
// little-endian machines this runs on. With SSE2 four pixels go at once and are stored past the
// cache: the new image is not read again soon, and the cache would otherwise first fetch what is
// about to be overwritten.
void mergeAlpha(const unsigned char* color, const unsigned char* alpha, unsigned char* out, size_t count) {
    static_assert(std::endian::native == std::endian::little);
    size_t i = 0;
    auto one = [&](size_t k) {
        uint32_t p;
        std::memcpy(&p, color + 4 * k, 4);
        p = (p & 0x00FFFFFFu) | uint32_t(alpha[k]) << 24;
        std::memcpy(out + 4 * k, &p, 4);
    };
#if defined(__SSE2__)
    // Up to the first 16-byte boundary of the target one by one (images are 4-byte aligned).
    while (i < count && (reinterpret_cast<uintptr_t>(out + 4 * i) & 15)) one(i++);
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
        int32_t four;
        std::memcpy(&four, alpha + i, 4);
        __m128i lanes = _mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero);
        lanes = _mm_slli_epi32(_mm_unpacklo_epi16(lanes, zero), 24);
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(color + 4 * i));
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + 4 * i),
                         _mm_or_si128(_mm_and_si128(pixels, rgb), lanes));
    }
    _mm_sfence();
#endif
    for (; i < count; ++i) one(i);
}
} // namespace

bool zuImage::setColorAndAlpha(const zuImage* color, const zuImage* alpha) {
    if (!color || !alpha || color == this || alpha == this || alpha->_format != FORMAT_L8 ||
        (color->_format != FORMAT_RGBA8 && color->_format != FORMAT_RGB8) || color->isEmpty() ||
        alpha->_width != color->_width || alpha->_height != color->_height)
        return false;
    const size_t bytes = getDataSize(FORMAT_RGBA8, color->_width, color->_height);
    if (!bytes) return false;
    // Every byte is written below: no zero fill first.
    zuSmartPointer<zuImageData> data =
        zuCreate<zuImageData>(_pixels ? _pixels->getMemoryPool() : getMemoryPool());
    data->setCountForOverwrite(static_cast<uint32_t>(bytes));
    const size_t count = size_t(color->_width) * size_t(color->_height);
    const unsigned char* c = color->getPixels();
    const unsigned char* a = alpha->getPixels();
    unsigned char* o = data->data();
    if (color->_format == FORMAT_RGBA8) {
        mergeAlpha(c, a, o, count);
    } else {
        for (size_t i = 0; i < count; ++i) {
            o[4 * i] = c[3 * i];
            o[4 * i + 1] = c[3 * i + 1];
            o[4 * i + 2] = c[3 * i + 2];
            o[4 * i + 3] = a[i];
        }
    }
    adopt(FORMAT_RGBA8, color->_width, color->_height, data);
    setName(color->getNameRef());
    _fileName = color->_fileName;
    return true;
}
