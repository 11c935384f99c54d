/*
 * Checks the glare pass: how a shape becomes a kernel table, and how highlights above a threshold
 * stamp that kernel into a glare image. The tests paint brightness into a Canvas, configure a
 * glare through Plain and then compare pixels or whole buffers after Apply. Several use one run as
 * the reference for another: a reused object against a fresh one, a restricted rectangle against
 * the normal pass, and the stepwise pass (Begin, SumCells or SumAndStamp, Finish) against Apply.
 * Where random numbers matter, a ClockGuard must be in place before the first pass so that each
 * run gets the same seed. The record tests save settings as bytes, patch or shorten them and read
 * them back.
 */
#include "FByteReader.h"
#include "FByteWriter.h"
#include "FColor.h"
#include "FDib.h"
#include "FRandom.h"
#include "FZGlare.h"
#include "RenderThreads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace {

// The value is constant, so generators seeded from the clock start the same sequence however much
// time passes between two passes.
uint32_t FixedClock() { return 20240611u; }

// Makes the clock-seeded generator repeatable for the test's lifetime.
class ClockGuard {
public:
    // Installing a source hands back the one it replaces, which is kept for the destructor. Guards
    // therefore nest, provided they end in the reverse order of their creation, as locals do.
    explicit ClockGuard(RandomClockSource source) : m_previous(SetRandomClockSource(source)) {}
    ~ClockGuard() { SetRandomClockSource(m_previous); }

private:
    RandomClockSource m_previous;
};

// The compositor's side of a pass: brightness rows, the rendered picture and the glare image.
struct Canvas {
    int w, h;
    // Brightness in row-major order. The vector constructor fills it with 0, so a new canvas is
    // dark until Bright is called.
    std::vector<float> cells;
    // One pointer per row into cells, the form the pass takes. Resizing cells would leave these
    // pointers dangling, so its size stays as the constructor set it.
    std::vector<float*> rows;
    FDib picture;
    FDib glare;

    Canvas(int width, int height) : w(width), h(height), cells(static_cast<size_t>(width) * height)
    {
        for (int y = 0; y < h; ++y) rows.push_back(cells.data() + static_cast<size_t>(y) * w);
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_EQ(picture.Create(w, h, 3, 0), 0);
        EXPECT_EQ(glare.Create(w, h, 3, 0), 0);
    }
    void Bright(int x, int y, float b) { rows[y][x] = b; }
    int Apply(FZGlare& g, FRect rect) { return g.Apply(w, h, rows.data(), picture, rect, glare); }
    // The rectangle's right and bottom are inclusive, hence w - 1 and h - 1 for the whole canvas.
    int Apply(FZGlare& g) { return Apply(g, FRect{0, 0, w - 1, h - 1}); }
    // Widens the three bytes to int so that tests compare and print them as numbers.
    void At(int x, int y, int out[3]) const
    {
        uchar r, gr, b;
        glare.GetPixel(x, y, &r, &gr, &b);
        out[0] = r;
        out[1] = gr;
        out[2] = b;
    }
    int Red(int x, int y) const
    {
        int c[3];
        At(x, y, c);
        return c[0];
    }
    // Looks at all three channels of the whole image, so a stamp anywhere, in whatever colour,
    // makes it false. Tests use it both to prove that nothing was drawn and to prove that a
    // comparison had something to compare.
    bool AllBlack() const
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int c[3];
                At(x, y, c);
                if (c[0] || c[1] || c[2]) return false;
            }
        return true;
    }
};

// White single-colour glare of the given shape, full gain.
FZGlare Plain(int type, int size, int interval = 1)
{
    // The colour is left at its default. The size still passes through SetShape's limits, so the
    // kernel may differ from the size asked for: 60 gives 61 and -5 gives 5.
    FZGlare g;
    g.SetShape(type, size, 0.2f, 4, 0.25f);
    g.SetInterval(interval);
    g.SetColorMode(FZGlare::kColorSingle);
    g.SetBrightness(1.0f);
    g.SetSensitivity(1.0f);  // threshold 0.01
    return g;
}

// Row i, column j of the built table, so BuildKernel or a pass must have run first. A missing row
// gives -1, which fails every lower bound of 0 in these tests; j is not checked and must be below
// the kernel size.
float KernelAt(const FZGlare& g, int i, int j)
{
    const float* row = g.GetKernelRow(i);
    return row ? row[j] : -1.0f;
}

// The limit is applied before the rounding, so 200 becomes 201, one more than the largest size,
// and 100000 becomes 200 and then 201. An odd size gives the kernel one middle cell to place on
// the highlight.
TEST(FZGlareTest, KernelSizeIsRoundedUpToOddWithinTheOfferedSizes)
{
    // Sizes outside 5..200 are held to the range first.
    struct Case {
        int size, want;
    } cases[] = {{60, 61}, {61, 61}, {6, 7}, {15, 15}, {5, 5}, {200, 201},
                 {0, 5},   {1, 5},   {2, 5}, {-4, 5},  {100000, 201}, {INT32_MIN, 5}};
    for (const Case& c : cases) {
        FZGlare g;
        g.SetShape(FZGlare::kTypeCircle, c.size, 0.2f, 4, 0.25f);
        ASSERT_EQ(g.BuildKernel(), 0) << c.size;
        EXPECT_EQ(g.GetKernelSize(), c.want) << c.size;
        // The last valid row exists and the next one is refused with null, which pins the table's
        // height and not just the reported size.
        EXPECT_NE(g.GetKernelRow(c.want - 1), nullptr);
        EXPECT_EQ(g.GetKernelRow(c.want), nullptr);
    }
}

