// Patch attributes in scene files: read back with their control points, and refused by the reader
// when they claim more control points than they carry.
#include "foundation/attrs/zuPatchAttr.h"
#include "foundation/attrs/zuAttrs.h"
#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "foundation/core/zuZUBFile.h"
#include "foundation/math/zuAABox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Builds a known patch, sends it through a scene file and hands back what the reader made of it.
// The types are registered first so that the reader can create them by class.
class PatchAttr : public ::testing::Test {
protected:
    void SetUp() override { zuAttrs_arkRegister(); }
    void TearDown() override { std::filesystem::remove(_path); }

    // A 3 x 2 patch over points (i, i % 2, 0).
    static zuSmartPointer<zuPatchAttr> patch() {
        // Six vertices fill the 3 x 2 counts set below exactly, so raising either count asks for
        // more than there are.
        zuSmartPointer<zuVertexArray2> points = zuCreate<zuVertexArray2>(zuGetMemoryPool("Geometry"));
        zuVertexArray2Helper::configure(points, zuVertexFormat(zuVertexFormat::kPositions), 6);
        zuVertexArray2Helper h(points);
        for (uint32_t i = 0; i < 6; ++i) h.setPosition(i, zuVec3f(float(i), float(i % 2), 0));
        zuSmartPointer<zuPatchAttr> p = zuCreate<zuPatchAttr>(zuGetMemoryPool("Attribute"));
        p->setControlPointCounts(3, 2);
        p->setPatchType(4);
        p->setPatchFlags(0x21u);
        p->setControlPoints(points);
        return p;
    }
    // The flag is separate from the result because null can mean either a refused file or a file
    // without objects.
    zuSmartPointer<zuPatchAttr> roundTrip(zuPatchAttr* p, bool& read) {
        // The process id keeps test runs in parallel from sharing a file. Later round trips in the
        // same process overwrite it, and TearDown removes the last one.
        _path = (std::filesystem::temp_directory_path() / ("patch_" + std::to_string(getpid()) + ".zub"))
                    .string();
        zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
        out->appendObject(p);
        // Writing is expected to succeed even for a patch with bad counts, so a refusal comes from
        // the reader.
        EXPECT_EQ(out->write(_path.c_str()), 1);
        zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
        read = in->read(_path.c_str());
        return read && in->getObjectCount() ? zuCast<zuPatchAttr>(in->getObject(0)) : nullptr;
    }
    std::string _path;
};

TEST_F(PatchAttr, AFileGivesThePatchBackWithItsControlPoints) {
    bool read = false;
    zuSmartPointer<zuPatchAttr> back = roundTrip(patch(), read);
    ASSERT_TRUE(read);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getCvsInU(), 3);
    EXPECT_EQ(back->getCvsInV(), 2);
    EXPECT_EQ(back->getPatchType(), 4);
    EXPECT_EQ(back->getPatchFlags(), 0x21u);
    ASSERT_NE(back->getControlPoints(), nullptr);
    EXPECT_EQ(back->getControlPoints()->getVertexCount(), 6u);
    zuSmartPointer<zuAABox> box = zuCreate<zuAABox>();
    ASSERT_TRUE(back->extendBound(box));
    // The last point, i = 5, lies at (5, 5 % 2, 0) = (5, 1, 0), which is the largest value on
    // every axis.
    EXPECT_EQ(box->getMax(), zuVec3f(5, 1, 0));
}

TEST_F(PatchAttr, TheReaderRefusesCountsThePointsDoNotFill) {
    // Against the six points of patch(), 3 x 3 asks for 9 and 1 x 1 asks for one where there are
    // none. The negative row multiplies to -2, which a signed comparison with 6 would let through,
    // so it is expected to be refused for a reason of its own.
    struct Case {
        const char* what;
        int inU, inV;
        bool points;
        const char* reason;
    } cases[] = {
        {"more points asked for", 3, 3, true, "has fewer control points than its counts ask for"},
        {"no points at all", 1, 1, false, "has fewer control points than its counts ask for"},
        {"a negative count", -1, 2, true, "has a negative control-point count"},
    };
    for (const Case& c : cases) {
        zuSmartPointer<zuPatchAttr> p = patch();
        p->setControlPointCounts(c.inU, c.inV);
        if (!c.points) p->setControlPoints(nullptr);
        // A new capture for each row keeps the count of one report from including those of earlier
        // rows.
        zuReportCapture reports;
        // Starts as true so that the false expected below must have been set by roundTrip.
        bool read = true;
        EXPECT_EQ(roundTrip(p, read), nullptr) << c.what;
        EXPECT_FALSE(read) << c.what;
        ASSERT_EQ(reports.reports().size(), 1u) << c.what;
        EXPECT_NE(reports.reports()[0].find(c.reason), std::string::npos) << reports.reports()[0];
    }
}

} // namespace
