// Every modeling, colouring and frame request at the extremes its remote control or dialog hands
// over (the ends of each field's range after the page's own limits, the costly end of every
// slider and the costliest choices), on sheets holding a bold text part as the program makes
// one: 720 x 480 with a part of some 670 x 330 pixels, 2000 x 1500 with the text enlarged to
// some 1600 x 800, and the largest sheet (64 Mi pixels) with the text as wide as it. Each case
// runs the record, the canvas step, the effect, the fit, preparing, shading and rendering the
// changed rectangle, as the request does, held to the program's work bound (WorkBudget.h) as the
// request is: a case that passes it is refused, and the program would put the part back. Each
// case runs once on a fresh copy of its sheet; the "work" counter is the engine's work count of
// the case, "code" what the effect returned, "refused" 1 for a case past the bound, "ns/unit"
// the effect's time for each counted unit weighed by what a unit of the request costs
// (WorkUnitCost). At the end, for each sheet, the slowest cases with
// their times, and the slowest time a counted unit takes, from which the bound is chosen. The
// names start with the sheet, so that --benchmark_filter=^720x480/ runs one sheet. The text is
// drawn by the platform, so the program runs the toolkit offscreen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CString.h"
#include "CWinApp.h"
#include "FDib.h"
#include "FEditArea.h"
#include "FProfileCurve.h"
#include "FRandom.h"
#include "FZCreateFrame.h"
#include "FZEffectAffin.h"
#include "FZEffectBaloon.h"
#include "FZEffectBar.h"
#include "FZEffectBend.h"
#include "FZEffectCellPattern.h"
#include "FZEffectColor2Rate.h"
#include "FZEffectColor2Z.h"
#include "FZEffectConvex.h"
#include "FZEffectDensityPattern.h"
#include "FZEffectGradation.h"
#include "FZEffectHole.h"
#include "FZEffectMetaball.h"
#include "FZEffectMotionBlur.h"
#include "FZEffectNamerakaAndDekoboko.h"
#include "FZEffectNet.h"
#include "FZEffectOutline3D.h"
#include "FZEffectOutlineBokashi.h"
#include "FZEffectOutlineExtract.h"
#include "FZEffectOutlineRound.h"
#include "FZEffectPerspective.h"
#include "FZEffectPolygon.h"
#include "FZEffectProjection.h"
#include "FZEffectPutOn.h"
#include "FZEffectSandSlide.h"
#include "FZEffectSphereBlock.h"
#include "FZEffectStripe.h"
#include "FZEffectSuji.h"
#include "FZEffectTile.h"
#include "FZEffectTwist.h"
#include "FZEffectZarazara.h"
#include "FZImage.h"
#include "FZMapping.h"
#include "FZPart.h"
#include "FZScene.h"
#include "Gdi.h"
#include "VectorState.h"
#include "WorkBudget.h"

#include "../Engine/Ui/Tests/Support/BoldTextPicture.h"

namespace {

uint32_t PinnedTick() { return 20261215u; }

const unsigned char kPalette[21] = {200, 30,  30,  240, 220, 40, 30, 60,  200, 20, 160,
                                    90,  250, 250, 250, 10,  10, 10, 130, 70,  200};

// A sheet and its text part, made once and put on a fresh sheet for every case.
struct Sheet {
    std::string name;
    int width = 0, height = 0;
    int textHeight = 0;  // the font's height: the letters run some 1.43 times it
    FZPart text;
};

std::vector<std::unique_ptr<Sheet>>& Sheets()
{
    static std::vector<std::unique_ptr<Sheet>> sheets;
    return sheets;
}

void AddSheet(const char* name, int width, int height, int textHeight)
{
    auto sheet = std::make_unique<Sheet>();
    sheet->name = name;
    sheet->width = width;
    sheet->height = height;
    sheet->textHeight = textHeight;
    Sheets().push_back(std::move(sheet));
}

bool MakeText(Sheet& sheet)
{
    FDib picture;
    FZPart& text = sheet.text;
    if (DrawBoldTextPicture(picture, "Aa8", sheet.textHeight) != 0) return false;
    if (text.CreateFromImage(picture, 0, 0, 0.0f) != 0 || text.RateFromRed() != 0) return false;
    text.GetImage().InvertRate();
    text.SetColorBind(0);
    text.FitCanvas(2);
    int w, h;
    text.GetSize(w, h);
    text.SetPos((sheet.width - w) / 2, (sheet.height - h) / 2);
    int64_t covered = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) covered += text.GetRateRows()[y][x] != 0;
    std::printf("text part %d x %d (%lld pixels covered) on a %d x %d sheet\n", w, h,
                static_cast<long long>(covered), sheet.width, sheet.height);
    return true;
}

