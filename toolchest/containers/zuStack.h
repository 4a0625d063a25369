#pragma once
#include "foundation/core/zuDataList.h"
#include "toolchest/toolchestApi.h"

#include <cstdint>

namespace Tovi::Utils {

// A stack over a data list: the top is the last element. Storage grows through the list and is
// kept by pop, drop and reset; only clean() and setCapacity() give it back. pop, drop and setTop
// on an empty stack do nothing (pop answers a default value); getTop needs a non-empty stack.
template <class T> class zuTStack : public zuTDataList<T> {
    using Base = zuTDataList<T>;

public:
    // Answers the index of the new element (the old count).
    int push(const T& value) {
        int index = static_cast<int>(this->_data.count);
        Base::append(value);
        return index;
    }
    T pop() {
        if (this->_data.count == 0) return T();
        return this->data()[--this->_data.count];
    }
    void drop() {
        if (this->_data.count) --this->_data.count;
    }
    T& getTop() { return this->data()[this->_data.count - 1]; }
    const T& getTop() const { return this->data()[this->_data.count - 1]; }
    void setTop(const T& value) {
        if (this->_data.count) this->data()[this->_data.count - 1] = value;
    }
    void reset() { this->_data.count = 0; }
    // Takes effect only when n is at least the count.
    void setCapacity(int n) {
        if (n >= 0) zuDataList::setCapacity(static_cast<uint32_t>(n));
    }
};

#define ZU_DECLARE_STACK(NAME, T)                                                                            \
    class ZU_TOOLCHEST_API NAME : public zuTStack<T> {                                                       \
        ZU_DECLARE_CLASS_(NAME, zuDataList, ZU_NO_FIELDS)                                                    \
    };

ZU_DECLARE_STACK(zuIntStack, int)
ZU_DECLARE_STACK(zuUnsignedCharStack, unsigned char)
ZU_DECLARE_STACK(zuDoubleStack, double)
ZU_DECLARE_STACK(zuLongStack, int64_t)
ZU_DECLARE_STACK(zuUnsignedLongStack, uint64_t)

} // namespace Tovi::Utils
