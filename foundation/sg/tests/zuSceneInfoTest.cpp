/*
 * Builds small graphs in memory and checks what scene-level objects derive from them. The scene
 * info walks the graph it is given to collect textures, camera paths and the animation's time
 * span; these results are snapshots, so a graph edit shows after the matching update call. Other
 * tests drive switches by time or by mask, hold user properties, and pin the field layout that
 * links a depth-of-field camera to its shader. Classes are registered before each test, because
 * creation and field lookup go through their metadata.
 */
#include "foundation/sg/zuSceneInfo.h"
#include "foundation/attrs/zuTextureAttr.h"
#include "foundation/sg/tests/fixtures/zuTestAttrs.h"
#include "foundation/sg/zuAttrSet.h"
#include "foundation/sg/zuDOFCamera.h"
#include "foundation/sg/zuDOFShader.h"
#include "foundation/sg/zuGeometry.h"
#include "foundation/sg/zuHashedUserInfo.h"
#include "foundation/sg/zuIterateGraph.h"
#include "foundation/sg/zuSg.h"
#include "foundation/sg/zuSwitch.h"
#include "foundation/sg/zuTransformSequence.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t kSecond = 1000000000;

class Scene : public ::testing::Test {
protected:
    // Runs before each test, so registration is repeated within one process and has to tolerate
    // that.
    void SetUp() override { zuSg_arkRegister(); }
    // The pool is looked up by name; attributes, geometry and shaders pass their own pool name,
    // while plain nodes take the default.
    template <class T> static zuSmartPointer<T> make(const char* name, const char* pool = "Node") {
        zuSmartPointer<T> n = zuCreate<T>(zuGetMemoryPool(pool));
        n->setName(name);
        return n;
    }
};

TEST_F(Scene, UserInfoHoldsPropertiesInOrder) {
    zuSmartPointer<zuHashedUserInfo> info = make<zuHashedUserInfo>("props");
    zuMemoryPool* pool = zuGetMemoryPool("Node");
    EXPECT_TRUE(info->appendProperty(zuProperty::make("colour", "red", pool)));
    // An empty value is still a value: the lookup further down gives "" for it, whereas an unknown
    // key gives null.
    EXPECT_TRUE(info->appendProperty(zuProperty::make("speed", "", pool)));
    EXPECT_TRUE(info->appendProperty(zuProperty::make("colour", "blue", pool)));
    EXPECT_FALSE(info->appendProperty(nullptr));
    ASSERT_EQ(info->getPropertyCount(), 3);
    EXPECT_STREQ(info->getProperty(1)->getKeyText(), "speed");
    EXPECT_EQ(info->getProperty(1)->getKey()->getMemoryPool(), pool);
    EXPECT_STREQ(info->getValue("colour"), "red"); // the first of equal keys
    EXPECT_STREQ(info->getValue("speed"), "");
    EXPECT_EQ(info->getValue("a key nobody ever used"), nullptr);
    EXPECT_EQ(info->getValue(nullptr), nullptr);
    // A property without a value, as a damaged file may hold.
    zuSmartPointer<zuProperty> bare = zuCreate<zuProperty>();
    // The key is attached by hand because this property is to have a key and no value. It can then
    // be found by key, while asking for its value gives null.
    zuSmartPointer<zuStringKey> key = zuCreate<zuStringKey>();
    key->setText("bare");
    bare->setKey(key);
    info->appendProperty(bare);
    EXPECT_EQ(info->findProperty("bare"), bare.get());
    EXPECT_EQ(info->getValue("bare"), nullptr);
    // Removing the first "colour" uncovers the second, so the lookup moves from "red" to "blue".
    EXPECT_TRUE(info->removeProperty(0));
    EXPECT_STREQ(info->getValue("colour"), "blue");
    // It wraps the node it describes.
    zuSmartPointer<zuNode> node = make<zuNode>("described");
    EXPECT_TRUE(info->appendChild(node));
    EXPECT_EQ(node->getParent(0), info.get());
}