// The sheet with the text on it, prepared, shaded and rendered; the text's index.
int MakeSheet(FZScene& scene, const Sheet& sheet)
{
    const float white[3] = {1.0f, 1.0f, 1.0f};
    if (scene.CreateWithSheet(sheet.width, sheet.height, white) != 0) return -1;
    FZPart text;
    if (text.Copy(sheet.text) != 0) return -1;
    const int index = scene.AppendPart(text);
    scene.PrepareAllParts();
    scene.ShadeAllParts();
    scene.Render();
    return index;
}

// One request: what it does to the part after the frame's start, returning the code that would
// end it (0 when it goes on). area is the request's canvas record; the frame's own steps (prepare,
// shade, render the rectangle) follow when it returns 0.
using Operation = std::function<int(FZScene& scene, int index, FEditArea& area)>;

struct Case {
    std::string name;
    Operation operation;
    bool colouring = false;
};

std::vector<Case>& Cases()
{
    static std::vector<Case> cases;
    return cases;
}

void Add(const std::string& name, Operation operation, bool colouring = false)
{
    Cases().push_back({name, std::move(operation), colouring});
}

FZPart& PartOf(FZScene& scene, int index) { return *scene.GetPart(index); }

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

int GrowAll(FZScene& scene, int index, FEditArea& area, int g)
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
void SlopeProfile(FProfileCurve& curve, float S, float W, float A, float U, int T, bool inside)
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

