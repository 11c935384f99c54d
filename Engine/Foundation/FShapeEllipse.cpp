/*
 * Provides an elliptical footprint and the dome, cone and frustum that stand on it. The setters,
 * moves and scaling end in the footprint's UpdateBounds, which keeps the box, sinA and cosA in
 * step with the centre, radii and angle. Height queries first reject points outside the box, then
 * divide the offsets from the centre by the radii, so that the rim lies at 1 whatever the size.
 * Each solid turns that normalised distance into its own profile, scaled by height and raised by
 * z0.
 */
#include "FShapeEllipse.h"

#include <cmath>

namespace {

double Radians(float degrees)
{
    return degrees * 3.141759 / 180.0;
}

}  // namespace

// With both radii 0, Contains, GetXRangeAtY and the height queries return 0 until a setter gives
// the shape a size.
FShapeEllipse::FShapeEllipse()
    : cx(0), cy(0), angle(0), rx(0), ry(0), sinA(0), cosA(1)
{
}

void FShapeEllipse::SetCircle(float x, float y, float r)
{
    SetRotatedEllipse(x, y, r, r, 0.0f);
}

void FShapeEllipse::SetEllipse(float x, float y, float radiusX, float radiusY)
{
    SetRotatedEllipse(x, y, radiusX, radiusY, 0.0f);
}

void FShapeEllipse::SetRotatedEllipse(float x, float y, float radiusX, float radiusY,
                                      float degrees)
{
    cx = x;
    cy = y;
    rx = radiusX;
    ry = radiusY;
    angle = degrees;
    UpdateBounds();
}

void FShapeEllipse::Move(float x, float y)
{
    cx = x;
    cy = y;
    UpdateBounds();
}

void FShapeEllipse::Scale(float k)
{
    rx *= k;
    ry *= k;
    UpdateBounds();
}

void FShapeEllipse::UpdateBounds()
{
    // A circle looks the same at any angle, so it takes the plain box below.
    if (angle != 0.0f && rx != ry) {
        const double radians = Radians(angle);
        sinA = static_cast<float>(std::sin(radians));
        cosA = static_cast<float>(std::cos(radians));
        // Turns the rectangle around the ellipse, so the box encloses the ellipse but can be
        // loose: radii 2 and 1 at 45 degrees reach about 2.12 in x, while the ellipse itself
        // reaches about 1.58. Passing the box test therefore does not prove a hit.
        const float corners[4][2] = {{rx, ry}, {-rx, ry}, {-rx, -ry}, {rx, -ry}};
        for (int i = 0; i < 4; ++i) {
            const float p = corners[i][0], q = corners[i][1];
            const float x = cosA * p - sinA * q + cx;
            const float y = cosA * q + sinA * p + cy;
            if (i == 0 || x < xmin) xmin = x;
            if (i == 0 || x > xmax) xmax = x;
            if (i == 0 || y < ymin) ymin = y;
            if (i == 0 || y > ymax) ymax = y;
        }
        return;
    }
    // Needed for a circle with a non-zero angle: ToLocal looks only at the angle and still applies
    // the turn, which these values make an identity.
    sinA = 0.0f;
    cosA = 1.0f;
    xmin = cx - rx;
    xmax = cx + rx;
    ymin = cy - ry;
    ymax = cy + ry;
}

void FShapeEllipse::GetXRange(float* min, float* max) const
{
    *min = xmin;
    *max = xmax;
}

void FShapeEllipse::GetYRange(float* min, float* max) const
{
    *min = ymin;
    *max = ymax;
}

int FShapeEllipse::InsideBox(float x, float y) const
{
    return (x >= xmin && x <= xmax && y >= ymin && y <= ymax) ? 1 : 0;
}

// Applies the inverse of the turn in UpdateBounds, giving offsets along the ellipse's own axes.
void FShapeEllipse::ToLocal(float x, float y, float* u, float* v) const
{
    const float du = x - cx;
    const float dv = y - cy;
    if (angle != 0.0f) {
        *u = cosA * du + sinA * dv;
        *v = cosA * dv - sinA * du;
    } else {
        *u = du;
        *v = dv;
    }
}

int FShapeEllipse::Contains(float x, float y) const
{
    // A zero radius encloses no area and would be divided by below.
    if (rx == 0.0f || ry == 0.0f) return 0;
    float u, v;
    ToLocal(x, y, &u, &v);
    // In units of the radii the ellipse is a unit circle: radii 4 and 2 with offsets 2 and 1 give
    // 0.25 + 0.25 = 0.5, which is inside.
    const float a = u / rx;
    const float b = v / ry;
    return (a * a + b * b <= 1.0f) ? 1 : 0;
}

int FShapeEllipse::GetXRangeAtY(float y, float* x0, float* x1) const
{
    if (y < ymin || y > ymax || ry == 0.0f) return 0;
    const float t = (y - cy) / ry;
    const float s = 1.0f - t * t;
    // At the very top and bottom the width shrinks to a point, which counts as no range.
    if (s <= 0.0f) return 0;
    // Share of rx reached at this height: with angle 0, rx 10, ry 5 and y 3 above cy, t is 0.6 and
    // w is 0.8, so the range is cx - 8 to cx + 8.
    const float w = static_cast<float>(std::sqrt(static_cast<double>(s)));
    *x0 = cx - w * rx;
    *x1 = cx + w * rx;
    return 1;
}

