/*
 * Collects a mesh in tables (positions, normals, colours, texture-coordinate sets, triangles that
 * index them, shaders) and later builds scene nodes from them. validate only passes the root on
 * and queues the builder; delayedValidate then sorts the triangles into one group per shader and
 * turns each group into a node, through its shader or directly with buildGeometry, which merges
 * equal corners into vertices. Table sizes must be set before entries, since the entry setters
 * ignore an index outside the table. writeXMLFile and readXMLFile carry the same tables to and
 * from a text dump and have to agree on its exact wording.
 */
#include "scenesmith/geometry/zuImpGeometryBuilder.h"

#include "foundation/attrs/zuGeometryAttr2.h"
#include "foundation/core/zuReport.h"
#include "foundation/gfx/zuIndexArray.h"
#include "foundation/sg/zuAttrSet.h"
#include "scenesmith/appearance/zuImpMultiTextureShaderBuilder.h"
#include "scenesmith/rig/zuImpLightBuilder.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"
#include "scenesmith/scene/zuImpXMLDump.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

ZU_IMPLEMENT_CLASS(zuImpGeometryBuilder)

namespace {

// Bad triangles are reported one by one up to this many per builder, then counted.
constexpr int kReportedTriangles = 10;

// An infinity or NaN in one component is enough to fail; checkTriangle uses this on positions.
bool isFinite(const zuVec3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// With 4 entries, 0 to 3 pass while -1 and 4 do not; an empty table accepts no index. The sign is
// tested before the cast to unsigned.
bool inTable(int i, uint32_t count) { return i >= 0 && static_cast<uint32_t>(i) < count; }

} // namespace

// ---- tables ------------------------------------------------------------------------------------

void zuImpGeometryBuilder::setVerticesCount(int count) {
    // The cast below would turn -1 into 4294967295 entries, so a negative count is refused and the
    // table keeps its size. The other count setters refuse it in the same way.
    if (count < 0) {
        zuReportWarning("Geometry %s: the vertex count %d is negative; it is ignored.", getName(), count);
        return;
    }
    _vertexCache->setCount(static_cast<uint32_t>(count));
}

// An index outside the table is dropped without a report, as in the other setters of single
// entries.
void zuImpGeometryBuilder::setVertex(int i, const zuVec3f& position) {
    if (inTable(i, _vertexCache->getCount())) _vertexCache->set(static_cast<uint32_t>(i), position);
}

void zuImpGeometryBuilder::setNormalCount(int count) {
    if (count < 0) {
        zuReportWarning("Geometry %s: the normal count %d is negative; it is ignored.", getName(), count);
        return;
    }
    _normalCache->setCount(static_cast<uint32_t>(count));
    // Set even for a count of 0, unlike the colour and texture-coordinate flags, so a caller
    // without normals should not call this at all; readXMLFile takes care of that.
    _hasNormals = true;
}

void zuImpGeometryBuilder::setNormal(int i, const zuVec3f& normal) {
    if (inTable(i, _normalCache->getCount())) _normalCache->set(static_cast<uint32_t>(i), normal);
}

void zuImpGeometryBuilder::setVertexColorCount(int count) {
    if (count < 0) {
        zuReportWarning("Geometry %s: the colour count %d is negative; it is ignored.", getName(), count);
        return;
    }
    _colorCache->setCount(static_cast<uint32_t>(count));
    // Tells buildGeometry whether to take the mesh's own colours or to write white where the
    // shader wants colours.
    _hasColors = count > 0;
}

void zuImpGeometryBuilder::setVertexColor(int i, const zuVec4f& color) {
    if (inTable(i, _colorCache->getCount())) _colorCache->set(static_cast<uint32_t>(i), color);
}

void zuImpGeometryBuilder::setUVSetCount(int count) {
    if (count < 0) {
        zuReportWarning("Geometry %s: the texture-coordinate set count %d is negative; it is ignored.",
                        getName(), count);
        return;
    }
    _uvSets->setCount(static_cast<uint32_t>(count));
    // Says that sets exist, not that they hold coordinates; hasTextureCoordinate looks into the
    // tables for that.
    _hasTextureCoord = count > 0;
}

// The middle step of three: setUVSetCount makes the slots, this sizes the table of one slot, and
// setTextureCoord fills it.
void zuImpGeometryBuilder::setTextureCoordCount(int set, int count) {
    if (!inTable(set, _uvSets->getCount())) return;
    if (count < 0) {
        zuReportWarning("Geometry %s: the texture-coordinate count %d of set %d is negative; it is ignored.",
                        getName(), count, set);
        return;
    }
    // A slot may still be null; its table is made on the first count it gets. The code that reads
    // the sets treats a null slot as a set of size 0.
    zuVec3fList* table = _uvSets->get(static_cast<uint32_t>(set));
    if (!table) {
        zuSmartPointer<zuVec3fList> made = zuCreate<zuVec3fList>(zuGetMemoryPool("Geometry"));
        _uvSets->set(static_cast<uint32_t>(set), made);
        table = made;
    }
    table->setCount(static_cast<uint32_t>(count));
}

// Answers 0 for a set number outside the table and for a slot without a table, so callers can loop
// up to the count without testing for null.
int zuImpGeometryBuilder::getTextureCoordCount(int set) const {
    const zuVec3fList* table =
        inTable(set, _uvSets->getCount()) ? _uvSets->get(static_cast<uint32_t>(set)) : nullptr;
    return table ? static_cast<int>(table->getCount()) : 0;
}

void zuImpGeometryBuilder::setTextureCoord(int set, int i, const zuVec3f& uv) {
    zuVec3fList* table =
        inTable(set, _uvSets->getCount()) ? _uvSets->get(static_cast<uint32_t>(set)) : nullptr;
    if (table && inTable(i, table->getCount())) table->set(static_cast<uint32_t>(i), uv);
}

bool zuImpGeometryBuilder::hasTextureCoordinate() const {
    for (const zuVec3fList* table : *_uvSets)
        if (table && table->getCount() > 0) return true;
    return false;
}

// ---- triangles, shaders, skin, morph targets --------------------------------------------------

int zuImpGeometryBuilder::addTriangle(zuImpTriangle* triangle) {
    // Indices are not checked on entry, as the tables may still be filled afterwards;
    // groupTriangles does it at build time. The number returned is the triangle's place in the
    // cache, which the groups store and the reports name.
    if (!triangle) return -1;
    _triangleCache->append(triangle);
    return static_cast<int>(_triangleCache->getCount()) - 1;
}

void zuImpGeometryBuilder::setShaderCount(int count) {
    if (count < 0) {
        zuReportWarning("Geometry %s: the shader count %d is negative; it is ignored.", getName(), count);
        return;
    }
    // Shaders and transparency flags are resized together, so that slot i means the same shader in
    // both.
    _shaders->setCount(static_cast<uint32_t>(count));
    _transparency->setCount(static_cast<uint32_t>(count));
}

void zuImpGeometryBuilder::setShader(int i, zuImpShaderBuilder* shader) {
    if (inTable(i, _shaders->getCount())) _shaders->set(static_cast<uint32_t>(i), shader);
}

zuImpShaderBuilder* zuImpGeometryBuilder::getShader(int i) const {
    return inTable(i, _shaders->getCount()) ? _shaders->get(static_cast<uint32_t>(i)) : nullptr;
}

void zuImpGeometryBuilder::setTransparent(int i, bool on) {
    if (inTable(i, _transparency->getCount())) _transparency->set(static_cast<uint32_t>(i), on);
}

bool zuImpGeometryBuilder::isTransparent(int i) const {
    return inTable(i, _transparency->getCount()) && _transparency->get(static_cast<uint32_t>(i));
}

void zuImpGeometryBuilder::setMaxMatricesPerTriangle(int n) {
    if (n < 1) {
        zuReportWarning("Geometry %s: a triangle needs room for one matrix at least; %d becomes 1.",
                        getName(), n);
        n = 1;
    }
    _maxMatricesPerTriangle = n;
}

// Clamps to 1..kCountMask, because makeFormat hands this number to the vertex format as the count
// of weights and of blend indices. The report compares the result with the request, so a value
// that already fits passes silently.
void zuImpGeometryBuilder::setMaxMatricesPerVertex(int n) {
    int kept =
        n < 1 ? 1 : (n > static_cast<int>(zuVertexFormat::kCountMask) ? int(zuVertexFormat::kCountMask) : n);
    if (kept != n)
        zuReportWarning("Geometry %s: %d matrices per vertex do not fit the vertex format; %d are kept.",
                        getName(), n, kept);
    _maxMatricesPerVertex = kept;
}

void zuImpGeometryBuilder::setMorphTargetCount(int count) {
    if (count < 0) {
        zuReportWarning("Geometry %s: the morph target count %d is negative; it is ignored.", getName(),
                        count);
        return;
    }
    zuMemoryPool* pool = zuGetMemoryPool("Geometry");
    if (!_morphTargetData) _morphTargetData = zuCreate<zuImpMorphTargetList>(pool);
    // Read before the resize, to know which slots are new. Going from 2 to 5 targets fills slots
    // 2, 3 and 4 and leaves the first two as they were; when the count shrinks the loop does not
    // run.
    uint32_t previous = _morphTargetData->getCount();
    _morphTargetData->setCount(static_cast<uint32_t>(count));
    for (uint32_t t = previous; t < static_cast<uint32_t>(count); ++t)
        _morphTargetData->set(t, zuCreate<zuImpMorphTarget>(pool));
    _morphTargetCount = count;
}

zuImpMorphTarget* zuImpGeometryBuilder::getMorphTarget(int t) const {
    return _morphTargetData && inTable(t, _morphTargetData->getCount())
               ? _morphTargetData->get(static_cast<uint32_t>(t))
               : nullptr;
}

// ---- checks ---------------------------------------------------------------------------------

bool zuImpGeometryBuilder::uvAreOk(const zuImpTriangle* triangle) const {
    // With no triangle, no sets or no coordinate entries there is nothing that could be wrong.
    if (!triangle || _uvSets->getCount() == 0 || !triangle->getUVIndices()) return true;
    for (const zuImpTriangleTextureCoords* entry : *triangle->getUVIndices()) {
        if (!entry) continue;
        // An entry that names a missing set gets size 0, so each of its indices fails the test
        // below. Failing here does not remove the triangle: groupTriangles warns, and
        // buildGeometry uses a default coordinate.
        uint32_t size = static_cast<uint32_t>(getTextureCoordCount(entry->getUVSetIndex()));
        for (int c = 0; c < 3; ++c)
            if (!inTable(entry->getIndex(c), size)) return false;
    }
    return true;
}

// Returns the reason a triangle cannot be built, or null when it can. Both groupTriangles and
// buildGeometry ask it before the corner indices are used on the tables. Normal and colour indices
// count only when their table has entries, so a mesh without normals may carry anything there.
const char* zuImpGeometryBuilder::checkTriangle(const zuImpTriangle* t) const {
    uint32_t points = _vertexCache->getCount(), normals = _normalCache->getCount(),
             colors = _colorCache->getCount();
    for (int c = 0; c < 3; ++c) {
        if (!inTable(t->getPointIndex(c), points)) return "a point index lies outside the positions";
        if (normals && !inTable(t->getNormalIndex(c), normals))
            return "a normal index lies outside the normals";
        if (colors && !inTable(t->getColorIndex(c), colors)) return "a colour index lies outside the colours";
    }
    // A separate loop, because positions may be read only once the first loop has shown the three
    // point indices to be inside the table.
    for (int c = 0; c < 3; ++c)
        if (!isFinite(_vertexCache->get(static_cast<uint32_t>(t->getPointIndex(c)))))
            return "a position is not finite";
    return nullptr;
}

// ---- the build ------------------------------------------------------------------------------

// The vertices of one build, kept compact: a record of floats per distinct vertex (normal, colour,
// then three floats per texture coordinate), found by a linear scan of the vertices made from the
// same position, compared float by float (a NaN equals nothing), numbered by ascending position
// and, within one position, in the order first met. This gives exactly the vertices and numbers of
// a table of vertex objects, without an object per corner.
struct zuImpGeometryBuilder::Build {
    // Texture coordinates per vertex, as many as the group's shader asks for; 0 leaves records of
    // normal and colour alone.
    int coords = 0;
    // Floats per record: 3 for the normal, 4 for the colour and 3 per texture coordinate, so 13
    // with two coordinates. The position is not in the record, since vertices are compared only
    // within one position.
    size_t stride = 7;
    // Records lie end to end, vertex v starting at v * stride. Pointers into this vector do not
    // outlast the next findOrAdd, which may move it.
    std::vector<float> records;
    std::vector<int> position; // per vertex, the position index it was made from
    std::vector<int> next;     // per vertex, the next vertex of the same position (-1: none)
    // Per position, the first and last vertex of its chain through `next`; -1 while the position
    // has no vertex.
    std::vector<int> head, tail;
    std::vector<uint32_t> corners; // per corner, its vertex (after numbering, its new index)
    std::vector<int> order;        // per new index, the vertex

