#pragma once
// The texture states of a texture unit: texturing on or off, the texture matrix on or off, the
// mipmap level range and bias, where texture coordinates come from, how the unit's texture combines
// with the units below it, and a wrap that overrides the textures' own.
#include "foundation/attrs/zuTextureAttr.h"
#include "foundation/gfx/zuMultiTextureExt.h"

// Texturing on unit _unit on or off.
#define ZU_FIELDS_zuTextureStateAttr(F) F(int, _unit, 0, )

class ZU_ATTRS_API zuTextureStateAttr : public zuStateAttr {
    ZU_DECLARE_CLASS(zuTextureStateAttr, zuStateAttr)
public:
    int getUnit() const { return _unit; }
    void setUnit(int unit) { _unit = unit; }
    // One slot per unit; texturing on a unit covers 2D textures and the cube maps bound there.
    int getDrawSlot() const override;
    void apply(zuDrawState& state) const override;
    static int getFirstDrawSlot();
};

// Whether the texture matrix of unit _unit (set by texture-matrix transforms) applies; off, the
// unit's coordinates are used as they are.
#define ZU_FIELDS_zuTextureMatrixStateAttr(F) F(int, _unit, 0, )

class ZU_ATTRS_API zuTextureMatrixStateAttr : public zuStateAttr {
    ZU_DECLARE_CLASS(zuTextureMatrixStateAttr, zuStateAttr)
public:
    int getUnit() const { return _unit; }
    void setUnit(int unit) { _unit = unit; }
    int getDrawSlot() const override;
    void apply(zuDrawState& state) const override;
};

// How mipmaps are drawn: _level caps the levels used below the image (0: the whole chain), and
// _bias is added to the level of detail the hardware picks (above 0 blurrier, below 0 sharper).
#define ZU_FIELDS_zuMipMapAttr(F)                                                                            \
    F(int, _level, 0, )                                                                                      \
    F(float, _bias, 0.0f, )

class ZU_ATTRS_API zuMipMapAttr : public zuAttribute {
    ZU_DECLARE_CLASS(zuMipMapAttr, zuAttribute)
public:
    int getLevel() const { return _level; }
    void setLevel(int l) { _level = l; }
    float getBias() const { return _bias; }
    void setBias(float k) { _bias = k; }
    // One slot for every unit: the textures bound while it is in effect follow it.
    int getDrawSlot() const override { return getSlot(); }
    static int getSlot();
    void apply(zuDrawState& state) const override;
};

// Where the texture coordinates of a unit come from: a coordinate set of the vertices, or
// generated per vertex from the camera (its eye-space position) or as a sphere map (reflection).
enum ZU_GFX_TEXTURE_COORD_SOURCE : int {
    ZU_GFX_TEXTURE_COORD_SOURCE_VERTEX = 0,
    ZU_GFX_TEXTURE_COORD_SOURCE_CAMERA = 1,
    ZU_GFX_TEXTURE_COORD_SOURCE_SPHERE = 2,
};
ZU_META_ENUM(ZU_ATTRS_API, ZU_GFX_TEXTURE_COORD_SOURCE)

// A unit of -1 is not tied to one: it drives unit 0.
#define ZU_FIELDS_zuTextureCoordSourceAttr(F)                                                                \
    F(int, _unit, 0, )                                                                                       \
    F(int, _coordinateSet, 0, )                                                                              \
    F(ZU_GFX_TEXTURE_COORD_SOURCE, _source, ZU_GFX_TEXTURE_COORD_SOURCE_VERTEX, )

class ZU_ATTRS_API zuTextureCoordSourceAttr : public zuAttribute {
    ZU_DECLARE_CLASS(zuTextureCoordSourceAttr, zuAttribute)
public:
    int getUnit() const { return _unit; }
    void setUnit(int unit) { _unit = unit; }
    int getCoordinateSet() const { return _coordinateSet; }
    void setCoordinateSet(int set) { _coordinateSet = set; }
    ZU_GFX_TEXTURE_COORD_SOURCE getSource() const { return _source; }
    void setSource(ZU_GFX_TEXTURE_COORD_SOURCE s) { _source = s; }
    // One slot per unit. Drawn, a vertex source has the unit read the vertices' coordinate set
    // _coordinateSet (without a source, set k feeds unit k); the camera and sphere sources generate
    // the unit's coordinates from eye-space positions and reflections. An environment texture bound
    // on the unit generates its own coordinates instead (see zuTextureCubeAttr).
    int getDrawSlot() const override;
    static int getFirstDrawSlot();
    void apply(zuDrawState& state) const override;
    // What apply does, for a unit, a source and a vertex coordinate set given (for attributes that
    // set the sources of several units).
    static void applySource(zuDrawState& state, int unit, ZU_GFX_TEXTURE_COORD_SOURCE source,
                            int coordinateSet);
};

// How the texture of unit _unit combines with what the units below it made (unit 0: with the
// fragment's own colour, lit or not): see zuMultiTextureExt. Without one a unit modulates.
#define ZU_FIELDS_zuTextureFunctionAttr(F)                                                                   \
    F(int, _unit, 0, )                                                                                       \
    F(zuMultiTextureExt::TEXTURE_FUNCTION, _function, zuMultiTextureExt::MODULATE, )

class ZU_ATTRS_API zuTextureFunctionAttr : public zuAttribute {
    ZU_DECLARE_CLASS(zuTextureFunctionAttr, zuAttribute)
public:
    int getUnit() const { return _unit; }
    void setUnit(int unit) { _unit = unit; }
    zuMultiTextureExt::TEXTURE_FUNCTION getFunction() const { return _function; }
    void setFunction(zuMultiTextureExt::TEXTURE_FUNCTION f) { _function = f; }
    // One slot per unit; a function that is none of the three modulates.
    int getDrawSlot() const override;
    void apply(zuDrawState& state) const override;
    // Sets the texture environment of the active unit for a function, and for the GL default.
    static void applyFunction(int function);
};

// Wrapping for every texture drawn below it, in place of the textures' own (a GUI clamps its
// images, for one).
#define ZU_FIELDS_zuTextureWrapAttr(F)                                                                       \
    F(ZU_GFX_TEXTURE_WRAP, _wrapS, ZU_GFX_TEXTURE_WRAP_REPEAT, )                                             \
    F(ZU_GFX_TEXTURE_WRAP, _wrapT, ZU_GFX_TEXTURE_WRAP_REPEAT, )

class ZU_ATTRS_API zuTextureWrapAttr : public zuAttribute {
    ZU_DECLARE_CLASS(zuTextureWrapAttr, zuAttribute)
public:
    ZU_GFX_TEXTURE_WRAP getWrapS() const { return _wrapS; }
    void setWrapS(ZU_GFX_TEXTURE_WRAP w) { _wrapS = w; }
    ZU_GFX_TEXTURE_WRAP getWrapT() const { return _wrapT; }
    void setWrapT(ZU_GFX_TEXTURE_WRAP w) { _wrapT = w; }
    // One slot for every unit, like the mipmap attribute.
    int getDrawSlot() const override { return getSlot(); }
    static int getSlot();
    void apply(zuDrawState& state) const override;
};
