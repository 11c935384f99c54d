/*
 * Draws a raised band along the four edges of a sheet. Generate sets the size of the corner
 * squares and the length of one outline period per edge, builds the cross-section, then takes n x
 * n samples in each pixel outside the opening. A sample becomes a depth d across the band and a
 * phase p along the edge, which HeightAt turns into a height or a miss. The section is a shared
 * member: it must be built before HeightAt is called, and outline 5 turns it again at each sample.
 */
#include "FZFrameTube.h"

#include <algorithm>
#include <cmath>

#include "FZFrameSampling.h"
#include "FZPart.h"

using framegen::Frac;
using framegen::kHalfPi;
using framegen::kPi;
using framegen::SampleAt;
using framegen::TruncInt;

namespace {

// What one unit of the generator's loops takes, in nanoseconds of one processor (measured with
// bench/ExtremeRequestBench): a sample of a pixel of the band (its place along the edge or round
// the corner, and the profile's height there), and a pixel visited (its samples' sum written).
constexpr double kSampleNs = 13.0;
constexpr double kPixelNs = 4.0;

// A half circle over 0..1: 0 at both ends, 1 in the middle.
float Arc(float x)
{
    // d is the distance from the middle: x = 0.25 gives d = 0.25 and a result of about 0.87. The
    // max keeps the root's argument from going negative when x lies outside 0..1.
    const float d = 0.5f - std::min(x, 1.0f - x);
    return 2.0f * std::sqrt(std::max(0.0f, 0.25f - d * d));
}

}  // namespace

FZFrameTube::FZFrameTube() = default;

void FZFrameTube::GetRows(int& outRows, int& outInnerRowType) const
{
    outRows = rows;
    outInnerRowType = innerRowType;
}

void FZFrameTube::SetRows(int newRows, int newInnerRowType)
{
    rows = newRows;
    innerRowType = newInnerRowType;
}

void FZFrameTube::GetWave(float& outWavelength, float& outAmplitude) const
{
    outWavelength = wavelength;
    outAmplitude = amplitude;
}

// Both values are relative to the band's width: the amplitude times it is the shift of the edges,
// the wavelength times it the period aimed at.
void FZFrameTube::SetWave(float newWavelength, float newAmplitude)
{
    wavelength = newWavelength;
    amplitude = newAmplitude;
}

bool FZFrameTube::HeightAt(float a, float d, float p, float& h)
{
    h = 0.0f;
    // Written as negated tests so that NaN fails too.
    if (!(d >= 0.0f && d <= a) || !(a > 0.0f)) return false;
    const float amp = a * amplitude;
    float f = 0.0f, g = 0.0f;
    // f is the share of amp cut from the inner edge, g that from the outer. In outlines 1 to 4
    // they add up to 1, so the width stays a - amp while the band sways: a = 10 and amp = 3 cover
    // d = 3..10 at p = 0 and 0..7 at p = 0.5.
    switch (outline) {
    case 1:
        g = 2.0f * std::min(p, 1.0f - p);
        f = 1.0f - g;
        break;
    case 2:
        f = 0.5f + 0.5f * std::sin(2.0f * kPi * (p + 0.25f));
        g = 0.5f + 0.5f * std::sin(2.0f * kPi * p - kHalfPi);
        break;
    case 3: {
        // Half a period of shift puts the arc's sharp point at p = 0.5; outline 4 has it at p = 0.
        float q = p - 0.5f;
        if (q < 0.0f) q += 1.0f;
        f = Arc(q);
        g = 1.0f - f;
        break;
    }
    case 4:
        g = Arc(p);
        f = 1.0f - g;
        break;
    case 5:
        section.Rotate(p * 360.0f);
        break;
    default:
        break;
    }
    const float dp = d - f * amp;
    if (!(dp >= 0.0f)) return false;
    const float ap = a - (f * amp + g * amp);
    if (!(dp <= ap)) return false;

    // The dialog takes the row count as free text; a count below 1 builds one row.
    const int rowCount = std::max(1, rows);
    const float w = ap / static_cast<float>(rowCount);
    if (!(w > 0.0f)) return false;
    // The clamp matters at dp = ap, where the quotient reaches rowCount. With ap = 9 and 3 rows, w
    // is 3 and dp = 7 falls in row 2, a third of the way across.
    const int k = std::clamp(TruncInt(dp / w), 0, rowCount - 1);
    float v;
    if (!section.HeightAt((dp - static_cast<float>(k) * w) / w, v)) return false;
    // Heights scale with the row's width, so more rows in the same band are also lower.
    h = w * v;
    // The first and last rows keep their profile. Type 2 still reports a surface, at height 0,
    // while type 3 leaves a gap.
    if (rowCount >= 3 && k >= 1 && k <= rowCount - 2) {
        if (innerRowType == 1)
            h = -h;
        else if (innerRowType == 2)
            h = 0.0f;
        else if (innerRowType == 3)
            return false;
    }
    return true;
}

