#pragma once
#include "foundation/core/zuMetaEnum.h"
#include "foundation/core/zuObject.h"
#include "foundation/core/zuStringRef.h"

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

// The kinds of reflected fields. Every kind converts to and from text and from raw memory.
enum class zuFieldKind : uint8_t {
    Bool,
    Char,
    Short,
    UShort,
    Int,
    UInt,
    Long,  // signed 64-bit
    ULong, // unsigned 64-bit
    Float,
    Double,
    String, // zuStringRef
    Enum,   // int-sized, named through a zuMetaEnum
    ObjectRef,  // zuSmartPointer<T> (counted) or T* (a back reference, not counted)
    RawPointer, // void*, never followed
    Vec2f,
    Vec3f,
    Vec4f,
    Vec2d,
    Vec3d,
    Vec4d,
    Matrix44f,
    Matrix44d,
    FixedArray, // N elements of the element field's kind, in place
    DataArray,  // the growable storage of a data list (zuDataListStorage)
    Compound,   // a record of sub-fields
};

ZU_CORE_API const char* zuFieldKindName(zuFieldKind kind);

// Whether a finite double becomes a finite float. The largest float's own 9-digit text
// (3.40282347e+38) reads as a double a little above it, so the limit is the halfway point to the
// next power of two, where rounding would reach infinity.
constexpr bool zuRoundsToFiniteFloat(double d) {
    constexpr double kHalfwayPastLargestFloat = 0x1.ffffffp127;
    return d < kHalfwayPastLargestFloat && d > -kHalfwayPastLargestFloat;
}

// What a field declaration may add to its type and default.
struct zuFieldOptions {
    bool createdWithOwner = false;
    bool notWritten = false;
    const char* poolName = nullptr;
    zuMetaObject* (*concreteClass)() = nullptr;

    // The object is created with its owner (from the field's pool) and released with it.
    constexpr zuFieldOptions owned(const char* pool = nullptr) const {
        zuFieldOptions o = *this;
        o.createdWithOwner = true;
        o.poolName = pool;
        return o;
    }
    constexpr zuFieldOptions pool(const char* pool) const {
        zuFieldOptions o = *this;
        o.poolName = pool;
        return o;
    }
    // Not written to scene files (a run-time cache or a back reference).
    constexpr zuFieldOptions noWrite() const {
        zuFieldOptions o = *this;
        o.notWritten = true;
        return o;
    }
    // A created-with-owner field of an abstract class type creates this class instead.
    constexpr zuFieldOptions concrete(zuMetaObject* (*meta)()) const {
        zuFieldOptions o = *this;
        o.concreteClass = meta;
        return o;
    }
};

// Storage of a data list's elements, as the DataArray kind sees it.
struct zuDataListStorage {
    void* data = nullptr;
    uint32_t count = 0;
    uint32_t capacity = 0;
};

// The descriptor of one reflected field: its kind, where it lives in the object, its default and its
// flags. Meta fields are reflected objects themselves (so that an object-reference field can hold
// one); each kind has its own meta-field class, and kinds of different value sizes never derive
// from one another.
class ZU_CORE_API zuMetaField : public zuObject {
public:
    enum Flags : uint32_t {
        kCreatedWithOwner = 1u << 0,
        kNotCounted = 1u << 1,
        kNotWritten = 1u << 2,
    };

    zuStringRef getName() const { return _name; }
    zuFieldKind getKind() const { return _kind; }
    // The class that declared the field.
    zuMetaObject* getOwner() const { return _owner; }
    size_t getOffset() const { return _offset; }
    size_t getSize() const { return _size; }
    uint32_t getFlags() const { return _flags; }
    bool isCreatedWithOwner() const { return _flags & kCreatedWithOwner; }
    bool isCounted() const { return _kind == zuFieldKind::ObjectRef && !(_flags & kNotCounted); }
    bool isWritten() const { return !(_flags & kNotWritten); }
    // Whether a value of the field is its bytes alone (a copy is a copy of getSize() bytes): every
    // kind but references, arrays, lists and compounds.
    bool isPlainValue() const {
        return _kind != zuFieldKind::ObjectRef && _kind != zuFieldKind::FixedArray &&
               _kind != zuFieldKind::DataArray && _kind != zuFieldKind::Compound;
    }
    void setFlag(uint32_t flag, bool on) { _flags = on ? (_flags | flag) : (_flags & ~flag); }

