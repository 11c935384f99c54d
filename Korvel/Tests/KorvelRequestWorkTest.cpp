// Every request of the modeling and colouring remotes and of the frame dialog, with the extremes
// typed into its fields, its sliders at their costly ends and its costliest choices made, as a
// person makes them on the real libraries, on a bold text part the platform draws: the request
// ends as every request does, and its work, as the engine counts it (WorkCount.h: the weighed
// units of the effects' loops), stays within kWorkPerPixel units for every pixel of
// the part's canvas (for a frame, of the sheet) and kFixedWork more. Before the fields were held,
// the worst of them took hundreds of times that; bench/ExtremeRequestBench.cpp shows the time the
// same extremes take on a large text part. The rows of requests whose work follows their fields
// must show a count, so that a request the count does not see cannot pass unnoticed. A number
// typed into a field without arrows reaches the record as typed: where it asks for a result no
// canvas holds or for work that cannot finish, the request is refused at once with its box, the
// part, the journal and the modified flag as they were.
//
// The same table runs on a part that fills a large sheet, its known work weighed against a bound
// and stopped, as a person stops it, after a while: each request either does its work, is stopped
// without a box or is refused at once with one, the part, the journal and the modified flag then
// as they were.
#include "RequestRunner.h"

#include "EndStatus.h"
#include "FAllocate.h"
#include "FBusyWork.h"
#include "WorkBudget.h"
#include "WorkMemory.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace request_runner;

// Weighed units a request may take for every pixel of the part's canvas, and once whatever the
// part (a tile's mask, say, is built the same for any part): 3000 operations a pixel at the
// costliest unit of any loop.
constexpr uint64_t kWorkPerPixel = 3000 * 64;
constexpr uint64_t kFixedWork = (uint64_t(24) << 20) * 64;

constexpr const char* kLargest = "2147483647";
constexpr const char* kVeryNegative = "-2147483648";

struct Row {
    const char* name;
    Remote remote;
    // The modeling page; the colouring page's radio button; the frame type's radio button.
    int page;
    PageSetting set;
    bool grows;  // its work follows its fields
    // The box of a request refused at once, before anything changes, for a result no canvas
    // holds or work that cannot finish (a number typed into a field without arrows, which the
    // record takes as typed); null: the request is done.
    const char* refused = nullptr;
};

std::ostream& operator<<(std::ostream& out, const Row& row) { return out << row.name; }

