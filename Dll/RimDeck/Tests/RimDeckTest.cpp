// RimDeck loaded as the program loads it (dlopen, functions bound by name) and driven by control id
// on real widgets through scripted modal runs; records cross the interface as the program's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CButton.h"
#include "CDialog.h"
#include "CScrollBar.h"
#include "ControlTour.h"
#include "DialogDriver.h"
#include "FZCreateFrame.h"
#include "FZPart.h"
#include "Gdi.h"
#include "LibraryLoader.h"
#include "PlatformTesting.h"
#include "RimDeckIds.h"

namespace {

struct RimDeck {
    void* (*Open)() = nullptr;
    int (*DoModal)() = nullptr;
    void (*Close)() = nullptr;
    void (*Get)(FZCreateFrame&) = nullptr;
    void (*Set)(FZCreateFrame&) = nullptr;
    void (*SetTitle)(const char*) = nullptr;
};

template <typename Fn>
void Bind(LibraryLoader& loader, const char* name, Fn*& slot)
{
    loader.Add(name, slot, static_cast<Fn*>(nullptr));
}

// The page of dialog d with template id (a child of the container 3011), or null.
CDialog* Page(CDialog& d, UINT id)
{
    CWnd* container = d.GetDlgItem(IDC_PAGE_CONTAINER);
    if (!container) return nullptr;
    for (QObject* child : container->GetWidget()->children()) {
        if (!child->isWidgetType()) continue;
        auto* page = dynamic_cast<CDialog*>(CWnd::FromWidget(static_cast<QWidget*>(child)));
        if (page && page->m_nIDHelp == id) return page;
    }
    return nullptr;
}

bool Checked(CWnd* w, int id) { return w->IsDlgButtonChecked(id) == BST_CHECKED; }
bool Enabled(CWnd* w, int id) { return w->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
bool Visible(CWnd* w)
{
    return w && w->GetWidget() && w->GetWidget()->isVisibleTo(w->GetWidget()->window());
}
int Position(CWnd* page, int id)
{
    return static_cast<CScrollBar*>(page->GetDlgItem(id))->GetScrollPos();
}
std::string Text(CWnd* w, int id)
{
    CString s;
    w->GetDlgItemText(id, s);
    return s.Str();
}
// Lets the PreTranslateMessage of w (and of its parents) see an input message, as a mouse move over
// control id of w would.
void Nudge(CWnd* w, int id)
{
    FocusControl(w, id);
    PressKey(w, VK_SHIFT);
}

// The preview's pixels, row by row.
std::vector<COLORREF> Preview(CDialog& d)
{
    return ClientPixels(d.GetDlgItem(IDC_SAMPLE));
}

int Count(const std::vector<COLORREF>& pixels, const std::function<bool(int, int, int)>& test)
{
    int n = 0;
    for (COLORREF c : pixels) n += test(GetRValue(c), GetGValue(c), GetBValue(c)) ? 1 : 0;
    return n;
}
// The frame's yellow (255, 200, 0) and the sheet's blue (0.4, 0.6, 0.8), shaded.
bool FrameInk(int r, int g, int b) { return r > b + 60 && g > b + 30; }
bool SheetBlue(int r, int, int b) { return b > r + 40; }

class RimDeckTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_loader.Load("RimDeck", KORVEL_RIMDECK_DIR);
        Bind(m_loader, "DDFrame_Open", m_deck.Open);
        Bind(m_loader, "DDFrame_DoModal", m_deck.DoModal);
        Bind(m_loader, "DDFrame_Close", m_deck.Close);
        Bind(m_loader, "DDFrame_Get", m_deck.Get);
        Bind(m_loader, "DDFrame_Set", m_deck.Set);
        Bind(m_loader, "DDFrame_SetTitle", m_deck.SetTitle);
        ASSERT_TRUE(m_loader.BindAll());
    }
    void TearDown() override
    {
        if (m_deck.Close) m_deck.Close();
    }
    // One modal run answered by answer; returns the run's result.
    int Run(const std::function<int(CDialog&)>& answer)
    {
        ModalScript script;
        script.Answer(answer);
        return m_deck.DoModal();
    }
    FZCreateFrame Record()
    {
        FZCreateFrame out;
        m_deck.Get(out);
        return out;
    }

