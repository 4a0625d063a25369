/*
 * Tests a list that keeps its members in append order except where declared dependencies demand
 * otherwise, with checkpoints that take part in the ordering without being members. The table
 * kCases holds small scripts of steps; OrdersAsDeclared plays each one on a fresh list and
 * compares the members' names, joined, with the expected text. The fixture makes objects by name
 * and collects warnings, and the tests at the end use it directly for references, checkpoints,
 * searching and copying.
 */
#include "foundation/core/zuDependencyOrderedList.h"
#include "foundation/core/zuCore.h"
#include "foundation/core/zuNamedObject.h"
#include "foundation/core/zuReport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace {

// Steps on a list, written as text: lower-case names are members (named objects), upper-case
// names are checkpoints.
enum Op {
    Append,       // a
    AppendUnique, // a
    Checkpoint,   // A
    Depend,       // a before b
    Undepend,     // drop (a, b)
    UndependAll,  // every dependency naming a
    Remove,       // a
};
struct Step {
    Op op;
    const char* a;
    const char* b = nullptr;
};
// The expected order doubles as a list of positions because the members in the table have
// one-letter names: in "adbc" the member b is at index 2.
struct Case {
    const char* name;
    std::vector<Step> steps;
    const char* order; // expected members, one letter each
    bool warns = false;
};

// An entry moves no further than its dependencies require: with a, b, c, d appended and d before b
// declared, the result is adbc, not dabc. Checkpoints pass ordering on, absent members do not: a
// before MID before b gives ab, but with x, which is never appended, in place of MID the append
// order ba stays. Entries on a cycle keep their order among themselves, yet still obey other
// dependencies: with c, a, b appended, a and b on a cycle and b before c, the result is abc.
const Case kCases[] = {
    {"append order when nothing relates", {{Append, "a"}, {Append, "b"}, {Append, "c"}}, "abc"},
    {"a later entry declared first moves ahead", {{Append, "a"}, {Append, "b"}, {Depend, "b", "a"}}, "ba"},
    {"an entry declared before another moves just ahead of it",
     {{Append, "a"}, {Append, "b"}, {Append, "c"}, {Append, "d"}, {Depend, "d", "b"}},
     "adbc"},
    {"dependencies chain",
     {{Append, "c"}, {Append, "b"}, {Append, "a"}, {Depend, "a", "b"}, {Depend, "b", "c"}},
     "abc"},
    {"a dependency waits for its entry",
     {{Depend, "b", "a"}, {Append, "a"}, {Append, "c"}, {Append, "b"}},
     "bac"},
    {"removing the dependency restores append order",
     {{Append, "a"}, {Append, "b"}, {Depend, "b", "a"}, {Undepend, "b", "a"}},
     "ab"},
    {"removing all dependencies of an entry",
     {{Append, "a"},
      {Append, "b"},
      {Append, "c"},
      {Depend, "c", "a"},
      {Depend, "c", "b"},
      {Depend, "b", "a"},
      {UndependAll, "c"}},
     "bac"},
    {"duplicates with plain append, not with append unique",
     {{Append, "a"}, {Append, "a"}, {AppendUnique, "a"}, {AppendUnique, "b"}},
     "aab"},
    {"a dependency orders every duplicate",
     {{Append, "a"}, {Append, "b"}, {Append, "a"}, {Depend, "b", "a"}},
     "baa"},
    {"remove takes the first entry in order",
     {{Append, "a"}, {Append, "b"}, {Append, "a"}, {Append, "c"}, {Remove, "a"}, {Remove, "c"}},
     "ba"},
    {"checkpoints order members without being members",
     {{Checkpoint, "CLEAR"},
      {Checkpoint, "SCENES"},
      {Checkpoint, "OVERLAYS"},
      {Depend, "CLEAR", "SCENES"},
      {Depend, "SCENES", "OVERLAYS"},
      {Append, "o"},
      {Depend, "SCENES", "o"},
      {Depend, "o", "OVERLAYS"},
      {Append, "s"},
      {Depend, "CLEAR", "s"},
      {Depend, "s", "SCENES"},
      {Append, "k"},
      {Depend, "k", "CLEAR"}},
     "kso"},
    {"ordering passes through a checkpoint with no members around it",
     {{Append, "b"}, {Append, "a"}, {Checkpoint, "MID"}, {Depend, "a", "MID"}, {Depend, "MID", "b"}},
     "ab"},
    {"ordering passes through a chain of checkpoints",
     {{Checkpoint, "X"},
      {Checkpoint, "Y"},
      {Append, "b"},
      {Append, "a"},
      {Depend, "a", "X"},
      {Depend, "X", "Y"},
      {Depend, "Y", "b"}},
     "ab"},
    {"checkpoints hold no place of their own among the members",
     {{Checkpoint, "FIRST"},
      {Checkpoint, "LAST"},
      {Depend, "FIRST", "LAST"},
      {Append, "f"},
      {Append, "l"},
      {Depend, "LAST", "l"},
      {Append, "e"},
      {Depend, "e", "FIRST"}},
     "fel"},
    {"a dependency through an absent member does not chain",
     {{Append, "b"}, {Append, "a"}, {Depend, "a", "x"}, {Depend, "x", "b"}},
     "ba"},
    {"a cycle keeps append order and is reported",
     {{Append, "a"}, {Append, "b"}, {Append, "c"}, {Depend, "b", "a"}, {Depend, "a", "b"}},
     "abc",
     true},
    {"dependencies outside a cycle still hold",
     {{Append, "c"},
      {Append, "a"},
      {Append, "b"},
      {Depend, "a", "b"},
      {Depend, "b", "a"},
      {Depend, "b", "c"}},
     "abc",
     true},
    {"a three-entry cycle next to a free entry",
     {{Append, "a"},
      {Append, "x"},
      {Append, "b"},
      {Append, "c"},
      {Depend, "a", "b"},
      {Depend, "b", "c"},
      {Depend, "c", "a"},
      {Depend, "x", "a"}},
     "xabc",
     true},
    {"a self dependency is no cycle", {{Append, "a"}, {Append, "b"}, {Depend, "b", "b"}}, "ab"},
};

