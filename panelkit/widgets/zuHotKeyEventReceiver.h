#pragma once
#include "foundation/core/zuObjectList.h"
#include "panelkit/render/zuEventReceiver.h"
#include "panelkit/widgets/zuAction.h"

#include <vector>

namespace Tovi {
namespace Gui {

// A key, a controller button, or both, and the action they run. _key is a zuKey::KEY_VALUES
// (KEY_NONE, 0: no key) and _button a zuController::BUTTONS (BUTTON_NONE, 32: no button), stored
// as plain ints so that any value a file or text gives is held safely.
#define ZU_FIELDS_zuHotKeyBinding(F)                                                                         \
    F(int, _key, 0, )                                                                                        \
    F(int, _button, 32, )                                                                                    \
    F(zuSmartPointer<zuAction>, _action, nullptr, )

class ZU_PANELKIT_API zuHotKeyBinding : public zuObject {
    ZU_DECLARE_CLASS(zuHotKeyBinding, zuObject)
public:
    zuKey::KEY_VALUES getKey() const { return static_cast<zuKey::KEY_VALUES>(_key); }
    void setKey(zuKey::KEY_VALUES key) { _key = key; }
    zuController::BUTTONS getButton() const { return static_cast<zuController::BUTTONS>(_button); }
    void setButton(zuController::BUTTONS button) { _button = button; }
    zuAction* getAction() const { return _action; }
    void setAction(zuAction* action) { _action = action; }
};

ZU_DECLARE_OBJECT_LIST(ZU_PANELKIT_API, zuHotKeyBindingList, zuHotKeyBinding)

// Runs actions on keys and controller buttons that nothing before it in the dispatcher took (the
// GUI system takes its navigation keys, so hot keys act outside any component). A press runs, in
// binding order, the action of every binding of that key (or button, from any controller) and is
// consumed when one ran; releases are never consumed. A key bound twice runs both actions.
//
// Actions may change the bindings: a press runs the bindings it found when it came, except those
// removed meanwhile. KEY_NONE and BUTTON_NONE, which mean "no key" and "no button" in a binding,
// run nothing.
#define ZU_FIELDS_zuHotKeyEventReceiver(F)                                                                   \
    F(zuSmartPointer<zuHotKeyBindingList>, _hotKeyList, nullptr, .owned())

class ZU_PANELKIT_API zuHotKeyEventReceiver : public zuEventReceiver {
    ZU_DECLARE_CLASS(zuHotKeyEventReceiver, zuEventReceiver)
public:
    bool keyEvent(zuKey::KEY_VALUES key, bool pressed) override;
    bool controllerButtonEvent(int controller, zuController::BUTTONS button, bool pressed) override;

    // Appends a binding (a null action is refused with a warning).
    void appendHotKey(zuKey::KEY_VALUES key, zuController::BUTTONS button, zuAction* action);
    void appendHotKey(zuKey::KEY_VALUES key, zuAction* action) {
        appendHotKey(key, zuController::BUTTON_NONE, action);
    }
    void appendHotKey(zuController::BUTTONS button, zuAction* action) {
        appendHotKey(zuKey::KEY_NONE, button, action);
    }
    // Unbinds the key: a binding of the key alone goes, one that also has a button keeps it.
    void removeHotKey(zuKey::KEY_VALUES key);
    // Unbinds the button likewise.
    void removeHotKey(zuController::BUTTONS button);
    // Removes every binding of exactly that key and button.
    void removeHotKey(zuKey::KEY_VALUES key, zuController::BUTTONS button);
    zuHotKeyBindingList* getHotKeyList() const { return _hotKeyList; }

    // A copy has bindings of its own (running the same actions).
    void userCopyShallow(const zuObject* from) override;

private:
    template <class Match> bool run(Match match);
    // The bindings a press runs; kept between presses so that a press allocates nothing.
    std::vector<zuSmartPointer<zuHotKeyBinding>> _running;
};

} // namespace Gui
} // namespace Tovi
