#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "FMetaballField.h"
#include "FZEffectNet.h"
#include "FZPart.h"
#include "StampTestKit.h"
#include "WorkCount.h"

#if defined(__SANITIZE_ADDRESS__)
#define NET_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NET_TEST_ASAN 1
#endif
#endif
#ifdef NET_TEST_ASAN
// The address sanitizer's count of the bytes its allocator hands out.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

using stamptest::Take;

const uchar kGreen[3] = {30, 200, 60};

TEST(FZEffectNetTest, SettersClamp)
{
    FZEffectNet e;
    e.SetPitch(0.5f);
    e.SetLineWidth(0.0f);
    e.SetOutlineWidth(-3.0f);
    e.SetHeight(-1.0f);
    e.SetPattern(99);
    EXPECT_FLOAT_EQ(e.pitch, 1.0f);
    EXPECT_FLOAT_EQ(e.lineWidth, 1.0f);
    EXPECT_FLOAT_EQ(e.outlineWidth, 1.0f);
    EXPECT_FLOAT_EQ(e.height, 0.0f);
    EXPECT_EQ(e.pattern, 99);
}

TEST(FZEffectNetTest, BothFlagsOffLeavesThePartAlone)
{
    FZPart part;
    stamptest::MakeSquare(part, 30, 30, 5, 5, 20, 1.0f, kGreen);
    const auto before = Take(part);
    FZEffectNet e;
    e.SetNetOn(0);
    e.SetOutlineOn(0);
    int l = 9, r = 9, t = 9, b = 9;
    EXPECT_EQ(e.Apply(part, l, r, t, b), 0);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(Take(part), before);
}

TEST(FZEffectNetTest, CanvasGrowthFollowsTheWiderOfTheTwoLines)
{
    struct Case {
        int net, outline, margin;
    };
    for (const Case c : {Case{1, 1, 7}, Case{1, 0, 6}, Case{0, 1, 7}}) {
        FZPart part;
        ASSERT_EQ(part.Create(0, 0, 10, 10, 0.0f), 0);
        FZEffectNet e;
        e.SetNetOn(c.net);
        e.SetOutlineOn(c.outline);
        int l, r, t, b;
        ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
        EXPECT_EQ(l, c.margin);
        EXPECT_EQ(r, c.margin);
        EXPECT_EQ(t, c.margin);
        EXPECT_EQ(b, c.margin);
        int w, h;
        part.GetSize(w, h);
        EXPECT_EQ(w, 10 + 2 * c.margin);
        EXPECT_EQ(stamptest::CountCovered(part), 0);
    }
}

TEST(FZEffectNetTest, HorizontalLinesLieHalfAPitchIntoTheBox)
{
    FZPart part;
    stamptest::MakeSquare(part, 120, 120, 10, 10, 100, 2.0f, kGreen);
    FZEffectNet e;
    e.SetPattern(0);
    e.SetOutlineOn(0);
    int l, r, t, b;
    ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
    int px, py;
    part.GetPos(px, py);
    // Sheet rows: the square starts at Y0 = 10; lines at Y0 + 10, 30, 50, 70, 90.
    auto rateAt = [&](int sx, int sy) { return part.GetRateRows()[sy - py][sx - px]; };
    for (const int line : {20, 40, 60, 80, 100}) {
        EXPECT_GE(rateAt(60, line), 200) << line;
        EXPECT_GE(rateAt(60, line - 1), 200) << line;
        // Nothing between the lines.
        if (line < 100) {
            EXPECT_EQ(rateAt(60, line + 3), 0) << line;
            EXPECT_EQ(rateAt(60, line + 10), 0) << line;
            EXPECT_EQ(rateAt(60, line + 16), 0) << line;
        }
    }
    // Lines run across the whole box and the domes stand on the sampled height.
    EXPECT_GE(rateAt(11, 40), 128);
    EXPECT_GE(rateAt(108, 40), 128);
    EXPECT_NEAR(stamptest::MaxHeight(part), 2.0f + 3.3333333f * 0.5f * 0.5f, 0.1f);
    FRect box;
    ASSERT_TRUE(stamptest::SheetBox(part, box));
    EXPECT_NEAR(box.top, 18, 1);
    EXPECT_NEAR(box.bottom, 101, 1);
}

