#include <gtest/gtest.h>

#include "AllocationProbe.h"
#include "FZEffectTile.h"

namespace {

TEST(FZEffectTileTest, DefaultsAndClampingSetters)
{
    FZEffectTile tile;
    float w = 0.0f, h = 0.0f;
    tile.GetBlockSize(&w, &h);
    EXPECT_EQ(tile.GetShape(), 0);
    EXPECT_EQ(w, 10.0f);
    EXPECT_EQ(h, 10.0f);
    EXPECT_EQ(tile.GetJointWidth(), 0.0f);
    EXPECT_EQ(tile.GetColorMode(), 0);
    EXPECT_EQ(tile.GetColorCount(), 0);
    unsigned char joint[3] = {9, 9, 9};
    tile.GetJointColor(joint);
    EXPECT_EQ(joint[0] + joint[1] + joint[2], 0);

    tile.SetBlockSize(0.0f, -3.0f);
    tile.SetJointWidth(-2.0f);
    tile.SetCorner(1, 1.5f);
    tile.GetBlockSize(&w, &h);
    EXPECT_EQ(w, 1.0f);
    EXPECT_EQ(h, 1.0f);
    EXPECT_EQ(tile.GetJointWidth(), 0.0f);
    EXPECT_EQ(tile.GetChamfer(), 1.0f);
    tile.SetCorner(0, -0.5f);
    EXPECT_EQ(tile.GetChamfer(), 0.0f);
}

TEST(FZEffectTileTest, SetColorsCopiesAndKeepsTheOldOnesWhenMemoryRunsOut)
{
    FZEffectTile tile;
    const unsigned char two[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(tile.SetColors(2, two), 0);
    const unsigned char three[9] = {7, 7, 7, 8, 8, 8, 9, 9, 9};
    {
        AllocationProbe probe;
        probe.Start(1);
        EXPECT_EQ(tile.SetColors(3, three), -2);
    }
    int count = 0;
    unsigned char out[9] = {};
    tile.GetColors(&count, out);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(out[5], 6);
    EXPECT_EQ(tile.SetColors(-1, three), -4);
    EXPECT_EQ(tile.GetColorCount(), 2);
}

}  // namespace
