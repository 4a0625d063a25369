/*
 * Creates library objects: one function fills a smart pointer, and the other builds on it and
 * gives its reference up to a plain pointer.
 */
#include "foundation/core/zuLibrary.h"

ZU_IMPLEMENT_CLASS(zuLibrary)

void zuMakeLibraryObject(zuSmartPointer<zuLibrary>& library, zuLibrary::RegisterFn fn) {
    zuSmartPointer<zuLibrary> lib = zuCreate<zuLibrary>(zuGetMemoryPool("MetaData"));
    if (lib) lib->setRegisterFunction(fn);
    library = lib;
}

void zuHandOutLibraryObject(zuObject** out, zuLibrary::RegisterFn fn) {
    if (!out) return;
    zuSmartPointer<zuLibrary> lib;
    zuMakeLibraryObject(lib, fn);
    *out = lib.release();
}
