#include "FZNewCoverColors.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "CountedRows.h"
#include "FAllocate.h"
#include "FZPart.h"
#include "WorkCount.h"

namespace {

// What the walk's loops take, in weighed units: a pixel of the canvas looked at for newly covered
// pixels, a pixel of a row next to such a row looked at with its neighbours (rows far from any
// are passed over whole, for nothing), and a pixel of the walk, its eight neighbours looked at
// and the new ones coloured.
constexpr double kScanNsPerPixel = 1.0;
constexpr double kNearNsPerPixel = 4.0;
constexpr double kWalkNsPerPixel = 12.0;

// Calls body(y0, y1) for the bands of rows 0 .. h - 1, every band counted before it runs by its
// rows for which near(y) holds, at nsPerPixel for each of their w pixels.
template <class Near, class Body>
bool ForCountedNearRows(int h, int w, double nsPerPixel, Near&& near, Body&& body)
{
    const int64_t rows = CountedBandRows(w, nsPerPixel);
    for (int y0 = 0; y0 < h;) {
        const int y1 = static_cast<int>(std::min<int64_t>(h - 1, y0 + rows - 1));
        uint64_t nearRows = 0;
        for (int y = y0; y <= y1; ++y) nearRows += near(y) ? 1 : 0;
        if (!CountWork(nearRows * static_cast<uint64_t>(w), nsPerPixel)) return false;
        body(y0, y1);
        y0 = y1 + 1;
    }
    return true;
}

}  // namespace

int FZNewCoverColors::Take(const FZPart& part)
{
    m_before.reset();
    m_width = m_height = 0;
    int w, h;
    part.GetImage().GetSize(w, h);
    uchar** rates = part.GetImage().GetRateRows();
    if (!rates || w <= 0 || h <= 0) return 0;
    // The coverage is one block of rows; the note is a fresh table written as it is copied.
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::unique_ptr<unsigned char[]> note = NewTableForOverwrite<unsigned char>(bytes);
    if (!note) return -2;
    if (!CountedCopy(note.get(), rates[0], bytes, CopyNsPerByte(true, bytes)))
        return kWorkBoundCode;
    m_before = std::move(note);
    m_width = w;
    m_height = h;
    return 0;
}

int FZNewCoverColors::Apply(FZPart& part)
{
    std::unique_ptr<unsigned char[]> before = std::move(m_before);
    const int w = m_width, h = m_height;
    m_width = m_height = 0;
    int width, height;
    part.GetImage().GetSize(width, height);
    uchar** rates = part.GetImage().GetRateRows();
    uchar** colours = part.GetColorRows();
    if (!before || !rates || !colours || width != w || height != h) return 0;
    const size_t row = static_cast<size_t>(w);
    auto isNew = [&](int x, int y) { return before[row * y + x] == 0 && rates[y][x] != 0; };
    // Which rows hold a newly covered pixel: a pixel of the old shape touches one only on a row
    // next to such a row.
    std::unique_ptr<unsigned char[]> rowHasNew = NewTable<unsigned char>(static_cast<size_t>(h));
    if (!rowHasNew) return MemoryOrBoundCode();
    if (!ForCountedRows(0, h - 1, w, kScanNsPerPixel, [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y) {
                const unsigned char* was = before.get() + row * y;
                const uchar* now = rates[y];
                unsigned char any = 0;
                for (int x = 0; x < w; ++x)
                    any |= static_cast<unsigned char>(!was[x] & (now[x] != 0));
                rowHasNew[y] = any;
            }
        }))
        return kWorkBoundCode;
    auto nearNewRow = [&](int y) {
        return rowHasNew[y] || (y > 0 && rowHasNew[y - 1]) || (y < h - 1 && rowHasNew[y + 1]);
    };
    // Row y's pixels that touch a newly covered pixel (themselves or one of their eight
    // neighbours), into touch[0 .. w - 1]: the newly covered pixels of the three rows, spread a
    // pixel to either side. scratch holds w + 2 bytes.
    std::unique_ptr<unsigned char[]> scratch = NewTableForOverwrite<unsigned char>(2 * row + 2);
    if (!scratch) return -2;
    unsigned char* touch = scratch.get();
    unsigned char* spread = scratch.get() + row;
    auto touchRow = [&](int y) {
        std::memset(spread, 0, row + 2);
        for (int j = std::max(y - 1, 0); j <= std::min(y + 1, h - 1); ++j) {
            const unsigned char* was = before.get() + row * j;
            const uchar* now = rates[j];
            for (int x = 0; x < w; ++x)
                spread[x + 1] |= static_cast<unsigned char>(!was[x] & (now[x] != 0));
        }
        for (int x = 0; x < w; ++x) touch[x] = spread[x] | spread[x + 1] | spread[x + 2];
    };
    // The walk holds each new pixel once and each pixel of the old shape's rim that touches one:
    // they are counted first, so that its table is no larger than the change.
    size_t count = 0;
    if (!ForCountedNearRows(h, w, kNearNsPerPixel, nearNewRow, [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y) {
                if (!nearNewRow(y)) continue;
                touchRow(y);
                for (int x = 0; x < w; ++x)
                    if (isNew(x, y) || (before[row * y + x] != 0 && touch[x])) ++count;
            }
        }))
        return kWorkBoundCode;
    if (count == 0) return 0;
    std::unique_ptr<size_t[]> queue = NewTableForOverwrite<size_t>(count);
    if (!queue) return -2;
    size_t tail = 0;
    if (!ForCountedNearRows(h, w, kNearNsPerPixel, nearNewRow, [&](int y0, int y1) {
            for (int y = y0; y <= y1; ++y) {
                if (!nearNewRow(y)) continue;
                touchRow(y);
                for (int x = 0; x < w; ++x)
                    if (before[row * y + x] != 0 && touch[x]) queue[tail++] = row * y + x;
            }
        }))
        return kWorkBoundCode;
    // Ring by ring outward from the old rim: a new pixel takes the colour of the pixel the walk
    // reached it from, and is from then on a pixel of the shape that the walk goes on from. The
    // walk is counted in lots as it goes.
    FWorkTally walked(kWalkNsPerPixel);
    for (size_t head = 0; head < tail; ++head) {
        if (!walked.Add(1)) return kWorkBoundCode;
        const int x = static_cast<int>(queue[head] % row), y = static_cast<int>(queue[head] / row);
        for (int j = y - 1; j <= y + 1; ++j)
            for (int i = x - 1; i <= x + 1; ++i) {
                if (i < 0 || j < 0 || i >= w || j >= h || !isNew(i, j)) continue;
                std::memcpy(colours[j] + 3 * i, colours[y] + 3 * x, 3);
                before[row * j + i] = 1;
                queue[tail++] = row * j + i;
            }
    }
    return 0;
}
