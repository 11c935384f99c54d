// Combining two parts: the combine window's start and cancel requests, picking the two parts with
// the left mouse button (mouse mode 4, the press and release in KorvelViewMouse.cpp), and the
// combine itself with its undo group.
#include "CKorvelView.h"

#include "CDlgCombineParts.h"
#include "ErrorMessage.h"
#include "FEditArea.h"
#include "FPartSelection.h"
#include "FSheetWork.h"
#include "FUndoList.h"
#include "FZImage.h"
#include "FZPart.h"
#include "FZScene.h"
#include "KorvelIds.h"
#include "RemotePlacement.h"
#include "WinInput.h"
#include "WindowHelpers.h"
#include "WorkAdvice.h"

#include <algorithm>
#include <new>
#include <vector>

void CKorvelView::CreateCombineDialog()
{
    combineDialog.reset(new (std::nothrow) CDlgCombineParts(this));
    if (!combineDialog) return;
    if (!combineDialog->Create()) {
        combineDialog.reset();
        return;
    }
    combineDialog->ShowWindow(SW_HIDE);
}

void CKorvelView::OnCombineParts()
{
    if (!combineDialog || !combineDialog->GetSafeHwnd()) return;
    if (!combineDialog->IsWindowVisible()) PlaceCombineDialog();
    combineDialog->ShowWindow(SW_SHOW);
}

void CKorvelView::PlaceCombineDialog()
{
    RECT now;
    combineDialog->GetWindowRect(&now);
    const bool moved = combinePlaced && (now.left != combinePlace.left || now.top != combinePlace.top);
    if (moved) {
        // Where the user put it, held on the screen as every stored place is: the screen it stood
        // on may have gone since.
        RECT kept;
        PlaceWindowRect(combineDialog.get(), now.top, now.left, &kept);
        if (kept.left != now.left || kept.top != now.top) combineDialog->MoveWindow(&kept, TRUE);
        return;
    }
    // The window is for picking parts on the sheet: it keeps clear of them where it can.
    std::vector<RECT> avoid;
    RECT parts;
    if (PartsAreaOnScreen(&parts)) avoid.push_back(parts);
    RECT placed;
    if (!PlaceBesideHost(combineDialog.get(), this, avoid, &placed)) return;
    combineDialog->MoveWindow(&placed, TRUE);
    combineDialog->GetWindowRect(&combinePlace);
    combinePlaced = true;
}

