/*
 * Exercises a growable 2D outline held in two parallel coordinate arrays with a closed flag:
 * storage and copying, measuring, editing, cutting, resampling and offsetting. Many tests are
 * tables whose rows Make turns into a polyline, which then goes through one operation and is
 * compared by ExpectPoints. The large equal-split test compares instead, bit for bit, with
 * SplitOneAtATime, a plain reference built on SplitAtLength. The random generator is shared state,
 * so outlines and draws that must repeat start from a fixed seed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "AllocationProbe.h"
#include "FPolyline.h"
#include "FRandom.h"

namespace {

struct Pt {
    float x, y;
};

// AddPoint returns 0 on success, so a failed append is reported here and not later as a puzzling
// wrong count. The flag is set last and adds no point: the closing side is implied.
FPolyline Make(std::vector<Pt> pts, bool closed)
{
    FPolyline p;
    for (const Pt& q : pts) EXPECT_EQ(p.AddPoint(q.x, q.y), 0);
    if (closed) p.SetClosed();
    return p;
}

void ExpectPoints(const FPolyline& p, std::vector<Pt> want, float tol = 1e-5f)
{
    // The count is asserted first because the loop indexes want by the polyline's count. A failed
    // ASSERT returns from this helper only, and the calling test carries on.
    ASSERT_EQ(p.GetCount(), (int)want.size());
    for (int i = 0; i < p.GetCount(); i++) {
        EXPECT_NEAR(p.x[i], want[i].x, tol) << "point " << i;
        EXPECT_NEAR(p.y[i], want[i].y, tol) << "point " << i;
    }
}

// Serves degenerate shapes whose exact result is not laid down, where the requirement is that no
// division by a zero length leaks out as NaN or infinity.
void ExpectFinite(const FPolyline& p)
{
    for (int i = 0; i < p.GetCount(); i++) {
        EXPECT_TRUE(std::isfinite(p.x[i]) && std::isfinite(p.y[i])) << "point " << i;
    }
}

const std::vector<Pt> kSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};  // counterclockwise, y up
// NaN makes every ordered comparison false, so a guard such as s < 0 does not catch it; the tables
// use it to demand explicit handling.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

TEST(FPolylineTest, ArraysGrowTogetherByAHundred)
{
    FPolyline p;
    EXPECT_EQ(p.capacity, 0);
    EXPECT_EQ(p.AddPoint(0, 0), 0);
    EXPECT_EQ(p.capacity, 100);
    // Points 2 to 100 fill the first block exactly, so the capacity must not move until the 101st
    // point asks for more.
    for (int i = 1; i < 100; i++) p.AddPoint((float)i, (float)-i);
    EXPECT_EQ(p.capacity, 100);
    p.AddPoint(100, -100);
    EXPECT_EQ(p.capacity, 200);
    ASSERT_EQ(p.GetCount(), 101);
    // x and y have opposite signs, so arrays that were swapped, or of which one was not carried
    // over while growing, would show.
    for (int i = 0; i <= 100; i++) {
        EXPECT_EQ(p.x[i], (float)i);
        EXPECT_EQ(p.y[i], (float)-i);
    }
}

TEST(FPolylineTest, GrowArrayTakesTheShortfallWhenLarger)
{
    std::unique_ptr<int[]> a(new int[3]{1, 2, 3});
    int capacity = 3;
    // Three slots are needed and three exist, so the same array comes back and the capacity stays.
    int* same = GrowArray(3, 3, &capacity, a, 10);
    EXPECT_EQ(same, a.get());
    EXPECT_EQ(capacity, 3);
    // One more slot is needed, less than the step of 10, so the step decides: 3 + 10 = 13.
    ASSERT_NE(GrowArray(3, 4, &capacity, a, 10), nullptr);
    EXPECT_EQ(capacity, 13);
    // Here 50 - 13 = 37 slots are short, more than the step, so the array grows to exactly 50.
    ASSERT_NE(GrowArray(3, 50, &capacity, a, 10), nullptr);
    EXPECT_EQ(capacity, 50);
    EXPECT_EQ(a[0], 1);
    EXPECT_EQ(a[2], 3);
}

TEST(FPolylineTest, CopiesOwnTheirArrays)
{
    FPolyline source = Make(kSquare, true);
    {
        FPolyline constructed(source);
        FPolyline assigned;
        // Gives the target arrays of its own, so that the assignment has old storage to replace.
        assigned.AddPoint(7, 7);
        assigned = source;
        EXPECT_NE(constructed.x.get(), source.x.get());
        EXPECT_NE(assigned.x.get(), source.x.get());
        // Writing through each copy and then checking the source shows that neither shares an
        // array with it.
        constructed.x[0] = 5;
        assigned.y[1] = 9;
        ExpectPoints(source, kSquare);
        EXPECT_EQ(constructed.IsClosed(), 1);
        EXPECT_EQ(assigned.IsClosed(), 1);
        ExpectPoints(assigned, {{0, 0}, {1, 9}, {1, 1}, {0, 1}});
        // Both copies die here; the source must keep working (AddressSanitizer catches a
        // shared or twice-freed array).
    }
    // Self-assignment must keep the points; the append afterwards shows that the storage is still
    // usable.
    source = source;
    ExpectPoints(source, kSquare);
    EXPECT_EQ(source.AddPoint(2, 2), 0);
    EXPECT_EQ(source.GetCount(), 5);
}

TEST(FPolylineTest, CopyCapacityIsWhatAppendingLeaves)
{
    FPolyline source;
    for (int i = 0; i < 150; i++) source.AddPoint((float)i, 0);
    source.RemovePoint(0);  // 149 points, capacity still 200
    FPolyline copy(source);
    EXPECT_EQ(copy.GetCount(), 149);
    // Appending 149 points one by one takes two blocks of 100, hence 200.
    EXPECT_EQ(copy.capacity, 200);
    FPolyline empty, target = Make(kSquare, true);
    // Assigning an empty outline must also clear the closed flag and the capacity, not just the
    // count.
    target = empty;
    EXPECT_EQ(target.GetCount(), 0);
    EXPECT_EQ(target.IsClosed(), 0);
    EXPECT_EQ(target.capacity, 0);
}

TEST(FPolylineTest, MoveHandsTheArraysOver)
{
    FPolyline source = Make(kSquare, true);
    // Taken before the move, since an equal pointer afterwards proves that the arrays changed
    // hands without being copied.
    const float* arrays = source.GetXArray();
    FPolyline moved(std::move(source));
    EXPECT_EQ(moved.GetXArray(), arrays);
    EXPECT_EQ(source.GetCount(), 0);
    // The capacity must drop to 0 together with the arrays: with a stale capacity the next
    // AddPoint would write through a null pointer.
    EXPECT_EQ(source.capacity, 0);
    EXPECT_EQ(source.GetXArray(), nullptr);
    EXPECT_EQ(source.AddPoint(1, 1), 0);
}

TEST(FPolylineTest, FreeLeavesAnEmptyOpenPolyline)
{
    FPolyline p = Make(kSquare, true);
    p.Free();
    EXPECT_EQ(p.GetCount(), 0);
    EXPECT_EQ(p.capacity, 0);
    EXPECT_EQ(p.IsClosed(), 0);
    EXPECT_EQ(p.GetXArray(), nullptr);
    EXPECT_EQ(p.AddPoint(3, 4), 0);
    EXPECT_EQ(p.GetCount(), 1);
}

TEST(FPolylineTest, RemovePointShiftsAndIgnoresBadIndices)
{
    FPolyline p = Make({{0, 0}, {1, 1}, {2, 2}}, false);
    // Index 3 equals the count, the first one past the end; it and -1 are ignored without an
    // error.
    p.RemovePoint(3);
    p.RemovePoint(-1);
    EXPECT_EQ(p.GetCount(), 3);
    p.RemovePoint(1);
    ExpectPoints(p, {{0, 0}, {2, 2}});
}

TEST(FPolylineTest, LengthTable)
{
    // A closed pair is walked both ways, 5 + 5 = 10. The repeated point adds a segment of length
    // 0, so that row gives 5 + 0 + 4 = 9.
    struct Case {
        const char* name;
        std::vector<Pt> pts;
        bool closed;
        float length;
    } cases[] = {
        {"closed square", kSquare, true, 4},
        {"open square", kSquare, false, 3},
        {"empty", {}, false, 0},
        {"empty closed", {}, true, 0},
        {"single point closed", {{3, 4}}, true, 0},
        {"zero-length segment", {{1, 1}, {1, 1}}, false, 0},
        {"closed pair walks back", {{0, 0}, {3, 4}}, true, 10},
        {"repeated point inside", {{0, 0}, {3, 4}, {3, 4}, {3, 0}}, false, 9},
    };
    for (const Case& c : cases) {
        FPolyline p = Make(c.pts, c.closed);
        EXPECT_FLOAT_EQ(p.GetLength(), c.length) << c.name;
    }
}

TEST(FPolylineTest, SegmentsWrapOnlyWhenClosed)
{
    FPolyline p = Make(kSquare, false);
    EXPECT_EQ(p.GetSegmentCount(), 3);
    p.SetClosed();
    EXPECT_EQ(p.GetSegmentCount(), 4);
    float sx[2], sy[2];
    // Segment 3 exists only in the closed outline: it runs from the last point (0, 1) back to
    // point 0, so its end index has to wrap.
    p.GetSegmentArrays(3, sx, sy);
    EXPECT_EQ(sx[0], 0.0f);
    EXPECT_EQ(sy[0], 1.0f);
    EXPECT_EQ(sx[1], 0.0f);
    EXPECT_EQ(sy[1], 0.0f);
    float x = 0, y = 0;
    // Segment 1 runs from (1, 0) to (1, 1), and a fraction of 0.25 along it gives (1, 0.25).
    p.GetPointOnSegment(1, 0.25f, &x, &y);
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_FLOAT_EQ(y, 0.25f);
    FPolyline empty;
    EXPECT_EQ(empty.GetSegmentCount(), 0);
    EXPECT_EQ(empty.GetSegmentLength(0), 0.0f);
}

TEST(FPolylineTest, PointAtLengthTable)
{
    // The closed square has length 4, so 5 wraps to 1 and 4000.5 wraps to 0.5. Negative, NaN and
    // infinite lengths write nothing, while an empty outline does write (0, 0). In the last row
    // the segment without length is passed over, and half of the remaining 2 gives (1, 2).
    struct Case {
        const char* name;
        std::vector<Pt> pts;
        bool closed;
        float s;
        Pt want;  // (-7, -7) means the outputs stay untouched
    } cases[] = {
        {"start", kSquare, true, 0, {0, 0}},
        {"first corner", kSquare, true, 1, {1, 0}},
        {"third side middle", kSquare, true, 2.5f, {0.5f, 1}},
        {"closing side", kSquare, true, 3.5f, {0, 0.5f}},
        {"laps round", kSquare, true, 5, {1, 0}},
        {"many laps", kSquare, true, 4000.5f, {0.5f, 0}},
        {"open end", kSquare, false, 3, {0, 1}},
        {"negative", kSquare, true, -1, {-7, -7}},
        {"NaN", kSquare, true, kNaN, {-7, -7}},
        {"infinite", kSquare, true, kInf, {-7, -7}},
        {"empty", {}, false, 2, {0, 0}},
        {"single point", {{3, 4}}, true, 2, {3, 4}},
        {"zero-length segment first", {{1, 1}, {1, 1}, {1, 3}}, false, 1, {1, 2}},
    };
    for (const Case& c : cases) {
        FPolyline p = Make(c.pts, c.closed);
        float x = -7, y = -7;
        p.GetPointAtLength(c.s, &x, &y);
        EXPECT_NEAR(x, c.want.x, 1e-4f) << c.name;
        EXPECT_NEAR(y, c.want.y, 1e-4f) << c.name;
    }
    // A length beyond float resolution must not walk forever.
    FPolyline square = Make(kSquare, true);
    float x = -7, y = -7;
    // Near 1e30 a float cannot register a change of 4, so taking off one lap at a time would make
    // no progress. The position within the lap is meaningless at this size, hence the check for
    // finite values alone.
    square.GetPointAtLength(1e30f, &x, &y);
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
}

TEST(FPolylineTest, PointCountForStepTable)
{
    // A closed outline rounds length over step: 4 / 0.3 = 13.3 gives 13, and 4 / 10 = 0.4 gives 0.
    // The open rows do not fall below 1, even for the empty outline. A step of zero, below zero or
    // NaN acts as 0.0001, so a length of 0.001 gives 10.
    struct Case {
        bool closed;
        std::vector<Pt> pts;
        float step;
        int want;
    } cases[] = {
        {true, kSquare, 1, 4},
        {true, kSquare, 0.3f, 13},
        {false, kSquare, 1, 3},
        {false, kSquare, 10, 1},
        {false, kSquare, 4, 2},
        {true, kSquare, 10, 0},
        {false, {}, 1, 1},
        {true, {}, 1, 0},
        {false, {{0, 0}, {0.001f, 0}}, 0, 10},
        {false, {{0, 0}, {0.001f, 0}}, -5, 10},
        {false, {{0, 0}, {0.001f, 0}}, kNaN, 10},
    };
    for (const Case& c : cases) {
        FPolyline p = Make(c.pts, c.closed);
        EXPECT_EQ(p.GetPointCountForStep(c.step), c.want) << c.step;
    }
}

TEST(FPolylineTest, WindingTable)
{
    // The area is positive for clockwise order with y up. The triangle has base 2 and height 4 and
    // runs counterclockwise, giving -4 wherever it lies. An area of 0 counts as clockwise, which
    // settles the empty and single-point rows.
    struct Case {
        const char* name;
        std::vector<Pt> pts;
        float area;
        int clockwise;
    } cases[] = {
        {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1, 1},
        {"counterclockwise square", {{1, 0}, {1, 1}, {0, 1}, {0, 0}}, -1, 0},
        {"empty", {}, 0, 1},
        {"single point", {{2, 3}}, 0, 1},
        {"offset triangle", {{10, 10}, {12, 10}, {10, 14}}, -4, 0},
    };
    for (const Case& c : cases) {
        // The closing edge counts whatever the flag says.
        FPolyline p = Make(c.pts, false);
        EXPECT_FLOAT_EQ(p.GetSignedArea(), c.area) << c.name;
        EXPECT_EQ(p.IsClockwise(), c.clockwise) << c.name;
    }
}

TEST(FPolylineTest, RangesAndDistances)
{
    FPolyline p = Make({{2, -1}, {-3, 4}, {5, 0}}, false);
    float lo, hi;
    p.GetXRange(lo, hi);
    EXPECT_EQ(lo, -3.0f);
    EXPECT_EQ(hi, 5.0f);
    p.GetYRange(&lo, &hi);
    EXPECT_EQ(lo, -1.0f);
    EXPECT_EQ(hi, 4.0f);
    // From (2, -1) to (5, 0) the differences are 3 and 1, so the square is 9 + 1 = 10.
    EXPECT_FLOAT_EQ(p.GetSquaredDistanceBetween(0, 2), 10.0f);
    EXPECT_FLOAT_EQ(p.GetDistanceToPoint(2, 3, 0), 4.0f);
    FPolyline line = Make({{0, 0}, {4, 0}}, false);
    // The point lies beyond the end at x = 4, yet the result is the plain height of 3: the
    // distance is to the endless line and not to the segment.
    EXPECT_FLOAT_EQ(line.GetDistanceToLine(10, -3, 0, 1), 3.0f);

    FPolyline empty;
    // An empty outline gives an inverted range, low above high, so a caller must check for points
    // before using it as an extent.
    empty.GetXRange(&lo, &hi);
    EXPECT_EQ(lo, 1e10f);
    EXPECT_EQ(hi, -1e10f);
    float x = -7, y = -7;
    empty.GetPoint(0, &x, &y);
    // Index 3 equals the count, so this call, like the one on the empty outline, must leave both
    // outputs alone.
    p.GetPoint(3, x, y);
    EXPECT_EQ(x, -7.0f);
    EXPECT_EQ(y, -7.0f);
    float xs[4] = {}, ys[4] = {};
    // Ten points are asked for but three exist. The arrays have room for four, so the copy must
    // stop at the count, and the fourth slot keeps its 0.
    p.GetPoints(10, xs, ys);
    EXPECT_EQ(xs[2], 5.0f);
    EXPECT_EQ(xs[3], 0.0f);
}

TEST(FPolylineTest, FreeDistanceFunctions)
{
    EXPECT_FLOAT_EQ(GetDistance2D(0, 0, 3, 4), 5.0f);
    EXPECT_FLOAT_EQ(GetDistanceToLine2D(1, 5, 0, 0, 2, 0), 5.0f);
    // A line through two coincident points measures to the point.
    EXPECT_FLOAT_EQ(GetDistanceToLine2D(3, 4, 0, 0, 0, 0.00001f), 5.0f);
    float x = 1, y = 1;
    // A segment without length has no side to move towards, so the point stays despite the
    // distance of 5.
    OffsetPointFromSegment(&x, &y, 0, 0, 0, 0, 5, 0);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 1.0f);
    OffsetPointFromSegment(&x, &y, 0, 0, 2, 0, 1, 0);  // right of +x is -y
    EXPECT_FLOAT_EQ(y, 0.0f);
    // The last argument picks the side: 0 moved y from 1 down to 0, and 1 moves it back up to 1.
    OffsetPointFromSegment(&x, &y, 0, 0, 2, 0, 1, 1);
    EXPECT_FLOAT_EQ(y, 1.0f);
}

TEST(FPolylineTest, ReverseKeepsTheStart)
{
    FPolyline p = Make({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, true);
    p.Reverse();
    // Point 0 stays and the rest turn round, so a closed outline is the same ring walked the other
    // way from the same start.
    ExpectPoints(p, {{0, 0}, {3, 0}, {2, 0}, {1, 0}});
    FPolyline empty;
    empty.Reverse();
    EXPECT_EQ(empty.GetCount(), 0);
}

TEST(FPolylineTest, RotateStartTable)
{
    const std::vector<Pt> four = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    // In a closed outline the point at index i moves to (i + shift) modulo the count: 6 over four
    // points acts as 2, and -1 makes the second point the first. An open outline is left alone,
    // since rotating it would join its two ends.
    struct Case {
        bool closed;
        int shift;
        std::vector<Pt> want;
    } cases[] = {
        {true, 1, {{3, 0}, {0, 0}, {1, 0}, {2, 0}}},
        {true, 4, four},
        {true, 6, {{2, 0}, {3, 0}, {0, 0}, {1, 0}}},
        {true, -1, {{1, 0}, {2, 0}, {3, 0}, {0, 0}}},
        {false, 1, four},
    };
    for (const Case& c : cases) {
        FPolyline p = Make(four, c.closed);
        p.RotateStart(c.shift);
        ExpectPoints(p, c.want);
    }
    FPolyline empty;
    empty.SetClosed();
    // The closed flag takes this past the rule for open outlines, so the count of 0 must be caught
    // before it divides the shift.
    empty.RotateStart(3);
    EXPECT_EQ(empty.GetCount(), 0);
}

TEST(FPolylineTest, ScaleAndTranslate)
{
    FPolyline p = Make({{1, 2}, {3, 4}}, false);
    p.Scale(2, -1);
    p.Translate(1, 1);
    // Scaling is about the origin with a factor for each axis, then the shift is added: (1, 2)
    // becomes (2, -2) and then (3, -1).
    ExpectPoints(p, {{3, -1}, {7, -3}});
}

TEST(FPolylineTest, RemoveNearDuplicatesTable)
{
    // In the second row 0.6 is within 1.0 of the kept 0 and goes, 1.2 is far enough and stays, and
    // 1.8 is then measured from 1.2 and goes. A closed outline also drops points at its tail that
    // lie near the start, while an open one keeps them. One point remains even when they all
    // coincide.
    struct Case {
        const char* name;
        std::vector<Pt> pts;
        bool closed;
        float tolerance;
        std::vector<Pt> want;
    } cases[] = {
        {"near duplicate", {{0, 0}, {0, 0.00001f}, {1, 0}}, false, 1e-4f, {{0, 0}, {1, 0}}},
        {"measured from the kept point",
         {{0, 0}, {0.6f, 0}, {1.2f, 0}, {1.8f, 0}},
         false,
         1.0f,
         {{0, 0}, {1.2f, 0}}},
        {"closed tail near the start",
         {{0, 0}, {5, 0}, {5, 5}, {0.2f, 0.1f}, {0.1f, 0}},
         true,
         0.5f,
         {{0, 0}, {5, 0}, {5, 5}}},
        {"open tail stays", {{0, 0}, {5, 0}, {0.1f, 0}}, false, 0.5f, {{0, 0}, {5, 0}, {0.1f, 0}}},
        {"all together closed", {{1, 1}, {1, 1}, {1, 1}}, true, 1e-4f, {{1, 1}}},
        {"empty", {}, true, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FPolyline p = Make(c.pts, c.closed);
        p.RemoveNearDuplicates(c.tolerance);
        ExpectPoints(p, c.want);
    }
}

TEST(FPolylineTest, SimplifyTable)
{
    // In a closed outline the start is judged like any other point: (1, 0) lies between its
    // neighbours (0, 0) and (2, 0), so it goes and the outline then starts at (2, 0). The two ends
    // of an open outline have a neighbour on one side only and stay.
    struct Case {
        const char* name;
        std::vector<Pt> pts;
        bool closed;
        std::vector<Pt> want;
    } cases[] = {
        {"open run", {{0, 0}, {1, 0}, {2, 0}, {3, 1}}, false, {{0, 0}, {2, 0}, {3, 1}}},
        {"closed square with midpoints",
         {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}},
         true,
         {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
        {"closed start mid-edge",
         {{1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}},
         true,
         {{2, 0}, {2, 2}, {0, 2}, {0, 0}}},
        {"open start mid-edge stays",
         {{1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}},
         false,
         {{1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}},
        {"two points", {{0, 0}, {1, 0}}, false, {{0, 0}, {1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FPolyline p = Make(c.pts, c.closed);
        p.RemoveCollinearPoints();
        ExpectPoints(p, c.want);
    }
}

TEST(FPolylineTest, SplitAtLengthTable)
{
    const std::vector<Pt> bend = {{0, 0}, {1, 0}, {1, 1}};
    // The bend has length 2. A cut at 1.5 lies half way along the second segment, and the cut
    // point (1, 0.5) ends one part and starts the other. A cut on a vertex uses that vertex
    // without repeating it. At or beyond either end, one part is the whole outline and the other
    // is empty.
    struct Case {
        const char* name;
        float s;
        std::vector<Pt> first, second;
    } cases[] = {
        {"inside a segment", 1.5f, {{0, 0}, {1, 0}, {1, 0.5f}}, {{1, 0.5f}, {1, 1}}},
        {"on a vertex", 1.0f, {{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}},
        {"at the start", 0, {}, bend},
        {"before the start", -3, {}, bend},
        {"at the end", 2, bend, {}},
        {"past the end", 9, bend, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FPolyline p = Make(bend, false);
        // Both outputs start with a stray point and the closed flag, so contents the split failed
        // to replace would show.
        FPolyline first = Make({{9, 9}}, true), second = Make({{9, 9}}, true);
        EXPECT_EQ(p.SplitAtLength(c.s, first, second), 0);
        ExpectPoints(first, c.first);
        ExpectPoints(second, c.second);
    }
    FPolyline p = Make(bend, false), first, second;
    EXPECT_EQ(p.SplitAtLength(kNaN, first, second), -1);
}

TEST(FPolylineTest, SplitKeepsOrMakesOpen)
{
    FPolyline square = Make(kSquare, true);
    FPolyline first, second;
    // A whole copy keeps the closed flag; a real cut gives open pieces, the second running back
    // to the start.
    EXPECT_EQ(square.SplitAtLength(0, first, second), 0);
    EXPECT_EQ(second.IsClosed(), 1);
    // At 3.5 the cut falls on the closing side at (0, 0.5). The second part therefore needs the
    // start appended as its last point, and it must lose the closed flag left by the call before.
    EXPECT_EQ(square.SplitAtLength(3.5f, first, second), 0);
    EXPECT_EQ(first.IsClosed(), 0);
    EXPECT_EQ(second.IsClosed(), 0);
    ExpectPoints(second, {{0, 0.5f}, {0, 0}});
    ExpectPoints(first, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.5f}});
}

TEST(FPolylineTest, SplitIntoItself)
{
    FPolyline p = Make({{0, 0}, {4, 0}}, false);
    FPolyline other;
    // The source is also the first output, so both parts must be worked out before either is
    // stored; otherwise the points meant for the second would be lost.
    EXPECT_EQ(p.SplitAtLength(1, p, other), 0);
    ExpectPoints(p, {{0, 0}, {1, 0}});
    ExpectPoints(other, {{1, 0}, {4, 0}});
    FPolyline q = Make({{0, 0}, {4, 0}}, false);
    // With nothing before the cut the first output is emptied, and here that is the source, so the
    // whole copy must be taken beforehand.
    EXPECT_EQ(q.SplitAtLength(0, q, other), 0);
    EXPECT_EQ(q.GetCount(), 0);
    ExpectPoints(other, {{0, 0}, {4, 0}});
}

TEST(FPolylineTest, SplitAtSegmentRejectsBadSegments)
{
    FPolyline p = Make(kSquare, false);
    FPolyline first = Make({{9, 9}}, false), second;
    // An open outline of four points has segments 0 to 2. Segment 3 would be valid only if it were
    // closed.
    EXPECT_EQ(p.SplitAtSegment(3, 0.5f, first, second), -3);
    EXPECT_EQ(p.SplitAtSegment(-1, 0.5f, first, second), -3);
    // A rejected call leaves its outputs as they were.
    ExpectPoints(first, {{9, 9}});
    FPolyline empty;
    EXPECT_EQ(empty.SplitAtSegment(0, 0, first, second), -3);
    // A zero-length segment cuts at its start.
    FPolyline stutter = Make({{0, 0}, {0, 0}, {2, 0}}, false);
    // The fraction of 1 has no effect on a segment without length: the first part is the lone
    // start, and the second does not repeat the doubled point.
    EXPECT_EQ(stutter.SplitAtSegment(0, 1, first, second), 0);
    ExpectPoints(first, {{0, 0}});
    ExpectPoints(second, {{0, 0}, {2, 0}});
}

TEST(FPolylineTest, SplitEqualSquareIntoSides)
{
    FPolyline square = Make(kSquare, true);
    FPolyline out[4];
    ASSERT_EQ(square.SplitEqual(4, out), 0);
    // The length of 4 in four pieces gives cuts at 1, 2 and 3, right on the corners, so a side
    // must not gain a doubled corner. The last side comes from the closing segment.
    const std::vector<Pt> sides[4] = {
        {{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}, {{1, 1}, {0, 1}}, {{0, 1}, {0, 0}}};
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out[i].IsClosed(), 0);
        ExpectPoints(out[i], sides[i]);
    }
}

TEST(FPolylineTest, SplitEqualTable)
{
    struct Case {
        const char* name;
        std::vector<Pt> pts;
        bool closed;
        int n;
        // A count below 1 is refused with -4, while an outline without points or length succeeds
        // and gives pieces of length 0.
        int status;
        std::vector<float> lengths;
    } cases[] = {
        {"open line in three", {{0, 0}, {3, 0}}, false, 3, 0, {1, 1, 1}},
        {"bend in two", {{0, 0}, {1, 0}, {1, 1}}, false, 2, 0, {1, 1}},
        {"none", kSquare, true, 0, -4, {}},
        {"negative", kSquare, true, -2, -4, {}},
        {"empty", {}, false, 3, 0, {0, 0, 0}},
        {"single point", {{1, 1}}, true, 2, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FPolyline p = Make(c.pts, c.closed);
        // Keeps at least one element: a count of -2 turned into a size would ask for an enormous
        // vector.
        std::vector<FPolyline> out(std::max(c.n, 1));
        EXPECT_EQ(p.SplitEqual(c.n, out.data()), c.status);
        for (size_t i = 0; i < c.lengths.size(); i++) {
            EXPECT_NEAR(out[i].GetLength(), c.lengths[i], 1e-5f) << i;
            EXPECT_EQ(out[i].IsClosed(), 0);
        }
    }
    FPolyline square = Make(kSquare, true), one;
    // A single piece is the whole outline and keeps its closed flag, whereas pieces from a real
    // cut are open.
    EXPECT_EQ(square.SplitEqual(1, &one), 0);
    EXPECT_EQ(one.IsClosed(), 1);
    ExpectPoints(one, kSquare);
}

// The pieces as the cutting into equal pieces is laid down: the remainder cut at the piece's length
// again and again, each first part a piece, the remainder the last.
int SplitOneAtATime(const FPolyline& p, int n, std::vector<FPolyline>& out)
{
    out.assign((size_t)n, FPolyline());
    // The length is taken once from the whole outline. Recomputing it from the remainder would
    // round differently and break the bit-for-bit comparison.
    float piece = p.GetLength() / (float)n;
    FPolyline rest(p);
    for (int i = 0; i < n - 1; i++) {
        FPolyline head, tail;
        int status = rest.SplitAtLength(piece, head, tail);
        if (status != 0) return status;
        out[(size_t)i] = std::move(head);
        // After a real cut the remainder is open and already runs back to the start, so the
        // closing side of a ring is not counted again in later rounds.
        rest = std::move(tail);
    }
    out[(size_t)n - 1] = std::move(rest);
    // This opens a single piece too, where SplitEqual keeps it closed, so the counts compared with
    // this reference begin at 2.
    for (FPolyline& q : out) q.SetOpen();
    return 0;
}

// Identical to the last bit, capacity and flag included.
void ExpectSamePolyline(const FPolyline& got, const FPolyline& want)
{
    ASSERT_EQ(got.GetCount(), want.GetCount());
    EXPECT_EQ(got.IsClosed(), want.IsClosed());
    EXPECT_EQ(got.capacity, want.capacity);
    // Empty outlines may hold null arrays, and memcmp must not be given a null pointer even for a
    // size of 0.
    if (want.GetCount() == 0) return;
    EXPECT_EQ(std::memcmp(got.GetXArray(), want.GetXArray(), sizeof(float) * want.GetCount()), 0);
    EXPECT_EQ(std::memcmp(got.GetYArray(), want.GetYArray(), sizeof(float) * want.GetCount()), 0);
}

// A wobbly ring of n points about (cx, cy), or its first three quarters left open; every step-th
// point is followed by one near duplicate of it (within the duplicate tolerance) and every
// (step + 1)-th by an exact one.
FPolyline Wobbly(int n, float radius, bool closed, int step, uint32_t seed)
{
    // Seeding on each call makes the outline depend on the arguments alone, whatever drew from the
    // shared generator before.
    MtSeed(seed);
    FPolyline p;
    const int points = closed ? n : n * 3 / 4;
    for (int i = 0; i < points; i++) {
        const double a = 6.283185307179586 * i / n;
        // The draw lies in 0 to 1, so the radius varies between 0.9 and 1.1 times the one given.
        const float r = radius * (float)(1.0 + 0.2 * (MtNextClosed01() - 0.5));
        const float x = 500.0f + r * (float)std::cos(a), y = 300.0f + r * (float)std::sin(a);
        EXPECT_EQ(p.AddPoint(x, y), 0);
        // The shift is 5e-5 long. For coordinates from 256 to 512 neighbouring floats are about
        // 3e-5 apart, so it comes to roughly one step there.
        if (step > 0 && i % step == 0) EXPECT_EQ(p.AddPoint(x + 4e-5f, y - 3e-5f), 0);
        // This copy follows the near duplicate, if there is one, and so returns to the original
        // position. Point 0 satisfies both conditions and appears three times.
        if (step > 0 && i % (step + 1) == 0) EXPECT_EQ(p.AddPoint(x, y), 0);
    }
    if (closed) p.SetClosed();
    return p;
}

// However many pieces, and whatever near duplicates the outline holds, the pieces are exactly
// those of cutting the remainder one piece at a time: pieces longer than the segments and shorter,
// more pieces than points, pieces too short to cut, and a remainder that floating point leaves
// too short for the last pieces.
TEST(FPolylineTest, SplitEqualGivesThePiecesOfCuttingOneAtATime)
{
    // The bend of length 2 in 30000 pieces makes each 6.7e-5 long, and the square in 40000 makes
    // each 1e-4. The last row has length 0, so the piece length is 0 as well.
    struct Case {
        const char* name;
        FPolyline line;
        std::vector<int> counts;
    } cases[] = {
        {"closed ring", Wobbly(700, 120.0f, true, 7, 11), {2, 3, 7, 50, 333, 700, 2501}},
        {"open arc", Wobbly(700, 80.0f, false, 5, 12), {2, 9, 64, 525, 4000}},
        {"ring without duplicates", Wobbly(400, 60.0f, true, 0, 13), {5, 400, 401, 977}},
        {"every point doubled", Wobbly(300, 30.0f, true, 1, 14), {3, 150, 600, 1800}},
        {"pieces shorter than the tolerance", Make({{0, 0}, {1, 0}, {1, 1}}, false), {30000}},
        {"square", Make(kSquare, true), {2, 4, 8, 40000}},
        {"a segment of nothing", Make({{2, 2}, {2, 2}, {2, 2}}, true), {2, 5}},
    };
    for (const Case& c : cases) {
        for (int n : c.counts) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(n) + " pieces");
            std::vector<FPolyline> want, got((size_t)n);
            const int status = SplitOneAtATime(c.line, n, want);
            // The statuses must agree before pieces are compared; after a failure the reference
            // has returned early with its list partly filled, so that count is skipped.
            ASSERT_EQ(c.line.SplitEqual(n, got.data()), status);
            if (status != 0) continue;
            for (int i = 0; i < n; i++) {
                SCOPED_TRACE(i);
                ExpectSamePolyline(got[(size_t)i], want[(size_t)i]);
            }
        }
    }
}

// Cutting a long outline into many pieces copies each point a few times, not once for every piece
// cut before it: the memory asked for stays within a few copies of the outline and a smallest
// polyline for each piece.
TEST(FPolylineTest, SplitEqualTakesMemoryInProportionToTheOutline)
{
    const FPolyline ring = Wobbly(20000, 3000.0f, true, 9, 21);
    const int n = 2000;
    std::vector<FPolyline> pieces((size_t)n);
    // Created once the ring and the empty pieces exist, so that the split is the work being
    // measured.
    AllocationProbe probe;
    ASSERT_EQ(ring.SplitEqual(n, pieces.data()), 0);
    const size_t outline = 2 * sizeof(float) * (size_t)ring.GetCount();
    const size_t smallest = 2 * sizeof(float) * 100;
    // The ring has 20000 points and 4223 duplicates, about 194 KB, and a smallest polyline takes
    // 800 bytes, so the limit is near 2.4 MB. Copying the remainder for each of the 2000 pieces
    // would come to some 190 MB.
    EXPECT_LE(probe.TotalBytes(), 4 * outline + (size_t)n * smallest);
    double total = 0.0;
    for (const FPolyline& p : pieces) total += p.GetLength();
    // The pieces together must still cover the ring; the tolerance is relative because each cut
    // point is rounded to a float.
    EXPECT_NEAR(total, ring.GetLength(), 1e-4 * ring.GetLength());
}

TEST(FPolylineTest, ResampleTable)
{
    // Length over step is rounded to whole intervals, which are then evened out: 1 / 0.3 gives 3
    // intervals and so 4 points on an open line, but a closed outline has as many points as
    // intervals. New points are spaced along the outline, so corners can be lost. A closed outline
    // whose count rounds to 0 shrinks to its start, and a zero or NaN step acts as 0.0001.
    struct Case {
        const char* name;
        std::vector<Pt> pts;
        bool closed;
        float step;
        // An outline with fewer points than this is not resampled.
        int minPoints;
        // 0 accepts any count, 1 wants an odd count and 2 an even one, reached by adding a point.
        // The square at step 1 would get 4 points; made odd it gets 5, spaced 4 / 5 = 0.8 apart.
        int parity;
        std::vector<Pt> want;
    } cases[] = {
        {"open line thirds",
         {{0, 0}, {1, 0}},
         false,
         0.3f,
         2,
         0,
         {{0, 0}, {1 / 3.0f, 0}, {2 / 3.0f, 0}, {1, 0}}},
        {"closed square corners", kSquare, true, 1, 3, 0, kSquare},
        {"closed square halves",
         kSquare,
         true,
         0.5f,
         3,
         0,
         {{0, 0}, {0.5f, 0}, {1, 0}, {1, 0.5f}, {1, 1}, {0.5f, 1}, {0, 1}, {0, 0.5f}}},
        {"open across a corner",
         {{0, 0}, {1, 0}, {1, 1}},
         false,
         0.5f,
         2,
         0,
         {{0, 0}, {0.5f, 0}, {1, 0}, {1, 0.5f}, {1, 1}}},
        {"open step too long", {{0, 0}, {1, 0}}, false, 5, 2, 0, {{0, 0}, {1, 0}}},
        {"odd count kept", {{0, 0}, {1, 0}}, false, 0.5f, 2, 1, {{0, 0}, {0.5f, 0}, {1, 0}}},
        {"made even",
         {{0, 0}, {1, 0}},
         false,
         0.5f,
         2,
         2,
         {{0, 0}, {1 / 3.0f, 0}, {2 / 3.0f, 0}, {1, 0}}},
        {"closed made odd",
         kSquare,
         true,
         1,
         3,
         1,
         {{0, 0}, {0.8f, 0}, {1, 0.6f}, {0.6f, 1}, {0, 0.8f}}},
        {"closed step too long", kSquare, true, 10, 3, 0, {{0, 0}}},
        {"too few points", {{0, 0}, {1, 0}}, true, 0.1f, 3, 0, {{0, 0}, {1, 0}}},
        {"empty", {}, false, 1, 0, 0, {}},
        {"single point", {{2, 2}}, false, 1, 0, 0, {{2, 2}}},
        {"only duplicates", {{2, 2}, {2, 2}}, false, 1, 0, 0, {{2, 2}}},
        {"zero step",
         {{0, 0}, {0.0004f, 0}},
         false,
         0,
         2,
         0,
         {{0, 0}, {0.0001f, 0}, {0.0002f, 0}, {0.0003f, 0}, {0.0004f, 0}}},
        {"NaN step",
         {{0, 0}, {0.0002f, 0}},
         false,
         kNaN,
         2,
         0,
         {{0, 0}, {0.0001f, 0}, {0.0002f, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FPolyline p = Make(c.pts, c.closed);
        EXPECT_EQ(p.ResampleWithParity(c.step, c.minPoints, c.parity), 0);
        ExpectPoints(p, c.want, 1e-5f);
        // The flag survives even when a closed outline shrinks to a single point.
        EXPECT_EQ(p.IsClosed(), c.closed ? 1 : 0);
    }
}

TEST(FPolylineTest, ResampleUsesTheMinimumForItsKind)
{
    FPolyline pair = Make({{0, 0}, {1, 0}}, true);
    EXPECT_EQ(pair.Resample(0.1f), 0);
    EXPECT_EQ(pair.GetCount(), 2);  // a closed outline needs three points
    FPolyline open = Make({{0, 0}, {1, 0}}, false);
    EXPECT_EQ(open.Resample(0.1f), 0);
    EXPECT_EQ(open.GetCount(), 11);
    // Compared exactly: the last point must be the original end, without rounding gathered over
    // ten steps.
    EXPECT_EQ(open.x[10], 1.0f);
}

TEST(FPolylineTest, OffsetMovesCornersAwayFromTheCentreWhateverTheWinding)
{
    // The same corners as kSquare in the opposite order. A positive distance must grow both, so
    // the side to move to has to follow from the winding.
    const std::vector<Pt> clockwise = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const auto& pts : {kSquare, clockwise}) {
        for (int mitred : {0, 1}) {
            SCOPED_TRACE(mitred);
            FPolyline p = Make(pts, true);
            ASSERT_EQ(p.OffsetWithMode(1, mitred), 0);
            ASSERT_EQ(p.GetCount(), 4);
            for (int i = 0; i < 4; i++) {
                // Comparing by index also requires that the offset keeps the order and the start.
                // A corner begins about 0.707 from the centre and ends at 1.707, or at 2.121 when
                // mitred.
                float before = GetDistance2D(pts[i].x, pts[i].y, 0.5f, 0.5f);
                float after = GetDistance2D(p.x[i], p.y[i], 0.5f, 0.5f);
                // Along the chord normal a corner moves 1; a mitred corner moves sqrt(2).
                EXPECT_NEAR(after - before, mitred ? std::sqrt(2.0f) : 1.0f, 1e-5f) << i;
            }
        }
    }
    FPolyline mitred = Make(kSquare, true);
    mitred.OffsetWithMode(1, 1);
    ExpectPoints(mitred, {{-1, -1}, {2, -1}, {2, 2}, {-1, 2}});
    FPolyline inward = Make(kSquare, true);
    // A negative distance shrinks: each side moves in by 0.25, leaving a square of side 0.5.
    inward.OffsetWithMode(-0.25f, 1);
    ExpectPoints(inward, {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}});
}

TEST(FPolylineTest, OffsetDegenerateTable)
{
    // Having nothing to offset is a success, with status 0. Duplicates are removed from a closed
    // outline before anything else, even for a distance of 0, so four equal points end as one.
    // Outlines with fewer than three points do not move.
    struct Case {
        const char* name;
        std::vector<Pt> pts;
        bool closed;
        float distance;
        std::vector<Pt> want;
    } cases[] = {
        {"zero distance", kSquare, true, 0, kSquare},
        {"open is left alone", kSquare, false, 1, kSquare},
        {"empty", {}, true, 1, {}},
        {"single point", {{1, 1}}, true, 1, {{1, 1}}},
        {"two points", {{0, 0}, {1, 0}}, true, 1, {{0, 0}, {1, 0}}},
        {"all one point", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, true, 1, {{1, 1}}},
        {"duplicates dropped first", {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}, true, 0, kSquare},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int mitred : {0, 1}) {
            FPolyline p = Make(c.pts, c.closed);
            EXPECT_EQ(p.OffsetWithMode(c.distance, mitred), 0);
            ExpectPoints(p, c.want);
        }
    }
    // A spike folding back on itself has parallel edges at its tip and chords of zero length.
    for (int mitred : {0, 1}) {
        // The near-coincident points are not next to each other in the list, so removing
        // duplicates leaves them in and the corner arithmetic has to cope with them.
        FPolyline spike =
            Make({{0, 0}, {2, 0}, {0, 0.00001f}, {0, 1}, {2, 1}, {0, 1.00001f}}, true);
        EXPECT_EQ(spike.OffsetWithMode(0.5f, mitred), 0);
        ExpectFinite(spike);
    }
}

TEST(FPolylineTest, MitredCornerFallbacks)
{
    // Straight on: the edges are parallel, so the vertex moves along the second edge's normal.
    float x = 1, y = 0;
    // The neighbours are (0, 0) and (2, 0), and side 0 is the right of +x, so the vertex drops by
    // 1.
    OffsetCorner(&x, &y, 0, 0, 2, 0, 1, 0);
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_FLOAT_EQ(y, -1.0f);
    // A zero-length edge leaves the vertex in place.
    x = 1, y = 0;
    // The previous neighbour is the vertex itself, so the first edge has no direction and no
    // corner can be worked out.
    OffsetCorner(&x, &y, 1, 0, 2, 0, 1, 0);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 0.0f);
}

// A constant clock makes the seed known, so the test can replay the same draws afterwards.
uint32_t FixedClock() { return 4242; }

TEST(FPolylineTest, JitterReseedsAndDrawsOncePerPointLeavingThePoints)
{
    // The clock source is shared by the whole process, so the old one is kept and put back before
    // the checks; otherwise later tests would inherit the fixed clock.
    RandomClockSource previous = SetRandomClockSource(FixedClock);
    FPolyline p = Make(kSquare, true);
    p.Jitter(0.5f);
    // The next draw shows how many Jitter used, so it must be taken before the second Jitter
    // reseeds the generator.
    double afterSquare = MtNextClosed01();
    FPolyline empty;
    empty.Jitter(0.5f);
    double afterEmpty = MtNextClosed01();
    SetRandomClockSource(previous);

    ExpectPoints(p, kSquare);
    MtSeed(4242);
    double draws[5];
    for (double& d : draws) d = MtNextClosed01();
    // Four points used draws 0 to 3, so the next is draw 4. The empty outline reseeded but drew
    // nothing, which leaves draw 0 as its next.
    EXPECT_EQ(afterSquare, draws[4]);
    EXPECT_EQ(afterEmpty, draws[0]);
}

}  // namespace
