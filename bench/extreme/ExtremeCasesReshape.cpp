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

void AddReshapeCases()
{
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
    Add("sand_slide all directions", [](FZScene& s, int i, FEditArea& a) {
        FZEffectSandSlide e;
        const float k[9] = {0.125f, 0.125f, 0.125f, 0.125f, 1.0f, 0.125f, 0.125f, 0.125f, 0.125f};
        e.Set(1.0f, 1, k);
        const int code = a.GrowBy(PartOf(s, i), 1, 1, 1, 1);
        return code != 0 ? code : e.Apply(PartOf(s, i));
    });
}

}  // namespace extreme
