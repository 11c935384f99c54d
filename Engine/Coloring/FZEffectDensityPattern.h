// FZEffectDensityPattern: recolours a part with a pattern laid out around a few randomly placed
// reference points: rings of equal distance, rays of equal angle, their combinations (checks,
// dots, square and circular stripes, bricks), random and jagged colour bands, a strand-lit hair
// look and three ways of repeating an image. Distances are measured in 3-D, the pixel's height
// taking part, so the pattern follows the part's relief; the points blend into one weighted
// centre per sample, which gives the rings their organic shapes.
//
// A plain parameter record: the colouring remote fills it (density page, palette colours and for
// the image types an image) and the host applies it. Constructing one seeds the shared generator
// from the tick count (GetRandomTickSeed, settable for tests). Apply reads rate and heights and
// writes only the colour raster; it leaves the curves, ramp and wobble grid of the random types
// built until the next application or the destructor.
#pragma once

#include <cstdint>
#include <memory>

#include "FColor.h"
#include "FColorRamp.h"
#include "FFloatGrid.h"
#include "FRandom.h"
#include "FSampledCurve.h"

class FDib;
class FZPart;
struct FZDensityPoint;
struct FZBrickRing;

class FZEffectDensityPattern {
public:
    // More reference points than this are refused (the colouring remote offers 1 to 10; placing
    // and blending cost grows with the count for every pixel).
    static constexpr int kMaxReferencePoints = 100;
    // Sub-samples per axis of the jaggy pass beyond this are refused.
    static constexpr int kMaxSubsamples = 16;

    FZEffectDensityPattern();
    ~FZEffectDensityPattern();
    FZEffectDensityPattern(const FZEffectDensityPattern&) = delete;
    // Copies the settings, the colours and a deep copy of the image.
    FZEffectDensityPattern& operator=(const FZEffectDensityPattern& other);

    // Deletes colours, image and image cells.
    void Free();

    void SetRemoveJaggies(int value) { removeJaggies = value; }
    // Below 2 becomes 2.
    void SetSubsamples(int value) { subsamples = value < 2 ? 2 : value; }
    void SetType(int value) { type = value; }
    // Below 1 becomes 1.
    void SetReferencePointCount(int value) { pointCount = value < 1 ? 1 : value; }
    void SetColorMode(int value) { colorMode = value; }
    void SetInvert(int value) { invert = value; }
    void SetBorderColor(const FColor& value) { borderColor = value; }
    // Held to [0, 1].
    void SetBorderWidth(float value);
    void SetBorderStyle(int value) { borderStyle = value; }
    // Below 1 becomes 1.
    void SetIsolineWidth(float value) { isolineWidth = value >= 1.0f ? value : 1.0f; }
    // Below 1 becomes 1.
    void SetRayCount(int value) { rayCount = value < 1 ? 1 : value; }
    void SetSwirl(float degreesPerPixel) { swirl = degreesPerPixel; }
    void SetRoughness(float value) { roughness = value; }
    void SetImageSize(int value) { imageSize = static_cast<float>(value); }

    // count RGB byte triples as floats (byte / 255). As SetColorsFloat.
    int SetColors(int count, const unsigned char* rgb);
    // 0; -4 for a count below 1 or no array; -2 without memory (the old colours stay).
    int SetColorsFloat(int count, const FColor* colours);
    // Keeps a 24-bit copy of the picture. 0; -2 without memory.
    int SetImage(const FDib& picture);
    // The record's own copy of the picture (null without one).
    const FDib* GetImage() const { return image.get(); }

    int GetType() const { return type; }
    int GetColorCount() const { return colorCount; }
    int GetReferencePointCount() const { return pointCount; }
    int GetRemoveJaggies() const { return removeJaggies; }
    int GetInvert() const { return invert; }
    const FColor& GetBorderColor() const { return borderColor; }
    float GetBorderWidth() const { return borderWidth; }
    int GetBorderStyle() const { return borderStyle; }
    float GetIsolineWidth() const { return isolineWidth; }
    int GetRayCount() const { return rayCount; }
    float GetSwirl() const { return swirl; }
    float GetRoughness() const { return roughness; }
    float GetImageSize() const { return imageSize; }
    void GetColors(int& count, FColor* out) const;

