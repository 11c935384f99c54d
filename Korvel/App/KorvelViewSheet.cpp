// The sheet-size command and the part-picture command, with their dialogs.
#include "CKorvelView.h"

#include "CDlgResize.h"
#include "DlgPartSaveImage2.h"
#include "ErrorMessage.h"
#include "FDib.h"
#include "FPartSelection.h"
#include "FSheetWork.h"
#include "FUndoList.h"
#include "FZPart.h"
#include "FZScene.h"
#include "WinInput.h"

#include <memory>
#include <new>
#include <vector>

namespace {

// The margin of ﾊﾟｰﾂを全て含む, shown again at the next opening.
unsigned int g_resizeMargin = 10;

// The base sheet's canvas made anew at the new size and its pixels copied over, by the pixel
// (mostly the canvas's memory touched first).
constexpr double kCanvasNsPerPixel = 75.0;

// The weighed units of one pass at nsPerPixel over a width x height grid.
uint64_t WeighedGrid(int width, int height, double nsPerPixel)
{
    return static_cast<uint64_t>(static_cast<double>(GridBytes(width, height, 1)) * nsPerPixel);
}

}  // namespace

unsigned int CKorvelView::GetResizeMargin() { return g_resizeMargin; }
void CKorvelView::SetResizeMargin(unsigned int m) { g_resizeMargin = m; }

void CKorvelView::OnResizeSheet()
{
    if (!scene) return;
    CDlgResize dialog(this);
    dialog.SetScene(scene.get());
    dialog.margin = g_resizeMargin;
    if (dialog.DoModal() != IDOK) return;
    g_resizeMargin = dialog.margin;
    const TimedStatus timed(*this, "処理中...");
    CWaitCursor wait;
    int l = 0, b = 0, w = 0, h = 0;
    dialog.GetRect(l, b, w, h);
    ResizeSheet(l, b, w, h);
}

int CKorvelView::ResizeSheet(int l, int b, int w, int h)
{
    if (!scene) return 0;
    FZPart* base = scene->GetPart(0);
    if (!base) return 0;
    // Stopped or refused on the way, the document and the picture are as they were.
    FSheetWork work(*this, "台紙ｻｲｽﾞ変更", "sheet");
    // A box of work refused names the size asked for.
    work.SetAdvice(0, w, h);
    // Everything that can fail comes first, so that a refusal leaves the document as it was: the
    // size rule of new sheets (an empty or negative size too, answered as a new sheet's), then
    // the base sheet's new canvas, built on a copy.
    int code = CheckSheetSize(w, h);
    std::unique_ptr<FZPart> sheet;
    int x0 = 0, y0 = 0, margins[4] = {0, 0, 0, 0};
    // The copy of the base sheet, and its canvas made the new sheet's size.
    // Both count themselves as they go; a size whose copy and canvas are past the bound is
    // refused at once, before anything is made.
    if (code == 0 &&
        !WorkWithinBound(AddBytes(WeighedGrid(base->GetWidth(), base->GetHeight(), FZPart::CopyNsPerPixel(*base)),
                                  WeighedGrid(w, h, kCanvasNsPerPixel)),
                         1.0))
        code = kWorkBoundCode;
    if (code == 0) {
        sheet.reset(new (std::nothrow) FZPart);
        code = sheet ? sheet->Copy(*base) : -2;
    }
    if (code == 0) {
        base->GetPos(x0, y0);
        x0 -= l;
        y0 -= b;
        sheet->SetPos(x0, y0);
        // Left, right, and the rows below and above the sheet's content; negative margins cut.
        margins[0] = x0;
        margins[1] = w - x0 - sheet->GetWidth();
        margins[2] = y0;
        margins[3] = h - y0 - sheet->GetHeight();
        code = sheet->ResizeCanvasFill(margins[0], margins[1], margins[2], margins[3], 1);
    }
    if (!work.Ok(code)) {
        work.Report();
        return code < 0 ? code : kWorkBoundCode;
    }
    // What the change replaces, to put back when showing it stops on the way.
    int oldWidth = 0, oldHeight = 0;
    scene->GetSize(oldWidth, oldHeight);
    const FZViewpoint oldViewpoint = *scene->GetViewpoint();
    std::vector<POINT> oldPositions;
    try {
        oldPositions.resize(static_cast<size_t>(scene->GetPartCount()));
    } catch (const std::bad_alloc&) {
        work.Ok(-2);
        work.Report();
        return -2;
    }
    for (int i = 0; i < scene->GetPartCount(); ++i) {
        int px = 0, py = 0;
        scene->GetPart(i)->GetPos(px, py);
        oldPositions[static_cast<size_t>(i)] = POINT{px, py};
    }
    std::unique_ptr<FDib> oldPicture = scene->TakeRenderedImage();

    scene->SetSize(w, h);
    base->Swap(*sheet);
    base->SetPos(0, 0);
    for (int i = 1; i < scene->GetPartCount(); ++i) {
        FZPart* part = scene->GetPart(i);
        if (!part) continue;
        int px = 0, py = 0;
        part->GetPos(px, py);
        part->SetStorablePos(static_cast<long long>(px) - l, static_cast<long long>(py) - b);
    }
    // The zoom stays; the mapping now spans the new sheet.
    FollowSheetSize();
    if (!(work.Prepare(0) && work.Shade(0) && work.CheckRecord(0) && work.CompositeAll())) {
        work.End();
        scene->SetSize(oldWidth, oldHeight);
        *scene->GetViewpoint() = oldViewpoint;
        base->Swap(*sheet);
        for (int i = 0; i < scene->GetPartCount(); ++i) {
            const POINT at = oldPositions[static_cast<size_t>(i)];
            scene->GetPart(i)->SetPos(at.x, at.y);
        }
        scene->PutRenderedImage(std::move(oldPicture));
        FollowSheetSize();
        Invalidate(FALSE);
        work.Report();
        return kWorkBoundCode;
    }

    if (journal) {
        journal->NewGroup();
        journal->RecordSheetSize(oldWidth, oldHeight, w, h);
        journal->RecordMarginsFill(scene.get(), 0, margins[0], margins[1], margins[2], margins[3], 1);
        journal->RecordShape(scene.get(), 0);
        journal->RecordColors(scene.get(), 0);
        for (int i = 0; i < scene->GetPartCount(); ++i) journal->RecordPosition(scene.get(), i);
    }
    modified = 1;
    EndRecording();
    Finish("処理終了。");
    Invalidate(FALSE);
    return 0;
}

void CKorvelView::OnPartSaveImage()
{
    if (!scene || !HasSelectedPart()) return;
    if (!partImageDialog) {
        partImageDialog.reset(new (std::nothrow) DlgPartSaveImage2(this));
        if (!partImageDialog) return;
    }
    partImageDialog->SetScenePart(scene.get(), selection->GetSelectedIndex(), this);
    partImageDialog->DoModal();
}
