#include "foundation/core/zuStringRef.h"

#include "foundation/core/zuHash.h"

#include <memory>
#include <string_view>
#include <vector>

namespace {
// Texts are copied into large blocks that are never freed. The index is a flat open-addressing
// table (linear probing) of pointers with their hash and length: a lookup touches one slot and,
// on a hash match, the text itself, which keeps interning cheap when files bring many strings.
// Every text of a scene file, a settings file or a command line comes through here, so the hash
// is keyed per process: nobody can choose texts that pile up in one run of the table.
struct InternTable {
    struct Slot {
        const char* text = nullptr;
        uint32_t hash = 0;
        uint32_t length = 0;
    };
    std::vector<Slot> slots = std::vector<Slot>(1024);
    size_t used = 0;
    std::vector<std::unique_ptr<char[]>> blocks;
    char* cursor = nullptr;
    size_t left = 0;

    static uint32_t hashOf(std::string_view s) { return static_cast<uint32_t>(zuTextHash(s)); }

    // The slot holding s, or the empty slot where it would go.
    Slot& slotFor(std::string_view s, uint32_t h) {
        size_t mask = slots.size() - 1;
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            Slot& slot = slots[i];
            if (!slot.text) return slot;
            if (slot.hash == h && slot.length == s.size() && std::memcmp(slot.text, s.data(), s.size()) == 0)
                return slot;
        }
    }

    void grow() {
        std::vector<Slot> old(slots.size() * 2);
        old.swap(slots);
        size_t mask = slots.size() - 1;
        for (const Slot& s : old) {
            if (!s.text) continue;
            size_t i = s.hash & mask;
            while (slots[i].text) i = (i + 1) & mask;
            slots[i] = s;
        }
    }

    const char* store(std::string_view s) {
        size_t need = s.size() + 1;
        if (need > left) {
            size_t size = need > 16384 ? need : 65536;
            blocks.emplace_back(new char[size]);
            cursor = blocks.back().get();
            left = size;
        }
        char* p = cursor;
        std::memcpy(p, s.data(), s.size());
        p[s.size()] = '\0';
        cursor += need;
        left -= need;
        return p;
    }
};
InternTable& table() {
    static InternTable t;
    return t;
}
} // namespace

const char* zuStringRef::intern(const char* s, size_t n) {
    return intern(s, n, InternTable::hashOf(std::string_view(s, n)));
}

uint32_t zuStringRef::hashText(std::string_view text) { return InternTable::hashOf(text); }

void zuStringRef::prefetchPlace(uint32_t hash) {
    const InternTable& t = table();
    __builtin_prefetch(&t.slots[hash & (t.slots.size() - 1)]);
}

const char* zuStringRef::intern(const char* s, size_t n, uint32_t h) {
    InternTable& t = table();
    std::string_view key(s, n);
    InternTable::Slot* slot = &t.slotFor(key, h);
    if (slot->text) return slot->text;
    // At most half full, so that probes stay short.
    if (2 * (t.used + 1) > t.slots.size()) {
        t.grow();
        slot = &t.slotFor(key, h);
    }
    slot->text = t.store(key);
    slot->hash = h;
    slot->length = static_cast<uint32_t>(n);
    ++t.used;
    return slot->text;
}

zuStringPoolStatistics zuStringRef::getPoolStatistics() {
    const InternTable& t = table();
    zuStringPoolStatistics stats;
    stats.texts = t.used;
    stats.slots = t.slots.size();
    const size_t mask = t.slots.size() - 1;
    for (size_t i = 0; i < t.slots.size(); ++i) {
        const InternTable::Slot& slot = t.slots[i];
        if (!slot.text) continue;
        stats.bytes += slot.length + 1;
        size_t probe = ((i - slot.hash) & mask) + 1;
        if (probe > stats.longestProbe) stats.longestProbe = probe;
    }
    return stats;
}

zuStringRef zuStringRef::find(std::string_view text) {
    InternTable& t = table();
    const InternTable::Slot& slot = t.slotFor(text, InternTable::hashOf(text));
    zuStringRef r;
    r._text = slot.text;
    return r;
}
