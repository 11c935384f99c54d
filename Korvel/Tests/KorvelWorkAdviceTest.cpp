// The advice of the box a request refused for its known work shows, taken at its word on the real
// libraries: every request of the modeling remote and the frame dialog whose whole is weighed
// before it starts, in every variant of its page (the modes and types that enable other values),
// is set as its row says and held to a bound that any whole passes. It is refused at once, and
// its box names the values the row expects: each is found on the page by its label (a check box
// by its text), shown and enabled and not yet at the end the box names; taken there alone, it
// takes away at least a third of the work the request counts. The values the row expects the box
// to leave out would, taken to their end, take away less than a third. Where the box names no
// value, it names the size of what the request works on; the sheet's own commands name the
// sheet's size. (The requests whose work is known only as they go are never refused: they run
// to their end, as KorvelPastBoundTest shows.)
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

#include "../App/CDlgResize.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace request_runner;

constexpr const char* kLargest = "2147483647";
constexpr const char* kVeryNegative = "-2147483648";
constexpr const char kTooMuchWork[] = "設定の処理量が多すぎます。";
constexpr const char kPleaseEnd[] = "ください。";
constexpr const char kDoing[] = "して";
// A bound no request of these rows comes near.
constexpr uint64_t kFarBound = uint64_t(1) << 62;
// Advice followed leaves at most this share of the work (it takes away a third); a value left out
// leaves more.
constexpr double kShare = 2.0 / 3.0;

// A value the box leaves out, and the way it would go.
struct Unnamed {
    const char* label;
    bool lower;
};

struct AdviceRow {
    const char* name;
    Remote remote;
    // The modeling page; the frame type's radio button.
    int page;
    // The row's setting; it sets every value the row moves, so that every run starts from it.
    PageSetting setting;
    // The values its box names, as the box quotes them and in its order: a field's or a check
    // box's label. None: the box names the size of the part.
    std::vector<const char*> named;
    // Values its box leaves out that the test takes to their end.
    std::vector<Unnamed> unnamed = {};
    // Run on a part filling a larger sheet, where the part's own work outweighs the margins
    // that some values add around it.
    bool large = false;
};

std::ostream& operator<<(std::ostream& out, const AdviceRow& row) { return out << row.name; }

// Types "end" into the field of id: its arrows' top, or a number beyond any range.
void Top(const Controls& c, int id) { c.Type(id, kLargest); }
void Bottom(const Controls& c, int id) { c.Type(id, kVeryNegative); }
// Checks or clears the check box of id as a person does, by a click where it differs.
void Check(const Controls& c, int id, bool on)
{
    if ((c.page->IsDlgButtonChecked(id) == BST_CHECKED) != on) c.Click(id);
}

// The frame dialog's check box that cuts the base sheet to the frame.
constexpr int kFrameClip = 3007;

