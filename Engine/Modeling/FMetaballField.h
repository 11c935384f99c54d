// FMetaballField: the balls of one metaball application and, per canvas pixel, the list of the
// balls whose disc reaches it, so that a pixel visits only its near balls. It owns its balls
// (FMetaballList) and its grid of cells (FMetaballCell, growable lists of ball indices); it lives
// for one call of the effect. The work memory grows with pixels times balls, so the field
// refuses a layout whose lists would need more than a fixed budget.
//
// A grid of a list for every pixel of the largest sheet took gigabytes and its making and freeing
// were long stretches of their own; the effect lists the balls by tiles of pixels instead, each
// ball once in each tile its disc reaches with the columns it reaches on each of the tile's rows,
// and a pixel's list is gathered from its tile when the pixel is sampled: the same balls in the
// same order as its cell would hold.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "FMetaball.h"

// A growable list of ball indices; grows by the larger of 10 and the shortfall. A list gathered
// for one pixel (FMetaballField::GatherCell) only looks at indices kept elsewhere.
class FMetaballCell {
public:
    FMetaballCell() = default;
    ~FMetaballCell();
    FMetaballCell(const FMetaballCell&) = delete;
    FMetaballCell& operator=(const FMetaballCell&) = delete;

    // 0, or -2 when the list cannot grow (the index is then left out).
    int Push(int index);
    // Makes room for n more indices; 0 or -2.
    int Reserve(int n);
    // The i-th index, or 0 when i is past the end.
    int GetAt(int i) const { return i >= 0 && i < count ? indices[i] : 0; }
    int GetCount() const { return count; }
    void SetCountZero() { count = 0; }
    const int* GetIndices() const { return indices; }

private:
    friend class FMetaballField;
    int count = 0;
    int capacity = 0;  // above 0 when the indices are the list's own
    int* indices = nullptr;
};

// The balls in insertion order; a ball's index is its position here. Room made ahead is left
// untouched until a ball is put in it: the layout makes room for a ball at every point of its
// grid, and most of them never get one.
class FMetaballList {
public:
    // 0, or -2 when the list cannot grow.
    int AddCopy(const FMetaball& ball);
    // Makes room for n more balls; 0 or -2.
    int Reserve(int n);
    // The i-th ball, or null when i is past the end.
    const FMetaball* GetAt(int i) const { return i >= 0 && i < count ? &balls[i] : nullptr; }
    // -11 for an empty list; else the union of the balls' squares, 0.
    int GetBounds(float& minX, float& minY, float& maxX, float& maxY) const;
    void Clear();
    int GetCount() const { return count; }
    void SetCountZero() { count = 0; }

private:
    struct FreeBlock {
        void operator()(FMetaball* block) const { ::operator delete(block); }
    };
    int count = 0;
    int capacity = 0;
    std::unique_ptr<FMetaball[], FreeBlock> balls;
};

class FMetaballField {
public:
    FMetaballField();
    ~FMetaballField();
    FMetaballField(const FMetaballField&) = delete;
    FMetaballField& operator=(const FMetaballField&) = delete;

    // Frees the old grid, then makes height rows of width empty cells; 0, -4 for a negative
    // size, -2 when memory runs out or the grid alone would exceed the budget.
    int AllocateGrid(int newWidth, int newHeight);
    // Appends a copy of the ball and lists its index in every cell its disc reaches; -11 when
    // the grid has no cells, -2 when the ball cannot be kept, else 0. With registration
    // deferred only the ball is kept; RegisterBalls lists them all later.
    int AddBall(const FMetaball& ball);
    void SetDeferredRegistration(int on) { deferRegistration = on; }
    // Lists every kept ball in its cells after checking up front that the lists fit in the memory
    // budget; 0, -11 without a grid, -2 over the budget or out of memory, kWorkBoundCode when their
    // work (counted ball by ball before it is done, WorkCount.h) is stopped (nothing listed).
    int RegisterBalls();
    // Bytes that the grid and the lists of the kept balls would take (a 64-bit count).
    uint64_t EstimateBytes() const;

