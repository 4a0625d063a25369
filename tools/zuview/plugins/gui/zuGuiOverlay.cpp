/*
 * Draws a panel over a viewer's scenes that shows frame statistics, scene sizes, display switches
 * and a camera list, and turns input on it into renderer settings. Every frame traverse() looks up
 * the scene renderer, rebuilds the panel if the scene or camera counts changed, then copies the
 * renderer's state into the panel's models. User input runs the other way: keys and clicks change
 * a model, and its view calls back to write the renderer. The flag _syncing separates the two
 * directions. attach() and detach() tie the renderer, the hot keys and the GUI system to one core
 * at a time.
 */
#include "tools/zuview/plugins/gui/zuGuiOverlay.h"

#include "foundation/core/zuReport.h"
#include "foundation/core/zuTimer.h"
#include "foundation/sg/zuGeometry.h"
#include "foundation/sg/zuIterateGraph.h"
#include "panelkit/elements/zuDefaultAspect.h"
#include "panelkit/elements/zuPlainElement.h"
#include "panelkit/layout/zuBoxAspect.h"
#include "panelkit/layout/zuBoxController.h"
#include "panelkit/widgets/zuOnOffController.h"
#include "panelkit/widgets/zuScrollListArrowController.h"
#include "panelkit/widgets/zuScrollListComponentController.h"
#include "tools/zuview/plugins/scene/zuSceneRenderer.h"
#include "tools/zuview/plugins/scene/zuSceneRendererPlugin.h"
#include "viewdeck/core/zuLookoutCore.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

using namespace Tovi::Gui;
using Tovi::Lookout::zuLookoutCore;
using Tovi::Lookout::zuViewerDefaults;
using Tovi::Lookout::zuViewerSettings;

ZU_IMPLEMENT_CLASS(zuGuiOverlaySystem)
ZU_IMPLEMENT_CLASS(zuGuiOverlaySettingView)
ZU_IMPLEMENT_CLASS(zuGuiOverlay)

namespace {
using FIT = zuDefaultAspectElement;

const zuVec4f kPanel(0, 0, 0, 0.6f), kText(1, 1, 1, 1), kTitle(1, 0.8f, 0.35f, 1),
    kDimmed(0.55f, 0.55f, 0.55f, 1), kHighlight(0.2f, 0.4f, 0.85f, 0.85f), kPushed(0.35f, 0.55f, 1, 0.95f),
    kNone(0, 0, 0, 0), kOn(0.35f, 0.9f, 0.35f, 1), kOff(0.35f, 0.35f, 0.35f, 1);
// The item text starts clear of the on-off box: the box begins at 6 and is 10 wide, so it ends at
// 16, and text at 22 leaves a gap of 6.
constexpr float kTextMargin = 6, kItemTextMargin = 22, kBoxSize = 10;
constexpr int kCameraWindow = 5;
// The statistics lines change four times a second at most, so that they can be read.
constexpr int64_t kStatisticsPeriod = zuTimer::kTicksPerSecond / 4;

// Indexed by SETTING, so the rows must stay in the order of that enumeration. The keys must be
// lower-case letter codes, because rebuild() turns them into capitals by arithmetic for the
// labels. The last member is the flag that lets the renderer decide by itself, null for settings
// without one.
const zuGuiOverlay::SettingInfo kSettings[zuGuiOverlay::kSettingCount] = {
    {"Wireframe", zuKey::KEY_W, &zuViewerSettings::wireframeMode, nullptr},
    {"Back-face culling", zuKey::KEY_C, &zuViewerSettings::backFaceCullingMode, nullptr},
    {"Alpha test", zuKey::KEY_A, &zuViewerSettings::alphaTest, nullptr},
    {"Bounding boxes", zuKey::KEY_B, &zuViewerSettings::showBBox, nullptr},
    {"Normals", zuKey::KEY_N, &zuViewerSettings::showNormals, nullptr},
    {"Head light", zuKey::KEY_L, &zuViewerSettings::useHeadLight, &zuViewerSettings::autoHeadLight},
    {"Scene lights", zuKey::KEY_K, &zuViewerSettings::useSceneLights, &zuViewerSettings::autoSceneLights},
};

// Carries a small number inside the pointer that the action classes pass along. Nothing is
// allocated, so the pointer must not be dereferenced or freed, only turned back by fromParam().
void* asParam(intptr_t i) { return reinterpret_cast<void*>(i); }
int fromParam(void* p) { return static_cast<int>(reinterpret_cast<intptr_t>(p)); }

// Gives every state the same colour. Callers that want a different one for a state set it
// afterwards, since setAllColors() would overwrite it.
zuSmartPointer<zuBasicColorChanger> oneColor(const zuVec4f& c) {
    zuSmartPointer<zuBasicColorChanger> changer = zuCreate<zuBasicColorChanger>();
    changer->setAllColors(c);
    return changer;
}

zuSmartPointer<zuDefaultAspectElement> place(zuGeometryElement* g, FIT::FIT_MODE fit, float h, float v,
                                             zuColorChanger* changer) {
    zuSmartPointer<zuDefaultAspectElement> e = zuCreate<zuDefaultAspectElement>();
    e->setGeometryElement(g);
    e->setFitMode(fit);
    e->setHMargin(h);
    e->setVMargin(v);
    e->setColorChanger(changer);
    return e;
}

// The rectangle behind an item: clear until the item has the focus.
zuSmartPointer<zuDefaultAspectElement> highlight(bool onOff) {
    // The cast gives both branches one type. The on-off kind is needed for items with a
    // zuOnOffModel, whose colours also depend on the value.
    zuSmartPointer<zuBasicColorChanger> c =
        onOff ? static_cast<zuBasicColorChanger*>(zuCreate<zuOnOffColorChanger>())
              : zuCreate<zuBasicColorChanger>();
    // The general colour must come first, as the calls below replace it for single states. The
    // flags stand for focused, pushed and disabled, in that order.
    c->setAllColors(kNone);
    c->setColor(true, false, false, kHighlight);
    c->setColor(true, true, false, kPushed);
    if (onOff) {
        auto* s = static_cast<zuOnOffColorChanger*>(c.get());
        // An item that is switched on would otherwise not follow the colours above: on without
        // focus stays clear, on with focus gets the highlight. The item's box shows the value, so
        // the rectangle has to show the focus alone.
        s->setOnOffColor(true, false, kNone);
        s->setOnOffColor(true, true, kHighlight);
    }
    return place(zuSmartPointer<zuPlainElement>(zuCreate<zuPlainElement>()).get(), FIT::FIT_TO_PARENT, 0, 0,
                 c);
}

zuSmartPointer<zuGuiComponent> component(zuDefaultAspect* aspect, zuGuiComponentModel* model,
                                         zuGuiComponentController* controller) {
    // link() comes last because it connects the three parts, which must all be set by then.
    zuSmartPointer<zuGuiComponent> c = zuCreate<zuGuiComponent>();
    c->setModel(model);
    c->setController(controller);
    c->setAspect(aspect);
    c->link();
    return c;
}

// The node and triangle counts of a scene's graph, each distinct node once.
void countScene(zuNode* root, int& nodes, int64_t& triangles) {
    // Both results are cleared before the null test, so a scene without a graph reports 0 and 0.
    // Attributes that are not triangles, or have no positive primitive count, add nothing: a
    // geometry with attributes of 12 and 8 triangles and one of lines adds 1 node and 20
    // triangles.
    nodes = 0;
    triangles = 0;
    if (!root) return;
    zuForEachNode(
        root,
        [&](zuNode* n) {
            ++nodes;
            const zuGeometry* g = zuCast<zuGeometry>(n);
            for (int i = 0; g && i < g->getAttrCount(); ++i)
                if (const zuGeometryAttr2* a = zuCast<zuGeometryAttr2>(g->getAttr(i)))
                    if (zuPrimitiveIsTriangles(a->getPrimitiveType()) && a->getPrimitiveCount() > 0)
                        triangles += a->getPrimitiveCount();
        },
        true);
}

} // namespace

