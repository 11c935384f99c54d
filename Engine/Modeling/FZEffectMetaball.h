// FZEffectMetaball: the metaball effect, a plain parameter record. Apply rebuilds a part as the
// iso-surface of balls laid on a grid over its covered area (each at the local mean height, in
// the local colour, sized by the local coverage); GetAffectedRect reports beforehand the
// rectangle the result will cover so that the caller can grow the canvas. The ball layout is
// drawn from the stored seed, so a record lays out the same balls until GetAffectedRect draws
// a new seed. The record owns nothing; the work lives in an FMetaballField for one call.
#pragma once

#include <cstdint>

struct FRect;
class FZPart;
class FMetaballField;

class FZEffectMetaball {
public:
    FZEffectMetaball();

    // size and spacing below 1 become 1; each jitter is clamped to 0..1.
    void Set(float newSize, float newSpacing, int newHexagonal, float newSizeJitter,
             float newPositionJitter);
    // Clamped to 0..1.
    void SetFusion(float value);
    void SetColorMix(float value);
    void SetSmoothOutline(int on) { smoothOutline = on; }
    void UpdateInfluenceRadius();

    // Draws a new seed from the millisecond tick count and reports the rectangle (local, inclusive)
    // that the following Apply will cover: the part's covered box united with the balls' box,
    // inflated by 2. 1, or 0 with out unchanged when no ball would be placed or the work is
    // stopped.
    int GetAffectedRect(FZPart& part, FRect& out);
    // What Apply holds at its most beside the part on a canvas of width x height: the balls and
    // their tile lists (FMetaballField::ListByTiles), each ball listed in every tile its disc's
    // box can meet. Of the balls GetAffectedRect measured when it drew the seed in force; else
    // a ball of the largest radius at every point of the grid over the covered box. Saturating.
    uint64_t WorkBytes(const FZPart& part, long long width, long long height) const;
    // Replaces the part's coverage, heights and (when the part shows its own colours) colours. 0;
    // -11 for an empty canvas; -2 when no ball is placed or the work would not fit in the memory
    // budget (FMetaballField::SetMemoryBudget); -4 for settings outside the setters' ranges;
    // kWorkBoundCode when the work (WorkCount.h), counted before each row of the layout, the lists
    // and each row of samples, is stopped, or the samples' whole, weighed before the first, is
    // refused at once. On a failure before the sampling the part is unchanged; stopped during it,
    // the part is left part-way for the caller to put back.
    int Apply(FZPart& part);
    // Lays out the balls from the stored seed (with boundsOnly, only their bounds); 1 when the
    // bounds are not empty, else 0; kWorkBoundCode when the work is stopped
    // (each row of grid points is counted before it is sampled).
    int SampleBalls(const FZPart& part, FMetaballField& field, float& minX, float& minY,
                    float& maxX, float& maxY, int boundsOnly);

    float size;
    float spacing;
    int hexagonal;
    float sizeJitter;
    float positionJitter;
    int smoothOutline;
    float fusion;
    float colorMix;
    float colorSampleSize;
    int32_t seed;
    float influenceRadius;

private:
    bool HasValidSettings() const;
    // What the last SampleBalls laid out: its balls and the most tile listings they can take.
    double laidBalls = 0.0;
    double laidListings = 0.0;
    // Whether GetAffectedRect measured the layout of measuredSeed, and what it found.
    bool measured = false;
    int32_t measuredSeed = 0;
    double measuredBalls = 0.0;
    double measuredListings = 0.0;
    // The steps of the walk of one sample down to the surface, about.
    double SampleSteps() const;
};
