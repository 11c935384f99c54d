// FZFrameSection: the cross-section profile of the tube, bar, twist and test frames. A closed
// outline symmetric about the x axis with x running from 0 to 1 across the band, built from a
// shape code or given point by point; it can be turned about (0.5, 0), stretched to the full
// width or scaled to a unit circle, and keeps a table of its upper envelope so that the height
// at a position across the band is one look-up. The section owns its arrays and copies deeply.
#pragma once

#include <cstdint>
#include <vector>

#include "FRect.h"

class FZFrameSection {
public:
    // The value of a table cell that no segment reaches.
    static constexpr float kEmpty = -1e10f;

    FZFrameSection();
    FZFrameSection(const FZFrameSection& source);
    ~FZFrameSection();
    // A copy takes the shape, the counts and every array; the working points are taken as they
    // are, but the cached rotation is forgotten so that the next Rotate rebuilds them. Out of
    // memory leaves this section cleared.
    FZFrameSection& operator=(const FZFrameSection& source);

    void Clear();

    int GetShape() const { return shape; }
    // Takes effect at the next BuildShape.
    void SetShape(int value) { shape = value; }

    // Builds the outline of the shape code and a table of resolution cells. 0; -2 when memory
    // runs out or the work would exceed the effects' memory budget (the section is then
    // cleared); a resolution below 1 does nothing.
    int BuildShape(int resolution);
    // Replaces the outline (base and working points alike) and builds a table of tableSize
    // cells. 0; -2 as for BuildShape; a table size or count of 0 or less does nothing.
    int SetPoints(int tableSize, int count, const float x[], const float y[]);
    void BuildTable();

    // The envelope at x in 0..1; false (h = 0) outside, without a table or on an empty cell.
    bool HeightAt(float x, float& h) const;
    // Working points := base points turned counterclockwise by degrees about (0.5, 0); no work
    // when they already carry that rotation.
    void Rotate(float degrees);
    // Stretches the working points to span x from 0 to 1.
    void FitWidth();
    // Scales the base points about (0.5, 0) so that the farthest lies at distance 0.5; the
    // working points follow.
    void NormalizeRadius();
    // The height function of the sampled shape codes (4, 5, 8) evaluated directly; 0 for every
    // other code. False (h = 0) outside 0..1.
    bool ShapeHeight(float x, float& h) const;

    int GetPointCount() const { return pointCount; }
    int GetTableSize() const { return tableSize; }
    const float* GetTable() const { return table.empty() ? nullptr : table.data(); }
    const float* GetBaseX() const { return baseX.empty() ? nullptr : baseX.data(); }
    const float* GetBaseY() const { return baseY.empty() ? nullptr : baseY.data(); }
    const float* GetWorkX() const { return workX.empty() ? nullptr : workX.data(); }
    const float* GetWorkY() const { return workY.empty() ? nullptr : workY.data(); }
    float GetCachedRotation() const { return cachedRotation; }

    // The number of outline points BuildShape makes for a shape code at a resolution (64 bits:
    // the resolution is not bounded above).
    static int64_t PointCountFor(int shapeCode, int resolution);

private:
    bool CopyFrom(const FZFrameSection& source);

    int shape = 3;
    int pointCount = 0;
    std::vector<float> baseX, baseY;
    std::vector<float> workX, workY;
    std::vector<float> table;
    int tableSize = 0;
    std::vector<FSegment2D> segments;
    float cachedRotation = -360.0f;
};
