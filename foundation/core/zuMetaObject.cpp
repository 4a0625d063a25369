/*
 * Describes reflected classes at run time and creates objects from those descriptions. A
 * description starts out unregistered; registering it, explicitly or on the first make, registers
 * the parent, copies the parent's field list, adds the class's own fields and enters the class in
 * a table by name. Creation then works from the finished lists: construct, apply changed defaults,
 * create owned children, run the hooks. Parent and subclass share inherited field descriptors but
 * have separate lists of them. A shared epoch number tells each class when its list of changed
 * defaults is stale.
 */
#include "foundation/core/zuMetaObject.h"

#include "foundation/core/zuReport.h"

#include <algorithm>
#include <unordered_map>

namespace {
// Registered classes by their interned name.
std::unordered_map<const char*, zuMetaObject*>& types() {
    // The key is the address of the name, not its text, so lookups must pass the pointer of an
    // interned string.
    static std::unordered_map<const char*, zuMetaObject*> t;
    return t;
}
} // namespace

zuMetaObject* zuMetaObject::create(const char* name, zuMetaObject* (*parent)(), size_t size,
                                   ConstructFn construct, InitFieldsFn initFields, HookFn registerHook,
                                   uint32_t hooks) {
    zuMetaObject* m = new zuMetaObject();
    m->makePermanent();
    m->_name = zuStringRef(name);
    // Kept as a function and called only at registration, so descriptions can be created in any
    // order.
    m->_parentFn = parent;
    m->_size = size;
    m->_construct = construct;
    m->_initFields = initFields;
    m->_registerHook = registerHook;
    m->_hooks = hooks;
    return m;
}

void zuMetaObject::doRegister() {
    if (_registered) return;
    // Mark first: a field of this class may refer to the class itself.
    _registered = true;
    if (_parentFn && !_parent) {
        _parent = _parentFn();
        // The parent must be complete before its lists are copied below; a field added to it later
        // does not reach this class.
        zuArkRegister(_parent);
    }
    if (_parent) {
        // Inherited fields are taken once: a class registered again after an unregistration keeps
        // its own fields and what they create with the owner.
        if (_fields.empty()) {
            _fields = _parent->_fields;
            _ownedCreated = _parent->_ownedCreated;
        }
        if (std::find(_parent->_derived.begin(), _parent->_derived.end(), this) == _parent->_derived.end())
            _parent->_derived.push_back(this);
    }
    if (!_construct) _abstract = true;
    if (_initFields) {
        InitFieldsFn init = _initFields;
        _initFields = nullptr; // fields are made once; re-registration keeps them
        init(this);
    }
    // Entered before the hook runs, so the hook can already find the class by name.
    types()[_name.c_str()] = this;
    if (_registerHook) _registerHook(this);
}

void zuMetaObject::doUnregister() {
    if (!_registered) return;
    // Goes through a copy, because each subclass removes itself from _derived while it
    // unregisters.
    for (zuMetaObject* d : std::vector<zuMetaObject*>(_derived)) zuArkUnregister(d);
    if (_unregisterHook) _unregisterHook(this);
    _registered = false;
    auto it = types().find(_name.c_str());
    // Another class registered under the same name may have taken the entry; that one stays.
    if (it != types().end() && it->second == this) types().erase(it);
    if (_parent) {
        auto& d = _parent->_derived;
        d.erase(std::remove(d.begin(), d.end(), this), d.end());
    }
}

void zuArkRegister(zuMetaObject* meta) {
    if (meta) meta->doRegister();
}

void zuArkUnregister(zuMetaObject* meta) {
    if (meta) meta->doUnregister();
}

void zuMetaObject::appendField(zuMetaField* f) {
    f->setOwner(this);
    // Any value other than the current epoch makes the next creation call refreshChangedDefaults.
    _defaultsEpoch = s_defaultsEpoch - 1; // looked at again before the next creation
    // A subclass may declare a field of its parent's name again (a list giving its element type):
    // the new descriptor takes the old one's place.
    for (zuMetaField*& old : _fields)
        if (old->getName() == f->getName()) {
            auto it = std::find(_ownedCreated.begin(), _ownedCreated.end(), old);
            if (it != _ownedCreated.end()) _ownedCreated.erase(it);
            // Replacing in place keeps the field's index: a parent's field 2 is still field 2
            // here. The parent's own list is untouched.
            old = f;
            if (f->isCreatedWithOwner()) _ownedCreated.push_back(f);
            return;
        }
    _fields.push_back(f);
    if (f->isCreatedWithOwner()) _ownedCreated.push_back(f);
}

void zuAppendField(zuMetaObject* meta, zuMetaField* f, const zuFieldOptions& options) {
    if (options.createdWithOwner) f->setFlag(zuMetaField::kCreatedWithOwner, true);
    if (options.notWritten) f->setFlag(zuMetaField::kNotWritten, true);
    if (options.poolName) f->setPool(zuGetMemoryPool(options.poolName));
    if (options.concreteClass) f->setConcreteClassFn(options.concreteClass);
    // Comes last, since appendField reads the created-with-owner flag to fill _ownedCreated.
    meta->appendField(f);
}

