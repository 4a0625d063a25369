/*
 * Turns indexed geometry into plain vertex lists, one vertex per index entry. deindexGraph first
 * gathers the matching attributes of a graph, then hands those with both arrays to deindex, after
 * giving an attribute its own copy of a vertex array that another gathered one still uses. deindex
 * checks the indices before expand rewrites the components in place, and drops the index array
 * last. The gather helpers copy raw bytes, so they need just an element size and an index width.
 */
#include "foundation/opt/zuVertexTools.h"

#include "foundation/attrs/zuGeometryAttr2.h"
#include "foundation/sg/zuGeometry.h"
#include "foundation/sg/zuIterateGraph.h"

#include <cstring>
#include <vector>

namespace {

// True when no index reaches past the vertices: with 4 vertices a largest index of 3 passes and 4
// fails. An empty index array passes; a getMaxIndex that answers false fails.
bool indicesFit(const zuIndexArray* indices, uint32_t vertexCount) {
    uint32_t max = 0;
    return indices->getCount() == 0 || (indices->getMaxIndex(max) && max < vertexCount);
}

// Entries order[0..n-1] of `from` into `to`, of `Size` bytes each (copied as bytes, whatever the
// components hold; a constant size lets the copies become plain moves).
template <size_t Size, class Index> void gather(char* to, const char* from, const Index* order, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) std::memcpy(to + size_t(i) * Size, from + size_t(order[i]) * Size, Size);
}

template <class Index>
void gatherAny(char* to, const char* from, size_t size, const Index* order, uint32_t n, uint32_t have) {
    // `have` is the component's own entry count, which can be below the vertex count that deindex
    // checked against. Finding the largest index first lets the usual case copy without a test per
    // entry.
    uint32_t largest = 0;
    for (uint32_t i = 0; i < n; ++i) largest = order[i] > largest ? order[i] : largest;
    if (n && largest >= have) {
        // A component shorter than the array: what it lacks stays zero.
        for (uint32_t i = 0; i < n; ++i)
            if (order[i] < have) std::memcpy(to + size_t(i) * size, from + size_t(order[i]) * size, size);
        return;
    }
    // Sizes without a case of their own take the default loop, with the same result.
    switch (size) {
    case 1:
        return gather<1>(to, from, order, n);
    case 2:
        return gather<2>(to, from, order, n);
    case 4:
        return gather<4>(to, from, order, n);
    case 8:
        return gather<8>(to, from, order, n);
    case 12:
        return gather<12>(to, from, order, n);
    case 16:
        return gather<16>(to, from, order, n);
    default:
        for (uint32_t i = 0; i < n; ++i)
            std::memcpy(to + size_t(i) * size, from + size_t(order[i]) * size, size);
    }
}

// Replaces each of `array`'s components by one entry per index, the entry the index names.
void expand(zuVertexArray2* array, const zuIndexArray* indices) {
    const uint32_t n = indices->getCount();
    const bool wide = indices->getIndexSize() == 4;
    const void* order = indices->getRawData();
    for (int k = 0; k < array->getDataCount(); ++k) {
        zuVertexData* d = array->getData(k);
        if (!d || !d->getData()) continue;
        // Holds the old entries for the copy while setType and setCount work on d's storage.
        zuSmartPointer<zuDataList> old = d->getData();
        const size_t size = old->getElementSize();
        d->setType(d->getType(), d->getIndex());
        d->setCount(n);
        // Without indices the component is left at zero entries and no raw pointer is used.
        if (n == 0) continue;
        char* to = static_cast<char*>(d->getData()->getRawData());
        const char* from = static_cast<const char*>(old->getRawData());
        if (wide)
            gatherAny(to, from, size, static_cast<const uint32_t*>(order), n, old->getCount());
        else
            gatherAny(to, from, size, static_cast<const uint16_t*>(order), n, old->getCount());
    }
    array->setVertexCount(n);
}

zuSmartPointer<zuVertexArray2> copyOf(const zuVertexArray2* array) {
    zuSmartPointer<zuVertexArray2> copy = zuCreate<zuVertexArray2>(array->getMemoryPool());
    for (int k = 0; k < array->getDataCount(); ++k) {
        const zuVertexData* d = array->getData(k);
        if (!d || !d->getData()) continue;
        zuSmartPointer<zuVertexData> c =
            zuVertexData::create(d->getType(), d->getIndex(), d->getCount(), array->getMemoryPool());
        if (!c) continue;
        if (d->getCount())
            std::memcpy(c->getData()->getRawData(), d->getData()->getRawData(),
                        d->getCount() * d->getElementSize());
        copy->appendData(c);
    }
    copy->setFormat(array->getFormat());
    copy->setUsageFlags(array->getUsageFlags());
    copy->setVertexCount(array->getVertexCount());
    return copy;
}

} // namespace

bool zuVertexTools::deindex(zuGeometryAttr2* attr) {
    if (!attr || !attr->getVertexArray() || !attr->getIndexArray()) return false;
    zuVertexArray2* array = attr->getVertexArray();
    const zuIndexArray* indices = attr->getIndexArray();
    if (!indicesFit(indices, array->getVertexCount())) return false;
    expand(array, indices);
    attr->setIndexArray(nullptr);
    return true;
}

int zuVertexTools::deindexGraph(zuNode* root) {
    // An attribute held by two nodes is listed twice; on its second turn its index array is gone,
    // so it is skipped and counted once.
    std::vector<zuGeometryAttr2*> found;
    zuForEachNode(root, [&found](zuNode* n) {
        const zuGeometry* g = zuCast<zuGeometry>(n);
        for (int i = 0; g && i < g->getAttrCount(); ++i) {
            zuAttribute* a = g->getAttr(i);
            if (a && a->isOfExactType(zuGeometryAttr2::getClassMeta()))
                found.push_back(static_cast<zuGeometryAttr2*>(a));
        }
    });
    int done = 0;
    for (size_t i = 0; i < found.size(); ++i) {
        zuGeometryAttr2* attr = found[i];
        if (!attr->getVertexArray() || !attr->getIndexArray()) continue;
        // Compares the arrays as they are now: of two indexed attributes sharing one array, the
        // first gets a copy and the second, by then its sole user in the list, is expanded in
        // place. An attribute without indices counts as a sharer too.
        bool shared = false;
        for (size_t j = 0; j < found.size() && !shared; ++j)
            shared = j != i && found[j]->getVertexArray() == attr->getVertexArray();
        // An array other attributes draw from too is copied first, so that they keep what they index.
        if (shared) attr->setVertexArray(copyOf(attr->getVertexArray()));
        done += deindex(attr) ? 1 : 0;
    }
    return done;
}
