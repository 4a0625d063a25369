/*
 * Exercises the lookout core through what it drives: ordered renderers, world time, registered
 * managers, scheduled updates, plug-ins and published statistics. The managers, renderers and
 * plug-ins defined here append entries to one shared call log when the core calls them, and the
 * tests compare that log with the sequence they expect. The fixture empties the log and makes a
 * new core for each test. The statistics are static and outlive a core, so many counts are checked
 * as a difference from an earlier reading. Tests that need exact times stop the core's timer and
 * write its reading before they have events handled.
 */
#include "viewdeck/core/zuLookoutCore.h"

#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "foundation/core/zuMemoryPoolContext.h"
#include "foundation/core/zuStatistic.h"
#include "viewdeck/core/zuFlushRenderer.h"
#include "viewdeck/core/zuZClearRenderer.h"
#include "viewdeck/options/zuViewerDefaults.h"
#include "viewdeck/tests/fixtures/zuViewdeckTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace Tovi::Lookout;

namespace {
// Handed out by reference, so a test can clear the log halfway to drop the entries of its own
// set-up before it compares.
std::vector<std::string>& calls() {
    static std::vector<std::string> log;
    return log;
}
using Log = std::vector<std::string>;
} // namespace

// A manager that logs what the core asks of it; it takes infos whose name starts with its own.
#define ZU_FIELDS_zuTestManager(F)

class zuTestManager : public zuInfoManager {
    ZU_DECLARE_CLASS(zuTestManager, zuInfoManager)
public:
    // Runs inside the core's update pass, after the update has been logged, so a test can change
    // the schedule in mid-pass. Left empty, it does nothing.
    std::function<void(zuTestManager*)> onUpdate;
    // An unnamed manager logs as "?", since a std::string must not be built from a null pointer.
    std::string tag() const { return getName() ? getName() : "?"; }
    void registerToLookout() override {
        // The suffix shows that getLookout() already answers during this callback: the core sets
        // the back pointer before it calls.
        calls().push_back("register " + tag() + (getLookout() ? " (core set)" : ""));
    }
    void unRegisterFromLookout() override {
        // The back pointer must still be set here; the core clears it only after this call, so a
        // manager can still reach the core while it leaves.
        calls().push_back("unregister " + tag() + (getLookout() ? " (core set)" : ""));
    }
    void begin() override { calls().push_back("begin " + tag()); }
    void end() override { calls().push_back("end " + tag()); }
    bool appendInfo(zuInfo* info) override {
        calls().push_back("offer " + tag());
        // With a start position of 0, rfind can match only at the front, which makes this a prefix
        // test: tag "b" takes "b's info" and refuses "z". An unnamed info is refused before a
        // string is built from its name, and an empty tag is refused because it would match every
        // name.
        return info->getName() && tag().size() && std::string(info->getName()).rfind(tag(), 0) == 0;
    }
    void removeAllInfos() override { calls().push_back("remove infos " + tag()); }
    void update() override {
        calls().push_back("update " + tag());
        if (onUpdate) onUpdate(this);
    }
};
ZU_IMPLEMENT_CLASS(zuTestManager)

#define ZU_FIELDS_zuTestDerivedManager(F)

class zuTestDerivedManager : public zuTestManager {
    // Adds nothing but a class of its own, which is what the look-up by exact class needs to tell
    // it from its base.
    ZU_DECLARE_CLASS(zuTestDerivedManager, zuTestManager)
};
ZU_IMPLEMENT_CLASS(zuTestDerivedManager)

// Plug-ins of the test program: a concrete one, an abstract one and a concrete one below it.
#define ZU_FIELDS_zuTestPlugin(F)

class zuTestPlugin : public zuLookoutPlugin {
    ZU_DECLARE_CLASS(zuTestPlugin, zuLookoutPlugin)
public:
    void pluginRegistered(zuLookoutCore* core) override {
        // The name comes from the object's own meta object, and a null core would show up in the
        // entry and fail the comparison.
        calls().push_back(std::string("plugged ") + getMeta()->getName().text() + (core ? "" : " (no core)"));
    }
    void pluginUnregistered(zuLookoutCore*) override {
        calls().push_back(std::string("unplugged ") + getMeta()->getName().text());
    }
};
ZU_IMPLEMENT_CLASS(zuTestPlugin)

#define ZU_FIELDS_zuTestAbstractPlugin(F)

class zuTestAbstractPlugin : public zuLookoutPlugin {
    ZU_DECLARE_CLASS(zuTestAbstractPlugin, zuLookoutPlugin)
public:
    // The pure virtual keeps this class from being instantiated, so registerAllPlugins has to pass
    // over it and still find the concrete class below it.
    virtual void what() = 0;
};
ZU_IMPLEMENT_CLASS(zuTestAbstractPlugin)

#define ZU_FIELDS_zuTestConcretePlugin(F)

class zuTestConcretePlugin : public zuTestAbstractPlugin {
    ZU_DECLARE_CLASS(zuTestConcretePlugin, zuTestAbstractPlugin)
public:
    void what() override {}
    void pluginRegistered(zuLookoutCore*) override { calls().push_back("plugged zuTestConcretePlugin"); }
    void pluginUnregistered(zuLookoutCore*) override { calls().push_back("unplugged zuTestConcretePlugin"); }
};
ZU_IMPLEMENT_CLASS(zuTestConcretePlugin)

