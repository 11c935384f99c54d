#include "RemotePlacement.h"

#include "CWnd.h"

#include <algorithm>
#include <optional>
#include <tuple>

namespace {

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool Overlap(const RECT& a, const RECT& b)
{
    if (IsEmpty(a) || IsEmpty(b)) return false;
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

long long OverlapArea(const RECT& a, const RECT& b)
{
    if (!Overlap(a, b)) return 0;
    const long long w = std::min<long long>(a.right, b.right) - std::max<long long>(a.left, b.left);
    const long long h = std::min<long long>(a.bottom, b.bottom) - std::max<long long>(a.top, b.top);
    return w * h;
}

RECT At(long long x, long long y, int width, int height)
{
    return RECT{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + width),
                static_cast<LONG>(y + height)};
}

// The places worth trying: where a window's edge meets an edge of the host, of its bars, of another
// window or of the screen. Any free place can be slid to one of them without covering more.
void Corners(const RECT& host, const RECT& bars, int width, int height, const std::vector<RECT>& others,
             const RECT& screen, std::vector<long long>& xs, std::vector<long long>& ys)
{
    xs = {host.right, static_cast<long long>(host.left) - width, screen.left,
          static_cast<long long>(screen.right) - width};
    ys = {host.top, screen.top, static_cast<long long>(screen.bottom) - height};
    std::vector<RECT> edges = others;
    edges.push_back(host);
    if (!IsEmpty(bars)) edges.push_back(bars);
    for (const RECT& b : edges) {
        xs.push_back(b.right);
        xs.push_back(static_cast<long long>(b.left) - width);
        ys.push_back(b.bottom);
        ys.push_back(static_cast<long long>(b.top) - height);
    }
}

// The order of the rule among free places: right of the host before left of it, level with or
// below the host's top before above it, then column by column from the host outwards, top down.
std::tuple<bool, bool, long long, long long> Preference(const RECT& host, long long x, long long y)
{
    const bool leftOfHost = x < host.right;
    const long long distance = leftOfHost ? host.right - x : x - host.right;
    return {leftOfHost, y < host.top, distance, y};
}

bool WholeOn(const RECT& screen, long long x, long long y, int width, int height)
{
    return x >= screen.left && x + width <= screen.right && y >= screen.top && y + height <= screen.bottom;
}

// The first place whole on the screen and clear of every blocker.
std::optional<RECT> FirstFree(const RECT& host, const RECT& bars, int width, int height,
                              const std::vector<RECT>& others, const std::vector<RECT>& blockers,
                              const RECT& screen)
{
    std::vector<long long> xs, ys;
    Corners(host, bars, width, height, others, screen, xs, ys);
    std::optional<RECT> best;
    std::tuple<bool, bool, long long, long long> bestKey{};
    for (long long x : xs) {
        for (long long y : ys) {
            if (!WholeOn(screen, x, y, width, height)) continue;
            const RECT r = At(x, y, width, height);
            if (std::any_of(blockers.begin(), blockers.end(), [&](const RECT& b) { return Overlap(r, b); }))
                continue;
            const auto key = Preference(host, x, y);
            if (!best || key < bestKey) {
                best = r;
                bestKey = key;
            }
        }
    }
    return best;
}

// The place whole on the screen, clear of the bars, that covers the least of the other windows.
std::optional<RECT> LeastCovering(const RECT& host, const RECT& bars, int width, int height,
                                  const std::vector<RECT>& others, const RECT& screen)
{
    std::vector<long long> xs, ys;
    Corners(host, bars, width, height, others, screen, xs, ys);
    std::optional<RECT> best;
    std::tuple<long long, bool, bool, long long, long long> bestKey{};
    for (long long x : xs) {
        for (long long y : ys) {
            if (!WholeOn(screen, x, y, width, height)) continue;
            const RECT r = At(x, y, width, height);
            if (Overlap(r, bars)) continue;
            long long covered = 0;
            for (const RECT& b : others) covered += OverlapArea(r, b);
            const auto [left, above, distance, top] = Preference(host, x, y);
            const std::tuple<long long, bool, bool, long long, long long> key{covered, left, above, distance, top};
            if (!best || key < bestKey) {
                best = r;
                bestKey = key;
            }
        }
    }
    return best;
}

// Whether a window at x, y has its whole title bar on the screen: its top on it, and its left and
// right edges too (the left edge alone for a window wider than the screen).
bool TitleOn(const RECT& screen, long long x, long long y, int width)
{
    const bool across = x + width <= screen.right || x == screen.left;
    return y >= screen.top && y < screen.bottom && x >= screen.left && across;
}

// On a screen too low for the window below the host's bars: the place below the bars (never over
// them) with its title bar on the screen that leaves the least of it off the screen, then covers
// the least of the other windows, in the rule's order.
std::optional<RECT> LeastOffTheScreen(const RECT& host, const RECT& bars, int width, int height,
                                      const std::vector<RECT>& others, const RECT& screen)
{
    std::vector<long long> xs, ys;
    Corners(host, bars, width, height, others, screen, xs, ys);
    std::optional<RECT> best;
    std::tuple<long long, long long, bool, bool, long long, long long> bestKey{};
    for (long long x : xs) {
        for (long long y : ys) {
            if (!TitleOn(screen, x, y, width)) continue;
            const RECT r = At(x, y, width, height);
            if (Overlap(r, bars)) continue;
            const long long off = static_cast<long long>(width) * height - OverlapArea(r, screen);
            long long covered = 0;
            for (const RECT& b : others) covered += OverlapArea(r, b);
            const auto [left, above, distance, top] = Preference(host, x, y);
            const std::tuple<long long, long long, bool, bool, long long, long long> key{
                off, covered, left, above, distance, top};
            if (!best || key < bestKey) {
                best = r;
                bestKey = key;
            }
        }
    }
    return best;
}

}  // namespace

