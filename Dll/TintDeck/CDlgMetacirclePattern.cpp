/*
 * Lays out the density pattern page, carries its settings into an FZEffectDensityPattern record
 * and can draw them at random. The chosen list entry is turned into a type number through its
 * text, and that number decides which groups of controls are enabled and whether the remote shows
 * its image or its colour panel. GetEffect reads the controls when called; with the random box
 * checked it first has RandomizeSettings write new values into them, so the page shows what the
 * record received. The border colour is the one setting kept in a member, since no control can
 * hold it.
 */
#include "CDlgMetacirclePattern.h"

#include <algorithm>
#include <cstring>

#include "CButton.h"
#include "CColorDialog.h"
#include "CListBox.h"
#include "CScrollBar.h"
#include "CSpinButtonCtrl.h"
#include "DialogTemplate.h"
#include "DllMessages.h"
#include "FColor.h"
#include "FColorSwatch.h"
#include "FRandom.h"
#include "FZEffectDensityPattern.h"
#include "OwnerDrawFocus.h"
#include "PageBar.h"
#include "TintDeckIds.h"

BEGIN_MESSAGE_MAP(CDlgMetacirclePattern, CDialog)
ON_BN_CLICKED(IDC_DENS_BORDER_COLOR, &CDlgMetacirclePattern::OnButtonColor)
ON_WM_DRAWITEM()
ON_WM_HSCROLL()
ON_LBN_SELCHANGE(IDC_DENS_TYPE, &CDlgMetacirclePattern::OnSelchangePatternType)
END_MESSAGE_MAP()

