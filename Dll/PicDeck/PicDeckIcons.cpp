// The pictures of the picker's page buttons: a triangle pointing up (previous page) and one
// pointing down (next page). Drawn when the library loads and registered for its life.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "CDlgImagePanel.h"
#include "DialogTemplate.h"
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

struct PicDeckIcons {
    std::array<std::vector<uint32_t>, 2> pixels;
    std::array<IconResource, 2> icons{};
    IconRegistration* registration = nullptr;

    PicDeckIcons()
    {
        pixels[0] = PaintIcon(kSize, kSize, [](double x, double y) { return Triangle(x, y, true); });
        pixels[1] = PaintIcon(kSize, kSize, [](double x, double y) { return Triangle(x, y, false); });
        icons[0] = IconResource{IDI_PAGE_UP, kSize, kSize, pixels[0].data()};
        icons[1] = IconResource{IDI_PAGE_DOWN, kSize, kSize, pixels[1].data()};
        registration = new IconRegistration(icons.data(), static_cast<int>(icons.size()));
    }
    ~PicDeckIcons() { delete registration; }
    PicDeckIcons(const PicDeckIcons&) = delete;
    PicDeckIcons& operator=(const PicDeckIcons&) = delete;
};

const PicDeckIcons g_icons;

}  // namespace
