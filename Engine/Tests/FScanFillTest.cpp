/*
 * Checks a polygon scan converter that turns vertex lists into horizontal spans, one scanline at a
 * time. The order of calls is Build, then SetFillRule and BeginScan, then one GetNextSpans per
 * scanline from yMin to yMax. Rule 0 is even-odd and rule 1 is non-zero winding. Vertex heights
 * are rounded to scanlines, edges are sampled half a line further on, and the line an edge ends on
 * is left out, so the last scanline is empty. Scan runs this whole sequence and gathers the spans
 * by scanline for most shape tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "FScanFill.h"

namespace {

using Span = FScanFill::Span;

struct Polygon {
    std::vector<float> x;
    std::vector<float> y;
};

// Runs the whole scan and returns the spans of every scanline from yMin to yMax.
std::map<int, std::vector<Span>> Scan(const Polygon& p, int rule)
{
    std::map<int, std::vector<Span>> lines;
    FScanFill fill;
    // A refused polygon gives an empty map, which callers can tell from a scan whose lines merely
    // hold no spans.
    if (fill.Build(int(p.x.size()), p.x.data(), p.y.data()) != 1) return lines;
    int yMin = 0, yMax = 0;
    EXPECT_EQ(fill.GetYRange(&yMin, &yMax), 1);
    const int capacity = fill.GetMaxSpanCount();
    // The extra element keeps the buffer from being empty when the capacity is 0.
    std::vector<Span> spans(capacity + 1);
    fill.SetFillRule(rule);
    EXPECT_EQ(fill.BeginScan(), 1);
    // Each call moves the scan on by one line, so the number of calls has to match the range
    // exactly.
    for (int expected = yMin; expected <= yMax; ++expected) {
        int y = 0, count = -1;
        fill.GetNextSpans(&y, &count, spans.data());
        EXPECT_EQ(y, expected);
        EXPECT_GE(count, 0);
        EXPECT_LE(count, capacity);
        lines[y].assign(spans.begin(), spans.begin() + count);
    }
    fill.Free();
    return lines;
}

// Adds up span widths. Zero-width spans add nothing, so a line may hold spans and still cover 0.
float Covered(const std::vector<Span>& spans)
{
    float sum = 0.0f;
    for (const Span& s : spans) sum += s.x1 - s.x0;
    return sum;
}

TEST(FScanFillTest, TriangleSpansNarrowTowardsTheApex)
{
    const Polygon triangle{{0, 10, 0}, {0, 0, 10}};
    FScanFill fill;
    ASSERT_EQ(fill.Build(3, triangle.x.data(), triangle.y.data()), 1);
    EXPECT_EQ(fill.edgeCount, 2);  // the side along y = 0 is horizontal
    int yMin = -1, yMax = -1;
    ASSERT_EQ(fill.GetYRange(&yMin, &yMax), 1);
    EXPECT_EQ(yMin, 0);
    EXPECT_EQ(yMax, 10);
    float xMin = -1, xMax = -1;
    ASSERT_EQ(fill.GetXRange(&xMin, &xMax), 1);
    EXPECT_EQ(xMin, 0.0f);
    EXPECT_EQ(xMax, 10.0f);
    // A span needs a left and a right edge, so two edges allow one span at most.
    EXPECT_EQ(fill.GetMaxSpanCount(), 1);

    for (int rule : {0, 1}) {
        const auto lines = Scan(triangle, rule);
        ASSERT_EQ(lines.size(), 11u);
        for (int y = 0; y < 10; ++y) {
            ASSERT_EQ(lines.at(y).size(), 1u) << y;
            EXPECT_EQ(lines.at(y)[0].x0, 0.0f) << y;
            EXPECT_EQ(lines.at(y)[0].x1, 9.5f - float(y)) << y;
        }
        // Both edges end at height 10, and an edge does not count on its end line. This keeps
        // shapes stacked on a shared line from both filling it.
        EXPECT_TRUE(lines.at(10).empty());
    }
}

TEST(FScanFillTest, AfterTheLastScanlineNothingMoreIsReported)
{
    const Polygon triangle{{0, 10, 0}, {0, 0, 10}};
    FScanFill fill;
    ASSERT_EQ(fill.Build(3, triangle.x.data(), triangle.y.data()), 1);
    ASSERT_EQ(fill.BeginScan(), 1);
    Span spans[1];
    int y = 0, count = 0;
    for (int i = 0; i <= 10; ++i) fill.GetNextSpans(&y, &count, spans);
    EXPECT_EQ(y, 10);
    for (int i = 0; i < 3; ++i) {
        count = 99;
        fill.GetNextSpans(&y, &count, spans);
        // The reported line stays at 11 however often the call is repeated, so y does not run away
        // after the end.
        EXPECT_EQ(y, 11);
        EXPECT_EQ(count, 0);
    }
}

TEST(FScanFillTest, HeightsRoundHalfUpThenTowardZero)
{
    // 2.5 rounds to scanline 3 and -0.7 to scanline 0.
    const Polygon quad{{1, 4, 4, 1}, {-0.7f, -0.7f, 2.5f, 2.5f}};
    // Half is added and the fraction dropped: 2.5 + 0.5 = 3, and -0.7 + 0.5 = -0.2 becomes 0.
    // Rounding down instead would start the range at -1.
    FScanFill fill;
    ASSERT_EQ(fill.Build(4, quad.x.data(), quad.y.data()), 1);
    int yMin = 0, yMax = 0;
    ASSERT_EQ(fill.GetYRange(&yMin, &yMax), 1);
    EXPECT_EQ(yMin, 0);
    EXPECT_EQ(yMax, 3);
    const auto lines = Scan(quad, 0);
    for (int y = 0; y < 3; ++y) {
        ASSERT_EQ(lines.at(y).size(), 1u);
        EXPECT_EQ(lines.at(y)[0].x0, 1.0f);
        EXPECT_EQ(lines.at(y)[0].x1, 4.0f);
    }
    EXPECT_TRUE(lines.at(3).empty());
}

TEST(FScanFillTest, NothingToScan)
{
    const float nan = std::nanf("");
    struct Case {
        const char* name;
        Polygon polygon;
    };
    const Case cases[] = {
        {"no vertices", {{}, {}}},
        {"one vertex", {{1}, {1}}},
        {"two vertices", {{0, 5}, {0, 9}}},
        {"all on one scanline", {{0, 5, 9, 2}, {3.1f, 2.6f, 3.4f, 3.0f}}},
        {"one point repeated", {{4, 4, 4, 4}, {7, 7, 7, 7}}},
        {"not a number", {{0, nan, 0}, {0, 0, 10}}},
        {"infinite height", {{0, 10, 0}, {0, 0, INFINITY}}},
        {"far beyond any scanline", {{0, 10, 0}, {0, 0, 3e9f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FScanFill fill;
        EXPECT_EQ(fill.Build(int(c.polygon.x.size()), c.polygon.x.data(), c.polygon.y.data()), 0);
        // These odd start values show that a refused query leaves the caller's variables as they
        // were.
        int y0 = 123, y1 = 456;
        EXPECT_EQ(fill.GetYRange(&y0, &y1), 0);
        EXPECT_EQ(y0, 123);
        EXPECT_EQ(y1, 456);
        float x0 = 1, x1 = 2;
        EXPECT_EQ(fill.GetXRange(&x0, &x1), 0);
        EXPECT_EQ(fill.GetMaxSpanCount(), 0);
        EXPECT_EQ(fill.BeginScan(), 0);
        int y = 0, count = 99;
        // With no polygon the count is set to 0 and the span pointer is not used, so null is
        // accepted here.
        fill.GetNextSpans(&y, &count, nullptr);
        EXPECT_EQ(count, 0);
    }
    FScanFill fill;
    EXPECT_EQ(fill.Build(3, nullptr, nullptr), 0);
}

TEST(FScanFillTest, ZeroAreaPolygonsCoverNothing)
{
    const Polygon polygons[] = {
        {{0, 5, 10}, {0, 5, 10}},            // three points on one line
        {{2, 2, 2, 2}, {0, 6, 3, 9}},        // folded back on itself
        {{1, 6, 6, 6, 1}, {1, 1, 4, 1, 1}},  // a needle out and back along one line
    };
    for (int i = 0; i < 3; ++i) {
        for (int rule : {0, 1}) {
            const auto lines = Scan(polygons[i], rule);
            // These polygons do have edges and a height, so Build accepts them; only the covered
            // width is 0.
            EXPECT_FALSE(lines.empty()) << "polygon " << i;
            for (const auto& [y, spans] : lines) {
                EXPECT_EQ(Covered(spans), 0.0f)
                    << "polygon " << i << " rule " << rule << " y " << y;
            }
        }
    }
}

TEST(FScanFillTest, CoincidentVerticesChangeNothing)
{
    const Polygon plain{{1.25f, 7.5f, 6.0f, 2.0f}, {0.2f, 1.0f, 6.8f, 5.0f}};
    // Repeated points make edges of no length. They must drop out without touching the others, so
    // the spans are compared for exact equality and not within a tolerance.
    const Polygon doubled{{1.25f, 1.25f, 7.5f, 7.5f, 7.5f, 6.0f, 2.0f, 2.0f},
                          {0.2f, 0.2f, 1.0f, 1.0f, 1.0f, 6.8f, 5.0f, 5.0f}};
    for (int rule : {0, 1}) {
        const auto a = Scan(plain, rule);
        const auto b = Scan(doubled, rule);
        ASSERT_EQ(a.size(), b.size());
        for (const auto& [y, spans] : a) {
            ASSERT_EQ(b.at(y).size(), spans.size()) << y;
            for (size_t i = 0; i < spans.size(); ++i) {
                EXPECT_EQ(b.at(y)[i].x0, spans[i].x0);
                EXPECT_EQ(b.at(y)[i].x1, spans[i].x1);
            }
        }
    }
}

TEST(FScanFillTest, PentagramCentreDependsOnTheRule)
{
    // Star drawn by joining every second point of a regular pentagon around (20, 20).
    Polygon star;
    for (int k = 0; k < 5; ++k) {
        // The angle starts at a quarter turn, and k * 2 % 5 visits the corners in the order 0, 2,
        // 4, 1, 3, which makes the sides cross.
        const double a = 1.5707963267948966 + (k * 2 % 5) * 2 * 3.141592653589793 / 5;
        star.x.push_back(float(20 + 15 * std::cos(a)));
        star.y.push_back(float(20 + 15 * std::sin(a)));
    }
    const auto evenOdd = Scan(star, 0);
    const auto winding = Scan(star, 1);
    const std::vector<Span>& eo = evenOdd.at(20);
    const std::vector<Span>& nz = winding.at(20);
    auto covers = [](const std::vector<Span>& spans, float x) {
        for (const Span& s : spans) {
            if (s.x0 <= x && x <= s.x1) return true;
        }
        return false;
    };
    // The outline winds twice around the centre. Even-odd counts that as outside and leaves a gap
    // between two spans; non-zero winding fills it with one span.
    EXPECT_EQ(eo.size(), 2u);
    EXPECT_FALSE(covers(eo, 20.0f));
    ASSERT_EQ(nz.size(), 1u);
    EXPECT_TRUE(covers(nz, 20.0f));
    // The rules differ only inside the star, so the outer ends of the line must agree.
    EXPECT_EQ(nz[0].x0, eo.front().x0);
    EXPECT_EQ(nz[0].x1, eo.back().x1);
}

TEST(FScanFillTest, OrientationDoesNotMatter)
{
    // The same rectangle is listed in both directions, which flips the sign of its winding. Rule 1
    // must therefore test for not zero, and not for a positive count.
    const Polygon ccw{{2.25f, 7.75f, 7.75f, 2.25f}, {1, 1, 5, 5}};
    const Polygon cw{{2.25f, 2.25f, 7.75f, 7.75f}, {1, 5, 5, 1}};
    for (int rule : {0, 1}) {
        for (const Polygon* p : {&ccw, &cw}) {
            const auto lines = Scan(*p, rule);
            for (int y = 1; y <= 4; ++y) {
                ASSERT_EQ(lines.at(y).size(), 1u);
                EXPECT_EQ(lines.at(y)[0].x0, 2.25f);
                EXPECT_EQ(lines.at(y)[0].x1, 7.75f);
            }
            EXPECT_TRUE(lines.at(5).empty());
        }
    }
}

TEST(FScanFillTest, CombFillsEveryTooth)
{
    // A comb with 6 teeth of width 2 standing on a spine 2 high: 0,0 -> 0,8 -> 2,8 -> 2,2 ->
    // 4,2 -> 4,8 -> ... -> 22,8 -> 22,0. Above the spine each scanline holds 6 spans.
    Polygon shape{{0}, {0}};
    for (int t = 0; t < 6; ++t) {
        // Tooth t starts at x = 4t. Its left side rises from the point before it, and these three
        // points add the top and the right side.
        const float l = t * 4.0f;
        shape.x.insert(shape.x.end(), {l, l + 2, l + 2});
        shape.y.insert(shape.y.end(), {8, 8, 2});
        // The gap floor leads to the next tooth; after the sixth there is none, and the outline
        // goes down at x = 22.
        if (t < 5) {
            shape.x.push_back(l + 4);
            shape.y.push_back(2);
        }
    }
    shape.x.push_back(22);
    shape.y.push_back(0);
    for (int rule : {0, 1}) {
        const auto lines = Scan(shape, rule);
        for (int y = 0; y < 2; ++y) {
            ASSERT_EQ(lines.at(y).size(), 1u);
            EXPECT_EQ(Covered(lines.at(y)), 22.0f);
        }
        for (int y = 2; y < 8; ++y) {
            ASSERT_EQ(lines.at(y).size(), 6u) << y;
            EXPECT_EQ(Covered(lines.at(y)), 12.0f);
        }
    }
}

TEST(FScanFillTest, UnknownRuleReportsNoSpansButMovesOn)
{
    const Polygon triangle{{0, 10, 0}, {0, 0, 10}};
    FScanFill fill;
    ASSERT_EQ(fill.Build(3, triangle.x.data(), triangle.y.data()), 1);
    // An unknown rule is accepted here and shows up only as empty lines. The line number still
    // advances, so a loop over the range ends as usual.
    fill.SetFillRule(7);
    ASSERT_EQ(fill.BeginScan(), 1);
    Span spans[1];
    for (int expected = 0; expected <= 10; ++expected) {
        int y = -1, count = 99;
        fill.GetNextSpans(&y, &count, spans);
        EXPECT_EQ(y, expected);
        EXPECT_EQ(count, 0);
    }
}

TEST(FScanFillTest, SpansBeforeBeginScanAreEmpty)
{
    const Polygon triangle{{0, 10, 0}, {0, 0, 10}};
    FScanFill fill;
    ASSERT_EQ(fill.Build(3, triangle.x.data(), triangle.y.data()), 1);
    int y = -1, count = 99;
    fill.GetNextSpans(&y, &count, nullptr);
    EXPECT_EQ(count, 0);
    // A rebuild drops the tables of the earlier scan.
    ASSERT_EQ(fill.BeginScan(), 1);
    const Polygon larger{{0, 10, 10, 0, -5}, {0, 0, 10, 10, 5}};
    // The tables were made for three vertices and the new polygon has five. A scan has to begin
    // again before any spans come out.
    ASSERT_EQ(fill.Build(5, larger.x.data(), larger.y.data()), 1);
    count = 99;
    fill.GetNextSpans(&y, &count, nullptr);
    EXPECT_EQ(count, 0);
}

TEST(FScanFillTest, XRangeOfAPolygonFarOut)
{
    // Only heights have to fit a scanline number. These x values are far beyond an int and must
    // come back as the same floats.
    const Polygon far{{3e10f, 5e10f, 4e10f}, {0, 0, 10}};
    FScanFill fill;
    ASSERT_EQ(fill.Build(3, far.x.data(), far.y.data()), 1);
    float x0 = 0, x1 = 0;
    ASSERT_EQ(fill.GetXRange(&x0, &x1), 1);
    EXPECT_EQ(x0, 3e10f);
    EXPECT_EQ(x1, 5e10f);
}

}  // namespace
