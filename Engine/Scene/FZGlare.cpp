#include "FZGlare.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ClampedInt.h"
#include "FByteReader.h"
#include "FByteWriter.h"
#include "FColor.h"
#include "FDib.h"
#include "FRandom.h"
#include "FZRowWork.h"
#include "RenderRows.h"
#include "RowStages.h"
#include "VectorAngle.h"
#include "WorkCount.h"

namespace {

constexpr double kPi = 3.141759;
constexpr float kPiF = 3.141759f;
// Larger kernels would not fit any picture the compositor renders; they are refused as out of
// memory instead of being attempted.
constexpr uint64_t kMaxKernelBytes = 1ULL << 30;

// The pass's work in weighed units (one thread alone, measured on the largest star on a busy
// machine): a pixel of a cell summed, its colour read besides in the automatic colour mode; a
// pixel under a stamp's window, blended where the kernel is not zero (the zero corners of a disc
// cost a look each, and count as the rest); a stamp looked at again in each band it reaches; a
// pixel of the glare cleared or added to the picture.
constexpr double kSumNsPerPixel = 4.0;
constexpr double kSumColourNsPerPixel = 8.0;
constexpr double kStampNsPerPixel = 16.0;
constexpr double kStampNs = 100.0;
constexpr double kClearNsPerPixel = 0.3;
constexpr double kAddNsPerPixel = 0.5;
// A sample of the kernel as it is built, 25 to a cell (the star's angle and corner the most).
constexpr double kKernelSampleNs = 10.0;

// The rows of a band of the stamping: bands of a large picture are cut this short whatever the
// thread count, so that a band's wait for its rows of cells and the loop's end are short; its
// stamps are counted one at a time within it.
constexpr int kBandRows = 32;

// Angles beyond this are reduced with fmod before the star's stepping.
constexpr float kMaxSteppedAngle = 1440.0f;

float Cos(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }
float Sin(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }

// The star's geometry, fixed for one kernel.
struct StarShape {
    float spacing;   // degrees between corners
    float inner;     // inner radius
    float mx, my;    // inner corner of the first corner's triangle
    float offset;    // rotation in degrees
};

StarShape MakeStar(int corners, float cornerWidth, float rotation, float radius)
{
    StarShape s;
    // The record keeps its corners in range; the clamp here only guards the loop below.
    const int n = std::clamp(corners, FZGlare::kMinCorners, FZGlare::kMaxCorners);
    s.spacing = 360.0f / static_cast<float>(n);
    const float h =
        static_cast<float>(std::sin(static_cast<double>(s.spacing) * 0.5 * kPi / 180.0));
    float c = cornerWidth * cornerWidth;
    if (c < 0.01f) c = 0.01f;
    if (n == 2) {
        s.inner = 0.0f;
        s.mx = 0.0f;
        s.my = c * radius * 0.5f;
    } else {
        s.inner = c * radius / (2.0f * h + c * h);
        const float half = static_cast<float>(static_cast<double>(s.spacing) * 0.5 * kPi / 180.0);
        s.mx = Cos(half) * s.inner;
        s.my = Sin(half) * s.inner;
    }
    s.offset = s.spacing * rotation;
    return s;
}

float StarValue(const StarShape& s, float dx, float dy, float r, float radius)
{
    if (r > radius) return 0.0f;
    const float v = (Cos(r / radius * kPiF) + 1.0f) * 0.5f;
    if (r <= s.inner) return v;
    float angle = 0.0f;
    GetVectorAngle(dx, dy, &angle);
    float phi = angle - 90.0f - s.offset;
    // The stepping below moves by one corner spacing (at least 9 degrees); a large stored
    // rotation is first brought near the range in one step so that it ends after a few steps.
    // The steps themselves stay for ordinary angles: they give the exact float results that the
    // kernels have always had.
    if (!(std::fabs(phi) <= kMaxSteppedAngle)) phi = std::fmod(phi, s.spacing);
    if (!std::isfinite(phi)) return v;
    while (phi <= 0.0f) phi += s.spacing;
    while (phi > s.spacing) phi -= s.spacing;
    if (phi > s.spacing * 0.5f) phi = s.spacing - phi;
    const float rad = static_cast<float>(static_cast<double>(phi) * kPi / 180.0);
    const float x = Cos(rad) * r;
    const float y = Sin(rad) * r;
    if (y > (x - radius) / (s.mx - radius) * s.my) return 0.0f;
    return v;
}

// Every byte as the float c / 255 (divided in double), looked up instead of divided per channel.
struct ByteToUnit {
    float value[256];
    ByteToUnit()
    {
        for (int c = 0; c < 256; ++c) value[c] = static_cast<float>(c / 255.0);
    }
};
const float* UnitTable()
{
    static const ByteToUnit table;
    return table.value;
}

uchar Blend(const float* unit, uchar under, float o, float colour)
{
    float v = unit[under] * (1.0f - o) + o * colour;
    // A stray highlight (infinite, say) can leave the stamp's colour undefined: that blends as 0.
    if (!(v >= 0.0f)) v = 0.0f;
    if (v > 1.0f) v = 1.0f;
    return static_cast<uchar>(static_cast<int>(v * 255.0f));
}

}  // namespace

