// Reaches every control of a window the way a person does: by clicking at a position of the
// top-level window, so that the toolkit's own hit test picks the control. A tour clicks each
// visible, enabled control of a window and of the pages shown in it at its centre, except those
// that its template makes click-through; clicks that show other pages lead on to their controls,
// and buttons already clicked are clicked again to bring back pages that later clicks hid, until no
// control is left that the tour has not clicked.
//
// The tour needs the hooks of whatever a click may open (ModalScript, MessageBoxScript, the common
// dialog scripts, a popup-menu hook): a dialog run for real would wait for a person.
#pragma once

#include "CDialog.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

// The centre of control in the client coordinates of its top-level window.
POINT CentreInTopLevel(CWnd* control);

// The window of ours that the toolkit's hit test finds at point (client coordinates of window's
// top-level window): the control (or page, or the top-level window itself) whose widget, or a part of
// it that is no window of ours, lies there. A control that lets the mouse through (a plain static,
// a group box) is passed over as the window system passes over it. Null outside the window.
CWnd* WindowAtPoint(CWnd* window, POINT point);

// A left click at point (client coordinates of window's top-level window), delivered to the
// top-level window as the window system delivers it. Returns the window of ours that received the
// press (the toolkit's choice), or null when none did. An open drop-down list the click left behind
// is closed with Esc.
CWnd* ClickAtPoint(CWnd* window, POINT point);

// A left click at the centre of control, delivered to its top-level window (ClickAtPoint).
CWnd* ClickAtCentre(CWnd* control);

// A press at from, a move to to and a release there (client coordinates of window's top-level
// window), delivered to the top-level window as the window system delivers a drag.
void DragAtPoints(CWnd* window, POINT from, POINT to);

// The centre of a scroll bar's thumb in the client coordinates of its top-level window.
POINT ThumbCentreInTopLevel(CWnd* bar);

// Chooses entry index of a drop-down list as a person does: a click on the box opens its list, a
// click on the entry in the opened list chooses it. False when the list did not open or does not
// hold the entry.
bool ChooseFromOpenedList(CWnd* combo, int index);

// The shown controls of dialog, pages excluded, and with includePages also those of every page shown
// inside it (at any depth), in creation order; statics and group boxes included. Disabled controls
// are listed too.
std::vector<CWnd*> ShownControls(CWnd* dialog, bool includePages = true);

// The pages (child dialogs) shown inside dialog, at any depth, in creation order.
std::vector<CDialog*> ShownPages(CWnd* dialog);

// The page (child dialog) with template id hosted directly inside control frameId of window, shown or
// not; null when there is none.
CDialog* HostedPage(CWnd* window, int frameId, UINT id);

// True for the controls a click lands beside rather than on: statics without SS_NOTIFY and group
// boxes, which leave the mouse to what lies beneath them (unless a subclass of theirs handles it).
bool LetsMouseThrough(CWnd* control);

// True for the controls that the template itself makes click-through: a static without SS_NOTIFY
// (clicks pass to what lies beneath it, or to the pages it hosts) and a group box. This is what the
// tour leaves out, decided from the template and not from the window layer's rule, so that a
// control the layer wrongly lets the mouse through is still clicked, and found at fault. A control
// made in code, with no template item, is not click-through.
bool TemplateLetsClicksThrough(CWnd* control);

struct ControlTour {
    // Called once for the window and once for each page when the tour first sees it shown, before
    // any of its controls is clicked (a check of the whole layout of a window or page fits here).
    std::function<void(CDialog& page)> onPage;
    // Called before the tour clicks a control; false leaves the control alone (a button that closes
    // the window, say, which the test then clicks last itself).
    std::function<bool(CWnd& control)> shouldClick;
    // Called after each first click of a control with the window that received the press.
    std::function<void(CWnd& control, CWnd* receiver)> afterClick;
};

struct ControlTourResult {
    // The template ids of the window and of every page the tour saw shown.
    std::set<int> templates;
    // One line per fault: a click that reached another window or none, a radio button that did not
    // end checked, a button that sent no notification.
    std::vector<std::string> faults;
    // Controls clicked (each once; clicks made again to bring back pages are not counted).
    int controls = 0;
};

// Tours window (a top-level window, shown) as described above.
ControlTourResult TourControls(CWnd* window, const ControlTour& tour = {});

// "id 1234 (text) in dialog 7000" for messages.
std::string DescribeControl(CWnd* control);

// Goes once round the window that holds page with Tab, as a person goes through it with the
// keyboard (keys to the window that has the keyboard): each control of page that the focus reaches
// has to look different on screen once it has the focus than it did just before, and the window
// then rests. One line per fault; a tour's onPage can call it for every window and page.
std::vector<std::string> FocusMarkFaults(CDialog& page);
