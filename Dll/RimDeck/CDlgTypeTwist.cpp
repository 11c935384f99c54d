/*
 * Maps the twist block's shape code to one of four buttons and its two lengths to scroll bars
 * counting tenths. SetFrameTwist and GetFrameTwist are the two directions and must keep the same
 * codes and scales. m_twist is loaded when the window is made and updated only when it is
 * destroyed; edits meanwhile just notify the frame dialog.
 */
#include "CDlgTypeTwist.h"

#include "CScrollBar.h"
#include "PageTools.h"
#include "RimDeckIds.h"

BEGIN_MESSAGE_MAP(CDlgTypeTwist, CDialog)
ON_BN_CLICKED(IDC_TWIST_ROUNDED_SQUARE, &CDlgTypeTwist::OnEdited)
ON_BN_CLICKED(IDC_TWIST_ELLIPSE, &CDlgTypeTwist::OnEdited)
ON_BN_CLICKED(IDC_TWIST_TWO_CIRCLES, &CDlgTypeTwist::OnEdited)
ON_BN_CLICKED(IDC_TWIST_WAVY_CIRCLE, &CDlgTypeTwist::OnEdited)
ON_WM_HSCROLL()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgTypeTwist::CDlgTypeTwist(CWnd* parent) : CDialog(IDD_TYPE_TWIST, parent) {}

CDlgTypeTwist::~CDlgTypeTwist() = default;

void CDlgTypeTwist::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

BOOL CDlgTypeTwist::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetFrameTwist(m_twist);
    return TRUE;
}

void CDlgTypeTwist::SetFrameTwist(const FZFrameTwist& twist)
{
    // Stays 0 for a shape that has no button on this page.
    int button = 0;
    switch (twist.GetShape()) {
        case 4:
            button = IDC_TWIST_ELLIPSE;
            break;
        case 10:
            button = IDC_TWIST_ROUNDED_SQUARE;
            break;
        case 11:
            button = IDC_TWIST_TWO_CIRCLES;
            break;
        case 9:
            button = IDC_TWIST_WAVY_CIRCLE;
            break;
        default:
            break;
    }
    CheckOneOf(
        this,
        {IDC_TWIST_ROUNDED_SQUARE, IDC_TWIST_ELLIPSE, IDC_TWIST_TWO_CIRCLES, IDC_TWIST_WAVY_CIRCLE},
        button);
    // Positions 1 to 200 stand for wavelengths of 0.1 to 20, so 3.5 sits at 35; the corner
    // rounding runs from 0 to 4.0.
    SetBar(this, IDC_TWIST_WAVELENGTH, 1, 200, SaturatedInt(twist.GetWavelength() * 10));
    SetBar(this, IDC_TWIST_CORNER_ROUND, 0, 40, SaturatedInt(twist.GetCornerRound() * 10));
}

void CDlgTypeTwist::GetFrameTwist(FZFrameTwist& twist) const
{
    if (!GetWidget()) {
        twist = m_twist;
        return;
    }
    // The block ignores a shape it does not know, so "none checked" keeps its shape.
    twist.SetShape(CheckedValue(this,
                                {{IDC_TWIST_ROUNDED_SQUARE, 10},
                                 {IDC_TWIST_ELLIPSE, 4},
                                 {IDC_TWIST_TWO_CIRCLES, 11},
                                 {IDC_TWIST_WAVY_CIRCLE, 9}},
                                -1));
    // Position 35 reads back as 3.5, the reverse of the factor 10 in SetFrameTwist.
    twist.SetWavelength(static_cast<float>(BarPosition(this, IDC_TWIST_WAVELENGTH) * 0.1));
    twist.SetCornerRound(static_cast<float>(BarPosition(this, IDC_TWIST_CORNER_ROUND) * 0.1));
}

void CDlgTypeTwist::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    if (StepPageBar(bar, code, pos)) NotifyFrameDialog(this);
}

void CDlgTypeTwist::OnEdited() { NotifyFrameDialog(this); }

void CDlgTypeTwist::OnDestroy()
{
    // The controls are read first, while they still exist, so that the next opening starts from
    // these settings.
    GetFrameTwist(m_twist);
    CDialog::OnDestroy();
}
