/*
 * Checks the values a blend type holds, the order of the keys made from them, and the lookup of
 * pooled elements by such keys. The helpers blend and key build the objects, and the fixture
 * registers the library's classes before each test. Keys from the helper use setBlendType, while
 * the pool test files its entries with setBlendTypeCopy, and that difference is what the last test
 * is about.
 */
#include "scenesmith/appearance/zuImpBlendType.h"
#include "scenesmith/scene/zuImpSortedObjectPool.h"
#include "scenesmith/scenesmithLibrary.h"

#include <gtest/gtest.h>

namespace {

using F = ZU_GFX_BLENDING_FUNCTION;
using E = ZU_GFX_BLENDING_EQUATION;
constexpr F kZero = ZU_GFX_BLENDING_FUNCTION_ZERO, kOne = ZU_GFX_BLENDING_FUNCTION_ONE,
            kSrcAlpha = ZU_GFX_BLENDING_FUNCTION_SRC_ALPHA,
            kInvSrcAlpha = ZU_GFX_BLENDING_FUNCTION_ONE_MINUS_SRC_ALPHA,
            kDstColor = ZU_GFX_BLENDING_FUNCTION_DST_COLOR;
constexpr E kAdd = ZU_GFX_BLENDING_EQUATION_ADD, kSub = ZU_GFX_BLENDING_EQUATION_SUBTRACT,
            kRevSub = ZU_GFX_BLENDING_EQUATION_REVERSE_SUBTRACT;

// Fields stand in the order in which blend hands them to set, so a brace list reads source,
// destination, equation.
struct Triple {
    F source, destination;
    E equation;
};

zuSmartPointer<zuImpBlendType> blend(Triple t) {
    zuSmartPointer<zuImpBlendType> b = zuCreate<zuImpBlendType>();
    b->set(t.source, t.destination, t.equation);
    return b;
}

// A null blend type is allowed and gives the key without one that the ordering test needs.
zuSmartPointer<zuImpBlendId> key(zuImpBlendType* b) {
    zuSmartPointer<zuImpBlendId> id = zuCreate<zuImpBlendId>();
    id->setBlendType(b);
    return id;
}

class BlendType : public ::testing::Test {
protected:
    // Runs before each of the three tests, so a full run registers the classes repeatedly in one
    // process.
    void SetUp() override { scenesmith_arkRegister(); }
};

TEST_F(BlendType, PresetsAndTheDefault) {
    zuSmartPointer<zuImpBlendType> fresh = zuCreate<zuImpBlendType>();
    EXPECT_EQ(fresh->getSourceFunction(), kSrcAlpha);
    EXPECT_EQ(fresh->getDestinationFunction(), kInvSrcAlpha);
    EXPECT_EQ(fresh->getBlendingEquation(), kAdd);

    struct Case {
        const char* name;
        // A member pointer lets one loop call every preset. The call goes through get(), because
        // ->* does not follow from a smart pointer's operator->.
        void (zuImpBlendType::*make)();
        Triple expected;
    } cases[] = {
        {"normal", &zuImpBlendType::makeNormalBlending, {kSrcAlpha, kInvSrcAlpha, kAdd}},
        {"additive", &zuImpBlendType::makeAdditiveBlending, {kSrcAlpha, kOne, kAdd}},
        {"subtractive", &zuImpBlendType::makeSubtractiveBlending, {kSrcAlpha, kOne, kRevSub}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each preset starts from something else, so that a preset leaving a field alone shows.
        zuSmartPointer<zuImpBlendType> b = blend({kZero, kZero, kSub});
        (b.get()->*c.make)();
        // The starting values zero, zero and subtract occur in no expected triple, so each field
        // must have been written by the preset.
        EXPECT_EQ(b->getSourceFunction(), c.expected.source);
        EXPECT_EQ(b->getDestinationFunction(), c.expected.destination);
        EXPECT_EQ(b->getBlendingEquation(), c.expected.equation);
    }
    // The numbering other parts of the system rely on.
    EXPECT_EQ(static_cast<int>(kOne), 1);
    // Pins the enumerators' values: inserting one ahead of these would shift them and fail here.
    EXPECT_EQ(static_cast<int>(kSrcAlpha), 4);
    EXPECT_EQ(static_cast<int>(kInvSrcAlpha), 5);
    EXPECT_EQ(static_cast<int>(kRevSub), 2);
}

// In the second row, source 1 against 4 yields -1 although destination and equation compare the
// other way, which shows that the later fields count only on a tie.
TEST_F(BlendType, KeysAreOrderedBySourceThenDestinationThenEquation) {
    struct Case {
        Triple a, b;
        int order; // -1 a before b, 0 equal, 1 after
    } cases[] = {
        {{kSrcAlpha, kInvSrcAlpha, kAdd}, {kSrcAlpha, kInvSrcAlpha, kAdd}, 0},
        {{kOne, kDstColor, kRevSub}, {kSrcAlpha, kZero, kAdd}, -1}, // source decides first
        {{kSrcAlpha, kZero, kRevSub}, {kSrcAlpha, kOne, kAdd}, -1}, // then destination
        {{kSrcAlpha, kOne, kAdd}, {kSrcAlpha, kOne, kRevSub}, -1},  // additive before subtractive
        {{kSrcAlpha, kOne, kRevSub}, {kSrcAlpha, kOne, kAdd}, 1},
        {{kDstColor, kZero, kAdd}, {kSrcAlpha, kInvSrcAlpha, kRevSub}, 1},
    };
    for (const Case& c : cases) {
        zuSmartPointer<zuImpBlendType> a = blend(c.a), b = blend(c.b);
        zuSmartPointer<zuImpBlendId> ka = key(a), kb = key(b);
        SCOPED_TRACE(testing::Message()
                     << c.a.source << "," << c.a.destination << "," << c.a.equation << " vs " << c.b.source
                     << "," << c.b.destination << "," << c.b.equation);
        EXPECT_EQ(zuImpIdOrder(ka, kb), c.order);
        // Swapping the keys must flip the sign, and a row of 0 stays 0. The comparison is exact,
        // so an order function returning other negative or positive numbers would fail.
        EXPECT_EQ(zuImpIdOrder(kb, ka), -c.order);
    }
    // A key without a blend type comes first and equals only its like.
    zuSmartPointer<zuImpBlendType> any = blend({kZero, kZero, kAdd});
    zuSmartPointer<zuImpBlendId> none = key(nullptr), none2 = key(nullptr), some = key(any);
    EXPECT_EQ(zuImpIdOrder(none, none2), 0);
    EXPECT_EQ(zuImpIdOrder(none, some), -1);
    EXPECT_EQ(zuImpIdOrder(some, none), 1);
}

TEST_F(BlendType, APooledKeyKeepsTheValuesItWasFiledWith) {
    zuSmartPointer<zuImpSortedObjectPool> pool = zuCreate<zuImpSortedObjectPool>();
    zuSmartPointer<zuImpBlendType> additive = blend({kSrcAlpha, kOne, kAdd});
    zuSmartPointer<zuImpBlendType> subtractive = blend({kSrcAlpha, kOne, kRevSub});
    zuSmartPointer<zuObject> first = zuCreate<zuImpBlendType>(), second = zuCreate<zuImpBlendType>();
    for (auto [type, element] :
         {std::pair{additive.get(), first.get()}, std::pair{subtractive.get(), second.get()}}) {
        // This handle ends with each pass, yet the key is read back through getIdentifier below,
        // so the pool has to hold it.
        zuSmartPointer<zuImpBlendId> k = zuCreate<zuImpBlendId>();
        k->setBlendTypeCopy(type);
        pool->insert(element, k);
    }
    // Additive and subtractive differ only in the equation and are two entries.
    ASSERT_EQ(pool->getCount(), 2);

    // The exporter edits its blend type afterwards: what was filed stays where it was.
    additive->setSourceFunction(kOne);
    // After the edit, additive reads one, one, add. A new key with the old source still finds the
    // element, whereas a key on the edited object finds none. The temporary blend type lives to
    // the end of the full expression, so it outlasts the lookup.
    EXPECT_EQ(pool->get(key(blend({kSrcAlpha, kOne, kAdd}))), first.get());
    EXPECT_EQ(pool->get(key(additive)), nullptr);
    // The cast holds because this pool was given only zuImpBlendId keys.
    EXPECT_NE(static_cast<zuImpBlendId*>(pool->getIdentifier(0))->getBlendType(), additive.get());
    EXPECT_EQ(pool->get(key(subtractive)), second.get());
}

} // namespace
