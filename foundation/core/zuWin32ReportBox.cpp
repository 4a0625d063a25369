/*
 * Sends the box's text to the warning channel and returns kOk.
 */
#include "foundation/core/zuWin32ReportBox.h"

#include "foundation/core/zuReport.h"

int zuWin32ReportBox::doModal(int, const char* text) {
    if (text) zuReportWarning("%s", text);
    return kOk;
}