// ---- the GUI system

void zuGuiOverlaySystem::leave() {
    // Ends keyboard and controller use of the menu. With _entered false, the arrow keys, Enter,
    // Space and Escape go on to the receivers behind the panel again.
    _entered = false;
    setFocusedComponent(nullptr);
}

// Finishes an event that the menu has used, hence the constant true. If a press left no component
// focused, the menu counts as left, and the next arrow key is no longer taken. A release does not
// change _entered, so it cannot end the menu by itself.
bool zuGuiOverlaySystem::taken(bool pressed) {
    if (pressed && !getFocusedComponent()) _entered = false;
    return true;
}

// Tab enters the menu and is passed on as the down key, so it also steps through the items. The
// other keys are used only after that, and before it they return false for the viewer to use. An
// inactive (hidden) panel takes no key at all.
bool zuGuiOverlaySystem::keyEvent(zuKey::KEY_VALUES key, bool pressed) {
    if (!getModel()->getActive()) return false;
    // Handling a key can run actions that drop the last outside reference, so one is held until
    // the return. It is taken only if the count is already above zero: otherwise letting go of it
    // would bring the count back to zero here.
    zuSmartPointer<zuGuiOverlaySystem> self = getRefCount() > 0 ? this : nullptr;
    switch (key) {
    case zuKey::KEY_TAB:
        if (pressed) _entered = true;
        Super::keyEvent(zuKey::KEY_DOWN, pressed);
        return taken(pressed);
    case zuKey::KEY_UP:
    case zuKey::KEY_DOWN:
    case zuKey::KEY_ENTER:
    case zuKey::KEY_SPACE:
        if (!_entered) return false;
        Super::keyEvent(key, pressed);
        return taken(pressed);
    case zuKey::KEY_ESCAPE:
        if (!_entered) return false;
        if (pressed) leave();
        return true;
    default:
        return false;
    }
}

// The same rules as keyEvent(), with Back in the part of Tab, South in that of Enter and East in
// that of Escape. A change to one of the two methods usually belongs in the other as well.
bool zuGuiOverlaySystem::controllerButtonEvent(int controller, zuController::BUTTONS button, bool pressed) {
    if (!getModel()->getActive()) return false;
    zuSmartPointer<zuGuiOverlaySystem> self = getRefCount() > 0 ? this : nullptr;
    switch (button) {
    case zuController::BUTTON_BACK:
        if (pressed) _entered = true;
        Super::controllerButtonEvent(controller, zuController::BUTTON_DPAD_DOWN, pressed);
        return taken(pressed);
    case zuController::BUTTON_DPAD_UP:
    case zuController::BUTTON_DPAD_DOWN:
    case zuController::BUTTON_SOUTH:
        if (!_entered) return false;
        Super::controllerButtonEvent(controller, button, pressed);
        return taken(pressed);
    case zuController::BUTTON_EAST:
        if (!_entered) return false;
        if (pressed) leave();
        return true;
    default:
        return false;
    }
}

