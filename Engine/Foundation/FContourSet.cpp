#include "FContourSet.h"

#include <cmath>

#include "CountedRows.h"
#include "FAllocate.h"
#include "WorkCount.h"

namespace {

// Every contour set outlines the same level; a pixel is inside when its value is above it (so a
// NaN value counts as outside).
constexpr float kIsoLevel = 0.5f;
constexpr int kGrowBy = 10;

// What the building costs, in weighed units (WorkCount.h): a pixel classified (each of the two
// passes), a lattice corner scanned, a step of an outline walked, a point of it refined. The
// walk and the refining count every few tens of thousands of steps, so that a long outline is
// no long stretch either.
constexpr double kClassifyNsPerPixel = 0.5;
constexpr double kScanNsPerCorner = 0.5;
constexpr double kTraceNsPerStep = 6.0;
constexpr double kRefineNsPerPoint = 30.0;
constexpr long long kStepsPerCount = 1 << 15;

bool IsInside(float v) { return v > kIsoLevel; }

// Corner neighbourhood indices, in the order of GetCornerPixels.
enum { kDownRight = 0, kDownLeft = 1, kUpLeft = 2, kUpRight = 3 };

// The point between a and b (values va, vb) where the level is crossed.
void Crossing(float ax, float ay, float va, float bx, float by, float vb, FPolyline& out,
              int* status)
{
    float w = 0.5f;
    if (va != vb && (va <= kIsoLevel || vb <= kIsoLevel)) {
        w = (kIsoLevel - va) / (vb - va);
        w = std::clamp(w, 0.0f, 1.0f);
    }
    if (*status == 0) *status = out.AddPoint(ax + w * (bx - ax), ay + w * (by - ay));
}

}  // namespace

// ---- Ownership ----

FContourSet::FContourSet(const FContourSet& other) { *this = other; }

FContourSet::FContourSet(FContourSet&& other) noexcept
    : count(other.count), lines(std::move(other.lines)), capacity_(other.capacity_)
{
    other.count = other.capacity_ = 0;
}

FContourSet& FContourSet::operator=(const FContourSet& other)
{
    if (this == &other) return *this;
    std::unique_ptr<FPolyline[]> copy;
    if (other.count > 0) {
        copy.reset(new (std::nothrow) FPolyline[(size_t)other.count]);
        for (int i = 0; copy && i < other.count; i++) {
            copy[i] = other.lines[i];
            if (copy[i].count != other.lines[i].count) copy.reset();
        }
        if (!copy) {
            Free();
            return *this;
        }
    }
    lines = std::move(copy);
    count = capacity_ = other.count;
    return *this;
}

FContourSet& FContourSet::operator=(FContourSet&& other) noexcept
{
    if (this == &other) return *this;
    count = other.count;
    capacity_ = other.capacity_;
    lines = std::move(other.lines);
    other.count = other.capacity_ = 0;
    return *this;
}

void FContourSet::Free()
{
    lines.reset();
    count = capacity_ = 0;
}

int FContourSet::Append(FPolyline&& line)
{
    if (count == INT_MAX) return -2;
    if (!GrowArray(count, count + 1, &capacity_, lines, kGrowBy)) return -2;
    lines[count++] = std::move(line);
    return 0;
}

int FContourSet::GetPolyline(int i, FPolyline& out) const
{
    if (i < 0 || i >= count) return -3;
    out = lines[i];
    return out.count == lines[i].count ? 0 : -2;
}

// ---- Building ----

