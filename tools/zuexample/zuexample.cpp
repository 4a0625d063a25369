// An example exporter: describes a small scene through the builders the way a content tool's
// exporter plug-in does, validates it and writes it.
//
//   zuexample OUTPUT_DIR      writes OUTPUT_DIR/village.zub (and the object file OUTPUT_DIR/well.zub)
#include "foundation/core/zuPluginHelper.h"
#include "foundation/core/zuReport.h"
#include "scenesmith/appearance/zuImpTextureMapBuilder.h"
#include "scenesmith/scene/zuImpAnimatedGroupBuilder.h"
#include "scenesmith/scene/zuImpLodBuilder.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"
#include "scenesmith/scenesmithLibrary.h"
#include "tools/zuexample/zuHouseTextures.h"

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

// The house's pictures, registered under the identifiers its shader channels name: the wall loaded
// from the PNG shipped beside the program, the roof handed over as raw pixels. A picture that does
// not load is reported and the export goes on without it.
void addHouseTextures(zuImpSceneGraphBuilder* scene) {
    zuImpTextureMapBuilder* textures = scene->getTextureMapPool();
    const std::string wallFile =
        zuPluginHelper::getExecutableDirectory() + "/zuexample-fixtures/houseWall.png";
    zuImpTexture wall(wallFile.c_str());
    wall.setName("houseWall");
    const bool wallLoaded = textures->addTextureMap(wall, "houseWall");
    int width = 0, height = 0;
    const std::vector<unsigned char> roofPixels = zuHouseRoofPixels(width, height);
    zuImpTexture roof;
    roof.setName("houseRoof");
    roof.pixelFormat = zuImpTexture::kRGBA32;
    roof.width = width, roof.height = height, roof.pixels = roofPixels.data();
    const bool roofLoaded = textures->addTextureMap(roof, "houseRoof");
    std::printf("house textures: wall %s, roof %s (%d registered)\n",
                wallLoaded ? "64x64 from zuexample-fixtures/houseWall.png" : "missing",
                roofLoaded ? "32x16 from raw pixels" : "missing", textures->getTextureCount());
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
    auto house = builder<zuImpGroupBuilder>(scene, "House");
    house->getTransformBuilder()->addKeyFrame(0, placedAt(10, 0, -5));
    house->validateTransform();
    house->appendUserProperty("material = stone");
    house->appendUserProperty("floors = 2");
    auto lod = builder<zuImpLodBuilder>(scene, "HouseDetail");
    lod->appendChild(20, 2, builder<zuImpGroupBuilder>(scene, "HouseHigh"));
    lod->appendChild(80, 5, builder<zuImpGroupBuilder>(scene, "HouseMedium"));
    lod->appendChild(300, 10, builder<zuImpGroupBuilder>(scene, "HouseLow"));
    lod->useHysteresis(true);
    house->appendChild(lod);
    scene->appendChild(house);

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

    addHouseTextures(scene);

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
    return 0;
}
