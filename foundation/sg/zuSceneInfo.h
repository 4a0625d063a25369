#pragma once
// What a scene file says about its scene: the graph, the animation range in nanoseconds, the up
// vector, and two lists derived from the graph (its textures and the paths to its cameras), which
// the update operations rebuild.
#include "foundation/core/zuInfo.h"
#include "foundation/math/zuVec.h"
#include "foundation/sg/zuGraphPath.h"

#define ZU_FIELDS_zuSceneInfo(F)                                                                             \
    F(zuSmartPointer<zuNode>, _sceneGraph, nullptr, )                                                        \
    F(int64_t, _startTime, 0, )                                                                              \
    F(int64_t, _endTime, 0, )                                                                                \
    F(zuVec3f, _upVector, (zuVec3f(0, 1, 0)), )                                                              \
    F(zuSmartPointer<zuObjectList>, _textureList, nullptr, .owned())                                         \
    F(zuSmartPointer<zuGraphPathList>, _cameraList, nullptr, .owned())

class ZU_SG_API zuSceneInfo : public zuInfo {
    ZU_DECLARE_CLASS(zuSceneInfo, zuInfo)
public:
    zuNode* getSceneGraph() const { return _sceneGraph; }
    void setSceneGraph(zuNode* node) { _sceneGraph = node; }
    int64_t getStartTime() const { return _startTime; }
    void setStartTime(int64_t ns) { _startTime = ns; }
    int64_t getEndTime() const { return _endTime; }
    void setEndTime(int64_t ns) { _endTime = ns; }
    zuVec3f getUpVector() const { return _upVector; }
    void setUpVector(zuVec3f up) { _upVector = up; }

    // Every texture attribute of the graph's attribute sets and geometry (a texture bind counts as
    // the texture it binds), once each, in the order a depth-first walk meets them.
    zuObjectList* getTextureList() const { return _textureList; }
    void updateTextureList();
    // One path from the scene graph to each camera, in the order a depth-first walk meets them (a
    // camera reached along two paths has two entries).
    zuGraphPathList* getCameraList() const { return _cameraList; }
    void updateCameraList();
    // Widens the start and end times to every key of the graph's transform sequences and every
    // start of its time switches; a range already wider is kept.
    void updateAnimationTime();

    // A copy has its own texture and camera lists.
    void userCopyShallow(const zuObject* from) override;
};
