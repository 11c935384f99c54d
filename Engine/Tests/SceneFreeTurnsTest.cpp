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

// The most a stretch may count between two turns: a frame of a display refreshed sixty times a
// second, 1/60 s of one processor's work in units of a nanosecond, so that the window goes on
// painting at the rate a person sees as smooth.
constexpr uint64_t kOneFrame = 16'666'667;

// What a turn may be kept waiting for by pages handed back uncounted: handing them back takes a
// quarter of a second a gigabyte on a busy machine, so a frame's time hands back 64 MiB.
constexpr uint64_t kFrameOfPages = uint64_t(64) << 20;

// scene = a white sheet of width x height, its parts prepared and shaded.
testing::AssertionResult ShadedSheet(FZScene& scene, int width, int height)
{
    if (const int code = scene.CreateWithSheet(width, height, kWhite))
        return testing::AssertionFailure() << "the sheet: " << code;
    if (const int code = scene.PrepareAllParts())
        return testing::AssertionFailure() << "preparing: " << code;
    if (const int code = scene.ShadeAllParts())
        return testing::AssertionFailure() << "shading: " << code;
    return testing::AssertionSuccess();
}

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
    EXPECT_LE(turns.LongestStretch(), kOneFrame);
}

// A rendered sheet of 2048 x 2048 let go: its rendered pictures are counted as they go, the hook
// reached within a band all the way.
TEST(SceneFreeTurnsTest, ALargeSceneIsLetGoInTurns)
{
    constexpr int kW = 2048, kH = 2048;
    auto scene = std::make_unique<FZScene>();
    ASSERT_TRUE(ShadedSheet(*scene, kW, kH));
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
    EXPECT_LE(turns.LongestStretch(), kOneFrame);
}

// Rendering the sheet anew keeps the picture's rectangle aside, as large as the picture: stopped
// on the way, the picture is put back as it was and the kept copy goes a counted band at a time,
// after the stop as well.
TEST(SceneFreeTurnsTest, TheKeptRectangleGoesCounted)
{
    constexpr int kW = 2048, kH = 2048;
    FZScene scene;
    ASSERT_TRUE(ShadedSheet(scene, kW, kH));
    ASSERT_EQ(scene.Render(), 0);
    const FDib before = *scene.GetRenderedImage();
    // Past the keeping of the whole sheet (half a unit a pixel), in the compositing.
    const uint64_t pixels = uint64_t(kW) * kH;
    const uint64_t previous = SetWorkStopForTests(pixels / 2 + 1000);
    int code = 0;
    {
        FBoundedWork scope(kNoWorkBound);
        code = scene.CompositeRect(FRect{0, 0, kW - 1, kH - 1});
        EXPECT_TRUE(WorkStopped());
        // The copy's three bytes a pixel at a quarter of a unit a byte, less a page at each end.
        EXPECT_GE(GetWorkAfterStop(), static_cast<uint64_t>(0.25 * double(3 * pixels - 8192)));
    }
    SetWorkStopForTests(previous);
    EXPECT_EQ(code, kWorkBoundCode);
    const FDib& after = *scene.GetRenderedImage();
    ASSERT_EQ(after.GetDataSize(), before.GetDataSize());
    EXPECT_EQ(
        std::memcmp(after.GetData(), before.GetData(), static_cast<size_t>(before.GetDataSize())),
        0);
}

// A part taken out of the document goes back in turns: its rates, heights and normals, its
// colours, its shaded picture and its highlights a band at a time, the work polled at least once
// for every frame's worth of pages, where the part's free handed a large part's half gigabyte back
// at once. What is let go is no work of the operation's: nothing is counted.
TEST(SceneFreeTurnsTest, APartTakenOutGoesInTurns)
{
    constexpr int kW = 2048, kH = 2048;
    FZScene scene;
    ASSERT_TRUE(ShadedSheet(scene, kW, kH));
    ASSERT_EQ(scene.GetPartCount(), 1);
    const FZPart* part = scene.GetPart(0);
    ASSERT_NE(part, nullptr);
    int w = 0, h = 0;
    part->GetSize(w, h);
    ASSERT_GE(int64_t(w) * h, int64_t(kW) * kH);
    // The bytes a pixel of the tables the part holds: a rate, a height, and three packed normal
    // components, three colour bytes, three of the shaded picture and a highlight where it has
    // them.
    uint64_t perPixel = 1 + 4;
    if (part->GetImage().GetNormalRows()) perPixel += 6;
    if (part->GetColorRows()) perPixel += 3;
    if (part->GetShadedImage()) perPixel += 3;
    if (part->GetHighlightRows()) perPixel += 4;
    const uint64_t bytes = perPixel * uint64_t(w) * uint64_t(h);
    HookTurns turns;
    {
        FBoundedWork scope(kNoWorkBound);
        turns.Start();
        scene.DeletePart(0);
        turns.Stop();
    }
    EXPECT_EQ(scene.GetPartCount(), 0);
    ASSERT_GE(bytes, kFrameOfPages);
    EXPECT_GE(turns.Turns(), static_cast<int>(bytes / kFrameOfPages));
    EXPECT_EQ(turns.Counted(), 0u);
}
