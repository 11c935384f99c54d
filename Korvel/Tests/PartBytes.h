// What a refused or stopped request must leave as it was, byte for byte: a part's place, size,
// colour bind, coverage, heights and colours.
#pragma once

#include <vector>

#include "FZPart.h"

struct PartBytes {
    int x = 0, y = 0, width = 0, height = 0, bind = 0;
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
