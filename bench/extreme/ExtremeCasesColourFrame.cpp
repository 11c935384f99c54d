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
#include "FZTileShape.h"
#include "WorkBudget.h"

namespace extreme {

namespace {

// The palette as the remote opens it: two colours, black and white.
constexpr unsigned char kTwoColours[6] = {0, 0, 0, 255, 255, 255};

// A picture for the mapping, as a person picks one.
void MakePicture(FDib& picture, int width, int height)
{
    picture.Create(width, height, 3, 0);
    // The cast keeps the low byte of k * 13, so the values climb in steps of 13 and wrap: byte 19
    // is 247, byte 20 is 260 - 256 = 4. The fill depends on nothing but k, so each run maps the
    // same picture. Create comes first because GetDataSize and GetData describe the buffer it sets
    // up.
    for (int k = 0; k < picture.GetDataSize(); ++k)
        picture.GetData()[k] = static_cast<unsigned char>(k * 13);
}

// One row of the gradation table. The rows are brace lists in field order, so a new field belongs
// at the end or each row has to be rewritten.
struct GradationCase {
    const char* name;
    Level level;
    int type, colours, repeat;
    float angle;
    int swirlTurns;
};

// The level does double duty here: it labels the case and also picks the palette when the case
// runs.
struct TileCase {
    const char* name;
    Level level;
    int shape, mode;
    float block, joint, angle, chamfer;
};

struct StripeCase {
    const char* name;
    Level level;
    float interval, width;
    int direction, profile;
};

struct DensityCase {
    const char* name;
    Level level;
    int type, points;
    float isoline;
    int rays;
    float swirl, roughness;
};

// stretch is handed to DrapeColors for both of its arguments; the other two numbers go to the
// FZMapping.
struct MappingCase {
    const char* name;
    Level level;
    float scale, angle, stretch;
};

// The colouring remote's pages at their defaults (the values each page opens with, on the
// palette's two colours) and at middle settings.
void AddColouringPageCases()
{
    // A name does not spell out each setting, so read the row: the swirl row is type 8 with 4
    // colours, repeat 25, angle 90 and 15 turns, though its name leaves out the angle.
    const GradationCase gradations[] = {
        {"gradation defaults", Level::kDefault, 0, 2, 1, 0.0f, 1},
        {"gradation circle repeat 25", Level::kMiddle, 4, 4, 25, 0.0f, 1},
        {"gradation ellipse angle 90 repeat 25", Level::kMiddle, 5, 4, 25, 90.0f, 1},
        {"gradation outline repeat 10", Level::kMiddle, 3, 4, 10, 0.0f, 1},
        {"gradation four corners", Level::kMiddle, 7, 4, 1, 0.0f, 1},
        {"gradation swirl 15 turns repeat 25", Level::kMiddle, 8, 4, 25, 90.0f, 15},
        {"gradation ellipsoid angle 90 repeat 25", Level::kMiddle, 103, 4, 25, 90.0f, 1},
        {"gradation slope repeat 25", Level::kMiddle, 106, 4, 25, 0.0f, 1},
        {"gradation slope around repeat 25", Level::kMiddle, 107, 4, 25, 90.0f, 1},
        {"gradation slope variation repeat 25", Level::kMiddle, 108, 4, 25, 0.0f, 1},
    };
    // The operations run long after this function has returned, so each lambda captures its row by
    // value; a reference would dangle once the local table is gone. The copied name pointer stays
    // good because it points to a string literal.
    for (const GradationCase& c : gradations)
        Add(
            c.name,
            [c](FZScene& s, int i, FEditArea&) {
                FZEffectGradation e;
                // The count and the array must agree at three bytes a colour: 2 colours read the 6
                // bytes of kTwoColours, 4 colours the first 12 of kPalette's 21. A row may
                // therefore ask for at most 7 colours.
                e.SetColors(c.colours, c.colours == 2 ? kTwoColours : kPalette);
                e.SetType(c.type);
                e.SetSpan(1.0f);
                e.SetMix(0.5f);
                e.SetRepeat(c.repeat);
                e.SetAngle(c.angle);
                e.SetSwirlTurns(c.swirlTurns);
                // Apply's code is returned as it is, so whatever nonzero value it gives ends the
                // request; several reshaping operations let only -2 through. The canvas record is
                // unnamed because this group neither grows nor refits the canvas.
                return e.Apply(PartOf(s, i));
            },
            true, c.level);

    const TileCase tiles[] = {
        {"tile defaults", Level::kDefault, 0, FZEffectTile::kAlternate, 10.0f, 1.0f, 0.0f, 0.0f},
        {"tile circle block 128 angle 45", Level::kMiddle, 1, FZEffectTile::kRandomBlend, 128.0f,
         32.0f, 45.0f, 0.5f},
        {"tile hexagon block 64 angle 45", Level::kMiddle, 3, FZEffectTile::kRandomColor, 64.0f,
         4.0f, 45.0f, 0.5f},
        {"tile triangle block 20 part colour", Level::kMiddle, 2, FZEffectTile::kPartColor, 20.0f,
         2.0f, 0.0f, 0.0f},
    };
    for (const TileCase& c : tiles)
        Add(
            c.name,
            [c](FZScene& s, int i, FEditArea&) {
                FZEffectTile e;
                // Relabelling a row to or from kDefault changes what it paints as well as its
                // label: default rows use black and white, the others the first 4 colours of
                // kPalette.
                const bool two = c.level == Level::kDefault;
                e.SetColors(two ? 2 : 4, two ? kTwoColours : kPalette);
                e.SetShape(c.shape);
                // Shapes 0 and 1 get a block as high as it is wide. Shapes 2 and 3 derive the
                // height from width and joint together, so the triangle row asks for
                // GetTriangleHeight(20, 2). This has to be settled before SetBlockSize, which
                // takes both sides at once.
                float height = c.block;
                if (c.shape == 2) height = FZTileShape::GetTriangleHeight(c.block, c.joint);
                if (c.shape == 3) height = FZTileShape::GetHexagonHeight(c.block, c.joint);
                e.SetBlockSize(c.block, height);
                e.SetJointWidth(c.joint);
                e.SetAngle(c.angle);
                e.SetCorner(0, c.chamfer);
                e.SetColorMode(c.mode);
                return e.Apply(PartOf(s, i));
            },
            true, c.level);

    const StripeCase stripes[] = {
        {"stripe defaults", Level::kDefault, 20.0f, 0.5f, 1, 0},
        {"stripe interval 50 cross profile 3", Level::kMiddle, 50.0f, 0.5f, 3, 3},
        {"stripe interval 4 diagonal cross profile 2", Level::kMiddle, 4.0f, 0.5f, 6, 2},
        {"stripe interval 50 falling profile 1", Level::kMiddle, 50.0f, 1.0f, 5, 1},
    };
    for (const StripeCase& c : stripes)
        Add(
            c.name,
            [c](FZScene& s, int i, FEditArea&) {
                FZEffectStripe e;
                const bool two = c.level == Level::kDefault;
                e.SetColors(two ? 2 : 4, two ? kTwoColours : kPalette);
                e.SetInterval(c.interval);
                e.SetWidthRatio(c.width);
                e.SetDirection(c.direction);
                e.SetProfile(c.profile);
                // The crossing brightness is the same for each row, whether or not its direction
                // is one of the crossing ones.
                e.SetCrossingBrightness(0.5f);
                return e.Apply(PartOf(s, i));
            },
            true, c.level);

    const DensityCase densities[] = {
        {"density defaults", Level::kDefault, 1, 2, 12.0f, 30, 0.0f, 0.0f},
        {"density type 4 points 5", Level::kMiddle, 4, 5, 50.0f, 30, 0.5f, 0.5f},
        {"density type 10 points 5", Level::kMiddle, 10, 5, 50.0f, 30, 0.5f, 0.0f},
        {"density type 11 points 5", Level::kMiddle, 11, 5, 50.0f, 30, 0.0f, 0.5f},
        {"density type 6 points 5", Level::kMiddle, 6, 5, 50.0f, 30, 0.0f, 0.0f},
        {"density type 14 points 5", Level::kMiddle, 14, 5, 50.0f, 30, 0.0f, 0.0f},
    };
    for (const DensityCase& c : densities)
        Add(
            c.name,
            [c](FZScene& s, int i, FEditArea&) {
                FZEffectDensityPattern e;
                const bool two = c.level == Level::kDefault;
                e.SetColors(two ? 2 : 4, two ? kTwoColours : kPalette);
                e.SetType(c.type);
                e.SetReferencePointCount(c.points);
                e.SetIsolineWidth(c.isoline);
                e.SetRayCount(c.rays);
                // Image size, border and jaggies are fixed for the whole table; only the values in
                // DensityCase vary from row to row.
                e.SetImageSize(50);
                e.SetBorderWidth(0.15f);
                e.SetBorderStyle(0);
                e.SetSwirl(c.swirl);
                e.SetRoughness(c.roughness);
                e.SetRemoveJaggies(1);
                // Of this table's rows only type 14 passes the test, so the others skip building
                // and filling the 640 x 480 picture.
                if (c.type >= 13) {
                    FDib picture;
                    MakePicture(picture, 640, 480);
                    e.SetImage(picture);
                }
                return e.Apply(PartOf(s, i));
            },
            true, c.level);

    const MappingCase mappings[] = {
        {"image_mapping defaults", Level::kDefault, 1.0f, 0.0f, 0.0f},
        {"image_mapping scale 2.5 angle 30 stretch 0.5", Level::kMiddle, 2.5f, 30.0f, 0.5f},
    };
    for (const MappingCase& c : mappings)
        Add(
            c.name,
            [c](FZScene& s, int i, FEditArea&) {
                FDib picture;
                MakePicture(picture, 1024, 768);
                FZMapping mapping;
                mapping.SetImage(picture);
                mapping.SetScale(c.scale);
                mapping.SetAngle(c.angle);
                mapping.SetRepeat(1);
                mapping.SetSmoothing(1);
                FZPart& part = PartOf(s, i);
                // The rectangle starts from kEmptyRect so that it holds a defined value before
                // GetBoundingRect is called on the part's image; it then goes to ApplyMapping as
                // the area to work on.
                FRect box = FEditArea::kEmptyRect;
                part.GetImage().GetBoundingRect(box);
                int code = part.ApplyMapping(box, mapping);
                // Draping follows only a mapping that returned 0; otherwise the mapping's own code
                // is what the case reports. The defaults row still makes this call, with a stretch
                // of 0 both ways.
                if (code == 0) code = part.DrapeColors(c.stretch, c.stretch);
                return code;
            },
            true, c.level);

    // The operations without settings.
    Add(
        "color_invert",
        [](FZScene& s, int i, FEditArea&) {
            // InvertColors has no code to pass on here, so the case reports 0 and the frame's
            // later steps go ahead.
            PartOf(s, i).InvertColors();
            return 0;
        },
        true, Level::kDefault);
    Add(
        "color_edge", [](FZScene& s, int i, FEditArea&) { return PartOf(s, i).ColorEdge(1, 0.0f); },
        true, Level::kDefault);
    Add(
        "color_bokashi", [](FZScene& s, int i, FEditArea&) { return PartOf(s, i).BlurColor(1); },
        true, Level::kDefault);
}

// A frame made as OK makes it: built for the sheet, added over it and the sheet cut to it (the
// copies count themselves).
int MakeFrame(FZScene& s, FZCreateFrame& record)
{
    // The size comes from the scene at the moment the case runs, so the callers fill in the other
    // settings and leave the size alone.
    record.SetSize(s.GetWidth(), s.GetHeight());
    FZPart frame;
    int code = record.Create(frame);
    // Leaving here keeps the scene as it was, since nothing has been appended yet.
    if (code != 0) return code;
    frame.SetPos(0, 0);
    const int index = s.AppendPart(frame);
    // A negative index is the failure code of AppendPart and is passed on as the case's result;
    // zero or more is the place of the new part.
    if (index < 0) return index;
    // Part 0 is the sheet. The cut is made on a copy and swapped in only when both Copy and
    // ClipBaseSheet return 0, so a failure leaves the sheet uncut, with the frame already
    // appended. After the swap the old sheet sits in the local part and is released on return.
    // Both parts are looked up after AppendPart, so no pointer is held across the append.
    FZPart cut;
    code = cut.Copy(*s.GetPart(0));
    if (code == 0) code = record.ClipBaseSheet(cut, *s.GetPart(index));
    if (code == 0) s.GetPart(0)->Swap(cut);
    return code;
}

}  // namespace

// Registers 26 cases at the extreme level, which is what Add assumes when no level is given, and
// then the 29 page cases, 55 in all. Nothing is drawn here: each lambda is stored in Cases() and
// run later. A second call would append the whole set again.
void AddColouringCases()
{
    for (int type : {0, 2, 4})
        Add(
            "gradation type " + std::to_string(type),
            [type](FZScene& s, int i, FEditArea&) {
                FZEffectGradation e;
                // Seven colours of three bytes use up all 21 bytes of kPalette; a higher count
                // would read past its end.
                e.SetColors(7, kPalette);
                e.SetType(type);
                e.SetRepeat(50);
                // The largest 32-bit int, set for each of the three types. Span and mix are not
                // set here, unlike in the page cases, so they keep the effect's initial values.
                e.SetSwirlTurns(2147483647);
                e.SetAngle(45.0f);
                return e.Apply(PartOf(s, i));
            },
            true);
    // Two block sizes by four shapes make 8 cases. The name goes through int so that it reads
    // "tile block 256 shape 3" and not "256.000000".
    for (float block : {1.0f, 256.0f})
        for (int shape : {0, 1, 2, 3})
            Add(
                "tile block " + std::to_string(int(block)) + " shape " + std::to_string(shape),
                [block, shape](FZScene& s, int i, FEditArea&) {
                    FZEffectTile e;
                    e.SetColors(7, kPalette);
                    e.SetShape(shape);
                    // Height equals width for all four shapes here; the triangle and hexagon
                    // heights of the page cases are not used.
                    e.SetBlockSize(block, block);
                    // A float cannot hold 2147483647, so the literal becomes 2147483648, one more
                    // than the largest 32-bit int. Code that turns it back into an int has to
                    // limit it first.
                    e.SetJointWidth(2147483647.0f);
                    e.SetAngle(30.0f);
                    e.SetCorner(1, 1.0f);
                    return e.Apply(PartOf(s, i));
                },
                true);
    // Three intervals by two directions make 6 cases. The lower end is exact in a float but the
    // upper one rounds up to 2147483648, and that rounded number is what shows in the case name.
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
        // Inside this function this struct hides the DensityCase of the page table. It has no
        // name, level, swirl or roughness, so {4, 10, 1, 2147483647} reads as type, points,
        // isoline width and ray count.
        int type, points;
        float isoline;
        int rays;
    };
    // The isoline widths are int literals in a float field, which a brace list accepts because
    // they are constants a float holds exactly; an int variable in their place would need a cast.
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
                // Lives until Apply has returned; for types other than 15 it stays as constructed
                // and is not handed over.
                FDib picture;
                if (c.type == 15) {
                    picture.Create(640, 480, 3, 0);
                    // Steps of 7 wrap at 256 just as in MakePicture: byte 36 is 252, byte 37 is
                    // 259 - 256 = 3.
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
                // Only image, scale and angle are set; repeat and smoothing keep the mapping's
                // initial values, whereas the page cases set both to 1.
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
    // Does the same work under the same name as the page case added below; only the level tells
    // the two apart, so a lookup by name alone finds both.
    Add(
        "color_bokashi", [](FZScene& s, int i, FEditArea&) { return PartOf(s, i).BlurColor(1); },
        true);

    AddColouringPageCases();
}

// The frame dialog's frames around the sheet at band widths 999 and 1 with 4 sub-pixels, the
// tube in 5 rows of waves, the twist at its shortest wavelength, the bars at their widest and
// most numerous, the picture frame at its steepest tilt; then each frame as the dialog opens it
// (band 20, 3 sub-pixels, the sheet cut), and at middle settings.
void AddFrameCases()
{
    // Four types by two widths make 8 cases. The part index is unnamed because frames act on the
    // sheet through MakeFrame, not on the text part.
    for (int type : {0, 1, 2, 3})
        for (int width : {999, 1})
            Add("frame type " + std::to_string(type) + " width " + std::to_string(width),
                [type, width](FZScene& s, int, FEditArea&) {
                    FZCreateFrame record;
                    record.SetType(type);
                    record.SetFrameWidth(width);
                    record.SetSubPixels(4);
                    record.SetClipBaseSheet(1);
                    // Tube, twist, bar and picture settings are all filled in whatever the type,
                    // so one lambda serves the four types and the type alone selects the frame.
                    record.GetTube().SetRows(5, 1);
                    record.GetTube().SetWave(0.5f, 0.9f);
                    record.GetTube().SetCornerRound(4.0f);
                    record.GetTwist().SetWavelength(0.1f);
                    record.GetTwist().SetCornerRound(4.0f);
                    // Each array has two entries and lives until the lambda returns, so the
                    // pointers handed to the bar stay valid throughout MakeFrame.
                    const int widths[2] = {200, 200}, counts[2] = {6, 6}, margins[2] = {0, 0};
                    record.GetBar().SetWidths(widths);
                    record.GetBar().SetCounts(counts);
                    record.GetBar().SetMargins(margins);
                    record.GetPicture().SetTilt(89.0f);
                    return MakeFrame(s, record);
                });
    for (int type : {0, 1, 2, 3})
        Add(
            "frame type " + std::to_string(type) + " defaults",
            [type](FZScene& s, int, FEditArea&) {
                // Only the type is set; band width, sub-pixels and the rest come from the record's
                // own initial values, so a change to those changes these cases too.
                FZCreateFrame record;
                record.SetType(type);
                return MakeFrame(s, record);
            },
            false, Level::kDefault);
    for (int type : {0, 1, 2, 3})
        Add(
            "frame type " + std::to_string(type) + " width 500",
            [type](FZScene& s, int, FEditArea&) {
                // Repeats the pattern of the extreme frames with values between the ends, such as
                // tilt 30 against 89 and bars 100 wide against 200. The clip flag is not set here
                // and keeps the record's initial value.
                FZCreateFrame record;
                record.SetType(type);
                record.SetFrameWidth(500);
                record.SetSubPixels(2);
                record.GetTube().SetRows(3, 1);
                record.GetTube().SetOutline(2);
                record.GetTube().SetWave(5.0f, 0.5f);
                record.GetTube().SetCornerRound(2.0f);
                record.GetTwist().SetWavelength(10.0f);
                record.GetTwist().SetCornerRound(2.0f);
                const int widths[2] = {100, 100}, counts[2] = {3, 3}, margins[2] = {50, 50};
                record.GetBar().SetWidths(widths);
                record.GetBar().SetCounts(counts);
                record.GetBar().SetMargins(margins);
                record.GetPicture().SetTilt(30.0f);
                return MakeFrame(s, record);
            },
            false, Level::kMiddle);
}

}  // namespace extreme
