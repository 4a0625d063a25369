/*
 * Exercises the data pump library end to end: a pump takes a time, has its interface compute a
 * value from a keyed source, and writes that value into one reflected field of a destination
 * object. The fixture gives each test a fresh destination and helpers that assemble pumps, so a
 * test mostly chooses field, interface and time. The tests then cover writes for the different
 * value kinds, refused writes, interfaces that keep an old value, restoring from a file, and the
 * list operations of infos and managers. Expected numbers follow from short key lists, mostly keys
 * at 0 and 10, where repeat mode has a period of 11.
 */
#include "toolchest/datapump/zuDataPump.h"
#include "foundation/core/zuNamedObject.h"
#include "foundation/core/zuReport.h"
#include "foundation/core/zuZUBFile.h"
#include "toolchest/datapump/zuDataPumpBitMaskInterface.h"
#include "toolchest/datapump/zuDataPumpFloatLinearInterface.h"
#include "toolchest/datapump/zuDataPumpManager.h"
#include "toolchest/datapump/zuDataPumpVec3fLinearInterface.h"
#include "toolchest/datapump/zuDataPumpVec4fBezierInterface.h"
#include "toolchest/datapump/zuDataPumpVec4fLinearInterface.h"
#include "toolchest/tests/fixtures/zuDataPumpFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace Tovi::Utils;
using namespace zuDataPumpFixtures;

// Any reflected class may be driven. _level keeps itself within 0..1 through its invariance
// function, which also counts its calls.
#define ZU_FIELDS_zuPumpTarget(F)                                                                            \
    F(float, _weight, 0.0f, )                                                                                \
    F(zuVec3f, _position, zuVec3f(), )                                                                       \
    F(zuVec4f, _colour, zuVec4f(), )                                                                         \
    F(zuSmartPointer<zuBitMask>, _mask, nullptr, )                                                           \
    F(int, _count, 0, )                                                                                      \
    F(float, _level, 0.0f, )                                                                                 \
    F(zuSmartPointer<zuNamedObject>, _named, nullptr, )

// Destination class for most tests. Its fields cover the kinds a pump can write plus two it must
// refuse: the int _count, and _named, a reference to something other than a bit mask.
class zuPumpTarget : public zuNamedObject {
    ZU_DECLARE_CLASS(zuPumpTarget, zuNamedObject)
public:
    float weight() const { return _weight; }
    const zuVec3f& position() const { return _position; }
    const zuVec4f& colour() const { return _colour; }
    zuBitMask* mask() const { return _mask; }
    float level() const { return _level; }
    // A plain member outside the reflected field list, so field comparison does not see it and an
    // object read from a file starts again at 0.
    int invarianceCalls = 0;

    // The static_cast is unchecked. It holds because the function is installed only on the _level
    // field, whose owner is a zuPumpTarget or a class derived from it.
    static void keepLevelInRange(zuObject* o) {
        auto* t = static_cast<zuPumpTarget*>(o);
        ++t->invarianceCalls;
        // Values inside the range pass unchanged; 4 becomes 1 and -2 becomes 0.
        t->_level = t->_level < 0 ? 0 : (t->_level > 1 ? 1 : t->_level);
    }
    // Handed to ZU_IMPLEMENT_CLASS below. Without it _level would keep out-of-range values and
    // invarianceCalls would stay 0.
    static void registerHook(zuMetaObject*) { k_level->setInvarianceFunction(&keepLevelInRange); }
};
ZU_IMPLEMENT_CLASS(zuPumpTarget, &zuPumpTarget::registerHook)

class zuPumpDerivedTarget : public zuPumpTarget {
    // Adds no fields of its own, so a lookup of _weight on this class can only end at the
    // descriptor declared by zuPumpTarget.
    ZU_DECLARE_CLASS_(zuPumpDerivedTarget, zuPumpTarget, ZU_NO_FIELDS)
};
ZU_IMPLEMENT_CLASS_AS_(zuPumpDerivedTarget, "zuPumpDerivedTarget", nullptr, ZU_NO_FIELDS)

// Another class with a field of the same name and kind.
#define ZU_FIELDS_zuPumpStranger(F) F(float, _weight, 0.0f, )
class zuPumpStranger : public zuObject {
    // Unrelated to zuPumpTarget by inheritance. Its _weight shows that a descriptor has to belong
    // to the destination's class; an equal name and kind are not enough.
    ZU_DECLARE_CLASS(zuPumpStranger, zuObject)
};
ZU_IMPLEMENT_CLASS(zuPumpStranger)

