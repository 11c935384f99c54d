#include "CButton.h"
#include "CComboBox.h"
#include "CDialog.h"
#include "CEdit.h"
#include "CListBox.h"
#include "CScrollBar.h"
#include "CSpinButtonCtrl.h"
#include "ControlTour.h"
#include "DialogDriver.h"
#include "DialogTemplate.h"
#include "PlatformTesting.h"
#include "Gdi.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QListWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

enum : int {
    IDD_TEST = 9100,
    IDC_RADIO1 = 9101,
    IDC_RADIO2,
    IDC_RADIO3,
    IDC_CHECK,
    IDC_EDIT,
    IDC_SPIN,
    IDC_SCROLL,
    IDC_COMBO,
    IDC_SORTED,
    IDC_OWNER,
    IDC_APPLY,
    IDC_DISABLED,
};

constexpr DialogItem kItems[] = {
    {DialogItemKind::Button, -1, "group", 4, 4, 60, 50, BS_GROUPBOX},
    {DialogItemKind::Button, IDC_RADIO1, "one", 8, 12, 40, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {DialogItemKind::Button, IDC_RADIO2, "two", 8, 24, 40, 10, BS_AUTORADIOBUTTON},
    {DialogItemKind::Button, IDC_RADIO3, "three", 8, 36, 40, 10, BS_AUTORADIOBUTTON},
    {DialogItemKind::Button, IDC_CHECK, "check", 70, 12, 40, 10, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
    {DialogItemKind::Edit, IDC_EDIT, "", 21, 60, 34, 12, ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP},
    {DialogItemKind::UpDown, IDC_SPIN, "", 55, 60, 10, 12,
     UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS},
    {DialogItemKind::ScrollBar, IDC_SCROLL, "", 8, 80, 100, 10, SBS_HORZ | WS_TABSTOP},
    {DialogItemKind::ComboBox, IDC_COMBO, "", 8, 96, 60, 80, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP},
    {DialogItemKind::ComboBox, IDC_SORTED, "", 70, 96, 60, 80, CBS_DROPDOWNLIST | CBS_SORT | WS_TABSTOP},
    {DialogItemKind::Button, IDC_OWNER, "", 8, 114, 20, 14, BS_OWNERDRAW | WS_TABSTOP},
    {DialogItemKind::Button, IDC_APPLY, "apply", 30, 114, 30, 14, BS_PUSHBUTTON | WS_TABSTOP},
    {DialogItemKind::Button, IDC_DISABLED, "off", 62, 114, 30, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED},
    {DialogItemKind::Button, IDOK, "OK", 70, 134, 30, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {DialogItemKind::Button, IDCANCEL, "Cancel", 104, 134, 30, 14, BS_PUSHBUTTON | WS_TABSTOP},
};
constexpr DialogTemplate kTemplates[] = {
    {IDD_TEST, "test", 140, 152, WS_POPUP | WS_CAPTION | WS_SYSMENU, "ＭＳ Ｐゴシック", 9, kItems,
     static_cast<int>(std::size(kItems))},
};
const DialogTemplateRegistration kRegistration(kTemplates, 1);

class TestDialog : public CDialog {
public:
    TestDialog() : CDialog(IDD_TEST) {}
    std::vector<std::string> log;
    bool refuseSteps = false;
    int lastScrollCode = -1;
    std::vector<UINT> ownerStates;  // of each draw of the owner-drawn button

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        CheckDlgButton(IDC_RADIO2, BST_CHECKED);
        auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_SPIN));
        spin->SetRange(0, 10);
        spin->SetPos(9);
        auto* bar = static_cast<CScrollBar*>(GetDlgItem(IDC_SCROLL));
        bar->SetScrollRange(0, 20);
        bar->SetScrollPos(5);
        auto* sorted = static_cast<CComboBox*>(GetDlgItem(IDC_SORTED));
        for (const char* s : {"pear", "Apple", "fig", "apricot"}) sorted->AddString(s);
        return TRUE;
    }
    void OnRadio(UINT id) { log.push_back("radio " + std::to_string(id)); }
    void OnApply() { log.push_back("apply"); }
    void OnEditChange() { log.push_back("change " + std::string(GetWindowTextOf(IDC_EDIT))); }
    void OnSortedChange() { log.push_back("sorted " + std::to_string(static_cast<CComboBox*>(GetDlgItem(IDC_SORTED))->GetCurSel())); }
    void OnOK() override
    {
        log.push_back("ok");
        CDialog::OnOK();
    }
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar)
    {
        log.push_back("hscroll " + std::to_string(code) + " " + std::to_string(pos));
        if (bar && code == SB_LINEDOWN) bar->SetScrollPos(bar->GetScrollPos() + 1);
    }
    void OnVScroll(UINT code, UINT pos, CScrollBar*)
    {
        log.push_back("vscroll " + std::to_string(code) + " " + std::to_string(pos));
    }
    void OnDeltaPos(NMHDR* header, LRESULT* result)
    {
        log.push_back("delta " + std::to_string(reinterpret_cast<NMUPDOWN*>(header)->iDelta));
        *result = refuseSteps ? 1 : 0;
    }
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item)
    {
        ownerStates.push_back(item->itemState);
        CDC* dc = CDC::FromHandle(item->hDC);
        dc->FillSolidRect(&item->rcItem, RGB(255, 0, 0));
        dc->FillSolidRect(2, 2, 4, 4, RGB(0, 0, 255));
    }
    CString GetWindowTextOf(int id)
    {
        CString s;
        GetDlgItemText(id, s);
        return s;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestDialog, CDialog)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_RADIO1, IDC_RADIO3, &TestDialog::OnRadio)
    ON_BN_CLICKED(IDC_APPLY, &TestDialog::OnApply)
    ON_EN_CHANGE(IDC_EDIT, &TestDialog::OnEditChange)
    ON_CBN_SELCHANGE(IDC_SORTED, &TestDialog::OnSortedChange)
    ON_NOTIFY(UDN_DELTAPOS, IDC_SPIN, &TestDialog::OnDeltaPos)
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

// A shown modeless instance of the test dialog.
struct Shown {
    TestDialog dialog;
    Shown()
    {
        EXPECT_TRUE(dialog.Create(IDD_TEST));
        dialog.ShowWindow(SW_SHOW);
        dialog.GetWidget()->activateWindow();
        dialog.log.clear();
    }
    CWnd* Focus() const { return CWnd::FromWidget(dialog.GetWidget()->focusWidget()); }
    int FocusId() const { return Focus() ? Focus()->GetDlgCtrlID() : 0; }
};

TEST(CDialogTest, DialogUnitsRoundEachEdgeOnItsOwn)
{
    // 21 -> 31.5 -> 32, 55 -> 82.5 -> 83 across; 60 -> 90, 72 -> 108 down.
    const RECT r = DialogUnitsToPixels(RECT{21, 60, 55, 72}, DialogBaseUnits{6, 12});
    EXPECT_EQ(r.left, 32);
    EXPECT_EQ(r.top, 90);
    EXPECT_EQ(r.right, 83);
    EXPECT_EQ(r.bottom, 108);
    const RECT negative = DialogUnitsToPixels(RECT{-21, -5, 0, 3}, DialogBaseUnits{6, 12});
    EXPECT_EQ(negative.left, -32);
    EXPECT_EQ(negative.top, -8);  // -7.5 rounds away from zero
    EXPECT_EQ(negative.bottom, 5);
}

