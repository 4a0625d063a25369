/*
 * Pins down a pool that files objects under identifier objects, keeps them sorted by key and
 * answers both by index and by key. The pool tests share a fixture that holds a new, empty pool,
 * and they insert named objects under freshly made keys to watch order, duplicates and removal.
 * The identifier tests need no pool: they call the comparisons directly, because the pool's order
 * can only be as good as theirs. Types are registered before keys or objects are created.
 */
#include "scenesmith/scene/zuImpSortedObjectPool.h"

#include "foundation/core/zuCore.h"
#include "foundation/core/zuNamedObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

template <class Id, class V> zuSmartPointer<Id> makeId(V v) {
    zuSmartPointer<Id> id = zuCreate<Id>();
    id->setValue(v);
    return id;
}

zuSmartPointer<zuImpStringId> makeStringId(const char* s) {
    zuSmartPointer<zuImpStringId> id = zuCreate<zuImpStringId>();
    id->setString(s);
    return id;
}

zuSmartPointer<zuNamedObject> named(const char* name) {
    zuSmartPointer<zuNamedObject> o = zuCreate<zuNamedObject>();
    o->setName(name);
    return o;
}

class SortedPool : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no entries carry over. The member
    // initializer runs before SetUp, so the pool already exists when the types are registered; the
    // inserts come after.
    void SetUp() override { zuCore_arkRegister(); }
    zuSmartPointer<zuImpSortedObjectPool> pool = zuCreate<zuImpSortedObjectPool>();
};

TEST_F(SortedPool, IntegerKeysSortAndObjectsFollowThem) {
    // The keys arrive neither ascending nor descending, and each object is named after its key, so
    // an object parted from its key during sorting shows up as a name mismatch.
    for (int v : {5, 1, 3}) pool->insert(named(std::to_string(v).c_str()), makeId<zuImpIntId>(v));
    ASSERT_EQ(pool->getCount(), 3);
    const int expected[] = {1, 3, 5};
    for (int i = 0; i < 3; ++i) {
        int key = static_cast<zuImpIntId*>(pool->getIdentifier(i))->getValue();
        EXPECT_EQ(key, expected[i]);
        EXPECT_EQ(std::to_string(key), static_cast<zuNamedObject*>(pool->get(i))->getName());
    }
}

TEST_F(SortedPool, AnEqualKeyKeepsTheFirstObjectAndTakesNoReference) {
    auto first = named("first");
    auto second = named("second");
    EXPECT_EQ(pool->insert(first, makeId<zuImpIntId>(9)), 0);
    pool->insert(named("low"), makeId<zuImpIntId>(2));
    // Taken while the local handle already holds its reference, so the later comparison sees only
    // what the refused insert would have kept.
    int before = second->getRefCount();
    // The result is the index of the entry already there: key 9 went in at 0, then key 2 pushed it
    // to 1.
    EXPECT_EQ(pool->insert(second, makeId<zuImpIntId>(9)), 1);
    EXPECT_EQ(pool->getCount(), 2);
    EXPECT_EQ(second->getRefCount(), before);
    EXPECT_EQ(pool->get(makeId<zuImpIntId>(9)), first.get());
}

TEST_F(SortedPool, FindRemoveAndAbsentKeys) {
    for (int v : {10, 20, 30}) pool->insert(named("x"), makeId<zuImpIntId>(v));
    // 15 falls between two stored keys, so the search has to end inside the range and still give a
    // negative result, not the index of a neighbour.
    EXPECT_LT(pool->find(makeId<zuImpIntId>(15)), 0);
    EXPECT_EQ(pool->get(makeId<zuImpIntId>(15)), nullptr);
    pool->remove(makeId<zuImpIntId>(15).get());
    EXPECT_EQ(pool->getCount(), 3);
    pool->remove(makeId<zuImpIntId>(20).get());
    EXPECT_EQ(pool->getCount(), 2);
    EXPECT_FALSE(pool->contains(makeId<zuImpIntId>(20)));
    EXPECT_TRUE(pool->contains(makeId<zuImpIntId>(30)));
    pool->removeAll();
    EXPECT_EQ(pool->getCount(), 0);
}

