#include "FZEffectNamerakaAndDekoboko.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "CountedRows.h"
#include "FAllocate.h"
#include "FEaseCurve.h"
#include "FMetaballField.h"
#include "FPackedNormal.h"
#include "FRandom.h"
#include "FZPart.h"
#include "WorkBudget.h"
#include "WorkMemory.h"

namespace {

// What the loops of the effect cost, in nanoseconds of one processor, measured with
// bench/ExtremeRequestBench. A pixel of the canvas: its list made (and later freed); written
// back (the work copy, its normals and the counts' table count themselves). The lists take memory
// touched for the first time, most of their cost on a large part; so do the listings.
constexpr double kListsNsPerPixel = 45.0;
constexpr double kWriteNsPerPixel = 2.0;
// A covered pixel's list taken, and a cell of the lattice laid and its plane fitted and its
// colour drawn.
constexpr double kListNs = 60.0;
constexpr double kCellNs = 60.0;
// A pixel of a cell's disc looked at (twice: counted and listed) and a cell listed with a
// covered pixel; a listing weighed for the planes and again for the picture.
constexpr double kDiscNsPerPixel = 1.2;
constexpr double kListNsPerListing = 12.0;
constexpr double kWeighNsPerListing = 6.0;
constexpr double kBlendNsPerListing = 6.0;
// A cell of the lattice counted, laid (besides its fresh memory) and moved to the centre.
constexpr double kLatticeCountNs = 1.0;
constexpr double kLatticeMakeNs = 2.0;
constexpr double kLatticeShiftNs = 1.0;
// A pixel of the square sampled for a cell that no covered pixel weighs, for its height and
// colour and then for its normal: a few sums a pixel, taken as the disc's look at a pixel is
// weighed, twice over.
constexpr double kSquareNsPerPixel = 2.5;

// What the C library keeps beside each small array it hands out (its header and rounding).
constexpr double kBlockOverheadBytes = 16.0;

// Per cell: the weight sum and the weighted sums of position, normal and colour of the covered
// pixels around it.
struct CellSums {
    float weight;
    float x, y, z;
    float nx, ny, nz;
    float r, g, b;
};

// The smooth step from 1 at distance 0 to 0 at the radius.
const FEaseCurve& Falloff()
{
    static const FEaseCurve curve = [] {
        FEaseCurve c;
        c.Set(0.0f, 1.0f, 1.0f, 0.0f);
        return c;
    }();
    return curve;
}

float ByteUnit(uchar c) { return static_cast<float>(c / 255.0); }

// The C library keeps small freed blocks aside and merges all it holds at once, at the next large
// request or free: after the millions of lists' arrays of the largest part that is most of a second
// in one stretch. A large request made after each band has the band's blocks merged there, between
// two turns of the program's hook.
void MergeFreedBlocks()
{
    // Held in a volatile so that the compiler keeps the request.
    void* volatile large = std::malloc(4096);
    std::free(large);
}

// The list of every pixel of a canvas, one block of them: made a band of rows at a time, each
// band counted before it is made (its memory is fresh, and each covered pixel's list takes arrays
// of its own), and freed a band at a time, the program's hook given its turn between bands.
class PixelLists {
public:
    PixelLists() = default;
    PixelLists(const PixelLists&) = delete;
    PixelLists& operator=(const PixelLists&) = delete;
    ~PixelLists()
    {
        if (!lists) return;
        const int64_t band = std::max<int64_t>(1, CountedBandRows(width, kFreeNsPerPixel));
        for (int64_t row = 0; row < made; row += band) {
            const int64_t last = std::min<int64_t>(made, row + band);
            for (int64_t p = row * width; p < last * width; ++p) lists[p].~FIdValueList();
            MergeFreedBlocks();
            PollWork();
        }
        ::operator delete(lists);
    }

