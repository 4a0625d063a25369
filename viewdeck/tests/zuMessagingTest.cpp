/*
 * Follows messages from a post through the dispatcher's filters to their receivers, and then on to
 * the triggerables that a trigger manager starts and stops. A filter picks messages by class and
 * serves its receivers from the last subscribed to the first, and much of the code changes
 * subscriptions while a delivery is running. The later tests post through a core's messenger
 * instead: the manager creates triggerables by class name and steps them from the core's event
 * handling. Receivers and triggerables write to two shared logs, which the fixture clears before
 * each test, so expected order is checked by comparing whole lists.
 */
#include "viewdeck/core/zuLookoutCore.h"
#include "viewdeck/messaging/zuMessageDispatcher.h"
#include "viewdeck/messaging/zuMessenger.h"
#include "viewdeck/messaging/zuTriggerManager.h"
#include "viewdeck/messaging/zuWindowResizeEventReceiver.h"

#include "viewdeck/tests/fixtures/zuViewdeckTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Tovi::Lookout;

namespace {
std::vector<std::string>& deliveries() {
    static std::vector<std::string> log;
    return log;
}
} // namespace

// A receiver that writes its name to the delivery log and then runs an optional action.
#define ZU_FIELDS_zuTestReceiver(F)

class zuTestReceiver : public zuMessageReceiver {
    ZU_DECLARE_CLASS(zuTestReceiver, zuMessageReceiver)
public:
    std::string name;
    std::function<void(zuTestReceiver*, zuMessage*)> action;
    // Holds a reference, so a message made inside post can still be examined after post has
    // returned.
    zuSmartPointer<zuMessage> last;
    void messageHandler(zuMessage* m) override {
        // The name is logged and the message stored before the action runs, because the action may
        // unsubscribe this receiver or drop the last outside reference to something in use.
        deliveries().push_back(name);
        last = m;
        if (action) action(this, m);
    }
};
ZU_IMPLEMENT_CLASS(zuTestReceiver)

// A filter that accepts only messages of exactly its class.
#define ZU_FIELDS_zuTestExactFilter(F)

class zuTestExactFilter : public zuMessageFilter {
    ZU_DECLARE_CLASS(zuTestExactFilter, zuMessageFilter)
public:
    bool acceptMessage(zuMessage* m) override {
        // Compares the class objects themselves, so a message of a derived class is refused. A
        // null message or a filter without a message type accepts nothing.
        return m && getMessageType() && m->getMeta() == getMessageType();
    }
};
ZU_IMPLEMENT_CLASS(zuTestExactFilter)

// Triggerables: one that runs for _steps updates and accepts being stopped, one that declines to
// start, and a class derived from the first.
namespace {
std::vector<std::string>& triggerLog() {
    static std::vector<std::string> log;
    return log;
}
} // namespace

// _steps starts at 2, which gives each instance two updates before it reports that it has
// finished.
#define ZU_FIELDS_zuTestRunningTriggerable(F) F(int, _steps, 2, )

class zuTestRunningTriggerable : public zuTriggerable {
    ZU_DECLARE_CLASS(zuTestRunningTriggerable, zuTriggerable)
public:
    bool activate(zuTriggerMessage*, zuLookoutCore* core) override {
        // The name comes from the object's own class, so an instance of the derived class logs its
        // own name through this inherited method. The suffix shows that the manager passed its
        // core along.
        triggerLog().push_back(std::string("activate ") + getMeta()->getName().text() +
                               (core ? " with core" : ""));
        return true;
    }
    bool deactivate(zuTriggerMessage*) override {
        triggerLog().push_back(std::string("deactivate ") + getMeta()->getName().text());
        return true;
    }
    bool updateTrigger() override {
        triggerLog().push_back(std::string("update ") + getMeta()->getName().text());
        // True asks for more updates. With 2 steps the first call leaves 1 and returns true, the
        // second leaves 0 and returns false, and the manager then drops the instance.
        return --_steps > 0;
    }
};
ZU_IMPLEMENT_CLASS(zuTestRunningTriggerable)