void AddModeling()
{
    // ﾒﾀﾎﾞｰﾙ: size and spacing 1 .. 50 at full fusion, the other sliders at their ends; size 50
    // at the smallest spacing the page hands over at that fusion (its field reaches at most 11
    // spacings: 21).
    for (int size : {50, 1})
        for (int spacing : {size == 50 ? 21 : 1, 50})
            Add("metaball size " + std::to_string(size) + " spacing " + std::to_string(spacing),
                [size, spacing](FZScene& s, int i, FEditArea& a) {
                    FZEffectMetaball e;
                    e.Set(static_cast<float>(size), static_cast<float>(spacing), 0, 1.0f, 1.0f);
                    e.SetFusion(1.0f);
                    e.SetColorMix(1.0f);
                    e.SetSmoothOutline(1);
                    return ByAffectedRect(s, i, a, e, true);
                });
    // 膨張: strength 1, the three ranges, with and without the colour mask.
    for (int passes : {0, 5, 1})
        Add("baloon passes " + std::to_string(passes), [passes](FZScene& s, int i, FEditArea&) {
            FZEffectBaloon e;
            float pressure, tension;
            int p;
            e.Get(pressure, tension, p);
            e.Set(1.0f, tension, passes);
            e.SetColorMask(1);
            return e.Apply(PartOf(s, i));
        });
    // ｽﾛｰﾌﾟ: start 50, slope 100, angle 85, top 100, inside hollow and outside, every type.
    for (int type : {0, 1, 4})
        for (bool inside : {true, false})
            Add(std::string("convex type ") + std::to_string(type) +
                    (inside ? " inside" : " outside"),
                [type, inside](FZScene& s, int i, FEditArea& a) {
                    FProfileCurve curve;
                    SlopeProfile(curve, 50, 100, 85, inside ? 100.0f : 0.0f, type, inside);
                    FZEffectConvex e;
                    e.SetProfile(curve);
                    e.SetMode(inside ? 0 : 1);
                    e.SetColorMask(1);
                    if (e.GetMode() == 1 && e.GetWidth() > 0) {
                        const int code = GrowAll(s, i, a, e.GetWidth());
                        if (code != 0) return code;
                    }
                    const int code = e.Apply(PartOf(s, i));
                    a.FitToContent(PartOf(s, i));
                    return code;
                });
    Add("fit_curve strength 1", [](FZScene& s, int i, FEditArea& a) {
        FZEffectBend e;
        e.Set(1, 270.0f, 45.0f, 1.0f);
        const int code = e.Apply(PartOf(s, i));
        a.FitToContent(PartOf(s, i));
        return code == -2 ? code : 0;
    });
    Add("twist 720", [](FZScene& s, int i, FEditArea& a) {
        FZEffectTwist e;
        e.Set(0, -720.0f, 720.0f, -720.0f);
        const int code = e.Apply(PartOf(s, i));
        a.FitToContent(PartOf(s, i));
        return code == -2 ? code : 0;
    });
    // 立体縁取り: width 50 at distance 50, every line type with the star dots twice as large at
    // the smallest gap the page hands over (its dots pile at most 8 deep).
    for (int type : {1, 2, 3, 4})
        Add("outline3d type " + std::to_string(type), [type](FZScene& s, int i, FEditArea& a) {
            FZEffectOutline3D e;
            e.Set(type, 50.0f, 50.0f, 1.0f, 1, 1);
            if (type == 2) e.SetDotGap(7.0f);
            if (type == 3) e.SetDashed(7.0f, 1.0f, 0);
            if (type == 4) e.SetDashDot(13.0f, 0.0f, 2.0f, 0);
            e.SetDotShape(22, 5, 1.0f, 0.0f);
            return OwnMargins(s, i, a, e);
        });
    Add("puton smoothness 1", [](FZScene& s, int i, FEditArea& a) {
        FZEffectPutOn e;
        e.SetSmoothness(1.0f);
        const int code = e.Apply(i, s);
        a.FitToContent(PartOf(s, i));
        return code;
    });
    Add("cut depth 50 tilt 45", [](FZScene& s, int i, FEditArea&) {
        PartOf(s, i).GetImage().CutByPlane(50.0f, 45.0f, -45.0f, 0);
        return 0;
    });
    // ﾎﾟｯﾌﾟｱｯﾌﾟ: height 100, the scale as typed up to the page's largest 2.
    for (float scale : {1.0f, 2.0f})
        Add("projection scale " + std::to_string(scale), [scale](FZScene& s, int i, FEditArea& a) {
            FZEffectProjection e;
            e.Set(-2.0f, -20.0f, 100.0f, scale);
            return ByAffectedRect(s, i, a, e, false);
        });
    // 輪郭加工 at its ends: 50 passes, size 50, roundness 30.
    Add("outline_reshape_fatten 50", [](FZScene& s, int i, FEditArea& a) {
        int code = GrowAll(s, i, a, 50);
        if (code == 0) code = PartOf(s, i).GetImage().Grow(50);
        a.FitToContent(PartOf(s, i));
        return code;
    });
    Add("outline_reshape_thin 50", [](FZScene& s, int i, FEditArea& a) {
        const int code = PartOf(s, i).GetImage().Shrink(50);
        a.FitToContent(PartOf(s, i));
        return code;
    });
    Add("outline_reshape_jag 50", [](FZScene& s, int i, FEditArea& a) {
        int code = GrowAll(s, i, a, 50);
        if (code == 0) code = PartOf(s, i).GetImage().RoughenEdge(50, 1.0f);
        a.FitToContent(PartOf(s, i));
        return code;
    });
    Add("outline_reshape_round 30", [](FZScene& s, int i, FEditArea& a) {
        FZEffectOutlineRound e;
        e.SetCount(30);
        int code = GrowAll(s, i, a, 30);
        if (code == 0) code = e.Apply(PartOf(s, i));
        a.FitToContent(PartOf(s, i));
        return code;
    });
    Add("outline_extract 50 50", [](FZScene& s, int i, FEditArea& a) {
        FZEffectOutlineExtract e;
        e.Set(50, 50);
        int code = GrowAll(s, i, a, 50);
        if (code == 0) code = e.Apply(PartOf(s, i));
        a.FitToContent(PartOf(s, i));
        return code;
    });
    Add("outline_bokasi 50", [](FZScene& s, int i, FEditArea& a) {
        FZEffectOutlineBokashi e;
        e.Set(50, 1, 1, 1, 1, 1, 1);
        const int code = GrowAll(s, i, a, 50);
        return code != 0 ? code : e.Apply(PartOf(s, i));
    });
    // 拡大/回転: 300 % each way (the page's most) and one way, turned 45 degrees.
    for (float y : {3.0f, 1.0f})
        Add("affin 3 x " + std::to_string(y) + " 45 degrees", [y](FZScene& s, int i, FEditArea& a) {
            FZEffectAffin e;
            e.SetAngle(45.0f);
            e.SetScale(3.0f, y, 1.0f);
            return ByAffectedRect(s, i, a, e, false);
        });
    // ﾊﾟｰｽ: of the sliders' ends and middles, the settings whose result is the largest the
    // area limit (16 times the canvas) lets through.
    Add("perspective", [](FZScene& s, int i, FEditArea& a) {
        FZPart& part = PartOf(s, i);
        const int64_t limit = 16 * static_cast<int64_t>(part.GetWidth()) * part.GetHeight();
        FZEffectPerspective best;
        int64_t bestArea = -1;
        for (float ax : {-60.0f, 0.0f, 60.0f})
            for (float ay : {-60.0f, 0.0f, 60.0f})
                for (float az : {0.0f, 45.0f, 90.0f})
                    for (float scale : {0.25f, 0.5f, 1.0f, 2.0f})
                        for (float strength : {0.0f, 1.0f}) {
                            FZEffectPerspective e;
                            e.Set(ax, ay, az, scale, strength);
                            FRect box = FEditArea::kEmptyRect;
                            e.GetAffectedRect(part, box);
                            const int64_t area = (static_cast<int64_t>(box.right) - box.left + 1) *
                                                 (static_cast<int64_t>(box.bottom) - box.top + 1);
                            if (area <= limit && area > bestArea) {
                                bestArea = area;
                                best.Set(ax, ay, az, scale, strength);
                            }
                        }
        return ByAffectedRect(s, i, a, best, false);
    });
    Add("motion_blur directional", [](FZScene& s, int i, FEditArea& a) {
        FZEffectMotionBlur e;
        e.SetDirectional(1.0f, 315.0f, 1.0f, 0.0f);
        e.SetStep(1.0f);
        e.SetSmoothing(10);
        return ByAffectedRect(s, i, a, e, false);
    });
    Add("motion_blur rotational", [](FZScene& s, int i, FEditArea& a) {
        FZEffectMotionBlur e;
        e.SetRotational(180.0f, 1.0f, 0.0f);
        e.SetStep(1.0f);
        e.SetSmoothing(10);
        return ByAffectedRect(s, i, a, e, false);
    });
    Add("color->z scale 10", [](FZScene& s, int i, FEditArea&) {
        FZEffectColor2Z e;
        e.SetScale(10.0f);
        e.SetMode(1);
        return e.Apply(PartOf(s, i)) == -2 ? -2 : 0;
    });
    Add("color->rate", [](FZScene& s, int i, FEditArea& a) {
        FZEffectColor2Rate e;
        e.SetMode(3);
        e.SetStrength(1.0f);
        const int code = e.Apply(PartOf(s, i));
        a.FitToContent(PartOf(s, i));
        return code == -2 ? code : 0;
    });
    for (int grain : {1, 9})
        Add("zarazara grain " + std::to_string(grain), [grain](FZScene& s, int i, FEditArea&) {
            FZEffectZarazara e;
            e.SetAmplitude(16 * 0.0625f * 0.4f);
            e.SetGrain(grain);
            e.SetPattern(0);
            e.SetBrightnessWeight(1);
            return e.Apply(PartOf(s, i)) == -2 ? -2 : 0;
        });
    for (bool concentric : {false, true})
        Add(std::string("suji ") + (concentric ? "concentric" : "straight"),
            [concentric](FZScene& s, int i, FEditArea&) {
                FZEffectSuji e;
                if (concentric)
                    e.SetConcentric(0.0f, 32 * 0.03125f * 0.1f);
                else
                    e.SetStraight(37.0f, 1.0f, 32 * 0.03125f * 0.2f);
                FRect box = FEditArea::kEmptyRect;
                PartOf(s, i).GetImage().GetBoundingRect(box);
                return e.ApplyInRect(PartOf(s, i), box) == -2 ? -2 : 0;
            });
    for (int size : {1, 32})
        Add("hole size " + std::to_string(size), [size](FZScene& s, int i, FEditArea&) {
            FZEffectHole e;
            e.Set(size / 1.5f, size * 1.5f, 1.0f, 0.7f);
            e.SetDensity(1.0f);
            return e.Apply(PartOf(s, i)) == -2 ? -2 : 0;
        });
    for (int size : {1, 50})
        Add("dekoboko size " + std::to_string(size), [size](FZScene& s, int i, FEditArea&) {
            FZEffectNamerakaAndDekoboko e;
            e.Set(static_cast<float>(size), 0.5f, 1.0f, 1);
            return e.Apply(PartOf(s, i)) == -2 ? -2 : 0;
        });
    Add("sand_slide all directions", [](FZScene& s, int i, FEditArea& a) {
        FZEffectSandSlide e;
        const float k[9] = {0.125f, 0.125f, 0.125f, 0.125f, 1.0f, 0.125f, 0.125f, 0.125f, 0.125f};
        e.Set(1.0f, 1, k);
        const int code = a.GrowBy(PartOf(s, i), 1, 1, 1, 1);
        return code != 0 ? code : e.Apply(PartOf(s, i));
    });
    // ﾄﾞｯﾄﾊﾟﾀｰﾝ: size 50 at the spacing the page hands over for spacing 1 (the dots pile at
    // most 8 deep: 7), and size 1 at spacing 1, each layout, the star.
    for (int size : {50, 1})
        for (int layout : {0, 1, 2})
            Add("sphere_block size " + std::to_string(size) + " layout " + std::to_string(layout),
                [size, layout](FZScene& s, int i, FEditArea& a) {
                    FZEffectSphereBlock e;
                    e.Set(25, static_cast<float>(size), 1.0f, size == 50 ? 7.0f : 1.0f, layout == 1,
                          0.75f, 1, 0);
                    e.SetJitter(1.0f, 1.0f);
                    e.SetAutoSize(layout != 2);
                    e.SetOutline(layout == 2);
                    return ByAffectedRect(s, i, a, e, false);
                });
    // 棒: width 50 at the spacing the page hands over for spacing 1 (the bars lie at most 16
    // deep: 4), and width 1 at spacing 1, every direction, split.
    for (int size : {50, 1})
        for (int direction : {0, 2, 3, 4})
            Add("bar width " + std::to_string(size) + " direction " + std::to_string(direction),
                [size, direction](FZScene& s, int i, FEditArea& a) {
                    FZEffectBar e;
                    e.Set(direction, static_cast<float>(size), size == 50 ? 4.0f : 1.0f, 0, 0);
                    e.SetRoundTips(1);
                    e.SetSplit(1, 1.0f, 0.5f);
                    return ByAffectedRect(s, i, a, e, false);
                });
    // 敷石模様: spacing 4, every layout, the rings, the widest joint.
    for (int layout : {1, 2, 3, 4})
        Add("cell_pattern layout " + std::to_string(layout),
            [layout](FZScene& s, int i, FEditArea& a) {
                FZEffectCellPattern e;
                e.Set(layout, 4.0f, 1.0f);
                e.SetSmooth(1);
                e.SetShowPerPattern(1);
                e.SetShape(8, 1.0f, 0, 1.0f);
                FColor joint;
                joint.Set(0.2f, 0.3f, 0.4f);
                e.SetJoint(0.4f, joint, 1.0f);
                return OwnMargins(s, i, a, e);
            });
    // 金網: what the page hands over at its ends: lines of at most 20 pixels at least their width
    // apart, an outline of at most 20, both diagonals and both directions.
    struct NetCase {
        int pattern;
        float pitch, width, outline;
    };
    for (const NetCase c : {NetCase{14, 20, 20, 20}, NetCase{13, 20, 20, 20},
                            NetCase{14, 100, 20, 20}, NetCase{14, 2, 2, 20}, NetCase{14, 2, 1, 1}})
        Add("net pattern " + std::to_string(c.pattern) + " pitch " + std::to_string(int(c.pitch)) +
                " width " + std::to_string(int(c.width)) + " outline " +
                std::to_string(int(c.outline)),
            [c](FZScene& s, int i, FEditArea& a) {
                FZEffectNet e;
                e.SetPattern(c.pattern);
                e.SetPitch(c.pitch);
                e.SetHeight(1.0f);
                e.SetLineWidth(c.width);
                e.SetOutlineWidth(c.outline);
                return OwnMargins(s, i, a, e);
            });
    // ﾎﾟﾘｺﾞﾝ化: the smallest grid, refined, lines of typed widths up to 99999999.
    for (float width : {0.25f, 10.0f, 100.0f, 99999999.0f})
        Add("polygon grid 5 width " + std::to_string(width),
            [width](FZScene& s, int i, FEditArea& a) {
                FZEffectPolygon e;
                e.SetGridSize(5);
                e.SetRefinePasses(1);
                e.SetDeform(1);
                e.SetEdgeMode(1);
                const uchar red[3] = {200, 20, 20};
                e.SetEdgeLine(width, red);
                return OwnMargins(s, i, a, e);
            });
}

