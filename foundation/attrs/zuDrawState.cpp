/*
 * Keeps the attribute in force for each draw slot together with the matrix stacks, and makes
 * OpenGL follow them lazily. Between begin and end, pushes, pops and overrides only record the
 * change and mark the slot dirty. applyPending, which must run before a draw, compares what is
 * effective with what was last applied, issues GL calls for the differences and then loads changed
 * matrices. Slot numbers are shared by the whole process, while the per-slot arrays belong to one
 * draw state and grow as slots are registered. end returns applied slots and matrices to their
 * defaults.
 */
#include "foundation/attrs/zuDrawState.h"

#include "foundation/attrs/zuAttribute.h"
#include "foundation/core/zuReport.h"
#include "foundation/gfx/zuPrimitive.h"
#include "foundation/gfx/zuVisualContext.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <string>

namespace {

// A run of count consecutive slots from first that share a name and a reset function.
struct SlotGroup {
    std::string name;
    zuDrawState::ResetFn reset;
    int first;
    int count;
};

// Process-wide, filled once per attribute class as classes first ask for their slots.
std::vector<SlotGroup>& groups() {
    static std::vector<SlotGroup> g;
    return g;
}
std::vector<int>& groupOfSlot() {
    static std::vector<int> g;
    return g;
}

} // namespace

// Slots are numbered in order of first registration, so a number can differ between runs. After
// groups of one and two slots, the next group starts at 3 and the slot-to-group table reads 0, 1,
// 1. Registering a known name again returns its first slot and keeps the original reset function.
int zuDrawState::registerSlot(const char* name, ResetFn reset, int count) {
    if (!name) name = "";
    for (const SlotGroup& g : groups()) {
        if (g.name != name) continue;
        if (g.count != count)
            zuReportError("The draw slot \"%s\" has %d slots, not %d: the first %d are used.", name, g.count,
                          count, g.count);
        return g.first;
    }
    // A new group gets at least one slot, so the number returned is a usable one.
    if (count < 1) count = 1;
    int first = static_cast<int>(groupOfSlot().size());
    groups().push_back({name, reset, first, count});
    groupOfSlot().insert(groupOfSlot().end(), size_t(count), static_cast<int>(groups().size()) - 1);
    return first;
}

int zuDrawState::getSlotCount() { return static_cast<int>(groupOfSlot().size()); }

// The text belongs to the slot table; do not hold the pointer across a later registration, which
// can move the stored strings.
const char* zuDrawState::getSlotName(int slot) {
    if (slot < 0 || slot >= getSlotCount()) return nullptr;
    return groups()[size_t(groupOfSlot()[size_t(slot)])].name.c_str();
}

// Subtracting the result from the slot gives its index within the group.
int zuDrawState::getSlotGroupFirst(int slot) {
    if (slot < 0 || slot >= getSlotCount()) return -1;
    return groups()[size_t(groupOfSlot()[size_t(slot)])].first;
}

// Each matrix stack starts with an identity base that is never popped, so back() is valid at any
// time.
zuDrawState::zuDrawState() {
    _model.reserve(32);
    _model.push_back(zuMatrix44f());
    for (auto& t : _texture) t.push_back(zuMatrix44f());
}

zuDrawState::~zuDrawState() {
    if (_context) end();
}

// Slots can be registered after this object was made, so the arrays grow on demand. They never
// shrink.
void zuDrawState::ensureSlots(int count) {
    if (count <= static_cast<int>(_top.size())) return;
    size_t n = size_t(count);
    _top.resize(n, nullptr);
    _override.resize(n, nullptr);
    _applied.resize(n, nullptr);
    _dirtyFlag.resize(n, 0);
    _dirty.reserve(n);
}

// The flag keeps a slot from being queued twice. The arrays must already reach the slot.
void zuDrawState::markDirty(int slot) {
    if (_dirtyFlag[size_t(slot)]) return;
    _dirtyFlag[size_t(slot)] = 1;
    _dirty.push_back(slot);
}

