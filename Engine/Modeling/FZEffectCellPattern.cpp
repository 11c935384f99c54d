#include "FZEffectCellPattern.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "CountedRows.h"
#include "FAllocate.h"
#include "FEaseCurve.h"
#include "FEllipse.h"
#include "FIdValueList.h"
#include "FMetaballField.h"
#include "FPackedNormal.h"
#include "FPlane.h"
#include "FPolynomial.h"
#include "FRandom.h"
#include "FRgb.h"
#include "FShapeEllipse.h"
#include "FZPart.h"
#include "FZRowWork.h"
#include "RenderRows.h"
#include "WorkBudget.h"
#include "WorkMemory.h"

namespace {

// What the loops of the effect cost, in nanoseconds of one processor, measured with
// bench/ExtremeRequestBench. A pixel of the grown canvas: grown, its normals computed and its
// coverage kept; its normals computed again after the spreading and its candidate list made;
// its rate written, its list freed and the canvas cropped. The grown canvas, the normals and
// the lists take memory touched for the first time, most of their cost on a large part.
constexpr double kKeepNsPerPixel = 1.0;
constexpr double kFinishNsPerPixel = 2.0;
// A pixel of a cell's disc looked at for the candidate lists, and a cell listed with a pixel.
constexpr double kDiscNsPerPixel = 3.5;
constexpr double kListNsPerListing = 3.5;
// A cell laid, jittered or centred.
constexpr double kSeedNsPerCell = 10.0;
// A cell weighed at a covered pixel for the cells' planes.
constexpr double kPlaneNsPerListing = 11.0;
// A pixel of the picture besides its cells, and a cell weighed at a sample of it.
constexpr double kShadeNsPerPixel = 5.0;
constexpr double kShadeNsPerListing = 6.5;
// A cell's plane fitted, and a pixel of the square sampled for a cell that no covered pixel
// weighs (for its height and colour, then for its normal: a few sums a pixel, as a disc's pixel).
constexpr double kFitNsPerCell = 60.0;
constexpr double kSquareNsPerPixel = 2.5;
// A cell put in its row of the canvas and then in its place, for the order by height.
constexpr double kOrderNsPerCell = 4.0;

// The engine's own value of pi for degree conversions.
constexpr float kPi = 3.141759f;

FEaseCurve FallOff()
{
    FEaseCurve e;
    e.Set(0, 1, 1, 0);
    return e;
}

// The upper (or lower) end of an ellipse's vertical span at x; 0 outside it.
float Arc(float cx, float cy, float rx, float ry, float x, bool upper)
{
    FEllipse e;
    e.Set(cx, cy, rx, ry);
    float low, high;
    if (e.GetYRange(x, &low, &high) != 0) return 0;
    return upper ? high : low;
}

struct Accumulator {
    float weight = 0, x = 0, y = 0, z = 0, nx = 0, ny = 0, nz = 0, r = 0, g = 0, b = 0;
    float coverage = 0;
};

// order = the indices of the count cells by their heights, the lower first and cells of one
// height in their own order (as a stable sort leaves them), for a canvas of height rows. The
// cells go first to the row of the canvas they lie in (those above it to the first, those below
// to the last), then each row's few are sorted: a pass a counted band at a time, so that millions
// of cells hold the program no longer than a band. false when the count stopped the work or
// memory ran out (MemoryOrBoundCode tells which).
bool OrderByHeight(const FZPatternCell* cells, int count, int height, std::vector<int>& order)
{
    const int rows = std::max(height, 0) + 2;
    auto rowOf = [&](int i) {
        const float y = cells[i].y;
        if (!(y >= 0.0f)) return 0;
        return y >= static_cast<float>(height) ? rows - 1 : static_cast<int>(y) + 1;
    };
    std::vector<int> start;
    if (!AllocateTable(order, static_cast<size_t>(count)) ||
        !AllocateTable(start, static_cast<size_t>(rows) + 1))
        return false;
    std::fill(start.begin(), start.end(), 0);
    if (!ForCountedItems(static_cast<size_t>(count), 1, kOrderNsPerCell / 2.0,
                         [&](size_t first, size_t n) {
                             for (size_t i = first; i < first + n; ++i)
                                 ++start[static_cast<size_t>(rowOf(static_cast<int>(i))) + 1];
                         }))
        return false;
    for (int r = 0; r < rows; ++r) start[r + 1] += start[r];
    std::vector<int> next(start.begin(), start.end() - 1);
    if (!ForCountedItems(static_cast<size_t>(count), 1, kOrderNsPerCell / 2.0,
                         [&](size_t first, size_t n) {
                             for (size_t i = first; i < first + n; ++i)
                                 order[next[rowOf(static_cast<int>(i))]++] = static_cast<int>(i);
                         }))
        return false;
    auto lower = [&](int p, int q) { return cells[p].y < cells[q].y; };
    for (int r = 0; r < rows; ++r) {
        const int a = start[r], b = start[r + 1];
        if (b - a < 2) continue;
        if (!CountWork(static_cast<uint64_t>(b - a), kOrderNsPerCell)) return false;
        std::stable_sort(order.begin() + a, order.begin() + b, lower);
    }
    return true;
}

}  // namespace