// The answer to a left press decides the answer to its release, wherever the pointer is by then. A
// drag that began in the scene and ends over the panel returns false for the release, so the
// receiver that saw the press also sees the end of the drag.
bool zuGuiOverlaySystem::mouseButtonEvent(zuMouse::MOUSE_BUTTON button, bool pressed) {
    if (button != zuMouse::BUTTON_LEFT) return Super::mouseButtonEvent(button, pressed);
    zuSmartPointer<zuGuiOverlaySystem> self = getRefCount() > 0 ? this : nullptr;
    if (pressed) {
        _pressTaken = Super::mouseButtonEvent(button, true);
        return _pressTaken;
    }
    const bool taken = _pressTaken;
    _pressTaken = false;
    // The panel lets go of its own push either way.
    Super::mouseButtonEvent(button, false);
    return taken;
}

// ---- the setting view

bool zuGuiOverlaySettingView::isCompatible(zuModel* model) {
    return model && model->isOfType(zuOnOffModel::getClassMeta());
}

// Every switch of a setting arrives here, whether by click, menu key or hot key, because all of
// them change the model's value. Changes made by syncSettings() arrive too, and settingSwitched()
// drops them by way of _syncing.
void zuGuiOverlaySettingView::notify(const zuNotifyEvent& event) {
    const zuOnOffModel* m = zuCast<zuOnOffModel>(_model);
    if (_overlay && m && event.type == zuNotifyEvent::FIELD_CHANGED && event.field == zuOnOffModel::k_value)
        _overlay->settingSwitched(_setting, m->getValue());
}

// ---- the overlay

const zuGuiOverlay::SettingInfo& zuGuiOverlay::getSettingInfo(SETTING s) {
    // An index out of range gets the first row, so the reference returned is valid for any
    // argument.
    return kSettings[s >= 0 && s < kSettingCount ? s : 0];
}

void zuGuiOverlay::userInstantiate() {
    Super::userInstantiate();
    // The font and the camera group must exist before rebuild() at the end: the text elements are
    // given the font, and rebuild() starts by emptying the group.
    _font = zuBitmapFont::loadDefault();
    if (!_font) zuReportWarning("The GUI overlay has no font: its panel shows no text.");
    // The font's attributes are shared by the whole GUI rather than set on each text. They are
    // added here once, outside rebuild(), which runs many times.
    if (_font && _font->getAttrList())
        for (zuAttribute* a : *_font->getAttrList()) _gui->appendSharedAttr(a);
    _cameraGroup = zuCreate<zuRadioGroup>(getMemoryPool());
    _cameraView = zuCreate<zuRadioGroupDefaultView>(getMemoryPool());
    _cameraView->setHandling(this, &zuGuiOverlay::cameraChosen);
    _cameraView->setModel(_cameraGroup->getModel());
    _hotKeys->appendHotKey(zuKey::KEY_H, zuController::BUTTON_NORTH,
                           zuMemberFunctionAction::create(this, &zuGuiOverlay::toggleShown));
    // Relies on KEY_0 to KEY_9 having consecutive values. Key 0 stands for the free view and key k
    // for the k-th camera. The keys stay bound whatever the number of cameras, and chooseCamera()
    // ignores those without an item.
    for (int k = 0; k <= 9; ++k)
        _hotKeys->appendHotKey(
            static_cast<zuKey::KEY_VALUES>(zuKey::KEY_0 + k),
            zuMemberFunctionWithParamAction::create(this, &zuGuiOverlay::chooseCamera, asParam(k)));
    rebuild();
}

void zuGuiOverlay::userRelease() {
    // Still attached only when the core itself goes (it holds the overlay as a renderer): it is
    // not told. Its dispatcher may outlive this for a moment: the receivers it holds act on
    // nothing from now on.
    _lookout = nullptr;
    _orderedBefore = nullptr;
    // The actions in this list call methods of this object, so they must go even if the dispatcher
    // still holds the hot key receiver.
    _hotKeys->getHotKeyList()->removeAll();
    _gui->getModel()->setActive(false);
    _cameraView->setModel(nullptr);
    // Views are cut from their models before the list is cleared, so that a model still held
    // elsewhere cannot notify a view whose overlay is gone.
    for (zuGuiOverlaySettingView* v : _settingViews) v->setModel(nullptr);
    _settingViews.clear();
    _gui->setRootComponent(nullptr);
    Super::userRelease();
}

// Attaching to the same core again changes nothing, and null only detaches. The dependencies place
// the overlay's drawing after the scenes and before the checkpoint that ends the overlays. Among
// the receivers the hot keys come before the GUI, so a key bound to an action gets there first.
void zuGuiOverlay::attach(zuLookoutCore* core) {
    if (core == _lookout) return;
    detach();
    if (!core) return;
    _lookout = core;
    core->appendRenderer(this);
    core->appendRendererDependency(zuLookoutCore::getScenesDoneCheckpoint(), this);
    core->appendRendererDependency(this, zuLookoutCore::getOverlaysDoneCheckpoint());
    zuEventDispatcher* d = core->getDispatcher();
    d->appendReceiver(_hotKeys);
    d->appendReceiver(_gui);
    d->appendReceiverDependency(_hotKeys.get(), _gui.get());
    zuViewerDefaults* defaults = zuViewerDefaults::getInstance();
    setShown(defaults->showUI);
    zuViewerDefaults::releaseInstance();
    // Fills the lines at once and starts the time measurement at this core's clock and frame
    // count, not at those of an earlier core.
    updateStatistics(true);
}

