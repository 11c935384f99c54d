#include "FZLineBands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>

#include "FRgb.h"
#include "FZPart.h"
#include "WorkBudget.h"

namespace {
// What the loops of the painting cost, in nanoseconds of one processor, measured with
// bench/ExtremeRequestBench: a pixel of the part marked open or not, a disc of a line laid
// along it, a row of a line's band, and a pixel of a band settled (going backwards) or mixed
// (going forwards).
constexpr double kMarkNsPerPixel = 15.0;
constexpr double kDiscNs = 5.0;
constexpr double kRowNs = 40.0;
constexpr double kSettleNsPerPixel = 400.0;
constexpr double kMixNsPerPixel = 50.0;
}  // namespace

// Why the band can be painted once: a disc mixes the line colour into a pixel with the share of
// the pixel's 3 x 3 samples it covers. For one pixel the discs of a line that reach each sample
// form a run of consecutive discs, so along the line the share steps up and down at no more than
// 18 places, and a run of equal mixes ends at a fixed byte after a few of them. A disc that covers
// all nine samples sets the pixel to the line colour whatever it held: a pixel's bytes depend only
// on the last line that covers it whole (from that line's last such disc on) and on the lines
// after it that reach it in part. So the lines are first gone through backwards, each covered pixel
// settled by the last line that covers it whole, and then forwards, the later partial reaches
// mixed into each pixel in order. A line reaches a pixel in part only along the rim of its band, so
// the work follows the bands' outlines and the part's pixels, not the number of discs.

namespace {

constexpr float kStep = 0.2f;
constexpr int kSide = 3;  // samples per pixel side, as the soft disc takes them
constexpr int kSamples = kSide * kSide;
// The samples of a pixel lie within this distance of its centre (sqrt(2) / 3).
constexpr double kSampleReach = 0.4715;
// Neighbouring discs lie 0.2 apart: every point of a line lies within this distance of a disc.
constexpr double kDiscGap = 0.105;

struct SampleOffsets {
    float v[kSide];
    SampleOffsets()
    {
        for (int i = 0; i < kSide; ++i)
            v[i] = (static_cast<float>(i) + 0.5f) / static_cast<float>(kSide);
    }
};
const SampleOffsets kOffsets;

// How many discs a line of that length has: the count of parameters Band lays. SIZE_MAX for a
// line so long that a step of 0.2 no longer moves the parameter: its discs would never end.
size_t DiscCount(float length)
{
    if (!(length > 0.0f)) return 1;
    size_t n = 0;
    for (float s = 0.0f; s <= length; s += kStep) {
        if (s + kStep == s) return SIZE_MAX;
        ++n;
    }
    return n;
}

// count mixes of colour into p, each with the share of m samples, as the soft disc mixes them;
// a mix that changes nothing ends them, since every further one would change nothing either.
void MixRepeated(FRgb& p, const FRgb& colour, int m, long long count)
{
    if (m <= 0) return;
    const float share = static_cast<float>(m) / static_cast<float>(kSamples);
    for (; count > 0; --count) {
        FRgb next;
        next.SetMix(p, colour, 1.0f - share, share);
        if (next.r == p.r && next.g == p.g && next.b == p.b) return;
        p = next;
    }
}

// The columns whose centres lie within distance reach of the segment p0-p1 on the row line at
// height yc: [first, last] within 0 .. width - 1; false when there are none.
bool Span(const double p0[2], const double p1[2], double reach, double yc, int width, int& first,
          int& last)
{
    if (!(reach >= 0.0)) return false;
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (const double* p : {p0, p1}) {
        const double dy = yc - p[1];
        const double q = reach * reach - dy * dy;
        if (q < 0.0) continue;
        const double h = std::sqrt(q);
        lo = std::min(lo, p[0] - h);
        hi = std::max(hi, p[0] + h);
    }
    const double vx = p1[0] - p0[0], vy = p1[1] - p0[1];
    const double length = std::hypot(vx, vy);
    if (length > 0.0) {
        // The strip beside the segment: 0 <= along <= length and |across| <= reach, each a
        // condition on x of the form k * (x - p0.x) in [c0, c1].
        const double ux = vx / length, uy = vy / length, ry = yc - p0[1];
        double a = -HUGE_VAL, b = HUGE_VAL;
        auto keep = [&](double k, double c0, double c1) {
            if (k > 0.0) {
                a = std::max(a, p0[0] + c0 / k);
                b = std::min(b, p0[0] + c1 / k);
            } else if (k < 0.0) {
                a = std::max(a, p0[0] + c1 / k);
                b = std::min(b, p0[0] + c0 / k);
            } else if (!(c0 <= 0.0 && 0.0 <= c1)) {
                a = HUGE_VAL;
            }
        };
        keep(ux, -ry * uy, length - ry * uy);
        keep(-uy, -reach - ry * ux, reach - ry * ux);
        if (a <= b) {
            lo = std::min(lo, a);
            hi = std::max(hi, b);
        }
    }
    if (!(lo <= hi)) return false;
    const double f = std::ceil(lo - 0.5), l = std::floor(hi - 0.5);
    if (f > width - 1 || l < 0 || f > l) return false;
    first = static_cast<int>(std::max(f, 0.0));
    last = static_cast<int>(std::min(l, static_cast<double>(width - 1)));
    return true;
}

// One line made ready for painting: its discs' parameters and centres as the disc-by-disc
// painting computes them, and the segment from its first to its last centre. t must have room for
// DiscCount(length) parameters, so that laying them takes no memory.
class Band {
public:
    Band(float x, float y, float dx, float dy, float length, float radius, std::vector<float>& t)
        : x(x), y(y), dx(dx), dy(dy), length(length), radius(radius), r2(radius * radius), t(t)
    {
        t.clear();
        single = !(length > 0.0f);
        if (single)
            t.push_back(0.0f);
        else
            for (float s = 0.0f; s <= length; s += kStep) t.push_back(s);
        n = static_cast<int>(t.size());
        p0[0] = Cx(0);
        p0[1] = Cy(0);
        p1[0] = Cx(n - 1);
        p1[1] = Cy(n - 1);
        const double vx = p1[0] - p0[0], vy = p1[1] - p0[1];
        segment = std::hypot(vx, vy);
        ux = segment > 0.0 ? vx / segment : 0.0;
        uy = segment > 0.0 ? vy / segment : 0.0;
        // The float arithmetic of positions and distances errs by far less than these margins.
        const double slack = 0.02 + 1e-6 * (radius + std::fabs(p0[0]) + std::fabs(p0[1]) + segment);
        outer = radius + kSampleReach + slack;
        inner = radius - kSampleReach - kDiscGap - slack;
    }

