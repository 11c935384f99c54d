#include "FZEffectBar.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "CountedRows.h"
#include "FMetaballField.h"
#include "FRect.h"
#include "FShapeEllipse.h"
#include "FZBarSegment.h"
#include "FZPart.h"
#include "WorkBudget.h"
#include "WorkMemory.h"

namespace {
// What the loops of the effect cost, in nanoseconds of one processor, measured with
// bench/ExtremeRequestBench. A pixel of a scan line along rows or columns, a step of a random
// line's walk and a sample of a circle.
constexpr double kScanNsPerPixel = 2.0;
constexpr double kWalkNsPerStep = 4.0;
constexpr double kCircleNsPerSample = 12.0;
// A sample of a bar's cross-section (N x N of them a pixel of its band): along a row or a
// column, along a slanted line (its foot found), along an arc (its angle found); a sample of a
// round tip.
constexpr double kBarNsPerSample = 4.5;
constexpr double kSlantNsPerSample = 10.0;
constexpr double kArcNsPerSample = 21.0;
constexpr double kTipNsPerSample = 9.0;
// A bar or dash besides its samples: its colour sampled and its box and tips set up.
constexpr double kSegmentNs = 200.0;
// A pixel of the clip to the source's coverage.
constexpr double kClipNsPerPixel = 1.0;
}  // namespace

namespace {

constexpr float kPi = 3.141759f;
// Rate, height, colour and normal bytes of one pixel of the source copy.
constexpr uint64_t kBytesPerPixel = 1 + 4 + 3 + 6;
// More dashes than this on one bar cannot be told apart on any canvas.
constexpr double kMaxDashes = 1 << 20;

inline float Radians(float degrees) { return degrees * kPi / 180.0f; }

// The runs of columns of row y, within lo..hi, that hold a pixel a piece may reach: the whole
// row for a straight piece; for an arc the pixels of the band between radius - width / 2 and
// radius + width / 2 about its centre, widened by a pixel on either side (far more than the
// float arithmetic of the samples can err), which leaves out the disc inside the band and the
// corners outside it that a ring's bounding box holds. Up to two runs, [first, last] each; the
// count of runs.
int ReachedRuns(const FZBarSegment& seg, int y, int lo, int hi, int runs[4])
{
    if (lo > hi) return 0;
    if (seg.type != 2) {
        runs[0] = lo;
        runs[1] = hi;
        return 1;
    }
    const double hw = static_cast<double>(seg.width) / 2.0;
    const double outer = static_cast<double>(seg.radius) + hw + 1.0;
    const double inner = static_cast<double>(seg.radius) - hw - 1.0;
    const double cx = seg.cx, cy = seg.cy;
    // The nearest and farthest the row's samples lie from the centre's row: the row's edges
    // lie above - 1 and above above the centre's row.
    const double above = cy - y;
    const double nearest = above >= 1.0 ? above - 1.0 : (above <= 0.0 ? -above : 0.0);
    const double farthest = std::max(std::fabs(above), std::fabs(above - 1.0));
    if (!(nearest < outer)) return 0;
    const double reach = std::sqrt(outer * outer - nearest * nearest);
    const double first = std::max(std::floor(cx - reach), static_cast<double>(lo));
    const double last = std::min(std::floor(cx + reach), static_cast<double>(hi));
    if (!(first <= last)) return 0;
    // The pixels that lie wholly inside the band's inner circle.
    double holeFirst = 1.0, holeLast = 0.0;
    if (inner > farthest) {
        const double hole = std::sqrt(inner * inner - farthest * farthest);
        holeFirst = std::ceil(cx - hole);
        holeLast = std::floor(cx + hole) - 1.0;
    }
    int n = 0;
    auto add = [&](double a, double b) {
        a = std::max(a, first);
        b = std::min(b, last);
        if (!(a <= b)) return;
        runs[2 * n] = static_cast<int>(a);
        runs[2 * n + 1] = static_cast<int>(b);
        ++n;
    };
    if (holeFirst <= holeLast) {
        add(first, holeFirst - 1.0);
        add(holeLast + 1.0, last);
    } else {
        add(first, last);
    }
    return n;
}

// The steps of 0.2 pixel that a walk from (sx, sy) in the direction (dx, dy) takes until it
// leaves the box (at most maxSteps + 1): the walk's own test, a step at a time, ends it there.
uint64_t WalkSteps(float sx, float sy, float dx, float dy, const FRect& box, long long maxSteps)
{
    double reach = static_cast<double>(maxSteps) * 0.2;
    auto limit = [&](double start, double d, double lo, double hi) {
        if (d > 1e-9)
            reach = std::min(reach, (hi - start) / d);
        else if (d < -1e-9)
            reach = std::min(reach, (lo - start) / d);
    };
    limit(sx, dx, box.left, box.right + 1.0);
    limit(sy, dy, box.top, box.bottom + 1.0);
    const double steps = std::max(0.0, std::floor(reach / 0.2)) + 2.0;
    return static_cast<uint64_t>(std::min(steps, static_cast<double>(maxSteps) + 1.0));
}

// The random scan's walks: from points spacing apart along the four sides of the box, each in a
// direction from next() that points into the box. walk(sx, sy, dx, dy, maxSteps) goes one and
// says whether to go on. The scan and the weighing of its work go through the same walks, the
// weighing drawing the directions the scan will draw.
template <class Next, class Walk>
void ForEachWalk(const FRect& box, float spacing, Next&& next, Walk&& walk)
{
    const float l = static_cast<float>(box.left) + 0.1f;
    const float t = static_cast<float>(box.top) + 0.1f;
    const float r = static_cast<float>(box.right) + 0.9f;
    const float b = static_cast<float>(box.bottom) + 0.9f;
    const struct {
        float x, y, angle, length;
    } sides[4] = {
        {l, t, 0.0f, r - l}, {r, t, 90.0f, b - t}, {r, b, 180.0f, r - l}, {l, b, 270.0f, b - t}};
    // Every walk points into the box and leaves it within its diagonal.
    const long long maxSteps =
        (static_cast<long long>(box.right - box.left) + box.bottom - box.top + 4) * 5 + 10;
    for (const auto& side : sides) {
        const float sideCos = std::cos(Radians(side.angle));
        const float sideSin = std::sin(Radians(side.angle));
        for (float d = 0.0f; d < side.length; d += spacing) {
            const float sx = side.x + d * sideCos, sy = side.y + d * sideSin;
            const float a = Radians(next() * 90.0f + 45.0f + side.angle);
            if (!walk(sx, sy, std::cos(a), std::sin(a), maxSteps)) return;
        }
    }
}

}  // namespace