// A renderer that logs its calls, with the memory-pool context that was current during each.
#define ZU_FIELDS_zuTestRenderer(F)

class zuTestRenderer : public Tovi::Gui::zuRenderer {
    ZU_DECLARE_CLASS(zuTestRenderer, Tovi::Gui::zuRenderer)
public:
    std::string name;
    std::function<void(zuTestRenderer*)> onTraverse;
    void note(const char* what) {
        std::string entry = std::string(what) + " " + name;
        zuMemoryPoolContext* c = zuMemoryPoolContext::getCurrent();
        // A renderer without a context of its own may run under whichever is current. The suffix
        // appears only when it has one and a different one, or none, is current.
        if (getMemoryPoolContext() && c != getMemoryPoolContext()) entry += " (outside its pool context)";
        calls().push_back(entry);
    }
    void initializeDrawing() override { note("init"); }
    void terminateDrawing() override { note("term"); }
    void traverse() override {
        note("traverse");
        if (onTraverse) onTraverse(this);
    }
    void draw() override { note("draw"); }
};
ZU_IMPLEMENT_CLASS(zuTestRenderer)

namespace {

class LookoutCore : public ::testing::Test {
protected:
    void SetUp() override {
        zuViewdeckTestRegister();
        // The plug-in classes are not registered here; the test that calls registerAllPlugins does
        // that itself.
        for (zuMetaObject* m : {zuTestManager::getClassMeta(), zuTestDerivedManager::getClassMeta()})
            zuArkRegister(m);
        calls().clear();
        core = zuCreate<zuLookoutCore>();
    }
    // Creates the manager through its meta object, so one helper serves both manager classes. The
    // type must be zuTestManager or a class below it, because the result of the cast is used
    // unchecked. The returned smart pointer takes its reference before the local one gives up its
    // own.
    zuSmartPointer<zuTestManager> manager(const char* name,
                                          zuMetaObject* type = zuTestManager::getClassMeta()) {
        zuSmartPointer<zuObject> o = type->createInstance();
        auto* m = zuCast<zuTestManager>(o.get());
        m->setName(name);
        return m;
    }
    zuSmartPointer<zuTestRenderer> renderer(const char* name) {
        zuSmartPointer<zuTestRenderer> r = zuCreate<zuTestRenderer>();
        r->name = name;
        return r;
    }
    // The counters belong to the class, not to a core, so what earlier tests left in them is still
    // there.
    static int64_t stat(ZU_LOOKOUT_STATISTIC id) { return zuLookoutCore::getStatistic(id); }
    // Drives the core's timer: stopped, reading `ticks`.
    void setTimerReading(int64_t ticks) {
        zuTimer* t = core->getTimer();
        // Stopped first, so that the reading stays at the value written next however much real
        // time passes before the events are handled.
        t->stop();
        zuTimer::getk_stoppedTime()->setFromMemory(t, &ticks);
    }

