/*
 * Places and colours one drawn element of a widget. The element's geometry hangs under _transform,
 * so placing means writing that transform's matrix, and only the fit-to-parent mode also resizes
 * the element. The size to fit comes in from the aspect, which first asks getMinSize for the room
 * needed. The geometry and the transform must change together, as setGeometryElement and the copy
 * both do.
 */
#include "panelkit/elements/zuDefaultAspectElement.h"

#include "panelkit/framework/zuGuiComponentModel.h"

namespace Tovi {
namespace Gui {

ZU_DEFINE_META_ENUM(zuDefaultAspectElement::FIT_MODE, "FIT_MODE",
                    {"LEFT_ALIGN", zuDefaultAspectElement::LEFT_ALIGN},
                    {"CENTER", zuDefaultAspectElement::CENTER},
                    {"RIGHT_ALIGN", zuDefaultAspectElement::RIGHT_ALIGN},
                    {"FIT_TO_PARENT", zuDefaultAspectElement::FIT_TO_PARENT})

namespace {
void registerDefaultAspectElement(zuMetaObject* m) {
    // The lookup keeps the enum from being appended twice to the same meta object.
    if (!m->findMetaEnum("FIT_MODE")) m->appendMetaEnum(zuDefaultAspectElement::getFIT_MODEMetaEnum());
}
} // namespace

ZU_IMPLEMENT_CLASS(zuDefaultAspectElement, &registerDefaultAspectElement)
ZU_IMPLEMENT_OBJECT_LIST(zuDefaultAspectElementList, zuDefaultAspectElement)

zuMetaEnum* zuDefaultAspectElement::getFIT_MODEMetaEnum() {
    return zuMetaEnumFor(static_cast<FIT_MODE*>(nullptr));
}

void zuDefaultAspectElement::setGeometryElement(zuGeometryElement* element) {
    if (element == _geometryElement) return;
    // The element shown before goes: it would otherwise still be drawn, unsized and uncoloured.
    if (_geometryElement && _geometryElement->getGeometry())
        _transform->removeChild(_geometryElement->getGeometry());
    // The pointer changes only after the removal above, which finds the old geometry through it.
    _geometryElement = element;
    if (element && element->getGeometry()) _transform->appendChild(element->getGeometry());
}

// A natural size of 50 x 20 with margins 4 and 3 gives 58 x 26; depth has no margin.
zuVec3f zuDefaultAspectElement::getMinSize() const {
    const zuVec3f natural = _geometryElement ? _geometryElement->getDefaultSize() : zuVec3f(0, 0, 0);
    return natural + zuVec3f(2 * _hMargin, 2 * _vMargin, 0);
}

void zuDefaultAspectElement::setSize(const zuVec3f& size) {
    if (!_geometryElement) return;
    const zuVec3f d = _geometryElement->getDefaultSize();
    // Height 30 around a natural 20 gives y = 5. A component lower than the element gives a
    // negative y, so the element sticks out equally at both ends.
    const float y = (size.y - d.y) * 0.5f;
    zuVec3f at(_hMargin, y, 0);
    switch (_fitMode) {
    case CENTER:
        at.x = (size.x - d.x) * 0.5f;
        break;
    case RIGHT_ALIGN:
        at.x = size.x - d.x;
        break;
    // A size of 100 x 30 with margins 4 and 3 puts the element at (4, 3) and makes it 92 x 24.
    case FIT_TO_PARENT:
        at.y = _vMargin;
        _geometryElement->setCurrentSize(zuVec3f(size.x - 2 * _hMargin, size.y - 2 * _vMargin, size.z));
        break;
    // Left alignment keeps the starting position: the horizontal margin and the centred y.
    default:
        break;
    }
    // The whole matrix is replaced, so a matrix given to the transform elsewhere lasts only until
    // the next size.
    zuMatrix44f place;
    place.makeTranslation(at);
    _transform->setMatrix(place);
}

void zuDefaultAspectElement::setColor(zuGuiComponentModel* model) {
    if (_geometryElement && _colorChanger) _geometryElement->setColor(_colorChanger->getColor(model));
}

void zuDefaultAspectElement::userCopyShallow(const zuObject* from) {
    Super::userCopyShallow(from);
    const zuDefaultAspectElement* source = static_cast<const zuDefaultAspectElement*>(from);
    _transform = zuCreate<zuTransform>(source->_transform->getMemoryPool());
    // The copy starts where the source stands, without waiting for a size.
    _transform->setMatrix(source->_transform->getMatrix());
    // The element is copied too: one element under two transforms would be placed and coloured
    // by both.
    zuGeometryElement* element = source->_geometryElement;
    _geometryElement = element ? static_cast<zuGeometryElement*>(element->createCopy()) : nullptr;
    if (_geometryElement && _geometryElement->getGeometry())
        _transform->appendChild(_geometryElement->getGeometry());
}

} // namespace Gui
} // namespace Tovi
