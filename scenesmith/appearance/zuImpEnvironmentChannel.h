#pragma once
#include "scenesmith/appearance/zuImpShaderChannel.h"

class zuImpSceneGraphBuilder;

using zuImpCubeFaceIdArray = std::array<zuSmartPointer<zuImpStringId>, 6>;
using zuImpCubeFaceRotationArray = std::array<float, 6>;

// An environment map, given as six cube faces (each a texture identifier and a rotation) or as one
// sphere map. validate turns it into one cube texture registered with the scene's texture map.
#define ZU_FIELDS_zuImpEnvironmentChannel(F)                                                                 \
    F(zuImpCubeFaceIdArray, _cubeFaceTextureList, {}, )                                                      \
    F(zuImpCubeFaceRotationArray, _cubeFaceRotationList, {}, )                                               \
    F(zuSmartPointer<zuImpStringId>, _sphereMapId, nullptr, )

class ZU_SCENESMITH_API zuImpEnvironmentChannel : public zuImpShaderChannel {
public:
    enum CubeFace : int {
        FACE_RIGHT = 0,
        FACE_LEFT = 1,
        FACE_UP = 2,
        FACE_DOWN = 3,
        FACE_FRONT = 4,
        FACE_BACK = 5
    };
    ZU_DECLARE_CLASS(zuImpEnvironmentChannel, zuImpShaderChannel)
public:
    static bool isFace(int face) { return face >= FACE_RIGHT && face <= FACE_BACK; }
    // Stores the face's identifier and its rotation; a face outside the six is ignored.
    void setCubeFaceTexture(int face, zuImpStringId* id, float rotation);
    // Null and 0 for a face outside the six.
    zuImpStringId* getFaceTextureIdentifier(int face) const;
    float getFaceRotation(int face) const;
    zuImpStringId* getSpheremapIdentifier() const { return _sphereMapId; }
    void setSpheremapIdentifier(zuImpStringId* id) { _sphereMapId = id; }
};

ZU_META_ENUM(ZU_SCENESMITH_API, zuImpEnvironmentChannel::CubeFace)

// A reflection of the environment, blended in by an amount.
#define ZU_FIELDS_zuImpReflectionShaderChannel(F) F(float, _reflectionAmount, 1.0f, )

class ZU_SCENESMITH_API zuImpReflectionShaderChannel : public zuImpEnvironmentChannel {
    ZU_DECLARE_CLASS(zuImpReflectionShaderChannel, zuImpEnvironmentChannel)
public:
    float getReflectionAmount() const { return _reflectionAmount; }
    void setReflectionAmount(float a) { _reflectionAmount = a; }
};
