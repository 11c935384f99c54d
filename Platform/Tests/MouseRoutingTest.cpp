// Input as a person's arrives: clicks at positions of the top-level window, keys to the window that
// has the keyboard. Pages hosted inside frames and group boxes take the mouse at any depth, while
// plain statics and group boxes leave it to what lies beneath them; a radio group is one tab stop;
// an open drop-down list keeps Enter to itself; windows open where a person looks for them.
#include "CButton.h"
#include "CComboBox.h"
#include "CDialog.h"
#include "ControlTour.h"
#include "DialogDriver.h"
#include "DialogTemplate.h"
#include "PlatformTesting.h"
#include "../src/WindowInternal.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

enum : int {
    IDD_HOSTING = 9400,
    IDD_FRAMED_RADIOS,
    IDD_BOXED_PAGE,
    IDD_NESTED_PAGE,
    IDC_MENU_A = 9410,
    IDC_MENU_B,
    IDC_FRAME,
    IDC_LABEL,
    IDC_UNDER_BOX,
    IDC_LATE_BOX,
    IDC_PAGE_BOX,
    IDC_LIST,
    IDC_PAGE_RADIO1 = 9430,
    IDC_PAGE_RADIO2,
    IDC_PAGE_RADIO3,
    IDC_PAGE_BUTTON,
    IDC_BOXED_CHECK = 9440,
    IDC_INNER_FRAME,
    IDC_NESTED_BUTTON = 9450,
};

constexpr DWORD kMenuRadio = BS_AUTORADIOBUTTON | BS_PUSHLIKE | WS_TABSTOP;
constexpr DWORD kPageRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;

