// A house drawn by the viewer with its textures: one layer of stone on the walls and roof, and the
// same with a second layer, a light map laid over the whole house through a second
// texture-coordinate set and multiplied in on the second texture unit.
#include "foundation/attrs/zuTextureAttr.h"
#include "foundation/attrs/zuTextureStateAttr.h"
#include "tools/zuview/tests/scene/fixtures/zuSceneTest.h"

#include <gtest/gtest.h>

using namespace zuSceneTest;

namespace {

// Stone: white and grey texels alternating, repeated every unit of the house's own coordinates.
zuSmartPointer<zuTextureAttr> stone() {
    const unsigned char texels[] = {255, 255, 255, 255, 96, 96, 96, 255, 96, 96, 96, 255, 255, 255, 255, 255};
    zuSmartPointer<zuImage> image = zuCreate<zuImage>(zuGetMemoryPool("ImageObject"));
    image->loadFromMemory(zuImage::FORMAT_RGBA8, 2, 2, texels);
    zuSmartPointer<zuTextureAttr> t = zuCreate<zuTextureAttr>();
    t->setImage(image);
    t->setMinFilter(ZU_GFX_TEXTURE_FILTER_NEAREST);
    t->setMagFilter(ZU_GFX_TEXTURE_FILTER_NEAREST);
    return t;
}

// The light map: the house's left half in shade (half bright), its right half in full light.
zuSmartPointer<zuTextureAttr> lightMap() {
    const unsigned char texels[] = {128, 128, 128, 255, 255, 255, 255, 255};
    zuSmartPointer<zuImage> image = zuCreate<zuImage>(zuGetMemoryPool("ImageObject"));
    image->loadFromMemory(zuImage::FORMAT_RGBA8, 2, 1, texels);
    zuSmartPointer<zuTextureAttr> t = zuCreate<zuTextureAttr>();
    t->setImage(image);
    t->setMinFilter(ZU_GFX_TEXTURE_FILTER_NEAREST);
    t->setMagFilter(ZU_GFX_TEXTURE_FILTER_NEAREST);
    t->setWrapS(ZU_GFX_TEXTURE_WRAP_CLAMP);
    t->setWrapT(ZU_GFX_TEXTURE_WRAP_CLAMP);
    return t;
}

// The house's front: a wall from (-2, -2.5) to (2, 0.5) and a gable roof up to (0, 2.5), facing
// +z. Set 0 is the position in units (the stone repeats every unit, a texel every half); set 1
// lays the house from left to right over 0..1.
zuSmartPointer<zuGeometry> houseFront() {
    const zuVec3f p[] = {{-2, -2.5f, 0},   {2, -2.5f, 0},   {2, 0.5f, 0}, {-2, 0.5f, 0},
                         {-2.5f, 0.5f, 0}, {2.5f, 0.5f, 0}, {0, 2.5f, 0}};
    zuSmartPointer<zuVertexArray2> va = zuCreate<zuVertexArray2>(zuGetMemoryPool("Geometry"));
    zuVertexFormat format(zuVertexFormat::kPositions);
    format.setTextureCoordSetCount(2);
    zuVertexArray2Helper::configure(va, format, 7);
    zuVertexArray2Helper h(va);
    for (uint32_t i = 0; i < 7; ++i) {
        h.setPosition(i, p[i]);
        h.setTextureCoord(0, i, zuVec2f(p[i].x, p[i].y));
        h.setTextureCoord(1, i, zuVec2f((p[i].x + 2.5f) / 5, 0.5f));
    }
    zuSmartPointer<zuGeometryAttr2> attr = zuCreate<zuGeometryAttr2>();
    attr->setVertexArray(va);
    const uint32_t indices[] = {0, 1, 2, 0, 2, 3, 4, 5, 6};
    zuSmartPointer<zuIndexArray> ia = zuCreate<zuIndexArray>();
    ia->setIndices(indices, 9);
    attr->setIndexArray(ia);
    attr->setPrimitives(ZU_PRIMITIVE_TRIANGLES, 3);
    zuSmartPointer<zuGeometry> g = zuCreate<zuGeometry>();
    g->setName("house");
    g->appendAttr(attr);
    g->setAutoBound(true);
    g->updateBound();
    return g;
}

// A texture on a unit, with texturing on there.
std::vector<zuSmartPointer<zuAttribute>> layer(zuTextureAttr* texture, int unit) {
    zuSmartPointer<zuTextureBindAttr> bind = zuCreate<zuTextureBindAttr>();
    bind->setTexture(texture);
    bind->setUnit(unit);
    zuSmartPointer<zuTextureStateAttr> on = zuCreate<zuTextureStateAttr>();
    on->setUnit(unit);
    on->setEnable(true);
    return {bind, on};
}

zuSmartPointer<zuNode> house(int layers) {
    zuSmartPointer<zuAttrSet> set = zuCreate<zuAttrSet>();
    for (auto& a : layer(stone(), 0)) set->appendAttr(a);
    if (layers > 1)
        for (auto& a : layer(lightMap(), 1)) set->appendAttr(a);
    set->appendChild(houseFront());
    set->setAutoBound(true);
    set->updateBound();
    return set;
}

class SceneHouse : public zuSceneViewTest {
protected:
    uint32_t grey(unsigned v) { return rgb(v, v, v); }
    // Points in the middle of texels, on the wall left and right and on the roof.
    static std::vector<zuVec2f> probes() {
        return {{0.25f, -0.25f}, {0.75f, -0.25f}, {-1.25f, -1.75f}, {-1.75f, -1.75f},
                {1.25f, -0.75f}, {0.25f, 1.25f},  {-0.25f, 1.25f},  {1.75f, -2.25f}};
    }
    static unsigned stoneAt(zuVec2f p) {
        return (int(std::floor(2 * p.x)) + int(std::floor(2 * p.y))) % 2 == 0 ? 255 : 96;
    }
};

TEST_F(SceneHouse, ATexturedHouseShowsItsStone) {
    open();
    addScene(house(1));
    lookFromFront();
    frame();
    // Texels are half a unit: the one at (x, y) is white where floor(2 x) + floor(2 y) is even,
    // grey elsewhere, along the wall and up the roof.
    for (const zuVec2f& p : probes()) EXPECT_EQ(at(p.x, p.y), grey(stoneAt(p))) << p.x << ", " << p.y;
    EXPECT_EQ(at(-2.4f, -1), background);
    expectMatchesReference(fixtures(), "texturedHouse.png");
}

TEST_F(SceneHouse, ATwoLayerHouseShowsTheStoneTimesTheLightMap) {
    open();
    addScene(house(2));
    lookFromFront();
    frame();
    // The same stone texels, halved on the house's shaded left half.
    for (const zuVec2f& p : probes())
        EXPECT_TRUE(near(at(p.x, p.y), grey(p.x < 0 ? (stoneAt(p) * 128 + 127) / 255 : stoneAt(p)), 2))
            << p.x << ", " << p.y << ": " << std::hex << at(p.x, p.y);
    expectMatchesReference(fixtures(), "twoLayerHouse.png");
}

} // namespace
