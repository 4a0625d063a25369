#pragma once
#include "foundation/attrs/zuTextureCubeAttr.h"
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

    // Makes the texture identifier name a cube texture of the scene's texture map. An identifier
    // already registered is kept when it names a cube texture and dropped (with a warning) when it
    // names another kind. Otherwise the cube is built (createCubeAttr) and registered under a name
    // made from what it was built of: "SphereMap:" and the sphere map's identifier, or the six faces
    // with their rotations, or without face texts the channel's name; a cube of that name that is
    // there already is taken instead. A cube that cannot be built is reported and the identifier
    // left as it was.
    void validate(zuImpSceneGraphBuilder* root);

    // A new cube texture from the sphere map when one is named (its image becomes the sphere map,
    // and no faces are set), else from the six faces: each turned by its rotation and converted to
    // the first face's format, the sphere map made from them; the faces land in the cube's
    // numbering (right 1, left 0, up 3, down 2, front 5, back 4). Filters come from the channel's
    // filter, or from the source texture without one. Null when a texture named is not
    // registered with an image (silently), when faces differ in size or cannot be converted
    // (reported), or without a scene builder.
    zuSmartPointer<zuTextureCubeAttr> createCubeAttr(zuImpSceneGraphBuilder* root);

    // The cube image number each face goes to.
    static int cubeImageOf(int face);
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
