/*
 * Turns a kind number into one solid held in a variant, weighs that solid against the covered
 * pixels of a part, shrinks it to fit and has the part draw it. Build comes first: the other dot
 * methods go by the variant's index and do nothing, or give 0 or false, while it is empty. Each
 * pixel loop takes its range from PixelRange and books its cost with CountWork before it starts.
 * The two lists make room first and write second, so an Add that is refused room stores nothing.
 */
#include "FZSphereDot.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <new>
#include <type_traits>

#include "FAllocate.h"
#include "FPolyline.h"
#include "FZPart.h"
#include "WorkBudget.h"

namespace {
// What the loops of a dot cost, in nanoseconds of one processor, measured with
// bench/ExtremeRequestBench: a sample of its coverage (n x n a pixel of its box) and a sample of
// its drawing (3 x 3 a pixel antialiased), by its shape (none, dome, cone, ring, tile, pyramid,
// star: a star's test of a point goes round its points); and a pixel of its box fitted to the
// coverage.
constexpr double kCoverageNsPerSample[7] = {0.0, 6.0, 6.0, 7.0, 9.0, 30.0, 40.0};
// Both tables are indexed by shape.index(), so their order must follow the alternatives of the
// variant; entry 0 is the empty shape.
constexpr double kDrawNsPerSample[7] = {0.0, 9.0, 10.0, 11.0, 11.0, 35.0, 45.0};
constexpr double kFitNsPerPixel = 4.5;
}  // namespace

namespace {

// Adding one by one to an empty dot list therefore allocates room for 10, then 20, then 30.
constexpr int kMinGrow = 10;

inline int TruncBound(float v)
{
    // Converting a float beyond the range of int is undefined, so the value is clamped first; 1e9
    // still fits an int.
    return static_cast<int>(std::clamp(static_cast<double>(v), -1e9, 1e9));
}

// The last pixel a bound reaches: one ending on a whole number reaches into the pixel there.
inline int LastPixel(float v)
{
    const int t = TruncBound(v);
    return std::fabs(v) < 1e9f && static_cast<double>(v) == std::trunc(static_cast<double>(v))
               ? t + 1
               : t;
}

}  // namespace

void FZSphereDot::Build(int newKind, float x, float y, float z, float size, float height,
                        const FPackedNormal& normal)
{
    kind = newKind;
    // The shapes take radii. With size 8 and height 1, r is 4: a dome, cone or pyramid gets height
    // 4, a ring the values 4, 2 and 1, a star height 2.
    const float r = size / 2.0f;
    const float h = height;
    if (kind == 1) {
        FShapeDome dome;
        dome.SetCircle(x, y, z, r, r * h);
        shape = dome;
    } else if (kind == 2) {
        FShapeCone cone;
        cone.SetCircle(x, y, z, r, r * h);
        shape = cone;
    } else if (kind == 3) {
        FShapeRing ring;
        ring.Set(x, y, z, r, r / 2.0f, r / 4.0f * h);
        shape = ring;
    } else if (kind == 4) {
        FShapePlaneBox box;
        box.SetSquare(x, y, z, size);
        // The packed components are scaled by 30000, so (0, 0, 30000) becomes the upright normal
        // (0, 0, 1).
        box.SetNormal(FPoint3D(static_cast<float>(normal.x / 30000.0),
                               static_cast<float>(normal.y / 30000.0),
                               static_cast<float>(normal.z / 30000.0)));
        shape = box;
    } else if (kind >= 13 && kind <= 16) {
        FShapePolygonCone pyramid;
        // The kind carries the number of sides: 13 gives 3 and 16 gives 6. Stars do the same with
        // 20, so 28 gives 8 points.
        pyramid.Set(x, y, z, r, r * h, kind - 10, 90.0f);
        shape = pyramid;
    } else if (kind >= 23 && kind <= 28) {
        FShapeStarCone star;
        star.Set(x, y, z, r, r / 2.0f * h, kind - 20, 90.0f);
        star.SetInnerRatio(0.5f);
        shape = star;
    } else {
        // An unknown kind drops the earlier shape but is still stored in kind, so HasShape and not
        // kind tells whether there is anything to draw.
        shape = std::monostate{};
    }
}

