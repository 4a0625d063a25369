/*
 * Holds a group's entity indices and its modules, and finds modules by class through repeated
 * searches that each start after the previous hit.
 */
#include "scenesmith/geometry/zuImpVertexGroup.h"

ZU_IMPLEMENT_CLASS(zuImpVertexGroup)
ZU_IMPLEMENT_OBJECT_LIST(zuImpVertexGroupList, zuImpVertexGroup)

void zuImpVertexGroup::appendModule(zuImpGeometryModule* module) {
    if (!module) return;
    if (!_modules) _modules = zuCreate<zuImpGeometryModuleList>(getMemoryPool());
    _modules->append(module);
}

void zuImpVertexGroup::makeIdentity(int n) {
    // A negative n gives an empty list, and the loop below then does not run.
    _indices->setCountUninitialized(n > 0 ? static_cast<uint32_t>(n) : 0u);
    int* d = _indices->data();
    for (int i = 0; i < n; ++i) d[i] = i;
}

int zuImpVertexGroup::getModuleIndex(const zuMetaObject* meta, int start) const {
    if (!meta || !_modules) return -1;
    return _modules->findByMeta(meta, false, start > 0 ? static_cast<uint32_t>(start) : 0u);
}

zuSmartPointer<zuImpGeometryModuleList> zuImpVertexGroup::getModuleList(const zuMetaObject* meta) const {
    zuSmartPointer<zuImpGeometryModuleList> found;
    // Restarting at i + 1 keeps the group's order and ends on the first -1; without a match no
    // list is made.
    for (int i = getModuleIndex(meta); i >= 0; i = getModuleIndex(meta, i + 1)) {
        if (!found) found = zuCreate<zuImpGeometryModuleList>(getMemoryPool());
        found->append(getModule(i));
    }
    return found;
}
