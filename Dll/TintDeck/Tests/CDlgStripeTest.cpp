// The stripe page of the colouring remote on real widgets: typed intervals, bars moved by their
// keys, the owner-drawn direction and profile buttons clicked, the background colour chosen through
// the colour dialog, and what the host's stripe record receives. The profile pictures are compared
// pixel by pixel with a stripe canvas drawn the same way under the same clock.
#include "CButton.h"
#include "CDlgColor.h"
#include "CDlgColorPallete.h"
#include "CDlgStripe.h"
#include "CScrollBar.h"
#include "CommonDialogScripts.h"
#include "ControlTour.h"
#include "DirectionIconCheck.h"
#include "DialogDriver.h"
#include "FDib.h"
#include "FRandom.h"
#include "FZEffectStripe.h"
#include "FZPart.h"
#include "FZStripeCanvas.h"
#include "Gdi.h"
#include "PlatformTesting.h"
#include "TintDeck.h"
#include "TintDeckIds.h"
#include "TintDeckTesting.h"

// After the engine's headers: the toolkit's keywords would clash with their names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Rgb = std::array<int, 3>;

uint32_t FixedClock() { return 20240611u; }
uint32_t OtherClock() { return 77u; }

Rgb Background(const FZEffectStripe& record)
{
    unsigned char rgb[3] = {};
    record.GetBackgroundColor(rgb);
    return {rgb[0], rgb[1], rgb[2]};
}

// A stripe record as the remote fills it for the host.
struct Filled : FZEffectStripe {
    Filled() { DDColor_GetStripe(*this); }
};

COLORREF PixelOf(CWnd* control, int x, int y)
{
    CDC* dc = control->GetDC();
    const COLORREF c = dc->GetPixel(x, y);
    control->ReleaseDC(dc);
    return c;
}

class StripePageTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() /
                ("korvel-stripe-" + std::to_string(::getpid()) + "-" +
                 std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(m_dir);
        m_exe = std::make_unique<ExecutablePathScope>((m_dir / "Korvel").string());
        m_previousClock = SetRandomClockSource(&FixedClock);
    }
    void TearDown() override
    {
        DDColor_Close();
        SetRandomClockSource(m_previousClock);
        m_exe.reset();
        std::filesystem::remove_all(m_dir);
    }
    // Opens the remote shown and turns to the stripe page with its radio button.
    CDlgColor* OpenOnStripes(CWnd* host)
    {
        std::ofstream(m_dir / "DDColor.ini") << "[Window]\nTop=10\nLeft=10\nDisplay=1\n";
        EXPECT_TRUE(DDColor_Open(host, WM_REMOTE_COLOR));
        CDlgColor* remote = RemoteWindow();
        EXPECT_NE(remote, nullptr);
        if (remote) ClickControl(remote, IDC_RADIO_STRIPE);
        ProcessEvents();
        return remote;
    }
    static CDlgStripe& Page() { return ColorStripePage(); }

    std::filesystem::path m_dir;
    std::unique_ptr<ExecutablePathScope> m_exe;
    RandomClockSource m_previousClock = nullptr;
};

TEST_F(StripePageTest, DefaultsReachTheRecordWithThePaletteColours)
{
    RecordingHost host;
    CDlgColor* remote = OpenOnStripes(&host);
    ASSERT_NE(remote, nullptr);
    EXPECT_TRUE(Page().IsWindowVisible());
    EXPECT_EQ(remote->GetDlgItem(IDC_PAGE_FRAME)->GetWindowText(), "縞模様");
    EXPECT_EQ(Page().GetDlgItem(IDC_STRIPE_PART_COLOR)->GetWindowText(), "ﾊﾟｰﾂの色");
    EXPECT_EQ(Page().GetDlgItem(IDC_STRIPE_BACKGROUND)->GetWindowText(), "指定色");
    EXPECT_FALSE(Page().GetDlgItem(IDC_STRIPE_PREV)->IsWindowVisible());
    EXPECT_FALSE(Page().GetDlgItem(IDC_STRIPE_NEXT)->IsWindowVisible());

    // A record made different first, so that every value is seen to be written.
    FZEffectStripe record;
    record.SetInterval(3.0f);
    record.SetWidthRatio(0.9f);
    record.SetDirection(6);
    record.SetProfile(4);
    record.SetCrossingBrightness(0.0f);
    record.SetUsePartColor(1);
    const unsigned char grey[3] = {9, 9, 9};
    record.SetBackgroundColor(grey);
    DDColor_GetStripe(record);
    EXPECT_EQ(record.GetInterval(), 20.0f);
    EXPECT_EQ(record.GetWidthRatio(), 0.5f);
    EXPECT_EQ(record.GetDirection(), 1);
    EXPECT_EQ(record.GetProfile(), 0);
    EXPECT_EQ(record.GetCrossingBrightness(), 0.5f);
    EXPECT_EQ(record.GetUsePartColor(), 0);
    EXPECT_EQ(Background(record), (Rgb{255, 255, 255}));
    EXPECT_EQ(record.GetTransparency(), 0.0f);
    // The palette's colours follow the page's values: black and white at start.
    EXPECT_EQ(record.GetColorCount(), 2);
}

