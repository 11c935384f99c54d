/*
 * Checks the blur and smoothing filters of a float image view against hand-worked values and slow
 * reference filters. A test usually builds a Grid, takes a view on its rows, runs a filter that
 * writes in place, and compares the rows with a copy or a reference made beforehand. Random input
 * is made of exactly summable values, so most comparisons are for equality, not closeness. Thread
 * count, work stop and random clock are settings outside the grids, so tests that change them put
 * them back. Filters return 0 when done or when there is nothing to do, -4 for a bad parameter and
 * kWorkBoundCode when stopped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "CountedRows.h"
#include "FEaseCurve.h"
#include "FFloatImage.h"
#include "FRandom.h"
#include "FRect.h"
#include "HookTurns.h"
#include "RenderTeam.h"
#include "RenderThreads.h"
#include "WorkCount.h"

namespace {

// A float grid that owns its rows, with an FFloatImage view on it.
struct Grid {
    int width;
    int height;
    // Indexed as data[y][x]: one inner vector for each row.
    std::vector<std::vector<float>> data;
    // Row addresses inside data, in the form the view takes. They are stale once data is replaced,
    // until Repoint runs.
    std::vector<float*> pointers;

    Grid(int w, int h, float value = 0.0f)
        : width(w), height(h), data(h, std::vector<float>(w, value))
    {
        for (auto& row : data) pointers.push_back(row.data());
    }
    // A memberwise copy would keep pointers into the other grid's rows, so a filter run on the
    // copy would change the original. Many tests rely on the two being independent when they keep
    // a grid from before the filter.
    Grid(const Grid& other) : Grid(other.width, other.height)
    {
        data = other.data;
        Repoint();
    }
    // Assigning data may move the rows, so the pointers are built again. A view taken earlier
    // stays usable if the height is the same: clearing a vector keeps its capacity, so the pointer
    // array itself does not move.
    Grid& operator=(const Grid& other)
    {
        width = other.width;
        height = other.height;
        data = other.data;
        Repoint();
        return *this;
    }
    void Repoint()
    {
        pointers.clear();
        for (auto& row : data) pointers.push_back(row.data());
    }
    // Takes x first although the storage is indexed by row first. Neither overload checks its
    // bounds.
    float& at(int x, int y) { return data[y][x]; }
    float at(int x, int y) const { return data[y][x]; }
    FFloatImage View() { return FFloatImage(width, height, pointers.data()); }
    bool HasNaN() const
    {
        for (const auto& row : data) {
            for (float v : row) {
                if (std::isnan(v)) return true;
            }
        }
        return false;
    }
};

// Multiples of 1/64 between -16 and 16: sums of them are exact in double, so filters that sum in a
// different order must still agree with the references below bit for bit.
Grid RandomGrid(int w, int h, uint32_t seed)
{
    // The standard fixes the sequence of mt19937, so a seed gives the same grid on every platform
    // and a failing case can be repeated.
    std::mt19937 gen(seed);
    Grid g(w, h);
    for (auto& row : g.data) {
        for (float& v : row) v = float(int(gen() % 2049) - 1024) / 64.0f;
    }
    return g;
}

// A failed ASSERT here leaves only this helper, so the calling test runs on after the first
// differing pixel. The comparison is by value: 0 equals -0, and a NaN would never match.
void ExpectSameGrid(const Grid& got, const Grid& want, const char* what)
{
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    for (int y = 0; y < got.height; ++y) {
        for (int x = 0; x < got.width; ++x) {
            ASSERT_EQ(got.at(x, y), want.at(x, y)) << what << " at (" << x << ", " << y << ")";
        }
    }
}

// The filters written out pixel by pixel, the slow way.
Grid ReferenceBox(const Grid& in, int sizeX, int sizeY, bool skip, float skipValue)
{
    // Starting from a copy leaves skipped pixels as they were, and reading from in keeps results
    // already written out of later sums.
    Grid out = in;
    // Halving makes an even size act as the next odd one: 4 and 5 both reach 2 pixels each way.
    const int hx = sizeX / 2;
    const int hy = sizeY / 2;
    for (int y = 0; y < in.height; ++y) {
        for (int x = 0; x < in.width; ++x) {
            if (skip && in.at(x, y) == skipValue) continue;
            double sum = 0.0;
            int cells = 0;
            // The window is clipped to the grid and only the cells inside are counted, so a corner
            // under a 3 x 3 box is divided by 4 and an edge by 6.
            for (int j = std::max(0, y - hy); j <= std::min(y + hy, in.height - 1); ++j) {
                for (int i = std::max(0, x - hx); i <= std::min(x + hx, in.width - 1); ++i) {
                    sum += in.at(i, j);
                    ++cells;
                }
            }
            out.at(x, y) = float(sum / cells);
        }
    }
    return out;
}

// Weighs the pixel by 4 and the four corners of its box by 1, then divides by 8. A corner beyond
// the grid is moved to the nearest edge instead of being dropped, so the weights still add up to
// 8.
Grid ReferenceCross(const Grid& in, int sizeX, int sizeY)
{
    Grid out = in;
    const int hx = sizeX / 2;
    const int hy = sizeY / 2;
    for (int y = 0; y < in.height; ++y) {
        for (int x = 0; x < in.width; ++x) {
            const int x0 = std::max(0, x - hx), x1 = std::min(x + hx, in.width - 1);
            const int y0 = std::max(0, y - hy), y1 = std::min(y + hy, in.height - 1);
            out.at(x, y) =
                (4 * in.at(x, y) + in.at(x0, y0) + in.at(x1, y0) + in.at(x0, y1) + in.at(x1, y1)) *
                0.125f;
        }
    }
    return out;
}

// Taps built as described for the kernel blur; the sums are taken column by column as there.
Grid ReferenceKernel(const Grid& in, int size, bool normalize, int type)
{
    int r = size / 2;
    // Sizes 0 and 1 still give three taps, as the radius is at least 1.
    if (r <= 0) r = 1;
    std::vector<float> k(2 * r + 1);
    FEaseCurve smooth;
    smooth.Set(0.0f, 1.0f, 1.0f, 0.0f);
    for (int i = 0; i <= 2 * r; ++i) {
        // Taps depend on the distance from the centre. For the tent with r = 2 they are 0, 1/2, 1,
        // 1/2, 0, so the outermost ones add nothing.
        const int d = std::abs(i - r);
        if (type == 0) k[i] = 1.0f;
        if (type == 1) k[i] = 1.0f - float(d) / float(r);
        if (type == 3) k[i] = smooth.GetValue(float(d) / float(r));
    }
    // The sum is over the whole kernel, before any clipping. Near an edge the taps used therefore
    // add up to less than 1, and the result darkens.
    if (normalize) {
        float sum = 0.0f;
        for (float t : k) sum += t;
        for (float& t : k) t /= sum;
    }
    Grid out = in;
    // Horizontal sums of one column of output, filled again for each x and then summed vertically.
    // They stay in double so that rounding to float happens once, at the end.
    std::vector<double> h(in.height);
    for (int x = 0; x < in.width; ++x) {
        const int c0 = std::max(0, x - r), c1 = std::min(x + r, in.width - 1);
        for (int i = 0; i < in.height; ++i) {
            h[i] = 0.0;
            // c - x + r turns a column into a tap index: c = x is the centre tap r, also when c0
            // was clipped.
            for (int c = c0; c <= c1; ++c) h[i] += double(in.at(c, i)) * double(k[c - x + r]);
        }
        for (int y = 0; y < in.height; ++y) {
            const int i0 = std::max(0, y - r), i1 = std::min(y + r, in.height - 1);
            double v = 0.0;
            for (int i = i0; i <= i1; ++i) v += h[i] * double(k[i - y + r]);
            // Without normalising, the divisor is the number of cells inside the grid and not the
            // sum of their taps. Only a flat kernel therefore gives a true mean.
            out.at(x, y) = normalize ? float(v) : float(v / ((i1 - i0 + 1) * (c1 - c0 + 1)));
        }
    }
    return out;
}

// The rectangle includes its right and bottom edges and must already lie inside the grid. Pixels
// outside it are neither changed nor read as neighbours.
Grid ReferenceSmooth(const Grid& in, int passes, int mode, FRect rect)
{
    Grid out = in;
    for (int p = 0; p < passes; ++p) {
        // Each pass reads a frozen copy of the last one; reading out directly would mix pixels
        // already smoothed into their neighbours' sums.
        const Grid copy = out;
        for (int y = rect.top; y <= rect.bottom; ++y) {
            for (int x = rect.left; x <= rect.right; ++x) {
                float sum = 0.0f;
                int used = 0;
                for (int j = std::max(rect.top, y - 1); j <= std::min(y + 1, rect.bottom); ++j) {
                    for (int i = std::max(rect.left, x - 1); i <= std::min(x + 1, rect.right);
                         ++i) {
                        sum += copy.at(i, j);
                        ++used;
                    }
                }
                // With all nine neighbours the sum is multiplied by the rounded constant, not
                // divided by 9, because the two can differ in the last bit and the comparison is
                // exact. In mode 0 a corner is divided by 4; in any other mode it gets the
                // constant too.
                out.at(x, y) = (mode != 0 || used == 9) ? sum * 0.11111111f : sum / float(used);
            }
        }
    }
    return out;
}

struct GridShape {
    int width;
    int height;
};

// From a single pixel, row and column, where windows are clipped on both sides at once, up to a
// grid larger than most of the windows used on it.
const GridShape kShapes[] = {{1, 1}, {1, 7}, {9, 1}, {5, 5}, {13, 8}, {6, 17}, {40, 33}};

// --- Box blur -------------------------------------------------------------------------------

TEST(FFloatImageTest, BoxBlurOfACentreSpikeOnThreeByThree)
{
    Grid g(3, 3);
    g.at(1, 1) = 9.0f;
    FFloatImage view = g.View();
    ASSERT_EQ(view.BoxBlur(3, 3, 0, 0.0f), 0);
    // The spike of 9 is in reach of all nine pixels, whose clipped boxes hold 4, 6 or 9 cells: 9 /
    // 4 = 2.25, 9 / 6 = 1.5 and 9 / 9 = 1.
    const float want[3][3] = {{2.25f, 1.5f, 2.25f}, {1.5f, 1.0f, 1.5f}, {2.25f, 1.5f, 2.25f}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) EXPECT_EQ(g.at(x, y), want[y][x]) << x << ", " << y;
    }
}

TEST(FFloatImageTest, BoxBlurEvenSizeActsAsTheNextOdd)
{
    // A spike of 25 in the middle of 9 x 9: a 5 x 5 box spreads it as 1 over the 5 x 5 around it.
    Grid g(9, 9);
    g.at(4, 4) = 25.0f;
    FFloatImage view = g.View();
    // 4 / 2 = 2 pixels of reach each way, hence five cells a side.
    ASSERT_EQ(view.BoxBlur(4, 4, 0, 0.0f), 0);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            const bool near = std::abs(x - 4) <= 2 && std::abs(y - 4) <= 2;
            EXPECT_EQ(g.at(x, y), near ? 1.0f : 0.0f) << x << ", " << y;
        }
    }
}

TEST(FFloatImageTest, BoxBlurMatchesTheDirectMean)
{
    struct Size {
        int x, y;
    };
    // 64 x 64 covers every shape completely, and 1 << 30 gives a reach far past the grid, where a
    // buffer sized by the box instead of the grid would be enormous.
    const Size sizes[] = {{2, 2}, {3, 3}, {3, 9}, {8, 2}, {5, 5}, {11, 7}, {64, 64}, {1 << 30, 3}};
    uint32_t seed = 1;
    for (const GridShape& shape : kShapes) {
        for (const Size& s : sizes) {
            SCOPED_TRACE(testing::Message()
                         << shape.width << "x" << shape.height << " box " << s.x << "x" << s.y);
            Grid g = RandomGrid(shape.width, shape.height, seed++);
            // The reference has to be made first, since the blur overwrites g.
            const Grid want = ReferenceBox(g, s.x, s.y, false, 0.0f);
            FFloatImage view = g.View();
            ASSERT_EQ(view.BoxBlur(s.x, s.y, 0, 0.0f), 0);
            ExpectSameGrid(g, want, "box");
        }
    }
}

TEST(FFloatImageTest, SizesAtOrBelowTheMinimumChangeNothing)
{
    struct Case {
        int sizeX, sizeY;
    };
    // One size of 1 or less is enough to turn the whole filter off: {1, 5} is not a blur along y
    // alone.
    const Case cases[] = {{1, 5}, {5, 1}, {0, 0}, {-3, 4}, {4, -3}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sizeX << ", " << c.sizeY);
        Grid g = RandomGrid(6, 5, 7);
        const Grid before = g;
        FFloatImage view = g.View();
        EXPECT_EQ(view.BoxBlur(c.sizeX, c.sizeY, 0, 0.0f), 0);
        EXPECT_EQ(view.CrossBlur(c.sizeX, c.sizeY, 0, 0.0f), 0);
        EXPECT_EQ(view.ScatterBlur(c.sizeX, c.sizeY, 1.0f, 0, 0.0f), 0);
        ExpectSameGrid(g, before, "unchanged");
    }
    Grid g = RandomGrid(6, 5, 7);
    const Grid before = g;
    FFloatImage view = g.View();
    EXPECT_EQ(view.Smooth(0), 0);
    EXPECT_EQ(view.Smooth(-2), 0);
    EXPECT_EQ(view.WeightedSmooth(0, g.pointers.data()), 0);
    ExpectSameGrid(g, before, "no passes");
}

TEST(FFloatImageTest, BoxBlurWindowOfZerosStaysExactlyZero)
{
    // Values that do not add up exactly must not leave a residue where the box holds only zeros.
    Grid g(64, 48);
    // Large and tiny values lie next to each other, so a running sum that adds 1000.3 and later
    // subtracts it could keep a rounding residue instead of returning to zero.
    g.at(3, 5) = 1000.3f;
    g.at(4, 5) = 1e-7f;
    g.at(5, 5) = 0.1f;
    g.at(5, 6) = 1e-7f;
    g.at(7, 30) = -333.33f;
    FFloatImage view = g.View();
    ASSERT_EQ(view.BoxBlur(7, 5, 0, 0.0f), 0);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            // A 7 x 5 box reaches 3 across and 2 down. The spikes in rows 5 and 6 thus touch x up
            // to 8 and y from 3 to 8, and the one at (7, 30) touches x up to 10 and y from 28 to
            // 32. The test is loose on the left of the second area.
            const bool reached = (x <= 8 && y >= 3 && y <= 8) || (x <= 10 && y >= 28 && y <= 32);
            if (!reached) {
                ASSERT_EQ(g.at(x, y), 0.0f) << x << ", " << y;
            }
        }
    }
    // Shows that the blur did run: the box of (0, 3) takes in the large value at (3, 5).
    EXPECT_GT(g.at(0, 3), 0.0f);
}

// A sliding sum cannot drop an infinity again, since infinity minus infinity is NaN, which would
// then spread along the row. The filters must confine such values to the windows that really
// contain them.
TEST(FFloatImageTest, NonFiniteValuesStayInTheBoxesThatHoldThem)
{
    struct Filter {
        const char* name;
        int (*run)(FFloatImage&);
    };
    // All three are set up as the same 5 x 5 mean, so one expectation serves them: the flat kernel
    // is left unnormalised, and a variable size of 4 halves to a reach of 2.
    const Filter filters[] = {
        {"box", [](FFloatImage& v) { return v.BoxBlur(5, 5, 0, 0.0f); }},
        {"kernel box", [](FFloatImage& v) { return v.KernelBlur(5, 0, 0); }},
        {"variable",
         [](FFloatImage& v) {
             // Static, because a lambda has to capture nothing to convert to a plain function
             // pointer. All 20 row pointers share one row of sizes, which is enough as the sizes
             // are the same everywhere.
             static std::vector<unsigned char> four(30, 4);
             static std::vector<unsigned char*> sizeRows(20, four.data());
             return v.VariableBlur(sizeRows.data());
         }},
    };
    for (const Filter& f : filters) {
        SCOPED_TRACE(f.name);
        Grid g(30, 20, 1.0f);
        g.at(5, 5) = INFINITY;
        g.at(25, 15) = std::nanf("");
        FFloatImage view = g.View();
        ASSERT_EQ(f.run(view), 0);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 30; ++x) {
                if (std::abs(x - 5) <= 2 && std::abs(y - 5) <= 2) {
                    // One infinity among finite values makes the mean infinite. Untouched windows
                    // must give exactly 1, as 25 / 25 does.
                    ASSERT_EQ(g.at(x, y), INFINITY) << x << ", " << y;
                } else if (std::abs(x - 25) <= 2 && std::abs(y - 15) <= 2) {
                    ASSERT_TRUE(std::isnan(g.at(x, y))) << x << ", " << y;
                } else {
                    ASSERT_EQ(g.at(x, y), 1.0f) << x << ", " << y;
                }
            }
        }
    }
}

// --- Skipping -------------------------------------------------------------------------------

TEST(FFloatImageTest, SkippedPixelsKeepTheirValueButStillFeedTheirNeighbours)
{
    Grid base(7, 7, 2.0f);
    // Markers sit in the interior, in a corner and on the right edge, so both full and clipped
    // windows meet them.
    base.at(3, 3) = -1.0f;
    base.at(0, 0) = -1.0f;
    base.at(6, 2) = -1.0f;
    struct Filter {
        const char* name;
        int (*run)(FFloatImage&);
    };
    const Filter filters[] = {
        {"box", [](FFloatImage& v) { return v.BoxBlur(3, 3, 1, -1.0f); }},
        {"cross", [](FFloatImage& v) { return v.CrossBlur(3, 3, 1, -1.0f); }},
        {"scatter", [](FFloatImage& v) { return v.ScatterBlur(3, 3, 2.0f, 1, -1.0f); }},
        {"smooth", [](FFloatImage& v) { return v.SmoothSkipping(3, 1, -1.0f, 0); }},
    };
    for (const Filter& f : filters) {
        SCOPED_TRACE(f.name);
        Grid g = base;
        FFloatImage view = g.View();
        ASSERT_EQ(f.run(view), 0);
        EXPECT_EQ(g.at(3, 3), -1.0f);
        EXPECT_EQ(g.at(0, 0), -1.0f);
        EXPECT_EQ(g.at(6, 2), -1.0f);
    }
    // The box mean beside the centre marker counts the -1: (8 x 2 - 1) / 9.
    Grid g = base;
    FFloatImage view = g.View();
    ASSERT_EQ(view.BoxBlur(3, 3, 1, -1.0f), 0);
    EXPECT_EQ(g.at(2, 3), float(15.0 / 9.0));
    // The reference skips by the same rule: a marker is not written, but its -1 counts in its
    // neighbours' sums.
    const Grid want = ReferenceBox(base, 3, 3, true, -1.0f);
    ExpectSameGrid(g, want, "skipping box");
}

// --- Kernel blur ----------------------------------------------------------------------------

TEST(FFloatImageTest, KernelBlurSizeOneUsesThreeTapsOfOneThird)
{
    Grid g(3, 3);
    g.at(1, 1) = 9.0f;
    FFloatImage view = g.View();
    ASSERT_EQ(view.KernelBlur(1, 1, 0), 0);
    // Every pixel of a 3 x 3 grid reaches the centre with one horizontal and one vertical tap.
    const double third = double(1.0f / 3.0f);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) EXPECT_EQ(g.at(x, y), float(9.0 * third * third));
    }
    EXPECT_FLOAT_EQ(g.at(0, 0), 1.0f);
}

TEST(FFloatImageTest, NormalizedKernelDarkensAConstantGridTowardsItsEdges)
{
    Grid g(5, 5, 9.0f);
    FFloatImage view = g.View();
    ASSERT_EQ(view.KernelBlur(3, 1, 0), 0);
    // Each side loses one of three taps: an edge keeps 2/3 of 9, which is 6, and a corner 2/3 x
    // 2/3, which is 4. The centre has all its taps.
    EXPECT_FLOAT_EQ(g.at(2, 2), 9.0f);
    EXPECT_FLOAT_EQ(g.at(0, 2), 6.0f);
    EXPECT_FLOAT_EQ(g.at(2, 4), 6.0f);
    EXPECT_FLOAT_EQ(g.at(0, 0), 4.0f);
    // Without normalising, the taps used are counted instead, so a constant stays constant.
    Grid h(5, 5, 9.0f);
    FFloatImage hv = h.View();
    ASSERT_EQ(hv.KernelBlur(3, 0, 0), 0);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) EXPECT_EQ(h.at(x, y), 9.0f);
    }
}

TEST(FFloatImageTest, TentKernelSpreadsASpikeByItsTaps)
{
    // r = 2: taps 0, 1/2, 1, 1/2, 0, normalised to 0, 1/4, 1/2, 1/4, 0.
    Grid g(7, 7);
    g.at(3, 3) = 16.0f;
    FFloatImage view = g.View();
    ASSERT_EQ(view.KernelBlur(5, 1, 1), 0);
    const float t[7] = {0, 0, 0.25f, 0.5f, 0.25f, 0, 0};
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x) EXPECT_EQ(g.at(x, y), 16.0f * t[x] * t[y]) << x << ", " << y;
    }
}

TEST(FFloatImageTest, KernelBlurMatchesTheColumnByColumnSums)
{
    struct Case {
        int size, normalize, type;
    };
    // Sizes 0 and 1 test the smallest radius, even sizes the halving, and 200 a kernel reaching
    // past every shape from any pixel. Each kernel type appears with and without normalising.
    const Case cases[] = {{1, 1, 0}, {5, 1, 0}, {6, 0, 0},  {0, 0, 0},   {4, 1, 1},
                          {9, 1, 1}, {8, 0, 1}, {17, 1, 1}, {200, 1, 0}, {33, 0, 1},
                          {1, 1, 3}, {6, 1, 3}, {11, 0, 3}, {40, 1, 3}};
    uint32_t seed = 100;
    for (const GridShape& shape : kShapes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << shape.width << "x" << shape.height << " size " << c.size
                         << " normalize " << c.normalize << " type " << c.type);
            Grid g = RandomGrid(shape.width, shape.height, seed++);
            const Grid want = ReferenceKernel(g, c.size, c.normalize != 0, c.type);
            FFloatImage view = g.View();
            ASSERT_EQ(view.KernelBlur(c.size, c.normalize, c.type), 0);
            for (int y = 0; y < g.height; ++y) {
                for (int x = 0; x < g.width; ++x) {
                    // Taps such as 1/3 make the sums round, in either order.
                    ASSERT_NEAR(g.at(x, y), want.at(x, y), 1e-5f) << x << ", " << y;
                }
            }
        }
    }
}

// On several threads every row's horizontal sums are made before any row is written; the sums,
// their order and so the bytes are those of one thread, also where the kernel reaches past the
// grid and where a value that is not finite sends the box blur through the kernel sums.
TEST(FFloatImageTest, KernelBlurGivesTheSameBytesOnEveryThreadCount)
{
    struct Case {
        int size, normalize, type;
    };
    // Size 300 has a radius of 150, beyond at least one side of every shape below. The flat kernel
    // of size 7 is the one the infinity and NaN runs are aimed at.
    const Case cases[] = {{9, 1, 3}, {83, 1, 3}, {12, 0, 1}, {7, 1, 0}, {300, 1, 3}};
    // One nearly square grid, one with few rows to share among eight threads, and one tall and
    // narrow.
    const GridShape shapes[] = {{97, 83}, {300, 12}, {6, 240}};
    uint32_t seed = 7;
    for (const GridShape& shape : shapes) {
        for (const Case& c : cases) {
            for (bool infinite : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << shape.width << "x" << shape.height << " size " << c.size
                             << " normalize " << c.normalize << " type " << c.type
                             << (infinite ? " with infinity and NaN" : ""));
                Grid start = RandomGrid(shape.width, shape.height, seed++);
                if (infinite) {
                    start.at(shape.width / 2, shape.height / 3) = INFINITY;
                    start.at(shape.width - 1, shape.height - 1) = NAN;
                }
                std::vector<std::vector<float>> first;
                // One thread must come first in the list, as its result is what the other counts
                // are compared with.
                for (int threads : {1, 2, 3, 8}) {
                    SetRenderThreadCount(threads);
                    Grid g = start;
                    FFloatImage view = g.View();
                    const int code = view.KernelBlur(c.size, c.normalize, c.type);
                    // Set back before the assertion, which would otherwise leave the test with the
                    // changed thread count still in force.
                    SetRenderThreadCount(0);
                    ASSERT_EQ(code, 0);
                    if (threads == 1) {
                        first = g.data;
                        continue;
                    }
                    for (int y = 0; y < g.height; ++y)
                        ASSERT_EQ(std::memcmp(g.data[y].data(), first[y].data(),
                                              sizeof(float) * g.width),
                                  0)
                            << threads << " threads, row " << y;
                }
            }
        }
    }
}

// A blur set to count its taps counts every row of both passes by them, on one thread or on
// several, gives the bytes of the blur that is not counted, and stopped half way (as the user stops
// it) ends with kWorkBoundCode before it has counted its whole work.
TEST(FFloatImageTest, ACountedKernelBlurCountsItsTapsAndEndsWhereStopped)
{
    constexpr int kW = 400, kH = 300, kSize = 21;  // 21 taps each way
    const Grid start = RandomGrid(kW, kH, 11);
    Grid plain = start;
    FFloatImage plainView = plain.View();
    ASSERT_EQ(plainView.KernelBlur(kSize, 1, 3), 0);
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        SetRenderThreadCount(threads);
        Grid g = start;
        FFloatImage view = g.View();
        view.CountTaps(2.0);
        // The count is shared and runs on, so it is cleared to make the next reading belong to
        // this blur alone.
        ResetWorkCount();
        ASSERT_EQ(view.KernelBlur(kSize, 1, 3), 0);
        const uint64_t whole = GetWorkCount();
        EXPECT_EQ(g.data, plain.data);
        // Two passes of 21 taps a pixel at 2 units a tap, shared by the threads a grid of this
        // size is split among with the machine's processors free, whatever the thread count of
        // the moment.
        const double shared =
            2.0 * 21.0 * kW * kH * 2.0 / std::min(kMostRenderThreads, RenderProcessors());
        EXPECT_GE(static_cast<double>(whole), shared * 0.99);
        EXPECT_LE(static_cast<double>(whole), shared * 1.01);

        Grid held = start;
        FFloatImage heldView = held.View();
        heldView.CountTaps(2.0);
        // The call hands back the former stop, which is restored after the bounded scope so that
        // later tests do not inherit this one.
        const uint64_t previous = SetWorkStopForTests(whole / 2);
        {
            FBoundedWork bounded;
            EXPECT_EQ(heldView.KernelBlur(kSize, 1, 3), kWorkBoundCode);
            // The blur may overrun the stop by at most a fiftieth of its whole work, so it has to
            // notice the stop between small portions of rows.
            EXPECT_LE(GetWorkCount(), whole / 2 + whole / 50);
        }
        SetWorkStopForTests(previous);
        SetRenderThreadCount(0);
    }
}

// A smoothing set to count its taps counts each pass's rows, nine taps a pixel, gives the bytes of
// the smoothing that is not counted, and stopped half way (as the user stops it) ends with
// kWorkBoundCode.
TEST(FFloatImageTest, ACountedSmoothingCountsItsTapsAndEndsWhereStopped)
{
    constexpr int kW = 300, kH = 200, kPasses = 3;
    const Grid start = RandomGrid(kW, kH, 12);
    Grid plain = start;
    FFloatImage plainView = plain.View();
    ASSERT_EQ(plainView.Smooth(kPasses), 0);
    Grid g = start;
    FFloatImage view = g.View();
    view.CountTaps(1.0);
    ResetWorkCount();
    ASSERT_EQ(view.Smooth(kPasses), 0);
    const uint64_t whole = GetWorkCount();
    EXPECT_EQ(g.data, plain.data);
    // Nine taps a pixel on every pass, and the pass's copy of the grid besides.
    const double taps = 9.0 * kW * kH * kPasses;
    EXPECT_GE(static_cast<double>(whole), taps);
    EXPECT_LE(static_cast<double>(whole), taps * 1.25);

    Grid held = start;
    FFloatImage heldView = held.View();
    heldView.CountTaps(1.0);
    const uint64_t previous = SetWorkStopForTests(whole / 2);
    {
        // The bounded scope covers only the stopped run; the full count it is based on was taken
        // without one.
        FBoundedWork bounded;
        EXPECT_EQ(heldView.Smooth(kPasses), kWorkBoundCode);
        EXPECT_EQ(GetWorkAfterStop(), 0u);
    }
    SetWorkStopForTests(previous);
}

TEST(FFloatImageTest, SmoothStepKernelSpreadsASpikeByItsTaps)
{
    // r = 2: smooth step at 0, 1/2, 1 gives 1, 1/2, 0, so the taps are 0, 1/2, 1, 1/2, 0 as for
    // the tent; r = 4 differs from the tent at 1/4 and 3/4 (27/32 and 5/32 against 3/4 and 1/4).
    Grid g(7, 7);
    g.at(3, 3) = 16.0f;
    FFloatImage view = g.View();
    ASSERT_EQ(view.KernelBlur(4, 1, 3), 0);
    const float t[7] = {0, 0, 0.25f, 0.5f, 0.25f, 0, 0};
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x) EXPECT_EQ(g.at(x, y), 16.0f * t[x] * t[y]) << x << ", " << y;
    }

    Grid line(9, 1);
    line.at(4, 0) = 64.0f;
    FFloatImage lineView = line.View();
    ASSERT_EQ(lineView.KernelBlur(8, 1, 3), 0);
    // Taps 0, 5/32, 1/2, 27/32, 1, ... sum 4; only the centre row of the vertical kernel is used.
    const float taps[9] = {0, 5.0f / 32, 0.5f, 27.0f / 32, 1, 27.0f / 32, 0.5f, 5.0f / 32, 0};
    // The single row meets only the centre tap of the vertical kernel, 1 / 4 after normalising,
    // hence the last factor. The spike itself becomes 64 x 1/4 x 1/4 = 4.
    for (int x = 0; x < 9; ++x) EXPECT_EQ(line.at(x, 0), 64.0f * (taps[x] / 4) * 0.25f) << x;
}

TEST(FFloatImageTest, KernelBlurRefusesAnUnknownKernel)
{
    Grid g = RandomGrid(5, 4, 3);
    const Grid before = g;
    FFloatImage view = g.View();
    // Type 2 lies between valid types and -1 below them, so a simple upper limit on the type would
    // not be enough. Both are refused before any pixel is written.
    EXPECT_EQ(view.KernelBlur(3, 1, 2), -4);
    EXPECT_EQ(view.KernelBlur(3, 1, -1), -4);
    ExpectSameGrid(g, before, "unknown kernel");
}

// --- Variable blur --------------------------------------------------------------------------

TEST(FFloatImageTest, VariableBlurAveragesEachPixelsOwnSquare)
{
    Grid g = RandomGrid(23, 19, 11);
    const Grid in = g;
    std::mt19937 gen(5);
    std::vector<std::vector<unsigned char>> sizes(19, std::vector<unsigned char>(23));
    std::vector<unsigned char*> sizeRows;
    for (auto& row : sizes) {
        // Sizes from 0 to 15 halve to reaches of 0 to 7, which are the small reference boxes
        // prepared below.
        for (auto& s : row) s = (unsigned char)(gen() % 16);
        sizeRows.push_back(row.data());
    }
    // Written through sizes after sizeRows was filled. The pointers still hold, as changing an
    // element does not move a row.
    sizes[0][0] = 255;  // reaches over the whole grid
    sizes[10][10] = 1;  // halves to 0: kept
    FFloatImage view = g.View();
    ASSERT_EQ(view.VariableBlur(sizeRows.data()), 0);
    std::vector<Grid> boxes;
    // Boxes are indexed by half side. Only 0 to 7 and 127 can occur, so the rest are empty grids
    // that merely keep the index right and save 120 slow reference runs.
    for (int a = 0; a < 128; ++a) {
        boxes.push_back(a < 8 || a == 127 ? ReferenceBox(in, 2 * a + 1, 2 * a + 1, false, 0.0f)
                                          : Grid(0, 0));
    }
    for (int y = 0; y < 19; ++y) {
        for (int x = 0; x < 23; ++x) {
            // The size is halved by dropping its lowest bit, so 1 gives a reach of 0 and the pixel
            // keeps its value.
            const int a = sizes[y][x] >> 1;
            const float want = a == 0 ? in.at(x, y) : boxes[a].at(x, y);
            ASSERT_EQ(g.at(x, y), want) << x << ", " << y << " half side " << a;
        }
    }
}

TEST(FFloatImageTest, VariableBlurReachesFarOnATallGrid)
{
    // Rows more than 127 apart never meet; rows within reach do.
    Grid g(3, 400);
    g.at(1, 0) = 255.0f;
    std::vector<unsigned char> size(3, 255);
    std::vector<unsigned char*> sizeRows(400, size.data());
    FFloatImage view = g.View();
    ASSERT_EQ(view.VariableBlur(sizeRows.data()), 0);
    // Size 255 reaches 127 rows. Row 127 sees rows 0 to 254, so it averages 3 x 255 cells
    // including the spike; row 128 starts at row 1 and misses it. Row 0 is clipped to rows 0 to
    // 127, which makes 3 x 128 cells.
    EXPECT_EQ(g.at(0, 127), float(255.0 / (3 * 255)));
    EXPECT_EQ(g.at(2, 128), 0.0f);
    EXPECT_EQ(g.at(0, 0), float(255.0 / (3 * 128)));
}

TEST(FFloatImageTest, VariableBlurWithoutSizesIsABadParameter)
{
    Grid g = RandomGrid(4, 4, 2);
    FFloatImage view = g.View();
    EXPECT_EQ(view.VariableBlur(nullptr), -4);
}

// --- Cross blur -----------------------------------------------------------------------------

TEST(FFloatImageTest, CrossBlurWeighsTheCentreAgainstTheCorners)
{
    Grid g(3, 3);
    for (int i = 0; i < 9; ++i) g.at(i % 3, i / 3) = float(i + 1);
    FFloatImage view = g.View();
    ASSERT_EQ(view.CrossBlur(3, 3, 0, 0.0f), 0);
    EXPECT_EQ(g.at(1, 1), 5.0f);   // (4 x 5 + 1 + 3 + 7 + 9) / 8
    EXPECT_EQ(g.at(0, 0), 2.0f);   // (4 x 1 + 1 + 2 + 4 + 5) / 8
    EXPECT_EQ(g.at(2, 1), 5.75f);  // the box clips at the right: (4 x 6 + 2 + 3 + 8 + 9) / 8
}

TEST(FFloatImageTest, CrossBlurMatchesTheFormula)
{
    struct Size {
        int x, y;
    };
    // With 1 << 30 every corner is moved to a corner of the grid, so all pixels share the same
    // four outer values.
    const Size sizes[] = {{2, 2}, {3, 7}, {10, 4}, {1 << 30, 1 << 30}};
    uint32_t seed = 300;
    for (const GridShape& shape : kShapes) {
        for (const Size& s : sizes) {
            SCOPED_TRACE(testing::Message() << shape.width << "x" << shape.height);
            Grid g = RandomGrid(shape.width, shape.height, seed++);
            const Grid want = ReferenceCross(g, s.x, s.y);
            FFloatImage view = g.View();
            ASSERT_EQ(view.CrossBlur(s.x, s.y, 0, 0.0f), 0);
            ExpectSameGrid(g, want, "cross");
        }
    }
}

// --- Scatter blur ---------------------------------------------------------------------------

uint32_t FixedClock() { return 20020222u; }

// Installs the fixed clock for each scatter test and puts the former source back afterwards, so
// other tests keep their own randomness.
class ScatterBlurTest : public testing::Test {
protected:
    void SetUp() override { previous_ = SetRandomClockSource(&FixedClock); }
    void TearDown() override { SetRandomClockSource(previous_); }
    RandomClockSource previous_ = nullptr;
};

TEST_F(ScatterBlurTest, ConstantGridStaysConstant)
{
    // From no density at all to three samples for each cell of the box. The mean of equal values
    // must give back 0.3f exactly, so the sum may not lose bits however many samples it holds.
    const float densities[] = {0.0f, 0.1f, 0.5f, 3.0f};
    for (float d : densities) {
        Grid g(17, 11, 0.3f);
        FFloatImage view = g.View();
        ASSERT_EQ(view.ScatterBlur(7, 5, d, 0, 0.0f), 0);
        for (int y = 0; y < 11; ++y) {
            for (int x = 0; x < 17; ++x) ASSERT_EQ(g.at(x, y), 0.3f) << d;
        }
    }
}

TEST_F(ScatterBlurTest, SamplesStayInsideTheBox)
{
    // A spike reaches only pixels within half the box of it, and those get a multiple of 1 / n.
    Grid g(21, 21);
    // One spike is in the corner, where the box is clipped, and the other is inside the grid with
    // a full 5 x 5 neighbourhood.
    g.at(20, 20) = 100.0f;
    g.at(3, 10) = 100.0f;
    FFloatImage view = g.View();
    ASSERT_EQ(view.ScatterBlur(5, 5, 1.0f, 0, 0.0f), 0);  // n = 25
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 21; ++x) {
            const bool near =
                (x >= 18 && y >= 18) || (std::abs(x - 3) <= 2 && std::abs(y - 10) <= 2);
            if (!near) {
                ASSERT_EQ(g.at(x, y), 0.0f) << x << ", " << y;
            } else {
                // Each hit adds 100 / 25 = 4, so the quotient is the number of samples that landed
                // on the spike and must be whole. It may be zero, since nothing forces a sample to
                // hit.
                const float hits = g.at(x, y) / 4.0f;  // 100 / 25 per sample
                ASSERT_EQ(hits, std::floor(hits)) << x << ", " << y;
            }
        }
    }
}

TEST_F(ScatterBlurTest, SameClockGivesTheSameResult)
{
    Grid a = RandomGrid(12, 9, 4);
    Grid b = a;
    FFloatImage va = a.View();
    FFloatImage vb = b.View();
    // Both runs read the same fixed clock and start from equal grids, so any difference would come
    // from state carried over from the first run.
    ASSERT_EQ(va.ScatterBlur(6, 4, 0.5f, 0, 0.0f), 0);
    ASSERT_EQ(vb.ScatterBlur(6, 4, 0.5f, 0, 0.0f), 0);
    ExpectSameGrid(a, b, "repeat");
    EXPECT_FALSE(a.HasNaN());
}

// Set to count its taps, the scatter blur copies a large grid and draws its samples a counted band
// of rows at a time, so that the program has its turns, gives the grid it gives uncounted, and
// stopped half way (as the user stops it) ends with kWorkBoundCode.
TEST_F(ScatterBlurTest, ACountedScatterBlurGivesItsTurnsAndEndsWhereStopped)
{
    constexpr int kW = 1024, kH = 1024;
    const Grid start = RandomGrid(kW, kH, 21);
    Grid plain = start;
    FFloatImage plainView = plain.View();
    ASSERT_EQ(plainView.ScatterBlur(5, 5, 1.0f, 0, 0.0f), 0);  // n = 25
    Grid g = start;
    FFloatImage view = g.View();
    view.CountTaps(1.0);
    HookTurns turns;
    {
        // Opened with no bound, so this run goes to its end and its count can serve as the full
        // amount for the stopped run below.
        FBoundedWork scope(kNoWorkBound);
        turns.Start();
        ASSERT_EQ(view.ScatterBlur(5, 5, 1.0f, 0, 0.0f), 0);
        turns.Stop();
    }
    ExpectSameGrid(g, plain, "counted");
    // At least 25 samples for each of the 1024 x 1024 pixels, which is 26,214,400; the copy of the
    // grid comes on top.
    EXPECT_GE(turns.Counted(), 25u * kW * kH);
    // No stretch between turns may exceed one counted band by more than a percent, so neither the
    // copy nor the sampling may run through the grid in one go.
    EXPECT_LE(turns.LongestStretch(), static_cast<uint64_t>(1.01 * kCountedBandNs));

    Grid held = start;
    FFloatImage heldView = held.View();
    heldView.CountTaps(1.0);
    const uint64_t previous = SetWorkStopForTests(turns.Counted() / 2);
    {
        FBoundedWork bounded;
        EXPECT_EQ(heldView.ScatterBlur(5, 5, 1.0f, 0, 0.0f), kWorkBoundCode);
        EXPECT_TRUE(WorkStopped());
    }
    SetWorkStopForTests(previous);
}

TEST_F(ScatterBlurTest, UnusableDensityIsABadParameter)
{
    Grid g = RandomGrid(5, 5, 9);
    const Grid before = g;
    FFloatImage view = g.View();
    // NaN fails every comparison, so a plain range check can let it through. The other two ask for
    // impossible sample counts: 16 x 1e30, and 2^60 cells times 4, which is 2^62.
    EXPECT_EQ(view.ScatterBlur(4, 4, std::nanf(""), 0, 0.0f), -4);
    EXPECT_EQ(view.ScatterBlur(4, 4, 1e30f, 0, 0.0f), -4);
    EXPECT_EQ(view.ScatterBlur(1 << 30, 1 << 30, 4.0f, 0, 0.0f), -4);
    ExpectSameGrid(g, before, "refused");
    // A negative density is raised to the minimum of four samples.
    EXPECT_EQ(view.ScatterBlur(4, 4, -1.0f, 0, 0.0f), 0);
    EXPECT_FALSE(g.HasNaN());
}

// --- 3 x 3 smoothing ------------------------------------------------------------------------

TEST(FFloatImageTest, SmoothDividesBorderPixelsByTheNeighboursUsed)
{
    Grid g(3, 3);
    g.at(1, 1) = 9.0f;
    FFloatImage view = g.View();
    ASSERT_EQ(view.Smooth(1), 0);
    // Compared with the product and not with 1, as the filter multiplies by the rounded constant
    // when all nine neighbours are present. The other two are true divisions, 9 / 6 and 9 / 4.
    EXPECT_EQ(g.at(1, 1), 9.0f * 0.11111111f);
    EXPECT_EQ(g.at(1, 0), 1.5f);
    EXPECT_EQ(g.at(0, 0), 2.25f);
    // Mode 1 divides by 9 everywhere, so the border darkens.
    Grid h(3, 3);
    h.at(1, 1) = 9.0f;
    FFloatImage hv = h.View();
    ASSERT_EQ(hv.SmoothSkipping(1, 0, 0.0f, 1), 0);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) EXPECT_EQ(h.at(x, y), 9.0f * 0.11111111f);
    }
}

TEST(FFloatImageTest, SmoothRectLeavesTheOutsideAloneAndIgnoresIt)
{
    // The surroundings are so much larger than the inside that a single outside neighbour in a sum
    // would show at once.
    Grid g(8, 6, 1000.0f);
    for (int y = 1; y <= 4; ++y) {
        for (int x = 2; x <= 5; ++x) g.at(x, y) = 3.0f;
    }
    const Grid before = g;
    FFloatImage view = g.View();
    FRect rect{2, 1, 5, 4};
    // Four passes over a constant must leave it exactly at 3, also in the interior, where 27 is
    // multiplied by the rounded constant.
    ASSERT_EQ(view.SmoothRect(4, 0, 0.0f, 0, rect), 0);
    ExpectSameGrid(g, before, "constant inside, untouched outside");
    // Relies on the inside still being 3 after the first call. Mode 1 does not divide by the
    // neighbours used, so a corner becomes 4 x 3 = 12 times the constant and an edge 6 x 3 = 18
    // times it.
    ASSERT_EQ(view.SmoothRect(1, 0, 0.0f, 1, rect), 0);
    EXPECT_EQ(g.at(2, 1), 12.0f * 0.11111111f);  // corner of the rectangle: 4 neighbours
    EXPECT_EQ(g.at(3, 1), 18.0f * 0.11111111f);
    EXPECT_EQ(g.at(1, 1), 1000.0f);
}

TEST(FFloatImageTest, SmoothRectMatchesRepeatedPasses)
{
    struct Case {
        int passes, mode;
        FRect rect;
        FRect clipped;
    };
    // The rectangles cover the whole grid, one larger on all sides, an inner one, one clipped to
    // the single column 39, and a single pixel. That pixel has only itself as a neighbour and
    // keeps its value in mode 0.
    const Case cases[] = {
        {1, 0, {0, 0, 39, 32}, {0, 0, 39, 32}},   {3, 0, {-5, -5, 100, 100}, {0, 0, 39, 32}},
        {2, 1, {10, 3, 20, 30}, {10, 3, 20, 30}}, {5, 0, {39, 0, 45, 32}, {39, 0, 39, 32}},
        {2, 0, {7, 7, 7, 7}, {7, 7, 7, 7}},
    };
    for (const Case& c : cases) {
        Grid g = RandomGrid(40, 33, 21);
        const Grid want = ReferenceSmooth(g, c.passes, c.mode, c.clipped);
        FFloatImage view = g.View();
        // SmoothRect clips the rectangle it is given in place, so the call gets a copy; the checks
        // below read the clipped result back from it.
        FRect rect = c.rect;
        ASSERT_EQ(view.SmoothRect(c.passes, 0, 0.0f, c.mode, rect), 0);
        EXPECT_EQ(rect.left, c.clipped.left);
        EXPECT_EQ(rect.top, c.clipped.top);
        EXPECT_EQ(rect.right, c.clipped.right);
        EXPECT_EQ(rect.bottom, c.clipped.bottom);
        ExpectSameGrid(g, want, "smooth");
    }
}

TEST(FFloatImageTest, SmoothRectOutsideTheGridIsABadParameter)
{
    Grid g = RandomGrid(6, 6, 8);
    const Grid before = g;
    FFloatImage view = g.View();
    // In order: starting just right of the last column, ending above the first row, lying wholly
    // before the origin, and a reversed one whose right edge is left of its left edge. None holds
    // a pixel, so clipping cannot rescue them.
    const FRect outside[] = {{6, 0, 9, 5}, {0, -4, 5, -1}, {-3, -3, -1, -1}, {4, 2, 2, 4}};
    for (FRect rect : outside) EXPECT_EQ(view.SmoothRect(1, 0, 0.0f, 0, rect), -4);
    ExpectSameGrid(g, before, "refused");
}

// --- Weighted smoothing ---------------------------------------------------------------------

TEST(FFloatImageTest, WeightedSmoothFollowsTheWeights)
{
    Grid g = RandomGrid(6, 5, 13);
    Grid w(6, 5, 0.0f);
    FFloatImage view = g.View();
    // Where the weights around a pixel add up to zero the result is 0, not the old value.
    ASSERT_EQ(view.WeightedSmooth(1, w.pointers.data()), 0);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) ASSERT_EQ(g.at(x, y), 0.0f);
    }

    // One weighted pixel hands its value to its whole neighbourhood.
    g = RandomGrid(6, 5, 13);
    const float source = g.at(2, 2);
    w.at(2, 2) = 0.5f;
    ASSERT_EQ(view.WeightedSmooth(1, w.pointers.data()), 0);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool near = std::abs(x - 2) <= 1 && std::abs(y - 2) <= 1;
            // Dividing by the sum of weights cancels the 0.5, so the neighbours get the source
            // value itself. Pixels further away see no weight at all and become 0.
            EXPECT_EQ(g.at(x, y), near ? source : 0.0f) << x << ", " << y;
        }
    }
}

// Both pixels see both weights, which add up to 1 - 1 = 0, while the weighted sum is 3 - 5 = -2.
// Unguarded, the first pass would give minus infinity, and the second would turn that into NaN by
// adding infinities of opposite sign, which is why two passes are run.
TEST(FFloatImageTest, WeightedSmoothWithCancellingWeightsGivesZeroNotNaN)
{
    Grid g(2, 1);
    g.at(0, 0) = 3.0f;
    g.at(1, 0) = 5.0f;
    Grid w(2, 1);
    w.at(0, 0) = 1.0f;
    w.at(1, 0) = -1.0f;
    FFloatImage view = g.View();
    ASSERT_EQ(view.WeightedSmooth(2, w.pointers.data()), 0);
    EXPECT_EQ(g.at(0, 0), 0.0f);
    EXPECT_EQ(g.at(1, 0), 0.0f);
    EXPECT_EQ(view.WeightedSmooth(1, nullptr), -4);
}

// --- Empty views ----------------------------------------------------------------------------

TEST(FFloatImageTest, EmptyViewsAreLeftAlone)
{
    float value = 7.0f;
    float* row = &value;
    // Five kinds of empty view: the default one, zero width, zero height, a negative width and no
    // rows. Only one row pointer and one float stand behind them, so a filter trusting the height
    // of 5 or 3 would read past the end.
    FFloatImage views[] = {FFloatImage(), FFloatImage(0, 5, &row), FFloatImage(1, 0, &row),
                           FFloatImage(-2, 3, &row), FFloatImage(1, 1, nullptr)};
    unsigned char size = 9;
    unsigned char* sizeRow = &size;
    for (FFloatImage& view : views) {
        EXPECT_EQ(view.BoxBlur(5, 5, 0, 0.0f), 0);
        EXPECT_EQ(view.VariableBlur(&sizeRow), 0);
        EXPECT_EQ(view.KernelBlur(5, 1, 1), 0);
        EXPECT_EQ(view.CrossBlur(5, 5, 0, 0.0f), 0);
        EXPECT_EQ(view.ScatterBlur(5, 5, 1.0f, 0, 0.0f), 0);
        EXPECT_EQ(view.WeightedSmooth(2, &row), 0);
        // Nothing of the grid can lie inside the rectangle.
        EXPECT_EQ(view.Smooth(1), -4);
    }
    EXPECT_EQ(value, 7.0f);
}

TEST(FFloatImageTest, ViewHoldsAndForgetsTheRows)
{
    // The row pointers are null on purpose: Set stores the address of the array and the size, and
    // has no need to look at the rows themselves.
    float* rows[2] = {nullptr, nullptr};
    FFloatImage view;
    EXPECT_EQ(view.width, 0);
    EXPECT_EQ(view.rows, nullptr);
    view.Set(4, 2, rows);
    EXPECT_EQ(view.width, 4);
    EXPECT_EQ(view.height, 2);
    EXPECT_EQ(view.rows, rows);
    // Clear brings back the default state and leaves the rows array to its owner.
    view.Clear();
    EXPECT_EQ(view.width, 0);
    EXPECT_EQ(view.height, 0);
    EXPECT_EQ(view.rows, nullptr);
}

}  // namespace
