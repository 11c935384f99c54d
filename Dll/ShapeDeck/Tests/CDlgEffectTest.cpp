// The modeling remote's window on real widgets: the caption and request key of each function, the
// menu pages, the direct buttons, Space, the sample button and the C interface without a window.
#include <QTest>
#include <cstring>
#include <iterator>

#include "CButton.h"
#include "ControlTour.h"
#include "FZEffectBaloon.h"
#include "FZEffectMetaball.h"
#include "ShapeDeckFixture.h"

namespace {

// The host pulls values while the request is being delivered, as a real one does, and it pulls
// from the metaball and cut pages although the balloon page is showing. That works only if the
// pages exist and hold their start values before they are first shown.
TEST_F(ShapeDeckTest, StartsOnBaloonWithThePageDefaultsInTheGetters)
{
    FZEffectMetaball metaball;
    // Starting at -1 tells a 0 written by the getter from a variable that was never touched, since
    // two of the three expected values are 0.
    float depth = -1.0f;
    float direction = -1.0f;
    float tilt = -1.0f;
    // Runs when a request arrives and ignores other keys. It captures the locals by reference, so
    // they are declared before the host.
    PullingHost host([&](const std::string& key) {
        if (key != "baloon") return;
        m_deck.GetEffectMetaball(metaball);
        m_deck.GetEffectCut(depth, direction, tilt);
    });
    Open(&host);
    EXPECT_EQ(EffectWindow()->GetWindowText(), "ﾓﾃﾞﾘﾝｸﾞ ﾘﾓｺﾝ");
    EXPECT_EQ(Caption(), "膨張");
    EXPECT_TRUE(EffectPage(IDD_EFFECT_BALOON)->IsWindowVisible());
    EXPECT_FALSE(EffectPage(IDD_EFFECT_METABALL)->IsWindowVisible());
    // Overwritten with values the page does not start with. This has to come before the click,
    // because the pull happens during it.
    metaball.Set(9.0f, 9.0f, 1, 0.9f, 0.9f);
    metaball.SetSmoothOutline(0);
    ClickOwn(EffectWindow(), IDC_EFFECT_UPDATE);
    const auto requests = host.Of(WM_REMOTE_EFFECT);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].text, "baloon");
    // Six letters and the terminator.
    EXPECT_EQ(requests[0].wParam, 7u);
    // Pulled from pages that are not shown.
    EXPECT_EQ(metaball.size, 4.0f);
    EXPECT_EQ(metaball.spacing, 4.0f);
    EXPECT_EQ(metaball.fusion, 0.5f);
    EXPECT_EQ(metaball.colorMix, 0.5f);
    EXPECT_EQ(metaball.sizeJitter, 0.0f);
    EXPECT_EQ(metaball.positionJitter, 0.0f);
    EXPECT_EQ(metaball.hexagonal, 0);
    EXPECT_EQ(metaball.smoothOutline, 1);
    EXPECT_EQ(depth, 0.5f);
    EXPECT_EQ(direction, 0.0f);
    EXPECT_EQ(tilt, 0.0f);
}

// Uses real hit testing and real focus movement, so a button covered by another window or left out
// of the tab order fails here even if sending it a click directly would work.
TEST_F(ShapeDeckTest, MenuButtonsTakeClicksWhereTheySitAndTheKeyboardReachesThem)
{
    RecordingHost host;
    Open(&host);
    // A click at the button's place in the window, found by the toolkit's own hit test.
    CWnd* metaball = MenuPage(IDD_MENU_3D)->GetDlgItem(IDC_MENU3D_METABALL);
    EXPECT_EQ(ClickAtCentre(metaball), metaball);
    EXPECT_EQ(Caption(), "ﾒﾀﾎﾞｰﾙ");
    EXPECT_TRUE(EffectPage(IDD_EFFECT_METABALL)->IsWindowVisible());
    CWnd* update = EffectWindow()->GetDlgItem(IDC_EFFECT_UPDATE);
    EXPECT_EQ(ClickAtCentre(update), update);
    ASSERT_EQ(host.Of(WM_REMOTE_EFFECT).size(), 1u);
    EXPECT_EQ(host.Of(WM_REMOTE_EFFECT)[0].text, "metaball");
    // Tab leaves the four group buttons for the menu page's chosen button; an arrow chooses the next.
    EffectWindow()->GetDlgItem(IDC_EFFECT_RADIO_3D)->SetFocus();
    TypeKey(EffectWindow(), VK_TAB);
    EXPECT_EQ(CWnd::GetFocus(), metaball);
    // The arrow both moves the focus and chooses: the caption and the visible page change without
    // a further key.
    TypeKey(EffectWindow(), VK_DOWN);
    EXPECT_EQ(Caption(), "曲げる");
    EXPECT_TRUE(EffectPage(IDD_EFFECT_FIT_CURVE)->IsWindowVisible());
}

