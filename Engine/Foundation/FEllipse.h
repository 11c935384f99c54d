// FEllipse: an axis-aligned ellipse in the plane (centre cx, cy and radii rx, ry) that answers
// vertical spans and inside tests for the cell-pattern profiles and the tile colouring's round
// corners. A plain record: construction leaves the fields unset; set it before use.
#pragma once

struct FEllipse {
    FEllipse() = default;

    void SetCircle(float cx, float cy, float r);
    void Set(float cx, float cy, float rx, float ry);

    // The vertical span at x: with d = sqrt(rx² - (x - cx)²) and s = ry / rx, low = (cy - d)·s and
    // high = (cy + d)·s (the whole of cy ± d is scaled). 0, or -1 with nothing written when x lies
    // beside the ellipse or the ellipse has no width (rx = 0).
    int GetYRange(float x, float* low, float* high) const;

    // A circle: rx² minus the squared distance from the centre (positive inside). Otherwise 1
    // strictly inside the span at x, 0 on its ends, -1 outside it.
    float Classify(float x, float y) const;

    float cx;
    float cy;
    float rx;
    float ry;
};
