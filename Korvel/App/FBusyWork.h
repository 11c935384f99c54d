// FBusyWork: the frame of any command whose work grows with the sheet, a part or a setting. While
// one lives, the work is held to the one bound of WorkCount.h, the windows stay painted from their
// last picture, input to them starts nothing, and after a moment a small box shows the work's name,
// the seconds passed and a button that stops it. A command makes one on its stack around its
// bounded work and asks Stopped() or PastBound() when an operation returned kWorkBoundCode.
#pragma once

#include "WorkCount.h"

class CKorvelView;

class FBusyWork {
public:
    // name: what the box calls the work (a function's label as its page shows it).
    FBusyWork(CKorvelView& view, const char* name);
    ~FBusyWork();
    FBusyWork(const FBusyWork&) = delete;
    FBusyWork& operator=(const FBusyWork&) = delete;

    // The user stopped the work: it is put back without a box.
    bool Stopped() const { return WorkStopped(); }
    // The work passed the bound or was stopped.
    bool PastBound() const { return WorkPastBound(); }

private:
    CKorvelView& view;
    FBoundedWork bounded;
};
