// FPoint3D: a point of sheet space (x, y in the sheet plane with y up, z the height), and
// FSegment3D: the straight piece between two such points. Both are plain value records without
// virtual functions; the shapes, matrices, lights and the renderer pass them by value or reference.
#pragma once

struct FPoint3D {
    float x;
    float y;
    float z;

    // Left unset on purpose: points live in large arrays that their owner fills.
    FPoint3D() {}
    FPoint3D(float px, float py, float pz) : x(px), y(py), z(pz) {}
    FPoint3D(const FPoint3D&) = default;
    FPoint3D& operator=(const FPoint3D& other);

    void Set(float px, float py, float pz);
    void Copy(const FPoint3D& other);
    void CopyTo(FPoint3D& out) const;
    void Get(float* px, float* py, float* pz) const;
    void Offset(float dx, float dy, float dz);
    int IsZero() const;

    static float GetSquaredDistance(const FPoint3D& a, const FPoint3D& b);
    static float GetDistance(const FPoint3D& a, const FPoint3D& b);
    static int IsEqual(const FPoint3D& a, const FPoint3D& b);
    // Compares coordinate i and coordinate j (0 = x, 1 = y, 2 = z) of a and b.
    static int IsEqualAt(const FPoint3D& a, const FPoint3D& b, int i, int j);

    // Coordinate by index; 0 is x, 1 is y and every other index z, so no index reads outside.
    float At(int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};

struct FSegment3D {
    FPoint3D start;
    FPoint3D end;

    void Set(float x0, float y0, float z0, float x1, float y1, float z1);
    void SetStart(float px, float py, float pz);
    void SetEnd(float px, float py, float pz);
    void GetStart(float* px, float* py, float* pz) const;
    void GetEnd(float* px, float* py, float* pz) const;
    void GetPoints(FPoint3D& outStart, FPoint3D& outEnd) const;
    float GetDX() const;
    float GetDY() const;
    float GetDZ() const;
    float GetLength() const;
    // Unit direction from start to end; (0, 0, 0) for a segment shorter than 1e-5.
    void GetDirection(float* ux, float* uy, float* uz) const;
    // Moves start back by before and end on by after along the direction (negative values
    // shorten); a segment shorter than 1e-5 has no direction and stays where it is.
    void Extend(float before, float after);
    void Swap();
};
