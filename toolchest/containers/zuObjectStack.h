#pragma once
#include "foundation/core/zuObjectList.h"
#include "toolchest/toolchestApi.h"

#include <type_traits>

namespace Tovi::Utils {

// A stack of object pointers over a data list. The counted form holds one reference per element:
// push takes it, pop hands it to the returned smart pointer, reset and releasing the stack drop
// whatever is still there. The uncounted form keeps plain pointers and pop answers one.
template <bool Counted> class zuTObjectStack : public zuDataList {
public:
    using PopResult = std::conditional_t<Counted, zuSmartPointer<zuObject>, zuObject*>;

    int push(zuObject* o) {
        if (Counted && o) o->incrementRefCount();
        int index = static_cast<int>(_data.count);
        *static_cast<zuObject**>(insertRaw(_data.count)) = o;
        return index;
    }
    // An empty stack answers null.
    PopResult pop() {
        if (_data.count == 0) return nullptr;
        zuObject* o = objects()[--_data.count];
        if constexpr (Counted) {
            zuSmartPointer<zuObject> p;
            zuSmartPointerAssignNoRef(p, o);
            return p;
        } else {
            return o;
        }
    }
    void drop() {
        if (_data.count) setCount(_data.count - 1);
    }
    zuObject* getTop() const { return _data.count ? objects()[_data.count - 1] : nullptr; }
    // The new top is referenced before the old one is released, so setting the top to itself is safe.
    void setTop(zuObject* o) {
        if (!_data.count) return;
        if (Counted && o) o->incrementRefCount();
        zuObject* old = objects()[_data.count - 1];
        objects()[_data.count - 1] = o;
        if (Counted && old) old->decrementRefCount();
    }
    zuObject* get(unsigned i) const { return i < _data.count ? objects()[i] : nullptr; }
    void reset() { setCount(0); }
    // Takes effect only when n is at least the count.
    void setCapacity(int n) {
        if (n >= 0) zuDataList::setCapacity(static_cast<uint32_t>(n));
    }

protected:
    zuTObjectStack() : zuDataList(sizeof(zuObject*)) {}
    zuObject** objects() const { return static_cast<zuObject**>(_data.data); }
};

class ZU_TOOLCHEST_API zuObjectStack : public zuTObjectStack<true> {
    ZU_DECLARE_CLASS_(zuObjectStack, zuDataList, ZU_NO_FIELDS)
};

class ZU_TOOLCHEST_API zuNonRefCountedObjectStack : public zuTObjectStack<false> {
    ZU_DECLARE_CLASS_(zuNonRefCountedObjectStack, zuDataList, ZU_NO_FIELDS)
};

// Uncounted stacks named for what their users keep on them: volumes, volume lists and matrix lists.
class ZU_TOOLCHEST_API zuVolumeStack : public zuNonRefCountedObjectStack {
    ZU_DECLARE_CLASS_(zuVolumeStack, zuNonRefCountedObjectStack, ZU_NO_FIELDS)
};

class ZU_TOOLCHEST_API zuVolumeListStack : public zuNonRefCountedObjectStack {
    ZU_DECLARE_CLASS_(zuVolumeListStack, zuNonRefCountedObjectStack, ZU_NO_FIELDS)
};

class ZU_TOOLCHEST_API zuNonRefCountedMatrixObjectListStack : public zuNonRefCountedObjectStack {
    ZU_DECLARE_CLASS_(zuNonRefCountedMatrixObjectListStack, zuNonRefCountedObjectStack, ZU_NO_FIELDS)
};

} // namespace Tovi::Utils
