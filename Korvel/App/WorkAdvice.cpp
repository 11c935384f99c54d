#include "WorkAdvice.h"

#include "FZCreateFrame.h"
#include "FZEffectBar.h"
#include "FZEffectCellPattern.h"
#include "FZEffectGradation.h"
#include "FZEffectMetaball.h"
#include "FZEffectMotionBlur.h"
#include "FZEffectNet.h"
#include "FZEffectOutline3D.h"
#include "FZEffectPolygon.h"
#include "FZEffectProjection.h"

#include <cstdio>
#include <cstring>

namespace {

// The values of a request's page that make its work, as the page labels them: those whose
// smaller settings ask for less, and those whose larger settings do. Only values that are
// enabled on the page in that variant are named, and only those whose change, taken to the end
// of their range, lowers the work. A request's work also grows with its part; a variant with
// neither list has no value that lowers it, and its box names the part's size instead.
struct WorkValues {
    const char* key;
    int variant;
    const char* lower;
    const char* raise;
};

const WorkValues kWorkValues[] = {
    // ---- the modeling remote
    {"baloon", 0, "処理範囲", nullptr},
    // Inside the slope's width is how deep the distance field reaches; outside, how many growth
    // steps it takes. The top of a hollow lies beyond both and grows the same way.
    {"convex", 0, "開始位置, 斜面の幅", nullptr},
    // The pixels each ball reaches grow with the square of its reach (its size times the fusion)
    // over the spacing: the smallest size and the largest spacing always lower it; the least
    // fusion does (0) unless the balls lie as close as the page lets balls of that reach lie,
    // which it then lets those of the least fusion lie too (1).
    {"metaball", 0, "融合度, ｻｲｽﾞ", "間隔"},
    {"metaball", 1, "ｻｲｽﾞ", "間隔"},
    {"puton", 0, "滑らかさ", nullptr},
    // The holes dig about as many pixels whatever their size, each with a ring around it: more
    // and smaller holes dig more.
    {"hole", 0, "密度", "ｻｲｽﾞ"},
    {"zarazara", 0, "ｻｲｽﾞ", nullptr},
    {"outline_bokasi", 0, "ぼかし幅", nullptr},
    {"outline_reshape_fatten", 0, "幅", nullptr},
    {"outline_reshape_thin", 0, "幅", nullptr},
    {"outline_reshape_jag", 0, "ｻｲｽﾞ", nullptr},
    {"outline_reshape_round", 0, "丸み", nullptr},
    {"outline_extract", 0, "内側の幅, 外側の幅", nullptr},
    // The pop-up's steps are fixed; a scale above 1 widens the canvas they are laid over (0), at
    // most 1 it does not (1).
    {"projection", 0, "ｽｹｰﾙ", nullptr},
    // Straight (0) and turning (1) motion blur.
    {"motion_blur", 0, "長さ, ｽﾑｰｼﾞﾝｸﾞ", "ｽﾃｯﾌﾟ幅"},
    {"motion_blur", 1, "回転角, ｽﾑｰｼﾞﾝｸﾞ", "ｽﾃｯﾌﾟ幅"},
    {"sphere_block", 0, "ｻｲｽﾞ", "間隔"},
    {"affin", 0, "拡大率", nullptr},
    // Whole bars (0) and bars split into dashes (1), each dash with its tips: longer dashes are
    // fewer.
    {"bar", 0, "幅", "間隔"},
    {"bar", 1, "幅", "間隔, 長さ"},
    {"perspective", 0, "ｽｹｰﾙ, ﾊﾟｰｽ", nullptr},
    // The cells a pixel weighs grow with the shift of their centres (0); without a shift (1)
    // the cells' size changes the work little, and larger cells widen the canvas.
    {"cell_pattern", 0, "位置の乱れ", nullptr},
    {"dekoboko", 0, nullptr, "ｻｲｽﾞ"},
    // By line type (実線, 点線, 破線, 一点鎖線). Dashes are drawn along their share of the
    // outline, however many there are. (The distance from the outline is not named: laid out
    // farther it widens the canvas, but the outlines of the letters merge and shorten.)
    {"outline3d", 0, "幅", nullptr},
    {"outline3d", 1, "幅", "間隔"},
    {"outline3d", 2, "幅, 実線部の割合", nullptr},
    {"outline3d", 3, "幅, 実線部の割合, 点ｻｲｽﾞ", "間隔"},
    // The net's lines (bit 0) and the outline (bit 1); the outline is as wide as the lines
    // times its own value.
    {"net", 1, "網線の幅", "間隔"},
    {"net", 2, "網線の幅, 輪郭線の幅", nullptr},
    {"net", 3, "網線の幅, 輪郭線の幅", "間隔"},
    // Without (0) and with (1) the polygons' edges drawn. The polygons' size helps at neither
    // end: smaller polygons are more, and larger ones give the canvas a wider margin, over which
    // the facets are drawn at 4 x 4 samples a pixel. Only the edges' width lowers the work.
    {"polygon", 1, "幅", nullptr},
    // ---- the colouring remote
    // Every pixel looks its colour up among the ramp's stops (0); the four corners (1) use none.
    {"gradation", 0, "繰り返し, 色数", nullptr},
    {"stripe", 0, "模様の幅", nullptr},
    {"density_pattern", 0, "基準点の数", nullptr},
    // ---- the sheet's commands
    // A text part grows with the square of its letters' size.
    {"text", 0, "ｻｲｽﾞ", nullptr},
    // Combining with the smoothing on (1) smooths the seam that many times; without it (0) the
    // work is the parts'.
    {"combine", 1, "回数", nullptr},
    // ---- the frame dialog, by the frame's type (額縁, 棒, ﾈｼﾞﾚ, ﾁｭｰﾌﾞ): the band of the frame,
    // which for bars is as wide as the bars side by side.
    {"frame", FZCreateFrame::kPicture, "枠幅", nullptr},
    {"frame", FZCreateFrame::kBar, "幅, 数", nullptr},
    {"frame", FZCreateFrame::kTwist, "枠幅", nullptr},
    {"frame", FZCreateFrame::kTube, "枠幅", nullptr},
};

const char kTooMuchWork[] = "設定の処理量が多すぎます。";

// A list "a, b" as the box quotes it: 「a」「b」.
std::string Quoted(const char* list)
{
    std::string out = "「";
    for (const char* c = list; *c; ++c) {
        if (c[0] == ',' && c[1] == ' ') {
            out += "」「";
            ++c;
        } else {
            out += *c;
        }
    }
    return out + "」";
}

}  // namespace

