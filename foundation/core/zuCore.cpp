#include "foundation/core/zuCore.h"

#include "foundation/core/zuDataList.h"
#include "foundation/core/zuInfo.h"
#include "foundation/core/zuLibrary.h"
#include "foundation/core/zuNamedObject.h"
#include "foundation/core/zuObjectList.h"

void zuCore_arkRegister() {
    zuObject::arkRegister();
    zuMetaObject::getClassMeta();
    zuArkRegister(zuMetaObject::getClassMeta());
    zuArkRegister(zuMetaField::getClassMeta());
    zuArkRegister(zuMetaEnum::getClassMeta());
    zuNamedObject::arkRegister();
    zuLibrary::arkRegister();
    zuDataList::arkRegister();
    zuIntList::arkRegister();
    zuUnsignedIntList::arkRegister();
    zuLongList::arkRegister();
    zuFloatList::arkRegister();
    zuDoubleList::arkRegister();
    zuBoolList::arkRegister();
    zuStringRefList::arkRegister();
    zuObjectList::arkRegister();
    zuNonRefCountedObjectList::arkRegister();
    zuIntListList::arkRegister();
    zuInfo::arkRegister();
    zuInfoList::arkRegister();
}
