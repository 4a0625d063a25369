#pragma once
// The catalogue of shader factories that generic shaders are bound to, by shader name: a sorted
// copy of the system's shader catalogue (zuIniShaderManager), made when the manager is made and
// again by updateShaders. Names are compared as the string identifiers compare them; the first
// factory of a name wins.
#include "foundation/core/zuStringObj.h"
#include "foundation/sg/zuShaderFactory.h"
#include "scenesmith/scene/zuImpSortedObjectPool.h"

ZU_DECLARE_IMP_POOL(ZU_SCENESMITH_API, impShaderFactoryPool, zuShaderFactory)

// _stringIdentifier: the reusable search key; _stringTemporary: scratch text for property keys.
#define ZU_FIELDS_zuImpShaderManager(F)                                                                      \
    F(zuSmartPointer<impShaderFactoryPool>, _factories, nullptr, .owned())                                   \
    F(zuSmartPointer<zuImpStringId>, _stringIdentifier, nullptr, .owned())                                   \
    F(zuSmartPointer<zuStringObj>, _stringTemporary, nullptr, .owned())

class ZU_SCENESMITH_API zuImpShaderManager : public zuObject {
    ZU_DECLARE_CLASS(zuImpShaderManager, zuObject)
public:
    // Has the system rescan its catalogue and files every factory again.
    void updateShaders();
    int getShaderCount() const { return _factories->getCount(); }
    // Shader names in sorted order; null outside 0..getShaderCount()-1.
    const char* getShaderName(int index) const;
    // The factory of that shader; without one, reported, the catalogue's empty shader (null when
    // even that is missing).
    zuShaderFactory* getFactory(const char* shader);
    // The factory of that shader or null, unreported.
    zuShaderFactory* internalGetFactory(const char* shader);

    // The shader's inputs: 0 and null for a shader without factory or an input outside its list.
    int getAttrCount(const char* shader);
    const char* getAttrName(const char* shader, int index);
    const char* getAttrType(const char* shader, int index);
    // The value of property `property` of an input ("<attribute>.<property>" in the factory), or an
    // empty reference when the shader, the input or the property is missing.
    zuStringRef getAttrProperty(const char* shader, const char* attribute, const char* property);
    zuStringRef getAttrProperty(const char* shader, int attribute, const char* property);
    // The input's "default" and "name" properties, copied into a buffer of each operation's own
    // that stays valid until its next call (cut to kPropertyBufferSize - 1 bytes); "" when the
    // property is missing, null when no factory has that name.
    static constexpr int kPropertyBufferSize = 1024;
    const char* getAttrDefault(const char* shader, int index);
    const char* getAttrDescription(const char* shader, int index);

    impShaderFactoryPool* getFactoryPool() const { return _factories; }

    void userResetFields() override;
};
