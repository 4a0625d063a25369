/*
 * Tests a container that keeps several typed streams of equal length in one buffer, like the
 * columns of a table. The streams are declared first, activate then allocates the buffer for a
 * capacity, and setCount decides how many items are in use. The fixture declares one stream of
 * every kind and supplies fill, expectFilled and expectZero, which write or check the same item in
 * all streams at once. Object streams own references, so the tests follow the number of live
 * zuIntObject instances along with the contents.
 */
#include "toolchest/containers/zuMultiList.h"
#include "foundation/core/zuCore.h"
#include "toolchest/containers/zuIntObject.h"
#include "toolchest/toolchestLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace Tovi::Utils;

// Opens up the protected insertion for the tests.
class zuTestMultiList : public zuMultiList {
    ZU_DECLARE_CLASS_(zuTestMultiList, zuMultiList, ZU_NO_FIELDS)
public:
    using zuMultiList::insertEmptyItems;
};
ZU_IMPLEMENT_CLASS_AS_(zuTestMultiList, "zuTestMultiList", nullptr, ZU_NO_FIELDS)

namespace {

// Stream descriptors live as long as the process, like the classes' own fields.
template <class T> zuMetaField* streamOf(const char* name) {
    // The static exists once for each T, not for each name. The first call fixes the name, and
    // later calls with the same type get the same descriptor, as the two void* streams do.
    static zuMetaField* f = zuMakeElementField<T>(name);
    return f;
}

// One stream of every kind, wide ones first so that every item is aligned.
enum Stream : int {
    // The values double as stream indices, so their order has to match the order of the
    // appendStreamType calls in SetUp.
    kMatrix,
    kDouble,
    kLong,
    kULong,
    kObject,
    kRaw,
    kMemory,
    kString,
    kVec4,
    kVec3,
    kVec2,
    kFloat,
    kInt,
    kUInt,
    kShort,
    kUShort,
    kChar,
    kUChar,
    kBool,
    kStreamCount
};

// Gives every test an inactive list with all its streams declared. Each test chooses its own
// capacity and count, and ends with a check that no object created for it is left.
class MultiList : public ::testing::Test {
protected:
    void SetUp() override {
        zuCore_arkRegister();
        Tovi::toolchest_arkRegister();
        // Taken before the test creates anything, so liveObjects counts the objects of this test
        // alone.
        objects = zuIntObject::getClassMeta()->getInstanceCount();
        list = zuCreate<zuTestMultiList>();
        list->appendStreamType(streamOf<zuMatrix44f>("matrix"));
        list->appendStreamType(streamOf<double>("double"));
        list->appendStreamType(streamOf<int64_t>("long"));
        list->appendStreamType(streamOf<uint64_t>("ulong"));
        // Passing a class instead of an element field declares a stream of counted references to
        // objects of that class.
        list->appendStreamType(zuIntObject::getClassMeta());
        list->appendStreamType(streamOf<void*>("raw"));
        list->appendStreamType(streamOf<void*>("memory"));
        list->appendStreamType(streamOf<zuStringRef>("string"));
        list->appendStreamType(streamOf<zuVec4f>("vec4"));
        list->appendStreamType(streamOf<zuVec3f>("vec3"));
        list->appendStreamType(streamOf<zuVec2f>("vec2"));
        list->appendStreamType(streamOf<float>("float"));
        list->appendStreamType(streamOf<int>("int"));
        list->appendStreamType(streamOf<unsigned>("uint"));
        list->appendStreamType(streamOf<short>("short"));
        list->appendStreamType(streamOf<unsigned short>("ushort"));
        list->appendStreamType(streamOf<char>("char"));
        list->appendStreamType(streamOf<unsigned char>("uchar"));
        list->appendStreamType(streamOf<bool>("bool"));
    }
    void TearDown() override {
        // The test body has returned by now and its local pointers are gone, so once the list is
        // released no object may remain.
        list = nullptr;
        EXPECT_EQ(liveObjects(), 0);
    }
    int64_t liveObjects() const { return zuIntObject::getClassMeta()->getInstanceCount() - objects; }
    // The result is a raw pointer. Callers put it into an object stream or a smart pointer
    // straight away, and that becomes its owner.
    zuIntObject* makeObject(int v) {
        zuIntObject* o = zuCreate<zuIntObject>();
        o->setValue(v);
        return o;
    }
    // Fills item i of every stream from the number v.
    void fill(int i, int v) {
        // The numbers are chosen to need the full width or sign of their type: v shifted by 40
        // bits exceeds 32, 4000000000 exceeds an int, 60000 a short and 200 a signed char. An
        // accessor of the wrong type therefore gives a different value. Keep v small, since v
        // shifted by 60 bits loses its top bits from 16 on.
        zuMatrix44f m;
        m.m[12] = float(v);
        list->setMatrix44f(kMatrix, i, m);
        list->setDouble(kDouble, i, v + 0.5);
        list->setLong(kLong, i, int64_t(v) << 40);
        list->setUnsignedLong(kULong, i, uint64_t(v) << 60);
        list->setObject(kObject, i, makeObject(v));
        // The raw and memory values are invented addresses that serve as patterns and must never
        // be followed. For v = 0 they are null.
        list->setRaw(kRaw, i, reinterpret_cast<void*>(uintptr_t(v) * 16));
        list->setMemory(kMemory, i, reinterpret_cast<zuMemory*>(uintptr_t(v) * 32));
        list->setString(kString, i, zuStringRef(("s" + std::to_string(v)).c_str()));
        list->setVec4f(kVec4, i, zuVec4f(float(v), 1, 2, 3));
        list->setVec3f(kVec3, i, zuVec3f(float(v), 1, 2));
        list->setVec2f(kVec2, i, zuVec2f(float(v), 1));
        list->setFloat(kFloat, i, v * 0.25f);
        list->setInt(kInt, i, -v);
        list->setUnsignedInt(kUInt, i, 4000000000u + unsigned(v));
        list->setShort(kShort, i, short(-v));
        list->setUnsignedShort(kUShort, i, static_cast<unsigned short>(60000 + v));
        list->setChar(kChar, i, char('a' + v));
        list->setUnsignedChar(kUChar, i, static_cast<unsigned char>(200 + v));
        list->setBool(kBool, i, v % 2 == 1);
    }
    // Whether item i of every stream holds what fill(i, v) put there.
    void expectFilled(int i, int v) {
        SCOPED_TRACE("item " + std::to_string(i));
        EXPECT_EQ(list->getMatrix44f(kMatrix, i)->m[12], float(v));
        EXPECT_EQ(list->getDouble(kDouble, i), v + 0.5);
        EXPECT_EQ(list->getLong(kLong, i), int64_t(v) << 40);
        EXPECT_EQ(list->getUnsignedLong(kULong, i), uint64_t(v) << 60);
        // The next line follows the pointer, so a null has to end this helper here.
        ASSERT_NE(list->getObject(kObject, i), nullptr);
        EXPECT_EQ(static_cast<zuIntObject*>(list->getObject(kObject, i))->getValue(), v);
        EXPECT_EQ(list->getRaw(kRaw, i), reinterpret_cast<void*>(uintptr_t(v) * 16));
        EXPECT_EQ(list->getMemory(kMemory, i), reinterpret_cast<zuMemory*>(uintptr_t(v) * 32));
        EXPECT_STREQ(list->getString(kString, i).c_str(), ("s" + std::to_string(v)).c_str());
        EXPECT_EQ(*list->getVec4f(kVec4, i), zuVec4f(float(v), 1, 2, 3));
        EXPECT_EQ(*list->getVec3f(kVec3, i), zuVec3f(float(v), 1, 2));
        EXPECT_EQ(*list->getVec2f(kVec2, i), zuVec2f(float(v), 1));
        EXPECT_EQ(list->getFloat(kFloat, i), v * 0.25f);
        EXPECT_EQ(list->getInt(kInt, i), -v);
        EXPECT_EQ(list->getUnsignedInt(kUInt, i), 4000000000u + unsigned(v));
        EXPECT_EQ(list->getShort(kShort, i), short(-v));
        EXPECT_EQ(list->getUnsignedShort(kUShort, i), 60000 + v);
        EXPECT_EQ(list->getChar(kChar, i), char('a' + v));
        EXPECT_EQ(list->getUnsignedChar(kUChar, i), 200 + v);
        EXPECT_EQ(list->getBool(kBool, i), v % 2 == 1);
    }
    // Whether item i of every stream is zero bytes.
    void expectZero(int i) {
        SCOPED_TRACE("item " + std::to_string(i));
        // Comparing bytes treats every kind alike: an empty object, string or pointer item has to
        // be zero throughout, just as a number is.
        for (int k = 0; k < kStreamCount; ++k) {
            size_t size = list->getStreamType(k)->getSize();
            std::vector<unsigned char> zero(size, 0), item(size);
            std::memcpy(item.data(), itemAt(k, i), size);
            EXPECT_EQ(item, zero) << "stream " << k;
        }
    }
    const void* itemAt(int stream, int i) const {
        // The accessors of these four kinds return a pointer into the buffer. The others return a
        // value, so their address has to be worked out.
        switch (stream) {
        case kMatrix:
            return list->getMatrix44f(stream, i);
        case kVec4:
            return list->getVec4f(stream, i);
        case kVec3:
            return list->getVec3f(stream, i);
        case kVec2:
            return list->getVec2f(stream, i);
        default:
            break;
        }
        // Other streams: the address follows from the layout rule.
        size_t offset = 0;
        // A stream starts after the full capacity of every stream before it, whatever the count
        // is. With a capacity of 4 and matrices of 64 bytes, the doubles start at 256 and their
        // item 1 lies at 264.
        for (int k = 0; k < stream; ++k)
            offset += list->getStreamType(k)->getSize() * size_t(list->getCapacity());
        // The first matrix marks the start of the buffer, which holds because kMatrix is stream 0.
        const char* base = reinterpret_cast<const char*>(list->getMatrix44f(kMatrix, 0));
        return base + offset + list->getStreamType(stream)->getSize() * size_t(i);
    }