    Build(int positions, int coordsPerVertex)
        : coords(coordsPerVertex), stride(7 + 3 * size_t(coordsPerVertex)) {
        head.assign(size_t(positions), -1);
        tail.assign(size_t(positions), -1);
    }
    const float* record(int v) const { return records.data() + size_t(v) * stride; }
    float* record(int v) { return records.data() + size_t(v) * stride; }
    int vertexCount() const { return static_cast<int>(position.size()); }

    // Returns the vertex equal to record `r` at position p, adding it if there is none. Corners
    // with records A, B, A at position 5 give vertices 0, 1, 0, with head[5] = 0, next[0] = 1 and
    // tail[5] = 1. The record must not lie inside `records`, as the insertion may move that
    // storage while it is being read.
    uint32_t findOrAdd(int p, const float* r) {
        for (int v = head[size_t(p)]; v >= 0; v = next[size_t(v)]) {
            const float* o = record(v);
            size_t i = 0;
            while (i < stride && o[i] == r[i]) ++i;
            if (i == stride) return static_cast<uint32_t>(v);
        }
        int v = vertexCount();
        records.insert(records.end(), r, r + stride);
        position.push_back(p);
        next.push_back(-1);
        // New vertices go to the end of the chain, which keeps it in the order first met; number()
        // relies on that. The first vertex of a position becomes its head instead.
        if (tail[size_t(p)] >= 0)
            next[size_t(tail[size_t(p)])] = v;
        else
            head[size_t(p)] = v;
        tail[size_t(p)] = v;
        return static_cast<uint32_t>(v);
    }

