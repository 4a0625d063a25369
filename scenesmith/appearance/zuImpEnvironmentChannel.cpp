#include "scenesmith/appearance/zuImpEnvironmentChannel.h"

#include "foundation/core/zuReport.h"

using Channel = zuImpEnvironmentChannel;

ZU_DEFINE_META_ENUM(zuImpEnvironmentChannel::CubeFace, "CubeFace", {"FACE_RIGHT", Channel::FACE_RIGHT},
                    {"FACE_LEFT", Channel::FACE_LEFT}, {"FACE_UP", Channel::FACE_UP},
                    {"FACE_DOWN", Channel::FACE_DOWN}, {"FACE_FRONT", Channel::FACE_FRONT},
                    {"FACE_BACK", Channel::FACE_BACK})

namespace {
void registerEnums(zuMetaObject*) { zuMetaEnumFor(static_cast<zuImpEnvironmentChannel::CubeFace*>(nullptr)); }
} // namespace

ZU_IMPLEMENT_CLASS(zuImpEnvironmentChannel, &registerEnums)
ZU_IMPLEMENT_CLASS(zuImpReflectionShaderChannel)

void zuImpEnvironmentChannel::setCubeFaceTexture(int face, zuImpStringId* id, float rotation) {
    if (!isFace(face)) return;
    _cubeFaceTextureList[static_cast<size_t>(face)] = id;
    _cubeFaceRotationList[static_cast<size_t>(face)] = rotation;
}

zuImpStringId* zuImpEnvironmentChannel::getFaceTextureIdentifier(int face) const {
    return isFace(face) ? _cubeFaceTextureList[static_cast<size_t>(face)].get() : nullptr;
}

float zuImpEnvironmentChannel::getFaceRotation(int face) const {
    return isFace(face) ? _cubeFaceRotationList[static_cast<size_t>(face)] : 0.0f;
}
