#pragma once
// One kind of mesh data for the module geometry builder (zuImpGeometryBuilder2): per-corner data
// (positions, normals, colours, texture coordinates), per-entity data (shader index, flags,
// visibility, patches, morph targets) or both, with the index each corner or entity uses into the
// module's data. A module takes part in every step of a build through its virtual operations:
// splitting the entities into vertex groups, vertex identity, the vertex format, writing the
// vertex data, making the geometry node and decorating it.
//
// Indices: _indices holds one entry per _width corners; corner g of the mesh (entity e's corner k
// is g = e x entity size + k) reads entry g / _width. A module of per-entity data has the entity
// size as its width.
#include "foundation/core/zuNamedObject.h"
#include "foundation/core/zuObjectList.h"
#include "foundation/gfx/zuVertexFormat.h"
#include "scenesmith/scenesmithApi.h"
#include "toolchest/datapump/zuDataPump.h"

#include <cstring>
#include <string>

class zuAttrSet;
class zuImpGeometryBuilder2;
class zuImpVertexGroup;
class zuImpVertexGroupList;
class zuImpVertexTable;
class zuIndexArray;
class zuNode;
class zuVertexArray2;

#define ZU_FIELDS_zuImpGeometryModule(F)                                                                     \
    F(int, _width, 1, )                                                                                      \
    F(zuSmartPointer<zuIntList>, _indices, nullptr, .owned())                                                \
    F(int, _position, 0, )                                                                                   \
    F(zuSmartPointer<Tovi::Utils::zuDataPumpInterface>, _dataPumpInterface, nullptr, )                       \
    F(zuSmartPointer<Tovi::Utils::zuDataPump>, _dataPump, nullptr, )

class ZU_SCENESMITH_API zuImpGeometryModule : public zuNamedObject {
    ZU_DECLARE_CLASS(zuImpGeometryModule, zuNamedObject)
public:
    // The operations of a build, in this order.

    // Splits `group` into the groups this module's data asks for, or answers null to leave it as
    // it is (the base: no split, and the module joins the group's modules).
    virtual zuSmartPointer<zuImpVertexGroupList> buildGroups(zuImpGeometryBuilder2* builder,
                                                             zuImpVertexGroup* group);
    // Prepares the table's group before its vertices are made (may change its module list).
    virtual void validateGroup(zuImpVertexTable* /*table*/) {}
    // Whether this module's indices take part in vertex identity.
    virtual bool reindexCompareIndices() const { return false; }
    // Adds the components this module writes to the format word.
    virtual void configureVertexArray(zuImpVertexTable* /*table*/, zuVertexFormat* /*format*/) {}
    // Writes this module's data for every output vertex of the table.
    virtual void setVertexData(zuImpVertexTable* /*table*/, zuVertexArray2* /*array*/) {}
    // Derives vertex data once the arrays are filled.
    virtual void validateVertexData(zuImpVertexTable* /*table*/, zuIndexArray* /*indices*/,
                                    zuVertexArray2* /*array*/) {}
    // A node of the module's own making for the table (the base: none, so plain geometry is made).
    virtual zuSmartPointer<zuNode> createGeometryNode(zuImpVertexTable* table, zuIndexArray* indices,
                                                      zuVertexArray2* array);
    // What `node` (the decoration so far) becomes; `set` is the group's attribute set and `source`
    // the geometry node before decoration. Null stops the decoration. The base answers `node`.
    virtual zuSmartPointer<zuNode> decorateGeometryNode(zuImpVertexTable* table, zuNode* node, zuAttrSet* set,
                                                        zuNode* source);
    // Whether this module's data can make geometry transparent, and whether it does for the
    // listed corners (global corner indices).
    virtual bool affectTransparency() const { return false; }
    virtual bool indicesHaveAlpha(const zuIntList* /*corners*/) const { return false; }

    // Checking the input before a build.

