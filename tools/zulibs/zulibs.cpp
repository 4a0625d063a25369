// Loads the four libraries the way a host does: opens each shared library, asks it for its library
// object through createLibraryObject and runs its register function, then prints how many classes
// each one brought into the process (a library also registers the foundation classes it stands on
// when they are not registered yet).
#include "foundation/core/zuCore.h"
#include "foundation/core/zuLibrary.h"
#include "foundation/core/zuMetaObject.h"
#include "foundation/core/zuPluginHelper.h"

#include <cstdio>

int main() {
    zuCore_arkRegister();
    int total = 0;
    const char* libraries[] = {"toolchest", "panelkit", "scenesmith", "viewdeck"};
    for (const char* name : libraries) {
        int before = zuMetaObject::getRegisteredTypeCount();
        zuSmartPointer<zuLibrary> lib = zuPluginHelper::loadLibrary(name);
        if (!lib || !lib->registerClasses()) {
            std::printf("%-10s  not loaded\n", name);
            continue;
        }
        int added = zuMetaObject::getRegisteredTypeCount() - before;
        total += added;
        std::printf("%-10s  registered, %d classes new to the process\n", name, added);
    }
    std::printf("%d classes in all\n", total);
    return 0;
}
