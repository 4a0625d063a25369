/*
 * Registers the library's reflected classes and offers the C entry point through which a host
 * obtains them. The host calls createLibraryObject, which passes the address of
 * toolchest_arkRegister on to zuHandOutLibraryObject; asking the resulting object to register its
 * classes then leads back to that function. It registers the core and math classes first, sets the
 * library's flag and goes through the classes of Utils one by one. Code that links the library
 * directly can call toolchest_arkRegister itself, as the value object tests do.
 */
#include "toolchest/toolchestLibrary.h"

#include "foundation/core/zuCore.h"
#include "foundation/math/zuMath.h"

#include "toolchest/compression/zuCompression.h"
#include "toolchest/containers/zuBoolObject.h"
#include "toolchest/containers/zuFloatBinaryHeap.h"
#include "toolchest/containers/zuFloatObject.h"
#include "toolchest/containers/zuIntObject.h"
#include "toolchest/containers/zuMatrixObject.h"
#include "toolchest/containers/zuMatrixStack.h"
#include "toolchest/containers/zuMultiList.h"
#include "toolchest/containers/zuObjectStack.h"
#include "toolchest/containers/zuStack.h"
#include "toolchest/containers/zuVec3fObject.h"
#include "toolchest/containers/zuVec4fObject.h"
#include "toolchest/convert/zuFieldRefResolver.h"
#include "toolchest/convert/zuObjectRefResolver.h"
#include "toolchest/convert/zuObjectRegistryMap.h"
#include "toolchest/convert/zuStringRefResolver.h"
#include "toolchest/convert/zuTextFileResolver.h"
#include "toolchest/convert/zuUnresolvedSymbol.h"
#include "toolchest/datapump/zuDataPump.h"
#include "toolchest/datapump/zuDataPumpBitMaskInterface.h"
#include "toolchest/datapump/zuDataPumpFloatLinearInterface.h"
#include "toolchest/datapump/zuDataPumpManager.h"
#include "toolchest/datapump/zuDataPumpVec3fLinearInterface.h"
#include "toolchest/datapump/zuDataPumpVec4fBezierInterface.h"
#include "toolchest/datapump/zuDataPumpVec4fLinearInterface.h"
#include "toolchest/random/zuNormalizedRandomNumber.h"
#include "toolchest/random/zuRandomNumber.h"
#include "toolchest/stats/zuAdaptiveFloatHistogramBuilder.h"
#include "toolchest/stats/zuHistogramBase.h"
#include "toolchest/stats/zuMeanAndStandardDeviation.h"