const AdviceRow kAdviceRows[] = {
    // ---- the modeling remote
    // Balls a pixel apart, fused the most: their size, the fusion and the spacing each make the
    // most of the work.
    {"ﾒﾀﾎﾞｰﾙ",
     Remote::Modeling,
     IDD_EFFECT_METABALL,
     [](const Controls& c) {
         c.Type(IDC_METABALL_SIZE, "10");
         Bottom(c, IDC_METABALL_SPACING);
         c.Slide(IDC_METABALL_FUSION);
     },
     {"ｻｲｽﾞ", "融合度", "間隔"}},
    // Large balls a pixel apart.
    {"ﾒﾀﾎﾞｰﾙ 大",
     Remote::Modeling,
     IDD_EFFECT_METABALL,
     [](const Controls& c) {
         c.Type(IDC_METABALL_SIZE, "30");
         Bottom(c, IDC_METABALL_SPACING);
         c.Slide(IDC_METABALL_FUSION);
     },
     {"ｻｲｽﾞ", "融合度", "間隔"}},
    {"ﾒﾀﾎﾞｰﾙ 既定",
     Remote::Modeling,
     IDD_EFFECT_METABALL,
     [](const Controls& c) {
         c.Type(IDC_METABALL_SIZE, "4");
         c.Type(IDC_METABALL_SPACING, "4");
         c.Slide(IDC_METABALL_FUSION, false);
         for (int step = 0; step < 5; ++step)
             ScrollControl(c.page, IDC_METABALL_FUSION, SB_LINEDOWN);
     },
     {"ｻｲｽﾞ", "融合度"},
     {{"間隔", false}}},
    {"載せる",
     Remote::Modeling,
     IDD_EFFECT_PUT_ON,
     [](const Controls& c) { c.Slide(IDC_PUTON_SMOOTHNESS); },
     {"滑らかさ"}},
    {"ﾎﾟｯﾌﾟｱｯﾌﾟ 拡大",
     Remote::Modeling,
     IDD_EFFECT_PROJECTION,
     [](const Controls& c) {
         Top(c, IDC_PROJECTION_HEIGHT);
         c.Type(IDC_PROJECTION_SCALE, "3");
     },
     {"ｽｹｰﾙ"}},
    {"ﾎﾟｯﾌﾟｱｯﾌﾟ 縮小",
     Remote::Modeling,
     IDD_EFFECT_PROJECTION,
     [](const Controls& c) {
         Top(c, IDC_PROJECTION_HEIGHT);
         c.Type(IDC_PROJECTION_SCALE, "0.5");
     },
     {}},
    // The smoothing of the stack changes the work little.
    {"ﾓｰｼｮﾝﾌﾞﾛｰ 直進",
     Remote::Modeling,
     IDD_EFFECT_MOTION_BLUR,
     [](const Controls& c) {
         c.Click(IDC_MOTION_STRAIGHT);
         c.Slide(IDC_MOTION_LENGTH);
         Bottom(c, IDC_MOTION_STEP);
         Top(c, IDC_MOTION_SMOOTHING);
     },
     {"長さ", "ｽﾃｯﾌﾟ幅"},
     {{"ｽﾑｰｼﾞﾝｸﾞ", true}}},
    {"ﾓｰｼｮﾝﾌﾞﾛｰ 回転",
     Remote::Modeling,
     IDD_EFFECT_MOTION_BLUR,
     [](const Controls& c) {
         c.Click(IDC_MOTION_ROTATE);
         Top(c, IDC_MOTION_ANGLE);
         Bottom(c, IDC_MOTION_STEP);
         Top(c, IDC_MOTION_SMOOTHING);
     },
     {"回転角", "ｽﾃｯﾌﾟ幅"},
     {{"ｽﾑｰｼﾞﾝｸﾞ", true}}},
    // Both scales follow the one typed.
    {"拡大/回転",
     Remote::Modeling,
     IDD_EFFECT_AFFIN,
     [](const Controls& c) {
         Top(c, IDC_AFFIN_X);
         Top(c, IDC_AFFIN_Y);
         c.Type(IDC_AFFIN_ANGLE, "45");
     },
     {"X （横方向）", "Y （縦方向）"}},
    {"棒 同心円",
     Remote::Modeling,
     IDD_EFFECT_BAR,
     [](const Controls& c) {
         c.Click(IDC_BAR_CONCENTRIC);
         c.Type(IDC_BAR_WIDTH, "12");
         Bottom(c, IDC_BAR_SPACING);
     },
     {"幅", "間隔"}},
    // The dashes' length changes the work little.
    {"棒 横 分割",
     Remote::Modeling,
     IDD_EFFECT_BAR,
     [](const Controls& c) {
         c.Click(IDC_BAR_HORIZONTAL);
         c.Type(IDC_BAR_WIDTH, "12");
         Bottom(c, IDC_BAR_SPACING);
         Check(c, IDC_BAR_SPLIT, true);
         Bottom(c, IDC_BAR_LENGTH);
     },
     {"幅", "間隔"},
     {{"長さ", false}}},
    // Every covered pixel weighs the cells that reach it: shifted cells reach farther.
    {"敷石模様 乱れ",
     Remote::Modeling,
     IDD_EFFECT_CELL_PATTERN,
     [](const Controls& c) {
         c.Type(IDC_CELL_SPACING, "10");
         c.Slide(IDC_CELL_POSITION_JITTER);
     },
     {"位置の乱れ"}},
    // A little shift: the cells reach hardly farther.
    {"敷石模様 既定",
     Remote::Modeling,
     IDD_EFFECT_CELL_PATTERN,
     [](const Controls& c) {
         c.Type(IDC_CELL_SPACING, "15");
         c.Slide(IDC_CELL_POSITION_JITTER, false);
         for (int step = 0; step < 2; ++step)
             ScrollControl(c.page, IDC_CELL_POSITION_JITTER, SB_LINEDOWN);
     },
     {},
     {{"位置の乱れ", true}}},
    // Without a shift the cells' weighing is the part's: no value takes a third of it away.
    {"敷石模様 乱れなし",
     Remote::Modeling,
     IDD_EFFECT_CELL_PATTERN,
     [](const Controls& c) {
         Bottom(c, IDC_CELL_SPACING);
         c.Slide(IDC_CELL_POSITION_JITTER, false);
     },
     {},
     {{"間隔", false}}},
    {"凸凹",
     Remote::Modeling,
     IDD_EFFECT_DEKOBOKO,
     [](const Controls& c) { Bottom(c, IDC_DEKOBOKO_SIZE); },
     {"ｻｲｽﾞ"}},
    // 立体縁取り: every line type, outside the outline and inside it.
    {"立体縁取り 実線",
     Remote::Modeling,
     IDD_EFFECT_OUTLINE3D,
     [](const Controls& c) {
         c.Choose(IDC_OUTLINE3D_TYPE, 0);
         c.Click(IDC_OUTLINE3D_OUTSIDE);
         c.Type(IDC_OUTLINE3D_WIDTH, "20");
         c.Type(IDC_OUTLINE3D_OFFSET, "20");
     },
     {"幅"}},
    {"立体縁取り 点線",
     Remote::Modeling,
     IDD_EFFECT_OUTLINE3D,
     [](const Controls& c) {
         c.Choose(IDC_OUTLINE3D_TYPE, 1);
         c.Click(IDC_OUTLINE3D_OUTSIDE);
         c.Type(IDC_OUTLINE3D_WIDTH, "20");
         c.Type(IDC_OUTLINE3D_OFFSET, "20");
         Bottom(c, IDC_OUTLINE3D_GAP);
     },
     {"幅", "間隔"}},
    {"立体縁取り 破線",
     Remote::Modeling,
     IDD_EFFECT_OUTLINE3D,
     [](const Controls& c) {
         c.Choose(IDC_OUTLINE3D_TYPE, 2);
         c.Click(IDC_OUTLINE3D_INSIDE);
         c.Type(IDC_OUTLINE3D_WIDTH, "20");
         c.Type(IDC_OUTLINE3D_OFFSET, "2");
         Bottom(c, IDC_OUTLINE3D_GAP);
         c.Slide(IDC_OUTLINE3D_RATIO);
     },
     {"幅", "間隔"},
     {{"実線部の割合", true}}},
    {"立体縁取り 一点鎖線",
     Remote::Modeling,
     IDD_EFFECT_OUTLINE3D,
     [](const Controls& c) {
         c.Choose(IDC_OUTLINE3D_TYPE, 3);
         c.Choose(IDC_OUTLINE3D_DOT_SIZE, 3);
         c.Click(IDC_OUTLINE3D_INSIDE);
         c.Type(IDC_OUTLINE3D_WIDTH, "20");
         c.Type(IDC_OUTLINE3D_OFFSET, "2");
         Bottom(c, IDC_OUTLINE3D_GAP);
         c.Slide(IDC_OUTLINE3D_RATIO);
     },
     {"幅", "点ｻｲｽﾞ", "間隔"},
     {{"実線部の割合", true}}},
    // 金網 with its lines, its outline, both and neither.
    {"金網 網線",
     Remote::Modeling,
     IDD_EFFECT_NET,
     [](const Controls& c) {
         Check(c, IDC_NET_NET_ON, true);
         Check(c, IDC_NET_OUTLINE_ON, false);
         c.Click(IDC_NET_PATTERN_LAST);
         c.Type(IDC_NET_LINE_WIDTH, "8");
         Bottom(c, IDC_NET_PITCH);
         c.Type(IDC_NET_OUTLINE_WIDTH, "2");
     },
     {"網線の幅", "間隔"}},
    {"金網 輪郭線",
     Remote::Modeling,
     IDD_EFFECT_NET,
     [](const Controls& c) {
         Check(c, IDC_NET_NET_ON, false);
         Check(c, IDC_NET_OUTLINE_ON, true);
         c.Type(IDC_NET_LINE_WIDTH, "8");
         Bottom(c, IDC_NET_PITCH);
         c.Type(IDC_NET_OUTLINE_WIDTH, "2");
     },
     {"網線の幅", "輪郭線の幅"}},
    {"金網 網線と輪郭線",
     Remote::Modeling,
     IDD_EFFECT_NET,
     [](const Controls& c) {
         Check(c, IDC_NET_NET_ON, true);
         Check(c, IDC_NET_OUTLINE_ON, true);
         c.Click(IDC_NET_PATTERN_LAST);
         c.Type(IDC_NET_LINE_WIDTH, "8");
         Bottom(c, IDC_NET_PITCH);
         c.Type(IDC_NET_OUTLINE_WIDTH, "2");
     },
     {"網線の幅", "輪郭線の幅", "間隔"}},
    {"ﾎﾟﾘｺﾞﾝ化 境界なし",
     Remote::Modeling,
     IDD_EFFECT_POLYGON,
     [](const Controls& c) {
         c.Click(IDC_POLYGON_EDGE_NONE);
         c.Type(IDC_POLYGON_GRID_SIZE, "60");
         c.Type(IDC_POLYGON_EDGE_WIDTH, "4");
     },
     {},
     {},
     true},
    {"ﾎﾟﾘｺﾞﾝ化 境界線",
     Remote::Modeling,
     IDD_EFFECT_POLYGON,
     [](const Controls& c) {
         c.Click(IDC_POLYGON_EDGE_LINE);
         c.Type(IDC_POLYGON_GRID_SIZE, "60");
         c.Type(IDC_POLYGON_EDGE_WIDTH, "4");
     },
     {"幅"},
     {},
     true},
    // ---- the frame dialog: on a small sheet the band is most of the frame.
    {"枠 ﾁｭｰﾌﾞ",
     Remote::Frame,
     kFrameTube,
     [](const Controls& c) {
         c.Type(kFrameWidth, "60");
         Check(c, kFrameClip, true);
     },
     {"枠幅"}},
    {"枠 ねじり",
     Remote::Frame,
     kFrameTwist,
     [](const Controls& c) {
         c.Type(kFrameWidth, "60");
         Check(c, kFrameClip, true);
     },
     {"枠幅"}},
    {"枠 棒",
     Remote::Frame,
     kFrameBars,
     [](const Controls& c) {
         Check(c, kFrameClip, true);
         if (CDialog* page = HostedPage(c.page, kFramePages, 3003)) {
             TypeInto(page, kBarWidth, "30");
             TypeInto(page, kBarCount, "3");
         }
     },
     {"幅"},
     {{"数", true}}},
    // A thin frame on a large sheet: cutting the base sheet to it is most of the work.
    {"枠 ﾁｭｰﾌﾞ 台紙",
     Remote::Frame,
     kFrameTube,
     [](const Controls& c) {
         c.Type(kFrameWidth, "5");
         Check(c, kFrameClip, true);
     },
     {"台紙ﾊﾟｰﾂを枠でｸﾘｯﾋﾟﾝｸﾞ"},
     {{"枠幅", true}},
     true},
};