// A walk still open is ended first. On false no walk is open, and applyPending does nothing. The
// projection and view matrices set earlier are kept.
bool zuDrawState::begin(zuVisualContext* context) {
    if (_context) end();
    if (!context || !context->prepare(0)) return false;
    _context = context;
    ensureSlots(getSlotCount());
    for (size_t s = 0; s < _top.size(); ++s) {
        _top[s] = nullptr;
        _applied[s] = nullptr;
        // Overrides outlive a walk, so they must be queued again for the new one.
        if (_override[s]) markDirty(static_cast<int>(s));
    }
    _stack.clear();
    _reportedUnbalanced = false;
    _model.resize(1);
    _model[0] = zuMatrix44f();
    ++_modelSerial;
    for (auto& t : _texture) t.resize(1);
    // Forces both matrices to be loaded on the first applyPending, even if nobody sets them.
    _modelViewDirty = _projectionDirty = true;
    _textureDirty = 0;
    _textureLoaded = 0;
    _textureMatrixOff = 0;
    _drawCalls = 0;
    _triangles = _lines = _points = 0;
    setCurrentColor(zuVec4f(1, 1, 1, 1));
    return true;
}

// The context must still exist here, also when the destructor makes the call.
void zuDrawState::end() {
    if (!_context) return;
    for (size_t s = 0; s < _applied.size(); ++s) {
        // Slots where nothing was applied are skipped. An invalidated slot holds a marker rather
        // than null, so it is reset too.
        if (_applied[s]) {
            if (ResetFn reset = groups()[size_t(groupOfSlot()[s])].reset) reset(*this, static_cast<int>(s));
            _applied[s] = nullptr;
        }
        _top[s] = nullptr;
        _dirtyFlag[s] = 0;
    }
    _dirty.clear();
    _stack.clear();
    for (int unit = 0; unit < kTextureUnits; ++unit) {
        _texture[unit].resize(1);
        // The shift binds tighter than the mask. Units whose matrix in GL is already identity need
        // no call.
        if (!(_textureLoaded & 1u << unit)) continue;
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
    }
    glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_MODELVIEW);
    _textureLoaded = _textureDirty = _textureMatrixOff = 0;
    _context->loadProjectionMatrix(0, zuMatrix44f());
    _context->loadModelViewMatrix(zuMatrix44f());
    setCurrentColor(zuVec4f(1, 1, 1, 1));
    restoreCurrentNormal();
    _context->resetVertexInput();
    // Cleared last, because the colour and normal calls above reach GL only while a context is
    // set.
    _context = nullptr;
}

void zuDrawState::pushSlot(int slot, const zuAttribute* attr) {
    if (slot < 0 || slot >= getSlotCount()) return;
    ensureSlots(slot + 1);
    // One stack serves all slots, so pops must mirror pushes across slots. Pushing A and then B on
    // a slot saves A, and the pop brings it back. A null attribute pushed here selects the slot's
    // default.
    _stack.push_back({slot, _top[size_t(slot)]});
    _top[size_t(slot)] = attr;
    markDirty(slot);
}

void zuDrawState::popSlot(int slot) {
    if (slot < 0 || slot >= getSlotCount()) return;
    if (_stack.empty() || _stack.back().slot != slot) {
        // Reported once per walk, so one mismatch does not flood the log.
        if (!_reportedUnbalanced)
            zuReportError("Draw state: a pop from slot %d (%s) does not match the last push; it is ignored.",
                          slot, getSlotName(slot) ? getSlotName(slot) : "unknown");
        _reportedUnbalanced = true;
        return;
    }
    _top[size_t(slot)] = _stack.back().previous;
    _stack.pop_back();
    markDirty(slot);
}

// An attribute that sets no state answers slot -1, which pushSlot ignores.
void zuDrawState::push(const zuAttribute* attr) {
    if (attr) pushSlot(attr->getDrawSlot(), attr);
}

void zuDrawState::pop(const zuAttribute* attr) {
    int slot = attr ? attr->getDrawSlot() : -1;
    if (slot < 0) return;
    // Catches the right slot with the wrong attribute; a wrong slot is left for popSlot to report.
    if (!_stack.empty() && _stack.back().slot == slot && _top[size_t(slot)] != attr) {
        if (!_reportedUnbalanced)
            zuReportError(
                "Draw state: \"%s\" is popped from slot %d (%s) but was not pushed last; it is ignored.",
                attr->getNameRef().text(), slot, getSlotName(slot));
        _reportedUnbalanced = true;
        return;
    }
    popSlot(slot);
}

