#include "KorvelHarness.h"

#include "FPartHolder.h"
#include "FPartSelection.h"
#include "FZPart.h"
#include "FZScene.h"

#include <vector>

namespace {

using CKorvelViewTest = KorvelHarness;

std::vector<COLORREF> Pixels(CKorvelView* view, int w, int h)
{
    CClientDC dc(view);
    std::vector<COLORREF> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.push_back(dc.GetPixel(x, y));
    return out;
}

TEST_F(CKorvelViewTest, WindowPointsMapToSheetPointsWithRowsFlipped)
{
    const int h = view->scene->GetHeight();
    POINT p = view->WindowToSheet(POINT{10, 10});
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, h - 11);
    view->display.SetZoom(2.0f);
    p = view->WindowToSheet(POINT{10, 10});
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, h - 6);
}

TEST_F(CKorvelViewTest, AnOutlineDrawnTwiceLeavesTheWindowAsItWas)
{
    // A part in the middle of the sheet whose outline crosses white.
    ASSERT_GE(view->scene->AddEmptyPart(100, 200, 50, 40), 0);
    view->RepaintAll();
    const std::vector<COLORREF> before = Pixels(view, 300, 300);
    view->DrawPartOutline(1);
    const std::vector<COLORREF> once = Pixels(view, 300, 300);
    EXPECT_NE(once, before);
    // The outline's top-left corner: x 100, window row H - top - height = 480 - 200 - 40.
    CClientDC dc(view);
    EXPECT_EQ(dc.GetPixel(100, 240), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(149, 279), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(120, 260), RGB(255, 255, 255));
    view->DrawPartOutline(1);
    EXPECT_EQ(Pixels(view, 300, 300), before);
}

TEST_F(CKorvelViewTest, AViewWithoutASceneShowsOnlyTheHatch)
{
    view->ReplaceScene(nullptr);
    view->selection.reset();
    view->RepaintAll();
    view->CompositeAll();
    view->ShadeAllParts();
    view->Invalidate(FALSE);
    view->UpdateWindow();
    int white = 0, hatch = 0;
    for (COLORREF c : Pixels(view, 64, 64)) {
        white += c == RGB(255, 255, 255) ? 1 : 0;
        hatch += c == RGB(140, 140, 140) ? 1 : 0;
    }
    // One diagonal in eight carries the hatch colour, the rest is the brush's background.
    EXPECT_EQ(hatch, 64 * 64 / 8);
    EXPECT_EQ(white + hatch, 64 * 64);
}

TEST_F(CKorvelViewTest, SelectingTheSelectedPartAgainSaysNothing)
{
    ASSERT_NE(view->selection, nullptr);
    statuses.clear();
    EXPECT_EQ(view->selection->SelectPart(0), 0);
    EXPECT_TRUE(statuses.empty());
    ASSERT_GE(view->scene->AddEmptyPart(10, 10, 20, 20), 0);
    EXPECT_EQ(view->selection->SelectPart(1), 1);
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0], "ﾊﾟｰﾂ 1 が選択されました。");
    EXPECT_EQ(view->scene->GetSelectedIndex(), 1);
    EXPECT_EQ(view->selection->SelectPart(7), 0);
}

TEST_F(CKorvelViewTest, ANullPathKeepsTheTitle)
{
    view->SetPath("/tmp/one.kv");
    EXPECT_EQ(frame->GetWindowText(), CString("/tmp/one.kv"));
    view->SetPath(nullptr);
    EXPECT_EQ(view->GetPath(), nullptr);
    EXPECT_EQ(frame->GetWindowText(), CString("/tmp/one.kv"));
}

TEST_F(CKorvelViewTest, ThePartHolderPastesACopyThatKeepsTheNewId)
{
    FPartHolder holder;
    EXPECT_EQ(holder.PasteTo(view->scene.get()), -11);
    ASSERT_GE(view->scene->AddEmptyPart(5, 6, 7, 8), 0);
    ASSERT_EQ(holder.Set(*view->scene->GetPart(1)), 0);
    const int count = view->scene->GetPartCount();
    ASSERT_EQ(holder.PasteTo(view->scene.get()), 0);
    ASSERT_EQ(view->scene->GetPartCount(), count + 1);
    const FZPart* pasted = view->scene->GetPart(count);
    FRect r;
    pasted->GetRect(r);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 6);
    EXPECT_NE(pasted->GetId(), view->scene->GetPart(1)->GetId());
}

}  // namespace
