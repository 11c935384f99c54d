// The layout check on small templates that each hold one kind of fault, beside one that holds none.
#include "CDialog.h"
#include "CSpinButtonCtrl.h"
#include "DialogTemplate.h"
#include "TemplateLayoutCheck.h"

#include <QFont>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum : int {
    IDD_GOOD = 9300,
    IDD_NARROW,
    IDD_LOW,
    IDD_WRAPPED,
    IDD_RADIO_NARROW,
    IDD_COVERED,
    IDD_EDGE,
    IDD_HOLDER,
    IDD_PAGE,
    IDD_TIGHT,
    IDD_EDITS,
    IDD_ON_TOP_LINE,
    IDD_ACROSS_SIDE,
    IDD_ON_FRAME,
    IDD_CELLS,
    IDD_LINED_PAGE,
    IDD_SIGNED,
    IDC_BOX = 9350,
    IDC_MOVED,
    IDC_NARROW_EDIT,
    IDC_NARROW_SPIN,
    IDC_WIDE_EDIT,
    IDC_WIDE_SPIN,
    IDC_PLAIN_EDIT,
    IDC_JOINT_EDIT,
    IDC_JOINT_SPIN,
    IDC_ANGLE_EDIT,
    IDC_ANGLE_SPIN,
};

constexpr DWORD kLabel = SS_LEFT;

