// The scene's own loops stopped on the way: the shaded copy, preparation, shading, compositing and
// combining count what they do row by row, stop where the program's hook asks to stop (or a test's
// stop at a count is passed), and leave what a caller cannot put back as it was (the
// copy's target, the heights of a part being prepared, the rendered picture, a part being
// combined).
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "FDib.h"
#include "FZLight.h"
#include "FZPart.h"
#include "FZScene.h"
#include "WorkCount.h"

namespace {

// A part of w x h with a covered slab of heights (not resting on 0) and colours.
void MakeSlab(FZPart& part, int left, int top, int w, int h, float lift = 5.0f)
{
    ASSERT_EQ(part.Create(left, top, w, h, 10.0f), 0);
    ASSERT_NE(part.GetColorRows(), nullptr);
    for (int y = 2; y < h - 2; ++y)
        for (int x = 2; x < w - 2; ++x) {
            part.GetRateRows()[y][x] = 255;
            part.GetZRows()[y][x] = lift + static_cast<float>((x * 7 + y * 3) % 40) * 0.25f;
            uchar* c = part.GetColorRows()[y] + 3 * x;
            c[0] = static_cast<uchar>(x);
            c[1] = static_cast<uchar>(y);
            c[2] = 77;
        }
    part.SetColorBind(1);
}

std::vector<uchar> Bytes(const FZPart& part)
{
    int w = 0, h = 0, x = 0, y = 0;
    part.GetSize(w, h);
    part.GetPos(x, y);
    std::vector<uchar> out(reinterpret_cast<uchar*>(&x), reinterpret_cast<uchar*>(&x) + 4);
    out.insert(out.end(), reinterpret_cast<uchar*>(&y), reinterpret_cast<uchar*>(&y) + 4);
    for (int r = 0; r < h; ++r) {
        out.insert(out.end(), part.GetRateRows()[r], part.GetRateRows()[r] + w);
        const uchar* z = reinterpret_cast<const uchar*>(part.GetZRows()[r]);
        out.insert(out.end(), z, z + 4 * w);
        if (part.GetColorRows())
            out.insert(out.end(), part.GetColorRows()[r], part.GetColorRows()[r] + 3 * w);
    }
    return out;
}

std::vector<uchar> Picture(const FZScene& scene)
{
    const FDib* p = scene.GetRenderedImage();
    if (!p) return {};
    return std::vector<uchar>(p->GetData(),
                              p->GetData() + static_cast<size_t>(p->GetStride()) * p->GetHeight());
}

class SceneWorkBoundTest : public testing::Test {
protected:
    void TearDown() override
    {
        SetWorkStopForTests(0);
        SetWorkHook(nullptr, nullptr);
    }

    // A 600 x 400 sheet with a slab filling most of it, prepared, shaded and rendered.
    void MakeScene(FZScene& scene)
    {
        const float white[3] = {1.0f, 1.0f, 1.0f};
        ASSERT_EQ(scene.CreateWithSheet(600, 400, white), 0);
        FZPart slab;
        MakeSlab(slab, 20, 20, 560, 360);
        ASSERT_EQ(scene.AppendPart(slab), 1);
        ASSERT_EQ(scene.PrepareAllParts(), 0);
        ASSERT_EQ(scene.ShadeAllParts(), 0);
        ASSERT_EQ(scene.Render(), 0);
    }

