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
#include "FramePreviewCheck.h"
#include "Gdi.h"
#include "LibraryLoader.h"
#include "PlatformTesting.h"
#include "RimDeckIds.h"
#include "BuildPaths.h"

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

class RimDeckTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_loader.Load("RimDeck", kRimDeckDir);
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
        TypeInto(page, IDC_FRAME_TILT, "45");
        return IDOK;
    });
    EXPECT_FLOAT_EQ(Record().GetPicture().GetTilt(), -45.0f);
    // A tilt typed beyond the spinner's 60 is held to it.
    Run([&](CDialog& d) {
        TypeInto(Page(d, IDD_TYPE_FRAME), IDC_FRAME_TILT, "75");
        return IDOK;
    });
    EXPECT_FLOAT_EQ(Record().GetPicture().GetTilt(), -60.0f);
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
        TypeInto(&d, IDC_EDIT_WIDTH, "2147483648");  // beyond the int: the spinner's top
        return IDOK;
    });
    EXPECT_GT(Count(pixels, FrameInk), static_cast<int>(pixels.size()) / 4);
    EXPECT_EQ(Record().GetFrameWidth(), 999);
}

// The bar page's width, count and margin typed, and a bar type clicked.
void EditBars(CDialog& d, const char* width, const char* count, const char* margin, int type)
{
    ClickAtCentre(d.GetDlgItem(IDC_RADIO_TYPE_BAR));
    CDialog* bar = Page(d, IDD_TYPE_BAR);
    ClickAtCentre(bar->GetDlgItem(type));
    TypeInto(bar, IDC_BAR_MARGIN, margin);
    TypeInto(bar, IDC_BAR_COUNT, count);
    TypeInto(bar, IDC_BAR_WIDTH, width);
}

