#include "FPartRequest.h"

#include "CKorvelView.h"
#include "CountedRows.h"
#include "ErrorMessage.h"
#include "FDib.h"
#include "FPartSelection.h"
#include "WorkAdvice.h"
#include "FUndoList.h"
#include "FZImage.h"
#include "FZPart.h"
#include "FZPartRecordWeight.h"
#include "FZScene.h"
#include "WinInput.h"
#include "WorkMemory.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace {

// The key of the requests that begin now (FPartRequest::Named).
const char* g_namedKey = nullptr;


}  // namespace

FPartRequest::Named::Named(const char* key) : previous(g_namedKey) { g_namedKey = key; }

FPartRequest::Named::~Named() { g_namedKey = previous; }

std::string FPartRequest::WorkBoundText(const char* key, int variant, int width, int height)
{
    return WorkAdviceText(key, variant, width, height);
}

std::string FPartRequest::ShowFailure(CWnd* owner, int code, const char* key, int variant,
                                      int width, int height)
{
    // The user stopped the work: it is put back, and there is nothing to tell.
    if (WorkStopped()) return "";
    if (code == kWorkBoundCode || WorkPastBound()) {
        const std::string text = WorkBoundText(key, variant, width, height);
        if (owner) owner->MessageBox(text.c_str(), nullptr, MB_OK);
        return text;
    }
    ShowErrorMessage(owner, code);
    const char* message = GetErrorMessageText(code);
    return message ? message : GetErrorMessageText(-1);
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
    busy.emplace(view, key);
    if (mode == kUnion) area.NoteOldRect(*scene, index);
    return true;
}

int FPartRequest::Weigh(bool within)
{
    if (ended) return -1;
    if (within && !WorkPastBound()) return 0;
    return Check(kWorkBoundCode);
}

int FPartRequest::WeighGrownToRect(const FRect& target,
                                   const std::function<bool(long long, long long)>& within)
{
    if (ended) return -1;
    int left = 0, right = 0, top = 0, bottom = 0;
    MarginsForRect(*part, target, left, right, top, bottom);
    if (const int code = CheckGrownSize(left, right, top, bottom)) return code;
    int w = 0, h = 0;
    part->GetSize(w, h);
    return Weigh(within(static_cast<long long>(w) + left + right,
                        static_cast<long long>(h) + top + bottom));
}

int FPartRequest::WeighMemoryWithin(const FRect& reach)
{
    if (ended) return -1;
    if (memoryWeighed) return 0;
    int left = 0, right = 0, top = 0, bottom = 0;
    MarginsForRect(*part, reach, left, right, top, bottom);
    int w = 0, h = 0;
    part->GetSize(w, h);
    if (!FZImage::SizeAllowed(static_cast<long long>(w) + left + right,
                              static_cast<long long>(h) + top + bottom))
        return 0;
    return WeighCanvasStep(left, right, top, bottom);
}

int FPartRequest::WeighTaking(uint64_t takes, long long width, long long height)
{
    if (ended) return -1;
    if (memoryWeighed) return 0;
    memoryWeighed = true;
    const uint64_t bytes = AddBytes(takes, workMemory ? workMemory(width, height) : 0);
    if (FitsWorkMemory(bytes)) return 0;
    Fail(-2);
    return -2;
}

int FPartRequest::WeighCanvasStep(int left, int right, int top, int bottom)
{
    if (ended) return -1;
    int w = 0, h = 0;
    part->GetSize(w, h);
    const long long width = static_cast<long long>(w) + left + right;
    const long long height = static_cast<long long>(h) + top + bottom;
    // Asked after CheckGrownSize: a canvas that can be made has sides within an int.
    const bool grows = left != 0 || right != 0 || top != 0 || bottom != 0;
    const uint64_t takes = grows ? ShownCanvasBytes(static_cast<int>(std::max(width, 0LL)),
                                                    static_cast<int>(std::max(height, 0LL)))
                                 : ShownPartBytes(*part);
    return WeighTaking(takes, width, height);
}

int FPartRequest::KeepCopy()
{
    if (before || ended) return ended ? -1 : 0;
    if (const int code = WeighTaking(ShownPartBytes(*part), part->GetWidth(), part->GetHeight()))
        return code;
    // With its shading: put back, the part needs neither preparing nor shading again. The copy
    // counts itself, band by band.
    std::unique_ptr<FZPart> copy(new (std::nothrow) FZPart);
    int code = copy ? copy->CopyShaded(*part) : -2;
    if (code != 0) {
        Fail(code);
        return code;
    }
    before = std::move(copy);
    return 0;
}

