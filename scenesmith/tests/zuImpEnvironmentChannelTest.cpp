// Environment channels: cube textures from six faces or a sphere map, their names and sharing,
// face order and rotations, formats and palettes, and what is refused.
#include "scenesmith/appearance/zuImpEnvironmentChannel.h"
#include "scenesmith/appearance/zuImpTextureMapBuilder.h"
#include "scenesmith/tests/fixtures/zuSceneBuilderFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using Env = zuImpEnvironmentChannel;

// Checks how an environment channel turns six face textures, or one sphere map, into a cube
// texture registered in the texture map pool. A test registers images under identifiers, points a
// channel at them and validates it; the channel then either carries the identifier of a cube in
// the pool or has none and a report says why. The pool, `maps`, is shared by all channels of a
// test, which is what lets a second channel find the cube of the first, and why cases that need
// different images use different name prefixes. Images are told apart by their red value, read
// back from the finished cube.
class EnvironmentChannel : public SceneBuilderTest {
protected:
    void SetUp() override {
        // The base has to run first: the next line already uses `sgb`. `maps` is a plain pointer
        // to the pool of that builder, so it must not be used beyond it.
        SceneBuilderTest::SetUp();
        maps = sgb->getTextureMapPool();
    }
    // An image of one colour (its first byte `value`, the rest 0 but alpha 255).
    static zuSmartPointer<zuImage> solid(zuImage::FORMAT format, int w, int h, int value,
                                         const char* name = nullptr) {
        zuSmartPointer<zuImage> image = zuCreate<zuImage>(zuGetMemoryPool("ImageObject"));
        EXPECT_TRUE(image->allocate(format, w, h));
        const int bpp = image->getBytesPerPixel();
        // Only the first byte, and alpha where a pixel has four bytes, is written here; the other
        // bytes are as allocate left them. The first byte is the red of an RGB image, the grey of
        // an L8 one and the palette index of an indexed one.
        for (int i = 0; i < w * h; ++i) {
            unsigned char* p = image->getPixels() + size_t(i) * size_t(bpp);
            p[0] = static_cast<unsigned char>(value);
            if (bpp == 4) p[3] = 255;
        }
        if (name) image->setName(name);
        return image;
    }
    // Registers a texture of that image under the identifier text.
    zuTextureAttr* add(const char* text, zuImage* image,
                       ZU_GFX_TEXTURE_FILTER filter = ZU_GFX_TEXTURE_FILTER_LINEAR) {
        zuSmartPointer<zuTextureAttr> texture = zuCreate<zuTextureAttr>(zuGetMemoryPool("Attribute"));
        texture->setImage(image);
        texture->setMinFilter(filter);
        texture->setMagFilter(filter);
        zuSmartPointer<zuTextureBindAttr> bind = zuCreate<zuTextureBindAttr>(zuGetMemoryPool("Attribute"));
        bind->setTexture(texture);
        // The pool keeps the bind, and the bind its texture, so the plain pointer returned below
        // stays usable after the local smart pointers are gone.
        EXPECT_TRUE(maps->addTextureMap(bind, id(text)));
        return texture;
    }
    // A channel over the six faces "<prefix>0" .. "<prefix>5", each registered as a 4 x 4 RGB image
    // whose red is 10 x (face + 1), unless `register` is false.
    zuSmartPointer<Env> sixFaces(const char* prefix,
                                 std::vector<float> rotations = std::vector<float>(6, 0.0f),
                                 bool registerFaces = true) {
        zuSmartPointer<Env> env = channel("env");
        for (int f = 0; f < 6; ++f) {
            const std::string text = prefix + std::to_string(f);
            // Faces already in the pool are left alone, so a second call with the same prefix
            // gives a new channel over the very same textures.
            if (registerFaces && !maps->getTextureMap(id(text.c_str())))
                add(text.c_str(), solid(zuImage::FORMAT_RGB8, 4, 4, 10 * (f + 1), text.c_str()));
            // Set even when the face was not registered: the channel then names textures the pool
            // does not have.
            env->setCubeFaceTexture(f, id(text.c_str()), rotations[size_t(f)]);
        }
        return env;
    }
    static zuSmartPointer<Env> channel(const char* name) {
        zuSmartPointer<Env> env = zuCreate<Env>(zuGetMemoryPool("Shader"));
        env->setName(name);
        return env;
    }
    zuTextureCubeAttr* cubeOf(const zuImpStringId* identifier) {
        // Null covers three cases: no identifier, nothing registered under it, and a texture that
        // is not a cube. Tests that expect a cube therefore assert on the result first.
        zuTextureBindAttr* bind = identifier ? maps->getTexBind(identifier) : nullptr;
        return bind ? zuCast<zuTextureCubeAttr>(bind->getTexture()) : nullptr;
    }
    static int red(const zuImage* image, int x = 0, int y = 0) {
        // Red is the lowest byte of the packed colour. Reading through getPixelRGBA makes this
        // work for grey images as well as RGB ones.
        return int(image->getPixelRGBA(x, y) & 0xFF);
    }

