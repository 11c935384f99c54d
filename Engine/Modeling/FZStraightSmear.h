// FZStraightSmear: the stack of a straight motion blur. n copies of a part, each the part
// resampled at an offset of its own (the farthest first) with its heights and coverage scaled by
// factors of its own, are laid in turn over a cleared stack: each pixel takes the larger coverage
// and the larger height of what lies there and of the copy's pixel and mixes the two colours by
// coverage, rounded to a byte at every copy. The heights may then be smoothed and the part itself
// is laid on top.
//
// The mixing rounds after every copy and each copy is resampled at a fraction of a pixel of its
// own, so no copy's bytes can be had from another's: a pixel goes through the copies that reach
// it one after the other. But it goes through no others: each row of the stack takes the copies
// in their order and, for each, only the stretches of the row that the copy's covered pixels
// reach, resampling and laying every pixel where it is, eight side by side where the processor
// can. The rows do not depend on one another and are made side by side on the render threads.
// Whatever the threads, the bytes are those of laying whole copies one after the other.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "FRect.h"
#include "FZImage.h"

class FZPart;

class FZStraightSmear {
public:
    // The part to smear and its covered box (not empty).
    FZStraightSmear(FZPart& part, const FRect& covered);
    ~FZStraightSmear();
    FZStraightSmear(const FZStraightSmear&) = delete;
    FZStraightSmear& operator=(const FZStraightSmear&) = delete;

    // Copies 0 .. count - 1: copy F lies at (dx, dy) less F / count of it, its heights scaled
    // by (F (1 - endHeight) + count endHeight) / count and its coverage likewise by fade. Keeps
    // those that reach the canvas and reads the part's covered stretches. 0; -2 when memory runs
    // out or the work memory would pass the budget (FMetaballField::GetMemoryBudget);
    // kWorkBoundCode when the work count stops the work. The part is never changed here.
    int Place(int64_t count, float dx, float dy, float endHeight, float fade);
    // Lays the copies over the stack. The work is known whole before any copy is laid: a stack past
    // the bound is refused at once (WorkWithinBound). 0, -2 or kWorkBoundCode; the part is never
    // changed here.
    int Lay();
    // Smooths the stack's heights (FZImage::SmoothZ); its code.
    int SmoothHeights(int passes);
    // Lays the part over the stack and makes the result the part's coverage, heights and
    // colours. Counted whole before the part changes: 0, or kWorkBoundCode with the part as it
    // was; once begun it is finished.
    int PutOnPart();

    // The threads the work is weighed for (FZRowWork::SharingThreads of the canvas).
    int GetWeighedThreads() const { return threads; }
    // Makes every pixel the one-at-a-time way, never eight side by side: for tests that hold
    // the two to the same bytes.
    void SetOnePixelAtATime(bool on) { onePixelAtATime = on; }

    // What the stack's loops cost, in nanoseconds of one processor, measured with
    // bench/ExtremeRequestBench: a pixel of the covered box read (for its stretches of covered
    // pixels and into the planes the copies are resampled from); a copy placed; a copy looked at
    // for a row of the stack (the source rows it reads and the stretches it reaches there); a
    // pixel of such a stretch resampled and laid; a pixel of the stack's colours cleared; a
    // pixel of the part laid over the stack.
    static constexpr double kReadNsPerPixel = 3.0;
    static constexpr double kPlaceNsPerCopy = 5.0;
    static constexpr double kRowCopyNs = 25.0;
    static constexpr double kLayNsPerPixel = 11.0;
    static constexpr double kClearNsPerPixel = 0.5;
    static constexpr double kPutNsPerPixel = 4.0;

private:
    struct Copy {
        float ox, oy, zScale, k;
        int left, right, top, bottom;  // the window its pixels can lie in, inclusive
    };
    // What a copy reads for a row of the stack: up to two source rows and their overlaps.
    struct Reach {
        int rows[2] = {0, 0};
        float overlap[2] = {0.0f, 0.0f};
        int rowCount = 0;
        float area = 0.0f;  // the height of the row's box on the source
    };
    bool ReachRow(const Copy& c, int y, Reach& reach) const;
    // The stretches of a row (inclusive column pairs, in order and apart) the copy reaches,
    // clipped to the canvas and the copy's window; their count.
    int Stretches(const Copy& c, const Reach& reach, std::vector<int>& out) const;
    uint64_t RowPixels(int y, std::vector<int>& stretches) const;
    // Lays the copies over columns c0 .. c1 of row y of the stack.
    void LaySegment(int y, int c0, int c1, std::vector<int>& stretches);
    // The work of a run of a row that one thread lays at a time, in nanoseconds, at most.
    static constexpr double kRunNs = 3e6;
    int ReadPart();
    template <class Units, class Body>
    bool ForSharedBands(int first, int last, double nsPerUnit, Units&& units, Body&& body);

    FZPart& part;
    FRect box;
    int w = 0, h = 0;
    int threads = 1;
    bool colours = false;
    bool onePixelAtATime = false;
    std::vector<Copy> copies;
    int firstRow = 0, lastRow = -1;  // the stack rows the copies' windows reach
    // The runs of covered pixels of each row of the box (column pairs), those closer than a
    // few pixels joined: row y's are pairs rowRuns[y - box.top] up to rowRuns[y - box.top + 1].
    std::vector<int> runs;
    std::vector<size_t> rowRuns;
    // The part's pixels over the box widened by a pixel on the left and a group of columns on
    // the right, as the resampling reads them: coverage and colours as units, heights; 0 outside
    // the box.
    int planeLeft = 0, planeWidth = 0;
    std::unique_ptr<float[]> planes;  // weight, height, red, green, blue: one block each
    size_t planeSize = 0;
    // The stack: coverage and heights, and colours in three planes of bytes.
    FZImage stack;
    std::unique_ptr<unsigned char[]> stackColours;
};
