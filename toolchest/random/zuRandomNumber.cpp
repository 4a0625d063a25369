/*
 * Registers the generator classes and fills the Mersenne Twister's state. Seeding writes the words
 * and marks them all as used, so the next getNumber runs regenerate before it answers.
 */
#include "toolchest/random/zuRandomNumber.h"

#include "foundation/core/zuMetaEnum.h"

namespace Tovi::Utils {

namespace {
void useMersenneTwister(zuMetaObject* m) {
    m->setConcreteClass(zuMersenneTwisterRandomNumber::getClassMeta());
}
void declareConstants(zuMetaObject* m) {
    m->appendMetaEnum(zuMetaEnum::createMetaEnum(
        "constants", {{"N", zuMersenneTwisterRandomNumber::N}, {"M", zuMersenneTwisterRandomNumber::M}}));
}
} // namespace

ZU_IMPLEMENT_CLASS_AS_(zuRandomNumber, "zuRandomNumber", &useMersenneTwister, ZU_NO_FIELDS)
ZU_IMPLEMENT_CLASS(zuMersenneTwisterRandomNumber, &declareConstants)

void zuMersenneTwisterRandomNumber::seed(unsigned int s) {
    uint32_t x = s;
    for (int i = 0; i < N; ++i) {
        uint32_t word = x & 0xffff0000u;
        x = 69069u * x + 1u;
        // A word joins the high halves of two successive congruence states.
        word |= x >> 16;
        x = 69069u * x + 1u;
        _mt[static_cast<size_t>(i)] = word;
    }
    _mti = N;
}

void zuMersenneTwisterRandomNumber::userResetFields() {
    zuRandomNumber::userResetFields();
    // Without this, zero-filled words would regenerate to zeros forever.
    seed(kDefaultSeed);
}

void zuMersenneTwisterRandomNumber::regenerate() {
    constexpr uint32_t kMatrixA = 0x9908b0dfu, kUpper = 0x80000000u, kLower = 0x7fffffffu;
    uint32_t* mt = _mt.data();
    auto mix = [](uint32_t a, uint32_t b, uint32_t c) {
        uint32_t y = (a & kUpper) | (b & kLower);
        // The negated low bit is a mask of all ones or all zeros, which applies the matrix without
        // a branch.
        return c ^ (y >> 1) ^ ((0u - (y & 1u)) & kMatrixA);
    };
    int k = 0;
    for (; k < N - M; ++k) mt[k] = mix(mt[k], mt[k + 1], mt[k + M]);
    // From k = 227 the third word wraps to mt[0], already renewed by the loop above, so the
    // ascending order matters.
    for (; k < N - 1; ++k) mt[k] = mix(mt[k], mt[k + 1], mt[k + (M - N)]);
    mt[N - 1] = mix(mt[N - 1], mt[0], mt[M - 1]);
    _mti = 0;
}

} // namespace Tovi::Utils
