// FZEffectTile: recolours a part as if it were laid with tiles (squares or bricks, circles,
// triangles, hexagons) of one size, separated by joints of a width and colour, the whole pattern
// turned by an angle. Each tile takes one colour by the colour mode; tile and joint edges are
// anti-aliased by 4 x 4 sub-samples and the result softened by one 3 x 3 colour filter pass.
//
// A plain parameter record: the colouring remote fills it (tile page, then the palette colours)
// and the host applies it to the selected part. It owns its colour array. Apply reads the record,
// reseeds the shared generator from the clock (random modes change from second to second) and
// changes only the part's colour raster.
#pragma once

#include <cstdint>
#include <memory>

class FZPart;
class FZTileShape;
struct FRect;

class FZEffectTile {
public:
    enum ColorMode {
        kAlternate = 0,         // colours 0 and 1 in a checkerboard of the tile grid
        kRandomColor = 1,       // a random colour of the list
        kRandomPerChannel = 2,  // each channel at random between colours 0 and 1
        kRandomBlend = 3,       // one random blend of colours 0 and 1
        kPartColor = 4          // the part's colour nearest the tile's grid position
    };

    // Square, 10 x 10, no row shift, no joint (black, opaque), whole corners, angle 0, mode 0,
    // no colours.
    FZEffectTile() = default;
    ~FZEffectTile() = default;
    FZEffectTile(const FZEffectTile&) = delete;
    FZEffectTile& operator=(const FZEffectTile&) = delete;

    // Frees the colours; count 0.
    void Clear();
    // count RGB byte triples (no minimum). 0; -2 when memory runs out (the old colours stay);
    // -4 for a negative count or a missing array.
    int SetColors(int count, const unsigned char* rgb);

    void SetShape(int value) { shape = value; }
    // Values of 0 or less (and NaN) become 1.0, each separately.
    void SetBlockSize(float w, float h);
    void SetRowShift(float value) { rowShift = value; }
    // Negative values become 0.
    void SetJointWidth(float value) { jointWidth = value > 0.0f ? value : 0.0f; }
    void SetTransparentJoint(int value) { transparentJoint = value; }
    // The chamfer is held to [0, 1].
    void SetCorner(int roundedFlag, float chamferSize);
    void SetAngle(float degrees) { angle = degrees; }
    void SetColorMode(int value) { colorMode = value; }
    void SetJointColor(const unsigned char rgb[3]);

    int GetShape() const { return shape; }
    float GetAngle() const { return angle; }
    void GetBlockSize(float* w, float* h) const;
    float GetJointWidth() const { return jointWidth; }
    int GetColorCount() const { return colorCount; }

    // Recolours the content box (covered or not). 0, also when nothing is covered (no change);
    // -4 before any change when the mode has no colours to use (modes 0, 2, 3 and 4 need two,
    // mode 1 one, other modes are refused) or a tile side gives no mask; -2 before any change
    // when what it holds (WorkBytes) does not fit the work budget or memory runs out; -11
    // without colour rows; kWorkBoundCode when the work is stopped (WorkCount.h), the
    // colours then partly changed.
    int Apply(FZPart& part) const;
    // What Apply holds at its most beside the part, in bytes: the grid of tile colours, the
    // tile's mask and the softening's copy of the colours. A request weighs it with the colours
    // it keeps before it keeps them; Apply weighs it again before it takes the first of it.
    uint64_t WorkBytes(const FZPart& part) const;

private:
    // The tile's cell (cw x ch), its mask's settings and the grid of tile colours over box.
    // 0; -2 for a grid past what can be counted, -4 for a tile side that gives no mask.
    int Lay(const FRect& box, FZTileShape& tile, float& cw, float& ch, int& gridColumns,
            int& gridRows) const;
    static uint64_t BytesOf(const FZPart& part, uint64_t gridBytes, uint64_t maskBytes);

    int shape = 0;
    float blockWidth = 10.0f;
    float blockHeight = 10.0f;
    float rowShift = 0.0f;  // in block widths
    float jointWidth = 0.0f;
    int transparentJoint = 0;
    int rounded = 0;
    float chamfer = 0.0f;
    float angle = 0.0f;  // degrees
    int colorMode = kAlternate;
    int colorCount = 0;
    std::unique_ptr<unsigned char[]> colors;  // colorCount RGB triples
    unsigned char jointColor[3] = {0, 0, 0};
};
