// Writes the scene file the viewer's tests load: one scene information object named "test scene"
// whose graph is a group holding two groups, one of them twice (three distinct nodes).
#include "foundation/core/zuCore.h"
#include "foundation/core/zuZUBFile.h"
#include "foundation/sg/zuGroup.h"
#include "foundation/sg/zuSceneInfo.h"
#include "foundation/sg/zuSg.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s output.zub\n", argv[0]);
        return 2;
    }
    zuCore_arkRegister();
    zuArkRegisterForZUBFiles();
    zuSg_arkRegister();
    zuSmartPointer<zuGroup> root = zuCreate<zuGroup>(), a = zuCreate<zuGroup>(), b = zuCreate<zuGroup>();
    root->setName("root");
    root->appendChild(a);
    root->appendChild(b);
    root->appendChild(b);
    zuSmartPointer<zuSceneInfo> scene = zuCreate<zuSceneInfo>();
    scene->setName("test scene");
    scene->setSceneGraph(root);
    zuSmartPointer<zuZUBFile> file = zuCreate<zuZUBFile>();
    file->appendObject(scene);
    return file->write(argv[1]) == 1 ? 0 : 1;
}
