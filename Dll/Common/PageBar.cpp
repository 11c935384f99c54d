/*
 * Turns a scroll code into a requested position, clamps it to the bar's range and reports whether
 * the request differed from the old position.
 */
#include "PageBar.h"

#include <algorithm>

#include "CScrollBar.h"
#include "WinMessages.h"

bool StepPageBar(CScrollBar* bar, UINT code, UINT pos)
{
    if (!bar) return false;
    const int previous = bar->GetScrollPos();
    long long requested = previous;
    switch (code) {
        case SB_LINELEFT:
            requested -= 1;
            break;
        case SB_LINERIGHT:
            requested += 1;
            break;
        case SB_PAGELEFT:
            requested -= 2;
            break;
        case SB_PAGERIGHT:
            requested += 2;
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            // The thumb's position travels in 16 bits: bars that reach below 0 come back signed.
            requested = static_cast<short>(pos);
            break;
        // Codes such as SB_ENDSCROLL request the current position, which gives false.
        default:
            break;
    }
    int low = 0;
    int high = 0;
    bar->GetScrollRange(&low, &high);
    bar->SetScrollPos(static_cast<int>(std::clamp<long long>(requested, low, high)), TRUE);
    // Compared unclamped: at 100 in a range of 0 to 100, a right arrow requests 101 and gives true
    // though the bar stays at 100.
    return requested != previous;
}
