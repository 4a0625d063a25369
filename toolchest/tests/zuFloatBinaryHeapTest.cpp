/*
 * Checks float-keyed binary heaps that store ints, unsigned ints or object references next to
 * their keys. Each test makes a heap, may choose its order with setHeapType, pushes value and key
 * pairs and then looks at what pop returns and writes through its key pointer. The tests also pin
 * down behaviour that callers depend on: ties, an empty heap, capacity, and a change of order
 * after items are stored. The object heap is checked by counting live zuIntObject instances, so a
 * lost or doubled reference shows up as a wrong count.
 */
#include "toolchest/containers/zuFloatBinaryHeap.h"
#include "foundation/core/zuCore.h"
#include "toolchest/containers/zuIntObject.h"
#include "toolchest/toolchestLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace Tovi::Utils;

// The object heap is registered abstract; a class derived from it is how it gets made.
class zuTestObjectHeap : public zuFloatObjectBinaryHeap {
    ZU_DECLARE_CLASS_(zuTestObjectHeap, zuFloatObjectBinaryHeap, ZU_NO_FIELDS)
};
ZU_IMPLEMENT_CLASS_AS_(zuTestObjectHeap, "zuTestObjectHeap", nullptr, ZU_NO_FIELDS)

namespace {

// SetUp runs before every test, so both registrations are repeated many times within one process
// and have to tolerate that.
class Heaps : public ::testing::Test {
protected:
    void SetUp() override {
        zuCore_arkRegister();
        Tovi::toolchest_arkRegister();
    }
};

TEST_F(Heaps, TheBaseAndTheObjectHeapAreAbstract) {
    struct Case {
        zuMetaObject* meta;
        bool abstract;
    };
    // An abstract class must report itself as such and also give null from createInstance; the
    // flag is used as the expected result of both checks. All four classes, the base included,
    // must count as being of the base type.
    const Case cases[] = {
        {zuFloatBinaryHeap::getClassMeta(), true},
        {zuFloatObjectBinaryHeap::getClassMeta(), true},
        {zuFloatIntBinaryHeap::getClassMeta(), false},
        {zuFloatUnsignedIntBinaryHeap::getClassMeta(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meta->getName().text());
        EXPECT_EQ(c.meta->isAbstract(), c.abstract);
        zuObjectPtr o = c.meta->createInstance();
        EXPECT_EQ(o == nullptr, c.abstract);
        EXPECT_TRUE(c.meta->isOfType(zuFloatBinaryHeap::getClassMeta()));
    }
    zuMetaObject* base = zuFloatBinaryHeap::getClassMeta();
    EXPECT_EQ(base->getParent(), zuDataList::getClassMeta());
    // This is an ASSERT because the lines below index fields 0 and 1. The order of the fields is
    // checked too, with the key list first and the heap type second.
    ASSERT_EQ(base->getMetaFieldCount(), 2);
    EXPECT_STREQ(base->getIndexedMetaField(0)->getName().text(), "_keyList");
    EXPECT_TRUE(base->getIndexedMetaField(0)->isCreatedWithOwner());
    EXPECT_STREQ(base->getIndexedMetaField(1)->getName().text(), "_heapType");
    // The default makes a fresh heap a max heap, which the tests that never call setHeapType rely
    // on.
    EXPECT_EQ(base->getIndexedMetaField(1)->getDefaultAsString(), "ZU_FLOAT_BINARY_HEAP_MAX");
    EXPECT_NE(zuFloatIntBinaryHeap::getClassMeta()->getMetaField("_data"), nullptr);
}

// The values and keys are parallel: values[i] and keys[i] are what pop number i should give.
struct OrderCase {
    ZU_FLOAT_BINARY_HEAP_TYPE type;
    std::vector<int> values;
    std::vector<float> keys;
};

TEST_F(Heaps, MaxPopsTheLargestKeyAndMinTheSmallest) {
    const OrderCase cases[] = {
        {ZU_FLOAT_BINARY_HEAP_MAX, {20, 30, 10}, {3.0f, 2.0f, 1.0f}},
        {ZU_FLOAT_BINARY_HEAP_MIN, {10, 30, 20}, {1.0f, 2.0f, 3.0f}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.type);
        zuSmartPointer<zuFloatIntBinaryHeap> h = zuCreate<zuFloatIntBinaryHeap>();
        // The order is chosen while the heap is still empty, because changing it later does not
        // rearrange what is stored.
        h->setHeapType(c.type);
        h->push(10, 1.0f);
        h->push(20, 3.0f);
        h->push(30, 2.0f);
        for (size_t i = 0; i < c.values.size(); ++i) {
            // No pushed key is -1, so a pop that leaves the key unwritten fails the comparison
            // below.
            float key = -1;
            EXPECT_EQ(h->pop(&key), c.values[i]);
            EXPECT_EQ(key, c.keys[i]);
        }
        EXPECT_TRUE(h->isEmpty());
    }
}

TEST_F(Heaps, ManyKeysComeOutSortedWithTheirValues) {
    // The fixed seed gives the same keys on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> dist(-100.0f, 100.0f);
    for (ZU_FLOAT_BINARY_HEAP_TYPE type : {ZU_FLOAT_BINARY_HEAP_MAX, ZU_FLOAT_BINARY_HEAP_MIN}) {
        zuSmartPointer<zuFloatUnsignedIntBinaryHeap> h = zuCreate<zuFloatUnsignedIntBinaryHeap>();
        h->setHeapType(type);
        std::vector<float> keys;
        for (unsigned i = 0; i < 1000; ++i) {
            keys.push_back(dist(rng));
            // Each value is the index of its own key in keys. That lets a popped pair be matched
            // again whatever the order: value 17 must come out with keys[17].
            h->push(i, keys.back());
        }
        // The start value lies far outside the key range of -100 to 100, so the first pop passes
        // the order check whatever its key.
        float previous = type == ZU_FLOAT_BINARY_HEAP_MAX ? 1e9f : -1e9f;
        for (int i = 0; i < 1000; ++i) {
            float key;
            unsigned value = h->pop(&key);
            // The value is used as an index on the next line, so a bad one has to end the test
            // here.
            ASSERT_LT(value, keys.size());
            EXPECT_EQ(keys[value], key);
            if (type == ZU_FLOAT_BINARY_HEAP_MAX)
                EXPECT_LE(key, previous);
            else
                EXPECT_GE(key, previous);
            previous = key;
        }
        EXPECT_TRUE(h->isEmpty());
    }
}

// Popping the root 1 brings the last item, 4 with key 1.0, to the top, where it must sink. Its
// children 2 and 3 both have key 3.0, and taking the left one puts 2 at index 0. Ties therefore
// have a fixed result, and 2 leaves before 3.
TEST_F(Heaps, EqualChildrenMoveTheLeftOneUp) {
    zuSmartPointer<zuFloatIntBinaryHeap> h = zuCreate<zuFloatIntBinaryHeap>();
    h->push(1, 5.0f);
    h->push(2, 3.0f); // left child of the root
    h->push(3, 3.0f); // right child
    h->push(4, 1.0f);
    EXPECT_EQ(h->pop(), 1);
    EXPECT_EQ(h->getValue(0), 2);
    EXPECT_EQ(h->pop(), 2);
    EXPECT_EQ(h->pop(), 3);
    EXPECT_EQ(h->pop(), 4);
}

TEST_F(Heaps, ChangingTheTypeLeavesTheStoredOrder) {
    zuSmartPointer<zuFloatIntBinaryHeap> h = zuCreate<zuFloatIntBinaryHeap>();
    // Value and key are the same number, so the second loop can derive the expected key from the
    // remembered value.
    for (int i = 0; i < 6; ++i) h->push(i, float(i));
    std::vector<int> before;
    for (int i = 0; i < h->getCount(); ++i) before.push_back(h->getValue(i));
    // setHeapType changes the comparison but moves no item. A heap that already holds items keeps
    // its old arrangement, so its pops cannot be relied on to follow the new order.
    h->setHeapType(ZU_FLOAT_BINARY_HEAP_MIN);
    EXPECT_EQ(h->getHeapType(), ZU_FLOAT_BINARY_HEAP_MIN);
    for (int i = 0; i < h->getCount(); ++i) {
        EXPECT_EQ(h->getValue(i), before[static_cast<size_t>(i)]);
        EXPECT_EQ(h->getKey(i), float(before[static_cast<size_t>(i)]));
    }
    EXPECT_EQ(h->pop(), 5); // the root was the MAX root
}

// An empty heap answers 0 and leaves the caller's key as it was, here 42. Since 0 may also be a
// stored value, callers need isEmpty to tell the two apart. The key pointer may be null.
TEST_F(Heaps, PopOnAnEmptyHeapAnswersADefault) {
    zuSmartPointer<zuFloatIntBinaryHeap> h = zuCreate<zuFloatIntBinaryHeap>();
    float key = 42.0f;
    EXPECT_EQ(h->pop(&key), 0);
    EXPECT_EQ(key, 42.0f);
    h->push(9, 1.0f);
    EXPECT_EQ(h->pop(nullptr), 9);
}

// Neither pop nor removeAll gives storage back. setCapacity is ignored below the count: with three
// items, 2 changes nothing, while 100 grows and 3 shrinks to an exact fit. The key list has to
// follow each change, since it holds one key per value.
TEST_F(Heaps, StorageIsKeptAndCapacityFollowsTheRules) {
    zuSmartPointer<zuFloatIntBinaryHeap> h = zuCreate<zuFloatIntBinaryHeap>();
    for (int i = 0; i < 9; ++i) h->push(i, float(i));
    uint32_t capacity = h->getCapacity();
    h->pop();
    EXPECT_EQ(h->getCapacity(), capacity);
    h->removeAll();
    EXPECT_TRUE(h->isEmpty());
    EXPECT_EQ(h->getKeyList()->getCount(), 0u);
    EXPECT_EQ(h->getCapacity(), capacity);

    for (int i = 0; i < 3; ++i) h->push(i, float(i));
    h->setCapacity(2); // below the count
    EXPECT_EQ(h->getCapacity(), capacity);
    h->setCapacity(100);
    EXPECT_EQ(h->getCapacity(), 100u);
    EXPECT_EQ(h->getKeyList()->getCapacity(), 100u);
    h->setCapacity(3);
    EXPECT_EQ(h->getCapacity(), 3u);
    EXPECT_EQ(h->getKeyList()->getCapacity(), 3u);
    EXPECT_EQ(h->pop(), 2);
}

TEST_F(Heaps, ObjectHeapTakesReferencesAndHandsThemOver) {
    zuMetaObject* m = zuIntObject::getClassMeta();
    int64_t before = m->getInstanceCount();
    zuSmartPointer<zuTestObjectHeap> h = zuCreate<zuTestObjectHeap>();
    ASSERT_TRUE(h);
    for (int i = 0; i < 5; ++i) {
        zuIntObject* o = zuCreate<zuIntObject>();
        o->setValue(i);
        h->push(o, float(i));
        // A count of 1 means that the heap holds the sole reference, so the raw pointer o stays
        // valid just as long as the heap keeps the object.
        EXPECT_EQ(o->getRefCount(), 1);
    }
    float key = 0;
    {
        // The count is still 1 while top holds the object, so pop has passed on the heap's
        // reference instead of adding one. The inner scope ends top's life before the instances
        // are counted: five made, one gone, four left.
        zuSmartPointer<zuObject> top = h->pop(&key);
        ASSERT_TRUE(top);
        EXPECT_EQ(key, 4.0f);
        EXPECT_EQ(static_cast<zuIntObject*>(top.get())->getValue(), 4);
        EXPECT_EQ(top->getRefCount(), 1);
    }
    EXPECT_EQ(m->getInstanceCount(), before + 4);
    h->removeAll(); // the heap still held four references
    EXPECT_EQ(m->getInstanceCount(), before);

    // Here the heap itself is released while it holds three objects, without a removeAll first, so
    // its destruction has to drop the references.
    for (int i = 0; i < 3; ++i) h->push(zuCreate<zuIntObject>(), 1.0f);
    h = nullptr;
    EXPECT_EQ(m->getInstanceCount(), before);
}

} // namespace
