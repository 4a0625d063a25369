// Render-state attributes travel through scene files with every field they carry.
#include "foundation/attrs/zuAlphaTestAttr.h"
#include "foundation/attrs/zuAttrs.h"
#include "foundation/attrs/zuBlendFunctionAttr.h"
#include "foundation/attrs/zuColorAttr.h"
#include "foundation/attrs/zuMaterialAttr.h"
#include "foundation/attrs/zuRenderStateAttr.h"
#include "foundation/attrs/zuTextureCubeAttr.h"
#include "foundation/core/zuZUBFile.h"

#include "foundation/core/tests/fixtures/zuReportCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Gives each test its own temporary directory, removed afterwards, and captures reports so that a
// test can check what the reader complained about or that it stayed silent.
class RenderStateFile : public ::testing::Test {
protected:
    void SetUp() override {
        zuAttrs_arkRegister();
        std::string tmpl = (fs::temp_directory_path() / "zuattrs-XXXXXX").string();
        // mkdtemp creates the directory and replaces the X's in place, so it needs a writable
        // buffer, and tmpl holds the real name only after the call.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        _dir = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        // The overload with an error code does not throw, so a failed removal cannot disturb the
        // result of the test.
        fs::remove_all(_dir, ec);
    }

    // Writes the objects as the roots of one file and answers the roots read back.
    std::vector<zuSmartPointer<zuObject>> roundTrip(const std::vector<zuSmartPointer<zuObject>>& objects) {
        // Roots come back in the order they were appended, which lets callers compare by index.
        // The checks are EXPECT because gtest's ASSERT needs a void function; after a failed read
        // the list may be short, so callers check its size before indexing.
        zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
        for (zuObject* o : objects) out->appendObject(o);
        std::string file = _dir + "/states.zub";
        EXPECT_EQ(out->write(file.c_str()), 1);
        zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
        EXPECT_TRUE(in->read(file.c_str()));
        std::vector<zuSmartPointer<zuObject>> read;
        for (uint32_t i = 0; i < in->getObjectCount(); ++i) read.push_back(in->getObject(i));
        return read;
    }

    zuReportCapture _capture;
    std::string _dir;
};

// Returns the base pointer type so that attributes of different classes can sit in one list.
template <class T> zuSmartPointer<zuObject> make(std::function<void(T*)> set) {
    zuSmartPointer<T> a = zuCreate<T>(zuGetMemoryPool("Attribute"));
    set(a);
    return zuSmartPointer<zuObject>(a.get());
}

