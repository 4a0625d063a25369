#pragma once
// The module geometry builder: a mesh as a number of entities of one size (1 points, 2 lines,
// 3 triangles) and a list of modules, each carrying one kind of per-corner or per-entity data with
// the indices the corners or entities use into it (see zuImpGeometryModule.h). The data stays as
// flat lists, so a mesh of millions of triangles costs a few lists, not an object per triangle.
//
// validate defers the work to the scene's validation, where delayedValidate lets the modules split
// the entities into vertex groups (one per shader, for instance), makes each group's unique
// vertices from the indices of the modules that take part in vertex identity, lets every module
// write its data into the group's vertex array, makes the geometry node (indexed when forced,
// otherwise one vertex per corner) and lets the modules decorate it; the results are gathered
// under one group node, the builder's node.
//
// Bad input never leads to a read outside a list. Checked before a build, with a warning naming
// the builder and the module: a module whose index list does not cover every corner, or a second
// module of one kind, is ignored; an entity whose corner indexes past a module's data, or reaches
// data that is not finite, is left out; the rest is built.
#include "foundation/gfx/zuPrimitive.h"
#include "scenesmith/geometry/zuImpGeometryModule.h"
#include "scenesmith/scene/zuImpTreeBuilder.h"
#include "toolchest/datapump/zuDataPumpInfo.h"

#include <vector>

class zuImpVertexTable;
class zuVertexArray2;
class zuIndexArray;

#define ZU_FIELDS_zuImpGeometryBuilder2(F)                                                                   \
    F(int, _entityCount, 0, )                                                                                \
    F(int, _entitySize, 3, )                                                                                 \
    F(zuSmartPointer<zuImpGeometryModuleList>, _modules, nullptr, .owned())                                  \
    F(bool, _forceIndex, false, )                                                                            \
    F(zuSmartPointer<Tovi::Utils::zuDataPumpInfo>, _dataPumps, nullptr, .pool("Node"))

class ZU_SCENESMITH_API zuImpGeometryBuilder2 : public zuImpTreeBuilder {
    ZU_DECLARE_CLASS(zuImpGeometryBuilder2, zuImpTreeBuilder)
public:
    // The largest vertex array that 16-bit indices reach, and above which the builder warns.
    static constexpr unsigned kMaxVertices16 = 65536;

    // Set the counts before appending modules: appending sizes a module's indices from them. A
    // negative count is reported and ignored.
    void setEntityCount(int count);
    int getEntityCount() const { return _entityCount; }
    // Corners per entity: 1 points, 2 lines, 3 triangles (any other size is drawn as points).
    void setEntitySize(int size) { _entitySize = size; }
    int getEntitySize() const { return _entitySize; }
    // Whether the built geometry stays indexed (otherwise it has one vertex per corner).
    void setForceIndex(bool on) { _forceIndex = on; }
    bool getIndexed() const { return _forceIndex; }

    // Appends a module and answers its index in the module list, after sizing its indices for
    // every corner (entity count x entity size, one index per width corners). A null module, or
    // one whose width is below 1, is refused (-1).
    int appendModule(zuImpGeometryModule* module);
    zuImpGeometryModule* getModule(int i) const {
        return i >= 0 ? _modules->get(static_cast<uint32_t>(i)) : nullptr;
    }
    int getModuleCount() const { return static_cast<int>(_modules->getCount()); }
    zuImpGeometryModuleList* getModules() const { return _modules; }
    // The first module at or after `start` of class `meta` (or derived); -1 when none or for a null
    // class.
    int getModuleIndex(const zuMetaObject* meta, int start = 0) const {
        return getModuleIndex(_modules, meta, start);
    }
    static int getModuleIndex(const zuImpGeometryModuleList* modules, const zuMetaObject* meta,
                              int start = 0);
    // A new list of every module of class `meta` (or derived), in order; null when none.
    static zuSmartPointer<zuImpGeometryModuleList> getModuleList(const zuImpGeometryModuleList* modules,
                                                                 const zuMetaObject* meta);

    // The primitive type the entities are drawn as (1 points, 2 lines, 3 triangles); any other
    // entity size warns and gives points.
    ZU_PRIMITIVE_TYPE getDrawPrimitive() const;

    // The data-pump info of the scene that the modules' pumps go to (null until a module has one).
    Tovi::Utils::zuDataPumpInfo* getDataPumps() const { return _dataPumps; }

    // Defers the build to the scene's validation (once); reports a missing root.
    void validate() override;
    void delayedValidate() override;
    void createOrreryLighting(zuImpLightBuilder* light) override;
    LightListBehavior isInLightList(zuImpLightBuilder* light) override;
    // The module builder has no dump: it writes nothing and reads nothing (both answer true).
    bool writeXMLFile(zuImpSceneGraphBuilder* root) override;
    bool readXMLFile(zuImpSceneGraphBuilder* root, const char* element) override;
    // So its group's dump does not count it.
    bool hasXMLElement() const override { return false; }

    // The steps of one vertex group's build, in the order delayedValidate runs them (modules may
    // call them on tables of their own).
    // The vertex array of the table's vertices, in the format its modules give.
    zuSmartPointer<zuVertexArray2> configureVertexArray(zuImpVertexTable* table);
    // The geometry node of a filled vertex array: a module's own, or plain geometry, deindexed
    // unless indexing is forced.
    zuSmartPointer<zuNode> createGeometryNode(zuImpVertexTable* table, zuVertexArray2* array);
    // The node wrapped in its attribute set and decorated by the modules.
    zuSmartPointer<zuNode> decorateNode(zuImpVertexTable* table, zuNode* node);

private:
    struct Check;
    // The modules a build uses and the entities it builds, with the reports of what is left out.
    zuSmartPointer<zuImpGeometryModuleList> usableModules(int64_t corners);
    zuSmartPointer<zuImpVertexGroup> usableEntities(const zuImpGeometryModuleList* modules);
    zuSmartPointer<zuImpVertexGroupList> buildVertexGroups(const zuImpGeometryModuleList* modules,
                                                           zuImpVertexGroup* all);
    void collectDataPump(zuImpGeometryModule* module);

    // Not reflected: whether validate already put the builder on the root's delayed list, and the
    // pumps the last build gave the scene's info (a new build replaces them).
    bool _deferred = false;
    std::vector<zuSmartPointer<Tovi::Utils::zuDataPump>> _givenPumps;
};

ZU_DECLARE_OBJECT_LIST(ZU_SCENESMITH_API, zuImpGeometryBuilder2List, zuImpGeometryBuilder2)
