// The perspective page: the sliders give the record's angles, scale and strength, and the preview
// shows the reference rectangle seen through the camera, also where the eye comes level with a
// corner.
#include "FZEffectPerspective.h"
#include "Gdi.h"
#include "ShapeDeckFixture.h"

#include <cmath>

namespace {

class PerspectivePageTest : public ShapeDeckTest {
protected:
    void SetUp() override
    {
        ShapeDeckTest::SetUp();
        Open(&m_host);
        ChooseFunction(IDC_EFFECT_RADIO_2D, IDD_MENU_2D, IDC_MENU2D_PERSPECTIVE);
        m_page = EffectPage(IDD_EFFECT_PERSPECTIVE);
        RECT r;
        m_page->GetDlgItem(IDC_PERSPECTIVE_PREVIEW)->GetClientRect(&r);
        m_w = r.right;
        m_h = r.bottom;
    }
    // Pixels of the preview of one colour in a rectangle.
    int Count(int left, int top, int right, int bottom, COLORREF colour)
    {
        CWnd* preview = m_page->GetDlgItem(IDC_PERSPECTIVE_PREVIEW);
        CDC* dc = preview->GetDC();
        int n = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) n += dc->GetPixel(x, y) == colour ? 1 : 0;
        preview->ReleaseDC(dc);
        return n;
    }
    RecordingHost m_host;
    CDialog* m_page = nullptr;
    int m_w = 0;
    int m_h = 0;
};

TEST_F(PerspectivePageTest, SlidersFillTheRecordAndResetRestoresThem)
{
    FZEffectPerspective start;
    m_deck.GetEffectPerspective(start);
    EXPECT_EQ(start.angleX, 0.0f);
    EXPECT_EQ(start.angleZ, 0.0f);
    EXPECT_EQ(start.scale, 1.0f);
    EXPECT_EQ(start.strength, 0.8f);
    ScrollTo(m_page, IDC_PERSPECTIVE_ANGLE_X, 20);
    ScrollTo(m_page, IDC_PERSPECTIVE_ANGLE_Y, -10);
    ScrollTo(m_page, IDC_PERSPECTIVE_ANGLE_Z, 30);
    ScrollTo(m_page, IDC_PERSPECTIVE_SCALE, 150);
    ScrollTo(m_page, IDC_PERSPECTIVE_STRENGTH, 25);
    FZEffectPerspective moved;
    m_deck.GetEffectPerspective(moved);
    EXPECT_EQ(moved.angleX, -20.0f);
    EXPECT_EQ(moved.angleY, 10.0f);
    EXPECT_EQ(moved.angleZ, 30.0f);
    EXPECT_EQ(moved.scale, 1.5f);
    EXPECT_EQ(moved.strength, 0.25f);
    ClickControl(m_page, IDC_PERSPECTIVE_RESET);
    FZEffectPerspective reset;
    m_deck.GetEffectPerspective(reset);
    EXPECT_EQ(reset.angleX, 0.0f);
    EXPECT_EQ(reset.angleY, 0.0f);
    EXPECT_EQ(reset.scale, 1.0f);
    EXPECT_EQ(reset.strength, 0.8f);
}