    zuSmartPointer<zuLookoutCore> core;
};

// ---- creation ----------------------------------------------------------------------------------------

TEST_F(LookoutCore, ACoreIsBornWithItsPartsAndCheckPoints) {
    EXPECT_NE(zuCast<zuSerialScheduler>(core->getScheduler()), nullptr);
    EXPECT_NE(core->getMessenger(), nullptr);
    EXPECT_NE(core->getTimer(), nullptr);
    EXPECT_EQ(core->getWindow(), nullptr);
    EXPECT_EQ(core->getVisualContext(), nullptr);
    EXPECT_EQ(core->getCurrentToWorldTimeFactor(), 1.0f);
    Tovi::Gui::zuRendererOrderedList* list = core->getRendererList();
    // The three check points are counted apart from the renderers, so a new list holds one entry,
    // the clear renderer.
    ASSERT_EQ(list->getCount(), 1u);
    EXPECT_EQ(list->get(0), core->getClearRenderer());
    EXPECT_EQ(list->getCheckpointCount(), 3u);
    EXPECT_STREQ(zuLookoutCore::getClearDoneCheckpoint(), "Clear done");
    // Compares the two pointers, not their texts: it passes only if the check point's name and the
    // string reference share one pooled string.
    EXPECT_EQ(zuLookoutCore::getScenesDoneCheckpoint(), zuStringRef("Scenes done").c_str()) << "pooled";
    EXPECT_TRUE(list->hasCheckpoint(zuStringRef("Overlays done")));
    EXPECT_EQ(core->getWindowResizeReceiver()->getLookoutCore(), core.get());
    EXPECT_GE(core->getDispatcher()->getReceivers()->find(core->getWindowResizeReceiver()), 0);
}

// The empty reference's texts ("" or "null", as a settings file may give them) never take a part
// the core made with itself: the core keeps working and releases cleanly.
TEST_F(LookoutCore, ThePartsMadeWithTheCoreCannotBeClearedByText) {
    int owned = 0;
    for (zuMetaField* f : zuLookoutCore::getClassMeta()->getMetaFields()) {
        // Other fields may well accept an empty reference; the rule holds for the parts that are
        // created together with the core.
        if (!f->isCreatedWithOwner()) continue;
        ++owned;
        // Reads the pointer out of the field's own storage, so the comparison after each attempt
        // shows whether the slot itself was changed.
        zuObject* part = *static_cast<zuObject**>(f->getAddress(core.get()));
        for (const char* text : {"", "null"}) {
            EXPECT_FALSE(f->setByString(core, text)) << f->getName().text();
            EXPECT_EQ(*static_cast<zuObject**>(f->getAddress(core.get())), part) << f->getName().text();
        }
    }
    // Keeps the loop honest: if no field were marked as created with its owner, the checks above
    // would pass without testing anything.
    EXPECT_GT(owned, 5);
    core->begin();
    core->handleEvents();
    // Drops the fixture's reference inside the test, so that the release of the core with all its
    // parts is exercised here too.
    core = nullptr;
}

TEST_F(LookoutCore, EventsRunWithoutAScheduler) {
    // The setter really does take the scheduler away, and handling events must then go on without
    // any update pass.
    core->setScheduler(nullptr);
    core->begin();
    core->handleEvents();
    EXPECT_EQ(core->getScheduler(), nullptr);
}

TEST_F(LookoutCore, RenderersAreOrderedAroundTheCheckPoints) {
    auto late = renderer("late"), overlay = renderer("overlay"), scene = renderer("scene"),
         free = renderer("free");
    // Appended in the reverse of the wanted order, so only the dependencies can produce the list
    // expected below.
    core->appendRenderer(late);
    core->appendRenderer(overlay);
    core->appendRenderer(scene);
    // The first argument goes before the second, and either may be a check point or a renderer.
    // Together these calls put scene between "Clear done" and "Scenes done", overlay between
    // "Scenes done" and "Overlays done", and late after that.
    core->appendRendererDependency(zuLookoutCore::getOverlaysDoneCheckpoint(), late.get());
    core->appendRendererDependency(zuLookoutCore::getScenesDoneCheckpoint(), overlay.get());
    core->appendRendererDependency(overlay.get(), zuLookoutCore::getOverlaysDoneCheckpoint());
    core->appendRendererDependency(zuLookoutCore::getClearDoneCheckpoint(), scene.get());
    core->appendRendererDependency(scene.get(), zuLookoutCore::getScenesDoneCheckpoint());
    // Has no dependencies at all and keeps the place that appending gave it, the last.
    core->appendRenderer(free);
    std::vector<zuObject*> order;
    for (uint32_t i = 0; i < core->getRendererList()->getCount(); ++i)
        order.push_back(core->getRendererList()->get(i));
    EXPECT_EQ(order, (std::vector<zuObject*>{core->getClearRenderer(), scene.get(), overlay.get(), late.get(),
                                             free.get()}));

    // Without the dependency that put it last, the renderer may go first among the scenes: no cycle.
    zuReportCapture reports;
    // Has to go before the new dependency is added. Otherwise late would follow "Overlays done",
    // which follows overlay, "Scenes done" and scene, while scene would have to follow late: a
    // circle.
    core->removeRendererDependency(zuLookoutCore::getOverlaysDoneCheckpoint(), late.get());
    core->appendRendererDependency(late.get(), scene.get());
    EXPECT_LT(core->getRendererList()->find(late), core->getRendererList()->find(scene));
    // Nothing ties late to "Clear done", yet moving it before scene must not push it in front of
    // the clear renderer.
    EXPECT_EQ(core->getRendererList()->get(0), core->getClearRenderer());
    EXPECT_TRUE(reports.reports().empty());
}

TEST_F(LookoutCore, RendererCountsAndContexts) {
    int64_t before = stat(ZU_LOOKOUT_STATISTIC_RENDERER_COUNT);
    auto a = renderer("a");
    core->appendRenderer(a);
    core->appendRenderer(a); // no duplicate check
    EXPECT_EQ(stat(ZU_LOOKOUT_STATISTIC_RENDERER_COUNT) - before, 2);
    // The clear renderer and the same renderer twice.
    EXPECT_EQ(core->getRendererList()->getCount(), 3u);
    EXPECT_TRUE(calls().empty()) << "no visual context yet: nothing to initialise";
    // Each call takes out one occurrence, so two are needed. The third finds nothing and must not
    // lower the counter below where it started.
    core->removeRenderer(a);
    core->removeRenderer(a);
    core->removeRenderer(a); // not there any more: nothing
    EXPECT_EQ(stat(ZU_LOOKOUT_STATISTIC_RENDERER_COUNT), before);
    EXPECT_EQ(core->getRendererList()->getCount(), 1u);
}

// ---- time --------------------------------------------------------------------------------------------

struct FactorCase {
    float factor;
    bool kept;
    // The factor in fixed point with 18 fractional bits: the factor times 262144, cut to an int.
    // For a refused factor it is not read.
    int stored; // when kept
};

TEST_F(LookoutCore, WorldTimeFactorsAreCheckedAndFixedPoint) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Accepted factors run from -8192 to 8191, both included. The lower end gives exactly the
    // smallest int. At the upper end 8191.5 is refused although 8191.5 * 262144 would still fit an
    // int, so the limit lies on the factor and not on the product.
    const FactorCase cases[] = {
        {1.0f, true, 262144},  {0.5f, true, 131072},
        {0.1f, true, 26214}, // truncated toward zero
        {-0.1f, true, -26214}, {8191.0f, true, 8191 * 262144},
        {8191.5f, false, 0},   {-8192.0f, true, std::numeric_limits<int>::min()},
        {-8192.5f, false, 0},  {nan, false, 0},
        {inf, false, 0},       {-inf, false, 0},
        {0.0f, true, 0},
    };
    for (const FactorCase& c : cases) {
        // Puts a known value in place first, so that a refused factor can be seen to leave the
        // previous one untouched.
        core->setCurrentToWorldTimeFactor(0.25f);
        core->setCurrentToWorldTimeFactor(c.factor);
        // What is read back is the stored fixed-point value, not the float passed in: 0.1 becomes
        // 26214 / 262144, about 0.0999985.
        float expected = c.kept ? static_cast<float>(c.stored / 262144.0) : 0.25f;
        EXPECT_EQ(core->getCurrentToWorldTimeFactor(), expected) << c.factor;
    }
}

