/*
 * Runs short-lived behaviours that messages start and stop. Joining a core points the receiver at
 * receiveTriggerMessage and subscribes it for trigger messages; from then on each message either
 * adds a new object to the shared active list or ends matching ones in it. update() walks the same
 * list and drops entries that are finished. Since an entry's own code may change the list during
 * either walk, both loops look the entry up again before they remove it.
 */
#include "viewdeck/messaging/zuTriggerManager.h"

#include "viewdeck/core/zuLookoutCore.h"
#include "viewdeck/messaging/zuMessenger.h"

namespace Tovi {
namespace Lookout {

ZU_IMPLEMENT_CLASS(zuTriggerManager)

namespace {
// Gives null when the core, its messenger or its dispatcher is absent; registration and its
// reverse then skip the subscription but still set or clear the handler.
zuMessageDispatcher* dispatcherOf(zuLookoutCore* core) {
    zuMessenger* messenger = core ? core->getMessenger() : nullptr;
    return messenger ? messenger->getDispatcher() : nullptr;
}
} // namespace

void zuTriggerManager::registerToLookout() {
    _triggerMessageReceiver->setMessageHandling(this, &zuTriggerManager::receiveTriggerMessage);
    if (zuMessageDispatcher* d = dispatcherOf(_lookout))
        d->addFiltering(_triggerMessageReceiver, zuTriggerMessage::getClassMeta());
}

void zuTriggerManager::unRegisterFromLookout() {
    if (zuMessageDispatcher* d = dispatcherOf(_lookout))
        d->removeFiltering(_triggerMessageReceiver, zuTriggerMessage::getClassMeta());
    _triggerMessageReceiver->clearMessageHandling();
}

void zuTriggerManager::userRelease() {
    // The dispatcher may still hold the receiver; it must not call back into a manager that is gone.
    if (_triggerMessageReceiver) _triggerMessageReceiver->clearMessageHandling();
    zuInfoManager::userRelease();
}

void zuTriggerManager::update() {
    zuTriggerableList* active = _activeTriggerables;
    // The count is read afresh each round, so an entry appended during the walk is stepped in this
    // same pass.
    for (uint32_t i = 0; i < active->getCount();) {
        zuSmartPointer<zuTriggerable> t = active->get(i);
        bool goOn = t && t->updateTrigger();
        // A step may have changed the list (posting trigger messages): find the entry again.
        int at = active->get(i) == t ? static_cast<int>(i) : active->find(t);
        // With A, B, C and i = 1, if B's step removes A, B is found at 0 and the walk goes on at
        // 1, which is C.
        if (at < 0) continue; // gone already; position i holds the next one
        if (goOn) {
            i = static_cast<uint32_t>(at) + 1;
        } else {
            active->remove(static_cast<uint32_t>(at));
            i = static_cast<uint32_t>(at);
        }
    }
}

void zuTriggerManager::receiveTriggerMessage(zuMessage* m) {
    auto* trigger = zuCast<zuTriggerMessage>(m);
    if (!trigger) return;
    zuMetaObject* type = zuMetaObject::findType(trigger->getTriggerable());
    if (!type || !type->isOfType(zuTriggerable::getClassMeta())) return;
    switch (trigger->getAction()) {
    case zuTriggerMessage::ACTIVATE: {
        // The smart pointer keeps the new object alive through activate(); if it declines, nothing
        // here holds it once the case ends.
        zuSmartPointer<zuObject> made = type->createInstance();
        auto* t = zuCast<zuTriggerable>(made.get());
        if (t && t->activate(trigger, _lookout)) _activeTriggerables->append(t);
        break;
    }
    case zuTriggerMessage::DEACTIVATE: {
        zuTriggerableList* active = _activeTriggerables;
        for (int i = static_cast<int>(active->getCount()) - 1; i >= 0; --i) {
            // A deactivation may change the list: go on below what is left.
            if (i >= static_cast<int>(active->getCount())) {
                // With i = 4 and two entries left, i becomes 2 and the loop's decrement lands on
                // 1, the last entry.
                i = static_cast<int>(active->getCount());
                continue;
            }
            zuSmartPointer<zuTriggerable> t = active->get(static_cast<uint32_t>(i));
            if (!t || !t->isOfType(type) || !t->deactivate(trigger)) continue;
            int at = active->get(static_cast<uint32_t>(i)) == t ? i : active->find(t);
            if (at >= 0) {
                active->remove(static_cast<uint32_t>(at));
                i = at;
            }
        }
        break;
    }
    default:
        break;
    }
}

} // namespace Lookout
} // namespace Tovi
