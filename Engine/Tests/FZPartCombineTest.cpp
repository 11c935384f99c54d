/*
 * Checks the pixel work of FZPart: area sampling, resampling through a matrix or a plain scale,
 * laying one pixel over another, smoothing a seam and combining two parts. Small canvases are
 * filled by hand through SetPixel, one operation runs, and the result is read back through
 * GetPixel or SheetPixel and compared with values worked out from the inputs. ResampleByMatrix and
 * Combine change the part they are called on, so a test that needs the earlier pixels copies the
 * part first. Refused input is checked in pairs: the return code, and the part being unchanged
 * afterwards. The test of a stopped resampling installs a process-wide work hook and has to remove
 * it before later work runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "FMatrix2D.h"
#include "FZPart.h"
#include "WorkCount.h"

namespace {

// One pixel gathered from the part's three separate planes. The bytes are held as int so that
// tests can subtract and compare them without wrapping.
struct Pixel {
    int rate;
    float z;
    int r, g, b;
};

// Writes straight into the part's rows with no bounds check, so (x, y) must lie inside a canvas
// that Create has already made.
void SetPixel(FZPart& part, int x, int y, const Pixel& p)
{
    // Rows are indexed by y first. The casts keep only the low eight bits, so a value above 255
    // wraps instead of saturating.
    part.GetRateRows()[y][x] = static_cast<uchar>(p.rate);
    part.GetZRows()[y][x] = p.z;
    // Colours are packed as three bytes per pixel, so pixel x starts at byte 3 * x of its row.
    uchar* c = part.GetColorRows()[y] + 3 * x;
    c[0] = static_cast<uchar>(p.r);
    c[1] = static_cast<uchar>(p.g);
    c[2] = static_cast<uchar>(p.b);
}

Pixel GetPixel(const FZPart& part, int x, int y)
{
    const uchar* c = part.GetColorRows()[y] + 3 * x;
    return Pixel{part.GetRateRows()[y][x], part.GetZRows()[y][x], c[0], c[1], c[2]};
}

// A w x h part whose pixel (x, y) holds a distinct rate, height and colour.
void MakePatterned(FZPart& part, int left, int top, int w, int h)
{
    // ASSERT_EQ needs a function returning void, and on failure it leaves only this helper; the
    // calling test carries on.
    ASSERT_EQ(part.Create(left, top, w, h, 0.0f), 0);
    // The rate steps through 40, 90, 140, 190 and 240, so it is never zero and every pixel counts
    // as content. Rates repeat, for example at (0, 0) and (1, 2), but the height 1 + x + 10y tells
    // pixels apart up to ten columns. Red passes 255 from x = 5 on, where 310 is stored as 54.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            SetPixel(part, x, y,
                     Pixel{40 + 50 * ((x + 2 * y) % 5), 1.0f + x + 10.0f * y, 10 + 60 * x,
                           20 + 50 * y, 200 - 30 * x});
}

// Fills the whole canvas, leaving no empty border. Tests that expect a margin after Combine rely
// on this.
void MakeSquare(FZPart& part, int left, int top, int size, int rate, float z, int r, int g, int b)
{
    ASSERT_EQ(part.Create(left, top, size, size, 0.0f), 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) SetPixel(part, x, y, Pixel{rate, z, r, g, b});
}

// Compares position and size first, so the pixel loop can use one pair of coordinates for both
// parts. Heights are compared exactly, which means a NaN height makes a part differ even from its
// own copy.
bool SamePixels(const FZPart& a, const FZPart& b)
{
    int aw, ah, bw, bh, al, at, bl, bt;
    a.GetSize(aw, ah);
    b.GetSize(bw, bh);
    a.GetPos(al, at);
    b.GetPos(bl, bt);
    if (aw != bw || ah != bh || al != bl || at != bt) return false;
    for (int y = 0; y < ah; ++y)
        for (int x = 0; x < aw; ++x) {
            const Pixel p = GetPixel(a, x, y), q = GetPixel(b, x, y);
            if (p.rate != q.rate || p.z != q.z || p.r != q.r || p.g != q.g || p.b != q.b)
                return false;
        }
    return true;
}

// ---- sampling

TEST(FZPartSampleTest, BoxOffTheCanvasGivesNothingAndItsOwnCentre)
{
    FZPart part;
    MakeSquare(part, 0, 0, 4, 255, 3.0f, 10, 20, 30);
    // The outputs start with non-zero junk, so the zeros expected below show that SampleArea wrote
    // them even though the box hit nothing.
    uchar rate = 9, rgb[3] = {1, 2, 3};
    float z = 7.0f, cx = 0.0f, cy = 0.0f;
    // The box is centred at x = -5 and is 2 wide, so it spans -6 to -4 and misses the canvas,
    // which starts at 0. With nothing to average, the centroid falls back to the centre of the
    // box.
    part.SampleArea(-5.0f, 2.0f, 2.0f, 2.0f, rate, z, rgb, cx, cy);
    EXPECT_EQ(rate, 0);
    EXPECT_EQ(z, 0.0f);
    EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0);
    EXPECT_EQ(cx, -5.0f);
    EXPECT_EQ(cy, 2.0f);
    part.SampleArea(NAN, 2.0f, 2.0f, 2.0f, rate, z, rgb, cx, cy);
    EXPECT_EQ(rate, 0);
}

TEST(FZPartSampleTest, UnitBoxOnAPixelCentreReturnsThatPixel)
{
    FZPart part;
    MakePatterned(part, 0, 0, 4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            uchar rate, rgb[3];
            float z, cx, cy;
            // Pixel x covers the span from x to x + 1, so its centre is at x + 0.5 and a unit box
            // there touches no neighbour.
            part.SampleArea(x + 0.5f, y + 0.5f, 1.0f, 1.0f, rate, z, rgb, cx, cy);
            const Pixel p = GetPixel(part, x, y);
            EXPECT_NEAR(rate, p.rate, 1);
            EXPECT_FLOAT_EQ(z, p.z);
            EXPECT_NEAR(rgb[0], p.r, 1);
            EXPECT_NEAR(rgb[1], p.g, 1);
            EXPECT_NEAR(rgb[2], p.b, 1);
            EXPECT_FLOAT_EQ(cx, x + 0.5f);
            EXPECT_FLOAT_EQ(cy, y + 0.5f);
        }
}

TEST(FZPartSampleTest, BoxAcrossTwoPixelsWeighsByCoverageAndArea)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 2, 1, 0.0f), 0);
    // The empty pixel gets an extreme height and a strong green, so any leak from a pixel with
    // zero coverage would show clearly in the averages.
    SetPixel(part, 0, 0, Pixel{255, 2.0f, 255, 0, 0});
    SetPixel(part, 1, 0, Pixel{0, 100.0f, 0, 255, 0});
    uchar rate, rgb[3];
    float z, cx, cy;
    // Half of the box lies on the covered pixel, half on the empty one.
    part.SampleSquare(1.0f, 0.5f, 1.0f, rate, z, rgb, cx, cy);
    // The box spans 0.5 to 1.5, so half its area has coverage 255 and half has 0: 127.5, truncated
    // to 127. Height and colour are divided by the covered weight alone, which is why the height
    // is 2 and not 51.
    EXPECT_EQ(rate, 127);
    EXPECT_FLOAT_EQ(z, 2.0f);
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 0);
    EXPECT_FLOAT_EQ(cx, 0.75f);  // the centroid of the covered half
    EXPECT_FLOAT_EQ(cy, 0.5f);
}

// ---- resampling through a matrix

struct MatrixCase {
    // Shown through SCOPED_TRACE when a check in the loop fails.
    const char* name;
    // Receives the part about to be resampled, because a centred transform depends on where that
    // part's content lies.
    std::function<void(const FZPart&, FMatrix2D&)> build;
    // The source pixel that lands on destination pixel (x, y) of a 5 x 5 canvas.
    std::function<void(int, int, int&, int&)> source;
};

TEST(FZPartResampleTest, MatrixCasesMoveEveryPixelWhereExpected)
{
    // The source functions run the matrix backwards, from destination to source. For the 90 degree
    // turn, destination (1, 0) takes source (0, 3). All 25 pixels are covered, so the content's
    // centre is the canvas centre and each turn maps the canvas onto itself.
    const MatrixCase cases[] = {
        {"identity", [](const FZPart&, FMatrix2D& m) { m.SetIdentity(); },
         [](int x, int y, int& sx, int& sy) { sx = x, sy = y; }},
        // Counterclockwise with y up: the content's column x becomes its row.
        {"rotate 90", [](const FZPart& p, FMatrix2D& m) { p.BuildCentredTransform(90, 1, 1, m); },
         [](int x, int y, int& sx, int& sy) { sx = y, sy = 4 - x; }},
        {"rotate 180", [](const FZPart& p, FMatrix2D& m) { p.BuildCentredTransform(180, 1, 1, m); },
         [](int x, int y, int& sx, int& sy) { sx = 4 - x, sy = 4 - y; }},
        {"rotate -90", [](const FZPart& p, FMatrix2D& m) { p.BuildCentredTransform(-90, 1, 1, m); },
         [](int x, int y, int& sx, int& sy) { sx = 4 - y, sy = x; }},
        {"shift right 1", [](const FZPart&, FMatrix2D& m) { m.SetTranslation(1, 0); },
         [](int x, int y, int& sx, int& sy) { sx = x - 1, sy = y; }},
    };
    for (const MatrixCase& c : cases) {
        SCOPED_TRACE(c.name);
        FZPart original;
        // The part sits at (3, 4) on the sheet, while the expected source pixels are in canvas
        // coordinates, so the position must not shift the result.
        MakePatterned(original, 3, 4, 5, 5);
        FZPart part(original);
        FMatrix2D m;
        c.build(part, m);
        ASSERT_EQ(part.ResampleByMatrix(m, 1.0f, 1), 0);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) {
                int sx, sy;
                c.source(x, y, sx, sy);
                const Pixel got = GetPixel(part, x, y);
                // Only the shift case gets here: destination column 0 would come from source
                // column -1, so it has to be empty.
                if (sx < 0 || sx > 4 || sy < 0 || sy > 4) {
                    EXPECT_EQ(got.rate, 0) << x << "," << y;
                    continue;
                }
                const Pixel want = GetPixel(original, sx, sy);
                // Two truncations and the engine's pi cost at most a step or two per byte.
                EXPECT_NEAR(got.rate, want.rate, 2) << x << "," << y;
                // The engine's pi turns by a hair less than asked, which lets the unit boxes
                // touch their neighbours (heights differ by 10 between rows here).
                EXPECT_NEAR(got.z, want.z, 0.05f) << x << "," << y;
                EXPECT_NEAR(got.r, want.r, 2) << x << "," << y;
                EXPECT_NEAR(got.g, want.g, 2) << x << "," << y;
                EXPECT_NEAR(got.b, want.b, 2) << x << "," << y;
            }
    }
}

// Coverage passes through one truncation after the sample; colours through two (the sample's
// mean and the supersampled mean), so a colour byte can come out up to two steps lower.
TEST(FZPartResampleTest, IdentityLosesAtMostATruncationStepPerByte)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 16, 16, 0.0f), 0);
    // The 256 pixels give the rate and green every byte value once and red the same values in
    // reverse, so each possible truncation is exercised.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            SetPixel(part, x, y, Pixel{16 * y + x, 0.5f * x, 255 - 16 * y - x, 16 * y + x, 7});
    FZPart original(part);
    ASSERT_EQ(part.ResampleByMatrix(FMatrix2D(), 1.0f, 1), 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const Pixel got = GetPixel(part, x, y), want = GetPixel(original, x, y);
            // The bounds are one-sided because truncation can only lower a value; a rate that came
            // out higher would mean a different kind of error.
            EXPECT_LE(got.rate, want.rate);
            EXPECT_GE(got.rate, want.rate - 1);
            // Only pixel (0, 0) has rate 0. Without coverage there is no weight to average by, so
            // its height and colour are not compared.
            if (want.rate == 0) continue;
            EXPECT_FLOAT_EQ(got.z, want.z);
            for (int c = 0; c < 3; ++c) {
                const int g = c == 0 ? got.r : c == 1 ? got.g : got.b;
                const int w = c == 0 ? want.r : c == 1 ? want.g : want.b;
                EXPECT_GE(g, w - 2);
                EXPECT_LE(g, w);
            }
        }
}

// A resampling gives the program its turn between its rows: when the program stops the work there,
// the part is left as it was and the resampling says it stopped.
bool StopTheWork(void*) { return false; }

TEST(FZPartResampleTest, AResamplingStoppedByTheProgramLeavesThePartAsItWas)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 64, 48, 0.0f), 0);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) SetPixel(part, x, y, Pixel{200, 0.25f * x, x, y, 3 * x});
    const FZPart original(part);
    FMatrix2D turn;
    // A turn of 30 degrees would visibly move the pixels, so finding them unchanged later shows
    // that the stopped run wrote nothing back.
    turn.Rotate(30.0f);
    {
        // The scope must be open before the sleep, since the hook's period is counted from its
        // start, and WorkStopped is asked while it is still open.
        FBoundedWork scope;
        SetWorkHook(&StopTheWork, nullptr);
        // The hook is called once its period has passed since the scope began.
        std::this_thread::sleep_for(std::chrono::milliseconds(2 * kWorkHookPeriodMs));
        EXPECT_EQ(part.ResampleByMatrix(turn, 1.0f, 2), kWorkBoundCode);
        EXPECT_TRUE(WorkStopped());
        // The hook is removed here so that the final resampling of this test, and the tests after
        // it, are not stopped as well.
        SetWorkHook(nullptr, nullptr);
    }
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const Pixel got = GetPixel(part, x, y), want = GetPixel(original, x, y);
            ASSERT_EQ(got.rate, want.rate) << x << "," << y;
            ASSERT_EQ(got.z, want.z) << x << "," << y;
            ASSERT_EQ(got.r, want.r) << x << "," << y;
        }
    // Without a stop the same resampling is done.
    EXPECT_EQ(part.ResampleByMatrix(turn, 1.0f, 2), 0);
}

TEST(FZPartResampleTest, SampleCountsAreClampedAndSingularMatricesActAsIdentity)
{
    FZPart source;
    MakePatterned(source, 0, 0, 6, 5);
    FMatrix2D rotation;
    // A turn that does not line up with the grid is needed here: with the identity, different
    // sample counts could give the same picture and the clamp would not be seen. The return value
    // 1 says the part had content to centre on.
    ASSERT_EQ(source.BuildCentredTransform(30, 1, 1, rotation), 1);

    FZPart a(source), b(source);
    // Counts above 10 act as 10 and counts below 1 act as 1, so 20 must match 10 and 0 must match
    // 1 exactly.
    ASSERT_EQ(a.ResampleByMatrix(rotation, 1.0f, 20), 0);
    ASSERT_EQ(b.ResampleByMatrix(rotation, 1.0f, 10), 0);
    EXPECT_TRUE(SamePixels(a, b));
    FZPart c(source), d(source);
    ASSERT_EQ(c.ResampleByMatrix(rotation, 1.0f, 0), 0);
    ASSERT_EQ(d.ResampleByMatrix(rotation, 1.0f, 1), 0);
    EXPECT_TRUE(SamePixels(c, d));

    FMatrix2D zero;
    // Scaling by zero collapses the plane and has no inverse, yet resampling needs one to get from
    // destination to source. The expected result is the same as with an identity matrix, with the
    // height scale of 2 still applied.
    zero.SetScale(0.0f, 0.0f);
    FZPart singular(source), identity(source);
    ASSERT_EQ(singular.ResampleByMatrix(zero, 2.0f, 1), 0);
    ASSERT_EQ(identity.ResampleByMatrix(FMatrix2D(), 2.0f, 1), 0);
    EXPECT_TRUE(SamePixels(singular, identity));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            EXPECT_TRUE(std::isfinite(singular.GetZRows()[y][x]));
            if (singular.GetRateRows()[y][x]) {
                EXPECT_NEAR(singular.GetZRows()[y][x], 2.0f * source.GetZRows()[y][x], 1e-3f);
            }
        }
}

TEST(FZPartResampleTest, BadHeightScaleLeavesThePartAsItWas)
{
    FZPart part;
    MakePatterned(part, 0, 0, 4, 4);
    FZPart before(part);
    // A NaN or infinite height scale would spread into every height, so it is refused with -4
    // before any pixel changes.
    EXPECT_EQ(part.ResampleByMatrix(FMatrix2D(), NAN, 1), -4);
    EXPECT_EQ(part.ResampleByMatrix(FMatrix2D(), INFINITY, 1), -4);
    EXPECT_TRUE(SamePixels(part, before));

    FZPart empty;
    // A part without a canvas has nothing to resample, which counts as success and not as an
    // error.
    EXPECT_EQ(empty.ResampleByMatrix(FMatrix2D(), 1.0f, 1), 0);
}

TEST(FZPartResampleTest, NonFiniteMatrixGivesAnEmptyResult)
{
    FZPart part;
    MakePatterned(part, 0, 0, 3, 3);
    FMatrix2D m;
    // Unlike a bad height scale, a NaN in the matrix is not refused: the call returns 0 and leaves
    // every rate and height at zero.
    m.Set(NAN, 0, 0, 0, 1, 0, 0, 0, 1);
    ASSERT_EQ(part.ResampleByMatrix(m, 1.0f, 2), 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(part.GetRateRows()[y][x], 0);
            EXPECT_EQ(part.GetZRows()[y][x], 0.0f);
        }
}

// ---- scaled resampling

TEST(FZPartResampleTest, ScaleTwoRepeatsEachSourcePixelAsABlock)
{
    FZPart source, part;
    MakePatterned(source, 0, 0, 2, 2);
    ASSERT_EQ(part.Create(0, 0, 5, 5, 0.0f), 0);
    // The arguments after the source are the x and y offset, the scale, the height scale and the
    // rate scale. Two source pixels at scale 2 fill four, so the fifth row and column of the
    // canvas stay empty.
    ASSERT_EQ(part.ResampleScaled(source, 0.0f, 0.0f, 2.0f, 3.0f, 1.0f), 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const Pixel got = GetPixel(part, x, y);
            if (x == 4 || y == 4) {
                EXPECT_EQ(got.rate, 0);
                continue;
            }
            // Integer division finds the block: destination (3, 1) comes from source (1, 0), whose
            // height 2 becomes 6 under the height scale of 3.
            const Pixel want = GetPixel(source, x / 2, y / 2);
            EXPECT_NEAR(got.rate, want.rate, 1);
            EXPECT_FLOAT_EQ(got.z, 3.0f * want.z);
            EXPECT_NEAR(got.r, want.r, 1);
            EXPECT_NEAR(got.b, want.b, 1);
        }
}

TEST(FZPartResampleTest, HalfScaleAveragesBlocksWeightedByCoverage)
{
    FZPart source, part;
    ASSERT_EQ(source.Create(0, 0, 2, 2, 0.0f), 0);
    // Only the top two of the four source pixels are set; the bottom two keep the zero coverage
    // they were created with.
    SetPixel(source, 0, 0, Pixel{255, 2.0f, 255, 0, 0});
    SetPixel(source, 1, 0, Pixel{255, 4.0f, 0, 0, 255});
    ASSERT_EQ(part.Create(0, 0, 1, 1, 0.0f), 0);
    ASSERT_EQ(part.ResampleScaled(source, 0.0f, 0.0f, 0.5f, 1.0f, 1.0f), 0);
    const Pixel got = GetPixel(part, 0, 0);
    // The rate averages over all four pixels, (255 + 255) / 4 = 127.5, truncated to 127. Height
    // averages over the two covered ones only, (2 + 4) / 2 = 3.
    EXPECT_EQ(got.rate, 127);  // half of the block is covered
    EXPECT_FLOAT_EQ(got.z, 3.0f);
    EXPECT_NEAR(got.r, 127, 1);
    EXPECT_NEAR(got.b, 127, 1);
}

TEST(FZPartResampleTest, ScaleOneCopiesWithRateScaleAndOffsets)
{
    FZPart source, part;
    MakePatterned(source, 0, 0, 3, 3);
    ASSERT_EQ(part.Create(0, 0, 4, 4, 0.0f), 0);
    ASSERT_EQ(part.ResampleScaled(source, 1.0f, 0.0f, 1.0f, 1.0f, 0.5f), 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const Pixel got = GetPixel(part, x, y);
            // The x offset of 1 leaves column 0 without a source, and the source has only three
            // rows, so row 3 is empty too.
            if (x == 0 || y == 3) {
                EXPECT_EQ(got.rate, 0);
                continue;
            }
            const Pixel want = GetPixel(source, x - 1, y);
            EXPECT_NEAR(got.rate, want.rate / 2, 1);
            EXPECT_FLOAT_EQ(got.z, want.z);
        }
    // A rate scale above 1 saturates instead of wrapping the byte.
    FZPart full;
    MakeSquare(full, 0, 0, 2, 255, 1.0f, 1, 2, 3);
    FZPart doubled;
    ASSERT_EQ(doubled.Create(0, 0, 2, 2, 0.0f), 0);
    // Twice 255 is 510, which would wrap to 254 in a byte; the rate has to stop at 255.
    ASSERT_EQ(doubled.ResampleScaled(full, 0, 0, 1, 1, 2.0f), 0);
    EXPECT_EQ(doubled.GetRateRows()[1][1], 255);
}

TEST(FZPartResampleTest, ScaledErrorsLeaveThePartAlone)
{
    FZPart source, part, empty;
    MakePatterned(source, 0, 0, 3, 3);
    // A destination without a canvas gives its own code, -11. The part must still be empty after
    // this call, because it serves as the empty source at the end of the test.
    EXPECT_EQ(empty.ResampleScaled(source, 0, 0, 1, 1, 1), -11);
    MakePatterned(part, 0, 0, 3, 3);
    FZPart before(part);
    EXPECT_EQ(part.ResampleScaled(source, NAN, 0, 1, 1, 1), -4);
    EXPECT_EQ(part.ResampleScaled(source, 0, 0, INFINITY, 1, 1), -4);
    // This scale is finite and not zero, but its reciprocal is too large for a float and becomes
    // infinite, so it is refused like the infinite scale above.
    EXPECT_EQ(part.ResampleScaled(source, 0, 0, 1e-45f, 1, 1), -4);
    EXPECT_TRUE(SamePixels(part, before));
    // Scale 0 reads as 1; a part can be its own source.
    ASSERT_EQ(part.ResampleScaled(part, 0, 0, 0.0f, 1, 1), 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_NEAR(part.GetRateRows()[y][x], before.GetRateRows()[y][x], 1);
    // An empty source clears the canvas.
    ASSERT_EQ(part.ResampleScaled(empty, 0, 0, 1, 1, 1), 0);
    EXPECT_EQ(part.GetRateRows()[1][1], 0);
}

// ---- transforms

TEST(FZPartResampleTest, CentredTransformAndBoundsOfSquareContent)
{
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 8, 8, 0.0f), 0);
    FMatrix2D untouched;
    // A recognisable translation is stored first, so that m[6] still being 7 shows a failed build
    // leaves the caller's matrix alone.
    untouched.SetTranslation(7, 7);
    FMatrix2D out = untouched;
    EXPECT_EQ(part.BuildCentredTransform(45, 1, 1, out), 0);
    EXPECT_EQ(out.m[6], 7.0f);
    FRect bounds{9, 9, 9, 9};
    EXPECT_EQ(part.GetTransformedBounds(FMatrix2D(), bounds), 0);

    // Setting the rate is enough, since the content is found by coverage. Pixels 2 to 5 span the
    // edges 2 to 6, which puts the centre at (4, 4).
    for (int y = 2; y <= 5; ++y)
        for (int x = 2; x <= 5; ++x) part.GetRateRows()[y][x] = 255;
    ASSERT_EQ(part.BuildCentredTransform(90, 1, 1, out), 1);
    ASSERT_EQ(part.GetTransformedBounds(out, bounds), 1);
    // Turned corners land a hair to either side of whole numbers, so each bound may be off by one.
    EXPECT_NEAR(bounds.left, 2, 1);
    EXPECT_NEAR(bounds.top, 2, 1);
    EXPECT_NEAR(bounds.right, 6, 1);
    EXPECT_NEAR(bounds.bottom, 6, 1);
    // The centre (4, 4) stays put under scaling.
    ASSERT_EQ(part.BuildCentredTransform(0, 2, 0.5f, out), 1);
    float cx, cy;
    out.Transform(4.0f, 4.0f, &cx, &cy);
    EXPECT_FLOAT_EQ(cx, 4.0f);
    EXPECT_FLOAT_EQ(cy, 4.0f);
    ASSERT_EQ(part.GetTransformedBounds(out, bounds), 1);
    // Doubling the half width of 2 gives x from 0 to 8, and halving the height gives y from 3 to
    // 5. The expected right and bottom lie one past those edges, and 9 shows that the bounds are
    // not clipped to the 8 pixel canvas.
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.right, 9);
    EXPECT_EQ(bounds.top, 3);
    EXPECT_EQ(bounds.bottom, 6);
    FMatrix2D huge;
    // Coordinates near 1e30 do not fit an int, so the call reports that there are no usable
    // bounds.
    huge.SetScale(1e30f, 1e30f);
    EXPECT_EQ(part.GetTransformedBounds(huge, bounds), 0);
}

// ---- putting one pixel over another

struct OverCase {
    int ownRate;
    float ownZ;
    int inRate;
    float inZ;
    // What PutPixelOver returns: 0 when neither pixel has coverage, 1 when the own pixel stays, 2
    // when the incoming one replaces it and 3 when they are blended.
    int result;
    // The coverage afterwards. Two layers of 128 leave (1 - 128/255) squared uncovered, about
    // 0.248, so the result is 0.752 * 255 = 191.7, truncated to 191.
    int rate;
};

TEST(FZPartCombineTest, PutPixelOverCases)
{
    const OverCase cases[] = {
        {0, 0.0f, 0, 5.0f, 0, 0},       {0, 0.0f, 50, 5.0f, 2, 50},
        {100, 1.0f, 0, 5.0f, 1, 100},   {128, 9.0f, 255, 1.0f, 2, 255},
        {128, 9.0f, 128, 1.0f, 3, 191}, {255, 1.0f, 100, 0.0f, 3, 255},
    };
    for (const OverCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ownRate << " under " << c.inRate);
        FZPart part;
        ASSERT_EQ(part.Create(0, 0, 1, 1, 0.0f), 0);
        SetPixel(part, 0, 0, Pixel{c.ownRate, c.ownZ, 200, 0, 0});
        EXPECT_EQ(part.PutPixelOver(0, 0, c.inZ, static_cast<uchar>(c.inRate), FRgb{0, 0, 200}),
                  c.result);
        EXPECT_EQ(part.GetRateRows()[0][0], c.rate);
    }
    // The blend: both = d c, own = (1 - d) c, incoming alone = (1 - c) d.
    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 2, 1, 0.0f), 0);
    SetPixel(part, 0, 0, Pixel{128, 9.0f, 255, 0, 0});
    ASSERT_EQ(part.PutPixelOver(0, 0, 1.0f, 128, FRgb{0, 0, 255}), 3);
    // Both coverages are 128, so c stands for d as well. Where both cover, the incoming pixel
    // shows, so its height 1 counts for two of the three shares: (0.252 * 1 + 0.25 * 9 + 0.25 * 1)
    // / 0.752, about 3.66.
    const float c = 128 / 255.0f;
    const float o = c + c - c * c;
    EXPECT_NEAR(part.GetZRows()[0][0], (c * c * 1 + (1 - c) * c * 9 + (1 - c) * c * 1) / o, 1e-5f);
    // Red comes only from the share the own pixel covers alone, 0.25 / 0.752 of 255, or 84. Blue
    // takes the other two shares and reaches about 170.
    EXPECT_NEAR(part.GetColorRows()[0][0], static_cast<int>((1 - c) * c / o * 255), 1);
    EXPECT_NEAR(part.GetColorRows()[0][2], static_cast<int>((c * c + (1 - c) * c) / o * 255), 1);
    // Outside the canvas nothing happens.
    EXPECT_EQ(part.PutPixelOver(2, 0, 1.0f, 255, FRgb{1, 1, 1}), 0);
    EXPECT_EQ(part.PutPixelOver(-1, 0, 1.0f, 255, FRgb{1, 1, 1}), 0);
}

// ---- seam smoothing

TEST(FZPartCombineTest, SmoothSeamAveragesHeightsAndSpreadsStrength)
{
    FZPart part;
    MakeSquare(part, 0, 0, 3, 255, 0.0f, 0, 0, 0);
    SetPixel(part, 1, 1, Pixel{255, 9.0f, 255, 255, 255});
    std::vector<float> data(9, 0.0f);
    // The row pointers point into the vector, so it must not grow while they are in use; std::fill
    // below keeps the storage in place.
    float* rows[3] = {&data[0], &data[3], &data[6]};
    rows[1][1] = 0.5f;
    ASSERT_EQ(part.SmoothSeam(1, rows), 0);
    // Weights: 1 for the pixel, 0.5 for each of its eight neighbours.
    EXPECT_FLOAT_EQ(part.GetZRows()[1][1], 9.0f / 5.0f);
    EXPECT_EQ(part.GetColorRows()[1][3], static_cast<int>(1.0 / 5.0 * 255));
    // This pixel's strength was zero when the pass began, so its height stays, although the same
    // pass gives it strength for the next one. That is how the smoothing widens by one pixel per
    // pass.
    EXPECT_EQ(part.GetZRows()[0][0], 0.0f);
    EXPECT_EQ(part.GetRateRows()[1][1], 255);
    // An eighth of the strength, 0.0625, is added to the cell itself and to its neighbours, giving
    // 0.5625 here and 0.0625 in the corner.
    EXPECT_FLOAT_EQ(rows[1][1], 0.5f + 0.125f * 0.5f);
    EXPECT_FLOAT_EQ(rows[0][0], 0.125f * 0.5f);

    // A zero map changes nothing; a missing one is refused.
    FZPart before(part);
    std::fill(data.begin(), data.end(), 0.0f);
    ASSERT_EQ(part.SmoothSeam(3, rows), 0);
    EXPECT_TRUE(SamePixels(part, before));
    // The map is needed only when there is at least one pass, so a null map with zero passes
    // succeeds.
    EXPECT_EQ(part.SmoothSeam(1, nullptr), -4);
    EXPECT_EQ(part.SmoothSeam(0, nullptr), 0);
}

// ---- combining

// This part: a red 4 x 4 square at (0, 0), height 2. Other: a blue 4 x 4 square at (2, 2) with
// the given coverage and height. They overlap on the sheet pixels (2..3, 2..3).
void MakeOverlappingSquares(FZPart& own, FZPart& other, int otherRate, float otherZ)
{
    MakeSquare(own, 0, 0, 4, 255, 2.0f, 255, 0, 0);
    MakeSquare(other, 2, 2, 4, otherRate, otherZ, 0, 0, 255);
}

// The pixel at a sheet position, or an empty one off the canvas.
Pixel SheetPixel(const FZPart& part, int sx, int sy)
{
    int left, top, w, h;
    part.GetPos(left, top);
    part.GetSize(w, h);
    const int x = sx - left, y = sy - top;
    // Canvases change size and origin in Combine, so tests address pixels by sheet position and
    // may ask for one the fitted canvas does not hold.
    if (x < 0 || y < 0 || x >= w || y >= h) return Pixel{0, 0.0f, 0, 0, 0};
    return GetPixel(part, x, y);
}

struct CombineCase {
    const char* name;
    // The mode given to Combine: 1 blend, 2 insert, 3 add, 4 subtract, 5 cut out.
    int type;
    int otherRate;
    float otherZ;
    // When set, the overlap takes the new height but stays red.
    int keepOwnColours;
    Pixel overlap;                 // at sheet (3, 3)
    Pixel ownOnly;                 // at sheet (0, 0)
    Pixel otherOnly;               // at sheet (5, 5)
    // Blend and insert hold the union, sheet 0 to 5, plus a pixel on each side: 8 wide from -1.
    // The other modes hold only this part's 4 pixels plus the margin: 6 wide.
    int left, top, width, height;  // the fitted canvas
};

TEST(FZPartCombineTest, ModesOnTwoOverlappingSquares)
{
    const Pixel red{255, 2.0f, 255, 0, 0}, blue{255, 0.0f, 0, 0, 255}, none{0, 0.0f, 0, 0, 0};
    const CombineCase cases[] = {
        // Blend: the higher opaque surface wins; a lower one is dropped.
        {"blend, other higher",
         1,
         255,
         5.0f,
         0,
         {255, 5.0f, 0, 0, 255},
         red,
         {255, 5.0f, 0, 0, 255},
         -1,
         -1,
         8,
         8},
        {"blend, other lower", 1, 255, 1.0f, 0, red, red, {255, 1.0f, 0, 0, 255}, -1, -1, 8, 8},
        // Insert: the other part lies on top whatever the heights.
        {"insert, other lower",
         2,
         255,
         1.0f,
         0,
         {255, 1.0f, 0, 0, 255},
         red,
         {255, 1.0f, 0, 0, 255},
         -1,
         -1,
         8,
         8},
        // Add and subtract heights weighted by the other's coverage; the canvas does not grow.
        {"add", 3, 255, 1.0f, 0, {255, 3.0f, 0, 0, 255}, red, none, -1, -1, 6, 6},
        {"add, own colours", 3, 255, 1.0f, 1, {255, 3.0f, 255, 0, 0}, red, none, -1, -1, 6, 6},
        {"subtract", 4, 255, 1.5f, 0, {255, 0.5f, 0, 0, 255}, red, none, -1, -1, 6, 6},
        // Cut out: the overlap loses the other's coverage; height and colour stay.
        {"cut out", 5, 255, 1.0f, 0, {0, 2.0f, 255, 0, 0}, red, none, -1, -1, 6, 6},
        {"cut out, half", 5, 100, 1.0f, 0, {155, 2.0f, 255, 0, 0}, red, none, -1, -1, 6, 6},
    };
    (void)blue;
    for (const CombineCase& c : cases) {
        SCOPED_TRACE(c.name);
        FZPart own, other;
        MakeOverlappingSquares(own, other, c.otherRate, c.otherZ);
        // The id belongs to the part, not to its pixels, so it must survive the change of canvas.
        own.SetId(7);
        ASSERT_EQ(own.Combine(c.type, other, 0, c.keepOwnColours), 0);
        EXPECT_EQ(own.GetId(), 7);
        int left, top, w, h;
        own.GetPos(left, top);
        own.GetSize(w, h);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(top, c.top);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        const Pixel want[3] = {c.overlap, c.ownOnly, c.otherOnly};
        // Sheet positions in the same order as want: overlap, own only, other only.
        const int at[3][2] = {{3, 3}, {0, 0}, {5, 5}};
        for (int i = 0; i < 3; ++i) {
            const Pixel got = SheetPixel(own, at[i][0], at[i][1]);
            EXPECT_EQ(got.rate, want[i].rate) << "pixel " << i;
            // An empty pixel's height and colour are not compared, except for cut out, where the
            // emptied overlap must keep them.
            if (want[i].rate == 0 && c.type != 5) continue;
            EXPECT_FLOAT_EQ(got.z, want[i].z) << "pixel " << i;
            EXPECT_EQ(got.r, want[i].r) << "pixel " << i;
            EXPECT_EQ(got.b, want[i].b) << "pixel " << i;
        }
        // Sheet pixels in neither square stay empty.
        EXPECT_EQ(SheetPixel(own, 5, 0).rate, 0);
        EXPECT_EQ(SheetPixel(own, 0, 5).rate, 0);
    }
}

TEST(FZPartCombineTest, HalfCoveredOtherWeighsHeightAndColour)
{
    FZPart own, other;
    MakeOverlappingSquares(own, other, 128, 2.0f);
    ASSERT_EQ(own.Combine(3, other, 0, 0), 0);
    // The expected values repeat the weighting in float and truncate it, so the bytes can be
    // compared exactly. The height is 2 + 0.502 * 2, about 3.004.
    const float w = 128 / 255.0f;
    const Pixel got = SheetPixel(own, 2, 2);
    EXPECT_FLOAT_EQ(got.z, 2.0f + w * 2.0f);
    EXPECT_EQ(got.r, static_cast<int>((1.0f - w) * 255.0f));
    EXPECT_EQ(got.b, static_cast<int>(w * 255.0f));
}

TEST(FZPartCombineTest, FittedCanvasLeavesOneEmptyPixelAroundTheUnion)
{
    for (int type = 1; type <= 2; ++type) {
        FZPart own, other;
        MakeOverlappingSquares(own, other, 255, 5.0f);
        // The other square now covers x 9 to 12 and y -3 to 0. The union is 13 by 7 pixels, and
        // the margin makes it 15 by 9 with its corner at (-1, -4).
        other.SetPos(9, -3);  // apart from this part: the canvas must hold both
        ASSERT_EQ(own.Combine(type, other, 0, 0), 0);
        int left, top, w, h;
        own.GetPos(left, top);
        own.GetSize(w, h);
        EXPECT_EQ(left, -1);
        EXPECT_EQ(top, -4);
        EXPECT_EQ(w, 15);
        EXPECT_EQ(h, 9);
        FRect b;
        ASSERT_EQ(own.GetImage().GetBoundingRect(b), 1);
        EXPECT_EQ(b.left, 1);
        EXPECT_EQ(b.top, 1);
        // The right and bottom bounds name the last covered column and row. With w = 15 that is
        // column 13, leaving column 14 as the empty margin.
        EXPECT_EQ(b.right, w - 2);
        EXPECT_EQ(b.bottom, h - 2);
        EXPECT_EQ(SheetPixel(own, 10, -2).b, 255);
    }
}

TEST(FZPartCombineTest, SeamSmoothingBlendsHeightsAcrossTheSeamOnly)
{
    // A red 6 x 6 square at height 2 under a blue 4 x 4 one at height 5 from (4, 4).
    FZPart sharp, smooth, other;
    MakeSquare(sharp, 0, 0, 6, 255, 2.0f, 255, 0, 0);
    MakeSquare(other, 4, 4, 4, 255, 5.0f, 0, 0, 255);
    smooth = sharp;
    ASSERT_EQ(sharp.Combine(1, other, 0, 0), 0);
    ASSERT_EQ(smooth.Combine(1, other, 2, 0), 0);
    int sw, sh, mw, mh;
    sharp.GetSize(sw, sh);
    smooth.GetSize(mw, mh);
    // The loop below uses the same canvas coordinates for both results, which is only valid if
    // smoothing left the size alone.
    ASSERT_EQ(sw, mw);
    ASSERT_EQ(sh, mh);
    bool changed = false;
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            const Pixel a = GetPixel(sharp, x, y), b = GetPixel(smooth, x, y);
            EXPECT_EQ(a.rate, b.rate);  // smoothing never touches coverage
            if (!a.rate) continue;
            // An average of 2s and 5s stays between them. Empty pixels have height 0, so a value
            // below 2 would mean they had been averaged in; the small tolerance is for float
            // rounding.
            EXPECT_GE(b.z, 2.0f - 1e-5f);
            EXPECT_LE(b.z, 5.0f + 1e-5f);
            changed = changed || a.z != b.z;
        }
    EXPECT_TRUE(changed);
    // Two passes reach two pixels from the seam; farther away the heights stay.
    EXPECT_NE(SheetPixel(smooth, 3, 3).z, 2.0f);
    EXPECT_EQ(SheetPixel(smooth, 0, 0).z, 2.0f);
    EXPECT_EQ(SheetPixel(smooth, 7, 7).z, 5.0f);
}

TEST(FZPartCombineTest, ColourBind)
{
    // Both show the same attribute colour: nothing to colour, the bind stays 0.
    FZPart own, other;
    MakeOverlappingSquares(own, other, 255, 5.0f);
    own.SetColorBind(0);
    other.SetColorBind(0);
    // The pixels themselves are red and blue, but with bind 0 each part shows its attribute
    // colour, and that is what has to match.
    own.attribute.color[0] = other.attribute.color[0] = 10;
    ASSERT_EQ(own.Combine(1, other, 0, 0), 0);
    EXPECT_EQ(own.GetColorBind(), 0);

    // Different attribute colours: the bind becomes 1 and each part's pixels take its colour.
    MakeOverlappingSquares(own, other, 255, 5.0f);
    own.SetColorBind(0);
    other.SetColorBind(0);
    own.attribute.color[0] = 10;
    own.attribute.color[1] = 20;
    own.attribute.color[2] = 30;
    other.attribute.color[0] = 40;
    other.attribute.color[1] = 50;
    other.attribute.color[2] = 60;
    ASSERT_EQ(own.Combine(1, other, 0, 0), 0);
    EXPECT_EQ(own.GetColorBind(), 1);
    // The square was filled with red 255, so a 10 here shows that the attribute colour was written
    // into the pixels.
    EXPECT_EQ(SheetPixel(own, 0, 0).r, 10);
    EXPECT_EQ(SheetPixel(own, 0, 0).b, 30);
    EXPECT_EQ(SheetPixel(own, 5, 5).r, 40);
    EXPECT_EQ(SheetPixel(own, 5, 5).g, 50);
}

TEST(FZPartCombineTest, CutOutByACoveringPartEmptiesItAndKeepsTheCanvas)
{
    FZPart own, cover;
    MakeSquare(own, 0, 0, 4, 255, 2.0f, 255, 0, 0);
    MakeSquare(cover, -1, -1, 6, 255, 1.0f, 0, 0, 255);
    ASSERT_EQ(own.Combine(5, cover, 3, 0), 0);  // the margin is ignored
    int left, top, w, h;
    own.GetPos(left, top);
    own.GetSize(w, h);
    // The other modes refit the canvas around what is left. Here nothing is left to fit to, so the
    // original 4 by 4 canvas stays without a margin.
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 4);
    FRect b;
    EXPECT_EQ(own.GetImage().GetBoundingRect(b), 0);
}

TEST(FZPartCombineTest, BadOrEmptyInputChangesNothing)
{
    FZPart own, other, before;
    MakeOverlappingSquares(own, other, 255, 5.0f);
    before = own;
    // Modes run from 1 to 5, so these are the first values outside on each side.
    EXPECT_EQ(own.Combine(0, other, 0, 0), -4);
    EXPECT_EQ(own.Combine(6, other, 0, 0), -4);
    EXPECT_TRUE(SamePixels(own, before));

    FZPart empty;
    // An empty part does not take over the other's pixels: the call succeeds and the part still
    // has no rows.
    EXPECT_EQ(empty.Combine(1, other, 0, 0), 0);
    EXPECT_EQ(empty.GetRateRows(), nullptr);

    // An empty other part adds nothing: the result is this part fitted with a one-pixel margin.
    ASSERT_EQ(own.Combine(1, empty, 2, 0), 0);
    int left, top, w, h;
    own.GetPos(left, top);
    own.GetSize(w, h);
    EXPECT_EQ(left, -1);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(SheetPixel(own, 1, 1).rate, 255);
    EXPECT_EQ(SheetPixel(own, 1, 1).z, 2.0f);

    // A part combined with itself keeps its pixels.
    FZPart self;
    MakeSquare(self, 3, 3, 3, 255, 4.0f, 9, 9, 9);
    // The part is both target and source, so every pixel meets itself at the same height; the
    // height must stay 4 and the colour 9.
    ASSERT_EQ(self.Combine(1, self, 1, 0), 0);
    EXPECT_EQ(SheetPixel(self, 4, 4).rate, 255);
    EXPECT_EQ(SheetPixel(self, 4, 4).z, 4.0f);
    EXPECT_EQ(SheetPixel(self, 4, 4).r, 9);
}

}  // namespace
