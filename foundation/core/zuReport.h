#pragma once
#include "foundation/core/zuExport.h"

#include <functional>
#include <string>

// Failures and notes are reported, never thrown: each call prints one line to standard error
// ("error: ...", "warning: ...", "notice: ...", "deprecated: ...") and returns. The format is always a
// constant of the caller's; outside text only ever comes in as an argument.

enum class zuReportLevel { Error, Warning, Notice, Deprecated };

ZU_CORE_API void zuReportError(const char* format, ...) __attribute__((format(printf, 1, 2)));
ZU_CORE_API void zuReportWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
ZU_CORE_API void zuReportNotice(const char* format, ...) __attribute__((format(printf, 1, 2)));
ZU_CORE_API void zuReportDeprecated(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A sink sees every report with its formatted text. Installing one replaces the previous one; the
// returned value is the previous sink, to be put back by the installer when done.
using zuReportSink = std::function<void(zuReportLevel, const std::string&)>;
ZU_CORE_API zuReportSink zuSetReportSink(zuReportSink sink);
// Whether reports still go to standard error while a sink is installed (default: yes).
ZU_CORE_API void zuSetReportEcho(bool echo);
ZU_CORE_API const char* zuReportLevelName(zuReportLevel level);
