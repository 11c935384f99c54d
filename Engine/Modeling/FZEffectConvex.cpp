#include "FZEffectConvex.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "CountedRows.h"
#include "CoverageBox.h"
#include "FAllocate.h"
#include "FProfileCurve.h"
#include "FRect.h"
#include "FZPart.h"
#include "WorkBudget.h"

namespace {

// Weights of the 3 x 3 growth kernel: the pixel and its edge neighbours, the corners.
constexpr float kEdgeWeight = 0.125f;
constexpr float kCornerWeight = 0.09625f;
// The skirt profile is steeper than the table by this factor.
constexpr float kSkirtScale = 3.4423409f;

}  // namespace

FZEffectConvex::FZEffectConvex() : mode(0), width(0), tableCount(0), colorMask(0) {}

FZEffectConvex::~FZEffectConvex() = default;

int FZEffectConvex::SetProfile(const FProfileCurve& curve)
{
    if (curve.GetCount() <= 0) return -4;
    float lastX = 0.0f, lastY = 0.0f;
    curve.GetPoint(curve.GetCount() - 1, lastX, lastY);
    if (!(lastX > 0.0f) || !std::isfinite(lastX)) return -4;
    // The table has width + 1 entries; a width beyond an int's range cannot be held.
    if (lastX >= static_cast<float>(INT_MAX / 2)) return -2;
    const int newWidth = static_cast<int>(lastX);
    const int newCount = newWidth + 1;
    if (!FitsWorkBudget(static_cast<uint64_t>(newCount) * sizeof(float))) return -2;
    std::unique_ptr<float[]> newTable(new (std::nothrow) float[newCount]);
    if (!newTable) return -2;
    for (int i = 0; i <= newWidth; ++i) newTable[i] = curve.ValueAt(static_cast<float>(i));
    table = std::move(newTable);
    width = newWidth;
    tableCount = newCount;
    return 0;
}

int FZEffectConvex::SetTable(int count, const float* values)
{
    if (count <= 0 || !values) return -4;
    if (!FitsWorkBudget(static_cast<uint64_t>(count) * sizeof(float))) return -2;
    std::unique_ptr<float[]> newTable(new (std::nothrow) float[count]);
    if (!newTable) return -2;
    std::memcpy(newTable.get(), values, sizeof(float) * static_cast<size_t>(count));
    table = std::move(newTable);
    tableCount = count;
    width = count - 1;
    return 0;
}

int FZEffectConvex::Apply(FZPart& part)
{
    if (width <= 0) return -4;
    if (!table || tableCount <= 0) return -8;
    return mode == 0 ? ApplyInside(part) : ApplySkirt(part);
}

int FZEffectConvex::ApplyInside(FZPart& part)
{
    uchar** rates = part.GetRateRows();
    float** zs = part.GetZRows();
    if (!rates || !zs) return -11;
    int w, h;
    part.GetSize(w, h);
    if (w <= 0 || h <= 0) return 0;
    if (!FitsWorkBudget(AddBytes(GridBytes(w, h, sizeof(float)), GridBytes(1, h, sizeof(void*)))))
        return -2;
    // The distance field's grid (its zeroing counts itself); the field counts its set-up and
    // its sweeps.
    std::vector<float> data;
    std::vector<float*> rows;
    if (!AllocateTable(data, static_cast<size_t>(w) * static_cast<size_t>(h)) ||
        !AllocateTable(rows, static_cast<size_t>(h)))
        return MemoryOrBoundCode();
    for (int y = 0; y < h; ++y) rows[y] = data.data() + static_cast<size_t>(y) * w;
    const int code = part.GetImage().DistanceField(0, rows.data(), width);
    if (code != 0) return code;

    // Only covered heights change.
    FRect box;
    if (!part.GetImage().GetBoundingRect(box)) return 0;
    const int last = tableCount - 1;
    const float* t = table.get();
    // A pixel of the covered box: the profile at its distance.
    constexpr double kProfileNsPerPixel = 2.5;
    const bool done = ForCountedRows(
        box.top, box.bottom, box.right - box.left + 1, kProfileNsPerPixel, [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y) {
                const uchar* rate = rates[y];
                const float* d = rows[y];
                float* z = zs[y];
                for (int x = box.left; x <= box.right; ++x) {
                    if (!rate[x]) continue;
                    // Also a distance that is not a number.
                    const float dist = d[x] > 0.0f ? d[x] : 0.0f;
                    const int i0 = dist >= static_cast<float>(last) ? last : static_cast<int>(dist);
                    const int i1 = std::min(i0 + 1, last);
                    z[x] += t[i0] + (t[i1] - t[i0]) * (dist - static_cast<float>(i0));
                }
            }
        });
    return done ? 0 : kWorkBoundCode;
}

