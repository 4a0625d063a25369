#pragma once
#include "foundation/core/zuReflect.h"
#include "foundation/math/zuVecList.h"
#include "toolchest/toolchestApi.h"

namespace Tovi::Utils {

// Packs lists of 3- and 4-component float vectors into unsigned 16-bit integers by uniform
// quantization over one range shared by every component, and unpacks them. The packed form is
// n x k values, vector after vector, components in order x, y, z (, w); the caller keeps min (the
// smallest component) and range (largest minus smallest) beside it. Nothing is allocated.
//
// A value packs to trunc((value - min) x factor), computed in double, with factor = 65535 / range
// rounded to float. Values below the range pack to 0 and values above it to 65535, so a value
// given outside the range lands on the nearer end; a value that is not a number packs to 0.
// Unpacking gives q x step + min with step = range x (1 / 65535 in float), rounded to float.
class ZU_TOOLCHEST_API zuCompression : public zuObject {
    ZU_DECLARE_CLASS_(zuCompression, zuObject, ZU_NO_FIELDS)
public:
    static void zuQuantizeFloat(float value, float min, float factor, unsigned short* out);
    static void zuUnpackShort(unsigned short q, float min, float step, float* out);

    // Finds min and range of a non-empty list, stores them, then packs the list into out
    // (count x 3 or count x 4 values).
    static void zuCompressVec3fList(const zuVec3fList& list, unsigned short* out, float* minOut,
                                    float* rangeOut);
    static void zuCompressVec4fList(const zuVec4fList& list, unsigned short* out, float* minOut,
                                    float* rangeOut);
    // Packs with a min and range of the caller's.
    static void zuCompressVec3fListRange(const zuVec3fList& list, float min, float range,
                                         unsigned short* out);
    static void zuCompressVec4fListRange(const zuVec4fList& list, float min, float range,
                                         unsigned short* out);

    // Unpacks count vectors.
    static void zuUncompressVec3fArray(const unsigned short* in, float min, float range, zuVec3f* out,
                                       int count);
    static void zuUncompressVec4fArray(const unsigned short* in, float min, float range, zuVec4f* out,
                                       int count);
    // Unpacks into the list's existing entries; the list's count is not changed, and no more than
    // that many vectors are written.
    static void zuUncompressVec3fList(const unsigned short* in, float min, float range, zuVec3fList* list,
                                      int count);
    static void zuUncompressVec4fList(const unsigned short* in, float min, float range, zuVec4fList* list,
                                      int count);
};

} // namespace Tovi::Utils