bool CKorvelView::PartsAreaOnScreen(RECT* area) const
{
    if (!scene || !area || !GetWidget()) return false;
    FRect box = FEditArea::kEmptyRect;
    for (int i = 1; i < scene->GetPartCount(); ++i) {
        const FZPart* part = scene->GetPart(i);
        if (!part || !part->GetVisible()) continue;
        FRect r;
        box.Union(part->GetRect(r));
    }
    if (box.right < box.left || box.bottom < box.top)
        box = FRect{0, 0, scene->GetWidth() - 1, scene->GetHeight() - 1};
    // Sheet rows run upwards; the window's downwards. The last column and row are inside.
    const RECT corners = SheetRectToWindow(box);
    RECT r{std::min(corners.left, corners.right), std::min(corners.top, corners.bottom),
           std::max(corners.left, corners.right) + 1, std::max(corners.top, corners.bottom) + 1};
    RECT client;
    GetClientRect(&client);
    r = RECT{std::max(r.left, client.left), std::max(r.top, client.top), std::min(r.right, client.right),
             std::min(r.bottom, client.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) return false;
    ClientToScreen(&r);
    *area = r;
    return true;
}

LRESULT CKorvelView::OnCombinePartsMessage(WPARAM wParam, LPARAM)
{
    if (!scene) return 0;
    if (wParam == 1) {
        if (scene->GetPartCount() > 2) {
            mouseMode = 4;
            firstPick = secondPick = -1;
            firstPickId = secondPickId = -1;
            ShowStatus("ﾏｳｽ左ﾎﾞﾀﾝで1番目のﾊﾟｰﾂを選択してください。");
            if (showFrame && selection) DrawPartOutline(selection->GetSelectedIndex());
        } else {
            MessageBox("合成するには台紙以外に2個以上のﾊﾟｰﾂが必要です。", nullptr, MB_OK);
        }
    } else if (wParam == 0) {
        mouseMode = 0;
        const int count = scene->GetPartCount();
        if (firstPick >= 0 && firstPick < count) DrawPartOutline(firstPick);
        if (secondPick >= 0 && secondPick < count) DrawPartOutline(secondPick);
        if (combineDialog && combineDialog->GetSafeHwnd()) combineDialog->ResetCombineButton();
        ShowStatus("合成を取り消しました。");
        RepaintAll();
    }
    return 0;
}

void CKorvelView::StopCombinePicking()
{
    if (mouseMode != 4) return;
    mouseMode = 0;
    firstPick = secondPick = -1;
    firstPickId = secondPickId = -1;
    if (combineDialog && combineDialog->GetSafeHwnd()) combineDialog->ResetCombineButton();
}

void CKorvelView::PickCombinePart(POINT client, bool below)
{
    if (!scene) return;
    const POINT at = WindowToSheet(client);
    int hits[2] = {-1, -1};
    const int count = scene->HitTest(at.x, at.y, 2, hits);
    int index = -1;
    if (!below && count >= 1)
        index = hits[0];
    else if (below && count >= 2)
        index = hits[1];
    if (index == 0) {
        MessageBox("台紙は合成できません。", nullptr, MB_OK);
    } else if (index > 0) {
        const int id = scene->GetPart(index)->GetId();
        if (firstPick == -1) {
            firstPick = index;
            firstPickId = id;
        } else if (index != firstPick) {
            secondPick = index;
            secondPickId = id;
        }
    }
    if (firstPick >= 0 && secondPick < 0)
        ShowStatus("ﾏｳｽ左ﾎﾞﾀﾝで2番目のﾊﾟｰﾂを選択してください。");
}

void CKorvelView::CombinePickedParts(int method, int passes, int removeSources)
{
    if (!scene) return;
    const int count = scene->GetPartCount();
    if (firstPick < 0 || secondPick < 0 || firstPick >= count || secondPick >= count) return;
    // Picks are indices: when the parts under them are no longer the ones picked, combining
    // would join other parts.
    if (scene->GetPart(firstPick)->GetId() != firstPickId ||
        scene->GetPart(secondPick)->GetId() != secondPickId) {
        StopCombinePicking();
        return;
    }

    const TimedStatus timed(*this, "処理中...");
    CWaitCursor wait;
    // Stopped or refused on the way, the document stays as it was.
    FSheetWork work(*this, "合成");
    FRect firstRect = FEditArea::kEmptyRect;
    FRect secondRect = FEditArea::kEmptyRect;
    scene->GetPartUpdateRect(firstPick, firstRect);
    scene->GetPartUpdateRect(secondPick, secondRect);

    // The two parts' canvas is known now: one no part can have is refused before anything is
    // made.
    {
        long long width = 0, height = 0;
        scene->GetPart(firstPick)->GetCombinedSize(method, *scene->GetPart(secondPick), passes,
                                                   width, height);
        if (!FZImage::SizeAllowed(width, height)) {
            work.End();
            const std::string refusal = WorkTooLargeText("combine", 0, width, height);
            MessageBox(refusal.c_str(), nullptr, MB_OK);
            NoteWorkFailed(refusal);
            return;
        }
    }

    // The new part's index, or an engine code: a place for the copy of the first part, made
    // small, for the copy replaces its canvas.
    const int made = scene->AddEmptyPart(0, 0, 1, 1);
    FZPart* result = made >= 0 ? scene->GetPart(made) : nullptr;
    if (!result) {
        work.Ok(made < 0 ? made : -2);
        work.Report();
        return;
    }
    const int ownId = result->GetId();
    const FZPart& first = *scene->GetPart(firstPick);
    // The copy counts itself as it goes; a copy past the bound is refused at once, and only the
    // first part's size makes it smaller (the smoothing's passes count as they go).
    work.AdvisePartSize(first.GetWidth(), first.GetHeight());
    if (work.Ok(WorkWithinBound(GridBytes(first.GetWidth(), first.GetHeight(), 1),
                                FZPart::CopyNsPerPixel(first))
                    ? 0
                    : kWorkBoundCode))
        work.Ok(result->Copy(first));
    result->SetId(ownId);
    if (!work.Failed()) work.Ok(result->Combine(method, *scene->GetPart(secondPick), passes, 0));

    int resultIndex = made;
    const int low = std::min(firstPick, secondPick);
    const int high = std::max(firstPick, secondPick);
    // The picture shows the combined part without its sources before anything is recorded: the
    // sources are hidden meanwhile, and shown again when the work stops on the way.
    FZPart* sources[2] = {scene->GetPart(low), scene->GetPart(high)};
    const int16_t shown[2] = {static_cast<int16_t>(sources[0]->GetVisible()),
                              static_cast<int16_t>(sources[1]->GetVisible())};
    FRect update = firstRect;
    update.Union(secondRect);
    if (!work.Failed()) {
        if (removeSources)
            for (FZPart* source : sources) source->SetVisible(0);
        if (work.Prepare(made) && work.Shade(made) && work.CheckRecord(made)) {
            FRect own;
            scene->GetPartUpdateRect(made, own);
            update.Union(own);
            work.Composite(update);
        }
        if (removeSources)
            for (int k = 0; k < 2; ++k) sources[k]->SetVisible(shown[k]);
    }
    if (work.Failed()) {
        // Nothing was combined: the document stays as it was, unrecorded and unmarked.
        work.End();
        scene->DeletePart(made);
        work.Report();
        return;
    }
    if (removeSources) resultIndex -= 2;
    if (journal) {
        journal->NewGroup();
        journal->RecordPartSnapshot(scene.get(), made);
        if (removeSources) {
            journal->RecordPartDeleted(scene.get(), low);
            journal->RecordPartDeleted(scene.get(), high);
        }
        journal->RecordSelection(scene.get(), resultIndex);
    }
    if (removeSources) {
        scene->DeletePart(high);
        scene->DeletePart(low);
    }
    if (selection) selection->SelectPart(resultIndex);
    // The group closes once the document is in its recorded state: a journal that must start
    // again then starts from the combined document.
    EndRecording();
    RepaintRect(update);
    modified = 1;
    work.Report();
    Finish("処理終了。");
}
