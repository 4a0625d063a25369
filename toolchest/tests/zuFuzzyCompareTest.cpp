/*
 * Exercises a field-by-field comparison of two objects that allows small numeric differences. The
 * helper fuzzyEqual fills a zuFuzzyCompareData with the second object, the flags and the
 * tolerances, then lets traverseFields call zuFuzzyCompareFields for the fields of the first
 * object. The callback reports through the equal flag, which starts out true and is cleared on a
 * difference, and through its return value, which ends the walk when it is 1. The tests cover the
 * field kinds, references to other objects, cyclic references and calls with missing arguments.
 */
#include "toolchest/convert/zuFuzzyCompare.h"

#include "foundation/core/zuNamedObject.h"
#include "foundation/core/zuReflect.h"
#include "foundation/math/zuMatrix.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Tovi::Utils;

// The defaults are the reference values for the case table below: a case changes one field of one
// node, and its tolerance is measured from here. For example, a weight of 1.1 is 0.1 away from the
// default 1.0.
#define ZU_FIELDS_zuFuzzyNode(F)                                                                             \
    F(float, _weight, 1.0f, )                                                                                \
    F(double, _precise, 1.0, )                                                                               \
    F(zuVec3f, _position, (zuVec3f(1, 2, 3)), )                                                              \
    F(zuVec4d, _colour, (zuVec4d(1, 1, 1, 1)), )                                                             \
    F(zuMatrix44f, _frame, zuMatrix44f(), )                                                                  \
    F(zuStringRef, _label, "Node", )                                                                         \
    F(int, _count, 3, )                                                                                      \
    F(zuSmartPointer<zuNamedObject>, _next, nullptr, )

class zuFuzzyNode : public zuNamedObject {
    ZU_DECLARE_CLASS(zuFuzzyNode, zuNamedObject)
public:
    float _weightValue() const { return _weight; }
    void setWeight(float w) { _weight = w; }
    void setPrecise(double d) { _precise = d; }
    void setPosition(zuVec3f p) { _position = p; }
    void setColour(zuVec4d c) { _colour = c; }
    void setFrame(const zuMatrix44f& m) { _frame = m; }
    void setLabel(const char* l) { _label = zuStringRef(l); }
    void setCount(int c) { _count = c; }
    // The field is a counting pointer, so a node keeps its successor alive, and nodes linked in a
    // ring keep each other alive until a link is cut.
    void setNext(zuNamedObject* n) { _next = n; }
};
ZU_IMPLEMENT_CLASS(zuFuzzyNode)

#define ZU_FIELDS_zuFuzzyLeaf(F) F(int, _extra, 0, )
class zuFuzzyLeaf : public zuFuzzyNode {
    // The additional field gives this class something that a plain zuFuzzyNode cannot answer for,
    // which the tests on references between base and derived objects need.
    ZU_DECLARE_CLASS(zuFuzzyLeaf, zuFuzzyNode)
};
ZU_IMPLEMENT_CLASS(zuFuzzyLeaf)

