/*
 * Builds the debug displays as plain vectors of world-space positions and colours, then copies
 * them into two drawable geometries, one of lines and one of triangles. A rebuild runs begin, then
 * the add calls, then end. The add calls multiply vertices by the model matrix on the CPU and
 * append whole primitives, and end writes the vertex arrays, sets the primitive counts and
 * refreshes the bounds. Those counts are what getRoot goes by, so pieces added since the last end
 * do not show in it.
 */
#include "tools/zuview/plugins/scene/zuSceneOverlay.h"

#include "foundation/attrs/zuBlendFunctionAttr.h"
#include "foundation/gfx/zuImage.h"
#include "foundation/math/zuAABox.h"

#include <algorithm>
#include <cmath>

ZU_IMPLEMENT_CLASS(zuSceneOverlay)

namespace {

// Each channel is clamped before rounding, so it lands in 0..255; NaN and infinities become 0. An
// input of 0.85 gives 216.75, stored as 217.
uint32_t pack(const zuVec4f& c) {
    auto byte = [](float v) {
        v = std::isfinite(v) ? (v < 0 ? 0 : v > 1 ? 1 : v) : 0;
        return unsigned(std::lround(v * 255.0f));
    };
    return zuImage::packRGBA(byte(c.x), byte(c.y), byte(c.z), byte(c.w));
}

bool finite(zuVec3f v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The matrix that takes normals along with `model` (the inverse transpose of its linear part, as
// fixed-function lighting uses it); false for a matrix without an inverse.
bool normalMatrix(const zuMatrix44f& model, zuMatrix44f& out) {
    zuMatrix44f linear = model;
    // A translation left in would show up in the inverse and, once transposed, in the wrong place
    // of the result. Only rotation, scale and shear matter for a direction.
    linear.setTranslation(zuVec3f());
    zuMatrix44f inverse;
    // A matrix that flattens an axis to zero ends here. Otherwise the result is not normalised: a
    // model scaling by 2 turns the normal (1, 0, 0) into (0.5, 0, 0), which is how addNormals
    // notices scaling.
    if (!linear.getInverse(inverse)) return false;
    out = inverse.transposed();
    return true;
}

} // namespace

void zuSceneOverlay::userResetFields() {
    // The base call comes first because the lines below already dereference the fields.
    zuObject::userResetFields();
    _lines->appendAttr(_lineAttr);
    _tint->appendAttr(_tintAttr);
    // The tint mixes with what it covers by its alpha.
    zuSmartPointer<zuBlendStateAttr> blend = zuCreate<zuBlendStateAttr>(getMemoryPool());
    blend->setEnable(true);
    _tintSet->appendAttr(blend);
    _tintSet->appendAttr(zuCreate<zuBlendFunctionAttr>(getMemoryPool()));
    _tintSet->appendChild(_tint);
    _root->appendChild(_tintSet);
    _root->appendChild(_lines);
    // fill takes the vertex array from the attribute without a null check, so both attributes need
    // theirs from the start.
    for (zuGeometryAttr2* a : {_lineAttr.get(), _tintAttr.get()})
        a->setVertexArray(zuCreate<zuVertexArray2>(getMemoryPool()));
    _lines->setName("overlay lines");
    _tint->setName("overlay tint");
}

// Goes by the primitive counts written in end, so a rebuild that produced nothing gives null and
// the caller can skip the extra walk.
zuNode* zuSceneOverlay::getRoot() const {
    return getLineCount() > 0 || getTintTriangleCount() > 0 ? _root.get() : nullptr;
}

int zuSceneOverlay::getLineCount() const { return _lineAttr->getPrimitiveCount(); }
int zuSceneOverlay::getTintTriangleCount() const { return _tintAttr->getPrimitiveCount(); }

zuAttrSet* zuSceneOverlay::getTintSet() const { return _tintSet; }

// Only the vectors are emptied. The drawable arrays keep the previous contents until end
// overwrites them.
void zuSceneOverlay::begin() {
    _linePositions.clear();
    _lineColors.clear();
    _tintPositions.clear();
    _tintColors.clear();
}

void zuSceneOverlay::line(zuVec3f a, zuVec3f b, uint32_t color) {
    // Both ends are dropped together, which keeps two vertices to a line, and a NaN cannot reach
    // the bounds computed in end.
    if (!finite(a) || !finite(b)) return;
    _linePositions.push_back(a);
    _linePositions.push_back(b);
    _lineColors.push_back(color);
    _lineColors.push_back(color);
}

bool zuSceneOverlay::getLocalBox(const zuGeometry* geometry, zuVec3f& lo, zuVec3f& hi) {
    if (!geometry) return false;
    // A bound that cannot give a box falls through to the computation below.
    if (geometry->getBound() && geometry->getBound()->getBox(lo, hi)) return true;
    zuSmartPointer<zuAABox> box = zuCreate<zuAABox>(zuGetMemoryPool("Temporary"));
    box->makeEmpty();
    // False when there is nothing to bound; callers then skip the geometry and do not read lo and
    // hi.
    return geometry->computeBound(box) && box->getBox(lo, hi);
}

void zuSceneOverlay::addBox(const zuGeometry* geometry, const zuMatrix44f& model, const zuVec4f& color) {
    zuVec3f lo, hi;
    if (!getLocalBox(geometry, lo, hi)) return;
    zuVec3f corner[8];
    // Bits 0, 1 and 2 of i pick hi over lo on x, y and z: corner 5 (binary 101) is hi.x, lo.y,
    // hi.z. Transforming the corners one by one keeps the box aligned with the model's own axes
    // when the model is rotated.
    for (int i = 0; i < 8; ++i)
        corner[i] = model.transformPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
    uint32_t c = pack(color);
    // Corners i and i ^ bit differ along one axis: the twelve edges.
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit)) line(corner[i], corner[i | bit], c);
}

