/*
 * Collects the scenes and data pumps found in the core's information list, hangs each scene under
 * its own placement transform in one world group, and moves them all to a common animation time.
 * sync reads the list from where it last stopped and hands each object to addScene or addPumps;
 * addScene also gathers cameras, shared textures, lights and the time range. BoxWalk measures
 * graphs, both to space instances apart and to answer getWorldBox. Scene list and world group grow
 * together, so one index serves both, and removeAllInfos has to empty them together.
 */
#include "tools/zuview/plugins/scene/zuSceneManager.h"

#include "foundation/attrs/zuTextureAttr.h"
#include "foundation/core/zuTimer.h"
#include "foundation/math/zuAABox.h"
#include "foundation/sg/zuGeometry.h"
#include "foundation/sg/zuLightSet.h"
#include "foundation/sg/zuLightStateSet.h"
#include "viewdeck/core/zuLookoutCore.h"

#include <cmath>
#include <cstring>
#include <vector>

ZU_IMPLEMENT_CLASS(zuSceneManager)

using Tovi::Utils::zuDataPumpInfo;

namespace {

bool isFinite(zuVec3f v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The box around a graph in the frame of `top` (the matrix that places the graph): each node's
// bound where it has one, the contents of geometry without one.
class BoxWalk final : public zuIterateGraph {
public:
    // The matrix of the outermost frame stays at the bottom of the stack; visit pushes one per
    // node and leave pops it, so back() is the frame the current node stands in.
    explicit BoxWalk(const zuMatrix44f& top) { _matrices.push_back(top); }
    bool any = false;
    zuVec3f lo, hi;

protected:
    Visit visit(zuNode* node) override {
        const zuMatrix44f& m = _matrices.back();
        zuVec3f a, b;
        bool bounded = node->getBound() && node->getBound()->getBox(a, b);
        // Geometry without a stored bound is measured into a temporary box; other nodes without
        // one are simply entered, and their children supply the extent.
        if (!bounded && zuCast<zuGeometry>(node)) {
            zuSmartPointer<zuAABox> box = zuCreate<zuAABox>(zuGetMemoryPool("Temporary"));
            box->makeEmpty();
            bounded = node->computeBound(box) && box->getBox(a, b);
        }
        if (bounded) {
            // The bound is placed with the matrix from outside the node, as a transform's bound
            // already includes its own matrix. The push that follows is needed even though the
            // children are skipped, to match the pop in leave.
            add(m, a, b);
            pushFrame(node, m);
            return kSkipChildren; // a bound holds everything below it
        }
        pushFrame(node, m);
        return kContinue;
    }
    void leave(zuNode*) override { _matrices.pop_back(); }

private:
    void pushFrame(zuNode* node, const zuMatrix44f& m) {
        auto* t = zuCast<zuTransform>(node);
        // The node's own matrix goes on the left, so it applies first and the enclosing frame
        // after it. Transforms with another target than the model leave the frame as it was.
        _matrices.push_back(t && t->getTarget() == zuTransform::kTargetModel ? t->getMatrix() * m : m);
    }
    void add(const zuMatrix44f& m, zuVec3f a, zuVec3f b) {
        // The bits of i pick the corner: i = 5 takes b.x, a.y and b.z. All eight are needed
        // because a rotation can make any of them the outermost.
        for (int i = 0; i < 8; ++i) {
            zuVec3f p = m.transformPoint({i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z});
            if (!isFinite(p)) continue;
            // The first finite corner sets both ends, so lo and hi hold nothing meaningful until
            // any is true.
            lo = any ? zuVec3f::minimum(lo, p) : p;
            hi = any ? zuVec3f::maximum(hi, p) : p;
            any = true;
        }
    }
    std::vector<zuMatrix44f> _matrices;
};

// Leaves lo and hi untouched when it returns false, which happens for a null root or a graph
// without a single finite corner.
bool graphBox(zuNode* root, const zuMatrix44f& top, zuVec3f& lo, zuVec3f& hi) {
    if (!root) return false;
    BoxWalk walk(top);
    walk.apply(root);
    if (!walk.any) return false;
    lo = walk.lo;
    hi = walk.hi;
    return true;
}

// FNV-1a over what makes two images the same picture.
uint64_t imageHash(const zuImage* image) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t n) {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    // Mixing in the sizes sets apart images that hold the same bytes in another shape, such as 2
    // by 8 and 4 by 4 pixels.
    int header[4] = {int(image->getFormat()), image->getWidth(), image->getHeight(), image->getPaletteSize()};
    mix(header, sizeof(header));
    for (int i = 0; i < image->getPaletteSize(); ++i) {
        uint32_t entry = image->getPaletteEntry(i);
        mix(&entry, sizeof(entry));
    }
    mix(image->getPixels(), image->getDataSize());
    return h;
}

// Decides what the hash only suggests, since different images may share a hash. The data sizes
// have to agree before the memcmp, or it could read past the shorter image.
bool sameImage(const zuImage* a, const zuImage* b) {
    if (a->getFormat() != b->getFormat() || a->getWidth() != b->getWidth() ||
        a->getHeight() != b->getHeight() || a->getPaletteSize() != b->getPaletteSize() ||
        a->getDataSize() != b->getDataSize())
        return false;
    for (int i = 0; i < a->getPaletteSize(); ++i)
        if (a->getPaletteEntry(i) != b->getPaletteEntry(i)) return false;
    return std::memcmp(a->getPixels(), b->getPixels(), a->getDataSize()) == 0;
}

} // namespace

