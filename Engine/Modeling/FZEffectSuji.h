// FZEffectSuji: the groove effect, a plain parameter record. ApplyInRect cuts fine grooves into
// the heights of the covered pixels of a rectangle: straight parallel grooves at an angle, or
// rings about the rectangle's centre, each groove with its own random depth; every pixel is
// sub-sampled so the grooves stay smooth. Coverage and colours never change. The layouts live in
// FParallelGrooves and FConcentricGrooves for one call; each owns its table of groove depths.
// The depths are drawn after a clock reseed, so two calls in the same second cut the same grooves.
#pragma once

#include <memory>

#include "FRandom.h"

struct FRect;
class FZPart;

// Straight grooves: a depth at every multiple of the pitch from a reference line, joined
// linearly. The line passes through (x0, y0) with unit normal (cosN, sinN).
class FParallelGrooves {
public:
    FParallelGrooves();
    FParallelGrooves(const FParallelGrooves&) = delete;
    FParallelGrooves& operator=(const FParallelGrooves&) = delete;

    // count = n + 1 depths, each drawn in [-depth, -halfDepth]; angle (degrees) is the direction
    // of the normal. 4 x 4 sub-samples, or 1 when the normal is axis-aligned. 0; -4 for n < 0;
    // -2 when the table cannot be had or would exceed the work budget (nothing changes then).
    int Set(float x0, float y0, float angle, int n, float pitch, float halfDepth, float depth);
    // The mean depth of the sub-samples of the pixel centred at (x, y); one draw per sub-sample.
    float DepthAt(float x, float y);
    // The profile at distance d from the reference line; 0 past the last table interval.
    float DepthAtDistance(float d) const;

    float x0;
    float y0;
    float cosN;
    float sinN;
    float offset;
    float pitch;
    int count;
    std::unique_ptr<float[]> table;
    FRandom random;
    int subSamples;
};

// Rings about (cx, cy): ridges (depth 0) at even multiples of the pitch, random groove bottoms at
// odd ones. Distances are jittered by up to 0.1 pixel per sub-sample.
class FConcentricGrooves {
public:
    FConcentricGrooves();
    FConcentricGrooves(const FConcentricGrooves&) = delete;
    FConcentricGrooves& operator=(const FConcentricGrooves&) = delete;

    // count = n + 1; even entries 0, odd entries drawn in [-depth, -halfDepth]. 0; -4 for n < 0;
    // -2 when the table cannot be had or would exceed the work budget.
    int Set(float cx, float cy, int n, float pitch, float halfDepth, float depth);
    float DepthAt(float x, float y);
    // The profile at distance d from the centre after the jitter (one draw).
    float DepthAtDistance(float d);

    float cx;
    float cy;
    float pitch;
    int count;
    std::unique_ptr<float[]> table;
    FRandom random;
    int subSamples;
};

class FZEffectSuji {
public:
    FZEffectSuji();

    // Stored unchecked; ApplyInRect refuses a pitch that cannot space grooves.
    void SetConcentric(float newPitch, float newDepth);
    void SetStraight(float newAngle, float newPitch, float newDepth);

    // Cuts the grooves into the covered pixels of rect, which is clipped to the canvas (as a copy).
    // 0 (also for an unknown type or a rectangle off the canvas); -4 for a pitch that is 0 or less
    // or not a finite number; -2 when the depth table cannot be had or would exceed the work
    // budget. On failure nothing changes; kWorkBoundCode when the work is stopped (WorkCount.h),
    // counted before each band of rows (the rows before then have their grooves).
    int ApplyInRect(FZPart& part, const FRect& rect);
    // ApplyInRect over the whole canvas.
    int Apply(FZPart& part);

    int type;
    float pitch;
    float depth;
    float angle;
};