TEST_F(Scene, TextureAndCameraListsFollowTheGraph) {
    zuSmartPointer<zuAttrSet> root = make<zuAttrSet>("root", "Attribute");
    zuSmartPointer<zuTestTextureAttr> t1 = zuCreate<zuTestTextureAttr>(), t2 = zuCreate<zuTestTextureAttr>();
    root->appendAttr(zuCreate<zuTestPointsAttr>()); // not a texture
    root->appendAttr(t1);
    zuSmartPointer<zuGeometry> geo = make<zuGeometry>("geo", "Geometry");
    geo->appendAttr(t2);
    // The texture was already met on the root, so it keeps its first place and the expected order
    // is t1, t2, t3.
    geo->appendAttr(t1); // shared: listed once
    zuSmartPointer<zuTextureAttr> t3 = zuCreate<zuTextureAttr>();
    zuSmartPointer<zuTextureBindAttr> bind = zuCreate<zuTextureBindAttr>();
    bind->setTexture(t3);
    geo->appendAttr(bind); // listed as the texture it binds
    root->appendChild(geo);
    zuSmartPointer<zuGroup> rig = make<zuGroup>("rig");
    zuSmartPointer<zuCamera> camera = make<zuCamera>("camera");
    rig->appendChild(camera);
    root->appendChild(rig);
    // Textures are listed once per object, but cameras are listed once per path, so adding the
    // same group twice gives two entries that end in one camera.
    root->appendChild(rig); // the same camera along a second path

    zuSmartPointer<zuSceneInfo> info = make<zuSceneInfo>("Scene Graph");
    info->setSceneGraph(root);
    info->updateTextureList();
    ASSERT_EQ(info->getTextureList()->getCount(), 3u);
    EXPECT_EQ(info->getTextureList()->get(0), t1.get());
    EXPECT_EQ(info->getTextureList()->get(1), t2.get());
    EXPECT_EQ(info->getTextureList()->get(2), t3.get());
    info->updateCameraList();
    ASSERT_EQ(info->getCameraList()->getCount(), 2u);
    // Both paths start at the scene's root and end at the camera, so comparing the ends holds for
    // either of them.
    for (zuGraphPath* p : *info->getCameraList()) {
        EXPECT_EQ(p->getTop(), camera.get());
        EXPECT_EQ(p->getRoot(), root.get());
    }
    // A copy's lists are its own; updating rebuilds rather than adds.
    zuSmartPointer<zuObject> c = info->createCopy();
    auto* copy = zuCast<zuSceneInfo>(c.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getSceneGraph(), root.get());
    rig->removeChild(0);
    copy->updateCameraList();
    EXPECT_EQ(copy->getCameraList()->getCount(), 0u);
    EXPECT_EQ(info->getCameraList()->getCount(), 2u);
    info->updateCameraList();
    info->updateTextureList();
    EXPECT_EQ(info->getCameraList()->getCount(), 0u);
    // Still three after a second update, which shows that the list is cleared before it is filled.
    EXPECT_EQ(info->getTextureList()->getCount(), 3u);
    EXPECT_TRUE(info->isOfExactType(zuSceneInfo::getClassMeta()));
    EXPECT_TRUE(info->isOfType(zuInfo::getClassMeta()));
}

TEST_F(Scene, AnimationTimeWidensToTheKeys) {
    zuSmartPointer<zuGroup> root = make<zuGroup>("root");
    zuSmartPointer<zuTransform> t = make<zuTransform>("t", "Attribute");
    zuSmartPointer<zuTransformSequence> s = zuCreate<zuTransformSequence>(zuGetMemoryPool("AnimationData"));
    s->setKeyCount(2);
    s->setKeyTime(0, kSecond / 2);
    s->setKeyTime(1, 3 * kSecond);
    t->setTransformSource(s);
    root->appendChild(t);
    zuSmartPointer<zuSceneInfo> info = make<zuSceneInfo>("Scene Graph");
    info->setSceneGraph(root);
    // The range starts as 1 s to 2 s and the keys lie at 0.5 s and 3 s, so both ends have to move
    // outwards.
    info->setStartTime(kSecond);
    info->setEndTime(2 * kSecond);
    info->updateAnimationTime();
    EXPECT_EQ(info->getStartTime(), kSecond / 2);
    EXPECT_EQ(info->getEndTime(), 3 * kSecond);

    zuSmartPointer<zuTimeSwitch> sw = make<zuTimeSwitch>("sw");
    // Start times are given here in seconds as doubles, while the scene info reports nanoseconds:
    // 0.25 becomes kSecond / 4. The new children widen the range again, from 0.5–3 s to 0.25–4 s.
    sw->appendChild(make<zuNode>("early"), 0.25);
    sw->appendChild(make<zuNode>("late"), 4.0);
    root->appendChild(sw);
    info->updateAnimationTime();
    EXPECT_EQ(info->getStartTime(), kSecond / 4);
    EXPECT_EQ(info->getEndTime(), 4 * kSecond);
    EXPECT_EQ(info->getUpVector(), zuVec3f(0, 1, 0));
}

