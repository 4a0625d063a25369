// The modal report box never waits: its text goes through the warning channel, whatever the kind
// of box, and the answer is OK.
#include "foundation/core/zuWin32ReportBox.h"
#include "foundation/core/tests/fixtures/zuReportCapture.h"

#include <gtest/gtest.h>

TEST(Win32ReportBox, ReportsItsTextAsAWarningAndAnswersAtOnce) {
    zuReportCapture capture;
    for (int type : {int(zuWin32ReportBox::kInformation), int(zuWin32ReportBox::kWarning),
                     int(zuWin32ReportBox::kError), 99})
        EXPECT_EQ(zuWin32ReportBox::doModal(type, "WARNING: 100% done"), zuWin32ReportBox::kOk) << type;
    EXPECT_EQ(zuWin32ReportBox::doModal(zuWin32ReportBox::kWarning, nullptr), zuWin32ReportBox::kOk);
    EXPECT_EQ(capture.reports(), std::vector<std::string>(4, "warning: WARNING: 100% done"));
}
