// Drop-down boxes as a person sees and works them: the closed field of an owner-drawn box shows the
// chosen entry as its owner draws it, the opened list shows where the arrow keys are and Return
// takes that entry, a box with an edit field opens its list on the entry its text begins, and an
// opened list that must scroll shows whole entries. Input goes to the top-level window at a
// position, keys to the window that has the keyboard.
#include "CComboBox.h"
#include "CDialog.h"
#include "ControlTour.h"
#include "DialogDriver.h"
#include "DialogTemplate.h"
#include "Gdi.h"
#include "PaintCounter.h"
#include "PlatformTesting.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum : int {
    IDD_BOXES = 9800,
    IDC_DRAWN = 9801,
    IDC_SIZES,
    IDC_LONG,
    IDC_AFTER,
};

constexpr DialogItem kItems[] = {
    {DialogItemKind::ComboBox, IDC_DRAWN, "", 8, 8, 80, 80,
     CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_TABSTOP},
    {DialogItemKind::ComboBox, IDC_SIZES, "", 100, 8, 40, 80,
     CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP},
    {DialogItemKind::ComboBox, IDC_LONG, "", 8, 40, 80, 80,
     CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {DialogItemKind::Button, IDC_AFTER, "after", 100, 40, 40, 14, BS_PUSHBUTTON | WS_TABSTOP},
};
constexpr DialogTemplate kTemplates[] = {
    {IDD_BOXES, "boxes", 160, 70, WS_POPUP | WS_CAPTION, nullptr, 9, kItems,
     static_cast<int>(std::size(kItems))},
};
const DialogTemplateRegistration kRegistration(kTemplates, 1);

// The colours the owner paints: each entry in its own colour, the entry with the focus (ODA_FOCUS)
// in the focus colour.
const COLORREF kEntryColours[] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 220)};
constexpr COLORREF kFocusColour = RGB(250, 200, 0);

struct Drawn {
    int item;
    UINT action;
    UINT state;
};

class BoxDialog : public CDialog {
public:
    BoxDialog() : CDialog(IDD_BOXES) {}
    std::vector<Drawn> drawn;
    std::vector<int> chosen;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        auto* drawnBox = static_cast<CComboBox*>(GetDlgItem(IDC_DRAWN));
        for (int i = 0; i < 3; ++i) {
            drawnBox->AddString("");
            drawnBox->SetItemData(i, static_cast<DWORD_PTR>(i));
        }
        auto* sizes = static_cast<CComboBox*>(GetDlgItem(IDC_SIZES));
        for (const char* s : {"160", "240", "320", "480", "640"}) sizes->AddString(s);
        auto* longList = static_cast<CComboBox*>(GetDlgItem(IDC_LONG));
        for (int i = 0; i < 300; ++i) longList->AddString(("entry " + std::to_string(i)).c_str());
        return TRUE;
    }
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item)
    {
        if (id != IDC_DRAWN) return;
        drawn.push_back({static_cast<int>(item->itemID), item->itemAction, item->itemState});
        CDC* dc = CDC::FromHandle(item->hDC);
        if (static_cast<int>(item->itemID) < 0) return;
        const bool focus = (item->itemAction & ODA_FOCUS) && (item->itemState & ODS_FOCUS);
        dc->FillSolidRect(&item->rcItem, focus ? kFocusColour : kEntryColours[item->itemData % 3]);
    }
    void OnDrawnChange()
    {
        chosen.push_back(static_cast<CComboBox*>(GetDlgItem(IDC_DRAWN))->GetCurSel());
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BoxDialog, CDialog)
ON_WM_DRAWITEM()
ON_CBN_SELCHANGE(IDC_DRAWN, &BoxDialog::OnDrawnChange)
END_MESSAGE_MAP()

// A shown, active instance.
struct Shown {
    BoxDialog dialog;
    Shown()
    {
        EXPECT_TRUE(dialog.Create(IDD_BOXES));
        dialog.ShowWindow(SW_SHOW);
        dialog.GetWidget()->activateWindow();
        ProcessEvents();
    }
    ~Shown()
    {
        for (int guard = 0; guard < 4 && QApplication::activePopupWidget(); ++guard)
            TypeKey(&dialog, VK_ESCAPE);
        dialog.DestroyWindow();
    }
    QComboBox* Box(int id) { return qobject_cast<QComboBox*>(dialog.GetDlgItem(id)->GetWidget()); }
};

