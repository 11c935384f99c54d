// FContourSet: the closed outlines, with sub-pixel accuracy, of the region of a float grid whose
// values exceed 0.5 (a part's coverage as rate/255): one FPolyline per outer boundary (positive
// signed area in column/row coordinates) and per hole (negative). It owns its polylines; the part
// keeps one as its contour list and the outline effects walk, split and resample its polylines.
#pragma once

#include <memory>

#include "FPolyline.h"

class FContourSet {
public:
    int count = 0;
    std::unique_ptr<FPolyline[]> lines;

    FContourSet() = default;
    ~FContourSet() = default;
    // A copy that runs out of memory is left empty.
    FContourSet(const FContourSet& other);
    FContourSet(FContourSet&& other) noexcept;
    FContourSet& operator=(const FContourSet& other);
    FContourSet& operator=(FContourSet&& other) noexcept;

    void Free();
    // rows: height rows of width values, row 0 first. 0, -4 for an empty grid, -2 out of memory,
    // kWorkBoundCode when the work count stops it (the outlines found until then stay in the
    // set). The building counts its own work, a band of rows at a time.
    int Build(int width, int height, const float* const* rows);
    // out = a copy of polyline i; 0, -3 for an index outside the set, -2 out of memory.
    int GetPolyline(int i, FPolyline& out) const;

    // The lattice walk below works on per-pixel classes (0 outside, 1 inside at the region's edge,
    // 2 inside with all eight neighbours inside), width × height bytes row by row, and on visited
    // marks for the (width + 1) × (height + 1) pixel corners.
    static void GetCornerPixels(int col, int row, const unsigned char* classes, int width,
                                int height, char out[4]);
    // Both count their steps as work: kWorkBoundCode when the count stops them.
    static int TraceOutline(int startCol, int startRow, int reverse, int width, int height,
                            const unsigned char* classes, unsigned char* visited, FPolyline& out);
    static int RefineOutline(int width, int height, const float* const* rows,
                             const FPolyline& traced, FPolyline& out);

    static float GetCellValue(int col, int row, const float* const* rows, int width, int height);
    static int IsIsoEdgeCell(int col, int row, int width, int height, const float* const* rows);
    static float SampleCellBox(float x, float y, const float* const* rows, int width, int height);

private:
    int capacity_ = 0;
    int Append(FPolyline&& line);
};
