/*
 * Answers the model's notifications: attaching or a new projection refreshes the stored inverse
 * matrix, a mouse move places the cursor and picks, and a change of the pressed state moves focus
 * and push. Picking sends one ray through the scene and collects hits by way of a static slot,
 * because the callback receives a hit and no observer. Its result is stored in the model, where
 * the press handling reads it, so a press acts on the component found by the last pick.
 */
#include "panelkit/system/zuMousePosObserver.h"

#include "panelkit/system/zuGuiSystem.h"
#include "panelkit/system/zuGuiSystemModel.h"

#include <cmath>

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuMousePosObserver)

zuMousePosObserver* zuMousePosObserver::s_currentPicker = nullptr;

void zuMousePosObserver::userInstantiate() {
    Super::userInstantiate();
    zuSmartPointer<zuProbe> probe = zuCreate<zuProbe>(getMemoryPool());
    probe->appendRay(_ray, zuProbe::kGeometry);
    _intersectTraversal->setProbe(probe);
    _intersectTraversal->setOptions(zuIntersectTraversal::kAllHits);
    _intersectTraversal->setHitCallback(&hitCallback);
}

bool zuMousePosObserver::isCompatible(zuModel* model) {
    return model && model->isOfType(zuGuiSystemModel::getClassMeta());
}

int zuMousePosObserver::hitCallback(zuHit* hit) {
    if (s_currentPicker) s_currentPicker->hit(hit);
    return 0;
}

void zuMousePosObserver::hit(zuHit* h) {
    // Written as a negated <= so that a distance that is not a number is rejected too.
    if (!h || !(h->getDistance() <= _impactLength)) return;
    _hit = true;
    _impactLength = h->getDistance();
    _hitPath->copyFrom(h->getPath());
}

void zuMousePosObserver::notify(const zuNotifyEvent& event) {
    zuGuiSystemModel* m = zuCast<zuGuiSystemModel>(_model);
    if (!m) return;
    if (event.type == zuNotifyEvent::ATTACHED ||
        (event.type == zuNotifyEvent::FIELD_CHANGED && event.field == zuGuiSystemModel::k_projectionMatrix)) {
        zuMatrix44f inverse;
        // A projection that cannot be inverted leaves the last usable inverse in place.
        if (m->getProjectionMatrix().getInverse(inverse)) _inverseProjectionMatrix = inverse;
        return;
    }
    if (event.type != zuNotifyEvent::FIELD_CHANGED) return;
    if (event.field == zuGuiSystemModel::k_mousePosition) {
        const zuVec2f mouse = m->getMousePosition();
        if (_guiSystem)
            _guiSystem->updateMouseCursorPosition(
                _inverseProjectionMatrix.transformPoint(zuVec3f(mouse.x, mouse.y, 0)));
        setComponentUnderCursor(m);
    } else if (event.field == zuGuiSystemModel::k_mousePressed) {
        zuSmartPointer<zuGuiComponent> under = m->getComponentUnderMouse();
        const bool enabled = !under || under->isEnabled();
        if (enabled && under != m->getFocusedComponent()) m->setFocusedComponent(under);
        // A release stores null, and so does a press on a disabled component or on empty space.
        m->setPushedComponent(m->getMousePressed() && enabled ? under.get() : nullptr);
    }
}

void zuMousePosObserver::setComponentUnderCursor(zuGuiSystemModel* model) {
    if (!model) return;
    zuGuiComponent* result = nullptr;
    zuGuiComponent* root = model->getRootComponent();
    const zuVec2f mouse = model->getMousePosition();
    if (root && std::isfinite(mouse.x) && std::isfinite(mouse.y)) {
        _intersectTraversal->reset();
        _ray->make(zuVec3f(mouse.x, mouse.y, -10), zuVec3f(mouse.x, mouse.y, 10));
        _ray->transform(_inverseProjectionMatrix);
        // Starting from the ray's whole length drops hits beyond its far end.
        _impactLength = _ray->getLength();
        _hit = false;
        // The former picker is put back afterwards, so a pick started inside another one does not
        // cut off the outer one's hits.
        zuMousePosObserver* previous = s_currentPicker;
        s_currentPicker = this;
        _intersectTraversal->apply(root->getNode());
        s_currentPicker = previous;
        if (_hit) result = zuGuiComponent::getFromPath(_hitPath);
    }
    model->setComponentUnderMouse(result, this);
}

} // namespace Gui
} // namespace Tovi
