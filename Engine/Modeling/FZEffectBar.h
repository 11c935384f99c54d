// FZEffectBar: rebuilds a part as a pattern of raised bars. The part is scanned along rows,
// columns, random straight lines or concentric circles, one scan line every spacing pixels;
// every covered stretch becomes a bar (a straight piece or an arc) whose cross-section is a half
// disc of the bar width, standing on the part's height at its middle and painted in its colour
// there. Bars can be cut into dashes and end in hemispherical tips. A plain parameter record;
// GetAffectedRect reports beforehand the rectangle the result may cover.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "FRandomTable.h"

typedef unsigned char uchar;

struct FRect;
class FZPart;
class FZBarSegment;

class FZEffectBar {
public:
    FZEffectBar();
    ~FZEffectBar();
    FZEffectBar(const FZEffectBar&) = delete;
    FZEffectBar& operator=(const FZEffectBar&) = delete;

    // A spacing of 0.1 or less becomes 0.1; the width is stored as given.
    void Set(int newDirection, float newWidth, float newSpacing, int newKeepSource,
             int newClipToSource);
    // A dash length of 0 or less becomes 1, a gap of 0 or less becomes 0.
    void SetSplit(int newSplit, float newDashLength, float newGap);
    void GetSplit(int& outSplit, float& outDashLength, float& outGap) const;
    void SetRoundTips(int value) { roundTips = value; }

    // Replaces the part by the bar pattern (direction 0 rows, 1 columns, 2 both, 3 random lines,
    // 4 concentric circles; any other draws no bar). 0 (a part without coverage unchanged); -2
    // when memory runs out or the work would exceed the work budget (part unchanged);
    // kWorkBoundCode when the work is stopped (WorkCount.h), checked before the
    // source's copy, every scan line, random walk, ring, bar and row of a bar and the colours'
    // blur: the part is then left part-way, for the caller to put back.
    int Apply(FZPart& part);
    // The scans' whole that Apply weighs before it copies anything (WorkWithinBound,
    // WorkCount.h), for the part's covered box as it is now: true within the bound of the work
    // now running, false with that work refused. Nothing is counted and the record is not
    // changed: the caller asks it before it keeps or grows anything, so that a refusal comes at
    // once. width and height, the canvas the caller grows the part to, do not change the scans.
    bool WeighWork(const FZPart& part, long long width, long long height) const;
    // 1 with the local rectangle the result may cover; 0 (out untouched) when nothing is
    // covered.
    int GetAffectedRect(FZPart& part, FRect& out);

    void DrawLine(FZPart& part, FZPart& source, float x0, float y0, float x1, float y1);
    void DrawSplit(FZPart& part, FZPart& source, FZBarSegment& seg, int tipStart, int tipEnd);
    void DrawSegment(FZPart& part, FZPart& source, FZBarSegment& seg, int tipStart, int tipEnd);

    int direction;
    float width;
    float spacing;
    int roundTips;
    int antialias;
    int keepSource;
    int clipToSource;
    float threshold;
    float minLength;
    float arcStep;
    FRandomTable random;
    int split;
    float dashLength;
    float gap;

private:
    // Adds operations of a loop that costs nsPerOperation each to the work count; false (and
    // stopped set) once the work is stopped.
    bool Counted(uint64_t operations, double nsPerOperation);
    // Set when the work is stopped: every scan and drawing ends at once.
    bool stopped = false;
    // The next value of the random table, wrapping after the last; 0 for an empty table.
    float NextRandom();
    void ScanRows(FZPart& part, FZPart& source, const FRect& box);
    void ScanColumns(FZPart& part, FZPart& source, const FRect& box);
    void ScanRandom(FZPart& part, FZPart& source, const FRect& box);
    // The work arrays of the concentric scan.
    struct CircleWork {
        size_t n = 0;
        std::unique_ptr<uchar[]> covered;
        std::unique_ptr<uchar[]> rotated;
        std::unique_ptr<float[]> angles;
        // 0, or -2 when they cannot be had or exceed the work budget.
        int Allocate(double entries);
    };
    // What the scans of the box take, in nanoseconds, at most: known before any is taken.
    uint64_t ScanWork(const FRect& box, const FRandomTable& random) const;
    // int(2 x (2 pi R) + 2), R the distance from the box's centre to its corner.
    static double CircleSampleCount(const FRect& box);
    void ScanCircles(FZPart& part, FZPart& source, const FRect& box, CircleWork& work);
    // Whether pixel (x, y) lies in box and is covered above the threshold.
    bool Above(const FZPart& source, const FRect& box, int x, int y) const;
};