namespace {

// An automatic radio button clears the others of its group. The group runs from the WS_GROUP on
// IDC_DENS_FADE_NONE up to the one on IDC_DENS_INVERT, so the four fading buttons must stay
// together in kItems.
constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kBar = SBS_HORZ | WS_TABSTOP;
constexpr DWORD kSpin = UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_TABSTOP;

// Each edit is followed by its up-down control, which takes the edit as its buddy.
constexpr DialogItem kItems[] = {
    {DialogItemKind::Static, -1, "模様のﾀｲﾌﾟ", 2, 5, 66, 10, SS_LEFT},
    {DialogItemKind::ListBox, IDC_DENS_TYPE, "", 2, 15, 66, 42,
     LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {DialogItemKind::Button, IDC_DENS_RANDOM, "ﾗﾝﾀﾞﾑな設定", 2, 59, 66, 10, kCheck},
    {DialogItemKind::Static, -1, "基準点の数", 70, 6, 42, 10, SS_LEFT},
    {DialogItemKind::Edit, IDC_DENS_POINTS, "", 112, 5, 28, 11, kEdit},
    {DialogItemKind::UpDown, IDC_DENS_POINTS_SPIN, "", 140, 5, 10, 11, kSpin},
    {DialogItemKind::Static, IDC_DENS_ISOLINE_LABEL, "等値線の幅", 70, 17, 42, 10, SS_LEFT},
    {DialogItemKind::Edit, IDC_DENS_ISOLINE, "", 112, 16, 28, 11, kEdit},
    {DialogItemKind::UpDown, IDC_DENS_ISOLINE_SPIN, "", 140, 16, 10, 11, kSpin},
    {DialogItemKind::Static, IDC_DENS_RAYS_LABEL, "放射線の数", 70, 28, 42, 10, SS_LEFT},
    {DialogItemKind::Edit, IDC_DENS_RAYS, "", 112, 27, 28, 11, kEdit},
    {DialogItemKind::UpDown, IDC_DENS_RAYS_SPIN, "", 140, 27, 10, 11, kSpin},
    {DialogItemKind::Static, IDC_DENS_IMAGE_SIZE_LABEL, "画像ｻｲｽﾞ", 70, 39, 42, 10, SS_LEFT},
    {DialogItemKind::Edit, IDC_DENS_IMAGE_SIZE, "", 112, 38, 28, 11, kEdit},
    {DialogItemKind::UpDown, IDC_DENS_IMAGE_SIZE_SPIN, "", 140, 38, 10, 11, kSpin},
    {DialogItemKind::Static, IDC_DENS_SWIRL_LABEL, "渦巻き", 70, 49, 34, 10, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_DENS_SWIRL, "", 104, 49, 46, 9, kBar},
    {DialogItemKind::Static, -1, "ざらつき", 70, 59, 34, 10, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_DENS_ROUGHNESS, "", 104, 59, 46, 9, kBar},
    {DialogItemKind::Button, IDC_DENS_BORDER_GROUP, "境界線", 2, 69, 149, 44, BS_GROUPBOX},
    {DialogItemKind::Static, IDC_DENS_BORDER_COLOR_LABEL, "色", 6, 82, 10, 10, SS_LEFT},
    {DialogItemKind::Button, IDC_DENS_BORDER_COLOR, "", 17, 81, 24, 11,
     BS_OWNERDRAW | WS_TABSTOP},
    {DialogItemKind::Static, IDC_DENS_BORDER_WIDTH_LABEL, "幅", 46, 82, 10, 10, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_DENS_BORDER_WIDTH, "", 58, 82, 88, 9, kBar},
    {DialogItemKind::Static, IDC_DENS_FADING_LABEL, "ぼかし方向", 6, 93, 44, 10, SS_LEFT},
    {DialogItemKind::Button, IDC_DENS_FADE_NONE, "ぼかさない", 52, 93, 52, 9, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_DENS_FADE_BOTH, "両側", 106, 93, 40, 9, kRadio},
    {DialogItemKind::Button, IDC_DENS_FADE_INSIDE, "内側/時計周り", 6, 103, 66, 9, kRadio},
    {DialogItemKind::Button, IDC_DENS_FADE_OUTSIDE, "外側/反時計周り", 74, 103, 74, 9, kRadio},
    {DialogItemKind::Button, IDC_DENS_INVERT, "境界色と模様色を反転", 2, 114, 100, 9,
     kCheck | WS_GROUP},
    {DialogItemKind::Button, IDC_DENS_JAGGIES, "ｷﾞｻﾞｷﾞｻﾞを取り除く", 2, 123, 100, 9, kCheck},
};

constexpr DialogTemplate kTemplates[] = {
    {static_cast<int>(IDD_METACIRCLE_PATTERN), nullptr, 153, 132, WS_CHILD, "ＭＳ Ｐゴシック", 9,
     kItems, static_cast<int>(sizeof(kItems) / sizeof(kItems[0]))},
};

const DialogTemplateRegistration g_templates(kTemplates, 1);

// Ties a list text to its type number. The two orders differ: the seventh entry is type 11 and the
// eighth type 10, so a list position must not be used as a type.
struct PatternName {
    const char* text;
    int type;
};

// The list's entries in their order.
constexpr PatternName kListed[] = {
    {"ｸﾞﾗﾃﾞｰｼｮﾝ", 1}, {"等値線", 2},       {"放射線", 3},     {"等値線と放射線", 4},
    {"ﾁｪｯｸ", 5},       {"水玉", 6},         {"ぎざぎざ", 11},  {"ゆらぎ", 10},
    {"画像-ｾﾙ", 13},   {"画像-ﾀｲﾙ", 14},   {"画像-万華鏡", 15},
};
// Types the lookup knows although the list does not offer them.
constexpr PatternName kUnlisted[] = {
    {"四角形縞模様", 7}, {"円形縞模様", 8}, {"ﾚﾝｶﾞ", 9}, {"髪の毛", 12}};

// The three picture types come last in the list.
constexpr int kImageEntries = 3;

// These are the types of the last three entries of kListed. A further picture type needs a change
// here, in that list and in kImageEntries.
bool IsImageType(int type) { return type >= 13 && type <= 15; }

CScrollBar* Bar(const CWnd* page, int id) { return static_cast<CScrollBar*>(page->GetDlgItem(id)); }

int BarPos(const CWnd* page, int id)
{
    CScrollBar* bar = Bar(page, id);
    return bar ? bar->GetScrollPos() : 0;
}

// A missing bar gives 0, which BarFraction treats as a bar without a range.
int BarMax(const CWnd* page, int id)
{
    int lower = 0;
    int upper = 0;
    if (CScrollBar* bar = Bar(page, id)) bar->GetScrollRange(&lower, &upper);
    return upper;
}

// The position over the bar's maximum, 0 .. 1.
float BarFraction(const CWnd* page, int id)
{
    const int upper = BarMax(page, id);
    // A maximum of 0 gives 0 and avoids the division. The border width bar at its starting
    // position 3 of 20 gives 0.15.
    return upper > 0 ? static_cast<float>(BarPos(page, id)) / static_cast<float>(upper) : 0.0f;
}

// Range before position, so that the position is not cut to the old limits; only the second call
// repaints.
void SetBar(CWnd* page, int id, int lower, int upper, int pos)
{
    if (CScrollBar* bar = Bar(page, id)) {
        bar->SetScrollRange(lower, upper, FALSE);
        bar->SetScrollPos(pos, TRUE);
    }
}

void SetSpin(CWnd* page, int id, int lower, int upper, int pos)
{
    if (auto* spin = static_cast<CSpinButtonCtrl*>(page->GetDlgItem(id))) {
        spin->SetRange(static_cast<short>(lower), static_cast<short>(upper));
        spin->SetPos(pos);
    }
}

// The container the page sits in: its frame control's parent.
CWnd* Remote(const CWnd* page)
{
    // Null when either parent is absent, so callers test the result before they send a message.
    CWnd* frame = page->GetParent();
    return frame ? frame->GetParent() : nullptr;
}

// Whether a group of controls is enabled, by type; the columns of the table below.
enum Group {
    // This order is shared by the columns of EnableRow::on and the rows of kGroupControls. A new
    // group goes before kGroups and needs its place in both tables.
    kIsoline,
    kRays,
    kSwirl,
    kBorderColor,
    kBorderWidth,
    kFading,
    kInvert,
    kImageSize,
    kGroups
};

// The two types are single values and not the ends of a range: {4, 6} leaves out 5, which has a
// row of its own, and {11, 13} leaves out 12. A row for one type names it twice.
struct EnableRow {
    int types[2];
    bool on[kGroups];
};

constexpr EnableRow kEnableRows[] = {
    {{1, 10}, {true, false, false, false, false, false, false, false}},
    {{2, 2}, {true, false, false, true, true, true, true, false}},
    {{3, 3}, {false, true, true, true, true, true, true, false}},
    {{4, 6}, {true, true, true, true, true, true, true, false}},
    {{5, 5}, {true, true, true, true, false, false, true, false}},
    {{7, 8}, {true, true, true, true, true, false, false, false}},
    {{9, 9}, {true, true, true, false, false, false, true, false}},
    {{11, 13}, {true, true, true, false, false, false, false, false}},
    {{14, 15}, {false, false, true, false, false, false, false, true}},
};
// Taken by type 12 and by 0, the answer when no type is known; no row names them.
constexpr bool kEnableOther[kGroups] = {true, true, true, true, true, true, true, true};

// The controls of each group, labels included.
const int kGroupControls[kGroups][6] = {
    {IDC_DENS_ISOLINE_LABEL, IDC_DENS_ISOLINE, IDC_DENS_ISOLINE_SPIN},
    {IDC_DENS_RAYS_LABEL, IDC_DENS_RAYS, IDC_DENS_RAYS_SPIN},
    {IDC_DENS_SWIRL_LABEL, IDC_DENS_SWIRL},
    {IDC_DENS_BORDER_COLOR_LABEL, IDC_DENS_BORDER_COLOR},
    {IDC_DENS_BORDER_WIDTH_LABEL, IDC_DENS_BORDER_WIDTH},
    {IDC_DENS_FADING_LABEL, IDC_DENS_FADE_NONE, IDC_DENS_FADE_BOTH, IDC_DENS_FADE_INSIDE,
     IDC_DENS_FADE_OUTSIDE},
    {IDC_DENS_INVERT},
    {IDC_DENS_IMAGE_SIZE_LABEL, IDC_DENS_IMAGE_SIZE, IDC_DENS_IMAGE_SIZE_SPIN},
};

// The order serves the random draw, which picks an index. It is not the border style number:
// GetEffect gives 0, 3, 1 and 2 for these four.
constexpr int kFadingRadios[4] = {IDC_DENS_FADE_NONE, IDC_DENS_FADE_BOTH, IDC_DENS_FADE_INSIDE,
                                  IDC_DENS_FADE_OUTSIDE};

}  // namespace

CDlgMetacirclePattern::CDlgMetacirclePattern(CWnd* parent)
    : CDialog(IDD_METACIRCLE_PATTERN, parent)
{
}

CDlgMetacirclePattern::~CDlgMetacirclePattern() = default;

// No variables are tied to controls; the values are read straight from the controls when needed.
void CDlgMetacirclePattern::DoDataExchange(CDataExchange*) {}

BOOL CDlgMetacirclePattern::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* list = static_cast<CListBox*>(GetDlgItem(IDC_DENS_TYPE))) {
        list->ResetContent();
        for (const PatternName& each : kListed) list->AddString(each.text);
        // Selecting by code sends no LBN_SELCHANGE, so OnSelchangePatternType does not run and the
        // enabled states are set at the end of this method.
        list->SetCurSel(0);
    }
    // These limits do double duty: besides steering the arrows, they bound the typed numbers that
    // GetEffect reads.
    SetSpin(this, IDC_DENS_POINTS_SPIN, 1, 10, 2);
    SetSpin(this, IDC_DENS_ISOLINE_SPIN, 2, 100, 12);
    SetSpin(this, IDC_DENS_RAYS_SPIN, 2, 60, 30);
    SetSpin(this, IDC_DENS_IMAGE_SIZE_SPIN, 10, 200, 50);
    SetBar(this, IDC_DENS_SWIRL, 0, 20, 0);
    SetBar(this, IDC_DENS_ROUGHNESS, 0, 10, 0);
    SetBar(this, IDC_DENS_BORDER_WIDTH, 0, 20, 3);
    // CheckDlgButton sets one button and does not clear its neighbours, so the four are written
    // one by one.
    for (int id : kFadingRadios)
        CheckDlgButton(id, id == IDC_DENS_FADE_NONE ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_DENS_INVERT, BST_UNCHECKED);
    CheckDlgButton(IDC_DENS_JAGGIES, BST_CHECKED);
    CheckDlgButton(IDC_DENS_RANDOM, BST_UNCHECKED);
    m_borderColor[0] = m_borderColor[1] = m_borderColor[2] = 0;
    UpdateEnabledStates();
    return TRUE;
}

