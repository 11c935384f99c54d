/*
 * Edits the settings of a bar frame, kept as one set for the vertical bars and one for the
 * horizontal bars, plus a front order common to both. One group of controls serves both sets:
 * ShowSet puts a set into the controls and ReadAll takes the controls back into one set, or into
 * both when the same-parameters box is checked. Edits are stored at once and then announced to the
 * frame dialog, which fetches them through GetFrameBar. m_updating holds back the notices that the
 * page's own changes cause, and m_initialised tells whether there are controls to use.
 */
#include "CDlgTypeBar.h"

#include "CButton.h"
#include "CScrollBar.h"
#include "PageTools.h"
#include "RimDeckIds.h"

namespace {

// The vertical (index 0) or horizontal (index 1) half of a bar block as a set.
CDlgTypeBar::BarSet SetOf(const FZFrameBar& bar, int i)
{
    int margins[2], types[2], widths[2], counts[2], waistCounts[2], tipKinds[2];
    float waistDepths[2], tipLengths[2];
    bar.GetMargins(margins);
    bar.GetTypes(types);
    bar.GetWidths(widths);
    bar.GetCounts(counts);
    bar.GetWaist(waistCounts, waistDepths);
    bar.GetTipKinds(tipKinds);
    bar.GetTipLengths(tipLengths);
    CDlgTypeBar::BarSet set;
    set.margin = margins[i];
    set.type = types[i];
    set.width = widths[i];
    set.count = counts[i];
    // No control on the page shows the waist count. It is carried in the set so that GetFrameBar
    // hands it back unchanged.
    set.waistCount = waistCounts[i];
    set.waistDepth = waistDepths[i];
    set.tipKind = tipKinds[i];
    set.tipLength = tipLengths[i];
    return set;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgTypeBar, CDialog)
ON_BN_CLICKED(IDC_BAR_SAME, &CDlgTypeBar::OnCheckSame)
ON_BN_CLICKED(IDC_BAR_EDIT_VERTICAL, &CDlgTypeBar::OnRadioVertical)
ON_BN_CLICKED(IDC_BAR_EDIT_HORIZONTAL, &CDlgTypeBar::OnRadioHorizontal)
ON_BN_CLICKED(IDC_BAR_TYPE_CYLINDER, &CDlgTypeBar::OnEdited)
ON_BN_CLICKED(IDC_BAR_TYPE_SQUARE, &CDlgTypeBar::OnEdited)
ON_BN_CLICKED(IDC_BAR_TYPE_STRIPE, &CDlgTypeBar::OnEdited)
ON_BN_CLICKED(IDC_BAR_TYPE_BELLOWS, &CDlgTypeBar::OnEdited)
ON_BN_CLICKED(IDC_BAR_TYPE_WAISTED, &CDlgTypeBar::OnEdited)
ON_BN_CLICKED(IDC_BAR_TIP_ELLIPSE, &CDlgTypeBar::OnEdited)
ON_BN_CLICKED(IDC_BAR_TIP_CONE, &CDlgTypeBar::OnEdited)
ON_BN_CLICKED(IDC_BAR_TIP_SLOPE, &CDlgTypeBar::OnEdited)
ON_BN_CLICKED(IDC_BAR_VERTICAL_FRONT, &CDlgTypeBar::OnEdited)
ON_BN_CLICKED(IDC_BAR_HORIZONTAL_FRONT, &CDlgTypeBar::OnEdited)
ON_BN_CLICKED(IDC_BAR_SAME_LEVEL, &CDlgTypeBar::OnEdited)
ON_EN_UPDATE(IDC_BAR_WIDTH, &CDlgTypeBar::OnEdited)
ON_EN_UPDATE(IDC_BAR_COUNT, &CDlgTypeBar::OnEdited)
ON_EN_UPDATE(IDC_BAR_MARGIN, &CDlgTypeBar::OnEdited)
ON_WM_HSCROLL()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgTypeBar::CDlgTypeBar(CWnd* parent) : CDialog(IDD_TYPE_BAR, parent)
{
    // Starts from a default block, so GetFrameBar returns usable values even if the page has never
    // been opened.
    const FZFrameBar defaults;
    m_frontOrder = defaults.GetFrontOrder();
    m_vertical = SetOf(defaults, 0);
    m_horizontal = SetOf(defaults, 1);
}

CDlgTypeBar::~CDlgTypeBar() = default;

void CDlgTypeBar::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

BOOL CDlgTypeBar::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Set before ShowSet is called, which returns at once while the flag is 0.
    m_initialised = 1;
    // Setting the spinners rewrites their edits, whose notices would read the half-shown set
    // back (the count and margin fields still empty) and spoil it.
    m_updating = 1;
    CheckDlgButton(IDC_BAR_SAME, m_sameParameters ? BST_CHECKED : BST_UNCHECKED);
    CheckOneOf(this, {IDC_BAR_EDIT_VERTICAL, IDC_BAR_EDIT_HORIZONTAL},
               m_editingHorizontal ? IDC_BAR_EDIT_HORIZONTAL : IDC_BAR_EDIT_VERTICAL);
    // With common parameters the vertical set stands for both, whichever direction is selected.
    ShowSet(m_sameParameters || !m_editingHorizontal ? m_vertical : m_horizontal);
    m_updating = 0;
    UpdateControlStates();
    return TRUE;
}

