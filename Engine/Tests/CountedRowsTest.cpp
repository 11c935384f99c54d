// Counted bands: passes over rows and fills and copies of blocks, done a band at a time with each
// band counted just before it runs, so that a stop ends the work between bands, the bands before
// done and the rest untouched; a whole pass counts its units once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "CountedRows.h"
#include "WorkCount.h"

namespace {

class CountedRowsTest : public testing::Test {
protected:
    void SetUp() override { previous = SetWorkStopForTests(uint64_t(1) << 50); }
    // Puts back what a case changed, however the case ended (a failed check returns early).
    void TearDown() override
    {
        SetWorkStopForTests(previous);
        SetWorkHook(nullptr, nullptr);
        if (periodSet) SetWorkHookPeriodNsForTests(previousPeriod);
    }
    // Sets the hook's period for the case; TearDown puts back the one before.
    void SetHookPeriodNs(int64_t ns)
    {
        const int64_t before = SetWorkHookPeriodNsForTests(ns);
        if (!periodSet) previousPeriod = before;
        periodSet = true;
    }
    uint64_t previous = 0;
    int64_t previousPeriod = 0;
    bool periodSet = false;
};

// Bytes of a band at a cost a byte: kCountedBandNs worth of them.
size_t BandBytes(double nsPerByte) { return static_cast<size_t>(kCountedBandNs / nsPerByte); }

TEST_F(CountedRowsTest, AWholeFillOrCopyCountsItsBytesOnceAtTheirCost)
{
    // Three bands and a bit at 16 ns a byte (bands of a mebibyte).
    const double cost = 16.0;
    const size_t bytes = 3 * BandBytes(cost) + 1000;
    std::vector<unsigned char> from(bytes), to(bytes, 0);
    for (size_t i = 0; i < bytes; ++i) from[i] = static_cast<unsigned char>(i * 7 + 3);
    ResetWorkCount();
    ASSERT_TRUE(CountedCopy(to.data(), from.data(), bytes, cost));
    EXPECT_EQ(to, from);
    // 16 ns for each byte, within the count's rounding of each band to a sixteenth.
    EXPECT_GE(GetWorkCount(), 16 * bytes);
    EXPECT_LE(GetWorkCount(), 16 * bytes + 4);
    ResetWorkCount();
    ASSERT_TRUE(CountedFill(to.data(), 0x5A, bytes, cost));
    for (size_t i = 0; i < bytes; i += 4099) ASSERT_EQ(to[i], 0x5A) << i;
    EXPECT_EQ(to[bytes - 1], 0x5A);
    EXPECT_GE(GetWorkCount(), 16 * bytes);
    EXPECT_LE(GetWorkCount(), 16 * bytes + 4);
    // Typed values, counted by their bytes.
    std::vector<float> values(100000, 1.0f);
    ResetWorkCount();
    ASSERT_TRUE(CountedFillValues(values.data(), -2.5f, values.size(), 0.5));
    for (float v : values) ASSERT_EQ(v, -2.5f);
    EXPECT_EQ(GetWorkCount(), 200000u);
}

TEST_F(CountedRowsTest, AStopEndsAFillBetweenBandsTheRestUntouched)
{
    // Bands of 1 Mi bytes at 16 ns; the stop lets two bands and part of a third be counted.
    const double cost = 16.0;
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

// A band of a fill or copy is about a band's time at the byte's weight, but never more than 2 MiB
// however cheap the byte is weighed, nor less than 64 KiB however dear: the first touch of a
// fresh table, weighed at a nanosecond a byte, takes several times that on a busy machine.
TEST_F(CountedRowsTest, BandsOfBytesStayWithinTwoMebibytes)
{
    const struct {
        double nsPerByte;
        size_t itemBytes;
        size_t bandBytes;  // the largest band
    } cases[] = {
        {1.0, 1, size_t(2) << 20},         // a fresh table: 16 MiB of weight, held to 2 MiB
        {0.1, 1, size_t(2) << 20},         // memory in use
        {0.25, 6, (size_t(2) << 20) / 6 * 6},  // packed normals: whole items only
        {16.0, 1, 1000000},                // a costly byte: 16 ms of them
        {1000.0, 1, 65536},                // dearer still: a few pages all the same
        {1.0, size_t(3) << 20, size_t(3) << 20},  // an item larger than a band is a band
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nsPerByte << " ns, items of " << c.itemBytes);
        const size_t count = (size_t(64) << 20) / c.itemBytes;
        size_t largest = 0, covered = 0;
        ForCountedItems(count, c.itemBytes, c.nsPerByte, [&](size_t first, size_t n) {
            EXPECT_EQ(first, covered);
            covered += n;
            largest = std::max(largest, n * c.itemBytes);
        });
        EXPECT_EQ(covered, count);
        EXPECT_EQ(largest, c.bandBytes);
    }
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

namespace {

// The user's stop asked for while a band is worked on: the band marks it and waits out the
// hook's period, so that the next band's count calls the hook, whose answer stops the work there.
struct UserStop {
    bool asked = false;
    int calls = 0;
    static bool Answer(void* context)
    {
        UserStop& stop = *static_cast<UserStop*>(context);
        ++stop.calls;
        return !stop.asked;
    }
    void Ask()
    {
        asked = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(kWorkHookPeriodMs + 5));
    }
};

}  // namespace

// Passes over rows and over items stopped by the user in their third band: the variants that
// finish what they begin do every band all the same, counted only up to the band whose count the
// stop answered, and say that they were stopped; the others stop after the band in which the stop
// came, the rest not done.
TEST_F(CountedRowsTest, AStoppedPassEndsWithItsBandOrFinishesWhenItMust)
{
    struct Case {
        const char* name;
        size_t units;      // rows or items
        size_t bandUnits;  // in a band
        double unitNs;     // one unit's cost, in weighed units
        std::function<bool(const std::function<void(size_t, size_t)>&, bool)> run;
    };
    // 16 ms a band: rows of 1000 pixels at 1000 ns are 16 rows a band; items of 100000 bytes at
    // 16 ns a byte are 10 items a band.
    const Case cases[] = {
        {"rows", 100, 16, 1000.0 * 1000.0,
         [](const std::function<void(size_t, size_t)>& visit, bool whole) {
             return ForCountedRows(
                 0, 99, 1000, 1000.0,
                 [&](int y0, int y1) {
                     visit(static_cast<size_t>(y0), static_cast<size_t>(y1 - y0 + 1));
                 },
                 whole);
         }},
        {"items", 100, 10, 100000.0 * 16.0,
         [](const std::function<void(size_t, size_t)>& visit, bool whole) {
             return ForCountedItems(100, 100000, 16.0, visit, whole);
         }},
    };
    for (const Case& c : cases) {
        for (bool whole : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (whole ? " whole" : " stopping"));
            UserStop stop;
            SetWorkHook(&UserStop::Answer, &stop);
            std::vector<int> done(c.units, 0);
            int bands = 0;
            bool answer = true;
            uint64_t counted = 0;
            {
                FBoundedWork scope(kNoWorkBound);
                answer = c.run(
                    [&](size_t first, size_t n) {
                        for (size_t i = first; i < first + n; ++i) ++done[i];
                        if (++bands == 3) stop.Ask();
                    },
                    whole);
                EXPECT_TRUE(WorkStopped());
                counted = GetWorkCount();
            }
            SetWorkHook(nullptr, nullptr);
            EXPECT_FALSE(answer);
            EXPECT_GE(stop.calls, 1);
            const size_t upTo = whole ? c.units : 3 * c.bandUnits;
            for (size_t i = 0; i < c.units; ++i) ASSERT_EQ(done[i], i < upTo ? 1 : 0) << i;
            // Four bands counted: the three done and the one whose count the stop answered.
            EXPECT_EQ(counted, static_cast<uint64_t>(4 * c.bandUnits * c.unitNs));
        }
    }
}

