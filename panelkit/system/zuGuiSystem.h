#pragma once
#include "foundation/sg/zuAttrSet.h"
#include "foundation/sg/zuTransform.h"
#include "panelkit/framework/zuGuiComponent.h"
#include "panelkit/render/zuEventReceiver.h"
#include "panelkit/system/zuGuiSystemModel.h"
#include "panelkit/system/zuGuiSystemRenderer.h"
#include "panelkit/system/zuMouseCursor.h"

namespace Tovi {
namespace Gui {

class zuMousePosObserver;

// The root of an on-screen GUI: an event receiver that turns keys, the mouse and game controllers
// into its model (window size, mouse, focused, pushed and hovered components), which three
// observers made with it turn into the projection, picking and cursor placement, and the flags of
// the components' models. Its renderer draws the GUI's scene graph (_root, an attribute set whose
// attributes apply to every component: the root component's node, then the cursor).
//
// Keys: tab moves the focus to the next component, the arrows left, up, right and down; enter and
// space press the focused component (push and release at once, like a click). Controller buttons:
// back and right trigger next, left trigger previous, the pad's four directions, south presses.
// Each of these is consumed on press and on release; the action happens on the press. The mouse
// moves hover (and focus, which follows it), button 0 presses. While the model's _active is false
// the system ignores input, except for window size and close.
//
// The GUI may draw a mouse cursor of its own (setMouseCursor), last, with its hot spot at the mouse.
// A hidden cursor stays in the scene, fully transparent, and is not drawn at all.
//
// A component that leaves the tree (removed from its container, or the root replaced) is let go
// of first: the focus moves on to the next component, nothing stays pushed or hovered. A disabled
// component is neither focused by the mouse nor pressed.
#define ZU_FIELDS_zuGuiSystem(F)                                                                             \
    F(zuSmartPointer<zuGuiSystemRenderer>, _renderer, nullptr, .owned().noWrite())                           \
    F(zuSmartPointer<zuGuiSystemModel>, _model, nullptr, .owned().noWrite())                                 \
    F(zuSmartPointer<zuViewList>, _viewList, nullptr, .owned().noWrite())                                    \
    F(zuSmartPointer<zuAttrSet>, _root, nullptr, .owned("Node").noWrite())                                   \
    F(zuSmartPointer<zuMouseCursor>, _mouseCursor, nullptr, .noWrite())                                      \
    F(zuSmartPointer<zuTransform>, _mouseCursorTransform, nullptr, .owned("Node").noWrite())                 \
    F(bool, _mouseCursorVisible, false, )

class ZU_PANELKIT_API zuGuiSystem : public zuEventReceiver {
    ZU_DECLARE_CLASS(zuGuiSystem, zuEventReceiver)
public:
    bool keyEvent(zuKey::KEY_VALUES key, bool pressed) override;
    bool mouseMotionEvent(float x, float y) override;
    bool mouseButtonEvent(zuMouse::MOUSE_BUTTON button, bool pressed) override;
    bool controllerButtonEvent(int controller, zuController::BUTTONS button, bool pressed) override;
    bool windowResizeEvent(int width, int height) override;
    bool windowCloseEvent() override;

    // The top of the component tree (null: none). The old root's focused, pushed and hovered
    // components are let go of first.
    void setRootComponent(zuGuiComponent* component);
    zuGuiComponent* getRootComponent() const { return _model->getRootComponent(); }
    // Always tells the model's views, also for the component focused already.
    void setFocusedComponent(zuGuiComponent* component);
    zuGuiComponent* getFocusedComponent() const { return _model->getFocusedComponent(); }

    // The cursor drawn by the GUI (null: none); its picture comes with the render state it needs.
    // The cursor is placed at once. A cursor without a picture draws nothing.
    void setMouseCursor(zuMouseCursor* cursor);
    zuMouseCursor* getMouseCursor() const { return _mouseCursor; }
    // Shows (white) or hides (transparent) the cursor; nothing without a cursor.
    void showCursor(bool visible);

    zuGuiSystemModel* getModel() const { return _model; }
    zuGuiSystemRenderer* getRenderer() const { return _renderer; }
    zuAttrSet* getRoot() const { return _root; }
    bool getMouseCursorVisible() const { return _mouseCursorVisible; }
    // Whether the window asked to close (it stays so).
    bool closeRequested() const { return _model->getWindowCloseRequested(); }
    // A render attribute that applies to every component (fonts' textures, say).
    void appendSharedAttr(zuAttribute* attr);

    // Called by containers before `component` leaves the tree: the focus, a push and the
    // mouse-over inside it are let go of.
    void componentLeaving(zuGuiComponent* component);

    void userInstantiate() override;
    void userRelease() override;

protected:
    // Moves the focus in `dir`: the focused component's controller may take the move itself;
    // otherwise the next enabled component that way, or none (the next move starts from the root).
    void move(ZU_DIRECTION dir);
    // Pushes and releases the focused component.
    void pressFocusedComponent();
    // The component after `c` in `dir` (from the root when c is null): up through the containers
    // until one has a next child that way, then down into it as far as it goes.
    zuGuiComponent* getNextComponent(zuGuiComponent* c, ZU_DIRECTION dir);

private:
    friend class zuMousePosObserver;
    void updateMouseCursorPosition(const zuVec3f& position);
    // The next enabled component in `dir` that is not inside `outside`.
    zuGuiComponent* nextOutside(zuGuiComponent* outside, ZU_DIRECTION dir);
    // Forgets focus, push and hover inside `c`, moving the focus on when `moveFocus`.
    void letGo(zuGuiComponent* c, bool moveFocus);
};

} // namespace Gui
} // namespace Tovi
