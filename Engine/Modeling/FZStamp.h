// FZStamp: one stamp of the stamp canvas (FZStampCanvas) and of the stamp bands (FZStampBands),
// a primitive solid kept as the arguments of its shape on the finer surface, with the rows and
// columns of that surface the rasteriser visits for it. FZStamper gives both surfaces the same
// eight stamp operations: each takes positions and sizes in the begun part's pixels, scales them
// by the surface's factor (heights are never scaled) and hands the stamp to the surface, which
// draws it at once or keeps it; so the two draw the same shapes from the same numbers.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "FShapeBar.h"
#include "FShapeEllipse.h"
#include "FShapePolygon.h"
#include "FShapeRing.h"
#include "FShapeRoundedDisc.h"

typedef unsigned char uchar;

struct FZStamp {
    enum Kind : uint8_t { kDome, kCone, kFrustum, kRing, kDisc, kPyramid, kStar, kBar };
    Kind kind;
    bool coloured;  // false: drawn without a colour, the colours under it left as they are
    uchar rgb[3];
    int corners;  // the sides of a pyramid, the points of a star, the orientation of a bar
    float a[7];
    int row0, row1, col0, col1;

    // What a pixel of a stamp's box on the finer surface costs by its shape, in nanoseconds of
    // one processor (measured with bench/ExtremeRequestBench), and a stamp besides its pixels:
    // its shape made ready and the rasteriser set up.
    static constexpr double kDomeNsPerPixel = 32.0;
    static constexpr double kConeNsPerPixel = 32.0;
    static constexpr double kFrustumNsPerPixel = 36.0;
    static constexpr double kRingNsPerPixel = 36.0;
    static constexpr double kDiscNsPerPixel = 36.0;
    static constexpr double kPyramidNsPerPixel = 50.0;
    static constexpr double kStarNsPerPixel = 65.0;
    static constexpr double kBarNsPerPixel = 40.0;
    static constexpr double kStampNs = 350.0;

    // rgb null: a stamp without a colour.
    static FZStamp Make(Kind kind, const uchar rgb[3], int corners,
                        std::initializer_list<float> args);
    double PixelNs() const;
    // The colour to draw with, or null.
    const uchar* Colour() const { return coloured ? rgb : nullptr; }
};

// Calls use with the shape the stamp stands for, made from its arguments: whatever boxes, counts
// or draws a stamp makes its shape here.
template <class Use>
void WithShape(const FZStamp& s, Use&& use)
{
    const float* a = s.a;
    switch (s.kind) {
        case FZStamp::kDome: {
            FShapeDome shape;
            shape.SetRotatedEllipse(a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
            use(shape);
            break;
        }
        case FZStamp::kCone: {
            FShapeCone shape;
            shape.SetEllipse(a[0], a[1], a[2], a[3], a[4], a[5]);
            use(shape);
            break;
        }
        case FZStamp::kFrustum: {
            FShapeFrustum shape;
            shape.SetEllipse(a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
            use(shape);
            break;
        }
        case FZStamp::kRing: {
            FShapeRing shape;
            shape.Set(a[0], a[1], a[2], a[3], a[4], a[5]);
            use(shape);
            break;
        }
        case FZStamp::kDisc: {
            FShapeRoundedDisc shape;
            shape.Set(a[0], a[1], a[2], a[3], a[4]);
            use(shape);
            break;
        }
        case FZStamp::kPyramid: {
            FShapePolygonCone shape;
            shape.Set(a[0], a[1], a[2], a[3], a[4], s.corners, a[5]);
            use(shape);
            break;
        }
        case FZStamp::kStar: {
            FShapeStarCone shape;
            shape.Set(a[0], a[1], a[2], a[3], a[4], s.corners, a[5]);
            use(shape);
            break;
        }
        case FZStamp::kBar: {
            FShapeBar shape;
            shape.SetCentred(a[0], a[1], a[2], a[3], a[4], s.corners, a[5]);
            use(shape);
            break;
        }
    }
}

// The stamp operations of a surface that has GetFactor() and takes a stamp with Take(FZStamp&).
template <class Surface>
class FZStamper {
public:
    // The kind numbers of the outline 3-D dots: 2, 3, 4, 5, 6, 13, 22, 31; each drawn unsmoothed
    // with full coverage and the given colour.
    void StampDome(float x, float y, float z0, float rx, float ry, float height, float angle,
                   const uchar rgb[3])
    {
        const float f = Factor();
        Hand(FZStamp::kDome, rgb, 0, {f * x, f * y, z0, f * rx, f * ry, height, angle});
    }
    void StampCone(float x, float y, float z0, float rx, float ry, float height, const uchar rgb[3])
    {
        const float f = Factor();
        Hand(FZStamp::kCone, rgb, 0, {f * x, f * y, z0, f * rx, f * ry, height});
    }
    void StampTruncatedCone(float x, float y, float z0, float rx, float ry, float height,
                            float ratio, const uchar rgb[3])
    {
        const float f = Factor();
        Hand(FZStamp::kFrustum, rgb, 0, {f * x, f * y, z0, f * rx, f * ry, height, ratio});
    }
    void StampRing(float x, float y, float z0, float outer, float inner, float height,
                   const uchar rgb[3])
    {
        const float f = Factor();
        Hand(FZStamp::kRing, rgb, 0, {f * x, f * y, z0, f * outer, f * inner, height});
    }
    // The rounded edge is half of edge.
    void StampRoundedDisc(float x, float y, float z0, float radius, float edge, const uchar rgb[3])
    {
        const float f = Factor();
        Hand(FZStamp::kDisc, rgb, 0, {f * x, f * y, z0, f * radius, f * edge * 0.5f});
    }
    void StampPyramid(float x, float y, float z0, float radius, float height, int sides,
                      float angle, const uchar rgb[3])
    {
        const float f = Factor();
        Hand(FZStamp::kPyramid, rgb, sides, {f * x, f * y, z0, f * radius, height, angle});
    }
    void StampStar(float x, float y, float z0, float radius, float height, int points, float angle,
                   const uchar rgb[3])
    {
        const float f = Factor();
        Hand(FZStamp::kStar, rgb, points, {f * x, f * y, z0, f * radius, height, angle});
    }
    // A half cylinder as long as its radius, turned by angle degrees (orientation 10 takes the
    // angle as given).
    void StampBar(float x, float y, float z0, float radius, float angle, const uchar rgb[3])
    {
        const float f = Factor();
        Hand(FZStamp::kBar, rgb, 10, {f * x, f * y, z0, f * radius, f * radius, angle});
    }

private:
    float Factor() const
    {
        return static_cast<float>(static_cast<const Surface*>(this)->GetFactor());
    }
    void Hand(FZStamp::Kind kind, const uchar rgb[3], int corners,
              std::initializer_list<float> args)
    {
        FZStamp stamp = FZStamp::Make(kind, rgb, corners, args);
        static_cast<Surface*>(this)->Take(stamp);
    }
};
