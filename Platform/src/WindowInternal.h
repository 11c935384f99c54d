// What the platform's own sources know of a window beyond its public interface: its backing
// picture, on which every device context of the window draws, the repaint after drawing, the
// translation between toolkit keys and virtual keys, and the hooks controls use to draw themselves
// and to receive the messages sent to them.
#pragma once

#include "WinDef.h"
#include "WinMessages.h"

#include <QCoreApplication>
#include <QPointer>

#include <functional>
#include <string>

class CWnd;
class QImage;
class QObject;
class QWidget;

// The window's backing picture, sized to its widget (content kept where it still fits); null when
// the window has no widget.
QImage* BackingImageOf(CWnd* window);
void RepaintFromBacking(CWnd* window);

// Virtual key of a toolkit key code (0 for keys without one) and back.
UINT VirtualKeyFromQt(int key);
int QtKeyFromVirtualKey(UINT vk);

// Runs before the backing picture is shown on each paint of the window (owner-drawn controls draw
// into it there); set on a window whose toolkit widget must not paint itself.
void SetPaintHook(CWnd* window, std::function<void()> hook);
// A window that wants WM_PAINT on every paint even without a map entry (plain windows).
void SetPaintsFromBacking(CWnd* window, bool on);

// Counts user-code callbacks in progress, so that a widget destroyed from inside one is deleted once
// the toolkit is done with it.
struct CallbackScope {
    CallbackScope();
    ~CallbackScope();
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;
};
bool InCallback();

// Deletes a widget now, or after the current event when a callback is running.
void DisposeWidget(QWidget* widget);

// One application-wide filter of each kind, made the first time it is asked for.
template <class Filter>
void InstallApplicationFilter()
{
    static QPointer<QObject> filter;
    if (filter || !qApp) return;
    filter = new Filter;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

// From then on, a top-level window that the window manager minimises while it is modal (a modal
// dialog, a message box, the toolkit's file and colour dialogs, the busy mode's box) comes straight
// back, and the program's windows the same minimise took along with it. Installed with the first
// window; later calls do nothing.
void InstallModalStaysShown();

// Marks an owned widget for deletion with the window (windows the platform creates itself).
void SetOwnsWidget(CWnd* window, bool owns);

// Runs the idle pass: after each notification that user code handled, the registered idle handlers
// run once the outermost callback returns.
void RequestIdlePass();

// The busy mode (BusyMode.h) keeps what would run user code meanwhile until it ends. A message
// posted to a window other than the mode's: deliver runs once the mode has ended (true), or now
// (false: not held). One tick of a timer of such a window (or of no window) likewise; a timer that
// ticks again meanwhile ticks once.
bool HoldPostedMessage(HWND window, std::function<void()> deliver);
bool HoldTimerTick(HWND window, UINT_PTR id, std::function<void()> fire);
// The pass after messages and the idle pass that the busy mode held run once it ends.
void ResumeHeldPasses();

// Notes that hwnd is about to handle message. The window system's loop passes every message it takes
// from the queue through PreTranslateMessage, the paints that follow an input included, and dialogs
// keep their enabled states and small pictures up to date there. Here input alone takes that path,
// so once the messages of one input, timer or show are handled, each window that handled one and
// its parents are offered an empty message (WM_NULL) in PreTranslateMessage before the next paint.
void NoteHandledMessage(HWND hwnd, UINT message);

// The window style the window was created with (template style bits).
void SetWindowStyle(CWnd* window, DWORD style);

// Where a control keeps its text (edit text, button label...), for Get/SetWindowText.
void SetTextHooks(CWnd* window, std::function<std::string()> get,
                  std::function<void(const std::string&)> set);

// Sends the control's parent WM_COMMAND with the control's id and code, as a user's action does.
void NotifyParent(CWnd* control, UINT code);

class QString;
// The installed family that stands in for a face named in a template or a font record.
QString FontFamilyForFace(const QString& face);

// The window system's reading of a dialog item's number: optional leading blanks, a '-' when
// signedValue, decimal digits up to the first other character. False without digits or when the
// number leaves the int range (unsigned: the UINT range).
bool ParseDialogInt(const std::string& text, bool signedValue, long long* value);

// The Shift and Ctrl state of the input event being handled (MK_SHIFT, MK_CONTROL).
UINT CurrentKeyFlags();

// A control that lets the mouse through to whatever lies beneath it, as the window system's hit test
// passes over a static without SS_NOTIFY and a group box: the control takes no mouse input itself,
// while its own children (pages hosted inside it) still take the mouse wherever they sit. A control
// whose window (a subclass) handles mouse messages itself takes the mouse after all.
void SetPassesMouseThrough(QWidget* widget);
bool PassesMouseThrough(const QWidget* widget);
// Looks again after the control's window changed (a subclass took it over).
void UpdateMouseThrough(QWidget* widget);

class QRect;
// The work area of the screen that holds rect's centre, or else of the screen nearest to it
// (ScreenAreaOf), and rect moved into area, its size kept: right and bottom edges first, then left
// and top (KeepOnScreen).
QRect ScreenAreaAt(const QRect& rect);
QRect KeptWithin(QRect rect, const QRect& area);

// The pixels of a bitmap handle (CreateCompatibleBitmap), or null.
const QImage* ImageOfBitmap(void* bitmap);

struct IconResource;
// A copy of a registered icon's pixels; a null picture for a missing or empty icon.
QImage ImageOfIcon(const IconResource* icon);
