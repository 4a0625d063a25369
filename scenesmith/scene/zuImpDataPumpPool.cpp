/*
 * Instantiates the pool of data-pump interfaces keyed by field name.
 */
#include "scenesmith/scene/zuImpDataPumpPool.h"

ZU_IMPLEMENT_IMP_POOL(zuImpDataPumpPool)
