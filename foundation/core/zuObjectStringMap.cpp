/*
 * Keeps objects by name in two parallel lists, with a hash index from key to position over them.
 * The lists are the data and the index is only a cache: findIndex rebuilds it on demand, and
 * operations that shift positions or may replace the key list mark it invalid.
 */
#include "foundation/core/zuObjectStringMap.h"

ZU_IMPLEMENT_CLASS(zuObjectStringMap)

void zuObjectStringMap::rebuildIndex() const {
    _index.clear();
    // The map hashes and compares the address of the characters, not their text, so it relies on
    // keys being pooled. emplace keeps the first of equal keys, so a repeated name resolves to its
    // lowest index.
    for (uint32_t i = 0; i < _keys->getCount(); ++i) _index.emplace(_keys->get(i).c_str(), i);
    _indexValid = true;
}

int zuObjectStringMap::findIndex(zuStringRef name) const {
    if (name.isNull()) return -1;
    // The key list is a reflected field that a file or a shallow copy may have replaced: the index
    // is checked against it and rebuilt when it is out of date.
    if (!_indexValid || _index.size() != _keys->getCount()) rebuildIndex();
    auto it = _index.find(name.c_str());
    // A replaced key list of equal length passes the size test above, so a hit is checked against
    // the key itself.
    if (it != _index.end() && (it->second >= _keys->getCount() || _keys->get(it->second) != name)) {
        rebuildIndex();
        it = _index.find(name.c_str());
    }
    return it == _index.end() ? -1 : static_cast<int>(it->second);
}

zuObject* zuObjectStringMap::find(zuStringRef name) const {
    int i = findIndex(name);
    return i < 0 ? nullptr : _values->get(static_cast<uint32_t>(i));
}

zuObject* zuObjectStringMap::find(const char* name) const {
    if (!name) return nullptr;
    zuStringRef key = zuStringRef::find(name);
    return key ? find(key) : nullptr;
}

int zuObjectStringMap::add(zuStringRef name, zuObject* o) {
    if (name.isNull()) return -1;
    int i = findIndex(name);
    if (i >= 0) {
        if (static_cast<uint32_t>(i) < _values->getCount()) _values->set(static_cast<uint32_t>(i), o);
        return i;
    }
    // Both lists stay the same length, even after a file gave them different ones.
    _values->setCount(_keys->getCount());
    _keys->append(name);
    _values->append(o);
    uint32_t index = _keys->getCount() - 1;
    // Appending shifts no position, so one new pair is enough: after three keys, the fourth gets
    // index 3.
    if (_indexValid) _index.emplace(name.c_str(), index);
    return static_cast<int>(index);
}

bool zuObjectStringMap::remove(const char* name) {
    if (!name) return false;
    int i = findIndex(zuStringRef::find(name));
    if (i < 0) return false;
    remove(static_cast<uint32_t>(i));
    return true;
}

void zuObjectStringMap::remove(uint32_t index) {
    if (index >= _keys->getCount()) return;
    _keys->remove(index);
    _values->remove(index);
    // Later entries moved down, so stored positions are stale: removing index 1 of 3 turns 2 into
    // 1.
    _indexValid = false;
}

void zuObjectStringMap::clear() {
    _keys->removeAll();
    _values->removeAll();
    _index.clear();
    // An empty index matches the empty key list, so no rebuild is needed.
    _indexValid = true;
}

void zuObjectStringMap::postRead() {
    zuObject::postRead();
    _indexValid = false;
}

void zuObjectStringMap::userResetFields() {
    zuObject::userResetFields();
    _indexValid = false;
}

void zuObjectStringMap::userCopyShallow(const zuObject* from) {
    zuObject::userCopyShallow(from);
    _indexValid = false;
}
