#pragma once
#include "foundation/core/zuNamedObject.h"
#include "foundation/core/zuObjectList.h"
#include "viewdeck/messaging/zuTriggerMessage.h"

namespace Tovi {
namespace Lookout {

class zuLookoutCore;

// A small piece of behaviour that a trigger message starts and that then runs, one step per
// frame, until it reports that it is finished or a trigger message stops it.
#define ZU_FIELDS_zuTriggerable(F)

class ZU_VIEWDECK_API zuTriggerable : public zuNamedObject {
    ZU_DECLARE_CLASS(zuTriggerable, zuNamedObject)
public:
    // Start; true keeps the triggerable active.
    virtual bool activate(zuTriggerMessage* m, zuLookoutCore* core) = 0;
    // Asked to stop; true ends it.
    virtual bool deactivate(zuTriggerMessage* m) = 0;
    // One step; false means finished.
    virtual bool updateTrigger() = 0;
};

ZU_DECLARE_OBJECT_LIST(ZU_VIEWDECK_API, zuTriggerableList, zuTriggerable)

} // namespace Lookout
} // namespace Tovi
