/*
 * Turns the bytes of PNG, JPEG, TGA, BMP and DDS files into pixels and a palette, writes images as
 * PNG or TGA, and unpacks DXT blocks to RGBA. A caller gets a decoder from zuDecoderForContent;
 * the decoder checks the header, passes the claimed size through sizeAllowed, and then calls
 * setPixels, which either allocates the pixels or ends the work early when only the header was
 * wanted. A failing decoder returns false with the reason set and leaves no pixels behind. PNG
 * writing and JPEG reading leave their libraries by longjmp on an error, which dictates where
 * objects may live in pngRun and jpegRun.
 */
#include "foundation/gfx/zuImageCodecs.h"

#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <csetjmp>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

// Every decoder writes each byte of its pixels (or drops them on failure), so they start unwritten.
zuImageData* newData(size_t bytes) {
    zuImageData* d = zuCreate<zuImageData>(zuGetMemoryPool("ImageObject"));
    // The narrowing cast loses nothing as long as the byte count comes from zuImage::getDataSize,
    // which answers 0 for anything above kMaxBytes (2^30).
    d->setCountUninitialized(static_cast<uint32_t>(bytes));
    return d;
}

std::string printed(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Formats into a fixed buffer, so a longer message is cut at 255 characters instead of
// overrunning. The declaration above carries the printf attribute, so the compiler checks the
// arguments against the format at each call.
std::string printed(const char* fmt, ...) {
    char buffer[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    return buffer;
}

// Assembles the value byte by byte, so it works at any address and on a host of either byte order.
// The caller must have checked that the bytes exist; the same holds for le32.
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void putLe16(unsigned char* p, unsigned v) {
    p[0] = v & 0xFF;
    p[1] = (v >> 8) & 0xFF;
}

// The size a header claims, against the decoded-size limit and the storage limit. Sizes arrive
// as 64-bit values so that no product overflows before it is checked.
bool sizeAllowed(int64_t width, int64_t height, zuImage::FORMAT format, int maxSide, const char* kind,
                 std::string& reason) {
    if (width <= 0 || height <= 0) {
        reason = printed("the %s image has no pixels", kind);
        return false;
    }
    // This must come before the casts to int below: a width such as 4294967295 from a PNG or DDS
    // header would not survive them. Once both sides are at most maxSide, the casts are exact.
    if (width > maxSide || height > maxSide) {
        reason = printed("the %s image is %lldx%lld pixels, above the limit of %d on a side", kind,
                         static_cast<long long>(width), static_cast<long long>(height), maxSide);
        return false;
    }
    // getDataSize answers 0 when the whole storage passes kMaxBytes, even with both sides within
    // the limit. For example, 20000 x 20000 RGBA pixels need 1.6 billion bytes, more than 2^30.
    if (zuImage::getDataSize(format, int(width), int(height)) == 0) {
        reason = printed("the %s image is too large", kind);
        return false;
    }
    return true;
}

// False when only the header was asked for: the decoder then stops with success.
bool setPixels(zuDecodedImage& out, zuImage::FORMAT format, int width, int height) {
    // Format and size are filled in before the header-only test, because they are the answer to
    // such a request. Call this only after sizeAllowed has accepted the same values, since the
    // allocation below relies on a size that is neither 0 nor excessive.
    out.format = format;
    out.width = width;
    out.height = height;
    if (out.headerOnly) return false;
    out.pixels = newData(zuImage::getDataSize(format, width, height));
    return true;
}

// A channel given by a bit mask (BMP bit fields, DDS pixel formats), widened to 8 bits.
struct MaskChannel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    // Finds the lowest set bit and the length of the run of ones that starts there: 0x7C00 gives
    // shift 10 and bits 5. The early return for a zero mask is needed because the search for a set
    // bit would otherwise never end. Bounding bits by 32 - shift keeps the shift count below 32,
    // past which the result is undefined.
    explicit MaskChannel(uint32_t m = 0) : mask(m) {
        if (!m) return;
        while (!((m >> shift) & 1)) ++shift;
        while (bits < 32 - shift && ((m >> (shift + bits)) & 1)) ++bits;
    }
    // A channel without a mask answers `missing`: the callers pass 0 for colours and 255 for
    // alpha, so absent alpha reads as opaque.
    unsigned char get(uint32_t v, unsigned char missing) const {
        if (!bits) return missing;
        uint32_t c = (v & mask) >> shift;
        // Wide channels keep their top 8 bits: a 10-bit 1023 becomes 1023 >> 2 = 255.
        if (bits >= 8) return static_cast<unsigned char>(c >> (bits - 8));
        // Repeat the bits to fill the byte, so that the largest value maps to 255.
        uint32_t out = 0;
        // For 5 bits and c = 16 the loop runs twice and gives 16 << 5 | 16 = 528, ten bits in all;
        // the shift below drops the surplus two, giving 132. With c = 31 the same steps give 1023
        // and then 255.
        for (int filled = 0; filled < 8; filled += bits) out = (out << bits) | c;
        return static_cast<unsigned char>(out >> (((8 + bits - 1) / bits) * bits - 8));
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Content sniffing

zuImageDecoder zuDecoderForContent(const unsigned char* data, size_t size) {
    // The signatures are tested before the TGA fallback, and no TGA file that zuDecodeTga accepts
    // is lost to them: its second byte must be 0 or 1, while each signature here has another value
    // there. Null or very short data also falls through to zuDecodeTga, which refuses it with a
    // reason.
    if (data && size >= 8 && png_sig_cmp(data, 0, 8) == 0) return &zuDecodePng;
    if (data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return &zuDecodeJpeg;
    if (data && size >= 2 && data[0] == 'B' && data[1] == 'M') return &zuDecodeBmp;
    if (data && size >= 4 && std::memcmp(data, "DDS ", 4) == 0) return &zuDecodeDds;
    return &zuDecodeTga;
}

// ---------------------------------------------------------------------------------------------
// PNG, through libpng's simplified interface.

bool zuDecodePng(const unsigned char* data, size_t size, int maxSide, zuDecodedImage& out,
                 std::string& reason) {
    png_image png;
    // libpng requires the structure zeroed and the version set before the first call. Zeroing also
    // makes png_image_free harmless when the data are null and nothing was begun.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!data || !png_image_begin_read_from_memory(&png, data, size)) {
        reason = data ? png.message : "no data";
        png_image_free(&png);
        return false;
    }
    zuImage::FORMAT format;
    // After the header is read, png.format describes the file. The branches pick the image format
    // nearest to it and then overwrite png.format with the 8-bit layout wanted, so
    // png_image_finish_read does the conversion, 16-bit samples included. A colour-mapped file
    // asks for RGBA entries, so its transparency ends up in the palette.
    if (png.format & PNG_FORMAT_FLAG_COLORMAP) {
        format = zuImage::FORMAT_INDEXED8;
        png.format = PNG_FORMAT_RGBA_COLORMAP;
    } else if (png.format & PNG_FORMAT_FLAG_COLOR) {
        format = (png.format & PNG_FORMAT_FLAG_ALPHA) ? zuImage::FORMAT_RGBA8 : zuImage::FORMAT_RGB8;
        png.format = format == zuImage::FORMAT_RGBA8 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    } else {
        format = (png.format & PNG_FORMAT_FLAG_ALPHA) ? zuImage::FORMAT_LA8 : zuImage::FORMAT_L8;
        png.format = format == zuImage::FORMAT_LA8 ? PNG_FORMAT_GA : PNG_FORMAT_GRAY;
    }
    if (!sizeAllowed(png.width, png.height, format, maxSide, "PNG", reason)) {
        png_image_free(&png);
        return false;
    }
    // Deflate packs at most 1032 bytes into one, and a pixel takes at least one bit of the packed
    // rows: a shorter file cannot hold the image, so its pixels are not allocated.
    const uint64_t pixels = uint64_t(png.width) * png.height;
    // A 100-byte file passes for at most 100 * 8 * 1032 + 65536 = 891136 pixels, so one that
    // claims 1000 x 1000 is refused here. The product is taken in 64 bits and cannot overflow, as
    // both sides have already passed the size limit.
    if (pixels > uint64_t(size) * 8 * 1032 + 65536) {
        reason = "the PNG data is truncated";
        png_image_free(&png);
        return false;
    }
    // A header-only request ends here with success, after the size checks but before the colour
    // map is read, so the palette is not filled in.
    if (!setPixels(out, format, int(png.width), int(png.height))) {
        png_image_free(&png);
        return true;
    }
    unsigned char colormap[256 * 4] = {};
    // A row stride of 0 asks libpng for tightly packed rows, top row first, which is how zuImage
    // stores them. The colour map buffer is passed only for the indexed layout; its 256 * 4 bytes
    // hold the largest map a PNG can have.
    if (!png_image_finish_read(&png, nullptr, out.pixels->data(), 0,
                               format == zuImage::FORMAT_INDEXED8 ? colormap : nullptr)) {
        reason = png.message;
        png_image_free(&png);
        out.pixels = nullptr;
        return false;
    }
    out.paletteSize = std::min(int(png.colormap_entries), 256);
    for (int i = 0; i < out.paletteSize; ++i)
        out.palette[i] =
            zuImage::packRGBA(colormap[4 * i], colormap[4 * i + 1], colormap[4 * i + 2], colormap[4 * i + 3]);
    png_image_free(&png);
    if (format == zuImage::FORMAT_INDEXED8) {
        // Proves that each index has a palette entry, so code that looks pixels up in the palette
        // later need not test again. On failure the pixels are dropped, as the caller must not see
        // a half-valid image.
        const unsigned char* p = out.pixels->data();
        for (size_t i = 0, n = out.pixels->getCount(); i < n; ++i)
            if (p[i] >= out.paletteSize) {
                reason = "a PNG pixel lies outside the palette";
                out.pixels = nullptr;
                return false;
            }
    }
    return true;
}

namespace {

// Shared by the write and error callbacks: libpng hands the same pointer back through
// png_get_io_ptr and png_get_error_ptr. The message sits in a fixed array, so recording an error
// needs no allocation just before the jump.
struct PngSink {
    zuByteSink sink;
    void* context;
    char message[128];
};

// libpng requires that its error handler does not return. The message is copied into the sink
// first, because the text libpng passes need not outlive the jump to the setjmp in pngRun.
[[noreturn]] void pngFail(png_structp png, png_const_charp message) {
    auto* s = static_cast<PngSink*>(png_get_error_ptr(png));
    std::snprintf(s->message, sizeof s->message, "%s", message ? message : "the PNG cannot be written");
    png_longjmp(png, 1);
}
// Installed so that libpng does not print its warnings to stderr, which is what its default
// handler does.
void pngWarn(png_structp, png_const_charp) {}

// A sink that answers false becomes a libpng error, which runs through pngFail and ends pngRun. So
// png_write_row and the other calls need no result checks of their own.
void pngWrite(png_structp png, png_bytep data, png_size_t size) {
    auto* s = static_cast<PngSink*>(png_get_io_ptr(png));
    if (!s->sink(s->context, data, size)) png_error(png, "the file cannot be written");
}
// Has to exist although it does nothing: given no flush function, libpng falls back to one that
// treats the io pointer as a FILE, and here that pointer is a PngSink.
void pngFlush(png_structp) {}

// Everything libpng is handed lives outside the frame that calls setjmp, so that a jump back
// leaves nothing half made: only C frames (libpng's, and the write callback's, which holds no
// object) lie between setjmp and a longjmp.
bool pngRun(const zuImage* image, PngSink& sink, png_color* palette, png_byte* alpha) {
    // The error callbacks are given at creation, so a failure inside this very call is already
    // reported through pngFail's message path rather than libpng's default handler.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, pngFail, pngWarn);
    if (!png) {
        std::snprintf(sink.message, sizeof sink.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // The test of info comes first, so a failed allocation goes straight to the clean-up. Any
    // later libpng error returns here a second time with a non-zero value; png and info have not
    // been changed since the setjmp, so they still hold valid values for the destroy call.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &sink, pngWrite, pngFlush);
    // RGBA is the default for the switch below. That is sound only because zuEncodePng has already
    // refused compressed formats; a new pixel format needs a case in both switches.
    int type = PNG_COLOR_TYPE_RGBA;
    switch (image->getFormat()) {
    case zuImage::FORMAT_L8:
        type = PNG_COLOR_TYPE_GRAY;
        break;
    case zuImage::FORMAT_LA8:
        type = PNG_COLOR_TYPE_GRAY_ALPHA;
        break;
    case zuImage::FORMAT_RGB8:
        type = PNG_COLOR_TYPE_RGB;
        break;
    case zuImage::FORMAT_INDEXED8:
        type = PNG_COLOR_TYPE_PALETTE;
        break;
    default:
        break;
    }
    png_set_IHDR(png, info, png_uint_32(image->getWidth()), png_uint_32(image->getHeight()), 8, type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (image->isIndexed()) {
        const int n = image->getPaletteSize();
        // Becomes one more than the index of the last entry that is not opaque. PNG treats entries
        // beyond the tRNS chunk as opaque, so alphas of 255, 0, 255, 255 need only two bytes
        // written, and a fully opaque palette needs no chunk at all.
        int alphas = 0;
        for (int i = 0; i < n; ++i) {
            const uint32_t c = image->getPaletteEntry(i);
            palette[i] = {png_byte(c), png_byte(c >> 8), png_byte(c >> 16)};
            alpha[i] = png_byte(c >> 24);
            if (alpha[i] != 255) alphas = i + 1;
        }
        png_set_PLTE(png, info, palette, n);
        if (alphas) png_set_tRNS(png, info, alpha, alphas, nullptr);
    }
    png_set_compression_level(png, zuPngCompressionLevel);
    // Each row against the one above: nearly the smallest files of the fast level at its speed
    // (choosing a filter per row costs half as much again). Palette indices are not filtered.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, image->isIndexed() ? PNG_FILTER_NONE : PNG_FILTER_UP);
    // A 128 KiB buffer means fewer and larger calls to the sink than libpng's small default. It
    // has to be set before any data are compressed.
    png_set_compression_buffer_size(png, 1 << 17);
    png_write_info(png, info);
    const size_t rowSize = image->getRowSize();
    const unsigned char* row = image->getPixels();
    for (int y = 0; y < image->getHeight(); ++y, row += rowSize)
        png_write_row(png, const_cast<png_bytep>(row));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

// Checks everything that depends on the image before libpng is started, so pngRun only meets
// layouts it can write. Output goes to the sink piece by piece; when this returns false, the sink
// may already have taken part of the file.
bool zuEncodePng(const zuImage* image, zuByteSink sink, void* context, std::string& reason) {
    switch (image->getFormat()) {
    case zuImage::FORMAT_L8:
    case zuImage::FORMAT_LA8:
    case zuImage::FORMAT_RGB8:
    case zuImage::FORMAT_RGBA8:
        break;
    case zuImage::FORMAT_INDEXED8:
        // PNG does not allow an empty PLTE chunk, so an indexed image without colours is refused
        // here with a clear reason.
        if (image->getPaletteSize() < 1) {
            reason = "the indexed image has no palette";
            return false;
        }
        break;
    default:
        reason = "the image is compressed";
        return false;
    }
    PngSink s{sink, context, {}};
    // These arrays live in this frame rather than in pngRun, because a jump back must not find
    // them half built there. 256 entries suffice, as an image keeps no more.
    png_color palette[256];
    png_byte alpha[256];
    if (pngRun(image, s, palette, alpha)) return true;
    reason = s.message;
    return false;
}

// Collects the stream in memory through the sink version above. The reserve is only a starting
// guess, half the raw size plus 1024 bytes, and the vector grows past it if needed. On failure the
// output is emptied, so no partial file is left in it.
bool zuEncodePng(const zuImage* image, std::vector<unsigned char>& out, std::string& reason) {
    out.clear();
    out.reserve(image->getDataSize() / 2 + 1024);
    auto append = [](void* c, const unsigned char* data, size_t size) {
        auto* v = static_cast<std::vector<unsigned char>*>(c);
        v->insert(v->end(), data, data + size);
        return true;
    };
    if (zuEncodePng(image, append, &out, reason)) return true;
    out.clear();
    return false;
}

// ---------------------------------------------------------------------------------------------
// JPEG, through libjpeg(-turbo). The library reports errors by calling back; the callback jumps
// back to the one setjmp below, which only C frames (the library's) lie between, so no C++ object
// is left undestroyed.

namespace {

// mgr must stay the first member: the library only knows a pointer to it, and jpegFail casts that
// pointer back to the whole structure.
struct JpegErrors {
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// The library expects this callback not to return. The text is formatted before the jump, while
// the library's state is still intact, and jpegRun copies it into the reason afterwards.
[[noreturn]] void jpegFail(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    std::longjmp(e->jump, 1);
}

// Negative levels are warnings, the others trace messages, which are ignored. Refusing a warning
// goes through jpegFail, so it may jump out of whatever library call is running, including reading
// the header or finishing.
void jpegMessage(j_common_ptr cinfo, int level) {
    // Warnings say that the data are damaged (the library would go on with grey blocks): such a
    // file is refused. Extraneous bytes between markers are harmless and common, and are kept.
    if (level < 0 && cinfo->err->msg_code != JWRN_EXTRANEOUS_DATA) jpegFail(cinfo);
}

// The part between setjmp and the end of decoding. `pixels` is allocated by `allocate`, which
// returns before anything can jump, and is released by the caller on failure.
struct JpegJob {
    const unsigned char* data;
    size_t size;
    int maxSide;
    zuDecodedImage* out;
    std::string* reason;
};

// The result of setPixels can be dropped because jpegRun has already returned for a header-only
// request; from here on the pixels exist.
bool jpegAllocate(JpegJob& job, zuImage::FORMAT format, int width, int height) {
    setPixels(*job.out, format, width, height);
    return true;
}

bool jpegSizeCheck(JpegJob& job, const jpeg_decompress_struct& cinfo, zuImage::FORMAT format) {
    if (!sizeAllowed(cinfo.image_width, cinfo.image_height, format, job.maxSide, "JPEG", *job.reason))
        return false;
    // A Huffman-coded block takes at least one bit (a DC code), and a block is 64 pixels of one
    // component: a file shorter than that cannot hold the image. Arithmetic coding has no such floor.
    const uint64_t pixels = uint64_t(cinfo.image_width) * cinfo.image_height;
    // A 1000-byte file passes for at most 1000 * 512 + 1048576 = 1560576 pixels, so one that
    // claims 2000 x 2000 is refused before allocation. The added 2^20 lets small images through
    // without relying on the estimate.
    if (!cinfo.arith_code && pixels > uint64_t(job.size) * 8 * 64 + (uint64_t(1) << 20)) {
        *job.reason = "the JPEG data is truncated";
        return false;
    }
    return true;
}

// CMYK as Adobe applications write it (inverted) to RGB.
void cmykRow(const unsigned char* cmyk, unsigned char* rgb, JDIMENSION width, bool inverted) {
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        rgb[0] = static_cast<unsigned char>((c * k + 127) / 255);
        rgb[1] = static_cast<unsigned char>((m * k + 127) / 255);
        rgb[2] = static_cast<unsigned char>((y * k + 127) / 255);
    }
}

// Returns false from several places after the pixels were allocated without releasing them;
// zuDecodeJpeg does that. What it must release itself is the decompressor and the CMYK line, on
// each way out.
bool jpegRun(JpegJob& job) {
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    // Written after setjmp and read after a jump: volatile, so that the jump sees the value.
    volatile bool created = false;
    // The pointer itself is volatile, not the bytes it points to, because it is set after the
    // setjmp and freed after a jump. It starts null so that freeing it is harmless when no CMYK
    // line was needed.
    unsigned char* volatile cmykLine = nullptr;
    cinfo.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = jpegFail;
    errors.mgr.emit_message = jpegMessage;
    errors.message[0] = 0;
    if (setjmp(errors.jump)) {
        *job.reason = errors.message;
        // The creation call can itself fail and jump, when cinfo is not yet fit to be destroyed;
        // `created` tells the two cases apart.
        if (created) jpeg_destroy_decompress(&cinfo);
        std::free(cmykLine);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    created = true;
    jpeg_mem_src(&cinfo, job.data, static_cast<unsigned long>(job.size));
    // TRUE makes a stream that holds only tables, without an image, an error instead of a return
    // value that would need checking.
    jpeg_read_header(&cinfo, TRUE);
    zuImage::FORMAT format = zuImage::FORMAT_RGB8;
    bool cmyk = false;
    switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
        format = zuImage::FORMAT_L8;
        cinfo.out_color_space = JCS_GRAYSCALE;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        // The library converts YCCK to CMYK but neither of them to RGB, so it is asked for CMYK
        // and cmykRow does the last step. The image format remains RGB8.
        cmyk = true;
        cinfo.out_color_space = JCS_CMYK;
        break;
    default:
        cinfo.out_color_space = JCS_RGB;
        break;
    }
    if (!jpegSizeCheck(job, cinfo, format)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Stopping before jpeg_start_decompress means that no pixel data are decoded, so damage beyond
    // the header goes unnoticed in this mode.
    if (job.out->headerOnly) {
        setPixels(*job.out, format, int(cinfo.image_width), int(cinfo.image_height));
        jpeg_destroy_decompress(&cinfo);
        return true;
    }
    jpeg_start_decompress(&cinfo);
    // The size check looked at the image size, but the rows are allocated and written by the
    // output size. The two must agree, or the limits would have been tested on the wrong numbers.
    if (cinfo.output_width != cinfo.image_width || cinfo.output_height != cinfo.image_height) {
        *job.reason = "the JPEG output size differs from the image size";
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpegAllocate(job, format, int(cinfo.output_width), int(cinfo.output_height));
    const size_t rowSize = size_t(cinfo.output_width) * size_t(zuImage::getBytesPerPixel(format));
    unsigned char* base = job.out->pixels->data();
    // A CMYK row takes 4 bytes per pixel and does not fit in the 3-byte rows of the image, so it
    // is decoded into this spare line and converted from there.
    if (cmyk) cmykLine = static_cast<unsigned char*>(std::malloc(size_t(cinfo.output_width) * 4));
    // The library advances output_scanline with each row it delivers, so it serves as both the
    // loop counter and the row index.
    while (cinfo.output_scanline < cinfo.output_height) {
        unsigned char* row = base + size_t(cinfo.output_scanline) * rowSize;
        JSAMPROW target = cmyk ? cmykLine : row;
        if (jpeg_read_scanlines(&cinfo, &target, 1) != 1) {
            *job.reason = "the JPEG data is truncated";
            jpeg_destroy_decompress(&cinfo);
            std::free(cmykLine);
            return false;
        }
        // The Adobe marker is what tells inverted CMYK from plain CMYK; without it the values are
        // taken as amounts of ink.
        if (cmyk) cmykRow(cmykLine, row, cinfo.output_width, cinfo.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::free(cmykLine);
    return true;
}

} // namespace

bool zuDecodeJpeg(const unsigned char* data, size_t size, int maxSide, zuDecodedImage& out,
                  std::string& reason) {
    if (!data || size < 4) {
        reason = "the JPEG data is truncated";
        return false;
    }
    // The job holds only pointers and plain values, so nothing in jpegRun needs a destructor when
    // an error jumps. The pixels belong to `out`, and are dropped here for all of its failures at
    // once.
    JpegJob job{data, size, maxSide, &out, &reason};
    if (jpegRun(job)) return true;
    out.pixels = nullptr;
    return false;
}

// ---------------------------------------------------------------------------------------------
// TGA: an 18-byte header, an optional identification field and colour map, then the pixels
// (bottom row first unless the descriptor says otherwise), plain or run-length packed.

bool zuDecodeTga(const unsigned char* file, size_t size, int maxSide, zuDecodedImage& out,
                 std::string& reason) {
    if (!file || size < 18) {
        reason = "the TGA header is truncated";
        return false;
    }
    const unsigned idLength = file[0], mapType = file[1], type = file[2];
    const unsigned mapFirst = le16(file + 3), mapLength = le16(file + 5), mapBits = file[7];
    const int width = le16(file + 12), height = le16(file + 14);
    const unsigned depth = file[16], descriptor = file[17];
    const bool rle = type >= 9;
    // Packed types 9, 10 and 11 become 1, 2 and 3. Any other type, such as 0 or 32, falls outside
    // 1 to 3 and is refused next.
    const unsigned kind = rle ? type - 8 : type; // 1 colour-mapped, 2 true colour, 3 grey
    if (kind < 1 || kind > 3 || mapType > 1) {
        reason = "not a TGA file of a supported type";
        return false;
    }
    if (width == 0 || height == 0) {
        reason = "the TGA image has no pixels";
        return false;
    }
    bool depthOk = (kind == 1 && depth == 8) ||
                   (kind == 2 && (depth == 15 || depth == 16 || depth == 24 || depth == 32)) ||
                   (kind == 3 && (depth == 8 || depth == 16));
    if (!depthOk) {
        reason = "the TGA pixel depth does not fit the image type";
        return false;
    }
    // Rounds up to whole bytes, so 15-bit entries take 2 bytes like 16-bit ones. The pixel size
    // further down is found the same way.
    const unsigned mapEntrySize = (mapBits + 7) / 8;
    // The map is only checked when the pixels use it, and first plus length may not pass 256, the
    // range of an 8-bit index. A true-colour or grey file may still carry a map, which is merely
    // skipped over by its size.
    if (kind == 1 && (mapType != 1 || mapLength == 0 || mapFirst + mapLength > 256 ||
                      (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32))) {
        reason = "the TGA colour map is missing or malformed";
        return false;
    }
    size_t offset = 18 + size_t(idLength);
    size_t mapBytes = mapType ? size_t(mapLength) * mapEntrySize : 0;
    if (offset + mapBytes > size) {
        reason = "the TGA colour map is truncated";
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
        reason = "the TGA pixel data is truncated";
        return false;
    }
    // The low four bits of the descriptor give the number of alpha bits. When they are 0, the top
    // bit of a 16-bit pixel carries no meaning and the image becomes RGB8, so a file that leaves
    // that bit clear does not turn transparent.
    const bool alpha16 = (descriptor & 0x0F) != 0;
    zuImage::FORMAT format = kind == 1     ? zuImage::FORMAT_INDEXED8
                             : kind == 3   ? (depth == 16 ? zuImage::FORMAT_LA8 : zuImage::FORMAT_L8)
                             : depth == 32 ? zuImage::FORMAT_RGBA8
                             : depth == 24 ? zuImage::FORMAT_RGB8
                             : (depth == 16 && alpha16) ? zuImage::FORMAT_RGBA8
                                                        : zuImage::FORMAT_RGB8;
    if (!sizeAllowed(width, height, format, maxSide, "TGA", reason)) return false;

    // The pixels as they are stored, unpacked.
    std::vector<unsigned char> raw;
    const unsigned char* src = file + offset;
    if (!rle) {
        raw.assign(src, src + count * pixelSize);
    } else {
        raw.resize(count * pixelSize);
        // `at` counts pixels written and `pos` bytes read. Both are tested by subtraction from the
        // limits they never exceed, so the tests cannot wrap.
        size_t at = 0, pos = 0;
        while (at < count) {
            if (pos >= available) {
                reason = "the TGA pixel data is truncated";
                return false;
            }
            // The top bit marks a repeated pixel and the low seven bits hold the count less one:
            // 0x83 repeats the next pixel 4 times, while 0x03 is followed by 4 separate pixels.
            // The image is unpacked as one long run of pixels, so a packet may cross from one row
            // into the next.
            unsigned header = src[pos++];
            size_t run = (header & 0x7F) + 1;
            if (run > count - at) {
                reason = "the TGA run-length data overruns the image";
                return false;
            }
            size_t bytes = (header & 0x80) ? pixelSize : run * pixelSize;
            if (bytes > available - pos) {
                reason = "the TGA pixel data is truncated";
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

    // Splits a 16-bit value into 5 bits each of red, green and blue from the top down, with bit 15
    // as alpha. Copying the top three bits of a channel into its low end maps 31 to 255 and 16 to
    // 132.
    auto colour16 = [](const unsigned char* p, unsigned char rgba[4]) {
        unsigned v = le16(p);
        auto expand = [](unsigned c) { return static_cast<unsigned char>((c << 3) | (c >> 2)); };
        rgba[0] = expand((v >> 10) & 31), rgba[1] = expand((v >> 5) & 31), rgba[2] = expand(v & 31);
        rgba[3] = (v & 0x8000) ? 255 : 0;
    };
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
            // Entries go in at their file position, offset by mapFirst, so pixel values can be
            // stored unchanged as indices. This runs before setPixels, so a header-only request
            // gets the palette too.
            out.palette[mapFirst + i] = zuImage::packRGBA(c[0], c[1], c[2], c[3]);
        }
        out.paletteSize = int(mapFirst + mapLength);
    }

    if (!setPixels(out, format, width, height)) return true;
    const int outSize = zuImage::getBytesPerPixel(format);
    // Bit 5 of the descriptor set means the top row comes first, bit 4 that each row runs from
    // right to left. With neither set, row 0 of a 4-row image comes from file row 3.
    const bool topDown = descriptor & 0x20, rightToLeft = descriptor & 0x10;
    for (int y = 0; y < height; ++y) {
        int fileRow = topDown ? y : height - 1 - y;
        for (int x = 0; x < width; ++x) {
            int fileColumn = rightToLeft ? width - 1 - x : x;
            const unsigned char* p = &raw[(size_t(fileRow) * size_t(width) + size_t(fileColumn)) * pixelSize];
            unsigned char* o = out.pixels->data() + (size_t(y) * size_t(width) + size_t(x)) * size_t(outSize);
            unsigned char c[4] = {};
            switch (format) {
            case zuImage::FORMAT_INDEXED8:
                // The palette begins at 0 but the file only defines the entries from mapFirst on,
                // so an index below that is refused as well as one past the end.
                if (p[0] < mapFirst || p[0] >= mapFirst + mapLength) {
                    reason = "a TGA pixel lies outside the colour map";
                    out.pixels = nullptr;
                    return false;
                }
                o[0] = p[0];
                break;
            case zuImage::FORMAT_L8:
                o[0] = p[0];
                break;
            case zuImage::FORMAT_LA8:
                o[0] = p[0], o[1] = p[1];
                break;
            default:
                if (pixelSize == 2) {
                    colour16(p, c);
                } else {
                    c[0] = p[2], c[1] = p[1], c[2] = p[0], c[3] = pixelSize == 4 ? p[3] : 255;
                }
                // The colour is always prepared as four bytes; copying outSize of them drops the
                // alpha when the image is RGB8.
                std::memcpy(o, c, size_t(outSize));
                break;
            }
        }
    }
    return true;
}

bool zuEncodeTga(const zuImage* image, std::vector<unsigned char>& out, std::string& reason) {
    if (image->isCompressed()) {
        reason = "the image is compressed";
        return false;
    }
    if (image->getWidth() > 65535 || image->getHeight() > 65535) {
        reason = "the image is too large for TGA";
        return false;
    }
    const zuImage::FORMAT f = image->getFormat();
    const int n = image->getBytesPerPixel();
    const size_t mapLength = image->isIndexed() ? size_t(image->getPaletteSize()) : 0;
    // Filling with zeros also sets the header fields not written below: no identification field, a
    // colour map starting at entry 0, and an origin of 0, 0.
    out.assign(18 + mapLength * 4 + image->getDataSize(), 0);
    unsigned char* h = out.data();
    h[1] = image->isIndexed() ? 1 : 0;
    h[2] = image->isIndexed() ? 1 : (f == zuImage::FORMAT_L8 || f == zuImage::FORMAT_LA8) ? 3 : 2;
    putLe16(h + 5, unsigned(mapLength));
    h[7] = image->isIndexed() ? 32 : 0;
    putLe16(h + 12, unsigned(image->getWidth()));
    putLe16(h + 14, unsigned(image->getHeight()));
    // 8 bits for an index or luminance, 16 with alpha, 24 or 32 for colour. Together with the type
    // byte this lets zuDecodeTga find the same format again.
    h[16] = static_cast<unsigned char>(8 * n);
    const unsigned alphaBits = (f == zuImage::FORMAT_LA8 || f == zuImage::FORMAT_RGBA8) ? 8 : 0;
    h[17] = static_cast<unsigned char>(0x20 | alphaBits); // top row first
    unsigned char* p = h + 18;
    for (size_t i = 0; i < mapLength; ++i, p += 4) {
        uint32_t c = image->getPaletteEntry(int(i));
        // Palette entries hold red in the low byte, while TGA stores blue first, so red and blue
        // change places here. The 32-bit colours of the pixels below are swapped for the same
        // reason; indices and luminance are copied as they are.
        p[0] = (c >> 16) & 0xFF, p[1] = (c >> 8) & 0xFF, p[2] = c & 0xFF, p[3] = c >> 24;
    }
    const unsigned char* src = image->getPixels();
    const size_t count = size_t(image->getWidth()) * size_t(image->getHeight());
    if (f == zuImage::FORMAT_RGB8 || f == zuImage::FORMAT_RGBA8) {
        for (size_t i = 0; i < count; ++i, p += n, src += n) {
            p[0] = src[2], p[1] = src[1], p[2] = src[0];
            if (n == 4) p[3] = src[3];
        }
    } else {
        std::memcpy(p, src, image->getDataSize());
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// BMP: a 14-byte file header, an information header (12 bytes in the oldest form, 40 and more
// since), bit fields or a colour table, then rows bottom first (top first for a negative height),
// each padded to 4 bytes, or run-length packed 8- or 4-bit indices.

namespace {

enum : uint32_t { kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6 };

// Run-length packed indices into `index` (width x height, bottom row first as stored); pixels the
// data skip stay 0.
bool bmpUnpackRle(const unsigned char* src, size_t available, bool four, int width, int height,
                  std::vector<unsigned char>& index, std::string& reason) {
    index.assign(size_t(width) * size_t(height), 0);
    size_t pos = 0;
    int x = 0, y = 0;
    // Relies on pos never passing `available`, since the unsigned subtraction would otherwise
    // wrap. The clamp after literal pixels keeps that true.
    auto need = [&](size_t n) {
        if (available - pos >= n) return true;
        reason = "the BMP pixel data is truncated";
        return false;
    };
    // Each pixel written goes through this test. The x and y position can rest one past the edge
    // between commands, so the check belongs here and not where the position moves.
    auto put = [&](unsigned v) {
        if (x >= width || y >= height) {
            reason = "the BMP run-length data overruns the image";
            return false;
        }
        index[size_t(y) * size_t(width) + size_t(x)] = static_cast<unsigned char>(v);
        ++x;
        return true;
    };
    for (;;) {
        if (!need(2)) return false;
        unsigned count = src[pos], value = src[pos + 1];
        pos += 2;
        // In the 4-bit form the two halves of `value` alternate, high half first: a count of 5
        // with value 0x12 gives 1, 2, 1, 2, 1.
        if (count > 0) {
            for (unsigned i = 0; i < count; ++i)
                if (!put(four ? ((i & 1) ? value & 0x0F : value >> 4) : value)) return false;
            continue;
        }
        switch (value) {
        case 0: // end of line
            x = 0;
            ++y;
            break;
        case 1: // end of bitmap
            return true;
        case 2: // move right and up
            if (!need(2)) return false;
            x += src[pos];
            y += src[pos + 1];
            pos += 2;
            // Landing exactly on the right or top edge is allowed: nothing has been written there
            // yet, and the next pixel would be caught by `put`. Reaching the top edge ends the
            // picture below.
            if (x > width || y > height) {
                reason = "the BMP run-length data overruns the image";
                return false;
            }
            break;
        default: { // `value` literal pixels, padded to 16 bits
            // Five 4-bit pixels take 3 bytes and are padded to 4. Only the 3 must be present: a
            // file that ends without the padding byte is brought back to the end of the data by
            // the clamp.
            size_t bytes = four ? (value + 1) / 2 : value;
            if (!need(bytes)) return false;
            for (unsigned i = 0; i < value; ++i) {
                unsigned b = src[pos + (four ? i / 2 : i)];
                if (!put(four ? ((i & 1) ? b & 0x0F : b >> 4) : b)) return false;
            }
            pos += (bytes + 1) & ~size_t(1);
            if (pos > available) pos = available;
            break;
        }
        }
        if (y >= height) return true; // some writers end without the end marker
    }
}

} // namespace

bool zuDecodeBmp(const unsigned char* file, size_t size, int maxSide, zuDecodedImage& out,
                 std::string& reason) {
    if (!file || size < 14 + 12) {
        reason = "the BMP header is truncated";
        return false;
    }
    const uint32_t dataOffset = le32(file + 10);
    const uint32_t headerSize = le32(file + 14);
    // Accepting only 12 or at least 40 bytes means that the fields read below, the last of them at
    // offset 32, all lie inside the header once its size has been checked against the file.
    if (headerSize != 12 && (headerSize < 40 || headerSize > 1024)) {
        reason = "the BMP information header is of an unknown size";
        return false;
    }
    if (14 + size_t(headerSize) > size) {
        reason = "the BMP header is truncated";
        return false;
    }
    const unsigned char* info = file + 14;
    // 64 bits, so that negating the lowest 32-bit height below does not overflow; sizeAllowed then
    // refuses the result like any other excessive size.
    int64_t width, height;
    unsigned bits, planes;
    uint32_t compression = kBiRgb, colorsUsed = 0;
    if (headerSize == 12) {
        width = le16(info + 4);
        height = le16(info + 6);
        planes = le16(info + 8);
        bits = le16(info + 10);
    } else {
        width = int32_t(le32(info + 4));
        height = int32_t(le32(info + 8));
        planes = le16(info + 12);
        bits = le16(info + 14);
        compression = le32(info + 16);
        colorsUsed = le32(info + 32);
    }
    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (planes != 1) {
        reason = "the BMP plane count is not 1";
        return false;
    }
    bool bitsOk = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    bool compressionOk =
        compression == kBiRgb || (compression == kBiRle8 && bits == 8) ||
        (compression == kBiRle4 && bits == 4) ||
        ((compression == kBiBitfields || compression == kBiAlphaBitfields) && (bits == 16 || bits == 32));
    if (!bitsOk || !compressionOk) {
        reason =
            printed("the BMP pixel layout (%u bits, compression %u) is not supported", bits, compression);
        return false;
    }
    if ((compression == kBiRle8 || compression == kBiRle4) && topDown) {
        reason = "a run-length packed BMP cannot be stored top row first";
        return false;
    }

    // Bit fields follow a 40-byte header; larger headers carry them inside.
    size_t tableStart = 14 + size_t(headerSize);
    uint32_t masks[4] = {0, 0, 0, 0};
    if (compression == kBiBitfields || compression == kBiAlphaBitfields) {
        size_t maskCount = compression == kBiAlphaBitfields ? 4 : 3;
        // The masks start 40 bytes in either way: inside a larger header, or directly behind a
        // 40-byte one, where the colour table position has to move past them.
        const unsigned char* m = info + 40;
        if (headerSize == 40) {
            if (tableStart + 4 * maskCount > size) {
                reason = "the BMP bit fields are truncated";
                return false;
            }
            m = file + tableStart;
            tableStart += 4 * maskCount;
        } else if (headerSize < 40 + 4 * maskCount) {
            reason = "the BMP bit fields are truncated";
            return false;
        }
        for (size_t i = 0; i < maskCount; ++i) masks[i] = le32(m + 4 * i);
        // From 56 bytes on, the header has its own alpha mask at offset 52, which is used even
        // when the compression names only three masks. Whether it is zero decides between RGBA8
        // and RGB8 below.
        if (headerSize >= 56) masks[3] = le32(info + 52);
    } else if (bits == 16) {
        // Without bit fields, 16-bit pixels are 5 bits per colour, and 24- and 32-bit ones hold
        // blue in the lowest byte. The alpha mask stays 0, so the fourth byte of a plain 32-bit
        // pixel is ignored.
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else if (bits >= 24) {
        masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF;
    }

    const bool indexed = bits <= 8;
    zuImage::FORMAT format = indexed    ? zuImage::FORMAT_INDEXED8
                             : masks[3] ? zuImage::FORMAT_RGBA8
                                        : zuImage::FORMAT_RGB8;
    if (!sizeAllowed(width, height, format, maxSide, "BMP", reason)) return false;
    const int w = int(width), h = int(height);

    if (indexed) {
        // The 12-byte header goes with 3-byte table entries, the later ones with 4 bytes, of which
        // the last is ignored: the palette is made opaque.
        const size_t entrySize = headerSize == 12 ? 3 : 4;
        const uint32_t maxColors = 1u << bits;
        // Without a count, the table fills the space before the pixels (up to what the bits index).
        uint32_t colors = colorsUsed;
        // For 8 bits with a 40-byte header the table starts at 54; with the pixels at 1078 it
        // holds (1078 - 54) / 4 = 256 colours. Pixels that start at or before the table leave no
        // room, and the table counts as missing.
        if (!colors)
            colors = dataOffset > tableStart
                         ? uint32_t(std::min<size_t>(maxColors, (dataOffset - tableStart) / entrySize))
                         : 0;
        if (colors == 0) {
            reason = "the BMP colour table is missing";
            return false;
        }
        if (colors > maxColors) {
            reason = "the BMP colour table is larger than its pixels can index";
            return false;
        }
        if (tableStart + colors * entrySize > size) {
            reason = "the BMP colour table is truncated";
            return false;
        }
        for (uint32_t i = 0; i < colors; ++i) {
            const unsigned char* e = file + tableStart + i * entrySize;
            out.palette[i] = zuImage::packRGBA(e[2], e[1], e[0], 255);
        }
        out.paletteSize = int(colors);
    }

    if (dataOffset >= size) {
        reason = "the BMP pixel data is truncated";
        return false;
    }
    const unsigned char* src = file + dataOffset;
    const size_t available = size - dataOffset;
    // Rounds a row up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, giving (120 + 31) /
    // 32 * 4 = 16 bytes. The check of the row count below divides by this rather than multiplying,
    // so it cannot overflow.
    const size_t stride = (size_t(w) * bits + 31) / 32 * 4;
    std::vector<unsigned char> rleIndex;
    if (compression == kBiRle8 || compression == kBiRle4) {
        if (!bmpUnpackRle(src, available, compression == kBiRle4, w, h, rleIndex, reason)) return false;
    } else if (available / stride < size_t(h)) {
        reason = "the BMP pixel data is truncated";
        return false;
    }

    if (!setPixels(out, format, w, h)) return true;
    const MaskChannel r(masks[0]), g(masks[1]), b(masks[2]), a(masks[3]);
    const int outSize = zuImage::getBytesPerPixel(format);
    for (int y = 0; y < h; ++y) {
        const int fileRow = topDown ? y : h - 1 - y;
        unsigned char* o = out.pixels->data() + size_t(y) * size_t(w) * size_t(outSize);
        // A null row tells the loop to take indices from the unpacked run-length data. That works
        // because rleIndex is filled only for packed files, and is never empty then as both sides
        // are at least 1.
        const unsigned char* row = rleIndex.empty() ? src + size_t(fileRow) * stride : nullptr;
        for (int x = 0; x < w; ++x, o += outSize) {
            if (indexed) {
                unsigned v;
                if (!row)
                    v = rleIndex[size_t(fileRow) * size_t(w) + size_t(x)];
                else if (bits == 8)
                    v = row[x];
                else if (bits == 4)
                    v = (x & 1) ? row[x / 2] & 0x0F : row[x / 2] >> 4;
                else
                    v = (row[x / 8] >> (7 - (x & 7))) & 1;
                // Needed even when the table is found by its size, as a table may hold fewer
                // colours than the bits can index. Pixels that run-length data skipped are 0,
                // which is valid because the table has at least one entry.
                if (int(v) >= out.paletteSize) {
                    reason = "a BMP pixel lies outside the colour table";
                    out.pixels = nullptr;
                    return false;
                }
                o[0] = static_cast<unsigned char>(v);
                continue;
            }
            uint32_t v = bits == 16   ? le16(row + 2 * size_t(x))
                         : bits == 24 ? uint32_t(row[3 * x]) | uint32_t(row[3 * x + 1]) << 8 |
                                            uint32_t(row[3 * x + 2]) << 16
                                      : le32(row + 4 * size_t(x));
            o[0] = r.get(v, 0), o[1] = g.get(v, 0), o[2] = b.get(v, 0);
            if (outSize == 4) o[3] = a.get(v, 255);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// DDS: "DDS ", a 124-byte header with a 32-byte pixel format, then the top level's pixels.

namespace {
enum : uint32_t {
    kDdpfAlphaPixels = 0x1,
    kDdpfFourCC = 0x4,
    kDdpfRgb = 0x40,
    kDdpfLuminance = 0x20000,
    kDdsdDepth = 0x800000,
    kDdsCaps2Cubemap = 0x200,
    kDdsCaps2Volume = 0x200000,
};
}

bool zuDecodeDds(const unsigned char* file, size_t size, int maxSide, zuDecodedImage& out,
                 std::string& reason) {
    if (!file || size < 128) {
        reason = "the DDS header is truncated";
        return false;
    }
    const unsigned char* h = file + 4;
    // These two sizes are fixed by the format, so they serve as a check that the fixed offsets
    // used below mean what is assumed.
    if (le32(h) != 124 || le32(h + 72) != 32) {
        reason = "the DDS header is malformed";
        return false;
    }
    const uint32_t flags = le32(h + 4);
    const uint32_t height = le32(h + 8), width = le32(h + 12), depth = le32(h + 20);
    const unsigned char* pf = h + 72;
    const uint32_t pfFlags = le32(pf + 4), bitCount = le32(pf + 12);
    const uint32_t caps2 = le32(h + 108);
    if (caps2 & kDdsCaps2Cubemap) {
        reason = "a DDS cube map is not a 2D image";
        return false;
    }
    // The depth only counts when its flag is set, and a depth of 1 is still a plain image.
    // Refusing the others matters because only one slice would be read.
    if ((caps2 & kDdsCaps2Volume) || ((flags & kDdsdDepth) && depth > 1)) {
        reason = "a DDS volume texture is not a 2D image";
        return false;
    }
    zuImage::FORMAT format;
    uint32_t masks[4] = {le32(pf + 16), le32(pf + 20), le32(pf + 24), le32(pf + 28)};
    if (pfFlags & kDdpfFourCC) {
        const unsigned char* code = pf + 8;
        if (std::memcmp(code, "DXT1", 4) == 0) {
            format = zuImage::FORMAT_DXT1;
        } else if (std::memcmp(code, "DXT3", 4) == 0) {
            format = zuImage::FORMAT_DXT3;
        } else if (std::memcmp(code, "DXT5", 4) == 0) {
            format = zuImage::FORMAT_DXT5;
        } else {
            char text[5];
            // Bytes outside printable ASCII become question marks, so the code from the file can
            // go into a report without control characters.
            for (int i = 0; i < 4; ++i) text[i] = code[i] >= 0x20 && code[i] < 0x7F ? char(code[i]) : '?';
            text[4] = 0;
            reason = printed("the DDS four-character code \"%s\" is not supported", text);
            return false;
        }
    } else if ((pfFlags & kDdpfRgb) && (bitCount == 24 || bitCount == 32)) {
        // Alpha needs both the flag and a mask; if either is missing the image is RGB8 and the
        // spare bits are ignored.
        format = (pfFlags & kDdpfAlphaPixels) && masks[3] ? zuImage::FORMAT_RGBA8 : zuImage::FORMAT_RGB8;
        if (format == zuImage::FORMAT_RGB8) masks[3] = 0;
    } else if ((pfFlags & kDdpfLuminance) && (bitCount == 8 || bitCount == 16)) {
        // A 16-bit luminance file without the alpha flag becomes L8: its pixels are still stepped
        // through 2 bytes at a time, and the high byte is passed over.
        format = (pfFlags & kDdpfAlphaPixels) && bitCount == 16 ? zuImage::FORMAT_LA8 : zuImage::FORMAT_L8;
    } else {
        reason = printed("the DDS pixel format (flags 0x%x, %u bits) is not supported", pfFlags, bitCount);
        return false;
    }
    if (!sizeAllowed(width, height, format, maxSide, "DDS", reason)) return false;
    const int w = int(width), hgt = int(height);
    const unsigned char* src = file + 128;
    const size_t available = size - 128;
    if (zuImage::isCompressed(format)) {
        const size_t bytes = zuImage::getDataSize(format, w, hgt);
        // Only a shortfall is an error. The top level comes first in the file, so whatever follows
        // it, such as smaller mipmap levels, is left unread.
        if (available < bytes) {
            reason = "the DDS pixel data is truncated";
            return false;
        }
        if (!setPixels(out, format, w, hgt)) return true;
        std::memcpy(out.pixels->data(), src, bytes);
        return true;
    }
    const size_t pixelSize = bitCount / 8;
    // Dividing step by step avoids a product that could overflow. Rows are taken as tightly
    // packed; the pitch field of the header is not consulted.
    if (available / pixelSize / size_t(w) < size_t(hgt)) {
        reason = "the DDS pixel data is truncated";
        return false;
    }
    if (!setPixels(out, format, w, hgt)) return true;
    const int outSize = zuImage::getBytesPerPixel(format);
    const size_t count = size_t(w) * size_t(hgt);
    unsigned char* o = out.pixels->data();
    if (format == zuImage::FORMAT_L8 || format == zuImage::FORMAT_LA8) {
        // Luminance in the low byte, alpha (16-bit form) in the high one.
        for (size_t i = 0; i < count; ++i, o += outSize) {
            o[0] = src[i * pixelSize];
            if (outSize == 2) o[1] = src[i * pixelSize + 1];
        }
        return true;
    }
    const MaskChannel r(masks[0]), g(masks[1]), b(masks[2]), a(masks[3]);
    for (size_t i = 0; i < count; ++i, o += outSize) {
        const unsigned char* p = src + i * pixelSize;
        uint32_t v = pixelSize == 3 ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 : le32(p);
        o[0] = r.get(v, 0), o[1] = g.get(v, 0), o[2] = b.get(v, 0);
        if (outSize == 4) o[3] = a.get(v, 255);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// DXT blocks

namespace {

// Widens each channel by repeating its top bits at the bottom, so that 0 and the maximum map to 0
// and 255: a green of 32 becomes 32 << 2 | 32 >> 4 = 130.
void colour565(unsigned v, unsigned char* rgba) {
    unsigned r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    rgba[0] = static_cast<unsigned char>((r << 3) | (r >> 2));
    rgba[1] = static_cast<unsigned char>((g << 2) | (g >> 4));
    rgba[2] = static_cast<unsigned char>((b << 3) | (b >> 2));
    rgba[3] = 255;
}

// The colour half of a block. DXT3 and DXT5 always use four colours; DXT1 has three and a
// transparent black when its first colour is not the larger one.
void colourBlock(const unsigned char* b, bool dxt1, unsigned char rgba[64]) {
    const unsigned c0 = le16(b), c1 = le16(b + 2);
    unsigned char p[4][4];
    colour565(c0, p[0]);
    colour565(c1, p[1]);
    // The order of the two stored colours selects the mode, so it must be compared on the raw
    // 16-bit values, before widening. With endpoints of 255 and 0 in a channel, the two colours in
    // between come out as 170 and 85.
    if (!dxt1 || c0 > c1) {
        for (int k = 0; k < 3; ++k) {
            p[2][k] = static_cast<unsigned char>((2 * p[0][k] + p[1][k] + 1) / 3);
            p[3][k] = static_cast<unsigned char>((p[0][k] + 2 * p[1][k] + 1) / 3);
        }
        p[2][3] = p[3][3] = 255;
    } else {
        for (int k = 0; k < 3; ++k) p[2][k] = static_cast<unsigned char>((p[0][k] + p[1][k] + 1) / 2);
        p[2][3] = 255;
        p[3][0] = p[3][1] = p[3][2] = p[3][3] = 0;
    }
    // Two bits for each texel, the first in the lowest bits, row by row from the top: texel 5, the
    // second of the second row, uses bits 10 and 11.
    const uint32_t indices = le32(b + 4);
    for (int i = 0; i < 16; ++i) std::memcpy(rgba + 4 * i, p[(indices >> (2 * i)) & 3], 4);
}

} // namespace

// Fills 16 RGBA texels, 4 rows of 4. For DXT3 and DXT5 the colour half at byte 8 is decoded first,
// because it sets alpha to 255 throughout and the alpha half then overwrites that.
void zuDecodeDxtBlock(zuImage::FORMAT format, const unsigned char* block, unsigned char rgba[64]) {
    if (format == zuImage::FORMAT_DXT1) {
        colourBlock(block, true, rgba);
        return;
    }
    colourBlock(block + 8, false, rgba);
    if (format == zuImage::FORMAT_DXT3) {
        for (int i = 0; i < 16; ++i) {
            // Each byte holds two texels, the even one in the low half. Multiplying by 17 repeats
            // the four bits, so 15 becomes 255 and 8 becomes 136.
            unsigned nibble = (block[i / 2] >> (4 * (i & 1))) & 0x0F;
            rgba[4 * i + 3] = static_cast<unsigned char>(nibble * 17);
        }
        return;
    }
    const unsigned a0 = block[0], a1 = block[1];
    unsigned char alpha[8] = {static_cast<unsigned char>(a0), static_cast<unsigned char>(a1)};
    // As with the colours, the order of the end values picks the mode. For 255 and 0 there are six
    // steps between them, from 219 down to 36; otherwise there are four steps, and the last two
    // places are fixed at 0 and 255.
    if (a0 > a1) {
        for (int i = 1; i < 7; ++i)
            alpha[i + 1] = static_cast<unsigned char>(((7 - i) * a0 + i * a1 + 3) / 7);
    } else {
        for (int i = 1; i < 5; ++i)
            alpha[i + 1] = static_cast<unsigned char>(((5 - i) * a0 + i * a1 + 2) / 5);
        alpha[6] = 0;
        alpha[7] = 255;
    }
    // The sixteen 3-bit indices fill 48 bits and cross byte borders (texel 2 uses bits 6 to 8), so
    // the six bytes are joined into one number first.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) bits |= uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i) rgba[4 * i + 3] = alpha[(bits >> (3 * i)) & 7];
}

// `rgba` must have room for width x height x 4 bytes, and `blocks` for the sides rounded up to
// whole blocks. A width of 5 takes two blocks per row, and only the first column of the second is
// copied; the clipping keeps the copy from spilling into the next row.
void zuDecodeDxt(zuImage::FORMAT format, int width, int height, const unsigned char* blocks,
                 unsigned char* rgba) {
    const size_t blockSize = zuDxtBlockSize(format);
    const int bw = (width + 3) / 4, bh = (height + 3) / 4;
    unsigned char texels[64];
    for (int by = 0; by < bh; ++by) {
        for (int bx = 0; bx < bw; ++bx, blocks += blockSize) {
            zuDecodeDxtBlock(format, blocks, texels);
            const int rows = std::min(4, height - 4 * by), columns = std::min(4, width - 4 * bx);
            for (int y = 0; y < rows; ++y)
                std::memcpy(rgba + (size_t(4 * by + y) * size_t(width) + size_t(4 * bx)) * 4, texels + 16 * y,
                            size_t(columns) * 4);
        }
    }
}

bool zuDxt1HasTransparency(int width, int height, const unsigned char* blocks) {
    const int bw = (width + 3) / 4, bh = (height + 3) / 4;
    unsigned char texels[64];
    for (int by = 0; by < bh; ++by) {
        for (int bx = 0; bx < bw; ++bx, blocks += 8) {
            // A block whose first colour is larger is in the four-colour mode and fully opaque, so
            // it is skipped without decoding. The other mode only offers a transparent colour, so
            // the texels still have to be looked at to see whether one uses it.
            if (le16(blocks) > le16(blocks + 2)) continue;
            // Only the texels inside the image count (a block may hang over its edge).
            zuDecodeDxtBlock(zuImage::FORMAT_DXT1, blocks, texels);
            const int rows = std::min(4, height - 4 * by), columns = std::min(4, width - 4 * bx);
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < columns; ++x)
                    if (texels[16 * y + 4 * x + 3] != 255) return true;
        }
    }
    return false;
}
