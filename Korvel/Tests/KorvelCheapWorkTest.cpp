// Work that ends in seconds is never refused: every request of the remotes at its page's
// defaults, and the settings a person tries first when a request is costly, on a part that fills
// most of a 2000 x 1500 sheet, and every frame of the frame dialog at its defaults on a
// 4096 x 4096 sheet, are all done, weighed against the program's own bound, on the real libraries
// as a person runs them: none is refused at once for its known work. How long they take is judged
// by time, not here: bench/ExtremeRequestBench.cpp runs the same requests at their defaults on the
// same sheets and lists the slowest.
//
// A part filling 2000 x 1500 takes the sanitizer's build minutes to make, show and compare for
// every row, so the requests run on a sheet of a quarter of its pixels, weighed against a quarter
// of the program's bound: a request's work grows with its part's pixels, so a whole that passes
// it here would pass the program's own on the 2000 x 1500 sheet.
#include "RequestRunner.h"

#include "FZPart.h"
#include "FZScene.h"

#include <string>
#include <vector>

namespace {

using namespace request_runner;

// The sheet the requests run on, and the one they stand for.
constexpr int kRunWidth = 1000, kRunHeight = 750;
constexpr int kNamedWidth = 2000, kNamedHeight = 1500;
// The sheet of the frames' goal, on which they run.
constexpr int kFrameSheet = 4096;

struct CheapRow {
    const char* name;
    Remote remote;
    // The modeling page; the colouring page's radio button; the frame type's radio button.
    int page;
    // The mode the row's page is put in, or the cheap settings; nothing for the defaults.
    PageSetting set;
};

std::ostream& operator<<(std::ostream& out, const CheapRow& row) { return out << row.name; }

void Defaults(const Controls&) {}

const CheapRow kCheapRows[] = {
    // ---- the modeling remote at its pages' defaults
    {"膨張", Remote::Modeling, IDD_EFFECT_BALOON, Defaults},
    {"ｽﾛｰﾌﾟ", Remote::Modeling, IDD_EFFECT_CONVEX, Defaults},
    {"ｽﾛｰﾌﾟ 外側", Remote::Modeling, IDD_EFFECT_CONVEX,
     [](const Controls& c) { c.Click(IDC_CONVEX_OUTSIDE); }},
    {"ざらざら", Remote::Modeling, IDD_EFFECT_ZARAZARA, Defaults},
    {"砂山", Remote::Modeling, IDD_EFFECT_SAND_SLIDE, Defaults},
    {"輪郭ﾎﾞｶｼ", Remote::Modeling, IDD_EFFECT_OUTLINE, Defaults},
    {"輪郭加工 太らせる", Remote::Modeling, IDD_EFFECT_OUTLINE_RESHAPE,
     [](const Controls& c) { c.Click(IDC_RESHAPE_FATTEN); }},
    {"輪郭加工 痩せさせる", Remote::Modeling, IDD_EFFECT_OUTLINE_RESHAPE,
     [](const Controls& c) { c.Click(IDC_RESHAPE_THIN); }},
    {"輪郭加工 ｷﾞｻﾞｷﾞｻﾞ", Remote::Modeling, IDD_EFFECT_OUTLINE_RESHAPE,
     [](const Controls& c) { c.Click(IDC_RESHAPE_JAG); }},
    {"輪郭加工 丸める", Remote::Modeling, IDD_EFFECT_OUTLINE_RESHAPE,
     [](const Controls& c) { c.Click(IDC_RESHAPE_ROUND); }},
    {"平面でｶｯﾄ", Remote::Modeling, IDD_EFFECT_CUT, Defaults},
    {"ﾍｱﾗｲﾝ", Remote::Modeling, IDD_EFFECT_SUJI, Defaults},
    {"曲げる", Remote::Modeling, IDD_EFFECT_FIT_CURVE, Defaults},
    {"ﾎﾟｯﾌﾟｱｯﾌﾟ", Remote::Modeling, IDD_EFFECT_PROJECTION, Defaults},
    {"ﾓｰｼｮﾝﾌﾞﾛｰ 直進", Remote::Modeling, IDD_EFFECT_MOTION_BLUR, Defaults},
    {"ﾓｰｼｮﾝﾌﾞﾛｰ 回転", Remote::Modeling, IDD_EFFECT_MOTION_BLUR,
     [](const Controls& c) { c.Click(IDC_MOTION_ROTATE); }},
    {"ﾄﾞｯﾄﾊﾟﾀｰﾝ", Remote::Modeling, IDD_EFFECT_SPHERE_BLOCK, Defaults},
    {"ﾏｯﾋﾟﾝｸﾞ 凸凹", Remote::Modeling, IDD_EFFECT_COLOR2Z, Defaults},
    {"ﾏｯﾋﾟﾝｸﾞ 透過率", Remote::Modeling, IDD_EFFECT_COLOR2Z,
     [](const Controls& c) { c.Click(IDC_COLOR2Z_TO_RATE); }},
    {"拡大/回転", Remote::Modeling, IDD_EFFECT_AFFIN, Defaults},
    {"棒", Remote::Modeling, IDD_EFFECT_BAR, Defaults},
    {"棒 同心円", Remote::Modeling, IDD_EFFECT_BAR,
     [](const Controls& c) { c.Click(IDC_BAR_CONCENTRIC); }},
    {"ﾊﾟｰｽ", Remote::Modeling, IDD_EFFECT_PERSPECTIVE, Defaults},
    {"穴", Remote::Modeling, IDD_EFFECT_HOLE, Defaults},
    {"ねじる", Remote::Modeling, IDD_EFFECT_TWIST, Defaults},
    {"縁取り", Remote::Modeling, IDD_EFFECT_OUTLINE_EXTRACT, Defaults},
    {"ﾒﾀﾎﾞｰﾙ", Remote::Modeling, IDD_EFFECT_METABALL, Defaults},
    {"載せる", Remote::Modeling, IDD_EFFECT_PUT_ON, Defaults},
    {"敷石模様", Remote::Modeling, IDD_EFFECT_CELL_PATTERN, Defaults},
    {"凸凹", Remote::Modeling, IDD_EFFECT_DEKOBOKO, Defaults},
    {"立体縁取り", Remote::Modeling, IDD_EFFECT_OUTLINE3D, Defaults},
    {"金網", Remote::Modeling, IDD_EFFECT_NET, Defaults},
    {"ﾎﾟﾘｺﾞﾝ化", Remote::Modeling, IDD_EFFECT_POLYGON, Defaults},
    // ---- cheap settings of the costly requests
    {"金網 横線 間隔 100", Remote::Modeling, IDD_EFFECT_NET,
     [](const Controls& c) {
         c.Click(IDC_NET_PATTERN_FIRST);
         c.Type(IDC_NET_PITCH, "100");
         c.Type(IDC_NET_LINE_WIDTH, "1");
         if (c.page->IsDlgButtonChecked(IDC_NET_OUTLINE_ON)) c.Click(IDC_NET_OUTLINE_ON);
         c.Slide(IDC_NET_HEIGHT, false);
     }},
    {"立体縁取り 実線 幅 1", Remote::Modeling, IDD_EFFECT_OUTLINE3D,
     [](const Controls& c) {
         c.Type(IDC_OUTLINE3D_WIDTH, "1");
         c.Type(IDC_OUTLINE3D_OFFSET, "0");
         c.Slide(IDC_OUTLINE3D_THICKNESS, false);
     }},
    {"立体縁取り 実線 幅 5 内側", Remote::Modeling, IDD_EFFECT_OUTLINE3D,
     [](const Controls& c) {
         c.Type(IDC_OUTLINE3D_WIDTH, "5");
         c.Click(IDC_OUTLINE3D_INSIDE);
     }},
    {"敷石模様 間隔 50", Remote::Modeling, IDD_EFFECT_CELL_PATTERN,
     [](const Controls& c) {
         c.Choose(IDC_CELL_LAYOUT, 0);
         c.Type(IDC_CELL_SPACING, "50");
         c.Slide(IDC_CELL_POSITION_JITTER, false);
         c.Choose(IDC_CELL_SHAPE, 0);
     }},
    // ---- the colouring remote at its pages' defaults
    {"ｸﾞﾗﾃﾞｰｼｮﾝ", Remote::Colouring, IDC_RADIO_GRADATION, Defaults},
    {"ﾀｲﾙ", Remote::Colouring, IDC_RADIO_CHECK, Defaults},
    {"縞模様", Remote::Colouring, IDC_RADIO_STRIPE, Defaults},
    {"等値線模様", Remote::Colouring, IDC_RADIO_METACIRCLE_PATTERN, Defaults},
    {"画像貼り付け", Remote::Colouring, IDC_RADIO_IMAGE_MAPPING, Defaults},
    // ---- the frame dialog at its defaults
    {"枠 ﾁｭｰﾌﾞ", Remote::Frame, kFrameTube, Defaults},
    {"枠 ねじり", Remote::Frame, kFrameTwist, Defaults},
    {"枠 棒", Remote::Frame, kFrameBars, Defaults},
};

class KorvelCheapWorkTest : public RequestRunner, public testing::WithParamInterface<CheapRow> {
protected:
    void SetUp() override
    {
        sevenColours = false;
        RequestRunner::SetUp();
    }
    void SheetSize(int& width, int& height) const override
    {
        const bool frame = GetParam().remote == Remote::Frame;
        width = frame ? kFrameSheet : kRunWidth;
        height = frame ? kFrameSheet : kRunHeight;
    }
    void TearDown() override
    {
        SetWorkBoundForTests(previousBound);
        RequestRunner::TearDown();
    }

