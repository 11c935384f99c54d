// The cases of bench/ExtremeRequestBench: every modeling, colouring and frame request at its
// defaults, at a middle setting and at the extremes its remote control or dialog hands over, as the
// operation the request runs on a sheet's bold text part. Each group of requests adds its cases
// from a file of its own.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "FEditArea.h"
#include "FProfileCurve.h"
#include "FRect.h"
#include "FZPart.h"
#include "FZScene.h"

namespace extreme {

// One request: what it does to the part after the frame's start, returning the code that would
// end it (0 when it goes on). area is the request's canvas record; the frame's own steps (prepare,
// shade, render the rectangle) follow when it returns 0.
using Operation = std::function<int(FZScene& scene, int index, FEditArea& area)>;

// Where a case's settings lie: the page's defaults, a middle setting, or the extremes.
enum class Level { kDefault, kMiddle, kExtreme };

struct Case {
    std::string name;
    Operation operation;
    bool colouring = false;
    Level level = Level::kExtreme;
};

std::vector<Case>& Cases();

inline void Add(const std::string& name, Operation operation, bool colouring = false,
                Level level = Level::kExtreme)
{
    Cases().push_back({name, std::move(operation), colouring, level});
}

inline constexpr unsigned char kPalette[21] = {200, 30, 30, 240, 220, 40, 30, 60, 200, 20, 160,
                                               90, 250, 250, 250, 10, 10, 10, 130, 70, 200};

inline FZPart& PartOf(FZScene& scene, int index) { return *scene.GetPart(index); }

// The handlers' canvas steps.
template <class Effect>
int ByAffectedRect(FZScene& scene, int index, FEditArea& area, Effect& effect, bool always)
{
    FZPart& part = PartOf(scene, index);
    FRect box = FEditArea::kEmptyRect;
    const int boxed = effect.GetAffectedRect(part, box);
    if (boxed || always) {
        const int code = area.GrowToRect(part, box);
        if (code != 0) return code;
    }
    const int code = effect.Apply(part);
    area.FitToContent(part);
    return code == -2 ? code : 0;
}

inline int GrowAll(FZScene& scene, int index, FEditArea& area, int g)
{
    return g != 0 ? area.GrowBy(PartOf(scene, index), g, g, g, g) : 0;
}

template <class Effect>
int OwnMargins(FZScene& scene, int index, FEditArea& area, Effect& effect)
{
    int l = 0, r = 0, t = 0, b = 0;
    const int code = effect.Apply(PartOf(scene, index), l, r, t, b);
    area.AddMargins(l, r, t, b);
    return code == -2 ? code : 0;
}

// The slope page's profile: start S, slope W at angle A (degrees), hollow top U, type T.
inline void SlopeProfile(FProfileCurve& curve, float S, float W, float A, float U, int T, bool inside)
{
    const float R = static_cast<float>(std::tan(A * 3.141759 / 180.0) * W);
    float step = 0.5f;
    if (T == 4) step = static_cast<float>(1.0 / std::max(2.0, 2.0 * std::floor(std::fabs(R) + W)));
    auto curved = [&](float x0, float y0, float x1, float y1) {
        const float mid = (x0 + x1) * 0.5f;
        return FProfileSegment{T, x0, y0, x1, y1, step, mid, y0, mid, y1};
    };
    FProfileSegment s[4] = {FProfileSegment{0, 0, 0, S, 0, 0, 0, 0, 0, 0}, curved(S, 0, S + W, R),
                            FProfileSegment{0, S + W, R, S + W + U, R, 0, 0, 0, 0, 0},
                            curved(S + W + U, R, S + 2 * W + U, 0)};
    curve.BuildFromSegments(U > 0 ? 4 : 2, s);
    if (!inside) {
        curve.NegateY();
        float lo = 0, hi = 0;
        curve.GetYRange(lo, hi);
        curve.Translate(0, -lo);
    }
}

// The groups of cases.
void AddStampCases();        // metaballs, dots, bars, cells, nets, 3-D outlines, polygons, holes, bumps
void AddReshapeCases();      // the whole-part reshaping and outline effects
void AddColouringCases();    // the colouring remote's requests
void AddFrameCases();        // the frame dialog's frames

}  // namespace extreme
