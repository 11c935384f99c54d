// FZImage: the height field of a part, a rectangle of pixels placed on the sheet. Each pixel has a
// coverage rate (0..255; covered when not 0), a height z in pixel widths and, once computed, a
// packed unit normal. The image owns its rate, z and normal rows; copies are deep for rates and
// heights and never carry the normals. Indices passed to the pixel accessors are not checked.
// Making, copying and filling the planes count their work (WorkCount.h) a band of rows at a
// time, fresh memory by its own rule: stopped by the count, a make or a copy leaves the image as
// it was and answers kWorkBoundCode (the assignment, which cannot answer, leaves WorkPastBound()
// true); fills and copies into the planes in use are done whole, giving the hook its turns.
#pragma once

#include <cstdint>
#include <memory>

#include "FPackedNormal.h"
#include "FPoint3D.h"
#include "FRect.h"

typedef unsigned char uchar;

class FDib;
class FZValueGrid;

class FZImage {
public:
    // The largest image the engine makes; larger ones are refused (-2) before anything is
    // allocated. The limit keeps every 3 x width normal index inside an int, and every side (with
    // the positions a part record holds) exact in a float, as the undo journal keeps them.
    static constexpr int kMaxSide = 1 << 24;
    static constexpr int64_t kMaxPixels = int64_t{1} << 28;
    // Whether a width x height image lies within that limit (sizes below 0 never do): a request
    // whose result's size is known beforehand asks here first.
    static constexpr bool SizeAllowed(int64_t width, int64_t height)
    {
        return width >= 0 && height >= 0 && width <= kMaxSide && height <= kMaxSide &&
               width * height <= kMaxPixels;
    }

    FZImage();
    FZImage(const FZImage& source);
    ~FZImage();
    FZImage& operator=(const FZImage& source);
    FZImage& Copy(const FZImage& source);
    // The copy that can answer: 0, -2 or kWorkBoundCode (this image then as it was).
    int CopyCounted(const FZImage& source);
    // Exchanges everything, normals included; never fails.
    void Swap(FZImage& other) noexcept;

    void Free();
    // Free, the program's hook given its turn (PollWork) after each plane: handing back the
    // pages of a large table is a stretch of its own. For the old planes an operation replaced.
    void FreeInTurns();
    // 0; -4 for a negative size; -2 when the rows cannot be had. On failure the image keeps
    // what it held.
    int Create(int left, int top, int width, int height, float baseZ);
    // Create with every rate (0..255) and height given; the same codes, and kWorkBoundCode when
    // the count stopped it (the image then as it was).
    int CreateFilled(int left, int top, int width, int height, float baseZ, int rate, float z);
    // The planes with their contents unset, for a caller that writes every pixel at once (and
    // counts that work): 0, -4 or -2.
    int CreateUnset(int left, int top, int width, int height, float baseZ);
    // Heights from the blue byte of each bitmap pixel, every rate 255; the bitmap is converted
    // to 24 bits per pixel in place.
    int CreateFromDib(int left, int top, FDib& image, float zLow, float zHigh, float baseZ);
    int CopyRateFrom(const FZImage& source);
    int CopyZFrom(const FZImage& source);

    // Position, size, base value.
    void GetPos(int& outLeft, int& outTop) const { outLeft = left; outTop = top; }
    void SetPos(int newLeft, int newTop) { left = newLeft; top = newTop; }
    void GetSize(int& outWidth, int& outHeight) const { outWidth = width; outHeight = height; }
    FRect& GetRect(FRect& out) const;
    float GetBaseZ() const { return baseZ; }
    void SetBaseZ(float value) { baseZ = value; }

