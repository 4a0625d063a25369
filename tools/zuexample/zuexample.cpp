// An example exporter: describes a small scene through the builders the way a content tool's
// exporter plug-in does (groups, levels of detail, meshes, animation), validates it and writes it.
//
//   zuexample OUTPUT_DIR      writes OUTPUT_DIR/village.zub (and the object file OUTPUT_DIR/well.zub)
#include "foundation/attrs/zuGeometryAttr2.h"
#include "foundation/core/zuPluginHelper.h"
#include "foundation/core/zuReport.h"
#include "foundation/sg/zuIterateGraph.h"
#include "scenesmith/appearance/zuImpMultiTextureShaderBuilder.h"
#include "scenesmith/appearance/zuImpTextureMapBuilder.h"
#include "scenesmith/geometry/zuImpGeometryBuilder.h"
#include "scenesmith/geometry/zuImpGeometryBuilder2.h"
#include "scenesmith/geometry/zuImpGeometryPositions.h"
#include "scenesmith/geometry/zuImpGeometryVertexColors.h"
#include "scenesmith/rig/zuImpCameraBuilder.h"
#include "scenesmith/rig/zuImpLightBuilder.h"
#include "scenesmith/rig/zuImpShadowBuilder.h"
#include "scenesmith/scene/zuImpAnimatedGroupBuilder.h"
#include "scenesmith/scene/zuImpLodBuilder.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"
#include "scenesmith/scenesmithLibrary.h"
#include "toolchest/datapump/zuDataPumpFloatLinearInterface.h"
#include "tools/zuexample/zuExampleHouse.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

template <class T> zuSmartPointer<T> builder(zuImpSceneGraphBuilder* root, const char* name) {
    zuSmartPointer<T> b = zuCreate<T>(zuGetMemoryPool("Node"));
    b->setName(name);
    b->setRoot(root);
    return b;
}

zuMatrix44f placedAt(float x, float y, float z) {
    zuMatrix44f m;
    m.setTranslation(zuVec3f(x, y, z));
    return m;
}

// A plain block for the house seen from afar: its four walls and a flat roof, one vertex per corner.
zuSmartPointer<zuImpGeometryBuilder> houseBlock(zuImpSceneGraphBuilder* scene) {
    auto mesh = builder<zuImpGeometryBuilder>(scene, "HouseBlock");
    mesh->setVerticesCount(8);
    for (int i = 0; i < 8; ++i)
        mesh->setVertex(i, zuVec3f(i & 1 ? 2.0f : -2.0f, i & 2 ? 4.0f : 0.0f, i & 4 ? 3.0f : -3.0f));
    const int faces[5][4] = {{1, 0, 2, 3}, {4, 5, 7, 6}, {0, 4, 6, 2}, {5, 1, 3, 7}, {2, 6, 7, 3}};
    const zuVec3f normals[5] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->setNormalCount(5);
    for (int f = 0; f < 5; ++f) {
        mesh->setNormal(f, normals[f]);
        const int* q = faces[f];
        zuExampleAddTriangle(mesh, 0, {q[0], q[1], q[2]}, {f, f, f});
        zuExampleAddTriangle(mesh, 0, {q[0], q[2], q[3]}, {f, f, f});
    }
    return mesh;
}

// The ground: a 64 x 64 metre grid of 16 x 16 cells, its vertices coloured from grass to dry earth.
zuSmartPointer<zuImpGeometryBuilder> groundMesh(zuImpSceneGraphBuilder* scene) {
    auto mesh = builder<zuImpGeometryBuilder>(scene, "Ground");
    const int cells = 16, side = cells + 1;
    mesh->setVerticesCount(side * side);
    mesh->setVertexColorCount(side * side);
    mesh->setNormalCount(1);
    mesh->setNormal(0, zuVec3f(0, 1, 0));
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x) {
            int i = z * side + x;
            mesh->setVertex(i, zuVec3f(4.0f * float(x - cells / 2), 0, 4.0f * float(z - cells / 2)));
            float dry = 0.5f + 0.5f * std::sin(0.7f * float(x)) * std::cos(0.5f * float(z));
            mesh->setVertexColor(i, zuVec4f(0.25f + 0.35f * dry, 0.55f - 0.15f * dry, 0.15f, 1));
        }
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            int a = z * side + x, b = a + 1, c = a + side + 1, d = a + side;
            zuExampleAddTriangle(mesh, 0, {a, c, b}, {0, 0, 0});
            zuExampleAddTriangle(mesh, 0, {a, d, c}, {0, 0, 0});
        }
    mesh->setForceIndexGeometry(true);
    return mesh;
}

