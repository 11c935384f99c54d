/*
 * Turns a shadow record into control positions and back. SetShadow spreads density and softness
 * over the 20 steps of two bars and keeps the colour in m_color, and GetShadow divides by 20
 * again. The part distance travels separately, through a spin and its edit box. OnInitDialog has
 * to run before values are pushed, because positions are clamped to the ranges it installs.
 */
#include "CDlgShadow.h"

#include "CColorDialog.h"
#include "CScrollBar.h"
#include "CSpinButtonCtrl.h"
#include "OwnerDrawFocus.h"
#include "SliderPosition.h"
#include "StageColor.h"
#include "StageIds.h"

BEGIN_MESSAGE_MAP(CDlgShadow, CRemotePage)
ON_WM_HSCROLL()
ON_WM_DRAWITEM()
ON_BN_CLICKED(IDC_SHADOW_COLOR, &CDlgShadow::OnButtonColor)
END_MESSAGE_MAP()

CDlgShadow::CDlgShadow() : CRemotePage(IDD_SCENE_SHADOW) {}

CDlgShadow::~CDlgShadow() = default;

void CDlgShadow::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

BOOL CDlgShadow::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int id : {IDC_SHADOW_DENSITY, IDC_SHADOW_SOFTNESS})
        if (auto* bar = dynamic_cast<CScrollBar*>(GetDlgItem(id)))
            bar->SetScrollRange(0, 20, FALSE);
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_SHADOW_DISTANCE_SPIN))) {
        spin->SetRange32(1, 999);
        spin->SetPos32(10);
    }
    // The record carries no distance, so the spin gets its starting 10 separately above.
    SetShadow(FZShadowEx());
    return TRUE;
}

void CDlgShadow::GetShadow(FZShadowEx& shadow) const
{
    shadow.SetDensity(static_cast<float>(GetSliderPosition(this, IDC_SHADOW_DENSITY)) / 20.0f);
    shadow.SetSoftness(static_cast<float>(GetSliderPosition(this, IDC_SHADOW_SOFTNESS)) / 20.0f);
    shadow.SetColor(m_color);
}

void CDlgShadow::SetShadow(const FZShadowEx& shadow)
{
    SetSliderPosition(this, IDC_SHADOW_DENSITY,
                      SaturatingInt(static_cast<double>(shadow.GetDensity()) * 20));
    SetSliderPosition(this, IDC_SHADOW_SOFTNESS,
                      SaturatingInt(static_cast<double>(shadow.GetSoftness()) * 20));
    shadow.GetColor(m_color);
    PaintColorButton();
}

void CDlgShadow::GetPartBaseZ(float& z) const
{
    z = static_cast<float>(GetSpinFieldInt(this, IDC_SHADOW_DISTANCE));
}

void CDlgShadow::SetPartBaseZ(float z)
{
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_SHADOW_DISTANCE_SPIN))) {
        int low = 1;
        int high = 999;
        spin->GetRange(low, high);
        // The 0.1 lifts a value just under a whole number before truncation: 4.95 becomes 5, while
        // 4.5 stays 4. NaN becomes 0 and is then raised to low.
        const int position = SaturatingInt(static_cast<double>(z) + 0.1);
        spin->SetPos32(position < low ? low : position > high ? high : position);
    }
}

void CDlgShadow::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    // A scroll bar does not move its own thumb on WM_HSCROLL, so the position must be stored here.
    // A null bar means the message did not come from a control.
    if (bar) bar->SetScrollPos(ScrolledPosition(bar, code, pos), TRUE);
}

void CDlgShadow::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    if (id != IDC_SHADOW_COLOR) return;
    // The swatch goes first so that the focus mark lands on top of it.
    PaintColorButton();
    DrawButtonFocus(item);
}

void CDlgShadow::PaintColorButton()
{
    PaintColorSwatch(GetDlgItem(IDC_SHADOW_COLOR), m_color, "色");
}

void CDlgShadow::OnButtonColor()
{
    if (ChooseColor(this, m_color)) PaintColorButton();
}
