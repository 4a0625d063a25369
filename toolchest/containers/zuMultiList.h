#pragma once
#include "foundation/core/zuObjectList.h"
#include "foundation/math/zuMatrix.h"
#include "toolchest/toolchestApi.h"

#include <cassert>
#include <cstring>

namespace Tovi::Utils {

// Several typed columns ("streams") of the same length in one buffer. Each stream is described by
// a meta field whose size is its item size; stream k occupies `capacity` items and the streams
// follow one another in stream order, so a resize is one allocation and one copy per stream.
// Reference streams (object-reference meta fields) hold their objects as their meta field counts
// them.
//
// Streams are added and removed while the list is inactive; activate(capacity) lays the buffer
// out for the streams present, deactivate() or releasing the list gives it back with the
// references it held. Item access does not check stream or index (debug builds assert); the
// counting operations ignore requests outside the capacity. A getter that answers a pointer to a
// vector or matrix item needs that item aligned: put the wide streams first or use a capacity that
// is a multiple of 8.
#define ZU_FIELDS_zuMultiList(F)                                                                             \
    F(zuSmartPointer<zuMetaFieldList>, _typeList, nullptr, .owned())                                         \
    F(zuSmartPointer<zuPointerList>, _streamStartList, nullptr, .owned())                                    \
    F(int, _count, 0, )                                                                                      \
    F(int, _capacity, 0, )

// Scalar item kinds: name, C++ type.
#define ZU_MULTI_LIST_SCALARS(X)                                                                             \
    X(Char, char)                                                                                            \
    X(UnsignedChar, unsigned char)                                                                           \
    X(Short, short)                                                                                          \
    X(UnsignedShort, unsigned short)                                                                         \
    X(Int, int)                                                                                              \
    X(UnsignedInt, unsigned int)                                                                             \
    X(Long, int64_t)                                                                                         \
    X(UnsignedLong, uint64_t)                                                                                \
    X(Float, float)                                                                                          \
    X(Double, double)
// Aggregate item kinds, set by copy and got as a pointer to the item.
#define ZU_MULTI_LIST_AGGREGATES(X)                                                                          \
    X(Vec2f, zuVec2f)                                                                                        \
    X(Vec3f, zuVec3f)                                                                                        \
    X(Vec4f, zuVec4f)                                                                                        \
    X(Matrix44f, zuMatrix44f)

class ZU_TOOLCHEST_API zuMultiList : public zuObject {
    ZU_DECLARE_CLASS(zuMultiList, zuObject)
public:
    // A comparison of a searched value with an item: 0 when they match.
    using Comparator = int (*)(const void* value, const void* item, void* data);

    // ---- streams (while inactive) ----
    // An object-reference stream of objects of class `type`.
    virtual void appendStreamType(zuMetaObject* type);
    virtual void appendStreamType(zuMetaField* field);
    virtual void removeStream(int stream);
    virtual void removeAllStreams();
    int getStreamCount() const { return static_cast<int>(_typeList->getCount()); }
    zuMetaField* getStreamType(int stream) const { return _typeList->get(static_cast<uint32_t>(stream)); }
    // The first stream at or after `start` whose meta field is of class fieldClass (or derived), or -1.
    int findStreamByMeta(zuMetaObject* fieldClass, int start) const;

    // ---- storage ----
    virtual void activate(int capacity);
    virtual void deactivate();
    // Bytes of a buffer for `capacity` items of every stream.
    virtual int calculateBufferSize(int capacity);
    bool isActive() const { return _buffer != nullptr; }

    // ---- items ----
    int getCount() const { return _count; }
    int getCapacity() const { return _capacity; }
    virtual void remove(int index, int n);
    virtual void removeAll();
    // Shrinking releases the dropped items' references; growing adds zeroed items (up to the
    // capacity).
    virtual void setCount(int n);
    // Releases what the item holds in every stream and zeroes it.
    virtual void clear(int index);

    // ---- typed access ----
#define ZU_MULTI_LIST_SCALAR_ACCESS_(N, T)                                                                   \
    void set##N(int stream, int index, T value) { storeItem(stream, index, value); }                         \
    T get##N(int stream, int index) const { return loadItem<T>(stream, index); }                             \
    int find(T value, int stream, int start) const {                                                         \
        return findItem<T>(stream, start, [value](const T& item) { return item == value; });                 \
    }                                                                                                        \
    int find(T value, Comparator cmp, void* data, int stream, int start) const {                             \
        return findCompared(&value, cmp, data, stream, start);                                               \
    }
    ZU_MULTI_LIST_SCALARS(ZU_MULTI_LIST_SCALAR_ACCESS_)
#undef ZU_MULTI_LIST_SCALAR_ACCESS_

    // Bools are one byte each, compared as bytes.
    void setBool(int stream, int index, bool value) {
        storeItem<unsigned char>(stream, index, value ? 1 : 0);
    }
    bool getBool(int stream, int index) const { return loadItem<unsigned char>(stream, index) != 0; }
    int find(bool value, int stream, int start) const {
        unsigned char byte = value ? 1 : 0;
        return findItem<unsigned char>(stream, start, [byte](unsigned char item) { return item == byte; });
    }
    int find(bool value, Comparator cmp, void* data, int stream, int start) const {
        return findCompared(&value, cmp, data, stream, start);
    }

#define ZU_MULTI_LIST_AGGREGATE_ACCESS_(N, T)                                                                \
    void set##N(int stream, int index, const T& value) { storeItem(stream, index, value); }                  \
    T* get##N(int stream, int index) { return reinterpret_cast<T*>(itemAddress(stream, index)); }            \
    const T* get##N(int stream, int index) const {                                                           \
        return reinterpret_cast<const T*>(itemAddress(stream, index));                                       \
    }                                                                                                        \
    int find(const T& value, int stream, int start) const {                                                  \
        return findItem<T>(stream, start, [&value](const T& item) { return item == value; });                \
    }                                                                                                        \
    int find(const T& value, Comparator cmp, void* data, int stream, int start) const {                      \
        return findCompared(&value, cmp, data, stream, start);                                               \
    }
    ZU_MULTI_LIST_AGGREGATES(ZU_MULTI_LIST_AGGREGATE_ACCESS_)
#undef ZU_MULTI_LIST_AGGREGATE_ACCESS_

