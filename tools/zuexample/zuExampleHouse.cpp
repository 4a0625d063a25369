#include "tools/zuexample/zuExampleHouse.h"

#include "scenesmith/appearance/zuImpMultiTextureShaderBuilder.h"
#include "tools/zuexample/zuHouseTextures.h"

#include <vector>

void zuExampleAddTriangle(zuImpGeometryBuilder* mesh, int shader, const int (&point)[3],
                          const int (&normal)[3], std::initializer_list<const int*> uvs) {
    zuSmartPointer<zuImpTriangle> t = zuCreate<zuImpTriangle>(zuGetMemoryPool("Geometry"));
    t->setShaderIndex(shader);
    t->setPointIndices(point[0], point[1], point[2]);
    t->setNormalIndices(normal[0], normal[1], normal[2]);
    t->setColorIndices(point[0], point[1], point[2]);
    int set = 0;
    for (const int* uv : uvs) t->appendTextureCoords(set++, uv[0], uv[1], uv[2]);
    mesh->addTriangle(t);
}

namespace {

zuSmartPointer<zuImpStringId> textureId(const char* name) {
    zuSmartPointer<zuImpStringId> id = zuCreate<zuImpStringId>(zuGetMemoryPool("Shader"));
    id->setString(name);
    return id;
}

// A two-layer shader over a white material: the base texture on UV set 0 (stone tiles in metres),
// times the light map on UV set 1 (the atlas).
zuSmartPointer<zuImpMultiTextureShaderBuilder> layeredShader(const char* name, const char* base) {
    zuMemoryPool* pool = zuGetMemoryPool("Shader");
    zuSmartPointer<zuImpMultiTextureShaderBuilder> shader = zuCreate<zuImpMultiTextureShaderBuilder>(pool);
    shader->setName(name);
    shader->getMaterial()->setDiffuse(zuVec4f(1, 1, 1, 1));
    shader->getMaterial()->setAmbient(zuVec4f(1, 1, 1, 1));
    const char* layers[2] = {base, "houseLight"};
    for (int set = 0; set < 2; ++set) {
        zuSmartPointer<zuImpDiffuseShaderChannel> layer = zuCreate<zuImpDiffuseShaderChannel>(pool);
        layer->setTextureIdentifier(textureId(layers[set]));
        layer->setUVSetIndex(set);
        layer->setFunction(zuMultiTextureExt::MODULATE);
        shader->appendChannel(layer);
    }
    return shader;
}

} // namespace