constexpr DialogItem kGood[] = {
    {DialogItemKind::Button, -1, "枠", 4, 4, 120, 60, BS_GROUPBOX},
    {DialogItemKind::Static, -1, "横幅", 10, 18, 30, 8, kLabel},
    {DialogItemKind::Edit, -1, "", 42, 16, 30, 12, ES_AUTOHSCROLL},
    {DialogItemKind::Button, -1, "ﾁｪｯｸ", 10, 31, 50, 10, BS_AUTOCHECKBOX},
    {DialogItemKind::Button, -1, "円形", 10, 44, 50, 10, BS_AUTORADIOBUTTON},
    {DialogItemKind::Button, -1, "ｷｬﾝｾﾙ", 70, 44, 40, 14, BS_PUSHBUTTON},
};
// Two characters in the room of one.
constexpr DialogItem kNarrow[] = {{DialogItemKind::Static, -1, "横幅", 4, 4, 7, 8, kLabel}};
// Half a line high.
constexpr DialogItem kLow[] = {{DialogItemKind::Static, -1, "横幅", 4, 4, 40, 4, kLabel}};
// A wrapping label whose second line has no room.
constexpr DialogItem kWrapped[] = {{DialogItemKind::Static, -1, "文字間隔の補正", 4, 4, 30, 8, kLabel}};
// The radio button's circle leaves too little for its text.
constexpr DialogItem kRadioNarrow[] = {{DialogItemKind::Button, -1, "日本語", 4, 4, 18, 10, BS_AUTORADIOBUTTON}};
// The template overlaps two radio buttons so that the second covers the first one's text.
constexpr DialogItem kCovered[] = {
    {DialogItemKind::Button, -1, "日本語", 4, 4, 50, 10, BS_AUTORADIOBUTTON},
    {DialogItemKind::Button, -1, "欧文", 20, 4, 40, 10, BS_AUTORADIOBUTTON},
};
// A label running past the dialog's right edge.
constexpr DialogItem kEdge[] = {{DialogItemKind::Static, -1, "指定書体で", 30, 4, 60, 8, kLabel}};
// A group box holding a page, and a control that the code moves onto another.
constexpr DialogItem kHolder[] = {
    {DialogItemKind::Button, IDC_BOX, "機能", 4, 4, 120, 60, BS_GROUPBOX},
    {DialogItemKind::Static, IDC_MOVED, "", 4, 70, 20, 8, SS_BLACKFRAME},
};
// Texts a little wider than their room: narrowed to fit, not cut; one with room to spare as it is.
constexpr DialogItem kTight[] = {
    {DialogItemKind::Static, -1, "回数", 4, 4, 12, 8, kLabel},
    {DialogItemKind::Button, -1, "ざらざら", 4, 14, 32, 10, BS_AUTORADIOBUTTON},
    {DialogItemKind::Button, -1, "ｷﾞｻﾞｷﾞｻﾞ", 4, 26, 34, 10, BS_AUTOCHECKBOX},
    {DialogItemKind::Static, -1, "横幅", 4, 38, 40, 8, kLabel},
};
// Edit fields with spin controls of the range 0..100, one too narrow for "100" beside its arrows
// (which take their width from the edit), one wide enough; and one without a spin control, too
// narrow for the "13" it holds.
constexpr DWORD kSpin = UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS;
constexpr DialogItem kEdits[] = {
    {DialogItemKind::Edit, IDC_NARROW_EDIT, "", 4, 4, 20, 12, ES_CENTER | WS_TABSTOP},
    {DialogItemKind::UpDown, IDC_NARROW_SPIN, "", 24, 4, 10, 12, kSpin},
    {DialogItemKind::Edit, IDC_WIDE_EDIT, "", 4, 20, 40, 12, ES_CENTER | WS_TABSTOP},
    {DialogItemKind::UpDown, IDC_WIDE_SPIN, "", 44, 20, 10, 12, kSpin},
    {DialogItemKind::Edit, IDC_PLAIN_EDIT, "13", 4, 36, 7, 12, WS_TABSTOP},
};
constexpr DialogItem kPage[] = {{DialogItemKind::Static, -1, "粒子の粗さ", 2, 2, 60, 8, kLabel}};
// A radio button whose rectangle reaches onto the group box's top line, below the title.
constexpr DialogItem kOnTopLine[] = {
    {DialogItemKind::Button, -1, "方向", 4, 4, 120, 40, BS_GROUPBOX},
    {DialogItemKind::Button, -1, "横", 10, 10, 40, 10, BS_AUTORADIOBUTTON},
};
// An edit field running across the group box's right line.
constexpr DialogItem kAcrossSide[] = {
    {DialogItemKind::Button, -1, "方向", 4, 4, 80, 40, BS_GROUPBOX},
    {DialogItemKind::Edit, -1, "", 60, 22, 40, 12, ES_AUTOHSCROLL},
};
// A push button standing on a frame's bottom line.
constexpr DialogItem kOnFrame[] = {
    {DialogItemKind::Static, -1, "", 4, 4, 100, 40, SS_ETCHEDFRAME},
    {DialogItemKind::Button, -1, "OK", 20, 36, 40, 14, BS_PUSHBUTTON},
};
// Frames inside a frame, well clear of its lines, and a group box with room above its controls:
// nothing lies on a line.
constexpr DialogItem kCells[] = {
    {DialogItemKind::Static, -1, "", 4, 4, 100, 40, SS_ETCHEDFRAME},
    {DialogItemKind::Static, -1, "", 8, 8, 44, 32, SS_BLACKFRAME},
    {DialogItemKind::Static, -1, "", 56, 8, 44, 32, SS_BLACKFRAME},
    {DialogItemKind::Button, -1, "方向", 4, 48, 100, 30, BS_GROUPBOX},
    {DialogItemKind::Button, -1, "横", 10, 62, 40, 10, BS_AUTORADIOBUTTON},
};
// Two fields with arrows of the range 0..64: one with room for "64" but not for a typed "-64", one
// with room for both.
constexpr DialogItem kSigned[] = {
    {DialogItemKind::Edit, IDC_JOINT_EDIT, "", 4, 4, 18, 12, ES_CENTER | ES_AUTOHSCROLL | WS_TABSTOP},
    {DialogItemKind::UpDown, IDC_JOINT_SPIN, "", 22, 4, 9, 12, kSpin},
    {DialogItemKind::Edit, IDC_ANGLE_EDIT, "", 4, 20, 28, 12, ES_CENTER | ES_AUTOHSCROLL | WS_TABSTOP},
    {DialogItemKind::UpDown, IDC_ANGLE_SPIN, "", 32, 20, 10, 12, kSpin},
};
// A page whose first control stands at its top edge.
constexpr DialogItem kLinedPage[] = {{DialogItemKind::Button, -1, "縦", 0, 0, 40, 10, BS_AUTORADIOBUTTON}};