    // Rows and pixels.
    uchar** GetRateRows() const { return rateRows.get(); }
    float** GetZRows() const { return zRows.get(); }
    int16_t** GetNormalRows() const { return normalRows.get(); }
    uchar* GetRateRow(int y) const { return rateRows[y]; }
    float* GetZRow(int y) const { return zRows[y]; }
    int16_t* GetNormalRow(int y) const { return normalRows ? normalRows[y] : nullptr; }
    uchar* GetRatePtr(int x, int y) const { return rateRows[y] + x; }
    float* GetZPtr(int x, int y) const { return zRows[y] + x; }
    FPackedNormal* GetNormalPtr(int x, int y) const
    {
        return reinterpret_cast<FPackedNormal*>(normalRows[y] + 3 * x);
    }
    void CopyRateRow(int y, uchar* dst) const;
    void CopyZRow(int y, float* dst) const;
    // 0; -3 when the span does not lie inside row y.
    int SetRowSpan(int y, int first, int last, const uchar* rates, const float* heights);
    void AddZAt(int x, int y, float dz) { zRows[y][x] += dz; }
    void LowerZAt(int x, int y, float value)
    {
        if (zRows[y][x] >= value) zRows[y][x] = value;
    }
    void SetZAt(int x, int y, const float& value) { zRows[y][x] = value; }
    // The normal table with unset contents, for owners that compute normals over the whole
    // canvas themselves; 0 or -2. FreeNormals drops it.
    int AllocateNormals();
    void FreeNormals();
    // The normal table (made when missing) zeroed, so that it holds defined bytes until the
    // normals are computed: 0, -2, or kWorkBoundCode when the count stopped it.
    int ClearNormals();
    // The normals of source, an image of the same size, copied into this one's table (made when
    // missing): 0; -11 when source has none or another size; -2; kWorkBoundCode when the count
    // stopped it (the table then partly copied).
    int CopyNormalsFrom(const FZImage& source);

    // Fills: counted a band at a time while the count goes on, and always done whole.
    void Clear();
    void ClearRate();
    void ClearZ();
    void ResetZ() { ClearZ(); }
    void Flatten() { ClearZ(); }
    void FillRate(float fraction);
    void FillRateValue(int value);
    void FillSolid(float z);
    void FillSolidInRect(float z, FRect& rect);
    int AddRate(const FZImage& other);

    // Queries.
    int GetBoundingRect(FRect& out) const;
    int GetRateRowExtent(int y, int& first, int& last) const;
    int GetZRowExtent(int y, int& first, int& last) const;
    int GetZRange(float& minZ, float& maxZ) const;
    int GetZRangeInRect(float& minZ, float& maxZ, FRect& rect) const;
    float GetMaxZ() const;
    float GetMinZ() const;
    int FindHitAlongLine(float x0, float y0, float z0, float dxPerZ, float dyPerZ, float zLow,
                         float zHigh, float& x, float& y, float& z) const;

    // Empty margins.
    int CountEmptyRowsAtStart() const;
    int CountEmptyRowsAtEnd() const;
    int CountEmptyColumnsAtStart() const;
    int CountEmptyColumnsAtEnd() const;
    int AreFirstRowsEmpty(int n) const;
    int AreLastRowsEmpty(int n) const;
    int AreFirstColumnsEmpty(int n) const;
    int AreLastColumnsEmpty(int n) const;

    // Normals. 0; -2 when memory runs out; kWorkBoundCode when the work was stopped, the rows
    // not yet reached then keeping the normals they had.
    int ComputeNormals();
    int ComputeNormalsInRect(const FRect& rect);
    void NormalAt(int x, int y, FPackedNormal& out) const;
    void AverageNormal(float x, float y, float size, FPackedNormal& out) const;
    void AverageNormal(float x, float y, float size, short out[3]) const;
    // AverageNormal at every (xs[b], ys[a]), a < ny, b < nx, into out[a * nx + b]: the same sums
    // in the same order, with each stored normal within reach unpacked once for all of them.
    void AverageNormalGrid(const float* xs, int nx, const float* ys, int ny, float size,
                           FPackedNormal* out) const;