// Every radio of a group a tab stop, as the remote controls have them; the frame hosts a page; a
// button lies under a group box listed after it; a second group box hosts a page with a frame of its
// own around a third page.
constexpr DialogItem kHostingItems[] = {
    {DialogItemKind::Button, IDC_MENU_A, "A", 4, 4, 30, 12, kMenuRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_MENU_B, "B", 36, 4, 30, 12, kMenuRadio},
    {DialogItemKind::Static, IDC_FRAME, "", 4, 18, 100, 40, SS_ETCHEDFRAME},
    {DialogItemKind::Static, IDC_LABEL, "a label", 4, 62, 50, 10, SS_LEFT},
    {DialogItemKind::Button, IDC_UNDER_BOX, "under", 10, 84, 40, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {DialogItemKind::Button, IDC_LATE_BOX, "box", 4, 74, 100, 30, BS_GROUPBOX},
    {DialogItemKind::Button, IDC_PAGE_BOX, "pages", 110, 4, 100, 100, BS_GROUPBOX},
    {DialogItemKind::ComboBox, IDC_LIST, "", 4, 108, 60, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {DialogItemKind::Button, IDOK, "OK", 110, 108, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
};
constexpr DialogItem kFramedRadioItems[] = {
    {DialogItemKind::Button, IDC_PAGE_RADIO1, "one", 2, 2, 40, 10, kPageRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_PAGE_RADIO2, "two", 44, 2, 40, 10, kPageRadio},
    {DialogItemKind::Button, IDC_PAGE_RADIO3, "three", 2, 14, 40, 10, kPageRadio},
    {DialogItemKind::Button, IDC_PAGE_BUTTON, "push", 44, 14, 40, 12, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP},
};
constexpr DialogItem kBoxedItems[] = {
    {DialogItemKind::Button, IDC_BOXED_CHECK, "tick", 2, 2, 50, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {DialogItemKind::Static, IDC_INNER_FRAME, "", 2, 14, 80, 40, SS_BLACKFRAME},
};
constexpr DialogItem kNestedItems[] = {
    {DialogItemKind::Button, IDC_NESTED_BUTTON, "deep", 2, 2, 40, 14, BS_PUSHBUTTON | WS_TABSTOP},
};
constexpr DialogTemplate kTemplates[] = {
    {IDD_HOSTING, "hosting", 220, 130, WS_POPUP | WS_CAPTION, nullptr, 9, kHostingItems,
     static_cast<int>(std::size(kHostingItems))},
    {IDD_FRAMED_RADIOS, nullptr, 90, 30, WS_CHILD, nullptr, 9, kFramedRadioItems,
     static_cast<int>(std::size(kFramedRadioItems))},
    {IDD_BOXED_PAGE, nullptr, 90, 60, WS_CHILD, nullptr, 9, kBoxedItems, static_cast<int>(std::size(kBoxedItems))},
    {IDD_NESTED_PAGE, nullptr, 60, 30, WS_CHILD, nullptr, 9, kNestedItems,
     static_cast<int>(std::size(kNestedItems))},
};
const DialogTemplateRegistration kRegistration(kTemplates, static_cast<int>(std::size(kTemplates)));

class LoggingPage : public CDialog {
public:
    std::vector<std::string>* log = nullptr;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (HIWORD(wParam) == BN_CLICKED && log) log->push_back("page " + std::to_string(LOWORD(wParam)));
        return CDialog::OnCommand(wParam, lParam);
    }
};

class HostingDialog : public CDialog {
public:
    HostingDialog() : CDialog(IDD_HOSTING) {}
    std::vector<std::string> log;
    std::vector<POINT> clicks;
    LoggingPage framed, boxed, nested;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        for (LoggingPage* page : {&framed, &boxed, &nested}) page->log = &log;
        framed.Create(IDD_FRAMED_RADIOS, GetDlgItem(IDC_FRAME));
        framed.SetWindowPos(nullptr, 4, 4, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        boxed.Create(IDD_BOXED_PAGE, GetDlgItem(IDC_PAGE_BOX));
        boxed.SetWindowPos(nullptr, 4, 16, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        nested.Create(IDD_NESTED_PAGE, boxed.GetDlgItem(IDC_INNER_FRAME));
        nested.SetWindowPos(nullptr, 2, 2, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        CheckDlgButton(IDC_MENU_A, BST_CHECKED);
        framed.CheckDlgButton(IDC_PAGE_RADIO1, BST_CHECKED);
        auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_LIST));
        for (const char* s : {"small", "medium", "large"}) list->AddString(s);
        list->SetCurSel(0);
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (HIWORD(wParam) == BN_CLICKED) log.push_back("window " + std::to_string(LOWORD(wParam)));
        if (HIWORD(wParam) == CBN_SELCHANGE) log.push_back("list");
        return CDialog::OnCommand(wParam, lParam);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_LBUTTONDOWN)
            clicks.push_back(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        return CDialog::WindowProc(message, wParam, lParam);
    }
    void OnOK() override { log.push_back("ok"); }
};

struct Shown {
    HostingDialog dialog;
    Shown()
    {
        EXPECT_TRUE(dialog.Create(IDD_HOSTING));
        dialog.ShowWindow(SW_SHOW);
        ProcessEvents();
        dialog.log.clear();
    }
    ~Shown() { dialog.DestroyWindow(); }
    int FocusId() const
    {
        CWnd* focus = CWnd::FromWidget(QApplication::focusWidget());
        return focus ? focus->GetDlgCtrlID() : 0;
    }
};

TEST(MouseRoutingTest, EveryControlOfPagesInFramesAndGroupBoxesTakesAClickAtItsCentre)
{
    Shown s;
    const ControlTourResult tour = TourControls(&s.dialog, ControlTour{});
    for (const std::string& fault : tour.faults) ADD_FAILURE() << fault;
    EXPECT_EQ(tour.templates,
              (std::set<int>{IDD_HOSTING, IDD_FRAMED_RADIOS, IDD_BOXED_PAGE, IDD_NESTED_PAGE}));
    // Two menu radios, four page controls, the button under the box, the tick box, the deep button,
    // the list and OK.
    EXPECT_EQ(tour.controls, 11);
}

TEST(MouseRoutingTest, TheTourTakesClickThroughFromTheTemplates)
{
    Shown s;
    struct Case {
        CWnd* control;
        bool clickThrough;
    };
    const Case cases[] = {
        {s.dialog.GetDlgItem(IDC_LABEL), true},              // a plain static
        {s.dialog.GetDlgItem(IDC_FRAME), true},              // a plain static hosting a page
        {s.dialog.GetDlgItem(IDC_LATE_BOX), true},           // a group box
        {s.dialog.boxed.GetDlgItem(IDC_INNER_FRAME), true},  // a frame inside a page
        {s.dialog.GetDlgItem(IDC_UNDER_BOX), false},         // a push button under a group box
        {s.dialog.boxed.GetDlgItem(IDC_BOXED_CHECK), false},
        {s.dialog.framed.GetDlgItem(IDC_PAGE_RADIO2), false},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.control, nullptr);
        EXPECT_EQ(TemplateLetsClicksThrough(c.control), c.clickThrough)
            << DescribeControl(c.control);
    }
}

TEST(MouseRoutingTest, TheTourFaultsControlsTheWindowLayerWronglyLetsClicksThrough)
{
    Shown s;
    // The window layer's own marking of plain statics, put by mistake on a button of the window and
    // on one of a page nested in a group box.
    SetPassesMouseThrough(s.dialog.GetDlgItem(IDC_UNDER_BOX)->GetWidget());
    SetPassesMouseThrough(s.dialog.nested.GetDlgItem(IDC_NESTED_BUTTON)->GetWidget());
    const ControlTourResult tour = TourControls(&s.dialog, ControlTour{});
    for (int id : {IDC_UNDER_BOX, IDC_NESTED_BUTTON}) {
        const std::string name = "a click at the centre of id " + std::to_string(id) + " ";
        bool named = false;
        for (const std::string& fault : tour.faults) named = named || fault.rfind(name, 0) == 0;
        EXPECT_TRUE(named) << "no fault for " << id;
    }
    EXPECT_EQ(tour.faults.size(), 2u);
}

TEST(MouseRoutingTest, ClicksOnPageControlsReachThemAndTheirPages)
{
    Shown s;
    CWnd* radio = s.dialog.framed.GetDlgItem(IDC_PAGE_RADIO3);
    EXPECT_EQ(WindowAtPoint(&s.dialog, CentreInTopLevel(radio)), radio);
    EXPECT_EQ(ClickAtCentre(radio), radio);
    EXPECT_EQ(s.dialog.framed.IsDlgButtonChecked(IDC_PAGE_RADIO3), 1u);
    EXPECT_EQ(s.dialog.framed.IsDlgButtonChecked(IDC_PAGE_RADIO1), 0u);
    CWnd* deep = s.dialog.nested.GetDlgItem(IDC_NESTED_BUTTON);
    EXPECT_EQ(ClickAtCentre(deep), deep);
    CWnd* under = s.dialog.GetDlgItem(IDC_UNDER_BOX);
    EXPECT_EQ(ClickAtCentre(under), under);
    EXPECT_EQ(s.dialog.log, (std::vector<std::string>{"page 9432", "page 9450", "window 9414"}));
}

TEST(MouseRoutingTest, PlainStaticsGroupBoxesAndFramesAroundPagesLeaveTheClickToTheDialog)
{
    Shown s;
    const auto at = [&](int id, int dx, int dy) {
        RECT r;
        s.dialog.GetDlgItem(id)->GetWindowRect(&r);
        s.dialog.ScreenToClient(&r);
        return POINT{r.left + dx, r.top + dy};
    };
    // The label's text, the group box's caption, the frame's edge beside its page.
    const POINT points[] = {at(IDC_LABEL, 4, 4), at(IDC_LATE_BOX, 3, 2), at(IDC_FRAME, 1, 1),
                            at(IDC_PAGE_BOX, 2, 120)};
    for (const POINT& p : points) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        s.dialog.clicks.clear();
        EXPECT_EQ(ClickAtPoint(&s.dialog, p), &s.dialog);
        ASSERT_EQ(s.dialog.clicks.size(), 1u);
        EXPECT_EQ(s.dialog.clicks[0].x, p.x);
        EXPECT_EQ(s.dialog.clicks[0].y, p.y);
    }
    EXPECT_TRUE(s.dialog.log.empty());
}

TEST(MouseRoutingTest, TabTreatsARadioGroupAsOneStopAndArrowsChooseInsideAPage)
{
    Shown s;
    s.dialog.GetDlgItem(IDC_MENU_A)->SetFocus();
    TypeKey(&s.dialog, VK_TAB);
    EXPECT_EQ(s.FocusId(), IDC_PAGE_RADIO1);  // past B, into the page's checked radio
    TypeKey(&s.dialog, VK_DOWN);
    EXPECT_EQ(s.FocusId(), IDC_PAGE_RADIO2);
    EXPECT_EQ(s.dialog.framed.IsDlgButtonChecked(IDC_PAGE_RADIO2), 1u);
    TypeKey(&s.dialog, VK_TAB);
    EXPECT_EQ(s.FocusId(), IDC_PAGE_BUTTON);
    TypeKey(&s.dialog, VK_TAB, MK_SHIFT);
    EXPECT_EQ(s.FocusId(), IDC_PAGE_RADIO2);
    TypeKey(&s.dialog, VK_TAB, MK_SHIFT);
    EXPECT_EQ(s.FocusId(), IDC_MENU_A);
    EXPECT_EQ(s.dialog.log, (std::vector<std::string>{"page 9431"}));
}

TEST(MouseRoutingTest, EnterInAnOpenDropDownListOnlyChoosesTheEntry)
{
    Shown s;
    CWnd* list = s.dialog.GetDlgItem(IDC_LIST);
    const POINT centre = CentreInTopLevel(list);
    QTest::mouseClick(s.dialog.GetWidget()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(centre.x, centre.y));
    ProcessEvents();
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    TypeKey(&s.dialog, VK_DOWN);
    TypeKey(&s.dialog, VK_RETURN);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(static_cast<CComboBox*>(list)->GetCurSel(), 1);
    EXPECT_EQ(s.dialog.log, (std::vector<std::string>{"list"}));
    // With the list closed, Enter is the dialog's again.
    TypeKey(&s.dialog, VK_RETURN);
    EXPECT_EQ(s.dialog.log, (std::vector<std::string>{"list", "window 1", "ok"}));
}

TEST(MouseRoutingTest, EveryChoiceFromTheOpenedListNotifiesAlsoOfTheEntryShown)
{
    Shown s;
    auto* list = static_cast<CComboBox*>(s.dialog.GetDlgItem(IDC_LIST));
    struct Case {
        int chosen;
        std::vector<std::string> log;
    };
    const Case cases[] = {{0, {"list"}},  // "small", shown from the start
                          {2, {"list", "list"}},
                          {2, {"list", "list", "list"}}};
    for (const Case& c : cases) {
        EXPECT_TRUE(ChooseFromOpenedList(list, c.chosen));
        EXPECT_EQ(list->GetCurSel(), c.chosen);
        EXPECT_EQ(s.dialog.log, c.log) << c.chosen;
    }
    list->SetCurSel(1);  // the code's choice tells nothing
    EXPECT_EQ(s.dialog.log.size(), 3u);
}

// The pixels that differ between two pictures of one control: true when they form a dotted
// rectangle (every one on the edge of their bounding box, no two next to each other along it),
// whose box is put in box.
bool DiffersByADottedRectangle(const QImage& before, const QImage& after, QRect* box)
{
    if (before.size() != after.size()) return false;
    std::vector<QPoint> changed;
    QRect bounds;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) {
                changed.emplace_back(x, y);
                bounds |= QRect(x, y, 1, 1);
            }
    *box = bounds;
    if (bounds.width() < 6 || bounds.height() < 6) return false;
    for (const QPoint& p : changed) {
        const bool onEdge = p.x() == bounds.left() || p.x() == bounds.right() ||
                            p.y() == bounds.top() || p.y() == bounds.bottom();
        if (!onEdge) return false;
        const bool horizontal = p.y() == bounds.top() || p.y() == bounds.bottom();
        const QPoint next = horizontal ? p + QPoint(1, 0) : p + QPoint(0, 1);
        if (std::find(changed.begin(), changed.end(), next) != changed.end()) return false;
    }
    // Dots all the way round: about half of the edge's pixels.
    const int perimeter = 2 * (bounds.width() + bounds.height());
    return static_cast<int>(changed.size()) * 10 >= perimeter * 4;
}

