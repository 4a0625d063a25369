/*
 * Exercises the object model through small classes declared here: creation and defaults, hooks,
 * reference counts, class registration, copying and memory pools, and lastly interned strings and
 * their hash. The classes record their hook calls in one shared log, which the fixture clears
 * before each test. Class descriptors and field defaults last for the whole process, so a test
 * that changes them puts them back before it ends. New objects start with a count of zero, and the
 * first smart pointer to take one becomes its owner.
 */
#include "foundation/core/zuCore.h"
#include "foundation/core/zuDataList.h"
#include "foundation/core/zuHash.h"
#include "foundation/core/zuNamedObject.h"
#include "foundation/core/zuObjectList.h"
#include "foundation/core/zuReflect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// Built on first use and shared by all objects of the test classes, so the order of entries shows
// the order of hook calls across objects.
static std::vector<std::string>& hookLog() {
    static std::vector<std::string> log;
    return log;
}

enum TestColour : int { kRed, kGreen, kBlue };
ZU_META_ENUM(, TestColour)
ZU_DEFINE_META_ENUM(TestColour, "TestColour", ZU_ENUM_ENTRY(kRed), ZU_ENUM_ENTRY(kGreen), ZU_ENUM_ENTRY(kBlue),
                    {"Verde", kGreen})

#define ZU_FIELDS_zuTestBase(F)                                                                         \
    F(int, _count, 7, )                                                                                \
    F(float, _scale, 1.5f, )                                                                           \
    F(zuSmartPointer<zuIntList>, _ids, nullptr, .owned("Node"))

class zuTestBase : public zuNamedObject {
    ZU_DECLARE_CLASS(zuTestBase, zuNamedObject)
public:
    int count() const { return _count; }
    void setCount(int c) { _count = c; }
    zuIntList* ids() const { return _ids; }
    // Runs at creation and again on resetFields(). The parent's part goes first, and the entry is
    // logged after it.
    void userResetFields() override {
        zuNamedObject::userResetFields();
        hookLog().push_back("reset base");
    }
    // Logged after the reset at creation, so the fields already have their defaults here. A later
    // resetFields() does not run it again.
    void userInstantiate() override { hookLog().push_back("instantiate"); }
    // The name can still be read at this point. An unnamed object has a null name, which must not
    // be added to a std::string, so an empty text takes its place.
    void userRelease() override { hookLog().push_back(std::string("release ") + (getName() ? getName() : "")); }
};
ZU_IMPLEMENT_CLASS(zuTestBase)

#define ZU_FIELDS_zuTestDerived(F)                                                                      \
    F(TestColour, _colour, kBlue, )                                                                    \
    F(zuStringRef, _label, "none", .noWrite())                                                         \
    F(zuTestBase*, _back, nullptr, )                                                                   \
    F(zuSmartPointer<zuTestBase>, _other, nullptr, )

class zuTestDerived : public zuTestBase {
    ZU_DECLARE_CLASS(zuTestDerived, zuTestBase)
public:
    // Stored in a smart pointer, so the object is counted and lives at least as long as this
    // reference.
    void setOther(zuTestBase* o) { _other = o; }
    // Stored as a plain pointer, so it keeps nothing alive; the caller has to see to that.
    void setBack(zuTestBase* o) { _back = o; }
    TestColour colour() const { return _colour; }
};
ZU_IMPLEMENT_CLASS(zuTestDerived)

class zuTestAbstract : public zuObject {
    ZU_DECLARE_CLASS_(zuTestAbstract, zuObject, ZU_NO_FIELDS)
public:
    // Pure virtual, so the class itself cannot be created and an instance has to come from a
    // concrete class set in its place.
    virtual int value() const = 0;
};
ZU_IMPLEMENT_CLASS_AS_(zuTestAbstract, "zuTestAbstract", nullptr, ZU_NO_FIELDS)

class zuTestConcrete : public zuTestAbstract {
    ZU_DECLARE_CLASS_(zuTestConcrete, zuTestAbstract, ZU_NO_FIELDS)
public:
    int value() const override { return 42; }
};
ZU_IMPLEMENT_CLASS_AS_(zuTestConcrete, "zuTestConcrete", nullptr, ZU_NO_FIELDS)

