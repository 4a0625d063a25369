// The text dump of tree builders: the exact text of each kind (golden files beside this test; run
// with ZU_UPDATE_GOLDEN=1 to write them anew), the read-back into builders that validate to the
// same scene, and what bad dumps give.
#include "fixtures/zuSceneBuilderFixture.h"

#include "foundation/core/tests/fixtures/zuFileSizeLimit.h"
#include "foundation/core/zuDirectoryPrinter.h"
#include "foundation/core/zuFileTransaction.h"
#include "scenesmith/appearance/zuImpMultiTextureShaderBuilder.h"
#include "scenesmith/geometry/zuImpGeometryBuilder.h"
#include "scenesmith/geometry/zuImpGeometryBuilder2.h"
#include "scenesmith/scene/zuImpGroupBuilder.h"
#include "scenesmith/scene/zuImpLodBuilder.h"
#include "scenesmith/scene/zuImpXMLDump.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

zuMatrix44f translation(float x, float y, float z) {
    zuMatrix44f m;
    m.data()[12] = x, m.data()[13] = y, m.data()[14] = z;
    return m;
}

class XMLDump : public SceneBuilderTest {
protected:
    void SetUp() override {
        SceneBuilderTest::SetUp();
        dir = fs::path(::testing::TempDir()) /
              (std::string("zudump_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        SceneBuilderTest::TearDown();
    }
    std::string at(const char* name) const { return (dir / name).string(); }

    // A mesh with every table: normals, colours, two coordinate sets, two shader slots (one
    // empty), a triangle without a coordinate entry, a name with a double quote, two keys.
    zuSmartPointer<zuImpGeometryBuilder> fullMesh(zuImpSceneGraphBuilder* root) {
        zuSmartPointer<zuImpGeometryBuilder> m = zuCreate<zuImpGeometryBuilder>(zuGetMemoryPool("Geometry"));
        m->setName("wall \"north\"");
        m->setRoot(root);
        m->setVerticesCount(4);
        const zuVec3f p[4] = {{0, 0, 0}, {2, 0, 0}, {2, 1.5f, 0}, {0, 1.5f, -0.25f}};
        for (int i = 0; i < 4; ++i) m->setVertex(i, p[i]);
        m->setNormalCount(2);
        m->setNormal(0, {0, 0, 1});
        m->setNormal(1, {0, 0.5f, 0.75f});
        m->setVertexColorCount(2);
        m->setVertexColor(0, {1, 0.5f, 0.25f, 1});
        m->setVertexColor(1, {0, 0, 0, 0.5f});
        m->setUVSetCount(2);
        m->setTextureCoordCount(0, 3);
        m->setTextureCoord(0, 0, {0, 0, 0});
        m->setTextureCoord(0, 1, {1, 0, 0});
        m->setTextureCoord(0, 2, {1, 1, 0});
        m->setTextureCoordCount(1, 1);
        m->setTextureCoord(1, 0, {0.5f, 0.5f, 1});
        zuSmartPointer<zuImpTriangle> a = zuCreate<zuImpTriangle>(), b = zuCreate<zuImpTriangle>();
        a->setPointIndices(0, 1, 2);
        a->setNormalIndices(0, 0, 1);
        a->setColorIndices(0, 1, 0);
        a->appendTextureCoords(0, 0, 1, 2);
        b->setShaderIndex(1);
        b->setPointIndices(0, 2, 3);
        b->setNormalIndices(1, 1, 1);
        b->setColorIndices(1, 1, 1);
        m->addTriangle(a);
        m->addTriangle(b);
        m->setShaderCount(2);
        // A shader with one layer, on a white material, as the dump's reader makes them.
        zuSmartPointer<zuImpMultiTextureShaderBuilder> shader = zuCreate<zuImpMultiTextureShaderBuilder>();
        shader->getMaterial()->setDiffuse(zuVec4f(1, 1, 1, 1));
        zuSmartPointer<zuImpDiffuseShaderChannel> layer = zuCreate<zuImpDiffuseShaderChannel>();
        zuSmartPointer<zuImpStringId> texture = zuCreate<zuImpStringId>();
        texture->setString("bark \"old\".png");
        layer->setTextureIdentifier(texture);
        layer->setUVSetIndex(0);
        shader->appendChannel(layer);
        m->setShader(0, shader);
        m->getTransformBuilder()->addKeyFrame(0.0f, translation(1, 2, 3));
        m->getTransformBuilder()->addKeyFrame(1.5f, translation(1, 2.5f, 3));
        return m;
    }
    // A mesh with positions and triangles only.
    zuSmartPointer<zuImpGeometryBuilder> plainMesh(zuImpSceneGraphBuilder* root) {
        zuSmartPointer<zuImpGeometryBuilder> m = zuCreate<zuImpGeometryBuilder>(zuGetMemoryPool("Geometry"));
        m->setRoot(root);
        m->setVerticesCount(3);
        m->setVertex(1, {1, 0, 0});
        m->setVertex(2, {0, 1, 0});
        zuSmartPointer<zuImpTriangle> t = zuCreate<zuImpTriangle>();
        t->setPointIndices(0, 1, 2);
        m->addTriangle(t);
        return m;
    }
    // The scene: a group with the full mesh and a level-of-detail group (which dumps its transform
    // alone), the plain mesh, and an empty object with a key.
    void buildScene(zuImpSceneGraphBuilder* root) {
        zuSmartPointer<zuImpGroupBuilder> house = zuCreate<zuImpGroupBuilder>(zuGetMemoryPool("Node"));
        house->setRoot(root);
        house->getTransformBuilder()->addKeyFrame(0.0f, translation(10, 0, 0));
        root->appendChild(house);
        zuSmartPointer<zuImpGeometryBuilder> wall = fullMesh(root);
        house->appendChild(wall);
        zuSmartPointer<zuImpLodBuilder> lod = zuCreate<zuImpLodBuilder>(zuGetMemoryPool("Node"));
        lod->setRoot(root);
        house->appendChild(lod);
        zuSmartPointer<zuImpGeometryBuilder> plain = plainMesh(root);
        root->appendChild(plain);
        zuSmartPointer<zuImpEmptyObjectBuilder> marker =
            zuCreate<zuImpEmptyObjectBuilder>(zuGetMemoryPool("Node"));
        marker->setRoot(root);
        marker->getTransformBuilder()->addKeyFrame(0.0f, translation(0, 0, 5));
        root->appendChild(marker);
        // As an exporter does: transforms made, meshes deferred to the scene's validation.
        house->validateTransform();
        wall->validateTransform();
        plain->validateTransform();
        marker->validateTransform();
        wall->validate();
        plain->validate();
    }

    // What a builder writes, alone, into a dump file of its own.
    std::string dumpOf(const std::function<bool(zuImpSceneGraphBuilder*)>& write) {
        const std::string name = at("dumpXML");
        zuSmartPointer<zuImpSceneGraphBuilder> writer = zuCreate<zuImpSceneGraphBuilder>();
        writer->getFileXML()->setFileName(name.c_str());
        EXPECT_TRUE(write(writer));
        EXPECT_FALSE(writer->getFileXML()->isOpen()) << "the write that opened the file closes it";
        return bytesOf(name);
    }
    void expectGolden(const std::string& text, const char* golden) {
        const fs::path file = fs::path(__FILE__).parent_path() / "fixtures" / "dump" / golden;
        if (std::getenv("ZU_UPDATE_GOLDEN")) std::ofstream(file, std::ios::binary) << text;
        const std::string expected = bytesOf(file);
        ASSERT_FALSE(expected.empty()) << file;
        EXPECT_EQ(text, expected) << golden;
    }
    // A file holding `text`, opened for reading as the root's dump file.
    zuSmartPointer<zuFile> dumpFile(zuImpSceneGraphBuilder* root, const std::string& text) {
        {
            std::ofstream out(at("in.txt"), std::ios::binary | std::ios::trunc);
            out << text;
        }
        zuSmartPointer<zuFile> f = zuCreate<zuFile>();
        EXPECT_TRUE(f->open(at("in.txt").c_str(), "r"));
        root->setFileXML(f);
        return f;
    }
    // The validated scene as text: every node and attribute with its fields and values.
    static std::string sceneText(zuImpSceneGraphBuilder* root) {
        zuSmartPointer<zuDirectory> d = zuCreate<zuDirectory>();
        d->appendObject(root->getSceneInfo());
        zuDirectoryPrinter::Options o;
        o.maxValues = 1000;
        return zuDirectoryPrinter(o).print(d);
    }

    fs::path dir;
};

TEST_F(XMLDump, EachKindWritesItsElement) {
    struct Case {
        const char* golden;
        std::function<bool(zuImpSceneGraphBuilder*)> write;
    };
    const Case cases[] = {
        {"transform.golden",
         [](zuImpSceneGraphBuilder* root) {
             zuImpXMLWriteScope scope(root);
             zuSmartPointer<zuImpTransformBuilder> t = zuCreate<zuImpTransformBuilder>();
             t->addKeyFrame(0.25f, translation(1, -2, 0.5f));
             zuMatrix44f scale;
             scale.data()[0] = 2, scale.data()[5] = 3, scale.data()[10] = 4;
             t->addKeyFrame(0.0f, scale);
             t->addTranslationKeyFrame(0.0f, zuVec3f(9, 9, 9)); // component keys are not written
             return scope.finish(t->writeXMLFile(scope.file()));
         }},
        {"mesh.golden", [this](zuImpSceneGraphBuilder* root) { return fullMesh(root)->writeXMLFile(root); }},
        {"plain-mesh.golden",
         [this](zuImpSceneGraphBuilder* root) { return plainMesh(root)->writeXMLFile(root); }},
        {"other-kinds.golden",
         [](zuImpSceneGraphBuilder* root) {
             zuSmartPointer<zuImpLodBuilder> lod = zuCreate<zuImpLodBuilder>();
             lod->getTransformBuilder()->addKeyFrame(2.0f, translation(0, 1, 0));
             return lod->writeXMLFile(root);
         }},
        {"scene.golden",
         [this](zuImpSceneGraphBuilder* root) {
             buildScene(root);
             return root->writeXMLFile(root);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        expectGolden(dumpOf(c.write), c.golden);
    }
    EXPECT_TRUE(reports().empty()) << reports()[0];
}

// Read back, the dump gives builders that validate to the scene the originals validate to (the
// dump keeps no group names: the scene here has none), and that dump the same text again.
TEST_F(XMLDump, ADumpReadsBackIntoBuildersThatValidateToTheSameScene) {
    buildScene(sgb);
    ASSERT_TRUE(sgb->writeXMLFile(at("scene.dump").c_str()));
    const std::string first = bytesOf(at("scene.dump"));

    zuSmartPointer<zuImpSceneGraphBuilder> back = zuCreate<zuImpSceneGraphBuilder>();
    ASSERT_TRUE(back->readXMLFile(at("scene.dump").c_str())) << (reports().empty() ? "" : reports()[0]);
    ASSERT_EQ(back->getChildCount(), 3);
    auto* house = zuCast<zuImpGroupBuilder>(back->getChild(0));
    ASSERT_NE(house, nullptr);
    ASSERT_EQ(house->getChildCount(), 2);
    auto* wall = zuCast<zuImpGeometryBuilder>(house->getChild(0));
    ASSERT_NE(wall, nullptr);
    EXPECT_STREQ(wall->getName(), "wall _north_");
    EXPECT_EQ(wall->getSceneGraphBuilder(), back.get());
    EXPECT_EQ(wall->getTriangleCount(), 2);
    EXPECT_NE(zuCast<zuImpEmptyObjectBuilder>(house->getChild(1)), nullptr)
        << "the level of detail's transform";
    EXPECT_NE(zuCast<zuImpEmptyObjectBuilder>(back->getChild(2)), nullptr);
    EXPECT_NE(house->getTransformNode(), nullptr) << "validateTransform ran";
    EXPECT_EQ(back->getAnimationEnd(), 1.5) << "the mesh's keys widened the range";

    // Dumped again, the text is the same but for the layer's texture, whose file name the reader
    // took as beside the dump.
    ASSERT_TRUE(back->writeXMLFile(at("again.dump").c_str()));
    std::string expected = first;
    const std::string layer = "filename=\"bark _old_.png\"";
    ASSERT_NE(expected.find(layer), std::string::npos);
    expected.replace(expected.find(layer), layer.size(), "filename=\"" + at("bark _old_.png") + "\"");
    EXPECT_EQ(bytesOf(at("again.dump")), expected);

    // Both validate to the same scene. The names are the dump's (quotes as underscores, a mesh
    // without a name as "NoName"), and the originals' level of detail, which builds a node of its
    // own, is left out of the comparison.
    zuSmartPointer<zuImpSceneGraphBuilder> original = zuCreate<zuImpSceneGraphBuilder>();
    buildScene(original);
    auto* originalHouse = zuCast<zuImpGroupBuilder>(original->getChild(0));
    originalHouse->getChild(0)->setName("wall _north_");
    original->getChild(1)->setName("NoName");
    originalHouse->getChildList()->remove(1);
    house->getChildList()->remove(1);
    original->validate();
    back->validate();
    EXPECT_EQ(sceneText(back), sceneText(original));
    EXPECT_NE(sceneText(back).find("wall _north_"), std::string::npos);
}

// A group counts only the children that write an element (the module builder writes none), so
// that its dump reads back.
TEST_F(XMLDump, KindsWithoutAnElementAreNotCounted) {
    zuSmartPointer<zuImpGeometryBuilder2> modules =
        zuCreate<zuImpGeometryBuilder2>(zuGetMemoryPool("Geometry"));
    modules->setRoot(sgb);
    sgb->appendChild(modules);
    sgb->appendChild(plainMesh(sgb));
    ASSERT_TRUE(sgb->writeXMLFile(at("scene.dump").c_str()));
    EXPECT_EQ(bytesOf(at("scene.dump")).rfind("<group number=1>\n<mesh name=\"NoName\">", 0), 0u);
    zuSmartPointer<zuImpSceneGraphBuilder> back = zuCreate<zuImpSceneGraphBuilder>();
    ASSERT_TRUE(back->readXMLFile(at("scene.dump").c_str()));
    ASSERT_EQ(back->getChildCount(), 1);
    EXPECT_NE(zuCast<zuImpGeometryBuilder>(back->getChild(0)), nullptr);
}

// A dump from outside that does not read: false, the file back where the element began, and
// nothing of it in the scene; no count allocates before its lines are there.
TEST_F(XMLDump, BadDumpsAreRefusedWithTheFileRewound) {
    const std::string good = dumpOf([this](zuImpSceneGraphBuilder* root) {
        root->appendChild(plainMesh(root));
        root->appendChild(fullMesh(root));
        return root->writeXMLFile(root);
    });
    auto edit = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? s : s.replace(at, from.size(), to);
    };
    // Groups nested `levels` deep under the root, each with its transform and closing.
    auto nested = [](int levels) {
        std::string s = "<group number=1>\n";
        for (int i = 0; i < levels; ++i)
            s += "<group number=" + std::string(i + 1 < levels ? "1" : "0") + ">\n";
        for (int i = 0; i <= levels; ++i) s += "<matrices number=0>\n</matrices>\n</group>\n";
        return s;
    };
    const std::string deep = nested(zuImpXMLDump::kMaxDepth);
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"empty", ""},
        {"truncated in a table", good.substr(0, good.find("<vtx Id=1"))},
        {"truncated in a triangle", good.substr(0, good.find("<pt vtxId=1") + 4)},
        {"truncated before the end", good.substr(0, good.size() - 3)},
        {"more vertices counted than follow", edit("<vertices number=3>", "<vertices number=4>")},
        {"a count of two billion", edit("<triangles number=2>", "<triangles number=2000000000>")},
        {"a count beyond int", edit("<vertices number=4>", "<vertices number=4294967296>")},
        {"a negative count", edit("<colors number=2>", "<colors number=-2>")},
        {"a number that does not parse", edit("x=2.000000", "x=2.0.0")},
        {"a float beyond float", edit("x=2.000000", "x=1e39")},
        {"an Id out of its place", edit("<vtx Id=1 x=1", "<vtx Id=7 x=1")},
        {"a point past the vertices", edit("<pt vtxId=2>", "<pt vtxId=3>")},
        {"a negative point", edit("<pt vtxId=2>", "<pt vtxId=-1>")},
        {"a normal past the normals", edit("normId=1", "normId=2")},
        {"a colour past the colours", edit("colId=1", "colId=9")},
        {"a missing normal index", edit(" normId=0 colId=0", " colId=0")},
        {"one corner without a coordinate entry", edit("uvwId=1", "uvwId=-1")},
        {"a coordinate index below -1", edit("uvwId=1", "uvwId=-5")},
        {"a name never closed", edit("\"wall _north_\"", "\"wall")},
        {"the closing of the coordinate set as it opens", edit("</texturesUVW>", "</textureUVW>")},
        {"a second group where a mesh was",
         edit("<mesh name=\"NoName\">", "<group number=1>\n<mesh name=\"NoName\">")},
        {"groups nested too deep", deep},
        {"text after a count", edit("<group number=2>", "<group number=2x>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zuSmartPointer<zuImpSceneGraphBuilder> root = zuCreate<zuImpSceneGraphBuilder>();
        zuSmartPointer<zuFile> f = dumpFile(root, c.text);
        EXPECT_FALSE(root->readXMLFile(root, "in.txt"));
        EXPECT_EQ(f->savePosition(), 0);
        EXPECT_EQ(root->getChildCount(), 0);
        EXPECT_EQ(root->getTransformBuilder()->getKeyCount(), 0);
        root->validate(); // nothing was put on the delayed list
        EXPECT_EQ(zuCast<zuGroup>(root->getNode())->getChildCount(), 0);
    }
    // The good dump reads, and so does one with blank lines between its lines; groups nested as
    // deep as the limit allows read too.
    std::string spaced;
    for (char ch : good) spaced += ch == '\n' ? std::string("\n\n") : std::string(1, ch);
    for (const std::string& text : {good, spaced}) {
        zuSmartPointer<zuImpSceneGraphBuilder> root = zuCreate<zuImpSceneGraphBuilder>();
        dumpFile(root, text);
        EXPECT_TRUE(root->readXMLFile(root, "in.txt"));
        EXPECT_EQ(root->getChildCount(), 2);
    }
    zuSmartPointer<zuImpSceneGraphBuilder> root = zuCreate<zuImpSceneGraphBuilder>();
    dumpFile(root, nested(zuImpXMLDump::kMaxDepth - 1));
    EXPECT_TRUE(root->readXMLFile(root, "in.txt"));
    EXPECT_EQ(root->getChildCount(), 1);
}

// A failed element inside a dump leaves the file where that element began, so that the reader
// of its parent can try another kind there; and the named read reports where the text stopped.
TEST_F(XMLDump, AFailedElementRewindsToWhereItBegan) {
    const std::string good = dumpOf([this](zuImpSceneGraphBuilder* root) {
        root->appendChild(plainMesh(root));
        return root->writeXMLFile(root);
    });
    const size_t mesh = good.find("<mesh");
    zuSmartPointer<zuFile> f = dumpFile(sgb, good);
    ASSERT_TRUE(f->rewind(int64_t(mesh)));
    zuSmartPointer<zuImpGroupBuilder> group = zuCreate<zuImpGroupBuilder>();
    EXPECT_FALSE(group->readXMLFile(sgb, "in.txt")) << "a mesh is no group";
    EXPECT_EQ(f->savePosition(), int64_t(mesh));
    zuSmartPointer<zuImpGeometryBuilder> m = zuCreate<zuImpGeometryBuilder>();
    EXPECT_TRUE(m->readXMLFile(sgb, "in.txt"));
    EXPECT_EQ(m->getVerticesCount(), 3);
    EXPECT_EQ(good.compare(size_t(f->savePosition()), std::string::npos,
                           "<matrices number=0>\n</matrices>\n</group>\n"),
              0);

    std::ofstream(at("broken.dump"), std::ios::binary) << good.substr(0, good.find("</triangles>"));
    _capture.clear();
    EXPECT_FALSE(sgb->readXMLFile(at("broken.dump").c_str()));
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0], "warning: The dump " + at("broken.dump") +
                                " is not read back: its text stops matching the dump at byte " +
                                std::to_string(good.find("</triangles>")) + ".");
    _capture.clear();
    zuSmartPointer<zuImpGeometryBuilder> orphan = zuCreate<zuImpGeometryBuilder>();
    EXPECT_FALSE(orphan->readXMLFile(nullptr, "walls.dump"));
    EXPECT_EQ(reports(),
              std::vector<std::string>{"error: Scene graph builder is NULL, cannot read walls.dump"});
}

// A dump is written as one file: one that cannot be completed leaves the earlier dump.
TEST_F(XMLDump, AFailedDumpWriteLeavesTheEarlierDump) {
    sgb->appendChild(plainMesh(sgb));
    ASSERT_TRUE(sgb->writeXMLFile(at("scene.dump").c_str()));
    const std::string before = bytesOf(at("scene.dump"));
    zuSmartPointer<zuImpGeometryBuilder> big = plainMesh(sgb);
    big->setVerticesCount(20000);
    sgb->appendChild(big);
    {
        zuFileSizeLimit full(64 * 1024);
        ASSERT_TRUE(full.isActive());
        EXPECT_FALSE(sgb->writeXMLFile(at("scene.dump").c_str()));
    }
    EXPECT_EQ(bytesOf(at("scene.dump")), before);
    int temporaries = 0;
    for (const auto& e : fs::directory_iterator(dir))
        temporaries += e.path().filename().string().find(zuFileTransaction::kInfix) != std::string::npos;
    EXPECT_EQ(temporaries, 0);
    EXPECT_FALSE(sgb->getFileXML()->isOpen());
}

} // namespace