constexpr DialogTemplate kTemplates[] = {
    {IDD_GOOD, "good", 130, 70, WS_POPUP | WS_CAPTION, "ＭＳ Ｐゴシック", 9, kGood, 6},
    {IDD_NARROW, "narrow", 60, 20, WS_POPUP | WS_CAPTION, "ＭＳ Ｐゴシック", 9, kNarrow, 1},
    {IDD_LOW, "low", 60, 20, WS_POPUP | WS_CAPTION, "ＭＳ Ｐゴシック", 9, kLow, 1},
    {IDD_WRAPPED, "wrapped", 60, 20, WS_POPUP | WS_CAPTION, "ＭＳ Ｐゴシック", 9, kWrapped, 1},
    {IDD_RADIO_NARROW, "radio", 60, 20, WS_POPUP | WS_CAPTION, "ＭＳ Ｐゴシック", 9, kRadioNarrow, 1},
    {IDD_COVERED, "covered", 70, 20, WS_POPUP | WS_CAPTION, "ＭＳ Ｐゴシック", 9, kCovered, 2},
    {IDD_EDGE, "edge", 60, 20, WS_POPUP | WS_CAPTION, "ＭＳ Ｐゴシック", 9, kEdge, 1},
    {IDD_HOLDER, "holder", 130, 80, WS_POPUP | WS_CAPTION, "ＭＳ Ｐゴシック", 9, kHolder, 2},
    {IDD_PAGE, nullptr, 100, 40, WS_CHILD, "ＭＳ Ｐゴシック", 9, kPage, 1},
    {IDD_TIGHT, "tight", 60, 50, WS_POPUP | WS_CAPTION, "ＭＳ Ｐゴシック", 9, kTight, 4},
    {IDD_EDITS, "edits", 70, 52, WS_POPUP | WS_CAPTION, "ＭＳ Ｐゴシック", 9, kEdits, 5},
    {IDD_ON_TOP_LINE, "top line", 130, 50, WS_POPUP | WS_CAPTION, "ＭＳ Ｐゴシック", 9, kOnTopLine, 2},
    {IDD_ACROSS_SIDE, "side", 130, 50, WS_POPUP | WS_CAPTION, "ＭＳ Ｐゴシック", 9, kAcrossSide, 2},
    {IDD_ON_FRAME, "frame", 130, 60, WS_POPUP | WS_CAPTION, "ＭＳ Ｐゴシック", 9, kOnFrame, 2},
    {IDD_CELLS, "cells", 110, 84, WS_POPUP | WS_CAPTION, "ＭＳ Ｐゴシック", 9, kCells, 5},
    {IDD_LINED_PAGE, nullptr, 50, 14, WS_CHILD, "ＭＳ Ｐゴシック", 9, kLinedPage, 1},
    {IDD_SIGNED, "signed", 60, 40, WS_POPUP | WS_CAPTION, "ＭＳ Ｐゴシック", 9, kSigned, 4},
};
const DialogTemplateRegistration kRegistration(kTemplates, static_cast<int>(std::size(kTemplates)));

