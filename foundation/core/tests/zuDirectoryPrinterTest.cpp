/*
 * Checks the text that zuDirectoryPrinter makes of a directory, comparing it whole for a small
 * scene and by its bounds for large ones. The fixture writes two linked files into a fresh folder
 * and reads the scene back, so the printer works on loaded objects. The expected texts depend on
 * the order in which SetUp links the nodes, since the numbers follow the printer's walk. The large
 * cases build their own objects: one a very deep tree, the other many uses of one long text.
 */
#include "foundation/core/zuDirectoryPrinter.h"
#include "foundation/core/tests/fixtures/zuZUBTestClasses.h"
#include "foundation/core/zuReport.h"
#include "foundation/core/zuZUBFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

zuSmartPointer<zuTestNode> node(const char* name, int value) {
    zuSmartPointer<zuTestNode> n = zuCreate<zuTestNode>();
    n->setName(name);
    n->setValue(value);
    return n;
}

// A scene read back from files: a top group with two children that share a grandchild, a subtree
// kept in a dependency file, and a list of values.
class DirectoryPrinter : public ::testing::Test {
protected:
    void SetUp() override {
        zuRegisterZUBTestClasses();
        std::string tmpl = (fs::temp_directory_path() / "zubprint-XXXXXX").string();
        // mkdtemp replaces the X's in the buffer itself, so it needs writable characters, and tmpl
        // holds the real folder name only after the call.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        _dir = tmpl;

        // This node and its own child list are the "2 objects" that the expected dependency line
        // counts for objects.zub.
        zuSmartPointer<zuTestNode> subtree = node("kept apart", 9);
        zuSmartPointer<zuZUBFile> objects = zuCreate<zuZUBFile>();
        objects->setDirectoryName("objects.zub");
        objects->appendObject(subtree);
        ASSERT_EQ(objects->write((_dir + "/objects.zub").c_str()), 1);

        zuSmartPointer<zuTestNode> top = node("top", 1), a = node("a", 2), b = node("b", 3),
                                   shared = node("shared", 4);
        top->addChild(a);
        top->addChild(b);
        // shared goes to a first and to b second. Its _parent ends up as b, which is why the
        // expected text names #7 there although shared is printed under a.
        a->addChild(shared);
        b->addChild(shared);
        b->setNext(subtree);
        zuSmartPointer<zuIntList> values = zuCreate<zuIntList>();
        for (int i = 0; i < 10; ++i) values->append(i);
        zuSmartPointer<zuObjectEntry> entry = zuCreate<zuObjectEntry>();
        entry->setName("values");
        entry->setObject(values);
        zuSmartPointer<zuZUBFile> scene = zuCreate<zuZUBFile>();
        scene->setDirectoryName("scene.zub");
        // subtree belongs to objects, so with this dependency the link from b prints as a
        // reference "in objects.zub" and is not expanded.
        scene->addExternalDependency(objects);
        scene->appendObject(top);
        scene->insertEntry(entry);
        ASSERT_EQ(scene->write((_dir + "/scene.zub").c_str()), 1);

        _read = zuCreate<zuZUBFile>();
        ASSERT_TRUE(_read->read((_dir + "/scene.zub").c_str()));
    }
    void TearDown() override { fs::remove_all(_dir); }

    std::string _dir;
    zuSmartPointer<zuZUBFile> _read;
};

// A number is given at first mention, not when the object's fields are printed: the back reference
// from shared names b as #7 before b is reached, and b's child list then gets #8.
TEST_F(DirectoryPrinter, PrintsObjectsWithTheirFieldsAndSharedObjectsOnce) {
    zuDirectoryPrinter::Options o;
    // The list holds ten values. With a limit of 4 the line still gives the full count, [10], then
    // 0 to 3 and the dots.
    o.maxValues = 4;
    EXPECT_EQ(zuDirectoryPrinter(o).print(_read), R"(directory "scene.zub"
  dependency 0: "objects.zub", a scene file of 2 objects
root 0: zuTestNode #1
  _name = "top"
  _value = 1
  _childList = zuObjectList #2
    _data = [2]
      [0] zuTestNode #3
        _name = "a"
        _value = 2
        _childList = zuObjectList #4
          _data = [1]
            [0] zuTestNode #5
              _name = "shared"
              _value = 4
              _childList = zuObjectList #6
                _data = [0]
              _next = none
              _parent = zuTestNode #7 (back reference)
        _next = none
        _parent = zuTestNode #1 (back reference)
      [1] zuTestNode #7
        _name = "b"
        _value = 3
        _childList = zuObjectList #8
          _data = [1]
            [0] zuTestNode #5 (shared, see above)
        _next = zuTestNode #9 (in objects.zub)
        _parent = zuTestNode #1 (back reference)
  _next = none
  _parent = none
entry 0 "values": zuObjectEntry #10
  _name = "values"
  _object = zuIntList #11
    _data = [10] 0; 1; 2; 3; ...
)");
}