// Compares byte for byte, so the text must have the same encoding and half-width letters as the
// tables. Null or unknown text gives 0.
int CDlgMetacirclePattern::PatternTypeOf(const char* text)
{
    if (!text) return 0;
    for (const PatternName& each : kListed)
        if (std::strcmp(each.text, text) == 0) return each.type;
    for (const PatternName& each : kUnlisted)
        if (std::strcmp(each.text, text) == 0) return each.type;
    return 0;
}

// Gives 0 without a window, a list or a selection. UpdateEnabledStates then finds no row and
// enables the groups in full.
int CDlgMetacirclePattern::GetPatternType() const
{
    if (!GetWidget()) return 0;
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_DENS_TYPE));
    if (!list) return 0;
    const int selected = list->GetCurSel();
    if (selected < 0) return 0;
    CString text;
    list->GetText(selected, text);
    return PatternTypeOf(text);
}

void CDlgMetacirclePattern::GetEffect(FZEffectDensityPattern& record)
{
    if (!GetWidget()) return;
    // This must come first, because the lines below read the controls it fills. With the box
    // checked, two calls in a row draw twice and generally give different records.
    if (IsDlgButtonChecked(IDC_DENS_RANDOM) == BST_CHECKED) RandomizeSettings();
    record.SetType(GetPatternType());
    // Every number is held to its arrows' range: every sample blends all the reference points
    // (a hundred took a hundred times as long as the arrows' ten), and rays or an image size far
    // beyond the arrows give noise, one flat colour or a refused request.
    record.SetReferencePointCount(GetSpinFieldInt(this, IDC_DENS_POINTS));
    record.SetIsolineWidth(static_cast<float>(GetSpinFieldInt(this, IDC_DENS_ISOLINE)));
    record.SetRayCount(GetSpinFieldInt(this, IDC_DENS_RAYS));
    record.SetImageSize(GetSpinFieldInt(this, IDC_DENS_IMAGE_SIZE));
    FColor border;
    // Bytes 0 to 255 become 0 to 1: 255 gives 1.0 and 51 gives 0.2.
    border.Set(static_cast<float>(m_borderColor[0] / 255.0),
               static_cast<float>(m_borderColor[1] / 255.0),
               static_cast<float>(m_borderColor[2] / 255.0));
    record.SetBorderColor(border);
    record.SetBorderWidth(BarFraction(this, IDC_DENS_BORDER_WIDTH));
    // Stays 0 for the button without fading, and also if no button is checked.
    int style = 0;
    if (IsDlgButtonChecked(IDC_DENS_FADE_BOTH) == BST_CHECKED)
        style = 3;
    else if (IsDlgButtonChecked(IDC_DENS_FADE_INSIDE) == BST_CHECKED)
        style = 1;
    else if (IsDlgButtonChecked(IDC_DENS_FADE_OUTSIDE) == BST_CHECKED)
        style = 2;
    record.SetBorderStyle(style);
    record.SetRoughness(BarFraction(this, IDC_DENS_ROUGHNESS));
    // The bar's 20 steps give a swirl in steps of 0.05; position 5 gives 0.25.
    record.SetSwirl(BarFraction(this, IDC_DENS_SWIRL));
    record.SetRemoveJaggies(IsDlgButtonChecked(IDC_DENS_JAGGIES) == BST_CHECKED ? 1 : 0);
    record.SetInvert(IsDlgButtonChecked(IDC_DENS_INVERT) == BST_CHECKED ? 1 : 0);
}