namespace {

// Shared set-up for the tests. GoogleTest builds a new fixture object for each test, so the
// target's fields and its call counter never carry over from one to the next.
class DataPump : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs before each test, so these registrations are repeated within one process and
        // must tolerate that. They come before the first zuCreate of the test.
        registerClasses();
        zuArkRegister(zuPumpDerivedTarget::getClassMeta());
        zuArkRegister(zuPumpStranger::getClassMeta());
        target = zuCreate<zuPumpTarget>();
    }

    static zuSmartPointer<zuDataPumpFloatLinearInterface>
    floatRamp(ZU_UTILS_PLAY_MODE mode = ZU_UTILS_PLAY_MODE_REPEAT) {
        // The ramp yields local time divided by 10. In repeat mode the period is 11, since both
        // end keys count: time 10 gives 1.0, time 11 is back at 0, and time 13 gives 0.2. In clamp
        // mode times past 10 stay at 1.0.
        zuSmartPointer<zuDataPumpFloatLinearInterface> dpi = zuCreate<zuDataPumpFloatLinearInterface>();
        dpi->setDataPumpSource(makeFloatSource({0, 10}, {0, 1}, mode));
        return dpi;
    }
    // Builds a pump by field name. The result of setDestByFieldName is not looked at, so a wrong
    // name yields a pump without a descriptor, which the fault cases make use of. Callers often
    // pass a temporary interface, so the pump must hold its own reference to it.
    zuSmartPointer<zuDataPump> pumpInto(zuObject* obj, const char* field, zuDataPumpInterface* dpi) {
        zuSmartPointer<zuDataPump> p = zuCreate<zuDataPump>();
        p->setDestByFieldName(obj, field);
        p->setDataPumpInterface(dpi);
        return p;
    }

    zuSmartPointer<zuPumpTarget> target;
};

TEST_F(DataPump, DrivesAFieldOfAnyReflectedClass) {
    zuSmartPointer<zuDataPump> p = zuCreate<zuDataPump>();
    ASSERT_TRUE(p->setDestByFieldName(target, "_weight"));
    EXPECT_STREQ(p->getDestMetaClassName(), "zuPumpTarget");
    EXPECT_STREQ(p->getDestMetaFieldName(), "_weight");
    EXPECT_EQ(p->getDestObj(), target.get());
    p->setDataPumpInterface(floatRamp());
    // Time 5 lies halfway between the keys 0 and 10, hence halfway between the values 0 and 1.
    ASSERT_TRUE(p->update(5));
    EXPECT_FLOAT_EQ(target->weight(), 0.5f);
    ASSERT_TRUE(p->update(13)); // repeat: P = 11, local time 2
    EXPECT_FLOAT_EQ(target->weight(), 0.2f);
}

TEST_F(DataPump, DrivesEachValueKind) {
    zuSmartPointer<zuDataPumpVec3fLinearInterface> v3 = zuCreate<zuDataPumpVec3fLinearInterface>();
    v3->setDataPumpSource(makeVec3fSource({0, 10}, {{0, 0, 0}, {2, 4, 6}}));
    zuSmartPointer<zuDataPumpVec4fLinearInterface> v4 = zuCreate<zuDataPumpVec4fLinearInterface>();
    v4->setDataPumpSource(makeVec4fSource({0, 10}, {{0, 0, 0, 0}, {2, 4, 6, 8}}));
    zuSmartPointer<zuDataPumpVec4fBezierInterface> bz = zuCreate<zuDataPumpVec4fBezierInterface>();
    // The final 4 is the source count, the number of values that make up one entry: here the four
    // control points of a single curve. At time 5 the parameter is 0.5, with weights 1/8, 3/8, 3/8
    // and 1/8.
    bz->setDataPumpSource(makeVec4fSource({0, 10}, {{0, 0, 0, 0}, {8, 8, 8, 8}, {8, 8, 8, 8}, {0, 0, 0, 0}},
                                          ZU_UTILS_PLAY_MODE_CLAMP, 4));

    // The pump is a temporary that is gone after this statement; what it wrote stays in the
    // target.
    ASSERT_TRUE(pumpInto(target, "_position", v3)->update(5));
    EXPECT_EQ(target->position(), zuVec3f(1, 2, 3));
    ASSERT_TRUE(pumpInto(target, "_colour", v4)->update(5));
    EXPECT_EQ(target->colour(), zuVec4f(1, 2, 3, 4));
    ASSERT_TRUE(pumpInto(target, "_colour", bz)->update(5));
    EXPECT_EQ(target->colour(), zuVec4f(6, 6, 6, 6)); // (0 + 3*8 + 3*8 + 0) / 8

    zuSmartPointer<zuBitMask> mask = zuCreate<zuBitMask>();
    mask->set(3);
    zuSmartPointer<zuBitMaskList> masks = zuCreate<zuBitMaskList>();
    masks->append(mask);
    // One key at 0 with one list entry, so time 7 still selects that entry. Masks are switched
    // from key to key, not blended.
    zuSmartPointer<zuDataPumpBitMaskSource> s = makeSource<zuDataPumpBitMaskSource>({0});
    s->setDataList(masks);
    zuSmartPointer<zuDataPumpBitMaskInterface> bm = zuCreate<zuDataPumpBitMaskInterface>();
    bm->setDataPumpSource(s);
    ASSERT_TRUE(pumpInto(target, "_mask", bm)->update(7));
    EXPECT_EQ(target->mask(), mask.get());
    // The pump itself adds no count, as it was already destroyed. A lower number would mean that
    // the interface or the field keeps a bare pointer to the mask.
    EXPECT_EQ(mask->getRefCount(), 4) << "held by the caller, the list, the interface and the field";
}

