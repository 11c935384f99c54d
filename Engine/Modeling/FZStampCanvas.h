// FZStampCanvas: an oversampled drawing surface for stamping solids into a part with smooth
// edges. Begin copies the part into a work part enlarged by an integer factor; the stamps take
// positions and sizes in the part's own pixels and scale them (heights are never scaled); End
// reduces the work part by the same factor and copies it back, so the block average does the
// antialiasing that per-stamp supersampling would otherwise cost. The record owns the work part.
// The copies, the clearing, the enlargement and the reduction are the part's own operations and
// count their own work (WorkCount.h); each stamp and carving adds the pixels of its box to the
// count, weighed by what a pixel of it costs, before it is drawn. Once the work is stopped, stamps
// and carvings do nothing (a caller ends on WorkPastBound()), and Begin and End return
// kWorkBoundCode.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "FZStamp.h"

class FZPart;

// The pixels of the square that a stamp's colour and height are sampled from for a stamp of size
// (FZPart::SampleSquare reads it), for the work count; besides its pixels a sample costs about
// twenty-five of them to set up.
inline uint64_t SampleSquarePixels(float size)
{
    const double side = std::ceil(std::max(1.0f, size)) + 1.0;
    return static_cast<uint64_t>(std::min(side * side, 1e15)) + 25;
}

// The stamp operations (StampDome .. StampBar) are FZStamp's: each draws its stamp at once.
class FZStampCanvas : public FZStamper<FZStampCanvas> {
public:
    FZStampCanvas();
    ~FZStampCanvas();
    FZStampCanvas(const FZStampCanvas&) = delete;
    FZStampCanvas& operator=(const FZStampCanvas&) = delete;

    // Begin works at factor 3; BeginScaled at the given factor (0 or less becomes 1). Any earlier
    // work part is dropped first. 0; -2 when the work part cannot be had or would exceed the
    // engine's work budget (no work part remains); otherwise the copy's or the enlargement's
    // code.
    int Begin(const FZPart& part);
    int BeginScaled(const FZPart& part, int newFactor);
    // Rate, height and colour of every work pixel become 0; nothing without a work part.
    void Clear();
    // Reduces the work part by the factor and copies it into part. 0; -11 without a work part;
    // the reduction's or the copy's code when it fails (part unchanged). The reduced work part
    // stays.
    int End(FZPart& part);
    void Release();

    int GetFactor() const { return factor; }
    // The work part, or null; for callers that inspect what has been stamped so far.
    const FZPart* GetWorkPart() const { return work.get(); }

    // The bytes a work part at factor f over a width x height part takes while it is built
    // (the copy and its enlargement side by side), counted in 64 bits.
    static uint64_t WorkBytes(int width, int height, int f);

    // Carving on the work part; positions and radii are scaled, tops and depths are not.
    void CarveCone(float x, float y, float top, float radius, float depth, int fine);
    void CarveSphere(float x, float y, float top, float radius, float depth);

private:
    friend class FZStamper<FZStampCanvas>;
    // Draws a stamp on the work part, its box counted first; nothing without a work part.
    void Take(FZStamp& stamp);
    // Adds the pixels a carving of the radius at (x, y) on the work part visits to the work count;
    // false as CountWork.
    bool CountCarve(float x, float y, float radius) const;

    int factor;
    std::unique_ptr<FZPart> work;
};
