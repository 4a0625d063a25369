/*
 * Holds a set of on/off switches to a single selection by reacting to the switches' own change
 * events. A switch that turns on reports through its observer to valueReported, which stores the
 * index in the group's model; the model tells the selection observer, and selectionChanged then
 * turns the previous switch off. That last write reports back too, but the model already holds the
 * new index by then, so the report is ignored. _lastSelected trails the model's index until the
 * switch-over is done, and code that only renumbers members moves it first.
 */
#include "panelkit/widgets/zuRadioGroup.h"

#include "foundation/core/zuReport.h"

#include <algorithm>
#include <cstring>

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuRadioGroupModel)
ZU_IMPLEMENT_CLASS(zuOnOffValueObserver)
ZU_IMPLEMENT_OBJECT_LIST(zuOnOffValueObserverList, zuOnOffValueObserver)
ZU_IMPLEMENT_CLASS(zuRadioGroupSelectedObserver)
ZU_IMPLEMENT_CLASS(zuRadioGroup)
ZU_IMPLEMENT_CLASS(zuRadioGroupDefaultView)

void zuRadioGroupModel::setSelected(int index, zuView* source) {
    if (index == _selected) return;
    _selected = index;
    notifyFieldChanged(k_selected, source);
}

// Unlike setSelected, this has no check for an equal index: after a removal the same number can
// stand for another switch, which still has to be turned on.
void zuRadioGroupModel::tellSelected(int index) {
    _selected = index;
    notifyFieldChanged(k_selected);
}

// ---- observers

bool zuOnOffValueObserver::isCompatible(zuModel* model) {
    return model && model->isOfType(zuOnOffModel::getClassMeta());
}

void zuOnOffValueObserver::notify(const zuNotifyEvent& event) {
    if (!_group) return;
    if (event.type == zuNotifyEvent::ATTACHED ||
        (event.type == zuNotifyEvent::FIELD_CHANGED && event.field == zuOnOffModel::k_value))
        _group->valueReported(this);
}

bool zuRadioGroupSelectedObserver::isCompatible(zuModel* model) {
    return model && model->isOfType(zuRadioGroupModel::getClassMeta());
}

void zuRadioGroupSelectedObserver::notify(const zuNotifyEvent& event) {
    if (_group && event.type == zuNotifyEvent::FIELD_CHANGED && event.field == zuRadioGroupModel::k_selected)
        _group->selectionChanged();
}

// ---- the group

void zuRadioGroup::userInstantiate() {
    Super::userInstantiate();
    watchSelection();
}

void zuRadioGroup::watchSelection() {
    _selectedObserver->setGroup(this);
    _selectedObserver->setModel(_model);
}

void zuRadioGroup::userRelease() {
    _selectedObserver->setGroup(nullptr);
    _selectedObserver->setModel(nullptr);
    // The members' switches outlive the group: its observers leave them now.
    for (zuOnOffValueObserver* o : *_observerList) {
        // With the group cleared first, an event sent while the model is being detached ends at
        // the null check in notify.
        o->setGroup(nullptr);
        o->setModel(nullptr);
    }
    _observerList->removeAll();
    Super::userRelease();
}

void zuRadioGroup::userCopyShallow(const zuObject* from) {
    Super::userCopyShallow(from);
    // A model, observer and list of its own keep the copy's selection and members apart from the
    // source's; -1 matches the new model's empty selection.
    _model = zuCreate<zuRadioGroupModel>(getMemoryPool());
    _selectedObserver = zuCreate<zuRadioGroupSelectedObserver>(getMemoryPool());
    _observerList = zuCreate<zuOnOffValueObserverList>(getMemoryPool());
    _lastSelected = -1;
    watchSelection();
}

zuOnOffModel* zuRadioGroup::getRadioModel(int index) const {
    zuOnOffValueObserver* o = index >= 0 ? _observerList->get(static_cast<uint32_t>(index)) : nullptr;
    return o ? zuCast<zuOnOffModel>(o->getModel()) : nullptr;
}

void zuRadioGroup::insertModel(int index, zuOnOffModel* model) {
    if (!model) {
        zuReportWarning("A radio group cannot take a null switch.");
        return;
    }
    if (index < 0 || index > getModelCount()) {
        zuReportWarning("A radio group cannot insert a switch at %d: it has %d.", index, getModelCount());
        return;
    }
    // Switching members runs view code that may drop the last reference to the group, so it is
    // held until the method returns. A group with a count of zero is not held, since giving back
    // that first reference could destroy it.
    zuSmartPointer<zuRadioGroup> self = getRefCount() > 0 ? this : nullptr;
    zuSmartPointer<zuOnOffValueObserver> observer = zuCreate<zuOnOffValueObserver>(getMemoryPool());
    // Listed before its model is attached, because attaching reports the value at once and
    // valueReported looks the observer up by its place.
    _observerList->insert(static_cast<uint32_t>(index), observer);
    // With member 1 selected, an insert at 0 makes it member 2. _lastSelected moves first, so
    // selectionChanged finds nothing to switch while the application's views still hear the new
    // index.
    if (index <= _model->getSelected()) {
        // The same switch stays on; only its place moved.
        _lastSelected = _model->getSelected() + 1;
        _model->tellSelected(_lastSelected);
    }
    observer->setGroup(this);
    observer->setModel(model);
    if (_alwaysSelected && _model->getSelected() < 0) {
        // Looked up again, as the attach may have changed the list through a view.
        const int at = _observerList->find(observer);
        if (at >= 0) switchMember(at, true);
    }
}

