#include "FZEffectTwist.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "CountedRows.h"
#include "FAllocate.h"
#include "FEaseCurve.h"
#include "FRect.h"
#include "FZPart.h"
#include "WorkBudget.h"

namespace {

constexpr int kSub = 8;                  // sub-rows (and sub-columns) per pixel
constexpr int kCells = kSub * kSub;      // cells per pixel
constexpr int kValues = 5;               // height, R, G, B, coverage
constexpr double kEnginePi = 3.141759;

}  // namespace

FZEffectTwist::FZEffectTwist() : mode(0), leftAngle(-45.0f), centreAngle(0.0f), rightAngle(45.0f)
{
}

void FZEffectTwist::Set(int newMode, float newLeftAngle, float newCentreAngle, float newRightAngle)
{
    mode = newMode;
    leftAngle = newLeftAngle;
    centreAngle = newCentreAngle;
    rightAngle = newRightAngle;
}

int FZEffectTwist::Apply(FZPart& part)
{
    if (mode != 0) return -4;
    FRect box;
    if (!part.GetRateRows() || !part.GetZRows() || !part.GetImage().GetBoundingRect(box)) return 0;
    int w, h;
    part.GetSize(w, h);

    // A turned column reaches no row outside the covered box's rows: the cells are held for
    // those rows alone (and a row more on either side, which rounding may reach).
    const int firstRow = std::max(box.top - 1, 0), lastRow = std::min(box.bottom + 1, h - 1);
    const int rowsHeld = lastRow - firstRow + 1;
    // The source copy and the column buffer are had before the part is cleared.
    const uint64_t columnBytes = GridBytes(rowsHeld, kCells * kValues, sizeof(float));
    if (!FitsWorkBudget(AddBytes(PartCopyBytes(part), columnBytes))) return -2;
    std::vector<float> cells;
    if (!AllocateTable(cells, static_cast<size_t>(rowsHeld) * kCells * kValues))
        return MemoryOrBoundCode();
    // The copy (its normal table zeroed for work) and the clearing below count themselves.
    FZPart source;
    const int copied = source.CopyForWork(part);
    if (copied != 0) return copied;

    const float cx = static_cast<float>(box.left + box.right + 1) * 0.5f;
    const float cy = static_cast<float>(box.top + box.bottom + 1) * 0.5f;
    part.ClearAll();

    FEaseCurve toCentre, toRight;
    toCentre.Set(static_cast<float>(box.left), leftAngle, cx, centreAngle);
    toRight.Set(cx, centreAngle, static_cast<float>(box.right + 1), rightAngle);

    uchar** srcRates = source.GetRateRows();
    float** srcZ = source.GetZRows();
    uchar** srcColours = source.GetColorRows();
    uchar** rates = part.GetRateRows();
    float** zs = part.GetZRows();
    uchar** colours = part.GetColorRows();

    // A row of a column: its cells cleared, the covered pixel's eight sub-rows laid into them
    // and the cells folded into a pixel.
    constexpr double kColumnRowNs = 155.0;
    for (int x = box.left; x <= box.right; ++x) {
        if (!CountWork(static_cast<uint64_t>(rowsHeld), kColumnRowNs)) return kWorkBoundCode;
        const float px = static_cast<float>(x) + 0.5f;
        const float a = cx > px ? toCentre.GetValue(px) : toRight.GetValue(px);
        const float theta = static_cast<float>(a * kEnginePi / 180.0);
        const float c = std::cos(theta), s = std::sin(theta);

        for (size_t i = 0; i < cells.size(); i += kValues) {
            cells[i] = -1e10f;
            cells[i + 1] = cells[i + 2] = cells[i + 3] = cells[i + 4] = 0.0f;
        }
        for (int y = box.top; y <= box.bottom; ++y) {
            const uchar r = srcRates[y][x];
            if (!r) continue;
            const float z = srcZ[y][x];
            float rgb[3] = {0.0f, 0.0f, 0.0f};
            if (srcColours)
                for (int k = 0; k < 3; ++k)
                    rgb[k] = static_cast<float>(srcColours[y][3 * x + k] / 255.0);
            const float coverage = static_cast<float>(r / 255.0);
            for (int sub = 0; sub < kSub; ++sub) {
                const float A = static_cast<float>(y) + (static_cast<float>(sub) + 0.5f) * 0.125f - cy;
                const float B = cy + A * c;
                // A sample below row 0 (or not a number) lies outside the canvas; truncation
                // toward zero alone would fold it into row 0 with a negative sub-row.
                if (!(B >= 0.0f) || !(B < static_cast<float>(h))) continue;
                const int row = static_cast<int>(B);
                if (row < firstRow || row > lastRow) continue;
                const int subRow = static_cast<int>(8.0f * B) % kSub;
                const float E = z + A * s;
                float* cell =
                    cells.data() +
                    (static_cast<size_t>(row - firstRow) * kCells + subRow * kSub) * kValues;
                for (int k = 0; k < kSub; ++k, cell += kValues) {
                    if (!(cell[0] <= E)) continue;
                    cell[0] = E;
                    cell[1] = rgb[0];
                    cell[2] = rgb[1];
                    cell[3] = rgb[2];
                    cell[4] = coverage;
                }
            }
        }
        for (int row = firstRow; row <= lastRow; ++row) {
            const float* cell =
                cells.data() + static_cast<size_t>(row - firstRow) * kCells * kValues;
            float W = 0.0f, sumZ = 0.0f, sumRgb[3] = {0.0f, 0.0f, 0.0f};
            for (int k = 0; k < kCells; ++k, cell += kValues) {
                const float cov = cell[4];
                if (cov == 0.0f) continue;
                W += cov;
                sumZ += cov * cell[0];
                for (int j = 0; j < 3; ++j) sumRgb[j] += cov * cell[1 + j];
            }
            if (!(W > 0.0f)) continue;
            const float rate = W / 64.0f * 255.0f;
            rates[row][x] = static_cast<uchar>(rate >= 255.0f ? 255.0f : rate);
            zs[row][x] = sumZ / W;
            if (colours)
                for (int j = 0; j < 3; ++j) {
                    const float v = sumRgb[j] / W * 255.0f;
                    colours[row][3 * x + j] = static_cast<uchar>(v >= 255.0f ? 255.0f : (v > 0.0f ? v : 0.0f));
                }
        }
    }
    return 0;
}
