// The exporter on scenes made in memory: the shapes a model file can take, including the ones no
// well-behaved file has (cycles, absurd depth, numbers that are not numbers).
#include "tools/zuexport/zuSceneExporter.h"
#include "foundation/attrs/zuGeometryAttr2.h"
#include "foundation/attrs/zuLightStateAttr.h"
#include "foundation/attrs/zuMaterialAttr.h"
#include "foundation/attrs/zuRenderStateAttr.h"
#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "foundation/sg/zuAttrSet.h"
#include "foundation/sg/zuCamera.h"
#include "foundation/sg/zuGeometry.h"
#include "foundation/sg/zuHashedUserInfo.h"
#include "foundation/sg/zuLightSet.h"
#include "foundation/sg/zuLightStateSet.h"
#include "foundation/sg/zuTransformSequence.h"
#include "scenesmith/scenesmithLibrary.h"
#include "tools/zuexport/tests/fixtures/zuExportFixture.h"
#include "tools/zuexport/zuModelReader.h"

#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace {

// Stands for the damaged numbers a file can hold. It compares unequal even to itself, so results
// are checked with isfinite or through the reports.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

aiMatrix4x4 translation(float x, float y, float z) {
    aiMatrix4x4 m;
    aiMatrix4x4::Translation(aiVector3D(x, y, z), m);
    return m;
}

// Children are made before their parent, so a tree is written as nested calls. addChildren copies
// the pointers and the parent then owns them; once the root is in a scene, deleting the scene
// deletes the whole tree.
aiNode* node(const char* name, std::vector<aiNode*> children = {}, const aiMatrix4x4& m = aiMatrix4x4()) {
    auto* n = new aiNode(name);
    n->mTransformation = m;
    if (!children.empty()) n->addChildren(static_cast<unsigned>(children.size()), children.data());
    return n;
}

// A mesh of `faces` faces of `corners` corners each over a strip of vertices (a quad of two
// triangles for the default); the scene takes it.
unsigned addMesh(aiScene* scene, const char* name, unsigned faces = 2, unsigned corners = 3,
                 unsigned material = 0) {
    auto* mesh = new aiMesh();
    mesh->mName = name;
    // Face f uses the vertices f to f + corners - 1, so two triangles need 2 + 3 - 1 = 4 vertices.
    // With no faces and one corner this is 0, from which the point cloud test starts.
    mesh->mNumVertices = faces + corners - 1;
    mesh->mVertices = new aiVector3D[mesh->mNumVertices];
    mesh->mNormals = new aiVector3D[mesh->mNumVertices];
    for (unsigned i = 0; i < mesh->mNumVertices; ++i) {
        // The vertices zigzag upwards: (0,0), (1,0), (0,1), (1,1) for the first four.
        mesh->mVertices[i] = aiVector3D(float(i % 2), float(i / 2), 0);
        mesh->mNormals[i] = aiVector3D(0, 0, 1);
    }
    mesh->mNumFaces = faces;
    mesh->mFaces = new aiFace[faces];
    for (unsigned f = 0; f < faces; ++f) {
        mesh->mFaces[f].mNumIndices = corners;
        mesh->mFaces[f].mIndices = new unsigned[corners];
        // Neighbouring faces overlap: triangle 0 is 0, 1, 2 and triangle 1 is 1, 2, 3, so they
        // share an edge.
        for (unsigned c = 0; c < corners; ++c) mesh->mFaces[f].mIndices[c] = f + c;
    }
    mesh->mPrimitiveTypes = corners == 1   ? aiPrimitiveType_POINT
                            : corners == 2 ? aiPrimitiveType_LINE
                                           : aiPrimitiveType_TRIANGLE;
    mesh->mMaterialIndex = material;
    // The scene's plain array is replaced by one a place longer. Only the old array is deleted, as
    // the meshes in it live on in the new one.
    auto** meshes = new aiMesh*[scene->mNumMeshes + 1];
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) meshes[i] = scene->mMeshes[i];
    meshes[scene->mNumMeshes] = mesh;
    delete[] scene->mMeshes;
    scene->mMeshes = meshes;
    // Gives the index before counting up, which is the new mesh's place and what showing() takes.
    return scene->mNumMeshes++;
}

// Lists meshes by index and checks nothing, so a test can name a mesh that the scene lacks. It is
// meant for a node that shows no meshes yet, as the earlier list would not be freed.
aiNode* showing(aiNode* n, std::vector<unsigned> meshes) {
    n->mNumMeshes = static_cast<unsigned>(meshes.size());
    n->mMeshes = new unsigned[meshes.size()];
    for (size_t i = 0; i < meshes.size(); ++i) n->mMeshes[i] = meshes[i];
    return n;
}

// Gives null when there is no such node, when it has no attribute, or when its first attribute is
// of another class, so callers assert on the result.
zuGeometryAttr2* geometryOf(zuNode* graph, const char* name) {
    auto* g = zuFindNodeOf<zuGeometry>(graph, name);
    return g && g->getAttrCount() > 0 ? zuCast<zuGeometryAttr2>(g->getAttr(0)) : nullptr;
}

// The index returned is what addMesh takes as its material. The name is the only property set;
// tests add colours and textures afterwards through the scene's list.
unsigned addMaterial(aiScene* scene, const char* name) {
    auto* m = new aiMaterial();
    aiString n(name);
    m->AddProperty(&n, AI_MATKEY_NAME);
    auto** list = new aiMaterial*[scene->mNumMaterials + 1];
    for (unsigned i = 0; i < scene->mNumMaterials; ++i) list[i] = scene->mMaterials[i];
    list[scene->mNumMaterials] = m;
    delete[] scene->mMaterials;
    scene->mMaterials = list;
    return scene->mNumMaterials++;
}

// The attributes of the attribute sets above the geometry node of that name.
std::vector<zuAttribute*> stateOf(zuNode* graph, const char* geometry) {
    // Holds the attributes from the root down to the node being visited, outermost first.
    std::vector<zuAttribute*> path;
    std::function<bool(zuNode*)> find = [&](zuNode* n) {
        if (!n) return false;
        // The geometry is tested before anything is added, so the path holds what lies above it. A
        // hit returns at once and leaves the path as it stands.
        if (zuCast<zuGeometry>(n) && n->getName() && std::string(n->getName()) == geometry) return true;
        size_t mark = path.size();
        if (auto* set = zuCast<zuAttrSet>(n))
            for (int i = 0; i < set->getAttrCount(); ++i) path.push_back(set->getAttr(i));
        if (auto* g = zuCast<zuGroup>(n))
            for (int i = 0; i < g->getChildCount(); ++i)
                if (find(g->getChild(i))) return true;
        // Leaving a branch without a hit cuts the path back to its length on entry. Without this,
        // attributes of sibling branches would seem to apply to the geometry.
        path.resize(mark);
        return false;
    };
    EXPECT_TRUE(find(graph)) << geometry;
    return path;
}
// The list runs from the root down, so this is the outermost attribute of the class, or null if
// there is none.
template <class T> T* firstOf(const std::vector<zuAttribute*>& attributes) {
    for (zuAttribute* a : attributes)
        if (T* t = zuCast<T>(a)) return t;
    return nullptr;
}