void FZSphereDot::GetBounds(float& xmin, float& ymin, float& xmax, float& ymax) const
{
    // The empty shape has no GetBounds and leaves these zeros in place.
    xmin = ymin = xmax = ymax = 0.0f;
    std::visit(
        [&](const auto& s) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(s)>, std::monostate>)
                s.GetBounds(&xmin, &ymin, &xmax, &ymax);
        },
        shape);
}

bool FZSphereDot::Contains(float x, float y) const
{
    // The qualified calls choose the flat base-class test for dome, cone, pyramid and star, since
    // only the footprint matters here.
    switch (shape.index()) {
        case 1:
            return std::get<1>(shape).FShapeEllipse::Contains(x, y) != 0;
        case 2:
            return std::get<2>(shape).FShapeEllipse::Contains(x, y) != 0;
        case 3:
            return std::get<3>(shape).Contains(x, y) != 0;
        case 4:
            return std::get<4>(shape).Contains(x, y) != 0;
        case 5:
            return std::get<5>(shape).FShapePolygon::Contains(x, y) != 0;
        case 6:
            return std::get<6>(shape).FShapeStar::Contains(x, y) != 0;
        default:
            return false;
    }
}

bool FZSphereDot::PixelRange(int width, int height, int& c0, int& r0, int& c1, int& r1) const
{
    // Without a shape the four outputs stay unset, so callers must test the result before using
    // them.
    if (!HasShape()) return false;
    float xmin, ymin, xmax, ymax;
    GetBounds(xmin, ymin, xmax, ymax);
    c0 = std::max(0, TruncBound(xmin));
    r0 = std::max(0, TruncBound(ymin));
    c1 = std::min(width - 1, LastPixel(xmax));
    r1 = std::min(height - 1, LastPixel(ymax));
    // A box from 120 to 130 on a canvas 100 wide gives c0 = 120 and c1 = 99, which is the empty
    // case.
    return c0 <= c1 && r0 <= r1;
}

float FZSphereDot::GetCoverage(const FZPart& part) const
{
    int w, h, c0, r0, c1, r1;
    part.GetSize(w, h);
    uchar** rates = part.GetRateRows();
    if (!rates || !PixelRange(w, h, c0, r0, c1, r1)) return 0.0f;
    float xmin, ymin, xmax, ymax;
    GetBounds(xmin, ymin, xmax, ymax);
    // Small dots need finer samples to be judged at all.
    const float f = std::min(xmax - xmin, ymax - ymin) * 0.5f;
    // f is half the shorter side of the box: a side of 6 takes one sample a pixel, a side of 2
    // takes 2 x 2, and a side below 2 takes 3 x 3.
    const int n = f >= 2.0f ? 1 : (f >= 1.0f ? 2 : 3);
    const float step = 1.0f / static_cast<float>(n);
    if (!CountWork(static_cast<uint64_t>(c1 - c0 + 1) * static_cast<uint64_t>(r1 - r0 + 1) * n * n,
                   kCoverageNsPerSample[shape.index()]))
        return 0.0f;
    long long counted = 0, covered = 0;
    for (int row = r0; row <= r1; ++row) {
        for (int col = c0; col <= c1; ++col) {
            // Any rate above 0 counts as fully covered here, while FitToCoverage weighs the rate
            // itself.
            const bool on = rates[row][col] != 0;
            for (int j = 0; j < n; ++j) {
                // Samples sit at the centres of the sub-cells: 0.5 for n = 1, 0.25 and 0.75 for n
                // = 2.
                const float sy = static_cast<float>(row) + (2 * j + 1) * step * 0.5f;
                for (int i = 0; i < n; ++i) {
                    const float sx = static_cast<float>(col) + (2 * i + 1) * step * 0.5f;
                    if (!Contains(sx, sy)) continue;
                    ++counted;
                    if (on) ++covered;
                }
            }
        }
    }
    // Only samples inside the canvas were counted, so a footprint hanging over the edge is judged
    // by its visible part.
    return counted == 0 ? 0.0f : static_cast<float>(static_cast<double>(covered) / counted);
}