TEST(CDialogTest, BaseUnitsComeFromTheFontTheDialogShowsItsTextsIn)
{
    Shown s;
    // The template's face stands in as Noto Sans CJK JP at 12 pixels (9 points). Measured once
    // outside this program: its 52 Latin letters rendered at that size take 365 pixels across, so
    // the unit across is (365 / 26 + 1) / 2 = 7; its ascender and descender, 1160 and 288 of 1000
    // font units, make a line of 17.4 pixels, 17 down.
    ASSERT_EQ(QFontInfo(s.dialog.GetDlgItem(IDC_APPLY)->GetWidget()->font()).family(),
              QStringLiteral("Noto Sans CJK JP"))
        << "the figures below were measured for that font";
    // 140 x 152 units.
    RECT client;
    s.dialog.GetClientRect(&client);
    EXPECT_EQ(client.right, 245);
    EXPECT_EQ(client.bottom, 323);
    // A label eight units high is one line of the font.
    RECT line{0, 0, 4, 8};
    s.dialog.MapDialogRect(&line);
    EXPECT_EQ(line.right, 7);
    EXPECT_EQ(line.bottom, 17);
    const QRect apply = s.dialog.GetDlgItem(IDC_APPLY)->GetWidget()->geometry();  // 30,114 .. 60,128
    EXPECT_EQ(apply.left(), 53);
    EXPECT_EQ(apply.top(), 242);
    EXPECT_EQ(apply.right() + 1, 105);
    EXPECT_EQ(apply.bottom() + 1, 272);
    // The up-down control takes its width from the edit beside it (21,60 .. 55 across).
    const QRect edit = s.dialog.GetDlgItem(IDC_EDIT)->GetWidget()->geometry();
    const QRect spin = s.dialog.GetDlgItem(IDC_SPIN)->GetWidget()->geometry();
    EXPECT_EQ(edit.left(), 37);
    EXPECT_EQ(edit.top(), 128);
    EXPECT_EQ(spin.left(), edit.right() + 1);
    EXPECT_EQ(edit.width() + spin.width(), 96 - 37);
}

TEST(CDialogTest, CheckBoxesAndRadioButtonsTakeAClickAnywhereInTheirRectangle)
{
    Shown s;
    for (int id : {IDC_CHECK, IDC_RADIO3}) {
        QWidget* w = s.dialog.GetDlgItem(id)->GetWidget();
        // Far right of the control, well past its short text.
        const QPoint at = w->mapTo(w->window(), QPoint(w->width() - 2, w->height() / 2));
        EXPECT_EQ(ClickAtPoint(&s.dialog, POINT{at.x(), at.y()}), s.dialog.GetDlgItem(id));
        EXPECT_EQ(s.dialog.IsDlgButtonChecked(id), BST_CHECKED) << id;
    }
}

TEST(CDialogTest, ALargerFontGivesLargerUnits)
{
    const DialogBaseUnits nine = DialogBaseUnitsOf("ＭＳ Ｐゴシック", 9);
    const DialogBaseUnits eighteen = DialogBaseUnitsOf("ＭＳ Ｐゴシック", 18);
    EXPECT_GT(eighteen.x, nine.x);
    EXPECT_GT(eighteen.y, nine.y);
    // No face and no size: the default dialog font.
    const DialogBaseUnits fallback = DialogBaseUnitsOf(nullptr, 0);
    EXPECT_EQ(fallback.x, nine.x);
    EXPECT_EQ(fallback.y, nine.y);
}

TEST(CDialogTest, TabAndShiftTabFollowTemplateOrderAndEnterRadioGroupsAtTheCheckedButton)
{
    Shown s;
    s.dialog.GetDlgItem(IDC_CHECK)->SetFocus();
    const int forward[] = {IDC_EDIT, IDC_SCROLL, IDC_COMBO, IDC_SORTED, IDC_OWNER, IDC_APPLY, IDOK,
                           IDCANCEL, IDC_RADIO2, IDC_CHECK};  // the disabled button is skipped
    for (int id : forward) {
        PressKey(&s.dialog, VK_TAB);
        EXPECT_EQ(s.FocusId(), id);
    }
    PressKey(&s.dialog, VK_TAB, MK_SHIFT);
    EXPECT_EQ(s.FocusId(), IDC_RADIO2);
    PressKey(&s.dialog, VK_TAB, MK_SHIFT);
    EXPECT_EQ(s.FocusId(), IDCANCEL);
    EXPECT_TRUE(s.dialog.log.empty());
}

TEST(CDialogTest, ArrowsStayInTheRadioGroupAndChooseAsTheyGo)
{
    Shown s;
    s.dialog.GetDlgItem(IDC_RADIO2)->SetFocus();
    PressKey(&s.dialog, VK_DOWN);
    EXPECT_EQ(s.FocusId(), IDC_RADIO3);
    PressKey(&s.dialog, VK_DOWN);  // wraps inside the group, never to the check box
    EXPECT_EQ(s.FocusId(), IDC_RADIO1);
    PressKey(&s.dialog, VK_UP);
    EXPECT_EQ(s.FocusId(), IDC_RADIO3);
    EXPECT_EQ(s.dialog.IsDlgButtonChecked(IDC_RADIO3), 1u);
    EXPECT_EQ(s.dialog.IsDlgButtonChecked(IDC_RADIO1), 0u);
    EXPECT_EQ(s.dialog.IsDlgButtonChecked(IDC_RADIO2), 0u);
    EXPECT_EQ(s.dialog.log, (std::vector<std::string>{"radio 9103", "radio 9101", "radio 9103"}));
}

TEST(CDialogTest, RadioClickClearsTheGroupButProgrammaticChecksDoNot)
{
    Shown s;
    ClickControl(&s.dialog, IDC_RADIO1);
    EXPECT_EQ(s.dialog.IsDlgButtonChecked(IDC_RADIO1), 1u);
    EXPECT_EQ(s.dialog.IsDlgButtonChecked(IDC_RADIO2), 0u);
    ClickControl(&s.dialog, IDC_RADIO1);  // clicking the checked button keeps it checked
    EXPECT_EQ(s.dialog.IsDlgButtonChecked(IDC_RADIO1), 1u);
    s.dialog.CheckDlgButton(IDC_RADIO3, BST_CHECKED);
    EXPECT_EQ(s.dialog.IsDlgButtonChecked(IDC_RADIO1), 1u);
    s.dialog.CheckDlgButton(IDC_RADIO1, BST_UNCHECKED);
    s.dialog.CheckDlgButton(IDC_RADIO3, BST_UNCHECKED);  // none checked is allowed
    for (int id : {IDC_RADIO1, IDC_RADIO2, IDC_RADIO3}) EXPECT_EQ(s.dialog.IsDlgButtonChecked(id), 0u);
    s.dialog.CheckRadioButton(IDC_RADIO1, IDC_RADIO3, IDC_RADIO2);
    EXPECT_EQ(s.dialog.IsDlgButtonChecked(IDC_RADIO2), 1u);
    EXPECT_EQ(s.dialog.log, (std::vector<std::string>{"radio 9101", "radio 9101"}));
}

// A dialog whose first control is an edit field that shows what was typed there last time.
enum : int { IDD_NAMING = 9170, IDC_NAME = 9171, IDC_NAME_CHECK = 9172 };

