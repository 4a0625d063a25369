/*
 * Finds what a probe's rays meet by walking the graph with a stack of matrices, one per node on
 * the current path. apply() starts the walk; visit() tests a node's bound and its geometry through
 * meets() and passes hits to found(), which calls the callback at once or keeps the nearest for
 * apply() to report at the end. The count and the nearest hit carry over from walk to walk, so
 * call reset() between separate picks.
 */
#include "foundation/sg/zuIntersectTraversal.h"

#include "foundation/sg/zuGeometry.h"
#include "foundation/sg/zuSwitch.h"
#include "foundation/sg/zuTransform.h"

#include <cmath>
#include <utility>

ZU_IMPLEMENT_OBJECT_LIST(zuRayList, zuRay)
ZU_IMPLEMENT_CLASS(zuProbe)
ZU_IMPLEMENT_CLASS(zuHit)
ZU_IMPLEMENT_CLASS(zuIntersectTraversal)

void zuProbe::appendRay(zuRay* ray, unsigned tests) {
    if (!ray) return;
    // The two lists run in parallel: ray i is tested by the bits at index i, so they must grow and
    // empty together.
    _rays->append(ray);
    _tests->append(tests);
}

void zuProbe::removeAllRays() {
    _rays->removeAll();
    _tests->removeAll();
}

unsigned zuProbe::getTests(int i) const {
    return i >= 0 && static_cast<uint32_t>(i) < _tests->getCount() ? _tests->get(static_cast<uint32_t>(i))
                                                                   : 0;
}

void zuIntersectTraversal::reset() {
    _hitCount = 0;
    _nearestRay = -1;
    _nearestDistance = 0;
    _nearestNode = nullptr;
    if (_nearestPath) _nearestPath->clear();
}

bool zuIntersectTraversal::apply(zuNode* root) {
    if (!_hit) {
        _hit = zuCreate<zuHit>();
        _box = zuCreate<zuAABox>();
        _placed = zuCreate<zuAABox>();
        _localRay = zuCreate<zuRay>();
        _path = zuCreate<zuGraphPath>();
        _nearestPath = zuCreate<zuGraphPath>();
        _walk.owner = this;
    }
    _stopped = false;
    _world.clear();
    if (_probe && _probe->getRayCount() > 0) _walk.apply(root);
    _world.clear();
    if (!(_options & kAllHits) && !_stopped && _nearestRay >= 0 && _callback) {
        _hit->_distance = _nearestDistance;
        _hit->_rayIndex = _nearestRay;
        _hit->_point = _probe->getRay(_nearestRay)->getPoint(_nearestDistance);
        _hit->_node = _nearestNode;
        _hit->_path = _nearestPath;
        if (_callback(_hit) != 0) _stopped = true;
    }
    // The hit holds plain pointers, so they are cleared once the callbacks are done with them;
    // clearing the path lets go of its nodes.
    _hit->_node = nullptr;
    _hit->_path = nullptr;
    _path->clear();
    return !_stopped;
}

bool zuIntersectTraversal::isOn(zuNode* node) const {
    if (node->isFlagSet(zuNode::kInvisible)) return false;
    // Asks the switch on the walk's current path, not the node's parents at large, because a
    // shared node may be on under one switch and off under another.
    const zuSwitch* sw = zuCast<zuSwitch>(_walk.getPathNode(_walk.getDepth() - 1));
    if (!sw) return true;
    // A node the switch holds more than once is met when any of its places is on.
    for (int i = 0; i < sw->getChildCount(); ++i)
        if (sw->getChild(i) == node && sw->isChildOn(i)) return true;
    return false;
}

