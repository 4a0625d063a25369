#pragma once
// The viewer's camera and what moves it: mouse, keyboard and game controller.
//
// The camera is an eye with a heading (yaw about the up vector) and a pitch (held within 89 degrees
// of level), and a distance to the point it orbits. Operations in orbit mode turn the eye about that
// point; in fly mode the eye turns where it stands and moves along where it looks.
//
// Mouse, default controls: left drag orbits (looks around when flying), middle drag pans, right drag
// zooms, the wheel zooms, a left click selects the object under the mouse. With the alternative
// controls (enableMayaControls) the drags need Alt held (Alt + left tumbles, Alt + middle tracks,
// Alt + right dollies) and a plain left click selects.
//
// Keys: arrows orbit (turn and move forward or back when flying), Page Up / Page Down zoom (rise and
// sink when flying); F switches between orbit and fly, R, Home or Space puts the view back; W
// toggles wireframe, C back-face culling, B bounding boxes, N normals, L the head light, K the
// scene lights; Escape drops the selection.
//
// Game controller, in two operation modes: rotate (left stick orbits, right stick zooms with y and
// pans with x) and fly (left stick moves, right stick looks, the triggers sink and rise). With the
// one-button cycle setting the left shoulder button cycles through the modes; without it the left
// shoulder picks rotate and the right shoulder fly. Start puts the view back, the south button
// selects what is at the centre of the screen.
#include "foundation/math/zuMatrix.h"
#include "panelkit/render/zuEventReceiver.h"
#include "tools/zuview/plugins/scene/zuSceneApi.h"

#include <cmath>

class zuSceneRenderer;

// _yaw, _pitch: radians; _distance: from the eye to the orbit centre; _sceneSize: the radius of what
// is viewed, which scales every speed; _halfView: the tangents of half the horizontal and vertical
// fields of view (for panning the point under the mouse with it).
#define ZU_FIELDS_zuSceneNavigator(F)                                                                        \
    F(int, _mode, 0, )                                                                                       \
    F(zuVec3f, _eye, (zuVec3f(0, 0, 1)), )                                                                   \
    F(float, _yaw, 0.0f, )                                                                                   \
    F(float, _pitch, 0.0f, )                                                                                 \
    F(float, _distance, 1.0f, )                                                                              \
    F(zuVec3f, _up, (zuVec3f(0, 1, 0)), )                                                                    \
    F(float, _sceneSize, 1.0f, )                                                                             \
    F(zuVec2f, _halfView, (zuVec2f(0.414f, 0.414f)), )                                                       \
    F(bool, _mayaControls, false, )                                                                          \
    F(bool, _oneButtonCycle, true, )                                                                         \
    F(zuSceneRenderer*, _renderer, nullptr, .noWrite())

class ZU_SCENE_API zuSceneNavigator : public Tovi::Gui::zuEventReceiver {
    ZU_DECLARE_CLASS(zuSceneNavigator, Tovi::Gui::zuEventReceiver)
public:
    enum MODE : int { kOrbit = 0, kFly = 1, kModeCount = 2 };

    // The renderer the toggles, picks and view resets go to (a back reference).
    void setRenderer(zuSceneRenderer* r) { _renderer = r; }
    void setMayaControls(bool on) { _mayaControls = on; }
    bool getMayaControls() const { return _mayaControls; }
    void setOneButtonCycle(bool on) { _oneButtonCycle = on; }

    int getMode() const { return _mode; }
    void setMode(int mode) { _mode = mode >= 0 && mode < kModeCount ? mode : kOrbit; }

    // ---- the camera
    // A zero or non-finite up vector is taken as y.
    void setUp(zuVec3f up);
    zuVec3f getUp() const { return _up; }
    zuVec3f getEye() const { return _eye; }
    float getYaw() const { return _yaw; }
    float getPitch() const { return _pitch; }
    float getDistance() const { return _distance; }
    zuVec3f getForward() const;
    zuVec3f getRight() const;
    zuVec3f getCenter() const { return _eye + getForward() * _distance; }
    // The eye's placement (rows: right, up, backward, eye) and its inverse, the view matrix.
    zuMatrix44f getCameraMatrix() const;
    zuMatrix44f getViewMatrix() const;
    float getSceneSize() const { return _sceneSize; }
    void setSceneSize(float radius) { _sceneSize = radius > 0 && std::isfinite(radius) ? radius : 1.0f; }
    void setHalfView(float tanHalfWidth, float tanHalfHeight) {
        _halfView = zuVec2f(tanHalfWidth, tanHalfHeight);
    }

    // Looks at `center` from `distance` away with that heading and pitch.
    void lookAt(zuVec3f center, float distance, float yaw, float pitch);
    // Takes the eye and its direction from a view matrix (a scene camera's); the orbit centre lies
    // `distance` ahead. False, with the camera unchanged, for a matrix that cannot be inverted.
    bool setFromView(const zuMatrix44f& view, float distance);

    void orbit(float dYaw, float dPitch);
    void look(float dYaw, float dPitch);
    void pan(float right, float up);
    // Multiplies the distance to the centre (orbiting: the eye moves in or out).
    void dolly(float factor);
    void move(float forward, float right, float up);

    // Whether the camera moved since the last call (the renderer stops looking through a scene
    // camera once the user moves).
    bool takeMoved();

    // Applies what is held down (keys, sticks, triggers) for `seconds` of frame time.
    void update(float seconds);

    // ---- input
    bool keyEvent(zuKey::KEY_VALUES key, bool pressed) override;
    bool mouseMotionEvent(float x, float y) override;
    bool mouseButtonEvent(zuMouse::MOUSE_BUTTON button, bool pressed) override;
    bool controllerMotionEvent(int controller, unsigned short stick, float x, float y) override;
    bool controllerButtonEvent(int controller, zuController::BUTTONS button, bool pressed) override;
    bool controllerButtonPressureEvent(int controller, zuController::BUTTONS button, float pressure) override;

private:
    void basis(zuVec3f& forward0, zuVec3f& right0) const;
    void clampPitch();
    void changed() { _moved = true; }
    // What a drag with this button does now (0 nothing, 1 orbit or look, 2 pan, 3 zoom).
    int dragAction(zuMouse::MOUSE_BUTTON button) const;

    bool _moved = false;
    unsigned _buttons = 0; // mouse buttons down
    zuMouse::MOUSE_BUTTON _dragButton = zuMouse::BUTTON_LEFT;
    bool _dragging = false; // a button went down and the mouse moved past the click distance
    bool _pressed = false;  // a drag or click is under way
    float _mouseX = 0, _mouseY = 0, _pressX = 0, _pressY = 0;
    bool _mouseKnown = false;
    bool _alt = false;
    unsigned _keys = 0; // held movement keys, bits of kKey...
    zuVec2f _stick[2];
    float _trigger[2] = {0, 0}; // left, right pressure
};
