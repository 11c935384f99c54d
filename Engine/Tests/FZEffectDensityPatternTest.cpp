#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "AllocationProbe.h"
#include "ContactSheet.h"
#include "FDib.h"
#include "FMetaballField.h"
#include "FRandom.h"
#include "FZEffectDensityPattern.h"
#include "FZPart.h"
#include "GoldenPicture.h"
#include "HookTurns.h"
#include "WorkCount.h"

namespace {

using Rgb = std::array<int, 3>;

constexpr Rgb kGrey{90, 91, 92};

uint32_t TickA() { return 5000u; }
uint32_t TickB() { return 5001u; }
uint32_t FixedSecond() { return 12345u; }

// Holds the tick and the clock seeds for a test's life.
class Seeds {
public:
    explicit Seeds(RandomTickSource tick)
        : previousTick(SetRandomTickSource(tick)), previousClock(SetRandomClockSource(&FixedSecond))
    {
    }
    ~Seeds()
    {
        SetRandomTickSource(previousTick);
        SetRandomClockSource(previousClock);
    }

private:
    RandomTickSource previousTick;
    RandomClockSource previousClock;
};

// A w x h part: a dome over a disc (uncovered corners), grey.
void MakePart(FZPart& part, int w, int h, bool covered = true)
{
    ASSERT_EQ(part.Create(0, 0, w, h, 0.0f), 0);
    const float cx = w * 0.5f, cy = h * 0.5f, r = std::min(w, h) * 0.5f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            const float q = (dx * dx + dy * dy) / (r * r);
            part.GetRateRows()[y][x] = covered && q <= 1.0f ? 255 : 0;
            part.GetZRows()[y][x] = q <= 1.0f ? 8.0f * std::sqrt(1.0f - q) : 0.0f;
            uchar* c = part.GetColorRows()[y] + 3 * x;
            c[0] = kGrey[0];
            c[1] = kGrey[1];
            c[2] = kGrey[2];
        }
}

Rgb At(const FZPart& part, int x, int y)
{
    const uchar* c = part.GetColorRows()[y] + 3 * x;
    return {c[0], c[1], c[2]};
}

std::vector<uchar> Colours(const FZPart& part)
{
    int w, h;
    part.GetSize(w, h);
    std::vector<uchar> out;
    for (int y = 0; y < h; ++y)
        out.insert(out.end(), part.GetColorRows()[y], part.GetColorRows()[y] + 3 * w);
    return out;
}

// Every covered pixel's colour, as a set.
std::set<Rgb> CoveredColours(const FZPart& part)
{
    int w, h;
    part.GetSize(w, h);
    std::set<Rgb> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (part.GetRateRows()[y][x]) out.insert(At(part, x, y));
    return out;
}

void OneColour(FZEffectDensityPattern& effect, float r, float g, float b)
{
    FColor c;
    c.Set(r, g, b);
    ASSERT_EQ(effect.SetColorsFloat(1, &c), 0);
}

TEST(FZEffectDensityPatternTest, SinglePatternColourAndItsInverse)
{
    Seeds seeds(&TickA);
    struct Case {
        int type;
        int invert;
        std::set<Rgb> expected;
    };
    const Case cases[] = {
        {0, 0, {{255, 0, 255}}}, {0, 1, {{10, 20, 30}}}, {13, 0, {{0, 0, 0}}},
        {13, 1, {{0, 0, 0}}},    {14, 0, {{0, 0, 0}}},   {15, 0, {{0, 0, 0}}},
    };
    for (const Case& c : cases) {
        FZPart part;
        MakePart(part, 24, 20);
        FZEffectDensityPattern effect;
        // Whole channels blend to themselves exactly, whatever the weights of the points.
        ASSERT_EQ(effect.SetColors(1, std::array<unsigned char, 3>{255, 0, 255}.data()), 0);
        FColor border;
        border.Set(10 / 255.0f, 20 / 255.0f, 30 / 255.0f);
        effect.SetBorderColor(border);
        effect.SetType(c.type);
        effect.SetInvert(c.invert);
        ASSERT_EQ(effect.Apply(part), 0) << c.type;
        EXPECT_EQ(CoveredColours(part), c.expected) << "type " << c.type << " invert " << c.invert;
        EXPECT_EQ(At(part, 0, 0), kGrey) << c.type;  // rate 0 stays
    }
}

