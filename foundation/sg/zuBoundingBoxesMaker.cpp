/*
 * Keeps named volumes in two parallel lists, where index i of _boxNames and _boxes is one entry,
 * and sets or clears bounds across a graph. setBoundingBoxes records the nodes it matches in
 * _fixed, and the computing and pruning passes consult that set, so it has to run before them.
 * removeAll empties the set but leaves the named lists alone; removeAllBoundingBoxes does the
 * reverse.
 */
#include "foundation/sg/zuBoundingBoxesMaker.h"

#include "foundation/core/zuReport.h"
#include "foundation/math/zuAABox.h"
#include "foundation/sg/zuGroup.h"
#include "foundation/sg/zuIterateGraph.h"
#include "foundation/sg/zuTransform.h"

ZU_IMPLEMENT_CLASS(zuBoundingBoxesMaker)

namespace {
// Linear search for the index of a name, or -1. A null list or null name also gives -1, so a node
// with a null name never picks up a named bound.
int findName(const zuStringRefList* names, zuStringRef name) {
    if (!names || name.isNull()) return -1;
    for (uint32_t i = 0; i < names->getCount(); ++i)
        if (names->get(i) == name) return static_cast<int>(i);
    return -1;
}
} // namespace

void zuBoundingBoxesMaker::addBoundingBox(const char* name, zuVolume* bound) {
    if (!name) return;
    zuStringRef key(name);
    int i = findName(_boxNames, key);
    // The old entry leaves both lists at the same index; otherwise later names would pair with the
    // wrong volumes. A replaced name moves to the end.
    if (i >= 0) {
        _boxNames->remove(static_cast<uint32_t>(i));
        _boxes->remove(static_cast<uint32_t>(i));
    }
    if (!bound) return;
    _boxNames->append(key);
    _boxes->append(bound);
}

void zuBoundingBoxesMaker::setBoundingBoxList(const zuObjectStringMap* map) {
    if (!map) return;
    for (uint32_t i = 0; i < map->getCount(); ++i) {
        zuStringRef name = map->getKey(i);
        auto* bound = zuCast<zuVolume>(map->get(i));
        if (bound)
            addBoundingBox(name.c_str(), bound);
        else
            zuReportWarning("The bounding box \"%s\" is not a volume; it is ignored.", name.text());
    }
}

zuVolume* zuBoundingBoxesMaker::findBoundingBox(const char* name) const {
    int i = name ? findName(_boxNames, zuStringRef::find(name)) : -1;
    return i >= 0 ? _boxes->get(static_cast<uint32_t>(i)) : nullptr;
}

void zuBoundingBoxesMaker::removeAllBoundingBoxes() {
    _boxNames->removeAll();
    _boxes->removeAll();
}

void zuBoundingBoxesMaker::removeAll(zuNode* root) {
    // The set holds plain pointers that do not keep their nodes alive, and this is the one place
    // that empties it.
    _fixed.clear();
    zuForEachNode(
        root, [](zuNode* n) { n->setBound(nullptr); }, true);
}

void zuBoundingBoxesMaker::setBoundingBoxes(zuNode* root) {
    zuForEachNode(
        root,
        [this](zuNode* n) {
            int i = findName(_boxNames, n->getNameRef());
            if (i < 0) return;
            // Each node gets its own copy, made from its own memory pool, so nodes that share a
            // name do not share one volume.
            zuSmartPointer<zuObject> copy =
                _boxes->get(static_cast<uint32_t>(i))->createCopy(n->getMemoryPool());
            n->setBound(zuCast<zuVolume>(copy.get()));
            _fixed.insert(n);
        },
        true);
}

void zuBoundingBoxesMaker::apply(zuNode* root) {
    // Bottom-up: a node is bounded when it is left, after all its children.
    struct Bounds final : zuIterateGraph {
        const std::unordered_set<const zuNode*>* fixed;
        Visit visit(zuNode*) override { return kContinue; }
        void leave(zuNode* n) override {
            if (fixed->count(n)) return;
            zuSmartPointer<zuAABox> box = zuCreate<zuAABox>(n->getMemoryPool());
            n->setBound(n->computeBound(box) ? box.get() : nullptr);
        }
    } bounds;
    bounds.fixed = &_fixed;
    bounds.setVisitSharedOnce(true);
    bounds.apply(root);
}

void zuBoundingBoxesMaker::optimize(zuNode* root) {
    zuForEachNode(
        root,
        [this](zuNode* n) {
            auto* g = zuCast<zuGroup>(n);
            // A transform's bound is in another frame than its children's.
            if (!g || zuCast<zuTransform>(n)) return;
            zuAABox* own = g->getBoundingBox();
            if (!own) return;
            for (int i = 0; i < g->getChildCount(); ++i) {
                zuNode* c = g->getChild(i);
                zuAABox* box = c ? c->getBoundingBox() : nullptr;
                // Under a second parent the child's box could still reject something, so only a
                // child with a single parent loses it.
                if (box && c->getParentCount() == 1 && !_fixed.count(c) && box->isAlikeShallow(own))
                    c->setBound(nullptr);
            }
        },
        true);
}
