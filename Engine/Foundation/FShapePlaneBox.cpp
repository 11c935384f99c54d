/*
 * Answers row-span, containment and height queries for a rectangle that carries a plane. The
 * setters store position, size or normal and then rebuild two derived sets: the box edges that the
 * queries test against, and the offset d that GetZ solves with. Writing the public fields directly
 * leaves both stale until UpdateBounds and UpdatePlane run.
 */
#include "FShapePlaneBox.h"

FShapePlaneBox::FShapePlaneBox()
    : cx(0), cy(0), z(0), width(0), height(0), a(0), b(0),
      c(1), d(0)
{
}

void FShapePlaneBox::Set(float x, float y, float pz, float w, float h)
{
    cx = x;
    cy = y;
    z = pz;
    width = w;
    height = h;
    UpdateBounds();
    UpdatePlane();
}

void FShapePlaneBox::SetSquare(float x, float y, float pz, float size)
{
    Set(x, y, pz, size, size);
}

void FShapePlaneBox::SetNormal(const FPoint3D& normal)
{
    a = normal.x;
    b = normal.y;
    c = normal.z;
    UpdatePlane();
}

void FShapePlaneBox::MoveXY(float x, float y)
{
    Move(x, y, z);
}

void FShapePlaneBox::Move(float x, float y, float pz)
{
    cx = x;
    cy = y;
    z = pz;
    UpdateBounds();
    UpdatePlane();
}

void FShapePlaneBox::Scale(float k)
{
    width *= k;
    height *= k;
    UpdateBounds();
    UpdatePlane();
}

void FShapePlaneBox::UpdateBounds()
{
    xmin = cx - width * 0.5f;
    xmax = cx + width * 0.5f;
    ymin = cy - height * 0.5f;
    ymax = cy + height * 0.5f;
}

// Solves the plane equation for d at (cx, cy, z), which keeps the plane through that point after a
// move or a new normal. With normal (1, 0, 2) and point (3, 0, 4), d is -11, and GetZ at x = 5
// gives -(5 - 11) / 2 = 3.
void FShapePlaneBox::UpdatePlane()
{
    d = -(a * cx + b * cy + c * z);
}

void FShapePlaneBox::GetXRange(float* min, float* max) const
{
    *min = xmin;
    *max = xmax;
}

void FShapePlaneBox::GetYRange(float* min, float* max) const
{
    *min = ymin;
    *max = ymax;
}

int FShapePlaneBox::Contains(float x, float y) const
{
    return (x >= xmin && x <= xmax && y >= ymin && y <= ymax) ? 1 : 0;
}

int FShapePlaneBox::GetXRangeAtY(float y, float* x0, float* x1) const
{
    // Both edge rows count as inside, as in Contains; on a miss the outputs stay unwritten.
    if (y < ymin || y > ymax) return 0;
    *x0 = xmin;
    *x1 = xmax;
    return 1;
}

int FShapePlaneBox::GetZ(float x, float y, float* outZ) const
{
    if (!Contains(x, y)) return 0;
    // A plane standing upright has no height over the sheet.
    if (c == 0.0f) return 0;
    *outZ = -(a * x + b * y + d) / c;
    return 1;
}
