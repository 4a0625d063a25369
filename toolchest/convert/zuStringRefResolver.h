#pragma once
// A registry section that stands for a text computed at link time. Where a string field names
// such a section, the field receives the resolver's resolved string.
#include "foundation/core/zuMetaField.h"
#include "foundation/core/zuNamedObject.h"
#include "foundation/core/zuObjectStringMap.h"
#include "toolchest/toolchestApi.h"

namespace Tovi {
namespace Utils {

#define ZU_FIELDS_zuStringRefResolver(F)                                                                     \
    F(zuSmartPointer<zuObjectStringMap>, _loadedSymbols, nullptr, .noWrite())                                \
    F(zuStringRef, _resolvedString, nullptr, )

class ZU_TOOLCHEST_API zuStringRefResolver : public zuNamedObject {
    ZU_DECLARE_CLASS(zuStringRefResolver, zuNamedObject)
public:
    zuObjectStringMap* getLoadedSymbols() const { return _loadedSymbols; }
    void setLoadedSymbols(zuObjectStringMap* symbols) { _loadedSymbols = symbols; }
    zuStringRef getResolvedString() const { return _resolvedString; }
    void setResolvedString(const char* s) { _resolvedString = zuStringRef(s); }
    void setResolvedString(zuStringRef s) { _resolvedString = s; }

    // Computes the resolved string for `field` of `owner` (both may be null); true when it did.
    virtual bool resolveString(zuObject* owner, zuMetaField* field);
};

} // namespace Utils
} // namespace Tovi
