/*
 * Draws a frame of parallel bars along the four edges of a part: vertical bars at the left and
 * right, horizontal bars at the top and bottom, each set mirrored from its opposite edge. The
 * setters store the settings per direction, index 0 for the vertical bars and 1 for the horizontal
 * ones, and Generate turns them into pixels. It first builds one cross-section per direction, then
 * samples each pixel of the strips n x n times, keeps the highest bar surface at each sample and
 * passes the sums to framegen::WritePixel. The work is checked as a whole before the first pixel
 * and counted again row by row.
 */
#include "FZFrameBar.h"

#include <algorithm>
#include <cmath>

#include "FZFrameSampling.h"
#include "FZFrameSection.h"
#include "FZPart.h"

using framegen::Frac;
using framegen::kPi;
using framegen::SampleAt;
using framegen::TruncInt;

namespace {

// What one unit of the generator's loops takes, in nanoseconds of one processor (measured with
// bench/ExtremeRequestBench): a sample of a pixel of the strips (the four bar sets' heights
// there), and a pixel visited (its samples' sum written).
constexpr double kSampleNs = 18.0;
constexpr double kPixelNs = 4.0;

}  // namespace

FZFrameBar::FZFrameBar() = default;

void FZFrameBar::GetMargins(int out[2]) const { out[0] = margins[0], out[1] = margins[1]; }
void FZFrameBar::GetTypes(int out[2]) const { out[0] = types[0], out[1] = types[1]; }
void FZFrameBar::GetWidths(int out[2]) const { out[0] = widths[0], out[1] = widths[1]; }
void FZFrameBar::GetCounts(int out[2]) const { out[0] = counts[0], out[1] = counts[1]; }
void FZFrameBar::GetTipKinds(int out[2]) const { out[0] = tipKinds[0], out[1] = tipKinds[1]; }

void FZFrameBar::GetTipLengths(float out[2]) const
{
    out[0] = tipLengths[0];
    out[1] = tipLengths[1];
}

void FZFrameBar::GetWaist(int outCounts[2], float outDepths[2]) const
{
    for (int d = 0; d < 2; ++d) {
        outCounts[d] = waistCounts[d];
        outDepths[d] = waistDepths[d];
    }
}

void FZFrameBar::SetMargins(const int in[2])
{
    for (int d = 0; d < 2; ++d) margins[d] = std::max(0, in[d]);
}

// Stored unchecked: Generate draws a value outside 1 to 4 as a plain bar with section shape 3.
void FZFrameBar::SetTypes(const int in[2]) { types[0] = in[0], types[1] = in[1]; }

// At least 1, because GetDrawnCounts and Generate divide by the width.
void FZFrameBar::SetWidths(const int in[2])
{
    for (int d = 0; d < 2; ++d) widths[d] = std::max(1, in[d]);
}

void FZFrameBar::SetCounts(const int in[2])
{
    for (int d = 0; d < 2; ++d) counts[d] = std::max(1, in[d]);
}

// A depth of at most 0.9 keeps the stretch in Generate at or below 1 + 2 * 0.9 = 2.8, so the neck
// never closes.
void FZFrameBar::SetWaist(const int inCounts[2], const float inDepths[2])
{
    for (int d = 0; d < 2; ++d) {
        waistCounts[d] = std::max(1, inCounts[d]);
        float depth = inDepths[d];
        if (depth < 0.1f)
            depth = 0.1f;
        else if (depth > 0.9f)
            depth = 0.9f;
        waistDepths[d] = depth;
    }
}

// Stored unchecked: a kind other than 0, 1 or 2 leaves the tip zone empty, so the bar simply ends
// where its body does.
void FZFrameBar::SetTipKinds(const int in[2]) { tipKinds[0] = in[0], tipKinds[1] = in[1]; }

// Lengths are in bar widths, not pixels: 1.5 on a bar 10 wide gives a tip of 15.
void FZFrameBar::SetTipLengths(const float in[2])
{
    for (int d = 0; d < 2; ++d) tipLengths[d] = in[d] < 0.0f ? 0.0f : in[d];
}

// Each set is held to its own half of the canvas, so mirrored sets never overlap. With width 100,
// margin 5 and bars 10 wide, at most (50 - 5) / 10 = 4 are drawn per side, whatever count was
// asked for.
void FZFrameBar::GetDrawnCounts(int width, int height, int out[2]) const
{
    const int S[2] = {width / 2, height / 2};
    for (int d = 0; d < 2; ++d) {
        const int m = std::min(margins[d], S[d]);
        out[d] = std::max(0, std::min(counts[d], (S[d] - m) / widths[d]));
    }
}