#define ZU_FIELDS_zuTestDerivedTriggerable(F)

class zuTestDerivedTriggerable : public zuTestRunningTriggerable {
    ZU_DECLARE_CLASS(zuTestDerivedTriggerable, zuTestRunningTriggerable)
public:
    // Only the answer to being stopped differs; starting and updating are inherited. Returning
    // false keeps the instance active.
    bool deactivate(zuTriggerMessage*) override {
        triggerLog().push_back("declines to stop");
        return false;
    }
};
ZU_IMPLEMENT_CLASS(zuTestDerivedTriggerable)

#define ZU_FIELDS_zuTestDecliningTriggerable(F)

class zuTestDecliningTriggerable : public zuTriggerable {
    ZU_DECLARE_CLASS(zuTestDecliningTriggerable, zuTriggerable)
public:
    bool activate(zuTriggerMessage*, zuLookoutCore*) override {
        triggerLog().push_back("decline");
        // False tells the manager not to keep the new instance.
        return false;
    }
    bool deactivate(zuTriggerMessage*) override { return true; }
    bool updateTrigger() override { return true; }
};
ZU_IMPLEMENT_CLASS(zuTestDecliningTriggerable)

namespace {

class Messaging : public ::testing::Test {
protected:
    void SetUp() override {
        zuViewdeckTestRegister();
        // Trigger messages carry a class name and not an object, so the manager can find these
        // classes only once they are registered.
        zuArkRegister(zuTestRunningTriggerable::getClassMeta());
        zuArkRegister(zuTestDerivedTriggerable::getClassMeta());
        zuArkRegister(zuTestDecliningTriggerable::getClassMeta());
        deliveries().clear();
        triggerLog().clear();
        dispatcher = zuCreate<zuMessageDispatcher>();
        // A second, non-owning view of the same object, which gives access to the filter lists. It
        // is valid only as long as the dispatcher lives.
        filterDispatcher = zuCast<zuFilterMessageDispatcher>(dispatcher.get());
    }
    zuSmartPointer<zuTestReceiver> receiver(const char* name) {
        zuSmartPointer<zuTestReceiver> r = zuCreate<zuTestReceiver>();
        r->name = name;
        return r;
    }
    // Both counters are static and run on from test to test, so the tests take a value beforehand
    // and compare differences.
    static int64_t delivered() { return zuLookoutCore::getStatistic(ZU_LOOKOUT_STATISTIC_MESSAGE_COUNT); }
    static int64_t posted() { return zuLookoutCore::getStatistic(ZU_LOOKOUT_STATISTIC_MESSAGE_POSTED_COUNT); }
    void post(zuMetaObject* type) {
        // Creates the message from its class object and holds it for the length of the post.
        // Afterwards it lives on only if a receiver has kept it.
        zuSmartPointer<zuObject> m = type->createInstance();
        dispatcher->postMessage(zuCast<zuMessage>(m.get()));
    }

