// Counted bands: passes over rows and fills and copies of blocks, done a band at a time with each
// band counted just before it runs, so that a stop ends the work between bands, the bands before
// done and the rest untouched; a whole pass counts its units once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "CountedRows.h"
#include "WorkCount.h"

namespace {

class CountedRowsTest : public testing::Test {
protected:
    void SetUp() override { previous = SetWorkStopForTests(uint64_t(1) << 50); }
    void TearDown() override
    {
        SetWorkStopForTests(previous);
        SetWorkHook(nullptr, nullptr);
    }
    uint64_t previous = 0;
};

// Bytes of a band at a cost a byte: kCountedBandNs worth of them.
size_t BandBytes(double nsPerByte) { return static_cast<size_t>(kCountedBandNs / nsPerByte); }

TEST_F(CountedRowsTest, AWholeFillOrCopyCountsItsBytesOnceAtTheirCost)
{
    // Three bands and a bit at 2 ns a byte.
    const double cost = 2.0;
    const size_t bytes = 3 * BandBytes(cost) + 1000;
    std::vector<unsigned char> from(bytes), to(bytes, 0);
    for (size_t i = 0; i < bytes; ++i) from[i] = static_cast<unsigned char>(i * 7 + 3);
    ResetWorkCount();
    ASSERT_TRUE(CountedCopy(to.data(), from.data(), bytes, cost));
    EXPECT_EQ(to, from);
    // 2 ns for each byte, within the count's rounding of each band to a sixteenth.
    EXPECT_GE(GetWorkCount(), 2 * bytes);
    EXPECT_LE(GetWorkCount(), 2 * bytes + 4);
    ResetWorkCount();
    ASSERT_TRUE(CountedFill(to.data(), 0x5A, bytes, cost));
    for (size_t i = 0; i < bytes; i += 4099) ASSERT_EQ(to[i], 0x5A) << i;
    EXPECT_EQ(to[bytes - 1], 0x5A);
    EXPECT_GE(GetWorkCount(), 2 * bytes);
    EXPECT_LE(GetWorkCount(), 2 * bytes + 4);
    // Typed values, counted by their bytes.
    std::vector<float> values(100000, 1.0f);
    ResetWorkCount();
    ASSERT_TRUE(CountedFillValues(values.data(), -2.5f, values.size(), 0.5));
    for (float v : values) ASSERT_EQ(v, -2.5f);
    EXPECT_EQ(GetWorkCount(), 200000u);
}

TEST_F(CountedRowsTest, AStopEndsAFillBetweenBandsTheRestUntouched)
{
    // Bands of 8 Mi bytes at 2 ns; the stop lets two bands and part of a third be counted.
    const double cost = 2.0;
    const size_t band = BandBytes(cost);
    const size_t bytes = 5 * band;
    std::vector<unsigned char> block(bytes, 0);
    SetWorkStopForTests(static_cast<uint64_t>(2.5 * band * cost));
    {
        FBoundedWork scope;
        EXPECT_FALSE(CountedFill(block.data(), 0xFF, bytes, cost));
        EXPECT_TRUE(WorkPastBound());
    }
    // The third band was counted past the stop and never written.
    EXPECT_EQ(block[0], 0xFF);
    EXPECT_EQ(block[2 * band - 1], 0xFF);
    EXPECT_EQ(block[2 * band], 0);
    EXPECT_EQ(block[bytes - 1], 0);
}

TEST_F(CountedRowsTest, AStopFromTheHookLeavesTheBlockUntouched)
{
    // The hook is due once its period has passed since the scope was armed: the fill's first
    // count calls it, and its answer stops the fill before the first band.
    struct Log {
        int calls = 0;
    } log;
    SetWorkHook(
        [](void* context) {
            ++static_cast<Log*>(context)->calls;
            return false;
        },
        &log);
    std::vector<unsigned char> block(1 << 20, 0), from(1 << 20, 9);
    {
        FBoundedWork scope;
        std::this_thread::sleep_for(std::chrono::milliseconds(kWorkHookPeriodMs + 5));
        EXPECT_FALSE(CountedCopy(block.data(), from.data(), block.size(), 1.0));
        EXPECT_TRUE(WorkStopped());
    }
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(block, std::vector<unsigned char>(1 << 20, 0));
}

TEST_F(CountedRowsTest, BandsOfRowsHoldAboutABandsTimeAndAtLeastOneRow)
{
    struct Case {
        int64_t rowPixels;
        double nsPerPixel;
        int64_t rows;
    };
    // 16 ms a band: 16e6 / (8000 x 2) = 1000 rows; a row dearer than a band is a band alone; a
    // row of nothing counts as one pixel.
    const Case cases[] = {{8000, 2.0, 1000}, {1 << 24, 4.0, 1}, {0, 1.0, 16000000}};
    for (const Case& c : cases)
        EXPECT_EQ(CountedBandRows(c.rowPixels, c.nsPerPixel), c.rows) << c.rowPixels;

    // Every row is passed once, in order, and counted once.
    std::vector<int> seen;
    ResetWorkCount();
    ASSERT_TRUE(ForCountedRows(3, 2502, 8000, 2.0, [&](int y0, int y1) {
        for (int y = y0; y <= y1; ++y) seen.push_back(y);
    }));
    ASSERT_EQ(seen.size(), 2500u);
    for (size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], 3 + static_cast<int>(i));
    EXPECT_EQ(GetWorkCount(), 2500u * 8000u * 2u);
}

}  // namespace
