/*
 * Exercises FZPart on small parts built by hand: creation, copying, attributes, coordinates, glow,
 * search and contours. Most tests create a part, write pixels straight through the row pointers
 * that the getters return, and then query it. Calls that can fail return 0 for success and a
 * negative code otherwise, while queries return 1 or 0 for found or not. The closing test first
 * counts the allocations of one copy, then repeats the copy with each of them failing and compares
 * byte records taken before and after.
 */
#include "FContourSet.h"
#include "FDib.h"
#include "FPolyline.h"
#include "FZPart.h"
#include "AllocationProbe.h"
#include "FByteWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace {

TEST(FZPartTest, NewPartIsEmpty)
{
    FZPart part;
    EXPECT_EQ(part.GetId(), -1);
    EXPECT_EQ(part.GetColorRows(), nullptr);
    EXPECT_EQ(part.GetRateRows(), nullptr);
    EXPECT_EQ(part.GetName(), nullptr);
    EXPECT_EQ(part.GetShadedImage(), nullptr);
    EXPECT_EQ(part.GetHighlightRows(), nullptr);
    EXPECT_EQ(part.GetContourCount(), 0);
    float lo, hi;
    // The call fails here with -11, so lo and hi stay unread. After Create the same call returns
    // 0.
    EXPECT_EQ(part.GetBrightnessRange(lo, hi), -11);
}

TEST(FZPartTest, CreateSetsDefaultsAndZeroRows)
{
    FZPart part;
    ASSERT_EQ(part.Create(5, 6, 4, 3, 10.0f), 0);
    EXPECT_EQ(part.GetColorBind(), 1);
    EXPECT_EQ(part.GetVisible(), 1);
    EXPECT_EQ(part.GetReceiveShadow(), 0);
    EXPECT_EQ(part.GetCastShadow(), 1);
    EXPECT_EQ(part.GetSpareFlag(), 0);
    EXPECT_EQ(part.GetSpareValue(), 50.0f);
    EXPECT_EQ(part.GetImage().GetBaseZ(), 10.0f);
    int x, y, w, h;
    part.GetPos(x, y);
    part.GetSize(w, h);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 3);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(part.GetRateRows()[j][i], 0);
            EXPECT_EQ(part.GetZRows()[j][i], 0.0f);
            EXPECT_EQ(part.GetColor(i, j).r + part.GetColor(i, j).g + part.GetColor(i, j).b, 0);
        }
    // (3, 2) is the last pixel of the 4 x 3 part, so the normals must reach the far corner.
    EXPECT_NE(part.GetImage().GetNormalPtr(3, 2), nullptr);
    float lo, hi;
    EXPECT_EQ(part.GetBrightnessRange(lo, hi), 0);
    EXPECT_EQ(hi, 1.0f);
    EXPECT_EQ(part.Create(0, 0, -1, 3, 0.0f), -4);
}

TEST(FZPartTest, CreateFromImageSwapsBlueAndRed)
{
    FDib dib;
    ASSERT_EQ(dib.Create(2, 1, 3, 0), 0);
    // Two pixels in blue, green, red order: 10, 20, 30 must read back as r 30, g 20, b 10. With a
    // single row, neither row order nor padding matters to the memcpy.
    const uchar bytes[6] = {10, 20, 30, 40, 50, 60};
    std::memcpy(dib.GetData(), bytes, 6);
    FZPart part;
    ASSERT_EQ(part.CreateFromImage(dib, 0, 0, 0.0f), 0);
    EXPECT_EQ(part.GetColor(0, 0).r, 30);
    EXPECT_EQ(part.GetColor(0, 0).g, 20);
    EXPECT_EQ(part.GetColor(0, 0).b, 10);
    EXPECT_EQ(part.GetColor(1, 0).r, 60);
    EXPECT_EQ(part.GetColor(1, 0).b, 40);
    // Pixels taken from an image start fully covered, whereas plain Create leaves the rate at 0.
    EXPECT_EQ(part.GetRateRows()[0][1], 255);
    EXPECT_EQ(part.GetZRows()[0][1], 0.0f);
}

