// FPolyline: the engine's growable list of 2-D points, open or closed, in sheet units (y up). It
// owns its x and y arrays, which always share one capacity and grow together by at least 100
// elements; a copy owns arrays of its own. Contour extraction produces closed polylines; the
// outline effects walk them by arc length, split, offset and resample them.
#pragma once

#include <algorithm>
#include <climits>
#include <memory>
#include <new>
#include <utility>

class FPolyline {
public:
    int count = 0;
    int capacity = 0;
    std::unique_ptr<float[]> x;
    std::unique_ptr<float[]> y;
    int closed = 0;

    FPolyline() noexcept = default;
    ~FPolyline() = default;
    // A copy that runs out of memory is left empty (with the source's closed flag).
    FPolyline(const FPolyline& other);
    FPolyline(FPolyline&& other) noexcept;
    FPolyline& operator=(const FPolyline& other);
    FPolyline& operator=(FPolyline&& other) noexcept;

    void Free();
    int AddPoint(float px, float py);
    void RemovePoint(int i);
    void SetClosed() { closed = 1; }
    void SetOpen() { closed = 0; }
    void Scale(float sx, float sy);
    void Translate(float dx, float dy);
    void Reverse();
    void RotateStart(int shift);
    void RemoveNearDuplicates(float tolerance);
    void RemoveDuplicatePoints();
    void Simplify(float tolerance);
    void RemoveCollinearPoints();
    int Offset(float distance);
    int OffsetWithMode(float distance, int mitred);
    int Resample(float step);
    int ResampleWithParity(float step, int minPoints, int parity);
    int SplitAtSegment(int segment, float distance, FPolyline& first, FPolyline& second) const;
    int SplitAtLength(float s, FPolyline& first, FPolyline& second) const;
    int SplitEqual(int n, FPolyline* out) const;
    // Reseeds the shared random generator from the clock and draws one value in
    // [-amount, amount] per point. The points are kept as they are: how such draws should move
    // them has never been settled, and no caller depends on a displacement.
    void Jitter(float amount);

    int GetCount() const { return count; }
    int IsClosed() const { return closed; }
    void GetPoint(int i, float* px, float* py) const;
    void GetPoint(int i, float& px, float& py) const { GetPoint(i, &px, &py); }
    void GetPoints(int n, float* xs, float* ys) const;
    float* GetXArray() { return x.get(); }
    float* GetYArray() { return y.get(); }
    const float* GetXArray() const { return x.get(); }
    const float* GetYArray() const { return y.get(); }
    void GetXRange(float* min, float* max) const;
    void GetYRange(float* min, float* max) const;
    void GetXRange(float& min, float& max) const { GetXRange(&min, &max); }
    void GetYRange(float& min, float& max) const { GetYRange(&min, &max); }
    int GetSegmentCount() const;
    void GetSegment(int i, float* x0, float* y0, float* x1, float* y1) const;
    void GetSegmentArrays(int i, float sx[2], float sy[2]) const;
    float GetSegmentLength(int i) const;
    void GetPointOnSegment(int i, float t, float* px, float* py) const;
    float GetLength() const;
    void GetPointAtLength(float s, float* px, float* py) const;
    int GetPointCountForStep(float step) const;
    float GetSquaredDistanceBetween(int i, int j) const;
    float GetDistanceBetween(int i, int j) const;
    float GetDistanceToPoint(float px, float py, int i) const;
    float GetDistanceToLine(float px, float py, int i, int j) const;
    float GetSignedArea() const;
    int IsClockwise() const;

private:
    int Reserve(int need);
    // n points left unset, open, with the capacity that appending n points leaves; -2 (the
    // polyline as it was) when memory runs out.
    int SetUnsetPoints(int n);
    int CopyFrom(const FPolyline& other);
    void Adopt(std::unique_ptr<float[]> nx, std::unique_ptr<float[]> ny, int n, int cap);
    bool HasPoint(int i) const { return i >= 0 && i < count; }
    bool HasSegment(int i) const { return i >= 0 && i < GetSegmentCount(); }
    int Next(int i) const { return i + 1 < count ? i + 1 : 0; }
};

float GetSquaredDistance2D(float x0, float y0, float x1, float y1);
float GetDistance2D(float x0, float y0, float x1, float y1);
float GetDistanceToLine2D(float px, float py, float x0, float y0, float x1, float y1);
void OffsetPointFromSegment(float* px, float* py, float x0, float y0, float x1, float y1,
                            float distance, int side);
void OffsetCorner(float* px, float* py, float prevX, float prevY, float nextX, float nextY,
                  float distance, int side);

// Makes room for need elements in an array holding count valid ones: when it does not fit, the
// array is replaced by one of capacity + max(shortfall, minGrow) elements with the valid ones moved
// over. Returns the array now held, or null when memory runs out (array and capacity untouched).
template <class T>
T* GrowArray(int count, int need, int* capacity, std::unique_ptr<T[]>& array, int minGrow)
{
    if (need <= *capacity && array) return array.get();
    long long grown =
        (long long)*capacity + std::max<long long>((long long)need - *capacity, minGrow);
    if (grown > INT_MAX) return nullptr;
    T* fresh = new (std::nothrow) T[(size_t)grown];
    if (!fresh) return nullptr;
    for (int i = 0; i < count; i++) fresh[i] = std::move(array[i]);
    array.reset(fresh);
    *capacity = (int)grown;
    return fresh;
}
