#pragma once
#include "foundation/core/zuObjectList.h"
#include "foundation/math/zuVec.h"
#include "panelkit/framework/zuGuiComponentAspect.h"
#include "panelkit/framework/zuGuiComponentController.h"
#include "panelkit/framework/zuGuiComponentModel.h"
#include "panelkit/framework/zuGuiComponentNode.h"

class zuGraphPath;

namespace Tovi {
namespace Gui {

class zuGuiSystem;

// A widget: a model holding its state, a controller and an optional aspect watching that model,
// and the scene-graph node the aspect draws under. A new component is unlinked; link connects the
// three (the model learns its component, the controller and then the aspect attach to the model),
// unlink and release disconnect them.
//
// Components form trees through _parent, a back reference: a container's model holds its children
// (counted) and each child knows its container without holding it. _guiSystem, set by the GUI
// system on its root, is a back reference too. Nothing here holds a count upwards, so a tree never
// keeps itself alive.
#define ZU_FIELDS_zuGuiComponent(F)                                                                          \
    F(zuSmartPointer<zuGuiComponentController>, _controller, nullptr, )                                      \
    F(zuSmartPointer<zuGuiComponentModel>, _model, nullptr, )                                                \
    F(zuSmartPointer<zuGuiComponentAspect>, _aspect, nullptr, )                                              \
    F(zuGuiComponent*, _parent, nullptr, .noWrite())                                                         \
    F(zuGuiSystem*, _guiSystem, nullptr, .noWrite())                                                         \
    F(zuSmartPointer<zuGuiComponentNode>, _node, nullptr, .owned("Node"))                                    \
    F(bool, _linked, false, .noWrite())

class ZU_PANELKIT_API zuGuiComponent : public zuObject {
    ZU_DECLARE_CLASS(zuGuiComponent, zuObject)
public:
    // Reference assignments; they do not link an unlinked component. On a linked one the parts are
    // unlinked first and linked again after the change, so the controller and aspect watch the
    // model the component holds and never one it dropped.
    void setController(zuGuiComponentController* controller);
    void setModel(zuGuiComponentModel* model);
    void setAspect(zuGuiComponentAspect* aspect);
    zuGuiComponentController* getController() const { return _controller; }
    zuGuiComponentModel* getModel() const { return _model; }
    zuGuiComponentAspect* getAspect() const { return _aspect; }
    zuGuiComponentNode* getNode() const { return _node; }

    // Connects model, controller and aspect: the model's component becomes this one, the
    // controller attaches to the model, then the aspect gets the node and attaches (its initialize
    // runs with the node set). Nothing when already linked; a component without a controller or a
    // model is not linked (warning).
    void link();
    // The reverse: the aspect detaches (uninitialize runs with the node still set) and loses the
    // node, the controller detaches, the model forgets the component. Nothing when not linked.
    void unlink();
    bool isLinked() const { return _linked; }

    // The containing component. A parent inside this component's own subtree (this component
    // included) would close a loop: it is refused with a warning and the answer is false.
    // Containers make a component their child only when this answers true.
    bool setParent(zuGuiComponent* parent);
    zuGuiComponent* getParent() const { return _parent; }
    // True when this component is `c` or lies above it.
    bool isAncestorOf(const zuGuiComponent* c) const;
    void setGuiSystem(zuGuiSystem* system) { _guiSystem = system; }
    // The first GUI system found walking up through the parents from this component; null outside
    // any GUI.
    zuGuiSystem* getGuiSystem() const;

    // The model's state; without a model, the defaults of a new model.
    bool isEnabled() const { return _model ? _model->getEnabled() : true; }
    bool hasFocus() const { return _model && _model->getHasFocus(); }
    bool isMouseOver() const { return _model && _model->getMouseOver(); }
    bool isPushed() const { return _model && _model->getPushed(); }
    zuVec3f getSize() const { return _model ? _model->getSize() : zuVec3f(0, 0, 0); }
    // Forward to the model's notifying setters (nothing without a model).
    void setEnabled(bool enabled);
    void setHasFocus(bool focus);
    void setMouseOver(bool over);
    void setPushed(bool pushed);
    void setSize(const zuVec3f& size);

    // The aspect's sizes; without an aspect (0, 0, 0) and the float maximum on every axis.
    zuVec3f getMinSize() const;
    zuVec3f getMaxSize() const;
    // The controller's answer (null without a controller).
    zuGuiComponent* getNextChild(zuGuiComponent* child, ZU_DIRECTION dir);

    // The component of the deepest component node on the path (walking from its top towards its
    // root); null when none lies on it or the path is empty.
    static zuGuiComponent* getFromPath(const zuGraphPath* path);

    void userInstantiate() override;
    // A linked component unlinks first; its node forgets it.
    void userRelease() override;
    // A copy is unlinked, in no tree, and has a node of its own.
    void userCopyShallow(const zuObject* from) override;

private:
    // Runs `change` with the parts unlinked when the component is linked.
    template <class Change> void relinkAround(Change change);
};

ZU_DECLARE_OBJECT_LIST(ZU_PANELKIT_API, zuGuiComponentList, zuGuiComponent)

} // namespace Gui
} // namespace Tovi
