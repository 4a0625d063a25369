/*
 * Turns keyboard, mouse and controller input into a camera held as an eye point, a yaw, a pitch
 * and a distance to the point orbited. Arrow and page keys, sticks and triggers are only recorded
 * by their events, and update turns them into motion by the time passed; mouse drags and wheel
 * steps move the camera at once. Both routes end in orbit, look, pan, dolly and move, which differ
 * in whether the eye or the centre stays put. View resets, display toggles, picks and clearing the
 * selection go to the scene renderer when there is one.
 */
#include "tools/zuview/plugins/scene/zuSceneNavigator.h"

#include "tools/zuview/plugins/scene/zuSceneRenderer.h"

#include <algorithm>

ZU_IMPLEMENT_CLASS(zuSceneNavigator)

namespace {

constexpr float kPi = 3.14159265358979f;
// Just short of straight up or down, so that orbiting cannot tip over the pole and the view
// direction keeps a level part.
constexpr float kMaxPitch = 89.0f * kPi / 180.0f;
// How far (in normalised window units) the mouse may move between press and release for a click.
constexpr float kClickDistance = 0.01f;
// Stick positions inside this are rest.
constexpr float kDeadZone = 0.2f;
// Speeds per second: turning, and moving in scene radii.
constexpr float kTurnSpeed = kPi / 2;
constexpr float kMoveSpeed = 0.5f;
// The zoom factor of one wheel step.
constexpr float kWheelStep = 0.9f;

// One bit per key, so that _keys can hold several at a time.
enum HeldKey : unsigned {
    kKeyLeft = 1,
    kKeyRight = 2,
    kKeyUp = 4,
    kKeyDown = 8,
    kKeyPageUp = 16,
    kKeyPageDown = 32,
};

unsigned heldKeyOf(zuKey::KEY_VALUES key) {
    switch (key) {
    case zuKey::KEY_LEFT:
        return kKeyLeft;
    case zuKey::KEY_RIGHT:
        return kKeyRight;
    case zuKey::KEY_UP:
        return kKeyUp;
    case zuKey::KEY_DOWN:
        return kKeyDown;
    case zuKey::KEY_PAGE_UP:
        return kKeyPageUp;
    case zuKey::KEY_PAGE_DOWN:
        return kKeyPageDown;
    default:
        return 0;
    }
}

float deadZone(float v) {
    if (!std::isfinite(v) || std::fabs(v) < kDeadZone) return 0.0f;
    float sign = v < 0 ? -1.0f : 1.0f;
    // Rescaled so that motion starts from zero at the edge of the rest zone instead of jumping:
    // 0.2 gives 0, 0.6 gives 0.5 and 1 gives 1.
    return sign * std::min(1.0f, (std::fabs(v) - kDeadZone) / (1.0f - kDeadZone));
}

zuVec3f cross(zuVec3f a, zuVec3f b) { return a.cross(b); }

} // namespace

void zuSceneNavigator::setUp(zuVec3f up) {
    float length = up.length();
    // The negated test catches NaN as well as a zero vector; both fall back to y up. The rest of
    // the class relies on _up having length 1.
    if (!(length > 0) || !std::isfinite(length)) up = zuVec3f(0, 1, 0), length = 1;
    _up = up * (1.0f / length);
    changed();
}

// The heading of yaw 0 (perpendicular to up: -z for a y-up world, +y for a z-up one) and the right
// hand of it.
void zuSceneNavigator::basis(zuVec3f& forward0, zuVec3f& right0) const {
    // The starting axis must not be parallel to up, or taking out its part along up would leave
    // nothing to normalise. For up (0, 1, 0) the result is forward (0, 0, -1) and right (1, 0, 0).
    zuVec3f a = std::fabs(_up.z) < 0.9f ? zuVec3f(0, 0, -1) : zuVec3f(0, 1, 0);
    forward0 = a - _up * a.dot(_up);
    forward0.normalize();
    right0 = cross(forward0, _up);
    right0.normalize();
}

// Positive yaw turns to the left and positive pitch looks up: in a y-up world, a yaw of 90 degrees
// turns the heading from -z to -x.
zuVec3f zuSceneNavigator::getForward() const {
    zuVec3f f0, r0;
    basis(f0, r0);
    zuVec3f level = f0 * std::cos(_yaw) - r0 * std::sin(_yaw);
    return level * std::cos(_pitch) + _up * std::sin(_pitch);
}