FZGlare::FZGlare() = default;

FZGlare::FZGlare(const FZGlare& source)
{
    CopySettings(source);
    ClampShape();
}

FZGlare::~FZGlare() = default;

FZGlare& FZGlare::operator=(const FZGlare& source)
{
    if (this == &source) return *this;
    Reset();
    CopySettings(source);
    ClampShape();
    return *this;
}

void FZGlare::CopySettings(const FZGlare& s)
{
    m_interval = s.m_interval;
    m_brightness = s.m_brightness;
    m_sensitivity = s.m_sensitivity;
    m_colorMode = s.m_colorMode;
    std::copy(s.m_color, s.m_color + 3, m_color);
    m_type = s.m_type;
    m_size = s.m_size;
    m_rotation = s.m_rotation;
    m_corners = s.m_corners;
    m_cornerWidth = s.m_cornerWidth;
}

void FZGlare::Reset()
{
    FreeKernel();
    CopySettings(FZGlare());
}

void FZGlare::FreeKernel()
{
    m_kernel.reset();
    m_kernelSize = m_kernelRows = 0;
}

void FZGlare::GetColor(float out[3]) const
{
    std::copy(m_color, m_color + 3, out);
}

void FZGlare::SetColor(const float rgb[3])
{
    std::copy(rgb, rgb + 3, m_color);
}

void FZGlare::GetShape(int& type, int& size, float& rotation, int& corners,
                       float& cornerWidth) const
{
    type = m_type;
    size = m_size;
    rotation = m_rotation;
    corners = m_corners;
    cornerWidth = m_cornerWidth;
}

void FZGlare::SetShape(int type, int size, float rotation, int corners, float cornerWidth)
{
    m_type = type;
    m_size = size;
    m_rotation = rotation;
    m_corners = corners;
    m_cornerWidth = cornerWidth;
    ClampShape();
}

void FZGlare::ClampShape()
{
    m_size = std::clamp(m_size, kMinSize, kMaxSize);
    m_corners = std::clamp(m_corners, kMinCorners, kMaxCorners);
    if (!(m_cornerWidth >= 0.0f)) m_cornerWidth = 0.0f;
    if (m_cornerWidth > 1.0f) m_cornerWidth = 1.0f;
}

const float* FZGlare::GetKernelRow(int i) const
{
    if (!m_kernel || i < 0 || i >= m_kernelRows) return nullptr;
    return m_kernel.get() + static_cast<size_t>(i) * m_kernelSize;
}

namespace {

void ShapeKey(int type, int size, float rotation, int corners, float cornerWidth, int out[5])
{
    out[0] = type;
    out[1] = size;
    out[2] = corners;
    std::memcpy(&out[3], &rotation, sizeof(int));
    std::memcpy(&out[4], &cornerWidth, sizeof(int));
}

}  // namespace

bool FZGlare::KernelIsCurrent() const
{
    if (!m_kernel) return false;
    int key[5];
    ShapeKey(m_type, m_size, m_rotation, m_corners, m_cornerWidth, key);
    return std::equal(key, key + 5, m_builtShape);
}

int FZGlare::BuildKernel()
{
    FreeKernel();
    if (m_size < 0) return -2;
    const int n = m_size % 2 == 0 ? m_size + 1 : m_size;
    const uint64_t cells = static_cast<uint64_t>(n) * static_cast<uint64_t>(n);
    if (cells * sizeof(float) > kMaxKernelBytes) return -2;
    std::unique_ptr<float[]> kernel(new (std::nothrow) float[static_cast<size_t>(cells)]());
    if (!kernel) return -2;

    const float R = static_cast<float>(n) * 0.5f;
    const float halfN = static_cast<float>(n) * 0.5f;
    const StarShape star = MakeStar(m_corners, m_cornerWidth, m_rotation, R);
    const int centre = n / 2;
    float offsets[5];
    for (int k = 0; k < 5; ++k) offsets[k] = (static_cast<float>(k) + 0.5f) / 5.0f;

    for (int i = 0; i < n; ++i) {
        // The largest star is a tenth of a second of samples: counted a row at a time, and left
        // unbuilt once the count stops the work.
        if (!CountWork(static_cast<uint64_t>(n) * 25u, kKernelSampleNs)) return kWorkBoundCode;
        float* row = kernel.get() + static_cast<size_t>(i) * n;
        for (int j = 0; j < n; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 5; ++k) {
                const float dy = offsets[k] + static_cast<float>(i) - R;
                for (int l = 0; l < 5; ++l) {
                    const float dx = offsets[l] + static_cast<float>(j) - halfN;
                    const float r = static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
                    const float q = r / R;
                    float v = 0.0f;
                    switch (m_type) {
                    case kTypeCircle:
                        if (r < R) v = (Cos(q * kPiF) + 1.0f) * 0.5f;
                        break;
                    case kTypeStar:
                        v = StarValue(star, dx, dy, r, R);
                        break;
                    case kTypeBlow:
                        if (j == centre) {
                            if (i == centre) {
                                v = 1.0f;
                            } else {
                                const float a = 1.0f - std::fabs(dy) / R;
                                v = a * a;
                            }
                        } else if (i == centre) {
                            const float a = 1.0f - std::fabs(dx) / halfN;
                            v = a * a;
                        }
                        break;
                    case kTypeRing:
                        if (r < R && q > 0.88f)
                            v = (Cos(std::fabs(q - 0.94f) / 0.06f * kPiF) + 1.0f) * 0.5f;
                        break;
                    case kTypeCone:
                        if (r < R) v = q;
                        break;
                    default:
                        break;
                    }
                    sum += v;
                }
            }
            if (sum > 0.0f) row[j] = 0.04f * sum;
        }
    }

    m_kernel = std::move(kernel);
    m_kernelSize = m_kernelRows = n;
    ShapeKey(m_type, m_size, m_rotation, m_corners, m_cornerWidth, m_builtShape);
    return 0;
}

