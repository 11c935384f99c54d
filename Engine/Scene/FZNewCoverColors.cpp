#include "FZNewCoverColors.h"

#include <cstddef>
#include <cstring>
#include <utility>

#include "FAllocate.h"
#include "FZPart.h"

int FZNewCoverColors::Take(const FZPart& part)
{
    m_before.clear();
    m_width = m_height = 0;
    int w, h;
    part.GetImage().GetSize(w, h);
    uchar** rates = part.GetImage().GetRateRows();
    if (!rates || w <= 0 || h <= 0) return 0;
    const size_t row = static_cast<size_t>(w);
    if (!AllocateTable(m_before, row * static_cast<size_t>(h))) return -2;
    for (int y = 0; y < h; ++y) std::memcpy(m_before.data() + row * y, rates[y], row);
    m_width = w;
    m_height = h;
    return 0;
}

int FZNewCoverColors::Apply(FZPart& part)
{
    std::vector<uchar> before = std::move(m_before);
    m_before.clear();
    const int w = m_width, h = m_height;
    m_width = m_height = 0;
    int width, height;
    part.GetImage().GetSize(width, height);
    uchar** rates = part.GetImage().GetRateRows();
    uchar** colours = part.GetColorRows();
    if (before.empty() || !rates || !colours || width != w || height != h) return 0;
    const size_t row = static_cast<size_t>(w);
    auto isNew = [&](int x, int y) { return before[row * y + x] == 0 && rates[y][x] != 0; };
    auto touchesNew = [&](int x, int y) {
        for (int j = y - 1; j <= y + 1; ++j)
            for (int i = x - 1; i <= x + 1; ++i)
                if (i >= 0 && j >= 0 && i < w && j < h && isNew(i, j)) return true;
        return false;
    };
    // The walk holds each new pixel once and each pixel of the old shape's rim that touches one:
    // they are counted first, so that its table is no larger than the change.
    size_t count = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (isNew(x, y) || (before[row * y + x] != 0 && touchesNew(x, y))) ++count;
    if (count == 0) return 0;
    std::vector<size_t> queue;
    if (!AllocateTable(queue, count)) return -2;
    size_t tail = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (before[row * y + x] != 0 && touchesNew(x, y)) queue[tail++] = row * y + x;
    // Ring by ring outward from the old rim: a new pixel takes the colour of the pixel the walk
    // reached it from, and is from then on a pixel of the shape that the walk goes on from.
    for (size_t head = 0; head < tail; ++head) {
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