    // Object references: the referenced class, and the pool created-with-owner objects come from.
    zuMetaObject* getReferencedClass() const { return _refClass; }
    void setReferencedClass(zuMetaObject* m) { _refClass = m; }
    zuMemoryPool* getPool() const { return _pool; }
    void setPool(zuMemoryPool* pool) { _pool = pool; }
    zuMetaObject* getConcreteClass() const { return _concreteFn ? _concreteFn() : _refClass; }
    zuMetaEnum* getMetaEnum() const { return _metaEnum; }
    // Code that restores an object's own consistency after this field was written from outside
    // (a data pump writing a driven value); null when the field needs none. The declaring class sets
    // it, typically from its register hook.
    using InvarianceFn = void (*)(zuObject* o);
    InvarianceFn getInvarianceFunction() const { return _invarianceFunction; }
    void setInvarianceFunction(InvarianceFn fn) { _invarianceFunction = fn; }
    // Arrays: the element descriptor (offset 0 within the element) and, for fixed arrays, the count.
    zuMetaField* getElementField() const { return _element; }
    uint32_t getArrayCount() const { return _arrayCount; }
    // Compounds: the sub-fields, with offsets within the record.
    const std::vector<zuMetaField*>& getSubFields() const { return _subFields; }

    void* getAddress(zuObject* o) const { return reinterpret_cast<char*>(o) + _offset; }
    const void* getAddress(const zuObject* o) const { return reinterpret_cast<const char*>(o) + _offset; }

    // Value access through raw memory of the field's own layout (getSize() bytes; a data array
    // takes a zuDataListStorage). References are taken and released as the field counts them.
    void setFromMemory(zuObject* o, const void* src) const;
    void getToMemory(const zuObject* o, void* dst) const;
    // Copies the value of `from`'s field into `to`'s field of the same descriptor.
    void copyField(zuObject* to, const zuObject* from) const { setFromMemory(to, getAddress(from)); }
    // Copies the field f of object a into the field g of object b; only fields of the same kind
    // and size copy, anything else answers false.
    static bool setFromField(zuObject* b, const zuMetaField* g, const zuObject* a, const zuMetaField* f);

    // Text forms. A text that does not convert leaves the field unchanged and answers false. A
    // reference reads only the empty text ("" or "null"), and not into a field created with its
    // owner, which always keeps its object.
    // A char is its one character, or "\xHH" (two hex digits) for a char outside the printable
    // ASCII range and for ';', '{' and '}', which separate the parts of the forms below; both forms
    // read back. Arrays and lists are their elements separated by "; "; a compound is its
    // sub-values in braces, "{a; b}", so that compounds nest and sit in arrays. Strings inside
    // arrays and compounds read back when they hold no ';' (nor, in compounds, braces).
    bool setByString(zuObject* o, const char* text) const;
    std::string getAsString(const zuObject* o) const;
    bool isAlikeShallow(const zuObject* a, const zuObject* b) const;

    // Defaults. Raw default bytes are getSize() long (empty for references and data arrays). The
    // first default set is the declared one, which the class's constructor gives; a later one
    // (a settings file making a value the default, say) is given to every object created from then
    // on.
    const void* getDefault() const { return _default.empty() ? nullptr : _default.data(); }
    void setDefault(const void* value);
    // Whether the default is no longer the declared one.
    bool hasChangedDefault() const { return _defaultChanged; }
    void setDefaultFromCurrent(const zuObject* o) { setDefault(getAddress(o)); }
    std::string getDefaultAsString() const;
    // Puts the default back; a created-with-owner reference gets a new object.
    void reset(zuObject* o) const;
    // Releases what the field holds (references, data array storage).
    void release(zuObject* o) const;

    // Raw value conversions of one value of this descriptor's kind at `p`.
    bool valueFromString(void* p, const char* text) const;
    std::string valueToString(const void* p) const;
    bool valuesAlike(const void* a, const void* b) const;
    void valueAssign(void* dst, const void* src) const;
    void valueRelease(void* p) const;

    // Building descriptors (the declaration macros and run-time list types use these).
    static zuMetaField* create(zuFieldKind kind, const char* name, size_t offset, size_t size);
    void setOwner(zuMetaObject* m) { _owner = m; }
    void setMetaEnum(zuMetaEnum* e) { _metaEnum = e; }
    void setElement(zuMetaField* e, uint32_t count) {
        _element = e;
        _arrayCount = count;
    }
    void appendSubField(zuMetaField* f) { _subFields.push_back(f); }
    void setConcreteClassFn(zuMetaObject* (*fn)()) { _concreteFn = fn; }
    // A descriptor for the same field in a subclass (same key object stays with the parent).
    zuMetaObject* getMeta() const override;
    static zuMetaObject* getClassMeta();
    static zuMetaObject* metaForKind(zuFieldKind kind);

protected:
    zuMetaField() = default;
    // For meta-field classes of their own (the description of one record type): the kind, name,
    // place and size that create() would give.
    void describeAs(zuFieldKind kind, const char* name, size_t offset, size_t size);

private:
    zuStringRef _name;
    zuFieldKind _kind = zuFieldKind::Int;
    uint32_t _flags = 0;
    size_t _offset = 0;
    size_t _size = 0;
    zuMetaObject* _owner = nullptr;
    zuMetaObject* _refClass = nullptr;
    zuMemoryPool* _pool = nullptr;
    zuMetaObject* (*_concreteFn)() = nullptr;
    zuMetaEnum* _metaEnum = nullptr;
    InvarianceFn _invarianceFunction = nullptr;
    zuMetaField* _element = nullptr;
    uint32_t _arrayCount = 0;
    std::vector<zuMetaField*> _subFields;
    std::vector<unsigned char> _default;
    std::vector<unsigned char> _declaredDefault;
    bool _defaultChanged = false;
};

