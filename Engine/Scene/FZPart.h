// FZPart: one part of the picture: a Z image (its first member) with the part's own surface
// texture, display flags, a name, a colour raster (R, G, B per pixel) and the data that rendering
// derives from it (shaded image, highlight strengths, light-transmission map, content bounds and
// height range), plus an optional list of outline contours. The scene owns its parts; effects
// change them in place and the caller prepares and shades a part after every change. The part
// owns every row, raster and picture it holds, and copies deeply. Making, copying, clearing and
// resizing its tables count their work (WorkCount.h) a band of rows at a time, fresh memory by its
// own rule, so that no caller needs to: stopped by the count, an operation that makes new tables
// answers kWorkBoundCode and leaves the part as it was; clearing memory in use is done whole.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "FRect.h"
#include "PictureLimits.h"
#include "FRgb.h"
#include "FZAttributeEx.h"
#include "FZImage.h"

class FByteReader;
class FByteWriter;
class FContourSet;
class FDib;
class FPolyline;
class FZLight;
class FZMapping;
class FZShadowEx;

class FZPart {
public:
    FZPart();
    FZPart(const FZPart& source);
    ~FZPart();
    // Assignment cannot report a failure: when memory runs out or the count stops it, it leaves
    // this part as it was (WorkPastBound() then tells). Callers that must know use Copy.
    FZPart& operator=(const FZPart& source);
    // A deep copy of source, as the assignment makes it (contours, shading and maps are not
    // copied). 0, -2 when memory runs out or kWorkBoundCode when the count stopped it, this part
    // then being exactly as it was.
    int Copy(const FZPart& source);
    // Copy, with everything the preparation and the shading derived from the canvas (normals,
    // content box, height range, shaded colours, highlight strengths, an up-to-date shadow map),
    // so that the copy swapped back in needs neither again. 0, -2 or kWorkBoundCode (this part
    // then as it was).
    int CopyShaded(const FZPart& source);
    // Copy, with a zeroed normal table where source has one: a copy that an effect works on and
    // whose normals the next preparation computes. The same codes.
    int CopyForWork(const FZPart& source);
    // What Copy takes for a pixel of part's canvas, in weighed units (the copy counts it itself,
    // as it goes: this tells what a copy will cost before it starts); and the bytes of such a
    // pixel.
    static double CopyNsPerPixel(const FZPart& part);
    static uint64_t CopyBytes(const FZPart& part);

    // ---- lifecycle
    void Free();
    // Free, the program's hook given its turn (PollWork) after each table: handing back the pages
    // of a large table is a stretch of its own. For the old tables an operation replaced.
    void FreeInTurns();
    // A canvas of zero coverage, heights and colours with a normal table of unset contents; the
    // flags back to their defaults, the name gone. 0, -4, -2 or kWorkBoundCode (the part then as
    // it was).
    int Create(int left, int top, int width, int height, float baseZ);
    // Create with every rate and height given and, with picture (24 bits, the canvas's size),
    // the colours taken from it instead of zeroed.
    int CreateFilled(int left, int top, int width, int height, float baseZ, int rate, float z,
                     const FDib* picture);
    // A fully covered flat canvas of the picture's size and colours; -4 for a picture that
    // cannot be converted to 24 bits.
    int CreateFromImage(const FDib& picture, int left, int top, float baseZ);
    // Counted a band at a time while the count goes on, and always done whole.
    void ClearAll();
    void ClearColors();
    // Exchanges everything with other; used to build a new state beside the old and swap it in.
    void Swap(FZPart& other) noexcept;

    // ---- the Z image
    FZImage& GetImage() { return image; }
    const FZImage& GetImage() const { return image; }
    void GetPos(int& x, int& y) const { image.GetPos(x, y); }
    void SetPos(int x, int y) { image.SetPos(x, y); }
    // Moves the part to (x, y), each held within the positions a part record may hold, so that a
    // command never places a part where the readers would refuse it.
    void SetStorablePos(long long x, long long y);
    void GetSize(int& w, int& h) const { image.GetSize(w, h); }
    int GetWidth() const;
    int GetHeight() const;
    FRect& GetRect(FRect& out) const { return image.GetRect(out); }
    uchar** GetRateRows() const { return image.GetRateRows(); }
    float** GetZRows() const { return image.GetZRows(); }
    void FillRateFull() { image.FillRateValue(255); }