const Row kRows[] = {
    // ---- the modeling remote
    {"膨張", Remote::Modeling, IDD_EFFECT_BALOON,
     [](const Controls& c) {
         c.Slide(IDC_BALOON_PRESSURE);
         c.Slide(IDC_BALOON_PASSES);  // 自動
         c.Click(IDC_BALOON_COLOR_MASK);
     },
     true},
    {"ｽﾛｰﾌﾟ 外側", Remote::Modeling, IDD_EFFECT_CONVEX,
     [](const Controls& c) {
         c.Click(IDC_CONVEX_OUTSIDE);
         c.Click(IDC_CONVEX_WAVE);
         for (int id : {IDC_CONVEX_START, IDC_CONVEX_WIDTH, IDC_CONVEX_ANGLE}) c.Type(id, kLargest);
     },
     true},
    {"ｽﾛｰﾌﾟ くぼみ", Remote::Modeling, IDD_EFFECT_CONVEX,
     [](const Controls& c) {
         c.Click(IDC_CONVEX_HOLLOW);
         for (int id : {IDC_CONVEX_START, IDC_CONVEX_WIDTH, IDC_CONVEX_ANGLE, IDC_CONVEX_TOP_WIDTH})
             c.Type(id, kLargest);
     },
     true},
    {"ﾒﾀﾎﾞｰﾙ", Remote::Modeling, IDD_EFFECT_METABALL,
     [](const Controls& c) {
         c.Type(IDC_METABALL_SIZE, kLargest);
         c.Type(IDC_METABALL_SPACING, kVeryNegative);
         for (int id : {IDC_METABALL_FUSION, IDC_METABALL_COLOR_MIX, IDC_METABALL_SIZE_JITTER,
                        IDC_METABALL_POSITION_JITTER})
             c.Slide(id);
     },
     true},
    {"曲げる", Remote::Modeling, IDD_EFFECT_FIT_CURVE,
     [](const Controls& c) {
         c.Type(IDC_FITCURVE_ANGLE, kLargest);
         c.Slide(IDC_FITCURVE_STRENGTH);
         c.Click(IDC_FITCURVE_KEEP_LENGTH);
         c.Click(IDC_FITCURVE_CREASE);
     },
     false},
    {"ねじる", Remote::Modeling, IDD_EFFECT_TWIST,
     [](const Controls& c) {
         c.Type(IDC_TWIST_LEFT, kVeryNegative);
         c.Type(IDC_TWIST_CENTRE, kLargest);
         c.Type(IDC_TWIST_RIGHT, kVeryNegative);
     },
     false},
    // 立体縁取り: every line type, widest, farthest out, the smallest gap, the largest stars.
    {"立体縁取り 実線", Remote::Modeling, IDD_EFFECT_OUTLINE3D,
     [](const Controls& c) {
         c.Click(IDC_OUTLINE3D_OUTSIDE);
         c.Type(IDC_OUTLINE3D_WIDTH, kLargest);
         c.Type(IDC_OUTLINE3D_OFFSET, kLargest);
     },
     true},
    {"立体縁取り 点線", Remote::Modeling, IDD_EFFECT_OUTLINE3D,
     [](const Controls& c) {
         c.Choose(IDC_OUTLINE3D_TYPE, 1);
         c.Choose(IDC_OUTLINE3D_DOT_SHAPE, 5);  // 星
         c.Click(IDC_OUTLINE3D_OUTSIDE);
         for (int id : {IDC_OUTLINE3D_WIDTH, IDC_OUTLINE3D_OFFSET}) c.Type(id, kLargest);
         c.Type(IDC_OUTLINE3D_GAP, kVeryNegative);
     },
     true},
    {"立体縁取り 破線", Remote::Modeling, IDD_EFFECT_OUTLINE3D,
     [](const Controls& c) {
         c.Choose(IDC_OUTLINE3D_TYPE, 2);
         c.Click(IDC_OUTLINE3D_OUTSIDE);
         for (int id : {IDC_OUTLINE3D_WIDTH, IDC_OUTLINE3D_OFFSET}) c.Type(id, kLargest);
         c.Type(IDC_OUTLINE3D_GAP, kVeryNegative);
         c.Slide(IDC_OUTLINE3D_RATIO);
     },
     true},
    {"立体縁取り 一点鎖線", Remote::Modeling, IDD_EFFECT_OUTLINE3D,
     [](const Controls& c) {
         c.Choose(IDC_OUTLINE3D_TYPE, 3);
         c.Choose(IDC_OUTLINE3D_DOT_SHAPE, 5);
         c.Choose(IDC_OUTLINE3D_DOT_SIZE, 3);  // 2.0倍
         c.Click(IDC_OUTLINE3D_OUTSIDE);
         for (int id : {IDC_OUTLINE3D_WIDTH, IDC_OUTLINE3D_OFFSET}) c.Type(id, kLargest);
         c.Type(IDC_OUTLINE3D_GAP, kVeryNegative);
     },
     true},
    {"載せる", Remote::Modeling, IDD_EFFECT_PUT_ON,
     [](const Controls& c) { c.Slide(IDC_PUTON_SMOOTHNESS); }, true},
    {"平面でｶｯﾄ", Remote::Modeling, IDD_EFFECT_CUT,
     [](const Controls& c) {
         c.Click(IDC_CUT_GRID_FIRST);
         c.Type(IDC_CUT_DEPTH, "1e30");
         c.Type(IDC_CUT_ANGLE, kLargest);
     },
     false},
    {"ﾎﾟｯﾌﾟｱｯﾌﾟ", Remote::Modeling, IDD_EFFECT_PROJECTION,
     [](const Controls& c) {
         c.Type(IDC_PROJECTION_HEIGHT, kLargest);
         c.Type(IDC_PROJECTION_SCALE, "4");
     },
     true},
    {"ﾎﾟｯﾌﾟｱｯﾌﾟ 1e30", Remote::Modeling, IDD_EFFECT_PROJECTION,
     [](const Controls& c) {
         c.Type(IDC_PROJECTION_HEIGHT, kLargest);
         c.Type(IDC_PROJECTION_SCALE, "1e30");
     },
     true, "できあがるﾊﾟｰﾂ（32779 x 32779 ﾋﾟｸｾﾙ）が大きすぎます。「ｽｹｰﾙ」を小さくしてください。"},
    {"輪郭加工 太らせる", Remote::Modeling, IDD_EFFECT_OUTLINE_RESHAPE,
     [](const Controls& c) {
         c.Click(IDC_RESHAPE_FATTEN);
         c.Type(IDC_RESHAPE_FATTEN_WIDTH, kLargest);
     },
     true},
    {"輪郭加工 痩せさせる", Remote::Modeling, IDD_EFFECT_OUTLINE_RESHAPE,
     [](const Controls& c) {
         c.Click(IDC_RESHAPE_THIN);
         c.Type(IDC_RESHAPE_THIN_WIDTH, kLargest);
     },
     true},
    {"輪郭加工 ｷﾞｻﾞｷﾞｻﾞ", Remote::Modeling, IDD_EFFECT_OUTLINE_RESHAPE,
     [](const Controls& c) {
         c.Click(IDC_RESHAPE_JAG);
         c.Type(IDC_RESHAPE_JAG_SIZE, kLargest);
         c.Slide(IDC_RESHAPE_JAG_STRENGTH);
     },
     true},
    {"輪郭加工 丸める", Remote::Modeling, IDD_EFFECT_OUTLINE_RESHAPE,
     [](const Controls& c) {
         c.Click(IDC_RESHAPE_ROUND);
         c.Type(IDC_RESHAPE_ROUND_COUNT, kLargest);
     },
     true},
    {"縁取り", Remote::Modeling, IDD_EFFECT_OUTLINE_EXTRACT,
     [](const Controls& c) {
         c.Type(IDC_EXTRACT_INNER, kLargest);
         c.Type(IDC_EXTRACT_OUTER, kLargest);
     },
     true},
    {"輪郭ﾎﾞｶｼ", Remote::Modeling, IDD_EFFECT_OUTLINE,
     [](const Controls& c) { c.Type(IDC_BOKASHI_WIDTH, kLargest); }, true},
    // 45 degrees gives the turned part its largest box.
    {"拡大/回転", Remote::Modeling, IDD_EFFECT_AFFIN,
     [](const Controls& c) {
         c.Type(IDC_AFFIN_X, kLargest);
         c.Type(IDC_AFFIN_ANGLE, "45");
     },
     true},
    // Tilted back as far as the area limit lets the result through.
    {"ﾊﾟｰｽ", Remote::Modeling, IDD_EFFECT_PERSPECTIVE,
     [](const Controls& c) {
         c.Slide(IDC_PERSPECTIVE_ANGLE_X, false);
         c.Slide(IDC_PERSPECTIVE_STRENGTH);
     },
     true},
    {"ﾓｰｼｮﾝﾌﾞﾛｰ 直進", Remote::Modeling, IDD_EFFECT_MOTION_BLUR,
     [](const Controls& c) {
         c.Slide(IDC_MOTION_LENGTH);
         c.Type(IDC_MOTION_STEP, kVeryNegative);
         c.Type(IDC_MOTION_SMOOTHING, kLargest);
         c.Click(IDC_MOTION_CONSTANT_HEIGHT);
     },
     true},
    {"ﾓｰｼｮﾝﾌﾞﾛｰ 回転", Remote::Modeling, IDD_EFFECT_MOTION_BLUR,
     [](const Controls& c) {
         c.Click(IDC_MOTION_ROTATE);
         c.Type(IDC_MOTION_ANGLE, kLargest);
         c.Type(IDC_MOTION_STEP, kVeryNegative);
         c.Type(IDC_MOTION_SMOOTHING, kLargest);
     },
     true},
    {"ﾏｯﾋﾟﾝｸﾞ 凸凹", Remote::Modeling, IDD_EFFECT_COLOR2Z,
     [](const Controls& c) { c.Slide(IDC_COLOR2Z_SCALE); }, false},
    {"ﾏｯﾋﾟﾝｸﾞ 透過率", Remote::Modeling, IDD_EFFECT_COLOR2Z,
     [](const Controls& c) {
         c.Click(IDC_COLOR2Z_TO_RATE);
         c.Click(IDC_COLOR2Z_NOT_KEY_COLOR);
     },
     false},
    {"ざらざら", Remote::Modeling, IDD_EFFECT_ZARAZARA,
     [](const Controls& c) {
         c.Slide(IDC_ZARAZARA_AMPLITUDE);
         c.Type(IDC_ZARAZARA_GRAIN, kLargest);
         c.Click(IDC_ZARAZARA_HORIZONTAL);
         c.Click(IDC_ZARAZARA_COLOR_MASK);
     },
     false},
    {"ﾍｱﾗｲﾝ", Remote::Modeling, IDD_EFFECT_SUJI,
     [](const Controls& c) {
         c.Click(IDC_SUJI_ANGLE_SET);
         c.Type(IDC_SUJI_ANGLE, kLargest);
         c.Slide(IDC_SUJI_STRAIGHT_DEPTH);
     },
     false},
    {"穴", Remote::Modeling, IDD_EFFECT_HOLE,
     [](const Controls& c) {
         c.Type(IDC_HOLE_SIZE, kVeryNegative);
         c.Slide(IDC_HOLE_DENSITY);
         c.Slide(IDC_HOLE_DEPTH);
         c.Click(IDC_HOLE_THROUGH);
     },
     true},
    {"凸凹", Remote::Modeling, IDD_EFFECT_DEKOBOKO,
     [](const Controls& c) {
         c.Type(IDC_DEKOBOKO_SIZE, kVeryNegative);
         c.Slide(IDC_DEKOBOKO_BUMPINESS);
         c.Click(IDC_DEKOBOKO_SMOOTH_SOURCE);
     },
     true},
    {"砂山", Remote::Modeling, IDD_EFFECT_SAND_SLIDE,
     [](const Controls& c) { c.Slide(IDC_SAND_GRAIN); }, false},
    {"ﾄﾞｯﾄﾊﾟﾀｰﾝ", Remote::Modeling, IDD_EFFECT_SPHERE_BLOCK,
     [](const Controls& c) {
         c.Choose(IDC_SPHERE_SHAPE, 3);  // 星
         c.Type(IDC_SPHERE_SIZE, kLargest);
         c.Type(IDC_SPHERE_SPACING, kVeryNegative);
         c.Slide(IDC_SPHERE_SIZE_JITTER);
         c.Slide(IDC_SPHERE_POSITION_JITTER);
         c.Click(IDC_SPHERE_AUTO_SIZE);
         c.Click(IDC_SPHERE_KEEP_SOURCE);
     },
     true},
    {"ﾄﾞｯﾄﾊﾟﾀｰﾝ 輪郭", Remote::Modeling, IDD_EFFECT_SPHERE_BLOCK,
     [](const Controls& c) {
         c.Click(IDC_SPHERE_OUTLINE);
         c.Type(IDC_SPHERE_SIZE, kLargest);
         c.Type(IDC_SPHERE_SPACING, kVeryNegative);
     },
     true},
    {"棒 ﾗﾝﾀﾞﾑ", Remote::Modeling, IDD_EFFECT_BAR,
     [](const Controls& c) {
         c.Click(IDC_BAR_RANDOM);
         c.Type(IDC_BAR_WIDTH, kLargest);
         c.Type(IDC_BAR_SPACING, kVeryNegative);
         c.Click(IDC_BAR_SPLIT);
         c.Type(IDC_BAR_LENGTH, kVeryNegative);
     },
     true},
    {"棒 同心円", Remote::Modeling, IDD_EFFECT_BAR,
     [](const Controls& c) {
         c.Click(IDC_BAR_CONCENTRIC);
         c.Type(IDC_BAR_WIDTH, kLargest);
         c.Type(IDC_BAR_SPACING, kVeryNegative);
     },
     true},
    {"敷石模様", Remote::Modeling, IDD_EFFECT_CELL_PATTERN,
     [](const Controls& c) {
         c.Choose(IDC_CELL_LAYOUT, 3);  // 同心円状
         c.Choose(IDC_CELL_SHAPE, 4);   // 輪(同心円)
         c.Type(IDC_CELL_SPACING, kVeryNegative);
         c.Slide(IDC_CELL_POSITION_JITTER);
         c.Slide(IDC_CELL_JOINT_WIDTH);
         c.Click(IDC_CELL_SHOW_PER_PATTERN);
     },
     true},
    {"金網", Remote::Modeling, IDD_EFFECT_NET,
     [](const Controls& c) {
         c.Click(IDC_NET_PATTERN_LAST);  // both diagonals
         c.Type(IDC_NET_LINE_WIDTH, kLargest);
         c.Type(IDC_NET_PITCH, kVeryNegative);
         c.Type(IDC_NET_OUTLINE_WIDTH, "1.0");
         c.Slide(IDC_NET_HEIGHT);
     },
     true},
    {"金網 1e30", Remote::Modeling, IDD_EFFECT_NET,
     [](const Controls& c) {
         c.Click(IDC_NET_PATTERN_LAST);
         c.Type(IDC_NET_LINE_WIDTH, kLargest);
         c.Type(IDC_NET_PITCH, kVeryNegative);
         c.Type(IDC_NET_OUTLINE_WIDTH, "1e30");
         c.Slide(IDC_NET_HEIGHT);
     },
     true,
     "できあがるﾊﾟｰﾂ（200000169 x 200000082 ﾋﾟｸｾﾙ）が大きすぎます。「網線の幅」「輪郭線の幅」を"
     "小さくしてください。"},
    {"ﾎﾟﾘｺﾞﾝ化", Remote::Modeling, IDD_EFFECT_POLYGON,
     [](const Controls& c) {
         c.Type(IDC_POLYGON_GRID_SIZE, kVeryNegative);
         c.Click(IDC_POLYGON_REFINE);
         c.Type(IDC_POLYGON_EDGE_WIDTH, "99999999");
     },
     true},
    // ---- the colouring remote, with seven palette colours
    {"ｸﾞﾗﾃﾞｰｼｮﾝ", Remote::Colouring, IDC_RADIO_GRADATION,
     [](const Controls& c) {
         c.Click(IDC_GRAD_SWIRL);
         c.Type(IDC_GRAD_REPEAT, kLargest);
         c.Type(IDC_GRAD_SWIRL_TURNS, kLargest);
         c.Slide(IDC_GRAD_MIX);
     },
     true},
    {"ﾀｲﾙ ﾌﾞﾛｯｸ 1", Remote::Colouring, IDC_RADIO_CHECK,
     [](const Controls& c) {
         c.Click(IDC_TILE_HEXAGON);
         c.Click(IDC_TILE_MODE_PART);
         c.Type(IDC_TILE_BLOCK, kVeryNegative);
         c.Type(IDC_TILE_JOINT, kLargest);
         c.Type(IDC_TILE_ANGLE, "45");
     },
     true},
    {"ﾀｲﾙ ﾌﾞﾛｯｸ 256", Remote::Colouring, IDC_RADIO_CHECK,
     [](const Controls& c) {
         c.Click(IDC_TILE_MODE_PART);
         c.Type(IDC_TILE_BLOCK, kLargest);
         c.Type(IDC_TILE_ANGLE, "45");
     },
     true},
    {"縞模様", Remote::Colouring, IDC_RADIO_STRIPE,
     [](const Controls& c) {
         c.Click(IDC_STRIPE_DIRECTION_LAST);
         c.Type(IDC_STRIPE_INTERVAL, "1");
         c.Slide(IDC_STRIPE_WIDTH);
         c.Slide(IDC_STRIPE_CROSSING);
     },
     true},
    {"等値線模様 等値線と放射線", Remote::Colouring, IDC_RADIO_METACIRCLE_PATTERN,
     [](const Controls& c) {
         c.Choose(IDC_DENS_TYPE, 3);
         c.Type(IDC_DENS_POINTS, kLargest);
         c.Type(IDC_DENS_ISOLINE, kVeryNegative);
         c.Type(IDC_DENS_RAYS, kLargest);
         for (int id : {IDC_DENS_SWIRL, IDC_DENS_ROUGHNESS, IDC_DENS_BORDER_WIDTH}) c.Slide(id);
         c.Click(IDC_DENS_FADE_BOTH);
     },
     true},
    {"等値線模様 ゆらぎ", Remote::Colouring, IDC_RADIO_METACIRCLE_PATTERN,
     [](const Controls& c) {
         c.Choose(IDC_DENS_TYPE, 7);
         c.Type(IDC_DENS_POINTS, kLargest);
         c.Type(IDC_DENS_ISOLINE, kVeryNegative);
         c.Slide(IDC_DENS_ROUGHNESS);
     },
     true},
    {"等値線模様 ぎざぎざ", Remote::Colouring, IDC_RADIO_METACIRCLE_PATTERN,
     [](const Controls& c) {
         c.Choose(IDC_DENS_TYPE, 6);
         c.Type(IDC_DENS_POINTS, kLargest);
         c.Type(IDC_DENS_ISOLINE, kVeryNegative);
         c.Type(IDC_DENS_RAYS, kLargest);
         c.Slide(IDC_DENS_SWIRL);
     },
     true},
    {"画像貼り付け", Remote::Colouring, IDC_RADIO_IMAGE_MAPPING,
     [](const Controls& c) {
         c.Type(IDC_MAP_SCALE, kVeryNegative);
         c.Type(IDC_MAP_ANGLE, "45");
     },
     false},
    // ---- the frame dialog: the widest band
    {"枠 額縁", Remote::Frame, kFramePicture,
     [](const Controls& c) {
         c.Type(kFrameWidth, kLargest);
         if (CDialog* page = HostedPage(c.page, kFramePages, 3002)) {
             ClickControl(page, kPictureInward);
             TypeInto(page, kPictureTilt, kLargest);
         }
     },
     true},
    {"枠 ﾁｭｰﾌﾞ", Remote::Frame, kFrameTube,
     [](const Controls& c) {
         c.Type(kFrameWidth, kLargest);
         if (CDialog* page = HostedPage(c.page, kFramePages, 3001)) {
             ClickControl(page, kTubeWave);
             ClickControl(page, kTubeWavy);
             TypeInto(page, kTubeRows, kLargest);
         }
     },
     true},
    {"枠 ねじり", Remote::Frame, kFrameTwist,
     [](const Controls& c) {
         c.Type(kFrameWidth, kLargest);
         if (CDialog* page = HostedPage(c.page, kFramePages, 3004))
             Controls{page}.Slide(kTwistWavelength, false);
     },
     true},
    // The bars at the tops of their arrows (typed beyond them, they arrive the same, and every
    // key typed redraws the dialog's preview).
    {"枠 棒", Remote::Frame, kFrameBars,
     [](const Controls& c) {
         c.Type(kFrameWidth, kLargest);
         if (CDialog* page = HostedPage(c.page, kFramePages, 3003)) {
             TypeInto(page, kBarWidth, "200");
             TypeInto(page, kBarCount, "6");
             TypeInto(page, kBarMargin, "0");
         }
     },
     true},
};