    zuSmartPointer<zuMessageDispatcher> dispatcher;
    zuFilterMessageDispatcher* filterDispatcher = nullptr;
    // The trigger and viewport classes derive from this one, so a subscription to it also receives
    // both of them, while those two do not receive each other's messages.
    zuMetaObject* message = zuMessage::getClassMeta();
    zuMetaObject* trigger = zuTriggerMessage::getClassMeta();
    zuMetaObject* viewport = zuViewportResizedMessage::getClassMeta();
};

using Log = std::vector<std::string>;

TEST_F(Messaging, ADispatcherIsAFilterDispatcher) {
    ASSERT_NE(filterDispatcher, nullptr);
    // A messenger brings its own dispatcher, and that one has to be of the filtering kind as well.
    zuSmartPointer<zuMessenger> messenger = zuCreate<zuMessenger>();
    EXPECT_NE(zuCast<zuFilterMessageDispatcher>(messenger->getDispatcher()), nullptr);
    EXPECT_TRUE(zuMessageDispatcher::getClassMeta()->isAbstract());
    EXPECT_TRUE(zuMessageReceiver::getClassMeta()->isAbstract());
    zuMetaEnum* action = zuTriggerMessage::getClassMeta()->findMetaEnum("ACTION");
    ASSERT_NE(action, nullptr);
    int value = -1;
    EXPECT_TRUE(action->getValue("DEACTIVATE", value));
    EXPECT_EQ(value, 1);
    zuSmartPointer<zuTriggerMessage> t = zuCreate<zuTriggerMessage>();
    // A fresh trigger message asks for activation but names no class, so a sender has to set the
    // name.
    EXPECT_EQ(t->getAction(), zuTriggerMessage::ACTIVATE);
    EXPECT_EQ(t->getTriggerable(), nullptr);
}

TEST_F(Messaging, FiltersDeliverLastSubscribedFirstAndCountEveryDelivery) {
    auto a = receiver("A"), b = receiver("B");
    dispatcher->addFiltering(b, trigger);
    // The classes differ, so this makes a second filter, and as the newer one it is served first.
    // The trigger message passes both filters and gives A, B, two deliveries for one post. The
    // plain message passes only A's, which brings the totals to 3 deliveries and 2 posts.
    dispatcher->addFiltering(a, message);
    int64_t d0 = delivered(), p0 = posted();
    post(trigger);
    EXPECT_EQ(deliveries(), (Log{"A", "B"}));
    EXPECT_EQ(delivered() - d0, 2);
    EXPECT_EQ(posted() - p0, 1);
    deliveries().clear();
    post(message);
    EXPECT_EQ(deliveries(), (Log{"A"}));
    EXPECT_EQ(delivered() - d0, 3);
    EXPECT_EQ(posted() - p0, 2);
}

TEST_F(Messaging, ReceiversOfOneFilterGoLastSubscribedFirst) {
    auto r1 = receiver("1"), r2 = receiver("2"), r3 = receiver("3");
    // All three subscribe to the same class and therefore share one filter, so the order checked
    // here is that of receivers inside a filter, not of filters.
    for (auto* r : {r1.get(), r2.get(), r3.get()}) dispatcher->addFiltering(r, message);
    post(viewport);
    EXPECT_EQ(deliveries(), (Log{"3", "2", "1"}));
    EXPECT_EQ(filterDispatcher->getFilters()->getCount(), 1u);
}

TEST_F(Messaging, OneDeliveryPerAcceptingFilter) {
    auto r = receiver("R");
    dispatcher->addFiltering(r, message);
    // The same receiver now sits in two filters. A viewport message passes both and arrives twice,
    // since deliveries are not merged per receiver; a trigger message passes only the first.
    dispatcher->addFiltering(r, viewport);
    post(viewport);
    EXPECT_EQ(deliveries(), (Log{"R", "R"}));
    deliveries().clear();
    post(trigger);
    EXPECT_EQ(deliveries(), (Log{"R"}));
}

TEST_F(Messaging, SubscribingTwiceKeepsOneEntryAndTheLastUnsubscriptionDropsTheFilter) {
    auto r = receiver("R"), other = receiver("O");
    dispatcher->addFiltering(r, trigger);
    dispatcher->addFiltering(r, trigger);
    // The filter is looked up by exact class: the trigger filter is found here, but asking for its
    // base class gives null. The pointer is kept to show that the unrelated removals below leave
    // this same filter in place.
    zuMessageFilter* f = filterDispatcher->getFilter(trigger);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getReceivers()->getCount(), 1u);
    EXPECT_EQ(filterDispatcher->getFilter(message), nullptr) << "exact class only";
    dispatcher->removeFiltering(other, trigger); // not subscribed: nothing changes
    EXPECT_EQ(filterDispatcher->getFilter(trigger), f);
    dispatcher->removeFiltering(r, message); // no filter of that class
    dispatcher->removeFiltering(r, trigger);
    // Its only receiver has gone, so the filter has to leave both the full list and the list of
    // default filters.
    EXPECT_EQ(filterDispatcher->getFilter(trigger), nullptr);
    EXPECT_EQ(filterDispatcher->getFilters()->getCount(), 0u);
    EXPECT_EQ(filterDispatcher->getDefaultFilters()->getCount(), 0u);
    int64_t d0 = delivered(), p0 = posted();
    post(trigger);
    EXPECT_TRUE(deliveries().empty());
    EXPECT_EQ(delivered(), d0);
    EXPECT_EQ(posted() - p0, 1) << "a post reaching nobody is still counted";
}