#define ZU_FIELDS_zuTestHolder(F) F(zuSmartPointer<zuTestAbstract>, _impl, nullptr, .owned())
class zuTestHolder : public zuObject {
    ZU_DECLARE_CLASS(zuTestHolder, zuObject)
public:
    // Null when no concrete class was set at the time the holder was created.
    zuTestAbstract* impl() const { return _impl; }
};
ZU_IMPLEMENT_CLASS(zuTestHolder)

// Fields whose defaults a test changes; no other test creates these classes.
#define ZU_FIELDS_zuTestDefaults(F)                                                                          \
    F(int, _count, 7, )                                                                                      \
    F(zuStringRef, _label, "declared", )                                                                     \
    F(TestColour, _colour, kRed, )                                                                           \
    F(double, _weight, 0.5, )
class zuTestDefaults : public zuNamedObject {
    ZU_DECLARE_CLASS(zuTestDefaults, zuNamedObject)
};
ZU_IMPLEMENT_CLASS(zuTestDefaults)

#define ZU_FIELDS_zuTestDefaultsDerived(F) F(float, _extra, 1.0f, )
class zuTestDefaultsDerived : public zuTestDefaults {
    // Adds one field of its own, so the defaults can be checked both for inherited fields and for
    // a field of the class itself.
    ZU_DECLARE_CLASS(zuTestDefaultsDerived, zuTestDefaults)
};
ZU_IMPLEMENT_CLASS(zuTestDefaultsDerived)

namespace {

class ObjectModel : public ::testing::Test {
protected:
    void SetUp() override {
        zuCore_arkRegister();
        // The log outlives a single test, so entries of earlier tests would break the exact
        // comparisons below.
        hookLog().clear();
    }
};

TEST_F(ObjectModel, CreationGivesDefaultsAndRunsHooksInOrder) {
    zuSmartPointer<zuTestDerived> d = zuCreate<zuTestDerived>();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->count(), 7);
    EXPECT_EQ(d->colour(), kBlue);
    EXPECT_EQ(d->getRefCount(), 1);
    ASSERT_NE(d->ids(), nullptr);
    // The pool named in the field's declaration holds the list, while the object itself goes to
    // the default pool.
    EXPECT_EQ(d->ids()->getMemoryPool(), zuGetMemoryPool("Node"));
    EXPECT_EQ(d->getMemoryPool(), zuGetDefaultMemoryPool());
    EXPECT_EQ(hookLog(), (std::vector<std::string>{"reset base", "instantiate"}));
    d->setName("x");
    // Drops the only reference, so the object is released here and logs its name.
    d = nullptr;
    EXPECT_EQ(hookLog().back(), "release x");
}

TEST_F(ObjectModel, ObjectsStartAtTheDefaultsTheirFieldsHaveWhenTheyAreCreated) {
    zuMetaObject* base = zuTestDefaults::getClassMeta();
    zuMetaObject* derived = zuTestDefaultsDerived::getClassMeta();
    // Made before any default changes, to show later that existing objects are not touched.
    zuObjectPtr before = derived->createInstance();
    struct Case {
        const char* field;
        const char* changed;
    };
    const Case cases[] = {{"_count", "11"},
                          {"_label", "from settings"},
                          {"_colour", "kGreen"},
                          {"_weight", "2.25"},
                          {"_extra", "-3"}};
    // Looks the fields up in the derived class, so the object passed in has to be of that class; a
    // plain base object has no "_extra".
    auto texts = [&](zuObject* o) {
        std::vector<std::string> v;
        for (const Case& c : cases) v.push_back(derived->getMetaField(c.field)->getAsString(o));
        return v;
    };
    const std::vector<std::string> declared = texts(before);
    EXPECT_EQ(declared, (std::vector<std::string>{"7", "declared", "kRed", "0.5", "1"}));

    // Each default changed through its meta field, as the registry map does with a value it reads.
    zuObjectPtr scratch = derived->createInstance();
    std::vector<std::string> changed;
    for (const Case& c : cases) {
        zuMetaField* f = derived->getMetaField(c.field);
        // Changes only the scratch object; the next call makes that value the default for objects
        // created from then on.
        ASSERT_TRUE(f->setByString(scratch, c.changed));
        f->setDefaultFromCurrent(scratch);
        changed.push_back(f->getAsString(scratch));
    }
    // createInstance() returns an object nobody counts yet. The temporary smart pointer takes it
    // and releases it at the end of the statement.
    EXPECT_EQ(texts(zuObjectPtr(derived->createInstance())), changed);
    zuObjectPtr plainBase = base->createInstance();
    // An inherited field is one descriptor shared by both classes, so a default set by way of the
    // derived class holds for the base too.
    EXPECT_EQ(zuTestDefaults::k_count->getAsString(plainBase), "11");
    EXPECT_EQ(zuTestDefaults::k_label->getAsString(plainBase), "from settings");
    // An object made earlier keeps its values until it is reset.
    EXPECT_EQ(texts(before), declared);
    // A reset uses the defaults of this moment and not those from the object's creation.
    before->resetFields();
    EXPECT_EQ(texts(before), changed);

    // Back at the declared defaults, new objects are as they were.
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The defaults belong to the process and not to an object, so without this step a second
        // run of the test would start from the changed ones.
        zuMetaField* f = derived->getMetaField(cases[i].field);
        ASSERT_TRUE(f->setByString(scratch, declared[i].c_str()));
        f->setDefaultFromCurrent(scratch);
    }
    EXPECT_EQ(texts(zuObjectPtr(derived->createInstance())), declared);
}

