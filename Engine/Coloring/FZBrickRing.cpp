/*
 * Divides a ring's circumference into bricks about two isoline widths long and derives the angle
 * of each.
 */
#include "FZBrickRing.h"

#include <cmath>

void FZBrickRing::Set(int ring, float isolineWidth, float borderWidth, float startOffset)
{
    const float around = static_cast<float>(2 * (ring + 1)) * isolineWidth;
    const float circumference = static_cast<float>(static_cast<double>(around) * 3.141759);
    // Rounds to the nearest count: ring 0 at width 10 gives 62.8 / 20, so 3 bricks of 120 degrees.
    const double n = std::trunc(circumference / (2.0f * isolineWidth) + 0.5f);
    // NaN fails the first test and gives 1, so the division below never meets 0.
    count = n >= 1.0 ? (n < 1e9 ? static_cast<int>(n) : 1000000000) : 1;
    offset = startOffset;
    span = static_cast<float>(360.0 / count);
    jointWidth = borderWidth * isolineWidth;
}