TEST(FZPartTest, CopyIsDeepKeepsIdAndDropsDerivedData)
{
    FZPart a;
    ASSERT_EQ(a.Create(0, 0, 3, 2, 0.0f), 0);
    a.SetId(7);
    ASSERT_EQ(a.SetName("名前"), 0);
    a.GetRateRows()[1][2] = 200;
    a.GetZRows()[1][2] = 4.5f;
    // Colour rows hold three bytes per pixel, so index 6 is the first byte of column 2.
    a.GetColorRows()[1][6] = 99;
    ASSERT_EQ(a.AllocateHighlightRows(), 0);
    ASSERT_EQ(a.AllocateTransmissionMap(0, 0, 3, 2), 0);

    FZPart b;
    ASSERT_EQ(b.Create(0, 0, 1, 1, 0.0f), 0);
    ASSERT_EQ(b.BuildContours(), 0);
    b = a;
    EXPECT_EQ(b.GetId(), 7);
    EXPECT_STREQ(b.GetName(), "名前");
    EXPECT_NE(b.GetName(), a.GetName());
    EXPECT_EQ(b.GetRateRows()[1][2], 200);
    EXPECT_EQ(b.GetZRows()[1][2], 4.5f);
    EXPECT_EQ(b.GetColorRows()[1][6], 99);
    EXPECT_NE(b.GetColorRows(), a.GetColorRows());
    // The source has highlight rows and a transmission map allocated above; neither may come
    // across with the copy.
    EXPECT_EQ(b.GetHighlightRows(), nullptr);
    EXPECT_EQ(b.mapWidth, 0);
    EXPECT_EQ(b.GetShadedImage(), nullptr);
    EXPECT_EQ(b.GetContourCount(), 0);  // no stale outline of the former content

    // Writes through the copy must leave the source at 99 and 200, which shared rows would not.
    b.GetColorRows()[1][6] = 1;
    b.GetRateRows()[1][2] = 1;
    EXPECT_EQ(a.GetColorRows()[1][6], 99);
    EXPECT_EQ(a.GetRateRows()[1][2], 200);

    // The two targets differ on purpose: c already holds content, d is still empty.
    FZPart c(a), d;
    EXPECT_EQ(CopyPartToTwo(a, c, d), 0);
    EXPECT_EQ(d.GetRateRows()[1][2], 200);
    a = a;  // self-assignment keeps everything
    EXPECT_EQ(a.GetRateRows()[1][2], 200);
}

TEST(FZPartTest, AttributeChangesMarkShadowMapOnlyWhenTheyEnterIt)
{
    FZPart part;
    FZAttributeEx attr;
    part.GetAttribute(attr);
    // The diffuse change goes first, while the flag is still 0; after the transparency change a 1
    // would say nothing about diffuse.
    attr.diffuse = 0.123f;
    part.SetAttribute(attr);
    EXPECT_EQ(part.IsShadowMapOutOfDate(), 0);
    attr.transparency = 0.5f;
    part.SetAttribute(attr);
    EXPECT_EQ(part.IsShadowMapOutOfDate(), 1);
    EXPECT_EQ(part.GetAttributePtr()->transparency, 0.5f);
}

TEST(FZPartTest, SheetToLocalAndColourExtent)
{
    FZPart part;
    ASSERT_EQ(part.Create(10, 20, 5, 4, 0.0f), 0);
    int lx, ly;
    EXPECT_EQ(part.SheetToLocal(14, 23, lx, ly), 0);
    EXPECT_EQ(lx, 4);
    // 15 - 10 = 5 is one past the last column, 4, of a part 5 wide.
    EXPECT_EQ(part.SheetToLocal(15, 20, lx, ly), -4);
    EXPECT_EQ(lx, 5);  // written all the same
    EXPECT_EQ(ly, 0);
    int first, last;
    // A row without colour gives first = width and last = -1, so a loop from first to last runs no
    // step.
    EXPECT_EQ(part.GetColorRowExtent(2, first, last), 0);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(last, -1);
    // One non-zero byte of the three is enough: the third byte of pixel 1 and the first of pixel 3
    // give the inclusive extent 1 to 3, across the black pixel 2.
    part.GetColorRows()[2][3 * 1 + 2] = 9;
    part.GetColorRows()[2][3 * 3] = 9;
    EXPECT_EQ(part.GetColorRowExtent(2, first, last), 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 3);
}

TEST(FZPartTest, GlowRadiusAndRect)
{
    EXPECT_EQ(GlowRadius(20, 8, 0.25f), 4);
    EXPECT_EQ(GlowRadius(20, 8, 0.0f), 0);
    // Emissions a damaged file may hold: finite but huge ones stop at the farthest glow instead
    // of converting out of the int range; what is not a number gives none.
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(GlowRadius(20, 8, 3.0e38f), 1 << 24);
    EXPECT_EQ(GlowRadius(20, 8, inf), 1 << 24);
    EXPECT_EQ(GlowRadius(32768, 32768, 1.0e9f), 1 << 24);
    EXPECT_EQ(GlowRadius(20, 8, std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(GlowRadius(20, 8, -inf), 0);
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 30, 30, 0.0f), 0);
    FRect r{-1, -1, -1, -1};
    EXPECT_EQ(part.GetGlowRect(r), 0);  // no emission
    part.GetAttributePtr()->emission = 0.25f;
    // Edges are inclusive, so this is 20 x 8 pixels and has the radius 4 computed above. Growing
    // each side by 4 gives 1, 1, 28, 16.
    part.SetContentRect(FRect{5, 5, 24, 12});
    EXPECT_EQ(part.GetGlowRadius(), 4);
    ASSERT_EQ(part.GetGlowRect(r), 1);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.top, 1);
    EXPECT_EQ(r.right, 28);
    EXPECT_EQ(r.bottom, 16);
    part.SetContentRect(FRect{0, 0, -1, -1});  // nothing covered
    EXPECT_EQ(part.GetGlowRadius(), 0);
}

