// FZEffectNet: redraws a part as a wire net of its own shape. Straight lines of small domes cross
// the covered area in one of six patterns, and a chain of balls can trace every contour as a
// rim; each dome stands on the part's height there and carries its colour. What lies between the
// wires is empty afterwards. A plain parameter record: the constructor sets the defaults, the
// setters clamp, Apply draws the stamps four times finer and reports how far each canvas edge
// moved. The record owns its sampling copy and its stamps between calls.
#pragma once

#include <cstdint>
#include <vector>

#include "FRgb.h"
#include "FZPart.h"
#include "FZStampBands.h"

class FPolyline;

class FZEffectNet {
public:
    FZEffectNet();
    ~FZEffectNet();
    FZEffectNet(const FZEffectNet&) = delete;
    FZEffectNet& operator=(const FZEffectNet&) = delete;

    // 0 horizontal, 1 vertical, 13 both, 11 rising diagonals, 12 falling diagonals, 14 both
    // diagonals; any other value draws no net lines.
    void SetPattern(int value) { pattern = value; }
    void SetNetOn(int value) { netOn = value; }
    void SetOutlineOn(int value) { outlineOn = value; }
    // Each below 1 becomes 1.
    void SetPitch(float value);
    void SetLineWidth(float value);
    void SetOutlineWidth(float value);
    // Below 0 becomes 0.
    void SetHeight(float value);

    // Draws the net into part. left, right, top and bottom receive the net change of each canvas
    // edge (the order of FZPart::FitCanvasGetMargins). 0 (with both flags off at once, the part
    // untouched); -2 when memory runs out or the oversampled canvas would exceed the work budget;
    // the codes of the canvas resize, outward spreading, contour tracing, resampling and crop.
    // After a failure past the first growth the part keeps its grown canvas and former content
    // and the outputs hold that growth.
    int Apply(FZPart& part, int& left, int& right, int& top, int& bottom);
    // The size of the canvas Apply grows part to before it draws (in 64 bits: a setting may ask
    // for any size), so that a result no image can hold is refused before anything changes.
    void GetGrownSize(const FZPart& part, long long& width, long long& height) const;
    // The whole that Apply weighs before it changes anything (WorkWithinBound, WorkCount.h):
    // true within the bound of the work now running, false with that work refused. Nothing is
    // counted: the caller asks it before it keeps a copy of the part, so that a refusal comes at
    // once.
    bool WeighWork(const FZPart& part) const;
    // That whole, in weighed units: the grown canvas's passes, and every ball the net's lines
    // and the contours will lay, sampled, kept and drawn, from the lengths of the lines over the
    // region and of its border (FZCoverageMeasure) and the balls' sizes.
    uint64_t WholeWork(const FZPart& part) const;
    // What Apply holds at its most beside part (the grown canvas, the copy it samples, the part
    // made anew with its bands and the list of the stamps): a request weighs it with the copy it
    // keeps before that copy is taken.
    uint64_t WorkBytes(const FZPart& part) const;

    // Balls along each of count contours; the first resampling error, kWorkBoundCode once the
    // work is stopped, else 0.
    int DrawContours(int count, FPolyline* contours);
    // Every net line of the pattern over the applied part's covered box; 0, or kWorkBoundCode
    // once the work is stopped.
    int DrawNet();
    // Height and colour of the sampling copy in a box of max(1, size) around (x, y); height 0
    // and black where nothing is covered.
    void SampleAt(float x, float y, float size, FRgb& out, float& z) const;

    const FZStampBands& GetCanvas() const { return canvas; }

    int pattern;
    int netOn;
    int outlineOn;
    float pitch;
    float lineWidth;
    float outlineWidth;
    float height;

private:
    // The margin Apply grows the canvas by on every side.
    int GrownMargin() const;
    struct Whole {
        double ns = 0.0;      // weighed units
        double stamps = 0.0;  // the balls the list will hold
    };
    Whole Weigh(const FZPart& part) const;

    // A ball laid where a line or a contour passes, and its sample once taken.
    struct Ball {
        float x, y, z;
        FRgb colour;
    };
    // Balls are laid in the order they are stamped, and sampled a batch at a time side by side
    // on the render threads: the samples are what costs, and each depends on the sampling copy
    // alone, so the stamps (kept in the order laid) make the same bytes on any number of threads.
    // Starts the balls of one kind: its radius and its height over the radius; false when the
    // batch cannot be had.
    bool BeginBalls(float radius, float heightFactor);
    static constexpr size_t kBatchBalls = 16384;
    // Lays a ball at (x, y), stamping the batch once it is full; false once the work is stopped.
    bool LayBall(float x, float y);
    // Samples the batch, counted in lots as it goes, and stamps it in order; false once the work
    // is stopped (the balls sampled before the stop, from the first on, are stamped).
    bool StampBalls();
    // One line from (x, y) in steps (dx, dy) within the box x0..x1, y0..y1; false once the work
    // is stopped.
    bool DrawNetLine(float x, float y, float dx, float dy, float x0, float y0, float x1, float y1);

    FZPart* target = nullptr;
    std::vector<Ball> balls;
    float ballRadius = 1.0f, ballHeight = 1.0f;
    FZStampBands canvas;
    FZPart sample;
};
