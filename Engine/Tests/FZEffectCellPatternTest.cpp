#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "FByteWriter.h"
#include "FIdValueList.h"
#include "FMetaballField.h"
#include "FPlane.h"
#include "FRandom.h"
#include "FZEffectCellPattern.h"
#include "FZPart.h"
#include "RenderThreads.h"

namespace {

// A white disc of radius r, flat at height 2, centred in a size x size canvas.
void MakeDisc(FZPart& part, int size, float r)
{
    ASSERT_EQ(part.Create(0, 0, size, size, 0.0f), 0);
    const float c = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = x + 0.5f - c, dy = y + 0.5f - c;
            const bool in = dx * dx + dy * dy <= r * r;
            part.GetRateRows()[y][x] = in ? 255 : 0;
            part.GetZRows()[y][x] = in ? 2.0f : 0.0f;
            std::memset(part.GetColorRows()[y] + 3 * x, in ? 255 : 0, 3);
        }
    }
    part.SetColorBind(1);
}

std::vector<uint8_t> Record(const FZPart& part)
{
    std::vector<uint8_t> b;
    FByteWriter out(b);
    EXPECT_EQ(part.Write(out, 10), 0);
    return b;
}

int CountRate(const FZPart& part, bool covered)
{
    int w, h, n = 0;
    part.GetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) n += (part.GetRateRows()[y][x] != 0) == covered;
    return n;
}

// Covered pixels whose sheet position lies farther than r from (cx, cy).
int CoveredBeyond(const FZPart& part, float cx, float cy, float r)
{
    int w, h, px, py, n = 0;
    part.GetSize(w, h);
    part.GetPos(px, py);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = x + px + 0.5f - cx, dy = y + py + 0.5f - cy;
            if (part.GetRateRows()[y][x] && dx * dx + dy * dy > r * r) ++n;
        }
    return n;
}

uint32_t FixedClock() { return 2024u; }

struct PinClock {
    RandomClockSource previous = SetRandomClockSource(FixedClock);
    ~PinClock() { SetRandomClockSource(previous); }
};

}  // namespace

TEST(FZEffectCellPatternTest, SettersAndDefaults)
{
    FZEffectCellPattern e;
    EXPECT_EQ(e.layout, 1);
    EXPECT_EQ(e.cellSize, 20.0f);
    EXPECT_EQ(e.rings, 4);
    e.Set(2, 2.0f, 0.5f);
    EXPECT_EQ(e.cellSize, 4.0f);
    EXPECT_EQ(e.jitter, 0.5f);
    e.SetShape(7, 0.3f, 1, 0.1f);
    EXPECT_EQ(e.invertThickness, 1);
    e.SetShape(7, 0.3f, 0.1f);
    EXPECT_EQ(e.invertThickness, 0);
    FColor grey;
    grey.Set(0.5f, 0.5f, 0.5f);
    e.SetJoint(0.2f, grey, 0.0f);
    EXPECT_EQ(e.jointColor.g, 0.5f);
    EXPECT_EQ(e.jointVisible, 0.0f);
}

TEST(FZEffectCellPatternTest, ProfileTable)
{
    struct Case {
        int profile;
        float t, height, coverage;
    } cases[] = {
        {1, 1.0f, 1.0f, 1},     {1, 0.0f, 0.0f, 1},   {2, 1.0f, 2.0f, 1},  {2, 0.25f, 0.5f, 1},
        {3, 0.5f, 0.5f, 1},     {4, 0.1665f, 0.5f, 1}, {4, 0.8f, 1.0f, 1}, {6, 1.0f, 0.5f, 1},
        {6, 0.5f, 1.0f, 1},     {7, 0.6f, -1, 1},     {7, 0.71f, -1, 0},   {7, 0.95f, -1, 0},
        {90, 0.5f, 0.75f, 1},   {90, 1.0f, 1.0f, 1},  {10, 0.9f, 0.0f, 1}, {55, 0.5f, 0.0f, 1},
    };
    FZEffectCellPattern e;
    for (const Case& c : cases) {
        e.profile = c.profile;
        float h, cov;
        e.GetProfile(c.t, h, cov);
        if (c.height >= 0) {
            EXPECT_NEAR(h, c.height, 1e-3f) << c.profile << " at " << c.t;
        }
        EXPECT_EQ(cov, c.coverage) << c.profile << " at " << c.t;
    }
    // Profile 2 rises to twice profile 1 at the seed.
    float h1, h2, cov;
    e.profile = 1;
    e.GetProfile(1, h1, cov);
    e.profile = 2;
    e.GetProfile(1, h2, cov);
    EXPECT_FLOAT_EQ(h2, 2 * h1);
}