FZEffectCellPattern::FZEffectCellPattern() = default;

FZEffectCellPattern::~FZEffectCellPattern() { FreeCells(); }

FZEffectCellPattern& FZEffectCellPattern::operator=(const FZEffectCellPattern& other)
{
    if (this == &other) return *this;
    layout = other.layout;
    cellSize = other.cellSize;
    jitter = other.jitter;
    profile = other.profile;
    thickness = other.thickness;
    invertThickness = other.invertThickness;
    colorJitter = other.colorJitter;
    rings = other.rings;
    jointWidth = other.jointWidth;
    jointColor = other.jointColor;
    jointVisible = other.jointVisible;
    antialias = other.antialias;
    smooth = other.smooth;
    showPerPattern = other.showPerPattern;
    FreeCells();
    if (other.cellCount > 0) {
        cells.reset(new (std::nothrow) FZPatternCell[other.cellCount]);
        if (cells) {
            std::copy(other.cells.get(), other.cells.get() + other.cellCount, cells.get());
            cellCount = cellCapacity = other.cellCount;
        }
    }
    return *this;
}

void FZEffectCellPattern::Set(int newLayout, float newCellSize, float newJitter)
{
    layout = newLayout;
    cellSize = newCellSize < 4 ? 4 : newCellSize;
    jitter = newJitter;
}

void FZEffectCellPattern::SetShape(int newProfile, float newThickness, int newInvert,
                                   float newColorJitter)
{
    profile = newProfile;
    thickness = newThickness;
    invertThickness = newInvert;
    colorJitter = newColorJitter;
}

void FZEffectCellPattern::SetShape(int newProfile, float newThickness, float newColorJitter)
{
    SetShape(newProfile, newThickness, 0, newColorJitter);
}

void FZEffectCellPattern::SetJoint(float width, FColor color, float visible)
{
    jointWidth = width;
    jointColor = color;
    jointVisible = visible;
}

void FZEffectCellPattern::FreeCells()
{
    cells.reset();
    cellCount = 0;
    cellCapacity = 0;
}

int FZEffectCellPattern::AddCell(float x, float y)
{
    if (cellCount >= cellCapacity) {
        // Growing by a share of what is held keeps the copies of a large layout few: by a
        // hundred at a time, a ring layout of a large part copied its cells thousands of times.
        const int64_t grownBy = std::max<int64_t>({100, cellCount - cellCapacity + 1,
                                                   static_cast<int64_t>(cellCapacity) / 2});
        if (int64_t(cellCapacity) + grownBy > INT32_MAX) return -2;
        const int grown = static_cast<int>(cellCapacity + grownBy);
        std::unique_ptr<FZPatternCell[]> bigger(new (std::nothrow) FZPatternCell[grown]);
        if (!bigger) return -2;
        std::copy(cells.get(), cells.get() + cellCount, bigger.get());
        cells = std::move(bigger);
        cellCapacity = grown;
    }
    FZPatternCell c;
    c.x = x;
    c.y = y;
    c.z = 0;
    cells[cellCount++] = c;
    return 0;
}

float FZEffectCellPattern::GetReach() const
{
    const float e = (layout == 1 || layout == 2) ? cellSize * 1.41421356f : cellSize;
    return 2 * (jitter / 1.5f * cellSize) + e + 2;
}

uint64_t FZEffectCellPattern::EstimateListBytes(int w, int h, int count, float reach) const
{
    const double pixels = static_cast<double>(std::max(w, 0)) * std::max(h, 0);
    if (pixels <= 0.0) return 0;
    // The coverage kept, a byte a pixel; each cell with its plane and sums; and for each thread
    // one row's lists, an id and a distance for each cell whose disc covers a pixel.
    const double perPixel = double(count) * kPi * double(reach + 1) * double(reach + 1) / pixels;
    const double row = (double(w) + 1.0) * 4.0 + double(w) * perPixel * 8.0;
    const double bytes = pixels + double(count) * (sizeof(FZPatternCell) + 96.0) +
                         double(h) * 8.0 +
                         row * std::max(1, FZRowWork::SharingThreads(static_cast<long long>(pixels)));
    return bytes >= 1.8e19 ? UINT64_MAX : static_cast<uint64_t>(bytes);
}