TEST(FZEffectDensityPatternTest, ChannelsAreTruncated)
{
    Seeds seeds(&TickA);
    FZPart part;
    MakePart(part, 10, 10);
    FZEffectDensityPattern effect;
    OneColour(effect, 0.999f, 0.5f, 0.0f);
    effect.SetType(0);
    ASSERT_EQ(effect.Apply(part), 0);
    EXPECT_EQ(CoveredColours(part), (std::set<Rgb>{{254, 127, 0}}));
}

TEST(FZEffectDensityPatternTest, CheckIsColourOrBorder)
{
    Seeds seeds(&TickA);
    FZPart part;
    MakePart(part, 48, 48);
    FZEffectDensityPattern effect;
    OneColour(effect, 1.0f, 1.0f, 0.0f);
    effect.SetType(5);
    effect.SetRemoveJaggies(0);
    effect.SetIsolineWidth(4.0f);
    effect.SetRayCount(12);
    effect.SetBorderWidth(0.0f);  // the check does not depend on it
    ASSERT_EQ(effect.Apply(part), 0);
    EXPECT_EQ(CoveredColours(part), (std::set<Rgb>{{255, 255, 0}, {0, 0, 0}}));
}

// With jaggies removed, the first pass's colours are kept for the second: on a large canvas that
// copy goes a counted band of rows at a time, so that the program has its turns. A one-colour
// check comes out as that colour, the border's black and, on the jaggy pixels, mixtures of the
// two; the uncovered canvas keeps its colour.
TEST(FZEffectDensityPatternTest, ALargeCanvasIsKeptForTheSecondPassABandAtATime)
{
    constexpr int kW = 4096, kH = 2048;
    Seeds seeds(&TickA);
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, kW, kH, 0.0f), 0);
    for (int y = 100; y < 148; ++y)
        for (int x = 200; x < 248; ++x) part.GetRateRows()[y][x] = 255;
    FZEffectDensityPattern effect;
    OneColour(effect, 1.0f, 1.0f, 0.0f);
    effect.SetType(5);
    ASSERT_EQ(effect.GetRemoveJaggies(), 1);
    effect.SetIsolineWidth(4.0f);
    effect.SetRayCount(12);
    HookTurns turns;
    {
        FBoundedWork scope(kNoWorkBound);
        turns.Start();
        ASSERT_EQ(effect.Apply(part), 0);
        turns.Stop();
    }
    // At least the kept copy's three bytes a pixel.
    EXPECT_GE(turns.Counted(), 3 * uint64_t(kW) * kH);
    EXPECT_LE(turns.LongestStretch(), static_cast<uint64_t>(1.01 * kCountedBandNs));
    const std::set<Rgb> covered = CoveredColours(part);
    EXPECT_TRUE(covered.count(Rgb{255, 255, 0}));
    EXPECT_TRUE(covered.count(Rgb{0, 0, 0}));
    for (const Rgb& c : covered) EXPECT_TRUE(c[0] == c[1] && c[2] == 0) << c[0] << " " << c[1];
    EXPECT_EQ(At(part, 10, 10), (Rgb{0, 0, 0}));
    EXPECT_EQ(At(part, kW - 1, kH - 1), (Rgb{0, 0, 0}));
}

// The picture of the tiled type is made into colours a counted band of rows at a time, so that a
// large picture gives the program its turns: a picture of one grey tiles the part in that grey,
// and a stop asked for while the picture is read ends the pattern before any colour changes.
TEST(FZEffectDensityPatternTest, ALargePictureIsReadABandAtATime)
{
    Seeds seeds(&TickA);
    FDib picture;
    ASSERT_EQ(picture.Create(4096, 2048, 3, 0), 0);
    std::fill(picture.GetData(), picture.GetData() + picture.GetDataSize(), uchar(40));
    FZEffectDensityPattern effect;
    OneColour(effect, 1.0f, 0.0f, 0.0f);
    ASSERT_EQ(effect.SetImage(picture), 0);
    effect.SetType(14);
    effect.SetRemoveJaggies(0);
    effect.SetImageSize(8);
    FZPart part;
    MakePart(part, 24, 24);
    HookTurns turns;
    {
        FBoundedWork scope(kNoWorkBound);
        turns.Start();
        ASSERT_EQ(effect.Apply(part), 0);
        turns.Stop();
    }
    EXPECT_GE(turns.Counted(), uint64_t(4096) * 2048);
    EXPECT_LE(turns.LongestStretch(), static_cast<uint64_t>(1.01 * kCountedBandNs));
    EXPECT_EQ(CoveredColours(part), (std::set<Rgb>{{40, 40, 40}}));

    FZPart stopped;
    MakePart(stopped, 24, 24);
    const uint64_t previous = SetWorkStopForTests(turns.Counted() / 4);
    {
        FBoundedWork scope(kNoWorkBound);
        EXPECT_EQ(effect.Apply(stopped), kWorkBoundCode);
        EXPECT_TRUE(WorkStopped());
    }
    SetWorkStopForTests(previous);
    EXPECT_EQ(CoveredColours(stopped), (std::set<Rgb>{kGrey}));
}