// Runs each case through both ways in, SetShape and Read, and expects the same limited values from
// both. A limit kept in only one of them would fail for the other object.
TEST(FZGlareTest, ShapeIsHeldToTheOfferedRangesBySetterAndReader)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        int size, corners;
        float width;
        int wantSize, wantCorners;
        float wantWidth;
    } cases[] = {
        {"in range", 60, 7, 0.4f, 60, 7, 0.4f},
        {"ends of the ranges", 5, 40, 1.0f, 5, 40, 1.0f},
        {"kernel of a gigabyte, corners near 2^31", 16383, INT32_MAX, 0.25f, 200, 40, 0.25f},
        {"below", -7, -3, -0.5f, 5, 2, 0.0f},
        {"overflowing width", 60, 4, 1.0e30f, 60, 4, 1.0f},
        {"infinite width", 60, 4, inf, 60, 4, 1.0f},
        {"width not a number", 60, 4, nan, 60, 4, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FZGlare set;
        set.SetShape(FZGlare::kTypeStar, c.size, 0.2f, c.corners, c.width);
        // The same values stored in a record, as a damaged or hostile file would hold them.
        std::vector<uint8_t> bytes;
        FByteWriter w(bytes);
        ASSERT_EQ(FZGlare().Write(w), 0);
        // The patches rely on the record's layout: size at byte 32, corners at 40 and corner width
        // at 44. A change of layout must move these offsets too.
        std::memcpy(bytes.data() + 32, &c.size, 4);
        std::memcpy(bytes.data() + 40, &c.corners, 4);
        std::memcpy(bytes.data() + 44, &c.width, 4);
        FZGlare read;
        FByteReader r(bytes);
        ASSERT_EQ(read.Read(r, 10), 0);
        for (const FZGlare* g : {&set, &read}) {
            int type, size, corners;
            float rotation, width;
            g->GetShape(type, size, rotation, corners, width);
            EXPECT_EQ(size, c.wantSize);
            EXPECT_EQ(corners, c.wantCorners);
            // Exact comparison works because a value in range passes unchanged and the others land
            // on 0 or 1. The NaN case has to expect 0, since NaN never compares equal, not even to
            // itself.
            EXPECT_EQ(width, c.wantWidth);
        }
    }
}

// The main check is that Apply returns at all. Forty corners, the most that are offered, give the
// angle loops the most work, and the highlight of 5 is far above the threshold, so the pass has
// something to stamp.
TEST(FZGlareTest, StarWithExtremeRotationOrIntervalStillFinishes)
{
    // Every angle loop ends in a few steps whatever the stored rotation, and cell stepping never
    // wraps for an interval near the int limit.
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float rotation;
        int interval;
    } cases[] = {
        {"rotation 3e7", 3.0e7f, 8},
        {"rotation -1e30", -1.0e30f, 8},
        {"rotation infinite", inf, 8},
        {"rotation not a number", std::numeric_limits<float>::quiet_NaN(), 8},
        {"interval near the int limit", 0.2f, INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(32, 24);
        canvas.Bright(10, 12, 5.0f);
        FZGlare g = Plain(FZGlare::kTypeStar, 21, c.interval);
        g.SetShape(FZGlare::kTypeStar, 21, c.rotation, 40, 0.25f);
        EXPECT_EQ(canvas.Apply(g), 0);
        // The kernel was built at its full size, so the pass did not end early without one.
        EXPECT_EQ(g.GetKernelSize(), 21);
    }
}

