/*
 * Matches a key or button press against a list of bindings and runs the actions of those that fit.
 * Both event methods turn away releases and the "none" values, then give run a test for their half
 * of a binding; whether an action ran becomes the event's answer. Since actions may edit
 * _hotKeyList, run works from a separate list of held bindings and tests each one again when its
 * turn comes.
 */
#include "panelkit/widgets/zuHotKeyEventReceiver.h"

#include "foundation/core/zuReport.h"

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuHotKeyBinding)
ZU_IMPLEMENT_OBJECT_LIST(zuHotKeyBindingList, zuHotKeyBinding)
ZU_IMPLEMENT_CLASS(zuHotKeyEventReceiver)

template <class Match> bool zuHotKeyEventReceiver::run(Match match) {
    // Held: an action may release this receiver.
    zuSmartPointer<zuHotKeyEventReceiver> self = getRefCount() > 0 ? this : nullptr;
    // The list is taken out while it is used, so that a press from inside an action gets a list of
    // its own.
    std::vector<zuSmartPointer<zuHotKeyBinding>> running;
    running.swap(_running);
    // Collected in full before the first action runs, as an action that appends or removes would
    // disturb a loop over _hotKeyList. Bindings appended meanwhile wait for the next press.
    for (zuHotKeyBinding* b : *_hotKeyList)
        if (match(b)) running.push_back(b);
    bool ran = false;
    for (const zuSmartPointer<zuHotKeyBinding>& b : running) {
        // Removed or rebound by an action that ran before it.
        if (!match(b) || !_hotKeyList->contains(b)) continue;
        // Held, since the action may replace itself in its binding or remove the binding.
        zuSmartPointer<zuAction> action = b->getAction();
        if (!action) continue;
        action->doIt();
        ran = true;
    }
    // Emptied before it is handed back, so that _running keeps the storage but no references to
    // bindings.
    running.clear();
    if (_running.empty()) running.swap(_running);
    return ran;
}

bool zuHotKeyEventReceiver::keyEvent(zuKey::KEY_VALUES key, bool pressed) {
    if (!pressed || key == zuKey::KEY_NONE) return false;
    return run([key](const zuHotKeyBinding* b) { return b->getKey() == key; });
}

bool zuHotKeyEventReceiver::controllerButtonEvent(int, zuController::BUTTONS button, bool pressed) {
    if (!pressed || button == zuController::BUTTON_NONE) return false;
    return run([button](const zuHotKeyBinding* b) { return b->getButton() == button; });
}

void zuHotKeyEventReceiver::appendHotKey(zuKey::KEY_VALUES key, zuController::BUTTONS button,
                                         zuAction* action) {
    if (!action) {
        zuReportWarning("A hot key needs an action.");
        return;
    }
    zuSmartPointer<zuHotKeyBinding> b = zuCreate<zuHotKeyBinding>(getMemoryPool());
    b->setKey(key);
    b->setButton(button);
    b->setAction(action);
    _hotKeyList->append(b);
}

void zuHotKeyEventReceiver::removeHotKey(zuKey::KEY_VALUES key) {
    // Backwards, because a removal shifts only entries already visited: with three bindings,
    // removing 1 moves 2 into its place. The signed index lets an empty list start at -1 and end
    // at once.
    for (int i = static_cast<int>(_hotKeyList->getCount()) - 1; i >= 0; --i) {
        zuHotKeyBinding* b = _hotKeyList->get(static_cast<uint32_t>(i));
        if (b->getKey() != key) continue;
        if (b->getButton() == zuController::BUTTON_NONE)
            _hotKeyList->remove(static_cast<uint32_t>(i));
        else
            b->setKey(zuKey::KEY_NONE);
    }
}

void zuHotKeyEventReceiver::removeHotKey(zuController::BUTTONS button) {
    for (int i = static_cast<int>(_hotKeyList->getCount()) - 1; i >= 0; --i) {
        zuHotKeyBinding* b = _hotKeyList->get(static_cast<uint32_t>(i));
        if (b->getButton() != button) continue;
        if (b->getKey() == zuKey::KEY_NONE)
            _hotKeyList->remove(static_cast<uint32_t>(i));
        else
            b->setButton(zuController::BUTTON_NONE);
    }
}

void zuHotKeyEventReceiver::removeHotKey(zuKey::KEY_VALUES key, zuController::BUTTONS button) {
    for (int i = static_cast<int>(_hotKeyList->getCount()) - 1; i >= 0; --i) {
        zuHotKeyBinding* b = _hotKeyList->get(static_cast<uint32_t>(i));
        // Both halves must match, so a binding of the key alone goes only when BUTTON_NONE is
        // passed.
        if (b->getKey() == key && b->getButton() == button) _hotKeyList->remove(static_cast<uint32_t>(i));
    }
}

void zuHotKeyEventReceiver::userCopyShallow(const zuObject* from) {
    Super::userCopyShallow(from);
    const zuHotKeyBindingList* bindings = static_cast<const zuHotKeyEventReceiver*>(from)->_hotKeyList;
    _hotKeyList = zuCreate<zuHotKeyBindingList>(getMemoryPool());
    // The bindings themselves are copied, because removeHotKey changes them in place and would
    // otherwise unbind keys in the source too.
    for (const zuHotKeyBinding* b : *bindings)
        _hotKeyList->append(static_cast<zuHotKeyBinding*>(b->createCopy()));
    _running.clear();
}

} // namespace Gui
} // namespace Tovi
