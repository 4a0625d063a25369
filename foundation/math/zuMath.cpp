/*
 * Registers the math library's reflected types in one call, starting with the core library it
 * builds on. The volume base class goes before its box, sphere and plane subclasses, and the
 * vector lists before the list of lists.
 */
#include "foundation/math/zuMath.h"

#include "foundation/core/zuCore.h"
#include "foundation/math/zuAABox.h"
#include "foundation/math/zuInterpolation.h"
#include "foundation/math/zuPlane.h"
#include "foundation/math/zuRay.h"
#include "foundation/math/zuSphere.h"
#include "foundation/math/zuVecList.h"

ZU_DEFINE_META_ENUM(ZU_MATH_INTERPOLATION, "ZU_MATH_INTERPOLATION", ZU_ENUM_ENTRY(ZU_MATH_INTERPOLATION_STEP),
                    ZU_ENUM_ENTRY(ZU_MATH_INTERPOLATION_LINEAR), ZU_ENUM_ENTRY(ZU_MATH_INTERPOLATION_BEZIER),
                    ZU_ENUM_ENTRY(ZU_MATH_INTERPOLATION_SLERP))

void zuMath_arkRegister() {
    zuCore_arkRegister();
    // The null pointer carries only its type, which tells the call which enumeration is meant.
    zuMetaEnumFor(static_cast<ZU_MATH_INTERPOLATION*>(nullptr));
    zuVolume::arkRegister();
    zuAABox::arkRegister();
    zuSphere::arkRegister();
    zuPlane::arkRegister();
    zuVolumeList::arkRegister();
    zuRay::arkRegister();
    zuVec2fList::arkRegister();
    zuVec3fList::arkRegister();
    zuVec4fList::arkRegister();
    zuMatrix44fList::arkRegister();
    zuQuaternionfList::arkRegister();
    zuVec3fListList::arkRegister();
}