TEST_F(RenderStateFile, EveryStateComesBackWithTheValuesItWasWrittenWith) {
    // Values away from the defaults, so that a field the file lost would show.
    std::vector<zuSmartPointer<zuObject>> states = {
        make<zuBlendStateAttr>([](zuBlendStateAttr* a) { a->setEnable(true); }),
        make<zuBlendFunctionAttr>([](zuBlendFunctionAttr* a) {
            a->set(ZU_GFX_BLENDING_FUNCTION_DST_COLOR, ZU_GFX_BLENDING_FUNCTION_ONE_MINUS_DST_ALPHA,
                   ZU_GFX_BLENDING_EQUATION_REVERSE_SUBTRACT);
        }),
        make<zuBlendFunctionAttr>([](zuBlendFunctionAttr* a) {
            // A second blend function takes other factors and another equation through the file,
            // since one object can carry only one value of each.
            a->set(ZU_GFX_BLENDING_FUNCTION_SRC_ALPHA_SATURATE, ZU_GFX_BLENDING_FUNCTION_ZERO,
                   ZU_GFX_BLENDING_EQUATION_MAX);
        }),
        make<zuCullFaceAttr>([](zuCullFaceAttr* a) {
            a->setFace(zuCullFaceAttr::kFront);
            a->setEnable(true);
        }),
        make<zuLightingStateAttr>([](zuLightingStateAttr* a) { a->setEnable(true); }),
        make<zuMaterialModeAttr>([](zuMaterialModeAttr* a) { a->setMode(zuMaterialModeAttr::kEmission); }),
        make<zuPolygonModeAttr>([](zuPolygonModeAttr* a) { a->setMode(zuPolygonModeAttr::kPoint); }),
        make<zuShadeModelAttr>([](zuShadeModelAttr* a) { a->setModel(zuShadeModelAttr::kFlat); }),
        make<zuVertexBlendStateAttr>([](zuVertexBlendStateAttr* a) { a->setEnable(true); }),
        make<zuAlphaTestAttr>([](zuAlphaTestAttr* a) {
            a->setEnable(true);
            a->setFunction(ZU_GFX_ALPHA_FUNCTION_LEQUAL);
            a->setReference(0.75f);
        }),
        make<zuMaterialAttr>([](zuMaterialAttr* a) {
            // The components differ within each colour and the colours differ from one another, so
            // swapped components or swapped colours would show as well as lost ones.
            a->setDiffuse(zuVec4f(0.1f, 0.2f, 0.3f, 0.4f));
            a->setAmbient(zuVec4f(0.5f, 0.6f, 0.7f, 0.8f));
            a->setSpecular(zuVec4f(0.9f, 1, 0.25f, 0.5f));
            a->setEmission(zuVec4f(0.125f, 0, 0.75f, 1));
            a->setShininess(77.5f);
        }),
        make<zuASPMaterialAttr>([](zuASPMaterialAttr* a) {
            // Only what this class is given here is set: it gets no ambient colour and no
            // shininess, and a component to track instead.
            a->setDiffuse(zuVec4f(0.1f, 0.2f, 0.3f, 0.4f));
            a->setSpecular(zuVec4f(0.9f, 1, 0.25f, 0.5f));
            a->setEmission(zuVec4f(0.125f, 0, 0.75f, 1));
            a->setColorMaterialMode(ZU_GFX_MATERIAL_COMPONENT_ASP_DIFFUSE);
        }),
        make<zuColorAttr>([](zuColorAttr* a) { a->setColor(zuVec4f(0.25f, 0.5f, 0.75f, 0.125f)); }),
    };
    std::vector<zuSmartPointer<zuObject>> read = roundTrip(states);
    // The loop indexes both lists with the same i, so a missing root must stop the test here. The
    // captured reports say why the reader dropped it.
    ASSERT_EQ(read.size(), states.size()) << testing::PrintToString(_capture.reports());
    for (size_t i = 0; i < states.size(); ++i) {
        SCOPED_TRACE(states[i]->getMeta()->getName().text());
        ASSERT_TRUE(read[i]);
        // Checks the class before the fields, so an object that came back as a base or derived
        // type fails even if the fields it shares agree.
        EXPECT_TRUE(read[i]->isOfExactType(states[i]->getMeta()));
        EXPECT_TRUE(read[i]->isAlikeShallow(states[i]));
    }
    // A file can be read and still draw complaints; a good one should cause none.
    EXPECT_TRUE(_capture.reports().empty()) << testing::PrintToString(_capture.reports());
}