TEST_F(Messaging, RemovingAClassAlsoDropsTheFiltersOfItsBases) {
    auto a = receiver("A"), b = receiver("B"), c = receiver("C");
    dispatcher->addFiltering(a, message);
    dispatcher->addFiltering(b, viewport);
    dispatcher->addFiltering(c, trigger);
    // No receiver is named, so whole filters go: the one for the viewport class and the one for
    // its base. A loses its subscription although it never asked for viewport messages as such.
    // The trigger filter is no base of the viewport class and stays.
    dispatcher->removeFiltering(viewport);
    EXPECT_EQ(filterDispatcher->getFilter(message), nullptr);
    EXPECT_EQ(filterDispatcher->getFilter(viewport), nullptr);
    EXPECT_NE(filterDispatcher->getFilter(trigger), nullptr);
    EXPECT_EQ(filterDispatcher->getFilters()->getCount(), 1u);
    post(trigger);
    EXPECT_EQ(deliveries(), (Log{"C"}));
}

TEST_F(Messaging, ExplicitFiltersAndUnsubscribingEverywhere) {
    // The test keeps its own reference, so the filter can still be examined after the dispatcher
    // has let go of it.
    auto exact = zuCreateRef<zuTestExactFilter>();
    exact->setMessageType(message);
    auto a = receiver("A"), b = receiver("B");
    dispatcher->addFiltering(a, exact);
    dispatcher->addFiltering(b, exact);
    dispatcher->addFiltering(a, trigger);
    // Passes only the trigger filter, so A is called once and B not at all, although both are
    // subscribed through the exact filter.
    post(trigger);
    EXPECT_EQ(deliveries(), (Log{"A"})) << "the exact filter refuses derived classes";
    deliveries().clear();
    post(message);
    EXPECT_EQ(deliveries(), (Log{"B", "A"}));
    // Takes A out of each filter it is in. The trigger filter becomes empty and goes, while the
    // exact one stays because B is still in it.
    dispatcher->removeFiltering(a);
    EXPECT_EQ(exact->getReceivers()->getCount(), 1u);
    EXPECT_EQ(filterDispatcher->getFilter(trigger), nullptr);
    dispatcher->removeFiltering(b, exact);
    EXPECT_EQ(filterDispatcher->getFilters()->getCount(), 0u);
}

TEST_F(Messaging, MessengerForwardsToItsDispatcher) {
    zuSmartPointer<zuMessenger> messenger = zuCreate<zuMessenger>();
    auto r = receiver("R");
    zuSmartPointer<zuMetaObjectList> types = zuCreate<zuMetaObjectList>();
    types->append(trigger);
    types->append(viewport);
    // One call subscribes the receiver to both listed classes, and the matching call below with
    // the same list undoes both.
    messenger->registerReceiver(r, types);
    zuSmartPointer<zuTriggerMessage> t = zuCreate<zuTriggerMessage>();
    messenger->postMessage(t);
    EXPECT_EQ(deliveries(), (Log{"R"}));
    EXPECT_EQ(r->last.get(), t.get()) << "the receiver sees the posted object";
    messenger->unregisterReceiver(r, types);
    deliveries().clear();
    // Of the three posts after the clearing, only the middle one falls inside a subscription, so
    // the log holds a single entry.
    messenger->postMessage(t);
    messenger->registerReceiver(r, message);
    messenger->postMessage(t);
    messenger->unregisterReceiver(r, message);
    messenger->postMessage(t);
    EXPECT_EQ(deliveries(), (Log{"R"}));
}

