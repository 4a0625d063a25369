#include "panelkit/render/zuRenderer.h"

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuRenderer)
ZU_IMPLEMENT_OBJECT_LIST(zuRendererList, zuRenderer)
ZU_IMPLEMENT_DEPENDENCY_ORDERED_LIST(zuRendererOrderedList)

void zuRenderer::setVisualContext(zuVisualContext* context) {
    if (context == _visualContext) return;
    pushMemoryPoolContext();
    if (_visualContext) terminateDrawing();
    _visualContext = context;
    if (context) initializeDrawing();
    popMemoryPoolContext();
}

void zuRenderer::pushMemoryPoolContext() {
    if (_memoryPoolContext) zuMemoryPoolContext::push(_memoryPoolContext);
}

void zuRenderer::popMemoryPoolContext() {
    if (_memoryPoolContext) zuMemoryPoolContext::pop();
}

namespace {
// Keeps the list alive for the walk in case a renderer drops the host's last reference to it. A
// list nobody holds yet is left alone: holding and releasing it would destroy it.
zuSmartPointer<zuRendererOrderedList> holdForWalk(zuRendererOrderedList* list) {
    return list->getRefCount() > 0 ? zuSmartPointer<zuRendererOrderedList>(list) : nullptr;
}

template <class Call> void walk(zuRendererOrderedList* list, Call call) {
    zuSmartPointer<zuRendererOrderedList> hold = holdForWalk(list);
    for (uint32_t i = 0; i < list->getCount(); ++i) {
        zuSmartPointer<zuRenderer> r = list->get(i);
        r->pushMemoryPoolContext();
        call(r.get());
        r->popMemoryPoolContext();
    }
}
} // namespace

void zuRendererOrderedList::traverseAll() {
    walk(this, [](zuRenderer* r) { r->traverse(); });
}

void zuRendererOrderedList::drawAll() {
    walk(this, [](zuRenderer* r) { r->draw(); });
}

bool zuRendererOrderedList::runFrame(zuVisualContext* context) {
    if (!context || context->getSkipFrame()) return false;
    zuSmartPointer<zuRendererOrderedList> hold = holdForWalk(this);
    traverseAll();
    if (!context->beginScene()) return false;
    drawAll();
    context->endScene();
    return true;
}

} // namespace Gui
} // namespace Tovi
