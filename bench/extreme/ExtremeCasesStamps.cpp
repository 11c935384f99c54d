// The requests that stamp, draw or sample many small shapes over the part.
#include <string>

#include "ExtremeCases.h"
#include "FColor.h"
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

// The settings of each page as its remote control hands them over, from the page's controls: the
// defaults are the controls' initial values, the middle a setting halfway along the ranges.
struct MetaballSettings {
    // The cases fill this by position, so the order must match their braces: {25, 12, 0.5f, 0.5f,
    // 0.5f, 0.5f} is size 25, spacing 12, then fusion, colour mix and the two jitters at a half
    // each. A field inserted in the middle would shift every value after it.
    float size, spacing, fusion, colourMix, sizeJitter, positionJitter;
};
// Builds a new effect for each request, so no setting carries over between cases. ByAffectedRect
// gets true as its last argument here, where the bar and sphere_block cases pass false.
int Metaball(FZScene& s, int i, FEditArea& a, const MetaballSettings& m)
{
    FZEffectMetaball e;
    // Both jitters follow the fixed 0 here, although the struct holds them last, after fusion and
    // colour mix.
    e.Set(m.size, m.spacing, 0, m.sizeJitter, m.positionJitter);
    e.SetFusion(m.fusion);
    e.SetColorMix(m.colourMix);
    e.SetSmoothOutline(1);
    return ByAffectedRect(s, i, a, e, true);
}

// The type decides which fields count: 1 uses neither gap nor ratio, 2 only the gap, 3 and 4 both.
struct Outline3DSettings {
    int type;
    float width, offset, thickness, gap, ratio;
    int kind;
};
int Outline3D(FZScene& s, int i, FEditArea& a, const Outline3DSettings& o)
{
    FZEffectOutline3D e;
    e.Set(o.type, o.width, o.offset, o.thickness, 1, 1);
    // At most one of these three runs. For type 1 none does, so the gap 30 and ratio 0.4 in the
    // default case never reach the effect.
    if (o.type == 2) e.SetDotGap(o.gap);
    if (o.type == 3) e.SetDashed(o.gap, o.ratio, 0);
    if (o.type == 4) e.SetDashDot(o.gap, o.ratio, 1.0f, 0);
    e.SetDotShape(o.kind, 5, 1.0f, 0.0f);
    return OwnMargins(s, i, a, e);
}

struct NetSettings {
    int pattern;
    float pitch, width, outline, height;
    // The switches are separate from the widths: the case at pitch 100 hands over an outline width
    // of 1 with outlineOn 0.
    int netOn, outlineOn;
};
// Sets both switches itself, unlike the net cases at the end of AddStampCases, which leave them as
// a new FZEffectNet has them.
int Net(FZScene& s, int i, FEditArea& a, const NetSettings& n)
{
    FZEffectNet e;
    e.SetPattern(n.pattern);
    e.SetPitch(n.pitch);
    e.SetHeight(n.height);
    e.SetLineWidth(n.width);
    e.SetOutlineWidth(n.outline);
    e.SetNetOn(n.netOn);
    e.SetOutlineOn(n.outlineOn);
    return OwnMargins(s, i, a, e);
}

// The case names give the codes: layout 1 is the square one and 3 the honeycomb, profile 1 the
// sphere and 2 the cone.
struct CellSettings {
    int layout;
    float spacing, jitter;
    int profile;
    float thickness, colourJitter, joint;
};
int Cells(FZScene& s, int i, FEditArea& a, const CellSettings& c)
{
    FZEffectCellPattern e;
    e.Set(c.layout, c.spacing, c.jitter);
    e.SetSmooth(1);
    e.SetShowPerPattern(0);
    e.SetShape(c.profile, c.thickness, 0, c.colourJitter);
    FColor joint;
    joint.Set(0.0f, 0.0f, 0.0f);
    // Two different things share a name here: c.joint is the number from the settings, joint the
    // local colour, black for every caller.
    e.SetJoint(c.joint, joint, 1.0f);
    return OwnMargins(s, i, a, e);
}

}  // namespace