TEST_F(Messaging, ReceiversMayUnsubscribeDuringDelivery) {
    auto a = receiver("A"), b = receiver("B"), c = receiver("C"), d = receiver("D");
    // Subscribed A, B, C, D: delivered D, C, B, A.
    for (auto* r : {a.get(), b.get(), c.get(), d.get()}) dispatcher->addFiltering(r, message);
    zuFilterMessageDispatcher* fd = filterDispatcher;
    // Each action changes the receiver list while the dispatcher is walking through it.
    d->action = [fd](zuTestReceiver* self, zuMessage*) { fd->removeFiltering(self); }; // itself
    zuTestReceiver* rawC = c.get();
    c->action = [fd, rawC](zuTestReceiver*, zuMessage*) {
        fd->removeFiltering(rawC); // itself, again through another path
    };
    zuTestReceiver* rawA = a.get();
    b->action = [fd, rawA](zuTestReceiver*, zuMessage*) { fd->removeFiltering(rawA); }; // one not reached yet
    // D and C leave in their own turns without upsetting the walk. B then removes A, which was
    // still to come and must be skipped. In the second post only B is left, and its repeated
    // removal of A does nothing.
    post(message);
    EXPECT_EQ(deliveries(), (Log{"D", "C", "B"}));
    deliveries().clear();
    post(message);
    EXPECT_EQ(deliveries(), (Log{"B"}));
}

TEST_F(Messaging, AReceiverRemovingOneAlreadyServedIsNotCalledTwice) {
    auto a = receiver("A"), b = receiver("B"), c = receiver("C");
    for (auto* r : {a.get(), b.get(), c.get()}) dispatcher->addFiltering(r, message);
    zuFilterMessageDispatcher* fd = filterDispatcher;
    zuTestReceiver* rawC = c.get();
    // C has been served when B removes it, so the list shrinks from three to two while B's call is
    // running. A walk that took its place from the new end would reach B again, and one that lost
    // its place could miss A.
    b->action = [fd, rawC](zuTestReceiver*, zuMessage*) { fd->removeFiltering(rawC); };
    post(message);
    EXPECT_EQ(deliveries(), (Log{"C", "B", "A"}));
}

TEST_F(Messaging, TheLastReferenceMayGoDuringDelivery) {
    // Only the dispatcher holds this receiver and its filter: unsubscribing would free both in the
    // middle of their own delivery.
    auto other = receiver("other");
    dispatcher->addFiltering(other, message);
    // A plain pointer is used, so the subscription below holds the only reference. It must not be
    // used after the post.
    zuTestReceiver* lonely = zuCreate<zuTestReceiver>();
    lonely->name = "lonely";
    dispatcher->addFiltering(lonely, viewport);
    zuFilterMessageDispatcher* fd = filterDispatcher;
    lonely->action = [fd](zuTestReceiver* self, zuMessage*) {
        fd->removeFiltering(self);
        self->name = "still alive"; // the delivery holds it until the call returns
    };
    // Taken while the receiver is still alive. The count must be one lower afterwards, which shows
    // that the delivery's temporary hold is given up again.
    int64_t before = zuTestReceiver::getClassMeta()->getInstanceCount();
    post(viewport);
    // The viewport filter is the newer one and goes first. It disappears during its own turn, yet
    // the older filter still has to be served.
    EXPECT_EQ(deliveries(), (Log{"lonely", "other"}));
    EXPECT_EQ(zuTestReceiver::getClassMeta()->getInstanceCount(), before - 1);
}

