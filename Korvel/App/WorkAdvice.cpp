#include "WorkAdvice.h"

#include "FZCreateFrame.h"
#include "FZEffectAffin.h"
#include "FZEffectBar.h"
#include "FZEffectCellPattern.h"
#include "FZEffectMetaball.h"
#include "FZEffectMotionBlur.h"
#include "FZEffectNamerakaAndDekoboko.h"
#include "FZEffectNet.h"
#include "FZEffectOutline3D.h"
#include "FZEffectPolygon.h"
#include "FZEffectProjection.h"
#include "FZEffectPutOn.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// How a value is changed so that the work falls: made smaller, made larger, or its check box
// cleared.
enum class Way { kLower, kRaise, kClear };
constexpr int kWays = 3;

struct Value {
    const char* label;
    Way way;
};

// The values each key's box may name, in the order of the variant's bits.
struct KeyValues {
    const char* key;
    Value values[4];
};

const KeyValues kKeyValues[] = {
    // ---- the modeling remote
    {"metaball", {{"ｻｲｽﾞ", Way::kLower}, {"融合度", Way::kLower}, {"間隔", Way::kRaise}}},
    {"puton", {{"滑らかさ", Way::kLower}}},
    {"projection", {{"ｽｹｰﾙ", Way::kLower}}},
    {"motion_blur", {{"長さ", Way::kLower}, {"回転角", Way::kLower}, {"ｽﾃｯﾌﾟ幅", Way::kRaise}}},
    {"affin", {{"X （横方向）", Way::kLower}, {"Y （縦方向）", Way::kLower}}},
    {"bar", {{"幅", Way::kLower}, {"間隔", Way::kRaise}}},
    {"cell_pattern", {{"位置の乱れ", Way::kLower}}},
    {"dekoboko", {{"ｻｲｽﾞ", Way::kRaise}}},
    // The line's width, whatever its type; for dots and dashes, how close they lie, and the dots'
    // size between dashes.
    {"outline3d", {{"幅", Way::kLower}, {"間隔", Way::kRaise}, {"点ｻｲｽﾞ", Way::kLower}}},
    {"net", {{"網線の幅", Way::kLower}, {"輪郭線の幅", Way::kLower}, {"間隔", Way::kRaise}}},
    {"polygon", {{"幅", Way::kLower}}},
    // ---- the sheet's commands
    {"text", {{"ｻｲｽﾞ", Way::kLower}}},
    // ---- the frame dialog: the band of the frame (for bars, their width and how many lie side
    // by side) and the base sheet's cut
    {"frame",
     {{"枠幅", Way::kLower},
      {"幅", Way::kLower},
      {"数", Way::kLower},
      {"台紙ﾊﾟｰﾂを枠でｸﾘｯﾋﾟﾝｸﾞ", Way::kClear}}},
};

// The values that make the result of a key's request smaller, by the choice of WorkTooLargeText
// (for most keys there is one); none: only a smaller part does.
struct SizeValues {
    const char* key;
    const char* values[2][2];
};

const SizeValues kSizeValues[] = {
    {"convex", {{"斜面の幅"}}},
    {"metaball", {{"ｻｲｽﾞ"}}},
    {"outline_bokasi", {{"ぼかし幅"}}},
    {"outline_reshape_fatten", {{"幅"}}},
    {"outline_reshape_jag", {{"ｻｲｽﾞ"}}},
    {"outline_reshape_round", {{"丸み"}}},
    {"outline_extract", {{"外側の幅"}}},
    {"projection", {{"ｽｹｰﾙ"}}},
    // Straight, the blur reaches as far as it is long; turning, as far as it turns.
    {"motion_blur", {{"長さ"}, {"回転角"}}},
    {"sphere_block", {{"ｻｲｽﾞ"}}},
    {"affin", {{"拡大率"}}},
    {"bar", {{"幅"}}},
    {"perspective", {{"ｽｹｰﾙ"}}},
    {"cell_pattern", {{"間隔", "位置の乱れ"}}},
    {"outline3d", {{"幅"}}},
    {"net", {{"網線の幅", "輪郭線の幅"}}},
    {"polygon", {{"ｻｲｽﾞ"}}},
    {"text", {{"ｻｲｽﾞ"}}},
};

