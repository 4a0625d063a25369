#pragma once
// Typed settings in registry sections. Plain values, texts, lists, enumerations and flag sets are
// the registry's own readers and writers; vectors, matrices and volumes are stored in their compact
// angle-bracket text and read back with the spaced pattern (see zuStringConversion.h).
//
// Readers answer whether the key was there and converted. The plain readers store the default when
// it was not (as the registry does); the vector, matrix and volume readers assign only a complete
// value: a missing key or a text that does not give every component leaves the value unchanged.
// The trailing flag is the registry's storeDefault: a missing key gets the default's text.
#include "foundation/core/zuRegistry.h"
#include "foundation/core/zuSmartPointer.h"
#include "foundation/core/zuStringRef.h"
#include "foundation/math/zuMatrix.h"
#include "foundation/math/zuVec.h"
#include "toolchest/toolchestApi.h"

class zuAABox;
class zuSphere;
class zuPlane;
class zuRay;
class zuStringObj;
class zuStringRefList;

namespace Tovi {
namespace Utils {

ZU_TOOLCHEST_API bool zuGetRegistryValue(zuRegistry* registry, int section, const char* key, int& value,
                                         int def, bool flag = false);
ZU_TOOLCHEST_API bool zuGetRegistryValue(zuRegistry* registry, int section, const char* key, float& value,
                                         float def, bool flag = false);
ZU_TOOLCHEST_API bool zuGetRegistryValue(zuRegistry* registry, int section, const char* key, bool& value,
                                         bool def, bool flag = false);
ZU_TOOLCHEST_API bool zuGetRegistryValue(zuRegistry* registry, int section, const char* key,
                                         zuStringRef& value, const char* def, bool flag = false);
ZU_TOOLCHEST_API bool zuGetRegistryValue(zuRegistry* registry, int section, const char* key,
                                         zuSmartPointer<zuStringObj>& value, const char* def,
                                         bool flag = false);
ZU_TOOLCHEST_API bool zuGetRegistryValue(zuRegistry* registry, int section, const char* key, zuVec2f& value,
                                         const zuVec2f& def, bool flag = false);
ZU_TOOLCHEST_API bool zuGetRegistryValue(zuRegistry* registry, int section, const char* key, zuVec3f& value,
                                         const zuVec3f& def, bool flag = false);
ZU_TOOLCHEST_API bool zuGetRegistryValue(zuRegistry* registry, int section, const char* key, zuVec4f& value,
                                         const zuVec4f& def, bool flag = false);
ZU_TOOLCHEST_API bool zuGetRegistryValue(zuRegistry* registry, int section, const char* key,
                                         zuMatrix44f& value, const zuMatrix44f& def, bool flag = false);
// Volumes are read into the object `value` holds, which must exist (false when it does not). A
// null default stands for the unit box, the unit sphere, the plane z = 0 and the ray down -z.
ZU_TOOLCHEST_API bool zuGetRegistryValue(zuRegistry* registry, int section, const char* key,
                                         zuSmartPointer<zuAABox>& value, const zuAABox* def,
                                         bool flag = false);
ZU_TOOLCHEST_API bool zuGetRegistryValue(zuRegistry* registry, int section, const char* key,
                                         zuSmartPointer<zuSphere>& value, const zuSphere* def,
                                         bool flag = false);
ZU_TOOLCHEST_API bool zuGetRegistryValue(zuRegistry* registry, int section, const char* key,
                                         zuSmartPointer<zuPlane>& value, const zuPlane* def,
                                         bool flag = false);
ZU_TOOLCHEST_API bool zuGetRegistryValue(zuRegistry* registry, int section, const char* key,
                                         zuSmartPointer<zuRay>& value, const zuRay* def, bool flag = false);
// The items of a list value; the list is left as it was when the key is missing.
ZU_TOOLCHEST_API bool zuGetRegistryValue(zuRegistry* registry, int section, const char* key,
                                         zuStringRefList* list, bool flag = false);
ZU_TOOLCHEST_API bool zuGetRegistryEnumValue(zuRegistry* registry, int section, const char* key,
                                             zuMetaEnum* enumeration, int& value, int def, bool flag = false);
ZU_TOOLCHEST_API bool zuGetRegistryFlagsValue(zuRegistry* registry, int section, const char* key,
                                              zuMetaEnum* enumeration, unsigned int& value, unsigned int def,
                                              bool flag = false);

// Writers answer the registry's result (false for a missing section or a key it cannot hold).
ZU_TOOLCHEST_API bool zuSetRegistryValue(zuRegistry* registry, int section, const char* key, int value);
ZU_TOOLCHEST_API bool zuSetRegistryValue(zuRegistry* registry, int section, const char* key, float value);
ZU_TOOLCHEST_API bool zuSetRegistryValue(zuRegistry* registry, int section, const char* key,
                                         const char* value);
ZU_TOOLCHEST_API bool zuSetRegistryValue(zuRegistry* registry, int section, const char* key, bool value);
ZU_TOOLCHEST_API bool zuSetRegistryValue(zuRegistry* registry, int section, const char* key,
                                         const zuVec2f& value);
ZU_TOOLCHEST_API bool zuSetRegistryValue(zuRegistry* registry, int section, const char* key,
                                         const zuVec3f& value);
ZU_TOOLCHEST_API bool zuSetRegistryValue(zuRegistry* registry, int section, const char* key,
                                         const zuVec4f& value);
ZU_TOOLCHEST_API bool zuSetRegistryValue(zuRegistry* registry, int section, const char* key,
                                         const zuMatrix44f& value);
ZU_TOOLCHEST_API bool zuSetRegistryValue(zuRegistry* registry, int section, const char* key,
                                         const zuAABox* value);
ZU_TOOLCHEST_API bool zuSetRegistryValue(zuRegistry* registry, int section, const char* key,
                                         const zuSphere* value);
ZU_TOOLCHEST_API bool zuSetRegistryValue(zuRegistry* registry, int section, const char* key,
                                         const zuPlane* value);
ZU_TOOLCHEST_API bool zuSetRegistryValue(zuRegistry* registry, int section, const char* key,
                                         const zuRay* value);
ZU_TOOLCHEST_API bool zuSetRegistryEnumValue(zuRegistry* registry, int section, const char* key,
                                             zuMetaEnum* enumeration, int value);

} // namespace Utils
} // namespace Tovi