    zuImpTextureMapBuilder* maps = nullptr;
};

TEST_F(EnvironmentChannel, SixFacesMakeOneCubeInTheCubesNumberingAndASecondChannelTakesIt) {
    zuSmartPointer<Env> env = sixFaces("sky");
    env->validate(sgb);
    ASSERT_TRUE(env->getTextureIdentifier());
    // The faces are listed in face order, each with its rotation behind the @, so channels with
    // equal faces and rotations arrive at the same text.
    EXPECT_STREQ(env->getTextureIdentifierText(),
                 "CubeMap:4:sky0@0;4:sky1@0;4:sky2@0;4:sky3@0;4:sky4@0;4:sky5@0;");
    zuTextureCubeAttr* cube = cubeOf(env->getTextureIdentifier());
    ASSERT_TRUE(cube);
    EXPECT_TRUE(cube->hasCompleteCube());
    // Right, left, up, down, front, back go to cube images 1, 0, 3, 2, 5, 4.
    const int imageOf[6] = {1, 0, 3, 2, 5, 4};
    // The mapping exchanges the two members of each pair. Face 2, for example, has red 10 x (2 +
    // 1) = 30 and must turn up in cube image 3.
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(Env::cubeImageOf(f), imageOf[f]);
        const zuImage* face = cube->getCubeImage(imageOf[f]);
        ASSERT_TRUE(face);
        EXPECT_EQ(red(face), 10 * (f + 1));
        EXPECT_EQ(std::string(face->getName()), "sky" + std::to_string(f)) << "named after the face image";
    }
    const zuImage* sphere = cube->getImage(0);
    ASSERT_TRUE(sphere);
    EXPECT_STREQ(sphere->getName(), "sphereImage");
    EXPECT_EQ(sphere->getFormat(), zuImage::FORMAT_RGB8) << "RGB faces: the sphere map is made in RGB";
    EXPECT_EQ(sphere->getWidth(), 4);
    EXPECT_EQ(red(sphere, 2, 2), 60) << "its centre reflects what is behind the viewer: the back face";
    EXPECT_EQ(cube->getMinFilter(), ZU_GFX_TEXTURE_FILTER_LINEAR) << "from the channel's default filter";
    EXPECT_TRUE(reports().empty()) << testing::PrintToString(reports());

    // Counted after the first cube was registered. The second channel adds neither faces nor a
    // cube, so the number has to stay the same.
    const int registered = maps->getTextureCount();
    zuSmartPointer<Env> again = sixFaces("sky");
    again->validate(sgb);
    EXPECT_STREQ(again->getTextureIdentifierText(), env->getTextureIdentifierText());
    EXPECT_EQ(cubeOf(again->getTextureIdentifier()), cube);
    EXPECT_EQ(maps->getTextureCount(), registered);

    // Validating a channel whose identifier names its cube changes nothing.
    env->validate(sgb);
    EXPECT_EQ(cubeOf(env->getTextureIdentifier()), cube);
}

TEST_F(EnvironmentChannel, RotationsTurnTheFacesAndKeepCubesApart) {
    // Face 0 is 2 x 1: left half 0, right half 200; turned a quarter it is 1 x 2 with the right
    // half on top. The other faces are 2 x 1 too, so that the turned cube is not square.
    zuSmartPointer<Env> flat = channel("flat");
    zuSmartPointer<Env> turned = channel("turned");
    for (int f = 0; f < 6; ++f) {
        const std::string text = "half" + std::to_string(f);
        zuSmartPointer<zuImage> image = solid(zuImage::FORMAT_L8, 2, 1, 0);
        // An L8 pixel is one byte, so byte 1 is the right half of the 2 x 1 image.
        image->getPixels()[1] = 200;
        add(text.c_str(), image);
        flat->setCubeFaceTexture(f, id(text.c_str()), 0);
        turned->setCubeFaceTexture(f, id(text.c_str()), 90);
    }
    flat->validate(sgb);
    turned->validate(sgb);
    ASSERT_TRUE(cubeOf(flat->getTextureIdentifier()));
    zuTextureCubeAttr* cube = cubeOf(turned->getTextureIdentifier());
    ASSERT_TRUE(cube);
    EXPECT_NE(cube, cubeOf(flat->getTextureIdentifier())) << "other rotations, another cube";
    // Cube image 1 holds face 0. The quarter turn exchanges width and height, and the pixel at x =
    // 1 moves to y = 0, which makes the turn counter-clockwise.
    const zuImage* right = cube->getCubeImage(1);
    ASSERT_EQ(right->getWidth(), 1);
    ASSERT_EQ(right->getHeight(), 2);
    EXPECT_EQ(red(right, 0, 0), 200);
    EXPECT_EQ(red(right, 0, 1), 0);
    EXPECT_FALSE(cube->hasCompleteCube()) << "not square: drawn from its sphere map";
}

