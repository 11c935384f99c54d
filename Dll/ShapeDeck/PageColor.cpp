/*
 * Lets a colour be picked and then drawn on a button; the caller's three bytes, in red, green,
 * blue order, are the one state the steps share.
 */
#include "PageColor.h"

#include "CColorDialog.h"
#include "CString.h"
#include "CWnd.h"
#include "FColor.h"
#include "FColorSwatch.h"
#include "Gdi.h"

bool ChoosePageColor(CWnd* owner, unsigned char rgb[3])
{
    CColorDialog dialog(RGB(rgb[0], rgb[1], rgb[2]), CC_FULLOPEN, owner);
    if (dialog.DoModal() != IDOK) return false;
    const COLORREF chosen = dialog.GetColor();
    rgb[0] = GetRValue(chosen);
    rgb[1] = GetGValue(chosen);
    rgb[2] = GetBValue(chosen);
    return true;
}

void PaintSolidColor(CWnd* button, const unsigned char rgb[3])
{
    if (!button) return;
    CDC* dc = button->GetDC();
    if (!dc) return;
    RECT client;
    button->GetClientRect(&client);
    dc->FillSolidRect(&client, RGB(rgb[0], rgb[1], rgb[2]));
    // The early returns come before a device context is held, so this release pairs with each
    // successful GetDC.
    button->ReleaseDC(dc);
}

void PaintColorSwatch(CWnd* button, const unsigned char rgb[3], const char* caption)
{
    FColorSwatch::PaintBytes(button, rgb, caption, 10);
}
