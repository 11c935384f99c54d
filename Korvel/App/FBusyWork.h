// FBusyWork: the frame of any command whose work grows with the sheet, a part or a setting. While
// one lives, the windows stay painted from their last picture, input to them starts nothing, and
// after a moment a small box shows the work's name, the seconds passed and a button that stops
// it: once begun, the work ends only when it is done, when the user stops it or on an error,
// however long it takes. Only a whole known before it starts to be past the bound of WorkCount.h
// is refused, at once. A command makes one on its stack around its work and asks Stopped() or
// PastBound() when an operation returned kWorkBoundCode.
//
// The work count reaches the windows through one hook, installed at the view's start: every few
// tens of milliseconds of counted work it lets the toolkit deliver what is pending under the busy
// mode's rules (BusyMode.h), shows the box once the work has run for kBoxDelayMs and answers
// false once the user asked to stop. Frames do not nest: one made inside another does nothing.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "WorkCount.h"

class CDlgProgress;
class CKorvelView;

class FBusyWork {
public:
    // name: what the box calls the work: a remote's request key (shown as its function's label)
    // or a label of its own; null: unnamed. held: a whole known past the bound is refused at
    // once; without it, nothing is refused. stoppable: without it the work cannot be
    // stopped at all (putting a document back, writing a file whole): the window stays painted,
    // keys and clicks start nothing, and its box, when it shows, offers no stop that would not be
    // kept.
    FBusyWork(CKorvelView& view, const char* name, bool held = true, bool stoppable = true);
    ~FBusyWork();
    FBusyWork(const FBusyWork&) = delete;
    FBusyWork& operator=(const FBusyWork&) = delete;

    // The work goes on as work of another kind in the same frame: held to the bound or not, its
    // count started afresh, stoppable or not. The box stays where it is with its seconds (or
    // comes when the work's first half second is over), offering 中止 only while the work can
    // stop: one command's steps that may stop and one that may not read as one piece of work.
    void GoOnAs(bool held, bool stoppable);

    // The user stopped the work: it is put back without a box.
    bool Stopped() const { return WorkStopped() || stopAsked; }
    // The work was refused for its known whole or was stopped.
    bool PastBound() const { return WorkPastBound() || stopAsked; }
    // The work's last look at the user, once its work is done and before the command keeps it:
    // what the window system holds for the program is delivered now, whatever the hook's period,
    // so that a click on 中止 or an Escape that arrived in the work's last stretch (after the
    // hook's last call, while the box was still on the screen) stops it as any other does.
    // false when the work is to be put back.
    bool LastLook();

    // How long work runs before its box shows.
    static constexpr int kBoxDelayMs = 500;
    // Installs the work count's hook and the window layer's poll (the view's start-up does, once).
    static void InstallHook();
    // Installs the window layer's runner of a dialog library's long calls (RunBusyWork): each
    // runs in a frame of its own over view, stoppable, the status line saying how it ended as an
    // export's does. The view takes it away as it goes.
    static void InstallRunner(CKorvelView& view);
    static void RemoveRunner(CKorvelView& view);
    // The box of the work running now; null before it shows and outside work.
    static CDlgProgress* Box();
    // Takes the box of the work running now away for good: a box that asks the user something
    // (a refusal, an error) stands alone.
    static void CloseBox();
    // The name the box gives the work of name.
    static std::string LabelOf(const char* name);

private:
    static bool Hook(void* context);
    static int RunLibraryCall(const char* name, const std::function<int()>& call);
    // One call of the hook: false when the work is to stop.
    bool Pump();
    void OpenBox();
    void TakeBoxAway();

    CKorvelView& view;
    std::optional<FBoundedWork> bounded;
    bool outermost = false;
    std::string label;
    std::chrono::steady_clock::time_point started;
    std::unique_ptr<CDlgProgress> box;
    // The box was made (or could not be) and is not made again.
    bool boxDone = false;
    bool stopAsked = false;
    bool stoppable = true;
};