class KorvelRequestWorkTest : public RequestRunner, public testing::WithParamInterface<Row> {
protected:
    void RunRequest(const Row& row) { RequestRunner::RunRequest(row.remote, row.page, row.set); }
};

TEST_P(KorvelRequestWorkTest, ExtremesTypedIntoEveryFieldKeepTheWorkWithinItsBudget)
{
    const Row& row = GetParam();
    const int text = AddText();
    FZScene& scene = *view->scene;
    const int parts = scene.GetPartCount();
    // The pixels the request works on: the canvas of the part before or after it, whichever is
    // larger (an effect's reach grows it), or the sheet a frame is made over.
    auto canvas = [&scene](int index) {
        int w = 0, h = 0;
        if (const FZPart* part = scene.GetPart(index)) part->GetSize(w, h);
        return static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
    };
    uint64_t pixels = canvas(text);
    const PartBytes before = BytesOf(*scene.GetPart(text));
    const int group = view->journal ? view->journal->GetGroup() : 0;
    statuses.clear();
    if (row.refused) boxes.Answer(IDOK);
    RunRequest(row);
    const uint64_t work = GetWorkCount();
    if (row.refused) {
        // Refused at once: nothing added, changed or recorded.
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{row.refused});
        EXPECT_EQ(scene.GetPartCount(), parts);
        EXPECT_TRUE(BytesOf(*scene.GetPart(text)) == before) << "the part changed";
        if (view->journal) {
            EXPECT_EQ(view->journal->GetGroup(), group);
        }
        ASSERT_FALSE(statuses.empty());
        EXPECT_EQ(statuses.back().rfind(EndStatusAfterBox(row.refused), 0), 0u) << statuses.back();
        return;
    }
    pixels = row.remote == Remote::Frame ? static_cast<uint64_t>(scene.GetWidth()) *
                                               static_cast<uint64_t>(scene.GetHeight())
                                         : std::max(pixels, canvas(text));
    EXPECT_EQ(scene.GetPartCount(), row.remote == Remote::Frame ? parts + 1 : parts);
    EXPECT_LE(work, kFixedWork + kWorkPerPixel * pixels)
        << work / pixels << " weighed units for each of " << pixels << " pixels";
    if (row.grows) {
        EXPECT_GT(work, 0u) << "the count does not see the request";
    }
    // It was done, and ended as every request does.
    EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front();
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back().rfind("処理終了。 処理時間", 0), 0u) << statuses.back();
}

