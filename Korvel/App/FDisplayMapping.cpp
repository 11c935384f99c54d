#include "FDisplayMapping.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Gdi.h"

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
    const double x = windowExtX ? static_cast<double>(viewportExtX) / windowExtX : 1.0;
    const double y = windowExtY ? static_cast<double>(viewportExtY) / windowExtY : 1.0;
    return std::min(std::fabs(x), std::fabs(y));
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

namespace {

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

// Whether a step to extent e from the side's current extent keeps that side within the bounds:
// a step up stays at most kMaxZoom times the window extent, a step down at least the window
// extent over kMinZoomDivisor. Each direction checks only its own bound, so that a zoom set
// below the lower bound by rounding can still go up.
bool SideWithinBounds(long long e, int current, int window)
{
    if (e < 0) return false;
    if (e > current) return e <= static_cast<long long>(FDisplayMapping::kMaxZoom) * window;
    if (e < current) return e * FDisplayMapping::kMinZoomDivisor >= window;
    return true;
}

}  // namespace

bool FDisplayMapping::CanMultiplyZoom(float s) const
{
    const long long x = SteppedExtent(viewportExtX, s);
    const long long y = SteppedExtent(viewportExtY, s);
    if (x == viewportExtX && y == viewportExtY) return false;
    return SideWithinBounds(x, viewportExtX, windowExtX) &&
           SideWithinBounds(y, viewportExtY, windowExtY);
}

bool FDisplayMapping::MultiplyZoom(float s)
{
    if (!CanMultiplyZoom(s)) return false;
    viewportExtX = static_cast<int>(SteppedExtent(viewportExtX, s));
    viewportExtY = static_cast<int>(SteppedExtent(viewportExtY, s));
    return true;
}

void FDisplayMapping::SetZoom(float s)
{
    const float low = 1.0f / static_cast<float>(kMinZoomDivisor);
    const float high = static_cast<float>(kMaxZoom);
    if (!(s >= low)) s = low;  // NaN too
    if (s > high) s = high;
    const auto side = [s](int window) {
        const double rounded = static_cast<double>(static_cast<float>(window) * s) + 0.5;
        return static_cast<int>(std::clamp(rounded, 1.0, static_cast<double>(INT_MAX)));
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
