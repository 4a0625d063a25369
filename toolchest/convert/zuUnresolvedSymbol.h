#pragma once
// A reference read from a registry section that named an object not loaded yet: the symbol (the
// name of the section referred to) and the field waiting for it, so that a later pass can link it
// (zuObjectRegistryMap::resolveUnresolvedSymbols).
#include "foundation/core/zuMetaField.h"
#include "foundation/core/zuNamedObject.h"
#include "foundation/core/zuObjectList.h"
#include "toolchest/toolchestApi.h"

namespace Tovi {
namespace Utils {

#define ZU_FIELDS_zuUnresolvedSymbol(F)                                                                      \
    F(zuSmartPointer<zuObject>, _object, nullptr, )                                                          \
    F(zuSmartPointer<zuMetaField>, _field, nullptr, )                                                        \
    F(int, _index, 0, )

class ZU_TOOLCHEST_API zuUnresolvedSymbol : public zuNamedObject {
    ZU_DECLARE_CLASS(zuUnresolvedSymbol, zuNamedObject)
public:
    // The object whose field waits for the symbol.
    zuObject* getObject() const { return _object; }
    void setObject(zuObject* o) { _object = o; }
    zuMetaField* getField() const { return _field; }
    void setField(zuMetaField* f) { _field = f; }
    // The position in an object-list field.
    int getIndex() const { return _index; }
    void setIndex(int i) { _index = i; }
};

ZU_DECLARE_OBJECT_LIST(ZU_TOOLCHEST_API, zuUnresolvedSymbolList, zuUnresolvedSymbol)

} // namespace Utils
} // namespace Tovi
