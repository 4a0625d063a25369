#pragma once
#include "foundation/math/zuMatrix.h"
#include "foundation/math/zuVec.h"
#include "panelkit/framework/zuGuiComponent.h"
#include "panelkit/framework/zuModel.h"

namespace Tovi {
namespace Gui {

// The state of a GUI system, watched by its observers: the window size in pixels, the mouse
// position (normalised by the display library: -1..1, x to the right, y up) and button 0, the
// view and projection of the GUI, whether input is handled, and the root, focused, hovered and
// pushed components. The field setters store and tell every view (no comparison: a mouse that
// moves to where it was is picked again, since the tree under it may have moved).
#define ZU_FIELDS_zuGuiSystemModel(F)                                                                        \
    F(zuVec2f, _windowSize, (zuVec2f(0, 0)), )                                                               \
    F(zuVec2f, _mousePosition, (zuVec2f(0, 0)), )                                                            \
    F(bool, _mousePressed, false, )                                                                          \
    F(zuMatrix44f, _viewMatrix, (zuGuiSystemModel::defaultViewMatrix()), )                                   \
    F(zuMatrix44f, _projectionMatrix, zuMatrix44f(), )                                                       \
    F(bool, _active, true, )                                                                                 \
    F(zuSmartPointer<zuGuiComponent>, _rootComponent, nullptr, .noWrite())                                   \
    F(zuSmartPointer<zuGuiComponent>, _focusedComponent, nullptr, .noWrite())                                \
    F(zuSmartPointer<zuGuiComponent>, _componentUnderMouse, nullptr, .noWrite())                             \
    F(zuSmartPointer<zuGuiComponent>, _pushedComponent, nullptr, .noWrite())                                 \
    F(bool, _windowCloseRequested, false, )

class ZU_PANELKIT_API zuGuiSystemModel : public zuModel {
    ZU_DECLARE_CLASS(zuGuiSystemModel, zuModel)
public:
    // The identity moved by (0.375, 0.375, -0.5): pixel edges fall between sample points.
    static zuMatrix44f defaultViewMatrix() {
        zuMatrix44f m;
        m.makeTranslation(zuVec3f(0.375f, 0.375f, -0.5f));
        return m;
    }

    const zuVec2f& getWindowSize() const { return _windowSize; }
    void setWindowSize(const zuVec2f& size);
    const zuVec2f& getMousePosition() const { return _mousePosition; }
    void setMousePosition(const zuVec2f& position);
    bool getMousePressed() const { return _mousePressed; }
    void setMousePressed(bool pressed);
    const zuMatrix44f& getViewMatrix() const { return _viewMatrix; }
    void setViewMatrix(const zuMatrix44f& m, zuView* source = nullptr);
    const zuMatrix44f& getProjectionMatrix() const { return _projectionMatrix; }
    void setProjectionMatrix(const zuMatrix44f& m, zuView* source = nullptr);
    bool getActive() const { return _active; }
    void setActive(bool active);
    zuGuiComponent* getRootComponent() const { return _rootComponent; }
    void setRootComponent(zuGuiComponent* c);
    zuGuiComponent* getFocusedComponent() const { return _focusedComponent; }
    // Always tells the views, also when c is focused already (it loses the focus and gets it back).
    void setFocusedComponent(zuGuiComponent* c);
    zuGuiComponent* getComponentUnderMouse() const { return _componentUnderMouse; }
    void setComponentUnderMouse(zuGuiComponent* c, zuView* source = nullptr);
    zuGuiComponent* getPushedComponent() const { return _pushedComponent; }
    void setPushedComponent(zuGuiComponent* c);
    bool getWindowCloseRequested() const { return _windowCloseRequested; }
    void setWindowCloseRequested(bool requested);
};

} // namespace Gui
} // namespace Tovi