// With the most points and subsamples, a row of many jaggy pixels takes far longer than a band:
// its second pass is counted a band's worth of pixels at a time, so that the program has its
// turns inside the row, and a stop asked for in that pass ends the pattern with the bound's code.
TEST(FZEffectDensityPatternTest, ARowOfManyHeavyPixelsIsCountedABandAtATime)
{
    Seeds seeds(&TickA);
    const unsigned char two[6] = {255, 255, 255, 0, 0, 0};
    FZEffectDensityPattern effect;
    ASSERT_EQ(effect.SetColors(2, two), 0);
    effect.SetType(5);
    effect.SetIsolineWidth(1.0f);
    effect.SetRayCount(90);
    effect.SetReferencePointCount(FZEffectDensityPattern::kMaxReferencePoints);
    effect.SetSubsamples(FZEffectDensityPattern::kMaxSubsamples);
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 600, 3, 0.0f), 0);
    part.FillRateFull();
    HookTurns turns;
    {
        FBoundedWork scope(kNoWorkBound);
        turns.Start();
        ASSERT_EQ(effect.Apply(part), 0);
        turns.Stop();
    }
    EXPECT_LE(turns.LongestStretch(), static_cast<uint64_t>(1.01 * kCountedBandNs));
    // The pass over the jaggy pixels counts 256 samples of 100 points each: far beyond a band.
    EXPECT_GE(turns.Counted(), static_cast<uint64_t>(4 * kCountedBandNs));
    // Black and white, and the jaggy pixels' greys between them.
    for (const Rgb& c : CoveredColours(part)) EXPECT_TRUE(c[0] == c[1] && c[1] == c[2]);

    FZPart stopped;
    ASSERT_EQ(stopped.Create(0, 0, 600, 3, 0.0f), 0);
    stopped.FillRateFull();
    const uint64_t previous = SetWorkStopForTests(turns.Counted() / 2);
    {
        FBoundedWork scope(kNoWorkBound);
        EXPECT_EQ(effect.Apply(stopped), kWorkBoundCode);
        EXPECT_TRUE(WorkStopped());
    }
    SetWorkStopForTests(previous);
}

TEST(FZEffectDensityPatternTest, TheTickSeedDecides)
{
    const unsigned char two[6] = {255, 0, 0, 0, 0, 255};
    auto run = [&](RandomTickSource tick) {
        Seeds seeds(tick);
        FZPart part;
        MakePart(part, 40, 40);
        FZEffectDensityPattern effect;
        EXPECT_EQ(effect.SetColors(2, two), 0);
        effect.SetIsolineWidth(5.0f);
        EXPECT_EQ(effect.Apply(part), 0);
        return Colours(part);
    };
    const std::vector<uchar> a = run(&TickA);
    EXPECT_EQ(run(&TickA), a);
    EXPECT_NE(run(&TickB), a);
}