int FZEffectCellPattern::SeedCells(const FZPart& part)
{
    FRandom random;
    int w, h;
    part.GetSize(w, h);
    FreeCells();
    // Each cell is counted as it is laid; the jitter and the centring once they are all known.
    FWorkTally laid(kSeedNsPerCell);
    if (layout >= 1 && layout <= 3) {
        float dx = cellSize, dy = cellSize;
        if (layout == 2) {
            dx = cellSize * 1.41421356f;
            dy = dx / 2;
        } else if (layout == 3) {
            dy = cellSize * 1.7320508f / 2;
        }
        for (int r = 0;; ++r) {
            const float y = r * dy;
            if (!(y <= h + dy)) break;
            const float start = (layout != 1 && r % 2 == 1) ? dx / 2 : 0.0f;
            for (int k = 0;; ++k) {
                const float x = start + k * dx;
                if (!(x <= w + dx)) break;
                if (AddCell(x, y) != 0) return -2;
                if (!laid.Add(1)) return kWorkBoundCode;
            }
        }
    } else if (layout == 4) {
        const float cx = w / 2.0f, cy = h / 2.0f;
        const float R = std::sqrt(cx * cx + cy * cy);
        for (int ring = 0;; ++ring) {
            const float d = ring * cellSize;
            if (!(d <= cellSize + R)) break;
            const float a0 = random.GetFloat(0, 720);
            if (ring == 0) {
                if (AddCell(cx, cy) != 0) return -2;
                if (!laid.Add(1)) return kWorkBoundCode;
                continue;
            }
            const int n = static_cast<int>(2 * d * kPi / (cellSize * 0.8f) + 1);
            for (int i = 0; i < n; ++i) {
                const float a = (a0 + i * 360.0f / n) * kPi / 180.0f;
                if (AddCell(cx + d * std::cos(a), cy + d * std::sin(a)) != 0) return -2;
                if (!laid.Add(1)) return kWorkBoundCode;
            }
        }
    }
    if (!laid.Flush() || !CountWork(static_cast<uint64_t>(cellCount) * 2, kSeedNsPerCell))
        return kWorkBoundCode;
    if (jitter > 0) {
        for (int i = 0; i < cellCount; ++i) {
            const float a = random.GetFloat(0, 720) * kPi / 180.0f;
            const float r = random.GetFloat(0, cellSize * jitter / 1.5f);
            cells[i].x += r * std::cos(a);
            cells[i].y += r * std::sin(a);
        }
    }
    if (cellCount > 0) {
        float xmin = cells[0].x, xmax = xmin, ymin = cells[0].y, ymax = ymin;
        for (int i = 1; i < cellCount; ++i) {
            xmin = std::min(xmin, cells[i].x);
            xmax = std::max(xmax, cells[i].x);
            ymin = std::min(ymin, cells[i].y);
            ymax = std::max(ymax, cells[i].y);
        }
        const float sx = w / 2.0f - (xmin + xmax) / 2, sy = h / 2.0f - (ymin + ymax) / 2;
        for (int i = 0; i < cellCount; ++i) {
            cells[i].x += sx;
            cells[i].y += sy;
        }
    }
    return 0;
}

bool FZEffectCellPattern::DiscSpan(const FZPatternCell& c, float reach, int j, int w, int h,
                                   int& k0, int& k1)
{
    const int j0 = static_cast<int>(std::max(0.0f, c.y - reach));
    const int j1 = std::min(h - 1, static_cast<int>(std::min(float(h), c.y + reach)));
    if (j < j0 || j > j1) return false;
    const float v = j + 0.5f - c.y;
    const float s2 = reach * reach - v * v;
    // A row just beyond the disc's reach has no columns.
    if (!(s2 >= 0)) return false;
    const float s = std::sqrt(s2);
    const float lo = std::max(0.0f, c.x - s), hi = std::min(float(w), c.x + s);
    if (!(lo < hi)) return false;
    k0 = static_cast<int>(lo);
    k1 = std::min(w - 1, static_cast<int>(hi));
    return k0 <= k1;
}

int FZEffectCellPattern::RegisterCandidates(FIdValueList** lists, const FZPart& part,
                                            uint64_t& listings, const uchar* wanted)
{
    listings = 0;
    int w, h;
    part.GetSize(w, h);
    const float reach = GetReach();
    // Each cell's disc is counted before it is gone through; the listings it makes as they are
    // made, in lots.
    FWorkTally work(kListNsPerListing);
    for (int i = 0; i < cellCount; ++i) {
        FZPatternCell& c = cells[i];
        c.reach = reach;
        const uint64_t before = listings;
        const int j0 = static_cast<int>(std::max(0.0f, c.y - reach));
        const int j1 = std::min(h - 1, static_cast<int>(std::min(float(h), c.y + reach)));
        const double span = std::min(2.0 * reach + 2.0, w + 1.0) *
                            std::max(0.0, static_cast<double>(j1) - j0 + 1.0);
        if (!CountWork(static_cast<uint64_t>(span), kDiscNsPerPixel)) return kWorkBoundCode;
        for (int j = j0; j <= j1; ++j) {
            int k0, k1;
            if (!DiscSpan(c, reach, j, w, h, k0, k1)) continue;
            const uchar* want = wanted ? wanted + static_cast<size_t>(j) * w : nullptr;
            for (int k = k0; k <= k1; ++k) {
                if (want && !want[k]) continue;
                const float ddx = k + 0.5f - c.x, ddy = j + 0.5f - c.y;
                const int rc = lists[j][k].Push(i, std::sqrt(ddx * ddx + ddy * ddy));
                if (rc != 0) return rc;
                ++listings;
            }
        }
        if (!work.Add(listings - before)) return kWorkBoundCode;
    }
    return work.Flush() ? 0 : kWorkBoundCode;
}

