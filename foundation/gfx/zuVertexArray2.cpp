/*
 * Keeps a vertex array's components in step with its vertex count and packs the drawn ones back to
 * back into one GL buffer. Changes to the component list or its entries move _dataVersion on, and
 * bindBuffer uploads only when the buffer holds another version. configure rebuilds the component
 * list for a format word; a helper built afterwards caches the typed lists, and its setters write
 * through those pointers. A helper does not look the lists up again, so build a new one after the
 * array's components change.
 */
#include "foundation/gfx/zuVertexArray2.h"

#include "foundation/gfx/zuVisualContext.h"
#include "foundation/math/zuAABox.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

ZU_IMPLEMENT_CLASS(zuVertexArray2)

void zuVertexArray2::setVertexCount(uint32_t count) {
    // The components are resized before _vertexCount is stored, so the count does not run ahead of
    // the lists.
    for (zuVertexData* d : *_dataList)
        if (d) d->setCount(count);
    _vertexCount = count;
    dataChanged();
}

void zuVertexArray2::updateVertexCount() {
    uint32_t n = 0;
    bool any = false;
    for (zuVertexData* d : *_dataList) {
        if (!d) continue;
        // The flag any keeps the starting 0 from winning as the minimum. Lists of 8, 5 and 6
        // entries take n through 8, 5 and 5; with no components n stays 0.
        n = any && n < d->getCount() ? n : d->getCount();
        any = true;
    }
    _vertexCount = n;
    dataChanged();
}

zuVertexData* zuVertexArray2::findData(ZU_VERTEX_DATA_TYPE type, int index) const {
    for (zuVertexData* d : *_dataList)
        if (d && d->getType() == type && d->getIndex() == index) return d;
    return nullptr;
}

bool zuVertexArray2::appendData(zuVertexData* data) {
    // findData answers the first match, so a second component of the same type and index could not
    // be reached through it.
    if (!data || findData(data->getType(), data->getIndex())) return false;
    _dataList->append(data);
    dataChanged();
    return true;
}

void zuVertexArray2::removeAllData() {
    _dataList->removeAll();
    dataChanged();
}

zuVec3fList* zuVertexArray2::getPositions() const {
    zuVertexData* d = findData(ZU_VERTEX_DATA_POSITION);
    return d ? d->getDataAs<zuVec3fList>() : nullptr;
}

zuVec3fList* zuVertexArray2::getNormals() const {
    zuVertexData* d = findData(ZU_VERTEX_DATA_NORMAL);
    return d ? d->getDataAs<zuVec3fList>() : nullptr;
}

zuUnsignedIntList* zuVertexArray2::getColors() const {
    zuVertexData* d = findData(ZU_VERTEX_DATA_COLOR);
    return d ? d->getDataAs<zuUnsignedIntList>() : nullptr;
}

zuVec2fList* zuVertexArray2::getTextureCoords(int set) const {
    zuVertexData* d = findData(ZU_VERTEX_DATA_TEXTURE_COORD, set);
    return d ? d->getDataAs<zuVec2fList>() : nullptr;
}

bool zuVertexArray2::extendBound(zuAABox* box, uint32_t first, uint32_t count) const {
    const zuVec3fList* p = getPositions();
    if (!box || !p) return false;
    // The position list can be shorter than _vertexCount when it was resized from outside, so the
    // smaller of the two bounds the reads.
    uint32_t n = _vertexCount < p->getCount() ? _vertexCount : p->getCount();
    if (first >= n) return false;
    // Comparing count with n - first avoids the sum first + count, which would wrap for the
    // default count of UINT32_MAX. With n 10 and first 4, a count of 3 ends at 7 and UINT32_MAX
    // ends at 10.
    uint32_t last = count < n - first ? first + count : n;
    zuVec3f lo = p->get(first), hi = lo;
    for (uint32_t i = first + 1; i < last; ++i) {
        lo = zuVec3f::minimum(lo, p->get(i));
        hi = zuVec3f::maximum(hi, p->get(i));
    }
    box->extendBy(lo, hi);
    return true;
}