void zuMetaObject::refreshChangedDefaults() {
    _changedDefaults.clear();
    for (zuMetaField* f : _fields)
        if (f->hasChangedDefault()) _changedDefaults.push_back(f);
    _defaultsEpoch = s_defaultsEpoch;
}

// Null with outOfMemory unset means an abstract class without a concrete one. The flag is only
// ever raised here, so callers must pass it in as false. Owned children are made by recursion, so
// a class must not own itself, directly or through others.
zuObject* zuMetaObject::make(zuMemoryPool* pool, bool mayFail, bool& outOfMemory) {
    if (__builtin_expect(!_registered, 0)) zuArkRegister(this);
    zuMetaObject* m = this;
    // From here on m supplies the size, fields and hooks; it may be a different class from the one
    // asked for.
    while (__builtin_expect(m->_abstract || !m->_construct, 0)) {
        m = m->_concrete;
        if (!m) return nullptr;
        if (!m->_registered) zuArkRegister(m);
    }
    if (!pool) {
        static zuMemoryPool* const defaultPool = zuGetDefaultMemoryPool();
        pool = defaultPool;
    }
    void* memory = mayFail ? pool->tryAllocate(m->_size) : pool->allocate(m->_size);
    if (!memory) {
        outOfMemory = true;
        return nullptr;
    }
    zuObject* o = m->_construct(memory);
    o->_poolIndex = pool->getIndex();
    ++m->_instances;
    // The constructor gave the declared defaults; a default changed since then is applied here.
    if (__builtin_expect(m->_defaultsEpoch != s_defaultsEpoch, 0)) m->refreshChangedDefaults();
    for (zuMetaField* f : m->_changedDefaults) f->valueAssign(f->getAddress(o), f->getDefault());
    for (zuMetaField* f : m->_ownedCreated) {
        zuMetaObject* cls = f->getConcreteClass();
        if (!cls) continue;
        // The child is complete, with its own children and hooks done, before the owner's hooks
        // run. It comes from the owner's pool unless the field names one.
        zuObject* child = cls->make(f->getPool() ? f->getPool() : pool, mayFail, outOfMemory);
        if (outOfMemory) {
            o->discard();
            return nullptr;
        }
        if (!child) continue; // an abstract class without a substitute: the field stays empty
        // The slot is empty: references have no defaults.
        if (f->isCounted()) child->incrementRefCount();
        *static_cast<zuObject**>(f->getAddress(o)) = child;
    }
    // An override runs only if its bit is set in the mask given to create. All fields are filled
    // by now.
    const uint32_t hooks = m->_hooks;
    try {
        if (hooks & kAllocateHook) o->userAllocateFields();
        if (hooks & kResetHook) o->userResetFields();
        if (hooks & kInstantiateHook) o->userInstantiate();
    } catch (...) {
        // A hook that ran out of memory leaves an object nobody holds yet.
        o->discard();
        throw;
    }
    return o;
}

zuMetaField* zuMetaObject::getMetaField(zuStringRef name) const {
    for (zuMetaField* f : _fields)
        if (f->getName() == name) return f;
    return nullptr;
}

zuMetaField* zuMetaObject::getMetaField(const char* name) const {
    if (!name) return nullptr;
    // Names are compared as interned strings, so a text that find does not know cannot name a
    // field.
    zuStringRef key = zuStringRef::find(name);
    return key ? getMetaField(key) : nullptr;
}

int zuMetaObject::getMetaFieldIndex(const zuMetaField* f) const {
    for (size_t i = 0; i < _fields.size(); ++i)
        if (_fields[i] == f) return static_cast<int>(i);
    return -1;
}

zuMetaEnum* zuMetaObject::findMetaEnum(const char* name) const {
    // Unlike fields, enums are not copied into subclasses, so the parents are searched, nearest
    // first. The parent link is set by registration; before that only the class's own enums are
    // found.
    for (const zuMetaObject* m = this; m; m = m->_parent)
        for (zuMetaEnum* e : m->_enums)
            if (e->getName().equals(name)) return e;
    return nullptr;
}

zuMetaObject* zuMetaObject::findType(const char* name) {
    if (!name) return nullptr;
    zuStringRef key = zuStringRef::find(name);
    if (!key) return nullptr;
    auto it = types().find(key.c_str());
    return it == types().end() ? nullptr : it->second;
}

int zuMetaObject::getRegisteredTypeCount() { return static_cast<int>(types().size()); }

zuMetaObject* zuMetaObject::getMeta() const { return getClassMeta(); }

zuMetaObject* zuMetaObject::getClassMeta() {
    // A construct function is given, so doRegister does not mark this class abstract; the register
    // hook does. make registers before it tests for abstract, so the function's null result is
    // never used as an object.
    static zuMetaObject* m = zuMetaObject::create(
        "zuMetaObject", &zuObject::getClassMeta, sizeof(zuMetaObject), [](void*) -> zuObject* { return nullptr; },
        nullptr, [](zuMetaObject* meta) { meta->setAbstract(); });
    return m;
}
