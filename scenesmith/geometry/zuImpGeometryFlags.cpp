/*
 * Writes three flags onto the bare geometry node, passed as `source`, and hands the decorated node
 * on unchanged; a null `source` sets nothing.
 */
#include "scenesmith/geometry/zuImpGeometryFlags.h"

#include "foundation/sg/zuNode.h"

ZU_IMPLEMENT_CLASS(zuImpGeometryFlags)

zuSmartPointer<zuNode> zuImpGeometryFlags::decorateGeometryNode(zuImpVertexTable*, zuNode* node, zuAttrSet*,
                                                                zuNode* source) {
    if (source) {
        source->setFlag(zuNode::kCollidable, _collidable);
        source->setFlag(zuNode::kInvisible, _invisible);
        source->setFlag(zuNode::kDynamicGeometry, _dynamicGeometry);
    }
    return node;
}
