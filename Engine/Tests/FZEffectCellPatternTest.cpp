#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "FByteWriter.h"
#include "FEaseCurve.h"
#include "FIdValueList.h"
#include "FMetaballField.h"
#include "FPlane.h"
#include "FRandom.h"
#include "FZEffectCellPattern.h"
#include "FZPart.h"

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

// The sums of a cell's plane, as the mosaic keeps them.
struct Sums {
    float weight = 0, x = 0, y = 0, z = 0, nx = 0, ny = 0, nz = 0, r = 0, g = 0, b = 0;
    float coverage = 0;
};

// The mosaic as the pattern defines it, one whole pass after another: the canvas grown and its
// normals made, the coverage kept, the spreading and the normals again, the cells seeded, every
// pixel's candidate list made, each cell's plane from the covered pixels of the canvas taken in
// the order of the rows, then every pixel shaded from its list and its coverage set.
void MosaicByWholePasses(FZEffectCellPattern& e, FZPart& part)
{
    if (e.jointWidth > 0.99f) e.jointWidth = 0.99f;
    FRandom random;
    const int m = static_cast<int>(e.cellSize * e.jitter / 1.5f + e.cellSize + 1);
    ASSERT_EQ(part.ResizeCanvas(m, m, m, m), 0);
    FZImage& image = part.GetImage();
    ASSERT_EQ(image.ComputeNormals(), 0);
    int w, h;
    part.GetSize(w, h);
    std::vector<uchar> original(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) std::memcpy(&original[size_t(y) * w], part.GetRateRows()[y], w);
    auto O = [&](int x, int y) { return original[size_t(y) * w + x]; };
    ASSERT_EQ(part.SpreadOutwardWeighted(0.33333334f), 0);
    ASSERT_EQ(image.ComputeNormals(), 0);
    ASSERT_EQ(e.SeedCells(part), 0);
    std::vector<FIdValueList> listData(static_cast<size_t>(w) * h);
    std::vector<FIdValueList*> lists(h);
    for (int y = 0; y < h; ++y) lists[y] = listData.data() + size_t(y) * w;
    uint64_t listings = 0;
    ASSERT_EQ(e.RegisterCandidates(lists.data(), part, listings,
                                   e.showPerPattern ? nullptr : original.data()),
              0);
    const int count = e.GetCellCount();
    std::vector<FPlane> planes(count > 0 ? count : 1);
    std::vector<Sums> acc(count > 0 ? count : 1);
    FEaseCurve fall;
    fall.Set(0, 1, 1, 0);
    const uchar* attributeColour = part.GetAttributePtr()->color;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (O(x, y) == 0) continue;
            const float o = O(x, y) / 255.0f;
            const FIdValueList& list = lists[y][x];
            const uchar* rgb = part.GetColorBind() && part.GetColorRows()
                                   ? part.GetColorRows()[y] + 3 * x
                                   : attributeColour;
            for (int i = 0; i < list.GetCount(); ++i) {
                const int id = list.GetId(i);
                const float reach = e.cells[id].reach;
                const float d = list.GetValue(i);
                if (!(d < reach * 0.6666667f)) continue;
                Sums& a = acc[id];
                a.coverage += o;
                const float wgt = fall.GetValue(d / reach) * o;
                if (!(wgt > 0)) continue;
                a.weight += wgt;
                a.x += wgt * (x + 0.5f);
                a.y += wgt * (y + 0.5f);
                a.z += wgt * part.GetZRows()[y][x];
                const int16_t* n = image.GetNormalRows()[y] + 3 * x;
                a.nx += wgt * (n[0] / 30000.0f);
                a.ny += wgt * (n[1] / 30000.0f);
                a.nz += wgt * (n[2] / 30000.0f);
                a.r += wgt * static_cast<float>(rgb[0] / 255.0);
                a.g += wgt * static_cast<float>(rgb[1] / 255.0);
                a.b += wgt * static_cast<float>(rgb[2] / 255.0);
            }
        }
    for (int i = 0; i < count; ++i) {
        FZPatternCell& c = e.cells[i];
        const Sums& a = acc[i];
        FPoint3D point, normal;
        float r, g, b;
        if (a.weight > 0) {
            point.Set(a.x / a.weight, a.y / a.weight, a.z / a.weight);
            normal.Set(a.nx, a.ny, a.nz);
            r = a.r / a.weight;
            g = a.g / a.weight;
            b = a.b / a.weight;
        } else {
            const float size = std::max(3.0f, e.cellSize * 0.25f);
            uchar rate = 0, rgb[3] = {0, 0, 0};
            float z = 0, cx = c.x, cy = c.y;
            part.SampleSquare(c.x, c.y, size, rate, z, rgb, cx, cy);
            if (rate > 0) {
                point.Set(cx, cy, z);
                r = static_cast<float>(rgb[0] / 255.0);
                g = static_cast<float>(rgb[1] / 255.0);
                b = static_cast<float>(rgb[2] / 255.0);
                short n[3];
                image.AverageNormal(c.x, c.y, size, n);
                normal.Set(n[0] / 30000.0f, n[1] / 30000.0f, n[2] / 30000.0f);
            } else {
                point.Set(c.x, c.y, 0);
                normal.Set(0, 0, 1);
                r = e.jointColor.r;
                g = e.jointColor.g;
                b = e.jointColor.b;
            }
        }
        planes[i].SetFromPointNormal(point, normal);
        c.color.SetRandomNear(r, g, b, e.colorJitter);
        const float disc = 3.141759f * (c.reach * 0.6666667f) * (c.reach * 0.6666667f);
        c.shown = a.coverage / disc >= 0.5f ? 1 : 0;
    }
    const int subSamples = e.antialias ? 3 : 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float v = 1.0f;
            if (O(x, y) != 0 || e.showPerPattern != 0) {
                uchar rgb[3];
                float z;
                e.ShadePixel(x, y, lists[y][x], planes.data(), nullptr, part.GetZRows()[y][x],
                             subSamples, rgb, z, v);
                std::memcpy(part.GetColorRows()[y] + 3 * x, rgb, 3);
                part.GetZRows()[y][x] = z;
            }
            float rate = e.showPerPattern ? v * 255 : O(x, y) * v;
            rate = std::clamp(rate, 0.0f, 255.0f);
            part.GetRateRows()[y][x] = static_cast<uchar>(static_cast<int>(rate));
        }
    int l, r, t, b;
    ASSERT_EQ(part.FitCanvasGetMargins(1, l, r, t, b), 0);
}

