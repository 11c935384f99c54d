// The glare pass's work as the program's turns see it: counted as it is done, a stamp at a time in
// lots, so that the program has its turns and a stop is seen within a lot, and the same bytes
// whatever the threads.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "FDib.h"
#include "FZGlare.h"
#include "HookTurns.h"
#include "OnThreads.h"
#include "RenderThreads.h"
#include "RenderTeam.h"
#include "WorkCount.h"

namespace {

// A 96 x 64 picture, every pixel bright: a stamp on every pixel.
constexpr int kW = 96, kH = 64;

// Glare at its costliest: the largest star of the most corners on every pixel, every pixel
// past the threshold.
FZGlare Costliest()
{
    FZGlare g;
    g.SetShape(FZGlare::kTypeStar, FZGlare::kMaxSize, 0.3f, FZGlare::kMaxCorners, 1.0f);
    g.SetInterval(1);
    g.SetSensitivity(1.0f);
    g.SetBrightness(1.0f);
    g.SetColorMode(FZGlare::kColorAuto);
    return g;
}

struct Sheet {
    std::vector<float> cells;
    std::vector<float*> rows;
    FDib picture, glare;
    Sheet() : cells(static_cast<size_t>(kW) * kH)
    {
        for (int y = 0; y < kH; ++y) {
            rows.push_back(cells.data() + static_cast<size_t>(y) * kW);
            for (int x = 0; x < kW; ++x) rows[y][x] = 0.5f + static_cast<float>((x * 7 + y * 3) % 11) * 0.1f;
        }
        EXPECT_EQ(picture.Create(kW, kH, 3, 0), 0);
        EXPECT_EQ(glare.Create(kW, kH, 3, 0), 0);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                picture.FillSpan(y, x, x, static_cast<uchar>(x * 2), static_cast<uchar>(y * 3),
                                 static_cast<uchar>(200 - x));
    }
    int Apply(FZGlare& g, FDib* addTo = nullptr)
    {
        return g.Apply(kW, kH, rows.data(), picture, FRect{0, 0, kW - 1, kH - 1}, glare,
                       addTo != nullptr, addTo);
    }
};

// The most the pass counts between two turns on one thread: a lot of its tally (a quarter of a
// millisecond, 262144 units) and the stretch that fills it. The largest stretch is a stamp over a
// band of 32 rows of the 96 pixels at 16 units a pixel and 100 for the stamp (49252), or a row of
// the 201 x 201 kernel's samples, 25 a cell at 10 units (50250), counted alone: 262144 + 50250.
constexpr uint64_t kGlareStretch = 262144 + 50250;

// Every stamp's window holds the whole 96 x 64 picture (a kernel of 201 reaches 100 pixels each
// way): 6144 stamps of 6144 pixels at 16 units at least.
constexpr uint64_t kLeastStampWork = uint64_t(6144) * 6144 * 16;

}  // namespace

// At its costliest the pass gives the program a turn at least every lot of counted work, and a
// stop asked anywhere in it is seen within a lot: Apply answers kWorkBoundCode.
TEST(FZGlareWorkTest, TheCostliestPassTurnsTheHookAndSeesAStop)
{
    OnThreads one(1);
    uint64_t whole = 0;
    {
        FZGlare g = Costliest();
        Sheet sheet;
        HookTurns turns;
        FBoundedWork scope(kNoWorkBound);
        turns.Start();
        ASSERT_EQ(sheet.Apply(g), 0);
        turns.Stop();
        whole = turns.Counted();
        EXPECT_GT(whole, kLeastStampWork);
        EXPECT_LE(turns.LongestStretch(), kGlareStretch);
        EXPECT_GT(turns.Turns(), static_cast<int>(kLeastStampWork / kGlareStretch));
    }
    // Stopped while the kernel is built, while cells are summed and while bands are stamped.
    for (uint64_t stop : {uint64_t(100'000), whole / 3, whole - whole / 5}) {
        SCOPED_TRACE(stop);
        FZGlare g = Costliest();
        Sheet sheet;
        SetWorkStopForTests(stop);
        int code = 0;
        uint64_t counted = 0;
        {
            FBoundedWork scope(kNoWorkBound);
            code = sheet.Apply(g);
            counted = GetWorkCount();
            EXPECT_TRUE(WorkStopped());
        }
        SetWorkStopForTests(0);
        EXPECT_EQ(code, kWorkBoundCode);
        EXPECT_LE(counted, stop + kGlareStretch);
    }
}

// The costliest pass gives the same glare, and the same picture with it added, on one thread and
// on three, made whole or with the rows as the compositor makes them.
TEST(FZGlareWorkTest, TheCostliestPassGivesTheSameBytesOnAnyThreads)
{
    std::vector<uchar> glareBytes[2], pictureBytes[2];
    int at = 0;
    for (int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        OnThreads set(threads);
        FZGlare g = Costliest();
        Sheet sheet;
        FDib out(sheet.picture);
        ASSERT_EQ(sheet.Apply(g, &out), 0);
        const uchar* gl = sheet.glare.GetData();
        glareBytes[at].assign(gl, gl + sheet.glare.GetDataSize());
        pictureBytes[at].assign(out.GetData(), out.GetData() + out.GetDataSize());

        // The same made with the rows: a row's brightness is there once its row has run.
        Sheet rows;
        std::vector<float> source(rows.cells);
        std::fill(rows.cells.begin(), rows.cells.end(), 0.0f);
        FDib rowsOut(rows.picture);
        FZGlare::Pass pass;
        ASSERT_EQ(g.Begin(kW, kH, rows.rows.data(), rows.picture, FRect{0, 0, kW - 1, kH - 1},
                          rows.glare, true, pass),
                  0);
        ASSERT_EQ(g.SumAndStamp(pass, 0, kH - 1, kW,
                                [&](int y) {
                                    std::copy_n(source.data() + static_cast<size_t>(y) * kW, kW,
                                                rows.rows[y]);
                                },
                                &rowsOut),
                  0);
        ASSERT_EQ(g.Finish(pass, &rowsOut), 0);
        EXPECT_EQ(std::memcmp(rows.glare.GetData(), gl, glareBytes[at].size()), 0);
        EXPECT_EQ(std::memcmp(rowsOut.GetData(), out.GetData(), pictureBytes[at].size()), 0);
        ++at;
    }
    EXPECT_TRUE(glareBytes[0] == glareBytes[1]);
    EXPECT_TRUE(pictureBytes[0] == pictureBytes[1]);
    // Not a blank: the glare lit the picture.
    EXPECT_FALSE(pictureBytes[0] == std::vector<uchar>(pictureBytes[0].size(), 0));
}
