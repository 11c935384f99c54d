// FZEffectOutline3D: redraws a part as a three-dimensional drawing of its outline. The outline,
// optionally shifted outward or inward, is traced into contours, and along each chosen contour
// the record lays a tube of overlapping domes, dots, dashes or dash-dots, each standing on the
// part's height there and carrying its colour. The result replaces the part's content. A plain
// parameter record: the constructor sets the defaults, the setters clamp, Apply draws the stamps
// three times finer and reports how far each canvas edge moved. The record owns its sampling
// copy and its stamps between calls.
#pragma once

#include <cstdint>

#include "FRandom.h"
#include "FRgb.h"
#include "FZPart.h"
#include "FZStampBands.h"

class FPolyline;

class FZEffectOutline3D {
public:
    // Constructing the record reseeds the shared generator from the clock; it draws nothing.
    FZEffectOutline3D();
    ~FZEffectOutline3D();
    FZEffectOutline3D(const FZEffectOutline3D&) = delete;
    FZEffectOutline3D& operator=(const FZEffectOutline3D&) = delete;

    // width below 0.5 becomes 0.5, thickness below 0 becomes 0.
    void Set(int type, float newWidth, float newOffset, float newThickness, int outer, int inner);
    // Below 1 becomes 1.
    void SetDotGap(float gap);
    // gap below 1 becomes 1, ratio below 0 becomes 0.
    void SetDashed(float gap, float ratio, int straight);
    // As SetDashed; dot size below 0.1 becomes 0.1.
    void SetDashDot(float gap, float ratio, float newDotSize, int straight);
    // aspect below 0.05 becomes 0.05, points below 3 become 3.
    void SetDotShape(int kind, int newPoints, float newAspect, float rotation);

    // Draws the outline into part. left, right, top and bottom receive the net change of each
    // canvas edge (the order of FZPart::FitCanvasGetMargins). 0; -2 when memory runs out or the
    // finer drawing would exceed the work budget; the codes of the canvas resize, outline
    // growth, contour tracing, resampling and crop. After a failure past the first growth the
    // part keeps its grown canvas and former content and the outputs hold that growth.
    int Apply(FZPart& part, int& left, int& right, int& top, int& bottom);
    // The size of the canvas Apply grows part to before it draws (in 64 bits: a setting may ask
    // for any size), so that a result no image can hold is refused before anything changes.
    void GetGrownSize(const FZPart& part, long long& width, long long& height) const;
    // The whole that Apply weighs before it changes anything (WorkWithinBound, WorkCount.h):
    // true within the bound of the work now running, false with that work refused. Nothing is
    // counted: the caller asks it before it keeps a copy of the part, so that a refusal comes at
    // once.
    bool WeighWork(const FZPart& part) const;
    // That whole, in weighed units: the grown canvas's passes, and every stamp the line type
    // lays along the contours, sampled, kept and drawn, from the length of the region's border
    // (FZCoverageMeasure), the offset and the stamps' sizes.
    uint64_t WholeWork(const FZPart& part) const;
    // What Apply holds at its most beside part (the grown canvas, the copies it samples and
    // traces, the stamps' bands): the figure it weighs against the work memory before the canvas
    // grows, and a request with the copy it keeps before that copy is taken; the list of the
    // stamps comes on top, as many as the weighing lays.
    uint64_t WorkBytes(const FZPart& part) const;

    // Filters count contours by the two contour flags and draws them by the line type; stops at
    // the first error.
    int DrawContours(int count, FPolyline* contours);
    int DrawTube(FPolyline& contour);
    // A solid line of domes one pixel apart; with singleColour all take the colour sampled at
    // the middle of the line.
    int StampTube(FPolyline& line, float lineWidth, float lineThickness, int singleColour);
    int DrawDots(FPolyline& contour);
    int DrawDashes(FPolyline& contour);
    int DrawDashDots(FPolyline& contour);
    // One dot by kind (2 dome, 3 cone, 4 truncated cone, 5 ring, 6 rounded disc, 13 square
    // pyramid, 22 star, 31 bar; any other kind draws nothing).
    void DrawDot(int kind, float x, float y, float z, float radius, float heightFactor,
                 float dotAspect, float rotation, float direction, const FRgb& colour);
    void DrawUprightDot(int kind, float x, float y, float z, float radius, float heightFactor,
                        const FRgb& colour);
    // Height and colour of the sampling copy in a box of max(1, size) around (x, y); height 0
    // and black where nothing is covered.
    void SampleAt(float x, float y, float size, FRgb& out, float& z) const;
    // The angle of (x2 - x0, y2 - y0) plus 90; else the angle of (x1 - x0, y1 - y0); else 90.
    static float DotAngle(float x0, float y0, float x1, float y1, float x2, float y2);

    const FZStampBands& GetCanvas() const { return canvas; }

    int lineType;
    float width;
    float offset;
    float thickness;
    int outerContours;
    int innerContours;
    float dotGap;
    float dashGap;
    float dashRatio;
    float dashStraight;
    float dashDotGap;
    float dashDotRatio;
    float dotSize;
    float dashDotStraight;
    int dotKind;
    float aspect;
    float dotRotation;
    int points;

private:
    // The margin Apply grows the canvas by on every side.
    int GrownMargin() const;
    struct Whole {
        double ns = 0.0;      // weighed units
        double stamps = 0.0;  // the stamps the list will hold
    };
    Whole Weigh(const FZPart& part) const;
    // What Apply holds at its most beside part with the stamps of that whole.
    uint64_t BytesOf(const FZPart& part, const Whole& whole) const;
    // Draws the dashes of contour (with dots after them when withDots is set).
    int DrawBroken(FPolyline& contour, float gap, float ratio, float straight, int withDots);

    FZPart sample;
    FZStampBands canvas;
    FRandom random;
};
