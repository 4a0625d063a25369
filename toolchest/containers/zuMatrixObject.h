#pragma once
#include "foundation/core/zuObjectList.h"
#include "foundation/math/zuMatrix.h"
#include "toolchest/toolchestApi.h"

namespace Tovi::Utils {

// One 4x4 matrix as a reflected object (transform keys, blending matrices). getMatrix() points at
// the stored matrix, so a caller may change it in place.
#define ZU_FIELDS_zuMatrixObject(F) F(zuMatrix44f, _m, (zuMatrix44f()), )

class ZU_TOOLCHEST_API zuMatrixObject : public zuObject {
    ZU_DECLARE_CLASS(zuMatrixObject, zuObject)
public:
    zuMatrix44f* getMatrix() { return &_m; }
    const zuMatrix44f* getMatrix() const { return &_m; }
    // Copies the sixteen values; a null matrix leaves the stored one as it is.
    void setMatrix(const zuMatrix44f* m) {
        if (m) _m = *m;
    }
};

ZU_DECLARE_OBJECT_LIST(ZU_TOOLCHEST_API, zuMatrixObjectList, zuMatrixObject)
ZU_DECLARE_NON_REF_COUNTED_OBJECT_LIST(ZU_TOOLCHEST_API, zuNonRefCountedMatrixObjectList, zuMatrixObject)

} // namespace Tovi::Utils
