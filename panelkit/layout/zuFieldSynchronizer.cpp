/*
 * Copies a changed field value from one model to the fields paired with it. A view's notify hands
 * the change to synchronizeFrom, which has each other view run synchronizeTo on its own model.
 * That model then notifies its views, so a change can travel on through another synchronizer.
 */
#include "panelkit/layout/zuFieldSynchronizer.h"

#include "foundation/core/zuReport.h"

#include <cstring>

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuFieldChangeView)
ZU_IMPLEMENT_OBJECT_LIST(zuFieldChangeViewList, zuFieldChangeView)
ZU_IMPLEMENT_CLASS(zuFieldSynchronizer)

void zuFieldChangeView::notify(const zuNotifyEvent& event) {
    // A detached view has no synchronizer, so events still reaching it are ignored.
    if (!_synchronizer || !_field) return;
    if (event.type == zuNotifyEvent::DETACHED) return;
    if (event.type == zuNotifyEvent::ATTACHED || event.field == _field) _synchronizer->synchronizeFrom(this);
}

void zuFieldChangeView::synchronizeTo(zuModel* model, const zuMetaField* field) {
    zuModel* own = getModel();
    if (!own || !model || !field || !_field) return;
    // The comparison below reads the same number of bytes from both fields, so their sizes must
    // agree.
    if (field->getKind() != _field->getKind() || field->getSize() != _field->getSize()) return;
    // Compared as stored, so that a value that is not a number counts as unchanged too.
    if (std::memcmp(_field->getAddress(own), field->getAddress(model), _field->getSize()) == 0) return;
    if (!zuMetaField::setFromField(own, _field, model, field)) return;
    own->notifyFieldChanged(_field, this);
}

bool zuFieldSynchronizer::appendModelAndField(zuModel* model, zuMetaField* field) {
    if (!model || !field) {
        zuReportWarning("A field synchronizer needs a model and a field.");
        return false;
    }
    if (!model->isOfType(field->getOwner())) {
        zuReportWarning("The field \"%s\" does not belong to a model of class %s.", field->getName().text(),
                        model->getMeta()->getName().text());
        return false;
    }
    // Comparing with the first pair is enough, since the later pairs were checked in the same way
    // when they were added.
    const zuFieldChangeView* first = getView(0);
    if (first && first->getField() &&
        (first->getField()->getKind() != field->getKind() ||
         first->getField()->getSize() != field->getSize())) {
        zuReportWarning("The field \"%s\" cannot be kept equal to the field \"%s\": their kinds differ.",
                        field->getName().text(), first->getField()->getName().text());
        return false;
    }
    zuSmartPointer<zuFieldChangeView> view = zuCreate<zuFieldChangeView>(getMemoryPool());
    // The view must be in the list and have its synchronizer and field before setModel, because
    // the attach event starts copying at once. If two pairs hold 1 and the new one holds 5, all
    // three hold 5 afterwards.
    _views->append(view);
    view->_synchronizer = this;
    view->_field = field;
    view->setModel(model);
    return true;
}

void zuFieldSynchronizer::detach(zuFieldChangeView* view) {
    // Cleared first, so the events of the detaching do not start a copy.
    view->_synchronizer = nullptr;
    view->setModel(nullptr);
}

void zuFieldSynchronizer::removeModelAndField(zuModel* model, zuMetaField* field) {
    // Goes backwards, because each removal shifts the pairs after it.
    for (int i = getCount() - 1; i >= 0; --i) {
        zuFieldChangeView* v = getView(i);
        if (v && v->getModel() == model && v->getField() == field) removeModelAndField(i);
    }
}

void zuFieldSynchronizer::removeModelAndField(int index) {
    // Held, so the view outlives its removal from the list until it is detached.
    zuSmartPointer<zuFieldChangeView> v = getView(index);
    if (!v) return;
    _views->remove(static_cast<uint32_t>(index));
    detach(v);
}

void zuFieldSynchronizer::synchronizeFrom(zuFieldChangeView* view) {
    zuModel* model = view->getModel();
    const zuMetaField* field = view->getField();
    if (!model || !field) return;
    // Held: a view told of a copy may remove pairs or release this synchronizer.
    zuSmartPointer<zuFieldSynchronizer> self = getRefCount() > 0 ? this : nullptr;
    // The list is held on its own and its count read again on each turn, since a copy can lead to
    // pairs being removed during the loop.
    zuSmartPointer<zuFieldChangeViewList> views = _views.get();
    for (uint32_t i = 0; i < views->getCount(); ++i) {
        zuSmartPointer<zuFieldChangeView> w = views->get(i);
        // Skips the source view and views detached since the loop began.
        if (w && w != view && w->_synchronizer == this) w->synchronizeTo(model, field);
    }
}

void zuFieldSynchronizer::userRelease() {
    // The views hold plain back references and may outlive this object, so these are cleared
    // before the base class releases it.
    for (uint32_t i = 0; i < _views->getCount(); ++i)
        if (zuFieldChangeView* v = _views->get(i)) detach(v);
    Super::userRelease();
}

} // namespace Gui
} // namespace Tovi
