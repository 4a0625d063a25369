// The GUI overlay plug-in: a library of the viewer's plug-in repository that, once the viewer
// registers its plug-ins, puts the GUI panel over the scenes.
#include "tools/zuview/plugins/gui/zuGuiOverlayPlugin.h"
#include "panelkit/panelkitLibrary.h"
#include "tools/zuview/plugins/scene/zuSceneRendererPlugin.h"
#include "viewdeck/core/zuLookoutCore.h"

ZU_IMPLEMENT_CLASS(zuGuiOverlayPlugin)

void zuGuiOverlayPlugin::pluginRegistered(Tovi::Lookout::zuLookoutCore* core) {
    if (!core || _overlay) return;
    _overlay = zuCreate<zuGuiOverlay>(getMemoryPool());
    if (_overlay) _overlay->attach(core);
}

void zuGuiOverlayPlugin::pluginUnregistered(Tovi::Lookout::zuLookoutCore*) {
    if (_overlay) _overlay->detach();
    _overlay = nullptr;
}

void zuGuiOverlayPlugin_arkRegister() {
    Tovi::panelkit_arkRegister();
    zuSceneRendererPlugin_arkRegister();
    zuGuiOverlaySystem::arkRegister();
    zuGuiOverlaySettingView::arkRegister();
    zuGuiOverlay::arkRegister();
    zuGuiOverlayPlugin::arkRegister();
}
