#pragma once
#include "foundation/core/zuDependencyOrderedList.h"
#include "foundation/core/zuInfo.h"
#include "foundation/core/zuNamedObject.h"
#include "viewdeck/viewdeckApi.h"

namespace Tovi {
namespace Lookout {

class zuLookoutCore;

// A part of the viewer that manages one kind of information (scenes, actors, triggers, ...). The
// core tells it when it joins and leaves, when the viewer begins and ends, offers it every new
// information object and, while it is scheduled, asks it to update once per frame. Its name is
// what zuLookoutCore::getManagerByName looks for.
#define ZU_FIELDS_zuInfoManager(F) F(zuLookoutCore*, _lookout, nullptr, .noWrite())

class ZU_VIEWDECK_API zuInfoManager : public zuNamedObject {
    ZU_DECLARE_CLASS(zuInfoManager, zuNamedObject)
public:
    // The core the manager is registered with (a back reference), or null.
    zuLookoutCore* getLookout() const { return _lookout; }
    void setLookout(zuLookoutCore* core) { _lookout = core; }

    // Right after the manager joined a core.
    virtual void registerToLookout() = 0;
    // Before it leaves the core.
    virtual void unRegisterFromLookout() = 0;
    virtual void begin() = 0;
    virtual void end() = 0;
    // An information object on offer; true takes it, which ends the offer.
    virtual bool appendInfo(zuInfo* info) = 0;
    virtual void removeAllInfos() = 0;
    // Once per frame while scheduled.
    virtual void update() = 0;
};

ZU_DECLARE_OBJECT_LIST(ZU_VIEWDECK_API, zuInfoManagerList, zuInfoManager)
ZU_DECLARE_DEPENDENCY_ORDERED_LIST(ZU_VIEWDECK_API, zuInfoManagerOrderedList, zuInfoManager)

} // namespace Lookout
} // namespace Tovi
