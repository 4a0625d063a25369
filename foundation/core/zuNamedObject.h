#pragma once
#include "foundation/core/zuReflect.h"

// An object with a name. The name may be null, which is not the same as empty.
#define ZU_FIELDS_zuNamedObject(F) F(zuStringRef, _name, nullptr, )

class ZU_CORE_API zuNamedObject : public zuObject {
    ZU_DECLARE_CLASS(zuNamedObject, zuObject)
public:
    const char* getName() const { return _name.c_str(); }
    zuStringRef getNameRef() const { return _name; }
    void setName(const char* name) { _name = zuStringRef(name); }
    void setName(zuStringRef name) { _name = name; }
};