constexpr DialogItem kNamingItems[] = {
    {DialogItemKind::Edit, IDC_NAME, "", 8, 8, 80, 12, ES_AUTOHSCROLL | WS_TABSTOP},
    {DialogItemKind::Button, IDC_NAME_CHECK, "check", 8, 24, 40, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {DialogItemKind::Button, IDOK, "OK", 8, 40, 30, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {DialogItemKind::Button, IDCANCEL, "Cancel", 44, 40, 30, 14, BS_PUSHBUTTON | WS_TABSTOP},
};
constexpr DialogTemplate kNamingTemplates[] = {
    {IDD_NAMING, "naming", 100, 60, WS_POPUP | WS_CAPTION | WS_SYSMENU, nullptr, 9, kNamingItems,
     static_cast<int>(std::size(kNamingItems))},
};
const DialogTemplateRegistration kNamingRegistration(kNamingTemplates, 1);

class NamingDialog : public CDialog {
public:
    NamingDialog() : CDialog(IDD_NAMING) {}
    std::string name = "Logo";

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SetDlgItemText(IDC_NAME, name.c_str());
        return TRUE;
    }
    void OnOK() override
    {
        CString text;
        GetDlgItemText(IDC_NAME, text);
        name = text.GetString();
        CDialog::OnOK();
    }
};

// Digits typed into the control that has the keyboard, key by key, and the text the field then holds.
std::string TypeIntoFocus(CDialog& dialog, const char* digits)
{
    for (const char* k = digits; *k; ++k) PressKey(&dialog, static_cast<UINT>(*k));
    CString text;
    dialog.GetDlgItemText(IDC_NAME, text);
    return text.GetString();
}

// The first control of a dialog takes the keyboard on every opening as Tab brings it there: an edit
// field with its whole text selected, so that what the user types replaces the text it shows.
TEST(CDialogTest, TheFirstFieldOpensWithItsWholeTextSelectedSoTypingReplacesIt)
{
    NamingDialog modal;
    ModalScript script;
    for (int opening = 1; opening <= 2; ++opening) {
        script.Answer([&](CDialog& d) {
            ProcessEvents();
            EXPECT_EQ(CWnd::FromWidget(d.GetWidget()->focusWidget()), d.GetDlgItem(IDC_NAME));
            EXPECT_EQ(TypeIntoFocus(d, "7"), "7");
            PressKey(&d, VK_RETURN);
            return 0;
        });
    }
    EXPECT_EQ(modal.DoModal(), IDOK);
    EXPECT_EQ(modal.name, "7");
    // Opened again, it shows the last text, and typing replaces that too.
    modal.name = "KORVEL";
    EXPECT_EQ(modal.DoModal(), IDOK);
    EXPECT_EQ(modal.name, "7");

    // A modeless dialog the same.
    NamingDialog modeless;
    ASSERT_TRUE(modeless.Create(IDD_NAMING));
    modeless.ShowWindow(SW_SHOW);
    ProcessEvents();
    EXPECT_EQ(TypeIntoFocus(modeless, "12"), "12");
    // Tab, as before, selects the whole text of the field it comes to.
    PressKey(&modeless, VK_TAB);
    PressKey(&modeless, VK_TAB, MK_SHIFT);
    EXPECT_EQ(TypeIntoFocus(modeless, "3"), "3");
    modeless.DestroyWindow();
}

// A dialog whose first control is a list one may type into (a drop-down combo box), as the
// new-sheet dialog's size fields are, and a template that asks for a minimise box.
enum : int { IDD_SIZES = 9175, IDC_SIZE_WIDTH = 9176, IDC_SIZE_HEIGHT = 9177 };

constexpr DialogItem kSizesItems[] = {
    {DialogItemKind::ComboBox, IDC_SIZE_WIDTH, "", 8, 8, 40, 60,
     CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP | WS_GROUP},
    {DialogItemKind::ComboBox, IDC_SIZE_HEIGHT, "", 52, 8, 40, 60, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP},
    {DialogItemKind::Button, IDOK, "OK", 8, 40, 30, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {DialogItemKind::Button, IDCANCEL, "Cancel", 44, 40, 30, 14, BS_PUSHBUTTON | WS_TABSTOP},
};
constexpr DialogTemplate kSizesTemplates[] = {
    {IDD_SIZES, "sizes", 100, 60, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME, nullptr, 9,
     kSizesItems, static_cast<int>(std::size(kSizesItems))},
};
const DialogTemplateRegistration kSizesRegistration(kSizesTemplates, 1);

std::string FieldText(CWnd& dialog, int id)
{
    CString text;
    dialog.GetDlgItemText(id, text);
    return text.GetString();
}

class SizesDialog : public CDialog {
public:
    SizesDialog() : CDialog(IDD_SIZES) {}

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        for (int id : {IDC_SIZE_WIDTH, IDC_SIZE_HEIGHT}) {
            auto* list = static_cast<CComboBox*>(GetDlgItem(id));
            for (const char* size : {"320", "640"}) list->AddString(size);
        }
        SetDlgItemInt(IDC_SIZE_WIDTH, 320, TRUE);
        SetDlgItemInt(IDC_SIZE_HEIGHT, 240, TRUE);
        return TRUE;
    }
};

// A list one may type into that is a dialog's first control opens with the whole text of its field
// selected, as an edit field does, modal and modeless: a digit typed replaces the number shown.
TEST(CDialogTest, AFirstListOneMayTypeIntoOpensWithItsWholeTextSelected)
{
    SizesDialog modal;
    ModalScript script;
    std::string typed;
    script.Answer([&](CDialog& d) {
        ProcessEvents();
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDC_SIZE_WIDTH));
        PressKey(&d, '5');
        typed = FieldText(d, IDC_SIZE_WIDTH);
        return IDCANCEL;
    });
    modal.DoModal();
    EXPECT_EQ(typed, "5");

    SizesDialog modeless;
    ASSERT_TRUE(modeless.Create(IDD_SIZES));
    modeless.ShowWindow(SW_SHOW);
    ProcessEvents();
    PressKey(&modeless, '7');
    EXPECT_EQ(FieldText(modeless, IDC_SIZE_WIDTH), "7");
    // Tab, as before, selects the whole text of the field it comes to.
    PressKey(&modeless, VK_TAB);
    PressKey(&modeless, '9');
    EXPECT_EQ(FieldText(modeless, IDC_SIZE_HEIGHT), "9");
    modeless.DestroyWindow();
}

// A modal dialog offers no minimise box, though its template asks for one (a modeless window of
// the same template offers it); a window manager that minimises it all the same gets it back at
// once, and the window it belongs to with it, so the program never leaves the screen empty.
TEST(CDialogTest, AModalDialogOffersNoMinimiseBoxAndComesBackWhenMinimised)
{
    SizesDialog modeless;
    ASSERT_TRUE(modeless.Create(IDD_SIZES));
    EXPECT_TRUE(modeless.GetWidget()->windowFlags() & Qt::WindowMinimizeButtonHint);
    modeless.DestroyWindow();

    TestDialog owner;
    ASSERT_TRUE(owner.Create(IDD_TEST));
    owner.ShowWindow(SW_SHOW);
    ProcessEvents();
    SizesDialog modal;
    modal.m_pParentWnd = &owner;
    ModalScript script;
    script.Answer([&](CDialog& d) {
        QWidget* w = d.GetWidget();
        EXPECT_FALSE(w->windowFlags() & Qt::WindowMinimizeButtonHint) << "a modal dialog offers a minimise box";
        EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);
        // Minimised as a window manager minimises a dialog: with the window it belongs to.
        owner.GetWidget()->setWindowState(Qt::WindowMinimized);
        w->setWindowState(Qt::WindowMinimized);
        ProcessEvents();
        EXPECT_FALSE(w->isMinimized()) << "the modal dialog stayed minimised";
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(owner.GetWidget()->isMinimized()) << "the window it belongs to stayed minimised";
        EXPECT_TRUE(owner.GetWidget()->isVisible());
        return IDCANCEL;
    });
    EXPECT_EQ(modal.DoModal(), IDCANCEL);
    owner.DestroyWindow();
}

TEST(CDialogTest, EnterPressesTheDefaultButtonOrTheFocusedPushButton)
{
    Shown s;
    s.dialog.GetDlgItem(IDC_APPLY)->SetFocus();
    PressKey(&s.dialog, VK_RETURN);
    s.dialog.GetDlgItem(IDC_EDIT)->SetFocus();
    PressKey(&s.dialog, VK_RETURN);
    EXPECT_EQ(s.dialog.log, (std::vector<std::string>{"apply", "ok"}));
}

TEST(CDialogTest, ModalRunsEndWithEnterAsOkAndEscAsCancel)
{
    ModalScript script;
    script.Answer([](CDialog& d) {
        TypeInto(&d, IDC_EDIT, "7");
        PressKey(&d, VK_RETURN);
        return 0;
    });
    script.Answer([](CDialog& d) {
        PressKey(&d, VK_ESCAPE);
        return IDOK;  // ignored: the dialog has already ended
    });
    script.Answer(IDOK);  // pressed as the OK button: runs OnOK
    TestDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetWidget(), nullptr);  // the run destroys its window
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(script.Runs(), (std::vector<UINT>{IDD_TEST, IDD_TEST, IDD_TEST}));
    // Each opening writes the spin control's position into its buddy.
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"change 9", "change 7", "ok", "change 9", "change 9",
                                                    "ok"}));
}