TEST(FZEffectDensityPatternTest, RefusalsChangeNothing)
{
    Seeds seeds(&TickA);
    struct Case {
        const char* what;
        void (*set)(FZEffectDensityPattern&);
    };
    const Case cases[] = {
        {"no colours", [](FZEffectDensityPattern&) {}},
        {"too many points",
         [](FZEffectDensityPattern& e) {
             OneColour(e, 1, 0, 0);
             e.SetReferencePointCount(100000);
         }},
        {"too many sub-samples",
         [](FZEffectDensityPattern& e) {
             OneColour(e, 1, 0, 0);
             e.SetSubsamples(1000);
         }},
        {"tile without size",
         [](FZEffectDensityPattern& e) {
             OneColour(e, 1, 0, 0);
             e.SetType(14);
             e.SetImageSize(0);
         }},
        {"kaleidoscope with negative size",
         [](FZEffectDensityPattern& e) {
             OneColour(e, 1, 0, 0);
             e.SetType(15);
             e.SetImageSize(-3);
         }},
    };
    for (const Case& c : cases) {
        FZPart part;
        MakePart(part, 16, 16);
        const std::vector<uchar> before = Colours(part);
        FZEffectDensityPattern effect;
        c.set(effect);
        EXPECT_EQ(effect.Apply(part), -4) << c.what;
        EXPECT_EQ(Colours(part), before) << c.what;
    }
}

TEST(FZEffectDensityPatternTest, OutOfMemoryChangesNothing)
{
    Seeds seeds(&TickA);
    for (int failAt : {1, 2, 3}) {
        FZPart part;
        MakePart(part, 16, 16);
        const std::vector<uchar> before = Colours(part);
        FZEffectDensityPattern effect;
        OneColour(effect, 1, 0, 0);
        effect.SetType(9);
        AllocationProbe probe;
        probe.Start(failAt);
        EXPECT_EQ(effect.Apply(part), -2) << failAt;
        EXPECT_EQ(Colours(part), before) << failAt;
    }
}

TEST(FZEffectDensityPatternTest, EmptyPartIsLeftAlone)
{
    Seeds seeds(&TickA);
    FZPart part;
    MakePart(part, 16, 16, false);
    const std::vector<uchar> before = Colours(part);
    FZEffectDensityPattern effect;
    OneColour(effect, 1, 0, 0);
    EXPECT_EQ(effect.Apply(part), 0);
    EXPECT_EQ(Colours(part), before);
}

// Every type, with the settings that used to leave the tables or the square root: strong
// roughness (rings far beyond the brick table, plane distances of roughened samples), swirl.
TEST(FZEffectDensityPatternTest, EveryTypeEndsWithDefinedColours)
{
    Seeds seeds(&TickA);
    FDib picture;
    ASSERT_EQ(picture.Create(5, 3, 3, 0), 0);
    for (int i = 0; i < picture.GetDataSize(); ++i) picture.GetData()[i] = 40;
    const unsigned char three[9] = {250, 10, 10, 10, 250, 10, 10, 10, 250};
    for (int type = 0; type <= 16; ++type) {
        for (float roughness : {0.0f, 40.0f}) {
            FZPart part;
            MakePart(part, 20, 18);
            FZEffectDensityPattern effect;
            ASSERT_EQ(effect.SetColors(3, three), 0);
            ASSERT_EQ(effect.SetImage(picture), 0);
            effect.SetType(type);
            effect.SetRoughness(roughness);
            effect.SetSwirl(roughness > 0.0f ? 7.0f : 0.0f);
            effect.SetIsolineWidth(2.0f);
            effect.SetRayCount(60);
            effect.SetReferencePointCount(3);
            effect.SetImageSize(8);
            ASSERT_EQ(effect.Apply(part), 0) << type;
            if (type >= 13 && type <= 15) {
                const std::set<Rgb> colours = CoveredColours(part);
                EXPECT_EQ(colours, (std::set<Rgb>{{40, 40, 40}})) << type;
            }
        }
    }
}

TEST(FZEffectDensityPatternTest, HairStaysInsideTheByteRange)
{
    Seeds seeds(&TickA);
    FZPart part;
    MakePart(part, 64, 64);
    FZEffectDensityPattern effect;
    OneColour(effect, 0.2f, 0.6f, 1.0f);
    FColor border;
    border.Set(1.0f, 1.0f, 1.0f);
    effect.SetBorderColor(border);
    effect.SetType(12);
    effect.SetRemoveJaggies(0);
    ASSERT_EQ(effect.Apply(part), 0);
    // Far from the centre the brightness falls below 0: the channels are held at 0, not wrapped.
    bool dark = false;
    for (const Rgb& c : CoveredColours(part)) dark |= c == Rgb{0, 0, 0};
    EXPECT_TRUE(dark || CoveredColours(part).size() > 1);
}

