#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>

#include "LineClip.h"

namespace {

// Segments clipped to a rectangle. An end that is not clipped comes back exactly as given; a
// clipped one lands on the rectangle's edge.
TEST(LineClipTest, ClipSegmentKeepsThePartInsideTheRectangle)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double in[4];   // x0, y0, x1, y1
        double box[4];  // left, top, right, bottom
        bool inside;
        double out[4];
    };
    const Case cases[] = {
        // -0.9 + (0.7 - -0.9) is not 0.7 in double.
        {"inside", {-0.9, 0.1, 0.7, -0.3}, {-1, -1, 1, 1}, true, {-0.9, 0.1, 0.7, -0.3}},
        {"crossing", {-10, 5, 10, 5}, {0, 0, 8, 8}, true, {0, 5, 8, 5}},
        {"diagonal through corners", {-2, -2, 10, 10}, {0, 0, 8, 8}, true, {0, 0, 8, 8}},
        {"vertical through", {4, 20, 4, -5}, {0, 0, 8, 8}, true, {4, 8, 4, 0}},
        {"outside", {-5, 1, -2, 3}, {0, 0, 8, 8}, false, {}},
        {"beside the corner", {20, -1, -1, 20}, {0, 0, 8, 8}, false, {}},
        {"vertical outside", {-1, 0, -1, 8}, {0, 0, 8, 8}, false, {}},
        {"not a number", {kNaN, 0, 1, 1}, {0, 0, 8, 8}, false, {}},
        {"infinite", {0, 0, kInf, 1}, {0, 0, 8, 8}, false, {}},
        // -3 + (0.7 - -3) is 0.7000000000000002: the unclipped end is not computed again.
        {"one end clipped", {-3, 0.5, 0.7, 0.5}, {-1, -1, 1, 1}, true, {-1, 0.5, 0.7, 0.5}},
        {"other end clipped", {0.7, 0.5, -3, 0.5}, {-1, -1, 1, 1}, true, {0.7, 0.5, -1, 0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double v[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
        ASSERT_EQ(ClipSegment(v[0], v[1], v[2], v[3], c.box[0], c.box[1], c.box[2], c.box[3]),
                  c.inside);
        if (!c.inside) continue;
        for (int i = 0; i < 4; ++i) {
            if (c.out[i] == c.in[i])
                EXPECT_EQ(v[i], c.in[i])
                    << "coordinate " << i << ": " << std::setprecision(17) << v[i];
            else
                EXPECT_NEAR(v[i], c.out[i], 1e-12) << "coordinate " << i;
        }
    }
}

}  // namespace