    // The lists of a width x height canvas, each with room for counts[p] entries. 0, -2 or
    // kWorkBoundCode (the lists made so far are freed with the holder).
    int Make(int w, int h, const int* counts, double nsPerPixel, double nsPerList)
    {
        width = w;
        lists = static_cast<FIdValueList*>(::operator new(
            sizeof(FIdValueList) * static_cast<size_t>(w) * static_cast<size_t>(h), std::nothrow));
        if (!lists) return -2;
        rows.reset(new (std::nothrow) FIdValueList*[static_cast<size_t>(h)]);
        if (!rows) return -2;
        // A band is as long as its rows take with every pixel listed, the most it can take.
        const int64_t band = CountedBandRows(w, nsPerPixel + nsPerList);
        for (int y0 = 0; y0 < h;) {
            const int y1 = static_cast<int>(std::min<int64_t>(h - 1, y0 + band - 1));
            const int64_t first = int64_t(y0) * w, end = int64_t(y1 + 1) * w;
            uint64_t listed = 0;
            for (int64_t p = first; p < end; ++p) listed += counts[p] > 0;
            if (!CountWork(static_cast<uint64_t>(end - first), nsPerPixel) ||
                !CountWork(listed, nsPerList))
                return kWorkBoundCode;
            for (int y = y0; y <= y1; ++y) {
                rows[y] = lists + int64_t(y) * w;
                for (int x = 0; x < w; ++x) new (rows[y] + x) FIdValueList;
                made = y + 1;
                for (int x = 0; x < w; ++x) {
                    const int n = counts[int64_t(y) * w + x];
                    if (n > 0 && rows[y][x].Reserve(n) != 0) return -2;
                }
                // The C library's time for a row's small arrays follows what it holds, not the
                // band's weight: on a loaded machine a band of them can take seconds, so the
                // program has its turn after every row as well.
                PollWork();
            }
            y0 = y1 + 1;
        }
        return 0;
    }
    FIdValueList** Rows() const { return rows.get(); }

private:
    // Freeing a pixel's list, for the size of a band that is freed between two turns of the hook.
    static constexpr double kFreeNsPerPixel = 20.0;
    FIdValueList* lists = nullptr;
    std::unique_ptr<FIdValueList*[]> rows;
    int width = 0;
    int64_t made = 0;
};

// Calls visit(row, col, cell, distance) for every pixel centre that a cell's disc reaches, cell
// by cell and row by row; the order in which the candidate lists are filled.
// Only the pixels that wanted marks (rows of width bytes, a pixel wanted when not 0) are
// visited; every pixel without it. Each cell's disc is counted as work before it is gone through;
// false once the work is stopped (the visits then end).
template <class Visit>
bool VisitCandidates(float radius, int count, const FPoint3D* cells, int width, int height,
                     const uchar* const* wanted, Visit&& visit)
{
    const float r2 = radius * radius;
    const float fw = static_cast<float>(width), fh = static_cast<float>(height);
    for (int i = 0; i < count; ++i) {
        const float x = cells[i].x, y = cells[i].y;
        const float lowY = std::max(0.0f, y - radius);
        const float highY = std::min(fh, y + radius);
        // Also rejects cells whose coordinates are not numbers.
        if (!(lowY <= highY)) continue;
        const int j0 = static_cast<int>(lowY);
        const int j1 = std::min(static_cast<int>(highY), height - 1);
        const double disc = std::min(2.0 * radius + 2.0, width + 1.0) * (j1 - j0 + 1.0);
        if (!CountWork(static_cast<uint64_t>(std::max(disc, 0.0)), kDiscNsPerPixel)) return false;
        for (int j = j0; j <= j1; ++j) {
            const float dy = j + 0.5f - y;
            const float m = dy * dy;
            // A row the disc does not reach has no chord (and no candidate within the radius).
            if (!(m <= r2)) continue;
            const float half = std::sqrt(r2 - m);
            const float lo = std::max(0.0f, x - half);
            const float hi = std::min(fw, x + half);
            if (!(hi > lo)) continue;
            const int k0 = static_cast<int>(lo);
            const int k1 = std::min(static_cast<int>(hi), width - 1);
            const uchar* want = wanted ? wanted[j] : nullptr;
            for (int k = k0; k <= k1; ++k) {
                if (want && !want[k]) continue;
                const float dx = k + 0.5f - x;
                if (!visit(j, k, i, std::sqrt(dx * dx + m))) return true;
            }
        }
    }
    return true;
}

}  // namespace

