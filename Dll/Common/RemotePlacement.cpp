#include "RemotePlacement.h"

#include <algorithm>
#include <optional>
#include <tuple>

namespace {

bool Overlap(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The first free place among the corners that the windows' edges make, in the order of the rule:
// right of the host before left of it, level with or below the host's top before above it, then
// column by column from the host outwards, top down.
std::optional<RECT> FirstFree(const RECT& host, int width, int height, const std::vector<RECT>& blockers,
                              int screenWidth, int screenHeight)
{
    std::vector<long long> xs{host.right, host.left - width, 0, static_cast<long long>(screenWidth) - width};
    std::vector<long long> ys{host.top, 0, static_cast<long long>(screenHeight) - height};
    for (const RECT& b : blockers) {
        xs.push_back(b.right);
        xs.push_back(static_cast<long long>(b.left) - width);
        ys.push_back(b.bottom);
        ys.push_back(static_cast<long long>(b.top) - height);
    }
    std::optional<RECT> best;
    std::tuple<bool, bool, long long, long long> bestKey{};
    for (long long x : xs) {
        if (x < 0 || x + width > screenWidth) continue;
        for (long long y : ys) {
            if (y < 0 || y + height > screenHeight) continue;
            const RECT r{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + width),
                         static_cast<LONG>(y + height)};
            if (std::any_of(blockers.begin(), blockers.end(), [&](const RECT& b) { return Overlap(r, b); }))
                continue;
            const bool leftOfHost = x < host.right;
            const long long distance = leftOfHost ? host.right - x : x - host.right;
            const std::tuple<bool, bool, long long, long long> key{leftOfHost, y < host.top, distance, y};
            if (!best || key < bestKey) {
                best = r;
                bestKey = key;
            }
        }
    }
    return best;
}

}  // namespace

RECT FreePlaceBeside(const RECT& host, int width, int height, const std::vector<RECT>& others, int screenWidth,
                     int screenHeight)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    std::vector<RECT> blockers = others;
    blockers.push_back(host);
    if (auto place = FirstFree(host, width, height, blockers, screenWidth, screenHeight)) return *place;
    if (auto place = FirstFree(host, width, height, others, screenWidth, screenHeight)) return *place;
    // No room at all: to the right of the host, held on the screen as a stored place is.
    long long x = std::max<long long>(host.right, 0), y = std::max<long long>(host.top, 0);
    if (x + width > screenWidth) x = static_cast<long long>(screenWidth) - width;
    if (y + height > screenHeight) y = static_cast<long long>(screenHeight) - height;
    return RECT{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + width),
                static_cast<LONG>(y + height)};
}
