#pragma once
// Level of detail: child i is drawn while the squared distance from the eye to _center (in the
// node's frame) lies below _ranges[i] and at or above _ranges[i - 1]; past the last range nothing
// is drawn. The ranges are squared distances, ascending, one per child.
//
// Hysteresis keeps a level from flickering at a boundary: the value h[i] (a plain distance, not
// squared) widens the boundary sqrt(ranges[i]) into a band of +-h[i] that the eye must cross
// completely before the level changes. Without a hysteresis list (or past its end) h is 0.
#include "foundation/core/zuDataList.h"
#include "foundation/sg/zuGroup.h"

#define ZU_FIELDS_zuLod(F)                                                                                   \
    F(zuSmartPointer<zuFloatList>, _ranges, nullptr, )                                                       \
    F(zuSmartPointer<zuFloatList>, _hysteresis, nullptr, )                                                   \
    F(zuVec3f, _center, (zuVec3f(0, 0, 0)), )                                                                \
    F(int, _currentLevel, -1, .noWrite())

class ZU_SG_API zuLod : public zuGroup {
    ZU_DECLARE_CLASS(zuLod, zuGroup)
public:
    void setRangeList(zuFloatList* ranges) { _ranges = ranges; }
    zuFloatList* getRangeList() const { return _ranges; }
    void setHysteresisList(zuFloatList* hysteresis) { _hysteresis = hysteresis; }
    zuFloatList* getHysteresisList() const { return _hysteresis; }
    zuVec3f getCenter() const { return _center; }
    void setCenter(zuVec3f c) { _center = c; }

    // The levels: as many as there are both children and ranges.
    int getLevelCount() const;
    // The level for a squared distance without hysteresis; -1 when nothing is drawn.
    int getLevel(float distanceSquared) const;
    // The level after the eye moved to that squared distance, with hysteresis from the level
    // chosen last (the first call has none to start from); -1 when nothing is drawn.
    int selectLevel(float distanceSquared);
    // The level selectLevel answered last (-1 for nothing drawn or no choice yet).
    int getCurrentLevel() const;

    // Draws the level selectLevel chooses for the eye's squared distance to the centre, in the
    // node's frame.
    void draw(zuDrawWalk& walk) override;

private:
    float boundary(int i) const;
    float band(int i) const;
};
