/*
 * Checks zuFile from opening to closing: printing and scanning text, reading a whole file,
 * refusing what is not a regular file, and replacing an earlier file only on a complete write. The
 * fixture gives each case one path in the temporary folder and collects the reports, so failures
 * can be checked by their wording. Its helpers reach the file by path, apart from the zuFile under
 * test, and so see what another reader would see. The scan rules are held in a table of input,
 * result, value and final position.
 */
#include "foundation/core/zuFile.h"
#include "foundation/core/tests/fixtures/zuFileSizeLimit.h"
#include "foundation/core/zuCore.h"
#include "foundation/core/zuFileTransaction.h"
#include "foundation/core/zuReport.h"
#include "foundation/core/zuZUBFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class File : public ::testing::Test {
protected:
    void SetUp() override {
        zuCore_arkRegister();
        zuArkRegisterForZUBFiles();
        // The process id keeps test processes running at the same time off each other's file.
        _name = (fs::temp_directory_path() / ("zufile-" + std::to_string(::getpid()) + ".txt")).string();
        // The sink writes into this fixture, so TearDown has to put the previous one back before
        // the fixture goes.
        _previous = zuSetReportSink([this](zuReportLevel, const std::string& t) { _reports.push_back(t); });
        zuSetReportEcho(false);
    }
    void TearDown() override {
        zuSetReportSink(std::move(_previous));
        zuSetReportEcho(true);
        fs::remove(_name);
    }
    std::string content() const {
        std::ifstream in(_name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Writes straight to the path, without a temporary, so it leaves nothing for temporaries() to
    // count.
    void setContent(const std::string& text) const {
        std::ofstream out(_name, std::ios::binary | std::ios::trunc);
        out << text;
    }
    // Counts the files beside _name whose names begin with its name and the transaction's infix.
    // The folder is shared with other programs, so the match must start at position 0 with this
    // fixture's own name.
    int temporaries() const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(fs::path(_name).parent_path()))
            n += e.path().filename().string().rfind(
                     fs::path(_name).filename().string() + zuFileTransaction::kInfix, 0) == 0;
        return n;
    }

    std::string _name;
    std::vector<std::string> _reports;
    zuReportSink _previous;
};

TEST_F(File, PrintsAndScansTextAndRewindsToASavedPosition) {
    zuSmartPointer<zuFile> out = zuCreate<zuFile>(zuGetMemoryPool("User30"));
    out->setFileName(_name.c_str());
    out->setMode(zuFile::kWriteText);
    ASSERT_TRUE(out->open());
    EXPECT_GT(out->print("<group number=%d>\n", 2), 0);
    out->print("<matrix time=%f>\n", 0.5);
    out->print("<mesh name=\"%s\">\n", "box");
    out->close();
    EXPECT_FALSE(out->isOpen());

    zuSmartPointer<zuFile> in = zuCreate<zuFile>();
    in->setFileName(_name.c_str());
    ASSERT_TRUE(in->open());
    int n = 0;
    EXPECT_EQ(in->scan("<group number=%d>\n", &n), 1);
    EXPECT_EQ(n, 2);
    // A scan that fails has already used up what matched. Here the "<" is gone when "m" meets "t",
    // so the next format can match only after going back to this mark.
    int64_t mark = in->savePosition();
    int missing = 0;
    EXPECT_EQ(in->scan("<triangles number=%d>\n", &missing), 0); // does not match: rewind
    ASSERT_TRUE(in->rewind(mark));
    float t = 0;
    EXPECT_EQ(in->scan("<matrix time=%f>\n", &t), 1);
    EXPECT_FLOAT_EQ(t, 0.5f);
    char name[16] = {};
    // The width of 15 leaves room for the ending null in the 16 characters of name.
    EXPECT_EQ(in->scan("<mesh name=\"%15[^\"]\">\n", name), 1);
    EXPECT_STREQ(name, "box");
    // The line break in the last format took the final one of the file, so nothing is left and the
    // answer is EOF, not 0.
    EXPECT_EQ(in->scan("%d", &n), EOF);
}

