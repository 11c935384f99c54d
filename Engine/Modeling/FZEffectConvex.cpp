#include "FZEffectConvex.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "FAllocate.h"
#include "FProfileCurve.h"
#include "FRect.h"
#include "FZPart.h"
#include "WorkBudget.h"

namespace {
// What one counted unit of this file's loops takes, in nanoseconds of one processor.
constexpr double kWorkNsPerUnit = 8.0;
}  // namespace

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
    std::vector<float> data;
    std::vector<float*> rows;
    if (!AllocateTable(data, static_cast<size_t>(w) * static_cast<size_t>(h)) ||
        !AllocateTable(rows, static_cast<size_t>(h)))
        return -2;
    for (int y = 0; y < h; ++y) rows[y] = data.data() + static_cast<size_t>(y) * w;
    const int code = part.GetImage().DistanceField(0, rows.data(), width);
    if (code != 0) return code;
    if (!CountPasses(part, 4, kWorkNsPerUnit)) return kWorkBoundCode;

    const int last = tableCount - 1;
    const float* t = table.get();
    for (int y = 0; y < h; ++y) {
        const uchar* rate = rates[y];
        const float* d = rows[y];
        float* z = zs[y];
        for (int x = 0; x < w; ++x) {
            if (!rate[x]) continue;
            const float dist = d[x] > 0.0f ? d[x] : 0.0f;  // also a distance that is not a number
            const int i0 = dist >= static_cast<float>(last) ? last : static_cast<int>(dist);
            const int i1 = std::min(i0 + 1, last);
            z[x] += t[i0] + (t[i1] - t[i0]) * (dist - static_cast<float>(i0));
        }
    }
    return 0;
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
    const uint64_t bytes = AddBytes(PartCopyBytes(part),
                                    static_cast<uint64_t>(profileCount) * 4u * sizeof(float));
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
    FZPart next;
    if (CopyPartForWork(part, next) != 0) return -2;

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!rates[y][x]) zs[y][x] = 0.0f;

    float offset = 0.0f;
    // Each growth step looks at the pixels of the content's box, weighs the 3 x 3 neighbours of
    // those next to coverage, and copies the canvas (counted as an eighth of an operation a
    // pixel, a copy being that much cheaper than weighing). The copy is counted before the step,
    // the box row by row, so that a width without end stops.
    FWorkTally weighed(kWorkNsPerUnit);
    for (int u = 0; u < steps; ++u) {
        if (!CountWork(GridBytes(w, h, 1) / 8, kWorkNsPerUnit)) return kWorkBoundCode;
        FZImage& now = part.GetImage();
        FZImage& grown = next.GetImage();
        uchar** nowRates = now.GetRateRows();
        float** nowZ = now.GetZRows();
        uchar** grownRates = grown.GetRateRows();
        float** grownZ = grown.GetZRows();
        for (int y = 0; y < h; ++y) {
            std::memcpy(grownRates[y], nowRates[y], static_cast<size_t>(w));
            std::memcpy(grownZ[y], nowZ[y], sizeof(float) * static_cast<size_t>(w));
        }
        // Only pixels next to coverage can grow: elsewhere the 3 x 3 mean coverage is 0.
        FRect box;
        if (now.GetBoundingRect(box)) {
            const int r0 = std::max(box.top - 1, 0), r1 = std::min(box.bottom + 1, h - 1);
            const int c0 = std::max(box.left - 1, 0), c1 = std::min(box.right + 1, w - 1);
            for (int y = r0; y <= r1; ++y) {
                if (!weighed.Add(static_cast<uint64_t>(c1 - c0 + 1))) return kWorkBoundCode;
                for (int x = c0; x <= c1; ++x) {
                    if (grownRates[y][x] == 255) continue;
                    float meanZ;
                    uchar meanRate;
                    now.MeanZInRect(FRect{x - 1, y - 1, x + 1, y + 1}, meanZ, meanRate);
                    if (meanRate == 0) continue;
                    weighed.Add(9);
                    float a = static_cast<float>(nowRates[y][x]);
                    for (int dy = -1; dy <= 1; ++dy) {
                        const int yy = y + dy;
                        if (yy < 0 || yy >= h) continue;
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int xx = x + dx;
                            if (xx < 0 || xx >= w) continue;
                            const float weight = (dx != 0 && dy != 0) ? kCornerWeight : kEdgeWeight;
                            a += weight * static_cast<float>(nowRates[yy][xx]);
                        }
                    }
                    if (a <= 2.0f) a = 0.0f;
                    grownRates[y][x] = static_cast<uchar>(std::min(a, 255.0f));
                    grownZ[y][x] = meanZ;
                }
            }
        }
        now.Swap(grown);
        const float from = static_cast<float>(static_cast<double>(width) * u / steps);
        const float to = static_cast<float>(static_cast<double>(width) * (u + 1) / steps);
        const float dz = profile.ValueAt(from) - profile.ValueAt(to);
        now.AddZ(dz, 1);
        offset += dz;
    }
    part.GetImage().AddZWhereCovered(table[0] - offset);
    return weighed.Flush() ? 0 : kWorkBoundCode;
}