TEST(FZGlareTest, KernelShapes)
{
    // One table cell per case with the bounds its value must lie in. Size 60 gives a 61 x 61 table
    // with its middle at row 30, column 30; (30, 45) is thus 15 cells to the right, half way to
    // the rim. Ranges are used where the exact falloff is not being fixed.
    struct Case {
        const char* name;
        int type;
        int i, j;
        float lo, hi;
    } cases[] = {
        {"circle centre nearly 1", 1, 30, 30, 0.995f, 1.0f},
        {"circle corner", 1, 0, 0, 0.0f, 0.0f},
        {"circle far corner", 1, 60, 60, 0.0f, 0.0f},
        {"circle half way is about a half", 1, 30, 45, 0.45f, 0.55f},
        {"star centre nearly 1", 2, 30, 30, 0.99f, 1.0f},
        {"star corner of the table", 2, 0, 60, 0.0f, 0.0f},
        {"blow centre", 3, 30, 30, 1.0f, 1.0f},
        {"blow along the row", 3, 30, 40, 0.3f, 0.5f},
        {"blow along the column", 3, 45, 30, 0.2f, 0.3f},
        {"blow off the cross", 3, 31, 31, 0.0f, 0.0f},
        {"ring centre", 4, 30, 30, 0.0f, 0.0f},
        {"ring near its crest", 4, 30, 59, 0.3f, 1.0f},
        {"ring just inside", 4, 30, 55, 0.0f, 0.0f},
        {"cone centre is low", 5, 30, 30, 0.0f, 0.05f},
        {"cone near the rim is high", 5, 30, 59, 0.9f, 1.0f},
        {"unknown type", 9, 30, 30, 0.0f, 0.0f},
        {"no glare", 0, 30, 30, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FZGlare g;
        g.SetShape(c.type, 60, 0.2f, 4, 0.25f);
        ASSERT_EQ(g.BuildKernel(), 0);
        const float v = KernelAt(g, c.i, c.j);
        EXPECT_GE(v, c.lo);
        EXPECT_LE(v, c.hi);
    }
}

TEST(FZGlareTest, StarHasItsCornersWhereTheRotationPutsThem)
{
    FZGlare g;
    g.SetShape(FZGlare::kTypeStar, 61, 0.2f, 4, 0.25f);
    ASSERT_EQ(g.BuildKernel(), 0);
    // Four corners, turned by 0.2 of the 90 degrees between them from +y: tips at 108, 198, 288
    // and 18 degrees.
    auto at = [&](float degrees, float r) {
        // Turns an angle and a distance from the middle into a table cell, rounding to the
        // nearest. For 18 degrees and 8 cells, 8 x cos is 7.6 and 8 x sin is 2.5, which gives
        // column 38 and row 32.
        const double a = degrees * 3.141759 / 180.0;
        const int j = static_cast<int>(std::floor(r * std::cos(a) + 30.5));
        const int i = static_cast<int>(std::floor(r * std::sin(a) + 30.5));
        return KernelAt(g, i, j);
    };
    for (float tip : {18.0f, 108.0f, 198.0f, 288.0f}) {
        SCOPED_TRACE(tip);
        EXPECT_GT(at(tip, 8.0f), 0.2f);
        // Tips are 90 degrees apart, so 45 degrees past one is midway to the next, where a corner
        // width of 0.25 must leave nothing.
        EXPECT_EQ(at(tip + 45.0f, 8.0f), 0.0f);
    }
}

// SetShape would raise the corner count before it was stored, so the low values are written into
// the record's bytes and reach the object only through Read.
TEST(FZGlareTest, StoredCornersBelowTwoReadAsTwo)
{
    std::vector<uint8_t> bytes;
    FByteWriter w(bytes);
    FZGlare source;
    source.SetShape(FZGlare::kTypeStar, 31, 0.0f, 2, 0.5f);
    ASSERT_EQ(source.Write(w), 0);
    // The reference also comes through Read, and is built before the loop overwrites the corner
    // count in the shared bytes.
    FZGlare two;
    FByteReader twoReader(bytes);
    ASSERT_EQ(two.Read(twoReader, 10), 0);
    ASSERT_EQ(two.BuildKernel(), 0);

    for (int stored : {1, 0, -3}) {
        SCOPED_TRACE(stored);
        std::memcpy(bytes.data() + 40, &stored, 4);
        FZGlare g;
        FByteReader r(bytes);
        ASSERT_EQ(g.Read(r, 10), 0);
        int type, size, corners;
        float rotation, width;
        g.GetShape(type, size, rotation, corners, width);
        EXPECT_EQ(corners, 2);  // raised to the fewest corners a star has
        ASSERT_EQ(g.BuildKernel(), 0);
        // Equal corner counts are not enough: every kernel cell must match the two-cornered star
        // exactly.
        for (int i = 0; i < 31; ++i)
            for (int j = 0; j < 31; ++j) ASSERT_EQ(KernelAt(g, i, j), KernelAt(two, i, j));
    }
}

// One highlight under one pair of settings, with the gain and threshold expected from them. The
// test recomputes the pixel from those two numbers.
struct ThresholdCase {
    const char* name;
    float sensitivity;
    float brightness;  // the record's gain setting
    float b;           // the pixel's highlight
    float gain;        // expected effective gain
    float threshold;   // expected threshold
};

// A highlight counts only when strictly above the threshold, and then only its excess is scaled.
// With brightness 0 and a highlight of 1.01, the excess is 1.00 and the gain 0.05, so the centre
// gets 0.05 times the kernel's middle value, at most 12 of 255.
TEST(FZGlareTest, ThresholdAndGain)
{
    const ThresholdCase cases[] = {
        {"sensitivity 1: a faint highlight glares", 1.0f, 1.0f, 0.02f, 1.0f, 0.01f},
        {"sensitivity 1: below 0.01 nothing", 1.0f, 1.0f, 0.009f, 1.0f, 0.01f},
        {"sensitivity 0: 2 itself is not enough", 0.0f, 1.0f, 2.0f, 1.0f, 2.0f},
        {"sensitivity 0: above 2 glares", 0.0f, 1.0f, 2.004f, 1.0f, 2.0f},
        {"sensitivity 0.5: threshold 1", 0.5f, 1.0f, 1.5f, 1.0f, 1.0f},
        {"brightness 0 still gains 0.05", 1.0f, 0.0f, 1.01f, 0.05f, 0.01f},
        {"brightness above 1 gains 1", 1.0f, 3.0f, 0.2f, 1.0f, 0.01f},
    };
    for (const ThresholdCase& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(41, 41);
        canvas.Bright(20, 20, c.b);
        // Size 9 puts the kernel's middle at (4, 4), and an interval of 1 makes each pixel its own
        // cell, so the stamp's centre is the highlight itself.
        FZGlare g = Plain(FZGlare::kTypeCircle, 9);
        g.SetSensitivity(c.sensitivity);
        g.SetBrightness(c.brightness);
        ASSERT_EQ(canvas.Apply(g), 0);
        const float m = c.b > c.threshold ? (c.b - c.threshold) * c.gain : 0.0f;
        const float v = std::fmin(1.0f, m * KernelAt(g, 4, 4));
        // The strength is limited to 1 and the conversion to a byte truncates, so the expectation
        // must do both in the same order.
        EXPECT_EQ(canvas.Red(20, 20), static_cast<int>(v * 255.0f));
        // When no glare is expected, the whole image has to stay black, not just the pixel under
        // the highlight.
        if (m == 0.0f) {
            EXPECT_TRUE(canvas.AllBlack());
        }
    }
}

TEST(FZGlareTest, DarkCellStampsNothingAndTheGrownRectIsCleared)
{
    Canvas canvas(60, 40);
    // A value that clearing cannot produce, so pixels the pass cleared can be told from those it
    // never touched.
    canvas.glare.Fill(static_cast<uchar>(77), static_cast<uchar>(77), static_cast<uchar>(77));
    FZGlare g = Plain(FZGlare::kTypeCircle, 9, 4);
    g.SetSensitivity(0.5f);  // threshold 1
    // Sixteen pixels exactly at the threshold, inside the grown rectangle. However the 4 x 4 cells
    // fall, one of them sums to at least 4, so judging a cell by its plain sum would stamp here.
    for (int y = 10; y < 14; ++y)
        for (int x = 20; x < 24; ++x) canvas.Bright(x, y, 1.0f);
    ASSERT_EQ(canvas.Apply(g, FRect{25, 15, 30, 20}), 0);
    // Grown by the interval and half the size (4 + 4) on every side.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool inside = x >= 17 && x <= 38 && y >= 7 && y <= 28;
            ASSERT_EQ(canvas.Red(x, y), inside ? 0 : 77) << x << "," << y;
        }
}