// A house of 4 x 3 x 6 metres with a gabled roof up to 5 metres: its walls and roof faces each
// with their own normal, two texture-coordinate sets (set 0 tiles the walls' stone, set 1 lays
// every face into one atlas for baked lighting), and a shader for walls and one for the roof.
zuSmartPointer<zuImpGeometryBuilder> zuExampleHouseMesh(zuImpSceneGraphBuilder* scene) {
    zuSmartPointer<zuImpGeometryBuilder> mesh = zuCreate<zuImpGeometryBuilder>(zuGetMemoryPool("Node"));
    mesh->setName("HouseMesh");
    mesh->setRoot(scene);
    const zuVec3f p[] = {{-2, 0, -3}, {2, 0, -3}, {2, 3, -3}, {-2, 3, -3}, {-2, 0, 3},
                         {2, 0, 3},   {2, 3, 3},  {-2, 3, 3}, {0, 5, -3},  {0, 5, 3}};
    mesh->setVerticesCount(10);
    for (int i = 0; i < 10; ++i) mesh->setVertex(i, p[i]);
    const float slope = 0.7071068f;
    const zuVec3f n[] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {-slope, slope, 0}, {slope, slope, 0}};
    mesh->setNormalCount(6);
    for (int i = 0; i < 6; ++i) mesh->setNormal(i, n[i]);
    // Set 0: a wall's corners in metres of stone tiles; set 1: eight atlas cells of a 4 x 2 grid.
    mesh->setUVSetCount(2);
    const zuVec3f stone[] = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0},    {0, 3, 0},   {6, 0, 0},
                             {6, 3, 0}, {2, 5, 0}, {0, 2.8f, 0}, {6, 2.8f, 0}};
    mesh->setTextureCoordCount(0, 9);
    for (int i = 0; i < 9; ++i) mesh->setTextureCoord(0, i, stone[i]);
    mesh->setTextureCoordCount(1, 32);
    for (int cell = 0; cell < 8; ++cell) {
        float u = float(cell % 4) / 4, v = float(cell / 4) / 2;
        mesh->setTextureCoord(1, 4 * cell + 0, zuVec3f(u, v, 0));
        mesh->setTextureCoord(1, 4 * cell + 1, zuVec3f(u + 0.25f, v, 0));
        mesh->setTextureCoord(1, 4 * cell + 2, zuVec3f(u + 0.25f, v + 0.5f, 0));
        mesh->setTextureCoord(1, 4 * cell + 3, zuVec3f(u, v + 0.5f, 0));
    }
    mesh->setShaderCount(2);
    mesh->setShader(0, layeredShader("HouseWalls", "houseWall"));
    mesh->setShader(1, layeredShader("HouseRoof", "houseRoof"));
    // A quad as two triangles: corners a, b, c, d counter-clockwise seen from outside.
    auto quad = [&](int shader, int a, int b, int c, int d, int normal, const int(&tile)[4], int cell) {
        const int ab[3] = {tile[0], tile[1], tile[2]}, cd[3] = {tile[0], tile[2], tile[3]};
        const int atlasAB[3] = {4 * cell, 4 * cell + 1, 4 * cell + 2},
                  atlasCD[3] = {4 * cell, 4 * cell + 2, 4 * cell + 3};
        zuExampleAddTriangle(mesh, shader, {a, b, c}, {normal, normal, normal}, {ab, atlasAB});
        zuExampleAddTriangle(mesh, shader, {a, c, d}, {normal, normal, normal}, {cd, atlasCD});
    };
    quad(0, 1, 0, 3, 2, 0, {0, 1, 2, 3}, 0); // back wall
    quad(0, 4, 5, 6, 7, 1, {0, 1, 2, 3}, 1); // front wall
    quad(0, 0, 4, 7, 3, 2, {0, 4, 5, 3}, 2); // left wall
    quad(0, 5, 1, 2, 6, 3, {0, 4, 5, 3}, 3); // right wall
    quad(1, 3, 7, 9, 8, 4, {0, 4, 8, 7}, 4); // left roof face
    quad(1, 6, 2, 8, 9, 5, {0, 4, 8, 7}, 5); // right roof face
    // The gables: triangles under the roof, on the back and front walls.
    const int gable[3] = {0, 1, 6}, atlas6[3] = {24, 25, 26}, atlas7[3] = {28, 29, 30};
    zuExampleAddTriangle(mesh, 0, {2, 3, 8}, {0, 0, 0}, {gable, atlas6});
    zuExampleAddTriangle(mesh, 0, {7, 6, 9}, {1, 1, 1}, {gable, atlas7});
    mesh->setForceIndexGeometry(true);
    return mesh;
}

// The wall is loaded from the PNG shipped beside the program, the roof and the light map handed
// over as raw pixels. A picture that does not load is reported and the export goes on without it.
std::string zuExampleHouseTextures(zuImpSceneGraphBuilder* scene, const std::string& fixtureDir) {
    zuImpTextureMapBuilder* textures = scene->getTextureMapPool();
    // Bricks and tiles are seen from afar too: mipmapped.
    zuSmartPointer<zuImpTextureFilter> mipmapped = zuCreate<zuImpTextureFilter>(zuGetMemoryPool("Shader"));
    mipmapped->setMipmapMode(zuImpTextureFilter::AutoGeneratedMipMap);
    mipmapped->setMipmapFilter(zuImpTextureFilter::Linear);

    const std::string wallFile = fixtureDir + "/houseWall.png";
    zuImpTexture wall(wallFile.c_str());
    wall.setName("houseWall");
    wall.filter = mipmapped;
    const bool wallLoaded = textures->addTextureMap(wall, "houseWall");

    int width = 0, height = 0;
    const std::vector<unsigned char> roofPixels = zuHouseRoofPixels(width, height);
    zuImpTexture roof;
    roof.setName("houseRoof");
    roof.pixelFormat = zuImpTexture::kRGBA32;
    roof.width = width, roof.height = height, roof.pixels = roofPixels.data();
    roof.filter = mipmapped;
    const bool roofLoaded = textures->addTextureMap(roof, "houseRoof");

    const std::vector<unsigned char> lightPixels = zuHouseLightMapPixels(width, height);
    zuImpTexture light;
    light.setName("houseLight");
    light.pixelFormat = zuImpTexture::kLuminance8;
    light.width = width, light.height = height, light.pixels = lightPixels.data();
    // The cells' edges stay put where faces meet.
    light.wrapS = light.wrapT = 1;
    const bool lightLoaded = textures->addTextureMap(light, "houseLight");

    return std::string("wall ") + (wallLoaded ? "64x64 from zuexample-fixtures/houseWall.png" : "missing") +
           ", roof " + (roofLoaded ? "32x16 from raw pixels" : "missing") + ", light map " +
           (lightLoaded ? "64x32 from raw pixels" : "missing") + " (" +
           std::to_string(textures->getTextureCount()) + " registered)";
}