    // Objects: a reference stream releases the old object and references the new one as its meta
    // field counts; any other stream just keeps the pointer.
    void setObject(int stream, int index, zuObject* o);
    zuObject* getObject(int stream, int index) const { return loadItem<zuObject*>(stream, index); }
    int find(const zuObject* o, int stream, int start) const { return findPointer(o, stream, start); }
    int find(const zuObject* o, Comparator cmp, void* data, int stream, int start) const {
        return findCompared(&o, cmp, data, stream, start);
    }

    // Memory and raw pointers are kept as they are, never followed.
    void setMemory(int stream, int index, zuMemory* p) { storeItem(stream, index, p); }
    zuMemory* getMemory(int stream, int index) const { return loadItem<zuMemory*>(stream, index); }
    int find(const zuMemory* p, int stream, int start) const { return findPointer(p, stream, start); }
    int find(const zuMemory* p, Comparator cmp, void* data, int stream, int start) const {
        return findCompared(&p, cmp, data, stream, start);
    }
    void setRaw(int stream, int index, void* p) { storeItem(stream, index, p); }
    void* getRaw(int stream, int index) const { return loadItem<void*>(stream, index); }
    int find(const void* p, int stream, int start) const { return findPointer(p, stream, start); }
    int find(const void* p, Comparator cmp, void* data, int stream, int start) const {
        return findCompared(&p, cmp, data, stream, start);
    }

    // Shared strings, compared by identity of their text.
    void setString(int stream, int index, zuStringRef s) { storeItem(stream, index, s); }
    zuStringRef getString(int stream, int index) const { return loadItem<zuStringRef>(stream, index); }
    int find(zuStringRef s, int stream, int start) const {
        return findItem<zuStringRef>(stream, start, [s](zuStringRef item) { return item == s; });
    }
    int find(zuStringRef s, Comparator cmp, void* data, int stream, int start) const {
        return findCompared(&s, cmp, data, stream, start);
    }
    // Plain text is looked up as a shared string (a text never shared matches nothing).
    int find(const char* text, int stream, int start) const;

    // Linear searches over bool items.
    int sortedFind(bool value, int stream, int start) const { return find(value, stream, start); }
    int sortedFind(bool value, Comparator cmp, void* data, int stream, int start) const {
        return findCompared(&value, cmp, data, stream, start);
    }

    void userDeallocateFields() override;
    void userCopyShallow(const zuObject* from) override;
    void userResetFields() override;
    void postRead() override;
    void postFileRead() override;

protected:
    // Opens a zeroed item at index, moving the later ones up (needs count < capacity).
    virtual void insertEmptyItems(int index);
    // Releases the references of items first ... last (inclusive) in every reference stream.
    virtual void releaseRefs(int first, int last);
    // Copies n items of every stream from item `from` of the current layout to item `to` of
    // `buffer` laid out for `capacity`, and zeroes that stream's items after them.
    virtual void moveData(zuMemory* buffer, int capacity, int from, int to, int n);
    // Points the stream starts into `buffer` laid out for `capacity`.
    virtual void reconfigureStreamStartList(zuMemory* buffer, int capacity);

    zuMemory* streamStart(int stream) const {
        return static_cast<zuMemory*>(_streamStartList->get(static_cast<uint32_t>(stream)));
    }
    size_t itemSize(int stream) const { return getStreamType(stream)->getSize(); }
    zuMemory* itemAddress(int stream, int index) const {
        assert(stream >= 0 && stream < static_cast<int>(_streamStartList->getCount()));
        assert(index >= 0 && index < _capacity);
        return streamStart(stream) + itemSize(stream) * static_cast<size_t>(index);
    }
    // Items may be unaligned (streams of odd sizes), so they are read and written bytewise.
    template <class T> void storeItem(int stream, int index, const T& value) {
        assert(itemSize(stream) >= sizeof(T));
        std::memcpy(itemAddress(stream, index), &value, sizeof(T));
    }
    template <class T> T loadItem(int stream, int index) const {
        assert(itemSize(stream) >= sizeof(T));
        T value;
        std::memcpy(static_cast<void*>(&value), itemAddress(stream, index), sizeof(T));
        return value;
    }
    template <class T, class Match> int findItem(int stream, int start, Match match) const {
        for (int i = start < 0 ? 0 : start; i < _count; ++i)
            if (match(loadItem<T>(stream, i))) return i;
        return -1;
    }
    int findPointer(const void* p, int stream, int start) const {
        return findItem<const void*>(stream, start, [p](const void* item) { return item == p; });
    }
    int findCompared(const void* value, Comparator cmp, void* data, int stream, int start) const;

private:
    void freeBuffer();
    void forgetLayout();

    // The buffer while active; every stream start points into it.
    zuMemory* _buffer = nullptr;
};

} // namespace Tovi::Utils