TEST_F(Scene, TimeSwitchTurnsOnOneChildAtATime) {
    zuSmartPointer<zuTimeSwitch> sw = make<zuTimeSwitch>("sw");
    zuSmartPointer<zuNode> first = make<zuNode>("first"), second = make<zuNode>("second");
    sw->appendChild(first, 0.0);
    sw->appendChild(second, 2.0);
    struct Case {
        double seconds;
        // A child's start time belongs to it: at 1.99 s child 0 is still on, at exactly 2 s child
        // 1 takes over. Before the first start no child is on, given as -1, and the last child
        // stays on without an end.
        int active;
    } cases[] = {{-1, -1}, {0, 0}, {1.99, 0}, {2, 1}, {100, 1}};
    for (const Case& c : cases) {
        zuAnimateGraph(sw, static_cast<int64_t>(c.seconds * kSecond));
        EXPECT_EQ(sw->getActiveChild(), c.active) << c.seconds;
        // A mask has to exist even at -1 s, where no child is on, because a switch without a mask
        // shows all its children.
        ASSERT_NE(sw->getChildMask(), nullptr);
        EXPECT_EQ(sw->getChildMask()->countSet(), c.active < 0 ? 0u : 1u) << c.seconds;
        EXPECT_EQ(sw->getChildMask()->test(1), c.active == 1) << c.seconds;
        EXPECT_EQ(sw->isChildOn(1), c.active == 1) << c.seconds;
    }
    // Start times follow their children through insertions and removals.
    zuSmartPointer<zuNode> plain = make<zuNode>("plain");
    // The insertion moves "first" to index 1 and "second" to index 2, and their start times have
    // to move with them.
    sw->insertChild(plain, 0); // no start time: never on
    int64_t start = 0;
    EXPECT_FALSE(sw->getStartTime(0, start));
    ASSERT_TRUE(sw->getStartTime(2, start));
    EXPECT_EQ(start, 2 * kSecond);
    sw->animate(0);
    EXPECT_EQ(sw->getActiveChild(), 1);
    // Removes "first", leaving "plain" at 0 and "second" at 1. At time 0 "second" has not started
    // and "plain" has no start time, so the result is -1.
    sw->removeChild(1);
    ASSERT_TRUE(sw->getStartTime(1, start));
    EXPECT_EQ(start, 2 * kSecond);
    sw->animate(0);
    EXPECT_EQ(sw->getActiveChild(), -1);

    // A plain switch follows its mask; a pump finds the mask field by name and sets mask objects.
    zuSmartPointer<zuSwitch> s = make<zuSwitch>("s");
    for (int i = 0; i < 3; ++i) s->appendChild(make<zuNode>("c"));
    EXPECT_TRUE(s->isChildOn(2)); // no mask: all on
    // Even without a mask, an index past the last of the three children is not on.
    EXPECT_FALSE(s->isChildOn(3));
    zuMetaField* field = s->getMeta()->getMetaField("_childMask");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getKind(), zuFieldKind::ObjectRef);
    EXPECT_EQ(field->getReferencedClass(), zuBitMask::getClassMeta());
    zuSmartPointer<zuBitMask> key = zuCreate<zuBitMask>();
    key->set(0);
    key->set(2);
    // An object field is set from the address of a pointer, so the smart pointer is first turned
    // into a raw one that can be pointed to.
    zuBitMask* raw = key;
    field->setFromMemory(s, &raw);
    EXPECT_TRUE(s->isChildOn(0));
    EXPECT_FALSE(s->isChildOn(1));
    EXPECT_TRUE(s->isChildOn(2));
    // Editing a shared mask edits a copy: the pump's key stays as it was.
    s->setChildOn(1, true);
    EXPECT_TRUE(s->isChildOn(1));
    EXPECT_FALSE(key->test(1));
    EXPECT_NE(s->getChildMask(), key.get());
    zuSmartPointer<zuSwitch> fresh = make<zuSwitch>("fresh");
    for (int i = 0; i < 3; ++i) fresh->appendChild(make<zuNode>("c"));
    // With no mask yet, the first edit has to create one with the other children on; starting from
    // an empty mask would switch off children 1 and 2 as well.
    fresh->setChildOn(0, false);
    EXPECT_FALSE(fresh->isChildOn(0));
    EXPECT_TRUE(fresh->isChildOn(1));
    EXPECT_TRUE(fresh->isChildOn(2));
}

