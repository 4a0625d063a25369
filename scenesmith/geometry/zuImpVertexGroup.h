#pragma once
// Entities of one mesh that are built together (into one vertex array and one geometry node), and
// the modules that apply to them. A build starts with one group holding every entity and lets each
// module split the groups (for instance one group per shader).
#include "scenesmith/geometry/zuImpGeometryModule.h"

// _modules: the modules that apply to the group, in order (null until the first one).
// _indices: the entity indices of the group, in order.
#define ZU_FIELDS_zuImpVertexGroup(F)                                                                        \
    F(zuSmartPointer<zuImpGeometryModuleList>, _modules, nullptr, )                                          \
    F(zuSmartPointer<zuIntList>, _indices, nullptr, .owned())

class ZU_SCENESMITH_API zuImpVertexGroup : public zuNamedObject {
    ZU_DECLARE_CLASS(zuImpVertexGroup, zuNamedObject)
public:
    zuImpGeometryModuleList* getModules() const { return _modules; }
    void setModules(zuImpGeometryModuleList* modules) { _modules = modules; }
    // Appends a module to the group's list (made on first use); a null module is ignored.
    void appendModule(zuImpGeometryModule* module);
    int getModuleCount() const { return _modules ? static_cast<int>(_modules->getCount()) : 0; }
    zuImpGeometryModule* getModule(int i) const {
        return _modules && i >= 0 ? _modules->get(static_cast<uint32_t>(i)) : nullptr;
    }
    bool hasModule(const zuImpGeometryModule* module) const { return _modules && _modules->contains(module); }

    zuIntList* getIndices() const { return _indices; }
    void setIndices(zuIntList* indices) { _indices = indices ? indices : _indices.get(); }
    void appendIndex(int entity) { _indices->append(entity); }
    // The entity at position i (-1 outside the group).
    int getIndex(int i) const {
        return i >= 0 && static_cast<uint32_t>(i) < _indices->getCount()
                   ? _indices->get(static_cast<uint32_t>(i))
                   : -1;
    }
    int getIndexCount() const { return static_cast<int>(_indices->getCount()); }
    // The entities 0..n-1.
    void makeIdentity(int n);

    // The first module at or after `start` of class `meta` (or derived), -1 when none or for a null
    // class; and a new list of every such module, in order (null when none).
    int getModuleIndex(const zuMetaObject* meta, int start = 0) const;
    zuSmartPointer<zuImpGeometryModuleList> getModuleList(const zuMetaObject* meta) const;
};

ZU_DECLARE_OBJECT_LIST(ZU_SCENESMITH_API, zuImpVertexGroupList, zuImpVertexGroup)