TEST_F(DataPump, AnInheritedFieldIsNamedByItsDeclaringClass) {
    zuSmartPointer<zuPumpDerivedTarget> d = zuCreate<zuPumpDerivedTarget>();
    // The destination is the derived object, while the recorded class name is the base, because
    // the name comes from the owner of the descriptor and not from the object's own class.
    zuSmartPointer<zuDataPump> p = pumpInto(d, "_weight", floatRamp());
    EXPECT_STREQ(p->getDestMetaClassName(), "zuPumpTarget");
    ASSERT_TRUE(p->update(10));
    EXPECT_FLOAT_EQ(d->weight(), 1.0f);

    // Aims the same pump at another object through the descriptor. The interface stays attached,
    // and both recorded names have to match the new descriptor.
    p->setDestByMeta(target, zuPumpTarget::getk_weight());
    EXPECT_STREQ(p->getDestMetaClassName(), "zuPumpTarget");
    EXPECT_STREQ(p->getDestMetaFieldName(), "_weight");
    ASSERT_TRUE(p->update(5));
    EXPECT_FLOAT_EQ(target->weight(), 0.5f);
}

TEST_F(DataPump, TheFieldsInvarianceFunctionRunsAfterEachWrite) {
    zuSmartPointer<zuDataPumpFloatLinearInterface> dpi = zuCreate<zuDataPumpFloatLinearInterface>();
    dpi->setDataPumpSource(makeFloatSource({0, 10}, {0, 4}));
    zuSmartPointer<zuDataPump> p = pumpInto(target, "_level", dpi);
    // The ramp runs from 0 to 4, so time 5 writes 2, which the invariance function lowers to 1.
    // Time 1 writes 0.4, which is in range, yet the function is called again: once per write,
    // whether or not it changes the value.
    ASSERT_TRUE(p->update(5));
    EXPECT_FLOAT_EQ(target->level(), 1.0f) << "2 brought back into range";
    ASSERT_TRUE(p->update(1));
    EXPECT_FLOAT_EQ(target->level(), 0.4f);
    EXPECT_EQ(target->invarianceCalls, 2);

    ASSERT_TRUE(pumpInto(target, "_weight", floatRamp())->update(5));
    EXPECT_EQ(target->invarianceCalls, 2) << "a field without one runs none";
}

// One row of a table-driven test: a label for the trace output and a function that builds the pump
// around the object under test. The function may also prepare that object.
struct FaultCase {
    const char* what;
    std::function<zuSmartPointer<zuDataPump>(zuPumpTarget*)> make;
};

// Every broken pump answers false and leaves its object exactly as it was.
TEST_F(DataPump, ABrokenPumpWritesNothing) {
    // Unlike pumpInto this takes the descriptor directly, which allows combinations that a lookup
    // by name on the object could not produce, such as a null object or a field of another class.
    auto pump = [](zuObject* obj, zuMetaField* f, zuDataPumpInterface* dpi) {
        zuSmartPointer<zuDataPump> p = zuCreate<zuDataPump>();
        p->setDestByMeta(obj, f);
        p->setDataPumpInterface(dpi);
        return p;
    };
    // Builds a mask interface whose only key holds the given entry, which may be null.
    auto maskFrom = [](zuObject* entry) {
        zuSmartPointer<zuBitMaskList> list = zuCreate<zuBitMaskList>();
        list->append(entry);
        zuSmartPointer<zuDataPumpBitMaskSource> s = makeSource<zuDataPumpBitMaskSource>({0});
        s->setDataList(list);
        zuSmartPointer<zuDataPumpBitMaskInterface> dpi = zuCreate<zuDataPumpBitMaskInterface>();
        dpi->setDataPumpSource(s);
        return dpi;
    };
    zuMetaField* weight = zuPumpTarget::getk_weight();
    const FaultCase cases[] = {
        {"no destination object", [&](zuPumpTarget*) { return pump(nullptr, weight, floatRamp()); }},
        {"no field descriptor",
         [&](zuPumpTarget* t) {
             // The lookup fails and leaves the descriptor null. EXPECT is used because an ASSERT
             // cannot stand in a lambda that returns a value.
             zuSmartPointer<zuDataPump> p = pumpInto(t, "_missing", floatRamp());
             EXPECT_EQ(p->getDestMeta(), nullptr);
             return p;
         }},
        {"no interface", [&](zuPumpTarget* t) { return pump(t, weight, nullptr); }},
        {"a field of another class",
         [&](zuPumpTarget* t) { return pump(t, zuPumpStranger::getk_weight(), floatRamp()); }},
        {"a list element descriptor, which belongs to no class",
         [&](zuPumpTarget* t) {
             // The element descriptor describes the floats within a list, so the value kind alone
             // would not rule it out; what it lacks is an owning class to match against the
             // object.
             zuMetaField* data = zuFloatList::getClassMeta()->getMetaField("_data");
             return pump(t, data->getElementField(), floatRamp());
         }},
        {"a float into a vec3f field",
         [&](zuPumpTarget* t) { return pumpInto(t, "_position", floatRamp()); }},
        {"a float into an int field", [&](zuPumpTarget* t) { return pumpInto(t, "_count", floatRamp()); }},
        {"a vec3f into a vec4f field",
         [&](zuPumpTarget* t) {
             zuSmartPointer<zuDataPumpVec3fLinearInterface> dpi = zuCreate<zuDataPumpVec3fLinearInterface>();
             dpi->setDataPumpSource(makeVec3fSource({0, 10}, {{1, 1, 1}, {2, 2, 2}}));
             return pumpInto(t, "_colour", dpi);
         }},
        {"a bit mask into a reference to another class",
         [&](zuPumpTarget* t) { return pumpInto(t, "_named", maskFrom(zuCreate<zuBitMask>())); }},
        {"an empty mask key into a reference to another class",
         [&](zuPumpTarget* t) {
             // A null reference fits a pointer of whatever class, so only the declared class of
             // the two references can reveal the mismatch. The field is filled first: if the pump
             // wrongly wrote null, the held object would vanish and the comparison would show it.
             zuSmartPointer<zuNamedObject> named = zuCreate<zuNamedObject>();
             zuObject* held = named.get();
             zuPumpTarget::getk_named()->setFromMemory(t, &held);
             return pumpInto(t, "_named", maskFrom(nullptr));
         }},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        zuSmartPointer<zuPumpTarget> t = zuCreate<zuPumpTarget>();
        // Seeds values that differ from the field defaults and from what the pumps would compute
        // at time 5, such as 0.5 for the ramp, so that a stray write cannot go unnoticed.
        zuPumpTarget::getk_weight()->setByString(t, "-7");
        zuPumpTarget::getk_count()->setByString(t, "3");
        zuPumpTarget::getk_position()->setByString(t, "9 9 9");
        zuSmartPointer<zuDataPump> p = c.make(t);
        // The copy is taken after make, because a case may itself change the object, as the last
        // one does with _named. Taken earlier, that preparation would look like a write by the
        // pump.
        zuSmartPointer<zuObject> before = t->createCopy();
        EXPECT_FALSE(p->update(5));
        EXPECT_TRUE(t->isAlikeShallow(before));
        // Refusal has to come before the invariance function as well; running it on an unwritten
        // field would already be a side effect.
        EXPECT_EQ(t->invarianceCalls, 0);
    }
}

