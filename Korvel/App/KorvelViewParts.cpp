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
#include "FSheetWork.h"
#include "FUndoList.h"
#include "FZAttributeEx.h"
#include "FZCreateFrame.h"
#include "FZFileHeader.h"
#include "FZImage.h"
#include "FZPart.h"
#include "FZScene.h"
#include "Gdi.h"
#include "KorvelIds.h"
#include "WinFiles.h"
#include "WinInput.h"
#include "WorkAdvice.h"
#include "WorkBudget.h"

#include <filesystem>
#include <new>
#include <system_error>
#include <vector>

namespace {

const char kBitmapFilter[] = "Bitmapﾌｧｲﾙ (*.bmp)|*.bmp|すべてのﾌｧｲﾙ (*.*)|*.*||";
const char kPartFilter[] = "ﾊﾟｰﾂﾌﾌｧｲﾙ (*.kvp)|*.kvp|すべてのﾌｧｲﾙ (*.*)|*.*||";
const char kPartSaveFilter[] = "ﾊﾟｰﾂﾌｧｲﾙ (*.kvp)|*.kvp|すべてのﾌｧｲﾙ (*.*)|*.*||";
const char kPartNotMade[] = "ﾊﾟｰﾂを作成できませんでした。";

// Picture parts: this colour is cut out, and text and picture parts get the attribute colour.
const unsigned char kKeyColor[3] = {254, 254, 254};
const uint8_t kPartColor[3] = {255, 200, 0};

// The commands' own passes, by the pixel: a picture converted and made a part's canvas (mostly
// the canvas's memory touched first); a pass over a part's coverage (from a colour, inverted,
// cut out); a canvas made anew and a part's pixels copied onto it (fitted, grown); and a part
// file's reading, by its byte.
constexpr double kPictureNsPerPixel = 80.0;
constexpr double kRatePassNsPerPixel = 1.5;
constexpr double kCanvasNsPerPixel = 75.0;

// The weighed units of one pass at nsPerPixel over a width x height grid.
uint64_t WeighedGrid(int width, int height, double nsPerPixel)
{
    return static_cast<uint64_t>(static_cast<double>(GridBytes(width, height, 1)) * nsPerPixel);
}
constexpr double kReadNsPerByte = 2.0;

// The size of a regular file, or -1 for anything else.
long long RegularFileBytes(const char* path)
{
    if (!IsRegularFile(path)) return -1;
    std::error_code failed;
    const std::uintmax_t bytes = std::filesystem::file_size(path, failed);
    return failed ? -1 : static_cast<long long>(bytes);
}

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
    // The conversion and the part's canvas each pass over the picture once, counting themselves
    // as they go; a picture past the bound is refused at once.
    if (!WorkWithinBound(GridBytes(picture.GetWidth(), picture.GetHeight(), 1), kPictureNsPerPixel))
        return kWorkBoundCode;
    const int code = picture.ConvertTo24Bit();
    if (code != 0) {
        ShowErrorMessage(this, code);
        return code < 0 ? code : -1;
    }
    return scene->AddPartFromImage(picture, 0, scene->GetHeight() - picture.GetHeight());
}

bool CKorvelView::FinishNewPart(FSheetWork& work, int index, bool clippedBase, FZPart* baseBefore)
{
    if (!scene || !scene->GetPart(index)) return false;
    // Shown before anything is recorded or selected, so that a stop or a refusal on the way takes
    // the new part out again and leaves the document as it was (the picture keeps what it
    // showed): the part's record is asked for before the picture changes.
    bool done = work.Prepare(index) && work.Shade(index);
    if (clippedBase) done = done && work.Prepare(0) && work.Shade(0);
    done = done && work.CheckRecord(index) && (!clippedBase || work.CheckRecord(0));
    FRect update;
    scene->GetPartUpdateRect(index, update);
    if (clippedBase) {
        // The base sheet's coverage changed under the frame: its look follows.
        FRect base;
        scene->GetPartUpdateRect(0, base);
        update.Union(base);
    }
    done = done && work.Composite(update);
    if (!done) {
        work.End();
        if (!clippedBase || baseBefore) {
            scene->DeletePart(index);
            if (clippedBase) scene->GetPart(0)->Swap(*baseBefore);
            work.Report();
            return false;
        }
        // The base sheet was cut with nothing kept to put it back: the change stays, shown whole.
        scene->PreparePart(index);
        scene->ShadePart(index);
        scene->PreparePart(0);
        scene->ShadePart(0);
        CompositeRect(update);
    }
    if (selection) selection->SelectPart(index);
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
    work.Report();
    return true;
}

