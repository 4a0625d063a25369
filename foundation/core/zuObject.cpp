#include "foundation/core/zuObject.h"

#include "foundation/core/zuMetaObject.h"

#include <vector>

namespace {
// Releasing a long chain of objects would nest one destruction per link; past this depth the rest
// is queued and finished by the outermost destruction, so no graph is too deep to release.
constexpr int kMaxNestedDestroy = 64;
int destroyDepth = 0;
// Made on first need and kept: objects may still be released while the process exits.
std::vector<zuObject*>* pendingDestroys = nullptr;
} // namespace

bool zuObject::isOfType(const zuMetaObject* meta) const { return getMeta()->isOfType(meta); }

void zuObject::destroy() {
    if (__builtin_expect(destroyDepth >= kMaxNestedDestroy, 0)) {
        if (!pendingDestroys) pendingDestroys = new std::vector<zuObject*>();
        pendingDestroys->push_back(this);
        return;
    }
    ++destroyDepth;
    finishDestroy();
    if (__builtin_expect(destroyDepth == 1 && pendingDestroys != nullptr, 0)) {
        auto& pending = *pendingDestroys;
        while (!pending.empty()) {
            zuObject* o = pending.back();
            pending.pop_back();
            o->finishDestroy();
        }
    }
    --destroyDepth;
}

void zuObject::finishDestroy() {
    // References taken and dropped by the hooks must not destroy the object a second time.
    _refCount = kPermanent;
    zuMetaObject* meta = getMeta();
    const uint32_t hooks = meta->getHooks();
    if (hooks & zuMetaObject::kReleaseHook) userRelease();
    if (hooks & zuMetaObject::kDeallocateHook) userDeallocateFields();
    zuMemoryPool* pool = getMemoryPool();
    size_t size = meta->getSize();
    if (hooks & zuMetaObject::kDestructHook)
        __bootstrapDestruct();
    else
        this->~zuObject();
    meta->countDestroyed();
    if (pool) pool->deallocate(this, size);
}

void zuObject::discard() {
    _refCount = kPermanent;
    zuMetaObject* meta = getMeta();
    zuMemoryPool* pool = getMemoryPool();
    size_t size = meta->getSize();
    this->~zuObject();
    meta->countDestroyed();
    if (pool) pool->deallocate(this, size);
}

void zuObject::__bootstrapDestruct() { this->~zuObject(); }

bool zuObject::copyShallow(const zuObject* from) {
    if (!from || from == this || !from->isOfType(getMeta())) return false;
    for (zuMetaField* f : getMeta()->getMetaFields()) f->copyField(this, from);
    userCopyShallow(from);
    return true;
}

void zuObject::resetFields() {
    for (zuMetaField* f : getMeta()->getMetaFields()) f->reset(this);
    userResetFields();
}

bool zuObject::isAlikeShallow(const zuObject* other) const {
    if (!other || other->getMeta() != getMeta()) return false;
    for (zuMetaField* f : getMeta()->getMetaFields())
        if (!f->isAlikeShallow(this, other)) return false;
    return userIsAlikeShallow(other);
}

int zuObject::traverseFields(FieldVisitor visitor, void* data) {
    if (!visitor) return 0;
    for (zuMetaField* f : getMeta()->getMetaFields())
        if (int r = visitor(this, f, data)) return r;
    return 0;
}

zuObject* zuObject::createCopy(zuMemoryPool* pool) const {
    zuObject* copy = getMeta()->createInstance(pool ? pool : getMemoryPool());
    if (copy) copy->copyShallow(this);
    return copy;
}

zuMetaObject* zuObject::getMeta() const { return getClassMeta(); }

zuMetaObject* zuObject::getClassMeta() {
    static zuMetaObject* m = zuMetaObject::create(
        "zuObject", nullptr, sizeof(zuObject), [](void*) -> zuObject* { return nullptr; }, nullptr,
        [](zuMetaObject* meta) { meta->setAbstract(); });
    return m;
}

void zuObject::arkRegister() { zuArkRegister(getClassMeta()); }
