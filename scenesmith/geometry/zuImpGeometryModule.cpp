/*
 * Supplies the default behaviour of a module and the helpers that derived modules use for index
 * lists and groups. By default a module joins a group without splitting it, makes no node and
 * passes decoration through. A module that splits can fill groups from createGroupAndCopyModules
 * and finish with packGroups, whose result suits what the builder expects of buildGroups.
 */
#include "scenesmith/geometry/zuImpGeometryModule.h"

#include "foundation/core/zuReport.h"
#include "foundation/sg/zuNode.h"
#include "scenesmith/geometry/zuImpVertexTable.h"

ZU_IMPLEMENT_CLASS(zuImpGeometryModule)
ZU_IMPLEMENT_OBJECT_LIST(zuImpGeometryModuleList, zuImpGeometryModule)

zuSmartPointer<zuImpVertexGroupList> zuImpGeometryModule::buildGroups(zuImpGeometryBuilder2*,
                                                                      zuImpVertexGroup* group) {
    // Joining here is what gets the module called in the later steps, which walk the group's
    // modules.
    if (group) group->appendModule(this);
    return nullptr;
}

zuSmartPointer<zuNode> zuImpGeometryModule::createGeometryNode(zuImpVertexTable*, zuIndexArray*,
                                                               zuVertexArray2*) {
    return nullptr;
}

zuSmartPointer<zuNode> zuImpGeometryModule::decorateGeometryNode(zuImpVertexTable*, zuNode* node, zuAttrSet*,
                                                                 zuNode*) {
    return node;
}

int zuImpGeometryModule::findUnusableData(int from) const {
    for (int i = from > 0 ? from : 0, n = getDataCount(); i < n; ++i)
        if (!isDataUsable(i)) return i;
    return -1;
}

bool zuImpGeometryModule::isSameKind(const zuImpGeometryModule* other) const {
    // Compares the exact class, so a derived module counts as another kind than its base.
    return other && other->getMeta() == getMeta();
}

void zuImpGeometryModule::setWidth(int width) {
    if (width >= 1) _width = width;
}

void zuImpGeometryModule::setIndex(int i, int value) {
    if (i >= 0 && static_cast<uint32_t>(i) < _indices->getCount())
        _indices->set(static_cast<uint32_t>(i), value);
}

int zuImpGeometryModule::getIndex(int i) const {
    return i >= 0 && static_cast<uint32_t>(i) < _indices->getCount() ? _indices->get(static_cast<uint32_t>(i))
                                                                     : -1;
}

void zuImpGeometryModule::setIndices(int first, const int* values, int count) {
    const int64_t have = _indices->getCount();
    if (!values || first < 0 || count <= 0 || first >= have) return;
    // Clipped to the list's end: with 10 indices, 5 values from position 8 write only 2. The
    // 64-bit sum cannot overflow.
    const int64_t n = first + int64_t(count) <= have ? count : have - first;
    std::memcpy(_indices->data() + first, values, size_t(n) * sizeof(int));
}

void zuImpGeometryModule::shareIndices(const zuImpGeometryModule* other) {
    // Both modules then hold one list, so a later setIndex or sizeIndices on either changes both.
    // Equal widths keep the corner-to-index mapping the same.
    if (other && other != this && other->_width == _width) _indices = other->_indices;
}

void zuImpGeometryModule::sizeIndices(int64_t corners) {
    const int64_t width = _width > 0 ? _width : 1;
    const int64_t n = corners > 0 ? (corners + width - 1) / width : 0;
    _indices->setCount(n < int64_t(INT32_MAX) ? static_cast<uint32_t>(n) : uint32_t(INT32_MAX));
}

std::string zuImpGeometryModule::describe() const {
    std::string text = getMeta()->getName().text();
    if (!getNameRef().isEmpty()) text += std::string(" \"") + getName() + "\"";
    return text;
}

bool zuImpGeometryModule::checkCount(int count) const {
    if (count >= 0) return true;
    zuReportWarning("Module %s: the count %d is negative; it is ignored.", describe().c_str(), count);
    return false;
}

zuSmartPointer<zuImpVertexGroup> zuImpGeometryModule::createGroupAndCopyModules(zuImpVertexGroup* group,
                                                                                bool withSelf) {
    zuMemoryPool* pool = zuGetMemoryPool("Geometry");
    zuSmartPointer<zuImpVertexGroup> made = zuCreate<zuImpVertexGroup>(pool);
    zuSmartPointer<zuImpGeometryModuleList> modules = zuCreate<zuImpGeometryModuleList>(pool);
    // The list is copied so that adding a module to the new group leaves the source group's list
    // alone.
    if (group && group->getModules()) modules->copyFrom(group->getModules());
    if (withSelf) modules->append(this);
    made->setModules(modules);
    return made;
}

void zuImpGeometryModule::packGroups(zuSmartPointer<zuImpVertexGroupList>& groups, zuImpVertexGroup* group) {
    if (!groups) return;
    // Walks backwards, so a removal does not shift entries still to be visited.
    for (uint32_t i = groups->getCount(); i-- > 0;) {
        zuImpVertexGroup* g = groups->get(i);
        if (!g || g->getIndexCount() == 0) groups->remove(i);
    }
    // A single remaining part is folded into the original group and the list becomes null, which
    // buildVertexGroups reads as not split. An empty list stays, and the group is dropped.
    if (groups->getCount() != 1 || !group) return;
    zuImpVertexGroup* only = groups->get(0);
    group->setModules(only->getModules());
    group->setIndices(only->getIndices());
    groups = nullptr;
}