void CDlgTypeBar::ShowSet(const BarSet& shown)
{
    // Without a window the values simply stay in the stored sets, and OnInitDialog shows them
    // later.
    if (!m_initialised) return;
    // The spinners' edits may read the controls into the stored sets while this runs.
    const BarSet set = shown;
    // Scroll bars hold whole numbers, so lengths are shown in tenths: 2.5 becomes position 25, and
    // the range 0 to 50 means 0.0 to 5.0.
    SetBar(this, IDC_BAR_TIP_LENGTH, 0, 50, SaturatedInt(set.tipLength * 10));
    CheckOneOf(this, {IDC_BAR_VERTICAL_FRONT, IDC_BAR_HORIZONTAL_FRONT, IDC_BAR_SAME_LEVEL},
               m_frontOrder == 0   ? IDC_BAR_VERTICAL_FRONT
               : m_frontOrder == 1 ? IDC_BAR_HORIZONTAL_FRONT
                                   : IDC_BAR_SAME_LEVEL);
    // The button is found by adding the type to the first id, so the five ids must be consecutive
    // and in type order; type 3 selects the bellows button. A type outside 0 to 4 leaves the
    // buttons as they are.
    if (set.type >= 0 && set.type <= 4)
        CheckOneOf(this,
                   {IDC_BAR_TYPE_CYLINDER, IDC_BAR_TYPE_SQUARE, IDC_BAR_TYPE_STRIPE,
                    IDC_BAR_TYPE_BELLOWS, IDC_BAR_TYPE_WAISTED},
                   IDC_BAR_TYPE_CYLINDER + set.type);
    SetSpinner(this, IDC_BAR_WIDTH_SPIN, 1, 200, set.width);
    SetSpinner(this, IDC_BAR_COUNT_SPIN, 1, 6, set.count);
    // Also in tenths: a depth of 0.4 is position 4, and the bar runs from 0.1 to 0.9.
    SetBar(this, IDC_BAR_WAIST_DEPTH, 1, 9, SaturatedInt(set.waistDepth * 10));
    if (set.tipKind >= 0 && set.tipKind <= 2)
        CheckOneOf(this, {IDC_BAR_TIP_ELLIPSE, IDC_BAR_TIP_CONE, IDC_BAR_TIP_SLOPE},
                   IDC_BAR_TIP_ELLIPSE + set.tipKind);
    SetSpinner(this, IDC_BAR_MARGIN_SPIN, 0, 100, set.margin);
}

// Reads the controls into the given set. It also updates m_frontOrder, which belongs to the page
// and not to a set, and leaves waistCount untouched.
void CDlgTypeBar::ReadSet(BarSet& set)
{
    if (!m_initialised) return;
    // -1 stands for the same level; ShowSet selects that button for any value other than 0 and 1.
    m_frontOrder = IsDlgButtonChecked(IDC_BAR_VERTICAL_FRONT)     ? 0
                   : IsDlgButtonChecked(IDC_BAR_HORIZONTAL_FRONT) ? 1
                                                                  : -1;
    // The current type is passed as the fallback, so a set whose type has no button keeps it.
    set.type = CheckedValue(this,
                            {{IDC_BAR_TYPE_CYLINDER, 0},
                             {IDC_BAR_TYPE_SQUARE, 1},
                             {IDC_BAR_TYPE_STRIPE, 2},
                             {IDC_BAR_TYPE_BELLOWS, 3},
                             {IDC_BAR_TYPE_WAISTED, 4}},
                            set.type);
    // Typed numbers are held to their spinners' ranges, as the arrows hold them.
    set.width = GetSpinFieldInt(this, IDC_BAR_WIDTH);
    set.count = GetSpinFieldInt(this, IDC_BAR_COUNT);
    // Undoes the scaling in ShowSet: position 4 becomes 0.4.
    set.waistDepth = static_cast<float>(BarPosition(this, IDC_BAR_WAIST_DEPTH)) / 10.0f;
    set.tipKind = CheckedValue(
        this, {{IDC_BAR_TIP_SLOPE, 2}, {IDC_BAR_TIP_ELLIPSE, 0}, {IDC_BAR_TIP_CONE, 1}},
        set.tipKind);
    set.tipLength = static_cast<float>(BarPosition(this, IDC_BAR_TIP_LENGTH)) / 10.0f;
    set.margin = GetSpinFieldInt(this, IDC_BAR_MARGIN);
}

