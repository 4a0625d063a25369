/*
 * Passes child operations on to the box model, which getBoxModel looks up and casts anew on each
 * call, so a model that is missing or of another type gives 0, null or false.
 */
#include "panelkit/layout/zuBoxComponent.h"

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuBoxComponent)

int zuBoxComponent::getChildCount() const {
    zuBoxModel* m = getBoxModel();
    return m ? m->getChildCount() : 0;
}

zuGuiComponent* zuBoxComponent::getChild(int i) const {
    zuBoxModel* m = getBoxModel();
    return m ? m->getChild(i) : nullptr;
}

bool zuBoxComponent::insertChild(int index, zuGuiComponent* child) {
    zuBoxModel* m = getBoxModel();
    // False means either that there is no box model or that the model refused the child.
    return m && m->insertChild(index, child);
}

bool zuBoxComponent::appendChild(zuGuiComponent* child) {
    zuBoxModel* m = getBoxModel();
    return m && m->appendChild(child);
}

bool zuBoxComponent::removeChild(int index) {
    zuBoxModel* m = getBoxModel();
    return m && m->removeChild(index);
}

bool zuBoxComponent::removeChild(zuGuiComponent* child) {
    zuBoxModel* m = getBoxModel();
    return m && m->removeChild(child);
}

} // namespace Gui
} // namespace Tovi