    int64_t objects = 0;
    zuSmartPointer<zuTestMultiList> list;
};

TEST_F(MultiList, StreamsAreLaidOutOneAfterAnotherInOneBuffer) {
    EXPECT_EQ(list->getStreamCount(), kStreamCount);
    EXPECT_FALSE(list->isActive());
    size_t perItem = 0;
    for (int k = 0; k < kStreamCount; ++k) perItem += list->getStreamType(k)->getSize();
    // The size can be asked for before any buffer exists, since it depends just on the declared
    // streams and the number passed in.
    EXPECT_EQ(list->calculateBufferSize(10), int(perItem * 10));
    list->activate(10);
    EXPECT_TRUE(list->isActive());
    EXPECT_EQ(list->getCapacity(), 10);
    // Activating reserves room but puts no items in use; setCount does that.
    EXPECT_EQ(list->getCount(), 0);
    const char* base = reinterpret_cast<const char*>(list->getMatrix44f(kMatrix, 0));
    EXPECT_EQ(reinterpret_cast<const char*>(list->getMatrix44f(kMatrix, 3)), base + 3 * sizeof(zuMatrix44f));
    size_t vec4Start = 0;
    // Each stream before the vec4 one takes its item size times 10, with no padding in between.
    // This is why the order of declaration decides the alignment.
    for (int k = 0; k < kVec4; ++k) vec4Start += list->getStreamType(k)->getSize() * 10;
    EXPECT_EQ(reinterpret_cast<const char*>(list->getVec4f(kVec4, 0)), base + vec4Start);
    EXPECT_EQ(reinterpret_cast<const char*>(list->getVec3f(kVec3, 0)),
              base + vec4Start + 10 * sizeof(zuVec4f));
}

TEST_F(MultiList, EveryKindStoresAndReadsBack) {
    list->activate(4);
    list->setCount(4);
    // Starting at 1 keeps item 0 from being filled with zeros, which untouched memory could pass
    // for.
    for (int i = 0; i < 4; ++i) fill(i, i + 1);
    for (int i = 0; i < 4; ++i) expectFilled(i, i + 1);
    EXPECT_EQ(liveObjects(), 4);
    // The stream's reference is the single one, so the list alone keeps the object alive.
    EXPECT_EQ(list->getObject(kObject, 0)->getRefCount(), 1);
}

TEST_F(MultiList, ObjectItemsReleaseTheOldObjectAndKeepTheNewOne) {
    list->activate(2);
    list->setCount(1);
    zuIntObject* a = makeObject(1);
    list->setObject(kObject, 0, a);
    // Storing the object that is already there must not let its count touch 0 on the way, or it
    // would be destroyed before being stored again.
    list->setObject(kObject, 0, a); // the only reference: must survive
    EXPECT_EQ(liveObjects(), 1);
    EXPECT_EQ(a->getRefCount(), 1);
    // The new object replaces the old one, which is destroyed as its last reference goes, so the
    // number alive stays at 1.
    list->setObject(kObject, 0, makeObject(2));
    EXPECT_EQ(liveObjects(), 1);
    list->setObject(kObject, 0, nullptr);
    EXPECT_EQ(liveObjects(), 0);
    // Raw streams never count.
    zuSmartPointer<zuIntObject> b = makeObject(3);
    // The same call on a raw stream stores the bare address. The stream does not keep the object
    // alive, so b has to.
    list->setObject(kRaw, 0, b);
    EXPECT_EQ(b->getRefCount(), 1);
}

TEST_F(MultiList, ActivatingGrowsAndShrinksKeepingTheFirstItems) {
    list->activate(3);
    void* buffer = list->getMatrix44f(kMatrix, 0);
    list->activate(3); // the same capacity changes nothing
    // An equal buffer address shows that nothing was reallocated. After any real change of
    // capacity, pointers from earlier calls must be fetched again.
    EXPECT_EQ(list->getMatrix44f(kMatrix, 0), buffer);
    list->setCount(3);
    for (int i = 0; i < 3; ++i) fill(i, i + 1);

    // A new capacity shifts the start of every stream but the first, so each stream's items have
    // to be moved separately, not the buffer as one block.
    list->activate(8);
    EXPECT_EQ(list->getCapacity(), 8);
    EXPECT_EQ(list->getCount(), 3);
    for (int i = 0; i < 3; ++i) expectFilled(i, i + 1);
    // Raising the count brings the added room into use, and it must read as zeros and not as
    // leftover memory.
    list->setCount(8);
    for (int i = 3; i < 8; ++i) expectZero(i);

    list->setCount(3);
    // Shrinking below the count cuts the count down to the capacity: of three items two remain,
    // and the object of the third is released.
    list->activate(2); // below the count: the third item's references go
    EXPECT_EQ(list->getCount(), 2);
    EXPECT_EQ(liveObjects(), 2);
    for (int i = 0; i < 2; ++i) expectFilled(i, i + 1);
    // Deactivating releases the remaining items and returns count and capacity to 0.
    list->deactivate();
    EXPECT_FALSE(list->isActive());
    EXPECT_EQ(list->getCount(), 0);
    EXPECT_EQ(list->getCapacity(), 0);
    EXPECT_EQ(liveObjects(), 0);
}

TEST_F(MultiList, CountingReleasesAndZeroes) {
    list->activate(6);
    list->setCount(6);
    for (int i = 0; i < 6; ++i) fill(i, i + 1);
    // Lowering the count releases the objects of the two dropped items at once, not when the space
    // is used again.
    list->setCount(4);
    EXPECT_EQ(liveObjects(), 4);
    list->setCount(6); // the regrown items are zero again
    expectZero(4);
    expectZero(5);
    list->setCount(7); // past the capacity: ignored
    EXPECT_EQ(list->getCount(), 6);

    // The items hold 1 2 3 4 0 0. Taking two out from index 1 leaves 1 4 0 0, and the objects of 2
    // and 3 are released, which leaves two alive.
    list->remove(1, 2);
    EXPECT_EQ(list->getCount(), 4);
    EXPECT_EQ(liveObjects(), 2);
    expectFilled(0, 1);
    expectFilled(1, 4);
    expectZero(2);
    // Items 3 to 7 would reach past the count of 4. Such a call is dropped as a whole and not
    // trimmed to what exists.
    list->remove(3, 5); // past the count: ignored
    EXPECT_EQ(list->getCount(), 4);

    // clear empties an item in place: its object is released, but the count and the items behind
    // it stay.
    list->clear(1);
    expectZero(1);
    EXPECT_EQ(liveObjects(), 1);
    list->removeAll();
    EXPECT_EQ(list->getCount(), 0);
    EXPECT_EQ(liveObjects(), 0);
    // removeAll keeps the buffer, so the list can be filled again without another activate.
    EXPECT_TRUE(list->isActive());
}

TEST_F(MultiList, InsertingOpensAZeroItem) {
    list->activate(4);
    list->setCount(3);
    for (int i = 0; i < 3; ++i) fill(i, i + 1);
    // The items 1 2 3 become 1 0 2 3. The moved references change place without being counted up
    // or down, and the opened item must not keep a second copy of the one that was there.
    list->insertEmptyItems(1);
    EXPECT_EQ(list->getCount(), 4);
    expectFilled(0, 1);
    expectZero(1);
    expectFilled(2, 2);
    expectFilled(3, 3);
    // Inserting never enlarges the buffer. At full capacity the call does nothing, so callers have
    // to activate more room first.
    list->insertEmptyItems(0); // full: ignored
    EXPECT_EQ(list->getCount(), 4);
    expectFilled(0, 1);
    EXPECT_EQ(liveObjects(), 3);
}

TEST_F(MultiList, FindAnswersTheFirstMatchAtOrAfterStart) {
    list->activate(8);
    list->setCount(6);
    // The remainder stores each value twice, three items apart, so a search from a later start can
    // find the second one.
    for (int i = 0; i < 6; ++i) fill(i, i % 3);
    struct Case {
        int found, start, expected;
    };
    // Items hold 0 1 2 0 1 2.
    const Case cases[] = {{0, 0, 0}, {0, 1, 3}, {2, 0, 2}, {2, 3, 5}, {0, 4, -1}, {1, 6, -1}, {1, 100, -1}};
    // A start equal to the count, 6, or far past it, 100, is allowed and finds nothing. Each line
    // below goes through another overload, and as fill derives every stream from the same v, all
    // must give the same index.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.found << " from " << c.start);
        int v = c.found;
        EXPECT_EQ(list->find(-v, kInt, c.start), c.expected);
        EXPECT_EQ(list->find(v * 0.25f, kFloat, c.start), c.expected);
        EXPECT_EQ(list->find(v + 0.5, kDouble, c.start), c.expected);
        EXPECT_EQ(list->find(int64_t(v) << 40, kLong, c.start), c.expected);
        EXPECT_EQ(list->find(uint64_t(v) << 60, kULong, c.start), c.expected);
        EXPECT_EQ(list->find(4000000000u + unsigned(v), kUInt, c.start), c.expected);
        EXPECT_EQ(list->find(short(-v), kShort, c.start), c.expected);
        EXPECT_EQ(list->find(static_cast<unsigned short>(60000 + v), kUShort, c.start), c.expected);
        EXPECT_EQ(list->find(char('a' + v), kChar, c.start), c.expected);
        EXPECT_EQ(list->find(static_cast<unsigned char>(200 + v), kUChar, c.start), c.expected);
        EXPECT_EQ(list->find(zuVec4f(float(v), 1, 2, 3), kVec4, c.start), c.expected);
        EXPECT_EQ(list->find(zuVec3f(float(v), 1, 2), kVec3, c.start), c.expected);
        EXPECT_EQ(list->find(zuVec2f(float(v), 1), kVec2, c.start), c.expected);
        zuMatrix44f m;
        m.m[12] = float(v);
        EXPECT_EQ(list->find(m, kMatrix, c.start), c.expected);
        EXPECT_EQ(list->find(zuStringRef(("s" + std::to_string(v)).c_str()), kString, c.start), c.expected);
        // A plain C string is accepted as well and must find the same item as the string reference
        // above.
        EXPECT_EQ(list->find(("s" + std::to_string(v)).c_str(), kString, c.start), c.expected);
        EXPECT_EQ(list->find(reinterpret_cast<const void*>(uintptr_t(v) * 16), kRaw, c.start), c.expected);
        EXPECT_EQ(list->find(reinterpret_cast<const zuMemory*>(uintptr_t(v) * 32), kMemory, c.start),
                  c.expected);
    }
    // Objects are found by identity, not by value.
    zuObject* third = list->getObject(kObject, 2);
    EXPECT_EQ(list->find(third, kObject, 0), 2);
    EXPECT_EQ(list->find(third, kObject, 3), -1);
    zuSmartPointer<zuIntObject> equal = makeObject(2);
    // This object carries the value 2 like items 2 and 5, but it was never stored in the list.
    EXPECT_EQ(list->find(equal.get(), kObject, 0), -1);
    // Bools hold 0 1 0 0 1 0.
    EXPECT_EQ(list->find(true, kBool, 2), 4);
    // These bools are not in sorted order, and the answer is still the first false from index 1
    // on.
    EXPECT_EQ(list->sortedFind(false, kBool, 1), 2);
    EXPECT_EQ(list->find("never stored anywhere 91", kString, 0), -1);
    list->setFloat(kFloat, 0, std::nanf(""));
    // Item 0 does hold a NaN, but floats are matched by equality and a NaN equals nothing, itself
    // included.
    EXPECT_EQ(list->find(std::nanf(""), kFloat, 0), -1);
}

