#include "CDlgImagePallete.h"

#include "FDib.h"
#include "TintDeckIds.h"

CDlgImagePallete::CDlgImagePallete(CWnd* parent) : CDialog(IDD_IMAGE_PALLETE, parent) {}

CDlgImagePallete::~CDlgImagePallete() = default;

void CDlgImagePallete::SetImage(std::unique_ptr<FDib> image)
{
    m_image = std::move(image);
    if (GetSafeHwnd()) Invalidate();
}