// ---------------------------------------------------------------------------------------------
// From C++ types to field kinds. Math and other libraries specialise zuFieldTraits for their value
// types; enumerations, references, fixed arrays and the built-in types are handled here.
template <class T, class Enable = void> struct zuFieldTraits;

#define ZU_SCALAR_TRAITS(T, K)                                                                          \
    template <> struct zuFieldTraits<T> {                                                              \
        static constexpr zuFieldKind kind = zuFieldKind::K;                                            \
        static void describe(zuMetaField*) {}                                                          \
    };
ZU_SCALAR_TRAITS(bool, Bool)
ZU_SCALAR_TRAITS(char, Char)
ZU_SCALAR_TRAITS(unsigned char, Char) // a byte, stored and compared as one char
ZU_SCALAR_TRAITS(short, Short)
ZU_SCALAR_TRAITS(unsigned short, UShort)
ZU_SCALAR_TRAITS(int, Int)
ZU_SCALAR_TRAITS(unsigned int, UInt)
ZU_SCALAR_TRAITS(long, Long)
ZU_SCALAR_TRAITS(unsigned long, ULong)
ZU_SCALAR_TRAITS(long long, Long)
ZU_SCALAR_TRAITS(unsigned long long, ULong)
ZU_SCALAR_TRAITS(float, Float)
ZU_SCALAR_TRAITS(double, Double)
ZU_SCALAR_TRAITS(zuStringRef, String)
ZU_SCALAR_TRAITS(void*, RawPointer)
ZU_SCALAR_TRAITS(zuDataListStorage, DataArray)

template <class E> struct zuFieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    // Files and registry texts may carry any int: only an enumeration with a fixed int type holds
    // every such value without undefined behaviour, so reflected enumerations are declared ": int".
    static_assert(std::is_same_v<std::underlying_type_t<E>, int>, "declare reflected enumerations as enum E : int");
    static constexpr zuFieldKind kind = zuFieldKind::Enum;
    static void describe(zuMetaField* f) { f->setMetaEnum(zuMetaEnumFor(static_cast<E*>(nullptr))); }
};

template <class T> struct zuFieldTraits<zuSmartPointer<T>> {
    static constexpr zuFieldKind kind = zuFieldKind::ObjectRef;
    static void describe(zuMetaField* f) { f->setReferencedClass(T::getClassMeta()); }
};

// A plain pointer to a reflected class is a back reference: it never holds a count.
template <class T> struct zuFieldTraits<T*, std::enable_if_t<std::is_base_of_v<zuObject, T>>> {
    static constexpr zuFieldKind kind = zuFieldKind::ObjectRef;
    static void describe(zuMetaField* f) {
        f->setReferencedClass(T::getClassMeta());
        f->setFlag(zuMetaField::kNotCounted, true);
    }
};

template <class T, size_t N> struct zuFieldTraits<std::array<T, N>> {
    static constexpr zuFieldKind kind = zuFieldKind::FixedArray;
    static void describe(zuMetaField* f);
};

// Makes the descriptor of one element of type T (offset 0).
template <class T> zuMetaField* zuMakeElementField(const char* name) {
    zuMetaField* e = zuMetaField::create(zuFieldTraits<T>::kind, name, 0, sizeof(T));
    zuFieldTraits<T>::describe(e);
    return e;
}

template <class T, size_t N> void zuFieldTraits<std::array<T, N>>::describe(zuMetaField* f) {
    f->setElement(zuMakeElementField<T>("element"), static_cast<uint32_t>(N));
}

// Makes the descriptor of a declared field and records it with its class.
ZU_CORE_API void zuAppendField(zuMetaObject* meta, zuMetaField* field, const zuFieldOptions& options);

template <class T>
zuMetaField* zuMakeMetaField(zuMetaObject* meta, const char* name, size_t offset, const T* def,
                             const zuFieldOptions& options) {
    zuMetaField* f = zuMetaField::create(zuFieldTraits<T>::kind, name, offset, sizeof(T));
    zuFieldTraits<T>::describe(f);
    if constexpr (zuFieldTraits<T>::kind != zuFieldKind::ObjectRef &&
                  zuFieldTraits<T>::kind != zuFieldKind::DataArray) {
        f->setDefault(def);
    }
    zuAppendField(meta, f, options);
    return f;
}
