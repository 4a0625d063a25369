#pragma once
// A group that marks its subgraph as one segment of a segmented (rigid-skin) model.
#include "foundation/sg/zuGroup.h"

#define ZU_FIELDS_zuSegment(F)

class ZU_SG_API zuSegment : public zuGroup {
    ZU_DECLARE_CLASS(zuSegment, zuGroup)
};
