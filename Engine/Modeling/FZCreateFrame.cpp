#include "FZCreateFrame.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "CountedRows.h"
#include "FAllocate.h"
#include "FMetaballField.h"
#include "FZFrameSampling.h"
#include "FZPart.h"
#include "FZRowWork.h"
#include "RenderRows.h"
#include "WorkBudget.h"
#include "WorkMemory.h"

namespace {

// What one unit of this file's loops takes, in nanoseconds of one processor (measured with
// bench/ExtremeRequestBench): a pixel of the clip's mask (a fresh byte) set and of the base
// sheet lowered to it, and a step of the scans that find the frame's outer outline (a row's
// steps run along memory, a column's across it).
constexpr double kMaskPixelNs = 3.0;
constexpr double kBasePixelNs = 1.5;
constexpr double kRowScanNs = 1.5;
constexpr double kColumnScanNs = 4.0;

}  // namespace

FZCreateFrame::FZCreateFrame() = default;

// The tube's cross-section frees itself.
FZCreateFrame::~FZCreateFrame() = default;

FZCreateFrame& FZCreateFrame::operator=(const FZCreateFrame& source)
{
    if (this == &source) return *this;
    type = source.type;
    tube = source.tube;
    picture = source.picture;
    bar = source.bar;
    twist = source.twist;
    width = source.width;
    height = source.height;
    frameWidth = source.frameWidth;
    extraValue = source.extraValue;
    std::memcpy(color, source.color, sizeof color);
    subPixels = source.subPixels;
    clipBaseSheet = source.clipBaseSheet;
    return *this;
}

void FZCreateFrame::GetSize(int& outWidth, int& outHeight) const
{
    outWidth = width;
    outHeight = height;
}

void FZCreateFrame::SetSize(int newWidth, int newHeight)
{
    width = newWidth;
    height = newHeight;
}

void FZCreateFrame::GetColor(uint8_t out[3]) const { std::memcpy(out, color, sizeof color); }

void FZCreateFrame::SetColor(const uint8_t in[3]) { std::memcpy(color, in, sizeof color); }

int FZCreateFrame::Create(FZPart& part)
{
    const float band =
        std::min(static_cast<float>(std::min(width, height)) * 0.5f,
                 static_cast<float>(frameWidth));
    // The part the size of the sheet is made empty before anything is drawn on it (its making
    // counts itself); each generator counts the band it samples as it goes.
    int code = part.Create(0, 0, width, height, 0.0f);
    if (code != 0) return code;
    part.SetColorBind(0);
    std::memcpy(part.GetAttributePtr()->color, color, sizeof color);

    const int b = std::max(0, framegen::TruncInt(band));
    switch (type) {
    case kPicture:
        code = picture.Generate(part, b, subPixels);
        break;
    case kBar:
        code = bar.Generate(part, b, subPixels);
        break;
    case kTwist:
        code = twist.Generate(part, b, subPixels);
        break;
    case kTube:
        code = tube.Generate(part, b, subPixels);
        break;
    case kTest:
        code = test.Generate(part, b, subPixels);
        break;
    default:
        code = 0;
        break;
    }
    if (code != 0) {
        // No half-drawn frame is handed on.
        part.GetImage().FillRateValue(0);
        float** z = part.GetZRows();
        for (int y = 0; y < height; ++y) std::fill(z[y], z[y] + width, 0.0f);
    }
    return code;
}

