#include "CScrollView.h"
#include "DemoFixture.h"
#include "Gdi.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using CScrollViewTest = DemoFixture;

QScrollBar* Bar(CDemoView* view, Qt::Orientation orientation)
{
    for (QScrollBar* s : view->GetWidget()->parentWidget()->findChildren<QScrollBar*>())
        if (s->orientation() == orientation) return s;
    return nullptr;
}

TEST_F(CScrollViewTest, PaintsTheHatchAroundTheSheetThroughOnDraw)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    view->UpdateWindow();  // a real paint: WM_PAINT, OnPrepareDC, OnDraw on the backing picture
    CClientDC dc(view);
    EXPECT_EQ(dc.GetPixel(kDemoSheetX + 5, kDemoSheetY + 5), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(kDemoSheetX + kDemoSheetW - 1, kDemoSheetY + kDemoSheetH - 1), RGB(255, 255, 255));
    for (int x = 0; x < kDemoSheetX; ++x) {
        const int y = 3;
        EXPECT_EQ(dc.GetPixel(x, y), (x + y) % 8 == 7 ? RGB(140, 140, 140) : RGB(255, 255, 255)) << x;
    }
}

TEST_F(CScrollViewTest, BarsAppearForALargeTotalAndMoveThePosition)
{
    QScrollBar* vertical = Bar(view, Qt::Vertical);
    QScrollBar* horizontal = Bar(view, Qt::Horizontal);
    ASSERT_NE(vertical, nullptr);
    ASSERT_NE(horizontal, nullptr);
    EXPECT_TRUE(vertical->isHidden());  // the demo's sheet fits

    view->SetScrollSizes(MM_TEXT, SIZE{3000, 5000});
    EXPECT_FALSE(vertical->isHidden());
    EXPECT_FALSE(horizontal->isHidden());
    RECT client;
    view->GetClientRect(&client);
    EXPECT_EQ(view->GetScrollLimit(SB_VERT), 5000 - client.bottom);

    // Real bar actions become WM_VSCROLL with the class library's codes; a line is a tenth of a
    // tenth of the total, a page the client height.
    vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(view->GetScrollPosition().y, 50);
    vertical->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(view->GetScrollPosition().y, 50 + client.bottom);
    vertical->setSliderPosition(999999);  // dragged beyond the end: clamped
    EXPECT_EQ(view->GetScrollPosition().y, view->GetScrollLimit(SB_VERT));
    vertical->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(view->GetScrollPosition().y, 0);
    const std::vector<UINT> codes = {SB_LINEDOWN, SB_PAGEDOWN, SB_THUMBTRACK, SB_TOP};
    EXPECT_EQ(view->m_scrollCodes, codes);
    EXPECT_EQ(vertical->value(), 0);

    // Device contexts of the view start at minus the scroll position.
    view->ScrollToPosition(POINT{120, 340});
    CClientDC dc(view);
    view->OnPrepareDC(&dc);
    POINT origin{0, 0};
    dc.LPtoDP(&origin);
    EXPECT_EQ(origin.x, -120);
    EXPECT_EQ(origin.y, -340);
    EXPECT_EQ(horizontal->value(), 120);

    // A total that fits again hides the bars and brings the position back.
    view->SetScrollSizes(MM_TEXT, SIZE{10, 10});
    EXPECT_TRUE(vertical->isHidden());
    EXPECT_EQ(view->GetScrollPosition().x, 0);
    EXPECT_EQ(view->GetScrollPosition().y, 0);
}

TEST_F(CScrollViewTest, MouseWheelScrollsThreeLinesPerNotch)
{
    view->SetScrollSizes(MM_TEXT, SIZE{100, 5000});
    view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, unsigned(short(-120))), 0);
    EXPECT_EQ(view->GetScrollPosition().y, 150);
    view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(view->GetScrollPosition().y, 0);
}

}  // namespace
