#include "foundation/core/zuFile.h"
#include "foundation/core/zuCore.h"
#include "foundation/core/zuReport.h"
#include "foundation/core/zuZUBFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class File : public ::testing::Test {
protected:
    void SetUp() override {
        zuCore_arkRegister();
        zuArkRegisterForZUBFiles();
        _name = (fs::temp_directory_path() / ("zufile-" + std::to_string(::getpid()) + ".txt")).string();
        _previous = zuSetReportSink([this](zuReportLevel, const std::string& t) { _reports.push_back(t); });
        zuSetReportEcho(false);
    }
    void TearDown() override {
        zuSetReportSink(std::move(_previous));
        zuSetReportEcho(true);
        fs::remove(_name);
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
    int64_t mark = in->savePosition();
    int missing = 0;
    EXPECT_EQ(in->scan("<triangles number=%d>\n", &missing), 0); // does not match: rewind
    ASSERT_TRUE(in->rewind(mark));
    float t = 0;
    EXPECT_EQ(in->scan("<matrix time=%f>\n", &t), 1);
    EXPECT_FLOAT_EQ(t, 0.5f);
    char name[16] = {};
    EXPECT_EQ(in->scan("<mesh name=\"%15[^\"]\">\n", name), 1);
    EXPECT_STREQ(name, "box");
    EXPECT_EQ(in->scan("%d", &n), EOF);
}

TEST_F(File, ReadsAWholeFileWithItsSize) {
    std::string bytes(100000, 'x');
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
    EXPECT_FALSE(f->open((_name + "/none").c_str(), "r"));
    EXPECT_FALSE(f->open(_name.c_str(), "rw; rm")); // only fopen's own modes
    f->setFileName(_name.c_str());
    f->setMode(17);
    EXPECT_FALSE(f->open());
    EXPECT_FALSE(f->open(nullptr, "r"));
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
    const Case cases[] = {{fifo.c_str(), "r"}, {fifo.c_str(), "rb"}, {fifo.c_str(), "w"}, {fifo.c_str(), "a+"},
                          {folder.c_str(), "r"}, {"/dev/null", "r"},  {"/dev/null", "wb"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.how);
        _reports.clear();
        zuSmartPointer<zuFile> f = zuCreate<zuFile>();
        EXPECT_FALSE(f->open(c.path, c.how));
        EXPECT_FALSE(f->isOpen());
        ASSERT_EQ(_reports.size(), 1u);
        EXPECT_NE(_reports[0].find("cannot open: not a regular file"), std::string::npos) << _reports[0];
    }
    fs::remove(fifo);
    zuSmartPointer<zuFile> made = zuCreate<zuFile>();
    ASSERT_TRUE(made->open(_name.c_str(), "a"));
    EXPECT_GT(made->print("made"), 0);
    made->close();
    EXPECT_EQ(fs::file_size(_name), 4u);
}

} // namespace