int FZEffectConvex::ApplySkirt(FZPart& part)
{
    uchar** rates = part.GetRateRows();
    float** zs = part.GetZRows();
    if (!rates || !zs) return -11;
    int w, h;
    part.GetSize(w, h);
    if (w <= 0 || h <= 0) return 0;

    const int steps = static_cast<int>(static_cast<double>(width) / 0.575);
    const int profileWidth = std::min(width, tableCount - 1);
    const int profileCount = profileWidth + 1;

    // Every allocation comes before the first change: the working profile and one copy of the
    // part, reused as the next state of every growth step.
    const uint64_t bytes =
        AddBytes(PartCopyBytes(part), static_cast<uint64_t>(profileCount) * 4u * sizeof(float));
    if (!FitsWorkBudget(bytes)) return -2;
    std::vector<float> xs, ys;
    if (!AllocateTable(xs, static_cast<size_t>(profileCount)) ||
        !AllocateTable(ys, static_cast<size_t>(profileCount)))
        return -2;
    for (int t = 0; t < profileCount; ++t) {
        xs[t] = static_cast<float>(t);
        ys[t] = kSkirtScale * table[t];
    }
    FProfileCurve profile;
    if (profile.SetPoints(profileCount, xs.data(), ys.data()) != 0) return -2;
    // The copy, its normal table zeroed for work, counts itself.
    FZPart next;
    const int copied = next.CopyForWork(part);
    if (copied != 0) return copied;

    // Uncovered heights become 0, in the part and in the copy alike, so that the two agree
    // everywhere before the first step.
    // A pixel of the canvas, cleared in both.
    constexpr double kClearNsPerPixel = 1.2;
    float** nextZ = next.GetZRows();
    if (!ForCountedRows(0, h - 1, w, kClearNsPerPixel, [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y)
                for (int x = 0; x < w; ++x)
                    if (!rates[y][x]) zs[y][x] = nextZ[y][x] = 0.0f;
        }))
        return kWorkBoundCode;

    // A step grows the coverage by a pixel at most: it visits the covered box grown by one,
    // writes the next state there alone and finds the next box as it writes. The next state's
    // canvas already agrees with this one outside the box the step before visited, so only that
    // box is copied into it first.
    // A pixel of the box copied, of the box visited, and of the heights lowered after a step.
    constexpr double kCopyNsPerPixel = 0.5;
    constexpr double kVisitNsPerPixel = 0.25;
    constexpr double kLowerNsPerPixel = 1.5;
    // A pixel not wholly covered: the mean of its 3 x 3 neighbours, and where they hold any
    // coverage their weighed coverage.
    constexpr double kGrowNsPerPixel = 29.0;
    FRect box{0, 0, -1, -1};
    part.GetImage().GetBoundingRect(box);
    FRect visited{0, 0, -1, -1};
    float offset = 0.0f;
    for (int u = 0; u < steps; ++u) {
        FZImage& now = part.GetImage();
        FZImage& grown = next.GetImage();
        uchar** nowRates = now.GetRateRows();
        float** nowZ = now.GetZRows();
        uchar** grownRates = grown.GetRateRows();
        float** grownZ = grown.GetZRows();
        const int64_t copyWidth = visited.right - visited.left + 1;
        if (!ForCountedRows(
                visited.top, visited.bottom, copyWidth, kCopyNsPerPixel, [&](int y0, int y1) {
                    for (int y = y0; y <= y1; ++y) {
                        std::memcpy(grownRates[y] + visited.left, nowRates[y] + visited.left,
                                    static_cast<size_t>(copyWidth));
                        std::memcpy(grownZ[y] + visited.left, nowZ[y] + visited.left,
                                    sizeof(float) * static_cast<size_t>(copyWidth));
                    }
                }))
            return kWorkBoundCode;
        // Only pixels next to coverage can grow: elsewhere the 3 x 3 mean coverage is 0.
        FRect nextBox{0, 0, -1, -1};
        visited = FRect{0, 0, -1, -1};
        if (box.right >= box.left) {
            visited = FRect{std::max(box.left - 1, 0), std::max(box.top - 1, 0),
                            std::min(box.right + 1, w - 1), std::min(box.bottom + 1, h - 1)};
            const int c0 = visited.left, c1 = visited.right;
            bool stopped = false;
            // The pixels a band weighs are counted (a glance at each) before they are weighed;
            // a band holds as many rows as take a band's time were every pixel of them open.
            const int64_t bandRows = CountedBandRows(c1 - c0 + 1, kGrowNsPerPixel);
            const bool done = ForCountedRows(
                visited.top, visited.bottom, c1 - c0 + 1, kVisitNsPerPixel, [&](int b0, int b1) {
                    for (int y0 = b0; y0 <= b1 && !stopped;
                         y0 = static_cast<int>(std::min<int64_t>(b1, y0 + bandRows - 1)) + 1) {
                        const int y1 = static_cast<int>(std::min<int64_t>(b1, y0 + bandRows - 1));
                        uint64_t open = 0;
                        for (int y = y0; y <= y1; ++y)
                            for (int x = c0; x <= c1; ++x) open += grownRates[y][x] != 255;
                        if (!CountWork(open, kGrowNsPerPixel)) {
                            stopped = true;
                            return;
                        }
                        for (int y = y0; y <= y1; ++y) {
                            for (int x = c0; x <= c1; ++x) {
                                if (grownRates[y][x] == 255) continue;
                                float meanZ;
                                uchar meanRate;
                                now.MeanZInRect(FRect{x - 1, y - 1, x + 1, y + 1}, meanZ, meanRate);
                                if (meanRate == 0) continue;
                                float a = static_cast<float>(nowRates[y][x]);
                                for (int dy = -1; dy <= 1; ++dy) {
                                    const int yy = y + dy;
                                    if (yy < 0 || yy >= h) continue;
                                    for (int dx = -1; dx <= 1; ++dx) {
                                        const int xx = x + dx;
                                        if (xx < 0 || xx >= w) continue;
                                        const float weight =
                                            (dx != 0 && dy != 0) ? kCornerWeight : kEdgeWeight;
                                        a += weight * static_cast<float>(nowRates[yy][xx]);
                                    }
                                }
                                if (a <= 2.0f) a = 0.0f;
                                grownRates[y][x] = static_cast<uchar>(std::min(a, 255.0f));
                                grownZ[y][x] = meanZ;
                            }
                            WidenByRow(grownRates[y], y, c0, c1, nextBox);
                        }
                    }
                });
            if (!done || stopped) return kWorkBoundCode;
        }
        now.Swap(grown);
        box = nextBox;
        const float from = static_cast<float>(static_cast<double>(width) * u / steps);
        const float to = static_cast<float>(static_cast<double>(width) * (u + 1) / steps);
        const float dz = profile.ValueAt(from) - profile.ValueAt(to);
        // Lowered by the coverage, as the whole canvas would be (uncovered pixels keep theirs).
        uchar** lowRates = now.GetRateRows();
        float** lowZ = now.GetZRows();
        if (!ForCountedRows(box.top, box.bottom, box.right - box.left + 1, kLowerNsPerPixel,
                            [&](int y0, int y1) {
                                for (int y = y0; y <= y1; ++y)
                                    for (int x = box.left; x <= box.right; ++x) {
                                        const uchar r = lowRates[y][x];
                                        if (!r) continue;
                                        lowZ[y][x] +=
                                            static_cast<float>(static_cast<float>(r) * dz / 255.0);
                                    }
                            }))
            return kWorkBoundCode;
        offset += dz;
    }
    const float lift = table[0] - offset;
    // A covered pixel of the box raised to the profile's start.
    constexpr double kRaiseNsPerPixel = 1.5;
    uchar** finalRates = part.GetRateRows();
    float** finalZ = part.GetZRows();
    const bool done = ForCountedRows(box.top, box.bottom, box.right - box.left + 1,
                                     kRaiseNsPerPixel, [&](int y0, int y1) {
                                         for (int y = y0; y <= y1; ++y)
                                             for (int x = box.left; x <= box.right; ++x)
                                                 if (finalRates[y][x]) finalZ[y][x] += lift;
                                     });
    return done ? 0 : kWorkBoundCode;
}
