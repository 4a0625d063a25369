#pragma once
#include "viewdeck/messaging/zuMessage.h"

namespace Tovi {
namespace Lookout {

// Asks the trigger manager to start (ACTIVATE) or stop (DEACTIVATE) triggerables of the class
// named by _triggerable.
#define ZU_FIELDS_zuTriggerMessage(F)                                                                        \
    F(ACTION, _action, ACTIVATE, )                                                                           \
    F(zuStringRef, _triggerable, nullptr, )

class ZU_VIEWDECK_API zuTriggerMessage : public zuMessage {
public:
    enum ACTION : int { ACTIVATE = 0, DEACTIVATE = 1 };
    ZU_DECLARE_CLASS(zuTriggerMessage, zuMessage)
public:
    ACTION getAction() const { return _action; }
    void setAction(ACTION a) { _action = a; }
    const char* getTriggerable() const { return _triggerable.c_str(); }
    void setTriggerable(const char* className) { _triggerable = zuStringRef(className); }
};

ZU_META_ENUM(ZU_VIEWDECK_API, zuTriggerMessage::ACTION)

} // namespace Lookout
} // namespace Tovi
