/*
 * Splits a group's entities by shader index and lets each resulting group's shader builder take
 * part in the rest of the build. The split has to come first, because the later steps find the
 * shader from the group's first entity alone. Before vertices are made, the group's texture
 * coordinate modules are replaced by the ones its shader asks for. The shader builder then extends
 * the vertex format, derives vertex data and wraps the finished geometry.
 */
#include "scenesmith/geometry/zuImpGeometryShaderModule.h"

#include "foundation/core/zuReport.h"
#include "foundation/sg/zuNode.h"
#include "scenesmith/geometry/zuImpGeometryBuilder2.h"
#include "scenesmith/geometry/zuImpGeometryTextureCoordinates.h"
#include "scenesmith/geometry/zuImpVertexTable.h"

#include <vector>

ZU_IMPLEMENT_CLASS(zuImpGeometryShaderModule)

namespace {
// Entities with a shader index out of range are reported one by one up to this many per split.
constexpr int kReportedIndices = 10;
} // namespace

void zuImpGeometryShaderModule::setShaderCount(int count) {
    if (checkCount(count)) _shaders->setCount(static_cast<uint32_t>(count));
}

void zuImpGeometryShaderModule::setShader(int i, zuImpShaderBuilder* shader) {
    if (i >= 0 && static_cast<uint32_t>(i) < _shaders->getCount())
        _shaders->set(static_cast<uint32_t>(i), shader);
}

zuImpShaderBuilder* zuImpGeometryShaderModule::getShader(int i) const {
    return i >= 0 && static_cast<uint32_t>(i) < _shaders->getCount() ? _shaders->get(static_cast<uint32_t>(i))
                                                                     : nullptr;
}

// Reading the first entity is enough because buildGroups puts entities with different valid shader
// indices in different groups. An empty group, or an index without a shader, gives null.
zuImpShaderBuilder* zuImpGeometryShaderModule::getGroupShader(const zuImpVertexTable* table) const {
    const zuImpVertexGroup* group = table ? table->getVertexGroup() : nullptr;
    const zuImpGeometryBuilder2* builder = table ? table->getGeometryBuilder() : nullptr;
    if (!group || !builder || group->getIndexCount() == 0) return nullptr;
    return getShader(getEntityShaderIndex(group->getIndex(0), builder->getEntitySize()));
}

zuSmartPointer<zuImpVertexGroupList> zuImpGeometryShaderModule::buildGroups(zuImpGeometryBuilder2* builder,
                                                                            zuImpVertexGroup* group) {
    const int shaders = getShaderCount();
    if (shaders < 1 || !builder || !group) return nullptr;
    // Slot 0 holds the entities without shader, slot s + 1 those of shader s.
    std::vector<zuSmartPointer<zuImpVertexGroup>> slots(size_t(shaders) + 1);
    const int size = builder->getEntitySize();
    int outside = 0;
    for (int i = 0; i < group->getIndexCount(); ++i) {
        const int entity = group->getIndex(i);
        int s = getEntityShaderIndex(entity, size);
        if (s >= shaders) {
            // With 13 bad entities, 10 are reported here and the message after the loop counts the
            // other 3.
            if (outside++ < kReportedIndices)
                zuReportError("Shader index out of range (%d/%d) for geometry %s", s, shaders,
                              builder->getName());
            s = -1;
        }
        // Any negative index means no shader. With 3 shaders, index 2 goes to slot 3, while -4 and
        // the out-of-range 5 both end in slot 0.
        if (s < 0) s = -1;
        zuSmartPointer<zuImpVertexGroup>& slot = slots[size_t(s + 1)];
        // Groups are made on first use, so a shader that no entity uses leaves its slot null and
        // adds no group.
        if (!slot) slot = createGroupAndCopyModules(group, true);
        slot->appendIndex(entity);
    }
    if (outside > kReportedIndices)
        zuReportError("Geometry %s: %d more entities have a shader index out of range.", builder->getName(),
                      outside - kReportedIndices);
    zuSmartPointer<zuImpVertexGroupList> groups = zuCreate<zuImpVertexGroupList>(zuGetMemoryPool("Geometry"));
    for (zuImpVertexGroup* g : slots)
        if (g) groups->append(g);
    // If all entities landed in one slot, this sets groups to null and hands the module list,
    // including this module, to the original group; null then means no split.
    packGroups(groups, group);
    return groups;
}

