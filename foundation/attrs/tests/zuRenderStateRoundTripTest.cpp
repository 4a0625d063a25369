// Render-state attributes travel through scene files with every field they carry.
#include "foundation/attrs/zuAttrs.h"
#include "foundation/attrs/zuBlendFunctionAttr.h"
#include "foundation/attrs/zuRenderStateAttr.h"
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

class RenderStateFile : public ::testing::Test {
protected:
    void SetUp() override {
        zuAttrs_arkRegister();
        std::string tmpl = (fs::temp_directory_path() / "zuattrs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        _dir = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }

    // Writes the objects as the roots of one file and answers the roots read back.
    std::vector<zuSmartPointer<zuObject>> roundTrip(const std::vector<zuSmartPointer<zuObject>>& objects) {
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
            a->set(ZU_GFX_BLENDING_FUNCTION_SRC_ALPHA_SATURATE, ZU_GFX_BLENDING_FUNCTION_ZERO,
                   ZU_GFX_BLENDING_EQUATION_MAX);
        }),
        make<zuCullFaceAttr>([](zuCullFaceAttr* a) {
            a->setFace(zuCullFaceAttr::kFront);
            a->setEnable(true);
        }),
        make<zuLightingStateAttr>([](zuLightingStateAttr* a) { a->setEnable(true); }),
        make<zuMaterialModeAttr>([](zuMaterialModeAttr* a) { a->setMode(zuMaterialModeAttr::kEmission); }),
    };
    std::vector<zuSmartPointer<zuObject>> read = roundTrip(states);
    ASSERT_EQ(read.size(), states.size()) << testing::PrintToString(_capture.reports());
    for (size_t i = 0; i < states.size(); ++i) {
        SCOPED_TRACE(states[i]->getMeta()->getName().text());
        ASSERT_TRUE(read[i]);
        EXPECT_TRUE(read[i]->isOfExactType(states[i]->getMeta()));
        EXPECT_TRUE(read[i]->isAlikeShallow(states[i]));
    }
    EXPECT_TRUE(_capture.reports().empty()) << testing::PrintToString(_capture.reports());
}

} // namespace
