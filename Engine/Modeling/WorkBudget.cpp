#include "WorkBudget.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "CountedRows.h"
#include "FMetaballField.h"
#include "FZPart.h"
#include "WorkMemory.h"

uint64_t CanvasBytes(int width, int height)
{
    // Coverage 1, height 4, packed normal 6, colour 3 bytes, plus the row tables.
    return AddBytes(GridBytes(width, height, 14),
                    GridBytes(1, height > 0 ? height : 0, 4 * sizeof(void*)));
}

uint64_t PartCopyBytes(const FZPart& part)
{
    int w, h;
    part.GetSize(w, h);
    return CanvasBytes(w, h);
}

uint64_t ShadingBytes(int width, int height)
{
    // Shaded colours 3, highlight 1 and the shadow map 1 byte a pixel, with their row tables.
    return AddBytes(GridBytes(width, height, 5),
                    GridBytes(1, height > 0 ? height : 0, 3 * sizeof(void*)));
}

uint64_t ShownCanvasBytes(int width, int height)
{
    return AddBytes(CanvasBytes(width, height), ShadingBytes(width, height));
}

uint64_t ShownPartBytes(const FZPart& part)
{
    int w, h;
    part.GetSize(w, h);
    return ShownCanvasBytes(w, h);
}

uint64_t CoveredPixels(const FZPart& part)
{
    int w, h;
    part.GetSize(w, h);
    uchar** rates = part.GetRateRows();
    if (!rates || w <= 0 || h <= 0) return 0;
    uint64_t covered = 0;
    ForCountedRows(0, h - 1, w, kCoverCountNsPerPixel, [&](int y0, int y1) {
        for (int y = y0; y <= y1; ++y) {
            const uchar* row = rates[y];
            uint64_t n = 0;
            for (int x = 0; x < w; ++x) n += row[x] != 0;
            covered += n;
        }
    });
    return covered;
}

bool FitsWorkBudget(uint64_t bytes) { return FitsWorkMemory(bytes); }

int CopyPartForWork(const FZPart& source, FZPart& copy)
{
    copy.Free();
    copy = source;
    int w, h, cw, ch;
    source.GetSize(w, h);
    copy.GetSize(cw, ch);
    if (w <= 0 || h <= 0) return 0;
    if (cw != w || ch != h) return -2;
    if (source.GetRateRows() && !copy.GetRateRows()) return -2;
    if (source.GetZRows() && !copy.GetZRows()) return -2;
    if (source.GetColorRows() && !copy.GetColorRows()) return -2;
    // A copy never carries normals; a part is expected to have the table, so the copy gets one
    // (its contents are computed by the next preparation).
    if (source.GetImage().GetNormalRows()) {
        if (copy.image.AllocateNormals() != 0) return -2;
        // Zeroed, so that a part that takes these pixels over holds defined bytes until its
        // next preparation computes the normals.
        int16_t** normals = copy.image.GetNormalRows();
        for (int y = 0; y < h; ++y)
            std::memset(normals[y], 0, sizeof(int16_t) * 3u * static_cast<size_t>(w));
    }
    return 0;
}

void AdoptPartPixels(FZPart& part, FZPart& built)
{
    part.image.Swap(built.image);
    std::swap(part.colorRows, built.colorRows);
    std::swap(part.colorData, built.colorData);
}

bool CountPasses(const FZPart& part, uint64_t passes, double nsPerPixel)
{
    int w, h;
    part.GetSize(w, h);
    return CountGrid(w, h, passes, nsPerPixel);
}

void GrownCanvasSize(const FZPart& part, int margin, long long& width, long long& height)
{
    int w, h;
    part.GetSize(w, h);
    const long long grow = 2 * static_cast<long long>(std::max(margin, 0));
    width = std::max(w, 0) + grow;
    height = std::max(h, 0) + grow;
}

bool GrownCanvasWithinBound(const FZPart& part, int margin, double nsPerPixel)
{
    long long width, height;
    GrownCanvasSize(part, margin, width, height);
    // Margins come from float settings clamped below 2^31: the product stays within 64 bits.
    return WorkWithinBound(static_cast<uint64_t>(width) * static_cast<uint64_t>(height), nsPerPixel);
}
