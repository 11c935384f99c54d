// Where a remote control may stand on the screen, checked the same way by the offscreen placement
// test and by the real-X test: seen (its title bar on the screen, at least half of it in view),
// never over the main window's title, menu and tool bars (where it does not fit on the screen below
// them, just below them all the same, with as much of it on the screen as can be there), whole on
// the screen and clear of the main window wherever the screen has room for that, and clear of the
// remotes shown before it where there is room below the bars. A tool window of the main window is
// checked the same way, with what it must keep clear of (the parts to pick) among the windows
// before it.
#pragma once

#include <gtest/gtest.h>

#include <QRect>
#include <QSize>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace remoteplace {

inline std::string Describe(const QRect& r)
{
    std::ostringstream out;
    out << "(" << r.x() << ", " << r.y() << ") " << r.width() << " x " << r.height();
    return out.str();
}

inline long long Area(const QRect& r) { return static_cast<long long>(r.width()) * r.height(); }

// Whether a window of size fits somewhere on the screen where place allows it: every position is
// tried, one pixel apart, from wholly off the screen's left edge to its right edge.
inline bool RoomFor(QSize size, const QRect& screen, const std::function<bool(const QRect&)>& place)
{
    for (int y = screen.top(); y < screen.bottom(); ++y)
        for (int x = screen.left() - size.width(); x < screen.right(); ++x)
            if (place(QRect(QPoint(x, y), size))) return true;
    return false;
}

inline bool ClearOf(const QRect& r, const std::vector<QRect>& others)
{
    for (const QRect& o : others)
        if (r.intersects(o)) return false;
    return true;
}

inline bool HalfInView(const QRect& r, const QRect& screen)
{
    return r.top() >= screen.top() && 2 * Area(r.intersected(screen)) >= Area(r);
}

// A remote at r (its outer frame) against the screen, the main window (main, with its bars) and
// the remotes shown before it (or other rectangles it keeps clear of the same way).
inline void ExpectSeenAndReachable(const QRect& r, const std::vector<QRect>& before, const QRect& main,
                                   const QRect& bars, const QRect& screen)
{
    SCOPED_TRACE("at " + Describe(r) + ", the main window at " + Describe(main) + " with its bars " +
                 Describe(bars));
    EXPECT_GE(r.top(), 0) << "its title bar is above the screen";
    EXPECT_TRUE(HalfInView(r, screen)) << "less than half of it is on the screen";
    EXPECT_FALSE(r.intersects(bars)) << "over the main window's bars";
    // A screen too low for it below the bars: as much of it on the screen as any place below them
    // with its title bar on the screen would show.
    const long long seen = Area(r.intersected(screen));
    EXPECT_FALSE(RoomFor(r.size(), screen, [&](const QRect& p) {
        const bool titleOn = p.left() >= screen.left() &&
                             (p.right() <= screen.right() || p.left() == screen.left());
        return titleOn && !p.intersects(bars) && Area(p.intersected(screen)) > seen;
    })) << "less of it on the screen than there is room for below the bars";
    std::vector<QRect> windows = before;
    windows.push_back(main);
    if (RoomFor(r.size(), screen, [&](const QRect& p) { return screen.contains(p) && ClearOf(p, windows); })) {
        EXPECT_TRUE(screen.contains(r)) << "not whole on the screen, though there is room";
        EXPECT_FALSE(r.intersects(main)) << "over the main window, though there is room";
    }
    // Whole on the screen below the bars wherever it fits there, and then over no other remote
    // where there is room for that.
    if (RoomFor(r.size(), screen, [&](const QRect& p) { return screen.contains(p) && !p.intersects(bars); })) {
        EXPECT_TRUE(screen.contains(r)) << "not whole on the screen, though it fits below the bars";
    }
    std::vector<QRect> clear = before;
    clear.push_back(bars);
    if (RoomFor(r.size(), screen, [&](const QRect& p) { return screen.contains(p) && ClearOf(p, clear); })) {
        for (const QRect& other : before)
            EXPECT_FALSE(r.intersects(other)) << "over the remote at " << Describe(other) << ", though there is room";
    }
}

} // namespace remoteplace