// Lists and entries take no numbers here, so a, shared and b are #2, #3 and #4 instead of #3, #5
// and #7. The node in objects.zub does not appear, as it hangs on b's _next and not on a child
// list.
TEST_F(DirectoryPrinter, PrintsOnlyTheSceneGraphWhenAsked) {
    zuDirectoryPrinter::Options o;
    o.graphOnly = true;
    EXPECT_EQ(zuDirectoryPrinter(o).print(_read), R"(directory "scene.zub"
  dependency 0: "objects.zub", a scene file of 2 objects
zuTestNode #1 "top"
  zuTestNode #2 "a"
    zuTestNode #3 "shared"
  zuTestNode #4 "b"
    zuTestNode #3 "shared" (shared, see above)
)");
}

TEST(DirectoryPrinterDepth, ADeepTreePrintsWithoutRecursionAndBoundedIndent) {
    zuRegisterZUBTestClasses();
    zuSmartPointer<zuTestNode> root = node("n", 0);
    zuTestNode* cur = root;
    for (int i = 1; i < 10000; ++i) {
        zuSmartPointer<zuTestNode> c = node("n", i);
        cur->addChild(c);
        // The parent's child list holds the new node by now, so the plain pointer stays good when
        // c goes out of scope.
        cur = c;
    }
    zuSmartPointer<zuDirectory> d = zuCreate<zuDirectory>();
    d->appendObject(root);
    zuDirectoryPrinter::Options o;
    o.graphOnly = true;
    std::string text = zuDirectoryPrinter(o).print(d);
    // The root is level 0 and number 1, so the last of the 10000 nodes is at level 9999 with
    // number 10000.
    EXPECT_NE(text.find("(level 9999) zuTestNode #10000 \"n\"\n"), std::string::npos);
    size_t longest = 0, start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        longest = std::max(longest, end - start);
    // At two spaces a level the deepest line would begin with 19998 spaces, far over this limit.
    EXPECT_LT(longest, 120u);
}

} // namespace

namespace {

// A scene file whose many objects and lists share one long text: the text is printed once and
// then named, so the output follows the file's size, not the number of uses; the streamed output
// is the same text.
TEST(DirectoryPrinterSharing, ALongTextHeldByManyObjectsIsPrintedOnce) {
    zuRegisterZUBTestClasses();
    const std::string longText(2000, 'x');
    const int nodes = 1000;
    zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
    for (int i = 0; i < nodes; ++i) out->appendObject(node(longText.c_str(), i));
    zuSmartPointer<zuStringRefList> names = zuCreate<zuStringRefList>();
    for (int i = 0; i < 3; ++i) names->append(zuStringRef(longText.c_str()));
    names->append(zuStringRef("short"));
    zuSmartPointer<zuObjectEntry> entry = zuCreate<zuObjectEntry>();
    entry->setName("names");
    entry->setObject(names);
    out->insertEntry(entry);
    const std::string file =
        (fs::temp_directory_path() / ("zubprint-shared-" + std::to_string(::getpid()) + ".zub")).string();
    ASSERT_EQ(out->write(file.c_str()), 1);
    if (const char* seeds = std::getenv("ZU_ZUB_SEED_DIR"))
        fs::copy_file(file, fs::path(seeds) / "sharedtext.zub", fs::copy_options::overwrite_existing);
    zuSmartPointer<zuZUBFile> d = zuCreate<zuZUBFile>();
    ASSERT_TRUE(d->read(file.c_str()));
    // The path is gone before anything is printed, so the text has to come from what was read into
    // d.
    fs::remove(file);

    const std::string text = zuDirectoryPrinter().print(d);
    size_t uses = 0;
    // Steps over a whole match each time, so one printing of the 2000 equal characters counts as
    // one use.
    for (size_t at = 0; (at = text.find(longText, at)) != std::string::npos; at += longText.size()) ++uses;
    EXPECT_EQ(uses, 1u);
    // Allows the long text once plus 200 characters a node, 202000 in all. Printed in full for
    // each node it would take two million.
    EXPECT_LT(text.size(), longText.size() + 200u * nodes);
    EXPECT_NE(text.find("_name = \"" + longText + "\" ($1, 2000 characters)\n"), std::string::npos);
    EXPECT_NE(text.find("_name = text $1 (2000 characters, see above)\n"), std::string::npos);
    EXPECT_NE(text.find("_data = [4] text $1 (2000 characters, see above); text $1 (2000 characters, see "
                        "above); text $1 (2000 characters, see above); \"short\"\n"),
              std::string::npos);

    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(zuDirectoryPrinter().print(d, f));
    // The position after printing is the number of bytes written, so it has to be taken before the
    // rewind.
    std::string streamed(static_cast<size_t>(std::ftell(f)), '\0');
    std::rewind(f);
    EXPECT_EQ(std::fread(streamed.data(), 1, streamed.size(), f), streamed.size());
    std::fclose(f);
    EXPECT_EQ(streamed, text);
}

} // namespace