// An interface that cannot compute a value at the time asked keeps the one it holds, which is a
// valid value of the field's kind: the pump hands that on and answers true.
TEST_F(DataPump, AnInterfaceThatCannotComputeStillHandsOnTheValueItHolds) {
    auto floatFrom = [](zuDataPumpFloatSource* s) {
        zuSmartPointer<zuDataPumpFloatLinearInterface> dpi = zuCreate<zuDataPumpFloatLinearInterface>();
        dpi->setDataPumpSource(s);
        return dpi;
    };
    const FaultCase cases[] = {
        {"an interface without a source",
         [&](zuPumpTarget* t) { return pumpInto(t, "_level", zuCreate<zuDataPumpFloatLinearInterface>()); }},
        {"a source without keys",
         [&](zuPumpTarget* t) {
             // Has a value but no time keys, so there is no key to look up for time 5.
             zuSmartPointer<zuDataPumpFloatSource> s = zuCreate<zuDataPumpFloatSource>();
             s->setFloatList(makeList<zuFloatList>({1.0f}));
             return pumpInto(t, "_level", floatFrom(s));
         }},
        {"a loop of zero length",
         [&](zuPumpTarget* t) {
             // A single key at 4 leaves no distance between first and last key, so in loop mode
             // there is no length to wrap the time by.
             return pumpInto(t, "_level", floatFrom(makeFloatSource({4}, {1}, ZU_UTILS_PLAY_MODE_LOOP)));
         }},
        {"fewer values than keys",
         [&](zuPumpTarget* t) {
             // Time 5 lies beyond the first key, but only one value exists for two keys.
             return pumpInto(t, "_level", floatFrom(makeFloatSource({0, 3}, {1})));
         }},
        {"a mask list entry that is no bit mask",
         [&](zuPumpTarget* t) {
             zuSmartPointer<zuBitMaskList> list = zuCreate<zuBitMaskList>();
             static_cast<zuObjectList*>(list.get())->append(zuCreate<zuNamedObject>());
             zuSmartPointer<zuDataPumpBitMaskSource> s = makeSource<zuDataPumpBitMaskSource>({0});
             s->setDataList(list);
             zuSmartPointer<zuDataPumpBitMaskInterface> dpi = zuCreate<zuDataPumpBitMaskInterface>();
             dpi->setDataPumpSource(s);
             return pumpInto(t, "_mask", dpi);
         }},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        zuSmartPointer<zuPumpTarget> t = zuCreate<zuPumpTarget>();
        // The field starts at 0.75 and the interface is given 0.25 below, so equality after the
        // update can only come from a write.
        zuPumpTarget::getk_level()->setByString(t, "0.75");
        zuSmartPointer<zuDataPump> p = c.make(t);
        zuDataPumpInterface* dpi = p->getDataPumpInterface();
        // Descriptor of the value the interface holds. Going through it lets one loop seed and
        // compare floats and mask references alike.
        zuMetaField* value = dpi->getMetaField();
        zuSmartPointer<zuBitMask> held = zuCreate<zuBitMask>();
        if (value->getKind() == zuFieldKind::ObjectRef) {
            // setFromMemory reads the value from an address, so a reference is passed as the
            // address of a zuObject pointer and not as the object's own address.
            zuObject* raw = held.get();
            value->setFromMemory(dpi, &raw);
        } else {
            ASSERT_TRUE(value->setByString(dpi, "0.25"));
        }
        EXPECT_TRUE(p->update(5));
        // Compares the two stored values through their addresses, the field in the object and the
        // held value in the interface, without naming their type.
        EXPECT_TRUE(value->valuesAlike(p->getDestMeta()->getAddress(t.get()), value->getAddress(dpi)));
        // Only _level has an invariance function, so the mask case expects 0. An expected 1 also
        // means that seeding the field by string did not run it.
        EXPECT_EQ(t->invarianceCalls, p->getDestMeta() == zuPumpTarget::getk_level() ? 1 : 0);
    }
}

