// Window timers: after each period a window's timer delivers WM_TIMER with its id through the
// window's WindowProc (or calls the given procedure instead), on the user-interface thread, until
// it is killed or the window goes. Setting an id again restarts it with the new period.
#pragma once

#include "WinMessages.h"

typedef void (*TIMERPROC)(HWND window, UINT message, UINT_PTR id, DWORD time);

constexpr UINT USER_TIMER_MINIMUM = 10;

// Nonzero on success: the id, or for a timer without window a fresh id.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC procedure);
BOOL KillTimer(HWND window, UINT_PTR id);
