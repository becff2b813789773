/*
 * Checks the byte buffer in its two reading modes, its growth, and the list on which deleted
 * buffer objects wait to be handed out again by new. That list is shared by the whole process, so
 * the tests compare its count with an earlier one or with a lower bound instead of an exact
 * number.
 */
#include "platform/stnlib/StnSimpleBuffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string Held(const CStnSimpleBuffer& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer.GetData()) + buffer.GetReadPosition(),
                     buffer.GetLength() - buffer.GetReadPosition());
}

TEST(StnSimpleBufferTest, RemoveOnReadTakesBytesOut) {
  CStnSimpleBuffer buffer(true);
  buffer.Append("0123456789", 10);
  char taken[3];
  EXPECT_EQ(3u, buffer.Read(3, taken));
  EXPECT_EQ("012", std::string(taken, 3));
  EXPECT_EQ(7u, buffer.GetLength());
  EXPECT_EQ("3456789", Held(buffer));
  // Asking for more than is held returns what was there, and a null target drops the bytes.
  EXPECT_EQ(7u, buffer.Read(100, nullptr));
  EXPECT_EQ(0u, buffer.GetLength());
}

TEST(StnSimpleBufferTest, ReadMovesThePositionAndGrowsByAQuarter) {
  CStnSimpleBuffer buffer;
  buffer.Append("abcd", 4);
  EXPECT_EQ(5u, buffer.GetCapacity());  // 4 + 4 / 4
  buffer.Append(nullptr, 4);            // counted, contents left as they are
  // Eight bytes are needed now, so the capacity becomes 8 + 8 / 4 = 10.
  EXPECT_EQ(8u, buffer.GetLength());
  EXPECT_EQ(10u, buffer.GetCapacity());
  EXPECT_EQ(2u, buffer.Read(2, nullptr));
  EXPECT_EQ(2u, buffer.GetReadPosition());
  EXPECT_EQ(8u, buffer.GetLength());
}

TEST(StnSimpleBufferTest, DeletedObjectsAreReusedMostRecentFirst) {
  auto* first = new CStnSimpleBuffer;
  auto* second = new CStnSimpleBuffer;
  second->Append("data", 4);
  const uint32_t waiting = CStnSimpleBuffer::RecycledCount();
  delete first;
  delete second;
  EXPECT_EQ(waiting + 2, CStnSimpleBuffer::RecycledCount());
  // The object deleted last comes back first, emptied of "data" and with the mode given to this
  // constructor, not its earlier one.
  auto* reused = new CStnSimpleBuffer(true);
  EXPECT_EQ(second, reused);
  EXPECT_EQ(0u, reused->GetLength());
  EXPECT_TRUE(reused->RemovesOnRead());
  delete reused;
}

TEST(StnSimpleBufferTest, RecycleListGrowsPastItsSlots) {
  std::vector<CStnSimpleBuffer*> made;
  for (int i = 0; i < 40; ++i) made.push_back(new CStnSimpleBuffer);
  for (CStnSimpleBuffer* buffer : made) delete buffer;
  EXPECT_GE(CStnSimpleBuffer::RecycledCount(), 40u);
  std::vector<CStnSimpleBuffer*> again;
  for (int i = 0; i < 40; ++i) again.push_back(new CStnSimpleBuffer);
  // Last in, first out: again[0] is made[39], and again[39] is made[0].
  for (int i = 0; i < 40; ++i) EXPECT_EQ(made[39 - i], again[i]);
  for (CStnSimpleBuffer* buffer : again) delete buffer;
}

TEST(StnSimpleBufferTest, RefusesToGrowPastFourGigabytes) {
  CStnSimpleBuffer buffer;
  buffer.Append("abc", 3);
  // 3 + 0xFFFFFFFF would wrap to 2 in 32 bits; the append is refused and the bytes held stay as
  // they were.
  EXPECT_FALSE(buffer.Append(nullptr, 0xFFFFFFFF));
  EXPECT_EQ(3u, buffer.GetLength());
  EXPECT_EQ("abc", Held(buffer));
}
}  // namespace
