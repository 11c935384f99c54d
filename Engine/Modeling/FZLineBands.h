// FZLineBands: straight lines painted into the colours of a part as rows of soft discs, the way
// the polygon effect draws its mesh edges: discs of the line's radius 0.2 pixel apart from its
// start, each mixed in as FZPart::PaintDiscSmooth mixes one (3 x 3 samples per pixel). Disc after
// disc, the work grows with the length times the square of the width; here each line's band is
// painted once, with the bytes that painting disc after disc leaves in every covered pixel. Fill
// it with Add in painting order, then Paint.
#pragma once

#include <cstdint>
#include <vector>

class FZPart;

class FZLineBands {
public:
    // A line whose discs lie at (x, y) + t * (dx, dy) / length for t = 0, 0.2, 0.4, ... while
    // t <= length (one disc at (x, y) when length is not above 0). A radius below 0 or no number
    // draws nothing. 0, or -2 when the line cannot be kept.
    int Add(float x, float y, float dx, float dy, float length, float radius);

    // Paints the lines in the order added into the colours of the pixels the part covers (the
    // colours of uncovered pixels are left as they are). A radius that reaches every pixel from
    // every disc stands for any larger one: the picture is the same. The marking of the pixels,
    // each line's discs and rows and each row's pixel visits are added to the work count
    // (WorkCount.h) before they are done. 0; -2 when the work rasters (five bytes a pixel) or the
    // places of the discs along a line cannot be had (also for a line so long that its discs would
    // never end), the part unchanged; kWorkBoundCode when the work is stopped, the colours then
    // left part-way. The part may hold a band of the canvas the lines lie on: its row 0 is the
    // canvas's row firstRow, and its pixels take the bytes the same rows of the whole canvas would.
    // Bands painted side by side by sharing threads count a share of their work each.
    int Paint(FZPart& part, unsigned int rgb, int firstRow = 0, int sharing = 1);

    // Bytes Paint needs beside a part of that many pixels: the settling line of each pixel and
    // the bits of the open ones.
    static uint64_t WorkBytes(uint64_t pixels) { return pixels * 5u; }

private:
    struct Line {
        float x, y, dx, dy, length, radius;
    };
    std::vector<Line> lines;
};
