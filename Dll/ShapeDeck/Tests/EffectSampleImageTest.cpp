// The sample picture of the modeling remote: the grey sheet at start-up, a fresh dome for every
// "ｻﾝﾌﾟﾙ表示", repeatable pictures, the tall dome of 平面でｶｯﾄ, the colour raster after 敷石模様
// and page values that must not keep the window busy.
#include <algorithm>
#include <set>
#include <vector>

#include "DialogDriver.h"
#include "FZPart.h"
#include "FZScene.h"
#include "Gdi.h"
#include "ShapeDeckFixture.h"
#include "ShapeDeckTesting.h"

namespace {

constexpr UINT WM_CHANGE_SUBMENU_MESSAGE = 0x83E9;

uint32_t ClockA() { return 11u; }
uint32_t TickA() { return 1000u; }
uint32_t TickB() { return 2025u; }

class SampleTest : public ShapeDeckTest {
protected:
    void SetUp() override
    {
        ShapeDeckTest::SetUp();
        m_seed = reinterpret_cast<void (*)(ShapeDeckSeedSource, ShapeDeckSeedSource)>(
            m_loader.Symbol("DDEffect_SetSeedSourcesForTesting"));
        ASSERT_NE(m_seed, nullptr);
        s_scene = reinterpret_cast<FZScene* (*)(CWnd*)>(
            m_loader.Symbol("DDEffect_SampleSceneForTesting"));
        ASSERT_NE(s_scene, nullptr);
        m_seed(&ClockA, &TickA);
        Open(&m_host);
    }
    void TearDown() override
    {
        if (m_seed) m_seed(nullptr, nullptr);
        ShapeDeckTest::TearDown();
    }

    // The pixels of frame 7020, row by row.
    static std::vector<COLORREF> Picture()
    {
        return ClientPixels(EffectWindow()->GetDlgItem(IDC_EFFECT_SAMPLE));
    }
    static FZScene* Scene() { return s_scene(EffectWindow()); }
    static void PressSample() { ClickControl(EffectWindow(), IDC_EFFECT_SAMPLE_BUTTON); }

