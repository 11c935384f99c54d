#include <gtest/gtest.h>

#include "FZCreateFrame.h"
#include "FZFrameBar.h"
#include "FZPart.h"
#include "FrameTestKit.h"

using framekit::Rate;
using framekit::Z;

namespace {

TEST(FZFrameBarTest, SettersClamp)
{
    FZFrameBar bar;
    const int counts[2] = {0, 5};
    const float depths[2] = {0.05f, 1.2f};
    bar.SetWaist(counts, depths);
    int c[2];
    float d[2];
    bar.GetWaist(c, d);
    EXPECT_EQ(c[0], 1);
    EXPECT_EQ(c[1], 5);
    EXPECT_EQ(d[0], 0.1f);
    EXPECT_EQ(d[1], 0.9f);

    const int negative[2] = {-3, 0};
    int out[2];
    bar.SetMargins(negative);
    bar.GetMargins(out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    bar.SetWidths(negative);
    bar.GetWidths(out);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 1);
    bar.SetCounts(negative);
    bar.GetCounts(out);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 1);
    bar.SetTypes(negative);  // no check
    bar.GetTypes(out);
    EXPECT_EQ(out[0], -3);
    const float tips[2] = {-1.0f, 2.5f};
    float t[2];
    bar.SetTipLengths(tips);
    bar.GetTipLengths(t);
    EXPECT_EQ(t[0], 0.0f);
    EXPECT_EQ(t[1], 2.5f);
    bar.SetFrontOrder(-1);
    EXPECT_EQ(bar.GetFrontOrder(), -1);
}

template <class Setup>
void BuildBars(FZPart& part, int w, int h, Setup setup)
{
    FZCreateFrame f;
    f.SetType(1);
    f.SetSize(w, h);
    setup(f.GetBar());
    ASSERT_EQ(f.Create(part), 0);
}

std::vector<int> CoveredColumns(const FZPart& p, int y)
{
    int w, h;
    p.GetSize(w, h);
    std::vector<int> out;
    for (int x = 0; x < w; ++x)
        if (Rate(p, x, y)) out.push_back(x);
    return out;
}

std::vector<int> Range(int lo, int hi, std::vector<int> more = {})
{
    std::vector<int> out;
    for (int v = lo; v <= hi; ++v) out.push_back(v);
    out.insert(out.end(), more.begin(), more.end());
    return out;
}

TEST(FZFrameBarTest, DefaultBarsLieWhereTheirMarginsAndWidthsSay)
{
    FZPart part;
    BuildBars(part, 200, 150, [](FZFrameBar&) {});
    std::vector<int> expected = Range(10, 24);
    const std::vector<int> right = Range(175, 189);
    expected.insert(expected.end(), right.begin(), right.end());
    EXPECT_EQ(CoveredColumns(part, 75), expected);
    // Across the horizontal bars, column 100 is covered in rows 10..24 and 125..139.
    std::vector<int> rows;
    for (int y = 0; y < 150; ++y)
        if (Rate(part, 100, y)) rows.push_back(y);
    std::vector<int> expectedRows = Range(10, 24);
    const std::vector<int> top = Range(125, 139);
    expectedRows.insert(expectedRows.end(), top.begin(), top.end());
    EXPECT_EQ(rows, expectedRows);
    // Rounded ends: the vertical bars end at the sheet edge with an elliptic tip.
    EXPECT_EQ(Rate(part, 10, 0), 0);
    EXPECT_NE(Rate(part, 17, 0), 0);
    EXPECT_LT(Z(part, 17, 1), Z(part, 17, 75));

    // The vertical bars lie in front, raised by half the horizontal width.
    EXPECT_NEAR(Z(part, 17, 75) - Z(part, 100, 17), 7.5f, 1e-3f);
    EXPECT_EQ(Z(part, 17, 17), Z(part, 17, 75));  // where they cross, the vertical bar shows
}

TEST(FZFrameBarTest, FrontOrderDecidesWhichSetIsRaised)
{
    FZPart horizontal, level;
    BuildBars(horizontal, 200, 150, [](FZFrameBar& b) { b.SetFrontOrder(1); });
    BuildBars(level, 200, 150, [](FZFrameBar& b) { b.SetFrontOrder(-1); });
    EXPECT_NEAR(Z(horizontal, 100, 17) - Z(horizontal, 17, 75), 7.5f, 1e-3f);
    EXPECT_NEAR(Z(level, 100, 17), Z(level, 17, 75), 1e-3f);
    EXPECT_EQ(Z(horizontal, 17, 17), Z(horizontal, 100, 17));
}

