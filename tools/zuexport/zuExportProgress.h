#pragma once
// What zuexport tells its user while it works: the stage it is in (a bar that redraws in place when
// standard error is a terminal, one plain line per stage otherwise), the reports of the libraries
// and its own, and the time each stage took.
#include "foundation/core/zuReport.h"
#include "tools/zuexport/zuExportOptions.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class zuExportProgress {
public:
    // Installs itself as the report sink until destroyed. `terminal` draws the bar.
    zuExportProgress(std::FILE* out, bool terminal, zuExportOptions::Verbosity verbosity);
    ~zuExportProgress();
    zuExportProgress(const zuExportProgress&) = delete;
    zuExportProgress& operator=(const zuExportProgress&) = delete;

    // Starts a stage ("reading", "building", ...), ending the one before; `detail` names what it
    // works on. end() closes the last one.
    void begin(const char* stage, const std::string& detail);
    // How far the stage is, 0 to 1; `count` text such as "120/300 nodes" (may be empty).
    void update(double fraction, const std::string& count = std::string());
    void end();

    // A line for --verbose only.
    void verbose(const std::string& line);
    bool isVerbose() const { return _verbosity == zuExportOptions::Verbosity::Verbose; }
    bool isQuiet() const { return _verbosity == zuExportOptions::Verbosity::Quiet; }

    // Every report passes here: the bar is taken off the line first, notices are dropped when
    // quiet, and control characters in the text (names and messages from a model file can carry
    // any byte) are shown as '?', so a file cannot drive the terminal.
    void report(zuReportLevel level, const std::string& text);
    int getWarningCount() const { return _warnings; }
    int getErrorCount() const { return _errors; }

    struct Stage {
        std::string name;
        double seconds;
    };
    // The stages ended so far with their wall time.
    const std::vector<Stage>& getStages() const { return _stages; }

    static std::string printable(const std::string& text);

private:
    void draw(bool force);
    void clearBar();

    std::FILE* _out;
    bool _terminal;
    zuExportOptions::Verbosity _verbosity;
    zuReportSink _previousSink;
    std::string _stage, _detail, _count;
    double _fraction = 0;
    int _drawnPercent = -1;
    int64_t _drawnAt = 0, _stageStart = 0;
    bool _barShown = false;
    int _warnings = 0, _errors = 0;
    std::vector<Stage> _stages;
};