FZEffectNamerakaAndDekoboko::FZEffectNamerakaAndDekoboko()
    : grid(3),
      cellSize(5.0f),
      smoothSource(1),
      bumpiness(0.25f),
      areaRatio(1.0f),
      colorOn(0),
      colorVariation(0.25f)
{
}

void FZEffectNamerakaAndDekoboko::Set(float newCellSize, float newBumpiness, float newAreaRatio,
                                      int newSmoothSource)
{
    cellSize = newCellSize;
    bumpiness = newBumpiness;
    areaRatio = newAreaRatio;
    smoothSource = newSmoothSource;
}

bool FZEffectNamerakaAndDekoboko::HasUsableCellSize() const
{
    return cellSize > 0.0f && std::isfinite(cellSize);
}

bool FZEffectNamerakaAndDekoboko::GetPitches(float& xPitch, float& rowPitch) const
{
    const float s = cellSize;
    switch (grid) {
        case 1:
            xPitch = s;
            rowPitch = s;
            return true;
        case 2:
            xPitch = s * 1.41421356f;
            rowPitch = xPitch * 0.5f;
            return true;
        case 3:
            xPitch = s;
            rowPitch = s * 1.7320508f * 0.5f;
            return true;
        default:
            return false;
    }
}

float FZEffectNamerakaAndDekoboko::GetRadius() const
{
    float r = cellSize * 1.5f;
    if (grid == 1 || grid == 2) r *= 1.41421356f;
    return r + 2.0f;
}

int FZEffectNamerakaAndDekoboko::BuildCells(const FZPart& part, int& count, FPoint3D*& cells)
{
    FRandom clockSeeded;
    count = 0;
    cells = nullptr;
    // A pitch of 0 would never leave the row.
    if (!HasUsableCellSize()) return -4;
    float xp, rp;
    if (!GetPitches(xp, rp) || !(xp > 0.0f) || !(rp > 0.0f)) return 0;
    int w, h;
    part.GetSize(w, h);
    const float limitX = w + xp, limitY = h + rp;

    // A tiny cell size asks for more cells than memory holds: refuse before counting them.
    const double estimate = (static_cast<double>(limitX) / xp + 2.0) *
                            (static_cast<double>(limitY) / rp + 2.0) * sizeof(FPoint3D);
    if (!FitsWorkMemoryEstimate(estimate)) return -2;

    const bool staggered = grid == 2 || grid == 3;
    auto rowStart = [&](int j) { return staggered && (j & 1) ? xp * 0.5f : 0.0f; };
    // A fine lattice on a large canvas has tens of millions of cells: each of the three walks
    // over them goes a row of cells at a time, every row counted before it.
    const uint64_t rowCells = static_cast<uint64_t>(
        std::min(static_cast<double>(limitX) / xp + 2.0, static_cast<double>(INT32_MAX)));
    int64_t total = 0;
    for (int j = 0; static_cast<float>(j) * rp <= limitY; ++j) {
        if (!CountWork(rowCells, kLatticeCountNs)) return kWorkBoundCode;
        for (int k = 0; rowStart(j) + static_cast<float>(k) * xp <= limitX; ++k) ++total;
    }
    if (total <= 0) return 0;
    if (total > 2147483647) return -2;

    std::unique_ptr<FPoint3D[]> made(new (std::nothrow) FPoint3D[static_cast<size_t>(total)]);
    if (!made) return -2;
    const double makeNs =
        kLatticeMakeNs +
        FreshNsPerByte(static_cast<uint64_t>(total) * sizeof(FPoint3D)) * sizeof(FPoint3D);
    int n = 0;
    float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
    for (int j = 0; static_cast<float>(j) * rp <= limitY; ++j) {
        if (!CountWork(rowCells, makeNs)) return kWorkBoundCode;
        const float y = static_cast<float>(j) * rp;
        for (int k = 0; rowStart(j) + static_cast<float>(k) * xp <= limitX; ++k) {
            const float x = rowStart(j) + static_cast<float>(k) * xp;
            made[n] = FPoint3D(x, y, 0.0f);
            if (n == 0 || x < minX) minX = x;
            if (n == 0 || x > maxX) maxX = x;
            if (n == 0 || y < minY) minY = y;
            if (n == 0 || y > maxY) maxY = y;
            ++n;
        }
    }
    const float ox = w * 0.5f - (minX + maxX) * 0.5f;
    const float oy = h * 0.5f - (minY + maxY) * 0.5f;
    if (!ForCountedItems(static_cast<size_t>(n), 1, kLatticeShiftNs,
                         [&](size_t first, size_t cellsNow) {
                             for (size_t i = first; i < first + cellsNow; ++i) {
                                 made[i].x += ox;
                                 made[i].y += oy;
                             }
                         }))
        return kWorkBoundCode;
    count = n;
    cells = made.release();
    return 0;
}

