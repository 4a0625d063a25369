/*
 * Keeps glyph metrics sorted by character code and turns text into textured quads. Codes below 256
 * are looked up in a table of list positions, higher ones by a search of the list. Both ways
 * depend on the sort order, so reading, copying and resetting a font, or inserting a low code,
 * ends in a rebuild of the table. The layout and drawing calls for both string forms meet in one
 * loop, which the drawing calls enter after opening the vertex data for editing.
 */
#include "panelkit/text/zuBitmapFont.h"

#include "foundation/attrs/zuBlendFunctionAttr.h"
#include "foundation/attrs/zuTextureStateAttr.h"
#include "foundation/core/zuPluginHelper.h"
#include "foundation/core/zuReport.h"
#include "foundation/core/zuZUBFile.h"
#include "foundation/gfx/zuVertexStream.h"

#include <algorithm>
#include <vector>

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuBitmapFont)

namespace {
// Looks at the code alone, so a search key needs nothing but charNumber filled in.
int compareCodes(const zuCharMetrics& a, const zuCharMetrics& b) {
    return a.charNumber < b.charNumber ? -1 : (a.charNumber > b.charNumber ? 1 : 0);
}
} // namespace

// The texture binding must exist by now and is appended as it is; the two states are made here, in
// the pool of the list they join.
void zuBitmapFont::userInstantiate() {
    Super::userInstantiate();
    zuMemoryPool* pool = _attrList->getMemoryPool();
    _attrList->append(_textureBind);
    zuSmartPointer<zuBlendStateAttr> blend = zuCreate<zuBlendStateAttr>(pool);
    blend->setEnable(true);
    _attrList->append(blend);
    zuSmartPointer<zuTextureStateAttr> texturing = zuCreate<zuTextureStateAttr>(pool);
    texturing->setEnable(true);
    _attrList->append(texturing);
    _vertexFlags = kVertexFormat;
}

// The table is not among the declared fields, so it is rebuilt once the base class has reset
// those.
void zuBitmapFont::userResetFields() {
    Super::userResetFields();
    rebuildIndex();
}

// Clears the table, then fills it in one walk over the list. Without a list every code below 256
// reads as absent.
void zuBitmapFont::rebuildIndex() {
    std::fill(std::begin(_latin1), std::end(_latin1), int16_t(-1));
    if (!_charMetricsList) return;
    const uint32_t n = _charMetricsList->getCount();
    // The second bound keeps i within the range of int16_t.
    for (uint32_t i = 0; i < n && i < 0x7FFF; ++i) {
        const unsigned short code = _charMetricsList->get(i).charNumber;
        // Relies on ascending order: after the first code from 256 on, no lower one follows. With
        // codes 65, 66, 300 the walk stores positions 0 and 1 and stops at the third record.
        if (code >= 256) break;
        if (_latin1[code] < 0) _latin1[code] = static_cast<int16_t>(i);
    }
}

void zuBitmapFont::setTexture(zuTextureAttr* texture) { _textureBind->setTexture(texture); }

zuTextureAttr* zuBitmapFont::getTexture() const {
    return _textureBind ? _textureBind->getTexture() : nullptr;
}

void zuBitmapFont::appendCharMetrics(const zuCharMetrics& metrics) {
    // A match gives its index, a miss gives minus the insertion place minus one. Adding 66 to 65,
    // 67 yields -2, and -(-2) - 1 = 1 puts it between them.
    int i = _charMetricsList->sortedFind(metrics, compareCodes);
    // Replacing a record leaves all positions as they were, so it needs no rebuild.
    if (i >= 0)
        _charMetricsList->set(static_cast<uint32_t>(i), metrics);
    else
        _charMetricsList->insert(static_cast<uint32_t>(-i - 1), metrics);
    // Codes from 256 on sort after every indexed one and never move it.
    if (metrics.charNumber < 256 && i < 0) rebuildIndex();
}

