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

    // ---- shading and preparation (FZPartShade.cpp)

    // ---- part record (FZPartRecord.cpp)

    // ---- canvas and colour operations (FZPartCanvas.cpp)

    // ---- image mapping and colour draping (FZPartMapping.cpp)

    // ---- painting, rasterising and blending (FZPartPaint.cpp)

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
