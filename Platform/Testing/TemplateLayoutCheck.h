// Checks how a dialog made from a template shows its controls' texts. Each static text, button,
// check box, radio button and group box title, and in each edit field the widest value it is made
// for (the widest number of its spin control's range, or of its negation where a minus can be
// typed, else the text it holds), is painted by its control and compared with the same text
// painted where nothing cuts it: less ink means the control cuts the text at an edge. No text
// leaves the dialog; no two controls overlap unless their template rectangles do, and where they
// do, neither covers the other's text; a page inside a group box or frame keeps its texts inside
// the part of the box that its frame line and title leave free. No control (a page's included)
// lies on the lines of a group box or frame it stands in or crosses them: each stays in the room
// that the box's painted lines and title leave.
#pragma once

#include "ControlTour.h"

#include <set>
#include <string>
#include <vector>

class CDialog;

// One line per fault, naming the template, the control (its id and text) and the sizes; empty
// when every text shows whole. The dialog has its window (Create or a running DoModal).
std::vector<std::string> TemplateLayoutFaults(CDialog& dialog);

// tour with the check added: the window and each page when the tour first sees them, and every
// shown page again after each click (a click may change a caption or bring up other controls).
// Each fault goes to faults once. With KORVEL_LAYOUT_SHOTS naming a folder, the window is also
// saved there as the screen shows it each time the tour first sees a page of it.
ControlTour WithLayoutCheck(ControlTour tour, std::set<std::string>& faults);
