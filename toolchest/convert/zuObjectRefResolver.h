#pragma once
// A registry section that stands for an object computed at link time. Where a reference names
// such a section, the field receives the resolver's resolved object instead of the resolver.
#include "foundation/core/zuMetaField.h"
#include "foundation/core/zuNamedObject.h"
#include "foundation/core/zuObjectStringMap.h"
#include "toolchest/toolchestApi.h"

namespace Tovi {
namespace Utils {

#define ZU_FIELDS_zuObjectRefResolver(F)                                                                     \
    F(zuSmartPointer<zuObjectStringMap>, _loadedSymbols, nullptr, .noWrite())                                \
    F(zuSmartPointer<zuObject>, _resolvedObject, nullptr, )

class ZU_TOOLCHEST_API zuObjectRefResolver : public zuNamedObject {
    ZU_DECLARE_CLASS(zuObjectRefResolver, zuNamedObject)
public:
    // The objects loaded so far, by section name (the registry map hands its own over).
    zuObjectStringMap* getLoadedSymbols() const { return _loadedSymbols; }
    void setLoadedSymbols(zuObjectStringMap* symbols) { _loadedSymbols = symbols; }
    zuObject* getResolvedObject() const { return _resolvedObject; }
    void setResolvedObject(zuObject* o) { _resolvedObject = o; }

    // Computes the resolved object for `field` of `owner` (both may be null); true when it did.
    virtual bool resolveObject(zuObject* owner, zuMetaField* field);
};

} // namespace Utils
} // namespace Tovi
