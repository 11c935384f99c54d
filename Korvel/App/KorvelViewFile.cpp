// The file menu's commands: new documents (blank, from a picture file, from the clipboard), opening
// and saving documents, exporting the rendering, and dropped files.
#include "CKorvelView.h"

#include "CFileDialog.h"
#include "DeckLibraries.h"
#include "ErrorMessage.h"
#include "FDib.h"
#include "FPolyline.h"
#include "FRegularFile.h"
#include "FSheetWork.h"
#include "FUndoList.h"
#include "FZAttribute.h"
#include "FZAttributeEx.h"
#include "FZFileHeader.h"
#include "FZPart.h"
#include "FZScene.h"
#include "PngFile.h"
#include "WinDrop.h"
#include "WinFiles.h"
#include "WinInput.h"
#include "WorkCount.h"
#include "AskFile.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

namespace {

const char kDocumentFilter[] = "ｺﾙｳﾞｪﾚｰﾇﾌｧｲﾙ (*.kv)|*.kv|すべてのﾌｧｲﾙ (*.*)|*.*||";
const char kBitmapFilter[] = "Bitmapﾌｧｲﾙ (*.bmp)|*.bmp|すべてのﾌｧｲﾙ (*.*)|*.*||";
const char kPictureFilter[] =
    "Bitmapﾌｧｲﾙ (*.bmp)|*.bmp|PNGﾌｧｲﾙ (*.png)|*.png|すべてのﾌｧｲﾙ (*.*)|*.*||";
const char kPngFilter[] = "PNGﾌｧｲﾙ (*.png)|*.png|すべてのﾌｧｲﾙ (*.*)|*.*||";
const char kSaveQuestion[] = "変更内容をｺﾙｳﾞｪﾚｰﾇﾌｧｲﾙに保存しますか？";
const char kImageNotSaved[] = "画像を保存できませんでした。";

std::string LowerExtension(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// Rows of bytes for the PNG writer, top row first, in one block.
struct PngRows {
    std::unique_ptr<uchar[]> data;
    std::unique_ptr<uchar*[]> rows;
    int Allocate(int width, int height, int channels)
    {
        const size_t stride = static_cast<size_t>(width) * channels;
        data.reset(new (std::nothrow) uchar[stride * static_cast<size_t>(height)]);
        rows.reset(new (std::nothrow) uchar*[static_cast<size_t>(height)]);
        if (!data || !rows) return -2;
        for (int i = 0; i < height; ++i) rows[i] = data.get() + stride * static_cast<size_t>(i);
        return 0;
    }
};

// The status of an export: "処理中..." from its start and "処理終了。" (without a time, as the
// exports end) on every way out of it, a failure shown in a box included; a stopped export says
// that it was stopped.
class ExportStatus {
public:
    explicit ExportStatus(CKorvelView& view) : view(view)
    {
        view.ShowStatus("処理中...");
        view.NoteWorkStopped(false);
    }
    ~ExportStatus() { view.ShowStatus(view.WorkWasStopped() ? CKorvelView::kStoppedStatus : "処理終了。"); }
    ExportStatus(const ExportStatus&) = delete;
    ExportStatus& operator=(const ExportStatus&) = delete;

private:
    CKorvelView& view;
};

// name prefixed with the current folder when it is relative, without "." and ".." components or
// doubled slashes, as the file dialog gives a chosen name; the links on the way stay as they are,
// as a save through them keeps them. A ".." after a link leads to the folder above the link's
// target, not to the one above the link: where taking it off the text would name another file,
// only the "." components and doubled slashes go.
std::string WholePath(const char* name)
{
    std::filesystem::path path = name;
    if (path.empty()) return std::string();
    if (path.is_relative()) {
        const std::string folder = CurrentDirectory();
        if (folder.empty()) return name;
        path = folder / path;
    }
    const std::filesystem::path normal = path.lexically_normal();
    std::error_code error;
    bool dotDot = false;
    for (const std::filesystem::path& part : path) dotDot |= part == "..";
    if (!dotDot || std::filesystem::equivalent(normal, path, error)) return normal.string();
    std::filesystem::path kept;
    for (const std::filesystem::path& part : path)
        if (part != "." && !part.empty()) kept /= part;
    return kept.string();
}

}  // namespace

// ---- the save question

bool CKorvelView::QuerySave(bool withCancel)
{
    if (!modified) return true;
    const int answer = MessageBox(kSaveQuestion, nullptr, withCancel ? MB_YESNOCANCEL : MB_YESNO);
    // Only いいえ gives the changes up: a box left without an answer (Escape, its close box) or
    // never shown (0) keeps them, as キャンセル does.
    if (answer == IDNO) return true;
    if (answer != IDYES) return false;
    // Replacing or closing the document after a save that did not happen would lose the work.
    return SaveDocument(nullptr) == 0;
}

// ---- open and save

int CKorvelView::OpenDocument(const char* p)
{
    if (!scene) return -11;
    if (!QuerySave(false)) return 1;
    std::string name;
    if (p) {
        // A name from the command line may be relative: the document is known by its whole
        // path, so that the title names it as a dialog's choice is named and a later save goes
        // to the same file whatever the current folder is by then.
        name = WholePath(p);
    } else {
        name = AskFile(this, true, "kv", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kDocumentFilter);
        if (name.empty()) return 1;
    }
    CWaitCursor wait;
    const TimedStatus timed(*this, "処理中...");
    std::unique_ptr<FZScene> next;
    std::unique_ptr<FUndoList> started;
    int startCode = 0;
    {
        // Read, prepared, shaded and rendered beside the open document in the frame of long
        // work, which the user can stop but no bound refuses: a document a person made or saved
        // opens, however long that takes. The open document stays as it is when the file cannot
        // be read or the work is stopped. Only a regular file is read: a named pipe would keep
        // the program waiting for a writer.
        FSheetWork work(*this, "開く", nullptr, false);
        next.reset(new (std::nothrow) FZScene);
        const int code = !IsRegularFile(name.c_str()) ? -5 : next ? next->Load(name.c_str()) : -2;
        if (code == kWorkBoundCode || (code != 0 && WorkPastBound())) {
            work.Ok(kWorkBoundCode);
            work.Report();
            return kWorkBoundCode;
        }
        if (code != 0) {
            // The box stands alone, the work's frame over.
            work.End();
            // A document whose parts together would take more memory than the work may hold is
            // refused before the first is built: the machine's answer, not the file's.
            if (code == -2) {
                ShowErrorMessage(this, code);
                NoteWorkFailed(GetErrorMessageText(code));
                return code;
            }
            // Not a document when its header says so (too short for one, or another magic); a
            // document whose header is good and whose contents are refused is one that cannot
            // be read.
            const bool otherKind =
                code == -8 && CheckFileHeader(name.c_str(), FZFileHeader::Document()) == -8;
            const char* text = otherKind    ? "ｺﾙｳﾞｪﾚｰﾇﾌｧｲﾙではありません。"
                               : code == -9 ? "ｺﾙｳﾞｪﾚｰﾇﾌｧｲﾙのﾊﾞｰｼﾞｮﾝが違います。"
                                            : "ｺﾙｳﾞｪﾚｰﾇﾌｧｲﾙを読めませんでした。";
            MessageBox(text, nullptr, MB_OK);
            NoteWorkFailed(text);
            return code;
        }
        if (!ReadyNextDocument(work, *next, started, startCode)) {
            const int failed = work.Code();
            work.Report();
            return failed;
        }
        PutNextDocument(work, std::move(next), name.c_str(), std::move(started), startCode);
    }
    Finish("処理終了。");
    Invalidate(FALSE);
    return 0;
}

bool CKorvelView::ShowNextSceneIn(FSheetWork& work, FZScene& next)
{
    // Prepared, shaded and rendered while the open document stays in place: stopped or refused
    // on the way, it is still the one open.
    FZShadowEx shadow;
    next.GetShadow(shadow);
    return work.Ok(next.PrepareAllParts()) && work.Ok(next.ShadeAllParts()) &&
           (shadow.GetType() == 0 || work.Ok(next.UpdateShadowMaps())) && work.Ok(next.Render());
}

bool CKorvelView::ReadyNextDocument(FSheetWork& work, FZScene& next,
                                    std::unique_ptr<FUndoList>& started, int& startCode)
{
    if (!ShowNextSceneIn(work, next)) return false;
    // The journal's start, which records every part, is written in the frame too, beside the open
    // document's journal, so that a stop while it is written keeps the open document's.
    startCode = StartJournalAside(next, started);
    if (startCode == kWorkBoundCode) return work.Ok(kWorkBoundCode);
    // A click on 中止 that came while the last stretch ran still stops the work: the document
    // is not replaced under a box the user has just told to stop.
    return work.LastLook();
}

void CKorvelView::PutNextDocument(FSheetWork& work, std::unique_ptr<FZScene> next, const char* p,
                                  std::unique_ptr<FUndoList> started, int startCode)
{
    // From here on the document is replaced whatever the user does. The open one is let go in
    // the same frame, its box kept without 中止: a large sheet's scene hands back a gigabyte or
    // more and its journal's state files as much again, which takes a second or so, and the
    // program has its turn between their tables and between stretches of their files.
    work.GoOnAs(false, false);
    std::unique_ptr<FZScene> old = ReplaceScene(std::move(next));
    std::unique_ptr<FUndoList> oldJournal = std::move(journal);
    // The scene hands back its parts and pictures in turns as it goes (FZScene::Free).
    old.reset();
    PollWork();
    oldJournal.reset();
    work.End();
    ResetDocumentWith(p, std::move(started), startCode);
}

int CKorvelView::SaveDocument(const char* p)
{
    if (!scene) return -11;
    std::string name;
    if (p) {
        name = p;
    } else {
        name = AskFile(this, false, "kv", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kDocumentFilter);
        if (name.empty()) return 1;
    }
    int code;
    {
        // Written in a frame of long work that keeps the window painted, never refused for its
        // size; the file is written whole once begun, so no box offers to stop it.
        FSheetWork work(*this, p ? "上書き保存" : "名前を付けて保存", nullptr, false, false);
        code = scene->Save(name.c_str());
    }
    if (code != 0) {
        ShowErrorMessage(this, code);
        return code;
    }
    modified = 0;
    SetPath(name.c_str());
    return 0;
}

void CKorvelView::OnFileOpen()
{
    if (scene) OpenDocument(nullptr);
}

void CKorvelView::OnFileSave() { SaveDocument(path ? path.get() : nullptr); }

void CKorvelView::OnFileSaveAs() { SaveDocument(nullptr); }

// ---- new documents

void CKorvelView::OnFileNew()
{
    if (!QuerySave(false)) return;
    DeckLibraries& decks = Decks();
    int width = newSheetWidth, height = newSheetHeight;
    // Without the sheet library there is nobody to ask: the last size is used.
    if (decks.DDNewZImage_DoModal) {
        if (decks.DDNewZImage_DoModal() != IDOK) return;
        if (decks.DDNewZImage_GetSize) decks.DDNewZImage_GetSize(width, height);
    }
    // Made, prepared, shaded and rendered beside the open document, the window painted and the
    // work stoppable as any long work is, but never refused for its size (any sheet the dialog
    // offers can be made): stopped on the way, the open document stays.
    std::unique_ptr<FZScene> next;
    std::unique_ptr<FUndoList> started;
    int startCode = 0;
    {
        const TimedStatus timed(*this, "処理中...");
        FSheetWork work(*this, "新規作成", nullptr, false);
        const bool made = work.Ok(CheckSheetSize(width, height)) &&
                          work.Ok(MakeBlankScene(width, height, newSheetColor, next)) &&
                          ReadyNextDocument(work, *next, started, startCode);
        if (!made) {
            work.Report();
            return;
        }
        newSheetWidth = width;
        newSheetHeight = height;
        PutNextDocument(work, std::move(next), nullptr, std::move(started), startCode);
        Finish("処理終了。");
    }
    Invalidate(FALSE);
}

void CKorvelView::OnFileNewFromImage() { NewFromPicture(false); }

void CKorvelView::OnFileNewFromClipboard() { NewFromPicture(true); }

void CKorvelView::NewFromPicture(bool fromClipboard)
{
    if (!QuerySave(false)) return;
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
    CWaitCursor wait;
    const TimedStatus timed(*this, "処理中...");
    std::unique_ptr<FZScene> next;
    std::unique_ptr<FUndoList> started;
    int startCode = 0;
    {
        // The picture is read and made into the sheet in the frame of long work too (never
        // refused for its size, as a blank sheet is not): reading and converting the largest
        // picture takes seconds, through which the window stays painted and 中止 answers. The
        // open document stays as it is until the new one is ready.
        FSheetWork work(*this,
                        fromClipboard ? "新規作成（ｸﾘｯﾌﾟﾎﾞｰﾄﾞ画像から）" : "新規作成（画像ﾌｧｲﾙから）",
                        nullptr, false);
        FDib picture;
        int code =
            fromClipboard ? picture.PasteFromClipboard(this) : picture.LoadBmp(name.c_str());
        const bool read = code == 0;
        if (read) code = CheckSheetSize(picture.GetWidth(), picture.GetHeight());
        if (code == 0) {
            next.reset(new (std::nothrow) FZScene);
            code = next ? next->CreateFromImage(picture) : -2;
        }
        if (work.ReportStop(code)) return;
        if (code != 0) {
            // The box stands alone, the work's frame over; the status line ends with its words.
            if (!read) {
                work.Ok(code);
                work.Report();
                return;
            }
            work.End();
            const char* text = "ｺﾙｳﾞｪﾚｰﾝﾃﾞｰﾀを作成できません。";
            MessageBox(text, nullptr, MB_OK);
            NoteWorkFailed(text);
            return;
        }
        FZPart* sheet = next->GetPart(0);
        sheet->SetColorBind(1);
        FZAttributeEx attribute;
        sheet->GetAttribute(attribute);
        attribute.SetUnlit();
        sheet->SetAttribute(attribute);
        if (!ReadyNextDocument(work, *next, started, startCode)) {
            work.Report();
            return;
        }
        PutNextDocument(work, std::move(next), nullptr, std::move(started), startCode);
    }
    Finish("処理終了。");
    Invalidate(FALSE);
}

// ---- pictures out

bool CKorvelView::RenderForExport(FSheetWork& work)
{
    // The picture of the whole sheet is made anew.
    if (!work.CompositeAll()) return false;
    RepaintAll();
    return true;
}

int CKorvelView::EndExport(FSheetWork& work, int code)
{
    // Stopped, nothing was written and no box shows; an error's box stands alone.
    if (code == kWorkBoundCode || work.Failed() || WorkPastBound()) {
        work.Ok(kWorkBoundCode);
        work.Report();
        return kWorkBoundCode;
    }
    work.End();
    if (code == -2)
        ShowErrorMessage(this, code);
    else if (code != 0)
        MessageBox(kImageNotSaved, nullptr, MB_OK);
    return code;
}

namespace {

// Turning a rendering's rows into the PNG writer's rows, by the byte.
constexpr double kPngRowsNsPerByte = 1.0;
constexpr int kConvertBandRows = 64;

// The rendering's rows (bottom row first, blue first) as the PNG writer's (top row first, red
// first), with coverage as a fourth channel when it is given; counted in bands of rows, false
// when the work is to stop.
int RowsForPng(const FDib& rendering, float* const* coverage, PngRows& png)
{
    const int w = rendering.GetWidth(), h = rendering.GetHeight();
    const int channels = coverage ? 4 : 3;
    if (png.Allocate(w, h, channels) != 0) return -2;
    for (int i = 0; i < h; ++i) {
        if (i % kConvertBandRows == 0 &&
            !CountWork(GridBytes(w, std::min(kConvertBandRows, h - i), channels), kPngRowsNsPerByte))
            return kWorkBoundCode;
        const uchar* src = rendering.GetData() + static_cast<size_t>(h - 1 - i) * rendering.GetStride();
        const float* a = coverage ? coverage[h - 1 - i] : nullptr;
        uchar* dst = png.rows[i];
        for (int x = 0; x < w; ++x, src += 3, dst += channels) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
            if (a) dst[3] = static_cast<uchar>(static_cast<int>(a[x] * 255.0f));
        }
    }
    return 0;
}

}  // namespace

