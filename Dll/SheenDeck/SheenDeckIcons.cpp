// The pictures beside the texture remote's bars, each showing what its bar changes on a small lit
// ball or scene: the even ambient light, the shading of diffuse light, a see-through ball over a
// checked ground, a ray bending into glass, a glowing ball, a mirror ball reflecting sky and ground,
// the three colour channels, and a sharp or a broad highlight. Drawn when the library loads and
// registered for the life of the library.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "IconPainting.h"
#include "SheenDeckIds.h"

namespace {

constexpr int kSize = 16;
constexpr double kCentre = 8.0;
constexpr double kRadius = 6.6;
constexpr uint32_t kClear = 0u;
constexpr uint32_t kOutline = IconArgb(255, 40, 40, 48);

struct Normal {
    double x, y, z;
};

// The unit normal of the ball at a point of the picture, or false outside the ball.
bool BallNormal(double x, double y, Normal* n, double radius = kRadius)
{
    const double dx = (x - kCentre) / radius;
    const double dy = (y - kCentre) / radius;
    const double rr = dx * dx + dy * dy;
    if (rr >= 1.0) return false;
    *n = Normal{dx, dy, std::sqrt(1.0 - rr)};
    return true;
}

// The light comes from the upper left, in front of the ball; the eye looks straight on.
double Diffuse(const Normal& n)
{
    const double lx = -0.5, ly = -0.6, lz = 0.62;
    const double length = std::sqrt(lx * lx + ly * ly + lz * lz);
    return std::max(0.0, (n.x * lx + n.y * ly + n.z * lz) / length);
}

double Highlight(const Normal& n, double exponent)
{
    const double lx = -0.5, ly = -0.6, lz = 0.62;
    const double length = std::sqrt(lx * lx + ly * ly + lz * lz);
    // The half vector between the light and the eye (0, 0, 1).
    double hx = lx / length, hy = ly / length, hz = lz / length + 1.0;
    const double h = std::sqrt(hx * hx + hy * hy + hz * hz);
    hx /= h;
    hy /= h;
    hz /= h;
    return std::pow(std::max(0.0, n.x * hx + n.y * hy + n.z * hz), exponent);
}

uint32_t Scale(uint32_t c, double f)
{
    return IconMix(IconArgb(255, 0, 0, 0), c | 0xFF000000u, std::clamp(f, 0.0, 1.0));
}

// A thin dark ring around the ball.
uint32_t WithOutline(double x, double y, uint32_t inside)
{
    const double d = std::hypot(x - kCentre, y - kCentre);
    if (d > kRadius + 0.7) return inside;
    if (d > kRadius) return IconOver(inside, kOutline);
    return inside;
}

// A ball of colour c lit by ambient light a, diffuse light d and a highlight of the given strength
// and sharpness.
uint32_t ShadedBall(double x, double y, uint32_t c, double a, double d, double strength, double exponent)
{
    Normal n;
    if (!BallNormal(x, y, &n)) return WithOutline(x, y, kClear);
    uint32_t shade = Scale(c, a + d * Diffuse(n));
    if (strength > 0.0) shade = IconMix(shade, IconArgb(255, 255, 255, 255), strength * Highlight(n, exponent));
    return WithOutline(x, y, shade);
}

constexpr uint32_t kBallColour = IconArgb(255, 120, 150, 210);

uint32_t Ambient(double x, double y)
{
    // Light from every side: the ball is evenly bright, with a soft halo of light around it.
    const double d = std::hypot(x - kCentre, y - kCentre);
    if (d < kRadius) return WithOutline(x, y, IconMix(kBallColour, IconArgb(255, 255, 255, 255), 0.15));
    const double halo = std::clamp((kRadius + 1.6 - d) / 1.6, 0.0, 1.0);
    return WithOutline(x, y, IconFade(IconArgb(255, 255, 220, 120), halo));
}

uint32_t DiffuseIcon(double x, double y) { return ShadedBall(x, y, kBallColour, 0.15, 0.95, 0.0, 1.0); }

uint32_t Transparency(double x, double y)
{
    // A checked ground seen through a half-clear ball.
    const bool dark = ((static_cast<int>(x) / 4) + (static_cast<int>(y) / 4)) % 2 == 0;
    uint32_t ground = dark ? IconArgb(255, 150, 150, 150) : IconArgb(255, 250, 250, 250);
    if (x < 0.5 || y < 0.5 || x > kSize - 0.5 || y > kSize - 0.5) ground = IconArgb(255, 110, 110, 110);
    Normal n;
    if (!BallNormal(x, y, &n)) return WithOutline(x, y, ground);
    const uint32_t glass = IconFade(Scale(IconArgb(255, 70, 130, 230), 0.35 + 0.7 * Diffuse(n)), 0.55);
    uint32_t c = IconOver(ground, glass);
    c = IconMix(c, IconArgb(255, 255, 255, 255), 0.8 * Highlight(n, 30.0));
    return WithOutline(x, y, c);
}

// Distance from p to the segment a-b.
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    const double vx = bx - ax, vy = by - ay;
    const double t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    return std::hypot(px - (ax + t * vx), py - (ay + t * vy));
}

