// Helpers of the scene remote's sliders: values pushed by the host become bar positions through one
// saturating conversion (a NaN or a huge value must not overflow the int), then the bar's range.
#pragma once

#include <climits>
#include <cmath>

class CScrollBar;
class CWnd;

// The whole part of value toward zero, NaN as 0, held to the int range.
inline int SaturatingInt(double value)
{
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT_MAX;
    if (value <= -2147483648.0) return INT_MIN;
    return static_cast<int>(value);
}

// Sets bar id of dialog to position, clamped into the bar's range.
void SetSliderPosition(CWnd* dialog, int id, int position);
// The position of bar id of dialog (0 without the bar).
int GetSliderPosition(const CWnd* dialog, int id);
// The position a scroll notification moves a bar to: line ±1, page ±2, the thumb to pos, other
// codes keep it; always inside the bar's range.
int ScrolledPosition(const CScrollBar* bar, unsigned code, unsigned pos);