// Exports a scene made in memory and validates it, capturing every report.
class SceneExporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        scenesmith_arkRegister();
        scene = std::make_unique<aiScene>();
    }
    // Runs a whole export over the current scene and options and keeps what it produced in the
    // members. The returned node is a plain pointer into the graph that root holds, so it is good
    // until the next call replaces root. It is null when the builder has no scene info.
    zuNode* exportScene() {
        std::FILE* sink = std::tmpfile();
        {
            // Progress and capture live in this block, so both are gone before the sink they might
            // still write to is closed.
            zuExportProgress progress(sink, false, zuExportOptions::Verbosity::Quiet);
            zuReportCapture capture;
            root = zuCreate<zuImpSceneGraphBuilder>();
            zuSceneExporter exporter(*scene, options, progress, "model.gltf", "out.zub");
            exporter.build(root);
            // Validating runs the builders and makes the scene graph. It happens while the capture
            // is still active, so reports from the builders are collected along with those of the
            // exporter.
            root->validate();
            // Counts and reports are copied out here because the exporter and the capture end with
            // the block.
            counts = exporter.getCounts();
            reports = capture.reports();
        }
        if (sink) std::fclose(sink);
        return root->getSceneInfo() ? root->getSceneInfo()->getSceneGraph() : nullptr;
    }
    // Compares the whole line including its "warning: " or "notice: " prefix, so a changed wording
    // counts as not reported.
    bool reported(const std::string& text) const {
        for (const std::string& r : reports)
            if (r == text) return true;
        return false;
    }
    zuTransform* transformOf(zuNode* graph, const char* name) {
        return zuFindNodeOf<zuTransform>(graph, name);
    }

    // Held by pointer so that a loop can start each case from an empty scene; assigning a new one
    // deletes the old with its nodes and meshes.
    std::unique_ptr<aiScene> scene;
    // Unlike the scene, the options are not reset between the cases of a loop, so each case sets
    // the ones it varies.
    zuExportOptions options;
    zuExportCounts counts;
    std::vector<std::string> reports;
    zuSmartPointer<zuImpSceneGraphBuilder> root;
};

TEST_F(SceneExporterTest, NodesBecomeGroupsAndEmptiesUnderTheSceneWithTheirNames) {
    // The root only holds the others: its children are the scene's top-level nodes.
    scene->mRootNode =
        node("model", {node("Car", {node("Wheel", {node("Hub")}), node("Seat", {}, translation(0, 1, 0))}),
                       node("Spawn")});
    zuNode* graph = exportScene();
    ASSERT_TRUE(graph);
    EXPECT_STREQ(graph->getName(), "model");
    // Both checks on child names also fix the order, which is that of the model.
    EXPECT_EQ(zuChildNames(graph), (std::vector<std::string>{"Car", "Spawn"}));
    zuNode* car = zuFindNode(graph, "Car");
    EXPECT_TRUE(car->isOfExactType(zuGroup::getClassMeta())) << "no transform of its own";
    EXPECT_EQ(zuChildNames(car), (std::vector<std::string>{"Wheel", "Seat"}));
    // Empty objects keep their place, even at the origin.
    EXPECT_TRUE(transformOf(graph, "Spawn"));
    EXPECT_TRUE(transformOf(graph, "Hub"));
    EXPECT_EQ(transformOf(graph, "Seat")->getMatrix().getTranslation(), zuVec3f(0, 1, 0));
    // Car, Wheel, Hub, Seat and Spawn. The root became the scene itself and is not counted.
    EXPECT_EQ(counts.nodes, 5u);
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// The counterpart of the test above: this root has a transform, so it stays as a node of its own
// under the scene and is not merged into it.
TEST_F(SceneExporterTest, ARootThatPlacesItsChildrenIsKept) {
    // A Z-up file turned to Y-up by a rotation on its root.
    aiMatrix4x4 turn;
    // A turn by -90 degrees about x takes z to y, so (0, 0, 1) becomes (0, 1, 0) as checked below.
    aiMatrix4x4::RotationX(-1.5707964f, turn);
    scene->mRootNode = node("Scene", {node("Tower", {}, translation(0, 0, 5))}, turn);
    zuNode* graph = exportScene();
    ASSERT_TRUE(graph);
    zuTransform* sceneNode = transformOf(graph, "Scene");
    ASSERT_TRUE(sceneNode);
    EXPECT_EQ(zuChildNames(sceneNode), std::vector<std::string>{"Tower"});
    // Up along the tower's z lands on y.
    zuVec3f up = sceneNode->getMatrix().transformVector(zuVec3f(0, 0, 1));
    EXPECT_NEAR(up.y, 1, 1e-6);
}

TEST_F(SceneExporterTest, TransformsKeepSmallOffsetsAndScaleWithTheModel) {
    struct Case {
        aiMatrix4x4 matrix;
        float scale;
        // Says whether the part should get a transform node at all. With the identity it becomes a
        // plain group.
        bool transform;
        zuVec3f translation;
    } cases[] = {
        {aiMatrix4x4(), 1, false, zuVec3f()},
        {translation(0, 0.004f, 0), 1, true, zuVec3f(0, 0.004f, 0)}, // a part 4 mm up stays there
        {translation(1, 2, 3), 2, true, zuVec3f(2, 4, 6)},
        {translation(1, 2, 3), 0.01f, true, zuVec3f(0.01f, 0.02f, 0.03f)},
    };
    for (const Case& c : cases) {
        scene = std::make_unique<aiScene>();
        options.scale = c.scale;
        // The child matters: an empty node gets a transform even at the origin, and the identity
        // row would then find one.
        scene->mRootNode = node("model", {node("Part", {node("Child")}, c.matrix)});
        zuNode* graph = exportScene();
        ASSERT_TRUE(graph);
        zuTransform* t = transformOf(graph, "Part");
        EXPECT_EQ(t != nullptr, c.transform);
        if (!t) continue;
        zuVec3f got = t->getMatrix().getTranslation();
        // The scale multiplies the offset, so (1, 2, 3) at 2 gives (2, 4, 6). At 0.01 the products
        // are rounded, hence the tolerance.
        EXPECT_NEAR(got.x, c.translation.x, 1e-6);
        EXPECT_NEAR(got.y, c.translation.y, 1e-6);
        EXPECT_NEAR(got.z, c.translation.z, 1e-6);
    }
}

TEST_F(SceneExporterTest, ATransformThatIsNotANumberIsReportedAndLeftAtTheIdentity) {
    // One bad element is enough to drop the whole matrix; the good offset of 1 in x is not kept
    // either.
    aiMatrix4x4 bad = translation(1, kNaN, 0);
    scene->mRootNode = node("model", {node("Broken", {node("Inside")}, bad)});
    zuNode* graph = exportScene();
    ASSERT_TRUE(graph);
    EXPECT_TRUE(
        reported("warning: node \"Broken\": its transform is not a finite matrix; the identity is used."));
    // With the identity in place and a child below, the node turns into a plain group, so no
    // transform of that name exists.
    EXPECT_FALSE(transformOf(graph, "Broken"));
    EXPECT_TRUE(zuFindNode(graph, "Inside"));
}

// An animation of "Arm": translation keys at 0, 1 and 2 s, rotation keys at 0 and 2 s, at 10 ticks a
// second; a track for a node the model lacks.
void addWave(aiScene* scene, double ticksPerSecond, aiAnimBehaviour post) {
    auto* arm = new aiNodeAnim();
    arm->mNodeName = "Arm";
    arm->mNumPositionKeys = 3;
    // Times are in ticks: 0, 10 and 20 are 0, 1 and 2 seconds at 10 ticks a second. The tests
    // change single keys of this track by position.
    arm->mPositionKeys = new aiVectorKey[3]{{0, {1, 2, 3}}, {10, {1, 3, 3}}, {20, {1, 2, 3}}};
    arm->mNumRotationKeys = 2;
    arm->mRotationKeys =
        new aiQuatKey[2]{{0, aiQuaternion()}, {20, aiQuaternion(aiVector3D(0, 0, 1), 1.5707964f)}};
    // Only the behaviour after the last key is set; the play mode is checked against it.
    arm->mPostState = post;
    auto* ghost = new aiNodeAnim();
    ghost->mNodeName = "Ghost";
    ghost->mNumPositionKeys = 1;
    ghost->mPositionKeys = new aiVectorKey[1]{{0, {0, 0, 0}}};
    auto* anim = new aiAnimation();
    anim->mName = "Wave";
    anim->mTicksPerSecond = ticksPerSecond;
    anim->mDuration = 20;
    anim->mNumChannels = 2;
    // Arm is channel 0, on which the test with broken keys relies. There are no scaling keys, so
    // scales in the result come from elsewhere.
    anim->mChannels = new aiNodeAnim* [2] { arm, ghost };
    // Sets the animation list instead of extending it, so this is to be called once for each
    // scene.
    scene->mNumAnimations = 1;
    scene->mAnimations = new aiAnimation* [1] { anim };
}

TEST_F(SceneExporterTest, AnimationTracksBecomeComponentKeysAtEveryTimeOfAnyTrack) {
    // Arm's own transform equals its first key, and Still gives a node without a track for
    // comparison.
    scene->mRootNode = node("model", {node("Arm", {node("Hand")}, translation(1, 2, 3)), node("Still")});
    addWave(scene.get(), 10, aiAnimBehaviour_CONSTANT);
    options.scale = 2;
    zuNode* graph = exportScene();
    ASSERT_TRUE(graph);
    zuTransform* arm = transformOf(graph, "Arm");
    ASSERT_TRUE(arm);
    EXPECT_TRUE(arm->isFlagSet(zuNode::kDynamic));
    auto* seq = zuCast<zuTransformSequence>(arm->getTransformSource());
    ASSERT_TRUE(seq);
    ASSERT_EQ(seq->getKeyCount(), 3);
    // All three components are keyed although the file has no scale track, so a key describes the
    // whole transform.
    EXPECT_EQ(seq->getComponentMask(),
              unsigned(zuTransformSequence::kTranslation | zuTransformSequence::kRotation |
                       zuTransformSequence::kScale));
    EXPECT_EQ(seq->getPlayMode(), ZU_SG_PLAY_MODE_CLAMP);
    // Sequence times are in nanoseconds, with one key for each time found in either track.
    const int64_t times[] = {0, 1000000000, 2000000000};
    // The file's offsets times the scale of 2: (1, 3, 3) at one second becomes (2, 6, 6).
    const zuVec3f translations[] = {zuVec3f(2, 4, 6), zuVec3f(2, 6, 6), zuVec3f(2, 4, 6)};
    // The file has no rotation key at one second, so that angle has to be interpolated between 0
    // and 90 degrees.
    const float angles[] = {0, 0.78539816f, 1.5707964f}; // the middle key is halfway round
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(seq->getKeyTime(i), times[i]);
        EXPECT_EQ(seq->getKeyTranslation(i), translations[i]);
        EXPECT_TRUE(seq->getKeyRotation(i).sameRotation(
            zuQuaternionf::fromAxisAngle(zuVec3f(0, 0, 1), angles[i]), 1e-5f))
            << i;
        // The model's scale goes into the offsets; the node's own scale stays 1. If it went into
        // both, meshes below would grow twice.
        zuVec3f s = seq->getKeyScale(i);
        EXPECT_NEAR(s.x, 1, 1e-6);
        EXPECT_NEAR(s.z, 1, 1e-6);
    }
    // Played back at 1 s the node is where the key says.
    zuMatrix44f at1;
    ASSERT_TRUE(seq->evaluate(1000000000, at1));
    EXPECT_NEAR(at1.getTranslation().y, 6, 1e-5);

    EXPECT_EQ(root->getSceneInfo()->getStartTime(), 0);
    EXPECT_EQ(root->getSceneInfo()->getEndTime(), 2000000000);
    // An empty node still has a transform to ask, but no sequence drives it.
    EXPECT_FALSE(transformOf(graph, "Still")->getTransformSource());
    EXPECT_EQ(counts.animatedNodes, 1u);
    EXPECT_TRUE(
        reported("warning: animation \"Wave\": the track of node \"Ghost\" names no node; it is left out."));
}