TEST_F(MultiList, FindWithAComparatorStopsWhereItAnswersZero) {
    list->activate(4);
    list->setCount(4);
    for (int i = 0; i < 4; ++i) fill(i, i);
    // Items whose int is at most the value (the ints are 0, -1, -2, -3).
    auto atMost = [](const void* value, const void* item, void* data) -> int {
        // The data pointer is handed through to the comparator unchanged, which lets it count its
        // calls here.
        ++*static_cast<int*>(data);
        int a, b;
        // The comparator gets untyped addresses, and copying the bytes reads them without assuming
        // an alignment.
        std::memcpy(&a, value, sizeof a);
        std::memcpy(&b, item, sizeof b);
        return b <= a ? 0 : 1;
    };
    int calls = 0;
    // The search starts at item 1, whose -1 is above -2, and stops at item 2, whose -2 matches.
    // That is two calls, so item 3 is never looked at.
    EXPECT_EQ(list->find(-2, atMost, &calls, kInt, 1), 2);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(list->find(-9, atMost, &calls, kInt, 0), -1);
    // What counts as a match is up to the comparator: the stored vector is (3, 1, 2), and it is
    // found by (3, 0, 0) because y and z are ignored.
    auto sameX = [](const void* value, const void* item, void*) -> int {
        return static_cast<const zuVec3f*>(value)->x == static_cast<const zuVec3f*>(item)->x ? 0 : 1;
    };
    EXPECT_EQ(list->find(zuVec3f(3, 0, 0), sameX, nullptr, kVec3, 0), 3);
    // The value searched for can be left unused altogether; this one accepts the first true item,
    // which is item 1.
    auto isTrue = [](const void*, const void* item, void*) -> int {
        return *static_cast<const bool*>(item) ? 0 : 1;
    };
    EXPECT_EQ(list->sortedFind(true, isTrue, nullptr, kBool, 0), 1);
}

