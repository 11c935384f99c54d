// FDisplayMapping: how the view maps window (logical) coordinates to client pixels: eight ints in
// the platform's isotropic mapping mode, viewport origin and extent, window origin and extent. The
// zoom is the viewport extent over the window extent; scrolling moves the viewport origin. All
// conversions are single precision and truncate toward zero, as the view's picking relies on.
// The scale the picture is drawn at stays between 1/16 and 32, where every client coordinate of
// a sheet fits an int many times over and the sheet never shrinks out of sight.
#pragma once

#include "WinDef.h"

class CDC;

class FDisplayMapping {
public:
    // Sets the isotropic mode, then window origin, viewport origin, window extent, viewport extent.
    void Apply(CDC* dc) const;
    // As Apply with both origins 0 and the viewport extent as both extents.
    void ApplyOneToOne(CDC* dc) const;

    // The zoom the view picks and scrolls by: GetDeviceScale in single precision.
    float GetZoom() const;
    // The scale a device context draws with under Apply: in the isotropic mode one logical unit is
    // as large on both axes, so the smaller of the two viewport-to-window ratios is taken (an
    // extent of 0 counts as a ratio of 1). Double precision, as the drawing computes it.
    double GetDeviceScale() const;
    // Client pixel -> logical point, and back.
    POINT WindowToLogical(POINT p) const;
    POINT LogicalToWindow(POINT p) const;
    // The zoom bounds, on the drawn scale (GetDeviceScale): at most kMaxZoom, and at least
    // 1 / kMinZoomDivisor as nearly as whole pixels allow (never less).
    static constexpr int kMaxZoom = 32;
    static constexpr int kMinZoomDivisor = 16;
    // Whether MultiplyZoom(s) would take a step.
    bool CanMultiplyZoom(float s) const;
    // Viewport extent times s, truncated, each side at least 1; a step that would carry the
    // drawn scale past a bound lands on the bound, and at the bound (or where nothing would
    // change) no step is taken (false).
    bool MultiplyZoom(float s);
    // Viewport extent = window extent times s, rounded; s is taken within the bounds, and no side
    // falls below a sixteenth of its window extent.
    void SetZoom(float s);

    void SetViewportOrg(int x, int y) { viewportOrgX = x; viewportOrgY = y; }
    void SetViewportExt(int x, int y) { viewportExtX = x; viewportExtY = y; }
    void SetWindowOrg(int x, int y) { windowOrgX = x; windowOrgY = y; }
    void SetWindowExt(int x, int y) { windowExtX = x; windowExtY = y; }
    POINT GetViewportOrg() const { return {viewportOrgX, viewportOrgY}; }
    SIZE GetViewportExt() const { return {viewportExtX, viewportExtY}; }
    POINT GetWindowOrg() const { return {windowOrgX, windowOrgY}; }
    SIZE GetWindowExt() const { return {windowExtX, windowExtY}; }

    // Apply, then an inverted-or-plain line or rectangle outline in the context's current mode.
    void DrawLine(CDC* dc, int x0, int y0, int x1, int y1) const;
    void DrawRectangle(CDC* dc, int left, int top, int right, int bottom) const;

    int viewportOrgX = 0, viewportOrgY = 0;
    int viewportExtX = 1, viewportExtY = 1;
    int windowOrgX = 0, windowOrgY = 0;
    int windowExtX = 1, windowExtY = 1;
};
