// The colouring remote on real widgets, driven by control id along real input's paths, with a host
// window that records the requests, scripted colour dialogs, popup menus and message boxes, and its
// settings file in a folder of its own.
#include "CButton.h"
#include "CComboBox.h"
#include "CDlgColor.h"
#include "CDlgColorPallete.h"
#include "CDlgGradation.h"
#include "CDlgImagePallete.h"
#include "CScrollBar.h"
#include "CSpinButtonCtrl.h"
#include "CommonDialogScripts.h"
#include "ControlTour.h"
#include "DialogDriver.h"
#include "FColor.h"
#include "FZEffectDensityPattern.h"
#include "FZEffectGradation.h"
#include "FZEffectStripe.h"
#include "FZEffectTile.h"
#include "FZMapping.h"
#include "FileSizeLimit.h"
#include "Gdi.h"
#include "LibraryLoader.h"
#include "PlatformTesting.h"
#include "SysApi.h"
#include "TintDeck.h"
#include "TintDeckIds.h"
#include "TintDeckTesting.h"
#include "BuildPaths.h"

// After the engine's headers: the toolkit's keywords would clash with their names.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Rgb = std::array<int, 3>;

// The box that tells the user the colour sets could not be stored.
constexpr const char* kNotStored = "登録したｶﾗｰｾｯﾄを保存できませんでした。";

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class TintDeckTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() /
                ("korvel-tint-" + std::to_string(::getpid()) + "-" +
                 std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(m_dir);
        m_exe = std::make_unique<ExecutablePathScope>((m_dir / "Korvel").string());
    }
    void TearDown() override
    {
        DDColor_Close();
        m_exe.reset();
        std::filesystem::remove_all(m_dir);
    }
    std::filesystem::path Ini() const { return m_dir / "DDColor.ini"; }
    // Opens the remote with a settings file that shows it, plus the given colour-table lines.
    CDlgColor* Open(CWnd* host, const std::string& colorTable = "")
    {
        std::ofstream(Ini()) << "[Window]\nTop=10\nLeft=10\nDisplay=1\n"
                             << (colorTable.empty() ? "" : "[ColorTable]\n" + colorTable);
        EXPECT_TRUE(DDColor_Open(host, WM_REMOTE_COLOR));
        CDlgColor* remote = RemoteWindow();
        EXPECT_NE(remote, nullptr);
        return remote;
    }
    static CDlgColorPallete& Palette() { return ColorPalette(); }
    static CDlgGradation& Gradation() { return ColorGradationPage(); }
    static int Count() { return Palette().GetColorCount(); }
    static std::vector<Rgb> Colours()
    {
        std::vector<Rgb> out;
        for (int i = 0; i < Count(); ++i) {
            unsigned char r = 0, g = 0, b = 0;
            Palette().GetColor(i, r, g, b);
            out.push_back({r, g, b});
        }
        return out;
    }
    static void Range(int& lower, int& upper)
    {
        static_cast<CSpinButtonCtrl*>(Palette().GetDlgItem(IDC_PAL_COUNT_SPIN))
            ->GetRange(lower, upper);
    }
    // The count up or down by the count box's arrow keys, as a person changes it.
    static void StepCount(int steps)
    {
        FocusControl(&Palette(), IDC_PAL_COUNT);
        for (int i = 0; i < std::abs(steps); ++i) PressKey(&Palette(), steps > 0 ? VK_UP : VK_DOWN);
    }
    // Colour index set through the colour dialog (a left click on its swatch).
    static void PickColour(int index, Rgb c)
    {
        ColorDialogScript colours;
        colours.Answer(RGB(c[0], c[1], c[2]));
        ClickControl(&Palette(), IDC_PAL_SWATCH_FIRST + index);
    }
    static int SetCount()
    {
        return static_cast<CComboBox*>(Palette().GetDlgItem(IDC_PAL_SETS))->GetCount();
    }
    static Rgb Hsl(const Rgb& c)
    {
        FColor f;
        f.Set(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f);
        float h, l, s;
        f.GetHsl(&h, &l, &s);
        return {static_cast<int>(std::lround(h)), static_cast<int>(std::lround(l * 100)),
                static_cast<int>(std::lround(s * 100))};
    }

    std::filesystem::path m_dir;
    std::unique_ptr<ExecutablePathScope> m_exe;
};

