// The part commands: new parts from text, frames, pictures and part files, exporting a part, the
// part and texture copy buffers, deleting and restacking, the part's flags, centring, and pasting
// the rendering into the base sheet; with their menu states. Each change is one undo group.
#include "CKorvelView.h"

#include "AskFile.h"
#include "CFileDialog.h"
#include "CString.h"
#include "DeckLibraries.h"
#include "ErrorMessage.h"
#include "FDib.h"
#include "FBusyWork.h"
#include "FPartRequest.h"
#include "FPartSelection.h"
#include "FRegularFile.h"
#include "FUndoList.h"
#include "FZAttributeEx.h"
#include "FZCreateFrame.h"
#include "FZPart.h"
#include "FZScene.h"
#include "Gdi.h"
#include "KorvelIds.h"
#include "WinFiles.h"
#include "WinInput.h"
#include "WorkBudget.h"

#include <new>

namespace {

const char kBitmapFilter[] = "Bitmapﾌｧｲﾙ (*.bmp)|*.bmp|すべてのﾌｧｲﾙ (*.*)|*.*||";
const char kPartFilter[] = "ﾊﾟｰﾂﾌﾌｧｲﾙ (*.kvp)|*.kvp|すべてのﾌｧｲﾙ (*.*)|*.*||";
const char kPartSaveFilter[] = "ﾊﾟｰﾂﾌｧｲﾙ (*.kvp)|*.kvp|すべてのﾌｧｲﾙ (*.*)|*.*||";
const char kPartNotMade[] = "ﾊﾟｰﾂを作成できませんでした。";

// Picture parts: this colour is cut out, and text and picture parts get the attribute colour.
const unsigned char kKeyColor[3] = {254, 254, 254};
const uint8_t kPartColor[3] = {255, 200, 0};

void SetAttributeColor(FZPart& part)
{
    FZAttributeEx attribute;
    part.GetAttribute(attribute);
    attribute.color[0] = kPartColor[0];
    attribute.color[1] = kPartColor[1];
    attribute.color[2] = kPartColor[2];
    part.SetAttribute(attribute);
}

}  // namespace

// ---- shared steps

int CKorvelView::SelectedForCommand() const
{
    if (!scene || !selection || !selection->GetScene()) return -1;
    return selection->GetSelectedIndex(1);
}

int CKorvelView::AddPictureAsPart(FDib& picture)
{
    if (!scene) return -11;
    const int code = picture.ConvertTo24Bit();
    if (code != 0) {
        ShowErrorMessage(this, code);
        return code < 0 ? code : -1;
    }
    return scene->AddPartFromImage(picture, 0, scene->GetHeight() - picture.GetHeight());
}

void CKorvelView::FinishNewPart(int index, bool clippedBase)
{
    if (!scene || !scene->GetPart(index)) return;
    if (selection) selection->SelectPart(index);
    int code = scene->PreparePart(index);
    if (code < 0) ShowErrorMessage(this, code);
    ShadePart(index);
    FRect update;
    scene->GetPartUpdateRect(index, update);
    if (clippedBase) {
        // The base sheet's coverage changed under the frame: its look follows.
        code = scene->PreparePart(0);
        if (code < 0) ShowErrorMessage(this, code);
        ShadePart(0);
        FRect base;
        scene->GetPartUpdateRect(0, base);
        update.Union(base);
    }
    CompositeRect(update);
    RepaintRect(update);
    modified = 1;
    if (journal) {
        journal->NewGroup();
        journal->RecordPartSnapshot(scene.get(), index);
        journal->RecordSelection(scene.get(), index);
        if (clippedBase) {
            journal->RecordShape(scene.get(), 0);
            journal->RecordColors(scene.get(), 0);
        }
        EndRecording();
    }
}

// ---- new parts

