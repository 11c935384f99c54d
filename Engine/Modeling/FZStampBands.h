// FZStampBands: stamps drawn into a part through a surface some times finer, as a stamp canvas
// draws them (FZStampCanvas), but never the whole finer surface at once. The stamps are kept in
// their order as they come; at the end the part is made a band of rows at a time: the band's
// rows of the finer surface cleared, the stamps that reach them drawn there in order and the
// band reduced into the part's rows, the bands side by side on the render threads. Each pixel
// of the finer surface takes the same stamps in the same order as on the whole surface, so the
// bytes are those of the stamp canvas, while the memory is that of a few bands: a part of the
// largest sheet drawn four times finer would need a surface of a thousand million pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "WorkCount.h"

typedef unsigned char uchar;

class FZPart;

class FZStampBands {
public:
    FZStampBands();
    ~FZStampBands();
    FZStampBands(const FZStampBands&) = delete;
    FZStampBands& operator=(const FZStampBands&) = delete;

    // Starts a list of stamps over part, drawn factor times finer (0 or less: 1); any earlier
    // list is dropped. The part is not read again until End, which must be given it as it is
    // now. 0.
    int Begin(const FZPart& part, int factor);
    // Makes the part from the stamps: its coverage, heights and colours become the finer surface
    // reduced by the factor, its shading is dropped and its content rectangle cleared. The whole
    // work is known before it starts: a part past the bound is refused at once. 0; -11 without
    // Begin or for another canvas size; -2 when memory runs out, the list could not be kept or the
    // bands would pass the work budget; kWorkBoundCode when the work count stops the work. On
    // failure the part is as it was. The list stays.
    int End(FZPart& part);
    void Release();

    // The work memory of the bands over a width x height part at factor f: the part made anew
    // beside it and a band for each thread (counted in 64 bits); the stamps come on top.
    static uint64_t WorkBytes(int width, int height, int f);

    int GetFactor() const { return factor; }
    size_t GetStampCount() const { return stamps.size(); }
    // The finer surface's rows each band holds at most: tests make the bands small to show
    // that any split into bands gives the same bytes; 0 lets the work decide.
    void SetMostBandRows(int rows) { mostBandRows = rows; }

    // The stamps of the stamp canvas, in the begun part's pixel units (the kind numbers of the
    // outline 3-D dots: 2, 3, 4, 5, 6, 13, 22, 31), drawn unsmoothed with full coverage and the
    // given colour; positions and radii are scaled by the factor, heights are not.
    void StampDome(float x, float y, float z0, float rx, float ry, float height, float angle,
                   const uchar rgb[3]);
    void StampCone(float x, float y, float z0, float rx, float ry, float height,
                   const uchar rgb[3]);
    void StampTruncatedCone(float x, float y, float z0, float rx, float ry, float height,
                            float ratio, const uchar rgb[3]);
    void StampRing(float x, float y, float z0, float outer, float inner, float height,
                   const uchar rgb[3]);
    // The rounded edge is half of edge.
    void StampRoundedDisc(float x, float y, float z0, float radius, float edge, const uchar rgb[3]);
    void StampPyramid(float x, float y, float z0, float radius, float height, int sides,
                      float angle, const uchar rgb[3]);
    void StampStar(float x, float y, float z0, float radius, float height, int points, float angle,
                   const uchar rgb[3]);
    // A half cylinder as long as its radius, turned by angle degrees.
    void StampBar(float x, float y, float z0, float radius, float angle, const uchar rgb[3]);

    // What a pixel of a stamp's box on the finer surface costs by its shape, in nanoseconds of
    // one processor (the stamp canvas's own weights, measured with bench/ExtremeRequestBench);
    // a stamp besides its pixels, in each band it reaches; a pixel of the finer surface cleared
    // and reduced; a pixel of the part written back; a stamp kept.
    static constexpr double kDomeNsPerPixel = 32.0;
    static constexpr double kConeNsPerPixel = 32.0;
    static constexpr double kFrustumNsPerPixel = 36.0;
    static constexpr double kRingNsPerPixel = 36.0;
    static constexpr double kDiscNsPerPixel = 36.0;
    static constexpr double kPyramidNsPerPixel = 50.0;
    static constexpr double kStarNsPerPixel = 65.0;
    static constexpr double kBarNsPerPixel = 40.0;
    static constexpr double kStampNs = 350.0;
    static constexpr double kSurfaceNsPerPixel = 2.0;
    static constexpr double kWriteNsPerPixel = 2.0;
    static constexpr double kKeepNs = 60.0;

    enum Kind : uint8_t { kDome, kCone, kFrustum, kRing, kDisc, kPyramid, kStar, kBar };
    // A stamp as kept: the arguments of its shape on the finer surface, and the rows and
    // columns of that surface its box covers there, as the rasteriser finds them.
    struct Stamp {
        Kind kind;
        uchar rgb[3];
        int corners;
        float a[7];
        int row0, row1, col0, col1;
    };

private:
    // Keeps a stamp, boxed by the shape made from its arguments; one off the surface is left out.
    void Keep(Stamp& stamp);

    int factor = 1;
    bool begun = false;
    bool lost = false;  // a stamp could not be kept
    int width = 0, height = 0;  // the part's
    int mostBandRows = 0;
    std::vector<Stamp> stamps;
    FWorkTally keepWork{kKeepNs};
};
