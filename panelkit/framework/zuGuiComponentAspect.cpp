/*
 * Turns the notifications of a model into the hooks an aspect implements, and passes its layout
 * requests on to zuLayoutQueue.
 */
#include "panelkit/framework/zuGuiComponentAspect.h"
#include "panelkit/framework/zuGuiComponentModel.h"
#include "panelkit/framework/zuGuiComponentNode.h"
#include "panelkit/framework/zuLayoutQueue.h"

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuGuiComponentAspect)

bool zuGuiComponentAspect::isCompatible(zuModel* model) {
    return model && model->isOfType(zuGuiComponentModel::getClassMeta());
}

void zuGuiComponentAspect::notify(const zuNotifyEvent& event) {
    switch (event.type) {
    case zuNotifyEvent::ATTACHED:
        initialize();
        break;
    case zuNotifyEvent::DETACHED:
        uninitialize();
        break;
    default:
        // An event that arrives without a model is dropped, so modelChanged can rely on _model
        // being set.
        if (_model) modelChanged(event);
        break;
    }
}

void zuGuiComponentAspect::userCopyShallow(const zuObject* from) {
    Super::userCopyShallow(from);
    _node = nullptr;
}

void zuGuiComponentAspect::userRelease() {
    // The queue keeps plain pointers, so a waiting entry must be cleared before the aspect goes.
    zuLayoutQueue::forget(this);
    Super::userRelease();
}

void zuGuiComponentAspect::requestLayout(unsigned work) { zuLayoutQueue::request(this, work); }

} // namespace Gui
} // namespace Tovi