// A press and release on a thumb that does not move it leaves the slider where it stands, whether
// the thumb was never dragged or was dragged elsewhere before the bar was stepped on; a drag moves
// it; a click on the bar beside the thumb steps it by a page. One vertical and one horizontal bar.
TEST_F(PerspectivePageTest, APressOnAThumbKeepsItsValueADragMovesIt)
{
    struct Case {
        int id;
        int stepTo;  // a position reached without dragging; the scale bar stays at its start 100
        float (*record)(const FZEffectPerspective&);
    };
    const Case cases[] = {
        {IDC_PERSPECTIVE_ANGLE_X, 20, [](const FZEffectPerspective& r) { return -r.angleX; }},
        {IDC_PERSPECTIVE_SCALE, 100, [](const FZEffectPerspective& r) { return r.scale * 100; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CWnd* bar = m_page->GetDlgItem(c.id);
        const bool vertical = static_cast<CScrollBar*>(bar)->IsVertical() != FALSE;
        EXPECT_EQ(vertical, c.id == IDC_PERSPECTIVE_ANGLE_X);
        const auto recorded = [&]() {
            FZEffectPerspective r;
            m_deck.GetEffectPerspective(r);
            return static_cast<int>(std::lround(c.record(r)));
        };
        ScrollTo(m_page, c.id, c.stepTo);
        ASSERT_EQ(BarPosition(m_page, c.id), c.stepTo);

        // Never dragged: a press and release on the thumb.
        EXPECT_EQ(ClickAtPoint(m_page, ThumbCentreInTopLevel(bar)), bar);
        EXPECT_EQ(BarPosition(m_page, c.id), c.stepTo);
        EXPECT_EQ(recorded(), c.stepTo);

        // A drag down or to the right moves it up, and the record with it.
        const POINT from = ThumbCentreInTopLevel(bar);
        const POINT to{from.x + (vertical ? 0 : 12), from.y + (vertical ? 12 : 0)};
        DragAtPoints(m_page, from, to);
        const int dragged = BarPosition(m_page, c.id);
        EXPECT_GT(dragged, c.stepTo);
        EXPECT_EQ(recorded(), dragged);

        // Stepped back by the keys' actions, then pressed on the thumb again: it stays put rather
        // than going back to where the drag left it.
        ScrollTo(m_page, c.id, c.stepTo - 10);
        EXPECT_EQ(ClickAtPoint(m_page, ThumbCentreInTopLevel(bar)), bar);
        EXPECT_EQ(BarPosition(m_page, c.id), c.stepTo - 10);
        EXPECT_EQ(recorded(), c.stepTo - 10);

        // Beside the thumb, towards the bar's far end: one page (2) further.
        RECT r;
        bar->GetWindowRect(&r);
        const POINT thumb = ThumbCentreInTopLevel(bar);
        const int length = vertical ? r.bottom - r.top : r.right - r.left;
        const int thickness = vertical ? r.right - r.left : r.bottom - r.top;
        POINT beside = thumb;
        // Past the thumb, short of the arrow button at the end.
        const POINT origin = CentreInTopLevel(bar);
        if (vertical)
            beside.y = origin.y + length / 2 - thickness - 3;
        else
            beside.x = origin.x + length / 2 - thickness - 3;
        ClickAtPoint(m_page, beside);
        EXPECT_EQ(BarPosition(m_page, c.id), c.stepTo - 10 + 2);
        EXPECT_EQ(recorded(), c.stepTo - 10 + 2);
    }
}

TEST_F(PerspectivePageTest, AtStartTheBlackOutlineLiesOnTheReferenceRectangle)
{
    const COLORREF black = RGB(0, 0, 0);
    const COLORREF grey = RGB(128, 128, 128);
    ASSERT_GT(m_w, 40);
    // The grey frame.
    EXPECT_EQ(Count(0, m_h / 2, 0, m_h / 2, grey), 1);
    // Rectangle: centre (w/2, h/2), half-width w/4, half-height w/16; screen y = h - y.
    const int left = m_w / 2 - m_w / 4;
    const int right = m_w / 2 + m_w / 4;
    const int top = m_h - (m_h / 2 + m_w / 16);
    const int bottom = m_h - (m_h / 2 - m_w / 16);
    const int length = right - left - 4;
    EXPECT_GE(Count(left + 2, top - 1, right - 2, top + 1, black), length);
    EXPECT_GE(Count(left + 2, bottom - 1, right - 2, bottom + 1, black), length);
    EXPECT_GE(Count(left - 1, top + 2, left + 1, bottom - 2, black), bottom - top - 4);
    // Nothing black far from it.
    EXPECT_EQ(Count(2, 2, m_w - 3, top - 4, black), 0);
    EXPECT_EQ(Count(2, bottom + 4, m_w - 3, m_h - 3, black), 0);

    // Turned about z, the outline leaves the dotted rectangle, which shows through in grey.
    ScrollTo(m_page, IDC_PERSPECTIVE_ANGLE_Z, 60);
    EXPECT_GT(Count(left + 2, top, right - 2, top, grey), 3);
    EXPECT_GT(Count(2, 2, m_w - 3, top - 4, black), 0);
}

TEST_F(PerspectivePageTest, AnEyeLevelWithACornerDrawsOnlyWhatProjects)
{
    // Eye closest, largest scale, steepest turns: in each of these one corner of the rectangle
    // lies behind the eye and has no image; its two edges are left out instead of running off
    // to a point that is not a number or far outside the int range.
    ScrollTo(m_page, IDC_PERSPECTIVE_STRENGTH, 100);
    ScrollTo(m_page, IDC_PERSPECTIVE_SCALE, 200);
    for (int x : {-60, 60})
        for (int y : {-60, 60})
            for (int z : {90}) {
                ScrollTo(m_page, IDC_PERSPECTIVE_ANGLE_X, x);
                ScrollTo(m_page, IDC_PERSPECTIVE_ANGLE_Y, y);
                ScrollTo(m_page, IDC_PERSPECTIVE_ANGLE_Z, z);
                // The frame is still drawn: the preview finished.
                EXPECT_EQ(Count(0, m_h / 2, 0, m_h / 2, RGB(128, 128, 128)), 1);
            }
    FZEffectPerspective record;
    m_deck.GetEffectPerspective(record);
    EXPECT_EQ(record.scale, 2.0f);
    EXPECT_EQ(record.strength, 1.0f);
}

}  // namespace