void AddColouring()
{
    for (int type : {0, 2, 4})
        Add(
            "gradation type " + std::to_string(type),
            [type](FZScene& s, int i, FEditArea&) {
                FZEffectGradation e;
                e.SetColors(7, kPalette);
                e.SetType(type);
                e.SetRepeat(50);
                e.SetSwirlTurns(2147483647);
                e.SetAngle(45.0f);
                return e.Apply(PartOf(s, i));
            },
            true);
    for (float block : {1.0f, 256.0f})
        for (int shape : {0, 1, 2, 3})
            Add(
                "tile block " + std::to_string(int(block)) + " shape " + std::to_string(shape),
                [block, shape](FZScene& s, int i, FEditArea&) {
                    FZEffectTile e;
                    e.SetColors(7, kPalette);
                    e.SetShape(shape);
                    e.SetBlockSize(block, block);
                    e.SetJointWidth(2147483647.0f);
                    e.SetAngle(30.0f);
                    e.SetCorner(1, 1.0f);
                    return e.Apply(PartOf(s, i));
                },
                true);
    for (float interval : {-2147483648.0f, 1.0f, 2147483647.0f})
        for (int direction : {3, 6})
            Add(
                "stripe interval " + std::to_string(interval) + " direction " +
                    std::to_string(direction),
                [interval, direction](FZScene& s, int i, FEditArea&) {
                    FZEffectStripe e;
                    e.SetColors(7, kPalette);
                    e.SetInterval(interval);
                    e.SetDirection(direction);
                    e.SetProfile(2);
                    e.SetWidthRatio(1.0f);
                    e.SetCrossingBrightness(1.0f);
                    return e.Apply(PartOf(s, i));
                },
                true);
    // 等値線模様: 10 points (the page's most), the narrowest isolines and most rays typed.
    struct DensityCase {
        int type, points;
        float isoline;
        int rays;
    };
    for (const DensityCase c :
         {DensityCase{4, 10, 1, 2147483647}, DensityCase{9, 10, 1, 60}, DensityCase{10, 10, 1, 60},
          DensityCase{11, 10, 1, 60}, DensityCase{12, 10, 2, 60}, DensityCase{15, 10, 2, 60}})
        Add(
            "density type " + std::to_string(c.type) + " points " + std::to_string(c.points),
            [c](FZScene& s, int i, FEditArea&) {
                FZEffectDensityPattern e;
                e.SetColors(7, kPalette);
                e.SetType(c.type);
                e.SetReferencePointCount(c.points);
                e.SetIsolineWidth(c.isoline);
                e.SetRayCount(c.rays);
                e.SetBorderWidth(1.0f);
                e.SetBorderStyle(3);
                e.SetRoughness(1.0f);
                e.SetSwirl(1.0f);
                e.SetImageSize(1);
                FDib picture;
                if (c.type == 15) {
                    picture.Create(640, 480, 3, 0);
                    for (int k = 0; k < picture.GetDataSize(); ++k)
                        picture.GetData()[k] = static_cast<unsigned char>(k * 7);
                    e.SetImage(picture);
                }
                return e.Apply(PartOf(s, i));
            },
            true);
    for (float scale : {0.01f, 5.0f})
        Add(
            "image_mapping scale " + std::to_string(scale),
            [scale](FZScene& s, int i, FEditArea&) {
                FDib picture;
                picture.Create(1024, 768, 3, 0);
                for (int k = 0; k < picture.GetDataSize(); ++k)
                    picture.GetData()[k] = static_cast<unsigned char>(k * 13);
                FZMapping mapping;
                mapping.SetImage(picture);
                mapping.SetScale(scale);
                mapping.SetAngle(30.0f);
                FZPart& part = PartOf(s, i);
                FRect box = FEditArea::kEmptyRect;
                part.GetImage().GetBoundingRect(box);
                int code = part.ApplyMapping(box, mapping);
                if (code == 0) code = part.DrapeColors(2.0f, 2.0f);
                return code;
            },
            true);
    Add(
        "color_bokashi", [](FZScene& s, int i, FEditArea&) { return PartOf(s, i).BlurColor(1); },
        true);
}

