/*
 * Checks a map from text keys to counted objects, first in memory and then after a trip through a
 * file. The first test follows one map through adding, replacing, removing and clearing, so each
 * step relies on the entries left by those before it. The second fills a map, writes it, reads it
 * back as a new object and looks up a key there.
 */
#include "foundation/core/zuObjectStringMap.h"
#include "foundation/core/tests/fixtures/zuZUBTestClasses.h"
#include "foundation/core/zuReport.h"
#include "foundation/core/zuZUBFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ObjectStringMap, AddsFindsReplacesAndRemovesByName) {
    zuRegisterZUBTestClasses();
    zuSmartPointer<zuObjectStringMap> m = zuCreate<zuObjectStringMap>();
    zuSmartPointer<zuIntList> a = zuCreate<zuIntList>(), b = zuCreate<zuIntList>(), c = zuCreate<zuIntList>();
    EXPECT_EQ(m->add("a", a), 0);
    EXPECT_EQ(m->add("b", b), 1);
    EXPECT_EQ(m->add("c", c), 2);
    // A null key is refused with -1 and adds no entry, so the count stays at 3.
    EXPECT_EQ(m->add(static_cast<const char*>(nullptr), a), -1);
    EXPECT_EQ(m->getCount(), 3u);
    EXPECT_EQ(m->find("b"), b.get());
    EXPECT_EQ(m->find("never used as a key"), nullptr);
    EXPECT_EQ(a->getRefCount(), 2);
    EXPECT_EQ(m->add("a", c), 0); // replaces, keeps the place
    // Replacing the entry released the old object, leaving only the local pointer's count.
    EXPECT_EQ(a->getRefCount(), 1);
    EXPECT_EQ(m->find("a"), c.get());
    // The suffix picks removal by index, as a plain 0 could also pass for a null key.
    m->remove(0u);
    EXPECT_EQ(m->getCount(), 2u);
    EXPECT_EQ(m->find("a"), nullptr);
    // Later entries move down one place, and lookup by name must follow.
    EXPECT_EQ(m->find("c"), c.get());
    EXPECT_EQ(m->getKey(1), zuStringRef("c"));
    EXPECT_TRUE(m->remove("b"));
    EXPECT_FALSE(m->remove("b"));
    EXPECT_TRUE(m->contains("c"));
    m->clear();
    EXPECT_EQ(m->getCount(), 0u);
    EXPECT_FALSE(m->contains("c"));
}

TEST(ObjectStringMap, AMapReadFromAFileFindsItsKeys) {
    zuRegisterZUBTestClasses();
    zuSmartPointer<zuObjectStringMap> m = zuCreate<zuObjectStringMap>();
    for (int i = 0; i < 50; ++i) {
        zuSmartPointer<zuTestNode> n = zuCreate<zuTestNode>();
        n->setValue(i);
        m->add(("key" + std::to_string(i)).c_str(), n);
    }
    std::string file = (std::filesystem::temp_directory_path() / "zubmap.zub").string();
    zuSmartPointer<zuZUBFile> out = zuCreate<zuZUBFile>();
    out->appendObject(m);
    ASSERT_EQ(out->write(file.c_str()), 1);
    zuSmartPointer<zuZUBFile> in = zuCreate<zuZUBFile>();
    ASSERT_TRUE(in->read(file.c_str()));
    std::filesystem::remove(file);
    auto* r = zuCast<zuObjectStringMap>(in->getObject(0));
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->getCount(), 50u);
    // Shows that lookup by name works in a loaded map, not just that its entries arrived.
    auto* n = zuCast<zuTestNode>(r->find("key37"));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->value(), 37);
}

} // namespace