void FZEffectCellPattern::GetProfile(float t, float& height, float& coverage) const
{
    height = 0;
    coverage = 1;
    const float p = 1.0f / (rings - 0.5f);
    const float s = t - p * static_cast<int>(t / p);
    switch (profile) {
    case 1: {
        const float q = 1 - (t - 1) * (t - 1);
        height = q > 0 ? std::sqrt(q) : 0;
        break;
    }
    case 2:
        height = 2 * t;
        break;
    case 3:
        height = std::sin((180 * t - 90) * kPi / 180.0f) * 0.5f + 0.5f;
        break;
    case 4:
        height = t < 0.333f ? t / 0.333f : 1;
        break;
    case 5:
        height = t < thickness ? Arc(thickness, 0, thickness, 1, t, true) : 1;
        break;
    case 6:
    case 7:
        height = t < 0.5f ? Arc(0.5f, 0, 0.5f, 1, t, true) : Arc(1, 1, 0.5f, 0.5f, t, false);
        if (profile == 7 && t > 0.7f) coverage = 0;
        break;
    case 8:
        height = Arc(p / 2, 0, p / 2, 4 * p, s, true);
        break;
    case 9: {
        const float q = 1 - (t - 1) * (t - 1);
        height = (q > 0 ? std::sqrt(q) : 0) + Arc(p / 2, 0, p / 2, p / 2, s, true);
        break;
    }
    case 10:
        height = t < p ? Arc(p / 2, 0, p / 2, p, t, true) : 0;
        break;
    case 90: {
        FPolynomial poly;
        const float coefficients[3] = {0, 2, -1};
        if (poly.Set(3, coefficients) == 0) height = poly.Evaluate(t);
        break;
    }
    default:
        break;
    }
}

void FZEffectCellPattern::ShadePixel(int x, int y, const FIdValueList& candidates,
                                     const FPlane* planes, const void* /*unused*/, float baseZ,
                                     int subSamples, uchar rgbOut[3], float& zOut,
                                     float& coverageOut) const
{
    ShadeCandidates(x, y, candidates.ids.get(), candidates.values.get(), candidates.GetCount(),
                    planes, baseZ, subSamples, rgbOut, zOut, coverageOut);
}

void FZEffectCellPattern::ShadeCandidates(int x, int y, const int* ids, const float* values,
                                          int count, const FPlane* planes, float baseZ,
                                          int subSamples, uchar rgbOut[3], float& zOut,
                                          float& coverageOut) const
{
    const FEaseCurve fall = FallOff();
    if (smooth > 0) {
        float ws = 0, hs = 0;
        const float px = x + 0.5f, py = y + 0.5f;
        for (int i = 0; i < count; ++i) {
            const int id = ids[i];
            const float d = values[i];
            const float reach = cells[id].reach;
            if (!(d < reach)) continue;
            const float e = fall.GetValue(d / reach);
            float z = baseZ;
            planes[id].ZAt(px, py, z);
            ws += e;
            hs += e * z;
        }
        if (ws > 0) baseZ = hs / ws;
    }
    const float halfThick = thickness * cellSize * 0.5f;
    const int n = subSamples < 1 ? 1 : subSamples;
    float sumR = 0, sumG = 0, sumB = 0, sumZ = 0, sumC = 0;
    for (int k = 0; k < n; ++k) {
        for (int i = 0; i < n; ++i) {
            const float sx = x + (i + 0.5f) / n, sy = y + (k + 0.5f) / n;
            int best = -1;
            float d1 = 0, d2 = 100000.0f;
            for (int c = 0; c < count; ++c) {
                const FZPatternCell& cell = cells[ids[c]];
                const float dx = sx - cell.x, dy = sy - cell.y;
                const float d = std::sqrt(dx * dx + dy * dy);
                if (best < 0 || d < d1) {
                    if (best >= 0) d2 = d1;
                    best = ids[c];
                    d1 = d;
                } else if (d < d2) {
                    d2 = d;
                }
            }
            if (best < 0 || (showPerPattern > 0 && cells[best].shown == 0) || d1 + d2 == 0) {
                sumZ += baseZ;
                continue;
            }
            const float K = (d2 - d1) / (d2 + d1);
            float zp = baseZ;
            planes[best].ZAt(sx, sy, zp);
            float add = 0, cov = 0;
            FColor colour;
            if (std::fabs(1 - jointWidth) < 0.001f || K < jointWidth) {
                if (smooth == 2) {
                    if (jointWidth < 0.01f)
                        baseZ = zp;
                    else
                        baseZ = (K / jointWidth) * zp + (1 - K / jointWidth) * baseZ;
                }
                cov = jointVisible;
                colour = jointColor;
            } else {
                if (smooth == 2) baseZ = zp;
                float pHeight, pCoverage;
                GetProfile((K - jointWidth) / (1 - jointWidth), pHeight, pCoverage);
                add = pHeight * halfThick;
                cov = pCoverage;
                colour = cells[best].color;
            }
            sumZ += invertThickness ? baseZ - add : baseZ + add;
            sumC += cov;
            sumR += colour.r;
            sumG += colour.g;
            sumB += colour.b;
        }
    }
    const float s = 1.0f / (n * n);
    const float channels[3] = {sumR, sumG, sumB};
    for (int c = 0; c < 3; ++c) {
        float v = std::min(1.0f, s * channels[c]);
        if (v < 0) v = 0;
        rgbOut[c] = static_cast<uchar>(static_cast<int>(v * 255));
    }
    zOut = s * sumZ;
    coverageOut = s * sumC;
}