TEST_F(SceneExporterTest, AnimationPlayModesAndTicksTheFileDoesNotGive) {
    struct Case {
        // Default and repeat both loop. The linear behaviour, which would go on past the last key,
        // ends up as clamping.
        aiAnimBehaviour post;
        double ticksPerSecond;
        ZU_SG_PLAY_MODE mode;
        // A float, as the key times are: 0.8f is slightly above 0.8 and gives 800000011
        // nanoseconds, not 800000000. The value itself is 20 ticks at 25 a second.
        float endSeconds;
    } cases[] = {
        {aiAnimBehaviour_DEFAULT, 10, ZU_SG_PLAY_MODE_REPEAT, 2},
        {aiAnimBehaviour_REPEAT, 10, ZU_SG_PLAY_MODE_REPEAT, 2},
        {aiAnimBehaviour_LINEAR, 10, ZU_SG_PLAY_MODE_CLAMP, 2},
        // No rate in the file: 25 ticks a second.
        {aiAnimBehaviour_DEFAULT, 0, ZU_SG_PLAY_MODE_REPEAT, 0.8f},
    };
    for (const Case& c : cases) {
        scene = std::make_unique<aiScene>();
        scene->mRootNode = node("model", {node("Arm", {}, translation(1, 2, 3))});
        addWave(scene.get(), c.ticksPerSecond, c.post);
        // This also replaces root, so the checks on the scene info in this round see only this
        // case.
        zuNode* graph = exportScene();
        auto* seq = zuCast<zuTransformSequence>(transformOf(graph, "Arm")->getTransformSource());
        ASSERT_TRUE(seq);
        EXPECT_EQ(seq->getPlayMode(), c.mode);
        // Key times reach the builders as float seconds.
        EXPECT_EQ(root->getSceneInfo()->getEndTime(), static_cast<int64_t>(double(c.endSeconds) * 1e9));
    }
}

TEST_F(SceneExporterTest, KeysThatAreNotNumbersAreLeftOutAndEveryNodePlaysTheWholeAnimation) {
    scene->mRootNode = node("model", {node("Arm", {}, translation(1, 2, 3))});
    addWave(scene.get(), 10, aiAnimBehaviour_DEFAULT);
    aiNodeAnim* arm = scene->mAnimations[0]->mChannels[0];
    // Spoils the position key at tick 10. As no other track has a key there, the time of one
    // second drops out of the result altogether.
    arm->mPositionKeys[1].mValue.y = kNaN;
    // The rotation track ends early; the node still holds a key at the animation's end.
    arm->mRotationKeys[1].mTime = 5;
    zuNode* graph = exportScene();
    EXPECT_TRUE(
        reported("warning: node \"Arm\": 1 animation keys whose time or value is not a finite number are "
                 "left out."));
    auto* seq = zuCast<zuTransformSequence>(transformOf(graph, "Arm")->getTransformSource());
    ASSERT_TRUE(seq);
    // The position track leaves ticks 0 and 20 and the rotation track 0 and 5; merged, these are
    // the three times.
    ASSERT_EQ(seq->getKeyCount(), 3); // 0, 0.5 and 2 s
    EXPECT_EQ(seq->getKeyTime(1), 500000000);
    EXPECT_EQ(seq->getKeyTime(2), 2000000000);
    // The rotation ended at 0.5 seconds, so at two seconds it holds its last value of 90 degrees.
    EXPECT_TRUE(seq->getKeyRotation(2).sameRotation(
        zuQuaternionf::fromAxisAngle(zuVec3f(0, 0, 1), 1.5707964f), 1e-5f));
}

TEST_F(SceneExporterTest, TheUpAxisComesFromTheOptionElseTheFileElseY) {
    struct Case {
        // Zero leaves the choice to the file. In the row with 'x' the file names z, and the option
        // wins.
        char option;
        int fileAxis, fileSign; // -1: the file names none
        // Axis 2 is z, and a sign of -1 turns it round to (0, 0, -1). Axis 7 does not exist and
        // falls back to y, as a file without metadata does.
        zuVec3f up;
    } cases[] = {
        {0, -1, 0, zuVec3f(0, 1, 0)},  {0, 2, 1, zuVec3f(0, 0, 1)}, {0, 2, -1, zuVec3f(0, 0, -1)},
        {'x', 2, 1, zuVec3f(1, 0, 0)}, {0, 7, 1, zuVec3f(0, 1, 0)}, // an axis that is none
    };
    for (const Case& c : cases) {
        scene = std::make_unique<aiScene>();
        scene->mRootNode = node("model", {node("A")});
        if (c.fileAxis >= 0) {
            // Alloc fixes the number of entries, and Set fills them by index with a key and a
            // typed value.
            scene->mMetaData = aiMetadata::Alloc(2);
            scene->mMetaData->Set(0, "UpAxis", int32_t(c.fileAxis));
            scene->mMetaData->Set(1, "UpAxisSign", int32_t(c.fileSign));
        }
        options.up = c.option;
        exportScene();
        EXPECT_EQ(root->getSceneInfo()->getUpVector(), c.up);
    }
}

