// FZEffectCellPattern: the modeling effect "cell_pattern". It turns a part into a mosaic of cells
// (tiles, scales, pebbles): seeds on a square, diagonal or hexagonal grid or on rings, optionally
// displaced; every pixel belongs to its nearest seed; each cell gets a plane fitted to the surface
// beneath it, a colour drawn near the part's colour there and a raised cross-section, and a joint
// band runs along the cell borders. A plain record: fill it through the setters and Apply it; it
// grows the canvas itself and reports how far each side moved. It owns the cells of its last Apply.
#pragma once

#include <cstdint>
#include <memory>

#include "FColor.h"

class FZPart;
class FIdValueList;
struct FPlane;

using uchar = unsigned char;

struct FZPatternCell {
    float x = 0;
    float y = 0;
    float z = 0;
    float reach = 1.0f;
    int16_t shown = 1;
    FColor color;

    FZPatternCell() { color.Set(1, 1, 1); }
};

class FZEffectCellPattern {
public:
    FZEffectCellPattern();
    ~FZEffectCellPattern();
    FZEffectCellPattern(const FZEffectCellPattern&) = delete;
    // Copies every field and the cells; on out of memory the copy has no cells.
    FZEffectCellPattern& operator=(const FZEffectCellPattern& other);

    // cellSize below 4 becomes 4.
    void Set(int newLayout, float newCellSize, float newJitter);
    void SetShape(int newProfile, float newThickness, int newInvert, float newColorJitter);
    void SetShape(int newProfile, float newThickness, float newColorJitter);
    void SetJoint(float width, FColor color, float visible);
    void SetSmooth(int value) { smooth = value; }
    void SetShowPerPattern(int value) { showPerPattern = value; }
    void SetAntialias(int value) { antialias = value; }

    // Builds the mosaic. left, right, top, bottom: the pixels added (negative: removed) at each
    // side of the canvas, also after an error (then the change made so far). 0; the canvas
    // operations' or the normals' error; -2 when memory runs out or the work would pass the
    // effects' work budget (the canvas then stays grown); kWorkBoundCode when the work
    // (WorkCount.h), counted before each step and each row, is stopped (the part
    // then left part-way, for the caller to put back).
    int Apply(FZPart& part, int& left, int& right, int& top, int& bottom);
    // What Apply holds at its most beside part, weighed by a request with the copy it keeps
    // before that copy is taken: the grown canvas and the lists of its cells (EstimateListBytes)
    // for as many cells as the layout lays at the cells' size (Apply weighs the lists again
    // once the cells are laid).
    uint64_t WorkBytes(const FZPart& part) const;
    // The size of the canvas Apply grows part to before it draws (in 64 bits: a setting may ask
    // for any size), so that a result no image can hold is refused before anything changes.
    void GetGrownSize(const FZPart& part, long long& width, long long& height) const;
    // The grown canvas's whole that Apply weighs before it changes anything (WorkWithinBound,
    // WorkCount.h): true within the bound of the work now running, false with that work refused.
    // Nothing is counted: the caller asks it before it keeps a copy of the part, so that a
    // refusal comes at once.
    bool WeighWork(const FZPart& part) const;
    // Lays the seeds on the part's canvas; 0, -2, or kWorkBoundCode when the work (each
    // cell counted as it is laid) is stopped.
    int SeedCells(const FZPart& part);
    // Sets every cell's reach and fills the per-pixel candidate lists (rows of width lists) of
    // the pixels wanted marks (width x height bytes, a pixel wanted when not 0; every pixel
    // without it); listings: how many entries it pushed. 0 or -2; kWorkBoundCode once their work
    // (each cell's disc counted before it is gone through, the listings as they are made,
    // WorkCount.h) is stopped.
    int RegisterCandidates(FIdValueList** lists, const FZPart& part, uint64_t& listings,
                           const uchar* wanted = nullptr);
    void ShadePixel(int x, int y, const FIdValueList& candidates, const FPlane* planes,
                    const void* unused, float baseZ, int subSamples, uchar rgbOut[3], float& zOut,
                    float& coverageOut) const;
    // The cross-section at t (0 on the joint, 1 at the seed): its height and coverage.
    void GetProfile(float t, float& height, float& coverage) const;
    void FreeCells();
    // A small red dome on every seed inside the canvas, for looking at a layout.
    void DrawCellMarkers(FZPart& part) const;

    int GetCellCount() const { return cellCount; }
    const FZPatternCell& GetCell(int i) const { return cells[i]; }

    // The work memory of a w x h canvas with count cells of the given reach: the coverage kept,
    // the cells' planes and each thread's candidate lists of a row; counted in 64 bits before
    // anything is allocated.
    uint64_t EstimateListBytes(int w, int h, int count, float reach) const;

    int layout = 1;
    float cellSize = 20.0f;
    float jitter = 0.0f;
    int profile = 1;
    float thickness = 0.5f;
    int invertThickness = 0;
    float colorJitter = 0.25f;
    int rings = 4;
    float jointWidth = 0.05f;
    FColor jointColor;
    float jointVisible = 1.0f;
    int cellCount = 0;
    std::unique_ptr<FZPatternCell[]> cells;
    int antialias = 1;
    int smooth = 1;
    int showPerPattern = 0;

private:
    // The margin Apply grows the canvas by on every side.
    int GrownMargin() const;
    int cellCapacity = 0;
    int AddCell(float x, float y);
    float GetReach() const;
    // ShadePixel for a list given as its ids and values.
    void ShadeCandidates(int x, int y, const int* ids, const float* values, int count,
                         const FPlane* planes, float baseZ, int subSamples, uchar rgbOut[3],
                         float& zOut, float& coverageOut) const;
    // The columns k0 .. k1 of row j of a w x h canvas that the disc of cell c and the reach
    // covers, as RegisterCandidates lists them; false when none.
    static bool DiscSpan(const FZPatternCell& c, float reach, int j, int w, int h, int& k0,
                         int& k1);
};

// 1 when one of the 8 neighbours inside the canvas has coverage above 19 and a colour that differs
// by FRgb::Differs with threshold 50; else 0.
int IsColorEdge(const FZPart& part, uchar** colorRows, int x, int y);
// 1 when such a neighbour has any height difference or such a colour difference.
int IsColorOrZEdge(const FZPart& part, uchar** colorRows, float** zRows, int x, int y);
// 1 when such a neighbour's height differs by more than 0.25.
int IsZEdge(const FZPart& part, float** zRows, int x, int y);