int zuBitmapFont::getCharMetricsIndex(unsigned short code) const {
    const zuCharMetricsList* list = _charMetricsList;
    if (code < 256) {
        const int i = _latin1[code];
        // An entry beyond the present end counts as absent, which covers a list that became
        // shorter since the last rebuild.
        return i >= 0 && static_cast<uint32_t>(i) < list->getCount() ? i : -1;
    }
    zuCharMetrics key{};
    key.charNumber = code;
    const int i = list->sortedFind(key, compareCodes);
    // Folds the different negative insertion places into the one answer -1.
    return i >= 0 ? i : -1;
}

const zuCharMetrics* zuBitmapFont::findCharMetrics(unsigned short code) const {
    const int i = getCharMetricsIndex(code);
    // The pointer leads into the list, so do not hold it across appendCharMetrics, which can shift
    // or replace records.
    return i >= 0 ? &_charMetricsList->get(static_cast<uint32_t>(i)) : nullptr;
}

namespace {
// Writes one glyph's six vertices: top-left, bottom-right, top-right, then top-left, bottom-left,
// bottom-right. Vertex i of the positions sits at p + i * ps, of the texture coordinates at t + i * ts.
inline void writeQuad(unsigned char* __restrict p, size_t ps, unsigned char* __restrict t, size_t ts,
                      float left, float top, const zuCharMetrics& m) {
    // With the pen at 10, the baseline at 12, offset (1, -9) and size (6, 9), left is 11 and top
    // 3, so right is 17 and bottom 12.
    const float right = left + m.size.x, bottom = top + m.size.y;
    const float u0 = m.texCoordMin.x, v0 = m.texCoordMin.y, u1 = m.texCoordMax.x, v1 = m.texCoordMax.y;
    auto put = [&](int i, float x, float y, float u, float v) {
        // Each vertex takes three floats of position and two of texture coordinates, so strides
        // below 12 and 8 bytes would make neighbours overlap.
        float* q = reinterpret_cast<float*>(p + size_t(i) * ps);
        q[0] = x, q[1] = y, q[2] = 0;
        float* c = reinterpret_cast<float*>(t + size_t(i) * ts);
        c[0] = u, c[1] = v;
    };
    // The two triangles share the diagonal from top-left to bottom-right and run the same way
    // round, so both face the same side.
    put(0, left, top, u0, v0);
    put(1, right, bottom, u1, v1);
    put(2, right, top, u1, v0);
    put(3, left, top, u0, v0);
    put(4, left, bottom, u0, v1);
    put(5, right, bottom, u1, v1);
}
} // namespace

// Walks the text once, writing a quad per known character and moving the pen. The output pointers
// are advanced by vertices written, not by characters read, so skipped characters leave no gap.
template <class Char>
int zuBitmapFont::layoutText(const Char* text, unsigned char* positions, size_t positionStride,
                             unsigned char* texCoords, size_t texCoordStride, uint32_t capacity,
                             bool* complete, float* advance) const {
    // Set before the null test, so null text answers as complete with width 0.
    if (complete) *complete = true;
    if (advance) *advance = 0;
    if (!text) return 0;
    // Held in locals: the stores below could alias any member as far as the compiler knows.
    const zuCharMetrics* const records = _charMetricsList->data();
    const uint32_t count = _charMetricsList->getCount();
    const int16_t* const latin1 = _latin1;
    float penX = 0;
    const float penY = _baseLine;
    uint32_t v = 0;
    int glyphs = 0;
    for (; *text; ++text) {
        const unsigned short code = codeOf(*text);
        const zuCharMetrics* m;
        if (code < 256) {
            const int i = latin1[code];
            // The same test as in getCharMetricsIndex, done on the locals to spare a call per
            // character.
            m = i >= 0 && uint32_t(i) < count ? records + i : nullptr;
        } else {
            m = findCharMetrics(code);
        }
        // Comes before the room test, so a character without a glyph never marks the result
        // incomplete, even when the arrays are full.
        if (!m) continue;
        // v grows by 6 only after this test, so it never passes capacity and the unsigned
        // difference cannot wrap. With capacity 20, three glyphs use 18 and the 2 left over stop
        // the fourth. That glyph's step is not in penX yet, so measuring resumes from it.
        if (capacity - v < 6) {
            if (complete) *complete = false;
            // The rest still counts for the width.
            if (advance) *advance = penX + getStringWidth(text);
            return glyphs;
        }
        writeQuad(positions + size_t(v) * positionStride, positionStride,
                  texCoords + size_t(v) * texCoordStride, texCoordStride, penX + m->offset.x,
                  penY + m->offset.y, *m);
        v += 6;
        // Spacing depends on step alone; offset and size only shape the quad.
        penX += m->step;
        ++glyphs;
    }
    if (advance) *advance = penX;
    return glyphs;
}

