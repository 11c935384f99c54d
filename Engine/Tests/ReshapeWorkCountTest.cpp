// The work counts of the reshaping effects: a loop that visits only the box about the coverage
// counts that box, not the canvas around it, and every effect counts a stretch before it does it,
// so that a request stopped at a count the first count passes changes no pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "FProfileCurve.h"
#include "FRandom.h"
#include "FRect.h"
#include "FZEffectAffin.h"
#include "FZEffectBaloon.h"
#include "FZEffectBend.h"
#include "FZEffectColor2Rate.h"
#include "FZEffectColor2Z.h"
#include "FZEffectConvex.h"
#include "FZEffectMotionBlur.h"
#include "FZEffectOutlineBokashi.h"
#include "FZEffectOutlineExtract.h"
#include "FZEffectOutlineRound.h"
#include "FZEffectPerspective.h"
#include "FZEffectProjection.h"
#include "FZEffectPutOn.h"
#include "FZEffectSandSlide.h"
#include "FZEffectSuji.h"
#include "FZEffectTwist.h"
#include "FZEffectZarazara.h"
#include "FZPart.h"
#include "FZScene.h"
#include "ReshapeTestKit.h"
#include "WorkCount.h"

namespace {

// The content every effect works on: a letter-like shape of 110 x 80 pixels (a ring with a bar
// through it), heights and colours changing across it and a soft edge, drawn with its top left
// corner at (left, top) on a w x h canvas.
void MakeShape(FZPart& part, int w, int h, int left, int top)
{
    ASSERT_EQ(part.Create(0, 0, w, h, 0.0f), 0);
    for (int j = 0; j < 80; ++j)
        for (int i = 0; i < 110; ++i) {
            const float u = (i + 0.5f - 40.0f) / 38.0f, v = (j + 0.5f - 40.0f) / 38.0f;
            const float d = std::sqrt(u * u + v * v);
            const bool ring = d <= 1.0f && d >= 0.55f;
            const bool bar = j >= 34 && j < 46;
            if (!ring && !bar) continue;
            const int x = left + i, y = top + j;
            const bool rim = d > 0.95f || d < 0.6f || i == 109;
            part.GetRateRows()[y][x] = rim && !bar ? 140 : 255;
            part.GetZRows()[y][x] = 3.0f + 0.05f * static_cast<float>(i) - 0.02f * j;
            const uchar rgb[3] = {static_cast<uchar>(2 * i), static_cast<uchar>(3 * j),
                                  static_cast<uchar>(i < 60 ? 40 : 220)};
            std::memcpy(part.GetColorRows()[y] + 3 * x, rgb, 3);
        }
}

uint32_t PinnedSeed() { return 20270101u; }

class ReshapeWorkCountTest : public testing::Test {
protected:
    void SetUp() override
    {
        previousClock = SetRandomClockSource(&PinnedSeed);
        previousTick = SetRandomTickSource(&PinnedSeed);
    }
    void TearDown() override
    {
        SetWorkStopForTests(0);
        SetRandomClockSource(previousClock);
        SetRandomTickSource(previousTick);
    }