// Writes the draws into the controls and not into a record, so they stay visible and can be
// adjusted by hand. Image size, border colour and the jaggies box are left as the user set them.
void CDlgMetacirclePattern::RandomizeSettings()
{
    if (!GetWidget()) return;
    // The library's own draws: seeded from the clock at the first use in the process, then they
    // run on through the shared state.
    static FRandom random;
    CWnd* remote = Remote(this);
    // Without a remote the answer counts as no picture, so the picture types are not drawn.
    const bool imageHeld = remote && remote->SendMessage(WM_QUERY_IS_IMAGE_SET, 0, 0) != 0;
    if (auto* list = static_cast<CListBox*>(GetDlgItem(IDC_DENS_TYPE))) {
        const int count = list->GetCount();
        // The list has 11 entries: the upper bound is 10 with a picture held and 7 without, which
        // stops before the three picture types. It relies on these standing last in the list.
        list->SetCurSel(random.GetInt(0, imageHeld ? count - 1 : count - 1 - kImageEntries));
    }
    SetDlgItemInt(IDC_DENS_POINTS, static_cast<UINT>(random.GetInt(1, 10)), TRUE);
    // Drawn from 6 to 30, narrower than the field's own 2 to 100; the rays below likewise start at
    // 12 and not at 2.
    SetDlgItemInt(IDC_DENS_ISOLINE, static_cast<UINT>(random.GetInt(6, 30)), TRUE);
    SetDlgItemInt(IDC_DENS_RAYS, static_cast<UINT>(random.GetInt(12, 60)), TRUE);

    // Two times in three no swirl at all.
    const float swirl = std::max(0.0f, random.GetFloat(-2.0f, 1.0f));
    // The share is applied to the bar's maximum and cut to a whole step: 0.37 of 20 is 7.4 and
    // gives position 7.
    if (CScrollBar* bar = Bar(this, IDC_DENS_SWIRL))
        bar->SetScrollPos(static_cast<int>(static_cast<float>(BarMax(this, IDC_DENS_SWIRL)) * swirl),
                          TRUE);
    bool invert = false;
    // Reads the type drawn just above, so the list must be set first. Type 1 has its invert box
    // disabled and gets it cleared; for the others a draw above 0 from -2 to 1 inverts about one
    // time in three.
    if (GetPatternType() != 1) invert = random.GetFloat(-2.0f, 1.0f) > 0.0f;
    CheckDlgButton(IDC_DENS_INVERT, invert ? BST_CHECKED : BST_UNCHECKED);
    // Keeps clear of both ends: on the bar's 20 steps this gives about positions 2 to 16.
    const float width = random.GetFloat(0.1f, 0.8f);
    if (CScrollBar* bar = Bar(this, IDC_DENS_BORDER_WIDTH))
        bar->SetScrollPos(
            static_cast<int>(static_cast<float>(BarMax(this, IDC_DENS_BORDER_WIDTH)) * width), TRUE);
    const int fading = random.GetInt(0, 3);
    // The four are cleared first, since checking one by code leaves an earlier one checked as
    // well.
    for (int id : kFadingRadios) CheckDlgButton(id, BST_UNCHECKED);
    CheckDlgButton(kFadingRadios[fading], BST_CHECKED);
    // About three draws in four fall below 0 and give no roughness. The rest reach at most 0.5,
    // which is position 5 of 10.
    const float roughness = std::max(0.0f, random.GetFloat(-1.5f, 0.5f));
    if (CScrollBar* bar = Bar(this, IDC_DENS_ROUGHNESS))
        bar->SetScrollPos(
            static_cast<int>(static_cast<float>(BarMax(this, IDC_DENS_ROUGHNESS)) * roughness),
            TRUE);
    // Needed because the selection made by code raised no notification.
    UpdateEnabledStates();
}