// An override wins over anything pushed, until it is set to null. Null means no override, so it
// cannot force a slot's default.
void zuDrawState::setOverride(int slot, const zuAttribute* attr) {
    if (slot < 0 || slot >= getSlotCount()) return;
    ensureSlots(slot + 1);
    _override[size_t(slot)] = attr;
    // Outside a walk nothing is queued; begin picks the override up.
    if (_context) markDirty(slot);
}

const zuAttribute* zuDrawState::getOverride(int slot) const {
    return slot >= 0 && size_t(slot) < _override.size() ? _override[size_t(slot)] : nullptr;
}

void zuDrawState::clearOverrides() {
    for (size_t s = 0; s < _override.size(); ++s)
        if (_override[s]) setOverride(static_cast<int>(s), nullptr);
}

const zuAttribute* zuDrawState::getTop(int slot) const {
    return slot >= 0 && size_t(slot) < _top.size() ? _top[size_t(slot)] : nullptr;
}

const zuAttribute* zuDrawState::getEffective(int slot) const {
    const zuAttribute* o = getOverride(slot);
    return o ? o : getTop(slot);
}

// After invalidate this can be a marker that is no attribute, so compare the result but do not
// dereference it.
const zuAttribute* zuDrawState::getApplied(int slot) const {
    return slot >= 0 && size_t(slot) < _applied.size() ? _applied[size_t(slot)] : nullptr;
}

void zuDrawState::invalidate(int slot) {
    if (slot < 0 || slot >= getSlotCount()) return;
    // A slot registered since the walk began has no entry yet (nothing pushed it).
    ensureSlots(getSlotCount());
    // Neither an attribute nor the default: whatever is effective is applied again.
    static const char kUnknown = 0;
    // The marker's address equals no attribute and is not null, so the comparison in applyPending
    // must fail.
    _applied[size_t(slot)] = reinterpret_cast<const zuAttribute*>(&kUnknown);
    markDirty(slot);
}

void zuDrawState::applyPending() {
    if (!_context) return;
    // apply() may invalidate further slots: the list can grow while it is walked.
    for (size_t i = 0; i < _dirty.size(); ++i) {
        int slot = _dirty[i];
        // Cleared before applying, so that an attribute applied later in this loop can queue the
        // slot again. Attributes that keep invalidating each other's slots, or their own, would
        // never let the loop finish.
        _dirtyFlag[size_t(slot)] = 0;
        const zuAttribute* effective = getEffective(slot);
        // A push undone by its pop before any draw ends here without a GL call.
        if (effective == _applied[size_t(slot)]) continue;
        _applied[size_t(slot)] = effective;
        if (effective)
            effective->apply(*this);
        else if (ResetFn reset = groups()[size_t(groupOfSlot()[size_t(slot)])].reset)
            reset(*this, slot);
    }
    _dirty.clear();
    loadMatrices();
}

// Looks at effective attributes, so it may be asked before applyPending.
bool zuDrawState::isBlending() const {
    for (size_t s = 0; s < _top.size(); ++s) {
        const zuAttribute* a = getEffective(static_cast<int>(s));
        if (a && a->isBlending()) return true;
    }
    return false;
}

void zuDrawState::loadMatrices() {
    if (_projectionDirty) {
        _context->loadProjectionMatrix(0, _projection);
        _projectionDirty = false;
    }
    if (_modelViewDirty) {
        // Local comes first, then parent, then view: pushing A and then B loads B * A * view.
        _context->loadModelViewMatrix(_model.back() * _view);
        _modelViewDirty = false;
    }
    if (!_textureDirty) return;
    for (int unit = 0; unit < kTextureUnits; ++unit) {
        if (!(_textureDirty & 1u << unit)) continue;
        static const zuMatrix44f kIdentity;
        // A switched-off unit loads identity while its stack stays intact for switching on again.
        const zuMatrix44f& m = (_textureMatrixOff & 1u << unit) ? kIdentity : _texture[unit].back();
        bool identity = m.isIdentity();
        // GL already holds identity for this unit. If unit 1 had a matrix loaded and is now
        // switched off, its bit is still set, so identity is loaded and the bit cleared.
        if (identity && !(_textureLoaded & 1u << unit)) continue;
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glMatrixMode(GL_TEXTURE);
        glLoadMatrixf(m.data());
        _textureLoaded = identity ? (_textureLoaded & ~(1u << unit)) : (_textureLoaded | 1u << unit);
    }
    // Leaves unit 0 and the modelview mode selected, as end does.
    glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_MODELVIEW);
    _textureDirty = 0;
}