bool CKorvelView::ShowPartChange(FSheetWork& work, int index, const FRect& before, bool prepare)
{
    bool shown = (!prepare || work.Prepare(index)) && work.Shade(index) && work.CheckRecord(index);
    if (shown) {
        FRect update;
        scene->GetPartUpdateRect(index, update);
        update.Union(before);
        shown = work.Composite(update);
    }
    if (!shown) work.End();
    return shown;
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
    // The picture's size is known before it is drawn: a text no part can hold is refused at once.
    long long width = 0, height = 0;
    {
        CClientDC dc(this);
        if (FDib::GetTextPictureSize(&dc, text, font, vertical, spacing, width, height) != 0)
            width = height = 0;
        if (width > 0 && height > 0 && !FZImage::SizeAllowed(width, height)) {
            MessageBox(WorkTooLargeText("text", 0, width, height).c_str(), nullptr, MB_OK);
            Finish(kPartNotMade);
            return;
        }
    }
    // Drawing the text, making the part and showing it run under the busy frame: a text stopped
    // or refused for its known work adds nothing.
    FSheetWork work(*this, "新規作成（ﾃｷｽﾄ）", "text");
    work.SetAdvice(WorkAdviceTextVariant(font.lfHeight), 0, 0);
    // What the text will hold, weighed before it is drawn: its picture, three bytes a pixel, and
    // the part made of it with its shading.
    if (!work.Holds(
            AddBytes(GridBytes(static_cast<int>(width), static_cast<int>(height), 3),
                     ShownCanvasBytes(static_cast<int>(width), static_cast<int>(height))))) {
        work.Report();
        Finish(kPartNotMade);
        return;
    }
    FDib picture;
    int made = 0;
    {
        CClientDC dc(this);
        made = picture.CreateFromText(&dc, text, font, vertical, spacing, textColor, backColor, 2);
    }
    // Stopped by the user, the bar says so, as after any command stopped; refused, no part.
    if (made == kWorkBoundCode || WorkPastBound()) {
        work.Ok(kWorkBoundCode);
        work.Report();
        Finish(work.Stopped() ? kStoppedStatus : kPartNotMade);
        return;
    }
    // A text that cannot be drawn (a size beyond the largest part included) says why; the status
    // bar no longer claims that work goes on.
    if (made != 0) {
        work.End();
        ShowErrorMessage(this, made < 0 ? made : -1);
        Finish(kPartNotMade);
        return;
    }
    const int index = AddPictureAsPart(picture);
    if (index == kWorkBoundCode || WorkPastBound()) {
        if (index >= 0) scene->DeletePart(index);
        work.Ok(kWorkBoundCode);
        work.Report();
        Finish(work.Stopped() ? kStoppedStatus : kPartNotMade);
        return;
    }
    if (index < 0) {
        work.End();
        MessageBox(kPartNotMade, nullptr, MB_OK);
        Finish(kPartNotMade);
        return;
    }
    FZPart& part = *scene->GetPart(index);
    int w = 0, h = 0;
    part.GetSize(w, h);
    // The coverage from the red channel, then inverted: two passes over the part.
    if (!work.Ok(CountGrid(w, h, 2, kRatePassNsPerPixel) ? 0 : kWorkBoundCode) ||
        !work.Ok(part.RateFromRed())) {
        work.End();
        scene->DeletePart(index);
        work.Report();
        return;
    }
    // Dark letters on a light ground: the letters are the covered pixels.
    part.GetImage().InvertRate();
    part.SetColorBind(0);
    SetAttributeColor(part);
    if (FinishNewPart(work, index, false, nullptr)) Finish("処理終了。");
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
    // prepared, shaded, composited, shown and recorded, the busy frame closed and the parts the
    // work held let go. Only then is the status finished.
    const TimedStatus timed(*this, "処理中...");
    CWaitCursor wait;
    FZCreateFrame record;
    if (decks.DDFrame_Get) decks.DDFrame_Get(record);
    record.SetSize(scene->GetWidth(), scene->GetHeight());
    // Building the frame and cutting the sheet run under the busy frame as a request does: a
    // frame stopped or refused adds nothing and leaves the sheet as it was. What a pixel
    // of a part copied whole takes, in nanoseconds of one processor: its coverage, heights, normals
    // and colours, 14 bytes into fresh memory, whose first touch costs the most (the frame into the
    // scene, the sheet before it is cut).
    constexpr double kCopyPixelNs = 20.0;
    // The work runs in its own scope, so that the busy frame is closed and the parts it held let go
    // before the status is finished.
    const bool done = [this, &record] {
        FSheetWork work(*this, "新規作成（枠）", "frame");
        work.SetAdvice(WorkAdviceVariant(record, scene->GetWidth(), scene->GetHeight()),
                       scene->GetWidth(), scene->GetHeight());
        // What the frame will hold, weighed before the first of it is made: the part the
        // generator makes as large as the sheet, its copy in the scene with that copy's shading,
        // and, where the base sheet is cut, the sheet's copy kept to put it back and the cut's
        // mask.
        const int width = scene->GetWidth(), height = scene->GetHeight();
        uint64_t holds = AddBytes(CanvasBytes(width, height), ShownCanvasBytes(width, height));
        if (record.GetClipBaseSheet() != 0) {
            const FZPart* base = scene->GetPart(0);
            holds = AddBytes(
                holds, AddBytes(base ? PartCopyBytes(*base) : 0, GridBytes(width, height, 1)));
        }
        if (!work.Holds(holds)) return false;
        int index = -1;
        {
            FZPart frame;
            if (!work.Ok(record.Create(frame)) ||
                !work.Ok(CountPasses(frame, 1, kCopyPixelNs) ? 0 : kWorkBoundCode))
                return false;
            frame.SetPos(0, 0);
            index = scene->AppendPart(frame);
        }
        if (index < 0) {
            work.End();
            ShowErrorMessage(this, index);
            return false;
        }
        // The base sheet is cut on a copy, and the sheet as it was kept until the frame is shown:
        // a failing cut, a refusal or a stop on the way leaves the document as it was.
        FZPart before;
        const bool clipped = record.GetClipBaseSheet() != 0;
        if (clipped) {
            FZPart* base = scene->GetPart(0);
            const bool cut = work.Ok(base ? 0 : -11) &&
                             work.Ok(CountPasses(*base, 1, kCopyPixelNs) ? 0 : kWorkBoundCode) &&
                             work.Ok(before.Copy(*base)) &&
                             work.Ok(record.ClipBaseSheet(before, *scene->GetPart(index)));
            if (!cut) {
                work.End();
                scene->DeletePart(index);
                work.Report();
                return false;
            }
            base->Swap(before);
        }
        return FinishNewPart(work, index, clipped, clipped ? &before : nullptr);
    }();
    if (done) Finish("処理終了。");
}