int64_t FZEffectNamerakaAndDekoboko::CountCandidates(float radius, int count, const FPoint3D* cells,
                                                     int* counts, int width, int height,
                                                     const uchar* const* wanted) const
{
    // Every listing is counted as it is found, in lots, so that a lattice too fine stops here;
    // making and weighing them are counted as they are done.
    int64_t total = 0;
    FWorkTally work(kListNsPerListing);
    bool within = true;
    const bool visited =
        VisitCandidates(radius, count, cells, width, height, wanted, [&](int j, int k, int, float) {
            ++counts[static_cast<int64_t>(j) * width + k];
            ++total;
            within = work.Add(1);
            return within;
        });
    return visited && within && work.Flush() ? total : -1;
}

int FZEffectNamerakaAndDekoboko::RegisterCandidates(float radius, int count, const FPoint3D* cells,
                                                    FIdValueList** lists, int width, int height,
                                                    const uchar* const* wanted)
{
    int result = 0;
    const bool visited = VisitCandidates(radius, count, cells, width, height, wanted,
                                         [&](int j, int k, int i, float d) {
                                             if (lists[j][k].Push(i, d) != 0) {
                                                 result = -2;
                                                 return false;
                                             }
                                             return true;
                                         });
    return result != 0 ? result : (visited ? 0 : kWorkBoundCode);
}

void FZEffectNamerakaAndDekoboko::EvaluatePixel(int col, int row, const FIdValueList& candidates,
                                                [[maybe_unused]] const FPoint3D* cells,
                                                const FPlane* planes, const FColor* colours,
                                                float defaultZ, FRgb defaultColour, float radius,
                                                float& z, FRgb& colour) const
{
    z = defaultZ;
    colour = defaultColour;
    const FEaseCurve& falloff = Falloff();
    const float x = col + 0.5f, y = row + 0.5f;
    float weight = 0.0f, sumZ = 0.0f;
    float sumC[3] = {0.0f, 0.0f, 0.0f};
    const int n = candidates.GetCount();
    for (int i = 0; i < n; ++i) {
        const float d = candidates.GetValue(i);
        if (!(d < radius)) continue;
        const int id = candidates.GetId(i);
        const float w = falloff.GetValue(d / radius);
        weight += w;
        float pz = defaultZ;
        planes[id].ZAt(x, y, pz);
        sumZ += w * pz;
        if (colorOn) {
            sumC[0] += w * colours[id].r;
            sumC[1] += w * colours[id].g;
            sumC[2] += w * colours[id].b;
        }
    }
    if (!(weight > 0.0f)) return;
    z = sumZ / weight;
    if (colorOn) {
        uchar* out[3] = {&colour.r, &colour.g, &colour.b};
        for (int c = 0; c < 3; ++c) {
            const float v = std::min(1.0f, sumC[c] / weight);
            // A negative or undefined mean cannot come from colours in 0..1; it stays black.
            *out[c] = v > 0.0f ? static_cast<uchar>(static_cast<int>(v * 255.0f)) : 0;
        }
    }
}

