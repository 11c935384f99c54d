/*
 * Ties two bars, a check box and a spin control to fields of the dialog's own texture copy.
 * OnInitDialog loads the controls from the copy; afterwards the scroll and check handlers write
 * their field back and call RefreshSample, so the picture follows the change. A paint only shows
 * the picture already rendered.
 */
#include "CDlgTransparency.h"

#include "CScrollBar.h"
#include "CSpinButtonCtrl.h"
#include "SheenDeckIds.h"
#include "SliderValue.h"

namespace {
// One step is 1/20 = 0.05, so a stored 0.5 sits at position 10. The literal 20.0 in OnInitDialog
// has to change together with this value.
constexpr int kBarMax = 20;
}

BEGIN_MESSAGE_MAP(CDlgTransparency, CDialog)
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_PAINT()
ON_BN_CLICKED(IDC_THIN_GLASS, &CDlgTransparency::OnCheckThinGlass)
ON_BN_CLICKED(IDC_PAGE_SHAPE_NEXT, &CDlgTransparency::OnButtonShapeNext)
ON_BN_CLICKED(IDC_PAGE_SHAPE_PREVIOUS, &CDlgTransparency::OnButtonShapePrevious)
END_MESSAGE_MAP()

CDlgTransparency::CDlgTransparency(CWnd* parent) : CTextureDialog(IDD_TRANSPARENCY, parent) {}

CDlgTransparency::~CDlgTransparency() = default;

void CDlgTransparency::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

BOOL CDlgTransparency::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetBarRange(IDC_INCIDENCE, kBarMax);
    SetBarRange(IDC_ATTENUATION, kBarMax);
    SetBarPosition(IDC_INCIDENCE, m_attribute.incidenceDependency * 20.0);
    SetBarPosition(IDC_ATTENUATION, m_attribute.attenuation * 20.0);
    CheckDlgButton(IDC_THIN_GLASS, m_attribute.thinGlass ? 1 : 0);
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_THICKNESS_SPIN))) {
        spin->SetRange32(1, 20);
        // The wide limits only bring the float into the range of an int; the narrower range 1 to
        // 20 was given to the spin control above.
        spin->SetPos32(BarPosition(m_attribute.thickness, -2147483647, 2147483647));
    }
    InitSample();
    return TRUE;
}

void CDlgTransparency::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    if (!bar) return;
    const float v = static_cast<float>(Scroll(bar, code, pos)) / kBarMax;
    // Any bar other than IDC_INCIDENCE counts as attenuation, so a third bar would need a branch
    // of its own.
    if (bar->GetDlgCtrlID() == IDC_INCIDENCE)
        m_attribute.incidenceDependency = v;
    else
        m_attribute.attenuation = v;
    RefreshSample();
}

void CDlgTransparency::OnVScroll(UINT, UINT, CScrollBar*)
{
    // The scroll arguments are ignored; the position is read back from the spin control itself.
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_THICKNESS_SPIN))) {
        m_attribute.thickness = static_cast<float>(spin->GetPos32());
        RefreshSample();
    }
}

void CDlgTransparency::OnCheckThinGlass()
{
    m_attribute.thinGlass = IsDlgButtonChecked(IDC_THIN_GLASS) ? 1 : 0;
    RefreshSample();
}

void CDlgTransparency::OnPaint() { ShowSample(); }
void CDlgTransparency::OnButtonShapeNext() { StepShape(1); }
void CDlgTransparency::OnButtonShapePrevious() { StepShape(-1); }