TEST(FZEffectNetTest, EveryPatternDrawsAndUnknownPatternsDrawOnlyTheRim)
{
    struct Case {
        int pattern;
        bool centreCovered;
    };
    // With a pitch of 40 on the box 10..50 every family has one line through the centre
    // (30, 30): half a pitch in for the straight lines, from the corners for the diagonals.
    for (const Case c : {Case{0, true}, Case{1, true}, Case{13, true}, Case{11, true},
                         Case{12, true}, Case{14, true}, Case{5, false}}) {
        FZPart part;
        stamptest::MakeSquare(part, 60, 60, 10, 10, 40, 1.0f, kGreen);
        FZEffectNet e;
        e.SetPattern(c.pattern);
        e.SetPitch(40.0f);
        int l, r, t, b;
        ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
        int px, py;
        part.GetPos(px, py);
        EXPECT_EQ(part.GetRateRows()[30 - py][30 - px] >= 128, c.centreCovered) << c.pattern;
        // The rim is always there.
        EXPECT_GE(part.GetRateRows()[30 - py][10 - px], 128) << c.pattern;
    }
}

TEST(FZEffectNetTest, DiagonalsPassTheBoxCorners)
{
    FZPart part;
    stamptest::MakeSquare(part, 60, 60, 10, 10, 40, 1.0f, kGreen);
    FZEffectNet e;
    e.SetPattern(14);
    e.SetOutlineOn(0);
    int l, r, t, b;
    ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
    int px, py;
    part.GetPos(px, py);
    auto rateAt = [&](int sx, int sy) { return part.GetRateRows()[sy - py][sx - px]; };
    // The first rising diagonal starts at the first corner, the first falling one at the corner
    // on the same side across the box.
    EXPECT_GE(rateAt(11, 11), 128);
    EXPECT_GE(rateAt(11, 48), 128);
    EXPECT_GE(rateAt(30, 30), 128);  // both diagonals cross in the middle
}

TEST(FZEffectNetTest, ThinlyCoveredPartGetsNoNetLines)
{
    FZPart part;
    stamptest::MakeSquare(part, 60, 60, 10, 10, 40, 1.0f, kGreen, 127);
    FZEffectNet e;
    e.SetOutlineOn(0);
    int l, r, t, b;
    ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
    EXPECT_EQ(stamptest::CountCovered(part), 0);
}

TEST(FZEffectNetTest, RimRunsAlongHolesAndIgnoresTheHeightSetting)
{
    FZPart part;
    stamptest::MakeSquare(part, 80, 80, 10, 10, 60, 1.0f, kGreen);
    for (int y = 30; y < 50; ++y)
        for (int x = 30; x < 50; ++x) part.GetRateRows()[y][x] = 0;
    FZEffectNet e;
    e.SetNetOn(0);
    e.SetHeight(0.0f);
    int l, r, t, b;
    ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
    int px, py;
    part.GetPos(px, py);
    auto rateAt = [&](int sx, int sy) { return part.GetRateRows()[sy - py][sx - px]; };
    EXPECT_GE(rateAt(30, 40), 128);  // the hole's edge
    EXPECT_EQ(rateAt(40, 40), 0);    // the middle of the hole
    EXPECT_EQ(rateAt(20, 40), 0);    // between the rims
    // Hemispheres of radius 2.5 above height 1.
    EXPECT_NEAR(stamptest::MaxHeight(part), 3.5f, 0.15f);
}

// A wide rim's balls each sample a large square of the part: a stop asked while the rim is drawn
// lands within a small count of it (a ball's sample), not after the rest of the contour's samples
// (which were counted and then taken in one stretch, seconds long on a large part).
TEST(FZEffectNetTest, AStopWhileTheRimIsDrawnLandsWithinABall)
{
    // Less than a millisecond's work, a thirtieth of the program's period between two looks at
    // the user.
    constexpr uint64_t kSoon = 1'000'000;
    // The rim's 240 balls take from some 37 to some 50 million units of the count here (the
    // canvas grown, spread and traced before them, their stamps made into the part after), with
    // the work weighed as on one processor while three threads share the samples.
    stamptest::ThreadsForTest three(3, 1);
    for (uint64_t stop : {uint64_t(40'000'000), uint64_t(46'000'000)}) {
        SCOPED_TRACE(stop);
        FZPart part;
        stamptest::MakeSquare(part, 80, 80, 10, 10, 60, 1.0f, kGreen);
        FZEffectNet e;
        e.SetNetOn(0);
        e.SetOutlineWidth(200.0f);
        SetWorkStopForTests(stop);
        int rc, l, r, t, b;
        uint64_t work;
        {
            FBoundedWork held(kNoWorkBound);
            rc = e.Apply(part, l, r, t, b);
            work = GetWorkCount();
            EXPECT_TRUE(WorkStopped());
        }
        SetWorkStopForTests(0);
        EXPECT_EQ(rc, kWorkBoundCode);
        EXPECT_GT(work, stop);
        EXPECT_LE(work, stop + kSoon);
        // The stop landed on the rim: some of its balls were stamped, not all.
        EXPECT_GT(e.GetCanvas().GetStampCount(), 0u);
        EXPECT_LT(e.GetCanvas().GetStampCount(), 240u);
    }
}

