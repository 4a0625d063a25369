#pragma once
#include "foundation/core/zuReflect.h"
#include "toolchest/toolchestApi.h"

namespace Tovi::Utils {

// A small linear congruential generator of floats in [0, 1); its state is the one field _seed.
#define ZU_FIELDS_zuNormalizedRandomNumber(F) F(unsigned int, _seed, 1u, )

class ZU_TOOLCHEST_API zuNormalizedRandomNumber : public zuObject {
    ZU_DECLARE_CLASS(zuNormalizedRandomNumber, zuObject)
public:
    virtual void seed(unsigned int s) { _seed = s; }
    // seed = seed x 134775813 + 1 (mod 2^32), answered as seed / 2^32 in single precision. The few
    // states within 128 of 2^32 would round up to 1; they answer the largest float below 1.
    virtual float getNumber();
    unsigned int getSeed() const { return _seed; }
};

} // namespace Tovi::Utils