TEST_F(SceneExporterTest, ANodeMetTwiceOrTooDeepIsReportedAndTheRestIsExported) {
    // "Loop" lists its own parent as a child, as a damaged file might.
    aiNode* loop = node("Loop");
    aiNode* holder = node("Holder", {loop});
    aiNode* shared = node("Shared");
    scene->mRootNode = node("model", {holder, node("Other")});
    // The children are set directly and not by addChildren, which closes the circle Holder, Loop,
    // Holder. Shared comes after the repeated node to show that its siblings are still visited.
    loop->mChildren = new aiNode* [2] { holder, shared };
    loop->mNumChildren = 2;
    zuNode* graph = exportScene();
    // Give the scene back a tree it can delete.
    loop->mNumChildren = 1;
    // A node deletes its children, so with Holder still listed it would be deleted a second time.
    // Shared moves to the first place so that the tree owns it and frees it.
    loop->mChildren[0] = shared;
    // This check stands after the repair because a failing assertion leaves the test at once, and
    // the scene must be a proper tree when the fixture deletes it.
    ASSERT_TRUE(graph);
    EXPECT_TRUE(
        reported("warning: node \"Holder\" appears twice in the hierarchy; it is left out the second time."));
    EXPECT_TRUE(zuFindNode(graph, "Shared"));
    EXPECT_TRUE(zuFindNode(graph, "Other"));

    // A chain deeper than the builders walk.
    scene = std::make_unique<aiScene>();
    aiNode* top = node("model");
    aiNode* at = top;
    // Makes the nodes n0, n1 and so on, five more than are accepted. Each has one child, so the
    // index in a name is also its depth below the root.
    for (int i = 0; i < zuSceneExporter::kMaxDepth + 5; ++i) {
        aiNode* next = node(("n" + std::to_string(i)).c_str());
        at->addChildren(1, &next);
        at = next;
    }
    scene->mRootNode = top;
    graph = exportScene();
    ASSERT_TRUE(graph);
    // With the limit of 1000 named in the message, n999 is the last node kept and n1000 the first
    // one cut.
    const std::string last = "n" + std::to_string(zuSceneExporter::kMaxDepth - 1);
    const std::string cut = "n" + std::to_string(zuSceneExporter::kMaxDepth);
    EXPECT_TRUE(reported("warning: node \"" + cut +
                         "\" lies deeper than 1000 levels; it and its children are left out."));
    // The root is not counted, and neither are n1000 and the four nodes below it.
    EXPECT_EQ(counts.nodes, unsigned(zuSceneExporter::kMaxDepth));
    zuNode* n = graph;
    // Walks down in a loop, one step for each accepted level: the first step goes from the scene
    // to n0 and the last arrives at n999. A missing or additional child on the way fails with its
    // level.
    for (int i = 0; i < zuSceneExporter::kMaxDepth; ++i) {
        auto* g = zuCast<zuGroup>(n);
        ASSERT_TRUE(g && g->getChildCount() == 1) << i;
        n = g->getChild(0);
    }
    EXPECT_STREQ(n->getName(), last.c_str());
}

TEST_F(SceneExporterTest, NodeMetadataBecomesUserProperties) {
    aiNode* lamp = node("Lamp");
    lamp->mMetaData = aiMetadata::Alloc(7);
    lamp->mMetaData->Set(0, "wattage", int32_t(60));
    lamp->mMetaData->Set(1, "on", true);
    // Keys and values are cleaned differently: the space in the key becomes an underscore, the
    // newline in the value a space.
    lamp->mMetaData->Set(2, "colour name", aiString("warm\nwhite"));
    lamp->mMetaData->Set(3, "IsNull", false); // the FBX reader's own bookkeeping
    // One text with several properties, one on each line. The empty line is skipped, and the
    // spaces around the equals sign and the line ends are dropped, which leaves "lod" = "2" and
    // "kind" = "street".
    lamp->mMetaData->Set(4, "UserProperties", aiString("lod = 2\r\n\r\nkind=street\r\n"));
    lamp->mMetaData->Set(5, "height", 2.5f);
    lamp->mMetaData->Set(6, "InheritType", int32_t(1));
    scene->mRootNode = node("model", {lamp});
    zuNode* graph = exportScene();
    auto* info = zuFindNodeOf<zuHashedUserInfo>(graph, "Lamp");
    ASSERT_TRUE(info);
    struct Property {
        const char* key;
        const char* value;
    } expected[] = {{"wattage", "60"}, {"on", "true"},     {"colour_name", "warm white"},
                    {"lod", "2"},      {"kind", "street"}, {"height", "2.5"}};
    // Of seven entries, IsNull and InheritType are dropped and UserProperties turns into two,
    // which makes six. They keep the order of the file.
    ASSERT_EQ(info->getPropertyCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_STREQ(info->getProperty(i)->getKeyText(), expected[i].key);
        EXPECT_STREQ(info->getProperty(i)->getValueText(), expected[i].value);
    }
    // Both nodes are called Lamp, so the search starts at the property node to show that the
    // transform lies below it.
    EXPECT_TRUE(transformOf(info, "Lamp")) << "the property node wraps the empty object";
}

TEST_F(SceneExporterTest, ObjectFilesAreNamedAfterTheOutputAndTheNodePlainAndUnique) {
    scene->mRootNode = node("model");
    zuExportProgress progress(stderr, false, zuExportOptions::Verbosity::Quiet);
    // Nothing is built here, only names are asked for. The "street" in front of each comes from
    // the output path without its folder and extension.
    zuSceneExporter exporter(*scene, options, progress, "in.obj", "out/street.zub");
    // The rows depend on their order, because the exporter remembers the names it has given out.
    // The last row gets -3 since two Lamps came before it.
    struct Case {
        const char* node;
        // Separators, colons and spaces become underscores, so a node name cannot lead to another
        // folder. Names that are empty or just ".." become "node". Other characters are replaced
        // byte by byte: five Cyrillic letters of two bytes each give ten underscores.
        const char* file;
    } cases[] = {
        {"Lamp", "street-Lamp"},
        {"Lamp", "street-Lamp-2"},
        {"../../etc/x", "street-.._.._etc_x"},
        {"", "street-node"},
        {"a\\b:c d", "street-a_b_c_d"},
        {"..", "street-node-2"},
        {"Лампа", "street-__________"},
        {"Lamp", "street-Lamp-3"},
    };
    for (const Case& c : cases) EXPECT_EQ(exporter.objectFileName(c.node), c.file) << c.node;
}

TEST_F(SceneExporterTest, ObjectFilesTakeTheTopLevelNodes) {
    options.objectFiles = true;
    // House and Tree are top-level nodes. Door lies deeper and stays inside the file of House, so
    // two files are expected.
    scene->mRootNode = node("model", {node("House", {node("Door")}), node("Tree")});
    exportScene();
    zuImpFileStructure* plan = root->getFileStructure();
    EXPECT_TRUE(plan->getExtractObject());
    impTreePool* trees = plan->getExternalSubtrees();
    // Identifiers and trees are read by the same index, so entry 0 pairs the file name "out-House"
    // with the node House. The prefix comes from the "out.zub" that exportScene() passes.
    ASSERT_EQ(trees->getCount(), 2);
    // The pool keeps its names in order.
    EXPECT_STREQ(zuCast<zuImpStringId>(trees->getIdentifier(0))->getString(), "out-House");
    EXPECT_STREQ(trees->get(0)->getName(), "House");
    EXPECT_STREQ(zuCast<zuImpStringId>(trees->getIdentifier(1))->getString(), "out-Tree");
    EXPECT_EQ(counts.objectFiles, 2u);
}

