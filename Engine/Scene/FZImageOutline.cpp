// The Z image's outline operations: the feathering family, which grows or shrinks the coverage
// step by step (feather, grow, shrink, roughen, the outline band), and the distance fields from
// the edge that are built from the same steps.
#include "FZImage.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "CountedRows.h"
#include "CoverageBox.h"
#include "FAllocate.h"
#include "FRandom.h"
#include "FZValueGrid.h"
#include "WorkCount.h"
#include "ZImageValues.h"

using zimage::RateFromFloat;
using zimage::TruncToInt;

namespace {

// One pass of the feathering step over the pixels of [c0, c1] × [r0, r1]; pixels outside that
// region are read as they are in src. src holds the previous rates, width × height bytes; the new
// rates go to dst, and z (when given) is zeroed where a pixel ends with new ≤ 2.
template <class Step>
void FeatherPass(const uchar* src, uchar** dst, float** z, int width, int height, int c0, int c1,
                 int r0, int r1, Step&& step)
{
    for (int y = r0; y <= r1; ++y) {
        const uchar* cur = src + static_cast<int64_t>(y) * width;
        const uchar* below = y > 0 ? cur - width : nullptr;
        const uchar* above = y < height - 1 ? cur + width : nullptr;
        uchar* out = dst[y];
        float* zr = z ? z[y] : nullptr;
        for (int x = c0; x <= c1; ++x) {
            const float e = step(x, y);
            const bool hasLeft = x > 0;
            const bool hasRight = x < width - 1;
            int axis = cur[x];
            int diag = 0;
            if (hasLeft) axis += cur[x - 1];
            if (hasRight) axis += cur[x + 1];
            if (below) {
                axis += below[x];
                if (hasLeft) diag += below[x - 1];
                if (hasRight) diag += below[x + 1];
            }
            if (above) {
                axis += above[x];
                if (hasLeft) diag += above[x - 1];
                if (hasRight) diag += above[x + 1];
            }
            const float s = static_cast<float>(axis) + 0.77f * static_cast<float>(diag);
            const float h = e >= 0.0f ? s : 2040.0f - s;
            const float value = h * e + static_cast<float>(cur[x]);
            if (!(value > 2.0f)) {
                out[x] = 0;
                if (zr) zr[x] = 0.0f;
            } else {
                out[x] = RateFromFloat(value);
            }
        }
    }
}
}  // namespace

// Outline: feathering

