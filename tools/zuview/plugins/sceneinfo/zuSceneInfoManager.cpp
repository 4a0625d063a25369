/*
 * Collects the scene infos offered to the manager and reports each on standard output, storing it
 * before countNodes walks its graph for the printed count.
 */
#include "tools/zuview/plugins/sceneinfo/zuSceneInfoManager.h"

#include "foundation/sg/zuIterateGraph.h"

#include <cstdio>

ZU_IMPLEMENT_CLASS(zuSceneInfoManager)

zuSceneInfo* zuSceneInfoManager::getScene(int i) const {
    // Negative indices must stop here: cast to uint32_t, -1 would become 4294967295.
    return i >= 0 ? static_cast<zuSceneInfo*>(_scenes->get(static_cast<uint32_t>(i))) : nullptr;
}

int zuSceneInfoManager::countNodes(const zuSceneInfo* scene) {
    zuNode* root = scene ? scene->getSceneGraph() : nullptr;
    if (!root) return 0;
    int count = 0;
    zuForEachNode(
        root, [&count](zuNode*) { ++count; }, true);
    return count;
}

bool zuSceneInfoManager::appendInfo(zuInfo* info) {
    auto* scene = zuCast<zuSceneInfo>(info);
    if (!scene) return false;
    _scenes->append(scene);
    std::printf("scene \"%s\": %d nodes\n", scene->getName() ? scene->getName() : "", countNodes(scene));
    // Flushed so the line appears at once even when standard output is a buffered pipe or file.
    std::fflush(stdout);
    return true;
}

void zuSceneInfoManager::removeAllInfos() {
    _scenes->removeAll();
    _scenes->setCapacity(0);
}
