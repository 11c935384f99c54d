// Small control helpers shared by the frame dialog and its pages: the edit notice a page sends
// its frame dialog and setting a radio group, a spinner or a bar (the bars' stepping is
// PageBar.h's, which every library shares).
#pragma once

#include <initializer_list>
#include <utility>

#include "PageBar.h"
#include "WinDef.h"

class CWnd;
class CScrollBar;

// Sends WM_FROM_SUBDIALOG (wParam 1, lParam 0) to the page's grandparent, the frame dialog.
void NotifyFrameDialog(CWnd* page);
// Checks button id of dialog and clears the other buttons of ids; an id of 0 clears them all.
void CheckOneOf(CWnd* dialog, std::initializer_list<int> ids, int id);
// The first of the pairs (button, value) whose button is checked gives the value; none: fallback.
int CheckedValue(const CWnd* dialog, std::initializer_list<std::pair<int, int>> pairs,
                 int fallback);
// Spinner id of dialog: range low..high, then the position (written into its buddy).
void SetSpinner(CWnd* dialog, int id, int low, int high, int position);
// Scroll bar id of dialog: range low..high, then the position (kept in the range).
void SetBar(CWnd* dialog, int id, int low, int high, int position);
// The position of scroll bar id of dialog (0 without it).
int BarPosition(const CWnd* dialog, int id);
void EnableItem(CWnd* dialog, int id, bool enable);
// The whole part of value toward zero, NaN as 0, held to the int range.
int SaturatedInt(double value);