TEST_F(Messaging, ADispatcherReleasedByItsReceiverFinishesTheDelivery) {
    auto r = receiver("R"), s = receiver("S");
    dispatcher->addFiltering(r, message);
    dispatcher->addFiltering(s, message);
    // The dispatcher's last reference moves to a plain pointer, and the action of S gives it up.
    zuMessageDispatcher* raw = dispatcher.release();
    s->action = [raw](zuTestReceiver*, zuMessage*) { raw->decrementRefCount(); };
    zuSmartPointer<zuMessage> m = zuCreate<zuMessage>();
    raw->postMessage(m);
    // S subscribed last and runs first, so the dispatcher loses its last outside reference with R
    // still waiting. R is reached only if postMessage keeps the dispatcher alive until it is done.
    // Neither raw nor the fixture's plain pointer may be used after this.
    EXPECT_EQ(deliveries(), (Log{"S", "R"}));
}

TEST_F(Messaging, DefaultReceiverCallsItsHandlersMemberFunction) {
    auto target = receiver("target");
    zuSmartPointer<zuMessageDefaultReceiver> r = zuCreate<zuMessageDefaultReceiver>();
    zuSmartPointer<zuMessage> m = zuCreate<zuMessage>();
    r->messageHandler(m); // no handler: nothing
    EXPECT_TRUE(deliveries().empty());
    // Stores an object together with a member function, so the log shows the name of the target
    // and not of the receiver that was subscribed.
    r->setMessageHandling(target.get(), &zuTestReceiver::messageHandler);
    EXPECT_EQ(r->getMessageHandler(), target.get());
    // The one reference is the test's own. Since the handler is not kept alive, whoever sets it
    // has to clear it before the target goes.
    EXPECT_EQ(target->getRefCount(), 1) << "the handler is not held";
    dispatcher->addFiltering(r, message);
    dispatcher->postMessage(m);
    EXPECT_EQ(deliveries(), (Log{"target"}));
    // The receiver stays subscribed but now has nothing to call, so the next post adds no entry.
    r->clearMessageHandling();
    dispatcher->postMessage(m);
    EXPECT_EQ(deliveries(), (Log{"target"}));
    zuSmartPointer<zuMessageBox> box = zuCreate<zuMessageBox>();
    // Also receives the message, but it writes nothing to the log, so the list stays as it was.
    dispatcher->addFiltering(box, message);
    dispatcher->postMessage(m);
    EXPECT_EQ(deliveries(), (Log{"target"}));
}

TEST_F(Messaging, WindowResizesBecomeViewportMessages) {
    zuSmartPointer<zuLookoutCore> core = zuCreate<zuLookoutCore>();
    auto r = receiver("R");
    core->getMessenger()->registerReceiver(r, viewport);
    // Called directly, so no window is needed. False means the event is not used up here and
    // others may still see it. The 800 by 600 resize becomes a message with origin (0, 0) and size
    // (800, 600).
    EXPECT_FALSE(core->getWindowResizeReceiver()->windowResizeEvent(800, 600)) << "the event goes on";
    ASSERT_EQ(deliveries(), (Log{"R"}));
    auto* m = zuCast<zuViewportResizedMessage>(r->last.get());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getOrigin(), zuVec2f(0, 0));
    EXPECT_EQ(m->getSize(), zuVec2f(800, 600));
    // The core's event dispatcher is where resizes come in.
    EXPECT_EQ(core->getWindowResizeReceiver()->getLookoutCore(), core.get());
    zuSmartPointer<zuWindowResizeEventReceiver> loose = zuCreate<zuWindowResizeEventReceiver>();
    EXPECT_FALSE(loose->windowResizeEvent(1, 1)) << "without a core nothing is posted";
    EXPECT_EQ(deliveries().size(), 1u);
}

