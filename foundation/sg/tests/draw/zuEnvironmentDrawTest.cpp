// Environment textures drawn: a cube map and the sphere map made from the same six faces show the
// same face where a surface reflects the eye towards it. The camera is orthographic over -1..1
// on 64 x 64 pixels, looking down -z; each face of the cube is one colour.
#include "foundation/sg/zuDrawWalk.h"

#include "foundation/attrs/zuGeometryAttr2.h"
#include "foundation/attrs/zuRenderStateAttr.h"
#include "foundation/attrs/zuTextureCubeAttr.h"
#include "foundation/attrs/zuTextureStateAttr.h"
#include "foundation/gfx/tests/fixtures/zuOffscreenTest.h"
#include "foundation/sg/zuAttrSet.h"
#include "foundation/sg/zuEnvironmentMapShader2.h"
#include "foundation/sg/zuGeometry.h"
#include "foundation/sg/zuSg.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

// Cube images -x, +x, -y, +y, +z (behind the default viewer), -z (ahead).
const uint32_t kFaceColour[6] = {zuImage::packRGBA(255, 0, 0, 255),   zuImage::packRGBA(0, 255, 0, 255),
                                 zuImage::packRGBA(0, 0, 255, 255),   zuImage::packRGBA(255, 255, 0, 255),
                                 zuImage::packRGBA(255, 0, 255, 255), zuImage::packRGBA(0, 255, 255, 255)};

zuSmartPointer<zuImage> solid(int side, uint32_t rgba) {
    zuSmartPointer<zuImage> image = zuCreate<zuImage>(zuGetMemoryPool("ImageObject"));
    EXPECT_TRUE(image->allocate(zuImage::FORMAT_RGB8, side, side));
    for (int i = 0; i < side * side; ++i)
        for (int c = 0; c < 3; ++c)
            image->getPixels()[3 * i + c] = static_cast<unsigned char>(rgba >> (8 * c));
    return image;
}

// A small quad around (x, y) at depth -5 whose normal is `normal`.
zuSmartPointer<zuGeometry> quad(float x, float y, zuVec3f normal) {
    const float h = 0.15f;
    const zuVec3f corners[4] = {
        {x - h, y - h, -5}, {x + h, y - h, -5}, {x + h, y + h, -5}, {x - h, y + h, -5}};
    zuSmartPointer<zuVertexArray2> va = zuCreate<zuVertexArray2>(zuGetMemoryPool("Geometry"));
    zuVertexArray2Helper::configure(va, zuVertexFormat(zuVertexFormat::kPositions | zuVertexFormat::kNormals),
                                    4);
    zuVertexArray2Helper h2(va);
    for (uint32_t i = 0; i < 4; ++i) {
        h2.setPosition(i, corners[i]);
        h2.setNormal(i, normal.normalized());
    }
    const uint32_t order[6] = {0, 1, 2, 0, 2, 3};
    zuSmartPointer<zuIndexArray> ia = zuCreate<zuIndexArray>(zuGetMemoryPool("Geometry"));
    ia->setIndices(order, 6);
    zuSmartPointer<zuGeometryAttr2> attr = zuCreate<zuGeometryAttr2>(zuGetMemoryPool("Geometry"));
    attr->setVertexArray(va);
    attr->setIndexArray(ia);
    attr->setPrimitives(ZU_PRIMITIVE_TRIANGLES, 2);
    zuSmartPointer<zuGeometry> g = zuCreate<zuGeometry>(zuGetMemoryPool("Geometry"));
    g->appendAttr(attr);
    g->setAutoBound(true);
    g->updateBound();
    return g;
}

