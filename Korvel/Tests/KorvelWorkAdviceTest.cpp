// The advice of the box a request past the work bound shows, taken at its word on the real
// libraries: every request of the remotes and the frame dialog, in every variant of its page (the
// modes and types that enable other values), is set where it is costly and refused at a bound that
// any work passes; each value its box names is then found on the page by its label, shown and
// enabled, and moved to the end of its range in the direction the box names, and the request,
// run again without a bound, is done with less work than it took at the costly setting. Where the
// box says that no value helps, it names the part's size.
#include "RequestRunner.h"

#include "CButton.h"
#include "CComboBox.h"
#include "CEdit.h"
#include "CListBox.h"
#include "CSpinButtonCtrl.h"
#include "CStatic.h"
#include "CString.h"
#include "FZPart.h"
#include "FZScene.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace request_runner;

constexpr const char* kLargest = "2147483647";
constexpr const char* kVeryNegative = "-2147483648";
constexpr const char kTooMuchWork[] = "設定の処理量が多すぎます。";
constexpr const char kPleaseEnd[] = "してください。";
// A bound no request of these rows comes near.
constexpr uint64_t kFarBound = uint64_t(1) << 62;

struct AdviceRow {
    const char* name;
    Remote remote;
    // The modeling page; the colouring page's radio button; the frame type's radio button.
    int page;
    // Where the row's variant is costly; it sets every value its box may name.
    PageSetting costly;
    // The box names values (else it says that none helps).
    bool named;
    // Run on a part filling a larger sheet, where the part's own work outweighs the margins
    // that some values add around it.
    bool large = false;
};

std::ostream& operator<<(std::ostream& out, const AdviceRow& row) { return out << row.name; }

// Types "end" into the field of id: its arrows' top, or a number beyond any range.
void Top(const Controls& c, int id) { c.Type(id, kLargest); }
void Bottom(const Controls& c, int id) { c.Type(id, kVeryNegative); }