void FZGlare::AddRow(const FDib& glare, int y, int x0, int x1, FDib& out)
{
    uchar* p = out.GetData() + static_cast<size_t>(y) * static_cast<size_t>(out.GetStride()) +
               static_cast<size_t>(x0) * 3u;
    const uchar* g = glare.GetData() +
                     static_cast<size_t>(y) * static_cast<size_t>(glare.GetStride()) +
                     static_cast<size_t>(x0) * 3u;
    // Byte by byte, each saturating at 255: sixteen at a time where the processor can.
    const size_t n = x1 >= x0 ? static_cast<size_t>(x1 - x0 + 1) * 3u : 0u;
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_adds_epu8(a, b));
    }
#endif
    for (; i < n; ++i) p[i] = static_cast<uchar>(std::min(255, p[i] + g[i]));
}

int FZGlare::Begin(int width, int height, float** brightness, const FDib& picture, FRect rect,
                   FDib& glare, bool rectOnly, Pass& pass)
try {
    pass = Pass();
    // The kernel depends on the shape alone: an unchanged shape keeps the one built before.
    const int built = KernelIsCurrent() ? 0 : BuildKernel();
    if (built != 0) return built;

    const int cell = (m_interval < 1 || m_type == kTypeBlow) ? 1 : m_interval;

    // The working area: the picture, and never more than the images and rows handed in.
    const int W = std::min({width, picture.GetWidth(), glare.GetWidth()});
    const int H = std::min({height, picture.GetHeight(), glare.GetHeight()});
    if (W > 0 && H > 0 && (glare.GetBytesPerPixel() != 3 || !glare.GetData())) return -4;

    const int64_t grow = static_cast<int64_t>(cell) + m_size / 2;
    const int64_t left = std::max<int64_t>(0, rect.left - grow);
    const int64_t top = std::max<int64_t>(0, rect.top - grow);
    const int64_t right = std::min<int64_t>(W - 1, rect.right + grow);
    const int64_t bottom = std::min<int64_t>(H - 1, rect.bottom + grow);
    bool any = left <= right && top <= bottom;
    FRect area{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
               static_cast<int>(bottom)};
    // Where stamps are written: a pixel's bytes depend only on the stamps over it, in cell order.
    FRect paint = area;
    if (rectOnly && any) {
        paint.left = std::max(area.left, rect.left);
        paint.top = std::max(area.top, rect.top);
        paint.right = std::min(area.right, rect.right);
        paint.bottom = std::min(area.bottom, rect.bottom);
        if (paint.left > paint.right || paint.top > paint.bottom) any = false;
    }
    pass.glare = &glare;
    pass.picture = &picture;
    pass.brightness = brightness;
    pass.area = area;
    pass.paint = paint;
    pass.W = W;
    pass.H = H;
    pass.cell = cell;
    pass.rectOnly = rectOnly;
    pass.sharing = FZRowWork::SharingThreads(static_cast<long long>(area.right - area.left + 1) *
                                             (area.bottom - area.top + 1));
    // The painted rows are cleared here only when no stamps follow; otherwise each band of
    // stamps clears its own rows first.
    const bool stamps = m_type != kTypeNone && m_kernel && H > 0 && any && brightness;
    if (any && !stamps) ClearPaint(pass);

    if (m_type == kTypeNone) return 0;
    if (!m_kernel) return -11;
    if (H <= 0 || !any) return 0;
    if (!brightness) return -4;

    pass.threshold = std::max(0.01f, 2.0f - 2.0f * m_sensitivity);
    pass.gain = std::min(1.0f, std::max(0.05f, m_brightness));
    pass.firstCellY = (area.top / cell) * cell;
    pass.firstCellX = (area.left / cell) * cell;
    // Cell counts in 64 bits: an interval near the int limit gives one cell, not a wrapped count.
    pass.cellRows = (static_cast<int64_t>(area.bottom) - pass.firstCellY) / cell + 1;
    pass.cellColumns = (static_cast<int64_t>(area.right) - pass.firstCellX) / cell + 1;
    try {
        pass.found.resize(static_cast<size_t>(pass.cellRows));
    } catch (...) {
        ClearPaint(pass);
        return -2;
    }
    pass.active = true;
    return 0;
} catch (const std::bad_alloc&) {
    // An allocation inside one of its parallel loops failed, on whichever thread.
    return -2;
}

