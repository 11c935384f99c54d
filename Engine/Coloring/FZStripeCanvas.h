// FZStripeCanvas: the float raster the stripe colouring draws its bands on. Every cell keeps a
// coverage, a colour and the distance from the nearest band's centre line, so that overlapping
// bands merge with a crossing brightness and a cross-section profile can scale the coverage
// afterwards. It also holds a random texture (one byte per cell) for the textured profiles; the
// colouring remote draws its profile thumbnails on the same canvas. Owns its cells and texture.
#pragma once

#include <memory>

#include "FEaseCurve.h"
#include "FZStripeCell.h"

class FZStripeCanvas {
public:
    FZStripeCanvas();
    ~FZStripeCanvas() = default;
    FZStripeCanvas(const FZStripeCanvas&) = delete;
    FZStripeCanvas& operator=(const FZStripeCanvas&) = delete;

    // Releases cells and texture; sizes 0.
    void Free();
    // columns x rows empty cells and a fresh texture (the shared generator is reseeded from the
    // clock first, so canvases made in the same second share their texture). 0; -4 for a size
    // below 1; -2 when the canvas does not fit the work budget or memory runs out;
    // kWorkBoundCode when the work is stopped (WorkCount.h; no canvas then). The
    // cells are made and the texture drawn a band of rows at a time, each band counted first.
    int Create(int columns, int rows);
    // Every cell empty: counted a band of rows at a time while the count goes on, and done whole.
    void Clear();
    int GetColumns() const { return columns; }
    int GetRows() const { return rows; }
    // Copies one cell; an empty cell for a position off the canvas.
    void GetCell(int column, int row, FZStripeCell& out) const;
    const FZStripeCell& Cell(int column, int row) const
    {
        return cells[static_cast<size_t>(row) * columns + column];
    }
    unsigned char GetTexture(int column, int row) const
    {
        return texture[static_cast<size_t>(row) * columns + column];
    }

    // Rasterises the band of full width `width` around the infinite line through the two points
    // (pixel centres at +0.5), anti-aliased by 3 x 3 sub-points on its rim. A band without width
    // draws nothing. Its cells are counted as work (WorkCount.h) as it goes: stopped, the band is
    // left half drawn, and WorkPastBound() tells.
    void DrawBand(float x0, float y0, float x1, float y1, float width, const float rgb[3],
                  float crossing);
    // Merges one hit of coverage a, colour rgb and distance into a cell; where bands overlap the
    // colours are averaged and scaled by the crossing brightness. Off the canvas: nothing.
    void MergeCell(int column, int row, float a, const float rgb[3], float distance,
                   float crossing);
    // Merges every covered cell of source, a band of rows at a time, each band counted first.
    // 0; -4 when the sizes differ (nothing changes); kWorkBoundCode when the count stopped it
    // (the bands before merged).
    int MergeCanvas(const FZStripeCanvas& source, float crossing);
    // Scales every covered cell's coverage by the profile's mean over sub-points. 0, or
    // kWorkBoundCode when the work is stopped (the rows from there on unscaled).
    int ApplyProfile(int profile);
    // The profile at distance c (0 beyond 1) and canvas point (x, y).
    float ProfileValue(int profile, float c, float x, float y) const;
    // An anti-aliased disc of coverage 1, distance d / radius; counted as work as DrawBand is.
    void StampDisc(float x, float y, float radius, const float rgb[3], float crossing);

    // Reseeds from the clock and draws the texture again, row by row, each row counted as work:
    // stopped, the rows left keep what they held.
    void RandomizeTexture();
    // The area-weighted mean distance of the covered cells under the 1 x 1 box centred on (x, y);
    // false when the box covers none.
    bool MeanDistance(float x, float y, float& out) const;
    // The area-weighted mean texture / 255 over the 3 x 3 box centred on (x, y), clipped to the
    // canvas.
    float MeanTexture(float x, float y) const;
    // Moves both ends of the segment `length` further out along it (a zero-length segment counts
    // as 0.1 long, pointing along x).
    static void ExtendSegment(float& x0, float& y0, float& x1, float& y1, float length);
    // The walking step of a drawn line: min(x / 10, 1).
    static float StepLength(float x) { return x / 10.0f < 1.0f ? x / 10.0f : 1.0f; }

private:
    FZStripeCell& At(int column, int row)
    {
        return cells[static_cast<size_t>(row) * columns + column];
    }
    // Merges a into a cell whose state is c, old and l (the rules of MergeCell).
    static void Merge(FZStripeCell& cell, float a, const float rgb[3], float distance,
                      float crossing);

    // The cells are made in place a band of rows at a time in memory taken at once, and handed
    // back as they were taken.
    struct CellsDeleter {
        void operator()(FZStripeCell* cells) const;
    };

    int columns = 0;
    int rows = 0;
    std::unique_ptr<FZStripeCell[], CellsDeleter> cells;  // rows x columns, row by row
    std::unique_ptr<unsigned char[]> texture;  // rows x columns random bytes
    FEaseCurve ease;                           // (0, 1) to (1, 0)
};