// A pass keeps the kernel of the shape it was built for; a pass after any change of the shape
// stamps exactly what a glare built with the new shape alone stamps.
TEST(FZGlareTest, PassAfterAShapeChangeStampsTheNewShape)
{
    // Each entry after the first differs from the starting star in one parameter, so a kernel kept
    // by mistake can be traced to the parameter that was not noticed. The first entry covers reuse
    // with nothing changed.
    struct Change {
        const char* name;
        int type, size;
        float rotation;
        int corners;
        float cornerWidth;
    } changes[] = {
        {"same shape", FZGlare::kTypeStar, 15, 0.2f, 4, 0.25f},
        {"type", FZGlare::kTypeRing, 15, 0.2f, 4, 0.25f},
        {"size", FZGlare::kTypeStar, 21, 0.2f, 4, 0.25f},
        {"rotation", FZGlare::kTypeStar, 15, 0.7f, 4, 0.25f},
        {"corners", FZGlare::kTypeStar, 15, 0.2f, 6, 0.25f},
        {"corner width", FZGlare::kTypeStar, 15, 0.2f, 4, 0.6f},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        Canvas reused(40, 30), fresh(40, 30);
        reused.Bright(18, 14, 3.0f);
        fresh.Bright(18, 14, 3.0f);
        FZGlare g = Plain(FZGlare::kTypeStar, 15);
        // This pass leaves a star kernel of size 15 in the object, which the next pass has to
        // replace whenever the shape differs.
        ASSERT_EQ(reused.Apply(g), 0);
        g.SetShape(c.type, c.size, c.rotation, c.corners, c.cornerWidth);
        ASSERT_EQ(reused.Apply(g), 0);
        FZGlare once = Plain(c.type, c.size);
        // Plain fixes rotation, corners and corner width, so the shape is set again in full.
        once.SetShape(c.type, c.size, c.rotation, c.corners, c.cornerWidth);
        ASSERT_EQ(fresh.Apply(once), 0);
        EXPECT_EQ(g.GetKernelSize(), once.GetKernelSize());
        // The second pass covers the whole canvas and clears it before stamping, so no trace of
        // the first stamp may remain in these bytes.
        EXPECT_EQ(std::memcmp(reused.glare.GetData(), fresh.glare.GetData(),
                              static_cast<size_t>(fresh.glare.GetDataSize())),
                  0);
    }
}

TEST(FZGlareTest, TypeNoneOnlyClears)
{
    Canvas canvas(20, 20);
    // Filled with a value other than black, so that the final check proves the pass cleared the
    // image rather than skipped it.
    canvas.glare.Fill(static_cast<uchar>(9), static_cast<uchar>(9), static_cast<uchar>(9));
    canvas.Bright(10, 10, 5.0f);
    FZGlare g = Plain(FZGlare::kTypeNone, 5);
    EXPECT_EQ(canvas.Apply(g), 0);
    EXPECT_TRUE(canvas.AllBlack());
}

TEST(FZGlareTest, NegativeSizeIsRaisedToTheSmallestKernel)
{
    Canvas canvas(10, 10);
    FZGlare g = Plain(FZGlare::kTypeCircle, -5);
    EXPECT_EQ(canvas.Apply(g), 0);
    EXPECT_EQ(g.GetKernelSize(), FZGlare::kMinSize);
}

// With an interval of 8, columns 17 and 21 share the cell 16..23 and their centroid is column 19.
// The kernel is 5 wide and so covers columns 17..21.
TEST(FZGlareTest, StampSitsOnTheCellsBrightnessCentroid)
{
    Canvas canvas(64, 64);
    FZGlare g = Plain(FZGlare::kTypeCircle, 5, 8);
    // Two equal highlights in one 8 x 8 cell: one stamp half way between them.
    canvas.Bright(17, 20, 3.0f);
    canvas.Bright(21, 20, 3.0f);
    ASSERT_EQ(canvas.Apply(g), 0);
    EXPECT_EQ(canvas.Red(19, 20), 255);
    // Column 17 is two left of the centre, which is kernel column 0. The factor 2.99 is 3 less the
    // threshold of 0.01: two equal highlights count with their mean, not with their sum of 6.
    EXPECT_EQ(canvas.Red(17, 20), static_cast<int>(std::fmin(1.0f, 2.99f * KernelAt(g, 2, 0)) * 255.0f));
    // Three columns from the centre is outside the kernel, so a stamp placed on either highlight
    // instead of between them would show up in these checks.
    EXPECT_EQ(canvas.Red(16, 20), 0);
}