void FZGlare::ClearPaint(const Pass& pass)
{
    const FRect& paint = pass.paint;
    FDib& glare = *pass.glare;
    ForEachRow(paint.top, paint.bottom, paint.right - paint.left + 1,
               [&](int y) { glare.FillSpan(y, paint.left, paint.right, 0, 0, 0); });
}

void FZGlare::SumCells(Pass& pass, int64_t row) const
{
    const int cell = pass.cell;
    const int W = pass.W, H = pass.H;
    const FRect& area = pass.area;
    const float threshold = pass.threshold, gain = pass.gain;
    const bool autoColour = m_colorMode == kColorAuto;
    const float* unit = UnitTable();
    float** brightness = pass.brightness;
    const FDib& picture = *pass.picture;
    const int64_t y0 = pass.firstCellY + row * cell;
    const int y1 = static_cast<int>(std::min<int64_t>(y0 + cell - 1, H - 1));
    if (Stopped(pass)) return;
    // Gathered apart and handed over once: the lists of neighbouring rows lie side by side.
    std::vector<Pass::Stamp> stamps;
    // A cell is counted before it is summed: a row of large cells is a long stretch.
    FWorkTally tally(autoColour ? kSumColourNsPerPixel : kSumNsPerPixel, pass.sharing);
    for (int64_t column = 0; column < pass.cellColumns; ++column) {
        const int64_t x0 = pass.firstCellX + column * cell;
        const int x1 = static_cast<int>(std::min<int64_t>(x0 + cell - 1, W - 1));
        if (!tally.Add(static_cast<uint64_t>(std::max<int64_t>(0, x1 - x0 + 1)) *
                       static_cast<uint64_t>(std::max<int64_t>(0, y1 - y0 + 1)))) {
            std::atomic_ref<int>(pass.stopped).store(1, std::memory_order_relaxed);
            return;
        }
        int count = 0;
        float S = 0.0f, X = 0.0f, Y = 0.0f, cr = 0.0f, cg = 0.0f, cb = 0.0f;
        for (int y = static_cast<int>(y0); y <= y1; ++y) {
            const float* line = brightness[y];
            for (int x = static_cast<int>(x0); x <= x1; ++x) {
                const float b = line[x];
                if (!(b > threshold)) continue;
                const float e = (b - threshold) * gain;
                ++count;
                S += e;
                X += (static_cast<float>(x) + 0.5f) * e;
                Y += (static_cast<float>(y) + 0.5f) * e;
                if (autoColour) {
                    uchar pr = 0, pg = 0, pb = 0;
                    picture.GetPixel(x, y, &pr, &pg, &pb);
                    cr += unit[pr] * e;
                    cg += unit[pg] * e;
                    cb += unit[pb] * e;
                }
            }
        }
        if (!(S > 0.0f)) continue;

        Pass::Stamp t;
        t.cx = ClampedInt(X / S, area.left, area.right);
        t.cy = ClampedInt(Y / S, area.top, area.bottom);
        if (t.cy < y0 - cell || t.cy > static_cast<int64_t>(y1) + cell)
            std::atomic_ref<int>(pass.stray).store(1, std::memory_order_relaxed);
        t.m = S / static_cast<float>(count);
        t.sx = t.sy = 1.0f;
        if (autoColour && m_colorMode != kColorRainbow) {
            float* colour = t.colour;
            colour[0] = cr / S;
            colour[1] = cg / S;
            colour[2] = cb / S;
            float top = colour[0];
            if (colour[1] > top) top = colour[1];
            if (colour[2] > top) top = colour[2];
            if (top < 0.1f) {
                colour[0] = colour[1] = colour[2] = 1.0f;
            } else {
                for (int c = 0; c < 3; ++c) colour[c] /= top;
            }
        } else {
            // The single colour, also for a mode no dialog offers; the rainbow's is drawn
            // below.
            std::copy(m_color, m_color + 3, t.colour);
        }
        try {
            stamps.push_back(t);
        } catch (...) {
            std::atomic_ref<int>(pass.shortOfMemory).store(1, std::memory_order_relaxed);
        }
    }
    if (!tally.Flush()) std::atomic_ref<int>(pass.stopped).store(1, std::memory_order_relaxed);
    pass.found[static_cast<size_t>(row)] = std::move(stamps);
}

bool FZGlare::Stopped(const Pass& pass)
{
    return std::atomic_ref<int>(const_cast<int&>(pass.stopped)).load(std::memory_order_relaxed) !=
           0;
}

struct FZGlare::Stamping {
    int n = 0, half = 0;
    bool squeeze = false;
    int bands = 0;
    // Kernel column and row of every window offset for a stamp, one pair per band.
    std::unique_ptr<int[]> maps;
    int Top(const Pass& pass, int band) const
    {
        const int rows = pass.paint.bottom - pass.paint.top + 1;
        return pass.paint.top + static_cast<int>(static_cast<long long>(rows) * band / bands);
    }
    int Bottom(const Pass& pass, int band) const { return Top(pass, band + 1) - 1; }
};

