#pragma once
// Gives every node of a graph its bound, bottom-up: geometry from its attributes, groups from their
// children (transforms through their matrix). Named bounds override what would be computed: a node
// whose name has one gets a copy of it and keeps it. The steps, in the order a scene build runs
// them:
//     removeAll(root)         every node loses its bound;
//     setBoundingBoxList(map) the named bounds (or addBoundingBox, one at a time);
//     setBoundingBoxes(root)  nodes with a named bound get it;
//     apply(root)             the other nodes get a box around their contents (none when there
//                             is nothing to bound);
//     optimize(root)          a node whose box equals its only parent's loses it: testing it
//                             could never reject what the parent's test let through.
#include "foundation/core/zuDataList.h"
#include "foundation/core/zuObjectStringMap.h"
#include "foundation/math/zuVolume.h"
#include "foundation/sg/zuNode.h"

#include <unordered_set>

#define ZU_FIELDS_zuBoundingBoxesMaker(F)                                                                    \
    F(zuSmartPointer<zuObjectList>, _actorInfoList, nullptr, )                                               \
    F(zuSmartPointer<zuStringRefList>, _boxNames, nullptr, .owned())                                         \
    F(zuSmartPointer<zuVolumeList>, _boxes, nullptr, .owned())

class ZU_SG_API zuBoundingBoxesMaker : public zuObject {
    ZU_DECLARE_CLASS(zuBoundingBoxesMaker, zuObject)
public:
    // The actor infos of the scene; actors carry their own bounds, so the maker only keeps them.
    void setActorInfoList(zuObjectList* list) { _actorInfoList = list; }
    zuObjectList* getActorInfoList() const { return _actorInfoList; }

    // A named bound; a later one of the same name replaces it. A null bound removes the name.
    void addBoundingBox(const char* name, zuVolume* bound);
    // Every entry of the map, by name; entries that are not volumes are reported and skipped.
    void setBoundingBoxList(const zuObjectStringMap* map);
    int getBoundingBoxCount() const { return _boxNames ? static_cast<int>(_boxNames->getCount()) : 0; }
    zuVolume* findBoundingBox(const char* name) const;
    void removeAllBoundingBoxes();

    void removeAll(zuNode* root);
    void setBoundingBoxes(zuNode* root);
    void apply(zuNode* root);
    void optimize(zuNode* root);

private:
    // Nodes that took a named bound, which apply and optimize leave alone.
    std::unordered_set<const zuNode*> _fixed;
};
