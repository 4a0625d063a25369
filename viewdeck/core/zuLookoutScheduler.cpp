#include "viewdeck/core/zuLookoutScheduler.h"

namespace Tovi {
namespace Lookout {

namespace {
void registerScheduler(zuMetaObject* m) { m->setConcreteClass(zuSerialScheduler::getClassMeta()); }
} // namespace

ZU_IMPLEMENT_CLASS(zuLookoutScheduler, &registerScheduler)
ZU_IMPLEMENT_CLASS(zuSerialScheduler)

void zuSerialScheduler::schedule(zuInfoManager* m) {
    if (m) _managerList->append(m, true);
}

void zuSerialScheduler::unschedule(zuInfoManager* m) { _managerList->remove(m); }

bool zuSerialScheduler::isScheduled(zuInfoManager* m) { return m && _managerList->contains(m); }

void zuSerialScheduler::appendDependency(const void* before, const void* after) {
    _managerList->appendDependency(before, after);
}

void zuSerialScheduler::removeDependency(const void* before, const void* after) {
    _managerList->removeDependency(before, after);
}

void zuSerialScheduler::removeAllDependencies(const void* entry) {
    _managerList->removeAllDependencies(entry);
}

void zuSerialScheduler::update() {
    // The cached list holds a reference to each manager of the pass, so a manager unscheduled (and
    // released) by another during the pass still gets its update safely.
    const uint32_t n = _managerList->getCount();
    zuInfoManagerList* pass = _cachedManagerList;
    pass->setCount(n);
    for (uint32_t i = 0; i < n; ++i) pass->set(i, _managerList->get(i));
    for (uint32_t i = 0; i < n; ++i)
        if (zuInfoManager* m = pass->get(i)) m->update();
    pass->setCount(0);
}

} // namespace Lookout
} // namespace Tovi