TEST(FZGlareTest, ColourModes)
{
    // The mode, the picture's colour under the highlight and the bytes expected at the stamp's
    // centre. For 100, 50, 0 the largest channel scales to 1 and the second to 0.5, which is 127.5
    // and truncates to 127.
    struct Case {
        const char* name;
        int mode;
        uchar pr, pg, pb;  // picture under the highlight
        int r, g, b;       // expected stamp centre
    } cases[] = {
        {"automatic over pure red", 3, 255, 0, 0, 255, 0, 0},
        {"automatic scales the largest channel to 1", 3, 100, 50, 0, 255, 127, 0},
        {"automatic over a very dark highlight is white", 3, 20, 0, 0, 255, 255, 255},
        {"single colour", 1, 255, 0, 0, 51, 102, 204},
        {"unknown mode uses the single colour", 8, 255, 0, 0, 51, 102, 204},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(21, 21);
        canvas.picture.FillSpan(10, 10, 10, c.pr, c.pg, c.pb);
        // Bright enough for the strength to reach its limit of 1 at the centre, so the bytes read
        // there are the stamp's colour alone.
        canvas.Bright(10, 10, 5.0f);
        FZGlare g = Plain(FZGlare::kTypeCircle, 5);
        g.SetColorMode(c.mode);
        const float colour[3] = {0.2f, 0.4f, 0.8f};
        g.SetColor(colour);
        ASSERT_EQ(canvas.Apply(g), 0);
        int got[3];
        canvas.At(10, 10, got);
        EXPECT_EQ(got[0], c.r);
        EXPECT_EQ(got[1], c.g);
        EXPECT_EQ(got[2], c.b);
    }
}

TEST(FZGlareTest, RainbowHueComesFromTheReseededGenerator)
{
    // Must precede the pass: both the pass and the generator constructed below take their seed
    // from this clock.
    ClockGuard clock(FixedClock);
    Canvas canvas(21, 21);
    canvas.Bright(10, 10, 5.0f);
    FZGlare g = Plain(FZGlare::kTypeCircle, 5);
    g.SetColorMode(FZGlare::kColorRainbow);
    ASSERT_EQ(canvas.Apply(g), 0);

    FRandom random;  // the same clock seed as the pass
    FColor expected;
    // The hue has to be the first number the pass draws. An extra draw before it would shift the
    // sequence and break this match.
    expected.SetHsl(random.GetFloat(0.0f, 360.0f), 0.5f, 1.0f);
    int got[3];
    canvas.At(10, 10, got);
    EXPECT_EQ(got[0], static_cast<int>(expected.r * 255.0f));
    EXPECT_EQ(got[1], static_cast<int>(expected.g * 255.0f));
    EXPECT_EQ(got[2], static_cast<int>(expected.b * 255.0f));
}

TEST(FZGlareTest, ClippedStampStaysCentred)
{
    // The same highlight once far from every edge and once next to the grown rectangle's edge:
    // the part of the stamp that is drawn is the same, offset for offset.
    FZGlare g = Plain(FZGlare::kTypeCircle, 21);
    // The single-pixel rectangle grows by 11 on each side to columns 39..61, which holds the whole
    // stamp from 40 to 60.
    Canvas free(100, 100);
    free.Bright(50, 45, 3.0f);
    ASSERT_EQ(free.Apply(g, FRect{50, 45, 50, 45}), 0);

    Canvas clipped(100, 100);
    clipped.Bright(30, 45, 3.0f);
    // Grown by 1 + 10: columns 29..51.
    ASSERT_EQ(clipped.Apply(g, FRect{40, 45, 40, 45}), 0);
    // The highlight lies outside the rectangle asked for but inside the grown one, so it still
    // stamps; column 28 is just beyond the grown edge.
    EXPECT_EQ(clipped.Red(28, 45), 0);
    // Offsets start at -1 because column 29 is the first one drawn. If clipping shifted the kernel
    // instead of cutting it, the values would differ from the free stamp's.
    for (int dy = -10; dy <= 10; ++dy)
        for (int dx = -1; dx <= 10; ++dx)
            ASSERT_EQ(clipped.Red(30 + dx, 45 + dy), free.Red(50 + dx, 45 + dy)) << dx << "," << dy;
    EXPECT_EQ(clipped.Red(30, 45), 255);
}

TEST(FZGlareTest, BlowStampsASqueezedCrossForEveryBrightPixel)
{
    ClockGuard clock(FixedClock);
    Canvas canvas(64, 64);
    canvas.Bright(20, 20, 3.0f);
    canvas.Bright(23, 40, 3.0f);  // the same 8-pixel cell column, rows apart
    FZGlare g = Plain(FZGlare::kTypeBlow, 21, 8);
    ASSERT_EQ(canvas.Apply(g), 0);
    // Full strength at both highlights shows that each has a cross centred on itself, not on the
    // centroid of its cell.
    EXPECT_EQ(canvas.Red(20, 20), 255);
    EXPECT_EQ(canvas.Red(23, 40), 255);
    // A cross: lit along its row and column, dark on the diagonal.
    EXPECT_GT(canvas.Red(22, 20), 0);
    EXPECT_GT(canvas.Red(20, 23), 0);
    EXPECT_EQ(canvas.Red(23, 23), 0);
    // Squeezed sideways to at most half: the arm ends within 5 pixels across.
    EXPECT_EQ(canvas.Red(26, 20), 0);

    // The same clock second repeats the same crosses.
    Canvas again(64, 64);
    again.Bright(20, 20, 3.0f);
    again.Bright(23, 40, 3.0f);
    // The same object runs again, so equal bytes also show that a pass restarts its random
    // sequence instead of carrying on from the last one.
    ASSERT_EQ(again.Apply(g), 0);
    EXPECT_EQ(0, std::memcmp(again.glare.GetData(), canvas.glare.GetData(),
                             static_cast<size_t>(canvas.glare.GetDataSize())));
}