TEST_F(TintDeckTest, OpenGivesTheGradationDefaultsAndTheShowStates)
{
    EXPECT_EQ(DDColor_GetShow(), -1);
    std::ofstream(Ini()) << "[Window]\nTop=10\nLeft=10\nDisplay=0\n";
    RecordingHost host;
    ASSERT_TRUE(DDColor_Open(&host, WM_REMOTE_COLOR));
    CDlgColor* remote = RemoteWindow();
    ASSERT_NE(remote, nullptr);
    EXPECT_EQ(remote->GetWindowText(), "ｶﾗｰﾘﾝｸﾞ ﾘﾓｺﾝ");
    EXPECT_EQ(DDColor_GetShow(), 2);  // Display 0: minimised and hidden
    DDColor_ShowWindow(1);
    EXPECT_EQ(DDColor_GetShow(), 1);
    EXPECT_EQ(remote->GetDlgItem(IDC_PAGE_FRAME)->GetWindowText(), "ｸﾞﾗﾃﾞｰｼｮﾝ");
    EXPECT_FALSE(remote->GetDlgItem(IDC_BUTTON_COLOR_EDGE)->IsWindowVisible());

    FZEffectGradation g;
    g.SetSpan(3.0f);  // the getter leaves the span as the host made it
    DDColor_GetGradation(g);
    EXPECT_EQ(g.GetType(), 0);
    EXPECT_EQ(g.GetMix(), 0.5f);
    EXPECT_EQ(g.GetBias(), 0.0f);
    EXPECT_EQ(g.GetAngle(), 0.0f);
    EXPECT_EQ(g.GetRepeat(), 1);
    EXPECT_EQ(g.GetSwirl(), 360.0f);
    EXPECT_EQ(g.GetHueInterpolation(), 0);
    EXPECT_EQ(g.GetSpan(), 3.0f);
    FZEffectGradation fresh;
    DDColor_GetGradation(fresh);
    EXPECT_EQ(fresh.GetSpan(), 1.0f);
    int n = 0;
    unsigned char rgb[21] = {};
    fresh.GetColors(&n, rgb);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(std::vector<int>(rgb, rgb + 6), (std::vector<int>{0, 0, 0, 255, 255, 255}));

    // The tile, stripe and density records keep their own values and take the palette's colours.
    FZEffectTile tile;
    DDColor_GetTile(tile);
    EXPECT_EQ(tile.GetColorCount(), 2);
    FZEffectStripe stripe;
    DDColor_GetStripe(stripe);
    EXPECT_EQ(stripe.GetColorCount(), 2);
    EXPECT_EQ(stripe.GetInterval(), 20.0f);
    FZEffectDensityPattern density;
    DDColor_GetDensityPattern(density);
    EXPECT_EQ(density.GetColorCount(), 2);
    EXPECT_EQ(density.GetImage(), nullptr);
    // No picture: the mapping record and both floats stay as they were.
    FZMapping mapping;
    mapping.SetScale(7.0f);
    float sx = -1.0f, sy = -2.0f;
    DDColor_GetMapping(mapping, sx, sy);
    EXPECT_EQ(mapping.GetImage(), nullptr);
    EXPECT_EQ(mapping.GetScale(), 7.0f);
    EXPECT_EQ(sx, -1.0f);
    EXPECT_EQ(sy, -2.0f);

    DDColor_Close();
    EXPECT_EQ(DDColor_GetShow(), -1);
    FZEffectGradation untouched;
    untouched.SetMix(0.25f);
    const unsigned char three[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    untouched.SetColors(3, three);
    DDColor_GetGradation(untouched);
    EXPECT_EQ(untouched.GetMix(), 0.25f);
    EXPECT_EQ(untouched.GetColorCount(), 3);
    FZEffectTile tileAfter;
    DDColor_GetTile(tileAfter);
    EXPECT_EQ(tileAfter.GetColorCount(), 0);
}

TEST_F(TintDeckTest, EachButtonSendsItsKey)
{
    RecordingHost host;
    CDlgColor* remote = Open(&host);
    struct Case {
        int radio;  // 0: the button alone
        int button;
        const char* key;
        const char* caption;
    };
    const Case cases[] = {
        {IDC_RADIO_GRADATION, IDC_BUTTON_UPDATE, "gradation", "ｸﾞﾗﾃﾞｰｼｮﾝ"},
        {IDC_RADIO_CHECK, IDC_BUTTON_UPDATE, "tile", "ﾀｲﾙ"},
        {IDC_RADIO_STRIPE, IDC_BUTTON_UPDATE, "stripe", "縞模様"},
        {IDC_RADIO_METACIRCLE_PATTERN, IDC_BUTTON_UPDATE, "density_pattern", "等値線模様"},
        // Sent without a picture all the same.
        {IDC_RADIO_IMAGE_MAPPING, IDC_BUTTON_UPDATE, "image_mapping", "画像貼り付け"},
        {0, IDC_BUTTON_REVERSE_COLOR, "reverse_color", nullptr},
        {0, IDC_BUTTON_BOKASHI, "color_bokashi", nullptr},
        {0, IDC_BUTTON_UNIFORM_COLOR, "uniform_color", nullptr},
    };
    for (const Case& c : cases) {
        host.Clear();
        if (c.radio) ClickControl(remote, c.radio);
        if (c.caption) {
            EXPECT_EQ(remote->GetDlgItem(IDC_PAGE_FRAME)->GetWindowText(), c.caption);
        }
        ClickControl(remote, c.button);
        const auto sent = host.Of(WM_REMOTE_COLOR);
        ASSERT_EQ(sent.size(), 1u) << c.key;
        EXPECT_EQ(sent[0].text, c.key);
        EXPECT_EQ(sent[0].wParam, std::strlen(c.key) + 1) << c.key;
    }
    // Enter presses the default button "更新": the remote has no OK of its own.
    host.Clear();
    FocusControl(remote, IDC_RADIO_IMAGE_MAPPING);
    PressKey(remote, VK_RETURN);
    ASSERT_EQ(host.Of(WM_REMOTE_COLOR).size(), 1u);
    EXPECT_EQ(host.Of(WM_REMOTE_COLOR)[0].text, "image_mapping");
    EXPECT_EQ(DDColor_GetShow(), 1);
    // The image panels take the palette's place on the mapping page.
    EXPECT_FALSE(Palette().IsWindowVisible());
    EXPECT_TRUE(ColorImagePanel().IsWindowVisible());
    EXPECT_EQ(remote->SendMessage(0x83EC, 0, 0), 0);
}

TEST_F(TintDeckTest, SpaceOnTheGradationPageSendsWhatUpdateSends)
{
    RecordingHost host;
    CDlgColor* remote = Open(&host);
    FocusControl(&Gradation(), IDC_GRAD_REPEAT);
    PressKey(remote, VK_SPACE);
    ClickControl(remote, IDC_BUTTON_UPDATE);
    const auto sent = host.Of(WM_REMOTE_COLOR);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].text, "gradation");
    EXPECT_EQ(sent[0].wParam, 10u);
    EXPECT_EQ(sent[1].text, sent[0].text);
    // The space never reached the edit.
    CString repeat;
    Gradation().GetDlgItemText(IDC_GRAD_REPEAT, repeat);
    EXPECT_EQ(repeat, "1");
}

TEST_F(TintDeckTest, WithoutAHostTheButtonsShowABoxAndSendNothing)
{
    MessageBoxScript boxes;
    CDlgColor* remote = Open(nullptr);
    ClickControl(remote, IDC_BUTTON_UPDATE);
    ClickControl(remote, IDC_BUTTON_BOKASHI);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text, "送信相手がいない。");
    EXPECT_EQ(boxes.Shown()[0].type, MB_OK);
}

TEST_F(TintDeckTest, GradationPageValuesReachTheRecord)
{
    RecordingHost host;
    Open(&host);
    CDlgGradation* page = &Gradation();
    for (int i = 0; i < 5; ++i) ScrollControl(page, IDC_GRAD_BIAS, SB_PAGEUP);
    for (int i = 0; i < 17; ++i) ScrollControl(page, IDC_GRAD_MIX, SB_PAGEDOWN);  // held at 64
    TypeInto(page, IDC_GRAD_REPEAT, "100");
    FZEffectGradation g;
    DDColor_GetGradation(g);
    EXPECT_EQ(g.GetBias(), -5.0f);
    EXPECT_EQ(g.GetMix(), 1.0f);
    EXPECT_EQ(g.GetRepeat(), 50);  // beyond the up-down's 50: held to it
    TypeInto(page, IDC_GRAD_REPEAT, "0");
    DDColor_GetGradation(g);
    EXPECT_EQ(g.GetRepeat(), 1);
    ScrollControl(page, IDC_GRAD_BIAS, SB_LINEDOWN);
    ClickControl(page, IDC_GRAD_SWIRL);
    ClickControl(page, IDC_GRAD_SWIRL);  // the page enables the turns as the next click passes
    TypeInto(page, IDC_GRAD_SWIRL_TURNS, "-3");
    TypeInto(page, IDC_GRAD_ANGLE, "45");
    DDColor_GetGradation(g);
    EXPECT_EQ(g.GetType(), 8);
    EXPECT_EQ(g.GetSwirl(), -1080.0f);
    EXPECT_EQ(g.GetAngle(), 45.0f);
    EXPECT_EQ(g.GetBias(), -4.5f);
}