zuSceneInfo* zuSceneManager::getScene(int i) const {
    // The cast relies on _scenes holding nothing but what addScene appended.
    return i >= 0 && i < getSceneCount() ? static_cast<zuSceneInfo*>(_scenes->get(static_cast<uint32_t>(i)))
                                         : nullptr;
}

zuTransform* zuSceneManager::getPlacement(int i) const {
    return i >= 0 && i < _world->getChildCount() ? zuCast<zuTransform>(_world->getChild(i)) : nullptr;
}

void zuSceneManager::sync() {
    Tovi::Lookout::zuLookoutCore* core = getLookout();
    if (!core) return;
    int count = core->getInfoCount();
    // _infosSeen is the index of the next object to take: with 3 seen and 5 in the list, objects 3
    // and 4 are taken. A shorter list than that means starting over at 0.
    if (count < _infosSeen) _infosSeen = 0; // the core's list was emptied and filled again
    for (; _infosSeen < count; ++_infosSeen) {
        zuInfo* info = core->getInfo(_infosSeen);
        if (auto* scene = zuCast<zuSceneInfo>(info))
            addScene(scene);
        else if (auto* pumps = zuCast<zuDataPumpInfo>(info))
            addPumps(pumps);
    }
}

void zuSceneManager::addScene(zuSceneInfo* scene) {
    if (!scene) return;
    // The side-by-side rule: an instance follows the scene before it when both have one name.
    int previous = getSceneCount() - 1;
    // For the first scene previous is -1, which getScene answers with null, so it is never an
    // instance.
    zuSceneInfo* before = getScene(previous);
    bool instance = before && before->getNameRef() == scene->getNameRef();

    zuSmartPointer<zuTransform> placement = zuCreate<zuTransform>(getMemoryPool());
    placement->setName(scene->getName());
    zuMatrix44f m;
    if (instance) {
        zuVec3f up = scene->getUpVector();
        // Instances are spread across the up direction, not along it: x serves for y-up and z-up
        // scenes, z for x-up ones.
        bool xUp = std::fabs(up.x) > std::fabs(up.y) && std::fabs(up.x) > std::fabs(up.z);
        int axis = xUp ? 2 : 0;
        zuVec3f lo, hi;
        float width = graphBox(scene->getSceneGraph(), zuMatrix44f(), lo, hi) ? hi[axis] - lo[axis] : 0.0f;
        // Written as a negation so that NaN is caught too. An empty or flat scene counts as 1
        // wide, which still moves its instance by 1.25.
        if (!(width > 0) || !std::isfinite(width)) width = 1.0f;
        zuVec3f offset = getPlacement(previous)->getMatrix().getTranslation();
        // Counted from the previous placement, so the steps add up: instances 4 wide stand at 0, 5
        // and 10, with gaps of 1 between them.
        offset[axis] += 1.25f * width;
        m.makeTranslation(offset);
    }
    placement->setMatrix(m);
    if (zuNode* graph = scene->getSceneGraph()) placement->appendChild(graph);
    placement->setAutoBound(true);
    placement->updateBound();
    _world->appendChild(placement);
    // Appended in the same call as the placement, so that scene i and placement i belong together;
    // the spacing above depends on it.
    _scenes->append(scene);

    // A camera list that already has entries is kept; only an empty one is filled from the graph.
    if (scene->getCameraList() && scene->getCameraList()->getCount() == 0) scene->updateCameraList();
    if (_shareTextures) shareTextures(scene);
    // Once some scene has lights the flag stays set until removeAllInfos, and later graphs are not
    // searched. The walk itself ends at the first hit, when the function returns false.
    if (!_hasLights && scene->getSceneGraph())
        zuForEachNode(
            scene->getSceneGraph(),
            [this](zuNode* n) {
                auto* set = zuCast<zuLightSet>(n);
                auto* states = zuCast<zuLightStateSet>(n);
                _hasLights =
                    (set && set->getLightAttrCount() > 0) || (states && states->getLightStateAttrCount() > 0);
                return !_hasLights;
            },
            true);
    int64_t start = scene->getStartTime(), end = scene->getEndTime();
    // A scene without a positive length has no say in the range. The others widen it: 0 to 4 s and
    // 2 to 10 s give 0 to 10 s.
    if (end > start) {
        bool first = _endTime <= _startTime;
        _startTime = first ? start : std::min(_startTime, start);
        _endTime = first ? end : std::max(_endTime, end);
    }
    _animated = false; // the new scene is moved to the current time with the next advance
}

