/*
 * Checks the scene file reader and writer: what is written must come back with the same values and
 * sharing, and a broken, unknown or oversized file must end in reports. The fixture gives each
 * test its own folder and collects the reports, which the tests search for expected texts. Files
 * come from three sources: the writer itself, writer output with single bytes changed at places
 * found by FileMap, and files assembled by CraftedFile for shapes the writer does not make. Object
 * identity is compared as well as values, since references must lead to the one shared object.
 */
#include "foundation/core/zuZUBFile.h"
#include "foundation/core/tests/fixtures/zuZUBTestClasses.h"
#include "foundation/core/zuBitMask.h"
#include "foundation/core/zuDirectoryPrinter.h"
#include "foundation/core/zuFileTransaction.h"
#include "foundation/core/zuReport.h"
#include "foundation/core/zuResource.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The offsets need not be aligned for a 32-bit value, so the bytes are copied with memcpy instead
// of being read through a cast pointer. The caller must keep at + 4 inside the file.
uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
void put64(std::vector<uint8_t>& b, size_t at, uint64_t v) { std::memcpy(b.data() + at, &v, 8); }

// Where things are in a file, for tests that change single bytes of it.
struct FileMap {
    // Walks a whole file made by the writer and notes where its parts begin. Lengths and indices
    // are taken as they stand, so it must be given intact files; the tests map the bytes first and
    // damage them or a copy afterwards. The offsets stay valid as long as an edit does not move
    // anything.
    explicit FileMap(const std::vector<uint8_t>& b) : bytes(b) {
        // The header takes 24 bytes; then come seven sections, each with a 16-byte header of its
        // own: a four-byte tag, four more bytes and the length of the content at offset 8.
        // section[s] points at the content, so the tag is at section[s] - 16 and the length at
        // section[s] - 8.
        size_t at = 24;
        for (int s = 0; s < 7; ++s) {
            uint64_t len;
            std::memcpy(&len, b.data() + at + 8, 8);
            section[s] = at + 16;
            at += 16 + len;
        }
        // Strings: a count, then for each a 32-bit length and the characters without a closing
        // zero. stringAt points at the first character, so p + 4 skips the length.
        size_t p = section[0];
        uint32_t n = get32(b, p);
        p += 4;
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t len = get32(b, p);
            stringAt.push_back(p + 4);
            strings.emplace_back(reinterpret_cast<const char*>(b.data() + p + 4), len);
            p += 4 + len;
        }
        // Classes: a count, then for each class the index of its name, the number of its fields,
        // and each field as a name index followed by its type. kindAt keeps the offset of the
        // type's first byte under a key such as zuTestNode::_value; skipType then finds where the
        // next field begins.
        p = section[1];
        n = get32(b, p);
        p += 4;
        for (uint32_t c = 0; c < n; ++c) {
            std::string cls = strings[get32(b, p)];
            classNames.push_back(cls);
            uint32_t fields = get32(b, p + 4);
            p += 8;
            for (uint32_t f = 0; f < fields; ++f) {
                kindAt[cls + "::" + strings[get32(b, p)]] = p + 4;
                p = skipType(p + 4);
            }
        }
        p = section[3];
        n = get32(b, p);
        for (uint32_t i = 0; i < n; ++i) objectClass.push_back(classNames[get32(b, p + 4 + 4 * i)]);
        // The data section holds one record per object in table order, each after a 64-bit length;
        // n still is the number of objects from the table above. record[i] points behind the
        // length, so the length of record i is at record[i] - 8.
        p = section[6];
        for (uint32_t i = 0; i < n; ++i) {
            uint64_t len;
            std::memcpy(&len, b.data() + p, 8);
            record.push_back(p + 8);
            p += 8 + len;
        }
    }
    // Answers the offset just behind the type that starts at p. A plain kind is one byte. A fixed
    // array has a kind byte, a 32-bit count and its element type; a list has a kind byte and its
    // element type; a compound has a kind byte, a count, and for each sub-field a name index and a
    // type. So a fixed array of ints takes 5 + 1 = 6 bytes. Types nest, hence the recursion.
    size_t skipType(size_t p) const {
        uint8_t k = bytes[p];
        if (k == uint8_t(zuFieldKind::FixedArray)) return skipType(p + 5);
        if (k == uint8_t(zuFieldKind::DataArray)) return skipType(p + 1);
        if (k == uint8_t(zuFieldKind::Compound)) {
            uint32_t n = get32(bytes, p + 1);
            p += 5;
            for (uint32_t i = 0; i < n; ++i) p = skipType(p + 4);
            return p;
        }
        return p + 1;
    }
    // The index of the nth object of a class in file order, counting from 0, or -1 when there are
    // not that many. nth is only lowered on an object of the class, as && stops before it
    // otherwise: with classes A, B, A and nth 1, the answer is 2.
    int object(const std::string& cls, int nth = 0) const {
        for (size_t i = 0; i < objectClass.size(); ++i)
            if (objectClass[i] == cls && nth-- == 0) return static_cast<int>(i);
        return -1;
    }
    // 0 serves as "not found": offset 0 lies in the file header, so no string can start there.
    size_t stringOffset(const std::string& s) const {
        for (size_t i = 0; i < strings.size(); ++i)
            if (strings[i] == s) return stringAt[i];
        return 0;
    }
    // Only a reference, which skipType reads through: the vector given to the constructor must
    // outlive the map.
    const std::vector<uint8_t>& bytes;
    size_t section[7];
    std::vector<std::string> strings, classNames, objectClass;
    std::vector<size_t> stringAt, record;
    std::map<std::string, size_t> kindAt;
};

class ZUBFile : public ::testing::Test {
protected:
    void SetUp() override {
        zuRegisterZUBTestClasses();
        // mkdtemp replaces the six X in the string itself, which is why it is given the string's
        // own buffer; afterwards tmpl is the name of a new folder that belongs to this test alone.
        std::string tmpl = (fs::temp_directory_path() / "zubtest-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        _dir = tmpl;
        // The sink captures this fixture, so TearDown must put the previous one back before the
        // fixture goes.
        _previousSink = zuSetReportSink([this](zuReportLevel l, const std::string& t) {
            _reports.push_back({l, t});
        });
        zuSetReportEcho(false);
        // The log and its switch outlive a single test, so entries of an earlier one would
        // otherwise still be there.
        zuTestNode::hookLog().clear();
        zuTestNode::logHooks() = false;
    }
    // A test may leave the folder without write permission, which would keep its files from being
    // removed, so the owner's rights are given back first. Errors go into ec and are ignored, so
    // that a failed removal does not throw.
    void TearDown() override {
        zuSetReportSink(std::move(_previousSink));
        zuSetReportEcho(true);
        std::error_code ec;
        fs::permissions(_dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(_dir, ec);
    }

    std::string path(const std::string& name) const { return _dir + "/" + name; }

    bool reported(zuReportLevel level, const std::string& part) const {
        for (const auto& [l, t] : _reports)
            if (l == level && t.find(part) != std::string::npos) return true;
        return false;
    }
    int count(zuReportLevel level) const {
        int n = 0;
        for (const auto& r : _reports) n += r.first == level;
        return n;
    }
    std::string allReports() const {
        std::string s;
        for (const auto& [l, t] : _reports) s += std::string(zuReportLevelName(l)) + ": " + t + "\n";
        return s;
    }

    // Keeps a copy of a written file as a seed for the reader's fuzz target when ZU_ZUB_SEED_DIR is
    // set (see scripts/run-fuzz).
    void keepAsSeed(const std::string& file, const char* name) const {
        if (const char* seeds = std::getenv("ZU_ZUB_SEED_DIR"))
            fs::copy_file(file, fs::path(seeds) / name, fs::copy_options::overwrite_existing);
    }

    // Writes the file and reads it back into a new object. The checks are EXPECT, as ASSERT can
    // only be used in a function that returns void; a failure is recorded and the caller still
    // gets a file object, possibly an empty one. A write answers 1 on success.
    zuSmartPointer<zuZUBFile> writeAndRead(zuZUBFile* out, const std::string& name) {
        EXPECT_EQ(out->write(path(name).c_str()), 1) << allReports();
        zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
        EXPECT_TRUE(in->read(path(name).c_str())) << allReports();
        return in;
    }

    std::string _dir;
    std::vector<std::pair<zuReportLevel, std::string>> _reports;
    zuReportSink _previousSink;
};

using K = zuTestAllKinds;

zuSmartPointer<zuTestNode> makeNode(const char* name, int value) {
    zuSmartPointer<zuTestNode> n = zuCreate<zuTestNode>();
    n->setName(name);
    n->setValue(value);
    return n;
}

// Fills the fields with telling values, sends the object through a file and compares in two ways:
// plain values by their text, and references, nulls and lists one by one, because there it matters
// which object is meant and whether a text is null or just empty.
TEST_F(ZUBFile, EveryFieldKindRoundTrips) {
    zuSmartPointer<zuTestAllKinds> a = zuCreate<zuTestAllKinds>();
    zuSmartPointer<zuNamedObject> child = zuCreate<zuNamedObject>();
    child->setName("child");
    zuSmartPointer<zuNamedObject> outside = zuCreate<zuNamedObject>(); // only back references reach it
    zuTestField<bool>(a, K::k_flag) = true;
    zuTestField<char>(a, K::k_letter) = 'Z';
    zuTestField<short>(a, K::k_small) = -1234;
    // 65000 does not fit a signed short, and 4000000000 below does not fit a signed int, so a
    // value that went through the wrong type would show.
    zuTestField<unsigned short>(a, K::k_usmall) = 65000;
    zuTestField<int>(a, K::k_count) = -123456;
    zuTestField<unsigned>(a, K::k_ucount) = 4000000000u;
    // The 64-bit values need their upper half: -(2^40) - 3 would be cut to -3 in 32 bits, and 2^63
    // + 5 has the top bit set, which a signed type would show as negative.
    zuTestField<int64_t>(a, K::k_big) = -(int64_t(1) << 40) - 3;
    zuTestField<uint64_t>(a, K::k_ubig) = (uint64_t(1) << 63) + 5;
    zuTestField<float>(a, K::k_scale) = 3.25f;
    zuTestField<double>(a, K::k_precise) = 1e-300;
    // An empty text, while k_nothing is left null: the two must still differ after reading.
    zuTestField<zuStringRef>(a, K::k_label) = zuStringRef("");
    zuTestField<zuTestShape>(a, K::k_shape) = kShapeSphere;
    zuTestField<void*>(a, K::k_raw) = &a; // an address means nothing in another process
    zuTestField<zuTestVec2f>(a, K::k_v2f) = {{5, 6}};
    zuTestField<zuTestVec3f>(a, K::k_v3f) = {{-1, 0.5f, 1e30f}};
    zuTestField<zuTestVec4f>(a, K::k_v4f) = {{9, 8, 7, 6}};
    zuTestField<zuTestVec2d>(a, K::k_v2d) = {{1e200, -2}};
    zuTestField<zuTestVec3d>(a, K::k_v3d) = {{0.1, 0.2, 0.3}};
    zuTestField<zuTestVec4d>(a, K::k_v4d) = {{-1, -2, -3, -4}};
    for (int i = 0; i < 16; ++i) {
        zuTestField<zuTestMatrix44f>(a, K::k_m44f).m[i] = float(i) + 0.5f;
        zuTestField<zuTestMatrix44d>(a, K::k_m44d).m[i] = -double(i) / 3;
    }
    zuTestField<zuTestInts4>(a, K::k_ints) = {{9, 8, 7, -6}};
    zuTestField<zuTestNames2>(a, K::k_names) = {{zuStringRef("first"), zuStringRef()}};
    zuTestField<zuTestVecs2>(a, K::k_points) = {{{{1, 2, 3}}, {{4, 5, 6}}}};
    zuTestField<zuTestRecord>(a, K::k_record) = {42, 2.5f, zuStringRef("rec"), child};
    zuTestField<zuSmartPointer<zuNamedObject>>(a, K::k_child) = child;
    zuTestField<zuNamedObject*>(a, K::k_back) = child;
    zuTestField<zuMetaObject*>(a, K::k_class) = zuTestNode::getClassMeta();
    auto* ints = zuTestField<zuSmartPointer<zuIntList>>(a, K::k_intList).get();
    for (int i = 0; i < 1000; ++i) ints->append(i * 7 - 3);
    auto* bools = zuTestField<zuSmartPointer<zuBoolList>>(a, K::k_boolList).get();
    for (bool b : {true, false, true}) bools->append(b);
    auto* strings = zuTestField<zuSmartPointer<zuStringRefList>>(a, K::k_stringList).get();
    // Empty, null and repeated texts in one list: the null must not come back as an empty text,
    // and the two "a" must be equal again.
    for (const char* s : {"a", "", static_cast<const char*>(nullptr), "a"}) strings->append(zuStringRef(s));
    auto* records = zuTestField<zuSmartPointer<zuTestRecordList>>(a, K::k_recordList).get();
    records->append({1, 1.5f, zuStringRef("one"), child});
    // This link holds no count, and no counted reference leads to outside, so it is read back as
    // null, as is the second entry of the weak list.
    records->append({2, 2.5f, zuStringRef(), outside});
    auto* shapes = zuTestField<zuSmartPointer<zuTestShapeList>>(a, K::k_shapeList).get();
    shapes->append(kShapeNone);
    shapes->append(kShapeSphere);
    auto* objects = zuTestField<zuSmartPointer<zuObjectList>>(a, K::k_objects).get();
    objects->append(child);
    objects->append(nullptr);
    objects->append(child);
    auto* weak = zuTestField<zuSmartPointer<zuNonRefCountedObjectList>>(a, K::k_weakObjects).get();
    weak->append(child);
    weak->append(outside);
    auto* fields = zuTestField<zuSmartPointer<zuMetaFieldList>>(a, K::k_fieldList).get();
    fields->append(zuTestNode::getk_value());
    fields->append(zuNamedObject::getk_name());
    // k_cache is not a written field, so this value must not reach the file; the object that is
    // read shows its default, "cache".
    zuTestField<zuStringRef>(a, K::k_cache) = zuStringRef("changed");

    zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
    out->setDirectoryName("kinds.zub");
    out->appendObject(a);
    zuSmartPointer<zuZUBFile> in = writeAndRead(out, "kinds.zub");
    keepAsSeed(path("kinds.zub"), "kinds.zub");
    EXPECT_EQ(count(zuReportLevel::Warning) + count(zuReportLevel::Error), 0) << allReports();
    EXPECT_STREQ(in->getDirectoryName(), "kinds.zub");
    ASSERT_EQ(in->getObjectCount(), 1u);
    auto* b = zuCast<zuTestAllKinds>(in->getObject(0));
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b, a.get());

    // Values compare through their text forms, which every kind has.
    for (const zuMetaField* f : K::getClassMeta()->getMetaFields()) {
        // References lead to new objects and raw pointers are read as null, so their texts cannot
        // be expected to match; they are checked on their own below.
        if (!f->isWritten() || f->getKind() == zuFieldKind::ObjectRef ||
            f->getKind() == zuFieldKind::RawPointer)
            continue;
        EXPECT_EQ(f->getAsString(b), f->getAsString(a)) << f->getName().text();
    }
    EXPECT_FALSE(zuTestField<zuStringRef>(b, K::k_label).isNull());
    EXPECT_TRUE(zuTestField<zuStringRef>(b, K::k_nothing).isNull());
    EXPECT_TRUE(zuTestField<zuTestNames2>(b, K::k_names)[1].isNull());
    EXPECT_EQ(zuTestField<void*>(b, K::k_raw), nullptr);
    EXPECT_EQ(zuTestField<zuStringRef>(b, K::k_cache), zuStringRef("cache")); // not written: default

    auto* c = zuTestField<zuSmartPointer<zuNamedObject>>(b, K::k_child).get();
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->getName(), "child");
    EXPECT_EQ(zuTestField<zuNamedObject*>(b, K::k_back), c);
    EXPECT_EQ(zuTestField<zuTestRecord>(b, K::k_record).link, c);
    EXPECT_EQ(zuTestField<zuMetaObject*>(b, K::k_class), zuTestNode::getClassMeta());

