// The zuexport program as users run it: model files on disk, scene files read back through the
// scene-file reader, exit codes, what it prints.
#include "foundation/attrs/zuBlendFunctionAttr.h"
#include "foundation/attrs/zuGeometryAttr2.h"
#include "foundation/attrs/zuMaterialAttr.h"
#include "foundation/attrs/zuTextureAttr.h"
#include "foundation/gfx/zuExternalImageEntry.h"
#include "foundation/sg/zuAttrSet.h"
#include "foundation/sg/zuGeometry.h"
#include "foundation/sg/zuMultiTextureShader.h"
#include "foundation/sg/zuTransformSequence.h"
#include "scenesmith/scene/zuImpSceneGraphBuilder.h"
#include "scenesmith/scenesmithLibrary.h"
#include "tools/zuexport/tests/fixtures/zuExportFixture.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <regex>

namespace fs = std::filesystem;

namespace {

// The drawn triangles and stored vertices of a geometry node.
struct Counts {
    int triangles = 0;
    uint32_t vertices = 0;
};
// Adds up over the zuGeometryAttr2 attributes of the named geometry and passes over other kinds.
// If the search gives no node, the loop condition fails at once and both counts stay 0, so the
// caller's comparison fails instead of the test process dying.
Counts countsOf(zuNode* graph, const char* name) {
    Counts c;
    auto* g = zuFindNodeOf<zuGeometry>(graph, name);
    for (int i = 0; g && i < g->getAttrCount(); ++i)
        if (auto* a = zuCast<zuGeometryAttr2>(g->getAttr(i))) {
            c.triangles += a->getPrimitiveCount();
            // An attribute without a vertex array adds its triangles but no vertices. A vertex
            // array shared by two attributes would count twice.
            c.vertices += a->getVertexArray() ? a->getVertexArray()->getVertexCount() : 0;
        }
    return c;
}

// The render state a geometry is drawn with: the attributes of every attribute set on the way down
// to it, and the multi-texture shader above it, if any.
struct Appearance {
    // In order from the root down, so attributes nearer the geometry come later. These are plain
    // pointers that keep nothing alive: the scene they came from must outlive the Appearance.
    std::vector<zuAttribute*> attributes;
    zuMultiTextureShader* shader = nullptr;
    // Gives the match nearest the root, because appearanceOf appends on its way down. The result
    // is null if no attribute has the type.
    template <class T> T* first() const {
        for (zuAttribute* a : attributes)
            if (T* t = zuCast<T>(a)) return t;
        return nullptr;
    }
    // Textures bound by plain attributes come first, then those of the shader's stages in pass
    // order. The glTF tests count on that order: index 0 is the base texture and index 1 the light
    // map.
    std::vector<zuImage*> images() const {
        std::vector<zuImage*> out;
        for (zuAttribute* a : attributes)
            if (auto* bind = zuCast<zuTextureBindAttr>(a); bind && bind->getTexture())
                out.push_back(bind->getTexture()->getImage());
        // A pass without a stage or a texture is skipped, so a position in the result need not be
        // the pass number.
        for (int i = 0; shader && i < shader->getPassCount(); ++i)
            if (shader->getStage(i) && shader->getStage(i)->getTexture())
                out.push_back(shader->getStage(i)->getTexture()->getImage());
        return out;
    }
};
// Searches depth first, adding each node's state to a on the way down and taking it back when the
// branch holds no match. On true, a describes the path to the first geometry of that name; on
// false, it is as the caller passed it. Start with a fresh Appearance for each search.
bool appearanceOf(zuNode* node, const char* geometry, Appearance& a) {
    if (!node) return false;
    // The null check has to come first, since a std::string must not be built from a null pointer.
    if (zuCast<zuGeometry>(node) && node->getName() && std::string(node->getName()) == geometry) return true;
    // What this node adds lies past this mark. Without the roll-back below, the attributes found
    // above "Cube" would still be listed when the search reaches "Floor", and first() would return
    // the red material for the grey one.
    size_t mark = a.attributes.size();
    zuMultiTextureShader* shader = a.shader;
    if (auto* set = zuCast<zuAttrSet>(node))
        for (int i = 0; i < set->getAttrCount(); ++i) a.attributes.push_back(set->getAttr(i));
    // A shader further down replaces the one above it, so the one nearest the geometry counts.
    if (auto* m = zuCast<zuMultiTextureShader>(node)) a.shader = m;
    // The casts are tried in turn and not as alternatives: a node that is both an attribute set
    // and a group adds its attributes and is searched further.
    if (auto* g = zuCast<zuGroup>(node))
        for (int i = 0; i < g->getChildCount(); ++i)
            if (appearanceOf(g->getChild(i), geometry, a)) return true;
    a.attributes.resize(mark);
    a.shader = shader;
    return false;
}

class zuexportRun : public ::testing::Test {
protected:
    // gtest calls this before each test, so the registration has to stand being repeated when
    // several tests run in one process.
    void SetUp() override { scenesmith_arkRegister(); }
    // Puts the model and its images in the same folder and returns the model's path. Tests call it
    // inside the argument list, which is complete before the exporter starts.
    std::string writeGltf() {
        std::string model = folder.file("wave.gltf");
        zuWriteTextFile(model, zuGltfModel());
        zuWriteGltfImages(folder.path());
        return model;
    }
    // The material library and the images go beside the model, and all of them are on disk before
    // the path is returned.
    std::string writeObj() {
        std::string model = folder.file("cube.obj");
        zuWriteTextFile(model, zuObjModel());
        zuWriteTextFile(folder.file("cube.mtl"), zuMtlLibrary());
        zuWriteObjImages(folder.path());
        return model;
    }
    // gtest builds a new fixture object for each test, so each has a folder object of its own and
    // names such as wave.zub can be used again.
    zuScratchFolder folder;
};

TEST_F(zuexportRun, AGltfModelKeepsItsNodesTransformsAndAnimation) {
    const std::string out = folder.file("wave.zub");
    zuRunResult run = zuRunExporter({writeGltf(), out});
    // Fatal, since everything below reads the written file. The program's own error text is
    // printed with the failure.
    ASSERT_EQ(run.exitCode, 0) << run.err;

    zuReadScene scene = zuReadSceneFile(out);
    ASSERT_TRUE(scene) << "the reader refuses " << out;
    EXPECT_STREQ(scene.graph->getName(), "Root");
    EXPECT_EQ(zuChildNames(scene.graph), (std::vector<std::string>{"Body", "Arm", "Locator"}));
    EXPECT_EQ(scene.info->getUpVector(), zuVec3f(0, 1, 0));

    // The quad: two triangles over four shared corners, with its normals.
    Counts quad = countsOf(scene.graph, "Quad");
    EXPECT_EQ(quad.triangles, 2);
    EXPECT_EQ(quad.vertices, 4u);
    auto* quadGeometry = zuFindNodeOf<zuGeometry>(scene.graph, "Quad");
    ASSERT_TRUE(quadGeometry);
    zuVertexArray2* va = zuCast<zuGeometryAttr2>(quadGeometry->getAttr(0))->getVertexArray();
    EXPECT_TRUE(va->getFormat().hasNormals());
    EXPECT_EQ(va->getNormals()->get(0), zuVec3f(0, 0, 1));
    // Both texture-coordinate sets, v counted from the top of the image as the file has them.
    ASSERT_EQ(va->getFormat().getTextureCoordSetCount(), 2);
    // Indexed by the corner of the quad, counter-clockwise from lower left. The second set is the
    // first one halved, so mixing up the sets shows at every corner but 0.
    const zuVec2f uv0[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                  uv1[] = {{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}};
    for (uint32_t i = 0; i < 4; ++i) {
        const zuVec3f p = va->getPositions()->get(i);
        // Finds the corner from the position, so the test does not depend on the order in which
        // vertices are stored. With x positive and y negative the corner is 1, which expects (1,
        // 0) in set 0 and (0.5, 0) in set 1.
        const int corner = p.x < 0 ? (p.y < 0 ? 0 : 3) : (p.y < 0 ? 1 : 2);
        EXPECT_EQ(va->getTextureCoords(0)->get(i), uv0[corner]) << i;
        EXPECT_EQ(va->getTextureCoords(1)->get(i), uv1[corner]) << i;
    }
    // Its material: the colour, a base texture and the occlusion map as a light map on set 1.
    Appearance paint;
    ASSERT_TRUE(appearanceOf(scene.graph, "Quad", paint));
    auto* material = paint.first<zuMaterialAttr>();
    ASSERT_TRUE(material);
    EXPECT_EQ(material->getDiffuse(), zuVec4f(0.8f, 0.2f, 0.1f, 1));
    ASSERT_TRUE(paint.shader) << "two layers make a multi-texture shader";
    EXPECT_STREQ(paint.shader->getName(), "Paint");
    // Fatal, because stages 0 and 1 are read next.
    ASSERT_EQ(paint.shader->getPassCount(), 2);
    EXPECT_EQ(paint.shader->getStage(0)->getTextureCoordSource(), 0);
    // Pass 1 has to read set 1, the halved coordinates checked above; with set 0 the light map
    // would be stretched differently over the quad.
    EXPECT_EQ(paint.shader->getStage(1)->getTextureCoordSource(), 1);
    EXPECT_EQ(paint.shader->getStage(1)->getTextureFunction(), zuMultiTextureExt::MODULATE);
    std::vector<zuImage*> images = paint.images();
    ASSERT_EQ(images.size(), 2u);
    // The two pictures differ in width, 8 against 4, so swapped layers are noticed before any
    // pixel is compared.
    EXPECT_EQ(images[0]->getWidth(), 8);
    EXPECT_EQ(images[0]->getPixelRGBA(4, 4), zuImage::packRGBA(200, 50, 25, 255));
    EXPECT_EQ(images[1]->getWidth(), 4);
    EXPECT_EQ(images[1]->getPixelRGBA(1, 1), zuImage::packRGBA(128, 128, 128, 255));

    // A part 4 mm up keeps its place.
    auto* body = zuFindNodeOf<zuTransform>(scene.graph, "Body");
    ASSERT_TRUE(body);
    // 0.004 has no exact binary form, hence a tolerance. At 1e-7 it is far smaller than the offset
    // itself, so a translation rounded to 0 still fails.
    EXPECT_NEAR(body->getMatrix().getTranslation().y, 0.004, 1e-7);
    auto* locator = zuFindNodeOf<zuTransform>(scene.graph, "Locator");
    ASSERT_TRUE(locator) << "an empty node at the origin is kept";
    EXPECT_EQ(locator->getMatrix(), zuMatrix44f());

    // "Arm": keys at 0, 1 and 2 s from its translation and rotation tracks.
    auto* arm = zuFindNodeOf<zuTransform>(scene.graph, "Arm");
    ASSERT_TRUE(arm);
    EXPECT_EQ(zuChildNames(arm), std::vector<std::string>{"Hand"});
    auto* wave = zuCast<zuTransformSequence>(arm->getTransformSource());
    ASSERT_TRUE(wave);
    ASSERT_EQ(wave->getKeyCount(), 3);
    const zuVec3f translations[] = {zuVec3f(1, 2, 3), zuVec3f(1, 3, 3), zuVec3f(1, 2, 3)};
    for (int i = 0; i < 3; ++i) {
        // Key times are in nanoseconds: key 2 is at 2000000000, which just fits a 32-bit int,
        // while a key at 3 s would not. Widening i before the product keeps it from overflowing if
        // keys are added.
        EXPECT_EQ(wave->getKeyTime(i), int64_t(i) * 1000000000);
        EXPECT_EQ(wave->getKeyTranslation(i), translations[i]);
        // Key i is turned by i times 45 degrees about z: 0, 45 and 90. The comparison is between
        // rotations and not components, as a quaternion and its negative stand for the same turn.
        EXPECT_TRUE(wave->getKeyRotation(i).sameRotation(
            zuQuaternionf::fromAxisAngle(zuVec3f(0, 0, 1), 0.78539816f * static_cast<float>(i)), 1e-5f))
            << i;
    }
    // "Hand": its scale track ends at 1 s; it still plays the whole two seconds.
    auto* hand = zuFindNodeOf<zuTransform>(scene.graph, "Hand");
    ASSERT_TRUE(hand);
    auto* grow = zuCast<zuTransformSequence>(hand->getTransformSource());
    ASSERT_TRUE(grow);
    ASSERT_EQ(grow->getKeyCount(), 3);
    EXPECT_EQ(grow->getKeyScale(0), zuVec3f(1, 1, 1));
    EXPECT_EQ(grow->getKeyScale(1), zuVec3f(2, 2, 2));
    EXPECT_EQ(grow->getKeyTime(2), 2000000000);
    // Read from the last key, which lies past the end of the scale track, to show that this key
    // still carries the node's translation.
    EXPECT_EQ(grow->getKeyTranslation(2), zuVec3f(0, 1, 0));

    // The scene's time range covers the two seconds that both sequences play.
    EXPECT_EQ(scene.info->getStartTime(), 0);
    EXPECT_EQ(scene.info->getEndTime(), 2000000000);

    // Plain progress lines when standard error is no terminal, then the summary.
    EXPECT_NE(run.err.find("zuexport: reading " + folder.file("wave.gltf") + "\n"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("zuexport: writing " + out + "\n"), std::string::npos) << run.err;
    // regex_match has to match all of standard output, so an extra line fails too. The time varies
    // from run to run and is matched by shape only; the byte count is compared with the real file
    // size below.
    EXPECT_TRUE(
        std::regex_match(run.out, std::regex("wrote " + out +
                                             ": 4 nodes, 1 meshes, 2 triangles, 4 vertices, "
                                             "[0-9]+ materials, [0-9]+ textures, [0-9]+\\.[0-9][0-9] s, "
                                             "[0-9]+ bytes\n")))
        << run.out;
    EXPECT_NE(run.out.find(std::to_string(fs::file_size(out)) + " bytes"), std::string::npos) << run.out;
}

TEST_F(zuexportRun, AnObjModelKeepsItsObjects) {
    const std::string out = folder.file("cube.zub");
    zuRunResult run = zuRunExporter({"--quiet", writeObj(), out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "") << "quiet prints no summary";
    EXPECT_EQ(run.err.find("zuexport: reading"), std::string::npos) << "nor progress";
    zuReadScene scene = zuReadSceneFile(out);
    ASSERT_TRUE(scene);
    // Here the root bears the model's file name, while in the glTF test it is "Root". Code that
    // looks up nodes should not count on one root name.
    EXPECT_STREQ(scene.graph->getName(), "cube.obj");
    EXPECT_EQ(zuChildNames(scene.graph), (std::vector<std::string>{"Cube", "Floor"}));
    // Six quads with a normal per face: four corners each, two triangles each.
    Counts cube = countsOf(scene.graph, "Cube");
    EXPECT_EQ(cube.triangles, 12);
    // 6 faces times 4 corners. The 8 corner points cannot be shared between faces, because the
    // normal differs from face to face.
    EXPECT_EQ(cube.vertices, 24u);
    Counts floor = countsOf(scene.graph, "Floor");
    EXPECT_EQ(floor.triangles, 2);
    EXPECT_EQ(floor.vertices, 4u);

    // "Red": its colours, three quarters opaque and so blended, its texture.
    Appearance red;
    ASSERT_TRUE(appearanceOf(scene.graph, "Cube", red));
    auto* material = red.first<zuMaterialAttr>();
    ASSERT_TRUE(material);
    EXPECT_EQ(material->getDiffuse(), zuVec4f(0.9f, 0.1f, 0.1f, 0.75f));
    EXPECT_EQ(material->getSpecular(), zuVec4f(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(material->getShininess(), 32);
    // The blend function goes with the opacity of 0.75; the opaque "Floor" below must have none.
    EXPECT_TRUE(red.first<zuBlendFunctionAttr>());
    EXPECT_FALSE(red.shader) << "one modulating layer is a plain textured set";
    // With no shader above the cube, this image can only come from a texture bind attribute on the
    // path.
    std::vector<zuImage*> images = red.images();
    ASSERT_EQ(images.size(), 1u);
    // Width and height differ, so exchanging them is noticed.
    EXPECT_EQ(images[0]->getWidth(), 16);
    EXPECT_EQ(images[0]->getHeight(), 8);
    EXPECT_EQ(images[0]->getPixelRGBA(0, 0), zuImage::packRGBA(230, 25, 25, 255));
    // The cube's corners carry the coordinates its texture needs.
    auto* cubeGeometry = zuFindNodeOf<zuGeometry>(scene.graph, "Cube");
    EXPECT_EQ(zuCast<zuGeometryAttr2>(cubeGeometry->getAttr(0))
                  ->getVertexArray()
                  ->getFormat()
                  .getTextureCoordSetCount(),
              1);

    // "Grey": opaque, no texture.
    Appearance grey;
    ASSERT_TRUE(appearanceOf(scene.graph, "Floor", grey));
    ASSERT_TRUE(grey.first<zuMaterialAttr>());
    EXPECT_EQ(grey.first<zuMaterialAttr>()->getDiffuse(), zuVec4f(0.5f, 0.5f, 0.5f, 1));
    // This also shows that the red texture stays with the cube and does not reach its sibling.
    EXPECT_TRUE(grey.images().empty());
    EXPECT_FALSE(grey.first<zuBlendFunctionAttr>());
}

TEST_F(zuexportRun, ScaleAndUpAxisReachTheScene) {
    const std::string out = folder.file("scaled.zub");
    // Uses both ways of giving a value: as the next argument and after an equals sign.
    zuRunResult run = zuRunExporter({"--scale", "0.5", "--up=z", writeGltf(), out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    zuReadScene scene = zuReadSceneFile(out);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene.info->getUpVector(), zuVec3f(0, 0, 1));
    auto* arm = zuFindNodeOf<zuTransform>(scene.graph, "Arm");
    ASSERT_TRUE(arm);
    // Half of the arm's (1, 2, 3). These values are exact in binary, so no tolerance is needed.
    // The coordinates keep their order although up is now z: the option records the axis and does
    // not turn the model.
    EXPECT_EQ(arm->getMatrix().getTranslation(), zuVec3f(0.5f, 1, 1.5f));
}

TEST_F(zuexportRun, ObjectFilesHoldTheTopLevelNodesAndTheSceneReadsThemBack) {
    const std::string out = folder.file("wave.zub");
    zuRunResult run = zuRunExporter({"--object-files", writeGltf(), out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // An object file is named after the output without its extension, a dash and the node: "wave",
    // "-" and "Body".
    for (const char* name : {"wave-Body.zub", "wave-Arm.zub", "wave-Locator.zub"})
        EXPECT_TRUE(fs::is_regular_file(folder.file(name))) << name;
    // Only the main scene file is opened here, so the children must be reached through it.
    zuReadScene scene = zuReadSceneFile(out);
    ASSERT_TRUE(scene);
    EXPECT_EQ(zuChildNames(scene.graph), (std::vector<std::string>{"Body", "Arm", "Locator"}));
    EXPECT_TRUE(zuFindNodeOf<zuTransform>(scene.graph, "Hand")) << "a node inside an object file";
    // The summary counts every file written.
    uint64_t bytes = 0;
    // The folder also holds the model and its images, which are not output and must not be added
    // to the sum.
    for (const auto& f : fs::directory_iterator(folder.path()))
        if (f.path().extension() == ".zub") bytes += fs::file_size(f.path());
    // The leading space makes the whole number match; without it a sum of 500 would also be found
    // in "1500 bytes".
    EXPECT_NE(run.out.find(" " + std::to_string(bytes) + " bytes"), std::string::npos) << run.out;
}

TEST_F(zuexportRun, ExitCodesSayWhatFailed) {
    // A good model, so that the cases using it fail only for the reason they name.
    const std::string model = writeGltf();
    zuWriteTextFile(folder.file("notes.gltf"), "{\"asset\": this is not JSON");
    zuWriteTextFile(folder.file("notes.xyz"), "no format reads this");
    // A folder under the output's name, which a scene file cannot replace.
    fs::create_directory(folder.file("taken.zub"));
    struct Case {
        // The three unreadable inputs fail in different ways: no file at all, a known extension
        // with broken content, and an extension no importer takes.
        std::vector<std::string> args;
        int exitCode;
        std::string message; // a part of standard error
    } cases[] = {
        {{}, 2, "zuexport: an input model and an output scene file are needed\n"},
        {{"--frobnicate", model, folder.file("a.zub")}, 2, "zuexport: unknown option --frobnicate\n"},
        {{"--scale", "big", model, folder.file("a.zub")}, 2, "--scale needs a positive number"},
        {{folder.file("missing.gltf"), folder.file("a.zub")},
         1,
         "error: " + folder.file("missing.gltf") + " cannot be read: "},
        {{folder.file("notes.gltf"), folder.file("a.zub")},
         1,
         "error: " + folder.file("notes.gltf") + " cannot be read: "},
        {{folder.file("notes.xyz"), folder.file("a.zub")},
         1,
         "error: " + folder.file("notes.xyz") + " cannot be read: "},
        {{model, folder.file("no/such/folder/a.zub")},
         3,
         "the folder " + folder.file("no/such/folder") + " does not exist"},
        {{model, folder.file("taken.zub")},
         3,
         "error: " + folder.file("taken.zub") + " could not be written."},
    };
    // The checks in the loop are not fatal, so one failing case does not hide the ones after it.
    for (const Case& c : cases) {
        zuRunResult run = zuRunExporter(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_TRUE(fs::is_directory(folder.file("taken.zub")));
    // Usage errors and unreadable inputs name this output, and none of them may leave a file
    // there.
    EXPECT_FALSE(fs::exists(folder.file("a.zub")));
}

TEST_F(zuexportRun, AFailedWriteLeavesTheEarlierSceneAsItWas) {
    const std::string out = folder.file("wave.zub");
    const std::string model = writeGltf();
    ASSERT_EQ(zuRunExporter({"--quiet", model, out}).exitCode, 0);
    // Taken before the second run, as that run aims at the same path.
    const std::string before = zuReadTextFile(out);
    // A disk that fills up halfway through the scene file.
    zuRunResult run = zuRunExporter({"--scale=3", model, out}, static_cast<long>(before.size() / 2));
    EXPECT_EQ(run.exitCode, 3) << run.err;
    // The second export is scaled by 3, so a finished write would have changed the content. Equal
    // bytes therefore mean that the earlier file is still in place.
    EXPECT_EQ(zuReadTextFile(out), before);
    // The whole path is searched, so the scratch folder's own path must not contain ".tmp".
    for (const auto& f : fs::directory_iterator(folder.path()))
        EXPECT_EQ(f.path().string().find(".tmp"), std::string::npos) << "a temporary is left: " << f.path();
}

TEST_F(zuexportRun, OnATerminalProgressIsABarRedrawnInPlace) {
    zuRunResult run = zuRunExporterOnTerminal({writeGltf(), folder.file("wave.zub")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("zuexport: reading"), std::string::npos) << "no plain lines on a terminal";
    // Each redraw starts with a carriage return and the terminal sequence that erases to the end
    // of the line. Without the erasing, the tail of a longer text would stay behind a shorter one.
    for (const char* stage : {"reading", "building", "validating", "writing"})
        EXPECT_NE(run.err.find(std::string("\r\033[K") + stage), std::string::npos) << stage << "\n"
                                                                                    << run.err;
    EXPECT_NE(run.err.find("] 100%"), std::string::npos) << run.err;
    // rfind with position 0 looks at the start only, which makes it a prefix test. The summary
    // still goes to standard output, apart from the bar.
    EXPECT_EQ(run.out.rfind("wrote ", 0), 0u) << run.out;
}

TEST_F(zuexportRun, AFailedWriteOfOneObjectFileLeavesTheWholeEarlierSetAsItWas) {
    const std::string out = folder.file("wave.zub");
    const std::string model = writeGltf();
    ASSERT_EQ(zuRunExporter({"--quiet", "--object-files", model, out}).exitCode, 0);
    std::map<std::string, std::string> before;
    // smallest starts at the greatest value, so the first file's size replaces it.
    uintmax_t largest = 0, smallest = UINTMAX_MAX;
    for (const auto& f : fs::directory_iterator(folder.path()))
        if (f.path().extension() == ".zub") {
            before[f.path().string()] = zuReadTextFile(f.path().string());
            largest = std::max(largest, fs::file_size(f.path()));
            smallest = std::min(smallest, fs::file_size(f.path()));
        }
    // The scene file and one object file each for Body, Arm and Locator.
    ASSERT_EQ(before.size(), 4u);
    // If all files were of one size, a limit just below it would stop every one of them and the
    // case of a half-written set would not arise. With sizes of 3000 and 9000 the limit is 8999,
    // and the smaller file fits.
    ASSERT_LT(smallest, largest);
    // Room for every file but the largest: some files of the new set could be written, one not.
    zuRunResult run =
        zuRunExporter({"--object-files", "--scale=3", model, out}, static_cast<long>(largest - 1));
    EXPECT_EQ(run.exitCode, 3) << run.err;
    std::map<std::string, std::string> after;
    // Leaves out only the model and its images. A temporary under any other extension enters the
    // map and breaks the comparison.
    for (const auto& f : fs::directory_iterator(folder.path()))
        if (f.path().extension() != ".gltf" && f.path().extension() != ".png")
            after[f.path().string()] = zuReadTextFile(f.path().string());
    EXPECT_EQ(after, before) << "no file of the set changed and no temporary is left";
}

TEST_F(zuexportRun, TheViewerDrawsAnExportedTextureTheRightWayUp) {
    const std::string model = folder.file("poster.gltf"), out = folder.file("poster.zub");
    zuWriteTextFile(model, zuGltfPoster());
    zuWritePosterImage(folder.path());
    ASSERT_EQ(zuRunExporter({"--quiet", model, out}).exitCode, 0);
    const std::string shot = folder.file("shot.png");
    // The fixed size of 200 by 200 puts the centre of the view at (100, 100), which the sample
    // points below rely on.
    zuRunResult view = zuRunProgram(ZUVIEW_PROGRAM, {"--report-video-format", "off", "--show-ui", "off",
                                                     "--width", "200", "--height", "200",
                                                     "--benchmark-frames", "1", "--screenshot", shot, out});
    ASSERT_EQ(view.exitCode, 0) << view.err;
    zuSmartPointer<zuImage> image = zuCreate<zuImage>();
    ASSERT_TRUE(image->load(shot.c_str()));
    // The quad fills the middle of the view, the image's top rows at its top.
    auto channels = [&](int x, int y) {
        // Red is in the lowest byte, then green, then blue; alpha is dropped. The shift binds
        // tighter than the mask, so no parentheses are needed.
        uint32_t c = image->getPixelRGBA(x, y);
        return std::array<int, 3>{int(c & 0xff), int(c >> 8 & 0xff), int(c >> 16 & 0xff)};
    };
    // 25 pixels above and below the centre, with y counted downwards. The limits of 200 and 60
    // leave room for filtering and rounding, while a flipped picture would exchange red and blue
    // and fail all four checks.
    const std::array<int, 3> top = channels(100, 75), bottom = channels(100, 125);
    EXPECT_GT(top[0], 200);
    EXPECT_LT(top[2], 60);
    EXPECT_GT(bottom[2], 200);
    EXPECT_LT(bottom[0], 60);
}

TEST_F(zuexportRun, ImagesBesideTheSceneOrSharedAreFilesTheSceneFinds) {
    const std::string model = writeGltf();
    fs::create_directories(folder.file("embed"));
    // The embedded export is the yardstick for the file sizes compared in the loop.
    ASSERT_EQ(zuRunExporter({"--quiet", model, folder.file("embed/wave.zub")}).exitCode, 0);
    for (const char* mode : {"beside", "shared"}) {
        const std::string dir = folder.file(mode), out = dir + "/wave.zub";
        // The folder has to exist first: the exporter answers a missing one with exit code 3.
        fs::create_directories(dir);
        zuRunResult run = zuRunExporter({"--images", mode, model, out});
        ASSERT_EQ(run.exitCode, 0) << mode << "\n" << run.err;
        // The pictures lie beside the scene, which holds them without their pixels.
        EXPECT_EQ(zuReadTextFile(dir + "/paint.png"), zuReadTextFile(folder.file("paint.png"))) << mode;
        EXPECT_TRUE(fs::is_regular_file(dir + "/light.png")) << mode;
        // Smaller than the scene with embedded images, which shows that the pixels were left out.
        EXPECT_LT(fs::file_size(out), fs::file_size(folder.file("embed/wave.zub"))) << mode;
        uint64_t bytes =
            fs::file_size(out) + fs::file_size(dir + "/paint.png") + fs::file_size(dir + "/light.png");
        EXPECT_NE(run.out.find(" " + std::to_string(bytes) + " bytes"), std::string::npos) << run.out;

        zuReadScene scene = zuReadSceneFile(out);
        ASSERT_TRUE(scene) << mode;
        // Has to come before the pixel check below, as the scene file alone does not hold these
        // pixels.
        zuExternalImageReport report = zuResolveExternalImages(scene.file);
        EXPECT_EQ(report.resolved, 2) << mode;
        EXPECT_TRUE(report.missing.empty()) << mode;
        Appearance paint;
        ASSERT_TRUE(appearanceOf(scene.graph, "Quad", paint));
        std::vector<zuImage*> images = paint.images();
        ASSERT_EQ(images.size(), 2u);
        EXPECT_EQ(images[0]->getPixelRGBA(4, 4), zuImage::packRGBA(200, 50, 25, 255)) << mode;
    }
}

TEST_F(zuexportRun, ImagesBesideASceneInTheModelsFolderLeaveTheModelsPicturesAlone) {
    const std::string model = writeGltf();
    // The output goes into the model's folder, so the exported paint.png and the model's own share
    // one path.
    const std::string before = zuReadTextFile(folder.file("paint.png"));
    zuRunResult run = zuRunExporter({"--quiet", "--images", "beside", model, folder.file("wave.zub")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(zuReadTextFile(folder.file("paint.png")), before);
    zuReadScene scene = zuReadSceneFile(folder.file("wave.zub"));
    ASSERT_TRUE(scene);
    EXPECT_EQ(zuResolveExternalImages(scene.file).resolved, 2);
}

TEST_F(zuexportRun, TheDumpLiesBesideTheSceneAndReadsBackIntoBuilders) {
    const std::string out = folder.file("wave.zub");
    zuRunResult run = zuRunExporter({"--dump-xml", writeGltf(), out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The dump takes the output's name with the extension replaced: wave.zub gives wave.xml.
    const std::string dump = folder.file("wave.xml");
    ASSERT_TRUE(fs::is_regular_file(dump));
    EXPECT_EQ(zuReadTextFile(dump).rfind("<group number=", 0), 0u);
    zuSmartPointer<zuImpSceneGraphBuilder> back = zuCreate<zuImpSceneGraphBuilder>();
    ASSERT_TRUE(back->readXMLFile(dump.c_str()));
    EXPECT_GT(back->getChildCount(), 0);
    // The dump counts as output, so the summary adds its size to that of the scene.
    EXPECT_NE(run.out.find(" " + std::to_string(fs::file_size(out) + fs::file_size(dump)) + " bytes"),
              std::string::npos)
        << run.out;

    // A dump that cannot be written fails the export.
    fs::remove(dump);
    // A folder under the dump's name blocks the file, while the scene's own path stays writable.
    fs::create_directory(dump);
    zuRunResult blocked = zuRunExporter({"--dump-xml", folder.file("wave.gltf"), out});
    EXPECT_EQ(blocked.exitCode, 3);
    EXPECT_NE(blocked.err.find("error: " + dump + " could not be written."), std::string::npos)
        << blocked.err;
}

TEST_F(zuexportRun, HelpAndVersion) {
    zuRunResult help = zuRunExporter({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("usage: zuexport [options] INPUT OUTPUT.zub\n", 0), 0u) << help.out;
    zuRunResult version = zuRunExporter({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // Matches the whole output, with a three-part assimp version inside literal parentheses.
    EXPECT_TRUE(
        std::regex_match(version.out, std::regex("zuexport [0-9.]+ \\(assimp [0-9]+\\.[0-9]+\\.[0-9]+\\)\n")))
        << version.out;
}

TEST_F(zuexportRun, VerboseNamesEveryNodeAndTheTimeOfEachStage) {
    zuRunResult run = zuRunExporter({"--verbose", writeGltf(), folder.file("wave.zub")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("zuexport:   node \"Hand\" (empty)\n"), std::string::npos) << run.err;
    // A search and not a full match, because other progress lines surround this one on standard
    // error.
    EXPECT_TRUE(
        std::regex_search(run.err, std::regex("zuexport: time: reading [0-9.]+ s, building [0-9.]+ s, "
                                              "validating [0-9.]+ s, writing [0-9.]+ s\n")))
        << run.err;
}

} // namespace
