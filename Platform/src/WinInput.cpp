/*
 * Carries cursor, wait cursor and key state calls over to Qt. A cursor handle is simply its
 * numeric id cast to a pointer, and kShapes links that id to a Qt shape. The current handle and
 * the wait depth are plain globals without a lock. Until the application object exists, nothing is
 * shown and keys read as up.
 */
#include "WinInput.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QWidget>

namespace {

constexpr int kShift = 0x10, kControl = 0x11, kMenu = 0x12;
constexpr int kLButton = 0x01, kRButton = 0x02, kMButton = 0x04;
constexpr int kLShift = 0xA0, kRShift = 0xA1, kLControl = 0xA2, kRControl = 0xA3;
constexpr int kLMenu = 0xA4, kRMenu = 0xA5;

struct CursorShape {
    uintptr_t id;
    Qt::CursorShape shape;
};

constexpr CursorShape kShapes[] = {
    {32512, Qt::ArrowCursor},   {32513, Qt::IBeamCursor},   {32514, Qt::WaitCursor},
    {32515, Qt::CrossCursor},   {32516, Qt::UpArrowCursor}, {32642, Qt::SizeFDiagCursor},
    {32643, Qt::SizeBDiagCursor}, {32644, Qt::SizeHorCursor}, {32645, Qt::SizeVerCursor},
    {32646, Qt::SizeAllCursor}, {32648, Qt::ForbiddenCursor}, {32649, Qt::PointingHandCursor},
};

HCURSOR g_current = nullptr;
int g_waitDepth = 0;

const CursorShape* ShapeOf(HCURSOR cursor)
{
    for (const CursorShape& s : kShapes)
        if (reinterpret_cast<HCURSOR>(s.id) == cursor) return &s;
    return nullptr;
}

}  // namespace

HCURSOR LoadCursorA(void* instance, LPCSTR name)
{
    if (instance) return nullptr;
    // The name is used as a number and never read as text; an id outside the table gives null.
    const uintptr_t id = reinterpret_cast<uintptr_t>(name);
    for (const CursorShape& s : kShapes)
        if (s.id == id) return reinterpret_cast<HCURSOR>(s.id);
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    const HCURSOR previous = g_current;
    // Remembered even when the handle has no shape or no widget is under the mouse, so GetCursor
    // returns what was last set, not what is shown.
    g_current = cursor;
    const CursorShape* shape = ShapeOf(cursor);
    if (!shape || !qApp) return previous;
    // A widget that has grabbed the mouse receives its events wherever the pointer is, so it comes
    // before the widget under the pointer.
    QWidget* target = QWidget::mouseGrabber();
    if (!target) target = QApplication::widgetAt(QCursor::pos());
    if (target) target->setCursor(shape->shape);
    return previous;
}

HCURSOR GetCursor() { return g_current; }

void DoWaitCursor(int code)
{
    if (!qApp) return;
    if (code > 0) {
        // Nested waits share one override: begin, begin, end, end takes the depth through 1, 2, 1,
        // 0, setting the cursor at the first step and restoring it at the last.
        if (g_waitDepth++ == 0) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (code < 0) {
        if (g_waitDepth == 0) return;  // an end without a start changes nothing
        if (--g_waitDepth == 0) QGuiApplication::restoreOverrideCursor();
    } else if (g_waitDepth > 0) {
        QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
    }
}

void BeginWaitCursor() { DoWaitCursor(1); }
void EndWaitCursor() { DoWaitCursor(-1); }
void RestoreWaitCursor() { DoWaitCursor(0); }
int GetWaitCursorDepth() { return g_waitDepth; }

short GetKeyState(int virtualKey)
{
    if (!qApp) return 0;
    // Qt does not tell left from right modifiers here, so the sided key codes give the same answer
    // as the general ones.
    const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    bool down = false;
    switch (virtualKey) {
        case kShift: case kLShift: case kRShift: down = mods & Qt::ShiftModifier; break;
        case kControl: case kLControl: case kRControl: down = mods & Qt::ControlModifier; break;
        case kMenu: case kLMenu: case kRMenu: down = mods & Qt::AltModifier; break;
        case kLButton: down = buttons & Qt::LeftButton; break;
        case kRButton: down = buttons & Qt::RightButton; break;
        case kMButton: down = buttons & Qt::MiddleButton; break;
        default: break;
    }
    // 0x8000 makes the short negative, which is what callers test for with "< 0".
    return down ? static_cast<short>(0x8000) : 0;
}