// Pitch does not enter, so this vector stays level and the camera never rolls.
zuVec3f zuSceneNavigator::getRight() const {
    zuVec3f f0, r0;
    basis(f0, r0);
    return r0 * std::cos(_yaw) + f0 * std::sin(_yaw);
}

zuMatrix44f zuSceneNavigator::getCameraMatrix() const {
    zuVec3f forward = getForward(), right = getRight();
    zuVec3f up = cross(right, forward);
    zuMatrix44f m;
    m.setAxis(0, right);
    m.setAxis(1, up);
    // The camera looks down its own negative z axis, so the third axis points backwards.
    m.setAxis(2, forward * -1.0f);
    m.setTranslation(_eye);
    return m;
}

zuMatrix44f zuSceneNavigator::getViewMatrix() const {
    zuMatrix44f camera = getCameraMatrix(), view;
    return camera.getInverse(view) ? view : zuMatrix44f();
}

void zuSceneNavigator::clampPitch() { _pitch = std::clamp(_pitch, -kMaxPitch, kMaxPitch); }

void zuSceneNavigator::lookAt(zuVec3f center, float distance, float yaw, float pitch) {
    _distance = distance > 0 && std::isfinite(distance) ? distance : 1.0f;
    _yaw = std::isfinite(yaw) ? yaw : 0.0f;
    _pitch = std::isfinite(pitch) ? pitch : 0.0f;
    // Pitch has to be final before the eye is placed, because getForward uses it.
    clampPitch();
    _eye = center - getForward() * _distance;
    changed();
}

// Takes over the eye and direction of a given view matrix. Any roll in it is dropped, since yaw
// and pitch cannot express it. On false the camera is unchanged.
bool zuSceneNavigator::setFromView(const zuMatrix44f& view, float distance) {
    zuMatrix44f camera;
    if (!view.getInverse(camera)) return false;
    zuVec3f forward = camera.getAxis(2) * -1.0f;
    if (!(forward.normalize() > 0)) return false;
    zuVec3f f0, r0;
    basis(f0, r0);
    _eye = camera.getTranslation();
    // Rounding can carry the dot product slightly past 1, for which asin would return NaN.
    _pitch = std::asin(std::clamp(forward.dot(_up), -1.0f, 1.0f));
    clampPitch();
    zuVec3f level = forward - _up * forward.dot(_up);
    // Undoes getForward: the level direction has -sin(yaw) along r0 and cos(yaw) along f0. Looking
    // straight up or down leaves no heading to read, so yaw becomes 0.
    _yaw = level.length() > 1e-6f ? std::atan2(-level.dot(r0), level.dot(f0)) : 0.0f;
    _distance = distance > 0 && std::isfinite(distance) ? distance : 1.0f;
    changed();
    return true;
}

void zuSceneNavigator::orbit(float dYaw, float dPitch) {
    // The centre must be read before the angles change; the eye is then put back at the same
    // distance from it.
    zuVec3f center = getCenter();
    _yaw += dYaw;
    _pitch += dPitch;
    clampPitch();
    _eye = center - getForward() * _distance;
    changed();
}

// Turns about the eye, so the point that orbit would circle swings along with the view.
void zuSceneNavigator::look(float dYaw, float dPitch) {
    _yaw += dYaw;
    _pitch += dPitch;
    clampPitch();
    changed();
}

void zuSceneNavigator::pan(float right, float up) {
    // Here up is the camera's own, across the picture, whereas move rises along the world's up.
    zuVec3f r = getRight(), u = cross(r, getForward());
    _eye = _eye + r * right + u * up;
    changed();
}

void zuSceneNavigator::dolly(float factor) {
    // Factors below 1 go nearer and above 1 farther. Zero, negative and non-finite ones are
    // ignored.
    if (!(factor > 0) || !std::isfinite(factor)) return;
    zuVec3f center = getCenter();
    // Never closer than a thousandth of the scene, so that zooming out again works.
    _distance = std::max(_distance * factor, _sceneSize * 1e-3f);
    _eye = center - getForward() * _distance;
    changed();
}

void zuSceneNavigator::move(float forward, float right, float up) {
    _eye = _eye + getForward() * forward + getRight() * right + _up * up;
    changed();
}

// Reading the flag clears it, so a movement is reported to one caller only.
bool zuSceneNavigator::takeMoved() {
    bool moved = _moved;
    _moved = false;
    return moved;
}

