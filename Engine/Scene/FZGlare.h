// FZGlare: the glare settings and pass. After a render the compositor hands it the per-pixel
// highlight brightness and the rendered picture; the pass cuts the picture into square cells and
// stamps a kernel (soft disc, star, cross, ring or cone) at each bright cell's centroid into the
// glare image, which the compositor then adds to the picture. It owns its kernel, rebuilt by a
// pass whenever the shape has changed since it was built; copies and reads drop it. Documents store
// the settings as 48 bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "FRect.h"
#include "RowStages.h"

class FByteReader;
class FByteWriter;
class FDib;

class FZGlare {
public:
    enum { kTypeNone = 0, kTypeCircle = 1, kTypeStar = 2, kTypeBlow = 3, kTypeRing = 4,
           kTypeCone = 5 };
    enum { kColorSingle = 1, kColorRainbow = 2, kColorAuto = 3 };
    static constexpr int kRecordSize = 48;

    FZGlare();
    FZGlare(const FZGlare& source);
    ~FZGlare();
    FZGlare& operator=(const FZGlare& source);

    // Deletes the kernel and restores every default.
    void Reset();
    void FreeKernel();

    int GetInterval() const { return m_interval; }
    void SetInterval(int interval) { m_interval = interval; }
    float GetBrightness() const { return m_brightness; }
    void SetBrightness(float brightness) { m_brightness = brightness; }
    float GetSensitivity() const { return m_sensitivity; }
    void SetSensitivity(float sensitivity) { m_sensitivity = sensitivity; }
    int GetColorMode() const { return m_colorMode; }
    void SetColorMode(int mode) { m_colorMode = mode; }
    void GetColor(float out[3]) const;
    void SetColor(const float rgb[3]);
    int GetType() const { return m_type; }
    int GetSize() const { return m_size; }
    void GetShape(int& type, int& size, float& rotation, int& corners, float& cornerWidth) const;
    // The shape is held to what the scene remote control offers, so that no record can ask for a
    // kernel or a star that takes unbounded time: size kMinSize..kMaxSize, corners
    // kMinCorners..kMaxCorners, corner width 0..1 (a value that is not a number counts as 0).
    void SetShape(int type, int size, float rotation, int corners, float cornerWidth);
    static constexpr int kMinSize = 5;
    static constexpr int kMaxSize = 200;
    static constexpr int kMinCorners = 2;
    static constexpr int kMaxCorners = 40;

    // The kernel table for the current shape: kernel size rows of kernel size values, the size
    // being the shape size rounded up to an odd number. 0; -2 when it cannot be allocated (also
    // for a negative size); kWorkBoundCode when the work count stopped it (no kernel is then kept).
    int BuildKernel();
    int GetKernelSize() const { return m_kernelSize; }
    // Row i of the kernel, or null without a kernel or for a row outside it.
    const float* GetKernelRow(int i) const;

    // The glare pass over rect of a width x height picture: rect grown by the cell size and half
    // the kernel, clipped to the picture, is cleared to black in glare and then stamped.
    // brightness holds height rows of width floats. picture and glare are 24-bit pictures at
    // least width x height. 0; -2 from the kernel; -11 when the kernel is missing; -4 for a
    // missing brightness table or a glare image that is not 24-bit. With rectOnly, only rect is
    // cleared and stamped (the cells are still found over the grown area), for a caller that
    // reads no more of glare: the bytes inside rect are the same. With addTo (rectOnly only),
    // glare inside rect is also added onto addTo row by row as soon as each row is stamped, as
    // AddRow does. The pass counts its work (WorkCount.h) as it goes; once the count stops it, it
    // leaves the rest and answers kWorkBoundCode, with glare (and addTo) part new.
    int Apply(int width, int height, float** brightness, const FDib& picture, FRect rect,
              FDib& glare, bool rectOnly = false, FDib* addTo = nullptr);
    // Adds columns x0..x1 of row y of glare onto out, each channel saturating at 255.
    static void AddRow(const FDib& glare, int y, int x0, int x1, FDib& out);

    // Apply in steps, for a caller that finishes the picture row by row. Begin sets the pass up
    // (Apply's codes; with nothing to stamp the pass stays inactive and the painted area is
    // cleared already). SumCells finds the stamps of one row of cells once its picture rows and
    // brightness are final; rows of cells may be found side by side, and the caller marks the
    // pass summed when it has found them all. Finish finds them if not, then draws and stamps.
    // SumAndStamp does both as the picture is made: see there.
private:
    struct Staging;

public:
    class Pass {
    public:
        bool Active() const { return active; }
        // Row k of cells covers picture rows FirstRow() + k x CellHeight() onwards.
        int64_t CellRows() const { return cellRows; }
        int CellHeight() const { return cell; }
        int FirstRow() const { return firstCellY; }
        void MarkSummed() { summed = true; }

