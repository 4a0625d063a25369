/*
 * Ties a component's model, controller, aspect and node together and keeps their connections in
 * step with the _linked flag. link points the model at the component and then attaches the
 * controller and the aspect to it; unlink undoes this in reverse order, and the part setters go
 * through both when the component is linked. State setters only forward to the model, whose
 * notifications reach the attached views, while the GUI system is looked up along the _parent
 * references.
 */
#include "panelkit/framework/zuGuiComponent.h"

#include "foundation/core/zuReport.h"
#include "foundation/sg/zuGraphPath.h"
#include "panelkit/system/zuGuiSystem.h"

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuGuiComponent)
ZU_IMPLEMENT_OBJECT_LIST(zuGuiComponentList, zuGuiComponent)

void zuGuiComponent::userInstantiate() {
    Super::userInstantiate();
    // _node is used without a check, so it has to exist once the base call returns.
    _node->setComponent(this);
}

void zuGuiComponent::userRelease() {
    // Unlinking comes before the base release, so the parts detach while this component's fields
    // are still set.
    unlink();
    if (_node && _node->getComponent() == this) _node->setComponent(nullptr);
    Super::userRelease();
}

void zuGuiComponent::userCopyShallow(const zuObject* from) {
    Super::userCopyShallow(from);
    _parent = nullptr;
    _guiSystem = nullptr;
    // A true carried over from the source would make link on the copy return at once without
    // connecting anything.
    _linked = false;
    // The pool is read from the old _node before the new node replaces it. With a shared node,
    // getFromPath could answer with only one of the two components.
    _node = zuCreate<zuGuiComponentNode>(_node ? _node->getMemoryPool() : getMemoryPool());
    _node->setComponent(this);
}

template <class Change> void zuGuiComponent::relinkAround(Change change) {
    if (!_linked) {
        change();
        return;
    }
    // Held: unlinking may release the last outside reference to this component's parts.
    zuSmartPointer<zuGuiComponent> self = getRefCount() > 0 ? this : nullptr;
    // The order matters: unlink detaches through the old pointers and link attaches through the
    // new ones. After a change to null, as in setModel(nullptr), link warns and the component
    // stays unlinked.
    unlink();
    change();
    link();
}

void zuGuiComponent::setController(zuGuiComponentController* controller) {
    if (controller == _controller) return;
    relinkAround([&] { _controller = controller; });
}

void zuGuiComponent::setModel(zuGuiComponentModel* model) {
    if (model == _model) return;
    relinkAround([&] { _model = model; });
}

void zuGuiComponent::setAspect(zuGuiComponentAspect* aspect) {
    if (aspect == _aspect) return;
    relinkAround([&] { _aspect = aspect; });
}

void zuGuiComponent::link() {
    if (_linked) return;
    if (!_controller || !_model) {
        // With a controller present the missing part must be the model; when both are missing, the
        // controller is named.
        zuReportWarning("A component without a %s cannot be linked.", _controller ? "model" : "controller");
        return;
    }
    // Linked first: a part that looks at the component while it attaches sees it linked, and an
    // unlink from inside an attach finds something to undo.
    _linked = true;
    // Set before the views attach, because the controller finds its component through the model.
    _model->setComponent(this);
    _controller->setModel(_model);
    if (_aspect) {
        _aspect->setNode(_node);
        _aspect->setModel(_model);
    }
}

void zuGuiComponent::unlink() {
    if (!_linked) return;
    // Cleared first, so an unlink called again while a part detaches returns at once.
    _linked = false;
    if (_aspect) {
        _aspect->setModel(nullptr);
        _aspect->setNode(nullptr);
    }
    if (_controller) _controller->setModel(nullptr);
    // A model that has since been given to another component keeps that newer reference.
    if (_model && _model->getComponent() == this) _model->setComponent(nullptr);
}

bool zuGuiComponent::isAncestorOf(const zuGuiComponent* c) const {
    for (; c; c = c->_parent)
        if (c == this) return true;
    return false;
}

bool zuGuiComponent::setParent(zuGuiComponent* parent) {
    if (parent && isAncestorOf(parent)) {
        zuReportWarning("A component cannot be placed inside its own subtree.");
        return false;
    }
    // A null parent passes the check above and takes the component out of its tree.
    _parent = parent;
    return true;
}

zuGuiSystem* zuGuiComponent::getGuiSystem() const {
    for (const zuGuiComponent* c = this; c; c = c->_parent)
        if (c->_guiSystem) return c->_guiSystem;
    return nullptr;
}

void zuGuiComponent::setEnabled(bool enabled) {
    if (_model) _model->setEnabled(enabled);
}
void zuGuiComponent::setHasFocus(bool focus) {
    if (_model) _model->setHasFocus(focus);
}
void zuGuiComponent::setMouseOver(bool over) {
    if (_model) _model->setMouseOver(over);
}
void zuGuiComponent::setPushed(bool pushed) {
    if (_model) _model->setPushed(pushed);
}
void zuGuiComponent::setSize(const zuVec3f& size) {
    if (_model) _model->setSize(size);
}

zuVec3f zuGuiComponent::getMinSize() const { return _aspect ? _aspect->getMinSize() : zuVec3f(0, 0, 0); }

zuVec3f zuGuiComponent::getMaxSize() const {
    return _aspect ? _aspect->getMaxSize() : zuVec3f(FLT_MAX, FLT_MAX, FLT_MAX);
}

zuGuiComponent* zuGuiComponent::getNextChild(zuGuiComponent* child, ZU_DIRECTION dir) {
    return _controller ? _controller->getNextChild(child, dir) : nullptr;
}

zuGuiComponent* zuGuiComponent::getFromPath(const zuGraphPath* path) {
    if (!path) return nullptr;
    // The first component node met ends the search, even when its component is gone and the answer
    // is null. With component nodes at indexes 1 and 3 of a five-node path, the one at 3 decides.
    for (int i = path->getNodeCount() - 1; i >= 0; --i)
        if (const zuGuiComponentNode* n = zuCast<zuGuiComponentNode>(path->getNode(i)))
            return n->getComponent();
    return nullptr;
}

} // namespace Gui
} // namespace Tovi
