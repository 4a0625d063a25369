#pragma once
// Resolves to the object another loaded object holds in one of its reference fields: the section
//
//   [wheelMesh]
//   zuClassName = zuFieldRefResolver
//   symbol = car
//   key = mesh
//
// stands for whatever the object loaded from section "car" holds in its field _mesh.
#include "toolchest/convert/zuObjectRefResolver.h"

namespace Tovi {
namespace Utils {

#define ZU_FIELDS_zuFieldRefResolver(F)                                                                      \
    F(zuStringRef, _symbol, nullptr, )                                                                       \
    F(zuStringRef, _key, nullptr, )

class ZU_TOOLCHEST_API zuFieldRefResolver : public zuObjectRefResolver {
    ZU_DECLARE_CLASS(zuFieldRefResolver, zuObjectRefResolver)
public:
    // The name of the loaded object to look in.
    const char* getSymbol() const { return _symbol.c_str(); }
    void setSymbol(const char* s) { _symbol = zuStringRef(s); }
    // The field to take, with or without its leading underscore.
    const char* getKey() const { return _key.c_str(); }
    void setKey(const char* k) { _key = zuStringRef(k); }

    // True when the symbol names a loaded object with that reference field; its current value
    // (possibly empty) becomes the resolved object.
    bool resolveObject(zuObject* owner, zuMetaField* field) override;
};

} // namespace Utils
} // namespace Tovi