TEST_F(File, ReadsAWholeFileWithItsSize) {
    std::string bytes(100000, 'x');
    // A null byte and a carriage return show that the content is taken by its size and passed on
    // unchanged, not cut or converted as text might be.
    bytes[5] = '\0';
    bytes[6] = '\r';
    {
        std::ofstream out(_name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    zuSmartPointer<zuFile> r = zuCreate<zuFile>();
    ASSERT_TRUE(r->open(_name.c_str(), "rb"));
    EXPECT_EQ(r->getFileSize(), 100000);
    char first[4] = {};
    EXPECT_EQ(r->scan("%3c", first), 1); // a read already under way does not matter
    std::string content;
    ASSERT_TRUE(r->readContent(content));
    EXPECT_EQ(content, bytes);
    EXPECT_STREQ(r->getFileName(), _name.c_str());
}

TEST_F(File, OpenFailuresAreReported) {
    zuSmartPointer<zuFile> f = zuCreate<zuFile>();
    // _name does not exist yet, so the system answers "No such file or directory". Were it a
    // regular file, the message would be a different one.
    EXPECT_FALSE(f->open((_name + "/none").c_str(), "r"));
    EXPECT_FALSE(f->open(_name.c_str(), "rw; rm")); // only fopen's own modes
    f->setFileName(_name.c_str());
    f->setMode(17);
    EXPECT_FALSE(f->open());
    EXPECT_FALSE(f->open(nullptr, "r"));
    // One report for each failed open, in the order of the calls. The last three checks below use
    // a file that never opened and expect -1 from each.
    ASSERT_EQ(_reports.size(), 4u);
    EXPECT_NE(_reports[0].find("cannot open: No such file or directory"), std::string::npos);
    EXPECT_NE(_reports[1].find("unknown file mode \"rw; rm\""), std::string::npos);
    EXPECT_NE(_reports[2].find("unknown file mode 17"), std::string::npos);
    EXPECT_EQ(f->print("%d", 1), -1);
    EXPECT_EQ(f->savePosition(), -1);
    EXPECT_EQ(f->getFileSize(), -1);
}

// A FIFO with no writer would block an open for reading forever, and one with no reader an open
// for writing; folders and devices are no files either. None is opened, in any mode, and a file a
// mode creates still is.
TEST_F(File, OnlyRegularFilesAreOpened) {
    const std::string fifo = _name + ".fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = fs::temp_directory_path().string();
    struct Case {
        const char* path;
        const char* how;
    };
    const Case cases[] = {{fifo.c_str(), "r"},  {fifo.c_str(), "rb"},  {fifo.c_str(), "w"},
                          {fifo.c_str(), "a+"}, {folder.c_str(), "r"}, {"/dev/null", "r"},
                          {"/dev/null", "wb"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.how);
        // Cleared for each case, so that the count of one below belongs to this open alone.
        _reports.clear();
        zuSmartPointer<zuFile> f = zuCreate<zuFile>();
        EXPECT_FALSE(f->open(c.path, c.how));
        EXPECT_FALSE(f->isOpen());
        ASSERT_EQ(_reports.size(), 1u);
        EXPECT_NE(_reports[0].find("cannot open: not a regular file"), std::string::npos) << _reports[0];
    }
    // TearDown removes only _name, so the FIFO has to go here.
    fs::remove(fifo);
    zuSmartPointer<zuFile> made = zuCreate<zuFile>();
    ASSERT_TRUE(made->open(_name.c_str(), "a"));
    EXPECT_GT(made->print("made"), 0);
    made->close();
    EXPECT_EQ(fs::file_size(_name), 4u);
}

// A file opened for writing is a new file until it is closed complete: the earlier one stays
// readable meanwhile, keeps its permissions, and stays as it was when the write fails or is
// dropped.
TEST_F(File, AWrittenFileReplacesTheEarlierOneOnlyWhenComplete) {
    setContent("earlier");
    // 0640 differs from the 0644 that a new file gets under the usual umask of 022, so finding it
    // after the close shows that the permissions were carried over.
    ASSERT_EQ(::chmod(_name.c_str(), 0640), 0);
    zuSmartPointer<zuFile> f = zuCreate<zuFile>();
    ASSERT_TRUE(f->open(_name.c_str(), "w"));
    EXPECT_GT(f->print("<group number=%d>\n", 1), 0);
    // The print above went to the temporary: the path still gives the earlier text, and one
    // temporary lies beside it.
    EXPECT_EQ(content(), "earlier");
    EXPECT_EQ(temporaries(), 1);
    EXPECT_TRUE(f->close());
    EXPECT_EQ(content(), "<group number=1>\n");
    struct stat st;
    ASSERT_EQ(::stat(_name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(temporaries(), 0);

    ASSERT_TRUE(f->open(_name.c_str(), "wb"));
    f->print("dropped");
    // Ends the write without replacing anything; the text of the last complete close stays.
    f->discard();
    EXPECT_EQ(content(), "<group number=1>\n");
    EXPECT_EQ(temporaries(), 0);

    {
        // Lives only in this block, so the "w+" part further down can write again.
        zuFileSizeLimit full(4096);
        ASSERT_TRUE(full.isActive());
        ASSERT_TRUE(f->open(_name.c_str(), "w"));
        // Each line is at least 44 characters, so 2000 of them make 88000 or more, well past the
        // limit of 4096. The print results are not looked at: the failure has to come out of
        // close.
        for (int i = 0; i < 2000; ++i) f->print("<vtx Id=%d x=%f y=%f z=%f>\n", i, 0.5, 0.25, 1.0);
        EXPECT_FALSE(f->close());
    }
    EXPECT_EQ(content(), "<group number=1>\n");
    EXPECT_EQ(temporaries(), 0);
    ASSERT_FALSE(_reports.empty());
    EXPECT_NE(
        _reports.back().find("cannot write the file: File too large; the earlier file is left as it was"),
        std::string::npos)
        << _reports.back();

    // A file released while open is closed the same way; "w+" reads back what it wrote.
    {
        zuSmartPointer<zuFile> g = zuCreate<zuFile>();
        ASSERT_TRUE(g->open(_name.c_str(), "w+"));
        g->print("%d %d", 7, 8);
        // Without an argument the file goes back to its start, where the scan finds the two
        // numbers just printed.
        ASSERT_TRUE(g->rewind());
        int a = 0, b = 0;
        EXPECT_EQ(g->scan("%d %d", &a, &b), 2);
        EXPECT_EQ(a + b, 15);
    }
    EXPECT_EQ(content(), "7 8");
}

// The scan reads what the format says, as scanf does, but a number that does not fit its type or
// does not parse never matches, and no octal.
TEST_F(File, ScanMatchesOnlyNumbersThatFitTheirType) {
    struct Case {
        const char* input;
        std::function<int(zuFile&, std::string&)> scan;
        int answer;
        const char* value; // what was assigned, as text
        int64_t position;  // where the file is afterwards
    };
    // x starts as -7, so a value of "-7" in the table means that the scan left the variable alone.
    auto one = [](const char* format) {
        return [format](zuFile& f, std::string& v) {
            int x = -7;
            int n = f.scan(format, &x);
            v = std::to_string(x);
            return n;
        };
    };
    auto real = [](const char* format) {
        return [format](zuFile& f, std::string& v) {
            float x = -7;
            int n = f.scan(format, &x);
            // The sign of a NaN may show up in its text, so every NaN is written as "nan" to
            // compare equal.
            v = std::isnan(x) ? "nan" : std::to_string(x);
            return n;
        };
    };
    // A number that does not fit is used up all the same: "<group number=" is 14 characters and
    // 2147483648 has 10, so the position is 24 with nothing assigned. Characters that cannot
    // belong to the number stay unread: "-1" for %u stops at 0, and "0xg" at 2. "010" gives 10 and
    // not 8, while "0x1F" is still read as 31. 1e39 is beyond a float but fits the double of the
    // %lf case, and "2.5e1x" gives 25 and stops before the x.
    const Case cases[] = {
        {"<group number=2>\n", one("<group number=%d>\n"), 1, "2", 17},
        {"<group number=2147483647>", one("<group number=%d>"), 1, "2147483647", 25},
        {"<group number=2147483648>", one("<group number=%d>"), 0, "-7", 24},
        {"<group number=-2147483649>", one("<group number=%d>"), 0, "-7", 25},
        {"<group number=99999999999999999999999>", one("<group number=%d>"), 0, "-7", 37},
        {"<group number=x>", one("<group number=%d>"), 0, "-7", 14},
        {"<group number=>", one("<group number=%d>"), 0, "-7", 14},
        {"<group numbre=2>", one("<group number=%d>"), 0, "-7", 11},
        {"<gro", one("<group number=%d>"), EOF, "-7", 4},
        {"", one("%d"), EOF, "-7", 0},
        {"12abc", one("%d"), 1, "12", 2},
        {"  -4", one("%d"), 1, "-4", 4},
        {"010", one("%i"), 1, "10", 3},
        {"0x1F", one("%i"), 1, "31", 4},
        {"0xg", one("%i"), 0, "-7", 2},
        {"-1", one("%u"), 0, "-7", 0},
        {"200", one("%hhd"), 0, "-7", 3},
        {"3.5", real("%f"), 1, "3.500000", 3},
        {"-0.000001", real("%f"), 1, "-0.000001", 9},
        {"1e39", real("%f"), 0, "-7.000000", 4},
        {"1e400", real("%f"), 0, "-7.000000", 5},
        {"inf", real("%f"), 1, "inf", 3},
        {"-nan", real("%f"), 1, "nan", 4},
        {"nanny", real("%f"), 0, "-7.000000", 5},
        {".", real("%f"), 0, "-7.000000", 1},
        {"1e", real("%f"), 0, "-7.000000", 2},
        {"2.5e1x", real("%f"), 1, "25.000000", 5},
        {"1e39",
         [](zuFile& f, std::string& v) {
             double x = 0;
             int n = f.scan("%lf", &x);
             // Compared with a range, because the exact digits of 1e39 as a double would be
             // awkward to list; "1" means that it lies inside.
             v = std::to_string(x > 9e38 && x < 1.1e39);
             return n;
         },
         1, "1", 4},
        {"abcdefg\"",
         [](zuFile& f, std::string& v) {
             // Five characters and the ending null fill the array. The scan stops at the width,
             // leaving "fg" and the quote unread at position 5.
             char text[6] = {};
             int n = f.scan("%5[^\"]", text);
             v = text;
             return n;
         },
         1, "abcde", 5},
        {"\"",
         [](zuFile& f, std::string& v) {
             // A set in brackets needs at least one character, so a quote at the start is no match
             // and is not used up.
             char text[6] = {};
             int n = f.scan("%5[^\"]", text);
             v = text;
             return n;
         },
         0, "", 0},
        {"<tri Id=3 shId=1><pt vtxId=4>",
         [](zuFile& f, std::string& v) {
             // %n stores how far the scan has come, 29 characters here, and does not count in the
             // answer, which stays 3. It is filled only if all before it matched.
             int id = 0, sh = 0, vtx = 0, at = 0;
             int n = f.scan("<tri Id=%d shId=%d><pt vtxId=%d>%n", &id, &sh, &vtx, &at);
             v = std::to_string(id) + " " + std::to_string(sh) + " " + std::to_string(vtx) + " " +
                 std::to_string(at);
             return n;
         },
         3, "3 1 4 29", 29},
        {"100%",
         [](zuFile& f, std::string& v) {
             // The %% uses up the percent sign without assigning anything: the answer is 1, yet
             // the position is 4 and not 3.
             int x = 0;
             int n = f.scan("%d%%", &x);
             v = std::to_string(x);
             return n;
         },
         1, "100", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("input \"") + c.input + "\"");
        setContent(c.input);
        zuSmartPointer<zuFile> f = zuCreate<zuFile>();
        ASSERT_TRUE(f->open(_name.c_str(), "r"));
        std::string value;
        EXPECT_EQ(c.scan(*f, value), c.answer);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(f->savePosition(), c.position);
    }
}

} // namespace
