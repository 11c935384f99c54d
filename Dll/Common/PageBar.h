// The stepping every page's horizontal bars share.
#pragma once

#include "WinDef.h"

class CScrollBar;

// Moves bar as a horizontal scroll notification asks (arrows ±1, page ±2, the thumb to pos, other
// codes keep it); the bar keeps the position in its range. True when the requested position
// differs from the previous one, also at an end of the range.
bool StepPageBar(CScrollBar* bar, UINT code, UINT pos);
