#include "FZEffectStripe.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CountedRows.h"
#include "FAllocate.h"
#include "FRandom.h"
#include "FRect.h"
#include "FRgb.h"
#include "FZPart.h"
#include "FZStripeCanvas.h"
#include "WorkBudget.h"

namespace {

// What the stripes' own loops take, in nanoseconds of one processor (measured with
// bench/ExtremeRequestBench; the canvases count their making, bands and profile themselves). A
// pixel of the part's colours filled before the bands:
constexpr double kFillPixelNs = 1.0;
// A pixel of the part mixed with the stripes' colour:
constexpr double kMixPixelNs = 4.0;
// A node of the drape's net moved by one relaxation step, and a pixel of its surface made:
constexpr double kNodeStepNs = 60.0;
constexpr double kSurfacePixelNs = 2.0;

constexpr float k45 = 0.78543975f;  // the engine's pi / 4
// The clip margin trunc(I + 1) is held here, so that the inflated rectangle stays inside int; a
// band whose centre line lies that far from the canvas cannot reach it at any allowed width.
constexpr double kMaxMargin = double(1 << 28);

}  // namespace

FZEffectStripe::FZEffectStripe()
{
    static const unsigned char kOrange[3] = {255, 128, 0};
    SetColors(1, kOrange);
}

FZEffectStripe& FZEffectStripe::operator=(const FZEffectStripe& other)
{
    if (this == &other) return *this;
    interval = other.interval;
    widthRatio = other.widthRatio;
    direction = other.direction;
    transparency = other.transparency;
    crossing = other.crossing;
    profile = other.profile;
    usePartColor = other.usePartColor;
    std::memcpy(background, other.background, 3);
    drape = other.drape;
    if (other.colors && other.colorCount > 0)
        SetColors(other.colorCount, other.colors.get());
    else
        ReleaseColors();
    return *this;
}

int FZEffectStripe::SetColors(int count, const unsigned char* rgb)
{
    if (count < 1 || !rgb) return -4;
    std::unique_ptr<unsigned char[]> copy =
        NewTableForOverwrite<unsigned char>(static_cast<size_t>(count) * 3);
    if (!copy) return -2;
    std::memcpy(copy.get(), rgb, static_cast<size_t>(count) * 3);
    colors = std::move(copy);
    colorCount = count;
    return 0;
}

void FZEffectStripe::ReleaseColors()
{
    colors.reset();
    colorCount = 0;
}

void FZEffectStripe::SetBackgroundColor(const unsigned char rgb[3])
{
    std::memcpy(background, rgb, 3);
}

uint64_t FZEffectStripe::WorkBytes(const FZPart& part) const
{
    // What Apply refuses before it takes anything holds nothing.
    if (colorCount < 1 || !colors) return 0;
    if (!std::isfinite(interval) || !(interval >= kMinInterval)) return 0;
    if (!std::isfinite(widthRatio) || widthRatio > kMaxWidthRatio) return 0;
    int W, H;
    part.GetSize(W, H);
    if (W < 1 || H < 1) return 0;
    // The two canvases of cells and their textures.
    uint64_t bytes = GridBytes(W, H, 2 * (sizeof(FZStripeCell) + 1));
    if (drape) {
        // The net of nodes, stretches and heights, and the surface it lies on, with its rows.
        const int shorter = std::min(W, H), longer = std::max(W, H);
        const double along = std::trunc(double(longer) * 16.0 / shorter + 0.5);
        const int cells = static_cast<int>(std::min<double>(along, FZDrapeNet::kMaxCells));
        bytes = AddBytes(
            bytes, GridBytes(cells + 1, 16 + 1, sizeof(FZDrapeNet::Node) + 2 * sizeof(float)));
        bytes = AddBytes(bytes,
                         AddBytes(GridBytes(W, H, sizeof(float)), GridBytes(H, 1, sizeof(float*))));
    }
    return bytes;
}