FZEffectBar::FZEffectBar()
    : direction(0),
      width(8.0f),
      spacing(8.0f),
      roundTips(0),
      antialias(1),
      keepSource(0),
      clipToSource(0),
      threshold(0.5f),
      minLength(0.5f),
      arcStep(0.5f),
      split(0),
      dashLength(2.0f),
      gap(0.25f)
{
}

FZEffectBar::~FZEffectBar() { random.Free(); }

void FZEffectBar::Set(int newDirection, float newWidth, float newSpacing, int newKeepSource,
                      int newClipToSource)
{
    direction = newDirection;
    width = newWidth;
    spacing = newSpacing <= 0.1f ? 0.1f : newSpacing;
    keepSource = newKeepSource;
    clipToSource = newClipToSource;
}

void FZEffectBar::SetSplit(int newSplit, float newDashLength, float newGap)
{
    split = newSplit;
    dashLength = newDashLength <= 0.0f ? 1.0f : newDashLength;
    gap = newGap <= 0.0f ? 0.0f : newGap;
}

void FZEffectBar::GetSplit(int& outSplit, float& outDashLength, float& outGap) const
{
    outSplit = split;
    outDashLength = dashLength;
    outGap = gap;
}

float FZEffectBar::NextRandom()
{
    if (random.count <= 0 || !random.values) return 0.0f;
    if (random.cursor < 0 || random.cursor >= random.count) random.cursor = 0;
    const float v = random.values[random.cursor];
    if (++random.cursor >= random.count) random.cursor = 0;
    return v;
}

