// Small parts for the tests of the drawn-over modeling effects: filled discs and squares of one
// height and colour on a canvas of their own, and whole-part snapshots to compare.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "FRect.h"
#include "FZPart.h"
#include "RenderThreads.h"
#include "WorkCount.h"

namespace stamptest {

// A w x h canvas at (left, top) with an opaque disc of radius r about (cx, cy) at height z.
inline void MakeDisc(FZPart& part, int w, int h, float cx, float cy, float r, float z,
                     const uchar rgb[3], int left = 0, int top = 0)
{
    ASSERT_EQ(part.Create(left, top, w, h, 0.0f), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            if (dx * dx + dy * dy > r * r) continue;
            part.GetRateRows()[y][x] = 255;
            part.GetZRows()[y][x] = z;
            std::memcpy(part.GetColorRows()[y] + 3 * x, rgb, 3);
        }
}

// A w x h canvas with the opaque square [x0, x0 + side) x [y0, y0 + side) at height z.
inline void MakeSquare(FZPart& part, int w, int h, int x0, int y0, int side, float z,
                       const uchar rgb[3], uchar rate = 255)
{
    ASSERT_EQ(part.Create(0, 0, w, h, 0.0f), 0);
    for (int y = y0; y < y0 + side; ++y)
        for (int x = x0; x < x0 + side; ++x) {
            part.GetRateRows()[y][x] = rate;
            part.GetZRows()[y][x] = z;
            std::memcpy(part.GetColorRows()[y] + 3 * x, rgb, 3);
        }
}

struct Snapshot {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uchar> rates;
    std::vector<float> heights;
    std::vector<uchar> colors;
    bool operator==(const Snapshot&) const = default;
};

inline Snapshot Take(const FZPart& part)
{
    Snapshot s;
    part.GetPos(s.left, s.top);
    part.GetSize(s.width, s.height);
    for (int y = 0; y < s.height && part.GetRateRows(); ++y) {
        s.rates.insert(s.rates.end(), part.GetRateRows()[y], part.GetRateRows()[y] + s.width);
        s.heights.insert(s.heights.end(), part.GetZRows()[y], part.GetZRows()[y] + s.width);
        if (part.GetColorRows())
            s.colors.insert(s.colors.end(), part.GetColorRows()[y],
                            part.GetColorRows()[y] + 3 * s.width);
    }
    return s;
}

// An FNV-1a digest of a snapshot's canvas and bytes, to hold a result computed once as a
// fixture.
inline uint64_t Digest(const Snapshot& s)
{
    uint64_t h = 14695981039346656037ull;
    auto add = [&h](const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    const int canvas[4] = {s.left, s.top, s.width, s.height};
    add(canvas, sizeof canvas);
    add(s.rates.data(), s.rates.size());
    add(s.heights.data(), s.heights.size() * sizeof(float));
    add(s.colors.data(), s.colors.size());
    return h;
}

inline int CountCovered(const FZPart& part, int atLeast = 1)
{
    int w, h, n = 0;
    part.GetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) n += part.GetRateRows()[y][x] >= atLeast;
    return n;
}

inline float MaxHeight(const FZPart& part)
{
    int w, h;
    part.GetSize(w, h);
    float m = -1e30f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (part.GetRateRows()[y][x] != 0) m = std::max(m, part.GetZRows()[y][x]);
    return m;
}

// Connected groups (4-neighbours) of pixels covered at least atLeast.
inline int CountBlobs(const FZPart& part, int atLeast)
{
    int w, h;
    part.GetSize(w, h);
    std::vector<int> seen(static_cast<size_t>(w) * h, 0);
    int blobs = 0;
    std::vector<int> stack;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (seen[y * w + x] || part.GetRateRows()[y][x] < atLeast) continue;
            ++blobs;
            stack.push_back(y * w + x);
            seen[y * w + x] = 1;
            while (!stack.empty()) {
                const int p = stack.back();
                stack.pop_back();
                const int px = p % w, py = p / w;
                const int nx[4] = {px - 1, px + 1, px, px};
                const int ny[4] = {py, py, py - 1, py + 1};
                for (int k = 0; k < 4; ++k) {
                    if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
                    const int q = ny[k] * w + nx[k];
                    if (seen[q] || part.GetRateRows()[ny[k]][nx[k]] < atLeast) continue;
                    seen[q] = 1;
                    stack.push_back(q);
                }
            }
        }
    return blobs;
}

// The covered box in sheet coordinates; false when nothing is covered.
inline bool SheetBox(const FZPart& part, FRect& out)
{
    if (!part.GetImage().GetBoundingRect(out)) return false;
    int l, t;
    part.GetPos(l, t);
    out.Offset(l, t);
    return true;
}

// While one lives, the loops run on threads threads and the work count weighs shared work as on
// weighed processors, so that a test's counts do not depend on the machine.
class ThreadsForTest {
public:
    ThreadsForTest(int threads, int weighed)
        : previousThreads(GetRenderThreadCount()),
          previousWeighed(SetWeighedProcessorsForTests(weighed))
    {
        SetRenderThreadCount(threads);
    }
    ~ThreadsForTest()
    {
        SetRenderThreadCount(previousThreads);
        SetWeighedProcessorsForTests(previousWeighed);
    }
    ThreadsForTest(const ThreadsForTest&) = delete;
    ThreadsForTest& operator=(const ThreadsForTest&) = delete;

private:
    int previousThreads, previousWeighed;
};

// The whole an effect weighs on part lies within a factor of 1.5 of what its Apply counts there.
template <class Effect>
void ExpectWeighedNearCounted(Effect& effect, FZPart& part)
{
    const double whole = static_cast<double>(effect.WholeWork(part));
    ResetWorkCount();
    int l, r, t, b;
    ASSERT_EQ(effect.Apply(part, l, r, t, b), 0);
    const double counted = static_cast<double>(GetWorkCount());
    EXPECT_GT(whole, counted / 1.5);
    EXPECT_LT(whole, counted * 1.5);
}

}  // namespace stamptest
