#include "foundation/sg/zuPlanarShadowShader.h"

#include "foundation/attrs/zuRenderStateAttr.h"
#include "foundation/core/zuReport.h"
#include "foundation/sg/zuDrawWalk.h"
#include "foundation/sg/zuLightSet.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>

ZU_IMPLEMENT_CLASS(zuPlanarShadowShader)

bool zuPlanarShadowShader::addLightAttr(zuLightAttr* light) {
    if (!light) return false;
    if (!_lights) _lights = zuCreate<zuLightAttrList>(getMemoryPool());
    if (_lights->contains(light)) return false;
    _lights->append(light);
    return true;
}

bool zuPlanarShadowShader::removeLightAttr(int i) {
    if (i < 0 || i >= getLightAttrCount()) return false;
    _lights->remove(static_cast<uint32_t>(i));
    return true;
}

bool zuPlanarShadowShader::makeShadowMatrix(const zuVec4f& plane, const zuVec4f& light, zuMatrix44f& out) {
    const float p[4] = {plane.x, plane.y, plane.z, plane.w};
    const float l[4] = {light.x, light.y, light.z, light.w};
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(p[i]) || !std::isfinite(l[i])) return false;
    const float normal = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    if (!(normal > 0)) return false;
    const float d = p[0] * l[0] + p[1] * l[1] + p[2] * l[2] + p[3] * l[3];
    // A light on the plane (or, at infinity, parallel to it) throws no shadow there; a relative
    // tolerance keeps nearly degenerate lights from flattening to huge coordinates.
    const float lightSize = std::fabs(l[0]) + std::fabs(l[1]) + std::fabs(l[2]) + std::fabs(l[3]);
    if (!(std::fabs(d) > 1e-6f * normal * lightSize)) return false;
    // p' = d p - (plane . p) light. With the light on the other side of the plane's normal, the
    // negated matrix gives the same points with a positive w for casters between light and plane.
    const float s = d > 0 ? 1.0f : -1.0f;
    zuMatrix44f m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m(r, c) = s * ((r == c ? d : 0.0f) - p[r] * l[c]);
    for (float v : m.m)
        if (!std::isfinite(v)) return false;
    out = m;
    return true;
}

bool zuPlanarShadowShader::computeBound(zuAABox*) const { return false; }

void zuPlanarShadowShader::draw(zuDrawWalk& walk) {
    if (!getChildCount() || !getLightAttrCount()) return;
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    if (stencilBits < 1) {
        if (!_reportedNoStencil)
            zuReportNotice("The planar shadow \"%s\" is not drawn: the context has no stencil buffer.",
                           getNameRef().text());
        _reportedNoStencil = true;
        return;
    }
    zuDrawState& state = walk.getState();
    if (!_noCulling) _noCulling = zuCreate<zuCullFaceAttr>(getMemoryPool()); // disabled culling
    const int cullSlot = _noCulling->getDrawSlot();
    const zuAttribute* hostCulling = state.getOverride(cullSlot);
    state.setOverride(cullSlot, _noCulling);
    // Flattened blending geometry must be drawn here, into the stencil, not later among the
    // transparent geometry.
    const bool sorting = walk.getSortTransparent();
    walk.setSortTransparent(false);
    const zuMatrix44f model = state.getModelMatrix();

    for (int i = 0; i < getLightAttrCount(); ++i) {
        const zuLightAttr* light = getLightAttr(i);
        if (!light) continue;
        const zuVec4f position =
            zuLightSet::getLightPlacement(light).transform(light->getHomogeneousPosition());
        zuMatrix44f flatten;
        if (!makeShadowMatrix(_plane, position, flatten)) continue;

        // GL comes back as it was: the draw state's idea of it stays true (what the subgraph
        // applied in between it puts right by itself).
        state.applyPending();
        glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_POLYGON_BIT |
                     GL_ENABLE_BIT);
        glStencilMask(0xFF);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 1, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDepthMask(GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -2.0f);
        state.pushModelMatrix(zuMatrix44f());
        state.loadModelMatrix(model * flatten);
        zuGroup::draw(walk);
        state.popModelMatrix();

        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilFunc(GL_EQUAL, 1, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        fillMarkedPixels();
        glPopAttrib();
    }

    walk.setSortTransparent(sorting);
    state.setOverride(cullSlot, hostCulling);
}

void zuPlanarShadowShader::fillMarkedPixels() const {
    // One quad over the whole viewport, in GL state of its own: whatever the subgraph or the
    // slots above left in GL comes back afterwards, and the draw state's idea of GL stays true.
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    if (program) glUseProgram(0);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    for (GLint u = 0; u < units; ++u) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u));
        glDisable(GL_TEXTURE_1D);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_3D);
        glDisable(GL_TEXTURE_CUBE_MAP);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_TEXTURE_GEN_R);
        glDisable(GL_TEXTURE_GEN_Q);
    }
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_COLOR_MATERIAL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    const zuVec4f c = _useColor ? _color : zuVec4f(0, 0, 0, _color.w);
    if (_useBlending) {
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    glColor4f(c.x, c.y, c.z, _useBlending ? c.w : 1.0f);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
    if (program) glUseProgram(static_cast<GLuint>(program));
}
