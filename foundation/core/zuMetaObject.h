#pragma once
#include "foundation/core/zuMetaField.h"
#include "foundation/core/zuObject.h"
#include "foundation/core/zuStringRef.h"

#include <new>
#include <type_traits>
#include <vector>

// The class descriptor: name, parent, size, ordered fields (inherited first), derived classes in
// registration order, the number of live instances, and how to make one. Meta objects are made on
// first request and live as long as the process; registration (zuArkRegister) completes them.
class ZU_CORE_API zuMetaObject : public zuObject {
public:
    using ConstructFn = zuObject* (*)(void* memory);
    using InitFieldsFn = void (*)(zuMetaObject*);
    using HookFn = void (*)(zuMetaObject*);

    // The creation, release and file hooks a class overrides: creating, releasing, writing and
    // reading an object call only these, which keeps the millions of small objects of a scene
    // cheap.
    enum Hooks : uint32_t {
        kAllocateHook = 1u << 0,
        kResetHook = 1u << 1,
        kInstantiateHook = 1u << 2,
        kReleaseHook = 1u << 3,
        kDeallocateHook = 1u << 4,
        kDestructHook = 1u << 5,
        kPreWriteHook = 1u << 6,
        kPreFileWriteHook = 1u << 7,
        kPostReadHook = 1u << 8,
        kPostFileReadHook = 1u << 9,
        kFileStandInHook = 1u << 10, // getFileStandIn
        kAllHooks = (1u << 11) - 1,
    };

    static zuMetaObject* create(const char* name, zuMetaObject* (*parent)(), size_t size,
                                ConstructFn construct, InitFieldsFn initFields, HookFn registerHook,
                                uint32_t hooks = kAllHooks);

    zuStringRef getName() const { return _name; }
    zuMetaObject* getParent() const { return _parent; }
    size_t getSize() const { return _size; }
    bool isRegistered() const { return _registered; }
    bool isOfType(const zuMetaObject* other) const {
        for (const zuMetaObject* m = this; m; m = m->_parent)
            if (m == other) return true;
        return false;
    }

    // A new instance from `pool` (the default pool when null), with every field at its meta field's
    // current default, created-with-owner fields filled, userResetFields and userInstantiate run.
    // Null for an abstract class without a concrete substitute. The count of the new object is
    // zero. When memory runs out the process ends; tryCreateInstance answers null instead (for
    // readers of outside data, which report it and carry on).
    zuObject* createInstance(zuMemoryPool* pool = nullptr) {
        bool outOfMemory = false;
        return make(pool, false, outOfMemory);
    }
    zuObject* tryCreateInstance(zuMemoryPool* pool = nullptr, bool* outOfMemory = nullptr) {
        bool failed = false;
        zuObject* o = make(pool, true, failed);
        if (outOfMemory) *outOfMemory = failed;
        return o;
    }
    zuSmartPointer<zuObject> createInstanceRef(zuMemoryPool* pool = nullptr) { return createInstance(pool); }

    // Fields, inherited first.
    int getMetaFieldCount() const { return static_cast<int>(_fields.size()); }
    zuMetaField* getIndexedMetaField(int i) const {
        return i >= 0 && i < getMetaFieldCount() ? _fields[static_cast<size_t>(i)] : nullptr;
    }
    zuMetaField* getMetaField(const char* name) const;
    zuMetaField* getMetaField(zuStringRef name) const;
    int getMetaFieldIndex(const zuMetaField* f) const;
    const std::vector<zuMetaField*>& getMetaFields() const { return _fields; }

    // Classes registered with this one as their parent, in registration order.
    int getDerivedTypeCount() const { return static_cast<int>(_derived.size()); }
    zuMetaObject* getDerivedType(int i) const { return _derived[static_cast<size_t>(i)]; }

    // Live instances of exactly this class.
    int64_t getInstanceCount() const { return _instances; }

    bool isAbstract() const { return _abstract; }
    void setAbstract(bool a = true) { _abstract = a; }
    // The class created in place of this abstract one (by createInstance and by created-with-owner
    // fields).
    void setConcreteClass(zuMetaObject* m) { _concrete = m; }
    zuMetaObject* getConcreteClass() const { return _concrete; }