    // ---- attribute, flags, name and id
    void GetAttribute(FZAttributeEx& out) const { out = attribute; }
    FZAttributeEx* GetAttributePtr() { return &attribute; }
    const FZAttributeEx* GetAttributePtr() const { return &attribute; }
    void SetAttribute(const FZAttributeEx& value);
    int GetColorBind() const { return colorBind; }
    void SetColorBind(int16_t v) { colorBind = v; }
    int GetVisible() const { return visible; }
    void SetVisible(int16_t v) { visible = v; }
    int GetCastShadow() const { return castShadow; }
    void SetCastShadow(int16_t v) { castShadow = v; }
    int GetReceiveShadow() const { return receiveShadow; }
    void SetReceiveShadow(int16_t v) { receiveShadow = v; }
    int GetSpareFlag() const { return spareFlag; }
    void SetSpareFlag(int16_t v) { spareFlag = v; }
    float GetSpareValue() const { return spareValue; }
    void SetSpareValue(float v) { spareValue = v; }
    const char* GetName() const { return name.get(); }
    int SetName(const char* text);
    void InvalidateShadowMap() { shadowMapOutOfDate = 1; }
    int IsShadowMapOutOfDate() const { return shadowMapOutOfDate; }
    int GetId() const { return id; }
    void SetId(int value) { id = value; }

    // ---- rasters and derived data
    uchar** GetColorRows() const { return colorRows.get(); }
    FRgb GetColor(int x, int y) const;
    FRgb GetPixelColor(int x, int y) const { return GetColor(x, y); }
    int GetColorRowExtent(int y, int& first, int& last) const;
    FDib* GetShadedImage() const { return shadedImage.get(); }
    float** GetHighlightRows() const { return highlightRows.get(); }

    // ---- coordinates and content
    int SheetToLocal(int x, int y, int& localX, int& localY) const;
    int FindNearestCovered(float x, float y, float size, int& px, int& py) const;
    int GetBrightnessRange(float& lo, float& hi) const;
    int GetGlowRect(FRect& out) const;
    int GetGlowRadius() const;
    // The content rectangle (local) and height range written by the preparation.
    void GetContentRect(FRect& out) const;
    void SetContentRect(const FRect& rect);
    void GetZRange(float& lowest, float& highest) const;
    void SetZRange(float lowest, float highest);

    // ---- contours
    // The outlines of the covered region (FContourSet::Build), kept with the part; the building
    // counts its own work: 0, -2, or kWorkBoundCode when the count stops it.
    int BuildContours();
    int GetContourCount() const;
    void GetContour(int index, FPolyline& out) const;
    void FreeContours();

    // ---- resampling and combining (FZPartCombine.cpp)
    // Area-weighted sample of the sizeX x sizeY box centred at (x, y): coverage, the coverage-
    // weighted mean height and colour, and the weighted centroid ((x, y) when nothing is covered).
    void SampleArea(float x, float y, float sizeX, float sizeY, uchar& rate, float& z,
                    uchar rgb[3], float& cx, float& cy) const;
    void SampleSquare(float x, float y, float size, uchar& rate, float& z, uchar rgb[3],
                      float& cx, float& cy) const;
    void SamplePixelArea(float x, float y, uchar& rate, float& z, uchar rgb[3]) const;
    // Rebuilds the pixels on the same canvas from the part seen through the inverse of m, with
    // samples x samples supersampling (1..10); a singular m acts as the identity. 0; -2 when
    // memory runs out, -4 for a height scale that is not a finite number and kWorkBoundCode when
    // the work is stopped on the way (part unchanged).
    int ResampleByMatrix(const class FMatrix2D& m, float zScale, int samples);
    // Fills this part's canvas from source scaled by scale and moved by the offsets (a source
    // point (sx, sy) lands at (sx x scale + offsetX, sy x scale + offsetY)). 0; -11 without a
    // canvas or rows; -4 for parameters that are not finite numbers; -2 when memory runs out.
    int ResampleScaled(const FZPart& source, float offsetX, float offsetY, float scale,
                       float zScale, float rateScale);
    // The same for a window onto that canvas: pixel (x, y) of this part becomes what pixel
    // (left + x, top + y) of a canvas of any size would, with the same bytes. A smear of many
    // moved copies builds each one over the few pixels it covers.
    int ResampleScaledAt(const FZPart& source, float offsetX, float offsetY, float scale,
                         float zScale, float rateScale, int left, int top);
    // out = the rotation by angle degrees and scaling about the centre of the content. 1, or 0
    // with out untouched when nothing is covered.
    int BuildCentredTransform(float angle, float scaleX, float scaleY, class FMatrix2D& out) const;
    // The content rectangle's corners through m, as a local rectangle. 1, or 0 when nothing is
    // covered or a corner is not a finite number.
    int GetTransformedBounds(const class FMatrix2D& m, FRect& out) const;
    // Merges other into this part by type 1 (blend), 2 (other on top), 3 (add heights), 4
    // (subtract heights) or 5 (cut out coverage), smooths the seam by margin passes and fits the
    // canvas with one empty pixel on every side. 0; -4 for an unknown type; -2 when memory runs
    // out; kWorkBoundCode when the work was stopped; or the canvas resize's code. On failure the
    // part is left as it was.
    int Combine(int type, const FZPart& other, int margin, int keepOwnColours);
    // The canvas Combine builds its result on, before it fits it (in 64 bits): for the blend and
    // other on top, both parts' canvases with room for the seam's passes; else this part's.
    void GetCombinedSize(int type, const FZPart& other, int margin, long long& width,
                         long long& height) const;
    // Lays an incoming pixel over pixel (x, y) whatever the heights: 0 nothing to do, 1 own pixel
    // kept, 2 replaced, 3 blended (0 outside the canvas).
    int PutPixelOver(int x, int y, float z, uchar rate, const FRgb& colour);
    // passes of height and colour smoothing weighted by strength (height rows of width floats,
    // changed: the strength spreads outward on every pass). 0; -4 without a strength map; -2 when
    // memory runs out (part unchanged); kWorkBoundCode when the work was stopped (the part then
    // half smoothed).
    int SmoothSeam(int passes, float** strength);