TEST_F(SortedPool, StringKeysSortByteWiseWithPrefixesFirst) {
    // The last order depends on unsigned bytes: 0xC3 is 195 and sorts after "a" (97), whereas as a
    // signed char it would be negative and come first.
    for (const char* s : {"B", "A", "AB", "\xC3\xA9", "a"}) pool->insert(named(s), makeStringId(s));
    std::vector<std::string> order;
    for (int i = 0; i < pool->getCount(); ++i)
        order.push_back(static_cast<zuImpStringId*>(pool->getIdentifier(i))->getString());
    EXPECT_EQ(order, (std::vector<std::string>{"A", "AB", "B", "a", "\xC3\xA9"}));
}

TEST(ImpIds, FloatKeysCompareExactlyAndNaNEqualsNothing) {
    zuCore_arkRegister();
    auto a = makeId<zuImpFloatId>(1.5f), b = makeId<zuImpFloatId>(1.5f),
         n = makeId<zuImpFloatId>(std::nanf(""));
    EXPECT_TRUE(a->equalsTo(b));
    // The identifier is compared with itself, so equality cannot take a shortcut through the
    // pointer; it must follow the float rule that NaN differs from NaN.
    EXPECT_FALSE(n->equalsTo(n));
    EXPECT_TRUE(makeId<zuImpDoubleId>(-2.0)->lessThan(makeId<zuImpDoubleId>(1.0)));
}

TEST(ImpIds, GeometryInstanceIdentity) {
    zuCore_arkRegister();
    int meshA = 0, meshB = 0;
    struct Case {
        const char* what;
        int instanceA;
        void* pointerA;
        int timeA;
        bool mirrorA;
        int instanceB;
        void* pointerB;
        int timeB;
        bool mirrorB;
        bool equal;
    };
    const Case cases[] = {
        {"same instance number, other meshes", 4, &meshA, 0, false, 4, &meshB, 7, true, true},
        {"other instance numbers", 4, &meshA, 0, false, 5, &meshA, 0, false, false},
        {"mesh, time and mirror all match", -1, &meshA, 3, true, -1, &meshA, 3, true, true},
        {"time differs", -1, &meshA, 3, true, -1, &meshA, 4, true, false},
        {"mirror differs", -1, &meshA, 3, false, -1, &meshA, 3, true, false},
        {"mesh differs", -1, &meshA, 3, true, -1, &meshB, 3, true, false},
    };
    for (const Case& c : cases) {
        // A number of 0 or more uses only setInstanceId, so the mesh, time and mirror of such a
        // row never reach the identifier; -1 switches to setGeometry with all three.
        auto make = [](int instance, void* p, int t, bool m) {
            zuSmartPointer<zuImpGeometryInstanceId> id = zuCreate<zuImpGeometryInstanceId>();
            if (instance >= 0)
                id->setInstanceId(instance);
            else
                id->setGeometry(p, t, m);
            return id;
        };
        auto a = make(c.instanceA, c.pointerA, c.timeA, c.mirrorA);
        auto b = make(c.instanceB, c.pointerB, c.timeB, c.mirrorB);
        EXPECT_EQ(a->equalsTo(b), c.equal) << c.what;
        EXPECT_EQ(zuImpIdOrder(a, b) == 0, c.equal) << c.what;
        if (!c.equal) {
            // Swapping the arguments must flip the sign and keep the magnitude; without that, a
            // sorted search could go different ways for the same pair.
            EXPECT_EQ(zuImpIdOrder(a, b), -zuImpIdOrder(b, a)) << c.what;
        }
    }
    zuSmartPointer<zuImpGeometryInstanceId> g = zuCreate<zuImpGeometryInstanceId>();
    g->setGeometry(&meshA, 1, true);
    EXPECT_EQ(g->getInstanceId(), -1);
    // The two ways of identifying an instance exclude each other: setting a number clears the
    // pointer and the mirror flag, just as setting geometry leaves the number at -1.
    g->setInstanceId(3);
    EXPECT_EQ(g->getPointer(), nullptr);
    EXPECT_FALSE(g->getNegativeScale());
}

} // namespace