// The final true argument of Apply limits writing to the rectangle itself, with no grown margin.
// Highlights outside it must still reach in: for the circle of size 21, the one at (12, 20)
// spreads 10 columns, past the first rectangle's left edge at 18.
TEST(FZGlareTest, RectOnlyStampsTheSameBytesInsideAndLeavesTheRestAlone)
{
    // Overlapping stamps from cells inside and outside the rectangle, for a plain shape with
    // wide cells and for the blow's squeezed crosses drawn from the generator.
    ClockGuard clock(FixedClock);
    const int types[] = {FZGlare::kTypeCircle, FZGlare::kTypeBlow};
    const FRect rects[] = {FRect{18, 14, 37, 29}, FRect{0, 0, 10, 63}, FRect{50, 40, 63, 63}};
    for (int type : types)
        for (const FRect& rect : rects) {
            FZGlare g = Plain(type, 21, 4);
            Canvas all(64, 64), only(64, 64);
            const int spots[][2] = {{12, 20}, {20, 18}, {30, 26}, {44, 33}, {5, 50}, {58, 47}};
            for (const auto& s : spots) {
                all.Bright(s[0], s[1], 3.0f);
                only.Bright(s[0], s[1], 3.0f);
            }
            // A marker value outside the rectangle: any clearing or stamping there would change
            // it.
            for (int y = 0; y < 64; ++y) only.glare.FillSpan(y, 0, 63, 7, 7, 7);
            // The reference pass grows the rectangle as usual. For the blow, the bytes agree only
            // if both passes draw the same random numbers for the same highlights.
            ASSERT_EQ(all.Apply(g, rect), 0);
            ASSERT_EQ(g.Apply(64, 64, only.rows.data(), only.picture, rect, only.glare, true), 0);
            bool stamped = false;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    int a[3], o[3];
                    all.At(x, y, a);
                    only.At(x, y, o);
                    const bool in = x >= rect.left && x <= rect.right && y >= rect.top &&
                                    y <= rect.bottom;
                    if (in) {
                        stamped = stamped || a[0] > 0;
                        ASSERT_TRUE(a[0] == o[0] && a[1] == o[1] && a[2] == o[2])
                            << type << " at " << x << "," << y;
                    } else {
                        ASSERT_TRUE(o[0] == 7 && o[1] == 7 && o[2] == 7)
                            << type << " at " << x << "," << y;
                    }
                }
            // Without this, two images that were both black inside the rectangle would pass.
            EXPECT_TRUE(stamped) << type;
        }
}

TEST(FZGlareTest, AreaIsLimitedToTheImagesHandedIn)
{
    // Width and height larger than the pictures: the pass keeps to the pictures.
    Canvas canvas(30, 30);
    std::vector<float> wide(200 * 200, 0.0f);
    std::vector<float*> rows;
    for (int y = 0; y < 200; ++y) rows.push_back(wide.data() + y * 200);
    // The only highlight sits at (29, 29), the last pixel the 30 x 30 pictures have. It must be
    // stamped, while the rest of the 200 x 200 area has no picture behind it.
    wide[static_cast<size_t>(29) * 200 + 29] = 4.0f;
    FZGlare g = Plain(FZGlare::kTypeCircle, 9);
    EXPECT_EQ(g.Apply(200, 200, rows.data(), canvas.picture, FRect{0, 0, 199, 199}, canvas.glare), 0);
    EXPECT_EQ(canvas.Red(29, 29), 255);

    FDib palettised;
    ASSERT_EQ(palettised.Create(30, 30, 1, 2), 0);
    // A glare image of the wrong pixel format is refused with an error code, as are missing
    // brightness rows below.
    EXPECT_EQ(g.Apply(30, 30, canvas.rows.data(), canvas.picture, FRect{0, 0, 29, 29}, palettised), -4);
    EXPECT_EQ(g.Apply(30, 30, nullptr, canvas.picture, FRect{0, 0, 29, 29}, canvas.glare), -4);
}

TEST(FZGlareTest, CopyResetAndShape)
{
    FZGlare g = Plain(FZGlare::kTypeStar, 31, 5);
    ASSERT_EQ(g.BuildKernel(), 0);
    FZGlare copy;
    copy = g;
    // Assignment carries the settings over but not the built table, so a copy reports size 0 until
    // BuildKernel or a pass runs on it.
    EXPECT_EQ(copy.GetKernelSize(), 0);  // built on next use
    EXPECT_EQ(copy.GetInterval(), 5);
    EXPECT_EQ(copy.GetType(), FZGlare::kTypeStar);
    EXPECT_EQ(copy.GetSize(), 31);
    EXPECT_EQ(copy.GetColorMode(), FZGlare::kColorSingle);

    g.SetShape(2, 10, 0.5f, 1, 0.3f);
    int type, size, corners;
    float rotation, width;
    g.GetShape(type, size, rotation, corners, width);
    EXPECT_EQ(corners, 2);
    EXPECT_EQ(rotation, 0.5f);

    // The checks below fix the default of each setting, and the 0 first among them shows that
    // Reset also drops the built kernel.
    g.Reset();
    EXPECT_EQ(g.GetKernelSize(), 0);
    EXPECT_EQ(g.GetInterval(), 8);
    EXPECT_EQ(g.GetBrightness(), 0.5f);
    EXPECT_EQ(g.GetSensitivity(), 0.5f);
    EXPECT_EQ(g.GetColorMode(), 3);
    g.GetShape(type, size, rotation, corners, width);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(size, 60);
    EXPECT_EQ(rotation, 0.2f);
    EXPECT_EQ(corners, 4);
    EXPECT_EQ(width, 0.25f);
    float c[3];
    g.GetColor(c);
    EXPECT_EQ(c[0], 1.0f);
}

// Saves the settings as bytes, so that two objects can be compared without a comparison operator.
// EXPECT is used because ASSERT cannot return from a function that has a result.
std::vector<uint8_t> GlareRecord(const FZGlare& g)
{
    std::vector<uint8_t> bytes;
    FByteWriter w(bytes);
    EXPECT_EQ(g.Write(w), 0);
    return bytes;
}

// Each setting differs from its default after Reset and lies within its limits. A field that Read
// skipped would keep its default and be noticed, and no value is altered on the way in.
FZGlare Unusual()
{
    FZGlare g;
    g.SetInterval(13);
    g.SetBrightness(0.75f);
    g.SetSensitivity(0.3f);
    g.SetColorMode(2);
    const float colour[3] = {0.1f, 0.2f, 0.3f};
    g.SetColor(colour);
    g.SetShape(3, 44, 0.6f, 7, 0.4f);
    return g;
}