TEST_F(ObjectModel, FieldsAreOrderedInheritedFirstWithKeys) {
    zuTestDerived::arkRegister();
    zuMetaObject* m = zuTestDerived::getClassMeta();
    std::vector<std::string> names;
    for (zuMetaField* f : m->getMetaFields()) names.push_back(f->getName().text());
    EXPECT_EQ(names, (std::vector<std::string>{"_name", "_count", "_scale", "_ids", "_colour", "_label", "_back",
                                               "_other"}));
    // The derived class gives the same descriptor as the base and not a copy, and its owner stays
    // the class that declared it.
    EXPECT_EQ(zuTestDerived::getk_count(), zuTestBase::k_count);
    EXPECT_EQ(zuTestDerived::getk_count()->getOwner(), zuTestBase::getClassMeta());
    EXPECT_EQ(m->getMetaField("_colour"), zuTestDerived::k_colour);
    EXPECT_EQ(m->getMetaField("_missing"), nullptr);
    EXPECT_TRUE(zuTestDerived::k_ids->isCreatedWithOwner());
    // Counting follows from the declared type: a plain pointer is not counted, a smart pointer is.
    EXPECT_FALSE(zuTestDerived::k_back->isCounted());
    EXPECT_TRUE(zuTestDerived::k_other->isCounted());
    EXPECT_FALSE(zuTestDerived::k_label->isWritten());
    EXPECT_EQ(zuTestDerived::k_other->getReferencedClass(), zuTestBase::getClassMeta());
}

TEST_F(ObjectModel, ResetPutsDefaultsBackAndRenewsOwnedFields) {
    zuSmartPointer<zuTestDerived> d = zuCreate<zuTestDerived>();
    zuIntList* firstIds = d->ids();
    d->setCount(99);
    ASSERT_TRUE(zuTestDerived::k_label->setByString(d, "changed"));
    hookLog().clear();
    d->resetFields();
    EXPECT_EQ(d->count(), 7);
    EXPECT_EQ(zuTestDerived::k_label->getAsString(d), "none");
    // A field created with its owner gets a new object on reset, so a pointer taken from it before
    // must not be used afterwards.
    EXPECT_NE(d->ids(), firstIds);
    // Compared as a whole: the reset ran once, with no release and no second instantiate.
    EXPECT_EQ(hookLog(), (std::vector<std::string>{"reset base"}));
}

TEST_F(ObjectModel, ReferencesCountAndBackReferencesDoNot) {
    zuSmartPointer<zuTestDerived> a = zuCreate<zuTestDerived>();
    // Held by a plain pointer with a count of zero, so nothing owns it until setOther() below.
    zuTestBase* b = zuCreate<zuTestBase>();
    b->setName("b");
    a->setBack(b);
    EXPECT_EQ(b->getRefCount(), 0);
    a->setOther(b);
    EXPECT_EQ(b->getRefCount(), 1);
    int64_t live = zuTestBase::getClassMeta()->getInstanceCount();
    a = nullptr;
    // Releasing the owner took the last count of the other object with it. The drop is only one
    // because the owner is counted under its own class.
    EXPECT_EQ(zuTestBase::getClassMeta()->getInstanceCount(), live - 1);
}