    auto* bInts = zuTestField<zuSmartPointer<zuIntList>>(b, K::k_intList).get();
    ASSERT_EQ(bInts->getCount(), 1000u);
    EXPECT_EQ(std::memcmp(bInts->data(), ints->data(), 1000 * sizeof(int)), 0);
    auto* bStrings = zuTestField<zuSmartPointer<zuStringRefList>>(b, K::k_stringList).get();
    ASSERT_EQ(bStrings->getCount(), 4u);
    EXPECT_FALSE(bStrings->get(1).isNull());
    EXPECT_TRUE(bStrings->get(2).isNull());
    EXPECT_EQ(bStrings->get(0), bStrings->get(3));
    auto* bRecords = zuTestField<zuSmartPointer<zuTestRecordList>>(b, K::k_recordList).get();
    ASSERT_EQ(bRecords->getCount(), 2u);
    EXPECT_EQ(bRecords->get(0).link, c);
    EXPECT_EQ(bRecords->get(1).link, nullptr); // its target is not in the file
    EXPECT_TRUE(bRecords->get(1).label.isNull());
    auto* bObjects = zuTestField<zuSmartPointer<zuObjectList>>(b, K::k_objects).get();
    ASSERT_EQ(bObjects->getCount(), 3u);
    EXPECT_EQ(bObjects->get(0), c);
    EXPECT_EQ(bObjects->get(1), nullptr);
    EXPECT_EQ(bObjects->get(2), c);
    auto* bWeak = zuTestField<zuSmartPointer<zuNonRefCountedObjectList>>(b, K::k_weakObjects).get();
    ASSERT_EQ(bWeak->getCount(), 2u);
    EXPECT_EQ(bWeak->get(0), c);
    EXPECT_EQ(bWeak->get(1), nullptr);
    auto* bFields = zuTestField<zuSmartPointer<zuMetaFieldList>>(b, K::k_fieldList).get();
    ASSERT_EQ(bFields->getCount(), 2u);
    EXPECT_EQ(bFields->get(0), zuTestNode::getk_value());
    EXPECT_EQ(bFields->get(1), zuNamedObject::getk_name());
    // The child's count: the field, the two list entries and the file's object table.
    EXPECT_EQ(c->getRefCount(), 4);
}

// The shared node is reached four ways: from left's child list, from right's next, as a root and
// from an entry. All must lead to one object after reading; a copy for one of them would raise the
// table above nine objects.
TEST_F(ZUBFile, SharedObjectsAreWrittenOnceAndSharedAfterReading) {
    zuSmartPointer<zuTestNode> root = makeNode("root", 1);
    zuSmartPointer<zuTestNode> shared = makeNode("shared", 2);
    zuSmartPointer<zuTestNode> left = makeNode("left", 3), right = makeNode("right", 4);
    root->addChild(left);
    root->addChild(right);
    left->addChild(shared);
    right->setNext(shared);
    zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
    out->appendObject(root);
    out->appendObject(shared);
    zuSmartPointer<zuObjectEntry> entry = zuCreate<zuObjectEntry>();
    entry->setName("the shared one");
    entry->setObject(shared);
    out->insertEntry(entry);
    zuSmartPointer<zuZUBFile> in = writeAndRead(out, "shared.zub");
    keepAsSeed(path("shared.zub"), "shared.zub");

    // root, left, right, shared, their four child lists and the entry.
    EXPECT_EQ(in->getObjectTable().size(), 9u);
    ASSERT_EQ(in->getObjectCount(), 2u);
    auto* r = zuCast<zuTestNode>(in->getObject(0));
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->children()->getCount(), 2u);
    auto* l = zuCast<zuTestNode>(r->children()->get(0));
    auto* rt = zuCast<zuTestNode>(r->children()->get(1));
    ASSERT_TRUE(l && rt);
    EXPECT_STREQ(l->getName(), "left");
    EXPECT_EQ(l->parent(), r);
    zuObject* s = l->children()->get(0);
    EXPECT_EQ(rt->next(), s);
    EXPECT_EQ(in->getObject(1), s);
    EXPECT_EQ(in->findEntryObject("the shared one"), s);
    EXPECT_EQ(zuCast<zuTestNode>(s)->value(), 2);
}

// Two graphs 10000 levels deep, one linked through next and one through child lists, go through
// both counted links of a test node. Code that called itself for each level would need that many
// nested calls and could overflow the stack.
TEST_F(ZUBFile, ADeepGraphWritesAndReadsWithoutRecursion) {
    constexpr int kDepth = 10000;
    zuSmartPointer<zuTestNode> chain = makeNode("chain", 0);
    zuSmartPointer<zuTestNode> tree = makeNode("tree", 0);
    zuTestNode* link = chain;
    zuTestNode* nest = tree;
    for (int i = 1; i < kDepth; ++i) {
        zuTestNode* n = zuCreate<zuTestNode>();
        n->setValue(i);
        link->setNext(n);
        link = n;
        zuSmartPointer<zuTestNode> c = makeNode(nullptr, i);
        nest->addChild(c);
        nest = c;
    }
    zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
    out->appendObject(chain);
    out->appendObject(tree);
    zuSmartPointer<zuZUBFile> in = writeAndRead(out, "deep.zub");
    ASSERT_EQ(in->getObjectCount(), 2u);
    int depth = 0;
    for (auto* n = zuCast<zuTestNode>(in->getObject(0)); n; n = n->next()) EXPECT_EQ(n->value(), depth++);
    EXPECT_EQ(depth, kDepth);
    depth = 0;
    zuTestNode* parent = nullptr;
    // The step keeps the current node as parent before it moves to the first child, since the
    // comma operator works from left to right. An empty child list ends the walk. The depth check
    // after the loop is needed, as a graph that broke off early would pass the checks inside it.
    for (auto* n = zuCast<zuTestNode>(in->getObject(1)); n;
         parent = n, n = n->children()->getCount() ? zuCast<zuTestNode>(n->children()->get(0)) : nullptr) {
        EXPECT_EQ(n->value(), depth++);
        EXPECT_EQ(n->parent(), parent);
    }
    EXPECT_EQ(depth, kDepth);
}

