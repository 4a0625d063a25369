/*
 * Formats printf-style arguments into one string and passes it to standard error, the installed
 * sink, or both. The public report functions are stamped out by one macro, differ only in level,
 * and all end in report(). The sink and the echo flag are function-local statics, so a report made
 * while other globals are still being constructed finds them ready.
 */
#include "foundation/core/zuReport.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {
zuReportSink& sink() {
    static zuReportSink s;
    return s;
}
bool& echo() {
    static bool e = true;
    return e;
}

void report(zuReportLevel level, const char* format, va_list args) {
    va_list copy;
    // Formatting consumes a va_list, so the first attempt uses a copy and leaves args fresh for a
    // second pass.
    va_copy(copy, args);
    char small[512];
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    std::string text;
    if (n < 0) {
        text = format;
    } else if (static_cast<size_t>(n) < sizeof small) {
        text.assign(small, static_cast<size_t>(n));
    } else {
        // A text of 511 characters still fits the stack buffer with its terminator; one of 512
        // comes here and gets 513 bytes.
        std::vector<char> big(static_cast<size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), format, args);
        text.assign(big.data(), static_cast<size_t>(n));
    }
    // With echo off and no sink installed the line is still printed, so no report is lost.
    if (echo() || !sink()) std::fprintf(stderr, "%s: %s\n", zuReportLevelName(level), text.c_str());
    if (sink()) sink()(level, text);
}
} // namespace

#define ZU_REPORT_FN(fn, level)                                                                        \
    void fn(const char* format, ...) {                                                                 \
        va_list args;                                                                                  \
        va_start(args, format);                                                                        \
        report(level, format, args);                                                                   \
        va_end(args);                                                                                  \
    }
ZU_REPORT_FN(zuReportError, zuReportLevel::Error)
ZU_REPORT_FN(zuReportWarning, zuReportLevel::Warning)
ZU_REPORT_FN(zuReportNotice, zuReportLevel::Notice)
ZU_REPORT_FN(zuReportDeprecated, zuReportLevel::Deprecated)

zuReportSink zuSetReportSink(zuReportSink s) {
    zuReportSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

void zuSetReportEcho(bool e) { echo() = e; }

const char* zuReportLevelName(zuReportLevel level) {
    switch (level) {
    case zuReportLevel::Error: return "error";
    case zuReportLevel::Warning: return "warning";
    case zuReportLevel::Notice: return "notice";
    case zuReportLevel::Deprecated: return "deprecated";
    }
    return "report";
}