int FZImage::Feather(float a, float b, int passes, FZValueGrid* grid)
{
    // Every call reseeds the shared generator from the clock, also when it draws nothing.
    FRandom random;
    if (passes < 1 || (a == 0.0f && b == 0.0f)) return -4;
    if (!rateRows || !zRows) return -11;
    if (width <= 0 || height <= 0) return 0;
    const int64_t count = static_cast<int64_t>(width) * height;
    // The copy is fresh memory as far as the passes reach: the canvas, for a part fitted to it.
    if (!CountFreshTable(static_cast<uint64_t>(count))) return kWorkBoundCode;
    std::unique_ptr<uchar[]> copy(new (std::nothrow) uchar[count]);
    if (!copy) return -2;

    // Grid lookups: the cell column of every pixel column is found once, the cell row once per
    // row, so a pass stays linear in the pixels. Pixels outside the grid take the middle step.
    struct GridColumn {
        int j;
        float xa, xb;
        bool found;
    };
    std::unique_ptr<GridColumn[]> columns;
    if (grid) {
        columns.reset(new (std::nothrow) GridColumn[width]);
        if (!columns) return -2;
        for (int x = 0; x < width; ++x) {
            GridColumn& c = columns[x];
            c.found = grid->FindColumn(static_cast<float>(x) + 0.5f, c.j, c.xa, c.xb) != 0;
        }
    }
    const float middle = static_cast<float>((static_cast<double>(a) + b) * 0.5);
    // A step drawn afresh for every pixel draws for the whole canvas, in order, on every pass.
    const bool drawn = !grid && a != b;
    // With the same step for a pixel on every pass, a pass that leaves the rates as they were
    // leaves them so for good (the heights only follow the rates to 0): the passes end there, so
    // a width far beyond the part costs no more than the passes that change it.
    const bool sameStepEveryPass = !drawn;

    // A pass changes nothing but the pixels about the covered box (elsewhere it finds no
    // coverage within reach and clears the height), so each works in the box grown by one and
    // finds the next box as it writes. The heights of the uncovered pixels beyond are cleared
    // once, as the first pass over the whole canvas would.
    FRect box{0, 0, width - 1, height - 1};
    bool covered = true;
    if (!drawn) {
        covered = GetBoundingRect(box) != 0;
        const FRect region = covered ? GrownByOne(box, width, height) : kNoBox;
        // A row cleared outside the region, by the pixel of the row.
        constexpr double kClearNsPerPixel = 0.2;
        if (!ForCountedRows(0, height - 1, width, kClearNsPerPixel, [&](int y0, int y1) {
                for (int y = y0; y <= y1; ++y) {
                    float* z = zRows[y];
                    if (y < region.top || y > region.bottom) {
                        std::fill(z, z + width, 0.0f);
                        continue;
                    }
                    std::fill(z, z + region.left, 0.0f);
                    std::fill(z + region.right + 1, z + width, 0.0f);
                }
            }))
            return kWorkBoundCode;
    }

    // A pixel of the copy a pass reads.
    constexpr double kCopyNsPerPixel = 0.15;
    // A pixel of a pass: its eight neighbours and its step (the same for all, one drawn for
    // each, or one read from the grid), then the comparison with the copy and the next box.
    constexpr double kPassNsPerPixel = 4.5;
    constexpr double kDrawnPassNsPerPixel = 16.0;
    constexpr double kGridPassNsPerPixel = 11.0;
    const double passNs = drawn  ? kDrawnPassNsPerPixel
                          : grid ? kGridPassNsPerPixel
                                 : kPassNsPerPixel;
    for (int pass = 0; pass < passes && covered; ++pass) {
        int rowY = -1, i = 0;
        float ya = 0.0f, yb = 0.0f;
        bool rowFound = false;
        const FRect region = drawn ? box : GrownByOne(box, width, height);
        const FRect read = GrownByOne(region, width, height);
        const int64_t readWidth = read.right - read.left + 1;
        const int64_t regionWidth = region.right - region.left + 1;
        if (!ForCountedRows(
                read.top, read.bottom, readWidth, kCopyNsPerPixel, [&](int y0, int y1) {
                    for (int y = y0; y <= y1; ++y)
                        std::memcpy(copy.get() + int64_t(y) * width + read.left,
                                    rateRows[y] + read.left, static_cast<size_t>(readWidth));
                }))
            return kWorkBoundCode;
        bool changed = false;
        FRect next = kNoBox;
        const bool done =
            ForCountedRows(region.top, region.bottom, regionWidth, passNs, [&](int y0, int y1) {
                const int c0 = region.left, c1 = region.right;
                if (grid) {
                    FeatherPass(copy.get(), rateRows.get(), zRows.get(), width, height, c0, c1, y0,
                                y1, [&](int x, int y) {
                                    const float py = static_cast<float>(y) + 0.5f;
                                    if (y != rowY) {
                                        rowY = y;
                                        rowFound = grid->FindRow(py, i, ya, yb) != 0;
                                    }
                                    const GridColumn& c = columns[x];
                                    if (!rowFound || !c.found) return middle;
                                    return grid->Interpolate(i, c.j, c.xa, c.xb, ya, yb,
                                                             static_cast<float>(x) + 0.5f, py);
                                });
                } else if (drawn) {
                    FeatherPass(copy.get(), rateRows.get(), zRows.get(), width, height, c0, c1, y0,
                                y1, [&](int, int) { return random.GetFloat(a, b); });
                } else {
                    FeatherPass(copy.get(), rateRows.get(), zRows.get(), width, height, c0, c1, y0,
                                y1, [&](int, int) { return a; });
                }
                if (drawn) return;
                for (int y = y0; y <= y1; ++y) {
                    if (!changed)
                        changed =
                            std::memcmp(copy.get() + int64_t(y) * width + c0, rateRows[y] + c0,
                                        static_cast<size_t>(regionWidth)) != 0;
                    WidenByRow(rateRows[y], y, c0, c1, next);
                }
            });
        if (!done) return kWorkBoundCode;
        if (drawn) continue;
        if (sameStepEveryPass && !changed) break;
        // Nothing left covered: later passes find nothing within reach either.
        covered = next.right >= next.left;
        box = next;
    }
    return 0;
}

