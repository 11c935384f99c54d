/*
 * Lowers a part's heights along a parabola of each point's distance from an axis line through the
 * canvas centre. Apply finds the farthest covered pixel, derives the parabola from it, then clears
 * the part and rebuilds it from a copy. When the arc length is kept, the curve is first shrunk,
 * and a table of curve lengths tells each result sample how far out in the copy to read. The query
 * methods use the axis, reach and coefficients Apply leaves in the record, so they describe the
 * last part bent.
 */
#include "FZEffectBend.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "CountedRows.h"
#include "FAllocate.h"
#include "FRect.h"
#include "FZPart.h"
#include "WorkBudget.h"

namespace {

// Departs from pi at the fourth decimal, so replacing it by a library constant would slightly
// change the axis and slope of existing results.
constexpr double kEnginePi = 3.141759;
// Step and slack of the one length that sets the narrowing factor; Apply's table has its own finer
// pair, so the two lengths agree closely but not exactly.
constexpr float kArcStep = 0.2f;
constexpr float kArcStop = 0.002f;
constexpr float kTableStep = 0.15f;
constexpr float kTableStop = 0.0015f;

inline float ClampRange(float v, float lo, float hi)
{
    // Not a number ends at lo.
    return v >= lo ? (v <= hi ? v : hi) : lo;
}

}  // namespace

FZEffectBend::FZEffectBend()
    : axisAngle(0.0f),
      tilt(0.0f),
      strength(0.25f),
      keepArcLength(0),
      centreX(0.0f),
      centreY(0.0f),
      cosAxis(1.0f),
      sinAxis(0.0f),
      maxDistance(0.0f),
      coefA(0.0f),
      coefB(0.0f)
{
}

void FZEffectBend::Set(int newKeepArcLength, float newAxisAngle, float newTilt, float newStrength)
{
    keepArcLength = newKeepArcLength;
    axisAngle = newAxisAngle;
    tilt = ClampRange(newTilt, 0.0f, 90.0f);
    strength = ClampRange(newStrength, 0.0f, 1.0f);
}

float FZEffectBend::Distance(float x0, float y0, float x1, float y1)
{
    const float dx = x1 - x0, dy = y1 - y0;
    return std::sqrt(dx * dx + dy * dy);
}

float FZEffectBend::DistanceToAxis(float x, float y) const
{
    // Cross product with the axis direction, a true distance because (cosAxis, sinAxis) has length
    // 1.
    return std::fabs((y - centreY) * cosAxis - (x - centreX) * sinAxis);
}

void FZEffectBend::ProjectOnAxis(float x, float y, float& px, float& py) const
{
    const float along = (x - centreX) * cosAxis + (y - centreY) * sinAxis;
    px = centreX + along * cosAxis;
    py = centreY + along * sinAxis;
}

int FZEffectBend::HeightAt(float d, float& z) const
{
    // d is meant to be a distance, 0 or more; beyond the reach z is left untouched.
    if (d > maxDistance) return 0;
    z = Offset(d);
    return 1;
}

float FZEffectBend::ArcLength(float x, float step, float stop) const
{
    // A length that is not a finite number would never be reached by the chords.
    if (!(x > 0.0f) || !std::isfinite(x)) return 0.0f;
    float length = 0.0f;
    float a = 0.0f;
    for (int j = 1;; ++j) {
        // Multiplied out rather than added up, so rounding does not build up over many chords. For
        // x = 0.5 and step 0.2 the chords end at 0.2, 0.4 and then 0.5 itself.
        const float b = static_cast<float>(j) * step;
        if (b >= x - stop) {
            length += Distance(a, Offset(a), x, Offset(x));
            break;
        }
        length += Distance(a, Offset(a), b, Offset(b));
        a = b;
    }
    return length;
}

float FZEffectBend::ArcLengthTo(float x) const { return ArcLength(x, kArcStep, kArcStop); }