TEST_F(TintDeckTest, TheCheckedTypeEnablesItsFields)
{
    RecordingHost host;
    Open(&host);
    CDlgGradation* page = &Gradation();
    struct Case {
        int button;
        int type;
        bool bias, angle, repeat, swirl;
    };
    const Case cases[] = {
        {IDC_GRAD_OUTLINE, 3, true, false, true, false},
        {IDC_GRAD_CIRCLE, 4, true, false, true, false},
        {IDC_GRAD_CONTOUR, 101, true, false, true, false},
        {IDC_GRAD_RECTANGLE, 6, true, false, true, false},
        {IDC_GRAD_FOUR_CORNERS, 7, false, false, false, false},
        {IDC_GRAD_SWIRL, 8, false, true, true, true},
        {IDC_GRAD_SLOPE_X, 104, true, false, true, false},
        {IDC_GRAD_SLOPE_Y, 105, true, false, true, false},
        {IDC_GRAD_SLOPE, 106, true, false, true, false},
        {IDC_GRAD_HORIZONTAL, 0, true, true, true, false},
        {IDC_GRAD_VERTICAL, 1, true, true, true, false},
        {IDC_GRAD_ELLIPSE, 5, true, true, true, false},
    };
    for (const Case& c : cases) {
        // One click at the button's place on the remote; the states follow it with no more input.
        EXPECT_EQ(ClickAtCentre(page->GetDlgItem(c.button)), page->GetDlgItem(c.button));
        EXPECT_EQ(page->GetType(), c.type);
        const std::pair<int, bool> expected[] = {
            {IDC_GRAD_BIAS, c.bias},
            {IDC_GRAD_BIAS_LABEL, c.bias},
            {IDC_GRAD_ANGLE, c.angle},
            {IDC_GRAD_ANGLE_LABEL, c.angle},
            {IDC_GRAD_REPEAT, c.repeat},
            {IDC_GRAD_REPEAT_LABEL, c.repeat},
            {IDC_GRAD_SWIRL_TURNS, c.swirl},
            {IDC_GRAD_SWIRL_TURNS_LABEL, c.swirl},
            {IDC_GRAD_MIX, true},
            {IDC_GRAD_ANGLE_SPIN, true},
        };
        for (const auto& [id, enabled] : expected)
            EXPECT_EQ(page->GetDlgItem(id)->IsWindowEnabled() != FALSE, enabled)
                << c.type << " id " << id;
    }
}

TEST_F(TintDeckTest, FourCornersSetsFourColoursAndKeepsTheRange)
{
    RecordingHost host;
    CDlgColor* remote = Open(&host);
    ClickControl(&Gradation(), IDC_GRAD_FOUR_CORNERS);
    EXPECT_EQ(Count(), 4);
    int lower = 0, upper = 0;
    Range(lower, upper);
    EXPECT_EQ(lower, 2);
    EXPECT_EQ(upper, 7);
    // From the stripe page with one colour back to the four-corner gradation: four colours, and
    // the stripe page's range stays.
    ClickControl(remote, IDC_RADIO_STRIPE);
    StepCount(-3);
    EXPECT_EQ(Count(), 1);
    ClickControl(remote, IDC_RADIO_GRADATION);
    EXPECT_EQ(Count(), 4);
    Range(lower, upper);
    EXPECT_EQ(lower, 1);
    EXPECT_TRUE(Palette().IsWindowVisible());
}

TEST_F(TintDeckTest, ColourSetsLoadFromTheSettingsFile)
{
    RecordingHost host;
    Open(&host,
         "ColorSet000=3 255 0 0 0 255 0 0 0 255\n"
         "ColorSet001=9 1 1 1 2 2 2 3 3 3 4 4 4 5 5 5 6 6 6 7 7 7 8 8 8 9 9 9\n"
         "ColorSet002=0 1 2 3\n"
         "ColorSet007=2 256 -1 0 1 2 3\n"
         "ColorSet005=1 9 9 9\n"
         "ColorSet063=2 10 20\n"
         "ColorSet064=2 5 5 5 6 6 6\n");
    const ColorSetList* sets = Palette().GetColorSets();
    ASSERT_NE(sets, nullptr);
    struct Expected {
        int count;
        Rgb first;
        Rgb last;
    };
    // In key order, gaps allowed, the empty and the zero count skipped, ColorSet064 ignored.
    const Expected expected[] = {{3, {255, 0, 0}, {0, 0, 255}},
                                 {7, {1, 1, 1}, {7, 7, 7}},
                                 {1, {9, 9, 9}, {9, 9, 9}},
                                 {2, {0, 255, 0}, {1, 2, 3}},
                                 {2, {10, 20, 0}, {0, 0, 0}}};
    ASSERT_EQ(sets->GetCount(), 5);
    for (int i = 0; i < 5; ++i) {
        const ColorSetEntry* e = sets->GetAt(i);
        EXPECT_EQ(e->count, expected[i].count) << i;
        EXPECT_EQ((Rgb{e->rgb[0][0], e->rgb[0][1], e->rgb[0][2]}), expected[i].first) << i;
        const int last = e->count - 1;
        EXPECT_EQ((Rgb{e->rgb[last][0], e->rgb[last][1], e->rgb[last][2]}), expected[i].last) << i;
    }
    // The one-colour set is offered in the stripe range, not in the gradation range.
    EXPECT_EQ(SetCount(), 4);
    ClickControl(RemoteWindow(), IDC_RADIO_STRIPE);
    EXPECT_EQ(SetCount(), 5);
    ClickControl(RemoteWindow(), IDC_RADIO_CHECK);
    EXPECT_EQ(SetCount(), 4);

    // Choosing a set copies its count and colours into the palette.
    SelectItem(&Palette(), IDC_PAL_SETS, 1);
    EXPECT_EQ(Count(), 7);
    SelectItem(&Palette(), IDC_PAL_SETS, 0);
    EXPECT_EQ(Colours(), (std::vector<Rgb>{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}));
}

