/*
 * Runs one traversal per draw call: draw resets the per-walk data, then drawNode recurses through
 * each node's draw virtual with _path as the stack. Frustum planes are rebuilt only when a test
 * finds a new model matrix serial. Geometry given to addTransparent is stored as a matrix plus a
 * range of _snapshots, and drawTransparent replays it before the state is ended. The vectors are
 * cleared rather than replaced, so later walks can reuse their capacity.
 */
#include "foundation/sg/zuDrawWalk.h"

#include "foundation/attrs/zuAttribute.h"
#include "foundation/core/zuReport.h"
#include "foundation/gfx/zuVisualContext.h"
#include "foundation/math/zuVolume.h"
#include "foundation/sg/zuCamera.h"
#include "foundation/sg/zuGeometry.h"
#include "foundation/sg/zuGraphPath.h"

#include <GL/gl.h>

#include <algorithm>

zuDrawWalk::zuDrawWalk() { _path.reserve(64); }

bool zuDrawWalk::setCamera(const zuGraphPath* path, float aspect) {
    zuMatrix44f view;
    if (!zuCamera::getViewMatrix(path, view)) return false;
    // getViewMatrix has already refused a null path or a top that is not a camera, so the cast
    // cannot give null here.
    setCamera(view, zuCast<zuCamera>(path->getTop())->getProjectionMatrix(aspect));
    return true;
}

bool zuDrawWalk::draw(zuNode* root, zuVisualContext* context) {
    // A nested call is refused because it would clear the path and the transparent records the
    // outer walk is still using.
    if (!root || !context || isDrawing()) return false;
    if (!_state.begin(context)) return false;
    _state.setProjectionMatrix(_projection);
    _state.setViewMatrix(_view);
    _viewProjection = _view * _projection;
    zuMatrix44f camera;
    _eye = _view.getInverse(camera) ? camera.getTranslation() : zuVec3f();
    // Forces new planes on the first test: the camera may have changed since the last walk, which
    // the model matrix serial alone would not show.
    _planesSerial = ~uint64_t(0);
    _path.clear();
    _reportedDepth = false;
    _transparent.clear();
    _snapshots.clear();
    _nodesDrawn = _nodesCulled = 0;
    if (_depthTest) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    }

    drawNode(root);
    if (!_transparent.empty()) drawTransparent();

    _state.end();
    // Goes back to GL's initial depth settings, not to whatever the host had set before the walk.
    if (_depthTest) {
        glDisable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
    }
#if !defined(NDEBUG)
    // Debug builds look at the GL error flag after every walk, so that a scene whose values GL
    // refuses is noticed where it is drawn (once per walk; the flag is cleared).
    if (GLenum error = glGetError(); error != GL_NO_ERROR) {
        // GL can hold several error flags, so the rest are drained too; the limit ends the loop if
        // errors keep coming.
        for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
        }
        zuReportError("The draw walk under \"%s\" left OpenGL error 0x%x.", root->getNameRef().text(),
                      unsigned(error));
    }
#endif
    return true;
}

void zuDrawWalk::drawNode(zuNode* node) {
    if (!node || !isDrawing() || node->isFlagSet(zuNode::kInvisible)) return;
    if (_path.size() >= size_t(kMaxDepth)) {
        if (!_reportedDepth)
            zuReportWarning(
                "The draw walk stops at a depth of %d nodes: what lies below \"%s\" is not drawn.", kMaxDepth,
                _path.back()->getNameRef().text());
        _reportedDepth = true;
        return;
    }
    // Only ancestors count as a cycle, so a shared node reached again by another route is still
    // drawn.
    for (const zuNode* n : _path)
        if (n == node) return;
    if (_culling && node->getBound() && !isInFrustum(node->getBound())) {
        ++_nodesCulled;
        return;
    }
    ++_nodesDrawn;
    _path.push_back(node);
    node->draw(*this);
    _path.pop_back();
}