bool zuVertexArray2::bindBuffer(zuVisualContext* context) const {
    const zuVec3fList* positions = getPositions();
    if (!positions || _vertexCount == 0) return false;
    unsigned name = _buffer.acquire();
    if (!name) return false;
    // The buffer is bound even when its data is current, because the caller's gl*Pointer calls
    // take their offsets relative to the bound buffer. On the early return below, _bindings still
    // describes the layout of the last upload.
    glBindBuffer(GL_ARRAY_BUFFER, name);
    if (_buffer.getVersion() == _dataVersion) return true;

    // The drawn components one after another, positions first.
    _bindingCount = 0;
    size_t size = 0;
    auto add = [&](zuVertexData* d) {
        // A list shorter than _vertexCount is left out, since the copy below reads _vertexCount
        // entries from it.
        if (!d || !d->getData() || d->getCount() < _vertexCount) return;
        _bindings[size_t(_bindingCount++)] = Binding{d->getType(), d->getIndex(), size};
        // Each component starts where the one before it ended. For 100 vertices with positions (12
        // bytes), normals (12) and colours (4), the offsets are 0, 1200 and 2400 and the total is
        // 2800.
        size += d->getElementSize() * _vertexCount;
    };
    // These three calls and the loop over the sets make at most 3 + kDrawnTextureCoordSets
    // bindings, which is exactly the size of _bindings. Another drawn component needs a larger
    // array.
    add(findData(ZU_VERTEX_DATA_POSITION));
    add(findData(ZU_VERTEX_DATA_NORMAL));
    add(findData(ZU_VERTEX_DATA_COLOR));
    for (int set = 0; set < kDrawnTextureCoordSets; ++set) add(findData(ZU_VERTEX_DATA_TEXTURE_COORD, set));

    // Storage is allocated again only when the total size differs; otherwise the copies below
    // overwrite the existing storage in place.
    if (size != _buffer.getSize()) {
        // Data changed after its first upload is likely to change again.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), nullptr,
                     _buffer.getVersion() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        _buffer.setSize(size);
    }
    for (int i = 0; i < _bindingCount; ++i) {
        const Binding& b = _bindings[size_t(i)];
        // A Binding keeps type and index but no pointer, so the component is looked up again. The
        // list has not changed since add found it, so the lookup succeeds.
        const zuVertexData* d = findData(b.type, b.index);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(b.offset),
                        static_cast<GLsizeiptr>(d->getElementSize() * _vertexCount),
                        d->getData()->getRawData());
    }
    // Recorded after the copies, so that the next bind with the same data version returns early.
    _buffer.setVersion(_dataVersion);
    if (context) context->noteUpload(size);
    return true;
}

bool zuVertexArray2::checkRead(const char** reason) const {
    for (uint32_t i = 0; i < _dataList->getCount(); ++i) {
        const zuVertexData* d = _dataList->get(i);
        if (!d) {
            *reason = "has an empty component";
            return false;
        }
        if (d->getCount() < _vertexCount) {
            *reason = "claims more vertices than its data holds";
            return false;
        }
        // Comparing with earlier components only is enough to see each pair once.
        for (uint32_t j = 0; j < i; ++j) {
            const zuVertexData* e = _dataList->get(j);
            if (e && e->getType() == d->getType() && e->getIndex() == d->getIndex()) {
                *reason = "has two components of the same type and index";
                return false;
            }
        }
    }
    return true;
}

void zuVertexArray2::userCopyShallow(const zuObject* from) {
    Super::userCopyShallow(from);
    // _dataVersion is not one of the copied fields, so it is moved on here; otherwise a buffer
    // uploaded before the copy would still count as current.
    dataChanged();
}

// ---------------------------------------------------------------------------------------------

bool zuVertexArray2Helper::configure(zuVertexArray2* array, zuVertexFormat format, unsigned count) {
    if (!array) return false;
    zuMemoryPool* pool = array->getMemoryPool();
    // Components the format keeps are reused; the list is rebuilt in the format's order.
    zuSmartPointer<zuVertexDataList> old = zuCreate<zuVertexDataList>(pool);
    // The copy has to come before removeAllData, which empties the list that take searches for
    // components to reuse.
    old->copyFrom(array->getDataList());
    array->removeAllData();
    auto take = [&](ZU_VERTEX_DATA_TYPE type, int index) {
        zuSmartPointer<zuVertexData> d;
        for (zuVertexData* o : *old)
            if (o && o->getType() == type && o->getIndex() == index && o->getData()) d = o;
        // A new component starts empty and gets its size from the setCount below, the same call
        // that resizes a reused one. The format's count fields end at 15, so k reaches 14 at most
        // and stays within kMaxIndex.
        if (!d) d = zuVertexData::create(type, index, 0, pool);
        d->setCount(count);
        array->appendData(d);
    };
    take(ZU_VERTEX_DATA_POSITION, 0);
    if (format.hasNormals()) take(ZU_VERTEX_DATA_NORMAL, 0);
    if (format.hasColors()) take(ZU_VERTEX_DATA_COLOR, 0);
    for (int k = 0; k < format.getTextureCoordSetCount(); ++k) take(ZU_VERTEX_DATA_TEXTURE_COORD, k);
    for (int k = 0; k < format.getWeightCount(); ++k) take(ZU_VERTEX_DATA_BLEND_WEIGHT, k);
    for (int k = 0; k < format.getBlendIndexCount(); ++k) take(ZU_VERTEX_DATA_BLEND_INDEX, k);
    // Positions were made whatever the caller's word said, so the stored format has to name them
    // too.
    format.setPositions(true);
    array->setFormat(format);
    // The components already have count entries; this call is what brings _vertexCount in line
    // with them.
    array->setVertexCount(count);
    return true;
}