namespace {

// A value whose assignment asks for the user's stop at one element of a fill.
struct Marked {
    int value = 0;
    static inline Marked* stopAt = nullptr;
    static inline UserStop* stop = nullptr;
    Marked& operator=(const Marked& other)
    {
        value = other.value;
        if (this == stopAt) stop->Ask();
        return *this;
    }
};

}  // namespace

// A typed fill stopped part way: done whole it still sets every element, else it ends with the
// band in which the stop came.
TEST_F(CountedRowsTest, AStoppedFillOfValuesEndsWithItsBandOrFinishesWhole)
{
    // Elements of 4 bytes at 1000 ns a byte: a band holds at least 64 KiB, 16384 of them, and
    // the stop comes in the second band.
    constexpr size_t kCount = 5 * 16384, kBand = 16384, kStopAt = 16384 + 500;
    for (bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "whole" : "stopping");
        static_assert(sizeof(Marked) == 4);
        std::vector<Marked> values(kCount);
        UserStop stop;
        Marked::stopAt = &values[kStopAt];
        Marked::stop = &stop;
        SetWorkHook(&UserStop::Answer, &stop);
        Marked seven;
        seven.value = 7;
        bool answer = true;
        {
            FBoundedWork scope(kNoWorkBound);
            answer = CountedFillValues(values.data(), seven, kCount, 1000.0, whole);
        }
        SetWorkHook(nullptr, nullptr);
        Marked::stopAt = nullptr;
        EXPECT_FALSE(answer);
        const size_t upTo = whole ? kCount : 2 * kBand;
        for (size_t i = 0; i < kCount; ++i) ASSERT_EQ(values[i].value, i < upTo ? 7 : 0) << i;
    }
}