struct WorldTimeCase {
    float factor;
    int64_t frameTime;
    // Ticks the world time must move: the frame time times the factor, rounded toward minus
    // infinity.
    int64_t advance;
};

TEST_F(LookoutCore, WorldTimeAdvancesByTheScaledFrameTimeRoundedDown) {
    // The negative factors show the rounding. 1001 ticks at -0.5 make -500.5, which becomes -501,
    // while the same frame at 0.5 gives 500. Even a single tick at -0.5 moves the world back by a
    // whole one.
    const WorldTimeCase cases[] = {
        {1.0f, 1000, 1000}, {0.5f, 1001, 500}, {-0.5f, 1001, -501}, {2.0f, 7, 14},
        {0.0f, 5000, 0},    {-1.0f, 3, -3},    {0.5f, 1, 0},        {-0.5f, 1, -1},
    };
    for (const WorldTimeCase& c : cases) {
        core->setCurrentToWorldTimeFactor(c.factor);
        // A frame at reading 0 sets the base for the next one. Without it the second case would
        // measure 1001 against the 1000 left by the first and get a frame time of 1.
        setTimerReading(0);
        core->handleEvents();
        // Set after the base frame, because that frame moves the world time as well.
        core->setWorldTime(100);
        setTimerReading(c.frameTime);
        core->handleEvents();
        EXPECT_EQ(core->getFrameTime(), c.frameTime);
        EXPECT_EQ(core->getWorldTime(), 100 + c.advance)
            << "factor " << c.factor << ", frame " << c.frameTime;
    }
}

TEST_F(LookoutCore, AHugeProductWrapsWithoutOverflowing) {
    // The product keeps its low 64 bits, as 128-bit arithmetic shows.
    core->setCurrentToWorldTimeFactor(8191.0f);
    setTimerReading(0);
    core->handleEvents();
    // Starts from the largest value, so that the final addition may have to wrap as well as the
    // product.
    core->setWorldTime(std::numeric_limits<int64_t>::max());
    const int64_t frame = std::numeric_limits<int64_t>::max() / 3;
    setTimerReading(frame);
    core->handleEvents();
    // The exact product needs far more than 64 bits; 128 bits hold it whole, and the next line
    // keeps the low half as a signed number.
    __int128 product = static_cast<__int128>(frame) * (8191 * 262144);
    int64_t low = static_cast<int64_t>(static_cast<uint64_t>(static_cast<unsigned __int128>(product)));
    // The shift takes off the 18 fractional bits. They are all zero here, because the factor is a
    // whole number.
    int64_t advance = low >> 18;
    // Added as unsigned numbers, which wrap by definition, where overflow of a signed addition
    // would be undefined.
    uint64_t expected =
        static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + static_cast<uint64_t>(advance);
    EXPECT_EQ(core->getWorldTime(), static_cast<int64_t>(expected));
}

TEST_F(LookoutCore, BeginRestartsTheClockForTheFirstFrame) {
    // Gives the core a current time other than 0, so that the reset by begin can be seen.
    setTimerReading(5000);
    core->handleEvents();
    ASSERT_EQ(core->getCurrentTime(), 5000);
    auto m = manager("m");
    core->registerManager(m);
    calls().clear();
    core->begin();
    EXPECT_EQ(calls(), (Log{"begin m"}));
    EXPECT_TRUE(core->getTimer()->isRunning());
    EXPECT_EQ(core->getCurrentTime(), 0);
    EXPECT_EQ(core->getFrameTime(), 0);
    setTimerReading(1234); // as if the first frame came 1234 ticks after begin
    core->handleEvents();
    // Measured from begin. Against the old current time of 5000 the frame time would have been
    // -3766.
    EXPECT_EQ(core->getFrameTime(), 1234);
    EXPECT_EQ(core->getCurrentTime(), 1234);
    // Writing a reading stopped the timer; it must run again, or the check after end would pass
    // without end having stopped anything.
    core->getTimer()->start();
    core->end();
    EXPECT_FALSE(core->getTimer()->isRunning());
    EXPECT_EQ(calls().back(), "end m");
}