    int Count() const { return n; }
    const double* First() const { return p0; }
    const double* Last() const { return p1; }
    double Outer() const { return outer; }
    double Inner() const { return inner; }

    float Cx(int k) const { return single ? x : x + t[k] * dx / length; }
    float Cy(int k) const { return single ? y : y + t[k] * dy / length; }
    // The soft disc's own test of a sample against disc k.
    bool Inside(float sx, float sy, int k) const
    {
        const float cx = Cx(k), cy = Cy(k);
        return (sx - cx) * (sx - cx) + (sy - cy) * (sy - cy) <= r2;
    }

    // The discs lo..hi that reach the sample; lo > hi for none.
    void Reach(float sx, float sy, int& lo, int& hi) const
    {
        lo = 0;
        hi = -1;
        if (n <= 4 || !(segment > 0.0)) {
            for (int k = 0; k < n; ++k)
                if (Inside(sx, sy, k)) {
                    if (lo > hi) lo = k;
                    hi = k;
                }
            return;
        }
        double along, half, window;
        Foot(sx, sy, along, half, window);
        if (half < 0.0) return;
        // The disc nearest the foot of the sample is the nearest of all: none reaches the sample
        // when that one and its neighbours do not.
        const int c = Nearest(along);
        int found = -1;
        for (int k : {c, c - 1, c + 1})
            if (k >= 0 && k < n && Inside(sx, sy, k)) {
                found = k;
                break;
            }
        if (found < 0) return;
        int a = std::min(found, FirstAtLeast(along - half - window));
        int b = std::max(found, LastAtMost(along + half + window));
        while (!Inside(sx, sy, a)) ++a;
        while (a > 0 && Inside(sx, sy, a - 1)) --a;
        while (!Inside(sx, sy, b)) --b;
        while (b + 1 < n && Inside(sx, sy, b + 1)) ++b;
        lo = a;
        hi = b;
    }