    // ---- colour, coverage and carving (FZPartCarve.cpp)
    // Coverage from colour brightness mapped from [inLo, inHi] to [outLo, outHi] over the
    // content. 0; -11 without colour rows.
    int ColorToRate(float inLo, float inHi, float outLo, float outHi);
    void ColorToRateInRect(FRect rect, float inLo, float inHi, float outLo, float outHi);
    int ColorToRateByBrightness();
    // z += brightness x 3 x k on covered pixels. 0; -11 without colour rows.
    int ColorToZ(float k);
    void ColorToZInRect(FRect rect, float k);
    // z += k x the colour-edge field on covered pixels. 0; -11 when nothing is covered or
    // without colour rows; -2 when memory runs out.
    int AddColorGradientToZ(float k);
    // Colour-edge fields into caller-owned tables of height rows (width floats, or width x 3
    // bytes).
    void ColorEdgeField(float** out, float threshold) const;
    void ColorEdgeField(float** out) const;
    void ColorEdgeFieldRGB(uchar** out, float threshold) const;
    void ColorEdgeFieldRGB(uchar** out) const;
    void ColorEdgeAt(int x, int y, float& r, float& g, float& b, float threshold) const;
    void ColorGradientX(int x, int y, float& r, float& g, float& b, float threshold) const;
    void ColorGradientY(int x, int y, float& r, float& g, float& b, float threshold) const;
    // Scales the coverage of covered pixels whose colour matches rgb by mode (0 equal, 1 every
    // byte at least rgb's, 2 every byte at most rgb's, 3 different) by 1 - amount. 0; -11
    // without colour rows; kWorkBoundCode when the work count stops it (the rows before are
    // done). It counts its own work, a band of rows at a time.
    int ScaleRateByColor(int mode, const uchar rgb[3], float amount);
    int CutOutColor(int mode, const uchar rgb[3]);
    void FillSolidColor(const FRgb& colour);
    // rect is clipped in place to the canvas.
    void SetColorInRect(FRect& rect, const FRgb& colour);
    void MarkPixel(int x, int y);
    void PaintSquare(int x, int y, int size, int r, int g, int b);
    // Copies a 24-bit picture's colours onto the covered pixels from (x, y). 0; -4 for a picture
    // of another depth; -11 without colour rows; kWorkBoundCode when the work count stops it
    // (the rows before are done). It counts its own work, a band of rows at a time.
    int PasteColors(const FDib& image, int x, int y);
    // The mapping's picture over the content rectangle. -11 when nothing is covered; else the
    // result of ApplyMapping.
    int ApplyMappingToContent(const FZMapping& mapping);
    // Pits, dimples and hollows in the heights of covered pixels (local pixel units).
    void CarveCone(float cx, float cy, float top, float radius, float depth, int fine);
    void CarveDimple(float cx, float cy, float top, float radius, float depth);
    void CarveSphere(float cx, float cy, float top, float radius, float depth);
    void CarveHemisphere(float cx, float cy, float top, float radius);
    // Removes the band of heights between lo and hi from covered pixels.
    void CollapseZBand(float lo, float hi);
    // rect is clipped in place to the canvas.
    void CollapseZBandInRect(float lo, float hi, FRect& rect);
    // Extends colours and heights from the content over every pixel reachable from it. 0; -4 for a
    // weight that is not a finite number; -2 when memory runs out; kWorkBoundCode when its passes,
    // each counted as work (WorkCount.h), are stopped.
    int SpreadOutwardWeighted(float weight);
    int SpreadOutward();
    // Coverage from count closed polygons, clockwise ones adding area and counter-clockwise ones
    // removing it. 0; -4 for a negative count or missing lines; -2 when memory runs out.
    int FillPolygonsToRate(int count, const FPolyline lines[]);
    // Pixels of the shaded image.
    void GetShadedColor(int x, int y, float rgb[3]) const;
    void AddToShadedColor(int x, int y, const float rgb[3]);
    int ShadedContrastAt(int x, int y, float& out) const;