TEST(FZEffectCellPatternTest, NoLayoutGrowsByTheDefaultMarginAndLeavesNothing)
{
    FZPart part;
    MakeDisc(part, 30, 10);
    FZEffectCellPattern e;
    e.layout = 0;
    int l, r, t, b;
    ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
    EXPECT_EQ(e.GetCellCount(), 0);
    for (int v : {l, r, t, b}) EXPECT_EQ(v, 21);
    EXPECT_EQ(CountRate(part, true), 0);
    int w, h;
    part.GetSize(w, h);
    EXPECT_EQ(w, 30 + 42);
}

TEST(FZEffectCellPatternTest, ApplyReportsTheCanvasChangeAndStaysInsideTheOutline)
{
    PinClock pin;
    FZPart part;
    MakeDisc(part, 48, 18);
    int x0, y0, w0, h0;
    part.GetPos(x0, y0);
    part.GetSize(w0, h0);
    const int before = CountRate(part, true);
    FZEffectCellPattern e;
    e.Set(3, 8.0f, 0.5f);
    int l, r, t, b;
    ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
    int x1, y1, w1, h1;
    part.GetPos(x1, y1);
    part.GetSize(w1, h1);
    // Growing a side adds pixels before the old left edge or after the old right edge.
    EXPECT_EQ(w1, w0 + l + r);
    EXPECT_EQ(h1, h0 + t + b);
    EXPECT_EQ(x1, x0 - l);
    // Without showPerPattern the mosaic never covers more than the part did.
    const int after = CountRate(part, true);
    EXPECT_LE(after, before);
    EXPECT_GT(after, before * 3 / 4);
    EXPECT_GT(e.GetCellCount(), 10);
    // Heights rise over the flat part inside the cells.
    float top = 0;
    for (int y = 0; y < h1; ++y)
        for (int x = 0; x < w1; ++x)
            if (part.GetRateRows()[y][x]) top = std::max(top, part.GetZRows()[y][x]);
    EXPECT_GT(top, 2.5f);
}

TEST(FZEffectCellPatternTest, JointsAndHoles)
{
    PinClock pin;
    struct Case {
        int profile;
        float jointVisible;
        bool holes;
    } cases[] = {{1, 1.0f, false}, {1, 0.0f, true}, {7, 1.0f, true}};
    for (const Case& c : cases) {
        FZPart part;
        MakeDisc(part, 48, 22);
        const int before = CountRate(part, true);
        FZEffectCellPattern e;
        e.Set(1, 10.0f, 0.0f);
        e.SetShape(c.profile, 0.5f, 0.25f);
        FColor black;
        e.SetJoint(0.2f, black, c.jointVisible);
        int l, r, t, b;
        ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
        const int after = CountRate(part, true);
        if (c.holes) {
            EXPECT_LT(after, before - 10) << c.profile << " " << c.jointVisible;
        } else {
            EXPECT_GE(after, before - 2) << c.profile;
        }
    }
}

TEST(FZEffectCellPatternTest, JointWidthAboveLimitIsLowered)
{
    FZPart part;
    MakeDisc(part, 24, 8);
    FZEffectCellPattern e;
    e.Set(1, 8.0f, 0.0f);
    FColor c;
    e.SetJoint(1.0f, c, 1.0f);
    int l, r, t, b;
    ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
    EXPECT_EQ(e.jointWidth, 0.99f);
}

