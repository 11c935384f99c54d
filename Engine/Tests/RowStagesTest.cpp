#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>
#include <vector>

#include "RowStages.h"

namespace {

// Three stages over rows: the first writes each row, the second reads its own row and the rows
// around it (as a refraction reads the layers below), the third needs the whole second stage.
// Every piece runs once, and never before what it needs.
TEST(RowStagesTest, PiecesRunOnceAndAfterWhatTheyNeed)
{
    constexpr int64_t kRows = 300;
    constexpr int64_t kReach = 7;
    for (int threads : {1, 2, 3, 8}) {
        for (bool blocks : {false, true}) {
            SCOPED_TRACE(testing::Message() << threads << " threads"
                                            << (blocks ? ", blocks given, from the back" : ""));
            std::vector<std::atomic<int>> made(kRows), read(kRows);
            std::atomic<int> early{0}, last{0};
            std::vector<RowStage> stages(3);
            stages[0].count = kRows;
            stages[0].run = [&](int64_t i) { made[static_cast<size_t>(i)].fetch_add(1); };
            stages[1].count = kRows;
            stages[1].needs = [&](int64_t i, int64_t& first, int64_t& lastNeeded) {
                first = i - kReach;  // before the first row: held to the stage
                lastNeeded = i + kReach;
            };
            stages[1].run = [&](int64_t i) {
                for (int64_t k = std::max<int64_t>(0, i - kReach);
                     k <= std::min(kRows - 1, i + kReach); ++k)
                    if (made[static_cast<size_t>(k)].load() != 1) early.fetch_add(1);
                read[static_cast<size_t>(i)].fetch_add(1);
            };
            stages[2].count = 1;
            stages[2].run = [&](int64_t) {
                for (const std::atomic<int>& r : read)
                    if (r.load() != 1) early.fetch_add(1);
                last.fetch_add(1);
            };
            if (blocks) {
                for (int t = 0; t < threads; ++t) stages[1].starts.push_back(kRows * t / threads);
                stages[1].fromBack = true;
            }
            ASSERT_EQ(RunRowStages(stages, threads), 0);
            int wrong = 0;
            for (size_t i = 0; i < static_cast<size_t>(kRows); ++i)
                wrong += made[i].load() != 1 || read[i].load() != 1;
            EXPECT_EQ(wrong, 0);
            EXPECT_EQ(early.load(), 0);
            EXPECT_EQ(last.load(), 1);
        }
    }
}

// A stage that needs nothing of the one before (first > last) does not wait on it, and stages
// without pieces are passed over.
TEST(RowStagesTest, EmptyNeedsAndEmptyStages)
{
    std::atomic<int> runs{0};
    std::vector<RowStage> stages(4);
    stages[0].count = 0;
    stages[1].count = 5;
    stages[1].run = [&](int64_t) { runs.fetch_add(1); };
    stages[2].count = 3;
    stages[2].needs = [](int64_t, int64_t& first, int64_t& last) {
        first = 1;
        last = 0;
    };
    stages[2].run = [&](int64_t) { runs.fetch_add(10); };
    stages[3].count = -4;
    ASSERT_EQ(RunRowStages(stages, 4), 0);
    EXPECT_EQ(runs.load(), 35);
    std::vector<RowStage> none;
    EXPECT_EQ(RunRowStages(none, 4), 0);
}

// A piece whose allocation fails ends the run with -2, however many threads wait on that piece
// for the next stage; nothing of a stage that needed it runs, and the next run does all its work.
TEST(RowStagesTest, APieceOutOfMemoryEndsTheRunWithMinusTwo)
{
    constexpr int64_t kRows = 300;
    for (int threads : {1, 2, 8}) {
        for (int64_t failing : {int64_t{0}, int64_t{150}, kRows - 1}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, piece " << failing);
            std::vector<std::atomic<int>> made(kRows);
            std::atomic<int> after{0};
            std::vector<RowStage> stages(2);
            stages[0].count = kRows;
            stages[0].run = [&](int64_t i) {
                if (i == failing) throw std::bad_alloc();
                made[static_cast<size_t>(i)].fetch_add(1);
            };
            stages[1].count = kRows;
            stages[1].run = [&](int64_t) { after.fetch_add(1); };
            EXPECT_EQ(RunRowStages(stages, threads), -2);
            EXPECT_EQ(after.load(), 0);
            EXPECT_EQ(made[static_cast<size_t>(failing)].load(), 0);

            stages[0].run = [&](int64_t i) { made[static_cast<size_t>(i)].store(1); };
            ASSERT_EQ(RunRowStages(stages, threads), 0);
            EXPECT_EQ(after.load(), kRows);
            int missing = 0;
            for (const std::atomic<int>& m : made) missing += m.load() != 1;
            EXPECT_EQ(missing, 0);
        }
    }
}

}  // namespace
