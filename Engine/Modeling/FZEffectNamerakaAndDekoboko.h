// FZEffectNamerakaAndDekoboko: the bump effect, a plain parameter record. Apply lays a lattice of
// cells over the canvas, fits each cell a tangent plane to the surface around it, lifts or
// lowers the plane by a random amount, and gives every covered pixel the weighted mean of the
// planes of its near cells: with smoothSource the result replaces the heights (a smoothed, bumpy
// surface), otherwise the facets alone are added to them. Coverage never changes, and colours
// only with colorOn. The work (cells, one candidate list per pixel, a copy of the part) lives for
// one call and is counted against the engine's work budget before anything is allocated.
#pragma once

#include <cstdint>

#include "FColor.h"
#include "FIdValueList.h"
#include "FPlane.h"
#include "FPoint3D.h"
#include "FRgb.h"

class FZPart;

using uchar = unsigned char;

class FZEffectNamerakaAndDekoboko {
public:
    FZEffectNamerakaAndDekoboko();

    // Stored unchecked; Apply refuses a cell size that cannot space cells.
    void Set(float newCellSize, float newBumpiness, float newAreaRatio, int newSmoothSource);

    // 0; -4 for a cell size that is 0 or less or not a finite number; -2 when memory runs out or
    // the work would exceed the budget (FMetaballField::GetMemoryBudget); kWorkBoundCode when
    // the work (WorkCount.h), counted before each step and row, is stopped.
    // On failure the part is unchanged: it is written only once everything has been computed.
    int Apply(FZPart& part);
    // What Apply holds at its most beside part, weighed by a request with the copy it keeps
    // before that copy is taken: the work copy and the pixels' counts and lists, the cells, and
    // the entries of the covered pixels' lists (only those list cells), as many as the cells'
    // reach can hold at the lattice's pitch (Apply weighs the lists again once it has counted
    // them). One counted pass over the coverage.
    uint64_t WorkBytes(const FZPart& part) const;

    // The lattice over the part's canvas, centred on it: count cells in a new array (delete[] by
    // the caller; null when count is 0). 0; -4 for an unusable cell size; -2 when memory runs
    // out or the lattice would exceed the budget; kWorkBoundCode when the work count (each row of
    // cells counted before it is laid, WorkCount.h) passes a request's bound (cells then null,
    // count 0).
    int BuildCells(const FZPart& part, int& count, FPoint3D*& cells);
    // Pushes (cell, distance) onto the list of every pixel whose centre the cell's disc of the
    // given radius reaches; lists[row][col] for a width x height canvas. With wanted (rows of
    // width bytes) only the pixels it marks (not 0) are listed. 0, -2 when a push fails, or
    // kWorkBoundCode when the work (each cell's disc counted before it is gone through,
    // WorkCount.h) is stopped.
    int RegisterCandidates(float radius, int count, const FPoint3D* cells, FIdValueList** lists,
                           int width, int height, const uchar* const* wanted = nullptr);
    // The number of entries RegisterCandidates would push onto each list, added into
    // counts[row * width + col], in 64 bits for the total. Lets a caller size every list once.
    // The discs and listings are counted as work (WorkCount.h); -1 once they are stopped.
    int64_t CountCandidates(float radius, int count, const FPoint3D* cells, int* counts, int width,
                            int height, const uchar* const* wanted = nullptr) const;
    // The height (and with colorOn the colour) of pixel (col, row): the mean of the candidates'
    // planes weighted by a smooth fall-off of their distance; the defaults when no candidate
    // lies within the radius.
    void EvaluatePixel(int col, int row, const FIdValueList& candidates, const FPoint3D* cells,
                       const FPlane* planes, const FColor* colours, float defaultZ,
                       FRgb defaultColour, float radius, float& z, FRgb& colour) const;
    float EvaluateHeight(int col, int row, const FIdValueList& candidates, const FPlane* planes,
                         float defaultZ, float radius) const;
    // The reach of a cell's plane: 1.5 cell sizes (times the square root of 2 on the square and
    // diamond lattices) plus 2 pixels.
    float GetRadius() const;

    int grid;
    float cellSize;
    int smoothSource;
    float bumpiness;
    float areaRatio;
    int colorOn;
    float colorVariation;

private:
    bool HasUsableCellSize() const;
    // The lattice pitches of the grid; false for a grid without cells.
    bool GetPitches(float& xPitch, float& rowPitch) const;
};