    // ---- shadow map and light transmission (FZPartShadow.cpp)
    // Rebuilds the map of how much light the part blocks, only when it was marked out of date;
    // 0, -2 when memory runs out, or the blur's code (the flag then stays set).
    int BuildShadowMap(const FZShadowEx& shadow, const FZLight& light);
    // The map's local position, size and rows; null rows when there is none.
    float** GetShadowMap(int& left, int& top, int& width, int& height) const;
    // Drops the map rows (size 0, position kept); the out-of-date flag is left alone.
    void FreeShadowMap() { FreeTransmissionMap(); }
    // The shaded colour of local pixel (x, y) (0..1) and the fraction of light it lets through,
    // tinted by what the material absorbs; black and 0 without a shaded image or outside it.
    void GetShadedPixel(int x, int y, float rgb[3], float& transmission) const;

    // ---- shading and preparation (FZPartShade.cpp)
    // Content box, heights shifted so the lowest covered one is 0, height range, shadow map out
    // of date, normals over the whole canvas; 0 or -2.
    int Prepare();
    // Lights every covered pixel into the shaded image and, with a highlight, the highlight rows;
    // 0, -11 for an empty canvas, -2 when memory runs out. The array form serves callers that
    // hold their lights elsewhere (sample previews, tests).
    int Shade(const class FZViewpoint& view, const class FZLightList& lights);
    int Shade(const class FZViewpoint& view, const FZLight* const* lights, int lightCount);
    // Shading taken in steps, so that the rows of several parts can be shaded side by side
    // (FZPartShading.h).
    class Shading;
    // What the shading derived for the part (shaded colours and highlight strengths), held apart
    // from it. Work that shades a part anew (a change of the scene's light, of the part's texture
    // or colour bind) takes it out first, moved, not copied; when the work is stopped or refused
    // it is put back, and the part shows what it showed without being shaded again. Dropped, it
    // frees what it holds. The transmission map is not shading: it stays with the part, and what
    // changes the values it is made from marks it out of date, as putting them back does again.
    struct KeptShading {
        KeptShading();
        ~KeptShading();
        KeptShading(KeptShading&&) noexcept;
        KeptShading& operator=(KeptShading&&) noexcept;
        bool held = false;
        // The canvas the shading was made for.
        int width = 0, height = 0;
        std::unique_ptr<FDib> shadedImage;
        std::unique_ptr<float*[]> highlightRows;
        std::unique_ptr<float[]> highlightData;
    };
    // Moves the part's shading into kept (what kept held is dropped): the part is left as before
    // its first shading, without shaded colours or highlights. Never fails.
    void TakeShading(KeptShading& kept);
    // Moves kept's shading back into the part, replacing what the part holds now, and leaves
    // kept empty: 0; -11 (nothing changes) when kept holds nothing or was taken from a canvas of
    // another size.
    int PutShading(KeptShading& kept);
    // The highlight strength of one light at local point (x, y, z) with the given surface normal.
    void GetSpecular(float x, float y, float z, const FPackedNormal& normal,
                     const FPackedNormal& light, const FPackedNormal& view, float& out) const;
    // The highlight strength of pixel (x, y) averaged over n x n sub-samples, each with the normal
    // averaged over a box of side size.
    void GetSmoothSpecular(int x, int y, int n, float size, const FPackedNormal& light,
                           const FPackedNormal& view, float& out) const;
    // The diffuse and ambient light of one light of colour rgb, per channel.
    void GetDiffuseAmbient(const FPackedNormal& normal, const FPackedNormal& light,
                           const float rgb[3], float out[3]) const;