TEST(FZEffectCellPatternTest, ShowPerPatternDrawsWholeCellsBeyondTheOutline)
{
    PinClock pin;
    FZPart plain, whole;
    MakeDisc(plain, 48, 18);
    MakeDisc(whole, 48, 18);
    FZEffectCellPattern a, b;
    a.Set(1, 10.0f, 0.0f);
    b = a;
    b.SetShowPerPattern(1);
    int l, r, t, bo;
    ASSERT_EQ(a.Apply(plain, l, r, t, bo), 0);
    ASSERT_EQ(b.Apply(whole, l, r, t, bo), 0);
    int shown = 0;
    for (int i = 0; i < b.GetCellCount(); ++i) shown += b.GetCell(i).shown;
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, b.GetCellCount());
    EXPECT_EQ(CoveredBeyond(plain, 24, 24, 19), 0);
    EXPECT_GT(CoveredBeyond(whole, 24, 24, 19), 0);
}

TEST(FZEffectCellPatternTest, PinnedClockGivesEqualBytes)
{
    PinClock pin;
    std::vector<uint8_t> out[2];
    for (auto& o : out) {
        FZPart part;
        MakeDisc(part, 40, 15);
        FZEffectCellPattern e;
        e.Set(4, 6.0f, 1.0f);
        int l, r, t, b;
        ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
        o = Record(part);
    }
    EXPECT_EQ(out[0], out[1]);
}

TEST(FZEffectCellPatternTest, WorkBeyondTheBudgetIsRefused)
{
    FZPart part;
    MakeDisc(part, 40, 15);
    FZEffectCellPattern e;
    e.Set(1, 4.0f, 1.0f);
    // The coverage kept and the cells with their planes take more than 4000 bytes.
    const uint64_t previous = FMetaballField::SetMemoryBudget(4000);
    int l, r, t, b;
    const int rc = e.Apply(part, l, r, t, b);
    FMetaballField::SetMemoryBudget(previous);
    EXPECT_EQ(rc, -2);
    // The canvas stays grown and the outputs say so.
    const int m = static_cast<int>(4.0f * 1.0f / 1.5f + 4.0f + 1);
    EXPECT_EQ(l, m);
    int w, h;
    part.GetSize(w, h);
    EXPECT_EQ(w, 40 + 2 * m);
}

TEST(FZEffectCellPatternTest, EdgeTests)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 4, 3, 0.0f), 0);
    part.FillRateFull();
    uchar** c = part.GetColorRows();
    float** z = part.GetZRows();
    std::memset(c[2] + 3 * 3, 120, 3);  // (3, 2) differs from its neighbours by 120
    z[0][0] = 0.2f;                     // (0, 0) a little higher
    z[2][0] = 0.5f;                     // (0, 2) clearly higher
    struct Case {
        int x, y, color, colorOrZ, zEdge;
    } cases[] = {{0, 1, 0, 1, 1}, {1, 0, 0, 1, 0}, {2, 1, 1, 1, 0}, {3, 0, 0, 0, 0},
                 {2, 2, 1, 1, 0}};
    for (const Case& k : cases) {
        EXPECT_EQ(IsColorEdge(part, c, k.x, k.y), k.color) << k.x << "," << k.y;
        EXPECT_EQ(IsColorOrZEdge(part, c, z, k.x, k.y), k.colorOrZ) << k.x << "," << k.y;
        EXPECT_EQ(IsZEdge(part, z, k.x, k.y), k.zEdge) << k.x << "," << k.y;
    }
    // Uncovered neighbours do not count.
    part.GetRateRows()[2][3] = 19;
    EXPECT_EQ(IsColorEdge(part, c, 2, 1), 0);
}

TEST(FZEffectCellPatternTest, PlaneAndCandidateList)
{
    FPlane p;
    float z = 7;
    EXPECT_EQ(p.ZAt(3, 4, z), 1);
    EXPECT_EQ(z, 0);
    p.SetFromPointNormal(FPoint3D(0, 0, 5), FPoint3D(0, 0, 2));
    EXPECT_EQ(p.ZAt(9, 9, z), 1);
    EXPECT_FLOAT_EQ(z, 5);
    p.SetFromPointNormal(FPoint3D(1, 1, 1), FPoint3D(1, 0, 0));
    z = 7;
    EXPECT_EQ(p.ZAt(9, 9, z), 0);
    EXPECT_EQ(z, 7);

    FIdValueList list;
    for (int i = 0; i < 25; ++i) ASSERT_EQ(list.Push(i, i * 0.5f), 0);
    FIdValueList copy;
    copy = list;
    ASSERT_EQ(copy.GetCount(), 25);
    EXPECT_EQ(copy.GetId(24), 24);
    EXPECT_EQ(copy.GetValue(3), 1.5f);
    ASSERT_EQ(list.Push(99), 0);
    EXPECT_EQ(list.GetValue(25), 1.0f);
}