TEST(CDialogTest, EditsNotifyRealChangesOnly)
{
    Shown s;
    TypeInto(&s.dialog, IDC_EDIT, "12");
    s.dialog.SetDlgItemText(IDC_EDIT, "12");  // the same text: nothing changes
    s.dialog.SetDlgItemInt(IDC_EDIT, static_cast<UINT>(-3));
    EXPECT_EQ(s.dialog.log, (std::vector<std::string>{"change 1", "change 12", "change -3"}));
}

TEST(CDialogTest, DialogItemNumbersReadAsTheWindowSystemReadsThem)
{
    Shown s;
    struct Case {
        const char* text;
        int value;
        BOOL translated;
    };
    const Case cases[] = {{"abc", 0, FALSE},        {"-5", -5, TRUE},   {"  42x", 42, TRUE},
                          {"", 0, FALSE},           {"- 5", 0, FALSE}, {"2147483647", 2147483647, TRUE},
                          {"2147483648", 0, FALSE}, {"+3", 0, FALSE}};
    for (const Case& c : cases) {
        s.dialog.SetDlgItemText(IDC_EDIT, c.text);
        BOOL translated = 2;
        EXPECT_EQ(static_cast<int>(s.dialog.GetDlgItemInt(IDC_EDIT, &translated, TRUE)), c.value) << c.text;
        EXPECT_EQ(translated, c.translated) << c.text;
    }
}

TEST(CDialogTest, SpinStepsAskFirstClampOnlyTheirOwnStepsAndReport)
{
    Shown s;
    auto* spin = static_cast<CSpinButtonCtrl*>(s.dialog.GetDlgItem(IDC_SPIN));
    CString text;
    s.dialog.GetDlgItemText(IDC_EDIT, text);
    EXPECT_EQ(text, "9");
    FocusControl(&s.dialog, IDC_EDIT);
    PressKey(&s.dialog, VK_UP);  // the buddy's arrow keys step the control
    spin->Step(1);
    s.dialog.GetDlgItemText(IDC_EDIT, text);
    EXPECT_EQ(text, "10");
    s.dialog.SetDlgItemText(IDC_EDIT, "50");  // typed past the range: kept as typed
    s.dialog.GetDlgItemText(IDC_EDIT, text);
    EXPECT_EQ(text, "50");
    s.dialog.refuseSteps = true;
    spin->Step(-1);
    s.dialog.GetDlgItemText(IDC_EDIT, text);
    EXPECT_EQ(text, "50");
    s.dialog.refuseSteps = false;
    spin->Step(-1);
    s.dialog.GetDlgItemText(IDC_EDIT, text);
    EXPECT_EQ(text, "9");
    const std::string pos = std::to_string(SB_THUMBPOSITION);
    const std::string end = std::to_string(SB_ENDSCROLL);
    ASSERT_GE(s.dialog.log.size(), 4u);
    EXPECT_EQ(s.dialog.log[0], "delta 1");
    EXPECT_EQ(s.dialog.log[1], "change 10");
    EXPECT_EQ(s.dialog.log[2], "vscroll " + pos + " 10");
    EXPECT_EQ(s.dialog.log[3], "vscroll " + end + " 10");
    EXPECT_EQ(s.dialog.log.back(), "vscroll " + end + " 9");
}

// A number typed into an up-down's buddy is read held to the up-down's range, whichever way round
// the range runs; text that is no number reads 0, held likewise. A field without an up-down gives
// the number as typed.
TEST(CDialogTest, ASpinFieldReadsTheTypedNumberHeldToItsArrowsRange)
{
    Shown s;
    auto* spin = static_cast<CSpinButtonCtrl*>(s.dialog.GetDlgItem(IDC_SPIN));
    EXPECT_EQ(GetBuddySpin(&s.dialog, IDC_EDIT), spin);
    EXPECT_EQ(GetBuddySpin(&s.dialog, IDC_COMBO), nullptr);
    struct Case {
        const char* typed;
        int value;
    };
    const Case cases[] = {{"2147483647", 10}, {"-2147483648", 0}, {"11", 10}, {"-1", 0},
                          {"7", 7},           {"abc", 0},         {"", 0}};
    for (const auto& [lower, upper] : {std::pair{0, 10}, std::pair{10, 0}}) {
        spin->SetRange32(lower, upper);
        for (const Case& c : cases) {
            TypeInto(&s.dialog, IDC_EDIT, c.typed);
            EXPECT_EQ(GetSpinFieldInt(&s.dialog, IDC_EDIT), c.value) << c.typed << " " << lower;
        }
    }
    spin->SetRange32(3, 10);
    TypeInto(&s.dialog, IDC_EDIT, "abc");
    EXPECT_EQ(GetSpinFieldInt(&s.dialog, IDC_EDIT), 3);
    TypeInto(&s.dialog, IDC_COMBO, "2147483647");
    EXPECT_EQ(GetSpinFieldInt(&s.dialog, IDC_COMBO), 2147483647);
}

// A number typed beyond the arrows' range stays as typed while the field is being typed in; once
// the user has left the field, reading it shows the number that is used.
TEST(CDialogTest, ALeftSpinFieldShowsTheNumberThatIsUsed)
{
    Shown s;
    auto* spin = static_cast<CSpinButtonCtrl*>(s.dialog.GetDlgItem(IDC_SPIN));
    spin->SetRange32(1, 50);
    TypeInto(&s.dialog, IDC_EDIT, "1000");
    EXPECT_EQ(GetSpinFieldInt(&s.dialog, IDC_EDIT), 50);
    CString text;
    s.dialog.GetDlgItemText(IDC_EDIT, text);
    EXPECT_EQ(text, "1000");
    ClickAtCentre(s.dialog.GetDlgItem(IDC_COMBO));
    ASSERT_NE(s.dialog.GetWidget()->focusWidget(), s.dialog.GetDlgItem(IDC_EDIT)->GetWidget());
    EXPECT_EQ(GetSpinFieldInt(&s.dialog, IDC_EDIT), 50);
    s.dialog.GetDlgItemText(IDC_EDIT, text);
    EXPECT_EQ(text, "50");
    s.dialog.SetDlgItemText(IDC_EDIT, "7");  // inside the range: left as it is
    EXPECT_EQ(GetSpinFieldInt(&s.dialog, IDC_EDIT), 7);
    s.dialog.GetDlgItemText(IDC_EDIT, text);
    EXPECT_EQ(text, "7");
}

TEST(CDialogTest, ScrollBarsReportEachActionThenEndScrollAndMoveOnlyWhereTheParentPutsThem)
{
    Shown s;
    auto* bar = static_cast<CScrollBar*>(s.dialog.GetDlgItem(IDC_SCROLL));
    ScrollControl(&s.dialog, IDC_SCROLL, SB_LINEDOWN);  // the handler moves it by one
    EXPECT_EQ(bar->GetScrollPos(), 6);
    ScrollControl(&s.dialog, IDC_SCROLL, SB_PAGEDOWN);  // nobody moves it
    EXPECT_EQ(bar->GetScrollPos(), 6);
    const std::string end = " " + std::to_string(SB_ENDSCROLL) + " 0";
    EXPECT_EQ(s.dialog.log, (std::vector<std::string>{"hscroll 1 0", "hscroll" + end, "hscroll 3 0",
                                                      "hscroll" + end}));
}