void zuGuiOverlay::detach() {
    zuLookoutCore* core = _lookout;
    if (!core) return;
    // The core holds the overlay as a renderer, and that may be the last reference. Without this
    // one, removeRenderer() below could destroy the object while the method is still running.
    zuSmartPointer<zuGuiOverlay> self = getRefCount() > 0 ? this : nullptr;
    // Must run while _lookout is still set: orderReceivers() reaches the dispatcher through it to
    // take back the dependencies on the navigator.
    followSceneRenderer(nullptr);
    zuEventDispatcher* d = core->getDispatcher();
    d->removeReceiverDependency(_hotKeys.get(), _gui.get());
    d->removeReceiver(_gui);
    d->removeReceiver(_hotKeys);
    core->removeRendererDependency(zuLookoutCore::getScenesDoneCheckpoint(), this);
    core->removeRendererDependency(this, zuLookoutCore::getOverlaysDoneCheckpoint());
    // Cleared before removeRenderer(), so that whatever this call sets off finds the overlay
    // detached already.
    _lookout = nullptr;
    core->removeRenderer(this);
}

// The focus is given up before the panel turns inactive, so a panel shown again starts outside the
// menu. The hot keys are a receiver of their own and keep working while it is hidden, which is how
// H brings it back.
void zuGuiOverlay::setShown(bool shown) {
    _shown = shown;
    if (!shown) _gui->leave();
    _gui->getModel()->setActive(shown);
}

zuGuiComponent* zuGuiOverlay::getSwitch(SETTING s) const {
    return s >= 0 && s < kSettingCount ? _switches[s] : nullptr;
}

const char* zuGuiOverlay::getStatisticLine(int i) const {
    return i >= 0 && i < getStatisticLineCount() ? _statisticLines[static_cast<size_t>(i)].text->getText()
                                                 : "";
}

zuGuiComponent* zuGuiOverlay::getStatisticLabel(int i) const {
    return i >= 0 && i < getStatisticLineCount() ? _statisticLines[static_cast<size_t>(i)].label.get()
                                                 : nullptr;
}

const char* zuGuiOverlay::getSceneLine(int i) const {
    return i >= 0 && i < getSceneLineCount() ? _sceneLines[static_cast<size_t>(i)].text->getText() : "";
}

// ---- the scene renderer

zuSceneRenderer* zuGuiOverlay::findSceneRenderer() const {
    // Asked again every frame, as plug-ins can come and go. The first scene plug-in that has a
    // renderer is used; without a core or such a plug-in the result is null.
    const Tovi::Lookout::zuLookoutPluginList* plugins = _lookout ? _lookout->getPlugins() : nullptr;
    for (uint32_t i = 0; plugins && i < plugins->getCount(); ++i)
        if (auto* p = zuCast<zuSceneRendererPlugin>(plugins->get(i)))
            if (p->getRenderer()) return p->getRenderer();
    return nullptr;
}

// The old bindings are undone before _sceneRenderer changes and the new ones made after it, since
// orderReceivers(true) reads the navigator from it. The setting keys are bound only while there is
// a renderer to act on. rebuild() comes last because the panel's sections depend on the renderer.
void zuGuiOverlay::followSceneRenderer(zuSceneRenderer* renderer) {
    if (renderer == _sceneRenderer) return;
    orderReceivers(false);
    bindSceneHotKeys(false);
    _sceneRenderer = renderer;
    if (renderer) {
        bindSceneHotKeys(true);
        orderReceivers(true);
    }
    rebuild();
}

void zuGuiOverlay::bindSceneHotKeys(bool bind) {
    for (int s = 0; s < kSettingCount; ++s) {
        if (bind)
            _hotKeys->appendHotKey(kSettings[s].key, zuMemberFunctionWithParamAction::create(
                                                         this, &zuGuiOverlay::toggleSetting, asParam(s)));
        else
            _hotKeys->removeHotKey(kSettings[s].key);
    }
}

// Remembers in _orderedBefore the navigator it made the dependencies with. Undoing them must name
// the same receiver, and the renderer may no longer be there to ask.
void zuGuiOverlay::orderReceivers(bool beforeNavigator) {
    zuEventDispatcher* d = _lookout ? _lookout->getDispatcher() : nullptr;
    if (!beforeNavigator) {
        if (d && _orderedBefore) {
            d->removeReceiverDependency(_hotKeys.get(), _orderedBefore.get());
            d->removeReceiverDependency(_gui.get(), _orderedBefore.get());
        }
        _orderedBefore = nullptr;
        return;
    }
    // The navigator has toggle keys of its own for some of the settings: the hot keys come first,
    // and so does the panel, whose clicks must not turn the view.
    zuEventReceiver* navigator = _sceneRenderer ? _sceneRenderer->getNavigator() : nullptr;
    if (!d || !navigator) return;
    d->appendReceiverDependency(_hotKeys.get(), navigator);
    d->appendReceiverDependency(_gui.get(), navigator);
    _orderedBefore = navigator;
}

