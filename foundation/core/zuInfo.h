#pragma once
#include "foundation/core/zuNamedObject.h"
#include "foundation/core/zuObjectList.h"

// An information object that a scene file carries beside its graph (scene information, actors,
// data pumps, images). Infos are named; hosts offer them to whoever manages that kind.
#define ZU_FIELDS_zuInfo(F)

class ZU_CORE_API zuInfo : public zuNamedObject {
    ZU_DECLARE_CLASS(zuInfo, zuNamedObject)
};

ZU_DECLARE_OBJECT_LIST(ZU_CORE_API, zuInfoList, zuInfo)
