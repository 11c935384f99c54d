// The program and the window manager beyond what the toolkit tells: what a program outside (a task
// bar, a pager, a script) asks the window manager to do to one of the program's windows (the
// program's own connection to the window system never hears of it, but the window manager acts on
// it, minimising the windows that belong together in one go), and what a window hidden while
// minimised still tells the window manager.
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

// A top-level window minimised and then hidden still asks the window manager to come up as an icon
// (its first state, which the toolkit wrote as it minimised it). The toolkit, bringing it out of
// the minimised state to show it, puts it on the screen before it takes that word back, and once
// the window system has told it meanwhile that the hidden window is no longer minimised, never
// takes it back: the window manager shows the window as an icon. Takes the word back at once,
// before the window is shown (on X11; elsewhere nothing to do).
void ForgetIconicStart(QWidget* window);
