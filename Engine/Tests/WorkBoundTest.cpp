// The work of a request: every effect whose work grows with its part or its settings stops, with
// kWorkBoundCode, soon after it is stopped at a count (as the user stops it); held to a bound below
// its work it is either refused at once, for a whole known beforehand, or runs to its end with the
// bytes it makes outside any scope, never refused after it has run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>

#include "FDib.h"
#include "FRandom.h"
#include "FZCreateFrame.h"
#include "FZEffectAffin.h"
#include "FZEffectBaloon.h"
#include "FZEffectBar.h"
#include "FZEffectBeads.h"
#include "FZEffectBend.h"
#include "FZEffectCellPattern.h"
#include "FZEffectColor2Z.h"
#include "FZEffectConvex.h"
#include "FZEffectDensityPattern.h"
#include "FZEffectGradation.h"
#include "FZEffectHole.h"
#include "FZEffectMetaball.h"
#include "FZEffectNamerakaAndDekoboko.h"
#include "FZEffectNet.h"
#include "FZEffectOutline3D.h"
#include "FZEffectOutlineBokashi.h"
#include "FZEffectOutlineExtract.h"
#include "FZEffectOutlineRound.h"
#include "FZEffectPerspective.h"
#include "FZEffectPolygon.h"
#include "FZEffectProjection.h"
#include "FZEffectSandSlide.h"
#include "FZEffectSphereBlock.h"
#include "FZEffectStripe.h"
#include "FZEffectSuji.h"
#include "FZEffectTile.h"
#include "FZEffectTwist.h"
#include "FZEffectZarazara.h"
#include "FZMapping.h"
#include "FZPart.h"
#include "StampTestKit.h"
#include "WorkCount.h"