TEST(CDialogTest, DraggingTheThumbTracksThenReportsItsPositionAndEnds)
{
    Shown s;
    auto* bar = static_cast<QScrollBar*>(s.dialog.GetDlgItem(IDC_SCROLL)->GetWidget());
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    const QRect thumb =
        bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    ASSERT_FALSE(thumb.isEmpty());
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, thumb.center());
    QTest::mouseMove(bar, thumb.center() + QPoint(30, 0));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, thumb.center() + QPoint(30, 0));
    ASSERT_GE(s.dialog.log.size(), 3u);
    const auto codeOf = [](const std::string& entry) { return std::stoi(entry.substr(8)); };
    EXPECT_EQ(codeOf(s.dialog.log[0]), static_cast<int>(SB_THUMBTRACK));
    EXPECT_EQ(codeOf(s.dialog.log[s.dialog.log.size() - 2]), static_cast<int>(SB_THUMBPOSITION));
    EXPECT_EQ(codeOf(s.dialog.log.back()), static_cast<int>(SB_ENDSCROLL));
    // Tracked past the start, but nobody moved the bar.
    EXPECT_GT(std::stoi(s.dialog.log[0].substr(s.dialog.log[0].rfind(' ') + 1)), 5);
    EXPECT_EQ(static_cast<CScrollBar*>(s.dialog.GetDlgItem(IDC_SCROLL))->GetScrollPos(), 5);
}

TEST(CDialogTest, ComboBoxesSortSearchFromAfterTheStartAndNotifyOnlyUserChoices)
{
    Shown s;
    auto* sorted = static_cast<CComboBox*>(s.dialog.GetDlgItem(IDC_SORTED));
    ASSERT_EQ(sorted->GetCount(), 4);
    CString text;
    sorted->GetLBText(0, text);
    EXPECT_EQ(text, "Apple");
    sorted->GetLBText(1, text);
    EXPECT_EQ(text, "apricot");
    EXPECT_EQ(sorted->GetCurSel(), CB_ERR);  // adding selects nothing
    struct Case {
        int start;
        const char* prefix;
        int found;
    };
    const Case cases[] = {{-1, "ap", 0}, {0, "ap", 1}, {1, "AP", 0}, {3, "f", 2},
                          {2, "f", 2},   {-1, "x", CB_ERR}, {99, "pe", 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(sorted->FindString(c.start, c.prefix), c.found) << c.start << c.prefix;
        EXPECT_EQ(sorted->SendMessage(CB_FINDSTRING, static_cast<WPARAM>(c.start),
                                      reinterpret_cast<LPARAM>(c.prefix)),
                  c.found);
    }
    sorted->SetCurSel(2);
    EXPECT_TRUE(s.dialog.log.empty());
    SelectItem(&s.dialog, IDC_SORTED, 3);
    EXPECT_EQ(sorted->GetCurSel(), 3);
    ASSERT_FALSE(s.dialog.log.empty());
    EXPECT_EQ(s.dialog.log.back(), "sorted 3");
}

TEST(CDialogTest, OwnerDrawnButtonsShowWhatTheParentDraws)
{
    Shown s;
    QWidget* button = s.dialog.GetDlgItem(IDC_OWNER)->GetWidget();
    const QImage shot = button->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.pixelColor(shot.width() - 2, shot.height() - 2), QColor(255, 0, 0));
    EXPECT_EQ(shot.pixelColor(3, 3), QColor(0, 0, 255));
}

// A slider (a scroll bar used as one) shows the focus that the keyboard moved to it by its thumb
// in inverted colours, and a focus that a click gave it not at all; the owner of an owner-drawn
// button is told that it has the focus, and also whether its window shows focus marks yet.
TEST(CDialogTest, SlidersAndOwnerDrawnButtonsShowTheFocusTheKeyboardMoves)
{
    Shown s;
    CWnd* bar = s.dialog.GetDlgItem(IDC_SCROLL);
    QWidget* widget = bar->GetWidget();
    EXPECT_EQ(ClickAtPoint(&s.dialog, ThumbCentreInTopLevel(bar)), bar);
    ASSERT_EQ(s.FocusId(), IDC_SCROLL);
    const QImage clicked = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    TypeKey(&s.dialog, VK_TAB);
    TypeKey(&s.dialog, VK_TAB, MK_SHIFT);
    ASSERT_EQ(s.FocusId(), IDC_SCROLL);
    const QImage keyed = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // What changed is one solid rectangle around the thumb's centre, each pixel inverted.
    QRect changed;
    bool inverted = true;
    for (int y = 0; y < clicked.height(); ++y)
        for (int x = 0; x < clicked.width(); ++x)
            if (clicked.pixel(x, y) != keyed.pixel(x, y)) {
                changed |= QRect(x, y, 1, 1);
                if ((clicked.pixel(x, y) ^ keyed.pixel(x, y)) != 0x00FFFFFFu) inverted = false;
            }
    const POINT thumb = ThumbCentreInTopLevel(bar);
    EXPECT_TRUE(changed.contains(widget->mapFrom(widget->window(), QPoint(thumb.x, thumb.y))));
    EXPECT_TRUE(inverted);
    EXPECT_LT(changed.width(), widget->width() / 2);
    int changedCount = 0;
    for (int y = changed.top(); y <= changed.bottom(); ++y)
        for (int x = changed.left(); x <= changed.right(); ++x)
            if (clicked.pixel(x, y) != keyed.pixel(x, y)) ++changedCount;
    EXPECT_EQ(changedCount, changed.width() * changed.height());

    // The owner-drawn button: clicked, then reached by Shift+Tab, then left by Tab.
    Shown o;
    CWnd* owner = o.dialog.GetDlgItem(IDC_OWNER);
    const auto lastState = [&o]() {
        ProcessEvents();
        return o.dialog.ownerStates.empty() ? 0xFFFFFFFFu : o.dialog.ownerStates.back();
    };
    EXPECT_EQ(ClickAtCentre(owner), owner);
    EXPECT_EQ(lastState() & (ODS_FOCUS | ODS_NOFOCUSRECT), ODS_FOCUS | ODS_NOFOCUSRECT);
    TypeKey(&o.dialog, VK_TAB);
    TypeKey(&o.dialog, VK_TAB, MK_SHIFT);
    ASSERT_EQ(o.FocusId(), IDC_OWNER);
    EXPECT_EQ(lastState() & (ODS_FOCUS | ODS_NOFOCUSRECT), ODS_FOCUS);
    TypeKey(&o.dialog, VK_TAB);
    EXPECT_EQ(lastState() & ODS_FOCUS, 0u);
}

TEST(CDialogTest, AnIdlePassFollowsEachHandledNotification)
{
    Shown s;
    int passes = 0;
    const int id = AddIdleHandler([&passes]() { ++passes; });
    ClickControl(&s.dialog, IDC_APPLY);
    EXPECT_EQ(passes, 1);
    ClickControl(&s.dialog, IDC_CHECK);  // nobody handles the check box
    EXPECT_EQ(passes, 1);
    RemoveIdleHandler(id);
    ClickControl(&s.dialog, IDC_APPLY);
    EXPECT_EQ(passes, 1);
}

constexpr int IDD_SURFACES = 9150;
constexpr int IDC_LIST = 9151;
constexpr int IDC_SURFACE = 9152;
constexpr DialogItem kSurfaceItems[] = {
    {DialogItemKind::ListBox, IDC_LIST, "", 4, 4, 60, 60, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY},
    {DialogItemKind::Static, IDC_SURFACE, "", 70, 4, 40, 40, SS_BLACKFRAME | SS_NOTIFY},
};
constexpr DialogTemplate kSurfaceTemplates[] = {
    {IDD_SURFACES, "surfaces", 120, 70, WS_POPUP | WS_CAPTION, nullptr, 9, kSurfaceItems, 2},
};
const DialogTemplateRegistration kSurfaceRegistration(kSurfaceTemplates, 1);