float FZEffectNamerakaAndDekoboko::EvaluateHeight(int col, int row, const FIdValueList& candidates,
                                                  const FPlane* planes, float defaultZ,
                                                  float radius) const
{
    const FEaseCurve& falloff = Falloff();
    const float x = col + 0.5f, y = row + 0.5f;
    float weight = 0.0f, sumZ = 0.0f;
    const int n = candidates.GetCount();
    for (int i = 0; i < n; ++i) {
        const float d = candidates.GetValue(i);
        if (!(d < radius)) continue;
        const float w = falloff.GetValue(d / radius);
        weight += w;
        float pz = defaultZ;
        planes[candidates.GetId(i)].ZAt(x, y, pz);
        sumZ += w * pz;
    }
    return weight > 0.0f ? sumZ / weight : defaultZ;
}

uint64_t FZEffectNamerakaAndDekoboko::WorkBytes(const FZPart& part) const
{
    int w, h;
    part.GetSize(w, h);
    if (w <= 0 || h <= 0) return 0;
    const double pixels = static_cast<double>(w) * static_cast<double>(h);
    // Every pixel of the canvas: the work copy with its normals, its count and its (empty) list.
    double bytes = pixels * (1 + sizeof(float) + sizeof(FPackedNormal) + 3 + sizeof(int) +
                             sizeof(FIdValueList)) +
                   static_cast<double>(h) * 6 * sizeof(void*);
    float xp = 0.0f, rp = 0.0f;
    if (HasUsableCellSize() && GetPitches(xp, rp) && xp > 0.0f && rp > 0.0f) {
        const double cells =
            (static_cast<double>(w + xp) / xp + 2.0) * (static_cast<double>(h + rp) / rp + 2.0);
        // A disc of the cells' reach holds at most the cells whose own pitch box it meets: those
        // of the disc grown by half the box's diagonal, a cell to each box's area.
        const double radius = GetRadius() + 0.5 * std::hypot(double(xp), double(rp));
        const double listed = std::min(cells, 3.14159265 * radius * radius / (double(xp) * rp));
        // Only the covered pixels list their cells (Apply lists no other), each in two arrays of
        // their own, with what the C library keeps beside each.
        const double covered = static_cast<double>(CoveredPixels(part));
        bytes +=
            covered * (listed * (sizeof(int) + sizeof(float)) + 2 * kBlockOverheadBytes) +
            cells * (2 * sizeof(FPoint3D) + sizeof(CellSums) + sizeof(FPlane) + sizeof(FColor));
    }
    return bytes < 1.8e19 ? static_cast<uint64_t>(bytes) : UINT64_MAX;
}