// One row of the function table: the group button and menu page that lead to a function, its
// button there, and the caption and request key it must produce.
struct FunctionCase {
    int group;
    UINT menu;
    int button;
    const char* caption;
    const char* key;
};

TEST_F(ShapeDeckTest, EachFunctionNamesItselfAndSendsItsKey)
{
    // The balloon is the function the window opens on, so its row closes the 3D group and is
    // reached by a real change. The outline reshape row expects the fatten key, because that
    // function's key depends on its mode and fatten is the one it starts with.
    const FunctionCase cases[] = {
        {IDC_EFFECT_RADIO_3D, IDD_MENU_3D, IDC_MENU3D_CONVEX, "ｽﾛｰﾌﾟ", "convex"},
        {IDC_EFFECT_RADIO_3D, IDD_MENU_3D, IDC_MENU3D_METABALL, "ﾒﾀﾎﾞｰﾙ", "metaball"},
        {IDC_EFFECT_RADIO_3D, IDD_MENU_3D, IDC_MENU3D_FIT_CURVE, "曲げる", "fit_curve"},
        {IDC_EFFECT_RADIO_3D, IDD_MENU_3D, IDC_MENU3D_TWIST, "ねじる", "twist"},
        {IDC_EFFECT_RADIO_3D, IDD_MENU_3D, IDC_MENU3D_OUTLINE3D, "立体縁取り", "outline3d"},
        {IDC_EFFECT_RADIO_3D, IDD_MENU_3D, IDC_MENU3D_PUT_ON, "載せる", "puton"},
        {IDC_EFFECT_RADIO_3D, IDD_MENU_3D, IDC_MENU3D_CUT, "平面でｶｯﾄ", "cut"},
        {IDC_EFFECT_RADIO_3D, IDD_MENU_3D, IDC_MENU3D_BALOON, "膨張", "baloon"},
        {IDC_EFFECT_RADIO_2D, IDD_MENU_2D, IDC_MENU2D_OUTLINE_RESHAPE, "輪郭加工",
         "outline_reshape_fatten"},
        {IDC_EFFECT_RADIO_2D, IDD_MENU_2D, IDC_MENU2D_OUTLINE_EXTRACT, "縁取り", "outline_extract"},
        {IDC_EFFECT_RADIO_2D, IDD_MENU_2D, IDC_MENU2D_OUTLINE, "輪郭ﾎﾞｶｼ", "outline_bokasi"},
        {IDC_EFFECT_RADIO_2D, IDD_MENU_2D, IDC_MENU2D_AFFIN, "拡大/回転", "affin"},
        {IDC_EFFECT_RADIO_2D, IDD_MENU_2D, IDC_MENU2D_PERSPECTIVE, "ﾊﾟｰｽ", "perspective"},
        {IDC_EFFECT_RADIO_2D, IDD_MENU_2D, IDC_MENU2D_MOTION_BLUR, "ﾓｰｼｮﾝﾌﾞﾛｰ", "motion_blur"},
    };
    RecordingHost host;
    Open(&host);
    for (const FunctionCase& c : cases) {
        SCOPED_TRACE(c.caption);
        // Emptied for each row, so that exactly one request is the right count whichever row is
        // running.
        host.Clear();
        ChooseFunction(c.group, c.menu, c.button);
        EXPECT_EQ(Caption(), c.caption);
        ClickOwn(EffectWindow(), IDC_EFFECT_UPDATE);
        const auto requests = host.Of(WM_REMOTE_EFFECT);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].text, c.key);
        // The count includes the terminator: "cut" gives 4.
        EXPECT_EQ(requests[0].wParam, std::strlen(c.key) + 1);
    }
}

