#include "FZEffectCellPattern.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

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
#include "WorkBudget.h"

namespace {

// What the loops of the effect cost, in nanoseconds of one processor, measured with
// bench/ExtremeRequestBench. A pixel of the grown canvas: grown, its normals computed and its
// coverage kept; its normals computed again after the spreading and its candidate list made;
// its rate written, its list freed and the canvas cropped. The grown canvas, the normals and
// the lists take memory touched for the first time, most of their cost on a large part.
constexpr double kCanvasNsPerPixel = 20.0;
constexpr double kListsNsPerPixel = 40.0;
constexpr double kFinishNsPerPixel = 4.0;
// A pixel of a cell's disc looked at for the candidate lists, and a cell listed with a pixel.
constexpr double kDiscNsPerPixel = 3.5;
constexpr double kListNsPerListing = 3.5;
// A cell weighed at a covered pixel for the cells' planes.
constexpr double kPlaneNsPerListing = 11.0;
// A pixel of the picture besides its cells, and a cell weighed at a sample of it.
constexpr double kShadeNsPerPixel = 5.0;
constexpr double kShadeNsPerListing = 6.5;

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
        const int grown = cellCapacity + std::max(100, cellCount - cellCapacity + 1);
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
    const uint64_t pixels = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
    // Each cell registers on about the pixels of its reach's disc; each list may hold up to ten
    // entries more than it uses, and each of its two arrays costs an allocation's overhead.
    const double entries = double(count) * kPi * double(reach + 1) * double(reach + 1);
    const double bytes = double(pixels) * (sizeof(FIdValueList) + 10 * 8 + 2 * 16) + entries * 8;
    return bytes >= 1.8e19 ? UINT64_MAX : static_cast<uint64_t>(bytes);
}