TEST_F(DataPump, ReadingAFileRestoresTheFieldDescriptorFromItsNames) {
    zuMetaField* destMeta = zuDataPump::getk_destMeta();
    EXPECT_FALSE(destMeta->isWritten()) << "files carry the names, not the descriptor";

    zuSmartPointer<zuDataPump> p = pumpInto(target, "_weight", floatRamp());
    // Clears the descriptor while the two names stay, which is the state of a pump before
    // postFileRead. Until that call the pump cannot write and update answers false.
    destMeta->reset(p); // as read from a file
    EXPECT_FALSE(p->update(5));
    p->postFileRead();
    EXPECT_EQ(p->getDestMeta(), zuPumpTarget::getk_weight());
    ASSERT_TRUE(p->update(5));
    EXPECT_FLOAT_EQ(target->weight(), 0.5f);

    // Changes the stored name only; the old descriptor stays in place until postFileRead looks the
    // name up. The class is found but not the field, so the descriptor is cleared.
    ASSERT_TRUE(zuDataPump::getk_destMetaFieldName()->setByString(p, "_gone"));
    p->postFileRead();
    EXPECT_EQ(p->getDestMeta(), nullptr) << "the class no longer has the field";

    // Sets descriptor and names to a valid state again, so that the next step differs only in its
    // class name.
    p->setDestByFieldName(target, "_weight");
    ASSERT_TRUE(zuDataPump::getk_destMetaClassName()->setByString(p, "zuNoSuchClass"));
    p->postFileRead();
    EXPECT_EQ(p->getDestMeta(), zuPumpTarget::getk_weight())
        << "an unknown class leaves the descriptor as read";
    // The class name is still unknown, so postFileRead has nothing to resolve and the cleared
    // descriptor stays null.
    destMeta->reset(p);
    p->postFileRead();
    EXPECT_EQ(p->getDestMeta(), nullptr);
    EXPECT_FALSE(p->update(5));
}