// Takes n x n samples per pixel; the band argument plays no part. Every failure before the row
// loop leaves the part untouched, while a stop inside it leaves the earlier rows written. 0 is
// also returned when there is nothing to draw.
int FZFrameBar::Generate(FZPart& part, int /*band*/, int n)
{
    int W, H;
    part.GetSize(W, H);
    if (W < 2 || H < 2 || n <= 0) return 0;

    // Per direction d (0 vertical bars, 1 horizontal bars).
    const int S[2] = {W / 2, H / 2};
    const float L[2] = {static_cast<float>(H), static_cast<float>(W)};
    int m[2], k[2], E[2];
    GetDrawnCounts(W, H, k);
    float T[2], front[2] = {0.0f, 0.0f}, period[2] = {0.0f, 0.0f};
    FZFrameSection sections[2];
    for (int d = 0; d < 2; ++d) {
        const int w = widths[d];
        m[d] = std::min(margins[d], S[d]);
        E[d] = m[d] + k[d] * w;
        // The tips of the vertical bars reach at most half the height, and vice versa.
        float t = static_cast<float>(w) * tipLengths[d];
        // Written as a negated test so that a length that is not a number also becomes 0.
        if (!(t >= 0.0f)) t = 0.0f;
        T[d] = std::min(t, static_cast<float>(S[1 - d]));
        const float B = L[d] - 2.0f * T[d];
        if (B > 0.0f) {
            // Rounds the number of beads so that whole ones fill the body. For B = 100 and a
            // wanted period of 30, 100 / 30 + 1 = 4.33 gives 4 beads of 25.
            const float pieces = std::trunc(B / (static_cast<float>(w) * periodFactor) + 1.0f);
            period[d] = pieces >= 1.0f ? B / pieces : B;
        }
        // Types 3 and 4 share the plain bar's section; their beads and waists come from warping
        // the position across the bar in candidate.
        sections[d].SetShape(types[d] == 1 ? 7 : types[d] == 2 ? 9 : 3);
        const int resolution = framegen::SectionResolution(w, n);
        if (resolution < 0) return -2;
        if (resolution < 3) return 0;
        if (!CountWork(static_cast<uint64_t>(resolution), framegen::kSectionNsPerCell))
            return kWorkBoundCode;
        const int code = sections[d].BuildShape(resolution);
        if (code != 0) return code;
    }
    // The set in front is lifted by half the other set's bar width, so it tends to win the maximum
    // where the sets cross.
    if (frontOrder == 0)
        front[0] = static_cast<float>(widths[1]) / 2.0f;
    else if (frontOrder == 1)
        front[1] = static_cast<float>(widths[0]) / 2.0f;

    // The height of one bar set's candidate at position q across the set (in bar widths) and a
    // along the bars; below 0 when it has no surface there.
    auto candidate = [&](int d, float q, float a) -> float {
        // Real heights start at 0, so a negative value can mark a miss and still lose every
        // std::max.
        constexpr float kNone = -1.0f;
        if (!(q >= 0.0f) || q >= static_cast<float>(k[d])) return kNone;
        const float u = q - std::trunc(q);
        const float w = static_cast<float>(widths[d]);
        const float Td = T[d], Ld = L[d];
        float h;
        if (a >= Td && a <= Ld - Td) {
            const float body = Ld - 2.0f * Td;
            if (body <= 0.0f) return kNone;
            const float v = (a - Td) / body;
            float up = u, g = 1.0f;
            if (types[d] == 4) {
                // The stretch s is 1 at both ends of each waist, where the bar has full width, and
                // greatest midway. At depth 0.5 it reaches 2 there, leaving only u from 0.25 to
                // 0.75 covered.
                const float s =
                    1.0f + waistDepths[d] *
                               (1.0f + std::cos(2.0f * kPi *
                                                (Frac(static_cast<float>(waistCounts[d]) * v) +
                                                 0.5f)));
                up = (u - 0.5f) * s + 0.5f;
            } else if (types[d] == 3) {
                const float f = Frac((a - Td) / period[d]);
                // g is the bead's width as a share of the bar: 0.3 at the joints, 0.5 in the
                // middle. The height is scaled by 2g, so the joints stand at 0.6 of the bead's
                // full height.
                g = 0.4f * std::sqrt(std::max(0.0f, 0.25f - (f - 0.5f) * (f - 0.5f))) + 0.3f;
                up = (u - 0.5f) / g + 0.5f;
            }
            if (!(up >= 0.0f && up <= 1.0f) || !sections[d].HeightAt(up, h)) return kNone;
            return (types[d] == 3 ? w * h * 2.0f * g : w * h) + front[d];
        }
        // Without tips the body covers the whole length; this also guards the division by Td
        // below.
        if (Td <= 0.0f) return kNone;
        // t runs from 0 where the tip meets the body to 1 at the bar's end.
        const float t = a < Td ? (Td - a) / Td : (a - (Ld - Td)) / Td;
        const float e = std::fabs(u - 0.5f);
        switch (tipKinds[d]) {
        case 0:
        case 1: {
            // r is the half width left at t, with a half-round section over it: kind 0 is rounded,
            // kind 1 a straight taper. At t = 0.6 they give 0.4 and 0.2.
            const float r = tipKinds[d] == 0 ? 0.5f * std::sqrt(std::max(0.0f, 1.0f - t * t))
                                             : 0.5f * (1.0f - t);
            if (r <= e) return kNone;
            return w * std::sqrt(r * r - e * e) + front[d];
        }
        case 2:
            if (!sections[d].HeightAt(u, h)) return kNone;
            // Kind 2 keeps the bar's own section but cuts it off under a ceiling that falls to 0
            // at the end.
            return w * std::min(0.5f * (1.0f - t), h) + front[d];
        default:
            return kNone;
        }
    };

    const float fW = static_cast<float>(W), fH = static_cast<float>(H);
    const float w0 = static_cast<float>(widths[0]), w1 = static_cast<float>(widths[1]);
    const float m0 = static_cast<float>(m[0]), m1 = static_cast<float>(m[1]);
    auto inStrip = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    // A row across the horizontal bars visits every pixel; any other row only the columns of
    // the vertical bars.
    uint64_t stripColumns = 0;
    // This must use the same strip tests as the pixel loop, or the counted work no longer matches
    // the work done.
    for (int x = 0; x < W; ++x)
        stripColumns += inStrip(x, m[0], E[0] - 1) || inStrip(x, W - E[0] - 1, W - m[0] - 1);
    {
        uint64_t stripRows = 0;
        for (int y = 0; y < H; ++y)
            stripRows += inStrip(y, m[1], E[1] - 1) || inStrip(y, H - E[1] - 1, H - m[1] - 1);
        // With W = 100, H = 60, 20 strip rows and 40 strip columns this is 20 * 100 + 40 * 40 =
        // 3600 pixels.
        const uint64_t pixels = stripRows * static_cast<uint64_t>(W) +
                                (static_cast<uint64_t>(H) - stripRows) * stripColumns;
        if (!framegen::PixelsWithinBound(pixels, n, kSampleNs, kPixelNs)) return kWorkBoundCode;
    }
    for (int y = 0; y < H; ++y) {
        const bool rowStrip =
            inStrip(y, m[1], E[1] - 1) || inStrip(y, H - E[1] - 1, H - m[1] - 1);
        if (!framegen::CountPixels(rowStrip ? static_cast<uint64_t>(W) : stripColumns, n, kSampleNs,
                                   kPixelNs))
            return kWorkBoundCode;
        for (int x = 0; x < W; ++x) {
            if (!rowStrip && !inStrip(x, m[0], E[0] - 1) &&
                !inStrip(x, W - E[0] - 1, W - m[0] - 1))
                continue;
            int64_t hits = 0;
            float sum = 0.0f;
            for (int j = 0; j < n; ++j) {
                const float sy = SampleAt(y, j, n);
                for (int i = 0; i < n; ++i) {
                    const float sx = SampleAt(x, i, n);
                    float best = candidate(0, (sx - m0) / w0, sy);
                    // The far edge measures q inwards from its own margin, so the same profile
                    // comes out mirrored.
                    best = std::max(best, candidate(0, ((fW - m0) - sx) / w0, sy));
                    best = std::max(best, candidate(1, (sy - m1) / w1, sx));
                    best = std::max(best, candidate(1, ((fH - m1) - sy) / w1, sx));
                    // A surface of height exactly 0 still counts as a hit.
                    if (best >= 0.0f) {
                        ++hits;
                        sum += best;
                    }
                }
            }
            framegen::WritePixel(part, x, y, hits, sum, n);
        }
    }
    return 0;
}
