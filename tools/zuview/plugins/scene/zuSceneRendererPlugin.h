#pragma once
#include "tools/zuview/plugins/scene/zuSceneManager.h"
#include "tools/zuview/plugins/scene/zuSceneNavigator.h"
#include "tools/zuview/plugins/scene/zuSceneRenderer.h"
#include "viewdeck/core/zuLookoutPlugin.h"

// Gives the core the scene manager, renderer and navigator while it is registered.
#define ZU_FIELDS_zuSceneRendererPlugin(F)                                                                   \
    F(zuSmartPointer<zuSceneManager>, _manager, nullptr, .noWrite())                                         \
    F(zuSmartPointer<zuSceneRenderer>, _renderer, nullptr, .noWrite())                                       \
    F(zuSmartPointer<zuSceneNavigator>, _navigator, nullptr, .noWrite())

class ZU_SCENE_API zuSceneRendererPlugin : public Tovi::Lookout::zuLookoutPlugin {
    ZU_DECLARE_CLASS(zuSceneRendererPlugin, Tovi::Lookout::zuLookoutPlugin)
public:
    zuSceneManager* getManager() const { return _manager; }
    zuSceneRenderer* getRenderer() const { return _renderer; }
    zuSceneNavigator* getNavigator() const { return _navigator; }

    void pluginRegistered(Tovi::Lookout::zuLookoutCore* core) override;
    void pluginUnregistered(Tovi::Lookout::zuLookoutCore* core) override;
};

// Registers the plug-in's classes (what the plug-in library's entry point hands out).
ZU_SCENE_API void zuSceneRendererPlugin_arkRegister();