class SurfaceDialog : public CDialog {
public:
    SurfaceDialog() : CDialog(IDD_SURFACES) {}
    std::vector<UINT> drawn;
    int clicks = 0;

protected:
    void OnSurfaceClicked() { ++clicks; }
    void OnDrawItem(int, LPDRAWITEMSTRUCT item)
    {
        drawn.push_back(item->itemID);
        CDC::FromHandle(item->hDC)->FillSolidRect(&item->rcItem,
                                                 item->itemID == 1 ? RGB(0, 255, 0) : RGB(255, 255, 0));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SurfaceDialog, CDialog)
    ON_WM_DRAWITEM()
    ON_STN_CLICKED(IDC_SURFACE, &SurfaceDialog::OnSurfaceClicked)
END_MESSAGE_MAP()

TEST(CDialogTest, OwnerDrawnListItemsAndStaticSurfacesShowTheirPixels)
{
    SurfaceDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_SURFACES));
    auto* list = static_cast<CListBox*>(dialog.GetDlgItem(IDC_LIST));
    for (const char* s : {"a", "b", "c"}) list->AddString(s);
    dialog.ShowWindow(SW_SHOW);

    auto* widget = static_cast<QListWidget*>(list->GetWidget());
    const QRect second = widget->visualItemRect(widget->item(1));
    const QImage items = widget->viewport()->grab().toImage();
    EXPECT_EQ(items.pixelColor(second.center()), QColor(0, 255, 0));
    EXPECT_EQ(items.pixelColor(widget->visualItemRect(widget->item(0)).center()), QColor(255, 255, 0));
    EXPECT_NE(std::find(dialog.drawn.begin(), dialog.drawn.end(), 2u), dialog.drawn.end());

    CWnd* surface = dialog.GetDlgItem(IDC_SURFACE);
    {
        CClientDC dc(surface);
        dc.FillSolidRect(0, 0, 10, 10, RGB(0, 0, 255));
    }
    const QImage shot = surface->GetWidget()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(0, 0, 255));
    ClickControl(&dialog, IDC_SURFACE);
    EXPECT_EQ(dialog.clicks, 1);
}

constexpr int IDD_CHOOSER = 9160;
constexpr int IDD_CHOOSER_PAGE = 9161;
constexpr int IDC_CHOOSER_FRAME = 9162;
constexpr int IDC_CHOICES = 9163;
constexpr int IDC_PAGE_CHECK = 9164;
constexpr DialogItem kChooserItems[] = {
    {DialogItemKind::Button, IDC_CHOOSER_FRAME, "page", 2, 2, 116, 76, BS_GROUPBOX},
};
constexpr DialogItem kChooserPageItems[] = {
    {DialogItemKind::ListBox, IDC_CHOICES, "", 2, 2, 60, 40, LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP},
    {DialogItemKind::Button, IDC_PAGE_CHECK, "check", 2, 46, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
};
constexpr DialogTemplate kChooserTemplates[] = {
    {IDD_CHOOSER, "chooser", 120, 80, WS_POPUP | WS_CAPTION, nullptr, 9, kChooserItems, 1},
    {IDD_CHOOSER_PAGE, nullptr, 100, 60, WS_CHILD, nullptr, 9, kChooserPageItems, 2},
};
const DialogTemplateRegistration kChooserRegistration(kChooserTemplates, 2);

// A window that takes every Space for itself, as a remote control does.
class SpaceTakingDialog : public CDialog {
public:
    SpaceTakingDialog() : CDialog(IDD_CHOOSER) {}
    int spaces = 0;
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_SPACE) {
            ++spaces;
            return TRUE;
        }
        return CDialog::PreTranslateMessage(msg);
    }
};

// A page that reports its list's choices and leaves Space to its own controls.
class ChooserPage : public CDialog {
public:
    ChooserPage() : CDialog(IDD_CHOOSER_PAGE) {}
    std::vector<int> chosen;
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_SPACE) {
            DeliverUntranslated();
            return TRUE;
        }
        return CDialog::PreTranslateMessage(msg);
    }

protected:
    void OnSelchange() { chosen.push_back(static_cast<CListBox*>(GetDlgItem(IDC_CHOICES))->GetCurSel()); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ChooserPage, CDialog)
    ON_LBN_SELCHANGE(IDC_CHOICES, &ChooserPage::OnSelchange)
END_MESSAGE_MAP()

TEST(CDialogTest, ListChoicesNotifyWithTheNewSelectionAndAPageCanKeepSpace)
{
    SpaceTakingDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_CHOOSER));
    ChooserPage page;
    ASSERT_TRUE(page.Create(IDD_CHOOSER_PAGE, dialog.GetDlgItem(IDC_CHOOSER_FRAME)));
    auto* list = static_cast<CListBox*>(page.GetDlgItem(IDC_CHOICES));
    for (const char* s : {"a", "b", "c"}) list->AddString(s);
    list->SetCurSel(0);  // notifies nothing
    dialog.ShowWindow(SW_SHOW);
    page.ShowWindow(SW_SHOW);
    EXPECT_TRUE(page.chosen.empty());

    // The handler reads the row just chosen, by mouse and by arrow key.
    SelectItem(&page, IDC_CHOICES, 2);
    PressKey(&page, VK_UP);
    EXPECT_EQ(page.chosen, (std::vector<int>{2, 1}));

    // Space reaches the page's check box; the window around it never sees it.
    FocusControl(&page, IDC_PAGE_CHECK);
    PressKey(&page, VK_SPACE);
    EXPECT_EQ(page.IsDlgButtonChecked(IDC_PAGE_CHECK), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(dialog.spaces, 0);
    page.DestroyWindow();
}

// A list box that the keyboard gives the focus marks its current entry with a dotted rectangle;
// with none chosen, its first entry.
TEST(CDialogTest, AListBoxShowsTheFocusAroundItsCurrentEntry)
{
    for (int chosen : {-1, 2}) {
        SCOPED_TRACE(chosen);
        SpaceTakingDialog dialog;
        ASSERT_TRUE(dialog.Create(IDD_CHOOSER));
        ChooserPage page;
        ASSERT_TRUE(page.Create(IDD_CHOOSER_PAGE, dialog.GetDlgItem(IDC_CHOOSER_FRAME)));
        auto* list = static_cast<CListBox*>(page.GetDlgItem(IDC_CHOICES));
        for (const char* s : {"a", "b", "c"}) list->AddString(s);
        list->SetCurSel(chosen);
        dialog.ShowWindow(SW_SHOW);
        page.ShowWindow(SW_SHOW);
        dialog.GetWidget()->activateWindow();
        CWnd* check = page.GetDlgItem(IDC_PAGE_CHECK);
        EXPECT_EQ(ClickAtCentre(check), check);
        auto* widget = static_cast<QListWidget*>(list->GetWidget());
        const QImage before =
            widget->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        TypeKey(&dialog, VK_TAB, MK_SHIFT);
        ASSERT_EQ(QApplication::focusWidget(), widget);
        const QImage after =
            widget->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect entry = widget->visualItemRect(widget->item(chosen < 0 ? 0 : chosen));
        int onEdge = 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x) {
                if (before.pixel(x, y) == after.pixel(x, y)) continue;
                const bool edge =
                    entry.contains(x, y) && (x == entry.left() || x == entry.right() ||
                                             y == entry.top() || y == entry.bottom());
                EXPECT_TRUE(edge) << x << "," << y;
                if (edge) ++onEdge;
            }
        // Dots all the way round: about half of the edge.
        EXPECT_GE(onEdge * 10, (entry.width() + entry.height()) * 2 * 4);
        page.DestroyWindow();
    }
}

TEST(CDialogTest, IconButtonsShowTheirRegisteredIcon)
{
    static uint32_t pixels[8 * 8];
    for (uint32_t& p : pixels) p = 0xFF00C000u;
    static const IconResource icons[] = {{9190, 8, 8, pixels}};
    const IconRegistration registration(icons, 1);
    EXPECT_EQ(LoadIconResource(9191), nullptr);
    Shown s;
    auto* apply = static_cast<CButton*>(s.dialog.GetDlgItem(IDC_APPLY));
    apply->SetWindowText("");
    apply->SetIcon(LoadIconResource(9190));
    EXPECT_EQ(apply->GetIcon(), LoadIconResource(9190));
    const QImage shot = apply->GetWidget()->grab().toImage();
    const QPoint centre = shot.rect().center();
    EXPECT_EQ(shot.pixelColor(centre), QColor(0, 0xC0, 0));
}

