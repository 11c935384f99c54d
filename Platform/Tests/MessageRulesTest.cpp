// Enabled states and small pictures that dialogs keep in PreTranslateMessage follow the message
// that changed them: after a click, at opening (pages included), inside a modal loop, and never
// by further work once the window is at rest.
#include "CDialog.h"
#include "ControlTour.h"
#include "DialogDriver.h"
#include "DialogTemplate.h"
#include "Gdi.h"
#include "PlatformTesting.h"

#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum : int {
    IDD_RULES = 9700,
    IDD_RULES_PAGE,
    IDC_RULES_CHECK = 9710,
    IDC_RULES_EDIT,
    IDC_RULES_PICTURE,
    IDC_RULES_FRAME,
    IDC_PAGE_CHECK,
    IDC_PAGE_BUTTON,
};

constexpr DialogItem kRulesItems[] = {
    {DialogItemKind::Button, IDC_RULES_CHECK, "wide", 4, 4, 50, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {DialogItemKind::Edit, IDC_RULES_EDIT, "", 60, 4, 40, 12, ES_AUTOHSCROLL | WS_TABSTOP},
    {DialogItemKind::Static, IDC_RULES_PICTURE, "", 4, 20, 20, 12, SS_BLACKFRAME},
    {DialogItemKind::Static, IDC_RULES_FRAME, "", 4, 36, 100, 30, SS_ETCHEDFRAME},
    {DialogItemKind::Button, IDOK, "OK", 70, 70, 30, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
};
constexpr DialogItem kRulesPageItems[] = {
    {DialogItemKind::Button, IDC_PAGE_CHECK, "on", 2, 2, 40, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {DialogItemKind::Button, IDC_PAGE_BUTTON, "go", 50, 2, 30, 14, BS_PUSHBUTTON | WS_TABSTOP},
};
constexpr DialogTemplate kRulesTemplates[] = {
    {IDD_RULES, "rules", 110, 90, WS_POPUP | WS_CAPTION, nullptr, 9, kRulesItems,
     static_cast<int>(std::size(kRulesItems))},
    {IDD_RULES_PAGE, nullptr, 90, 24, WS_CHILD, nullptr, 9, kRulesPageItems,
     static_cast<int>(std::size(kRulesPageItems))},
};
const DialogTemplateRegistration kRulesRegistration(kRulesTemplates, 2);

constexpr COLORREF kOn = RGB(0, 160, 0);
constexpr COLORREF kOff = RGB(200, 0, 0);

// The page's rule: "go" only while "on" is checked.
class RulesPage : public CDialog {
public:
    int rules = 0;

protected:
    BOOL PreTranslateMessage(MSG* msg) override
    {
        ++rules;
        GetDlgItem(IDC_PAGE_BUTTON)->EnableWindow(IsDlgButtonChecked(IDC_PAGE_CHECK) ? TRUE : FALSE);
        return CDialog::PreTranslateMessage(msg);
    }
};

// The window's rule: the edit only while "wide" is checked, and a small picture that shows the
// check's state in green or red, drawn on every message as a preview box is.
class RulesDialog : public CDialog {
public:
    RulesDialog() : CDialog(IDD_RULES) {}
    RulesPage page;
    int rules = 0;
    // When set, the paints counted there at each pass (the empty message).
    const int* paints = nullptr;
    std::vector<int> paintsAtPasses;

    COLORREF Picture()
    {
        CWnd* box = GetDlgItem(IDC_RULES_PICTURE);
        CDC* dc = box->GetDC();
        const COLORREF c = dc->GetPixel(4, 4);
        box->ReleaseDC(dc);
        return c;
    }
    bool EditEnabled() { return GetDlgItem(IDC_RULES_EDIT)->IsWindowEnabled() != FALSE; }
    bool PageButtonEnabled() { return page.GetDlgItem(IDC_PAGE_BUTTON)->IsWindowEnabled() != FALSE; }

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        page.Create(IDD_RULES_PAGE, GetDlgItem(IDC_RULES_FRAME));
        page.ShowWindow(SW_SHOW);
        return TRUE;
    }
    BOOL PreTranslateMessage(MSG* msg) override
    {
        ++rules;
        if (paints && msg && msg->message == WM_NULL) paintsAtPasses.push_back(*paints);
        const bool wide = IsDlgButtonChecked(IDC_RULES_CHECK) != 0;
        GetDlgItem(IDC_RULES_EDIT)->EnableWindow(wide ? TRUE : FALSE);
        CWnd* box = GetDlgItem(IDC_RULES_PICTURE);
        RECT client;
        box->GetClientRect(&client);
        CDC* dc = box->GetDC();
        dc->FillSolidRect(&client, wide ? kOn : kOff);
        box->ReleaseDC(dc);
        return CDialog::PreTranslateMessage(msg);
    }
};

struct ShownRules {
    RulesDialog dialog;
    ShownRules()
    {
        EXPECT_TRUE(dialog.Create(IDD_RULES));
        dialog.ShowWindow(SW_SHOW);
        dialog.GetWidget()->activateWindow();
        ProcessEvents();
    }
};

TEST(MessageRulesTest, OpeningRunsTheRulesOfTheWindowAndItsPagesBeforeAnyInput)
{
    ShownRules s;
    EXPECT_FALSE(s.dialog.EditEnabled());
    EXPECT_FALSE(s.dialog.PageButtonEnabled());
    EXPECT_EQ(s.dialog.Picture(), kOff);
}

TEST(MessageRulesTest, AClickBringsTheRuleAndThePictureUpToDateWithNoFurtherInput)
{
    ShownRules s;
    struct Step {
        CWnd* parent;
        int id;
        bool edit, pageButton;
        COLORREF picture;
    };
    const Step steps[] = {
        {&s.dialog, IDC_RULES_CHECK, true, false, kOn},
        {&s.dialog.page, IDC_PAGE_CHECK, true, true, kOn},
        {&s.dialog, IDC_RULES_CHECK, false, true, kOff},
        {&s.dialog.page, IDC_PAGE_CHECK, false, false, kOff},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.id);
        ASSERT_EQ(ClickAtCentre(step.parent->GetDlgItem(step.id)), step.parent->GetDlgItem(step.id));
        EXPECT_EQ(s.dialog.EditEnabled(), step.edit);
        EXPECT_EQ(s.dialog.PageButtonEnabled(), step.pageButton);
        EXPECT_EQ(s.dialog.Picture(), step.picture);
    }
}

// Counts the paints of a window and of its children.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

void WatchPaints(QWidget* widget, PaintCounter* counter)
{
    widget->installEventFilter(counter);
    for (QObject* child : widget->children())
        if (child->isWidgetType()) WatchPaints(static_cast<QWidget*>(child), counter);
}

// The state a click changed shows in the first paint after it: the pass after the release that
// checks the box runs before the repaint the release asked for.
TEST(MessageRulesTest, TheRuleRunsBeforeThePaintThatFollowsTheClick)
{
    ShownRules s;
    PaintCounter counter;
    WatchPaints(s.dialog.GetWidget(), &counter);
    s.dialog.paints = &counter.paints;
    const POINT at = CentreInTopLevel(s.dialog.GetDlgItem(IDC_RULES_CHECK));
    QWindow* window = s.dialog.GetWidget()->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(at.x, at.y));
    ProcessEvents();
    EXPECT_FALSE(s.dialog.EditEnabled());
    counter.paints = 0;
    s.dialog.paintsAtPasses.clear();
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(at.x, at.y));
    ProcessEvents();
    ASSERT_FALSE(s.dialog.paintsAtPasses.empty());
    EXPECT_EQ(s.dialog.paintsAtPasses.front(), 0);
    EXPECT_GT(counter.paints, 0);
    EXPECT_TRUE(s.dialog.EditEnabled());
}