INSTANTIATE_TEST_SUITE_P(Requests, KorvelRequestWorkTest, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) {
                             return "Row" + std::to_string(info.index);
                         });

// The sheet of the large-part run. The program makes sheets of up to 64 Mi pixels; a part that
// fills one takes about 0.9 GB, and with the request's copy, the effects' work copies, the scene's
// pictures and the sanitizer's shadow several GB, more than a test beside the others may take;
// and the sanitizer's build takes minutes to make, show and compare such a part for every row.
// A sheet of 2 Mi pixels keeps a row within about half a minute and some 300 MB.
constexpr int kLargeWidth = 2048, kLargeHeight = 1024;
// The bound of the large-part run: the program's bound shared among the pixels of the largest
// sheet (64 Mi), so that the run meets the bound as a part filling that sheet meets the
// program's own, and the same requests are refused at once as there.
constexpr uint64_t kLargestSheetPixels = uint64_t(1) << 26;
// Where the run stops a request as a person stops it with 中止: after five minutes of work on the
// largest sheet, shared among the pixels the same way.
constexpr uint64_t kPatience = uint64_t(300'000'000'000);
// What a request may still count once it was stopped, before its loops have all stopped: at most
// a hundred passes over the canvas (ten by ten samples of a pixel), and a few more.
constexpr uint64_t kStretchPasses = 128;
// The most a counted unit of any loop takes, in weighed units.
constexpr uint64_t kMostUnitNs = 64;
constexpr const char kTooMuchWork[] = "設定の処理量が多すぎます。";

class KorvelLargePartWorkTest : public KorvelRequestWorkTest {
protected:
    void SheetSize(int& width, int& height) const override
    {
        width = kLargeWidth;
        height = kLargeHeight;
    }
    void TearDown() override
    {
        SetWorkBoundForTests(previousBound);
        SetWorkStopForTests(0);
        KorvelRequestWorkTest::TearDown();
    }

    uint64_t previousBound = GetWorkBound();
};

TEST_P(KorvelLargePartWorkTest, ARequestOnAPartFillingALargeSheetIsDoneStoppedOrRefusedAtOnce)
{
    const Row& row = GetParam();
    const int text = AddText(true);
    FZScene& scene = *view->scene;
    int w = 0, h = 0;
    scene.GetPart(text)->GetSize(w, h);
    ASSERT_EQ(w, kLargeWidth);
    ASSERT_EQ(h, kLargeHeight);
    const uint64_t pixels = uint64_t(kLargeWidth) * kLargeHeight;
    const uint64_t bound = kRequestWorkBound * pixels / kLargestSheetPixels;
    const uint64_t stop = kPatience * pixels / kLargestSheetPixels;
    SetWorkBoundForTests(bound);
    SetWorkStopForTests(stop);

    const int parts = scene.GetPartCount();
    // A frame changes the sheet (the base part) when it clips it.
    const PartBytes textBefore = BytesOf(*scene.GetPart(text));
    const PartBytes sheetBefore = BytesOf(*scene.GetPart(0));
    const int group = view->journal ? view->journal->GetGroup() : 0;
    const int modified = view->modified;
    statuses.clear();
    boxes.Answer(IDOK);
    RunRequest(row);
    const uint64_t work = GetWorkCount();

    ASSERT_FALSE(statuses.empty());
    const std::vector<std::string> texts = BoxTexts();
    EXPECT_LE(texts.size(), 1u);
    const bool stopped = statuses.back().rfind("中止しました。", 0) == 0;
    if (texts.empty() && !stopped) {
        // Done, however much it counted: added or changed and recorded.
        EXPECT_EQ(statuses.back().rfind("処理終了。 処理時間", 0), 0u) << statuses.back();
        EXPECT_EQ(scene.GetPartCount(), row.remote == Remote::Frame ? parts + 1 : parts);
        if (view->journal) {
            EXPECT_NE(view->journal->GetGroup(), group);
        }
        return;
    }
    if (stopped) {
        // Stopped as a person stops it: no box, soon after the stop; what it counted after that
        // is at most a stretch of its loops.
        EXPECT_TRUE(texts.empty()) << texts.front();
        EXPECT_GT(work, stop);
        EXPECT_LE(GetWorkAfterStop(), kStretchPasses * 2 * pixels * kMostUnitNs)
            << GetWorkAfterStop() / pixels << " weighed units a pixel after the stop";
    } else {
        // Refused at once, for its known work or its result's size: before it had worked for
        // long. A lack of memory may end it later, as it may any work once begun. The status
        // line says what the box says.
        EXPECT_EQ(statuses.back().rfind(EndStatusAfterBox(texts.front()), 0), 0u)
            << statuses.back();
        const bool known = texts.front().rfind(kTooMuchWork, 0) == 0;
        EXPECT_TRUE(known || texts.front() == "ﾒﾓﾘｰ不足です。" ||
                    texts.front().rfind("できあがるﾊﾟｰﾂ（", 0) == 0)
            << texts.front();
        if (texts.front() != "ﾒﾓﾘｰ不足です。") EXPECT_LT(work, kRefusalWindow) << texts.front();
    }
    // Nothing added, nothing changed, nothing recorded.
    EXPECT_EQ(scene.GetPartCount(), parts);
    EXPECT_TRUE(BytesOf(*scene.GetPart(text)) == textBefore) << "the part changed";
    EXPECT_TRUE(BytesOf(*scene.GetPart(0)) == sheetBefore) << "the sheet changed";
    if (view->journal) {
        EXPECT_EQ(view->journal->GetGroup(), group);
    }
    EXPECT_EQ(view->modified, modified);
}

INSTANTIATE_TEST_SUITE_P(Requests, KorvelLargePartWorkTest, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) {
                             return "Row" + std::to_string(info.index);
                         });

