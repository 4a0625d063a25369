// libFuzzer target for the scene-file reader: any bytes must give either a directory of objects
// that can be walked or an error, never a crash, a leak or an unbounded allocation. Seeds are
// small files the tests write (foundation/core/fuzz/corpus; the geometry ones come from
// foundation/sg/tests/zuGeometryFileTest.cpp with ZU_FUZZ_SEED_DIR set); scripts/run-fuzz runs it.
#include "foundation/core/tests/fixtures/zuZUBTestClasses.h"
#include "foundation/core/zuDirectoryPrinter.h"
#include "foundation/core/zuReport.h"
#include "foundation/core/zuZUBFile.h"
#include "foundation/sg/zuSg.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        zuRegisterZUBTestClasses();
        zuSg_arkRegister();
        zuSetReportSink([](zuReportLevel, const std::string&) {});
        zuSetReportEcho(false);
        return true;
    }();
    (void)ready;
    zuSmartPointer<zuZUBFile> file = zuCreate<zuZUBFile>();
    if (file->readFromMemory(data, size, "fuzz.zub")) {
        // Walk everything that was read, the way a user of the file would.
        std::string text = zuDirectoryPrinter().print(file);
        (void)text;
    }
    return 0;
}
