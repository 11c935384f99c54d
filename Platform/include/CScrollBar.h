// CScrollBar: a scroll-bar control, used by the dialogs as a slider. Each user action sends the
// parent WM_HSCROLL or WM_VSCROLL with its SB_ code and then SB_ENDSCROLL; the position moves only
// where the parent's handler (or SetScrollPos) puts it, as with the window system's bars.
#pragma once

#include "CWnd.h"

class CScrollBar : public CWnd {
public:
    CScrollBar() = default;

    int GetScrollPos() const;
    int SetScrollPos(int pos, BOOL redraw = TRUE);
    void GetScrollRange(int* minPos, int* maxPos) const;
    void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE);
    // The horizontal or vertical orientation of the control.
    BOOL IsVertical() const;
};