// An estimate only: it books no work and does not clip to a canvas. A dome whose box runs from
// -3.5 to 3.5 spans 8 x 8 pixels at one sample each, so 64 * 6 = 384.
double FZSphereDot::CoverageNs(int kind, float size)
{
    if (!std::isfinite(size)) return 0.0;
    FZSphereDot dot;
    dot.Build(kind, 0.0f, 0.0f, 0.0f, std::min(size, 1e8f), 1.0f, FPackedNormal{0, 0, 30000});
    if (!dot.HasShape()) return 0.0;
    float xmin, ymin, xmax, ymax;
    dot.GetBounds(xmin, ymin, xmax, ymax);
    // The pixels of its box and the samples a pixel, as GetCoverage goes over them.
    const double f = std::min(xmax - xmin, ymax - ymin) * 0.5;
    const int n = f >= 2.0 ? 1 : (f >= 1.0 ? 2 : 3);
    const double pixels =
        (std::floor(static_cast<double>(xmax)) - std::floor(static_cast<double>(xmin)) + 1.0) *
        (std::floor(static_cast<double>(ymax)) - std::floor(static_cast<double>(ymin)) + 1.0);
    return pixels * n * n * kCoverageNsPerSample[dot.shape.index()];
}

bool FZSphereDot::FitToCoverage(const FZPart& part, int scaleOnly)
{
    int w, h, c0, r0, c1, r1;
    part.GetSize(w, h);
    uchar** rates = part.GetRateRows();
    float** heights = part.GetZRows();
    // The heights are required even with scaleOnly, because the loop sums them in either case.
    if (!rates || !heights || !PixelRange(w, h, c0, r0, c1, r1)) return false;
    double sum = 0.0, sx = 0.0, sy = 0.0, sz = 0.0;
    if (!CountWork(static_cast<uint64_t>(c1 - c0 + 1) * static_cast<uint64_t>(r1 - r0 + 1),
                   kFitNsPerPixel))
        return false;
    for (int row = r0; row <= r1; ++row) {
        for (int col = c0; col <= c1; ++col) {
            const double wt = rates[row][col] / 255.0;
            sum += wt;
            // The half moves the weight to the pixel's centre. Weights 1 at column 2 and 0.5 at
            // column 5 give (2.5 + 2.75) / 1.5 = 3.5.
            sx += wt * (col + 0.5);
            sy += wt * (row + 0.5);
            sz += wt * heights[row][col];
        }
    }
    const double pixels = static_cast<double>(c1 - c0 + 1) * static_cast<double>(r1 - r0 + 1);
    if (sum == 0.0) return false;
    const float mean = static_cast<float>(sum / pixels);
    // Too thin a cover leaves the dot unchanged.
    if (mean < 0.45f) return false;
    // Each weight is at most 1, so the mean is too, and this step does not enlarge the dot.
    Scale(mean);
    if (!scaleOnly)
        Move(static_cast<float>(sx / sum), static_cast<float>(sy / sum),
             static_cast<float>(sz / sum));
    return true;
}

void FZSphereDot::Scale(float k)
{
    switch (shape.index()) {
        // A sphere dot keeps its height: only the footprint shrinks.
        case 1:
            std::get<1>(shape).FShapeEllipse::Scale(k);
            break;
        case 2:
            std::get<2>(shape).Scale(k);
            break;
        case 3:
            std::get<3>(shape).Scale(k);
            break;
        case 4:
            std::get<4>(shape).Scale(k);
            break;
        case 5:
            std::get<5>(shape).Scale(k);
            break;
        case 6:
            std::get<6>(shape).Scale(k);
            break;
        default:
            break;
    }
}

// Takes a new position, not an offset: FitToCoverage passes the weighted centre itself.
void FZSphereDot::Move(float x, float y, float z)
{
    switch (shape.index()) {
        case 1:
            std::get<1>(shape).Move(x, y, z);
            break;
        case 2:
            std::get<2>(shape).Move(x, y, z);
            break;
        case 3:
            std::get<3>(shape).Move(x, y, z);
            break;
        case 4:
            std::get<4>(shape).Move(x, y, z);
            break;
        case 5:
            std::get<5>(shape).Move(x, y, z);
            break;
        case 6:
            std::get<6>(shape).Move(x, y, z);
            break;
        default:
            break;
    }
}

