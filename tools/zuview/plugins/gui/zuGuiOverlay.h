#pragma once
// The viewer's GUI: a panel over the scene, at the top left of the window, drawn between the
// core's "Scenes done" and "Overlays done".
//
// It shows the frame statistics (frames per second, frame, traverse and draw times), and, while the
// scene renderer plug-in is registered, the triangles and draw calls of the last frame, the loaded
// scenes with their node and triangle counts, switches for the scene renderer's display settings
// (wireframe, back-face culling, alpha test, bounding boxes, normals, head light, scene lights)
// and a scrolling list of the scenes' cameras, one of them (or the free view) chosen. Without the
// scene renderer it shows the statistics alone.
//
// Hot keys, whatever has the focus: W, C, A, B, N, L and K turn the display settings over (they are
// taken before the scene navigator, whose own toggle keys they replace), 0 chooses the free view
// and 1 to 9 the scene cameras, H (or the controller's north button) hides and shows the panel; it
// starts as the viewer's showUI setting says. A hidden panel takes no input but its hot keys.
//
// The mouse works the panel as any GUI: it hovers, clicks switches and cameras, and a click on the
// panel does not reach the scene. Keyboard and controller reach the panel once entered, so that
// arrows and the pad keep moving the view otherwise: Tab (or the controller's back button) enters
// it and moves to the next item, Up and Down (the pad's up and down) move, Enter or Space (south)
// press, Escape (east) leaves. Leaving past the last item leaves the panel too.
#include "foundation/sg/zuGraphPath.h"
#include "panelkit/layout/zuBoxComponent.h"
#include "panelkit/render/zuRenderer.h"
#include "panelkit/system/zuGuiSystem.h"
#include "panelkit/text/zuBitmapFont.h"
#include "panelkit/text/zuTextElement.h"
#include "panelkit/widgets/zuAction.h"
#include "panelkit/widgets/zuHotKeyEventReceiver.h"
#include "panelkit/widgets/zuRadioGroup.h"
#include "panelkit/widgets/zuScrollListComponentModel.h"
#include "tools/zuview/plugins/gui/zuGuiOverlayApi.h"
#include "viewdeck/options/zuViewerDefaults.h"

#include <vector>

class zuSceneRenderer;
class zuGuiOverlay;

namespace Tovi {
namespace Lookout {
class zuLookoutCore;
}
} // namespace Tovi

// The overlay's GUI system: the panel takes keys and controller buttons only once entered (see
// zuGuiOverlay), the mouse always.
#define ZU_FIELDS_zuGuiOverlaySystem(F)

class ZU_GUIOVERLAY_API zuGuiOverlaySystem : public Tovi::Gui::zuGuiSystem {
    ZU_DECLARE_CLASS(zuGuiOverlaySystem, Tovi::Gui::zuGuiSystem)
public:
    bool keyEvent(zuKey::KEY_VALUES key, bool pressed) override;
    bool controllerButtonEvent(int controller, zuController::BUTTONS button, bool pressed) override;
    // A release is consumed when its press was: a drag that began on the scene ends there, wherever
    // the mouse is let go.
    bool mouseButtonEvent(zuMouse::MOUSE_BUTTON button, bool pressed) override;
    // Whether keys and the controller work the panel now.
    bool isEntered() const { return _entered; }
    // Leaves the panel: no focus, keys and the controller go past it again.
    void leave();

private:
    // After a press the panel took: a press that left no focus behind left the panel.
    bool taken(bool pressed);
    bool _entered = false;
    bool _pressTaken = false; // the last press of the primary button was the panel's
};

// Watches one display switch and hands its changes to the overlay (a back reference).
#define ZU_FIELDS_zuGuiOverlaySettingView(F)                                                                 \
    F(zuGuiOverlay*, _overlay, nullptr, .noWrite())                                                          \
    F(int, _setting, 0, .noWrite())

class ZU_GUIOVERLAY_API zuGuiOverlaySettingView : public Tovi::Gui::zuView {
    ZU_DECLARE_CLASS(zuGuiOverlaySettingView, Tovi::Gui::zuView)
public:
    void setOverlay(zuGuiOverlay* overlay, int setting) {
        _overlay = overlay;
        _setting = setting;
    }
    bool isCompatible(Tovi::Gui::zuModel* model) override;
    void notify(const Tovi::Gui::zuNotifyEvent& event) override;
};

// _gui: the panel's GUI system (its renderer draws the panel). _hotKeys: the overlay's hot keys.
// _lookout: the core the overlay is attached to (a back reference).
#define ZU_FIELDS_zuGuiOverlay(F)                                                                            \
    F(zuSmartPointer<zuGuiOverlaySystem>, _gui, nullptr, .owned().noWrite())                                 \
    F(zuSmartPointer<Tovi::Gui::zuHotKeyEventReceiver>, _hotKeys, nullptr, .owned().noWrite())               \
    F(Tovi::Lookout::zuLookoutCore*, _lookout, nullptr, .noWrite())                                          \
    F(bool, _shown, true, .noWrite())

