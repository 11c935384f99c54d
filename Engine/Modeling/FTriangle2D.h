// FTriangle2D: a small triangle record in the plane with its bounds, area and winding, and a
// point-location test; used by the polygon mesh's consistency checks.
#pragma once

class FTriangle2D {
public:
    FTriangle2D() {}

    void Set(const float px[3], const float py[3]);
    void UpdateBounds();
    void UpdateArea();
    void GetXY(float px[3], float py[3]) const;
    void GetBounds(float& outXmin, float& outXmax, float& outYmin, float& outYmax) const;
    // 0 on a corner, 1 on the line of an edge, 2 inside, 3 outside.
    int Locate(float px, float py) const;

    float x[3];
    float y[3];
    float xmin, xmax, ymin, ymax;
    float area;
    int clockwise;
};
