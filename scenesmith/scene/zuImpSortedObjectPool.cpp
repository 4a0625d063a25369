/*
 * Finds objects by identifier through a binary search over the sorted identifier list. Insertion
 * and lookup share that search, and reading or removing by identifier goes through find. An index
 * stays good only until an insert or remove shifts the entries. Each change touches both lists at
 * the same index, which keeps them paired.
 */
#include "scenesmith/scene/zuImpSortedObjectPool.h"

#include "foundation/core/zuReport.h"

ZU_IMPLEMENT_CLASS(zuImpSortedObjectPool)

namespace {
int searchIds(const zuImpIdList* ids, const zuImpId* key) {
    return zuBinarySearch(ids->getCount(), [&](uint32_t i) { return zuImpIdOrder(ids->get(i), key); });
}
} // namespace

int zuImpSortedObjectPool::insert(zuObject* o, zuImpId* id) {
    if (!id) return -1;
    // A key that is not equal to itself (a NaN distance or time) has no place in the order, and
    // one such key would break the order for every later insert and find.
    if (!id->equalsTo(id)) {
        zuReportWarning("An identifier that equals nothing (not a number) is not filed in the %s.",
                        getMeta()->getName().text());
        return -1;
    }
    int i = searchIds(_identifierList, id);
    if (i >= 0) return i;
    // A miss is encoded as minus the insertion slot minus one, so that slot 0 also gives a
    // negative number: -1 decodes to slot 0, -3 to slot 2.
    uint32_t at = static_cast<uint32_t>(-i - 1);
    _identifierList->insert(at, id);
    _elementList->insert(at, o);
    return static_cast<int>(at);
}

int zuImpSortedObjectPool::find(const zuImpId* id) const { return id ? searchIds(_identifierList, id) : -1; }

zuObject* zuImpSortedObjectPool::get(const zuImpId* id) const {
    int i = find(id);
    return i >= 0 ? _elementList->get(static_cast<uint32_t>(i)) : nullptr;
}

zuObject* zuImpSortedObjectPool::get(int index) const {
    return index >= 0 ? _elementList->get(static_cast<uint32_t>(index)) : nullptr;
}

zuImpId* zuImpSortedObjectPool::getIdentifier(int index) const {
    return index >= 0 ? _identifierList->get(static_cast<uint32_t>(index)) : nullptr;
}

void zuImpSortedObjectPool::remove(int index) {
    // The range check also makes removal by an absent identifier do nothing, since find then hands
    // over a negative index.
    if (index < 0 || index >= getCount()) return;
    _identifierList->remove(static_cast<uint32_t>(index));
    _elementList->remove(static_cast<uint32_t>(index));
}

void zuImpSortedObjectPool::remove(const zuImpId* id) { remove(find(id)); }

void zuImpSortedObjectPool::removeAll() {
    _identifierList->removeAll();
    _elementList->removeAll();
}
