// Which of the toolkit's events are a person's input, for the platform's own sources: one list,
// read by the windows that translate input into the window system's messages and by the busy
// mode, which holds every kind of it back.
#pragma once

#include <QEvent>

enum class InputKind {
    // Not input: paints, sizes, shows, focus, timers, posted events.
    None,
    // Input the window system hands a window as messages (WM_LBUTTONDOWN, WM_MOUSEMOVE,
    // WM_MOUSEWHEEL, WM_KEYDOWN and their kin): the mouse's buttons and moves inside a window, its
    // wheel, and keys.
    Message,
    // Input that reaches the program by other ways: the mouse on a frame, shortcuts and the input
    // method, context menu requests, pens, touches and gestures, drag and drop.
    Other,
};

inline InputKind KindOfInput(QEvent::Type type)
{
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return InputKind::Message;
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::NativeGesture:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
            return InputKind::Other;
        default:
            return InputKind::None;
    }
}
