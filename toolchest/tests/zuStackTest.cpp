/*
 * Exercises the stack containers through their public calls: pushing and popping values, capacity,
 * class metadata, copying, matrix products and reference counting. Both fixtures register the core
 * and toolchest classes in SetUp, and the metadata test does so itself before it reads a field.
 * Value stacks share one typed suite, while the object tests take the number of live zuIntObject
 * instances as a baseline and check lifetimes against it. Stacks are held in smart pointers, and
 * clearing such a pointer is how the object tests make a stack let go of its elements.
 */
#include "toolchest/containers/zuStack.h"
#include "foundation/core/zuCore.h"
#include "toolchest/containers/zuIntObject.h"
#include "toolchest/containers/zuMatrixStack.h"
#include "toolchest/containers/zuObjectStack.h"
#include "toolchest/toolchestLibrary.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

using namespace Tovi::Utils;

namespace {

// ---- value stacks, one typed test for every element type ----

template <class S> class ValueStack : public ::testing::Test {
protected:
    // googletest calls this before each test of each element type, so both registration calls have
    // to bear being repeated within one process.
    void SetUp() override {
        zuCore_arkRegister();
        Tovi::toolchest_arkRegister();
    }
};
using ValueStacks =
    ::testing::Types<zuIntStack, zuUnsignedCharStack, zuDoubleStack, zuLongStack, zuUnsignedLongStack>;
// Each TYPED_TEST below is built once per type in ValueStacks, so a stack added to that list gets
// both tests without further code.
TYPED_TEST_SUITE(ValueStack, ValueStacks);

// The element type is taken from what getTop() returns, minus the reference, in an unevaluated
// decltype that needs no stack. Test values must fit the narrowest element, unsigned char; the
// largest used is 99.
template <class S> auto elementOf(int i) {
    using T = std::remove_reference_t<decltype(std::declval<S&>().getTop())>;
    return static_cast<T>(i);
}

TYPED_TEST(ValueStack, PushAnswersTheIndexAndPopTheTop) {
    zuSmartPointer<TypeParam> s = zuCreate<TypeParam>();
    EXPECT_TRUE(s->isEmpty());
    // Index i holds i + 1, so get(3), which counts from the bottom, answers 4.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(s->push(elementOf<TypeParam>(i + 1)), i);
    EXPECT_EQ(s->getTop(), elementOf<TypeParam>(20));
    EXPECT_EQ(s->get(3), elementOf<TypeParam>(4));
    // Replaces the 20 without changing the count. The pops then give 99 and 19, drop() discards
    // 18, and 17 elements remain with 17 on top.
    s->setTop(elementOf<TypeParam>(99));
    EXPECT_EQ(s->pop(), elementOf<TypeParam>(99));
    EXPECT_EQ(s->pop(), elementOf<TypeParam>(19));
    s->drop();
    EXPECT_EQ(s->getTop(), elementOf<TypeParam>(17));
    EXPECT_EQ(s->getCount(), 17u);
    // Empty-stack calls answer a default value and change nothing.
    s->reset();
    EXPECT_EQ(s->pop(), elementOf<TypeParam>(0));
    s->drop();
    // On an empty stack setTop() must not turn into a push; the isEmpty() check below would catch
    // that.
    s->setTop(elementOf<TypeParam>(5));
    EXPECT_TRUE(s->isEmpty());
}

TYPED_TEST(ValueStack, StorageIsKeptUntilCleanedOrResized) {
    zuSmartPointer<TypeParam> s = zuCreate<TypeParam>();
    for (int i = 0; i < 10; ++i) s->push(elementOf<TypeParam>(i));
    // How far the storage grows is left open. Only the lower bound is checked, and later steps
    // compare with this recorded value.
    uint32_t grown = s->getCapacity();
    EXPECT_GE(grown, 10u);
    s->pop();
    s->drop();
    EXPECT_EQ(s->getCapacity(), grown);
    s->reset();
    EXPECT_TRUE(s->isEmpty());
    EXPECT_EQ(s->getCapacity(), grown);

    // Five elements make 4 the first capacity that would cut off data, and 5 the smallest that is
    // accepted.
    for (int i = 0; i < 5; ++i) s->push(elementOf<TypeParam>(i));
    s->setCapacity(4); // below the count: ignored
    EXPECT_EQ(s->getCapacity(), grown);
    s->setCapacity(64);
    EXPECT_EQ(s->getCapacity(), 64u);
    s->setCapacity(5);
    EXPECT_EQ(s->getCapacity(), 5u);
    // Gives clean() spare room to return: it trims 50 back to the count of 5 and must keep the
    // elements, hence the checks of both ends.
    s->setCapacity(50);
    s->clean();
    EXPECT_EQ(s->getCapacity(), 5u);
    EXPECT_EQ(s->getTop(), elementOf<TypeParam>(4));
    EXPECT_EQ(s->get(0), elementOf<TypeParam>(0));
}

TEST(Stacks, ReDeclareTheListDataWithTheirElementType) {
    struct Case {
        zuMetaObject* stack;
        zuFieldKind kind;
        size_t size;
    };
    // The class pointers are only stored here and are read after the registration calls below. The
    // long stacks expect a literal 8 because the size of a C++ long differs between platforms.
    const Case cases[] = {
        {zuIntStack::getClassMeta(), zuFieldKind::Int, sizeof(int)},
        {zuUnsignedCharStack::getClassMeta(), zuFieldKind::Char, 1},
        {zuDoubleStack::getClassMeta(), zuFieldKind::Double, sizeof(double)},
        {zuLongStack::getClassMeta(), zuFieldKind::Long, 8},
        {zuUnsignedLongStack::getClassMeta(), zuFieldKind::ULong, 8},
        {zuMatrixStack::getClassMeta(), zuFieldKind::Matrix44f, sizeof(zuMatrix44f)},
        {zuObjectStack::getClassMeta(), zuFieldKind::ObjectRef, sizeof(void*)},
        {zuNonRefCountedObjectStack::getClassMeta(), zuFieldKind::ObjectRef, sizeof(void*)},
        {zuVolumeStack::getClassMeta(), zuFieldKind::ObjectRef, sizeof(void*)},
    };
    zuCore_arkRegister();
    Tovi::toolchest_arkRegister();
    for (const Case& c : cases) {
        // The loop runs the same checks for nine classes, so the class name has to appear in a
        // failure message.
        SCOPED_TRACE(c.stack->getName().text());
        EXPECT_TRUE(c.stack->isOfType(zuDataList::getClassMeta()));
        zuMetaField* data = c.stack->getMetaField("_data");
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->getElementField()->getKind(), c.kind);
        EXPECT_EQ(data->getElementField()->getSize(), c.size);
    }
    // Counted and uncounted object stacks have the same element kind and size, so only isCounted()
    // tells an owning stack from one that merely points.
    EXPECT_TRUE(zuObjectStack::getClassMeta()->getMetaField("_data")->getElementField()->isCounted());
    EXPECT_FALSE(zuVolumeStack::getClassMeta()->getMetaField("_data")->getElementField()->isCounted());
    for (zuMetaObject* m : {zuVolumeStack::getClassMeta(), zuVolumeListStack::getClassMeta(),
                            zuNonRefCountedMatrixObjectListStack::getClassMeta()})
        EXPECT_EQ(m->getParent(), zuNonRefCountedObjectStack::getClassMeta());
}