    // Renumbers the vertices and rewrites the corners to match. If vertices 0, 1, 2 were made from
    // positions 5, 2, 5, `order` becomes 1, 0, 2 and corners 0, 1, 2 become 1, 0, 2. It must run
    // once, after the last findOrAdd: the corners are changed in place, and a second run would map
    // them again.
    void number() {
        std::vector<uint32_t> newIndex(position.size());
        order.clear();
        order.reserve(position.size());
        for (size_t p = 0; p < head.size(); ++p)
            for (int v = head[p]; v >= 0; v = next[size_t(v)]) {
                newIndex[size_t(v)] = static_cast<uint32_t>(order.size());
                order.push_back(v);
            }
        for (uint32_t& c : corners) c = newIndex[c];
    }
};

// Null stands for no shader, whether the group is null, its index lies outside the table or the
// slot is empty.
zuImpShaderBuilder* zuImpGeometryBuilder::shaderOf(const zuImpTriangleGroup* group) const {
    return group ? getShader(group->getShaderIndex()) : nullptr;
}

// Chooses what each vertex stores. Normals follow their table; colours are there when the mesh has
// them or the shader wants them, even if buildGeometry then has to write white; room for weights
// and blend indices comes with a skin.
zuVertexFormat zuImpGeometryBuilder::makeFormat(int textureCoordSetCount, bool colorsWanted,
                                                bool indexed) const {
    zuVertexFormat f;
    f.setPositions(true);
    f.setNormals(!_normalCache->isEmpty());
    f.setColors(!_colorCache->isEmpty() || colorsWanted);
    if (_skin) {
        f.setWeightCount(_maxMatricesPerVertex);
        f.setBlendIndexCount(_maxMatricesPerVertex);
    }
    // Indexed geometry of a textured mesh carries one set at least, even when no vertex writes it.
    if (indexed && _hasTextureCoord && textureCoordSetCount < 1) textureCoordSetCount = 1;
    f.setTextureCoordSetCount(textureCoordSetCount);
    return f;
}

void zuImpGeometryBuilder::setFlags(zuNode* geometry) const {
    if (!geometry) return;
    geometry->setFlag(zuNode::kCollidable, _isCollidable);
    geometry->setFlag(zuNode::kInvisible, _isInvisible);
    geometry->setFlag(zuNode::kDynamicGeometry, _isDynamicGeometry);
}

// More vertices than the 16-bit limit bring only a warning; the array is still set up at its full
// size.
void zuImpGeometryBuilder::configureVertexArray(zuVertexArray2* array, zuVertexFormat format,
                                                unsigned count) const {
    if (count > kMaxVertices16)
        zuReportWarning("Vertex array in geometry %s has more than 64K vertices", getName());
    zuVertexArray2Helper::configure(array, format, count);
}

// Builds one geometry node from a group, or null when no usable triangle is left. Two shaders play
// a part: the one the group names decides how many texture coordinates a vertex has and from which
// sets, while the `shader` argument supplies the transforms baked into them, and null skips that
// step.
zuSmartPointer<zuNode> zuImpGeometryBuilder::buildGeometry(const zuImpTriangleGroup* group,
                                                           const zuIntListList*, int textureCoordSetCount,
                                                           bool colorsWanted, zuImpShaderBuilder* shader) {
    if (!group) return nullptr;
    // Indexed geometry stores each distinct vertex once, otherwise each corner gets its own. A
    // quad of two triangles whose shared corners are equal takes 4 vertices and 6 indices, or 6
    // vertices. delayedValidate sets _hasBones before it comes here.
    const bool indexed = _hasBones || _forceIndex;
    if (_morphTargetCount >= 1 && !_reportedMorph) {
        // The morphing road (a morph instance over a morph base) comes with the morphing builders.
        zuReportWarning("Geometry %s: morph targets are not built yet; the mesh is built without them.",
                        getName());
        _reportedMorph = true;
    }
    zuMemoryPool* pool = zuGetMemoryPool("Geometry");

    // The group's corners, as unique vertices.
    zuImpShaderBuilder* groupShader = shaderOf(group);
    // Without texture-coordinate sets or without a shader for the group, vertices carry no
    // coordinate, and corners merge on position, normal and colour alone.
    const int coords = _hasTextureCoord && groupShader ? groupShader->getTextureCoordCount() : 0;
    Build b(static_cast<int>(_vertexCache->getCount()), coords);
    b.corners.reserve(size_t(group->getCount()) * 3);
    const zuVec3fList& normals = *_normalCache;
    const zuVec4fList& colors = *_colorCache;
    std::vector<const zuVec3fList*> sets(static_cast<size_t>(coords), nullptr);
    for (int k = 0; k < coords; ++k) {
        // Layer k of the shader reads the set named here. A set that does not exist stays null,
        // and its corners get the default coordinate.
        int set = groupShader->getUVSetIndex(k);
        sets[size_t(k)] =
            inTable(set, _uvSets->getCount()) ? _uvSets->get(static_cast<uint32_t>(set)) : nullptr;
    }
    // One scratch record for all corners. Each corner overwrites every float of it, so nothing
    // carries over from the one before.
    std::vector<float> r(b.stride);
    for (int g = 0; g < group->getCount(); ++g) {
        const zuImpTriangle* t = getTriangle(group->get(g));
        if (!t || checkTriangle(t)) continue; // reported when the groups were made
        const zuImpTriangleTextureCoordsList* uv = t->getUVIndices();
        // A triangle with fewer entries than the shader has layers gets the default coordinate in
        // all of them, not just in the missing ones.
        const bool uvGiven = uv && static_cast<int>(uv->getCount()) >= coords;
        for (int c = 0; c < 3; ++c) {
            // Without a table each corner gets the same default normal, and likewise the same
            // colour below, so an absent table does not keep corners from merging.
            const zuVec3f n =
                normals.isEmpty() ? zuVec3f() : normals.get(static_cast<uint32_t>(t->getNormalIndex(c)));
            const zuVec4f col =
                colors.isEmpty() ? zuVec4f() : colors.get(static_cast<uint32_t>(t->getColorIndex(c)));
            r[0] = n.x, r[1] = n.y, r[2] = n.z;
            r[3] = col.x, r[4] = col.y, r[5] = col.z, r[6] = col.w;
            for (int k = 0; k < coords; ++k) {
                // Stays in place when the triangle has no entry, the set is missing or the index
                // lies outside it; this is the default coordinate that groupTriangles warns about.
                zuVec3f value(0, 0, 1);
                const zuImpTriangleTextureCoords* entry =
                    uvGiven ? uv->get(static_cast<uint32_t>(k)) : nullptr;
                // The table comes from the shader's layer and the index from the triangle's entry
                // of the same number k.
                const zuVec3fList* set = sets[size_t(k)];
                if (entry && set && inTable(entry->getIndex(c), set->getCount()))
                    value = set->get(static_cast<uint32_t>(entry->getIndex(c)));
                r[7 + 3 * size_t(k)] = value.x, r[8 + 3 * size_t(k)] = value.y,
                          r[9 + 3 * size_t(k)] = value.z;
            }
            // Three corners are added per accepted triangle and none for a skipped one, so the
            // corner count stays a multiple of 3.
            b.corners.push_back(b.findOrAdd(t->getPointIndex(c), r.data()));
        }
    }
    // No triangle of the group could be used; delayedValidate skips the null node.
    if (b.corners.empty()) return nullptr;
    b.number();

    // Static texture transforms of the shader, baked into the coordinates (unless the shader makes
    // them texture matrices, which would apply them a second time).
    for (int k = 0; shader && k < coords; ++k) {
        zuMatrix44f m;
        if (!shader->getTextureCoordMatrix(k, m) || m.isIdentity()) continue;
        // Works on distinct vertices, after merging, so a vertex shared by several corners is
        // transformed once. Doing this per corner would apply the matrix again at each use.
        for (int v = 0; v < b.vertexCount(); ++v) {
            // Skips the 7 floats of normal and colour; coordinate 1 starts at float 10.
            float* uvw = b.record(v) + 7 + 3 * size_t(k);
            zuVec3f p = m.transformPoint(zuVec3f(uvw[0], uvw[1], uvw[2]));
            uvw[0] = p.x, uvw[1] = p.y, uvw[2] = p.z;
        }
    }

    // The vertex array: the distinct vertices in new-index order, or one vertex per corner.
    const zuVertexFormat format = makeFormat(textureCoordSetCount, colorsWanted, indexed);
    // After number() `order` has one entry per distinct vertex and `corners` one per triangle
    // corner, so these are the two possible array sizes.
    const uint32_t count =
        indexed ? static_cast<uint32_t>(b.order.size()) : static_cast<uint32_t>(b.corners.size());
    zuSmartPointer<zuVertexArray2> va = zuCreate<zuVertexArray2>(pool);
    configureVertexArray(va, format, count);
    zuVec3f* positions = va->getPositions()->data();
    zuVec3f* normalOut = format.hasNormals() ? va->getNormals()->data() : nullptr;
    unsigned* colorOut = format.hasColors() ? va->getColors()->data() : nullptr;
    // The smaller of what the vertices carry and what the format has room for. The format may have
    // more sets, such as the one forced for indexed geometry, and those are not written here.
    const int setsOut = coords < format.getTextureCoordSetCount() ? coords : format.getTextureCoordSetCount();
    std::vector<zuVec2f*> uvOut(static_cast<size_t>(setsOut));
    for (int k = 0; k < setsOut; ++k) uvOut[size_t(k)] = va->getTextureCoords(k)->data();
    const unsigned white = zuVec4f(1, 1, 1, 1).packColor();
    for (uint32_t i = 0; i < count; ++i) {
        // The corners hold new indices by now, so both roads end in `order`, which leads back to
        // the vertex whose record is stored. In an indexed array slot i is new index i; otherwise
        // slot i belongs to corner i, whose new index is looked up first.
        const int v = indexed ? b.order[i] : b.order[b.corners[i]];
        const float* rec = b.record(v);
        positions[i] = _vertexCache->get(static_cast<uint32_t>(b.position[size_t(v)]));
        // Takes u and v only; the third component has done its part once the transform above is
        // applied.
        for (int k = 0; k < setsOut; ++k) uvOut[size_t(k)][i] = zuVec2f(rec[7 + 3 * k], rec[8 + 3 * k]);
        // Colours the shader wants but the mesh lacks are white, which leaves the material as it is.
        if (colorOut) colorOut[i] = _hasColors ? zuVec4f(rec[3], rec[4], rec[5], rec[6]).packColor() : white;
        if (normalOut) normalOut[i] = zuVec3f(rec[0], rec[1], rec[2]);
    }
    // The arrays were filled through raw pointers, past the array's own setters, so it has to be
    // told that its contents changed.
    va->dataChanged();
    if (_hasBones && !_reportedSkin) {
        // Blend weights and matrix indices are written by the skin road (it comes with the skin
        // builders); the weights stay 0 until then.
        zuReportWarning("Geometry %s: skinning is not built yet; the mesh is built without its skin.",
                        getName());
        _reportedSkin = true;
    }

    zuSmartPointer<zuGeometryAttr2> attr = zuCreate<zuGeometryAttr2>(pool);
    attr->setVertexArray(va);
    if (indexed) {
        zuSmartPointer<zuIndexArray> ia = zuCreate<zuIndexArray>(pool);
        ia->setIndices(b.corners.data(), static_cast<uint32_t>(b.corners.size()));
        attr->setIndexArray(ia);
    }
    // The corner count gives the number of triangles with and without an index array.
    attr->setPrimitives(ZU_PRIMITIVE_TRIANGLES, static_cast<int>(b.corners.size() / 3), 0);

    zuSmartPointer<zuGeometry> geometry = zuCreate<zuGeometry>(pool);
    setFlags(geometry);
    geometry->setAutoBound(true);
    geometry->setName(getNameRef());
    geometry->appendAttr(attr);
    // Comes after the attribute is appended, because the bound is taken from the vertices it
    // brings.
    geometry->updateBound();
    return geometry.get();
}

// Sorts the usable triangles into groups that hold triangle numbers, not copies. A group is made
// when its first triangle arrives, so an unused shader yields none, and the list runs by ascending
// shader index. Each problem is counted separately and summed up after the loop.
zuSmartPointer<zuImpTriangleGroupList> zuImpGeometryBuilder::groupTriangles() {
    // A mesh without shaders still gets one group, so triangles with shader index 0 are built.
    // With 3 shaders the valid indices are 0 to 2, and index 3 is counted as outside.
    const int shaderGroups = getShaderCount() > 0 ? getShaderCount() : 1;
    zuMemoryPool* pool = zuGetMemoryPool("Geometry");
    std::vector<zuSmartPointer<zuImpTriangleGroup>> groups(static_cast<size_t>(shaderGroups));
    int outside = 0, leftOut = 0, badCoords = 0;
    for (int i = 0; i < getTriangleCount(); ++i) {
        const zuImpTriangle* t = getTriangle(i);
        const int s = t->getShaderIndex();
        // Must precede the use of `s` as an index into the groups below. Such a triangle is
        // counted here and not checked any further.
        if (s < 0 || s >= shaderGroups) {
            ++outside;
            continue;
        }
        if (const char* reason = checkTriangle(t)) {
            // The counter rises for each bad triangle, while the report stops at the limit: 13 bad
            // triangles give 10 single warnings and one line for the remaining 3.
            if (leftOut++ < kReportedTriangles)
                zuReportWarning("Geometry %s: triangle %d is left out: %s.", getName(), i, reason);
            continue;
        }
        // Only a warning: the triangle goes on into its group. The short-circuit keeps the counter
        // from rising for triangles whose coordinates are fine.
        if (!uvAreOk(t) && badCoords++ < kReportedTriangles)
            zuReportWarning("Geometry %s: triangle %d uses a texture coordinate outside its set; the default "
                            "coordinate is used.",
                            getName(), i);
        zuSmartPointer<zuImpTriangleGroup>& g = groups[size_t(s)];
        if (!g) {
            g = zuCreate<zuImpTriangleGroup>(pool);
            g->setShaderIndex(s);
        }
        g->addTriangle(i);
    }
    if (leftOut > kReportedTriangles)
        zuReportWarning("Geometry %s: %d more triangles are left out.", getName(),
                        leftOut - kReportedTriangles);
    if (badCoords > kReportedTriangles)
        zuReportWarning("Geometry %s: %d more triangles use texture coordinates outside their sets.",
                        getName(), badCoords - kReportedTriangles);
    if (outside)
        zuReportWarning("Geometry %s: %d triangles name a shader index outside 0..%d and are not built.",
                        getName(), outside, shaderGroups - 1);
    zuSmartPointer<zuImpTriangleGroupList> list = zuCreate<zuImpTriangleGroupList>(pool);
    for (zuImpTriangleGroup* g : groups)
        if (g) list->append(g);
    return list;
}

// Passes the scene root to the shaders and puts this builder on the root's list of delayed trees;
// the nodes themselves are made in delayedValidate. Without a root there is nowhere to queue,
// which is reported as an error.
void zuImpGeometryBuilder::validate() {
    if (!_root) {
        zuReportError("The scene builder should not be NULL.");
        return;
    }
    // Runs before the test of _deferred, so that shaders set since an earlier call also get the
    // root.
    for (zuImpShaderBuilder* shader : *_shaders)
        if (shader) shader->setRoot(_root);
    // Keeps the builder from being queued twice when validate is called again.
    if (_deferred) return;
    _root->addDelayedTree(this);
    _deferred = true;
}

// Turns the tables into _node: one attribute set with a child per triangle group, or null when no
// group gave a node.
void zuImpGeometryBuilder::delayedValidate() {
    // Sorting the morph targets' delta lists and baking the skin's bind transform into the mesh
    // come with the morphing and skin builders.
    if (getTriangleCount() == 0)
        zuReportWarning("Geometry %s has no triangles: it builds no node.", getName());
    // Bad triangles are reported and left out here, before the shaders or buildGeometry see the
    // groups.
    zuSmartPointer<zuImpTriangleGroupList> groups = groupTriangles();
    // Has to be settled before the groups are built, since buildGeometry reads it to choose
    // between indexed and plain vertices. A skin without bones counts as no skin.
    _hasBones = _skin && _skin->getBoneCount() >= 1;
    // Matrix lists per position and per triangle: filled by the skin road, which also splits the
    // groups into blending groups whose matrices fit one palette.
    zuMemoryPool* pool = zuGetMemoryPool("Geometry");
    zuSmartPointer<zuIntListList> vertexMatrices = zuCreate<zuIntListList>(pool);
    zuSmartPointer<zuIntListList> triangleMatrices = zuCreate<zuIntListList>(pool);
    if (_hasBones) {
        vertexMatrices->setCount(_vertexCache->getCount());
        triangleMatrices->setCount(_triangleCache->getCount());
    }

    zuSmartPointer<zuAttrSet> set = zuCreate<zuAttrSet>(zuGetMemoryPool("Attribute"));
    set->setName(getNameRef());
    for (zuImpTriangleGroup* group : *groups) {
        zuImpShaderBuilder* shader = shaderOf(group);
        // The group's own shader makes the node if there is one. Otherwise the group is built
        // directly, with room for one coordinate set when the mesh has shader slots and none when
        // it has no slots; such a group has no shader to say which set to read.
        zuSmartPointer<zuNode> node =
            shader ? shader->getZUSubGraph(this, group, vertexMatrices)
                   : buildGeometry(group, vertexMatrices, getShaderCount() > 0 ? 1 : 0, false, nullptr);
        if (!node) continue;
        // Only a nameless node takes the mesh's name; a name it already has is kept.
        if (node->getNameRef().isEmpty()) node->setName(getNameRef());
        set->appendChild(node);
    }
    // The skin's matrix list attribute and vertex-blend state come with the skin road as well.
    _node = set->getChildCount() > 0 ? static_cast<zuNode*>(set.get()) : nullptr;
}

// Without a light identifier the mesh is in no list at all, which is kept apart from not being in
// this light's list. With an identifier, a null light answers kNoInLightList.
zuImpTreeBuilder::LightListBehavior zuImpGeometryBuilder::isInLightList(zuImpLightBuilder* light) {
    if (!_lightIdentifier) return kNoCare;
    return light && light->isInNodeList(_lightIdentifier) ? kInLightList : kNoInLightList;
}

// Acts only when the light's list names this mesh. The flag is true if that list includes its
// members and false for another list behaviour; a mesh outside the list, or without an identifier,
// gets nothing here.
void zuImpGeometryBuilder::createOrreryLighting(zuImpLightBuilder* light) {
    if (light && isInLightList(light) == kInLightList)
        appendLightStateAttr(light, light->getListBehavior() == zuImpLightBuilder::kInclude);
}

// ---- the dump -----------------------------------------------------------------------------------

bool zuImpGeometryBuilder::writeXMLFile(zuImpSceneGraphBuilder* root) {
    // The scope supplies the file and takes the outcome in finish. From here on `ok` works as a
    // latch: after the first failed print the remaining ones are skipped, so a broken file is not
    // written any further.
    zuImpXMLWriteScope scope(root);
    zuFile* f = scope.file();
    if (!f) return false;
    // The name stands between quotes in the dump, so it goes through `unquoted` first; an empty
    // one is written as NoName.
    const std::string name =
        getNameRef().isEmpty() ? std::string("NoName") : zuImpXMLDump::unquoted(getName());
    bool ok = f->print("<mesh name=\"%s\">\n", name.c_str()) >= 0;

    ok = ok && f->print("<vertices number=%d>\n", getVerticesCount()) >= 0;
    for (int i = 0; ok && i < getVerticesCount(); ++i) {
        const zuVec3f& v = _vertexCache->get(uint32_t(i));
        ok = f->print("<vtx Id=%d x=%f y=%f z=%f>\n", i, double(v.x), double(v.y), double(v.z)) >= 0;
    }
    ok = ok && f->print("</vertices>\n") >= 0;

    ok = ok && f->print("<normals number=%d>\n", getNormalCount()) >= 0;
    for (int i = 0; ok && i < getNormalCount(); ++i) {
        const zuVec3f& n = _normalCache->get(uint32_t(i));
        ok = f->print("<norm Id=%d x=%f y=%f z=%f>\n", i, double(n.x), double(n.y), double(n.z)) >= 0;
    }
    ok = ok && f->print("</normals>\n") >= 0;

    ok = ok && f->print("<colors number=%d>\n", getVertexColorCount()) >= 0;
    for (int i = 0; ok && i < getVertexColorCount(); ++i) {
        const zuVec4f& c = _colorCache->get(uint32_t(i));
        ok = f->print("<col Id=%d r=%f g=%f b=%f a=%f>\n", i, double(c.x), double(c.y), double(c.z),
                      double(c.w)) >= 0;
    }
    ok = ok && f->print("</colors>\n") >= 0;

    const int sets = getUVSetCount();
    ok = ok && f->print("<uvSets number=%d>\n", sets) >= 0;
    for (int s = 0; ok && s < sets; ++s) {
        const int count = getTextureCoordCount(s);
        // May be null for a slot that was never sized, but its count is then 0 and the loop does
        // not touch it.
        const zuVec3fList* table = _uvSets->get(uint32_t(s));
        ok = f->print("<textureUVW number=%d>\n", count) >= 0;
        for (int i = 0; ok && i < count; ++i) {
            const zuVec3f& uv = table->get(uint32_t(i));
            ok = f->print("<uvw Id=%d u=%f v=%f w=%f>\n", i, double(uv.x), double(uv.y), double(uv.z)) >= 0;
        }
        // readXMLFile matches this closing text exactly as it is spelt here, so the two must
        // change together.
        ok = ok && f->print("</texturesUVW>\n") >= 0;
    }
    ok = ok && f->print("</uvSets>\n") >= 0;

    // Corner items only for the tables there are, so that the reader can check every index.
    const bool normals = getNormalCount() > 0, colors = getVertexColorCount() > 0;
    ok = ok && f->print("<triangles number=%d>\n", getTriangleCount()) >= 0;
    for (int t = 0; ok && t < getTriangleCount(); ++t) {
        const zuImpTriangle* tri = getTriangle(t);
        const zuImpTriangleTextureCoordsList* uv = tri->getUVIndices();
        // The dump has room for one coordinate index per corner, so only the triangle's first
        // entry is written; the reader puts it back as set 0.
        const zuImpTriangleTextureCoords* first = uv && uv->getCount() ? uv->get(0) : nullptr;
        ok = f->print("<tri Id=%d shId=%d>", t, tri->getShaderIndex()) >= 0;
        for (int c = 0; ok && c < 3; ++c) {
            ok = f->print("<pt vtxId=%d", tri->getPointIndex(c)) >= 0;
            if (ok && normals) ok = f->print(" normId=%d", tri->getNormalIndex(c)) >= 0;
            if (ok && colors) ok = f->print(" colId=%d", tri->getColorIndex(c)) >= 0;
            // Written whenever the mesh has sets, with -1 for a triangle without an entry, because
            // the reader expects the item from the set count alone.
            if (ok && sets > 0) ok = f->print(" uvwId=%d", first ? first->getIndex(c) : -1) >= 0;
            ok = ok && f->print(">") >= 0;
        }
        ok = ok && f->print("</tri>\n") >= 0;
    }
    ok = ok && f->print("</triangles>\n") >= 0;

    ok = ok && f->print("<shaders number=%d>\n", getShaderCount()) >= 0;
    for (int i = 0; ok && i < getShaderCount(); ++i) {
        const zuImpShaderBuilder* shader = getShader(i);
        // The type only tells a filled slot (1) from an empty one (0). Empty slots are written as
        // well, so that the shader indices of the triangles still fit after reading.
        ok = f->print("<shader type=%d>\n", shader ? 1 : 0) >= 0;
        if (ok && shader) {
            shader->writeXMLFile(f);
            // The outcome of the shader's own writing is read from the file's failure flag, which
            // brings it into the latch.
            ok = !f->hasWriteFailed();
        }
    }
    ok = ok && f->print("</shaders>\n") >= 0;

    // The transform comes last inside the element, and the reader asks for it at the same place.
    ok = ok && _transformBuilder->writeXMLFile(f);
    ok = ok && f->print("</mesh>\n") >= 0;
    return scope.finish(ok);
}

namespace {

// A line with one count, "<NAME number=%d>%n\n": the %n tells whether its closing text matched.
bool readCount(zuFile* f, const char* format, int& count) {
    // A scan does not count %n in its result, so the value alone proves little: for "<normals
    // number=3" without the closing bracket the result is still 1, but `end` stays 0 and the line
    // is refused.
    int end = 0;
    count = -1;
    return f->scan(format, &count, &end) == 1 && end && count >= 0;
}

// The lines of one table: the count line, one line per entry with its Id and N values (a format
// ending in %n, like the count's), the closing line. Entries are kept as they arrive, and each Id
// must be its line's place.
template <int N>
bool readTable(zuFile* f, const char* open, const char* entry, const char* close,
               std::vector<std::array<float, N>>& out) {
    int count;
    if (!readCount(f, open, count)) return false;
    // The count comes from the text and is not used to reserve memory. A huge number over a short
    // text fails at the first missing line, with no more entries stored than were read.
    for (int i = 0; i < count; ++i) {
        std::array<float, N> v{};
        int id = -1, end = 0, got;
        if constexpr (N == 3)
            got = f->scan(entry, &id, &v[0], &v[1], &v[2], &end);
        else
            got = f->scan(entry, &id, &v[0], &v[1], &v[2], &v[3], &end);
        // N values and the Id make N + 1 conversions, so 4 for a position and 5 for a colour; %n
        // is not counted and is tested through `end`.
        if (got != N + 1 || !end || id != i) return false;
        out.push_back(v);
    }
    return zuImpXMLDump::match(f, close);
}

// The folder of the dump, as a prefix of the file names its shaders name.
std::string folderPrefix(const char* dumpName) {
    // "scenes/room.xml" gives "scenes/", with the slash kept so that a file name can be appended
    // directly; a name without a slash gives no prefix.
    std::string name = dumpName ? dumpName : "";
    size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// A filled shader slot of a dump. The dump names no kind: slots come back as the multi-texture
// kind, whose part lists its layers' textures, on a white material (the layers give the colour).
zuSmartPointer<zuImpShaderBuilder> makeDumpShader() {
    zuSmartPointer<zuImpMultiTextureShaderBuilder> shader =
        zuCreate<zuImpMultiTextureShaderBuilder>(zuGetMemoryPool("Geometry"));
    if (zuImpMaterial* material = shader->getMaterial()) material->setDiffuse(zuVec4f(1, 1, 1, 1));
    return shader.get();
}

} // namespace

// Reads in two phases. The whole element is first parsed into local tables, and any mismatch
// leaves through scope.fail with this builder's tables untouched; after the closing tag the
// setters take everything over. Code that changes the builder therefore belongs below the last
// failure exit.
bool zuImpGeometryBuilder::readXMLFile(zuImpSceneGraphBuilder* root, const char* element) {
    zuImpXMLReadScope scope(root, element);
    if (!scope.isUsable()) return scope.fail();
    zuFile* f = scope.file();
    std::string name;
    if (!zuImpXMLDump::match(f, "<mesh name=") || !zuImpXMLDump::readQuoted(f, name) ||
        !zuImpXMLDump::match(f, ">\n"))
        return scope.fail();

    // The tables come before the triangles in the dump, and their sizes are what the corner
    // indices are checked against.
    std::vector<std::array<float, 3>> vertices, normals;
    std::vector<std::array<float, 4>> colors;
    if (!readTable<3>(f, " <vertices number=%d>%n\n", " <vtx Id=%d x=%f y=%f z=%f>%n\n", "</vertices>\n",
                      vertices) ||
        !readTable<3>(f, " <normals number=%d>%n\n", " <norm Id=%d x=%f y=%f z=%f>%n\n", "</normals>\n",
                      normals) ||
        !readTable<4>(f, " <colors number=%d>%n\n", " <col Id=%d r=%f g=%f b=%f a=%f>%n\n", "</colors>\n",
                      colors))
        return scope.fail();
    int setCount;
    if (!readCount(f, " <uvSets number=%d>%n\n", setCount)) return scope.fail();
    std::vector<std::vector<std::array<float, 3>>> sets;
    for (int s = 0; s < setCount; ++s) {
        sets.emplace_back();
        if (!readTable<3>(f, " <textureUVW number=%d>%n\n", " <uvw Id=%d u=%f v=%f w=%f>%n\n",
                          "</texturesUVW>\n", sets.back()))
            return scope.fail();
    }
    if (!zuImpXMLDump::match(f, "</uvSets>\n")) return scope.fail();

    struct Triangle {
        int shader;
        int point[3], normal[3], color[3], uvw[3];
    };
    auto inside = [](int i, size_t size) { return i >= 0 && size_t(i) < size; };
    int triangleCount;
    if (!readCount(f, " <triangles number=%d>%n\n", triangleCount)) return scope.fail();
    std::vector<Triangle> triangles;
    for (int t = 0; t < triangleCount; ++t) {
        // Starts at zero, so that a triangle read without normals or colours carries index 0 for
        // them, which checkTriangle ignores while those tables are empty.
        Triangle tri{};
        int id = -1, end = 0;
        // The Id must be the triangle's place in the list. The shader index is taken as it is;
        // groupTriangles counts one outside the table and does not build that triangle.
        if (f->scan(" <tri Id=%d shId=%d>%n", &id, &tri.shader, &end) != 2 || !end || id != t)
            return scope.fail();
        for (int c = 0; c < 3; ++c) {
            if (!zuImpXMLDump::match(f, "<pt") || f->scan(" vtxId=%d", &tri.point[c]) != 1 ||
                !inside(tri.point[c], vertices.size()))
                return scope.fail();
            // The item is expected exactly when the normals table has entries, which is the
            // writer's own condition; the colours below follow the same rule.
            if (!normals.empty() &&
                (f->scan(" normId=%d", &tri.normal[c]) != 1 || !inside(tri.normal[c], normals.size())))
                return scope.fail();
            if (!colors.empty() &&
                (f->scan(" colId=%d", &tri.color[c]) != 1 || !inside(tri.color[c], colors.size())))
                return scope.fail();
            tri.uvw[c] = -1;
            // Indices from -1 upwards are accepted. One beyond its set is not refused here:
            // uvAreOk reports it at build time and the default coordinate takes its place.
            if (setCount > 0 && (f->scan(" uvwId=%d", &tri.uvw[c]) != 1 || tri.uvw[c] < -1))
                return scope.fail();
            if (!zuImpXMLDump::match(f, ">")) return scope.fail();
        }
        // A triangle without a coordinate entry is written with -1 at every corner.
        const int missing = (tri.uvw[0] < 0) + (tri.uvw[1] < 0) + (tri.uvw[2] < 0);
        // Either three indices or none: a mix such as 4, -1, 7 is not something the writer
        // produces from valid indices and fails the read.
        if (missing != 0 && missing != 3) return scope.fail();
        if (!zuImpXMLDump::match(f, "</tri>\n")) return scope.fail();
        triangles.push_back(tri);
    }
    if (!zuImpXMLDump::match(f, "</triangles>\n")) return scope.fail();

    int shaderCount;
    if (!readCount(f, " <shaders number=%d>%n\n", shaderCount)) return scope.fail();
    std::vector<zuSmartPointer<zuImpShaderBuilder>> shaders;
    const std::string prefix = folderPrefix(root->getFileXML()->getFileName());
    for (int i = 0; i < shaderCount; ++i) {
        int type;
        // The type line has the shape of a count line, so readCount parses it and refuses a
        // negative type.
        if (!readCount(f, " <shader type=%d>%n\n", type)) return scope.fail();
        zuSmartPointer<zuImpShaderBuilder> shader;
        if (type > 0) {
            shader = makeDumpShader();
            if (!shader->readXMLFile(root, f, prefix.c_str())) return scope.fail();
        }
        // A null is stored for an empty slot, so that later shaders keep their index.
        shaders.push_back(shader);
    }
    if (!zuImpXMLDump::match(f, "</shaders>\n")) return scope.fail();
    readTreePart(scope, false);
    if (!zuImpXMLDump::match(f, "</mesh>\n")) return scope.fail();

    // The whole element is read: the builder takes it.
    setName(name.c_str());
    // Each table is sized before it is filled, as setVertex and its siblings drop entries outside
    // the current size.
    setVerticesCount(int(vertices.size()));
    for (size_t i = 0; i < vertices.size(); ++i)
        setVertex(int(i), zuVec3f(vertices[i][0], vertices[i][1], vertices[i][2]));
    // Skipped when there are no normals, because setNormalCount would raise _hasNormals even for a
    // count of 0.
    if (!normals.empty()) setNormalCount(int(normals.size()));
    for (size_t i = 0; i < normals.size(); ++i)
        setNormal(int(i), zuVec3f(normals[i][0], normals[i][1], normals[i][2]));
    setVertexColorCount(int(colors.size()));
    for (size_t i = 0; i < colors.size(); ++i)
        setVertexColor(int(i), zuVec4f(colors[i][0], colors[i][1], colors[i][2], colors[i][3]));
    setUVSetCount(int(sets.size()));
    for (size_t s = 0; s < sets.size(); ++s) {
        setTextureCoordCount(int(s), int(sets[s].size()));
        for (size_t i = 0; i < sets[s].size(); ++i)
            setTextureCoord(int(s), int(i), zuVec3f(sets[s][i][0], sets[s][i][1], sets[s][i][2]));
    }
    zuMemoryPool* pool = zuGetMemoryPool("Geometry");
    for (const Triangle& t : triangles) {
        zuSmartPointer<zuImpTriangle> tri = zuCreate<zuImpTriangle>(pool);
        tri->setShaderIndex(t.shader);
        tri->setPointIndices(t.point[0], t.point[1], t.point[2]);
        tri->setNormalIndices(t.normal[0], t.normal[1], t.normal[2]);
        tri->setColorIndices(t.color[0], t.color[1], t.color[2]);
        // A triangle dumped with -1 at its corners gets no entry at all, just as it had none when
        // written.
        if (setCount > 0 && t.uvw[0] >= 0) tri->appendTextureCoords(0, t.uvw[0], t.uvw[1], t.uvw[2]);
        addTriangle(tri);
    }
    setShaderCount(int(shaders.size()));
    for (size_t i = 0; i < shaders.size(); ++i) setShader(int(i), shaders[i]);
    // Holds a reference for the delayed step below, so that this builder is still alive when it
    // runs.
    zuSmartPointer<zuImpGeometryBuilder> self = this;
    // Validation is left to the scope instead of being done here. The root has to be set first,
    // since validate stops with an error without one.
    scope.later([self, root] {
        self->setRoot(root);
        self->validate();
    });
    return scope.succeed();
}
