#pragma once
// Switches draw only the children they have on. A zuSwitch follows its child mask: bit i for child
// i, every child on while there is no mask. The mask is an object so that a data pump can drive
// "_childMask" with the masks of its keys; the switch never edits a mask it shares, it edits a copy.
// A zuTimeSwitch turns on one child at a time: the child with the latest start time at or before
// the current time, from its start until the next child starts.
#include "foundation/core/zuBitMask.h"
#include "foundation/core/zuDataList.h"
#include "foundation/sg/zuGroup.h"

#define ZU_FIELDS_zuSwitch(F) F(zuSmartPointer<zuBitMask>, _childMask, nullptr, )

class ZU_SG_API zuSwitch : public zuGroup {
    ZU_DECLARE_CLASS(zuSwitch, zuGroup)
public:
    zuBitMask* getChildMask() const { return _childMask; }
    void setChildMask(zuBitMask* mask) { _childMask = mask; }
    // Turns one child on or off; without a mask, a mask with every child on is made first.
    void setChildOn(int i, bool on);
    virtual bool isChildOn(int i) const {
        return i >= 0 && i < getChildCount() && (!_childMask || _childMask->test(static_cast<uint32_t>(i)));
    }
    // The children that are on are drawn.
    bool isChildDrawn(int i, zuDrawWalk&) const override { return isChildOn(i); }
    // A copy has its own mask.
    void userCopyShallow(const zuObject* from) override;

protected:
    // The mask, made (all children on) or copied so that this switch alone holds it.
    zuBitMask* ownMask();
};

// _startTimes: one start time per child, in nanoseconds; a child without one (appended as a plain
// group child) is never on.
// _activeChild: the child on after the last animate (-1 for none).
#define ZU_FIELDS_zuTimeSwitch(F)                                                                            \
    F(zuSmartPointer<zuLongList>, _startTimes, nullptr, .owned())                                            \
    F(int, _activeChild, -1, .noWrite())

class ZU_SG_API zuTimeSwitch : public zuSwitch {
    ZU_DECLARE_CLASS(zuTimeSwitch, zuSwitch)
public:
    using zuGroup::appendChild;
    // Appends the child starting at `startSeconds` (kept as nanoseconds, truncated).
    bool appendChild(zuNode* node, double startSeconds);
    bool appendChildAt(zuNode* node, int64_t startNs);
    // The start time of child i in nanoseconds; false when it has none.
    bool getStartTime(int i, int64_t& startNs) const;

    int getActiveChild() const { return _activeChild; }
    bool isChildOn(int i) const override { return i >= 0 && i == _activeChild; }
    // Turns on the child for that time; the child mask follows.
    void animate(int64_t timeNs) override;
    // The earliest and latest start times.
    bool getTimeRange(int64_t& begin, int64_t& end) const;

protected:
    void onChildInserted(int index) override;
    void onChildRemoved(int index) override;
};