int FZEffectCellPattern::GrownMargin() const
{
    return static_cast<int>(cellSize * jitter / 1.5f + cellSize + 1);
}

void FZEffectCellPattern::GetGrownSize(const FZPart& part, long long& w, long long& h) const
{
    GrownCanvasSize(part, GrownMargin(), w, h);
}

bool FZEffectCellPattern::WeighWork(const FZPart& part) const
{
    return GrownCanvasWithinBound(part, GrownMargin(), kKeepNsPerPixel);
}

uint64_t FZEffectCellPattern::WorkBytes(const FZPart& part) const
{
    long long w = 0, h = 0;
    GetGrownSize(part, w, h);
    if (w > INT_MAX || h > INT_MAX) return UINT64_MAX;
    const int gw = static_cast<int>(std::max(w, 0LL)), gh = static_cast<int>(std::max(h, 0LL));
    // A cell for every cell's square of the grown canvas, and a row and a column more.
    const double side = std::max(static_cast<double>(cellSize), 1.0);
    const double cells = (gw / side + 1.0) * (gh / side + 1.0);
    const int count = cells < 2e9 ? static_cast<int>(cells) : INT_MAX;
    return AddBytes(CanvasBytes(gw, gh), EstimateListBytes(gw, gh, count, GetReach()));
}