TEST_F(ZUBFile, HooksRunAroundWritingAndAfterEveryObjectIsRead) {
    zuSmartPointer<zuTestNode> root = makeNode("root", 10);
    zuSmartPointer<zuTestNode> a = makeNode("a", 1), b = makeNode("b", 2);
    root->addChild(a);
    root->addChild(b);
    zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
    out->appendObject(root);
    // The log is switched on only now and cleared between the write and the read, so each expected
    // list belongs to one operation.
    zuTestNode::logHooks() = true;
    ASSERT_EQ(out->write(path("hooks.zub").c_str()), 1);
    // Each object once, before its own references are followed.
    EXPECT_EQ(zuTestNode::hookLog(),
              (std::vector<std::string>{"preWrite root", "preFileWrite root", "preWrite a", "preFileWrite a",
                                        "preWrite b", "preFileWrite b"}));
    zuTestNode::hookLog().clear();
    zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
    ASSERT_TRUE(in->read(path("hooks.zub").c_str()));
    zuTestNode::logHooks() = false;
    // Referenced objects first; every field (the back references to the parent included) is there
    // before the first hook.
    EXPECT_EQ(zuTestNode::hookLog(),
              (std::vector<std::string>{"postRead a", "postFileRead a", "postRead b", "postFileRead b",
                                        "postRead root", "postFileRead root"}));
    auto* r = zuCast<zuTestNode>(in->getObject(0));
    ASSERT_NE(r, nullptr);
    // 1 + 2: the values of both children were there when the root looked at them.
    EXPECT_EQ(r->seenChildValues(), 3);
    EXPECT_EQ(zuCast<zuTestNode>(r->children()->get(0))->parent(), r);
}

// Writing lets the refused value through, so the file can be made. Reading must then fail as a
// whole: no hook runs, not even for the root, whose own value is fine, no object stays in the file
// object, and a single error names the file and the reason.
TEST_F(ZUBFile, AnObjectThatFailsItsCheckRefusesTheWholeFileBeforeAnyHook) {
    zuSmartPointer<zuTestNode> root = makeNode("root", 1);
    root->addChild(makeNode("bad", zuTestNode::kRefusedValue));
    zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
    out->appendObject(root);
    ASSERT_EQ(out->write(path("refused.zub").c_str()), 1);
    zuTestNode::hookLog().clear();
    zuTestNode::logHooks() = true;
    zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
    EXPECT_FALSE(in->read(path("refused.zub").c_str()));
    zuTestNode::logHooks() = false;
    EXPECT_TRUE(zuTestNode::hookLog().empty());
    EXPECT_EQ(in->getObjectCount(), 0u);
    EXPECT_EQ(count(zuReportLevel::Error), 1) << allReports();
    EXPECT_TRUE(reported(zuReportLevel::Error, "refused.zub")) << allReports();
    EXPECT_TRUE(reported(zuReportLevel::Error, "zuTestNode holds the refused test value")) << allReports();
}

// Writing follows counted references only. The child's parent is therefore not in the file, and
// the back reference is written as none instead of pulling the parent and its tree in.
TEST_F(ZUBFile, BackReferencesOutsideTheFileAreWrittenAsNone) {
    zuSmartPointer<zuTestNode> parent = makeNode("parent", 1);
    zuSmartPointer<zuTestNode> child = makeNode("child", 2);
    parent->addChild(child);
    zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
    out->appendObject(child); // the parent is reached only through a back reference
    zuSmartPointer<zuZUBFile> in = writeAndRead(out, "back.zub");
    ASSERT_EQ(in->getObjectCount(), 1u);
    EXPECT_EQ(zuCast<zuTestNode>(in->getObject(0))->parent(), nullptr);
    EXPECT_EQ(in->getObjectTable().size(), 2u); // the child and its own child list
}

// An object kept outside scene files is written as its stand-in, in its place: in the file that
// holds it and, through that file, for the files that depend on it.
TEST_F(ZUBFile, AnObjectKeptOutsideIsWrittenAsItsStandIn) {
    zuSmartPointer<zuTestBlob> blob = zuCreate<zuTestBlob>();
    blob->setName("grass.png");
    blob->payload()->setCount(100000);
    zuSmartPointer<zuTestNode> holder = makeNode("holder", 1);
    holder->children()->append(blob);
    zuSmartPointer<zuZUBFile> objects = zuCreate<zuZUBFile>();
    objects->setDirectoryName("objects.zub");
    objects->appendObject(holder);
    zuSmartPointer<zuTestNode> top = makeNode("top", 2);
    top->children()->append(blob);
    zuSmartPointer<zuZUBFile> master = zuCreate<zuZUBFile>();
    master->addExternalDependency(objects);
    master->appendObject(top);

    // Both files are written while the switch is on. The master names the blob inside the objects
    // file, so the two must agree on what stands in the blob's place.
    blob->keepOutside(true);
    ASSERT_EQ(objects->write(path("objects.zub").c_str()), 1);
    ASSERT_EQ(master->write(path("master.zub").c_str()), 1);
    blob->keepOutside(false);
    EXPECT_LT(fs::file_size(path("objects.zub")), 4000u);
    EXPECT_EQ(blob->payload()->getCount(), 100000u); // the object itself is untouched

    zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
    ASSERT_TRUE(in->read(path("master.zub").c_str())) << allReports();
    auto* dep = zuCast<zuZUBFile>(in->getExternalDependency(0));
    ASSERT_NE(dep, nullptr);
    auto* readHolder = zuCast<zuTestNode>(dep->getObject(0));
    ASSERT_NE(readHolder, nullptr);
    auto* readBlob = zuCast<zuTestBlob>(readHolder->children()->get(0));
    ASSERT_NE(readBlob, nullptr);
    EXPECT_STREQ(readBlob->getName(), "grass.png");
    EXPECT_EQ(readBlob->payload()->getCount(), 0u);
    // The master's reference names the same object of its dependency.
    EXPECT_EQ(zuCast<zuTestNode>(in->getObject(0))->children()->get(0), readBlob);

    // Without the stand-in the payload is written again.
    ASSERT_EQ(objects->write(path("objects.zub").c_str()), 1);
    EXPECT_GT(fs::file_size(path("objects.zub")), 400000u);
}

// Three readings of the same master: one that finds the dependency file itself, one that is given
// the dependency already read, and one that has none.
TEST_F(ZUBFile, ReferencesIntoAnExternalDependencyResolveWhenItIsReadToo) {
    zuSmartPointer<zuTestNode> shared = makeNode("subtree", 7);
    shared->addChild(makeNode("leaf", 8));
    zuSmartPointer<zuZUBFile> objects = zuCreate<zuZUBFile>();
    objects->setDirectoryName("objects.zub");
    objects->appendObject(shared);
    ASSERT_EQ(objects->write(path("objects.zub").c_str()), 1);

    zuSmartPointer<zuTestNode> top = makeNode("top", 1);
    top->addChild(shared);
    top->setNext(shared);
    zuSmartPointer<zuZUBFile> master = zuCreate<zuZUBFile>();
    master->addExternalDependency(objects);
    master->appendObject(top);
    ASSERT_EQ(master->write(path("master.zub").c_str()), 1);
    keepAsSeed(path("master.zub"), "master.zub");
    // The subtree lives in the dependency only.
    EXPECT_EQ(master->getObjectTable().size(), 2u);

    // Read on its own, the master finds its dependency beside it.
    zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
    ASSERT_TRUE(in->read(path("master.zub").c_str())) << allReports();
    ASSERT_EQ(in->getExternalDependencyCount(), 1u);
    auto* dep = zuCast<zuZUBFile>(in->getExternalDependency(0));
    ASSERT_NE(dep, nullptr);
    EXPECT_STREQ(dep->getDirectoryName(), "objects.zub");
    auto* t = zuCast<zuTestNode>(in->getObject(0));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->next(), dep->getObject(0));
    EXPECT_EQ(t->children()->get(0), dep->getObject(0));
    EXPECT_EQ(t->next()->value(), 7);
    EXPECT_EQ(t->next()->children()->getCount(), 1u);

    // A dependency read beforehand and handed in is used as it is.
    zuSmartPointer<zuZUBFile> objectsIn = zuCreate<zuZUBFile>();
    ASSERT_TRUE(objectsIn->read(path("objects.zub").c_str()));
    zuSmartPointer<zuZUBFile> in2 = zuCreate<zuZUBFile>();
    // With loading switched off, the references can only be resolved through the object handed in,
    // so the equal addresses below prove that it was used.
    in2->setLoadDependencies(false);
    in2->addExternalDependency(objectsIn);
    ASSERT_TRUE(in2->read(path("master.zub").c_str()));
    EXPECT_EQ(zuCast<zuTestNode>(in2->getObject(0))->next(), objectsIn->getObject(0));
    EXPECT_EQ(in2->getExternalDependency(0), objectsIn.get());

    // Without it, the references are empty and the rest of the file is read.
    fs::remove(path("objects.zub"));
    _reports.clear();
    zuSmartPointer<zuZUBFile> in3 = zuCreate<zuZUBFile>();
    ASSERT_TRUE(in3->read(path("master.zub").c_str()));
    EXPECT_TRUE(reported(zuReportLevel::Warning, "external dependency objects.zub is not available"))
        << allReports();
    auto* t3 = zuCast<zuTestNode>(in3->getObject(0));
    ASSERT_NE(t3, nullptr);
    EXPECT_EQ(t3->value(), 1);
    EXPECT_EQ(t3->next(), nullptr);
    // The dependency is still listed by name, though nothing was read for it.
    ASSERT_EQ(in3->getExternalDependencyCount(), 1u);
    EXPECT_STREQ(in3->getExternalDependency(0)->getDirectoryName(), "objects.zub");
}

TEST_F(ZUBFile, ADependencyNameFromTheFileNeverReachesOutsideItsFolder) {
    fs::create_directory(path("inner"));
    zuSmartPointer<zuZUBFile> objects = zuCreate<zuZUBFile>();
    objects->setDirectoryName("objects.zub");
    zuSmartPointer<zuTestNode> shared = makeNode("shared", 3);
    objects->appendObject(shared);
    ASSERT_EQ(objects->write(path("objects.zub").c_str()), 1); // beside the master's folder, not in it
    zuSmartPointer<zuZUBFile> master = zuCreate<zuZUBFile>();
    master->addExternalDependency(objects);
    zuSmartPointer<zuTestNode> top = makeNode("top", 1);
    top->setNext(shared);
    master->appendObject(top);
    ASSERT_EQ(master->write(path("inner/master.zub").c_str()), 1);
    std::vector<uint8_t> b = readBytes(path("inner/master.zub"));
    FileMap m(b);
    size_t at = m.stringOffset("objects.zub");
    ASSERT_NE(at, 0u);
    // Both names have 11 characters, so the bytes can be replaced in place and no length or later
    // offset changes.
    std::memcpy(b.data() + at, "../ects.zub", 11);
    writeBytes(path("inner/master.zub"), b);
    // A readable file is put exactly where the changed name would lead, inner/../ects.zub. So the
    // empty reference comes from the refused name and not from a file that was not there.
    fs::copy_file(path("objects.zub"), path("ects.zub"));
    zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
    ASSERT_TRUE(in->read(path("inner/master.zub").c_str()));
    EXPECT_TRUE(reported(
        zuReportLevel::Warning,
        "dependency name \"../ects.zub\" is not a plain file name; references into it are left empty"))
        << allReports();
    EXPECT_EQ(zuCast<zuTestNode>(in->getObject(0))->next(), nullptr);
}