bool FZEffectBar::Above(const FZPart& source, const FRect& box, int x, int y) const
{
    if (x < box.left || x > box.right || y < box.top || y > box.bottom) return false;
    return static_cast<float>(source.GetRateRows()[y][x]) > threshold * 255.0f;
}

bool FZEffectBar::Counted(uint64_t operations, double nsPerOperation)
{
    if (!CountWork(operations, nsPerOperation)) stopped = true;
    return !stopped;
}

int FZEffectBar::Apply(FZPart& part)
{
    random.FillFloats(256, 0.0f, 1.0f);
    random.cursor = 0;
    stopped = false;

    FRect box;
    if (!part.GetRateRows() || !part.GetZRows() || !part.GetImage().GetBoundingRect(box)) return 0;
    int w, h;
    part.GetSize(w, h);
    if (!FitsWorkMemory(static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * kBytesPerPixel))
        return -2;
    // The scans' own steps are known before any is taken (the bars they find count their own
    // work as they are drawn): past the bound they are refused at once, before the copy.
    if (!WorkWithinBound(ScanWork(box, random), 1.0)) return kWorkBoundCode;
    // The copy counts itself.
    FZPart source;
    const int copied = source.Copy(part);
    if (copied != 0) return copied;

    // The circles' work arrays are had before the part is touched, so that running out of
    // memory loses nothing.
    CircleWork circles;
    if (direction == 4) {
        const int r = circles.Allocate(CircleSampleCount(box));
        if (r != 0) return r;
    }

    if (!keepSource) part.GetImage().Clear();
    if (direction == 0 || direction == 2) ScanRows(part, source, box);
    if (direction == 1 || direction == 2) ScanColumns(part, source, box);
    if (direction == 3) ScanRandom(part, source, box);
    if (direction == 4) ScanCircles(part, source, box, circles);
    if (stopped) return kWorkBoundCode;

    if (clipToSource) {
        uchar** rates = part.GetRateRows();
        uchar** before = source.GetRateRows();
        if (!ForCountedRows(0, h - 1, w, kClipNsPerPixel, [&](int y0, int y1) {
                for (int y = y0; y <= y1; ++y)
                    for (int x = 0; x < w; ++x) rates[y][x] = std::min(rates[y][x], before[y][x]);
            })) {
            stopped = true;
            return kWorkBoundCode;
        }
    }
    // The colours' blur counts itself.
    if (!part.GetColorRows()) return 0;
    return part.BlurColor(1);
}

void FZEffectBar::ScanRows(FZPart& part, FZPart& source, const FRect& box)
{
    for (float y = static_cast<float>(box.top) + 0.5f + spacing / 2.0f;
         static_cast<int>(y) <= box.bottom; y += spacing) {
        const int row = static_cast<int>(y);
        if (!Counted(static_cast<uint64_t>(box.right - box.left + 1), kScanNsPerPixel)) return;
        int s = -1;
        for (int i = box.left; i <= box.right; ++i) {
            const bool above = Above(source, box, i, row);
            if (!above) continue;
            if (s < 0) s = i;
            if (i == box.right || !Above(source, box, i + 1, row)) {
                const int e = i;
                if (e > s && static_cast<float>(e - s) >= width * minLength)
                    DrawLine(part, source, static_cast<float>(s) + 0.5f, y,
                             static_cast<float>(e) + 0.5f, y);
                s = -1;
            }
        }
    }
}

void FZEffectBar::ScanColumns(FZPart& part, FZPart& source, const FRect& box)
{
    for (float x = static_cast<float>(box.left) + 0.5f + spacing / 2.0f;
         static_cast<int>(x) <= box.right; x += spacing) {
        const int col = static_cast<int>(x);
        if (!Counted(static_cast<uint64_t>(box.bottom - box.top + 1), kScanNsPerPixel)) return;
        int s = -1;
        for (int j = box.top; j <= box.bottom; ++j) {
            const bool above = Above(source, box, col, j);
            if (!above) continue;
            if (s < 0) s = j;
            if (j == box.bottom || !Above(source, box, col, j + 1)) {
                const int e = j;
                if (e > s && static_cast<float>(e - s) >= width * minLength)
                    DrawLine(part, source, x, static_cast<float>(s) + 0.5f, x,
                             static_cast<float>(e) + 0.5f);
                s = -1;
            }
        }
    }
}