TEST_F(MultiList, StreamsChangeOnlyWhileInactive) {
    zuMetaObject* refClass = zuMetaField::metaForKind(zuFieldKind::ObjectRef);
    EXPECT_EQ(list->findStreamByMeta(refClass, 0), kObject);
    // There is one stream of object references, so a search that starts behind it finds none. The
    // raw, memory and string streams are of other kinds.
    EXPECT_EQ(list->findStreamByMeta(refClass, kObject + 1), -1);
    EXPECT_EQ(list->findStreamByMeta(zuMetaField::metaForKind(zuFieldKind::Vec3f), 0), kVec3);
    EXPECT_EQ(list->getStreamType(kObject)->getReferencedClass(), zuIntObject::getClassMeta());

    list->activate(2);
    // While the buffer exists its layout depends on the declared streams, so these three calls
    // must leave them as they are.
    list->appendStreamType(streamOf<int>("int"));
    list->removeStream(0);
    list->removeAllStreams();
    EXPECT_EQ(list->getStreamCount(), kStreamCount);
    list->deactivate();
    // The last stream is the one removed, so the other enum values would still name the right
    // streams.
    list->removeStream(kBool);
    EXPECT_EQ(list->getStreamCount(), kStreamCount - 1);
    list->removeAllStreams();
    EXPECT_EQ(list->getStreamCount(), 0);
    EXPECT_EQ(list->calculateBufferSize(100), 0);
}

