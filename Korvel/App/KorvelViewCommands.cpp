// The view and scene menus' commands: zoom, fit and actual size, the selection outline, redrawing
// the scene, switching cast shadows, and opening the manual; with the menu states of the commands
// that only need a document or a selected part, and of the two zoom steps.
#include "CKorvelView.h"

#include "ErrorMessage.h"
#include "FPartSelection.h"
#include "FSheetWork.h"
#include "FUndoList.h"
#include "FZScene.h"
#include "FZShadow.h"
#include "PageOpener.h"
#include "ProgramDirectory.h"
#include "WinInput.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The steps of 拡大表示 and 縮小表示: 1.2 and the float nearest its inverse.
constexpr float kZoomInStep = 1.2f;
constexpr float kZoomOutStep = 0.8333333f;

// A file address for a local path: bytes outside the unreserved set are written as %XX, so the
// address stays one word of the command line whatever the folder's name holds.
std::string FileAddress(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "file://";
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

bool CKorvelView::HasSelectedPart() const
{
    return selection && selection->GetScene() && selection->GetSelectedIndex() >= 0;
}

void CKorvelView::OnViewActual()
{
    display.SetZoom(1.0f);
    UpdateScrollSizes();
    ScrollToPosition(POINT{0, 0});
    display.SetViewportOrg(0, 0);
    display.SetWindowOrg(0, 0);
    Invalidate(FALSE);
}

// At a bound of the zoom the two commands do nothing (their items are grey).
void CKorvelView::OnViewZoomIn()
{
    if (!display.MultiplyZoom(kZoomInStep)) return;
    UpdateScrollSizes();
    Invalidate(FALSE);
}

void CKorvelView::OnViewZoomOut()
{
    if (!display.MultiplyZoom(kZoomOutStep)) return;
    UpdateScrollSizes();
    Invalidate(FALSE);
}

void CKorvelView::OnViewFit()
{
    if (!scene || scene->GetWidth() == 0 || scene->GetHeight() == 0) return;
    RECT client;
    GetClientRect(&client);
    const float cw = static_cast<float>(client.right - client.left);
    const float ch = static_cast<float>(client.bottom - client.top);
    const float zx = cw / static_cast<float>(scene->GetWidth());
    const float zy = ch / static_cast<float>(scene->GetHeight());
    // A zoom past the bounds (a tiny sheet, a very large one) is taken at the bound.
    display.SetZoom(zy < zx ? zy : zx);
    UpdateScrollSizes();
    ScrollToPosition(POINT{0, 0});
    display.SetViewportOrg(0, 0);
    display.SetWindowOrg(0, 0);
    Invalidate(FALSE);
}

void CKorvelView::OnViewPartFrame()
{
    showFrame = showFrame ? 0 : 1;
    Invalidate(FALSE);
}

void CKorvelView::OnSceneRedraw()
{
    const TimedStatus timed(*this, "処理中...");
    CWaitCursor wait;
    if (scene) {
        // Stopped or refused, the picture keeps what it showed.
        FSheetWork work(*this, "ｼｰﾝの再描画");
        work.AdviseSheetSize();
        if (!work.CompositeAll()) return;
        RepaintAll();
    }
    Finish("処理終了。");
}

void CKorvelView::OnSceneShadow()
{
    if (!scene) return;
    FZShadowEx shadow;
    scene->GetShadow(shadow);
    const FZShadowEx before = shadow;
    shadow.SetType(shadow.GetType() == 0 ? 1 : 0);
    const TimedStatus timed(*this, "処理中...");
    CWaitCursor wait;
    FSheetWork work(*this, "影");
    work.AdviseSheetSize();
    scene->SetShadow(shadow);
    if (!work.CompositeAll()) {
        work.End();
        scene->SetShadow(before);
        work.Report();
        return;
    }
    RepaintAll();
    modified = 1;
    if (journal) {
        journal->NewGroup();
        journal->RecordShadow(scene.get());
        EndRecording();
    }
    Finish("処理終了。");
}

void CKorvelView::OnHelpManual()
{
    // The manual lies in the Document folder beside the program's folder; the desktop opens it
    // with its handler for the type, the current directory untouched.
    const std::string manual = ProgramDirectory() + "/../Document/manual.html";
    const std::string notOpened =
        "説明書を開けませんでした: " + std::filesystem::path(manual).lexically_normal().string();
    struct stat info;
    if (stat(manual.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        StopWatchingPageOpener();
        ReportPageNotOpened(this, notOpened);
        return;
    }
    OpenPage(this, FileAddress(manual), SW_SHOWNORMAL, notOpened);
}

void CKorvelView::OnUpdateNeedsSelection(CCmdUI* cmdUI) { cmdUI->Enable(HasSelectedPart() ? TRUE : FALSE); }

void CKorvelView::OnUpdateViewZoomIn(CCmdUI* cmdUI)
{
    cmdUI->Enable(scene && display.CanMultiplyZoom(kZoomInStep) ? TRUE : FALSE);
}

void CKorvelView::OnUpdateViewZoomOut(CCmdUI* cmdUI)
{
    cmdUI->Enable(scene && display.CanMultiplyZoom(kZoomOutStep) ? TRUE : FALSE);
}

void CKorvelView::OnUpdateViewPartFrame(CCmdUI* cmdUI)
{
    cmdUI->Enable(HasSelectedPart() ? TRUE : FALSE);
    cmdUI->SetCheck(showFrame == 1 ? 1 : 0);
}

void CKorvelView::OnUpdateSceneShadow(CCmdUI* cmdUI)
{
    cmdUI->Enable(scene ? TRUE : FALSE);
    int type = 0;
    if (scene) {
        FZShadowEx shadow;
        scene->GetShadow(shadow);
        type = shadow.GetType();
    }
    cmdUI->SetCheck(type != 0 ? 1 : 0);
}