void FZEffectBar::ScanRandom(FZPart& part, FZPart& source, const FRect& box)
{
    auto next = [this] { return NextRandom(); };
    ForEachWalk(
        box, spacing, next, [&](float sx, float sy, float dx, float dy, long long maxSteps) {
            // The steps of the walk, counted before it is walked (the bars along it count their
            // own work): as many as take it out of the box.
            if (!Counted(WalkSteps(sx, sy, dx, dy, box, maxSteps), kWalkNsPerStep)) return false;
            bool open = false;
            float u0 = 0.0f, kx = 0.0f, ky = 0.0f;
            long long step = 0;
            for (; step <= maxSteps && !stopped; ++step) {
                const float u = static_cast<float>(step) * 0.2f;
                const float px = sx + u * dx, py = sy + u * dy;
                const int ix = static_cast<int>(px), iy = static_cast<int>(py);
                const bool inside =
                    ix >= box.left && ix <= box.right && iy >= box.top && iy <= box.bottom;
                if (!inside) {
                    if (open) {
                        const float ul = u - 0.2f;
                        const float lx = sx + ul * dx, ly = sy + ul * dy;
                        if (Above(source, box, static_cast<int>(lx), static_cast<int>(ly)) &&
                            u > u0) {
                            const float len = ul - u0;
                            DrawLine(part, source, kx, ky, kx + len * dx, ky + len * dy);
                        }
                    }
                    break;
                }
                if (Above(source, box, ix, iy)) {
                    if (!open) {
                        open = true;
                        u0 = u;
                        kx = px;
                        ky = py;
                    }
                } else if (open) {
                    const float len = (u - 0.2f) - u0;
                    if (len > 0.0f) DrawLine(part, source, kx, ky, kx + len * dx, ky + len * dy);
                    open = false;
                }
            }
            return true;
        });
}

bool FZEffectBar::WeighWork(const FZPart& part, long long, long long) const
{
    FRect box;
    if (!part.GetRateRows() || !part.GetZRows() || !part.GetImage().GetBoundingRect(box))
        return WorkWithinBound(0, 1.0);
    // The table Apply fills first, drawn from a copy of the record's random state.
    FRandomTable table(random);
    table.FillFloats(256, 0.0f, 1.0f);
    table.cursor = 0;
    return WorkWithinBound(ScanWork(box, table), 1.0);
}

uint64_t FZEffectBar::ScanWork(const FRect& box, const FRandomTable& random) const
{
    // The scans' own counts, line by line as they take them, without a step taken.
    double ns = 0.0;
    if (direction == 0 || direction == 2)
        for (float y = static_cast<float>(box.top) + 0.5f + spacing / 2.0f;
             static_cast<int>(y) <= box.bottom; y += spacing)
            ns += static_cast<double>(box.right - box.left + 1) * kScanNsPerPixel;
    if (direction == 1 || direction == 2)
        for (float x = static_cast<float>(box.left) + 0.5f + spacing / 2.0f;
             static_cast<int>(x) <= box.right; x += spacing)
            ns += static_cast<double>(box.bottom - box.top + 1) * kScanNsPerPixel;
    if (direction == 3) {
        // The walks' directions come from the random table, read from where it stands.
        int cursor = random.cursor;
        auto next = [&]() {
            if (random.count <= 0 || !random.values) return 0.0f;
            if (cursor < 0 || cursor >= random.count) cursor = 0;
            const float v = random.values[cursor];
            if (++cursor >= random.count) cursor = 0;
            return v;
        };
        ForEachWalk(
            box, spacing, next, [&](float sx, float sy, float dx, float dy, long long maxSteps) {
                ns +=
                    static_cast<double>(WalkSteps(sx, sy, dx, dy, box, maxSteps)) * kWalkNsPerStep;
                return true;
            });
    }
    if (direction == 4) {
        const float centre[2] = {static_cast<float>(box.left + box.right + 1) / 2.0f,
                                 static_cast<float>(box.top + box.bottom + 1) / 2.0f};
        const float ddx = centre[0] - static_cast<float>(box.left);
        const float ddy = centre[1] - static_cast<float>(box.top);
        const float R = std::sqrt(ddx * ddx + ddy * ddy);
        const double n = CircleSampleCount(box);
        for (float K = std::max(spacing / 2.0f, width / 2.0f); K <= R; K += spacing) {
            if (!(K > 0.0f)) break;
            const float step = arcStep / K * 180.0f / kPi;
            ns += std::min(n, std::ceil(360.0 / static_cast<double>(step))) * kCircleNsPerSample;
        }
    }
    return static_cast<uint64_t>(std::clamp(ns, 0.0, 9e18));
}