TEST_F(ShapeDeckTest, OutlineReshapeSendsTheKeyOfItsMode)
{
    // Fatten is the start mode and therefore comes last, when another mode has been chosen before
    // it. The final part of the test also relies on fatten being the one left checked.
    const struct {
        int radio;
        const char* key;
    } modes[] = {{IDC_RESHAPE_JAG, "outline_reshape_jag"},
                 {IDC_RESHAPE_THIN, "outline_reshape_thin"},
                 {IDC_RESHAPE_ROUND, "outline_reshape_round"},
                 {IDC_RESHAPE_FATTEN, "outline_reshape_fatten"}};
    RecordingHost host;
    Open(&host);
    ClickOwn(EffectWindow(), IDC_EFFECT_RADIO_2D);
    EXPECT_EQ(Caption(), "輪郭加工");
    for (const auto& mode : modes) {
        host.Clear();
        ClickControl(EffectPage(IDD_EFFECT_OUTLINE_RESHAPE), mode.radio);
        ClickOwn(EffectWindow(), IDC_EFFECT_UPDATE);
        const auto requests = host.Of(WM_REMOTE_EFFECT);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].text, mode.key);
        EXPECT_EQ(requests[0].wParam, std::strlen(mode.key) + 1);
    }
    // With none checked the key is empty (wParam 1), which the host ignores.
    host.Clear();
    // Clicking a radio button always leaves one checked, so the state with none is made by
    // clearing the button in code. The request still goes out, with an empty text and a count of 0
    // + 1.
    EffectPage(IDD_EFFECT_OUTLINE_RESHAPE)->CheckDlgButton(IDC_RESHAPE_FATTEN, BST_UNCHECKED);
    ClickOwn(EffectWindow(), IDC_EFFECT_UPDATE);
    ASSERT_EQ(host.Of(WM_REMOTE_EFFECT).size(), 1u);
    EXPECT_EQ(host.Of(WM_REMOTE_EFFECT)[0].text, "");
    EXPECT_EQ(host.Of(WM_REMOTE_EFFECT)[0].wParam, 1u);
}

// Each group remembers its own choice. The 2D group first opens on its outline reshape function;
// after perspective is chosen there and the 3D group is visited, it returns to perspective, while
// the 3D group is still on the balloon.
TEST_F(ShapeDeckTest, AGroupComesBackOnTheFunctionLastChosenInIt)
{
    RecordingHost host;
    Open(&host);
    ClickOwn(EffectWindow(), IDC_EFFECT_RADIO_2D);
    EXPECT_EQ(Caption(), "輪郭加工");
    EXPECT_TRUE(MenuPage(IDD_MENU_2D)->IsWindowVisible());
    EXPECT_FALSE(MenuPage(IDD_MENU_3D)->IsWindowVisible());
    ClickControl(MenuPage(IDD_MENU_2D), IDC_MENU2D_PERSPECTIVE);
    ClickOwn(EffectWindow(), IDC_EFFECT_RADIO_3D);
    EXPECT_EQ(Caption(), "膨張");
    ClickOwn(EffectWindow(), IDC_EFFECT_RADIO_2D);
    EXPECT_EQ(Caption(), "ﾊﾟｰｽ");
    EXPECT_TRUE(EffectPage(IDD_EFFECT_PERSPECTIVE)->IsWindowVisible());
    EXPECT_FALSE(EffectPage(IDD_EFFECT_BALOON)->IsWindowVisible());
    // The hidden buttons of the 立体 page stay hidden.
    EXPECT_FALSE(MenuPage(IDD_MENU_3D)->GetDlgItem(IDC_MENU3D_BEADS)->IsWindowVisible());
    EXPECT_FALSE(MenuPage(IDD_MENU_3D)->GetDlgItem(IDC_MENU3D_PROJECTION)->IsWindowVisible());
}

TEST_F(ShapeDeckTest, DirectButtonsSendTheirFixedKeysOnAnyPage)
{
    // The last column is spelled out as numbers, not computed from the key: "flat" is 4 + 1 = 5
    // and "reverse_x" is 9 + 1 = 10.
    const struct {
        int button;
        const char* key;
        WPARAM wParam;
    } buttons[] = {{IDC_EFFECT_FLAT, "flat", 5},
                   {IDC_EFFECT_REVERSE_X, "reverse_x", 10},
                   {IDC_EFFECT_REVERSE_Y, "reverse_y", 10},
                   {IDC_EFFECT_REVERSE_Z, "reverse_z", 10},
                   {IDC_EFFECT_SMOOTH, "smooth_z", 9}};
    RecordingHost host;
    Open(&host);
    // Repeated under both groups, because these keys must not depend on the function that is
    // showing.
    for (int group : {IDC_EFFECT_RADIO_3D, IDC_EFFECT_RADIO_2D}) {
        ClickOwn(EffectWindow(), group);
        for (const auto& b : buttons) {
            SCOPED_TRACE(b.key);
            host.Clear();
            ClickOwn(EffectWindow(), b.button);
            const auto requests = host.Of(WM_REMOTE_EFFECT);
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].text, b.key);
            EXPECT_EQ(requests[0].wParam, b.wParam);
        }
    }
}