// A garden shed of 2 x 2 x 2 metres standing at (x, 0, z): a block with one shader.
zuSmartPointer<zuImpGeometryBuilder> shedMesh(zuImpSceneGraphBuilder* scene, float x, float z) {
    auto mesh = builder<zuImpGeometryBuilder>(scene, "ShedBlock");
    mesh->setVerticesCount(8);
    for (int i = 0; i < 8; ++i)
        mesh->setVertex(i,
                        zuVec3f(x + (i & 1 ? 1.0f : -1.0f), i & 2 ? 2.0f : 0.0f, z + (i & 4 ? 1.0f : -1.0f)));
    const int faces[5][4] = {{1, 0, 2, 3}, {4, 5, 7, 6}, {0, 4, 6, 2}, {5, 1, 3, 7}, {2, 6, 7, 3}};
    const zuVec3f normals[5] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->setNormalCount(5);
    for (int f = 0; f < 5; ++f) {
        mesh->setNormal(f, normals[f]);
        const int* q = faces[f];
        zuExampleAddTriangle(mesh, 0, {q[0], q[1], q[2]}, {f, f, f});
        zuExampleAddTriangle(mesh, 0, {q[0], q[2], q[3]}, {f, f, f});
    }
    mesh->setShaderCount(1);
    auto paint = zuCreate<zuImpMultiTextureShaderBuilder>(zuGetMemoryPool("Shader"));
    paint->setName("ShedPaint");
    paint->getMaterial()->setDiffuse(zuVec4f(0.3f, 0.45f, 0.3f, 1)); // green paint
    paint->getMaterial()->setAmbient(zuVec4f(0.3f, 0.45f, 0.3f, 1));
    mesh->setShader(0, paint);
    return mesh;
}

// A mesh of the module builder: `size` corners per entity (1 points, 2 lines), every corner with
// its own point, and one colour for all.
zuSmartPointer<zuImpGeometryBuilder2> moduleMesh(zuImpSceneGraphBuilder* scene, const char* name, int size,
                                                 const std::vector<zuVec3f>& points, const zuVec4f& color) {
    auto mesh = builder<zuImpGeometryBuilder2>(scene, name);
    const int corners = static_cast<int>(points.size());
    mesh->setEntitySize(size);
    mesh->setEntityCount(corners / size);
    auto positions = zuCreate<zuImpGeometryPositions>(zuGetMemoryPool("Geometry"));
    mesh->appendModule(positions);
    positions->setCount(corners);
    positions->setPositions(0, points.data(), corners);
    std::vector<int> own(points.size());
    for (int i = 0; i < corners; ++i) own[size_t(i)] = i;
    positions->setIndices(0, own.data(), corners);
    auto colors = zuCreate<zuImpGeometryVertexColors>(zuGetMemoryPool("Geometry"));
    colors->setCount(1);
    colors->setVertexColor(0, color);
    mesh->appendModule(colors); // every index 0: the one colour
    return mesh;
}

// A garden fence along the ground's south edge: two rails and a post every 2 metres, as lines; and
// a lantern on every fourth post, as points.
void addFence(zuImpSceneGraphBuilder* scene) {
    std::vector<zuVec3f> lines, lanterns;
    const float z = 30, from = -20, to = 20;
    for (float y : {0.5f, 1.0f}) lines.insert(lines.end(), {zuVec3f(from, y, z), zuVec3f(to, y, z)});
    for (float x = from; x <= to; x += 2) {
        lines.insert(lines.end(), {zuVec3f(x, 0, z), zuVec3f(x, 1.2f, z)});
        if (int(x - from) % 8 == 0) lanterns.push_back(zuVec3f(x, 1.3f, z));
    }
    auto fence = builder<zuImpGroupBuilder>(scene, "Fence");
    auto rails = moduleMesh(scene, "FenceRails", 2, lines, zuVec4f(0.45f, 0.3f, 0.15f, 1));
    auto lights = moduleMesh(scene, "FenceLanterns", 1, lanterns, zuVec4f(1, 0.85f, 0.4f, 1));
    fence->appendChild(rails);
    fence->appendChild(lights);
    scene->appendChild(fence);
    rails->validate();
    lights->validate();
}