TEST(FZPartTest, FindNearestCoveredPrefersCloseAndDenseCover)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 6, 6, 0.0f), 0);
    int px = -1, py = -1;
    // With nothing covered the outputs keep their former values.
    EXPECT_EQ(part.FindNearestCovered(3, 3, 4, px, py), 0);
    EXPECT_EQ(px, -1);
    part.GetRateRows()[3][4] = 255;
    part.GetRateRows()[1][1] = 255;
    EXPECT_EQ(part.FindNearestCovered(3, 3, 0, px, py), 0);  // size 0 finds nothing
    // Both covered pixels have the full rate 255, so distance alone decides between them.
    ASSERT_EQ(part.FindNearestCovered(3.9f, 3.1f, 4, px, py), 1);
    EXPECT_EQ(px, 4);
    EXPECT_EQ(py, 3);
    ASSERT_EQ(part.FindNearestCovered(1.4f, 1.6f, 3, px, py), 1);
    EXPECT_EQ(px, 1);
    EXPECT_EQ(py, 1);
}

TEST(FZPartTest, ContoursOfASquare)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 6, 6, 0.0f), 0);
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x) part.GetRateRows()[y][x] = 255;
    // Contours come from the rates as they stand at this call, so the square must be filled in
    // first. Its empty surround makes it one closed outline.
    ASSERT_EQ(part.BuildContours(), 0);
    ASSERT_EQ(part.GetContourCount(), 1);
    FPolyline line;
    part.GetContour(0, line);
    EXPECT_GT(line.GetCount(), 3);
    part.FreeContours();
    EXPECT_EQ(part.GetContourCount(), 0);
}

}  // namespace

namespace {

// Bytes that stand for the whole state of a part in comparisons. The id is appended separately,
// cut to its low byte, so that a changed id shows too.
std::vector<uint8_t> PartRecord(const FZPart& part)
{
    std::vector<uint8_t> b;
    FByteWriter w(b);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(part.Write(w, 10), 0);
    b.push_back(static_cast<uint8_t>(part.GetId()));
    return b;
}

TEST(FZPartTest, CopyReportsOutOfMemoryAndLeavesTheTargetAsItWas)
{
    FZPart source;
    ASSERT_EQ(source.Create(2, 3, 7, 5, 4.0f), 0);
    source.GetRateRows()[1][2] = 200;
    source.GetZRows()[4][6] = 3.5f;
    source.GetColorRows()[2][3] = 77;
    source.SetName("source");
    source.SetId(9);

    AllocationProbe probe;
    FZPart copied;
    ASSERT_EQ(copied.Copy(source), 0);
    // Read before PartRecord runs, since its vectors allocate as well and would raise the count.
    const int requests = probe.Requests();
    // With a count of 0 the loop below would run no step and the test would pass without checking
    // anything.
    ASSERT_GT(requests, 0);
    EXPECT_EQ(PartRecord(copied), PartRecord(source));

    // Every allocation of the copy in turn runs out of memory.
    for (int k = 1; k <= requests; ++k) {
        SCOPED_TRACE(k);
        FZPart target;
        // Failing is switched off while the target is set up, and again before each PartRecord,
        // which needs memory itself.
        probe.Start(0);
        ASSERT_EQ(target.Create(0, 0, 3, 2, 1.0f), 0);
        target.GetColorRows()[1][1] = 5;
        target.SetName("target");
        target.SetId(4);
        const std::vector<uint8_t> before = PartRecord(target);
        probe.Start(k);
        EXPECT_EQ(target.Copy(source), -2);
        probe.Start(0);
        EXPECT_EQ(PartRecord(target), before);
        // The assignment, which cannot report, keeps the target too.
        probe.Start(k);
        target = source;
        probe.Start(0);
        EXPECT_EQ(PartRecord(target), before);

        // One target with content and one empty: a failure must leave both untouched, not just the
        // one being copied at that moment.
        FZPart a, b;
        ASSERT_EQ(a.Create(0, 0, 2, 2, 0.0f), 0);
        const std::vector<uint8_t> aBefore = PartRecord(a), bBefore = PartRecord(b);
        probe.Start(k);
        EXPECT_EQ(CopyPartToTwo(source, a, b), -2);
        probe.Start(0);
        EXPECT_EQ(PartRecord(a), aBefore);
        EXPECT_EQ(PartRecord(b), bBefore);
    }
}

}  // namespace