TEST_F(TintDeckTest, RegisteringMovesAnEqualSetToTheFrontAndStopsAt64)
{
    RecordingHost host;
    Open(&host,
         "ColorSet000=2 1 1 1 2 2 2\n"
         "ColorSet001=2 3 3 3 4 4 4\n"
         "ColorSet002=2 5 5 5 6 6 6\n"
         "ColorSet003=2 7 7 7 8 8 8\n");
    SelectItem(&Palette(), IDC_PAL_SETS, 2);
    ClickControl(&Palette(), IDC_PAL_REGISTER);
    const ColorSetList* sets = Palette().GetColorSets();
    ASSERT_EQ(sets->GetCount(), 4);
    const int firsts[] = {5, 1, 3, 7};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sets->GetAt(i)->rgb[0][0], firsts[i]) << i;

    // "削除" removes the chosen set.
    SelectItem(&Palette(), IDC_PAL_SETS, 1);
    ClickControl(&Palette(), IDC_PAL_REMOVE);
    ASSERT_EQ(sets->GetCount(), 3);
    EXPECT_EQ(sets->GetAt(1)->rgb[0][0], 3);

    for (int i = 0; sets->GetCount() < 64; ++i) {
        PickColour(0, {i % 256, i / 256, 77});
        ClickControl(&Palette(), IDC_PAL_REGISTER);
    }
    MessageBoxScript boxes;
    PickColour(0, {200, 201, 202});
    ClickControl(&Palette(), IDC_PAL_REGISTER);
    // Full: even a set equal to one already there is not moved.
    SelectItem(&Palette(), IDC_PAL_SETS, 10);
    ClickControl(&Palette(), IDC_PAL_REGISTER);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text, "登録数が最大の64を超えています。");
    EXPECT_EQ(sets->GetCount(), 64);
    EXPECT_NE(sets->GetAt(0)->rgb[0][0], 200);
}

// Choosing from the opened set list the set it already shows loads that set, as choosing any other
// does: right after registering it, and after a restart, when the list shows it from the start.
TEST_F(TintDeckTest, ChoosingTheShownSetFromTheOpenedListLoadsIt)
{
    RecordingHost host;
    Open(&host);
    ClickControl(&Palette(), IDC_PAL_RAINBOW);
    const std::vector<Rgb> rainbow = Colours();
    ASSERT_EQ(rainbow.size(), 7u);
    EXPECT_EQ(rainbow[0], (Rgb{255, 0, 0}));  // hue 0 at full saturation
    ClickControl(&Palette(), IDC_PAL_REGISTER);
    CWnd* sets = Palette().GetDlgItem(IDC_PAL_SETS);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "registered" : "after a restart");
        ASSERT_EQ(SetCount(), 1);
        ASSERT_EQ(static_cast<CComboBox*>(sets)->GetCurSel(), 0);
        StepCount(-4);  // from seven to three colours, or left at the lowest two after a restart
        PickColour(0, {1, 2, 3});
        ASSERT_LE(Count(), 3);
        EXPECT_TRUE(ChooseFromOpenedList(sets, 0));
        EXPECT_EQ(Colours(), rainbow);
        // Closed and opened again with the file it wrote.
        DDColor_Close();
        ASSERT_TRUE(DDColor_Open(&host, WM_REMOTE_COLOR));
        ASSERT_NE(RemoteWindow(), nullptr);
        sets = Palette().GetDlgItem(IDC_PAL_SETS);
    }
}

// The colours the closed set box shows along its middle row, left to right, as the screen shows
// them: each bar once, however wide; only the colours of sets, not the box's own face, frame or
// arrow.
std::vector<Rgb> ShownSetBars(CWnd* box, const std::vector<Rgb>& setColours)
{
    QWidget* widget = box->GetWidget();
    QWidget* top = widget->window();
    const QPoint at = widget->mapTo(top, QPoint(0, 0));
    const QImage shot =
        top->screen()
            ->grabWindow(top->winId(), at.x(), at.y(), widget->width(), widget->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    std::vector<Rgb> bars;
    const int y = shot.height() / 2;
    for (int x = 0; x < shot.width(); ++x) {
        const QRgb p = shot.pixel(x, y);
        const Rgb c{qRed(p), qGreen(p), qBlue(p)};
        if (std::find(setColours.begin(), setColours.end(), c) == setColours.end()) continue;
        if (bars.empty() || bars.back() != c) bars.push_back(c);
    }
    return bars;
}

// The closed set box shows the set in use as its colour bars: the first set at start, a set
// chosen from the opened list, a set just registered, and the set that takes a removed one's place.
TEST_F(TintDeckTest, TheClosedSetBoxShowsTheSetInUse)
{
    const Rgb a1{10, 200, 30}, a2{200, 20, 40}, a3{50, 60, 220};
    const Rgb b1{240, 200, 0}, b2{0, 150, 150};
    const Rgb c1{120, 0, 160}, c2{250, 130, 90};
    const std::vector<Rgb> all{a1, a2, a3, b1, b2, c1, c2};
    RecordingHost host;
    Open(&host, "ColorSet000=3 10 200 30 200 20 40 50 60 220\nColorSet001=2 240 200 0 0 150 150\n");
    CWnd* box = Palette().GetDlgItem(IDC_PAL_SETS);
    ASSERT_NE(box, nullptr);
    ProcessEvents();
    EXPECT_EQ(ShownSetBars(box, all), (std::vector<Rgb>{a1, a2, a3})) << "at start";

    ASSERT_TRUE(ChooseFromOpenedList(box, 1));
    ProcessEvents();
    EXPECT_EQ(ShownSetBars(box, all), (std::vector<Rgb>{b1, b2})) << "after a pick";

    PickColour(0, c1);
    PickColour(1, c2);
    ClickControl(&Palette(), IDC_PAL_REGISTER);
    ProcessEvents();
    EXPECT_EQ(ShownSetBars(box, all), (std::vector<Rgb>{c1, c2})) << "after 登録";

    // The new set is the first and chosen; removing it leaves the first of the others chosen.
    ClickControl(&Palette(), IDC_PAL_REMOVE);
    ProcessEvents();
    EXPECT_EQ(ShownSetBars(box, all), (std::vector<Rgb>{a1, a2, a3})) << "after 削除";
}

TEST_F(TintDeckTest, ClosingWritesTheSetsInListOrder)
{
    {
        RecordingHost host;
        Open(&host,
             "ColorSet005=1 9 9 9\nColorSet009=2 5 5 5 6 6 6\nColorSet010=3 1 1 1 2 2 2 3 3 3\n");
        // Removing a set leaves no key behind; registering black and white puts it first.
        ClickControl(RemoteWindow(), IDC_RADIO_STRIPE);
        ClickControl(&Palette(), IDC_PAL_REMOVE);  // the first item, selected on switching
        PickColour(0, {0, 0, 0});
        PickColour(1, {255, 255, 255});
        ClickControl(&Palette(), IDC_PAL_REGISTER);
        DDColor_Close();
    }
    // The file is changed where it must be and keeps its own line ends.
    EXPECT_EQ(ReadText(Ini()),
              "[Window]\nTop=10\nLeft=10\nDisplay=1\n[ColorTable]\n"
              "ColorSet000=2 0 0 0 255 255 255\nColorSet001=2 5 5 5 6 6 6\n"
              "ColorSet002=3 1 1 1 2 2 2 3 3 3\n");
    // No temporary file is left beside it; the lock file stays for the next writer.
    for (const auto& entry : std::filesystem::directory_iterator(m_dir)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "DDColor.ini" || name == "DDColor.ini.lock") << name;
    }
}

