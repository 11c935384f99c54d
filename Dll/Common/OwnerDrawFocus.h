// The focus mark an owner draws on its owner-drawn button: the focus rectangle just inside the
// button's edge while the button has the focus, unless its window hides focus marks for now
// (ODS_NOFOCUSRECT). Drawn last, over whatever the owner painted.
#pragma once

#include "Gdi.h"
#include "WinMessages.h"

inline void DrawButtonFocus(const DRAWITEMSTRUCT* item)
{
    if (!item || !item->hDC || item->CtlType != ODT_BUTTON) return;
    if (!(item->itemState & ODS_FOCUS) || (item->itemState & ODS_NOFOCUSRECT)) return;
    RECT inside = item->rcItem;
    inside.left += 3;
    inside.top += 3;
    inside.right -= 3;
    inside.bottom -= 3;
    if (inside.right - inside.left < 2 || inside.bottom - inside.top < 2) inside = item->rcItem;
    DrawFocusRect(item->hDC, &inside);
}
