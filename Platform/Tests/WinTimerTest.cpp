/*
 * Runs window timers and procedure timers on the live Qt event loop and checks that they tick,
 * stop when killed and end with their window. Waits end as soon as the tick arrives, with 2000 ms
 * as the limit.
 */
#include "DemoFixture.h"
#include "WinTimer.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using WinTimerTest = DemoFixture;

int g_procedureCalls = 0;
// A plain function pointer carries no state, so the count is global and the test resets it before
// use.
void CountCall(HWND, UINT message, UINT_PTR, DWORD)
{
    if (message == WM_TIMER) ++g_procedureCalls;
}

TEST_F(WinTimerTest, DeliversWmTimerThroughTheWindowUntilKilled)
{
    EXPECT_EQ(view->SetTimer(1, 10), 1u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->m_timerTicks >= 2; }, 2000));
    EXPECT_TRUE(view->KillTimer(1));
    EXPECT_FALSE(view->KillTimer(1));
    const int ticks = view->m_timerTicks;
    // Four periods of 10 ms pass, enough for a live timer to tick again.
    QTest::qWait(40);
    EXPECT_EQ(view->m_timerTicks, ticks);
}

TEST_F(WinTimerTest, ProcedureTimersAndWindowsThatGo)
{
    g_procedureCalls = 0;
    const UINT_PTR id = SetTimer(nullptr, 0, 10, &CountCall);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(QTest::qWaitFor([] { return g_procedureCalls >= 1; }, 2000));
    EXPECT_TRUE(KillTimer(nullptr, id));

    // A timer left running on a window that goes stops with it.
    view->SetTimer(7, 10);
    // Taken before the close, because afterwards only the handle is used.
    const HWND handle = view->GetSafeHwnd();
    app.m_pMainWnd->SendMessage(WM_CLOSE);
    QTest::qWait(40);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_FALSE(KillTimer(handle, 7));
    EXPECT_EQ(SetTimer(handle, 8, 10, nullptr), 0u);
}

}  // namespace