// The dependency is written again, with one more node, after the master. It then holds four
// objects, two nodes and two child lists, where the master recorded two. As the numbers in the
// master might now name other objects, its reference into that file is left empty, while the rest
// of the master is still read.
TEST_F(ZUBFile, ADependencyThatChangedIsNotTrusted) {
    zuSmartPointer<zuZUBFile> objects = zuCreate<zuZUBFile>();
    objects->setDirectoryName("objects.zub");
    zuSmartPointer<zuTestNode> shared = makeNode("shared", 3);
    objects->appendObject(shared);
    ASSERT_EQ(objects->write(path("objects.zub").c_str()), 1);
    zuSmartPointer<zuZUBFile> master = zuCreate<zuZUBFile>();
    master->addExternalDependency(objects);
    zuSmartPointer<zuTestNode> top = makeNode("top", 1);
    top->setNext(shared);
    master->appendObject(top);
    ASSERT_EQ(master->write(path("master.zub").c_str()), 1);
    objects->appendObject(makeNode("another", 4));
    ASSERT_EQ(objects->write(path("objects.zub").c_str()), 1);

    zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
    ASSERT_TRUE(in->read(path("master.zub").c_str()));
    EXPECT_TRUE(reported(zuReportLevel::Warning,
                         "external dependency objects.zub has 4 objects where this file "
                         "expects 2"))
        << allReports();
    EXPECT_EQ(zuCast<zuTestNode>(in->getObject(0))->next(), nullptr);
}

// The image is held by an info of the system directory and also by a scene node. After reading,
// both must name one object again, although the directory has no file of its own here and is
// stored in the master.
TEST_F(ZUBFile, TheSystemDirectoryTravelsInsideTheFile) {
    zuDirectory* system = zuResource::getSceneFileResource()->getSystemDirectory();
    EXPECT_STREQ(system->getDirectoryName(), zuResource::getSystemDirectoryName());
    auto* info = zuCast<zuTestImageInfo>(system->findOrCreateInfo("zuTestImageInfo"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(system->findOrCreateInfo("zuTestImageInfo"), info);
    zuSmartPointer<zuNamedObject> image = zuCreate<zuNamedObject>();
    image->setName("grass.png");
    info->images()->append(image);
    zuSmartPointer<zuTestNode> user = makeNode("uses the image", 1);
    user->children()->append(image);

    zuSmartPointer<zuZUBFile> master = zuCreate<zuZUBFile>();
    master->addExternalDependency(system);
    master->appendObject(user);
    ASSERT_EQ(master->write(path("system.zub").c_str()), 1);
    keepAsSeed(path("system.zub"), "system.zub");
    // The process's own infos are released before reading, so an info found afterwards can only
    // come from the file.
    zuResource::getSceneFileResource()->releaseCachedInfos();
    EXPECT_EQ(system->findInfo("zuTestImageInfo"), nullptr);

    zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
    ASSERT_TRUE(in->read(path("system.zub").c_str())) << allReports();
    ASSERT_EQ(in->getExternalDependencyCount(), 1u);
    zuDirectory* sys = in->getExternalDependency(0);
    EXPECT_STREQ(sys->getDirectoryName(), zuResource::getSystemDirectoryName());
    EXPECT_NE(sys, system);
    auto* readInfo = zuCast<zuTestImageInfo>(sys->findInfo("zuTestImageInfo"));
    ASSERT_NE(readInfo, nullptr);
    ASSERT_EQ(readInfo->images()->getCount(), 1u);
    auto* u = zuCast<zuTestNode>(in->getObject(0));
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->children()->get(0), readInfo->images()->get(0));
}

// The unknown: classes and fields this program does not have, fields whose kind changed, values
// that do not fit. The file is read, what cannot be used is reported and left at its default.
TEST_F(ZUBFile, AnUnknownClassIsReportedAndSkipped) {
    zuSmartPointer<zuTestVanishing> gone = zuCreate<zuTestVanishing>();
    gone->setName("gone");
    zuSmartPointer<zuIntList> list = zuCreate<zuIntList>();
    list->append(5);
    gone->setList(list);
    zuSmartPointer<zuTestNode> kept = makeNode("kept", 3);
    kept->setNext(makeNode("next", 4));
    zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
    out->appendObject(gone);
    out->appendObject(kept);
    ASSERT_EQ(out->write(path("unknown.zub").c_str()), 1);
    keepAsSeed(path("unknown.zub"), "unknown.zub");
    gone = nullptr;

    // Taking the class out of the registry makes it unknown to the reader. It is put back before
    // the first check that can leave the test, since the registry is shared and other tests may
    // need the class.
    zuArkUnregister(zuTestVanishing::getClassMeta());
    zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
    bool ok = in->read(path("unknown.zub").c_str());
    zuArkRegister(zuTestVanishing::getClassMeta());
    ASSERT_TRUE(ok) << allReports();
    EXPECT_TRUE(reported(zuReportLevel::Warning,
                         "unknown.zub: unknown class zuTestVanishing: its objects are skipped"))
        << allReports();
    // The root of the unknown class is dropped, so kept moves up from the second place to index 0.
    ASSERT_EQ(in->getObjectCount(), 1u);
    auto* k = zuCast<zuTestNode>(in->getObject(0));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->value(), 3);
    ASSERT_NE(k->next(), nullptr);
    EXPECT_EQ(k->next()->value(), 4);
}

// A small file of test nodes: root (value 5) with child c (value 6), root's next is n (value 7).
class ZUBFileEdits : public ZUBFile {
protected:
    void SetUp() override {
        ZUBFile::SetUp();
        zuSmartPointer<zuTestNode> root = makeNode("root", 5);
        root->addChild(makeNode("c", 6));
        root->setNext(makeNode("n", 7));
        zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
        out->appendObject(root);
        ASSERT_EQ(out->write(path("nodes.zub").c_str()), 1);
        keepAsSeed(path("nodes.zub"), "nodes.zub");
        _bytes = readBytes(path("nodes.zub"));
    }
    // Writes the changed bytes back and reads them; answers the root.
    zuTestNode* readChanged(const std::vector<uint8_t>& bytes) {
        writeBytes(path("changed.zub"), bytes);
        _in = zuCreate<zuZUBFile>();
        if (!_in->read(path("changed.zub").c_str())) return nullptr;
        return _in->getObjectCount() ? zuCast<zuTestNode>(_in->getObject(0)) : nullptr;
    }
    // The byte offset of field `index` (in written order: _name, _value, _childList, _next,
    // _parent) of the nth test node in file order.
    size_t nodeField(const FileMap& m, int nth, int index) const {
        // Each written field of a test node takes four bytes, be it a string index, an int or a
        // reference, so a field's place is four times its index. In file order node 0 is c, 1 is n
        // and 2 is the root: nodeField(m, 2, 3) is the root's next, 12 bytes into its record.
        return m.record[static_cast<size_t>(m.object("zuTestNode", nth))] + 4 * static_cast<size_t>(index);
    }
    std::vector<uint8_t> _bytes;
    zuSmartPointer<zuZUBFile> _in;
};

TEST_F(ZUBFileEdits, AnUnknownFieldIsReportedAndSkipped) {
    FileMap m(_bytes);
    std::vector<uint8_t> b = _bytes;
    size_t at = m.stringOffset("_value");
    ASSERT_NE(at, 0u);
    // Changing the last letter keeps the string's length. The file now gives the field a name the
    // class does not have: its values are skipped by the type the file states, so the fields
    // behind it still come out right, and _value stays at 0.
    b[at + 5] = 'X'; // "_valuX"
    zuTestNode* root = readChanged(b);
    ASSERT_NE(root, nullptr) << allReports();
    EXPECT_TRUE(reported(zuReportLevel::Warning, "unknown field zuTestNode::_valuX is skipped"))
        << allReports();
    EXPECT_EQ(root->value(), 0);
    EXPECT_STREQ(root->getName(), "root");
    ASSERT_NE(root->next(), nullptr);
    EXPECT_STREQ(root->next()->getName(), "n");
}