    // The last disc that reaches a sample known to be reached; -1 when none does after all.
    int LastReach(float sx, float sy) const
    {
        if (n <= 4 || !(segment > 0.0)) {
            for (int k = n - 1; k >= 0; --k)
                if (Inside(sx, sy, k)) return k;
            return -1;
        }
        double along, half, window;
        Foot(sx, sy, along, half, window);
        int b = LastAtMost(along + std::max(half, 0.0) + window);
        while (b >= 0 && !Inside(sx, sy, b)) --b;
        if (b < 0) return -1;
        while (b + 1 < n && Inside(sx, sy, b + 1)) ++b;
        return b;
    }

private:
    // Where the sample's foot lies along the segment, how far to either side of it discs reach
    // the sample (negative: surely none) and the margin for the positions' rounding.
    void Foot(float sx, float sy, double& along, double& half, double& window) const
    {
        const double qx = sx - p0[0], qy = sy - p0[1];
        along = qx * ux + qy * uy;
        const double across = std::fabs(qy * ux - qx * uy);
        const double slack = 0.02 + 1e-6 * (radius + std::fabs(along));
        window = slack + 0.05;
        if (across > radius + slack) {
            half = -1.0;
            return;
        }
        half = across < radius ? std::sqrt(static_cast<double>(radius) * radius - across * across)
                               : 0.0;
    }
    // The disc whose parameter lies nearest to v.
    int Nearest(double v) const
    {
        int k = static_cast<int>(std::clamp(std::lround(v / kStep), 0L, static_cast<long>(n - 1)));
        while (k + 1 < n && std::fabs(t[k + 1] - v) < std::fabs(t[k] - v)) ++k;
        while (k > 0 && std::fabs(t[k - 1] - v) < std::fabs(t[k] - v)) --k;
        return k;
    }
    // The first disc whose parameter is at least v (n when none), the last one at most v (-1).
    int FirstAtLeast(double v) const
    {
        int k = static_cast<int>(std::clamp(std::ceil(v / kStep), 0.0, static_cast<double>(n)));
        while (k > 0 && t[k - 1] >= v) --k;
        while (k < n && t[k] < v) ++k;
        return k;
    }
    int LastAtMost(double v) const
    {
        int k =
            static_cast<int>(std::clamp(std::floor(v / kStep), -1.0, static_cast<double>(n - 1)));
        while (k + 1 < n && t[k + 1] <= v) ++k;
        while (k >= 0 && t[k] > v) --k;
        return k;
    }

