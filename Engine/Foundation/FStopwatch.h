// FStopwatch: measures processing times in seconds on the millisecond timer, with pauses left
// out. Start it, read GetSeconds at the end; all times are 32-bit millisecond counts that may wrap.
#pragma once

class FStopwatch {
public:
    FStopwatch();

    // Restarts with no paused time; returns the timer's value.
    int Start();
    // The seconds since the start minus the paused time; never negative.
    float GetSeconds() const;
    int Pause();
    // Adds the time since Pause to the paused time and returns that span.
    int Resume();
    // Restarts, then spins until the given seconds have passed (nothing for -1 or less).
    void Wait(float seconds);

    int start = 0;
    int pauseMark = 0;
    int pausedTotal = 0;
};