TEST_F(ZUBFileEdits, WhatDoesNotFitIsReportedAndLeftAtItsDefault) {
    FileMap m(_bytes);
    // File order: c's child list, c, root's child list, n's child list, n, root.
    ASSERT_EQ(m.objectClass, (std::vector<std::string>{"zuObjectList", "zuTestNode", "zuObjectList",
                                                       "zuObjectList", "zuTestNode", "zuTestNode"}));
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
        const char* warning;
        std::function<bool(zuTestNode*)> check;
    };
    // References count from 1, with 0 for none: 3 is the root's child list at index 2, 5 is n and
    // 6 is the root. The change from int to float keeps the size of four bytes, and since the type
    // belongs to the class, the value of each node falls back to 0. The cycle would run from the
    // root through its child list to c and back.
    const Case cases[] = {
        {"a field whose kind changed",
         [&](std::vector<uint8_t>& b) { b[m.kindAt.at("zuTestNode::_value")] = uint8_t(zuFieldKind::Float); },
         "field zuTestNode::_value is float in the file but int here; it keeps its default",
         [](zuTestNode* r) { return r->value() == 0 && r->next() && r->next()->value() == 0; }},
        {"a reference to an object of the wrong class",
         [&](std::vector<uint8_t>& b) { put32(b, nodeField(m, 2, 3), 3); }, // root's next: root's child list
         "a zuObjectList where _next holds a zuTestNode; the reference is left empty",
         [](zuTestNode* r) { return r->next() == nullptr && r->children()->getCount() == 1; }},
        {"a counted reference that would close a cycle",
         [&](std::vector<uint8_t>& b) { put32(b, nodeField(m, 0, 3), 6); }, // c's next: root
         "counted reference _next closes a cycle and is left empty",
         [](zuTestNode* r) { return zuCast<zuTestNode>(r->children()->get(0))->next() == nullptr; }},
        {"a back reference to a later object", // allowed: back references hold no count
         [&](std::vector<uint8_t>& b) { put32(b, nodeField(m, 0, 4), 5); }, "",
         [](zuTestNode* r) { return zuCast<zuTestNode>(r->children()->get(0))->parent() == r->next(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _reports.clear();
        std::vector<uint8_t> b = _bytes;
        c.change(b);
        zuTestNode* root = readChanged(b);
        ASSERT_NE(root, nullptr) << allReports();
        EXPECT_EQ(count(zuReportLevel::Error), 0) << allReports();
        // An empty warning marks a change that is allowed; then only the check applies.
        if (*c.warning) {
            EXPECT_TRUE(reported(zuReportLevel::Warning, c.warning)) << allReports();
        }
        EXPECT_TRUE(c.check(root)) << allReports();
    }
}

// A back reference may only name an object that a root or a counted reference keeps alive: the
// object table lets go of the rest after a write, or when a host keeps the roots and releases the
// file, and the reference would then dangle.
TEST_F(ZUBFileEdits, ABackReferenceNeverOutlivesWhatItNames) {
    FileMap m(_bytes);
    std::vector<uint8_t> b = _bytes;
    put32(b, nodeField(m, 2, 3), 0); // root's next: none, so only the table holds n
    put32(b, nodeField(m, 0, 4), 5); // c's parent: n
    writeBytes(path("unheld.zub"), b);
    keepAsSeed(path("unheld.zub"), "unheld.zub");
    // Held by a smart pointer here, since _in is released further down and the root has to outlive
    // it.
    zuSmartPointer<zuTestNode> root = readChanged(b);
    ASSERT_NE(root, nullptr) << allReports();
    EXPECT_TRUE(reported(zuReportLevel::Warning,
                         "1 back references name objects that nothing in the file keeps "
                         "alive (the first in object 1, a zuTestNode); they are left empty"))
        << allReports();
    auto* c = zuCast<zuTestNode>(root->children()->get(0));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->parent(), nullptr);
    EXPECT_EQ(root->next(), nullptr);

    // The host keeps the root and lets the file go: everything still reachable can be walked.
    _in = nullptr;
    zuSmartPointer<zuDirectory> kept = zuCreate<zuDirectory>();
    kept->appendObject(root);
    std::string text = zuDirectoryPrinter().print(kept);
    EXPECT_NE(text.find("_name = \"c\""), std::string::npos) << text;
}

TEST_F(ZUBFile, AnEnumValueWithoutANameKeepsTheDefault) {
    zuSmartPointer<zuTestAllKinds> a = zuCreate<zuTestAllKinds>();
    zuTestField<zuTestShape>(a, K::k_shape) = kShapeSphere;
    zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
    out->appendObject(a);
    ASSERT_EQ(out->write(path("enum.zub").c_str()), 1);
    std::vector<uint8_t> b = readBytes(path("enum.zub"));
    // The enum lies after bool, char, short, unsigned short, int, unsigned, long, unsigned long,
    // float, double and two strings.
    FileMap m(b);
    // The sizes in the sum follow the order named above and add up to 50 bytes; the fields of a
    // record are packed without padding. The assert behind it guards the sum: it notices when the
    // enum is no longer at this place.
    size_t at = m.record[static_cast<size_t>(m.object("zuTestAllKinds"))] + 1 + 1 + 2 + 2 + 4 + 4 + 8 + 8 +
                4 + 8 + 4 + 4;
    ASSERT_EQ(get32(b, at), uint32_t(kShapeSphere));
    put32(b, at, 3);
    writeBytes(path("enum.zub"), b);
    zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
    ASSERT_TRUE(in->read(path("enum.zub").c_str()));
    EXPECT_TRUE(
        reported(zuReportLevel::Warning, "value 3 of enum field _shape has no name; it keeps its default"))
        << allReports();
    EXPECT_EQ(zuTestField<zuTestShape>(in->getObject(0), K::k_shape), kShapeBox);
}

// Broken files: each gives one error naming the file and what is wrong, and no objects.
class ZUBFileCorruption : public ZUBFile {
protected:
    void SetUp() override {
        ZUBFile::SetUp();
        // A list, an entry holding it, and an entry holding a class (an outside reference).
        zuSmartPointer<zuIntList> list = zuCreate<zuIntList>();
        for (int v : {1, 2, 3}) list->append(v);
        zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
        out->appendObject(list);
        zuSmartPointer<zuObjectEntry> e = zuCreate<zuObjectEntry>();
        e->setName("e");
        e->setObject(list);
        out->insertEntry(e);
        zuSmartPointer<zuObjectEntry> cls = zuCreate<zuObjectEntry>();
        cls->setName("cls");
        // The file has three objects in this order: the list, the entry e and the entry cls. The
        // class that cls holds is not written as an object but as an outside reference, which
        // gives the corruption cases an entry in that section to damage.
        cls->setObject(zuIntList::getClassMeta());
        out->insertEntry(cls);
        ASSERT_EQ(out->write(path("small.zub").c_str()), 1);
        keepAsSeed(path("small.zub"), "small.zub");
        _bytes = readBytes(path("small.zub"));
    }
    std::vector<uint8_t> _bytes;
};

TEST_F(ZUBFileCorruption, TheUnchangedFileReads) {
    zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
    ASSERT_TRUE(in->read(path("small.zub").c_str()));
    ASSERT_EQ(in->getEntryCount(), 2u);
    EXPECT_EQ(in->findEntryObject("e"), in->getObject(0));
    EXPECT_EQ(in->findEntryObject("cls"), zuIntList::getClassMeta());
}

// Each case damages one thing in a copy of the small file. The reader must find it, give exactly
// one error with the path and the reason, and end up empty, also without the content it had
// before.
TEST_F(ZUBFileCorruption, EachBrokenFileGivesAnErrorAndNoObjects) {
    FileMap m(_bytes);
    ASSERT_EQ(m.objectClass, (std::vector<std::string>{"zuIntList", "zuObjectEntry", "zuObjectEntry"}));
    // The content of a section begins at its offset: the tag is 16 and the length 8 bytes before
    // it. list and entry are the records of objects 0 and 1; the list record is a count and three
    // ints, the entry record a string index and a reference.
    const size_t strg = m.section[0], clas = m.section[1], otab = m.section[3], xref = m.section[4],
                 dirs = m.section[5], list = m.record[0], entry = m.record[1];
    using Bytes = std::vector<uint8_t>;
    struct Case {
        const char* what;
        std::function<void(Bytes&)> change;
        const char* error;
    };
    // The offsets and values aim at one check each. In the file header the version is at offset 8
    // and the file length at 16. A list count of 2 instead of 3 leaves one int, the 4 bytes left
    // over. Turning the entry's reference into a double asks for 4 + 8 bytes where the record has
    // 8, so it ends early. In the directory section, dirs + 4 is the owner of the first directory
    // and dirs + 16 its first root.
    const Case cases[] = {
        {"empty file", [](Bytes& b) { b.clear(); }, "header: truncated (the file has 0 bytes)"},
        {"truncated header", [](Bytes& b) { b.resize(10); }, "header: truncated (the file has 10 bytes)"},
        {"bad magic", [](Bytes& b) { b[1] = 'X'; }, "header: not a scene file (bad magic)"},
        {"newer version", [](Bytes& b) { put32(b, 8, 2); }, "format version 2 is not supported"},
        {"truncated file", [](Bytes& b) { b.resize(b.size() - 3); }, "header: the header gives"},
        {"truncated and the header agrees",
         [](Bytes& b) {
             // The file length in the header is changed to match the cut; otherwise the header
             // check would already refuse the file, as in the case before, and the section check
             // would not be reached.
             b.resize(b.size() - 3);
             put64(b, 16, b.size());
         },
         "DATA: section of"},
        {"section missing", [&](Bytes& b) { b[clas - 16] = 'X'; }, "CLAS: section missing"},
        {"section length past the end", [&](Bytes& b) { put64(b, strg - 8, 1u << 30); },
         "STRG: section of 1073741824 bytes runs past the end of the file"},
        {"string count past the end", [&](Bytes& b) { put32(b, strg, 0x40000000); },
         "STRG: 1073741824 strings cannot fit"},
        {"string length past the end", [&](Bytes& b) { put32(b, strg + 4, 5000); }, "runs past the end"},
        {"zero byte in a string", [&](Bytes& b) { b[m.stringOffset("_data")] = 0; }, "holds a zero byte"},
        {"class count past the end", [&](Bytes& b) { put32(b, clas, 0x10000000); }, "classes cannot fit"},
        {"class name out of range", [&](Bytes& b) { put32(b, clas + 4, 999); },
         "a class names string 999, out of range"},
        {"unknown field kind", [&](Bytes& b) { b[m.kindAt.at("zuIntList::_data")] = 99; },
         "CLAS: unknown field kind 99"},
        {"raw pointer kind", [&](Bytes& b) { b[m.kindAt.at("zuObjectEntry::_object")] = 13; },
         "CLAS: unknown field kind 13"},
        {"wrong kind that changes the layout",
         [&](Bytes& b) { b[m.kindAt.at("zuObjectEntry::_object")] = uint8_t(zuFieldKind::Double); },
         "object 1: ends early"},
        {"object count past the end", [&](Bytes& b) { put32(b, otab, 0x10000000); },
         "OTAB: 268435456 objects cannot fit"},
        {"class index out of range", [&](Bytes& b) { put32(b, otab + 4, 7); },
         "OTAB: object 0 has class 7, out of range (2 classes)"},
        {"outside reference of an unknown kind", [&](Bytes& b) { b[xref + 4] = 9; },
         "reference 0 has an unknown kind 9"},
        {"outside reference into a missing dependency",
         [&](Bytes& b) {
             // Kind 1 is a reference into a dependency, whose number follows the kind byte. The
             // file has no dependencies, so 4 is out of range.
             b[xref + 4] = 1;
             put32(b, xref + 5, 4);
         },
         "reference 0 into dependency 4, out of range (0)"},
        {"root reference out of range", [&](Bytes& b) { put32(b, dirs + 16, 77); },
         "DIRS: directory 0: reference 77 out of range"},
        {"directory owned by a missing dependency", [&](Bytes& b) { put32(b, dirs + 4, 3); },
         "directory 0 belongs to dependency 3, out of range"},
        {"list count past the end", [&](Bytes& b) { put32(b, list, 1000); },
         "object 0: 1000 list elements cannot fit"},
        {"record length past the end", [&](Bytes& b) { put64(b, list - 8, 1u << 20); },
         "object 0 of 1048576 bytes runs past the end"},
        {"record longer than its fields", [&](Bytes& b) { put32(b, list, 2); },
         "object 0: 4 bytes left over"},
        {"string value out of range", [&](Bytes& b) { put32(b, entry, 500); },
         "object 1: a string value names string 500"},
        {"object reference out of range", [&](Bytes& b) { put32(b, entry + 4, 999); },
         "object 1: reference 999 out of range (3 objects, 1 outside references)"},
    };
    zuMetaObject* counted[] = {zuIntList::getClassMeta(), zuObjectEntry::getClassMeta()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _reports.clear();
        Bytes b = _bytes;
        c.change(b);
        writeBytes(path("broken.zub"), b);
        // Counted before the new file object gets its earlier list. Equal numbers afterwards mean
        // that this list was released, as well as whatever the reader had made before it failed.
        int64_t live[2] = {counted[0]->getInstanceCount(), counted[1]->getInstanceCount()};
        zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
        in->appendObject(zuCreate<zuIntList>()); // earlier content goes too
        EXPECT_FALSE(in->read(path("broken.zub").c_str()));
        EXPECT_EQ(count(zuReportLevel::Error), 1) << allReports();
        EXPECT_TRUE(reported(zuReportLevel::Error, path("broken.zub") + ": ")) << allReports();
        EXPECT_TRUE(reported(zuReportLevel::Error, c.error)) << allReports();
        EXPECT_EQ(in->getObjectCount(), 0u);
        EXPECT_EQ(in->getEntryCount(), 0u);
        EXPECT_TRUE(in->getObjectTable().empty());
        EXPECT_EQ(counted[0]->getInstanceCount(), live[0]);
        EXPECT_EQ(counted[1]->getInstanceCount(), live[1]);
        // The same bytes from memory fail the same way.
        EXPECT_FALSE(in->readFromMemory(b.data(), b.size(), "memory"));
    }
}

TEST_F(ZUBFile, AFileReadFromMemoryIsTheSameAsFromDisk) {
    zuSmartPointer<zuTestNode> root = makeNode("root", 5);
    zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
    out->appendObject(root);
    ASSERT_EQ(out->write(path("mem.zub").c_str()), 1);
    std::vector<uint8_t> b = readBytes(path("mem.zub"));
    zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
    ASSERT_TRUE(in->readFromMemory(b.data(), b.size(), "mem"));
    ASSERT_EQ(in->getObjectCount(), 1u);
    EXPECT_EQ(zuCast<zuTestNode>(in->getObject(0))->value(), 5);
    // Written again, the same bytes come out.
    ASSERT_EQ(in->write(path("again.zub").c_str()), 1);
    // The file written here is the one read from memory, so equal bytes show that reading lost
    // nothing and that the order of writing is repeatable.
    EXPECT_EQ(readBytes(path("again.zub")), b);
}

// Failed writes: false, an error, the earlier file as it was, and no temporary file left behind.
TEST_F(ZUBFile, AFailedWriteLeavesTheEarlierFileIntact) {
    zuSmartPointer<zuTestNode> small = makeNode("small", 1);
    zuSmartPointer<zuZUBFile> first = zuCreate<zuZUBFile>();
    first->appendObject(small);
    ASSERT_EQ(first->write(path("scene.zub").c_str()), 1);
    const std::vector<uint8_t> before = readBytes(path("scene.zub"));

    zuSmartPointer<zuTestAllKinds> big = zuCreate<zuTestAllKinds>();
    auto* ints = zuTestField<zuSmartPointer<zuIntList>>(big, K::k_intList).get();
    // 1 << 20 ints of four bytes make 4 MiB, far beyond the 64 KiB limit set below.
    ints->setCount(1 << 20);
    zuSmartPointer<zuZUBFile> second = zuCreate<zuZUBFile>();
    second->appendObject(big);

    auto leftovers = [&] {
        int n = 0;
        for (const auto& e : fs::directory_iterator(_dir))
            n += e.path().string().find(zuFileTransaction::kInfix) != std::string::npos;
        return n;
    };
    {
        SCOPED_TRACE("the disk fills up");
        struct rlimit old;
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        // A write beyond the limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored, the write fails with an error instead, the "File too large" expected
        // below, and so the limit plays the part of a full disk.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        // Only the soft limit is lowered. A process may raise that again up to the hard limit, so
        // the old value can be restored afterwards.
        small.rlim_cur = 64 * 1024;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        // The result is kept and checked only after the limit and the signal are restored, so that
        // the test's own output is not under the limit.
        int r = second->write(path("scene.zub").c_str());
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_LT(r, 1);
        EXPECT_TRUE(reported(zuReportLevel::Error,
                             path("scene.zub") + ": cannot write the scene file: File too large"))
            << allReports();
        EXPECT_EQ(readBytes(path("scene.zub")), before);
        EXPECT_EQ(leftovers(), 0);
    }
    {
        SCOPED_TRACE("the folder does not exist");
        _reports.clear();
        EXPECT_LT(second->write(path("missing/scene.zub").c_str()), 1);
        EXPECT_TRUE(
            reported(zuReportLevel::Error, "missing/scene.zub: cannot write the scene file: No such file"))
            << allReports();
    }
    {
        SCOPED_TRACE("the target is a folder");
        _reports.clear();
        fs::create_directory(path("folder.zub"));
        EXPECT_LT(first->write(path("folder.zub").c_str()), 1);
        EXPECT_TRUE(reported(zuReportLevel::Error, "folder.zub: cannot write the scene file"))
            << allReports();
        EXPECT_TRUE(fs::is_directory(path("folder.zub")));
        EXPECT_EQ(leftovers(), 0);
    }
    if (::geteuid() != 0) { // permissions do not bind the superuser
        SCOPED_TRACE("no permission");
        _reports.clear();
        // Without write permission on the folder no new file can be created in it, even though the
        // scene file's own permissions are unchanged. The earlier file can still be read for the
        // comparison.
        fs::permissions(_dir, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_LT(second->write(path("scene.zub").c_str()), 1);
        fs::permissions(_dir, fs::perms::owner_all);
        EXPECT_TRUE(reported(zuReportLevel::Error, "cannot write the scene file: Permission denied"))
            << allReports();
        EXPECT_EQ(readBytes(path("scene.zub")), before);
    }
    // And a write that succeeds replaces the file.
    ASSERT_EQ(second->write(path("scene.zub").c_str()), 1);
    EXPECT_GT(readBytes(path("scene.zub")).size(), size_t(4) << 20);
    EXPECT_EQ(leftovers(), 0);
}

// A writer killed by the file-size signal leaves its temporary beside the intact earlier file; the
// next write of that file removes it (the temporary names a process that no longer runs).
TEST_F(ZUBFile, ATemporaryLeftByAKilledWriterIsRemovedByTheNextWrite) {
    zuSmartPointer<zuZUBFile> small = zuCreate<zuZUBFile>();
    small->appendObject(makeNode("small", 1));
    ASSERT_EQ(small->write(path("scene.zub").c_str()), 1);
    const std::vector<uint8_t> before = readBytes(path("scene.zub"));
    auto temporaries = [&] {
        int n = 0;
        for (const auto& e : fs::directory_iterator(_dir))
            n += e.path().filename().string().find(zuFileTransaction::kInfix) != std::string::npos;
        return n;
    };

    zuSmartPointer<zuTestAllKinds> big = zuCreate<zuTestAllKinds>();
    zuTestField<zuSmartPointer<zuIntList>>(big, K::k_intList)->setCount(1 << 20);
    zuSmartPointer<zuZUBFile> large = zuCreate<zuZUBFile>();
    large->appendObject(big);
    // The write happens in a child process, as the signal is to kill it in the middle. The limit
    // and the signal action are changed in the child only, so the test process keeps its own.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct rlimit limit;
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 64 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The default action is set explicitly: a child inherits an ignored signal, and then the
        // write would fail with an error instead of killing the process.
        std::signal(SIGXFSZ, SIG_DFL);
        // If the write returned, _exit would end the child without running destructors or the
        // fixture's TearDown, which would delete the folder that the parent still uses. The parent
        // would then fail at its check for the signal.
        large->write(path("scene.zub").c_str());
        ::_exit(0);
    }
    int status = 0;
    // Besides giving the status, waiting removes the dead child from the process table. Until then
    // its process id would still exist, and the temporary could look as if its writer were
    // running.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
    EXPECT_EQ(temporaries(), 1);
    EXPECT_EQ(readBytes(path("scene.zub")), before);

    ASSERT_EQ(small->write(path("scene.zub").c_str()), 1);
    EXPECT_EQ(temporaries(), 0);
    EXPECT_EQ(readBytes(path("scene.zub")), before);
}

TEST_F(ZUBFile, ReadingAMissingFileOrAFolderFails) {
    zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
    EXPECT_FALSE(in->read(path("none.zub").c_str()));
    EXPECT_TRUE(reported(zuReportLevel::Error, "none.zub: cannot open: No such file or directory"))
        << allReports();
    EXPECT_FALSE(in->read(_dir.c_str()));
    EXPECT_TRUE(reported(zuReportLevel::Error, ": cannot open: not a regular file")) << allReports();
}

// Files made byte by byte, for shapes the writer never makes. Sections are filled by the test;
// bytes() puts the header and the section headers around them.
struct CraftedFile {
    using Bytes = std::vector<uint8_t>;
    std::vector<std::string> strings;
    std::map<std::string, uint32_t> stringIndex;
    Bytes clas, deps, otab, xref, dirs, data;

    // Strings are numbered in the order of their first use. emplace changes nothing when the text
    // is there already, and the iterator then gives the number from its first use, so a repeated
    // text is stored once.
    uint32_t str(const std::string& s) {
        auto [it, added] = stringIndex.emplace(s, static_cast<uint32_t>(strings.size()));
        if (added) strings.push_back(s);
        return it->second;
    }
    static void u8(Bytes& b, uint8_t v) { b.push_back(v); }
    // Puts the lowest byte first whatever the machine's own order: 0x01020304 becomes 04 03 02 01.
    static void u32(Bytes& b, uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    }
    static void u64(Bytes& b, uint64_t v) {
        for (int i = 0; i < 8; ++i) b.push_back(uint8_t(v >> (8 * i)));
    }
    // One class record of named fields whose types the caller writes: the field's name goes first.
    void field(const std::string& name) { u32(clas, str(name)); }
    // The file's own directory, holding the given roots, and no entries.
    void ownDirectory(const std::vector<uint32_t>& roots) {
        // One directory, owned by 0, which is the file itself. The roots count from 1, so {1}
        // makes object 0 a root, and the last 0 is the number of entries.
        u32(dirs, 1);
        u32(dirs, 0);
        u32(dirs, 0xFFFFFFFFu);
        u32(dirs, static_cast<uint32_t>(roots.size()));
        for (uint32_t r : roots) u32(dirs, r);
        u32(dirs, 0);
    }
    // n objects, all of class 0, with records of no bytes.
    void emptyObjects(uint32_t n) {
        // Each object costs the file 12 bytes: a class index of 4 in the object table and a length
        // of 8 in the data section.
        u32(otab, n);
        for (uint32_t i = 0; i < n; ++i) u32(otab, 0);
        for (uint32_t i = 0; i < n; ++i) u64(data, 0);
    }
    Bytes bytes() const {
        // The string section is made here, after the other sections have been filled, because
        // filling them adds strings. A call of str() after bytes() would not reach the result.
        Bytes strg;
        u32(strg, static_cast<uint32_t>(strings.size()));
        for (const std::string& s : strings) {
            u32(strg, static_cast<uint32_t>(s.size()));
            strg.insert(strg.end(), s.begin(), s.end());
        }
        const char* tags[7] = {"STRG", "CLAS", "DEPS", "OTAB", "XREF", "DIRS", "DATA"};
        const Bytes* sections[7] = {&strg, &clas, &deps, &otab, &xref, &dirs, &data};
        Bytes out = {0x89, 'Z', 'U', 'B', 0x0D, 0x0A, 0x1A, 0x0A};
        // The version and the number of sections. The 64-bit zero after them holds the place of
        // the file length at offset 16, which is known only at the end and put there by put64.
        u32(out, 1);
        u32(out, 7);
        u64(out, 0);
        for (int i = 0; i < 7; ++i) {
            out.insert(out.end(), tags[i], tags[i] + 4);
            u32(out, 0);
            u64(out, sections[i]->size());
            out.insert(out.end(), sections[i]->begin(), sections[i]->end());
        }
        put64(out, 16, out.size());
        return out;
    }
};

constexpr uint8_t kKindInt = uint8_t(zuFieldKind::Int);
constexpr uint8_t kKindRef = uint8_t(zuFieldKind::ObjectRef);
constexpr uint8_t kKindArray = uint8_t(zuFieldKind::FixedArray);
constexpr uint8_t kKindList = uint8_t(zuFieldKind::DataArray);
constexpr uint8_t kKindCompound = uint8_t(zuFieldKind::Compound);

// Types that hold no bytes, or hold nothing many times over, cost no more work than the bytes the
// file has: a reader walking every nested element would take hours over these small files. Each
// must read (or fail) like any other; a reader that regressed would hang the suite.
TEST_F(ZUBFile, NestedEmptyTypesReadLikeAnySmallFile) {
    using C = CraftedFile;
    // make fills the class, object and data sections; the loop below adds the sections that are
    // the same for all cases.
    struct Case {
        const char* what;
        std::function<void(C&)> make;
        bool reads;
        const char* report;
    };
    const Case cases[] = {
        {"arrays of 2^32-1 elements nested around an empty array of lists",
         [](C& f) {
             C::u32(f.clas, 1);
             C::u32(f.clas, f.str("zuNamedObject"));
             C::u32(f.clas, 1);
             f.field("_extra");
             // Five arrays of 2^32-1 elements inside each other stand for about 2^160 elements,
             // yet each of those is an array of none, so the whole value takes no bytes and the
             // record stays empty.
             for (int i = 0; i < 5; ++i) {
                 C::u8(f.clas, kKindArray);
                 C::u32(f.clas, 0xFFFFFFFFu);
             }
             C::u8(f.clas, kKindArray);
             C::u32(f.clas, 0);
             C::u8(f.clas, kKindList);
             C::u8(f.clas, kKindInt);
             f.emptyObjects(1);
         },
         true, "unknown field zuNamedObject::_extra is skipped"},
        {"many fields of empty compounds, for many objects",
         [](C& f) {
             // 20000 fields for 20000 objects make 400 million values without a single byte among
             // them. Skipping them one at a time would take long; the type alone already tells
             // that there is nothing to skip.
             const uint32_t fields = 20000;
             C::u32(f.clas, 1);
             C::u32(f.clas, f.str("zuNamedObject"));
             C::u32(f.clas, fields);
             for (uint32_t i = 0; i < fields; ++i) {
                 f.field("f" + std::to_string(i));
                 C::u8(f.clas, kKindCompound);
                 C::u32(f.clas, 0);
             }
             f.emptyObjects(20000);
         },
         true, "unknown field zuNamedObject::f19999 is skipped"},
        {"a list among many empty sub-fields, for many objects",
         [](C& f) {
             // Here the type is not empty as a whole: the list at the end brings a 4-byte count.
             // The 5000 empty sub-fields in front of it, times 20000 objects, would still be 100
             // million visits.
             const uint32_t subs = 5000, objects = 20000;
             C::u32(f.clas, 1);
             C::u32(f.clas, f.str("zuNamedObject"));
             C::u32(f.clas, 1);
             f.field("_extra");
             C::u8(f.clas, kKindCompound);
             C::u32(f.clas, subs + 1);
             for (uint32_t i = 0; i < subs; ++i) {
                 C::u32(f.clas, f.str("s" + std::to_string(i)));
                 C::u8(f.clas, kKindCompound);
                 C::u32(f.clas, 0);
             }
             C::u32(f.clas, f.str("list"));
             C::u8(f.clas, kKindList);
             C::u8(f.clas, kKindInt);
             C::u32(f.otab, objects);
             for (uint32_t i = 0; i < objects; ++i) C::u32(f.otab, 0);
             for (uint32_t i = 0; i < objects; ++i) {
                 C::u64(f.data, 4);
                 C::u32(f.data, 0); // an empty list
             }
         },
         true, "unknown field zuNamedObject::_extra is skipped"},
        {"a compound that names a sub-field twice",
         [](C& f) {
             C::u32(f.clas, 1);
             C::u32(f.clas, f.str("zuNamedObject"));
             C::u32(f.clas, 1);
             f.field("_extra");
             C::u8(f.clas, kKindCompound);
             C::u32(f.clas, 2);
             // This case must fail, since a sub-field name has to be unique within its compound.
             for (int i = 0; i < 2; ++i) {
                 C::u32(f.clas, f.str("twice"));
                 C::u8(f.clas, kKindInt);
             }
             f.emptyObjects(1);
         },
         false, "CLAS: a compound lists sub-field twice twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _reports.clear();
        // A fresh file for each case, without dependencies or outside references and with object 0
        // as its root. bytes() comes last, after the strings have been numbered.
        C f;
        c.make(f);
        C::u32(f.deps, 0);
        C::u32(f.xref, 0);
        f.ownDirectory({1});
        std::vector<uint8_t> b = f.bytes();
        zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
        bool ok = in->readFromMemory(b.data(), b.size(), "crafted.zub");
        EXPECT_EQ(ok, c.reads) << allReports();
        EXPECT_TRUE(reported(c.reads ? zuReportLevel::Warning : zuReportLevel::Error, c.report))
            << allReports();
        if (ok) {
            ASSERT_GE(in->getObjectCount(), 1u);
            EXPECT_NE(zuCast<zuNamedObject>(in->getObject(0)), nullptr);
        }
    }
}

// Every object of a known class costs memory, also one whose record is empty: a file may make at
// most a bounded multiple of its own size (and any file some megabytes), so a small file cannot
// ask for gigabytes.
TEST_F(ZUBFile, WhatAFileMakesIsBoundedByItsSize) {
    struct Case {
        const char* what;
        uint32_t objects;
        bool reads;
    };
    const Case cases[] = {{"a thousand empty records of a large class", 1000, true},
                          {"a quarter of a million of them", 250000, false}};
    zuMetaObject* kinds = zuTestAllKinds::getClassMeta();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _reports.clear();
        // The class is listed without fields, so each record is empty, but each object would have
        // the full size of a zuTestAllKinds and the lists that come with it. 250000 objects at 12
        // bytes are a file of about 3 MB.
        CraftedFile f;
        CraftedFile::u32(f.clas, 1);
        CraftedFile::u32(f.clas, f.str("zuTestAllKinds"));
        CraftedFile::u32(f.clas, 0);
        CraftedFile::u32(f.deps, 0);
        f.emptyObjects(c.objects);
        CraftedFile::u32(f.xref, 0);
        f.ownDirectory({1});
        std::vector<uint8_t> b = f.bytes();
        if (c.reads) {
            writeBytes(path("empty-records.zub"), b);
            keepAsSeed(path("empty-records.zub"), "empty-records.zub");
        }
        const int64_t before = kinds->getInstanceCount();
        zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
        EXPECT_EQ(in->readFromMemory(b.data(), b.size(), "empty-records.zub"), c.reads) << allReports();
        if (c.reads) {
            EXPECT_EQ(in->getObjectTable().size(), c.objects);
        } else {
            EXPECT_TRUE(reported(zuReportLevel::Error, "250000 objects would take")) << allReports();
            EXPECT_EQ(kinds->getInstanceCount(), before) << "nothing was made";
            EXPECT_EQ(in->getObjectCount(), 0u);
        }
    }
}

// Memory that runs out while a file is read is an error of that read, not the end of the process.
TEST_F(ZUBFile, RunningOutOfMemoryFailsTheRead) {
    zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
    zuSmartPointer<zuTestNode> root = makeNode("root", 1);
    root->setNext(makeNode("next", 2));
    out->appendObject(root);
    out->appendObject(zuCreate<zuTestGreedy>());
    ASSERT_EQ(out->write(path("greedy.zub").c_str()), 1);
    const int64_t nodes = zuTestNode::getClassMeta()->getInstanceCount();
    zuTestGreedy::failAllocation() = true;
    zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
    bool ok = in->read(path("greedy.zub").c_str());
    // The switch would also act on later reads, so it is turned off before the checks; the last
    // read, of the same file into the same object, then has to succeed.
    zuTestGreedy::failAllocation() = false;
    EXPECT_FALSE(ok);
    EXPECT_TRUE(reported(zuReportLevel::Error, "greedy.zub: out of memory while reading")) << allReports();
    EXPECT_EQ(in->getObjectCount(), 0u);
    EXPECT_EQ(zuTestNode::getClassMeta()->getInstanceCount(), nodes) << "what was made is released";
    EXPECT_TRUE(in->read(path("greedy.zub").c_str())) << allReports();
}

// A file whose texts are chosen so that an unkeyed hash sends them all to one place of the string
// table (the same low bits under std::hash): they do not pile up, as the table is keyed per
// process. Unkeyed, reading 50 000 of them took seconds where plain texts take milliseconds.
TEST_F(ZUBFile, TextsChosenToCollideSpreadOverTheStringTable) {
    // Texts are chosen whose std::hash agrees in the lowest 14 bits, so a table of up to 16384
    // slots indexed by those bits would send them all to one place.
    const uint64_t bits = 14, mask = (uint64_t(1) << bits) - 1;
    CraftedFile f;
    char text[] = "zu-collide-aaaaaa";
    // The text has 17 characters; the last six, at index 11 to 16, are the digits. view looks at
    // the same array, so it shows each new text without being made again.
    const size_t digits = 6, first = sizeof text - 1 - digits;
    const std::string_view view(text, sizeof text - 1);
    const uint64_t target = std::hash<std::string_view>()(view) & mask;
    while (f.strings.size() < 300) {
        // Counts up like an odometer with the letters a to z as digits: the last one is raised,
        // and when it passes z it returns to a and the one before it is raised. aaaaaz is followed
        // by aaaaba.
        for (size_t d = sizeof text - 2; d >= first && ++text[d] > 'z'; --d) text[d] = 'a';
        // About one text in 16384 should fit, so 300 of them take some five million tries, out of
        // the 26^6, about 309 million, that six letters allow.
        if ((std::hash<std::string_view>()(view) & mask) == target) f.str(std::string(view));
    }
    CraftedFile::u32(f.clas, 0);
    CraftedFile::u32(f.deps, 0);
    f.emptyObjects(0);
    CraftedFile::u32(f.xref, 0);
    f.ownDirectory({});
    std::vector<uint8_t> b = f.bytes();
    writeBytes(path("collide.zub"), b);
    keepAsSeed(path("collide.zub"), "collide.zub");
    zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
    ASSERT_TRUE(in->readFromMemory(b.data(), b.size(), "collide.zub")) << allReports();
    for (const std::string& t : f.strings) EXPECT_TRUE(zuStringRef::find(t).equals(t.c_str()));
    zuStringPoolStatistics stats = zuStringRef::getPoolStatistics();
    // At most half the slots may be in use, and the longest search must stay below 64 slots; 300
    // texts sent to one place would need far more.
    EXPECT_LE(2 * stats.texts, stats.slots);
    EXPECT_LT(stats.longestProbe, 64u) << "of " << stats.slots << " slots";
}

// A chain of files each naming the next one several times, or two files that share a third:
// every dependency file is read once and its objects are shared.
TEST_F(ZUBFile, EachDependencyFileIsReadOnceAndShared) {
    const int levels = 12;
    for (int i = 0; i <= levels; ++i) {
        CraftedFile f;
        CraftedFile::u32(f.clas, 0);
        if (i < levels) {
            // Each file names its successor six times. A reader that opened a file for each
            // mention would open 6^12, over two billion, at the last level.
            uint32_t next = f.str("L" + std::to_string(i + 1) + ".zub");
            CraftedFile::u32(f.deps, 6);
            for (int k = 0; k < 6; ++k) {
                CraftedFile::u8(f.deps, 1);
                CraftedFile::u32(f.deps, next);
                CraftedFile::u32(f.deps, 0);
            }
        } else {
            CraftedFile::u32(f.deps, 0);
        }
        CraftedFile::u32(f.otab, 0);
        CraftedFile::u32(f.xref, 0);
        f.ownDirectory({});
        writeBytes(path("L" + std::to_string(i) + ".zub"), f.bytes());
    }
    zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
    // Taken after in was created, so the difference counts just the twelve files L1 to L12.
    int64_t before = zuZUBFile::getClassMeta()->getInstanceCount();
    ASSERT_TRUE(in->read(path("L0.zub").c_str())) << allReports();
    EXPECT_EQ(zuZUBFile::getClassMeta()->getInstanceCount() - before, levels) << "one per dependency file";
    zuDirectory* d = in;
    for (int i = 1; i <= levels; ++i) {
        // The six mentions of the same file come back as one dependency.
        ASSERT_EQ(d->getExternalDependencyCount(), 1u) << "level " << i;
        d = d->getExternalDependency(0);
        EXPECT_EQ(zuCast<zuZUBFile>(d)->getFileName(), path("L" + std::to_string(i) + ".zub"));
    }
    in = nullptr;

    // A diamond: top depends on left and right, which both depend on base.
    zuSmartPointer<zuTestNode> shared = makeNode("shared", 1);
    zuSmartPointer<zuZUBFile> base = zuCreate<zuZUBFile>();
    base->setDirectoryName("base.zub");
    base->appendObject(shared);
    ASSERT_EQ(base->write(path("base.zub").c_str()), 1);
    zuSmartPointer<zuTestNode> top = makeNode("top", 0);
    zuSmartPointer<zuZUBFile> master = zuCreate<zuZUBFile>();
    // Both side files are written with a reference into base, and the master refers to one node in
    // each. The base is reached through two different files, so sharing must work across the whole
    // read and not only within one list of dependencies.
    for (const char* side : {"left.zub", "right.zub"}) {
        zuSmartPointer<zuTestNode> n = makeNode(side, 2);
        n->setNext(shared);
        zuSmartPointer<zuZUBFile> sideFile = zuCreate<zuZUBFile>();
        sideFile->setDirectoryName(side);
        sideFile->addExternalDependency(base);
        sideFile->appendObject(n);
        ASSERT_EQ(sideFile->write(path(side).c_str()), 1);
        master->addExternalDependency(sideFile);
        top->addChild(n);
    }
    master->appendObject(top);
    ASSERT_EQ(master->write(path("top.zub").c_str()), 1);
    zuSmartPointer<zuZUBFile> back = zuCreate<zuZUBFile>();
    ASSERT_TRUE(back->read(path("top.zub").c_str())) << allReports();
    auto* t = zuCast<zuTestNode>(back->getObject(0));
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->children()->getCount(), 2u);
    auto* left = zuCast<zuTestNode>(t->children()->get(0));
    auto* right = zuCast<zuTestNode>(t->children()->get(1));
    ASSERT_TRUE(left && right && left->next());
    EXPECT_EQ(left->next()->getName(), std::string("shared"));
    EXPECT_EQ(left->next(), right->next()) << "the base is read once and shared";
}