// Space has two meanings here: normally it would move a slider or be typed into a field, but on
// this page the window takes it as an update. So the controls must be unchanged and the request
// must go out.
TEST_F(ShapeDeckTest, SpaceOnAPageSliderSendsWhatUpdateSends)
{
    RecordingHost host;
    Open(&host);
    ChooseFunction(IDC_EFFECT_RADIO_3D, IDD_MENU_3D, IDC_MENU3D_METABALL);
    CDialog* page = EffectPage(IDD_EFFECT_METABALL);
    FocusControl(page, IDC_METABALL_FUSION);
    PressKey(EffectWindow(), VK_SPACE);
    // The position the bar had at the start, matching the fusion of 0.5.
    EXPECT_EQ(BarPosition(page, IDC_METABALL_FUSION), 5);
    FocusControl(page, IDC_METABALL_SIZE);
    PressKey(EffectWindow(), VK_SPACE);
    EXPECT_EQ(page->GetDlgItem(IDC_METABALL_SIZE)->GetWindowText(), "4");  // nothing typed
    ClickOwn(EffectWindow(), IDC_EFFECT_UPDATE);
    const auto requests = host.Of(WM_REMOTE_EFFECT);
    // Two presses of Space and one click, and the loop below finds no difference between them.
    ASSERT_EQ(requests.size(), 3u);
    for (const auto& r : requests) {
        EXPECT_EQ(r.text, "metaball");
        EXPECT_EQ(r.wParam, 9u);
    }
}

// The put-on function is an exception twice over: Space stays with the page's control, and the
// sample button is off while it is chosen. Both depend on the current function, so the test also
// leaves it and checks that the sample button comes back.
TEST_F(ShapeDeckTest, PutOnLeavesSpaceToItsControlAndHasNoSample)
{
    RecordingHost host;
    Open(&host);
    CWnd* sample = EffectWindow()->GetDlgItem(IDC_EFFECT_SAMPLE_BUTTON);
    EXPECT_TRUE(sample->IsWindowEnabled());
    ChooseFunction(IDC_EFFECT_RADIO_3D, IDD_MENU_3D, IDC_MENU3D_PUT_ON);
    EXPECT_EQ(Caption(), "載せる");
    EXPECT_FALSE(sample->IsWindowEnabled());
    FocusControl(EffectPage(IDD_EFFECT_PUT_ON), IDC_PUTON_SMOOTHNESS);
    PressKey(EffectWindow(), VK_SPACE);
    EXPECT_TRUE(host.Of(WM_REMOTE_EFFECT).empty());
    // Space on the window itself still updates.
    FocusOwn(EffectWindow(), IDC_EFFECT_FLAT);
    PressKey(EffectWindow(), VK_SPACE);
    ASSERT_EQ(host.Of(WM_REMOTE_EFFECT).size(), 1u);
    // The focus is on the flat button, yet the key sent is that of the current function: Space is
    // an update here and does not press the focused button.
    EXPECT_EQ(host.Of(WM_REMOTE_EFFECT)[0].text, "puton");
    ChooseFunction(IDC_EFFECT_RADIO_2D, IDD_MENU_2D, IDC_MENU2D_AFFIN);
    EXPECT_TRUE(sample->IsWindowEnabled());
}

TEST_F(ShapeDeckTest, WithoutAHostUpdateAndSpaceShowABoxAndSendNothing)
{
    // Set up before the window is used, so that it is ready to note the first box when a click
    // brings one up.
    MessageBoxScript boxes;
    Open(nullptr);
    ClickOwn(EffectWindow(), IDC_EFFECT_UPDATE);
    ClickOwn(EffectWindow(), IDC_EFFECT_FLAT);
    FocusControl(EffectPage(IDD_EFFECT_BALOON), IDC_BALOON_PRESSURE);
    PressKey(EffectWindow(), VK_SPACE);
    // One box for each of the three tries: the update button, a direct button, and Space on a page
    // control.
    ASSERT_EQ(boxes.Shown().size(), 3u);
    for (const auto& box : boxes.Shown()) {
        EXPECT_EQ(box.text, "送信相手がいない。");
        EXPECT_EQ(box.type, MB_OK);
    }
}