    // What op counts run whole, in a scope that nothing stops.
    static uint64_t WholeCount(const std::function<void()>& op)
    {
        uint64_t count = 0;
        {
            FBoundedWork bounded;
            op();
            count = GetWorkCount();
        }
        return count;
    }
};

TEST_F(SceneWorkBoundTest, AShadedCopyStoppedLeavesItsTargetAsItWas)
{
    FZPart source, target;
    MakeSlab(source, 0, 0, 300, 200);
    MakeSlab(target, 5, 6, 40, 30, 1.0f);
    const std::vector<uchar> before = Bytes(target);
    SetWorkStopForTests(1);
    {
        FBoundedWork bounded;
        EXPECT_EQ(target.CopyShaded(source), kWorkBoundCode);
    }
    EXPECT_EQ(Bytes(target), before);
    // Unstopped, the copy is whole, with what the shading derived.
    SetWorkStopForTests(0);
    FZScene scene;
    MakeScene(scene);
    FZPart& shaded = *scene.GetPart(1);
    ASSERT_EQ(target.CopyShaded(shaded), 0);
    EXPECT_EQ(Bytes(target), Bytes(shaded));
    ASSERT_NE(target.GetShadedImage(), nullptr);
    const FDib& a = *target.GetShadedImage();
    const FDib& b = *shaded.GetShadedImage();
    ASSERT_EQ(a.GetDataSize(), b.GetDataSize());
    EXPECT_EQ(std::memcmp(a.GetData(), b.GetData(), a.GetDataSize()), 0);
    ASSERT_NE(target.GetImage().GetNormalRows(), nullptr);
    EXPECT_EQ(std::memcmp(target.GetImage().GetNormalRows()[100],
                          shaded.GetImage().GetNormalRows()[100], 6u * 560u),
              0);
}

TEST_F(SceneWorkBoundTest, APreparationStoppedBeforeItsHeightsRestOnZeroLeavesThemAsTheyWere)
{
    FZPart part;
    MakeSlab(part, 0, 0, 400, 300);
    const std::vector<uchar> before = Bytes(part);
    // Room for the box and the height range, not for lowering the heights.
    const uint64_t finding = WholeCount([&] {
        FRect box;
        part.GetImage().GetBoundingRect(box);
        float lo, hi;
        part.GetImage().GetZRange(lo, hi);
    });
    SetWorkStopForTests(finding + 1);
    {
        FBoundedWork bounded;
        EXPECT_EQ(part.Prepare(), kWorkBoundCode);
    }
    EXPECT_EQ(Bytes(part), before);
}

// Each loop counts a row (or a few) before it makes it: stopped at a count, the count stands
// within some rows of it, not a whole canvas past it.
TEST_F(SceneWorkBoundTest, ShadingAndCompositingStopWithinAFewRowsOfTheStop)
{
    FZScene scene;
    MakeScene(scene);
    const std::vector<uchar> picture = Picture(scene);
    struct Step {
        const char* name;
        std::function<int()> run;
    };
    const Step steps[] = {
        {"normals", [&] { return scene.GetPart(1)->GetImage().ComputeNormals(); }},
        {"shade", [&] { return scene.ShadePart(1); }},
        {"shade all", [&] { return scene.ShadeAllParts(); }},
        {"render", [&] { return scene.Render(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const uint64_t whole = WholeCount([&] { EXPECT_EQ(step.run(), 0); });
        ASSERT_GT(whole, 0u);
        // Some twenty of the part's 360 rows: a loop that counted its canvas at once would
        // stand at the whole count.
        const uint64_t rows = whole / 16;
        SetWorkStopForTests(whole / 2);
        {
            FBoundedWork bounded;
            EXPECT_EQ(step.run(), kWorkBoundCode);
            EXPECT_LE(GetWorkCount(), whole / 2 + rows);
        }
        SetWorkStopForTests(0);
        // Shading and the picture whole again.
        ASSERT_EQ(scene.PrepareAllParts(), 0);
        ASSERT_EQ(scene.ShadeAllParts(), 0);
    }
    ASSERT_EQ(scene.Render(), 0);
    EXPECT_EQ(Picture(scene), picture);
}

TEST_F(SceneWorkBoundTest, ARenderStoppedOnTheWayLeavesThePictureAsItWas)
{
    FZScene scene;
    MakeScene(scene);
    // The part changes, so that a render would change the picture.
    FZPart& part = *scene.GetPart(1);
    part.GetImage().Flatten();
    ASSERT_EQ(scene.PreparePart(1), 0);
    ASSERT_EQ(scene.ShadePart(1), 0);
    const std::vector<uchar> before = Picture(scene);
    const uint64_t whole = WholeCount([&] { EXPECT_EQ(scene.Render(), 0); });
    ASSERT_NE(Picture(scene), before);
    // Back to the picture before, by a render of the part as it was.
    FZScene again;
    MakeScene(again);
    const std::vector<uchar> old = Picture(again);
    again.GetPart(1)->GetImage().Flatten();
    ASSERT_EQ(again.PreparePart(1), 0);
    ASSERT_EQ(again.ShadePart(1), 0);
    SetWorkStopForTests(whole / 3);
    {
        FBoundedWork bounded;
        EXPECT_EQ(again.Render(), kWorkBoundCode);
        EXPECT_TRUE(WorkStopped());
    }
    EXPECT_EQ(Picture(again), old);
    // The next render, unstopped, makes the picture whole.
    SetWorkStopForTests(0);
    ASSERT_EQ(again.Render(), 0);
    EXPECT_EQ(Picture(again), Picture(scene));
}

bool Stop(void*) { return false; }

TEST_F(SceneWorkBoundTest, TheUsersStopEndsARenderAtItsNextRowWithThePictureAsItWas)
{
    FZScene scene;
    MakeScene(scene);
    scene.GetPart(1)->GetImage().Flatten();
    ASSERT_EQ(scene.PreparePart(1), 0);
    ASSERT_EQ(scene.ShadePart(1), 0);
    const std::vector<uchar> before = Picture(scene);
    SetWorkHook(&Stop, nullptr);
    {
        FBoundedWork bounded;
        // The hook is due once its period has passed since the scope was armed.
        std::this_thread::sleep_for(std::chrono::milliseconds(kWorkHookPeriodMs + 5));
        EXPECT_EQ(scene.Render(), kWorkBoundCode);
        EXPECT_TRUE(WorkStopped());
    }
    EXPECT_EQ(Picture(scene), before);
}

TEST_F(SceneWorkBoundTest, CombiningCountsEveryPassOfItsSmoothingAndStopsWithThePartAsItWas)
{
    FZPart a, b;
    MakeSlab(a, 0, 0, 300, 200);
    MakeSlab(b, 150, 50, 300, 200, 2.0f);
    auto combined = [&](int passes) {
        FZPart made;
        EXPECT_EQ(made.Copy(a), 0);
        return WholeCount([&] { EXPECT_EQ(made.Combine(1, b, passes, 0), 0); });
    };
    // Every pass goes over the whole of the result's canvas (450 x 250 and a margin): at least
    // a weighed unit for each of its pixels.
    const uint64_t none = combined(0), many = combined(50);
    EXPECT_GE(many - none, 50ull * 450 * 250);
    // Stopped half way through the passes, the part is as it was.
    FZPart part;
    ASSERT_EQ(part.Copy(a), 0);
    const std::vector<uchar> before = Bytes(part);
    SetWorkStopForTests(none + (many - none) / 2);
    {
        FBoundedWork bounded;
        EXPECT_EQ(part.Combine(1, b, 50, 0), kWorkBoundCode);
        // Counted a few rows at a time: stopped within a pass of the stop, not at the end of
        // the fifty.
        EXPECT_LE(GetWorkCount(), none + (many - none) / 2 + (many - none) / 50);
    }
    EXPECT_EQ(Bytes(part), before);
}

std::vector<uchar> Shaded(const FZPart& part)
{
    const FDib* p = part.GetShadedImage();
    if (!p) return {};
    return std::vector<uchar>(p->GetData(), p->GetData() + p->GetDataSize());
}

// A change of the light that is stopped puts every part's shading back, moved aside before the
// work and moved back after it: the parts show what they showed, from the very same pictures,
// and need no shading again.
TEST_F(SceneWorkBoundTest, AStoppedLightChangePutsTheKeptShadingBack)
{
    FZScene scene;
    MakeScene(scene);
    // Shadows on, so that the parts have transmission maps.
    FZShadowEx shadow;
    shadow.SetType(1);
    scene.SetShadow(shadow);
    ASSERT_EQ(scene.UpdateShadowMaps(), 0);
    const int count = scene.GetPartCount();
    std::vector<std::vector<uchar>> before;
    std::vector<const FDib*> pictures;
    const int mapState = scene.GetPart(1)->IsShadowMapOutOfDate();
    for (int i = 0; i < count; ++i) {
        before.push_back(Shaded(*scene.GetPart(i)));
        pictures.push_back(scene.GetPart(i)->GetShadedImage());
        ASSERT_FALSE(before.back().empty());
    }
    float dir[3] = {-0.6f, 0.5f, -1.0f};
    const float white[3] = {1.0f, 1.0f, 1.0f};
    scene.GetLightList()->items[0]->SetParallel(1.0f, dir, white);
    const uint64_t shading = WholeCount([&] {
        FZScene::KeptShading aside;
        ASSERT_EQ(scene.TakeAllShading(aside), 0);
        ASSERT_EQ(scene.ShadeAllParts(), 0);
        EXPECT_NE(Shaded(*scene.GetPart(1)), before[1]);  // the new light shows
        ASSERT_EQ(scene.PutAllShading(aside), 0);
    });
    ASSERT_GT(shading, 0u);
    for (int i = 0; i < count; ++i) EXPECT_EQ(Shaded(*scene.GetPart(i)), before[i]) << i;

    // Taken aside, a part is as before its first shading, its transmission map (made from its
    // coverage and texture, not from the light) left as it was; stopped half way, the shading
    // made so far goes and the kept one comes back.
    int mapLeft = 0, mapTop = 0, mapWidth = 0, mapHeight = 0;
    float** const map = scene.GetPart(1)->GetShadowMap(mapLeft, mapTop, mapWidth, mapHeight);
    ASSERT_NE(map, nullptr);
    FZScene::KeptShading aside;
    ASSERT_EQ(scene.TakeAllShading(aside), 0);
    for (int i = 0; i < count; ++i) EXPECT_EQ(scene.GetPart(i)->GetShadedImage(), nullptr) << i;
    EXPECT_EQ(scene.GetPart(1)->GetShadowMap(mapLeft, mapTop, mapWidth, mapHeight), map);
    EXPECT_EQ(scene.GetPart(1)->IsShadowMapOutOfDate(), mapState);
    SetWorkStopForTests(shading / 2);
    {
        FBoundedWork bounded;
        EXPECT_EQ(scene.ShadeAllParts(), kWorkBoundCode);
    }
    ASSERT_EQ(scene.PutAllShading(aside), 0);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(scene.GetPart(i)->GetShadedImage(), pictures[i]) << i;
        EXPECT_EQ(Shaded(*scene.GetPart(i)), before[i]) << i;
    }
    EXPECT_EQ(scene.GetPart(1)->IsShadowMapOutOfDate(), mapState);

    // A part whose canvas changed meanwhile cannot take its old shading: it is left without, for
    // the caller to shade.
    ASSERT_EQ(scene.TakeAllShading(aside), 0);
    SetWorkStopForTests(0);
    ASSERT_EQ(scene.GetPart(1)->ResizeCanvas(2, 0, 0, 0), 0);
    EXPECT_EQ(scene.PutAllShading(aside), -11);
    EXPECT_EQ(scene.GetPart(1)->GetShadedImage(), nullptr);
    EXPECT_EQ(scene.GetPart(0)->GetShadedImage(), pictures[0]);
}

// One part's shading taken aside, as a change of its texture or its colour bind takes it, goes
// back into that part alone: the other parts keep the shading they have.
TEST_F(SceneWorkBoundTest, OnePartsKeptShadingGoesBackIntoThatPartAlone)
{
    FZScene scene;
    MakeScene(scene);
    const FDib* sheet = scene.GetPart(0)->GetShadedImage();
    const FDib* slab = scene.GetPart(1)->GetShadedImage();
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(slab, nullptr);
    FZScene::KeptShading aside;
    ASSERT_EQ(scene.TakePartShading(1, aside), 0);
    EXPECT_EQ(scene.GetPart(1)->GetShadedImage(), nullptr);
    EXPECT_EQ(scene.GetPart(0)->GetShadedImage(), sheet);
    // The work shades the part anew before it is stopped.
    ASSERT_EQ(scene.ShadePart(1), 0);
    ASSERT_EQ(scene.PutAllShading(aside), 0);
    EXPECT_EQ(scene.GetPart(1)->GetShadedImage(), slab);
    EXPECT_EQ(scene.GetPart(0)->GetShadedImage(), sheet);

    // An index the scene does not have takes nothing, and nothing changes when it is put back.
    ASSERT_EQ(scene.TakePartShading(2, aside), 0);
    ASSERT_EQ(scene.PutAllShading(aside), 0);
    EXPECT_EQ(scene.GetPart(0)->GetShadedImage(), sheet);
    EXPECT_EQ(scene.GetPart(1)->GetShadedImage(), slab);
}

// The part's canvas grown with the part as it was handed over: the kept part is the old one,
// moved whole (its tables, its shading), and nothing of it is copied.
TEST_F(SceneWorkBoundTest, ACanvasGrownKeepingHandsOverThePartAsItWas)
{
    FZScene scene;
    MakeScene(scene);
    FZPart& part = *scene.GetPart(1);
    part.SetName("slab");
    const std::vector<uchar> before = Bytes(part);
    const FDib* shaded = part.GetShadedImage();
    const uchar* const* rates = part.GetRateRows();
    const int id = part.GetId();
    FZPart kept;
    ASSERT_EQ(part.ResizeCanvasKeeping(10, 0, 0, 5, 0, &kept), 0);
    EXPECT_EQ(kept.GetRateRows(), rates);
    EXPECT_EQ(kept.GetShadedImage(), shaded);
    EXPECT_EQ(Bytes(kept), before);
    EXPECT_EQ(part.GetWidth(), kept.GetWidth() + 10);
    EXPECT_EQ(part.GetHeight(), kept.GetHeight() + 5);
    EXPECT_EQ(part.GetId(), id);
    EXPECT_STREQ(part.GetName(), "slab");
    EXPECT_EQ(part.GetShadedImage(), nullptr);
    EXPECT_TRUE(part.IsShadowMapOutOfDate());
    // Put back, the part is as it was.
    part.Swap(kept);
    EXPECT_EQ(Bytes(part), before);
    // No change of canvas hands over nothing.
    FZPart none;
    ASSERT_EQ(part.ResizeCanvasKeeping(0, 0, 0, 0, 0, &none), 0);
    EXPECT_EQ(none.GetRateRows(), nullptr);
}

}  // namespace
