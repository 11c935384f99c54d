// Small parts and guards for the tests of the whole-part reshaping effects: covered boxes and
// discs with chosen heights and colours, byte-exact snapshots, a lowered work budget and a
// pinned random clock that restore themselves.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "FMetaballField.h"
#include "FRandom.h"
#include "FRect.h"
#include "FZPart.h"

namespace reshapekit {

// A w x h canvas with box covered at full rate; z(x, y) gives the covered heights (uncovered
// ones are 0) and covered pixels are coloured rgb.
template <typename HeightFn>
void MakeBox(FZPart& part, int w, int h, FRect box, HeightFn z, uchar r = 200, uchar g = 100,
             uchar b = 50)
{
    part.Create(0, 0, w, h, 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool in = x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
            part.GetRateRows()[y][x] = in ? 255 : 0;
            part.GetZRows()[y][x] = in ? z(x, y) : 0.0f;
            uchar* c = part.GetColorRows()[y] + 3 * x;
            c[0] = in ? r : 0;
            c[1] = in ? g : 0;
            c[2] = in ? b : 0;
        }
}

inline void MakeFlatBox(FZPart& part, int w, int h, FRect box, float z = 0.0f)
{
    MakeBox(part, w, h, box, [z](int, int) { return z; });
}

// A disc of the given radius centred on the canvas, with dome heights of the given top.
inline void MakeDome(FZPart& part, int w, int h, float radius, float top)
{
    part.Create(0, 0, w, h, 0.0f);
    const float cx = w * 0.5f, cy = h * 0.5f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            const float d2 = (dx * dx + dy * dy) / (radius * radius);
            const bool in = d2 <= 1.0f;
            part.GetRateRows()[y][x] = in ? 255 : 0;
            part.GetZRows()[y][x] = in ? top * (1.0f - d2) : 0.0f;
            uchar* c = part.GetColorRows()[y] + 3 * x;
            c[0] = static_cast<uchar>(x * 255 / w);
            c[1] = static_cast<uchar>(y * 255 / h);
            c[2] = 128;
        }
}

// Every byte of coverage, height and colour, for exact before/after comparisons.
inline std::vector<uint8_t> Snapshot(const FZPart& part)
{
    int w, h, x, y;
    part.GetSize(w, h);
    part.GetPos(x, y);
    std::vector<uint8_t> out;
    auto put = [&out](const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    };
    put(&w, sizeof w);
    put(&h, sizeof h);
    put(&x, sizeof x);
    put(&y, sizeof y);
    for (int row = 0; row < h; ++row) {
        if (part.GetRateRows()) put(part.GetRateRows()[row], static_cast<size_t>(w));
        if (part.GetZRows()) put(part.GetZRows()[row], sizeof(float) * static_cast<size_t>(w));
        if (part.GetColorRows()) put(part.GetColorRows()[row], 3u * static_cast<size_t>(w));
    }
    return out;
}

inline int CountCovered(const FZPart& part)
{
    int w, h, n = 0;
    part.GetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) n += part.GetRateRows()[y][x] != 0;
    return n;
}

// Lowers the work budget for the lifetime of the guard.
class BudgetGuard {
public:
    explicit BudgetGuard(uint64_t bytes) : previous(FMetaballField::SetMemoryBudget(bytes)) {}
    ~BudgetGuard() { FMetaballField::SetMemoryBudget(previous); }

private:
    uint64_t previous;
};

inline uint32_t PinnedClock() { return 20261214u; }

// Pins every reseed from the clock for the lifetime of the guard.
class ClockGuard {
public:
    ClockGuard() : previous(SetRandomClockSource(&PinnedClock)) {}
    ~ClockGuard() { SetRandomClockSource(previous); }

private:
    RandomClockSource previous;
};

}  // namespace reshapekit