int FContourSet::Build(int width, int height, const float* const* rows)
{
    Free();
    if (width < 1 || height < 1 || !rows) return -4;
    for (int r = 0; r < height; r++)
        if (!rows[r]) return -4;

    size_t pixels = (size_t)width * (size_t)height;
    size_t corners = ((size_t)width + 1) * ((size_t)height + 1);
    std::unique_ptr<unsigned char[]> classes = NewTableForOverwrite<unsigned char>(pixels);
    if (!classes) return -2;

    // Inside flags first (the table's first touch), then the pixels whose eight neighbours are
    // all on the grid and inside become class 2; comparing bytes keeps this pass cheap on large
    // grids. Both go a counted band of rows at a time.
    if (!ForCountedRows(0, height - 1, width, kClassifyNsPerPixel + FreshNsPerByte(pixels),
                        [&](int r0, int r1) {
                            for (int r = r0; r <= r1; r++) {
                                unsigned char* out = classes.get() + (size_t)r * width;
                                for (int c = 0; c < width; c++)
                                    out[c] = IsInside(rows[r][c]) ? 1 : 0;
                            }
                        }))
        return kWorkBoundCode;
    if (!ForCountedRows(1, height - 2, width, kClassifyNsPerPixel, [&](int r0, int r1) {
            for (int r = r0; r <= r1; r++) {
                const unsigned char* above = classes.get() + (size_t)(r - 1) * width;
                unsigned char* row = classes.get() + (size_t)r * width;
                const unsigned char* below = row + width;
                for (int c = 1; c + 1 < width; c++) {
                    if (row[c] && above[c - 1] && above[c] && above[c + 1] && row[c - 1] &&
                        row[c + 1] && below[c - 1] && below[c] && below[c + 1])
                        row[c] = 2;
                }
            }
        }))
        return kWorkBoundCode;
    // Zeroed a counted band at a time where it is large.
    std::unique_ptr<unsigned char[]> visited = NewTable<unsigned char>(corners);
    if (!visited) return MemoryOrBoundCode();

    // Every outline has horizontal lattice edges, and a traced edge marks the corner at its left
    // end, so the scan meets each outline once, at its first horizontal edge.
    FPolyline traced;
    int status = 0;
    const bool scanned = ForCountedRows(0, height, (int64_t)width + 1, kScanNsPerCorner,
                                        [&](int r0, int r1) {
        for (int r = r0; r <= r1 && status == 0; r++) {
            for (int c = 0; c <= width && status == 0; c++) {
                size_t corner = (size_t)r * ((size_t)width + 1) + c;
                if (visited[corner]) continue;
                visited[corner] = 1;
                bool below = c < width && r < height && classes[(size_t)r * width + c] != 0;
                bool above = c < width && r > 0 && classes[(size_t)(r - 1) * width + c] != 0;
                if (below == above) continue;
                status = TraceOutline(c, r, below ? 1 : 0, width, height, classes.get(),
                                      visited.get(), traced);
                FPolyline refined;
                if (status == 0) status = RefineOutline(width, height, rows, traced, refined);
                // The set doubles as it fills here: a part of many specks has tens of
                // thousands of outlines, which growing by ten at a time moves over and over.
                if (status == 0 && count == capacity_ && count < INT_MAX &&
                    !GrowArray(count, count + 1, &capacity_, lines, std::max(kGrowBy, count)))
                    status = -2;
                if (status == 0) status = Append(std::move(refined));
            }
        }
    });
    if (status != 0) return status;
    return scanned ? 0 : kWorkBoundCode;
}

void FContourSet::GetCornerPixels(int col, int row, const unsigned char* classes, int width,
                                  int height, char out[4])
{
    const int cols[4] = {col, col - 1, col - 1, col};
    const int rws[4] = {row, row, row - 1, row - 1};
    for (int k = 0; k < 4; k++) {
        int c = cols[k], r = rws[k];
        out[k] =
            (c >= 0 && c < width && r >= 0 && r < height && classes[(size_t)r * width + c] != 0)
                ? 1
                : 0;
    }
}

int FContourSet::TraceOutline(int startCol, int startRow, int reverse, int width, int height,
                              const unsigned char* classes, unsigned char* visited, FPolyline& out)
{
    // Directions: 0 = +x, 1 = +y (down a row), 2 = -x, 3 = -y. The edge leaving a corner in
    // direction k lies between these two of its four pixels.
    static const int kEdgePixels[4][2] = {
        {kUpRight, kDownRight}, {kDownRight, kDownLeft}, {kDownLeft, kUpLeft}, {kUpLeft, kUpRight}};
    static const int kStepX[4] = {1, 0, -1, 0};
    static const int kStepY[4] = {0, 1, 0, -1};
    const size_t stride = (size_t)width + 1;

    out.count = 0;
    out.SetOpen();
    if (out.AddPoint((float)startCol, (float)startRow) != 0) return -2;
    if (out.AddPoint((float)(startCol + 1), (float)startRow) != 0) return -2;
    visited[(size_t)startRow * stride + startCol] = 1;
    int c = startCol + 1, r = startRow, d = 0;
    // An outline never uses a lattice edge twice, which bounds the walk even on inconsistent
    // classes.
    const long long maxSteps = 2LL * ((long long)width + 1) * ((long long)height + 1) + 4;
    for (long long step = 0;; step++) {
        if (step > maxSteps) return -1;
        // Counted as it goes, a lot of steps at a time: a short outline's steps with the last.
        if (step > 0 && step % kStepsPerCount == 0 && !CountWork(kStepsPerCount, kTraceNsPerStep))
            return kWorkBoundCode;
        char px[4];
        GetCornerPixels(c, r, classes, width, height, px);
        auto boundary = [&px](int k) { return px[kEdgePixels[k][0]] != px[kEdgePixels[k][1]]; };
        int left = (d + 1) & 3, right = (d + 3) & 3;
        if (boundary(left))
            d = left;
        else if (boundary(d) && !boundary(right))
            ;
        else
            d = right;
        if (d == 0) visited[(size_t)r * stride + c] = 1;
        c += kStepX[d];
        r += kStepY[d];
        if (d == 2) visited[(size_t)r * stride + c] = 1;
        if (c == startCol && r == startRow) {
            if (!CountWork(uint64_t(step % kStepsPerCount + 1), kTraceNsPerStep))
                return kWorkBoundCode;
            break;
        }
        if (out.AddPoint((float)c, (float)r) != 0) return -2;
    }
    out.SetClosed();
    if (reverse) out.Reverse();
    return 0;
}