    LibraryLoader m_loader;
    RimDeck m_deck;
};

TEST_F(RimDeckTest, FirstOpeningShowsTheTubeAndAPreviewOfTheClippedSheet)
{
    m_deck.Open();
    std::vector<std::string> faults;
    std::vector<COLORREF> first;
    std::vector<COLORREF> clipped;
    std::vector<COLORREF> unclipped;
    std::string caption;
    const int result = Run([&](CDialog& d) {
        caption = d.GetWindowText().Str();
        if (!Checked(&d, IDC_RADIO_TYPE_TUBE)) faults.push_back("tube not checked");
        if (Text(&d, IDC_EDIT_WIDTH) != "20") faults.push_back("width " + Text(&d, IDC_EDIT_WIDTH));
        if (!Checked(&d, IDC_CHECK_MOUNT_IN_FRAME)) faults.push_back("clip box");
        if (!Checked(&d, IDC_CHECK_REALTIME)) faults.push_back("realtime box");
        if (!Visible(Page(d, IDD_TYPE_TUBE))) faults.push_back("tube page hidden");
        for (UINT other : {IDD_TYPE_FRAME, IDD_TYPE_BAR, IDD_TYPE_TWIST, IDD_TYPE_TEST})
            if (Visible(Page(d, other))) faults.push_back("page shown " + std::to_string(other));
        Nudge(&d, IDC_CHECK_REALTIME);
        if (Enabled(&d, IDC_BUTTON_DRAW_SAMPLE))
            faults.push_back("ｻﾝﾌﾟﾙ表示 enabled with 即時表示");
        first = Preview(d);
        // The straight tube's outer outline is the sheet's edge: a zigzag one cuts into it.
        ClickControl(Page(d, IDD_TYPE_TUBE), IDC_TUBE_ZIGZAG);
        clipped = Preview(d);
        ClickControl(&d, IDC_CHECK_MOUNT_IN_FRAME);
        unclipped = Preview(d);
        ClickControl(&d, IDC_CHECK_MOUNT_IN_FRAME);
        if (Preview(d) != clipped)
            faults.push_back("clip again differs: the sheet was not restored");
        return IDOK;
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(caption, "枠の作成");
    EXPECT_EQ(faults, std::vector<std::string>{});
    ASSERT_FALSE(first.empty());
    const int area = static_cast<int>(first.size());
    EXPECT_GT(Count(first, FrameInk), area / 10);
    EXPECT_GT(Count(first, SheetBlue), area / 10);
    EXPECT_NE(first, clipped);
    // Where the zigzag leaves the sheet's edge free, the clipped sheet is gone.
    EXPECT_GT(Count(unclipped, SheetBlue), Count(clipped, SheetBlue) + 20);
    const FZCreateFrame record = Record();
    EXPECT_EQ(record.GetType(), FZCreateFrame::kTube);
    EXPECT_EQ(record.GetFrameWidth(), 20);
    EXPECT_EQ(record.GetSubPixels(), 3);
    EXPECT_EQ(record.GetClipBaseSheet(), 1);
}

TEST_F(RimDeckTest, RealtimeAndBarStatesAndCancelKeepsTheEdits)
{
    m_deck.Open();
    std::vector<std::string> faults;
    Run([&](CDialog& d) {
        ClickControl(&d, IDC_CHECK_REALTIME);
        Nudge(&d, IDC_CHECK_REALTIME);
        if (!Enabled(&d, IDC_BUTTON_DRAW_SAMPLE)) faults.push_back("ｻﾝﾌﾟﾙ表示 stays disabled");
        const std::vector<COLORREF> before = Preview(d);
        TypeInto(&d, IDC_EDIT_WIDTH, "35");
        if (Preview(d) != before) faults.push_back("preview redrawn without 即時表示");
        ClickControl(&d, IDC_BUTTON_DRAW_SAMPLE);
        if (Preview(d) == before) faults.push_back("ｻﾝﾌﾟﾙ表示 drew nothing new");
        ClickControl(&d, IDC_RADIO_TYPE_BAR);
        Nudge(&d, IDC_CHECK_REALTIME);
        for (int id : {IDC_LABEL_WIDTH, IDC_SPIN_WIDTH, IDC_EDIT_WIDTH})
            if (Enabled(&d, id))
                faults.push_back("width control enabled with 棒: " + std::to_string(id));
        if (!Visible(Page(d, IDD_TYPE_BAR)) || Visible(Page(d, IDD_TYPE_TUBE)))
            faults.push_back("bar page not the one shown");
        CDialog* bar = Page(d, IDD_TYPE_BAR);
        TypeInto(bar, IDC_BAR_WIDTH, "30");
        ClickControl(&d, IDCANCEL);
        return 0;
    });
    EXPECT_EQ(faults, std::vector<std::string>{});
    FZCreateFrame record = Record();
    EXPECT_EQ(record.GetType(), FZCreateFrame::kBar);
    EXPECT_EQ(record.GetFrameWidth(), 35);
    int widths[2] = {0, 0};
    record.GetBar().GetWidths(widths);
    EXPECT_EQ(widths[0], 30);
    EXPECT_EQ(widths[1], 30);

    std::vector<std::string> reopened;
    Run([&](CDialog& d) {
        if (!Checked(&d, IDC_RADIO_TYPE_BAR)) reopened.push_back("bar not checked");
        if (Text(&d, IDC_EDIT_WIDTH) != "35")
            reopened.push_back("width " + Text(&d, IDC_EDIT_WIDTH));
        if (Checked(&d, IDC_CHECK_REALTIME)) reopened.push_back("即時表示 back on");
        if (!Visible(Page(d, IDD_TYPE_BAR))) reopened.push_back("bar page hidden");
        if (Text(Page(d, IDD_TYPE_BAR), IDC_BAR_WIDTH) != "30") reopened.push_back("bar width");
        return IDCANCEL;
    });
    EXPECT_EQ(reopened, std::vector<std::string>{});
}

TEST_F(RimDeckTest, TubePageKeepsItsWavelengthAndEnablesInnerRowsAtOnce)
{
    m_deck.Open();
    std::vector<std::string> faults;
    Run([&](CDialog& d) {
        CDialog* tube = Page(d, IDD_TYPE_TUBE);
        Nudge(tube, IDC_TUBE_CIRCLE);
        if (Position(tube, IDC_TUBE_WAVELENGTH) != 4) faults.push_back("wavelength not at 4");
        if (Position(tube, IDC_TUBE_AMPLITUDE) != 3) faults.push_back("amplitude not at 3");
        if (Text(tube, IDC_TUBE_ROWS) != "1") faults.push_back("rows " + Text(tube, IDC_TUBE_ROWS));
        if (!Checked(tube, IDC_TUBE_CIRCLE) || !Checked(tube, IDC_TUBE_STRAIGHT))
            faults.push_back("circle and straight not checked");
        if (Enabled(tube, IDC_TUBE_INNER_NORMAL) || Enabled(tube, IDC_TUBE_WAVELENGTH))
            faults.push_back("inner rows or wavelength enabled at first");
        TypeInto(tube, IDC_TUBE_ROWS, "3");
        for (int id : {IDC_TUBE_INNER_GROUP, IDC_TUBE_INNER_NORMAL, IDC_TUBE_INNER_EMPTY})
            if (!Enabled(tube, id))
                faults.push_back("inner-row control disabled: " + std::to_string(id));
        ClickControl(tube, IDC_TUBE_WAVY);
        Nudge(tube, IDC_TUBE_CIRCLE);
        if (!Enabled(tube, IDC_TUBE_WAVELENGTH)) faults.push_back("wavelength disabled with 波型");
        ScrollControl(tube, IDC_TUBE_WAVELENGTH, SB_LINEDOWN);
        ClickControl(tube, IDC_TUBE_INNER_EMPTY);
        ClickControl(tube, IDC_TUBE_TRIANGLE);
        return IDOK;
    });
    EXPECT_EQ(faults, std::vector<std::string>{});
    FZCreateFrame record = Record();
    float wavelength = 0;
    float amplitude = 0;
    record.GetTube().GetWave(wavelength, amplitude);
    EXPECT_FLOAT_EQ(wavelength, 2.5f);
    EXPECT_FLOAT_EQ(amplitude, 0.3f);
    int rows = 0;
    int inner = 0;
    record.GetTube().GetRows(rows, inner);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(inner, 3);
    EXPECT_EQ(record.GetTube().GetSection().GetShape(), 6);
    EXPECT_EQ(record.GetTube().GetOutline(), 2);

    int reopenedAt = -1;
    Run([&](CDialog& d) {
        reopenedAt = Position(Page(d, IDD_TYPE_TUBE), IDC_TUBE_WAVELENGTH);
        return IDCANCEL;
    });
    EXPECT_EQ(reopenedAt, 5);
}

// A click at the middle of a spin's upper or lower arrow, through the top-level window.
void ClickSpinArrow(CWnd* spin, bool up)
{
    QWidget* w = spin->GetWidget();
    const QPoint at = w->mapTo(w->window(), QPoint(w->width() / 2, up ? w->height() / 4
                                                                       : w->height() * 3 / 4));
    ClickAtPoint(spin, POINT{at.x(), at.y()});
}

// Each click on the tube page and on the type buttons brings the enabled states up to date at
// once, with no further input: the wave bars follow the outline, the inner rows the row count,
// the frame width the type.
TEST_F(RimDeckTest, EnabledStatesFollowEachClickAtOnce)
{
    m_deck.Open();
    std::vector<std::string> faults;
    Run([&](CDialog& d) {
        ProcessEvents();
        CDialog* tube = Page(d, IDD_TYPE_TUBE);
        const auto expect = [&](CWnd* w, std::initializer_list<int> ids, bool on,
                                const char* after) {
            for (int id : ids)
                if (Enabled(w, id) != on)
                    faults.push_back(std::string(after) + ": " + std::to_string(id) +
                                     (on ? " disabled" : " enabled"));
        };
        const std::initializer_list<int> wave = {IDC_TUBE_WAVELENGTH_LABEL, IDC_TUBE_WAVELENGTH,
                                                 IDC_TUBE_AMPLITUDE_LABEL, IDC_TUBE_AMPLITUDE};
        const std::initializer_list<int> inner = {IDC_TUBE_INNER_GROUP, IDC_TUBE_INNER_NORMAL,
                                                  IDC_TUBE_INNER_REVERSED, IDC_TUBE_INNER_FLAT,
                                                  IDC_TUBE_INNER_EMPTY};
        const std::initializer_list<int> width = {IDC_LABEL_WIDTH, IDC_SPIN_WIDTH, IDC_EDIT_WIDTH};
        expect(tube, wave, false, "opening");
        expect(tube, inner, false, "opening");
        expect(&d, width, true, "opening");
        ClickAtCentre(tube->GetDlgItem(IDC_TUBE_WAVY));
        expect(tube, wave, true, "波型");
        ClickAtCentre(tube->GetDlgItem(IDC_TUBE_STRAIGHT));
        expect(tube, wave, false, "直線");
        ClickSpinArrow(tube->GetDlgItem(IDC_TUBE_ROWS_SPIN), true);
        expect(tube, inner, false, "2 rows");
        ClickSpinArrow(tube->GetDlgItem(IDC_TUBE_ROWS_SPIN), true);
        if (Text(tube, IDC_TUBE_ROWS) != "3") faults.push_back("rows " + Text(tube, IDC_TUBE_ROWS));
        expect(tube, inner, true, "3 rows");
        ClickSpinArrow(tube->GetDlgItem(IDC_TUBE_ROWS_SPIN), false);
        expect(tube, inner, false, "back to 2 rows");
        ClickAtCentre(d.GetDlgItem(IDC_RADIO_TYPE_BAR));
        expect(&d, width, false, "棒");
        ClickAtCentre(d.GetDlgItem(IDC_RADIO_TYPE_TUBE));
        expect(&d, width, true, "ﾁｭｰﾌﾞ");
        return IDCANCEL;
    });
    EXPECT_EQ(faults, std::vector<std::string>{});
}

TEST_F(RimDeckTest, BarPageSetsWaistDepthAndSharesOrSeparatesItsSets)
{
    m_deck.Open();
    std::vector<std::string> faults;
    Run([&](CDialog& d) {
        ClickControl(&d, IDC_RADIO_TYPE_BAR);
        CDialog* bar = Page(d, IDD_TYPE_BAR);
        Nudge(bar, IDC_BAR_SAME);
        if (Text(bar, IDC_BAR_MARGIN) != "10" || Text(bar, IDC_BAR_WIDTH) != "15")
            faults.push_back("defaults not shown: margin " + Text(bar, IDC_BAR_MARGIN));
        if (Enabled(bar, IDC_BAR_EDIT_VERTICAL) || Enabled(bar, IDC_BAR_EDIT_HORIZONTAL))
            faults.push_back("set choice enabled with same parameters");
        return IDOK;
    });
    // The hidden waist-depth bar holds 0.25 as position 2: the page reads 0.2 back when its
    // window goes, after the dialog has taken its block, so the next closing carries it.
    Run([&](CDialog&) { return IDOK; });
    FZCreateFrame record = Record();
    int waistCounts[2] = {0, 0};
    float depths[2] = {0, 0};
    record.GetBar().GetWaist(waistCounts, depths);
    EXPECT_FLOAT_EQ(depths[0], 0.2f);
    EXPECT_FLOAT_EQ(depths[1], 0.2f);
    EXPECT_EQ(waistCounts[0], 1);  // the page keeps 0, the block makes it 1
    int margins[2] = {0, 0};
    record.GetBar().GetMargins(margins);
    EXPECT_EQ(margins[0], 10);
    EXPECT_EQ(margins[1], 10);

    Run([&](CDialog& d) {
        CDialog* bar = Page(d, IDD_TYPE_BAR);
        TypeInto(bar, IDC_BAR_COUNT, "4");  // same parameters: both sets
        ClickControl(bar, IDC_BAR_SAME);
        Nudge(bar, IDC_BAR_SAME);
        if (!Enabled(bar, IDC_BAR_EDIT_HORIZONTAL)) faults.push_back("set choice disabled");
        ClickControl(bar, IDC_BAR_EDIT_HORIZONTAL);
        TypeInto(bar, IDC_BAR_COUNT, "2");
        ClickControl(bar, IDC_BAR_TIP_CONE);
        ClickControl(bar, IDC_BAR_EDIT_VERTICAL);
        if (Text(bar, IDC_BAR_COUNT) != "4" || !Checked(bar, IDC_BAR_TIP_ELLIPSE))
            faults.push_back("vertical set not shown: count " + Text(bar, IDC_BAR_COUNT));
        ClickControl(bar, IDC_BAR_HORIZONTAL_FRONT);
        return IDOK;
    });
    EXPECT_EQ(faults, std::vector<std::string>{});
    record = Record();
    int counts[2] = {0, 0};
    int tips[2] = {-1, -1};
    record.GetBar().GetCounts(counts);
    record.GetBar().GetTipKinds(tips);
    EXPECT_EQ(counts[0], 4);
    EXPECT_EQ(counts[1], 2);
    EXPECT_EQ(tips[0], 0);
    EXPECT_EQ(tips[1], 1);
    EXPECT_EQ(record.GetBar().GetFrontOrder(), 1);
}

TEST_F(RimDeckTest, PictureFramePageTurnsTheTiltIntoADirectionAndAnAngle)
{
    m_deck.Open();
    FZCreateFrame preset;
    preset.SetType(FZCreateFrame::kPicture);
    m_deck.Set(preset);
    std::vector<std::string> faults;
    Run([&](CDialog& d) {
        CDialog* page = Page(d, IDD_TYPE_FRAME);
        if (!Visible(page)) faults.push_back("picture-frame page hidden");
        if (!Checked(page, IDC_FRAME_INWARD) || Text(page, IDC_FRAME_TILT) != "30")
            faults.push_back("default tilt not shown");
        ClickControl(page, IDC_FRAME_OUTWARD);
        return IDOK;
    });
    EXPECT_FLOAT_EQ(Record().GetPicture().GetTilt(), -30.0f);
    Run([&](CDialog& d) {
        CDialog* page = Page(d, IDD_TYPE_FRAME);
        if (!Checked(page, IDC_FRAME_OUTWARD) || Text(page, IDC_FRAME_TILT) != "30")
            faults.push_back("-30 not shown as 外側に傾斜 30: " + Text(page, IDC_FRAME_TILT));
        TypeInto(page, IDC_FRAME_TILT, "75");
        return IDOK;
    });
    EXPECT_FLOAT_EQ(Record().GetPicture().GetTilt(), -75.0f);
    EXPECT_EQ(faults, std::vector<std::string>{});
}

TEST_F(RimDeckTest, TwistEditsReachTheRecordOnlyWhenTwistIsChosenAtClosing)
{
    m_deck.Open();
    Run([&](CDialog& d) {
        ClickControl(&d, IDC_RADIO_TYPE_TWIST);
        CDialog* twist = Page(d, IDD_TYPE_TWIST);
        ClickControl(twist, IDC_TWIST_ELLIPSE);
        ScrollControl(twist, IDC_TWIST_WAVELENGTH, SB_PAGEDOWN);  // 20 -> 22
        ClickControl(&d, IDC_RADIO_TYPE_TUBE);
        return IDOK;
    });
    FZCreateFrame record = Record();
    EXPECT_EQ(record.GetType(), FZCreateFrame::kTube);
    EXPECT_EQ(record.GetTwist().GetShape(), 10);
    EXPECT_FLOAT_EQ(record.GetTwist().GetWavelength(), 2.0f);
    int shown = 0;
    Run([&](CDialog& d) {
        ClickControl(&d, IDC_RADIO_TYPE_TWIST);
        shown = Position(Page(d, IDD_TYPE_TWIST), IDC_TWIST_WAVELENGTH);
        return IDOK;
    });
    EXPECT_EQ(shown, 22);
    record = Record();
    EXPECT_EQ(record.GetType(), FZCreateFrame::kTwist);
    EXPECT_EQ(record.GetTwist().GetShape(), 4);
    EXPECT_FLOAT_EQ(record.GetTwist().GetWavelength(), 2.2f);
}

TEST_F(RimDeckTest, HugeWidthStillDrawsIntoThePreviewArea)
{
    m_deck.Open();
    std::vector<COLORREF> pixels;
    Run([&](CDialog& d) {
        TypeInto(&d, IDC_EDIT_WIDTH, "999");
        pixels = Preview(d);
        TypeInto(&d, IDC_EDIT_WIDTH, "2147483648");  // no number: the record makes it 1
        return IDOK;
    });
    EXPECT_GT(Count(pixels, FrameInk), static_cast<int>(pixels.size()) / 4);
    EXPECT_EQ(Record().GetFrameWidth(), 1);
}

// The smallest whole number s for which every bar of both counts fits, with its margin, within
// half of a sheet s times w x h (the vertical bars within half its width, the horizontal ones within
// half its height): the generator leaves out the bars that would pass the sheet's middle.
int ScaleForAllBars(const FZCreateFrame& record, int w, int h)
{
    int margins[2], widths[2], counts[2];
    record.GetBar().GetMargins(margins);
    record.GetBar().GetWidths(widths);
    record.GetBar().GetCounts(counts);
    int s = 1;
    while (s * w / 2 < margins[0] + counts[0] * widths[0] || s * h / 2 < margins[1] + counts[1] * widths[1]) ++s;
    return s;
}

// Wide bars show in the preview as OK builds them, whatever their width: for widths across the bar
// page's range, with each bar type, and with the most bars and the widest margin, the preview (clip
// off) shows the frame wherever the frame built from the record that OK hands over covers a sheet
// that holds all its bars, reduced to the preview, and the sheet wherever that frame covers nothing.
TEST_F(RimDeckTest, ThePreviewShowsWideBarsWhereTheBuiltFrameCoversTheSheet)
{
    const struct {
        const char* width;
        int type;  // the type's radio button
        const char* count;
        const char* margin;
    } cases[] = {
        {"1", IDC_BAR_TYPE_CYLINDER, "1", "10"},    {"40", IDC_BAR_TYPE_CYLINDER, "1", "10"},
        {"80", IDC_BAR_TYPE_SQUARE, "1", "10"},     {"100", IDC_BAR_TYPE_CYLINDER, "1", "10"},
        {"150", IDC_BAR_TYPE_STRIPE, "1", "10"},    {"150", IDC_BAR_TYPE_BELLOWS, "2", "0"},
        {"200", IDC_BAR_TYPE_WAISTED, "1", "10"},   {"200", IDC_BAR_TYPE_SQUARE, "6", "100"},
    };
    m_deck.Open();
    for (const auto& c : cases) {
        std::vector<COLORREF> pixels;
        int w = 0;
        int h = 0;
        Run([&](CDialog& d) {
            if (Checked(&d, IDC_CHECK_MOUNT_IN_FRAME)) ClickAtCentre(d.GetDlgItem(IDC_CHECK_MOUNT_IN_FRAME));
            ClickAtCentre(d.GetDlgItem(IDC_RADIO_TYPE_BAR));
            CDialog* bar = Page(d, IDD_TYPE_BAR);
            ClickAtCentre(bar->GetDlgItem(c.type));
            TypeInto(bar, IDC_BAR_MARGIN, c.margin);
            TypeInto(bar, IDC_BAR_COUNT, c.count);
            TypeInto(bar, IDC_BAR_WIDTH, c.width);
            pixels = Preview(d);
            RECT r;
            d.GetDlgItem(IDC_SAMPLE)->GetClientRect(&r);
            w = r.right;
            h = r.bottom;
            ClickAtCentre(d.GetDlgItem(IDOK));
            return IDOK;
        });
        ASSERT_EQ(static_cast<int>(pixels.size()), w * h) << c.width;
        FZCreateFrame record = Record();
        ASSERT_EQ(record.GetType(), FZCreateFrame::kBar);
        ASSERT_EQ(record.GetClipBaseSheet(), 0);
        const int s = ScaleForAllBars(record, w, h);
        record.SetSize(s * w, s * h);
        FZPart built;
        ASSERT_EQ(record.Create(built), 0);
        uchar** rates = built.GetRateRows();
        // The built frame's coverage of each preview pixel, 0 .. 1.
        std::vector<float> cover(static_cast<size_t>(w * h), 0.0f);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sum = 0;
                for (int j = 0; j < s; ++j)
                    for (int i = 0; i < s; ++i) sum += rates[y * s + j][x * s + i];
                cover[static_cast<size_t>(y * w + x)] = static_cast<float>(sum) / (255.0f * s * s);
            }
        // The most coverage within r pixels of (x, y).
        auto around = [&](int x, int y, int r) {
            float v = 0.0f;
            for (int j = std::max(0, y - r); j <= std::min(h - 1, y + r); ++j)
                for (int i = std::max(0, x - r); i <= std::min(w - 1, x + r); ++i)
                    v = std::max(v, cover[static_cast<size_t>(j * w + i)]);
            return v;
        };
        int covered = 0, missing = 0, bare = 0, stray = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const COLORREF p = pixels[static_cast<size_t>(y * w + x)];
                const bool sheet = SheetBlue(GetRValue(p), GetGValue(p), GetBValue(p));
                if (cover[static_cast<size_t>(y * w + x)] >= 0.9f) {
                    ++covered;
                    missing += sheet ? 1 : 0;
                } else if (around(x, y, 2) == 0.0f) {
                    ++bare;
                    stray += sheet ? 0 : 1;
                }
            }
        EXPECT_GT(covered, 0) << c.width << ": the built frame covers nothing";
        EXPECT_EQ(missing, 0) << c.width << " x" << c.count << ": of " << covered << " covered pixels, so many show the sheet (scale " << s << ")";
        EXPECT_EQ(stray, 0) << c.width << " x" << c.count << ": of " << bare << " uncovered pixels, so many show no sheet (scale " << s << ")";
    }
}