void zuDrawState::setProjectionMatrix(const zuMatrix44f& m) {
    _projection = m;
    _projectionDirty = true;
}

void zuDrawState::setViewMatrix(const zuMatrix44f& m) {
    _view = m;
    _modelViewDirty = true;
    // The serial moves with the view as well as the model, so an unchanged value means neither was
    // set since.
    ++_modelSerial;
}

void zuDrawState::pushModelMatrix(const zuMatrix44f& local) {
    zuMatrix44f m = local * _model.back();
    _model.push_back(m);
    _modelViewDirty = true;
    ++_modelSerial;
}

void zuDrawState::popModelMatrix() {
    if (_model.size() <= 1) {
        zuReportError("Draw state: the model matrix stack is popped once more than pushed; it is ignored.");
        return;
    }
    _model.pop_back();
    _modelViewDirty = true;
    ++_modelSerial;
}

// Replaces only the top matrix, without combining it with its parent; a pop still returns to the
// parent.
void zuDrawState::loadModelMatrix(const zuMatrix44f& model) {
    _model.back() = model;
    _modelViewDirty = true;
    ++_modelSerial;
}

void zuDrawState::pushTextureMatrix(int unit, const zuMatrix44f& local) {
    if (unit < 0 || unit >= kTextureUnits) return;
    zuMatrix44f m = local * _texture[unit].back();
    _texture[unit].push_back(m);
    _textureDirty |= 1u << unit;
}

// Unlike the model stack, one pop too many is ignored without a report.
void zuDrawState::popTextureMatrix(int unit) {
    if (unit < 0 || unit >= kTextureUnits || _texture[unit].size() <= 1) return;
    _texture[unit].pop_back();
    _textureDirty |= 1u << unit;
}

void zuDrawState::setTextureMatrixEnabled(int unit, bool on) {
    if (unit < 0 || unit >= kTextureUnits || isTextureMatrixEnabled(unit) == on) return;
    _textureMatrixOff = on ? (_textureMatrixOff & ~(1u << unit)) : (_textureMatrixOff | 1u << unit);
    _textureDirty |= 1u << unit;
}

bool zuDrawState::isTextureMatrixEnabled(int unit) const {
    return unit >= 0 && unit < kTextureUnits && !(_textureMatrixOff & 1u << unit);
}

const zuMatrix44f& zuDrawState::getTextureMatrix(int unit) const {
    static const zuMatrix44f identity;
    return unit >= 0 && unit < kTextureUnits ? _texture[unit].back() : identity;
}

// The colour is remembered even outside a walk, but sent to GL only within one.
void zuDrawState::setCurrentColor(const zuVec4f& color) {
    _currentColor = color;
    if (_context) glColor4f(color.x, color.y, color.z, color.w);
}

// Drawing with a colour array leaves GL's current colour undefined, so the remembered one is sent
// again.
void zuDrawState::restoreCurrentColor() {
    if (_context) glColor4f(_currentColor.x, _currentColor.y, _currentColor.z, _currentColor.w);
}

// This is GL's initial normal.
void zuDrawState::restoreCurrentNormal() {
    if (_context) glNormal3f(0, 0, 1);
}

// A type in none of the three groups still counts as a draw call.
void zuDrawState::countPrimitives(int primitiveType, int count) {
    ++_drawCalls;
    if (zuPrimitiveIsTriangles(primitiveType))
        _triangles += count;
    else if (zuPrimitiveIsLines(primitiveType))
        _lines += count;
    else if (primitiveType == ZU_PRIMITIVE_POINTS)
        _points += count;
}
