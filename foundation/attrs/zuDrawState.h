#pragma once
// The render state of one draw walk, kept in slots. A slot is one independent piece of GL state
// (face culling, lighting, fog parameters, the texture of unit 3, ...). Each attribute class that
// sets state owns a slot (texture kinds one per texture unit), allocated once per process with
// registerSlot and answered from zuAttribute::getDrawSlot():
//
//   int zuCullFaceAttr::getDrawSlot() const {
//       static const int slot = zuDrawState::registerSlot("cullFace", &resetCullFace);
//       return slot;
//   }
//
// While a walk runs, attribute sets and geometry push their attributes onto their slots' stacks and
// pop them again. Before anything is drawn, applyPending() makes GL follow every slot whose
// effective attribute changed since it was applied last: the host's override for the slot when
// there is one, else the top of the slot's stack, else nothing, in which case the slot's reset
// function puts GL back to its default. So state changes are lazy and minimal, and an attribute
// that many parts of a scene share (one object per distinct state) is applied once.
//
// What an attribute's apply() must do: set all of its slot's GL state (not only what differs from
// the defaults: the attribute applied before it in the same slot is not reset first), without
// relying on GL selectors set elsewhere (set the active texture unit itself, leave the matrix mode
// at GL_MODELVIEW). At the end of a walk every applied slot is reset, so the next renderer starts
// from GL defaults.
//
// Matrices: row vectors, p' = p x M (as the math library documents). The model matrix stack starts
// at identity; pushModelMatrix(local) makes the model matrix local x current (the local frame
// inside the current one). The model-view matrix (model x view) and the texture matrices are
// loaded lazily by applyPending().
//
// The current colour: GL's current colour (what vertices without colours are drawn with) is kept
// here, because drawing vertex colours leaves it undefined. Attributes that set it call
// setCurrentColor; geometry drawn with colours calls restoreCurrentColor afterwards.
#include "foundation/attrs/zuAttrsApi.h"
#include "foundation/math/zuMatrix.h"
#include "foundation/math/zuVec.h"

#include <cstdint>
#include <vector>

class zuAttribute;
class zuVisualContext;

class ZU_ATTRS_API zuDrawState {
public:
    using ResetFn = void (*)(zuDrawState& state, int slot);
    static constexpr int kTextureUnits = 8;

    // Allocates `count` consecutive slots under `name` once per process and answers the first;
    // asking again with the same name answers the same first slot. `reset` (null: nothing to do)
    // puts GL back to the default of one slot of the group, and learns which.
    static int registerSlot(const char* name, ResetFn reset, int count = 1);
    static int getSlotCount();
    // The name the slot was registered under (null for an unknown slot).
    static const char* getSlotName(int slot);
    // The first slot of the group `slot` belongs to (-1 for an unknown slot).
    static int getSlotGroupFirst(int slot);

    zuDrawState();
    ~zuDrawState();
    zuDrawState(const zuDrawState&) = delete;
    zuDrawState& operator=(const zuDrawState&) = delete;

    // Starts a walk in `context` (made current): counters at zero, matrices at identity (the
    // projection and view set here are loaded), every slot at its default, the overrides pending.
    // False when the context cannot be drawn into.
    bool begin(zuVisualContext* context);
    // Resets every applied slot, the matrices and the vertex input, and ends the walk.
    void end();
    bool isActive() const { return _context != nullptr; }
    zuVisualContext* getContext() const { return _context; }