class DependencyOrderedList : public ::testing::Test {
protected:
    void SetUp() override {
        zuCore_arkRegister();
        // The sink captures this fixture, so TearDown has to put the previous one back before the
        // fixture goes away. Levels other than Warning are dropped.
        _previous = zuSetReportSink([this](zuReportLevel level, const std::string& text) {
            if (level == zuReportLevel::Warning) _warnings.push_back(text);
        });
        zuSetReportEcho(false);
        _list = zuCreate<zuDependencyOrderedList>();
    }
    void TearDown() override {
        zuSetReportEcho(true);
        zuSetReportSink(_previous);
    }
    // Returns the same object for the same name, making it on first use, so appending "a" twice
    // appends one object twice. The map's own reference counts in getRefCount.
    zuNamedObject* object(const std::string& name) {
        auto& slot = _objects[name];
        if (!slot) {
            slot = zuCreate<zuNamedObject>();
            slot->setName(name.c_str());
        }
        return slot;
    }
    const void* key(const char* name) {
        // Dependencies name their ends by address: an object's for a member, the characters' for a
        // checkpoint. This needs equal texts to share one address, as a new string reference is
        // made on each call.
        if (std::isupper(static_cast<unsigned char>(name[0]))) return zuStringRef(name).c_str();
        return object(name);
    }
    std::string order() const {
        std::string s;
        for (uint32_t i = 0; i < _list->getCount(); ++i)
            s += static_cast<zuNamedObject*>(_list->get(i))->getName();
        return s;
    }

    // Keeps the objects alive for the whole test, so an address used in a dependency still means
    // the same object after its removal from the list.
    std::map<std::string, zuSmartPointer<zuNamedObject>> _objects;
    zuSmartPointer<zuDependencyOrderedList> _list;
    std::vector<std::string> _warnings;
    zuReportSink _previous;
};

class DependencyOrderedListCase : public DependencyOrderedList, public ::testing::WithParamInterface<Case> {};

TEST_P(DependencyOrderedListCase, OrdersAsDeclared) {
    const Case& c = GetParam();
    for (const Step& s : c.steps) {
        switch (s.op) {
        case Append:
            _list->append(object(s.a));
            break;
        case AppendUnique:
            _list->appendUnique(object(s.a));
            break;
        case Checkpoint:
            _list->appendCheckpoint(zuStringRef(s.a));
            break;
        case Depend:
            _list->appendDependency(key(s.a), key(s.b));
            break;
        case Undepend:
            EXPECT_TRUE(_list->removeDependency(key(s.a), key(s.b)));
            break;
        case UndependAll:
            _list->removeAllDependencies(key(s.a));
            break;
        case Remove:
            // 0 reports success, not a position: in the case that removes c, it is third in the
            // order by then, after b and a.
            EXPECT_EQ(_list->remove(object(s.a)), 0);
            break;
        }
    }
    EXPECT_EQ(order(), c.order);
    // Checkpoints are not counted: the case that expects kso has three members and three
    // checkpoints.
    EXPECT_EQ(_list->getCount(), std::string(c.order).size());
    EXPECT_EQ(_list->get(_list->getCount()), nullptr);
    // Reading again gives the same order and no second report.
    EXPECT_EQ(order(), c.order);
    EXPECT_EQ(_warnings.size(), c.warns ? 1u : 0u);
    if (c.warns) {
        EXPECT_EQ(_warnings[0],
                  "Dependency cycle in an ordered list: the entries on it keep their append order");
    }
    // find names the position of the first entry of each member in the order.
    for (uint32_t i = 0; i < _list->getCount(); ++i)
        EXPECT_EQ(static_cast<uint32_t>(_list->find(_list->get(i))), std::string(c.order).find(c.order[i]));
}

