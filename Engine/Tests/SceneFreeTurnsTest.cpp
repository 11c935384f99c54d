// A large document let go gives the program its turns: its pictures' and tables' pages go back to
// the system a counted band at a time, where one free of a gigabyte held the program up.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "CountedRows.h"
#include "FAllocate.h"
#include "FDib.h"
#include "FRect.h"
#include "FZPart.h"
#include "FZScene.h"
#include "HookTurns.h"
#include "WorkCount.h"

namespace {

const float kWhite[3] = {1.0f, 1.0f, 1.0f};

// The most a stretch may count between two turns: one band, and a little for the rounding.
const uint64_t kOneBand = static_cast<uint64_t>(1.01 * kCountedBandNs);

}  // namespace

// A block four bands long is handed back in bands, every band counted at a quarter of a unit a
// byte; then it is freed as any table is.
TEST(SceneFreeTurnsTest, ALargeBlockIsHandedBackABandAtATime)
{
    constexpr size_t kBytes = size_t(256) << 20;
    std::unique_ptr<unsigned char[]> block = NewTableForOverwrite<unsigned char>(kBytes);
    ASSERT_NE(block, nullptr);
    std::memset(block.get(), 0x5a, kBytes);
    HookTurns turns;
    {
        FBoundedWork scope(kNoWorkBound);
        turns.Start();
        FreeCounted(block, kBytes);
        turns.Stop();
    }
    EXPECT_EQ(block, nullptr);
    // Every whole page inside the block: at most two pages short of all of it.
    EXPECT_GE(turns.Counted(), static_cast<uint64_t>(0.25 * double(kBytes - 8192)));
    EXPECT_LE(turns.Counted(), static_cast<uint64_t>(0.25 * double(kBytes)));
    EXPECT_GE(turns.Turns(), 4);
    EXPECT_LE(turns.LongestStretch(), kOneBand);
}

// A rendered sheet of 2048 x 2048 let go: its rendered pictures are counted as they go, the hook
// reached within a band all the way.
TEST(SceneFreeTurnsTest, ALargeSceneIsLetGoInTurns)
{
    constexpr int kW = 2048, kH = 2048;
    auto scene = std::make_unique<FZScene>();
    ASSERT_EQ(scene->CreateWithSheet(kW, kH, kWhite), 0);
    ASSERT_EQ(scene->PrepareAllParts(), 0);
    ASSERT_EQ(scene->ShadeAllParts(), 0);
    ASSERT_EQ(scene->Render(), 0);
    ASSERT_NE(scene->GetRenderedImage(), nullptr);
    HookTurns turns;
    {
        FBoundedWork scope(kNoWorkBound);
        turns.Start();
        scene.reset();
        turns.Stop();
    }
    // At least the rendered picture (three bytes a pixel), at a quarter of a unit a byte.
    const uint64_t pixels = uint64_t(kW) * kH;
    EXPECT_GE(turns.Counted(), static_cast<uint64_t>(0.25 * double(3 * pixels - 8192)));
    EXPECT_LE(turns.LongestStretch(), kOneBand);
}