// ---- managers ----------------------------------------------------------------------------------------

TEST_F(LookoutCore, AManagerRegistersOnce) {
    int64_t before = stat(ZU_LOOKOUT_STATISTIC_MANAGER_COUNT);
    auto m = manager("m");
    core->registerManager(m);
    // Neither registering again nor passing null may call the manager, count or add to the list.
    core->registerManager(m);
    core->registerManager(nullptr);
    EXPECT_EQ(calls(), (Log{"register m (core set)"}));
    EXPECT_EQ(m->getLookout(), core.get());
    EXPECT_EQ(stat(ZU_LOOKOUT_STATISTIC_MANAGER_COUNT) - before, 1);
    EXPECT_EQ(core->getManagerList()->getCount(), 1u);
    core->unRegisterManager(m);
    core->unRegisterManager(m);
    // The second call to leave adds no entry and does not lower the counter again. The entry of
    // the first still says "core set", while the pointer is null afterwards.
    EXPECT_EQ(calls(), (Log{"register m (core set)", "unregister m (core set)"}));
    EXPECT_EQ(m->getLookout(), nullptr);
    EXPECT_EQ(stat(ZU_LOOKOUT_STATISTIC_MANAGER_COUNT), before);
    EXPECT_EQ(core->getManagerList()->getCount(), 0u);
}

TEST_F(LookoutCore, ManagersAreFoundByNameAndExactClass) {
    auto a = manager("same"), b = manager("same", zuTestDerivedManager::getClassMeta()), c = manager("other");
    for (auto* m : {a.get(), b.get(), c.get()}) core->registerManager(m);
    // Two managers have this name; the one nearer the front of the list is returned.
    EXPECT_EQ(core->getManagerByName("same"), a.get());
    EXPECT_EQ(core->getManagerByName("other"), c.get());
    EXPECT_EQ(core->getManagerByName("Same"), nullptr);
    EXPECT_EQ(core->getManagerByName(nullptr), nullptr);
    EXPECT_EQ(core->getManagerByType(zuTestDerivedManager::getClassMeta()), b.get());
    EXPECT_EQ(core->getManagerByType(zuTestManager::getClassMeta()), a.get());
    // All three managers derive from this class, yet none is found, since only an object's exact
    // class is compared.
    EXPECT_EQ(core->getManagerByType(zuInfoManager::getClassMeta()), nullptr) << "no derived-class matching";
    // Moves c to the front of the list. The look-up by name walks the list in its new order, in
    // which a still stands before b.
    core->appendManagerDependency(c.get(), a.get());
    EXPECT_EQ(core->getManagerByName("same"), a.get());
    EXPECT_EQ(core->getManagerList()->get(0), c.get());
    for (auto* m : {a.get(), b.get(), c.get()}) core->unRegisterManager(m);
}

TEST_F(LookoutCore, InfosAreOfferedInOrderUntilTakenAndAlwaysKept) {
    auto a = manager("a"), b = manager("b"), c = manager("c");
    for (auto* m : {a.get(), b.get(), c.get()}) core->registerManager(m);
    calls().clear();
    int64_t before = stat(ZU_LOOKOUT_STATISTIC_INFO_COUNT);
    zuSmartPointer<zuInfo> forB = zuCreate<zuInfo>(), nobody = zuCreate<zuInfo>();
    forB->setName("b's info");
    nobody->setName("z");
    core->appendInfo(forB);
    // The name starts with "b", so manager b takes the info and c is never asked.
    EXPECT_EQ(calls(), (Log{"offer a", "offer b"}));
    calls().clear();
    core->appendInfo(nobody);
    EXPECT_EQ(calls(), (Log{"offer a", "offer b", "offer c"}));
    // The info that every manager refused is kept as well: the core's list does not depend on
    // whether anyone took it.
    ASSERT_EQ(core->getInfoCount(), 2);
    EXPECT_EQ(core->getInfo(0), forB.get());
    EXPECT_EQ(core->getInfo(1), nobody.get());
    EXPECT_EQ(stat(ZU_LOOKOUT_STATISTIC_INFO_COUNT) - before, 2);
    calls().clear();
    core->removeAllInfos();
    EXPECT_EQ(calls(), (Log{"remove infos a", "remove infos b", "remove infos c"}));
    EXPECT_EQ(core->getInfoCount(), 0);
    // The list gives back its storage too, beyond being emptied.
    EXPECT_EQ(core->getInfoList()->getCapacity(), 0u);
    EXPECT_EQ(stat(ZU_LOOKOUT_STATISTIC_INFO_COUNT), 0);
    // Only the test's own pointer is left, so the core has let go of its reference.
    EXPECT_EQ(forB->getRefCount(), 1);
    for (auto* m : {a.get(), b.get(), c.get()}) core->unRegisterManager(m);
}

// ---- scheduling --------------------------------------------------------------------------------------

