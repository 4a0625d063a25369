#pragma once
// The pictures of the example's house, made here rather than taken from anywhere: a brick wall
// (shipped as fixtures/houseWall.png, which zuexample_fixtures writes and checks, and copied beside
// the program at build time), a roof of tiles and a light map, both handed to the texture builder
// as raw pixels.
#include <cstdint>
#include <vector>

// 64 x 64 RGB, rows top first: bricks of 16 x 8 pixels in staggered courses, each a little
// lighter or darker than the next, in one-pixel grey mortar.
inline std::vector<unsigned char> zuHouseWallPixels() {
    constexpr int side = 64, brickW = 16, brickH = 8;
    std::vector<unsigned char> rgb(size_t(side) * side * 3);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int course = y / brickH, shifted = x + (course % 2) * (brickW / 2);
            const bool mortar = y % brickH == brickH - 1 || shifted % brickW == brickW - 1;
            const unsigned brick = unsigned(course * 7 + (shifted / brickW) % (side / brickW) * 3);
            const int tint = int((brick * 2654435761u) >> 28) - 8; // -8..7, the same every run
            unsigned char* p = &rgb[(size_t(y) * side + size_t(x)) * 3];
            p[0] = static_cast<unsigned char>(mortar ? 180 : 150 + 2 * tint);
            p[1] = static_cast<unsigned char>(mortar ? 180 : 62 + tint);
            p[2] = static_cast<unsigned char>(mortar ? 172 : 44 + tint);
        }
    return rgb;
}

// 32 x 16 RGBA, rows top first: rows of dark red tiles with lighter lower edges.
inline std::vector<unsigned char> zuHouseRoofPixels(int& width, int& height) {
    width = 32, height = 16;
    std::vector<unsigned char> rgba(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool edge = y % 5 == 4 || (x + (y / 5) * 3) % 6 == 0;
            unsigned char* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = edge ? 160 : 110, p[1] = edge ? 70 : 30, p[2] = edge ? 60 : 25, p[3] = 255;
        }
    return rgba;
}

// The baked brightness of the house's faces (0..1) in the light map's atlas cells: back wall, front
// wall, left wall, right wall, left roof face, right roof face, back gable, front gable. The sun of
// the village (from above, slightly from the right and the front) plus sky light.
constexpr float zuHouseFaceLight[8] = {0.45f, 0.6f, 0.45f, 0.65f, 0.65f, 0.93f, 0.45f, 0.6f};
// The foot of each wall, its lowest quarter, is darker by this factor (light the ground keeps off).
constexpr float zuHouseWallFootLight = 0.7f;

// 64 x 32 luminance, rows top first: a 4 x 2 atlas of 16 x 16 cells, cell c at column c % 4 and
// row c / 4, each lit as zuHouseFaceLight says. The first row of a cell is read at the foot of its
// face (the texture's t grows with the texel rows and with the height on the wall).
inline std::vector<unsigned char> zuHouseLightMapPixels(int& width, int& height) {
    width = 64, height = 32;
    std::vector<unsigned char> light(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int cell = (y / 16) * 4 + x / 16;
            float level = zuHouseFaceLight[cell];
            if (cell < 4 && y % 16 < 4) level *= zuHouseWallFootLight;
            light[size_t(y) * size_t(width) + size_t(x)] = static_cast<unsigned char>(level * 255.0f + 0.5f);
        }
    return light;
}