// The frame dialog's frames around the sheet at band widths 999 and 1 with 4 sub-pixels, the
// tube in 5 rows of waves, the twist at its shortest wavelength, the bars at their widest and
// most numerous, the picture frame at its steepest tilt.
void AddFrames()
{
    for (int type : {0, 1, 2, 3})
        for (int width : {999, 1})
            Add("frame type " + std::to_string(type) + " width " + std::to_string(width),
                [type, width](FZScene& s, int, FEditArea&) {
                    FZCreateFrame record;
                    record.SetType(type);
                    record.SetFrameWidth(width);
                    record.SetSubPixels(4);
                    record.SetClipBaseSheet(1);
                    record.GetTube().SetRows(5, 1);
                    record.GetTube().SetWave(0.5f, 0.9f);
                    record.GetTube().SetCornerRound(4.0f);
                    record.GetTwist().SetWavelength(0.1f);
                    record.GetTwist().SetCornerRound(4.0f);
                    const int widths[2] = {200, 200}, counts[2] = {6, 6}, margins[2] = {0, 0};
                    record.GetBar().SetWidths(widths);
                    record.GetBar().SetCounts(counts);
                    record.GetBar().SetMargins(margins);
                    record.GetPicture().SetTilt(89.0f);
                    record.SetSize(s.GetWidth(), s.GetHeight());
                    FZPart frame;
                    int code = record.Create(frame);
                    if (code != 0) return code;
                    frame.SetPos(0, 0);
                    const int index = s.AppendPart(frame);
                    if (index < 0) return index;
                    FZPart cut;
                    code = cut.Copy(*s.GetPart(0));
                    if (code == 0) code = record.ClipBaseSheet(cut, *s.GetPart(index));
                    if (code == 0) s.GetPart(0)->Swap(cut);
                    return code;
                });
}

