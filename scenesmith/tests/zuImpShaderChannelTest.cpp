// Shader channels: UV transforms static and animated, cube faces, and what a scene file keeps.
#include "fixtures/zuSceneBuilderFixture.h"

#include "foundation/core/zuZUBFile.h"
#include "scenesmith/appearance/zuImpEnvironmentChannel.h"
#include "scenesmith/appearance/zuImpOpacityChannel.h"

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Channels = SceneBuilderTest;

// Starts from the default matrix, which the tests take for identity, and overwrites only two
// diagonal elements and element 12. So scaleUV(1, 1, x) differs from identity in the shift alone,
// which the tolerance cases below rely on.
zuMatrix44f scaleUV(float s, float t, float shiftS = 0) {
    zuMatrix44f m;
    m.data()[0] = s;
    m.data()[5] = t;
    m.data()[12] = shiftS;
    return m;
}

// The steps build on one another with a single channel: no transform, one static key, that key
// replaced, then a second key that makes the channel animated. Reordering them changes the
// expected key counts.
TEST_F(Channels, AStaticUVTransformIsTheOneKeyAndAnAnimatedOneIsLeftAlone) {
    zuSmartPointer<zuImpDiffuseShaderChannel> c =
        zuCreate<zuImpDiffuseShaderChannel>(zuGetMemoryPool("Shader"));
    EXPECT_EQ(c->getUVTransform(), zuMatrix44f()) << "no transform builder: identity";

    c->setUVTransform(scaleUV(2, 3));
    // This pointer is held across the later calls, so the key counts read through it also show
    // that the channel goes on using the same builder.
    zuImpTransformBuilder* t = c->getTransformBuilder();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getMemoryPool(), zuGetMemoryPool("Shader")) << "made in the channel's pool";
    ASSERT_EQ(t->getKeyCount(), 1);
    // The static transform is stored as a key at time 0. The cast is unchecked and relies on the
    // key pool holding float identifiers.
    EXPECT_EQ(static_cast<zuImpFloatId*>(t->getKeyPool()->getIdentifier(0))->getValue(), 0.0f);
    EXPECT_EQ(c->getUVTransform(), scaleUV(2, 3));

    c->setUVTransform(scaleUV(4, 5));
    EXPECT_EQ(t->getKeyCount(), 1) << "a second call replaces the matrix";
    EXPECT_EQ(c->getUVTransform(), scaleUV(4, 5));

    // A second key at time 1 makes the channel animated. The getter then answers identity,
    // although key 0 still holds scaleUV(4, 5).
    t->addKeyFrame(1.0f, scaleUV(6, 7));
    EXPECT_EQ(c->getUVTransform(), zuMatrix44f()) << "animated: no static transform";
    // This call must change nothing: it leaves one warning, and both keys keep the matrices they
    // had before it.
    c->setUVTransform(scaleUV(8, 9));
    EXPECT_EQ(reports(),
              std::vector<std::string>{"warning: There is already key frames on the channel shader, You "
                                       "cannot specify a static UV transform."});
    ASSERT_EQ(t->getKeyCount(), 2);
    EXPECT_EQ(t->getKeyMatrix(0), scaleUV(4, 5));
    EXPECT_EQ(t->getKeyMatrix(1), scaleUV(6, 7));
}