int FContourSet::RefineOutline(int width, int height, const float* const* rows,
                               const FPolyline& traced, FPolyline& out)
{
    auto value = [&](float x, float y) {
        return GetCellValue((int)x, (int)y, rows, width, height);
    };
    FPolyline result;
    int n = traced.count;
    int status = 0;
    for (int i = 0; i < n && status == 0; i++) {
        if (i % kStepsPerCount == 0 &&
            !CountWork((uint64_t)std::min<long long>(kStepsPerCount, n - i), kRefineNsPerPoint))
            return kWorkBoundCode;
        int i0 = i == 0 ? n - 1 : i - 1;
        int i2 = i + 1 < n ? i + 1 : 0;
        float x0 = traced.x[i0], y0 = traced.y[i0];
        float x1 = traced.x[i], y1 = traced.y[i];
        float x2 = traced.x[i2], y2 = traced.y[i2];
        if (std::fabs(x2 - x0) > 0.5f && std::fabs(y2 - y0) > 0.5f) {
            // The walk turns here: cross between the two pixel centres meeting diagonally at it.
            float mx = (x0 + x2) / 2.0f, my = (y0 + y2) / 2.0f;
            float fx = 2.0f * x1 - mx, fy = 2.0f * y1 - my;
            Crossing(mx, my, value(mx, my), fx, fy, value(fx, fy), result, &status);
        }
        float ax, ay, bx, by;
        if (std::fabs(y2 - y1) >= 0.5f) {
            ay = by = (y1 + y2) / 2.0f;
            ax = x1 - 0.5f;
            bx = x1 + 0.5f;
        } else {
            ax = bx = (x1 + x2) / 2.0f;
            ay = y1 - 0.5f;
            by = y1 + 0.5f;
        }
        Crossing(ax, ay, value(ax, ay), bx, by, value(bx, by), result, &status);
    }
    if (status != 0) return status;
    result.SetClosed();
    result.RemoveNearDuplicates(0.01f);
    out = std::move(result);
    return 0;
}

// ---- Cell helpers ----

float FContourSet::GetCellValue(int col, int row, const float* const* rows, int width, int height)
{
    if (col < 0 || col >= width || row < 0 || row >= height) return 0.0f;
    return rows[row][col];
}

int FContourSet::IsIsoEdgeCell(int col, int row, int width, int height, const float* const* rows)
{
    if (col < 0 || col >= width || row < 0 || row >= height) return 0;
    bool inside = IsInside(rows[row][col]);
    for (int dr = -1; dr <= 1; dr++) {
        for (int dc = -1; dc <= 1; dc++) {
            if (dr == 0 && dc == 0) continue;
            int r = row + dr, c = col + dc;
            bool onGrid = r >= 0 && r < height && c >= 0 && c < width;
            if (inside && (!onGrid || !IsInside(rows[r][c]))) return 1;
            if (!inside && onGrid && IsInside(rows[r][c])) return 1;
        }
    }
    return 0;
}

float FContourSet::SampleCellBox(float x, float y, const float* const* rows, int width, int height)
{
    float left = std::max(x - 0.5f, 0.0f), right = std::min(x + 0.5f, (float)width);
    float top = std::max(y - 0.5f, 0.0f), bottom = std::min(y + 0.5f, (float)height);
    float sum = 0.0f;
    if (left < right && top < bottom) {
        for (int r = (int)top; r < height && (float)r < bottom; r++) {
            float h = std::min(bottom, (float)(r + 1)) - std::max(top, (float)r);
            if (h <= 0.0f) continue;
            for (int c = (int)left; c < width && (float)c < right; c++) {
                float w = std::min(right, (float)(c + 1)) - std::max(left, (float)c);
                if (w > 0.0f) sum += w * h * rows[r][c];
            }
        }
    }
    return std::min(sum + 0.001f, 1.0f);
}