namespace {

// An opaque square of side pixels at (0, 0), flat at height 2, in one colour.
const uchar kSquareColour[3] = {200, 100, 50};
void MakeFlatSquare(FZPart& part, int side)
{
    ASSERT_EQ(part.Create(0, 0, side, side, 0.0f), 0);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            part.GetRateRows()[y][x] = 255;
            part.GetZRows()[y][x] = 2.0f;
            std::memcpy(part.GetColorRows()[y] + 3 * x, kSquareColour, 3);
        }
    part.SetColorBind(1);
}

struct Pixel {
    uchar rate;
    float z;
    const uchar* rgb;
};

// The pixel of part at sheet position (x, y).
Pixel At(const FZPart& part, int x, int y)
{
    int left, top;
    part.GetPos(left, top);
    const int i = x - left, j = y - top;
    return {part.GetRateRows()[j][i], part.GetZRows()[j][i], part.GetColorRows()[j] + 3 * i};
}

}  // namespace

// A square grid of pitch 10 without jitter over an opaque square 41 pixels wide, flat at height 2,
// worked by hand. The canvas grows by m = int(10 + 1) = 11 to 63 x 63; the seeds lie at 0, 10,
// .. 70 both ways, moved by -3.5 so that the middle of their box (35) meets the canvas centre
// (31.5): on the sheet at -14.5 + 10k, 8 x 8 of them. So pixel (5, 5) has a seed at its centre,
// pixel (10, 5) lies halfway between two seeds, and pixel (7, 5) two pixels from one and eight
// from the next. With the pixel's own height as the base, one sample a pixel, joint width 0.05
// and half a thickness of 0.5 x 10 / 2 = 2.5:
// - at a seed K = 1 and t = 1, the top of the profile;
// - halfway K = 0: the joint, flat at the base, in the joint colour and as visible as asked;
// - at (7, 5) K = (8 - 2) / (8 + 2) = 0.6 and t = (0.6 - 0.05) / 0.95 = 0.5789474, where the
//   sphere stands sqrt(1 - (t - 1)^2) = 0.9070362 and the cone 2t = 1.1578947.
TEST(FZEffectCellPatternTest, PixelsOfASquareGridWorkedByHand)
{
    struct Case {
        const char* name;
        int profile, invert;
        float jointVisible;
        int x, y;
        uchar rate;
        float z;
        bool joint;
    };
    const Case cases[] = {
        {"seed, sphere", 1, 0, 1.0f, 5, 5, 255, 2.0f + 2.5f, false},
        {"seed, cone", 2, 0, 1.0f, 25, 35, 255, 2.0f + 2.0f * 2.5f, false},
        {"seed, sunk", 1, 1, 1.0f, 15, 25, 255, 2.0f - 2.5f, false},
        {"near a seed, sphere", 1, 0, 1.0f, 7, 5, 255, 2.0f + 0.9070362f * 2.5f, false},
        {"near a seed, cone", 2, 0, 1.0f, 7, 5, 255, 2.0f + 1.1578947f * 2.5f, false},
        {"between two seeds in a row", 1, 0, 1.0f, 10, 5, 255, 2.0f, true},
        {"between two seeds in a column", 1, 0, 1.0f, 25, 30, 255, 2.0f, true},
        {"an unseen joint", 1, 0, 0.0f, 10, 5, 0, 2.0f, true},
    };
    FColor jointColour;
    jointColour.Set(0.2f, 0.4f, 0.6f);
    const uchar jointBytes[3] = {51, 102, 153};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FZPart part;
        MakeFlatSquare(part, 41);
        FZEffectCellPattern e;
        e.Set(1, 10.0f, 0.0f);
        e.SetShape(c.profile, 0.5f, c.invert, 0.0f);
        e.SetJoint(0.05f, jointColour, c.jointVisible);
        e.SetSmooth(0);
        e.SetAntialias(0);
        int l, r, t, b;
        ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
        ASSERT_EQ(e.GetCellCount(), 64);
        for (int i = 0; i < 64; ++i) {
            EXPECT_FLOAT_EQ(e.GetCell(i).x, -3.5f + 10.0f * static_cast<float>(i % 8)) << i;
            EXPECT_FLOAT_EQ(e.GetCell(i).y, -3.5f + 10.0f * static_cast<float>(i / 8)) << i;
        }
        const Pixel p = At(part, c.x, c.y);
        EXPECT_EQ(p.rate, c.rate);
        EXPECT_NEAR(p.z, c.z, 1e-4f);
        for (int k = 0; k < 3; ++k) {
            if (c.joint) {
                EXPECT_EQ(p.rgb[k], jointBytes[k]) << k;
            } else {
                // The cell's colour is the part's under it, without a random spread.
                EXPECT_NEAR(p.rgb[k], kSquareColour[k], 1) << k;
            }
        }
        if (c.jointVisible == 1.0f) {
            // Every pixel of the square stays covered: the canvas ends one pixel around it.
            for (int v : {l, r, t, b}) EXPECT_EQ(v, 1);
        }
    }
}

