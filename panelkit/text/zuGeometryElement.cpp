/*
 * Gives a copied element a new geometry node, left for the derived class to fill, and a separate
 * list of its sharable attributes.
 */
#include "panelkit/text/zuGeometryElement.h"

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuGeometryElement)

void zuGeometryElement::userCopyShallow(const zuObject* from) {
    Super::userCopyShallow(from);
    zuMemoryPool* nodePool = _geometry ? _geometry->getMemoryPool() : getMemoryPool();
    _geometry = zuCreate<zuGeometry>(nodePool);
    if (_sharableAttrs) _sharableAttrs = static_cast<zuAttributeList*>(_sharableAttrs->createCopy());
}

} // namespace Gui
} // namespace Tovi
