#pragma once
#include "scenesmith/appearance/zuImpShaderChannel.h"

class zuImpSceneGraphBuilder;

// Where a surface is opaque: a one-component map that can be merged into a diffuse map's alpha.
#define ZU_FIELDS_zuImpOpacityChannel(F)

class ZU_SCENESMITH_API zuImpOpacityChannel : public zuImpShaderChannel {
    ZU_DECLARE_CLASS(zuImpOpacityChannel, zuImpShaderChannel)
public:
    // A diffuse channel for a surface with this opacity map and the diffuse channel d: its texture
    // is d's registered texture (or the texture map's white texture, without d) with this map as
    // alpha, registered under "<d's identifier> - <this identifier>" ("White Texture - ..."),
    // keeping the colour texture's filters and wrapping. The smaller of the two maps is resampled
    // to the larger. The result is a copy of d, or without d a new diffuse channel with this
    // channel's filter, blend type, UV set and UV transform.
    //
    // d itself (null without one) when this channel names no registered texture with an image, and
    // also, after a warning, when the two cannot be merged (other UV sets or transforms, images that
    // do not convert or resample): the shader then goes on with the diffuse map alone.
    zuSmartPointer<zuImpDiffuseShaderChannel> replaceAlpha(zuImpSceneGraphBuilder* root,
                                                           zuImpDiffuseShaderChannel* d);
};