    float x, y, dx, dy, length, radius, r2;
    std::vector<float>& t;
    bool single = false;
    int n = 0;
    double p0[2], p1[2], segment, ux, uy, outer, inner;
};

// The covered pixels no line has settled yet, one bit each, with a summary bit for every word,
// so that the next open pixel of a row is found in a step or two however many are settled.
class OpenPixels {
public:
    bool Init(const FZPart& part)
    {
        part.GetSize(width, height);
        words = (width + 63) / 64;
        sums = (words + 63) / 64;
        const size_t n0 = static_cast<size_t>(words) * height,
                     n1 = static_cast<size_t>(sums) * height;
        bits.reset(new (std::nothrow) uint64_t[n0]());
        summary.reset(new (std::nothrow) uint64_t[n1]());
        if (!bits || !summary) return false;
        uchar** rates = part.GetRateRows();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (rates[y][x] != 0) {
                    ++count;
                    bits[static_cast<size_t>(y) * words + (x >> 6)] |= uint64_t(1) << (x & 63);
                    summary[static_cast<size_t>(y) * sums + (x >> 12)] |= uint64_t(1)
                                                                          << ((x >> 6) & 63);
                }
        return true;
    }
    // The first open pixel of row y at or after x; width when there is none.
    int Next(int y, int x) const
    {
        if (x >= width) return width;
        const uint64_t* row = bits.get() + static_cast<size_t>(y) * words;
        int w = x >> 6;
        const uint64_t m = row[w] & (~uint64_t(0) << (x & 63));
        if (m) return (w << 6) + __builtin_ctzll(m);
        if (++w >= words) return width;
        const uint64_t* sum = summary.get() + static_cast<size_t>(y) * sums;
        int s = w >> 6;
        uint64_t k = sum[s] & (~uint64_t(0) << (w & 63));
        for (;;) {
            if (k) {
                const int word = (s << 6) + __builtin_ctzll(k);
                return (word << 6) + __builtin_ctzll(row[word]);
            }
            if (++s >= sums) return width;
            k = sum[s];
        }
    }
    // How many pixels are open.
    size_t Count() const { return count; }
    // How many pixels of row y from a to b are open.
    uint64_t CountIn(int y, int a, int b) const
    {
        if (a > b) return 0;
        const uint64_t* row = bits.get() + static_cast<size_t>(y) * words;
        const int first = a >> 6, last = b >> 6;
        uint64_t n = 0;
        for (int k = first; k <= last; ++k) {
            uint64_t word = row[k];
            if (k == first) word &= ~uint64_t(0) << (a & 63);
            if (k == last && (b & 63) != 63) word &= (uint64_t(1) << ((b & 63) + 1)) - 1;
            n += static_cast<uint64_t>(__builtin_popcountll(word));
        }
        return n;
    }
    void Close(int y, int x)
    {
        --count;
        uint64_t& word = bits[static_cast<size_t>(y) * words + (x >> 6)];
        word &= ~(uint64_t(1) << (x & 63));
        if (!word)
            summary[static_cast<size_t>(y) * sums + (x >> 12)] &= ~(uint64_t(1) << ((x >> 6) & 63));
    }

private:
    int width = 0, height = 0, words = 0, sums = 0;
    size_t count = 0;
    std::unique_ptr<uint64_t[]> bits, summary;
};

// The rows whose centre lies within reach of the band's segment: [first, last] within top ..
// top + h - 1.
bool Rows(const Band& band, double reach, int top, int height, int& first, int& last)
{
    const double upper = std::min(band.First()[1], band.Last()[1]) - reach;
    const double lower = std::max(band.First()[1], band.Last()[1]) + reach;
    const double f = std::ceil(upper - 0.5), l = std::floor(lower - 0.5);
    const double end = static_cast<double>(top) + height - 1;
    if (!(f <= l) || f > end || l < top) return false;
    first = static_cast<int>(std::max(f, static_cast<double>(top)));
    last = static_cast<int>(std::min(l, end));
    return true;
}

// The bytes a pixel is left with by a line whose discs cover all its samples: the line colour as
// a whole disc leaves it, then the mixes of the discs after the last whole one, their shares
// falling as the samples drop out one by one (last[] holds each sample's last disc).
FRgb AfterWhole(int last[kSamples], const FRgb& colour, const FRgb& whole)
{
    std::sort(last, last + kSamples);
    FRgb p = whole;
    for (int i = 0; i + 1 < kSamples; ++i)
        MixRepeated(p, colour, kSamples - 1 - i, static_cast<long long>(last[i + 1]) - last[i]);
    return p;
}

}  // namespace

int FZLineBands::Add(float x, float y, float dx, float dy, float length, float radius)
{
    try {
        lines.push_back(Line{x, y, dx, dy, length, radius});
    } catch (const std::bad_alloc&) {
        return -2;
    }
    return 0;
}