int zuBitmapFont::layout(const char* text, void* positions, size_t positionStride, void* texCoords,
                         size_t texCoordStride, uint32_t capacity, bool* complete, float* advance) const {
    return layoutText(text, static_cast<unsigned char*>(positions), positionStride,
                      static_cast<unsigned char*>(texCoords), texCoordStride, capacity, complete, advance);
}

int zuBitmapFont::layout(const unsigned short* text, void* positions, size_t positionStride, void* texCoords,
                         size_t texCoordStride, uint32_t capacity, bool* complete, float* advance) const {
    return layoutText(text, static_cast<unsigned char*>(positions), positionStride,
                      static_cast<unsigned char*>(texCoords), texCoordStride, capacity, complete, advance);
}

namespace {
void reportCut(int written, uint32_t capacity) {
    zuReportWarning(
        "The text does not fit its vertex array: %d characters fit %u vertices, the rest is not drawn.",
        written, capacity);
}
} // namespace

template <class Char>
int zuBitmapFont::rasterizeInto(zuVertexStream* stream, const Char* text, float* advance) {
    // Cleared first, so a null stream or a failed opening leaves a width of 0.
    if (advance) *advance = 0;
    if (!stream) return 0;
    zuVertexStream::Window p, t;
    const bool open = stream->openEdit(ZU_VERTEX_DATA_POSITION, 0, p) &&
                      stream->openEdit(ZU_VERTEX_DATA_TEXTURE_COORD, 0, t);
    int written = 0;
    if (open) {
        bool complete = true;
        // A vertex needs both parts, so the shorter window decides: 24 positions with 18 texture
        // coordinates hold three glyphs.
        const uint32_t capacity = p.count < t.count ? p.count : t.count;
        written = layoutText(text, p.data, p.stride, t.data, t.stride, capacity, &complete, advance);
        if (!complete) reportCut(written, capacity);
    }
    // Closing waits until layoutText has finished with the window pointers, and goes in the
    // reverse order of opening.
    stream->closeEdit(ZU_VERTEX_DATA_TEXTURE_COORD, 0);
    stream->closeEdit(ZU_VERTEX_DATA_POSITION, 0);
    return written;
}

template <class Char> int zuBitmapFont::rasterizeInto(zuVertexArray2* array, const Char* text) {
    // The stream is only a wrapper for the length of this call.
    zuVertexStream stream(array);
    return rasterizeInto(&stream, text, nullptr);
}