void zuSceneNavigator::update(float seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    seconds = std::min(seconds, 0.25f); // a long stall does not throw the camera away
    float turn = kTurnSpeed * seconds, step = kMoveSpeed * _sceneSize * seconds;
    auto axis = [this](unsigned plus, unsigned minus) {
        // Opposite keys held together cancel out to 0.
        return float((_keys & plus) != 0) - float((_keys & minus) != 0);
    };
    float keyX = axis(kKeyRight, kKeyLeft), keyY = axis(kKeyUp, kKeyDown),
          keyZ = axis(kKeyPageUp, kKeyPageDown);
    zuVec2f left(deadZone(_stick[0].x), deadZone(_stick[0].y)),
        right(deadZone(_stick[1].x), deadZone(_stick[1].y));
    float rise = _trigger[1] - _trigger[0];
    if (_mode == kFly) {
        if (keyX != 0 || keyY != 0 || keyZ != 0) {
            // Negated because positive yaw turns left, while the right arrow should turn right.
            look(-keyX * turn, 0);
            move(keyY * step, 0, keyZ * step);
        }
        if (left.x != 0 || left.y != 0) move(left.y * step, left.x * step, 0);
        if (right.x != 0 || right.y != 0) look(-right.x * turn, right.y * turn);
        if (std::fabs(rise) > 0.05f) move(0, 0, rise * step);
    } else {
        if (keyX != 0 || keyY != 0) orbit(-keyX * turn, keyY * turn);
        // An exponential makes the zoom independent of the frame rate: two steps of 0.1 s multiply
        // to the same factor as one of 0.2 s.
        if (keyZ != 0) dolly(std::exp(-keyZ * seconds));
        if (left.x != 0 || left.y != 0) orbit(-left.x * turn, left.y * turn);
        if (right.y != 0) dolly(std::exp(-right.y * seconds));
        if (right.x != 0) pan(right.x * step, 0);
    }
}

bool zuSceneNavigator::keyEvent(zuKey::KEY_VALUES key, bool pressed) {
    if (key == zuKey::KEY_LEFT_ALT || key == zuKey::KEY_RIGHT_ALT) {
        _alt = pressed;
        return false; // others may want to know about modifiers too
    }
    if (unsigned held = heldKeyOf(key)) {
        // Press and release are both taken here, since the bit has to be cleared when the key is
        // let go.
        _keys = pressed ? (_keys | held) : (_keys & ~held);
        return true;
    }
    if (!pressed) return false;
    switch (key) {
    case zuKey::KEY_F:
        setMode(_mode == kFly ? kOrbit : kFly);
        return true;
    case zuKey::KEY_R:
    case zuKey::KEY_HOME:
    case zuKey::KEY_SPACE:
        if (_renderer) _renderer->resetView();
        return true;
    case zuKey::KEY_ESCAPE:
        if (_renderer) _renderer->clearSelection();
        return true;
    default:
        break;
    }
    // Without a renderer there is nothing to toggle, so the keys below are left to other
    // receivers.
    if (!_renderer) return false;
    zuSceneRenderer::TOGGLE toggle;
    switch (key) {
    case zuKey::KEY_W:
        toggle = zuSceneRenderer::kToggleWireframe;
        break;
    case zuKey::KEY_C:
        toggle = zuSceneRenderer::kToggleCulling;
        break;
    case zuKey::KEY_B:
        toggle = zuSceneRenderer::kToggleBoundingBoxes;
        break;
    case zuKey::KEY_N:
        toggle = zuSceneRenderer::kToggleNormals;
        break;
    case zuKey::KEY_L:
        toggle = zuSceneRenderer::kToggleHeadLight;
        break;
    case zuKey::KEY_K:
        toggle = zuSceneRenderer::kToggleSceneLights;
        break;
    default:
        return false;
    }
    _renderer->toggle(toggle);
    return true;
}

// Gives 1 for turning, 2 for panning, 3 for moving nearer or farther and 0 for none. With
// _mayaControls on, a button acts only while Alt is down.
int zuSceneNavigator::dragAction(zuMouse::MOUSE_BUTTON button) const {
    if (_mayaControls && !_alt) return 0;
    switch (button) {
    case zuMouse::BUTTON_LEFT:
        return 1;
    case zuMouse::BUTTON_MIDDLE:
        return 2;
    case zuMouse::BUTTON_RIGHT:
        return 3;
    default:
        return 0;
    }
}

