/*
 * Builds elementary transforms, chains them and applies them to points. Translate, Rotate and
 * Scale each build their matrix in a local and go through PostMultiply to MultiplyMatrix2D, where
 * the new transform is the right operand and so acts last. From the identity, Translate(1, 0) then
 * Scale(2, 2) takes (0, 0) to (1, 0) and then to (2, 0).
 */
#include "FMatrix2D.h"

#include <cmath>

FMatrix2D::FMatrix2D()
{
    SetIdentity();
}

void FMatrix2D::SetIdentity()
{
    Set(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f);
}

void FMatrix2D::Set(float m0, float m1, float m2, float m3, float m4, float m5, float m6,
                    float m7, float m8)
{
    m[0] = m0;
    m[1] = m1;
    m[2] = m2;
    m[3] = m3;
    m[4] = m4;
    m[5] = m5;
    m[6] = m6;
    m[7] = m7;
    m[8] = m8;
}

void FMatrix2D::Copy(const FMatrix2D& other)
{
    *this = other;
}

void FMatrix2D::CopyTo(FMatrix2D& out) const
{
    out = *this;
}

void CopyMatrix2D(const FMatrix2D& src, FMatrix2D& dst)
{
    dst = src;
}

void FMatrix2D::SetTranslation(float tx, float ty)
{
    SetIdentity();
    m[6] = tx;
    m[7] = ty;
}

void FMatrix2D::SetRotation(float degrees)
{
    // This constant is slightly above pi, so 90 degrees gives a cosine near -0.00008, not 0. For
    // an exact quarter turn pass 1 and 0 to SetRotationSinCos.
    const double radians = degrees * 3.141759 / 180.0;
    SetRotationSinCos(static_cast<float>(std::sin(radians)),
                      static_cast<float>(std::cos(radians)));
}

void FMatrix2D::SetRotationSinCos(float sine, float cosine)
{
    Set(cosine, sine, 0.0f, -sine, cosine, 0.0f, 0.0f, 0.0f, 1.0f);
}

void FMatrix2D::SetScale(float sx, float sy)
{
    Set(sx, 0.0f, 0.0f, 0.0f, sy, 0.0f, 0.0f, 0.0f, 1.0f);
}

void MultiplyMatrix2D(const FMatrix2D& a, const FMatrix2D& b, FMatrix2D& out)
{
    // Formed in a temporary so that out may be one of the operands.
    float r[9];
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            r[row * 3 + col] = a.m[row * 3] * b.m[col] + a.m[row * 3 + 1] * b.m[3 + col] +
                               a.m[row * 3 + 2] * b.m[6 + col];
        }
    }
    for (int i = 0; i < 9; ++i) out.m[i] = r[i];
}

void FMatrix2D::PostMultiply(const FMatrix2D& n)
{
    MultiplyMatrix2D(*this, n, *this);
}

void FMatrix2D::Translate(float tx, float ty)
{
    FMatrix2D t;
    t.SetTranslation(tx, ty);
    PostMultiply(t);
}

void FMatrix2D::Rotate(float degrees)
{
    FMatrix2D r;
    r.SetRotation(degrees);
    PostMultiply(r);
}

void FMatrix2D::Scale(float sx, float sy)
{
    FMatrix2D s;
    s.SetScale(sx, sy);
    PostMultiply(s);
}

void FMatrix2D::Transform(float x, float y, float* outX, float* outY) const
{
    // The third column is not read and nothing is divided by it, so the matrix must be affine,
    // with third column 0, 0, 1.
    const float tx = x * m[0] + y * m[3] + m[6];
    const float ty = x * m[1] + y * m[4] + m[7];
    *outX = tx;
    *outY = ty;
}

float* FMatrix2D::TransformPoint(const float in[2], float out[2]) const
{
    // The coordinates go in by value, so in and out may be the same array.
    Transform(in[0], in[1], &out[0], &out[1]);
    return out;
}

int FMatrix2D::GetInverse(FMatrix2D& out) const
{
    // Copying to doubles keeps precision in the differences below and lets out be this matrix.
    const double a = m[0], b = m[1], c = m[2];
    const double d = m[3], e = m[4], f = m[5];
    const double g = m[6], h = m[7], i = m[8];
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // The limit is absolute: a uniform scale of 0.001 has determinant 1e-6 and is inverted, one of
    // 0.000001 has 1e-12 and is refused.
    if (std::fabs(det) < 1e-10) return 0;
    const double k = 1.0 / det;
    out.m[0] = static_cast<float>((e * i - f * h) * k);
    out.m[1] = static_cast<float>(-(b * i - c * h) * k);
    out.m[2] = static_cast<float>((b * f - c * e) * k);
    out.m[3] = static_cast<float>(-(d * i - f * g) * k);
    out.m[4] = static_cast<float>((a * i - c * g) * k);
    out.m[5] = static_cast<float>(-(a * f - c * d) * k);
    out.m[6] = static_cast<float>((d * h - e * g) * k);
    out.m[7] = static_cast<float>(-(a * h - b * g) * k);
    out.m[8] = static_cast<float>((a * e - b * d) * k);
    return 1;
}