void FZGlare::DrawStamps(Pass& pass) const
{
    const bool squeeze = m_type == kTypeBlow;
    if (m_colorMode != kColorRainbow && !squeeze) return;
    FRandom random;
    for (std::vector<Pass::Stamp>& stamps : pass.found)
        for (Pass::Stamp& t : stamps) {
            if (m_colorMode == kColorRainbow) {
                FColor c;
                c.SetHsl(random.GetFloat(0.0f, 360.0f), 0.5f, 1.0f);
                t.colour[0] = c.r;
                t.colour[1] = c.g;
                t.colour[2] = c.b;
            }
            if (squeeze) {
                t.sx = random.GetFloat(0.5f, 1.0f) * 0.5f;
                t.sy = random.GetFloat(0.5f, 1.0f);
            }
        }
}

int FZGlare::PlanStamping(const Pass& pass, int threads, Stamping& plan) const
{
    plan.n = m_kernelSize;
    plan.half = plan.n / 2;
    plan.squeeze = m_type == kTypeBlow;
    const int rows = pass.paint.bottom - pass.paint.top + 1;
    // Many bands per thread: the stamps gather where the picture is bright, so bands of equal
    // height differ in work, and the last band to be stamped holds up the end of the loop. A
    // band is never more than some kBandRows rows: on a large picture a band of a sixteenth of a
    // thread's share held the loop's end, and every band waiting on it, for a long stretch.
    const int shortBands = (rows + kBandRows - 1) / kBandRows;
    plan.bands = std::max(1, std::min(rows, std::max(threads > 1 ? 16 * threads : 1, shortBands)));
    plan.maps.reset(new (std::nothrow) int[static_cast<size_t>(plan.n) * 2 * plan.bands]);
    return plan.maps ? 0 : -2;
}

void FZGlare::CellRowsForBand(const Pass& pass, const Stamping& plan, int band, int64_t& first,
                              int64_t& last)
{
    // A stamp reaches the band when its centre lies within half a kernel of the band's rows, and
    // (stray stamps aside) a stamp lies at most a cell from its own row of cells.
    auto floorDiv = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    const int64_t top = static_cast<int64_t>(plan.Top(pass, band)) - plan.half - pass.firstCellY;
    const int64_t bottom =
        static_cast<int64_t>(plan.Bottom(pass, band)) + plan.half - pass.firstCellY;
    first = std::max<int64_t>(0, floorDiv(top, pass.cell) - 1);
    last = std::min<int64_t>(pass.cellRows - 1, floorDiv(bottom, pass.cell) + 1);
}

