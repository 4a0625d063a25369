/*
 * Checks that a zuFileTransaction replaces a set of files together or leaves them all as they
 * were. The fixture fills a fresh folder with three old files, and writeSet adds new versions of
 * them to a transaction, which holds them as temporaries until the commit. Each case then commits,
 * spoils the set first, or lets the transaction go, and looks at the contents and at what
 * temporaries remain.
 */
#include "foundation/core/zuFileTransaction.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FileTransaction : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "zutransaction-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        for (const char* name : {"a.zub", "b.png", "master.zub"}) std::ofstream(dir / name) << "old " << name;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::vector<std::string> all() const {
        std::vector<std::string> v;
        for (const char* name : {"a.zub", "b.png", "master.zub"}) v.push_back(contents(dir / name));
        return v;
    }
    // The folder belongs to this fixture alone, so the infix anywhere in a name is enough to tell
    // a temporary.
    int temporaries() const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir))
            n += e.path().filename().string().find(zuFileTransaction::kInfix) != std::string::npos;
        return n;
    }
    // Writes the set: a.zub through a stream, b.png by name, master.zub last.
    void writeSet(zuFileTransaction& t) {
        std::FILE* a = t.add((dir / "a.zub").string());
        // A failed ASSERT leaves only this helper, and the caller goes on with an incomplete set.
        ASSERT_NE(a, nullptr);
        std::fputs("new a", a);
        // Gives the temporary's name for code that opens files itself. The unnamed stream two
        // lines down closes at the end of its statement, so its text is in the file before any
        // commit.
        std::string b = t.addByName((dir / "b.png").string());
        ASSERT_FALSE(b.empty());
        std::ofstream(b) << "new b";
        std::FILE* m = t.add((dir / "master.zub").string());
        ASSERT_NE(m, nullptr);
        std::fputs("new master", m);
    }
    fs::path dir;
};

// The files of a set replace the earlier ones together, or none does; no temporary stays behind.
TEST_F(FileTransaction, ReplacesEveryFileOrNone) {
    const std::vector<std::string> before = all();
    struct Case {
        const char* what;
        std::function<void(zuFileTransaction&)> spoil; // runs after the set is written
        bool replaced;
    };
    // The case that succeeds stands last, because it leaves the new contents in place while the
    // others compare with the old ones. A null spoil means that commit is not called at all.
    const Case cases[] = {
        {"a file of the set could not be written", [](zuFileTransaction& t) { t.fail(ENOSPC); }, false},
        {"the transaction goes without a commit", nullptr, false},
        {"a target's place is taken by a folder",
         [this](zuFileTransaction&) {
             // A file cannot be renamed over a folder. master.zub was added last, so this shows
             // that trouble at the end of the set leaves a.zub and b.png old too.
             fs::remove(dir / "master.zub");
             fs::create_directory(dir / "master.zub");
         },
         false},
        {"every file is complete", [](zuFileTransaction&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // Goes at the end of the inner block, so the checks after it also cover what its
            // destructor cleans up.
            zuFileTransaction t;
            writeSet(t);
            if (c.spoil) {
                c.spoil(t);
                EXPECT_EQ(t.commit(), c.replaced);
            }
        }
        EXPECT_EQ(temporaries(), 0);
        if (c.replaced) {
            EXPECT_EQ(all(), (std::vector<std::string>{"new a", "new b", "new master"}));
        } else {
            EXPECT_EQ(contents(dir / "a.zub"), before[0]);
            EXPECT_EQ(contents(dir / "b.png"), before[1]);
        }
        // Puts the old file back for the next case, as its place may still be held by the folder.
        if (fs::is_directory(dir / "master.zub")) {
            fs::remove(dir / "master.zub");
            std::ofstream(dir / "master.zub") << "old master.zub";
        }
    }
}

// A temporary that cannot be made (its folder is missing) fails the set and names the target.
TEST_F(FileTransaction, ATemporaryThatCannotBeMadeFailsTheSet) {
    zuFileTransaction t;
    // This first temporary is made without trouble; the later failure must still keep it from
    // replacing a.zub.
    ASSERT_NE(t.add((dir / "a.zub").string()), nullptr);
    EXPECT_EQ(t.add((dir / "missing" / "c.zub").string()), nullptr);
    EXPECT_TRUE(t.hasFailed());
    EXPECT_EQ(t.getError(), ENOENT);
    EXPECT_EQ(t.getFailedTarget(), (dir / "missing" / "c.zub").string());
    EXPECT_FALSE(t.commit());
    EXPECT_EQ(contents(dir / "a.zub"), "old a.zub");
    // t is still alive here, so the failed commit itself has removed the temporaries, not the
    // destructor.
    EXPECT_EQ(temporaries(), 0);
}

} // namespace