zuVertexArray2Helper::zuVertexArray2Helper(zuVertexArray2* array) : _array(array) {
    // With a null array the cached lists stay null, and writable then refuses every index.
    if (!array) return;
    _positions = array->getPositions();
    _normals = array->getNormals();
    _colors = array->getColors();
    for (int k = 0; k < kSets; ++k) {
        _textureCoords[size_t(k)] = array->getTextureCoords(k);
        zuVertexData* w = array->findData(ZU_VERTEX_DATA_BLEND_WEIGHT, k);
        _weights[size_t(k)] = w ? w->getDataAs<zuFloatList>() : nullptr;
        zuVertexData* b = array->findData(ZU_VERTEX_DATA_BLEND_INDEX, k);
        _indices[size_t(k)] = b ? b->getDataAs<zuByteList>() : nullptr;
    }
}

bool zuVertexArray2Helper::writable(const zuDataList* list, uint32_t i) const {
    // The list is tested first: a helper on a null array has only null lists, so _array is not
    // dereferenced for it. Both limits matter, because a list can be longer or shorter than the
    // vertex count.
    return list && i < _array->getVertexCount() && i < list->getCount();
}

namespace {
// The callers work out ok with writable, so list and array may be null here as long as ok is
// false.
template <class T, class L> bool write(L* list, uint32_t i, const T& v, bool ok, zuVertexArray2* array) {
    if (!ok) return false;
    list->set(i, v);
    array->dataChanged();
    return true;
}
} // namespace

bool zuVertexArray2Helper::setPosition(uint32_t i, const zuVec3f& p) {
    return write(_positions, i, p, writable(_positions, i), _array);
}
bool zuVertexArray2Helper::setNormal(uint32_t i, const zuVec3f& n) {
    return write(_normals, i, n, writable(_normals, i), _array);
}
bool zuVertexArray2Helper::setColor(uint32_t i, const zuVec4f& c) {
    // Packing first sends both colour overloads through the same check and the same write.
    return setColor(i, c.packColor(ZU_COLOR_FORMAT_RGBA_BYTES));
}
bool zuVertexArray2Helper::setColor(uint32_t i, uint32_t packed) {
    return write(_colors, i, static_cast<unsigned>(packed), writable(_colors, i), _array);
}
bool zuVertexArray2Helper::setTextureCoord(int set, uint32_t i, const zuVec2f& uv) {
    // A set outside 0..15 becomes a null list, which writable refuses like an absent component.
    zuVec2fList* l = set >= 0 && set < kSets ? _textureCoords[size_t(set)] : nullptr;
    return write(l, i, uv, writable(l, i), _array);
}
// The vertex comes first and k second here, the reverse of setTextureCoord, where the set comes
// first.
bool zuVertexArray2Helper::setBlendWeight(uint32_t i, int k, float weight) {
    zuFloatList* l = k >= 0 && k < kSets ? _weights[size_t(k)] : nullptr;
    return write(l, i, weight, writable(l, i), _array);
}
bool zuVertexArray2Helper::setBlendIndex(uint32_t i, int k, unsigned char index) {
    zuByteList* l = k >= 0 && k < kSets ? _indices[size_t(k)] : nullptr;
    return write(l, i, index, writable(l, i), _array);
}

zuVec3f zuVertexArray2Helper::getPosition(uint32_t i) const {
    // Reads use the same test as writes, so an absent component or an index past the end gives a
    // default value instead of an error.
    return writable(_positions, i) ? _positions->get(i) : zuVec3f();
}
zuVec3f zuVertexArray2Helper::getNormal(uint32_t i) const {
    return writable(_normals, i) ? _normals->get(i) : zuVec3f();
}
zuVec4f zuVertexArray2Helper::getColor(uint32_t i) const {
    return writable(_colors, i) ? zuVec4f::unpackColor(_colors->get(i), ZU_COLOR_FORMAT_RGBA_BYTES)
                                : zuVec4f();
}
zuVec2f zuVertexArray2Helper::getTextureCoord(int set, uint32_t i) const {
    zuVec2fList* l = set >= 0 && set < kSets ? _textureCoords[size_t(set)] : nullptr;
    return writable(l, i) ? l->get(i) : zuVec2f();
}
float zuVertexArray2Helper::getBlendWeight(uint32_t i, int k) const {
    zuFloatList* l = k >= 0 && k < kSets ? _weights[size_t(k)] : nullptr;
    return writable(l, i) ? l->get(i) : 0.0f;
}
unsigned char zuVertexArray2Helper::getBlendIndex(uint32_t i, int k) const {
    zuByteList* l = k >= 0 && k < kSets ? _indices[size_t(k)] : nullptr;
    return writable(l, i) ? l->get(i) : 0;
}
