/*
 * Checks what zuExportProgress prints by giving it a temporary file and comparing the text found
 * there. Where output is compared, a Printed is made first and the progress object lives in an
 * inner block, so it has finished writing before text() reads the file. The constructor's second
 * argument chooses between plain lines and a bar redrawn in place, and is set by hand here. The
 * zuReport functions are not handed the progress object, yet their messages land in its file while
 * it lives.
 */
#include "tools/zuexport/zuExportProgress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Everything a progress object printed into a file of its own.
class Printed {
public:
    // std::tmpfile opens a file for writing and reading that vanishes when it is closed. The
    // destructor closes it, so a progress object writing to file() must be gone by then.
    Printed() : _file(std::tmpfile()) {}
    ~Printed() {
        if (_file) std::fclose(_file);
    }
    std::FILE* file() { return _file; }
    std::string text() {
        // Output still in the buffer has to be flushed before the stream turns from writing to
        // reading.
        std::fflush(_file);
        std::string s;
        std::rewind(_file);
        // c is an int because EOF must differ from every byte, 0xff included.
        for (int c; (c = std::fgetc(_file)) != EOF;) s += static_cast<char>(c);
        return s;
    }

private:
    std::FILE* _file;
};

// In plain mode update() leaves no trace, and verbose() prints nothing at normal verbosity, so the
// four expected lines are the whole output.
TEST(zuExportProgress, PlainLinesNameEachStageAndReportsFollowInOrder) {
    Printed printed;
    {
        zuExportProgress p(printed.file(), false, zuExportOptions::Verbosity::Normal);
        p.begin("reading", "model.obj");
        p.update(0.5, "half");
        zuReportWarning("mesh \"%s\": odd", "Hull");
        // This begin comes without an end for the reading stage, and both stages are still on
        // record after the single end() below.
        p.begin("writing", "out.zub");
        zuReportNotice("a note");
        p.verbose("not shown");
        p.end();
        EXPECT_EQ(p.getWarningCount(), 1);
        ASSERT_EQ(p.getStages().size(), 2u);
        EXPECT_EQ(p.getStages()[0].name, "reading");
        // A stage this short may measure as zero, so the time is bounded from below only.
        EXPECT_GE(p.getStages()[1].seconds, 0);
    }
    EXPECT_EQ(printed.text(), "zuexport: reading model.obj\n"
                              "warning: mesh \"Hull\": odd\n"
                              "zuexport: writing out.zub\n"
                              "notice: a note\n");
}

// The terminal flag is on here, yet the two report lines are the whole text: being quiet drops the
// bar as well as the notice.
TEST(zuExportProgress, QuietKeepsWarningsAndErrorsOnly) {
    Printed printed;
    {
        zuExportProgress p(printed.file(), true, zuExportOptions::Verbosity::Quiet);
        p.begin("reading", "model.obj");
        zuReportNotice("a note");
        zuReportWarning("a warning");
        zuReportError("an error");
        p.end();
        EXPECT_EQ(p.getErrorCount(), 1);
    }
    EXPECT_EQ(printed.text(), "warning: a warning\nerror: an error\n");
}

TEST(zuExportProgress, OnATerminalTheBarRedrawsInPlaceAndMakesRoomForReports) {
    Printed printed;
    {
        zuExportProgress p(printed.file(), true, zuExportOptions::Verbosity::Normal);
        p.begin("building", "model.obj");
        p.update(0.5, "5/10 nodes");
        zuReportWarning("node \"%s\": odd", "Arm");
        p.end();
    }
    const std::string text = printed.text();
    // The bar is drawn over itself on one line; no stage line is printed on a terminal.
    EXPECT_EQ(text.find("zuexport: building"), std::string::npos) << text;
    // The carriage return and the escape sequence go to the start of the line and clear it before
    // each drawing. The bar has 24 cells, so 0.5 gives 12 hashes in the later check. The text
    // given to begin() stands beside it until update() replaces it.
    EXPECT_NE(text.find("\r\033[Kbuilding   [------------------------]   0%  model.obj"), std::string::npos)
        << text;
    // The report is printed on a clean line and the bar comes back after it.
    EXPECT_NE(
        text.find(
            "\r\033[Kwarning: node \"Arm\": odd\n\r\033[Kbuilding   [############------------]  50%  5/10 "
            "nodes"),
        std::string::npos)
        << text;
    // The last update said one half, so a full bar shows that closing the stage draws it once more
    // at 100%.
    EXPECT_NE(text.find("[########################] 100%"), std::string::npos) << text;
    // Nothing of the bar stays behind at the end.
    EXPECT_EQ(text.substr(text.size() - 4), "\r\033[K");
}

TEST(zuExportProgress, TextFromAFileCannotDriveTheTerminal) {
    struct Case {
        // The literal with \x9b is split before "31m" because a hex escape would otherwise take
        // the digits 3 and 1 as its own. Its two bytes form one character and give one question
        // mark.
        std::string given, shown;
    } cases[] = {
        {"plain \xd0\x9a\xd1\x83\xd0\xb1", "plain \xd0\x9a\xd1\x83\xd0\xb1"}, // UTF-8 stays
        {"a\033[2Jb", "a?[2Jb"},                                              // an escape sequence
        {"line\nbreak\rback\x7f", "line?break?back?"},
        {"c1 \xc2\x9b"
         "31m",
         "c1 ?31m"}, // the C1 introducer as UTF-8
    };
    for (const Case& c : cases) EXPECT_EQ(zuExportProgress::printable(c.given), c.shown);
    Printed printed;
    {
        zuExportProgress p(printed.file(), false, zuExportOptions::Verbosity::Normal);
        // The same filter applies to a report's arguments: the bytes 033 and 007 each become a
        // question mark, while the newline that ends the report stays.
        zuReportWarning("node \"%s\"", "evil\033]0;title\007");
    }
    EXPECT_EQ(printed.text(), "warning: node \"evil?]0;title?\"\n");
}

} // namespace