// Requests held to a bound that any work passes: those whose whole is known before they start are
// refused at once with the box each names; the others run to their end, never refused after they
// have run.
struct PastBoundRow {
    const char* name;  // a row of kRows
    const char* box;   // null: done
    // Its whole is weighed by the effect before the request keeps the part or grows its canvas:
    // refused with nothing counted and no table of the part's size asked for.
    bool weighedFirst = false;
};

const PastBoundRow kPastBoundRows[] = {
    {"ﾓｰｼｮﾝﾌﾞﾛｰ 直進", "設定の処理量が多すぎます。「長さ」を小さく、「ｽﾃｯﾌﾟ幅」を大きくしてください。"},
    {"ﾓｰｼｮﾝﾌﾞﾛｰ 回転",
     "設定の処理量が多すぎます。「回転角」を小さく、「ｽﾃｯﾌﾟ幅」を大きくしてください。", true},
    {"膨張", nullptr},
    {"輪郭加工 太らせる", nullptr},
    {"金網", "設定の処理量が多すぎます。「網線の幅」「輪郭線の幅」を小さくしてください。", true},
    {"ﾒﾀﾎﾞｰﾙ",
     "設定の処理量が多すぎます。「ｻｲｽﾞ」「融合度」を小さく、「間隔」を大きくしてください。"},
    {"棒 同心円", "設定の処理量が多すぎます。「幅」を小さく、「間隔」を大きくしてください。", true},
    {"ｸﾞﾗﾃﾞｰｼｮﾝ", nullptr},
    {"枠 ﾁｭｰﾌﾞ", "設定の処理量が多すぎます。「枠幅」を小さくしてください。"},
};

// The largest block the engine asks for while it is installed.
struct LargestAllocation {
    LargestAllocation() : previous(SetAllocationHook(&Hook)) { Largest() = 0; }
    ~LargestAllocation() { SetAllocationHook(previous); }
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;
    static std::atomic<size_t>& Largest()
    {
        static std::atomic<size_t> most{0};
        return most;
    }
    static bool Hook(size_t bytes)
    {
        size_t seen = Largest().load();
        while (bytes > seen && !Largest().compare_exchange_weak(seen, bytes)) {
        }
        return true;
    }
    FAllocationHook previous;
};

std::ostream& operator<<(std::ostream& out, const PastBoundRow& row) { return out << row.name; }

class KorvelPastBoundTest : public RequestRunner, public testing::WithParamInterface<PastBoundRow> {
protected:
    void TearDown() override
    {
        SetWorkBoundForTests(previousBound);
        RequestRunner::TearDown();
    }

    uint64_t previousBound = GetWorkBound();
};

