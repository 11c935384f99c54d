/*
 * Checks a growable list of parallel id and value arrays: how capacity advances with pushes, that
 * reserving keeps stored entries, and that copies own separate storage. Each test builds its own
 * lists, and the ASSERT checks on the zero result of Push and Reserve end a test before it reads
 * entries that were not stored.
 */
#include <gtest/gtest.h>

#include "FIdValueList.h"

namespace {

TEST(FIdValueListTest, PushGrowsByTenOrTheShortfall)
{
    FIdValueList list;
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCapacity(), 0);
    EXPECT_EQ(list.ids, nullptr);
    for (int i = 0; i < 25; ++i) {
        ASSERT_EQ(list.Push(i, i * 0.5f), 0);
        // Capacity steps by ten once the count passes a multiple of ten: i = 9 still sees 10, i =
        // 10 sees 20.
        EXPECT_EQ(list.GetCapacity(), (i / 10 + 1) * 10) << i;
    }
    // The value is left out here; entry 25 below pins its default to 1.0.
    ASSERT_EQ(list.Push(99), 0);
    EXPECT_EQ(list.GetCount(), 26);
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(list.GetId(i), i);
        EXPECT_EQ(list.GetValue(i), i * 0.5f);
    }
    EXPECT_EQ(list.GetId(25), 99);
    EXPECT_EQ(list.GetValue(25), 1.0f);
    list.Free();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCapacity(), 0);
    EXPECT_EQ(list.values, nullptr);
}

TEST(FIdValueListTest, ReserveKeepsEntriesAndAvoidsRegrowth)
{
    FIdValueList list;
    ASSERT_EQ(list.Push(3, 0.25f), 0);
    ASSERT_EQ(list.Reserve(44), 0);
    EXPECT_EQ(list.GetCapacity(), 44);
    EXPECT_EQ(list.GetId(0), 3);
    EXPECT_EQ(list.GetValue(0), 0.25f);
    for (int i = 1; i < 44; ++i) ASSERT_EQ(list.Push(i, 1.0f), 0);
    EXPECT_EQ(list.GetCapacity(), 44);
    ASSERT_EQ(list.Reserve(5), 0);  // never shrinks
    EXPECT_EQ(list.GetCapacity(), 44);
}

TEST(FIdValueListTest, AssignmentCopiesDeeply)
{
    FIdValueList a;
    for (int i = 0; i < 12; ++i) ASSERT_EQ(a.Push(i * 3, i + 0.5f), 0);
    FIdValueList b;
    ASSERT_EQ(b.Push(1, 1.0f), 0);
    b = a;
    EXPECT_EQ(b.GetCount(), 12);
    EXPECT_EQ(b.GetCapacity(), a.GetCapacity());
    EXPECT_NE(b.ids.get(), a.ids.get());
    // Writes through a's arrays must not show in b.
    a.ids[0] = -5;
    a.values[0] = -5.0f;
    EXPECT_EQ(b.GetId(0), 0);
    EXPECT_EQ(b.GetValue(0), 0.5f);
    EXPECT_EQ(b.GetId(11), 33);

    const FIdValueList& same = b;
    b = same;  // self-assignment keeps everything
    EXPECT_EQ(b.GetCount(), 12);
    EXPECT_EQ(b.GetValue(11), 11.5f);

    FIdValueList empty;
    // b holds 12 entries at this point, so the assignment has to drop its arrays too.
    b = empty;
    EXPECT_EQ(b.GetCount(), 0);
    EXPECT_EQ(b.ids, nullptr);

    const FIdValueList c(a);
    EXPECT_EQ(c.GetCount(), 12);
    EXPECT_EQ(c.GetId(0), -5);
}

}  // namespace