    RecordingHost m_host;
    void (*m_seed)(ShapeDeckSeedSource, ShapeDeckSeedSource) = nullptr;
    static inline FZScene* (*s_scene)(CWnd*) = nullptr;
};

TEST_F(SampleTest, StartsAsOneGreySheet)
{
    const std::vector<COLORREF> start = Picture();
    ASSERT_FALSE(start.empty());
    const COLORREF first = start.front();
    EXPECT_EQ(GetRValue(first), GetGValue(first));
    EXPECT_EQ(GetGValue(first), GetBValue(first));
    EXPECT_NEAR(GetRValue(first), 204, 2);  // the sheet's own grey, lit by ambient light only
    EXPECT_TRUE(
        std::all_of(start.begin(), start.end(), [first](COLORREF c) { return c == first; }));
    // The sheet has the frame's size; the sample part is still empty.
    ASSERT_NE(Scene(), nullptr);
    RECT r;
    EffectWindow()->GetDlgItem(IDC_EFFECT_SAMPLE)->GetClientRect(&r);
    EXPECT_EQ(Scene()->GetWidth(), r.right - r.left);
    FRect covered;
    EXPECT_FALSE(Scene()->GetPart(1)->GetImage().GetBoundingRect(covered));
}

TEST_F(SampleTest, MetaballSamplesRepeatAndDotPatternsFollowTheTickSource)
{
    ChooseFunction(IDC_EFFECT_RADIO_3D, IDD_MENU_3D, IDC_MENU3D_METABALL);
    const std::vector<COLORREF> grey = Picture();
    PressSample();
    const std::vector<COLORREF> first = Picture();
    EXPECT_NE(first, grey);
    // The dome shows the sample part's violet; the sheet around it stays grey.
    const COLORREF centre = first[first.size() / 2 + 31];
    EXPECT_GT(GetBValue(centre), GetRValue(centre) + 40);
    EXPECT_GT(GetRValue(centre), GetGValue(centre));
    EXPECT_EQ(std::count(first.begin(), first.end(), grey.front()) > 0, true);
    PressSample();
    EXPECT_EQ(Picture(), first);  // no accumulation, the record's fixed seed

    ChooseFunction(IDC_EFFECT_RADIO_SPECIAL, IDD_MENU_SPECIAL, IDC_MENUSPECIAL_SPHERE_BLOCK);
    CDialog* dots = EffectPage(IDD_EFFECT_SPHERE_BLOCK);
    ScrollTo(dots, IDC_SPHERE_POSITION_JITTER, 10);
    ScrollTo(dots, IDC_SPHERE_SIZE_JITTER, 10);
    PressSample();
    const std::vector<COLORREF> a = Picture();
    PressSample();
    EXPECT_EQ(Picture(), a);
    m_seed(&ClockA, &TickB);
    PressSample();
    EXPECT_NE(Picture(), a);
}

TEST_F(SampleTest, CutUsesADomeAsHighAsItsLargerRadius)
{
    const float rx = Scene()->GetWidth() / 2.7f;
    ChooseFunction(IDC_EFFECT_RADIO_3D, IDD_MENU_3D, IDC_MENU3D_CUT);
    TypeInto(EffectPage(IDD_EFFECT_CUT), IDC_CUT_DEPTH, "0");
    PressSample();
    EXPECT_NEAR(Scene()->GetPart(1)->GetImage().GetMaxZ(), rx, 0.05f * rx);
    // Any other function starts from the low dome.
    ChooseFunction(IDC_EFFECT_RADIO_3D, IDD_MENU_3D, IDC_MENU3D_TWIST);
    CDialog* twist = EffectPage(IDD_EFFECT_TWIST);
    for (int id : {IDC_TWIST_LEFT, IDC_TWIST_CENTRE, IDC_TWIST_RIGHT}) TypeInto(twist, id, "0");
    PressSample();
    EXPECT_LE(Scene()->GetPart(1)->GetImage().GetMaxZ(), 0.11f);
}

TEST_F(SampleTest, CellPatternShowsThePartsOwnColours)
{
    ChooseFunction(IDC_EFFECT_RADIO_SPECIAL, IDD_MENU_SPECIAL, IDC_MENUSPECIAL_CELL_PATTERN);
    PressSample();
    EXPECT_EQ(Scene()->GetPart(1)->GetColorBind(), 1);
    const std::vector<COLORREF> picture = Picture();
    const std::set<COLORREF> colours(picture.begin(), picture.end());
    EXPECT_GT(colours.size(), 20u);
    // The next function shows the attribute colour again.
    ChooseFunction(IDC_EFFECT_RADIO_SPECIAL, IDD_MENU_SPECIAL, IDC_MENUSPECIAL_BAR);
    PressSample();
    EXPECT_EQ(Scene()->GetPart(1)->GetColorBind(), 0);
}

TEST_F(SampleTest, EveryFunctionDrawsItsSample)
{
    const UINT pages[] = {7001, 7002, 7003, 7004, 7006, 7007, 7008, 7009, 7010,
                          7011, 7017, 7019, 7020, 7021, 7022, 7023, 7037, 7038,
                          7039, 7040, 7041, 7043, 7045, 7046, 7047, 7075};
    const std::vector<COLORREF> grey = Picture();
    for (UINT id : pages) {
        // The hidden menu buttons (芋虫, ﾎﾟｯﾌﾟｱｯﾌﾟ) reach their pages only through the message.
        EffectWindow()->SendMessage(WM_CHANGE_SUBMENU_MESSAGE, 0, id);
        PressSample();
        FRect covered;
        EXPECT_TRUE(Scene()->GetPart(1)->GetImage().GetBoundingRect(covered)) << id;
        EXPECT_NE(Picture(), grey) << id;
    }
}

TEST_F(SampleTest, APerspectiveBeyondTheAreaLimitLeavesTheFreshDome)
{
    // The fresh low dome's canvas, as a function that changes only heights leaves it.
    ChooseFunction(IDC_EFFECT_RADIO_3D, IDD_MENU_3D, IDC_MENU3D_CUT);
    PressSample();
    int w0, h0;
    Scene()->GetPart(1)->GetSize(w0, h0);

    ChooseFunction(IDC_EFFECT_RADIO_2D, IDD_MENU_2D, IDC_MENU2D_PERSPECTIVE);
    CDialog* page = EffectPage(IDD_EFFECT_PERSPECTIVE);
    // A gentle perspective is applied and keeps the part within the limit.
    ScrollTo(page, IDC_PERSPECTIVE_ANGLE_X, 20);
    PressSample();
    int w, h;
    Scene()->GetPart(1)->GetSize(w, h);
    EXPECT_LE(int64_t(w) * h, 16 * int64_t(w0) * h0);
    EXPECT_NE(Picture(), std::vector<COLORREF>());
    // Eye closest, largest scale, steepest turn: the projected box exceeds 16 times the canvas,
    // so the dome stays as it was stamped.
    ScrollTo(page, IDC_PERSPECTIVE_STRENGTH, 100);
    ScrollTo(page, IDC_PERSPECTIVE_SCALE, 200);
    ScrollTo(page, IDC_PERSPECTIVE_ANGLE_X, 60);
    ScrollTo(page, IDC_PERSPECTIVE_ANGLE_Y, 60);
    PressSample();
    Scene()->GetPart(1)->GetSize(w, h);
    EXPECT_EQ(w, w0);
    EXPECT_EQ(h, h0);
    EXPECT_LE(Scene()->GetPart(1)->GetImage().GetMaxZ(), 0.11f);
}

TEST_F(SampleTest, HugeTypedCountsDoNotStallTheSample)
{
    CDialog* reshape = EffectPage(IDD_EFFECT_OUTLINE_RESHAPE);
    ChooseFunction(IDC_EFFECT_RADIO_2D, IDD_MENU_2D, IDC_MENU2D_OUTLINE_RESHAPE);
    for (int id : {IDC_RESHAPE_FATTEN_WIDTH, IDC_RESHAPE_THIN_WIDTH, IDC_RESHAPE_JAG_SIZE})
        TypeInto(reshape, id, "2000000000");
    // Fattened without end the dome covers its whole canvas; thinned, nothing is left.
    ClickControl(reshape, IDC_RESHAPE_FATTEN);
    PressSample();
    int w, h;
    Scene()->GetPart(1)->GetSize(w, h);
    EXPECT_EQ(Scene()->GetPart(1)->GetImage().GetRateRow(h / 2)[0], 255);
    ClickControl(reshape, IDC_RESHAPE_THIN);
    PressSample();
    FRect covered;
    EXPECT_FALSE(Scene()->GetPart(1)->GetImage().GetBoundingRect(covered));
    // Roughened with cells larger than the part: done in as many passes as the part is wide and
    // high, whatever it leaves.
    ClickControl(reshape, IDC_RESHAPE_JAG);
    PressSample();
    Scene()->GetPart(1)->GetSize(w, h);
    EXPECT_GT(w, 0);
}

}  // namespace