double FZEffectBar::CircleSampleCount(const FRect& box)
{
    const float cx = static_cast<float>(box.left + box.right + 1) / 2.0f;
    const float cy = static_cast<float>(box.top + box.bottom + 1) / 2.0f;
    const float dx = cx - static_cast<float>(box.left), dy = cy - static_cast<float>(box.top);
    return std::floor(2.0 * (2.0 * kPi * std::sqrt(dx * dx + dy * dy)) + 2.0);
}

int FZEffectBar::CircleWork::Allocate(double entries)
{
    // A covered flag and a rotated copy (one byte each) and an angle per sample.
    if (!(entries >= 1.0) || !FitsWorkMemoryEstimate(entries * 6.0)) return -2;
    n = static_cast<size_t>(entries);
    covered.reset(new (std::nothrow) uchar[n]);
    rotated.reset(new (std::nothrow) uchar[n]);
    angles.reset(new (std::nothrow) float[n]);
    return covered && rotated && angles ? 0 : -2;
}

void FZEffectBar::ScanCircles(FZPart& part, FZPart& source, const FRect& box, CircleWork& work)
{
    const float centre[2] = {static_cast<float>(box.left + box.right + 1) / 2.0f,
                             static_cast<float>(box.top + box.bottom + 1) / 2.0f};
    const float ddx = centre[0] - static_cast<float>(box.left);
    const float ddy = centre[1] - static_cast<float>(box.top);
    const float R = std::sqrt(ddx * ddx + ddy * ddy);
    const size_t n = work.n;
    uchar* covered = work.covered.get();
    uchar* rotated = work.rotated.get();
    float* angles = work.angles.get();

    for (float K = std::max(spacing / 2.0f, width / 2.0f); K <= R; K += spacing) {
        if (!(K > 0.0f)) break;
        const float step = arcStep / K * 180.0f / kPi;
        const float minSpan = minLength * width / K * 180.0f / kPi;
        // The samples along the circle.
        if (!Counted(static_cast<uint64_t>(std::min(static_cast<double>(n),
                                                    std::ceil(360.0 / static_cast<double>(step)))),
                     kCircleNsPerSample))
            return;
        size_t count = 0;
        int on = 0;
        for (float a = 0.0f; a < 360.0f && count < n; a += step) {
            const float ra = Radians(a);
            const int px = static_cast<int>(centre[0] + K * std::cos(ra));
            const int py = static_cast<int>(centre[1] + K * std::sin(ra));
            covered[count] = Above(source, box, px, py) ? 1 : 0;
            angles[count] = a;
            on += covered[count];
            ++count;
        }
        const int off = static_cast<int>(count) - on;
        if (on < 2) continue;
        FZBarSegment seg;
        if (off < 2) {
            seg.SetArc(centre, K, 0.0f, 360.0f, width);
            DrawSplit(part, source, seg, roundTips, roundTips);
            if (stopped) return;
            continue;
        }
        size_t first = 0;
        while (covered[first]) ++first;
        const float base = angles[first];
        // The sequence restarts at the first uncovered sample, so that no run wraps past its
        // end; the angles go on past 360 from there.
        for (size_t i = 0; i < count; ++i) {
            rotated[i] = covered[(first + i) % count];
            angles[i] = base + static_cast<float>(i) * step;
        }
        size_t a = 0;
        bool open = false;
        for (size_t i = 1; i < count; ++i) {
            if (!rotated[i]) continue;
            if (!rotated[i - 1]) {
                open = true;
                a = i;
            }
            if (open && (i == count - 1 || !rotated[i + 1])) {
                if (angles[i] - angles[a] >= minSpan) {
                    seg.SetArc(centre, K, angles[a], angles[i], width);
                    DrawSplit(part, source, seg, roundTips, roundTips);
                    if (stopped) return;
                }
                open = false;
            }
        }
    }
}

