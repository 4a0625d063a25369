#pragma once
#include "tools/zuview/plugins/gui/zuGuiOverlay.h"
#include "viewdeck/core/zuLookoutPlugin.h"

// Gives the core the GUI overlay (its renderer, GUI system and hot keys) while it is registered.
#define ZU_FIELDS_zuGuiOverlayPlugin(F) F(zuSmartPointer<zuGuiOverlay>, _overlay, nullptr, .noWrite())

class ZU_GUIOVERLAY_API zuGuiOverlayPlugin : public Tovi::Lookout::zuLookoutPlugin {
    ZU_DECLARE_CLASS(zuGuiOverlayPlugin, Tovi::Lookout::zuLookoutPlugin)
public:
    zuGuiOverlay* getOverlay() const { return _overlay; }

    void pluginRegistered(Tovi::Lookout::zuLookoutCore* core) override;
    void pluginUnregistered(Tovi::Lookout::zuLookoutCore* core) override;
};

// Registers the plug-in's classes (what the plug-in library's entry point hands out).
ZU_GUIOVERLAY_API void zuGuiOverlayPlugin_arkRegister();
