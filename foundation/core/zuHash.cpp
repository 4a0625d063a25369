#include "foundation/core/zuHash.h"

#include <cstring>
#include <random>

namespace {

constexpr uint64_t kPrime = (uint64_t(1) << 61) - 1;

// a * b mod 2^61 - 1, for a, b below the prime.
inline uint64_t mulMod(uint64_t a, uint64_t b) {
    const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    uint64_t r = (static_cast<uint64_t>(p) & kPrime) + static_cast<uint64_t>(p >> 61);
    return r >= kPrime ? r - kPrime : r;
}

inline uint64_t addMod(uint64_t a, uint64_t b) {
    uint64_t r = a + b;
    return r >= kPrime ? r - kPrime : r;
}

struct ProcessKey {
    uint64_t point, start, mix;
    ProcessKey() {
        std::random_device device;
        auto word = [&] { return (uint64_t(device()) << 32) ^ device(); };
        point = word() % (kPrime - 2) + 1;
        start = word() % kPrime;
        mix = word() | 1;
    }
};

} // namespace

namespace {
const ProcessKey& processKey() {
    static const ProcessKey key;
    return key;
}

// The last 1 to 6 bytes as one number, without reading past them.
inline uint64_t tail(const unsigned char* p, size_t n) {
    uint64_t w = 0;
    if (n >= 4) {
        uint32_t a, b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
        w = a | (uint64_t(b) << ((n - 4) * 8));
    } else {
        w = p[0] | (uint64_t(p[n >> 1]) << ((n >> 1) * 8)) | (uint64_t(p[n - 1]) << ((n - 1) * 8));
    }
    return w;
}
} // namespace

uint64_t zuTextHash(std::string_view text) {
    const ProcessKey& key = processKey();
    // Horner's rule over 7-byte pieces (each below the prime), then the length, so that texts that
    // differ only by trailing zero bytes differ too.
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    uint64_t h = key.start;
    for (; n >= 8; p += 7, n -= 7) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h = addMod(mulMod(h, key.point), w & 0x00ffffffffffffffull);
    }
    if (n == 7) {
        uint64_t w = tail(p, 4) | (tail(p + 4, 3) << 32);
        h = addMod(mulMod(h, key.point), w);
    } else if (n) {
        h = addMod(mulMod(h, key.point), tail(p, n));
    }
    h = addMod(mulMod(h, key.point), static_cast<uint64_t>(text.size()) & kPrime);
    // Every bit of the value depends on every bit of the field element: tables take the low ones.
    const unsigned __int128 m = static_cast<unsigned __int128>(h) * key.mix;
    return static_cast<uint64_t>(m) ^ static_cast<uint64_t>(m >> 64);
}
