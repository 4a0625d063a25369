#pragma once
// Texture stages beyond the first: how each stage's texture combines with the result of the
// stages below it.
#include "foundation/core/zuMetaEnum.h"
#include "foundation/gfx/zuGfxApi.h"

class ZU_GFX_API zuMultiTextureExt {
public:
    // REPLACE shows the texture alone (its alpha included), MODULATE multiplies it with what is
    // below, ADD adds its colour to what is below and multiplies the alphas.
    enum TEXTURE_FUNCTION : int { REPLACE = 0, MODULATE = 1, ADD = 2 };
    static bool isValidFunction(int f) { return f >= REPLACE && f <= ADD; }
};

ZU_META_ENUM(ZU_GFX_API, zuMultiTextureExt::TEXTURE_FUNCTION)