int FZFrameTube::Generate(FZPart& part, int band, int n)
{
    int W, H;
    part.GetSize(W, H);
    if (band <= 0 || n <= 0 || W <= 0 || H <= 0) return 0;
    const int side = std::min(W, H);
    // Half the shorter side is the limit, so opposite bands cannot overlap.
    const float b = std::min(static_cast<float>(side) / 2.0f, static_cast<float>(band));
    if (!(b > 0.0f)) return 0;
    int r = TruncInt(b * cornerRound);
    if (r >= side / 2) r = side / 2;
    r = std::max(r, 0);
    // R is the side of the corner squares, where the phase stays 0. With b = 20, a radius of 30
    // gives R = 30 and one of 10 gives R = 20.
    const int R = b > static_cast<float>(r) ? TruncInt(b) : r;

    const float P = std::max(b, b * wavelength);
    auto phaseLength = [&](int length) {
        const float span = static_cast<float>(length - 2 * R);
        // Rounding down stretches the period to fit a whole number of them: a span of 170 with P =
        // 40 gives 4 periods of 42.5. The lower limits avoid dividing by zero when the corners
        // leave no span.
        const int k = std::max(1, TruncInt(span / P));
        return std::max(1.0f, span / static_cast<float>(k));
    };
    const float Pw = phaseLength(W), Ph = phaseLength(H);

    const int resolution = framegen::SectionResolution(band, n);
    if (resolution < 0) {
        section.Clear();
        return -2;
    }
    // The cross-section is built, turned and fitted once: a few passes over its table.
    if (!CountWork(static_cast<uint64_t>(resolution), framegen::kSectionNsPerCell))
        return kWorkBoundCode;
    const int code = section.BuildShape(resolution);
    if (code != 0) return code;
    section.Rotate(rotation);
    section.FitWidth();

    // A row visits the band on both sides of the opening, or the whole row above and below it.
    // The section of an outline that turns along the edge is turned again for every sample.
    const bool opening = R <= W - R - 1;
    const uint64_t turnsPerSample = outline == 5 ? 1 : 0;
    const double turnNs = framegen::TurnNs(section);
    const float fW = static_cast<float>(W), fH = static_cast<float>(H), fr = static_cast<float>(r);
    const float fR = static_cast<float>(R);
    {
        const uint64_t innerRows = static_cast<uint64_t>(std::max(0, H - 2 * R));
        const uint64_t pixels =
            innerRows * static_cast<uint64_t>(opening ? 2 * R : W) +
            (static_cast<uint64_t>(H) - innerRows) * static_cast<uint64_t>(W);
        const double turns = static_cast<double>(pixels) * static_cast<double>(turnsPerSample) *
                             static_cast<double>(n) * n * turnNs;
        // A request refused here has drawn nothing; a stop inside the row loop leaves the earlier
        // rows written.
        if (!framegen::PixelsWithinBound(pixels, n, kSampleNs, kPixelNs, turns))
            return kWorkBoundCode;
    }
    for (int y = 0; y < H; ++y) {
        const bool innerRow = y >= R && y <= H - R - 1;
        const uint64_t visited = static_cast<uint64_t>(innerRow && opening ? 2 * R : W);
        if (!framegen::CountPixels(visited, n, kSampleNs, kPixelNs) ||
            !CountWork(framegen::Times(
                           framegen::Times(visited, turnsPerSample),
                           framegen::Times(static_cast<uint64_t>(n), static_cast<uint64_t>(n))),
                       turnNs))
            return kWorkBoundCode;
        for (int x = 0; x < W; ++x) {
            if (innerRow && x >= R && x <= W - R - 1) {
                // The loop's own increment then moves on to W - R, the first column of the right
                // band.
                x = W - R - 1;  // skip the opening
                continue;
            }
            int64_t hits = 0;
            float sum = 0.0f;
            for (int j = 0; j < n; ++j) {
                const float sy = SampleAt(y, j, n);
                for (int i = 0; i < n; ++i) {
                    const float sx = SampleAt(x, i, n);
                    float d, p = 0.0f;
                    // A real centre is never negative, so -1 marks a sample outside the rounded
                    // corners.
                    float cx = -1.0f, cy = -1.0f;
                    if (sx <= fr && sy <= fr)
                        cx = fr, cy = fr;
                    else if (sx >= fW - fr && sy <= fr)
                        cx = fW - fr, cy = fr;
                    else if (sx <= fr && sy >= fH - fr)
                        cx = fr, cy = fH - fr;
                    else if (sx >= fW - fr && sy >= fH - fr)
                        cx = fW - fr, cy = fH - fr;
                    if (cx >= 0.0f) {
                        const float dx = sx - cx, dy = sy - cy;
                        // With b = 20 and r = 30, d is 20 at distance 30 from the centre and 0 at
                        // distance 10. Farther out d exceeds b and HeightAt rejects the sample,
                        // which rounds the corner.
                        d = b - (fr - std::sqrt(dx * dx + dy * dy));
                    } else {
                        const float m1 = std::min(sx, fW - sx);
                        const float e = std::min(std::min(m1, fH - sy), sy);
                        d = b - e;
                        const float m = std::min(m1, sy);
                        // True when the top or bottom edge is the nearest, so the phase runs along
                        // x; a tie goes to the left or right edge.
                        if (m > fH - sy || m1 > sy) {
                            p = (sx < fR || sx > fW - fR) ? 0.0f : Frac((sx - fR) / Pw);
                        } else {
                            p = (sy < fR || sy > fH - fR) ? 0.0f : Frac((sy - fR) / Ph);
                        }
                    }
                    float h;
                    if (HeightAt(b, d, p, h)) {
                        ++hits;
                        sum += h;
                    }
                }
            }
            framegen::WritePixel(part, x, y, hits, sum, n);
        }
    }
    return 0;
}
