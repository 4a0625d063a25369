#pragma once
#include "scenesmith/scene/zuImpSortedObjectPool.h"
#include "toolchest/datapump/zuDataPumpInterface.h"

// The animated fields of a builder: one data-pump interface per field, keyed by the field's name
// (zuImpStringId). A second interface for a field already present is not taken.
ZU_DECLARE_IMP_POOL(ZU_SCENESMITH_API, zuImpDataPumpPool, Tovi::Utils::zuDataPumpInterface)
