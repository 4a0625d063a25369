/*
 * Turns a string into coloured glyph triangles in a vertex array that is reused from one text to
 * the next. Both setText forms store the text and pass it to layoutText, which finds room through
 * reserveVertices, has the font write positions and texture coordinates, and sets how many
 * triangles are drawn. Colours are written again only when _colorsCurrent or _packedColor shows
 * that the vertices lack the present one. The font has to be set before the text, since a text
 * without a font is stored but not laid out.
 */
#include "panelkit/text/zuTextElement.h"
#include "panelkit/text/zuBitmapFont.h"

#include "foundation/core/zuReport.h"
#include "foundation/gfx/zuVertexStream.h"
#include "foundation/gfx/zuVisualContext.h"

#include <algorithm>
#include <cstring>

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_VALUE_LIST(zuCharCodeList, unsigned short)
ZU_IMPLEMENT_CLASS(zuTextElement)

namespace {
// Room for this many more glyphs whenever the vertex array grows.
constexpr uint32_t kSlackVertices = 48;

unsigned lengthOf(const char* text) { return static_cast<unsigned>(std::strlen(text)); }
unsigned lengthOf(const unsigned short* text) { return zuFont::getStringLength(text); }

bool isHighSurrogate(unsigned short c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(unsigned short c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The position of the first surrogate that is not half of a pair, or -1.
long loneSurrogate(const unsigned short* text, unsigned length) {
    for (unsigned i = 0; i < length; ++i) {
        // Passes over both halves of a pair, so that a low surrogate is looked at by itself only
        // when no high one claims it. For 0x41, 0xD83D, 0xDE00, 0xDE00 the pair at 1 and 2 is
        // skipped and 3 is returned.
        if (isHighSurrogate(text[i]) && i + 1 < length && isLowSurrogate(text[i + 1])) {
            ++i;
            continue;
        }
        if (isHighSurrogate(text[i]) || isLowSurrogate(text[i])) return static_cast<long>(i);
    }
    return -1;
}
} // namespace

void zuTextElement::userResetFields() {
    Super::userResetFields();
    _narrow.assign(1, '\0');
    _colorsCurrent = false;
}

void zuTextElement::setFont(zuFont* font) {
    _font = font;
    // A null font leaves the sharable attributes and the drawn triangles as they were; texts set
    // after it are only stored.
    if (!font) return;
    // Emptied first, so that a font without an attribute list does not keep the render state of
    // the font before it.
    _sharableAttrs->removeAll();
    if (font->getAttrList()) _sharableAttrs->copyFrom(font->getAttrList());
}

const unsigned short* zuTextElement::getWideText() const {
    if (isWide()) return _wideText->data();
    _widened.resize(_narrow.size());
    for (size_t i = 0; i < _narrow.size(); ++i) _widened[i] = zuFont::codeOf(_narrow[i]);
    return _widened.data();
}

unsigned zuTextElement::getCapacity() const {
    zuVertexArray2* array = _geometryAttr->getVertexArray();
    return array ? array->getVertexCount() / 6 : 0;
}

void zuTextElement::storeNarrow(const char* text, size_t length) {
    // Capacity is kept: a text no longer than an earlier one allocates nothing.
    _narrow.resize(length + 1);
    // memmove, because setText(getText()) passes this very buffer. Its text is never longer than
    // what is stored, so the resize above does not reallocate and the pointer stays valid.
    std::memmove(_narrow.data(), text, length);
    _narrow[length] = '\0';
}

void zuTextElement::setText(const char* text) {
    if (!text) text = "";
    const unsigned length = lengthOf(text);
    storeNarrow(text, length);
    // An empty list makes isWide() false; otherwise getWideText would go on returning the former
    // 16-bit text.
    _wideText->setCount(0);
    layoutText(_narrow.data(), length);
}

void zuTextElement::setText(const unsigned short* text) {
    static const unsigned short empty[1] = {0};
    if (!text) text = empty;
    const unsigned length = lengthOf(text);
    const long lone = loneSurrogate(text, length);
    if (lone >= 0)
        zuReportWarning("The text holds a lone surrogate at character %ld: it is not drawn.", lone);
    // The text may be this element's own (setText(getWideText())): it is read before it is written.
    if (text != _wideText->data()) {
        if (_wideText->getCapacity() < length + 1) {
            std::vector<unsigned short> copy(text, text + length + 1);
            _wideText->setCount(length + 1);
            std::memcpy(_wideText->data(), copy.data(), (length + 1) * sizeof(unsigned short));
        } else {
            _wideText->setCount(length + 1);
            // A text that starts inside the list, such as getWideText() + 2, overlaps its
            // destination, which memcpy does not allow.
            std::memmove(_wideText->data(), text, (length + 1) * sizeof(unsigned short));
        }
    }
    // Sized here because truncate gets only the two buffers and no length.
    _narrow.resize(length + 1);
    zuFont::truncate(_narrow.data(), _wideText->data());
    layoutText(_wideText->data(), length);
}

void zuTextElement::reserveVertices(uint32_t vertices) {
    zuVertexArray2* array = _geometryAttr->getVertexArray();
    if (!array) {
        _geometry->removeAllAttrs();
        _geometry->appendAttr(_geometryAttr);
        zuMemoryPool* pool = zuGetMemoryPool("Geometry");
        zuSmartPointer<zuVertexArray2> made = zuCreate<zuVertexArray2>(pool);
        made->appendData(zuVertexData::create(ZU_VERTEX_DATA_POSITION, 0, vertices, pool));
        made->appendData(zuVertexData::create(ZU_VERTEX_DATA_TEXTURE_COORD, 0, vertices, pool));
        made->appendData(zuVertexData::create(ZU_VERTEX_DATA_COLOR, 0, vertices, pool));
        made->updateVertexCount();
        _geometryAttr->setVertexArray(made);
        // The windows point into vertex data of an earlier array, if there was one, and must not
        // be used with this one.
        _windows = Windows();
        _colorsCurrent = false;
        _geometryAttr->prepare(zuVisualContext::getInstance());
        return;
    }
    if (array->getVertexCount() >= vertices) return;
    // All columns grow to the same length, so that one vertex index is valid in each of them.
    for (int i = 0; i < array->getDataCount(); ++i)
        if (zuVertexData* d = array->getData(i)) d->setCount(vertices);
    array->updateVertexCount();
    // The added vertices have no colour yet, and resizing can move the data that the windows point
    // to.
    _colorsCurrent = false;
    _windows = Windows();
    _geometryAttr->prepare(zuVisualContext::getInstance());
}

template <class Char> void zuTextElement::layoutText(const Char* text, unsigned length) {
    if (!_font) return;
    zuVertexArray2* array = _geometryAttr->getVertexArray();
    // Every character takes at most six vertices: an array that holds that many needs no count.
    if (!array || array->getVertexCount() / 6 < length) {
        const int triangles = _font->getTriangleCount(text);
        // Five glyphs make ten triangles, so 3 * 10 + 48 = 78 vertices are asked for, and later
        // texts of up to 78 / 6 = 13 characters skip the count. A longer text whose glyphs still
        // fit returns from reserveVertices with the array untouched.
        reserveVertices(3 * static_cast<uint32_t>(triangles) + kSlackVertices);
        array = _geometryAttr->getVertexArray();
    }
    zuVertexStream stream(array);
    int glyphs = 0;
    float width = 0;
    if (zuBitmapFont* bitmap = zuCast<zuBitmapFont>(_font.get())) {
        // A bitmap font writes straight into the windows found last time, as long as nothing but
        // this element changed the array since, and measures the text in the same pass.
        if (_windows.array != array || _windows.version != array->getDataVersion()) {
            // Cleared before the edits are opened: if either fails, no half-valid windows remain,
            // glyphs stays 0 and no triangles are drawn.
            _windows.array = nullptr;
            if (stream.openEdit(ZU_VERTEX_DATA_POSITION, 0, _windows.positions) &&
                stream.openEdit(ZU_VERTEX_DATA_TEXTURE_COORD, 0, _windows.texCoords))
                _windows.array = array;
        }
        if (_windows.array) {
            const uint32_t capacity = std::min(_windows.positions.count, _windows.texCoords.count);
            glyphs =
                bitmap->layout(text, _windows.positions.data, _windows.positions.stride,
                               _windows.texCoords.data, _windows.texCoords.stride, capacity, nullptr, &width);
            array->dataChanged();
        }
    } else {
        glyphs = _font->rasterize(&stream, text);
        width = _font->getStringWidth(text);
    }
    // Vertices left over from a longer text stay in the array behind the drawn range. Four glyphs
    // draw 8 triangles, the first 24 vertices.
    _geometryAttr->setPrimitives(ZU_PRIMITIVE_TRIANGLES, 2 * glyphs, 0);
    _defaultSize = zuVec3f(width, _font->getHeight(), MIN_Z);
    // Every vertex holds the colour already unless the array grew or the colour changed since.
    if (!_colorsCurrent || _color.packColor(stream.getColorFormat()) != _packedColor) updateColor();
    // Taken last, because the writes above, colours included, can change the data version; an
    // older value would make the next layout open the windows again for nothing.
    if (_windows.array) _windows.version = array->getDataVersion();
}

void zuTextElement::updateColor() {
    zuVertexArray2* array = _geometryAttr->getVertexArray();
    if (!array) return;
    zuVertexStream stream(array);
    zuVertexStream::Window w;
    if (stream.hasData() && stream.openEdit(ZU_VERTEX_DATA_COLOR, 0, w)) {
        const uint32_t packed = _color.packColor(stream.getColorFormat());
        // The spare vertices beyond the drawn triangles are coloured too. _colorsCurrent counts on
        // this when a longer text later uses them without the array growing.
        for (uint32_t i = 0; i < w.count; ++i) w.at<uint32_t>(i) = packed;
        stream.closeEdit(ZU_VERTEX_DATA_COLOR, 0);
        _packedColor = packed;
        _colorsCurrent = true;
        return;
    }
    // Without vertices to edit: the colour list itself, as far as it goes.
    zuUnsignedIntList* colors = array->getColors();
    if (!colors) return;
    const uint32_t packed = _color.packColor(ZU_COLOR_FORMAT_RGBA_BYTES);
    const uint32_t n =
        array->getVertexCount() < colors->getCount() ? array->getVertexCount() : colors->getCount();
    for (uint32_t i = 0; i < n; ++i) colors->set(i, packed);
    array->dataChanged();
    _packedColor = packed;
    // With 78 vertices but only 60 colours, 60 are written and the flag stays false, so the next
    // layout tries again.
    _colorsCurrent = n == array->getVertexCount();
    _geometryAttr->prepare(zuVisualContext::getInstance());
}

void zuTextElement::preWrite() {
    Super::preWrite();
    _text = zuStringRef(_narrow.data());
}

void zuTextElement::postRead() {
    Super::postRead();
    const char* text = _text.text();
    storeNarrow(text, std::strlen(text));
    // A 16-bit text must end with its 0 to be one.
    if (isWide() && _wideText->get(_wideText->getCount() - 1) != 0) _wideText->setCount(0);
    // _packedColor is not a reflected field and says nothing about the colours just read, so the
    // next layout writes them anew.
    _colorsCurrent = false;
}

void zuTextElement::userCopyShallow(const zuObject* from) {
    Super::userCopyShallow(from);
    const zuTextElement* source = static_cast<const zuTextElement*>(from);
    // The new attribute has no vertex array, so the setText below takes the first-time path in
    // reserveVertices, which also puts the attribute into the copy's new geometry node. Without a
    // font that node stays empty until a later setText with one.
    _geometryAttr =
        zuCreate<zuGeometryAttr2>(_geometryAttr ? _geometryAttr->getMemoryPool() : getMemoryPool());
    _wideText = static_cast<zuCharCodeList*>(source->_wideText->createCopy());
    _colorsCurrent = false;
    if (source->isWide())
        setText(_wideText->data());
    else
        setText(source->getText());
}

} // namespace Gui
} // namespace Tovi