TEST_P(KorvelPastBoundTest, ARequestPastTheBoundIsRefusedAtOnceWhereItsWholeIsKnownElseDone)
{
    const Row* row = nullptr;
    for (const Row& r : kRows)
        if (std::strcmp(r.name, GetParam().name) == 0) row = &r;
    ASSERT_NE(row, nullptr);
    const int text = AddText();
    FZScene& scene = *view->scene;
    SetWorkBoundForTests(1);
    const int parts = scene.GetPartCount();
    const PartBytes textBefore = BytesOf(*scene.GetPart(text));
    const PartBytes sheetBefore = BytesOf(*scene.GetPart(0));
    const int group = view->journal->GetGroup();
    view->modified = 0;
    statuses.clear();
    boxes.Answer(IDOK);
    LargestAllocation allocations;
    RunRequest(row->remote, row->page, row->set);

    ASSERT_FALSE(statuses.empty());
    const std::string status =
        GetParam().box ? "設定の処理量が多すぎます。 処理時間" : "処理終了。 処理時間";
    EXPECT_EQ(statuses.back().rfind(status, 0), 0u) << statuses.back();
    // The bound lasts as long as the request: the next one is free again.
    EXPECT_FALSE(WorkPastBound());
    if (!GetParam().box) {
        EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front();
        EXPECT_FALSE(BytesOf(*scene.GetPart(text)) == textBefore) << "the part is as it was";
        EXPECT_NE(view->journal->GetGroup(), group);
        EXPECT_EQ(view->modified, 1);
        return;
    }
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{GetParam().box});
    EXPECT_LT(GetWorkCount(), kRefusalWindow);
    if (GetParam().weighedFirst) {
        // Weighed before the part was kept: nothing counted, nothing of the part's size copied.
        EXPECT_EQ(GetWorkCount(), 0u);
        const FZPart& part = *scene.GetPart(text);
        EXPECT_LT(LargestAllocation::Largest().load(),
                  static_cast<size_t>(part.GetWidth()) * static_cast<size_t>(part.GetHeight()));
    }
    EXPECT_EQ(scene.GetPartCount(), parts);
    EXPECT_TRUE(BytesOf(*scene.GetPart(text)) == textBefore) << "the part changed";
    EXPECT_TRUE(BytesOf(*scene.GetPart(0)) == sheetBefore) << "the sheet changed";
    EXPECT_EQ(view->journal->GetGroup(), group);
    EXPECT_EQ(view->modified, 0);
}

INSTANTIATE_TEST_SUITE_P(Requests, KorvelPastBoundTest, testing::ValuesIn(kPastBoundRows),
                         [](const testing::TestParamInfo<PastBoundRow>& info) {
                             return "Row" + std::to_string(info.index);
                         });

// ---- The work memory weighed before it is taken.

// The bytes the engine asks for from the click on: the program's own count of what a request
// takes (FAllocate.h's hook, through which every table of a part's size is asked for).
class TakenBytes {
public:
    TakenBytes() : previous(SetAllocationHook(&Hook)) { Start(); }
    ~TakenBytes() { SetAllocationHook(previous); }
    TakenBytes(const TakenBytes&) = delete;
    TakenBytes& operator=(const TakenBytes&) = delete;
    static void Start() { Total() = 0; }
    static uint64_t Taken() { return Total().load(); }

private:
    static std::atomic<uint64_t>& Total()
    {
        static std::atomic<uint64_t> total{0};
        return total;
    }
    static bool Hook(size_t bytes)
    {
        Total() += bytes;
        return true;
    }
    FAllocationHook previous;
};

// What a request refused for memory may still have asked for: a few small tables, less than a
// copy of a single row of bytes of any part below (every part here has some 10 000 pixels or
// more, a copy of which takes 140 KB and more).
constexpr uint64_t kRefusedSlack = uint64_t(64) << 10;
// A stop answered within a tenth of a second of counted work.
constexpr uint64_t kStopAnsweredWithin = uint64_t(100'000'000);
// The program's first turn after the click, within a tenth of a second of counted work.
constexpr uint64_t kFirstTurnWithin = uint64_t(100'000'000);
constexpr const char kNoMemory[] = "ﾒﾓﾘｰ不足です。";

// ---- The first turn the work gives the program

// From the click on, the work's hook is due at every count, so that its first call comes with
// what was counted before the program could have had a turn; it stops the work there, as 中止
// clicked at once would.
class KorvelFirstTurnTest : public KorvelRequestWorkTest {
protected:
    void AtClick() override
    {
        turns = 0;
        countAtFirstTurn = 0;
        period = SetWorkHookPeriodNsForTests(0);
        SetWorkHook(&FirstTurn, this);
        hooked = true;
    }
    void TearDown() override
    {
        Unhook();
        KorvelRequestWorkTest::TearDown();
    }
    void Unhook()
    {
        if (!hooked) return;
        hooked = false;
        SetWorkHookPeriodNsForTests(period);
        FBusyWork::InstallHook();
    }
    static bool FirstTurn(void* context)
    {
        auto* self = static_cast<KorvelFirstTurnTest*>(context);
        if (self->turns++ == 0) self->countAtFirstTurn = GetWorkCount();
        return false;
    }

    int turns = 0;
    uint64_t countAtFirstTurn = 0;
    int64_t period = 0;
    bool hooked = false;
};

