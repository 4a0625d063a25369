// libFuzzer target for the scene-file reader: any bytes must give either a directory of objects
// that can be walked or an error, never a crash, a leak or an unbounded allocation. Every class a
// scene file may hold is registered (the scene graph's and the utilities', as the viewer and the
// dump tool have them, and the tests' classes of every field kind). Seeds are small files the
// tests write (foundation/core/fuzz/corpus; the geometry ones come from
// foundation/sg/tests/zuGeometryFileTest.cpp with ZU_FUZZ_SEED_DIR set); scripts/run-fuzz runs it.
#include "foundation/core/tests/fixtures/zuZUBTestClasses.h"
#include "foundation/core/zuDirectoryPrinter.h"
#include "foundation/core/zuReport.h"
#include "foundation/core/zuZUBFile.h"
#include "foundation/sg/zuSg.h"
#include "toolchest/toolchestLibrary.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        zuRegisterZUBTestClasses();
        zuSg_arkRegister();
        Tovi::toolchest_arkRegister();
        zuSetReportSink([](zuReportLevel, const std::string&) {});
        zuSetReportEcho(false);
        return true;
    }();
    (void)ready;
    zuSmartPointer<zuZUBFile> file = zuCreate<zuZUBFile>();
    if (file->readFromMemory(data, size, "fuzz.zub")) {
        // Walk everything that was read, the way a user of the file would, also after the file
        // has let go of its objects and only the roots are kept, as the viewer does.
        zuSmartPointer<zuDirectory> roots = zuCreate<zuDirectory>();
        for (uint32_t i = 0; i < file->getObjectCount(); ++i) roots->appendObject(file->getObject(i));
        file = nullptr;
        std::string text = zuDirectoryPrinter().print(roots);
        (void)text;
    }
    return 0;
}
