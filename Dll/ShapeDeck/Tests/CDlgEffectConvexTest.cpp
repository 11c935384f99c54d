// The slope page: the profile its controls describe reaches the record as the sampled table, a
// width typed in the billions builds the widest slope the arrows reach, and the plot shows the
// axes and the curve.
#include <cmath>

#include "FZEffectConvex.h"
#include "Gdi.h"
#include "ShapeDeckFixture.h"

namespace {

class ConvexPageTest : public ShapeDeckTest {
protected:
    void SetUp() override
    {
        ShapeDeckTest::SetUp();
        Open(&m_host);
        m_page = EffectPage(IDD_EFFECT_CONVEX);
    }
    // The rise of the slope for an angle in degrees over width, as the page computes it.
    static float Rise(double degrees, double width)
    {
        return static_cast<float>(std::tan(degrees * 3.141759 / 180.0) * width);
    }
    RecordingHost m_host;
    CDialog* m_page = nullptr;
};

TEST_F(ConvexPageTest, StartValuesGiveAStraightSlopeInside)
{
    FZEffectConvex record;
    m_deck.GetEffectConvex(record);
    // (0, 0) -> (0, 0) -> (4, R), sampled at each whole pixel.
    const float R = Rise(45.0, 4.0);
    ASSERT_EQ(record.width, 4);
    ASSERT_EQ(record.tableCount, 5);
    EXPECT_EQ(record.table[0], 0.0f);
    EXPECT_FLOAT_EQ(record.table[2], R / 2);
    EXPECT_FLOAT_EQ(record.table[4], R);
    EXPECT_EQ(record.GetMode(), 0);
    EXPECT_EQ(record.colorMask, 0);
}

TEST_F(ConvexPageTest, OutsideMirrorsTheProfileAndLiftsItsLowestPointToZero)
{
    ClickControl(m_page, IDC_CONVEX_OUTSIDE);
    FZEffectConvex record;
    m_deck.GetEffectConvex(record);
    const float R = Rise(45.0, 4.0);
    ASSERT_EQ(record.tableCount, 5);
    EXPECT_FLOAT_EQ(record.table[0], R);
    EXPECT_FLOAT_EQ(record.table[1], R * 0.75f);
    EXPECT_FLOAT_EQ(record.table[4], 0.0f);
    EXPECT_EQ(record.GetMode(), 1);
}

TEST_F(ConvexPageTest, AngleIsHeldTo85AndHollowAddsTheFallingSide)
{
    TypeInto(m_page, IDC_CONVEX_ANGLE, "89");
    FZEffectConvex steep;
    m_deck.GetEffectConvex(steep);
    EXPECT_FLOAT_EQ(steep.table[4], Rise(85.0, 4.0));

    TypeInto(m_page, IDC_CONVEX_ANGLE, "45");
    TypeInto(m_page, IDC_CONVEX_START, "2");
    ClickControl(m_page, IDC_CONVEX_HOLLOW);
    TypeInto(m_page, IDC_CONVEX_TOP_WIDTH, "3");
    FZEffectConvex hollow;
    m_deck.GetEffectConvex(hollow);
    // 0..2 flat, 2..6 up, 6..9 top, 9..13 down.
    const float R = Rise(45.0, 4.0);
    ASSERT_EQ(hollow.width, 13);
    EXPECT_EQ(hollow.table[2], 0.0f);
    EXPECT_FLOAT_EQ(hollow.table[6], R);
    EXPECT_FLOAT_EQ(hollow.table[9], R);
    EXPECT_FLOAT_EQ(hollow.table[11], R / 2);
    EXPECT_NEAR(hollow.table[13], 0.0f, 1e-6f);
}

TEST_F(ConvexPageTest, WaveAndArcsStayWithinTheirEnds)
{
    for (int type : {IDC_CONVEX_UPPER_ARC, IDC_CONVEX_LOWER_ARC, IDC_CONVEX_WAVE}) {
        ClickControl(m_page, type);
        FZEffectConvex record;
        m_deck.GetEffectConvex(record);
        ASSERT_EQ(record.width, 4) << type;
        EXPECT_NEAR(record.table[0], 0.0f, 1e-6f);
        EXPECT_FLOAT_EQ(record.table[4], Rise(45.0, 4.0));
        for (int i = 0; i <= 4; ++i) {
            EXPECT_GE(record.table[i], -1e-5f);
            EXPECT_LE(record.table[i], Rise(45.0, 4.0) + 1e-5f);
        }
    }
}

TEST_F(ConvexPageTest, AHugeTypedWidthBuildsTheWidestSlopeTheArrowsReach)
{
    // Each type: the page neither overflows nor builds billions of points; a width typed beyond
    // the arrows' 1 .. 100 builds the slope of the nearer end.
    for (int type : {IDC_CONVEX_WAVE, IDC_CONVEX_UPPER_ARC, IDC_CONVEX_STRAIGHT}) {
        SCOPED_TRACE(type);
        ClickControl(m_page, type);
        TypeInto(m_page, IDC_CONVEX_WIDTH, "2000000000");
        TypeInto(m_page, IDC_CONVEX_ZOOM, "2000000000");
        FZEffectConvex record;
        m_deck.GetEffectConvex(record);
        EXPECT_EQ(record.width, 100);
        EXPECT_EQ(record.tableCount, 101);
        for (const char* width : {"-2000000000", "-5"}) {
            FZEffectConvex narrow;
            TypeInto(m_page, IDC_CONVEX_WIDTH, width);
            m_deck.GetEffectConvex(narrow);
            EXPECT_EQ(narrow.width, 1) << width;
        }
    }
    // A sane width afterwards builds again.
    TypeInto(m_page, IDC_CONVEX_WIDTH, "6");
    FZEffectConvex record;
    m_deck.GetEffectConvex(record);
    EXPECT_EQ(record.width, 6);
}

TEST_F(ConvexPageTest, PlotShowsGreyAxesThroughTheOriginAndTheBlackCurve)
{
    ChooseFunction(IDC_EFFECT_RADIO_3D, IDD_MENU_3D, IDC_MENU3D_CONVEX);
    CWnd* plot = m_page->GetDlgItem(IDC_CONVEX_PLOT);
    RECT r;
    plot->GetClientRect(&r);
    const int w = r.right;
    const int h = r.bottom;
    ASSERT_GT(w, 60);
    ASSERT_GT(h, 60);
    CDC* dc = plot->GetDC();
    const COLORREF grey = RGB(180, 180, 180);
    const COLORREF black = RGB(0, 0, 0);
    // The x axis along the row h - 5 left of the origin, the y axis up the column w / 2.
    EXPECT_EQ(dc->GetPixel(3, h - 5), grey);
    EXPECT_EQ(dc->GetPixel(w / 2 - 15, h - 5), grey);
    EXPECT_EQ(dc->GetPixel(w / 2, h - 5 - 25), grey);
    EXPECT_EQ(dc->GetPixel(w / 2, h - 5), black);  // the curve starts at the origin
    // Scale 2: the slope ends at (8, R) and the plateau runs on to the right edge.
    const int top = h - static_cast<int>(2 * Rise(45.0, 4.0) + 5);
    EXPECT_EQ(dc->GetPixel(w / 2 + 8, top), black);
    EXPECT_EQ(dc->GetPixel(w - 2, top), black);
    EXPECT_EQ(dc->GetPixel(w / 2 + 4, h - 9), black);  // the middle of the slope
    EXPECT_EQ(dc->GetPixel(w / 4 + 3, h / 3 + 1), RGB(255, 255, 255));
    plot->ReleaseDC(dc);

    // Outside: the curve mirrored to the left of the axis, the plateau at its top to the right.
    ClickControl(m_page, IDC_CONVEX_OUTSIDE);
    dc = plot->GetDC();
    EXPECT_EQ(dc->GetPixel(w / 2 - 8, h - 5), black);
    EXPECT_EQ(dc->GetPixel(w - 2, top), black);
    EXPECT_NE(dc->GetPixel(w / 2 + 4, h - 9), black);
    plot->ReleaseDC(dc);
}

}  // namespace