void CKorvelView::OnPartNewFromImage() { NewPartFromPicture(false); }

void CKorvelView::OnPartNewFromClipboard() { NewPartFromPicture(true); }

void CKorvelView::NewPartFromPicture(bool fromClipboard)
{
    if (!scene) return;
    std::string name;
    if (!fromClipboard) {
        name = AskFile(this, true, "bmp", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kBitmapFilter);
        if (name.empty()) return;
        // A name that is no regular file is refused before any work starts, as the reader
        // refuses it.
        if (!IsRegularFile(name.c_str())) {
            ShowErrorMessage(this, -5);
            return;
        }
    }
    StopCombinePicking();
    const TimedStatus timed(*this, "処理中...");
    CWaitCursor wait;
    FSheetWork work(*this, fromClipboard ? "新規作成（ｸﾘｯﾌﾟﾎﾞｰﾄﾞ画像から抽出）"
                                         : "新規作成（画像ﾌｧｲﾙから抽出）");
    // The picture is read in the work's frame: the largest takes seconds to read and decode.
    FDib picture;
    const int code =
        fromClipboard ? picture.PasteFromClipboard(this) : picture.LoadBmp(name.c_str());
    if (work.ReportStop(code)) return;
    if (code != 0) {
        // The box stands alone, the work's frame over; the status line ends with its words.
        work.Ok(code);
        work.Report();
        return;
    }
    work.AdvisePartSize(picture.GetWidth(), picture.GetHeight());
    // What the part made of the picture will hold, weighed before it is made: its 24-bit copy of
    // the picture where the picture has another depth, and the part with its shading.
    const int pw = picture.GetWidth(), ph = picture.GetHeight();
    if (!work.Holds(AddBytes(picture.GetBytesPerPixel() == 3 ? 0 : GridBytes(pw, ph, 3),
                             ShownCanvasBytes(pw, ph)))) {
        work.Report();
        return;
    }
    const int index = AddPictureAsPart(picture);
    if (index == kWorkBoundCode || (index >= 0 && WorkPastBound())) {
        if (index >= 0) scene->DeletePart(index);
        work.Ok(kWorkBoundCode);
        work.Report();
        return;
    }
    if (index < 0) {
        work.End();
        MessageBox(kPartNotMade, nullptr, MB_OK);
        NoteWorkFailed(kPartNotMade);
        return;
    }
    FZPart& part = *scene->GetPart(index);
    int w = 0, h = 0;
    part.GetSize(w, h);
    // Cutting out the key colour (it counts itself) and fitting the canvas (a new one, at most
    // as large).
    if (work.Ok(CountGrid(w, h, 1, kCanvasNsPerPixel) ? 0 : kWorkBoundCode) &&
        work.Ok(part.CutOutColor(1, kKeyColor))) {
        part.SetColorBind(1);
        SetAttributeColor(part);
        work.Ok(part.FitCanvas(2));
    }
    if (work.Failed()) {
        // The part is taken out again: the document stays as it was, unrecorded.
        work.End();
        scene->DeletePart(index);
        work.Report();
        return;
    }
    if (FinishNewPart(work, index, false, nullptr)) Finish("処理終了。");
}

