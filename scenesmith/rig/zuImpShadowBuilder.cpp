/*
 * Puts a flattened shadow of a tree into the scene graph by placing a shadow shader over the
 * geometry that casts it. The node answered takes the built node's place, so the early exits hand
 * that node back unchanged. The lights come from the scene builder's list, filtered for the tree.
 */
#include "scenesmith/rig/zuImpShadowBuilder.h"

#include "foundation/core/zuReport.h"
#include "foundation/sg/zuPlanarShadowShader.h"
#include "scenesmith/rig/zuImpLightBuilder.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"

#include <cmath>

ZU_IMPLEMENT_CLASS(zuImpShadowBuilder)
ZU_IMPLEMENT_CLASS(zuImpPlanarShadowBuilder)

zuSmartPointer<zuNode> zuImpPlanarShadowBuilder::insertShadow(zuImpTreeBuilder* tree, zuNode* node,
                                                              zuNode* geometry) {
    if (!_castsShadows || !tree) return node;
    const zuVec4f& p = _receiverPlane;
    const bool finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(p.w);
    // Only the normal is tested for length: (0, 0, 0, 5) sums to 0 and is refused whatever its
    // offset. An infinite component would pass that comparison, so finiteness is tested as well.
    if (!finite || !(p.x * p.x + p.y * p.y + p.z * p.z > 0)) {
        zuReportWarning(
            "The planar shadow of \"%s\" has a receiver plane without a normal; it casts no shadow.",
            tree->getNameRef().text());
        return node;
    }
    if (!geometry) return node;

    zuSmartPointer<zuPlanarShadowShader> shader = zuCreate<zuPlanarShadowShader>(zuGetMemoryPool("Shader"));
    shader->setName(tree->getNameRef());
    shader->setShadowPlane(zuVec3f(p.x, p.y, p.z), p.w);
    shader->setColor(_color);
    const bool translucent = _color.w < 1.0f;
    // Opaque black, (0, 0, 0, 1), sums to 0 with w at 1 and sets neither colour nor blending; (0,
    // 0, 0, 0.5) sets both.
    shader->setUseColor(translucent || _color.x + _color.y + _color.z > 0.0f);
    shader->setUseBlending(translucent);

    if (zuImpSceneGraphBuilder* root = tree->getSceneGraphBuilder()) {
        for (zuImpLightBuilder* light : *root->getLightList())
            if (light && light->getProduceShadow() && light->isTreeLighted(tree))
                shader->addLightAttr(light->getLight());
    } else {
        zuReportError("The scene builder should not be NULL.");
    }
    shader->appendChild(geometry);

    if (_hideShadowCaster) return shader.get();
    zuSmartPointer<zuGroup> group = zuCreate<zuGroup>(zuGetMemoryPool("Node"));
    group->setName(tree->getNameRef());
    if (node) group->appendChild(node);
    group->appendChild(shader);
    return group.get();
}