void CKorvelView::OnPartNewText()
{
    if (!scene) return;
    DeckLibraries& decks = Decks();
    if (!decks.DDText_DoModal || decks.DDText_DoModal() != IDOK) return;
    StopCombinePicking();
    const TimedStatus timed(*this, "処理中...");
    CWaitCursor wait;
    CString text;
    if (decks.DDText_GetText) decks.DDText_GetText(text);
    if (text.IsEmpty()) return;
    LOGFONTA font{};
    int vertical = 0, spacing = 0;
    COLORREF textColor = 0, backColor = RGB(255, 255, 255);
    if (decks.DDText_GetLogFont) decks.DDText_GetLogFont(font, vertical, spacing);
    if (decks.DDText_GetTextColor) decks.DDText_GetTextColor(textColor);
    if (decks.DDText_GetBackgroundColor) decks.DDText_GetBackgroundColor(backColor);
    FDib picture;
    int made = 0;
    {
        CClientDC dc(this);
        made = picture.CreateFromText(&dc, text, font, vertical, spacing, textColor, backColor, 2);
    }
    // A text that cannot be drawn (a size beyond the largest part included) says why; the status
    // bar no longer claims that work goes on.
    if (made != 0) {
        ShowErrorMessage(this, made < 0 ? made : -1);
        Finish(kPartNotMade);
        return;
    }
    const int index = AddPictureAsPart(picture);
    if (index < 0) {
        MessageBox(kPartNotMade, nullptr, MB_OK);
        Finish(kPartNotMade);
        return;
    }
    FZPart& part = *scene->GetPart(index);
    const int code = part.RateFromRed();
    if (code != 0) {
        scene->DeletePart(index);
        ShowErrorMessage(this, code);
        return;
    }
    // Dark letters on a light ground: the letters are the covered pixels.
    part.GetImage().InvertRate();
    part.SetColorBind(0);
    SetAttributeColor(part);
    FinishNewPart(index, false);
    Finish("処理終了。");
}

void CKorvelView::OnPartNewFrame()
{
    if (!scene) return;
    DeckLibraries& decks = Decks();
    if (decks.DDFrame_Get && decks.DDFrame_Set) {
        // The dialog's preview builds the frame for the sheet the record names: this one's.
        FZCreateFrame shown;
        decks.DDFrame_Get(shown);
        shown.SetSize(scene->GetWidth(), scene->GetHeight());
        decks.DDFrame_Set(shown);
    }
    if (!decks.DDFrame_DoModal || decks.DDFrame_DoModal() != IDOK) return;
    StopCombinePicking();
    // The time shown is the whole wait after OK: the frame built and added, the sheet cut, both
    // prepared, shaded, composited, shown and recorded, the bound's frame closed and the parts the
    // work held let go. Only then is the status finished.
    const TimedStatus timed(*this, "処理中...");
    CWaitCursor wait;
    FZCreateFrame record;
    if (decks.DDFrame_Get) decks.DDFrame_Get(record);
    record.SetSize(scene->GetWidth(), scene->GetHeight());
    // Building the frame and cutting the sheet are held to the work bound as a request is: a
    // frame that passes it adds nothing and leaves the sheet as it was.
    const bool done = [this, &record] {
        // What a pixel of a part copied whole takes, in nanoseconds of one processor: its
        // coverage, heights, normals and colours, 14 bytes into fresh memory, whose first touch
        // costs the most (the frame into the scene, the sheet before it is cut).
        constexpr double kCopyPixelNs = 20.0;
        auto refuse = [this, &record](int code) {
            FPartRequest::ShowFailure(this, code, "frame", record.GetType());
            return false;
        };
        FBusyWork busy(*this, "新規作成（枠）");
        int index = -1;
        {
            FZPart frame;
            int code = record.Create(frame);
            if (code == 0 && !CountPasses(frame, 1, kCopyPixelNs)) code = kWorkBoundCode;
            if (code != 0 || WorkPastBound()) return refuse(code);
            frame.SetPos(0, 0);
            index = scene->AppendPart(frame);
        }
        if (index < 0) {
            ShowErrorMessage(this, index);
            return false;
        }
        bool clipped = false;
        if (record.GetClipBaseSheet()) {
            FZPart* base = scene->GetPart(0);
            // The base sheet is cut on a copy: a failing cut leaves the document as it was.
            int code = base ? 0 : -11;
            if (code == 0 && !CountPasses(*base, 1, kCopyPixelNs)) code = kWorkBoundCode;
            FZPart cut;
            if (code == 0) code = cut.Copy(*base);
            if (code == 0) code = record.ClipBaseSheet(cut, *scene->GetPart(index));
            if (code != 0 || WorkPastBound()) {
                scene->DeletePart(index);
                return refuse(code);
            }
            base->Swap(cut);
            clipped = true;
        }
        FinishNewPart(index, clipped);
        return true;
    }();
    if (done) Finish("処理終了。");
}