// Two programs started from one folder: this one read the file before the other registered its
// sets and quit; closing this one keeps them, with its own changes merged in.
TEST_F(TintDeckTest, SetsThatAnotherProgramWroteMeanwhileStay)
{
    struct Case {
        const char* name;
        std::string atOpen;       // the table when this program read it
        std::string writtenByOther;  // the table the other program left
        bool removeFirst;          // this program removes its first set
        bool registerBlackWhite;   // and registers black and white
        std::string expected;
    };
    const std::string red = "1 255 0 0", green = "1 0 255 0", blue = "1 0 0 255",
                      grey = "1 9 9 9", blackWhite = "2 0 0 0 255 255 255";
    const Case cases[] = {
        {"untouched here", "", "ColorSet000=" + red + "\nColorSet001=" + green + "\n", false, false,
         "ColorSet000=" + red + "\nColorSet001=" + green + "\n"},
        {"registered here", "", "ColorSet000=" + red + "\nColorSet001=" + green + "\n", false, true,
         "ColorSet000=" + blackWhite + "\nColorSet001=" + red + "\nColorSet002=" + green + "\n"},
        {"removed here, added there", "ColorSet000=" + grey + "\nColorSet001=" + blue + "\n",
         "ColorSet000=" + red + "\nColorSet001=" + grey + "\nColorSet002=" + blue + "\n", true, false,
         "ColorSet000=" + red + "\nColorSet001=" + blue + "\n"},
        {"removed there, kept here", "ColorSet000=" + grey + "\nColorSet001=" + blue + "\n",
         "ColorSet000=" + blue + "\n", false, true,
         "ColorSet000=" + blackWhite + "\nColorSet001=" + blue + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            RecordingHost host;
            Open(&host, c.atOpen);
            // The other program's write: its window keys and its whole table.
            std::string table;
            for (size_t at = 0; at < c.writtenByOther.size();) {
                const size_t end = c.writtenByOther.find('\n', at);
                table += c.writtenByOther.substr(at, end - at) + '\0';
                at = end + 1;
            }
            table += '\0';
            ASSERT_TRUE(WritePrivateProfileStringA("Window", "Top", "30", Ini().c_str()));
            ASSERT_TRUE(WritePrivateProfileSectionA("ColorTable", table.data(), Ini().c_str()));
            ClickControl(RemoteWindow(), IDC_RADIO_STRIPE);
            if (c.removeFirst) {
                SelectItem(&Palette(), IDC_PAL_SETS, 0);
                ClickControl(&Palette(), IDC_PAL_REMOVE);
            }
            if (c.registerBlackWhite) {
                PickColour(0, {0, 0, 0});
                PickColour(1, {255, 255, 255});
                ClickControl(&Palette(), IDC_PAL_REGISTER);
            }
            DDColor_Close();
        }
        const std::string text = ReadText(Ini());
        const size_t table = text.find("[ColorTable]\n");
        ASSERT_NE(table, std::string::npos) << text;
        EXPECT_EQ(text.substr(table + 13), c.expected);
        EXPECT_EQ(text.compare(0, 9, "[Window]\n"), 0) << text;
    }
}

TEST_F(TintDeckTest, WithoutASettingsFileItStartsHiddenAndWritesOnlyTheWindowKeys)
{
    ASSERT_TRUE(DDColor_Open(nullptr, WM_REMOTE_COLOR));
    EXPECT_EQ(DDColor_GetShow(), 2);
    EXPECT_EQ(Palette().GetColorSets()->GetCount(), 0);
    DDColor_Close();
    const std::string text = ReadText(Ini());
    EXPECT_NE(text.find("[Window]"), std::string::npos);
    EXPECT_NE(text.find("Display=0"), std::string::npos);
    EXPECT_EQ(text.find("ColorTable"), std::string::npos);
}

TEST_F(TintDeckTest, AFailedWriteKeepsTheOldFile)
{
    std::string table;
    for (int i = 0; i < 20; ++i)
        table += "ColorSet" + std::string(i < 10 ? "00" : "0") + std::to_string(i) +
                 "=3 1 2 3 4 5 6 7 8 9\n";
    RecordingHost host;
    Open(&host, table);
    const std::string before = ReadText(Ini());
    PickColour(0, {40, 50, 60});
    ClickControl(&Palette(), IDC_PAL_REGISTER);
    PickColour(0, {70, 80, 90});
    ClickControl(&Palette(), IDC_PAL_REGISTER);
    MessageBoxScript boxes;
    {
        // Room for the window keys but not for the colour table.
        FileSizeLimit limit(120);
        DDColor_Close();
    }
    EXPECT_EQ(ReadText(Ini()), before);
    // The user hears once that the sets registered are not stored.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, kNotStored);
    for (const auto& entry : std::filesystem::directory_iterator(m_dir)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "DDColor.ini" || name == "DDColor.ini.lock") << name;
    }
}

