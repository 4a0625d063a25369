/*
 * Places a time among a list of key times. In getTimeFrame the play mode first turns the time into
 * a local time, then a binary search finds the key at or below it, and last the mode's pairing
 * rule picks the second key. The search relies on ascending keys, and setTimeList stores the list
 * without sorting or checking it. Both setTimeList and setTimeMode can overwrite E, so an end time
 * past the last key has to be set after them.
 */
#include "toolchest/datapump/zuDataPumpSource.h"

#include <algorithm>
#include <climits>

namespace Tovi {
namespace Utils {

ZU_DEFINE_META_ENUM(ZU_UTILS_PLAY_MODE, "ZU_UTILS_PLAY_MODE", ZU_ENUM_ENTRY(ZU_UTILS_PLAY_MODE_REPEAT),
                    ZU_ENUM_ENTRY(ZU_UTILS_PLAY_MODE_CLAMP), ZU_ENUM_ENTRY(ZU_UTILS_PLAY_MODE_BOUNCE),
                    ZU_ENUM_ENTRY(ZU_UTILS_PLAY_MODE_LOOP), ZU_ENUM_ENTRY(ZU_UTILS_PLAY_MODE_BOUNCEONCE),
                    ZU_ENUM_ENTRY(ZU_UTILS_PLAY_MODE_MANUAL),
                    ZU_ENUM_ENTRY(ZU_UTILS_PLAY_MODE_REVERSE_REPEAT),
                    ZU_ENUM_ENTRY(ZU_UTILS_PLAY_MODE_REVERSE_CLAMP),
                    ZU_ENUM_ENTRY(ZU_UTILS_PLAY_MODE_REVERSE_BOUNCE),
                    ZU_ENUM_ENTRY(ZU_UTILS_PLAY_MODE_REVERSE_LOOP),
                    ZU_ENUM_ENTRY(ZU_UTILS_PLAY_MODE_REVERSE_BOUNCEONCE))

ZU_IMPLEMENT_CLASS(zuDataPumpSource)

namespace {

// Times come from scene files and from any caller, so the arithmetic wraps instead of overflowing.
int64_t add(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
int64_t sub(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

// Remainder of the division truncated toward zero (the sign of a); b is not zero.
int64_t rem(int64_t a, int64_t b) { return b == -1 ? 0 : a % b; }
// The remainder, plus b when it is negative.
int64_t mod(int64_t a, int64_t b) {
    int64_t r = rem(a, b);
    // With b = 11, a = -3 has the remainder -3 and becomes 8, so a time before S still lands
    // inside the cycle.
    return r < 0 ? add(r, b) : r;
}

// The truncating division |x| / L of the bounce modes: its remainder and whether the quotient is
// odd. L is not zero.
void bounceDivide(int64_t x, int64_t length, int64_t& r, bool& oddPass) {
    // Negating in unsigned arithmetic gives the right magnitude even for the lowest int64_t, which
    // has no positive counterpart.
    uint64_t ax = x < 0 ? 0 - static_cast<uint64_t>(x) : static_cast<uint64_t>(x);
    uint64_t al = length < 0 ? 0 - static_cast<uint64_t>(length) : static_cast<uint64_t>(length);
    r = static_cast<int64_t>(ax % al);
    oddPass = ((ax / al) & 1u) != 0;
}

// How a mode picks the second key of the pair.
enum class Pairing { Repeat, Clamp, Bounce, Loop };

} // namespace

void zuDataPumpSource::setTimeList(zuLongList* list) {
    _timeList = list;
    if (list && list->getCount()) {
        _timeStart = list->get(0);
        _timeDuration = list->get(list->getCount() - 1);
    } else {
        _timeStart = _timeDuration = 0;
    }
}

void zuDataPumpSource::setTimeMode(ZU_UTILS_PLAY_MODE mode) {
    _timeMode = mode;
    // REVERSE_LOOP is not exempt: choosing it also moves E back to the last key.
    if (mode != ZU_UTILS_PLAY_MODE_LOOP && _timeList && _timeList->getCount())
        _timeDuration = _timeList->get(_timeList->getCount() - 1);
}

bool zuDataPumpSource::getTimeFrame(int64_t t, zuDataPumpTimeFrame& frame) const {
    const int64_t S = _timeStart, E = _timeDuration;
    const zuLongList* list = _timeList;
    const uint32_t count = list ? list->getCount() : 0;
    if (count == 0) {
        frame = {S, 0, S, 0, S};
        return false;
    }
    const int64_t* k = list->data();
    // What a cycle of no length answers: the first key.
    auto firstKey = [&] {
        frame = {S, 0, k[0], 0, k[0]};
        return false;
    };

    // Step 1: the local time.
    const int64_t x = sub(t, S), L = sub(E, S);
    int64_t tau = S, r = 0, P = 0;
    bool oddPass = false;
    Pairing pairing = Pairing::Repeat;
    switch (_timeMode) {
    case ZU_UTILS_PLAY_MODE_REPEAT:
    case ZU_UTILS_PLAY_MODE_MANUAL:
        // The cycle is one unit longer than the span, so E itself is reached before the wrap: with
        // S = 0 and E = 10, t = 10 stays 10 and t = 11 becomes 0.
        P = add(L, 1);
        if (P == 0) return firstKey();
        tau = add(S, mod(x, P));
        break;
    case ZU_UTILS_PLAY_MODE_REVERSE_REPEAT:
        P = add(L, 1);
        if (P == 0) return firstKey();
        tau = sub(add(S, P), mod(x, P));
        break;
    case ZU_UTILS_PLAY_MODE_CLAMP:
        tau = t > E ? E : (t < S ? S : t);
        pairing = Pairing::Clamp;
        break;
    case ZU_UTILS_PLAY_MODE_REVERSE_CLAMP:
        tau = t > E ? S : (t < S ? E : sub(E, t));
        pairing = Pairing::Clamp;
        break;
    case ZU_UTILS_PLAY_MODE_LOOP:
        if (L == 0) return firstKey();
        // Here E coincides with the start of the next round: with S = 0 and E = 10, t = 10 gives
        // 0, t = 13 gives 3 and t = -1 gives 9.
        tau = add(S, mod(x, L));
        pairing = Pairing::Loop;
        break;
    case ZU_UTILS_PLAY_MODE_REVERSE_LOOP:
        if (L == 0) return firstKey();
        tau = sub(add(S, L), mod(x, L));
        pairing = Pairing::Loop;
        break;
    case ZU_UTILS_PLAY_MODE_BOUNCE:
    case ZU_UTILS_PLAY_MODE_BOUNCEONCE:
        if (L == 0) return firstKey();
        pairing = Pairing::Bounce;
        if (_timeMode == ZU_UTILS_PLAY_MODE_BOUNCEONCE && (t > add(L, L) || t < S)) {
            tau = S;
            break;
        }
        bounceDivide(x, L, r, oddPass);
        // With S = 0 and E = 10, t = 13 leaves 3 on an odd pass and gives 7, while t = -3 gives 3
        // because the division drops the sign.
        tau = oddPass ? sub(E, r) : add(S, r);
        break;
    case ZU_UTILS_PLAY_MODE_REVERSE_BOUNCE:
    case ZU_UTILS_PLAY_MODE_REVERSE_BOUNCEONCE:
        if (L == 0) return firstKey();
        pairing = Pairing::Bounce;
        if (_timeMode == ZU_UTILS_PLAY_MODE_REVERSE_BOUNCEONCE && (t > add(L, L) || t < S)) {
            tau = L;
            break;
        }
        bounceDivide(x, L, r, oddPass);
        tau = oddPass ? add(S, r) : sub(E, r);
        break;
    default:
        return firstKey();
    }

    // Step 2: the largest key at or below tau (the first key when tau is below all of them).
    const int last = static_cast<int>(std::min<uint32_t>(count, INT_MAX)) - 1;
    int lo = 0, hi = last, i = -1;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (k[mid] == tau) {
            i = mid;
            break;
        }
        // Both bounds move by selection rather than by branch: the direction is unpredictable.
        const bool below = tau < k[mid];
        // Equality was ruled out just above, so mid itself can be dropped from either side.
        hi = below ? mid - 1 : hi;
        lo = below ? lo : mid + 1;
    }
    if (i < 0) {
        i = hi < 0 ? 0 : hi;
        // The search can stop one key too high: with keys 0, 10, 20, 30 and tau = 25 it ends at
        // index 3, and this steps back to 2.
        if (k[i] > tau && i > 0) --i;
    }
    const bool exact = k[i] == tau;

    // Unless the pairing below finds a partner, the key is paired with itself and time0 equals
    // time1.
    int j = i;
    int64_t tj = k[i];
    switch (pairing) {
    case Pairing::Repeat:
        if (!exact) {
            j = i == last ? 0 : i + 1;
            tj = k[j];
        }
        break;
    case Pairing::Clamp:
        // Unlike the other pairings, an exact hit still gets the next key as its partner.
        if (i < last) {
            j = i + 1;
            tj = k[j];
        }
        break;
    case Pairing::Bounce:
        if (exact) break;
        if (i < last) {
            j = i + 1;
            tj = k[j];
        } else if (oddPass) {
            j = last;
            tj = E;
        } else {
            j = last > 0 ? last - 1 : 0; // a single key pairs with itself
            tj = k[j];
        }
        break;
    case Pairing::Loop:
        if (exact) break;
        if (i == last) {
            // The stretch from the last key to E leads back to the first value: with keys 0, 10,
            // 20 and E = 30, tau = 25 pairs key 2 at time 20 with key 0 at time 30.
            j = 0;
            tj = E;
        } else {
            j = i + 1;
            tj = k[j];
        }
        break;
    }
    frame = {tau, i, k[i], j, tj};
    return true;
}

bool zuDataPumpSource::getTimeFrame(int64_t time, int64_t* localTime, int* index0, int64_t* time0,
                                    int* index1, int64_t* time1) const {
    zuDataPumpTimeFrame f;
    bool found = getTimeFrame(time, f);
    // The frame is filled on failure too, so the non-null outputs are written even when the result
    // is false.
    if (localTime) *localTime = f.localTime;
    if (index0) *index0 = f.index0;
    if (time0) *time0 = f.time0;
    if (index1) *index1 = f.index1;
    if (time1) *time1 = f.time1;
    return found;
}

} // namespace Utils
} // namespace Tovi