// What the work of the requests of a key is done on, where it is not a part: the frame and the
// sheet's own commands work on the sheet.
const char* SubjectOf(const char* key)
{
    if (key && (std::strcmp(key, "frame") == 0 || std::strcmp(key, "sheet") == 0)) return "台紙";
    return "ﾊﾟｰﾂ";
}

const char kTooMuchWork[] = "設定の処理量が多すぎます。";

// ---- The estimates. Each is the work of a request, in weighed units (nanoseconds) by the pixel
// of the part as it is before the request, roughly as the effect's loops count it.

// A value is named where at its end the estimate is at most this share of what it is now: it
// takes away at least a third of the work.
constexpr double kShare = 2.0 / 3.0;
// The request's own work by the pixel of its canvas: the part kept, prepared, shaded, recorded
// and shown. Set above what those steps count today, so that a value whose own work only matches
// them is not named.
constexpr double kRequestNs = 40.0;

bool CutsAThird(double now, double atEnd) { return now > 0.0 && atEnd <= now * kShare; }

// Estimates fitted to the counts of a few settings are a few per cent off elsewhere, and the
// counts share some work out among the processors: their values are named only with room to
// spare.
constexpr double kFittedShare = 0.62;
bool CutsAThirdFitted(double now, double atEnd) { return now > 0.0 && atEnd <= now * kFittedShare; }

// The area of a canvas grown by margin on every side, over the part's own area.
double Grown(int width, int height, double margin)
{
    const double w = std::max(width, 1), h = std::max(height, 1);
    const double m = std::max(margin, 0.0);
    return (w + 2.0 * m) * (h + 2.0 * m) / (w * h);
}

// The outline's length over the part's area, against that of letters a hundred pixels high: work
// done along the outline weighs less on a larger part.
double OutlineShare(int width, int height)
{
    return std::min(1.0, 100.0 / std::max(1, std::min(width, height)));
}

// The variant's bits, one for each value of the key's list that is named.
class Named {
public:
    Named& Name(int index, bool named)
    {
        if (named) bits |= 1 << index;
        return *this;
    }
    operator int() const { return bits; }

private:
    int bits = 0;
};

// ---- the modeling remote

// ﾒﾀﾎﾞｰﾙ, as fitted to what the engine counts on a line of text: the request's work over a canvas
// grown by the balls' reach (at most twice the part, as the sheet holds it back), the balls
// listed at a pixel weighed by a power below one as the tiles share them out, each the dearer
// for a longer walk down through fused fields, and the layout's samples, a square of the
// spacing for every ball.
double MetaballWork(double size, double fusion, double spacing, int width, int height)
{
    constexpr double kCanvasNs = 60.0, kListedNs = 4.0, kFusedNs = 7.0, kListedPower = 0.7,
                     kLayoutNs = 300.0;
    const double reach = (fusion * 4.0 + 0.5) * size;
    const double listed = 0.5 * 3.14159 * reach * reach / (spacing * spacing);
    return std::min(Grown(width, height, reach), 2.0) *
               (kRequestNs + kCanvasNs + (kListedNs + kFusedNs * fusion) * std::pow(listed, kListedPower)) +
           kLayoutNs / (spacing * spacing);
}

// 載せる: the smoothing passes grow with the part's shorter side.
double PutOnWork(float smoothness, int width, int height)
{
    constexpr double kMapNs = 3.0, kPassNs = 9.0;
    double passes = std::min(width, height) * static_cast<double>(smoothness) * 0.5;
    if (passes < 1.0) passes = smoothness > 0.0f ? 1.0 : 0.0;
    return kRequestNs + kMapNs + kPassNs * std::floor(passes);
}