uint32_t Refraction(double x, double y)
{
    // A ray falls slanting onto a block of glass and bends more steeply inside it.
    const double surface = 7.0;
    uint32_t c = kClear;
    if (y >= surface && x >= 0.5 && x <= 15.5 && y <= 15.5) {
        c = IconMix(IconArgb(255, 170, 215, 245), IconArgb(255, 90, 150, 220), (y - surface) / 9.0);
        if (y < surface + 0.8 || x < 1.3 || x > 14.7 || y > 14.7) c = IconArgb(255, 50, 100, 170);
    }
    const double ray = std::min(SegmentDistance(x, y, 1.5, 0.8, 8.0, surface),
                                SegmentDistance(x, y, 8.0, surface, 10.8, 15.0));
    if (ray < 1.0) c = IconOver(c, IconFade(IconArgb(255, 210, 30, 30), 1.0 - std::max(0.0, ray - 0.5) / 0.5));
    return c;
}

uint32_t Emission(double x, double y)
{
    // A ball that gives light of its own: bright at the heart, with rays all round.
    const double dx = x - kCentre, dy = y - kCentre;
    const double d = std::hypot(dx, dy);
    const double core = 4.2;
    if (d < core) {
        const uint32_t c = IconMix(IconArgb(255, 255, 255, 225), IconArgb(255, 255, 190, 40), d / core);
        return d > core - 0.6 ? IconMix(c, IconArgb(255, 220, 130, 20), 0.6) : c;
    }
    const double angle = std::atan2(dy, dx);
    const double spoke = std::abs(std::remainder(angle, 3.14159265358979 / 4.0));
    const double width = 0.7 / d;
    if (d > core + 0.9 && d < 7.8 && spoke < width) return IconArgb(255, 240, 160, 20);
    const double glow = std::clamp((core + 2.2 - d) / 2.2, 0.0, 1.0);
    return IconFade(IconArgb(255, 255, 220, 90), 0.7 * glow);
}

uint32_t Reflection(double x, double y)
{
    // A mirror ball: the sky in its upper half, the ground in its lower, bent by the curve.
    Normal n;
    if (!BallNormal(x, y, &n)) return WithOutline(x, y, kClear);
    // The direction the eye's ray leaves in, reflected about the normal.
    const double ry = 2.0 * n.z * n.y;
    uint32_t c;
    if (ry < 0.08)
        c = IconMix(IconArgb(255, 40, 110, 220), IconArgb(255, 190, 225, 255), std::clamp(1.0 + ry, 0.0, 1.0));
    else
        c = IconMix(IconArgb(255, 150, 110, 60), IconArgb(255, 70, 50, 30), std::clamp(ry, 0.0, 1.0));
    c = IconMix(c, IconArgb(255, 255, 255, 255), Highlight(n, 60.0));
    return WithOutline(x, y, c);
}

uint32_t Channel(double x, double y, uint32_t colour) { return ShadedBall(x, y, colour, 0.3, 0.8, 0.5, 25.0); }

uint32_t Red(double x, double y) { return Channel(x, y, IconArgb(255, 230, 20, 20)); }
uint32_t Green(double x, double y) { return Channel(x, y, IconArgb(255, 20, 190, 40)); }
uint32_t Blue(double x, double y) { return Channel(x, y, IconArgb(255, 30, 60, 235)); }

constexpr uint32_t kDarkBall = IconArgb(255, 70, 75, 95);

// The strong highlight: small, hard and white; the wide one: broad and soft.
uint32_t Strength(double x, double y) { return ShadedBall(x, y, kDarkBall, 0.2, 0.8, 1.0, 60.0); }
uint32_t Spread(double x, double y) { return ShadedBall(x, y, kDarkBall, 0.2, 0.8, 0.75, 4.0); }

const DrawnIconSet g_icons({
    {IDB_AMBIENT, kSize, kSize, PaintIcon(kSize, kSize, Ambient)},
    {IDB_DIFFUSE, kSize, kSize, PaintIcon(kSize, kSize, DiffuseIcon)},
    {IDB_TRANSPARENCY, kSize, kSize, PaintIcon(kSize, kSize, Transparency)},
    {IDB_REFRACTION, kSize, kSize, PaintIcon(kSize, kSize, Refraction)},
    {IDB_EMISSION, kSize, kSize, PaintIcon(kSize, kSize, Emission)},
    {IDB_REFLECTION, kSize, kSize, PaintIcon(kSize, kSize, Reflection)},
    {IDB_RED, kSize, kSize, PaintIcon(kSize, kSize, Red)},
    {IDB_GREEN, kSize, kSize, PaintIcon(kSize, kSize, Green)},
    {IDB_BLUE, kSize, kSize, PaintIcon(kSize, kSize, Blue)},
    {IDB_STRENGTH, kSize, kSize, PaintIcon(kSize, kSize, Strength)},
    {IDB_SPREAD, kSize, kSize, PaintIcon(kSize, kSize, Spread)},
});

}  // namespace