TEST_F(MultiList, ReleasingTheListReleasesItsItems) {
    list->activate(5);
    list->setCount(5);
    for (int i = 0; i < 5; ++i) fill(i, i);
    EXPECT_EQ(liveObjects(), 5);
    // The pool is fetched while the list still exists, since it is asked again after the list is
    // gone.
    zuMemoryPool* pool = list->getMemoryPool();
    int64_t poolLive = pool->getLiveCount();
    list = nullptr;
    EXPECT_EQ(liveObjects(), 0);
    // The pool must have fewer live blocks than before. The exact number is left open, as more
    // than the buffer may be freed.
    EXPECT_LT(pool->getLiveCount(), poolLive);
}

TEST_F(MultiList, ACopyHasTheStreamsButNotTheBuffer) {
    list->activate(3);
    list->setCount(2);
    fill(0, 1);
    fill(1, 2);
    zuSmartPointer<zuObject> c = list->createCopy();
    auto* copy = zuCast<zuMultiList>(c.get());
    ASSERT_NE(copy, nullptr);
    // A copy takes over the declarations but starts inactive and empty, so it needs its own
    // activate before it can hold items.
    EXPECT_FALSE(copy->isActive());
    EXPECT_EQ(copy->getCount(), 0);
    EXPECT_EQ(copy->getStreamCount(), kStreamCount);
    copy->removeAllStreams(); // its own stream list
    EXPECT_EQ(list->getStreamCount(), kStreamCount);
    // Releasing the copy must leave the original's objects and strings alone, which the two checks
    // below confirm.
    c = nullptr;
    expectFilled(0, 1);
    expectFilled(1, 2);
}

} // namespace