TEST(FZEffectNetTest, OversizedCanvasFailsWithTheGrowthReported)
{
    FZPart part;
    stamptest::MakeSquare(part, 20, 20, 5, 5, 10, 1.0f, kGreen);
    FZEffectNet e;
    e.SetLineWidth(100.0f);
    e.SetOutlineWidth(1000.0f);
    // Room for the grown canvas (1030 x 1030, some 15 MB), not for the part made anew beside it
    // with the bands of the finer surface (some 40 MB).
    const uint64_t previous = FMetaballField::SetMemoryBudget(24u << 20);
    int l, r, t, b;
    const int result = e.Apply(part, l, r, t, b);
    FMetaballField::SetMemoryBudget(previous);
    EXPECT_EQ(result, -2);
    EXPECT_EQ(l, 505);
    EXPECT_EQ(b, 505);
    int w, h;
    part.GetSize(w, h);
    EXPECT_EQ(w, 20 + 1010);
    EXPECT_EQ(part.GetRateRows()[505 + 5][505 + 5], 255);
}

// The whole WeighWork weighs is what the run counts: on small parts, with every ball's sample,
// keeping and drawing counted as it is done, the two lie within a factor of 1.5 of each other (the
// whole leaves out the copies and spreading that count themselves, and takes the border along the
// pixels' sides, longer than the traced contours).
TEST(FZEffectNetTest, TheWeighedWholeIsWhatTheRunCounts)
{
    struct Case {
        const char* name;
        int pattern;
        float pitch, line, outline;
        int netOn, outlineOn;
        bool disc;
    } cases[] = {
        {"diagonals on a square", 14, 4, 6, 12, 1, 1, false},
        {"rows and columns on a disc", 13, 5, 10, 10, 1, 1, true},
        {"wide diagonals two apart on a disc", 14, 2, 20, 200, 1, 1, true},
        {"rising lines only", 11, 3, 8, 8, 1, 0, true},
        {"falling lines only", 12, 3, 8, 8, 1, 0, false},
        {"the outline only", 14, 2, 4, 60, 0, 1, true},
    };
    stamptest::ThreadsForTest one(1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FZPart part;
        if (c.disc)
            stamptest::MakeDisc(part, 100, 90, 47.3f, 44.8f, 38.0f, 1.0f, kGreen);
        else
            stamptest::MakeSquare(part, 100, 90, 17, 12, 60, 1.0f, kGreen);
        FZEffectNet e;
        e.SetPattern(c.pattern);
        e.SetPitch(c.pitch);
        e.SetLineWidth(c.line);
        e.SetOutlineWidth(c.outline);
        e.SetNetOn(c.netOn);
        e.SetOutlineOn(c.outlineOn);
        stamptest::ExpectWeighedNearCounted(e, part);
    }
}

// By hand: a rim 40 wide round a 40 x 40 square lays a ball at each of the 160 pixels of its
// border, each a dome of radius 20, 80 on the finer surface four times finer: 161 x 161 pixels at
// 32 units each (829472), with its sample of an 11 x 11 square and 25 besides at 20 units a pixel
// (2920), and its step, keeping and start (4, 60 and 350): 832806 units a ball, 133.25 million
// for the rim; the grown canvas, 110 x 110, adds its copies, passes and finer surface, some 500
// units a pixel, 6 million.
TEST(FZEffectNetTest, TheWeighedWholeOfARimByHand)
{
    stamptest::ThreadsForTest one(1, 1);
    FZPart part;
    stamptest::MakeSquare(part, 60, 60, 10, 10, 40, 1.0f, kGreen);
    FZEffectNet e;
    e.SetNetOn(0);
    e.SetOutlineWidth(40.0f);
    const uint64_t whole = e.WholeWork(part);
    EXPECT_GE(whole, uint64_t(160 * 832806 + 110 * 110 * 500));
    EXPECT_LT(whole, uint64_t(160 * 832806 + 110 * 110 * 550));
}