TEST_F(SceneExporterTest, MeshesBecomeIndexedGeometryUnderTheirNodesAtTheModelsScale) {
    unsigned quad = addMesh(scene.get(), "Quad");
    aiMesh* m = scene->mMeshes[quad];
    // The mesh owns this array, which needs one colour for each vertex.
    m->mColors[0] = new aiColor4D[m->mNumVertices];
    for (unsigned i = 0; i < m->mNumVertices; ++i) m->mColors[0][i] = aiColor4D(1, 0, 0, 1);
    options.scale = 10;
    scene->mRootNode = node("model", {showing(node("Panel"), {quad})});
    zuNode* graph = exportScene();
    ASSERT_TRUE(graph);
    zuNode* panel = zuFindNode(graph, "Panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(zuChildNames(panel), std::vector<std::string>{"Quad"});
    zuGeometryAttr2* g = geometryOf(graph, "Quad");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->getPrimitiveCount(), 2);
    ASSERT_TRUE(g->getIndexArray()) << "corners that agree share a vertex";
    // Two triangles have six corners, while the vertex count below stays at four because of the
    // shared edge.
    EXPECT_EQ(g->getIndexArray()->getCount(), 6u);
    zuVertexArray2* va = g->getVertexArray();
    ASSERT_EQ(va->getVertexCount(), 4u);
    EXPECT_TRUE(va->getFormat().hasNormals());
    EXPECT_TRUE(va->getFormat().hasColors());
    // Vertex 3 of the strip lies at (1, 1, 0), and the scale of 10 is applied to the positions
    // themselves. No transform is put above the mesh for it.
    EXPECT_EQ(va->getPositions()->get(3), zuVec3f(10, 10, 0));
    EXPECT_EQ(va->getColors()->get(0), zuVec4f(1, 0, 0, 1).packColor());
    EXPECT_EQ(counts.meshes, 1u);
}

TEST_F(SceneExporterTest, CornersStoredOneVertexEachAreSharedWhereTheyAgree) {
    // Two triangles of a quad, a vertex per corner as OBJ files give them; the shared edge's
    // corners agree, except for one normal.
    unsigned quad = addMesh(scene.get(), "Loose", 2);
    aiMesh* m = scene->mMeshes[quad];
    // The corners of both triangles in turn: 0 and 3 are the same point, and so are 2 and 4.
    const aiVector3D corners[6] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {-0.0f, 1, 0}};
    // The arrays are replaced by longer ones. The faces and their index arrays are kept, as there
    // are still two triangles.
    delete[] m->mVertices;
    delete[] m->mNormals;
    m->mNumVertices = 6;
    m->mVertices = new aiVector3D[6];
    m->mNormals = new aiVector3D[6];
    for (unsigned i = 0; i < 6; ++i) {
        m->mVertices[i] = corners[i];
        // Corner 4 gets the opposite normal, so it must not merge with corner 2 although their
        // positions agree.
        m->mNormals[i] = aiVector3D(0, 0, i == 4 ? -1.0f : 1.0f);
        // Corner i belongs to face i / 3 at place i % 3, so corner 4 is the second corner of the
        // second triangle.
        m->mFaces[i / 3].mIndices[i % 3] = i;
    }
    scene->mRootNode = node("model", {showing(node("Tile"), {quad})});
    zuNode* graph = exportScene();
    zuGeometryAttr2* g = geometryOf(graph, "Loose");
    ASSERT_TRUE(g);
    // (0,0,0) twice alike, (1,1,0) twice with two normals, (1,0,0), (0,1,0): five vertices.
    EXPECT_EQ(g->getVertexArray()->getVertexCount(), 5u);
    // Merging lowers the number of vertices but not of indices: each corner still has its own.
    EXPECT_EQ(g->getIndexArray()->getCount(), 6u);
}

TEST_F(SceneExporterTest, AMeshShownByManyNodesIsBuiltOnceAndShared) {
    unsigned wheel = addMesh(scene.get(), "Wheel");
    scene->mRootNode = node("model", {showing(node("Front"), {wheel}), showing(node("Back"), {wheel})});
    zuNode* graph = exportScene();
    ASSERT_TRUE(graph);
    auto* front = zuCast<zuGroup>(zuFindNode(graph, "Front"));
    auto* back = zuCast<zuGroup>(zuFindNode(graph, "Back"));
    ASSERT_TRUE(front && back);
    ASSERT_EQ(front->getChildCount(), 1);
    // Compares pointers: both nodes hold the very same child, not two equal ones.
    EXPECT_EQ(front->getChild(0), back->getChild(0));
    EXPECT_EQ(counts.meshes, 1u);
}

TEST_F(SceneExporterTest, MeshesThatCannotBeBuiltAreReportedAndTheRestIsWritten) {
    // Without faces there are still two vertices, as 0 + 3 - 1 is 2. Being marked as triangles
    // they are not taken for a point cloud, so the mesh is left out.
    unsigned empty = addMesh(scene.get(), "Nothing", 0);
    unsigned good = addMesh(scene.get(), "Good");
    aiMesh* skinned = scene->mMeshes[good];
    // An empty bone is enough for the mesh to count as skinned.
    skinned->mNumBones = 1;
    skinned->mBones = new aiBone* [1] { new aiBone() };
    // The good mesh comes last, so it is written only if the two failures before it do not end the
    // node.
    scene->mRootNode = node("model", {showing(node("Holder"), {empty, 9, good})});
    zuNode* graph = exportScene();
    ASSERT_TRUE(graph);
    EXPECT_EQ(zuChildNames(zuFindNode(graph, "Holder")), std::vector<std::string>{"Good"});
    EXPECT_TRUE(reported("warning: mesh \"Nothing\" has no faces; it is left out."));
    EXPECT_TRUE(
        reported("warning: node \"Holder\" shows mesh 9, which the model does not hold; it is left out."));
    EXPECT_TRUE(
        reported("notice: mesh \"Good\" is skinned; it is exported in its bind pose, without its skin."));
    EXPECT_TRUE(geometryOf(graph, "Good"));
}

