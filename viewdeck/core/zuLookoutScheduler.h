#pragma once
#include "viewdeck/core/zuInfoManager.h"

namespace Tovi {
namespace Lookout {

// Decides when scheduled managers update. Creating a zuLookoutScheduler makes a zuSerialScheduler.
#define ZU_FIELDS_zuLookoutScheduler(F)

class ZU_VIEWDECK_API zuLookoutScheduler : public zuObject {
    ZU_DECLARE_CLASS(zuLookoutScheduler, zuObject)
public:
    // Updates the scheduled managers; called once per frame.
    virtual void update() = 0;
    virtual void schedule(zuInfoManager* m) = 0;
    virtual void unschedule(zuInfoManager* m) = 0;
    virtual bool isScheduled(zuInfoManager* m) = 0;
    // `before` updates before `after` (managers, or check points of the scheduler's order).
    virtual void appendDependency(const void* before, const void* after) = 0;
    virtual void removeDependency(const void* before, const void* after) = 0;
    virtual void removeAllDependencies(const void* entry) = 0;
};

// Updates the scheduled managers one after the other, in dependency order, on the caller's thread.
// A pass works on a copy of the schedule taken when it starts: managers may schedule and unschedule
// (themselves or others) while they update, and the change applies from the next pass on. The copy
// keeps its storage, so a pass allocates nothing.
#define ZU_FIELDS_zuSerialScheduler(F)                                                                       \
    F(zuSmartPointer<zuInfoManagerOrderedList>, _managerList, nullptr, .owned())                             \
    F(zuSmartPointer<zuInfoManagerList>, _cachedManagerList, nullptr, .owned().noWrite())

class ZU_VIEWDECK_API zuSerialScheduler : public zuLookoutScheduler {
    ZU_DECLARE_CLASS(zuSerialScheduler, zuLookoutScheduler)
public:
    zuInfoManagerOrderedList* getManagerList() const { return _managerList; }

    void update() override;
    void schedule(zuInfoManager* m) override;
    void unschedule(zuInfoManager* m) override;
    bool isScheduled(zuInfoManager* m) override;
    void appendDependency(const void* before, const void* after) override;
    void removeDependency(const void* before, const void* after) override;
    void removeAllDependencies(const void* entry) override;
};

} // namespace Lookout
} // namespace Tovi
