/*
 * Pairs each texture function with its text name for the meta enum.
 */
#include "foundation/gfx/zuMultiTextureExt.h"

ZU_DEFINE_META_ENUM(zuMultiTextureExt::TEXTURE_FUNCTION, "TEXTURE_FUNCTION",
                    {"REPLACE", zuMultiTextureExt::REPLACE}, {"MODULATE", zuMultiTextureExt::MODULATE},
                    {"ADD", zuMultiTextureExt::ADD})
