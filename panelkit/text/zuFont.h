#pragma once
// Fonts turn strings into textured quads, two triangles per character, and measure strings.
//
// Strings come in two forms, zero-terminated: 8-bit (char) and 16-bit (unsigned short), and every
// operation exists for both. An 8-bit string is Latin-1: each byte is the character code 0..255, so
// "w\xF6rld" and the 16-bit string w, 0xF6, r, l, d are the same text. A 16-bit string holds the
// codes of the Basic Multilingual Plane; surrogate codes have no glyph (a font never has metrics for
// them), so a character outside that plane takes no room.
#include "foundation/attrs/zuAttribute.h"
#include "foundation/core/zuNamedObject.h"
#include "panelkit/framework/zuGuiEnumerations.h"

class zuVertexArray2;
class zuVertexStream;

namespace Tovi {
namespace Gui {

// _height: the line height. _baseLine: the distance from the top of a line down to where the pen
// starts. _attrList: the render state the font's geometry needs (a bitmap font: its texture
// binding, blend state and texture state). _vertexFlags: the vertex format of the font's geometry.
#define ZU_FIELDS_zuFont(F)                                                                                  \
    F(float, _height, 0.0f, )                                                                                \
    F(float, _baseLine, 0.0f, )                                                                              \
    F(zuSmartPointer<zuAttributeList>, _attrList, nullptr, .owned("Attribute"))                              \
    F(unsigned int, _vertexFlags, 0u, )

class ZU_PANELKIT_API zuFont : public zuNamedObject {
    ZU_DECLARE_CLASS(zuFont, zuNamedObject)
public:
    // Lays the text out at the given alignment into the array; the number of triangles written, or
    // -1 when the font does not lay text out that way.
    virtual int rasterize(zuVertexArray2* array, const unsigned short* text, float width,
                          ZU_HORIZONTAL_ALIGNMENT alignment) = 0;
    // Lays the text out on one line from the origin into the stream's (or array's) positions and
    // first texture coordinates, six vertices per character, as far as they hold; answers the number
    // of characters written.
    virtual int rasterize(zuVertexStream* stream, const unsigned short* text) = 0;
    virtual int rasterize(zuVertexArray2* array, const unsigned short* text) = 0;
    virtual int rasterize(zuVertexArray2* array, const char* text, float width, float height,
                          ZU_HORIZONTAL_ALIGNMENT alignment) = 0;
    virtual int rasterize(zuVertexStream* stream, const char* text) = 0;
    virtual int rasterize(zuVertexArray2* array, const char* text) = 0;
    // Triangles drawn for the character (0 when the font lacks it), and how far it moves the pen.
    virtual int getCharTriangleCount(unsigned short code) const = 0;
    virtual float getCharWidth(unsigned short code) const = 0;

    float getHeight() const { return _height; }
    float getBaseLine() const { return _baseLine; }
    zuAttributeList* getAttrList() const { return _attrList; }
    unsigned getVertexFormat() const { return _vertexFlags; }

    // Measuring. Null text counts as empty.
    // The triangles of every character up to the terminating 0.
    int getTriangleCount(const char* text) const;
    int getTriangleCount(const unsigned short* text) const;
    // The advance of every character, line feeds included as characters.
    float getStringWidth(const char* text) const;
    float getStringWidth(const unsigned short* text) const;
    // The advance of the characters up to the first line feed (code 10) or the end; `end`, when
    // given, receives where that line feed or terminator is.
    float getLineWidth(const char* text, const char** end = nullptr) const;
    float getLineWidth(const unsigned short* text, const unsigned short** end = nullptr) const;
    // The widest line of the text (a line feed at the very end does not start another line); 0 for
    // null or empty text.
    float getMultiLineStringMaxWidth(const char* text) const;
    float getMultiLineStringMaxWidth(const unsigned short* text) const;
    // How far the line starting at `line` moves right to align with the widest line from there on:
    // 0 for left alignment, the difference for right, half of it for centred.
    float getLineHorizontalOffset(const char* line, ZU_HORIZONTAL_ALIGNMENT alignment) const;
    float getLineHorizontalOffset(const unsigned short* line, ZU_HORIZONTAL_ALIGNMENT alignment) const;

    // The number of 16-bit characters before the terminating 0 (0 for null).
    static unsigned getStringLength(const unsigned short* text);
    // The 8-bit form of a 16-bit string: codes up to 0xFF are kept, every other character becomes
    // '?' (never a 0 that would cut the text short), then a terminating 0. `destination` holds
    // getStringLength(source) + 1 bytes. Nothing when either pointer is null.
    static void truncate(char* destination, const unsigned short* source);
    // The code of an 8-bit character: the byte's own value.
    static unsigned short codeOf(char c) { return static_cast<unsigned char>(c); }
    static unsigned short codeOf(unsigned short c) { return c; }

private:
    template <class Char> int triangleCount(const Char* text) const;
    template <class Char> float stringWidth(const Char* text) const;
    template <class Char> float lineWidth(const Char* text, const Char** end) const;
    template <class Char> float maxLineWidth(const Char* text) const;
    template <class Char> float lineOffset(const Char* line, ZU_HORIZONTAL_ALIGNMENT alignment) const;
};

} // namespace Gui
} // namespace Tovi