// Needs a scene renderer; callers check for it. With the automatic flags on, a scene without
// lights gives head light on and scene lights off, and a scene with lights the reverse. With a
// flag off, the stored value counts.
bool zuGuiOverlay::effectiveSetting(SETTING s) const {
    const zuViewerSettings& st = _sceneRenderer->getSettings();
    const bool lights = _sceneRenderer->getManager() && _sceneRenderer->getManager()->hasLights();
    // As the renderer decides at its next frame.
    if (s == kHeadLight) return st.autoHeadLight ? !lights : st.useHeadLight;
    if (s == kSceneLights) return st.autoSceneLights ? lights : st.useSceneLights;
    return st.*kSettings[s].value;
}

// Does nothing while the overlay itself sets the models, else reading the renderer's state would
// count as a user's choice.
void zuGuiOverlay::settingSwitched(int setting, bool on) {
    if (_syncing || !_sceneRenderer || setting < 0 || setting >= kSettingCount) return;
    zuViewerSettings& st = _sceneRenderer->getSettings();
    st.*kSettings[setting].value = on;
    // A choice by hand ends the automatic mode of that setting. If the flag stayed on,
    // effectiveSetting() would ignore the new value, and the next syncSettings() would flip the
    // switch back.
    if (kSettings[setting].automatic) st.*kSettings[setting].automatic = false;
}

// Changes the switch's model and not the renderer, so a hot key takes the same path as a click and
// the panel cannot disagree with the setting. Without a switch it does nothing.
void zuGuiOverlay::toggleSetting(void* setting) {
    const int s = fromParam(setting);
    zuGuiComponent* c = getSwitch(static_cast<SETTING>(s));
    if (zuOnOffModel* m = c ? zuCast<zuOnOffModel>(c->getModel()) : nullptr) m->setValue(!m->getValue());
}

// With 2 cameras the group has 3 items, 0 to 2, so key 3 has no effect.
void zuGuiOverlay::chooseCamera(void* item) {
    const int k = fromParam(item);
    if (_sceneRenderer && k < _cameraGroup->getModelCount()) _cameraGroup->setSelected(k);
}

// Item 0 is the free view, so items are one ahead of camera indices: item 3 looks through camera
// 2, and item 0 passes -1. A negative item means that nothing is selected, and the view is left
// alone.
void zuGuiOverlay::cameraChosen(int, int now) {
    if (_syncing || !_sceneRenderer || now < 0) return;
    _sceneRenderer->lookThroughSceneCamera(now - 1);
}

void zuGuiOverlay::syncSettings() {
    for (int s = 0; s < kSettingCount; ++s) {
        zuOnOffModel* m = _switches[s] ? zuCast<zuOnOffModel>(_switches[s]->getModel()) : nullptr;
        const bool on = effectiveSetting(static_cast<SETTING>(s));
        if (!m || m->getValue() == on) continue;
        // Without the flag, the model's notification would reach settingSwitched(), which would
        // clear the automatic flag. A scene with lights being loaded would then be enough to end
        // automatic lighting.
        _syncing = true;
        m->setValue(on);
        _syncing = false;
    }
}

void zuGuiOverlay::syncCamera() {
    const int item = _sceneRenderer->getSceneCameraIndex() + 1;
    // The renderer may have more cameras than the group has items until the next rebuild().
    if (item >= _cameraGroup->getModelCount()) return;
    if (_cameraGroup->getSelected() != item) {
        _syncing = true;
        _cameraGroup->setSelected(item);
        _syncing = false;
    }
    // A newly chosen item comes into sight; the list scrolls freely otherwise.
    if (item == _shownCameraItem || !_cameraList) return;
    _shownCameraItem = item;
    // With 5 items in sight from item 0, items 0 to 4 are visible. Choosing item 6 moves the start
    // of the window to 6, while choosing item 3 leaves the list where it is.
    const int first = _cameraList->getDisplayFirst();
    if (item < first || item >= first + _cameraList->getDisplayCount()) _cameraList->setDisplayFirst(item);
}

int zuGuiOverlay::countSceneCameras() const {
    return _sceneRenderer ? _sceneRenderer->getSceneCameraCount() : 0;
}

// ---- the panel

zuSmartPointer<zuBoxComponent> zuGuiOverlay::column() {
    zuSmartPointer<zuBoxComponent> box = zuCreate<zuBoxComponent>();
    box->setModel(zuSmartPointer<zuBoxModel>(zuCreate<zuBoxModel>()).get());
    zuSmartPointer<zuBoxController> controller = zuCreate<zuBoxController>();
    controller->setPrevDirection(ZU_DIRECTION_UP);
    controller->setNextDirection(ZU_DIRECTION_DOWN);
    // The qualified name calls the base class's setController() and not one that zuBoxComponent
    // declares itself.
    box->zuGuiComponent::setController(controller);
    zuSmartPointer<zuBoxAspect> aspect = zuCreate<zuBoxAspect>();
    aspect->setOrientation(zuBoxAspect::VERTICAL);
    box->setAspect(aspect);
    box->link();
    return box;
}