void CKorvelView::OnPartNewFromImage() { NewPartFromPicture(false); }

void CKorvelView::OnPartNewFromClipboard() { NewPartFromPicture(true); }

void CKorvelView::NewPartFromPicture(bool fromClipboard)
{
    if (!scene) return;
    FDib picture;
    int code;
    if (fromClipboard) {
        code = picture.PasteFromClipboard(this);
    } else {
        const std::string name =
            AskFile(this, true, "bmp", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kBitmapFilter);
        if (name.empty()) return;
        code = picture.LoadBmp(name.c_str());
    }
    if (code != 0) {
        ShowErrorMessage(this, code);
        return;
    }
    StopCombinePicking();
    const int index = AddPictureAsPart(picture);
    if (index < 0) {
        MessageBox(kPartNotMade, nullptr, MB_OK);
        return;
    }
    const TimedStatus timed(*this, "処理中...");
    CWaitCursor wait;
    FZPart& part = *scene->GetPart(index);
    part.CutOutColor(1, kKeyColor);
    part.SetColorBind(1);
    SetAttributeColor(part);
    code = part.FitCanvas(2);
    if (code != 0) {
        // The part is taken out again: the document stays as it was, unrecorded.
        scene->DeletePart(index);
        ShowErrorMessage(this, code);
        return;
    }
    FinishNewPart(index, false);
    Finish("処理終了。");
}

// ---- part files

void CKorvelView::OnPartOpen()
{
    if (!scene) return;
    const std::string name =
        AskFile(this, true, "kvp", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kPartFilter);
    if (name.empty()) return;
    // Only a regular file is read: a named pipe would keep the program waiting for a writer.
    const int code = IsRegularFile(name.c_str()) ? scene->ImportPart(name.c_str()) : -5;
    if (code < 0) {
        const char* text = code == -8   ? "ﾊﾟｰﾂﾌｧｲﾙではありません。"
                           : code == -9 ? "ﾊﾟｰﾂﾌｧｲﾙのﾊﾞｰｼﾞｮﾝが違います。"
                                        : "ﾊﾟｰﾂﾌｧｲﾙを読めませんでした。";
        MessageBox(text, nullptr, MB_OK);
        return;
    }
    StopCombinePicking();
    const TimedStatus timed(*this, "処理中...");
    CWaitCursor wait;
    FinishNewPart(scene->GetPartCount() - 1, false);
    Finish("処理終了。");
    Invalidate(FALSE);
}

void CKorvelView::OnPartSaveAs()
{
    if (!scene || !HasSelectedPart()) return;
    const int index = selection->GetSelectedIndex();
    const std::string name =
        AskFile(this, false, "kvp", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kPartSaveFilter);
    if (name.empty()) return;
    const int code = scene->ExportPart(index, name.c_str());
    if (code < 0) ShowErrorMessage(this, code);
}

// ---- copy and paste

int CKorvelView::CopyPartToBuffer()
{
    const int index = SelectedForCommand();
    if (index < 0) return -11;
    const int code = partCopy.Set(*scene->GetPart(index));
    if (code != 0) {
        ShowErrorMessage(this, code);
        return code;
    }
    ShowStatus("ﾊﾟｰﾂをｺﾋﾟｰしました。");
    return 0;
}