TEST_F(LookoutCore, SchedulingIsCountedOnceAndIndependentOfRegistration) {
    int64_t before = stat(ZU_LOOKOUT_STATISTIC_SCHEDULED_MANAGER_COUNT);
    auto m = manager("m");
    core->schedule(m);
    core->schedule(m);
    EXPECT_EQ(stat(ZU_LOOKOUT_STATISTIC_SCHEDULED_MANAGER_COUNT) - before, 1);
    core->handleEvents();
    // One update although it was scheduled twice: the second request neither counted nor added an
    // entry.
    EXPECT_EQ(calls(), (Log{"update m"})) << "updated though it never registered";
    core->unschedule(m);
    core->unschedule(m);
    EXPECT_EQ(stat(ZU_LOOKOUT_STATISTIC_SCHEDULED_MANAGER_COUNT), before);
    calls().clear();
    core->handleEvents();
    EXPECT_TRUE(calls().empty());
}

TEST_F(LookoutCore, ScheduleChangesDuringAnUpdateApplyFromTheNextFrame) {
    auto a = manager("a"), b = manager("b"), c = manager("c");
    core->schedule(a);
    core->schedule(b);
    zuLookoutCore* k = core.get();
    // The hook captures plain pointers and so owns nothing; the smart pointers of the test outlive
    // the pass.
    zuTestManager *rawB = b.get(), *rawC = c.get();
    a->onUpdate = [k, rawB, rawC](zuTestManager* self) {
        k->unschedule(rawB); // copied into this pass already: still updated now
        k->schedule(rawC);   // joins from the next pass
        k->unschedule(self); // leaves after this update
        // Stays the last statement, because it destroys the lambda that is running together with
        // its captures.
        self->onUpdate = nullptr;
    };
    core->handleEvents();
    EXPECT_EQ(calls(), (Log{"update a", "update b"}));
    calls().clear();
    core->handleEvents();
    EXPECT_EQ(calls(), (Log{"update c"}));
    core->unschedule(c);
}

TEST_F(LookoutCore, AManagerReleasedDuringThePassStillGetsItsUpdate) {
    auto a = manager("a");
    // release hands over the pointer without lowering the count, so this test has to give that
    // reference back by hand. That may happen only after the schedule has taken one of its own.
    zuTestManager* b = manager("b").release();
    core->schedule(a);
    core->schedule(b);
    b->decrementRefCount(); // only the schedule holds b now
    zuLookoutCore* k = core.get();
    a->onUpdate = [k, b](zuTestManager* self) {
        // Gives up the schedule's reference in the middle of the pass. From here the pass's own
        // hold on b is what keeps it alive until its update.
        k->unschedule(b);
        self->onUpdate = nullptr;
    };
    // Taken while b is still alive, so one instance fewer afterwards means that b was released,
    // and only after it had logged its update.
    int64_t live = zuTestManager::getClassMeta()->getInstanceCount();
    core->handleEvents();
    EXPECT_EQ(calls(), (Log{"update a", "update b"}));
    EXPECT_EQ(zuTestManager::getClassMeta()->getInstanceCount(), live - 1)
        << "released once the pass is over";
    core->unschedule(a);
}

TEST_F(LookoutCore, SchedulingDependenciesOrderTheUpdates) {
    auto a = manager("a"), b = manager("b");
    core->schedule(a);
    core->schedule(b);
    // The first manager is updated before the second, against the order in which they were
    // scheduled. Once the dependency is removed, the scheduling order is back.
    core->appendSchedulingDependency(b.get(), a.get());
    core->handleEvents();
    EXPECT_EQ(calls(), (Log{"update b", "update a"}));
    calls().clear();
    core->removeSchedulingDependency(b.get(), a.get());
    core->handleEvents();
    EXPECT_EQ(calls(), (Log{"update a", "update b"}));
    auto* serial = zuCast<zuSerialScheduler>(core->getScheduler());
    ASSERT_NE(serial, nullptr);
    serial->appendDependency(b.get(), a.get());
    // Clears the dependencies a manager takes part in on either side: here a is the one that has
    // to wait, and the only dependency still goes.
    serial->removeAllDependencies(a.get());
    EXPECT_EQ(serial->getManagerList()->getDependencyCount(), 0u);
    core->unschedule(a);
    core->unschedule(b);
    EXPECT_EQ(serial->getManagerList()->getCount(), 0u);
}

// ---- plug-ins ----------------------------------------------------------------------------------------

TEST_F(LookoutCore, PluginsRegisterAsOftenAsAsked) {
    int64_t before = stat(ZU_LOOKOUT_STATISTIC_PLUGINS_COUNT);
    zuSmartPointer<zuTestPlugin> p = zuCreate<zuTestPlugin>(), q = zuCreate<zuTestPlugin>();
    core->registerPlugin(p);
    // No check for duplicates: the same plug-in is listed, called and counted a second time.
    core->registerPlugin(p);
    EXPECT_EQ(core->getPlugins()->getCount(), 2u);
    EXPECT_EQ(stat(ZU_LOOKOUT_STATISTIC_PLUGINS_COUNT) - before, 2);
    core->unregisterPlugin(q); // not registered: nothing happens
    EXPECT_EQ(stat(ZU_LOOKOUT_STATISTIC_PLUGINS_COUNT) - before, 2);
    // Takes out one of the two entries and calls the plug-in once; the other stays until all are
    // unregistered.
    core->unregisterPlugin(p);
    EXPECT_EQ(core->getPlugins()->getCount(), 1u);
    EXPECT_EQ(calls(), (Log{"plugged zuTestPlugin", "plugged zuTestPlugin", "unplugged zuTestPlugin"}));
    core->unregisterAllPlugins();
    EXPECT_EQ(core->getPlugins()->getCount(), 0u);
    EXPECT_EQ(stat(ZU_LOOKOUT_STATISTIC_PLUGINS_COUNT), before);
}

