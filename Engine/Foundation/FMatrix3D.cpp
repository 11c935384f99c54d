/*
 * Builds, chains, applies and inverts transforms, with the type tag deciding how much arithmetic
 * is done. The setters start from the identity, write their few elements and set the tag last,
 * because SetIdentity resets it. The chaining methods go through Append to MultiplyMatrix3D, which
 * falls back to the general tag for nearly all products. TransformPoint and GetInverse trust the
 * tag and skip elements it declares trivial, so code that writes m directly must also set a type
 * that fits.
 */
#include "FMatrix3D.h"

#include <cmath>

namespace {

// Degrees to radians with the engine's pi (3.141759 / 180).
constexpr double kDegree = 0.01745422;

void SinCos(float degrees, float* sine, float* cosine)
{
    // The angle is scaled in double precision and only the results are narrowed. With the engine's
    // pi, 90 degrees gives a cosine near -0.00008, so exact quarter turns need the SinCos setters.
    const double radians = degrees * kDegree;
    *sine = static_cast<float>(std::sin(radians));
    *cosine = static_cast<float>(std::cos(radians));
}

const float kIdentityElements[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

}  // namespace

FMatrix3D::FMatrix3D() : type(kGeneral)
{
    for (int i = 0; i < 16; ++i) m[i] = kIdentityElements[i];
}

FMatrix3D& FMatrix3D::operator=(const FMatrix3D& other)
{
    if (&other != this) {
        for (int i = 0; i < 16; ++i) m[i] = other.m[i];
        type = other.type;
    }
    return *this;
}

void CopyMatrix3D(FMatrix3D& dst, const FMatrix3D& src)
{
    dst = src;
}

void FMatrix3D::SetElements(const float elements[16])
{
    for (int i = 0; i < 16; ++i) m[i] = elements[i];
    // The elements are not examined, so even those of an identity are tagged general; that is
    // correct for any content, only slower.
    type = kGeneral;
}

void FMatrix3D::GetElements(float out[16]) const
{
    for (int i = 0; i < 16; ++i) out[i] = m[i];
}

void FMatrix3D::GetTransposedElements(float out[16]) const
{
    // The temporary lets out be this matrix's own m.
    float t[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t[r * 4 + c] = m[c * 4 + r];
    for (int i = 0; i < 16; ++i) out[i] = t[i];
}

int FMatrix3D::IsIdentity() const
{
    // Tests the tag, not the elements: a newly constructed matrix holds identity elements but is
    // tagged general, so this gives 0 until SetIdentity is called.
    return type == kIdentity ? 1 : 0;
}

int FMatrix3D::SetIdentity()
{
    for (int i = 0; i < 16; ++i) m[i] = kIdentityElements[i];
    type = kIdentity;
    return kIdentity;
}

int FMatrix3D::SetTranslation(const FVector3D& t)
{
    SetIdentity();
    m[12] = t.x;
    m[13] = t.y;
    m[14] = t.z;
    type = kTranslation;
    return kTranslation;
}

int FMatrix3D::SetScale(float sx, float sy, float sz)
{
    SetIdentity();
    m[0] = sx;
    m[5] = sy;
    m[10] = sz;
    type = kScale;
    return kScale;
}

int FMatrix3D::SetRotationX(float degrees)
{
    float s, c;
    SinCos(degrees, &s, &c);
    return SetRotationXSinCos(s, c);
}

int FMatrix3D::SetRotationY(float degrees)
{
    float s, c;
    SinCos(degrees, &s, &c);
    return SetRotationYSinCos(s, c);
}

int FMatrix3D::SetRotationZ(float degrees)
{
    float s, c;
    SinCos(degrees, &s, &c);
    return SetRotationZSinCos(s, c);
}

int FMatrix3D::SetRotationXSinCos(float sine, float cosine)
{
    SetIdentity();
    m[5] = cosine;
    m[6] = sine;
    m[9] = -sine;
    m[10] = cosine;
    type = kAxisRotation;
    return kAxisRotation;
}

int FMatrix3D::SetRotationYSinCos(float sine, float cosine)
{
    SetIdentity();
    m[0] = cosine;
    m[2] = -sine;
    m[8] = sine;
    m[10] = cosine;
    type = kAxisRotation;
    return kAxisRotation;
}

int FMatrix3D::SetRotationZSinCos(float sine, float cosine)
{
    SetIdentity();
    m[0] = cosine;
    m[1] = sine;
    m[4] = -sine;
    m[5] = cosine;
    type = kAxisRotation;
    return kAxisRotation;
}

// Moves centre to the origin, turns about the axis, then moves back. For example, with centre (1,
// 0, 0), axis z, sine 1 and cosine 0, the point (2, 0, 0) goes to (1, 0, 0), turns to (0, 1, 0)
// and ends at (1, 1, 0). An axis that is not of unit length would distort the result, since it is
// not normalised here.
void FMatrix3D::SetRotationAboutAxis(const FPoint3D& centre, const FNormalizedVector3D& axis,
                                     float sine, float cosine)
{
    const float dx = axis.x, dy = axis.y, dz = axis.z;
    const float s = sine, c = cosine, t = 1.0f - cosine;
    FMatrix3D r;
    const float e[16] = {
        t * dx * dx + c,      t * dx * dy + s * dz, t * dx * dz - s * dy, 0.0f,
        t * dy * dx - s * dz, t * dy * dy + c,      t * dy * dz + s * dx, 0.0f,
        t * dz * dx + s * dy, t * dz * dy - s * dx, t * dz * dz + c,      0.0f,
        0.0f,                 0.0f,                 0.0f,                 1.0f,
    };
    r.SetElements(e);
    FVector3D shift;
    shift.SetXYZ(-centre.x, -centre.y, -centre.z);
    FMatrix3D back;
    FVector3D home;
    home.SetXYZ(centre.x, centre.y, centre.z);
    back.SetTranslation(home);
    SetTranslation(shift);
    Append(r);
    Append(back);
    type = kGeneral;
}

void FMatrix3D::SetRotationAboutAxisDegrees(const FPoint3D& centre,
                                            const FNormalizedVector3D& axis, float degrees)
{
    float s, c;
    SinCos(degrees, &s, &c);
    SetRotationAboutAxis(centre, axis, s, c);
}

int FMatrix3D::SetRotationBetween(const FVector3D& from, const FVector3D& to)
{
    const double theta = GetAngleBetween(from, to);
    const float c = static_cast<float>(std::cos(theta));
    const float s = static_cast<float>(std::sin(theta));
    FNormalizedVector3D axis;
    axis.SetCross(from, to);
    // The sine of the float nearest pi is 8.7e-8, not 0, so opposite vectors are also caught by
    // their vanishing cross product; without this they would get a rotation about no axis.
    const bool noAxis = axis.x == 0.0f && axis.y == 0.0f && axis.z == 0.0f;
    if (std::fabs(static_cast<double>(s)) < 1e-10 || noAxis) {
        // A negative cosine here means opposite directions, for which no single axis is defined.
        // Returning before any write leaves this matrix as it was.
        if (c < 0.0f) return -1;
        SetIdentity();
        return 0;
    }
    // Normalised only after the zero test above, and needed because the cross product's length
    // depends on the input lengths and the angle.
    axis.Normalize();
    SetRotationAboutAxis(FPoint3D(0.0f, 0.0f, 0.0f), axis, s, c);
    return 0;
}

void FMatrix3D::SetComposedRotationXY(float a, float b, float c)
{
    SetIdentity();
    // Without the first turn, the b turn and the c - b turn would share the y axis and add up to
    // c, so b is dropped and one turn of c remains. With a = 0, b = 30, c = 50, d is 50; with a =
    // 20 it is 20. This must come before d is computed.
    if (a == 0.0f) b = 0.0f;
    const float d = c - b;
    if (a != 0.0f) RotateX(a);
    if (b != 0.0f) RotateY(b);
    if (d != 0.0f) {
        FPoint3D image;
        // Finds where the y axis has gone after the turns so far, by transforming its negative and
        // negating the image below. This matrix holds no translation yet, so a point transform
        // serves for a direction.
        TransformPoint(image, FPoint3D(-0.0f, -1.0f, -0.0f));
        // Taken as it comes out of the turn, without renormalising.
        FNormalizedVector3D w;
        w.x = -image.x;
        w.y = -image.y;
        w.z = -image.z;
        FMatrix3D r;
        r.SetRotationAboutAxisDegrees(FPoint3D(0.0f, 0.0f, 0.0f), w, d);
        Append(r);
    }
}

void FMatrix3D::SetComposedRotation(float a, float b, float c, const FNormalizedVector3D& axis1,
                                    const FNormalizedVector3D& axis2)
{
    SetIdentity();
    if (a == 0.0f) b = 0.0f;
    const float d = c - b;
    const FPoint3D origin(0.0f, 0.0f, 0.0f);
    // One matrix serves all three turns, since SetRotationAboutAxisDegrees overwrites it
    // completely.
    FMatrix3D r;
    if (a != 0.0f) {
        r.SetRotationAboutAxisDegrees(origin, axis1, a);
        Append(r);
    }
    if (b != 0.0f) {
        r.SetRotationAboutAxisDegrees(origin, axis2, b);
        Append(r);
    }
    if (d != 0.0f) {
        FPoint3D image;
        // As in SetComposedRotationXY, the last turn is about the image of the second axis, here
        // axis2, under the turns already applied.
        TransformPoint(image, FPoint3D(-axis2.x, -axis2.y, -axis2.z));
        FNormalizedVector3D w;
        w.x = -image.x;
        w.y = -image.y;
        w.z = -image.z;
        r.SetRotationAboutAxisDegrees(origin, w, d);
        Append(r);
    }
}

void MultiplyMatrix3D(FMatrix3D& out, const FMatrix3D& a, const FMatrix3D& b)
{
    // Only these two pairs keep a specific tag. An identity followed by a translation takes the
    // full product and ends up general, so its inverse later runs the elimination.
    if (a.type == FMatrix3D::kIdentity && b.type == FMatrix3D::kIdentity) {
        out.SetIdentity();
        return;
    }
    if (a.type == FMatrix3D::kTranslation && b.type == FMatrix3D::kTranslation) {
        FVector3D t;
        t.SetXYZ(a.m[12] + b.m[12], a.m[13] + b.m[13], a.m[14] + b.m[14]);
        out.SetTranslation(t);
        return;
    }
    // Formed in a temporary so that out may be one of the operands.
    float r[16];
    for (int row = 0; row < 4; ++row) {
        const float* ar = a.m + row * 4;
        for (int col = 0; col < 4; ++col) {
            r[row * 4 + col] =
                ar[0] * b.m[col] + ar[1] * b.m[4 + col] + ar[2] * b.m[8 + col] + ar[3] * b.m[12 + col];
        }
    }
    out.SetElements(r);
}

void FMatrix3D::Append(const FMatrix3D& n)
{
    // The copy carries the tag along, so the fast paths of MultiplyMatrix3D still apply.
    const FMatrix3D copy = *this;
    MultiplyMatrix3D(*this, copy, n);
}

void FMatrix3D::PostMultiply(const FMatrix3D& n)
{
    Append(n);
}

void FMatrix3D::Translate(const FVector3D& t)
{
    FMatrix3D n;
    n.SetTranslation(t);
    Append(n);
}

void FMatrix3D::Scale(float sx, float sy, float sz)
{
    FMatrix3D n;
    n.SetScale(sx, sy, sz);
    Append(n);
}

void FMatrix3D::RotateX(float degrees)
{
    FMatrix3D n;
    n.SetRotationX(degrees);
    Append(n);
}

void FMatrix3D::RotateY(float degrees)
{
    FMatrix3D n;
    n.SetRotationY(degrees);
    Append(n);
}

void FMatrix3D::RotateZ(float degrees)
{
    FMatrix3D n;
    n.SetRotationZ(degrees);
    Append(n);
}

FPoint3D& FMatrix3D::TransformPoint(FPoint3D& out, const FPoint3D& in) const
{
    const float x = in.x, y = in.y, z = in.z;
    switch (type) {
    case kIdentity:
        out.Set(x, y, z);
        break;
    case kTranslation:
        out.Set(x + m[12], y + m[13], z + m[14]);
        break;
    case kScale:
        out.Set(x * m[0], y * m[5], z * m[10]);
        break;
    // Axis rotations come here too. The fourth column is not read and there is no division by w,
    // so a projective matrix would not give projected points.
    default:
        out.Set(x * m[0] + y * m[4] + z * m[8] + m[12], x * m[1] + y * m[5] + z * m[9] + m[13],
                x * m[2] + y * m[6] + z * m[10] + m[14]);
        break;
    }
    return out;
}

FNormalizedVector3D& FMatrix3D::TransformDirection(FNormalizedVector3D& out,
                                                   const FNormalizedVector3D& in) const
{
    if (type == kIdentity) {
        out = in;
        return out;
    }
    const float x = in.x, y = in.y, z = in.z;
    // The translation row takes part: a translation by (1, 0, 0) turns (0, 1, 0) into (1, 1, 0),
    // normalised to about (0.707, 0.707, 0). To turn a direction only, use a matrix whose
    // translation is zero.
    out.x = x * m[0] + y * m[4] + z * m[8] + m[12];
    out.y = x * m[1] + y * m[5] + z * m[9] + m[13];
    out.z = x * m[2] + y * m[6] + z * m[10] + m[14];
    out.Normalize();
    return out;
}

int FMatrix3D::GetInverse(FMatrix3D& out) const
{
    switch (type) {
    case kIdentity:
        out.SetIdentity();
        return 1;
    case kTranslation: {
        FVector3D t;
        t.SetXYZ(-m[12], -m[13], -m[14]);
        out.SetTranslation(t);
        return 1;
    }
    case kScale: {
        if (m[0] == 0.0f || m[5] == 0.0f || m[10] == 0.0f) return 0;
        const float sx = static_cast<float>(1.0 / m[0]);
        const float sy = static_cast<float>(1.0 / m[5]);
        const float sz = static_cast<float>(1.0 / m[10]);
        out.SetScale(sx, sy, sz);
        return 1;
    }
    default:
        break;
    }

    // Gauss-Jordan in place on a copy, without row exchanges.
    float a[16];
    // Each pass replaces column i with a column of the growing inverse, so no second matrix is
    // needed. In a 2 x 2 example with rows (2, 4) and (6, 5), the first pivot 2 turns the upper
    // row into (0.5, 2), and the lower one, with v = 6, into (-3, 5 - 2 x 6) = (-3, -7).
    for (int i = 0; i < 16; ++i) a[i] = m[i];
    double det = 1.0;
    for (int i = 0; i < 4; ++i) {
        const double p = a[i * 4 + i];
        if (p == 0.0) {
            // The elements of out are kept, and the general tag stays valid whatever they are.
            out.type = kGeneral;
            return 0;
        }
        det *= p;
        for (int k = 0; k < 4; ++k) a[i * 4 + k] = static_cast<float>(a[i * 4 + k] / p);
        a[i * 4 + i] = static_cast<float>(1.0 / p);
        for (int j = 0; j < 4; ++j) {
            if (j == i) continue;
            // Saved first because the next line overwrites this element, while the row update
            // still needs the old value. The inner loop skips column i, which is already final for
            // this pass.
            const float v = a[j * 4 + i];
            a[j * 4 + i] = static_cast<float>(-v / p);
            for (int k = 0; k < 4; ++k) {
                if (k == i) continue;
                a[j * 4 + k] = a[j * 4 + k] - a[i * 4 + k] * v;
            }
        }
    }
    if (det == 0.0) {
        out.type = kGeneral;
        return 0;
    }
    out.SetElements(a);
    return 1;
}

void FMatrix3D::GetInverseTranspose(FMatrix3D& out) const
{
    FMatrix3D inverse;
    if (!GetInverse(inverse)) return;
    if (inverse.type == kIdentity || inverse.type == kScale) {
        // Symmetric: the transpose is the matrix itself, tag included.
        out = inverse;
        return;
    }
    // For an affine matrix the transpose moves the inverse's translation into the fourth column,
    // which the transforms do not read, and leaves the last row's first three elements zero.
    // TransformDirection can then carry normals without a shift.
    float t[16];
    inverse.GetTransposedElements(t);
    out.SetElements(t);
}

float FMatrix3D::GetDerivative(int outIndex, int inAxis) const
{
    if (outIndex < 0 || outIndex > 2 || inAxis < 0 || inAxis > 2) return 0.0f;
    FPoint3D unit(inAxis == 0 ? 1.0f : 0.0f, inAxis == 1 ? 1.0f : 0.0f, inAxis == 2 ? 1.0f : 0.0f);
    FPoint3D moved, origin;
    TransformPoint(moved, unit);
    TransformPoint(origin, FPoint3D(0.0f, 0.0f, 0.0f));
    // Subtracting the image of the origin cancels the translation, leaving element m[4 * inAxis +
    // outIndex] up to rounding. GetDxDy is therefore m[4], which is -sine for a rotation about z.
    return moved.At(outIndex) - origin.At(outIndex);
}

float FMatrix3D::GetDxDx() const { return GetDerivative(0, 0); }
float FMatrix3D::GetDxDy() const { return GetDerivative(0, 1); }
float FMatrix3D::GetDxDz() const { return GetDerivative(0, 2); }
float FMatrix3D::GetDyDx() const { return GetDerivative(1, 0); }
float FMatrix3D::GetDyDy() const { return GetDerivative(1, 1); }
float FMatrix3D::GetDyDz() const { return GetDerivative(1, 2); }
float FMatrix3D::GetDzDx() const { return GetDerivative(2, 0); }
float FMatrix3D::GetDzDy() const { return GetDerivative(2, 1); }
float FMatrix3D::GetDzDz() const { return GetDerivative(2, 2); }

double Determinant2x2(double a, double b, double c, double d)
{
    return a * d - b * c;
}

double Determinant3x3(double a, double b, double c, double d, double e, double f, double g,
                      double h, double i)
{
    // Expands along the first column (a, d, g) of the row-major matrix.
    return a * (e * i - f * h) - d * (b * i - c * h) + g * (b * f - c * e);
}

double Determinant4x4(const FMatrix3D& matrix)
{
    const float* m = matrix.m;
    double det = 0.0;
    double sign = 1.0;
    // Expands along the first row, with signs alternating from plus; the minor is gathered from
    // rows 1 to 3 without column col. For a scale of 2, 3, 4 only column 0 contributes: 2 x (3 x 4
    // x 1) = 24.
    for (int col = 0; col < 4; ++col) {
        double minor[9];
        int n = 0;
        for (int r = 1; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                if (c != col) minor[n++] = m[r * 4 + c];
        det += sign * m[col] *
               Determinant3x3(minor[0], minor[1], minor[2], minor[3], minor[4], minor[5],
                              minor[6], minor[7], minor[8]);
        sign = -sign;
    }
    return det;
}
