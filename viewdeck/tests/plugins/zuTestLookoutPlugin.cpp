// A plug-in library as the viewer finds it in its repository: a plug-in class that, once
// registered with a core, registers a manager of its own, and an abstract plug-in class that the
// core must not instantiate.
#include "foundation/core/zuLibrary.h"
#include "viewdeck/core/zuLookoutCore.h"

using namespace Tovi::Lookout;

#define ZU_FIELDS_zuTestLibraryManager(F)

class zuTestLibraryManager : public zuInfoManager {
    ZU_DECLARE_CLASS(zuTestLibraryManager, zuInfoManager)
public:
    void registerToLookout() override {}
    void unRegisterFromLookout() override {}
    void begin() override {}
    void end() override {}
    bool appendInfo(zuInfo*) override { return false; }
    void removeAllInfos() override {}
    void update() override {}
};
ZU_IMPLEMENT_CLASS(zuTestLibraryManager)

#define ZU_FIELDS_zuTestLibraryPlugin(F) F(zuSmartPointer<zuTestLibraryManager>, _manager, nullptr, .owned())

class zuTestLibraryPlugin : public zuLookoutPlugin {
    ZU_DECLARE_CLASS(zuTestLibraryPlugin, zuLookoutPlugin)
public:
    void pluginRegistered(zuLookoutCore* core) override {
        _manager->setName("test library manager");
        core->registerManager(_manager);
    }
    void pluginUnregistered(zuLookoutCore* core) override { core->unRegisterManager(_manager); }
};
ZU_IMPLEMENT_CLASS(zuTestLibraryPlugin)

#define ZU_FIELDS_zuTestLibraryAbstractPlugin(F)

class zuTestLibraryAbstractPlugin : public zuLookoutPlugin {
    ZU_DECLARE_CLASS(zuTestLibraryAbstractPlugin, zuLookoutPlugin)
};
ZU_IMPLEMENT_CLASS(zuTestLibraryAbstractPlugin)

namespace {
void registerClasses() {
    zuTestLibraryManager::arkRegister();
    zuTestLibraryPlugin::arkRegister();
    zuTestLibraryAbstractPlugin::arkRegister();
}
} // namespace

extern "C" ZU_DECL_EXPORT void createLibraryObject(zuObject** out) {
    zuHandOutLibraryObject(out, &registerClasses);
}
