/*
 * Tests the small objects that wrap one int, bool, float, vector or matrix, and the list classes
 * made for them. The fixture registers the classes, after which the tests work from two sides:
 * through the meta objects, which read and write the field as text, and through the typed
 * accessors. The ownership tests compare instance and pool counts with a value taken at their
 * start, so they depend on objects being destroyed as soon as their last reference goes. Tables
 * and a template run the same checks over the six value classes.
 */
#include "foundation/core/zuCore.h"
#include "toolchest/containers/zuBoolObject.h"
#include "toolchest/containers/zuFloatObject.h"
#include "toolchest/containers/zuIntObject.h"
#include "toolchest/containers/zuMatrixObject.h"
#include "toolchest/containers/zuVec3fObject.h"
#include "toolchest/containers/zuVec4fObject.h"
#include "toolchest/toolchestLibrary.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tovi::Utils;

namespace {

// Registers the classes before each test, because the tests ask meta objects for their fields and
// create instances from them. SetUp runs once per test and toolchest_arkRegister calls
// zuCore_arkRegister itself, so both functions have to bear being called repeatedly in one
// process.
class ValueObjects : public ::testing::Test {
protected:
    void SetUp() override {
        zuCore_arkRegister();
        Tovi::toolchest_arkRegister();
    }
};

// One value class and what its only field should look like. The getter is stored as a function
// pointer instead of its result, so the meta object is fetched inside the test, after SetUp, and
// not while the static table is being initialised.
struct ValueCase {
    zuMetaObject* (*meta)();
    const char* field;
    zuFieldKind kind;
    const char* defaultText; // the text form of the object model's default for the kind
    const char* otherText;
};

// Each otherText differs from its defaultText, or the reset check would prove nothing. In the
// matrix row the default is the identity, and the other text changes the 13th to 15th numbers from
// 0 0 0 to 5 6 7.
const ValueCase kValueCases[] = {
    {&zuIntObject::getClassMeta, "_value", zuFieldKind::Int, "0", "-12"},
    {&zuBoolObject::getClassMeta, "_value", zuFieldKind::Bool, "false", "true"},
    {&zuFloatObject::getClassMeta, "_value", zuFieldKind::Float, "0", "2.5"},
    {&zuVec3fObject::getClassMeta, "_value", zuFieldKind::Vec3f, "0 0 0", "1 2 3"},
    {&zuVec4fObject::getClassMeta, "_value", zuFieldKind::Vec4f, "0 0 0 0", "1 2 3 4"},
    {&zuMatrixObject::getClassMeta, "_m", zuFieldKind::Matrix44f, "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1",
     "1 0 0 0 0 1 0 0 0 0 1 0 5 6 7 1"},
};

TEST_F(ValueObjects, HoldOneFieldWithTheKindsDefaultAndResetToIt) {
    for (const ValueCase& c : kValueCases) {
        zuMetaObject* m = c.meta();
        SCOPED_TRACE(m->getName().text());
        // Stops before index 0 is read when the class does not have exactly one field.
        ASSERT_EQ(m->getMetaFieldCount(), 1);
        zuMetaField* f = m->getIndexedMetaField(0);
        EXPECT_STREQ(f->getName().text(), c.field);
        EXPECT_EQ(f->getKind(), c.kind);
        EXPECT_EQ(f->getOwner(), m);
        EXPECT_EQ(f->getDefaultAsString(), c.defaultText);

        zuObjectPtr o = m->createInstance();
        ASSERT_TRUE(o);
        EXPECT_EQ(f->getAsString(o), c.defaultText);
        // The text must come back exactly as it went in, so otherText has to be written the way
        // getAsString prints it: "2.5", not "2.50".
        ASSERT_TRUE(f->setByString(o, c.otherText));
        EXPECT_EQ(f->getAsString(o), c.otherText);
        // Copied before the reset, while o still differs from the default; a copy that only
        // default-constructed its field would fail here.
        zuObjectPtr copy = o->createCopy();
        EXPECT_EQ(f->getAsString(copy), c.otherText);
        o->resetFields();
        EXPECT_EQ(f->getAsString(o), c.defaultText);
    }
}

TEST_F(ValueObjects, AccessorsStoreAndHandOutTheStoredValue) {
    zuSmartPointer<zuIntObject> i = zuCreate<zuIntObject>();
    i->setValue(-7);
    EXPECT_EQ(i->getValue(), -7);
    zuSmartPointer<zuBoolObject> b = zuCreate<zuBoolObject>();
    b->setValue(true);
    EXPECT_TRUE(b->getValue());
    zuSmartPointer<zuFloatObject> f = zuCreate<zuFloatObject>();
    f->setValue(0.25f);
    EXPECT_EQ(f->getValue(), 0.25f);

    zuSmartPointer<zuVec3fObject> v3 = zuCreate<zuVec3fObject>();
    v3->setVector(zuVec3f(1, 2, 3));
    // getVector gives access to the stored vector itself, not to a copy: writing y turns (1, 2, 3)
    // into (1, 20, 3).
    v3->getVector().y = 20;
    EXPECT_EQ(v3->getVector(), zuVec3f(1, 20, 3));
    zuSmartPointer<zuVec4fObject> v4 = zuCreate<zuVec4fObject>();
    // Nothing was set before this write, so the other three components show the zero default.
    v4->getVector().w = 9;
    EXPECT_EQ(v4->getVector(), zuVec4f(0, 0, 0, 9));

    zuSmartPointer<zuMatrixObject> mo = zuCreate<zuMatrixObject>();
    zuMatrix44f source;
    source.m[12] = 5;
    mo->setMatrix(&source);
    source.m[12] = 99; // the setter copied
    EXPECT_EQ(mo->getMatrix()->m[12], 5);
    mo->getMatrix()->m[13] = 6;
    // Reads through a const pointer, to cover access to the matrix from const code as well.
    const zuMatrixObject* cmo = mo;
    EXPECT_EQ(cmo->getMatrix()->m[13], 6);
    // A null source leaves the stored matrix as it was, so index 13 still holds the 6 written
    // above.
    mo->setMatrix(nullptr);
    EXPECT_EQ(mo->getMatrix()->m[13], 6);
}

// The counted list keeps its value objects alive; the uncounted one leaves them to their owner.
template <class Obj, class List, class NonCountedList> void checkListOwnership() {
    zuMetaObject* m = Obj::getClassMeta();
    // Later counts are compared with this value and not with zero, so instances alive elsewhere do
    // not disturb the test.
    int64_t before = m->getInstanceCount();
    zuSmartPointer<List> counted = zuCreate<List>();
    zuSmartPointer<NonCountedList> plain = zuCreate<NonCountedList>();
    {
        zuSmartPointer<Obj> a = zuCreate<Obj>(zuGetMemoryPool("Attribute"));
        counted->append(a);
        plain->append(a);
        // One reference belongs to a and one to the counted list. The plain list adds none, or
        // this would be 3.
        EXPECT_EQ(a->getRefCount(), 2);
        EXPECT_EQ(counted->get(0), a.get());
    }
    // The local pointer is gone, so the counted list alone now keeps the object alive.
    EXPECT_EQ(m->getInstanceCount(), before + 1);
    EXPECT_EQ(plain->get(0), counted->get(0));
    // The plain list must not release what it never referenced: a decrement here would take the
    // count from 1 to 0 and destroy the object under the counted list.
    plain->removeAll();
    EXPECT_EQ(m->getInstanceCount(), before + 1);
    counted->removeAll();
    EXPECT_EQ(m->getInstanceCount(), before);

    // Held by a raw pointer so that nothing references the object: its count starts at 0 and stays
    // there after the append.
    Obj* loose = zuCreate<Obj>();
    plain->append(loose);
    EXPECT_EQ(loose->getRefCount(), 0);
    loose->incrementRefCount();
    loose->decrementRefCount(); // its owner lets go: the uncounted list does not keep it
    EXPECT_EQ(m->getInstanceCount(), before);
    // The entry still holds the address of the destroyed object, so removeAll has to drop it
    // without touching what it points to.
    plain->removeAll();
}

TEST_F(ValueObjects, CountedListsKeepThemAliveAndUncountedListsDoNot) {
    checkListOwnership<zuIntObject, zuIntObjectList, zuNonRefCountedIntObjectList>();
    checkListOwnership<zuBoolObject, zuBoolObjectList, zuNonRefCountedBoolObjectList>();
    checkListOwnership<zuFloatObject, zuFloatObjectList, zuNonRefCountedFloatObjectList>();
    checkListOwnership<zuVec3fObject, zuVec3fObjectList, zuNonRefCountedVec3fObjectList>();
    checkListOwnership<zuVec4fObject, zuVec4fObjectList, zuNonRefCountedVec4fObjectList>();
    checkListOwnership<zuMatrixObject, zuMatrixObjectList, zuNonRefCountedMatrixObjectList>();
}

TEST_F(ValueObjects, ComeFromTheirPoolAndGoBackToIt) {
    zuMemoryPool* pool = zuGetMemoryPool("AnimationData");
    int64_t live = pool->getLiveCount();
    {
        // The list is created without naming the pool, so the pool's live count is expected to
        // rise by the 100 keys alone.
        zuSmartPointer<zuVec3fObjectList> keys = zuCreate<zuVec3fObjectList>();
        for (int i = 0; i < 100; ++i) {
            // The raw pointer takes no reference; the append does, which makes the list the sole
            // owner of each key.
            zuVec3fObject* k = zuCreate<zuVec3fObject>(pool);
            k->setVector(zuVec3f(float(i), 0, 0));
            keys->append(k);
        }
        EXPECT_EQ(pool->getLiveCount(), live + 100);
        EXPECT_EQ(keys->get(42)->getVector().x, 42.0f);
        EXPECT_EQ(keys->get(42)->getMemoryPool(), pool);
    }
    // The list died with the scope above and released its keys, so the pool is back at its
    // starting count.
    EXPECT_EQ(pool->getLiveCount(), live);
}

TEST_F(ValueObjects, ListsAreTypedForTheirElementClass) {
    struct ListCase {
        zuMetaObject* list;
        zuMetaObject* element;
        bool counted;
    };
    const ListCase cases[] = {
        {zuIntObjectList::getClassMeta(), zuIntObject::getClassMeta(), true},
        {zuNonRefCountedIntObjectList::getClassMeta(), zuIntObject::getClassMeta(), false},
        {zuBoolObjectList::getClassMeta(), zuBoolObject::getClassMeta(), true},
        {zuNonRefCountedBoolObjectList::getClassMeta(), zuBoolObject::getClassMeta(), false},
        {zuFloatObjectList::getClassMeta(), zuFloatObject::getClassMeta(), true},
        {zuNonRefCountedFloatObjectList::getClassMeta(), zuFloatObject::getClassMeta(), false},
        {zuVec3fObjectList::getClassMeta(), zuVec3fObject::getClassMeta(), true},
        {zuNonRefCountedVec3fObjectList::getClassMeta(), zuVec3fObject::getClassMeta(), false},
        {zuVec4fObjectList::getClassMeta(), zuVec4fObject::getClassMeta(), true},
        {zuNonRefCountedVec4fObjectList::getClassMeta(), zuVec4fObject::getClassMeta(), false},
        {zuMatrixObjectList::getClassMeta(), zuMatrixObject::getClassMeta(), true},
        {zuNonRefCountedMatrixObjectList::getClassMeta(), zuMatrixObject::getClassMeta(), false},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.list->getName().text());
        EXPECT_EQ(c.list->getParent(),
                  c.counted ? zuObjectList::getClassMeta() : zuNonRefCountedObjectList::getClassMeta());
        // The element field describes what one slot of _data holds. Its class must be the value
        // class and its counted flag must agree with the parent checked above: for
        // zuNonRefCountedIntObjectList that is zuIntObject and false.
        zuMetaField* data = c.list->getMetaField("_data");
        ASSERT_NE(data, nullptr);
        ASSERT_NE(data->getElementField(), nullptr);
        EXPECT_EQ(data->getElementField()->getReferencedClass(), c.element);
        EXPECT_EQ(data->getElementField()->isCounted(), c.counted);
    }
}

} // namespace
