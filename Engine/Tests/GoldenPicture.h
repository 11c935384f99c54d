// Golden-picture comparison for rendered test pictures: a picture is compared with the file of its
// name under the test data's golden folder, within a per-channel tolerance and a budget of
// differing pixels; with KORVEL_UPDATE_GOLDEN=1 the file is written instead.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FDib.h"
#include "BuildPaths.h"

// Compares a picture with the golden file of that name (written instead with
// KORVEL_UPDATE_GOLDEN=1), within a per-channel tolerance and a budget of differing pixels.
inline void ExpectGolden(const FDib& actual, const std::string& name)
{
    const std::string golden = std::string(kTestData) + "/golden/" + name + ".bmp";
    const char* update = std::getenv("KORVEL_UPDATE_GOLDEN");
    if (update && std::strcmp(update, "1") == 0) {
        ASSERT_EQ(actual.SaveBmp(golden.c_str()), 0);
        GTEST_SKIP() << "golden picture written to " << golden;
    }
    FDib expected;
    ASSERT_EQ(expected.LoadBmp(golden.c_str()), 0) << golden;
    ASSERT_EQ(expected.GetWidth(), actual.GetWidth());
    ASSERT_EQ(expected.GetHeight(), actual.GetHeight());
    constexpr int kTolerance = 2;
    const int budget = actual.GetWidth() * actual.GetHeight() / 200;
    int failing = 0, worst = 0;
    for (int y = 0; y < actual.GetHeight(); ++y)
        for (int x = 0; x < actual.GetWidth(); ++x) {
            uchar a[3], e[3];
            actual.GetPixel(x, y, &a[0], &a[1], &a[2]);
            expected.GetPixel(x, y, &e[0], &e[1], &e[2]);
            int d = 0;
            for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(int(a[k]) - int(e[k])));
            worst = std::max(worst, d);
            if (d > kTolerance) ++failing;
        }
    if (failing > budget) {
        actual.SaveBmp((name + ".actual.bmp").c_str());
        expected.SaveBmp((name + ".expected.bmp").c_str());
    }
    EXPECT_LE(failing, budget) << "largest difference " << worst << "; the picture was written to "
                               << name << ".actual.bmp";
}