    // ---- part record (FZPartRecord.cpp)
    // The record of one part in documents, part files and undo states. Version 1 is the full-row
    // layout (read only), every other version the span layout; the texture record inside is
    // always written in the newest layout, so a record is read back with the current version.
    // Read builds the part beside this one and swaps it in only when the whole record was read:
    // 0, -6 (the bytes run out), -8 (a damaged value), -9 (a newer texture record), -10 (a size
    // beyond kMaxRecordSide / kMaxRecordPixels, or pixels the bytes left do not justify) or -2
    // (also, before anything is allocated, a part beyond the work memory's budget, WorkMemory.h).
    // The id, content box and height range stay.
    // Write: 0 or the first failure (-7 on a file).
    // A record takes every part the engine can make: its sizes are the Z image's own limit (a
    // part's canvas grows past the sheet's size with the effects and 合成), and its positions are
    // those that canvas changes keep to (ResizeCanvas refuses to move a part beyond them, and
    // commands that place a part hold it within them, SetStorablePos). Every size and position is
    // exact in a float, as the undo journal keeps them.
    static constexpr int kMaxRecordSide = FZImage::kMaxSide;
    static constexpr int64_t kMaxRecordPixels = FZImage::kMaxPixels;
    static constexpr int kMaxRecordPosition = 1 << 24;
    static constexpr int kMaxNameLength = 1 << 24;
    // The most bytes a record can take: a header, three spans of every row, every pixel's
    // coverage, height and colour, the texture record, the flags and the longest name (the bound
    // is generous by the texture record). Nothing that holds a record is ever larger.
    static constexpr uint64_t kMaxRecordBytes = 20 + 24 * static_cast<uint64_t>(kMaxRecordSide) +
                                                8 * static_cast<uint64_t>(kMaxRecordPixels) +
                                                4096 + static_cast<uint64_t>(kMaxNameLength);
    // An empty row costs only 12 bytes of file, so a tiny record could declare a canvas of
    // gigabytes. A record of more than kFreeRecordPixels pixels must leave at least one byte of
    // input for every kRecordPixelsPerByte of them (-10 otherwise). Every canvas up to 6144
    // pixels wide passes whatever its height, as does a wider one whose spans carry at least
    // one pixel in 4096; documents apply the same rule to the sum of their parts. The rows of a
    // full-row record without columns, which it stores as nothing, must leave 12 bytes of input
    // each, as empty rows of the span layout take.
    static constexpr int64_t kFreeRecordPixels = int64_t(1) << 24;
    static constexpr int64_t kRecordPixelsPerByte = 512;
    // Whether Read takes this part's position, size and name back (Write refuses with -10
    // before it writes anything otherwise).
    bool FitsRecord() const;
    // Whether a reader takes back a record of pixels pixels that is followed by remaining bytes
    // of input after its position and size (the rule of kFreeRecordPixels).
    static bool RecordJustified(uint64_t pixels, uint64_t remaining);
    int Write(FByteWriter& out, int version) const;
    int Write(FILE* file, int version) const;
    int Read(FByteReader& in, int version);
    // As Read, refusing with -10 before allocating when the record declares more than
    // pixelBudget pixels (a document's budget left for its remaining parts).
    int Read(FByteReader& in, int version, int64_t pixelBudget);
    int Read(FILE* file, int version);
    // One row section alone, for the current canvas (the undo journal restores the canvas size
    // before it reads one back). Reading clears the layer and fills it only when the whole section
    // was read; on failure the layer is as it was: 0, -6, -8, -2.
    int WriteRateSpans(FByteWriter& out) const;
    int WriteZSpans(FByteWriter& out) const;
    int WriteColorSpans(FByteWriter& out) const;
    int WriteRateSpans(FILE* file) const;
    int WriteZSpans(FILE* file) const;
    int WriteColorSpans(FILE* file) const;
    int ReadRateSpans(FByteReader& in);
    int ReadZSpans(FByteReader& in);
    int ReadColorSpans(FByteReader& in);
    int ReadRateSpans(FILE* file);
    int ReadZSpans(FILE* file);
    int ReadColorSpans(FILE* file);

