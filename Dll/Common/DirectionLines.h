// The pictures on the direction buttons of the stripe and net pages: two lines at a third and two
// thirds of the picture, horizontal, vertical, rising or falling to the right, and their
// combinations, black on white. The lines keep a white margin inside the button's frame, so that
// no line runs into the frame or over it.
#pragma once

#include "WinDef.h"

class CDC;

struct DirectionLines {
    bool horizontal = false;
    bool vertical = false;
    bool rising = false;
    bool falling = false;
};

// The white margin, in pixels, between a button's frame and its lines.
constexpr int kDirectionLinesMargin = 2;

// Fills client (a button's client area) white and draws the lines through its thirds with a black
// pen two pixels wide, stopping kDirectionLinesMargin pixels inside the band of frame pixels along
// its edges; that band is left white for the caller's frame.
void PaintDirectionLines(CDC* dc, const RECT& client, const DirectionLines& lines, int frame);
