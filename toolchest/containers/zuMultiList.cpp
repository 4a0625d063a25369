#include "toolchest/containers/zuMultiList.h"

#include <unordered_map>

namespace Tovi::Utils {

ZU_IMPLEMENT_CLASS(zuMultiList)

namespace {

bool isReferenceStream(const zuMetaField* f) { return f->getKind() == zuFieldKind::ObjectRef; }

// Drops the reference an item holds (as its meta field counts) and nulls the item first, for code
// that looks at the list while the object goes.
void releaseItem(const zuMetaField* f, zuMemory* item) {
    zuObject* o = nullptr;
    std::memcpy(&o, item, sizeof o);
    if (!o) return;
    zuObject* none = nullptr;
    std::memcpy(item, &none, sizeof none);
    if (f->isCounted()) o->decrementRefCount();
}

// One counted reference descriptor per referenced class. Descriptors live as long as the process,
// like the classes they describe, so every list streaming a class shares one.
zuMetaField* referenceFieldFor(zuMetaObject* type) {
    static auto* fields = new std::unordered_map<zuMetaObject*, zuMetaField*>();
    zuMetaField*& f = (*fields)[type];
    if (!f) {
        f = zuMetaField::create(zuFieldKind::ObjectRef, type->getName().c_str(), 0, sizeof(zuObject*));
        f->setReferencedClass(type);
    }
    return f;
}

} // namespace

// ---- streams ----

void zuMultiList::appendStreamType(zuMetaObject* type) {
    if (type) appendStreamType(referenceFieldFor(type));
}

void zuMultiList::appendStreamType(zuMetaField* field) {
    // The buffer is laid out for the streams present when it was made.
    if (!field || isActive()) return;
    _typeList->append(field);
}

void zuMultiList::removeStream(int stream) {
    if (isActive() || stream < 0) return;
    _typeList->remove(static_cast<uint32_t>(stream));
}

void zuMultiList::removeAllStreams() {
    if (!isActive()) _typeList->removeAll();
}

int zuMultiList::findStreamByMeta(zuMetaObject* fieldClass, int start) const {
    return _typeList->findByMeta(fieldClass, false, start < 0 ? 0u : static_cast<uint32_t>(start));
}

// ---- storage ----

int zuMultiList::calculateBufferSize(int capacity) {
    size_t size = 0;
    for (zuMetaField* f : *_typeList) size += f->getSize() * static_cast<size_t>(capacity < 0 ? 0 : capacity);
    return static_cast<int>(size);
}

void zuMultiList::activate(int capacity) {
    if (capacity == _capacity || capacity < 0) return;
    if (!isActive()) _count = 0;
    zuMemory* old = _buffer;
    size_t size = 0;
    for (zuMetaField* f : *_typeList) size += f->getSize() * static_cast<size_t>(capacity);
    // Never a zero-sized block, so that an active list always has a buffer.
    auto* buffer = static_cast<zuMemory*>(getMemoryPool()->allocateRaw(size ? size : 1));
    std::memset(buffer, 0, size ? size : 1);
    if (capacity < _count) {
        releaseRefs(capacity, _count - 1);
        _count = capacity;
    }
    if (old) moveData(buffer, capacity, 0, 0, _count);
    reconfigureStreamStartList(buffer, capacity);
    if (old) getMemoryPool()->freeRaw(old);
    _buffer = buffer;
    _capacity = capacity;
}

void zuMultiList::deactivate() {
    if (_buffer) {
        releaseRefs(0, _count - 1);
        freeBuffer();
    }
    _count = 0;
    _capacity = 0;
}

void zuMultiList::freeBuffer() {
    if (_buffer) getMemoryPool()->freeRaw(_buffer);
    _buffer = nullptr;
    if (_streamStartList) _streamStartList->removeAll();
}

void zuMultiList::moveData(zuMemory* buffer, int capacity, int from, int to, int n) {
    zuMemory* dest = buffer;
    int streams = getStreamCount();
    for (int k = 0; k < streams; ++k) {
        size_t size = itemSize(k);
        std::memmove(dest + size * static_cast<size_t>(to), streamStart(k) + size * static_cast<size_t>(from),
                     size * static_cast<size_t>(n));
        std::memset(dest + size * static_cast<size_t>(to + n), 0,
                    size * static_cast<size_t>(capacity - to - n));
        dest += size * static_cast<size_t>(capacity);
    }
}

void zuMultiList::reconfigureStreamStartList(zuMemory* buffer, int capacity) {
    int streams = getStreamCount();
    _streamStartList->setCount(static_cast<uint32_t>(streams));
    zuMemory* start = buffer;
    for (int k = 0; k < streams; ++k) {
        _streamStartList->set(static_cast<uint32_t>(k), start);
        start += itemSize(k) * static_cast<size_t>(capacity);
    }
}

void zuMultiList::releaseRefs(int first, int last) {
    if (first > last || !_buffer) return;
    int streams = getStreamCount();
    for (int k = 0; k < streams; ++k) {
        const zuMetaField* f = getStreamType(k);
        if (!isReferenceStream(f)) continue;
        for (int i = first; i <= last; ++i) releaseItem(f, itemAddress(k, i));
    }
}

// ---- items ----

void zuMultiList::setCount(int n) {
    if (!_buffer || n < 0 || n > _capacity) return;
    if (n < _count) {
        releaseRefs(n, _count - 1);
    } else if (n > _count) {
        int streams = getStreamCount();
        for (int k = 0; k < streams; ++k)
            std::memset(itemAddress(k, _count), 0, itemSize(k) * static_cast<size_t>(n - _count));
    }
    _count = n;
}

void zuMultiList::remove(int index, int n) {
    if (!_buffer || index < 0 || n <= 0 || index + n > _count) return;
    releaseRefs(index, index + n - 1);
    // Moving the rest down also zeroes the items vacated at the end.
    moveData(_buffer, _capacity, index + n, index, _count - index - n);
    _count -= n;
}

void zuMultiList::removeAll() {
    if (!_buffer) return;
    releaseRefs(0, _count - 1);
    _count = 0;
}

void zuMultiList::clear(int index) {
    if (!_buffer || index < 0 || index >= _capacity) return;
    int streams = getStreamCount();
    for (int k = 0; k < streams; ++k) {
        const zuMetaField* f = getStreamType(k);
        zuMemory* item = itemAddress(k, index);
        if (isReferenceStream(f)) releaseItem(f, item);
        std::memset(item, 0, f->getSize());
    }
}

void zuMultiList::insertEmptyItems(int index) {
    if (!_buffer || _count >= _capacity || index < 0 || index > _count) return;
    moveData(_buffer, _capacity, index, index + 1, _count - index);
    int streams = getStreamCount();
    for (int k = 0; k < streams; ++k) std::memset(itemAddress(k, index), 0, itemSize(k));
    ++_count;
}

void zuMultiList::setObject(int stream, int index, zuObject* o) {
    const zuMetaField* f = getStreamType(stream);
    zuMemory* item = itemAddress(stream, index);
    if (!isReferenceStream(f) || !f->isCounted()) {
        std::memcpy(item, &o, sizeof o);
        return;
    }
    // Reference the new object before the old one goes: it may be the same object.
    if (o) o->incrementRefCount();
    zuObject* old = nullptr;
    std::memcpy(&old, item, sizeof old);
    std::memcpy(item, &o, sizeof o);
    if (old) old->decrementRefCount();
}

int zuMultiList::find(const char* text, int stream, int start) const {
    zuStringRef s = text ? zuStringRef::find(text) : zuStringRef();
    if (text && s.isNull()) return -1;
    return find(s, stream, start);
}

int zuMultiList::findCompared(const void* value, Comparator cmp, void* data, int stream, int start) const {
    if (!cmp) return -1;
    for (int i = start < 0 ? 0 : start; i < _count; ++i)
        if (cmp(value, itemAddress(stream, i), data) == 0) return i;
    return -1;
}

// ---- object-model hooks ----

void zuMultiList::userDeallocateFields() {
    deactivate();
    zuObject::userDeallocateFields();
}

// The buffer is this list's own: a list copied from another, or reset, starts inactive with its own
// stream lists. A buffer it had before is given back; the references its items held cannot be
// told from the replaced stream types and stay taken, so deactivate a list before copying into it
// or resetting it.
void zuMultiList::forgetLayout() {
    if (_buffer) getMemoryPool()->freeRaw(_buffer);
    _buffer = nullptr;
    _count = 0;
    _capacity = 0;
}

void zuMultiList::userCopyShallow(const zuObject* from) {
    zuObject::userCopyShallow(from);
    forgetLayout();
    zuSmartPointer<zuMetaFieldList> types = zuCreate<zuMetaFieldList>(getMemoryPool());
    if (_typeList) types->copyFrom(_typeList);
    _typeList = types;
    _streamStartList = zuCreate<zuPointerList>(getMemoryPool());
}

void zuMultiList::userResetFields() {
    zuObject::userResetFields();
    forgetLayout();
}

// Read lists have their stream types but no buffer.
void zuMultiList::postRead() {
    zuObject::postRead();
    if (_buffer) return;
    _count = 0;
    _capacity = 0;
    if (_streamStartList) _streamStartList->removeAll();
    if (!_typeList) _typeList = zuCreate<zuMetaFieldList>(getMemoryPool());
    if (!_streamStartList) _streamStartList = zuCreate<zuPointerList>(getMemoryPool());
}

void zuMultiList::postFileRead() {
    zuObject::postFileRead();
    postRead();
}

} // namespace Tovi::Utils
