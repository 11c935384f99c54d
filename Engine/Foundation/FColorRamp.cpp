/*
 * Lays out colour stops along a range and blends them into a colour for a given scalar. Build
 * spaces the stops evenly and gives neighbours matching fades, while SetStops takes over a
 * ready-made row. GetColor then weighs each stop covering the scalar with StopWeight and divides
 * by the total weight. Both setters replace an empty range by 0..1, and the ramp owns its array of
 * stops.
 */
#include "FColorRamp.h"

#include <cmath>
#include <new>

namespace {

// Fades that together exceed the interval are scaled so that they meet exactly.
void ShrinkFades(float span, float* fadeIn, float* fadeOut)
{
    // With a span of 1, fades of 1.5 and 0.5 add up to 2 and become 0.75 and 0.25. Callers pass a
    // span above 0, so sum is not 0 when it divides.
    const float sum = *fadeIn + *fadeOut;
    if (sum > span) {
        const float factor = span / sum;
        *fadeIn *= factor;
        *fadeOut *= factor;
    }
}

// v must already lie within [start, end]. The strict comparisons then keep a fade of 0 from
// consulting its curve, which Set and Build leave unset in that case.
float StopWeight(const FColorStop& stop, float v)
{
    if (v < stop.start + stop.fadeIn) return stop.fadeInCurve.GetValue(v);
    if (v > stop.end - stop.fadeOut) return stop.fadeOutCurve.GetValue(v);
    return 1.0f;
}

}  // namespace

void FColorStop::Set(const FColor& c, float s, float e, float in, float out)
{
    if (s >= e) return;
    colour = c;
    ShrinkFades(e - s, &in, &out);
    start = s;
    end = e;
    fadeIn = in;
    fadeOut = out;
    if (in > 0.0f) fadeInCurve.Set(s, 0.0f, s + in, 1.0f);
    if (out > 0.0f) fadeOutCurve.Set(e - out, 1.0f, e, 0.0f);
}

int FColorStop::GetColor(float v, FColor& out, float* weight) const
{
    if (v < start || v > end) return 0;
    const float w = StopWeight(*this, v);
    // The colour comes out already multiplied by its weight, so a caller adding up several stops
    // divides by the sum of their weights. When v is outside, neither out nor weight is written.
    out.Set(colour.r * w, colour.g * w, colour.b * w);
    if (weight) *weight = w;
    return 1;
}

void FColorStop::GetStopColor(FColor& out) const { out = colour; }

void FColorStop::GetRange(float* startOut, float* endOut) const
{
    *startOut = start;
    *endOut = end;
}

// The members' default values matter here: the assignment deletes stops, which must be null by
// then.
FColorRamp::FColorRamp(const FColorRamp& other)
{
    *this = other;
}

FColorRamp& FColorRamp::operator=(const FColorRamp& other)
{
    if (this == &other) return *this;
    FColorStop* copy = nullptr;
    if (other.count > 0 && other.stops) {
        // Allocated before the old stops are deleted, so when memory runs out the target stays as
        // it was; a ramp being copy-constructed stays empty.
        copy = new (std::nothrow) FColorStop[other.count];
        if (!copy) return *this;
        for (int i = 0; i < other.count; ++i) copy[i] = other.stops[i];
    }
    delete[] stops;
    stops = copy;
    count = copy ? other.count : 0;
    start = other.start;
    end = other.end;
    bias = other.bias;
    return *this;
}

FColorRamp::~FColorRamp() { delete[] stops; }

void FColorRamp::Free()
{
    delete[] stops;
    stops = nullptr;
    count = 0;
    start = 0.0f;
    end = 0.0f;
}

int FColorRamp::Build(float rampStart, float rampEnd, int n, const FColor** colours, float overlap)
{
    // The cast selects the other overload; without it this one would call itself for ever.
    return Build(rampStart, rampEnd, n, static_cast<const FColor* const*>(colours), overlap);
}

