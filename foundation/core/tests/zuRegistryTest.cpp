/*
 * Tests zuRegistry, a store of text settings grouped in ordered sections of ordered keys, from
 * parsing through typed reads and writes to saving and copying. Each test gets an empty registry
 * and a scratch directory from the fixture, fills the registry from a string, a file or the
 * setters, then compares what the getters return. Sections are addressed by index, so most tests
 * first call findSection and pass its result on. Problems in a source or file show up as report
 * texts, which the fixture's capture collects and the tests compare word for word or by prefix.
 */
#include "foundation/core/zuRegistry.h"
#include "foundation/core/tests/fixtures/zuReportCapture.h"
#include "foundation/core/zuCore.h"
#include "foundation/core/zuDataList.h"
#include "foundation/core/zuMetaEnum.h"
#include "foundation/core/zuStringObj.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class Registry : public ::testing::Test {
protected:
    // The process id keeps parallel test processes apart, but tests run in one process share the
    // same path. They rely on TearDown emptying it: SaveAndLoadGiveEveryValueBack, for one,
    // expects to find nothing there but its own file.
    void SetUp() override {
        zuCore_arkRegister();
        reg = zuCreate<zuRegistry>();
        dir = fs::temp_directory_path() / ("zuRegistryTest." + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Binary mode writes the line endings exactly as given. The stream is a temporary, so it is
    // flushed and closed at the end of its statement, before the caller can load the path.
    std::string writeFile(const char* name, const std::string& content) {
        std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        // An empty file makes this insertion set failbit on s, which does not matter: str() still
        // returns the empty text.
        s << in.rdbuf();
        return s.str();
    }
    // The section's keys in order, as "key=value".
    std::vector<std::string> entries(int section) const {
        std::vector<std::string> out;
        // Values are fetched by key rather than by position, so a comparison with this list also
        // checks that key lookup agrees with the stored order.
        for (int i = 0; i < reg->getKeyCount(section); ++i)
            out.push_back(std::string(reg->getKey(section, i)) + "=" +
                          reg->getRawValue(section, reg->getKey(section, i)));
        return out;
    }

    // gtest builds a new fixture object for each test, so no settings carry over from one test to
    // the next through this pointer.
    zuSmartPointer<zuRegistry> reg;
    fs::path dir;
    zuReportCapture capture;
};

TEST_F(Registry, ReadsSectionsKeysAndValuesInOrder) {
    // The text mixes the awkward cases: a UTF-8 byte order mark before the first comment, both
    // CRLF and LF endings, blanks around names, keys and values, and a last line without a
    // newline.
    const char* text = "\xEF\xBB\xBF; settings\r\n"
                       "# another comment\n"
                       "\n"
                       "[Viewer]\n"
                       "width = 640\r\n"
                       "  title   =   My Viewer  \n"
                       "empty =\n"
                       "equation = a = b\n"
                       "notComment = 1; 2 # 3\n"
                       "padded = \"  two blanks  \"\n"
                       "path = plugins\\Lookout\n"
                       "quoted = \"\"inner\"\"\n"
                       "half = \"open\n"
                       "[ Importer ]   ; trailing comment\n"
                       "warnOnJointGraphs=false";
    ASSERT_TRUE(reg->loadFromString(text, "inline.ini"));
    EXPECT_TRUE(capture.reports().empty());
    ASSERT_EQ(reg->getSectionCount(), 2);
    EXPECT_STREQ(reg->getSectionName(0), "Viewer");
    EXPECT_STREQ(reg->getSectionName(1), "Importer");
    EXPECT_EQ(reg->getSectionName(2), nullptr);
    // A line is split at its first equals sign, so "equation" keeps "a = b". Semicolons and hashes
    // inside a value are ordinary text. One enclosing pair of quotes is taken off, which protects
    // the outer blanks of "padded" and leaves "inner" with its second pair; a lone opening quote,
    // as in "half", stays.
    EXPECT_EQ(entries(0),
              (std::vector<std::string>{"width=640", "title=My Viewer", "empty=", "equation=a = b",
                                        "notComment=1; 2 # 3", "padded=  two blanks  ",
                                        "path=plugins\\Lookout", "quoted=\"inner\"", "half=\"open"}));
    EXPECT_EQ(entries(1), (std::vector<std::string>{"warnOnJointGraphs=false"}));
    EXPECT_EQ(reg->findSection("viewer"), -1) << "names are case-sensitive";
}

TEST_F(Registry, MissingKeyIsDistinctFromEmptyValue) {
    reg->loadFromString("[S]\nempty =\n", "t");
    int s = reg->findSection("S");
    ASSERT_EQ(s, 0);
    EXPECT_TRUE(reg->hasKey(s, "empty"));
    EXPECT_STREQ(reg->getRawValue(s, "empty"), "");
    EXPECT_FALSE(reg->hasKey(s, "missing"));
    // A null pointer means there is no such key, while an empty string means the key is there
    // without text. Section indexes out of range, below or above, answer like a missing key.
    EXPECT_EQ(reg->getRawValue(s, "missing"), nullptr);
    EXPECT_EQ(reg->getRawValue(-1, "empty"), nullptr);
    EXPECT_EQ(reg->getRawValue(7, "empty"), nullptr);

    std::string text = "x";
    // The return value tells whether the key supplied the result. Here it did, with an empty text,
    // so the default is not used; starting from "x" proves the output was really written.
    EXPECT_TRUE(reg->getValue(s, "empty", text, "default"));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(reg->getValue(s, "missing", text, "default"));
    EXPECT_EQ(text, "default");
    // A null default comes through as a null reference, which is kept distinct from the empty
    // reference that a present but empty key gives.
    zuStringRef ref("x");
    EXPECT_FALSE(reg->getValue(s, "missing", ref, nullptr));
    EXPECT_TRUE(ref.isNull());
    EXPECT_TRUE(reg->getValue(s, "empty", ref, "d"));
    EXPECT_TRUE(ref.isEmpty());
    EXPECT_FALSE(ref.isNull());
    int n = 3;
    // findSection returns -1 for an unknown section, so its result can be passed straight to
    // getValue and the caller still gets its default.
    EXPECT_FALSE(reg->getValue(-1, "empty", n, 9)) << "no section reads like a missing key";
    EXPECT_EQ(n, 9);
    // The pointer starts out null; the read has to supply a string object even when it only
    // delivers the default.
    zuSmartPointer<zuStringObj> obj;
    EXPECT_FALSE(reg->getValue(s, "missing", obj, "from default"));
    ASSERT_TRUE(obj);
    EXPECT_STREQ(obj->get(), "from default");
    EXPECT_TRUE(capture.reports().empty()) << "missing keys are not reported";
}

// One typed read: the text stored under the key, whether it converts, and the value it gives.
template <class T> struct Case {
    const char* text;
    bool converts;
    // Ignored when converts is false, since the default is expected then; the tables put 0 or
    // false there.
    T value;
};

// Stores each text under the same key and reads it back as T. A refused text must both return
// false and deliver def, so def should differ from T{}, the value out starts with, or an untouched
// output would pass. Callers name T explicitly because it can't be deduced from a braced list.
// ASSERT_TRUE leaves only this function, not the calling test.
template <class T> void checkCases(zuRegistry* reg, const std::vector<Case<T>>& cases, T def) {
    int s = reg->findSection("Typed", true);
    for (const Case<T>& c : cases) {
        ASSERT_TRUE(reg->setValue(s, "k", c.text));
        T out{};
        EXPECT_EQ(reg->getValue(s, "k", out, def), c.converts) << '"' << c.text << '"';
        EXPECT_EQ(out, c.converts ? c.value : def) << '"' << c.text << '"';
    }
}

TEST_F(Registry, TypedReadersConvertWholeTextsOrGiveTheDefault) {
    // A leading zero does not mean octal: "010" is 10, not 8. A text counts only if all of it is a
    // number in range, so "12abc" and 2147483648, one past the largest int, give the default -1.
    // The smallest int is spelled -2147483647 - 1 because the literal 2147483648 does not fit an
    // int.
    checkCases<int>(reg,
                    {{"42", true, 42},
                     {"-7", true, -7},
                     {"+5", true, 5},
                     {"0x1F", true, 31},
                     {"-0x10", true, -16},
                     {"010", true, 10},
                     {"2147483647", true, 2147483647},
                     {"-2147483648", true, -2147483647 - 1},
                     {"2147483648", false, 0},
                     {"99999999999999999999999", false, 0},
                     {"12abc", false, 0},
                     {"1.5", false, 0},
                     {"0x", false, 0},
                     {"", false, 0},
                     {"- 5", false, 0}},
                    -1);
    // "-1" must be refused rather than wrap round to 4294967295, which is what strtoul-style
    // conversion to 32 bits would give.
    checkCases<unsigned>(reg,
                         {{"4294967295", true, 4294967295u},
                          {"0xFFFFFFFF", true, 0xFFFFFFFFu},
                          {"4294967296", false, 0},
                          {"-1", false, 0},
                          {"7 ", false, 0}},
                         5u);
    // The text 3.40282347e+38 lies slightly above the exact FLT_MAX, about 3.402823466e38, but
    // rounds to it. A plain comparison of the parsed double with FLT_MAX would therefore refuse a
    // value that setValue itself writes. 3.4028236e38 is beyond the halfway point to the next step
    // and has no finite float.
    checkCases<float>(reg,
                      {{"1.5", true, 1.5f},
                       {"-2e3", true, -2000.0f},
                       {"1.0f", false, 0},
                       {"1e39", false, 0},
                       {"3.40282347e+38", true, FLT_MAX}, // the largest float as setValue writes it
                       {"-3.40282347e+38", true, -FLT_MAX},
                       {"3.4028236e38", false, 0},
                       {"1e400", false, 0},
                       {"abc", false, 0},
                       {"", false, 0}},
                      0.25f);
    checkCases<double>(
        reg, {{"0.1", true, 0.1}, {"1e308", true, 1e308}, {"1e400", false, 0}, {"3,5", false, 0}}, -1.0);
    // Words match in any mix of case seen here, and of the numbers only 1 and 0 count. The default
    // is true so that a refused "2" can be told from the false that out starts with.
    checkCases<bool>(reg,
                     {{"true", true, true},
                      {"Yes", true, true},
                      {"ON", true, true},
                      {"1", true, true},
                      {"False", true, false},
                      {"no", true, false},
                      {"off", true, false},
                      {"0", true, false},
                      {"2", false, false},
                      {"truth", false, false}},
                     true);
}

TEST_F(Registry, StoreDefaultAddsMissingKeysOnly) {
    int s = reg->findSection("S", true);
    reg->setValue(s, "bad", "not a number");
    int n = 0;
    // Storing the default does not change the result: the call still returns false, because the
    // key was missing when it was read. The next read would return true.
    EXPECT_FALSE(reg->getValue(s, "count", n, 12, true));
    EXPECT_EQ(n, 12);
    EXPECT_STREQ(reg->getRawValue(s, "count"), "12");
    // A present text that does not convert gives the default to the caller but stays as it is, so
    // a user's mistyped setting is not lost.
    EXPECT_FALSE(reg->getValue(s, "bad", n, 12, true));
    EXPECT_STREQ(reg->getRawValue(s, "bad"), "not a number") << "a present value is never overwritten";
    float f = 0;
    EXPECT_FALSE(reg->getValue(s, "scale", f, 0.01f, true));
    // The different default, 1.0f, shows that the value comes from the stored text and not from
    // the argument.
    EXPECT_TRUE(reg->getValue(s, "scale", f, 1.0f));
    EXPECT_EQ(f, 0.01f) << "the stored default reads back exactly";
    bool b = false;
    reg->getValue(s, "flag", b, true, true);
    EXPECT_STREQ(reg->getRawValue(s, "flag"), "true");
    EXPECT_FALSE(reg->getValue(-1, "count", n, 3, true));
    EXPECT_EQ(reg->getSectionCount(), 1) << "no section is made for a missing one";
}

// Quotes protect commas and blanks only when they enclose a whole item. In the "inner" case the
// quote in 5" disk is plain text, so the comma after it still splits, and "x"y keeps its quotes
// because text follows the closing one.
TEST_F(Registry, ListValuesSplitAtCommasOutsideQuotes) {
    reg->loadFromString("[L]\n"
                        "names = a, b ,c\n"
                        "quoted = \"x, y\" , \" z \", w\n"
                        "holes = a,,b,\n"
                        "inner = 5\" disk, \"x\"y\n"
                        "none =\n",
                        "t");
    int s = reg->findSection("L");
    // Two commas in a row, or one at the end, yield empty items, so "a,,b," has four. A wholly
    // empty value is an empty list, not a list of one empty item.
    struct {
        const char* key;
        std::vector<std::string> items;
    } cases[] = {{"names", {"a", "b", "c"}},
                 {"quoted", {"x, y", " z ", "w"}},
                 {"holes", {"a", "", "b", ""}},
                 {"inner", {"5\" disk", "\"x\"y"}},
                 {"none", {}}};
    for (const auto& c : cases) {
        // The leftover item checks that a successful read replaces the list instead of appending
        // to it.
        std::vector<std::string> items{"stale"};
        EXPECT_TRUE(reg->getValue(s, c.key, items));
        EXPECT_EQ(items, c.items) << c.key;
    }
    // List reads take no separate default: with a missing key the caller's list stays untouched,
    // so whatever it held beforehand serves as the default.
    std::vector<std::string> kept{"kept"};
    EXPECT_FALSE(reg->getValue(s, "missing", kept));
    EXPECT_EQ(kept, std::vector<std::string>{"kept"});

    zuSmartPointer<zuStringRefList> list = zuCreate<zuStringRefList>();
    list->append(zuStringRef("old"));
    ASSERT_TRUE(reg->getValue(s, "names", list.get()));
    ASSERT_EQ(list->getCount(), 3u);
    EXPECT_EQ(list->get(1), zuStringRef("b"));
    EXPECT_FALSE(reg->getValue(s, "missing", list.get()));
    EXPECT_EQ(list->getCount(), 3u);

    // With storeDefault a missing key takes the list as it is, in a text that reads back the same.
    std::vector<std::string> def{"plain", "with, comma", " padded ", "", "\"quoted\""};
    std::vector<std::string> items = def;
    EXPECT_FALSE(reg->getValue(s, "stored", items, true));
    std::vector<std::string> back;
    EXPECT_TRUE(reg->getValue(s, "stored", back));
    EXPECT_EQ(back, def) << reg->getRawValue(s, "stored");
    // The list still holds a, b and c from the "names" read, because the failed read in between
    // left it alone.
    EXPECT_FALSE(reg->getValue(s, "storedRefs", list.get(), true));
    EXPECT_STREQ(reg->getRawValue(s, "storedRefs"), "a, b, c");
}

TEST_F(Registry, EnumAndFlagValuesByNameOrNumber) {
    zuMetaEnum* e =
        zuMetaEnum::createMetaEnum("zuRegistryTestBits", {{"A", 1}, {"B", 2}, {"C", 4}, {"Both", 3}});
    int s = reg->findSection("E", true);
    // Names must match in case, so "b" fails where "B" gives 2. A number is taken even if no name
    // has that value, as -3 shows.
    struct {
        const char* text;
        bool ok;
        int value;
    } enums[] = {{"B", true, 2},  {"Both", true, 3}, {"4", true, 4}, {"-3", true, -3},
                 {"b", false, 9}, {"Z", false, 9},   {"", false, 9}};
    for (const auto& c : enums) {
        reg->setValue(s, "e", c.text);
        int v = 0;
        EXPECT_EQ(reg->getEnumValue(s, "e", e, v, 9), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    // Parts are separated by bars, trimmed and combined bit by bit: "0x10|A" is 16 | 1 = 17. One
    // unknown or empty part refuses the whole text, and the default 99 is returned instead of a
    // partial mask. Without an enum only numbers are accepted.
    struct {
        const char* text;
        bool withEnum;
        bool ok;
        unsigned value;
    } flags[] = {{"A|C", true, true, 5},
                 {" A | B ", true, true, 3},
                 {"0x10|A", true, true, 17},
                 {"12", false, true, 12},
                 {"0x80000000", false, true, 0x80000000u},
                 {"A|Z", true, false, 99},
                 {"A||B", true, false, 99},
                 {"A", false, false, 99},
                 {"", true, false, 99},
                 {"-1", false, false, 99}};
    for (const auto& c : flags) {
        reg->setValue(s, "f", c.text);
        unsigned v = 0;
        EXPECT_EQ(reg->getFlagsValue(s, "f", c.withEnum ? e : nullptr, v, 99), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    unsigned v = 0;
    reg->setValue(s, "f", "0x6");
    EXPECT_TRUE(reg->getFlagsValue(s, "f", v, 1u));
    EXPECT_EQ(v, 6u);
    // Stores 6 as the default; the later read passes 0 as its default, so getting 6 proves the
    // value came from the stored text.
    EXPECT_FALSE(reg->getFlagsValue(s, "missing", v, 6u, true));
    EXPECT_EQ(v, 6u);
    EXPECT_TRUE(reg->getFlagsValue(s, "missing", v, 0u));
    EXPECT_EQ(v, 6u) << "the stored default reads back";

    // A value that has a name is written by that name, 4 as "C"; 40 has none and is written as a
    // number, which getEnumValue accepts too.
    EXPECT_TRUE(reg->setEnumValue(s, "named", e, 4));
    EXPECT_STREQ(reg->getRawValue(s, "named"), "C");
    EXPECT_TRUE(reg->setEnumValue(s, "numbered", e, 40));
    EXPECT_STREQ(reg->getRawValue(s, "numbered"), "40");
    int ev = 0;
    EXPECT_FALSE(reg->getEnumValue(s, "absent", e, ev, 2, true));
    EXPECT_STREQ(reg->getRawValue(s, "absent"), "B");
}

TEST_F(Registry, WritersReplaceInPlaceAndRefuseWhatCannotBeWritten) {
    int s = reg->findSection("W", true);
    EXPECT_TRUE(reg->setValue(s, "a", 1));
    EXPECT_TRUE(reg->setValue(s, "b", 2.5));
    // Replacing a value keeps the key's place, so "a" remains first even though "b" was added in
    // between. The new value may be of another type, since only text is stored.
    EXPECT_TRUE(reg->setValue(s, "a", "again"));
    EXPECT_TRUE(reg->setValue(s, "c", true));
    EXPECT_TRUE(reg->setValue(s, "d", 7u));
    EXPECT_TRUE(reg->setValue(s, "e", 0.1f));
    EXPECT_EQ(entries(s), (std::vector<std::string>{"a=again", "b=2.5", "c=true", "d=7", "e=0.100000001"}));
    // These keys would not survive a save and load: outer blanks are trimmed, "a=b" would split at
    // its equals sign, and a leading bracket, semicolon or hash would turn the line into a header
    // or a comment.
    for (const char* key : {"", " lead", "trail ", "a=b", "[x", ";x", "#x", "two\nlines"})
        EXPECT_FALSE(reg->setValue(s, key, "v")) << '"' << key << '"';
    EXPECT_FALSE(reg->setValue(s, "k", "line\nbreak"));
    EXPECT_FALSE(reg->setValue(s, nullptr, "v"));
    EXPECT_FALSE(reg->setValue(-1, "k", "v"));
    EXPECT_FALSE(reg->setValue(5, "k", "v"));
    // Still the five keys from before: a refused write adds nothing.
    EXPECT_EQ(reg->getKeyCount(s), 5);

    EXPECT_TRUE(reg->removeKey(s, "b"));
    EXPECT_FALSE(reg->removeKey(s, "b"));
    EXPECT_EQ(entries(s), (std::vector<std::string>{"a=again", "c=true", "d=7", "e=0.100000001"}));

    EXPECT_EQ(reg->findSection("New"), -1);
    EXPECT_EQ(reg->findSection("New", false), -1);
    EXPECT_EQ(reg->findSection("New", true), 1);
    EXPECT_EQ(reg->findSection("New", true), 1);
    // Section names follow the same idea as keys: a closing bracket would end the header early,
    // blanks next to the brackets are trimmed on reading, and a line break would cut the header in
    // two.
    for (const char* bad : {"", "a]b", " x", "x ", "a\nb"}) EXPECT_EQ(reg->findSection(bad, true), -1) << bad;
    EXPECT_EQ(reg->getSectionCount(), 2);
}

TEST_F(Registry, SaveAndLoadGiveEveryValueBack) {
    int s = reg->findSection("Round", true);
    // Values that plain "key = value" text would alter or that look like other syntax: outer
    // blanks, quotes of their own, a single quote mark, a trailing backslash, a comment or a
    // header.
    const char* values[] = {
        "plain",  "",          "  leading", "trailing  ",      "\"quoted\"",      "\"",
        "a\"b\"", "c:\\dir\\", "x = y",     "; not a comment", "[not a section]", "tab\tinside"};
    for (size_t i = 0; i < sizeof values / sizeof values[0]; ++i)
        ASSERT_TRUE(reg->setValue(s, ("k" + std::to_string(i)).c_str(), values[i])) << values[i];
    reg->setValue(s, "pi", 3.14159265358979);
    reg->findSection("Second", true);
    reg->setValue(1, "only", 1);
    std::string path = (dir / "round.ini").string();
    ASSERT_TRUE(reg->save(path.c_str()));

    zuSmartPointer<zuRegistry> back = zuCreate<zuRegistry>();
    ASSERT_TRUE(back->load(path.c_str()));
    EXPECT_TRUE(capture.reports().empty());
    // Compares the whole registry, while the loop below compares the texts one by one and so names
    // the value that went wrong.
    EXPECT_TRUE(back->isAlikeShallow(reg)) << readFile(path);
    for (size_t i = 0; i < sizeof values / sizeof values[0]; ++i)
        EXPECT_STREQ(back->getRawValue(0, ("k" + std::to_string(i)).c_str()), values[i]);
    double pi = 0;
    EXPECT_TRUE(back->getValue(0, "pi", pi, 0.0));
    EXPECT_EQ(pi, 3.14159265358979);

    // Saving again replaces the file whole.
    reg->removeAll();
    ASSERT_TRUE(reg->save(path.c_str()));
    EXPECT_EQ(readFile(path), "");
    // The directory may hold only the saved file; a temporary left behind by either save would
    // fail here.
    for (const auto& f : fs::directory_iterator(dir)) EXPECT_EQ(f.path().filename(), "round.ini");
}

TEST_F(Registry, SaveFailureIsReportedAndLeavesNoFile) {
    reg->findSection("S", true);
    // The parent directory does not exist. Saving must fail and must not create it.
    std::string path = (dir / "missing" / "x.ini").string();
    EXPECT_FALSE(reg->save(path.c_str()));
    ASSERT_EQ(capture.reports().size(), 1u);
    // rfind with position 0 is a prefix test that returns 0 on a match. The end of the message is
    // left open and printed if the test fails.
    EXPECT_EQ(capture.reports()[0].rfind("error: cannot write settings file \"" + path + "\"", 0), 0u)
        << capture.reports()[0];
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(Registry, BadLinesAreReportedWithFileAndLineAndTheRestLoads) {
    std::string path = writeFile("bad.ini", "orphan = 1\n"                   // 1
                                            "[Good]\n"                       // 2
                                            "a = 1\n"                        // 3
                                            "this line has no equals sign\n" // 4
                                            "= no key\n"                     // 5
                                            "a = 2\n"                        // 6
                                            "[Broken\n"                      // 7
                                            "lost = 1\n"                     // 8
                                            "[Also] junk\n"                  // 9
                                            "lost2 = 1\n"                    // 10
                                            "[Good]\n"                       // 11
                                            "b = 3\n");                      // 12
    // Bad lines do not make the load fail; each is reported and skipped, and the result is still
    // true.
    ASSERT_TRUE(reg->load(path.c_str()));
    // "lost" and "lost2" get no reports of their own, because the report on the broken header
    // before them already says that its keys are ignored. Without that rule they would land in
    // [Good], the section open before.
    EXPECT_EQ(capture.reports(),
              (std::vector<std::string>{
                  "warning: " + path + ":1: key \"orphan\" outside of any section ignored",
                  "warning: " + path + ":4: malformed line ignored (expected [section] or key = value)",
                  "warning: " + path + ":5: malformed line ignored (expected [section] or key = value)",
                  "warning: " + path + ":6: duplicate key \"a\" in section [Good]; the later value is kept",
                  "warning: " + path + ":7: malformed section header; the keys that follow it are ignored",
                  "warning: " + path + ":9: malformed section header; the keys that follow it are ignored"}));
    ASSERT_EQ(reg->getSectionCount(), 1);
    // The second [Good] header continues the existing section instead of adding another, so "b"
    // joins "a", which holds the later value 2.
    EXPECT_EQ(entries(0), (std::vector<std::string>{"a=2", "b=3"}));

    // A later source overrides without a report.
    capture.clear();
    // Duplicates are reported only within one source. Loading another source on top is the normal
    // way to override a setting.
    reg->loadFromString("[Good]\na = 5\n", "override");
    EXPECT_TRUE(capture.reports().empty());
    EXPECT_STREQ(reg->getRawValue(0, "a"), "5");
}

TEST_F(Registry, AHugeBrokenSourceLoadsWithoutEndlessSearchesOrReports) {
    // Looking keys up by searching would take minutes here; reporting every line would flood.
    const int n = 100000;
    std::string text = "[Big]\n";
    for (int i = 0; i < n; ++i) text += "key" + std::to_string(i) + " = " + std::to_string(i) + "\njunk\n";
    ASSERT_TRUE(reg->loadFromString(text.c_str(), "big.ini"));
    EXPECT_EQ(reg->getKeyCount(0), n);
    int v = 0;
    EXPECT_TRUE(reg->getValue(0, "key99999", v, 0));
    EXPECT_EQ(v, 99999);
    // Twenty reports in full plus one that sums up the rest: of 100000 junk lines, 99980 are only
    // counted.
    ASSERT_EQ(capture.reports().size(), 21u);
    EXPECT_EQ(capture.reports()[0],
              "warning: big.ini:3: malformed line ignored (expected [section] or key = value)");
    EXPECT_EQ(capture.reports()[20],
              "warning: big.ini: " + std::to_string(n - 20) + " more problems not reported");
    // Removing the first key moves each later one up a place, so a lookup that remembers positions
    // has to be adjusted; key99999 is now at 99998.
    EXPECT_TRUE(reg->removeKey(0, "key0"));
    EXPECT_STREQ(reg->getKey(0, 0), "key1");
    EXPECT_TRUE(reg->getValue(0, "key99999", v, 0)) << "the key index follows a removal";
}

TEST_F(Registry, UnreadableFilesAreReportedAndLoadNothing) {
    std::string missing = (dir / "nope.ini").string();
    EXPECT_FALSE(reg->load(missing.c_str()));
    EXPECT_FALSE(reg->load(dir.string().c_str())) << "a directory is not a settings file";
    // A null path is refused with a report as well, which makes the third of the three counted
    // below.
    EXPECT_FALSE(reg->load(nullptr));
    ASSERT_EQ(capture.reports().size(), 3u);
    EXPECT_EQ(capture.reports()[0],
              "warning: cannot read settings file \"" + missing + "\": No such file or directory");
    EXPECT_EQ(capture.reports()[1].rfind("warning: cannot read settings file \"" + dir.string() + "\"", 0),
              0u);
    EXPECT_EQ(reg->getSectionCount(), 0);
    EXPECT_FALSE(reg->loadFromString(nullptr));
}

TEST_F(Registry, TheLargestFloatReadsBackFromItsOwnText) {
    int s = reg->findSection("S", true);
    // Covers both ends of the range, the smallest normal float and a fraction with no finite
    // decimal form. None equals the default 1.0f, so a failed read can't pass for a good one.
    for (float v : {FLT_MAX, -FLT_MAX, FLT_MIN, 1.0f / 3.0f}) {
        ASSERT_TRUE(reg->setValue(s, "k", v));
        float back = 0;
        EXPECT_TRUE(reg->getValue(s, "k", back, 1.0f)) << reg->getRawValue(s, "k");
        EXPECT_EQ(back, v);
    }
}

// Opening a FIFO for reading normally waits until someone opens it for writing. Nobody does here,
// so a load that simply opened the path would hang the test instead of failing it.
TEST_F(Registry, AFifoIsNotReadAndDoesNotBlock) {
    std::string pipe = (dir / "pipe.ini").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    EXPECT_FALSE(reg->load(pipe.c_str()));
    EXPECT_EQ(capture.reports(), (std::vector<std::string>{"warning: cannot read settings file \"" + pipe +
                                                           "\": not a regular file"}));
    EXPECT_EQ(reg->getSectionCount(), 0);
}

TEST_F(Registry, SavingKeepsThePermissionsOfTheFileItReplaces) {
    reg->findSection("S", true);
    std::string path = (dir / "mode.ini").string();
    ASSERT_TRUE(reg->save(path.c_str()));
    // Unlike the mode given when a file is created, chmod is not subject to the umask, so the file
    // has exactly this mode before the save. Trying two modes keeps one that happens to match a
    // new file's default from hiding a loss.
    for (mode_t mode : {0600, 0640}) {
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_TRUE(reg->save(path.c_str()));
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        // The mask drops the file type bits, which st_mode holds alongside the permissions.
        EXPECT_EQ(st.st_mode & 0777, mode);
    }
}

TEST_F(Registry, SectionPrefixNamesTheLoadedSections) {
    std::string path = writeFile("opt.ini", "[Passes]\nshare = true\n[Mesh]\ncache = 32\n");
    // Loads the same file twice. The first load makes Opt.Passes and Opt.Mesh at 0 and 1; the
    // second, with an empty prefix, leaves the names as written and adds Passes and Mesh at 2 and
    // 3 rather than merging them.
    ASSERT_TRUE(reg->load(path.c_str(), "Opt."));
    ASSERT_TRUE(reg->load(path.c_str(), ""));
    EXPECT_EQ(reg->getSectionCount(), 4);
    EXPECT_EQ(reg->findSection("Opt.Passes"), 0);
    EXPECT_EQ(reg->findSection("Passes"), 2);
    int cache = 0;
    EXPECT_TRUE(reg->getValue(reg->findSection("Opt.Mesh"), "cache", cache, 0));
    EXPECT_EQ(cache, 32);
}

TEST_F(Registry, ProcessWideRegistryLoadsTheSettingsFileOnFirstUse) {
    std::string path = writeFile("process.ini", "[PLUGINS]\nLookout = somewhere\n");
    // Has to come before the zuGetRegistry call, which reads the file on first use. Once loaded,
    // the registry no longer needs the variable, so it can be unset straight away and the same
    // object is returned again.
    setenv("ZU_SETTINGS", path.c_str(), 1);
    zuRegistry* r = zuGetRegistry();
    unsetenv("ZU_SETTINGS");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r, zuGetRegistry());
    int s = r->findSection("PLUGINS");
    ASSERT_GE(s, 0);
    EXPECT_STREQ(r->getRawValue(s, "Lookout"), "somewhere");
}

TEST_F(Registry, CopiesCarryTheSettings) {
    reg->loadFromString("[A]\nx = 1\n[B]\ny = 2\n", "t");
    zuSmartPointer<zuObject> copy = reg->createCopy();
    zuRegistry* c = zuCast<zuRegistry>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isAlikeShallow(reg));
    // Changes only the copy. The original must keep "2", which shows that the two do not share
    // their stored values.
    c->setValue(1, "y", 3);
    EXPECT_FALSE(c->isAlikeShallow(reg));
    EXPECT_STREQ(reg->getRawValue(1, "y"), "2");
}

} // namespace
