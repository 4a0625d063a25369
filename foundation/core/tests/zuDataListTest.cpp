/*
 * Checks that growing a list for overwriting keeps existing entries and leaves new references
 * null, while new numbers are not relied on.
 */
#include "foundation/core/zuDataList.h"
#include "foundation/core/zuCore.h"
#include "foundation/core/zuObjectList.h"

#include <gtest/gtest.h>

namespace {

TEST(DataList, GrowingForOverwriteLeavesNumbersButNeverPointersUncleared) {
    zuCore_arkRegister();
    zuSmartPointer<zuIntList> ints = zuCreate<zuIntList>();
    ints->setCount(2);
    ints->get(0) = 7;
    // Only entry 0 is checked afterwards: the entries from 2 on have no value a caller may count
    // on.
    ints->setCountForOverwrite(1000);
    EXPECT_EQ(ints->getCount(), 1000u);
    EXPECT_EQ(ints->get(0), 7) << "entries already there are kept";
    ints->setCountForOverwrite(1);
    EXPECT_EQ(ints->getCount(), 1u);

    // Texts and references start null, as with setCount; releasing the list then releases nothing
    // that was never set.
    zuSmartPointer<zuStringRefList> texts = zuCreate<zuStringRefList>();
    texts->setCountForOverwrite(64);
    for (uint32_t i = 0; i < 64; ++i) EXPECT_TRUE(texts->get(i).isNull());
    zuSmartPointer<zuObjectList> objects = zuCreate<zuObjectList>();
    objects->append(ints);
    // Grows from one entry to 64, so entries 1 to 63 are new.
    objects->setCountForOverwrite(64);
    EXPECT_EQ(objects->get(0), ints.get());
    for (uint32_t i = 1; i < 64; ++i) EXPECT_EQ(objects->get(i), nullptr);
}

} // namespace
