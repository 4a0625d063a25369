// The scene renderer plug-in: a library of the viewer's plug-in repository that, once the viewer
// registers its plug-ins, gives the core a scene manager, the scene renderer (between "Clear done"
// and "Scenes done") and the navigator that takes mouse, keyboard and controller input.
#include "tools/zuview/plugins/scene/zuSceneRendererPlugin.h"
#include "foundation/sg/zuSg.h"
#include "toolchest/toolchestLibrary.h"
#include "viewdeck/core/zuLookoutCore.h"

// Builds three linked objects on registration and takes them apart on unregistration. The renderer
// holds the manager and the navigator and points back at the core, which in turn gets the manager,
// the renderer with its two ordering dependencies, and the navigator as an input receiver. Whether
// _manager is set tells both methods if the plug-in is attached.
ZU_IMPLEMENT_CLASS(zuSceneRendererPlugin)

using Tovi::Lookout::zuLookoutCore;

void zuSceneRendererPlugin::pluginRegistered(zuLookoutCore* core) {
    // A second registration does nothing while _manager is set.
    if (!core || _manager) return;
    zuMemoryPool* pool = getMemoryPool();
    _manager = zuCreate<zuSceneManager>(pool);
    _renderer = zuCreate<zuSceneRenderer>(pool);
    _navigator = zuCreate<zuSceneNavigator>(pool);
    // All or nothing: dropping the partial set leaves _manager null, so a later registration can
    // try again.
    if (!_manager || !_renderer || !_navigator) {
        _manager = nullptr;
        _renderer = nullptr;
        _navigator = nullptr;
        return;
    }
    _manager->setName(zuSceneManager::kName);
    core->registerManager(_manager);
    _renderer->setLookout(core);
    _renderer->setManager(_manager);
    _renderer->setNavigator(_navigator);
    _renderer->loadSettings();
    // Has to follow loadSettings, which fills the settings read here.
    _manager->setShareTextures(_renderer->getSettings().optimizeTextures);
    core->appendRenderer(_renderer);
    core->appendRendererDependency(zuLookoutCore::getClearDoneCheckpoint(), _renderer.get());
    core->appendRendererDependency(_renderer.get(), zuLookoutCore::getScenesDoneCheckpoint());
    core->getDispatcher()->appendReceiver(_navigator);
}

void zuSceneRendererPlugin::pluginUnregistered(zuLookoutCore* core) {
    // With a null core nothing is detached from it, but the references below are still dropped.
    if (core && _manager) {
        core->getDispatcher()->removeReceiver(_navigator);
        core->removeRendererDependency(zuLookoutCore::getClearDoneCheckpoint(), _renderer.get());
        core->removeRendererDependency(_renderer.get(), zuLookoutCore::getScenesDoneCheckpoint());
        core->removeRenderer(_renderer);
        core->unRegisterManager(_manager);
    }
    if (_renderer) {
        _renderer->setNavigator(nullptr);
        _renderer->setManager(nullptr);
        // The renderer's core pointer is a plain one, so it is cleared in case the renderer
        // outlives this reference.
        _renderer->setLookout(nullptr);
    }
    _manager = nullptr;
    _renderer = nullptr;
    _navigator = nullptr;
}

void zuSceneRendererPlugin_arkRegister() {
    zuSg_arkRegister();
    Tovi::toolchest_arkRegister();
    // The null pointer only conveys the enum type.
    zuMetaEnumFor(static_cast<ZU_SCENE_STATISTIC*>(nullptr));
    zuSceneManager::arkRegister();
    zuSceneNavigator::arkRegister();
    zuSceneOverlay::arkRegister();
    zuSceneRenderer::arkRegister();
    zuSceneRendererPlugin::arkRegister();
}