// At its costliest on a large part 金網 is refused by its weighing, before the request keeps or
// grows anything: on a 3000 x 3000 part covered all but its edge, both diagonals two apart lay a
// ball at about every covered pixel, 8.9 million balls, each a dome of radius 200 on the finer
// surface (401 x 401 pixels at 32 units, 5.1 million, shared by eight processors) with its sample
// (701 pixels at 20 units): some 5.9 million million units, past the program's bound of an hour
// (3.6 million million). Nothing is counted, and Apply refuses it the same way with the part as
// it was and no stamp taken.
TEST(FZEffectNetTest, TheCostliestNetOnALargePartIsRefusedBeforeAnythingIsTaken)
{
    stamptest::ThreadsForTest eight(0, 8);
    FZPart part;
    stamptest::MakeSquare(part, 3000, 3000, 5, 5, 2990, 1.0f, kGreen);
    const uint64_t before = stamptest::Digest(Take(part));
    FZEffectNet e;
    e.SetPattern(14);
    e.SetPitch(2.0f);
    e.SetLineWidth(100.0f);
    e.SetOutlineWidth(1000.0f);
    e.SetHeight(1.0f);
    EXPECT_GT(e.WholeWork(part), uint64_t(5'000'000'000'000));
    {
        FBoundedWork held;
        EXPECT_FALSE(e.WeighWork(part));
        EXPECT_TRUE(WorkPastBound());
        EXPECT_FALSE(WorkStopped());
        EXPECT_EQ(GetWorkCount(), 0u);
    }
    {
        FBoundedWork held;
        int l = -1, r = -1, t = -1, b = -1;
        EXPECT_EQ(e.Apply(part, l, r, t, b), kWorkBoundCode);
        EXPECT_EQ(GetWorkCount(), 0u);
        EXPECT_EQ(l, 0);
        EXPECT_EQ(b, 0);
    }
    EXPECT_EQ(e.GetCanvas().GetStampCount(), 0u);
    EXPECT_EQ(stamptest::Digest(Take(part)), before);
}

// A square frame of band pixels round a hole, its height and colour changing across it, so that
// every ball's sample tells where it was taken.
void MakeShadedFrame(FZPart& part, int size, int margin, int band)
{
    ASSERT_EQ(part.Create(0, 0, size, size, 0.0f), 0);
    const int last = size - margin - 1;
    for (int y = margin; y <= last; ++y)
        for (int x = margin; x <= last; ++x) {
            const int fromEdge =
                std::min(std::min(x - margin, last - x), std::min(y - margin, last - y));
            if (fromEdge >= band) continue;
            part.GetRateRows()[y][x] = static_cast<uchar>(fromEdge == 0 ? 160 : 255);
            part.GetZRows()[y][x] =
                1.0f + 0.05f * static_cast<float>(x) - 0.03f * static_cast<float>(y);
            uchar* c = part.GetColorRows()[y] + 3 * x;
            c[0] = static_cast<uchar>(3 * x);
            c[1] = static_cast<uchar>(255 - 2 * y);
            c[2] = static_cast<uchar>((x * y) & 255);
        }
}

