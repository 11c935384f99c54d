// The user-interface thread's turns of its event loop, watched: while armed, the longest stretch
// the thread went without a turn is kept, with the name of the work that ran then. A turn is the
// event dispatcher's own: each time it looks for what the window system has sent, from the
// program's loop, a modal box's loop or a pump of the busy mode (PumpBusyEvents). That is what
// lets a box show and a click on 中止 reach the program; delivering events the program posted to
// itself, or a call of the pump that lets nothing run, is no turn. A wait of the loop for input is
// no stretch either: the loop answers at once there. The stretch after a wait starts when the
// toolkit hands out the first event the wait brought (the click that starts a command).
//
// Armed, it listens to the dispatcher's hooks and to the events the toolkit delivers; disarmed,
// nothing of it runs, so a window at rest does no work for it. For tests and benches, which run
// commands and read the figure, on the user-interface thread.
#pragma once

#include "WinDef.h"

// Starts watching from now, the longest stretch set back to none. The call counts as a turn: a
// command given from a test or a bench starts where the program's loop would hand it over.
void ArmLoopGaps();
// Stops watching; the stretch running now ends here and counts.
void DisarmLoopGaps();
BOOL LoopGapsArmed();

// The name the stretches that end from now on are kept under (copied; null: none).
void NameLoopWork(const char* name);

// The longest stretch since the watch was armed, in seconds (0 when none), and the name it was
// kept under ("" when none).
double LongestLoopGap();
const char* LongestLoopGapName();

// The clock the watch reads, in seconds (null: the system's steady clock): tests move time on
// where the watch looks at it.
using LoopGapClock = double (*)();
void SetLoopGapClockForTests(LoopGapClock clock);
