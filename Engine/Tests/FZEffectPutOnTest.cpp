#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FFloatImage.h"
#include "FZEffectPutOn.h"
#include "FZScene.h"
#include "ReshapeTestKit.h"
#include "WorkCount.h"

using reshapekit::Snapshot;

namespace {

// Adds a part at (left, top) of w x h whose box (local) is covered at height z.
FZPart& AddPart(FZScene& scene, int left, int top, int w, int h, FRect box, float z)
{
    EXPECT_GE(scene.AddEmptyPart(left, top, w, h), 0);
    FZPart& part = *scene.GetPart(scene.GetPartCount() - 1);
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x) {
            part.GetRateRows()[y][x] = 255;
            part.GetZRows()[y][x] = z;
        }
    return part;
}

// A sheet (index 0) with a low plate at index 1 and a higher block at index 2 overlapping its
// right half; the part put on them is index 3.
void LayeredScene(FZScene& scene)
{
    ASSERT_EQ(scene.Create(80, 60), 0);
    AddPart(scene, 0, 0, 80, 60, FRect{0, 0, 79, 59}, 0.0f);
    AddPart(scene, 10, 10, 40, 30, FRect{0, 0, 39, 29}, 2.0f);
    AddPart(scene, 30, 10, 40, 30, FRect{0, 0, 39, 29}, 7.0f);
    AddPart(scene, 20, 15, 30, 20, FRect{0, 0, 29, 19}, 1.0f);
}

}  // namespace

TEST(FZEffectPutOnTest, NearestLowerPartGivesTheHeight)
{
    FZScene scene;
    LayeredScene(scene);
    FZEffectPutOn effect;
    effect.SetSmoothness(0.0f);
    ASSERT_EQ(effect.Apply(3, scene), 0);
    const FZPart& part = *scene.GetPart(3);
    // Sheet x 20..29 lies over the plate only; from 30 on the block (index 2) is nearer.
    EXPECT_EQ(part.GetZRows()[5][0], 1.0f + 2.0f);
    EXPECT_EQ(part.GetZRows()[5][9], 1.0f + 2.0f);
    EXPECT_EQ(part.GetZRows()[5][10], 1.0f + 7.0f);
    EXPECT_EQ(part.GetZRows()[19][29], 1.0f + 7.0f);
}

TEST(FZEffectPutOnTest, NothingBelowKeepsTheHeights)
{
    FZScene scene;
    ASSERT_EQ(scene.Create(80, 60), 0);
    AddPart(scene, 0, 0, 80, 60, FRect{0, 0, 9, 9}, 4.0f);
    AddPart(scene, 40, 30, 20, 20, FRect{2, 2, 17, 17}, 1.5f);
    const std::vector<uint8_t> before = Snapshot(*scene.GetPart(1));
    FZEffectPutOn effect;
    ASSERT_EQ(effect.Apply(1, scene), 0);
    EXPECT_EQ(Snapshot(*scene.GetPart(1)), before);
}

TEST(FZEffectPutOnTest, SmoothnessSetsThePassCount)
{
    // On a 50 x 50 canvas: 0.01 gives truncate(0.25) = 0 passes, raised to 1; 0.04 gives 1;
    // 0.1 gives 2; 0 gives none.
    auto run = [](float smoothness) {
        FZScene scene;
        scene.Create(80, 80);
        AddPart(scene, 0, 0, 80, 80, FRect{0, 0, 79, 79}, 0.0f);
        AddPart(scene, 0, 0, 40, 80, FRect{0, 0, 39, 79}, 6.0f);
        AddPart(scene, 15, 15, 50, 50, FRect{0, 0, 49, 49}, 0.0f);
        FZEffectPutOn effect;
        effect.SetSmoothness(smoothness);
        EXPECT_EQ(effect.Apply(2, scene), 0);
        return Snapshot(*scene.GetPart(2));
    };
    const std::vector<uint8_t> one = run(0.04f);
    EXPECT_EQ(run(0.01f), one);
    EXPECT_NE(run(0.0f), one);
    EXPECT_NE(run(0.1f), one);
}

TEST(FZEffectPutOnTest, RefusalsLeaveThePartAsItWas)
{
    FZScene scene;
    LayeredScene(scene);
    FZEffectPutOn effect;
    EXPECT_EQ(effect.Apply(0, scene), -1);
    EXPECT_EQ(effect.Apply(4, scene), -11);
    EXPECT_EQ(effect.Apply(-2, scene), -11);
    const std::vector<uint8_t> before = Snapshot(*scene.GetPart(3));
    reshapekit::BudgetGuard budget(30 * 20 * 4);
    EXPECT_EQ(effect.Apply(3, scene), -2);
    EXPECT_EQ(Snapshot(*scene.GetPart(3)), before);
}