void CDlgMetacirclePattern::PaintColorSwatch()
{
    FColorSwatch::PaintBytes(GetDlgItem(IDC_DENS_BORDER_COLOR), m_borderColor);
}

void CDlgMetacirclePattern::OnButtonColor()
{
    // Points at the member itself, so the assignments below change the stored colour. Cancelling
    // returns before them.
    unsigned char* c = m_borderColor;
    CColorDialog dialog(RGB(c[0], c[1], c[2]), CC_FULLOPEN, this);
    if (dialog.DoModal() != IDOK) return;
    const COLORREF chosen = dialog.GetColor();
    c[0] = GetRValue(chosen);
    c[1] = GetGValue(chosen);
    c[2] = GetBValue(chosen);
    // Paints the new colour at once, without waiting for a draw request from the button.
    PaintColorSwatch();
}

// The control number is ignored because the colour button is the only owner-drawn item in kItems.
// The swatch comes first, as it would otherwise cover the focus mark.
void CDlgMetacirclePattern::OnDrawItem(int, LPDRAWITEMSTRUCT item)
{
    PaintColorSwatch();
    DrawButtonFocus(item);
}

// The three bars share this handler; the new position stays in the bar until GetEffect reads it.
void CDlgMetacirclePattern::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    StepPageBar(bar, code, pos);
}