// Equality here means equal records, so it covers what Write stores and says nothing about the
// kernel.
void ExpectSame(const FZGlare& a, const FZGlare& b)
{
    EXPECT_EQ(GlareRecord(a), GlareRecord(b));
}

TEST(FZGlareTest, RecordLayoutAndRoundTrip)
{
    const FZGlare source = Unusual();
    const std::vector<uint8_t> bytes = GlareRecord(source);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(FZGlare::kRecordSize));
    // Values are copied out with memcpy because the byte buffer promises no alignment or type for
    // them. The offsets checked are interval 0, first colour channel 16, size 32 and corners 40.
    int32_t i;
    float f;
    std::memcpy(&i, bytes.data(), 4);
    EXPECT_EQ(i, 13);
    std::memcpy(&f, bytes.data() + 16, 4);
    EXPECT_EQ(f, 0.1f);
    std::memcpy(&i, bytes.data() + 32, 4);
    EXPECT_EQ(i, 44);
    std::memcpy(&i, bytes.data() + 40, 4);
    EXPECT_EQ(i, 7);

    FZGlare read;
    FByteReader r(bytes);
    ASSERT_EQ(read.Read(r, 10), 0);
    ExpectSame(source, read);

    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(source.Write(file), 0);
    // Going from writing to reading on one stream needs a repositioning call in between, and the
    // record must be read from its start.
    std::rewind(file);
    FZGlare fromFile;
    ASSERT_EQ(fromFile.Read(file, 9), 0);
    std::fclose(file);
    ExpectSame(source, fromFile);
}

TEST(FZGlareTest, ShortRecordsChangeNothing)
{
    const std::vector<uint8_t> bytes = GlareRecord(Unusual());
    // Tries each length from empty to one byte short. Since the target must stay as it was even
    // when only the last byte is missing, Read may not store a field before the whole record has
    // arrived.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        // Settings unlike those in the record, so that a partly applied read would change the
        // comparison.
        FZGlare target = Plain(FZGlare::kTypeCircle, 7, 3);
        const FZGlare before(target);
        FByteReader r(bytes.data(), cut);
        EXPECT_EQ(target.Read(r, 10), -6);
        ExpectSame(before, target);
    }
}

}  // namespace

namespace {

// The size is limited to the even maximum and then rounded up to odd, so the kernel is one larger
// than the size GetSize reports.
TEST(FZGlareTest, KernelOfAHugeSizeIsTheLargestOffered)
{
    FZGlare g;
    g.SetShape(FZGlare::kTypeCircle, 100000, 0.2f, 4, 0.25f);
    EXPECT_EQ(g.GetSize(), FZGlare::kMaxSize);
    EXPECT_EQ(g.BuildKernel(), 0);
    EXPECT_EQ(g.GetKernelSize(), FZGlare::kMaxSize + 1);
}

}  // namespace

// The pass in steps: rows of cells found in any order (here from the bottom up), marked found,
// then stamped, give Apply's bytes, for a plain shape with wide cells and for the blow's
// squeezed crosses; a pass whose rows of cells were not all found finds them in Finish.
TEST(FZGlareTest, PassInStepsGivesApplysBytes)
{
    ClockGuard clock(FixedClock);
    const int spots[][2] = {{12, 20}, {20, 18}, {30, 26}, {44, 33}, {5, 50}, {58, 47}};
    // With summedHere false, no row of cells is found before Finish, which then has to find them
    // all itself.
    for (int type : {FZGlare::kTypeCircle, FZGlare::kTypeBlow}) {
        for (bool summedHere : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << "type " << type << (summedHere ? "" : ", found by Finish"));
            FZGlare g = Plain(type, 21, 4);
            Canvas whole(64, 64), steps(64, 64);
            for (const auto& s : spots) {
                whole.Bright(s[0], s[1], 3.0f);
                steps.Bright(s[0], s[1], 3.0f);
            }
            ASSERT_EQ(whole.Apply(g), 0);
            FZGlare::Pass pass;
            ASSERT_EQ(g.Begin(64, 64, steps.rows.data(), steps.picture, FRect{0, 0, 63, 63},
                              steps.glare, false, pass),
                      0);
            ASSERT_TRUE(pass.Active());
            if (summedHere) {
                // The index is signed so that the downward loop can pass 0 and end.
                for (int64_t row = pass.CellRows() - 1; row >= 0; --row) g.SumCells(pass, row);
                // Tells Finish that the rows of cells are complete; it may be called only after
                // SumCells has run for each of them.
                pass.MarkSummed();
            }
            ASSERT_EQ(g.Finish(pass, nullptr), 0);
            EXPECT_EQ(std::memcmp(whole.glare.GetData(), steps.glare.GetData(),
                                  static_cast<size_t>(whole.glare.GetDataSize())),
                      0);
            // Rules out a match between two empty images.
            EXPECT_FALSE(whole.AllBlack());
        }
    }
}

