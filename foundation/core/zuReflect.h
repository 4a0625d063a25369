#pragma once
// Declaring a reflected class: one table of fields next to the class, one macro in its body and
// one in its source file.
//
//   #define ZU_FIELDS_zuThing(F)
//       F(int, _count, 0, )
//       F(zuVec3f, _up, (zuVec3f(0, 1, 0)), )
//       F(zuSmartPointer<zuIntList>, _ids, nullptr, .owned("Node"))
//
//   class ZU_CORE_API zuThing : public zuNamedObject {
//       ZU_DECLARE_CLASS(zuThing, zuNamedObject)
//   public:
//       ...
//   };
//
//   // zuThing.cpp
//   ZU_IMPLEMENT_CLASS(zuThing)               // or ZU_IMPLEMENT_CLASS(zuThing, hook)
//
// Each table row is (C++ type, field name, default, options). The type decides the field's kind;
// a zuSmartPointer<T> is a counted reference, a T* a back reference that holds no count. Options
// chain onto zuFieldOptions(): .owned(pool) creates the object with its owner, .pool(name),
// .noWrite(), .concrete(&zuX::getClassMeta). The table gives the members (protected, in table
// order, initialised to their defaults), the key objects k_<field> and getk_<field>(), and the meta
// fields in the same order. The optional hook runs at registration with the meta object (to mark
// the class abstract, add class enums, or set a concrete substitute).
#include "foundation/core/zuMetaObject.h"

#include <cstddef>
#include <new>
#include <type_traits>

template <class T> using zuTypeOf = T;

#define ZU_FIELD_MEMBER_(type, name, def, opts) type name = def;
#define ZU_FIELD_KEY_DECL_(type, name, def, opts)                                                       \
    static inline zuMetaField* k##name = nullptr;                                                      \
    static zuMetaField* getk##name() {                                                                 \
        if (!k##name) arkRegister();                                                                   \
        return k##name;                                                                                \
    }
#define ZU_FIELD_REGISTER_(type, name, def, opts)                                                       \
    {                                                                                                  \
        static const zuTypeOf<type> d = def;                                                           \
        k##name = zuMakeMetaField<type>(m, #name, offsetof(Self, name), &d, zuFieldOptions() opts);    \
    }

// The creation, release and file hooks that T or a base between it and zuObject overrides. Taken in the
// class's own scope, where its hooks are accessible whatever their access.
#define ZU_HOOK_IF_(T, hook, bit)                                                                            \
    (std::is_same_v<decltype(&T::hook), void (zuObject::*)()> ? 0u : zuMetaObject::bit)
#define ZU_HOOKS_OF_(T)                                                                                      \
    (ZU_HOOK_IF_(T, userAllocateFields, kAllocateHook) | ZU_HOOK_IF_(T, userResetFields, kResetHook) |       \
     ZU_HOOK_IF_(T, userInstantiate, kInstantiateHook) | ZU_HOOK_IF_(T, userRelease, kReleaseHook) |         \
     ZU_HOOK_IF_(T, userDeallocateFields, kDeallocateHook) |                                                 \
     ZU_HOOK_IF_(T, __bootstrapDestruct, kDestructHook) | ZU_HOOK_IF_(T, preWrite, kPreWriteHook) |          \
     ZU_HOOK_IF_(T, preFileWrite, kPreFileWriteHook) | ZU_HOOK_IF_(T, postRead, kPostReadHook) |             \
     ZU_HOOK_IF_(T, postFileRead, kPostFileReadHook) |                                                       \
     (std::is_same_v<decltype(&T::getFileStandIn), zuObject* (zuObject::*)() const>                          \
          ? 0u                                                                                               \
          : zuMetaObject::kFileStandInHook))

#define ZU_NO_FIELDS(F)
#define ZU_DECLARE_CLASS(T, P) ZU_DECLARE_CLASS_(T, P, ZU_FIELDS_##T)
#define ZU_DECLARE_CLASS_(T, P, FIELDS)                                                                 \
public:                                                                                                \
    using Self = T;                                                                                    \
    using Super = P;                                                                                   \
    static zuMetaObject* getClassMeta();                                                               \
    zuMetaObject* getMeta() const override;                                                            \
    static void arkRegister();                                                                         \
    static void zuInitFields(zuMetaObject* m);                                                         \
    FIELDS(ZU_FIELD_KEY_DECL_)                                                                         \
protected:                                                                                             \
    template <class> friend zuObject* ::zuConstructInPlace(void*);                                     \
    FIELDS(ZU_FIELD_MEMBER_)                                                                           \
public:

#define ZU_IMPLEMENT_CLASS_AS_(T, NAME, HOOK, FIELDS)                                                        \
    zuMetaObject* T::getClassMeta() {                                                                        \
        static zuMetaObject* m =                                                                             \
            zuMetaObject::create(NAME, &Super::getClassMeta, sizeof(T), zuConstructorOf<T>(),                \
                                 &T::zuInitFields, HOOK, ZU_HOOKS_OF_(T));                                   \
        return m;                                                                                            \
    }                                                                                                        \
    zuMetaObject* T::getMeta() const { return getClassMeta(); }                                              \
    void T::arkRegister() { zuArkRegister(getClassMeta()); }                                                 \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"") void             \
    T::zuInitFields([[maybe_unused]] zuMetaObject* m){FIELDS(ZU_FIELD_REGISTER_)} _Pragma(                   \
        "GCC diagnostic pop")

// ZU_IMPLEMENT_CLASS(T) or ZU_IMPLEMENT_CLASS(T, hook), in the namespace of the class.
#define ZU_IMPLEMENT_CLASS(T, ...) ZU_IMPLEMENT_CLASS_AS_(T, #T, zuRegisterHook(__VA_ARGS__), ZU_FIELDS_##T)

constexpr zuMetaObject::HookFn zuRegisterHook() { return nullptr; }
constexpr zuMetaObject::HookFn zuRegisterHook(zuMetaObject::HookFn hook) { return hook; }