// Stopped by the user before their first band, the fills and copies that must finish write every
// byte and say that they were stopped; the others write nothing.
TEST_F(CountedRowsTest, FillsAndCopiesThatMustFinishWriteEverythingAfterAStop)
{
    // Four bands and a bit at 100 ns a byte (160000 bytes a band).
    constexpr size_t kBytes = 4 * 160000 + 777;
    std::vector<unsigned char> from(kBytes);
    for (size_t i = 0; i < kBytes; ++i) from[i] = static_cast<unsigned char>(i * 13 + 5);
    const std::vector<unsigned char> filled(kBytes, 0xA5), untouched(kBytes, 0);
    std::vector<float> values;
    std::vector<unsigned char> block;
    struct Case {
        const char* name;
        std::function<bool()> run;
        std::function<bool()> finished;  // every byte written as asked
        bool finishes;
    };
    const Case cases[] = {
        {"fill all", [&] { return CountedFillAll(block.data(), 0xA5, kBytes, 100.0); },
         [&] { return block == filled; }, true},
        {"copy all", [&] { return CountedCopyAll(block.data(), from.data(), kBytes, 100.0); },
         [&] { return block == from; }, true},
        {"fill", [&] { return CountedFill(block.data(), 0xA5, kBytes, 100.0); },
         [&] { return block == filled; }, false},
        {"copy", [&] { return CountedCopy(block.data(), from.data(), kBytes, 100.0); },
         [&] { return block == from; }, false},
        {"values whole",
         [&] { return CountedFillValues(values.data(), 2.5f, values.size(), 100.0, true); },
         [&] { return std::count(values.begin(), values.end(), 2.5f) == long(values.size()); },
         true},
        {"values", [&] { return CountedFillValues(values.data(), 2.5f, values.size(), 100.0); },
         [&] { return std::count(values.begin(), values.end(), 2.5f) == long(values.size()); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        block = untouched;
        values.assign(kBytes / 4, 0.0f);
        UserStop stop;
        stop.asked = true;
        SetWorkHook(&UserStop::Answer, &stop);
        bool answer = true;
        {
            FBoundedWork scope(kNoWorkBound);
            std::this_thread::sleep_for(std::chrono::milliseconds(kWorkHookPeriodMs + 5));
            answer = c.run();
            EXPECT_TRUE(WorkStopped());
        }
        SetWorkHook(nullptr, nullptr);
        EXPECT_FALSE(answer);
        EXPECT_EQ(stop.calls, 1);
        EXPECT_EQ(c.finished(), c.finishes);
        if (!c.finishes) {
            EXPECT_EQ(block, untouched);
            EXPECT_EQ(std::count(values.begin(), values.end(), 0.0f), long(values.size()));
        }
    }
}

// What must finish once begun gives the program's hook its turn before every band after a stop as
// well, so that the window keeps its turns while a stopped request puts its part back and lets
// its tables go; the hook's answer then is not taken, and a refusal does not become a stop.
TEST_F(CountedRowsTest, WhatMustFinishGivesTheHookItsTurnsAfterTheWorkHasEnded)
{
    SetHookPeriodNs(0);
    // Four bands and a bit at 100 ns a byte (160000 bytes a band); rows of 160000 pixels at
    // 100 ns, a band each.
    constexpr size_t kBytes = 4 * 160000 + 777;
    std::vector<unsigned char> block(kBytes, 0);
    // Pages handed back a band of 2 MiB at a time: 8 MiB and a bit, five bands.
    const size_t releasedBytes = (size_t(8) << 20) + 4096;
    std::unique_ptr<unsigned char[]> released(new unsigned char[releasedBytes]);
    std::memset(released.get(), 1, releasedBytes);
    struct Case {
        const char* name;
        std::function<void()> run;
        int turns;  // at least, after the call that ended the work
    };
    const Case cases[] = {
        {"fill all", [&] { CountedFillAll(block.data(), 0xA5, kBytes, 100.0); }, 4},
        {"rows whole",
         [&] { ForCountedRows(0, 4, 160000, 100.0, [](int, int) {}, true); }, 4},
        {"release in turns", [&] { ReleaseInTurns(released.get(), releasedBytes); }, 4},
        {"counted release", [&] { CountedRelease(released.get(), releasedBytes); }, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserStop stop;
        stop.asked = true;
        SetWorkHook(&UserStop::Answer, &stop);
        {
            FBoundedWork scope(kNoWorkBound);
            EXPECT_FALSE(PollWork());
            ASSERT_EQ(stop.calls, 1);
            c.run();
            EXPECT_TRUE(WorkStopped());
        }
        EXPECT_GE(stop.calls - 1, c.turns);
    }
    // Refused for its known whole, not stopped: the hook's turns while the rest finishes answer
    // false, and the work stays refused, not stopped.
    UserStop stop;
    stop.asked = true;
    SetWorkHook(&UserStop::Answer, &stop);
    {
        FBoundedWork scope(1000);
        EXPECT_FALSE(WorkWithinBound(uint64_t(1) << 40, 1.0));
        CountedFillAll(block.data(), 0x5A, kBytes, 100.0);
        EXPECT_GE(stop.calls, 4);
        EXPECT_TRUE(WorkPastBound());
        EXPECT_FALSE(WorkStopped());
    }
    EXPECT_EQ(std::count(block.begin(), block.end(), 0x5A), long(kBytes));
    SetWorkHook(nullptr, nullptr);
}