TEST_F(StripePageTest, TypedIntervalsAreHeldAndBarsReachTheRecord)
{
    RecordingHost host;
    ASSERT_NE(OpenOnStripes(&host), nullptr);
    CDlgStripe* page = &Page();
    // Typed numbers are held to the up-down's 4 .. 100.
    const struct {
        const char* typed;
        float interval;
    } typed[] = {{"35", 35.0f}, {"0", 4.0f}, {"-7", 4.0f}, {"250", 100.0f}, {"abc", 4.0f}};
    for (const auto& each : typed) {
        TypeInto(page, IDC_STRIPE_INTERVAL, each.typed);
        EXPECT_EQ(Filled().GetInterval(), each.interval) << each.typed;
    }
    // The arrow keys step the up-down within its range.
    TypeInto(page, IDC_STRIPE_INTERVAL, "99");
    PressKey(page, VK_UP);
    PressKey(page, VK_UP);
    EXPECT_EQ(Filled().GetInterval(), 100.0f);
    TypeInto(page, IDC_STRIPE_INTERVAL, "5");
    PressKey(page, VK_DOWN);
    PressKey(page, VK_DOWN);
    EXPECT_EQ(Filled().GetInterval(), 4.0f);

    // Width: 1 .. 10 over 10, never 0; crossing: 0 .. 10 over 10. Each row's moves start from
    // where the previous row left the bar.
    const struct {
        int bar;
        UINT code;
        int times;
        float expected;
    } moves[] = {
        {IDC_STRIPE_WIDTH, SB_LINEDOWN, 1, 0.6f},    {IDC_STRIPE_WIDTH, SB_PAGEUP, 5, 0.1f},
        {IDC_STRIPE_WIDTH, SB_PAGEDOWN, 2, 0.5f},    {IDC_STRIPE_WIDTH, SB_PAGEDOWN, 9, 1.0f},
        {IDC_STRIPE_WIDTH, SB_LINEUP, 1, 0.9f},      {IDC_STRIPE_CROSSING, SB_PAGEUP, 3, 0.0f},
        {IDC_STRIPE_CROSSING, SB_LINEDOWN, 3, 0.3f}, {IDC_STRIPE_CROSSING, SB_PAGEDOWN, 9, 1.0f},
    };
    for (const auto& m : moves) {
        for (int i = 0; i < m.times; ++i) ScrollControl(page, m.bar, m.code);
        const Filled record;
        const float got =
            m.bar == IDC_STRIPE_WIDTH ? record.GetWidthRatio() : record.GetCrossingBrightness();
        EXPECT_FLOAT_EQ(got, m.expected) << m.bar << " " << m.code << " x" << m.times;
    }
}

