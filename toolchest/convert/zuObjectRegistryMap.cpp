/*
 * Moves objects between registry sections and memory: a section becomes an object of a reflected
 * class, its keys become field values, and a save writes the fields back as text. Loading and
 * saving share processSection, which walks the class's fields and hands each to a reader or a
 * writer; plain values are tried first and references to other objects after them. The table of
 * loaded symbols ties it together, since references are stored as section names and looked up
 * there in both directions. A set of sections that refer to each other is loaded in two steps:
 * preloadAllDefinedSections creates and reads the objects while collecting names it could not
 * link, then resolveUnresolvedSymbols links those names. Sections holding resolvers stand for what
 * they compute, and counted references that would close a cycle are refused.
 */
#include "toolchest/convert/zuObjectRegistryMap.h"

#include "foundation/core/zuDirectory.h"

#include "foundation/core/zuDataList.h"
#include "foundation/core/zuNamedObject.h"
#include "foundation/core/zuObjectList.h"
#include "foundation/core/zuReport.h"
#include "foundation/core/zuStringObj.h"
#include "foundation/math/zuAABox.h"
#include "foundation/math/zuPlane.h"
#include "foundation/math/zuRay.h"
#include "foundation/math/zuSphere.h"
#include "toolchest/convert/zuObjectRefResolver.h"
#include "toolchest/convert/zuStringConversion.h"
#include "toolchest/convert/zuStringRefResolver.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace Tovi {
namespace Utils {

ZU_IMPLEMENT_CLASS(zuObjectRegistryMap)

namespace {

// Names the class of a section's object. When the key is absent the section name itself is taken
// as the class name, so save() writes the key only where the two differ.
constexpr const char* kClassKey = "zuClassName";

std::string trim(const std::string& s) {
    // The kept text is the half-open range from b to e. For text that is all white space b meets e
    // and the result is empty. The casts matter because isspace is undefined for negative char
    // values.
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// Both overloads accept null, so messages can be built from half-resolved references without a
// check at the call.
const char* className(const zuObject* o) { return o ? o->getMeta()->getName().text() : "(null)"; }
const char* className(const zuMetaObject* m) { return m ? m->getName().text() : "(null)"; }
const char* fieldName(const zuMetaField* f) { return f->getName().text(); }

// The key a field is written under: its name without the leading underscore.
const char* writtenKey(const zuMetaField* f) {
    const char* n = fieldName(f);
    // "_radius" is written as "radius", while a lone "_" keeps its name because nothing would be
    // left. populateField tries both spellings, so the shortened key reads back.
    return n[0] == '_' && n[1] ? n + 1 : n;
}

zuObject* heldObject(zuObject* o, const zuMetaField* f) {
    // Reads the pointer straight out of the field's storage, so the field must be an ObjectRef of
    // the object's own class. The result is borrowed: no reference is counted for the caller.
    return *static_cast<zuObject* const*>(f->getAddress(o));
}

bool isVectorKind(zuFieldKind k) {
    // Text for these kinds may carry angle brackets, which populateAtomicField blanks out before
    // converting. For other kinds, strings above all, the brackets are part of the value and must
    // stay.
    switch (k) {
    case zuFieldKind::Vec2f:
    case zuFieldKind::Vec3f:
    case zuFieldKind::Vec4f:
    case zuFieldKind::Vec2d:
    case zuFieldKind::Vec3d:
    case zuFieldKind::Vec4d:
    case zuFieldKind::Matrix44f:
    case zuFieldKind::Matrix44d:
        return true;
    default:
        return false;
    }
}

// Tolerates a null class, so a failed findType or a field without a referenced class simply
// answers false.
bool isOf(const zuMetaObject* m, zuMetaObject* base) { return m && m->isOfType(base); }

zuMetaObject* elementClassOf(const zuObjectList* list) {
    const zuMetaField* e = list->getElementField();
    // A list that declares no element class falls back to zuObject, the base class, so the type
    // checks made before appending let its objects through.
    return e && e->getReferencedClass() ? e->getReferencedClass() : zuObject::getClassMeta();
}

bool countsElements(const zuObjectList* list) {
    // Decides whether adding to the list needs the cycle check: elements that are not counted
    // cannot keep anything alive.
    const zuMetaField* e = list->getElementField();
    return e && e->isCounted();
}

// Children appended to a group's child list also learn their parent.
bool isGroupChildList(const zuObject* owner, const zuMetaField* field) {
    if (!field->getName().equals("_childList")) return false;
    // The class is matched by name up the parent chain, so classes derived from zuGroup qualify
    // and this code needs no include of the group's header.
    for (const zuMetaObject* m = owner->getMeta(); m; m = m->getParent())
        if (m->getName().equals("zuGroup")) return true;
    return false;
}

// The child's parents are a list it may make only when it first gets one (the scene graph's
// nodes do), so the list is made here when the child has none yet.
void appendParent(zuObject* child, zuObject* owner) {
    zuMetaField* f = child->getMeta()->getMetaField("_parentList");
    // Objects without a parent list, or with a field of that name that is no reference, are left
    // alone.
    if (!f || f->getKind() != zuFieldKind::ObjectRef) return;
    if (!heldObject(child, f) && isOf(f->getReferencedClass(), zuObjectList::getClassMeta())) {
        zuObject* made = f->getConcreteClass()->createInstance(child->getMemoryPool());
        // setFromMemory takes the address of the value, here the address of the pointer to the new
        // list. The list comes from the child's own memory pool.
        f->setFromMemory(child, &made);
    }
    // The field is read again because the list may just have been made. Parents are appended
    // without a search for the owner, so a child listed twice in a group gets that parent twice.
    if (auto* parents = zuCast<zuObjectList>(heldObject(child, f))) parents->append(owner);
}

// The whole text must be one decimal int, with white space allowed around it: " 42 " gives 42,
// while "12abc", "" and 3000000000 are refused. On failure out is untouched, which the enum reader
// relies on to keep its default.
bool parseInteger(const char* text, int& out) {
    const char* s = text;
    while (std::isspace(static_cast<unsigned char>(*s))) ++s;
    if (!*s) return false;
    char* end = nullptr;
    // strtoll reports overflow through errno and does not clear it on success, so a stale error
    // from an earlier call would make a good number fail.
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    if (errno || end == s || v < INT32_MIN || v > INT32_MAX) return false;
    while (std::isspace(static_cast<unsigned char>(*end))) ++end;
    if (*end) return false;
    out = static_cast<int>(v);
    return true;
}

bool equalsNoCase(const std::string& a, const char* b) {
    // Comparing the lengths first lets the loop index b without running past its end.
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A list item as the registry's list reader gives it back: quoted when it would not survive.
std::string listItem(const std::string& s) {
    // The list reader splits at commas and outer blanks do not survive, so the item a,b is written
    // as "a,b" in quotes. An empty item is quoted so that it still counts as an item.
    bool quote = s.empty() || s.find(',') != std::string::npos || s.front() == ' ' || s.back() == ' ' ||
                 s.front() == '"';
    return quote ? "\"" + s + "\"" : s;
}

// The element kinds a data list can be read with (and so is written with).
bool isListElementKind(zuFieldKind k) {
    // Scalars only. readDataList builds one element in a small fixed buffer, and
    // populateObjectRefRegistryKey asks the same question before writing, so a kind added here
    // must work in both.
    switch (k) {
    case zuFieldKind::Bool:
    case zuFieldKind::Char:
    case zuFieldKind::Short:
    case zuFieldKind::UShort:
    case zuFieldKind::Int:
    case zuFieldKind::UInt:
    case zuFieldKind::Long:
    case zuFieldKind::ULong:
    case zuFieldKind::Float:
    case zuFieldKind::Double:
    case zuFieldKind::Enum:
        return true;
    default:
        return false;
    }
}

void warnClassDoesNotFit(const char* name, const zuObject* owner, const zuMetaField* field) {
    zuReportWarning(
        "zuObjectRegistryMap: Class \"%s\" is unknown, cannot be instantiated or is not a %s for field "
        "%s::%s, the field is skipped.",
        name, className(field->getReferencedClass()), className(owner), fieldName(field));
}

} // namespace

// ---- loaded symbols ---------------------------------------------------------------------------------

zuObject* zuObjectRegistryMap::findLoaded(const char* name) const {
    // Answers null for a null name, a missing table and an unknown name alike, so callers need a
    // single check.
    return name && _loadedSymbols ? _loadedSymbols->find(name) : nullptr;
}

const char* zuObjectRegistryMap::findLoadedName(const zuObject* o) const {
    // The reverse of findLoaded, comparing pointers in a linear walk. An object stored under
    // several names gets the first one in table order. Null has no name, so an empty list slot
    // cannot be written by name.
    if (!o || !_loadedSymbols) return nullptr;
    for (uint32_t i = 0; i < _loadedSymbols->getCount(); ++i)
        if (_loadedSymbols->get(i) == o) return _loadedSymbols->getKey(i).c_str();
    return nullptr;
}

// Resolvers hold the loaded symbols while they are loaded symbols themselves; the links are cut
// when the map lets go of them, so neither keeps the other alive.
void zuObjectRegistryMap::releaseResolverLinks() {
    if (!_loadedSymbols) return;
    for (uint32_t i = 0; i < _loadedSymbols->getCount(); ++i) {
        zuObject* o = _loadedSymbols->get(i);
        // A resolver that was given some other table keeps it; only links to this map's own table
        // are cut.
        if (auto* r = zuCast<zuObjectRefResolver>(o); r && r->getLoadedSymbols() == _loadedSymbols)
            r->setLoadedSymbols(nullptr);
        if (auto* r = zuCast<zuStringRefResolver>(o); r && r->getLoadedSymbols() == _loadedSymbols)
            r->setLoadedSymbols(nullptr);
    }
}

void zuObjectRegistryMap::removeAllLoadedSymbols() {
    // The links are found by walking the table, so they must be cut before it is cleared.
    releaseResolverLinks();
    if (_loadedSymbols) _loadedSymbols->clear();
}

void zuObjectRegistryMap::userRelease() {
    // Must come before the base call, while this map's table can still be walked.
    releaseResolverLinks();
    zuObject::userRelease();
}

zuObject* zuObjectRegistryMap::resolveThrough(zuObject* found, zuObject* owner, zuMetaField* field) {
    auto* r = zuCast<zuObjectRefResolver>(found);
    // Anything that is not a resolver passes straight through, so callers can use the result
    // without telling the two cases apart.
    if (!r) return found;
    r->setLoadedSymbols(_loadedSymbols);
    // The resolved object is kept in the resolver and reused, so the owner and field of the first
    // successful call decide what later references receive. A resolver that produced nothing is
    // asked again next time, and the caller then gets null.
    if (!r->getResolvedObject()) r->resolveObject(owner, field);
    return r->getResolvedObject();
}

void zuObjectRegistryMap::storeReference(zuObject* object, zuMetaField* field, zuObject* value) const {
    // setFromMemory copies from an address, so it is given the address of the pointer and not the
    // pointer itself.
    field->setFromMemory(object, &value);
}

bool zuObjectRegistryMap::refuseCycle(zuObject* holder, zuObject* value, const char* section,
                                      const char* target, const zuObject* owner,
                                      const zuMetaField* field) const {
    // Walks the counted references reachable from value and looks for holder. If A already holds B
    // and B is now to hold A, holder is B and value is A: the walk starts at A, reaches B and
    // refuses. Stored anyway, the two would keep each other alive. A null on either side cannot
    // form a cycle.
    if (!holder || !value) return false;
    bool cycle = value == holder;
    std::vector<zuObject*> work{value};
    // Shared objects are visited once. This also ends the walk when the graph already contains a
    // cycle that does not pass through holder.
    std::unordered_set<const zuObject*> seen{value};
    while (!cycle && !work.empty()) {
        zuObject* o = work.back();
        work.pop_back();
        for (const zuMetaField* f : o->getMeta()->getMetaFields()) {
            zuForEachReference(f, f->getAddress(o), [&](zuObject* t, const zuMetaField* slot) {
                // Uncounted references keep nothing alive, so back pointers of that sort do not
                // count as part of a cycle.
                if (!slot->isCounted()) return;
                if (t == holder) cycle = true;
                if (seen.insert(t).second) work.push_back(t);
            });
            if (cycle) break;
        }
    }
    if (cycle)
        zuReportWarning(
            "zuObjectRegistryMap: section \"%s\" refers to \"%s\" in %s::%s, which would close a cycle "
            "of counted references; the reference is not set.",
            section ? section : "(unnamed)", target, className(owner), fieldName(field));
    return cycle;
}

// ---- sections -----------------------------------------------------------------------------------------

zuMetaObject* zuObjectRegistryMap::getMetaObjectFromSection(zuRegistry* registry, int sectionIndex) {
    if (!registry) return nullptr;
    const char* section = registry->getSectionName(sectionIndex);
    if (!section) return nullptr;
    const char* cls = registry->getRawValue(sectionIndex, kClassKey);
    // The class key wins over the section name. A section "Main" with the class key zuSphere gives
    // the class zuSphere, and a section named "zuSphere" needs no key. The result is null when no
    // such class is registered.
    std::string name = cls ? trim(cls) : std::string(section);
    return zuMetaObject::findType(name.c_str());
}

zuObject* zuObjectRegistryMap::instantiateObjectFromSection(zuRegistry* registry, int sectionIndex) {
    zuMetaObject* meta = getMetaObjectFromSection(registry, sectionIndex);
    const char* section = registry ? registry->getSectionName(sectionIndex) : nullptr;
    if (!meta) {
        // A section without a class key that is not named after a class is a plain settings
        // section: no object, nothing to report.
        const char* named = section ? registry->getRawValue(sectionIndex, kClassKey) : nullptr;
        if (named)
            zuReportWarning(
                "zuObjectRegistryMap: Class \"%s\" of section \"%s\" is unknown, the section is skipped.",
                trim(named).c_str(), section);
        return nullptr;
    }
    // The new object is handed back as a plain pointer; load() and preloadAllDefinedSections() put
    // it into a smart pointer at once to take hold of it.
    zuObject* o = meta->createInstance();
    if (!o)
        zuReportWarning(
            "zuObjectRegistryMap: Class \"%s\" of section \"%s\" cannot be instantiated, the section is "
            "skipped.",
            className(meta), section);
    return o;
}

bool zuObjectRegistryMap::load(zuSmartPointer<zuObject>& object, zuRegistry* registry, const char* section,
                               int* fieldCount, zuUnresolvedSymbolList* unresolved) {
    // Cleared up front, so the count is also 0 for a failure, for a section that was already
    // loaded and for a resolver section.
    if (fieldCount) *fieldCount = 0;
    if (!registry || !section || !_loadedSymbols) return false;
    // The old entry has to go before the lookup below, which would otherwise answer with it and
    // read nothing.
    if (_forceReload) _loadedSymbols->remove(section);
    if (_resolveSymbols) {
        // A section that is already loaded is answered with the same object, so repeated loads
        // share one instance and leave its fields alone.
        if (zuObject* loaded = findLoaded(section)) {
            object = loaded;
            return true;
        }
    }
    int index = registry->findSection(section);
    if (index < 0) return false;
    zuMetaObject* meta = getMetaObjectFromSection(registry, index);
    zuSmartPointer<zuObject> target = object;
    // The caller's object is filled in place when it is of the section's class or derived from it.
    // It is also kept when the section names no known class, which lets a plain settings section
    // fill an existing object. Otherwise a new object takes its place.
    if (!target || (meta && !target->isOfType(meta))) target = instantiateObjectFromSection(registry, index);
    if (!target) return false;

    if (auto* resolver = zuCast<zuObjectRefResolver>(target.get())) {
        // The resolver needs its own fields (what to resolve) before it can resolve; the section
        // then stands for the object it resolves to.
        processSection(resolver, registry, section, true, zuObject::getClassMeta(), unresolved);
        resolver->setLoadedSymbols(_loadedSymbols);
        resolver->resolveObject(nullptr, nullptr);
        // Held by a smart pointer because the resolver may go away when this function returns.
        zuSmartPointer<zuObject> resolved = resolver->getResolvedObject();
        // This resolver does not enter the table, so releaseResolverLinks would not find it; its
        // link has to be cut here.
        resolver->setLoadedSymbols(nullptr);
        if (!resolved) return false;
        object = resolved;
        return true;
    }

    // Passing zuObject as the class to skip keeps the base class's own fields from being read as
    // settings.
    int n = processSection(target, registry, section, true, zuObject::getClassMeta(), unresolved);
    if (fieldCount) *fieldCount = n;
    // Added only after the fields are read. On a first load, a field that names its own section
    // therefore does not find it and is recorded as unresolved or reported.
    _loadedSymbols->add(section, target);
    object = target;
    return true;
}

bool zuObjectRegistryMap::save(zuObject* object, zuRegistry* registry, const char* section,
                               zuMetaObject* skipClass, int* fieldCount) {
    if (fieldCount) *fieldCount = 0;
    if (!registry || !object || !section) return false;
    int index = registry->findSection(section, true);
    if (index < 0) return false;
    // Without the class key the section name must be the class name for the section to load again.
    if (!object->getMeta()->getName().equals(section))
        registry->setValue(index, kClassKey, className(object));
    // No unresolved list is passed, because names are looked up only when reading.
    int n = processSection(object, registry, section, false, skipClass, nullptr);
    if (fieldCount) *fieldCount = n;
    return true;
}

int zuObjectRegistryMap::processSection(zuObject* object, zuRegistry* registry, const char* section,
                                        bool reading, zuMetaObject* skipClass,
                                        zuUnresolvedSymbolList* unresolved) {
    if (!object || !registry || !section) return 0;
    // Reading must find an existing section, whereas writing passes true to ask for one by that
    // name.
    int index = reading ? registry->findSection(section) : registry->findSection(section, true);
    if (index < 0) return 0;
    if (!reading) {
        if (auto* s = zuCast<zuStringObj>(object)) s->flush();
    }
    int count = 0;
    for (zuMetaField* f : object->getMeta()->getMetaFields()) {
        // Fields are skipped by the class that declares them, so inherited fields of other classes
        // are still handled. "_name" is let through even when its class is skipped.
        if (skipClass && f->getOwner() == skipClass && !f->getName().equals("_name")) continue;
        bool done = reading ? populateField(object, f, registry, index, unresolved)
                            : populateRegistryEntry(object, f, registry, index);
        if (done) ++count;
    }
    if (reading) {
        // A name given in the section wins; the section name fills in only when the object is
        // still unnamed after its fields were read.
        if (auto* named = zuCast<zuNamedObject>(object); named && named->getNameRef().isEmpty())
            named->setName(section);
    }
    // Counts fields whose reader or writer reported them handled. That includes a reference that
    // was merely recorded for later linking.
    return count;
}

// ---- reading ------------------------------------------------------------------------------------------

bool zuObjectRegistryMap::populateField(zuObject* object, zuMetaField* field, zuRegistry* registry,
                                        int section, zuUnresolvedSymbolList* unresolved) {
    const char* name = fieldName(field);
    // "_radius" is looked up as "_radius" and then as "radius"; a name without the underscore has
    // just one spelling. The first spelling that reads ends the search.
    const char* keys[2] = {name, name[0] == '_' && name[1] ? name + 1 : nullptr};
    bool unsupported = false;
    for (const char* key : keys) {
        if (!key) continue;
        // Both readers answer with the same codes: 0 means handled, 1 means nothing usable under
        // this key so the next spelling is tried, and -1 means the value is not for this reader.
        // After -1 from the plain reader the reference reader gets its turn; -1 from that one ends
        // in the warning below.
        int atomic = populateAtomicField(object, field, registry, section, key);
        if (atomic == 0) return true;
        if (atomic == 1) continue;
        if (!_processObjectRefFields) {
            // References are not read at all then; a value that did not convert is still a fault.
            unsupported = field->getKind() != zuFieldKind::ObjectRef;
            break;
        }
        int ref = populateObjectRefField(object, field, registry, section, key, unresolved);
        if (ref == 0) return true;
        if (ref == 1) continue;
        unsupported = true;
        break;
    }
    if (unsupported)
        zuReportWarning(
            "zuObjectRegistryMap: Unsupported field of type %s cannot be read for field %s::%s, it will be "
            "ignored. Check formatting (if you are specifying a float, don't have f in the string: 1.0 "
            "is valid, 1.0f is not).",
            className(field->getMeta()), className(object), name);
    // A field whose keys are missing ends here without a message, since leaving out a setting is
    // normal.
    return false;
}

int zuObjectRegistryMap::populateAtomicField(zuObject* object, zuMetaField* field, zuRegistry* registry,
                                             int section, const char* key) {
    zuFieldKind kind = field->getKind();
    // References are passed on before the key is even looked up.
    if (kind == zuFieldKind::ObjectRef) return -1;
    // A missing key leaves the field as it is.
    const char* text = registry->getRawValue(section, key);
    if (!text) return 1;

    switch (kind) {
    case zuFieldKind::Char: {
        // An empty text is accepted without a warning: its first character is the terminator, so
        // the field becomes zero.
        if (std::strlen(text) > 1)
            zuReportWarning(
                "A string value has been specified for zuChar field \"%s\". The first character '%c' will "
                "be assigned.",
                fieldName(field), text[0]);
        char c = text[0];
        field->setFromMemory(object, &c);
        // The default belongs to the field's description and not to this object, so with this
        // switch on the value just read also becomes the fallback for later uses, such as an
        // unknown enum name.
        if (_setDefaultValue) field->setDefaultFromCurrent(object);
        return 0;
    }
    case zuFieldKind::Enum: {
        zuMetaEnum* e = field->getMetaEnum();
        int def = field->getDefault() ? *static_cast<const int*>(field->getDefault()) : 0;
        int value = def;
        // A number is tried first and is taken even when no enumerator has that value; a name is
        // looked up only when the text is not a number. When both fail the value is set back to
        // the default, so a lookup that changed it does no harm.
        if (!parseInteger(text, value) && !(e && e->getValue(text, value))) {
            const char* defName = e ? e->getName(def) : nullptr;
            zuReportWarning(
                "\"%s\" is not a valid enumeration of type \"%s\". The default value of \"%s\" will be "
                "used.",
                text, e ? e->getName().text() : "", defName ? defName : "(null)");
            value = def;
        }
        field->setFromMemory(object, &value);
        if (_setDefaultValue) field->setDefaultFromCurrent(object);
        return 0;
    }
    default:
        break;
    }
    if (field->getOwner() == zuStringObj::getClassMeta() && field->getName().equals("_buffer")) {
        // The string object is filled through its own set() and not by writing its buffer field
        // directly.
        static_cast<zuStringObj*>(object)->set(text);
        return 0;
    }
    // A value naming a loaded object is the reference reader's (a string resolver, say).
    if (_processObjectRefFields && findLoaded(text)) return -1;
    std::string value = text;
    // Vectors and matrices may come with their angle brackets, nested ones included.
    if (isVectorKind(kind))
        for (char& c : value)
            if (c == '<' || c == '>') c = ' ';
    // For a float field, "1.0f" does not convert and yields -1. The reference reader then declines
    // it as well, as the field is neither a string nor a reference, and populateField prints its
    // formatting warning.
    if (!field->setByString(object, value.c_str())) return -1;
    if (_setDefaultValue) field->setDefaultFromCurrent(object);
    return 0;
}

int zuObjectRegistryMap::populateObjectRefField(zuObject* object, zuMetaField* field, zuRegistry* registry,
                                                int section, const char* key,
                                                zuUnresolvedSymbolList* unresolved) {
    const char* raw = registry->getRawValue(section, key);
    if (!raw) return 1;
    // Names are looked up in the trimmed text. The raw text is kept for string values, where outer
    // blanks may be meant.
    std::string text = trim(raw);

    // Notes a name for resolveUnresolvedSymbols, with what is needed to store the object later.
    // The callers check first that there is a list to append to. The index matters for list
    // elements only and is 0 for a plain reference.
    auto recordUnresolved = [&](const std::string& name, int index) {
        zuSmartPointer<zuUnresolvedSymbol> s = zuCreateRef<zuUnresolvedSymbol>();
        s->setName(name.c_str());
        s->setObject(object);
        s->setField(field);
        s->setIndex(index);
        unresolved->append(s);
    };

    // A string field gets here when its text names a loaded object or could not be set as text.
    // Only a string resolver replaces the text by something else.
    if (field->getKind() == zuFieldKind::String) {
        zuObject* found = findLoaded(text.c_str());
        auto* resolver = zuCast<zuStringRefResolver>(found);
        if (!resolver) {
            // A text that only happens to name a section is kept as the text it is.
            if (found) return field->setByString(object, raw) ? 0 : 1;
            if (unresolved) recordUnresolved(text, 0);
            return 0;
        }
        // During a preload the resolver's own fields may not have been read yet, so asking it now
        // could give a wrong answer; the name is kept for the linking step.
        if (!_resolveSymbols) {
            if (unresolved) recordUnresolved(text, 0);
            return 0;
        }
        resolver->setLoadedSymbols(_loadedSymbols);
        // An empty string stands for "not resolved yet", so a resolver whose answer is empty is
        // asked again on its next use.
        if (resolver->getResolvedString().isEmpty()) resolver->resolveString(object, field);
        zuStringRef s = resolver->getResolvedString();
        // A null answer leaves the field at its present value, and the field still counts as
        // handled.
        if (!s.isNull()) field->setByString(object, s.c_str());
        return 0;
    }
    if (field->getKind() != zuFieldKind::ObjectRef) return -1;

    zuMetaObject* refClass = field->getReferencedClass();
    if (isOf(refClass, zuStringRefList::getClassMeta())) {
        // The strings go into a new list that is stored only once they have been read, so a
        // failure leaves the field's current list in place.
        zuSmartPointer<zuObject> list = refClass->createInstance();
        auto* strings = zuCast<zuStringRefList>(list.get());
        if (!strings || !registry->getValue(section, key, strings)) return 1;
        storeReference(object, field, strings);
        return 0;
    }
    // Here the text is a class name, not a section name, and the field receives the class
    // description itself.
    if (isOf(refClass, zuMetaObject::getClassMeta())) {
        zuMetaObject* m = zuMetaObject::findType(text.c_str());
        if (!m) {
            zuReportWarning("Failed to find zuMetaObject for \"%s\" for field \"%s\".", text.c_str(),
                            fieldName(field));
            return 1;
        }
        storeReference(object, field, m);
        return 0;
    }
    if (isOf(refClass, zuMetaField::getClassMeta())) {
        size_t sep = text.find("::");
        if (sep == std::string::npos) return 1;
        // "zuObjectRefResolver::_resolvedObject" splits into the class "zuObjectRefResolver" and
        // the field "_resolvedObject"; the 2 skips the colons. The field name must be given in
        // full, as no second spelling is tried here.
        std::string clsName = text.substr(0, sep), name = text.substr(sep + 2);
        zuMetaObject* cls = zuMetaObject::findType(clsName.c_str());
        if (!cls) {
            zuReportWarning("Failed to find zuMetaObject for \"%s\"", text.c_str());
            return 1;
        }
        zuMetaField* f = cls->getMetaField(name.c_str());
        if (!f) {
            zuReportWarning("Failed to find field \"%s\" in object \"%s\"", name.c_str(), text.c_str());
            return 1;
        }
        // A field may ask for a particular kind of field description, so the one found must be of
        // that class as well as exist.
        if (!f->isOfType(refClass)) {
            zuReportWarning(
                "Failed to assign an object of type %s to field \"%s::%s\" because it is of differing type "
                "%s.",
                className(refClass), className(object), fieldName(field), className(f));
            return 1;
        }
        storeReference(object, field, f);
        return 0;
    }
    if (isOf(refClass, zuVolume::getClassMeta())) return readVolume(object, field, text, false);
    if (isOf(refClass, zuRay::getClassMeta())) return readVolume(object, field, text, true);
    // Object lists are kept out of the data list reader even where their class is also a data
    // list, because their items are section names to look up and not values to convert.
    if (isOf(refClass, zuMetaObjectList::getClassMeta()) ||
        (isOf(refClass, zuDataList::getClassMeta()) && !isOf(refClass, zuObjectList::getClassMeta())))
        return readDataList(object, field, registry, section, key);
    if (isOf(refClass, zuObjectList::getClassMeta()))
        return readObjectList(object, field, registry, section, key, unresolved);

    // Any other reference names a loaded object. An empty text names none.
    if (text.empty()) return 0;
    // With resolving off the table is not consulted, so a plain reference goes to the unresolved
    // list even when its object is already loaded.
    zuObject* found = _resolveSymbols ? findLoaded(text.c_str()) : nullptr;
    if (!found) {
        if (unresolved)
            recordUnresolved(text, 0);
        else if (_resolveSymbols)
            zuReportWarning("Symbol \"%s\" failed to be resolved.", text.c_str());
        // Handled as far as reading goes: 0 keeps populateField from trying the other spelling and
        // recording or reporting the same name twice.
        return 0;
    }
    zuObject* value = found;
    // A field declared to hold a resolver receives the resolver itself; other fields receive what
    // it resolves to.
    if (zuCast<zuObjectRefResolver>(found) && !isOf(refClass, zuObjectRefResolver::getClassMeta())) {
        value = resolveThrough(found, object, field);
        if (!value) {
            zuReportWarning(
                "%s named \"%s\" failed to resolve to an object of type %s for field \"%s::%s\". This "
                "warning is safe to ignore, just know that this field will be set to its default value.",
                className(found), zuCast<zuNamedObject>(found)->getNameRef().text(), className(refClass),
                className(object), fieldName(field));
            return 0;
        }
    }
    // Checked after resolving, since it is the resolved object that is stored. Storing an object
    // of another class would break code that trusts the field's declared type.
    if (!value->isOfType(refClass)) {
        zuReportWarning(
            "Failed to assign an object of type %s to field \"%s::%s\" because it is of differing type %s.",
            className(refClass), className(object), fieldName(field), className(value));
        return 0;
    }
    if (field->isCounted() &&
        refuseCycle(object, value, registry->getSectionName(section), text.c_str(), object, field))
        return 1;
    storeReference(object, field, value);
    return 0;
}

int zuObjectRegistryMap::readVolume(zuObject* object, zuMetaField* field, const std::string& text,
                                    bool isRay) {
    zuMetaObject* refClass = field->getReferencedClass();
    std::string value = text;
    zuMetaObject* cls = nullptr;
    // A volume may start with its class, as in "zuSphere:" followed by the numbers, because a
    // zuVolume field can hold several shapes. A ray has no such choice, so its text is not
    // searched for a colon.
    size_t colon = isRay ? std::string::npos : text.find(':');
    if (colon != std::string::npos) {
        std::string name = trim(text.substr(0, colon));
        value = text.substr(colon + 1);
        cls = zuMetaObject::findType(name.c_str());
        bool known = isOf(cls, zuAABox::getClassMeta()) || isOf(cls, zuSphere::getClassMeta()) ||
                     isOf(cls, zuPlane::getClassMeta());
        // The class must be one of the three shapes converted below and must also fit the field: a
        // box is refused for a field that wants a sphere. The first test also stops a null class
        // from being used in the second.
        if (!known || !cls->isOfType(refClass)) {
            warnClassDoesNotFit(name.c_str(), object, field);
            return 1;
        }
    }
    zuSmartPointer<zuObject> target = heldObject(object, field);
    // Without a class in the text, the shape already held decides how the numbers are read, and
    // after that the class the field declares.
    if (!cls) cls = target ? target->getMeta() : refClass;
    // A held object of the right class is filled in place, so others that share it see the new
    // values. Only a missing or unsuitable one is replaced.
    if (!target || !target->isOfType(cls)) {
        target = cls->createInstance();
        if (!target) {
            warnClassDoesNotFit(className(cls), object, field);
            return 1;
        }
    }
    bool read = false;
    if (auto* box = zuCast<zuAABox>(target.get()))
        read = zuConvertString(value.c_str(), box, kAABoxSpacedForm);
    else if (auto* sphere = zuCast<zuSphere>(target.get()))
        read = zuConvertString(value.c_str(), sphere, kSphereSpacedForm);
    else if (auto* plane = zuCast<zuPlane>(target.get()))
        read = zuConvertString(value.c_str(), plane, kPlaneSpacedForm);
    else if (auto* ray = zuCast<zuRay>(target.get()))
        read = zuConvertString(value.c_str(), ray, kRaySpacedForm);
    // Nothing is stored when the text does not convert, so an object created above is dropped
    // again and the field keeps what it held.
    if (!read) return 1;
    storeReference(object, field, target);
    return 0;
}

int zuObjectRegistryMap::readDataList(zuObject* object, zuMetaField* field, zuRegistry* registry, int section,
                                      const char* key) {
    // The list must already exist, because its own element description says how to read the items.
    // Items are added after those the list already holds.
    auto* list = zuCast<zuDataList>(heldObject(object, field));
    if (!list) {
        zuReportNotice("%s::%s not read as a data list - cannot handle lists not specified with (construct)",
                       className(object), fieldName(field));
        return 1;
    }
    std::vector<std::string> items;
    if (!registry->getValue(section, key, items)) return 1;

    if (auto* classes = zuCast<zuMetaObjectList>(list)) {
        for (const std::string& item : items) {
            zuMetaObject* m = zuMetaObject::findType(item.c_str());
            // An unknown class is reported and left out, so later classes move up and the list has
            // no gaps.
            if (m)
                classes->append(m);
            else
                zuReportWarning("Failed to find zuMetaObject for \"%s\" for field \"%s\".", item.c_str(),
                                fieldName(field));
        }
        return 0;
    }

    const zuMetaField* element = list->getElementField();
    // A list without an element description is given a kind that isListElementKind refuses, so
    // both cases end in the same error.
    zuFieldKind kind = element ? element->getKind() : zuFieldKind::Compound;
    if (!isListElementKind(kind)) {
        zuReportError("Unrecognizable data list type %s", className(list));
        return 1;
    }
    size_t size = element->getSize();
    // Holds one element at a time before it is copied into the list. The kinds let through above
    // must fit in it.
    unsigned char value[16];
    for (const std::string& item : items) {
        std::memset(value, 0, sizeof value);
        bool ok = true;
        // Text other than "true" in some mix of cases or "1" counts as false without a warning, so
        // "yes" reads as false.
        if (kind == zuFieldKind::Bool) {
            *reinterpret_cast<bool*>(value) = equalsNoCase(item, "true") || item == "1";
        } else if (kind == zuFieldKind::Char) {
            value[0] = static_cast<unsigned char>(item.empty() ? '\0' : item[0]);
        } else if (kind == zuFieldKind::Enum) {
            int v = 0;
            // Unknown names are left out.
            ok = element->getMetaEnum() && element->getMetaEnum()->getValue(item.c_str(), v);
            std::memcpy(value, &v, sizeof v);
            if (!ok) continue;
        } else {
            // Numbers must convert whole and fit the element type.
            ok = element->valueFromString(value, item.c_str());
        }
        if (!ok) {
            zuReportWarning("zuObjectRegistryMap: \"%s\" is not a valid %s for %s::%s, it is skipped.",
                            item.c_str(), zuFieldKindName(kind), className(object), fieldName(field));
            continue;
        }
        // The list grows only after an item has converted, so a bad item leaves no empty slot
        // behind.
        uint32_t n = list->getCount();
        list->setCount(n + 1);
        // The data pointer is fetched after setCount because growing may move the storage. With
        // two elements of 4 bytes present, n is 2 and the new one is written at byte 8.
        std::memcpy(static_cast<unsigned char*>(list->getRawData()) + size_t(n) * size, value, size);
    }
    return 0;
}

int zuObjectRegistryMap::readObjectList(zuObject* object, zuMetaField* field, zuRegistry* registry,
                                        int section, const char* key, zuUnresolvedSymbolList* unresolved) {
    auto* list = zuCast<zuObjectList>(heldObject(object, field));
    if (!list) {
        zuReportNotice("%s::%s not read as a data list - cannot handle lists not specified with (construct)",
                       className(object), fieldName(field));
        return 1;
    }
    std::vector<std::string> names;
    if (!registry->getValue(section, key, names)) return 1;
    zuMetaObject* elementClass = elementClassOf(list);
    bool groupChildren = isGroupChildList(object, field);
    bool anyUnresolved = false;
    for (const std::string& raw : names) {
        std::string name = trim(raw);
        if (name.empty()) continue;
        // Unlike a plain reference, a list entry is looked up even when resolving is off, so
        // during a preload it links at once to an object that already exists.
        zuObject* found = findLoaded(name.c_str());
        zuObject* value = found;
        if (zuCast<zuObjectRefResolver>(found) &&
            !elementClass->isOfType(zuObjectRefResolver::getClassMeta()))
            value = resolveThrough(found, object, field);
        if (!value) {
            anyUnresolved = true;
            if (unresolved) {
                zuSmartPointer<zuUnresolvedSymbol> s = zuCreateRef<zuUnresolvedSymbol>();
                s->setName(name.c_str());
                s->setObject(object);
                s->setField(field);
                // Taken before the placeholder is appended, so it is the placeholder's own
                // position: in a list of two entries the symbol gets index 2. Later names follow
                // behind it and the order of the text is kept.
                s->setIndex(static_cast<int>(list->getCount()));
                unresolved->append(s);
                list->append(nullptr); // keeps the entry's place until the symbol is linked
            } else if (_resolveSymbols) {
                zuReportWarning("Symbol \"%s\" failed to be resolved.", name.c_str());
            }
            continue;
        }
        // An object of the wrong class is left out without a placeholder, so the entries after it
        // move up by one.
        if (!value->isOfType(elementClass)) {
            zuReportWarning(
                "Resolved \"%s\" to a(n) %s, but field %s::%s(i) is an zuObjectList for objects of type "
                "\"%s\".",
                name.c_str(), className(value), className(object), fieldName(field), className(elementClass));
            continue;
        }
        // The list is the holder here, not its owner, because the list is what will count the
        // reference. The walk still finds loops through the owner, which reaches the list through
        // its field.
        if (countsElements(list) &&
            refuseCycle(list, value, registry->getSectionName(section), name.c_str(), object, field))
            continue;
        list->append(value);
        if (groupChildren) appendParent(value, object);
    }
    // One unresolved name makes the field count as not read, although the entries that were found
    // are in the list. The number processSection returns is therefore lower until the linking
    // step.
    return anyUnresolved ? 1 : 0;
}

// ---- linking ------------------------------------------------------------------------------------------

int zuObjectRegistryMap::preloadAllDefinedSections(zuRegistry* registry, bool clear,
                                                   zuUnresolvedSymbolList* unresolved) {
    if (!registry || !_loadedSymbols) return 0;
    if (clear) removeAllLoadedSymbols();
    // Turned off while the sections are read and restored at the end, so plain references are put
    // on the unresolved list. A caller that wants them linked must pass that list and call
    // resolveUnresolvedSymbols afterwards.
    bool resolve = _resolveSymbols;
    _resolveSymbols = false;
    for (int i = 0; i < registry->getSectionCount(); ++i) {
        const char* name = registry->getSectionName(i);
        // Checking the class first passes over settings sections quietly. Names already loaded are
        // skipped too, so when two sections share a name the first one supplies the object, as do
        // objects kept from an earlier call.
        if (!name || findLoaded(name) || !getMetaObjectFromSection(registry, i)) continue;
        zuSmartPointer<zuObject> o = instantiateObjectFromSection(registry, i);
        if (o) _loadedSymbols->add(name, o);
    }
    // Every object exists before any is read, so all references are found by name later.
    std::vector<std::pair<zuStringRef, zuSmartPointer<zuObject>>> loaded;
    // Works on a copy of the names and objects, so the walk does not depend on the table while
    // fields are being read, and the smart pointers keep the objects alive meanwhile.
    for (uint32_t i = 0; i < _loadedSymbols->getCount(); ++i)
        loaded.emplace_back(_loadedSymbols->getKey(i), _loadedSymbols->get(i));
    for (auto& [name, o] : loaded)
        processSection(o, registry, name.c_str(), true, zuObject::getClassMeta(), unresolved);
    _resolveSymbols = resolve;
    // The size of the whole table, which includes objects from earlier calls when clear is false.
    return static_cast<int>(_loadedSymbols->getCount());
}

bool zuObjectRegistryMap::resolveUnresolvedSymbols(zuUnresolvedSymbolList* list) {
    if (!list) return true;
    // A resolver may read a field that a symbol later in the walk links, so the walk is repeated
    // while it links anything.
    for (bool progress = true; progress && list->getCount();) {
        progress = false;
        // Goes from the end to the front so that removing an entry does not shift those still to
        // be visited.
        for (int i = static_cast<int>(list->getCount()) - 1; i >= 0; --i) {
            zuUnresolvedSymbol* s = list->get(static_cast<uint32_t>(i));
            zuObject* loaded = s ? findLoaded(s->getName()) : nullptr;
            zuMetaField* f = s ? s->getField() : nullptr;
            // A name that is still not loaded stays on the list, for a later call or for the
            // caller to report. An empty entry falls through and is removed.
            if (s && (!loaded || !f)) continue;
            bool done = !s;
            if (f && f->getKind() == zuFieldKind::ObjectRef)
                done = resolveUnresolvedObjectSymbol(loaded, s);
            else if (f && f->getKind() == zuFieldKind::String)
                done = resolveUnresolvedStringSymbol(loaded, s);
            if (done) {
                list->remove(static_cast<uint32_t>(i));
                // Another pass follows only after a removal, so the list shrinks with each repeat
                // and the loop must end.
                progress = true;
            }
        }
    }
    return list->getCount() == 0;
}

bool zuObjectRegistryMap::resolveUnresolvedObjectSymbol(zuObject* loaded, zuUnresolvedSymbol* symbol) {
    if (!loaded || !symbol) return false;
    zuObject* owner = symbol->getObject();
    zuMetaField* field = symbol->getField();
    // The owner must be of the class that declares the field, since the value is written to the
    // field's place inside the owner.
    if (!owner || !field || field->getKind() != zuFieldKind::ObjectRef || !owner->isOfType(field->getOwner()))
        return false;
    zuMetaObject* refClass = field->getReferencedClass();
    zuObject* value = loaded;
    if (zuCast<zuObjectRefResolver>(loaded) && !isOf(refClass, zuObjectRefResolver::getClassMeta()))
        value = resolveThrough(loaded, owner, field);
    if (!value) return false;
    // A value that fits the field's own class is stored as a plain reference. Otherwise the field
    // is taken as a list and the value as one of its elements, in which case the symbol's index is
    // used.
    if (value->isOfType(refClass)) {
        if (field->isCounted() &&
            refuseCycle(owner, value, findLoadedName(owner), symbol->getNameRef().text(), owner, field))
            return true; // reported; the symbol is settled
        storeReference(owner, field, value);
        return true;
    }
    auto* list = zuCast<zuObjectList>(heldObject(owner, field));
    if (!list || symbol->getIndex() < 0) return false;
    zuMetaObject* elementClass = elementClassOf(list);
    if (!value->isOfType(elementClass)) {
        zuReportWarning(
            "Resolved \"%s\" to a(n) %s, but field %s::%s(i) is an zuObjectList for objects of type \"%s\".",
            symbol->getNameRef().text(), className(value), className(owner), fieldName(field),
            className(elementClass));
        return false;
    }
    if (countsElements(list) &&
        refuseCycle(list, value, findLoadedName(owner), symbol->getNameRef().text(), owner, field))
        return true; // reported; the placeholder stays empty
    uint32_t index = static_cast<uint32_t>(symbol->getIndex());
    // Normally the placeholder is still there and is overwritten. If the list has become shorter
    // it is extended first: index 4 in a list of three grows it to five entries.
    if (list->getCount() < index + 1) list->setCount(index + 1);
    list->set(index, value);
    // readObjectList could not do this for the placeholder, as there was no child yet to tell
    // about its parent.
    if (isGroupChildList(owner, field)) appendParent(value, owner);
    return true;
}

bool zuObjectRegistryMap::resolveUnresolvedStringSymbol(zuObject* loaded, zuUnresolvedSymbol* symbol) {
    if (!loaded || !symbol) return false;
    zuObject* owner = symbol->getObject();
    zuMetaField* field = symbol->getField();
    if (!owner || !field || field->getKind() != zuFieldKind::String || !owner->isOfType(field->getOwner()))
        return false;
    auto* resolver = zuCast<zuStringRefResolver>(loaded);
    // Another kind of object under this name does not settle a string symbol, so it stays on the
    // list.
    if (!resolver) return false;
    resolver->setLoadedSymbols(_loadedSymbols);
    if (resolver->getResolvedString().isEmpty()) resolver->resolveString(owner, field);
    zuStringRef s = resolver->getResolvedString();
    // A null answer or a text the field does not take counts as failure, so the symbol stays and
    // is tried again if a further pass runs.
    return !s.isNull() && field->setByString(owner, s.c_str());
}

// ---- writing ------------------------------------------------------------------------------------------

bool zuObjectRegistryMap::populateRegistryEntry(zuObject* object, zuMetaField* field, zuRegistry* registry,
                                                int section) {
    // Run-time state (caches, addresses) is not a setting.
    if (!field->isWritten() || field->getKind() == zuFieldKind::RawPointer) return false;
    const char* key = writtenKey(field);
    // The same switch governs both directions: with it off, references are neither read nor
    // written.
    if (field->getKind() == zuFieldKind::ObjectRef)
        return _processObjectRefFields && populateObjectRefRegistryKey(object, field, registry, section, key);
    return populateAtomicRegistryKey(object, field, registry, section, key);
}

bool zuObjectRegistryMap::populateAtomicRegistryKey(zuObject* object, zuMetaField* field,
                                                    zuRegistry* registry, int section, const char* key) {
    switch (field->getKind()) {
    case zuFieldKind::Char: {
        char c = *static_cast<const char*>(field->getAddress(object));
        // A character needs a terminator to be passed as text. The zero character becomes the
        // empty text, which the reader turns back into zero.
        const char text[2] = {c, '\0'};
        if (registry->setValue(section, key, text)) return true;
        zuReportWarning("%s::%s failed to be set to a value of %c.", className(object), fieldName(field), c);
        return false;
    }
    case zuFieldKind::Enum: {
        int v = *static_cast<const int*>(field->getAddress(object));
        // The enum description goes along with the number so that the registry can write the value
        // by name.
        if (registry->setEnumValue(section, key, field->getMetaEnum(), v)) return true;
        const char* name = field->getMetaEnum() ? field->getMetaEnum()->getName(v) : nullptr;
        zuReportWarning("%s::%s failed to be set to a value of %s (%d).", className(object), fieldName(field),
                        name ? name : "(null)", v);
        return false;
    }
    case zuFieldKind::String:
        // No text is not the empty text: a null string is left out, so that it reads back as null.
        if (static_cast<const zuStringRef*>(field->getAddress(object))->isNull()) return false;
        // A string that is not null, the empty one included, is written like the other plain
        // values.
        [[fallthrough]];
    default: {
        std::string text = field->getAsString(object);
        if (registry->setValue(section, key, text.c_str())) return true;
        zuReportWarning("%s::%s failed to be set for metafield of type %s.", className(object),
                        fieldName(field), className(field->getMeta()));
        return false;
    }
    }
}

bool zuObjectRegistryMap::populateObjectRefRegistryKey(zuObject* object, zuMetaField* field,
                                                       zuRegistry* registry, int section, const char* key) {
    zuObject* value = heldObject(object, field);
    if (!value) return false; // an empty reference reads back as one when its key is absent
    // Each branch writes the form that populateObjectRefField expects for that class. The order
    // matters where classes overlap: object lists are tested before data lists, so that their
    // elements are written as names and not as raw values.
    std::string text;
    bool named = true;
    if (auto* strings = zuCast<zuStringRefList>(value)) {
        for (uint32_t i = 0; i < strings->getCount(); ++i) {
            if (i) text += ", ";
            text += listItem(strings->get(i).text());
        }
    } else if (auto* m = zuCast<zuMetaObject>(value)) {
        text = className(m);
    } else if (auto* f = zuCast<zuMetaField>(value)) {
        // The field's full name is used, leading underscore included, because the reader looks it
        // up exactly as written.
        text = std::string(className(f->getOwner())) + "::" + fieldName(f);
    } else if (auto* box = zuCast<zuAABox>(value)) {
        // The class in front tells readVolume which shape to create, which the field's own type
        // may leave open. The ray below has no prefix because the reader does not look for one.
        text = std::string(className(box)) + ":" + zuConvertToString(box, kAABoxCompactForm).text();
    } else if (auto* sphere = zuCast<zuSphere>(value)) {
        text = std::string(className(sphere)) + ":" + zuConvertToString(sphere, kSphereCompactForm).text();
    } else if (auto* plane = zuCast<zuPlane>(value)) {
        text = std::string(className(plane)) + ":" + zuConvertToString(plane, kPlaneCompactForm).text();
    } else if (auto* ray = zuCast<zuRay>(value)) {
        text = zuConvertToString(ray, kRayCompactForm).text();
    } else if (auto* classes = zuCast<zuMetaObjectList>(value)) {
        for (uint32_t i = 0; i < classes->getCount(); ++i) {
            if (i) text += ", ";
            text += className(classes->get(i));
        }
    } else if (auto* objects = zuCast<zuObjectList>(value)) {
        for (uint32_t i = 0; i < objects->getCount() && named; ++i) {
            const char* name = findLoadedName(objects->get(i));
            // One element without a name, an empty slot included, stops the loop and drops the
            // whole list. A partial list would read back with its entries in other positions.
            if (!name) named = false;
            if (i) text += ", ";
            if (name) text += listItem(name);
        }
    } else if (auto* data = zuCast<zuDataList>(value)) {
        const zuMetaField* element = data->getElementField();
        // A list with no usable element description skips the loop and ends in the notice below,
        // while an empty list of a supported kind is written as an empty text.
        named = element && isListElementKind(element->getKind());
        const auto* bytes = static_cast<const unsigned char*>(data->getRawData());
        for (uint32_t i = 0; named && i < data->getCount(); ++i) {
            if (i) text += ", ";
            // Elements lie side by side in the raw data, so with elements of 8 bytes the one at
            // index 3 starts at byte 24.
            text += listItem(element->valueToString(bytes + size_t(i) * element->getSize()));
        }
    } else {
        // The object is written as the name of its section, which will load again only if that
        // section is also present in the registry being read.
        const char* name = findLoadedName(value);
        named = name != nullptr;
        if (name) text = name;
    }
    if (!named) {
        // Only objects this map loaded have a name to be written as, and only lists that can be
        // read back are written.
        zuReportNotice("%s::%s object references are not supported at this time.", className(object),
                       fieldName(field));
        return false;
    }
    if (registry->setValue(section, key, text.c_str())) return true;
    zuReportWarning("%s::%s failed to be set for metafield of type %s.", className(object), fieldName(field),
                    className(field->getMeta()));
    return false;
}

} // namespace Utils
} // namespace Tovi