std::vector<std::string> FaultsOf(int id)
{
    CDialog dialog;
    EXPECT_TRUE(dialog.Create(static_cast<UINT>(id)));
    return TemplateLayoutFaults(dialog);
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

TEST(TemplateLayoutCheckTest, AWellLaidOutTemplateHasNoFault)
{
    EXPECT_EQ(Joined(FaultsOf(IDD_GOOD)), "");
}

TEST(TemplateLayoutCheckTest, EachKindOfCutTextIsFound)
{
    const struct {
        int id;
        const char* expected;  // a piece of the one fault reported
    } cases[] = {
        {IDD_NARROW, "\"横幅\": its text shows"},
        {IDD_LOW, "\"横幅\": its text shows"},
        {IDD_WRAPPED, "\"文字間隔の補正\": its text shows"},
        {IDD_RADIO_NARROW, "\"日本語\": its text shows"},
        {IDD_COVERED, "draw over each other's text"},
        {IDD_EDGE, "leaves the dialog"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> faults = FaultsOf(c.id);
        const std::string all = Joined(faults);
        EXPECT_NE(all.find(c.expected), std::string::npos) << c.id << ":\n" << all;
    }
}

TEST(TemplateLayoutCheckTest, ATextALittleTooWideIsNarrowedToFitWhole)
{
    CDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_TIGHT));
    EXPECT_EQ(Joined(TemplateLayoutFaults(dialog)), "");
    std::vector<int> stretches;
    for (QObject* child : dialog.GetWidget()->children())
        if (child->isWidgetType()) stretches.push_back(static_cast<QWidget*>(child)->font().stretch());
    ASSERT_EQ(stretches.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_LT(stretches[i], 100) << i;
        EXPECT_GE(stretches[i], 66) << i;
    }
    EXPECT_TRUE(stretches[3] == 100 || stretches[3] == QFont::AnyStretch) << stretches[3];
    // A longer text set later is fitted too; one that would need more than a third less stays wide
    // and is reported.
    CWnd* label = CWnd::FromWidget(static_cast<QWidget*>(dialog.GetWidget()->children().at(3)));
    label->SetWindowText("横幅の値を設定");
    EXPECT_LT(label->GetWidget()->font().stretch(), 100);
    EXPECT_EQ(Joined(TemplateLayoutFaults(dialog)).find("its text shows"), std::string::npos) << Joined(TemplateLayoutFaults(dialog));
    label->SetWindowText("横幅の値を設定する欄の幅");
    EXPECT_NE(Joined(TemplateLayoutFaults(dialog)).find("its text shows"), std::string::npos);
}

TEST(TemplateLayoutCheckTest, APageOnItsBoxTitleAndAMovedControlAreFound)
{
    CDialog holder;
    ASSERT_TRUE(holder.Create(IDD_HOLDER));
    EXPECT_EQ(Joined(TemplateLayoutFaults(holder)), "");
    CDialog page;
    ASSERT_TRUE(page.Create(IDD_PAGE, holder.GetDlgItem(IDC_BOX)));
    // At the box's top left corner the label sits on the frame line and the title.
    page.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    page.ShowWindow(SW_SHOW);
    EXPECT_NE(Joined(TemplateLayoutFaults(page)).find("leaves the free room"), std::string::npos);
    // Well inside the box, below its title, it is whole.
    page.SetWindowPos(nullptr, 20, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(Joined(TemplateLayoutFaults(page)), "");
    // The frame moved by the code onto the box, which the template keeps apart from it.
    holder.GetDlgItem(IDC_MOVED)->MoveWindow(10, 10, 20, 20);
    EXPECT_NE(Joined(TemplateLayoutFaults(holder)).find("which the template keeps apart"), std::string::npos);
}

// Counts the change notifications of its edits.
class CountingDialog : public CDialog {
public:
    int changes = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (HIWORD(wParam) == EN_CHANGE) ++changes;
        return CDialog::OnCommand(wParam, lParam);
    }
};

// An edit field must show the widest value it is made for: the check paints it in the field and
// finds ink of "100" cut where the arrows leave too little room, and "13" cut in a field too narrow
// for it. It leaves the fields as they were and tells the dialog of no change.
TEST(TemplateLayoutCheckTest, EditFieldsTooNarrowForTheirWidestValueAreFound)
{
    CountingDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_EDITS));
    for (int id : {IDC_NARROW_SPIN, IDC_WIDE_SPIN}) {
        auto* spin = dynamic_cast<CSpinButtonCtrl*>(dialog.GetDlgItem(id));
        ASSERT_NE(spin, nullptr);
        spin->SetRange32(0, 100);
        spin->SetPos32(7);
    }
    dialog.changes = 0;
    const std::string all = Joined(TemplateLayoutFaults(dialog));
    EXPECT_NE(all.find("control 9352 \"\" showing \"100\": its text shows"), std::string::npos) << all;
    EXPECT_NE(all.find("control 9356 \"13\" showing \"13\": its text shows"), std::string::npos) << all;
    EXPECT_EQ(all.find("control 9354"), std::string::npos) << all;
    EXPECT_EQ(dialog.changes, 0);
    EXPECT_EQ(dialog.GetDlgItemInt(IDC_NARROW_EDIT), 7u);
    EXPECT_EQ(dialog.GetDlgItemInt(IDC_PLAIN_EDIT), 13u);
    // Made wide enough, the field shows "100" whole.
    QWidget* plain = dialog.GetDlgItem(IDC_PLAIN_EDIT)->GetWidget();
    plain->resize(60, plain->height());
    EXPECT_EQ(Joined(TemplateLayoutFaults(dialog)).find("control 9356"), std::string::npos);
}

