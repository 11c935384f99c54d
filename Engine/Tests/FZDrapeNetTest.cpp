/*
 * Runs a drape net over small height maps and checks the stretch it reports. The two simulation
 * tests create the net with a surface size and a cell count, hand it row pointers, set the step
 * parameters before every step, and call ComputeStretch before reading any stretch. A flat map
 * must leave the net undeformed, and a bump must shrink some cell.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "FZDrapeNet.h"

namespace {

// The row table points into data, so a Surface has to stay alive while its rows are in use; the
// tests keep it until their last check.
struct Surface {
    std::vector<float> data;
    std::vector<float*> rows;
    Surface(int w, int h, float (*height)(int, int)) : data(static_cast<size_t>(w) * h), rows(h)
    {
        for (int y = 0; y < h; ++y) {
            rows[y] = data.data() + static_cast<size_t>(y) * w;
            for (int x = 0; x < w; ++x) rows[y][x] = height(x, y);
        }
    }
};

TEST(FZDrapeNetTest, FlatSurfaceKeepsTheNetAtRest)
{
    FZDrapeNet net;
    ASSERT_EQ(net.Create(40, 20, 8, 4), 0);
    Surface flat(40, 20, [](int, int) { return 0.0f; });
    net.SetSurface(flat.rows.data());
    for (int i = 0; i < 200; ++i) {
        net.SetStepParameters(0.03125f, 0.06f);
        net.Step();
    }
    net.ComputeStretch();
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 8; ++i) EXPECT_NEAR(net.GetStretch(i, j), 1.0f, 1e-4f);
    float x, y;
    ASSERT_TRUE(net.MapPoint(13.0f, 7.0f, x, y));
    EXPECT_NEAR(x, 13.0f, 1e-3f);
    EXPECT_NEAR(y, 7.0f, 1e-3f);
    EXPECT_NEAR(net.LocalHalfWidth(20.0f, 10.0f, 3.0f), 3.0f, 1e-3f);
    EXPECT_FALSE(net.MapPoint(-1.0f, 5.0f, x, y));
}

TEST(FZDrapeNetTest, ABumpPullsTheClothInAndStaysFinite)
{
    FZDrapeNet net;
    ASSERT_EQ(net.Create(32, 32, 8, 8), 0);
    Surface bump(32, 32, [](int x, int y) {
        const float dx = x - 16.0f, dy = y - 16.0f;
        return 12.0f * std::exp(-(dx * dx + dy * dy) / 40.0f);
    });
    net.SetSurface(bump.rows.data());
    for (int i = 0; i < 400; ++i) {
        // The first parameter falls linearly from 0.03125 at i = 0 to 0.003125 at i = 399.
        net.SetStepParameters(0.03125f - i * 0.028125f / 399.0f, 0.0314f);
        net.Step();
    }
    net.ComputeStretch();
    float lowest = 10.0f;
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i) {
            ASSERT_TRUE(std::isfinite(net.GetStretch(i, j)));
            lowest = std::min(lowest, net.GetStretch(i, j));
        }
    EXPECT_LT(lowest, 1.0f);               // the cloth over the bump covers less of the plane
    EXPECT_EQ(net.GetNode(0, 3).x, 0.0f);  // border nodes slide along their border only
}

TEST(FZDrapeNetTest, SizesAreLimited)
{
    FZDrapeNet net;
    EXPECT_EQ(net.Create(10, 10, 0, 4), -4);
    // One past the limit gets the same code as zero, and the net stays empty.
    EXPECT_EQ(net.Create(10, 10, FZDrapeNet::kMaxCells + 1, 4), -4);
    EXPECT_TRUE(net.IsEmpty());
}

}  // namespace