    // Smoothing. SmoothJaggies, SmoothZ, SmoothZWeighted, BlurRate, the feathering family and the
    // outline band below count their own work (WorkCount.h), each pass the box about the coverage
    // that it visits, a band of rows at a time before it runs: kWorkBoundCode when the work is
    // stopped (the rates or heights then half done).
    int SmoothJaggies();
    int SmoothZ(int passes);
    int SmoothZWeighted(int passes, int direction, const float kernel[9], float lo, float hi,
                        int skipBelow, int skipAbove);
    int BlurRate(int passes, int allowLower, int allowRaise, float wFirstLeft, float wFirstRight,
                 float wLastLeft, float wLastRight);
    int BlurRateUniform(int passes, int allowLower, int allowRaise);
    int BlurRateBox(int passes);

    // Per-pixel values.
    void AddZWhereCovered(float dz);
    void AddZ(float dz, int weighted);
    void ScaleZ(float factor);
    void ScaleRate(float factor);
    void ScaleRateAndZ(float rateFactor, float zFactor);
    void ReverseZ();
    void InvertRate();
    void ThresholdRate(float t);
    void RemapRateLevels(float low, float high);
    void CutZOutsideRange(float lo, float hi, int clampTop);
    int TerraceZ(float steps, float slope);
    int TerraceZInRange(float steps, float slope, float lo, float hi);
    void MeanZInRect(const FRect& rect, float& meanZ, uchar& meanRate) const;

    // Outline: feathering family. Positive steps grow the coverage, negative ones shrink it.
    int Feather(float a, float b, int passes, FZValueGrid* grid);
    int Feather(float a, float b, int passes);
    int Grow(int passes);
    int Shrink(int passes);
    int GrowBy(int passes, float amount);
    int GrowThenShrink(int passes);
    int RoughenEdge(int block, float amount);
    int MakeOutlineBand(int inner, int outer);

    // Distances from the edge into out, a caller-owned table of height rows of width floats.
    // The field counts all its work (WorkCount.h), a band of rows or a lot of a ring at a time:
    // kWorkBoundCode when the work is stopped (out then half filled).
    int DistanceField(int exact, float** out, int maxDistance) const;
    int DistanceOutside(float** out, int maxDistance) const;

    // Edge tests.
    int IsEdge(int x, int y) const;
    int IsEdgeAtLevel(int x, int y, int level) const;
    int GetEdgeZRange(float& minZ, float& maxZ) const;

    // Height cuts. The cut counts its work as the smoothing does.
    int CutByPlane(float depth, float direction, float tilt, int flag);
    int CutByPlaneInRect(float depth, float direction, float tilt, int flag, FRect& rect);
    void ClipZToPlaneEquation(float a, float b, float c, float d, int flag, FRect& rect);
    void ClipZToPlane(const FPoint3D& point, const FPoint3D& normal, int flag);
    void ClipZToPlaneInRect(const FPoint3D& point, const FPoint3D& normal, int flag, FRect& rect);
    void ClipZToTiltedPlane(const FPoint3D& point, float azimuth, float elevation, int flag);
    void ClampZMax(float value);
    void ClampZMaxInRect(float value, FRect& rect);
    void ClampZBelowTop(float depth);
    void ClampZAtFraction(float fraction);

    // Rotation of points about a centre, in local float coordinates.
    void RotatePoint(float x, float y, float angle, float cx, float cy, int clamp, float& outX,
                     float& outY) const;
    void RotatePointSinCos(float x, float y, float sin, float cos, float cx, float cy, int clamp,
                           float& outX, float& outY) const;

private:
    // made = the planes of the given geometry, their contents unset; 0, -4 or -2.
    static int Allocate(int left, int top, int width, int height, float baseZ, FZImage& made);
    bool HasPixels() const { return rateRows && zRows && width > 0 && height > 0; }
    bool IsCovered(int x, int y) const { return rateRows[y][x] != 0; }

    float baseZ = 0.0f;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // Each plane is one block; its table points at the rows inside it.
    std::unique_ptr<uchar*[]> rateRows;
    std::unique_ptr<float*[]> zRows;
    std::unique_ptr<int16_t*[]> normalRows;
    std::unique_ptr<uchar[]> rateData;
    std::unique_ptr<float[]> zData;
    std::unique_ptr<int16_t[]> normalData;
    // The normal table was allocated and has not been written since.
    bool normalsUntouched = false;
};
