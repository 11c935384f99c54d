// Where a remote control opens that has no stored place: beside the host's window, to its right
// with its top level with the host's, then below the remotes already there, then in the next
// column, and so on, always whole on the host's screen and over no other window of the program
// where the screen has room. Where it has none, the remote may cover the host's window, but never
// the host's title, menu and tool bars (which the user needs to reach everything else) nor another
// remote; where even that finds no room, it covers as little of the other remotes as it can. It
// stays whole on the screen where it fits there below the host's bars, so that the place it is
// stored with brings it back there. On a screen too low for it below the bars, the bars stay free
// all the same: it stands just below them with its title bar on the screen, and its lower part
// runs past the screen's bottom (as little of it as can be). Its title bar is never above the
// screen. The program's own tool windows open by the same rule.
#pragma once

#include "WinDef.h"

#include <vector>

class CWnd;

// The rectangle (screen coordinates, right and bottom exclusive) for a window of width x height,
// given the host's window, the part of it no remote may cover (its bars), the other windows shown
// (the remotes) and the screen (the work area of the host's screen).
RECT FreePlaceBeside(const RECT& host, const RECT& hostBars, int width, int height,
                     const std::vector<RECT>& others, const RECT& screen);

// The place by that rule for window (its outer frame) beside the top-level window of host, whose
// client area is the part of that window below its bars: on the screen of host's window, clear of
// the program's other top-level windows shown and of avoid (screen rectangles, such as what the
// user works on in the host) as far as the rule goes. False, and nothing placed, while host's
// window is not shown.
bool PlaceBesideHost(CWnd* window, CWnd* host, const std::vector<RECT>& avoid, RECT* place);

// A window stored at stored and held on the screen at kept (the stored place pulled onto it, or
// kept as it was): where that is over the host's bars, it stands just below them instead, its title
// bar on the screen, as a window opened by the rule would. A place the user gave that was whole on
// the screen (kept equal to stored), or one clear of the bars, stays as it is.
RECT StoredPlaceClearOfBars(const RECT& stored, const RECT& kept, const RECT& hostBars, const RECT& screen);

// That place for window, stored at stored, against the bars of host's top-level window on its
// screen. False, and nothing placed, while host's window is not shown.
bool HoldStoredPlaceClearOfHostBars(CWnd* window, CWnd* host, const RECT& stored, RECT* place);
