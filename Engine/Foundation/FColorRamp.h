// FColorRamp: maps a scalar (a height, a distance, a position along a gradation) to a colour
// through a row of colour stops. Each FColorStop covers an interval and fades in and out with ease
// curves; where neighbours overlap the result is their weighted average. An optional bias bends
// the scalar towards one end. The ramp owns its stops and copies them deeply.
#pragma once

#include "FColor.h"
#include "FEaseCurve.h"

// One stop of a ramp: a colour over [start, end], rising over [start, start + fadeIn] and falling
// over [end - fadeOut, end]. A plain record copied bytewise. A stop whose interval is empty
// (start >= end) never contributes.
struct FColorStop {
    FColor colour;
    float start = 0.0f;
    float end = 0.0f;
    float fadeIn = 0.0f;
    float fadeOut = 0.0f;
    FEaseCurve fadeInCurve;
    FEaseCurve fadeOutCurve;

    // Nothing when start >= end. Fades longer together than the interval are shrunk in proportion.
    void Set(const FColor& colour, float start, float end, float fadeIn, float fadeOut);
    // 1 with the weighted colour and its weight when v lies in the interval, else 0.
    int GetColor(float v, FColor& out, float* weight) const;
    void GetStopColor(FColor& out) const;
    void GetRange(float* startOut, float* endOut) const;
};

class FColorRamp {
public:
    float start = 0.0f;
    float end = 0.0f;
    int count = 0;
    FColorStop* stops = nullptr;
    float bias = 0.0f;  // 0: none; positive bends towards the start, negative towards the end

    FColorRamp() = default;
    FColorRamp(const FColorRamp& other);
    FColorRamp& operator=(const FColorRamp& other);
    ~FColorRamp();

    // Deletes the stops and zeroes start, end and count; the bias stays.
    void Free();
    // n evenly spaced stops in list order over [start, end] (0..1 when start >= end), neighbours
    // overlapping by 2 × overlap × width and cross-fading there. 0; -4 for n < 1 or a missing
    // colour; -2 when memory runs out. On failure the ramp is unchanged.
    int Build(float start, float end, int n, const FColor* const* colours, float overlap);
    int Build(float start, float end, int n, const FColor** colours, float overlap);
    // Copies of the n given stops over [start, end] (0..1 when start >= end). 0; -4 for n < 1 or
    // no stops (the ramp unchanged); -2 when memory runs out (the ramp is left without stops).
    int SetStops(float start, float end, int n, const FColorStop* newStops);
    void SetBias(float value) { bias = value; }
    float GetBias() const { return bias; }
    // The colour at v; black for a ramp without stops.
    void GetColor(float v, FColor& out) const;
};