int FPartRequest::KeepByCanvasStep(const std::function<int(FZPart*)>& step)
{
    if (ended) return -1;
    if (before) return Check(step(nullptr));
    // The canvas step builds the new canvas beside the part and hands over the part as it was:
    // kept so, the part costs no copy of its own. A step that changes no canvas keeps a copy.
    std::unique_ptr<FZPart> kept(new (std::nothrow) FZPart);
    if (!kept) {
        Fail(-2);
        return -2;
    }
    const int code = step(kept.get());
    if (code != 0) return Check(code);
    // The step set the margins it changed the canvas by: when it changed it, kept holds the part.
    if (area.HasMargins()) before = std::move(kept);
    const int copied = KeepCopy();
    if (copied != 0) return copied;
    return Check(0);
}

int FPartRequest::KeepColors()
{
    if (keptColors || ended) return ended ? -1 : 0;
    part->GetSize(colorWidth, colorHeight);
    uchar** rows = part->GetColorRows();
    hadColors = rows != nullptr;
    // The colours and the shaded picture kept, three bytes a pixel each.
    if (const int code =
            WeighTaking(GridBytes(colorWidth, colorHeight, rows ? 6 : 3), colorWidth, colorHeight))
        return code;
    // The colours and the shaded picture made of them, so that a colouring put back needs no
    // shading again (put back once the work stopped, it could not be shaded). Each copy counts
    // itself band by band.
    if (const FDib* shaded = part->GetShadedImage()) {
        shadedBefore.reset(new (std::nothrow) FDib);
        const int code = shadedBefore ? shadedBefore->CopyFrom(*shaded) : -2;
        if (code != 0) {
            shadedBefore.reset();
            Fail(code);
            return code;
        }
    }
    if (hadColors && colorWidth > 0 && colorHeight > 0) {
        // The raster is one block of rows (FZPart's colour rows).
        const size_t bytes =
            static_cast<size_t>(colorWidth) * 3u * static_cast<size_t>(colorHeight);
        colorsBefore.reset(new (std::nothrow) uint8_t[bytes]);
        if (!colorsBefore) {
            Fail(-2);
            return -2;
        }
        if (!CountedCopy(colorsBefore.get(), rows[0], bytes, CopyNsPerByte(true, bytes))) {
            colorsBefore.reset();
            Fail(kWorkBoundCode);
            return kWorkBoundCode;
        }
    }
    keptColors = true;
    return 0;
}

int FPartRequest::CheckResultSize(long long width, long long height)
{
    if (ended) return -1;
    if (FZImage::SizeAllowed(width, height)) return 0;
    ended = true;
    PutBack();
    busy.reset();
    const std::string text = WorkTooLargeText(key, sizeValue, width, height);
    view.MessageBox(text.c_str(), nullptr, MB_OK);
    view.NoteWorkFailed(text);
    End();
    return -10;
}

int FPartRequest::CheckGrownSize(int left, int right, int top, int bottom)
{
    if (ended) return -1;
    int w = 0, h = 0;
    part->GetSize(w, h);
    return CheckResultSize(static_cast<long long>(w) + left + right,
                           static_cast<long long>(h) + top + bottom);
}

int FPartRequest::GrowToRect(const FRect& target)
{
    int left = 0, right = 0, top = 0, bottom = 0;
    MarginsForRect(*part, target, left, right, top, bottom);
    if (const int code = CheckGrownSize(left, right, top, bottom)) return code;
    if (const int code = WeighCanvasStep(left, right, top, bottom)) return code;
    return KeepByCanvasStep([&](FZPart* kept) { return area.GrowToRect(*part, target, kept); });
}