class ZU_GUIOVERLAY_API zuGuiOverlay : public Tovi::Gui::zuRenderer, public Tovi::Gui::zuBaseClass {
    ZU_DECLARE_CLASS(zuGuiOverlay, Tovi::Gui::zuRenderer)
public:
    // The display settings the panel switches, in panel order.
    enum SETTING : int {
        kWireframe,
        kCulling,
        kAlphaTest,
        kBoundingBoxes,
        kNormals,
        kHeadLight,
        kSceneLights,
        kSettingCount,
    };
    struct SettingInfo {
        const char* label;
        zuKey::KEY_VALUES key;
        // The setting switched, and the automatic choice that switching it ends (or null).
        bool Tovi::Lookout::zuViewerSettings::*value;
        bool Tovi::Lookout::zuViewerSettings::*automatic;
    };
    static const SettingInfo& getSettingInfo(SETTING s);

    // Joins the core: the renderer between "Scenes done" and "Overlays done", the hot keys and the
    // GUI system as event receivers; shown as the viewer's showUI setting says.
    void attach(Tovi::Lookout::zuLookoutCore* core);
    // Leaves it again.
    void detach();
    Tovi::Lookout::zuLookoutCore* getLookout() const { return _lookout; }

    void setShown(bool shown);
    bool isShown() const { return _shown; }
    void toggleShown() { setShown(!_shown); }

    zuGuiOverlaySystem* getGuiSystem() const { return _gui; }
    Tovi::Gui::zuHotKeyEventReceiver* getHotKeys() const { return _hotKeys; }
    // The scene renderer the panel works (found again every frame; null without the plug-in).
    zuSceneRenderer* getSceneRenderer() const { return _sceneRenderer; }
    // The panel's parts, for hosts and tests: null while the panel has none.
    Tovi::Gui::zuGuiComponent* getPanel() const { return _panel; }
    Tovi::Gui::zuGuiComponent* getSwitch(SETTING s) const;
    Tovi::Gui::zuScrollListComponentModel* getCameraList() const { return _cameraList; }
    Tovi::Gui::zuRadioGroup* getCameraGroup() const { return _cameraGroup; }
    // The texts of the statistics lines, then of the scene lines.
    int getStatisticLineCount() const { return static_cast<int>(_statisticLines.size()); }
    const char* getStatisticLine(int i) const;
    Tovi::Gui::zuGuiComponent* getStatisticLabel(int i) const;
    int getSceneLineCount() const { return static_cast<int>(_sceneLines.size()); }
    const char* getSceneLine(int i) const;

    // Actions (the hot keys and the panel run these).
    void toggleSetting(void* setting);
    void chooseCamera(void* item);
    void cameraChosen(int before, int now);

    // Brings the panel up to date (the statistics, the scenes, the renderer's settings and camera),
    // then lets the GUI renderer take its frame.
    void traverse() override;
    void draw() override;
    void initializeDrawing() override;
    void terminateDrawing() override;

    void userInstantiate() override;
    void userRelease() override;

private:
    friend class zuGuiOverlaySettingView;
    void settingSwitched(int setting, bool on);
    bool effectiveSetting(SETTING s) const;
    zuSceneRenderer* findSceneRenderer() const;
    void followSceneRenderer(zuSceneRenderer* renderer);
    void rebuild();
    void bindSceneHotKeys(bool bind);
    void orderReceivers(bool beforeNavigator);
    void updateStatistics(bool force = false);
    void syncSettings();
    void syncCamera();
    int countSceneCameras() const;

    // Parts of the panel.
    struct Line {
        zuSmartPointer<Tovi::Gui::zuTextElement> text;
        zuSmartPointer<Tovi::Gui::zuGuiComponent> label;
        // Lays the text out, measuring the label again when the width changed.
        void set(const char* t);
    };
    Line label(const char* text, bool title = false);
    zuSmartPointer<Tovi::Gui::zuGuiComponent> onOffItem(const char* text, Tovi::Gui::zuOnOffModel* model);
    zuSmartPointer<Tovi::Gui::zuGuiComponent> arrow(bool up);
    zuSmartPointer<Tovi::Gui::zuBoxComponent> column();

    zuSmartPointer<Tovi::Gui::zuBitmapFont> _font;
    zuSmartPointer<Tovi::Gui::zuGuiComponent> _root, _panel;
    zuSmartPointer<zuSceneRenderer> _sceneRenderer;
    zuSmartPointer<Tovi::Gui::zuGuiComponent> _switches[kSettingCount];
    std::vector<zuSmartPointer<zuGuiOverlaySettingView>> _settingViews;
    zuSmartPointer<Tovi::Gui::zuRadioGroup> _cameraGroup;
    zuSmartPointer<Tovi::Gui::zuRadioGroupDefaultView> _cameraView;
    zuSmartPointer<Tovi::Gui::zuScrollListComponentModel> _cameraList;
    std::vector<zuSmartPointer<Tovi::Gui::zuOnOffModel>> _cameraModels;
    std::vector<Line> _statisticLines, _sceneLines;
    zuSmartPointer<Tovi::Gui::zuEventReceiver> _orderedBefore; // the navigator the receivers precede
    int _builtScenes = -1, _builtCameras = -1;
    int _shownCameraItem = -1; // the camera item last brought into sight
    bool _syncing = false;
    // Frame timing for the statistics lines.
    int64_t _statisticsTime = 0;
    int _statisticsFrame = 0;
    bool _statisticsFresh = true; // no frame measured since the lines were made
    char _text[128] = {};
};
