#include "FPartRequest.h"

#include "CKorvelView.h"
#include "ErrorMessage.h"
#include "FPartSelection.h"
#include "FUndoList.h"
#include "FZPart.h"
#include "FZScene.h"
#include "WinInput.h"

#include <cstring>
#include <new>

namespace {

// The key of the requests that begin now (FPartRequest::Named).
const char* g_namedKey = nullptr;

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

FPartRequest::Named::Named(const char* key) : previous(g_namedKey) { g_namedKey = key; }

FPartRequest::Named::~Named() { g_namedKey = previous; }

std::string FPartRequest::WorkBoundText(const char* key, int variant)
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

void FPartRequest::ShowFailure(CWnd* owner, int code, const char* key, int variant)
{
    if (code == kWorkBoundCode || WorkPastBound()) {
        if (owner) owner->MessageBox(WorkBoundText(key, variant).c_str(), nullptr, MB_OK);
        return;
    }
    ShowErrorMessage(owner, code);
}

FPartRequest::FPartRequest(CKorvelView& view) : view(view) {}

// A request that has begun ends with its end status whichever way it ends: recorded, failed or
// refused by a box of its own.
FPartRequest::~FPartRequest() { End(); }

bool FPartRequest::Begin(RectMode mode)
{
    if (!view.selection || !view.selection->GetScene() || !view.scene) return false;
    index = view.selection->GetSelectedIndex(1);
    if (index < 0) return false;
    scene = view.scene.get();
    part = scene->GetPart(index);
    if (!part) return false;
    rectMode = mode;
    key = g_namedKey;

    view.StartTimedStatus("処理中...");
    BeginWaitCursor();
    waiting = true;
    bounded.emplace(WorkUnitCost(key));
    if (mode == kUnion) area.NoteOldRect(*scene, index);
    return true;
}

int FPartRequest::KeepCopy()
{
    if (before || ended) return ended ? -1 : 0;
    std::unique_ptr<FZPart> copy(new (std::nothrow) FZPart);
    int code = copy ? copy->Copy(*part) : -2;
    if (code != 0) {
        Fail(code);
        return code;
    }
    before = std::move(copy);
    return 0;
}

int FPartRequest::KeepColors()
{
    if (keptColors || ended) return ended ? -1 : 0;
    part->GetSize(colorWidth, colorHeight);
    uchar** rows = part->GetColorRows();
    hadColors = rows != nullptr;
    if (hadColors && colorWidth > 0 && colorHeight > 0) {
        const size_t stride = static_cast<size_t>(colorWidth) * 3u;
        colorsBefore.reset(new (std::nothrow) uint8_t[stride * static_cast<size_t>(colorHeight)]);
        if (!colorsBefore) {
            Fail(-2);
            return -2;
        }
        for (int y = 0; y < colorHeight; ++y)
            std::memcpy(colorsBefore.get() + stride * y, rows[y], stride);
    }
    keptColors = true;
    return 0;
}

int FPartRequest::GrowToRect(const FRect& target)
{
    const int kept = KeepCopy();
    if (kept != 0) return kept;
    return Check(area.GrowToRect(*part, target));
}

int FPartRequest::GrowBy(int left, int right, int top, int bottom)
{
    const int kept = KeepCopy();
    if (kept != 0) return kept;
    return Check(area.GrowBy(*part, left, right, top, bottom));
}

int FPartRequest::Check(int code)
{
    if (WorkPastBound()) code = kWorkBoundCode;
    if (code != 0) Fail(code);
    return code;
}

void FPartRequest::Fit()
{
    if (!ended) area.FitToContent(*part);
}

void FPartRequest::Show(PrepareMode prepare)
{
    if (ended || Check(0) != 0) return;
    if (prepare == kPrepare && view.scene) {
        const int code = scene->PreparePart(index);
        if (code != 0) {
            ShowErrorMessage(&view, code);
            // The box waited for the user: the part is used on only while it is still the one
            // this request began with.
            if (view.scene.get() != scene || scene->GetPart(index) != part) {
                ended = true;
                End();
                return;
            }
        }
    }
    view.ShadePart(index);
    FRect update = FEditArea::kEmptyRect;
    scene->GetPartUpdateRect(index, update);
    if (rectMode == kUnion) update.Union(area.GetOldRect());
    view.CompositeRect(update);
    view.RepaintRect(update);
}

void FPartRequest::Record(const Recorders& recorders)
{
    if (ended || Check(0) != 0) return;
    view.modified = 1;
    if (view.journal) {
        view.journal->NewGroup();
        if (recorders) recorders(*view.journal, scene, index);
        view.EndRecording();
    }
    End();
}

bool FPartRequest::RecordMarginOps(FUndoList& journal) const
{
    int left, right, top, bottom;
    area.GetMargins(left, right, top, bottom);
    if (!area.HasMargins()) return false;
    journal.RecordMargins(scene, index, left, right, top, bottom);
    journal.RecordShape(scene, index);
    journal.RecordColors(scene, index);
    journal.RecordPosition(scene, index);
    return true;
}

void FPartRequest::Fail(int code)
{
    if (ended) return;
    ended = true;
    // The part is put back before the box is shown: from then on the request uses nothing it
    // holds, whatever happens to the scene while the box waits for the user.
    PutBack();
    ShowFailure(&view, code, key, variant);
    End();
}

void FPartRequest::PutBack()
{
    if (!part) return;
    if (before) {
        // The journal's later steps rely on the recorded canvas of the part: an edit that is not
        // recorded must not leave its canvas change behind. The copy holds no shading, so the
        // part is made ready to render again (the window itself is not repainted).
        part->Swap(*before);
        before.reset();
        scene->PreparePart(index);
        scene->ShadePart(index);
    }
    if (keptColors) {
        keptColors = false;
        if (!hadColors) {
            part->FreeColorRows();
            return;
        }
        uchar** rows = part->GetColorRows();
        int w = 0, h = 0;
        part->GetSize(w, h);
        if (!rows || !colorsBefore || w != colorWidth || h != colorHeight) return;
        const size_t stride = static_cast<size_t>(colorWidth) * 3u;
        for (int y = 0; y < colorHeight; ++y)
            std::memcpy(rows[y], colorsBefore.get() + stride * y, stride);
        colorsBefore.reset();
    }
}

void FPartRequest::End()
{
    if (!waiting) return;
    waiting = false;
    bounded.reset();
    view.FinishIfOpen();
    EndWaitCursor();
}
