/*
 * Supplies the out-of-line definitions behind the zuInfo class and its list.
 */
#include "foundation/core/zuInfo.h"

ZU_IMPLEMENT_CLASS(zuInfo)
ZU_IMPLEMENT_OBJECT_LIST(zuInfoList, zuInfo)