TEST_F(LookoutCore, RegisterAllPluginsMakesOneOfEachConcreteClassPerCall) {
    // The abstract class is registered as well, because otherwise its absence from the result
    // would prove nothing.
    for (zuMetaObject* m : {zuTestPlugin::getClassMeta(), zuTestAbstractPlugin::getClassMeta(),
                            zuTestConcretePlugin::getClassMeta()})
        zuArkRegister(m);
    // Counts by class name, since registerAllPlugins makes the plug-ins itself and the test has no
    // pointers to compare with.
    auto countOf = [this](const char* name) {
        int n = 0;
        for (zuLookoutPlugin* p : *core->getPlugins())
            n += std::string(p->getMeta()->getName().text()) == name;
        return n;
    };
    core->registerAllPlugins();
    EXPECT_EQ(countOf("zuTestPlugin"), 1);
    EXPECT_EQ(countOf("zuTestConcretePlugin"), 1) << "a class below an abstract plug-in class counts";
    EXPECT_EQ(countOf("zuTestAbstractPlugin"), 0);
    for (zuLookoutPlugin* p : *core->getPlugins()) EXPECT_EQ(p->getMemoryPool(), core->getMemoryPool());
    uint32_t once = core->getPlugins()->getCount();
    core->registerAllPlugins();
    // What is already registered is not looked at, so a second call doubles the list, whatever
    // other plug-in classes it contains.
    EXPECT_EQ(core->getPlugins()->getCount(), 2 * once);
    EXPECT_EQ(countOf("zuTestPlugin"), 2);
    calls().clear();
    core->unregisterAllPlugins();
    // Each call registered zuTestPlugin before zuTestConcretePlugin, so going from the last entry
    // gives the reverse pair twice.
    EXPECT_EQ(calls(), (Log{"unplugged zuTestConcretePlugin", "unplugged zuTestPlugin",
                            "unplugged zuTestConcretePlugin", "unplugged zuTestPlugin"}));
    EXPECT_EQ(core->getPlugins()->getCount(), 0u);
}

TEST_F(LookoutCore, UnregisterAllGoesFromTheLast) {
    zuSmartPointer<zuTestPlugin> p = zuCreate<zuTestPlugin>();
    zuSmartPointer<zuTestConcretePlugin> q = zuCreate<zuTestConcretePlugin>();
    core->registerPlugin(p);
    core->registerPlugin(q);
    calls().clear();
    core->unregisterAllPlugins();
    EXPECT_EQ(calls(), (Log{"unplugged zuTestConcretePlugin", "unplugged zuTestPlugin"}));
}

// ---- statistics and the library ----------------------------------------------------------------------

TEST_F(LookoutCore, StatisticsArePublishedAsGroupFour) {
    zuStatisticContext* ctx = zuGetStatisticContext();
    ASSERT_TRUE(ctx->hasGroup(4));
    EXPECT_EQ(ctx->getStatisticName(4, ZU_LOOKOUT_STATISTIC_MESSAGE_COUNT),
              "ZU_LOOKOUT_STATISTIC_MESSAGE_COUNT");
    struct Flags {
        int id;
        bool accumulates, isTime, reset;
    };
    // Identifiers 0 and 4 are levels that keep their value when sampled. The others accumulate and
    // are reset by each sample, and of these 7 and 9 are times.
    const Flags flags[] = {{0, false, false, false}, {4, false, false, false}, {5, true, false, true},
                           {6, true, false, true},   {7, true, true, true},    {9, true, true, true}};
    for (const Flags& f : flags) {
        const zuStatisticData* d = ctx->findStatistic(4, f.id);
        ASSERT_NE(d, nullptr) << f.id;
        EXPECT_EQ(d->accumulates, f.accumulates) << f.id;
        EXPECT_EQ(d->isTime, f.isTime) << f.id;
        EXPECT_EQ(d->resetOnSample, f.reset) << f.id;
    }
    EXPECT_EQ(ctx->findStatistic(4, 10), nullptr) << "the per-pass times are not the core's";
    zuMetaEnum* names = zuLookoutCore::getClassMeta()->findMetaEnum("ZU_LOOKOUT_STATISTIC");
    ASSERT_NE(names, nullptr);
    int value = 0;
    // The enum goes on past the statistics that are published: identifier 10 is not found above,
    // while names up to 24 exist and the maximum is 25.
    EXPECT_TRUE(names->getValue("ZU_LOOKOUT_STATISTIC_UPDATE4_TIME", value));
    EXPECT_EQ(value, 24);
    EXPECT_TRUE(names->getValue("ZU_LOOKOUT_STATISTIC_MAX_COUNT", value));
    EXPECT_EQ(value, 25);

    int64_t v = 0;
    int64_t managers = zuLookoutCore::getStatistic(ZU_LOOKOUT_STATISTIC_MANAGER_COUNT);
    ASSERT_TRUE(ctx->getValue(4, ZU_LOOKOUT_STATISTIC_MANAGER_COUNT, v));
    EXPECT_EQ(v, managers) << "the context reads the core's own counter";
}