int FColorRamp::Build(float rampStart, float rampEnd, int n, const FColor* const* colours,
                      float overlap)
{
    if (n < 1 || !colours) return -4;
    for (int i = 0; i < n; ++i)
        if (!colours[i]) return -4;
    // An empty range becomes 0..1 before the stops are laid out, so that the stops cover the
    // range the ramp reports.
    if (rampStart >= rampEnd) {
        rampStart = 0.0f;
        rampEnd = 1.0f;
    }

    FColorStop* scratch = new (std::nothrow) FColorStop[n];
    if (!scratch) return -2;
    const float w = (rampEnd - rampStart) / static_cast<float>(n);
    // Each inner border is widened by ov on both sides, and the fades on either side of it cover
    // the same 2 × ov. Two stops over 0..1 with overlap 0.25 give w = 0.5 and ov = 0.125: the
    // first covers 0..0.625, the second 0.375..1, and they cross-fade over 0.375..0.625.
    const float ov = w * overlap;
    const float fade = 2.0f * ov;
    float boundary = rampStart;
    for (int i = 0; i < n; ++i) {
        const float next = boundary + w;
        const bool first = i == 0;
        const bool last = i == n - 1;
        const float s = first ? rampStart : boundary - ov;
        // The last stop takes rampEnd itself, so rounding gathered in boundary cannot leave a gap
        // at the end.
        const float e = last ? rampEnd : next + ov;
        float in = first ? 0.0f : fade;
        float out = last ? 0.0f : fade;
        FColorStop& stop = scratch[i];
        // A stop squeezed to nothing by a negative overlap keeps its colour (the ramp's ends
        // still show it) and an empty interval, so it never contributes.
        stop.colour = *colours[i];
        stop.start = s;
        stop.end = e;
        if (s < e) {
            // Takes effect for inner stops once overlap exceeds 0.5, and for the two end stops of
            // a longer row once it exceeds 1.
            ShrinkFades(e - s, &in, &out);
            stop.fadeIn = in;
            stop.fadeOut = out;
            if (in > 0.0f) stop.fadeInCurve.Set(s, 0.0f, s + in, 1.0f);
            if (out > 0.0f) stop.fadeOutCurve.Set(e - out, 1.0f, e, 0.0f);
        }
        boundary = next;
    }

    FColorStop* copy = new (std::nothrow) FColorStop[n];
    if (!copy) {
        delete[] scratch;
        return -2;
    }
    for (int i = 0; i < n; ++i) copy[i] = scratch[i];
    delete[] scratch;

    // The old stops go only after the last step that can fail and after the colours were read, so
    // colours may point into this ramp's own stops.
    delete[] stops;
    stops = copy;
    count = n;
    start = rampStart;
    end = rampEnd;
    return 0;
}

int FColorRamp::SetStops(float rampStart, float rampEnd, int n, const FColorStop* newStops)
{
    if (n < 1 || !newStops) return -4;
    // The old stops go before the copy is made, so newStops must not point into this ramp's own
    // array.
    delete[] stops;
    stops = nullptr;
    count = 0;
    if (rampStart >= rampEnd) {
        rampStart = 0.0f;
        rampEnd = 1.0f;
    }
    start = rampStart;
    end = rampEnd;
    FColorStop* copy = new (std::nothrow) FColorStop[n];
    if (!copy) return -2;
    for (int i = 0; i < n; ++i) copy[i] = newStops[i];
    stops = copy;
    count = n;
    return 0;
}

void FColorRamp::GetColor(float v, FColor& out) const
{
    if (count < 1 || !stops) {
        out.Set(0.0f, 0.0f, 0.0f);
        return;
    }
    // At the ends and beyond, the outer stop's colour is returned without bias or weighting. Past
    // both tests v lies strictly inside the range, so the division by end - start below is not by
    // zero.
    if (v <= start) {
        out = stops[0].colour;
        return;
    }
    if (v >= end) {
        out = stops[count - 1].colour;
        return;
    }
    if (bias != 0.0f) {
        // The exponent is 2 to the power |bias|, and both bends keep the ends in place. Halfway
        // along, a bias of 1 squares 0.5 to 0.25, nearer the start, and a bias of -1 gives 1 -
        // 0.25 = 0.75.
        const float p = static_cast<float>(std::pow(2.0, static_cast<double>(std::fabs(bias))));
        const float t = (v - start) / (end - start);
        float bent;
        if (bias > 0.0f)
            bent = static_cast<float>(std::pow(static_cast<double>(t), static_cast<double>(p)));
        else
            bent = 1.0f - static_cast<float>(
                              std::pow(static_cast<double>(1.0f - t), static_cast<double>(p)));
        v = (end - start) * bent + start;
    }
    float r = 0.0f, g = 0.0f, b = 0.0f, sum = 0.0f;
    for (int i = 0; i < count; ++i) {
        const FColorStop& stop = stops[i];
        if (v < stop.start || v > stop.end) continue;
        const float w = StopWeight(stop, v);
        r += w * stop.colour.r;
        g += w * stop.colour.g;
        b += w * stop.colour.b;
        sum += w;
    }
    // Dividing by the total makes this an average: a lone stop at weight 0.3 still shows its full
    // colour, and red at 0.25 with blue at 0.75 gives (0.25, 0, 0.75). Where no stop has weight,
    // as in the gaps a negative overlap leaves, the result stays black.
    if (sum > 0.0f) {
        const float scale = static_cast<float>(1.0 / static_cast<double>(sum));
        r *= scale;
        g *= scale;
        b *= scale;
    }
    out.Set(r > 1.0f ? 1.0f : r, g > 1.0f ? 1.0f : g, b > 1.0f ? 1.0f : b);
}