namespace {

using stamptest::Take;

constexpr uint64_t kFar = uint64_t(1) << 58;
// The most a counted unit of any effect's loops takes, in weighed units: a stretch that passes a
// stop is at most this many weighed units a pixel of its passes.
constexpr uint64_t kMostUnitNs = 64;

// ---- every effect at settings that make its work large

// A 440 x 340 canvas holding an opaque 400 x 300 box with a gentle slope and two colours.
void MakeBox(FZPart& part)
{
    ASSERT_EQ(part.Create(0, 0, 440, 340, 0.0f), 0);
    for (int y = 20; y < 320; ++y)
        for (int x = 20; x < 420; ++x) {
            part.GetRateRows()[y][x] = 255;
            part.GetZRows()[y][x] = 10.0f + 0.02f * static_cast<float>(x);
            const uchar rgb[3] = {static_cast<uchar>(x / 2), 90, static_cast<uchar>(y / 2)};
            std::memcpy(part.GetColorRows()[y] + 3 * x, rgb, 3);
        }
    ASSERT_EQ(part.GetImage().AllocateNormals(), 0);
    ASSERT_EQ(part.GetImage().ComputeNormals(), 0);
}

struct EffectRow {
    const char* name;
    std::function<int(FZPart&)> apply;
    // The longest stretch counted at once, in operations for each pixel of the canvas (the
    // larger of the canvas before and after); 0 when the whole work is counted up front in one.
    uint64_t stretch;
};

std::ostream& operator<<(std::ostream& out, const EffectRow& row) { return out << row.name; }

const unsigned char kSevenColours[21] = {255, 0, 0,   255, 160, 0, 255, 255, 0,   0,  200,
                                         0,   0, 120, 255, 80,  0, 160, 250, 250, 250};

template <class Effect>
int WithMargins(Effect& effect, FZPart& part)
{
    int l, r, t, b;
    return effect.Apply(part, l, r, t, b);
}

const EffectRow kEffects[] = {
    {"拡大回転",
     [](FZPart& p) {
         FZEffectAffin e;
         e.SetAngle(45.0f);
         return e.Apply(p);
     },
     0},
    {"輪郭ﾎﾞｶｼ",
     [](FZPart& p) {
         FZEffectOutlineBokashi e;
         e.SetWidthAndSides(60, 1, 1);
         return e.Apply(p);
     },
     0},
    {"縁取り",
     [](FZPart& p) {
         FZEffectOutlineExtract e;
         e.Set(40, 40);
         return e.Apply(p);
     },
     0},
    {"丸める",
     [](FZPart& p) {
         FZEffectOutlineRound e;
         e.SetCount(30);
         return e.Apply(p);
     },
     0},
    {"砂山",
     [](FZPart& p) {
         FZEffectSandSlide e;
         e.SetPositiveKernel(0.5f, 30);
         return e.Apply(p);
     },
     0},
    {"ざらざら",
     [](FZPart& p) {
         FZEffectZarazara e;
         e.SetGrain(80);
         return e.Apply(p);
     },
     8},
    {"ｽﾛｰﾌﾟ 外側",
     [](FZPart& p) {
         FZEffectConvex e;
         std::vector<float> table(200);
         for (size_t i = 0; i < table.size(); ++i) table[i] = 0.1f * static_cast<float>(i);
         e.SetTable(static_cast<int>(table.size()), table.data());
         e.SetMode(1);
         return e.Apply(p);
     },
     1},
    {"ｽﾛｰﾌﾟ 内側",
     [](FZPart& p) {
         FZEffectConvex e;
         std::vector<float> table(400);
         for (size_t i = 0; i < table.size(); ++i) table[i] = 0.1f * static_cast<float>(i);
         e.SetTable(static_cast<int>(table.size()), table.data());
         return e.Apply(p);
     },
     4},
    {"穴",
     [](FZPart& p) {
         FZEffectHole e;
         e.Set(0.0f, 1.0f, 0.5f, 0.5f);
         e.SetDensity(1.0f);
         return e.Apply(p);
     },
     1},
    {"ﾋﾞｰｽﾞ",
     [](FZPart& p) {
         FZEffectBeads e;
         e.Set(1.0f, 0.05f, 0, 3.0f);
         return e.Apply(p);
     },
     6},
    {"膨張",
     [](FZPart& p) {
         FZEffectBaloon e;
         e.Set(0.5f, 0.5f, 40);
         return e.Apply(p);
     },
     0},
    {"ねじる",
     [](FZPart& p) {
         FZEffectTwist e;
         e.Set(0, -60.0f, 0.0f, 60.0f);
         return e.Apply(p);
     },
     4},
    {"曲げる",
     [](FZPart& p) {
         FZEffectBend e;
         e.Set(1, 30.0f, 20.0f, 0.8f);
         return e.Apply(p);
     },
     0},
    {"ﾊﾟｰｽ",
     [](FZPart& p) {
         FZEffectPerspective e;
         e.Set(30.0f, 0.0f, 0.0f, 1.0f, 0.5f);
         return e.Apply(p);
     },
     0},
    {"ﾒﾀﾎﾞｰﾙ",
     [](FZPart& p) {
         FZEffectMetaball e;
         e.Set(8.0f, 6.0f, 0, 0.0f, 0.0f);
         return e.Apply(p);
     },
     3},
    {"凸凹",
     [](FZPart& p) {
         FZEffectNamerakaAndDekoboko e;
         e.Set(3.0f, 0.5f, 1.0f, 1);
         return e.Apply(p);
     },
     1},
    {"敷石模様",
     [](FZPart& p) {
         FZEffectCellPattern e;
         return WithMargins(e, p);
     },
     4},
    {"ﾄﾞｯﾄﾊﾟﾀｰﾝ",
     [](FZPart& p) {
         FZEffectSphereBlock e;
         e.Set(1, 6.0f, 1.0f, 3.0f, 0, 0.5f, 0, 0);
         return e.Apply(p);
     },
     1},
    {"立体縁取り 点線",
     [](FZPart& p) {
         FZEffectOutline3D e;
         e.Set(2, 30.0f, 0.0f, 1.0f, 1, 1);
         e.SetDotGap(2.0f);
         return WithMargins(e, p);
     },
     9},
    {"立体縁取り 外側",
     [](FZPart& p) {
         FZEffectOutline3D e;
         e.Set(1, 10.0f, 30.0f, 1.0f, 1, 1);
         return WithMargins(e, p);
     },
     60},
    {"金網",
     [](FZPart& p) {
         FZEffectNet e;
         e.SetPattern(13);
         e.SetPitch(12.0f);
         e.SetLineWidth(6.0f);
         return WithMargins(e, p);
     },
     16},
    {"棒 ﾗﾝﾀﾞﾑ",
     [](FZPart& p) {
         FZEffectBar e;
         e.Set(3, 6.0f, 2.0f, 0, 0);
         e.SetSplit(1, 2.0f, 0.5f);
         e.SetRoundTips(1);
         return e.Apply(p);
     },
     1},
    {"ﾎﾟﾘｺﾞﾝ化",
     [](FZPart& p) {
         FZEffectPolygon e;
         e.SetGridSize(8);
         e.SetRefinePasses(1);
         const uchar black[3] = {0, 0, 0};
         e.SetEdgeLine(1.0f, black);
         return WithMargins(e, p);
     },
     4},
    {"ﾎﾟｯﾌﾟｱｯﾌﾟ",
     [](FZPart& p) {
         FZEffectProjection e;
         e.Set(6.0f, 6.0f, 30.0f, 0.7f);
         return e.Apply(p);
     },
     0},
    {"太らせる", [](FZPart& p) { return p.GetImage().Grow(60); }, 1},
    {"ｷﾞｻﾞｷﾞｻﾞ", [](FZPart& p) { return p.GetImage().RoughenEdge(20, 1.0f); }, 1},
    {"切断", [](FZPart& p) { return p.GetImage().CutByPlane(5.0f, 30.0f, -20.0f, 0); }, 0},
    {"筋",
     [](FZPart& p) {
         FZEffectSuji e;
         e.SetConcentric(1.0f, 0.1f);
         return e.Apply(p);
     },
     0},
    {"色→高さ",
     [](FZPart& p) {
         FZEffectColor2Z e;
         e.SetMode(1);
         return e.Apply(p);
     },
     0},
    // ---- colouring
    {"ｸﾞﾗﾃﾞｰｼｮﾝ",
     [](FZPart& p) {
         FZEffectGradation e;
         e.SetColors(7, kSevenColours);
         e.SetRepeat(20);
         return e.Apply(p);
     },
     1},
    {"縞模様",
     [](FZPart& p) {
         FZEffectStripe e;
         e.SetColors(7, kSevenColours);
         e.SetInterval(2.0f);
         e.SetWidthRatio(3.0f);
         e.SetDirection(FZEffectStripe::kDiagonalCross);
         return e.Apply(p);
     },
     10},
    {"ﾀｲﾙ",
     [](FZPart& p) {
         FZEffectTile e;
         e.SetColors(7, kSevenColours);
         e.SetBlockSize(3.0f, 3.0f);
         e.SetAngle(30.0f);
         return e.Apply(p);
     },
     1},
    {"等値線模様",
     [](FZPart& p) {
         FZEffectDensityPattern e;
         e.SetColors(7, kSevenColours);
         e.SetReferencePointCount(12);
         e.SetRemoveJaggies(1);
         e.SetSubsamples(4);
         return e.Apply(p);
     },
     1},
    {"ﾏｯﾋﾟﾝｸﾞ",
     [](FZPart& p) {
         FDib picture;
         if (picture.Create(64, 48, 3, 0) != 0) return -2;
         for (int k = 0; k < picture.GetDataSize(); ++k)
             picture.GetData()[k] = static_cast<unsigned char>(k * 13);
         FZMapping mapping;
         mapping.SetImage(picture);
         mapping.SetScale(2.0f);
         mapping.SetAngle(30.0f);
         mapping.SetSmoothing(1);
         FRect box;
         p.GetImage().GetBoundingRect(box);
         const int code = p.ApplyMapping(box, mapping);
         return code != 0 ? code : p.DrapeColors(0.5f, 0.5f);
     },
     1},
    {"ｶﾗｰﾎﾞｶｼ", [](FZPart& p) { return p.BlurColor(3); }, 1},
    {"ｶﾗｰｴｯｼﾞ", [](FZPart& p) { return p.ColorEdge(0, 0.0f); }, 1},
    // ---- frames, made over the part's canvas
    {"枠 ﾁｭｰﾌﾞ",
     [](FZPart& p) {
         FZCreateFrame frame;
         frame.SetType(FZCreateFrame::kTube);
         frame.SetSize(440, 340);
         frame.SetFrameWidth(150);
         frame.SetSubPixels(4);
         return frame.Create(p);
     },
     1},
    {"枠 額縁",
     [](FZPart& p) {
         FZCreateFrame frame;
         frame.SetType(FZCreateFrame::kPicture);
         frame.SetSize(440, 340);
         frame.SetFrameWidth(150);
         frame.SetSubPixels(4);
         return frame.Create(p);
     },
     1},
    {"枠 ねじり",
     [](FZPart& p) {
         FZCreateFrame frame;
         frame.SetType(FZCreateFrame::kTwist);
         frame.SetSize(440, 340);
         frame.SetFrameWidth(100);
         frame.SetSubPixels(4);
         return frame.Create(p);
     },
     1},
    {"枠 棒",
     [](FZPart& p) {
         FZCreateFrame frame;
         frame.SetType(FZCreateFrame::kBar);
         frame.SetSize(440, 340);
         const int widths[2] = {60, 60}, counts[2] = {3, 3};
         frame.GetBar().SetWidths(widths);
         frame.GetBar().SetCounts(counts);
         frame.SetSubPixels(4);
         return frame.Create(p);
     },
     1},
};

uint32_t PinnedSeed() { return 20261216u; }

class WorkBoundEffectTest : public testing::TestWithParam<EffectRow> {
protected:
    void SetUp() override
    {
        previousClock = SetRandomClockSource(&PinnedSeed);
        previousTick = SetRandomTickSource(&PinnedSeed);
        previousBound = GetWorkBound();
    }
    void TearDown() override
    {
        SetWorkBoundForTests(previousBound);
        SetWorkStopForTests(0);
        SetRandomClockSource(previousClock);
        SetRandomTickSource(previousTick);
    }
    static uint64_t Pixels(const FZPart& part)
    {
        int w, h;
        part.GetSize(w, h);
        return static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
    }

