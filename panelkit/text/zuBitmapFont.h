#pragma once
// The bitmap font: one texture holding every glyph, and one metrics record per character code,
// sorted by code. Glyphs are drawn as textured quads whose texture alpha is blended over what lies
// below, in the vertex colour.
#include "foundation/attrs/zuTextureAttr.h"
#include "panelkit/text/zuCharMetrics.h"
#include "panelkit/text/zuFont.h"

#include <cstdint>
#include <string>

namespace Tovi {
namespace Gui {

// _charMetricsList: the metrics, sorted by ascending code, one record per code. _textureBind: binds
// the glyph texture; with a blend state and a texture state (both enabled) it makes the font's
// attribute list, in that order.
#define ZU_FIELDS_zuBitmapFont(F)                                                                            \
    F(zuSmartPointer<zuCharMetricsList>, _charMetricsList, nullptr, .owned("Attribute"))                     \
    F(zuSmartPointer<zuTextureBindAttr>, _textureBind, nullptr, .owned("Attribute"))

class ZU_PANELKIT_API zuBitmapFont : public zuFont {
    ZU_DECLARE_CLASS(zuBitmapFont, zuFont)
public:
    // The vertex format of the font's geometry: positions and one set of texture coordinates.
    static constexpr unsigned kVertexFormat = 0x10001;

    void setHeight(float height) { _height = height; }
    void setBaseLine(float baseLine) { _baseLine = baseLine; }
    void setTexture(zuTextureAttr* texture);
    zuTextureAttr* getTexture() const;

    // Inserts a copy at its place by code. A code the font has already is replaced.
    void appendCharMetrics(const zuCharMetrics& metrics);
    int getCharMetricsCount() const { return static_cast<int>(_charMetricsList->getCount()); }
    const zuCharMetrics& getCharMetricsAt(int i) const {
        return _charMetricsList->get(static_cast<uint32_t>(i));
    }
    // The metrics of a code, or null when the font lacks it.
    const zuCharMetrics* findCharMetrics(unsigned short code) const;

    int getCharTriangleCount(unsigned short code) const override { return findCharMetrics(code) ? 2 : 0; }
    float getCharWidth(unsigned short code) const override {
        const zuCharMetrics* m = findCharMetrics(code);
        return m ? m->step : 0.0f;
    }

    // Aligned layout is not what a bitmap font does: -1, nothing written.
    int rasterize(zuVertexArray2* array, const unsigned short* text, float width,
                  ZU_HORIZONTAL_ALIGNMENT alignment) override;
    int rasterize(zuVertexArray2* array, const char* text, float width, float height,
                  ZU_HORIZONTAL_ALIGNMENT alignment) override;
    // One line from the pen at (0, baseline): each character the font has is a quad of six
    // vertices (top-left, bottom-right, top-right, top-left, bottom-left, bottom-right) with its
    // glyph's texture coordinates, and moves the pen on by its step; a character the font lacks is
    // skipped and takes no room. Writing stops at the last glyph that fits the array's vertex count
    // (a warning tells how much was left out). Colours are not written. The stream forms open and
    // close editing on the positions and the first texture coordinates themselves.
    int rasterize(zuVertexStream* stream, const unsigned short* text) override;
    int rasterize(zuVertexArray2* array, const unsigned short* text) override;
    int rasterize(zuVertexStream* stream, const char* text) override;
    int rasterize(zuVertexArray2* array, const char* text) override;
    // The stream forms that also give the width of the text (getStringWidth) from the same pass.
    int rasterize(zuVertexStream* stream, const char* text, float* advance);
    int rasterize(zuVertexStream* stream, const unsigned short* text, float* advance);

    // The same layout into plain arrays: positions and texture coordinates of up to `capacity`
    // vertices, `positionStride` and `texCoordStride` bytes apart. Answers the characters written;
    // `complete` (when given) says whether every character that has a glyph fitted.
    // `advance` (when given) receives the text's width, as getStringWidth measures it.
    int layout(const char* text, void* positions, size_t positionStride, void* texCoords,
               size_t texCoordStride, uint32_t capacity, bool* complete = nullptr,
               float* advance = nullptr) const;
    int layout(const unsigned short* text, void* positions, size_t positionStride, void* texCoords,
               size_t texCoordStride, uint32_t capacity, bool* complete = nullptr,
               float* advance = nullptr) const;

    // Fonts as files: a scene file whose first root object that is a bitmap font is taken. Null
    // (reported) when the file cannot be read or holds no bitmap font.
    static zuSmartPointer<zuBitmapFont> load(const char* fileName);
    // Where the default font is installed: fonts/zuDefaultFont.zub in the directory of the panelkit
    // library (the build puts it beside the binaries).
    static std::string getDefaultFontPath();
    // The default font, read from getDefaultFontPath() at every call (keep the font you get).
    static zuSmartPointer<zuBitmapFont> loadDefault();

    void userInstantiate() override;
    void userResetFields() override;
    // A font read from a file keeps its metrics usable whatever order the file gave them in: they
    // are sorted (warning), and of two records for one code the first stays.
    void postRead() override;
    // A copy has its own metrics list.
    void userCopyShallow(const zuObject* from) override;

protected:
    // The code's place in the metrics list, or a negative value when the font lacks it.
    int getCharMetricsIndex(unsigned short code) const;

private:
    template <class Char>
    int layoutText(const Char* text, unsigned char* positions, size_t positionStride,
                   unsigned char* texCoords, size_t texCoordStride, uint32_t capacity, bool* complete,
                   float* advance) const;
    template <class Char> int rasterizeInto(zuVertexArray2* array, const Char* text);
    template <class Char> int rasterizeInto(zuVertexStream* stream, const Char* text, float* advance);
    void rebuildIndex();

    // The index in the metrics list of every code below 256 (-1: absent), so that ordinary text
    // finds its metrics without a search.
    int16_t _latin1[256];
};

} // namespace Gui
} // namespace Tovi