TEST(Stacks, CopiesOwnTheirElements) {
    zuSmartPointer<zuIntStack> s = zuCreate<zuIntStack>();
    s->push(1);
    s->push(2);
    zuSmartPointer<zuObject> c = s->createCopy();
    auto* copy = zuCast<zuIntStack>(c.get());
    ASSERT_NE(copy, nullptr);
    // With shared storage this write would show up in the original, whose top must still be 2.
    copy->setTop(7);
    EXPECT_EQ(s->getTop(), 2);
    EXPECT_EQ(copy->pop(), 7);
    EXPECT_EQ(copy->pop(), 1);
}

// ---- matrix stack ----

zuMatrix44f translation(float x, float y, float z) {
    // Relies on a new matrix being the identity. Elements 12 to 14 form the last row, which moves
    // a row vector.
    zuMatrix44f m;
    m.m[12] = x, m.m[13] = y, m.m[14] = z;
    return m;
}
zuMatrix44f scale(float s) {
    zuMatrix44f m;
    m.m[0] = m.m[5] = m.m[10] = s;
    return m;
}
// Where the point (1, 0, 0) goes through m (row vector times matrix).
zuVec3f apply(const zuMatrix44f& m) { return zuVec3f(m.m[0] + m.m[12], m.m[1] + m.m[13], m.m[2] + m.m[14]); }