namespace {

// The put-on's smoothing, its rows side by side, leaves the bits of the float image's weighted
// smoothing: maps with negative and zero values, weights from 0 to 1 with stretches of 0 (among
// them whole rows and a lone weighed pixel), one row, one column, one pixel, several passes.
TEST(FZEffectPutOnTest, SmoothingLeavesTheBitsOfTheWeightedSmoothing)
{
    struct Case {
        int w, h, passes;
    };
    const Case cases[] = {{1, 1, 3}, {9, 1, 4}, {1, 7, 2}, {41, 23, 1}, {37, 29, 6}, {130, 70, 3}};
    uint32_t state = 12345u;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << ", " << c.passes);
        std::vector<float> map(size_t(c.w) * c.h), weights(size_t(c.w) * c.h);
        for (size_t i = 0; i < map.size(); ++i) {
            map[i] = static_cast<float>(static_cast<int>(next() % 20001) - 10000) * 0.0137f;
            const uint32_t kind = next() % 5;
            weights[i] = kind == 0 ? 0.0f : static_cast<float>((next() % 256) / 255.0);
        }
        // A row without weights and a weighed pixel alone among unweighed ones.
        if (c.h > 4)
            for (int x = 0; x < c.w; ++x) weights[size_t(2) * c.w + x] = 0.0f;
        if (c.h > 6 && c.w > 6) {
            for (int y = 3; y <= 5; ++y)
                for (int x = 3; x <= 5; ++x) weights[size_t(y) * c.w + x] = 0.0f;
            weights[size_t(4) * c.w + 4] = 0.5f;
        }
        std::vector<float> expected = map, smoothed = map;
        std::vector<float*> expectedRows(c.h), smoothedRows(c.h), weightRows(c.h);
        for (int y = 0; y < c.h; ++y) {
            expectedRows[y] = expected.data() + size_t(y) * c.w;
            smoothedRows[y] = smoothed.data() + size_t(y) * c.w;
            weightRows[y] = weights.data() + size_t(y) * c.w;
        }
        FFloatImage image(c.w, c.h, expectedRows.data());
        ASSERT_EQ(image.WeightedSmooth(c.passes, weightRows.data()), 0);
        ASSERT_EQ(FZEffectPutOn::Smooth(c.w, c.h, smoothedRows.data(), weightRows.data(), c.passes),
                  0);
        EXPECT_EQ(std::memcmp(expected.data(), smoothed.data(), sizeof(float) * map.size()), 0);
    }
}

// The smoothing's planes are fresh memory, every page of which the system hands over at its
// first write: their border of zeros reaches a page or two of each row, so that it hands over
// nearly all of them. Written before the first counted band, that took longer than the program
// may go without a turn on a large part; with the rows, a band at a time, a stop at the first
// turn finds the planes all but untouched.
TEST(FZEffectPutOnTest, TheSmoothingsPlanesAreTouchedABandAtATime)
{
    // Rows of 2048 floats with the border, two pages each; three planes of 33 MB, 8196 pages
    // each. Half of theirs leaves room for what a checked build's allocator writes of its own.
    constexpr int kW = 2046, kH = 4096;
    constexpr long kPlanesPages = 3 * (2048L * (kH + 2) * 4 / 4096);
    std::vector<float> map(size_t(kW) * kH, 1.0f), weights(size_t(kW) * kH, 1.0f);
    std::vector<float*> mapRows(kH), weightRows(kH);
    for (int y = 0; y < kH; ++y) {
        mapRows[y] = map.data() + size_t(y) * kW;
        weightRows[y] = weights.data() + size_t(y) * kW;
    }
    const int64_t period = SetWorkHookPeriodNsForTests(0);
    int code = 0;
    long faults = 0;
    {
        FBoundedWork scope(kNoWorkBound);
        SetWorkHook([](void*) { return false; }, nullptr);
        rusage before{}, after{};
        getrusage(RUSAGE_THREAD, &before);
        code = FZEffectPutOn::Smooth(kW, kH, mapRows.data(), weightRows.data(), 1);
        getrusage(RUSAGE_THREAD, &after);
        faults = after.ru_minflt - before.ru_minflt;
        SetWorkHook(nullptr, nullptr);
    }
    SetWorkHookPeriodNsForTests(period);
    EXPECT_EQ(code, kWorkBoundCode);
    EXPECT_LT(faults, kPlanesPages / 2) << "pages handed over before the first turn";
    // Stopped, the map is as it was.
    for (int y = 0; y < kH; y += 1000) EXPECT_EQ(mapRows[y][kW / 2], 1.0f);
}

}  // namespace