void FZSphereDot::Draw(FZPart& part, int antialias) const
{
    // The rasteriser visits the bounding box, with 3 x 3 samples a pixel when antialiased.
    int w, h, c0, r0, c1, r1;
    part.GetSize(w, h);
    // A 10 x 10 box books 900 samples when antialiased and 100 otherwise. A box off the canvas
    // books nothing and goes on to the draw call.
    if (PixelRange(w, h, c0, r0, c1, r1) &&
        !CountWork(static_cast<uint64_t>(c1 - c0 + 1) * static_cast<uint64_t>(r1 - r0 + 1) *
                       (antialias ? 9u : 1u),
                   kDrawNsPerSample[shape.index()]))
        return;
    switch (shape.index()) {
        case 1:
            part.DrawDome(std::get<1>(shape), antialias, 255, rgb);
            break;
        case 2:
            part.DrawCone(std::get<2>(shape), antialias, 255, rgb);
            break;
        case 3:
            part.DrawRing(std::get<3>(shape), antialias, 255, rgb);
            break;
        case 4:
            part.DrawPlaneBox(std::get<4>(shape), antialias, 255, rgb);
            break;
        case 5:
            part.DrawPyramid(std::get<5>(shape), antialias, 255, rgb);
            break;
        case 6:
            part.DrawStar(std::get<6>(shape), antialias, 255, rgb);
            break;
        default:
            break;
    }
}

// ---- FZSphereDotList

FZSphereDotList::FZSphereDotList(const FZSphereDotList& other) { *this = other; }

FZSphereDotList& FZSphereDotList::operator=(const FZSphereDotList& other)
{
    if (this == &other) return *this;
    // The old dots go before room is asked for, so when Reserve refuses, this list ends up empty.
    Clear();
    if (other.count == 0 || Reserve(other.count) != 0) return *this;
    std::uninitialized_copy(other.items.get(), other.items.get() + other.count, items.get());
    count = other.count;
    return *this;
}

int FZSphereDotList::Reserve(int n)
{
    if (n < 0 || count > INT_MAX - n) return -2;
    const long long need = static_cast<long long>(count) + n;
    // The test of items matters for an empty list: Reserve(0) with no block yet still allocates
    // the first one.
    if (need <= capacity && items) return 0;
    // Full at 10, a request for 1 more grows to 20 and one for 50 more to 60. The sum is 64-bit so
    // that it can be checked against INT_MAX.
    const long long grown =
        static_cast<long long>(capacity) + std::max<long long>(need - capacity, kMinGrow);
    if (grown > INT_MAX) return -2;
    // A dot is plain values, put in place when it is added: the room is asked for as a table of
    // work (FAllocate.h) and not written here.
    static_assert(std::is_trivially_copyable_v<FZSphereDot> &&
                  std::is_trivially_destructible_v<FZSphereDot>);
    const size_t bytes = sizeof(FZSphereDot) * static_cast<size_t>(grown);
    if (!AllocationAllowed(bytes)) return -2;
    FZSphereDot* bigger = static_cast<FZSphereDot*>(::operator new(bytes, std::nothrow));
    if (!bigger) return -2;
    // The dots must be copied before reset, which frees the old block. Until then the list is
    // untouched, so each -2 above leaves it whole.
    if (count > 0) std::uninitialized_copy(items.get(), items.get() + count, bigger);
    items.reset(bigger);
    capacity = static_cast<int>(grown);
    return 0;
}

int FZSphereDotList::Add(const FZSphereDot& dot)
{
    if (Reserve(1) != 0) return -2;
    // The slot is raw memory, so the dot is constructed in place, and count rises only afterwards.
    new (items.get() + count) FZSphereDot(dot);
    ++count;
    return 0;
}

void FZSphereDotList::Clear()
{
    // Frees the block without running destructors, which the assertion in Reserve allows; capacity
    // must drop to 0 with it.
    items.reset();
    count = 0;
    capacity = 0;
}

// ---- FIntList

int FIntList::Reserve(int n)
{
    // This check keeps count + n in the next line from overflowing.
    if (n < 0 || count > INT_MAX - n) return -2;
    return GrowArray(count, count + n, &capacity, items, kMinGrow) ? 0 : -2;
}

int FIntList::Add(int value)
{
    if (Reserve(1) != 0) return -2;
    items[count++] = value;
    return 0;
}