// ---- part files

void CKorvelView::OnPartOpen()
{
    if (!scene) return;
    const std::string name =
        AskFile(this, true, "kvp", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kPartFilter);
    if (name.empty()) return;
    // Only a regular file is read, and anything else is refused at once, before any work starts,
    // as a document is: a named pipe would keep the program waiting for a writer, and a device
    // may have no end.
    const long long bytes = RegularFileBytes(name.c_str());
    if (bytes < 0) {
        MessageBox("ﾊﾟｰﾂﾌｧｲﾙを読めませんでした。", nullptr, MB_OK);
        return;
    }
    StopCombinePicking();
    const TimedStatus timed(*this, "処理中...");
    CWaitCursor wait;
    FSheetWork work(*this, "開く");
    // The reading counts itself as it goes; a file past the bound is refused at once.
    int code = 0;
    if (!work.Ok(WorkWithinBound(static_cast<uint64_t>(bytes), kReadNsPerByte) ? 0 : kWorkBoundCode))
        code = kWorkBoundCode;
    const int before = scene->GetPartCount();
    if (code == 0) code = scene->ImportPart(name.c_str());
    if (code == kWorkBoundCode || WorkPastBound()) {
        if (scene->GetPartCount() > before) scene->DeletePart(scene->GetPartCount() - 1);
        work.Ok(kWorkBoundCode);
        work.Report();
        return;
    }
    if (code == -10 || code == -2) {
        // A part the document would not keep (its record does not carry its pixels) or the work
        // memory could not hold: refused once the file was looked over, before the part was
        // built, as a part beyond these would be once made.
        work.End();
        ShowErrorMessage(this, code);
        NoteWorkFailed(GetErrorMessageText(code));
        return;
    }
    if (code < 0) {
        work.End();
        // Not a part file when its header says so; a good header before contents that are
        // refused makes a part file that cannot be read.
        const bool otherKind =
            code == -8 && CheckFileHeader(name.c_str(), FZFileHeader::PartFile()) == -8;
        const char* text = otherKind    ? "ﾊﾟｰﾂﾌｧｲﾙではありません。"
                           : code == -9 ? "ﾊﾟｰﾂﾌｧｲﾙのﾊﾞｰｼﾞｮﾝが違います。"
                                        : "ﾊﾟｰﾂﾌｧｲﾙを読めませんでした。";
        MessageBox(text, nullptr, MB_OK);
        NoteWorkFailed(text);
        return;
    }
    if (!FinishNewPart(work, scene->GetPartCount() - 1, false, nullptr)) return;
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
    int code;
    {
        // A large part's file takes the better part of a second to write: written in a frame of
        // long work that keeps the window painted, never refused for its size, and whole once
        // begun, as a document is.
        FSheetWork work(*this, "名前を付けて保存", nullptr, false, false);
        code = scene->ExportPart(index, name.c_str());
    }
    if (code < 0) ShowErrorMessage(this, code);
}