int FZEffectNamerakaAndDekoboko::Apply(FZPart& part)
{
    // The cell size is stored unchecked and 0 would keep the lattice from ever ending a row.
    if (!HasUsableCellSize()) return -4;
    FRandom clockSeeded;
    const float radius = GetRadius();

    int w, h;
    part.GetSize(w, h);
    if (!part.GetRateRows() || !part.GetZRows() || w <= 0 || h <= 0) return 0;
    const uint64_t pixels = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
    // The work copy (rate, height, normal, colour) and the per-pixel counts come first.
    uint64_t bytes = pixels * (1 + sizeof(float) + sizeof(FPackedNormal) + 3 + sizeof(int));
    if (!FitsWorkMemory(bytes)) return -2;

    FZPart work;
    const int copied = work.Copy(part);
    if (copied != 0) return copied;
    if (!smoothSource) work.image.ResetZ();
    const int normals = work.image.ComputeNormals();
    if (normals != 0) return normals == kWorkBoundCode ? normals : -2;

    int cellCount = 0;
    FPoint3D* rawCells = nullptr;
    int r = BuildCells(work, cellCount, rawCells);
    std::unique_ptr<FPoint3D[]> cells(rawCells);
    if (r != 0) return r;
    // Without cells every pixel keeps its own height and colour.
    if (cellCount == 0) return 0;
    if (!CountWork(static_cast<uint64_t>(cellCount), kCellNs)) return kWorkBoundCode;
    // Only the covered pixels read their lists: the others list nothing.
    uchar** rates = work.GetRateRows();

    // Count every list before allocating any, so the whole work is known against the budget
    // and each list is allocated once at its final size.
    std::vector<int> counts;
    if (!AllocateTable(counts, static_cast<size_t>(pixels))) return MemoryOrBoundCode();
    const int64_t entries =
        CountCandidates(radius, cellCount, cells.get(), counts.data(), w, h, rates);
    if (entries < 0) return kWorkBoundCode;
    bytes += pixels * sizeof(FIdValueList) +
             static_cast<uint64_t>(entries) * (sizeof(int) + sizeof(float)) +
             static_cast<uint64_t>(cellCount) *
                 (sizeof(FPoint3D) + sizeof(CellSums) + sizeof(FPlane) + sizeof(FColor));
    if (!FitsWorkMemory(bytes)) return -2;
    // Each band of rows is counted before its lists are made.
    PixelLists pixelLists;
    r = pixelLists.Make(w, h, counts.data(), kListsNsPerPixel, kListNs);
    if (r != 0) return r;
    FIdValueList** lists = pixelLists.Rows();
    std::vector<int>().swap(counts);
    r = RegisterCandidates(radius, cellCount, cells.get(), lists, w, h, rates);
    if (r != 0) return r;

    std::vector<CellSums> sums;
    std::vector<FPlane> planes;
    std::vector<FColor> colours;
    if (!AllocateTable(sums, static_cast<size_t>(cellCount)) ||
        !AllocateTable(planes, static_cast<size_t>(cellCount)) ||
        !AllocateTable(colours, static_cast<size_t>(cellCount)))
        return -2;

    // Accumulate the covered pixels' positions, normals and colours into their near cells.
    const FEaseCurve& falloff = Falloff();
    float** heights = work.GetZRows();
    uchar** workColours = work.GetColorRows();
    const bool ownColours = part.GetColorBind() != 0 && workColours != nullptr;
    const uchar* attributeColour = part.attribute.color;
    // Each row's listings are weighed for the planes, counted before the row.
    for (int row = 0; row < h; ++row) {
        const int16_t* normalRow = work.image.GetNormalRow(row);
        uint64_t listed = 0;
        for (int col = 0; col < w; ++col)
            listed += static_cast<uint64_t>(lists[row][col].GetCount());
        if (!CountWork(listed, kWeighNsPerListing)) return kWorkBoundCode;
        for (int col = 0; col < w; ++col) {
            const uchar rate = rates[row][col];
            if (!rate) continue;
            const float cover = ByteUnit(rate);
            const float z = heights[row][col];
            const int16_t* n = normalRow + 3 * col;
            const float nx = UnpackNormalComponent(n[0]);
            const float ny = UnpackNormalComponent(n[1]);
            const float nz = UnpackNormalComponent(n[2]);
            const uchar* c = ownColours ? workColours[row] + 3 * col : attributeColour;
            const float cr = ByteUnit(c[0]), cg = ByteUnit(c[1]), cb = ByteUnit(c[2]);
            const float x = col + 0.5f, y = row + 0.5f;
            const FIdValueList& list = lists[row][col];
            for (int e = 0; e < list.GetCount(); ++e) {
                const float d = list.GetValue(e);
                if (!(d < radius)) continue;
                const float wgt = falloff.GetValue(d / radius) * cover;
                if (!(wgt > 0.0f)) continue;
                CellSums& s = sums[list.GetId(e)];
                s.weight += wgt;
                s.x += wgt * x;
                s.y += wgt * y;
                s.z += wgt * z;
                s.nx += wgt * nx;
                s.ny += wgt * ny;
                s.nz += wgt * nz;
                s.r += wgt * cr;
                s.g += wgt * cg;
                s.b += wgt * cb;
            }
        }
    }

    // Each cell's plane, lifted or lowered at random, and its colour, counted in lots as it goes.
    const float sampleSide = std::max(3.0f, cellSize * 0.25f);
    FWorkTally planesMade(kCellNs);
    // The square a cell samples is a quarter of the cell, as large as the cells are: counted by
    // its pixels (a square of side s covers at most s + 1 columns and rows of the canvas), with
    // the normal's pass.
    FWorkTally squaresSampled(kSquareNsPerPixel);
    const double squareSide =
        std::min<double>(sampleSide, static_cast<double>(std::max(w, h))) + 1.0;
    const uint64_t squarePixels = static_cast<uint64_t>(squareSide * squareSide) * 2u;
    for (int i = 0; i < cellCount; ++i) {
        if (!planesMade.Add(1)) return kWorkBoundCode;
        const CellSums& s = sums[i];
        FPoint3D point, normal;
        FColor colour;
        if (s.weight > 0.0f) {
            point = FPoint3D(s.x / s.weight, s.y / s.weight, s.z / s.weight);
            normal = FPoint3D(s.nx, s.ny, s.nz);
            colour.Set(s.r / s.weight, s.g / s.weight, s.b / s.weight);
        } else {
            uchar rate;
            float z, cx, cy;
            uchar rgb[3];
            if (!squaresSampled.Add(squarePixels)) return kWorkBoundCode;
            work.SampleSquare(cells[i].x, cells[i].y, sampleSide, rate, z, rgb, cx, cy);
            if (rate != 0) {
                point = FPoint3D(cx, cy, z);
                colour.Set(ByteUnit(rgb[0]), ByteUnit(rgb[1]), ByteUnit(rgb[2]));
                FPackedNormal an;
                work.image.AverageNormal(cells[i].x, cells[i].y, sampleSide, an);
                normal = FPoint3D(UnpackNormalComponent(an.x), UnpackNormalComponent(an.y),
                                  UnpackNormalComponent(an.z));
            } else {
                point = FPoint3D(cells[i].x, cells[i].y, 0.0f);
                normal = FPoint3D(0.0f, 0.0f, 1.0f);
                colour.Set(1.0f, 1.0f, 1.0f);
            }
        }
        float range = 0.0f;
        if (bumpiness > 0.0f) {
            const float u = clockSeeded.GetFloat(0.0f, 1.0f);
            if (u <= areaRatio) range = bumpiness * cellSize;
        }
        point.z += clockSeeded.GetFloat(-range, range);
        planes[i].SetFromPointNormal(point, normal);
        if (colorVariation > 0.0f) {
            const float u = clockSeeded.GetFloat(0.0f, 1.0f);
            const float colourRange = u <= colorVariation ? colorVariation : 0.0f;
            colour.SetRandomNear(colour.r, colour.g, colour.b, colourRange);
        }
        colours[i] = colour;
    }

    // Every covered pixel takes the blend of its near planes, each row counted before it.
    for (int row = 0; row < h; ++row) {
        uint64_t listed = 0;
        for (int col = 0; col < w; ++col)
            listed += static_cast<uint64_t>(lists[row][col].GetCount());
        if (!CountWork(listed, kBlendNsPerListing)) return kWorkBoundCode;
        for (int col = 0; col < w; ++col) {
            if (!rates[row][col]) continue;
            uchar* c = workColours ? workColours[row] + 3 * col : nullptr;
            const FRgb own = c ? FRgb{c[0], c[1], c[2]}
                               : FRgb{attributeColour[0], attributeColour[1], attributeColour[2]};
            float z;
            FRgb colour;
            EvaluatePixel(col, row, lists[row][col], cells.get(), planes.data(), colours.data(),
                          heights[row][col], own, radius, z, colour);
            heights[row][col] = z;
            if (c) {
                c[0] = colour.r;
                c[1] = colour.g;
                c[2] = colour.b;
            }
        }
    }

    // Only now is the part written, in place and without allocating, so nothing can fail here
    // but the count: its whole work is within the bound, or nothing is written;
    // its bands are counted as they go, and the part is written whole.
    if (!WorkWithinBound(pixels, kWriteNsPerPixel)) return kWorkBoundCode;
    float** partHeights = part.GetZRows();
    uchar** partColours = part.GetColorRows();
    ForCountedRows(
        0, h - 1, w, kWriteNsPerPixel,
        [&](int y0, int y1) {
            for (int row = y0; row <= y1; ++row) {
                if (smoothSource) {
                    std::memcpy(partHeights[row], heights[row],
                                sizeof(float) * static_cast<size_t>(w));
                    if (partColours && workColours)
                        std::memcpy(partColours[row], workColours[row],
                                    static_cast<size_t>(w) * 3u);
                } else {
                    for (int col = 0; col < w; ++col) partHeights[row][col] += heights[row][col];
                }
            }
        },
        true);
    work.FreeInTurns();
    return 0;
}