// The mosaic made a row at a time, its cells' planes side by side and its rows side by side,
// holds the bytes of the whole passes: every layout, with jitter, shown cell by cell or only
// over the part, smoothed either way or not, antialiased or not.
TEST(FZEffectCellPatternTest, RowsSideBySideGiveTheBytesOfWholePasses)
{
    PinClock pin;
    struct Case {
        int layout;
        float size, jitter;
        int profile, smooth, perPattern, antialias;
    };
    const Case cases[] = {{1, 9.0f, 0.0f, 1, 1, 0, 1}, {2, 7.0f, 0.6f, 3, 2, 0, 1},
                          {3, 11.0f, 0.3f, 8, 0, 1, 0}, {4, 8.0f, 1.0f, 5, 1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        FZPart part;
        MakeDisc(part, 80, 33);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x) {
                uchar* rgb = part.GetColorRows()[y] + 3 * x;
                rgb[0] = static_cast<uchar>(3 * x);
                rgb[1] = static_cast<uchar>(2 * y);
                part.GetZRows()[y][x] += 0.05f * x;
            }
        FZPart expected = part;
        auto set = [&c](FZEffectCellPattern& e) {
            e.Set(c.layout, c.size, c.jitter);
            e.SetShape(c.profile, 0.6f, 0.2f);
            e.SetSmooth(c.smooth);
            e.SetShowPerPattern(c.perPattern);
            e.SetAntialias(c.antialias);
        };
        FZEffectCellPattern effect, reference;
        set(effect);
        set(reference);
        int l, r, t, b;
        ASSERT_EQ(effect.Apply(part, l, r, t, b), 0);
        MosaicByWholePasses(reference, expected);
        EXPECT_TRUE(Record(part) == Record(expected));
    }
}

}  // namespace
