// A plug-in library as a host finds it in a repository: one reflected class, registered when the
// host runs the library object's register function.
#include "foundation/core/zuLibrary.h"
#include "foundation/core/zuNamedObject.h"

#define ZU_FIELDS_zuTestPluginThing(F) F(int, _answer, 42, )

class zuTestPluginThing : public zuNamedObject {
    ZU_DECLARE_CLASS(zuTestPluginThing, zuNamedObject)
};
ZU_IMPLEMENT_CLASS(zuTestPluginThing)

namespace {
void registerClasses() { zuTestPluginThing::arkRegister(); }
} // namespace

extern "C" ZU_DECL_EXPORT void createLibraryObject(zuObject** out) {
    if (!out) return;
    zuSmartPointer<zuLibrary> lib;
    zuMakeLibraryObject(lib, &registerClasses);
    *out = lib.release();
}
