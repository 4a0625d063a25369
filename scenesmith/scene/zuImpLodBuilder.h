#pragma once
#include "scenesmith/scene/zuImpTreeBuilder.h"

// One level of a level-of-detail group: the distance it starts at, its hysteresis and its tree.
#define ZU_FIELDS_zuImpLodChildren(F)                                                                        \
    F(float, _distance, 0.0f, )                                                                              \
    F(float, _hysteresis, 0.0f, )                                                                            \
    F(zuSmartPointer<zuImpTreeBuilder>, _tree, nullptr, )

class ZU_SCENESMITH_API zuImpLodChildren : public zuObject {
    ZU_DECLARE_CLASS(zuImpLodChildren, zuObject)
public:
    void setDistance(float d) { _distance = d; }
    float getDistance() const { return _distance; }
    void setHysteresis(float h) { _hysteresis = h; }
    float getHysteresis() const { return _hysteresis; }
    void setTree(zuImpTreeBuilder* t) { _tree = t; }
    zuImpTreeBuilder* getTree() const { return _tree; }
};

ZU_DECLARE_IMP_POOL(ZU_SCENESMITH_API, impLodChildrenPool, zuImpLodChildren)

// A level-of-detail group: children ordered by ascending distance; the node's ranges are the
// squared distances.
#define ZU_FIELDS_zuImpLodBuilder(F)                                                                         \
    F(zuSmartPointer<impLodChildrenPool>, _childrenPool, nullptr, .owned())                                  \
    F(bool, _useHysteresisRanges, false, )

class ZU_SCENESMITH_API zuImpLodBuilder : public zuImpTreeBuilder {
    ZU_DECLARE_CLASS(zuImpLodBuilder, zuImpTreeBuilder)
public:
    // The first tree given for a distance wins; a later one at an equal distance is ignored.
    void appendChild(float distance, float hysteresis, zuImpTreeBuilder* tree);
    void appendChild(float distance, zuImpTreeBuilder* tree) { appendChild(distance, 0.0f, tree); }
    void useHysteresis(bool on) { _useHysteresisRanges = on; }
    impLodChildrenPool* getChildrenPool() const { return _childrenPool; }

    bool createOrreryGraph() override;
};
