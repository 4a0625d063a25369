#pragma once
#include "foundation/core/zuDataList.h"
#include "foundation/core/zuReflect.h"
#include "toolchest/toolchestApi.h"

#include <cstdint>

namespace Tovi {
namespace Utils {

// How a source maps an outside time onto its cycle of keys.
enum ZU_UTILS_PLAY_MODE : int {
    ZU_UTILS_PLAY_MODE_REPEAT = 0,
    ZU_UTILS_PLAY_MODE_CLAMP = 1,
    ZU_UTILS_PLAY_MODE_BOUNCE = 2,
    ZU_UTILS_PLAY_MODE_LOOP = 3,
    ZU_UTILS_PLAY_MODE_BOUNCEONCE = 4,
    ZU_UTILS_PLAY_MODE_MANUAL = 5,
    ZU_UTILS_PLAY_MODE_REVERSE_REPEAT = 6,
    ZU_UTILS_PLAY_MODE_REVERSE_CLAMP = 7,
    ZU_UTILS_PLAY_MODE_REVERSE_BOUNCE = 8,
    ZU_UTILS_PLAY_MODE_REVERSE_LOOP = 9,
    ZU_UTILS_PLAY_MODE_REVERSE_BOUNCEONCE = 10,
};
ZU_META_ENUM(ZU_TOOLCHEST_API, ZU_UTILS_PLAY_MODE)

// Where a time falls among the keys: the local time within the cycle and the two keys to blend
// between (index and key time of each).
struct zuDataPumpTimeFrame {
    int64_t localTime = 0;
    int index0 = 0;
    int64_t time0 = 0;
    int index1 = 0;
    int64_t time1 = 0;
};

// Key times with a play mode; the typed sources add one value (or one block of values) per key.
// Times are signed 64-bit integers in whatever unit the keys use. The start time S is the first key
// and the end time E (_timeDuration, an absolute time) the last key unless a looping source was given
// a later one.
#define ZU_FIELDS_zuDataPumpSource(F)                                                                        \
    F(zuSmartPointer<zuLongList>, _timeList, nullptr, )                                                      \
    F(int64_t, _timeDuration, 0, )                                                                           \
    F(ZU_UTILS_PLAY_MODE, _timeMode, ZU_UTILS_PLAY_MODE_REPEAT, )                                            \
    F(int64_t, _timeStart, 0, )                                                                              \
    F(int, _sourceCount, 1, )

class ZU_TOOLCHEST_API zuDataPumpSource : public zuObject {
    ZU_DECLARE_CLASS(zuDataPumpSource, zuObject)
public:
    // Stores the keys and sets S to the first key time and E to the last (both 0 without keys).
    void setTimeList(zuLongList* list);
    zuLongList* getTimeList() const { return _timeList; }
    void setTimeDuration(int64_t end) { _timeDuration = end; }
    int64_t getTimeDuration() const { return _timeDuration; }
    int64_t getTimeStart() const { return _timeStart; }
    // Every mode but LOOP ends at the last key, so this resets E there; a loop keeps an end time
    // set earlier.
    void setTimeMode(ZU_UTILS_PLAY_MODE mode);
    ZU_UTILS_PLAY_MODE getTimeMode() const { return _timeMode; }
    // Values stored per key (a Bezier key owns a block of control points).
    void setSourceCount(int count) { _sourceCount = count; }
    int getSourceCount() const { return _sourceCount; }

    // Places `time` in the cycle and picks the key pair to blend. False, with the first key (local
    // time S, both indices 0), when there are no keys, when the mode divides by a cycle length that
    // is zero, or when the mode is not a play mode; interfaces then leave their value alone.
    // Allocates nothing; the key search is binary.
    bool getTimeFrame(int64_t time, zuDataPumpTimeFrame& frame) const;
    bool getTimeFrame(int64_t time, int64_t* localTime, int* index0, int64_t* time0, int* index1,
                      int64_t* time1) const;
};

} // namespace Utils
} // namespace Tovi