int FZEffectStripe::Apply(FZPart& part)
{
    FZImage& image = part.GetImage();
    FRect box;
    if (!image.GetBoundingRect(box)) return 0;
    if (colorCount < 1 || !colors) return -4;
    if (!std::isfinite(interval) || !(interval >= kMinInterval)) return -4;
    if (!std::isfinite(widthRatio) || widthRatio > kMaxWidthRatio) return -4;
    uchar** colorRows = part.GetColorRows();
    if (!colorRows) return -11;
    int W, H;
    image.GetSize(W, H);

    FRandom reseed;
    // Everything it will hold comes first: a part must not lose its colours to a canvas that
    // cannot be made.
    if (!FitsWorkBudget(WorkBytes(part))) return -2;
    FZStripeCanvas accumulator, band;
    int code = accumulator.Create(W, H);
    if (code == 0) code = band.Create(W, H);
    if (code != 0) return code;

    if (!usePartColor) {
        if (!ForCountedRows(0, H - 1, W, kFillPixelNs, [&](int y0, int y1) {
                for (int y = y0; y <= y1; ++y)
                    for (int x = 0; x < W; ++x) std::memcpy(colorRows[y] + 3 * x, background, 3);
            }))
            return kWorkBoundCode;
    } else if (part.GetColorBind() == 0) {
        part.FillColorFromAttribute();
    }
    if (drape && Drape(part) == kWorkBoundCode) return kWorkBoundCode;

    const float I = interval, B = interval * widthRatio;
    FRect clip{0, 0, W - 1, H - 1};
    clip.Inflate(static_cast<int>(std::min(std::trunc(static_cast<double>(I) + 1.0), kMaxMargin)));
    auto colour = [&](long long n, float out[3]) {
        const unsigned char* c = colors.get() + 3 * (n % colorCount);
        out[0] = static_cast<float>(c[0] / 255.0);
        out[1] = static_cast<float>(c[1] / 255.0);
        out[2] = static_cast<float>(c[2] / 255.0);
    };
    const bool horizontal = direction == kHorizontal || direction == kCross;
    const bool vertical = direction == kVertical || direction == kCross;
    const bool rising = direction == kRising || direction == kDiagonalCross;
    const bool falling = direction == kFalling || direction == kDiagonalCross;
    const bool run[4] = {horizontal, vertical, rising, falling};
    for (int pass = 0; pass < 4; ++pass) {
        if (!run[pass]) continue;
        // The pass's canvas is cleared; its bands, drawn one by one, and its profile count their
        // own cells; it is merged into the sum. The canvas counts its clearing and merging.
        band.Clear();
        if (WorkPastBound()) return kWorkBoundCode;
        float rgb[3];
        if (pass == 0) {
            for (long long n = 0;; ++n) {
                const float y = static_cast<float>(n) * I;
                if (!(y <= H + I)) break;
                colour(n, rgb);
                DrawStripe(band, -B, y, W + B, y, B, rgb, 1.0f);
                if (WorkPastBound()) return kWorkBoundCode;
            }
        } else if (pass == 1) {
            for (long long n = 0;; ++n) {
                const float x = static_cast<float>(n) * I;
                if (!(x <= W + I)) break;
                colour(n, rgb);
                DrawStripe(band, x, -B, x, H + B, B, rgb, 1.0f);
                if (WorkPastBound()) return kWorkBoundCode;
            }
        } else {
            const bool up = pass == 2;
            const float angle = up ? k45 : -k45;
            const float dx = std::cos(angle), dy = std::sin(angle);
            const float step = up ? I / std::sin(k45) : I / std::cos(-k45);
            for (long long n = 0;; ++n) {
                const float ox = up ? 0.0f : W - static_cast<float>(n) * step;
                const float oy = up ? H - static_cast<float>(n) * step : static_cast<float>(H);
                float xa, ya, xb, yb;
                if (!clip.ClipLine(ox, oy, dx, dy, &xa, &ya, &xb, &yb)) break;
                colour(n, rgb);
                DrawStripe(band, xa - B * dx, ya - B * dy, xb + B * dx, yb + B * dy, B, rgb, 1.0f);
                if (WorkPastBound()) return kWorkBoundCode;
            }
        }
        if (band.ApplyProfile(profile) == kWorkBoundCode) return kWorkBoundCode;
        const int merged = accumulator.MergeCanvas(band, crossing);
        if (merged != 0) return merged;
    }

    const float opacity = 1.0f - transparency;
    for (int y = 0; y < H; ++y) {
        if (!CountWork(static_cast<uint64_t>(W), kMixPixelNs)) return kWorkBoundCode;
        for (int x = 0; x < W; ++x) {
            const FZStripeCell& cell = accumulator.Cell(x, y);
            const float F = opacity * cell.coverage;
            if (!(F > 0.0f)) continue;
            uchar* pixel = colorRows[y] + 3 * x;
            auto toByte = [](float v) {
                return static_cast<unsigned char>((v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f) * 255);
            };
            const FRgb stripe{toByte(cell.r), toByte(cell.g), toByte(cell.b)};
            const FRgb old{pixel[0], pixel[1], pixel[2]};
            FRgb mixed;
            mixed.SetMix(stripe, old, F, 1.0f - F);
            pixel[0] = mixed.r;
            pixel[1] = mixed.g;
            pixel[2] = mixed.b;
        }
    }
    // A large canvas's memory takes a while to hand back: one at a time, the program's hook
    // given its turn after each.
    band.Free();
    PollWork();
    accumulator.Free();
    PollWork();
    return 0;
}