TEST_F(StripePageTest, DirectionAndProfileButtonsChooseAndFrameTheirValue)
{
    RecordingHost host;
    ASSERT_NE(OpenOnStripes(&host), nullptr);
    CDlgStripe* page = &Page();
    const COLORREF black = RGB(0, 0, 0);
    const COLORREF light = RGB(220, 220, 220);
    for (int id = IDC_STRIPE_DIRECTION_FIRST; id <= IDC_STRIPE_DIRECTION_LAST; ++id) {
        ClickControl(page, id);
        EXPECT_EQ(Filled().GetDirection(), id - 1125) << id;
        for (int other = IDC_STRIPE_DIRECTION_FIRST; other <= IDC_STRIPE_DIRECTION_LAST; ++other)
            EXPECT_EQ(PixelOf(page->GetDlgItem(other), 0, 0), other == id ? black : light)
                << id << " " << other;
    }
    for (int id = IDC_STRIPE_PROFILE_LAST; id >= IDC_STRIPE_PROFILE_FIRST; --id) {
        ClickControl(page, id);
        EXPECT_EQ(Filled().GetProfile(), id - 1118) << id;
        for (int other = IDC_STRIPE_PROFILE_FIRST; other <= IDC_STRIPE_PROFILE_LAST; ++other)
            EXPECT_EQ(PixelOf(page->GetDlgItem(other), 0, 0), other == id ? black : light)
                << id << " " << other;
    }
    // The direction icons: two horizontal lines at a third and two thirds of the height for
    // direction 1, two vertical ones for direction 2, white between them.
    CWnd* horizontal = page->GetDlgItem(IDC_STRIPE_DIRECTION_FIRST);
    CWnd* vertical = page->GetDlgItem(IDC_STRIPE_DIRECTION_FIRST + 1);
    RECT r;
    horizontal->GetClientRect(&r);
    EXPECT_EQ(PixelOf(horizontal, r.right / 2, r.bottom / 3), black);
    EXPECT_EQ(PixelOf(horizontal, r.right / 2, 2 * r.bottom / 3), black);
    EXPECT_EQ(PixelOf(horizontal, r.right / 2, r.bottom / 2), RGB(255, 255, 255));
    EXPECT_EQ(PixelOf(vertical, r.right / 3, r.bottom / 2), black);
    EXPECT_EQ(PixelOf(vertical, r.right / 2, r.bottom / 2), RGB(255, 255, 255));

    // The hidden "<" and ">" step the profile without leaving 0 .. 7.
    const auto command = [page](int id) {
        page->SendMessage(WM_COMMAND, static_cast<WPARAM>(id),
                          reinterpret_cast<LPARAM>(page->GetDlgItem(id)->GetSafeHwnd()));
    };
    ASSERT_EQ(page->GetProfile(), 0);
    command(IDC_STRIPE_PREV);
    EXPECT_EQ(page->GetProfile(), 0);
    command(IDC_STRIPE_NEXT);
    EXPECT_EQ(Filled().GetProfile(), 1);
    ClickControl(page, IDC_STRIPE_PROFILE_LAST);
    command(IDC_STRIPE_NEXT);
    EXPECT_EQ(Filled().GetProfile(), 7);
    // They follow the profile as the next message passes the page.
    PressKey(page, VK_TAB);
    EXPECT_TRUE(page->GetDlgItem(IDC_STRIPE_PREV)->IsWindowEnabled());
    EXPECT_FALSE(page->GetDlgItem(IDC_STRIPE_NEXT)->IsWindowEnabled());
    command(IDC_STRIPE_PREV);
    EXPECT_EQ(Filled().GetProfile(), 6);
}

// Each direction icon draws its lines through the thirds of the button (horizontal, vertical,
// rising or falling to the right) and keeps them off its frame: the two pixels inside the frame
// are white all round, on the chosen button and on the others alike.
TEST_F(StripePageTest, DirectionIconsDrawTheirLinesInsideTheirFrame)
{
    RecordingHost host;
    ASSERT_NE(OpenOnStripes(&host), nullptr);
    CDlgStripe* page = &Page();
    const struct {
        int id;
        bool horizontal, vertical, rising, falling;
    } icons[] = {
        {IDC_STRIPE_DIRECTION_FIRST + 0, true, false, false, false},
        {IDC_STRIPE_DIRECTION_FIRST + 1, false, true, false, false},
        {IDC_STRIPE_DIRECTION_FIRST + 2, true, true, false, false},
        {IDC_STRIPE_DIRECTION_FIRST + 3, false, false, true, false},
        {IDC_STRIPE_DIRECTION_FIRST + 4, false, false, false, true},
        {IDC_STRIPE_DIRECTION_FIRST + 5, false, false, true, true},
    };
    const COLORREF black = RGB(0, 0, 0);
    for (int chosen : {IDC_STRIPE_DIRECTION_FIRST + 5, IDC_STRIPE_DIRECTION_FIRST + 3}) {
        CWnd* button = page->GetDlgItem(chosen);
        ASSERT_EQ(ClickAtCentre(button), button);
        for (const auto& icon : icons) {
            CWnd* b = page->GetDlgItem(icon.id);
            RECT r;
            b->GetClientRect(&r);
            const int w = r.right;
            const int h = r.bottom;
            ExpectDirectionIcon([&](int x, int y) { return PixelOf(b, x, y); }, w, h,
                                {icon.horizontal, icon.vertical, icon.rising, icon.falling}, 1,
                                std::to_string(icon.id));
            EXPECT_EQ(PixelOf(b, 0, h / 3), icon.id == chosen ? black : RGB(220, 220, 220)) << icon.id;
        }
    }
}