INSTANTIATE_TEST_SUITE_P(Cases, DependencyOrderedListCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // Test names take letters, digits and underscores only, so
                             // "dependencies chain" becomes dependencies_chain. Case names must
                             // stay distinct after this.
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

TEST_F(DependencyOrderedList, MembersAreHeldByReferenceAndReleasedOnRemoval) {
    zuSmartPointer<zuNamedObject> a = zuCreate<zuNamedObject>();
    _list->append(a);
    _list->append(a);
    // One reference is a's own, and each of the two entries holds one; remove drops only the first
    // entry.
    EXPECT_EQ(a->getRefCount(), 3);
    EXPECT_EQ(_list->remove(a), 0);
    EXPECT_EQ(a->getRefCount(), 2);
    _list->removeAll();
    EXPECT_EQ(a->getRefCount(), 1);
    EXPECT_EQ(_list->remove(a), -1);
    EXPECT_EQ(_list->find(a), -1);
    _list->append(nullptr);
    EXPECT_EQ(_list->getCount(), 0u);

    int64_t live = zuNamedObject::getClassMeta()->getInstanceCount();
    // The list holds the only reference, so dropping the list must destroy the object and bring
    // the count back.
    _list->append(zuCreate<zuNamedObject>());
    _list = nullptr;
    EXPECT_EQ(zuNamedObject::getClassMeta()->getInstanceCount(), live);
}

TEST_F(DependencyOrderedList, CheckpointsAreKeptOnceAndSurviveRemoveAll) {
    zuStringRef clear("Clear done");
    _list->appendCheckpoint(clear);
    // Equal text from another string reference is the same checkpoint, and null is ignored, so one
    // is kept.
    _list->appendCheckpoint(zuStringRef("Clear done"));
    _list->appendCheckpoint(nullptr);
    EXPECT_EQ(_list->getCheckpointCount(), 1u);
    EXPECT_EQ(_list->getCount(), 0u);
    EXPECT_EQ(_list->get(0), nullptr);
    _list->append(object("a"));
    _list->appendDependency(object("a"), clear.c_str());
    // Members go, but checkpoints and dependencies stay, so entries appended later are ordered by
    // the same rules.
    _list->removeAll();
    EXPECT_TRUE(_list->hasCheckpoint(clear));
    EXPECT_TRUE(_list->hasDependency(object("a"), clear.c_str()));
    EXPECT_TRUE(_list->removeCheckpoint(clear));
    EXPECT_FALSE(_list->removeCheckpoint(clear));
    // Only the opposite direction, a before the checkpoint, was declared, so there is no such pair
    // to remove.
    EXPECT_FALSE(_list->removeDependency(clear.c_str(), object("a")));
}

TEST_F(DependencyOrderedList, SearchFindsTheFirstMemberInOrderByFieldValue) {
    _list->append(object("a"));
    _list->append(object("b"));
    _list->append(object("b2"));
    // Only the object's name changes; the fixture's map still finds it under b2. With two members
    // named b, the dependency puts the later one first, and search has to follow that order, not
    // append order.
    object("b2")->setName("b");
    _list->appendDependency(object("b2"), object("b"));
    const zuMetaField* name = zuNamedObject::getk_name();
    EXPECT_EQ(_list->search(name, "b"), object("b2"));
    EXPECT_EQ(_list->search(name, "zz"), nullptr);
    // A field of another kind than the value never matches.
    EXPECT_EQ(_list->search(name, 3), nullptr);
    EXPECT_EQ(_list->search(nullptr, "b"), nullptr);
}

TEST_F(DependencyOrderedList, ShallowCopySharesMembersAndKeepsTheOrder) {
    _list->append(object("a"));
    _list->append(object("b"));
    _list->appendDependency(object("b"), object("a"));
    zuSmartPointer<zuObject> copy = _list->createCopy();
    auto* c = zuCast<zuDependencyOrderedList>(copy.get());
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->getCount(), 2u);
    EXPECT_EQ(c->get(0), object("b"));
    // Held by the fixture's map, by the list and by the copy.
    EXPECT_EQ(object("a")->getRefCount(), 3);
    EXPECT_TRUE(c->isAlikeShallow(_list));
    c->remove(object("a"));
    EXPECT_FALSE(c->isAlikeShallow(_list));
}

} // namespace
