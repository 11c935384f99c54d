#include "FZEffectColor2Z.h"

#include <algorithm>

#include "CountedRows.h"
#include "FRect.h"
#include "FZPart.h"
#include "WorkCount.h"

FZEffectColor2Z::FZEffectColor2Z() : scale(1.0f), mode(0) {}

int FZEffectColor2Z::Apply(FZPart& part)
{
    FRect box;
    if (mode == 0) {
        if (!part.GetColorRows()) return -11;
        if (!part.GetImage().GetBoundingRect(box)) return 0;
        // A pixel of the covered box: its brightness added to its height.
        constexpr double kBrightnessNsPerPixel = 1.5;
        const bool done =
            ForCountedRows(box.top, box.bottom, box.right - box.left + 1, kBrightnessNsPerPixel,
                           [&](int y0, int y1) {
                               part.ColorToZInRect(FRect{box.left, y0, box.right, y1}, scale);
                           });
        return done ? 0 : kWorkBoundCode;
    }
    uchar** rates = part.GetRateRows();
    float** zs = part.GetZRows();
    if (!part.GetColorRows() || !zs || !part.GetImage().GetBoundingRect(box)) return -11;
    // The edge strength is wanted where a height changes, on the covered pixels alone: each
    // takes the colours' differences across it both ways, from the colours and coverage about
    // it, which no height change touches.
    // A pixel of the covered box: on a covered one the two colour differences of its edge.
    constexpr double kEdgeNsPerPixel = 34.0;
    const bool done = ForCountedRows(box.top, box.bottom, box.right - box.left + 1, kEdgeNsPerPixel,
                                     [&](int y0, int y1) {
                                         for (int y = y0; y <= y1; ++y)
                                             for (int x = box.left; x <= box.right; ++x) {
                                                 if (rates[y][x] == 0) continue;
                                                 float r, g, b;
                                                 part.ColorEdgeAt(x, y, r, g, b, 0.0f);
                                                 const float edge = (r + g + b) * 0.3333333f;
                                                 zs[y][x] += scale * edge;
                                             }
                                     });
    return done ? 0 : kWorkBoundCode;
}
