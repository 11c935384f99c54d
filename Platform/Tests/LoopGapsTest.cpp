// The watch of the event loop's turns, read with a clock the test moves on where the work would
// take its time: a stretch runs from one turn of the dispatcher to the next, whatever the program
// calls in between; the loop's wait for input is no stretch, and the stretch after it starts with
// the event the wait brought.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <string>

#include "BusyMode.h"
#include "LoopGaps.h"

namespace {

// The test's clock, moved only by the test, on the user-interface thread.
double g_now = 1000.0;
double TestClock() { return g_now; }
void Pass(double seconds) { g_now += seconds; }

constexpr double kExact = 1e-9;

class LoopGapsTest : public testing::Test {
protected:
    void SetUp() override { SetLoopGapClockForTests(&TestClock); }
    void TearDown() override
    {
        DisarmLoopGaps();
        NameLoopWork(nullptr);
        SetLoopGapClockForTests(nullptr);
        while (InBusyMode()) EndBusyMode();
    }
};

TEST_F(LoopGapsTest, EachPumpOfTheBusyModeEndsAStretchAndTheLongestKeepsItsName)
{
    BeginBusyMode();
    ArmLoopGaps();
    NameLoopWork("shading");
    Pass(0.2);
    PumpBusyEvents();
    NameLoopWork("compositing");
    Pass(0.35);
    PumpBusyEvents();
    Pass(0.1);
    PumpBusyEvents();
    NameLoopWork("writing");
    Pass(0.3);
    DisarmLoopGaps();
    EXPECT_NEAR(LongestLoopGap(), 0.35, kExact);
    EXPECT_STREQ(LongestLoopGapName(), "compositing");
    // The stretch running when the watch is disarmed counts: it ends there.
    ArmLoopGaps();
    Pass(0.6);
    DisarmLoopGaps();
    EXPECT_NEAR(LongestLoopGap(), 0.6, kExact);
    EXPECT_STREQ(LongestLoopGapName(), "writing");
}

// What does not look at the window system ends no stretch: the pump outside the busy mode (it
// lets nothing run) and the delivery of the program's own posted events.
TEST_F(LoopGapsTest, APumpThatLetsNothingRunAndPostedEventsDeliveredAreNoTurn)
{
    ASSERT_FALSE(InBusyMode());
    ArmLoopGaps();
    Pass(0.2);
    PumpBusyEvents();
    Pass(0.2);
    bool delivered = false;
    QObject receiver;
    QTimer::singleShot(0, &receiver, [&] { delivered = true; });
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(delivered);
    Pass(0.2);
    DisarmLoopGaps();
    EXPECT_NEAR(LongestLoopGap(), 0.6, kExact);
}

// The loop waits (the clock moved on by five seconds while it waits), a timer's event ends the
// wait and starts work that takes 0.4 s to its first pump, then 0.1 s to the loop's end: the
// wait counts nothing, the work's first stretch counts from the event.
TEST_F(LoopGapsTest, TheLoopsWaitIsNoStretchAndTheWorkAfterItCountsFromTheEventThatEndedIt)
{
    QEventLoop loop;
    bool ran = false;
    ArmLoopGaps();
    // After the watch's own hook: the wait is marked, then the time passes.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    ASSERT_NE(dispatcher, nullptr);
    const QMetaObject::Connection waits =
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] { Pass(5.0); });
    QTimer::singleShot(30, Qt::PreciseTimer, &loop, [&] {
        ran = true;
        Pass(0.4);
        BeginBusyMode();
        PumpBusyEvents();
        Pass(0.1);
        EndBusyMode();
        loop.quit();
    });
    loop.exec();
    QObject::disconnect(waits);
    DisarmLoopGaps();
    ASSERT_TRUE(ran);
    EXPECT_NEAR(LongestLoopGap(), 0.4, kExact);
}

TEST_F(LoopGapsTest, DisarmedTheWatchKeepsItsFigureAndArmedAgainStartsFromNone)
{
    ArmLoopGaps();
    EXPECT_TRUE(LoopGapsArmed());
    Pass(0.25);
    DisarmLoopGaps();
    EXPECT_FALSE(LoopGapsArmed());
    Pass(3.0);
    BeginBusyMode();
    PumpBusyEvents();
    EndBusyMode();
    EXPECT_NEAR(LongestLoopGap(), 0.25, kExact);
    ArmLoopGaps();
    EXPECT_EQ(LongestLoopGap(), 0.0);
    EXPECT_STREQ(LongestLoopGapName(), "");
}

}  // namespace