void FZEffectStripe::DrawStripe(FZStripeCanvas& canvas, float x0, float y0, float x1, float y1,
                                float width, const float rgb[3], float crossingValue) const
{
    if (!drape || net.IsEmpty()) {
        canvas.DrawBand(x0, y0, x1, y1, width, rgb, crossingValue);
        return;
    }
    const float s = FZStripeCanvas::StepLength(width * 0.5f);
    if (!(s > 0.0f)) return;
    const float dx = x1 - x0, dy = y1 - y0;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A walk is bounded by the canvas it can touch: a few steps beyond its diagonal.
    const double canvasSteps = std::sqrt(double(canvas.GetColumns()) * canvas.GetColumns() +
                                         double(canvas.GetRows()) * canvas.GetRows()) /
                                   s +
                               4.0;
    const double wanted = length > 0.0f ? std::trunc(length / s + 2.0) : 1.0;
    const long long steps = static_cast<long long>(std::min(wanted, 4.0 * canvasSteps + 16.0));
    const float ux = length > 0.0f ? dx / length : 1.0f, uy = length > 0.0f ? dy / length : 0.0f;
    bool havePrevious = false;
    float lastX = 0.0f, lastY = 0.0f, lastR = 0.0f;
    for (long long k = 0; k < steps; ++k) {
        const float px = x0 + ux * s * static_cast<float>(k),
                    py = y0 + uy * s * static_cast<float>(k);
        float mx, my;
        if (!net.MapPoint(px, py, mx, my)) {
            havePrevious = false;
            continue;
        }
        const float r = net.LocalHalfWidth(px, py, width * 0.5f);
        if (havePrevious) {
            const float gx = mx - lastX, gy = my - lastY;
            if (std::sqrt(gx * gx + gy * gy) > 1.1f * s)
                canvas.StampDisc((mx + lastX) * 0.5f, (my + lastY) * 0.5f, (r + lastR) * 0.5f, rgb,
                                 crossingValue);
        }
        canvas.StampDisc(mx, my, r, rgb, crossingValue);
        havePrevious = true;
        lastX = mx;
        lastY = my;
        lastR = r;
    }
}

int FZEffectStripe::Drape(FZPart& part)
{
    int W, H;
    part.GetSize(W, H);
    if (W < 1 || H < 1) return 0;
    const int shorter = std::min(W, H), longer = std::max(W, H);
    const double along = std::trunc(double(longer) * 16.0 / shorter + 0.5);
    if (along > FZDrapeNet::kMaxCells) return -4;
    const int columns = W <= H ? 16 : static_cast<int>(along);
    const int rows = W <= H ? static_cast<int>(along) : 16;
    const int code = net.Create(W, H, columns, rows);
    if (code != 0) return code;
    // The surface as the part shows it: heights weighted by coverage.
    if (!CountGrid(W, H, 1, kSurfacePixelNs)) return kWorkBoundCode;
    std::unique_ptr<float[]> data = NewTableForOverwrite<float>(static_cast<size_t>(W) * H);
    std::unique_ptr<float*[]> heights = NewTableForOverwrite<float*>(static_cast<size_t>(H));
    if (!data || !heights) return -2;
    uchar** rate = part.GetRateRows();
    float** z = part.GetZRows();
    for (int y = 0; y < H; ++y) {
        heights[y] = data.get() + static_cast<size_t>(y) * W;
        for (int x = 0; x < W; ++x)
            heights[y][x] = rate && z ? rate[y][x] / 255.0f * z[y][x] : 0.0f;
    }
    net.SetSurface(heights.get());
    const int steps = std::max(2 * std::max(columns, rows), 200) * 2;
    if (!CountWork(static_cast<uint64_t>(steps) * static_cast<uint64_t>(columns + 1) *
                       static_cast<uint64_t>(rows + 1),
                   kNodeStepNs))
        return kWorkBoundCode;
    const float damping = static_cast<float>(
        0.01 * 2.0 * 3.141759 * std::sqrt(net.GetSpringConstant() / (4.0 * net.GetMass())));
    for (int i = 0; i < steps; ++i) {
        net.SetStepParameters(0.03125f - static_cast<float>(i) * 0.028125f / (steps - 1), damping);
        net.Step();
    }
    net.ComputeStretch();
    return 0;
}