void CDlgTypeBar::ReadAll()
{
    if (!m_initialised) return;
    m_sameParameters = IsDlgButtonChecked(IDC_BAR_SAME) ? 1 : 0;
    m_editingHorizontal = IsDlgButtonChecked(IDC_BAR_EDIT_VERTICAL) ? 0 : 1;
    // Both sets take the same control values, so the horizontal bars follow each edit. Otherwise
    // only the set selected by the direction buttons is written, and the other keeps its values.
    if (m_sameParameters) {
        ReadSet(m_vertical);
        ReadSet(m_horizontal);
    } else if (IsDlgButtonChecked(IDC_BAR_EDIT_VERTICAL)) {
        ReadSet(m_vertical);
    } else {
        ReadSet(m_horizontal);
    }
}

void CDlgTypeBar::ShowStoredSets()
{
    // The flag keeps OnEdited from reading half-filled controls back into the sets while the
    // spinners are being set.
    m_updating = 1;
    ShowSet(m_sameParameters || !m_editingHorizontal ? m_vertical : m_horizontal);
    m_updating = 0;
}

// Works with or without a window. It does not notify the frame dialog, so the caller has to
// refresh the preview itself.
void CDlgTypeBar::SetFrameBar(const FZFrameBar& bar)
{
    m_frontOrder = bar.GetFrontOrder();
    m_vertical = SetOf(bar, 0);
    m_horizontal = SetOf(bar, 1);
    ShowStoredSets();
}

// Takes the stored sets and not the controls, so it also works once the window has gone. Index 0
// is vertical and 1 horizontal, as in SetOf.
void CDlgTypeBar::GetFrameBar(FZFrameBar& bar) const
{
    bar.SetFrontOrder(m_frontOrder);
    const int margins[2] = {m_vertical.margin, m_horizontal.margin};
    const int types[2] = {m_vertical.type, m_horizontal.type};
    const int widths[2] = {m_vertical.width, m_horizontal.width};
    const int counts[2] = {m_vertical.count, m_horizontal.count};
    const int waistCounts[2] = {m_vertical.waistCount, m_horizontal.waistCount};
    const float waistDepths[2] = {m_vertical.waistDepth, m_horizontal.waistDepth};
    const int tipKinds[2] = {m_vertical.tipKind, m_horizontal.tipKind};
    const float tipLengths[2] = {m_vertical.tipLength, m_horizontal.tipLength};
    bar.SetMargins(margins);
    bar.SetTypes(types);
    bar.SetWidths(widths);
    bar.SetCounts(counts);
    bar.SetWaist(waistCounts, waistDepths);
    bar.SetTipKinds(tipKinds);
    bar.SetTipLengths(tipLengths);
}

void CDlgTypeBar::UpdateControlStates()
{
    // With common parameters there is no direction to choose, so both buttons are greyed out.
    const bool separate = IsDlgButtonChecked(IDC_BAR_SAME) == 0;
    EnableItem(this, IDC_BAR_EDIT_VERTICAL, separate);
    EnableItem(this, IDC_BAR_EDIT_HORIZONTAL, separate);
}

BOOL CDlgTypeBar::PreTranslateMessage(MSG* msg)
{
    UpdateControlStates();
    return CDialog::PreTranslateMessage(msg);
}

void CDlgTypeBar::OnCheckSame()
{
    m_updating = 1;
    // Checking the box copies the displayed values over both sets, which drops the separate
    // horizontal ones. Clearing it stores them in the selected set only, and the two can differ
    // from then on.
    ReadAll();
    NotifyFrameDialog(this);
    m_updating = 0;
}

void CDlgTypeBar::OnRadioVertical()
{
    m_updating = 1;
    // Nothing has to be saved before the switch, because OnEdited and OnHScroll have already
    // stored each edit in the set that was shown.
    ShowSet(m_vertical);
    NotifyFrameDialog(this);
    m_updating = 0;
}

void CDlgTypeBar::OnRadioHorizontal()
{
    m_updating = 1;
    ShowSet(m_horizontal);
    NotifyFrameDialog(this);
    m_updating = 0;
}

void CDlgTypeBar::OnEdited()
{
    // Spinners send edit notices when the code sets them too; those must not be taken for user
    // input.
    if (m_updating) return;
    // Store first, then notify: the frame dialog's redraw reads the sets through GetFrameBar.
    ReadAll();
    NotifyFrameDialog(this);
}

void CDlgTypeBar::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    // Handles the waist depth and tip length bars, which report through scroll messages and so do
    // not reach OnEdited.
    if (StepPageBar(bar, code, pos) && !m_updating) {
        ReadAll();
        NotifyFrameDialog(this);
    }
}

void CDlgTypeBar::OnDestroy()
{
    // Takes the last values while the controls still exist, and must run before the flag is
    // cleared, since ReadAll does nothing afterwards.
    ReadAll();
    m_initialised = 0;
    CDialog::OnDestroy();
}
