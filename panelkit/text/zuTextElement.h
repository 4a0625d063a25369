#pragma once
// A line of text as an element: the font lays the text out into a vertex array that the element
// owns, inside its geometry node. The array is made by the first setText with a font and reused by
// every later one; it grows (with room for eight more glyphs) when a text needs more, and never
// shrinks, so that changing a label allocates nothing once the array is big enough.
#include "foundation/attrs/zuGeometryAttr2.h"
#include "foundation/gfx/zuVertexStream.h"
#include "panelkit/text/zuFont.h"
#include "panelkit/text/zuGeometryElement.h"

#include <vector>

namespace Tovi {
namespace Gui {

// The codes of a 16-bit text, with its terminating 0.
ZU_DECLARE_VALUE_LIST(ZU_PANELKIT_API, zuCharCodeList, unsigned short)

// _font: lays the text out (its render state goes to the sharable attributes). _geometryAttr: the
// text's vertex array (positions, first texture coordinates and colours) and its triangles. _text:
// the text in its 8-bit form (a 16-bit text keeps its Latin-1 characters, every other one becomes
// '?'). _wideText: the 16-bit text as given, empty when the text was given in 8-bit form.
#define ZU_FIELDS_zuTextElement(F)                                                                           \
    F(zuSmartPointer<zuFont>, _font, nullptr, )                                                              \
    F(zuSmartPointer<zuGeometryAttr2>, _geometryAttr, nullptr, .owned("Attribute"))                          \
    F(zuStringRef, _text, nullptr, )                                                                         \
    F(zuSmartPointer<zuCharCodeList>, _wideText, nullptr, .owned("String"))

class ZU_PANELKIT_API zuTextElement : public zuGeometryElement {
    ZU_DECLARE_CLASS(zuTextElement, zuGeometryElement)
public:
    // Stores the font and takes its render state as the element's sharable attributes. The text is
    // not laid out again: call setText after changing the font.
    void setFont(zuFont* font);
    zuFont* getFont() const { return _font; }

    // Stores the text and, with a font, lays it out on one line from x = 0: line feeds are not
    // line breaks, nothing wraps or aligns, and a character the font lacks takes no room. The
    // element's natural size becomes (the text's width, the font's line height, MIN_Z), and every
    // vertex takes the element's colour. Without a font only the text is stored. Null is the empty
    // text. A 16-bit text with a lone surrogate is drawn without it (warning).
    void setText(const char* text);
    void setText(const unsigned short* text);
    // The text in its 8-bit form (never null); valid until the text changes.
    const char* getText() const { return _narrow.data(); }
    // The text as a 16-bit string (the 8-bit form widened when it was given that way); valid until
    // the text changes.
    const unsigned short* getWideText() const;
    // Whether the text was given in 16-bit form.
    bool isWide() const { return _wideText->getCount() > 0; }

    zuGeometryAttr2* getGeometryAttr() const { return _geometryAttr; }
    // The characters the vertex array holds room for.
    unsigned getCapacity() const;

    // Colours every vertex of the vertex array (nothing before the first layout).
    void updateColor() override;
    // Text keeps its natural size.
    void setCurrentSize(const zuVec3f&) override {}

    void userResetFields() override;
    void preWrite() override;
    void postRead() override;
    // A copy has its own geometry, laid out again from the same text.
    void userCopyShallow(const zuObject* from) override;

private:
    template <class Char> void layoutText(const Char* text, unsigned length);
    // Makes or grows the vertex array to hold `vertices`.
    void reserveVertices(uint32_t vertices);
    void storeNarrow(const char* text, size_t length);

    // The 8-bit text with its terminating 0. Kept here, not in _text, so that a new text allocates
    // nothing: _text takes it when the element is written.
    std::vector<char> _narrow = std::vector<char>(1, '\0');
    mutable std::vector<unsigned short> _widened;
    // Whether every vertex holds the packed colour _packedColor, so that a new text in an array
    // that did not grow colours nothing again.
    bool _colorsCurrent = false;
    uint32_t _packedColor = 0;
    // Where the last layout wrote: valid while the array is the same and no one else changed its
    // data (its data version is the one this element left). Held, so that no other array can take
    // its place at the same address.
    struct Windows {
        zuSmartPointer<zuVertexArray2> array;
        uint64_t version = 0;
        zuVertexStream::Window positions, texCoords;
    } _windows;
};

} // namespace Gui
} // namespace Tovi