void CKorvelView::OnFileSaveImage()
{
    if (!scene) return;
    const std::string name =
        AskFile(this, false, "bmp", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kPictureFilter);
    if (name.empty()) return;
    const std::string ext = LowerExtension(name);
    CWaitCursor wait;
    const ExportStatus status(*this);
    // The picture made, encoded and written in the frame of long work: the window painted and the
    // work stoppable, but never refused for the sheet's size (any sheet's picture can be
    // exported). Stopped, nothing is written.
    FSheetWork work(*this, "画像を保存", nullptr, false);
    if (!RenderForExport(work)) {
        EndExport(work, work.Code());
        return;
    }
    const FDib* rendering = scene->GetRenderedImage();
    int code = 0;
    if (ext == "bmp") {
        code = scene->SaveImage(name.c_str());
    } else if (ext == "png" && rendering) {
        PngRows png;
        code = RowsForPng(*rendering, nullptr, png);
        if (code == 0)
            code = WritePngFile(name.c_str(), 2, png.rows.get(), rendering->GetWidth(),
                                rendering->GetHeight());
    } else {
        // Nothing was written, so saying that the work is done would be wrong.
        code = -7;
    }
    EndExport(work, code);
}

void CKorvelView::OnFileSaveImageAlpha()
{
    if (!scene) return;
    const std::string name =
        AskFile(this, false, "png", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kPngFilter);
    if (name.empty()) return;
    const std::string ext = LowerExtension(name);
    const ExportStatus status(*this);
    CWaitCursor wait;
    if (ext != "png") {
        MessageBox(kImageNotSaved, nullptr, MB_OK);
        return;
    }
    const int w = scene->GetWidth(), h = scene->GetHeight();
    // In the frame of long work, as every export is made (OnFileSaveImage): the coverage, the
    // picture, its rows and their encoding. The coverage's first touch is counted where it
    // happens, by the rendering as it clears the table, and only there.
    FSheetWork work(*this, "画像を保存(台紙を透過)", nullptr, false);
    std::unique_ptr<float[]> coverage(new (std::nothrow) float[static_cast<size_t>(w) * static_cast<size_t>(h)]);
    std::unique_ptr<float*[]> coverageRows(new (std::nothrow) float*[static_cast<size_t>(h)]);
    if (!coverage || !coverageRows) {
        EndExport(work, -2);
        return;
    }
    for (int y = 0; y < h; ++y) coverageRows[y] = coverage.get() + static_cast<size_t>(y) * w;
    FDib picture;
    // A rendering that fails says why, as the picture of every export does.
    if (!work.Ok(scene->RenderWithAlpha(picture, coverageRows.get()))) {
        EndExport(work, work.Code());
        return;
    }
    PngRows png;
    int code = RowsForPng(picture, coverageRows.get(), png);
    if (code == 0 && !WorkPastBound()) {
        // The coverage is in the rows now: its memory goes before the encoding's.
        coverage.reset();
        code = WritePngFile(name.c_str(), 6, png.rows.get(), w, h);
    }
    EndExport(work, code);
}

