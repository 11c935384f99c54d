// FZCoverageMeasure: what the effects that lay stamps along a part's outline or across its covered
// area know of their work before they take anything: the region a part's contours bound (its
// pixels covered at least half, rate 128 or more), counted whole and along each row, column and
// diagonal, and the length of its border. One look at every pixel, the rows side by side; nothing
// is counted as work and nothing of the part changes, so that an effect's weighing can run before
// a request keeps or grows the part.
#pragma once

#include <cstdint>
#include <vector>

class FZPart;

struct FZCoverageMeasure {
    // The pixels of the region.
    uint64_t covered = 0;
    // The sides between a pixel of the region and one outside it (or the canvas's edge): the
    // border walked along the pixels' sides, never shorter than the contours traced with
    // sub-pixel corners (a circle's is 4/pi of its length, an upright square's the same).
    uint64_t edges = 0;
    // The region's pieces less its holes, from its corners (those with one pixel of four inside
    // less those with three, over four): a contour grown outward by d is about 2 pi d longer for
    // each piece and shorter for each hole.
    int64_t pieces = 0;
    // With lines: the region's pixels on each row, on each column, on each rising diagonal (x - y
    // + height - 1) and on each falling one (x + y).
    std::vector<uint32_t> rows, columns, rising, falling;

    // Measures part. false when the tables could not be had (the measure is then empty).
    bool Measure(const FZPart& part, bool lines);
};