    uint64_t previousBound = GetWorkBound();
};

TEST_P(KorvelCheapWorkTest, IsDone)
{
    const CheapRow& row = GetParam();
    FZScene& scene = *view->scene;
    if (row.remote != Remote::Frame) AddText(true);
    // The program's bound, shared among the pixels as the named sheet's part shares it.
    const bool frame = row.remote == Remote::Frame;
    SetWorkBoundForTests(frame ? kRequestWorkBound
                               : kRequestWorkBound * (uint64_t(kRunWidth) * kRunHeight) /
                                     (uint64_t(kNamedWidth) * kNamedHeight));
    const int parts = scene.GetPartCount();
    statuses.clear();
    boxes.Answer(IDOK);
    RunRequest(row.remote, row.page, row.set);

    // Done: no box, the status's end with its time, the frame's part added.
    const std::vector<std::string> texts = BoxTexts();
    EXPECT_TRUE(texts.empty()) << texts.front() << "\nafter " << GetWorkCount()
                               << " weighed units";
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back().rfind("処理終了。 処理時間", 0), 0u) << statuses.back();
    EXPECT_EQ(scene.GetPartCount(), row.remote == Remote::Frame ? parts + 1 : parts);
}

INSTANTIATE_TEST_SUITE_P(Requests, KorvelCheapWorkTest, testing::ValuesIn(kCheapRows),
                         [](const testing::TestParamInfo<CheapRow>& info) {
                             return "Row" + std::to_string(info.index);
                         });

}  // namespace