    RandomClockSource previousClock = nullptr;
    RandomTickSource previousTick = nullptr;
    uint64_t previousBound = 0;
};

TEST_P(WorkBoundEffectTest, StopsSoonAfterAStopAndIsNeverRefusedAfterItHasRun)
{
    const EffectRow& row = GetParam();
    FZPart source;
    MakeBox(source);

    // Outside every scope: the effect's own result and its whole work.
    FZPart free;
    free = source;
    ResetWorkCount();
    const int freeCode = row.apply(free);
    const uint64_t whole = GetWorkCount();
    ASSERT_EQ(freeCode, 0);
    ASSERT_GT(whole, 4 * Pixels(source)) << "the settings must ask for much work";

    // A bound beyond the work: the same bytes.
    {
        SetWorkBoundForTests(kFar);
        FZPart held;
        held = source;
        FBoundedWork scope;
        EXPECT_EQ(row.apply(held), 0);
        EXPECT_EQ(GetWorkCount(), whole);
        EXPECT_FALSE(WorkPastBound());
        EXPECT_TRUE(Take(held) == Take(free));
    }

    // Stopped at a quarter of the work, as the user stops it: soon after the count passed it.
    const uint64_t quarter = whole / 4;
    SetWorkStopForTests(quarter);
    FZPart cut;
    cut = source;
    uint64_t counted = 0;
    int code = 0;
    {
        FBoundedWork scope;
        code = row.apply(cut);
        counted = GetWorkCount();
        EXPECT_TRUE(WorkStopped());
    }
    SetWorkStopForTests(0);
    EXPECT_EQ(code, kWorkBoundCode);
    EXPECT_GT(counted, quarter);
    if (row.stretch == 0) {
        // Counted in one before any of it was done.
        EXPECT_LE(counted, whole);
    } else {
        const uint64_t pixels = std::max(Pixels(source), std::max(Pixels(free), Pixels(cut)));
        EXPECT_LE(counted, quarter + row.stretch * pixels * kMostUnitNs);
        EXPECT_LT(counted, whole);
    }

    // Held to a bound of a quarter of the work: refused before its work is done, where its whole
    // is known beforehand, or done whole, the same bytes as outside any scope.
    SetWorkBoundForTests(quarter);
    FZPart held;
    held = source;
    {
        FBoundedWork scope;
        code = row.apply(held);
        counted = GetWorkCount();
        EXPECT_FALSE(WorkStopped());
    }
    if (code != 0) {
        EXPECT_EQ(code, kWorkBoundCode);
        EXPECT_LT(counted, whole);
    } else {
        EXPECT_EQ(counted, whole);
        EXPECT_TRUE(Take(held) == Take(free));
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, WorkBoundEffectTest, testing::ValuesIn(kEffects),
                         [](const testing::TestParamInfo<EffectRow>& info) {
                             return "Row" + std::to_string(info.index);
                         });

// The stamping and drawing effects count each stretch before they do it: stopped below their
// first stretch they stop at it, with no pixel changed and nothing counted after it.
TEST_F(WorkBoundEffectTest, StampingEffectsStopBeforeTheirFirstStretch)
{
    const char* const stamping[] = {"穴",       "ﾋﾞｰｽﾞ",     "ﾒﾀﾎﾞｰﾙ",          "凸凹",
                                    "敷石模様", "ﾄﾞｯﾄﾊﾟﾀｰﾝ", "立体縁取り 点線", "立体縁取り 外側",
                                    "金網",     "棒 ﾗﾝﾀﾞﾑ",  "ﾎﾟﾘｺﾞﾝ化"};
    int tried = 0;
    for (const EffectRow& row : kEffects) {
        if (std::find_if(std::begin(stamping), std::end(stamping), [&](const char* name) {
                return std::strcmp(name, row.name) == 0;
            }) == std::end(stamping))
            continue;
        SCOPED_TRACE(row.name);
        ++tried;
        FZPart source, part;
        MakeBox(source);
        part = source;
        SetWorkStopForTests(1);
        int code = 0;
        {
            FBoundedWork scope;
            code = row.apply(part);
            EXPECT_TRUE(WorkStopped());
        }
        EXPECT_EQ(code, kWorkBoundCode);
        EXPECT_EQ(GetWorkAfterStop(), 0u);
        EXPECT_TRUE(Take(part) == Take(source));
    }
    EXPECT_EQ(tried, static_cast<int>(std::size(stamping)));
}

// A thin ring as wide and high again: the effects that spread the part's colours over their
// canvas and draw along its outline work over the canvas's area and along the ring, so their
// count grows about four times, not with the area times the distance the colours spread.
struct RingRow {
    const char* name;
    std::function<int(FZPart&)> apply;
};

std::ostream& operator<<(std::ostream& out, const RingRow& row) { return out << row.name; }

const RingRow kRingEffects[] = {
    {"金網",
     [](FZPart& p) {
         FZEffectNet e;
         e.SetPattern(0);
         e.SetPitch(100.0f);
         e.SetLineWidth(1.0f);
         e.SetOutlineOn(0);
         return WithMargins(e, p);
     }},
    {"立体縁取り",
     [](FZPart& p) {
         FZEffectOutline3D e;
         e.Set(1, 1.0f, 0.0f, 0.0f, 1, 1);
         return WithMargins(e, p);
     }},
    {"敷石模様",
     [](FZPart& p) {
         FZEffectCellPattern e;
         e.Set(1, 50.0f, 0.0f);
         return WithMargins(e, p);
     }},
};

class WorkBoundRingTest : public testing::TestWithParam<RingRow> {};

// A ring of the radius, six pixels wide, on a canvas two pixels wider than it.
void MakeRing(FZPart& part, float radius)
{
    const int side = static_cast<int>(2 * radius) + 4;
    ASSERT_EQ(part.Create(0, 0, side, side, 0.0f), 0);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float dx = x + 0.5f - side / 2.0f, dy = y + 0.5f - side / 2.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d > radius || d < radius - 6.0f) continue;
            part.GetRateRows()[y][x] = 255;
            part.GetZRows()[y][x] = 5.0f;
            const uchar rgb[3] = {static_cast<uchar>(x % 256), 120, static_cast<uchar>(y % 256)};
            std::memcpy(part.GetColorRows()[y] + 3 * x, rgb, 3);
        }
}

