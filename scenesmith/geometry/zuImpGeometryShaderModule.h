#pragma once
// Shader index per entity: splits the entities into one vertex group per shader builder (and one
// for the entities without shader), puts texture-coordinate modules in place for the sets each
// shader asks for, and hands the group's vertex format, vertex data and decoration to its shader.
// Its indices are shader indices (the width is the entity size: one per entity).
#include "scenesmith/appearance/zuImpShaderBuilder.h"
#include "scenesmith/geometry/zuImpGeometryModule.h"

#define ZU_FIELDS_zuImpGeometryShaderModule(F)                                                               \
    F(zuSmartPointer<zuImpShaderBuilderList>, _shaders, nullptr, .owned())

class ZU_SCENESMITH_API zuImpGeometryShaderModule : public zuImpGeometryModule {
    ZU_DECLARE_CLASS(zuImpGeometryShaderModule, zuImpGeometryModule)
public:
    // One group per shader index in use (those without shader first), or null when every entity
    // names the same one. An index at or above the shader count is an error and counts as none.
    zuSmartPointer<zuImpVertexGroupList> buildGroups(zuImpGeometryBuilder2* builder,
                                                     zuImpVertexGroup* group) override;
    // Replaces the group's texture-coordinate modules by the sets its shader asks for, or drops
    // them and this module when the group has no shader.
    void validateGroup(zuImpVertexTable* table) override;
    void configureVertexArray(zuImpVertexTable* table, zuVertexFormat* format) override;
    void validateVertexData(zuImpVertexTable* table, zuIndexArray* indices, zuVertexArray2* array) override;
    zuSmartPointer<zuNode> decorateGeometryNode(zuImpVertexTable* table, zuNode* node, zuAttrSet* set,
                                                zuNode* source) override;
    bool readsIndices() const override { return true; }

    // The shader builders by shader index (entries may be null). The count resizes the list (a
    // negative count is reported and ignored); setShader ignores an index outside it.
    void setShaderCount(int count);
    int getShaderCount() const { return static_cast<int>(_shaders->getCount()); }
    void setShader(int i, zuImpShaderBuilder* shader);
    zuImpShaderBuilder* getShader(int i) const;
    zuImpShaderBuilderList* getShaders() const { return _shaders; }

    // The shader index of an entity (its first corner's index), and the shader builder of a
    // table's group (that of its first entity; null for none).
    int getEntityShaderIndex(int64_t entity, int entitySize) const {
        return getCornerIndex(entity * (entitySize > 0 ? entitySize : 1));
    }
    zuImpShaderBuilder* getGroupShader(const zuImpVertexTable* table) const;
};
