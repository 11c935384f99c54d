#include "FDisplayMapping.h"

#include <algorithm>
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
    return static_cast<float>(viewportExtX) / static_cast<float>(windowExtX);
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

void FDisplayMapping::MultiplyZoom(float s)
{
    viewportExtX = static_cast<int>(static_cast<float>(viewportExtX) * s);
    viewportExtY = static_cast<int>(static_cast<float>(viewportExtY) * s);
    if (viewportExtX < 1) viewportExtX = 1;
    if (viewportExtY < 1) viewportExtY = 1;
}

void FDisplayMapping::SetZoom(float s)
{
    const float x = static_cast<float>(windowExtX) * s;
    const float y = static_cast<float>(windowExtY) * s;
    viewportExtX = static_cast<int>(static_cast<double>(x) + 0.5);
    viewportExtY = static_cast<int>(static_cast<double>(y) + 0.5);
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
