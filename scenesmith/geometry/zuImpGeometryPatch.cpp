/*
 * Turns the vertices of a group into a geometry node that carries patch attributes. Each patch's
 * control point counts, flags and type sit in parallel lists indexed by patch number. The node is
 * made by walking the patches in order with a running vertex offset and copying each patch's
 * stretch of vertices into an array of its own, so the order of the patches decides which vertices
 * each one gets.
 */
#include "scenesmith/geometry/zuImpGeometryPatch.h"

#include "foundation/attrs/zuPatchAttr.h"
#include "foundation/core/zuReport.h"
#include "foundation/sg/zuGeometry.h"
#include "scenesmith/geometry/zuImpGeometryBuilder2.h"
#include "scenesmith/geometry/zuImpVertexTable.h"

ZU_IMPLEMENT_CLASS(zuImpGeometryPatch)

namespace {

template <class L> bool inList(const L* list, int i) {
    return i >= 0 && static_cast<uint32_t>(i) < list->getCount();
}

// Vertices first..first+count-1 of `array`, with its format and usage flags.
zuSmartPointer<zuVertexArray2> copyVertices(const zuVertexArray2* array, uint32_t first, uint32_t count) {
    // The format must be configured before the loop, because findData looks up the matching
    // channels in the new array.
    zuSmartPointer<zuVertexArray2> points = zuCreate<zuVertexArray2>(zuGetMemoryPool("Geometry"));
    zuVertexArray2Helper::configure(points, array->getFormat(), count);
    points->setUsageFlags(array->getUsageFlags());
    for (int k = 0; k < array->getDataCount(); ++k) {
        const zuVertexData* from = array->getData(k);
        zuVertexData* to = from ? points->findData(from->getType(), from->getIndex()) : nullptr;
        // A channel that has no counterpart, holds no data, is too short for the range or differs
        // in element size is skipped, and the others are still copied.
        if (!to || !from->getData() || from->getCount() < first + count ||
            to->getElementSize() != from->getElementSize())
            continue;
        const size_t size = from->getElementSize();
        // Offsets are in bytes: with first 16 and 12-byte elements, copying starts 192 bytes into
        // the source.
        std::memcpy(to->getData()->getRawData(),
                    static_cast<const char*>(from->getData()->getRawData()) + first * size, count * size);
    }
    points->dataChanged();
    return points;
}

} // namespace

// The count and the four lists change together, because createGeometryNode loops up to the count
// and reads the lists by the same patch number.
void zuImpGeometryPatch::setNumPatches(int count) {
    if (!checkCount(count)) return;
    _numPatches = count;
    _cvsInU->setCount(static_cast<uint32_t>(count));
    _cvsInV->setCount(static_cast<uint32_t>(count));
    _patchFlags->setCount(static_cast<uint32_t>(count));
    _patchType->setCount(static_cast<uint32_t>(count));
}

void zuImpGeometryPatch::setCvsInU(int patch, int count) {
    if (inList(_cvsInU.get(), patch)) _cvsInU->set(static_cast<uint32_t>(patch), count);
}
void zuImpGeometryPatch::setCvsInV(int patch, int count) {
    if (inList(_cvsInV.get(), patch)) _cvsInV->set(static_cast<uint32_t>(patch), count);
}
void zuImpGeometryPatch::setPatchFlags(int patch, unsigned flags) {
    if (inList(_patchFlags.get(), patch)) _patchFlags->set(static_cast<uint32_t>(patch), flags);
}
void zuImpGeometryPatch::setPatchType(int patch, int type) {
    if (inList(_patchType.get(), patch)) _patchType->set(static_cast<uint32_t>(patch), type);
}
// A patch outside the list reads as 0 control points, so createGeometryNode gives it an empty
// range instead of reading past the end.
int zuImpGeometryPatch::getCvsInU(int patch) const {
    return inList(_cvsInU.get(), patch) ? _cvsInU->get(static_cast<uint32_t>(patch)) : 0;
}
int zuImpGeometryPatch::getCvsInV(int patch) const {
    return inList(_cvsInV.get(), patch) ? _cvsInV->get(static_cast<uint32_t>(patch)) : 0;
}
unsigned zuImpGeometryPatch::getPatchFlags(int patch) const {
    return inList(_patchFlags.get(), patch) ? _patchFlags->get(static_cast<uint32_t>(patch)) : 0u;
}
int zuImpGeometryPatch::getPatchType(int patch) const {
    return inList(_patchType.get(), patch) ? _patchType->get(static_cast<uint32_t>(patch)) : 0;
}

zuSmartPointer<zuNode> zuImpGeometryPatch::createGeometryNode(zuImpVertexTable* table, zuIndexArray*,
                                                              zuVertexArray2* array) {
    const zuImpGeometryBuilder2* builder = table ? table->getGeometryBuilder() : nullptr;
    // Without a builder or vertices there is no node of this module's own, which is the same
    // answer as the base class gives.
    if (!builder || !array) return nullptr;
    zuSmartPointer<zuGeometry> geometry = zuCreate<zuGeometry>(zuGetMemoryPool("Geometry"));
    geometry->setAutoBound(true);
    geometry->setName(getNameRef().isEmpty() ? builder->getNameRef() : getNameRef());
    const uint64_t vertices = array->getVertexCount();
    uint64_t next = 0;
    for (int p = 0; p < _numPatches; ++p) {
        const int u = getCvsInU(p), v = getCvsInV(p);
        // The product is taken in 64 bits, since two large int counts would overflow an int. A
        // negative count gives -1, which the next test rejects; a zero count gives 0 and passes.
        const int64_t points = u >= 0 && v >= 0 ? int64_t(u) * v : -1;
        if (points < 0 || next + uint64_t(points) > vertices) {
            zuReportError(
                "Geometry %s: patch %d asks for %d x %d control points where %llu vertices are left; it "
                "and the patches after it are left out.",
                builder->getName(), p, u, v, static_cast<unsigned long long>(vertices - next));
            // Later patches start where this one would have ended, so none of them can be placed
            // once it fails. With 40 vertices and three 4 x 4 patches, the first two take 0..15
            // and 16..31, and the third stops the loop because 48 exceeds 40.
            break;
        }
        zuSmartPointer<zuPatchAttr> patch = zuCreate<zuPatchAttr>(zuGetMemoryPool("Attribute"));
        patch->setControlPointCounts(u, v);
        patch->setPatchType(getPatchType(p));
        patch->setPatchFlags(getPatchFlags(p));
        patch->setControlPoints(
            copyVertices(array, static_cast<uint32_t>(next), static_cast<uint32_t>(points)));
        geometry->appendAttr(patch);
        next += uint64_t(points);
    }
    return geometry.get();
}