int FZLineBands::Paint(FZPart& part, unsigned int rgb, int firstRow, int sharing)
{
    // Painted beside other bands, the work holds the request up a share of its time.
    const double share = 1.0 / std::max(sharing, 1);
    int w, h;
    part.GetSize(w, h);
    uchar** colours = part.GetColorRows();
    uchar** rates = part.GetRateRows();
    if (!colours || !rates || w <= 0 || h <= 0 || lines.empty()) return 0;

    // A disc that reaches every pixel from wherever a centre lies covers each one whole, as any
    // larger disc would: the radius is held there, which changes no byte.
    double x0 = 0.0, y0 = firstRow, x1 = w, y1 = static_cast<double>(firstRow) + h;
    for (const Line& l : lines) {
        for (double px : {static_cast<double>(l.x), static_cast<double>(l.x) + l.dx}) {
            x0 = std::min(x0, px);
            x1 = std::max(x1, px);
        }
        for (double py : {static_cast<double>(l.y), static_cast<double>(l.y) + l.dy}) {
            y0 = std::min(y0, py);
            y1 = std::max(y1, py);
        }
    }
    const float farthest = static_cast<float>(std::hypot(x1 - x0, y1 - y0) + 2.0);

    // Marking the open pixels and the settling lines goes over the part once.
    if (!CountWork(GridBytes(w, h, 1), kMarkNsPerPixel * share)) return kWorkBoundCode;
    std::unique_ptr<int[]> settledBy(new (std::nothrow) int[static_cast<size_t>(w) * h]);
    OpenPixels open;
    if (!settledBy || !open.Init(part)) return -2;
    std::fill(settledBy.get(), settledBy.get() + static_cast<size_t>(w) * h, -1);

    auto drawn = [](const Line& l) { return l.radius >= 0.0f; };  // not below 0, not NaN
    // The discs' parameters of the longest line are made room for before any pixel changes.
    std::vector<float> t;
    size_t most = 0;
    for (const Line& l : lines)
        if (drawn(l)) most = std::max(most, DiscCount(l.length));
    if (most == SIZE_MAX) return -2;
    try {
        t.reserve(most);
    } catch (const std::bad_alloc&) {
        return -2;
    } catch (const std::length_error&) {
        return -2;
    }

    const FRgb colour = RgbFromPacked(rgb);
    FRgb whole;
    whole.SetMix(colour, colour, 0.0f, 1.0f);
    const int count = static_cast<int>(lines.size());
    auto radiusOf = [&](const Line& l) { return std::min(l.radius, farthest); };
    // Rows keep the canvas's numbers; the part's rows are found from them.
    auto pixel = [&](int y, int x) -> FRgb* {
        return reinterpret_cast<FRgb*>(colours[y - firstRow] + 3 * x);
    };
    auto samples = [](int y, int x, float sx[kSamples], float sy[kSamples]) {
        for (int j = 0; j < kSide; ++j)
            for (int i = 0; i < kSide; ++i) {
                sx[j * kSide + i] = static_cast<float>(x) + kOffsets.v[i];
                sy[j * kSide + i] = static_cast<float>(y) + kOffsets.v[j];
            }
    };

    // Goes through the rows a line's band reaches: fn(band, y, a, b, ia, ib) with the columns a..b
    // the band may reach on row y and ia..ib (none when ia > ib) that it covers whole. The line's
    // discs and rows are counted before they are laid and gone through, and each row's pixels, as
    // visits(y, a, b, ia, ib) finds them, before fn visits them; false once the work is stopped
    // (the rows then end).
    FWorkTally rowWork(kRowNs * share);
    auto eachRow = [&](const Line& l, FWorkTally& pixelWork, auto&& visits, auto&& fn) {
        if (!drawn(l)) return true;
        const double discs = l.length > 0.0f ? std::min(double(l.length) / kStep, 1e15) : 0.0;
        if (!CountWork(static_cast<uint64_t>(discs) + 1, kDiscNs * share)) return false;
        const Band band(l.x, l.y, l.dx, l.dy, l.length, radiusOf(l), t);
        int r0, r1;
        if (!Rows(band, band.Outer(), firstRow, h, r0, r1)) return true;
        for (int y = r0; y <= r1; ++y) {
            if (!rowWork.Add(1)) return false;
            const double yc = y + 0.5;
            int a, b, ia = 1, ib = 0;
            if (!Span(band.First(), band.Last(), band.Outer(), yc, w, a, b)) continue;
            if (band.Inner() > 0.0) Span(band.First(), band.Last(), band.Inner(), yc, w, ia, ib);
            if (!pixelWork.Add(visits(y, a, b, ia, ib))) return false;
            fn(band, y, a, b, ia, ib);
        }
        return true;
    };

    // Backwards: each covered pixel is settled by the last line that covers it whole. Once all
    // are settled, the earlier lines change nothing.
    // The forward pass starts after the earliest settling line when every pixel is settled: no
    // line before it reaches a pixel it has not settled. The line that settles the last open
    // pixel is that earliest one, as the lines are gone through backwards; with no covered pixel
    // no line is painted.
    int start = open.Count() == 0 ? count : 0;
    FWorkTally settleWork(kSettleNsPerPixel * share);
    auto openIn = [&](int y, int a, int b, int, int) { return open.CountIn(y - firstRow, a, b); };
    int j = count - 1;
    auto settle = [&](const Band& band, int y, int a, int b, int ia, int ib) {
        const int last = band.Count() - 1;
        const int row = y - firstRow;
        for (int x = open.Next(row, a); x <= b; x = open.Next(row, x + 1)) {
            float sx[kSamples], sy[kSamples];
            samples(y, x, sx, sy);
            int lastDisc[kSamples];
            bool coversWhole = true;
            if (x >= ia && x <= ib) {
                // Inside the inner band every sample shares a disc with the others.
                for (int s = 0; s < kSamples; ++s) {
                    lastDisc[s] =
                        band.Inside(sx[s], sy[s], last) ? last : band.LastReach(sx[s], sy[s]);
                    if (lastDisc[s] < 0) coversWhole = false;
                }
            } else {
                int firstAll = 0, lastAll = last;
                for (int s = 0; s < kSamples && coversWhole; ++s) {
                    int lo, hi;
                    band.Reach(sx[s], sy[s], lo, hi);
                    lastDisc[s] = hi;
                    firstAll = std::max(firstAll, lo);
                    lastAll = std::min(lastAll, hi);
                    if (lo > hi || firstAll > lastAll) coversWhole = false;
                }
            }
            if (!coversWhole) continue;
            *pixel(y, x) = AfterWhole(lastDisc, colour, whole);
            settledBy[static_cast<size_t>(row) * w + x] = j;
            open.Close(row, x);
        }
    };
    for (; j >= 0 && open.Count() > 0; --j) {
        if (!eachRow(lines[j], settleWork, openIn, settle)) return kWorkBoundCode;
        if (open.Count() == 0) start = j + 1;
    }

    // Forwards: the partial reaches of the lines after a pixel's settling line, in order.
    FWorkTally mixWork(kMixNsPerPixel * share);
    // The pixels of the row outside the inner band.
    auto rimOf = [](int, int a, int b, int ia, int ib) {
        const int inner = std::max(0, std::min(ib, b) - std::max(ia, a) + 1);
        return static_cast<uint64_t>(b - a + 1 - inner);
    };
    auto mix = [&](const Band& band, int y, int a, int b, int ia, int ib) {
        const int* settled = settledBy.get() + static_cast<size_t>(y - firstRow) * w;
        for (int x = a; x <= b; ++x) {
            // The inner band covers its pixels whole: they were settled by this line or later.
            if (x >= ia && x <= ib) {
                x = ib;
                continue;
            }
            if (rates[y - firstRow][x] == 0 || settled[x] >= j) continue;
            float sx[kSamples], sy[kSamples];
            samples(y, x, sx, sy);
            // Each sample's run of discs opens and closes the share once.
            int at[2 * kSamples], step[2 * kSamples], events = 0;
            for (int s = 0; s < kSamples; ++s) {
                int lo, hi;
                band.Reach(sx[s], sy[s], lo, hi);
                if (lo > hi) continue;
                at[events] = lo;
                step[events++] = 1;
                at[events] = hi + 1;
                step[events++] = -1;
            }
            if (events == 0) continue;
            int order[2 * kSamples];
            for (int e = 0; e < events; ++e) order[e] = e;
            std::sort(order, order + events, [&](int p, int q) { return at[p] < at[q]; });
            FRgb p = *pixel(y, x);
            int m = 0;
            for (int e = 0; e < events; ++e) {
                m += step[order[e]];
                if (e + 1 < events) MixRepeated(p, colour, m, at[order[e + 1]] - at[order[e]]);
            }
            *pixel(y, x) = p;
        }
    };
    for (j = start; j < count; ++j)
        if (!eachRow(lines[j], mixWork, rimOf, mix)) return kWorkBoundCode;
    return rowWork.Flush() && settleWork.Flush() && mixWork.Flush() ? 0 : kWorkBoundCode;
}
