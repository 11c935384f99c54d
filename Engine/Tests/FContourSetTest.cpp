/*
 * Checks the tracing of outlines around grid values above 0.5, from the raw walk along pixel edges
 * to the refined polylines with sub-pixel crossings. Most tests fill a small Grid, hand its row
 * pointers to Build and judge the set by outline count, signed area and extent. Outer boundaries
 * have positive area and holes negative, so the areas add up to the inside region. Pixel (c, r)
 * covers the square from (c, r) to (c + 1, r + 1), with its centre half a unit in. The last tests
 * call the static helpers directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "FContourSet.h"

namespace {

// A grid of values built from rows of characters: '#' is 1, '.' is 0.
struct Grid {
    int width = 0, height = 0;
    std::vector<std::vector<float>> values;
    // Pointers into values, in the form Build takes. Link must run again after rows are added, and
    // a copied Grid would still point into the one it was copied from.
    std::vector<const float*> rows;

    explicit Grid(const std::vector<std::string>& picture)
    {
        height = (int)picture.size();
        // The width comes from the first line alone, so the others must be at least as long.
        width = height ? (int)picture[0].size() : 0;
        for (const std::string& line : picture) {
            std::vector<float> row;
            for (char ch : line) row.push_back(ch == '#' ? 1.0f : 0.0f);
            values.push_back(row);
        }
        Link();
    }
    // The values are given row by row and must number at least w * h. With w = 2, row 1 takes
    // elements 2 and 3.
    Grid(int w, int h, std::vector<float> flat) : width(w), height(h)
    {
        for (int r = 0; r < h; r++)
            values.emplace_back(flat.begin() + r * w, flat.begin() + (r + 1) * w);
        Link();
    }
    void Link()
    {
        rows.clear();
        for (auto& row : values) rows.push_back(row.data());
    }
    const float* const* Rows() const { return rows.data(); }
};

// Sorting frees the tests from the order in which Build finds the outlines; holes come first
// because their areas are negative.
std::vector<float> SortedAreas(const FContourSet& set)
{
    std::vector<float> areas;
    for (int i = 0; i < set.count; i++) areas.push_back(set.lines[i].GetSignedArea());
    std::sort(areas.begin(), areas.end());
    return areas;
}

TEST(FContourSetTest, SinglePixelTracesItsSquareReversed)
{
    const unsigned char classes[1] = {1};
    // One flag per lattice corner, not per pixel: a 1 x 1 grid has 2 x 2 corners, and index 2 is
    // the corner (0, 1).
    unsigned char visited[4] = {};
    FPolyline traced;
    ASSERT_EQ(FContourSet::TraceOutline(0, 0, 1, 1, 1, classes, visited, traced), 0);
    ASSERT_EQ(traced.GetCount(), 4);
    // The walk goes along the top edge first, towards +x, but the points are stored the other way
    // round, so the left side comes first.
    const float want[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(traced.x[i], want[i][0]);
        EXPECT_EQ(traced.y[i], want[i][1]);
    }
    EXPECT_EQ(traced.IsClosed(), 1);
    EXPECT_EQ(visited[0], 1);  // the top edge, walked +x
    EXPECT_EQ(visited[2], 1);  // the bottom edge, walked -x, marks its left corner

    Grid grid({"#"});
    FContourSet set;
    ASSERT_EQ(set.Build(1, 1, grid.Rows()), 0);
    ASSERT_EQ(set.count, 1);
    const FPolyline& line = set.lines[0];
    EXPECT_EQ(line.IsClosed(), 1);
    EXPECT_FLOAT_EQ(line.GetSignedArea(), 1.0f);
    // Every refined point lies on the pixel's border.
    for (int i = 0; i < line.GetCount(); i++) {
        float x = line.x[i], y = line.y[i];
        bool onBorder =
            ((x == 0 || x == 1) && y >= 0 && y <= 1) || ((y == 0 || y == 1) && x >= 0 && x <= 1);
        EXPECT_TRUE(onBorder) << x << "," << y;
    }
}

// Binary grids: every crossing falls half way between pixel centres, so the refined outlines run
// exactly along pixel borders and their signed areas count pixels.
TEST(FContourSetTest, BinaryGridsTable)
{
    // A ring yields two outlines: the outer square of 3 x 3 = 9 and the hole of -1, together the 8
    // inside pixels. Pixels that meet only at a corner are traced as separate outlines.
    struct Case {
        const char* name;
        std::vector<std::string> picture;
        std::vector<float> areas;      // sorted
        float xMin, xMax, yMin, yMax;  // of all outlines together
    } cases[] = {
        {"single pixel in the middle", {"...", ".#.", "..."}, {1}, 1, 2, 1, 2},
        {"2x2 block", {"....", ".##.", ".##.", "...."}, {4}, 1, 3, 1, 3},
        {"ring with a hole", {".....", ".###.", ".#.#.", ".###.", "....."}, {-1, 9}, 1, 4, 1, 4},
        {"two blobs", {"##...", "##..#", "....#"}, {2, 4}, 0, 5, 0, 3},
        {"diagonal pixels stay apart", {"#.", ".#"}, {1, 1}, 0, 2, 0, 2},
        {"whole grid", {"###", "###", "###"}, {9}, 0, 3, 0, 3},
        {"grid corners", {"#..#", "....", "#..#"}, {1, 1, 1, 1}, 0, 4, 0, 3},
        {"edge-hugging ring", {"###", "#.#", "###"}, {-1, 9}, 0, 3, 0, 3},
        {"nothing", {"...", "..."}, {}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid grid(c.picture);
        FContourSet set;
        ASSERT_EQ(set.Build(grid.width, grid.height, grid.Rows()), 0);
        std::vector<float> areas = SortedAreas(set);
        ASSERT_EQ(areas.size(), c.areas.size());
        for (size_t i = 0; i < areas.size(); i++) EXPECT_FLOAT_EQ(areas[i], c.areas[i]);
        // Without outlines there is no extent to compare, and the range columns of that case are
        // unused.
        if (set.count == 0) continue;
        float xMin = 1e10f, xMax = -1e10f, yMin = 1e10f, yMax = -1e10f;
        for (int i = 0; i < set.count; i++) {
            const FPolyline& line = set.lines[i];
            EXPECT_EQ(line.IsClosed(), 1);
            float lo, hi;
            line.GetXRange(&lo, &hi);
            xMin = std::min(xMin, lo);
            xMax = std::max(xMax, hi);
            line.GetYRange(&lo, &hi);
            yMin = std::min(yMin, lo);
            yMax = std::max(yMax, hi);
        }
        EXPECT_EQ(xMin, c.xMin);
        EXPECT_EQ(xMax, c.xMax);
        EXPECT_EQ(yMin, c.yMin);
        EXPECT_EQ(yMax, c.yMax);
    }
}

TEST(FContourSetTest, BlockOutlineRunsThroughCornersAndEdgeMidpoints)
{
    Grid grid({"....", ".##.", ".##.", "...."});
    FContourSet set;
    ASSERT_EQ(set.Build(4, 4, grid.Rows()), 0);
    ASSERT_EQ(set.count, 1);
    const FPolyline& line = set.lines[0];
    // Eight lattice edges give eight midpoints; the four turns add the corners.
    EXPECT_EQ(line.GetCount(), 12);
    EXPECT_FLOAT_EQ(line.GetLength(), 8.0f);
    for (int i = 0; i < line.GetCount(); i++) {
        // Doubling gives a whole number only for multiples of 0.5, that is for corners and edge
        // midpoints.
        EXPECT_EQ(line.x[i] * 2, std::floor(line.x[i] * 2));
        EXPECT_EQ(line.y[i] * 2, std::floor(line.y[i] * 2));
    }
}

// Random binary grids: outer boundaries minus holes must cover exactly the inside pixels, and
// every outline must close.
TEST(FContourSetTest, RandomGridsCoverTheirPixels)
{
    // A fixed seed with plain modulo gives the same grids on every standard library, which the
    // distribution classes do not promise.
    std::mt19937 rng(20020222);
    for (int trial = 0; trial < 200; trial++) {
        int w = 1 + (int)(rng() % 12), h = 1 + (int)(rng() % 12);
        // Runs from 0.2 to 0.794, so both sparse grids and nearly filled ones with holes turn up.
        float density = 0.2f + 0.6f * (float)(rng() % 100) / 100.0f;
        std::vector<float> flat(w * h);
        int inside = 0;
        for (float& v : flat) {
            v = (float)(rng() % 1000) / 1000.0f < density ? 1.0f : 0.0f;
            inside += v > 0.5f;
        }
        Grid grid(w, h, flat);
        FContourSet set;
        ASSERT_EQ(set.Build(w, h, grid.Rows()), 0);
        float total = 0;
        for (int i = 0; i < set.count; i++) {
            EXPECT_EQ(set.lines[i].IsClosed(), 1);
            EXPECT_GE(set.lines[i].GetCount(), 4);
            total += set.lines[i].GetSignedArea();
        }
        // Exact comparison works because the coordinates are multiples of 0.5 and the areas are
        // small, so the float sums carry no rounding error.
        ASSERT_EQ(total, (float)inside) << "trial " << trial << " " << w << "x" << h;
    }
}

TEST(FContourSetTest, SubPixelCrossingTable)
{
    // A 2 x 1 grid: outer pixel value, inner pixel value; the outline's left edge sits between
    // the two centres (0.5 and 1.5) where the values cross 0.5.
    struct Case {
        float outer, inner, x;
    } cases[] = {
        {0.2f, 0.8f, 1.0f}, {0.0f, 1.0f, 1.0f},
        {0.4f, 0.6f, 1.0f}, {0.3f, 1.0f, 0.5f + 0.2f / 0.7f},
        {0.5f, 0.9f, 0.5f},  // exactly 0.5 is outside, and the crossing sits on its centre
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outer);
        Grid grid(2, 1, {c.outer, c.inner});
        FContourSet set;
        ASSERT_EQ(set.Build(2, 1, grid.Rows()), 0);
        ASSERT_EQ(set.count, 1);
        float lo, hi;
        set.lines[0].GetXRange(&lo, &hi);
        EXPECT_NEAR(lo, c.x, 1e-5f);
        // Beyond the grid's right edge values read as 0.
        EXPECT_NEAR(hi, 1.5f + (c.inner - 0.5f) / c.inner, 1e-5f);
    }
}

TEST(FContourSetTest, HalfIsOutside)
{
    Grid grid(2, 2, {0.5f, 0.5f, 0.5f, 0.5f});
    FContourSet set;
    ASSERT_EQ(set.Build(2, 2, grid.Rows()), 0);
    EXPECT_EQ(set.count, 0);
    // NaN also counts as outside, so the grid is accepted and gives an empty set.
    Grid nan(1, 1, {std::nanf("")});
    ASSERT_EQ(set.Build(1, 1, nan.Rows()), 0);
    EXPECT_EQ(set.count, 0);
}

TEST(FContourSetTest, BuildRejectsEmptyGridsAndReplacesTheSet)
{
    Grid grid({"#.#"});
    FContourSet set;
    ASSERT_EQ(set.Build(3, 1, grid.Rows()), 0);
    EXPECT_EQ(set.count, 2);
    // A refused Build still drops the earlier outlines. Zero sizes, a null row table and a null
    // row all give -4.
    EXPECT_EQ(set.Build(0, 1, grid.Rows()), -4);
    EXPECT_EQ(set.count, 0);
    EXPECT_EQ(set.Build(3, 0, grid.Rows()), -4);
    EXPECT_EQ(set.Build(3, 1, nullptr), -4);
    const float* missing[1] = {nullptr};
    EXPECT_EQ(set.Build(3, 1, missing), -4);
    ASSERT_EQ(set.Build(3, 1, grid.Rows()), 0);
    Grid one({"#"});
    ASSERT_EQ(set.Build(1, 1, one.Rows()), 0);
    // The set held two outlines before this call, so a count of 1 shows that Build replaces them
    // and does not append.
    EXPECT_EQ(set.count, 1);
}

TEST(FContourSetTest, ManyOutlinesGrowTheList)
{
    // 8 x 8 isolated pixels need the list to grow past its first ten places several times.
    std::vector<std::string> picture;
    for (int r = 0; r < 16; r++) {
        std::string line;
        // Only pixels with even row and column are set, so none touch, even at a corner, and each
        // gets its own outline.
        for (int c = 0; c < 16; c++) line += (r % 2 == 0 && c % 2 == 0) ? '#' : '.';
        picture.push_back(line);
    }
    Grid grid(picture);
    FContourSet set;
    ASSERT_EQ(set.Build(16, 16, grid.Rows()), 0);
    ASSERT_EQ(set.count, 64);
    for (int i = 0; i < set.count; i++) EXPECT_FLOAT_EQ(set.lines[i].GetSignedArea(), 1.0f);
}

TEST(FContourSetTest, CopiesAreIndependent)
{
    Grid grid({".....", ".###.", ".#.#.", ".###.", "....."});
    FContourSet set;
    ASSERT_EQ(set.Build(5, 5, grid.Rows()), 0);
    FContourSet copy(set);
    ASSERT_EQ(copy.count, 2);
    // Each copy needs its own point arrays; shared ones would let the Translate below move the
    // original too.
    EXPECT_NE(copy.lines[0].GetXArray(), set.lines[0].GetXArray());
    copy.lines[0].Translate(10, 10);
    FPolyline out;
    ASSERT_EQ(set.GetPolyline(0, out), 0);
    EXPECT_EQ(out.x[0], set.lines[0].x[0]);
    EXPECT_NE(out.x[0], copy.lines[0].x[0]);
    // Valid indices are 0 and 1 here; anything outside gives -3.
    EXPECT_EQ(set.GetPolyline(2, out), -3);
    EXPECT_EQ(set.GetPolyline(-1, out), -3);
    FContourSet assigned;
    assigned = set;
    // Freeing the source must leave the assigned set usable, which the areas below confirm as 9 -
    // 1 = 8.
    set.Free();
    EXPECT_EQ(set.count, 0);
    EXPECT_EQ(assigned.count, 2);
    EXPECT_FLOAT_EQ(assigned.lines[0].GetSignedArea() + assigned.lines[1].GetSignedArea(), 8.0f);
}

TEST(FContourSetTest, CornerPixelsOrder)
{
    // classes of a 2 x 2 grid: (0,0) inside, (1,0) outside, (0,1) inside, (1,1) inside
    const unsigned char classes[4] = {1, 0, 2, 1};
    char out[4];
    FContourSet::GetCornerPixels(1, 1, classes, 2, 2, out);
    // (col,row), (col-1,row), (col-1,row-1), (col,row-1)
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 1);
    EXPECT_EQ(out[2], 1);
    EXPECT_EQ(out[3], 0);
    // At the grid's corner three of the four pixels lie off the grid and read as 0.
    FContourSet::GetCornerPixels(0, 0, classes, 2, 2, out);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 0);
}

TEST(FContourSetTest, CellHelpers)
{
    Grid grid({"##.", "##.", "..."});
    const float* const* rows = grid.Rows();
    EXPECT_EQ(FContourSet::GetCellValue(1, 1, rows, 3, 3), 1.0f);
    EXPECT_EQ(FContourSet::GetCellValue(-1, 0, rows, 3, 3), 0.0f);
    EXPECT_EQ(FContourSet::GetCellValue(0, 3, rows, 3, 3), 0.0f);

    struct EdgeCase {
        // A cell qualifies when one of its eight neighbours is on the other side of 0.5, with
        // cells off the grid counted as outside.
        int col, row, want;
    } edges[] = {
        {0, 0, 1},  // inside, beside the grid's edge
        {1, 1, 1},  // inside, next to outside pixels
        {2, 2, 1},  // outside, touching (1, 1) diagonally
        {2, 0, 1},
    };
    for (const EdgeCase& e : edges)
        EXPECT_EQ(FContourSet::IsIsoEdgeCell(e.col, e.row, 3, 3, rows), e.want)
            << e.col << "," << e.row;
    Grid far({"#...", "....", "...."});
    EXPECT_EQ(FContourSet::IsIsoEdgeCell(3, 2, 4, 3, far.Rows()), 0);
    Grid full({"###", "###", "###"});
    // The centre of a full grid has only inside neighbours, so it is no edge cell.
    EXPECT_EQ(FContourSet::IsIsoEdgeCell(1, 1, 3, 3, full.Rows()), 0);

    // The box is one unit wide and centred on (x, y); the result is the covered inside area plus
    // 0.001, capped at 1. At (2, 1) it spans x from 1.5 to 2.5, so half lies on the block and the
    // result is 0.501.
    struct BoxCase {
        float x, y, want;
    } boxes[] = {
        {0.5f, 0.5f, 1.0f},      // one whole inside cell, capped at 1
        {2.0f, 1.0f, 0.501f},    // half over the inside block
        {0.0f, 0.0f, 0.251f},    // clipped to the grid's corner
        {2.5f, 2.5f, 0.001f},    // all outside
        {-5.0f, -5.0f, 0.001f},  // off the grid
    };
    for (const BoxCase& b : boxes)
        EXPECT_NEAR(FContourSet::SampleCellBox(b.x, b.y, rows, 3, 3), b.want, 1e-6f)
            << b.x << "," << b.y;
}

}  // namespace
