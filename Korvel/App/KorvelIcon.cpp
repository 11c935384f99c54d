// The program's icon: a gold letter K, rounded like a tube and lit from the upper left, casting its
// shadow on a blue tile, the kind of lettering the program makes. Drawn once with the program's other
// resources and registered under the frame's resource id, so the main window and the about box show
// it.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "IconPainting.h"
#include "KorvelIds.h"
#include "KorvelResources.h"

namespace {

constexpr int kSize = 32;
constexpr double kTube = 2.7;

struct Segment {
    double ax, ay, bx, by;
};

// The stem and the two arms of the K.
constexpr Segment kLetter[] = {
    {11.0, 7.0, 11.0, 25.0},
    {12.5, 16.5, 21.5, 7.5},
    {14.5, 15.0, 21.5, 24.5},
};

// The point of the letter's surface over (x, y): its height above the tile and its normal; false
// off the letter.
bool LetterSurface(double x, double y, double* nx, double* ny, double* nz)
{
    double best = -1.0;
    for (const Segment& s : kLetter) {
        const double vx = s.bx - s.ax, vy = s.by - s.ay;
        const double t = std::clamp(((x - s.ax) * vx + (y - s.ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
        const double dx = x - (s.ax + t * vx);
        const double dy = y - (s.ay + t * vy);
        const double d2 = dx * dx + dy * dy;
        if (d2 >= kTube * kTube) continue;
        const double height = std::sqrt(kTube * kTube - d2);
        if (height <= best) continue;
        best = height;
        *nx = dx / kTube;
        *ny = dy / kTube;
        *nz = height / kTube;
    }
    return best >= 0.0;
}

bool OnLetter(double x, double y)
{
    double nx, ny, nz;
    return LetterSurface(x, y, &nx, &ny, &nz);
}

// Inside the tile, a square with rounded corners filling the icon but for a pixel's rim.
double TileEdgeDistance(double x, double y)
{
    const double half = 15.0, radius = 6.0;
    const double qx = std::max(std::abs(x - 16.0) - (half - radius), 0.0);
    const double qy = std::max(std::abs(y - 16.0) - (half - radius), 0.0);
    return radius - std::hypot(qx, qy);  // positive inside
}

uint32_t ProgramIcon(double x, double y)
{
    const double edge = TileEdgeDistance(x, y);
    if (edge < 0.0 && !OnLetter(x, y)) return 0u;
    uint32_t c = IconMix(IconArgb(255, 70, 125, 215), IconArgb(255, 18, 38, 105), y / kSize);
    if (edge < 1.0) c = IconArgb(255, 12, 22, 70);
    if (OnLetter(x - 1.3, y - 1.6)) c = IconMix(c, IconArgb(255, 0, 0, 0), 0.55);

    double nx, ny, nz;
    if (LetterSurface(x, y, &nx, &ny, &nz)) {
        const double lx = -0.45, ly = -0.55, lz = 0.70;
        const double l = std::sqrt(lx * lx + ly * ly + lz * lz);
        const double diffuse = std::max(0.0, (nx * lx + ny * ly + nz * lz) / l);
        double hx = lx / l, hy = ly / l, hz = lz / l + 1.0;
        const double h = std::sqrt(hx * hx + hy * hy + hz * hz);
        hx /= h;
        hy /= h;
        hz /= h;
        const double specular = std::pow(std::max(0.0, nx * hx + ny * hy + nz * hz), 24.0);
        c = IconMix(IconArgb(255, 0, 0, 0), IconArgb(255, 240, 185, 55), 0.3 + 0.75 * diffuse);
        c = IconMix(c, IconArgb(255, 255, 255, 240), 0.9 * specular);
    }
    return c;
}

}  // namespace

void RegisterProgramIcon()
{
    static const DrawnIconSet icons(
        {{static_cast<int>(IDR_MAINFRAME), kSize, kSize, PaintIcon(kSize, kSize, ProgramIcon)}});
}
