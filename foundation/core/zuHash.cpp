#include "foundation/core/zuHash.h"

#include <cstring>
#include <random>

namespace {

inline uint64_t rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct SipState {
    uint64_t v0, v1, v2, v3;
    void round() {
        v0 += v1;
        v1 = rotl(v1, 13);
        v1 ^= v0;
        v0 = rotl(v0, 32);
        v2 += v3;
        v3 = rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotl(v1, 17);
        v1 ^= v2;
        v2 = rotl(v2, 32);
    }
    void absorb(uint64_t m) {
        v3 ^= m;
        round();
        round();
        v0 ^= m;
    }
};

struct ProcessKey {
    uint64_t k[2];
    ProcessKey() {
        std::random_device device;
        for (uint64_t& w : k) w = (uint64_t(device()) << 32) ^ device();
    }
};

} // namespace

uint64_t zuKeyedHash(const uint64_t key[2], const void* data, size_t size) {
    SipState s{key[0] ^ 0x736f6d6570736575ull, key[1] ^ 0x646f72616e646f6dull, key[0] ^ 0x6c7967656e657261ull,
               key[1] ^ 0x7465646279746573ull};
    const auto* p = static_cast<const unsigned char*>(data);
    size_t whole = size & ~size_t(7);
    for (size_t i = 0; i < whole; i += 8) {
        uint64_t m;
        std::memcpy(&m, p + i, 8); // the words are little-endian, as the file formats
        s.absorb(m);
    }
    uint64_t last = uint64_t(size & 0xff) << 56;
    for (size_t i = whole; i < size; ++i) last |= uint64_t(p[i]) << (8 * (i - whole));
    s.absorb(last);
    s.v2 ^= 0xff;
    for (int i = 0; i < 4; ++i) s.round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

uint64_t zuTextHash(std::string_view text) {
    static const ProcessKey key;
    return zuKeyedHash(key.k, text.data(), text.size());
}