void zuRadioGroup::removeModel(int index) {
    if (index < 0 || index >= getModelCount()) {
        zuReportWarning("A radio group cannot remove switch %d: it has %d.", index, getModelCount());
        return;
    }
    zuSmartPointer<zuRadioGroup> self = getRefCount() > 0 ? this : nullptr;
    zuSmartPointer<zuOnOffValueObserver> observer = _observerList->get(static_cast<uint32_t>(index));
    _observerList->remove(static_cast<uint32_t>(index));
    observer->setGroup(nullptr);
    observer->setModel(nullptr);
    const int s = _model->getSelected();
    const int members = getModelCount();
    if (s == index) {
        // Forgetting the old index keeps selectionChanged from turning off the member that has
        // moved into that place, and lets a fallback with the same number count as a change.
        _lastSelected = -1;
        // A default of 5 with 3 members left gives 2; the inner max keeps the upper bound at 0
        // when the group is empty.
        const int fallback = std::clamp(_defaultSelected, 0, std::max(members - 1, 0));
        _model->tellSelected(_alwaysSelected && members > 0 ? fallback : -1);
    } else if (s > index) {
        _lastSelected = s - 1;
        _model->tellSelected(s - 1);
    }
}

void zuRadioGroup::removeModel(zuOnOffModel* model) {
    for (int i = getModelCount() - 1; i >= 0; --i)
        if (i < getModelCount() && getRadioModel(i) == model) removeModel(i);
}

void zuRadioGroup::setSelected(int index) {
    if (index < -1 || index >= getModelCount()) {
        zuReportWarning("A radio group cannot select switch %d: it has %d.", index, getModelCount());
        return;
    }
    if (index < 0) {
        if (_alwaysSelected) {
            zuReportWarning("A radio group that is always selected keeps a switch on.");
            return;
        }
        // The model is not written here: the switch is, and its report moves the index. With
        // nothing selected, getRadioModel(-1) is null and nothing happens.
        switchMember(_model->getSelected(), false);
        return;
    }
    switchMember(index, true);
}

void zuRadioGroup::switchMember(int i, bool on) {
    zuOnOffModel* m = getRadioModel(i);
    if (m && m->getValue() != on) m->setValue(on);
}

void zuRadioGroup::valueReported(zuOnOffValueObserver* observer) {
    const int k = _observerList->find(observer);
    zuOnOffModel* m = zuCast<zuOnOffModel>(observer->getModel());
    if (k < 0 || !m) return;
    zuSmartPointer<zuRadioGroup> self = getRefCount() > 0 ? this : nullptr;
    if (m->getValue()) {
        if (k != _model->getSelected()) _model->tellSelected(k);
    } else if (k == _model->getSelected()) {
        // The selected switch was turned off: with _alwaysSelected it goes back on.
        if (_alwaysSelected)
            m->setValue(true);
        else
            _model->tellSelected(-1);
    }
}

void zuRadioGroup::selectionChanged() {
    const int s = _model->getSelected();
    // An index past the members, set straight on the model, is passed over with _lastSelected
    // kept, so the next valid one still turns the right switch off.
    if (s == _lastSelected || s >= getModelCount()) return;
    zuSmartPointer<zuRadioGroup> self = getRefCount() > 0 ? this : nullptr;
    const int last = _lastSelected;
    if (s >= 0) switchMember(s, true);
    if (last >= 0) switchMember(last, false);
    _lastSelected = s;
}

// ---- the default view

bool zuRadioGroupDefaultView::isCompatible(zuModel* model) {
    return model && model->isOfType(zuRadioGroupModel::getClassMeta());
}

void zuRadioGroupDefaultView::setEventHandlerFunction(zuRadioGroupHandlerFunction fn) {
    std::memcpy(_eventHandlerFunction.data(), &fn, sizeof fn);
}

zuRadioGroupHandlerFunction zuRadioGroupDefaultView::getEventHandlerFunction() const {
    zuRadioGroupHandlerFunction fn;
    std::memcpy(&fn, _eventHandlerFunction.data(), sizeof fn);
    return fn;
}

void zuRadioGroupDefaultView::notify(const zuNotifyEvent& event) {
    zuRadioGroupModel* m = zuCast<zuRadioGroupModel>(_model);
    if (!m) return;
    // A view attached to a group that has a selection starts from it, not from "none".
    if (event.type == zuNotifyEvent::ATTACHED) {
        _oldIndex = m->getSelected();
        return;
    }
    if (event.type != zuNotifyEvent::FIELD_CHANGED || event.field != zuRadioGroupModel::k_selected) return;
    const int now = m->getSelected();
    const int before = _oldIndex;
    // Updated before the call, so a handler that changes the selection itself gets the right pair:
    // going from 0 to 2 and selecting 1 inside gives (0, 2), then (2, 1).
    _oldIndex = now;
    zuRadioGroupHandlerFunction fn = getEventHandlerFunction();
    if (_eventHandler && fn) (getEventHandler()->*fn)(before, now);
}

} // namespace Gui
} // namespace Tovi
