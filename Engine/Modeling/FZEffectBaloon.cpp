#include "FZEffectBaloon.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "CountedRows.h"
#include "FFloatImage.h"
#include "FRandom.h"
#include "FRect.h"
#include "FZPart.h"
#include "FZValueGrid.h"
#include "WorkCount.h"

namespace {

// A table of h rows of w floats in one block. A large one is handed back with a turn of the
// program after it, so that the effect's two tables do not go back in one stretch.
struct FloatRows {
    std::unique_ptr<float[]> data;
    std::unique_ptr<float*[]> rows;

    FloatRows() = default;
    FloatRows(const FloatRows&) = delete;
    FloatRows& operator=(const FloatRows&) = delete;
    ~FloatRows()
    {
        if (!data) return;
        data.reset();
        PollWork();
    }

    bool Allocate(int w, int h)
    {
        const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
        data.reset(new (std::nothrow) float[count > 0 ? count : 1]);
        rows.reset(new (std::nothrow) float*[h > 0 ? h : 1]);
        if (!data || !rows) return false;
        for (int y = 0; y < h; ++y) rows[y] = data.get() + static_cast<size_t>(y) * w;
        return true;
    }
};

inline float RateFraction(uchar rate) { return static_cast<float>(rate / 255.0); }

}  // namespace

FZEffectBaloon::FZEffectBaloon()
    : pressure(0.5f),
      tension(0.5f),
      passes(1),
      colorMask(0),
      weightLeft(1.0f),
      weightRight(1.0f),
      weightUp(1.0f),
      weightDown(1.0f),
      randomAmount(0.0f),
      randomGridSize(0)
{
}

void FZEffectBaloon::Set(float newPressure, float newTension, int newPasses)
{
    pressure = newPressure;
    tension = newTension;
    passes = newPasses;
}

void FZEffectBaloon::Get(float& outPressure, float& outTension, int& outPasses) const
{
    outPressure = pressure;
    outTension = tension;
    outPasses = passes;
}

void FZEffectBaloon::SetRandom(float amount, int gridSize)
{
    randomAmount = amount;
    randomGridSize = gridSize < 1 ? 1 : gridSize;
}

void FZEffectBaloon::GetRandom(float& amount, int& gridSize) const
{
    amount = randomAmount;
    gridSize = randomGridSize;
}

