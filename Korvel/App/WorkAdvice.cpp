#include "WorkAdvice.h"

#include <cstring>

namespace {

// The values of each request's page that make its work, as the page labels them: those whose
// smaller settings ask for less, and those whose larger settings do. A request's work grows
// with its part too; the values named are those that multiply it beyond a pass over the part.
struct WorkValues {
    const char* key;
    int variant;
    const char* lower;
    const char* raise;
};

const WorkValues kWorkValues[] = {
    // ---- the modeling remote
    {"baloon", 0, "処理範囲", nullptr},
    {"convex", 0, "開始位置, 斜面の幅, 山頂の幅", nullptr},
    {"metaball", 0, "ｻｲｽﾞ", "間隔"},
    {"puton", 0, "滑らかさ", nullptr},
    {"hole", 0, "ｻｲｽﾞ, 密度", nullptr},
    {"sand_slide", 0, "粒子の粗さ", nullptr},
    {"outline_bokasi", 0, "ぼかし幅", nullptr},
    {"outline_reshape_fatten", 0, "幅", nullptr},
    {"outline_reshape_thin", 0, "幅", nullptr},
    {"outline_reshape_jag", 0, "ｻｲｽﾞ", nullptr},
    {"outline_reshape_round", 0, "丸み", nullptr},
    {"outline_extract", 0, "内側の幅, 外側の幅", nullptr},
    {"projection", 0, "高さ, ｽｹｰﾙ", nullptr},
    // Straight (0) and turning (1) motion blur.
    {"motion_blur", 0, "長さ, ｽﾑｰｼﾞﾝｸﾞ", "ｽﾃｯﾌﾟ幅"},
    {"motion_blur", 1, "回転角, ｽﾑｰｼﾞﾝｸﾞ", "ｽﾃｯﾌﾟ幅"},
    {"sphere_block", 0, "ｻｲｽﾞ", "間隔"},
    {"affin", 0, "拡大率", nullptr},
    {"bar", 0, "幅, 長さ", "間隔"},
    {"perspective", 0, "ｽｹｰﾙ, ﾊﾟｰｽ", nullptr},
    {"cell_pattern", 0, "位置の乱れ", "間隔"},
    {"dekoboko", 0, nullptr, "ｻｲｽﾞ"},
    {"outline3d", 0, "幅, 輪郭からの距離, 点ｻｲｽﾞ", "間隔"},
    {"net", 0, "網線の幅, 輪郭線の幅", "間隔"},
    {"polygon", 0, "幅", "ｻｲｽﾞ"},
    // ---- the colouring remote
    {"gradation", 0, "繰り返し, 渦の回転数, 色数", nullptr},
    {"tile", 0, "継ぎ目の幅", "ﾌﾞﾛｯｸ ｻｲｽﾞ"},
    {"stripe", 0, "模様の幅", "間隔"},
    {"density_pattern", 0, "基準点の数, 放射線の数, 画像ｻｲｽﾞ", "等値線の幅"},
    // ---- the frame dialog, by the frame's type
    {"frame", 0, "枠幅", nullptr},
    {"frame", 1, "幅, 数", nullptr},
    {"frame", 2, "枠幅", "波長"},
    {"frame", 3, "枠幅, 列数", nullptr},
};

const char kTooMuchWork[] = "設定の処理量が多すぎます。";

}  // namespace

std::string WorkAdviceText(const char* key, int variant)
{
    const WorkValues* values = nullptr;
    for (const WorkValues& v : kWorkValues) {
        if (key && std::strcmp(v.key, key) == 0 && (!values || v.variant == variant)) values = &v;
    }
    std::string text = kTooMuchWork;
    // A list "a, b" reads 「a」「b」.
    auto quoted = [](const char* list) {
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
    };
    if (!values) return text + "ﾊﾟｰﾂを小さくしてください。";
    if (values->lower) text += quoted(values->lower) + "を小さく";
    if (values->lower && values->raise) text += "、";
    if (values->raise) text += quoted(values->raise) + "を大きく";
    return text + "してください。";
}
