#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "BlockQueue.h"

namespace {

// What one thread is handed until the queue is empty.
std::vector<int64_t> Drain(BlockQueue& queue, int me)
{
    std::vector<int64_t> got;
    for (int64_t item; (item = queue.Next(me)) >= 0;) got.push_back(item);
    return got;
}

}  // namespace

// A thread takes its own block in order from its own end before it takes anything else, then
// half of what is left of the fullest other block from its far end, in its own order.
TEST(BlockQueueTest, OwnBlockFirstThenTheOthersFromTheirFarEnd)
{
    const int64_t starts[] = {0, 3, 7};
    struct Case {
        bool fromBack;
        std::vector<int64_t> expected;
    };
    const Case cases[] = {
        // Own block 3..6 from the front; then the back halves of blocks 0 (0..2) and 2 (7..9),
        // the fuller one first each time (the first of equals), each taken from its front.
        {false, {3, 4, 5, 6, 1, 2, 8, 9, 0, 7}},
        {true, {6, 5, 4, 3, 1, 0, 8, 7, 2, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fromBack ? "from the back" : "from the front");
        BlockQueue queue;
        ASSERT_EQ(queue.Reset(10, starts, 3, c.fromBack), 0);
        EXPECT_EQ(Drain(queue, 1), c.expected);
        EXPECT_EQ(queue.Next(0), -1);
    }
}

// Threads that drain the queue together are handed every item exactly once, also when there
// are more threads than blocks, fewer, or a thread whose block does not exist.
TEST(BlockQueueTest, ThreadsTogetherTakeEveryItemOnce)
{
    for (int blocks : {1, 3, 8}) {
        for (int threads : {1, 4, 9}) {
            SCOPED_TRACE(testing::Message() << blocks << " blocks, " << threads << " threads");
            constexpr int64_t kItems = 20000;
            BlockQueue queue;
            ASSERT_EQ(queue.Reset(kItems, blocks), 0);
            std::vector<std::atomic<int>> taken(kItems);
            std::vector<std::thread> pool;
            for (int t = 0; t < threads; ++t)
                pool.emplace_back([&, t] {
                    for (int64_t item; (item = queue.Next(t)) >= 0;)
                        taken[static_cast<size_t>(item)].fetch_add(1);
                });
            for (std::thread& th : pool) th.join();
            int wrong = 0;
            for (const std::atomic<int>& n : taken) wrong += n.load() != 1;
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST(BlockQueueTest, RefusesBlocksOutOfOrderAndEmptyQueuesHandNothing)
{
    BlockQueue queue;
    const int64_t backwards[] = {0, 5, 3};
    EXPECT_EQ(queue.Reset(10, backwards, 3), -4);
    const int64_t beyond[] = {0, 11};
    EXPECT_EQ(queue.Reset(10, beyond, 2), -4);
    const int64_t late[] = {1, 4};
    EXPECT_EQ(queue.Reset(10, late, 2), -4);
    EXPECT_EQ(queue.Reset(10, 0), -4);
    EXPECT_EQ(queue.Reset(int64_t{1} << 33, 2), -4);
    EXPECT_EQ(queue.Next(0), -1);
    ASSERT_EQ(queue.Reset(0, 4), 0);
    EXPECT_EQ(queue.Next(2), -1);
    EXPECT_EQ(queue.Next(-1), -1);
}
