/*
 * Runs a modal dialog that asks for a width and a height. The two stored numbers go into the combo
 * boxes when the window is set up, and the presets and multipliers then change the boxes alone.
 * The stored numbers follow when the window is destroyed, so a caller uses SetSize before the run
 * and GetSize after it.
 */
#include "CDlgNewImage.h"

#include "CComboBox.h"

#include <climits>

namespace {

// The whole part of value * k toward zero; products past the int range stop at its ends.
int ScaleSaturated(int value, float k)
{
    // With k = 1.5, 333 gives 499.5 and comes back as 499. A float holds 24 significant bits, so a
    // value above 16777216 may be rounded before it is scaled.
    const float product = static_cast<float>(value) * k;
    // The limit is 2^31 because INT_MAX itself has no exact float. Both tests must come before the
    // cast, which is undefined for a product outside the int range.
    if (product >= 2147483648.0f) return INT_MAX;
    if (product <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(product);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgNewImage, CDialog)
    ON_BN_CLICKED(IDC_SIZE_200_40, &CDlgNewImage::OnButtonSize_200_40)
    ON_BN_CLICKED(IDC_SIZE_320_120, &CDlgNewImage::OnButtonSize320x120)
    ON_BN_CLICKED(IDC_SIZE_320_240, &CDlgNewImage::OnButtonSize320x240)
    ON_BN_CLICKED(IDC_SIZE_640_240, &CDlgNewImage::OnButtonSize640x240)
    ON_BN_CLICKED(IDC_SIZE_640_480, &CDlgNewImage::OnButtonSize640x480)
    ON_BN_CLICKED(IDC_SIZE_720_480, &CDlgNewImage::OnButtonSize720x480)
    ON_BN_CLICKED(IDC_SIZE_1024_768, &CDlgNewImage::OnBnClickedButtonSize1024768)
    ON_BN_CLICKED(IDC_SIZE_1280_720, &CDlgNewImage::OnBnClickedButtonSize1280720)
    ON_BN_CLICKED(IDC_X15, &CDlgNewImage::OnBnClickedButtonX15)
    ON_BN_CLICKED(IDC_X2, &CDlgNewImage::OnButtonX2)
    ON_BN_CLICKED(IDC_X3, &CDlgNewImage::OnButtonX3)
    ON_BN_CLICKED(IDC_X4, &CDlgNewImage::OnButtonX4)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgNewImage::CDlgNewImage(CWnd* parent) : CDialog(IDD_NEW_IMAGE, parent) {}

CDlgNewImage::~CDlgNewImage() = default;

void CDlgNewImage::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

void CDlgNewImage::GetSize(int& width, int& height) const
{
    width = m_nWidth;
    height = m_nHeight;
}

void CDlgNewImage::SetSize(int width, int height)
{
    // Only the stored numbers change. A window already on screen keeps its boxes, and OnDestroy
    // then overwrites what was set here.
    m_nWidth = width;
    m_nHeight = height;
}

void CDlgNewImage::GetSizeFromControl(int& width, int& height) const
{
    width = static_cast<int>(GetDlgItemInt(IDC_NEW_WIDTH, nullptr, TRUE));
    height = static_cast<int>(GetDlgItemInt(IDC_NEW_HEIGHT, nullptr, TRUE));
}

void CDlgNewImage::SetSizeToControl(int width, int height)
{
    // TRUE makes the UINT read as signed again, so -5 survives the cast and appears as "-5".
    SetDlgItemInt(IDC_NEW_WIDTH, static_cast<UINT>(width), TRUE);
    SetDlgItemInt(IDC_NEW_HEIGHT, static_cast<UINT>(height), TRUE);
}

void CDlgNewImage::MultiplyImageSize(float k)
{
    int width = 0;
    int height = 0;
    // The input is what the boxes show now, so presses add up and each drops its fraction: 333
    // with x1.5 twice gives 499, then 748.
    GetSizeFromControl(width, height);
    SetSizeToControl(ScaleSaturated(width, k), ScaleSaturated(height, k));
}

BOOL CDlgNewImage::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* widths = dynamic_cast<CComboBox*>(GetDlgItem(IDC_NEW_WIDTH))) {
        widths->ResetContent();
        for (const char* w : {"160", "240", "320", "480", "640", "720", "1024", "1280"}) widths->AddString(w);
    }
    if (auto* heights = dynamic_cast<CComboBox*>(GetDlgItem(IDC_NEW_HEIGHT))) {
        for (const char* h : {"160", "240", "320", "480", "640", "720", "768"}) heights->AddString(h);
    }
    // This follows the filling of the lists because ResetContent clears a combo box's edit field
    // too.
    SetSizeToControl(m_nWidth, m_nHeight);
    return TRUE;
}

void CDlgNewImage::OnDestroy()
{
    // At WM_DESTROY the child controls still exist, so this is the last point at which the boxes
    // can be read.
    GetSizeFromControl(m_nWidth, m_nHeight);
    CDialog::OnDestroy();
}

void CDlgNewImage::OnButtonSize_200_40() { SetSizeToControl(200, 40); }
void CDlgNewImage::OnButtonSize320x120() { SetSizeToControl(320, 120); }
void CDlgNewImage::OnButtonSize320x240() { SetSizeToControl(320, 240); }
void CDlgNewImage::OnButtonSize640x240() { SetSizeToControl(640, 240); }
void CDlgNewImage::OnButtonSize640x480() { SetSizeToControl(640, 480); }
void CDlgNewImage::OnButtonSize720x480() { SetSizeToControl(720, 480); }
void CDlgNewImage::OnBnClickedButtonSize1024768() { SetSizeToControl(1024, 768); }
void CDlgNewImage::OnBnClickedButtonSize1280720() { SetSizeToControl(1280, 720); }
void CDlgNewImage::OnBnClickedButtonX15() { MultiplyImageSize(1.5f); }
void CDlgNewImage::OnButtonX2() { MultiplyImageSize(2.0f); }
void CDlgNewImage::OnButtonX3() { MultiplyImageSize(3.0f); }
void CDlgNewImage::OnButtonX4() { MultiplyImageSize(4.0f); }