// Every request of the table at its costliest, from the click on "更新" (or OK): whatever it
// lays out, measures, grows or weighs first, the program has its first turn within a tenth of a
// second of counted work; a request that gives no turn at all has ended by then (refused at
// once, or done). Stopped there, it leaves the part, the journal and the flag as they were.
TEST_P(KorvelFirstTurnTest, TheFirstTurnComesWithinATenthOfASecondOfCountedWork)
{
    const Row& row = GetParam();
    const int text = AddText();
    FZScene& scene = *view->scene;
    const PartBytes textBefore = BytesOf(*scene.GetPart(text));
    const int group = view->journal->GetGroup();
    view->modified = 0;
    statuses.clear();
    boxes.Answer(IDOK);
    RunRequest(row);
    const uint64_t total = GetWorkCount();
    Unhook();
    ASSERT_FALSE(statuses.empty());
    if (turns == 0) {
        EXPECT_LE(total, kFirstTurnWithin) << total << " weighed units without a turn";
        return;
    }
    EXPECT_LE(countAtFirstTurn, kFirstTurnWithin)
        << countAtFirstTurn << " weighed units before the first turn";
    if (BoxTexts().empty() && statuses.back().rfind("中止しました。", 0) == 0) {
        EXPECT_TRUE(BytesOf(*scene.GetPart(text)) == textBefore) << "the part changed";
        EXPECT_EQ(view->journal->GetGroup(), group);
        EXPECT_EQ(view->modified, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Requests, KorvelFirstTurnTest, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) {
                             return "Row" + std::to_string(info.index);
                         });

// Requests on a part held to a low work memory (the program taken to hold nothing more) and a
// low bound, the engine's allocations counted from the click on.
class KorvelLowMemoryTest : public KorvelRequestWorkTest {
protected:
    void TearDown() override
    {
        SetWorkBoundForTests(previousBound);
        SetWorkStopForTests(0);
        SetWorkMemoryBudget(previousBudget);
        KorvelRequestWorkTest::TearDown();
    }
    void AtClick() override { TakenBytes::Start(); }

    uint64_t previousBound = GetWorkBound();
    uint64_t previousBudget = GetWorkMemoryBudget();
    TakenBytes taken;
};

// Every request of the table at its costliest, on a text part, with the work memory at four times
// what the part holds shown (its copy, a canvas of its size to work on and the result's shading
// fit; a canvas grown much, or tables of many times the part, do not) and the bound and the
// user's stop set as on the largest sheet, shared among the part's pixels: each request either is
// refused before it changes or takes anything (one box; the part, the journal and the flag as
// they were; next to nothing asked for), or runs, done or stopped, and a stop is answered within a
// tenth of a second of counted work.
TEST_P(KorvelLowMemoryTest, ARequestIsRefusedBeforeItTakesAnythingOrRunsAnsweringAStop)
{
    const Row& row = GetParam();
    const int text = AddText();
    FZScene& scene = *view->scene;
    const FZPart& part = *scene.GetPart(text);
    const uint64_t pixels = uint64_t(part.GetWidth()) * uint64_t(part.GetHeight());
    ASSERT_GE(pixels, 10000u);
    SetWorkMemoryBudget(4 * ShownPartBytes(part));
    SetWorkBoundForTests(kRequestWorkBound * pixels / kLargestSheetPixels);
    SetWorkStopForTests(kPatience * pixels / kLargestSheetPixels);

    const int parts = scene.GetPartCount();
    const PartBytes textBefore = BytesOf(part);
    const PartBytes sheetBefore = BytesOf(*scene.GetPart(0));
    const int group = view->journal->GetGroup();
    view->modified = 0;
    statuses.clear();
    boxes.Answer(IDOK);
    RunRequest(row);

    ASSERT_FALSE(statuses.empty());
    const std::vector<std::string> texts = BoxTexts();
    ASSERT_LE(texts.size(), 1u);
    const bool stopped = statuses.back().rfind("中止しました。", 0) == 0;
    if (texts.empty()) {
        if (stopped) {
            EXPECT_LE(GetWorkAfterStop(), kStopAnsweredWithin)
                << GetWorkAfterStop() << " weighed units after the stop";
            EXPECT_TRUE(BytesOf(*scene.GetPart(text)) == textBefore) << "the part changed";
            EXPECT_EQ(view->journal->GetGroup(), group);
        } else {
            EXPECT_EQ(statuses.back().rfind("処理終了。 処理時間", 0), 0u) << statuses.back();
            EXPECT_NE(view->journal->GetGroup(), group);
            EXPECT_EQ(view->modified, 1);
        }
        return;
    }
    // Refused: for its known work, its result's size or the memory it would take, before it
    // took anything.
    const std::string& box = texts.front();
    EXPECT_TRUE(box.rfind(kTooMuchWork, 0) == 0 || box == kNoMemory ||
                box.rfind("できあがるﾊﾟｰﾂ（", 0) == 0)
        << box;
    EXPECT_LE(TakenBytes::Taken(), kRefusedSlack) << box;
    EXPECT_LT(GetWorkCount(), kRefusalWindow) << box;
    EXPECT_EQ(scene.GetPartCount(), parts);
    EXPECT_TRUE(BytesOf(*scene.GetPart(text)) == textBefore) << "the part changed";
    EXPECT_TRUE(BytesOf(*scene.GetPart(0)) == sheetBefore) << "the sheet changed";
    EXPECT_EQ(view->journal->GetGroup(), group);
    EXPECT_EQ(view->modified, 0);
}

INSTANTIATE_TEST_SUITE_P(Requests, KorvelLowMemoryTest, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) {
                             return "Row" + std::to_string(info.index);
                         });

// The three requests that took memory before they weighed it, on a part scaled down with the
// work memory: each budget below follows from the sizes of what the request holds, worked out
// here by hand from the part's size. A pixel of a canvas takes 14 bytes (coverage 1, heights 4,
// normals 6, colours 3); shown, 3 more for its shaded colours at least.
constexpr uint64_t kCanvasPixelBytes = 14, kShownPixelBytes = 17;

class KorvelMemoryFirstTest : public KorvelLowMemoryTest {
protected:
    // A fully covered block of width x height on the sheet, selected: its content is its canvas.
    int AddBlock(int width, int height)
    {
        FZScene& scene = *view->scene;
        FDib picture;
        EXPECT_EQ(picture.Create(width, height, 3, 0), 0);  // black: covered once inverted
        const int index = scene.AddPartFromImage(picture, 10, 10);
        EXPECT_GT(index, 0);
        FZPart& part = *scene.GetPart(index);
        EXPECT_EQ(part.RateFromRed(), 0);
        part.GetImage().InvertRate();
        ShowAsNew(index);
        return index;
    }

    void Turn140At45()
    {
        RequestRunner::RunRequest(Remote::Modeling, IDD_EFFECT_AFFIN, [](const Controls& c) {
            c.Click(IDC_AFFIN_SAME_SCALE);
            c.Click(IDC_AFFIN_SAME_SCALE);  // checked again, whatever it was
            c.Type(IDC_AFFIN_X, "140");
            c.Type(IDC_AFFIN_Y, "140");
            c.Type(IDC_AFFIN_ANGLE, "45");
        });
    }

    // The request ended at once with the message of memory, nothing taken and nothing changed.
    void ExpectRefusedForMemory(int parts, int index, const PartBytes& before, int group)
    {
        FZScene& scene = *view->scene;
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{kNoMemory});
        EXPECT_LE(TakenBytes::Taken(), kRefusedSlack);
        EXPECT_EQ(GetWorkCount(), 0u);
        EXPECT_EQ(scene.GetPartCount(), parts);
        EXPECT_TRUE(BytesOf(*scene.GetPart(index)) == before) << "the part changed";
        EXPECT_EQ(view->journal->GetGroup(), group);
        EXPECT_EQ(view->modified, 0);
    }
};

TEST_F(KorvelMemoryFirstTest, TurningABlockIsRefusedWhenItsGrownCanvasAndTurnedCopyDoNotFit)
{
    constexpr int kW = 200, kH = 100;
    const int block = AddBlock(kW, kH);
    FZScene& scene = *view->scene;
    // Scaled by 1.4 and turned by 45 degrees, the block's box is 1.4 (200 + 100) / sqrt 2 = 297
    // pixels square, give or take the pixels its edges round to: the canvas is grown to it, and
    // the block is sampled into a second canvas of that size. Held together, they take at least
    // 2 x 14 x 295^2 = 2.44 MB; each alone, 1.22 MB.
    constexpr uint64_t kLeast = 295ull * 295ull, kMost = 300ull * 300ull;
    const int parts = scene.GetPartCount();
    const PartBytes before = BytesOf(*scene.GetPart(block));
    const int group = view->journal->GetGroup();
    view->modified = 0;
    SetWorkMemoryBudget(2 * kCanvasPixelBytes * kLeast - 1);
    statuses.clear();
    boxes.Answer(IDOK);
    Turn140At45();
    ExpectRefusedForMemory(parts, block, before, group);

    // With room for both and the grown canvas's shading, 40 bytes a pixel of the largest box,
    // it is done.
    SetWorkMemoryBudget(40 * kMost);
    boxes.Answer(IDOK);
    Turn140At45();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kNoMemory});  // the first refusal's only
    EXPECT_FALSE(BytesOf(*scene.GetPart(block)) == before);
    EXPECT_NE(view->journal->GetGroup(), group);
}

