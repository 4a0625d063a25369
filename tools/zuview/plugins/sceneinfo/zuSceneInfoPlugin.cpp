// The scene-information plug-in: a library of the plug-in repository that, once the viewer
// registers its plug-ins, adds the scene information manager to the core.
#include "foundation/core/zuLibrary.h"
#include "foundation/sg/zuSg.h"
#include "tools/zuview/plugins/sceneinfo/zuSceneInfoManager.h"
#include "viewdeck/core/zuLookoutCore.h"
#include "viewdeck/core/zuLookoutPlugin.h"

#define ZU_FIELDS_zuSceneInfoPlugin(F) F(zuSmartPointer<zuSceneInfoManager>, _manager, nullptr, .noWrite())

class zuSceneInfoPlugin : public Tovi::Lookout::zuLookoutPlugin {
    ZU_DECLARE_CLASS(zuSceneInfoPlugin, Tovi::Lookout::zuLookoutPlugin)
public:
    void pluginRegistered(Tovi::Lookout::zuLookoutCore* core) override {
        // A non-null _manager marks the plug-in as registered, so a repeated call keeps the first
        // manager instead of adding another.
        if (!core || _manager) return;
        _manager = zuCreate<zuSceneInfoManager>(getMemoryPool());
        if (!_manager) return;
        // Named before registerManager, since this is the name it registers under.
        _manager->setName(zuSceneInfoManager::kName);
        core->registerManager(_manager);
    }
    void pluginUnregistered(Tovi::Lookout::zuLookoutCore* core) override {
        // Must precede the reset below, which drops the pointer the core needs to find the
        // manager; without a core, the manager is just let go.
        if (core && _manager) core->unRegisterManager(_manager);
        _manager = nullptr;
    }
};
ZU_IMPLEMENT_CLASS(zuSceneInfoPlugin)

namespace {
void registerClasses() {
    zuSg_arkRegister();
    zuSceneInfoManager::arkRegister();
    zuSceneInfoPlugin::arkRegister();
}
} // namespace

// C linkage keeps the exported name unmangled, so it can be looked up as plain
// "createLibraryObject".
extern "C" ZU_DECL_EXPORT void createLibraryObject(zuObject** out) {
    zuHandOutLibraryObject(out, &registerClasses);
}
