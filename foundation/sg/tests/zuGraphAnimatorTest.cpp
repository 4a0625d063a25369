#include "foundation/sg/zuIterateGraph.h"
#include "foundation/sg/zuSg.h"
#include "foundation/sg/zuSwitch.h"
#include "foundation/sg/zuTransformSequence.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

// Counts the allocations of this test program, to hold the frame loop to allocating nothing.
static long gAllocations = 0;
void* operator new(size_t n) {
    ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

constexpr int64_t kSecond = 1000000000;

TEST(GraphAnimator, AnimatesEveryTimeDrivenNodeWithoutAllocatingOnceWarm) {
    zuSg_arkRegister();
    zuSmartPointer<zuGroup> root = zuCreate<zuGroup>(zuGetMemoryPool("Node"));
    zuSmartPointer<zuTimeSwitch> sw = zuCreate<zuTimeSwitch>(zuGetMemoryPool("Node"));
    root->appendChild(sw);
    std::vector<zuSmartPointer<zuTransform>> transforms;
    for (int i = 0; i < 40; ++i) {
        zuSmartPointer<zuTransform> t = zuCreate<zuTransform>(zuGetMemoryPool("Attribute"));
        zuSmartPointer<zuTransformSequence> s =
            zuCreate<zuTransformSequence>(zuGetMemoryPool("AnimationData"));
        s->setKeyCount(2);
        s->setKeyTime(1, kSecond);
        s->setComponentMask(zuTransformSequence::kTranslation | zuTransformSequence::kRotation);
        s->setKeyTranslation(1, {float(i), 0, 0});
        s->setKeyRotation(1, zuQuaternionf::fromAxisAngle({0, 1, 0}, 1.0f));
        t->setTransformSource(s);
        // Deeper than a walk scans, so that the deep part of the path is used as well.
        (transforms.empty() ? static_cast<zuGroup*>(root) : transforms.back().get())->appendChild(t);
        transforms.push_back(t);
    }
    sw->appendChild(zuCreate<zuNode>(), 0.0);
    sw->appendChild(zuCreate<zuNode>(), 0.5);

    zuGraphAnimator animator;
    animator.animate(root, 0);
    long before = gAllocations;
    for (int frame = 1; frame <= 100; ++frame) animator.animate(root, frame * kSecond / 100);
    EXPECT_EQ(gAllocations, before);
    // The last frame (1 s, repeating from 0) put everything back at key 0, then animate to 0.25 s.
    animator.animate(root, kSecond / 4);
    EXPECT_NEAR(transforms[8]->getMatrix().getTranslation().x, 8 * 0.25f, 1e-5f);
    EXPECT_EQ(sw->getActiveChild(), 0);
    zuAnimateGraph(root, 3 * kSecond / 4);
    EXPECT_NEAR(transforms[39]->getMatrix().getTranslation().x, 39 * 0.75f, 1e-4f);
    EXPECT_EQ(sw->getActiveChild(), 1);
}

} // namespace
