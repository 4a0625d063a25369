#include "foundation/sg/zuEnvironmentMapShader2.h"

#include <algorithm>
#include <cmath>

ZU_IMPLEMENT_CLASS(zuEnvironmentMapShader2)

namespace {

// The cube face a direction leaves through and the face coordinates (s, t) in 0..1, t down the
// face's rows, with the graphics library's cube-map orientation: each face is seen from inside,
// its top row towards +y (the up and down faces: towards -z and +z).
int cubeLookup(float x, float y, float z, float& s, float& t) {
    const float ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
    int face;
    float sc, tc, ma;
    if (ax >= ay && ax >= az) {
        ma = ax;
        face = x > 0 ? 1 : 0;
        sc = x > 0 ? -z : z;
        tc = -y;
    } else if (ay >= az) {
        ma = ay;
        face = y > 0 ? 3 : 2;
        sc = x;
        tc = y > 0 ? z : -z;
    } else {
        ma = az;
        face = z > 0 ? 4 : 5;
        sc = z > 0 ? x : -x;
        tc = -y;
    }
    s = 0.5f * (sc / ma + 1.0f);
    t = 0.5f * (tc / ma + 1.0f);
    return face;
}

// Bilinear sample of one face at (s, t) in 0..1, clamped to the face's edge pixels.
void sample(const uint8_t* face, int w, int h, int bpp, float s, float t, uint8_t* out) {
    const float fx = std::clamp(s * w - 0.5f, 0.0f, float(w - 1));
    const float fy = std::clamp(t * h - 0.5f, 0.0f, float(h - 1));
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    const float u = fx - x0, v = fy - y0;
    const size_t row = size_t(w) * size_t(bpp);
    const uint8_t* p00 = face + size_t(y0) * row + size_t(x0) * size_t(bpp);
    const uint8_t* p10 = face + size_t(y0) * row + size_t(x1) * size_t(bpp);
    const uint8_t* p01 = face + size_t(y1) * row + size_t(x0) * size_t(bpp);
    const uint8_t* p11 = face + size_t(y1) * row + size_t(x1) * size_t(bpp);
    for (int c = 0; c < bpp; ++c) {
        const float top = p00[c] + (p10[c] - p00[c]) * u;
        const float bottom = p01[c] + (p11[c] - p01[c]) * u;
        out[c] = static_cast<uint8_t>(std::lround(top + (bottom - top) * v));
    }
}

} // namespace

bool zuEnvironmentMapShader2::GenerateSphereMapData(int width, int height, int bytesPerPixel,
                                                    const uint8_t* const faces[6], uint8_t* out) {
    constexpr int kMaxSide = 16384;
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || bytesPerPixel < 1 ||
        bytesPerPixel > 16 || !faces || !out)
        return false;
    for (int f = 0; f < 6; ++f)
        if (!faces[f]) return false;

    for (int j = 0; j < height; ++j) {
        // Rows top first: the top row looks up (+y).
        const float y = 1.0f - 2.0f * (j + 0.5f) / height;
        for (int i = 0; i < width; ++i) {
            float x = 2.0f * (i + 0.5f) / width - 1.0f, yy = y;
            float r2 = x * x + yy * yy;
            if (r2 > 1.0f) {
                // Beyond the ball: the rim's colour, which is the direction straight ahead.
                x = 0, yy = 0, r2 = 1.0f;
            }
            // The ball's normal there, and the eye direction (0, 0, 1) mirrored about it.
            const float nz = std::sqrt(std::max(0.0f, 1.0f - r2));
            float rx = 2 * nz * x, ry = 2 * nz * yy, rz = 2 * nz * nz - 1;
            if (r2 >= 1.0f) rx = 0, ry = 0, rz = -1;
            float s, t;
            const int face = cubeLookup(rx, ry, rz, s, t);
            sample(faces[face], width, height, bytesPerPixel, s, t,
                   out + (size_t(j) * size_t(width) + size_t(i)) * size_t(bytesPerPixel));
        }
    }
    return true;
}
