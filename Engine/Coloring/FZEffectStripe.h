// FZEffectStripe: paints straight parallel stripes over a part (horizontal, vertical, both, one
// diagonal or both) in a cycle of colours, each band anti-aliased and shaped by a cross-section
// profile; where two directions cross, their colours are averaged and scaled by the crossing
// brightness. The stripes lie over a background colour or over the part's own colours.
//
// A plain parameter record: the colouring remote fills it (stripe page, then the palette colours)
// and the host applies it to the selected part. It owns its colours and a drape net, which
// nothing switches on. Apply changes only the part's colour raster.
#pragma once

#include <cstdint>
#include <memory>

#include "FZDrapeNet.h"

class FZPart;
class FZStripeCanvas;

class FZEffectStripe {
public:
    enum Direction {
        kHorizontal = 1,
        kVertical = 2,
        kCross = 3,         // horizontal and vertical
        kRising = 4,        // diagonal rising at 45°
        kFalling = 5,       // diagonal falling at 45°
        kDiagonalCross = 6  // both diagonals
    };
    // Intervals below this many pixels (and any width ratio above kMaxWidthRatio) would make the
    // band count, or the rows each band covers, grow without a useful bound: Apply refuses them.
    static constexpr float kMinInterval = 0.0625f;
    static constexpr float kMaxWidthRatio = 16.0f;

    // Interval 20, width 0.5, horizontal, opaque, crossing 0.5, flat profile, one colour
    // (255, 128, 0) over a white background.
    FZEffectStripe();
    ~FZEffectStripe() = default;
    FZEffectStripe(const FZEffectStripe&) = delete;
    // Copies the settings and the colours (not the drape net).
    FZEffectStripe& operator=(const FZEffectStripe& other);

    // count RGB triples. 0; -4 for a count below 1 or no array; -2 without memory (the old
    // colours stay).
    int SetColors(int count, const unsigned char* rgb);
    void ReleaseColors();

    void SetInterval(float value) { interval = value; }
    void SetWidthRatio(float value) { widthRatio = value; }
    void SetDirection(int value) { direction = value; }
    void SetTransparency(float value) { transparency = value; }
    void SetCrossingBrightness(float value) { crossing = value; }
    void SetProfile(int value) { profile = value; }
    void SetUsePartColor(int value) { usePartColor = value; }
    void SetBackgroundColor(const unsigned char rgb[3]);

    float GetInterval() const { return interval; }
    float GetWidthRatio() const { return widthRatio; }
    int GetDirection() const { return direction; }
    int GetColorCount() const { return colorCount; }
    float GetTransparency() const { return transparency; }
    float GetCrossingBrightness() const { return crossing; }
    int GetProfile() const { return profile; }
    int GetUsePartColor() const { return usePartColor; }
    void GetBackgroundColor(unsigned char rgb[3]) const
    {
        rgb[0] = background[0];
        rgb[1] = background[1];
        rgb[2] = background[2];
    }

    // 0, also without change for a part that covers no pixel; -4 without change for no colours, an
    // interval that is not finite or below kMinInterval, or a width ratio that is not finite or
    // above kMaxWidthRatio; -2 without change when the canvases do not fit the work budget or
    // memory runs out; -11 without colour rows; kWorkBoundCode when the work is stopped
    // (WorkCount.h), the colours then partly changed.
    int Apply(FZPart& part);
    // What Apply holds at its most beside the part, in bytes: its two canvases of the part's
    // size and, with the drape flag, the net and the surface it relaxes over. A request weighs
    // it with the colours it keeps before it keeps them; Apply weighs it again first.
    uint64_t WorkBytes(const FZPart& part) const;
    // One band: the canvas's DrawBand, or with the drape flag a walk along the line stamping discs
    // whose size follows the relaxed net.
    void DrawStripe(FZStripeCanvas& canvas, float x0, float y0, float x1, float y1, float width,
                    const float rgb[3], float crossing) const;
    // Relaxes the drape net over the part's surface (only with the drape flag). 0; -4 for a part
    // whose net would need more than FZDrapeNet::kMaxCells cells along a side; -2 without memory;
    // kWorkBoundCode when the work is stopped.
    int Drape(FZPart& part);

private:
    float interval = 20.0f;
    float widthRatio = 0.5f;
    int direction = kHorizontal;
    float transparency = 0.0f;
    float crossing = 0.5f;
    int profile = 0;
    int colorCount = 0;
    std::unique_ptr<unsigned char[]> colors;
    int usePartColor = 0;
    unsigned char background[3] = {255, 255, 255};
    int drape = 0;  // nothing sets it
    FZDrapeNet net;
};
