/*
 * Keeps which children are drawn in step with a group's children. A plain switch edits a mask that
 * it alone holds. A time switch keeps a list of start times parallel to its children, aligned by
 * the insert and remove hooks; animate picks the active child from it and rewrites the mask to
 * match.
 */
#include "foundation/sg/zuSwitch.h"

ZU_IMPLEMENT_CLASS(zuSwitch)
ZU_IMPLEMENT_CLASS(zuTimeSwitch)

zuBitMask* zuSwitch::ownMask() {
    if (!_childMask) {
        _childMask = zuCreate<zuBitMask>(getMemoryPool());
        _childMask->resize(static_cast<uint32_t>(getChildCount()));
        _childMask->setAll();
    } else if (_childMask->getRefCount() > 1) {
        // The switch's own reference counts as one, so a higher count means someone else holds
        // this mask and must not see it change.
        _childMask = static_cast<zuBitMask*>(_childMask->createCopy(getMemoryPool()));
    }
    return _childMask;
}

void zuSwitch::setChildOn(int i, bool on) {
    if (i >= 0) ownMask()->set(static_cast<uint32_t>(i), on);
}

void zuSwitch::userCopyShallow(const zuObject* from) {
    Super::userCopyShallow(from);
    if (_childMask) _childMask = static_cast<zuBitMask*>(_childMask->createCopy(getMemoryPool()));
}

bool zuTimeSwitch::appendChild(zuNode* node, double startSeconds) {
    return appendChildAt(node, static_cast<int64_t>(startSeconds * 1e9));
}

namespace {
constexpr int64_t kNoStart = INT64_MAX;
}

bool zuTimeSwitch::appendChildAt(zuNode* node, int64_t startNs) {
    int index = getChildCount();
    if (!zuGroup::appendChild(node)) return false;
    // Replaces the kNoStart entry that onChildInserted puts at this index.
    _startTimes->set(static_cast<uint32_t>(index), startNs);
    return true;
}

void zuTimeSwitch::onChildInserted(int index) {
    if (!_startTimes) _startTimes = zuCreate<zuLongList>(getMemoryPool());
    // A list read from a file may be short: children without an entry have no start.
    while (_startTimes->getCount() < static_cast<uint32_t>(index)) _startTimes->append(kNoStart);
    _startTimes->insert(static_cast<uint32_t>(index), kNoStart);
}

// Later entries move down with their children. A child beyond the end of a short list has no entry
// to remove.
void zuTimeSwitch::onChildRemoved(int index) {
    if (_startTimes && static_cast<uint32_t>(index) < _startTimes->getCount())
        _startTimes->remove(static_cast<uint32_t>(index));
}

bool zuTimeSwitch::getStartTime(int i, int64_t& startNs) const {
    if (!_startTimes || i < 0 || i >= getChildCount() || static_cast<uint32_t>(i) >= _startTimes->getCount())
        return false;
    int64_t t = _startTimes->get(static_cast<uint32_t>(i));
    if (t == kNoStart) return false;
    startNs = t;
    return true;
}

// Scans every child, since start times need not be sorted. Starts of 0, 10 and 10 s at time 12 s
// turn on child 2; before the earliest start no child is on.
void zuTimeSwitch::animate(int64_t timeNs) {
    int active = -1;
    int64_t best = 0;
    for (int i = 0; i < getChildCount(); ++i) {
        int64_t t;
        // On equal start times the later child wins.
        if (getStartTime(i, t) && t <= timeNs && (active < 0 || t >= best)) active = i, best = t;
    }
    _activeChild = active;
    zuBitMask* mask = ownMask();
    mask->clearAll();
    if (active >= 0) mask->set(static_cast<uint32_t>(active));
}

// The outputs are written only when a start is found. Starts of 5, 2 and 9 give 2 and 9.
bool zuTimeSwitch::getTimeRange(int64_t& begin, int64_t& end) const {
    bool any = false;
    for (int i = 0; i < getChildCount(); ++i) {
        int64_t t;
        if (!getStartTime(i, t)) continue;
        begin = any && begin < t ? begin : t;
        end = any && end > t ? end : t;
        any = true;
    }
    return any;
}