int FZEffectCellPattern::Apply(FZPart& part, int& left, int& right, int& top, int& bottom)
{
    left = right = top = bottom = 0;
    if (jointWidth > 0.99f) jointWidth = 0.99f;
    FRandom random;
    const int m = GrownMargin();
    // The resize, the normals and the spreading count themselves.
    if (!WeighWork(part)) return kWorkBoundCode;
    int rc = part.ResizeCanvas(m, m, m, m);
    if (rc != 0) return rc;
    left = right = top = bottom = m;
    FZImage& image = part.GetImage();
    if ((rc = image.ComputeNormals()) != 0) return rc;
    int w, h;
    part.GetSize(w, h);
    const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    const int threads = FZRowWork::SharingThreads(static_cast<long long>(pixels));

    // The coverage as it was, a band of rows at a time.
    std::unique_ptr<uchar[]> original = NewTableForOverwrite<uchar>(pixels);
    if (!original) return -2;
    if (!ForCountedRows(0, h - 1, w, kKeepNsPerPixel, [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y)
                std::memcpy(original.get() + size_t(y) * w, part.GetRateRows()[y], w);
        }))
        return kWorkBoundCode;
    auto O = [&](int x, int y) { return original[size_t(y) * w + x]; };

    if ((rc = part.SpreadOutwardWeighted(0.33333334f)) != 0) return rc;
    if ((rc = image.ComputeNormals()) != 0) return rc;

    if ((rc = SeedCells(part)) != 0) return rc;
    const float reach = GetReach();
    if (!FitsWorkMemory(EstimateListBytes(w, h, cellCount, reach))) return -2;
    for (int i = 0; i < cellCount; ++i) cells[i].reach = reach;

    std::unique_ptr<FPlane[]> planes(new (std::nothrow) FPlane[cellCount > 0 ? cellCount : 1]);
    std::unique_ptr<Accumulator[]> acc(
        new (std::nothrow) Accumulator[cellCount > 0 ? cellCount : 1]);
    if (!planes || !acc) return -2;

    if (cellCount > 0) {
        const FEaseCurve fall = FallOff();
        const int bind = part.GetColorBind();
        const uchar* attributeColour = part.GetAttributePtr()->color;
        int16_t** normals = image.GetNormalRows();
        // Each cell weighs the covered pixels of its disc in the order of the rows, as a pass
        // over the pixels would bring them to it: the cells side by side, a lot of them at a
        // time, each lot counted before it is weighed.
        auto weigh = [&](int i) {
            const FZPatternCell& c = cells[i];
            Accumulator& a = acc[i];
            const int j0 = static_cast<int>(std::max(0.0f, c.y - reach));
            const int j1 = std::min(h - 1, static_cast<int>(std::min(float(h), c.y + reach)));
            for (int j = j0; j <= j1; ++j) {
                int k0, k1;
                if (!DiscSpan(c, reach, j, w, h, k0, k1)) continue;
                for (int k = k0; k <= k1; ++k) {
                    if (O(k, j) == 0) continue;
                    const float ddx = k + 0.5f - c.x, ddy = j + 0.5f - c.y;
                    const float d = std::sqrt(ddx * ddx + ddy * ddy);
                    if (!(d < reach * 0.6666667f)) continue;
                    const float o = O(k, j) / 255.0f;
                    const uchar* rgb = bind && part.GetColorRows()
                                           ? part.GetColorRows()[j] + 3 * k
                                           : attributeColour;
                    a.coverage += o;
                    const float wgt = fall.GetValue(d / reach) * o;
                    if (!(wgt > 0)) continue;
                    a.weight += wgt;
                    a.x += wgt * (k + 0.5f);
                    a.y += wgt * (j + 0.5f);
                    a.z += wgt * part.GetZRows()[j][k];
                    if (normals) {
                        const int16_t* n = normals[j] + 3 * k;
                        a.nx += wgt * (n[0] / 30000.0f);
                        a.ny += wgt * (n[1] / 30000.0f);
                        a.nz += wgt * (n[2] / 30000.0f);
                    }
                    a.r += wgt * static_cast<float>(rgb[0] / 255.0);
                    a.g += wgt * static_cast<float>(rgb[1] / 255.0);
                    a.b += wgt * static_cast<float>(rgb[2] / 255.0);
                }
            }
        };
        const double discPixels =
            std::min(2.0 * reach + 2.0, w + 1.0) * std::min(2.0 * reach + 2.0, h + 1.0);
        const int lot = static_cast<int>(std::clamp(
            kCountedBandNs * threads / std::max(discPixels * kPlaneNsPerListing, 1.0), 1.0,
            65536.0));
        for (int i0 = 0; i0 < cellCount; i0 += lot) {
            const int i1 = std::min(cellCount - 1, i0 + lot - 1);
            if (!CountSharedWork(static_cast<uint64_t>(discPixels * (i1 - i0 + 1)),
                                 kPlaneNsPerListing, threads))
                return kWorkBoundCode;
            const int team =
                RenderThreadsFor(static_cast<long long>(discPixels * (i1 - i0 + 1)));
            ForEachIndex(i0, i1, 8, team, [&](int64_t i, int) { weigh(static_cast<int>(i)); });
        }
        // Counted in lots as it goes: the cells' squares are as large as the cells.
        FWorkTally fitted(kFitNsPerCell), squares(kSquareNsPerPixel);
        const float size = std::max(3.0f, cellSize * 0.25f);
        const double squareSide = std::min<double>(size, static_cast<double>(std::max(w, h))) + 1.0;
        const uint64_t squarePixels = static_cast<uint64_t>(squareSide * squareSide) * 2u;
        for (int i = 0; i < cellCount; ++i) {
            if (!fitted.Add(1)) return kWorkBoundCode;
            FZPatternCell& c = cells[i];
            const Accumulator& a = acc[i];
            FPoint3D point, normal;
            float r, g, b;
            if (a.weight > 0) {
                point.Set(a.x / a.weight, a.y / a.weight, a.z / a.weight);
                normal.Set(a.nx, a.ny, a.nz);
                r = a.r / a.weight;
                g = a.g / a.weight;
                b = a.b / a.weight;
            } else {
                uchar rate = 0, rgb[3] = {0, 0, 0};
                float z = 0, cx = c.x, cy = c.y;
                if (!squares.Add(squarePixels)) return kWorkBoundCode;
                part.SampleSquare(c.x, c.y, size, rate, z, rgb, cx, cy);
                if (rate > 0) {
                    point.Set(cx, cy, z);
                    r = static_cast<float>(rgb[0] / 255.0);
                    g = static_cast<float>(rgb[1] / 255.0);
                    b = static_cast<float>(rgb[2] / 255.0);
                    short n[3];
                    image.AverageNormal(c.x, c.y, size, n);
                    normal.Set(n[0] / 30000.0f, n[1] / 30000.0f, n[2] / 30000.0f);
                } else {
                    point.Set(c.x, c.y, 0);
                    normal.Set(0, 0, 1);
                    r = jointColor.r;
                    g = jointColor.g;
                    b = jointColor.b;
                }
            }
            planes[i].SetFromPointNormal(point, normal);
            c.color.SetRandomNear(r, g, b, colorJitter);
            const float disc = kPi * (c.reach * 0.6666667f) * (c.reach * 0.6666667f);
            c.shown = a.coverage / disc >= 0.5f ? 1 : 0;
        }
    }

    // Every pixel's candidates are the cells whose disc covers it, in their order, with the
    // distance to the seed, as RegisterCandidates lists them; they are gathered a row at a time
    // from the cells whose discs reach the row, found among the cells by height.
    std::vector<int> byHeight;
    if (!OrderByHeight(cells.get(), cellCount, h, byHeight)) return MemoryOrBoundCode();
    auto wanted = [&](int x, int y) { return showPerPattern != 0 || O(x, y) != 0; };
    struct RowLists {
        std::vector<int> near, start, ids;
        std::vector<float> values;
    };
    // The row's lists, pixel x's from start[x] to start[x + 1]; false when memory runs out.
    auto gather = [&](int y, RowLists& l) {
        try {
            l.near.clear();
            const auto from = std::lower_bound(
                byHeight.begin(), byHeight.end(), static_cast<double>(y) - reach - 2.0,
                [&](int i, double v) { return static_cast<double>(cells[i].y) < v; });
            for (auto it = from; it != byHeight.end() &&
                                 static_cast<double>(cells[*it].y) <= y + 1.0 + reach + 2.0;
                 ++it) {
                int k0, k1;
                if (DiscSpan(cells[*it], reach, y, w, h, k0, k1)) l.near.push_back(*it);
            }
            std::sort(l.near.begin(), l.near.end());
            l.start.assign(static_cast<size_t>(w) + 1, 0);
            for (int i : l.near) {
                int k0, k1;
                DiscSpan(cells[i], reach, y, w, h, k0, k1);
                for (int k = k0; k <= k1; ++k)
                    if (wanted(k, y)) ++l.start[static_cast<size_t>(k) + 1];
            }
            for (int x = 0; x < w; ++x) l.start[x + 1] += l.start[x];
            l.ids.resize(static_cast<size_t>(l.start[w]));
            l.values.resize(static_cast<size_t>(l.start[w]));
            std::vector<int>& at = l.start;
            for (int i : l.near) {
                const FZPatternCell& c = cells[i];
                int k0, k1;
                DiscSpan(c, reach, y, w, h, k0, k1);
                for (int k = k0; k <= k1; ++k) {
                    if (!wanted(k, y)) continue;
                    const float ddx = k + 0.5f - c.x, ddy = y + 0.5f - c.y;
                    const size_t e = static_cast<size_t>(at[k]++);
                    l.ids[e] = i;
                    l.values[e] = std::sqrt(ddx * ddx + ddy * ddy);
                }
            }
            // The counts moved each start on to the next one's: back by one pixel.
            for (int x = w; x > 0; --x) at[x] = at[x - 1];
            at[0] = 0;
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    };

    // The work of each row, found first, so that the whole is known before any pixel is
    // shaded: a pixel shaded, and a cell weighed at it once for the smoothed base and once for
    // each of its samples.
    const int subSamples = antialias ? 3 : 1;
    const uint64_t weighings =
        static_cast<uint64_t>(subSamples * subSamples + (smooth > 0 ? 1 : 0));
    std::vector<double> rowNs;
    if (!AllocateTable(rowNs, static_cast<size_t>(h))) return MemoryOrBoundCode();
    std::atomic<bool> failed{false};
    {
        const double bandRows =
            std::max(1.0, kCountedBandNs * threads / (static_cast<double>(w) * kListNsPerListing));
        for (int y0 = 0; y0 < h; y0 += static_cast<int>(bandRows)) {
            const int y1 = std::min(h - 1, y0 + static_cast<int>(bandRows) - 1);
            if (!CountSharedWork(static_cast<uint64_t>(y1 - y0 + 1) * w, kListNsPerListing,
                                 threads))
                return kWorkBoundCode;
            // A row's listings are known only once gathered: the program has its turn between
            // rows whatever their number.
            ForEachRow(y0, y1, w, [&](int y) {
                PollWork();
                thread_local RowLists l;
                if (!gather(y, l)) {
                    failed.store(true);
                    return;
                }
                uint64_t shaded = 0;
                for (int x = 0; x < w; ++x) shaded += wanted(x, y) ? 1 : 0;
                rowNs[y] = static_cast<double>(shaded) * kShadeNsPerPixel +
                           static_cast<double>(l.start[w]) * weighings * kShadeNsPerListing;
            });
            if (failed.load()) return -2;
        }
    }
    double totalNs = 0.0;
    for (double ns : rowNs) totalNs += ns;
    totalNs += static_cast<double>(pixels) * kFinishNsPerPixel;
    if (!WorkWithinBound(static_cast<uint64_t>(std::min(totalNs, 9e18)), 1.0 / threads))
        return kWorkBoundCode;

    // The rows shaded side by side in bands, each counted before it runs, and their coverage
    // made from the shading's at once.
    for (int y0 = 0; y0 < h;) {
        double ns = 0.0;
        int y1 = y0;
        for (;; ++y1) {
            ns += rowNs[y1] + static_cast<double>(w) * kFinishNsPerPixel;
            if (y1 == h - 1 || ns >= kCountedBandNs * threads) break;
        }
        if (!CountSharedWork(static_cast<uint64_t>(ns), 1.0, threads)) return kWorkBoundCode;
        ForEachRow(y0, y1, w, [&](int y) {
            PollWork();
            thread_local RowLists l;
            if (!gather(y, l)) {
                failed.store(true);
                return;
            }
            for (int x = 0; x < w; ++x) {
                float v = 1.0f;
                if (wanted(x, y)) {
                    uchar rgb[3];
                    float z;
                    const size_t e = static_cast<size_t>(l.start[x]);
                    ShadeCandidates(x, y, l.ids.data() + e, l.values.data() + e,
                                    l.start[x + 1] - l.start[x], planes.get(),
                                    part.GetZRows()[y][x], subSamples, rgb, z, v);
                    if (part.GetColorRows()) std::memcpy(part.GetColorRows()[y] + 3 * x, rgb, 3);
                    part.GetZRows()[y][x] = z;
                }
                float rate = showPerPattern ? v * 255 : O(x, y) * v;
                rate = std::clamp(rate, 0.0f, 255.0f);
                part.GetRateRows()[y][x] = static_cast<uchar>(static_cast<int>(rate));
            }
        });
        if (failed.load()) return -2;
        y0 = y1 + 1;
    }
    original.reset();
    int l2 = 0, r2 = 0, t2 = 0, b2 = 0;
    rc = part.FitCanvasGetMargins(1, l2, r2, t2, b2);
    if (rc != 0) return rc;
    left = m + l2;
    right = m + r2;
    top = m + t2;
    bottom = m + b2;
    return 0;
}

