// Brings the box of long work onto the screen for a test: work framed as a long command frames it
// runs, counted every millisecond, until whileShown has seen the box (or for at most a few
// seconds). whileShown runs inside the work, where the toolkit delivers the box's input.
#pragma once

#include "CDlgProgress.h"
#include "CKorvelView.h"
#include "FBusyWork.h"
#include "WorkCount.h"

#include <QTimer>

#include <chrono>
#include <functional>
#include <thread>

// true when whileShown ran.
inline bool WhileBusyBoxShown(CKorvelView& view,
                              const std::function<void(CDlgProgress&)>& whileShown,
                              const char* name = "metaball")
{
    bool shown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        CDlgProgress* box = FBusyWork::Box();
        if (shown || !box || !box->IsWindowVisible()) return;
        shown = true;
        whileShown(*box);
    });
    watch.start(5);
    FBusyWork busy(view, name);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // A millisecond of weighed work a stretch, five seconds in all: well inside the bound.
    while (!shown && std::chrono::steady_clock::now() < end && CountWork(1000, 1000.0))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return shown;
}
