#pragma once
#include "foundation/core/zuReflect.h"

// A loaded library as the object model sees it: it carries the function that registers the
// library's classes. Every library exports createLibraryObject, which hands one of these out.
#define ZU_FIELDS_zuLibrary(F)

class ZU_CORE_API zuLibrary : public zuObject {
    ZU_DECLARE_CLASS(zuLibrary, zuObject)
public:
    using RegisterFn = void (*)();
    void setRegisterFunction(RegisterFn fn) { _register = fn; }
    RegisterFn getRegisterFunction() const { return _register; }
    // Registers every class of the library; false when there is no register function.
    bool registerClasses() const {
        if (!_register) return false;
        _register();
        return true;
    }

private:
    RegisterFn _register = nullptr;
};

// The signature every library exports under the C name "createLibraryObject": the slot receives
// the library object with one reference, which the caller then owns.
using zuCreateLibraryObjectFn = void (*)(zuObject** out);

// Fills `library` with a new library object (pool "MetaData") carrying `fn`.
ZU_CORE_API void zuMakeLibraryObject(zuSmartPointer<zuLibrary>& library, zuLibrary::RegisterFn fn);
// The body of every createLibraryObject: *out receives a new library object carrying `fn`, with
// one reference for the caller.
ZU_CORE_API void zuHandOutLibraryObject(zuObject** out, zuLibrary::RegisterFn fn);