// What a case measured, for the summary.
struct Result {
    std::string name;
    double seconds = 0.0;    // the whole request
    double effectNs = 0.0;   // the operation alone
    uint64_t work = 0;
    uint64_t unitCost = 1;  // what a counted unit of the request weighs (WorkUnitCost)
    bool refused = false;
};

std::vector<std::vector<Result>>& Results()
{
    static std::vector<std::vector<Result>> results;
    return results;
}

// The program's key of the request a case stands for: its name's first word.
std::string RequestKey(const std::string& caseName)
{
    const std::string word = caseName.substr(0, caseName.find(' '));
    return word == "density" ? "density_pattern" : word;
}

void RunCase(benchmark::State& state, const Case& c, const Sheet& sheet, Result& result)
{
    const RandomTickSource previousTick = SetRandomTickSource(&PinnedTick);
    int code = 0;
    uint64_t work = 0;
    bool refused = false;
    double effectNs = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<FZScene>();
        int index = MakeSheet(*scene, sheet);
        ResetWorkCount();
        // As the program does when a request starts: the toolkit's drawing of the text part
        // leaves the vector registers' upper halves in use.
        ClearUpperVectorState();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        FBoundedWork bounded(WorkUnitCost(RequestKey(c.name).c_str()));
        FEditArea area;
        area.NoteOldRect(*scene, index);
        const auto operationStart = std::chrono::steady_clock::now();
        code = c.operation(*scene, index, area);
        effectNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() -
                                                             operationStart)
                       .count();
        refused = code == kWorkBoundCode || WorkPastBound();
        if (code == 0 && !refused) {
            index = std::min(index, scene->GetPartCount() - 1);
            if (!c.colouring) scene->PreparePart(index);
            scene->ShadePart(index);
            FRect update = FEditArea::kEmptyRect;
            area.GetUpdateRect(*scene, index, update);
            scene->RenderRect(update);
        }
        work = GetWorkCount();
        result.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["code"] = code;
    state.counters["work"] = static_cast<double>(work);
    state.counters["refused"] = refused ? 1 : 0;
    state.counters["ns/unit"] =
        work > 0 ? effectNs / static_cast<double>(work * WorkUnitCost(RequestKey(c.name).c_str()))
                 : 0.0;
    result.work = work;
    result.unitCost = WorkUnitCost(RequestKey(c.name).c_str());
    result.refused = refused;
    result.effectNs = effectNs;
    SetRandomTickSource(previousTick);
}

