// FZSphereDot: one dot of the sphere block mosaic: its kind, its colour and the primitive solid
// that stands for it (a dome, cone, ring, tilted square tile, pyramid or star), owned and copied
// deeply. FZSphereDotList is the ordered list of dots one layout produces, and FIntList a plain
// growable list of ints from the same module; both grow by the larger of 10 and the shortfall.
// A dot is plain values: room made ahead in the dot list is left untouched until a dot is put in
// it, so that room for every point of a fine grid costs only the dots that come.
#pragma once

#include <memory>
#include <variant>

#include "FPackedNormal.h"
#include "FShapeEllipse.h"
#include "FShapePlaneBox.h"
#include "FShapePolygon.h"
#include "FShapeRing.h"

typedef unsigned char uchar;

class FZPart;

class FZSphereDot {
public:
    FZSphereDot() = default;

    // Replaces the shape: kind 1 dome, 2 cone, 3 ring, 4 square tile tilted by the normal,
    // 13..16 pyramids of 3..6 sides, 23..28 stars of 3..8 points; any other kind leaves the dot
    // without a shape. size is the diameter, height relative to the radius, z the base height.
    void Build(int newKind, float x, float y, float z, float size, float height,
               const FPackedNormal& normal);
    bool HasShape() const { return shape.index() != 0; }
    void GetBounds(float& xmin, float& ymin, float& xmax, float& ymax) const;
    // GetCoverage, FitToCoverage and Draw count the pixels they visit as work (WorkCount.h); once
    // the request's work is stopped they do nothing (0, false), and the caller ends on
    // WorkPastBound(). The fraction of the dot's footprint that lies on covered pixels; 0 when
    // nothing counted.
    float GetCoverage(const FZPart& part) const;
    // What GetCoverage counts, in weighed units, for a dot of kind and diameter size standing
    // upright on the canvas; 0 for a kind without a shape.
    static double CoverageNs(int kind, float size);
    // Shrinks the dot to the mean coverage of its box when that is at least 0.45 (and, without
    // scaleOnly, moves it to the coverage-weighted centre and height); false otherwise.
    bool FitToCoverage(const FZPart& part, int scaleOnly);
    void Scale(float k);
    void Move(float x, float y, float z);
    int GetKind() const { return kind; }
    // Draws the dot into part with the rasteriser instance of its shape.
    void Draw(FZPart& part, int antialias) const;

    int kind = 0;
    uchar rgb[3] = {0, 0, 0};

private:
    // Whether (x, y) lies on the dot's footprint.
    bool Contains(float x, float y) const;
    // The pixel range of the bounds, clipped to a width x height canvas; false when empty.
    bool PixelRange(int width, int height, int& c0, int& r0, int& c1, int& r1) const;

    std::variant<std::monostate, FShapeDome, FShapeCone, FShapeRing, FShapePlaneBox,
                 FShapePolygonCone, FShapeStarCone>
        shape;
};

class FZSphereDotList {
public:
    FZSphereDotList() = default;
    FZSphereDotList(const FZSphereDotList& other);
    FZSphereDotList& operator=(const FZSphereDotList& other);

    // Appends a copy. 0, or -2 when memory runs out (the list unchanged).
    int Add(const FZSphereDot& dot);
    // Room for n more dots, made without touching it. 0 or -2.
    int Reserve(int n);
    void Clear();
    int GetCount() const { return count; }
    const FZSphereDot& GetAt(int i) const { return items.get()[i]; }

    int count = 0;
    int capacity = 0;

private:
    struct FreeBlock {
        void operator()(FZSphereDot* block) const { ::operator delete(block); }
    };
    std::unique_ptr<FZSphereDot, FreeBlock> items;
};

class FIntList {
public:
    // Appends value. 0, or -2 when memory runs out.
    int Add(int value);
    // Room for n more items. 0 or -2.
    int Reserve(int n);
    // The item at i, 0 beyond the count (or before the first).
    int GetAt(int i) const { return i >= 0 && i < count ? items[i] : 0; }
    int GetCount() const { return count; }

    int count = 0;
    int capacity = 0;
    std::unique_ptr<int[]> items;
};