// ﾓｰｼｮﾝﾌﾞﾛｰ: a copy of the part for every step of the way, straight or turning.
double StraightBlurWork(double length, double direction, double step, int width, int height)
{
    const double radians = direction * 3.14159 / 180.0;
    const double along =
        0.5 * (std::fabs(std::cos(radians)) * width + std::fabs(std::sin(radians)) * height);
    const double way = length * along;
    const double copies = way >= 0.01 ? std::ceil(way / std::max(step, 0.5)) : 0.0;
    const double grown = (width + std::fabs(std::cos(radians)) * way) *
                         (height + std::fabs(std::sin(radians)) * way) /
                         (std::max(width, 1) * static_cast<double>(std::max(height, 1)));
    return grown * (kRequestNs + 2.0) + 27.0 * copies;
}

double TurningBlurWork(double angle, double step, int width, int height)
{
    const double corner = 0.5 * std::hypot(width, height);
    const double copies =
        std::max(1.0, std::ceil(std::fabs(angle) * 3.14159 / 180.0 * corner / std::max(step, 0.5)));
    // The turned copies cover the corners' circle at most.
    const double grown = std::min(std::fabs(angle) / 90.0, 1.0) * 0.57 + 1.0;
    return grown * kRequestNs + 30.0 * copies * grown;
}

// 拡大/回転: every pixel of the turned, scaled box is sampled.
double AffinWork(double scaleX, double scaleY, double angle, int width, int height)
{
    const double radians = angle * 3.14159 / 180.0;
    const double c = std::fabs(std::cos(radians)), s = std::fabs(std::sin(radians));
    const double w = std::max(width, 1) * scaleX, h = std::max(height, 1) * scaleY;
    const double area = (w * c + h * s) * (w * s + h * c) /
                        (std::max(width, 1) * static_cast<double>(std::max(height, 1)));
    return kRequestNs + 18.0 * std::max(area, 1.0);
}

// 棒: straight bars lie as many as the spacing lets them, rings as many again along their
// longer way round; each is sampled across its width. (The dashes' length changes the work
// little.)
double BarWork(double width, double spacing, bool rings)
{
    const double s = std::max(spacing, 1.0);
    const double across = std::pow(std::max(width, 1.0), 0.6);
    const double bars = rings ? 1375.0 * across / (s * s) : 330.0 * across / s;
    return kRequestNs + 32.0 + bars;
}

// 敷石模様: every covered pixel weighs the cells whose reach takes it in, for its plane and
// for each of its samples: as many as the reach's disc holds cells over the cells' size.
double CellWork(double jitter, double cellSize, int layout)
{
    const double e = (layout == 1 || layout == 2) ? 1.41421356 : 1.0;
    const double s = std::max(cellSize, 4.0);
    const double reach = 2.0 * jitter / 1.5 + e + 2.0 / s;
    const double listed = 3.14159 * reach * reach;
    return kRequestNs + 64.0 + listed * 80.0;
}

// 凸凹: bumps as many as their size lets lie on the part.
double DekobokoWork(double cellSize)
{
    return kRequestNs + 180.0 + 500.0 / std::max(cellSize, 1.0);
}

}  // namespace

std::string WorkAdviceText(const char* key, int variant, int width, int height)
{
    const KeyValues* values = nullptr;
    for (const KeyValues& v : kKeyValues)
        if (key && std::strcmp(v.key, key) == 0) values = &v;
    std::string text = kTooMuchWork;
    bool any = false;
    for (int i = 0; values && i < 4; ++i)
        any = any || (values->values[i].label && (variant & (1 << i)));
    if (!any) {
        // The work is the size of what the request works on: a request with values that do
        // not lower it enough says so (the sheet's own commands have none).
        if (key && std::strcmp(key, "sheet") != 0) text += "値を変えても処理の量は減りません。";
        text += SubjectOf(key);
        if (width > 0 && height > 0) {
            char size[64];
            std::snprintf(size, sizeof size, "（%d x %d ﾋﾟｸｾﾙ）", width, height);
            text += size;
        }
        return text + "を小さくしてください。";
    }
    // The values by the way they are changed, each way once, in the order of the ways.
    std::string parts[kWays];
    for (int i = 0; i < 4; ++i) {
        const Value& v = values->values[i];
        if (!v.label || !(variant & (1 << i))) continue;
        parts[static_cast<int>(v.way)] += std::string("「") + v.label + "」";
    }
    static const char* const kVerbs[kWays] = {"を小さく", "を大きく", "のﾁｪｯｸを外して"};
    int last = -1;
    for (int way = 0; way < kWays; ++way) {
        if (parts[way].empty()) continue;
        if (last >= 0) text += "、";
        text += parts[way] + kVerbs[way];
        last = way;
    }
    // "小さく" and "大きく" end the request with "して".
    if (last == static_cast<int>(Way::kLower) || last == static_cast<int>(Way::kRaise))
        text += "して";
    return text + "ください。";
}

