#pragma once
// An environment texture: six cube faces, and the same environment as one sphere map (image 0)
// for drawing without cube maps.
#include "foundation/attrs/zuTextureAttr.h"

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
    }
    // Six faces, square, all of one size and one uncompressed format: what drawing as a cube map
    // takes. Otherwise the sphere map is drawn.
    bool hasCompleteCube() const;

    zuImage* getImage(int index = 0) const override {
        return index == 0 ? _image.get() : getCubeImage(index - 1);
    }
    int getImageCount() const override { return 1 + kFaceCount; }
    void setImage(int index, zuImage* image) override {
        if (index == 0)
            _image = image;
        else
            setCubeImage(index - 1, image);
    }
    using zuTextureAttr::setImage;
};