// Focus that the keyboard moves shows a dotted mark on push buttons, push-like radio buttons,
// radio buttons, check boxes and drop-down lists; focus that a click gives them shows none. Each
// control is clicked (the mouse stays on it), then Tab and Shift+Tab bring the focus back to it
// from the keyboard.
TEST(MouseRoutingTest, KeyboardFocusShowsADottedMarkAndAClickedFocusNone)
{
    struct Case {
        int id;
        bool aroundText;  // the mark goes around the text beside the box or circle
    };
    const Case cases[] = {{IDC_PAGE_RADIO1, true},
                          {IDC_BOXED_CHECK, true},
                          {IDC_MENU_A, false},
                          {IDC_PAGE_BUTTON, false},
                          {IDC_LIST, false},
                          {IDOK, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Shown s;
        CWnd* control = FindControl(&s.dialog, c.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(ClickAtCentre(control), control);
        ASSERT_EQ(s.FocusId(), c.id);
        const QImage clicked = control->GetWidget()->grab().toImage();
        TypeKey(&s.dialog, VK_TAB);
        ASSERT_NE(s.FocusId(), c.id);
        TypeKey(&s.dialog, VK_TAB, MK_SHIFT);
        ASSERT_EQ(s.FocusId(), c.id);
        const QImage keyed = control->GetWidget()->grab().toImage();
        QRect box;
        EXPECT_TRUE(DiffersByADottedRectangle(clicked, keyed, &box))
            << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
        const QRect whole = control->GetWidget()->rect();
        if (c.aroundText) {
            EXPECT_GE(box.left(), 13);  // right of the 13-pixel box or circle
        } else {
            EXPECT_TRUE(whole.adjusted(1, 1, -1, -1).contains(box));  // inside the button's edge
        }
    }
}

// A plain top-level window of a given frame rectangle.
class PlainWindow : public CWnd {
public:
    explicit PlainWindow(const RECT& rect) { CreatePlainWindow(nullptr, rect, "owner"); }
    ~PlainWindow() override { DestroyWindow(); }
};

// Where a modal dialog window of owner's opens: its rectangle as it runs.
RECT RectOfADialogOpenedOn(CWnd& owner)
{
    ModalScript script;
    RECT seen{};
    script.Answer([&](CDialog& d) {
        d.GetWindowRect(&seen);
        return IDCANCEL;
    });
    CDialog dialog(IDD_HOSTING, &owner);
    dialog.DoModal();
    return seen;
}

TEST(WindowPlacementTest, ADialogWindowOpensCentredOnItsOwnerAndKeptOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    PlainWindow owner(RECT{screen.left() + 40, screen.top() + 30, screen.left() + 640, screen.top() + 530});
    owner.ShowWindow(SW_SHOW);
    RECT seen = RectOfADialogOpenedOn(owner);
    RECT around;
    owner.GetWindowRect(&around);
    EXPECT_NEAR((seen.left + seen.right) / 2, (around.left + around.right) / 2, 1);
    EXPECT_NEAR((seen.top + seen.bottom) / 2, (around.top + around.bottom) / 2, 1);

    // An owner at the screen's corner: the dialog stays on the screen.
    owner.MoveWindow(screen.left() - 200, screen.top() - 200, 300, 250, TRUE);
    seen = RectOfADialogOpenedOn(owner);
    EXPECT_EQ(seen.left, screen.left());
    EXPECT_EQ(seen.top, screen.top());
}

// A rectangle as far out as an int reaches (a stored place, a window moved there) still has a
// nearest screen, and a dialog window opened on an owner far out opens on that screen.
TEST(WindowPlacementTest, AWindowAtTheEndsOfTheCoordinatesHasTheNearestScreen)
{
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    const QRect ends[] = {QRect(kMin, kMin, 1, 1), QRect(kMin, kMax - 250, 300, 250),
                          QRect(kMax - 300, kMin, 300, 250),
                          QRect(kMax - 300, kMax - 250, 300, 250)};
    for (const QRect& r : ends) {
        SCOPED_TRACE(std::to_string(r.left()) + "," + std::to_string(r.top()));
        EXPECT_EQ(ScreenAreaAt(r), screen);

        // The owner stays clear of the very ends, where its frame would not fit in an int.
        PlainWindow owner(
            RECT{screen.left() + 40, screen.top() + 30, screen.left() + 640, screen.top() + 530});
        owner.MoveWindow(std::clamp(r.left(), kMin + 1000, kMax - 1300),
                         std::clamp(r.top(), kMin + 1000, kMax - 1250), 300, 250, TRUE);
        owner.ShowWindow(SW_SHOW);
        ProcessEvents();
        const RECT seen = RectOfADialogOpenedOn(owner);
        EXPECT_TRUE(screen.contains(
            QRect(seen.left, seen.top, seen.right - seen.left, seen.bottom - seen.top)))
            << seen.left << "," << seen.top << " " << seen.right << "," << seen.bottom;
    }
}

// Counts the times a widget is brought to the front of its siblings or of the other windows.
class RaiseCounter : public QObject {
public:
    explicit RaiseCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ZOrderChange) ++count;
        return false;
    }
};

TEST(WindowPlacementTest, AWindowShownAgainComesToTheFront)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const RECT rect{screen.left() + 10, screen.top() + 10, screen.left() + 310, screen.top() + 210};
    PlainWindow first(rect);
    PlainWindow second(rect);
    RaiseCounter raised(first.GetWidget());
    first.ShowWindow(SW_SHOW);
    second.ShowWindow(SW_SHOW);
    ProcessEvents();
    first.ShowWindow(SW_HIDE);
    raised.count = 0;
    first.ShowWindow(SW_SHOW);
    ProcessEvents();
    EXPECT_GE(raised.count, 1);
    EXPECT_EQ(QApplication::activeWindow(), first.GetWidget());
    // Shown without activating, it stays where it is.
    first.ShowWindow(SW_HIDE);
    raised.count = 0;
    first.ShowWindow(SW_SHOWNA);
    ProcessEvents();
    EXPECT_EQ(raised.count, 0);
}

}  // namespace