// What the screen shows of widget now, from the toolkit's own store of its window's pixels.
QImage OnScreen(QWidget* widget)
{
    QWidget* top = widget->window();
    const QPoint at = widget->mapTo(top, QPoint(0, 0));
    return top->screen()
        ->grabWindow(top->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

bool Shows(const QImage& shot, COLORREF colour)
{
    const QRgb wanted = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) == wanted) return true;
    return false;
}

// Opens the list of box id with a click, as a person does: on the box, or on the arrow at its right
// end where the box has an edit field.
QAbstractItemView* OpenList(Shown& s, int id)
{
    QWidget* box = s.Box(id);
    const QPoint inBox = s.Box(id)->isEditable() ? QPoint(box->width() - 5, box->height() / 2)
                                                 : box->rect().center();
    const QPoint at = box->mapTo(box->window(), inBox);
    QTest::mouseClick(s.dialog.GetWidget()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    ProcessEvents();
    QAbstractItemView* list = s.Box(id)->view();
    return QApplication::activePopupWidget() && list->isVisible() ? list : nullptr;
}

// The entry the opened list marks as the one Return takes: its current entry, when it has one.
int MarkedEntry(QAbstractItemView* list)
{
    const QModelIndex current = list->currentIndex();
    return current.isValid() && list->selectionModel()->isSelected(current) ? current.row() : -1;
}

TEST(CComboBoxTest, TheClosedFieldOfAnOwnerDrawnBoxShowsTheChosenEntryAsTheOwnerDrawsIt)
{
    Shown s;
    auto* box = static_cast<CComboBox*>(s.dialog.GetDlgItem(IDC_DRAWN));
    QWidget* widget = box->GetWidget();
    struct Case {
        int chosen;
        COLORREF shown;  // 0: no entry colour at all
    };
    for (const Case& c : {Case{1, kEntryColours[1]}, Case{2, kEntryColours[2]}, Case{-1, 0},
                          Case{0, kEntryColours[0]}}) {
        SCOPED_TRACE(c.chosen);
        s.dialog.drawn.clear();
        box->SetCurSel(c.chosen);
        ProcessEvents();
        const QImage shot = OnScreen(widget);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Shows(shot, kEntryColours[i]), c.shown == kEntryColours[i]) << i;
        // The field is drawn as the field, for the chosen entry (none: -1).
        bool field = false;
        for (const Drawn& d : s.dialog.drawn)
            if (d.state & ODS_COMBOBOXEDIT) {
                field = true;
                EXPECT_EQ(d.item, c.chosen);
            }
        EXPECT_TRUE(field);
    }

    // With the focus the field is drawn selected and with the focus; a focus that the keyboard
    // moved there also shows the focus rectangle, which the owner does not draw itself.
    const QImage unfocused = OnScreen(widget);
    FocusControl(&s.dialog, IDC_AFTER);
    s.dialog.drawn.clear();
    TypeKey(&s.dialog, VK_TAB, MK_SHIFT);
    TypeKey(&s.dialog, VK_TAB, MK_SHIFT);
    TypeKey(&s.dialog, VK_TAB, MK_SHIFT);
    ASSERT_EQ(QApplication::focusWidget(), widget);
    ProcessEvents();
    ASSERT_FALSE(s.dialog.drawn.empty());
    const Drawn& last = s.dialog.drawn.back();
    EXPECT_EQ(last.item, 0);
    EXPECT_EQ(last.state & (ODS_COMBOBOXEDIT | ODS_SELECTED | ODS_FOCUS | ODS_NOFOCUSRECT),
              ODS_COMBOBOXEDIT | ODS_SELECTED | ODS_FOCUS);
    const QImage focused = OnScreen(widget);
    EXPECT_TRUE(Shows(focused, kEntryColours[0]));
    EXPECT_NE(focused, unfocused);
    // Drawn once, the box and its owner rest.
    EXPECT_EQ(PaintsAtRest(&s.dialog, 300), "");
}