TEST(FZFrameBarTest, BarCountIsHeldBeforeTheMiddle)
{
    FZPart part;
    BuildBars(part, 100, 100, [](FZFrameBar& b) {
        const int counts[2] = {10, 10};
        b.SetCounts(counts);
    });
    // (50 - 10) / 15 = 2 bars per side: columns 10..39 and 60..89.
    std::vector<int> expected = Range(10, 39);
    const std::vector<int> right = Range(60, 89);
    expected.insert(expected.end(), right.begin(), right.end());
    EXPECT_EQ(CoveredColumns(part, 50), expected);

    // What the bars drawn come to: 2 vertical and 2 horizontal bars there; on a 720 x 480 sheet,
    // bars 200 wide with a margin of 100 leave room for one vertical bar, (360 - 100) / 200, and
    // for no horizontal one, (240 - 100) / 200.
    FZFrameBar bars;
    const int many[2] = {10, 10};
    bars.SetCounts(many);
    int drawn[2] = {-1, -1};
    bars.GetDrawnCounts(100, 100, drawn);
    EXPECT_EQ(drawn[0], 2);
    EXPECT_EQ(drawn[1], 2);
    const int six[2] = {6, 6}, wide[2] = {200, 200}, margins[2] = {100, 100};
    bars.SetCounts(six);
    bars.SetWidths(wide);
    bars.SetMargins(margins);
    bars.GetDrawnCounts(720, 480, drawn);
    EXPECT_EQ(drawn[0], 1);
    EXPECT_EQ(drawn[1], 0);
}

TEST(FZFrameBarTest, TipsAndBodyPatterns)
{
    // Square ends without tips; a tip kind of 3 leaves the tip region empty.
    FZPart square, none;
    BuildBars(square, 120, 100, [](FZFrameBar& b) {
        const float zero[2] = {0.0f, 0.0f};
        b.SetTipLengths(zero);
    });
    BuildBars(none, 120, 100, [](FZFrameBar& b) {
        const int kinds[2] = {3, 3};
        b.SetTipKinds(kinds);
    });
    EXPECT_NE(Rate(square, 17, 0), 0);
    EXPECT_NE(Rate(square, 11, 0), 0);
    for (int y = 0; y < 10; ++y) EXPECT_EQ(Rate(none, 17, y), 0) << y;  // below the crossing bar
    EXPECT_NE(Rate(none, 17, 16), 0);

    // A waisted bar is narrowest in the middle of each waist segment.
    FZPart waisted;
    BuildBars(waisted, 120, 200, [](FZFrameBar& b) {
        const int types[2] = {4, 0};
        const int counts[2] = {1, 1};
        const float depths[2] = {0.5f, 0.5f};
        b.SetTypes(types);
        b.SetWaist(counts, depths);
    });
    const auto widthAt = [&](int y) {
        int n = 0;
        for (int x = 0; x < 60; ++x) n += Rate(waisted, x, y) >= 128;
        return n;
    };
    // Full width at the body's ends, 15 / (1 + 2 x 0.5) in the middle of the one waist.
    EXPECT_GE(widthAt(30), 13);
    EXPECT_GT(widthAt(30), widthAt(60));
    EXPECT_GT(widthAt(60), widthAt(100));
    EXPECT_LE(widthAt(100), 8);

    for (int type : {1, 2, 3, 9}) {
        FZPart part;
        BuildBars(part, 120, 100, [&](FZFrameBar& b) {
            const int types[2] = {type, type};
            const int kinds[2] = {2, 1};
            b.SetTypes(types);
            b.SetTipKinds(kinds);
        });
        EXPECT_GT(framekit::CountCovered(part), 0) << type;
        EXPECT_EQ(Rate(part, 60, 50), 0) << type;
    }
}

TEST(FZFrameBarTest, TinySheetsDrawNothing)
{
    for (const auto& size : {std::pair{1, 50}, std::pair{50, 1}}) {
        FZPart part;
        ASSERT_EQ(part.Create(0, 0, size.first, size.second, 0.0f), 0);
        FZFrameBar bar;
        EXPECT_EQ(bar.Generate(part, 10, 3), 0);
        EXPECT_EQ(framekit::CountCovered(part), 0);
    }
}

}  // namespace
