// FMatrix2D: the 3 × 3 affine matrix of the sheet plane, row-major, for row vectors (x, y, 1):
// the translation sits in the last row and Translate, Rotate, Scale and PostMultiply append their
// transform, so a chain of calls applies the transforms in call order. Used to resample and bound
// rotated parts, to map images onto parts and to turn frame cross-sections.
#pragma once

class FMatrix2D {
public:
    float m[9];

    FMatrix2D();

    void SetIdentity();
    void Set(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7,
             float m8);
    void Copy(const FMatrix2D& other);
    void CopyTo(FMatrix2D& out) const;

    void SetTranslation(float tx, float ty);
    // A positive angle turns counterclockwise with y up (engine pi, 3.141759).
    void SetRotation(float degrees);
    void SetRotationSinCos(float sine, float cosine);
    void SetScale(float sx, float sy);

    void PostMultiply(const FMatrix2D& n);
    void Translate(float tx, float ty);
    void Rotate(float degrees);
    void Scale(float sx, float sy);

    void Transform(float x, float y, float* outX, float* outY) const;
    float* TransformPoint(const float in[2], float out[2]) const;
    // 1 with out = the inverse; 0 with out untouched when |det| < 1e-10.
    int GetInverse(FMatrix2D& out) const;
};

void CopyMatrix2D(const FMatrix2D& src, FMatrix2D& dst);
// out = a × b (a applied first). out may be a or b.
void MultiplyMatrix2D(const FMatrix2D& a, const FMatrix2D& b, FMatrix2D& out);
