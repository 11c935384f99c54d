// ForCountedRows: a loop over the rows of a grid in bands, each band counted as work
// (WorkCount.h) before it runs, so that a pass over a large part is never one long stretch that
// the bound, a stop or the program's window would have to wait for.
#pragma once

#include <algorithm>
#include <cstdint>

#include "WorkCount.h"

// The bytes of a deep copy's normal table (a part's copy for work gets one when the part has
// one), which CopyPartForWork clears.
constexpr uint64_t kNormalBytes = 6;

// A band holds as many rows as take about this long, a couple of the hook's periods.
constexpr double kCountedBandNs = 16e6;

// The rows of rowPixels pixels at nsPerPixel each that make a band: at least one.
inline int64_t CountedBandRows(int64_t rowPixels, double nsPerPixel)
{
    const double rowNs = static_cast<double>(std::max<int64_t>(rowPixels, 1)) * nsPerPixel;
    return rowNs >= kCountedBandNs ? 1 : static_cast<int64_t>(kCountedBandNs / rowNs);
}

// Calls body(y0, y1) for the bands of rows first .. last of rowPixels pixels each, every band
// counted at nsPerPixel before it runs. false when the count stops the work (the rows before
// are done, the rest not).
template <class Body>
bool ForCountedRows(int first, int last, int64_t rowPixels, double nsPerPixel, Body&& body)
{
    const int64_t rows = CountedBandRows(rowPixels, nsPerPixel);
    for (int y0 = first; y0 <= last;) {
        const int y1 = static_cast<int>(std::min<int64_t>(last, y0 + rows - 1));
        if (!CountWork(static_cast<uint64_t>(y1 - y0 + 1) *
                           static_cast<uint64_t>(std::max<int64_t>(rowPixels, 0)),
                       nsPerPixel))
            return false;
        body(y0, y1);
        y0 = y1 + 1;
    }
    return true;
}
