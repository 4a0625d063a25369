#pragma once
#include "foundation/core/zuReflect.h"
#include "toolchest/toolchestApi.h"

#include <array>
#include <cstdint>

namespace Tovi::Utils {

// A generator of unsigned 32-bit numbers. Abstract: creating one makes a Mersenne Twister.
class ZU_TOOLCHEST_API zuRandomNumber : public zuObject {
    ZU_DECLARE_CLASS_(zuRandomNumber, zuObject, ZU_NO_FIELDS)
public:
    virtual void seed(unsigned int s) = 0;
    virtual unsigned int getNumber() = 0;
};

// MT19937. Its whole state is in its fields, so a generator written to a file and read back goes
// on with the same sequence. Seeding follows the original 1998 scheme (a 69069 linear congruence),
// so sequences differ from std::mt19937's seeding, while the generation itself is the standard one.
// A new or reset generator is seeded with 5150.
using zuMersenneTwisterState = std::array<uint32_t, 624>;
#define ZU_FIELDS_zuMersenneTwisterRandomNumber(F)                                                           \
    F(int, _mti, 624, )                                                                                      \
    F(zuMersenneTwisterState, _mt, zuMersenneTwisterState(), )

class ZU_TOOLCHEST_API zuMersenneTwisterRandomNumber : public zuRandomNumber {
    ZU_DECLARE_CLASS(zuMersenneTwisterRandomNumber, zuRandomNumber)
public:
    static constexpr int N = 624;
    static constexpr int M = 397;
    static constexpr uint32_t kDefaultSeed = 5150;

    void seed(unsigned int s) override;
    unsigned int getNumber() final {
        // A state index outside the words (read from a file) regenerates first.
        if (static_cast<unsigned>(_mti) >= static_cast<unsigned>(N)) regenerate();
        uint32_t y = _mt[static_cast<size_t>(_mti++)];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        y ^= y >> 18;
        return y;
    }
    void userResetFields() override;

    const zuMersenneTwisterState& getState() const { return _mt; }
    int getStateIndex() const { return _mti; }

private:
    // Makes the next 624 words and restarts the index.
    void regenerate();
};

} // namespace Tovi::Utils
