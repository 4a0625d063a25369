/*
 * Shows a widget's elements under its node and turns model changes into colouring and placing.
 * Linking appends the transforms, colours the elements and measures them. Measuring places nothing
 * itself: it sets or announces the model's size, and modelChanged answers that size change with
 * setSizes.
 */
#include "panelkit/elements/zuDefaultAspect.h"

#include "foundation/core/zuReport.h"
#include "panelkit/framework/zuGuiComponentModel.h"
#include "panelkit/framework/zuGuiComponentNode.h"
#include "panelkit/widgets/zuOnOffModel.h"

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuDefaultAspect)

zuGuiComponentModel* zuDefaultAspect::componentModel() const { return zuCast<zuGuiComponentModel>(_model); }

void zuDefaultAspect::appendElement(zuDefaultAspectElement* element) {
    if (!element) {
        zuReportWarning("A default aspect cannot show a null element.");
        return;
    }
    _elementList->append(element);
}

void zuDefaultAspect::initialize() {
    // Without a node nothing is shown, coloured or measured.
    if (!_node) return;
    for (zuDefaultAspectElement* e : *_elementList) _node->appendChild(e->getTransform());
    setColors();
    updateSize();
}

void zuDefaultAspect::uninitialize() {
    // By identity: elements appended since the link were never shown.
    if (_node)
        for (int i = static_cast<int>(_elementList->getCount()) - 1; i >= 0; --i)
            _node->removeChild(_elementList->get(static_cast<uint32_t>(i))->getTransform());
    if (zuGuiComponentModel* m = componentModel()) m->setSize(zuVec3f(0, 0, 0));
}

void zuDefaultAspect::modelChanged(const zuNotifyEvent& event) {
    if (event.type != zuNotifyEvent::FIELD_CHANGED) return;
    const zuMetaField* f = event.field;
    if (f == zuGuiComponentModel::k_hasFocus || f == zuGuiComponentModel::k_pushed ||
        f == zuGuiComponentModel::k_enabled || f == zuOnOffModel::k_value)
        setColors();
    else if (f == zuGuiComponentModel::k_size)
        setSizes();
}

void zuDefaultAspect::setColors() {
    zuGuiComponentModel* m = componentModel();
    for (zuDefaultAspectElement* e : *_elementList) e->setColor(m);
}

// The maximum is taken per axis, so the result may be no single element's size: (40, 10, 0) and
// (20, 30, 0) give (40, 30, 0). An empty list gives (0, 0, 0).
void zuDefaultAspect::updateSize() {
    zuVec3f size(0, 0, 0);
    for (const zuDefaultAspectElement* e : *_elementList) {
        const zuVec3f s = e->getMinSize();
        for (int a = 0; a < 3; ++a)
            if (s[a] > size[a]) size[a] = s[a];
    }
    // Stored before the model is told, so that a view measuring in answer to the notification
    // finds the new minimum.
    _minSize = size;
    zuGuiComponentModel* m = componentModel();
    if (!m) return;
    // The announcement also places the elements again, which an element with a new natural size
    // needs even when the largest size is unchanged.
    if (m->getSize() == size)
        m->notifyFieldChanged(zuGuiComponentModel::k_size);
    else
        m->setSize(size);
}

void zuDefaultAspect::setSizes() {
    zuGuiComponentModel* m = componentModel();
    if (!m) return;
    const zuVec3f size = m->getSize();
    for (zuDefaultAspectElement* e : *_elementList) e->setSize(size);
}

void zuDefaultAspect::userCopyShallow(const zuObject* from) {
    Super::userCopyShallow(from);
    const zuDefaultAspectElementList* elements = static_cast<const zuDefaultAspect*>(from)->_elementList;
    // The copies go into a list of this aspect's own; appending to one shared with the source
    // would add elements to the source as well.
    _elementList = zuCreate<zuDefaultAspectElementList>(getMemoryPool());
    for (const zuDefaultAspectElement* e : *elements)
        _elementList->append(static_cast<zuDefaultAspectElement*>(e->createCopy()));
}

} // namespace Gui
} // namespace Tovi
