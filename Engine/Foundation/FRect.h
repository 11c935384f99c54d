// FRect: the engine's integer pixel rectangle with inclusive edges (right and bottom are the last
// column and row inside). Used for part bounds, update rectangles, affected rectangles and clip
// regions. FSegment2D: a float segment in the sheet plane with a cached unit direction and slope.
// Both are plain records without constructors that set fields; the creator fills them.
#pragma once

struct FRect {
    int left;
    int top;
    int right;
    int bottom;

    int Intersect(const FRect& other);
    int IntersectBounds(int l, int t, int r, int b);
    void Union(const FRect& other);
    void UnionBounds(int l, int t, int r, int b);
    void Inflate(int n);
    int GetArea() const;
    void Offset(int dx, int dy);
    int GetXAtFraction(float t) const;
    int GetYAtFraction(float t) const;
    int ClipLine(float x0, float y0, float dx, float dy, float* xa, float* ya, float* xb,
                 float* yb) const;
};

struct FSegment2D {
    float x0, y0;
    float x1, y1;
    float ux, uy;
    float slope;

    FSegment2D() {}
    void Set(float ax, float ay, float bx, float by);
    void SetFromDelta(float ax, float ay, float dx, float dy);
    void OrderByX();
    void GetPoints(float* ax, float* ay, float* bx, float* by) const;
    void GetDelta(float* dx, float* dy) const;
    float GetLength() const;
    float GetHeading() const;
    int GetYAtX(float x, float* y) const;
    float GetSide(float x, float y) const;

private:
    void SetDirection(float dx, float dy);
};
