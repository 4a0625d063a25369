/*
 * Feeds input events into the model and carries out focus navigation, presses, changes of the root
 * and the GUI's own cursor. Events mostly just store a value; the observers made in
 * userInstantiate react to the notification, so a handler that reads the model afterwards sees
 * their result. Navigation asks the containers for the next child, climbing and descending the
 * component tree, and ends in the model's focused component. Views and controllers run inside
 * these calls and may change the model or drop references, which is why components and the system
 * itself are held meanwhile.
 */
#include "panelkit/system/zuGuiSystem.h"

#include "foundation/core/zuReport.h"
#include "panelkit/system/zuActiveComponentsObserver.h"
#include "panelkit/system/zuMousePosObserver.h"
#include "panelkit/system/zuWindowSizeObserver.h"

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuGuiSystem)

namespace {
// Spots a walk that has come round to where it was (Brent's method: constant memory). Custom
// controllers can send navigation round in a loop that never reaches an enabled component.
class LoopGuard {
public:
    // The mark jumps to the current component after steps 1, 3, 7, 15 and so on, so it ends up
    // inside a loop that does not contain the start. For the walk a, b, c, b, c the mark is c from
    // the third step, and the fifth returns true.
    explicit LoopGuard(const zuGuiComponent* start) : _mark(start) {}
    // True when `c` closes a loop.
    bool step(const zuGuiComponent* c) {
        if (c == _mark) return true;
        if (++_steps == _power) {
            _mark = c;
            _power *= 2;
            _steps = 0;
        }
        return false;
    }

private:
    const zuGuiComponent* _mark;
    unsigned long _power = 1, _steps = 0;
};

void reportLoop() { zuReportWarning("Focus navigation went round in a loop; the focus was cleared."); }
} // namespace

void zuGuiSystem::userInstantiate() {
    Super::userInstantiate();
    zuSmartPointer<zuWindowSizeObserver> size = zuCreate<zuWindowSizeObserver>(getMemoryPool());
    size->setModel(_model);
    _viewList->append(size);
    zuSmartPointer<zuMousePosObserver> mouse = zuCreate<zuMousePosObserver>(getMemoryPool());
    // Set before the model, so that the observer knows its system by the time the model can notify
    // it.
    mouse->setGuiSystem(this);
    mouse->setModel(_model);
    _viewList->append(mouse);
    zuSmartPointer<zuActiveComponentsObserver> active = zuCreate<zuActiveComponentsObserver>(getMemoryPool());
    active->setModel(_model);
    _viewList->append(active);
    // The cursor's transform stays the last child of _root for good; setRootComponent relies on
    // this when it counts children.
    _root->appendChild(_mouseCursorTransform);
    _renderer->setRoot(_root);
    _renderer->setModel(_model);
}

void zuGuiSystem::userRelease() {
    // The observers and the root component may be held elsewhere and outlive the system, so their
    // pointers back to it are cleared. A root that belongs to another system by now is left alone.
    for (uint32_t i = 0; i < _viewList->getCount(); ++i)
        if (zuMousePosObserver* m = zuCast<zuMousePosObserver>(_viewList->get(i))) m->setGuiSystem(nullptr);
    if (zuGuiComponent* root = _model->getRootComponent())
        if (root->getGuiSystem() == this) root->setGuiSystem(nullptr);
    Super::userRelease();
}

bool zuGuiSystem::keyEvent(zuKey::KEY_VALUES key, bool pressed) {
    if (!_model->getActive()) return false;
    ZU_DIRECTION dir = ZU_DIRECTION_NEXT;
    bool press = false;
    switch (key) {
    case zuKey::KEY_TAB:
        dir = ZU_DIRECTION_NEXT;
        break;
    case zuKey::KEY_ENTER:
    case zuKey::KEY_SPACE:
        press = true;
        break;
    case zuKey::KEY_LEFT:
        dir = ZU_DIRECTION_LEFT;
        break;
    case zuKey::KEY_UP:
        dir = ZU_DIRECTION_UP;
        break;
    case zuKey::KEY_RIGHT:
        dir = ZU_DIRECTION_RIGHT;
        break;
    case zuKey::KEY_DOWN:
        dir = ZU_DIRECTION_DOWN;
        break;
    default:
        return false;
    }
    // The action may drop the last reference to the system. With a count of zero nothing is held,
    // since releasing that hold would destroy the object.
    zuSmartPointer<zuGuiSystem> self = getRefCount() > 0 ? this : nullptr;
    if (pressed) press ? pressFocusedComponent() : move(dir);
    return true;
}