// Unchanged text costs nothing. The width is measured before the new text goes in, and the
// component is resized only if it differs, so lines with numbers of fixed width change without a
// new layout.
void zuGuiOverlay::Line::set(const char* t) {
    if (!text || std::strcmp(text->getText(), t) == 0) return;
    const float width = text->getDefaultSize().x;
    text->setText(t);
    if (text->getDefaultSize().x == width || !label) return;
    if (auto* aspect = zuCast<zuDefaultAspect>(label->getAspect())) aspect->updateSize();
}

// Returns the text element along with its component, so that Line::set() can change the words
// later without building the panel again.
zuGuiOverlay::Line zuGuiOverlay::label(const char* text, bool title) {
    Line line;
    line.text = zuCreate<zuTextElement>();
    line.text->setFont(_font);
    line.text->setText(text);
    zuSmartPointer<zuDefaultAspect> aspect = zuCreate<zuDefaultAspect>();
    aspect->appendElement(place(line.text, FIT::LEFT_ALIGN, kTextMargin, title ? 3.0f : 1.0f,
                                oneColor(title ? kTitle : kText)));
    line.label =
        component(aspect, zuSmartPointer<zuGuiComponentModel>(zuCreate<zuGuiComponentModel>()).get(),
                  zuSmartPointer<zuGuiComponentController>(zuCreate<zuGuiComponentController>()).get());
    // Labels are read, not worked: navigation and the mouse pass them by.
    line.label->setEnabled(false);
    return line;
}

zuSmartPointer<zuGuiComponent> zuGuiOverlay::onOffItem(const char* text, zuOnOffModel* model) {
    zuSmartPointer<zuPlainElement> box = zuCreate<zuPlainElement>();
    box->setSize(zuVec2f(kBoxSize, kBoxSize));
    zuSmartPointer<zuOnOffColorChanger> mark = zuCreate<zuOnOffColorChanger>();
    // The box has the same colours with and without focus: it shows the value, while the rectangle
    // behind the item shows the focus.
    for (int focused = 0; focused < 2; ++focused) {
        mark->setOnOffColor(false, focused, kOff);
        mark->setOnOffColor(true, focused, kOn);
    }
    mark->setColor(false, false, true, kOff);
    zuSmartPointer<zuTextElement> t = zuCreate<zuTextElement>();
    t->setFont(_font);
    t->setText(text);
    zuSmartPointer<zuBasicColorChanger> words = oneColor(kText);
    words->setColor(false, false, true, kDimmed);
    zuSmartPointer<zuDefaultAspect> aspect = zuCreate<zuDefaultAspect>();
    aspect->appendElement(highlight(true));
    aspect->appendElement(place(box, FIT::LEFT_ALIGN, kTextMargin, 4, mark));
    aspect->appendElement(place(t, FIT::LEFT_ALIGN, kItemTextMargin, 1, words));
    return component(aspect, model, zuSmartPointer<zuOnOffController>(zuCreate<zuOnOffController>()).get());
}

zuSmartPointer<zuGuiComponent> zuGuiOverlay::arrow(bool up) {
    zuSmartPointer<zuScrollListArrowController> controller = zuCreate<zuScrollListArrowController>();
    // _cameraList must exist already, so rebuild() creates it before asking for the arrows. One
    // use of an arrow moves the list by one item.
    controller->setScrollListModel(_cameraList);
    controller->setIncrement(up ? -1 : 1);
    zuSmartPointer<zuTextElement> t = zuCreate<zuTextElement>();
    t->setFont(_font);
    // The font may lack the triangles: then words.
    static const unsigned short upText[] = {0x25B2, 0}, downText[] = {0x25BC, 0};
    // A width of zero means that the font cannot show the triangle. Without a font the words are
    // set as well.
    if (_font && _font->getStringWidth(up ? upText : downText) > 0)
        t->setText(up ? upText : downText);
    else
        t->setText(up ? "more above" : "more below");
    zuSmartPointer<zuBasicColorChanger> words = oneColor(kText);
    words->setColor(false, false, true, kDimmed);
    zuSmartPointer<zuDefaultAspect> aspect = zuCreate<zuDefaultAspect>();
    aspect->appendElement(highlight(false));
    aspect->appendElement(place(t, FIT::CENTER, kItemTextMargin, 1, words));
    return component(aspect, zuSmartPointer<zuGuiComponentModel>(zuCreate<zuGuiComponentModel>()).get(),
                     controller);
}