namespace {

// The comparison is not symmetric: a's fields are walked and b is looked up against them. Swapping
// the arguments can change the result when the two classes differ.
bool fuzzyEqual(zuObject* a, zuObject* b, float ft, double dt, unsigned flags = 0) {
    zuFuzzyCompareData d;
    d.other = b;
    d.flags = flags;
    d.floatTolerance = ft;
    d.doubleTolerance = dt;
    // This has to be true before the walk, because the callback stops at once when it finds the
    // flag already cleared.
    d.equal = true;
    a->traverseFields(&zuFuzzyCompareFields, &d);
    return d.equal;
}

TEST(FuzzyCompare, ComparesEachKindWithItsTolerance) {
    struct Case {
        const char* what;
        std::function<void(zuFuzzyNode*)> change;
        float floatTolerance;
        double doubleTolerance;
        unsigned flags;
        bool equal;
    };
    zuMatrix44f shifted;
    // Against the default frame this is a difference of 0.001 in one element, which passes a
    // tolerance of 0.01 and fails 0.0001.
    shifted.m[12] = 0.001f;
    // The tolerance that does not apply is mostly left at 0. Two cases do the reverse and set a
    // generous one that must not help: a double off by 1e-3 fails although the float tolerance is
    // 1, and a count of 4 against 3 fails although both tolerances are 10.
    const Case cases[] = {
        {"untouched", [](zuFuzzyNode*) {}, 0, 0, 0, true},
        {"float within", [](zuFuzzyNode* n) { n->setWeight(1.001f); }, 0.01f, 0, 0, true},
        {"float beyond", [](zuFuzzyNode* n) { n->setWeight(1.1f); }, 0.01f, 0, 0, false},
        {"double within", [](zuFuzzyNode* n) { n->setPrecise(1.0 + 1e-9); }, 0, 1e-6, 0, true},
        {"double needs its own tolerance", [](zuFuzzyNode* n) { n->setPrecise(1.0 + 1e-3); }, 1.0f, 1e-6, 0,
         false},
        {"vec3f within", [](zuFuzzyNode* n) { n->setPosition(zuVec3f(1, 2, 3.001f)); }, 0.01f, 0, 0, true},
        {"vec3f beyond", [](zuFuzzyNode* n) { n->setPosition(zuVec3f(1, 2.5f, 3)); }, 0.01f, 0, 0, false},
        {"vec4d within", [](zuFuzzyNode* n) { n->setColour(zuVec4d(1, 1, 1, 1.0000001)); }, 0, 1e-5, 0, true},
        {"vec4d beyond", [](zuFuzzyNode* n) { n->setColour(zuVec4d(1, 1, 0.5, 1)); }, 0, 1e-5, 0, false},
        {"matrix within", [shifted](zuFuzzyNode* n) { n->setFrame(shifted); }, 0.01f, 0, 0, true},
        {"matrix beyond", [shifted](zuFuzzyNode* n) { n->setFrame(shifted); }, 0.0001f, 0, 0, false},
        {"string case differs", [](zuFuzzyNode* n) { n->setLabel("NODE"); }, 0, 0, 0, false},
        {"string case ignored", [](zuFuzzyNode* n) { n->setLabel("NODE"); }, 0, 0, kFuzzyCompareIgnoreCase,
         true},
        {"string differs ignoring case", [](zuFuzzyNode* n) { n->setLabel("Nodes"); }, 0, 0,
         kFuzzyCompareIgnoreCase, false},
        {"null string", [](zuFuzzyNode* n) { n->setLabel(nullptr); }, 0, 0, kFuzzyCompareIgnoreCase, false},
        {"int is exact", [](zuFuzzyNode* n) { n->setCount(4); }, 10, 10, 0, false},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh pair, so a change made for one case cannot affect the next.
        zuSmartPointer<zuFuzzyNode> a = zuCreateRef<zuFuzzyNode>();
        zuSmartPointer<zuFuzzyNode> b = zuCreateRef<zuFuzzyNode>();
        c.change(b);
        EXPECT_EQ(fuzzyEqual(a, b, c.floatTolerance, c.doubleTolerance, c.flags), c.equal) << c.what;
    }
}

TEST(FuzzyCompare, FollowsReferencesOfFittingClasses) {
    zuSmartPointer<zuFuzzyNode> a = zuCreateRef<zuFuzzyNode>();
    zuSmartPointer<zuFuzzyNode> b = zuCreateRef<zuFuzzyNode>();
    zuSmartPointer<zuFuzzyNode> childA = zuCreateRef<zuFuzzyNode>();
    zuSmartPointer<zuFuzzyNode> childB = zuCreateRef<zuFuzzyNode>();
    a->setNext(childA);
    b->setNext(childB);
    // The difference sits one reference down, so the tolerance has to reach the child: 0.001
    // passes at 0.01 and fails at 0.0001.
    childB->setWeight(1.001f);
    EXPECT_TRUE(fuzzyEqual(a, b, 0.01f, 0));
    EXPECT_FALSE(fuzzyEqual(a, b, 0.0001f, 0));

    // The tolerances of 1 rule out a numeric cause, so the missing reference alone makes the
    // objects unequal.
    b->setNext(nullptr);
    EXPECT_FALSE(fuzzyEqual(a, b, 1, 1)) << "one reference empty";
    a->setNext(nullptr);
    EXPECT_TRUE(fuzzyEqual(a, b, 1, 1)) << "both empty";

    // A referenced object of an unrelated class differs.
    zuSmartPointer<zuNamedObject> plain = zuCreateRef<zuNamedObject>();
    a->setNext(childA);
    b->setNext(plain);
    EXPECT_FALSE(fuzzyEqual(b, a, 1, 1));
    // A derived object against its base class: the base is not of the derived class, and the derived
    // one has a field the base lacks.
    zuSmartPointer<zuFuzzyLeaf> leaf = zuCreateRef<zuFuzzyLeaf>();
    // leaf and childA have the same inherited values, so in both directions below the class is
    // what makes them differ.
    b->setNext(leaf);
    EXPECT_FALSE(fuzzyEqual(a, b, 1, 1));
    EXPECT_FALSE(fuzzyEqual(b, a, 1, 1));
    // At the top the walk covers the first object's fields only.
    EXPECT_TRUE(fuzzyEqual(childA, leaf, 1, 1));
}

TEST(FuzzyCompare, StopsOnCycles) {
    // Two rings of three nodes each, equal node for node.
    zuSmartPointer<zuFuzzyNode> a[3], b[3];
    for (int i = 0; i < 3; ++i) {
        a[i] = zuCreateRef<zuFuzzyNode>();
        b[i] = zuCreateRef<zuFuzzyNode>();
        // Each node of a ring gets its own count, so it equals just its counterpart in the other
        // ring.
        a[i]->setCount(i);
        b[i]->setCount(i);
    }
    for (int i = 0; i < 3; ++i) {
        a[i]->setNext(a[(i + 1) % 3]);
        b[i]->setNext(b[(i + 1) % 3]);
    }
    EXPECT_TRUE(fuzzyEqual(a[0], b[0], 0, 0));
    // b[2] is the last node reached from b[0], two references away. Finding the change there shows
    // that cycle detection does not cut the walk short.
    b[2]->setCount(7);
    EXPECT_FALSE(fuzzyEqual(a[0], b[0], 0, 0));
    // A ring against a self-loop of the same values.
    zuSmartPointer<zuFuzzyNode> loop = zuCreateRef<zuFuzzyNode>();
    loop->setNext(loop);
    zuSmartPointer<zuFuzzyNode> pairA = zuCreateRef<zuFuzzyNode>(), pairB = zuCreateRef<zuFuzzyNode>();
    pairA->setNext(pairB);
    pairB->setNext(pairA);
    // The walk meets loop with pairA, then loop with pairB, then loop with pairA again. That
    // repeated pair is where it has to end, even though loop itself was already repeated one step
    // earlier.
    EXPECT_TRUE(fuzzyEqual(loop, pairA, 0, 0));
    // The links must be cut by hand. The nodes hold counted references to each other, so the rings
    // would otherwise outlive the local pointers.
    for (int i = 0; i < 3; ++i) {
        a[i]->setNext(nullptr);
        b[i]->setNext(nullptr);
    }
    loop->setNext(nullptr);
    // One cut is enough for the pair: pairB still refers to pairA, but nothing refers back to
    // pairB, so both can go.
    pairA->setNext(nullptr);
}

TEST(FuzzyCompare, StopsWhenAlreadyUnequalOrGivenNothing) {
    zuSmartPointer<zuFuzzyNode> a = zuCreateRef<zuFuzzyNode>();
    zuFuzzyCompareData d;
    d.other = a;
    d.equal = false;
    // A return of 1 ends the walk and 0 lets it go on to the next field. With the flag already
    // false there is nothing left to find out.
    EXPECT_EQ(zuFuzzyCompareFields(a, zuFuzzyNode::getk_weight(), &d), 1);
    EXPECT_FALSE(d.equal);
    d.equal = true;
    // A null object or a null field also stops the walk, but it is not counted as a difference, so
    // equal stays true.
    EXPECT_EQ(zuFuzzyCompareFields(nullptr, zuFuzzyNode::getk_weight(), &d), 1);
    EXPECT_EQ(zuFuzzyCompareFields(a, nullptr, &d), 1);
    EXPECT_TRUE(d.equal);
    // The object is compared with itself here, so the difference is 0 and the walk may continue.
    EXPECT_EQ(zuFuzzyCompareFields(a, zuFuzzyNode::getk_weight(), &d), 0);
    EXPECT_TRUE(d.equal);
}

} // namespace
