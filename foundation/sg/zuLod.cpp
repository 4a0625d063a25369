#include "foundation/sg/zuLod.h"

#include "foundation/sg/zuDrawWalk.h"

#include <cmath>

ZU_IMPLEMENT_CLASS(zuLod)

int zuLod::getLevelCount() const {
    int ranges = _ranges ? static_cast<int>(_ranges->getCount()) : 0;
    return ranges < getChildCount() ? ranges : getChildCount();
}

float zuLod::boundary(int i) const {
    float r = _ranges->get(static_cast<uint32_t>(i));
    return r > 0 ? std::sqrt(r) : 0;
}

float zuLod::band(int i) const {
    if (!_hysteresis || i >= static_cast<int>(_hysteresis->getCount())) return 0;
    float h = _hysteresis->get(static_cast<uint32_t>(i));
    return h > 0 ? h : 0;
}

int zuLod::getLevel(float distanceSquared) const {
    int n = getLevelCount();
    for (int i = 0; i < n; ++i)
        if (distanceSquared < _ranges->get(static_cast<uint32_t>(i))) return i;
    return -1;
}

int zuLod::selectLevel(float distanceSquared) {
    // _currentLevel keeps the last choice, with n standing for "beyond the last range", and -1
    // (or anything out of range after the lists changed) for no choice yet.
    int n = getLevelCount();
    int level = _currentLevel;
    if (level < 0 || level > n) {
        level = getLevel(distanceSquared);
        if (level < 0) level = n;
    } else {
        float d = distanceSquared > 0 ? std::sqrt(distanceSquared) : 0;
        // Farther out, each boundary is crossed only past its band; nearer in, likewise.
        while (level < n && d >= boundary(level) + band(level)) ++level;
        while (level > 0 && d < boundary(level - 1) - band(level - 1)) --level;
    }
    _currentLevel = level;
    return level < n ? level : -1;
}

void zuLod::draw(zuDrawWalk& walk) {
    zuVec3f d = walk.getEyeInModelFrame() - _center;
    int level = selectLevel(d.x * d.x + d.y * d.y + d.z * d.z);
    if (level >= 0) walk.drawNode(getChild(level));
}

int zuLod::getCurrentLevel() const {
    return _currentLevel >= 0 && _currentLevel < getLevelCount() ? _currentLevel : -1;
}