// The cases whose count is too small for their time to stand for the count's rate: their time
// is mostly fixed work the count leaves out.
constexpr uint64_t kRateFloor = uint64_t(1) << 24;
constexpr int kSlowestShown = 8;

// Prints every case as the console does, then for each sheet the slowest cases, and the slowest
// time a counted unit takes.
class SlowestReporter : public benchmark::ConsoleReporter {
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        double slowestRate = 0.0;
        std::string slowestRateName;
        for (size_t s = 0; s < Results().size(); ++s) {
            std::vector<Result> ran;
            for (const Result& r : Results()[s])
                if (r.seconds > 0.0) ran.push_back(r);
            if (ran.empty()) continue;
            std::sort(ran.begin(), ran.end(),
                      [](const Result& a, const Result& b) { return a.seconds > b.seconds; });
            std::printf("\nslowest on %s:\n", Sheets()[s]->name.c_str());
            for (size_t i = 0; i < ran.size() && i < kSlowestShown; ++i)
                std::printf("  %8.2f s  %-8s %s\n", ran[i].seconds,
                            ran[i].refused ? "refused" : "done", ran[i].name.c_str());
            double slowestDone = 0.0;
            for (const Result& r : ran)
                if (!r.refused) slowestDone = std::max(slowestDone, r.seconds);
            std::printf("  slowest done: %.2f s\n", slowestDone);
            std::printf("work and rate on %s:\n", Sheets()[s]->name.c_str());
            for (const Result& r : Results()[s]) {
                if (r.seconds <= 0.0) continue;
                // The time of a weighed unit: the count times what a unit of the request weighs.
                const uint64_t weighed = r.work * r.unitCost;
                const double rate = weighed > 0 ? r.effectNs / static_cast<double>(weighed) : 0.0;
                std::printf("  %14llu units x %2llu %8.3f ns/unit  %s\n",
                            static_cast<unsigned long long>(r.work),
                            static_cast<unsigned long long>(r.unitCost), rate, r.name.c_str());
                if (weighed >= kRateFloor && rate > slowestRate) {
                    slowestRate = rate;
                    slowestRateName = r.name;
                }
            }
        }
        if (slowestRate > 0.0)
            std::printf("\nslowest rate: %.3f ns/unit (%s); the bound %llu units takes %.1f s at "
                        "it; 10 s at it is %.0f units\n",
                        slowestRate, slowestRateName.c_str(),
                        static_cast<unsigned long long>(GetWorkBound()),
                        slowestRate * static_cast<double>(GetWorkBound()) * 1e-9,
                        10e9 / slowestRate);
    }
};

