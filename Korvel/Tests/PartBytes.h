// What a refused or stopped command must leave as it was, byte for byte: a part's place, size,
// colour bind, visibility and cast shadow, coverage, heights and colours. The one record the
// request and command tests compare parts by.
#pragma once

#include <vector>

#include "FZPart.h"

struct PartBytes {
    int x = 0, y = 0, width = 0, height = 0, bind = 0, visible = 0, cast = 0;
    std::vector<uchar> rates, colours;
    std::vector<float> heights;
    bool operator==(const PartBytes&) const = default;
};

inline PartBytes BytesOf(const FZPart& part)
{
    PartBytes b;
    part.GetPos(b.x, b.y);
    part.GetSize(b.width, b.height);
    b.bind = part.GetColorBind();
    b.visible = part.GetVisible();
    b.cast = part.GetCastShadow();
    for (int y = 0; y < b.height; ++y) {
        if (part.GetRateRows())
            b.rates.insert(b.rates.end(), part.GetRateRows()[y], part.GetRateRows()[y] + b.width);
        if (part.GetZRows())
            b.heights.insert(b.heights.end(), part.GetZRows()[y], part.GetZRows()[y] + b.width);
        if (part.GetColorRows())
            b.colours.insert(b.colours.end(), part.GetColorRows()[y],
                             part.GetColorRows()[y] + 3 * b.width);
    }
    return b;
}