TEST_F(StripePageTest, PartColoursKeepTheDefaultBackgroundAndTheChosenColourComesBack)
{
    RecordingHost host;
    ASSERT_NE(OpenOnStripes(&host), nullptr);
    CDlgStripe* page = &Page();
    {
        ColorDialogScript colours;
        colours.Answer(RGB(10, 200, 30));
        ClickControl(page, IDC_STRIPE_COLOR);
        ASSERT_EQ(colours.Shown().size(), 1u);
        EXPECT_EQ(colours.Shown()[0].initial, RGB(255, 255, 255));
        EXPECT_TRUE(colours.Shown()[0].fullOpen);
    }
    CWnd* swatch = page->GetDlgItem(IDC_STRIPE_COLOR);
    RECT r;
    swatch->GetClientRect(&r);
    EXPECT_EQ(PixelOf(swatch, r.right / 2, r.bottom / 2), RGB(10, 200, 30));
    EXPECT_EQ(Background(Filled()), (Rgb{10, 200, 30}));

    ClickControl(page, IDC_STRIPE_PART_COLOR);
    EXPECT_EQ(page->IsDlgButtonChecked(IDC_STRIPE_BACKGROUND), BST_UNCHECKED);
    Filled record;
    EXPECT_EQ(record.GetUsePartColor(), 1);
    EXPECT_EQ(Background(record), (Rgb{255, 255, 255}));  // the record's own default

    // A cancelled dialog keeps the colour; "指定色" brings it back into the record.
    {
        ColorDialogScript colours;
        colours.Cancel();
        ClickControl(page, IDC_STRIPE_COLOR);
        ASSERT_EQ(colours.Shown().size(), 1u);
        EXPECT_EQ(colours.Shown()[0].initial, RGB(10, 200, 30));
    }
    ClickControl(page, IDC_STRIPE_BACKGROUND);
    record = Filled();
    EXPECT_EQ(record.GetUsePartColor(), 0);
    EXPECT_EQ(Background(record), (Rgb{10, 200, 30}));
}

TEST_F(StripePageTest, TheRecordPaintsWhatThePageShows)
{
    RecordingHost host;
    ASSERT_NE(OpenOnStripes(&host), nullptr);
    CDlgStripe* page = &Page();
    // One palette colour, orange, over a blue background, vertical stripes every 10 pixels.
    FocusControl(&ColorPalette(), IDC_PAL_COUNT);
    PressKey(&ColorPalette(), VK_DOWN);
    ASSERT_EQ(ColorPalette().GetColorCount(), 1);
    {
        ColorDialogScript colours;
        colours.Answer(RGB(255, 128, 0));
        ClickControl(&ColorPalette(), IDC_PAL_SWATCH_FIRST);
        colours.Answer(RGB(0, 0, 255));
        ClickControl(page, IDC_STRIPE_COLOR);
    }
    ClickControl(page, IDC_STRIPE_DIRECTION_FIRST + 1);
    TypeInto(page, IDC_STRIPE_INTERVAL, "10");

    FZPart part;
    ASSERT_EQ(part.Create(0, 0, 40, 20, 0.0f), 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) part.GetRateRows()[y][x] = 255;
    Filled record;
    ASSERT_EQ(record.GetColorCount(), 1);
    ASSERT_EQ(record.Apply(part), 0);
    // Bands 5 wide centred on x = 0, 10, 20, 30: the columns next to a centre line are orange,
    // those midway between two are the background; the rims in between are mixed.
    for (int y : {0, 9, 19})
        for (int x = 0; x < 40; ++x) {
            const uchar* c = part.GetColorRows()[y] + 3 * x;
            const Rgb got{c[0], c[1], c[2]};
            const int m = x % 10;
            if (m == 9 || m == 0 || m == 1) {
                EXPECT_EQ(got, (Rgb{255, 128, 0})) << x << ", " << y;
            } else if (m == 4 || m == 5) {
                EXPECT_EQ(got, (Rgb{0, 0, 255})) << x << ", " << y;
            }
        }
}