// Picture statics name a registered icon by id in their text; each takes its picture's size.
enum : int { IDD_PICTURES = 9193, IDC_PICTURE = 9194, IDC_NO_PICTURE = 9195 };
constexpr DialogItem kPictureItems[] = {
    {DialogItemKind::Static, IDC_PICTURE, "9192", 4, 4, 20, 20, SS_BITMAP},
    {DialogItemKind::Static, IDC_NO_PICTURE, "9196", 30, 4, 20, 20, SS_ICON},
};
constexpr DialogTemplate kPictureTemplates[] = {
    {IDD_PICTURES, "pictures", 60, 30, WS_POPUP | WS_CAPTION, nullptr, 9, kPictureItems,
     static_cast<int>(std::size(kPictureItems))},
};
const DialogTemplateRegistration kPictureRegistration(kPictureTemplates, 1);

TEST(CDialogTest, PictureStaticsShowTheirRegisteredIconAtItsSize)
{
    // Left half red, right half blue, the top row clear.
    static uint32_t pixels[6 * 8];
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 6; ++x) pixels[y * 6 + x] = y == 0 ? 0u : x < 3 ? 0xFFFF0000u : 0xFF0000FFu;
    static const IconResource icons[] = {{9192, 6, 8, pixels}};
    const IconRegistration registration(icons, 1);
    CDialog dialog(IDD_PICTURES);
    ASSERT_TRUE(dialog.Create(IDD_PICTURES));
    dialog.ShowWindow(SW_SHOW);
    CWnd* picture = dialog.GetDlgItem(IDC_PICTURE);
    ASSERT_NE(picture, nullptr);
    RECT r;
    picture->GetWindowRect(&r);
    EXPECT_EQ(r.right - r.left, 6);
    EXPECT_EQ(r.bottom - r.top, 8);
    const QImage shot = picture->GetWidget()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(1, 4), QColor(255, 0, 0));
    EXPECT_EQ(shot.pixelColor(4, 4), QColor(0, 0, 255));
    // An id with no registered icon leaves the control empty at its template size.
    CWnd* empty = dialog.GetDlgItem(IDC_NO_PICTURE);
    ASSERT_NE(empty, nullptr);
    empty->GetWindowRect(&r);
    RECT units{0, 0, 20, 20};
    dialog.MapDialogRect(&units);
    EXPECT_EQ(r.right - r.left, units.right);
    dialog.DestroyWindow();
}

}  // namespace

namespace {

// The test template's edit exchanged with a member, held to 0..100.
class ExchangeDialog : public CDialog {
public:
    ExchangeDialog() : CDialog(IDD_TEST) {}
    unsigned int value = 7;

protected:
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Text(dx, IDC_EDIT, value);
        DDV_MinMaxUInt(dx, value, 0, 100);
    }
};

TEST(CDialogDataExchangeTest, SavingAcceptsWholeNumbersInRangeAndRefusesTheRestWithAMessage)
{
    MessageBoxScript boxes;
    ExchangeDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_TEST));
    dialog.ShowWindow(SW_SHOW);
    EXPECT_TRUE(dialog.UpdateData(FALSE));
    EXPECT_EQ(dialog.GetDlgItemInt(IDC_EDIT), 7u);
    struct Case {
        const char* text;
        BOOL accepted;
        unsigned int value;
    };
    const Case cases[] = {{" 42 ", TRUE, 42}, {"100", TRUE, 100}, {"0", TRUE, 0}, {"abc", FALSE, 0},
                          {"42x", FALSE, 0},  {"-1", FALSE, 0},   {"", FALSE, 0}, {"101", FALSE, 0}};
    for (const Case& c : cases) {
        dialog.value = 55;
        dialog.SetDlgItemText(IDC_EDIT, c.text);
        const size_t shown = boxes.Shown().size();
        EXPECT_EQ(dialog.UpdateData(TRUE), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(dialog.value, c.value) << c.text;
            EXPECT_EQ(boxes.Shown().size(), shown) << c.text;
        } else {
            EXPECT_EQ(boxes.Shown().size(), shown + 1) << c.text;
        }
    }
    EXPECT_EQ(boxes.Shown().back().text, "0 から 100 までの整数を入力してください。");
}

TEST(CDialogDataExchangeTest, OkWithARefusedValueKeepsTheModalDialogOpen)
{
    MessageBoxScript boxes;
    ModalScript script;
    bool stayedOpen = false;
    script.Answer([&](CDialog& d) {
        TypeInto(&d, IDC_EDIT, "500");
        ClickControl(&d, IDOK);
        stayedOpen = d.IsWindowVisible() != FALSE;
        TypeInto(&d, IDC_EDIT, "50");
        ClickControl(&d, IDOK);
        return IDCANCEL;  // ignored: OK has ended the run
    });
    ExchangeDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(dialog.value, 50u);
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

// A window whose page, inside a frame that comes before the window's own buttons, has a default
// button of its own.
enum : int { IDD_FRAMED = 9180, IDD_FRAMED_PAGE, IDC_PAGE_FRAME = 9200, IDC_PAGE_DEFAULT, IDC_FRAMED_EDIT };

constexpr DialogItem kFramedItems[] = {
    {DialogItemKind::Static, IDC_PAGE_FRAME, "", 4, 4, 80, 40, SS_ETCHEDFRAME},
    {DialogItemKind::Edit, IDC_FRAMED_EDIT, "", 40, 50, 30, 12, ES_AUTOHSCROLL | WS_TABSTOP},
    {DialogItemKind::Button, IDOK, "OK", 4, 50, 30, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
};
constexpr DialogItem kFramedPageItems[] = {
    {DialogItemKind::Button, IDC_PAGE_DEFAULT, "page", 2, 2, 30, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
};
constexpr DialogTemplate kFramedTemplates[] = {
    {IDD_FRAMED, "framed", 90, 70, WS_POPUP | WS_CAPTION, nullptr, 9, kFramedItems,
     static_cast<int>(std::size(kFramedItems))},
    {IDD_FRAMED_PAGE, nullptr, 60, 30, WS_CHILD, nullptr, 9, kFramedPageItems,
     static_cast<int>(std::size(kFramedPageItems))},
};
const DialogTemplateRegistration kFramedRegistration(kFramedTemplates, 2);

class FramedPage : public CDialog {
public:
    std::vector<std::string>* log = nullptr;

protected:
    void OnPageDefault() { log->push_back("page"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(FramedPage, CDialog)
    ON_BN_CLICKED(IDC_PAGE_DEFAULT, &FramedPage::OnPageDefault)
END_MESSAGE_MAP()

class FramedDialog : public CDialog {
public:
    std::vector<std::string> log;
    FramedPage page;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        page.log = &log;
        page.Create(IDD_FRAMED_PAGE, GetDlgItem(IDC_PAGE_FRAME));
        page.ShowWindow(SW_SHOW);
        return TRUE;
    }
    void OnOK() override { log.push_back("ok"); }
};

TEST(CDialogTest, EnterPressesTheWindowsOwnDefaultButtonNotOneOnAPage)
{
    FramedDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_FRAMED));
    dialog.ShowWindow(SW_SHOW);
    FocusControl(&dialog, IDC_FRAMED_EDIT);
    PressKey(&dialog, VK_RETURN);
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"ok"}));
    dialog.DestroyWindow();
}

}  // namespace

// A modal dialog opened without a parent, and a message box without an owner, belong to the window
// that was active when they opened: the window manager is told to keep them in front of it, and
// when they close, the keyboard goes back to that window and the control that had it there.
namespace {

// Shows opener with the keyboard in its edit field, where a click puts it.
void ShowWithTheKeyboardInItsEdit(TestDialog& opener)
{
    ASSERT_TRUE(opener.Create(IDD_TEST));
    opener.ShowWindow(SW_SHOW);
    ProcessEvents();
    ClickAtCentre(opener.GetDlgItem(IDC_EDIT));
    ASSERT_EQ(CWnd::GetFocus(), opener.GetDlgItem(IDC_EDIT));
    ASSERT_EQ(QApplication::activeWindow(), opener.GetWidget());
}

}  // namespace