int FZImage::Feather(float a, float b, int passes)
{
    return Feather(a, b, passes, nullptr);
}

int FZImage::Grow(int passes)
{
    return Feather(0.125f, 0.125f, passes, nullptr);
}

int FZImage::Shrink(int passes)
{
    return Feather(-0.125f, -0.125f, passes, nullptr);
}

int FZImage::GrowBy(int passes, float amount)
{
    return Feather(amount * 0.125f, amount * 0.125f, passes, nullptr);
}

int FZImage::GrowThenShrink(int passes)
{
    const int code = Grow(passes);
    return code != 0 ? code : Shrink(passes);
}

int FZImage::RoughenEdge(int block, float amount)
{
    if (block <= 1) return Feather(-amount / 8.0f, amount / 8.0f, 1, nullptr);
    const float lo = static_cast<float>(amount * -0.125);
    const float hi = static_cast<float>(amount * 0.125);
    const int columns = TruncToInt(
        (static_cast<float>(width + 0.5) + 0.5) / static_cast<double>(block) + 2.0);
    const int rows = TruncToInt(
        (static_cast<float>(height + 0.5) + 0.5) / static_cast<double>(block) + 2.0);
    FZValueGrid grid;
    if (columns > 0 && rows > 0) {
        if (!grid.Create(-0.5f, -0.5f, columns, rows, static_cast<float>(block),
                         static_cast<float>(block)))
            return -2;
        // A cell of the grid, drawn.
        constexpr double kCellNs = 20.0;
        if (!CountGrid(columns, rows, 1, kCellNs)) return kWorkBoundCode;
        FRandom random;
        float** values = grid.GetValueRows();
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < columns; ++j) values[i][j] = random.GetFloat(lo, hi);
    }
    return Feather(lo, hi, block, &grid);
}

int FZImage::MakeOutlineBand(int inner, int outer)
{
    if (inner <= 0 && outer <= 0) return 0;
    if (!rateRows || !zRows) return -11;
    // The two copies count themselves.
    FZImage grown, shrunk;
    int copied = grown.CopyCounted(*this);
    if (copied == 0) copied = shrunk.CopyCounted(*this);
    if (copied != 0) return copied;
    FRect band = kNoBox;
    GetBoundingRect(band);
    if (outer > 0) {
        const int code = grown.Feather(0.125f, 0.125f, outer, nullptr);
        if (code != 0) return code;
    }
    if (inner > 0) {
        const int code = shrunk.Feather(-0.125f, -0.125f, inner, nullptr);
        if (code != 0) return code;
    }
    // Outside the covered boxes of the part and of the grown copy every rate is 0 and stays so.
    FRect outside;
    if (grown.GetBoundingRect(outside)) {
        if (band.right < band.left)
            band = outside;
        else
            band.Union(outside);
    }
    if (band.right < band.left) return 0;
    // A pixel of the band, by the pixel of the boxes.
    constexpr double kBandNsPerPixel = 2.0;
    const bool done = ForCountedRows(
        band.top, band.bottom, band.right - band.left + 1, kBandNsPerPixel, [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y) {
                for (int x = band.left; x <= band.right; ++x) {
                    const int value = grown.rateRows[y][x] - shrunk.rateRows[y][x];
                    rateRows[y][x] = static_cast<uchar>(value > 0 ? value : 0);
                }
            }
        });
    return done ? 0 : kWorkBoundCode;
}

// ---------------------------------------------------------------------------------------------
// Distances