// With joints 0.2 wide and unseen, every sample of a pixel halfway between two seeds lies in the
// joint and the pixel is a hole, antialiased or not, while the pixel at a seed stays whole.
TEST(FZEffectCellPatternTest, UnseenJointsAreHolesWhateverTheSamples)
{
    for (int antialias : {0, 1}) {
        SCOPED_TRACE(antialias);
        FZPart part;
        MakeFlatSquare(part, 41);
        FZEffectCellPattern e;
        e.Set(1, 10.0f, 0.0f);
        e.SetShape(1, 0.5f, 0.0f);
        FColor black;
        e.SetJoint(0.2f, black, 0.0f);
        e.SetAntialias(antialias);
        int l, r, t, b;
        ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
        EXPECT_EQ(At(part, 10, 5).rate, 0);
        EXPECT_EQ(At(part, 15, 20).rate, 0);
        EXPECT_EQ(At(part, 5, 5).rate, 255);
        EXPECT_EQ(At(part, 35, 25).rate, 255);
    }
}

// The cells' planes and the rows are worked side by side: the bytes are the same however many
// threads share them (every layout, with jitter, shown cell by cell or only over the part,
// smoothed either way or not, antialiased or not).
TEST(FZEffectCellPatternTest, TheBytesDoNotDependOnTheThreads)
{
    PinClock pin;
    const int threadsBefore = GetRenderThreadCount();
    struct Case {
        int layout;
        float size, jitter;
        int profile, smooth, perPattern, antialias;
    };
    const Case cases[] = {{1, 9.0f, 0.0f, 1, 1, 0, 1}, {2, 7.0f, 0.6f, 3, 2, 0, 1},
                          {3, 11.0f, 0.3f, 8, 0, 1, 0}, {4, 8.0f, 1.0f, 5, 1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        std::vector<uint8_t> first;
        for (int threads : {1, 3, 8}) {
            SetRenderThreadCount(threads);
            FZPart part;
            MakeDisc(part, 80, 33);
            for (int y = 0; y < 80; ++y)
                for (int x = 0; x < 80; ++x) {
                    uchar* rgb = part.GetColorRows()[y] + 3 * x;
                    rgb[0] = static_cast<uchar>(3 * x);
                    rgb[1] = static_cast<uchar>(2 * y);
                    part.GetZRows()[y][x] += 0.05f * x;
                }
            FZEffectCellPattern e;
            e.Set(c.layout, c.size, c.jitter);
            e.SetShape(c.profile, 0.6f, 0.2f);
            e.SetSmooth(c.smooth);
            e.SetShowPerPattern(c.perPattern);
            e.SetAntialias(c.antialias);
            int l, r, t, b;
            ASSERT_EQ(e.Apply(part, l, r, t, b), 0);
            if (first.empty())
                first = Record(part);
            else
                EXPECT_TRUE(Record(part) == first) << threads << " threads";
        }
    }
    SetRenderThreadCount(threadsBefore);
}