void FZGlare::StampBand(Pass& pass, Stamping& plan, int band, bool allRows, FDib* addTo) const
{
    if (Stopped(pass)) return;
    const int n = plan.n;
    const int half = plan.half;
    const bool squeeze = plan.squeeze;
    const float* unit = UnitTable();
    FDib& glare = *pass.glare;
    const FRect& paint = pass.paint;
    uchar* glareData = glare.GetData();
    const size_t glareStride = static_cast<size_t>(glare.GetStride());
    const float halfN = static_cast<float>(n) * 0.5f;
    auto squeezeMap = [n, halfN](int* map, float scale) {
        for (int k = 0; k < n; ++k) {
            const float v = (static_cast<float>(k) + 0.5f - halfN) / scale + halfN;
            map[k] = static_cast<int>(v);
        }
    };

    const int bandTop = plan.Top(pass, band);
    const int bandBottom = plan.Bottom(pass, band);
    // The band's work counted as it goes, a lot of its stamps at a time: a band of rows under
    // thousands of large stamps is seconds of one thread's work, and the thread that gives the
    // program its turns stamps bands too. The band is left once the count stops the work.
    FWorkTally tally(1.0, pass.sharing);
    auto counted = [&](double ns) {
        if (tally.Add(static_cast<uint64_t>(ns))) return true;
        std::atomic_ref<int>(pass.stopped).store(1, std::memory_order_relaxed);
        return false;
    };
    const double rowPixels = static_cast<double>(paint.right - paint.left + 1);
    if (!counted(rowPixels * (bandBottom - bandTop + 1) * kClearNsPerPixel)) return;
    for (int y = bandTop; y <= bandBottom; ++y) glare.FillSpan(y, paint.left, paint.right, 0, 0, 0);
    int* columnMap = plan.maps.get() + static_cast<size_t>(n) * 2 * band;
    int* rowMap = columnMap + n;
    for (int k = 0; k < n; ++k) columnMap[k] = rowMap[k] = k;
    // The rows of cells that can reach the band (or all of them), in the order of the cells.
    int64_t firstRow = 0, lastRow = -1;
    if (allRows)
        lastRow = static_cast<int64_t>(pass.found.size()) - 1;
    else
        CellRowsForBand(pass, plan, band, firstRow, lastRow);
    for (int64_t row = firstRow; row <= lastRow; ++row)
        for (const Pass::Stamp& t : pass.found[static_cast<size_t>(row)]) {
            const int wy0 = std::max(bandTop, t.cy - half);
            const int wy1 = std::min(bandBottom, t.cy + half);
            if (wy0 > wy1) {
                if (!counted(kStampNs)) return;
                continue;
            }
            const int wx0 = std::max(paint.left, t.cx - half);
            const int wx1 = std::min(paint.right, t.cx + half);
            if (!counted(kStampNs + static_cast<double>(wy1 - wy0 + 1) *
                                        static_cast<double>(std::max(0, wx1 - wx0 + 1)) *
                                        kStampNsPerPixel))
                return;
            if (squeeze) {
                if (t.sx < 1.0f) squeezeMap(columnMap, t.sx);
                if (t.sy < 1.0f) squeezeMap(rowMap, t.sy);
                else
                    for (int k = 0; k < n; ++k) rowMap[k] = k;
            }
            const int originX = t.cx - half;
            const int originY = t.cy - half;
            for (int y = wy0; y <= wy1; ++y) {
                const int kr = rowMap[y - originY];
                if (kr < 0 || kr >= n) continue;
                const float* krow = m_kernel.get() + static_cast<size_t>(kr) * n;
                uchar* p = glareData + static_cast<size_t>(y) * glareStride +
                           static_cast<size_t>(wx0) * 3;
                for (int x = wx0; x <= wx1; ++x, p += 3) {
                    const int kc = columnMap[x - originX];
                    if (kc < 0 || kc >= n) continue;
                    const float v = t.m * krow[kc];
                    if (!(v > 0.0f)) continue;
                    const float o = std::min(1.0f, v);
                    p[2] = Blend(unit, p[2], o, t.colour[0]);
                    p[1] = Blend(unit, p[1], o, t.colour[1]);
                    p[0] = Blend(unit, p[0], o, t.colour[2]);
                }
            }
        }
    // The band's rows are finished: every stamp reaching them has been laid.
    if (addTo) {
        if (!counted(rowPixels * (bandBottom - bandTop + 1) * kAddNsPerPixel)) return;
        for (int y = bandTop; y <= bandBottom; ++y) AddRow(glare, y, paint.left, paint.right, *addTo);
    }
    if (!tally.Flush()) std::atomic_ref<int>(pass.stopped).store(1, std::memory_order_relaxed);
}

void FZGlare::StampAllBands(Pass& pass, Stamping& plan, bool allRows, FDib* addTo) const
{
    const FRect& paint = pass.paint;
    const int threads = RenderThreadsFor(static_cast<long long>(paint.right - paint.left + 1) *
                                         (paint.bottom - paint.top + 1));
    ForEachIndex(0, static_cast<int64_t>(plan.bands) - 1, 1, threads, [&](int64_t band, int) {
        StampBand(pass, plan, static_cast<int>(band), allRows, addTo);
    });
}

int FZGlare::Finish(Pass& pass, FDib* addTo)
try {
    if (!pass.active) return 0;
    if (pass.finished) return pass.status;
    if (!pass.rectOnly) addTo = nullptr;
    if (!pass.summed) {
        const FRect& area = pass.area;
        const int sumThreads =
            RenderThreadsFor(static_cast<long long>(area.right - area.left + 1) *
                             (area.bottom - area.top + 1));
        ForEachIndex(0, static_cast<int64_t>(pass.cellRows) - 1, 1, sumThreads,
                     [&](int64_t row, int) { SumCells(pass, row); });
        pass.summed = true;
    }
    pass.finished = true;
    // Stopped, the glare image is part new: the caller puts back the picture it kept and finds
    // the glare again on its next pass.
    if (Stopped(pass)) return pass.status = kWorkBoundCode;
    if (pass.shortOfMemory) {
        ClearPaint(pass);
        return pass.status = -2;
    }
    DrawStamps(pass);

    const FRect& paint = pass.paint;
    const int stampThreads = RenderThreadsFor(static_cast<long long>(paint.right - paint.left + 1) *
                                              (paint.bottom - paint.top + 1));
    Stamping plan;
    if (PlanStamping(pass, stampThreads, plan) != 0) {
        ClearPaint(pass);
        return pass.status = -2;
    }
    StampAllBands(pass, plan, pass.stray != 0, addTo);
    return Stopped(pass) ? pass.status = kWorkBoundCode : 0;
} catch (const std::bad_alloc&) {
    // An allocation inside one of its parallel loops failed, on whichever thread.
    pass.finished = true;
    return pass.status = -2;
}

// What a pass made with the caller's rows keeps between AddStages and EndStages.
struct FZGlare::Staging {
    // The rows in pieces of two, none across two rows of cells; the last piece of a row of cells
    // to be made finds it.
    struct Piece {
        int y0, y1;
        int64_t cells;  // the row of cells, or -1
    };
    std::vector<Piece> pieces;
    std::unique_ptr<std::atomic<int>[]> remaining;
    // The pieces of each row of cells, first and last.
    std::vector<int64_t> firstPiece, lastPiece;
    Stamping plan;
    bool together = false;
    FDib* addTo = nullptr;
    int threads = 1;
};