    // 0, also when no pixel has coverage; -4 without change for no colours, more than
    // kMaxReferencePoints points or kMaxSubsamples sub-samples, or an image size of 0 or less for
    // the tiled and kaleidoscope types; -2 without change when the working data does not fit the
    // work budget or memory runs out; the error of a curve builder; -11 without colour rows;
    // kWorkBoundCode when the work is stopped (WorkCount.h), the colours then partly
    // changed.
    int Apply(FZPart& part);
    // What Apply holds at its most beside the part, in bytes: the points and the free distances
    // of the canvas, the work raster of the second pass, the picture's cells, the rings and the
    // curves and grid of the wavy types. A request weighs it with the colours it keeps before it
    // keeps them; Apply weighs it again before it takes the first of it.
    uint64_t WorkBytes(const FZPart& part) const;

    // The colour of the pixel at (x, y) with height z from n x n samples.
    void EvaluatePixel(float x, float y, float z, int n, int count, const FZDensityPoint* points,
                       const FColor& border, FColor& out);
    // The weighted centre and colour of the reference points seen from (x, y, z).
    void BlendReferencePoints(float x, float y, float z, int count, const FZDensityPoint* points,
                              float& cx, float& cy, float& cz, FColor& colour) const;
    // The colour of a mode (1 blended, 2 ring D, 3 sector E, 4 their mean); the blended colour
    // for other modes.
    void GetModeColor(int mode, int ring, int sector, const FColor& blended, FColor& out) const;
    // The brightness of the hair look at a sample (in the plane).
    float HairBrightness(float sx, float sy, float dist, float a, float cx, float cy) const;
    // Image colours: the mirrored tile (type 14), one image cell by indices, the kaleidoscope
    // (type 15). Black without image cells.
    void SampleImageTile(float dist, float a, FColor& out) const;
    void SampleImageCell(int row, int column, FColor& out) const;
    void SampleImageKaleidoscope(float dist, float a, FColor& out) const;
    // Folds (x, y) into the kaleidoscope triangle by rotations and reflections; 1.
    int FoldIntoTriangle(float& x, float& y) const;
    // The border factor of a fraction t by the border style.
    float BorderFactor(float t) const;
    // The smaller steps of the evaluator. The angle of a direction in degrees [0, 360) (90 or 270
    // straight along y); the 3-D distance and plane angle from a centre to a sample; a distance
    // jittered by the roughness (at least 0.01); an angle turned by the swirl and jittered by the
    // roughness, wrapped into [0, 360); a point reflected across a line and turned about the
    // kaleidoscope triangle's centroid; whether a pixel sits at a colour edge of the first pass.
    static float DirectionAngle(float dx, float dy);
    static void DistanceAndAngle(float cx, float cy, float cz, float x, float y, float z,
                                 float& dist, float& angle);
    float RoughenDistance(float dist);
    float SwirlAngle(float angle, float dist);
    static void ReflectAcrossLine(float& x, float& y, float ax, float ay, float bx, float by);
    void RotateAboutCentroid(float& x, float& y, float radians) const;
    static bool IsJaggyPixel(int x, int y, int w, int h, unsigned char* const* rate,
                             const unsigned char* firstPass);

private:
    // Places the points (positions only) on a w x h canvas. 0; -2 without memory;
    // kWorkBoundCode when the work is stopped.
    int PlacePoints(int w, int h, int count, FZDensityPoint* points);
    // The picture's colours as floats. 0; -2 without memory; kWorkBoundCode.
    int BuildImageCells();
    void FreeImageCells();

    FRandom random;
    FSampledCurve firstCurve;
    FSampledCurve secondCurve;
    FColorRamp ramp;
    FFloatGrid grid;
    int removeJaggies = 1;
    int subsamples = 5;
    int type = 2;
    int pointCount = 2;
    int colorCount = 0;
    std::unique_ptr<FColor[]> colors;
    int colorMode = 0;
    int invert = 0;
    FColor borderColor;
    float borderWidth = 0.25f;
    int borderStyle = 0;
    float isolineWidth = 12.0f;
    int rayCount = 30;
    float swirl = 0.0f;
    float roughness = 0.0f;
    std::unique_ptr<FDib> image;
    std::unique_ptr<float[]> imageCells;  // imageHeight x imageWidth RGB triples, rows bottom-up
    int imageWidth = 0;
    int imageHeight = 0;
    float imageHalfWidth = 0.0f;
    float imageHalfHeight = 0.0f;
    float imageSize = 50.0f;
    float imageScale = 1.0f;
    // Kaleidoscope triangle: height, side, centroid offset from the bottom-left vertex, vertices.
    float triangleHeight = 0.0f;
    float triangleSide = 0.0f;
    float centroidX = 0.0f, centroidY = 0.0f;
    float vertices[3][2] = {{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}};
    // The brick rings of one application (W + H of them), null otherwise.
    const FZBrickRing* bricks = nullptr;
    int brickCount = 0;
};
