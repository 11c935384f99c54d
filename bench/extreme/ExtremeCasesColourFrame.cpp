// The colouring remote's requests and the frame dialog's frames.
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

void AddColouringCases()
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
void AddFrameCases()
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

}  // namespace extreme