int FPartRequest::GrowBy(int left, int right, int top, int bottom)
{
    int l = left, r = right, t = top, b = bottom;
    AdjustCanvasMargins(*part, l, r, t, b);
    if (const int code = CheckGrownSize(l, r, t, b)) return code;
    if (const int code = WeighCanvasStep(l, r, t, b)) return code;
    return KeepByCanvasStep(
        [&](FZPart* kept) { return area.GrowBy(*part, left, right, top, bottom, kept); });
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
        if (code == kWorkBoundCode || WorkPastBound()) {
            Check(kWorkBoundCode);
            return;
        }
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
    view.ShowStatus("ﾊﾟｰﾂをﾚﾝﾀﾞﾘﾝｸﾞ中...");
    int code = scene->ShadePart(index);
    if (code == kWorkBoundCode || WorkPastBound()) {
        Check(kWorkBoundCode);
        return;
    }
    if (code < 0) ShowErrorMessage(&view, code);
    view.ShowStatus("ﾊﾟｰﾂのﾚﾝﾀﾞﾘﾝｸﾞ終了");
    // The record is asked for before the picture changes: refused there, nothing is shown.
    if (!CheckRecord()) return;
    FRect update = FEditArea::kEmptyRect;
    scene->GetPartUpdateRect(index, update);
    if (rectMode == kUnion) update.Union(area.GetOldRect());
    view.CompositeRect(update);
    // Stopped there, the picture kept what it showed: the request ends as stopped.
    if (Check(0) != 0) return;
    view.RepaintRect(update);
}

bool FPartRequest::CheckRecord()
{
    if (recordChecked) return true;
    recordChecked = true;
    const int code = RecordRefusal(*part);
    if (code == 0) return true;
    Check(code);
    return false;
}

void FPartRequest::Record(const Recorders& recorders)
{
    if (ended || Check(0) != 0) return;
    if (!CheckRecord()) return;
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
    const bool stopped = WorkStopped();
    if (WorkPastBound()) code = kWorkBoundCode;
    // The part is put back inside the busy frame, which keeps the window painted while a large
    // part goes back (putting it back is never stopped: its loops run whole), and before the box
    // is shown: from then on the request uses nothing it holds, whatever happens to the scene
    // while the box waits for the user. The frame ends first, so that the box stands alone.
    PutBack();
    busy.reset();
    if (!stopped) {
        // The part as it was: the box names its size where no value of the page helps.
        int width = 0, height = 0;
        if (part) part->GetSize(width, height);
        view.NoteWorkFailed(ShowFailure(&view, code, key, variant, width, height));
    }
    End();
}

void FPartRequest::PutBack()
{
    if (!part) return;
    if (before) {
        // The journal's later steps rely on the recorded canvas of the part: an edit that is not
        // recorded must not leave its canvas change behind. The copy holds the part's shading
        // too, so the part is ready to render as it was (the window itself is not repainted).
        // The part as the work left it is handed back to the system a band of pages at a time,
        // so that its free that follows is quick.
        part->Swap(*before);
        before->FreeInTurns();
        before.reset();
        shadedBefore.reset();
    }
    if (keptColors) {
        keptColors = false;
        int w = 0, h = 0;
        part->GetSize(w, h);
        if (!hadColors) {
            part->FreeColorRows();
        } else {
            uchar** rows = part->GetColorRows();
            if (!rows || !colorsBefore || w != colorWidth || h != colorHeight) return;
            // Whole, a counted band of rows at a time as every put-back: the rows are memory in
            // use.
            const size_t stride = static_cast<size_t>(colorWidth) * 3u;
            const uint8_t* from = colorsBefore.get();
            ForCountedRows(
                0, colorHeight - 1, static_cast<int64_t>(stride), kCopyNsPerByte,
                [&](int y0, int y1) {
                    for (int y = y0; y <= y1; ++y)
                        std::memcpy(rows[y], from + stride * static_cast<size_t>(y), stride);
                },
                true);
            FreeInTurns(colorsBefore, stride * static_cast<size_t>(colorHeight));
        }
        FDib* shaded = part->GetShadedImage();
        if (shadedBefore && shaded && shaded->GetWidth() == shadedBefore->GetWidth() &&
            shaded->GetHeight() == shadedBefore->GetHeight()) {
            // So is the shaded picture the work made.
            std::swap(*shaded, *shadedBefore);
            FreeInTurns(shadedBefore);
        }
        shadedBefore.reset();
    }
}

void FPartRequest::End()
{
    if (!waiting) return;
    waiting = false;
    // The part kept to put back is no longer needed: its tables are handed back one at a time
    // while the frame still paints the window between them (a large part's take a while).
    if (before) {
        before->FreeInTurns();
        before.reset();
    }
    if (colorsBefore)
        FreeInTurns(colorsBefore, static_cast<size_t>(colorWidth) * 3u *
                                      static_cast<size_t>(std::max(colorHeight, 0)));
    FreeInTurns(shadedBefore);
    busy.reset();
    view.FinishIfOpen();
    EndWaitCursor();
}
