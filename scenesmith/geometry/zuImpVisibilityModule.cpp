/*
 * Puts the node under a new switch and aims a data pump at its child mask, or hands the node back
 * untouched without an interface.
 */
#include "scenesmith/geometry/zuImpVisibilityModule.h"

#include "foundation/sg/zuSwitch.h"

ZU_IMPLEMENT_CLASS(zuImpVisibilityModule)

zuSmartPointer<zuNode> zuImpVisibilityModule::decorateGeometryNode(zuImpVertexTable*, zuNode* node,
                                                                   zuAttrSet*, zuNode*) {
    if (!_dataPumpInterface || !node) return node;
    zuMemoryPool* pool = zuGetMemoryPool("Node");
    zuSmartPointer<zuSwitch> visibility = zuCreate<zuSwitch>(pool);
    visibility->setName(getNameRef());
    zuSmartPointer<Tovi::Utils::zuDataPump> pump = zuCreate<Tovi::Utils::zuDataPump>(pool);
    pump->setDestByFieldName(visibility, "_childMask");
    pump->setDataPumpInterface(_dataPumpInterface);
    // The pump is kept in the module as well, since the returned switch gives no access to it.
    _dataPump = pump;
    visibility->appendChild(node);
    return visibility.get();
}
