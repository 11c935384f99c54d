/*
 * Solves a plane for its height and builds one from a point and a normal of any length.
 */
#include "FPlane.h"

#include <cmath>

int FPlane::ZAt(float x, float y, float& z) const
{
    if (c == 0) return 0;
    z = -(b * y + a * x + d) / c;
    return 1;
}

void FPlane::SetFromPointNormal(const FPoint3D& p, const FPoint3D& n)
{
    const float length2 = n.x * n.x + n.y * n.y + n.z * n.z;
    // The negated test also turns away a length that is not a number.
    if (!(length2 > 0)) return;
    const float length = std::sqrt(length2);
    a = n.x / length;
    b = n.y / length;
    c = n.z / length;
    d = -(b * p.y + a * p.x + c * p.z);
}
