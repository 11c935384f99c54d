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

// On a screen too low for the window below the host's bars: the place whole on the screen that
// covers the least of the bars, then the least of the other windows, in the rule's order.
std::optional<RECT> LeastOverTheBars(const RECT& host, const RECT& bars, int width, int height,
                                     const std::vector<RECT>& others, const RECT& screen)
{
    std::vector<long long> xs, ys;
    Corners(host, bars, width, height, others, screen, xs, ys);
    std::optional<RECT> best;
    std::tuple<long long, long long, bool, bool, long long, long long> bestKey{};
    for (long long x : xs) {
        for (long long y : ys) {
            if (!WholeOn(screen, x, y, width, height)) continue;
            const RECT r = At(x, y, width, height);
            long long covered = 0;
            for (const RECT& b : others) covered += OverlapArea(r, b);
            const auto [left, above, distance, top] = Preference(host, x, y);
            const std::tuple<long long, long long, bool, bool, long long, long long> key{
                OverlapArea(r, bars), covered, left, above, distance, top};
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
    // A screen too low for it below the bars: whole on the screen all the same, over as little of
    // the bars as that takes (their lower part, the tool bar, where the screen is a little low), so
    // that none of its controls is out of reach.
    if (auto place = LeastOverTheBars(host, hostBars, width, height, others, screen)) return *place;
    // A screen too small for even that: below the host's bars, held on the screen as far as it goes.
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

}  // namespace

bool PlaceBesideHost(CWnd* window, CWnd* host, const std::vector<RECT>& avoid, RECT* place)
{
    CWnd* main = host ? host->GetTopLevelParent() : nullptr;
    if (!window || !main || main == window || !main->IsWindowVisible() || !place) return false;
    RECT around;
    main->GetWindowRect(&around);
    // The host window's title, menu and tool bars: everything of it above the host's own client
    // area (the view), which nothing placed here may cover.
    POINT clientTop{0, 0};
    host->ClientToScreen(&clientTop);
    const RECT bars{around.left, around.top, around.right,
                    std::clamp(clientTop.y, around.top, around.bottom)};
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