// The preview shows the frame that OK builds for the sheet the dialog was given, scaled to the
// preview: for each frame type with various fields, on the program's 720 x 480 sheet, on a
// portrait sheet, on a sheet smaller than the preview and on one beyond the preview's pixel budget,
// the preview (clip off) shows the sheet as large as fits with its proportions kept, and on it the
// frame wherever the part built from the record that OK hands over covers that sheet, and the sheet
// wherever the part covers nothing. Bars 200 wide, 6 of them, with a margin of 100 on 720 x 480
// are two vertical bars and no horizontal one.
TEST_F(RimDeckTest, ThePreviewShowsTheFrameOkBuildsForTheSheet)
{
    const struct {
        const char* name;
        int sheetWidth, sheetHeight;
        int type;
        std::function<void(CDialog&)> edit;
    } cases[] = {
        {"bars 200 x 6, margin 100", 720, 480, FZCreateFrame::kBar,
         [](CDialog& d) { EditBars(d, "200", "6", "100", IDC_BAR_TYPE_CYLINDER); }},
        {"prisms 40 x 3, margin 0", 720, 480, FZCreateFrame::kBar,
         [](CDialog& d) { EditBars(d, "40", "3", "0", IDC_BAR_TYPE_SQUARE); }},
        {"bellows 60 x 2 at one level, portrait", 300, 500, FZCreateFrame::kBar,
         [](CDialog& d) {
             EditBars(d, "60", "2", "20", IDC_BAR_TYPE_BELLOWS);
             ClickAtCentre(Page(d, IDD_TYPE_BAR)->GetDlgItem(IDC_BAR_SAME_LEVEL));
         }},
        {"tube 60, zigzag", 720, 480, FZCreateFrame::kTube,
         [](CDialog& d) {
             TypeInto(&d, IDC_EDIT_WIDTH, "60");
             ClickAtCentre(Page(d, IDD_TYPE_TUBE)->GetDlgItem(IDC_TUBE_ZIGZAG));
         }},
        {"tube 90, three rows, the middle one empty", 720, 480, FZCreateFrame::kTube,
         [](CDialog& d) {
             TypeInto(&d, IDC_EDIT_WIDTH, "90");
             CDialog* tube = Page(d, IDD_TYPE_TUBE);
             TypeInto(tube, IDC_TUBE_ROWS, "3");
             ClickAtCentre(tube->GetDlgItem(IDC_TUBE_INNER_EMPTY));
         }},
        {"tube 20 on a sheet smaller than the preview", 90, 60, FZCreateFrame::kTube,
         [](CDialog&) {}},
        {"twist 50, ellipse", 720, 480, FZCreateFrame::kTwist,
         [](CDialog& d) {
             TypeInto(&d, IDC_EDIT_WIDTH, "50");
             ClickAtCentre(d.GetDlgItem(IDC_RADIO_TYPE_TWIST));
             ClickAtCentre(Page(d, IDD_TYPE_TWIST)->GetDlgItem(IDC_TWIST_ELLIPSE));
         }},
        {"picture frame 80", 720, 480, FZCreateFrame::kPicture,
         [](CDialog& d) { TypeInto(&d, IDC_EDIT_WIDTH, "80"); }},
        {"bars 100 x 2 on a sheet beyond the budget", 3200, 3200, FZCreateFrame::kBar,
         [](CDialog& d) { EditBars(d, "100", "2", "50", IDC_BAR_TYPE_CYLINDER); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_deck.Open();
        // As the program hands the dialog its sheet: the record's own values with the sheet's size.
        FZCreateFrame given = Record();
        given.SetSize(c.sheetWidth, c.sheetHeight);
        if (c.type == FZCreateFrame::kPicture) given.SetType(FZCreateFrame::kPicture);
        m_deck.Set(given);
        std::vector<COLORREF> pixels;
        RECT r{0, 0, 0, 0};
        Run([&](CDialog& d) {
            if (Checked(&d, IDC_CHECK_MOUNT_IN_FRAME))
                ClickAtCentre(d.GetDlgItem(IDC_CHECK_MOUNT_IN_FRAME));
            c.edit(d);
            pixels = Preview(d);
            d.GetDlgItem(IDC_SAMPLE)->GetClientRect(&r);
            ClickAtCentre(d.GetDlgItem(IDOK));
            return IDOK;
        });
        FZCreateFrame record = Record();
        ASSERT_EQ(record.GetType(), c.type);
        ASSERT_EQ(record.GetClipBaseSheet(), 0);
        // What OK builds: the record sized to the sheet.
        record.SetSize(c.sheetWidth, c.sheetHeight);
        FZPart built;
        ASSERT_EQ(record.Create(built), 0);
        const PreviewAgreement a = ComparePreview(pixels, r.right, r.bottom, built);
        EXPECT_GT(a.covered, 0) << "the built frame covers no preview pixel whole";
        EXPECT_GT(a.bare, 0) << "the built frame leaves no preview pixel bare";
        EXPECT_EQ(a.missing, 0) << "of " << a.covered << " covered pixels, so many show the sheet";
        EXPECT_EQ(a.stray, 0) << "of " << a.bare << " pixels bare of the frame, so many show no sheet";
        EXPECT_EQ(a.outside, 0) << "pixels beside the sheet's place show sheet or frame";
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

// The dialog opens with the keyboard in its first field and the field's text selected, as every
// dialog that opens on a field does: a 5 typed at once replaces what it showed. That is 枠幅, or
// for bars, whose width is set on their page (枠幅 is then disabled), the page's first field; the
// next opening does the same.
TEST_F(RimDeckTest, ItOpensWithItsFirstFieldSelectedSoATypedNumberReplacesIt)
{
    m_deck.Open();
    const struct {
        const char* name;
        int type;
        UINT page;  // 0: the field is the dialog's own
        int field;
        int width;  // the record's, shown in 枠幅
    } cases[] = {
        {"ﾁｭｰﾌﾞ", FZCreateFrame::kTube, 0, IDC_EDIT_WIDTH, 20},
        {"ﾈｼﾞﾚ", FZCreateFrame::kTwist, 0, IDC_EDIT_WIDTH, 37},
        {"棒", FZCreateFrame::kBar, IDD_TYPE_BAR, IDC_BAR_WIDTH, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FZCreateFrame record;
        record.SetType(c.type);
        record.SetFrameWidth(c.width);
        m_deck.Set(record);
        // The second opening shows what the first one typed; another digit replaces it.
        for (const char digit : {'5', '7'}) {
            SCOPED_TRACE(std::string("typing ") + digit);
            std::string before, after, width;
            Run([&](CDialog& d) {
                ProcessEvents();
                CWnd* holder = c.page ? Page(d, c.page) : &d;
                before = Text(holder, c.field);
                TypeKey(&d, static_cast<UINT>(digit));
                after = Text(holder, c.field);
                width = Text(&d, IDC_EDIT_WIDTH);
                return IDCANCEL;
            });
            EXPECT_FALSE(before.empty());
            EXPECT_NE(before, std::string(1, digit));
            EXPECT_EQ(after, std::string(1, digit)) << "typed " << digit << " into a field that showed " << before;
            if (c.page)
                EXPECT_EQ(width, std::to_string(c.width)) << "枠幅 changed, though disabled";
            else
                EXPECT_EQ(Record().GetFrameWidth(), digit - '0');  // left with ｷｬﾝｾﾙ, kept all the same
        }
    }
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