// The whole pass made with the rows: each row's brightness exists only once row(y) has run for
// it (so a row of cells found before its rows would find nothing), and the stamps are added to
// a copy of the picture band by band. The glare and the picture with it added are Apply's, for
// the modes stamped with the rows and those that draw first, at several thread counts, with and
// without a stamp that strays from its row of cells (an infinite brightness near the bottom puts
// its centre in the first row and column, inside a rectangle from the corner), and for rows that
// leave the outer rows of cells to be found unmade.
TEST(FZGlareTest, PassMadeWithTheRowsGivesApplysBytes)
{
    ClockGuard clock(FixedClock);
    constexpr int kW = 96, kH = 80;
    // Shape and colour mode together, since both affect whether a pass can stamp along with the
    // rows or has to draw random numbers first.
    struct Mode {
        const char* name;
        int type, colour;
    };
    const Mode modes[] = {{"circle, one colour", FZGlare::kTypeCircle, FZGlare::kColorSingle},
                          {"star, picture's colour", FZGlare::kTypeStar, FZGlare::kColorAuto},
                          {"ring, rainbow", FZGlare::kTypeRing, FZGlare::kColorRainbow},
                          {"blow", FZGlare::kTypeBlow, FZGlare::kColorSingle}};
    for (const Mode& mode : modes)
        for (bool stray : {false, true})
            for (bool allRows : {true, false})
                for (int threads : {1, 2, 3, 8}) {
                    SCOPED_TRACE(testing::Message()
                                 << mode.name << (stray ? ", stray stamp" : "")
                                 << (allRows ? "" : ", rect's rows only") << ", " << threads
                                 << " threads");
                    // The stray stamp's centre falls in the first row and column, so its rectangle
                    // starts at the corner; otherwise the stamp would lie outside and test
                    // nothing.
                    const FRect rect = stray ? FRect{0, 0, 71, 61} : FRect{20, 14, 71, 61};
                    FZGlare g = Plain(mode.type, 15, 4);
                    g.SetColorMode(mode.colour);
                    Canvas whole(kW, kH), rows(kW, kH);
                    // The finished brightness, kept apart from both canvases. The reference gets
                    // it all at once, while the other canvas stays dark until its rows are made.
                    std::vector<float> source(static_cast<size_t>(kW) * kH, 0.0f);
                    FRandom spots;
                    // A fixed seed gives the same highlights in every combination of mode and
                    // thread count.
                    spots.SetSeed(7);
                    for (int k = 0; k < 120; ++k) {
                        // The upper bound stays just under the width, so truncation gives column
                        // 95 at most and the index remains inside the row.
                        const int x = static_cast<int>(spots.GetFloat(0.0f, kW - 0.01f));
                        const int y = static_cast<int>(spots.GetFloat(0.0f, kH - 0.01f));
                        source[static_cast<size_t>(y) * kW + x] = spots.GetFloat(0.0f, 3.0f);
                    }
                    if (stray)
                        source[static_cast<size_t>(60) * kW + 64] =
                            std::numeric_limits<float>::infinity();
                    // A gradient gives each position its own colour, so an automatic colour taken
                    // from the wrong pixel would show. The largest values are 190, 237 and 200,
                    // which all fit a byte.
                    for (Canvas* c : {&whole, &rows})
                        for (int y = 0; y < kH; ++y)
                            for (int x = 0; x < kW; ++x)
                                c->picture.FillSpan(y, x, x, static_cast<uchar>(x * 2),
                                                    static_cast<uchar>(y * 3),
                                                    static_cast<uchar>(200 - x));
                    std::copy(source.begin(), source.end(), whole.cells.begin());
                    // Glare is added to copies because the pass still reads colours from the
                    // picture itself; adding in place would change what later stamps see.
                    FDib wholeOut(whole.picture), rowsOut(rows.picture);
                    ASSERT_EQ(g.Apply(kW, kH, whole.rows.data(), whole.picture, rect, whole.glare,
                                      true, &wholeOut),
                              0);

                    SetRenderThreadCount(threads);
                    FZGlare::Pass pass;
                    ASSERT_EQ(g.Begin(kW, kH, rows.rows.data(), rows.picture, rect, rows.glare,
                                      true, pass),
                              0);
                    ASSERT_TRUE(pass.Active());
                    int top = 0, bottom = kH - 1;
                    // Here the callback makes only the rectangle's rows. Highlights in the rows
                    // above and below can still reach into it, so those rows must hold their
                    // brightness before the cells are found.
                    if (!allRows) {
                        top = rect.top;
                        bottom = rect.bottom;
                        // The rows not made are final from the start.
                        for (int y = 0; y < kH; ++y)
                            if (y < top || y > bottom)
                                std::copy_n(source.data() + static_cast<size_t>(y) * kW, kW,
                                            rows.rows[y]);
                    }
                    // Counts how often each row is made. Rows may run on different threads, and
                    // separate int elements can be written at the same time without interfering,
                    // which packed vector<bool> elements could not.
                    std::vector<int> made(kH, 0);
                    const int done = g.SumAndStamp(
                        pass, top, bottom, kW,
                        [&](int y) {
                            ++made[y];
                            // The brightness appears only at this point, so finding a cell before
                            // its rows were made would lose highlights and change the result.
                            std::copy_n(source.data() + static_cast<size_t>(y) * kW, kW,
                                        rows.rows[y]);
                        },
                        &rowsOut);
                    SetRenderThreadCount(0);
                    EXPECT_EQ(done, 0);
                    // Finish is still called after SumAndStamp and completes whatever could not be
                    // stamped along with the rows.
                    EXPECT_EQ(g.Finish(pass, &rowsOut), 0);
                    // Each requested row is made exactly once and no other row at all, whatever
                    // the thread count.
                    for (int y = 0; y < kH; ++y)
                        EXPECT_EQ(made[y], y >= top && y <= bottom ? 1 : 0) << "row " << y;
                    EXPECT_EQ(std::memcmp(whole.glare.GetData(), rows.glare.GetData(),
                                          static_cast<size_t>(whole.glare.GetDataSize())),
                              0);
                    // Compares the picture with the glare added as well: a band added twice or
                    // left out would show here even if the glare image itself were right.
                    EXPECT_EQ(std::memcmp(wholeOut.GetData(), rowsOut.GetData(),
                                          static_cast<size_t>(wholeOut.GetDataSize())),
                              0);
                    EXPECT_FALSE(whole.AllBlack());
                }
}