// Builds the whole panel anew from the current renderer, scenes and cameras. It first drops what
// belonged to the old panel, then fills the column from top to bottom, and finally puts it over
// its backing and hands the new root to the GUI system. It can run without a scene renderer; the
// panel then has just the statistics and the hint.
void zuGuiOverlay::rebuild() {
    zuSmartPointer<zuGuiOverlay> self = getRefCount() > 0 ? this : nullptr;
    // What the old panel watched goes with it.
    for (zuGuiOverlaySettingView* v : _settingViews) v->setModel(nullptr);
    _settingViews.clear();
    for (zuSmartPointer<zuGuiComponent>& s : _switches) s = nullptr;
    // Emptying the group can change its selection, and cameraChosen() would pass that on to the
    // renderer as a choice of camera.
    _syncing = true;
    while (_cameraGroup->getModelCount() > 0) _cameraGroup->removeModel(_cameraGroup->getModelCount() - 1);
    _syncing = false;
    _cameraModels.clear();
    _cameraList = nullptr;
    // No item has this number, so the syncCamera() call below brings the current camera into sight
    // in the new list.
    _shownCameraItem = -1;
    _statisticLines.clear();
    _sceneLines.clear();

    zuSmartPointer<zuBoxComponent> panel = column();
    auto add = [&](std::vector<Line>* lines, const char* text, bool title) {
        Line line = label(text, title);
        panel->appendChild(line.label);
        if (lines) lines->push_back(line);
    };
    add(nullptr, "Statistics", true);
    for (int i = _sceneRenderer ? 3 : 2; i > 0; --i) add(&_statisticLines, "", false);

    zuSceneManager* manager = _sceneRenderer ? _sceneRenderer->getManager() : nullptr;
    // Both counts are kept for traverse(), which rebuilds the panel as soon as one of them differs
    // from the renderer's.
    _builtScenes = manager ? manager->getSceneCount() : 0;
    _builtCameras = countSceneCameras();
    if (_sceneRenderer) {
        add(nullptr, "Scenes", true);
        for (int i = 0; i < _builtScenes; ++i) {
            const zuSceneInfo* scene = manager->getScene(i);
            int nodes = 0;
            int64_t triangles = 0;
            countScene(scene ? scene->getSceneGraph() : nullptr, nodes, triangles);
            const char* name = scene && scene->getName() && *scene->getName() ? scene->getName() : "scene";
            std::snprintf(_text, sizeof _text, "%s: %d node%s, %" PRId64 " triangle%s", name, nodes,
                          nodes == 1 ? "" : "s", triangles, triangles == 1 ? "" : "s");
            add(&_sceneLines, _text, false);
        }
        if (_builtScenes == 0) add(nullptr, "none loaded", false);

        add(nullptr, "Display", true);
        for (int s = 0; s < kSettingCount; ++s) {
            zuSmartPointer<zuOnOffModel> model = zuCreate<zuOnOffModel>();
            // The value is set before the view is connected below. The other way round, the
            // starting value would be reported as a switch by the user and would end the automatic
            // mode.
            model->setValue(effectiveSetting(static_cast<SETTING>(s)));
            // Gives labels such as "Wireframe  W": 'w' - 'a' + 'A' is 'W'.
            std::snprintf(_text, sizeof _text, "%s  %c", kSettings[s].label,
                          static_cast<char>(kSettings[s].key - 'a' + 'A'));
            _switches[s] = onOffItem(_text, model);
            zuSmartPointer<zuGuiOverlaySettingView> view = zuCreate<zuGuiOverlaySettingView>(getMemoryPool());
            view->setOverlay(this, s);
            view->setModel(model);
            _settingViews.push_back(view);
            panel->appendChild(_switches[s]);
        }

        add(nullptr, "Cameras", true);
        zuSmartPointer<zuBoxComponent> list = zuCreate<zuBoxComponent>();
        _cameraList = zuCreate<zuScrollListComponentModel>();
        _cameraList->setDisplayCount(kCameraWindow);
        list->setModel(_cameraList);
        zuSmartPointer<zuScrollListComponentController> controller =
            zuCreate<zuScrollListComponentController>();
        controller->setPrevDirection(ZU_DIRECTION_UP);
        controller->setNextDirection(ZU_DIRECTION_DOWN);
        list->zuGuiComponent::setController(controller);
        zuSmartPointer<zuBoxAspect> aspect = zuCreate<zuBoxAspect>();
        aspect->setOrientation(zuBoxAspect::VERTICAL);
        list->setAspect(aspect);
        _cameraList->setUpArrow(arrow(true));
        _cameraList->setDownArrow(arrow(false));
        // Runs to _builtCameras inclusive, because item 0 is the free view: 3 cameras make 4
        // items. Camera k is therefore read at index k - 1.
        for (int k = 0; k <= _builtCameras; ++k) {
            const zuGraphPath* path = k > 0 ? _sceneRenderer->getSceneCameraPath(k - 1) : nullptr;
            const zuNode* camera = path ? path->getTop() : nullptr;
            char name[64];
            if (k == 0)
                std::snprintf(name, sizeof name, "Free view");
            else if (camera && camera->getName() && *camera->getName())
                std::snprintf(name, sizeof name, "%s", camera->getName());
            else
                std::snprintf(name, sizeof name, "Camera %d", k);
            // Only items 0 to 9 have a hot key, so later ones show the name alone.
            if (k <= 9)
                std::snprintf(_text, sizeof _text, "%s  %d", name, k);
            else
                std::snprintf(_text, sizeof _text, "%s", name);
            _cameraModels.push_back(zuCreate<zuOnOffModel>());
            _cameraList->appendItem(onOffItem(_text, _cameraModels.back()));
        }
        list->link();
        panel->appendChild(list);
        // Models joining the group may change the selection, which must not move the view.
        // syncCamera() then selects the item for the camera the renderer really uses.
        _syncing = true;
        for (zuOnOffModel* m : _cameraModels) _cameraGroup->appendModel(m);
        _syncing = false;
        syncCamera();
    }
    add(nullptr, "Tab: menu   H: hide", false);

    // The panel over a translucent backing that fills it.
    zuSmartPointer<zuBoxComponent> root = zuCreate<zuBoxComponent>();
    root->setModel(zuSmartPointer<zuBoxModel>(zuCreate<zuBoxModel>()).get());
    root->zuGuiComponent::setController(zuSmartPointer<zuBoxController>(zuCreate<zuBoxController>()).get());
    zuSmartPointer<zuBoxAspect> stack = zuCreate<zuBoxAspect>();
    stack->setOrientation(zuBoxAspect::STACK);
    root->setAspect(stack);
    root->link();
    zuSmartPointer<zuDefaultAspect> backing = zuCreate<zuDefaultAspect>();
    backing->appendElement(place(zuSmartPointer<zuPlainElement>(zuCreate<zuPlainElement>()).get(),
                                 FIT::FIT_TO_PARENT, 0, 0, oneColor(kPanel)));
    zuSmartPointer<zuGuiComponent> back =
        component(backing, zuSmartPointer<zuGuiComponentModel>(zuCreate<zuGuiComponentModel>()).get(),
                  zuSmartPointer<zuGuiComponentController>(zuCreate<zuGuiComponentController>()).get());
    // Like the labels, the backing takes no focus and no clicks, so these go to the items in front
    // of it.
    back->setEnabled(false);
    root->appendChild(back);
    root->appendChild(panel);
    _panel = panel.get();
    _root = root.get();
    _gui->setRootComponent(root);
    // The new lines are still empty and get their first text here.
    updateStatistics(true);
}

