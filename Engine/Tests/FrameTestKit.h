// Helpers for the frame generator tests: building a frame part from a record, reading its
// pixels, and a shaded contact-sheet picture of its heights for golden comparisons.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FDib.h"
#include "GoldenPicture.h"
#include "FZCreateFrame.h"
#include "FZPart.h"

namespace framekit {

inline int Rate(const FZPart& p, int x, int y) { return p.GetRateRows()[y][x]; }
inline float Z(const FZPart& p, int x, int y) { return p.GetZRows()[y][x]; }

inline int CountCovered(const FZPart& p)
{
    int w, h, n = 0;
    p.GetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) n += Rate(p, x, y) != 0;
    return n;
}

inline bool SamePixels(const FZPart& a, const FZPart& b)
{
    int aw, ah, bw, bh;
    a.GetSize(aw, ah);
    b.GetSize(bw, bh);
    if (aw != bw || ah != bh) return false;
    for (int y = 0; y < ah; ++y)
        for (int x = 0; x < aw; ++x)
            if (Rate(a, x, y) != Rate(b, x, y) || Z(a, x, y) != Z(b, x, y)) return false;
    return true;
}

// Draws the part into out at column offset: its attribute colour lit by a light from the upper
// left (normals from the height differences), laid by coverage over a grey ground.
inline void DrawShaded(const FZPart& p, FDib& out, int offset)
{
    int w, h;
    p.GetSize(w, h);
    const uint8_t* c = p.GetAttributePtr()->color;
    const float lx = -0.5f, ly = 0.5f, lz = 0.7071f;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const auto zAt = [&](int px, int py) {
                px = std::clamp(px, 0, w - 1);
                py = std::clamp(py, 0, h - 1);
                return Rate(p, px, py) ? Z(p, px, py) : 0.0f;
            };
            const float dx = (zAt(x + 1, y) - zAt(x - 1, y)) * 0.5f;
            const float dy = (zAt(x, y + 1) - zAt(x, y - 1)) * 0.5f;
            const float len = std::sqrt(dx * dx + dy * dy + 1.0f);
            const float lit = std::clamp((-dx * lx - dy * ly + lz) / len, 0.0f, 1.0f);
            const float a = Rate(p, x, y) / 255.0f;
            uchar rgb[3];
            for (int k = 0; k < 3; ++k) {
                const float v = (0.25f + 0.75f * lit) * c[k];
                rgb[k] = static_cast<uchar>(std::clamp(a * v + (1.0f - a) * 96.0f, 0.0f, 255.0f));
            }
            out.FillSpan(y, offset + x, offset + x, rgb[0], rgb[1], rgb[2]);
        }
    }
}


}  // namespace framekit