TEST_F(ZUBFile, OneReadLoadsABoundedNumberOfDependencyFiles) {
    // Four more than the limit of 256, so the last four files, dep256.zub to dep259.zub, stay
    // unread.
    const int files = 260;
    zuSmartPointer<zuZUBFile> empty = zuCreate<zuZUBFile>();
    CraftedFile master;
    CraftedFile::u32(master.clas, 0);
    CraftedFile::u32(master.deps, files);
    for (int i = 0; i < files; ++i) {
        std::string name = "dep" + std::to_string(i) + ".zub";
        ASSERT_EQ(empty->write(path(name).c_str()), 1);
        CraftedFile::u8(master.deps, 1);
        CraftedFile::u32(master.deps, master.str(name));
        CraftedFile::u32(master.deps, 0);
    }
    CraftedFile::u32(master.otab, 0);
    CraftedFile::u32(master.xref, 0);
    master.ownDirectory({});
    writeBytes(path("master.zub"), master.bytes());
    _reports.clear();
    zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
    ASSERT_TRUE(in->read(path("master.zub").c_str())) << allReports();
    ASSERT_EQ(in->getExternalDependencyCount(), uint32_t(files));
    // All 260 are listed, but a dependency that was not read has no object table, which is how the
    // two are told apart.
    int loaded = 0;
    for (uint32_t k = 0; k < in->getExternalDependencyCount(); ++k)
        loaded += zuCast<zuZUBFile>(in->getExternalDependency(k))->hasObjectTable();
    EXPECT_EQ(loaded, 256);
    EXPECT_EQ(count(zuReportLevel::Warning), 1) << allReports();
    EXPECT_TRUE(reported(zuReportLevel::Warning,
                         "more than 256 dependency files in one read; dep256.zub and those after it are not "
                         "read"))
        << allReports();
}

