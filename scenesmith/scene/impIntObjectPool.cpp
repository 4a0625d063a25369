/*
 * Instantiates the identifier-keyed pool that holds int value objects.
 */
#include "scenesmith/scene/impIntObjectPool.h"

ZU_IMPLEMENT_IMP_POOL(impIntObjectPool)