TEST_F(SceneExporterTest, PointsAndLinesAreKeptWhicheverBuilderMeshesGoThrough) {
    // The number goes into options.meshBuilder. The expectations are the same for both, so points
    // and lines must not depend on it.
    for (int road : {1, 2}) {
        scene = std::make_unique<aiScene>();
        options.meshBuilder = road;
        // Three lines of two corners over four vertices.
        unsigned wires = addMesh(scene.get(), "Wires", 3, 2);
        unsigned dots = addMesh(scene.get(), "Dots", 4, 1);
        // A point cloud: vertices without faces.
        unsigned cloud = addMesh(scene.get(), "Cloud", 0, 1);
        aiMesh* c = scene->mMeshes[cloud];
        // The arrays made for zero vertices are replaced; the mesh keeps its point type from
        // addMesh, and its face count stays 0.
        delete[] c->mVertices;
        c->mNumVertices = 5;
        c->mVertices = new aiVector3D[5]{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
        delete[] c->mNormals;
        // Without normals a builder has to cope with a mesh that has nothing but positions.
        c->mNormals = nullptr;
        scene->mRootNode = node("model", {showing(node("Fence"), {wires, dots, cloud})});
        zuNode* graph = exportScene();
        ASSERT_TRUE(graph);
        struct Case {
            const char* mesh;
            ZU_PRIMITIVE_TYPE type;
            // Counts primitives: a line for each face of Wires, a point for each face of Dots and,
            // as Cloud has no faces, a point for each of its five vertices.
            int count;
        } cases[] = {{"Wires", ZU_PRIMITIVE_LINES, 3},
                     {"Dots", ZU_PRIMITIVE_POINTS, 4},
                     {"Cloud", ZU_PRIMITIVE_POINTS, 5}};
        for (const Case& k : cases) {
            zuGeometryAttr2* g = geometryOf(graph, k.mesh);
            ASSERT_TRUE(g) << k.mesh << " on road " << road;
            EXPECT_EQ(g->getPrimitiveType(), k.type) << k.mesh;
            EXPECT_EQ(g->getPrimitiveCount(), k.count) << k.mesh;
        }
        EXPECT_EQ(counts.meshes, 3u);
    }
}

// A mesh's vertices as sorted records, whatever order a builder writes them in.
std::vector<std::vector<float>> vertexRecords(zuGeometryAttr2* g) {
    std::vector<std::vector<float>> records;
    zuVertexArray2* va = g->getVertexArray();
    // A geometry without a vertex array gives an empty list.
    for (uint32_t i = 0; va && i < va->getVertexCount(); ++i) {
        // A record is the position followed by the normal, colour and texture coordinates that the
        // format has. A mesh written without one of these gives shorter records and so compares as
        // different.
        std::vector<float> r;
        zuVec3f p = va->getPositions()->get(i);
        r.insert(r.end(), {p.x, p.y, p.z});
        if (va->getFormat().hasNormals()) {
            zuVec3f n = va->getNormals()->get(i);
            r.insert(r.end(), {n.x, n.y, n.z});
        }
        if (va->getFormat().hasColors()) r.push_back(float(va->getColors()->get(i)));
        for (int s = 0; s < va->getFormat().getTextureCoordSetCount(); ++s) {
            zuVec2f t = va->getTextureCoords(s)->get(i);
            r.insert(r.end(), {t.x, t.y});
        }
        records.push_back(r);
    }
    // Vectors compare element by element, so equal sets of vertices end up in the same order.
    std::sort(records.begin(), records.end());
    return records;
}

TEST_F(SceneExporterTest, BothMeshBuildersWriteTheSameVertices) {
    // Meshes as files give them: a vertex per corner, and shared corners; colours; two UV sets.
    struct Case {
        const char* name;
        unsigned faces;
        bool perCorner, colours, twoSets;
        // A strip of n triangles has n + 2 distinct vertices. Loose starts with twelve, one for
        // each corner, and has to come back to the six of Strip.
        uint32_t vertices;
    } cases[] = {
        {"Strip", 4, false, false, false, 6},
        {"Loose", 4, true, false, false, 6},
        {"Painted", 3, false, true, false, 5},
        {"Layered", 2, true, false, true, 4},
    };
    for (const Case& k : cases) {
        // One list for each builder, filled at road - 1 and compared once both have run.
        std::vector<std::vector<float>> written[2];
        for (int road : {1, 2}) {
            scene = std::make_unique<aiScene>();
            options.meshBuilder = road;
            unsigned material = addMaterial(scene.get(), "Textured");
            aiString file("*0");
            // The texture is embedded image 0, added below, so the test needs no file on disk.
            scene->mMaterials[material]->AddProperty(&file, AI_MATKEY_TEXTURE(aiTextureType_DIFFUSE, 0));
            if (k.twoSets) {
                aiString light("*0");
                scene->mMaterials[material]->AddProperty(&light,
                                                         AI_MATKEY_TEXTURE(aiTextureType_LIGHTMAP, 0));
                int one = 1;
                // Points the light map at UV set 1 while the diffuse texture reads set 0, so that
                // both sets are needed.
                scene->mMaterials[material]->AddProperty(&one, 1,
                                                         AI_MATKEY_UVWSRC(aiTextureType_LIGHTMAP, 0));
            }
            auto* texture = new aiTexture();
            texture->mWidth = 2;
            texture->mHeight = 2;
            // The empty braces set all texels to zero; their colour plays no part in the checks.
            texture->pcData = new aiTexel[4]{};
            scene->mNumTextures = 1;
            scene->mTextures = new aiTexture* [1] { texture };
            unsigned mesh = addMesh(scene.get(), k.name, k.faces, 3, material);
            aiMesh* m = scene->mMeshes[mesh];
            if (k.perCorner) {
                // The same strip with a vertex per corner.
                std::vector<aiVector3D> positions;
                // The positions are gathered before the old array is deleted, since they are read
                // through the faces' old indices, which are overwritten further down.
                for (unsigned f = 0; f < k.faces; ++f)
                    for (unsigned c = 0; c < 3; ++c)
                        positions.push_back(m->mVertices[m->mFaces[f].mIndices[c]]);
                delete[] m->mVertices;
                delete[] m->mNormals;
                m->mNumVertices = static_cast<unsigned>(positions.size());
                m->mVertices = new aiVector3D[positions.size()];
                m->mNormals = new aiVector3D[positions.size()];
                for (size_t i = 0; i < positions.size(); ++i) {
                    m->mVertices[i] = positions[i];
                    m->mNormals[i] = aiVector3D(0, 0, 1);
                    m->mFaces[i / 3].mIndices[i % 3] = static_cast<unsigned>(i);
                }
            }
            // Comes after the change to a vertex per corner, because the arrays are sized by the
            // final vertex count. In set 1 the u coordinate is doubled, so a vertex at x = 1 has u
            // = 1 and u = 2, and swapped sets would be noticed.
            for (unsigned s = 0; s < (k.twoSets ? 2u : 1u); ++s) {
                m->mTextureCoords[s] = new aiVector3D[m->mNumVertices];
                m->mNumUVComponents[s] = 2;
                for (unsigned i = 0; i < m->mNumVertices; ++i)
                    m->mTextureCoords[s][i] = aiVector3D(m->mVertices[i].x * (s + 1), m->mVertices[i].y, 0);
            }
            if (k.colours) {
                m->mColors[0] = new aiColor4D[m->mNumVertices];
                // Colours alternate with the vertex number and go with the shared vertices, so
                // corners that share a vertex agree in colour too.
                for (unsigned i = 0; i < m->mNumVertices; ++i)
                    m->mColors[0][i] = aiColor4D(i % 2 ? 1.0f : 0.0f, 0.5f, 0, 1);
            }
            scene->mRootNode = node("model", {showing(node("Holder"), {mesh})});
            zuNode* graph = exportScene();
            zuGeometryAttr2* g = geometryOf(graph, k.name);
            ASSERT_TRUE(g) << k.name << " on road " << road;
            EXPECT_EQ(g->getPrimitiveCount(), int(k.faces)) << k.name;
            EXPECT_EQ(g->getVertexArray()->getVertexCount(), k.vertices) << k.name << " on road " << road;
            EXPECT_EQ(g->getVertexArray()->getFormat().getTextureCoordSetCount(), k.twoSets ? 2 : 1)
                << k.name;
            written[road - 1] = vertexRecords(g);
        }
        // Indices may differ between the builders, but the sets of vertices must not.
        EXPECT_EQ(written[0], written[1]) << k.name;
    }
}

TEST_F(SceneExporterTest, MaterialsBecomeShadersSharedByTheirMeshesWithTheirModes) {
    unsigned glass = addMaterial(scene.get(), "Glass");
    aiColor4D blue(0.2f, 0.3f, 0.9f, 1);
    float opacity = 0.4f, shininess = 64;
    int yes = 1;
    aiMaterial* g = scene->mMaterials[glass];
    // The colour's own alpha is 1, so the 0.4 expected below can come only from the opacity.
    g->AddProperty(&blue, 1, AI_MATKEY_COLOR_DIFFUSE);
    g->AddProperty(&opacity, 1, AI_MATKEY_OPACITY);
    g->AddProperty(&shininess, 1, AI_MATKEY_SHININESS);
    g->AddProperty(&yes, 1, AI_MATKEY_TWOSIDED);
    unsigned wire = addMaterial(scene.get(), "Wire");
    scene->mMaterials[wire]->AddProperty(&yes, 1, AI_MATKEY_ENABLE_WIREFRAME);
    unsigned pane = addMesh(scene.get(), "Pane", 2, 3, glass);
    unsigned pane2 = addMesh(scene.get(), "Pane2", 2, 3, glass);
    unsigned frame = addMesh(scene.get(), "Frame", 2, 3, wire);
    // The scene has two materials, so index 7 names none. Two meshes use it to show that the
    // warning comes once and not for each mesh.
    unsigned lost = addMesh(scene.get(), "Lost", 2, 3, 7);
    unsigned lost2 = addMesh(scene.get(), "Lost2", 2, 3, 7);
    scene->mRootNode = node("model", {showing(node("Window"), {pane, pane2, frame, lost, lost2})});
    zuNode* graph = exportScene();
    ASSERT_TRUE(graph);

    std::vector<zuAttribute*> glassState = stateOf(graph, "Pane");
    auto* material = firstOf<zuMaterialAttr>(glassState);
    ASSERT_TRUE(material);
    EXPECT_EQ(material->getDiffuse(), zuVec4f(0.2f, 0.3f, 0.9f, 0.4f));
    EXPECT_EQ(material->getShininess(), 64);
    auto* cull = firstOf<zuCullFaceAttr>(glassState);
    ASSERT_TRUE(cull) << "two-sided: culling off";
    EXPECT_FALSE(cull->isEnabled());
    EXPECT_TRUE(firstOf<zuBlendFunctionAttr>(glassState)) << "a transparent material blends";
    // The same pointer as for Pane, so the two meshes share one attribute and not merely equal
    // values.
    EXPECT_EQ(firstOf<zuMaterialAttr>(stateOf(graph, "Pane2")), material) << "one material attribute";

    auto* lines = firstOf<zuPolygonModeAttr>(stateOf(graph, "Frame"));
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->getMode(), 1) << "wireframe: line polygons";
    // The mesh is kept and drawn, but there is no material attribute above it.
    EXPECT_FALSE(firstOf<zuMaterialAttr>(stateOf(graph, "Lost")));
    EXPECT_EQ(std::count(
                  reports.begin(), reports.end(),
                  "warning: A mesh uses material 7, which the model does not hold; it is drawn without one."),
              1);
    // Glass and Wire; the index that names no material is not counted.
    EXPECT_EQ(counts.materials, 2u);
}