class Triggers : public Messaging {
protected:
    void SetUp() override {
        // The base set-up has to come first: it registers the triggerable classes and clears the
        // logs before the core and the manager exist.
        Messaging::SetUp();
        core = zuCreate<zuLookoutCore>();
        manager = zuCreate<zuTriggerManager>();
        // Two separate links: registering subscribes the manager to trigger messages, while
        // scheduling gives it its updates. The tests cut one and leave the other, and TearDown
        // undoes both, so a test that cuts a link restores it before it ends.
        core->registerManager(manager);
        core->schedule(manager);
    }
    void TearDown() override {
        core->unschedule(manager);
        core->unRegisterManager(manager);
    }
    void send(zuTriggerMessage::ACTION action, const char* className) {
        zuSmartPointer<zuTriggerMessage> m = zuCreate<zuTriggerMessage>();
        m->setAction(action);
        // Only the name travels with the message; the manager turns it into a class and, for an
        // activation, into a new instance.
        m->setTriggerable(className);
        core->getMessenger()->postMessage(m);
    }
    uint32_t active() const { return manager->getActiveTriggerables()->getCount(); }

    zuSmartPointer<zuLookoutCore> core;
    zuSmartPointer<zuTriggerManager> manager;
};

TEST_F(Triggers, ActivationKeepsOnlyTriggerablesThatAccept) {
    send(zuTriggerMessage::ACTIVATE, "zuTestDecliningTriggerable");
    EXPECT_EQ(active(), 0u);
    EXPECT_EQ(triggerLog(), (Log{"decline"}));
    int64_t live = zuTestDecliningTriggerable::getClassMeta()->getInstanceCount();
    // The instance did exist for a moment, since it logged "decline", so this shows that it was
    // destroyed and not merely left off the active list.
    EXPECT_EQ(live, 0) << "a declining instance is not kept";
    send(zuTriggerMessage::ACTIVATE, "zuTestRunningTriggerable");
    // The same class may be active more than once: each message makes a further instance and the
    // first is not reused.
    send(zuTriggerMessage::ACTIVATE, "zuTestRunningTriggerable");
    EXPECT_EQ(active(), 2u);
    EXPECT_EQ(triggerLog().back(), "activate zuTestRunningTriggerable with core");
}

TEST_F(Triggers, NamesThatAreNoTriggerableClassAreIgnored) {
    // The names include a class that does not exist, one that is no triggerable, and a null
    // pointer. In each case nothing may be created or logged.
    for (const char* name :
         {"zuNoSuchClass", "zuTriggerMessage", "zuTriggerable", "", static_cast<const char*>(nullptr)})
        send(zuTriggerMessage::ACTIVATE, name);
    EXPECT_EQ(active(), 0u);
    EXPECT_TRUE(triggerLog().empty());
    zuSmartPointer<zuTriggerMessage> odd = zuCreate<zuTriggerMessage>();
    // The class name is a good one here, so only the action, which is neither of the two known
    // values, can be the reason that nothing starts.
    odd->setAction(static_cast<zuTriggerMessage::ACTION>(7));
    odd->setTriggerable("zuTestRunningTriggerable");
    core->getMessenger()->postMessage(odd);
    EXPECT_EQ(active(), 0u);
}

TEST_F(Triggers, DeactivationAsksEveryActiveOneOfTheClassFromTheLast) {
    send(zuTriggerMessage::ACTIVATE, "zuTestRunningTriggerable");
    send(zuTriggerMessage::ACTIVATE, "zuTestDerivedTriggerable");
    send(zuTriggerMessage::ACTIVATE, "zuTestRunningTriggerable");
    ASSERT_EQ(active(), 3u);
    triggerLog().clear();
    send(zuTriggerMessage::DEACTIVATE, "zuTestRunningTriggerable");
    // The active list is Running, Derived, Running. Going from the last, the first Running stops
    // and leaves, Derived is asked because it derives from the named class but stays, and the
    // other Running leaves. Walking backwards means that a removal does not shift the entries
    // still to be asked.
    EXPECT_EQ(triggerLog(), (Log{"deactivate zuTestRunningTriggerable", "declines to stop",
                                 "deactivate zuTestRunningTriggerable"}));
    ASSERT_EQ(active(), 1u);
    EXPECT_TRUE(
        manager->getActiveTriggerables()->get(0)->isOfExactType(zuTestDerivedTriggerable::getClassMeta()));
    triggerLog().clear();
    send(zuTriggerMessage::DEACTIVATE, "zuTestDecliningTriggerable");
    EXPECT_TRUE(triggerLog().empty()) << "only triggerables of the named class are asked";
}

