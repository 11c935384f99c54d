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

#include "FZStamp.h"
#include "WorkCount.h"

class FZPart;

// The stamp operations (StampDome .. StampBar) are those of the stamp canvas (FZStamp.h): they
// keep the stamp for End.
class FZStampBands : public FZStamper<FZStampBands> {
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
    // reduced by the factor, its shading is dropped and its content rectangle cleared. The work
    // is counted as it is done, a lot of stamps at a time, never refused for its whole: that is
    // weighed by the caller before it takes the first stamp (FZStampWeigher), for once stamps
    // are kept the work has begun. 0; -11 without Begin or for another canvas size; -2 when
    // memory runs out, the list could not be kept or the bands would pass the work budget;
    // kWorkBoundCode when the work count stops the work. On failure the part is as it was. The
    // list stays.
    int End(FZPart& part);
    void Release();

    // The work memory of the bands over a width x height part at factor f: the part made anew
    // beside it and a band for each thread the bands are drawn on (counted in 64 bits); the
    // stamps come on top.
    static uint64_t WorkBytes(int width, int height, int f);

    int GetFactor() const { return factor; }
    size_t GetStampCount() const { return stamps.size(); }
    // The finer surface's rows each band holds at most: tests make the bands small to show
    // that any split into bands gives the same bytes; 0 lets the work decide.
    void SetMostBandRows(int rows) { mostBandRows = rows; }

    // A pixel of the finer surface cleared and reduced, a pixel of the part written back and a
    // stamp kept, in nanoseconds of one processor (measured with bench/ExtremeRequestBench); a
    // stamp's pixels, and the stamp besides them in each band it reaches, weigh what FZStamp says.
    static constexpr double kSurfaceNsPerPixel = 2.0;
    static constexpr double kWriteNsPerPixel = 2.0;
    static constexpr double kKeepNs = 60.0;
    // What a stamping effect's canvas grown to width x height costs besides its stamps, at factor
    // f: the passes the effect makes over it (the copy its stamps are sampled from, spread
    // outward, the contours traced and the crop; the run counts some 490 to 510 a pixel with next
    // to nothing covered) and the finer surface cleared, reduced and written back, shared among
    // the threads the bands are split over, which weighed is set to.
    static double GrownCanvasNs(long long width, long long height, int f, int& weighed);

    // The box of stamp's rows and columns on the finer surface of a partWidth x partHeight part
    // at factor f; false for a stamp off the surface, which is left out.
    static bool BoxOnSurface(FZStamp& stamp, int partWidth, int partHeight, int f);
    // What End counts for a boxed stamp drawn on the finer surface's rows top .. bottom: its
    // pixels there and the stamp itself.
    static double DrawNs(const FZStamp& stamp, int top, int bottom);

private:
    friend class FZStamper<FZStampBands>;
    // Keeps a stamp, boxed by the shape made from its arguments; one off the surface is left out.
    void Take(FZStamp& stamp);

    int factor = 1;
    bool begun = false;
    bool lost = false;  // a stamp could not be kept
    int width = 0, height = 0;  // the part's
    int mostBandRows = 0;
    std::vector<FZStamp> stamps;
    FWorkTally keepWork{kKeepNs};
};

// A surface that keeps no stamp: it adds up what each stamp handed to it would cost the bands,
// kept and drawn, so that an effect weighs the stamps it is about to hand over before it takes
// the first: it hands one over where its size shows whole and multiplies by their number.
class FZStampWeigher : public FZStamper<FZStampWeigher> {
public:
    // Over a part of partWidth x partHeight at the bands' factor.
    FZStampWeigher(int partWidth, int partHeight, int factor);

    int GetFactor() const { return factor; }
    // In nanoseconds of one processor, since the last Clear: the stamps kept (one after another,
    // as they come) and drawn (the bands share it among the threads).
    double KeepNs() const { return keepNs; }
    double DrawNs() const { return drawNs; }
    void Clear() { keepNs = drawNs = 0.0; }

private:
    friend class FZStamper<FZStampWeigher>;
    void Take(FZStamp& stamp);

    int width, height, factor;
    double keepNs = 0.0, drawNs = 0.0;
};