const AdviceRow kAdviceRows[] = {
    // ---- the modeling remote
    {"膨張", Remote::Modeling, IDD_EFFECT_BALOON,
     [](const Controls& c) { c.Slide(IDC_BALOON_PASSES); }, true},
    {"ｽﾛｰﾌﾟ 外側", Remote::Modeling, IDD_EFFECT_CONVEX,
     [](const Controls& c) {
         c.Click(IDC_CONVEX_OUTSIDE);
         c.Type(IDC_CONVEX_START, "20");
         c.Type(IDC_CONVEX_WIDTH, "40");
     },
     true},
    {"ｽﾛｰﾌﾟ 内側", Remote::Modeling, IDD_EFFECT_CONVEX,
     [](const Controls& c) {
         c.Click(IDC_CONVEX_INSIDE);
         if (c.page->IsDlgButtonChecked(IDC_CONVEX_HOLLOW)) c.Click(IDC_CONVEX_HOLLOW);
         c.Type(IDC_CONVEX_START, "2");
         c.Type(IDC_CONVEX_WIDTH, "3");
     },
     true},
    {"ｽﾛｰﾌﾟ くぼみ", Remote::Modeling, IDD_EFFECT_CONVEX,
     [](const Controls& c) {
         c.Click(IDC_CONVEX_INSIDE);
         if (!c.page->IsDlgButtonChecked(IDC_CONVEX_HOLLOW)) c.Click(IDC_CONVEX_HOLLOW);
         c.Type(IDC_CONVEX_START, "1");
         c.Type(IDC_CONVEX_WIDTH, "2");
         c.Type(IDC_CONVEX_TOP_WIDTH, "1");
     },
     true},
    {"ﾒﾀﾎﾞｰﾙ", Remote::Modeling, IDD_EFFECT_METABALL,
     [](const Controls& c) {
         c.Type(IDC_METABALL_SIZE, "10");
         Bottom(c, IDC_METABALL_SPACING);
         c.Slide(IDC_METABALL_FUSION);
     },
     true},
    // Large balls as close as the page lets them lie: they reach as far at the least fusion.
    {"ﾒﾀﾎﾞｰﾙ 大", Remote::Modeling, IDD_EFFECT_METABALL,
     [](const Controls& c) {
         c.Type(IDC_METABALL_SIZE, "30");
         Bottom(c, IDC_METABALL_SPACING);
         c.Slide(IDC_METABALL_FUSION);
     },
     true},
    {"載せる", Remote::Modeling, IDD_EFFECT_PUT_ON,
     [](const Controls& c) { c.Slide(IDC_PUTON_SMOOTHNESS); }, true},
    {"穴", Remote::Modeling, IDD_EFFECT_HOLE,
     [](const Controls& c) {
         Bottom(c, IDC_HOLE_SIZE);
         c.Slide(IDC_HOLE_DENSITY);
     },
     true},
    {"ざらざら", Remote::Modeling, IDD_EFFECT_ZARAZARA,
     [](const Controls& c) { Top(c, IDC_ZARAZARA_GRAIN); }, true},
    {"輪郭ﾎﾞｶｼ", Remote::Modeling, IDD_EFFECT_OUTLINE,
     [](const Controls& c) { Top(c, IDC_BOKASHI_WIDTH); }, true},
    {"輪郭加工 太らせる", Remote::Modeling, IDD_EFFECT_OUTLINE_RESHAPE,
     [](const Controls& c) {
         c.Click(IDC_RESHAPE_FATTEN);
         Top(c, IDC_RESHAPE_FATTEN_WIDTH);
     },
     true},
    {"輪郭加工 痩せさせる", Remote::Modeling, IDD_EFFECT_OUTLINE_RESHAPE,
     [](const Controls& c) {
         c.Click(IDC_RESHAPE_THIN);
         Top(c, IDC_RESHAPE_THIN_WIDTH);
     },
     true},
    {"輪郭加工 ｷﾞｻﾞｷﾞｻﾞ", Remote::Modeling, IDD_EFFECT_OUTLINE_RESHAPE,
     [](const Controls& c) {
         c.Click(IDC_RESHAPE_JAG);
         Top(c, IDC_RESHAPE_JAG_SIZE);
     },
     true},
    {"輪郭加工 丸める", Remote::Modeling, IDD_EFFECT_OUTLINE_RESHAPE,
     [](const Controls& c) {
         c.Click(IDC_RESHAPE_ROUND);
         Top(c, IDC_RESHAPE_ROUND_COUNT);
     },
     true},
    {"縁取り", Remote::Modeling, IDD_EFFECT_OUTLINE_EXTRACT,
     [](const Controls& c) {
         Top(c, IDC_EXTRACT_INNER);
         Top(c, IDC_EXTRACT_OUTER);
     },
     true},
    {"ﾎﾟｯﾌﾟｱｯﾌﾟ 拡大", Remote::Modeling, IDD_EFFECT_PROJECTION,
     [](const Controls& c) {
         Top(c, IDC_PROJECTION_HEIGHT);
         c.Type(IDC_PROJECTION_SCALE, "3");
     },
     true},
    {"ﾎﾟｯﾌﾟｱｯﾌﾟ 縮小", Remote::Modeling, IDD_EFFECT_PROJECTION,
     [](const Controls& c) {
         Top(c, IDC_PROJECTION_HEIGHT);
         c.Type(IDC_PROJECTION_SCALE, "0.5");
     },
     false},
    {"ﾓｰｼｮﾝﾌﾞﾛｰ 直進", Remote::Modeling, IDD_EFFECT_MOTION_BLUR,
     [](const Controls& c) {
         c.Click(IDC_MOTION_STRAIGHT);
         c.Slide(IDC_MOTION_LENGTH);
         Bottom(c, IDC_MOTION_STEP);
         Top(c, IDC_MOTION_SMOOTHING);
     },
     true},
    {"ﾓｰｼｮﾝﾌﾞﾛｰ 回転", Remote::Modeling, IDD_EFFECT_MOTION_BLUR,
     [](const Controls& c) {
         c.Click(IDC_MOTION_ROTATE);
         Top(c, IDC_MOTION_ANGLE);
         Bottom(c, IDC_MOTION_STEP);
         Top(c, IDC_MOTION_SMOOTHING);
     },
     true},
    {"ﾄﾞｯﾄﾊﾟﾀｰﾝ", Remote::Modeling, IDD_EFFECT_SPHERE_BLOCK,
     [](const Controls& c) {
         c.Click(IDC_SPHERE_OFFSET_ROWS);
         c.Type(IDC_SPHERE_SIZE, "24");
         Bottom(c, IDC_SPHERE_SPACING);
     },
     true},
    {"ﾄﾞｯﾄﾊﾟﾀｰﾝ 輪郭", Remote::Modeling, IDD_EFFECT_SPHERE_BLOCK,
     [](const Controls& c) {
         c.Click(IDC_SPHERE_OUTLINE);
         c.Type(IDC_SPHERE_SIZE, "24");
         Bottom(c, IDC_SPHERE_SPACING);
     },
     true},
    {"拡大/回転", Remote::Modeling, IDD_EFFECT_AFFIN,
     [](const Controls& c) {
         Top(c, IDC_AFFIN_X);
         c.Type(IDC_AFFIN_ANGLE, "45");
     },
     true},
    {"棒 同心円", Remote::Modeling, IDD_EFFECT_BAR,
     [](const Controls& c) {
         c.Click(IDC_BAR_CONCENTRIC);
         c.Type(IDC_BAR_WIDTH, "12");
         Bottom(c, IDC_BAR_SPACING);
     },
     true},
    {"棒 横 分割", Remote::Modeling, IDD_EFFECT_BAR,
     [](const Controls& c) {
         c.Click(IDC_BAR_HORIZONTAL);
         c.Type(IDC_BAR_WIDTH, "12");
         Bottom(c, IDC_BAR_SPACING);
         if (!c.page->IsDlgButtonChecked(IDC_BAR_SPLIT)) c.Click(IDC_BAR_SPLIT);
         Bottom(c, IDC_BAR_LENGTH);
     },
     true},
    {"ﾊﾟｰｽ", Remote::Modeling, IDD_EFFECT_PERSPECTIVE,
     [](const Controls& c) {
         // Tilted back a little: the far tilts make a box the request refuses for its area.
         c.Slide(IDC_PERSPECTIVE_ANGLE_X, true);
         c.Slide(IDC_PERSPECTIVE_ANGLE_X, false);
         for (int step = 0; step < 3; ++step)
             ScrollControl(c.page, IDC_PERSPECTIVE_ANGLE_X, SB_PAGEDOWN);
         c.Slide(IDC_PERSPECTIVE_SCALE);
         c.Slide(IDC_PERSPECTIVE_STRENGTH);
     },
     true},
    {"敷石模様 乱れ", Remote::Modeling, IDD_EFFECT_CELL_PATTERN,
     [](const Controls& c) {
         c.Type(IDC_CELL_SPACING, "10");
         c.Slide(IDC_CELL_POSITION_JITTER);
     },
     true},
    {"敷石模様 乱れなし", Remote::Modeling, IDD_EFFECT_CELL_PATTERN,
     [](const Controls& c) {
         Bottom(c, IDC_CELL_SPACING);
         c.Slide(IDC_CELL_POSITION_JITTER, false);
     },
     false},
    {"凸凹", Remote::Modeling, IDD_EFFECT_DEKOBOKO,
     [](const Controls& c) { Bottom(c, IDC_DEKOBOKO_SIZE); }, true},
    // 立体縁取り: every line type, outside the outline and inside it.
    {"立体縁取り 実線", Remote::Modeling, IDD_EFFECT_OUTLINE3D,
     [](const Controls& c) {
         c.Choose(IDC_OUTLINE3D_TYPE, 0);
         c.Click(IDC_OUTLINE3D_OUTSIDE);
         c.Type(IDC_OUTLINE3D_WIDTH, "20");
         c.Type(IDC_OUTLINE3D_OFFSET, "20");
     },
     true},
    {"立体縁取り 点線", Remote::Modeling, IDD_EFFECT_OUTLINE3D,
     [](const Controls& c) {
         c.Choose(IDC_OUTLINE3D_TYPE, 1);
         c.Click(IDC_OUTLINE3D_OUTSIDE);
         c.Type(IDC_OUTLINE3D_WIDTH, "20");
         c.Type(IDC_OUTLINE3D_OFFSET, "20");
         Bottom(c, IDC_OUTLINE3D_GAP);
     },
     true},
    {"立体縁取り 破線", Remote::Modeling, IDD_EFFECT_OUTLINE3D,
     [](const Controls& c) {
         c.Choose(IDC_OUTLINE3D_TYPE, 2);
         c.Click(IDC_OUTLINE3D_INSIDE);
         c.Type(IDC_OUTLINE3D_WIDTH, "20");
         c.Type(IDC_OUTLINE3D_OFFSET, "2");
         Bottom(c, IDC_OUTLINE3D_GAP);
         c.Slide(IDC_OUTLINE3D_RATIO);
     },
     true},
    {"立体縁取り 一点鎖線", Remote::Modeling, IDD_EFFECT_OUTLINE3D,
     [](const Controls& c) {
         c.Choose(IDC_OUTLINE3D_TYPE, 3);
         c.Choose(IDC_OUTLINE3D_DOT_SIZE, 3);
         c.Click(IDC_OUTLINE3D_INSIDE);
         c.Type(IDC_OUTLINE3D_WIDTH, "20");
         c.Type(IDC_OUTLINE3D_OFFSET, "2");
         Bottom(c, IDC_OUTLINE3D_GAP);
         c.Slide(IDC_OUTLINE3D_RATIO);
     },
     true},
    // 金網 with its lines, its outline, both and neither.
    {"金網 網線", Remote::Modeling, IDD_EFFECT_NET,
     [](const Controls& c) {
         if (!c.page->IsDlgButtonChecked(IDC_NET_NET_ON)) c.Click(IDC_NET_NET_ON);
         if (c.page->IsDlgButtonChecked(IDC_NET_OUTLINE_ON)) c.Click(IDC_NET_OUTLINE_ON);
         c.Click(IDC_NET_PATTERN_LAST);
         c.Type(IDC_NET_LINE_WIDTH, "8");
         Bottom(c, IDC_NET_PITCH);
         c.Type(IDC_NET_OUTLINE_WIDTH, "2");
     },
     true},
    {"金網 輪郭線", Remote::Modeling, IDD_EFFECT_NET,
     [](const Controls& c) {
         if (c.page->IsDlgButtonChecked(IDC_NET_NET_ON)) c.Click(IDC_NET_NET_ON);
         if (!c.page->IsDlgButtonChecked(IDC_NET_OUTLINE_ON)) c.Click(IDC_NET_OUTLINE_ON);
         c.Type(IDC_NET_LINE_WIDTH, "8");
         Bottom(c, IDC_NET_PITCH);
         c.Type(IDC_NET_OUTLINE_WIDTH, "2");
     },
     true},
    {"金網 網線と輪郭線", Remote::Modeling, IDD_EFFECT_NET,
     [](const Controls& c) {
         if (!c.page->IsDlgButtonChecked(IDC_NET_NET_ON)) c.Click(IDC_NET_NET_ON);
         if (!c.page->IsDlgButtonChecked(IDC_NET_OUTLINE_ON)) c.Click(IDC_NET_OUTLINE_ON);
         c.Click(IDC_NET_PATTERN_LAST);
         c.Type(IDC_NET_LINE_WIDTH, "8");
         Bottom(c, IDC_NET_PITCH);
         c.Type(IDC_NET_OUTLINE_WIDTH, "2");
     },
     true},
    {"ﾎﾟﾘｺﾞﾝ化 境界なし", Remote::Modeling, IDD_EFFECT_POLYGON,
     [](const Controls& c) {
         c.Click(IDC_POLYGON_EDGE_NONE);
         c.Type(IDC_POLYGON_GRID_SIZE, "60");
         c.Type(IDC_POLYGON_EDGE_WIDTH, "4");
     },
     false, true},
    {"ﾎﾟﾘｺﾞﾝ化 境界線", Remote::Modeling, IDD_EFFECT_POLYGON,
     [](const Controls& c) {
         c.Click(IDC_POLYGON_EDGE_LINE);
         c.Type(IDC_POLYGON_GRID_SIZE, "60");
         c.Type(IDC_POLYGON_EDGE_WIDTH, "4");
     },
     true, true},
    // Requests whose values do not change their work.
    {"ねじる", Remote::Modeling, IDD_EFFECT_TWIST,
     [](const Controls& c) { Top(c, IDC_TWIST_CENTRE); }, false},
    {"曲げる", Remote::Modeling, IDD_EFFECT_FIT_CURVE,
     [](const Controls& c) { c.Slide(IDC_FITCURVE_STRENGTH); }, false},
    {"ﾍｱﾗｲﾝ", Remote::Modeling, IDD_EFFECT_SUJI,
     [](const Controls& c) { c.Slide(IDC_SUJI_STRAIGHT_DEPTH); }, false},
    {"砂山", Remote::Modeling, IDD_EFFECT_SAND_SLIDE,
     [](const Controls& c) { c.Slide(IDC_SAND_GRAIN); }, false},
    // ---- the colouring remote
    {"ｸﾞﾗﾃﾞｰｼｮﾝ 渦巻き", Remote::Colouring, IDC_RADIO_GRADATION,
     [](const Controls& c) {
         c.Click(IDC_GRAD_SWIRL);
         Top(c, IDC_GRAD_REPEAT);
     },
     true},
    {"ｸﾞﾗﾃﾞｰｼｮﾝ 4ｺｰﾅｰ", Remote::Colouring, IDC_RADIO_GRADATION,
     [](const Controls& c) { c.Click(IDC_GRAD_FOUR_CORNERS); }, false},
    {"ﾀｲﾙ", Remote::Colouring, IDC_RADIO_CHECK,
     [](const Controls& c) { c.Click(IDC_TILE_MODE_PART); }, false},
    {"縞模様", Remote::Colouring, IDC_RADIO_STRIPE,
     [](const Controls& c) { c.Slide(IDC_STRIPE_WIDTH); }, true},
    {"等値線模様", Remote::Colouring, IDC_RADIO_METACIRCLE_PATTERN,
     [](const Controls& c) { Top(c, IDC_DENS_POINTS); }, true},
    // ---- the frame dialog
    {"枠 ﾁｭｰﾌﾞ", Remote::Frame, kFrameTube, [](const Controls& c) { c.Type(kFrameWidth, "60"); },
     true},
    {"枠 ねじり", Remote::Frame, kFrameTwist, [](const Controls& c) { c.Type(kFrameWidth, "60"); },
     true},
    {"枠 棒", Remote::Frame, kFrameBars,
     [](const Controls& c) {
         if (CDialog* page = HostedPage(c.page, kFramePages, 3003)) {
             TypeInto(page, kBarWidth, "30");
             TypeInto(page, kBarCount, "3");
         }
     },
     true},
};