TEST_F(EnvironmentChannel, FacesOfOtherFormatsTakeTheFirstFacesAndPalettesAreShared) {
    // The first face is RGB; an RGBA face is converted to RGB.
    zuSmartPointer<Env> mixed = sixFaces("mix");
    // Face 3 lands in cube image 2, the one read below. The image is exchanged before validation
    // because the cube is built from the images the textures hold at that time.
    maps->getTexBind(id("mix3"))->getTexture()->setImage(solid(zuImage::FORMAT_RGBA8, 4, 4, 99));
    mixed->validate(sgb);
    zuTextureCubeAttr* cube = cubeOf(mixed->getTextureIdentifier());
    ASSERT_TRUE(cube);
    EXPECT_EQ(cube->getCubeImage(2)->getFormat(), zuImage::FORMAT_RGB8);
    EXPECT_EQ(red(cube->getCubeImage(2)), 99);

    // Indexed faces: the sphere map is made in RGBA and given the first face's palette, and so is
    // every face with a palette of its own.
    const uint32_t first[2] = {zuImage::packRGBA(255, 0, 0, 255), zuImage::packRGBA(0, 0, 255, 255)};
    const uint32_t other[2] = {zuImage::packRGBA(0, 0, 255, 255), zuImage::packRGBA(255, 0, 0, 255)};
    zuSmartPointer<Env> indexed = channel("indexed");
    for (int f = 0; f < 6; ++f) {
        const std::string text = "pal" + std::to_string(f);
        zuSmartPointer<zuImage> image = solid(zuImage::FORMAT_INDEXED8, 4, 4, 0); // every pixel index 0
        image->setPalette(f == 0 ? first : other, 2);
        add(text.c_str(), image);
        indexed->setCubeFaceTexture(f, id(text.c_str()), 0);
    }
    indexed->validate(sgb);
    cube = cubeOf(indexed->getTextureIdentifier());
    ASSERT_TRUE(cube);
    const zuImage* right = cube->getCubeImage(1);
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        const zuImage* face = cube->getCubeImage(Env::cubeImageOf(f));
        EXPECT_TRUE(face->isIndexed());
        EXPECT_TRUE(face->isPaletteAlike(right));
        // Face 0 shows red; the others showed blue and still do.
        EXPECT_EQ(face->getPixelRGBA(1, 1), f == 0 ? first[0] : other[0]);
    }
    EXPECT_TRUE(cube->getImage(0)->isIndexed());
    EXPECT_TRUE(cube->getImage(0)->isPaletteAlike(right));
    EXPECT_TRUE(reports().empty()) << testing::PrintToString(reports());
}