TEST_F(SceneExporterTest, ThousandsOfMaterialsAreEachExported) {
    const unsigned n = 3000;
    std::vector<unsigned> meshes;
    for (unsigned i = 0; i < n; ++i) {
        unsigned m = addMaterial(scene.get(), ("m" + std::to_string(i)).c_str());
        // Red takes ten values from 0 to 0.9 by the last digit of i, so materials 3 and 2993 are
        // alike at 0.3.
        aiColor4D c(float(i % 10) / 10, 0.5f, 0.5f, 1);
        scene->mMaterials[m]->AddProperty(&c, 1, AI_MATKEY_COLOR_DIFFUSE);
        meshes.push_back(addMesh(scene.get(), ("mesh" + std::to_string(i)).c_str(), 1, 3, m));
    }
    scene->mRootNode = node("model", {showing(node("Many"), meshes)});
    zuNode* graph = exportScene();
    ASSERT_TRUE(graph);
    EXPECT_EQ(zuCast<zuGroup>(zuFindNode(graph, "Many"))->getChildCount(), int(n));
    // Counts materials exported, not attributes, so sharing the ten colours does not lower it.
    EXPECT_EQ(counts.materials, n);
    // Equal colours share one material attribute: ten of them.
    EXPECT_EQ(firstOf<zuMaterialAttr>(stateOf(graph, "mesh3")),
              firstOf<zuMaterialAttr>(stateOf(graph, "mesh2993")));
    // A line that starts with "warning:" is found at position 0; notices are let through.
    for (const std::string& r : reports) EXPECT_NE(r.rfind("warning:", 0), 0u) << r;
}

// The camera finds its node by name, so the tree needs a node called the same. The scene owns the
// camera, and the returned pointer is for setting the remaining fields.
aiCamera* addCamera(aiScene* scene, const char* name) {
    auto* c = new aiCamera();
    c->mName = name;
    auto** list = new aiCamera*[scene->mNumCameras + 1];
    for (unsigned i = 0; i < scene->mNumCameras; ++i) list[i] = scene->mCameras[i];
    list[scene->mNumCameras++] = c;
    delete[] scene->mCameras;
    scene->mCameras = list;
    return c;
}

// Works like addCamera: a light belongs to the node of its name. The type is set here, the rest by
// the caller.
aiLight* addLight(aiScene* scene, const char* name, aiLightSourceType type) {
    auto* l = new aiLight();
    l->mName = name;
    l->mType = type;
    auto** list = new aiLight*[scene->mNumLights + 1];
    for (unsigned i = 0; i < scene->mNumLights; ++i) list[i] = scene->mLights[i];
    list[scene->mNumLights++] = l;
    delete[] scene->mLights;
    scene->mLights = list;
    return l;
}

// Where a node placed under transforms only puts a point of its own frame.
zuVec3f placed(zuNode* graph, const char* name, zuVec3f p, bool vector = false) {
    // The transforms from the root down to the node being visited.
    std::vector<zuTransform*> chain;
    std::function<bool(zuNode*)> find = [&](zuNode* n) {
        if (!n) return false;
        // A transform may bear the same name as the camera or light below it, so transforms are
        // passed over as a target and collected instead.
        if (n->getName() && std::string(n->getName()) == name && !zuCast<zuTransform>(n)) return true;
        if (auto* t = zuCast<zuTransform>(n)) chain.push_back(t);
        if (auto* g = zuCast<zuGroup>(n))
            for (int i = 0; i < g->getChildCount(); ++i)
                if (find(g->getChild(i))) return true;
        // Takes the transform off again when its branch held no hit. A hit returns earlier and
        // leaves the chain complete.
        if (zuCast<zuTransform>(n)) chain.pop_back();
        return false;
    };
    EXPECT_TRUE(find(graph)) << name;
    // The innermost transform is applied first, so the loop runs backwards; the test before the
    // decrement lets the unsigned index end at zero. With vector set, offsets are ignored and a
    // direction is carried over.
    for (size_t i = chain.size(); i-- > 0;)
        p = vector ? chain[i]->getMatrix().transformVector(p) : chain[i]->getMatrix().transformPoint(p);
    return p;
}

TEST_F(SceneExporterTest, CamerasBecomeCameraBuildersAtTheirNodes) {
    aiCamera* front = addCamera(scene.get(), "Front");
    // The camera wants the full angle in degrees: twice 0.5 is one radian, or 57.29578 degrees.
    front->mHorizontalFOV = 0.5f; // half the angle, in radians
    front->mClipPlaneNear = 0.5f;
    front->mClipPlaneFar = 200;
    // Looking along +x from (0, 1, 0) of its node.
    aiCamera* side = addCamera(scene.get(), "Side");
    side->mPosition = aiVector3D(0, 1, 0);
    side->mLookAt = aiVector3D(1, 0, 0);
    aiCamera* plan = addCamera(scene.get(), "Plan");
    // Half the width of the view. Scaled by 2 it gives 8 to the right, and the aspect of 2 makes
    // the top 4.
    plan->mOrthographicWidth = 4;
    plan->mAspect = 2;
    addCamera(scene.get(), "Nobody");
    options.scale = 2;
    scene->mRootNode =
        node("model", {node("Front", {}, translation(0, 0, 10)), node("Side", {}, translation(5, 0, 0)),
                       node("Plan", {node("Ground")})});
    zuNode* graph = exportScene();
    ASSERT_TRUE(graph);

    auto* camera = zuFindNodeOf<zuCamera>(graph, "Front");
    ASSERT_TRUE(camera);
    EXPECT_NEAR(camera->getHorizontalFieldOfView(), 57.29578f, 1e-3);
    // The clip planes are lengths and scale with the model: 0.5 becomes 1 and 200 becomes 400.
    EXPECT_EQ(camera->getZNear(), 1);
    EXPECT_EQ(camera->getZFar(), 400);
    EXPECT_EQ(camera->getProjectionMode(), zuCamera::kPerspective);
    EXPECT_EQ(placed(graph, "Front", zuVec3f()), zuVec3f(0, 0, 20));

    // The side camera's eye and view, through its node and its own turn.
    zuVec3f eye = placed(graph, "Side", zuVec3f());
    // The node at 5 and the camera's own offset of 1 upwards, both times 2, put the eye at (10, 2,
    // 0).
    EXPECT_NEAR(eye.x, 10, 1e-5);
    EXPECT_NEAR(eye.y, 2, 1e-5);
    // A camera here looks along its own -z, so that direction must come out as +x.
    zuVec3f view = placed(graph, "Side", zuVec3f(0, 0, -1), true);
    EXPECT_NEAR(view.x, 1, 1e-6);
    EXPECT_NEAR(view.y, 0, 1e-6);
    zuVec3f up = placed(graph, "Side", zuVec3f(0, 1, 0), true);
    EXPECT_NEAR(up.y, 1, 1e-6);

    // A node holding more than the camera keeps the camera as a child.
    auto* planCamera = zuFindNodeOf<zuCamera>(graph, "Plan");
    ASSERT_TRUE(planCamera);
    EXPECT_EQ(planCamera->getProjectionMode(), zuCamera::kOrthographic);
    EXPECT_EQ(planCamera->getRight(), 8);
    EXPECT_EQ(planCamera->getTop(), 4);
    EXPECT_EQ(zuChildNames(zuFindNode(graph, "Plan")), (std::vector<std::string>{"Plan", "Ground"}));

    EXPECT_TRUE(reported("warning: camera \"Nobody\" names no node; it is left out."));
    // Front, Side and Plan; the camera without a node is reported and not counted.
    EXPECT_EQ(counts.cameras, 3u);
}

