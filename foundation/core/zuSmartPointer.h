#pragma once
#include <cstddef>
#include <utility>

// Holds one reference to a reference-counted object (anything with incrementRefCount and
// decrementRefCount). Assigning takes a reference to the new object before it releases the old one,
// so assigning an object to the pointer that already holds it is safe.
template <class T> class zuSmartPointer {
public:
    zuSmartPointer() = default;
    zuSmartPointer(std::nullptr_t) {}
    zuSmartPointer(T* p) : _p(p) {
        if (_p) _p->incrementRefCount();
    }
    zuSmartPointer(const zuSmartPointer& o) : zuSmartPointer(o._p) {}
    zuSmartPointer(zuSmartPointer&& o) noexcept : _p(o._p) { o._p = nullptr; }
    template <class U> zuSmartPointer(const zuSmartPointer<U>& o) : zuSmartPointer(o.get()) {}
    ~zuSmartPointer() {
        if (_p) _p->decrementRefCount();
    }

    zuSmartPointer& operator=(T* p) {
        if (p) p->incrementRefCount();
        T* old = _p;
        _p = p;
        if (old) old->decrementRefCount();
        return *this;
    }
    zuSmartPointer& operator=(const zuSmartPointer& o) { return *this = o._p; }
    zuSmartPointer& operator=(zuSmartPointer&& o) noexcept {
        if (this != &o) {
            T* old = _p;
            _p = o._p;
            o._p = nullptr;
            if (old) old->decrementRefCount();
        }
        return *this;
    }
    zuSmartPointer& operator=(std::nullptr_t) { return *this = static_cast<T*>(nullptr); }

    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    operator T*() const { return _p; }
    explicit operator bool() const { return _p != nullptr; }

    // Gives up the held pointer without releasing it; the caller owns that reference now.
    T* release() { return std::exchange(_p, nullptr); }

private:
    T* _p = nullptr;
};

// The caller's slot takes a reference to p (and drops the one it held).
template <class T, class U> void zuSmartPointerAssign(zuSmartPointer<T>& slot, U* p) { slot = p; }

// The slot adopts a reference the caller already owns: no increment.
template <class T, class U> void zuSmartPointerAssignNoRef(zuSmartPointer<T>& slot, U* p) {
    zuSmartPointer<T> old(std::move(slot));
    slot.release();
    if (p) {
        slot = p;
        p->decrementRefCount();
    }
}