int FZImage::DistanceField(int exact, float** out, int maxDistance) const
{
    if (!out) return -4;
    if (!rateRows) return -11;
    if (width <= 0 || height <= 0) return 0;
    const int64_t count = static_cast<int64_t>(width) * height;

    if (!exact) {
        // Successive one-pass shrinks of a copy of the rates; each adds its remaining coverage.
        std::unique_ptr<uchar[]> rates = NewTableForOverwrite<uchar>(static_cast<size_t>(count));
        std::unique_ptr<uchar*[]> rows = NewTableForOverwrite<uchar*>(static_cast<size_t>(height));
        std::unique_ptr<uchar[]> previous = NewTableForOverwrite<uchar>(static_cast<size_t>(count));
        if (!rates || !rows || !previous) return -2;
        // The copy of the rates and the field's first values, by the pixel, with the first
        // touch of the two fresh copies (the sweeps write the second).
        constexpr double kSetUpNsPerPixel = 1.2;
        if (!ForCountedRows(0, height - 1, width,
                            kSetUpNsPerPixel + 2.0 * FreshNsPerByte(static_cast<uint64_t>(count)),
                            [&](int y0, int y1) {
                                for (int y = y0; y <= y1; ++y) {
                                    rows[y] = rates.get() + int64_t(y) * width;
                                    std::memcpy(rows[y], rateRows[y], width);
                                    for (int x = 0; x < width; ++x)
                                        out[y][x] = rateRows[y][x] ? 0.0f : -1.0f;
                                }
                            }))
            return kWorkBoundCode;
        // What a pixel of a sweep's box costs, in nanoseconds of one processor (measured with
        // bench/ExtremeRequestBench): the box found, copied, shrunk and added up, each a counted
        // band of rows at a time.
        constexpr double kFindNsPerPixel = 0.5;
        constexpr double kCopyNsPerPixel = 0.5;
        constexpr double kShrinkNsPerPixel = 2.5;
        constexpr double kAddNsPerPixel = 0.5;
        const int sweeps = TruncToInt(maxDistance / 0.54);
        // Shrinking never covers a pixel outside the covered box, so each pass, and the search
        // of the next box, stays in the box of the pass before. The sweeps go on as deep as the
        // coverage: the work grows with the thickness of the part times its area.
        int c0 = 0, c1 = width - 1, r0 = 0, r1 = height - 1;
        for (int sweep = 0; sweep < sweeps; ++sweep) {
            {
                int b0 = c1 + 1, b1 = c0 - 1, s0 = r1 + 1, s1 = r0 - 1;
                if (!ForCountedRows(r0, r1, c1 - c0 + 1, kFindNsPerPixel, [&](int y0, int y1) {
                        for (int y = y0; y <= y1; ++y) {
                            const uchar* row = rows[y];
                            int first = -1, last = -1;
                            for (int x = c0; x <= c1; ++x)
                                if (row[x]) {
                                    if (first < 0) first = x;
                                    last = x;
                                }
                            if (first < 0) continue;
                            b0 = std::min(b0, first);
                            b1 = std::max(b1, last);
                            s0 = std::min(s0, y);
                            s1 = y;
                        }
                    }))
                    return kWorkBoundCode;
                if (b1 < b0) break;
                c0 = b0;
                c1 = b1;
                r0 = s0;
                r1 = s1;
            }
            const int64_t boxWidth = c1 - c0 + 1;
            if (!ForCountedRows(r0, r1, boxWidth, kCopyNsPerPixel, [&](int y0, int y1) {
                    for (int y = y0; y <= y1; ++y)
                        std::memcpy(previous.get() + int64_t(y) * width + c0, rows[y] + c0,
                                    static_cast<size_t>(boxWidth));
                }))
                return kWorkBoundCode;
            // Rows just outside the box are read as neighbours; they are uncovered already.
            if (r0 > 0) std::memset(previous.get() + int64_t(r0 - 1) * width, 0, width);
            if (r1 < height - 1) std::memset(previous.get() + int64_t(r1 + 1) * width, 0, width);
            for (int y = r0; y <= r1; ++y) {
                if (c0 > 0) previous[int64_t(y) * width + c0 - 1] = 0;
                if (c1 < width - 1) previous[int64_t(y) * width + c1 + 1] = 0;
            }
            if (!ForCountedRows(r0, r1, boxWidth, kShrinkNsPerPixel, [&](int y0, int y1) {
                    FeatherPass(previous.get(), rows.get(), nullptr, width, height, c0, c1, y0, y1,
                                [](int, int) { return -0.125f; });
                }))
                return kWorkBoundCode;
            bool any = false;
            if (!ForCountedRows(r0, r1, boxWidth, kAddNsPerPixel, [&](int y0, int y1) {
                    for (int y = y0; y <= y1; ++y) {
                        for (int x = c0; x <= c1; ++x) {
                            const uchar r = rows[y][x];
                            if (!r) continue;
                            any = true;
                            out[y][x] += static_cast<float>(static_cast<float>(r) * 0.54f / 255.0);
                        }
                    }
                }))
                return kWorkBoundCode;
            if (!any) break;
        }
        return 0;
    }

    // Exact: the sweeps of the ring-by-ring relaxation (every pixel still without a distance
    // takes the best offer of its eight neighbours that had one before the sweep) are run as a
    // breadth-first walk, one ring of pixels per step, so the work is linear in the pixels.
    // A pixel of ring k only ever sees offers from ring k − 1 (its neighbours lie within one
    // ring), which the walk settles before it.
    std::unique_ptr<int32_t[]> queue = NewTableForOverwrite<int32_t>(static_cast<size_t>(count));
    std::unique_ptr<float[]> best = NewTableForOverwrite<float>(static_cast<size_t>(count));
    if (!queue || !best) return -2;
    constexpr float kWaiting = -1.0f, kQueued = -2.0f;
    // What the walk costs, in nanoseconds of one processor: a pixel of the canvas set up, looked
    // at for a seed and finished, the first touch of the walk's two fresh tables counted with
    // it; a pixel of a ring offered, settled and its neighbours queued.
    constexpr double kCanvasNsPerPixel = 6.0;
    constexpr double kRingNsPerPixel = 40.0;
    const double freshNsPerPixel =
        FreshNsPerByte(static_cast<uint64_t>(count) * sizeof(float)) *
        (sizeof(int32_t) + sizeof(float));
    if (!ForCountedRows(0, height - 1, width, kCanvasNsPerPixel / 3.0, [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y)
                for (int x = 0; x < width; ++x) out[y][x] = rateRows[y][x] ? kWaiting : 0.0f;
        }))
        return kWorkBoundCode;

    auto isSeed = [&](int x, int y) {
        if (x == 0 || y == 0 || x == width - 1 || y == height - 1) return true;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (!rateRows[y + dy][x + dx]) return true;
        return false;
    };
    int64_t tail = 0;
    if (!ForCountedRows(0, height - 1, width, kCanvasNsPerPixel / 3.0 + freshNsPerPixel,
                        [&](int y0, int y1) {
                            for (int y = y0; y <= y1; ++y) {
                                for (int x = 0; x < width; ++x) {
                                    if (!rateRows[y][x] || !isSeed(x, y)) continue;
                                    queue[tail++] = static_cast<int32_t>(int64_t(y) * width + x);
                                    out[y][x] = kQueued;
                                }
                            }
                        }))
        return kWorkBoundCode;
    int64_t head = 0;
    for (int sweep = 0; sweep < maxDistance && head < tail; ++sweep) {
        const int64_t ringEnd = tail;
        // The ring is walked twice, each walk counted before it runs, in lots where it is long.
        auto walkRing = [&](auto&& body) {
            constexpr int64_t kLot = int64_t(1) << 16;
            for (int64_t lot = head; lot < ringEnd; lot += kLot) {
                const int64_t lotEnd = std::min(ringEnd, lot + kLot);
                if (!CountWork(static_cast<uint64_t>(lotEnd - lot), kRingNsPerPixel / 2.0))
                    return false;
                for (int64_t k = lot; k < lotEnd; ++k)
                    body(k, static_cast<int>(queue[k] % width), static_cast<int>(queue[k] / width));
            }
            return true;
        };
        if (!walkRing([&](int64_t k, int x, int y) {
                const float r = static_cast<float>(rateRows[y][x] / 255.0);
                float b = 1e10f;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        if (!dx && !dy) continue;
                        const int xx = x + dx, yy = y + dy;
                        float offer;
                        if (xx < 0 || yy < 0 || xx >= width || yy >= height) {
                            offer = r * 0.5f;
                        } else {
                            const float v = out[yy][xx];
                            if (!(v >= 0.0f)) continue;
                            offer = v + r;
                        }
                        if (offer < b) b = offer;
                    }
                }
                best[k] = b;
            }))
            return kWorkBoundCode;
        // Settle the ring only now, so that pixels of one ring do not feed each other.
        for (int64_t k = head; k < ringEnd; ++k) {
            const int x = static_cast<int>(queue[k] % width), y = static_cast<int>(queue[k] / width);
            out[y][x] = best[k];
        }
        if (!walkRing([&](int64_t, int x, int y) {
                for (int dy = -1; dy <= 1; ++dy) {
                    const int yy = y + dy;
                    if (yy < 0 || yy >= height) continue;
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int xx = x + dx;
                        if (xx < 0 || xx >= width || out[yy][xx] != kWaiting) continue;
                        out[yy][xx] = kQueued;
                        queue[tail++] = static_cast<int32_t>(int64_t(yy) * width + xx);
                    }
                }
            }))
            return kWorkBoundCode;
        head = ringEnd;
    }
    const float limit = static_cast<float>(maxDistance);
    if (!ForCountedRows(0, height - 1, width, kCanvasNsPerPixel / 3.0, [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y)
                for (int x = 0; x < width; ++x)
                    if (out[y][x] < 0.0f) out[y][x] = limit;
        }))
        return kWorkBoundCode;
    return 0;
}