int FZCreateFrame::ClipBaseSheet(FZPart& base, const FZPart& frame) const
{
    if (clipBaseSheet == 0) return 0;
    int W, H;
    frame.GetSize(W, H);
    const uint64_t bytes = static_cast<uint64_t>(W) * static_cast<uint64_t>(H);
    if (!FitsWorkMemory(bytes)) return -2;
    int bw, bh, bx, by, fx, fy;
    base.GetSize(bw, bh);
    base.GetPos(bx, by);
    frame.GetPos(fx, fy);
    // The mask made and the base lowered to it are known before anything starts: a cut past the
    // bound is refused at once.
    const int threads = FZRowWork::SharingThreads(static_cast<long long>(bytes));
    const double known = static_cast<double>(bytes) * kMaskPixelNs +
                         static_cast<double>(GridBytes(bw, bh, 1)) * kBasePixelNs / threads;
    if (!WorkWithinBound(static_cast<uint64_t>(std::min(known, 9e18)), 1.0)) return kWorkBoundCode;
    std::unique_ptr<uchar[]> mask = NewTableForOverwrite<uchar>(static_cast<size_t>(bytes));
    if (!mask && bytes > 0) return -2;
    // A fresh table, set a band of rows at a time.
    if (!ForCountedRows(0, H - 1, W, kMaskPixelNs, [&](int y0, int y1) {
            std::memset(mask.get() + size_t(y0) * W, 255, size_t(y1 - y0 + 1) * W);
        }))
        return kWorkBoundCode;
    uchar** rate = frame.GetRateRows();
    auto at = [&](int x, int y) -> uchar& {
        return mask[static_cast<size_t>(y) * static_cast<size_t>(W) + static_cast<size_t>(x)];
    };

    // Row scans from both ends: clear up to the first opaque frame pixel, or up to where the
    // frame's partial edge gives way to its empty opening. How far a scan goes is known only as
    // it goes: the steps of each line are counted as they are taken, a line at a time.
    FWorkTally rowSteps(kRowScanNs);
    for (int y = 0; y < H; ++y) {
        for (int dir = 0; dir < 2; ++dir) {
            int s = 0;
            int i = 0;
            for (; i < W && s != 255; ++i) {
                const int x = dir == 0 ? i : W - 1 - i;
                const int v = rate[y][x];
                if (v == 255 || (s != 0 && v == 0)) {
                    s = 255;
                    at(x, y) = 255;
                } else {
                    at(x, y) = 0;
                    s = v;
                }
            }
            if (!rowSteps.Add(static_cast<uint64_t>(i))) return kWorkBoundCode;
        }
    }
    // Column scans: the same, except that a stop on a pixel the row scans already cleared is no
    // stop, so a column goes on through ground the rows have taken.
    FWorkTally columnSteps(kColumnScanNs);
    for (int x = 0; x < W; ++x) {
        for (int dir = 0; dir < 2; ++dir) {
            int s = 0;
            int i = 0;
            for (; i < H && s != 255; ++i) {
                const int y = dir == 0 ? i : H - 1 - i;
                const int v = rate[y][x];
                if (v == 255 || (s != 0 && v == 0)) {
                    if (at(x, y) == 0) continue;
                    s = 255;
                    at(x, y) = 255;
                } else {
                    at(x, y) = 0;
                    s = v;
                }
            }
            if (!columnSteps.Add(static_cast<uint64_t>(i))) return kWorkBoundCode;
        }
    }
    if (!rowSteps.Flush() || !columnSteps.Flush()) return kWorkBoundCode;

    // Counted whole before the base changes, so that a refusal leaves it as it was; the rows
    // side by side, a band at a time, the program given its turn between the bands.
    uchar** baseRate = base.GetRateRows();
    if (!CountSharedWork(GridBytes(bw, bh, 1), kBasePixelNs, threads)) return kWorkBoundCode;
    const int64_t bandRows = CountedBandRows(bw, kBasePixelNs / threads);
    for (int y0 = 0; y0 < bh; y0 += static_cast<int>(bandRows)) {
        PollWork();
        const int y1 = static_cast<int>(std::min<int64_t>(bh - 1, y0 + bandRows - 1));
        ForEachRow(y0, y1, bw, [&](int y) {
            const int64_t ly = static_cast<int64_t>(by) + y - fy;
            for (int x = 0; x < bw; ++x) {
                const int64_t lx = static_cast<int64_t>(bx) + x - fx;
                if (lx < 0 || ly < 0 || lx >= W || ly >= H)
                    baseRate[y][x] = 0;
                else
                    baseRate[y][x] = std::min(baseRate[y][x], at(static_cast<int>(lx),
                                                                 static_cast<int>(ly)));
            }
        });
    }
    return 0;
}