bool zuSceneNavigator::mouseMotionEvent(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    // The first motion has no earlier position to compare with and counts as no movement, which
    // avoids a jump.
    float dx = _mouseKnown ? x - _mouseX : 0.0f, dy = _mouseKnown ? y - _mouseY : 0.0f;
    _mouseX = x, _mouseY = y, _mouseKnown = true;
    if (!_pressed) return false;
    // Still possibly a click: the event is consumed but the view holds still. Once past the limit,
    // _dragging stays set, so returning to the starting point does not make it a click again.
    if (!_dragging && std::max(std::fabs(x - _pressX), std::fabs(y - _pressY)) <= kClickDistance) return true;
    _dragging = true;
    switch (dragAction(_dragButton)) {
    case 1:
        if (_mode == kFly)
            look(-dx * kPi / 2, dy * kPi / 2);
        else
            orbit(-dx * kPi, dy * kPi);
        break;
    case 2:
        // The eye moves against the mouse, so the scene follows it. Scaling by the distance makes
        // panning finer close up.
        pan(-dx * _halfView.x * _distance, -dy * _halfView.y * _distance);
        break;
    case 3:
        if (_mode == kFly)
            move(dy * _sceneSize, 0, 0);
        else
            dolly(std::exp(-2.0f * dy));
        // A drag up by 0.5 multiplies the distance by about 0.37, and the same drag down undoes
        // it, unless dolly's lower limit stepped in.
        break;
    default:
        return false;
    }
    return true;
}

bool zuSceneNavigator::mouseButtonEvent(zuMouse::MOUSE_BUTTON button, bool pressed) {
    if (button == zuMouse::BUTTON_WHEEL_UP || button == zuMouse::BUTTON_WHEEL_DOWN) {
        // The wheel arrives as button events; the press does the work and the release is merely
        // swallowed.
        if (!pressed) return true;
        float in = button == zuMouse::BUTTON_WHEEL_UP ? 1.0f : -1.0f;
        // Flying moves by a tenth of the scene size. Orbiting scales the distance by 0.9 or its
        // inverse, so a step in and a step out cancel.
        if (_mode == kFly)
            move(in * 0.1f * _sceneSize, 0, 0);
        else
            dolly(in > 0 ? kWheelStep : 1.0f / kWheelStep);
        return true;
    }
    unsigned bit = 1u << unsigned(button);
    if (pressed) {
        _buttons |= bit;
        // The first button down owns the drag; others pressed meanwhile neither restart it nor
        // change what it does.
        if (!_pressed) {
            _pressed = true;
            _dragging = false;
            _dragButton = button;
            _pressX = _mouseX, _pressY = _mouseY;
        }
        return true;
    }
    _buttons &= ~bit;
    if (_pressed && button == _dragButton) {
        // A pick needs a left press that never became a drag. With _mayaControls on, Alt marks the
        // press as meant for the view, so it does not pick.
        bool click = !_dragging && button == zuMouse::BUTTON_LEFT && (!_mayaControls || !_alt);
        _pressed = _dragging = false;
        if (click && _renderer) _renderer->requestPick(_mouseX, _mouseY);
    }
    return true;
}

bool zuSceneNavigator::controllerMotionEvent(int, unsigned short stick, float x, float y) {
    if (stick > 1) return false;
    // Kept as it comes; update applies the rest zone, and the value goes on acting until the next
    // event for this stick.
    _stick[stick] = zuVec2f(x, y);
    return true;
}

bool zuSceneNavigator::controllerButtonEvent(int, zuController::BUTTONS button, bool pressed) {
    if (!pressed) return false;
    switch (button) {
    case zuController::BUTTON_LEFT_SHOULDER:
        // With _oneButtonCycle the left shoulder steps through the modes and wraps after the last;
        // otherwise left selects orbiting and right flying.
        setMode(_oneButtonCycle ? (_mode + 1) % kModeCount : kOrbit);
        return true;
    case zuController::BUTTON_RIGHT_SHOULDER:
        if (_oneButtonCycle) return false;
        setMode(kFly);
        return true;
    case zuController::BUTTON_START:
        if (_renderer) _renderer->resetView();
        return true;
    case zuController::BUTTON_SOUTH:
        if (_renderer) _renderer->requestPick(0, 0);
        return true;
    default:
        return false;
    }
}

bool zuSceneNavigator::controllerButtonPressureEvent(int, zuController::BUTTONS button, float pressure) {
    if (button != zuController::BUTTON_LEFT_TRIGGER && button != zuController::BUTTON_RIGHT_TRIGGER)
        return false;
    // The comparison serves as the index, 0 for left and 1 for right. Non-finite pressure becomes
    // 0, which keeps NaN out of the rise computed in update.
    _trigger[button == zuController::BUTTON_RIGHT_TRIGGER] =
        std::isfinite(pressure) ? std::clamp(pressure, 0.0f, 1.0f) : 0.0f;
    return true;
}
