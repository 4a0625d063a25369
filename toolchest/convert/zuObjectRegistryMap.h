#pragma once
// Reflected objects read from and written to registry sections. One section is one object:
//
//   [frontCamera]
//   zuClassName = zuCamera        ; without it the section name is the class name
//   fov = 45                      ; the field _fov (the key _fov wins when both are there)
//   up = <0,1,0>                  ; vectors and matrices with or without their brackets
//   target = teapot               ; a reference: the name of another section
//   lights = keyLight, fillLight  ; an object list: names of sections
//
// Every object loaded is kept under its section name (the loaded symbols), so later sections can
// refer to it. A reference to a section not loaded yet is collected as a zuUnresolvedSymbol and
// linked by resolveUnresolvedSymbols once everything is loaded; preloadAllDefinedSections does both
// passes' first half for a whole registry. Sections whose class is a resolver stand for an object
// or a text computed at link time (zuFieldRefResolver, zuTextFileResolver).
//
// Classes named by registry text are created only when they exist, can be instantiated and fit the
// field that refers to them; otherwise a warning names them and the object or field is skipped.
#include "foundation/core/zuMetaField.h"
#include "foundation/core/zuObjectStringMap.h"
#include "foundation/core/zuReflect.h"
#include "foundation/core/zuRegistry.h"
#include "toolchest/convert/zuUnresolvedSymbol.h"
#include "toolchest/toolchestApi.h"

#include <string>

namespace Tovi {
namespace Utils {

#define ZU_FIELDS_zuObjectRegistryMap(F)                                                                     \
    F(zuSmartPointer<zuObjectStringMap>, _loadedSymbols, nullptr, .owned())                                  \
    F(bool, _resolveSymbols, true, )                                                                         \
    F(bool, _forceReload, false, )                                                                           \
    F(bool, _processObjectRefFields, true, )                                                                 \
    F(bool, _setDefaultValue, false, )

class ZU_TOOLCHEST_API zuObjectRegistryMap : public zuObject {
    ZU_DECLARE_CLASS(zuObjectRegistryMap, zuObject)
public:
    // Loads the object of `section`. An object already loaded under that name is handed back
    // (unless force-reload is on). Otherwise the caller's object is filled when it fits the
    // section's class (or the class is unknown), else a new one of that class is made. A section
    // whose object is a zuObjectRefResolver hands back the object it resolves to. False when the
    // section is missing or gives no object. `fieldCount` receives the number of fields read;
    // references that cannot be linked yet go to `unresolved` when one is given.
    bool load(zuSmartPointer<zuObject>& object, zuRegistry* registry, const char* section,
              int* fieldCount = nullptr, zuUnresolvedSymbolList* unresolved = nullptr);
    // Writes the object's fields (but those declared by skipClass itself, except _name) into
    // `section`, created when missing, keys without their leading underscore. References are
    // written as the names they were loaded under; a reference to an object this map did not load
    // cannot be written and is reported. The class key is written when the section name is not
    // the class name. False without a registry or object.
    bool save(zuObject* object, zuRegistry* registry, const char* section, zuMetaObject* skipClass = nullptr,
              int* fieldCount = nullptr);

    // Creates an object for every section of a known class that is not loaded yet, then reads every
    // loaded object's section without linking: all references go to `unresolved`. Answers the
    // number of loaded objects.
    int preloadAllDefinedSections(zuRegistry* registry, bool clear, zuUnresolvedSymbolList* unresolved);
    // Links the symbols that can be linked now, last to first and again while that links any,
    // removing them from the list. True when none are left.
    bool resolveUnresolvedSymbols(zuUnresolvedSymbolList* list);
    bool resolveUnresolvedObjectSymbol(zuObject* loaded, zuUnresolvedSymbol* symbol);
    bool resolveUnresolvedStringSymbol(zuObject* loaded, zuUnresolvedSymbol* symbol);

    // The class a section describes: its zuClassName key, else its name; null when unknown.
    zuMetaObject* getMetaObjectFromSection(zuRegistry* registry, int sectionIndex);
    // A new object of the section's class (default pool), or null (reported when the section names
    // a class that cannot be instantiated).
    zuObject* instantiateObjectFromSection(zuRegistry* registry, int sectionIndex);
    zuSmartPointer<zuObject> instantiateObjectFromSectionRef(zuRegistry* registry, int sectionIndex) {
        return instantiateObjectFromSection(registry, sectionIndex);
    }

    zuObjectStringMap* getLoadedSymbols() const { return _loadedSymbols; }
    void removeAllLoadedSymbols();

    void setResolveSymbols(bool on) { _resolveSymbols = on; }
    bool getResolveSymbols() const { return _resolveSymbols; }
    void setForceReload(bool on) { _forceReload = on; }
    bool getForceReload() const { return _forceReload; }
    void setProcessObjectRefFields(bool on) { _processObjectRefFields = on; }
    bool getProcessObjectRefFields() const { return _processObjectRefFields; }
    void setSetDefaultValue(bool on) { _setDefaultValue = on; }
    bool getSetDefaultValue() const { return _setDefaultValue; }

    void userRelease() override;

protected:
    // Reads (or writes) every field of the object from (into) the section; answers how many.
    int processSection(zuObject* object, zuRegistry* registry, const char* section, bool reading,
                       zuMetaObject* skipClass, zuUnresolvedSymbolList* unresolved);
    bool populateField(zuObject* object, zuMetaField* field, zuRegistry* registry, int section,
                       zuUnresolvedSymbolList* unresolved);
    // 0 read, 1 key missing, -1 not a value this reader takes.
    int populateAtomicField(zuObject* object, zuMetaField* field, zuRegistry* registry, int section,
                            const char* key);
    // 0 read, 1 key missing or nothing read, -1 a kind of reference it cannot read.
    int populateObjectRefField(zuObject* object, zuMetaField* field, zuRegistry* registry, int section,
                               const char* key, zuUnresolvedSymbolList* unresolved);
    bool populateRegistryEntry(zuObject* object, zuMetaField* field, zuRegistry* registry, int section);
    bool populateAtomicRegistryKey(zuObject* object, zuMetaField* field, zuRegistry* registry, int section,
                                   const char* key);
    bool populateObjectRefRegistryKey(zuObject* object, zuMetaField* field, zuRegistry* registry, int section,
                                      const char* key);

private:
    zuObject* findLoaded(const char* name) const;
    // The name an object was loaded under, or null.
    const char* findLoadedName(const zuObject* o) const;
    // The resolver's object, resolving it for field of owner when needed.
    zuObject* resolveThrough(zuObject* found, zuObject* owner, zuMetaField* field);
    void storeReference(zuObject* object, zuMetaField* field, zuObject* value) const;
    // Whether a counted reference from `holder` to `value` would close a cycle of counted
    // references (which would keep every object on it alive for good); when it would, reports it
    // naming the section that asked for it.
    bool refuseCycle(zuObject* holder, zuObject* value, const char* section, const char* target,
                     const zuObject* owner, const zuMetaField* field) const;
    int readDataList(zuObject* object, zuMetaField* field, zuRegistry* registry, int section,
                     const char* key);
    int readObjectList(zuObject* object, zuMetaField* field, zuRegistry* registry, int section,
                       const char* key, zuUnresolvedSymbolList* unresolved);
    int readVolume(zuObject* object, zuMetaField* field, const std::string& text, bool isRay);
    void releaseResolverLinks();
};

} // namespace Utils
} // namespace Tovi
