#include "LoopGaps.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <string>

namespace {

LoopGapClock g_clock = nullptr;

double Now()
{
    if (g_clock) return g_clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Watch {
    bool armed = false;
    // The loop waits for input: from the dispatcher's word that it may block until it hands out
    // an event or looks again.
    bool waiting = false;
    double last = 0.0;  // where the running stretch began
    double longest = 0.0;
    std::string name, longestName;
    QMetaObject::Connection awake, aboutToBlock;
    QPointer<QObject> filter;
};

Watch& TheWatch()
{
    static Watch watch;
    return watch;
}

// The running stretch ends at now.
void EndStretch(Watch& w, double now)
{
    const double stretch = now - w.last;
    if (stretch > w.longest) {
        w.longest = stretch;
        w.longestName = w.name;
    }
}

// A turn of the loop: the stretch running (if the loop was not waiting) ends here; with waits,
// the loop then waits for input.
void Turn(bool waits)
{
    Watch& w = TheWatch();
    const double now = Now();
    if (!w.waiting) EndStretch(w, now);
    w.waiting = waits;
    w.last = now;
}

// Sees every event the toolkit hands out on the thread; only the first one after a wait matters:
// the wait is over, and what the event starts runs from here until the next turn.
class DeliveryWatch : public QObject {
protected:
    bool eventFilter(QObject*, QEvent*) override
    {
        Watch& w = TheWatch();
        if (w.waiting) {
            w.waiting = false;
            w.last = Now();
        }
        return false;
    }
};

}  // namespace

void ArmLoopGaps()
{
    DisarmLoopGaps();
    QCoreApplication* app = QCoreApplication::instance();
    QAbstractEventDispatcher* dispatcher =
        app ? QAbstractEventDispatcher::instance(app->thread()) : nullptr;
    if (!dispatcher) return;
    Watch& w = TheWatch();
    w.armed = true;
    w.waiting = false;
    w.longest = 0.0;
    w.longestName.clear();
    w.last = Now();
    w.awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [] { Turn(false); });
    w.aboutToBlock =
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] { Turn(true); });
    auto* filter = new DeliveryWatch;
    filter->setParent(app);
    app->installEventFilter(filter);
    w.filter = filter;
}

void DisarmLoopGaps()
{
    Watch& w = TheWatch();
    if (!w.armed) return;
    Turn(false);
    w.armed = false;
    QObject::disconnect(w.awake);
    QObject::disconnect(w.aboutToBlock);
    delete w.filter.data();
}

BOOL LoopGapsArmed() { return TheWatch().armed ? TRUE : FALSE; }

void NameLoopWork(const char* name)
{
    Watch& w = TheWatch();
    w.name = name ? name : "";
}

double LongestLoopGap() { return TheWatch().longest; }

const char* LongestLoopGapName() { return TheWatch().longestName.c_str(); }

void SetLoopGapClockForTests(LoopGapClock clock) { g_clock = clock; }