std::string WorkAdviceText(const char* key, int variant, int width, int height)
{
    const WorkValues* values = nullptr;
    for (const WorkValues& v : kWorkValues) {
        if (key && std::strcmp(v.key, key) == 0 && v.variant == variant) values = &v;
    }
    std::string text = kTooMuchWork;
    if (!values) {
        // The work is the part's: a named request whose values do not lower it says so.
        if (key) text += "値を変えても処理の量は減りません。";
        if (width > 0 && height > 0) {
            char size[64];
            std::snprintf(size, sizeof size, "（%d x %d ﾋﾟｸｾﾙ）", width, height);
            return text + "ﾊﾟｰﾂ" + size + "を小さくしてください。";
        }
        return text + "ﾊﾟｰﾂを小さくしてください。";
    }
    if (values->lower) text += Quoted(values->lower) + "を小さく";
    if (values->lower && values->raise) text += "、";
    if (values->raise) text += Quoted(values->raise) + "を大きく";
    return text + "してください。";
}

int WorkAdviceVariant(const FZEffectBar& effect) { return effect.split ? 1 : 0; }

int WorkAdviceVariant(const FZEffectCellPattern& effect) { return effect.jitter > 0.0f ? 0 : 1; }

int WorkAdviceVariant(const FZEffectGradation& effect)
{
    return effect.GetType() == FZEffectGradation::kFourCorners ? 1 : 0;
}

int WorkAdviceVariant(const FZEffectMetaball& effect)
{
    // At the least fusion a ball reaches half its size, and the spacing is at least 1: the reach
    // over the spacing falls below what it is now when half the size is less.
    const bool fusionHelps = effect.fusion > 0.0f && effect.spacing > 0.0f &&
                             effect.size * 0.5f < effect.influenceRadius / effect.spacing;
    return fusionHelps ? 0 : 1;
}

int WorkAdviceVariant(const FZEffectMotionBlur& effect) { return effect.type == 1 ? 1 : 0; }

int WorkAdviceVariant(const FZEffectNet& effect)
{
    return (effect.netOn ? 1 : 0) | (effect.outlineOn ? 2 : 0);
}

int WorkAdviceVariant(const FZEffectOutline3D& effect)
{
    return effect.lineType >= 1 && effect.lineType <= 4 ? effect.lineType - 1 : 0;
}

int WorkAdviceVariant(const FZEffectPolygon& effect) { return effect.edgeMode == 1 ? 1 : 0; }

int WorkAdviceVariant(const FZEffectProjection& effect) { return effect.endScale > 1.0f ? 0 : 1; }

int WorkAdviceVariant(const FZCreateFrame& frame) { return frame.GetType(); }
