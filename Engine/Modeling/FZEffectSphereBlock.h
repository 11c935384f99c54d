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
    // covered rectangle united with the dots' bounds, grown by 1. 1; 0 with out unchanged when
    // nothing is covered, no dot is placed or the layout would exceed the work budget.
    int GetAffectedRect(FZPart& part, FRect& out);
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
    // 0; -11 when nothing is covered; -2 out of memory or over the work budget.
    int LayOut(FZPart& part, FZSphereDotList& out);
    // Set by ProcessCell when a dot could not be appended.
    int addFailed = 0;
};