// ---- copy and paste

int CKorvelView::CopyPartToBuffer()
{
    const int index = SelectedForCommand();
    if (index < 0) return -11;
    int code = 0;
    bool stopped = false;
    {
        // A large part's copy takes the better part of a second: made in the frame of long work,
        // which the user can stop but no bound refuses (the document does not change). Stopped
        // or short of memory, the buffer keeps what it held.
        FSheetWork work(*this, "ﾊﾟｰﾂをｺﾋﾟｰ", nullptr, false);
        code = partCopy.Set(*scene->GetPart(index));
        stopped = code == kWorkBoundCode || WorkStopped();
    }
    if (stopped) {
        ShowStatus(kStoppedStatus);
        return kWorkBoundCode;
    }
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
    FSheetWork work(*this, "ﾊﾟｰﾂを貼り付け");
    const int before = scene->GetPartCount();
    const FZPart& held = *partCopy.Get();
    work.AdvisePartSize(held.GetWidth(), held.GetHeight());
    // The copy counts itself as it goes; one past the bound is refused at once.
    const int code =
        WorkWithinBound(GridBytes(held.GetWidth(), held.GetHeight(), 1), FZPart::CopyNsPerPixel(held))
            ? partCopy.PasteTo(scene.get())
            : kWorkBoundCode;
    if (code == kWorkBoundCode || WorkPastBound()) {
        if (scene->GetPartCount() > before) scene->DeletePart(scene->GetPartCount() - 1);
        work.Ok(kWorkBoundCode);
        work.Report();
        return;
    }
    if (code != 0) {
        work.End();
        ShowErrorMessage(this, code);
        Finish("処理終了。");
        return;
    }
    if (FinishNewPart(work, scene->GetPartCount() - 1, false, nullptr)) Finish("処理終了。");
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
    FRect update;
    scene->GetPartUpdateRect(index, update);
    FSheetWork work(*this, "質感を貼り付け");
    work.AdvisePartSize(part.GetWidth(), part.GetHeight());
    // The part's shading is kept aside: stopped, it gets it back rather than shading again.
    FZScene::KeptShading kept;
    const bool keptShading = work.Ok(scene->TakePartShading(index, kept));
    part.SetAttribute(next);
    if (!keptShading || !ShowPartChange(work, index, update, false)) {
        work.End();
        part.SetAttribute(current);
        scene->PutAllShading(kept);
        work.Report();
        return;
    }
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
    // The picture without the part is made before it goes, the part hidden meanwhile: stopped
    // there, it stays.
    FSheetWork work(*this, "削除");
    FZPart* gone = scene->GetPart(a);
    work.AdvisePartSize(gone->GetWidth(), gone->GetHeight());
    const int16_t visible = static_cast<int16_t>(gone->GetVisible());
    gone->SetVisible(0);
    const bool shown = work.CheckRecord(a) && work.Composite(noted);
    gone->SetVisible(visible);
    if (!shown) return;
    if (journal) {
        journal->NewGroup();
        journal->RecordPartDeleted(scene.get(), a);
        journal->RecordSelection(scene.get(), 0);
    }
    scene->DeletePart(a);
    selection->SelectPart(0);
    if (journal) EndRecording();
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
    const int to = id == ID_PART_TOP    ? count - 1
                   : id == ID_PART_UP   ? a + 1
                   : id == ID_PART_DOWN ? a - 1
                                        : 1;
    StopCombinePicking();
    const TimedStatus timed(*this, "処理中...");
    CWaitCursor wait;
    FRect update;
    scene->GetPartUpdateRect(a, update);
    FSheetWork work(*this, "ﾊﾟｰﾂの移動");
    work.AdviseSheetSize();
    const int selectedBefore = scene->GetSelectedIndex();
    scene->MovePart(a, to);
    const int now = scene->GetSelectedIndex();
    FRect after;
    scene->GetPartUpdateRect(now, after);
    update.Union(after);
    if (!work.Composite(update)) {
        work.End();
        scene->MovePart(to, a);
        scene->SetSelectedIndex(selectedBefore);
        work.Report();
        return;
    }
    selection->SelectPart(now);
    if (journal) {
        journal->NewGroup();
        journal->RecordOrder(scene.get(), a, to);
        journal->RecordSelection(scene.get(), now);
        EndRecording();
    }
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
    FSheetWork work(*this, "ﾎﾞｶｼ解除");
    FZPart& part = *scene->GetPart(index);
    work.AdvisePartSize(part.GetWidth(), part.GetHeight());
    // Kept with its shading, to be put back as it was when the work stops on the way.
    FZPart before;
    if (!work.Ok(before.CopyShaded(part))) return;
    int w = 0, h = 0;
    part.GetSize(w, h);
    if (!work.Count(GridBytes(w, h, 1), kRatePassNsPerPixel)) return;
    part.GetImage().ThresholdRate(0.5f);
    FRect update;
    scene->GetPartUpdateRect(index, update);
    // The copy holds every table of the part, a gigabyte or so on a large sheet: it is handed
    // back a table at a time while the frame still gives the window its turns.
    if (!ShowPartChange(work, index, update, true)) {
        part.Swap(before);
        before.FreeInTurns();
        work.Report();
        return;
    }
    before.FreeInTurns();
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
    FSheetWork work(*this, "単一色");
    work.AdvisePartSize(part.GetWidth(), part.GetHeight());
    // The part's shading is kept aside: stopped, it gets it back rather than shading again.
    FZScene::KeptShading kept;
    const bool keptShading = work.Ok(scene->TakePartShading(index, kept));
    const int16_t bindBefore = static_cast<int16_t>(part.GetColorBind());
    part.SetColorBind(static_cast<int16_t>(bind));
    FRect update;
    scene->GetPartUpdateRect(index, update);
    if (!keptShading || !ShowPartChange(work, index, update, false)) {
        work.End();
        part.SetColorBind(bindBefore);
        scene->PutAllShading(kept);
        work.Report();
        return;
    }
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
    const TimedStatus timed(*this, "処理中...");
    CWaitCursor wait;
    FSheetWork work(*this, "影を落とす");
    work.AdviseSheetSize();
    const int16_t castBefore = static_cast<int16_t>(part.GetCastShadow());
    part.SetCastShadow(castBefore ? 0 : 1);
    if (!work.CompositeAll()) {
        work.End();
        part.SetCastShadow(castBefore);
        work.Report();
        return;
    }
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
    if (!scene) return;
    std::vector<POINT> before;
    try {
        before.resize(static_cast<size_t>(scene->GetPartCount()));
    } catch (const std::bad_alloc&) {
        ShowErrorMessage(this, -2);
        return;
    }
    for (int i = 0; i < scene->GetPartCount(); ++i) {
        int x = 0, y = 0;
        scene->GetPart(i)->GetPos(x, y);
        before[static_cast<size_t>(i)] = POINT{x, y};
    }
    CWaitCursor wait;
    // Finding the parts' content is counted too; stopped or refused, they stay where they were.
    FSheetWork work(*this, "ｾﾝﾀﾘﾝｸﾞ");
    work.AdviseSheetSize();
    const int centred = scene->CentreParts();
    if (centred != 1 && !WorkPastBound()) return;
    const TimedStatus timed(*this, "処理中...");
    if (!work.Ok(0) || !work.CompositeAll()) {
        work.End();
        for (int i = 0; i < scene->GetPartCount(); ++i) {
            const POINT at = before[static_cast<size_t>(i)];
            scene->GetPart(i)->SetPos(at.x, at.y);
        }
        work.Report();
        return;
    }
    if (journal) {
        journal->NewGroup();
        for (int i = 1; i < scene->GetPartCount(); ++i) journal->RecordPosition(scene.get(), i);
        EndRecording();
    }
    modified = 1;
    Finish("処理終了。");
    Invalidate(FALSE);
}