// Settings that cannot be written at all (their folder is a regular file): a set registered or
// removed is reported once; with the sets as they were read there is nothing lost to report.
TEST_F(TintDeckTest, SetsThatCannotBeStoredAreReportedOnce)
{
    const struct {
        const char* name;
        bool registerSet;
        bool removeSet;
        size_t boxes;
    } cases[] = {
        {"registered", true, false, 1},
        {"removed", false, true, 1},
        {"unchanged", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHost host;
        Open(&host, "ColorSet000=1 9 9 9\n");
        ClickControl(RemoteWindow(), IDC_RADIO_STRIPE);
        if (c.registerSet) {
            PickColour(0, {40, 50, 60});
            ClickControl(&Palette(), IDC_PAL_REGISTER);
        }
        if (c.removeSet) ClickControl(&Palette(), IDC_PAL_REMOVE);
        const std::string before = ReadText(Ini());
        std::ofstream(m_dir / "plain") << "not a folder";
        m_exe.reset();
        m_exe = std::make_unique<ExecutablePathScope>((m_dir / "plain" / "Korvel").string());
        MessageBoxScript boxes;
        DDColor_Close();
        ASSERT_EQ(boxes.Shown().size(), c.boxes);
        if (c.boxes) EXPECT_EQ(boxes.Shown()[0].text, kNotStored);
        EXPECT_EQ(ReadText(Ini()), before);
        m_exe.reset();
        m_exe = std::make_unique<ExecutablePathScope>((m_dir / "Korvel").string());
        std::filesystem::remove(m_dir / "plain");
    }
}

TEST_F(TintDeckTest, PaletteStartsBlackAndWhiteAndRotatesBack)
{
    RecordingHost host;
    Open(&host);
    EXPECT_EQ(Colours(), (std::vector<Rgb>{{0, 0, 0}, {255, 255, 255}}));
    // Swatches beyond the count are blank, the first two show their colours.
    CDC* dc = Palette().GetDlgItem(IDC_PAL_SWATCH_FIRST)->GetDC();
    EXPECT_EQ(dc->GetPixel(1, 1), RGB(0, 0, 0));
    Palette().GetDlgItem(IDC_PAL_SWATCH_FIRST)->ReleaseDC(dc);
    dc = Palette().GetDlgItem(IDC_PAL_SWATCH_FIRST + 2)->GetDC();
    const COLORREF blank = dc->GetPixel(1, 1);
    Palette().GetDlgItem(IDC_PAL_SWATCH_FIRST + 2)->ReleaseDC(dc);
    EXPECT_NE(blank, RGB(255, 255, 255));
    EXPECT_NE(blank, RGB(0, 0, 0));

    StepCount(1);
    PickColour(2, {10, 20, 30});
    const std::vector<Rgb> start = Colours();
    ASSERT_EQ(start.size(), 3u);
    ClickControl(&Palette(), IDC_PAL_ROTATE_LEFT);
    EXPECT_EQ(Colours(), (std::vector<Rgb>{{255, 255, 255}, {10, 20, 30}, {0, 0, 0}}));
    ClickControl(&Palette(), IDC_PAL_ROTATE_LEFT);
    ClickControl(&Palette(), IDC_PAL_ROTATE_LEFT);
    EXPECT_EQ(Colours(), start);
    ClickControl(&Palette(), IDC_PAL_ROTATE_RIGHT);
    EXPECT_EQ(Colours(), (std::vector<Rgb>{{10, 20, 30}, {0, 0, 0}, {255, 255, 255}}));
    ClickControl(&Palette(), IDC_PAL_REVERSE);
    EXPECT_EQ(Colours(), (std::vector<Rgb>{{255, 255, 255}, {0, 0, 0}, {10, 20, 30}}));
    // With two colours the rotations and interpolation are greyed.
    StepCount(-1);
    ClickControl(&Palette(), IDC_PAL_REVERSE);
    EXPECT_FALSE(Palette().GetDlgItem(IDC_PAL_ROTATE_LEFT)->IsWindowEnabled());
    EXPECT_FALSE(Palette().GetDlgItem(IDC_PAL_INTERPOLATE)->IsWindowEnabled());
    EXPECT_TRUE(Palette().GetDlgItem(IDC_PAL_REVERSE)->IsWindowEnabled());
}

TEST_F(TintDeckTest, HueInterpolationRunsRoundTheCircleUpThenDown)
{
    RecordingHost host;
    Open(&host);
    StepCount(3);
    ASSERT_EQ(Count(), 5);
    PickColour(0, {255, 0, 0});
    PickColour(4, {255, 0, 0});
    PopupMenuScript menus;
    menus.Answer(ID_INTERPOLATE_HUE);
    ClickControl(&Palette(), IDC_PAL_INTERPOLATE_MENU);
    ASSERT_EQ(menus.Shown().size(), 1u);
    EXPECT_EQ(menus.LastTexts(),
              (std::vector<std::string>{"RGB補間", "色相補間（順方向/逆方向）"}));
    EXPECT_EQ(menus.LastChecked(), ID_INTERPOLATE_RGB);
    EXPECT_EQ(Palette().GetInterpolationMode(), 102);

    ClickControl(&Palette(), IDC_PAL_INTERPOLATE);
    const int up[] = {90, 180, 270};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(Hsl(Colours()[i + 1])[0], up[i], 1) << i;
    ClickControl(&Palette(), IDC_PAL_INTERPOLATE);
    const int down[] = {270, 180, 90};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(Hsl(Colours()[i + 1])[0], down[i], 1) << i;
    EXPECT_EQ(Colours()[0], (Rgb{255, 0, 0}));
    EXPECT_EQ(Colours()[4], (Rgb{255, 0, 0}));

    // RGB: each channel a straight line from the first colour to the last.
    menus.Answer(ID_INTERPOLATE_RGB);
    ClickControl(&Palette(), IDC_PAL_INTERPOLATE_MENU);
    PickColour(0, {0, 0, 0});
    PickColour(4, {200, 100, 10});
    ClickControl(&Palette(), IDC_PAL_INTERPOLATE);
    EXPECT_EQ(Colours(), (std::vector<Rgb>{
                             {0, 0, 0}, {50, 25, 2}, {100, 50, 5}, {150, 75, 7}, {200, 100, 10}}));
}

TEST_F(TintDeckTest, RainbowOnTheStripePageAndRangesBetweenPages)
{
    RecordingHost host;
    CDlgColor* remote = Open(&host);
    ClickControl(remote, IDC_RADIO_STRIPE);
    ClickControl(&Palette(), IDC_PAL_RAINBOW);
    ASSERT_EQ(Count(), 7);
    const std::vector<Rgb> colours = Colours();
    for (int i = 0; i < 7; ++i) {
        FColor expected;
        expected.SetHsl(static_cast<float>(i) * (360.0f / 7.0f), 0.5f, 1.0f);
        const Rgb bytes{static_cast<int>(expected.r * 255.0f),
                        static_cast<int>(expected.g * 255.0f),
                        static_cast<int>(expected.b * 255.0f)};
        EXPECT_EQ(colours[i], bytes) << i;
        const double hue = std::fmod(Hsl(colours[i])[0] + 1.0, 360.0) - 1.0;  // 360 is red again
        EXPECT_NEAR(hue, i * 360.0 / 7.0, 1.0) << i;
    }
    StepCount(-10);
    EXPECT_EQ(Count(), 1);
    ClickControl(remote, IDC_RADIO_CHECK);
    EXPECT_EQ(Count(), 2);
    ClickControl(remote, IDC_RADIO_METACIRCLE_PATTERN);
    int lower = 0, upper = 0;
    Range(lower, upper);
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 7);
    EXPECT_TRUE(Palette().IsWindowVisible());
    EXPECT_EQ(remote->GetDlgItem(IDC_PAGE_FRAME)->GetWindowText(), "等値線模様");
}