TEST(MatrixStack, PushOnAnEmptyStackDoesNothing) {
    zuSmartPointer<zuMatrixStack> s = zuCreate<zuMatrixStack>();
    // The answer 0 is also the index of a first element, so the count has to be checked to see
    // whether something was pushed. The multiplying pushes do add their matrix, unchanged, as
    // there is no top to combine it with.
    EXPECT_EQ(s->push(), 0);
    EXPECT_TRUE(s->isEmpty());
    EXPECT_EQ(s->pushPostMultiply(translation(1, 2, 3)), 0);
    ASSERT_EQ(s->getCount(), 1u);
    EXPECT_EQ(s->getTop(), translation(1, 2, 3));
    s->reset();
    EXPECT_EQ(s->pushPreMultiply(scale(2)), 0);
    ASSERT_EQ(s->getCount(), 1u);
    EXPECT_EQ(s->getTop(), scale(2));
}

TEST(MatrixStack, PushDuplicatesTheTopAndMultipliesOnTheRequestedSide) {
    zuSmartPointer<zuMatrixStack> s = zuCreate<zuMatrixStack>();
    s->push(translation(10, 0, 0));
    EXPECT_EQ(s->push(), 1);
    EXPECT_EQ(s->getTop(), s->get(0));

    // post: the translation applies first, then the scale: (1 + 10) x 2.
    s->postMultiply(scale(2));
    EXPECT_EQ(apply(s->getTop()), zuVec3f(22, 0, 0));
    EXPECT_EQ(s->get(0), translation(10, 0, 0));

    // pre: the new scale applies before the whole top: ((1 x 2) + 10) x 2.
    EXPECT_EQ(s->pushPreMultiply(scale(2)), 2);
    EXPECT_EQ(apply(s->getTop()), zuVec3f(24, 0, 0));
    // Brings back the top that sends the point to (22, 0, 0); the 5 is then added after the scale
    // and so is not doubled.
    s->drop();
    EXPECT_EQ(s->pushPostMultiply(translation(0, 5, 0)), 2);
    EXPECT_EQ(apply(s->getTop()), zuVec3f(22, 5, 0));
    s->drop();
    s->drop();
    // Only the translation by 10 is left, so scaling first gives 1 x 3 + 10 = 13.
    EXPECT_EQ(s->pushPreMultiply(scale(3)), 1);
    EXPECT_EQ(apply(s->getTop()), zuVec3f(13, 0, 0));
    EXPECT_EQ(s->pop(), scale(3) * translation(10, 0, 0));
    EXPECT_EQ(s->getCount(), 1u);
}

// ---- object stacks ----

class ObjectStacks : public ::testing::Test {
protected:
    void SetUp() override {
        zuCore_arkRegister();
        Tovi::toolchest_arkRegister();
        // Taken anew for each test, so zuIntObjects that already exist do not disturb live().
        before = zuIntObject::getClassMeta()->getInstanceCount();
    }
    int64_t live() const { return zuIntObject::getClassMeta()->getInstanceCount() - before; }
    int64_t before = 0;
};

