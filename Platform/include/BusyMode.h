// The busy mode: while the program works on its user-interface thread, the work calls
// PumpBusyEvents every few tens of milliseconds, so that the windows keep being painted, exposed
// and resized, while nothing a person does to them starts anything: their input is dropped (a
// click queued meanwhile is never replayed), close requests are ignored, and posted messages and
// timer ticks wait until the mode ends, when they are delivered in their order. One window (the
// box that shows the work and stops it) and a modal box opened meanwhile (a message box or file
// dialog of the work) take their input as usual. A modal dialog that was up when the mode began
// (the one whose button started the work) is held as the others are: the second click of a double
// click on that button starts nothing. Outside the mode nothing of it runs.
#pragma once

#include <functional>

#include "WinDef.h"

class CWnd;

// Starts the mode; starts nest, and the mode ends with the last end. At that end the input still
// queued is dropped, and the held messages and timer ticks are posted again, in the order they
// came, to run once the caller has returned to the message loop.
void BeginBusyMode();
void EndBusyMode();
BOOL InBusyMode();

// The window whose input, posted messages and timers go through while the mode lasts (with its
// children, and the windows it owns); it is modal to the program's other windows once shown. Null
// for none. The window must not outlive the mode unless it is taken back with null.
void SetBusyModeWindow(CWnd* window);

// Delivers the events pending now under the mode's rules; nothing outside the mode.
void PumpBusyEvents();

// The work's look at the user in a long call of this layer (a large clipboard picture handed
// out as a packed DIB, its block allocated and written): the program installs it (its work
// count's poll, which pumps the events when their turn is due), and such a call makes it between
// stretches of a couple of mebibytes, so that the call holds the program's window no longer than
// a stretch. The poll answers FALSE once the user has stopped the work (it stays so until the
// work's frame ends); a call that can leave everything as it was then gives up. Null: none,
// which always answers TRUE.
using BusyWorkPoll = BOOL (*)();
void SetBusyWorkPoll(BusyWorkPoll poll);
BOOL PollBusyWork();

// A call of a dialog library that may take long (a picture fetched from another program) run
// in the program's frame of long work: the windows kept painted, its box named name with 中止
// once half a second has passed, and the work's polls (PollBusyWork) reaching it. The program
// installs the runner, which answers the call's code, or the work count's code of stopped work
// when the user stopped it (the call then having left everything as it was). Inside a frame
// running already the call is part of its work; without a runner it runs as it is.
using BusyWorkRunner = int (*)(const char* name, const std::function<int()>& call);
void SetBusyWorkRunner(BusyWorkRunner runner);
int RunBusyWork(const char* name, const std::function<int()>& call);

// Whether Escape was pressed in one of the program's other windows during the mode since the last
// call: the key that stops work before the box is there to stop it.
BOOL TakeBusyEscape();
