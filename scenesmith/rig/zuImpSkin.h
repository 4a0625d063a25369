#pragma once
// Skin weights of a mesh: one weight per bone and vertex. This is the part geometry builders rely
// on (whether a skin has bones); the weight table, the bones and the bind transform come with the
// skin builders.
#include "foundation/core/zuReflect.h"
#include "scenesmith/scenesmithApi.h"

#define ZU_FIELDS_zuImpSkin(F) F(int, _boneCount, 0, )

class ZU_SCENESMITH_API zuImpSkin : public zuObject {
    ZU_DECLARE_CLASS(zuImpSkin, zuObject)
public:
    // A negative count is taken as 0.
    void setBoneCount(int n) { _boneCount = n > 0 ? n : 0; }
    int getBoneCount() const { return _boneCount; }
};