bool zuIntersectTraversal::meets(int r, const zuMatrix44f& world, const zuAABox* box, float& distance) {
    const zuRay* ray = _probe->getRay(r);
    if (!ray || !box || box->isEmpty()) return false;
    // A ray that is not a number would slip through every comparison and meet everything.
    const zuVec3f o = ray->getOrigin(), e = ray->getEnd();
    if (!std::isfinite(o.x + o.y + o.z + e.x + e.y + e.z)) return false;
    if (world.isIdentity()) return ray->intersect(box, &distance);
    // Moved and scaled along the axes only (what a GUI does): the box is placed instead of the ray.
    const float* m = world.data();
    if (m[1] == 0 && m[2] == 0 && m[3] == 0 && m[4] == 0 && m[6] == 0 && m[7] == 0 && m[8] == 0 &&
        m[9] == 0 && m[11] == 0 && m[15] == 1) {
        zuVec3f lo, hi;
        if (!box->getBox(lo, hi)) return false;
        zuVec3f a = world.transformPoint(lo), b = world.transformPoint(hi);
        // A negative scale swaps the corners: 1..3 scaled by -2 gives -2..-6, put back in order as
        // -6..-2.
        for (int i = 0; i < 3; ++i)
            if (a[i] > b[i]) std::swap(a[i], b[i]);
        _placed->set(a, b);
        return ray->intersect(_placed, &distance);
    }
    // The box is met in its own frame, so that rotated boxes are met exactly; a fraction of the
    // way along the ray is the same fraction in both frames.
    zuMatrix44f inverse;
    if (!world.getInverse(inverse)) return false;
    _localRay->make(inverse.transformPoint(ray->getOrigin()), inverse.transformPoint(ray->getEnd()));
    const float localLength = _localRay->getLength();
    // Guards the division below and, written this way round, also turns away a length that is not
    // a number.
    if (!(localLength > 0)) return false;
    float t = 0;
    if (!_localRay->intersect(box, &t)) return false;
    // A world that doubles lengths turns a ray of length 10 into a local one of 5; a hit at 2
    // there is 2 / 5 * 10 = 4 along the given ray.
    distance = t / localLength * ray->getLength();
    return true;
}

void zuIntersectTraversal::found(zuNode* node, int ray, float distance) {
    ++_hitCount;
    if (_options & kAllHits) {
        _path->clear();
        for (int i = 0; i <= _walk.getDepth(); ++i) _path->append(_walk.getPathNode(i));
        _hit->_distance = distance;
        _hit->_rayIndex = ray;
        _hit->_point = _probe->getRay(ray)->getPoint(distance);
        _hit->_node = node;
        _hit->_path = _path;
        if (_callback && _callback(_hit) != 0) _stopped = true;
        return;
    }
    // _nearestRay also tells whether there is a hit yet. All rays compete for one place, and
    // distances 5, 3, 3, 4 leave the second 3.
    if (_nearestRay >= 0 && distance > _nearestDistance) return;
    _nearestRay = ray;
    _nearestDistance = distance;
    _nearestNode = node;
    _nearestPath->clear();
    for (int i = 0; i <= _walk.getDepth(); ++i) _nearestPath->append(_walk.getPathNode(i));
}

zuIterateGraph::Visit zuIntersectTraversal::Walk::visit(zuNode* node) {
    zuIntersectTraversal& t = *owner;
    const zuMatrix44f parent = t._world.empty() ? zuMatrix44f() : t._world.back();
    if (!t.isOn(node)) {
        // leave() pops one matrix per node, so a skipped node must push one as well.
        t._world.push_back(parent);
        return kSkipChildren;
    }
    const int rays = t._probe->getRayCount();
    for (int r = 0; r < rays && !t._stopped; ++r) {
        float d = 0;
        // The bound already lies in the parents' frame, so it is tested before the node's own
        // transform is applied.
        if ((t._probe->getTests(r) & zuProbe::kBounds) && t.meets(r, parent, node->getBoundingBox(), d))
            t.found(node, r, d);
    }
    const zuTransform* transform = zuCast<zuTransform>(node);
    // The node's matrix comes first in the product: a move by 2 under a scale by 3 takes 1 to 3
    // and then to 9. Transforms with another target do not move geometry.
    if (transform && transform->getTarget() == zuTransform::kTargetModel)
        t._world.push_back(transform->getMatrix() * parent);
    else
        t._world.push_back(parent);
    if (const zuGeometry* g = zuCast<zuGeometry>(node)) {
        const zuMatrix44f& world = t._world.back();
        for (int r = 0; r < rays && !t._stopped; ++r) {
            if (!(t._probe->getTests(r) & zuProbe::kGeometry)) continue;
            // One hit per geometry node: the nearest of what its attributes carry.
            bool any = false;
            float nearest = 0;
            for (int i = 0; i < g->getAttrCount(); ++i) {
                zuAttribute* a = g->getAttr(i);
                // Emptied each time so that attributes are met singly; a joined box would also
                // report the gaps between them.
                t._box->makeEmpty();
                float d = 0;
                if (a && a->extendBound(t._box) && t.meets(r, world, t._box, d) && (!any || d < nearest)) {
                    any = true;
                    nearest = d;
                }
            }
            if (any) t.found(node, r, nearest);
        }
    }
    return t._stopped ? kStop : kContinue;
}

void zuIntersectTraversal::Walk::leave(zuNode*) { owner->_world.pop_back(); }