TEST(MessageRulesTest, AtRestTheRulesRunNoMore)
{
    ShownRules s;
    ClickAtCentre(s.dialog.GetDlgItem(IDC_RULES_CHECK));
    ProcessEvents();
    const int window = s.dialog.rules;
    const int page = s.dialog.page.rules;
    EXPECT_GT(window, 0);
    EXPECT_GT(page, 0);
    for (int i = 0; i < 20; ++i) ProcessEvents();
    EXPECT_EQ(s.dialog.rules, window);
    EXPECT_EQ(s.dialog.page.rules, page);
}

// A modal run opened from a timer's handler, as a swatch's right click opens the colour slider:
// the rule runs inside the modal loop, before anybody touches the dialog.
TEST(MessageRulesTest, AModalDialogOpenedFromAHandlerShowsItsRulesAtOnce)
{
    RulesDialog dialog;
    bool edit = true;
    bool pageButton = true;
    COLORREF picture = 0;
    int result = 0;
    bool ran = false;
    QTimer::singleShot(0, [&]() {
        QTimer::singleShot(50, [&]() {
            edit = dialog.EditEnabled();
            pageButton = dialog.PageButtonEnabled();
            picture = dialog.Picture();
            dialog.EndDialog(IDOK);
        });
        result = static_cast<int>(dialog.DoModal());
        ran = true;
    });
    for (int i = 0; i < 200 && !ran; ++i) QTest::qWait(10);
    ASSERT_TRUE(ran);
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(edit);
    EXPECT_FALSE(pageButton);
    EXPECT_EQ(picture, kOff);
}

}  // namespace
