/*
 * Checks the bookkeeping of a scene rather than its pixels: the part list with its indices, ids
 * and selection, the clip part, picking, the settings, and the results reported for bad arguments
 * or failed allocations. Parts go into the scene by copy and get their id from a counter that is
 * separate from the list index. A sheet made with the scene starts at index 0, below the parts
 * appended later. Tests look at both the returned number and the state left behind. The last two
 * make single allocations fail through AllocationProbe.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "AllocationProbe.h"
#include "FByteWriter.h"
#include "FDib.h"
#include "FZLight.h"
#include "FZPart.h"
#include "FZScene.h"

namespace {

const float kWhite[3] = {1.0f, 1.0f, 1.0f};

// A part of w x h at (left, top) covered everywhere with the given rate.
FZPart Solid(int left, int top, int w, int h, int rate = 255)
{
    FZPart p;
    // EXPECT is needed here, because ASSERT returns without a value and works only in void
    // functions.
    EXPECT_EQ(p.Create(left, top, w, h, 10.0f), 0);
    p.GetImage().FillRateValue(rate);
    return p;
}

// A scene of size w x h with a sheet and count further parts, each 10 x 10 at (10 i, 10 i).
void MakeScene(FZScene& scene, int count, int w = 200, int h = 100)
{
    // An ASSERT that fails here leaves just this helper, not the calling test. The sheet takes
    // index 0, so the part appended in round i must report index i.
    ASSERT_EQ(scene.CreateWithSheet(w, h, kWhite), 0);
    for (int i = 1; i <= count; ++i) {
        FZPart p = Solid(10 * i, 10 * i, 10, 10);
        ASSERT_EQ(scene.AppendPart(p), i);
    }
}

std::vector<int> Ids(const FZScene& scene)
{
    std::vector<int> ids;
    for (int i = 0; i < scene.GetPartCount(); ++i) ids.push_back(scene.GetPart(i)->GetId());
    return ids;
}

}  // namespace

TEST(FZSceneTest, FreshSceneIsEmpty)
{
    FZScene scene;
    EXPECT_EQ(scene.GetPartCount(), 0);
    EXPECT_EQ(scene.GetWidth(), 0);
    EXPECT_EQ(scene.GetSelectedIndex(), -1);
    EXPECT_EQ(scene.GetPart(0), nullptr);
    EXPECT_EQ(scene.GetRenderedImage(), nullptr);
    EXPECT_EQ(scene.GetPartBaseZ(), 10.0f);
    FZPart p = Solid(0, 0, 2, 2);
    EXPECT_EQ(scene.InsertPart(p, -1), -11);
    EXPECT_EQ(scene.AppendPart(p), -11);
    EXPECT_EQ(scene.AddEmptyPart(0, 0, 3, 3), -11);
    EXPECT_EQ(scene.PrepareAllParts(), -11);
    EXPECT_EQ(scene.ShadeAllParts(), -11);
    scene.SetSelectedIndex(3);
    EXPECT_EQ(scene.GetSelectedIndex(), -1);  // no list: not stored
    int index = 7;
    EXPECT_EQ(scene.PickPart(0, 0, index), 0);
    EXPECT_EQ(index, -1);
    // Without parts the answer is 0, although no part has an effect; a scene with plain parts
    // answers 1.
    EXPECT_EQ(scene.HasNoOpticalEffects(), 0);
}

TEST(FZSceneTest, CreateWithSheetBuildsTheBaseSheetAndOneLight)
{
    FZScene scene;
    ASSERT_EQ(scene.CreateWithSheet(720, 480, kWhite), 0);
    ASSERT_EQ(scene.GetPartCount(), 1);
    const FZPart* sheet = scene.GetPart(0);
    EXPECT_EQ(sheet->GetId(), 0);
    EXPECT_EQ(sheet->GetColorBind(), 0);
    EXPECT_EQ(sheet->GetReceiveShadow(), 1);
    EXPECT_EQ(sheet->attribute.color[0], 255);
    EXPECT_EQ(sheet->attribute.color[1], 255);
    EXPECT_EQ(sheet->attribute.color[2], 255);
    int w, h;
    sheet->GetSize(w, h);
    EXPECT_EQ(w, 720);
    EXPECT_EQ(h, 480);
    for (int y : {0, 240, 479})
        for (int x : {0, 360, 719}) {
            EXPECT_EQ(sheet->GetRateRows()[y][x], 255);
            EXPECT_EQ(sheet->GetZRows()[y][x], 0.0f);
        }
    ASSERT_EQ(scene.GetLightList()->count, 1);
    const FZLight* light = scene.GetLightList()->items[0];
    EXPECT_EQ(light->GetType(), FZLight::kParallel);
    EXPECT_EQ(light->GetIntensity(), 1.0f);
    float ex, ey, ez, tx, ty, tz;
    scene.GetViewpoint()->GetEye(ex, ey, ez);
    scene.GetViewpoint()->GetTarget(tx, ty, tz);
    // The eye stands over the centre, (720 / 2, 480 / 2), and the target lies below it on the
    // sheet. The height of 1200 equals width plus height of the sheet, 720 + 480.
    EXPECT_EQ(ex, 360.0f);
    EXPECT_EQ(ey, 240.0f);
    EXPECT_EQ(ez, 1200.0f);
    EXPECT_EQ(tx, 360.0f);
    EXPECT_EQ(ty, 240.0f);
    EXPECT_EQ(tz, 0.0f);
    EXPECT_EQ(scene.GetNextPartId(), 1);
}

TEST(FZSceneTest, SheetColourBytesAreTruncatedAndHeldToTheByteRange)
{
    FZScene scene;
    // Scaled by 255 these are 127.5, 433.5 and -51, so one is truncated, one held at 255 and one
    // at 0.
    const float rgb[3] = {0.5f, 1.7f, -0.2f};
    ASSERT_EQ(scene.CreateWithSheet(4, 3, rgb), 0);
    const FZPart* sheet = scene.GetPart(0);
    EXPECT_EQ(sheet->attribute.color[0], 127);  // 127.5 truncated
    EXPECT_EQ(sheet->attribute.color[1], 255);
    EXPECT_EQ(sheet->attribute.color[2], 0);
}

TEST(FZSceneTest, CreateFromImageCopiesThePictureIntoTheSheetColours)
{
    FDib picture;
    ASSERT_EQ(picture.Create(3, 2, 3, 0), 0);
    // Red encodes the column and green the row, so a copy that swapped or shifted the axes would
    // show. Each FillSpan covers one pixel, from x to x.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) picture.FillSpan(y, x, x, 10 * x, 100 + y, 7);
    FZScene scene;
    ASSERT_EQ(scene.CreateFromImage(picture), 0);
    const FZPart* sheet = scene.GetPart(0);
    EXPECT_EQ(sheet->GetColorBind(), 1);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const FRgb c = sheet->GetColor(x, y);
            EXPECT_EQ(c.r, 10 * x);
            EXPECT_EQ(c.g, 100 + y);
            EXPECT_EQ(c.b, 7);
        }
}

TEST(FZSceneTest, InsertPartPlacesCopiesAndHandsOutGrowingIds)
{
    FZScene scene;
    ASSERT_EQ(scene.Create(50, 50), 0);
    FZPart a = Solid(0, 0, 2, 2);
    EXPECT_EQ(scene.InsertPart(a, -1), 0);
    EXPECT_EQ(a.GetId(), 0);  // the caller's part receives the id
    FZPart b = Solid(1, 1, 2, 2);
    EXPECT_EQ(scene.InsertPart(b, -1), 0);  // at the front
    EXPECT_EQ(Ids(scene), (std::vector<int>{1, 0}));
    FZPart c = Solid(2, 2, 2, 2);
    EXPECT_EQ(scene.InsertPart(c, 1), 2);  // after count - 1: appended
    // The index names the part to insert after, with -1 for the front. With three parts -1 to 2
    // are valid, so 3 and -2 are refused.
    EXPECT_EQ(scene.InsertPart(c, 3), -4);
    EXPECT_EQ(scene.InsertPart(c, -2), -4);
    EXPECT_EQ(scene.GetNextPartId(), 3);  // refused insertions spend no id
    // The scene keeps a copy: changing the caller's part changes nothing inside.
    c.SetVisible(0);
    EXPECT_EQ(scene.GetPart(2)->GetVisible(), 1);

    // Removes the two front parts and leaves the one with id 2 at index 0. The new part goes to
    // index 1 and gets id 3, so ids and indices drift apart.
    scene.DeletePart(0);
    scene.DeletePart(0);
    FZPart d = Solid(0, 0, 1, 1);
    EXPECT_EQ(scene.AppendPart(d), 1);
    EXPECT_EQ(d.GetId(), 3);  // the counter never goes back
    EXPECT_EQ(scene.FindPartById(3), 1);
    EXPECT_EQ(scene.FindPartById(0), -1);

    // Create restarts the counter.
    ASSERT_EQ(scene.Create(10, 10), 0);
    EXPECT_EQ(scene.AppendPart(d), 0);
    EXPECT_EQ(d.GetId(), 0);
}

TEST(FZSceneTest, AddAndInsertBuiltParts)
{
    FZScene scene;
    MakeScene(scene, 0, 40, 30);
    EXPECT_EQ(scene.AddEmptyPart(3, 4, 5, 6), 1);
    const FZPart* p = scene.GetPart(1);
    FRect r;
    p->GetRect(r);
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.top, 4);
    EXPECT_EQ(r.right, 7);
    EXPECT_EQ(r.bottom, 9);
    EXPECT_EQ(p->GetImage().GetBaseZ(), 10.0f);
    EXPECT_EQ(scene.AddSheetSizedPart(), 2);
    scene.GetPart(2)->GetRect(r);
    EXPECT_EQ(r.right, 39);
    EXPECT_EQ(r.bottom, 29);
    // Inserted after index 0, it takes index 1 and pushes the two earlier parts up. It is the
    // third part added after the sheet, so it gets id 3.
    EXPECT_EQ(scene.InsertEmptyPart(0, 0, 2, 2, 0), 1);
    EXPECT_EQ(scene.InsertEmptyPart(0, 0, 2, 2, 4), -4);
    EXPECT_EQ(scene.AddEmptyPart(0, 0, -1, 2), -4);  // creation error, nothing inserted
    EXPECT_EQ(scene.GetPartCount(), 4);
    EXPECT_EQ(Ids(scene), (std::vector<int>{0, 3, 1, 2}));

    FDib picture;
    ASSERT_EQ(picture.Create(4, 3, 3, 0), 0);
    picture.Fill(9, 8, 7);
    EXPECT_EQ(scene.AddPartFromImage(picture, 5, 6), 4);
    // An insertion after -1 goes below the sheet itself, which then no longer has index 0.
    EXPECT_EQ(scene.InsertPartFromImage(picture, 0, 0, -1), 0);
    EXPECT_EQ(scene.GetPartCount(), 6);
}

TEST(FZSceneTest, ListStartsWithTenSlotsAndDoubles)
{
    FZScene scene;
    ASSERT_EQ(scene.Create(10, 10), 0);
    FZPart p = Solid(0, 0, 1, 1);
    for (int i = 0; i < 10; ++i) scene.AppendPart(p);
    EXPECT_EQ(scene.GetPartList()->capacity, 10);
    scene.AppendPart(p);
    EXPECT_EQ(scene.GetPartList()->capacity, 20);
    EXPECT_EQ(scene.GetPartCount(), 11);

    for (int i = 0; i < 10; ++i) scene.AppendPart(p);
    EXPECT_EQ(scene.GetPartList()->capacity, 40);

    FZPartList list;
    // Reserve asks for free slots, not for a capacity. An empty list gets exactly the 25 asked
    // for, and a later request for 3 finds enough room and changes nothing.
    EXPECT_EQ(list.Reserve(25), 0);
    EXPECT_EQ(list.capacity, 25);
    EXPECT_EQ(list.Reserve(3), 0);
    EXPECT_EQ(list.capacity, 25);
    // A shortfall larger than the list is made up at once.
    for (int i = 0; i < 25; ++i) ASSERT_EQ(list.InsertAfter(new FZPart, list.count - 1), 0);
    // The 25 slots are full, so 60 more need 85. Doubling would stop at 50, so the shortfall
    // decides.
    EXPECT_EQ(list.Reserve(60), 0);
    EXPECT_EQ(list.capacity, 85);
}

// A document's parts are taken into the list one at a time: every growth moves the slots held,
// so growing by a fixed step moves some n^2 / 20 slots for n parts (half a billion for 100,000);
// doubling moves fewer than 2n. The moves are seen where the capacity changes.
TEST(FZSceneTest, SlotsMovedWhileTheListGrowsStayLinearInItsParts)
{
    FZPartList list;
    constexpr int kParts = 100000;
    long long moved = 0;
    for (int i = 0; i < kParts; ++i) {
        // Both are read before the insertion, because the growth happens inside InsertAfter and
        // the slots moved are those held up to then.
        const int held = list.count;
        const int capacity = list.capacity;
        ASSERT_EQ(list.InsertAfter(new FZPart, list.count - 1), 0);
        if (list.capacity != capacity) moved += held;
    }
    EXPECT_EQ(list.count, kParts);
    // From ten slots the list grows after 10, 20, 40 and so on up to 81,920 parts, which makes
    // 163,830 moves in total, below the limit of 200,000.
    EXPECT_LT(moved, 2LL * kParts);
}

TEST(FZSceneTest, MoveSwapAndDeleteFollowTheSelectionAsSpecified)
{
    FZScene scene;
    MakeScene(scene, 5);
    scene.SetSelectedIndex(1);
    // The selected part itself is moved, so the selection goes with it to index 4. The next move
    // is of another part and leaves the selected index as it is.
    scene.MovePart(1, 4);
    EXPECT_EQ(Ids(scene), (std::vector<int>{0, 2, 3, 4, 1, 5}));
    EXPECT_EQ(scene.GetSelectedIndex(), 4);
    scene.SetSelectedIndex(2);
    scene.MovePart(4, 1);
    EXPECT_EQ(Ids(scene), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(scene.GetSelectedIndex(), 2);  // a plain number: now another part
    scene.MovePart(1, 9);                    // invalid: nothing moves
    EXPECT_EQ(Ids(scene), (std::vector<int>{0, 1, 2, 3, 4, 5}));

    scene.SetSelectedIndex(3);
    // A swap takes the selection along from either side: 3 goes to 5 here, and 5 goes to 1 in the
    // next swap.
    scene.SwapParts(3, 5);
    EXPECT_EQ(Ids(scene), (std::vector<int>{0, 1, 2, 5, 4, 3}));
    EXPECT_EQ(scene.GetSelectedIndex(), 5);
    scene.SwapParts(1, 5);
    EXPECT_EQ(scene.GetSelectedIndex(), 1);

    // The ids now read 0, 3, 2, 5, 4, 1. Deleting index 2 moves the part with id 1 to the selected
    // index 4, and deleting index 4 then removes the selected part, which clears the selection.
    scene.SetSelectedIndex(4);
    scene.DeletePart(2);  // below the selection: the index stays
    EXPECT_EQ(scene.GetSelectedIndex(), 4);
    scene.DeletePart(4);
    EXPECT_EQ(scene.GetSelectedIndex(), -1);
    EXPECT_EQ(scene.GetPartCount(), 4);
    scene.DeletePartById(5);
    EXPECT_EQ(scene.FindPartById(5), -1);
    scene.DeletePartById(77);
    EXPECT_EQ(scene.GetPartCount(), 3);
    EXPECT_EQ(scene.GetPart(3), nullptr);
    EXPECT_EQ(scene.GetPart(-1), nullptr);
}

TEST(FZSceneTest, DuplicatePartGivesTheCopyANewIdAndMovesTheSelection)
{
    FZScene scene;
    MakeScene(scene, 2);
    scene.SetSelectedIndex(1);
    // The copy lands directly above its original with the next id, 3, and the selection passes
    // from index 1 to the copy at index 2.
    scene.DuplicatePart(1);
    EXPECT_EQ(Ids(scene), (std::vector<int>{0, 1, 3, 2}));
    EXPECT_EQ(scene.GetSelectedIndex(), 2);
    scene.DuplicatePart(9);
    EXPECT_EQ(scene.GetPartCount(), 4);
}

TEST(FZSceneTest, PickPartPassesOverFaintCoverage)
{
    FZScene scene;
    ASSERT_EQ(scene.CreateWithSheet(20, 20, kWhite), 0);
    FZPart low = Solid(0, 0, 10, 10, 200);
    FZPart high = Solid(0, 0, 10, 10, 40);
    scene.AppendPart(low);
    scene.AppendPart(high);
    int index = -5;
    EXPECT_EQ(scene.PickPart(5, 5, index), 1);
    EXPECT_EQ(index, 1);

    struct Case {
        int rate;
        int picked;
    };
    // The limit lies between 63 and 64. A part at 64 is picked; at 63 or 0 the search goes on
    // downwards and finds part 1, whose rate is 200.
    for (const Case c : {Case{64, 2}, Case{63, 1}, Case{0, 1}}) {
        scene.GetPart(2)->GetImage().FillRateValue(c.rate);
        EXPECT_EQ(scene.PickPart(5, 5, index), 1);
        EXPECT_EQ(index, c.picked) << "rate " << c.rate;
    }
    // Outside both parts the sheet is picked; an invisible sheet leaves nothing.
    EXPECT_EQ(scene.PickPart(15, 15, index), 1);
    EXPECT_EQ(index, 0);
    scene.GetPart(0)->SetVisible(0);
    EXPECT_EQ(scene.PickPart(15, 15, index), 0);
    EXPECT_EQ(index, -1);
}

TEST(FZSceneTest, HitTestListsTopmostFirstUpToMax)
{
    FZScene scene;
    MakeScene(scene, 0, 20, 20);
    // Rate 1 is far too faint for PickPart, yet HitTest lists the part, so the two calls can
    // disagree about the same pixel.
    FZPart a = Solid(0, 0, 10, 10, 1);
    scene.AppendPart(a);
    scene.AppendPart(a);
    int hits[4] = {-1, -1, -1, -1};
    EXPECT_EQ(scene.HitTest(3, 3, 4, hits), 3);
    EXPECT_EQ(hits[0], 2);
    EXPECT_EQ(hits[1], 1);
    EXPECT_EQ(hits[2], 0);
    EXPECT_EQ(scene.HitTest(3, 3, 2, hits), 2);
    scene.GetPart(1)->SetVisible(0);
    EXPECT_EQ(scene.HitTest(3, 3, 4, hits), 2);
    EXPECT_EQ(hits[1], 0);
    EXPECT_EQ(scene.HitTest(-1, 3, 4, hits), 0);
}

TEST(FZSceneTest, CentrePartsMovesThePartsAboveTheSheetTogether)
{
    FZScene scene;
    MakeScene(scene, 0, 100, 60);
    EXPECT_EQ(scene.CentreParts(), 0);  // only the sheet
    FZPart a = Solid(0, 0, 10, 10);
    FZPart b = Solid(20, 5, 10, 10);
    scene.AppendPart(a);
    scene.AppendPart(b);
    EXPECT_EQ(scene.CentreParts(), 1);
    // Joint box (0..29, 0..14): dx = 50 - 14 = 36, dy = 30 - 7 = 23.
    int x, y;
    scene.GetPart(1)->GetPos(x, y);
    EXPECT_EQ(x, 36);
    EXPECT_EQ(y, 23);
    scene.GetPart(2)->GetPos(x, y);
    EXPECT_EQ(x, 56);
    EXPECT_EQ(y, 28);
    scene.GetPart(0)->GetPos(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(scene.CentreParts(), 0);  // already centred
}

TEST(FZSceneTest, CopyBufferCopiesAndPastesWithANewId)
{
    FZScene scene;
    MakeScene(scene, 2);
    // Three kinds of failure have their own result: -11 for an empty clip, -1 for no selection and
    // -3 for an invalid index.
    EXPECT_EQ(scene.PasteClipToPart(1), -11);
    EXPECT_EQ(scene.CopySelectedToClip(), -1);
    EXPECT_EQ(scene.CopyPartToClip(7), -3);
    EXPECT_EQ(scene.GetClipPart(), nullptr);
    ASSERT_EQ(scene.CopyPartToClip(1), 0);
    scene.GetPart(1)->SetPos(77, 66);  // the clip is a copy
    EXPECT_EQ(scene.PasteClipToPart(5), -3);
    // Pasting replaces the part at index 2 instead of adding one. The copy takes the position held
    // when it was copied, 10 and 10, and the next id, 3.
    ASSERT_EQ(scene.PasteClipToPart(2), 0);
    int x, y;
    scene.GetPart(2)->GetPos(x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 10);
    EXPECT_EQ(scene.GetPart(2)->GetId(), 3);
    EXPECT_EQ(scene.PasteClipToSelected(), -1);
    scene.SetSelectedIndex(1);
    EXPECT_EQ(scene.PasteClipToSelected(), 0);
    EXPECT_EQ(scene.GetPart(1)->GetId(), 4);
    EXPECT_EQ(scene.CopyPartToClip(-1), -3);
    EXPECT_EQ(scene.GetClipPart(), nullptr);  // a failed copy leaves the clip empty
}

TEST(FZSceneTest, PartsOverlapOnlyWhereBothCover)
{
    FZScene scene;
    MakeScene(scene, 0, 40, 40);
    FZPart a = Solid(0, 0, 10, 10);
    FZPart b = Solid(5, 5, 10, 10, 0);
    scene.AppendPart(a);
    scene.AppendPart(b);
    // The boxes share columns and rows 5 to 9, but the second part has rate 0 there, so nothing
    // overlaps yet.
    EXPECT_EQ(scene.PartsOverlap(1, 2), 0);
    scene.GetPart(2)->GetRateRows()[4][4] = 1;  // sheet pixel (9, 9)
    EXPECT_EQ(scene.PartsOverlap(1, 2), 1);
    EXPECT_EQ(scene.PartsOverlap(2, 1), 1);
    scene.GetPart(2)->SetPos(30, 30);
    EXPECT_EQ(scene.PartsOverlap(1, 2), 0);
    EXPECT_EQ(scene.PartsOverlap(1, 3), 0);
}

TEST(FZSceneTest, OpticalEffects)
{
    FZScene scene;
    MakeScene(scene, 1);
    EXPECT_EQ(scene.HasNoOpticalEffects(), 1);
    FZAttributeEx a = scene.GetPart(1)->attribute;
    a.transparency = 0.5f;
    // Refraction 1 does not bend the ray, so transparency alone is no optical effect; 1.3 makes it
    // one. Later the reflection of 0.2 counts without transparency, and on the sheet as well.
    a.refraction = 1.0f;
    scene.GetPart(1)->SetAttribute(a);
    EXPECT_EQ(scene.HasNoOpticalEffects(), 1);
    a.refraction = 1.3f;
    scene.GetPart(1)->SetAttribute(a);
    EXPECT_EQ(scene.HasNoOpticalEffects(), 0);
    scene.GetPart(1)->SetVisible(0);
    EXPECT_EQ(scene.HasNoOpticalEffects(), 1);
    a.transparency = 0.0f;
    a.reflection = 0.2f;
    scene.GetPart(0)->SetAttribute(a);
    EXPECT_EQ(scene.HasNoOpticalEffects(), 0);
}

TEST(FZSceneTest, SetShadowMarksMapsOutOfDateOnlyForANewSoftness)
{
    FZScene scene;
    MakeScene(scene, 2);
    for (int i = 0; i < 3; ++i) scene.GetPart(i)->shadowMapOutOfDate = 0;
    FZShadowEx s;
    scene.GetShadow(s);
    s.SetDensity(0.9f);
    scene.SetShadow(s);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(scene.GetPart(i)->IsShadowMapOutOfDate(), 0);
    s.SetSoftness(0.25f);
    scene.SetShadow(s);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(scene.GetPart(i)->IsShadowMapOutOfDate(), 1);
    FZShadowEx back;
    scene.GetShadow(back);
    EXPECT_EQ(back.GetDensity(), 0.9f);
    EXPECT_EQ(back.GetSoftness(), 0.25f);
}

TEST(FZSceneTest, SettingsAccessors)
{
    FZScene scene;
    scene.SetOption(-5);
    EXPECT_EQ(scene.GetOption(), 0);
    scene.SetOption(3);
    EXPECT_EQ(scene.GetOption(), 3);
    scene.SetPartBaseZ(-4.0f);
    EXPECT_EQ(scene.GetPartBaseZ(), -4.0f);
    const float rgb[3] = {0.1f, 2.0f, 0.3f};
    scene.SetBackdropColor(rgb);
    float back[3];
    scene.GetBackdropColor(back);
    // Kept above 1: the colour is not limited when it is set.
    EXPECT_EQ(back[1], 2.0f);
    FZEdgeLight e;
    e.SetIntensity(0.5f);
    scene.SetEdgeLight(e);
    FZEdgeLight got;
    scene.GetEdgeLight(got);
    EXPECT_EQ(got.GetIntensity(), 0.5f);

    // Free keeps the settings and empties the rest.
    MakeScene(scene, 1);
    scene.SetSelectedIndex(1);
    scene.Free();
    EXPECT_EQ(scene.GetPartCount(), 0);
    EXPECT_EQ(scene.GetSelectedIndex(), -1);
    EXPECT_EQ(scene.GetNextPartId(), 0);
    EXPECT_EQ(scene.GetOption(), 3);
    EXPECT_EQ(scene.GetPartBaseZ(), -4.0f);

    // SetSize moves the eye and leaves the parts.
    MakeScene(scene, 1, 30, 20);
    ASSERT_EQ(scene.SetSize(100, 50), 0);
    float ex, ey, ez;
    scene.GetViewpoint()->GetEye(ex, ey, ez);
    EXPECT_EQ(ex, 50.0f);
    EXPECT_EQ(ey, 25.0f);
    // The height follows the new size by the same sum as at creation, 100 + 50.
    EXPECT_EQ(ez, 150.0f);
    EXPECT_EQ(scene.GetPartCount(), 2);
}

TEST(FZSceneTest, PrepareAndShadeForwardToTheParts)
{
    FZScene scene;
    MakeScene(scene, 1, 30, 20);
    EXPECT_EQ(scene.PreparePart(5), -11);
    EXPECT_EQ(scene.ShadePart(5), -11);
    EXPECT_EQ(scene.ComputePartNormals(-1), -11);
    EXPECT_EQ(scene.PreparePartInRect(FRect{0, 0, 1, 1}, 2), -11);
    // With nothing selected there is nothing to shade, which counts as success. SetSelectedIndex
    // does store 9 although there are two parts, and the error comes when it is used.
    EXPECT_EQ(scene.ShadeSelectedPart(), 0);
    scene.SetSelectedIndex(9);
    EXPECT_EQ(scene.ShadeSelectedPart(), -11);
    ASSERT_EQ(scene.PrepareAllParts(), 0);
    ASSERT_EQ(scene.ShadeAllParts(), 0);
    for (int i = 0; i < 2; ++i) ASSERT_NE(scene.GetPart(i)->GetShadedImage(), nullptr);
    EXPECT_EQ(scene.PreparePartInRect(FRect{0, 0, 3, 3}, 1), 0);
    scene.SetSelectedIndex(1);
    EXPECT_EQ(scene.ShadeSelectedPart(), 0);
}

TEST(FZSceneTest, UpdateShadowMapsFollowsTheShadowType)
{
    FZScene scene;
    MakeScene(scene, 2, 60, 60);
    ASSERT_EQ(scene.PrepareAllParts(), 0);
    EXPECT_EQ(scene.UpdateShadowMaps(), 0);  // type 0: the sheet stops receiving
    EXPECT_EQ(scene.GetPart(0)->GetReceiveShadow(), 0);
    EXPECT_EQ(scene.GetPart(1)->mapRows, nullptr);
    FZShadowEx s;
    s.SetType(1);
    scene.SetShadow(s);
    EXPECT_EQ(scene.UpdateShadowMaps(), 0);
    EXPECT_EQ(scene.GetPart(0)->GetReceiveShadow(), 1);
    // Starts above the sheet: with type 1 the sheet receives shadows, and the parts on it get maps
    // that are marked up to date.
    for (int i = 1; i <= 2; ++i) {
        EXPECT_NE(scene.GetPart(i)->mapRows, nullptr);
        EXPECT_EQ(scene.GetPart(i)->IsShadowMapOutOfDate(), 0);
    }
}

TEST(FZSceneTest, SegmentQuadCorners)
{
    float xs[4], ys[4], us[4], vs[4];
    // The quad runs between pixel centres, hence the 0.5. Half the width of 4 is 2, and scaling
    // the segment by 2 / 10 gives that offset across it: 0.5 + 2 = 2.5 and 0.5 - 2 = -1.5. The u
    // value is 1 at the end of the segment, and v runs across it.
    SegmentQuad(4, 0, 0, 10, 0, xs, ys, us, vs);
    // Along +x: r = 2 / 10; corners above and below the centre line y = 0.5.
    EXPECT_FLOAT_EQ(xs[0], 0.5f);
    EXPECT_FLOAT_EQ(ys[0], 2.5f);
    EXPECT_FLOAT_EQ(ys[1], -1.5f);
    EXPECT_FLOAT_EQ(xs[2], 10.5f);
    EXPECT_FLOAT_EQ(ys[2], -1.5f);
    EXPECT_FLOAT_EQ(ys[3], 2.5f);
    EXPECT_EQ(us[2], 1.0f);
    EXPECT_EQ(vs[1], 1.0f);
    EXPECT_EQ(vs[3], 0.0f);
    // A point: no direction, every corner on it, nothing undefined.
    SegmentQuad(4, 3, 3, 3, 3, xs, ys, us, vs);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(xs[i], 3.5f);
        EXPECT_EQ(ys[i], 3.5f);
    }
}

namespace {

// Everything a failed copy must leave alone: the document, the ids, the counter, the selection
// and the clip part.
std::vector<uint8_t> SceneState(const FZScene& scene, bool withClip = true)
{
    std::vector<uint8_t> b;
    FByteWriter w(b);
    if (scene.GetPartList()) {
        EXPECT_EQ(scene.WriteDocument(w), 0);
    }
    w.WriteI32(scene.GetPartCount());
    for (int id : Ids(scene)) w.WriteI32(id);
    w.WriteI32(scene.GetNextPartId());
    w.WriteI32(scene.GetSelectedIndex());
    // Left out for the case that deletes the old clip part first, where a difference is expected.
    const FZPart* clip = withClip ? scene.GetClipPart() : nullptr;
    if (clip) {
        EXPECT_EQ(clip->Write(w, 10), 0);
    }
    return b;
}

// A first run with the probe counting, not failing, finds how many allocations a copy needs. Then
// a fresh scene is built for each k up to that number and request k is made to fail. Each failure
// must give -2, the same scene bytes and an unchanged id in the caller's part.
TEST(FZSceneTest, CopiesThatRunOutOfMemoryReportItAndChangeNothing)
{
    struct Case {
        const char* name;
        std::function<int(FZScene&, FZPart&)> run;
        bool emptiesClip;  // copying to the clip first deletes the old clip part
    } cases[] = {
        {"InsertPart", [](FZScene& s, FZPart& p) { return s.InsertPart(p, 0); }, false},
        {"AppendPart", [](FZScene& s, FZPart& p) { return s.AppendPart(p); }, false},
        {"DuplicatePart", [](FZScene& s, FZPart&) { return s.DuplicatePart(1); }, false},
        {"CopyPartToClip", [](FZScene& s, FZPart&) { return s.CopyPartToClip(2); }, true},
        {"PasteClipToPart", [](FZScene& s, FZPart&) { return s.PasteClipToPart(1); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives the scene and the caller's part contents of their own, so a half-finished copy
        // shows in the bytes. The id 55 is not used in the scene, so an id written too early shows
        // as well.
        auto prepare = [](FZScene& scene, FZPart& part) {
            MakeScene(scene, 2, 40, 30);
            scene.GetPart(1)->GetColorRows()[3][3] = 90;
            scene.GetPart(1)->SetName("one");
            scene.SetSelectedIndex(1);
            ASSERT_EQ(scene.CopyPartToClip(2), 0);
            part = Solid(1, 2, 6, 4);
            part.GetColorRows()[1][0] = 33;
            part.SetName("new");
            part.SetId(55);
        };
        AllocationProbe probe;
        int requests = 0;
        {
            FZScene scene;
            FZPart part;
            prepare(scene, part);
            probe.Start(0);
            ASSERT_GE(c.run(scene, part), 0);
            requests = probe.Requests();
        }
        ASSERT_GT(requests, 0);
        for (int k = 1; k <= requests; ++k) {
            SCOPED_TRACE(k);
            FZScene scene;
            FZPart part;
            probe.Start(0);
            prepare(scene, part);
            const std::vector<uint8_t> before = SceneState(scene, !c.emptiesClip);
            // Building the scene must not fail, so request k is armed only after the state has
            // been recorded.
            probe.Start(k);
            const int rc = c.run(scene, part);
            // Disarmed at once, because the checks below allocate memory themselves.
            probe.Start(0);
            EXPECT_EQ(rc, -2);
            EXPECT_EQ(SceneState(scene, !c.emptiesClip), before);
            if (c.emptiesClip) {
                EXPECT_EQ(scene.GetClipPart(), nullptr);
            }
            EXPECT_EQ(part.GetId(), 55);
        }
    }
}

TEST(FZSceneTest, SheetThatCannotBeCopiedIsReportedNotInsertedEmpty)
{
    AllocationProbe probe;
    {
        FZScene scene;
        ASSERT_EQ(scene.CreateWithSheet(30, 20, kWhite), 0);
    }
    // Counts the requests of a whole successful creation. The loop arms request k after the scene
    // is constructed, so the count fits only if the constructor itself requests nothing.
    const int requests = probe.Requests();
    ASSERT_GT(requests, 0);
    for (int k = 1; k <= requests; ++k) {
        SCOPED_TRACE(k);
        FZScene scene;
        probe.Start(k);
        EXPECT_EQ(scene.CreateWithSheet(30, 20, kWhite), -2);
        probe.Start(0);
        // The scene was emptied by the creation; it never holds a sheet without pixels or colours.
        EXPECT_EQ(scene.GetPartCount(), 0);
    }
}

}  // namespace
