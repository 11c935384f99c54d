#include "FZEffectSuji.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "CountedRows.h"
#include "FMetaballField.h"
#include "FRect.h"
#include "FZPart.h"
#include "WorkCount.h"
#include "WorkMemory.h"

namespace {

constexpr double kEnginePi = 3.141759;

// A table of count floats, refused beyond the engine's work budget so that a tiny pitch (which
// asks for billions of grooves) fails cleanly instead of exhausting the machine.
int AllocateDepthTable(int64_t count, std::unique_ptr<float[]>& out)
{
    if (count <= 0) return -4;
    const uint64_t bytes = static_cast<uint64_t>(count) * sizeof(float);
    if (!FitsWorkMemory(bytes)) return -2;
    std::unique_ptr<float[]> table(new (std::nothrow) float[static_cast<size_t>(count)]);
    if (!table) return -2;
    out = std::move(table);
    return 0;
}

// The linear profile between table entries i and i + 1 at distance d (d >= 0). The quotient is
// compared before it is truncated, so a distance that is huge or not a number reads as "past the
// last interval" instead of overflowing the index.
float Profile(const float* table, int count, float pitch, float d)
{
    if (!table || !(pitch > 0.0f)) return 0.0f;
    const float q = d / pitch;
    if (!(q >= 0.0f) || !(q < static_cast<float>(count - 1))) return 0.0f;
    const int i = static_cast<int>(q);
    if (i + 1 >= count) return 0.0f;
    const float f = d - static_cast<float>(i) * pitch;
    return (pitch - f) * table[i] + f * table[i + 1];
}

// The groove count for a layout; -1 when it does not fit an int (the table could never be had).
int64_t GrooveCount(double value)
{
    if (!(value < 2147483647.0)) return -1;
    if (!(value > -2147483648.0)) return 0;
    return static_cast<int64_t>(value);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

FParallelGrooves::FParallelGrooves()
    : x0(0.0f), y0(0.0f), cosN(1.0f), sinN(0.0f), offset(0.0f), pitch(0.0f), count(0), subSamples(1)
{
}

int FParallelGrooves::Set(float newX0, float newY0, float angle, int n, float newPitch,
                          float halfDepth, float depth)
{
    if (n < 0) return -4;
    std::unique_ptr<float[]> newTable;
    const int r = AllocateDepthTable(static_cast<int64_t>(n) + 1, newTable);
    if (r != 0) return r;
    table = std::move(newTable);
    count = n + 1;
    for (int i = 0; i < count; ++i) table[i] = random.GetFloat(-halfDepth, -depth);
    x0 = newX0;
    y0 = newY0;
    const double t = static_cast<double>(angle) * kEnginePi / 180.0;
    cosN = static_cast<float>(std::cos(t));
    sinN = static_cast<float>(std::sin(t));
    offset = -(cosN * x0 + sinN * y0);
    pitch = newPitch;
    // Grooves along a pixel axis are constant across each pixel in one direction; one sample
    // is exact enough there.
    subSamples = (angle == 0.0f || angle == 90.0f || angle == 180.0f || angle == 270.0f) ? 1 : 4;
    return 0;
}

float FParallelGrooves::DepthAtDistance(float d) const
{
    return Profile(table.get(), count, pitch, d);
}

float FParallelGrooves::DepthAt(float x, float y)
{
    if (!(pitch > 0.0f)) return 0.0f;
    const int n = subSamples > 0 ? subSamples : 1;
    float sum = 0.0f;
    for (int j = 0; j < n; ++j) {
        const float sy = static_cast<float>(y - 0.5f + (j + 0.5) / n);
        for (int k = 0; k < n; ++k) {
            const float sx = static_cast<float>(x - 0.5f + (k + 0.5) / n);
            float d = std::fabs(cosN * sx + sinN * sy + offset);
            // Straight grooves have no jitter, but the draw keeps the sequence of the rings.
            d = random.GetFloat(d, d);
            if (d < 0.0f) d = 0.0f;
            sum += DepthAtDistance(d);
        }
    }
    return sum / static_cast<float>(n * n);
}

// ---------------------------------------------------------------------------------------------

FConcentricGrooves::FConcentricGrooves() : cx(0.0f), cy(0.0f), pitch(0.0f), count(0), subSamples(4)
{
}

int FConcentricGrooves::Set(float newCx, float newCy, int n, float newPitch, float halfDepth,
                            float depth)
{
    if (n < 0) return -4;
    std::unique_ptr<float[]> newTable;
    const int r = AllocateDepthTable(static_cast<int64_t>(n) + 1, newTable);
    if (r != 0) return r;
    table = std::move(newTable);
    count = n + 1;
    for (int i = 0; i < count; ++i)
        table[i] = (i % 2 == 0) ? 0.0f : random.GetFloat(-halfDepth, -depth);
    cx = newCx;
    cy = newCy;
    pitch = newPitch;
    return 0;
}

float FConcentricGrooves::DepthAtDistance(float d)
{
    d = random.GetFloat(d - 0.1f, d + 0.1f);
    if (d < 0.0f) d = 0.0f;
    return Profile(table.get(), count, pitch, d);
}

float FConcentricGrooves::DepthAt(float x, float y)
{
    if (!(pitch > 0.0f)) return 0.0f;
    const int n = subSamples > 0 ? subSamples : 1;
    float sum = 0.0f;
    for (int j = 0; j < n; ++j) {
        const float sy = static_cast<float>(y - 0.5f + (j + 0.5) / n);
        for (int k = 0; k < n; ++k) {
            const float sx = static_cast<float>(x - 0.5f + (k + 0.5) / n);
            const float ex = sx - cx, ey = sy - cy;
            const float sq = ex * ex + ey * ey;
            const float d = sq > 0.0f ? std::sqrt(sq) : 0.0f;
            sum += DepthAtDistance(d);
        }
    }
    return sum / static_cast<float>(n * n);
}

// ---------------------------------------------------------------------------------------------

FZEffectSuji::FZEffectSuji() : type(1), pitch(1.0f), depth(0.02f), angle(90.0f) {}

void FZEffectSuji::SetConcentric(float newPitch, float newDepth)
{
    type = 1;
    pitch = newPitch;
    depth = newDepth;
}

void FZEffectSuji::SetStraight(float newAngle, float newPitch, float newDepth)
{
    type = 0;
    angle = newAngle;
    pitch = newPitch;
    depth = newDepth;
}

int FZEffectSuji::Apply(FZPart& part)
{
    int w, h;
    part.GetSize(w, h);
    const FRect whole{0, 0, w - 1, h - 1};
    return ApplyInRect(part, whole);
}

int FZEffectSuji::ApplyInRect(FZPart& part, const FRect& rect)
{
    // The count divides by the pitch: a pitch of 0 (the rings' spacing slider at its left end)
    // or one that is not a number must be refused before anything is derived from it.
    if (!(pitch > 0.0f) || !std::isfinite(pitch)) return -4;
    if (type != 0 && type != 1) return 0;

    int w, h;
    part.GetSize(w, h);
    uchar** rates = part.GetRateRows();
    float** heights = part.GetZRows();
    if (!rates || !heights || w <= 0 || h <= 0) return 0;
    // Callers pass the content box or the whole canvas; anything larger must not reach past the
    // rows.
    FRect box = rect;
    if (!box.IntersectBounds(0, 0, w - 1, h - 1)) return 0;
    FRandom clockSeeded;
    const float left = box.left + 0.5f, top = box.top + 0.5f;
    const float right = box.right + 0.5f, bottom = box.bottom + 0.5f;

    FParallelGrooves straight;
    FConcentricGrooves rings;
    if (type == 0) {
        const float dx = right - left, dy = bottom - top;
        const float diagonal = std::sqrt(dx * dx + dy * dy);
        const int64_t n = GrooveCount(static_cast<double>(diagonal / pitch + 2.0f));
        if (n < 0) return -2;
        if (n == 0) return -4;
        float normalAngle = angle + 90.0f;
        if (normalAngle >= 180.0f) normalAngle -= 180.0f;
        const int r =
            straight.Set(left, top, normalAngle, static_cast<int>(n), pitch, depth * 0.5f, depth);
        if (r != 0) return r;
    } else {
        const float halfWidth = (right - left) * 0.5f, halfHeight = (bottom - top) * 0.5f;
        const float radius = std::sqrt(halfWidth * halfWidth + halfHeight * halfHeight);
        const int64_t n = GrooveCount(static_cast<double>(radius / pitch + 5.0f));
        if (n < 0) return -2;
        if (n == 0) return -4;
        const int r = rings.Set((left + right) * 0.5f, (top + bottom) * 0.5f, static_cast<int>(n),
                                pitch, depth * 0.5f, depth);
        if (r != 0) return r;
    }

    // Only covered pixels take grooves: each band of rows counts its covered pixels (a quick
    // look at the rectangle's pixels) before their samples are taken.
    // A pixel of the rectangle looked at, and a covered pixel's samples of the grooves (one or
    // sixteen, each with its draw).
    constexpr double kLookNsPerPixel = 0.4;
    constexpr double kSampleNs = 16.0;
    const int samples =
        type == 0 ? straight.subSamples * straight.subSamples : rings.subSamples * rings.subSamples;
    const int64_t boxWidth = box.right - box.left + 1;
    const int64_t bandRows =
        CountedBandRows(boxWidth, kLookNsPerPixel + kSampleNs * std::max(samples, 1));
    for (int first = box.top; first <= box.bottom;) {
        const int last = static_cast<int>(std::min<int64_t>(box.bottom, first + bandRows - 1));
        if (!CountWork(static_cast<uint64_t>(last - first + 1) * static_cast<uint64_t>(boxWidth),
                       kLookNsPerPixel))
            return kWorkBoundCode;
        uint64_t covered = 0;
        for (int row = first; row <= last; ++row)
            for (int col = box.left; col <= box.right; ++col) covered += rates[row][col] != 0;
        if (!CountWork(covered * static_cast<uint64_t>(std::max(samples, 1)), kSampleNs))
            return kWorkBoundCode;
        for (int row = first; row <= last; ++row) {
            const uchar* rateRow = rates[row];
            float* zRow = heights[row];
            const float y = row + 0.5f;
            for (int col = box.left; col <= box.right; ++col) {
                if (!rateRow[col]) continue;
                const float x = col + 0.5f;
                zRow[col] += type == 0 ? straight.DepthAt(x, y) : rings.DepthAt(x, y);
            }
        }
        first = last + 1;
    }
    return 0;
}
