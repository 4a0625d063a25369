/*
 * Rebuilds the data a scene information object derives from its graph. The texture list and camera
 * paths are emptied and refilled in place, so list pointers handed out earlier stay current. The
 * time range is only ever widened, starting from the values already stored. None of this follows
 * graph edits by itself; the update methods must be called again after a change.
 */
#include "foundation/sg/zuSceneInfo.h"

#include "foundation/attrs/zuTextureAttr.h"
#include "foundation/sg/zuAttrSet.h"
#include "foundation/sg/zuCamera.h"
#include "foundation/sg/zuGeometry.h"
#include "foundation/sg/zuIterateGraph.h"
#include "foundation/sg/zuSwitch.h"
#include "foundation/sg/zuTransform.h"

ZU_IMPLEMENT_CLASS(zuSceneInfo)

void zuSceneInfo::userCopyShallow(const zuObject* from) {
    Super::userCopyShallow(from);
    zuCopyOwnedLists(this, true);
}

void zuSceneInfo::updateTextureList() {
    if (!_textureList) _textureList = zuCreate<zuObjectList>(getMemoryPool());
    _textureList->removeAll();
    zuForEachNode(
        _sceneGraph,
        [this](zuNode* n) {
            // The callback is a plain function pointer and cannot capture, so the list travels
            // through the data argument.
            n->forEachAttribute(
                [](zuAttribute* a, void* list) {
                    // A bind stands for the texture it binds.
                    if (auto* bind = zuCast<zuTextureBindAttr>(a)) a = bind->getTexture();
                    // A bind without a texture has become null here and is skipped.
                    if (a && a->isTexture()) static_cast<zuObjectList*>(list)->appendUnique(a);
                },
                _textureList.get());
        },
        true);
}

void zuSceneInfo::updateCameraList() {
    if (!_cameraList) _cameraList = zuCreate<zuGraphPathList>(getMemoryPool());
    _cameraList->removeAll();
    struct Cameras final : zuIterateGraph {
        zuGraphPathList* list;
        zuMemoryPool* pool;
        Visit visit(zuNode* n) override {
            if (!zuCast<zuCamera>(n)) return kContinue;
            zuSmartPointer<zuGraphPath> path = zuCreate<zuGraphPath>(pool);
            // The depth index is inclusive: a camera at depth 2 gives nodes 0, 1 and 2, so the
            // path ends with the camera.
            for (int i = 0; i <= getDepth(); ++i) path->append(getPathNode(i));
            list->append(path);
            return kContinue;
        }
    } cameras;
    cameras.list = _cameraList;
    cameras.pool = getMemoryPool();
    cameras.apply(_sceneGraph);
}

void zuSceneInfo::updateAnimationTime() {
    // Starting from the stored range means a range of 0 to 0 with keys from 5 to 9 becomes 0 to 9,
    // not 5 to 9.
    int64_t begin = _startTime, end = _endTime;
    zuForEachNode(
        _sceneGraph,
        [&](zuNode* n) {
            int64_t b, e;
            bool found = false;
            if (auto* t = zuCast<zuTransform>(n))
                found = t->getTransformSource() && t->getTransformSource()->getTimeRange(b, e);
            else if (auto* s = zuCast<zuTimeSwitch>(n))
                found = s->getTimeRange(b, e);
            if (!found) return;
            begin = b < begin ? b : begin;
            end = e > end ? e : end;
        },
        true);
    _startTime = begin;
    _endTime = end;
}