zuVec3f zuDrawWalk::getEyeInModelFrame() const {
    zuMatrix44f inverse;
    // The eye is the origin of eye space, so the translation of the inverse of model x view is its
    // place in the model frame.
    return (_state.getModelMatrix() * _view).getInverse(inverse) ? inverse.getTranslation() : zuVec3f();
}

void zuDrawWalk::updateFrustum() {
    if (_planesSerial == _state.getModelMatrixSerial()) return;
    _planesSerial = _state.getModelMatrixSerial();
    // Row vectors: clip coordinate j is the point dotted with column j of model x view x projection.
    zuMatrix44f m = _state.getModelMatrix() * _viewProjection;
    auto column = [&m](int j) { return zuVec4f(m(0, j), m(1, j), m(2, j), m(3, j)); };
    zuVec4f x = column(0), y = column(1), z = column(2), w = column(3);
    // Scaling w relaxes only the four side planes. With scale 1.5, a point at clip w = 10, x = 14
    // passes because 15 - 14 >= 0, while the exact frustum would reject it. Near and far stay
    // exact.
    zuVec4f ws = w * _cullScale;
    _planes[0] = ws + x;
    _planes[1] = ws - x;
    _planes[2] = ws + y;
    _planes[3] = ws - y;
    _planes[4] = w + z;
    _planes[5] = w - z;
}

bool zuDrawWalk::isInFrustum(const zuVolume* bound) {
    zuVec3f lo, hi;
    if (!bound || !bound->getBox(lo, hi)) return true;
    updateFrustum();
    for (const zuVec4f& p : _planes) {
        // The corner farthest along the plane's normal.
        zuVec3f c(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
        // If even this corner is behind the plane, the whole box is. Only the sign matters, so the
        // planes need no normalising. A box that is outside but not wholly behind any single plane
        // is kept, which costs a draw but loses nothing.
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < 0) return false;
    }
    return true;
}

void zuDrawWalk::addTransparent(zuGeometry* geometry) {
    if (!geometry || !isDrawing()) return;
    int slots = zuDrawState::getSlotCount();
    // The record keeps a start index, not a pointer, because _snapshots may reallocate as it
    // grows. With 8 slots, the third record starts at 16.
    Transparent t{geometry, _state.getModelMatrix(), _snapshots.size(), slots, 0.0f};
    for (int s = 0; s < slots; ++s) _snapshots.push_back(_state.getTop(s));
    zuVec3f lo, hi, centre;
    if (geometry->getBound() && geometry->getBound()->getBox(lo, hi)) centre = lo * 0.5f + hi * 0.5f;
    t.depth = (t.model * _view).transformPoint(centre).z;
    _transparent.push_back(t);
}

void zuDrawWalk::drawTransparent() {
    _order.clear();
    // Sorts indices so the records themselves stay put: depths -5, -20, -5 give the order 1, 0, 2.
    for (size_t i = 0; i < _transparent.size(); ++i) _order.push_back(i);
    // The eye looks down -z: the most negative depth is the farthest. Equal depths keep scene order
    // (std::sort, unlike a stable sort, needs no buffer).
    std::sort(_order.begin(), _order.end(), [this](size_t a, size_t b) {
        float da = _transparent[a].depth, db = _transparent[b].depth;
        return da < db || (!(db < da) && a < b);
    });
    for (size_t i : _order) {
        const Transparent& t = _transparent[i];
        for (int s = 0; s < t.slots; ++s)
            if (const zuAttribute* a = _snapshots[t.snapshot + size_t(s)]) _state.pushSlot(s, a);
        // The push opens a level and the load puts the recorded matrix in it, which already
        // includes the transforms above the geometry.
        _state.pushModelMatrix(zuMatrix44f());
        _state.loadModelMatrix(t.model);
        _state.applyPending();
        t.geometry->drawAttributes(_state);
        _state.popModelMatrix();
        // Undoes the pushes in reverse with the same null test, so that each pushed slot is popped
        // exactly once.
        for (int s = t.slots - 1; s >= 0; --s)
            if (_snapshots[t.snapshot + size_t(s)]) _state.popSlot(s);
    }
}
