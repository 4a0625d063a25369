/*
 * Shows the stages of a run on one output stream and times them. From construction to destruction
 * it also receives the libraries' reports, so messages and bar pass through one object that knows
 * whether a bar is on the current line. begin() closes the stage before it, update() moves the
 * bar, and end() stores the elapsed time; an empty _stage means that no stage is open. Messages
 * take the bar off first and draw it again afterwards.
 */
#include "tools/zuexport/zuExportProgress.h"

#include "foundation/core/zuTimer.h"

#include <algorithm>

namespace {
constexpr int kBarWidth = 24;
constexpr int kLineWidth = 79;
constexpr int64_t kRedrawTicks = zuTimer::kTicksPerSecond / 20;
} // namespace

zuExportProgress::zuExportProgress(std::FILE* out, bool terminal, zuExportOptions::Verbosity verbosity)
    : _out(out), _terminal(terminal && verbosity != zuExportOptions::Verbosity::Quiet),
      _verbosity(verbosity) {
    // The sink captures this, so the object must stay alive until the destructor has put the
    // previous sink back.
    _previousSink =
        zuSetReportSink([this](zuReportLevel level, const std::string& text) { report(level, text); });
    zuSetReportEcho(false);
}

zuExportProgress::~zuExportProgress() {
    end();
    zuSetReportSink(_previousSink);
    zuSetReportEcho(true);
}

std::string zuExportProgress::printable(const std::string& text) {
    std::string s;
    s.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char u = static_cast<unsigned char>(text[i]);
        // C0 controls, DEL, and the C1 controls as UTF-8 encodes them (C2 80 to C2 9F).
        if (u < 0x20 || u == 0x7f) {
            s += '?';
        } else if (u == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            // The two bytes become one '?', so the second is skipped as well; left in, it would be
            // a stray UTF-8 continuation byte.
            s += '?';
            ++i;
        } else {
            s += text[i];
        }
    }
    return s;
}

void zuExportProgress::begin(const char* stage, const std::string& detail) {
    end();
    _stage = stage;
    _detail = printable(detail);
    _count.clear();
    _fraction = 0;
    _drawnPercent = -1;
    _stageStart = zuTimer::getClockTicks();
    if (isQuiet()) return;
    if (_terminal)
        draw(true);
    else
        std::fprintf(_out, "zuexport: %s %s\n", _stage.c_str(), _detail.c_str());
    std::fflush(_out);
}

void zuExportProgress::update(double fraction, const std::string& count) {
    if (_stage.empty()) return;
    _fraction = std::clamp(fraction, 0.0, 1.0);
    if (!count.empty()) _count = count;
    if (_terminal) draw(false);
}

void zuExportProgress::end() {
    // With no stage open this does nothing, which lets begin() and the destructor call it
    // unconditionally.
    if (_stage.empty()) return;
    double seconds = static_cast<double>(zuTimer::getClockTicks() - _stageStart) / zuTimer::kTicksPerSecond;
    _stages.push_back({_stage, seconds});
    if (_terminal) {
        _fraction = 1;
        draw(true);
        clearBar();
    }
    _stage.clear();
}

void zuExportProgress::verbose(const std::string& line) {
    if (!isVerbose()) return;
    clearBar();
    std::fprintf(_out, "zuexport: %s\n", printable(line).c_str());
    draw(true);
}

void zuExportProgress::report(zuReportLevel level, const std::string& text) {
    switch (level) {
    case zuReportLevel::Error:
        // Errors and warnings are counted and printed even when quiet; the early return below is
        // for notices.
        ++_errors;
        break;
    case zuReportLevel::Warning:
    case zuReportLevel::Deprecated:
        ++_warnings;
        break;
    case zuReportLevel::Notice:
        if (isQuiet()) return;
        break;
    }
    clearBar();
    std::fprintf(_out, "%s: %s\n", zuReportLevelName(level), printable(text).c_str());
    std::fflush(_out);
    draw(true);
}

void zuExportProgress::clearBar() {
    if (!_barShown) return;
    std::fputs("\r\033[K", _out);
    _barShown = false;
}

void zuExportProgress::draw(bool force) {
    if (!_terminal || _stage.empty()) return;
    int percent = static_cast<int>(_fraction * 100);
    int64_t now = zuTimer::getClockTicks();
    // An unforced redraw needs both a new percentage and 50 ms since the last one, so frequent
    // update() calls stay cheap.
    if (!force && (percent == _drawnPercent || now - _drawnAt < kRedrawTicks)) return;
    _drawnPercent = percent;
    _drawnAt = now;
    int filled = static_cast<int>(_fraction * kBarWidth);
    std::string line = _stage;
    // Padding lines the bars up for names of up to 10 characters. Such a line takes 10 + 2 + 24 +
    // 2 + 4 = 42 columns, then two spaces, which leaves 35 of the 79 for the count or detail. The
    // cut matters because "\r" goes back to the start of the current row only, so a wrapped bar
    // could not be erased.
    line.resize(std::max<size_t>(line.size(), 10), ' ');
    line += " [" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + "] ";
    char pct[8];
    std::snprintf(pct, sizeof pct, "%3d%%", percent);
    line += pct;
    std::string tail = _count.empty() ? _detail : _count;
    if (!tail.empty()) line += "  " + tail;
    if (line.size() > kLineWidth) line.resize(kLineWidth);
    std::fprintf(_out, "\r\033[K%s", line.c_str());
    std::fflush(_out);
    _barShown = true;
}
