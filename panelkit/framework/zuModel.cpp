#include "panelkit/framework/zuModel.h"

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuModel)
ZU_IMPLEMENT_CLASS(zuView)
ZU_IMPLEMENT_OBJECT_LIST(zuViewList, zuView)
ZU_IMPLEMENT_NON_REF_COUNTED_OBJECT_LIST(zuNonRefCountedViewList, zuView)
ZU_IMPLEMENT_OBJECT_LIST(zuModelList, zuModel)
ZU_IMPLEMENT_NON_REF_COUNTED_OBJECT_LIST(zuNonRefCountedModelList, zuModel)

namespace {
// A hold for the length of a call. An object nobody holds yet (count 0) is left alone, and so is
// one being released: holding and dropping either would destroy it.
template <class T> zuSmartPointer<T> holdDuringCall(T* o) {
    return o && o->getRefCount() > 0 ? zuSmartPointer<T>(o) : nullptr;
}
} // namespace

void zuModel::notifyAllViews(const zuNotifyEvent& event) {
    zuSmartPointer<zuModel> self = holdDuringCall(this);
    // The list too: it outlives the model's own release only through this hold.
    zuSmartPointer<zuNonRefCountedViewList> views = _views.get();
    for (uint32_t i = 0; i < views->getCount(); ++i) {
        zuView* view = views->get(i);
        if (!view || view == event.source) continue;
        zuSmartPointer<zuView> hold = holdDuringCall(view);
        view->notify(event);
    }
}

void zuModel::notifyFieldChanged(const zuMetaField* field, zuView* source, int index) {
    zuNotifyEvent e;
    e.type = zuNotifyEvent::FIELD_CHANGED;
    e.source = source;
    e.field = field;
    e.index = index;
    notifyAllViews(e);
}

void zuModel::notifyInserted(const zuMetaField* field, int index, zuView* source) {
    zuNotifyEvent e;
    e.type = zuNotifyEvent::INSERTED;
    e.source = source;
    e.field = field;
    e.index = index;
    notifyAllViews(e);
}

void zuModel::notifyRemoved(const zuMetaField* field, int index, zuView* source) {
    zuNotifyEvent e;
    e.type = zuNotifyEvent::REMOVED;
    e.source = source;
    e.field = field;
    e.index = index;
    notifyAllViews(e);
}

int zuModel::getAttachedViewCount() const {
    int n = 0;
    for (zuView* v : *_views)
        if (v) ++n;
    return n;
}

void zuModel::appendView(zuView* view) {
    int hole = _views->find(nullptr);
    if (hole >= 0)
        _views->set(static_cast<uint32_t>(hole), view);
    else
        _views->append(view);
    zuNotifyEvent e;
    e.type = zuNotifyEvent::ATTACHED;
    view->notify(e);
}

void zuModel::removeView(zuView* view) {
    zuNotifyEvent e;
    e.type = zuNotifyEvent::DETACHED;
    view->notify(e);
    int i = _views->find(view);
    if (i >= 0) _views->set(static_cast<uint32_t>(i), nullptr);
}

void zuModel::userRelease() {
    for (uint32_t i = 0; i < _views->getCount(); ++i) {
        zuView* view = _views->get(i);
        if (!view) continue;
        zuSmartPointer<zuView> hold = holdDuringCall(view);
        zuNotifyEvent e;
        e.type = zuNotifyEvent::DETACHED;
        view->notify(e);
        // The view may have moved on to another model while it was told.
        if (view->_model == this) view->_model = nullptr;
        if (i < _views->getCount() && _views->get(i) == view) _views->set(i, nullptr);
    }
    Super::userRelease();
}

void zuModel::userCopyShallow(const zuObject* from) {
    Super::userCopyShallow(from);
    _views = zuCreate<zuNonRefCountedViewList>(getMemoryPool());
}

void zuView::setModel(zuModel* model) {
    if (_model) {
        zuModel* old = _model;
        old->removeView(this);
        // Cleared only now: the view still reads its model while it hears DETACHED.
        if (_model == old) _model = nullptr;
    }
    _model = model;
    if (model) model->appendView(this);
}

void zuView::userRelease() {
    if (_model) setModel(nullptr);
    Super::userRelease();
}

void zuView::userCopyShallow(const zuObject* from) {
    Super::userCopyShallow(from);
    _model = nullptr;
}

} // namespace Gui
} // namespace Tovi