int FZEffectBaloon::Apply(FZPart& part)
{
    FZImage& image = part.GetImage();
    float** z = image.GetZRows();
    uchar** rate = image.GetRateRows();
    if (!z || !rate) return -11;
    int w, h;
    image.GetSize(w, h);
    if (w <= 0 || h <= 0) return -11;

    // Only covered heights change, and a pass reads nothing but covered pixels: the push and the
    // passes work in the covered box, the push's smoothing a pixel about it.
    FRect box{0, 0, -1, -1};
    image.GetBoundingRect(box);
    const FRect around{std::max(box.left - 1, 0), std::max(box.top - 1, 0),
                       std::min(box.right + 1, w - 1), std::min(box.bottom + 1, h - 1)};
    const int64_t boxWidth = std::max(box.right - box.left + 1, 0);
    const int64_t aroundWidth = std::max(around.right - around.left + 1, 0);
    const uint64_t canvasBytes = GridBytes(w, h, sizeof(float));

    // The heights each pass starts from, in a fresh table the first pass fills in the box: its
    // pages are paid for as that copy writes them, and counted with its bands.
    const double freshNsPerPixel = sizeof(float) * FreshNsPerByte(canvasBytes);
    FloatRows snapshot;
    if (!snapshot.Allocate(w, h)) return -2;

    // The pressure grid is optional detail: when it cannot be had the plain pressure serves.
    FZValueGrid grid;
    bool useGrid = false;
    if (randomAmount > 0.0f) {
        const int cell = randomGridSize < 1 ? 1 : randomGridSize;
        const int columns = static_cast<int>((w + 0.5 + 0.5) / cell + 2);
        const int rows = static_cast<int>((h + 0.5 + 0.5) / cell + 2);
        // A cell of the grid, drawn.
        constexpr double kCellNs = 20.0;
        if (!CountGrid(columns, rows, 1, kCellNs)) return kWorkBoundCode;
        if (grid.Create(-0.5f, -0.5f, columns, rows, static_cast<float>(cell),
                        static_cast<float>(cell))) {
            FRandom random;
            const float lo = (1.0f - randomAmount) * pressure;
            const float hi = (1.0f + randomAmount) * pressure;
            float** values = grid.GetValueRows();
            for (int j = 0; j < rows; ++j)
                for (int i = 0; i < columns; ++i) values[j][i] = random.GetFloat(lo, hi);
            useGrid = true;
        }
    }

    // The push, a fresh table written about the box, its pages counted with the bands that
    // write them (the smoothing counts its own copy).
    FloatRows push;
    if (!push.Allocate(w, h)) return -2;

    int count = passes;
    if (count <= 0) {
        // The exact distance field: it counts its own walk and tables.
        const int r = image.DistanceField(1, push.rows.get(), 100000);
        if (r < 0) return r;
        float deepest = 0.0f;
        for (int y = box.top; y <= box.bottom; ++y)
            for (int x = box.left; x <= box.right; ++x)
                if (rate[y][x] && push.rows[y][x] > deepest) deepest = push.rows[y][x];
        count = static_cast<int>(deepest + 1.0f);
    }

    // Without a colour raster there is no brightness to mask by, so the mask is left out.
    uchar** colors = colorMask ? part.GetColorRows() : nullptr;
    // A pixel of the push, and a tap of its smoothing (nine a pixel), which counts its own rows.
    constexpr double kPushNsPerPixel = 3.0;
    constexpr double kSmoothNsPerTap = 1.1;
    if (!ForCountedRows(around.top, around.bottom, aroundWidth, kPushNsPerPixel + freshNsPerPixel,
                        [&](int y0, int y1) {
                            for (int y = y0; y <= y1; ++y) {
                                for (int x = around.left; x <= around.right; ++x) {
                                    float factor = RateFraction(rate[y][x]);
                                    if (colors) {
                                        const uchar* c = colors[y] + 3 * x;
                                        factor *= static_cast<float>(c[0] + c[1] + c[2]) *
                                                  0.0013071896f;
                                    }
                                    push.rows[y][x] = factor;
                                }
                            }
                        }))
        return kWorkBoundCode;
    if (box.right >= box.left) {
        // Uncovered pixels hold no push and are skipped: the smoothing of the box and the pixels
        // about it reads all it would read on the whole canvas.
        FFloatImage pushImage(w, h, push.rows.get());
        pushImage.CountTaps(kSmoothNsPerTap);
        FRect smoothed = around;
        const int code = pushImage.SmoothRect(1, 1, 0.0f, 1, smoothed);
        if (code < 0) return code;
    }

    const bool weighted =
        weightLeft != 1.0f || weightRight != 1.0f || weightUp != 1.0f || weightDown != 1.0f;
    float weights[3][3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    if (weighted) {
        for (int j = 0; j < 3; ++j) {
            weights[j][0] = weightLeft;
            weights[j][2] = weightRight;
        }
        weights[0][1] = weightUp;
        weights[2][1] = weightDown;
    }
    const float pull = tension * 0.125f;
    float** before = snapshot.rows.get();
    // A pixel of the heights a pass starts from, copied.
    constexpr double kCopyNsPerPixel = 0.4;
    // A pixel of a pass over the box: on a covered pixel the eight neighbours (and the pressure
    // grid's four corners).
    constexpr double kPassNsPerPixel = 8.5;
    constexpr double kGridPassNsPerPixel = 13.0;
    const double passNs = useGrid ? kGridPassNsPerPixel : kPassNsPerPixel;
    for (int pass = 0; pass < count; ++pass) {
        const double copyNs = kCopyNsPerPixel + (pass == 0 ? freshNsPerPixel : 0.0);
        if (!ForCountedRows(box.top, box.bottom, boxWidth, copyNs, [&](int y0, int y1) {
                for (int y = y0; y <= y1; ++y)
                    std::memcpy(before[y] + box.left, z[y] + box.left,
                                sizeof(float) * static_cast<size_t>(boxWidth));
            }))
            return kWorkBoundCode;
        const bool done =
            ForCountedRows(box.top, box.bottom, boxWidth, passNs, [&](int y0, int y1) {
                for (int y = y0; y <= y1; ++y) {
                    for (int x = box.left; x <= box.right; ++x) {
                        if (!rate[y][x]) continue;
                        float p = pressure;
                        if (useGrid) {
                            float corners[4], w00, w01, w10, w11;
                            if (grid.GetBilinear(x + 0.5f, y + 0.5f, corners, w00, w01, w10, w11)) {
                                p = corners[0] * w00 + corners[1] * w01 + corners[2] * w10 +
                                    corners[3] * w11;
                            }
                            if (p < 0.0f) p = 0.0f;
                        }
                        const float own = before[y][x];
                        float sum = 0.0f;
                        for (int dy = -1; dy <= 1; ++dy) {
                            const int yy = y + dy;
                            if (yy < 0 || yy >= h) continue;
                            for (int dx = -1; dx <= 1; ++dx) {
                                const int xx = x + dx;
                                if (xx < 0 || xx >= w || (dx == 0 && dy == 0)) continue;
                                const uchar r = rate[yy][xx];
                                if (!r) continue;
                                sum += RateFraction(r) * (before[yy][xx] - own) *
                                       weights[dy + 1][dx + 1];
                            }
                        }
                        z[y][x] = own + pull * sum + p * push.rows[y][x];
                    }
                }
            });
        if (!done) return kWorkBoundCode;
    }
    return 0;
}