void FZEffectCellPattern::DrawCellMarkers(FZPart& part) const
{
    int w, h;
    part.GetSize(w, h);
    const uchar red[3] = {255, 0, 0};
    for (int i = 0; i < cellCount; ++i) {
        const int x = static_cast<int>(cells[i].x + 0.5f), y = static_cast<int>(cells[i].y + 0.5f);
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        FShapeDome dome;
        dome.SetCircle(static_cast<float>(x), static_cast<float>(y), part.GetZRows()[y][x], 3, 3);
        part.DrawDome(dome, 1, 255, red);
    }
}

namespace {

// Calls test(nx, ny) for each neighbour inside the canvas whose coverage is above 19.
template <typename Test>
int AnyNeighbour(const FZPart& part, int x, int y, Test test)
{
    int w, h;
    part.GetSize(w, h);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) continue;
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            if (part.GetRateRows()[ny][nx] <= 19) continue;
            if (test(nx, ny)) return 1;
        }
    }
    return 0;
}

FRgb RgbAt(uchar** rows, int x, int y)
{
    const uchar* p = rows[y] + 3 * x;
    return FRgb{p[0], p[1], p[2]};
}

}  // namespace

int IsColorEdge(const FZPart& part, uchar** colorRows, int x, int y)
{
    const FRgb own = RgbAt(colorRows, x, y);
    return AnyNeighbour(part, x, y,
                        [&](int nx, int ny) { return RgbAt(colorRows, nx, ny).Differs(own, 50); });
}

int IsColorOrZEdge(const FZPart& part, uchar** colorRows, float** zRows, int x, int y)
{
    const FRgb own = RgbAt(colorRows, x, y);
    return AnyNeighbour(part, x, y, [&](int nx, int ny) {
        return zRows[ny][nx] != zRows[y][x] || RgbAt(colorRows, nx, ny).Differs(own, 50);
    });
}

int IsZEdge(const FZPart& part, float** zRows, int x, int y)
{
    return AnyNeighbour(part, x, y,
                        [&](int nx, int ny) { return std::fabs(zRows[ny][nx] - zRows[y][x]) > 0.25f; });
}