// A field of view going from `from` to `to` degrees over `seconds`, then held.
zuSmartPointer<Tovi::Utils::zuDataPumpFloatLinearInterface> zoom(float from, float to, double seconds) {
    using namespace Tovi::Utils;
    zuSmartPointer<zuLongList> times = zuCreate<zuLongList>(zuGetMemoryPool("AnimationData"));
    times->append(0);
    times->append(static_cast<int64_t>(seconds * 1e9));
    zuSmartPointer<zuFloatList> values = zuCreate<zuFloatList>(zuGetMemoryPool("AnimationData"));
    values->append(from);
    values->append(to);
    zuSmartPointer<zuDataPumpFloatSource> source =
        zuCreate<zuDataPumpFloatSource>(zuGetMemoryPool("AnimationData"));
    source->setFloatList(values);
    source->setTimeList(times);
    source->setTimeMode(ZU_UTILS_PLAY_MODE_CLAMP);
    zuSmartPointer<zuDataPumpFloatLinearInterface> dpi =
        zuCreate<zuDataPumpFloatLinearInterface>(zuGetMemoryPool("AnimationData"));
    dpi->setDataPumpSource(source);
    return dpi;
}

// One line per geometry node of the scene: the mesh, its vertices and primitives.
void printMeshes(zuNode* root) {
    int nodes = 0;
    zuForEachNode(
        root,
        [&nodes](zuNode* n) {
            ++nodes;
            auto* geometry = zuCast<zuGeometry>(n);
            auto* attr = geometry ? zuCast<zuGeometryAttr2>(geometry->getAttr(0)) : nullptr;
            if (!attr || !attr->getVertexArray()) return;
            const zuIndexArray* indices = attr->getIndexArray();
            const ZU_PRIMITIVE_TYPE type = attr->getPrimitiveType();
            std::printf("mesh %s: %u vertices, %d %s, %s\n", geometry->getName(),
                        attr->getVertexArray()->getVertexCount(), attr->getPrimitiveCount(),
                        zuPrimitiveIsTriangles(type) ? "triangles"
                                                     : (zuPrimitiveIsLines(type) ? "lines" : "points"),
                        indices ? (indices->getIndexSize() == 2 ? "16-bit indices" : "32-bit indices")
                                : "one vertex per corner");
        },
        true); // a mesh drawn again (a shadow's caster) counts once
    std::printf("scene graph: %d nodes\n", nodes);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zuexample OUTPUT_DIR\n");
        return 2;
    }
    const std::string out = argv[1];
    scenesmith_arkRegister();

    zuSmartPointer<zuImpSceneGraphBuilder> scene = zuCreate<zuImpSceneGraphBuilder>();
    scene->setName("Village");
    scene->setUpVector(zuVec3f(0, 1, 0));
    scene->setAnimationTime(0, 1);
    scene->setFogEnable(true);
    scene->setFogColor(zuVec4f(0.7f, 0.75f, 0.8f, 1));
    scene->setFogNear(50);
    scene->setFogFar(400);

    // A house: a group with user properties and a level-of-detail group of three levels.
    auto homestead = builder<zuImpGroupBuilder>(scene, "House");
    homestead->getTransformBuilder()->addKeyFrame(0, placedAt(10, 0, -5));
    homestead->validateTransform();
    homestead->appendUserProperty("material = stone");
    homestead->appendUserProperty("floors = 2");
    auto lod = builder<zuImpLodBuilder>(scene, "HouseDetail");
    auto high = builder<zuImpGroupBuilder>(scene, "HouseHigh");
    auto house = zuExampleHouseMesh(scene);
    high->appendChild(house);
    house->validate();
    lod->appendChild(20, 2, high);
    auto medium = builder<zuImpGroupBuilder>(scene, "HouseMedium");
    auto block = houseBlock(scene);
    medium->appendChild(block);
    block->validate();
    lod->appendChild(80, 5, medium);
    lod->appendChild(300, 10, builder<zuImpGroupBuilder>(scene, "HouseLow"));
    lod->useHysteresis(true);
    homestead->appendChild(lod);
    scene->appendChild(homestead);

    // The ground the village stands on.
    auto ground = groundMesh(scene);
    scene->appendChild(ground);
    ground->validate();

    // A shed casting a half-transparent shadow on the ground, out of the street lamp's light.
    auto shedGroup = builder<zuImpGroupBuilder>(scene, "Shed");
    auto shed = shedMesh(scene, -8, 6);
    zuSmartPointer<zuImpStringId> shedId = zuCreate<zuImpStringId>(zuGetMemoryPool("Node"));
    shedId->setString("Shed");
    shed->setLightIdentifier(shedId);
    zuSmartPointer<zuImpPlanarShadowBuilder> shadow =
        zuCreate<zuImpPlanarShadowBuilder>(zuGetMemoryPool("Node"));
    shadow->setReceiverPlane(zuVec4f(0, 1, 0, 0)); // the ground, y = 0
    shadow->setColor(zuVec4f(0, 0, 0, 0.5f));
    shed->setShadow(shadow);
    shedGroup->appendChild(shed);
    scene->appendChild(shedGroup);
    shed->validate();

    // The sun lights everything and throws the shadows ("_shadow" marks it as the scene's shadow
    // light); a street lamp lights everything but the shed.
    auto sun = builder<zuImpLightBuilder>(scene, "Sun_shadow");
    sun->setType(zuImpLightBuilder::kDirectional);
    sun->setDirection(zuVec3f(-0.4f, -1, -0.3f));
    sun->setDiffuse(zuVec4f(1, 0.95f, 0.85f, 1));
    sun->setAmbient(zuVec4f(0.2f, 0.2f, 0.25f, 1));
    sun->setSpecular(zuVec4f(1, 1, 1, 1));
    sun->listAll();
    scene->appendChild(sun);
    sun->validate();
    auto lamp = builder<zuImpLightBuilder>(scene, "StreetLamp");
    lamp->setType(zuImpLightBuilder::kSpot);
    lamp->getTransformBuilder()->addKeyFrame(0, placedAt(-4, 6, 6));
    lamp->validateTransform();
    lamp->setDirection(zuVec3f(0, -1, 0));
    lamp->setDiffuse(zuVec4f(1, 0.8f, 0.5f, 1));
    lamp->setCutOff(50);
    lamp->setFallOff(15);
    lamp->setAttenuation(zuVec3f(1, 0.05f, 0));
    lamp->setProduceShadow(false);
    lamp->listExclude();
    lamp->addNode(shedId);
    scene->appendChild(lamp);
    lamp->validate();

    // A camera over the village zooming in from 60 to 35 degrees in the first four seconds.
    auto overview = builder<zuImpCameraBuilder>(scene, "Overview");
    zuMatrix44f look;
    look.makeRotationRadians(-0.32175f, zuVec3f(1, 0, 0)); // down towards the village centre
    look.setTranslation(zuVec3f(0, 15, 45));
    overview->getTransformBuilder()->addKeyFrame(0, look);
    overview->validateTransform();
    overview->setZNear(1);
    overview->setZFar(500);
    overview->setFov(60);
    overview->setFovDatapump(zoom(60, 35, 4.0));
    scene->appendChild(overview);
    overview->validate();

    // A spawn point: an empty object that is only its transform.
    auto spawn = builder<zuImpEmptyObjectBuilder>(scene, "SpawnPoint");
    spawn->getTransformBuilder()->addKeyFrame(0, placedAt(0, 0, 12));
    spawn->validateTransform();
    scene->appendChild(spawn);

    // A windmill's sail turning once every four seconds: an animated transform.
    auto sail = builder<zuImpGroupBuilder>(scene, "WindmillSail");
    for (int i = 0; i <= 4; ++i) {
        zuMatrix44f m;
        m.makeRotationRadians(static_cast<float>(i) * 1.5707964f, zuVec3f(0, 0, 1));
        m.setTranslation(zuVec3f(-20, 8, 0));
        sail->getTransformBuilder()->addKeyFrame(static_cast<float>(i), m);
    }
    sail->validateTransform();
    scene->appendChild(sail);

    // A signal light that blinks: children switched over time.
    auto signal = builder<zuImpAnimatedGroupBuilder>(scene, "SignalLight");
    signal->appendChild(0.0f, builder<zuImpGroupBuilder>(scene, "SignalOn"));
    signal->appendChild(0.5f, builder<zuImpGroupBuilder>(scene, "SignalOff"));
    scene->appendChild(signal);

    // A well kept in a file of its own, and a reference to a tree from a shared library file.
    auto well = builder<zuImpGroupBuilder>(scene, "Well");
    scene->appendChild(well);
    scene->addExternalEntry(well, "well");
    scene->getFileStructure()->setExtractObject(true);
    scene->appendChild(builder<zuImpExternalObjectBuilder>(scene, "OakTree"));
    // Pictures loaded from PNG files are written beside the village and referenced by name.
    scene->getFileStructure()->setExtractPng(true);

    // The garden fence and its lanterns, as lines and points of the module builder.
    addFence(scene);

    std::printf(
        "house textures: %s\n",
        zuExampleHouseTextures(scene, zuPluginHelper::getExecutableDirectory() + "/zuexample-fixtures")
            .c_str());

    scene->validate();
    const std::string master = out + "/village";
    if (!scene->writeToDisk(master.c_str())) {
        zuReportError("zuexample: the scene could not be written to %s.zub", master.c_str());
        return 1;
    }
    zuSceneInfo* info = scene->getSceneInfo();
    std::printf("wrote %s.zub: animation from %.3f s to %.3f s\n", master.c_str(),
                static_cast<double>(info->getStartTime()) / 1e9,
                static_cast<double>(info->getEndTime()) / 1e9);
    printMeshes(info->getSceneGraph());
    return 0;
}