TEST_F(ObjectModel, InstanceCountsAndDerivedTypes) {
    zuMetaObject* base = zuTestBase::getClassMeta();
    // A class shows up among its parent's derived types only once it is registered, which the
    // checks below need.
    zuArkRegister(zuTestDerived::getClassMeta());
    int64_t before = base->getInstanceCount();
    {
        zuSmartPointer<zuTestBase> x = zuCreate<zuTestBase>();
        zuSmartPointer<zuTestDerived> y = zuCreate<zuTestDerived>();
        EXPECT_EQ(base->getInstanceCount(), before + 1); // exact class only
    }
    EXPECT_EQ(base->getInstanceCount(), before);
    ASSERT_GE(base->getDerivedTypeCount(), 1);
    EXPECT_EQ(base->getDerivedType(0), zuTestDerived::getClassMeta());
    EXPECT_TRUE(zuTestDerived::getClassMeta()->isOfType(base));
    EXPECT_FALSE(base->isOfType(zuTestDerived::getClassMeta()));
    EXPECT_EQ(zuMetaObject::findType("zuTestDerived"), zuTestDerived::getClassMeta());
}

TEST_F(ObjectModel, RegistrationIsOnceAndParentFirst) {
    zuMetaObject* m = zuTestConcrete::getClassMeta();
    zuArkRegister(m);
    // The second call changes nothing, so the parent must list the class once and not twice.
    zuArkRegister(m);
    EXPECT_TRUE(zuTestAbstract::getClassMeta()->isRegistered());
    int n = 0;
    zuMetaObject* parent = zuTestAbstract::getClassMeta();
    // The comparison gives 0 or 1, so the sum counts how often the class is listed.
    for (int i = 0; i < parent->getDerivedTypeCount(); ++i) n += parent->getDerivedType(i) == m;
    EXPECT_EQ(n, 1);
    zuArkUnregister(m);
    EXPECT_EQ(zuMetaObject::findType("zuTestConcrete"), nullptr);
    // Unregistering also takes the class out of its parent's list, not just out of the lookup by
    // name.
    EXPECT_EQ(parent->getDerivedTypeCount(), 0);
    // Registers it again, so that other tests find the class as they expect it.
    zuArkRegister(m);
    EXPECT_EQ(zuMetaObject::findType("zuTestConcrete"), m);
}

TEST_F(ObjectModel, AbstractClassesUseTheirConcreteSubstitute) {
    zuMetaObject* a = zuTestAbstract::getClassMeta();
    zuArkRegister(a);
    EXPECT_TRUE(a->isAbstract());
    EXPECT_EQ(a->createInstance(), nullptr);
    // With no substitute, a created-with-owner field of the abstract class stays empty.
    zuSmartPointer<zuTestHolder> empty = zuCreate<zuTestHolder>();
    // Creating the holder does not fail when its field cannot be filled; the field is simply null.
    EXPECT_EQ(empty->impl(), nullptr);
    a->setConcreteClass(zuTestConcrete::getClassMeta());
    zuSmartPointer<zuObject> o = a->createInstance();
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->isOfExactType(zuTestConcrete::getClassMeta()));
    zuSmartPointer<zuTestHolder> h = zuCreate<zuTestHolder>();
    ASSERT_NE(h->impl(), nullptr);
    EXPECT_EQ(h->impl()->value(), 42);
    // The setting sits on the shared class descriptor, so leaving it would fill the holder that
    // this test expects to be empty when run again.
    a->setConcreteClass(nullptr);
}

TEST_F(ObjectModel, CopyShallowSharesReferences) {
    zuSmartPointer<zuTestDerived> a = zuCreate<zuTestDerived>();
    zuSmartPointer<zuTestBase> other = zuCreate<zuTestBase>();
    a->setOther(other);
    a->setCount(3);
    a->setName("a");
    zuSmartPointer<zuObject> c = a->createCopy();
    auto* copy = zuCast<zuTestDerived>(c.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->count(), 3);
    EXPECT_STREQ(copy->getName(), "a");
    // Three holders: the local pointer, the original's field and the copy's field. A deep copy
    // would have left this at 2.
    EXPECT_EQ(other->getRefCount(), 3);
    EXPECT_TRUE(copy->isAlikeShallow(a));
    copy->setCount(4);
    EXPECT_FALSE(copy->isAlikeShallow(a));
}