int CKorvelView::CopyTextureToBuffer()
{
    const int index = SelectedForCommand();
    if (index < 0) return -11;
    textureCopy.reset();
    std::unique_ptr<FZAttributeEx> copy(new (std::nothrow) FZAttributeEx);
    if (!copy) {
        ShowErrorMessage(this, -2);
        return -2;
    }
    scene->GetPart(index)->GetAttribute(*copy);
    textureCopy = std::move(copy);
    ShowStatus("質感をｺﾋﾟｰしました。");
    return 0;
}

void CKorvelView::OnPartCopy()
{
    if (scene) CopyPartToBuffer();
}

void CKorvelView::OnAttributeCopy()
{
    if (scene) CopyTextureToBuffer();
}

void CKorvelView::OnPartPaste()
{
    if (!scene || partCopy.IsEmpty()) return;
    StopCombinePicking();
    const TimedStatus timed(*this, "処理中...");
    CWaitCursor wait;
    const int code = partCopy.PasteTo(scene.get());
    if (code != 0) {
        ShowErrorMessage(this, code);
        Finish("処理終了。");
        return;
    }
    FinishNewPart(scene->GetPartCount() - 1, false);
    Finish("処理終了。");
}

void CKorvelView::OnAttributePaste() { PasteTexture(ID_ATTRIBUTE_PASTE); }

void CKorvelView::OnAttributePasteNoColor() { PasteTexture(ID_ATTRIBUTE_PASTE_NO_COLOR); }

void CKorvelView::OnColorPaste() { PasteTexture(ID_COLOR_PASTE); }

void CKorvelView::PasteTexture(UINT id)
{
    if (!scene || !textureCopy) return;
    const int index = SelectedForCommand();
    if (index < 0) return;
    const TimedStatus timed(*this, "処理中...");
    CWaitCursor wait;
    FZPart& part = *scene->GetPart(index);
    FZAttributeEx current;
    part.GetAttribute(current);
    FZAttributeEx next = *textureCopy;
    if (id == ID_ATTRIBUTE_PASTE_NO_COLOR) {
        for (int c = 0; c < 3; ++c) next.color[c] = current.color[c];
    } else if (id == ID_COLOR_PASTE) {
        next = current;
        for (int c = 0; c < 3; ++c) next.color[c] = textureCopy->color[c];
    }
    part.SetAttribute(next);
    ShadePart(index);
    FRect update;
    scene->GetPartUpdateRect(index, update);
    CompositeRect(update);
    RepaintRect(update);
    modified = 1;
    if (journal) {
        journal->NewGroup();
        journal->RecordAttribute(scene.get(), index);
        EndRecording();
    }
    DeckLibraries& decks = Decks();
    if (decks.DDAttribute_SetAttribute) decks.DDAttribute_SetAttribute(next);
    if (decks.DDAttribute_SetColorBind) decks.DDAttribute_SetColorBind(part.GetColorBind());
    Finish("処理終了。");
}

// ---- selecting by stacking order

void CKorvelView::OnSelectUpper()
{
    if (!scene || !selection || !selection->GetScene()) return;
    const int a = selection->GetSelectedIndex();
    if (a < 0 || a + 1 >= scene->GetPartCount()) return;
    selection->SelectPart(a + 1);
    RepaintAll();
    if (journal) {
        journal->NewGroup();
        journal->RecordSelection(scene.get(), a + 1);
        EndRecording();
    }
}

void CKorvelView::OnSelectLower()
{
    if (!scene || !selection || !selection->GetScene()) return;
    const int a = selection->GetSelectedIndex();
    if (a - 1 < 0 || a >= scene->GetPartCount()) return;
    selection->SelectPart(a - 1);
    RepaintAll();
    if (journal) {
        journal->NewGroup();
        journal->RecordSelection(scene.get(), a - 1);
        EndRecording();
    }
}