void zuSceneManager::shareTextures(zuSceneInfo* scene) {
    if (!scene->getTextureList() || scene->getTextureList()->getCount() == 0) scene->updateTextureList();
    zuObjectList* textures = scene->getTextureList();
    for (uint32_t t = 0; textures && t < textures->getCount(); ++t) {
        auto* texture = zuCast<zuTextureAttr>(textures->get(t));
        for (int i = 0; texture && i < texture->getImageCount(); ++i) {
            const zuImage* image = texture->getImage(i);
            if (!image || image->isEmpty()) continue;
            uint64_t h = imageHash(image);
            // Several different images may sit under one hash, so each candidate is compared until
            // one matches. The pointer test comes first and spares comparing an image with itself.
            auto [first, last] = _images.equal_range(h);
            zuImage* known = nullptr;
            for (auto it = first; it != last && !known; ++it)
                if (it->second == image || sameImage(it->second, image)) known = it->second;
            if (!known) {
                // The first of its kind becomes the one later textures are given. The map holds a
                // reference, which keeps the image alive until removeAllInfos.
                _images.emplace(h, const_cast<zuImage*>(image));
            } else if (known != image) {
                texture->setImage(i, known);
                ++_sharedImages;
            }
        }
    }
}

void zuSceneManager::addPumps(zuDataPumpInfo* pumps) {
    if (pumps) _pumps->append(pumps);
    // Makes the next advance run even if the time has not changed, so that new pumps get their
    // update.
    _animated = false;
}

int64_t zuSceneManager::getAnimationTime(int64_t worldTime) const {
    // Core ticks to nanoseconds, saturating rather than overflowing.
    constexpr int64_t kNsPerTick = 1000000000 / zuTimer::kTicksPerSecond;
    constexpr int64_t kLimit = INT64_MAX / kNsPerTick;
    // The limit is tested before multiplying, as signed overflow would be undefined.
    int64_t ns = worldTime > kLimit ? INT64_MAX : worldTime < -kLimit ? -INT64_MAX : worldTime * kNsPerTick;
    if (_endTime <= _startTime) return ns;
    int64_t length = _endTime - _startTime;
    // For a range of 2 to 5 s, world time 4 s leaves 1 s and gives 3 s; world time -1 s leaves -1,
    // made 2, and gives 4 s. The end itself is not reached: 3 s gives the start again.
    int64_t into = ns % length;
    if (into < 0) into += length; // world time running backwards loops backwards
    return _startTime + into;
}

void zuSceneManager::advance(int64_t worldTime) {
    int64_t t = getAnimationTime(worldTime);
    // A repeated time costs nothing, unless a scene or pump arrived since and cleared _animated.
    if (_animated && t == _animationTime) return;
    _animationTime = t;
    _animated = true;
    _animator.animate(_world, t);
    _pumps->update(t);
}

bool zuSceneManager::getWorldBox(zuVec3f& lo, zuVec3f& hi) const {
    return graphBox(_world, zuMatrix44f(), lo, hi);
}

void zuSceneManager::removeAllInfos() {
    _world->removeAllChildren();
    _scenes->removeAll();
    _pumps->removeAll();
    _images.clear();
    _hasLights = false;
    // Objects still in the core's list are taken again by the next sync, into the emptied world.
    _infosSeen = 0;
    _startTime = _endTime = 0;
    _animated = false;
}