// Registers two groups of cases. The first states its level, default or middle, with false before
// it; the second, from the metaball loops on, leaves those two arguments to Add's defaults. Loop
// values are captured by copy, because a reference would dangle once its loop step ends.
void AddStampCases()
{
    // The defaults and a middle setting of every page, and the cheap settings that a count of the
    // whole canvas refused on a large sheet.
    Add(
        "metaball",
        [](FZScene& s, int i, FEditArea& a) {
            return Metaball(s, i, a, {4, 4, 0.5f, 0.5f, 0, 0});
        },
        false, Level::kDefault);
    Add(
        "metaball size 25 spacing 12",
        [](FZScene& s, int i, FEditArea& a) {
            return Metaball(s, i, a, {25, 12, 0.5f, 0.5f, 0.5f, 0.5f});
        },
        false, Level::kMiddle);
    Add(
        "metaball size 10 spacing 5 fusion 1",
        [](FZScene& s, int i, FEditArea& a) {
            return Metaball(s, i, a, {10, 5, 1.0f, 0.5f, 0, 0});
        },
        false, Level::kMiddle);
    Add(
        "outline3d",
        [](FZScene& s, int i, FEditArea& a) {
            return Outline3D(s, i, a, {1, 5, 0, 1.0f, 30, 0.4f, 2});
        },
        false, Level::kDefault);
    Add(
        "outline3d solid width 1 thickness 0",
        [](FZScene& s, int i, FEditArea& a) {
            return Outline3D(s, i, a, {1, 1, 0, 0.0f, 30, 0.4f, 2});
        },
        false, Level::kMiddle);
    Add(
        "outline3d dots width 25 inside 25",
        [](FZScene& s, int i, FEditArea& a) {
            // The sign of the offset picks the side: -25 is what the name calls inside, +25 in the
            // next case outside.
            return Outline3D(s, i, a, {2, 25, -25, 0.5f, 50, 0.4f, 2});
        },
        false, Level::kMiddle);
    Add(
        "outline3d dashes width 25 outside 25",
        [](FZScene& s, int i, FEditArea& a) {
            return Outline3D(s, i, a, {3, 25, 25, 0.5f, 50, 0.5f, 2});
        },
        false, Level::kMiddle);
    Add(
        "hole",
        [](FZScene& s, int i, FEditArea&) {
            // Apply takes the part alone, so the edit area stays unnamed and neither
            // ByAffectedRect nor OwnMargins is involved.
            FZEffectHole e;
            // The two values lie a factor of 1.5 either side of the nominal size: 2 gives 1.33 and
            // 3, so the second is 2.25 times the first.
            e.Set(2 / 1.5f, 2 * 1.5f, 0.2f, 0.0f);
            // This is 0.125. The divisor has to stay a float, because 4 / 32 in integers would be
            // 0.
            e.SetDensity(4 / 32.0f);
            // Only -2 is passed on. Every other result of Apply becomes 0, so a different error
            // code cannot be told from success by the caller.
            return e.Apply(PartOf(s, i)) == -2 ? -2 : 0;
        },
        false, Level::kDefault);
    Add(
        "hole size 16 through",
        [](FZScene& s, int i, FEditArea&) {
            FZEffectHole e;
            e.Set(16 / 1.5f, 16 * 1.5f, 0.5f, 0.7f);
            e.SetDensity(0.5f);
            return e.Apply(PartOf(s, i)) == -2 ? -2 : 0;
        },
        false, Level::kMiddle);
    Add(
        "dekoboko",
        [](FZScene& s, int i, FEditArea&) {
            FZEffectNamerakaAndDekoboko e;
            e.Set(5.0f, 0.2f, 1.0f, 0);
            return e.Apply(PartOf(s, i)) == -2 ? -2 : 0;
        },
        false, Level::kDefault);
    Add(
        "dekoboko size 25 smooth",
        [](FZScene& s, int i, FEditArea&) {
            FZEffectNamerakaAndDekoboko e;
            e.Set(25.0f, 0.25f, 0.5f, 1);
            return e.Apply(PartOf(s, i)) == -2 ? -2 : 0;
        },
        false, Level::kMiddle);
    Add(
        "sphere_block",
        [](FZScene& s, int i, FEditArea& a) {
            FZEffectSphereBlock e;
            e.Set(1, 8.0f, 1.0f, 8.0f, 1, 0.75f, 0, 0);
            e.SetJitter(0.0f, 0.0f);
            return ByAffectedRect(s, i, a, e, false);
        },
        false, Level::kDefault);
    Add(
        "sphere_block star size 25 jitter",
        [](FZScene& s, int i, FEditArea& a) {
            FZEffectSphereBlock e;
            // The two 25s are unrelated: the integer selects the shape the name calls a star, the
            // float after it is the size.
            e.Set(25, 25.0f, 0.5f, 25.0f, 1, 0.75f, 0, 0);
            e.SetJitter(0.5f, 0.5f);
            e.SetAutoSize(1);
            return ByAffectedRect(s, i, a, e, false);
        },
        false, Level::kMiddle);
    Add(
        "bar",
        [](FZScene& s, int i, FEditArea& a) {
            FZEffectBar e;
            e.Set(0, 6.0f, 6.0f, 0, 0);
            e.SetRoundTips(1);
            // The leading 0 turns the split off, where the split cases pass 1; the other two
            // values are handed over either way.
            e.SetSplit(0, 1.0f, 0.5f);
            return ByAffectedRect(s, i, a, e, false);
        },
        false, Level::kDefault);
    // Direction 0 is left to the default case above, which runs it unsplit; these three are split.
    for (int direction : {2, 3, 4})
        Add(
            "bar width 25 split direction " + std::to_string(direction),
            [direction](FZScene& s, int i, FEditArea& a) {
                FZEffectBar e;
                e.Set(direction, 25.0f, 25.0f, 0, 0);
                e.SetRoundTips(1);
                e.SetSplit(1, 3.0f, 0.5f);
                return ByAffectedRect(s, i, a, e, false);
            },
            false, Level::kMiddle);
    Add(
        "cell_pattern",
        [](FZScene& s, int i, FEditArea& a) {
            return Cells(s, i, a, {1, 15, 0.2f, 1, 0.2f, 0.3f, 0.04f});
        },
        false, Level::kDefault);
    Add(
        "cell_pattern square spacing 50 sphere",
        [](FZScene& s, int i, FEditArea& a) {
            return Cells(s, i, a, {1, 50, 0.0f, 1, 0.2f, 0.3f, 0.04f});
        },
        false, Level::kMiddle);
    Add(
        "cell_pattern honeycomb spacing 30 cone",
        [](FZScene& s, int i, FEditArea& a) {
            return Cells(s, i, a, {3, 30, 0.5f, 2, 0.5f, 0.5f, 0.2f});
        },
        false, Level::kMiddle);
    Add(
        "net",
        [](FZScene& s, int i, FEditArea& a) {
            return Net(s, i, a, {0, 10, 2, 2, 1.0f, 1, 1});
        },
        false, Level::kDefault);
    Add(
        "net rows pitch 100 width 1 no outline",
        [](FZScene& s, int i, FEditArea& a) {
            return Net(s, i, a, {0, 100, 1, 1, 0.0f, 1, 0});
        },
        false, Level::kMiddle);
    Add(
        "net both pitch 50 width 10",
        [](FZScene& s, int i, FEditArea& a) {
            return Net(s, i, a, {13, 50, 10, 10, 0.5f, 1, 1});
        },
        false, Level::kMiddle);
    Add(
        "polygon",
        [](FZScene& s, int i, FEditArea& a) {
            FZEffectPolygon e;
            e.SetGridSize(20);
            e.SetRefinePasses(0);
            e.SetDeform(1);
            e.SetEdgeMode(1);
            // The array is local to the lambda but lives until OwnMargins has returned, so the
            // pointer given to SetEdgeLine stays valid while the effect runs.
            const uchar black[3] = {0, 0, 0};
            e.SetEdgeLine(0.25f, black);
            return OwnMargins(s, i, a, e);
        },
        false, Level::kDefault);
    Add(
        "polygon grid 100 refined width 2",
        [](FZScene& s, int i, FEditArea& a) {
            FZEffectPolygon e;
            e.SetGridSize(100);
            e.SetRefinePasses(1);
            e.SetDeform(1);
            e.SetEdgeMode(1);
            const uchar black[3] = {0, 0, 0};
            e.SetEdgeLine(2.0f, black);
            return OwnMargins(s, i, a, e);
        },
        false, Level::kMiddle);

    // ﾒﾀﾎﾞｰﾙ: size and spacing 1 .. 50 at full fusion, the other sliders at their ends.
    for (int size : {50, 1})
        for (int spacing : {1, 50})
            Add("metaball size " + std::to_string(size) + " spacing " + std::to_string(spacing),
                [size, spacing](FZScene& s, int i, FEditArea& a) {
                    FZEffectMetaball e;
                    // Size and spacing stay integers up to here so that the names read "size 50
                    // spacing 1"; to_string on a float would give 50.000000. The four pairs run
                    // from a size fifty times the spacing to one a fiftieth of it.
                    e.Set(static_cast<float>(size), static_cast<float>(spacing), 0, 1.0f, 1.0f);
                    e.SetFusion(1.0f);
                    e.SetColorMix(1.0f);
                    e.SetSmoothOutline(1);
                    return ByAffectedRect(s, i, a, e, true);
                });
    // 立体縁取り: width 50 at distance 50, every line type with the star dots twice as large at
    // the smallest gap.
    for (int type : {1, 2, 3, 4})
        Add("outline3d type " + std::to_string(type), [type](FZScene& s, int i, FEditArea& a) {
            FZEffectOutline3D e;
            e.Set(type, 50.0f, 50.0f, 1.0f, 1, 1);
            if (type == 2) e.SetDotGap(1.0f);
            if (type == 3) e.SetDashed(1.0f, 1.0f, 0);
            if (type == 4) e.SetDashDot(1.0f, 0.0f, 2.0f, 0);
            // Called for all four types, as in Outline3D, but with kind 22 in place of the 2 that
            // the cases above use.
            e.SetDotShape(22, 5, 1.0f, 0.0f);
            return OwnMargins(s, i, a, e);
        });
    for (int size : {1, 32})
        Add("hole size " + std::to_string(size), [size](FZScene& s, int i, FEditArea&) {
            FZEffectHole e;
            // Size 1 gives 0.67 and 1.5, size 32 gives 21.33 and 48, so the second value goes well
            // past the nominal size.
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
    // ﾄﾞｯﾄﾊﾟﾀｰﾝ: sizes 50 and 1 at spacing 1, each layout, the star.
    for (int size : {50, 1})
        for (int layout : {0, 1, 2})
            Add("sphere_block size " + std::to_string(size) + " layout " + std::to_string(layout),
                [size, layout](FZScene& s, int i, FEditArea& a) {
                    FZEffectSphereBlock e;
                    // The layout is a case number, not a setting of the effect, and is spread over
                    // three switches: this flag, auto size and outline. Layout 0 gives 0, 1, 0;
                    // layout 1 gives 1, 1, 0; layout 2 gives 0, 0, 1. The outline is therefore
                    // tried only without auto size.
                    e.Set(25, static_cast<float>(size), 1.0f, 1.0f, layout == 1, 0.75f, 1, 0);
                    e.SetJitter(1.0f, 1.0f);
                    e.SetAutoSize(layout != 2);
                    e.SetOutline(layout == 2);
                    return ByAffectedRect(s, i, a, e, false);
                });
    // 棒: widths 50 and 1 at spacing 1, every direction, split.
    for (int size : {50, 1})
        for (int direction : {0, 2, 3, 4})
            Add("bar width " + std::to_string(size) + " direction " + std::to_string(direction),
                [size, direction](FZScene& s, int i, FEditArea& a) {
                    FZEffectBar e;
                    e.Set(direction, static_cast<float>(size), 1.0f, 0, 0);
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
                // Cells passes 0 here, so these four cases are the ones that run with this switch
                // on.
                e.SetShowPerPattern(1);
                e.SetShape(8, 1.0f, 0, 1.0f);
                FColor joint;
                joint.Set(0.2f, 0.3f, 0.4f);
                e.SetJoint(0.4f, joint, 1.0f);
                return OwnMargins(s, i, a, e);
            });
    // 金網: what the page hands over at its ends: lines of 100 pixels two apart or 100 apart, an
    // outline as wide, both diagonals and both directions; thin lines two apart.
    struct NetCase {
        int pattern;
        float pitch, width, outline;
    };
    // Five chosen combinations, not a full grid. In {14, 2, 100, 100} a line is fifty pitches
    // wide; {14, 2, 2, 100} narrows the line to the pitch but keeps the wide outline. The int
    // casts in the name lose nothing as long as the values are whole.
    for (const NetCase c : {NetCase{14, 2, 100, 100}, NetCase{13, 2, 100, 100},
                            NetCase{14, 100, 100, 100}, NetCase{14, 2, 2, 100}, NetCase{14, 2, 1, 1}})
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
                // A float cannot hold 99999999 exactly: the width used is 100000000, and the case
                // name shows it as 100000000.000000. Likewise 0.25 appears in its name as
                // 0.250000.
                e.SetEdgeLine(width, red);
                return OwnMargins(s, i, a, e);
            });
}

}  // namespace extreme