// ---- deleting and restacking

void CKorvelView::OnPartDelete()
{
    const int a = SelectedForCommand();
    if (a < 0) return;
    if (a == 0) {
        MessageBox("ﾊﾟｰﾂ 0は削除できません。", nullptr, MB_OK);
        return;
    }
    StopCombinePicking();
    const TimedStatus timed(*this, "処理中...");
    CWaitCursor wait;
    FRect noted;
    scene->GetPartUpdateRect(a, noted);
    if (journal) {
        journal->NewGroup();
        journal->RecordPartDeleted(scene.get(), a);
        journal->RecordSelection(scene.get(), 0);
    }
    scene->DeletePart(a);
    selection->SelectPart(0);
    if (journal) EndRecording();
    CompositeRect(noted);
    RepaintRect(noted);
    modified = 1;
    Finish("処理終了。");
}

void CKorvelView::OnPartTop() { RestackPart(ID_PART_TOP); }

void CKorvelView::OnPartUp() { RestackPart(ID_PART_UP); }

void CKorvelView::OnPartDown() { RestackPart(ID_PART_DOWN); }

void CKorvelView::OnPartBottom() { RestackPart(ID_PART_BOTTOM); }

void CKorvelView::RestackPart(UINT id)
{
    const int a = SelectedForCommand();
    if (a < 0) return;
    const int count = scene->GetPartCount();
    const bool forward = id == ID_PART_TOP || id == ID_PART_UP;
    const char* refusal = nullptr;
    if (forward) {
        if (a == 0)
            refusal = "ﾊﾟｰﾂ 0は手前へ移動できません。";
        else if (a == count - 1)
            refusal = "最上位のﾊﾟｰﾂは手前へ移動できません。";
    } else {
        if (a == 0)
            refusal = "ﾊﾟｰﾂ 0は奥へ移動できません。";
        else if (a == 1)
            refusal = "ﾊﾟｰﾂ 1は奥へ移動できません。";
    }
    if (refusal) {
        MessageBox(refusal, nullptr, MB_OK);
        return;
    }
    const int to = id == ID_PART_TOP ? count - 1 : id == ID_PART_UP ? a + 1 : id == ID_PART_DOWN ? a - 1 : 1;
    StopCombinePicking();
    const TimedStatus timed(*this, "処理中...");
    CWaitCursor wait;
    FRect update;
    scene->GetPartUpdateRect(a, update);
    scene->MovePart(a, to);
    const int now = scene->GetSelectedIndex();
    selection->SelectPart(now);
    if (journal) {
        journal->NewGroup();
        journal->RecordOrder(scene.get(), a, to);
        journal->RecordSelection(scene.get(), now);
        EndRecording();
    }
    FRect after;
    scene->GetPartUpdateRect(now, after);
    update.Union(after);
    CompositeRect(update);
    RepaintRect(update);
    modified = 1;
    Finish("処理終了。");
}

// ---- the part's flags

void CKorvelView::OnPartUnblur()
{
    const int index = SelectedForCommand();
    if (index < 0) return;
    const TimedStatus timed(*this, "処理中...");
    CWaitCursor wait;
    scene->GetPart(index)->GetImage().ThresholdRate(0.5f);
    const int code = scene->PreparePart(index);
    if (code < 0) ShowErrorMessage(this, code);
    ShadePart(index);
    FRect update;
    scene->GetPartUpdateRect(index, update);
    CompositeRect(update);
    RepaintRect(update);
    modified = 1;
    if (journal) {
        journal->NewGroup();
        journal->RecordShape(scene.get(), index);
        EndRecording();
    }
    Finish("処理終了。");
}

void CKorvelView::OnPartSingleColor()
{
    const int index = SelectedForCommand();
    if (index < 0) return;
    SetPartColorBind(scene->GetPart(index)->GetColorBind() == 0 ? 1 : 0);
}

