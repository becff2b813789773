/*
 * Fixes the bit layout of object ids and the growth rules of the array template. An id has the
 * global flag in the top bit, 11 bits of table index and 20 bits of object index. FormObjectID
 * counts up first and then packs the three parts.
 */
#include <gtest/gtest.h>

#include "ndf/trunk/src/NdfCore/CNDFArrayBase.h"
#include "ndf/trunk/src/NdfCore/CNDFIDObject.h"
#include "ndf/trunk/src/NdfCore/NDFObjectID.h"

TEST(NDFObjectIDTest, GlobalIdsDrawFromOneProcessCounter)
{
    CNDFIDObject object;
    // The counter is static and shared by the whole process, so it is reset to make the expected
    // numbers independent of earlier tests.
    CNDFIDObject::s_dwGlobalObjectIndex = 0;
    EXPECT_EQ(object.FormObjectID(5, true, nullptr), 0x80500001u);
    EXPECT_EQ(object.FormObjectID(9, true, nullptr), 0x80900002u);
    EXPECT_EQ(object.GetObjectID(), 0u) << "the object's own id is left alone";
}

TEST(NDFObjectIDTest, LocalIdsDrawFromTheCallersCounterAndKeepElevenTableBits)
{
    CNDFIDObject object;
    uint32_t counter = 0;
    EXPECT_EQ(object.FormObjectID(3, false, &counter), 0x00300001u);
    EXPECT_EQ(counter, 1u);
    // 0x0801 is cut to its low 11 bits, which leaves table 1; the extra bit would otherwise land
    // on the global flag.
    EXPECT_EQ(object.FormObjectID(0x0801, false, &counter), 0x00100002u);
    counter = 0x000FFFFF;
    // The 20 index bits are full, and another step would carry into the table bits. The counter is
    // not moved either.
    EXPECT_EQ(object.FormObjectID(3, false, &counter), 0u) << "an exhausted counter gives no id";
    EXPECT_EQ(counter, 0x000FFFFFu);
}

TEST(NDFObjectIDTest, IdParts)
{
    EXPECT_TRUE(IsGlobalID(0x80500001));
    EXPECT_FALSE(IsGlobalID(0x00500001));
    EXPECT_EQ(GetTableIndex(0x80500001), 5);
    EXPECT_EQ(GetObjectIndex(0x80500001), 1u);
    EXPECT_EQ(GetTableIndex(0xFFFFFFFF), 0x7FF);
}

TEST(NDFObjectIDTest, ArrayGrowsBySixteenAndKeepsUniqueElements)
{
    CNDFArrayBase<void*, 16> array;
    int values[17];
    // With true, Add refuses a value that is already present; with false it accepts the duplicate.
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(array.Add(&values[i], true));
    EXPECT_EQ(array.GetCapacity(), 16u);
    EXPECT_TRUE(array.Add(&values[16], true));
    EXPECT_EQ(array.GetCapacity(), 32u);
    EXPECT_FALSE(array.Add(&values[3], true));
    EXPECT_EQ(array.GetCount(), 17u);
    EXPECT_TRUE(array.Add(&values[3], false));
    EXPECT_EQ(array.Find(&values[5]), 5);
    EXPECT_TRUE(array.RemoveAt(0));
    // Removal closes the gap, so later elements move down by one.
    EXPECT_EQ(array[0], &values[1]);
    EXPECT_EQ(array[100], nullptr);
    // Eighteen elements less one leaves 17, so index 17 is just past the end.
    EXPECT_FALSE(array.RemoveAt(17));
    array.RemoveAll();
    EXPECT_EQ(array.GetCount(), 0u);
    EXPECT_EQ(array.GetCapacity(), 0u);
}
