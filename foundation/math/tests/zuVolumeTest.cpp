/*
 * Checks the bounding volumes (box, sphere, plane) and the ray against hand-worked numbers. The
 * fixture registers the reflected classes and builds ready-made shapes; the tests then cover
 * growing, transforming, overlap, ray hits and lookup by class name. Overlap and ray cases sit in
 * tables whose label is printed on failure, so a new case is one more row. Results that pass
 * through trigonometry or roots are compared with a tolerance, while values that floats hold
 * exactly are often compared for equality.
 */
#include "foundation/math/zuAABox.h"
#include "foundation/math/zuMath.h"
#include "foundation/math/zuPlane.h"
#include "foundation/math/zuRay.h"
#include "foundation/math/zuSphere.h"

#include <gtest/gtest.h>

namespace {

class Volumes : public ::testing::Test {
protected:
    // Runs before each test, so registration is repeated within one process; the lookups by name
    // in the last test rely on it.
    void SetUp() override { zuMath_arkRegister(); }
    zuSmartPointer<zuAABox> box(zuVec3f lo, zuVec3f hi) {
        zuSmartPointer<zuAABox> b = zuCreate<zuAABox>();
        b->set(lo, hi);
        return b;
    }
    zuSmartPointer<zuSphere> sphere(zuVec3f c, float r) {
        zuSmartPointer<zuSphere> s = zuCreate<zuSphere>();
        s->set(c, r);
        return s;
    }
    zuSmartPointer<zuRay> ray(zuVec3f p0, zuVec3f p1) {
        zuSmartPointer<zuRay> r = zuCreate<zuRay>();
        r->make(p0, p1);
        return r;
    }
};

TEST_F(Volumes, ANewBoxIsEmptyUntilExtended) {
    zuSmartPointer<zuAABox> b = zuCreate<zuAABox>();
    EXPECT_TRUE(b->isEmpty());
    EXPECT_FALSE(b->contains({0, 0, 0}));
    zuVec3f lo, hi;
    EXPECT_FALSE(b->getBox(lo, hi));
    // The first point replaces the inverted start values, so min and max both land on it and a
    // single point already counts as non-empty.
    b->extendBy(zuVec3f(0, 0, 0));
    EXPECT_FALSE(b->isEmpty());
    EXPECT_EQ(b->getMin(), zuVec3f());
    EXPECT_EQ(b->getMax(), zuVec3f());
    b->extendBy(zuVec3f(2, -4, 6));
    // The corners are now (0, -4, 0) and (2, 0, 6), which gives centre (1, -2, 3) and size (2, 4,
    // 6).
    EXPECT_EQ(b->getCenter(), zuVec3f(1, -2, 3));
    EXPECT_EQ(b->getExtents(), zuVec3f(2, 4, 6));
    // An empty box extends nothing.
    zuSmartPointer<zuAABox> empty = zuCreate<zuAABox>();
    b->extendBy(empty);
    EXPECT_EQ(b->getExtents(), zuVec3f(2, 4, 6));
    empty->transform(zuMatrix44f());
    EXPECT_TRUE(empty->isEmpty());
}

TEST_F(Volumes, BoxAndSphereTransforms) {
    zuSmartPointer<zuAABox> b = box({-1, -1, -1}, {1, 1, 1});
    zuMatrix44f m;
    m.makeRotationRadians(0.7853982f, {0, 0, 1});
    // Appended after the rotation, so the box turns about the origin first and then moves; in the
    // other order its centre would swing away from (10, 0, 0).
    m.postTranslation({10, 0, 0});
    b->transform(m);
    // A unit cube turned 45 degrees about z is sqrt(2) wide in x and y.
    EXPECT_TRUE(b->getMax().almostEqual({10 + 1.4142136f, 1.4142136f, 1}, 1e-5f));
    EXPECT_TRUE(b->getMin().almostEqual({10 - 1.4142136f, -1.4142136f, -1}, 1e-5f));

    zuSmartPointer<zuSphere> s = sphere({1, 0, 0}, 2);
    zuMatrix44f sm;
    sm.makeScale({1, 3, 1});
    sm.postTranslation({0, 5, 0});
    s->transform(sm);
    EXPECT_EQ(s->getCenter(), zuVec3f(1, 5, 0));
    // A sphere cannot stretch along one axis, so the largest scale counts: radius 2 times 3 is 6.
    EXPECT_FLOAT_EQ(s->getRadius(), 6);
}

TEST_F(Volumes, SpheresGrowJustEnough) {
    zuSmartPointer<zuSphere> s = zuCreate<zuSphere>();
    EXPECT_TRUE(s->isEmpty());
    s->extendBy(zuVec3f(0, 0, 0));
    EXPECT_EQ(s->getRadius(), 0);
    s->extendBy(zuVec3f(4, 0, 0));
    EXPECT_EQ(s->getCenter(), zuVec3f(2, 0, 0));
    EXPECT_FLOAT_EQ(s->getRadius(), 2);
    s->extendBy(zuVec3f(1, 0, 0)); // inside already
    EXPECT_FLOAT_EQ(s->getRadius(), 2);
    s->extendBy(sphere({10, 0, 0}, 1));
    // Along x the old sphere spans 0..4 and the new one 9..11. The smallest sphere around both
    // spans 0..11, hence centre 5.5 and radius 5.5.
    EXPECT_FLOAT_EQ(s->getRadius(), 5.5f);
    EXPECT_TRUE(s->getCenter().almostEqual({5.5f, 0, 0}, 1e-6f));
    // A sphere that already holds the other one keeps its size; one held by it takes its place.
    s->extendBy(sphere({5, 0, 0}, 1));
    EXPECT_FLOAT_EQ(s->getRadius(), 5.5f);
    s->extendBy(sphere({0, 0, 0}, 100));
    EXPECT_FLOAT_EQ(s->getRadius(), 100);
    zuSmartPointer<zuSphere> fromBox = zuCreate<zuSphere>();
    fromBox->extendBy(box({-1, -1, -1}, {1, 1, 1}).get());
    // The three low bits of i pick the sign on x, y and z, which visits the eight corners. They
    // are pulled in by 0.1 percent so that rounding at the surface cannot fail the check.
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(fromBox->contains(zuVec3f(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1) * 0.999f));
}

TEST_F(Volumes, OverlapTable) {
    struct Case {
        const char* what;
        zuVec3f sc;
        float sr;
        bool hitsBox, hitsSphere;
    } cases[] = {
        // Box (0,0,0)..(1,1,1); second sphere at (3, 0, 0) radius 1.
        {"inside the box", {0.5f, 0.5f, 0.5f}, 0.1f, true, false},
        {"touching the box face", {2, 0.5f, 0.5f}, 1, true, true},
        {"near the box corner but apart", {1.8f, 1.8f, 1.8f}, 1, false, false},
        {"beside the other sphere", {3, 2.5f, 0}, 1.5f, false, true},
        {"empty", {0.5f, 0.5f, 0.5f}, -1, false, false},
    };
    zuSmartPointer<zuAABox> b = box({0, 0, 0}, {1, 1, 1});
    zuSmartPointer<zuSphere> other = sphere({3, 0, 0}, 1);
    for (const Case& c : cases) {
        zuSmartPointer<zuSphere> s = sphere(c.sc, c.sr);
        EXPECT_EQ(s->intersects(b.get()), c.hitsBox) << c.what;
        // Asked from both sides, since the box hands this test to the sphere and the answers must
        // agree.
        EXPECT_EQ(b->intersects(s.get()), c.hitsBox) << c.what;
        EXPECT_EQ(s->intersects(other.get()), c.hitsSphere) << c.what;
    }
    // The boxes share only the corner (1, 1, 1), which is enough; the next pair is 0.01 apart in x
    // and is not.
    EXPECT_TRUE(b->intersects(box({1, 1, 1}, {2, 2, 2}).get()));
    EXPECT_FALSE(b->intersects(box({1.01f, 0, 0}, {2, 1, 1}).get()));
    EXPECT_FALSE(b->intersects(zuCreateRef<zuAABox>().get()));
}

// Hit positions are distances from the ray's start, not fractions of its length: from z = 5 the
// box top at z = 1 is at 4. The ray ends at its second point, so stopping at z = 2 misses.
// Starting inside a volume reports 0. The corner case misses the sphere because 0.95² + 0.95² is
// about 1.8, above the squared radius 1.
TEST_F(Volumes, RayIntersectionTable) {
    zuSmartPointer<zuAABox> b = box({-1, -1, -1}, {1, 1, 1});
    zuSmartPointer<zuSphere> s = sphere({0, 0, 0}, 1);
    zuSmartPointer<zuPlane> p = zuCreate<zuPlane>();
    p->make({0, 0, 0}, {0, 0, 2});
    struct Case {
        const char* what;
        zuVec3f from, to;
        bool box;
        float boxAt;
        bool sphere;
        float sphereAt;
        bool plane;
        float planeAt;
    } cases[] = {
        {"straight through", {0, 0, 5}, {0, 0, -5}, true, 4, true, 4, true, 5},
        {"stops short", {0, 0, 5}, {0, 0, 2}, false, 0, false, 0, false, 0},
        {"starts inside", {0, 0, 0.5f}, {0, 0, 5}, true, 0, true, 0, false, 0},
        {"passes the sphere but clips the box corner",
         {0.95f, 0.95f, 5},
         {0.95f, 0.95f, -5},
         true,
         4,
         false,
         0,
         true,
         5},
        {"parallel to the plane, outside everything", {0, 3, 1}, {5, 3, 1}, false, 0, false, 0, false, 0},
        {"points away", {0, 0, 5}, {0, 0, 10}, false, 0, false, 0, false, 0},
    };
    for (const Case& c : cases) {
        zuSmartPointer<zuRay> r = ray(c.from, c.to);
        float t = -1;
        EXPECT_EQ(r->intersect(b.get(), &t), c.box) << c.what;
        // The distance is compared only on an expected hit; the zeros in the miss rows are filler.
        if (c.box) {
            EXPECT_NEAR(t, c.boxAt, 1e-5f) << c.what;
        }
        EXPECT_EQ(r->intersect(s.get(), &t), c.sphere) << c.what;
        if (c.sphere) {
            EXPECT_NEAR(t, c.sphereAt, 1e-5f) << c.what;
        }
        EXPECT_EQ(r->intersect(p.get(), &t), c.plane) << c.what;
        if (c.plane) {
            EXPECT_NEAR(t, c.planeAt, 1e-5f) << c.what;
        }
    }
}

TEST_F(Volumes, RayTriangleAndTransform) {
    zuSmartPointer<zuRay> r = ray({0.25f, 0.25f, 1}, {0.25f, 0.25f, -1});
    float t = 0, u = 0, v = 0;
    ASSERT_TRUE(r->intersectTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, &t, &u, &v));
    EXPECT_FLOAT_EQ(t, 1);
    EXPECT_FLOAT_EQ(u, 0.25f);
    EXPECT_FLOAT_EQ(v, 0.25f);
    // Seen from the back as well; outside the edge it misses.
    EXPECT_TRUE(r->intersectTriangle({0, 0, 0}, {0, 1, 0}, {1, 0, 0}));
    // The ray meets z = 0 at (0.25, 0.25), while this triangle starts at x = 1, y = 1.
    EXPECT_FALSE(r->intersectTriangle({1, 1, 0}, {2, 1, 0}, {1, 2, 0}));