// The values a box names: each label with the direction it names.
struct NamedValue {
    std::string label;
    bool lower;
};

// Splits 「a」「b」 into a and b; false when text is not such a list.
bool SplitQuoted(const std::string& text, std::vector<std::string>& out)
{
    const std::string open = "「", close = "」";
    size_t at = 0;
    while (at < text.size()) {
        if (text.compare(at, open.size(), open) != 0) return false;
        const size_t end = text.find(close, at + open.size());
        if (end == std::string::npos || end == at + open.size()) return false;
        out.push_back(text.substr(at + open.size(), end - at - open.size()));
        at = end + close.size();
    }
    return !out.empty();
}

// The values of a box "設定の処理量が多すぎます。「a」…を小さく、「b」…を大きくしてください。"
// (either half may be missing); false when the box has not that form.
bool ParseAdvice(const std::string& box, std::vector<NamedValue>& values)
{
    const std::string head = kTooMuchWork, tail = kPleaseEnd;
    if (box.rfind(head, 0) != 0 || box.size() < head.size() + tail.size() ||
        box.compare(box.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    std::string body = box.substr(head.size(), box.size() - head.size() - tail.size());
    const std::string lower = "を小さく", raise = "を大きく", comma = "、";
    for (const auto& [word, isLower] : {std::pair{lower, true}, std::pair{raise, false}}) {
        const size_t at = body.find(word);
        if (at == std::string::npos) continue;
        std::vector<std::string> labels;
        if (!SplitQuoted(body.substr(0, at), labels)) return false;
        for (const std::string& label : labels) values.push_back({label, isLower});
        body.erase(0, at + word.size());
        if (body.rfind(comma, 0) == 0) body.erase(0, comma.size());
    }
    return body.empty() && !values.empty();
}

// A label's name as a box quotes it: its text before a colon or an equals sign that runs on into
// the field ("長さ： 幅の", "輪郭線の幅＝網線の幅の").
std::string LabelName(CWnd* label)
{
    std::string text = label->GetWindowText().GetString();
    for (const char* stop : {"：", "＝"}) {
        const size_t at = text.find(stop);
        if (at != std::string::npos) text.resize(at);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

bool IsField(CWnd* control)
{
    return dynamic_cast<CEdit*>(control) || dynamic_cast<CScrollBar*>(control) ||
           dynamic_cast<CComboBox*>(control) || dynamic_cast<CListBox*>(control);
}

POINT CentreOf(CWnd* control)
{
    RECT r;
    control->GetWindowRect(&r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The field a label names on the shown window and its pages: the first field after the label in
// creation order. Of labels that read alike, the one nearest a checked radio button of its page
// (the mode the page is in). Null when no shown label reads so.
struct LabelledField {
    CWnd* label = nullptr;
    CWnd* field = nullptr;
};

LabelledField FindField(CWnd* window, const std::string& name)
{
    const std::vector<CWnd*> controls = ShownControls(window);
    LabelledField best;
    double bestDistance = 1e300;
    for (size_t i = 0; i < controls.size(); ++i) {
        if (!dynamic_cast<CStatic*>(controls[i]) || LabelName(controls[i]) != name) continue;
        CWnd* field = nullptr;
        for (size_t j = i + 1; j < controls.size() && !field; ++j)
            if (IsField(controls[j])) field = controls[j];
        double distance = 0.0;
        const POINT at = CentreOf(controls[i]);
        double nearest = 1e300;
        for (CWnd* other : controls) {
            auto* radio = dynamic_cast<CButton*>(other);
            if (!radio || other->GetParent() != controls[i]->GetParent()) continue;
            const UINT style = radio->GetButtonStyle() & 0x0F;
            if ((style != BS_AUTORADIOBUTTON && style != BS_RADIOBUTTON) ||
                radio->GetCheck() != BST_CHECKED)
                continue;
            const POINT r = CentreOf(other);
            nearest = std::min(nearest, std::hypot(double(r.x - at.x), double(r.y - at.y)));
        }
        if (nearest < 1e300) distance = nearest;
        if (!best.label || distance < bestDistance) {
            best = LabelledField{controls[i], field};
            bestDistance = distance;
        }
    }
    return best;
}

// The up-down control whose buddy is edit, among the shown controls of window.
CSpinButtonCtrl* SpinOf(CWnd* window, CWnd* edit)
{
    for (CWnd* control : ShownControls(window))
        if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(control))
            if (spin->GetBuddy() == edit) return spin;
    return nullptr;
}

// Moves field to the end of its range, the lower or the upper one, as a person does: a number
// typed (an up-down's end, or 0 into a plain number field), a slider paged to its end, a list's
// first or last entry chosen, the arrows of a field that takes no typing clicked until it stops.
void MoveToEnd(CWnd* window, CWnd* field, bool lower)
{
    CWnd* parent = field->GetParent();
    const int id = field->GetDlgCtrlID();
    if (auto* bar = dynamic_cast<CScrollBar*>(field)) {
        for (int step = 0; step < 400; ++step) {
            const int before = bar->GetScrollPos();
            ScrollControl(parent, id, lower ? SB_PAGEUP : SB_PAGEDOWN);
            if (bar->GetScrollPos() == before) break;
        }
        return;
    }
    if (auto* list = dynamic_cast<CComboBox*>(field)) {
        SelectItem(parent, id, lower ? 0 : list->GetCount() - 1);
        return;
    }
    if (auto* list = dynamic_cast<CListBox*>(field)) {
        SelectItem(parent, id, lower ? 0 : list->GetCount() - 1);
        return;
    }
    CSpinButtonCtrl* spin = SpinOf(window, field);
    if (!spin) {
        TypeInto(parent, id, lower ? "0" : kLargest);
        return;
    }
    int low = 0, high = 0;
    spin->GetRange(low, high);
    if (!(field->GetStyle() & ES_READONLY)) {
        TypeInto(parent, id,
                 std::to_string(lower ? std::min(low, high) : std::max(low, high)).c_str());
        return;
    }
    // A field that takes no typing: its arrows.
    StepToEnd(spin, !lower);
}

// The sheet of the rows run on a large part.
constexpr int kLargeWidth = 800, kLargeHeight = 600;

class KorvelWorkAdviceTest : public RequestRunner, public testing::WithParamInterface<AdviceRow> {
protected:
    void SheetSize(int& width, int& height) const override
    {
        if (!GetParam().large) return;
        width = kLargeWidth;
        height = kLargeHeight;
    }
    void TearDown() override
    {
        SetWorkBoundForTests(previousBound);
        RequestRunner::TearDown();
    }

    // The sheet as it was before the first run, for every run to start from: the parts kept
    // (the base sheet, which a frame may cut, and the text), and none that a run added.
    void Keep()
    {
        const FZScene& scene = *view->scene;
        kept.clear();
        kept.resize(static_cast<size_t>(scene.GetPartCount()));
        for (size_t i = 0; i < kept.size(); ++i)
            ASSERT_EQ(kept[i].Copy(*scene.GetPart(static_cast<int>(i))), 0);
    }
    void Restore(int index)
    {
        FZScene& scene = *view->scene;
        while (scene.GetPartCount() > static_cast<int>(kept.size()))
            scene.DeletePart(scene.GetPartCount() - 1);
        for (size_t i = 0; i < kept.size(); ++i)
            ASSERT_EQ(scene.GetPart(static_cast<int>(i))->Copy(kept[i]), 0);
        view->PrepareAllParts();
        view->ShadeAllParts();
        view->CompositeAll();
        view->selection->SelectPart(index);
    }

    // Runs the row's request with setting; the work it counted, and whether it was done (no
    // box).
    uint64_t Run(const AdviceRow& row, const PageSetting& setting, bool& done)
    {
        boxes.Answer(IDOK);
        const size_t before = BoxTexts().size();
        RunRequest(row.remote, row.page, setting);
        done = BoxTexts().size() == before;
        return GetWorkCount();
    }

    uint64_t previousBound = GetWorkBound();
    std::vector<FZPart> kept;
};

TEST_P(KorvelWorkAdviceTest, TheValuesTheBoxNamesAreOnThePageAndTheirEndsLowerTheWork)
{
    const AdviceRow& row = GetParam();
    const int text = AddText(row.large);
    Keep();
    int width = 0, height = 0;
    view->scene->GetPart(text)->GetSize(width, height);

    // Refused at once: the box.
    SetWorkBoundForTests(1);
    bool done = true;
    Run(row, row.costly, done);
    const std::vector<std::string> texts = BoxTexts();
    ASSERT_EQ(texts.size(), 1u);
    const std::string box = texts.front();
    std::vector<NamedValue> values;
    const bool parsed = ParseAdvice(box, values);
    if (!row.named) {
        char size[64];
        std::snprintf(size, sizeof size, "（%d x %d ﾋﾟｸｾﾙ）", width, height);
        EXPECT_EQ(box, std::string(kTooMuchWork) + "値を変えても処理の量は減りません。ﾊﾟｰﾂ" + size +
                           "を小さくしてください。");
        return;
    }
    ASSERT_TRUE(parsed) << box;

    // Without a bound: the work of the costly setting.
    SetWorkBoundForTests(kFarBound);
    Restore(text);
    const uint64_t costly = Run(row, row.costly, done);
    ASSERT_TRUE(done) << BoxTexts().back();
    ASSERT_GT(costly, 0u);

    for (const NamedValue& value : values) {
        SCOPED_TRACE(value.label + (value.lower ? " を小さく" : " を大きく"));
        Restore(text);
        bool found = false;
        const uint64_t work = Run(
            row,
            [&](const Controls& c) {
                row.costly(c);
                CWnd* window = c.page->GetTopLevelParent();
                const LabelledField named = FindField(window, value.label);
                ASSERT_NE(named.label, nullptr) << "no label reads so";
                ASSERT_NE(named.field, nullptr) << "the label has no field";
                EXPECT_TRUE(named.label->IsWindowEnabled()) << "the label is greyed";
                EXPECT_TRUE(named.field->IsWindowEnabled()) << "the field is greyed";
                EXPECT_TRUE(named.field->IsWindowVisible());
                found = true;
                MoveToEnd(window, named.field, value.lower);
            },
            done);
        ASSERT_TRUE(found);
        EXPECT_TRUE(done) << BoxTexts().back();
        EXPECT_LT(work, costly) << "the work of the costly setting: " << costly;
    }

    // The costly setting sets every value it names: it takes its work again.
    Restore(text);
    EXPECT_EQ(Run(row, row.costly, done), costly);
}

INSTANTIATE_TEST_SUITE_P(Requests, KorvelWorkAdviceTest, testing::ValuesIn(kAdviceRows),
                         [](const testing::TestParamInfo<AdviceRow>& info) {
                             return "Row" + std::to_string(info.index);
                         });

}  // namespace