TEST_F(DataPump, APumpReadBackFromASceneFileStillDrivesItsField) {
    zuArkRegisterForZUBFiles();
    std::string dir = (std::filesystem::temp_directory_path() / "pumptest-XXXXXX").string();
    // mkdtemp replaces the six trailing X characters in place, so it needs the string's writable
    // buffer. The file path is built only afterwards, from the final name.
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    const std::string file = dir + "/pumps.zub";

    zuSmartPointer<zuDataPumpVec3fLinearInterface> v3 = zuCreate<zuDataPumpVec3fLinearInterface>();
    v3->setDataPumpSource(makeVec3fSource({0, 10}, {{0, 0, 0}, {2, 4, 6}}));
    zuSmartPointer<zuDataPumpFloatLinearInterface> level = zuCreate<zuDataPumpFloatLinearInterface>();
    // Clamp mode, unlike the other two pumps: time 16 stays at the last key and gives 4, while a
    // repeating source would be back at local time 5.
    level->setDataPumpSource(makeFloatSource({0, 10}, {0, 4}, ZU_UTILS_PLAY_MODE_CLAMP));
    zuSmartPointer<zuBitMaskList> masks = zuCreate<zuBitMaskList>();
    for (uint32_t bit : {2u, 9u}) {
        zuSmartPointer<zuBitMask> m = zuCreate<zuBitMask>();
        m->set(bit);
        masks->append(m);
    }
    zuSmartPointer<zuDataPumpBitMaskSource> maskKeys = makeSource<zuDataPumpBitMaskSource>({0, 10});
    maskKeys->setDataList(masks);
    zuSmartPointer<zuDataPumpBitMaskInterface> mask = zuCreate<zuDataPumpBitMaskInterface>();
    mask->setDataPumpSource(maskKeys);

    zuSmartPointer<zuDataPumpInfo> info = zuCreate<zuDataPumpInfo>();
    info->append(pumpInto(target, "_position", v3));
    info->append(pumpInto(target, "_level", level));
    info->append(pumpInto(target, "_mask", mask));
    std::vector<std::string> reports;
    // Collects all reports during writing and reading; the test expects none. The sink refers to a
    // local vector, so the previous one must be put back before the function returns. For that
    // reason the checks in between use EXPECT, which does not leave the function as ASSERT would.
    zuReportSink previous =
        zuSetReportSink([&](zuReportLevel, const std::string& t) { reports.push_back(t); });
    zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
    // The order matters below: the info becomes object 0 and the target object 1. The target is
    // also reachable through the pumps, and must still be stored as one object.
    out->appendObject(info);
    out->appendObject(target);
    EXPECT_EQ(out->write(file.c_str()), 1);
    zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
    EXPECT_TRUE(in->read(file.c_str()));
    zuSetReportSink(std::move(previous));
    std::filesystem::remove_all(dir);
    EXPECT_EQ(reports, std::vector<std::string>());
    auto* readInfo = zuCast<zuDataPumpInfo>(in->findInfo("zuDataPumpInfo"));
    ASSERT_NE(readInfo, nullptr);
    ASSERT_EQ(in->getObjectCount(), 2u);
    auto* readTarget = zuCast<zuPumpTarget>(in->getObject(1));
    ASSERT_NE(readTarget, nullptr);
    ASSERT_NE(readTarget, target.get());
    ASSERT_EQ(readInfo->getList()->getCount(), 3u);
    zuDataPump* first = readInfo->getList()->get(0);
    EXPECT_EQ(first->getDestObj(), readTarget) << "the pump and the root share one object";
    EXPECT_EQ(first->getDestMeta(), zuPumpTarget::getk_position());
    EXPECT_STREQ(first->getDestMetaFieldName(), "_position");

    zuSmartPointer<zuDataPumpManager> manager = zuCreate<zuDataPumpManager>();
    ASSERT_TRUE(manager->append(readInfo));
    // With a period of 11, time 16 is local time 5: the position is half of (2, 4, 6), and the
    // mask is still that of key 0, with bit 2 set.
    manager->update(16);
    EXPECT_EQ(readTarget->position(), zuVec3f(1, 2, 3)) << "repeat: local time 5";
    EXPECT_FLOAT_EQ(readTarget->level(), 1.0f) << "clamped at 4, then brought into range";
    // Exactly one call, from this update; neither reading the file nor appending the pumps ran the
    // function.
    EXPECT_EQ(readTarget->invarianceCalls, 1);
    ASSERT_NE(readTarget->mask(), nullptr);
    EXPECT_TRUE(readTarget->mask()->test(2));
    // The mask was read into a new object, not tied to the one in memory that was written.
    EXPECT_NE(readTarget->mask(), masks->get(0));
    // Time 10 is still inside the period and falls on the second key, so the mask with bit 9 takes
    // over.
    manager->update(10);
    EXPECT_TRUE(readTarget->mask()->test(9));
    EXPECT_EQ(target->position(), zuVec3f()) << "the original is not driven";
}

TEST_F(DataPump, TheManagerUpdatesEveryPumpInOrder) {
    std::vector<zuSmartPointer<zuPumpTarget>> targets;
    zuSmartPointer<zuDataPumpManager> manager = zuCreate<zuDataPumpManager>();
    zuSmartPointer<zuDataPumpVec3fLinearInterface> v3 = zuCreate<zuDataPumpVec3fLinearInterface>();
    v3->setDataPumpSource(makeVec3fSource({0, 10}, {{0, 0, 0}, {10, 10, 10}}));
    for (int i = 0; i < 3; ++i) {
        targets.push_back(zuCreate<zuPumpTarget>());
        ASSERT_TRUE(manager->append(pumpInto(targets.back(), "_weight", floatRamp())));
        ASSERT_TRUE(manager->append(pumpInto(targets.back(), "_position", v3)));
    }
    // A broken pump in the middle does not stop the others.
    zuSmartPointer<zuDataPumpList> more = zuCreate<zuDataPumpList>();
    // A float into an int field is refused, yet the manager still answers true and goes on to the
    // next entry, which drives _weight to 1.
    more->append(pumpInto(target, "_count", floatRamp()));
    more->append(pumpInto(target, "_weight", floatRamp(ZU_UTILS_PLAY_MODE_CLAMP)));
    ASSERT_TRUE(manager->append(more));
    // Two pumps on one field: the later one wins.
    ASSERT_TRUE(manager->append(pumpInto(targets[0], "_weight", floatRamp(ZU_UTILS_PLAY_MODE_CLAMP))));

    EXPECT_TRUE(manager->update(30));
    // The first pump on this field repeats and writes 0.8 at time 30; the clamped one, appended
    // last, then writes 1.0. In reverse order 0.8 would remain.
    EXPECT_FLOAT_EQ(targets[0]->weight(), 1.0f);
    EXPECT_FLOAT_EQ(targets[1]->weight(), 0.8f); // repeat: local time 8
    EXPECT_FLOAT_EQ(targets[2]->weight(), 0.8f);
    EXPECT_EQ(targets[2]->position(), zuVec3f(8, 8, 8));
    EXPECT_FLOAT_EQ(target->weight(), 1.0f);

    // Pumps put into the list directly, and pumps whose pieces changed between frames, are updated
    // like the others, frame after frame.
    zuSmartPointer<zuPumpTarget> late = zuCreate<zuPumpTarget>();
    manager->getList()->append(pumpInto(late, "_weight", floatRamp()));
    // Swaps the interface of a pump the manager has already updated, so nothing kept from the last
    // update may be relied on.
    zuDataPump* moved = manager->getList()->get(0);
    moved->setDataPumpInterface(floatRamp(ZU_UTILS_PLAY_MODE_CLAMP));
    // Time 25 is past two full periods: 25 % 11 = 3, which gives 0.3 for the repeating pumps.
    for (int64_t t : {3, 4, 25}) {
        EXPECT_TRUE(manager->update(t));
        EXPECT_FLOAT_EQ(late->weight(), float(t % 11) / 10.0f) << t;
        EXPECT_FLOAT_EQ(targets[1]->weight(), float(t % 11) / 10.0f) << t;
    }
}