    // Attributes without a slot (getDrawSlot() < 0) are ignored. Pops must come in the reverse
    // order of the pushes; an unbalanced pop is reported and ignored.
    void push(const zuAttribute* attr);
    void pop(const zuAttribute* attr);
    // The same for an explicit slot (for code that restores a recorded state).
    void pushSlot(int slot, const zuAttribute* attr);
    void popSlot(int slot);
    // A host-forced attribute for the slot that wins over the scene's (null clears it). Overrides
    // stay from walk to walk until cleared.
    void setOverride(int slot, const zuAttribute* attr);
    const zuAttribute* getOverride(int slot) const;
    void clearOverrides();
    // The top of the slot's stack (null when empty), and what applies: override, else top.
    const zuAttribute* getTop(int slot) const;
    const zuAttribute* getEffective(int slot) const;
    // What GL follows now for the slot (null: its default).
    const zuAttribute* getApplied(int slot) const;
    // Forgets what was applied to the slot, so that the next applyPending applies it again (for
    // code that changed the slot's GL state behind the state's back).
    void invalidate(int slot);
    // Makes GL follow the effective attributes and loads changed matrices.
    void applyPending();
    // Whether some effective attribute blends (zuAttribute::isBlending).
    bool isBlending() const;

    void setProjectionMatrix(const zuMatrix44f& m);
    void setViewMatrix(const zuMatrix44f& m);
    const zuMatrix44f& getProjectionMatrix() const { return _projection; }
    const zuMatrix44f& getViewMatrix() const { return _view; }
    void pushModelMatrix(const zuMatrix44f& local);
    void popModelMatrix();
    // Replaces the model matrix at the top of the stack (for restoring a recorded state).
    void loadModelMatrix(const zuMatrix44f& model);
    const zuMatrix44f& getModelMatrix() const { return _model.back(); }
    int getModelMatrixDepth() const { return static_cast<int>(_model.size()); }
    // Moves on with every change of the model matrix (so that walks can cache what they derive).
    uint64_t getModelMatrixSerial() const { return _modelSerial; }
    // The texture matrix of a unit (0..kTextureUnits-1), a stack of its own like the model's.
    void pushTextureMatrix(int unit, const zuMatrix44f& local);
    void popTextureMatrix(int unit);
    const zuMatrix44f& getTextureMatrix(int unit) const;
    // Whether a unit's texture matrix applies (on at the start of a walk; a texture-matrix state
    // attribute turns it off): off, the unit's coordinates are drawn as they are.
    void setTextureMatrixEnabled(int unit, bool on);
    bool isTextureMatrixEnabled(int unit) const;

    void setCurrentColor(const zuVec4f& color);
    const zuVec4f& getCurrentColor() const { return _currentColor; }
    void restoreCurrentColor();
    // GL's current normal, left undefined by drawing vertex normals, back to (0, 0, 1).
    void restoreCurrentNormal();

    // Statistics of this walk.
    void countPrimitives(int primitiveType, int count);
    int getDrawCalls() const { return _drawCalls; }
    int64_t getTriangles() const { return _triangles; }
    int64_t getLines() const { return _lines; }
    int64_t getPoints() const { return _points; }

private:
    struct Entry {
        int slot;
        const zuAttribute* previous;
    };
    void ensureSlots(int count);
    void markDirty(int slot);
    void loadMatrices();

    zuVisualContext* _context = nullptr;
    std::vector<const zuAttribute*> _top;
    std::vector<const zuAttribute*> _override;
    std::vector<const zuAttribute*> _applied;
    std::vector<unsigned char> _dirtyFlag;
    std::vector<int> _dirty;
    std::vector<Entry> _stack;
    bool _reportedUnbalanced = false;

    zuMatrix44f _projection;
    zuMatrix44f _view;
    std::vector<zuMatrix44f> _model;
    uint64_t _modelSerial = 0;
    bool _modelViewDirty = true;
    bool _projectionDirty = true;
    std::vector<zuMatrix44f> _texture[kTextureUnits];
    unsigned _textureDirty = 0;
    unsigned _textureLoaded = 0;    // units whose GL texture matrix is not identity
    unsigned _textureMatrixOff = 0; // units whose texture matrix does not apply

    zuVec4f _currentColor{1, 1, 1, 1};
    int _drawCalls = 0;
    int64_t _triangles = 0;
    int64_t _lines = 0;
    int64_t _points = 0;
};