void CKorvelView::OnFileCopyImage()
{
    if (!scene || !scene->GetRenderedImage()) return;
    CWaitCursor wait;
    const ExportStatus status(*this);
    FSheetWork work(*this, "画像をｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ", nullptr, false);
    if (!RenderForExport(work)) {
        EndExport(work, work.Code());
        return;
    }
    // The clipboard's bitmap is made in the frame too, as large as the sheet; nothing is handed
    // to the clipboard once the user has stopped the work.
    const int code = scene->GetRenderedImage()->CopyToClipboard(this);
    if (code == kWorkBoundCode) {
        EndExport(work, kWorkBoundCode);
        return;
    }
    work.End();
    if (code != 0) MessageBox("クリップボードにコピーできません。", nullptr, MB_OK);
}

void CKorvelView::OnUpdateNeedsScene(CCmdUI* cmdUI) { cmdUI->Enable(scene ? TRUE : FALSE); }

void CKorvelView::OnUpdateAlways(CCmdUI* cmdUI) { cmdUI->Enable(TRUE); }

// ---- dropped files

void CKorvelView::OnDropFiles(HDROP drop)
{
    if (DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0) > 0) {
        // The whole path, however long: a cut one could name another file.
        const UINT length = DragQueryFileA(drop, 0, nullptr, 0);
        if (length > 0) {
            std::string name(length, '\0');
            if (DragQueryFileA(drop, 0, name.data(), length + 1) == length) OpenDocument(name.c_str());
        }
    }
    DragFinish(drop);
}

