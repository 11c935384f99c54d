// Z images for the tests, made from tables of rates and heights, and a table of floats with row
// pointers for the operations that write one.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "FZImage.h"

namespace zimagetest {

// An image from rows of rates (row 0 first) and an optional height per pixel.
inline FZImage MakeImage(const std::vector<std::vector<int>>& rates,
                  const std::vector<std::vector<float>>& heights = {})
{
    FZImage image;
    const int h = static_cast<int>(rates.size());
    const int w = h ? static_cast<int>(rates[0].size()) : 0;
    EXPECT_EQ(image.Create(0, 0, w, h, 0.0f), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            image.GetRateRows()[y][x] = static_cast<uchar>(rates[y][x]);
            if (!heights.empty()) image.GetZRows()[y][x] = heights[y][x];
        }
    return image;
}

inline FZImage MakeSolid(int w, int h, int rate, float z)
{
    FZImage image;
    EXPECT_EQ(image.Create(0, 0, w, h, 0.0f), 0);
    image.FillRateValue(rate);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.GetZRows()[y][x] = z;
    return image;
}

inline int Rate(const FZImage& image, int x, int y)
{
    return image.GetRateRows()[y][x];
}

struct FloatTable {
    std::vector<float> data;
    std::vector<float*> rows;
    FloatTable(int w, int h) : data(static_cast<size_t>(w) * h, 12345.0f), rows(h)
    {
        for (int y = 0; y < h; ++y) rows[y] = data.data() + static_cast<size_t>(y) * w;
    }
    float** get() { return rows.data(); }
};

}  // namespace zimagetest