TEST_F(Scene, DepthOfFieldValuesAreFieldsInOrder) {
    // Scene builders copy the camera's five values into the shader's seven parameters by field
    // position, so the positions are part of the contract.
    zuMetaObject* cm = zuDOFCamera::getClassMeta();
    int c0 = cm->getMetaFieldIndex(zuDOFCamera::getk_focusDistance());
    ASSERT_GE(c0, 0);
    // The camera's own fields must follow directly after the last inherited one, so a field
    // inserted between them would shift the copied positions.
    EXPECT_EQ(cm->getIndexedMetaField(c0 - 1), zuCamera::getk_top());
    zuSmartPointer<zuDOFCamera> camera = make<zuDOFCamera>("cam");
    for (int i = 0; i < zuDOFCamera::kValueCount; ++i) {
        zuMetaField* f = cm->getIndexedMetaField(c0 + i);
        ASSERT_EQ(f->getKind(), zuFieldKind::Float);
        // Each field gets a different number through its text form, 1 for the first, 2 for the
        // second and so on, so two swapped fields would fail the comparison with the indexed
        // getter.
        ASSERT_TRUE(f->setByString(camera, std::to_string(i + 1).c_str()));
        EXPECT_EQ(camera->getDOFValue(i), float(i + 1));
    }
    zuMetaObject* sm = zuDOFShader::getClassMeta();
    int s0 = sm->getMetaFieldIndex(zuDOFShader::getk_farBlurDepth());
    ASSERT_EQ(sm->getIndexedMetaField(s0 - 1), zuGroup::getk_childList());
    zuSmartPointer<zuDOFShader> shader = make<zuDOFShader>("cam", "Shader");
    for (int i = 0; i < zuDOFShader::kParameterCount; ++i) {
        zuMetaField* f = sm->getIndexedMetaField(s0 + i);
        ASSERT_EQ(f->getKind(), zuFieldKind::Float);
        ASSERT_TRUE(f->setByString(shader, std::to_string(10 * i).c_str()));
        EXPECT_EQ(shader->getParameter(i), float(10 * i));
    }
    // The flag is cleared first, so that finding it set afterwards can be credited to
    // setParameter.
    shader->setParametersChanged(false);
    shader->setParameter(3, -1);
    EXPECT_TRUE(shader->getParametersChanged());
    EXPECT_FALSE(zuDOFShader::getk_parametersChanged()->isWritten());
}

TEST_F(Scene, ADepthOfFieldCameraForgetsAShaderThatGoes) {
    zuSmartPointer<zuDOFCamera> camera = make<zuDOFCamera>("cam");
    {
        // This local pointer holds the shader's one counted reference. At the closing brace the
        // scene pointer goes first, while the shader still holds that group as its child; then the
        // shader goes and takes the group with it. The camera outlives both, so its shader pointer
        // has to be cleared and its parent removed.
        zuSmartPointer<zuDOFShader> shader = make<zuDOFShader>("cam", "Shader");
        zuSmartPointer<zuGroup> scene = make<zuGroup>("scene");
        scene->appendChild(camera);
        shader->appendChild(scene);
        camera->setShader(shader);
        EXPECT_EQ(shader->getRefCount(), 1); // the camera's reference does not count
        EXPECT_FALSE(zuDOFCamera::getk_shader()->isCounted());
    }
    EXPECT_EQ(camera->getShader(), nullptr);
    EXPECT_EQ(camera->getParentCount(), 0);
}

} // namespace