TEST_F(RimDeckTest, RecordsCrossTheInterfaceAsDeepCopies)
{
    m_deck.Open();
    auto original = std::make_unique<FZCreateFrame>();
    original->SetType(FZCreateFrame::kTwist);
    original->SetFrameWidth(33);
    original->SetSubPixels(2);
    original->SetClipBaseSheet(0);
    original->GetTube().GetSection().SetShape(8);
    original->GetTube().SetRows(4, 1);
    original->GetTwist().SetWavelength(3.5f);
    FZPart part;
    original->SetSize(60, 40);
    ASSERT_EQ(original->Create(part), 0);  // builds the sections' arrays
    m_deck.Set(*original);
    original.reset();  // the library's copy must not share anything with it

    FZCreateFrame copy = Record();
    EXPECT_EQ(copy.GetType(), FZCreateFrame::kTwist);
    EXPECT_EQ(copy.GetFrameWidth(), 33);
    EXPECT_EQ(copy.GetSubPixels(), 2);
    EXPECT_EQ(copy.GetClipBaseSheet(), 0);
    EXPECT_EQ(copy.GetTube().GetSection().GetShape(), 8);
    EXPECT_FLOAT_EQ(copy.GetTwist().GetWavelength(), 3.5f);
    int w = 0;
    int h = 0;
    copy.GetSize(w, h);
    EXPECT_EQ(w, 60);
    FZPart again;
    copy.SetSize(30, 30);
    EXPECT_EQ(copy.Create(again), 0);

    FZCreateFrame& self = copy;
    copy = self;
    EXPECT_EQ(copy.GetFrameWidth(), 33);
    EXPECT_EQ(copy.GetTube().GetSection().GetShape(), 8);

    // The next opening shows the record's type, width and clip flag.
    std::vector<std::string> faults;
    Run([&](CDialog& d) {
        if (!Checked(&d, IDC_RADIO_TYPE_TWIST)) faults.push_back("twist not checked");
        if (Text(&d, IDC_EDIT_WIDTH) != "33") faults.push_back("width");
        if (Checked(&d, IDC_CHECK_MOUNT_IN_FRAME)) faults.push_back("clip box");
        return IDCANCEL;
    });
    EXPECT_EQ(faults, std::vector<std::string>{});
}

TEST_F(RimDeckTest, WithoutADialogObjectEveryCallIsHarmless)
{
    FZCreateFrame record;
    record.SetFrameWidth(77);
    EXPECT_EQ(m_deck.DoModal(), IDCANCEL);
    m_deck.Get(record);
    m_deck.Set(record);
    m_deck.SetTitle("x");
    m_deck.Close();
    EXPECT_EQ(record.GetFrameWidth(), 77);
    m_deck.Open();
    m_deck.Close();
    EXPECT_EQ(m_deck.DoModal(), IDCANCEL);
    m_deck.Get(record);
    EXPECT_EQ(record.GetFrameWidth(), 77);
}

}  // namespace