// A pump checks its pieces again whenever one of them is another than at the last update, also
// when it was changed behind the pump's back, through its fields.
TEST_F(DataPump, APumpChecksPiecesThatChangedSinceItsLastUpdate) {
    zuSmartPointer<zuDataPump> p = pumpInto(target, "_weight", floatRamp());
    ASSERT_TRUE(p->update(5));
    zuSmartPointer<zuPumpStranger> stranger = zuCreate<zuPumpStranger>();
    zuObject* raw = stranger.get();
    // Writes the reference through its reflected field, going round setDestByMeta, so the pump
    // gets no call telling it that the object changed.
    zuDataPump::getk_destObj()->setFromMemory(p, &raw);
    EXPECT_FALSE(p->update(6)) << "the field is not one of the stranger's class";
    raw = target.get();
    zuDataPump::getk_destObj()->setFromMemory(p, &raw);
    // With the right object back, the pump must work again; an earlier refusal may not stick.
    EXPECT_TRUE(p->update(7));
    EXPECT_FLOAT_EQ(target->weight(), 0.7f);
    zuSmartPointer<zuDataPumpVec3fLinearInterface> v3 = zuCreate<zuDataPumpVec3fLinearInterface>();
    v3->setDataPumpSource(makeVec3fSource({0, 10}, {{1, 1, 1}, {2, 2, 2}}));
    raw = v3.get();
    zuDataPump::getk_dpi()->setFromMemory(p, &raw);
    EXPECT_FALSE(p->update(8)) << "a vec3f does not go into a float";
    EXPECT_FLOAT_EQ(target->weight(), 0.7f);
    zuMetaField* position = zuPumpTarget::getk_position();
    // Field descriptors are reflected objects too, so one can be stored through a reference field.
    // With the vec3f interface still attached, the pieces now fit, and time 5 gives the midpoint
    // of 1 and 2.
    raw = position;
    zuDataPump::getk_destMeta()->setFromMemory(p, &raw);
    EXPECT_TRUE(p->update(5));
    EXPECT_EQ(target->position(), zuVec3f(1.5f, 1.5f, 1.5f));
}

TEST_F(DataPump, InfosAndManagersShareTheListOperations) {
    zuSmartPointer<zuDataPump> a = pumpInto(target, "_weight", floatRamp());
    zuSmartPointer<zuDataPump> b = pumpInto(target, "_level", floatRamp());
    zuSmartPointer<zuDataPumpInfo> info = zuCreate<zuDataPumpInfo>();
    ASSERT_NE(info->getList(), nullptr);
    EXPECT_TRUE(info->append(a));
    EXPECT_TRUE(info->append(b));
    // The same pump may be listed more than once; the info now reads a, b, a.
    EXPECT_TRUE(info->append(a));
    EXPECT_FALSE(info->append(static_cast<zuDataPump*>(nullptr)));

    zuSmartPointer<zuDataPumpManager> m = zuCreate<zuDataPumpManager>();
    // Spells the manager's list as letters, so that order and duplicates can be compared at once.
    // A question mark would reveal a foreign entry.
    auto order = [&] {
        std::string s;
        for (zuDataPump* p : *m->getList()) s += p == a.get() ? 'a' : (p == b.get() ? 'b' : '?');
        return s;
    };
    EXPECT_TRUE(m->append(info));
    EXPECT_TRUE(m->append(b));
    EXPECT_EQ(order(), "abab");
    // Removing a pump takes out its first occurrence only: abab becomes bab.
    EXPECT_TRUE(m->remove(a));
    EXPECT_EQ(order(), "bab");
    zuSmartPointer<zuDataPump> stranger = zuCreate<zuDataPump>();
    EXPECT_FALSE(m->remove(stranger));
    // From bab the first a leaves bb, then b leaves b, and the second a finds nothing. The answer
    // is true although not all entries were present.
    EXPECT_TRUE(m->remove(info)) << "removes a, b and a once each, where present";
    EXPECT_EQ(order(), "b");
    m->removeAll();

    EXPECT_TRUE(m->append(info));
    // Source and destination are the same list, so the count has to be fixed before appending
    // starts; otherwise the loop would chase its own additions.
    EXPECT_TRUE(m->append(m->getList())) << "a list appended to itself doubles once";
    EXPECT_EQ(order(), "abaaba");
    // The list shrinks while it also names what to remove, yet all six entries must go, not just
    // some of them.
    EXPECT_TRUE(m->remove(m->getList()));
    EXPECT_EQ(order(), "");

    EXPECT_TRUE(info->remove(b));
    EXPECT_FALSE(info->remove(b));
    EXPECT_EQ(info->getList()->getCount(), 2u);
    m->append(info);
    m->removeAll();
    EXPECT_EQ(order(), "");
    // The cast picks the overload for infos, as a bare nullptr would fit the pump, info and list
    // versions equally.
    EXPECT_FALSE(m->append(static_cast<zuDataPumpInfo*>(nullptr)));
}

