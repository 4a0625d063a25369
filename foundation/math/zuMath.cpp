#include "foundation/math/zuMatrix.h"
