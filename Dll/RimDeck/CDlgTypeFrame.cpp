/*
 * Splits a signed tilt into a direction button and an unsigned angle, and joins them again on
 * reading. The page's block fills the controls when the window is made and takes them back when it
 * goes; in between an edit only notifies the frame dialog.
 */
#include "CDlgTypeFrame.h"

#include <climits>
#include <cmath>

#include "CButton.h"
#include "PageTools.h"
#include "RimDeckIds.h"

BEGIN_MESSAGE_MAP(CDlgTypeFrame, CDialog)
ON_BN_CLICKED(IDC_FRAME_INWARD, &CDlgTypeFrame::OnEdited)
ON_BN_CLICKED(IDC_FRAME_OUTWARD, &CDlgTypeFrame::OnEdited)
ON_EN_UPDATE(IDC_FRAME_TILT, &CDlgTypeFrame::OnEdited)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgTypeFrame::CDlgTypeFrame(CWnd* parent) : CDialog(IDD_TYPE_FRAME, parent) {}

CDlgTypeFrame::~CDlgTypeFrame() = default;

void CDlgTypeFrame::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

BOOL CDlgTypeFrame::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetFramePicture(m_picture);
    return TRUE;
}

void CDlgTypeFrame::SetFramePicture(const FZFramePicture& picture)
{
    const float tilt = picture.GetTilt();
    // Zero counts as inward, so a tilt of -20 shows as outward and 20, but 0 as inward.
    CheckOneOf(this, {IDC_FRAME_INWARD, IDC_FRAME_OUTWARD},
               tilt >= 0.0f ? IDC_FRAME_INWARD : IDC_FRAME_OUTWARD);
    SetSpinner(this, IDC_FRAME_TILT_SPIN, 0, 60, SaturatedInt(std::fabs(tilt)));
}

void CDlgTypeFrame::GetFramePicture(FZFramePicture& picture) const
{
    if (!GetWidget()) {
        picture = m_picture;
        return;
    }
    int tilt = GetSpinFieldInt(this, IDC_FRAME_TILT);
    if (IsDlgButtonChecked(IDC_FRAME_OUTWARD)) tilt = -tilt;
    picture.SetTilt(static_cast<float>(tilt));
}

void CDlgTypeFrame::OnEdited() { NotifyFrameDialog(this); }

void CDlgTypeFrame::OnDestroy()
{
    // Read before the base handler, while the controls still exist.
    GetFramePicture(m_picture);
    CDialog::OnDestroy();
}
