// The edit menu's undo and redo: the journal moves the document one group back or forward, the
// view selects the part the group names, composites the whole sheet and hands the selected part's
// texture and colour bind to the texture remote.
#include "CKorvelView.h"

#include "DeckLibraries.h"
#include "ErrorMessage.h"
#include "FPartSelection.h"
#include "FSheetWork.h"
#include "FUndoList.h"
#include "FZAttributeEx.h"
#include "FZPart.h"
#include "FZScene.h"
#include "WinInput.h"


void CKorvelView::OnEditUndo() { UndoDocument(); }

void CKorvelView::OnEditRedo() { RedoDocument(); }

void CKorvelView::OnUpdateEditUndo(CCmdUI* cmdUI)
{
    cmdUI->Enable(journal && journal->CanUndo() ? TRUE : FALSE);
}

void CKorvelView::OnUpdateEditRedo(CCmdUI* cmdUI)
{
    cmdUI->Enable(journal && journal->CanRedo() ? TRUE : FALSE);
}

void CKorvelView::UndoDocument() { StepJournal(false); }

void CKorvelView::RedoDocument() { StepJournal(true); }

void CKorvelView::StepJournal(bool forward)
{
    if (!journal || !scene) return;
    // Two dots for undo, three for redo: the status bar tells the two apart.
    const TimedStatus timed(*this, forward ? "処理中..." : "処理中..");
    BeginWaitCursor();
    const char* name = forward ? "進む(REDO)" : "戻る(UNDO)";
    // The whole step runs in one frame whose box offers 中止 throughout: the journal reads,
    // checks and builds the group beside the document, puts it in place at once, and the sheet
    // is composited; stopped or refused anywhere, the journal takes the step back whole, the
    // document, its selection and the journal's place as they were.
    FSheetWork work(*this, name);
    work.AdviseSheetSize();
    FUndoList::ApplyBracket bracket;
    bracket.shown = [&work] {
        if (work.CompositeAll()) return 0;
        return work.Code() != 0 ? work.Code() : kWorkBoundCode;
    };
    journal->SetApplyBracket(std::move(bracket));
    const int code = forward ? journal->Redo(scene.get()) : journal->Undo(scene.get());
    journal->SetApplyBracket({});
    const bool pastBound = WorkPastBound();
    const bool failedShowing = work.Failed() && work.Code() != kWorkBoundCode;
    work.End();
    const bool held = code != 0 && (code == kWorkBoundCode || pastBound || work.Stopped());
    if (code == -11 && journalStartFailed) {
        // Nothing to go back to because the journal could not write its start, not because
        // nothing was done.
        MessageBox("Undoﾘｽﾄのﾌｧｲﾙに書き込めなかったため、元に戻せません。", nullptr, MB_OK);
    } else if (held) {
        // Restoring was stopped or refused: the journal leaves the document as it was.
        work.Ok(kWorkBoundCode);
        work.Report();
    } else if (code != 0) {
        // The document is as it was: the journal checked and built the group before it changed
        // anything, and took back one that could not be shown.
        if (failedShowing)
            work.Report();
        else
            ShowErrorMessage(this, code);
    } else {
        // The part list may have changed under the picks of a combine.
        StopCombinePicking();
        const int restore = journal->GetSelectionToRestore();
        if (restore != FUndoList::kNoSelection && selection) selection->SelectPart(restore);
        // A group of 台紙ｻｲｽﾞ変更 gave the sheet its other size: the view follows as after the
        // command, or the scroll range would stay that of the other size.
        FollowSheetSize();
        modified = 1;
        HandSelectedTextureToRemote();
    }
    // A step the user stopped says so, as any command stopped does.
    Finish(work.Stopped() ? kStoppedStatus : "処理終了。");
    Invalidate(FALSE);
    EndWaitCursor();
}

void CKorvelView::HandSelectedTextureToRemote()
{
    if (!scene || !selection) return;
    const FZPart* part = scene->GetPart(selection->GetSelectedIndex());
    if (!part) return;
    DeckLibraries& decks = Decks();
    FZAttributeEx attribute;
    part->GetAttribute(attribute);
    if (decks.DDAttribute_SetAttribute) decks.DDAttribute_SetAttribute(attribute);
    if (decks.DDAttribute_SetColorBind) decks.DDAttribute_SetColorBind(part->GetColorBind());
}