void zuImpGeometryShaderModule::validateGroup(zuImpVertexTable* table) {
    zuImpVertexGroup* group = table ? table->getVertexGroup() : nullptr;
    if (!group || !group->hasModule(this)) return;
    zuImpGeometryModuleList* modules = group->getModules();

    // The group's texture coordinates are put back only where the shader asks for them.
    std::vector<zuSmartPointer<zuImpGeometryTextureCoordinates>> removed;
    // Going backwards keeps the indices still to be visited valid after a removal, and inserting
    // at the front of removed restores the original order. The smart pointers there keep the
    // modules alive once they leave the list.
    for (uint32_t i = modules->getCount(); i-- > 0;)
        if (auto* t = zuCast<zuImpGeometryTextureCoordinates>(modules->get(i))) {
            removed.insert(removed.begin(), t);
            modules->remove(i);
        }

    zuImpShaderBuilder* shader = getGroupShader(table);
    if (!shader) {
        // Without a shader, the group also goes on without the texture coordinates taken out
        // above.
        modules->removeObject(this);
        return;
    }
    for (int k = 0; k < shader->getTextureCoordCount(); ++k) {
        const int u = shader->getUVSetIndex(k);
        if (u < 0) continue;
        zuImpGeometryTextureCoordinates* source = nullptr;
        // If several modules carry the same set index, the first in the group's order wins.
        for (zuImpGeometryTextureCoordinates* t : removed)
            if (!source && t->getUVSetIndex() == u) source = t;
        if (!source) {
            zuReportWarning("Shader \"%s\" is asking for texture coordinate set %d which is not found in the "
                            "geometry modules.",
                            shader->getName(), u);
            continue;
        }
        // A new module is made for each request because one source can serve several. If
        // coordinates 0 and 2 of the shader both ask for set 1, two modules with positions 0 and 2
        // share the same index and coordinate lists.
        zuSmartPointer<zuImpGeometryTextureCoordinates> set =
            zuCreate<zuImpGeometryTextureCoordinates>(zuGetMemoryPool("Geometry"));
        set->setName(source->getNameRef());
        // The width must be set before shareIndices, which ignores a module of another width.
        set->setWidth(source->getWidth());
        set->shareIndices(source);
        set->shareTextureCoordinates(source->getTextureCoordinateList());
        set->setUVSetIndex(u);
        set->setInternalPosition(k);
        set->setShaderBuilder(shader);
        // The position is looked up again each time because every insertion moves this module one
        // place on. The new modules thus end up just before it, in the order of k.
        const int at = modules->find(this);
        modules->insert(static_cast<uint32_t>(at >= 0 ? at : int(modules->getCount())), set);
    }
}

// The group's shader builder adds what its kind needs to the vertex format, derives vertex data
// once the arrays are filled, and wraps the geometry in its render state.
void zuImpGeometryShaderModule::configureVertexArray(zuImpVertexTable* table, zuVertexFormat* format) {
    if (zuImpShaderBuilder* shader = getGroupShader(table)) shader->configureVertexArray(table, format);
}

void zuImpGeometryShaderModule::validateVertexData(zuImpVertexTable* table, zuIndexArray* indices,
                                                   zuVertexArray2* array) {
    if (zuImpShaderBuilder* shader = getGroupShader(table)) shader->validateVertexData(table, indices, array);
}

zuSmartPointer<zuNode> zuImpGeometryShaderModule::decorateGeometryNode(zuImpVertexTable* table, zuNode* node,
                                                                       zuAttrSet* set, zuNode* source) {
    zuImpShaderBuilder* shader = getGroupShader(table);
    // A group without a shader passes its decoration on unchanged.
    if (!shader || !table->getGeometryBuilder()) return node;
    // The shader builder gets its root before it is asked for the subgraph.
    shader->setRoot(table->getGeometryBuilder()->getSceneGraphBuilder());
    zuSmartPointer<zuNode> shaped = shader->getSubGraph(table, set, source);
    // A shader that puts a node above the set puts it in the set's place, so a decoration that
    // already holds the set (an earlier module's switch, say) holds the shader's node now.
    return node == set ? shaped : (shaped ? zuSmartPointer<zuNode>(node) : nullptr);
}