// Each pair is compared in both directions, because a test on the signed difference could pass one
// way and fail the other. The last two cases bracket the tolerance: the smallest normal float is
// about 1.18e-38, so a shift of 1e-39 counts as equal and one of 2.4e-38 does not.
TEST_F(Channels, UVTransformsCompareByTheMagnitudeOfTheirDifference) {
    zuMatrix44f flip = scaleUV(-1, -1); // identity minus flip is positive, flip minus identity negative
    struct Case {
        const char* name;
        zuMatrix44f a, b;
        bool same;
    } cases[] = {
        {"equal", scaleUV(2, 2), scaleUV(2, 2), true},
        {"larger", scaleUV(2, 2), zuMatrix44f(), false},
        {"smaller everywhere it differs", zuMatrix44f(), scaleUV(2, 2), false},
        {"mirrored", flip, zuMatrix44f(), false},
        {"mirrored the other way", zuMatrix44f(), flip, false},
        {"a subnormal shift", zuMatrix44f(), scaleUV(1, 1, 1e-39f), true},
        {"twice the smallest normal float", zuMatrix44f(), scaleUV(1, 1, 2.4e-38f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new pair for each case keeps an earlier transform from leaking in. Identity is set
        // explicitly as well, so both channels have always been given a transform.
        zuSmartPointer<zuImpShaderChannel> a = zuCreate<zuImpShaderChannel>(),
                                           b = zuCreate<zuImpShaderChannel>();
        a->setUVTransform(c.a);
        b->setUVTransform(c.b);
        EXPECT_EQ(a->hasSameUVTransform(b), c.same);
        EXPECT_EQ(b->hasSameUVTransform(a), c.same);
    }
}

// The numbers matter because the setter takes a plain int: FACE_UP used as an index further down
// has to mean slot 2.
TEST_F(Channels, CubeFacesAreNumberedAndStoredWithTheirRotations) {
    const std::pair<const char*, int> faces[] = {{"FACE_RIGHT", 0}, {"FACE_LEFT", 1},  {"FACE_UP", 2},
                                                 {"FACE_DOWN", 3},  {"FACE_FRONT", 4}, {"FACE_BACK", 5}};
    zuMetaEnum* e = zuMetaEnum::findMetaEnum("CubeFace");
    ASSERT_TRUE(e);
    for (auto [name, value] : faces) {
        // -1 is no face number, so a lookup that leaves v untouched cannot pass for FACE_RIGHT,
        // which is 0.
        int v = -1;
        EXPECT_TRUE(e->getValue(name, v)) << name;
        EXPECT_EQ(v, value) << name;
    }

    zuSmartPointer<zuImpEnvironmentChannel> env = zuCreate<zuImpEnvironmentChannel>();
    // Holds a reference of its own to each identifier, which keeps the pointer comparisons valid
    // and makes the reference count at the end meaningful.
    std::vector<zuSmartPointer<zuImpStringId>> ids;
    for (int f = 0; f < 6; ++f) {
        ids.push_back(id(("face" + std::to_string(f)).c_str()));
        // The angles run from 0 to 450 degrees. Face 5 must give back 450 and not 90, so rotations
        // are stored without wrapping.
        env->setCubeFaceTexture(f, ids.back(), 90.0f * f);
    }
    env->setCubeFaceTexture(6, id("beyond"), 1); // ignored
    env->setCubeFaceTexture(-1, id("before"), 1);
    // Read only after the two out-of-range calls, so this also shows that they did not spill into
    // face 0 or face 5.
    for (int f = 0; f < 6; ++f) {
        EXPECT_EQ(env->getFaceTextureIdentifier(f), ids[static_cast<size_t>(f)].get());
        EXPECT_EQ(env->getFaceRotation(f), 90.0f * f);
    }
    // Reading outside 0 to 5 is allowed and gives null for the texture and 0 for the rotation.
    EXPECT_EQ(env->getFaceTextureIdentifier(6), nullptr);
    EXPECT_EQ(env->getFaceRotation(-1), 0.0f);
    // Passing null is how a face is cleared.
    env->setCubeFaceTexture(zuImpEnvironmentChannel::FACE_UP, nullptr, 0);
    EXPECT_EQ(env->getFaceTextureIdentifier(zuImpEnvironmentChannel::FACE_UP), nullptr);
    // The one reference left is the one in ids; a count of 2 would mean the channel still held the
    // old texture.
    EXPECT_EQ(ids[2]->getRefCount(), 1) << "the channel let go of the face it replaced";
}

// Three kinds of channel go through one file and are read back by position, so the order of the
// appendObject calls has to match the getObject indices below.
TEST_F(Channels, EveryKindComesBackFromASceneFile) {
    zuSmartPointer<zuImpReflectionShaderChannel> refl = zuCreate<zuImpReflectionShaderChannel>();
    refl->setName("chrome");
    refl->setReflectionAmount(0.25f);
    refl->setUVSetIndex(1);
    refl->setTextureStage(2);
    refl->getBlendType()->makeAdditiveBlending();
    refl->setUVTransform(scaleUV(2, 4));
    // Face 3 has no texture but still gets a rotation of 135 degrees, so the file must keep an
    // empty slot in place and its angle with it.
    for (int f = 0; f < 6; ++f)
        refl->setCubeFaceTexture(f, f == 3 ? nullptr : id(("sky" + std::to_string(f)).c_str()), 45.0f * f);
    refl->setSpheremapIdentifier(id("sphere"));
    zuSmartPointer<zuImpDiffuseShaderChannel> diffuse = zuCreate<zuImpDiffuseShaderChannel>();
    diffuse->setFunction(zuMultiTextureExt::ADD);
    diffuse->setTextureIdentifier(id("brick"));
    zuSmartPointer<zuImpOutlineChannel> outline = zuCreate<zuImpOutlineChannel>();
    outline->setDrawFeatureLines(true);
    outline->setThresholdAngle(30);

    std::string dir = (std::filesystem::temp_directory_path() / "zuchannel-XXXXXX").string();
    // mkdtemp overwrites the X characters inside dir itself, so the file path can only be put
    // together after this call.
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    const std::string file = dir + "/channels.zub";
    zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
    out->appendObject(refl);
    out->appendObject(diffuse);
    out->appendObject(outline);
    ASSERT_EQ(out->write(file.c_str()), 1);
    zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
    ASSERT_TRUE(in->read(file.c_str()));
    // The objects are in memory once read returns, so the directory can go before the checks, and
    // a failing check below leaves nothing on disk.
    std::filesystem::remove_all(dir);
    ASSERT_EQ(in->getObjectCount(), 3u);

    // The cast gives null when the object came back as another type, so it checks the stored type
    // as well. The raw pointer is good only while the file object keeps the channel.
    auto* r = zuCast<zuImpReflectionShaderChannel>(in->getObject(0));
    ASSERT_TRUE(r);
    EXPECT_STREQ(r->getName(), "chrome");
    EXPECT_EQ(r->getReflectionAmount(), 0.25f);
    EXPECT_EQ(r->getUVSetIndex(), 1);
    EXPECT_EQ(r->getTextureStage(), 2);
    // Additive blending was set through a helper; the destination function ONE is the part of it
    // looked for after loading.
    EXPECT_EQ(r->getBlendType()->getDestinationFunction(), ZU_GFX_BLENDING_FUNCTION_ONE);
    EXPECT_EQ(r->getUVTransform(), scaleUV(2, 4));
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        if (f == 3) {
            EXPECT_EQ(r->getFaceTextureIdentifier(f), nullptr);
        } else {
            ASSERT_TRUE(r->getFaceTextureIdentifier(f));
            EXPECT_EQ(std::string(r->getFaceTextureIdentifier(f)->getString()), "sky" + std::to_string(f));
        }
        EXPECT_EQ(r->getFaceRotation(f), 45.0f * f);
    }
    ASSERT_TRUE(r->getSpheremapIdentifier());
    EXPECT_STREQ(r->getSpheremapIdentifier()->getString(), "sphere");
    auto* d = zuCast<zuImpDiffuseShaderChannel>(in->getObject(1));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->getFunction(), zuMultiTextureExt::ADD);
    EXPECT_STREQ(d->getTextureIdentifierText(), "brick");
    auto* o = zuCast<zuImpOutlineChannel>(in->getObject(2));
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->getDrawFeatureLines());
    EXPECT_EQ(o->getThresholdAngle(), 30.0f);
    // This offset was never set above, so 0.01 is the default surviving the round trip.
    EXPECT_EQ(o->getFeatureLineOffset(), 0.01f);
    // Neither writing nor reading may report anything, not even for the empty cube face.
    EXPECT_TRUE(reports().empty()) << testing::PrintToString(reports());
}

} // namespace
