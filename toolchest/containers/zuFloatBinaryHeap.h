#pragma once
#include "foundation/core/zuObjectList.h"
#include "toolchest/toolchestApi.h"

#include <cstdint>

namespace Tovi::Utils {

enum ZU_FLOAT_BINARY_HEAP_TYPE : int {
    ZU_FLOAT_BINARY_HEAP_MAX = 0, // pops the largest key first
    ZU_FLOAT_BINARY_HEAP_MIN = 1, // pops the smallest key first
};
ZU_META_ENUM(ZU_TOOLCHEST_API, ZU_FLOAT_BINARY_HEAP_TYPE)

// A binary heap of values ordered by float keys, in array order (the children of i are 2i + 1 and
// 2i + 2). The values are this data list's elements; key i, in _keyList, belongs to value i. The
// typed heaps below give the element type; this base is abstract.
#define ZU_FIELDS_zuFloatBinaryHeap(F)                                                                       \
    F(zuSmartPointer<zuFloatList>, _keyList, nullptr, .owned())                                              \
    F(ZU_FLOAT_BINARY_HEAP_TYPE, _heapType, ZU_FLOAT_BINARY_HEAP_MAX, )

class ZU_TOOLCHEST_API zuFloatBinaryHeap : public zuDataList {
    ZU_DECLARE_CLASS(zuFloatBinaryHeap, zuDataList)
public:
    bool isEmpty() const { return _data.count == 0; }
    int getCount() const { return static_cast<int>(_data.count); }
    // Values and keys to zero entries; storage is kept. Objects still held are released.
    void removeAll();
    // Takes effect for later pushes and pops; the stored order is left as it is.
    void setHeapType(ZU_FLOAT_BINARY_HEAP_TYPE type) { _heapType = type; }
    ZU_FLOAT_BINARY_HEAP_TYPE getHeapType() const { return _heapType; }
    // When n is at least the count: the value storage becomes n, and so does the key storage when
    // n is at least the key count.
    void setCapacity(int n);
    // The key at array position i.
    float getKey(int i) const { return _keyList->get(static_cast<uint32_t>(i)); }
    const zuFloatList* getKeyList() const { return _keyList; }

    // Values and keys read from a file are cut to a common count.
    void postRead() override;
    void postFileRead() override;

    // Public for the object model, which makes heaps from their meta objects; the base itself is
    // registered abstract and never made.
    explicit zuFloatBinaryHeap(size_t valueSize = 1) : zuDataList(valueSize) {}

protected:
    // Values are swapped through a buffer of this size.
    static constexpr size_t kMaxValueSize = 16;
    // The heap order: true when a parent key and a child key must be swapped.
    bool outOfOrder(float parent, float child) const {
        return _heapType == ZU_FLOAT_BINARY_HEAP_MIN ? parent > child : parent < child;
    }
    // Appends a value (copied bytewise, references already taken) with its key and restores the
    // order.
    void pushRaw(const void* value, float key);
    // Moves the root value into `value` (its reference goes with it) and its key into keyOut when
    // given, then restores the order. The heap must not be empty.
    void popRaw(void* value, float* keyOut);

private:
    void swapEntries(uint32_t a, uint32_t b);
    void matchKeyCount();
};

// The typed heap of values T over the float-keyed base.
template <class T> class zuTFloatBinaryHeap : public zuFloatBinaryHeap {
    static_assert(sizeof(T) <= kMaxValueSize, "heap values are small plain values");

public:
    void push(const T& value, float key) {
        T copy = value; // value may live in this heap
        pushRaw(&copy, key);
    }
    // Removes the root and answers its value; keyOut, when given, receives its key. An empty heap
    // answers a default value and leaves keyOut alone.
    T pop(float* keyOut = nullptr) {
        T value{};
        if (!isEmpty()) popRaw(&value, keyOut);
        return value;
    }
    // The value at array position i.
    const T& getValue(int i) const { return static_cast<const T*>(_data.data)[i]; }

protected:
    zuTFloatBinaryHeap() : zuFloatBinaryHeap(sizeof(T)) {}
};

class ZU_TOOLCHEST_API zuFloatIntBinaryHeap : public zuTFloatBinaryHeap<int> {
    ZU_DECLARE_CLASS_(zuFloatIntBinaryHeap, zuFloatBinaryHeap, ZU_NO_FIELDS)
};

class ZU_TOOLCHEST_API zuFloatUnsignedIntBinaryHeap : public zuTFloatBinaryHeap<unsigned int> {
    ZU_DECLARE_CLASS_(zuFloatUnsignedIntBinaryHeap, zuFloatBinaryHeap, ZU_NO_FIELDS)
};

// Holds one reference per object: push takes it, pop hands it to the returned smart pointer, and
// removeAll or releasing the heap drop the ones still held. Registered abstract, like its base:
// it is made through classes derived from it.
class ZU_TOOLCHEST_API zuFloatObjectBinaryHeap : public zuTFloatBinaryHeap<zuObject*> {
    ZU_DECLARE_CLASS_(zuFloatObjectBinaryHeap, zuFloatBinaryHeap, ZU_NO_FIELDS)
public:
    void push(zuObject* o, float key) {
        if (o) o->incrementRefCount();
        pushRaw(&o, key);
    }
    zuSmartPointer<zuObject> pop(float* keyOut = nullptr) {
        zuObject* o = nullptr;
        if (!isEmpty()) popRaw(&o, keyOut);
        zuSmartPointer<zuObject> p;
        zuSmartPointerAssignNoRef(p, o);
        return p;
    }
};

} // namespace Tovi::Utils
