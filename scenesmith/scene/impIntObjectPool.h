#pragma once
#include "scenesmith/scene/zuImpSortedObjectPool.h"
#include "toolchest/containers/zuIntObject.h"

// Int value objects kept under identifiers of the user's choosing.
ZU_DECLARE_IMP_POOL(ZU_SCENESMITH_API, impIntObjectPool, Tovi::Utils::zuIntObject)
