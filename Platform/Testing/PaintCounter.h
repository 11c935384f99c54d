// Watches the paints of every window of the application: an application event filter sees each
// paint event and each update request before the widget does. A window at rest paints nothing, so
// a test shows a window, lets it paint once and then expects an idle second without paints.
#pragma once

#include <map>
#include <memory>
#include <string>

class CWnd;
class QObject;

class PaintCounter {
public:
    PaintCounter();
    ~PaintCounter();
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;

    // Paint events and update requests seen since the counter was made or last reset, of window's
    // widget and of everything inside its top-level window.
    int Within(CWnd* window) const;
    // The windows that painted (class, control id, number of paints), for a failure message.
    std::string Describe(CWnd* window) const;
    void Reset();

private:
    class Filter;
    std::unique_ptr<Filter> m_filter;
};

// Shows nothing itself: lets window's top-level window finish its pending paints, then waits
// milliseconds without input. Returns the windows that painted in that time, empty at rest. A text
// caret does not blink meanwhile.
std::string PaintsAtRest(CWnd* window, int milliseconds = 1000);