TEST_F(SceneExporterTest, LightsLightTheWholeModel) {
    aiLight* sun = addLight(scene.get(), "Sun", aiLightSource_DIRECTIONAL);
    // Two units long, while the exported direction is (0, -1, 0), so it has to be normalised.
    sun->mDirection = aiVector3D(0, -2, 0);
    sun->mColorDiffuse = aiColor3D(1, 0.9f, 0.8f);
    aiLight* lamp = addLight(scene.get(), "Lamp", aiLightSource_SPOT);
    lamp->mAngleInnerCone = 0.34906585f; // 20 degrees
    lamp->mAngleOuterCone = 0.52359878f; // 30 degrees
    lamp->mAttenuationConstant = 1;
    lamp->mAttenuationLinear = 0.5f;
    lamp->mAttenuationQuadratic = 0.25f;
    lamp->mPosition = aiVector3D(0, 1, 0);
    // Has a node but a type that cannot be exported, so the node must stay while the light goes.
    addLight(scene.get(), "Sky", aiLightSource_AMBIENT);
    options.scale = 2;
    scene->mRootNode = node("model", {node("Sun"), node("Lamp", {}, translation(3, 0, 0)), node("Sky")});
    zuNode* graph = exportScene();
    ASSERT_TRUE(graph);

    auto* sunSet = zuFindNodeOf<zuLightSet>(graph, "Sun");
    ASSERT_TRUE(sunSet && sunSet->getLightAttrCount() == 1);
    zuLightAttr* s = sunSet->getLightAttr(0);
    EXPECT_EQ(s->getType(), zuLightAttr::kDirectional);
    EXPECT_EQ(s->getDirection(), zuVec3f(0, -1, 0));
    EXPECT_EQ(s->getDiffuse(), zuVec4f(1, 0.9f, 0.8f, 1));

    auto* lampSet = zuFindNodeOf<zuLightSet>(graph, "Lamp");
    ASSERT_TRUE(lampSet && lampSet->getLightAttrCount() == 1);
    zuLightAttr* l = lampSet->getLightAttr(0);
    EXPECT_EQ(l->getType(), zuLightAttr::kSpot);
    EXPECT_NEAR(l->getCutoff(), 30, 1e-4);
    // The falloff is the width of the soft edge between the cones, 30 - 20 degrees, not the inner
    // angle.
    EXPECT_NEAR(l->getFalloff(), 10, 1e-4);
    // The light's own offset of 1 is scaled by 2 here; its node's 3 becomes the 6 checked below by
    // placed().
    EXPECT_EQ(l->getPosition(), zuVec3f(0, 2, 0));
    // Twice the size, the same light at twice the distance.
    EXPECT_EQ(l->getAttenuation(), zuVec3f(1, 0.25f, 0.0625f));
    EXPECT_EQ(placed(graph, "Lamp", zuVec3f()), zuVec3f(6, 0, 0));

    // Both light everything from the top of the scene.
    auto* top = zuCast<zuLightStateSet>(graph);
    ASSERT_TRUE(top);
    ASSERT_EQ(top->getLightStateAttrCount(), 2);
    // Compares pointers: the state at the top refers to the same light that stands at its node, so
    // moving the node moves the light that falls on the model.
    EXPECT_EQ(top->getLightStateAttr(0)->getLight(), s);
    EXPECT_EQ(top->getLightStateAttr(1)->getLight(), l);

    EXPECT_TRUE(
        reported("warning: light \"Sky\" is an ambient light, which no light builder describes; it is left "
                 "out."));
    EXPECT_TRUE(zuFindNodeOf<zuTransform>(graph, "Sky")) << "its node stays";
    EXPECT_EQ(counts.lights, 2u);
}

TEST(zuModelReader, FacesThatReadOutsideTheMeshOrAtNoNumberAreLeftOut) {
    aiScene scene;
    auto* mesh = new aiMesh();
    mesh->mName = "Hull";
    mesh->mNumVertices = 4;
    // Vertex 3 is not a number in x, which makes each face that uses it worthless.
    mesh->mVertices = new aiVector3D[4]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {kNaN, 0, 0}};
    // Normal 1 is spoilt as well, but its vertex has a good position, so the faces using it stay.
    mesh->mNormals = new aiVector3D[4]{{0, 0, 1}, {0, kNaN, 1}, {0, 0, 1}, {0, 0, 1}};
    mesh->mNumFaces = 5;
    mesh->mFaces = new aiFace[5];
    // Sets a face's corners, with a null array when there are none, as the face would otherwise
    // own an array of length zero.
    auto corners = [](aiFace& f, std::vector<unsigned> v) {
        f.mNumIndices = static_cast<unsigned>(v.size());
        f.mIndices = v.empty() ? nullptr : new unsigned[v.size()];
        for (size_t i = 0; i < v.size(); ++i) f.mIndices[i] = v[i];
    };
    corners(mesh->mFaces[0], {0, 7, 2}); // outside
    corners(mesh->mFaces[1], {});        // no corners
    corners(mesh->mFaces[2], {0, 3, 2}); // at a position that is not a number
    corners(mesh->mFaces[3], {0, 1, 2});
    corners(mesh->mFaces[4], {1, 2});
    scene.mNumMeshes = 1;
    scene.mMeshes = new aiMesh* [1] { mesh };

    zuReportCapture capture;
    // Works on the mesh in place, so the pointer kept above shows the result.
    zuModelReader::repair(&scene);
    ASSERT_EQ(mesh->mNumFaces, 2u);
    EXPECT_EQ(mesh->mFaces[0].mNumIndices, 3u);
    // The kept faces move to the front in their order: old face 3 is now face 0. Its second corner
    // is 1, where the dropped faces had 7 and 3.
    EXPECT_EQ(mesh->mFaces[0].mIndices[1], 1u);
    EXPECT_EQ(mesh->mFaces[1].mNumIndices, 2u);
    // A triangle and a line remain, and the mesh's types are worked out from them; the test itself
    // never set the field.
    EXPECT_EQ(mesh->mPrimitiveTypes, unsigned(aiPrimitiveType_TRIANGLE | aiPrimitiveType_LINE));
    // The whole normal is zeroed, including its good z of 1.
    EXPECT_EQ(mesh->mNormals[1], aiVector3D(0, 0, 0));
    // No face uses this vertex any longer, but it stays in the array and so must hold a finite
    // number.
    EXPECT_TRUE(std::isfinite(mesh->mVertices[3].x));
    EXPECT_EQ(capture.reports(),
              (std::vector<std::string>{
                  "warning: mesh \"Hull\": 1 faces without corners are left out.",
                  "warning: mesh \"Hull\": 1 faces with a corner outside its 4 vertices are left out.",
                  "warning: mesh \"Hull\": 1 faces with a position that is not a finite number are left out.",
                  "warning: mesh \"Hull\": 1 normals, colours or texture coordinates that are not finite "
                  "numbers are "
                  "set to zero."}));
}

} // namespace