// The remote is told of each change of selection, also when the new type needs the same panel as
// the old one.
void CDlgMetacirclePattern::OnSelchangePatternType()
{
    UpdateEnabledStates();
    if (CWnd* remote = Remote(this))
        remote->SendMessage(
            IsImageType(GetPatternType()) ? WM_CHANGE_TO_IMAGE_PANEL : WM_CHANGE_TO_COLOR_PANEL, 0,
            0);
}

// Looks up the type's row and applies it group by group. Type 5, for example, enables isoline,
// rays, swirl, border colour and invert, and greys border width, fading and image size.
void CDlgMetacirclePattern::UpdateEnabledStates()
{
    if (!GetWidget()) return;
    const int type = GetPatternType();
    const bool* on = kEnableOther;
    for (const EnableRow& row : kEnableRows)
        if (row.types[0] == type || row.types[1] == type) {
            on = row.on;
            break;
        }
    for (int group = 0; group < kGroups; ++group)
        for (int id : kGroupControls[group])
            if (CWnd* control = id ? GetDlgItem(id) : nullptr) {
                const BOOL want = on[group] ? TRUE : FALSE;
                // Called for each message that passes PreTranslateMessage, so controls already in
                // the wanted state are left alone and do not flicker.
                if (control->IsWindowEnabled() != want) control->EnableWindow(want);
            }
}

BOOL CDlgMetacirclePattern::PreTranslateMessage(MSG* msg)
{
    // Refreshes before the message is delivered, so the states reflect the selection as it was
    // before this message.
    UpdateEnabledStates();
    // Space is not the remote's update key here: it goes to the focused control as typed.
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_SPACE) {
        DeliverUntranslated();
        // TRUE tells the message loop that the key is dealt with; otherwise the control would
        // receive it a second time.
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}