int FZImage::DistanceOutside(float** out, int maxDistance) const
{
    if (!out) return -4;
    if (!rateRows) return -11;
    if (width <= 0 || height <= 0) return 0;
    const int64_t count = static_cast<int64_t>(width) * height;
    std::unique_ptr<uchar[]> rates(new (std::nothrow) uchar[count]);
    std::unique_ptr<uchar*[]> rows(new (std::nothrow) uchar*[height]);
    std::unique_ptr<uchar[]> previous(new (std::nothrow) uchar[count]);
    if (!rates || !rows || !previous) return -2;
    for (int y = 0; y < height; ++y) {
        rows[y] = rates.get() + int64_t(y) * width;
        std::memcpy(rows[y], rateRows[y], width);
        for (int x = 0; x < width; ++x) out[y][x] = rateRows[y][x] == 255 ? -2.0f : 0.0f;
    }
    const int sweeps = TruncToInt(maxDistance / 0.54);
    for (int sweep = 0; sweep < sweeps; ++sweep) {
        std::memcpy(previous.get(), rates.get(), static_cast<size_t>(count));
        FeatherPass(previous.get(), rows.get(), nullptr, width, height, 0, width - 1, 0,
                    height - 1, [](int, int) { return 0.125f; });
        bool added = false;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uchar r = rows[y][x];
                if (!r || out[y][x] < 0.0f) continue;
                added = true;
                out[y][x] += static_cast<float>(static_cast<float>(r) * 0.54f / 255.0);
            }
        }
        if (!added) break;
        // Once the grown copy stops changing, every later sweep would add the same amount to
        // every reached pixel until the nominal limit; the differences are final.
        if (std::memcmp(previous.get(), rates.get(), static_cast<size_t>(count)) == 0) break;
    }
    float m = 0.0f;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (out[y][x] >= 0.0f) m = std::max(m, out[y][x]);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (out[y][x] >= 0.0f) out[y][x] = m - out[y][x];
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (out[y][x] == m) out[y][x] = -1.0f;
    return 0;
}