void FZEffectBend::NormalizeArcLength()
{
    const float L = ArcLengthTo(maxDistance);
    if (!(L > 0.0f)) return;
    const float k = maxDistance / L;
    if (!(k > 0.0f)) return;
    // Dividing coefA by k while the reach shrinks by k scales the whole curve by k, with coefB and
    // so the slope at the axis unchanged; its length L thus becomes the old reach. With reach 100
    // and a drop of 25, L is about 104 and k about 0.96: the rim moves in to 96 and drops 24.
    maxDistance *= k;
    coefA /= k;
}

int FZEffectBend::Apply(FZPart& part)
{
    int w, h;
    part.GetSize(w, h);
    uchar** rates = part.GetRateRows();
    float** zs = part.GetZRows();
    if (w <= 0 || h <= 0 || !rates || !zs) return 0;

    // A pixel of the canvas: the search of the farthest covered pixel from the axis (the part's
    // copy and the clearing of the part for its result count themselves).
    constexpr double kScanNsPerPixel = 4.2;
    if (!CountGrid(w, h, 1, kScanNsPerPixel)) return kWorkBoundCode;
    const float theta = static_cast<float>(axisAngle * kEnginePi / 180.0);
    cosAxis = std::cos(theta);
    sinAxis = std::sin(theta);
    centreX = static_cast<float>(w) * 0.5f;
    centreY = static_cast<float>(h) * 0.5f;

    float D = 0.0f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (rates[y][x]) {
                // Measured exactly as the samples below measure theirs, so that the outermost
                // centres are never a rounding step beyond D.
                const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                float fx, fy;
                ProjectOnAxis(px, py, fx, fy);
                D = std::max(D, Distance(px, py, fx, fy));
            }
    maxDistance = D;
    // Nothing covered, or all of it on the axis: this also keeps the division by D * D below from
    // meeting zero.
    if (!(D > 0.0f)) {
        coefA = coefB = 0.0f;
        part.ClearAll();
        return 0;
    }
    const float t = static_cast<float>(std::tan(static_cast<float>(tilt * kEnginePi / 180.0)));
    // Chosen so that the drop at D is strength * D whatever the tilt, which only shapes the way
    // there. With D = 100, strength 0.25 and tilt 0, coefA is 0.0025 and coefB 0, so the rim drops
    // 25.
    coefA = strength * (D - t * D) / (D * D);
    coefB = strength * t;
    if (keepArcLength) NormalizeArcLength();
    // From here on D is the narrowed reach, which sizes the table and bounds the result.
    D = maxDistance;

    // The arc-length table and the source copy come before the part is cleared.
    const int tableCount = keepArcLength ? static_cast<int>(std::min(D + 2.0f, 1e9f)) : 0;
    const uint64_t bytes =
        AddBytes(PartCopyBytes(part), static_cast<uint64_t>(tableCount) * sizeof(float));
    // A refusal from here on leaves the part alone, but the record's axis and parabola are already
    // overwritten.
    if (!FitsWorkBudget(bytes)) return -2;
    std::vector<float> arc;
    if (!AllocateTable(arc, static_cast<size_t>(tableCount))) return MemoryOrBoundCode();
    // The copy, its normal table zeroed for work, counts itself.
    FZPart source;
    const int copied = source.CopyForWork(part);
    if (copied != 0) return copied;

    // Entry i is the length from 0 to i over chords of 0.15; the chords up to the last one are
    // shared by every later entry, so they are summed once.
    // An entry of the table: its chords and the last piece.
    constexpr double kEntryNs = 100.0;
    if (!CountWork(static_cast<uint64_t>(tableCount), kEntryNs)) return kWorkBoundCode;
    if (tableCount > 0) {
        float sum = 0.0f, a = 0.0f;
        int j = 0;
        for (int i = 1; i < tableCount; ++i) {
            const float xi = static_cast<float>(i);
            // j, a and sum carry over between entries. Entry 1 sums six chords up to 0.9 and adds
            // the piece from 0.9 to 1; entry 2 resumes at 0.9.
            while (static_cast<float>(j + 1) * kTableStep < xi - kTableStop) {
                const float b = static_cast<float>(j + 1) * kTableStep;
                sum += Distance(a, Offset(a), b, Offset(b));
                a = b;
                ++j;
            }
            arc[i] = sum + Distance(a, Offset(a), xi, Offset(xi));
        }
    }

    part.ClearAll();
    uchar** srcRates = source.GetRateRows();
    float** srcZ = source.GetZRows();
    uchar** srcColours = source.GetColorRows();
    uchar** colours = part.GetColorRows();
    // Without arc length a pixel's centre maps back to the same pixel, so one sample is enough;
    // with it, samples land between source pixels.
    const int n = keepArcLength ? 3 : 1;
    const float inv = 1.0f / static_cast<float>(n);
    const float samples = static_cast<float>(n * n);

    // A pixel of the result: its one sample (a pixel straight across from the axis), or its
    // 3 x 3 samples of the copy along the arc.
    constexpr double kSampleNsPerPixel = 15.0;
    constexpr double kArcSamplesNsPerPixel = 550.0;
    const bool done = ForCountedRows(
        0, h - 1, w, keepArcLength ? kArcSamplesNsPerPixel : kSampleNsPerPixel,
        [&](int rowFirst, int rowLast) {
            // A row reads the copy and the table and writes just its own pixels, so no row depends
            // on another's result.
            for (int row = rowFirst; row <= rowLast; ++row) {
                for (int col = 0; col < w; ++col) {
                    float W = 0.0f, sumZ = 0.0f, sumC[3] = {0.0f, 0.0f, 0.0f};
                    for (int j = 0; j < n; ++j) {
                        for (int k = 0; k < n; ++k) {
                            const float px =
                                static_cast<float>(col) + (static_cast<float>(k) + 0.5f) * inv;
                            const float py =
                                static_cast<float>(row) + (static_cast<float>(j) + 0.5f) * inv;
                            float fx, fy;
                            ProjectOnAxis(px, py, fx, fy);
                            const float X = Distance(px, py, fx, fy);
                            if (X > D) continue;
                            uchar rate;
                            float z;
                            uchar rgb[3] = {0, 0, 0};
                            if (keepArcLength) {
                                float sx = px, sy = py;
                                // On the axis the sample stays where it is, which also avoids
                                // dividing by X = 0.
                                if (X != 0.0f) {
                                    const int i0 = static_cast<int>(X);
                                    float g = 0.0f;
                                    if (i0 + 1 < tableCount)
                                        g = arc[i0] +
                                            (arc[i0 + 1] - arc[i0]) * (X - static_cast<float>(i0));
                                    else if (i0 == tableCount - 1)
                                        g = arc[i0];
                                    // Pushes the sample out from its foot to distance g, the
                                    // curve's length up to X. As g is at least X, the source is
                                    // drawn in towards the axis.
                                    sx = fx + (px - fx) * g / X;
                                    sy = fy + (py - fy) * g / X;
                                }
                                float ux, uy;
                                source.SampleSquare(sx, sy, 1.0f, rate, z, rgb, ux, uy);
                            } else {
                                const int sx = static_cast<int>(px), sy = static_cast<int>(py);
                                if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                                rate = srcRates[sy][sx];
                                z = srcZ[sy][sx];
                                if (srcColours)
                                    for (int c = 0; c < 3; ++c) rgb[c] = srcColours[sy][3 * sx + c];
                            }
                            if (!rate) continue;
                            const float wgt = static_cast<float>(rate);
                            W += wgt;
                            // The drop is taken at X, the place in the result, not at the distance
                            // the source was read from.
                            sumZ += (z + Offset(X)) * wgt;
                            for (int c = 0; c < 3; ++c)
                                sumC[c] += static_cast<float>(rgb[c] / 255.0) * wgt;
                        }
                    }
                    if (!(W > 0.0f)) continue;
                    // Samples that missed still count in the divisor, which softens the edges: six
                    // of nine at 255 give 170. Height and colour divide by W instead, so empty
                    // samples do not pull them down.
                    rates[row][col] = static_cast<uchar>(std::min(255.0f, W / samples));
                    zs[row][col] = sumZ / W;
                    if (colours)
                        for (int c = 0; c < 3; ++c)
                            colours[row][3 * col + c] =
                                static_cast<uchar>(std::min(1.0f, sumC[c] / W) * 255.0f);
                }
            }
        });
    return done ? 0 : kWorkBoundCode;
}
