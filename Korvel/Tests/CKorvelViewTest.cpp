#include "KorvelHarness.h"

#include "DialogDriver.h"
#include "FDib.h"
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

// Writes into every pixel of the rendering where it lies on the sheet: blue the low byte of x,
// green the low byte of y, red 0x80 with x's next three bits in bits 0-2 and y's in bits 4-6. Bit 3
// is never set, so neither the hatch's grey (140) nor white can be taken for a sheet pixel.
void WritePositions(FDib& picture)
{
    for (int y = 0; y < picture.GetHeight(); ++y) {
        // Bottom-up rows: the picture's first row is the sheet's row 0.
        unsigned char* row = picture.GetData() + static_cast<size_t>(y) * picture.GetStride();
        for (int x = 0; x < picture.GetWidth(); ++x) {
            row[x * 3] = static_cast<unsigned char>(x & 255);
            row[x * 3 + 1] = static_cast<unsigned char>(y & 255);
            row[x * 3 + 2] =
                static_cast<unsigned char>(0x80 | ((x >> 8) & 7) | (((y >> 8) & 7) << 4));
        }
    }
}

// The sheet pixel a window pixel of WritePositions' rendering shows, or false for the hatch.
bool SheetPixelOf(COLORREF c, POINT& at)
{
    const int red = GetRValue(c);
    if ((red & 0x88) != 0x80) return false;
    at.x = GetBValue(c) | (red & 7) << 8;
    at.y = GetGValue(c) | ((red >> 4) & 7) << 8;
    return true;
}

// A rectangle of the sheet repainted alone, over a window covered with a colour no paint makes: the
// pixels it paints are those a paint of the whole window shows there, and it paints every pixel
// that shows one of its sheet pixels, at zoom 1, at the zooms the zoom commands reach, at odd
// scales and scrolled.
TEST_F(CKorvelViewTest, ARectangleRepaintedAloneIsWhatAPaintOfTheWholeWindowShowsThere)
{
    FZScene& scene = *view->scene;
    const int w = scene.GetWidth(), h = scene.GetHeight();
    ASSERT_EQ(w, 720);
    FDib* picture = scene.GetRenderedImage();
    ASSERT_NE(picture, nullptr);
    WritePositions(*picture);
    view->showFrame = 0;  // the picture alone
    RECT client;
    view->GetClientRect(&client);
    const int cw = client.right, ch = client.bottom;

    struct Mapping {
        SIZE extent;
        POINT origin;  // minus the scroll position
    };
    const Mapping mappings[] = {
        {{720, 480}, {0, 0}}, {{864, 576}, {0, 0}},           {{1036, 691}, {-90, -61}},
        {{599, 399}, {0, 0}}, {{415, 276}, {0, 0}},           {{900, 600}, {0, 0}},
        {{7, 4}, {0, 0}},     {{7200, 4800}, {-3001, -2003}},
    };
    const FRect rects[] = {
        {0, 0, 0, 0},        {719, 479, 719, 479}, {333, 0, 333, 479},   {0, 240, 719, 240},
        {100, 50, 180, 120}, {-20, -10, 40, 30},   {700, 460, 760, 520}, {0, 0, 719, 479},
    };
    const COLORREF untouched = RGB(1, 2, 3);
    for (const Mapping& m : mappings) {
        SCOPED_TRACE(testing::Message() << m.extent.cx << " x " << m.extent.cy << " at "
                                        << m.origin.x << "," << m.origin.y);
        view->display.SetViewportExt(m.extent.cx, m.extent.cy);
        view->display.SetViewportOrg(m.origin.x, m.origin.y);
        view->Invalidate(FALSE);
        view->UpdateWindow();
        const std::vector<COLORREF> whole = ClientPixels(view);
        ASSERT_EQ(whole.size(), static_cast<size_t>(cw) * ch);
        int shownInAll = 0;
        if (m.extent.cx == w) {
            // 1:1: client pixel (x, y) shows sheet pixel (x, h - 1 - y).
            for (int y = 0; y < std::min(ch, h); ++y)
                for (int x = 0; x < std::min(cw, w); ++x) {
                    POINT at;
                    ASSERT_TRUE(SheetPixelOf(whole[size_t(y) * cw + x], at)) << x << "," << y;
                    ASSERT_EQ(at.x, x);
                    ASSERT_EQ(at.y, h - 1 - y);
                }
        }
        for (const FRect& r : rects) {
            SCOPED_TRACE(testing::Message() << "sheet " << r.left << "," << r.top << " - "
                                            << r.right << "," << r.bottom);
            {
                CClientDC dc(view);
                dc.FillSolidRect(0, 0, cw, ch, untouched);
            }
            view->RepaintRectWithoutOverlays(r);
            const std::vector<COLORREF> alone = ClientPixels(view);
            int wrong = 0, missed = 0, shown = 0;
            for (size_t i = 0; i < alone.size(); ++i) {
                POINT at;
                const bool inside = SheetPixelOf(whole[i], at) && at.x >= r.left &&
                                    at.x <= r.right && at.y >= r.top && at.y <= r.bottom;
                shown += inside ? 1 : 0;
                if (alone[i] == untouched) {
                    missed += inside ? 1 : 0;
                } else {
                    wrong += alone[i] != whole[i] ? 1 : 0;
                }
            }
            EXPECT_EQ(wrong, 0);
            EXPECT_EQ(missed, 0);
            shownInAll += shown;
        }
        // What was compared is not only hatch.
        EXPECT_GT(shownInAll, 0);
    }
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