TEST_F(EnvironmentChannel, WhatCannotBecomeACubeIsReportedAndLeavesNoCube) {
    // Each channel is made by a function, so that it is built in its own turn, after the capture
    // was cleared. The prefixes differ because the pool is shared, and a case that exchanges an
    // image would otherwise spoil the faces of the next.
    struct Case {
        const char* name;
        std::function<zuSmartPointer<Env>()> make;
        std::vector<std::string> reports;
    } cases[] = {
        {"an unregistered face",
         [&] {
             zuSmartPointer<Env> env = sixFaces("gap");
             env->setCubeFaceTexture(Env::FACE_DOWN, id("nowhere"), 0);
             return env;
         },
         {"warning: The environment of channel env has no registered texture for its FACE_DOWN \"nowhere\": "
          "it has "
          "no environment map."}},
        {"a missing face",
         [&] {
             zuSmartPointer<Env> env = sixFaces("hole");
             // A null identifier takes the face away again; the warning then shows an empty name.
             env->setCubeFaceTexture(Env::FACE_BACK, nullptr, 0);
             return env;
         },
         {"warning: The environment of channel env has no registered texture for its FACE_BACK \"\": it has "
          "no "
          "environment map."}},
        {"a face of another size",
         [&] {
             zuSmartPointer<Env> env = sixFaces("size");
             maps->getTexBind(id("size4"))->getTexture()->setImage(solid(zuImage::FORMAT_RGB8, 8, 8, 1));
             return env;
         },
         {"warning: Cube face size4 of channel env is 8 x 8, the first face 4 x 4: no cube is made."}},
        {"a face that does not convert to the first face's indexed format",
         [&] {
             zuSmartPointer<Env> env = sixFaces("conv");
             zuSmartPointer<zuImage> indexed = solid(zuImage::FORMAT_INDEXED8, 4, 4, 0);
             const uint32_t palette[1] = {0xFFFFFFFF};
             indexed->setPalette(palette, 1);
             // Face 0 sets the common format, so an indexed image there asks the five RGB faces to
             // become indexed. Only conv1 is reported although conv2 to conv5 are RGB too: the
             // work stops at the first failure.
             maps->getTexBind(id("conv0"))->getTexture()->setImage(indexed);
             return env;
         },
         {"error: Cannot convert conv1 to the common pixel format"}},
        {"an unregistered sphere map",
         [&] {
             zuSmartPointer<Env> env = sixFaces("sph");
             // All six faces are registered here, and still no cube is made: a sphere map that is
             // named but not found is not replaced by the faces.
             env->setSpheremapIdentifier(id("no sphere"));
             return env;
         },
         {"warning: The environment of channel env has no registered texture for its sphere map \"no "
          "sphere\": it "
          "has no environment map."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _capture.clear();
        zuSmartPointer<Env> env = c.make();
        // Taken after make(), which registers faces itself, so that the comparison below sees only
        // what validate adds.
        const int registered = maps->getTextureCount();
        env->validate(sgb);
        EXPECT_EQ(env->getTextureIdentifier(), nullptr);
        EXPECT_EQ(maps->getTextureCount(), registered);
        EXPECT_EQ(reports(), c.reports);
    }
    // createCubeAttr itself says nothing of a texture that is not there.
    _capture.clear();
    zuSmartPointer<Env> env = sixFaces("quiet", std::vector<float>(6, 0.0f), false);
    // Called directly, as validate would add its own warning about the missing textures.
    EXPECT_EQ(env->createCubeAttr(sgb), nullptr);
    EXPECT_TRUE(reports().empty());
}

TEST_F(EnvironmentChannel, APlainTextureIsNoCube) {
    add("plain", solid(zuImage::FORMAT_RGB8, 4, 4, 5));
    zuSmartPointer<Env> env = channel("env");
    // The identifier is set by hand, without faces or a sphere map. Validation checks what it
    // names and clears it when that is no cube.
    env->setTextureIdentifier(id("plain"));
    env->validate(sgb);
    EXPECT_EQ(env->getTextureIdentifier(), nullptr);
    EXPECT_EQ(reports(),
              std::vector<std::string>{"warning: Texture for channel plain is not a texture cube."});
}

TEST_F(EnvironmentChannel, ASphereMapBecomesTheCubesSphereMapWithItsFilters) {
    zuSmartPointer<zuImage> ball = solid(zuImage::FORMAT_RGBA8, 8, 8, 77, "ball");
    // Nearest differs from the linear filter a channel has by default, so finding it on the cube
    // proves that it came from the sphere map.
    add("ball", ball, ZU_GFX_TEXTURE_FILTER_NEAREST);
    zuSmartPointer<Env> env = channel("env");
    env->setSpheremapIdentifier(id("ball"));
    env->setFilterType(nullptr); // the sphere map's own filters
    env->validate(sgb);
    EXPECT_STREQ(env->getTextureIdentifierText(), "SphereMap:ball");
    zuTextureCubeAttr* cube = cubeOf(env->getTextureIdentifier());
    ASSERT_TRUE(cube);
    // The cube holds the very image of the registered texture, not a copy, and the loop below
    // finds its six faces empty.
    EXPECT_EQ(cube->getImage(0), ball.get());
    for (int i = 0; i < zuTextureCubeAttr::kFaceCount; ++i) EXPECT_EQ(cube->getCubeImage(i), nullptr);
    EXPECT_EQ(cube->getMinFilter(), ZU_GFX_TEXTURE_FILTER_NEAREST);
    EXPECT_EQ(cube->getMagFilter(), ZU_GFX_TEXTURE_FILTER_NEAREST);

    // A channel filter that has no magnification filter warns and draws nearest.
    zuSmartPointer<Env> odd = channel("odd");
    odd->setSpheremapIdentifier(id("ball"));
    // The channel has a filter object without being given one. The value 7 is cast in as a mode
    // that has no magnification filter.
    odd->getFilterType()->setMagnificationFilter(static_cast<zuImpTextureFilter::FilterMode>(7));
    zuSmartPointer<zuTextureCubeAttr> made = odd->createCubeAttr(sgb);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->getMagFilter(), ZU_GFX_TEXTURE_FILTER_NEAREST);
    // The capture was not cleared in this test, so the single entry also shows that the first
    // channel was validated without a report.
    EXPECT_EQ(reports(), std::vector<std::string>{"warning: Filter type for magnification not supported"});
}

} // namespace