void zuSceneOverlay::addNormals(const zuGeometry* geometry, const zuMatrix44f& model, const zuVec4f& stored,
                                const zuVec4f& invalid, const zuVec4f& scaled, float precision) {
    zuVec3f lo, hi;
    if (!geometry || !getLocalBox(geometry, lo, hi)) return;
    zuMatrix44f toWorld;
    if (!normalMatrix(model, toWorld)) return;
    // A tenth of the geometry's diagonal as it is drawn.
    float length = 0.1f * (model.transformPoint(hi) - model.transformPoint(lo)).length();
    // Written as a negated comparison so that NaN is caught along with zero, as for geometry whose
    // box is a single point.
    if (!(length > 0) || !std::isfinite(length)) return;
    // A negative, NaN or infinite setting becomes 0, the strictest test: the slightest deviation
    // from length 1 then counts.
    if (!(precision >= 0) || !std::isfinite(precision)) precision = 0;
    uint32_t cStored = pack(stored), cInvalid = pack(invalid), cScaled = pack(scaled);
    for (int i = 0; i < geometry->getAttrCount(); ++i) {
        auto* attr = zuCast<zuGeometryAttr2>(geometry->getAttr(i));
        const zuVertexArray2* va = attr ? attr->getVertexArray() : nullptr;
        const zuVec3fList* p = va ? va->getPositions() : nullptr;
        const zuVec3fList* n = va ? va->getNormals() : nullptr;
        if (!p || !n) continue;
        // The lists may differ in length, and the shortest one sets the limit so that no read runs
        // past an end.
        uint32_t count = std::min({va->getVertexCount(), uint32_t(p->getCount()), uint32_t(n->getCount())});
        for (uint32_t v = 0; v < count; ++v) {
            zuVec3f normal = n->get(v);
            float storedLength = normal.length();
            zuVec3f drawn = toWorld.transformVector(normal);
            float drawnLength = drawn.length();
            // The stored length is tested first, so a bad normal counts as invalid whatever the
            // matrix does to it. With precision 0.01 and a model scaled by 2, a stored length of 1
            // is drawn as 0.5 and gets the scaled colour, while a stored length of 2 is drawn as 1
            // and still gets the invalid one.
            uint32_t c = std::fabs(storedLength - 1) > precision  ? cInvalid
                         : std::fabs(drawnLength - 1) > precision ? cScaled
                                                                  : cStored;
            // A normal of length zero has no direction to draw and would divide by zero below.
            if (!(drawnLength > 0)) continue;
            zuVec3f from = model.transformPoint(p->get(v));
            // Dividing by drawnLength gives the lines of one geometry a common length; only the
            // colour tells of a normal's own length.
            line(from, from + drawn * (length / drawnLength), c);
        }
    }
}