    private:
        friend class FZGlare;
        struct Stamp {
            int cx, cy;
            float m;
            float colour[3];
            float sx, sy;  // the blow type's squeeze
        };
        bool active = false;
        bool summed = false;
        bool finished = false;
        bool rectOnly = false;
        int status = 0;
        int shortOfMemory = 0;
        // Set once the work count stopped the pass: the rest of its cells and bands are left.
        int stopped = 0;
        // The threads the pass's loops are weighed as sharing (FZRowWork).
        int sharing = 1;
        // Set when a stamp lies more than a cell away from its own row of cells (only a
        // centroid that is not a number or is infinite puts it there).
        int stray = 0;
        // What AddStages set up for EndStages.
        std::shared_ptr<Staging> staging;
        FDib* glare = nullptr;
        const FDib* picture = nullptr;
        float** brightness = nullptr;
        FRect area{0, 0, -1, -1};
        FRect paint{0, 0, -1, -1};
        int W = 0, H = 0;
        int cell = 1;
        float threshold = 0.0f, gain = 0.0f;
        int firstCellX = 0, firstCellY = 0;
        int64_t cellRows = 0, cellColumns = 0;
        std::vector<std::vector<Stamp>> found;
    };
    int Begin(int width, int height, float** brightness, const FDib& picture, FRect rect,
              FDib& glare, bool rectOnly, Pass& pass);
    void SumCells(Pass& pass, int64_t row) const;
    int Finish(Pass& pass, FDib* addTo);
    // The whole pass for a caller that makes the picture row by row, on the render threads with
    // one wait at the end: row(y) runs for every y from top to bottom, rows side by side (once
    // all the rows under a row of cells have run, its picture and brightness must be final), and
    // each row of cells is found by the thread that ran its last rows. Each band of the glare is
    // stamped, and added to addTo as Finish does, as soon as every row of cells whose stamps can
    // reach it is found; the modes that draw in the order of the cells stamp once all are found.
    // addTo must hold the bytes of the pass's picture over the painted area until the glare is
    // added (they are copied back should a stray stamp make the bands stamp again, or should
    // memory run out).
    // pixelsPerRow sizes the thread count. Finish's codes; a later Finish gives the same code
    // and does nothing more.
    int SumAndStamp(Pass& pass, int top, int bottom, long long pixelsPerRow,
                    const std::function<void(int)>& row, FDib* addTo);
    // SumAndStamp for a caller that runs stages of its own before it in the same loop:
    // AddStages appends the pass's stages (its rows in pieces, then its bands) for threads
    // threads, RunRowStages runs them, and EndStages ends the pass (SumAndStamp's codes).
    // The caller may set what the pieces of rows need of its stage before them; PieceRows gives
    // the rows of such a piece.
    int AddStages(Pass& pass, int top, int bottom, const std::function<void(int)>& row,
                  FDib* addTo, int threads, std::vector<RowStage>& stages);
    int EndStages(Pass& pass);
    static void PieceRows(const Pass& pass, int64_t piece, int& y0, int& y1);

    // The 48-byte document record. Read: 0; -6 for a short record, which changes nothing. Size,
    // corners and corner width are held to the ranges of SetShape.
    int Write(FByteWriter& out) const;
    int Write(FILE* file) const;
    int Read(FByteReader& in, int version);
    int Read(FILE* file, int version);

private:
    // Clears the pass's painted area of the glare image.
    static void ClearPaint(const Pass& pass);
    // The stamping of a found pass in bands of rows, each band clearing and stamping its own rows.
    struct Stamping;
    // Draws the rainbow's colours and the blow's squeezes, in the order of the cells.
    void DrawStamps(Pass& pass) const;
    int PlanStamping(const Pass& pass, int threads, Stamping& plan) const;
    // Clears, stamps and adds one band, counting its work as it goes (a stamp at a time, in
    // lots); once the count stops the work the band is left and the pass marked stopped.
    void StampBand(Pass& pass, Stamping& plan, int band, bool allRows, FDib* addTo) const;
    // Every band, side by side on the render threads.
    void StampAllBands(Pass& pass, Stamping& plan, bool allRows, FDib* addTo) const;
    // Whether the work count stopped the pass; once it has, its code is kWorkBoundCode.
    static bool Stopped(const Pass& pass);
    // The rows of cells whose stamps can reach band (none off the pass: first > last).
    static void CellRowsForBand(const Pass& pass, const Stamping& plan, int band, int64_t& first,
                                int64_t& last);
    void CopySettings(const FZGlare& source);
    void ClampShape();

    int m_interval = 8;
    float m_brightness = 0.5f;
    float m_sensitivity = 0.5f;
    int m_colorMode = kColorAuto;
    float m_color[3] = {1.0f, 1.0f, 1.0f};
    int m_type = kTypeNone;
    int m_size = 60;
    int m_kernelSize = 0;
    int m_kernelRows = 0;
    float m_rotation = 0.2f;
    int m_corners = 4;
    float m_cornerWidth = 0.25f;
    // Whether the kernel held was built from the shape as it stands now.
    bool KernelIsCurrent() const;
    // m_kernelRows rows of m_kernelSize floats.
    std::unique_ptr<float[]> m_kernel;
    // The shape the kernel was built from: type, size, corners, and the bits of rotation and
    // corner width (bits, so that a NaN setting still matches itself).
    int m_builtShape[5] = {0, 0, 0, 0, 0};
};
