// The shapes the effect benchmarks run on: a 512 x 512 disc and a 2048 x 512 bar with round ends,
// both with a 20-pixel margin, fully covered inside. Heights rise as a dome of the given peak toward
// the middle line (0 keeps the shape flat); colours run red along x and green along y over the
// given blue, or stay white.
#pragma once

#include <algorithm>
#include <cmath>

#include "FZPart.h"

enum Shape { kDisc = 0, kBar = 1 };

struct BenchLook {
    float peak;          // height on the middle line
    bool ramp;           // colours vary across the shape; white otherwise
    unsigned char blue;  // blue of the ramp
};

// Returns the number of covered pixels.
inline int MakeBenchShape(FZPart& part, Shape shape, const BenchLook& look)
{
    const int w = shape == kDisc ? 512 : 2048, h = 512;
    part.Create(0, 0, w, h, 0.0f);
    const float r = h * 0.5f - 20.0f, cy = h * 0.5f;
    const float left = shape == kDisc ? w * 0.5f : 20.0f + r;
    const float right = shape == kDisc ? w * 0.5f : w - 20.0f - r;
    int covered = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float nx = std::clamp(px, left, right);
            const float dx = px - nx, dy = py - cy;
            const float d2 = (dx * dx + dy * dy) / (r * r);
            if (d2 > 1.0f) continue;
            part.GetRateRows()[y][x] = 255;
            part.GetZRows()[y][x] = look.peak * std::sqrt(1.0f - d2);
            unsigned char* c = part.GetColorRows()[y] + 3 * x;
            c[0] = look.ramp ? static_cast<unsigned char>(x * 255 / w) : 255;
            c[1] = look.ramp ? static_cast<unsigned char>(y * 255 / h) : 255;
            c[2] = look.ramp ? look.blue : 255;
            ++covered;
        }
    }
    return covered;
}
