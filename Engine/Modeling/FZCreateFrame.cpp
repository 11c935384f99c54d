#include "FZCreateFrame.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "FAllocate.h"
#include "FMetaballField.h"
#include "FZFrameSampling.h"
#include "FZPart.h"
#include "WorkBudget.h"

namespace {

// What one unit of this file's loops takes, in nanoseconds of one processor (measured with
// bench/ExtremeRequestBench): a pixel of the new frame part made empty (its coverage, heights,
// normals and colours: 14 bytes of fresh memory, whose first touch costs the most), a pixel of
// the clip's mask (a fresh byte) set and of the base sheet lowered to it, and a step of the scans
// that find the frame's outer outline (a row's steps run along memory, a column's across it).
constexpr double kNewPixelNs = 20.0;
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
    // The part the size of the sheet is made empty before anything is drawn on it; each generator
    // counts the band it samples as it goes.
    if (!CountGrid(width, height, 1, kNewPixelNs)) return kWorkBoundCode;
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
    std::vector<uchar> mask;
    if (bytes > FMetaballField::GetMemoryBudget()) return -2;
    if (!CountGrid(W, H, 1, kMaskPixelNs)) return kWorkBoundCode;
    if (!AllocateTable(mask, static_cast<size_t>(bytes))) return -2;
    std::fill(mask.begin(), mask.end(), uchar(255));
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

    int bw, bh, bx, by, fx, fy;
    base.GetSize(bw, bh);
    base.GetPos(bx, by);
    frame.GetPos(fx, fy);
    uchar** baseRate = base.GetRateRows();
    // Counted whole before the base changes, so that a refusal leaves it as it was.
    if (!CountGrid(bw, bh, 1, kBasePixelNs)) return kWorkBoundCode;
    for (int y = 0; y < bh; ++y) {
        const int64_t ly = static_cast<int64_t>(by) + y - fy;
        for (int x = 0; x < bw; ++x) {
            const int64_t lx = static_cast<int64_t>(bx) + x - fx;
            if (lx < 0 || ly < 0 || lx >= W || ly >= H)
                baseRate[y][x] = 0;
            else
                baseRate[y][x] = std::min(baseRate[y][x], at(static_cast<int>(lx),
                                                             static_cast<int>(ly)));
        }
    }
    return 0;
}
