#pragma once
#include "foundation/core/zuNamedObject.h"
#include "foundation/core/zuObjectList.h"
#include "foundation/gfx/zuMultiTextureExt.h"
#include "foundation/math/zuMatrix.h"
#include "scenesmith/appearance/zuImpBlendType.h"
#include "scenesmith/appearance/zuImpTextureFilter.h"
#include "scenesmith/scene/zuImpTransformBuilder.h"
#include "toolchest/datapump/zuDataPumpInterface.h"

#include <array>

// One texture input of a shader: the texture by its identifier in the scene's texture map, the
// mesh's UV set it reads, how it blends, and a UV transform that is static (one key) or animated
// (two keys or more, added to the transform builder directly). Kinds add what one shader kind
// needs.
#define ZU_FIELDS_zuImpShaderChannel(F)                                                                      \
    F(zuSmartPointer<zuImpStringId>, _textureIdentifier, nullptr, )                                          \
    F(zuSmartPointer<zuImpTextureFilter>, _filterType, nullptr, .owned())                                    \
    F(zuSmartPointer<zuImpBlendType>, _blendType, nullptr, .owned())                                         \
    F(int, _uvSetIndex, -1, )                                                                                \
    F(int, _textureCoord, -1, )                                                                              \
    F(zuSmartPointer<zuImpTransformBuilder>, _transformBuilder, nullptr, )                                   \
    F(int, _textureStage, -1, )

class ZU_SCENESMITH_API zuImpShaderChannel : public zuNamedObject {
    ZU_DECLARE_CLASS(zuImpShaderChannel, zuNamedObject)
public:
    zuImpStringId* getTextureIdentifier() const { return _textureIdentifier; }
    void setTextureIdentifier(zuImpStringId* id) { _textureIdentifier = id; }
    // The identifier's text, or "" without one.
    const char* getTextureIdentifierText() const;
    // How the texture is filtered (a new channel: the default filter); null keeps the texture's.
    zuImpTextureFilter* getFilterType() const { return _filterType; }
    void setFilterType(zuImpTextureFilter* f) { _filterType = f; }
    zuImpBlendType* getBlendType() const { return _blendType; }
    void setBlendType(zuImpBlendType* b) { _blendType = b; }
    // -1: the channel reads no texture coordinates.
    int getUVSetIndex() const { return _uvSetIndex; }
    void setUVSetIndex(int i) { _uvSetIndex = i; }
    // The output coordinate set, given by the shader the channel is appended to (-1 before).
    int getTextureCoord() const { return _textureCoord; }
    void setTextureCoord(int c) { _textureCoord = c; }
    zuImpTransformBuilder* getTransformBuilder() const { return _transformBuilder; }
    void setTransformBuilder(zuImpTransformBuilder* t) { _transformBuilder = t; }
    // -1: the shader chooses the stage.
    int getTextureStage() const { return _textureStage; }
    void setTextureStage(int s) { _textureStage = s; }

    // The static UV transform: the matrix of the transform builder's only key, the identity when it
    // has none or several (an animation).
    zuMatrix44f getUVTransform() const;
    // Makes the UV transform static and equal to m, creating the transform builder (in this
    // channel's pool) and its key at time 0 as needed. A channel already animated is left alone,
    // with a warning.
    void setUVTransform(const zuMatrix44f& m);
    // Whether the two static UV transforms are the same: no element of their difference is larger
    // in magnitude than the smallest normal float.
    bool hasSameUVTransform(const zuImpShaderChannel* other) const;
};

ZU_DECLARE_OBJECT_LIST(ZU_SCENESMITH_API, zuImpShaderChannelList, zuImpShaderChannel)

// A layer of a multi-textured surface and how it combines with the layers below it.
#define ZU_FIELDS_zuImpDiffuseShaderChannel(F)                                                               \
    F(zuMultiTextureExt::TEXTURE_FUNCTION, _function, zuMultiTextureExt::MODULATE, )