void CKorvelView::SetPartColorBind(int bind)
{
    const int index = SelectedForCommand();
    if (index < 0) return;
    FZPart& part = *scene->GetPart(index);
    if (part.GetColorBind() == bind) return;
    const TimedStatus timed(*this, "処理中...");
    CWaitCursor wait;
    part.SetColorBind(static_cast<int16_t>(bind));
    ShadePart(index);
    FRect update;
    scene->GetPartUpdateRect(index, update);
    CompositeRect(update);
    RepaintRect(update);
    modified = 1;
    DeckLibraries& decks = Decks();
    if (decks.DDAttribute_SetColorBind) decks.DDAttribute_SetColorBind(bind);
    if (journal) {
        journal->NewGroup();
        journal->RecordColorBind(scene.get(), index);
        EndRecording();
    }
    Finish("処理終了。");
}

void CKorvelView::OnPartCastShadow()
{
    const int index = SelectedForCommand();
    if (index < 0) return;
    FZPart& part = *scene->GetPart(index);
    part.SetCastShadow(part.GetCastShadow() ? 0 : 1);
    const TimedStatus timed(*this, "処理中...");
    CWaitCursor wait;
    CompositeAll();
    RepaintAll();
    modified = 1;
    if (journal) {
        journal->NewGroup();
        journal->RecordCastShadow(scene.get(), index);
        EndRecording();
    }
    Finish("処理終了。");
}

// ---- centring and the rendering as the base sheet

void CKorvelView::OnCentering()
{
    if (!scene || scene->CentreParts() != 1) return;
    const TimedStatus timed(*this, "処理中...");
    CWaitCursor wait;
    if (journal) {
        journal->NewGroup();
        for (int i = 1; i < scene->GetPartCount(); ++i) journal->RecordPosition(scene.get(), i);
        EndRecording();
    }
    CompositeAll();
    modified = 1;
    Finish("処理終了。");
    Invalidate(FALSE);
}

void CKorvelView::OnPasteRendering()
{
    if (!scene || !scene->GetPart(0)) return;
    const TimedStatus timed(*this, "処理中...");
    CWaitCursor wait;
    CompositeAll();
    RepaintAll();
    const FDib* rendering = scene->GetRenderedImage();
    if (!rendering) return;

    // The new base sheet is built beside the document, so that a failure changes nothing.
    FZPart* base = scene->GetPart(0);
    std::unique_ptr<FZPart> sheet(new (std::nothrow) FZPart);
    int code = sheet ? sheet->Copy(*base) : -2;
    int margins[4] = {0, 0, 0, 0};
    if (code == 0) {
        int x0 = 0, y0 = 0;
        sheet->GetPos(x0, y0);
        margins[0] = x0;
        margins[1] = scene->GetWidth() - x0 - sheet->GetWidth();
        margins[2] = y0;
        margins[3] = scene->GetHeight() - y0 - sheet->GetHeight();
        code = sheet->ResizeCanvasFill(margins[0], margins[1], margins[2], margins[3], 1);
        // All four 0: nothing resized, so the coverage is made full here.
        if (code == 0) sheet->FillRateFull();
    }
    if (code == 0) {
        sheet->SetPos(0, 0);
        sheet->GetImage().Flatten();
        code = sheet->PasteColors(*rendering, 0, 0);
    }
    if (code != 0) {
        ShowErrorMessage(this, code);
        return;
    }
    sheet->SetColorBind(1);
    FZAttributeEx attribute;
    sheet->GetAttribute(attribute);
    attribute.SetUnlit();
    sheet->SetAttribute(attribute);

    StopCombinePicking();
    if (journal) {
        journal->NewGroup();
        for (int i = 1; i < scene->GetPartCount(); ++i) journal->RecordPartDeleted(scene.get(), i);
    }
    while (scene->GetPartCount() > 1) scene->DeletePart(1);
    const int id = base->GetId();
    base->Swap(*sheet);
    base->SetId(id);
    if (journal) {
        if (margins[0] != 0 || margins[1] != 0 || margins[2] != 0 || margins[3] != 0) {
            journal->RecordMargins(scene.get(), 0, margins[0], margins[1], margins[2], margins[3]);
            journal->RecordPosition(scene.get(), 0);
        }
        journal->RecordShape(scene.get(), 0);
        journal->RecordColors(scene.get(), 0);
        journal->RecordColorBind(scene.get(), 0);
        journal->RecordAttribute(scene.get(), 0);
    }
    if (selection) selection->SelectPart(0);
    scene->SetSelectedIndex(0);
    if (journal) journal->RecordSelection(scene.get(), 0);
    code = scene->PreparePart(0);
    if (code < 0) ShowErrorMessage(this, code);
    ShadePart(0);
    CompositeAll();
    RepaintAll();
    modified = 1;
    DeckLibraries& decks = Decks();
    if (decks.DDAttribute_SetAttribute) decks.DDAttribute_SetAttribute(attribute);
    if (decks.DDAttribute_SetColorBind) decks.DDAttribute_SetColorBind(1);
    if (journal) EndRecording();
    Finish("処理終了。");
}

