/*
 * Draws shapes onto small FZPart canvases and compares coverage, height and colour per pixel with
 * values the tests work out again from the same shape's GetZ. The antialias argument decides where
 * a pixel is sampled: 1 means a 3 x 3 grid inside it, 0 means its centre alone, and the
 * expectations must use the same points as the drawing. Results are read straight from the canvas
 * rows, indexed [y][x], with three colour bytes per pixel. Later tests cover overlap between
 * surfaces, zero alpha, a null colour and shapes beyond the canvas.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "FShapeBar.h"
#include "FShapeEllipse.h"
#include "FShapePlaneBox.h"
#include "FShapePolygon.h"
#include "FShapeRing.h"
#include "FShapeRoundedDisc.h"
#include "FZPart.h"

namespace {

const uchar kRed[3] = {255, 0, 0};

// Create returns 0 on success. The helper fills a caller's part and returns void because ASSERT_EQ
// does not compile in a function that returns a value.
void MakeCanvas(FZPart& part, int w, int h) { ASSERT_EQ(part.Create(0, 0, w, h, 0.0f), 0); }

// Fills the canvas opaque at height z with one colour.
void FillOpaque(FZPart& part, float z, uchar r, uchar g, uchar b)
{
    int w, h;
    part.GetSize(w, h);
    part.GetImage().FillSolid(z);
    part.FillRateFull();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uchar* c = part.GetColorRows()[y] + 3 * x;
            c[0] = r;
            c[1] = g;
            c[2] = b;
        }
    }
}

TEST(FZPartDrawTest, AntialiasedDomeCoverageStepsInNinths)
{
    FZPart part;
    MakeCanvas(part, 20, 20);
    FShapeDome dome;
    // The circle spans 3.7 to 16.3 on both axes, so it fits the 20 x 20 canvas and leaves empty
    // pixels all round.
    dome.SetCircle(10.0f, 10.0f, 0.0f, 6.3f, 4.0f);
    part.DrawDome(dome, 1, 255, kRed);

    std::set<int> steps;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            int hits = 0;
            float sum = 0.0f;
            for (int j = 0; j < 3; ++j) {
                for (int i = 0; i < 3; ++i) {
                    float z;
                    // The offsets are 1/6, 1/2 and 5/6, the centres of a 3 x 3 grid of cells
                    // inside the pixel.
                    if (dome.GetZ(x + (2 * i + 1) / 6.0f, y + (2 * j + 1) / 6.0f, &z)) {
                        ++hits;
                        sum += z;
                    }
                }
            }
            const uchar rate = part.GetRateRows()[y][x];
            // Integer division rounds down: 1 hit gives 28, 5 hits give 141 and 9 give the full
            // 255.
            EXPECT_EQ(rate, hits * 255 / 9) << x << "," << y;
            if (hits) {
                // The mean runs over the hits only, so a rim pixel keeps the height of its covered
                // part instead of being pulled toward 0.
                EXPECT_NEAR(part.GetZRows()[y][x], sum / hits, 1e-5f) << x << "," << y;
                EXPECT_EQ(part.GetColorRows()[y][3 * x], 255);
                EXPECT_EQ(part.GetColorRows()[y][3 * x + 1], 0);
                steps.insert(hits);
            } else {
                EXPECT_EQ(part.GetZRows()[y][x], 0.0f);
            }
        }
    }
    // The rim passes through partial pixels of several sizes.
    EXPECT_GE(steps.size(), 5u);
    EXPECT_TRUE(steps.count(9));
}

TEST(FZPartDrawTest, WithoutAntialiasAPixelIsHitAtItsCentreOrLeftAlone)
{
    FZPart part;
    MakeCanvas(part, 16, 16);
    FShapeDome dome;
    dome.SetCircle(8.0f, 8.0f, 1.0f, 5.2f, 3.0f);
    part.DrawDome(dome, 0, 255, nullptr);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            float z;
            const bool on = dome.GetZ(x + 0.5f, y + 0.5f, &z) != 0;
            EXPECT_EQ(part.GetRateRows()[y][x], on ? 255 : 0);
            if (on) {
                // Exact equality is possible because a single sample is stored with no averaging.
                EXPECT_EQ(part.GetZRows()[y][x], z);
            }
        }
    }
}

TEST(FZPartDrawTest, HigherSurfaceWinsOverAnOpaqueCanvas)
{
    FZPart part;
    MakeCanvas(part, 20, 20);
    FillOpaque(part, 5.0f, 0, 0, 255);
    FShapeDome dome;
    // The dome starts at 0, below the canvas at 5, and peaks at 10, so it emerges only around its
    // middle and stays hidden near its rim.
    dome.SetCircle(10.0f, 10.0f, 0.0f, 8.0f, 10.0f);
    part.DrawDome(dome, 1, 255, kRed);

    int raised = 0, kept = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            float above = 0, below = 0, sum = 0;
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i) {
                    float z;
                    const bool on = dome.GetZ(x + (2 * i + 1) / 6.0f, y + (2 * j + 1) / 6.0f, &z);
                    // A tie counts for the dome. A miss and a sample below the canvas both
                    // contribute the canvas height.
                    if (on && z >= 5.0f) {
                        ++above;
                        sum += z;
                    } else {
                        ++below;
                        sum += 5.0f;
                    }
                }
            const uchar* c = part.GetColorRows()[y] + 3 * x;
            EXPECT_EQ(part.GetRateRows()[y][x], 255);
            if (above == 9) {  // the dome above at every sample: mean dome height, dome colour
                ++raised;
                EXPECT_NEAR(part.GetZRows()[y][x], sum / 9.0f, 1e-5f);
                EXPECT_EQ(c[0], 255);
                EXPECT_EQ(c[2], 0);
            } else if (below == 9) {  // the canvas above everywhere: untouched
                ++kept;
                EXPECT_EQ(part.GetZRows()[y][x], 5.0f);
                EXPECT_EQ(c[0], 0);
                EXPECT_EQ(c[2], 255);
            } else {  // mixed: the weighted mean of both, never below the canvas
                EXPECT_GE(part.GetZRows()[y][x], 5.0f);
                // For example, four samples at 6 and five at the canvas height give (24 + 25) / 9
                // = 5.44.
                EXPECT_NEAR(part.GetZRows()[y][x], sum / 9.0f, 1e-5f);
            }
        }
    }
    // These bounds make sure that both the raised and the untouched branch were really exercised.
    EXPECT_GT(raised, 20);
    EXPECT_GT(kept, 100);
}

TEST(FZPartDrawTest, HigherOfTwoOverlappingSolidsWins)
{
    FZPart part;
    MakeCanvas(part, 30, 20);
    FShapePlaneBox box;
    box.Set(10.0f, 10.0f, 3.0f, 16.0f, 16.0f);  // flat top at 3 over x 2..18
    part.DrawPlaneBox(box, 0, 255, nullptr);
    FShapeBar bar;
    bar.Set(8.0f, 10.0f, 0.0f, 4.0f, 20.0f, 0);  // half cylinder along x from 8 to 28, top 4
    part.DrawBar(bar, 0, 255, nullptr);

    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x) {
            float zb = 0.0f, zr = 0.0f;
            const bool inBox = box.GetZ(x + 0.5f, y + 0.5f, &zb) != 0;
            const bool inBar = bar.GetZ(x + 0.5f, y + 0.5f, &zr) != 0;
            const float* z = part.GetZRows()[y] + x;
            if (inBox && inBar) {
                // Both outcomes occur in the overlap. With a section of radius 4 about y = 10, row
                // 12 lies 2.5 off the axis and the bar reaches 3.12, above the box; row 13 lies
                // 3.5 off and it reaches only 1.94, so the box stays.
                EXPECT_EQ(*z, std::max(zb, zr)) << x << "," << y;
            } else if (inBox) {
                EXPECT_EQ(*z, zb);
            } else if (inBar) {
                EXPECT_EQ(*z, zr);
            }
            EXPECT_EQ(part.GetRateRows()[y][x], (inBox || inBar) ? 255 : 0);
        }
    }
}

TEST(FZPartDrawTest, AlphaZeroOnlyPullsCoveredPixelsTowardAHigherShape)
{
    FZPart part;
    MakeCanvas(part, 12, 12);
    FShapeRoundedDisc disc;
    disc.Set(6.0f, 6.0f, 0.0f, 5.0f, 1.0f);
    part.DrawRoundedDisc(disc, 1, 0, kRed);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) EXPECT_EQ(part.GetRateRows()[y][x], 0);

    // Half-covered pixels at height 0 under a higher disc: they rise, weighted by their rate.
    part.GetImage().FillRateValue(128);
    // Pixel (6, 6) has its centre 0.71 from the disc's middle and must rise; pixel (0, 0) is 7.78
    // away, outside radius 5, and must keep its height.
    part.DrawRoundedDisc(disc, 0, 0, nullptr);
    EXPECT_GT(part.GetZRows()[6][6], 0.0f);
    EXPECT_EQ(part.GetZRows()[0][0], 0.0f);
}

TEST(FZPartDrawTest, NullColourLeavesTheColoursAlone)
{
    FZPart part;
    MakeCanvas(part, 14, 14);
    // Three different channel values reveal a swapped or shifted byte as well as an overwritten
    // one.
    FillOpaque(part, 0.0f, 10, 20, 30);
    FShapeRing ring;
    ring.Set(7.0f, 7.0f, 0.0f, 6.0f, 3.0f, 2.0f);
    part.DrawRing(ring, 1, 255, nullptr);
    bool changed = false;
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 14; ++x) {
            const uchar* c = part.GetColorRows()[y] + 3 * x;
            EXPECT_EQ(c[0], 10);
            EXPECT_EQ(c[1], 20);
            EXPECT_EQ(c[2], 30);
            if (part.GetZRows()[y][x] > 0.0f) changed = true;
        }
    }
    // Without a raised pixel, the colour checks would also pass if nothing had been drawn.
    EXPECT_TRUE(changed);
}

TEST(FZPartDrawTest, ShapesPastTheEdgesAreClipped)
{
    FZPart part;
    MakeCanvas(part, 10, 8);
    FShapePolygonCone pyramid;
    pyramid.Set(9.0f, 7.0f, 0.0f, 6.0f, 3.0f, 4, 45.0f);  // runs past the right and bottom
    part.DrawPyramid(pyramid, 1, 255, kRed);
    // This is the last column and row, with its centre 0.71 from the pyramid's middle, so clipping
    // must not drop the edge pixels.
    EXPECT_GT(part.GetRateRows()[7][9], 0);
    FShapeStarCone star;
    star.Set(-1.0f, -1.0f, 0.0f, 4.0f, 2.0f, 5, 90.0f);  // starts left of and above the canvas
    part.DrawStar(star, 1, 255, kRed);
    EXPECT_GT(part.GetRateRows()[0][0], 0);

    FZPart clean;
    MakeCanvas(clean, 10, 8);
    FShapeCone far;
    // The cone lies wholly outside the canvas, to the right and above, so the clipped range is
    // empty.
    far.SetCircle(100.0f, -50.0f, 0.0f, 5.0f, 2.0f);
    clean.DrawCone(far, 1, 255, kRed);
    FShapeFrustum huge;
    // Coordinates near 1e12 exceed a 32-bit int, and converting such a float is undefined in C++,
    // so pixel bounds have to be limited before conversion.
    huge.SetCircle(1e12f, 1e12f, 0.0f, 1e11f, 2.0f, 0.5f);
    clean.DrawTruncatedCone(huge, 1, 255, kRed);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(clean.GetRateRows()[y][x], 0);

    FZPart empty;  // no canvas at all
    // Create was never called on this part. The test passes if the call simply returns, so no
    // expectation follows.
    empty.DrawCone(far, 1, 255, kRed);
}

}  // namespace