// ---- DXF

int CKorvelView::WriteDxf(const char* fileName, int count, FPolyline* lines)
{
    FILE* file = std::fopen(fileName, "w");
    if (!file) return -5;
    std::fputs("0\nSECTION\n2\nENTITIES\n", file);
    for (int k = 1; k <= count; ++k) {
        const FPolyline& line = lines[k - 1];
        const int n = line.GetCount();
        const int edges = line.IsClosed() ? n : n - 1;
        for (int e = 0; e < edges; ++e) {
            const int a = e, b = (e + 1) % n;
            float ax = 0, ay = 0, bx = 0, by = 0;
            line.GetPoint(a, ax, ay);
            line.GetPoint(b, bx, by);
            const float xs[4] = {ax, bx, bx, ax};
            const float ys[4] = {ay, by, by, ay};
            std::fprintf(file, "0\n3DFACE\n8\nlayer%d\n", k);
            for (int c = 0; c < 4; ++c)
                std::fprintf(file, "%d\n%f\n%d\n%f\n%d\n%f\n", 10 + c, static_cast<double>(xs[c]),
                             20 + c, static_cast<double>(ys[c]), 30 + c, 0.0);
        }
    }
    std::fputs("0\nENDSEC\n0\nEOF\n", file);
    std::fclose(file);
    return 0;
}