TEST_F(RenderStateFile, ACubeTextureComesBackWithItsSphereMapAndFacesInOrder) {
    // Fills a square image with bytes that cycle through value, value + 1 and value + 2, so 200
    // gives 200, 201, 202, 200 and so on. Images made from different values can then be told apart
    // by content.
    auto image = [](int side, unsigned char value) {
        zuSmartPointer<zuImage> i = zuCreate<zuImage>(zuGetMemoryPool("ImageObject"));
        EXPECT_TRUE(i->allocate(zuImage::FORMAT_RGB8, side, side));
        for (size_t b = 0; b < i->getDataSize(); ++b)
            i->getPixels()[b] = static_cast<unsigned char>(value + b % 3);
        return i;
    };
    zuSmartPointer<zuTextureCubeAttr> cube = zuCreate<zuTextureCubeAttr>(zuGetMemoryPool("Attribute"));
    // The sphere map is 8 wide while the faces are 4, and the cube still counts as complete below:
    // the sphere map takes no part in that check.
    cube->setImage(image(8, 200));
    for (int f = 0; f < zuTextureCubeAttr::kFaceCount; ++f)
        cube->setCubeImage(f, image(4, static_cast<unsigned char>(10 * f)));
    cube->setMinFilter(ZU_GFX_TEXTURE_FILTER_NEAREST);
    cube->setMagFilter(ZU_GFX_TEXTURE_FILTER_NEAREST);
    EXPECT_TRUE(cube->hasCompleteCube());
    EXPECT_EQ(cube->getImage(3), cube->getCubeImage(2)) << "images 1 to 6 are the faces";

    std::vector<zuSmartPointer<zuObject>> read = roundTrip({zuSmartPointer<zuObject>(cube.get())});
    // Only the cube was appended, so it is the only root; its images travel as objects it refers
    // to.
    ASSERT_EQ(read.size(), 1u);
    auto* back = zuCast<zuTextureCubeAttr>(read[0].get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getMinFilter(), ZU_GFX_TEXTURE_FILTER_NEAREST);
    // Index 0 is the sphere map and the faces follow, so this one loop covers both content and
    // order.
    for (int i = 0; i < back->getImageCount(); ++i) {
        SCOPED_TRACE(i);
        const zuImage* a = cube->getImage(i);
        const zuImage* b = back->getImage(i);
        ASSERT_TRUE(b);
        // Equal sizes are required before the bytes are compared.
        ASSERT_EQ(b->getDataSize(), a->getDataSize());
        EXPECT_EQ(std::vector<unsigned char>(b->getPixels(), b->getPixels() + b->getDataSize()),
                  std::vector<unsigned char>(a->getPixels(), a->getPixels() + a->getDataSize()));
    }
    EXPECT_TRUE(back->hasCompleteCube());

    // What drawing as a cube map cannot take.
    back->setCubeImage(zuTextureCubeAttr::kUp, nullptr);
    EXPECT_FALSE(back->hasCompleteCube());
    // The face is present again, but 8 wide among faces that are 4 wide.
    back->setCubeImage(zuTextureCubeAttr::kUp, image(8, 0));
    EXPECT_FALSE(back->hasCompleteCube()) << "a face of another size";
    zuSmartPointer<zuImage> wide = zuCreate<zuImage>();
    ASSERT_TRUE(wide->allocate(zuImage::FORMAT_RGB8, 8, 4));
    // All faces share one 8 x 4 image, so none is missing and their sizes agree. Only the shape is
    // left to make the cube incomplete.
    for (int f = 0; f < zuTextureCubeAttr::kFaceCount; ++f) back->setCubeImage(f, wide);
    EXPECT_FALSE(back->hasCompleteCube()) << "faces that are not square";
}

TEST_F(RenderStateFile, AFileGivingAModeThatDoesNotExistIsRefused) {
    // The setters keep these numbers and the writer accepts them, so the range is enforced when
    // the file is read. The polygon mode is tried both above and below its range.
    std::vector<zuSmartPointer<zuObject>> bad = {
        make<zuPolygonModeAttr>([](zuPolygonModeAttr* a) { a->setMode(3); }),
        make<zuPolygonModeAttr>([](zuPolygonModeAttr* a) { a->setMode(-1); }),
        make<zuShadeModelAttr>([](zuShadeModelAttr* a) { a->setModel(2); }),
    };
    for (zuObject* o : bad) {
        SCOPED_TRACE(o->getMeta()->getName().text());
        zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
        out->appendObject(o);
        std::string file = _dir + "/bad.zub";
        ASSERT_EQ(out->write(file.c_str()), 1);
        // Drops anything reported so far, so that the single report expected below belongs to this
        // read.
        _capture.clear();
        zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
        EXPECT_FALSE(in->read(file.c_str()));
        // A refused file leaves no objects behind, not even those read before the bad value was
        // met.
        EXPECT_EQ(in->getObjectCount(), 0u);
        ASSERT_EQ(_capture.reports().size(), 1u);
        EXPECT_NE(_capture.reports()[0].find("bad.zub"), std::string::npos) << _capture.reports()[0];
    }
}

} // namespace