// A counting list never gives way to one that does not count (its objects would be released while
// still held); a list created with its owner only ever takes a list of its own class.
TEST_F(ZUBFile, AListNeverChangesHowItOwnsItsObjects) {
    struct Case {
        const char* field;
        const char* fileClass;
        bool taken; // the field holds the file's list after reading
        const char* warning;
    };
    // _ownList takes nothing but a plain zuObjectList. _anyList also takes a zuIntListList, a
    // class of its own, as that counts its objects too; a list that does not count is refused by
    // both fields.
    const Case cases[] = {
        {"_ownList", "zuObjectList", true, ""},
        {"_ownList", "zuNonRefCountedObjectList", false,
         "a zuNonRefCountedObjectList where _ownList holds a zuObjectList created with its owner; it keeps "
         "that "
         "one"},
        {"_ownList", "zuIntListList", false,
         "a zuIntListList where _ownList holds a zuObjectList created with its owner; it keeps that one"},
        {"_anyList", "zuIntListList", true, ""},
        {"_anyList", "zuNonRefCountedObjectList", false,
         "a zuNonRefCountedObjectList, which does not count its objects, where _anyList holds a counting "
         "zuObjectList; the reference is left empty"},
        {"_anyList", "zuTestNodeWeakList", false,
         "a zuTestNodeWeakList, which does not count its objects, where _anyList holds a counting "
         "zuObjectList; the reference is left empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " given a " + c.fileClass);
        _reports.clear();
        // Object 0 is the list, object 1 the holder whose field names it.
        CraftedFile f;
        using C = CraftedFile;
        // Class 0 is the list without fields, class 1 the holder with one reference field. The two
        // objects have classes 0 and 1, and root 2 is the holder. In the data the list's record is
        // empty and the holder's is one reference, 1, which names object 0.
        C::u32(f.clas, 2);
        C::u32(f.clas, f.str(c.fileClass));
        C::u32(f.clas, 0);
        C::u32(f.clas, f.str("zuTestListHolder"));
        C::u32(f.clas, 1);
        f.field(c.field);
        C::u8(f.clas, kKindRef);
        C::u32(f.deps, 0);
        C::u32(f.otab, 2);
        C::u32(f.otab, 0);
        C::u32(f.otab, 1);
        C::u32(f.xref, 0);
        f.ownDirectory({2});
        C::u64(f.data, 0);
        C::u64(f.data, 4);
        C::u32(f.data, 1);
        std::vector<uint8_t> b = f.bytes();
        zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
        ASSERT_TRUE(in->readFromMemory(b.data(), b.size(), "lists.zub")) << allReports();
        auto* holder = zuCast<zuTestListHolder>(in->getObject(0));
        ASSERT_NE(holder, nullptr);
        zuObjectList* held = std::strcmp(c.field, "_ownList") == 0 ? holder->ownList() : holder->anyList();
        zuObject* fromFile = in->getObjectTable()[0].get();
        if (c.taken) {
            EXPECT_EQ(held, fromFile);
            EXPECT_EQ(count(zuReportLevel::Warning), 0) << allReports();
        } else {
            EXPECT_NE(held, fromFile);
            EXPECT_TRUE(reported(zuReportLevel::Warning, c.warning)) << allReports();
        }
        // Whatever the file offers, _ownList ends up as a plain zuObjectList: its own or, in the
        // first case, the one from the file.
        EXPECT_NE(holder->ownList(), nullptr);
        EXPECT_EQ(holder->ownList()->getMeta(), zuObjectList::getClassMeta());
        // What the holder keeps counts what it holds.
        if (held) {
            // The new node has no other holder than the list. If the list did not count, the node
            // would be released at the end of the append statement and the number would not go up.
            int64_t live = zuTestNode::getClassMeta()->getInstanceCount();
            held->append(makeNode("kept", 1));
            EXPECT_EQ(zuTestNode::getClassMeta()->getInstanceCount(), live + 1);
            EXPECT_EQ(zuCast<zuTestNode>(held->get(0))->value(), 1);
        }
    }
}

TEST_F(ZUBFile, RewritingAFileKeepsItsPermissions) {
    zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
    out->appendObject(makeNode("n", 1));
    // umask can only be read by setting it, so it is set to 0 and put back at once. With a mask of
    // 022, for example, a new file gets 0666 & ~022 = 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_EQ(out->write(path("mode.zub").c_str()), 1);
    struct stat st;
    ASSERT_EQ(::stat(path("mode.zub").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << "a new file gets the usual permissions";
    // A write puts a new file in the place of the old one, so these modes survive only if the
    // writer carries them over instead of applying the mask again.
    for (mode_t mode : {0600, 0640, 0604}) {
        ASSERT_EQ(::chmod(path("mode.zub").c_str(), mode), 0);
        ASSERT_EQ(out->write(path("mode.zub").c_str()), 1);
        ASSERT_EQ(::stat(path("mode.zub").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode);
    }
}

// Only regular files are opened, so that a FIFO never blocks a read; a file that cannot be opened
// fails like a broken one: its content goes, the dependencies handed in stay.
TEST_F(ZUBFile, WhatIsNotARegularFileIsNotOpened) {
    // Opening a FIFO for reading normally waits until some process opens it for writing. There is
    // none here, so a reader that opened it that way would hang the test.
    ASSERT_EQ(::mkfifo(path("pipe.zub").c_str(), 0644), 0);
    fs::create_directory(path("folder.zub"));
    struct Case {
        const char* name;
        const char* error;
    };
    const Case cases[] = {
        {"none.zub", "none.zub: cannot open: No such file or directory"},
        {"folder.zub", "folder.zub: cannot open: not a regular file"},
        {"pipe.zub", "pipe.zub: cannot open: not a regular file"},
    };
    // This dependency has no file of its own; it just has to be in the list, to show that a failed
    // read drops the objects but keeps what was handed in.
    zuSmartPointer<zuZUBFile> dep = zuCreate<zuZUBFile>();
    dep->setDirectoryName("dep.zub");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _reports.clear();
        zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
        in->addExternalDependency(dep);
        in->appendObject(makeNode("earlier", 1));
        EXPECT_FALSE(in->read(path(c.name).c_str()));
        EXPECT_TRUE(reported(zuReportLevel::Error, c.error)) << allReports();
        EXPECT_EQ(in->getObjectCount(), 0u);
        ASSERT_EQ(in->getExternalDependencyCount(), 1u);
        EXPECT_EQ(in->getExternalDependency(0), dep.get());
    }

    // A dependency name that leads to a FIFO.
    _reports.clear();
    CraftedFile f;
    // A master without objects and with one dependency, whose name is a plain file name but leads
    // to the FIFO. The dependency fails with its own error, while the master is still read, with a
    // warning.
    CraftedFile::u32(f.clas, 0);
    CraftedFile::u32(f.deps, 1);
    CraftedFile::u8(f.deps, 1);
    CraftedFile::u32(f.deps, f.str("pipe.zub"));
    CraftedFile::u32(f.deps, 0);
    CraftedFile::u32(f.otab, 0);
    CraftedFile::u32(f.xref, 0);
    f.ownDirectory({});
    writeBytes(path("master.zub"), f.bytes());
    zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
    EXPECT_TRUE(in->read(path("master.zub").c_str())) << allReports();
    EXPECT_TRUE(reported(zuReportLevel::Error, "pipe.zub: cannot open: not a regular file")) << allReports();
    EXPECT_TRUE(reported(zuReportLevel::Warning, "external dependency pipe.zub is not available"))
        << allReports();
}

// A mask's words come from the file: a size the words cannot back is cut down, not allocated.
TEST_F(ZUBFile, AMaskReadFromAFileHoldsOnlyTheWordsTheFileGives) {
    zuSmartPointer<zuBitMask> m = zuCreate<zuBitMask>();
    // 4026531840 bits would need 480 MiB. Setting the field by reflection changes the number alone
    // and adds no words, which gives a file whose claimed size is backed by nothing.
    ASSERT_TRUE(zuBitMask::getk_bitCount()->setByString(m, "4026531840"));
    zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
    out->appendObject(m);
    zuSmartPointer<zuZUBFile> in = writeAndRead(out, "mask.zub");
    auto* back = zuCast<zuBitMask>(in->getObject(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getBitCount(), 0u);
    EXPECT_EQ(back->getWordCount(), 0u);
    EXPECT_TRUE(reported(zuReportLevel::Warning, "a bit mask of 4026531840 bits holds only 0 words"))
        << allReports();
    // The mask remains usable after the cut: setting bit 100 lets it grow to 101 bits.
    EXPECT_TRUE(back->set(100));
    EXPECT_EQ(back->getBitCount(), 101u);
}

} // namespace
