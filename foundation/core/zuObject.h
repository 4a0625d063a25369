#pragma once
#include "foundation/core/zuExport.h"
#include "foundation/core/zuMemoryPool.h"
#include "foundation/core/zuSmartPointer.h"

#include <cstdint>

class zuMetaObject;
class zuMetaField;

// The root of every reflected class. Objects are made through their meta object from a memory pool,
// counted by reference, and destroyed when the last reference goes: the release hook runs first,
// on the whole object, then the fields are released in reverse order and the memory goes back to
// the pool. A new object has a count of zero; whoever keeps it takes a reference.
class ZU_CORE_API zuObject {
public:
    void incrementRefCount() { ++_refCount; }
    void decrementRefCount() {
        if (--_refCount == 0) destroy();
    }
    int getRefCount() const { return _refCount; }

    bool isOfType(const zuMetaObject* meta) const;
    bool isOfExactType(const zuMetaObject* meta) const { return getMeta() == meta; }
    zuMemoryPool* getMemoryPool() const { return zuMemoryPool::fromIndex(_poolIndex); }

    // Copies every reflected field of `from` (which must be of this class or a derived one) into
    // this object; references are shared, not copied. Runs userCopyShallow afterwards.
    bool copyShallow(const zuObject* from);
    // Sets every reflected field back to its default and runs userResetFields.
    void resetFields();
    // Compares reflected fields by value (references by identity).
    bool isAlikeShallow(const zuObject* other) const;
    // Calls visitor(this, field, data) for each reflected field in order until the visitor answers
    // non-zero (stop); answers that value, or 0 when every field was visited.
    using FieldVisitor = int (*)(zuObject* object, zuMetaField* field, void* data);
    int traverseFields(FieldVisitor visitor, void* data);

    // Hooks, in slot order. A subclass calls its parent's hook first unless it means to replace it.
    virtual void __bootstrapDestruct();
    virtual void userAllocateFields() {}
    virtual void userDeallocateFields() {}
    virtual void userCopyDeep(const zuObject* /*from*/) {}
    virtual void userCopyShallow(const zuObject* /*from*/) {}
    virtual bool userIsAlikeDeep(const zuObject* /*other*/) const { return true; }
    virtual bool userIsAlikeShallow(const zuObject* /*other*/) const { return true; }
    // Runs once at creation, after the fields exist and have been reset.
    virtual void userInstantiate() {}
    // Runs once before destruction, while the object is still whole.
    virtual void userRelease() {}
    // Runs at creation and at every field reset, after the fields took their defaults.
    virtual void userResetFields() {}
    virtual void preWrite() {}
    virtual void preFileWrite() {}
    virtual void postRead() {}
    virtual void postFileRead() {}
    virtual void clean() {}
    virtual void makeAbstract() {}
    virtual void makeConcrete() {}
    // A new object of the same class in `pool` (this object's pool when null) with the fields copied
    // shallowly.
    virtual zuObject* createCopy(zuMemoryPool* pool = nullptr) const;
    virtual zuMetaObject* getMeta() const;
    // Asked by the scene-file reader of every object it read, after all fields of the file are in
    // and before any read hook runs. An object whose fields contradict each other (a count its data
    // does not hold, an index past what it indexes) answers false with a short reason, and the
    // reader refuses the whole file: hooks and drawing may then trust what a file gave.
    virtual bool checkRead(const char** /*reason*/) const { return true; }
    // What a scene file writes in this object's place: null for the object itself. An object whose
    // content is kept outside the file (an image whose pixels are a file of their own) answers an
    // object of its own class that holds only what a reader needs to find that content; the file
    // then holds that object, and references to this one name it. Asked when a writer first meets
    // the object; the answer must stay alive until the write ends.
    virtual zuObject* getFileStandIn() const { return nullptr; }

    static zuMetaObject* getClassMeta();
    static void arkRegister();
    static void zuInitFields(zuMetaObject*) {}

    // Objects that live as long as the process (meta objects, meta fields) are never destroyed.
    void makePermanent() { _refCount = kPermanent; }

protected:
    zuObject() = default;
    virtual ~zuObject() = default;
    zuObject(const zuObject&) = delete;
    zuObject& operator=(const zuObject&) = delete;

private:
    friend class zuMetaObject;
    static constexpr int kPermanent = 1 << 29;
    void destroy();
    // Hidden: only destroy() calls it, directly rather than through the library's symbol table.
    __attribute__((visibility("hidden"))) void finishDestroy();
    // Gives back an object whose creation could not be completed, without running its hooks.
    __attribute__((visibility("hidden"))) void discard();

    // With the vtable pointer, 16 bytes: millions of small objects make every byte of the header
    // count.
    int _refCount = 0;
    uint32_t _poolIndex = 0;
};

using zuObjectPtr = zuSmartPointer<zuObject>;