// Getters called with no window must leave the caller's variables as they are. This is checked
// twice, before the first Open and after Close, since the deck could behave differently once it
// has had a window.
TEST_F(ShapeDeckTest, WithoutAWindowGettersLeaveTheRecordAndGetShowIsMinusOne)
{
    FZEffectMetaball metaball;
    // Chosen away from the page's start values, so a getter that wrote defaults would be noticed:
    // the size, for example, is 7 here and 4 on the page.
    metaball.Set(7.0f, 9.0f, 1, 0.25f, 0.75f);
    FZEffectBaloon baloon;
    baloon.Set(0.3f, 0.6f, 3);
    float depth = 2.0f, direction = 3.0f, tilt = 4.0f;
    int width = 17;
    int size = 5;
    float strength = 0.7f;
    auto pullAll = [&] {
        m_deck.GetEffectMetaball(metaball);
        m_deck.GetEffectBaloon(baloon);
        m_deck.GetEffectCut(depth, direction, tilt);
        m_deck.GetEffectOutlineFatten(width);
        m_deck.GetEffectOutlineJag(size, strength);
    };
    auto unchanged = [&] {
        EXPECT_EQ(metaball.size, 7.0f);
        EXPECT_EQ(metaball.spacing, 9.0f);
        EXPECT_EQ(metaball.hexagonal, 1);
        float pressure = 0.0f, tension = 0.0f;
        int passes = 0;
        // Get hands its results back through the three arguments; they start at 0 so that old
        // values cannot pass for them.
        baloon.Get(pressure, tension, passes);
        EXPECT_EQ(pressure, 0.3f);
        EXPECT_EQ(passes, 3);
        EXPECT_EQ(depth, 2.0f);
        EXPECT_EQ(direction, 3.0f);
        EXPECT_EQ(tilt, 4.0f);
        EXPECT_EQ(width, 17);
        EXPECT_EQ(size, 5);
        EXPECT_EQ(strength, 0.7f);
    };
    EXPECT_EQ(m_deck.GetShow(), -1);
    pullAll();
    unchanged();
    // Showing and titling without a window must simply do nothing harmful: the Open that follows
    // still ends with a visible window.
    m_deck.ShowWindow(SW_SHOW);
    m_deck.SetTitle("x");
    RecordingHost host;
    Open(&host);
    EXPECT_EQ(m_deck.GetShow(), 1);
    // Close really removes the window, so its pointer is null and GetShow returns to -1.
    m_deck.Close();
    EXPECT_EQ(EffectWindow(), nullptr);
    EXPECT_EQ(m_deck.GetShow(), -1);
    pullAll();
    unchanged();
}

// GetShow tells three states apart: -1 for no window, 1 for a visible one and 2 for one that
// exists but is hidden. The window's close box leads to 2, not to -1.
TEST_F(ShapeDeckTest, CloseBoxHidesAndTheSettingsBringItBackHidden)
{
    RecordingHost host;
    Open(&host);
    EXPECT_EQ(m_deck.GetShow(), 1);
    EffectWindow()->SendMessage(WM_CLOSE);
    EXPECT_EQ(m_deck.GetShow(), 2);
    EXPECT_FALSE(EffectWindow()->IsWindowVisible());
    // The settings file is read only after this call, as the hidden state has to be on disk by the
    // time Close returns.
    m_deck.Close();
    std::ifstream in(m_dir / "DDEffect.ini");
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Display=0"), std::string::npos);
    Open(&host);
    // The window comes back hidden because the stored Display=0 is honoured on opening; an
    // explicit ShowWindow is then needed to see it.
    EXPECT_EQ(m_deck.GetShow(), 2);
    m_deck.ShowWindow(SW_SHOWNORMAL);
    EXPECT_EQ(m_deck.GetShow(), 1);
    m_deck.SetTitle("ﾓﾃﾞﾘﾝｸﾞ");
    EXPECT_EQ(EffectWindow()->GetWindowText(), "ﾓﾃﾞﾘﾝｸﾞ");
}

}  // namespace