class ZU_SCENESMITH_API zuImpDiffuseShaderChannel : public zuImpShaderChannel {
    ZU_DECLARE_CLASS(zuImpDiffuseShaderChannel, zuImpShaderChannel)
public:
    zuMultiTextureExt::TEXTURE_FUNCTION getFunction() const { return _function; }
    void setFunction(zuMultiTextureExt::TEXTURE_FUNCTION f) { _function = f; }
};

ZU_DECLARE_OBJECT_LIST(ZU_SCENESMITH_API, zuImpDiffuseShaderChannelList, zuImpDiffuseShaderChannel)

// A height or normal map and how deep its relief reads.
#define ZU_FIELDS_zuImpBumpShaderChannel(F) F(float, _bumpDepth, 0.0f, )

class ZU_SCENESMITH_API zuImpBumpShaderChannel : public zuImpShaderChannel {
    ZU_DECLARE_CLASS(zuImpBumpShaderChannel, zuImpShaderChannel)
public:
    float getBumpDepth() const { return _bumpDepth; }
    void setBumpDepth(float d) { _bumpDepth = d; }
};

// Where a surface is glossy.
#define ZU_FIELDS_zuImpGlossShaderChannel(F)

class ZU_SCENESMITH_API zuImpGlossShaderChannel : public zuImpShaderChannel {
    ZU_DECLARE_CLASS(zuImpGlossShaderChannel, zuImpShaderChannel)
};

// Cartoon outlines: feature lines pushed off the surface by an offset, drawn where the surface
// turns by more than the threshold angle.
#define ZU_FIELDS_zuImpOutlineChannel(F)                                                                     \
    F(float, _featureLineOffset, 0.01f, )                                                                    \
    F(float, _thresholdAngle, 0.0f, )                                                                        \
    F(bool, _drawFeatureLines, false, )

class ZU_SCENESMITH_API zuImpOutlineChannel : public zuImpShaderChannel {
    ZU_DECLARE_CLASS(zuImpOutlineChannel, zuImpShaderChannel)
public:
    float getFeatureLineOffset() const { return _featureLineOffset; }
    void setFeatureLineOffset(float o) { _featureLineOffset = o; }
    float getThresholdAngle() const { return _thresholdAngle; }
    void setThresholdAngle(float a) { _thresholdAngle = a; }
    bool getDrawFeatureLines() const { return _drawFeatureLines; }
    void setDrawFeatureLines(bool on) { _drawFeatureLines = on; }
};

// Cartoon shading: silhouettes and light-banded shading.
#define ZU_FIELDS_zuImpShadingChannel(F)                                                                     \
    F(bool, _drawSilhouettes, true, )                                                                        \
    F(bool, _drawLightBasedShading, true, )

class ZU_SCENESMITH_API zuImpShadingChannel : public zuImpShaderChannel {
    ZU_DECLARE_CLASS(zuImpShadingChannel, zuImpShaderChannel)
public:
    bool getDrawSilhouettes() const { return _drawSilhouettes; }
    void setDrawSilhouettes(bool on) { _drawSilhouettes = on; }
    bool getDrawLightBasedShading() const { return _drawLightBasedShading; }
    void setDrawLightBasedShading(bool on) { _drawLightBasedShading = on; }
};

// Anything a generic shader takes: an object, and an interface that animates it.
#define ZU_FIELDS_zuImpDataChannel(F)                                                                        \
    F(zuSmartPointer<zuObject>, _data, nullptr, )                                                            \
    F(zuSmartPointer<Tovi::Utils::zuDataPumpInterface>, _dpi, nullptr, )

class ZU_SCENESMITH_API zuImpDataChannel : public zuImpShaderChannel {
    ZU_DECLARE_CLASS(zuImpDataChannel, zuImpShaderChannel)
public:
    zuObject* getData() const { return _data; }
    void setData(zuObject* d) { _data = d; }
    Tovi::Utils::zuDataPumpInterface* getDatapumpInterface() const { return _dpi; }
    void setDatapumpInterface(Tovi::Utils::zuDataPumpInterface* dpi) { _dpi = dpi; }
};