// The controller's index is ignored: every controller moves the same focus.
bool zuGuiSystem::controllerButtonEvent(int, zuController::BUTTONS button, bool pressed) {
    if (!_model->getActive()) return false;
    ZU_DIRECTION dir = ZU_DIRECTION_NEXT;
    bool press = false;
    switch (button) {
    case zuController::BUTTON_BACK:
    case zuController::BUTTON_RIGHT_TRIGGER:
        dir = ZU_DIRECTION_NEXT;
        break;
    case zuController::BUTTON_LEFT_TRIGGER:
        dir = ZU_DIRECTION_PREV;
        break;
    case zuController::BUTTON_DPAD_UP:
        dir = ZU_DIRECTION_UP;
        break;
    case zuController::BUTTON_DPAD_RIGHT:
        dir = ZU_DIRECTION_RIGHT;
        break;
    case zuController::BUTTON_DPAD_DOWN:
        dir = ZU_DIRECTION_DOWN;
        break;
    case zuController::BUTTON_DPAD_LEFT:
        dir = ZU_DIRECTION_LEFT;
        break;
    case zuController::BUTTON_SOUTH:
        press = true;
        break;
    default:
        return false;
    }
    zuSmartPointer<zuGuiSystem> self = getRefCount() > 0 ? this : nullptr;
    if (pressed) press ? pressFocusedComponent() : move(dir);
    return true;
}

bool zuGuiSystem::mouseMotionEvent(float x, float y) {
    if (!_model->getActive()) return false;
    zuSmartPointer<zuGuiSystem> self = getRefCount() > 0 ? this : nullptr;
    _model->setMousePosition(zuVec2f(x, y));
    // Motion is consumed only while something is pushed; mere hovering leaves it to others.
    return _model->getPushedComponent() != nullptr;
}

bool zuGuiSystem::mouseButtonEvent(zuMouse::MOUSE_BUTTON button, bool pressed) {
    if (!_model->getActive() || button != zuMouse::BUTTON_LEFT) return false;
    zuSmartPointer<zuGuiSystem> self = getRefCount() > 0 ? this : nullptr;
    _model->setMousePressed(pressed);
    return _model->getComponentUnderMouse() != nullptr;
}

bool zuGuiSystem::windowResizeEvent(int width, int height) {
    _model->setWindowSize(zuVec2f(static_cast<float>(width), static_cast<float>(height)));
    return false;
}

bool zuGuiSystem::windowCloseEvent() {
    _model->setWindowCloseRequested(true);
    return true;
}

void zuGuiSystem::setFocusedComponent(zuGuiComponent* component) { _model->setFocusedComponent(component); }

void zuGuiSystem::appendSharedAttr(zuAttribute* attr) { _root->appendAttr(attr); }

void zuGuiSystem::setRootComponent(zuGuiComponent* component) {
    zuSmartPointer<zuGuiComponent> old = _model->getRootComponent();
    if (component == old) return;
    if (old) {
        // Done while the old tree is still in place. The focus is cleared rather than moved, as
        // the whole tree goes.
        letGo(old, false);
        if (old->getGuiSystem() == this) old->setGuiSystem(nullptr);
    }
    _model->setRootComponent(component);
    // More than one child means that a component's node sits at 0, before the cursor. Inserting
    // the new node at 0 keeps the cursor drawn last.
    if (_root->getChildCount() > 1) _root->removeChild(0);
    if (component) {
        _root->insertChild(component->getNode(), 0);
        component->setGuiSystem(this);
    }
}

// Has to run before the removal: the search for the next focus climbs through the component's
// parent.
void zuGuiSystem::componentLeaving(zuGuiComponent* component) {
    if (component) letGo(component, true);
}

void zuGuiSystem::letGo(zuGuiComponent* c, bool moveFocus) {
    zuSmartPointer<zuGuiSystem> self = getRefCount() > 0 ? this : nullptr;
    zuSmartPointer<zuGuiComponent> hold = c;
    // The focus first: the release of a push that follows then acts on a component without it.
    if (zuGuiComponent* f = _model->getFocusedComponent(); f && c->isAncestorOf(f)) {
        zuGuiComponent* next = nullptr;
        // Onwards first, then back, in the orders the containers know: next, then the screen's.
        static const ZU_DIRECTION order[] = {ZU_DIRECTION_NEXT, ZU_DIRECTION_RIGHT, ZU_DIRECTION_DOWN,
                                             ZU_DIRECTION_PREV, ZU_DIRECTION_LEFT,  ZU_DIRECTION_UP};
        // Without moveFocus the loop does not run and the focus becomes null. Otherwise the first
        // direction with a result wins: for the last component in tab order, next may find nothing
        // and previous still give its neighbour.
        for (int i = 0; moveFocus && !next && i < 6; ++i) next = nextOutside(c, order[i]);
        _model->setFocusedComponent(next);
    }
    if (zuGuiComponent* p = _model->getPushedComponent(); p && c->isAncestorOf(p))
        _model->setPushedComponent(nullptr);
    if (zuGuiComponent* u = _model->getComponentUnderMouse(); u && c->isAncestorOf(u))
        _model->setComponentUnderMouse(nullptr);
}

