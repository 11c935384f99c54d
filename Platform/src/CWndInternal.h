// What the sources of CWnd (CWnd*.cpp) share beyond the class's header: the window's own state,
// the placement of top-level windows by their frame that the event translation reports to, the
// translation of one window's events, the paints in progress and the application-wide filters.
#pragma once

#include "CWnd.h"

#include <QApplication>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

struct CWnd::Impl {
    QPointer<QWidget> widget;
    QImage backing;
    // Translates the widget's events into the window's messages (NewWindowEvents).
    QObject* events = nullptr;
    bool ownsWidget = false;
    bool paintsFromBacking = false;
    bool inPaint = false;
    // Some of the window must be drawn again by its owner (WM_PAINT) before it shows: set when
    // the window is created, shown, resized or invalidated; cleared as the paint message goes
    // out. Drawing through a device context outside a paint cycle only shows the backing
    // picture, so marks drawn that way stay until the window is invalidated.
    bool needsPaint = true;
    bool minimized = false;
    // Minimised while hidden: the window goes on the screen as an icon once the input that did it
    // is handled, unless it is hidden first (minimise, then hide, never puts it on the screen).
    bool iconPending = false;
    // A top-level window's rectangle in its normal state, frame included, as the program last
    // placed it or as it last stood on the screen (null until either happens), and whether the
    // window system has still to put it there: its frame was not known when it was placed, or the
    // window was taken off the screen, where the window system takes its frame away.
    QRect normalOuter;
    bool outerPending = false;
    int settleTries = 0;
    bool placing = false;
    int ctrlId = 0;
    int defaultHits = 0;
    QSize lastSize{-1, -1};
    DWORD style = 0;
    std::function<void()> paintHook;
    std::function<std::string()> getText;
    std::function<void(const std::string&)> setText;
    // What RunWhenShown keeps waiting for another window to show; it goes with this window.
    std::vector<QPointer<QObject>> whenShown;
};

// Reaches CWnd's protected members from the translation of toolkit events.
struct WindowAccess {
    static CWnd::Impl* ImplOf(CWnd* wnd) { return wnd->m_impl; }
};

// ---- top-level windows placed by their frame (CWndPlacement.cpp) ----

// Places a top-level window by its outer rectangle, frame included.
void PlaceFrame(CWnd* wnd, QWidget* w, const QRect& outer);
// A top-level window came on the screen, moved, changed size or state.
void SettleFrame(CWnd* wnd, QWidget* w, bool moved);
// The window system took the window off the screen, and its frame with it.
void FrameTakenAway(CWnd* wnd, QWidget* w);
// The outer rectangle of a top-level window, frame included.
QRect OuterRectOf(CWnd* wnd, QWidget* w);

// ---- events (CWndEvents.cpp) ----

// A new translator of wnd's toolkit events into its messages, to be installed on its widget.
QObject* NewWindowEvents(CWnd* wnd);
// The application-wide filters every window relies on (made once).
void InstallWindowFilters();
// WM_SIZE to wnd when its size is not the one it last heard of.
void SendSize(CWnd* wnd, QSize size);

// ---- paints (CWndPaint.cpp) ----

// Paints of our windows in progress (WM_PAINT or a control's paint hook).
extern int g_paintDepth;

// The paints in progress, innermost last: the painted widget and the region the toolkit paints in
// this pass, in the coordinates of the widget's top-level window. The toolkit paints a widget's
// children after the widget within the same region, so what a paint handler draws on its own
// window or on a child inside that region shows in this very pass.
struct RunningPaint {
    QPointer<QWidget> widget;
    QRegion region;
};
std::vector<RunningPaint>& RunningPaints();

class RunningPaintScope {
public:
    RunningPaintScope(QWidget* widget, const QRegion& region)
    {
        RunningPaints().push_back({widget, region.translated(widget->mapTo(widget->window(), QPoint()))});
    }
    ~RunningPaintScope() { RunningPaints().pop_back(); }
    RunningPaintScope(const RunningPaintScope&) = delete;
    RunningPaintScope& operator=(const RunningPaintScope&) = delete;
};
