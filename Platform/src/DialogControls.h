// The platform's own sources: the toolkit widgets behind template controls and the helpers the
// control classes share (radio groups, the spin control's arrows).
#pragma once

#include "DialogTemplate.h"
#include "WinDef.h"

#include <memory>
#include <vector>

class CWnd;
class QFont;
class QWidget;

// The face a template that names none is laid out with.
constexpr const char* kDefaultDialogFace = "ＭＳ Ｐゴシック";

// The font of a dialog whose template names face (UTF-8, null or empty for the default face) at
// points (0 for 9): the installed family standing in for the face, sized in pixels at 96 dots per
// inch.
QFont DialogFont(const char* face, int points);

// Creates the control of item inside parent (pixel rectangle rect), wrapped in an object of its
// class (CButton, CEdit...) that the dialog owns; the widget belongs to the parent widget.
std::unique_ptr<CWnd> CreateTemplateControl(const DialogItem& item, QWidget* parent, const RECT& rect,
                                            CWnd* previous);

// The sibling controls of control's group (from the control with WS_GROUP at or before it up to the
// next one with WS_GROUP), in creation order.
std::vector<CWnd*> GroupOf(CWnd* control);

// True for the kinds of button that take part in radio groups and dialog arrows.
bool IsRadioButton(const CWnd* control);
bool IsAutoRadioButton(const CWnd* control);
bool IsPushButton(const CWnd* control);
bool IsButtonControl(const CWnd* control);

// The buddy's up and down keys step the spin control (with UDS_ARROWKEYS).
void InstallBuddyArrows(QWidget* buddy, HWND spin);