    uint32_t getHooks() const { return _hooks; }

    // Code that runs when the class is unregistered.
    void setUnregisterHook(HookFn fn) { _unregisterHook = fn; }

    // Class-scoped meta enums.
    void appendMetaEnum(zuMetaEnum* e) { _enums.push_back(e); }
    zuMetaEnum* findMetaEnum(const char* name) const;

    // Registered classes by name; null when unknown.
    static zuMetaObject* findType(const char* name);
    static int getRegisteredTypeCount();

    // Registration internals.
    void doRegister();
    void doUnregister();
    void appendField(zuMetaField* f);

    zuMetaObject* getMeta() const override;
    static zuMetaObject* getClassMeta();

    // Called when a field's default changes after its declaration: objects created from then on
    // start at the new default.
    static void noteDefaultChanged() { ++s_defaultsEpoch; }

private:
    friend class zuObject;
    zuMetaObject() = default;
    void countDestroyed() { --_instances; }
    // With mayFail, an allocation that fails (of the object or of what it creates with itself)
    // answers null and sets outOfMemory.
    zuObject* make(zuMemoryPool* pool, bool mayFail, bool& outOfMemory);
    // The fields whose default is no longer the one the class declared (which the C++ constructor
    // gives), found again after any default changed.
    void refreshChangedDefaults();

    zuStringRef _name;
    zuMetaObject* (*_parentFn)() = nullptr;
    zuMetaObject* _parent = nullptr;
    size_t _size = 0;
    ConstructFn _construct = nullptr;
    InitFieldsFn _initFields = nullptr;
    HookFn _registerHook = nullptr;
    HookFn _unregisterHook = nullptr;
    bool _registered = false;
    bool _abstract = false;
    zuMetaObject* _concrete = nullptr;
    int64_t _instances = 0;
    uint32_t _hooks = kAllHooks;
    uint32_t _defaultsEpoch = 0;
    static inline uint32_t s_defaultsEpoch = 0;
    std::vector<zuMetaField*> _changedDefaults;
    std::vector<zuMetaField*> _fields;
    std::vector<zuMetaField*> _ownedCreated; // created-with-owner fields, in field order
    std::vector<zuMetaObject*> _derived;
    std::vector<zuMetaEnum*> _enums;
};

// Registers a class once, its parent first, then runs its field initialiser and register hook.
ZU_CORE_API void zuArkRegister(zuMetaObject* meta);
// Removes a class from the registered types (its parent's derived list included) and runs its
// unregister hook. Its meta object stays valid, and registering again restores it.
ZU_CORE_API void zuArkUnregister(zuMetaObject* meta);

template <class T> zuObject* zuConstructInPlace(void* memory) { return new (memory) T(); }
// Abstract C++ classes have no constructor to call: their meta objects are abstract.
template <class T> constexpr zuMetaObject::ConstructFn zuConstructorOf() {
    if constexpr (std::is_abstract_v<T>)
        return nullptr;
    else
        return &zuConstructInPlace<T>;
}

// Typed creation: the class's meta object makes the instance.
template <class T> T* zuCreate(zuMemoryPool* pool = nullptr) {
    return static_cast<T*>(T::getClassMeta()->createInstance(pool));
}
template <class T> zuSmartPointer<T> zuCreateRef(zuMemoryPool* pool = nullptr) { return zuCreate<T>(pool); }
template <class T> zuSmartPointer<T> zuCreateRef(const char* pool) { return zuCreate<T>(zuGetMemoryPool(pool)); }

// The object as a T when it is one (or derives from one), else null.
template <class T> T* zuCast(zuObject* o) {
    return o && o->isOfType(T::getClassMeta()) ? static_cast<T*>(o) : nullptr;
}
template <class T> const T* zuCast(const zuObject* o) {
    return o && o->isOfType(T::getClassMeta()) ? static_cast<const T*>(o) : nullptr;
}