void FZEffectBar::DrawLine(FZPart& part, FZPart& source, float x0, float y0, float x1, float y1)
{
    const float length = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0));
    if (length < width * minLength) return;
    const int orientation = y0 == y1 ? 0 : (x0 == x1 ? 1 : -1);
    const float p0[2] = {x0, y0}, p1[2] = {x1, y1};
    FZBarSegment seg;
    seg.SetStraight(orientation, p0, p1, width);
    DrawSplit(part, source, seg, roundTips, roundTips);
}

void FZEffectBar::DrawSplit(FZPart& part, FZPart& source, FZBarSegment& seg, int tipStart,
                            int tipEnd)
{
    // A bar without width has no cross-section, and its dashes would have no length to divide
    // the bar by.
    if (!(width > 0.0f) || !std::isfinite(width)) return;
    if (seg.type == 2) seg.NormalizeAngles();
    const float L = seg.GetLength();
    if (L < width * minLength) return;

    const bool full = seg.IsFullCircle() != 0;
    int n = 1;
    float dash = L, g = 0.0f;
    if (split) {
        dash = width * dashLength;
        g = std::min(width * dashLength, width * gap);
        const float total = full ? L : L + g;
        const double q = static_cast<double>(total / (dash + g) + 0.5f);
        n = dash + g > 0.0f && std::isfinite(q) ? static_cast<int>(std::min(q, kMaxDashes)) : 1;
        if (n > 1) dash = full ? L / n - g : (L - (n - 1) * g) / n;
    }
    if (full) {
        seg.startAngle = NextRandom() * 180.0f;
        seg.endAngle = seg.startAngle + 360.0f;
    }
    if (n <= 1) {
        DrawSegment(part, source, seg, tipStart, tipEnd);
        return;
    }
    const FZBarSegment parent = seg;
    if (parent.type == 1) {
        const float dx = parent.x1 - parent.x0, dy = parent.y1 - parent.y0;
        const float len = std::sqrt(dx * dx + dy * dy);
        const float ux = dx / len, uy = dy / len;
        for (int i = 0; i < n && !stopped; ++i) {
            const float s = static_cast<float>(i) * (dash + g);
            const float p0[2] = {parent.x0 + s * ux, parent.y0 + s * uy};
            const float p1[2] = {p0[0] + dash * ux, p0[1] + dash * uy};
            FZBarSegment piece;
            piece.SetStraight(parent.orientation, p0, p1, width);
            DrawSegment(part, source, piece, tipStart, tipEnd);
        }
    } else {
        const float centre[2] = {parent.cx, parent.cy};
        const float span = dash / parent.radius * 180.0f / kPi;
        for (int i = 0; i < n && !stopped; ++i) {
            const float start = parent.startAngle +
                                static_cast<float>(i) * (g + dash) / parent.radius * 180.0f / kPi;
            FZBarSegment piece;
            piece.SetArc(centre, parent.radius, start, start + span, width);
            DrawSegment(part, source, piece, tipStart, tipEnd);
        }
    }
}

