#pragma once
// An environment texture: six cube faces, and the same environment as one sphere map (image 0)
// for drawing without cube maps.
#include "foundation/attrs/zuTextureAttr.h"
#include "foundation/gfx/zuGpuResource.h"

#include <array>

using zuCubeImageArray = std::array<zuSmartPointer<zuImage>, 6>;

// Cube image i is the face seen looking along: 0 -x (left), 1 +x (right), 2 -y (down), 3 +y (up),
// 4 +z (back, towards the default viewer), 5 -z (front, where the default camera looks); each is
// oriented as the graphics library's cube maps take it. Through the texture's image list, image 0 is
// the sphere map and images 1 to 6 are cube images 0 to 5.
#define ZU_FIELDS_zuTextureCubeAttr(F) F(zuCubeImageArray, _cubeImages, {}, )

class ZU_ATTRS_API zuTextureCubeAttr : public zuTextureAttr {
    ZU_DECLARE_CLASS(zuTextureCubeAttr, zuTextureAttr)
public:
    enum : int { kLeft = 0, kRight = 1, kDown = 2, kUp = 3, kBack = 4, kFront = 5 };
    static constexpr int kFaceCount = 6;

    zuImage* getCubeImage(int face) const {
        return face >= 0 && face < kFaceCount ? _cubeImages[size_t(face)].get() : nullptr;
    }
    void setCubeImage(int face, zuImage* image) {
        if (face >= 0 && face < kFaceCount) _cubeImages[size_t(face)] = image;
        ++_imagesSet;
    }
    // Six faces, square, all of one size and one uncompressed format: what drawing as a cube map
    // takes. Otherwise the sphere map is drawn.
    bool hasCompleteCube() const;

    zuImage* getImage(int index = 0) const override {
        return index == 0 ? _image.get() : getCubeImage(index - 1);
    }
    int getImageCount() const override { return 1 + kFaceCount; }
    void setImage(int index, zuImage* image) override {
        if (index == 0) {
            _image = image;
            ++_imagesSet;
        } else {
            setCubeImage(index - 1, image);
        }
    }
    using zuTextureAttr::setImage;

    // Drawn as an environment: its coordinates are generated from the reflection of the eye
    // direction about the surface (in eye space), whatever coordinate source the unit has. A
    // complete cube is drawn as a cube map (its faces made one GL cube texture), otherwise the
    // sphere map as a 2D texture with sphere-map coordinates; neither is mipmapped, and both clamp
    // at their edges. Cube mapping follows the unit's texture state like 2D texturing does.
    void bindTo(zuDrawState& state, int unit) const override;

    // For the other texture slots of a unit (the active one): whether an environment texture bound
    // there generates the coordinates; what it set up, taken away again (the coordinate source of
    // the unit is applied afresh); and cube mapping switched to follow the texture state.
    static bool generatesCoordinates(const zuDrawState& state, int unit);
    static void leaveUnit(zuDrawState& state, int unit);
    static void followTextureState(const zuDrawState& state, int unit, bool texturing);

private:
    // Which images were set, for the GL textures to follow (files set the fields directly, which
    // the first upload covers).
    uint32_t _imagesSet = 0;
    mutable zuGpuResource _gpuCube{zuGpuResource::kTexture};
    mutable zuGpuResource _gpuSphere{zuGpuResource::kTexture};
};