int FZGlare::AddStages(Pass& pass, int top, int bottom, const std::function<void(int)>& row,
                       FDib* addTo, int threads, std::vector<RowStage>& stages)
{
    if (pass.finished) return pass.status;
    auto fail = [&pass] {
        pass.finished = true;
        ClearPaint(pass);
        return pass.status = -2;
    };
    std::shared_ptr<Staging> staging;
    try {
        staging = std::make_shared<Staging>();
    } catch (...) {
        return fail();
    }
    Staging& st = *staging;
    st.addTo = pass.rectOnly ? addTo : nullptr;
    st.threads = std::max(1, threads);
    std::vector<Staging::Piece>& pieces = st.pieces;
    const size_t cellRows = pass.active ? static_cast<size_t>(pass.cellRows) : 0;
    try {
        pieces.reserve(static_cast<size_t>(std::max(0, bottom - top)) / 2 + cellRows + 3);
        st.remaining.reset(new std::atomic<int>[cellRows]);
        st.firstPiece.assign(cellRows, 0);
        st.lastPiece.assign(cellRows, -1);
    } catch (...) {
        return fail();
    }
    // Rows before the first row of cells, each row of cells, rows after the last.
    auto cut = [&](int64_t y0, int64_t y1, int64_t cells) {
        y0 = std::max<int64_t>(y0, top);
        y1 = std::min<int64_t>(y1, bottom);
        const int64_t first = static_cast<int64_t>(pieces.size());
        for (int64_t y = y0; y <= y1; y += 2)
            pieces.push_back(Staging::Piece{static_cast<int>(y),
                                            static_cast<int>(std::min(y + 1, y1)), cells});
        if (cells < 0) return;
        // A row of cells the rows do not reach is found all the same, by a piece without rows.
        if (static_cast<int64_t>(pieces.size()) == first) pieces.push_back(Staging::Piece{1, 0, cells});
        const size_t k = static_cast<size_t>(cells);
        st.firstPiece[k] = first;
        st.lastPiece[k] = static_cast<int64_t>(pieces.size()) - 1;
        st.remaining[k].store(static_cast<int>(pieces.size() - static_cast<size_t>(first)),
                              std::memory_order_relaxed);
    };
    try {
        if (!cellRows) {
            cut(top, bottom, -1);
        } else {
            cut(top, static_cast<int64_t>(pass.firstCellY) - 1, -1);
            for (size_t k = 0; k < cellRows; ++k) {
                const int64_t y0 = pass.firstCellY + static_cast<int64_t>(k) * pass.cell;
                cut(y0, y0 + pass.cell - 1, static_cast<int64_t>(k));
            }
            cut(pass.firstCellY + pass.cellRows * pass.cell, bottom, -1);
        }
    } catch (...) {
        return fail();
    }

    // The bands go with the rows of cells unless the stamps draw in the order of all cells.
    st.together = pass.active && m_colorMode != kColorRainbow && m_type != kTypeBlow;
    std::vector<int64_t> bandStarts;
    if (st.together) {
        if (PlanStamping(pass, st.threads, st.plan) != 0) return fail();
        // Each thread stamps the bands over the rows it made, from the bottom up: the rows of
        // cells below its block are found first by the next thread, those above last by the
        // thread before.
        try {
            bandStarts.assign(static_cast<size_t>(st.threads), 0);
        } catch (...) {
            return fail();
        }
        for (int t = 1; t < st.threads; ++t) {
            const int64_t first = static_cast<int64_t>(pieces.size()) * t / st.threads;
            const int from = first < static_cast<int64_t>(pieces.size())
                                 ? pieces[static_cast<size_t>(first)].y0
                                 : pass.paint.bottom + 1;
            int64_t band = bandStarts[static_cast<size_t>(t - 1)];
            while (band < st.plan.bands && st.plan.Top(pass, static_cast<int>(band)) < from) ++band;
            bandStarts[static_cast<size_t>(t)] = band;
        }
    }

    Staging* const shared = staging.get();
    const FZGlare* const self = this;
    Pass* const p = &pass;
    try {
        RowStage rows;
        rows.count = static_cast<int64_t>(pieces.size());
        rows.run = [shared, self, p, row](int64_t i) {
            const Staging::Piece& piece = shared->pieces[static_cast<size_t>(i)];
            for (int y = piece.y0; y <= piece.y1; ++y) row(y);
            if (piece.cells >= 0 &&
                shared->remaining[piece.cells].fetch_sub(1, std::memory_order_acq_rel) == 1)
                self->SumCells(*p, piece.cells);
        };
        stages.push_back(std::move(rows));
        if (st.together) {
            RowStage bands;
            bands.count = st.plan.bands;
            bands.starts = std::move(bandStarts);
            bands.fromBack = true;
            bands.run = [shared, self, p](int64_t band) {
                self->StampBand(*p, shared->plan, static_cast<int>(band), false, shared->addTo);
            };
            bands.needs = [shared, p](int64_t band, int64_t& first, int64_t& last) {
                int64_t k0 = 0, k1 = -1;
                CellRowsForBand(*p, shared->plan, static_cast<int>(band), k0, k1);
                if (k0 > k1) {
                    first = 0;
                    last = -1;
                    return;
                }
                first = shared->firstPiece[static_cast<size_t>(k0)];
                last = shared->lastPiece[static_cast<size_t>(k1)];
            };
            stages.push_back(std::move(bands));
        }
    } catch (...) {
        return fail();
    }
    pass.staging = std::move(staging);
    return 0;
}