namespace Tovi {
namespace {
// Starts false and is never cleared in this file. The unnamed namespace keeps it private, so other
// files reach it only through the two functions below.
bool initialized = false;
}

// A plain assignment that registers nothing, so calling it again changes nothing.
void _toolchest_Init() { initialized = true; }
// True says that _toolchest_Init has run, which is not the same as every class being registered:
// the flag can be set by that call alone.
bool toolchest_isInitialized() { return initialized; }

void toolchest_arkRegister() {
    // The foundation classes the library's objects hold come first, so that files naming them read.
    zuCore_arkRegister();
    zuMath_arkRegister();
    // The flag goes up before the classes below are registered, so code that runs during their
    // registration already sees toolchest_isInitialized() answer true. Nothing here tests the flag
    // to return early; a second call goes through the whole list again.
    _toolchest_Init();
    // A new class needs its header included above and its own line here. The name table in
    // zuToolchestLibraryTest.cpp repeats this list in the same order and has to grow with it. A
    // list class may stand before the class of its elements, as zuBoolObjectList does before
    // zuBoolObject.
    Utils::zuAdaptiveFloatHistogramBuilder::arkRegister();
    Utils::zuNonRefCountedBoolObjectList::arkRegister();
    Utils::zuBoolObjectList::arkRegister();
    Utils::zuBoolObject::arkRegister();
    Utils::zuCompression::arkRegister();
    Utils::zuDataPump::arkRegister();
    Utils::zuDataPumpBitMaskInterface::arkRegister();
    Utils::zuDataPumpBitMaskSource::arkRegister();
    Utils::zuDataPumpFloatLinearInterface::arkRegister();
    Utils::zuDataPumpFloatSource::arkRegister();
    Utils::zuDataPumpInfo::arkRegister();
    Utils::zuDataPumpInterface::arkRegister();
    Utils::zuDataPumpList::arkRegister();
    Utils::zuDataPumpManager::arkRegister();
    Utils::zuDataPumpSource::arkRegister();
    Utils::zuDataPumpVec3fLinearInterface::arkRegister();
    Utils::zuDataPumpVec3fSource::arkRegister();
    Utils::zuDataPumpVec4fBezierInterface::arkRegister();
    Utils::zuDataPumpVec4fLinearInterface::arkRegister();
    Utils::zuDataPumpVec4fSource::arkRegister();
    Utils::zuFieldRefResolver::arkRegister();
    Utils::zuFloatUnsignedIntBinaryHeap::arkRegister();
    Utils::zuFloatIntBinaryHeap::arkRegister();
    Utils::zuFloatObjectBinaryHeap::arkRegister();
    Utils::zuFloatBinaryHeap::arkRegister();
    Utils::zuFloatHistogram::arkRegister();
    Utils::zuNonRefCountedFloatObjectList::arkRegister();
    Utils::zuFloatObjectList::arkRegister();
    Utils::zuFloatObject::arkRegister();
    Utils::zuIntHistogram::arkRegister();
    Utils::zuNonRefCountedIntObjectList::arkRegister();
    Utils::zuIntObjectList::arkRegister();
    Utils::zuIntObject::arkRegister();
    Utils::zuNonRefCountedMatrixObjectListStack::arkRegister();
    Utils::zuNonRefCountedMatrixObjectList::arkRegister();
    Utils::zuMatrixObjectList::arkRegister();
    Utils::zuMatrixObject::arkRegister();
    Utils::zuMatrixStack::arkRegister();
    Utils::zuMeanAndStandardDeviation::arkRegister();
    Utils::zuMersenneTwisterRandomNumber::arkRegister();
    Utils::zuMultiList::arkRegister();
    Utils::zuNonRefCountedObjectStack::arkRegister();
    Utils::zuNonUniformIntHistogram::arkRegister();
    Utils::zuObjectRefResolver::arkRegister();
    Utils::zuObjectRegistryMap::arkRegister();
    Utils::zuUnresolvedSymbolList::arkRegister();
    Utils::zuUnresolvedSymbol::arkRegister();
    Utils::zuObjectStack::arkRegister();
    Utils::zuNormalizedRandomNumber::arkRegister();
    Utils::zuRandomNumber::arkRegister();
    Utils::zuStringRefResolver::arkRegister();
    Utils::zuHistogramBase::arkRegister();
    Utils::zuTextFileResolver::arkRegister();
    Utils::zuLongStack::arkRegister();
    Utils::zuUnsignedLongStack::arkRegister();
    Utils::zuDoubleStack::arkRegister();
    Utils::zuUnsignedCharStack::arkRegister();
    Utils::zuIntStack::arkRegister();
    Utils::zuNonRefCountedVec3fObjectList::arkRegister();
    Utils::zuVec3fObjectList::arkRegister();
    Utils::zuVec3fObject::arkRegister();
    Utils::zuNonRefCountedVec4fObjectList::arkRegister();
    Utils::zuVec4fObjectList::arkRegister();
    Utils::zuVec4fObject::arkRegister();
    Utils::zuVolumeListStack::arkRegister();
    Utils::zuVolumeStack::arkRegister();
}
} // namespace Tovi

// C linkage keeps the exported name free of C++ mangling, so a host that loads the library at run
// time can look it up by its plain text. The registration function is passed by address and not
// called on this line; the library test reaches it through registerClasses(). The caller owns the
// reference left in *out and has to release it, as that test does with decrementRefCount().
extern "C" void createLibraryObject(zuObject** out) { zuHandOutLibraryObject(out, &Tovi::toolchest_arkRegister); }
