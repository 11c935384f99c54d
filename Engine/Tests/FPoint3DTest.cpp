/*
 * Checks points and segments in space: distance, comparison by chosen coordinates, copying, and
 * moving a segment's ends along its own line. Expected values come from 3-4-5 triangles, so many
 * comparisons can be exact, and the tolerant ones cover results such as 0.6 that binary floats
 * cannot hold. Segments too short to have a direction get a test of their own, because Extend must
 * then leave both ends where they are.
 */
#include "FPoint3D.h"

#include <gtest/gtest.h>

namespace {

TEST(FPoint3DTest, DistancesAndComparisons)
{
    const FPoint3D a(1.0f, 2.0f, 3.0f);
    const FPoint3D b(4.0f, 6.0f, 3.0f);
    EXPECT_EQ(FPoint3D::GetSquaredDistance(a, b), 25.0f);
    EXPECT_EQ(FPoint3D::GetDistance(a, b), 5.0f);
    EXPECT_EQ(FPoint3D::IsEqual(a, a), 1);
    EXPECT_EQ(FPoint3D::IsEqual(a, b), 0);
    // Only z agrees; x and y differ.
    EXPECT_EQ(FPoint3D::IsEqualAt(a, b, 2, 2), 1);
    // Coordinate 2 agrees but coordinate 0 does not (1 against 4), so one match of the two is not
    // enough.
    EXPECT_EQ(FPoint3D::IsEqualAt(a, b, 0, 2), 0);
    // An index outside 0..2 reads z rather than past the record.
    EXPECT_EQ(FPoint3D::IsEqualAt(a, b, 7, -1), 1);
}

TEST(FPoint3DTest, SettersCopiesAndOffset)
{
    FPoint3D p;
    p.Set(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(p.IsZero(), 1);
    // These offsets are exact in binary, so the values can be compared exactly after passing from
    // p through q to r.
    p.Offset(1.5f, -2.0f, 0.25f);
    EXPECT_EQ(p.IsZero(), 0);
    FPoint3D q;
    p.CopyTo(q);
    float x, y, z;
    q.Get(&x, &y, &z);
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(y, -2.0f);
    EXPECT_EQ(z, 0.25f);
    FPoint3D r(9.0f, 9.0f, 9.0f);
    r.Copy(q);
    EXPECT_EQ(FPoint3D::IsEqual(r, p), 1);
}

TEST(FSegment3DTest, DirectionAndLength)
{
    FSegment3D s;
    s.Set(1.0f, 1.0f, 1.0f, 4.0f, 5.0f, 1.0f);
    EXPECT_EQ(s.GetDX(), 3.0f);
    EXPECT_EQ(s.GetDY(), 4.0f);
    EXPECT_EQ(s.GetDZ(), 0.0f);
    EXPECT_EQ(s.GetLength(), 5.0f);
    float ux, uy, uz;
    s.GetDirection(&ux, &uy, &uz);
    EXPECT_FLOAT_EQ(ux, 0.6f);
    EXPECT_FLOAT_EQ(uy, 0.8f);
    EXPECT_EQ(uz, 0.0f);
}

TEST(FSegment3DTest, TinySegmentHasNoDirectionAndDoesNotMove)
{
    FSegment3D s;
    // The ends differ by about 1e-6 in x, so this needs a length threshold; a test for exactly
    // zero would let it through.
    s.Set(2.0f, 2.0f, 2.0f, 2.000001f, 2.0f, 2.0f);
    // Starting at 9 proves that the zeros are written and not merely left over.
    float ux = 9, uy = 9, uz = 9;
    s.GetDirection(&ux, &uy, &uz);
    EXPECT_EQ(ux, 0.0f);
    EXPECT_EQ(uy, 0.0f);
    EXPECT_EQ(uz, 0.0f);
    const FSegment3D before = s;
    s.Extend(10.0f, 10.0f);
    EXPECT_EQ(FPoint3D::IsEqual(s.start, before.start), 1);
    EXPECT_EQ(FPoint3D::IsEqual(s.end, before.end), 1);

    FSegment3D zero;
    zero.Set(0, 0, 0, 0, 0, 0);
    zero.GetDirection(&ux, &uy, &uz);
    EXPECT_EQ(ux + uy + uz, 0.0f);
}

TEST(FSegment3DTest, ExtendLengthensAndShortensAlongTheLine)
{
    // The segment runs from (0, 0) to (3, 4) with direction (0.6, 0.8). A positive before moves
    // the start back and a positive after moves the end on; negative values shorten. With after =
    // -2.5 the end moves by (-1.5, -2) to (1.5, 2), and with before = -5 the start lands on the
    // end.
    struct Case {
        float before, after;
        float sx, sy, ex, ey;
    } cases[] = {
        {5.0f, 5.0f, -3.0f, -4.0f, 6.0f, 8.0f},
        {0.0f, -2.5f, 0.0f, 0.0f, 1.5f, 2.0f},
        {-5.0f, 0.0f, 3.0f, 4.0f, 3.0f, 4.0f},
    };
    for (const Case& c : cases) {
        FSegment3D s;
        s.Set(0.0f, 0.0f, 7.0f, 3.0f, 4.0f, 7.0f);
        s.Extend(c.before, c.after);
        EXPECT_FLOAT_EQ(s.start.x, c.sx);
        EXPECT_FLOAT_EQ(s.start.y, c.sy);
        EXPECT_FLOAT_EQ(s.end.x, c.ex);
        EXPECT_FLOAT_EQ(s.end.y, c.ey);
        EXPECT_EQ(s.start.z, 7.0f);
        EXPECT_EQ(s.end.z, 7.0f);
    }
}

TEST(FSegment3DTest, SwapAndPoints)
{
    FSegment3D s;
    s.SetStart(1, 2, 3);
    s.SetEnd(4, 5, 6);
    s.Swap();
    float x, y, z;
    s.GetStart(&x, &y, &z);
    EXPECT_EQ(x, 4.0f);
    EXPECT_EQ(z, 6.0f);
    s.GetEnd(&x, &y, &z);
    EXPECT_EQ(y, 2.0f);
    FPoint3D a, b;
    s.GetPoints(a, b);
    EXPECT_EQ(a.x, 4.0f);
    EXPECT_EQ(b.x, 1.0f);
}

}  // namespace
