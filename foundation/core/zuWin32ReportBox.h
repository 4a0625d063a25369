#pragma once
// The modal message box an exporter raises to tell its user something mid-export. Exports run
// unattended (batch conversions, build machines), so on this platform the box never opens: its text
// goes through the warning channel and doModal answers at once, as a user pressing OK would.
#include "foundation/core/zuExport.h"

class ZU_CORE_API zuWin32ReportBox {
public:
    // The kind of box: it chose the box's icon and buttons, and changes nothing here.
    enum DialogType : int { kInformation = 0, kQuestion = 1, kWarning = 2, kError = 3 };
    enum Answer : int { kOk = 1 };

    // Reports `text` (null: nothing is reported) and answers kOk without waiting.
    static int doModal(int dialogType, const char* text);
};