FShapeDome::FShapeDome() : z0(0), height(0) {}

void FShapeDome::SetCircle(float x, float y, float baseZ, float r, float h)
{
    SetRotatedEllipse(x, y, baseZ, r, r, h, 0.0f);
}

void FShapeDome::SetEllipse(float x, float y, float baseZ, float radiusX, float radiusY, float h)
{
    SetRotatedEllipse(x, y, baseZ, radiusX, radiusY, h, 0.0f);
}

void FShapeDome::SetRotatedEllipse(float x, float y, float baseZ, float radiusX, float radiusY,
                                   float h, float degrees)
{
    z0 = baseZ;
    height = h;
    FShapeEllipse::SetRotatedEllipse(x, y, radiusX, radiusY, degrees);
}

// Height equal to the radius makes the dome the upper half of a sphere centred at height z0.
void FShapeDome::SetSphere(float x, float y, float baseZ, float r)
{
    SetCircle(x, y, baseZ, r, r);
}

void FShapeDome::Move(float x, float y, float baseZ)
{
    z0 = baseZ;
    FShapeEllipse::Move(x, y);
}

int FShapeDome::GetZ(float x, float y, float* z) const
{
    if (!InsideBox(x, y) || rx == 0.0f || ry == 0.0f) return 0;
    float u, v;
    ToLocal(x, y, &u, &v);
    const float a = u / rx;
    const float b = v / ry;
    const float q = a * a + b * b;
    // Corners of the box lie outside the ellipse, and there the root below would be of a negative
    // number. Inside, q = 0.36 gives a root of 0.8, so a dome of height 10 stands 8 above z0.
    if (q > 1.0f) return 0;
    *z = static_cast<float>(std::sqrt(static_cast<double>(1.0f - q)) * height + z0);
    return 1;
}

// Adds to the dome the rise of a plane that passes through its centre, so the height at (cx, cy)
// is unchanged. With normal (-1, 0, 1), a point 2 to the right of the centre is raised by 2. The
// normal need not have unit length, as dividing by normal.z cancels the scale; a normal.z of 0
// means an upright plane without a height at each point.
int FShapeDome::GetZOnPlane(const FPoint3D& normal, float x, float y, float* z) const
{
    if (normal.z == 0.0f) return 0;
    float g;
    if (!GetZ(x, y, &g)) return 0;
    *z = g - (normal.x * x + normal.y * y - (normal.x * cx + normal.y * cy)) / normal.z;
    return 1;
}

FShapeCone::FShapeCone() : z0(0), height(0) {}

void FShapeCone::SetCircle(float x, float y, float baseZ, float r, float h)
{
    SetEllipse(x, y, baseZ, r, r, h);
}

void FShapeCone::SetEllipse(float x, float y, float baseZ, float radiusX, float radiusY, float h)
{
    z0 = baseZ;
    height = h;
    FShapeEllipse::SetRotatedEllipse(x, y, radiusX, radiusY, 0.0f);
}

void FShapeCone::Move(float x, float y, float baseZ)
{
    z0 = baseZ;
    FShapeEllipse::Move(x, y);
}

void FShapeCone::Scale(float k)
{
    // Height grows with the radii, so the sides keep their steepness; z0 stays, and the cone grows
    // from its base.
    height *= k;
    FShapeEllipse::Scale(k);
}

// Gives the square of the normalised distance, so callers take the root themselves. The offsets
// need no turn because the cone's setters pass an angle of 0. Inside the box q is written even
// when the point lies beyond the rim and the result is 0.
int FShapeCone::GetRadialDistance(float x, float y, float* q) const
{
    if (!InsideBox(x, y) || rx == 0.0f || ry == 0.0f) return 0;
    const float a = (x - cx) / rx;
    const float b = (y - cy) / ry;
    *q = a * a + b * b;
    return *q <= 1.0f ? 1 : 0;
}

int FShapeCone::GetZ(float x, float y, float* z) const
{
    float q;
    // The height falls evenly from the centre to the rim: q = 0.25 is halfway out and gives half
    // the height.
    if (!GetRadialDistance(x, y, &q)) return 0;
    *z = static_cast<float>((1.0 - std::sqrt(static_cast<double>(q))) * height + z0);
    return 1;
}

FShapeFrustum::FShapeFrustum() : ratio(0.5f) {}

void FShapeFrustum::SetCircle(float x, float y, float baseZ, float r, float h, float cutRatio)
{
    ratio = cutRatio;
    FShapeCone::SetCircle(x, y, baseZ, r, h);
}

void FShapeFrustum::SetEllipse(float x, float y, float baseZ, float radiusX, float radiusY,
                               float h, float cutRatio)
{
    ratio = cutRatio;
    FShapeCone::SetEllipse(x, y, baseZ, radiusX, radiusY, h);
}

int FShapeFrustum::GetZ(float x, float y, float* z) const
{
    float q;
    if (!GetRadialDistance(x, y, &q)) return 0;
    const double cone = (1.0 - std::sqrt(static_cast<double>(q))) * height;
    // The flat top, as a share of the full cone's height measured from the base. With height 10
    // and ratio 0.5 the top is level at 5 out to half the radius, and beyond that the cone's side
    // is lower and takes over. A ratio of 1 leaves a positive height uncut.
    const double cut = height * ratio;
    *z = static_cast<float>((cut < cone ? cut : cone) + z0);
    return 1;
}
