#pragma once
// Draws its subgraph flattened onto a plane, as the shadow that each of its lights casts there.
// The subgraph itself is not drawn: whoever wants the caster seen keeps it elsewhere in the graph.
//
// The plane (normal x, y, z, offset w: points p with n . p + w = 0) is in the frame of the graph's
// top, where the receiver lies; lights sit where their light sets place them. Two switches say how
// the colour applies: with _useColor the shadow takes the colour's red, green and blue (without it,
// black); with _useBlending it is blended over the receiver by the colour's alpha (without it,
// opaque).
//
// Drawing: per light, the flattened subgraph marks the stencil buffer where it lies on what was
// drawn before (pulled towards the eye by a polygon offset, so that it wins over the receiver's
// own depth and loses to anything in front, the caster included), and the marked pixels are then
// filled with the shadow colour once each, whatever the subgraph's own colours, textures and
// lighting. So the receiver must be drawn before the shader, and the context needs a stencil
// buffer (without one the shadow is not drawn, with a notice). Where the plane runs past the
// receiver the shadow still shows: the plane is taken to be covered.
#include "foundation/attrs/zuLightAttr.h"
#include "foundation/math/zuMatrix.h"
#include "foundation/sg/zuGroup.h"

#define ZU_FIELDS_zuPlanarShadowShader(F)                                                                    \
    F(zuVec4f, _plane, (zuVec4f(0, 1, 0, 0)), )                                                              \
    F(zuVec4f, _color, (zuVec4f(0, 0, 0, 1)), )                                                              \
    F(bool, _useColor, false, )                                                                              \
    F(bool, _useBlending, false, )                                                                           \
    F(zuSmartPointer<zuLightAttrList>, _lights, nullptr, .owned())

class ZU_SG_API zuPlanarShadowShader : public zuGroup {
    ZU_DECLARE_CLASS(zuPlanarShadowShader, zuGroup)
public:
    void setShadowPlane(zuVec3f normal, float offset) { _plane = zuVec4f(normal, offset); }
    zuVec4f getShadowPlane() const { return _plane; }
    void setColor(zuVec4f c) { _color = c; }
    zuVec4f getColor() const { return _color; }
    void setUseColor(bool on) { _useColor = on; }
    bool getUseColor() const { return _useColor; }
    void setUseBlending(bool on) { _useBlending = on; }
    bool getUseBlending() const { return _useBlending; }

    int getLightAttrCount() const { return _lights ? static_cast<int>(_lights->getCount()) : 0; }
    zuLightAttr* getLightAttr(int i) const {
        return _lights && i >= 0 ? _lights->get(static_cast<uint32_t>(i)) : nullptr;
    }
    // A null light, or one the shader has already, is ignored (false).
    bool addLightAttr(zuLightAttr* light);
    bool removeLightAttr(int i);

    // The matrix that flattens points onto `plane` along the rays of `light` (homogeneous: a
    // position with w = 1, or the direction towards a light at infinity with w = 0), for row
    // vectors (p' = p x matrix). False, with `out` untouched, when there is no such shadow: a plane
    // without a normal, a light on the plane or parallel to it, or values that are not finite.
    static bool makeShadowMatrix(const zuVec4f& plane, const zuVec4f& light, zuMatrix44f& out);

    void draw(zuDrawWalk& walk) override;
    // A shadow lies elsewhere than its caster: the shader has no bound of its own, so that culling
    // never drops a shadow whose caster is out of sight.
    bool computeBound(zuAABox* box) const override;

private:
    void fillMarkedPixels() const;
    bool _reportedNoStencil = false;
    // Culling off while flattened triangles are drawn (flattening can turn them around).
    zuSmartPointer<zuAttribute> _noCulling;
};