    // ---- canvas and colour operations (FZPartCanvas.cpp)
    // Adds columns at the left and right and rows before row 0 (top) and after the last row
    // (bottom); negative numbers remove them. The position moves so that the content stays where
    // it was on the sheet. fill != 0 makes every coverage byte 255. The new state is built beside
    // the old one: 0 (nothing done when all four are 0); -4 when a size would become 0 or less,
    // -10 when the position would pass kMaxRecordPosition, -2 out of memory or beyond the Z
    // image's limit, kWorkBoundCode when the count stopped it, each leaving the part exactly as
    // it was.
    int ResizeCanvas(int left, int right, int top, int bottom);
    int ResizeCanvasFill(int left, int right, int top, int bottom, int fill);
    // The same, the part as it was (its canvas, colours, shading and transmission map) moved into
    // kept, not copied, when kept is given and the canvas changes: what a caller that must be able
    // to put the part back would otherwise copy first. The resized part keeps the old one's own
    // fields (attribute, flags, name, id, content box, height range) and has no transmission map
    // until the next render makes it. kept (an empty part) is left as it was when nothing
    // changes or on failure.
    int ResizeCanvasKeeping(int left, int right, int top, int bottom, int fill, FZPart* kept);
    // Grows or crops the canvas so that exactly margin empty pixels remain on each side of the
    // covered pixels; the Get variant reports the four amounts passed to the resize (all 0 when
    // nothing is covered, which changes nothing and returns 0).
    int FitCanvas(int margin);
    int FitCanvasGetMargins(int margin, int& left, int& right, int& top, int& bottom);
    // factor > 1: every pixel becomes a factor x factor block; the position is kept. 0 (nothing
    // for factor <= 1), -2 or kWorkBoundCode; a failure leaves the part as it was.
    int Enlarge(int factor);
    // factor > 1: each new pixel is the mean of a factor x factor block (an incomplete last block
    // is dropped). 0; -4 when the part is smaller than one block; -2; kWorkBoundCode. A failure
    // changes nothing.
    int Reduce(int factor);
    // One pixel of a reduction by factor: the mean of the factor x factor block of coverage,
    // heights and colours whose first row and column are row and col of the given rows (missing
    // rows count as 0); weight is 1 / factor^2. Reduce makes each of its pixels so, and a finer
    // surface reduced a band of rows at a time does too.
    static void MeanOfBlock(uchar* const* rates, float* const* heights, uchar* const* colours,
                            int row, int col, int factor, float weight, uchar& rate, float& z,
                            uchar rgb[3]);
    // As Prepare, but the normals are computed only over rect (clipped to the canvas).
    int PrepareInRect(const FRect& rect);
    // Mirror coverage, height and colour within the content box; heights and colours outside the
    // box become 0. Nothing when nothing is covered or rows are missing.
    void ReverseX();
    void ReverseY();

    // Colour fills and filters; pixels outside the canvas are never touched.
    void FillColorFromAttribute();
    // c1 where floor(x / cellWidth) + floor(y / cellHeight) is odd, c2 elsewhere; cell sizes below
    // 1 count as 1.
    void FillChecker(int cellWidth, int cellHeight, const uchar c1[3], const uchar c2[3]);
    void FillColorRect(FRect rect, FRgb rgb);
    void FillColorRectCentred(int cx, int cy, int w, int h, FRgb rgb);
    void FillColorRun(int row, int first, int last, const uchar rgb[3]);
    // 255 - c on every channel within the content box. Each row is counted as work (WorkCount.h)
    // before it is inverted: stopped, the rest is left as it was, and WorkPastBound() tells.
    void InvertColors();
    // Coverage-weighted 3 x 3 colour mean of covered pixels; 0, -11 without colour rows, -2, or
    // kWorkBoundCode when the work is stopped (the colours then partly blurred).
    int BlurColor(int passes);
    // 3 x 3 weighted colour filter of covered pixels (weights row by row); 0, -11, -2, or
    // kWorkBoundCode as BlurColor.
    int FilterColor(int passes, const float kernel[9]);
    // Coverage becomes the red byte of each pixel (text is drawn white on black); 0, or -11
    // without colour rows.
    int RateFromRed();
    // Replaces the colours of the content box by the colour-edge picture: per channel the larger of
    // the horizontal and vertical colour differences (with the threshold), or with grey != 0 their
    // mean as a grey. 0; -11 without colour rows; -2 or kWorkBoundCode when the work is stopped
    // (colours unchanged).
    int ColorEdge(int grey, float threshold);
    int ColorEdge(int grey);

