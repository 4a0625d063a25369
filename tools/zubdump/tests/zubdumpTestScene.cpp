// Writes a small exported scene for the tests of zubdump --check: OUT_DIR/scene.zub with an object
// file part.zub, and the pictures bark.png (shown in the object file's subtree) and leaf.png (in
// the master's) kept beside the scene. The source pictures are made in OUT_DIR/src.
#include "foundation/gfx/zuImage.h"
#include "foundation/sg/zuAttrSet.h"
#include "scenesmith/appearance/zuImpTextureMapBuilder.h"
#include "scenesmith/scene/zuImpGroupBuilder.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"
#include "scenesmith/scenesmithLibrary.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

std::string picture(const std::string& folder, const char* name, unsigned char shade) {
    zuSmartPointer<zuImage> image = zuCreate<zuImage>();
    image->allocate(zuImage::FORMAT_RGB8, 4, 4);
    for (size_t i = 0; i < image->getDataSize(); ++i) image->getPixels()[i] = shade;
    const std::string path = folder + "/" + name;
    return image->save(path.c_str()) ? path : std::string();
}

// An attribute set under `group` that binds the texture of `file`.
bool show(zuImpSceneGraphBuilder* scene, zuGroup* group, const char* id, const std::string& file) {
    zuImpTexture t(file.c_str());
    if (!group || !scene->getTextureMapPool()->addTextureMap(t, id)) return false;
    zuSmartPointer<zuImpStringId> key = zuCreate<zuImpStringId>();
    key->setString(id);
    zuSmartPointer<zuAttrSet> set = zuCreate<zuAttrSet>(zuGetMemoryPool("Attribute"));
    set->appendAttr(scene->getTextureMapPool()->getTexBind(key));
    group->appendChild(set);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zubdumpTestScene OUT_DIR\n");
        return 2;
    }
    const std::string out = argv[1];
    std::filesystem::create_directories(out + "/src");
    scenesmith_arkRegister();
    zuSmartPointer<zuImpSceneGraphBuilder> scene = zuCreate<zuImpSceneGraphBuilder>();
    zuSmartPointer<zuImpGroupBuilder> part = zuCreate<zuImpGroupBuilder>(zuGetMemoryPool("Node"));
    part->setRoot(scene);
    scene->appendChild(part);
    scene->addExternalEntry(part, "part");
    zuImpFileStructure* plan = scene->getFileStructure();
    plan->setExtractObject(true);
    plan->setExtractPng(true);
    scene->validate();
    if (!show(scene, zuCast<zuGroup>(part->getNode()), "bark", picture(out + "/src", "bark.png", 90)) ||
        !show(scene, zuCast<zuGroup>(scene->getNode()), "leaf", picture(out + "/src", "leaf.png", 200)))
        return 1;
    if (!scene->writeToDisk((out + "/scene").c_str())) return 1;
    std::printf("wrote %s/scene.zub\n", out.c_str());
    return 0;
}