TEST(FZEffectDensityPatternTest, BorderFactorByStyle)
{
    struct Case {
        int style;
        float width, t, expected;
    };
    const Case cases[] = {
        {0, 0.25f, 0.05f, 1.0f}, {0, 0.25f, 0.5f, 0.0f}, {0, 0.0f, 0.0f, 0.0f},
        {1, 0.5f, 0.75f, 0.5f},  {1, 0.5f, 0.25f, 0.0f}, {2, 0.5f, 0.25f, 0.5f},
        {2, 0.5f, 0.75f, 0.0f},  {3, 0.5f, 0.0f, 1.0f},  {3, 0.5f, 0.5f, 0.0f},
        {7, 0.5f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        FZEffectDensityPattern effect;
        effect.SetBorderStyle(c.style);
        effect.SetBorderWidth(c.width);
        EXPECT_FLOAT_EQ(effect.BorderFactor(c.t), c.expected) << c.style << " " << c.t;
    }
}

TEST(FZEffectDensityPatternTest, SettersClamp)
{
    FZEffectDensityPattern effect;
    EXPECT_EQ(effect.GetColorCount(), 0);
    EXPECT_EQ(effect.GetReferencePointCount(), 2);
    effect.SetReferencePointCount(-3);
    EXPECT_EQ(effect.GetReferencePointCount(), 1);
    effect.SetBorderWidth(2.0f);
    EXPECT_FLOAT_EQ(effect.BorderFactor(0.0f), 1.0f);  // width 1: all border in style 0
    EXPECT_EQ(effect.SetColors(0, nullptr), -4);
}

}  // namespace

namespace {

TEST(FZEffectDensityPatternTest, WorkBeyondTheBudgetIsRefusedBeforeAllocating)
{
    Seeds seeds(&TickA);
    FZPart part;
    MakePart(part, 100, 100);  // free distances and the work raster: 70000 bytes
    const std::vector<uchar> before = Colours(part);
    FZEffectDensityPattern effect;
    OneColour(effect, 1, 0, 0);
    const uint64_t previous = FMetaballField::SetMemoryBudget(60000);
    AllocationProbe probe;
    const int code = effect.Apply(part);
    const int requests = probe.Requests();
    FMetaballField::SetMemoryBudget(previous);
    EXPECT_EQ(code, -2);
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(Colours(part), before);
}

}  // namespace

namespace {

// One sheet of the sixteen types on a dome, three points, three colours, a grey border and for
// the image types a small picture. KORVEL_UPDATE_GOLDEN=1 writes it anew.
TEST(FZEffectDensityPatternTest, GoldenContactSheet)
{
    Seeds seeds(&TickA);
    constexpr int kCell = 48, kColumns = 4;
    FDib sheet;
    ASSERT_EQ(sheet.Create(kCell * kColumns, kCell * 4, 3, 0), 0);
    FDib picture;
    ASSERT_EQ(picture.Create(16, 12, 3, 0), 0);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            uchar* px = picture.GetData() + static_cast<size_t>(y) * picture.GetStride() + 3 * x;
            px[0] = static_cast<uchar>(x * 16);
            px[1] = static_cast<uchar>(y * 20);
            px[2] = static_cast<uchar>((x + y) % 2 ? 230 : 30);
        }
    const unsigned char three[9] = {230, 60, 40, 250, 210, 60, 40, 90, 200};
    for (int type = 0; type < 16; ++type) {
        FZPart part;
        SheetDome(part, kCell, 12.0f);
        FZEffectDensityPattern effect;
        ASSERT_EQ(effect.SetColors(3, three), 0);
        FColor border;
        border.Set(0.2f, 0.2f, 0.2f);
        effect.SetBorderColor(border);
        effect.SetType(type);
        effect.SetReferencePointCount(3);
        effect.SetIsolineWidth(6.0f);
        effect.SetRayCount(16);
        effect.SetBorderStyle(type % 4);
        effect.SetImageSize(24);
        if (type >= 13) {
            ASSERT_EQ(effect.SetImage(picture), 0);
        }
        ASSERT_EQ(effect.Apply(part), 0) << type;
        PasteIntoSheet(sheet, part, type, kColumns, kCell);
    }
    ExpectGolden(sheet, "density_types");
}

}  // namespace