class EnvironmentDraw : public zuOffscreenTest {
protected:
    void SetUp() override {
        open(&zuSg_arkRegister);
        zuMatrix44f projection;
        projection.makeOrthographicProjection(-1, 1, -1, 1, -10, 10);
        walk.setCamera(zuMatrix44f(), projection);
    }
    uint32_t at(float x, float y) {
        return pixel(int(std::floor((x + 1) * 32)), int(std::floor((1 - y) * 32)));
    }
    static bool near(uint32_t a, uint32_t b, int levels) {
        for (int c = 0; c < 3; ++c) {
            int d = int(a >> (8 * c) & 0xFF) - int(b >> (8 * c) & 0xFF);
            if (d > levels || d < -levels) return false;
        }
        return true;
    }
    // Three quads in a row at height y, each under the texture on unit 0: facing the camera, and
    // turned towards +x and towards +y.
    zuSmartPointer<zuAttrSet> row(float y, zuTextureAttr* texture) {
        zuSmartPointer<zuAttrSet> set = zuCreate<zuAttrSet>(zuGetMemoryPool("Node"));
        zuSmartPointer<zuTextureBindAttr> bind = zuCreate<zuTextureBindAttr>(zuGetMemoryPool("Attribute"));
        bind->setTexture(texture);
        zuSmartPointer<zuTextureStateAttr> on = zuCreate<zuTextureStateAttr>(zuGetMemoryPool("Attribute"));
        on->setEnable(true);
        set->appendAttr(bind);
        set->appendAttr(on);
        set->appendChild(quad(-0.5f, y, zuVec3f(0, 0, 1)));
        set->appendChild(quad(0, y, zuVec3f(1, 0, 1)));
        set->appendChild(quad(0.5f, y, zuVec3f(0, 1, 1)));
        return set;
    }
    static std::string hex(uint32_t c) {
        char text[16];
        std::snprintf(text, sizeof text, "%06x", c & 0xFFFFFF);
        return text;
    }
    zuDrawWalk walk;
};

TEST_F(EnvironmentDraw, ACubeMapAndItsSphereMapReflectTheSameFaces) {
    zuSmartPointer<zuTextureCubeAttr> cube = zuCreate<zuTextureCubeAttr>(zuGetMemoryPool("Attribute"));
    const uint8_t* faces[6];
    for (int f = 0; f < 6; ++f) {
        cube->setCubeImage(f, solid(64, kFaceColour[f]));
        faces[f] = cube->getCubeImage(f)->getPixels();
    }
    ASSERT_TRUE(cube->hasCompleteCube());
    // The same environment as a sphere map only (of the faces' size): drawn with sphere-map
    // coordinates.
    zuSmartPointer<zuImage> ball = zuCreate<zuImage>(zuGetMemoryPool("ImageObject"));
    ASSERT_TRUE(ball->allocate(zuImage::FORMAT_RGB8, 64, 64));
    ASSERT_TRUE(zuEnvironmentMapShader2::GenerateSphereMapData(64, 64, 3, faces, ball->getPixels()));
    zuSmartPointer<zuTextureCubeAttr> sphere = zuCreate<zuTextureCubeAttr>(zuGetMemoryPool("Attribute"));
    sphere->setImage(ball);
    ASSERT_FALSE(sphere->hasCompleteCube());

    zuSmartPointer<zuGroup> root = zuCreate<zuGroup>(zuGetMemoryPool("Node"));
    root->appendChild(row(0.5f, cube));
    root->appendChild(row(-0.5f, sphere));
    clearFrame();
    ASSERT_TRUE(walk.draw(root, _context));

    struct Probe {
        const char* what;
        float x;
        int face;
    } probes[] = {
        {"facing the camera: the eye comes back, from behind the viewer", -0.5f, 4},
        {"turned right: the reflection goes right", 0, 1},
        {"turned up: the reflection goes up", 0.5f, 3},
    };
    for (float y : {0.5f, -0.5f})
        for (const Probe& p : probes) {
            const uint32_t got = at(p.x, y);
            EXPECT_TRUE(near(got, kFaceColour[p.face], 24))
                << (y > 0 ? "cube map, " : "sphere map, ") << p.what << ": " << hex(got) << ", expected "
                << hex(kFaceColour[p.face]);
        }
    EXPECT_EQ(at(-0.9f, 0.9f), rgb(0, 0, 0));
    expectMatchesReference(ZU_SG_TEST_FIXTURES, "environment.png");

    // The walk leaves no environment behind.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_R));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
