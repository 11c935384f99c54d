// The scene's drawing on a device context: the rendered picture goes to the device straight from
// its pixel rows, 1:1, with the sheet's lowest row at the bottom.
#include <algorithm>

#include "FDib.h"
#include "FZScene.h"
#include "Gdi.h"
#include "Rgb24Info.h"

namespace {

void DrawPictureRect(const FDib& picture, CDC* dc, FRect r)
{
    if (!dc || !picture.GetData() || picture.GetBytesPerPixel() != 3) return;
    const int w = picture.GetWidth(), h = picture.GetHeight();
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, w - 1);
    r.bottom = std::min(r.bottom, h - 1);
    if (r.left > r.right || r.top > r.bottom) return;
    BITMAPINFO info = Rgb24Info(w, h);
    info.bmiHeader.biSizeImage = static_cast<DWORD>(picture.GetDataSize());
    const int rw = r.right - r.left + 1, rh = r.bottom - r.top + 1;
    // Sheet rows count upward from the bottom of the device picture.
    SetDIBitsToDevice(dc->GetSafeHdc(), r.left, h - 1 - r.bottom, static_cast<DWORD>(rw),
                      static_cast<DWORD>(rh), r.left, r.top, 0, static_cast<UINT>(h),
                      picture.GetData(), &info, DIB_RGB_COLORS);
}

}  // namespace

void FZScene::DrawImage(CDC* dc) const
{
    if (!renderedImage) return;
    DrawPictureRect(*renderedImage, dc, FRect{0, 0, width - 1, height - 1});
}

void FZScene::DrawImageRect(CDC* dc, const FRect& rect) const
{
    if (!renderedImage) return;
    DrawPictureRect(*renderedImage, dc, rect);
}