std::string WorkTooLargeText(const char* key, int choice, long long width, long long height)
{
    // Built whole: sizes of twenty digits do not fit a fixed buffer, which would cut the text
    // inside a character.
    std::string text = "できあがるﾊﾟｰﾂ（" + std::to_string(width) + " x " + std::to_string(height) +
                       " ﾋﾟｸｾﾙ）が大きすぎます。";
    const char* const* values = nullptr;
    for (const SizeValues& v : kSizeValues)
        if (key && std::strcmp(v.key, key) == 0 && choice >= 0 && choice < 2)
            values = v.values[choice];
    if (!values || !values[0]) values = nullptr;
    if (!values) {
        // Two parts combined cover what lies between them too.
        if (key && std::strcmp(key, "combine") == 0)
            return text + "ﾊﾟｰﾂどうしを近づけるか、ﾊﾟｰﾂを小さくしてください。";
        return text + "ﾊﾟｰﾂを小さくしてください。";
    }
    for (int i = 0; i < 2 && values[i]; ++i) text += std::string("「") + values[i] + "」";
    return text + "を小さくしてください。";
}

// ---- the modeling remote

int WorkAdviceVariant(const FZEffectMetaball& effect, int width, int height)
{
    const double size = effect.size, fusion = effect.fusion, spacing = effect.spacing;
    const double now = MetaballWork(size, fusion, spacing, width, height);
    auto at = [&](double s, double f) { return MetaballWork(s, f, spacing, width, height); };
    constexpr double kWidest = 50.0;
    auto cuts = [&](double atEnd) { return CutsAThirdFitted(now, atEnd); };
    return Named()
        .Name(0, size > 1.0 && CutsAThird(now, at(1.0, fusion)))
        .Name(1, fusion > 0.0 && cuts(at(size, 0.0)))
        .Name(2, spacing < kWidest && cuts(MetaballWork(size, fusion, kWidest, width, height)));
}

int WorkAdviceVariant(const FZEffectPutOn& effect, int width, int height)
{
    return Named().Name(
        0, effect.smoothness > 0.0f &&
               CutsAThird(PutOnWork(effect.smoothness, width, height), PutOnWork(0.0f, width, height)));
}

int WorkAdviceVariant(const FZEffectProjection& effect, int, int)
{
    // The steps resample the whole canvas, which a scale above 1 widens.
    constexpr double kStepsNs = 550.0;
    const double scale = effect.endScale;
    auto work = [&](double s) {
        const double grown = std::max(1.0, s) * std::max(1.0, s);
        return kRequestNs + kStepsNs * grown;
    };
    return Named().Name(0, scale > 1.0 && CutsAThird(work(scale), work(0.0)));
}

int WorkAdviceVariant(const FZEffectMotionBlur& effect, int width, int height)
{
    constexpr double kLongestStep = 10.0;
    const double step = effect.step;
    if (effect.type == 0) {
        const double now = StraightBlurWork(effect.length, effect.direction, step, width, height);
        return Named()
            .Name(0, effect.length > 0.0f &&
                         CutsAThird(now, StraightBlurWork(0.0, effect.direction, step, width, height)))
            .Name(2, step < kLongestStep &&
                         CutsAThird(now, StraightBlurWork(effect.length, effect.direction, kLongestStep,
                                                      width, height)));
    }
    if (effect.type != 1) return 0;
    const double now = TurningBlurWork(effect.angle, step, width, height);
    return Named()
        .Name(1, effect.angle != 0.0f && CutsAThird(now, TurningBlurWork(0.0, step, width, height)))
        .Name(2, step < kLongestStep &&
                     CutsAThird(now, TurningBlurWork(effect.angle, kLongestStep, width, height)));
}