void CKorvelView::OnPasteRendering()
{
    if (!scene || !scene->GetPart(0)) return;
    const TimedStatus timed(*this, "処理中...");
    CWaitCursor wait;
    // Stopped or refused on the way, the document is as it was.
    FSheetWork work(*this, "ﾚﾝﾀﾞﾘﾝｸﾞ画像を台紙に貼る", "sheet");
    // The picture and the new base sheet are as large as the sheet: a box names its size.
    work.SetAdvice(0, scene->GetWidth(), scene->GetHeight());
    FZPart* base = scene->GetPart(0);
    // The copy of the base sheet, and its canvas grown to the sheet's: both count themselves as
    // they go, and a sheet whose copy and canvas are past the bound is refused at once, before
    // the picture is made.
    if (!work.Ok(WorkWithinBound(AddBytes(WeighedGrid(base->GetWidth(), base->GetHeight(),
                                                      FZPart::CopyNsPerPixel(*base)),
                                           WeighedGrid(scene->GetWidth(), scene->GetHeight(),
                                                       kCanvasNsPerPixel)),
                                  1.0)
                      ? 0
                      : kWorkBoundCode))
        return;
    if (!work.CompositeAll()) return;
    RepaintAll();
    const FDib* rendering = scene->GetRenderedImage();
    if (!rendering) return;

    // The new base sheet is built, prepared and shaded beside the document, so that a failure
    // changes nothing.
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
        // Flattening and taking the picture's colours count themselves.
        sheet->SetPos(0, 0);
        sheet->GetImage().Flatten();
        code = sheet->PasteColors(*rendering, 0, 0);
    }
    FZAttributeEx attribute;
    if (code == 0) {
        sheet->SetColorBind(1);
        sheet->GetAttribute(attribute);
        attribute.SetUnlit();
        sheet->SetAttribute(attribute);
        code = sheet->Prepare();
    }
    if (code == 0) code = sheet->Shade(*scene->GetViewpoint(), *scene->GetLightList());
    if (!work.Ok(code) || !work.CheckRecord(0)) return;

    // The picture of the result: the new sheet in place of the old, the parts hidden meanwhile.
    const int count = scene->GetPartCount();
    std::vector<int16_t> shown;
    try {
        shown.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        work.Ok(-2);
        return;
    }
    const int id = base->GetId();
    auto hideParts = [&](bool hide) {
        for (int i = 1; i < count; ++i) {
            FZPart* part = scene->GetPart(i);
            if (hide) shown[static_cast<size_t>(i)] = static_cast<int16_t>(part->GetVisible());
            part->SetVisible(hide ? 0 : shown[static_cast<size_t>(i)]);
        }
    };
    hideParts(true);
    base->Swap(*sheet);
    base->SetId(id);
    const bool composited = work.CompositeAll();
    base->Swap(*sheet);
    base->SetId(id);
    hideParts(false);
    if (!composited) return;

    StopCombinePicking();
    if (journal) {
        journal->NewGroup();
        for (int i = 1; i < scene->GetPartCount(); ++i) journal->RecordPartDeleted(scene.get(), i);
    }
    while (scene->GetPartCount() > 1) scene->DeletePart(1);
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
    RepaintAll();
    modified = 1;
    DeckLibraries& decks = Decks();
    if (decks.DDAttribute_SetAttribute) decks.DDAttribute_SetAttribute(attribute);
    if (decks.DDAttribute_SetColorBind) decks.DDAttribute_SetColorBind(1);
    if (journal) EndRecording();
    Finish("処理終了。");
}

// ---- menu states

void CKorvelView::OnUpdatePartPaste(CCmdUI* cmdUI)
{
    cmdUI->Enable(partCopy.IsEmpty() ? FALSE : TRUE);
}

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