int g_exit = 0;

class BenchApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        // KORVEL_BENCH_WORK_BOUND sets another bound, to measure the rates of cases the
        // program's bound refuses.
        if (const char* bound = std::getenv("KORVEL_BENCH_WORK_BOUND"))
            SetWorkBoundForTests(std::strtoull(bound, nullptr, 10));
        // The largest sheet the program makes holds 64 Mi pixels.
        AddSheet("720x480", 720, 480, 470);
        AddSheet("2000x1500", 2000, 1500, 1120);
        AddSheet("8192x8192", 8192, 8192, 5600);
        AddModeling();
        AddColouring();
        AddFrames();
        Results().resize(Sheets().size());
        for (size_t s = 0; s < Sheets().size(); ++s) {
            Sheet& sheet = *Sheets()[s];
            Results()[s].resize(Cases().size());
            for (size_t i = 0; i < Cases().size(); ++i) {
                const Case& c = Cases()[i];
                Result& result = Results()[s][i];
                result.name = sheet.name + "/" + c.name;
                // The sheet's text is drawn only when one of its cases runs.
                benchmark::RegisterBenchmark(result.name.c_str(),
                                             [&c, &sheet, &result](benchmark::State& state) {
                                                 if (sheet.text.GetWidth() <= 0 &&
                                                     !MakeText(sheet)) {
                                                     state.SkipWithError("no text part");
                                                     return;
                                                 }
                                                 RunCase(state, c, sheet, result);
                                             })
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
            }
        }
        SlowestReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        return FALSE;
    }
    int ExitInstance() override { return g_exit; }
};

BenchApp theApp;

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    AfxWinMain(argc, argv);
    return g_exit;
}