void zuSceneOverlay::addTriangleEdges(const zuGeometry* geometry, const zuMatrix44f& model,
                                      const zuVec4f& color) {
    if (!geometry) return;
    uint32_t c = pack(color);
    for (int i = 0; i < geometry->getAttrCount(); ++i) {
        auto* attr = zuCast<zuGeometryAttr2>(geometry->getAttr(i));
        const zuVec3fList* p =
            attr && attr->getVertexArray() ? attr->getVertexArray()->getPositions() : nullptr;
        if (!p) continue;
        // Triangles are handled independently, so an edge shared by two of them is added twice.
        forEachTriangle(attr, [&](uint32_t a, uint32_t b, uint32_t d) {
            zuVec3f pa = model.transformPoint(p->get(a)), pb = model.transformPoint(p->get(b)),
                    pd = model.transformPoint(p->get(d));
            line(pa, pb, c);
            line(pb, pd, c);
            line(pd, pa, c);
        });
    }
}

void zuSceneOverlay::addTint(const zuGeometry* geometry, const zuMatrix44f& model, const zuVec4f& color) {
    if (!geometry) return;
    uint32_t c = pack(color);
    for (int i = 0; i < geometry->getAttrCount(); ++i) {
        auto* attr = zuCast<zuGeometryAttr2>(geometry->getAttr(i));
        const zuVec3fList* p =
            attr && attr->getVertexArray() ? attr->getVertexArray()->getPositions() : nullptr;
        if (!p) continue;
        forEachTriangle(attr, [&](uint32_t a, uint32_t b, uint32_t d) {
            zuVec3f t[3] = {model.transformPoint(p->get(a)), model.transformPoint(p->get(b)),
                            model.transformPoint(p->get(d))};
            // The whole triangle is dropped if one corner is not finite, which keeps the vertex
            // count a multiple of three. The return leaves only the lambda, and the next triangle
            // follows.
            if (!finite(t[0]) || !finite(t[1]) || !finite(t[2])) return;
            for (const zuVec3f& v : t) {
                _tintPositions.push_back(v);
                _tintColors.push_back(c);
            }
        });
    }
}

// Copies one pair of vectors into the attribute's vertex array; positions and colors must be
// equally long, as one index reads both.
void zuSceneOverlay::fill(zuGeometryAttr2* attr, const std::vector<zuVec3f>& positions,
                          const std::vector<uint32_t>& colors, ZU_PRIMITIVE_TYPE type,
                          int verticesPerPrimitive) {
    zuVertexArray2* va = attr->getVertexArray();
    uint32_t n = uint32_t(positions.size());
    // Set up once; later rebuilds only resize the two lists, which keep their storage.
    if (!va->getColors())
        zuVertexArray2Helper::configure(
            va, zuVertexFormat(zuVertexFormat::kPositions | zuVertexFormat::kColors), n);
    else
        va->setVertexCount(n);
    zuVertexArray2Helper h(va);
    for (uint32_t i = 0; i < n; ++i) {
        h.setPosition(i, positions[i]);
        h.setColor(i, colors[i]);
    }
    // Nine positions at three per primitive make 3 triangles. Empty vectors set the count to 0,
    // which is what getRoot checks.
    attr->setPrimitives(type, int(n) / verticesPerPrimitive);
}

void zuSceneOverlay::end() {
    fill(_lineAttr, _linePositions, _lineColors, ZU_PRIMITIVE_LINES, 2);
    fill(_tintAttr, _tintPositions, _tintColors, ZU_PRIMITIVE_TRIANGLES, 3);
    // The bounds are filled in place (a new box per rebuild would allocate every frame).
    for (zuGeometry* g : {_lines.get(), _tint.get()}) {
        zuAABox* box = g->getBoundingBox();
        if (!box) {
            zuSmartPointer<zuAABox> made = zuCreate<zuAABox>(getMemoryPool());
            g->setBound(made);
            box = made;
        }
        // The box still holds the previous rebuild's extent, so it is emptied before the new one
        // is computed into it.
        box->makeEmpty();
        g->computeBound(box);
    }
}
