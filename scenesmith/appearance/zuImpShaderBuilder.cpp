#include "scenesmith/appearance/zuImpShaderBuilder.h"

#include "scenesmith/scene/zuImpSceneGraphBuilder.h"

ZU_IMPLEMENT_CLASS(zuImpShaderBuilder)
ZU_IMPLEMENT_OBJECT_LIST(zuImpShaderBuilderList, zuImpShaderBuilder)

// No channel exists yet to own a set.
int zuImpShaderBuilder::getUVSetIndex(int) const { return -1; }

zuMatrix44f zuImpShaderBuilder::getTextureCoordTransform(int) const { return zuMatrix44f(); }