RECT FreePlaceBeside(const RECT& host, const RECT& hostBars, int width, int height,
                     const std::vector<RECT>& others, const RECT& screen)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    std::vector<RECT> clearOfHost = others;
    clearOfHost.push_back(host);
    if (auto place = FirstFree(host, hostBars, width, height, others, clearOfHost, screen)) return *place;
    std::vector<RECT> clearOfBars = others;
    if (!IsEmpty(hostBars)) clearOfBars.push_back(hostBars);
    if (auto place = FirstFree(host, hostBars, width, height, others, clearOfBars, screen)) return *place;
    if (auto place = LeastCovering(host, hostBars, width, height, others, screen)) return *place;
    // A screen too low for it below the bars: the bars stay free all the same, for the menu and
    // the tool bar lead to everything else, and with no window manager nothing could move the
    // window off them; it stands just below them and its lower part runs past the screen's bottom.
    if (auto place = LeastOffTheScreen(host, hostBars, width, height, others, screen)) return *place;
    // A screen too narrow for even that: below the host's bars, held on the screen as far as it
    // goes.
    long long x = std::max<long long>(host.right, screen.left);
    if (x + width > screen.right)
        x = std::max<long long>(static_cast<long long>(screen.right) - width, screen.left);
    long long y = std::max<long long>(host.top, screen.top);
    if (y + height > screen.bottom)
        y = std::max<long long>(static_cast<long long>(screen.bottom) - height, screen.top);
    if (Overlap(At(x, y, width, height), hostBars)) y = std::max<long long>(hostBars.bottom, screen.top);
    return At(x, y, width, height);
}

namespace {

struct ShownWindows {
    HWND self;
    HWND host;
    std::vector<RECT> rects;
};

BOOL CollectShown(HWND hwnd, LPARAM lParam)
{
    auto* shown = reinterpret_cast<ShownWindows*>(lParam);
    CWnd* wnd = CWnd::FromHandle(hwnd);
    if (hwnd == shown->self || hwnd == shown->host || !wnd || !wnd->IsWindowVisible() || wnd->IsIconic())
        return TRUE;
    RECT r;
    wnd->GetWindowRect(&r);
    if (r.right > r.left && r.bottom > r.top) shown->rects.push_back(r);
    return TRUE;
}

// The host's top-level window and its title, menu and tool bars: everything of it above the host's
// own client area (the view), which nothing placed here may cover. False while it is not shown.
bool HostAndBars(CWnd* window, CWnd* host, CWnd*& main, RECT& around, RECT& bars)
{
    main = host ? host->GetTopLevelParent() : nullptr;
    if (!window || !main || main == window || !main->IsWindowVisible()) return false;
    main->GetWindowRect(&around);
    POINT clientTop{0, 0};
    host->ClientToScreen(&clientTop);
    bars = RECT{around.left, around.top, around.right, std::clamp(clientTop.y, around.top, around.bottom)};
    return true;
}

}  // namespace

RECT StoredPlaceClearOfBars(const RECT& stored, const RECT& kept, const RECT& hostBars, const RECT& screen)
{
    const int width = kept.right - kept.left;
    const int height = kept.bottom - kept.top;
    const bool wholeAsStored = kept.left == stored.left && kept.top == stored.top &&
                               WholeOn(screen, kept.left, kept.top, width, height);
    if (wholeAsStored || !Overlap(kept, hostBars)) return kept;
    if (!TitleOn(screen, kept.left, hostBars.bottom, width)) return kept;
    return At(kept.left, hostBars.bottom, width, height);
}

bool HoldStoredPlaceClearOfHostBars(CWnd* window, CWnd* host, const RECT& stored, RECT* place)
{
    CWnd* main = nullptr;
    RECT around, bars;
    if (!place || !HostAndBars(window, host, main, around, bars)) return false;
    RECT kept;
    window->GetWindowRect(&kept);
    *place = StoredPlaceClearOfBars(stored, kept, bars, ScreenAreaOf(around));
    return true;
}

bool PlaceBesideHost(CWnd* window, CWnd* host, const std::vector<RECT>& avoid, RECT* place)
{
    CWnd* main = nullptr;
    RECT around, bars;
    if (!place || !HostAndBars(window, host, main, around, bars)) return false;
    // The other windows shown (the remotes, each in a library of its own) are found among the
    // program's windows.
    ShownWindows shown{window->GetSafeHwnd(), main->GetSafeHwnd(), {}};
    EnumWindows(&CollectShown, reinterpret_cast<LPARAM>(&shown));
    shown.rects.insert(shown.rects.end(), avoid.begin(), avoid.end());
    RECT current;
    window->GetWindowRect(&current);
    *place = FreePlaceBeside(around, bars, current.right - current.left,
                             current.bottom - current.top, shown.rects, ScreenAreaOf(around));
    return true;
}