TEST_F(StripePageTest, EachProfilePictureIsTheGreyOfItsBand)
{
    RecordingHost host;
    ASSERT_NE(OpenOnStripes(&host), nullptr);
    CDlgStripe* page = &Page();
    std::vector<std::vector<COLORREF>> shown(CDlgStripe::kProfileCount);
    for (int k = 0; k < CDlgStripe::kProfileCount; ++k) {
        CWnd* button = page->GetDlgItem(IDC_STRIPE_PROFILE_FIRST + k);
        RECT r;
        button->GetClientRect(&r);
        const int w = r.right;
        const int h = r.bottom;
        ASSERT_GT(w, 10);
        ASSERT_GT(h, 10);
        FZStripeCanvas canvas;  // the same clock, so the same texture
        ASSERT_EQ(canvas.Create(w, h), 0);
        const float black[3] = {0.0f, 0.0f, 0.0f};
        canvas.DrawBand(0.0f, static_cast<float>(h / 2), static_cast<float>(w),
                        static_cast<float>(h / 2), static_cast<float>(h) * 0.6f, black, 0.5f);
        canvas.ApplyProfile(k);
        int mismatches = 0;
        int dark = 0;
        CDC* dc = button->GetDC();
        // Inside the one-pixel frame.
        for (int j = 1; j < h - 1; ++j)
            for (int i = 1; i < w - 1; ++i) {
                const int grey = static_cast<int>(255.0f - canvas.Cell(i, j).coverage * 255.0f);
                const COLORREF got = dc->GetPixel(i, j);
                shown[k].push_back(got);
                if (got != RGB(grey, grey, grey)) ++mismatches;
                if (grey < 128) ++dark;
            }
        button->ReleaseDC(dc);
        EXPECT_EQ(mismatches, 0) << "profile " << k;
        EXPECT_GT(dark, 0) << "profile " << k;
    }
    // Every profile looks different from the flat one.
    for (int k = 1; k < CDlgStripe::kProfileCount; ++k) EXPECT_NE(shown[k], shown[0]) << k;

    // The textured pictures follow the clock the page was opened under.
    DDColor_Close();
    SetRandomClockSource(&OtherClock);
    ASSERT_NE(OpenOnStripes(&host), nullptr);
    for (int k : {1, 2}) {
        CWnd* button = page->GetDlgItem(IDC_STRIPE_PROFILE_FIRST + k);
        RECT r;
        button->GetClientRect(&r);
        std::vector<COLORREF> now;
        CDC* dc = button->GetDC();
        for (int j = 1; j < r.bottom - 1; ++j)
            for (int i = 1; i < r.right - 1; ++i) now.push_back(dc->GetPixel(i, j));
        button->ReleaseDC(dc);
        EXPECT_NE(now, shown[k]) << k;
    }
}

TEST_F(StripePageTest, SpaceOnTheStripePageSendsTheStripeKey)
{
    RecordingHost host;
    ASSERT_NE(OpenOnStripes(&host), nullptr);
    TypeInto(&Page(), IDC_STRIPE_INTERVAL, "30");
    PressKey(&Page(), VK_SPACE);
    FocusControl(&Page(), IDC_STRIPE_PROFILE_FIRST + 3);
    PressKey(&Page(), VK_SPACE);
    const auto sent = host.Of(WM_REMOTE_COLOR);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].text, "stripe");
    EXPECT_EQ(sent[0].wParam, 7u);
    EXPECT_EQ(sent[1].text, "stripe");
    // Neither the edit nor the focused button took the key.
    EXPECT_EQ(Page().GetDlgItem(IDC_STRIPE_INTERVAL)->GetWindowText(), "30");
    EXPECT_EQ(Filled().GetProfile(), 0);
}

TEST_F(StripePageTest, ANewWindowStartsFromTheDefaultsAgain)
{
    RecordingHost host;
    ASSERT_NE(OpenOnStripes(&host), nullptr);
    ClickControl(&Page(), IDC_STRIPE_DIRECTION_FIRST + 3);
    ClickControl(&Page(), IDC_STRIPE_PROFILE_FIRST + 5);
    ClickControl(&Page(), IDC_STRIPE_PART_COLOR);
    TypeInto(&Page(), IDC_STRIPE_INTERVAL, "60");
    ASSERT_EQ(Filled().GetDirection(), 4);
    DDColor_Close();
    // Without a window the host's record stays as it was.
    FZEffectStripe untouched;
    untouched.SetInterval(3.0f);
    DDColor_GetStripe(untouched);
    EXPECT_EQ(untouched.GetInterval(), 3.0f);
    EXPECT_EQ(Page().GetProfilePicture(0), nullptr);

    ASSERT_NE(OpenOnStripes(&host), nullptr);
    const Filled record;
    EXPECT_EQ(record.GetDirection(), 1);
    EXPECT_EQ(record.GetProfile(), 0);
    EXPECT_EQ(record.GetUsePartColor(), 0);
    EXPECT_EQ(record.GetInterval(), 20.0f);
    ASSERT_NE(Page().GetProfilePicture(0), nullptr);
}

}  // namespace