void zuGuiOverlay::updateStatistics(bool force) {
    if (_statisticLines.empty() || !_lookout) return;
    auto ms = [](double ticks) { return ticks * 1000.0 / double(zuTimer::kTicksPerSecond); };
    // What the last frame drew, as soon as it is known.
    if (_statisticLines.size() > 2 && _sceneRenderer) {
        // Written on each call, ahead of the time limit below, which holds for the time lines
        // only.
        std::snprintf(_text, sizeof _text, "triangles %9" PRId64 ", draw calls %6" PRId64,
                      _sceneRenderer->getStatistic(ZU_SCENE_STATISTIC_TRIANGLES),
                      _sceneRenderer->getStatistic(ZU_SCENE_STATISTIC_DRAW_CALLS));
        _statisticLines[2].set(_text);
    }
    // Times over a quarter of a second at least, so that they can be read; the first ones as soon
    // as a frame has passed.
    const int64_t now = _lookout->getCurrentTime();
    const int frames = _lookout->getFrames() - _statisticsFrame;
    const int64_t elapsed = now - _statisticsTime;
    if (force) {
        // A forced call has no full interval to measure, so it shows zeros and restarts the count.
        // The mark lets the next call after a completed frame show real times without waiting for
        // the quarter second.
        _statisticsFresh = true;
    } else if (frames <= 0 || elapsed <= 0 || (elapsed < kStatisticsPeriod && !_statisticsFresh)) {
        return;
    }
    _statisticsTime = now;
    _statisticsFrame = _lookout->getFrames();
    const bool measured = !force && frames > 0 && elapsed > 0;
    if (measured) _statisticsFresh = false;
    // Ticks per frame, averaged since the last update: 15 frames in a quarter of a second give 60
    // fps and 16.67 ms. Without a measurement it is 0, and the division for the fps is skipped.
    const double perFrame = measured ? double(elapsed) / frames : 0;
    // Numbers keep their width (the font's digits are all as wide), so that the panel stays still.
    std::snprintf(_text, sizeof _text, "fps %7.1f, frame %7.2f ms",
                  perFrame > 0 ? zuTimer::kTicksPerSecond / perFrame : 0.0, ms(perFrame));
    _statisticLines[0].set(_text);
    std::snprintf(_text, sizeof _text, "traverse %6.2f ms, draw %6.2f ms",
                  ms(double(_lookout->getTraversalTime())), ms(double(_lookout->getOutputTime())));
    _statisticLines[1].set(_text);
}

// ---- frames

void zuGuiOverlay::traverse() {
    // Following a renderer and rebuilding replace components and models, so the overlay holds on
    // to itself until the frame is done.
    zuSmartPointer<zuGuiOverlay> self = getRefCount() > 0 ? this : nullptr;
    // The renderer comes first, as the steps below work on it. The rebuild precedes the two sync
    // calls because they need switches and camera items that match the current scenes. The GUI's
    // own traversal is last, so it sees this frame's state.
    followSceneRenderer(findSceneRenderer());
    if (_sceneRenderer) {
        zuSceneManager* manager = _sceneRenderer->getManager();
        if ((manager ? manager->getSceneCount() : 0) != _builtScenes || countSceneCameras() != _builtCameras)
            rebuild();
        syncSettings();
        syncCamera();
    }
    updateStatistics();
    _gui->getRenderer()->traverse();
}

void zuGuiOverlay::draw() {
    // Hiding skips the drawing only: traverse() still keeps the panel up to date, so it is current
    // when shown again.
    if (_shown) _gui->getRenderer()->draw();
}

void zuGuiOverlay::initializeDrawing() {
    // A window that told its size before the overlay joined the dispatcher: the context's size.
    if (_gui->getModel()->getWindowSize() == zuVec2f(0, 0) && _visualContext)
        _gui->windowResizeEvent(_visualContext->getWidth(), _visualContext->getHeight());
    _gui->getRenderer()->setVisualContext(_visualContext);
}

// The counterpart of initializeDrawing(): the GUI renderer must not keep a context that may be
// gone after this call.
void zuGuiOverlay::terminateDrawing() { _gui->getRenderer()->setVisualContext(nullptr); }