TEST_F(TintDeckTest, NearColoursMoveEachChannelALittle)
{
    RecordingHost host;
    Open(&host);
    StepCount(1);
    PickColour(0, {0, 128, 255});
    PickColour(1, {30, 60, 90});
    PickColour(2, {200, 10, 120});
    PopupMenuScript menus;
    menus.Answer(ID_RANDOM_NEAR);
    ClickControl(&Palette(), IDC_PAL_RANDOM_MENU);
    ASSERT_EQ(menus.Shown().size(), 1u);
    EXPECT_EQ(menus.LastTexts(),
              (std::vector<std::string>{"全色", "-", "原色", "ﾊﾟｽﾃﾙｶﾗｰ", "灰色", "明色", "暗色",
                                        "暖色", "寒色", "近い色"}));
    EXPECT_EQ(menus.LastChecked(), ID_RANDOM_ALL);
    EXPECT_EQ(Palette().GetRandomType(), 20);
    for (int press = 0; press < 2; ++press) {
        const std::vector<Rgb> before = Colours();
        ClickControl(&Palette(), IDC_PAL_RANDOM);
        const std::vector<Rgb> after = Colours();
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i)
            for (int c = 0; c < 3; ++c) {
                // Half of 50/255 either way; the byte's truncation may add one step downwards.
                EXPECT_LE(after[i][c] - before[i][c], 25) << i << " " << c;
                EXPECT_GE(after[i][c] - before[i][c], -26) << i << " " << c;
            }
    }
    // A right click inside "ﾗﾝﾀﾞﾑ" opens the same menu with "近い色" checked.
    menus.Answer(ID_RANDOM_PASTEL);
    QTest::mouseClick(Palette().GetDlgItem(IDC_PAL_RANDOM)->GetWidget(), Qt::RightButton,
                      Qt::NoModifier, QPoint(3, 3));
    ASSERT_EQ(menus.Shown().size(), 2u);
    EXPECT_EQ(menus.LastChecked(), ID_RANDOM_NEAR);
    EXPECT_EQ(Palette().GetRandomType(), 2);
    // Pastel colours: lightness 0.7 .. 0.8 and saturation 0.45 .. 0.55, within the bytes' rounding.
    ClickControl(&Palette(), IDC_PAL_RANDOM);
    for (const Rgb& c : Colours()) {
        const Rgb hsl = Hsl(c);
        EXPECT_GE(hsl[1], 69);
        EXPECT_LE(hsl[1], 80);
        EXPECT_GE(hsl[2], 43);
        EXPECT_LE(hsl[2], 57);
    }
}

TEST_F(TintDeckTest, TheSliderOpensFromARightClickAndMovesOneChannelLive)
{
    RecordingHost host;
    Open(&host);
    StepCount(1);
    PickColour(1, {10, 20, 30});
    const std::vector<Rgb> before = Colours();
    ModalScript script;
    Rgb seen{};
    COLORREF swatch = 0;
    COLORREF preview = 0;
    script.Answer([&](CDialog& slider) {
        EXPECT_EQ(slider.GetWindowText(), "色ｽﾗｲﾀﾞｰ");
        CString index;
        slider.GetDlgItemText(IDC_SLIDER_INDEX, index);
        EXPECT_EQ(index, "2");
        EXPECT_EQ(static_cast<CScrollBar*>(slider.GetDlgItem(IDC_SLIDER_GREEN))->GetScrollPos(),
                  20);
        ScrollControl(&slider, IDC_SLIDER_GREEN, SB_PAGEDOWN);
        ScrollControl(&slider, IDC_SLIDER_GREEN, SB_LINEDOWN);
        seen = Colours()[1];
        CWnd* button = Palette().GetDlgItem(IDC_PAL_SWATCH_FIRST + 1);
        CDC* dc = button->GetDC();
        swatch = dc->GetPixel(1, 1);
        button->ReleaseDC(dc);
        CWnd* box = slider.GetDlgItem(IDC_SLIDER_PREVIEW);
        dc = box->GetDC();
        preview = dc->GetPixel(3, 3);
        box->ReleaseDC(dc);
        return IDOK;
    });
    QTest::mouseClick(Palette().GetDlgItem(IDC_PAL_SWATCH_FIRST + 1)->GetWidget(), Qt::RightButton,
                      Qt::NoModifier, QPoint(3, 3));
    QElapsedTimer clock;
    clock.start();
    while (script.Runs().empty() && clock.elapsed() < 5000) QTest::qWait(5);
    ASSERT_EQ(script.Runs().size(), 1u);
    EXPECT_EQ(script.Runs()[0], IDD_COLOR_SLIDER);
    EXPECT_EQ(seen, (Rgb{10, 23, 30}));  // at once, while the slider is open
    EXPECT_EQ(swatch, RGB(10, 23, 30));
    EXPECT_EQ(preview, RGB(10, 23, 30));
    std::vector<Rgb> expected = before;
    expected[1] = {10, 23, 30};
    EXPECT_EQ(Colours(), expected);
    EXPECT_EQ(Palette().GetCurrentColor(), 1);
    // A right click beyond the count opens nothing.
    QTest::mouseClick(Palette().GetDlgItem(IDC_PAL_SWATCH_FIRST + 5)->GetWidget(), Qt::RightButton,
                      Qt::NoModifier, QPoint(3, 3));
    QTest::qWait(40);
    EXPECT_EQ(script.Runs().size(), 1u);
}

// A click at the middle of a spin's upper or lower arrow, through the top-level window.
void ClickSpinArrow(CWnd* spin, bool up)
{
    QWidget* w = spin->GetWidget();
    const QPoint at =
        w->mapTo(w->window(), QPoint(w->width() / 2, up ? w->height() / 4 : w->height() * 3 / 4));
    ClickAtPoint(spin, POINT{at.x(), at.y()});
}

// The rotations, the interpolation and its menu button need three colours: greyed at opening with
// two, and following each step of the count's arrows at once.
TEST_F(TintDeckTest, ThePaletteButtonsFollowTheCountFromOpeningAndAfterEachArrow)
{
    RecordingHost host;
    Open(&host);
    ProcessEvents();
    const int ids[] = {IDC_PAL_ROTATE_LEFT, IDC_PAL_ROTATE_RIGHT, IDC_PAL_INTERPOLATE,
                       IDC_PAL_INTERPOLATE_MENU};
    const auto enabled = [&](bool on) {
        for (int id : ids) EXPECT_EQ(Palette().GetDlgItem(id)->IsWindowEnabled() != FALSE, on) << id;
    };
    ASSERT_EQ(Count(), 2);
    enabled(false);
    CWnd* spin = Palette().GetDlgItem(IDC_PAL_COUNT_SPIN);
    ClickSpinArrow(spin, true);
    ASSERT_EQ(Count(), 3);
    enabled(true);
    ClickSpinArrow(spin, false);
    ASSERT_EQ(Count(), 2);
    enabled(false);
}

