/*
 * Keeps vertex indices in a single list whose class, 16-bit or 32-bit, is the only record of their
 * width, so readers ask narrow() and wide() which one is there. Changes to the indices end in
 * dataChanged(), which raises the data version; widen() leaves that to set(), its caller. The
 * cached maximum and the GL buffer each remember the version they were made from and are renewed
 * on the next request once it differs.
 */
#include "foundation/gfx/zuIndexArray.h"

#include "foundation/gfx/zuVisualContext.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

ZU_IMPLEMENT_VALUE_LIST(zuUnsignedShortList, unsigned short)
ZU_IMPLEMENT_CLASS(zuIndexArray)

const zuUnsignedShortList* zuIndexArray::narrow() const {
    // The exact class is tested because static_cast checks nothing itself; null therefore means
    // either no list or one of another class.
    return _indices && _indices->isOfExactType(zuUnsignedShortList::getClassMeta())
               ? static_cast<const zuUnsignedShortList*>(_indices.get())
               : nullptr;
}

const zuUnsignedIntList* zuIndexArray::wide() const {
    return _indices && _indices->isOfExactType(zuUnsignedIntList::getClassMeta())
               ? static_cast<const zuUnsignedIntList*>(_indices.get())
               : nullptr;
}

uint32_t zuIndexArray::getCount() const {
    if (const zuUnsignedShortList* n = narrow()) return n->getCount();
    if (const zuUnsignedIntList* w = wide()) return w->getCount();
    // A list of any other class counts as empty, so get(), set(), getMaxIndex() and bindBuffer()
    // stop before touching it.
    return 0;
}

void zuIndexArray::allocate(uint32_t count, int bytesPerIndex) {
    if (bytesPerIndex == 2)
        _indices = zuCreate<zuUnsignedShortList>(getMemoryPool());
    else
        _indices = zuCreate<zuUnsignedIntList>(getMemoryPool());
    _indices->setCount(count);
    dataChanged();
}

void zuIndexArray::setIndices(const uint32_t* indices, uint32_t count) {
    uint32_t max = 0;
    for (uint32_t i = 0; i < count; ++i) max = indices[i] > max ? indices[i] : max;
    // 65535 still fits 16 bits, while a single 65536 makes the whole list 32-bit. With count 0,
    // max stays 0 and the result is an empty 16-bit list.
    if (max <= 0xFFFF) {
        allocate(count, 2);
        unsigned short* d = static_cast<zuUnsignedShortList*>(_indices.get())->data();
        for (uint32_t i = 0; i < count; ++i) d[i] = static_cast<unsigned short>(indices[i]);
    } else {
        allocate(count, 4);
        if (count) std::memcpy(_indices->getRawData(), indices, size_t(count) * sizeof(uint32_t));
    }
}

void zuIndexArray::setIndices(const uint32_t* indices, uint32_t count, int bytesPerIndex) {
    if (bytesPerIndex == 2) return setIndices(indices, count);
    zuSmartPointer<zuUnsignedIntList> wide = zuCreate<zuUnsignedIntList>(getMemoryPool());
    wide->setCountUninitialized(count);
    if (count) std::memcpy(wide->data(), indices, size_t(count) * sizeof(uint32_t));
    _indices = wide.get();
    dataChanged();
}

void zuIndexArray::clear() {
    _indices = nullptr;
    dataChanged();
}

uint32_t zuIndexArray::get(uint32_t i) const {
    if (i >= getCount()) return 0;
    return is32() ? wide()->get(i) : narrow()->get(i);
}

// Needs a 16-bit list in place, as narrow() is dereferenced unchecked; set() ensures that with its
// range and width tests. The new list is filled before it replaces _indices because d points into
// the old one.
void zuIndexArray::widen() {
    uint32_t n = getCount();
    zuSmartPointer<zuUnsignedIntList> wide = zuCreate<zuUnsignedIntList>(getMemoryPool());
    wide->setCount(n);
    const unsigned short* d = narrow()->data();
    for (uint32_t i = 0; i < n; ++i) wide->set(i, d[i]);
    _indices = wide.get();
}

bool zuIndexArray::set(uint32_t i, uint32_t value) {
    if (i >= getCount()) return false;
    if (!is32() && value > 0xFFFF) widen();
    // The width is asked again since widen() may just have replaced the list.
    if (is32())
        static_cast<zuUnsignedIntList*>(_indices.get())->set(i, value);
    else
        static_cast<zuUnsignedShortList*>(_indices.get())->set(i, static_cast<unsigned short>(value));
    dataChanged();
    return true;
}

bool zuIndexArray::getMaxIndex(uint32_t& max, uint32_t first, uint32_t count) const {
    uint32_t n = getCount();
    if (first >= n) return false;
    // Comparing with n - first avoids overflow in first + count: for n = 10, first = 4 and count =
    // UINT32_MAX, last is 10.
    uint32_t last = count < n - first ? first + count : n;
    bool whole = first == 0 && last == n;
    // Only whole-array results are cached. _maxVersion starts at 0 and _dataVersion at 1, so the
    // first call scans.
    if (whole && _maxVersion == _dataVersion) {
        max = _max;
        return true;
    }
    uint32_t m = 0;
    if (is32()) {
        const unsigned* d = wide()->data();
        for (uint32_t i = first; i < last; ++i) m = d[i] > m ? d[i] : m;
    } else {
        const unsigned short* d = narrow()->data();
        for (uint32_t i = first; i < last; ++i) m = d[i] > m ? d[i] : m;
    }
    if (whole) {
        _max = m;
        _maxVersion = _dataVersion;
    }
    max = m;
    return true;
}

bool zuIndexArray::bindBuffer(zuVisualContext* context) const {
    uint32_t n = getCount();
    if (!n) return false;
    unsigned name = _buffer.acquire();
    if (!name) return false;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
    // Tested after binding, because the caller needs the buffer bound even when nothing has to be
    // uploaded.
    if (_buffer.getVersion() == _dataVersion) return true;
    size_t size = size_t(n) * size_t(getIndexSize());
    // Sizes are compared in bytes, so six 16-bit indices replaced by three 32-bit ones (12 bytes
    // each) reuse the existing storage.
    if (size != _buffer.getSize()) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), getRawData(),
                     _buffer.getVersion() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        _buffer.setSize(size);
    } else {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(size), getRawData());
    }
    _buffer.setVersion(_dataVersion);
    if (context) context->noteUpload(size);
    return true;
}

bool zuIndexArray::checkRead(const char** reason) const {
    if (_indices && !_indices->isOfExactType(zuUnsignedShortList::getClassMeta()) &&
        !_indices->isOfExactType(zuUnsignedIntList::getClassMeta())) {
        *reason = "holds its indices in a list that is neither 16-bit nor 32-bit";
        return false;
    }
    return true;
}

void zuIndexArray::userCopyShallow(const zuObject* from) {
    Super::userCopyShallow(from);
    // Makes a maximum or buffer from before the copy count as stale.
    dataChanged();
}
