#pragma once
#include "foundation/math/zuMatrix.h"
#include "foundation/math/zuRay.h"
#include "foundation/sg/zuGraphPath.h"
#include "foundation/sg/zuIntersectTraversal.h"
#include "panelkit/framework/zuModel.h"

namespace Tovi {
namespace Gui {

class zuGuiSystem;
class zuGuiSystemModel;

// Turns the mouse of a GUI system into the component under it and into presses. A mouse move
// places the cursor and picks: a ray through the mouse position, from in front of the GUI to behind
// it, is sent through the root component's node, and the nearest component met (the later of
// equally near ones: the one drawn on top) becomes the component under the mouse. A press focuses
// the component under the mouse (a press on empty space clears the focus) and pushes it; the
// release lets go of whatever was pushed, wherever the mouse is.
//
// A disabled component under the mouse is neither focused nor pushed by a press (the press leaves
// the focus where it was); it is still what the mouse is over.
//
// _guiSystem: back reference to the owner. _impactLength / _hit / _hitPath: the nearest hit of the
// pick in progress. _inverseProjectionMatrix: from normalised mouse coordinates to GUI pixels.
#define ZU_FIELDS_zuMousePosObserver(F)                                                                      \
    F(zuGuiSystem*, _guiSystem, nullptr, .noWrite())                                                         \
    F(zuSmartPointer<zuIntersectTraversal>, _intersectTraversal, nullptr, .owned().noWrite())                \
    F(zuSmartPointer<zuRay>, _ray, nullptr, .owned().noWrite())                                              \
    F(float, _impactLength, 0.0f, .noWrite())                                                                \
    F(bool, _hit, false, .noWrite())                                                                         \
    F(zuSmartPointer<zuGraphPath>, _hitPath, nullptr, .owned().noWrite())                                    \
    F(zuMatrix44f, _inverseProjectionMatrix, zuMatrix44f(), .noWrite())

class ZU_PANELKIT_API zuMousePosObserver : public zuView {
    ZU_DECLARE_CLASS(zuMousePosObserver, zuView)
public:
    bool isCompatible(zuModel* model) override;
    void notify(const zuNotifyEvent& event) override;

    void setGuiSystem(zuGuiSystem* system) { _guiSystem = system; }
    // Picks the component under the mouse and stores it in the model (always, even when it is
    // the same), telling the other views.
    void setComponentUnderCursor(zuGuiSystemModel* model);
    // One hit of the pick in progress: the nearest so far is kept, the later of equal ones.
    void hit(zuHit* hit);

    // The observer picking right now: the one slot the hit callback reaches it through, set only
    // for the length of one pick.
    static zuMousePosObserver* getCurrentPicker() { return s_currentPicker; }

    void userInstantiate() override;

private:
    static int hitCallback(zuHit* hit);
    static zuMousePosObserver* s_currentPicker;
};

} // namespace Gui
} // namespace Tovi
