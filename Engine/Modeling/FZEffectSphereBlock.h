// FZEffectSphereBlock: rebuilds a part as a mosaic of small solids. A square or hexagonal grid is
// laid over the covered area, and every cell that the part covers well enough gets one dot at
// the cell's height and in its colour; dots may vary in size and position at random, follow only
// the outline, shrink to fit partly covered cells, lie over the former surface and be clipped to
// the former outline. A plain parameter record: the layout is drawn from the stored seed, so
// Apply lays out exactly the dots that GetAffectedRect measured before it.
#pragma once

#include <cstdint>

struct FRect;
class FZPart;
class FZSphereDot;
class FZSphereDotList;

class FZEffectSphereBlock {
public:
    FZEffectSphereBlock();

    // size and spacing below 1 become 1, minimum coverage below 0.1 becomes 0.1.
    void Set(int newKind, float newSize, float newHeight, float newSpacing, int newHexagonal,
             float newMinCoverage, int newKeepSource, int newClipToSource);
    void SetJitter(float newSizeJitter, float newPositionJitter);
    void SetAutoSize(int value) { autoSize = value; }
    void SetOutline(int value) { outline = value; }

    // Takes a new seed from the millisecond tick count, lays out the dots and reports the part's
    // covered rectangle united with the dots' bounds, grown by 1. The layout is measured without
    // keeping a dot, each row of its grid counted (WorkCount.h). 1; 0 with out unchanged when
    // nothing is covered, no dot is placed, the dots' room would exceed the work budget or the
    // work is stopped.
    int GetAffectedRect(FZPart& part, FRect& out);
    // Before any layout: a rectangle that holds every one GetAffectedRect can report on part (a
    // dot's centre stays on the canvas, and no dot reaches farther than its largest size), found
    // without looking at a cell, so that what the grown canvas takes can be weighed before the
    // layout is measured. 1; 0 when the part has no canvas.
    int GetReachRect(const FZPart& part, FRect& out) const;
    // What Apply holds at its most beside the part on a canvas of width x height: room for a dot
    // at every point of the grid over the covered box (the room made once, before the layout),
    // the coverage kept for the clip and the colours' blur. Saturating; 0 when nothing is covered.
    uint64_t WorkBytes(const FZPart& part, long long width, long long height) const;
    // The work known before the layout, measured and then applied on a canvas of width x height:
    // every cell of the grid looked at, the coverage of every dot built on it (each at the
    // smallest size the jitter gives), and the canvas cleared and blurred. WorkWithinBound.
    bool WeighWork(const FZPart& part, long long width, long long height) const;
    // Lays out the dots from the stored seed and draws them. 0 (also when no dot is placed, the
    // part then unchanged); -11 when nothing is covered or rows are missing; -2 when memory runs
    // out or the layout would exceed the work budget (part unchanged).
    int Apply(FZPart& part);
    // The dot layout from the stored seed; false when nothing is covered (or out of memory).
    bool BuildDots(FZPart& part, FZSphereDotList& out);
    // Decides the dot of the cell centred at (x, y).
    void ProcessCell(FZPart& part, FZSphereDotList& out, float x, float y, float cellWidth,
                     float cellHeight, float dotSize);
    // The extent of all dots' shapes; true when it is not empty.
    static bool BoundsOfDots(const FZSphereDotList& dots, float& xmin, float& ymin, float& xmax,
                             float& ymax);

    int kind;
    float size;
    float height;
    float spacing;
    float sizeJitter;
    float positionJitter;
    int hexagonal;
    int keepSource;
    int clipToSource;
    float minCoverage;
    int autoSize;
    int outline;
    int32_t seed;

private:
    // The extent of the dots a layout accepts, and their number.
    struct DotBounds {
        float xmin = 1000000.0f, ymin = 1000000.0f, xmax = -1000000.0f, ymax = -1000000.0f;
        int64_t count = 0;
    };
    // Lays out the dots from the stored seed into out, or, with out null, only measures them
    // into bounds. 0; -11 when nothing is covered; -2 out of memory or when room for a dot at
    // every grid point would exceed the work budget; kWorkBoundCode when the work is stopped.
    int LayOut(FZPart& part, FZSphereDotList* out, DotBounds* bounds);
    // The dot of the cell centred at (x, y), into dot; false when the cell keeps none.
    bool DecideCell(FZPart& part, float x, float y, float cellWidth, float cellHeight,
                    float dotSize, FZSphereDot& dot);
    // The largest diameter the size jitter gives a dot.
    float LargestDotSize() const;
    // Set by ProcessCell when a dot could not be appended.
    int addFailed = 0;
};
