// FZPart: one part of the picture: a Z image (its first member) with the part's own surface
// texture, display flags, a name, a colour raster (R, G, B per pixel) and the data that rendering
// derives from it (shaded image, highlight strengths, light-transmission map, content bounds and
// height range), plus an optional list of outline contours. The scene owns its parts; effects
// change them in place and the caller prepares and shades a part after every change. The part
// owns every row, raster and picture it holds, and copies deeply.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "FRect.h"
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
    FZPart& operator=(const FZPart& source);

    // ---- lifecycle
    void Free();
    int Create(int left, int top, int width, int height, float baseZ);
    int CreateFromImage(const FDib& picture, int left, int top, float baseZ);
    void ClearAll();
    void ClearColors();
    // Exchanges everything with other; used to build a new state beside the old and swap it in.
    void Swap(FZPart& other) noexcept;

    // ---- the Z image
    FZImage& GetImage() { return image; }
    const FZImage& GetImage() const { return image; }
    void GetPos(int& x, int& y) const { image.GetPos(x, y); }
    void SetPos(int x, int y) { image.SetPos(x, y); }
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
    int BuildContours();
    int GetContourCount() const;
    void GetContour(int index, FPolyline& out) const;
    void FreeContours();

    // ---- resampling and combining (FZPartCombine.cpp)

    // ---- colour, coverage and carving (FZPartCarve.cpp)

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
    // 0, -11 for an empty canvas, -2 when memory runs out. The list form takes any light list
    // with count and items fields, the scene's included.
    int Shade(const class FZViewpoint& view, const FZLight* const* lights, int lightCount);
    template <class LightList>
    int Shade(const class FZViewpoint& view, const LightList& lights)
    {
        return Shade(view, lights.items, lights.count);
    }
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
    // beyond kMaxRecordSide / kMaxRecordPixels) or -2. The id, content box and height range stay.
    // Write: 0 or the first failure (-7 on a file).
    static constexpr int kMaxRecordSide = 32768;
    static constexpr int64_t kMaxRecordPixels = int64_t(1) << 26;
    static constexpr int kMaxRecordPosition = 1 << 24;
    static constexpr int kMaxNameLength = 1 << 24;
    int Write(FByteWriter& out, int version) const;
    int Write(FILE* file, int version) const;
    int Read(FByteReader& in, int version);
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

    // ---- image mapping and colour draping (FZPartMapping.cpp)

    // ---- painting, rasterising and blending (FZPartPaint.cpp)

    // ---- primitive rasteriser (FZPartDraw.cpp)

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

    // Allocates zeroed colour rows for the image's size (replacing any); 0 or -2.
    int AllocateColorRows();
    void FreeColorRows();
    // Allocates the transmission map of the given size (contents zero); 0 or -2.
    int AllocateTransmissionMap(int left, int top, int width, int height);
    void FreeTransmissionMap();
    // Allocates highlight rows for the image's size (zeroed); 0 or -2.
    int AllocateHighlightRows();
    void FreeHighlightRows();
    // Drops the shaded image and the highlight rows (every canvas change does).
    void DropShading();
};

// a = source, b = source; 0.
int CopyPartToTwo(const FZPart& source, FZPart& a, FZPart& b);
// trunc(sqrt(emission) x min(width, height)).
int GlowRadius(int width, int height, float emission);