    // The length is measured again after the transform.
    zuMatrix44f m;
    m.makeScale({1, 1, 3});
    m.postTranslation({0, 0, 10});
    r->transform(m);
    // Start and end go from z = 1 and -1 to 13 and 7, so the length grows from 2 to 6 while the
    // direction stays a unit vector.
    EXPECT_FLOAT_EQ(r->getLength(), 6);
    EXPECT_TRUE(r->getOrigin().almostEqual({0.25f, 0.25f, 13}, 1e-6f));
    EXPECT_TRUE(r->getDirection().almostEqual({0, 0, -1}, 1e-6f));
    EXPECT_TRUE(r->getEnd().almostEqual({0.25f, 0.25f, 7}, 1e-5f));
}

TEST_F(Volumes, PlanesAreHalfSpacesThatMoveWithTheirMatrix) {
    zuSmartPointer<zuPlane> p = zuCreate<zuPlane>();
    p->make({0, 2, 0}, {0, 3, 0});
    EXPECT_EQ(p->getNormal(), zuVec3f(0, 1, 0));
    EXPECT_FLOAT_EQ(p->getDistance(), 2);
    // The normal (0, 3, 0) was normalised first; otherwise this distance would come out scaled by
    // 3.
    EXPECT_FLOAT_EQ(p->distanceTo({5, 5, 5}), 3);
    EXPECT_TRUE(p->contains({0, 1, 0}));
    EXPECT_FALSE(p->contains({0, 3, 0}));
    zuMatrix44f m;
    m.makeScale({1, 2, 1});
    m.postRotationRadians(1.5707963f, {0, 0, 1});
    p->transform(m);
    // y = 2 scaled to y = 4, then turned onto x = -4 with the normal along -x.
    EXPECT_TRUE(p->getNormal().almostEqual({-1, 0, 0}, 1e-5f));
    EXPECT_NEAR(p->getDistance(), 4, 1e-5f);
    zuVec3f lo, hi;
    EXPECT_FALSE(p->getBox(lo, hi));
}