// The net's bytes do not depend on the threads it is drawn on: each case's result, computed once
// on a single thread, is what one thread and three threads make of it. Frames at the costlier
// settings (lines two apart, a wide rim) and a shaded disc; the digests cover the canvas, the
// coverage, the heights and the colours.
TEST(FZEffectNetTest, TheResultIsTheSameOnAnyNumberOfThreads)
{
    struct Case {
        const char* name;
        bool frame;
        int pattern;
        float pitch, line, outline, height;
        int netOn, outlineOn;
        uint64_t digest;
    } cases[] = {
        {"both diagonals two apart on a frame", true, 14, 2, 8, 24, 1.0f, 1, 1,
         0xbd0f2341ca7efd49ull},
        {"rows and columns on a frame", true, 13, 3, 5, 9, 0.3f, 1, 1, 0x315443dfe2cd0ad4ull},
        {"a wide rim alone on a frame", true, 14, 2, 4, 40, 0.5f, 0, 1, 0xbe5af804bcae6a2aull},
        {"rising lines on a disc", false, 11, 2, 6, 6, 0.8f, 1, 0, 0x61f80745cc220d17ull},
        {"falling lines and a rim on a disc", false, 12, 4, 7, 20, 0.0f, 1, 1,
         0xe9251eccbee07b81ull},
    };
    for (const Case& c : cases) {
        for (const int threads : {1, 3}) {
            SCOPED_TRACE(std::string(c.name) + ", threads " + std::to_string(threads));
            stamptest::ThreadsForTest set(threads, 8);
            FZPart part;
            if (c.frame) {
                MakeShadedFrame(part, 90, 6, 7);
            } else {
                stamptest::MakeDisc(part, 80, 72, 38.3f, 35.8f, 30.0f, 1.5f, kGreen);
                for (int y = 0; y < 72; ++y)
                    for (int x = 0; x < 80; ++x) {
                        part.GetZRows()[y][x] += 0.02f * static_cast<float>(x);
                        part.GetColorRows()[y][3 * x + 2] = static_cast<uchar>(2 * y);
                    }
            }
            FZEffectNet e;
            e.SetPattern(c.pattern);
            e.SetPitch(c.pitch);
            e.SetLineWidth(c.line);
            e.SetOutlineWidth(c.outline);
            e.SetHeight(c.height);
            e.SetNetOn(c.netOn);
            e.SetOutlineOn(c.outlineOn);
            int l, r, t, b;
            ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
            const uint64_t digest = stamptest::Digest(Take(part));
            EXPECT_EQ(digest, c.digest);
        }
    }
}

// The bytes the program's allocations hold now.
uint64_t HeapInUse()
{
#ifdef NET_TEST_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

// While one lives, the work's hook is called at every count and looks at the heap: the most it
// held above what it held at the start. The tables an effect takes are counted as they are
// written, so the hook sees each while it is held.
class HeapPeak {
public:
    HeapPeak() : start(HeapInUse()), previousPeriod(SetWorkHookPeriodNsForTests(0))
    {
        SetWorkHook(&HeapPeak::Look, this);
    }
    ~HeapPeak()
    {
        SetWorkHook(nullptr, nullptr);
        SetWorkHookPeriodNsForTests(previousPeriod);
    }
    uint64_t Taken() const { return most > start ? most - start : 0; }

private:
    static bool Look(void* self)
    {
        auto* peak = static_cast<HeapPeak*>(self);
        peak->most = std::max(peak->most, HeapInUse());
        return true;
    }
    uint64_t start, most = 0;
    int64_t previousPeriod;
};

// What the net weighs before it starts bounds what its run takes beside the part, and lies within
// a small factor of it: on a frame (a thin border of its rectangle) as on a filled square, at the
// defaults and at close wide lines. The bands of the finer surface are weighed at their most, 8
// MiB for each thread, which a frame of close wide lines cuts smaller by their work: on this
// small part that is the most of the factor (some 3); on a large part the canvases weigh the
// most.
TEST(FZEffectNetTest, TheWeighedMemoryBoundsWhatTheRunTakes)
{
    struct Case {
        const char* name;
        bool frame;
        float pitch, line, outline;
    } cases[] = {
        {"a frame at the defaults", true, 20, 3.3333333f, 5},
        {"a filled square at the defaults", false, 20, 3.3333333f, 5},
        {"a frame at close wide lines", true, 2, 8, 24},
        {"a filled square at close wide lines", false, 2, 8, 24},
    };
    stamptest::ThreadsForTest three(3, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FZPart part;
        if (c.frame)
            MakeShadedFrame(part, 400, 4, 10);
        else
            stamptest::MakeSquare(part, 300, 300, 4, 4, 292, 1.0f, kGreen);
        FZEffectNet e;
        e.SetPitch(c.pitch);
        e.SetLineWidth(c.line);
        e.SetOutlineWidth(c.outline);
        const uint64_t weighed = e.WorkBytes(part);
        uint64_t taken;
        {
            FBoundedWork held(kNoWorkBound);
            HeapPeak peak;
            int l, r, t, b;
            ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
            taken = peak.Taken();
        }
        EXPECT_GE(weighed, taken);
        EXPECT_LE(weighed, 5 * taken);
    }
}

}  // namespace
