// Inverted lines on a 1024 x 768 window-sized picture, as the view draws a part's outline and the
// drag's rubber line: the argument is how far past the picture the line's ends lie (0: inside).
// A line is clipped to the picture before it is stepped, so a line whose ends lie a hundred
// million pixels out (a part's outline at a large zoom) costs what one across the picture does.
#include <benchmark/benchmark.h>

#include "Gdi.h"

namespace {

void BM_InvertedLine(benchmark::State& state)
{
    CDC dc;
    CBitmap bitmap;
    if (!dc.CreateCompatibleDC(nullptr) || !bitmap.CreateCompatibleBitmap(&dc, 1024, 768)) {
        state.SkipWithError("no picture");
        return;
    }
    CBitmap* previous = dc.SelectObject(&bitmap);
    dc.SetROP2(R2_NOT);
    const int far = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // A diagonal and the four edges of a rectangle reaching past the picture on every side.
        dc.MoveTo(-far, -far / 2);
        dc.LineTo(1023 + far, 767 + far / 3);
        const POINT outline[5] = {{-far, 10}, {1000 + far, 10}, {1000 + far, 700 + far},
                                  {-far, 700 + far}, {-far, 10}};
        dc.Polyline(outline, 5);
    }
    dc.SelectObject(previous);
    state.SetLabel("1024x768");
}

BENCHMARK(BM_InvertedLine)->Arg(0)->Arg(10000)->Arg(1000000)->Arg(100000000);

}  // namespace