    // Single pixels; coordinates outside the canvas are ignored.
    void SetPixel(int x, int y, float z, uchar rate, const uchar rgb[3]);
    void SetColor(int x, int y, const uchar rgb[3]);
    // One pixel of the shaded image, from floats 0..1; nothing without a shaded image.
    void SetShadedColor(int x, int y, const float rgb[3]);
    // A conical pit sampled once per pixel.
    void CarveCone(float cx, float cy, float top, float radius, float depth);

    // Random and weighted blurs of coverage, heights and colours. Each copies the planes it reads
    // and blurs them a counted band of rows at a time (WorkCount.h): kWorkBoundCode when the work
    // is stopped, the part then changed only in the rows before.
    // Reseeds the shared generator from the clock; 0, -11 without height rows, -2.
    int ScatterBlur();
    // radius: height rows of width ints, the half side of each pixel's box; 0, -4 without it, -2.
    int BlurVariable(int** radius, int blurRate, int blurZ, int blurColour);
    // weights: height rows of width floats, the neighbours' weight at each pixel; 0, -4, -2.
    int BlurByWeights(int passes, float** weights, int blurRate, int blurZ, int blurColour);
    // Computes the normals, then shakes those of covered pixels by up to amount in x and y;
    // 0, or the normal computation's code.
    int JitterNormals(float amount);

    // ---- image mapping and colour draping (FZPartMapping.cpp)
    // Renders the mapping's picture onto rect (local, inclusive) of the colour rows, covered or
    // not; pixels the picture does not reach become black and pixels of rect outside the canvas
    // are left out. 0; -11 for an empty rectangle or a mapping without picture; -2;
    // kWorkBoundCode when the work is stopped (WorkCount.h; colours unchanged).
    int ApplyMapping(const FRect& rect, const FZMapping& mapping);
    // Re-spaces the colours along the surface, rows then columns, as if the picture were laid over
    // the relief; coverage and heights stay. Nothing when both amounts are 0 or the covered heights
    // differ by less than 0.1. 0, or -2 or kWorkBoundCode (the work stopped; the colours may then
    // be partly re-spaced).
    int DrapeColors(float xAmount, float yAmount);

    // ---- painting, rasterising and blending (FZPartPaint.cpp)
    // Lays one incoming pixel over pixel (x, y): 0 nothing to do (or outside the canvas), 1 own
    // pixel kept, 2 replaced, 3 blended.
    int BlendPixel(int x, int y, float z, uchar rate, const uchar rgb[3]);
    // Mixes rgb (R in the lowest byte) into the colours by the disc's share of samples x samples
    // sub-samples of each pixel; coverage and heights stay.
    void PaintDisc(float cx, float cy, float radius, unsigned int rgb, int samples);
    void PaintDiscSharp(float cx, float cy, float radius, unsigned int rgb);
    void PaintDiscSmooth(float cx, float cy, float radius, unsigned int rgb);
    // Removes the disc's share (4 x 4 sub-samples) of every covered pixel's coverage.
    void PunchHole(float cx, float cy, float radius);
    // Fills one row between two ends with coverage 255, interpolated heights and one colour.
    void DrawSpan(int row, float x0, float z0, float x1, float z1, FRgb rgb);
    // Fills the rows between two edges that start on one row; 0 when an edge is flat, else 1.
    int DrawTriangleHalf(FSegment3D a, FSegment3D b, FRgb rgb);
    // A flat-coloured triangle with coverage 255 and heights over its plane; the rows from its
    // lowest to (not including) its highest rounded y.
    void DrawTriangle(const FPoint3D v[3], unsigned int rgb);
    void DrawTriangle(const float x[3], const float y[3], const float z[3], unsigned int rgb);
    // The same triangle on a surface surfaceHeight rows high of which this part holds the rows
    // top .. top + rows - 1 (its row 0 is the surface's row top), each row as the whole surface
    // would hold it: a surface drawn a band of rows at a time holds the bytes of one drawn whole.
    void DrawTriangleRows(const FPoint3D v[3], unsigned int rgb, int top, int rows,
                          int surfaceHeight);
    // Sort comparison of triangle vertices: 1 when a lies above b, else 0 (sorts ascending by y).
    static int CompareVertexY(const FPoint3D* a, const FPoint3D* b);
    // Lays another part of the same grid over this one, over the common lower-left rectangle.
    void BlendWith(const FZPart& other, int averageRate, int averageZ, int mixColours);
    // The same with other's pixel (0, 0) laid over this part's (left, top); what falls off the
    // canvas is left out.
    void BlendWithAt(const FZPart& other, int left, int top, int averageRate, int averageZ,
                     int mixColours);
    // Samples src scaled by scale and moved by the offsets onto this part, keeping the larger
    // coverage and height.
    void ResampleScaledMax(const FZPart& src, float offsetX, float offsetY, float scale,
                           float zScale, float rateScale, int withColour);
    // Samples src's coverage and heights, raised by zOffset, onto this part; colours stay.
    void ResampleStacked(const FZPart& src, float offsetX, float offsetY, float zOffset,
                         float scale);

