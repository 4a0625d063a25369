#pragma once
// The environment-mapping shader node, and the making of a sphere map from the six faces of a cube.
#include "foundation/sg/zuGroup.h"

#include <cstdint>

#define ZU_FIELDS_zuEnvironmentMapShader2(F)

class ZU_SG_API zuEnvironmentMapShader2 : public zuGroup {
    ZU_DECLARE_CLASS(zuEnvironmentMapShader2, zuGroup)
public:
    // Fills `out` (width x height x bytesPerPixel bytes, rows top first) with the sphere map that
    // shows the environment given by the six cube faces as a mirror ball seen from +z looking down
    // -z: its centre reflects what lies behind the viewer (+z), its rim what lies ahead (-z).
    // Pixels outside the ball take the colour straight ahead, so that filtering at the rim does not
    // pull in a border.
    //
    // faces[i] is cube image i of a cube texture: left, right, down, up, back, front (-x, +x, -y,
    // +y, +z, -z), each width x height x bytesPerPixel bytes, rows top first, oriented as the
    // graphics library's cube maps take them, and all of the same size and format as the result;
    // the caller guarantees that. Pixels
    // are treated as bytesPerPixel independent 8-bit channels and filtered bilinearly within a
    // face. False, touching nothing, for a size or pixel size outside 1..16384 and 1..16 or a null
    // buffer.
    static bool GenerateSphereMapData(int width, int height, int bytesPerPixel, const uint8_t* const faces[6],
                                      uint8_t* out);
};
