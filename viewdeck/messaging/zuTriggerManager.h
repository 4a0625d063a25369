#pragma once
#include "viewdeck/core/zuInfoManager.h"
#include "viewdeck/messaging/zuMessageReceiver.h"
#include "viewdeck/messaging/zuTriggerable.h"

namespace Tovi {
namespace Lookout {

// Turns trigger messages into active triggerables and steps them once per frame while it is
// scheduled. It subscribes to zuTriggerMessage when it joins a core and unsubscribes when it
// leaves; it takes no information objects.
#define ZU_FIELDS_zuTriggerManager(F)                                                                        \
    F(zuSmartPointer<zuTriggerableList>, _activeTriggerables, nullptr, .owned())                             \
    F(zuSmartPointer<zuMessageDefaultReceiver>, _triggerMessageReceiver, nullptr, .owned())

class ZU_VIEWDECK_API zuTriggerManager : public zuInfoManager {
    ZU_DECLARE_CLASS(zuTriggerManager, zuInfoManager)
public:
    const zuTriggerableList* getActiveTriggerables() const { return _activeTriggerables; }
    zuMessageDefaultReceiver* getTriggerMessageReceiver() const { return _triggerMessageReceiver; }

    void registerToLookout() override;
    void unRegisterFromLookout() override;
    void begin() override {}
    void end() override {}
    bool appendInfo(zuInfo*) override { return false; }
    void removeAllInfos() override {}
    // Steps every active triggerable; those that report they are finished leave the list.
    void update() override;

    // ACTIVATE creates a triggerable of the named class and keeps it when it accepts; DEACTIVATE
    // asks the active ones of that class (or derived) to stop. Messages that name no registered
    // triggerable class are ignored.
    void receiveTriggerMessage(zuMessage* m);

    void userRelease() override;
};

} // namespace Lookout
} // namespace Tovi
