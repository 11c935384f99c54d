// How the frame dialog's preview agrees with the frame part built for a sheet: the preview should
// show the sheet as large as fits with its proportions kept, centred, and on it the frame where the
// built part covers the sheet, scaled down (or up) alike. Shared by the dialog's own tests and the
// program's, which compare the preview with the part that OK made.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "FZPart.h"
#include "Gdi.h"

// The frame's yellow (255, 200, 0) and the sheet's blue (0.4, 0.6, 0.8), shaded.
inline bool FrameInk(int r, int g, int b) { return r > b + 60 && g > b + 30; }
inline bool SheetBlue(int r, int, int b) { return b > r + 40; }

struct PreviewAgreement {
    int covered = 0;  // preview pixels whose whole neighbourhood the built frame covers
    int missing = 0;  // of those, the ones that show the sheet
    int bare = 0;     // preview pixels with no frame anywhere near them
    int stray = 0;    // of those, the ones that do not show the sheet
    int outside = 0;  // pixels beside the sheet's place that show sheet or frame
};

// Compares the width x height preview pixels (row by row, top row first) with built, a frame part
// the size of the sheet (its row 0 at the bottom).
inline PreviewAgreement ComparePreview(const std::vector<COLORREF>& pixels, int width, int height,
                                       const FZPart& built)
{
    PreviewAgreement result;
    int W = 0, H = 0;
    built.GetSize(W, H);
    if (W < 1 || H < 1 || width < 1 || height < 1 ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return result;
    // The sheet's place: as large as fits, proportions kept, centred.
    int fw = width, fh = height;
    if (static_cast<long long>(width) * H <= static_cast<long long>(height) * W)
        fh = std::max(1, static_cast<int>(static_cast<long long>(width) * H / W));
    else
        fw = std::max(1, static_cast<int>(static_cast<long long>(height) * W / H));
    const double f = fw == width ? static_cast<double>(width) / W : static_cast<double>(height) / H;
    const int ox = (width - fw) / 2, oy = (height - fh) / 2;

    // The built frame's coverage (0 .. 1) of the sheet under each preview pixel of the sheet's place.
    uchar** rates = built.GetRateRows();
    std::vector<float> cover(static_cast<size_t>(fw) * fh, 0.0f);
    auto span = [&](int i, int limit, int& first, int& end) {
        first = std::min(limit - 1, static_cast<int>(std::floor(i / f)));
        end = std::min(limit, std::max(first + 1, static_cast<int>(std::ceil((i + 1) / f))));
    };
    for (int y = 0; y < fh; ++y) {
        int y0, y1;
        span(y, H, y0, y1);
        for (int x = 0; x < fw; ++x) {
            int x0, x1;
            span(x, W, x0, x1);
            double sum = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) sum += rates[H - 1 - sy][sx];
            cover[static_cast<size_t>(y) * fw + x] =
                static_cast<float>(sum / (255.0 * (y1 - y0) * (x1 - x0)));
        }
    }
    // The least and the most coverage within r pixels of (x, y).
    auto around = [&](int x, int y, int r, bool most) {
        float v = most ? 0.0f : 1.0f;
        for (int j = std::max(0, y - r); j <= std::min(fh - 1, y + r); ++j)
            for (int i = std::max(0, x - r); i <= std::min(fw - 1, x + r); ++i) {
                const float c = cover[static_cast<size_t>(j) * fw + i];
                v = most ? std::max(v, c) : std::min(v, c);
            }
        return v;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF p = pixels[static_cast<size_t>(y) * width + x];
            const int r = GetRValue(p), g = GetGValue(p), b = GetBValue(p);
            const int lx = x - ox, ly = y - oy;
            if (lx < -1 || ly < -1 || lx > fw || ly > fh) {
                result.outside += SheetBlue(r, g, b) || FrameInk(r, g, b) ? 1 : 0;
                continue;
            }
            if (lx < 0 || ly < 0 || lx >= fw || ly >= fh) continue;
            if (around(lx, ly, 1, false) >= 0.9f) {
                ++result.covered;
                result.missing += SheetBlue(r, g, b) ? 1 : 0;
            } else if (around(lx, ly, 2, true) == 0.0f) {
                ++result.bare;
                result.stray += SheetBlue(r, g, b) ? 0 : 1;
            }
        }
    return result;
}
