/*
 * Reads and writes scroll bar positions by control id and works out where a scroll notification
 * moves a bar. A missing dialog or a control that is no scroll bar is tolerated: writing does
 * nothing and reading gives 0.
 */
#include "SliderPosition.h"

#include <algorithm>

#include "CScrollBar.h"
#include "WinMessages.h"

void SetSliderPosition(CWnd* dialog, int id, int position)
{
    auto* bar = dialog ? dynamic_cast<CScrollBar*>(dialog->GetDlgItem(id)) : nullptr;
    if (!bar) return;
    int low = 0;
    int high = 0;
    bar->GetScrollRange(&low, &high);
    bar->SetScrollPos(std::clamp(position, low, high), TRUE);
}

int GetSliderPosition(const CWnd* dialog, int id)
{
    auto* bar = dialog ? dynamic_cast<CScrollBar*>(dialog->GetDlgItem(id)) : nullptr;
    return bar ? bar->GetScrollPos() : 0;
}

// Only computes the position; the caller has to store it with SetScrollPos.
int ScrolledPosition(const CScrollBar* bar, unsigned code, unsigned pos)
{
    if (!bar) return 0;
    int low = 0;
    int high = 0;
    bar->GetScrollRange(&low, &high);
    int position = bar->GetScrollPos();
    switch (code) {
        case SB_LINEUP:
            position -= 1;
            break;
        case SB_LINEDOWN:
            position += 1;
            break;
        case SB_PAGEUP:
            position -= 2;
            break;
        case SB_PAGEDOWN:
            position += 2;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            position = static_cast<int>(pos);
            break;
        default:
            break;
    }
    // A step may overshoot: in a 0 to 20 bar, page down from 19 gives 21, which is held at 20.
    return std::clamp(position, low, high);
}
