/*
 * Checks that the object handed out by createLibraryObject really is a zuLibrary and that it makes
 * the library's classes known by name. The single test creates the object, casts it, gives back
 * the reference it was handed and calls registerClasses. After that it looks up each name of the
 * table with zuMetaObject::findType. The table is kept by hand beside the list in
 * toolchest_arkRegister, so a class added there is checked here only once its name is added too.
 */
#include "toolchest/toolchestLibrary.h"

#include "foundation/core/zuMetaObject.h"

#include <gtest/gtest.h>

namespace {

// Every class of the library, as registration lists them.
const char* const kClasses[] = {
    "zuAdaptiveFloatHistogramBuilder",
    "zuNonRefCountedBoolObjectList",
    "zuBoolObjectList",
    "zuBoolObject",
    "zuCompression",
    "zuDataPump",
    "zuDataPumpBitMaskInterface",
    "zuDataPumpBitMaskSource",
    "zuDataPumpFloatLinearInterface",
    "zuDataPumpFloatSource",
    "zuDataPumpInfo",
    "zuDataPumpInterface",
    "zuDataPumpList",
    "zuDataPumpManager",
    "zuDataPumpSource",
    "zuDataPumpVec3fLinearInterface",
    "zuDataPumpVec3fSource",
    "zuDataPumpVec4fBezierInterface",
    "zuDataPumpVec4fLinearInterface",
    "zuDataPumpVec4fSource",
    "zuFieldRefResolver",
    "zuFloatUnsignedIntBinaryHeap",
    "zuFloatIntBinaryHeap",
    "zuFloatObjectBinaryHeap",
    "zuFloatBinaryHeap",
    "zuFloatHistogram",
    "zuNonRefCountedFloatObjectList",
    "zuFloatObjectList",
    "zuFloatObject",
    "zuIntHistogram",
    "zuNonRefCountedIntObjectList",
    "zuIntObjectList",
    "zuIntObject",
    "zuNonRefCountedMatrixObjectListStack",
    "zuNonRefCountedMatrixObjectList",
    "zuMatrixObjectList",
    "zuMatrixObject",
    "zuMatrixStack",
    "zuMeanAndStandardDeviation",
    "zuMersenneTwisterRandomNumber",
    "zuMultiList",
    "zuNonRefCountedObjectStack",
    "zuNonUniformIntHistogram",
    "zuObjectRefResolver",
    "zuObjectRegistryMap",
    "zuUnresolvedSymbolList",
    "zuUnresolvedSymbol",
    "zuObjectStack",
    "zuNormalizedRandomNumber",
    "zuRandomNumber",
    "zuStringRefResolver",
    "zuHistogramBase",
    "zuTextFileResolver",
    "zuLongStack",
    "zuUnsignedLongStack",
    "zuDoubleStack",
    "zuUnsignedCharStack",
    "zuIntStack",
    "zuNonRefCountedVec3fObjectList",
    "zuVec3fObjectList",
    "zuVec3fObject",
    "zuNonRefCountedVec4fObjectList",
    "zuVec4fObjectList",
    "zuVec4fObject",
    "zuVolumeListStack",
    "zuVolumeStack",
};

TEST(ToolchestLibrary, TheLibraryObjectRegistersEveryClass) {
    zuObject* out = nullptr;
    createLibraryObject(&out);
    zuSmartPointer<zuLibrary> library = zuCast<zuLibrary>(out);
    // A failed cast ends the test here, because the lines below call through both pointers.
    ASSERT_TRUE(library);
    out->decrementRefCount(); // the reference handed out; `library` keeps its own
    EXPECT_EQ(library->getMemoryPool(), zuGetMemoryPool("MetaData"));
    // Registration comes before the loop, since findType can only be expected to answer for
    // classes that have been registered.
    EXPECT_TRUE(library->registerClasses());
    EXPECT_TRUE(Tovi::toolchest_isInitialized());
    for (const char* name : kClasses) {
        zuMetaObject* m = zuMetaObject::findType(name);
        // ASSERT rather than EXPECT, as the next check dereferences m; the streamed name tells
        // which entry was not found.
        ASSERT_NE(m, nullptr) << name;
        EXPECT_TRUE(m->isRegistered()) << name;
    }
}

} // namespace
