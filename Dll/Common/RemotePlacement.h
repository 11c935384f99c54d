// Where a remote control opens that has no stored place: beside the host's window, to its right
// with its top level with the host's, then below the remotes already there, then in the next
// column, and so on, always whole on the screen and over no other window of the program where the
// screen has room. Where it has none, the remote may cover the host's window but still no other
// remote; where even that finds no room, it goes to the right of the host, held on the screen.
#pragma once

#include "WinDef.h"

#include <vector>

// The rectangle (screen coordinates, right and bottom exclusive) for a window of width x height,
// given the host's window, the other windows shown (the remotes) and the screen's size.
RECT FreePlaceBeside(const RECT& host, int width, int height, const std::vector<RECT>& others, int screenWidth,
                     int screenHeight);