    // The canvas the balls are listed over by tiles, without a grid of cells: width x height
    // pixels (frees any grid). 0, or -4 for a negative size.
    int SetCanvas(int newWidth, int newHeight);
    // Lists every kept ball in the tiles its disc reaches, with the columns it reaches on each
    // of their rows, after checking that the lists fit in the memory budget; rowListings (when
    // given, a row each) receives the listings of each row's pixels, as the cells would hold
    // them. 0; -11 without a canvas; -2 over the budget or out of memory; kWorkBoundCode when
    // the work (counted ball by ball) is stopped.
    int ListByTiles(uint64_t* rowListings = nullptr);
    // The balls listed at pixel (col, row) by the tiles, in the order its cell would hold them:
    // cell becomes a list of them kept in scratch (which must outlive its use).
    void GatherCell(int col, int row, std::vector<int>& scratch, FMetaballCell& cell) const;
    // The lists of the pixels of row's run of tile columns starting at col (up to kTile of
    // them): cells[i] for pixel col + i, kept in scratch. The count of pixels.
    int GatherCells(int col, int row, std::vector<int>& scratch, FMetaballCell cells[]) const;
    // Pixels a side of a tile.
    static constexpr int kTile = 16;
    // n x n samples of pixel (col, row) from the balls of cell; as SampleSupersampled.
    int SampleCell(const FMetaballCell& cell, int col, int row, int n, float& z, float& coverage,
                   float& r, float& g, float& b) const;
    // The listings of the kept balls in the cells they reach.
    uint64_t CountListings() const;

    void SetThreshold(float value);
    float GetThreshold() const { return threshold; }
    void SetColorOn(int on) { colorOn = on; }
    void SetColorMix(float mix) { colorMix = mix; }

    // The upper iso-surface above (x, y) from the cell's balls: 1 with the height and (when
    // colours are on) the colour, 0 with the outputs untouched.
    int HeightAt(const FMetaballCell& cell, float x, float y, float& z, float& r, float& g,
                 float& b) const;
    // n x n samples of pixel (col, row): 1 with the mean height, mean colour and the covered
    // fraction when a sample found the surface; 0 with coverage 0 otherwise.
    int SampleSupersampled(int col, int row, int n, float& z, float& coverage, float& r, float& g,
                           float& b) const;

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    const FMetaballList& GetBalls() const { return balls; }
    FMetaballList& GetBalls() { return balls; }
    const FMetaballCell& GetCell(int col, int row) const { return cells[row][col]; }

    // The work memory's budget (WorkMemory.h), which a field's work and that of the other
    // modeling and colouring effects takes together with what the program holds: the machine's
    // budget unless one is set. Set returns the previous budget (0 is taken as 1 byte); tests set
    // it to exercise the refusal.
    static uint64_t SetMemoryBudget(uint64_t bytes);
    static uint64_t GetMemoryBudget();
    // Half of the machine's physical memory or of the container's limit where that is lower; the
    // same however busy the machine is.
    static uint64_t GetMachineMemoryBudget();

private:
    void FreeGrid();
    // The columns of row i that the ball's disc reaches; false when none.
    bool RowSpan(const FMetaball& ball, int i, int& c0, int& c1) const;
    void RowRange(const FMetaball& ball, int& r0, int& r1) const;
    // The rows of every ball's disc added to the work count before they are gone through; false
    // once the work is stopped.
    bool CountBallRows() const;
    int Register(int index);
    float SumField(const FMetaballCell& cell, float x, float y, float z) const;

    // The tile lists: for tile t the entries tileStart[t] .. tileStart[t + 1] - 1, each a ball's
    // index and, for each of the tile's rows, the first and last column it reaches there less the
    // tile's first (first above last for none).
    std::vector<size_t> tileStart;
    std::vector<int> tileBalls;
    std::vector<uint8_t> tileSpans;
    int tilesAcross = 0, tilesDown = 0;
    bool ownLists = false;  // a cell's list was made by Push

    FMetaballList balls;
    int width = 0;
    int height = 0;
    std::unique_ptr<FMetaballCell[]> cellData;
    std::unique_ptr<FMetaballCell*[]> cells;
    float threshold = 0.0f;
    int colorOn = 0;
    float colorMix = 0.5f;
    int deferRegistration = 0;
};
