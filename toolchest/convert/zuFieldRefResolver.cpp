/*
 * Resolves a reference by looking up a loaded object by name and reading one of its reference
 * fields through the reflection data.
 */
#include "toolchest/convert/zuFieldRefResolver.h"

#include "foundation/core/zuMetaObject.h"

#include <string>

namespace Tovi {
namespace Utils {

ZU_IMPLEMENT_CLASS(zuFieldRefResolver)

bool zuFieldRefResolver::resolveObject(zuObject* /*owner*/, zuMetaField* /*field*/) {
    if (_symbol.isEmpty() || _key.isEmpty() || !_loadedSymbols) return false;
    zuObject* target = _loadedSymbols->find(_symbol.c_str());
    if (!target) return false;
    zuMetaField* f = target->getMeta()->getMetaField(_key.c_str());
    // The key as written is tried first; the underscored name is looked up only when that finds
    // nothing.
    if (!f && _key.c_str()[0] != '_')
        f = target->getMeta()->getMetaField((std::string("_") + _key.c_str()).c_str());
    if (!f || f->getKind() != zuFieldKind::ObjectRef) return false;
    _resolvedObject = *static_cast<zuObject* const*>(f->getAddress(target));
    return true;
}

} // namespace Utils
} // namespace Tovi