TEST_F(ObjectStacks, CountedStackHoldsOneReferencePerElement) {
    zuSmartPointer<zuObjectStack> s = zuCreate<zuObjectStack>();
    zuIntObject* a = zuCreate<zuIntObject>();
    zuIntObject* b = zuCreate<zuIntObject>();
    EXPECT_EQ(s->push(a), 0);
    EXPECT_EQ(s->push(b), 1);
    EXPECT_EQ(s->push(nullptr), 2);
    // A count of 1 after the push shows that zuCreate's raw pointer carries no reference of its
    // own: the stack's is the only one.
    EXPECT_EQ(a->getRefCount(), 1);
    s->drop(); // the null
    EXPECT_EQ(s->getTop(), b);
    {
        // The smart pointer takes over the stack's reference, so b dies at the closing brace and
        // live() falls from 2 to 1.
        zuSmartPointer<zuObject> top = s->pop();
        EXPECT_EQ(top.get(), b);
        EXPECT_EQ(b->getRefCount(), 1); // handed over, not taken again
        EXPECT_EQ(live(), 2);
    }
    EXPECT_EQ(live(), 1);

    // The last element survives its pop as long as the caller keeps it.
    zuSmartPointer<zuObject> kept = s->pop();
    EXPECT_TRUE(s->isEmpty());
    EXPECT_EQ(live(), 1);
    EXPECT_EQ(s->pop(), nullptr);
    kept = nullptr;
    EXPECT_EQ(live(), 0);
}

TEST_F(ObjectStacks, SetTopReferencesTheNewObjectFirst) {
    zuSmartPointer<zuObjectStack> s = zuCreate<zuObjectStack>();
    zuIntObject* a = zuCreate<zuIntObject>();
    s->push(a);
    // Releasing the old top first would bring the count to 0 and destroy a before it could be
    // referenced again.
    s->setTop(a); // the stack holds the only reference
    EXPECT_EQ(live(), 1);
    EXPECT_EQ(a->getRefCount(), 1);
    s->setTop(zuCreate<zuIntObject>());
    EXPECT_EQ(live(), 1);
    // Object a is gone by now and only its address is compared. The new object was created while a
    // still existed, so the addresses must differ.
    EXPECT_NE(s->getTop(), a);
}

TEST_F(ObjectStacks, ResetAndReleaseDropEveryReference) {
    zuSmartPointer<zuObjectStack> s = zuCreate<zuObjectStack>();
    for (int i = 0; i < 10; ++i) s->push(zuCreate<zuIntObject>());
    uint32_t capacity = s->getCapacity();
    s->reset();
    EXPECT_EQ(live(), 0);
    EXPECT_EQ(s->getCapacity(), capacity);
    for (int i = 0; i < 10; ++i) s->push(zuCreate<zuIntObject>());
    EXPECT_EQ(live(), 10);
    s = nullptr;
    EXPECT_EQ(live(), 0);
}

TEST_F(ObjectStacks, UncountedStacksLeaveCountsAlone) {
    // This pointer keeps the object alive, as the stacks below take no reference.
    zuSmartPointer<zuIntObject> a = zuCreate<zuIntObject>();
    for (zuMetaObject* m :
         {zuNonRefCountedObjectStack::getClassMeta(), zuVolumeStack::getClassMeta(),
          zuVolumeListStack::getClassMeta(), zuNonRefCountedMatrixObjectListStack::getClassMeta()}) {
        SCOPED_TRACE(m->getName().text());
        zuSmartPointer<zuObject> o = m->createInstance();
        auto* s = zuCast<zuNonRefCountedObjectStack>(o.get());
        ASSERT_NE(s, nullptr);
        s->push(a);
        s->push(a);
        EXPECT_EQ(a->getRefCount(), 1);
        // A raw pointer is enough here: no reference is handed over, and the second entry for the
        // same object is still on the stack.
        zuObject* popped = s->pop();
        EXPECT_EQ(popped, a.get());
        s->setTop(nullptr);
        EXPECT_EQ(s->getTop(), nullptr);
        s->push(a);
        o = nullptr; // releasing the stack releases nothing it points at
        EXPECT_EQ(a->getRefCount(), 1);
    }
    EXPECT_EQ(live(), 1);
}

} // namespace