TEST_F(KorvelMemoryFirstTest, OutliningATurnedBlockIsRefusedWhenItsCopyAndCanvasesDoNotFit)
{
    const int block = AddBlock(200, 100);
    FZScene& scene = *view->scene;
    Turn140At45();
    ASSERT_TRUE(BoxTexts().empty()) << BoxTexts().front();
    const FZPart& part = *scene.GetPart(block);
    const uint64_t pixels = uint64_t(part.GetWidth()) * uint64_t(part.GetHeight());
    ASSERT_GE(pixels, 295ull * 295ull);
    // 立体縁取り 外側 grows the turned part's canvas for the line's reach and holds the grown
    // canvas, the part made anew on it and the copy it traces, each of 14 bytes a pixel of at
    // least the part's pixels; the request keeps a copy of the part with its shading, 17 bytes a
    // pixel: 59 bytes a pixel of the part in all, where the effect's own canvases alone take 42.
    const int parts = scene.GetPartCount();
    const PartBytes before = BytesOf(part);
    const int group = view->journal->GetGroup();
    view->modified = 0;
    SetWorkMemoryBudget((3 * kCanvasPixelBytes + kShownPixelBytes) * pixels - 1);
    statuses.clear();
    boxes.Answer(IDOK);
    RequestRunner::RunRequest(Remote::Modeling, IDD_EFFECT_OUTLINE3D, [](const Controls& c) {
        c.Choose(IDC_OUTLINE3D_TYPE, 0);
        c.Type(IDC_OUTLINE3D_WIDTH, "10");
        c.Type(IDC_OUTLINE3D_OFFSET, "0");
        c.Click(IDC_OUTLINE3D_OUTSIDE);
    });
    ExpectRefusedForMemory(parts, block, before, group);
}

TEST_F(KorvelMemoryFirstTest, AFrameIsRefusedWhenItsPartAndItsCopyInTheSceneDoNotFit)
{
    FZScene& scene = *view->scene;
    const uint64_t sheet = uint64_t(scene.GetWidth()) * uint64_t(scene.GetHeight());
    // The frame is made as a part the size of the sheet, 14 bytes a pixel, and copied into the
    // scene, where it is prepared and shaded, 17 bytes a pixel: 31 bytes a pixel of the sheet
    // held together (and the sheet's copy and the cut's mask besides where the frame cuts the
    // sheet), where each alone takes at most 17.
    const int parts = scene.GetPartCount();
    const PartBytes before = BytesOf(*scene.GetPart(0));
    const int group = view->journal->GetGroup();
    view->modified = 0;
    SetWorkMemoryBudget((kCanvasPixelBytes + kShownPixelBytes) * sheet - 1);
    statuses.clear();
    boxes.Answer(IDOK);
    RequestRunner::RunRequest(Remote::Frame, kFrameTube,
                              [](const Controls& c) { c.Type(kFrameWidth, "20"); });
    ExpectRefusedForMemory(parts, 0, before, group);

    // With room for the frame, its copy, the sheet's copy and the mask, some 48 bytes a pixel
    // of the sheet and the tables of their rows, it is made.
    SetWorkMemoryBudget(64 * sheet);
    boxes.Answer(IDOK);
    RequestRunner::RunRequest(Remote::Frame, kFrameTube,
                              [](const Controls& c) { c.Type(kFrameWidth, "20"); });
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kNoMemory});  // the first refusal's only
    EXPECT_EQ(scene.GetPartCount(), parts + 1);
    EXPECT_NE(view->journal->GetGroup(), group);
}

// The layouts measured before their canvas is grown, at their costliest (size 50, spacing 1) on a
// fully covered block, with the work memory too low for them: refused with "ﾒﾓﾘｰ不足です。"
// before anything is taken, the part, the journal and the flag as they were, and before the box
// of the work: the dots with nothing counted (their room and canvas are weighed before the
// layout), the balls once their layout is measured (their lists follow the balls it finds).
struct MemoryFirstRow {
    const char* name;
    int page;
    PageSetting set;
    // The work memory, in copies of the block shown: the dots' is below the canvas their reach
    // grows it to (some 3.2 blocks); the balls' holds their grown canvas (about 8 blocks) and
    // the copy kept, far from their tile lists (each of the 20 000 balls, of a radius of 125 at
    // the least fusion's width, is listed in some 250 tiles of 16 x 16, 36 bytes each: 180 MB).
    uint64_t budgetInBlocks;
    bool nothingCounted;
};

std::ostream& operator<<(std::ostream& out, const MemoryFirstRow& row) { return out << row.name; }

const MemoryFirstRow kMemoryFirstRows[] = {
    {"ﾄﾞｯﾄﾊﾟﾀｰﾝ", IDD_EFFECT_SPHERE_BLOCK,
     [](const Controls& c) {
         c.Type(IDC_SPHERE_SIZE, "50");
         c.Type(IDC_SPHERE_SPACING, "1");
     },
     2, true},
    {"ﾒﾀﾎﾞｰﾙ", IDD_EFFECT_METABALL,
     [](const Controls& c) {
         c.Type(IDC_METABALL_SIZE, "50");
         c.Type(IDC_METABALL_SPACING, "1");
     },
     24, false},
};

TEST_F(KorvelMemoryFirstTest, ALayoutPastTheWorkMemoryIsRefusedBeforeItTakesAnything)
{
    const int block = AddBlock(200, 100);
    FZScene& scene = *view->scene;
    const int parts = scene.GetPartCount();
    const PartBytes before = BytesOf(*scene.GetPart(block));
    const int group = view->journal->GetGroup();
    view->modified = 0;
    for (const MemoryFirstRow& row : kMemoryFirstRows) {
        SCOPED_TRACE(row.name);
        SetWorkMemoryBudget(row.budgetInBlocks * ShownPartBytes(*scene.GetPart(block)));
        const size_t shown = BoxTexts().size();
        statuses.clear();
        boxes.Answer(IDOK);
        RequestRunner::RunRequest(Remote::Modeling, row.page, row.set);
        const std::vector<std::string> texts = BoxTexts();
        EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<std::ptrdiff_t>(shown),
                                           texts.end()),
                  std::vector<std::string>{kNoMemory});
        EXPECT_LE(TakenBytes::Taken(), kRefusedSlack);
        if (row.nothingCounted)
            EXPECT_EQ(GetWorkCount(), 0u);
        else
            EXPECT_LT(GetWorkCount(), kRefusalWindow);
        EXPECT_EQ(scene.GetPartCount(), parts);
        EXPECT_TRUE(BytesOf(*scene.GetPart(block)) == before) << "the part changed";
        EXPECT_EQ(view->journal->GetGroup(), group);
        EXPECT_EQ(view->modified, 0);
    }
}

}  // namespace