    RandomClockSource previousClock = nullptr;
    RandomTickSource previousTick = nullptr;
};

struct CountRow {
    const char* name;
    std::function<int(FZPart&)> apply;
};

std::ostream& operator<<(std::ostream& out, const CountRow& row) { return out << row.name; }

// A slope of the given width: a straight rise of 0.1 a pixel.
void SlopeTable(FZEffectConvex& effect, int width)
{
    std::vector<float> table(static_cast<size_t>(width) + 1);
    for (size_t i = 0; i < table.size(); ++i) table[i] = 0.1f * static_cast<float>(i);
    effect.SetTable(static_cast<int>(table.size()), table.data());
}

// The content's box, as the program hands it to the grooves.
int GroovesInBox(FZEffectSuji& effect, FZPart& part)
{
    FRect box;
    if (!part.GetImage().GetBoundingRect(box)) return -11;
    return effect.ApplyInRect(part, box);
}

// Effects whose every counted loop visits the box about the coverage (or a stretch independent
// of the canvas), at settings that make that work much larger than any pass over the canvas.
const CountRow kBoxRows[] = {
    {"太らせる", [](FZPart& p) { return p.GetImage().Grow(20); }},
    {"細らせる", [](FZPart& p) { return p.GetImage().Shrink(12); }},
    {"ｷﾞｻﾞｷﾞｻﾞ", [](FZPart& p) { return p.GetImage().RoughenEdge(12, 1.0f); }},
    {"輪郭ﾎﾞｶｼ",
     [](FZPart& p) {
         FZEffectOutlineBokashi e;
         e.SetWidthAndSides(20, 1, 1);
         return e.Apply(p);
     }},
    {"膨張",
     [](FZPart& p) {
         FZEffectBaloon e;
         e.Set(0.5f, 0.5f, 20);
         return e.Apply(p);
     }},
    {"滑らか", [](FZPart& p) { return p.GetImage().SmoothZ(20); }},
    {"ｽﾛｰﾌﾟ 外側",
     [](FZPart& p) {
         FZEffectConvex e;
         SlopeTable(e, 16);
         e.SetMode(1);
         return e.Apply(p);
     }},
    {"色→高さ 輪郭",
     [](FZPart& p) {
         FZEffectColor2Z e;
         e.SetScale(2.0f);
         e.SetMode(1);
         return e.Apply(p);
     }},
    {"筋 同心円",
     [](FZPart& p) {
         FZEffectSuji e;
         e.SetConcentric(1.0f, 0.2f);
         return GroovesInBox(e, p);
     }},
};

class BoxWorkTest : public ReshapeWorkCountTest, public testing::WithParamInterface<CountRow> {};

// The same content on a tight canvas and on one of sixteen times its area: the wider canvas adds
// no more than a few light passes over its added pixels (clearing them, a fresh table over them
// or a copy of the canvas with its normal table: a few weighed units a pixel), where a count over
// the canvas would add every pass's cost for each of them.
TEST_P(BoxWorkTest, TheSameContentOnAWideCanvasCountsAlike)
{
    const CountRow& row = GetParam();
    uint64_t work[2];
    const int sizes[2][4] = {{190, 160, 40, 40}, {760, 640, 325, 280}};
    for (int i = 0; i < 2; ++i) {
        FZPart part;
        MakeShape(part, sizes[i][0], sizes[i][1], sizes[i][2], sizes[i][3]);
        ResetWorkCount();
        ASSERT_EQ(row.apply(part), 0);
        work[i] = GetWorkCount();
    }
    const uint64_t added =
        uint64_t(sizes[1][0]) * sizes[1][1] - uint64_t(sizes[0][0]) * sizes[0][1];
    EXPECT_GT(work[0], 0u);
    EXPECT_GE(work[1], work[0]);
    EXPECT_LE(work[1] - work[0], 8 * added);
}

INSTANTIATE_TEST_SUITE_P(Effects, BoxWorkTest, testing::ValuesIn(kBoxRows),
                         [](const testing::TestParamInfo<CountRow>& info) {
                             return "Row" + std::to_string(info.index);
                         });

// Every reshaping effect at ordinary settings, and the requests that act on the part's image.
const CountRow kEveryRow[] = {
    {"拡大回転",
     [](FZPart& p) {
         FZEffectAffin e;
         e.SetAngle(30.0f);
         e.SetScale(1.5f, 1.2f, 1.0f);
         return e.Apply(p);
     }},
    {"膨張",
     [](FZPart& p) {
         FZEffectBaloon e;
         e.Set(0.5f, 0.5f, 5);
         return e.Apply(p);
     }},
    {"膨張 自動",
     [](FZPart& p) {
         FZEffectBaloon e;
         e.Set(0.5f, 0.5f, 0);
         return e.Apply(p);
     }},
    {"曲げる",
     [](FZPart& p) {
         FZEffectBend e;
         e.Set(0, 90.0f, 0.0f, 0.5f);
         return e.Apply(p);
     }},
    {"曲げる 長さ保持",
     [](FZPart& p) {
         FZEffectBend e;
         e.Set(1, 30.0f, 45.0f, 0.5f);
         return e.Apply(p);
     }},
    {"色→透過率",
     [](FZPart& p) {
         FZEffectColor2Rate e;
         e.SetMode(0);
         e.SetRange(0.0f, 0.8f);
         return e.Apply(p);
     }},
    {"色→透過率 ｷｰ色以外",
     [](FZPart& p) {
         FZEffectColor2Rate e;
         e.SetMode(3);
         e.SetStrength(0.7f);
         return e.Apply(p);
     }},
    {"色→高さ",
     [](FZPart& p) {
         FZEffectColor2Z e;
         e.SetScale(1.0f);
         return e.Apply(p);
     }},
    {"色→高さ 輪郭",
     [](FZPart& p) {
         FZEffectColor2Z e;
         e.SetScale(1.0f);
         e.SetMode(1);
         return e.Apply(p);
     }},
    {"ｽﾛｰﾌﾟ 内側",
     [](FZPart& p) {
         FZEffectConvex e;
         SlopeTable(e, 12);
         return e.Apply(p);
     }},
    {"ｽﾛｰﾌﾟ 外側",
     [](FZPart& p) {
         FZEffectConvex e;
         SlopeTable(e, 12);
         e.SetMode(1);
         return e.Apply(p);
     }},
    {"ﾓｰｼｮﾝﾌﾞﾛｰ 直線",
     [](FZPart& p) {
         FZEffectMotionBlur e;
         e.SetDirectional(0.3f, 315.0f, 0.0f, 0.0f);
         e.SetStep(2.0f);
         e.SetSmoothing(1);
         return e.Apply(p);
     }},
    {"ﾓｰｼｮﾝﾌﾞﾛｰ 回転",
     [](FZPart& p) {
         FZEffectMotionBlur e;
         e.SetRotational(20.0f, 0.0f, 0.0f);
         e.SetStep(5.0f);
         return e.Apply(p);
     }},
    {"輪郭ﾎﾞｶｼ",
     [](FZPart& p) {
         FZEffectOutlineBokashi e;
         e.SetWidthAndSides(3, 1, 1);
         return e.Apply(p);
     }},
    {"縁取り",
     [](FZPart& p) {
         FZEffectOutlineExtract e;
         e.Set(2, 2);
         return e.Apply(p);
     }},
    {"丸める",
     [](FZPart& p) {
         FZEffectOutlineRound e;
         e.SetCount(3);
         return e.Apply(p);
     }},
    {"ﾊﾟｰｽ",
     [](FZPart& p) {
         FZEffectPerspective e;
         e.Set(20.0f, -10.0f, 15.0f, 1.0f, 0.8f);
         return e.Apply(p);
     }},
    {"ﾎﾟｯﾌﾟｱｯﾌﾟ",
     [](FZPart& p) {
         FZEffectProjection e;
         e.Set(-2.0f, -6.0f, 10.0f, 1.0f);
         return e.Apply(p);
     }},
    {"砂",
     [](FZPart& p) {
         FZEffectSandSlide e;
         e.SetPositiveKernel(0.5f, 1);
         return e.Apply(p);
     }},
    {"砂 内向き",
     [](FZPart& p) {
         FZEffectSandSlide e;
         e.SetNegativeKernel(0.5f, 1);
         return e.Apply(p);
     }},
    {"筋 直線",
     [](FZPart& p) {
         FZEffectSuji e;
         e.SetStraight(30.0f, 1.0f, 0.1f);
         return GroovesInBox(e, p);
     }},
    {"ねじる",
     [](FZPart& p) {
         FZEffectTwist e;
         e.Set(0, -45.0f, 0.0f, 45.0f);
         return e.Apply(p);
     }},
    {"ざらざら",
     [](FZPart& p) {
         FZEffectZarazara e;
         e.SetGrain(3);
         return e.Apply(p);
     }},
    {"太らせる", [](FZPart& p) { return p.GetImage().Grow(2); }},
    {"細らせる", [](FZPart& p) { return p.GetImage().Shrink(2); }},
    {"ｷﾞｻﾞｷﾞｻﾞ", [](FZPart& p) { return p.GetImage().RoughenEdge(3, 0.5f); }},
    {"ｷﾞｻﾞｷﾞｻﾞ 1", [](FZPart& p) { return p.GetImage().RoughenEdge(1, 0.5f); }},
    {"ｱﾝﾁｴｲﾘｱｽ", [](FZPart& p) { return p.GetImage().SmoothJaggies(); }},
    {"滑らか", [](FZPart& p) { return p.GetImage().SmoothZ(2); }},
    {"切断", [](FZPart& p) { return p.GetImage().CutByPlane(1.5f, 45.0f, -20.0f, 0); }},
};

class FirstCountTest : public ReshapeWorkCountTest, public testing::WithParamInterface<CountRow> {};

// Stopped at a count the first count passes, an effect stops before it has changed a pixel;
// without a stop the same effect changes the part, so that the first case shows something.
TEST_P(FirstCountTest, AStopTheFirstCountPassesChangesNoPixel)
{
    const CountRow& row = GetParam();
    FZPart part;
    MakeShape(part, 170, 140, 30, 30);
    const std::vector<uint8_t> before = reshapekit::Snapshot(part);
    int code = 0;
    {
        SetWorkStopForTests(1);
        FBoundedWork scope;
        code = row.apply(part);
        EXPECT_TRUE(WorkPastBound());
    }
    EXPECT_EQ(code, kWorkBoundCode);
    EXPECT_TRUE(reshapekit::Snapshot(part) == before);

    SetWorkStopForTests(uint64_t(1) << 50);
    {
        FBoundedWork scope;
        EXPECT_EQ(row.apply(part), 0);
    }
    EXPECT_FALSE(reshapekit::Snapshot(part) == before);
}

INSTANTIATE_TEST_SUITE_P(Effects, FirstCountTest, testing::ValuesIn(kEveryRow),
                         [](const testing::TestParamInfo<CountRow>& info) {
                             return "Row" + std::to_string(info.index);
                         });

// Put on needs the parts below it: a sheet and a plate under the shape.
TEST_F(ReshapeWorkCountTest, PutOnHeldToABoundTheFirstCountPassesChangesNoPixel)
{
    FZScene scene;
    ASSERT_EQ(scene.Create(220, 180), 0);
    ASSERT_GE(scene.AddEmptyPart(0, 0, 220, 180), 0);
    FZPart& plate = *scene.GetPart(scene.GetPartCount() - 1);
    for (int y = 20; y < 160; ++y)
        for (int x = 20; x < 200; ++x) {
            plate.GetRateRows()[y][x] = 255;
            plate.GetZRows()[y][x] = 2.0f + 0.01f * static_cast<float>(x);
        }
    FZPart shape;
    MakeShape(shape, 170, 140, 30, 30);
    shape.SetPos(10, 10);
    const int index = scene.AppendPart(shape);
    ASSERT_GT(index, 0);
    const std::vector<uint8_t> before = reshapekit::Snapshot(*scene.GetPart(index));
    FZEffectPutOn effect;
    effect.SetSmoothness(0.3f);
    int code = 0;
    {
        SetWorkStopForTests(1);
        FBoundedWork scope;
        code = effect.Apply(index, scene);
    }
    EXPECT_EQ(code, kWorkBoundCode);
    EXPECT_TRUE(reshapekit::Snapshot(*scene.GetPart(index)) == before);
    SetWorkStopForTests(uint64_t(1) << 50);
    {
        FBoundedWork scope;
        EXPECT_EQ(effect.Apply(index, scene), 0);
    }
    EXPECT_FALSE(reshapekit::Snapshot(*scene.GetPart(index)) == before);
}

}  // namespace