// What a box asks of one value: the way, and the label it quotes.
enum class Ask { kLower, kRaise, kClear };

struct AskedValue {
    Ask ask;
    std::string quoted;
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

// The values of a box
// "設定の処理量が多すぎます。「a」…を小さく、「b」…を大きく、「c」のﾁｪｯｸを外してください。" (any
// of the parts may be missing); false when the box has not that form.
bool ParseAdvice(const std::string& box, std::vector<AskedValue>& values)
{
    const std::string head = kTooMuchWork, tail = kPleaseEnd;
    if (box.rfind(head, 0) != 0 || box.size() < head.size() + tail.size() ||
        box.compare(box.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    std::string body = box.substr(head.size(), box.size() - head.size() - tail.size());
    // "…を小さく" and "…を大きく" end with "して".
    const std::string doing = kDoing;
    for (const char* adverb : {"を小さく", "を大きく"}) {
        const std::string ending = adverb + doing;
        if (body.size() >= ending.size() &&
            body.compare(body.size() - ending.size(), ending.size(), ending) == 0)
            body.resize(body.size() - doing.size());
    }
    const std::pair<std::string, Ask> verbs[] = {
        {"を小さく", Ask::kLower}, {"を大きく", Ask::kRaise}, {"のﾁｪｯｸを外して", Ask::kClear}};
    const std::string comma = "、";
    for (const auto& [verb, ask] : verbs) {
        const size_t at = body.find(verb);
        if (at == std::string::npos) continue;
        std::vector<std::string> labels;
        if (!SplitQuoted(body.substr(0, at), labels)) return false;
        for (const std::string& label : labels) values.push_back({ask, label});
        body.erase(0, at + verb.size());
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

bool IsRadio(CWnd* control)
{
    auto* button = dynamic_cast<CButton*>(control);
    if (!button) return false;
    const UINT style = button->GetButtonStyle() & 0x0F;
    return style == BS_AUTORADIOBUTTON || style == BS_RADIOBUTTON;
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
            if (!IsRadio(other) || other->GetParent() != controls[i]->GetParent() ||
                static_cast<CButton*>(other)->GetCheck() != BST_CHECKED)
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

// The shown button (check box or radio button) whose text reads so; null when there is none.
CButton* FindButton(CWnd* window, const std::string& text)
{
    for (CWnd* control : ShownControls(window))
        if (auto* button = dynamic_cast<CButton*>(control))
            if (std::string(button->GetWindowText().GetString()) == text) return button;
    return nullptr;
}

// The up-down control whose buddy is edit, among the shown controls of window.
CSpinButtonCtrl* SpinOf(CWnd* window, CWnd* edit)
{
    for (CWnd* control : ShownControls(window))
        if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(control))
            if (spin->GetBuddy() == edit) return spin;
    return nullptr;
}

// Where a field stands, as a person reads it: the slider's place, the list's entry, the text.
std::string StateOf(CWnd* field)
{
    if (auto* bar = dynamic_cast<CScrollBar*>(field)) return std::to_string(bar->GetScrollPos());
    if (auto* list = dynamic_cast<CComboBox*>(field)) return std::to_string(list->GetCurSel());
    if (auto* list = dynamic_cast<CListBox*>(field)) return std::to_string(list->GetCurSel());
    return field->GetWindowText().GetString();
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

// A field found by its label, shown and enabled, and taken to its end: it must not have been
// there already.
void FieldToEnd(CWnd* window, const std::string& label, bool lower)
{
    const LabelledField named = FindField(window, label);
    ASSERT_NE(named.label, nullptr) << "no label reads so";
    ASSERT_NE(named.field, nullptr) << "the label has no field";
    EXPECT_TRUE(named.label->IsWindowEnabled()) << "the label is greyed";
    EXPECT_TRUE(named.field->IsWindowEnabled()) << "the field is greyed";
    EXPECT_TRUE(named.field->IsWindowVisible());
    const std::string before = StateOf(named.field);
    MoveToEnd(window, named.field, lower);
    EXPECT_NE(StateOf(named.field), before) << "the field was at that end already";
}

// Clicks the shown, enabled button of that text at its centre, as a person does.
void ClickButton(CWnd* window, const std::string& text)
{
    CButton* button = FindButton(window, text);
    ASSERT_NE(button, nullptr) << "no button reads " << text;
    EXPECT_TRUE(button->IsWindowEnabled()) << text << " is greyed";
    ClickAtCentre(button);
    ProcessEvents();
}

// Follows one value of a box on the shown window.
void Follow(CWnd* window, const AskedValue& value)
{
    switch (value.ask) {
        case Ask::kLower:
        case Ask::kRaise:
            FieldToEnd(window, value.quoted, value.ask == Ask::kLower);
            return;
        case Ask::kClear: {
            CButton* box = FindButton(window, value.quoted);
            ASSERT_NE(box, nullptr) << "no check box reads so";
            EXPECT_EQ(box->GetCheck(), BST_CHECKED) << "it was cleared already";
            ClickButton(window, value.quoted);
            EXPECT_EQ(box->GetCheck(), BST_UNCHECKED);
            return;
        }
    }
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

    // Runs the row's request with setting from the sheet as it was; the work it counted, and
    // whether it was done (no box).
    uint64_t Run(int text, const AdviceRow& row, const PageSetting& setting, bool& done)
    {
        Restore(text);
        boxes.Answer(IDOK);
        const size_t before = BoxTexts().size();
        RunRequest(row.remote, row.page, setting);
        done = BoxTexts().size() == before;
        return GetWorkCount();
    }

    uint64_t previousBound = GetWorkBound();
    std::vector<FZPart> kept;
};

TEST_P(KorvelWorkAdviceTest, TheValuesTheBoxNamesAreOnThePageAndFollowedTakeAThirdOfTheWorkAway)
{
    const AdviceRow& row = GetParam();
    const int text = AddText(row.large);
    Keep();
    int width = 0, height = 0;
    view->scene->GetPart(text)->GetSize(width, height);

    // Held to a bound any whole passes: refused at once, with the box.
    SetWorkBoundForTests(1);
    bool done = true;
    const uint64_t refusedAfter = Run(text, row, row.setting, done);
    const std::vector<std::string> texts = BoxTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_LT(refusedAfter, kRefusalWindow);
    // The requests whose effect weighs its whole before the part is kept or its canvas grown are
    // refused with nothing counted.
    static const char* const kWeighedFirst[] = {
        "ﾎﾟｯﾌﾟｱｯﾌﾟ 拡大", "ﾎﾟｯﾌﾟｱｯﾌﾟ 縮小", "ﾓｰｼｮﾝﾌﾞﾛｰ 回転", "拡大/回転", "棒 同心円",
        "棒 横 分割", "敷石模様 乱れ", "敷石模様 既定", "敷石模様 乱れなし", "立体縁取り 実線",
        "立体縁取り 点線", "立体縁取り 破線", "立体縁取り 一点鎖線", "金網 網線", "金網 輪郭線",
        "金網 網線と輪郭線"};
    if (std::any_of(std::begin(kWeighedFirst), std::end(kWeighedFirst),
                    [&](const char* name) { return std::strcmp(name, row.name) == 0; }))
        EXPECT_EQ(refusedAfter, 0u);
    const std::string box = texts.front();
    if (row.named.empty()) {
        char size[64];
        if (row.remote == Remote::Frame)
            std::snprintf(size, sizeof size, "台紙（%d x %d ﾋﾟｸｾﾙ）", view->scene->GetWidth(),
                          view->scene->GetHeight());
        else
            std::snprintf(size, sizeof size, "ﾊﾟｰﾂ（%d x %d ﾋﾟｸｾﾙ）", width, height);
        EXPECT_EQ(box, std::string(kTooMuchWork) + "値を変えても処理の量は減りません。" + size +
                           "を小さくしてください。");
    } else {
        std::vector<AskedValue> values;
        ASSERT_TRUE(ParseAdvice(box, values)) << box;
        std::vector<std::string> quoted;
        for (const AskedValue& value : values) quoted.push_back(value.quoted);
        EXPECT_EQ(quoted, std::vector<std::string>(row.named.begin(), row.named.end())) << box;
    }

    // Without a bound: the work of the setting.
    SetWorkBoundForTests(kFarBound);
    const uint64_t work = Run(text, row, row.setting, done);
    ASSERT_TRUE(done) << BoxTexts().back();
    ASSERT_GT(work, 0u);

    // Each value the box names, followed alone, takes away a third of the work.
    std::vector<AskedValue> values;
    ParseAdvice(box, values);
    for (const AskedValue& value : values) {
        SCOPED_TRACE(value.quoted);
        bool followed = false;
        const uint64_t after = Run(
            text, row,
            [&](const Controls& c) {
                row.setting(c);
                Follow(c.page->GetTopLevelParent(), value);
                followed = true;
            },
            done);
        ASSERT_TRUE(followed);
        ASSERT_TRUE(done) << BoxTexts().back();
        EXPECT_LE(static_cast<double>(after), static_cast<double>(work) * kShare)
            << "the work of the setting: " << work << ", followed: " << after;
    }

    // A value the box leaves out, taken to its end, takes away less than a third of the work.
    for (const Unnamed& value : row.unnamed) {
        SCOPED_TRACE(std::string(value.label) + (value.lower ? " を小さく" : " を大きく"));
        const uint64_t after = Run(
            text, row,
            [&](const Controls& c) {
                row.setting(c);
                CWnd* window = c.page->GetTopLevelParent();
                const LabelledField named = FindField(window, value.label);
                ASSERT_NE(named.field, nullptr);
                MoveToEnd(window, named.field, value.lower);
            },
            done);
        ASSERT_TRUE(done) << BoxTexts().back();
        EXPECT_GT(static_cast<double>(after), static_cast<double>(work) * kShare)
            << "the work of the setting: " << work;
    }

    // The setting sets every value the runs moved: it takes its work again.
    EXPECT_EQ(Run(text, row, row.setting, done), work);
}

INSTANTIATE_TEST_SUITE_P(Requests, KorvelWorkAdviceTest, testing::ValuesIn(kAdviceRows),
                         [](const testing::TestParamInfo<AdviceRow>& info) {
                             return "Row" + std::to_string(info.index);
                         });

// The sheet's own commands work on the whole sheet: refused, their box names its size.
class KorvelSheetAdviceTest : public RequestRunner {
protected:
    void TearDown() override
    {
        SetWorkBoundForTests(previousBound);
        RequestRunner::TearDown();
    }
    uint64_t previousBound = GetWorkBound();
};

TEST_F(KorvelSheetAdviceTest, TheSheetsCommandsNameTheSheetsSize)
{
    AddText();
    SetWorkBoundForTests(1);
    boxes.Answer(IDOK);
    ASSERT_TRUE(Command(ID_PASTE_RENDERING));
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts().back(),
              std::string(kTooMuchWork) + "台紙（320 x 160 ﾋﾟｸｾﾙ）を小さくしてください。");

    // The new size is what the sheet's change works on.
    ModalScript script;
    script.Answer([](CDialog& dialog) {
        TypeInto(&dialog, IDC_RESIZE_WIDTH, "300");
        TypeInto(&dialog, IDC_RESIZE_HEIGHT, "210");
        return IDOK;
    });
    boxes.Answer(IDOK);
    ASSERT_TRUE(Command(ID_RESIZE_SHEET));
    ASSERT_EQ(BoxTexts().size(), 2u);
    EXPECT_EQ(BoxTexts().back(),
              std::string(kTooMuchWork) + "台紙（300 x 210 ﾋﾟｸｾﾙ）を小さくしてください。");
    EXPECT_EQ(view->scene->GetWidth(), 320);
}

// The other commands past the bound whose whole is known before they start name what their work
// grows with: the part a command works on, or the sheet where it shows the whole picture again.
// Each is refused at once and leaves the document as it was; the commands whose work is known only
// as it goes run to their end without a box.
TEST_F(KorvelSheetAdviceTest, OtherCommandsNameThePartsOrTheSheetsSizeOrAreDone)
{
    const int index = AddText();
    FZPart& text = *view->scene->GetPart(index);
    const std::string partSize = "ﾊﾟｰﾂ（" + std::to_string(text.GetWidth()) + " x " +
                                 std::to_string(text.GetHeight()) + " ﾋﾟｸｾﾙ）";
    ASSERT_TRUE(Command(ID_PART_COPY));
    // A step to take back and forth.
    ASSERT_TRUE(Command(ID_PART_UNBLUR));
    ASSERT_TRUE(BoxTexts().empty());
    ASSERT_TRUE(Command(ID_EDIT_UNDO));
    const std::string sheetSize = "台紙（320 x 160 ﾋﾟｸｾﾙ）";
    // Empty: done. The part goes last.
    const struct {
        UINT id;
        const char* name;
        std::string subject;
        int added;
    } rows[] = {
        {ID_PART_PASTE, "ﾊﾟｰﾂを貼り付け", partSize, 0},
        {ID_PART_UNBLUR, "ﾎﾞｶｼ解除", "", 0},
        {ID_PART_CAST_SHADOW, "影を落とす", "", 0},
        {ID_SCENE_REDRAW, "ｼｰﾝの再描画", "", 0},
        {ID_SCENE_SHADOW, "影", "", 0},
        {ID_CENTERING, "ｾﾝﾀﾘﾝｸﾞ", "", 0},
        {ID_PART_DELETE, "削除", "", -1},
    };
    SetWorkBoundForTests(1);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const size_t before = BoxTexts().size();
        const int parts = view->scene->GetPartCount();
        boxes.Answer(IDOK);
        ASSERT_TRUE(Command(row.id));
        if (row.subject.empty()) {
            EXPECT_EQ(BoxTexts().size(), before) << BoxTexts().back();
            EXPECT_EQ(view->scene->GetPartCount(), parts + row.added);
        } else {
            ASSERT_EQ(BoxTexts().size(), before + 1);
            EXPECT_EQ(BoxTexts().back(),
                      std::string(kTooMuchWork) + row.subject + "を小さくしてください。");
            EXPECT_EQ(view->scene->GetPartCount(), parts);
        }
        view->selection->SelectPart(index);
    }
}

}  // namespace
