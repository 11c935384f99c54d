// The pictures of the picker's page buttons: a triangle pointing up (previous page) and one
// pointing down (next page). Drawn when the library loads and registered for its life.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "CDlgImagePanel.h"
#include "IconPainting.h"

namespace {

constexpr int kSize = 16;
constexpr uint32_t kInk = IconArgb(255, 32, 32, 40);

// A solid triangle 12 pixels wide and 7 high, centred, its point up or down.
uint32_t Triangle(double x, double y, bool up)
{
    const double top = 4.5;
    const double height = 7.0;
    const double t = up ? (y - top) / height : (top + height - y) / height;  // 0 at the point
    if (t < 0.0 || t > 1.0) return 0u;
    return std::abs(x - 8.0) <= 6.0 * t ? kInk : 0u;
}

const DrawnIconSet g_icons({
    {IDI_PAGE_UP, kSize, kSize, PaintIcon(kSize, kSize, [](double x, double y) { return Triangle(x, y, true); })},
    {IDI_PAGE_DOWN, kSize, kSize,
     PaintIcon(kSize, kSize, [](double x, double y) { return Triangle(x, y, false); })},
});

}  // namespace
