/*
 * Checks a bounded queue whose items are a data block with an optional side block. Push stores an
 * item and Pop takes out the oldest one, cut to the reader's buffer; when the queue is full, a
 * push succeeds at the cost of the oldest item. The tests cover order, refused arguments, the
 * dropping, the stop mark, and a writer and a reader on separate threads.
 */
#include "TBVideo/src/Base/CDynamicFifo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

TEST(CDynamicFifo, PopsInArrivalOrderWithSideBlocksAndCutsToTheCallersCapacity)
{
    CDynamicFifo fifo(10);
    const std::uint8_t first[] = {1, 2, 3, 4, 5, 6};
    const std::uint8_t second[] = {9, 8};
    const std::int32_t size[] = {640, 480};
    // The side block travels as raw bytes: two 32-bit integers, so 8 bytes, which the first Pop
    // must return together with the data of the same item.
    ASSERT_TRUE(fifo.Push(first, sizeof first, reinterpret_cast<const std::uint8_t*>(size), sizeof size));
    ASSERT_TRUE(fifo.Push(second, sizeof second, nullptr, 0));
    EXPECT_EQ(fifo.GetCount(), 2);

    std::uint8_t buffer[4] = {};
    std::int32_t side[2] = {};
    std::int32_t length = -1;
    std::int32_t sideLength = -1;
    ASSERT_TRUE(fifo.Pop(buffer, sizeof buffer, &length, reinterpret_cast<std::uint8_t*>(side), sizeof side, &sideLength));
    // Six bytes meet a buffer of four, and the reported length is what was copied, not what was
    // stored. The two bytes left over are gone, as the next Pop returns the second item.
    EXPECT_EQ(length, 4);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 4), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(sideLength, 8);
    EXPECT_EQ(side[0], 640);
    EXPECT_EQ(side[1], 480);

    // A reader that does not want the side block may pass null for both its buffer and its length.
    ASSERT_TRUE(fifo.Pop(buffer, sizeof buffer, &length, nullptr, 0, nullptr));
    EXPECT_EQ(length, 2);
    EXPECT_EQ(buffer[0], 9);
    EXPECT_EQ(buffer[1], 8);
    EXPECT_FALSE(fifo.Pop(buffer, sizeof buffer, &length, nullptr, 0, nullptr));
    EXPECT_EQ(fifo.GetCount(), 0);
}

TEST(CDynamicFifo, RefusesInconsistentPushesAndPopsWithoutABuffer)
{
    const std::uint8_t data[] = {1};
    struct Case {
        const char* what;
        const std::uint8_t* data;
        std::int32_t length;
        const std::uint8_t* side;
        std::int32_t sideLength;
    };
    // Data must be present with a positive length. A side block is optional, but its pointer and
    // length must agree: either both are given or neither is.
    const Case cases[] = {
        {"no data", nullptr, 1, nullptr, 0},
        {"empty data", data, 0, nullptr, 0},
        {"negative length", data, -5, nullptr, 0},
        {"side block without length", data, 1, data, 0},
        {"side length without block", data, 1, nullptr, 4},
        {"negative side length", data, 1, data, -1},
    };
    CDynamicFifo fifo(4);
    for (const Case& c : cases) {
        EXPECT_FALSE(fifo.Push(c.data, c.length, c.side, c.sideLength)) << c.what;
    }
    EXPECT_EQ(fifo.GetCount(), 0);
    ASSERT_TRUE(fifo.Push(data, 1, nullptr, 0));
    std::int32_t length = 0;
    // A refused Pop must not consume the item, so the count stays at one.
    EXPECT_FALSE(fifo.Pop(nullptr, 10, &length, nullptr, 0, nullptr));
    EXPECT_EQ(fifo.GetCount(), 1);
}

TEST(CDynamicFifo, AFullQueueDropsTheOldestItem)
{
    CDynamicFifo fifo(3);
    // With room for three, the push of 4 drops 1 and the push of 5 drops 2. Both pushes still
    // report success; the loss shows only in the dropped count.
    for (std::uint8_t n = 1; n <= 5; ++n) {
        ASSERT_TRUE(fifo.Push(&n, 1, nullptr, 0));
    }
    EXPECT_EQ(fifo.GetCount(), 3);
    EXPECT_EQ(fifo.GetDroppedCount(), 2);
    std::vector<int> popped;
    std::uint8_t value = 0;
    std::int32_t length = 0;
    while (fifo.Pop(&value, 1, &length, nullptr, 0, nullptr)) {
        popped.push_back(value);
    }
    EXPECT_EQ(popped, (std::vector<int>{3, 4, 5}));
}

TEST(CDynamicFifo, ClearEmptiesAndStopOnlyMarksTheQueue)
{
    CDynamicFifo fifo(4);
    const std::uint8_t data[] = {7, 7};
    ASSERT_TRUE(fifo.Push(data, 2, nullptr, 0));
    EXPECT_FALSE(fifo.IsStopped());
    fifo.Stop();
    EXPECT_TRUE(fifo.IsStopped());
    // A stopped queue still hands out what it holds: readers decide what stopping means.
    std::uint8_t buffer[2];
    std::int32_t length = 0;
    EXPECT_TRUE(fifo.Pop(buffer, 2, &length, nullptr, 0, nullptr));
    // Pushing also works while the queue is stopped, which gives Clear something to remove before
    // Start takes the mark away.
    ASSERT_TRUE(fifo.Push(data, 2, nullptr, 0));
    fifo.Clear();
    EXPECT_EQ(fifo.GetCount(), 0);
    fifo.Start();
    EXPECT_FALSE(fifo.IsStopped());
}

// The writer never waits for the reader, so with 2000 items and room for eight some may be
// dropped. The test therefore demands whole items in rising order, but not all of them.
TEST(CDynamicFifo, AReaderOnAnotherThreadSeesWholeItemsInOrder)
{
    CDynamicFifo fifo(8);
    constexpr int kItems = 2000;
    std::thread writer([&fifo] {
        for (std::int32_t n = 0; n < kItems; ++n) {
            std::int32_t block[16];
            // All 16 words and the side block carry the same number, so an item mixed from two
            // pushes would show up as unequal words.
            for (std::int32_t& word : block) word = n;
            fifo.Push(reinterpret_cast<const std::uint8_t*>(block), sizeof block, reinterpret_cast<const std::uint8_t*>(&n),
                      sizeof n);
        }
        // The end marker is known by its length of 1, where ordinary items have 64 bytes. If the
        // queue is full it pushes out the oldest item, so item 1999 just ahead of it remains.
        const std::uint8_t end = 0xFF;
        fifo.Push(&end, 1, nullptr, 0);
    });
    std::int32_t last = -1;
    for (;;) {
        std::int32_t block[16] = {};
        std::int32_t side = -1;
        std::int32_t length = 0;
        std::int32_t sideLength = 0;
        if (!fifo.Pop(reinterpret_cast<std::uint8_t*>(block), sizeof block, &length, reinterpret_cast<std::uint8_t*>(&side),
                      sizeof side, &sideLength)) {
            // An empty queue only means that the writer is behind, so the reader tries again; the
            // marker alone ends the loop.
            std::this_thread::yield();
            continue;
        }
        if (length == 1) break;
        ASSERT_EQ(length, static_cast<std::int32_t>(sizeof block));
        for (std::int32_t word : block) ASSERT_EQ(word, side);
        // Numbers may jump where items were dropped, but they must never repeat or go back.
        ASSERT_GT(side, last);
        last = side;
    }
    writer.join();
    EXPECT_EQ(last, kItems - 1);  // the newest item always survives the drops
}