// A field must also show a minus typed before the widest number of its range: "-64" typed into a
// field of 0..64 with room for "64" only would show as "64".
TEST(TemplateLayoutCheckTest, AFieldTooNarrowForATypedMinusIsFound)
{
    CDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_SIGNED));
    for (int id : {IDC_JOINT_SPIN, IDC_ANGLE_SPIN}) {
        auto* spin = dynamic_cast<CSpinButtonCtrl*>(dialog.GetDlgItem(id));
        ASSERT_NE(spin, nullptr);
        spin->SetRange32(0, 64);
        spin->SetPos32(1);
    }
    const std::vector<std::string> faults = TemplateLayoutFaults(dialog);
    ASSERT_EQ(faults.size(), 1u) << Joined(faults);
    EXPECT_NE(faults[0].find("control 9357 \"\" showing \"-64\": its text shows"), std::string::npos) << faults[0];
    EXPECT_EQ(dialog.GetDlgItemInt(IDC_JOINT_EDIT), 1u);
}

// A control whose rectangle reaches onto a group box's or a frame's line, or runs across one, is
// found; controls and frames inside a frame or box, clear of its lines, are not.
TEST(TemplateLayoutCheckTest, AControlOnTheLinesOfAGroupBoxOrFrameIsFound)
{
    const struct {
        int id;
        const char* control;    // the control found on the lines, or "" for no fault
        const char* container;  // whose lines it lies on
    } cases[] = {
        {IDD_ON_TOP_LINE, "control -1 \"横\" (", "lies on the lines of template 9311, control -1 \"方向\" ("},
        {IDD_ACROSS_SIDE, "control -1 \"\" (", "lies on the lines of template 9312, control -1 \"方向\" ("},
        {IDD_ON_FRAME, "control -1 \"OK\" (", "lies on the lines of template 9313, control -1 \"\" ("},
        {IDD_CELLS, "", ""},
        {IDD_GOOD, "", ""},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> faults = FaultsOf(c.id);
        if (!*c.control) {
            EXPECT_EQ(Joined(faults), "") << c.id;
            continue;
        }
        ASSERT_EQ(faults.size(), 1u) << c.id << ":\n" << Joined(faults);
        EXPECT_NE(faults[0].find(c.control), std::string::npos) << faults[0];
        EXPECT_NE(faults[0].find(c.container), std::string::npos) << faults[0];
    }
}

// A page's control on the line of the group box the page sits in is found; lower down, clear of the
// box's title and line, the page has no fault.
TEST(TemplateLayoutCheckTest, APageControlOnItsBoxLineIsFound)
{
    CDialog holder;
    ASSERT_TRUE(holder.Create(IDD_HOLDER));
    CDialog page;
    ASSERT_TRUE(page.Create(IDD_LINED_PAGE, holder.GetDlgItem(IDC_BOX)));
    page.ShowWindow(SW_SHOW);
    const std::string expected = "lies on the lines of the box the page sits in";
    // Across the box's left line, and where the title's line runs.
    for (const POINT at : {POINT{0, 40}, POINT{20, 10}}) {
        page.SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        EXPECT_NE(Joined(TemplateLayoutFaults(page)).find(expected), std::string::npos) << at.x << "," << at.y;
    }
    page.SetWindowPos(nullptr, 20, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(Joined(TemplateLayoutFaults(page)), "");
}

}  // namespace