// A right click on a swatch opens the slider showing its three channel marks and the colour's
// preview before any input reaches it.
TEST_F(TintDeckTest, TheSliderShowsItsMarksAndPreviewAsItOpens)
{
    RecordingHost host;
    Open(&host);
    PickColour(1, {10, 20, 30});
    ModalScript script;
    std::vector<COLORREF> seen;
    script.Answer([&](CDialog& slider) {
        ProcessEvents();
        for (int id : {IDC_SLIDER_PREVIEW, IDC_SLIDER_RED_MARK, IDC_SLIDER_GREEN_MARK,
                       IDC_SLIDER_BLUE_MARK}) {
            CWnd* box = slider.GetDlgItem(id);
            CDC* dc = box->GetDC();
            seen.push_back(dc->GetPixel(3, 3));
            box->ReleaseDC(dc);
        }
        return IDCANCEL;
    });
    CWnd* swatch = Palette().GetDlgItem(IDC_PAL_SWATCH_FIRST + 1);
    const POINT at = CentreInTopLevel(swatch);
    QTest::mouseClick(swatch->GetWidget()->window()->windowHandle(), Qt::RightButton,
                      Qt::NoModifier, QPoint(at.x, at.y));
    QElapsedTimer clock;
    clock.start();
    while (script.Runs().empty() && clock.elapsed() < 5000) QTest::qWait(5);
    ASSERT_EQ(script.Runs().size(), 1u);
    EXPECT_EQ(seen, (std::vector<COLORREF>{RGB(10, 20, 30), RGB(255, 0, 0), RGB(0, 255, 0),
                                           RGB(0, 0, 255)}));
}

TEST_F(TintDeckTest, PaletteMessagesCheckTheIndex)
{
    RecordingHost host;
    Open(&host);
    unsigned char red[3] = {255, 0, 0};
    EXPECT_EQ(Palette().SendMessage(0x83E8, 1, reinterpret_cast<LPARAM>(red)), 0);
    EXPECT_EQ(Colours()[1], (Rgb{255, 0, 0}));
    Palette().SendMessage(0x83E8, 2, reinterpret_cast<LPARAM>(red));  // beyond the count: ignored
    EXPECT_EQ(Palette().SendMessage(0x83E9, 2, 0), 0);
    const auto* got = reinterpret_cast<const unsigned char*>(Palette().SendMessage(0x83E9, 1, 0));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got[0], 255);
    // The remote's own panel message: operation 0 sets the count, capped at 7.
    RemoteWindow()->SendMessage(0x83ED, 0, 9);
    EXPECT_EQ(Count(), 7);
    RemoteWindow()->SendMessage(0x83ED, 1, 3);
    EXPECT_EQ(Count(), 7);
    // The density page's requests to swap the palette and the image-source panel.
    EXPECT_EQ(RemoteWindow()->SendMessage(0x83EB, 0, 0), 0);
    EXPECT_FALSE(Palette().IsWindowVisible());
    EXPECT_TRUE(ColorImagePanel().IsWindowVisible());
    EXPECT_EQ(RemoteWindow()->SendMessage(0x83EA, 0, 0), 0);
    EXPECT_TRUE(Palette().IsWindowVisible());
    EXPECT_FALSE(ColorImagePanel().IsWindowVisible());
    EXPECT_EQ(RemoteWindow()->SendMessage(0x83EC, 0, 0), 0);
}

// The library as the program loads it: from its folder, every function bound by name.
TEST_F(TintDeckTest, TheLoadedLibraryExportsTheWholeInterface)
{
    struct Deck {
        BOOL (*Open)(CWnd*, UINT) = nullptr;
        void (*Close)() = nullptr;
        void (*ShowWindow)(int) = nullptr;
        int (*GetShow)() = nullptr;
        void (*SetTitle)(const char*) = nullptr;
        void (*GetGradation)(FZEffectGradation&) = nullptr;
        void (*GetTile)(FZEffectTile&) = nullptr;
        void (*GetStripe)(FZEffectStripe&) = nullptr;
        void (*GetDensityPattern)(FZEffectDensityPattern&) = nullptr;
        void (*GetMapping)(FZMapping&, float&, float&) = nullptr;
    } deck;
    LibraryLoader loader;
    ASSERT_TRUE(loader.Load("TintDeck", kTintDeckDir));
    loader.Add(
        "DDColor_Open", deck.Open, +[](CWnd*, UINT) -> BOOL { return FALSE; });
    loader.Add(
        "DDColor_Close", deck.Close, +[] {});
    loader.Add(
        "DDColor_ShowWindow", deck.ShowWindow, +[](int) {});
    loader.Add(
        "DDColor_GetShow", deck.GetShow, +[] { return -1; });
    loader.Add(
        "DDColor_SetTitle", deck.SetTitle, +[](const char*) {});
    loader.Add(
        "DDColor_GetGradation", deck.GetGradation, +[](FZEffectGradation&) {});
    loader.Add(
        "DDColor_GetTile", deck.GetTile, +[](FZEffectTile&) {});
    loader.Add(
        "DDColor_GetStripe", deck.GetStripe, +[](FZEffectStripe&) {});
    loader.Add(
        "DDColor_GetDensityPattern", deck.GetDensityPattern, +[](FZEffectDensityPattern&) {});
    loader.Add(
        "DDColor_GetMapping", deck.GetMapping, +[](FZMapping&, float&, float&) {});
    ASSERT_TRUE(loader.BindAll());

    EXPECT_EQ(deck.GetShow(), -1);
    std::ofstream(Ini()) << "[Window]\nTop=10\nLeft=10\nDisplay=1\n";
    RecordingHost host;
    ASSERT_TRUE(deck.Open(&host, WM_REMOTE_COLOR));
    EXPECT_EQ(deck.GetShow(), 1);
    deck.SetTitle("x");
    FZEffectGradation g;
    deck.GetGradation(g);
    EXPECT_EQ(g.GetMix(), 0.5f);
    EXPECT_EQ(g.GetColorCount(), 2);
    deck.Close();
    EXPECT_EQ(deck.GetShow(), -1);
    EXPECT_EQ(
        static_cast<int>(GetPrivateProfileIntA("Window", "Display", -1, Ini().string().c_str())),
        1);
}

}  // namespace