int FZEffectCellPattern::SeedCells(const FZPart& part)
{
    FRandom random;
    int w, h;
    part.GetSize(w, h);
    FreeCells();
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
                continue;
            }
            const int n = static_cast<int>(2 * d * kPi / (cellSize * 0.8f) + 1);
            for (int i = 0; i < n; ++i) {
                const float a = (a0 + i * 360.0f / n) * kPi / 180.0f;
                if (AddCell(cx + d * std::cos(a), cy + d * std::sin(a)) != 0) return -2;
            }
        }
    }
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
            const float v = j + 0.5f - c.y;
            const float s2 = reach * reach - v * v;
            // A row just beyond the disc's reach has no columns.
            if (!(s2 >= 0)) continue;
            const float s = std::sqrt(s2);
            const float lo = std::max(0.0f, c.x - s), hi = std::min(float(w), c.x + s);
            if (!(lo < hi)) continue;
            const int k1 = std::min(w - 1, static_cast<int>(hi));
            const uchar* want = wanted ? wanted + static_cast<size_t>(j) * w : nullptr;
            for (int k = static_cast<int>(lo); k <= k1; ++k) {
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
    const FEaseCurve fall = FallOff();
    const int count = candidates.GetCount();
    if (smooth > 0) {
        float ws = 0, hs = 0;
        const float px = x + 0.5f, py = y + 0.5f;
        for (int i = 0; i < count; ++i) {
            const int id = candidates.GetId(i);
            const float d = candidates.GetValue(i);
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
                const FZPatternCell& cell = cells[candidates.GetId(c)];
                const float dx = sx - cell.x, dy = sy - cell.y;
                const float d = std::sqrt(dx * dx + dy * dy);
                if (best < 0 || d < d1) {
                    if (best >= 0) d2 = d1;
                    best = candidates.GetId(c);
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

int FZEffectCellPattern::Apply(FZPart& part, int& left, int& right, int& top, int& bottom)
{
    left = right = top = bottom = 0;
    if (jointWidth > 0.99f) jointWidth = 0.99f;
    FRandom random;
    const int m = static_cast<int>(cellSize * jitter / 1.5f + cellSize + 1);
    {
        // The canvas work: every pixel of the grown canvas once for each of its steps.
        int w0, h0;
        part.GetSize(w0, h0);
        const double grown =
            (double(w0) + 2.0 * std::max(m, 0)) * (double(h0) + 2.0 * std::max(m, 0));
        if (!CountWork(static_cast<uint64_t>(std::min(grown, 1e18)), kCanvasNsPerPixel / 2))
            return kWorkBoundCode;
    }
    int rc = part.ResizeCanvas(m, m, m, m);
    if (rc != 0) return rc;
    left = right = top = bottom = m;
    FZImage& image = part.GetImage();
    if (!CountPasses(part, 1, kCanvasNsPerPixel / 2)) return kWorkBoundCode;
    if ((rc = image.ComputeNormals()) != 0) return rc;
    int w, h;
    part.GetSize(w, h);
    const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);

    std::vector<uchar> original;
    try {
        original.resize(pixels);
    } catch (const std::bad_alloc&) {
        return -2;
    }
    for (int y = 0; y < h; ++y) std::memcpy(&original[size_t(y) * w], part.GetRateRows()[y], w);
    auto O = [&](int x, int y) { return original[size_t(y) * w + x]; };

    if ((rc = part.SpreadOutwardWeighted(0.33333334f)) != 0) return rc;
    if (!CountWork(static_cast<uint64_t>(pixels), kListsNsPerPixel)) return kWorkBoundCode;
    if ((rc = image.ComputeNormals()) != 0) return rc;

    if ((rc = SeedCells(part)) != 0) return rc;
    // The candidate lists dominate the work memory: count them before taking any.
    if (EstimateListBytes(w, h, cellCount, GetReach()) > FMetaballField::GetMemoryBudget())
        return -2;
    std::unique_ptr<FIdValueList[]> listData(new (std::nothrow) FIdValueList[pixels]);
    std::unique_ptr<FIdValueList*[]> lists(new (std::nothrow) FIdValueList*[h]);
    if (!listData || !lists) return -2;
    for (int y = 0; y < h; ++y) lists[y] = listData.get() + size_t(y) * w;
    uint64_t listings = 0;
    // Without the pattern shown cell by cell only the covered pixels read their lists.
    if ((rc = RegisterCandidates(lists.get(), part, listings,
                                 showPerPattern ? nullptr : original.data())) != 0)
        return rc;

    std::unique_ptr<FPlane[]> planes(new (std::nothrow) FPlane[cellCount > 0 ? cellCount : 1]);
    std::unique_ptr<Accumulator[]> acc(
        new (std::nothrow) Accumulator[cellCount > 0 ? cellCount : 1]);
    if (!planes || !acc) return -2;

    if (cellCount > 0) {
        const FEaseCurve fall = FallOff();
        const int bind = part.GetColorBind();
        const uchar* attributeColour = part.GetAttributePtr()->color;
        int16_t** normals = image.GetNormalRows();
        for (int y = 0; y < h; ++y) {
            // Each row's covered pixels weigh their cells: counted before the row.
            uint64_t weighed = 0;
            for (int x = 0; x < w; ++x)
                if (O(x, y) != 0) weighed += static_cast<uint64_t>(lists[y][x].GetCount());
            if (!CountWork(weighed, kPlaneNsPerListing)) return kWorkBoundCode;
            for (int x = 0; x < w; ++x) {
                if (O(x, y) == 0) continue;
                const float o = O(x, y) / 255.0f;
                const FIdValueList& list = lists[y][x];
                const uchar* rgb = bind && part.GetColorRows() ? part.GetColorRows()[y] + 3 * x
                                                               : attributeColour;
                for (int i = 0; i < list.GetCount(); ++i) {
                    const int id = list.GetId(i);
                    const float reach = cells[id].reach;
                    const float d = list.GetValue(i);
                    if (!(d < reach * 0.6666667f)) continue;
                    Accumulator& a = acc[id];
                    a.coverage += o;
                    const float wgt = fall.GetValue(d / reach) * o;
                    if (!(wgt > 0)) continue;
                    a.weight += wgt;
                    a.x += wgt * (x + 0.5f);
                    a.y += wgt * (y + 0.5f);
                    a.z += wgt * part.GetZRows()[y][x];
                    if (normals) {
                        const int16_t* n = normals[y] + 3 * x;
                        a.nx += wgt * (n[0] / 30000.0f);
                        a.ny += wgt * (n[1] / 30000.0f);
                        a.nz += wgt * (n[2] / 30000.0f);
                    }
                    a.r += wgt * static_cast<float>(rgb[0] / 255.0);
                    a.g += wgt * static_cast<float>(rgb[1] / 255.0);
                    a.b += wgt * static_cast<float>(rgb[2] / 255.0);
                }
            }
        }
        for (int i = 0; i < cellCount; ++i) {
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
                const float size = std::max(3.0f, cellSize * 0.25f);
                uchar rate = 0, rgb[3] = {0, 0, 0};
                float z = 0, cx = c.x, cy = c.y;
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

    const int subSamples = antialias ? 3 : 1;
    std::vector<float> f;
    try {
        f.assign(pixels, 1.0f);
    } catch (const std::bad_alloc&) {
        return -2;
    }
    // A pixel weighs its cells once for the smoothed base and once for each of its samples.
    const uint64_t weighings =
        static_cast<uint64_t>(subSamples * subSamples + (smooth > 0 ? 1 : 0));
    for (int y = 0; y < h; ++y) {
        uint64_t shaded = 0, weighed = 0;
        for (int x = 0; x < w; ++x)
            if (O(x, y) != 0 || showPerPattern != 0) {
                ++shaded;
                weighed += static_cast<uint64_t>(lists[y][x].GetCount());
            }
        if (!CountWork(shaded, kShadeNsPerPixel) ||
            !CountWork(weighed * weighings, kShadeNsPerListing))
            return kWorkBoundCode;
        for (int x = 0; x < w; ++x) {
            if (O(x, y) == 0 && showPerPattern == 0) continue;
            uchar rgb[3];
            float z, coverage;
            ShadePixel(x, y, lists[y][x], planes.get(), nullptr, part.GetZRows()[y][x], subSamples,
                       rgb, z, coverage);
            if (part.GetColorRows()) std::memcpy(part.GetColorRows()[y] + 3 * x, rgb, 3);
            part.GetZRows()[y][x] = z;
            f[size_t(y) * w + x] = coverage;
        }
    }
    if (!CountWork(static_cast<uint64_t>(pixels), kFinishNsPerPixel)) return kWorkBoundCode;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float v = f[size_t(y) * w + x];
            float rate = showPerPattern ? v * 255 : O(x, y) * v;
            rate = std::clamp(rate, 0.0f, 255.0f);
            part.GetRateRows()[y][x] = static_cast<uchar>(static_cast<int>(rate));
        }
    }
    // The lists are by far the largest work memory: drop them before the crop allocates.
    listData.reset();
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