void FZEffectBar::DrawSegment(FZPart& part, FZPart& source, FZBarSegment& seg, int tipStart,
                              int tipEnd)
{
    if (stopped) return;
    if (!Counted(1, kSegmentNs)) return;
    if (seg.type == 2) seg.NormalizeAngles();
    seg.SampleColor(source);
    const int N = antialias ? (seg.type == 2 ? 6 : 4) : 1;
    const double sampleNs = seg.type == 2
                                ? kArcNsPerSample
                                : (seg.orientation == -1 ? kSlantNsPerSample : kBarNsPerSample);
    int w, h;
    part.GetSize(w, h);
    FRect rect;
    seg.GetBoundsRect(rect);
    if (rect.IntersectBounds(0, 0, w - 1, h - 1)) {
        const float inv = 1.0f / static_cast<float>(N);
        for (int y = rect.top; y <= rect.bottom; ++y) {
            // A ring's box is nearly all the disc inside it: only its band is visited, a row at
            // a time, each row's samples counted before they are taken.
            int runs[4];
            const int n = ReachedRuns(seg, y, rect.left, rect.right, runs);
            uint64_t pixels = 0;
            for (int r = 0; r < n; ++r)
                pixels += static_cast<uint64_t>(runs[2 * r + 1] - runs[2 * r] + 1);
            if (pixels == 0) continue;
            if (!Counted(pixels * static_cast<uint64_t>(N * N), sampleNs)) return;
            for (int r = 0; r < n; ++r)
                for (int x = runs[2 * r]; x <= runs[2 * r + 1]; ++x) {
                    int hits = 0;
                    float sum = 0.0f;
                    for (int m = 0; m < N; ++m) {
                        const float sy =
                            static_cast<float>(y) + (static_cast<float>(m) + 0.5f) * inv;
                        for (int k = 0; k < N; ++k) {
                            const float sx =
                                static_cast<float>(x) + (static_cast<float>(k) + 0.5f) * inv;
                            float z;
                            if (seg.HeightAt(sx, sy, z)) {
                                ++hits;
                                sum += z;
                            }
                        }
                    }
                    if (hits == 0) continue;
                    const uchar rate = static_cast<uchar>(static_cast<float>(hits) /
                                                          static_cast<float>(N * N) * 255.0f);
                    part.BlendPixel(x, y, sum / static_cast<float>(hits), rate, seg.rgb);
                }
        }
    }
    if (roundTips == 1) {
        const float hw = seg.width / 2.0f;
        // Each tip's box, with 3 x 3 samples a pixel when antialiased.
        const uint64_t tipWork = (antialias ? 9u : 1u);
        FShapeDome tip;
        if (tipStart) {
            if (!Counted(
                    BoxPixels(w, h, seg.x0 - hw, seg.y0 - hw, seg.x0 + hw, seg.y0 + hw) * tipWork,
                    kTipNsPerSample))
                return;
            tip.SetEllipse(seg.x0, seg.y0, seg.z, hw, hw, hw);
            part.DrawDome(tip, antialias, 255, seg.rgb);
        }
        if (tipEnd) {
            if (!Counted(
                    BoxPixels(w, h, seg.x1 - hw, seg.y1 - hw, seg.x1 + hw, seg.y1 + hw) * tipWork,
                    kTipNsPerSample))
                return;
            tip.SetEllipse(seg.x1, seg.y1, seg.z, hw, hw, hw);
            part.DrawDome(tip, antialias, 255, seg.rgb);
        }
    }
}

int FZEffectBar::GetAffectedRect(FZPart& part, FRect& out)
{
    FRect box;
    if (!part.GetRateRows() || !part.GetImage().GetBoundingRect(box)) return 0;
    float L = static_cast<float>(box.left), T = static_cast<float>(box.top);
    float R = static_cast<float>(box.right + 1), B = static_cast<float>(box.bottom + 1);
    const float hw = width / 2.0f;
    const bool horizontalSides = direction == 0 || direction == 2 || direction == 3 ||
                                 direction == 4 || (direction == 1 && roundTips == 1);
    const bool verticalSides = direction == 1 || direction == 2 || direction == 3 ||
                               direction == 4 || (direction == 0 && roundTips == 1);
    if (horizontalSides) {
        T -= hw;
        B += hw;
    }
    if (verticalSides) {
        L -= hw;
        R += hw;
    }
    auto truncBound = [](float v) {
        return static_cast<int>(std::clamp(static_cast<double>(v), -1e9, 1e9));
    };
    FRect r{truncBound(L), truncBound(T), truncBound(R) + 1, truncBound(B) + 1};
    r.Inflate(1);
    out = r;
    return 1;
}