TEST(CDialogTest, DialogsBelongToTheWindowThatOpenedThemAndGiveItTheKeyboardBack)
{
    TestDialog opener;
    ASSERT_NO_FATAL_FAILURE(ShowWithTheKeyboardInItsEdit(opener));
    CWnd* edit = opener.GetDlgItem(IDC_EDIT);
    QWidget* openerWindow = opener.GetWidget();

    ModalScript script;
    QWindow* belongsTo = nullptr;
    bool hadTheKeyboard = false;
    script.Answer([&](CDialog& d) {
        ProcessEvents();
        belongsTo = d.GetWidget()->windowHandle()->transientParent();
        hadTheKeyboard = QApplication::activeWindow() == d.GetWidget();
        PressKey(&d, VK_ESCAPE);
        return 0;
    });
    TestDialog modal;
    EXPECT_EQ(modal.DoModal(), IDCANCEL);
    ProcessEvents();
    EXPECT_EQ(belongsTo, openerWindow->windowHandle());
    EXPECT_TRUE(hadTheKeyboard);
    EXPECT_EQ(QApplication::activeWindow(), openerWindow) << "after the modal dialog";
    EXPECT_EQ(CWnd::GetFocus(), edit) << "after the modal dialog";

    SetMessageBoxHook(nullptr);
    belongsTo = nullptr;
    hadTheKeyboard = false;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        ProcessEvents();
        belongsTo = box->windowHandle()->transientParent();
        hadTheKeyboard = QApplication::activeWindow() == box;
        TypeKey(&opener, VK_RETURN);
    });
    EXPECT_EQ(MessageBoxA(nullptr, "x", nullptr, MB_OK), IDOK);
    ProcessEvents();
    EXPECT_EQ(belongsTo, openerWindow->windowHandle());
    EXPECT_TRUE(hadTheKeyboard);
    EXPECT_EQ(QApplication::activeWindow(), openerWindow) << "after the message box";
    EXPECT_EQ(CWnd::GetFocus(), edit) << "after the message box";
    opener.DestroyWindow();
}

// A modeless window that belongs to another (a tool window) gives that window the keyboard back,
// with the control that had it there, when it goes while it has the keyboard: by its Cancel
// button, by Escape or by its close box. Hidden while another window has the keyboard, it takes
// the keyboard from nobody.
TEST(CDialogTest, AToolWindowThatGoesGivesTheKeyboardBackToTheWindowItBelongsTo)
{
    TestDialog opener;
    ASSERT_NO_FATAL_FAILURE(ShowWithTheKeyboardInItsEdit(opener));
    CWnd* edit = opener.GetDlgItem(IDC_EDIT);
    QWidget* openerWindow = opener.GetWidget();

    TestDialog tool;
    ASSERT_TRUE(tool.Create(IDD_TEST, &opener));
    const struct {
        const char* how;
        std::function<void()> close;
    } ways[] = {
        {"its Cancel button", [&] { ClickAtCentre(tool.GetDlgItem(IDCANCEL)); }},
        {"Escape", [&] { TypeKey(&tool, VK_ESCAPE); }},
        {"its close box", [&] { tool.GetWidget()->close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        tool.ShowWindow(SW_SHOW);
        ProcessEvents();
        ASSERT_EQ(QApplication::activeWindow(), tool.GetWidget()) << "the tool window has no keyboard";
        way.close();
        ProcessEvents();
        EXPECT_FALSE(tool.IsWindowVisible());
        EXPECT_EQ(QApplication::activeWindow(), openerWindow);
        EXPECT_EQ(CWnd::GetFocus(), edit);
    }

    // The keyboard is in another window when the tool window goes: it stays there.
    TestDialog other;
    ASSERT_TRUE(other.Create(IDD_TEST));
    tool.ShowWindow(SW_SHOW);
    other.ShowWindow(SW_SHOW);
    ProcessEvents();
    ClickAtCentre(other.GetDlgItem(IDC_EDIT));
    ASSERT_EQ(QApplication::activeWindow(), other.GetWidget());
    tool.ShowWindow(SW_HIDE);
    ProcessEvents();
    EXPECT_EQ(QApplication::activeWindow(), other.GetWidget());
    EXPECT_EQ(CWnd::GetFocus(), other.GetDlgItem(IDC_EDIT));
    other.DestroyWindow();
    tool.DestroyWindow();
    opener.DestroyWindow();
}

namespace {

// Makes the toolkit tell a window that it lost the keyboard only after it told it that it was
// hidden, as the two may come in either order: a loss of the keyboard that comes while the window
// is being hidden is held back and delivered once the hide is over.
class KeyboardLossAfterHide : public QObject {
public:
    explicit KeyboardLossAfterHide(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~KeyboardLossAfterHide() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object != m_window || event->type() != QEvent::WindowDeactivate) return false;
        if (!m_window->isHidden() || !m_window->isVisible()) return false;
        QCoreApplication::postEvent(m_window, new QEvent(QEvent::WindowDeactivate));
        return true;
    }

private:
    QWidget* m_window;
};

}  // namespace

// Whether a tool window gives the keyboard back is decided by whether it has the keyboard as it
// goes, whichever the toolkit tells it first: that it lost the keyboard or that it is hidden. What
// it heard of one going never makes a later hide, while another window has the keyboard, take the
// keyboard from that window.
TEST(CDialogTest, AToolWindowGivesTheKeyboardBackWhicheverItHearsFirstOfTheLossAndTheHide)
{
    TestDialog opener;
    ASSERT_NO_FATAL_FAILURE(ShowWithTheKeyboardInItsEdit(opener));
    CWnd* edit = opener.GetDlgItem(IDC_EDIT);
    QWidget* openerWindow = opener.GetWidget();
    TestDialog other;
    ASSERT_TRUE(other.Create(IDD_TEST));

    for (const bool lossFirst : {true, false}) {
        SCOPED_TRACE(lossFirst ? "the loss of the keyboard first" : "the hide first");
        TestDialog tool;
        ASSERT_TRUE(tool.Create(IDD_TEST, &opener));
        std::unique_ptr<KeyboardLossAfterHide> order;
        if (!lossFirst) order = std::make_unique<KeyboardLossAfterHide>(tool.GetWidget());
        tool.ShowWindow(SW_SHOW);
        ProcessEvents();
        ASSERT_EQ(QApplication::activeWindow(), tool.GetWidget()) << "the tool window has no keyboard";
        TypeKey(&tool, VK_ESCAPE);
        ProcessEvents();
        EXPECT_FALSE(tool.IsWindowVisible());
        EXPECT_EQ(QApplication::activeWindow(), openerWindow);
        EXPECT_EQ(CWnd::GetFocus(), edit);

        // Shown again from the opener, then hidden while another window has the keyboard: that
        // one keeps it.
        openerWindow->activateWindow();
        ProcessEvents();
        tool.ShowWindow(SW_SHOW);
        other.ShowWindow(SW_SHOW);
        ProcessEvents();
        ClickAtCentre(other.GetDlgItem(IDC_EDIT));
        ASSERT_EQ(QApplication::activeWindow(), other.GetWidget());
        tool.ShowWindow(SW_HIDE);
        ProcessEvents();
        EXPECT_EQ(QApplication::activeWindow(), other.GetWidget());
        EXPECT_EQ(CWnd::GetFocus(), other.GetDlgItem(IDC_EDIT));

        // The keyboard back in the opener's edit field for the next round.
        other.ShowWindow(SW_HIDE);
        openerWindow->activateWindow();
        ProcessEvents();
        edit->SetFocus();
        ASSERT_EQ(QApplication::activeWindow(), openerWindow);
        tool.DestroyWindow();
    }
    other.DestroyWindow();
    opener.DestroyWindow();
}