TEST_F(Volumes, VolumesAreReflectedClassesFoundByName) {
    zuMetaObject* volume = zuVolume::getClassMeta();
    EXPECT_TRUE(volume->isAbstract());
    EXPECT_EQ(volume->createInstance(), nullptr);
    for (const char* name : {"zuAABox", "zuSphere", "zuPlane"}) {
        zuMetaObject* m = zuMetaObject::findType(name);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_TRUE(m->isOfType(volume)) << name;
    }
    zuSmartPointer<zuAABox> b = zuCreate<zuAABox>();
    // Setting max alone leaves min at its huge start value, so the box stays empty until min is
    // set too.
    EXPECT_TRUE(zuAABox::k_max->setByString(b, "1 2 3"));
    EXPECT_TRUE(zuAABox::k_min->setByString(b, "0 0 0"));
    EXPECT_EQ(b->getExtents(), zuVec3f(1, 2, 3));
    zuSmartPointer<zuObject> copy = b->createCopy();
    EXPECT_TRUE(copy->isAlikeShallow(b));
    zuSmartPointer<zuVolumeList> list = zuCreate<zuVolumeList>();
    list->append(b);
    list->append(zuCreate<zuSphere>());
    // The list hands back the same object, not a copy.
    EXPECT_EQ(list->get(0), b.get());
    EXPECT_EQ(list->findByMeta(zuSphere::getClassMeta()), 1);
}

} // namespace
