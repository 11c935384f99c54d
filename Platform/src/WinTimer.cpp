#include "WinTimer.h"

#include <QTimer>
#include <map>
#include <memory>
#include <utility>

#include "CWnd.h"
#include "SysApi.h"
#include "WindowInternal.h"

namespace {

struct Timer {
    std::unique_ptr<QTimer> timer;
    TIMERPROC procedure = nullptr;
};

using Key = std::pair<HWND, UINT_PTR>;

std::map<Key, Timer>& Timers()
{
    static std::map<Key, Timer> timers;
    return timers;
}

void Fire(Key key)
{
    auto it = Timers().find(key);
    if (it == Timers().end()) return;
    const auto [window, id] = key;
    if (window && !IsWindow(window)) {
        // The window went without killing its timer.
        it->second.timer.release()->deleteLater();
        Timers().erase(it);
        return;
    }
    // While busy work runs, a tick of any window but the busy mode's waits for its end.
    if (HoldTimerTick(window, id, [key] { Fire(key); })) return;
    if (TIMERPROC procedure = it->second.procedure)
        procedure(window, WM_TIMER, id, GetTickCount());
    else if (window)
        ::SendMessage(window, WM_TIMER, id, 0);
}

}  // namespace

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC procedure)
{
    if (window && !IsWindow(window)) return 0;
    if (!window) {
        // Ids of timers without a window are handed out here.
        static UINT_PTR next = 0x7F00;
        id = ++next;
    }
    const Key key{window, id};
    Timer& t = Timers()[key];
    if (!t.timer) {
        t.timer = std::make_unique<QTimer>();
        QObject::connect(t.timer.get(), &QTimer::timeout, [key] { Fire(key); });
    }
    t.procedure = procedure;
    t.timer->start(int(std::max(milliseconds, USER_TIMER_MINIMUM)));
    return id ? id : 1;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    auto it = Timers().find(Key{window, id});
    if (it == Timers().end()) return FALSE;
    // The timer may be the one firing now.
    it->second.timer->stop();
    it->second.timer.release()->deleteLater();
    Timers().erase(it);
    // A window that has gone has no timers to kill, as the window system sees it.
    return !window || IsWindow(window) ? TRUE : FALSE;
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT milliseconds,
                        void (*procedure)(HWND, UINT, UINT_PTR, DWORD))
{
    return ::SetTimer(GetSafeHwnd(), id, milliseconds, procedure);
}

BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(GetSafeHwnd(), id); }