TEST_F(DataPump, TheLibraryRegistersItsClassesAndPlayModes) {
    // Pins down the reflected names and their order. A class whose own fields are renamed, added
    // or reordered needs its row changed here.
    const struct {
        const char* name;
        std::vector<std::string> fields; // own fields, in order
    } classes[] = {
        {"zuDataPump", {"_destObj", "_destMeta", "_destMetaClassName", "_destMetaFieldName", "_dpi"}},
        {"zuDataPumpBitMaskInterface", {"_tmp", "_dataPumpSource"}},
        {"zuDataPumpBitMaskSource", {"_dataList"}},
        {"zuDataPumpFloatLinearInterface", {"_tmp", "_source"}},
        {"zuDataPumpFloatSource", {"_floatList"}},
        {"zuDataPumpInfo", {"_dataPumpList"}},
        {"zuDataPumpInterface", {}},
        {"zuDataPumpList", {"_data"}},
        {"zuDataPumpManager", {"_dataPumpList"}},
        {"zuDataPumpSource", {"_timeList", "_timeDuration", "_timeMode", "_timeStart", "_sourceCount"}},
        {"zuDataPumpVec3fLinearInterface", {"_tmp", "_source"}},
        {"zuDataPumpVec3fSource", {"_v3fList"}},
        {"zuDataPumpVec4fBezierInterface", {"_tmp", "_source"}},
        {"zuDataPumpVec4fLinearInterface", {"_tmp", "_source"}},
        {"zuDataPumpVec4fSource", {"_v4fList"}},
    };
    for (const auto& c : classes) {
        SCOPED_TRACE(c.name);
        zuMetaObject* m = zuMetaObject::findType(c.name);
        ASSERT_NE(m, nullptr);
        std::vector<std::string> own;
        // The descriptor list may hold inherited fields as well, so only those owned by the class
        // itself are compared.
        for (zuMetaField* f : m->getMetaFields())
            if (f->getOwner() == m) own.push_back(f->getName().text());
        EXPECT_EQ(own, c.fields);
    }
    EXPECT_TRUE(zuMetaObject::findType("zuDataPumpInterface")->isAbstract());
    // Creation with the owner is why getList can be used right after zuCreate. The manager's list
    // is left out of files, while an info's list is written, which is how the pumps in the scene
    // file test survive.
    EXPECT_TRUE(zuDataPumpManager::getk_dataPumpList()->isCreatedWithOwner());
    EXPECT_FALSE(zuDataPumpManager::getk_dataPumpList()->isWritten());
    EXPECT_TRUE(zuDataPumpInfo::getk_dataPumpList()->isWritten());

    zuSmartPointer<zuDataPumpSource> s = zuCreate<zuDataPumpSource>();
    EXPECT_EQ(zuDataPumpSource::getk_sourceCount()->getAsString(s), "1");
    EXPECT_EQ(zuDataPumpSource::getk_timeMode()->getAsString(s), "ZU_UTILS_PLAY_MODE_REPEAT");

    zuMetaEnum* modes = zuMetaEnum::findMetaEnum("ZU_UTILS_PLAY_MODE");
    ASSERT_NE(modes, nullptr);
    EXPECT_EQ(zuDataPumpSource::getk_timeMode()->getMetaEnum(), modes);
    const char* names[] = {
        "REPEAT",         "CLAMP",         "BOUNCE",         "LOOP",         "BOUNCEONCE",        "MANUAL",
        "REVERSE_REPEAT", "REVERSE_CLAMP", "REVERSE_BOUNCE", "REVERSE_LOOP", "REVERSE_BOUNCEONCE"};
    // ASSERT, since the loop below indexes a table of 11 names. The enum values must run from 0 to
    // 10 in the table's order.
    ASSERT_EQ(modes->getCount(), 11);
    for (int v = 0; v < 11; ++v)
        EXPECT_EQ(std::string(modes->getName(v)), std::string("ZU_UTILS_PLAY_MODE_") + names[v]);
}

} // namespace
