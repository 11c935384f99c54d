#include "RequestLabels.h"

#include <cstring>

namespace {

struct Label {
    const char* key;
    const char* label;
};

// The modeling remote names its functions in the caption of its 機能 box and its direct buttons
// by their text; the colouring remote names its pages by their radio buttons and its direct
// buttons by their text. The outline page's four modes and the mapping page's two are one
// function each.
const Label kLabels[] = {
    // ---- the modeling remote
    {"flat", "ﾌﾗｯﾄ"},
    {"reverse_x", "横反転"},
    {"reverse_y", "縦反転"},
    {"reverse_z", "Z 反転"},
    {"smooth_z", "ｽﾑｰｽﾞ"},
    {"baloon", "膨張"},
    {"convex", "ｽﾛｰﾌﾟ"},
    {"metaball", "ﾒﾀﾎﾞｰﾙ"},
    {"fit_curve", "曲げる"},
    {"twist", "ねじる"},
    {"outline3d", "立体縁取り"},
    {"puton", "載せる"},
    {"cut", "平面でｶｯﾄ"},
    {"projection", "ﾎﾟｯﾌﾟｱｯﾌﾟ"},
    {"outline_reshape_fatten", "輪郭加工"},
    {"outline_reshape_thin", "輪郭加工"},
    {"outline_reshape_jag", "輪郭加工"},
    {"outline_reshape_round", "輪郭加工"},
    {"outline_extract", "縁取り"},
    {"outline_bokasi", "輪郭ﾎﾞｶｼ"},
    {"affin", "拡大/回転"},
    {"perspective", "ﾊﾟｰｽ"},
    {"motion_blur", "ﾓｰｼｮﾝﾌﾞﾛｰ"},
    {"color->z", "ﾏｯﾋﾟﾝｸﾞ"},
    {"color->rate", "ﾏｯﾋﾟﾝｸﾞ"},
    {"zarazara", "ざらざら"},
    {"suji", "ﾍｱﾗｲﾝ"},
    {"hole", "穴"},
    {"dekoboko", "凸凹"},
    {"sand_slide", "砂山"},
    {"sphere_block", "ﾄﾞｯﾄﾊﾟﾀｰﾝ"},
    {"bar", "棒"},
    {"cell_pattern", "敷石模様"},
    {"net", "金網"},
    {"polygon", "ﾎﾟﾘｺﾞﾝ化"},
    // ---- the colouring remote
    {"gradation", "ｸﾞﾗﾃﾞｰｼｮﾝ"},
    {"tile", "ﾀｲﾙ"},
    {"stripe", "縞模様"},
    {"density_pattern", "等値線模様"},
    {"image_mapping", "画像貼り付け"},
    {"reverse_color", "色反転"},
    {"color_bokashi", "ぼかし"},
    {"uniform_color", "単一色"},
    {"color_edge", "ｴｯｼﾞ"},
};

}  // namespace

const char* RequestLabel(const char* key)
{
    if (!key) return nullptr;
    for (const Label& l : kLabels)
        if (std::strcmp(l.key, key) == 0) return l.label;
    return nullptr;
}