zuGuiComponent* zuGuiSystem::nextOutside(zuGuiComponent* outside, ZU_DIRECTION dir) {
    LoopGuard guard(outside);
    for (zuGuiComponent* c = getNextComponent(outside, dir); c; c = getNextComponent(c, dir)) {
        // A container may lead back into the part that is leaving, so components inside it are
        // passed over, as are disabled ones.
        if (!outside->isAncestorOf(c) && c->isEnabled()) return c;
        if (guard.step(c)) return nullptr;
    }
    return nullptr;
}

// Suppose the root holds boxes A (a1, a2) and B (b1), each giving its children in order. Next from
// a2 finds nothing more in A, climbs, gets B from the root and descends to b1. Next from b1 climbs
// past the root and gives null. The result may be disabled; callers check that.
zuGuiComponent* zuGuiSystem::getNextComponent(zuGuiComponent* c, ZU_DIRECTION dir) {
    zuGuiComponent* candidate = nullptr;
    if (!c) {
        candidate = _model->getRootComponent();
        if (!candidate) return nullptr;
    } else {
        for (;;) {
            zuGuiComponent* parent = c->getParent();
            if (!parent) return nullptr;
            candidate = parent->getNextChild(c, dir);
            if (candidate) break;
            c = parent;
        }
    }
    LoopGuard guard(candidate);
    while (zuGuiComponent* inner = candidate->getNextChild(nullptr, dir)) {
        if (guard.step(inner)) {
            reportLoop();
            return nullptr;
        }
        candidate = inner;
    }
    return candidate;
}

void zuGuiSystem::move(ZU_DIRECTION dir) {
    zuSmartPointer<zuGuiComponent> f = _model->getFocusedComponent();
    if (f && f->getController() && f->getController()->userMove(dir)) {
        // Focused again although unchanged, so that the views are told.
        _model->setFocusedComponent(f);
        return;
    }
    zuGuiComponent* c = f;
    LoopGuard guard(c);
    for (;;) {
        c = getNextComponent(c, dir);
        // Ends at the last component (null), back at the start, or at an enabled one. Null clears
        // the focus, and the next move then starts from the root.
        if (!c || c == f || c->isEnabled()) break;
        if (guard.step(c)) {
            reportLoop();
            c = nullptr;
            break;
        }
    }
    _model->setFocusedComponent(c);
}

void zuGuiSystem::pressFocusedComponent() {
    zuSmartPointer<zuGuiComponent> f = _model->getFocusedComponent();
    if (!f || !f->getModel() || !f->isEnabled()) return;
    // Flips the state and restores it: a released component goes down and up, one already held by
    // the mouse goes up and down again. The model's pushed component is not involved.
    const bool pushed = f->isPushed();
    f->setPushed(!pushed);
    f->setPushed(pushed);
}

void zuGuiSystem::setMouseCursor(zuMouseCursor* cursor) {
    _mouseCursor = cursor;
    _mouseCursorTransform->removeAllChildren();
    zuGeometryElement* element = cursor ? cursor->getGeometryElement() : nullptr;
    if (element && element->getGeometry()) {
        // Whoever shows an element puts the state it needs above it.
        zuSmartPointer<zuAttrSet> state = zuCreate<zuAttrSet>(zuGetMemoryPool("Node"));
        if (zuAttributeList* shared = element->getSharableAttrs())
            for (zuAttribute* a : *shared) state->appendAttr(a);
        state->appendChild(element->getGeometry());
        _mouseCursorTransform->appendChild(state);
    }
    // Gives the new picture the visibility already chosen, which is hidden until showCursor(true)
    // is called.
    showCursor(_mouseCursorVisible);
    // Storing the same position still notifies the views, which places the new cursor without
    // waiting for the mouse to move.
    _model->setMousePosition(_model->getMousePosition());
}

// Without a cursor the wish is not remembered, so call this after setMouseCursor.
void zuGuiSystem::showCursor(bool visible) {
    if (!_mouseCursor) return;
    _mouseCursorVisible = visible;
    if (zuGeometryElement* element = _mouseCursor->getGeometryElement())
        element->setColor(visible ? zuVec4f(1, 1, 1, 1) : zuVec4f(0, 0, 0, 0));
    // Transparent is not enough: without blending a transparent picture would be drawn black.
    _mouseCursorTransform->setFlag(zuNode::kInvisible, !visible);
}

void zuGuiSystem::updateMouseCursorPosition(const zuVec3f& position) {
    if (!_mouseCursor) return;
    const zuVec2f& offset = _mouseCursor->getOffset();
    zuMatrix44f place;
    // With the mouse at (100, 50) and an offset of (4, 10) the picture moves to (96, 40), which
    // puts its point (4, 10) on the mouse.
    place.makeTranslation(position - zuVec3f(offset.x, offset.y, 0));
    _mouseCursorTransform->setMatrix(place);
}

} // namespace Gui
} // namespace Tovi
