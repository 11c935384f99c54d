// A contact sheet of small test parts for the colouring golden pictures: each part's colour raster
// goes into its own cell of a 24-bit sheet, shown upright (the bitmap's rows run bottom-up).
#pragma once

#include <cmath>
#include <cstddef>

#include "FDib.h"
#include "FZPart.h"

// A size x size dome over a disc (uncovered corners), height peak, coloured grey.
inline void SheetDome(FZPart& part, int size, float peak)
{
    part.Create(0, 0, size, size, 0.0f);
    const float c = size * 0.5f, r = size * 0.5f - 1.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = x + 0.5f - c, dy = y + 0.5f - c;
            const float q = (dx * dx + dy * dy) / (r * r);
            part.GetRateRows()[y][x] = q <= 1.0f ? 255 : 0;
            part.GetZRows()[y][x] = q <= 1.0f ? peak * std::sqrt(1.0f - q) : 0.0f;
            unsigned char* px = part.GetColorRows()[y] + 3 * x;
            px[0] = 128;
            px[1] = 128;
            px[2] = 128;
        }
}

// Copies the part's colours into cell `index` of a sheet of `columns` cells a row.
inline void PasteIntoSheet(FDib& sheet, const FZPart& part, int index, int columns, int cell)
{
    const int left = (index % columns) * cell, top = (index / columns) * cell;
    for (int y = 0; y < cell; ++y) {
        unsigned char* row =
            sheet.GetData() + static_cast<size_t>(sheet.GetHeight() - 1 - (top + y)) *
                                  static_cast<size_t>(sheet.GetStride());
        const unsigned char* src = part.GetColorRows()[y];
        for (int x = 0; x < cell; ++x) {
            row[3 * (left + x)] = src[3 * x + 2];
            row[3 * (left + x) + 1] = src[3 * x + 1];
            row[3 * (left + x) + 2] = src[3 * x];
        }
    }
}
