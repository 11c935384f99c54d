#include "FDisplayMapping.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Gdi.h"

namespace {

// The scale an isotropic mapping draws with for viewport extents (x, y) over window extents
// (wx, wy): the smaller ratio, an extent of 0 counting as a ratio of 1.
double DrawnScale(double x, double y, int wx, int wy)
{
    const double rx = wx ? x / wx : 1.0;
    const double ry = wy ? y / wy : 1.0;
    return std::min(std::fabs(rx), std::fabs(ry));
}

// One side's extent after a step by s: trunc(extent * s) in single precision, at least 1; or -1
// when the product lies past any extent the bounds allow, so that nothing out of range is
// converted. A step up grows a side by one pixel at least: below 5 pixels the truncated product
// is the extent itself, and a short side that never grows would hold the isotropic mapping's
// scale, and with it the picture, where it is.
long long SteppedExtent(int extent, float s)
{
    const float product = static_cast<float>(extent) * s;
    if (!(product < static_cast<float>(1 << 30))) return -1;
    const long long stepped = std::max(1LL, static_cast<long long>(product));
    return s > 1.0f ? std::max(stepped, static_cast<long long>(extent) + 1) : stepped;
}

// A side's extent at the lower bound: the least whole number of pixels that is not less than a
// sixteenth of the window extent, so that the picture is never drawn below it; at least 1.
int LowestExtent(int window)
{
    const int d = FDisplayMapping::kMinZoomDivisor;
    return window > 0 ? std::max(1, (window + d - 1) / d) : 1;
}

// The extents a zoom step by s leads to, or false where the step is not taken. The bounds are
// those of the scale the picture is drawn at, not of each side: a short side, which rounding
// makes lag behind or run ahead of the long one, neither stops the zoom early nor lets it pass a
// bound. A step that would pass a bound lands on it, so every sheet reaches 32 times itself and
// a sixteenth of itself.
bool SteppedExtents(const FDisplayMapping& m, float s, int& outX, int& outY)
{
    const SIZE viewport = m.GetViewportExt();
    const SIZE window = m.GetWindowExt();
    const double now = m.GetDeviceScale();
    long long x = SteppedExtent(viewport.cx, s);
    long long y = SteppedExtent(viewport.cy, s);
    const auto drawn = [&] {
        return DrawnScale(static_cast<double>(x), static_cast<double>(y), window.cx, window.cy);
    };
    if (s > 1.0f) {
        if (x < 0 || y < 0 || drawn() > FDisplayMapping::kMaxZoom) {
            x = static_cast<long long>(FDisplayMapping::kMaxZoom) * std::max(window.cx, 1);
            y = static_cast<long long>(FDisplayMapping::kMaxZoom) * std::max(window.cy, 1);
        }
        // Only a step that shows the picture larger.
        if (!(drawn() > now)) return false;
    } else {
        if (x < 0 || y < 0) return false;
        if (drawn() * FDisplayMapping::kMinZoomDivisor < 1.0) {
            x = LowestExtent(window.cx);
            y = LowestExtent(window.cy);
        }
        // A step down that changes nothing, or that would show the picture larger (from a zoom
        // set below the bound), is not taken.
        if (x == viewport.cx && y == viewport.cy) return false;
        if (drawn() > now) return false;
    }
    outX = static_cast<int>(x);
    outY = static_cast<int>(y);
    return true;
}

}  // namespace

void FDisplayMapping::Apply(CDC* dc) const
{
    dc->SetMapMode(MM_ISOTROPIC);
    dc->SetWindowOrg(windowOrgX, windowOrgY);
    dc->SetViewportOrg(viewportOrgX, viewportOrgY);
    dc->SetWindowExt(windowExtX, windowExtY);
    dc->SetViewportExt(viewportExtX, viewportExtY);
}

void FDisplayMapping::ApplyOneToOne(CDC* dc) const
{
    dc->SetMapMode(MM_ISOTROPIC);
    dc->SetWindowOrg(0, 0);
    dc->SetViewportOrg(0, 0);
    dc->SetWindowExt(viewportExtX, viewportExtY);
    dc->SetViewportExt(viewportExtX, viewportExtY);
}

float FDisplayMapping::GetZoom() const
{
    // The scale the picture is drawn at: picking and the scroll sizes follow what is shown, also
    // where one side's extent is a little larger (a side under 5 pixels grows by one a step).
    return static_cast<float>(GetDeviceScale());
}

double FDisplayMapping::GetDeviceScale() const
{
    return DrawnScale(viewportExtX, viewportExtY, windowExtX, windowExtY);
}

POINT FDisplayMapping::WindowToLogical(POINT p) const
{
    // One factor for both axes: the mapping is isotropic.
    const float f = GetZoom();
    POINT out;
    out.x = static_cast<int>(static_cast<float>(p.x - viewportOrgX) / f) + windowOrgX;
    out.y = static_cast<int>(static_cast<float>(p.y - viewportOrgY) / f) + windowOrgY;
    return out;
}

POINT FDisplayMapping::LogicalToWindow(POINT p) const
{
    const float f = GetZoom();
    POINT out;
    out.x = static_cast<int>(static_cast<float>(p.x - windowOrgX) * f + static_cast<float>(viewportOrgX));
    out.y = static_cast<int>(static_cast<float>(p.y - windowOrgY) * f + static_cast<float>(viewportOrgY));
    return out;
}


bool FDisplayMapping::CanMultiplyZoom(float s) const
{
    int x = 0, y = 0;
    return SteppedExtents(*this, s, x, y);
}

bool FDisplayMapping::MultiplyZoom(float s)
{
    int x = 0, y = 0;
    if (!SteppedExtents(*this, s, x, y)) return false;
    viewportExtX = x;
    viewportExtY = y;
    return true;
}

void FDisplayMapping::SetZoom(float s)
{
    const float low = 1.0f / static_cast<float>(kMinZoomDivisor);
    const float high = static_cast<float>(kMaxZoom);
    if (!(s >= low)) s = low;  // NaN too
    if (s > high) s = high;
    // Rounded, but never below the lower bound's extent: the picture is drawn at a sixteenth of
    // the sheet at the least.
    const auto side = [s](int window) {
        const double rounded = static_cast<double>(static_cast<float>(window) * s) + 0.5;
        const int extent = static_cast<int>(std::clamp(rounded, 1.0, static_cast<double>(INT_MAX)));
        return std::max(extent, LowestExtent(window));
    };
    viewportExtX = side(windowExtX);
    viewportExtY = side(windowExtY);
}

void FDisplayMapping::DrawLine(CDC* dc, int x0, int y0, int x1, int y1) const
{
    Apply(dc);
    dc->MoveTo(x0, y0);
    dc->LineTo(x1, y1);
}

void FDisplayMapping::DrawRectangle(CDC* dc, int left, int top, int right, int bottom) const
{
    Apply(dc);
    const POINT points[5] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    dc->Polyline(points, 5);
}
