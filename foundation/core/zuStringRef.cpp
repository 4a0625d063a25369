#include "foundation/core/zuStringRef.h"

#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {
// Texts are copied into large blocks that are never freed, so a string_view into them stays valid.
struct InternTable {
    std::unordered_set<std::string_view> set;
    std::vector<std::unique_ptr<char[]>> blocks;
    char* cursor = nullptr;
    size_t left = 0;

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
    InternTable& t = table();
    std::string_view key(s, n);
    auto it = t.set.find(key);
    if (it != t.set.end()) return it->data();
    const char* stored = t.store(key);
    t.set.insert(std::string_view(stored, n));
    return stored;
}

zuStringRef zuStringRef::find(std::string_view text) {
    InternTable& t = table();
    auto it = t.set.find(text);
    zuStringRef r;
    if (it != t.set.end()) r._text = it->data();
    return r;
}
