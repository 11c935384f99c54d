// What a program outside (a task bar, a pager, a script) asks the window manager to do to one of
// the program's windows: the program's own connection to the window system never hears of it, but
// the window manager acts on it, minimising the windows that belong together in one go.
#pragma once

class QWidget;

class MinimiseRequests {
public:
    // Starts watching where the window system allows it (X11); elsewhere nothing is ever seen.
    MinimiseRequests();
    ~MinimiseRequests();
    MinimiseRequests(const MinimiseRequests&) = delete;
    MinimiseRequests& operator=(const MinimiseRequests&) = delete;

    // The top-level window of the program that the latest request to minimise was aimed at, taken
    // once: only a request made within the last moment counts, every one the window system took
    // before this call included. Null when none was seen.
    QWidget* TakeAimedAt();

private:
    struct Impl;
    Impl* m_impl = nullptr;
};
