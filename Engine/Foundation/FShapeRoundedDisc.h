// FShapeRoundedDisc: a flat-topped disc of radius R whose rim is a quarter circle of radius edge,
// so the top stands edge above z0 and the rim falls to z0 at the outer circle. A plain record
// asked for bounds, containment and GetZ by the primitive rasteriser.
#pragma once

class FShapeRoundedDisc {
public:
    float cx, cy;
    float z0;
    float R;
    float edge;
    float xmin, ymin, xmax, ymax;

    FShapeRoundedDisc();

    void Set(float x, float y, float baseZ, float radius, float edgeRadius);
    void MoveXY(float x, float y);
    void Move(float x, float y, float baseZ);
    // Radius and rim grow together.
    void Scale(float k);

    void GetBounds(float* x0, float* y0, float* x1, float* y1) const;
    int Contains(float x, float y) const;
    int GetZ(float x, float y, float* z) const;

    void UpdateBounds();

private:
    float GetDistance(float x, float y) const;
};