TEST_F(LookoutCore, UnregisteringTheClassWithdrawsItsStatistics) {
    zuStatisticContext* ctx = zuGetStatisticContext();
    // Makes sure of something in the counter to lose, so the comparison at the end can tell a kept
    // value from a fresh one.
    zuLookoutCore::addToStatistic(ZU_LOOKOUT_STATISTIC_MESSAGE_COUNT, 5);
    int64_t kept = zuLookoutCore::getStatistic(ZU_LOOKOUT_STATISTIC_MESSAGE_COUNT);
    zuArkUnregister(zuLookoutCore::getClassMeta());
    EXPECT_FALSE(ctx->hasGroup(4));
    std::string sample;
    ctx->format(sample, zuStatisticStyle::Lines); // reads no counter of a withdrawn group
    EXPECT_EQ(sample.find("ZU_LOOKOUT_STATISTIC"), std::string::npos);
    // Puts the class back before the test ends, since the registration is shared with the tests
    // that follow. The checks above are EXPECTs, which do not return on failure, so this line is
    // still reached.
    zuArkRegister(zuLookoutCore::getClassMeta());
    EXPECT_TRUE(ctx->hasGroup(4));
    // The counter belongs to the class and not to the context, so withdrawing the group does not
    // reset it.
    EXPECT_EQ(zuLookoutCore::getStatistic(ZU_LOOKOUT_STATISTIC_MESSAGE_COUNT), kept);
}

TEST_F(LookoutCore, TheLibraryRegistersEveryClass) {
    const char* names[] = {"zuFlushRenderer",
                           "zuFilterMessageDispatcher",
                           "zuInfoManagerList",
                           "zuInfoManager",
                           "zuLookoutCore",
                           "zuInfoManagerOrderedList",
                           "zuViewportResizedMessage",
                           "zuLookoutPluginList",
                           "zuLookoutPlugin",
                           "zuLookoutScheduler",
                           "zuMessageBox",
                           "zuMessageDefaultReceiver",
                           "zuMessageReceiverList",
                           "zuMessageDispatcher",
                           "zuMessageFilterList",
                           "zuMessageFilter",
                           "zuWindowResizeEventReceiver",
                           "zuMessageReceiver",
                           "zuMessenger",
                           "zuMessage",
                           "zuSerialScheduler",
                           "zuTriggerManager",
                           "zuTriggerMessage",
                           "zuTriggerableList",
                           "zuTriggerable",
                           "zuZClearRenderer"};
    // Pins the size of the table, so that a name dropped from it by accident is noticed.
    EXPECT_EQ(sizeof names / sizeof names[0], 26u);
    for (const char* n : names) EXPECT_NE(zuMetaObject::findType(n), nullptr) << n;
    for (const char* n : {"zuInfoManager", "zuLookoutPlugin", "zuLookoutScheduler", "zuMessageDispatcher",
                          "zuMessageReceiver", "zuTriggerable"})
        EXPECT_TRUE(zuMetaObject::findType(n)->isAbstract()) << n;

    zuObject* out = nullptr;
    createLibraryObject(&out);
    auto* lib = zuCast<zuLibrary>(out);
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->getRefCount(), 1) << "one reference, the caller's";
    EXPECT_EQ(lib->getMemoryPool(), zuGetMemoryPool("MetaData"));
    EXPECT_EQ(lib->getRegisterFunction(), &Tovi::viewdeck_arkRegister);
    // Gives back the single reference that createLibraryObject handed to the caller. lib points to
    // the same object and must not be used after this.
    out->decrementRefCount();
}

TEST_F(LookoutCore, TheClassFieldsAreDeclaredInOrder) {
    std::vector<std::string> fields;
    for (zuMetaField* f : zuLookoutCore::getClassMeta()->getMetaFields())
        fields.push_back(f->getName().text());
    // The whole list is compared, so adding, removing, renaming or moving a field of the core
    // means changing this expectation too.
    EXPECT_EQ(fields,
              (std::vector<std::string>{"_managerList", "_scheduler", "_infoList", "_window",
                                        "_visualContext", "_rendererList", "_dispatcher",
                                        "_windowResizeReceiver", "_messenger", "_clearRenderer", "_timer",
                                        "_frames", "_currentTime", "_frameTime", "_currentToWorldTimeFactor",
                                        "_worldTime", "_traversalTime", "_outputTime", "_plugins"}));
    // Back pointers to the core must stay uncounted: a counted one, in an object the core itself
    // holds, would form a circle that keeps both alive.
    EXPECT_FALSE(zuInfoManager::getk_lookout()->isCounted());
    EXPECT_FALSE(zuWindowResizeEventReceiver::getk_lookoutCore()->isCounted());
}

} // namespace