    // How many entries the indices point into; -1 when this module's indices are not indices into
    // data of its own.
    virtual int getDataCount() const { return -1; }
    // Whether the data at `i` (below getDataCount) is usable (finite numbers).
    virtual bool isDataUsable(int /*i*/) const { return true; }
    // The first entry at or after `from` that is not usable, or -1 (the base asks isDataUsable).
    virtual int findUnusableData(int from) const;
    // Whether a build reads this module's indices (so that they must cover every corner).
    virtual bool readsIndices() const { return getDataCount() >= 0; }
    // Whether `other` is a module of the same kind, of which a builder takes only the first. The
    // base: a module of exactly the same class.
    virtual bool isSameKind(const zuImpGeometryModule* other) const;

    int getWidth() const { return _width; }
    // Corners sharing one index; at least 1 (anything less is ignored). Set it before the module
    // is appended.
    void setWidth(int width);
    zuIntList* getIndices() const { return _indices; }
    int getIndexCount() const { return static_cast<int>(_indices->getCount()); }
    // Index i of the list; an index out of range is ignored (set) or answers -1 (get).
    void setIndex(int i, int value);
    int getIndex(int i) const;
    // Entries first..first+count-1 from `values`; the part past the list is ignored.
    void setIndices(int first, const int* values, int count);
    // Uses `other`'s index list as its own (the same list: a later change shows in both), as
    // modules whose data shares one index per corner do. Ignored for a null module or another
    // width.
    void shareIndices(const zuImpGeometryModule* other);
    // Sizes the index list for `corners` corners, so that every corner's entry g / _width exists.
    void sizeIndices(int64_t corners);
    // The index corner g reads (-1 outside the list).
    int getCornerIndex(int64_t g) const {
        int64_t i = g / _width;
        return g >= 0 && i < int64_t(_indices->getCount()) ? _indices->get(static_cast<uint32_t>(i)) : -1;
    }

    void setInternalPosition(int position) { _position = position; }
    int getInternalPosition() const { return _position; }
    void setDataPumpInterface(Tovi::Utils::zuDataPumpInterface* dpi) { _dataPumpInterface = dpi; }
    Tovi::Utils::zuDataPumpInterface* getDataPumpInterface() const { return _dataPumpInterface; }
    void setDataPump(Tovi::Utils::zuDataPump* pump) { _dataPump = pump; }
    Tovi::Utils::zuDataPump* getDataPump() const { return _dataPump; }

    // Splitting helpers. A new group whose module list is a copy of `group`'s, with this module
    // appended when `withSelf` is set.
    zuSmartPointer<zuImpVertexGroup> createGroupAndCopyModules(zuImpVertexGroup* group, bool withSelf);
    // Drops the empty entries of `groups`; when exactly one group remains, `group` takes over its
    // module list and indices and `groups` becomes null (no split).
    static void packGroups(zuSmartPointer<zuImpVertexGroupList>& groups, zuImpVertexGroup* group);

    // The module's name for reports: its class, and its name when it has one.
    std::string describe() const;

protected:
    // Whether `count` floats stored from `values` on are all finite: one pass over the exponent
    // bits, which are all set only in NaNs and infinities.
    static bool allFinite(const void* values, size_t count) {
        const unsigned char* bytes = static_cast<const unsigned char*>(values);
        unsigned bad = 0;
        for (size_t i = 0; i < count; ++i) {
            unsigned bits;
            std::memcpy(&bits, bytes + i * sizeof(float), sizeof bits);
            bad |= (bits & 0x7F800000u) == 0x7F800000u;
        }
        return !bad;
    }
    // Calls write(v, i) for every output vertex v of the table (below `limit`) with the index i
    // its representative corner reads from this module (see zuImpVertexTable.h). The writer checks
    // i against its data.
    template <class Write>
    void forEachVertexIndex(const zuImpVertexTable* table, uint32_t limit, Write&& write) const;
    // Reports a negative count given to a data setter.
    bool checkCount(int count) const;
};

ZU_DECLARE_OBJECT_LIST(ZU_SCENESMITH_API, zuImpGeometryModuleList, zuImpGeometryModule)
