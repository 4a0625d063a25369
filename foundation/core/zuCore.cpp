/*
 * Runs the registration of the core classes one after another, starting with zuObject and the meta
 * classes. Nothing is discovered automatically: the function covers just the classes it names, in
 * the order written.
 */
#include "foundation/core/zuCore.h"

#include "foundation/core/zuBitMask.h"
#include "foundation/core/zuDataList.h"
#include "foundation/core/zuDependencyOrderedList.h"
#include "foundation/core/zuInfo.h"
#include "foundation/core/zuLibrary.h"
#include "foundation/core/zuMemoryPoolContext.h"
#include "foundation/core/zuNamedObject.h"
#include "foundation/core/zuObjectList.h"
#include "foundation/core/zuRegistry.h"
#include "foundation/core/zuStatistic.h"
#include "foundation/core/zuStringObj.h"
#include "foundation/core/zuTimer.h"

void zuCore_arkRegister() {
    zuObject::arkRegister();
    zuMetaObject::getClassMeta();
    // The three meta classes are passed to zuArkRegister as class meta objects, where the other
    // classes are registered through their own static arkRegister.
    zuArkRegister(zuMetaObject::getClassMeta());
    zuArkRegister(zuMetaField::getClassMeta());
    zuArkRegister(zuMetaEnum::getClassMeta());
    zuNamedObject::arkRegister();
    zuLibrary::arkRegister();
    // The base list goes ahead of the eight value lists implemented beside it, and of zuBitMask,
    // which derives from it further down.
    zuDataList::arkRegister();
    zuIntList::arkRegister();
    zuUnsignedIntList::arkRegister();
    zuLongList::arkRegister();
    zuFloatList::arkRegister();
    zuDoubleList::arkRegister();
    zuBoolList::arkRegister();
    zuStringRefList::arkRegister();
    zuPointerList::arkRegister();
    zuObjectList::arkRegister();
    zuNonRefCountedObjectList::arkRegister();
    zuIntListList::arkRegister();
    zuMetaFieldList::arkRegister();
    zuMetaObjectList::arkRegister();
    zuDependencyOrderedList::arkRegister();
    zuMemoryPoolContext::arkRegister();
    zuInfo::arkRegister();
    zuInfoList::arkRegister();
    zuStringObj::arkRegister();
    zuBitMask::arkRegister();
    zuBitMaskList::arkRegister();
    zuTimer::arkRegister();
    zuStatisticDataList::arkRegister();
    zuRegistry::arkRegister();
}
