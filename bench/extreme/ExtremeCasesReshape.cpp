// The requests that reshape the whole part or its outline.
#include "ExtremeCases.h"

#include <string>

#include "FDib.h"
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
#include "FZMapping.h"

namespace extreme {

namespace {

// Each request as the program runs it, from the settings its page hands over.

// 膨張: strength (the slider's tenth), the pass count (0: the automatic count), the colour mask.
Operation Baloon(float pressure, int passes, int mask)
{
    return [=](FZScene& s, int i, FEditArea&) {
        FZEffectBaloon e;
        float p, tension;
        int n;
        e.Get(p, tension, n);
        e.Set(pressure, tension, passes);
        e.SetColorMask(mask);
        return e.Apply(PartOf(s, i));
    };
}

// ｽﾛｰﾌﾟ: start, slope width, angle, hollow top (inside only), curve type, inside or outside.
Operation Convex(float start, float slope, float angle, float top, int type, bool inside)
{
    return [=](FZScene& s, int i, FEditArea& a) {
        FProfileCurve curve;
        SlopeProfile(curve, start, slope, angle, inside ? top : 0.0f, type, inside);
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
    };
}

// 曲げる: the page's direction (the axis lies across it), strength, kept length, crease.
Operation Bend(float direction, float strength, int keep, bool crease)
{
    return [=](FZScene& s, int i, FEditArea& a) {
        FZEffectBend e;
        e.Set(keep, direction + 90.0f, crease ? 45.0f : 0.0f, strength);
        const int code = e.Apply(PartOf(s, i));
        a.FitToContent(PartOf(s, i));
        return code == -2 ? code : 0;
    };
}

Operation Twist(float left, float centre, float right)
{
    return [=](FZScene& s, int i, FEditArea& a) {
        FZEffectTwist e;
        e.Set(0, left, centre, right);
        const int code = e.Apply(PartOf(s, i));
        a.FitToContent(PartOf(s, i));
        return code == -2 ? code : 0;
    };
}

Operation PutOn(float smoothness)
{
    return [=](FZScene& s, int i, FEditArea& a) {
        FZEffectPutOn e;
        e.SetSmoothness(smoothness);
        const int code = e.Apply(i, s);
        a.FitToContent(PartOf(s, i));
        return code;
    };
}

Operation Cut(float depth, float direction, float tilt)
{
    return [=](FZScene& s, int i, FEditArea&) {
        const int code = PartOf(s, i).GetImage().CutByPlane(depth, direction, tilt, 0);
        return code == -2 ? code : 0;
    };
}

// ﾎﾟｯﾌﾟｱｯﾌﾟ: the height and the end scale as typed.
Operation Projection(float height, float scale)
{
    return [=](FZScene& s, int i, FEditArea& a) {
        FZEffectProjection e;
        e.Set(-2.0f, -20.0f, height, scale);
        return ByAffectedRect(s, i, a, e, false);
    };
}

// 輪郭加工.
Operation Fatten(int width)
{
    return [=](FZScene& s, int i, FEditArea& a) {
        int code = GrowAll(s, i, a, width);
        if (code == 0) code = PartOf(s, i).GetImage().Grow(width);
        a.FitToContent(PartOf(s, i));
        return code;
    };
}

Operation Thin(int width)
{
    return [=](FZScene& s, int i, FEditArea& a) {
        const int code = PartOf(s, i).GetImage().Shrink(width);
        a.FitToContent(PartOf(s, i));
        return code;
    };
}

Operation Jag(int size, float strength)
{
    return [=](FZScene& s, int i, FEditArea& a) {
        int code = GrowAll(s, i, a, size);
        if (code == 0) code = PartOf(s, i).GetImage().RoughenEdge(size, strength);
        a.FitToContent(PartOf(s, i));
        return code;
    };
}

Operation Round(int count)
{
    return [=](FZScene& s, int i, FEditArea& a) {
        FZEffectOutlineRound e;
        e.SetCount(count);
        int code = GrowAll(s, i, a, count);
        if (code == 0) code = e.Apply(PartOf(s, i));
        a.FitToContent(PartOf(s, i));
        return code;
    };
}

Operation Extract(int inner, int outer)
{
    return [=](FZScene& s, int i, FEditArea& a) {
        FZEffectOutlineExtract e;
        e.Set(inner, outer);
        int code = GrowAll(s, i, a, outer);
        if (code == 0) code = e.Apply(PartOf(s, i));
        a.FitToContent(PartOf(s, i));
        return code;
    };
}

Operation Bokashi(int width)
{
    return [=](FZScene& s, int i, FEditArea& a) {
        FZEffectOutlineBokashi e;
        e.Set(width, 1, 1, 1, 1, 1, 1);
        const int code = GrowAll(s, i, a, width);
        return code != 0 ? code : e.Apply(PartOf(s, i));
    };
}

// 拡大/回転: the scales (1 is 100 %) and the angle.
Operation Affin(float x, float y, float angle)
{
    return [=](FZScene& s, int i, FEditArea& a) {
        FZEffectAffin e;
        e.SetAngle(angle);
        e.SetScale(x, y, 1.0f);
        return ByAffectedRect(s, i, a, e, false);
    };
}

Operation Perspective(float ax, float ay, float az, float scale, float strength)
{
    return [=](FZScene& s, int i, FEditArea& a) {
        FZEffectPerspective e;
        e.Set(ax, ay, az, scale, strength);
        return ByAffectedRect(s, i, a, e, false);
    };
}

// ﾓｰｼｮﾝﾌﾞﾛｰ, straight: length (the slider's tenth), direction, the end height, step, smoothing.
Operation Straight(float length, float direction, float endHeight, float step, int smoothing)
{
    return [=](FZScene& s, int i, FEditArea& a) {
        FZEffectMotionBlur e;
        e.SetDirectional(length, direction, endHeight, 0.0f);
        e.SetStep(step);
        e.SetSmoothing(smoothing);
        return ByAffectedRect(s, i, a, e, false);
    };
}

Operation Turned(float angle, float endHeight, float step, int smoothing)
{
    return [=](FZScene& s, int i, FEditArea& a) {
        FZEffectMotionBlur e;
        e.SetRotational(angle, endHeight, 0.0f);
        e.SetStep(step);
        e.SetSmoothing(smoothing);
        return ByAffectedRect(s, i, a, e, false);
    };
}

Operation ColorToZ(float scale, int mode)
{
    return [=](FZScene& s, int i, FEditArea&) {
        FZEffectColor2Z e;
        e.SetScale(scale);
        e.SetMode(mode);
        return e.Apply(PartOf(s, i)) == -2 ? -2 : 0;
    };
}

// 色→透過率: the mode and the slider's fraction (the range's top, or the strength).
Operation ColorToRate(int mode, float value)
{
    return [=](FZScene& s, int i, FEditArea& a) {
        FZEffectColor2Rate e;
        e.SetMode(mode);
        if (mode <= 1)
            e.SetRange(0.0f, value);
        else
            e.SetStrength(value);
        const int code = e.Apply(PartOf(s, i));
        a.FitToContent(PartOf(s, i));
        return code == -2 ? code : 0;
    };
}

// ざらざら: the amplitude's slider position, grain and pattern.
Operation Zarazara(int amplitude, int grain, int pattern)
{
    return [=](FZScene& s, int i, FEditArea&) {
        FZEffectZarazara e;
        e.SetAmplitude(amplitude * 0.0625f * 0.4f);
        e.SetGrain(grain);
        e.SetPattern(pattern);
        e.SetBrightnessWeight(1);
        return e.Apply(PartOf(s, i)) == -2 ? -2 : 0;
    };
}

// 筋: straight at an angle with the depth's slider position, or concentric at the spacing's and
// the depth's slider positions.
Operation Suji(bool concentric, float angle, int spacing, int depth)
{
    return [=](FZScene& s, int i, FEditArea&) {
        FZEffectSuji e;
        if (concentric)
            e.SetConcentric(spacing * 0.5f, depth * 0.03125f * 0.1f);
        else
            e.SetStraight(angle, 1.0f, depth * 0.03125f * 0.2f);
        FRect box = FEditArea::kEmptyRect;
        PartOf(s, i).GetImage().GetBoundingRect(box);
        return e.ApplyInRect(PartOf(s, i), box) == -2 ? -2 : 0;
    };
}

// 砂: the grain's slider position, the eight directions outward or inward.
Operation SandSlide(int grain, bool inward)
{
    return [=](FZScene& s, int i, FEditArea& a) {
        FZEffectSandSlide e;
        const float k = inward ? -0.125f : 0.125f;
        const float kernel[9] = {k, k, k, k, 1.0f, k, k, k, k};
        e.Set(grain * 0.0625f, 1, kernel);
        const int g = inward ? 0 : 1;
        const int code = a.GrowBy(PartOf(s, i), g, g, g, g);
        return code != 0 ? code : e.Apply(PartOf(s, i));
    };
}

}  // namespace

void AddReshapeCases()
{
    constexpr Level kD = Level::kDefault, kM = Level::kMiddle, kE = Level::kExtreme;

    // 横反転 and 縦反転: no settings.
    Add("reverse_x",
        [](FZScene& s, int i, FEditArea&) {
            PartOf(s, i).ReverseX();
            return 0;
        },
        false, kD);
    Add("reverse_y",
        [](FZScene& s, int i, FEditArea&) {
            PartOf(s, i).ReverseY();
            return 0;
        },
        false, kD);

    // 膨張: the page starts at strength 5 of 10 and the middle range (5 passes), unmasked.
    Add("baloon strength 0.5 passes 5", Baloon(0.5f, 5, 0), false, kD);
    Add("baloon strength 0.8 passes 5 masked", Baloon(0.8f, 5, 1), false, kM);
    Add("baloon strength 0.5 passes auto", Baloon(0.5f, 0, 0), false, kM);
    // At its ends: strength 1, the three ranges, with the colour mask.
    for (int passes : {0, 5, 1})
        Add("baloon passes " + std::to_string(passes), Baloon(1.0f, passes, 1), false, kE);

    // ｽﾛｰﾌﾟ: the page starts inside, straight, start 0, slope 4 at 45 degrees; the middle is
    // start 25, slope 50 at 45 degrees, top 50; the ends start 50, slope 100 at 85 degrees,
    // top 100, every type.
    Add("convex inside", Convex(0, 4, 45, 0, 0, true), false, kD);
    Add("convex outside", Convex(0, 4, 45, 0, 0, false), false, kD);
    for (bool inside : {true, false})
        Add(std::string("convex middle type 1") + (inside ? " inside" : " outside"),
            Convex(25, 50, 45, 50, 1, inside), false, kM);
    for (int type : {0, 1, 4})
        for (bool inside : {true, false})
            Add(std::string("convex type ") + std::to_string(type) +
                    (inside ? " inside" : " outside"),
                Convex(50, 100, 85, 100, type, inside), false, kE);

    // 曲げる: the page starts at 90 degrees, strength 5 of 10.
    Add("fit_curve strength 0.5", Bend(90.0f, 0.5f, 0, false), false, kD);
    Add("fit_curve strength 0.5 kept length crease", Bend(45.0f, 0.5f, 1, true), false, kM);
    Add("fit_curve strength 1", Bend(180.0f, 1.0f, 1, true), false, kE);

    // ねじる: the page starts at -45, 0 and 45 degrees.
    Add("twist 45", Twist(-45.0f, 0.0f, 45.0f), false, kD);
    Add("twist 360", Twist(-360.0f, 0.0f, 360.0f), false, kM);
    Add("twist 720", Twist(-720.0f, 720.0f, -720.0f), false, kE);

    // 乗せる: the page starts at smoothness 1 of 10.
    Add("puton smoothness 0.1", PutOn(0.1f), false, kD);
    Add("puton smoothness 0.5", PutOn(0.5f), false, kM);
    Add("puton smoothness 1", PutOn(1.0f), false, kE);

    // 切断: the page starts level at depth 0.5; tilted 22 and 45 degrees deeper in.
    Add("cut depth 0.5 level", Cut(0.5f, 0.0f, 0.0f), false, kD);
    Add("cut depth 25 tilt 22", Cut(25.0f, 45.0f, -22.0f), false, kM);
    Add("cut depth 50 tilt 45", Cut(50.0f, 45.0f, -45.0f), false, kE);

    // ﾎﾟｯﾌﾟｱｯﾌﾟ: the page starts at height 10 and scale 1.0; the ends are height 100 and the
    // scale as typed up to the page's largest 2.
    Add("projection height 10 scale 1", Projection(10.0f, 1.0f), false, kD);
    Add("projection height 50 scale 1.5", Projection(50.0f, 1.5f), false, kM);
    for (float scale : {1.0f, 2.0f})
        Add("projection scale " + std::to_string(scale), Projection(100.0f, scale), false, kE);

    // 輪郭加工: the page starts at 1 for fatten, thin and jag (strength 4 of 8) and at 5 for
    // round; the middle is half the ends (50 passes, size 50, roundness 30).
    Add("outline_reshape_fatten 1", Fatten(1), false, kD);
    Add("outline_reshape_fatten 25", Fatten(25), false, kM);
    Add("outline_reshape_fatten 50", Fatten(50), false, kE);
    Add("outline_reshape_thin 1", Thin(1), false, kD);
    Add("outline_reshape_thin 25", Thin(25), false, kM);
    Add("outline_reshape_thin 50", Thin(50), false, kE);
    Add("outline_reshape_jag 1", Jag(1, 0.5f), false, kD);
    Add("outline_reshape_jag 25", Jag(25, 0.5f), false, kM);
    Add("outline_reshape_jag 50", Jag(50, 1.0f), false, kE);
    Add("outline_reshape_round 5", Round(5), false, kD);
    Add("outline_reshape_round 15", Round(15), false, kM);
    Add("outline_reshape_round 30", Round(30), false, kE);

    // 縁取り and 輪郭ぼかし: the pages start at 1 (inside and outside).
    Add("outline_extract 1 1", Extract(1, 1), false, kD);
    Add("outline_extract 25 25", Extract(25, 25), false, kM);
    Add("outline_extract 50 50", Extract(50, 50), false, kE);
    Add("outline_bokasi 1", Bokashi(1), false, kD);
    Add("outline_bokasi 25", Bokashi(25), false, kM);
    Add("outline_bokasi 50", Bokashi(50), false, kE);

    // 拡大/回転: the page starts at 100 % each way, unturned; the ends are 500 % (the page's
    // most) each way and one way, turned 45 degrees.
    Add("affin 1 x 1 0 degrees", Affin(1.0f, 1.0f, 0.0f), false, kD);
    Add("affin 2 x 2 30 degrees", Affin(2.0f, 2.0f, 30.0f), false, kM);
    for (float y : {5.0f, 1.0f})
        Add("affin 5 x " + std::to_string(y) + " 45 degrees", Affin(5.0f, y, 45.0f), false, kE);

    // ﾊﾟｰｽ: the page starts unturned at scale 100 and strength 80.
    Add("perspective 0 0 0 scale 1 strength 0.8", Perspective(0, 0, 0, 1.0f, 0.8f), false, kD);
    Add("perspective 30 -30 45 scale 1 strength 0.5", Perspective(30, -30, 45, 1.0f, 0.5f), false,
        kM);
    // Of the sliders' ends and middles, the settings whose result is the largest the area limit
    // (16 times the canvas) lets through.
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

    // ﾓｰｼｮﾝﾌﾞﾛｰ: the page starts straight toward 315 degrees at length 5 of 10, step 5,
    // smoothing 1, the height falling off; turned, 30 degrees. The ends: length 10 of 10 (or
    // half a turn) at step 1 and smoothing 10.
    Add("motion_blur directional length 0.5 step 5", Straight(0.5f, 315.0f, 0.0f, 5.0f, 1), false,
        kD);
    Add("motion_blur rotational 30 step 5", Turned(30.0f, 0.0f, 5.0f, 1), false, kD);
    Add("motion_blur directional length 0.5 step 2", Straight(0.5f, 0.0f, 1.0f, 2.0f, 5), false,
        kM);
    Add("motion_blur rotational 90 step 2", Turned(90.0f, 1.0f, 2.0f, 5), false, kM);
    Add("motion_blur directional", Straight(1.0f, 315.0f, 1.0f, 1.0f, 10), false, kE);
    Add("motion_blur rotational", Turned(180.0f, 1.0f, 1.0f, 10), false, kE);

    // 色→高さ: the page starts at scale 1 by brightness.
    Add("color->z scale 1", ColorToZ(1.0f, 0), false, kD);
    Add("color->z scale 5 edges", ColorToZ(5.0f, 1), false, kM);
    Add("color->z scale 10", ColorToZ(10.0f, 1), false, kE);
    // 色→透過率: the page starts darker-is-clearer over the whole range.
    Add("color->rate darker", ColorToRate(0, 1.0f), false, kD);
    Add("color->rate lighter 0.5", ColorToRate(1, 0.5f), false, kM);
    Add("color->rate", ColorToRate(3, 1.0f), false, kE);

    // ざらざら: the page starts at amplitude 8 of 16, grain 1, dots.
    Add("zarazara grain 1 amplitude 8", Zarazara(8, 1, 0), false, kD);
    Add("zarazara grain 5 streaks", Zarazara(12, 5, 1), false, kM);
    for (int grain : {1, 9})
        Add("zarazara grain " + std::to_string(grain), Zarazara(16, grain, 0), false, kE);

    // 筋: the page starts straight and level at depth 16 of 32, concentric at spacing 2 of 10
    // and depth 6 of 32.
    Add("suji straight level", Suji(false, 0.0f, 0, 16), false, kD);
    Add("suji concentric spacing 2", Suji(true, 0.0f, 2, 6), false, kD);
    Add("suji straight 45 degrees", Suji(false, 45.0f, 0, 24), false, kM);
    Add("suji concentric spacing 5", Suji(true, 0.0f, 5, 16), false, kM);
    Add("suji straight", Suji(false, 37.0f, 0, 32), false, kE);
    Add("suji concentric", Suji(true, 0.0f, 1, 32), false, kE);

    // 砂: the page starts at grain 8 of 16, all eight directions outward.
    Add("sand_slide grain 8 outward", SandSlide(8, false), false, kD);
    Add("sand_slide grain 8 inward", SandSlide(8, true), false, kM);
    Add("sand_slide all directions", SandSlide(16, false), false, kE);
}

}  // namespace extreme
