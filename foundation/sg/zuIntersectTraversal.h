#pragma once
// Ray picking over a scene graph. A probe holds rays (objects, so that a caller can re-make a ray
// in place between picks); the traversal walks the graph depth first in child order (drawing
// order) without recursion, carries the transforms down, and reports what each ray meets as hits:
// the distance along the ray in the frame of the node the traversal was applied to, the node met,
// and the path from that node down to it.
//
// What a ray meets is chosen per ray: the contents of geometry nodes (the box around what each
// attribute carries, as the node's bound would be computed), and/or the bounds nodes hold.
// Invisible nodes and the children a switch has off are not met, nor anything below them.
#include "foundation/core/zuDataList.h"
#include "foundation/math/zuAABox.h"
#include "foundation/math/zuRay.h"
#include "foundation/sg/zuGraphPath.h"
#include "foundation/sg/zuIterateGraph.h"

#include <vector>

ZU_DECLARE_OBJECT_LIST(ZU_SG_API, zuRayList, zuRay)

// The rays of a pick, each with what it meets (a bit set of zuProbe::TESTS).
#define ZU_FIELDS_zuProbe(F)                                                                                 \
    F(zuSmartPointer<zuRayList>, _rays, nullptr, .owned())                                                   \
    F(zuSmartPointer<zuUnsignedIntList>, _tests, nullptr, .owned())

class ZU_SG_API zuProbe : public zuObject {
    ZU_DECLARE_CLASS(zuProbe, zuObject)
public:
    enum TESTS : unsigned {
        kBounds = 1,   // the bound a node holds (in the frame of its parents)
        kGeometry = 2, // the contents of geometry nodes
    };
    // The ray is kept, not copied: changing it changes the next pick. A null ray is ignored.
    void appendRay(zuRay* ray, unsigned tests);
    void removeAllRays();
    int getRayCount() const { return static_cast<int>(_rays->getCount()); }
    zuRay* getRay(int i) const { return i >= 0 ? _rays->get(static_cast<uint32_t>(i)) : nullptr; }
    unsigned getTests(int i) const;
};

// One hit, as the traversal hands it to its callback. The path is the traversal's own and is only
// valid during the call: keep a copy (zuGraphPath::copyFrom) to keep it.
#define ZU_FIELDS_zuHit(F)                                                                                   \
    F(float, _distance, 0.0f, )                                                                              \
    F(int, _rayIndex, 0, )                                                                                   \
    F(zuVec3f, _point, (zuVec3f(0, 0, 0)), )                                                                 \
    F(zuNode*, _node, nullptr, .noWrite())                                                                   \
    F(zuGraphPath*, _path, nullptr, .noWrite())

class ZU_SG_API zuHit : public zuObject {
    ZU_DECLARE_CLASS(zuHit, zuObject)
public:
    float getDistance() const { return _distance; }
    int getRayIndex() const { return _rayIndex; }
    zuVec3f getPoint() const { return _point; }
    zuNode* getNode() const { return _node; }
    zuGraphPath* getPath() const { return _path; }

private:
    friend class zuIntersectTraversal;
};

#define ZU_FIELDS_zuIntersectTraversal(F)                                                                    \
    F(zuSmartPointer<zuProbe>, _probe, nullptr, )                                                            \
    F(unsigned, _options, 0u, )

class ZU_SG_API zuIntersectTraversal : public zuObject {
    ZU_DECLARE_CLASS(zuIntersectTraversal, zuObject)
public:
    enum OPTIONS : unsigned {
        // Every hit is reported, in traversal order, as it is found. Without it only the nearest
        // hit of the walk is reported, once, when the walk is done (the later of equal ones).
        kAllHits = 4,
    };
    // Told of each hit; a non-zero answer ends the walk.
    using HitCallback = int (*)(zuHit* hit);

    void setProbe(zuProbe* probe) { _probe = probe; }
    zuProbe* getProbe() const { return _probe; }
    void setOptions(unsigned options) { _options = options; }
    unsigned getOptions() const { return _options; }
    void setHitCallback(HitCallback callback) { _callback = callback; }

    // Forgets the hits of the last walk.
    void reset();
    // Walks the graph below and including `root` with every ray of the probe; false when the
    // callback ended the walk. A traversal keeps its storage, so picking again and again allocates
    // nothing once it has walked a graph of that size (the callback's own copies aside).
    bool apply(zuNode* root);
    // Hits found since the last reset.
    int getHitCount() const { return _hitCount; }

private:
    class Walk final : public zuIterateGraph {
    public:
        zuIntersectTraversal* owner = nullptr;
        Visit visit(zuNode* node) override;
        void leave(zuNode* node) override;
    };
    // Whether ray r meets `box`, in the frame `world` places; the distance is
    // along the ray as given.
    bool meets(int r, const zuMatrix44f& world, const zuAABox* box, float& distance);
    void found(zuNode* node, int ray, float distance);
    bool isOn(zuNode* node) const;

    HitCallback _callback = nullptr;
    Walk _walk;
    std::vector<zuMatrix44f> _world;
    zuSmartPointer<zuHit> _hit;
    zuSmartPointer<zuAABox> _box;
    zuSmartPointer<zuAABox> _placed;
    zuSmartPointer<zuRay> _localRay;
    zuSmartPointer<zuGraphPath> _path;
    zuSmartPointer<zuGraphPath> _nearestPath;
    zuSmartPointer<zuNode> _nearestNode;
    float _nearestDistance = 0;
    int _nearestRay = -1;
    int _hitCount = 0;
    bool _stopped = false;
};