TEST_F(Triggers, UpdatesRunWhileScheduledAndDropFinishedOnes) {
    send(zuTriggerMessage::ACTIVATE, "zuTestRunningTriggerable"); // two steps
    send(zuTriggerMessage::ACTIVATE, "zuTestDerivedTriggerable"); // two steps
    triggerLog().clear();
    // The first round takes both from 2 steps to 1. In the second, Running reaches 0 and is
    // removed, Derived moves from index 1 to index 0, and it must still have its update in that
    // same round before it is removed too.
    core->handleEvents();
    EXPECT_EQ(active(), 2u);
    core->handleEvents();
    EXPECT_EQ(triggerLog(), (Log{"update zuTestRunningTriggerable", "update zuTestDerivedTriggerable",
                                 "update zuTestRunningTriggerable", "update zuTestDerivedTriggerable"}))
        << "after the first one finishes, the one that moved into its place is updated too";
    EXPECT_EQ(active(), 0u);

    send(zuTriggerMessage::ACTIVATE, "zuTestRunningTriggerable");
    // The manager stays registered, so the activation above was accepted; only the updates stop.
    core->unschedule(manager);
    triggerLog().clear();
    core->handleEvents();
    EXPECT_TRUE(triggerLog().empty()) << "not scheduled: no steps";
    // TearDown unschedules the manager, so it is put back first.
    core->schedule(manager);
}

TEST_F(Triggers, LeavingTheCoreUnsubscribes) {
    // Cuts the subscription but not the scheduling. The receiver's handler is cleared as well, so
    // even a message that still reached that receiver would not be passed to the manager.
    core->unRegisterManager(manager);
    send(zuTriggerMessage::ACTIVATE, "zuTestRunningTriggerable");
    EXPECT_EQ(active(), 0u);
    EXPECT_EQ(manager->getTriggerMessageReceiver()->getMessageHandler(), nullptr);
    // Registering again has to restore both the subscription and the handler. It also leaves the
    // manager as TearDown expects it.
    core->registerManager(manager);
    send(zuTriggerMessage::ACTIVATE, "zuTestRunningTriggerable");
    EXPECT_EQ(active(), 1u);
}

TEST_F(Triggers, AManagerReleasedWhileSubscribedIsNotCalledBack) {
    // A manager that subscribed and then went without leaving the core first.
    zuSmartPointer<zuTriggerManager> second = zuCreate<zuTriggerManager>();
    // Done by hand and not through registerManager, so the test's variable can hold the last
    // reference, and releasing it destroys the manager.
    second->setLookout(core);
    second->registerToLookout();
    // Kept separately because the receiver is still subscribed to the core and outlives its
    // manager. The manager has to clear the handler as it goes, or the next message would call
    // into a destroyed object.
    zuSmartPointer<zuMessageDefaultReceiver> receiver = second->getTriggerMessageReceiver();
    second = nullptr;
    EXPECT_EQ(receiver->getMessageHandler(), nullptr);
    send(zuTriggerMessage::ACTIVATE, "zuTestRunningTriggerable");
    EXPECT_EQ(triggerLog(), (Log{"activate zuTestRunningTriggerable with core"}))
        << "only the fixture's manager";
    // The orphaned receiver is still in the dispatcher's filter, since its manager never left the
    // core, so the test takes it out itself.
    core->getMessenger()->unregisterReceiver(receiver);
}

} // namespace
