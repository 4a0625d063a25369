#pragma once
// The draw walk: draws any scene graph into a visual context. Hosts (the viewer's scene plug-in,
// the GUI renderer, tests) own one walk, give it a camera, and call draw(root, context) once per
// frame; once warm, a frame that changes nothing allocates nothing and uploads nothing.
//
// The walk visits nodes depth first in child order; each node draws itself through its draw()
// virtual, calling drawNode() for each child it wants drawn, as often as it wants (multi-pass
// nodes draw their subgraph several times with different state). Render state goes through the
// walk's zuDrawState (see there). drawNode skips a null node, an invisible one (zuNode::kInvisible),
// one whose bound lies outside the view frustum (when culling is on), one already on the path being
// drawn (a cycle), and everything below the depth limit (reported once per walk).
//
// Culling: a node's bound is in its parents' frame, so it is tested under the current model matrix.
// The cull scale widens the frustum sideways by that factor (a comfort zone around the screen, so
// that nothing pops in at its edges); 1 is the exact frustum.
//
// Transparent geometry: with sorting on, geometry whose effective state blends is not drawn where
// it is met; the walk records it with its state and model matrix and, after the rest of the scene,
// draws it from the farthest to the nearest (by the eye depth of its bound's centre).
#include "foundation/attrs/zuDrawState.h"
#include "foundation/math/zuMatrix.h"
#include "foundation/sg/zuSgApi.h"

#include <vector>

class zuGeometry;
class zuGraphPath;
class zuNode;
class zuVisualContext;
class zuVolume;

class ZU_SG_API zuDrawWalk {
public:
    static constexpr int kMaxDepth = 256;

    zuDrawWalk();

    // The camera: the view matrix takes world coordinates to the eye's (the inverse of the
    // camera's placement), the projection takes those to clip space.
    void setViewMatrix(const zuMatrix44f& view) { _view = view; }
    void setProjectionMatrix(const zuMatrix44f& projection) { _projection = projection; }
    void setCamera(const zuMatrix44f& view, const zuMatrix44f& projection) {
        _view = view;
        _projection = projection;
    }
    // Looks through the camera at the top of `path` (a path of the scene information's camera
    // list) with its projection for a viewport of width / height `aspect`; false, with the camera
    // unchanged, when the path does not end at a camera that can see (see zuCamera).
    bool setCamera(const zuGraphPath* path, float aspect);
    const zuMatrix44f& getViewMatrix() const { return _view; }
    const zuMatrix44f& getProjectionMatrix() const { return _projection; }

    void setCulling(bool on) { _culling = on; }
    bool getCulling() const { return _culling; }
    // Factors below 1 are taken as 1.
    void setCullScale(float scale) { _cullScale = scale > 1.0f ? scale : 1.0f; }
    float getCullScale() const { return _cullScale; }
    void setSortTransparent(bool on) { _sortTransparent = on; }
    bool getSortTransparent() const { return _sortTransparent; }
    // Depth testing (less or equal) while the walk draws; on by default.
    void setDepthTest(bool on) { _depthTest = on; }
    bool getDepthTest() const { return _depthTest; }

    // Draws the graph under `root` into the context (made current; the host has begun the frame
    // and cleared what it wants cleared). False when nothing could be drawn.
    bool draw(zuNode* root, zuVisualContext* context);
    // What a node calls for each child it draws.
    void drawNode(zuNode* node);

    zuDrawState& getState() { return _state; }
    bool isDrawing() const { return _state.isActive(); }
    // Nodes on the path from the root to the node being drawn (the node included).
    int getDepth() const { return static_cast<int>(_path.size()); }
    zuNode* getPathNode(int i) const {
        return i >= 0 && i < getDepth() ? _path[static_cast<size_t>(i)] : nullptr;
    }

    // The eye in world coordinates, and in the frame of the current model matrix.
    zuVec3f getEyePosition() const { return _eye; }
    zuVec3f getEyeInModelFrame() const;
    // Whether a volume given in the current model frame reaches into the (widened) frustum; an
    // empty or unbounded volume counts as inside.
    bool isInFrustum(const zuVolume* bound);

    // Records geometry to be drawn after the rest of the scene, with the state effective now.
    void addTransparent(zuGeometry* geometry);

    // Tells the host of every geometry node the walk meets and draws (or keeps for the transparent
    // pass), before its attributes are pushed: the path and the model matrix are the geometry's.
    // For hosts that note what is drawn (picking, debug displays); the callback must not draw, and
    // keeps its copies of what it needs. Null turns it off.
    using GeometryCallback = void (*)(void* user, zuDrawWalk& walk, zuGeometry* geometry);
    void setGeometryCallback(GeometryCallback callback, void* user) {
        _geometryCallback = callback;
        _geometryUser = user;
    }
    void noteGeometry(zuGeometry* geometry) {
        if (_geometryCallback) _geometryCallback(_geometryUser, *this, geometry);
    }

    // Statistics of the last walk (the draw calls and primitives are the state's).
    int getNodesDrawn() const { return _nodesDrawn; }
    int getNodesCulled() const { return _nodesCulled; }

private:
    struct Transparent {
        zuGeometry* geometry;
        zuMatrix44f model;
        size_t snapshot; // first of zuDrawState::getSlotCount() entries in _snapshots
        int slots;
        float depth;
    };
    void updateFrustum();
    void drawTransparent();

    zuDrawState _state;
    zuMatrix44f _view;
    zuMatrix44f _projection;
    zuMatrix44f _viewProjection;
    zuVec3f _eye;
    bool _culling = true;
    float _cullScale = 1.0f;
    bool _sortTransparent = false;
    bool _depthTest = true;

    std::vector<zuNode*> _path;
    bool _reportedDepth = false;
    // Frustum planes in the current model frame (a x + b y + c z + d >= 0 inside), for the model
    // matrix serial they were made for.
    zuVec4f _planes[6];
    uint64_t _planesSerial = ~uint64_t(0);

    std::vector<Transparent> _transparent;
    std::vector<const zuAttribute*> _snapshots;
    std::vector<size_t> _order;

    int _nodesDrawn = 0;
    int _nodesCulled = 0;

    GeometryCallback _geometryCallback = nullptr;
    void* _geometryUser = nullptr;
};