int zuBitmapFont::rasterize(zuVertexArray2*, const unsigned short*, float, ZU_HORIZONTAL_ALIGNMENT) {
    return -1;
}
int zuBitmapFont::rasterize(zuVertexArray2*, const char*, float, float, ZU_HORIZONTAL_ALIGNMENT) {
    return -1;
}
int zuBitmapFont::rasterize(zuVertexStream* stream, const unsigned short* text) {
    return rasterizeInto(stream, text, nullptr);
}
int zuBitmapFont::rasterize(zuVertexStream* stream, const unsigned short* text, float* advance) {
    return rasterizeInto(stream, text, advance);
}
int zuBitmapFont::rasterize(zuVertexArray2* array, const unsigned short* text) {
    return rasterizeInto(array, text);
}
int zuBitmapFont::rasterize(zuVertexStream* stream, const char* text) {
    return rasterizeInto(stream, text, nullptr);
}
int zuBitmapFont::rasterize(zuVertexStream* stream, const char* text, float* advance) {
    return rasterizeInto(stream, text, advance);
}
int zuBitmapFont::rasterize(zuVertexArray2* array, const char* text) { return rasterizeInto(array, text); }

void zuBitmapFont::postRead() {
    Super::postRead();
    // The code below and the lookups use the list without a null test, so a font read without one
    // gets an empty list.
    if (!_charMetricsList) _charMetricsList = zuCreate<zuCharMetricsList>(getMemoryPool());
    zuCharMetricsList* list = _charMetricsList;
    const uint32_t n = list->getCount();
    bool ordered = true;
    // Strictly ascending is the condition, so equal neighbours fail it too; lists of 0 or 1
    // records pass.
    for (uint32_t i = 1; i < n && ordered; ++i)
        ordered = list->get(i - 1).charNumber < list->get(i).charNumber;
    if (!ordered) {
        zuReportWarning(
            "The font \"%s\" lists its characters out of order or twice: they are sorted, and the first "
            "record of each character is kept.",
            getNameRef().text());
        std::vector<zuCharMetrics> records(list->begin(), list->end());
        // Stability keeps records of equal code in file order, and unique then keeps the first of
        // each run. Codes 66, 65, 66 become 65, 66, 66 and end as 65 and the earlier 66.
        std::stable_sort(records.begin(), records.end(), [](const zuCharMetrics& a, const zuCharMetrics& b) {
            return a.charNumber < b.charNumber;
        });
        records.erase(std::unique(records.begin(), records.end(),
                                  [](const zuCharMetrics& a, const zuCharMetrics& b) {
                                      return a.charNumber == b.charNumber;
                                  }),
                      records.end());
        list->setCount(static_cast<uint32_t>(records.size()));
        for (uint32_t i = 0; i < records.size(); ++i) list->set(i, records[i]);
    }
    // Needed for ordered lists too, since reading fills the list but not the table.
    rebuildIndex();
}

void zuBitmapFont::userCopyShallow(const zuObject* from) {
    Super::userCopyShallow(from);
    // With a shared list, an insertion through one font would shift records under the other font's
    // table.
    if (_charMetricsList) _charMetricsList = static_cast<zuCharMetricsList*>(_charMetricsList->createCopy());
    rebuildIndex();
}

zuSmartPointer<zuBitmapFont> zuBitmapFont::load(const char* fileName) {
    zuSmartPointer<zuZUBFile> file = zuCreate<zuZUBFile>();
    if (!file->read(fileName)) return nullptr;
    // Returning a smart pointer takes hold of the font before the local file object is released.
    for (uint32_t i = 0; i < file->getObjectCount(); ++i)
        if (zuBitmapFont* font = zuCast<zuBitmapFont>(file->getObject(i))) return font;
    zuReportError("The file \"%s\" holds no bitmap font.", fileName ? fileName : "");
    return nullptr;
}

std::string zuBitmapFont::getDefaultFontPath() {
    // The address of a function in this library tells the helper which library's directory is
    // wanted; the executable's directory stands in when none is found.
    std::string dir =
        zuPluginHelper::getLibraryDirectory(reinterpret_cast<const void*>(&zuBitmapFont::getClassMeta));
    if (dir.empty()) dir = zuPluginHelper::getExecutableDirectory();
    return dir + "/fonts/zuDefaultFont.zub";
}

zuSmartPointer<zuBitmapFont> zuBitmapFont::loadDefault() { return load(getDefaultFontPath().c_str()); }

} // namespace Gui
} // namespace Tovi