// The opened list marks the entry the field shows, the arrow keys move the mark and the owner is
// told which entry has the focus; Return takes the marked entry.
TEST(CComboBoxTest, TheOpenedListMarksTheEntryTheArrowKeysReachAndReturnTakesIt)
{
    Shown s;
    auto* box = static_cast<CComboBox*>(s.dialog.GetDlgItem(IDC_DRAWN));
    box->SetCurSel(1);
    QAbstractItemView* list = OpenList(s, IDC_DRAWN);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(MarkedEntry(list), 1);
    auto focusShownOn = [&](int entry) {
        const QImage shot = OnScreen(list->viewport());
        const QRect rect = list->visualRect(list->model()->index(entry, 0));
        const QRgb wanted =
            qRgb(GetRValue(kFocusColour), GetGValue(kFocusColour), GetBValue(kFocusColour));
        return shot.pixel(rect.center()) == wanted;
    };
    EXPECT_TRUE(focusShownOn(1));
    EXPECT_FALSE(focusShownOn(0));
    s.dialog.drawn.clear();
    TypeKey(&s.dialog, VK_DOWN);
    EXPECT_EQ(MarkedEntry(list), 2);
    bool toldFocus = false;
    for (const Drawn& d : s.dialog.drawn)
        if (d.item == 2 && (d.action & ODA_FOCUS) && (d.state & ODS_FOCUS)) toldFocus = true;
    EXPECT_TRUE(toldFocus);
    EXPECT_TRUE(focusShownOn(2));
    EXPECT_FALSE(focusShownOn(1));
    TypeKey(&s.dialog, VK_UP);
    TypeKey(&s.dialog, VK_UP);
    EXPECT_EQ(MarkedEntry(list), 0);
    EXPECT_TRUE(s.dialog.chosen.empty());
    TypeKey(&s.dialog, VK_RETURN);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(box->GetCurSel(), 0);
    EXPECT_EQ(s.dialog.chosen, std::vector<int>{0});
}

// A box with an edit field opens its list on the first entry its text begins, whatever entry was
// chosen before; with no such entry nothing is marked, so Return leaves the text alone.
TEST(CComboBoxTest, ABoxWithAnEditFieldOpensItsListOnTheEntryItsTextBegins)
{
    struct Case {
        const char* text;
        int marked;
    };
    const Case cases[] = {{"320", 2}, {"64", 4}, {"1", 0}, {"999", -1}, {"", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Shown s;
        auto* box = static_cast<CComboBox*>(s.dialog.GetDlgItem(IDC_SIZES));
        box->SetCurSel(0);
        box->SetWindowText(c.text);
        QAbstractItemView* list = OpenList(s, IDC_SIZES);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(MarkedEntry(list), c.marked);
        TypeKey(&s.dialog, VK_RETURN);
        EXPECT_EQ(std::string(box->GetWindowText().GetString()),
                  c.marked >= 0 ? s.Box(IDC_SIZES)->itemText(c.marked).toStdString()
                                : std::string(c.text));
    }
}

// An opened list with more entries than it has room for shows whole entries only: none is cut by
// its lower edge, at the top of the list, in the middle and at its end.
TEST(CComboBoxTest, AnOpenedListThatScrollsShowsWholeEntries)
{
    for (int chosen : {0, 150, 299}) {
        SCOPED_TRACE(chosen);
        Shown s;
        static_cast<CComboBox*>(s.dialog.GetDlgItem(IDC_LONG))->SetCurSel(chosen);
        QAbstractItemView* list = OpenList(s, IDC_LONG);
        ASSERT_NE(list, nullptr);
        const int height = list->viewport()->height();
        const QModelIndex bottom = list->indexAt(QPoint(4, height - 1));
        ASSERT_TRUE(bottom.isValid());
        const QRect rect = list->visualRect(bottom);
        EXPECT_EQ(rect.bottom(), height - 1) << "the last entry in view is cut";
        EXPECT_TRUE(list->visualRect(list->currentIndex()).intersected(list->viewport()->rect()) ==
                    list->visualRect(list->currentIndex()));
    }
}

}  // namespace