int WorkAdviceVariant(const FZEffectAffin& effect, int width, int height)
{
    constexpr double kLeast = 0.2;
    const double x = effect.scaleX, y = effect.scaleY, angle = effect.angle;
    const double now = AffinWork(x, y, angle, width, height);
    return Named()
        .Name(0, x > kLeast + 1e-6 && CutsAThird(now, AffinWork(kLeast, y, angle, width, height)))
        .Name(1, y > kLeast + 1e-6 && CutsAThird(now, AffinWork(x, kLeast, angle, width, height)));
}

int WorkAdviceVariant(const FZEffectBar& effect, int, int)
{
    constexpr double kWidest = 50.0, kRings = 4;
    const bool rings = effect.direction == kRings;
    const double width = effect.width, spacing = effect.spacing;
    const double now = BarWork(width, spacing, rings);
    return Named()
        .Name(0, width > 1.0 && CutsAThird(now, BarWork(1.0, spacing, rings)))
        .Name(1, spacing < kWidest && CutsAThird(now, BarWork(width, kWidest, rings)));
}

int WorkAdviceVariant(const FZEffectCellPattern& effect, int, int)
{
    const double jitter = effect.jitter;
    return Named().Name(0, jitter > 0.0 && CutsAThird(CellWork(jitter, effect.cellSize, effect.layout),
                                                  CellWork(0.0, effect.cellSize, effect.layout)));
}

int WorkAdviceVariant(const FZEffectNamerakaAndDekoboko& effect, int, int)
{
    constexpr double kLargest = 50.0;
    const double size = effect.cellSize;
    return Named().Name(0, size < kLargest && CutsAThird(DekobokoWork(size), DekobokoWork(kLargest)));
}

int WorkAdviceVariant(const FZEffectOutline3D& effect, int width, int height)
{
    // The stamps along the outline, as wide as the line, over the effect's own work along it. A
    // solid line stamps a dome at every pixel of the way; dots one every gap; dashes the share of
    // the way they take, and every dash as much again at its ends (its piece split off, its colour
    // sampled); a dot between dashes stamps as its size squared, with its own sampling.
    constexpr double kOwnNs = 700.0, kStampNs = 10.0, kWidestGap = 100.0, kDashEnd = 2.0,
                     kDotStamp = 1.5, kSmallestDot = 1.0;
    const double share = OutlineShare(width, height);
    const int type = effect.lineType;
    const bool dotted = type == 2, dashed = type == 3, dashDotted = type == 4;
    const double gap = dotted ? effect.dotGap : dashed ? effect.dashGap : effect.dashDotGap;
    const double ratio = std::clamp(static_cast<double>(dashed ? effect.dashRatio : effect.dashDotRatio),
                                    0.01, 0.99);
    auto stamps = [&](double g, double dot) {
        const double every = 1.0 / std::max(g, 1.0);
        if (dotted) return every;
        if (dashed) return ratio + kDashEnd * every;
        if (dashDotted) return ratio + (kDashEnd + kDotStamp * dot * dot) * every;
        return 1.0;
    };
    auto work = [&](double w, double g, double dot) {
        return kRequestNs + kOwnNs + share * kStampNs * w * w * stamps(g, dot);
    };
    const double w = effect.width, dot = effect.dotSize;
    const double now = work(w, gap, dot);
    return Named()
        .Name(0, w > 1.0 && CutsAThird(now, work(1.0, gap, dot)))
        .Name(1, (dotted || dashed || dashDotted) && gap < kWidestGap &&
                     CutsAThird(now, work(w, kWidestGap, dot)))
        .Name(2, dashDotted && dot > kSmallestDot && CutsAThird(now, work(w, gap, kSmallestDot)));
}