// ---- menu states

void CKorvelView::OnUpdatePartPaste(CCmdUI* cmdUI) { cmdUI->Enable(partCopy.IsEmpty() ? FALSE : TRUE); }

void CKorvelView::OnUpdateTexturePaste(CCmdUI* cmdUI)
{
    cmdUI->Enable(HasSelectedPart() && textureCopy ? TRUE : FALSE);
}

void CKorvelView::OnUpdateSelectUpper(CCmdUI* cmdUI)
{
    const bool on = HasSelectedPart() && selection->GetSelectedIndex() + 1 < scene->GetPartCount();
    cmdUI->Enable(on ? TRUE : FALSE);
}

void CKorvelView::OnUpdateSelectLower(CCmdUI* cmdUI)
{
    cmdUI->Enable(HasSelectedPart() && selection->GetSelectedIndex() >= 1 ? TRUE : FALSE);
}

void CKorvelView::OnUpdateCentering(CCmdUI* cmdUI)
{
    cmdUI->Enable(scene && scene->GetPartCount() > 1 ? TRUE : FALSE);
}

void CKorvelView::OnUpdatePartDelete(CCmdUI* cmdUI)
{
    cmdUI->Enable(HasSelectedPart() && selection->GetSelectedIndex() > 0 ? TRUE : FALSE);
}

void CKorvelView::OnUpdatePartForward(CCmdUI* cmdUI)
{
    const int i = HasSelectedPart() ? selection->GetSelectedIndex() : -1;
    const int n = selection && selection->GetScene() ? selection->GetScene()->GetPartCount() : 0;
    cmdUI->Enable(i > 0 && i < n - 1 ? TRUE : FALSE);
}

void CKorvelView::OnUpdatePartBackward(CCmdUI* cmdUI)
{
    cmdUI->Enable(HasSelectedPart() && selection->GetSelectedIndex() > 1 ? TRUE : FALSE);
}

void CKorvelView::OnUpdatePartSingleColor(CCmdUI* cmdUI)
{
    const bool on = HasSelectedPart();
    cmdUI->Enable(on ? TRUE : FALSE);
    const FZPart* part = on ? selection->GetScene()->GetSelectedPart() : nullptr;
    cmdUI->SetCheck(part && part->GetColorBind() == 0 ? 1 : 0);
}

void CKorvelView::OnUpdatePartCastShadow(CCmdUI* cmdUI)
{
    const bool on = HasSelectedPart();
    cmdUI->Enable(on && selection->GetSelectedIndex() > 0 ? TRUE : FALSE);
    const FZPart* part = on ? selection->GetScene()->GetSelectedPart() : nullptr;
    cmdUI->SetCheck(part && part->GetCastShadow() ? 1 : 0);
}