void FZGlare::PieceRows(const Pass& pass, int64_t piece, int& y0, int& y1)
{
    const Staging::Piece& p = pass.staging->pieces[static_cast<size_t>(piece)];
    y0 = p.y0;
    y1 = p.y1;
}

int FZGlare::EndStages(Pass& pass)
try {
    if (pass.finished) return pass.status;
    if (!pass.staging) return Finish(pass, nullptr);
    const std::shared_ptr<Staging> staging = std::move(pass.staging);
    const Staging& st = *staging;
    if (!pass.active) return 0;
    pass.summed = true;
    if (!st.together) return Finish(pass, st.addTo);
    pass.finished = true;
    if (Stopped(pass)) return pass.status = kWorkBoundCode;
    // The picture as it was before any band was added: after a failure it keeps no glare, as
    // when the bands come after all cells, and a stray stamp stamps every band again over it.
    FDib* addTo = st.addTo;
    auto restore = [&pass, addTo] {
        if (addTo) CopyPictureRect(*pass.picture, *addTo, pass.paint);
    };
    if (pass.shortOfMemory) {
        restore();
        ClearPaint(pass);
        return pass.status = -2;
    }
    if (pass.stray) {
        // A stamp lay where its band did not look.
        restore();
        StampAllBands(pass, staging->plan, true, addTo);
        if (Stopped(pass)) return pass.status = kWorkBoundCode;
    }
    return 0;
} catch (const std::bad_alloc&) {
    // An allocation inside one of its parallel loops failed, on whichever thread.
    pass.finished = true;
    return pass.status = -2;
}

int FZGlare::SumAndStamp(Pass& pass, int top, int bottom, long long pixelsPerRow,
                         const std::function<void(int)>& row, FDib* addTo)
try {
    if (pass.finished) return pass.status;
    const int threads = RenderThreadsFor(pixelsPerRow * std::max(0, bottom - top + 1));
    std::vector<RowStage> stages;
    const int added = AddStages(pass, top, bottom, row, addTo, threads, stages);
    if (added != 0) return added;
    if (RunRowStages(stages, threads) != 0) {
        pass.staging.reset();
        pass.finished = true;
        ClearPaint(pass);
        return pass.status = -2;
    }
    return EndStages(pass);
} catch (const std::bad_alloc&) {
    // An allocation inside one of its parallel loops failed, on whichever thread.
    pass.finished = true;
    return pass.status = -2;
}

int FZGlare::Apply(int width, int height, float** brightness, const FDib& picture, FRect rect,
                   FDib& glare, bool rectOnly, FDib* addTo)
{
    Pass pass;
    const int begun = Begin(width, height, brightness, picture, rect, glare, rectOnly, pass);
    if (begun != 0) return begun;
    return Finish(pass, addTo);
}

int FZGlare::Write(FByteWriter& out) const
{
    out.WriteI32(m_interval);
    out.WriteFloat(m_brightness);
    out.WriteFloat(m_sensitivity);
    out.WriteI32(m_colorMode);
    for (float c : m_color) out.WriteFloat(c);
    out.WriteI32(m_type);
    out.WriteI32(m_size);
    out.WriteFloat(m_rotation);
    out.WriteI32(m_corners);
    out.WriteFloat(m_cornerWidth);
    return out.Status();
}

int FZGlare::Write(FILE* file) const
{
    FByteWriter out(file);
    return Write(out);
}

int FZGlare::Read(FByteReader& in, int)
{
    FZGlare g;
    int r = in.ReadI32(g.m_interval);
    if (r == 0) r = in.ReadFloat(g.m_brightness);
    if (r == 0) r = in.ReadFloat(g.m_sensitivity);
    if (r == 0) r = in.ReadI32(g.m_colorMode);
    for (int i = 0; i < 3 && r == 0; ++i) r = in.ReadFloat(g.m_color[i]);
    if (r == 0) r = in.ReadI32(g.m_type);
    if (r == 0) r = in.ReadI32(g.m_size);
    if (r == 0) r = in.ReadFloat(g.m_rotation);
    if (r == 0) r = in.ReadI32(g.m_corners);
    if (r == 0) r = in.ReadFloat(g.m_cornerWidth);
    if (r != 0) return r;
    FreeKernel();
    CopySettings(g);
    ClampShape();
    return 0;
}

int FZGlare::Read(FILE* file, int version)
{
    FByteReader in(file);
    return Read(in, version);
}