int WorkAdviceVariant(const FZEffectNet& effect, int width, int height)
{
    // The net's lines stamp as wide as they are, as often as they lie close; the outline stamps
    // its own width (the page's value times the lines' width) along the part's outline, its
    // stamps overlapping the more the wider they are; each line of the net besides costs its
    // length. Fitted to what the engine counts on a line of text.
    constexpr double kOwnNs = 506.0, kLineNs = 48.0, kPitchNs = 304.0, kOutlineNs = 0.38,
                     kWidest = 100.0;
    const double share = OutlineShare(width, height);
    const bool net = effect.netOn != 0, outline = effect.outlineOn != 0;
    auto work = [&](double line, double rim, double pitch) {
        const double lines = net ? (kLineNs * line * line + kPitchNs) / std::max(pitch, 1.0) : 0.0;
        const double stamps = outline ? share * kOutlineNs * std::pow(rim, 3.0) : 0.0;
        return kRequestNs + kOwnNs + lines + stamps;
    };
    const double line = effect.lineWidth, rim = effect.outlineWidth, pitch = effect.pitch;
    // The page's value for the outline is its width over the lines': thinner lines thin it too.
    // At its least the outline is a pixel wide.
    const double times = rim / std::max(line, 1.0);
    const double now = work(line, rim, pitch);
    return Named()
        .Name(0, (net || outline) && line > 1.0 &&
                     CutsAThirdFitted(now, work(1.0, std::max(times, 1.0), pitch)))
        .Name(1, outline && rim > 1.0 && CutsAThirdFitted(now, work(line, 1.0, pitch)))
        .Name(2, net && pitch < kWidest && CutsAThirdFitted(now, work(line, rim, kWidest)));
}

int WorkAdviceVariant(const FZEffectPolygon& effect, int, int)
{
    // The facets are drawn at 4 x 4 samples a pixel whatever the polygons' size; the edges, when
    // drawn, grow with their width.
    constexpr double kFacetsNs = 600.0, kEdgeNs = 250.0, kNarrowest = 0.1;
    if (effect.edgeMode != 1) return 0;
    const double w = effect.edgeWidth;
    auto work = [&](double e) { return kRequestNs + kFacetsNs + kEdgeNs * e; };
    return Named().Name(0, w > kNarrowest + 1e-6 && CutsAThird(work(w), work(kNarrowest)));
}

// ---- the sheet's commands and the frame dialog

int WorkAdviceTextVariant(int fontHeight)
{
    // The part grows with the square of its letters' height: halved, it is a quarter.
    const long long height = fontHeight < 0 ? -static_cast<long long>(fontHeight) : fontHeight;
    return Named().Name(0, height >= 2);
}

int WorkAdviceVariant(const FZCreateFrame& frame, int width, int height)
{
    // The frame is a part as large as the sheet, made, copied into the scene and shaded; its
    // band is sampled across the section. Cutting the base sheet copies it, cuts it and shades
    // it again.
    constexpr double kPartNs = 43.0, kClipNs = 21.5;
    const int type = frame.GetType();
    double bandNs = 110.0;
    double band = frame.GetFrameWidth();
    double barWidth = 0.0, bars = 0.0;
    if (type == FZCreateFrame::kTube) bandNs = 65.0;
    if (type == FZCreateFrame::kTwist) bandNs = 285.0;
    if (type == FZCreateFrame::kBar) {
        bandNs = 103.0;
        int widths[2] = {1, 1}, counts[2] = {1, 1};
        frame.GetBar().GetWidths(widths);
        frame.GetBar().GetCounts(counts);
        barWidth = std::max(widths[0], widths[1]);
        bars = std::max(counts[0], counts[1]);
        band = barWidth * bars;
    }
    const double w = std::max(width, 1), h = std::max(height, 1);
    auto work = [&](double b, bool clipped) {
        const double share = std::min(1.0, 2.0 * (w + h) * b / (w * h));
        return kPartNs + share * (kRequestNs + bandNs) + (clipped ? kClipNs + kRequestNs : 0.0);
    };
    const bool clipped = frame.GetClipBaseSheet() != 0;
    const double now = work(band, clipped);
    const bool bar = type == FZCreateFrame::kBar;
    return Named()
        .Name(0, !bar && band > 1.0 && CutsAThird(now, work(1.0, clipped)))
        .Name(1, bar && barWidth > 1.0 && CutsAThird(now, work(bars, clipped)))
        .Name(2, bar && bars > 1.0 && CutsAThird(now, work(barWidth, clipped)))
        .Name(3, clipped && CutsAThird(now, work(band, false)));
}