    // ---- primitive rasteriser (FZPartDraw.cpp)
    // Stamps one solid (given in canvas coordinates) into the canvas where its bounds overlap it:
    // antialias samples each pixel 3 x 3 times, else once at its centre; the higher surface
    // wins where the pixel is covered; alpha is the coverage the solid brings; a null rgb leaves
    // the colours as they are.
    void DrawDome(const class FShapeDome& shape, int antialias, uchar alpha, const uchar* rgb);
    void DrawCone(const class FShapeCone& shape, int antialias, uchar alpha, const uchar* rgb);
    void DrawTruncatedCone(const class FShapeFrustum& shape, int antialias, uchar alpha,
                           const uchar* rgb);
    void DrawBar(const class FShapeBar& shape, int antialias, uchar alpha, const uchar* rgb);
    void DrawRing(const class FShapeRing& shape, int antialias, uchar alpha, const uchar* rgb);
    void DrawRoundedDisc(const class FShapeRoundedDisc& shape, int antialias, uchar alpha,
                         const uchar* rgb);
    void DrawPyramid(const class FShapePolygonCone& shape, int antialias, uchar alpha,
                     const uchar* rgb);
    void DrawStar(const class FShapeStarCone& shape, int antialias, uchar alpha, const uchar* rgb);
    void DrawPlaneBox(const class FShapePlaneBox& shape, int antialias, uchar alpha,
                      const uchar* rgb);

    // The fields are public in the engine's tradition of plain records: the operations of the
    // part live in several source files and the scene reads them directly.
    FZImage image;
    FZAttributeEx attribute;
    int16_t spareFlag = 0;
    int16_t colorBind = 1;
    int16_t visible = 1;
    int16_t receiveShadow = 0;
    int16_t castShadow = 1;
    float spareValue = 50.0f;
    std::unique_ptr<char[]> name;
    // Colour rows: one block of height x width x 3 bytes with a table of row pointers.
    std::unique_ptr<uchar*[]> colorRows;
    std::unique_ptr<uchar[]> colorData;
    // Light-transmission map, local position and size; rows point into one block.
    int mapLeft = 0;
    int mapTop = 0;
    int mapWidth = 0;
    int mapHeight = 0;
    std::unique_ptr<float*[]> mapRows;
    std::unique_ptr<float[]> mapData;
    int shadowMapOutOfDate = 0;
    std::unique_ptr<FDib> shadedImage;
    std::unique_ptr<float*[]> highlightRows;
    std::unique_ptr<float[]> highlightData;
    int id = -1;
    int contentLeft = 0;
    int contentRight = -1;
    int contentTop = 0;
    int contentBottom = -1;
    float lowestZ = 0.0f;
    float highestZ = 0.0f;
    std::unique_ptr<FContourSet> contours;

    // Allocates zeroed colour rows for the image's size (replacing any); 0, -2 or
    // kWorkBoundCode (the zeroing of a large raster stopped by the count).
    int AllocateColorRows();
    // The same with contents unset, for a caller that writes every pixel at once; 0 or -2.
    int AllocateColorRowsForOverwrite();
    void FreeColorRows();
    // Allocates the transmission map of the given size (contents zero); 0, -2 or kWorkBoundCode.
    int AllocateTransmissionMap(int left, int top, int width, int height);
    void FreeTransmissionMap();
    // Allocates highlight rows for the image's size (zeroed); 0, -2 or kWorkBoundCode.
    int AllocateHighlightRows();
    void FreeHighlightRows();
    // Drops the shaded image and the highlight rows (every canvas change does).
    void DropShading();
};

// a = source, b = source; 0, or -2 when memory runs out or kWorkBoundCode when the count stopped
// the copies (both then unchanged).
int CopyPartToTwo(const FZPart& source, FZPart& a, FZPart& b);
// trunc(sqrt(emission) x min(width, height)), held to the int range for huge emissions.
int GlowRadius(int width, int height, float emission);