TEST_F(ObjectModel, ADeepChainIsReleasedWithoutDeepRecursion) {
    zuMetaObject* m = zuTestDerived::getClassMeta();
    int64_t before = m->getInstanceCount();
    {
        zuSmartPointer<zuTestDerived> head = zuCreate<zuTestDerived>();
        // A plain pointer that walks along the chain, so only the links themselves count the
        // objects.
        zuTestDerived* tail = head;
        // A release that went from object to object by nested calls would go 200001 levels deep at
        // the end of this block, enough to exhaust a usual stack.
        for (int i = 0; i < 200000; ++i) {
            zuTestDerived* next = zuCreate<zuTestDerived>();
            // Takes the new object's count from zero to one, making the link its only owner.
            tail->setOther(next);
            tail = next;
        }
        EXPECT_EQ(m->getInstanceCount(), before + 200001);
    }
    EXPECT_EQ(m->getInstanceCount(), before);
}

TEST_F(ObjectModel, PoolsCountLiveAllocations) {
    zuMemoryPool* pool = zuGetMemoryPool("TestPool");
    EXPECT_EQ(zuGetMemoryPool("TestPool"), pool);
    EXPECT_STREQ(pool->getName(), "TestPool");
    int64_t live = pool->getLiveCount();
    {
        zuSmartPointer<zuTestBase> a = zuCreate<zuTestBase>(pool);
        // Only one allocation is added, although the object also creates a list: that list comes
        // from its own named pool.
        EXPECT_EQ(pool->getLiveCount(), live + 1);
        void* raw = pool->allocateRaw(1000);
        // Raw blocks count like objects, so the pool sees both until freeRaw().
        EXPECT_EQ(pool->getLiveCount(), live + 2);
        pool->freeRaw(raw);
    }
    EXPECT_EQ(pool->getLiveCount(), live);
}

TEST(StringRef, InternedTextsSharePointers) {
    std::string a = "hello", b = "hel";
    // Puts the text together at run time, so the two buffers differ and equal pointers can only
    // come from interning.
    b += "lo";
    zuStringRef x(a.c_str()), y(b.c_str());
    EXPECT_EQ(x, y);
    EXPECT_EQ(x.c_str(), y.c_str());
    EXPECT_NE(x, zuStringRef("hello!"));
    // Null and empty are two different values, and a null reference does not even equal the text
    // "".
    zuStringRef null, empty("");
    EXPECT_TRUE(null.isNull());
    EXPECT_FALSE(empty.isNull());
    EXPECT_NE(null, empty);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(x.equals("hello"));
    EXPECT_FALSE(null.equals(""));
    // find() only looks a text up and gives null for an unknown one, where the constructor would
    // intern it.
    EXPECT_TRUE(zuStringRef::find("never interned before 1234").isNull());
}

// The texts' hash looks at every byte and at the length: texts that differ anywhere, or only by
// trailing zero bytes, hash apart (at least in these cases: the key is made per process).
TEST(StringRef, TheTextHashSeesEveryByteAndTheLength) {
    EXPECT_EQ(zuTextHash("text"), zuTextHash(std::string("te") + "xt"));
    const std::string base = "a text longer than one piece of seven";
    for (size_t i = 0; i < base.size(); ++i) {
        std::string other = base;
        // Flips the lowest bit of one byte and leaves the length alone, so a byte the hash skipped
        // would give two equal results.
        other[i] ^= 1;
        EXPECT_NE(zuTextHash(base), zuTextHash(other)) << i;
    }
    // The length is given because a string view made from the plain literal would stop at the zero
    // byte and be the same "abc".
    EXPECT_NE(zuTextHash(std::string_view("abc\0", 4)), zuTextHash("abc"));
    // A hash that fills missing bytes with zeros and leaves out the length could not tell these
    // two apart.
    EXPECT_NE(zuTextHash(""), zuTextHash(std::string_view("\0", 1)));
}

} // namespace
