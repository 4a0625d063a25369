#pragma once
// The catalogue of shaders that generic shader nodes can run. A factory describes one shader: its
// name, its inputs (attributes) in order with their types, and properties of the inputs under keys
// "<attribute>.<property>" ("shininess.default", "shininess.name", ...). The system directory
// carries the catalogue as its "zuShaderInfo" info, which zuIniShaderManager fills.
#include "foundation/core/zuDataList.h"
#include "foundation/core/zuInfo.h"
#include "foundation/sg/zuSgApi.h"

#include <string>

#define ZU_FIELDS_zuShaderFactory(F)                                                                         \
    F(zuSmartPointer<zuStringRefList>, _attrNames, nullptr, .owned())                                        \
    F(zuSmartPointer<zuStringRefList>, _attrTypes, nullptr, .owned())                                        \
    F(zuSmartPointer<zuStringRefList>, _propertyKeys, nullptr, .owned())                                     \
    F(zuSmartPointer<zuStringRefList>, _propertyValues, nullptr, .owned())

class ZU_SG_API zuShaderFactory : public zuNamedObject {
    ZU_DECLARE_CLASS(zuShaderFactory, zuNamedObject)
public:
    // Appends an input, or gives an input of that name its new type; answers its index (-1 for a
    // null or empty name).
    int addAttribute(const char* name, const char* type);
    int getAttrCount() const { return static_cast<int>(_attrNames->getCount()); }
    // Null outside 0..getAttrCount()-1.
    const char* getAttrName(int i) const;
    const char* getAttrType(int i) const;
    int findAttr(const char* name) const;

    // Sets (or replaces) the value under a key; a null or empty key is ignored.
    void setProperty(const char* key, const char* value);
    // The value under the key, or an empty reference.
    zuStringRef getProperty(const char* key) const;
    int getPropertyCount() const { return static_cast<int>(_propertyKeys->getCount()); }
};

ZU_DECLARE_OBJECT_LIST(ZU_SG_API, zuShaderFactoryList, zuShaderFactory)

// The catalogue as an info: its factories, and the name of the shader that stands in for one the
// catalogue lacks (it draws nothing of its own).
#define ZU_FIELDS_zuShaderInfo(F)                                                                            \
    F(zuSmartPointer<zuShaderFactoryList>, _factoryList, nullptr, .owned())                                  \
    F(zuStringRef, _emptyShaderName, zuShaderInfo::kEmptyShaderName, )

class ZU_SG_API zuShaderInfo : public zuInfo {
public:
    static constexpr const char* kEmptyShaderName = "EmptyShader";
    ZU_DECLARE_CLASS(zuShaderInfo, zuInfo)
public:
    zuShaderFactoryList* getFactoryList() const { return _factoryList; }
    const char* getEmptyShaderName() const { return _emptyShaderName.c_str(); }
    void setEmptyShaderName(const char* name) { _emptyShaderName = zuStringRef(name); }
    // The first factory of that name, or null.
    zuShaderFactory* findFactory(const char* name) const;
};

// Fills the catalogue. Factories come from code (registerFactory) and from catalogue files, INI
// text with one section per shader, named after it, whose keys in order are its inputs
// ("shininess = float") and, with a dot, their properties ("shininess.default = 20"):
//
//   [Plastic]
//   shininess = float
//   shininess.default = 20
//   shininess.name = How sharp the highlights are
//
// refreshFactoryList rebuilds the system directory's "zuShaderInfo" from the factories registered
// and the files read again now, and adds the empty shader when nothing of its name is there. The
// first factory of a name wins.
class ZU_SG_API zuIniShaderManager {
public:
    // A null factory, or one already registered, is ignored.
    static void registerFactory(zuShaderFactory* factory);
    static bool unregisterFactory(zuShaderFactory* factory);
    // Remembers a catalogue file for every later refresh (once per name).
    static void addCatalogueFile(const char* fileName);
    // Forgets the registered factories and the catalogue files.
    static void removeAll();
    // The factories a catalogue file describes, appended to `out`; false, reported, when the file
    // cannot be read.
    static bool readCatalogueFile(const char* fileName, zuShaderFactoryList* out);
    static void refreshFactoryList();
    // The system directory's catalogue, made when missing (empty until the first refresh).
    static zuShaderInfo* getShaderInfo();
};