TEST_P(WorkBoundRingTest, CountGrowsWithTheAreaNotWithTheAreaTimesTheSpread)
{
    const RandomClockSource previousClock = SetRandomClockSource(&PinnedSeed);
    auto counted = [&](float radius) {
        FZPart part;
        MakeRing(part, radius);
        ResetWorkCount();
        EXPECT_EQ(GetParam().apply(part), 0);
        return static_cast<double>(GetWorkCount());
    };
    const double small = counted(100.0f), large = counted(200.0f);
    SetRandomClockSource(previousClock);
    ASSERT_GT(small, 0.0);
    EXPECT_LT(large / small, 5.0);
}

INSTANTIATE_TEST_SUITE_P(Rings, WorkBoundRingTest, testing::ValuesIn(kRingEffects),
                         [](const testing::TestParamInfo<RingRow>& info) {
                             return "Row" + std::to_string(info.index);
                         });

// ---- the colourings count before they work

struct ColouringRow {
    const char* name;
    std::function<int(FZPart&)> apply;
};

std::ostream& operator<<(std::ostream& out, const ColouringRow& row) { return out << row.name; }

const ColouringRow kColourings[] = {
    {"ｸﾞﾗﾃﾞｰｼｮﾝ 渦巻き",
     [](FZPart& p) {
         FZEffectGradation e;
         e.SetColors(7, kSevenColours);
         e.SetType(FZEffectGradation::kSwirl);
         return e.Apply(p);
     }},
    {"ｸﾞﾗﾃﾞｰｼｮﾝ 斜面の向き",
     [](FZPart& p) {
         FZEffectGradation e;
         e.SetColors(7, kSevenColours);
         e.SetType(FZEffectGradation::kSlopeAround);
         return e.Apply(p);
     }},
    {"ﾀｲﾙ",
     [](FZPart& p) {
         FZEffectTile e;
         e.SetColors(7, kSevenColours);
         return e.Apply(p);
     }},
    {"縞模様",
     [](FZPart& p) {
         FZEffectStripe e;
         e.SetColors(7, kSevenColours);
         return e.Apply(p);
     }},
    {"等値線模様",
     [](FZPart& p) {
         FZEffectDensityPattern e;
         e.SetColors(7, kSevenColours);
         return e.Apply(p);
     }},
    {"ﾏｯﾋﾟﾝｸﾞ",
     [](FZPart& p) {
         // The mapping is the page's record, set up before the request (the first call is
         // outside every bound).
         static const FZMapping mapping = [] {
             FDib picture;
             picture.Create(8, 8, 3, 0);
             FZMapping made;
             made.SetImage(picture);
             return made;
         }();
         FRect box;
         p.GetImage().GetBoundingRect(box);
         return p.ApplyMapping(box, mapping);
     }},
    {"ﾄﾞﾚｰﾌﾟ", [](FZPart& p) { return p.DrapeColors(1.0f, 1.0f); }},
    {"ｶﾗｰﾎﾞｶｼ", [](FZPart& p) { return p.BlurColor(1); }},
    {"ｶﾗｰｴｯｼﾞ", [](FZPart& p) { return p.ColorEdge(1, 0.0f); }},
    {"ｶﾗｰ反転",
     [](FZPart& p) {
         p.InvertColors();
         return WorkPastBound() ? kWorkBoundCode : 0;
     }},
};

class ColouringCountTest : public testing::TestWithParam<ColouringRow> {
protected:
    void TearDown() override { SetWorkStopForTests(0); }
};

// Each colouring counts its first stretch before it touches a pixel: stopped below it, the
// colouring ends and the part is as it was, byte for byte; without a stop, the same colouring
// changes the colours.
TEST_P(ColouringCountTest, AStopBelowTheFirstStretchLeavesThePartAsItWas)
{
    const ColouringRow& row = GetParam();
    FZPart source;
    MakeBox(source);

    FZPart free;
    free = source;
    ASSERT_EQ(row.apply(free), 0);
    EXPECT_FALSE(Take(free) == Take(source)) << "the colouring must change the colours";

    SetWorkStopForTests(1);
    FZPart held;
    held = source;
    {
        FBoundedWork scope;
        EXPECT_EQ(row.apply(held), kWorkBoundCode);
    }
    EXPECT_TRUE(Take(held) == Take(source));
}

INSTANTIATE_TEST_SUITE_P(Colourings, ColouringCountTest, testing::ValuesIn(kColourings),
                         [](const testing::TestParamInfo<ColouringRow>& info) {
                             return "Row" + std::to_string(info.index);
                         });

}  // namespace
