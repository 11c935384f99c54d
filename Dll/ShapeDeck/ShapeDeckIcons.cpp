// The icons of the modeling remote: arrows for the three reversal buttons and for the direction
// grids of its pages, a level mark for the grids' centre and two turn arrows. They are drawn into
// pixel arrays when the library loads and registered with the platform for the life of the
// library.
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "IconPainting.h"
#include "ShapeDeckIds.h"

namespace {

constexpr int kSize = 16;
constexpr uint32_t kInk = 0xFF000000u;
constexpr double kPi = 3.14159265358979323846;

using Pixels = std::array<uint32_t, kSize * kSize>;

void Dot(Pixels& p, double x, double y)
{
    const int ix = static_cast<int>(std::lround(x));
    const int iy = static_cast<int>(std::lround(y));
    if (ix >= 0 && ix < kSize && iy >= 0 && iy < kSize) p[iy * kSize + ix] = kInk;
}

void Line(Pixels& p, double x0, double y0, double x1, double y1)
{
    const int steps = 32;
    for (int i = 0; i <= steps; ++i) Dot(p, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
}

// An arrow through the centre pointing at degrees (counter-clockwise from the right).
Pixels Arrow(double degrees)
{
    Pixels p{};
    const double a = degrees * kPi / 180.0;
    const double c = 7.5;
    const double dx = std::cos(a);
    const double dy = -std::sin(a);
    const double tipX = c + 6.0 * dx;
    const double tipY = c + 6.0 * dy;
    Line(p, c - 6.0 * dx, c - 6.0 * dy, tipX, tipY);
    for (double side : {-1.0, 1.0}) {
        const double b = a + kPi - side * 0.6;
        Line(p, tipX, tipY, tipX + 4.0 * std::cos(b), tipY - 4.0 * std::sin(b));
    }
    return p;
}

Pixels LevelMark()
{
    Pixels p{};
    Line(p, 2.0, 7.0, 13.0, 7.0);
    Line(p, 2.0, 9.0, 13.0, 9.0);
    return p;
}

// A double-headed arrow (the reversal buttons): across, up and down, or slanted for depth.
Pixels DoubleArrow(double degrees)
{
    Pixels p = Arrow(degrees);
    const Pixels back = Arrow(degrees + 180.0);
    for (int i = 0; i < kSize * kSize; ++i) p[i] |= back[i];
    return p;
}

// Three quarters of a circle with an arrow head at its end, turning either way.
Pixels Turn(bool clockwise)
{
    Pixels p{};
    const double c = 7.5;
    const double r = 5.5;
    for (int i = 0; i <= 270; i += 3) {
        const double a = (90.0 + (clockwise ? -i : i)) * kPi / 180.0;
        Dot(p, c + r * std::cos(a), c - r * std::sin(a));
    }
    const double end = (90.0 + (clockwise ? -270.0 : 270.0)) * kPi / 180.0;
    const double ex = c + r * std::cos(end);
    const double ey = c - r * std::sin(end);
    const double head = clockwise ? 90.0 : -90.0;
    for (double spread : {-0.7, 0.7}) {
        const double b = (head * kPi / 180.0) + kPi + spread;
        Line(p, ex, ey, ex + 4.0 * std::cos(b), ey - 4.0 * std::sin(b));
    }
    return p;
}

std::vector<DrawnIcon> Draw()
{
    std::vector<DrawnIcon> icons;
    auto add = [&icons](int id, const Pixels& p) { icons.push_back({id, kSize, kSize, {p.begin(), p.end()}}); };
    add(IDI_REVERSE_X, DoubleArrow(0.0));
    add(IDI_REVERSE_Y, DoubleArrow(90.0));
    add(IDI_REVERSE_Z, DoubleArrow(45.0));
    // The grid, row by row from the top left; its centre is the level mark.
    const double grid[9] = {135.0, 90.0, 45.0, 180.0, -1.0, 0.0, 225.0, 270.0, 315.0};
    for (int i = 0; i < 9; ++i) add(IDI_ARROW_FIRST + i, grid[i] < 0.0 ? LevelMark() : Arrow(grid[i]));
    add(IDI_TURN_COUNTER_CLOCKWISE, Turn(false));
    add(IDI_TURN_CLOCKWISE, Turn(true));
    return icons;
}

const DrawnIconSet g_icons(Draw());

}  // namespace
