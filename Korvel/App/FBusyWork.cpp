#include "FBusyWork.h"

#include "BusyMode.h"
#include "CDlgProgress.h"
#include "CKorvelView.h"
#include "RequestLabels.h"

namespace {

// The outermost frame alive, and whether its hook runs now.
FBusyWork* g_current = nullptr;
bool g_inHook = false;
// The view that frames the libraries' long calls.
CKorvelView* g_runnerView = nullptr;

}  // namespace

FBusyWork::FBusyWork(CKorvelView& view, const char* name, bool held, bool stoppable)
    : view(view), stoppable(stoppable)
{
    bounded.emplace(held ? 0 : kNoWorkBound);
    if (g_current) return;
    g_current = this;
    outermost = true;
    label = LabelOf(name);
    started = std::chrono::steady_clock::now();
    view.BeginBusyPicture();
    BeginBusyMode();
}

FBusyWork::~FBusyWork()
{
    if (!outermost) return;
    if (Stopped()) view.NoteWorkStopped(true);
    // From here on the hook leaves the windows alone: what the work's end does runs as usual.
    g_current = nullptr;
    TakeBoxAway();
    EndBusyMode();
    view.EndBusyPicture();
}

void FBusyWork::GoOnAs(bool held, bool canStop)
{
    if (!outermost) return;
    // The count's scope is this frame's: ended and armed again, it counts from zero.
    bounded.reset();
    bounded.emplace(held ? 0 : kNoWorkBound);
    stoppable = canStop;
    if (box) box->OfferStop(stoppable);
}

void FBusyWork::InstallHook()
{
    SetWorkHook(&FBusyWork::Hook, nullptr);
    // The window layer's long calls (a large clipboard picture) look at the user as work does.
    SetBusyWorkPoll([]() -> BOOL { return PollWork() ? TRUE : FALSE; });
}

void FBusyWork::InstallRunner(CKorvelView& view)
{
    g_runnerView = &view;
    SetBusyWorkRunner(&FBusyWork::RunLibraryCall);
}

void FBusyWork::RemoveRunner(CKorvelView& view)
{
    if (g_runnerView != &view) return;
    g_runnerView = nullptr;
    SetBusyWorkRunner(nullptr);
}

int FBusyWork::RunLibraryCall(const char* name, const std::function<int()>& call)
{
    // Inside a command's frame the call is part of its work.
    if (!g_runnerView || g_current) return call();
    CKorvelView& view = *g_runnerView;
    view.ShowStatus("処理中...");
    view.NoteWorkStopped(false);
    int code = 0;
    bool stopped = false;
    {
        FBusyWork work(view, name, false);
        code = call();
        // A stop asked in the call's last stretch counts as any other: what it fetched is let go.
        stopped = work.Stopped() || !work.LastLook();
    }
    if (stopped) code = kWorkBoundCode;
    view.ShowStatus(stopped ? CKorvelView::kStoppedStatus : "処理終了。");
    return code;
}

CDlgProgress* FBusyWork::Box() { return g_current ? g_current->box.get() : nullptr; }

void FBusyWork::CloseBox()
{
    if (!g_current) return;
    g_current->boxDone = true;
    g_current->TakeBoxAway();
}

std::string FBusyWork::LabelOf(const char* name)
{
    if (const char* label = RequestLabel(name)) return label;
    return name ? name : "";
}

bool FBusyWork::Hook(void*)
{
    FBusyWork* work = g_current;
    // The hook is called from inside the work: nothing it lets run may start more work, and a
    // count made by what it lets run does not call it again.
    if (!work || g_inHook) return true;
    g_inHook = true;
    const bool goOn = work->Pump();
    g_inHook = false;
    return goOn;
}

bool FBusyWork::LastLook()
{
    if (!outermost) return true;
    if (Stopped()) return false;
    if (g_inHook) return true;
    g_inHook = true;
    const bool goOn = Pump();
    g_inHook = false;
    return goOn;
}

bool FBusyWork::Pump()
{
    PumpBusyEvents();
    // Work that cannot stop hears no Escape; its box, once half a second has passed, only tells
    // that the program works.
    if (TakeBusyEscape() && stoppable) stopAsked = true;
    const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - started)
                            .count();
    if (!boxDone && !stopAsked && passed >= kBoxDelayMs) {
        OpenBox();
        // A key typed while the box came up, before it took the keyboard, stops the work too.
        if (TakeBusyEscape() && stoppable) stopAsked = true;
    }
    if (box) {
        if (stoppable && box->StopAsked()) stopAsked = true;
        box->ShowSeconds(static_cast<int>(passed / 1000));
    }
    return !stoppable || !stopAsked;
}

void FBusyWork::OpenBox()
{
    boxDone = true;
    auto made = std::make_unique<CDlgProgress>(&view);
    if (!made->Open(label.c_str())) return;
    made->OfferStop(stoppable);
    SetBusyModeWindow(made.get());
    made->ShowWindow(SW_SHOW);
    box = std::move(made);
    // On the screen now, not at the next call.
    PumpBusyEvents();
}

void FBusyWork::TakeBoxAway()
{
    if (!box) return;
    SetBusyModeWindow(nullptr);
    // Off the screen before it goes, as a dialog that ends is, so that the window that had the
    // keyboard gets it back.
    box->ShowWindow(SW_HIDE);
    box->DestroyWindow();
    box.reset();
}
