// The view's start-up, document reset, settings file and close query.
#include "CKorvelView.h"

#include "CDlgCombineParts.h"
#include "CFrameWnd.h"
#include "DeckLibraries.h"
#include "ErrorMessage.h"
#include "FBusyWork.h"
#include "FPartSelection.h"
#include "FSheetWork.h"
#include "FUndoList.h"
#include "FZAttribute.h"
#include "FZAttributeEx.h"
#include "FZLight.h"
#include "FZLightList.h"
#include "FZPart.h"
#include "FZScene.h"
#include "KorvelIds.h"
#include "PictureLimits.h"
#include "ProgramDirectory.h"
#include "SysApi.h"
#include "WindowHelpers.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <new>
#include <string>

namespace {

// Only the first initial update of the process opens the libraries and makes the first sheet.
int firstUpdate = 1;

}  // namespace

void ResetFirstUpdateForTesting() { firstUpdate = 1; }

int CKorvelView::CheckSheetSize(int width, int height)
{
    // A sheet is a picture: the program's one ceiling holds for it.
    if (width < 1 || height < 1 || !IsPictureWithinLimits(width, height)) return -4;
    return 0;
}

void CKorvelView::OnInitialUpdate()
{
    CScrollView::OnInitialUpdate();
    if (firstUpdate == 0) return;
    firstUpdate = 0;
    // Long work keeps the windows live through the work count's hook.
    FBusyWork::InstallHook();
    FBusyWork::InstallRunner(*this);

    DeckLibraries& decks = Decks();
    decks.Load(ProgramDirectory());
    if (decks.DDScene_Open) decks.DDScene_Open(this, WM_REMOTE_SCENE);
    if (decks.DDAttribute_Open) decks.DDAttribute_Open(this, WM_REMOTE_ATTRIBUTE);
    if (decks.DDEffect_Open) decks.DDEffect_Open(this, WM_REMOTE_EFFECT);
    if (decks.DDColor_Open) decks.DDColor_Open(this, WM_REMOTE_COLOR);
    if (decks.DDText_Open) decks.DDText_Open();
    if (decks.DDNewZImage_Open) decks.DDNewZImage_Open();
    if (decks.DDFrame_Open) decks.DDFrame_Open();
    CreateCombineDialog();

    if (MakeBlankSheet(newSheetWidth, newSheetHeight, newSheetColor) != 0) return;
    ResetDocument(nullptr);
    PrepareAllParts();
    ShadeAllParts();
    CompositeAll();
    PlaceMainWindow();
}

std::unique_ptr<FZScene> CKorvelView::ReplaceScene(std::unique_ptr<FZScene> next)
{
    if (selection) selection->DropScene();
    StopCombinePicking();
    std::swap(scene, next);
    return next;
}

int CKorvelView::MakeBlankScene(int width, int height, const float rgb[3],
                                std::unique_ptr<FZScene>& next)
{
    int code = CheckSheetSize(width, height);
    if (code == 0) {
        next.reset(new (std::nothrow) FZScene);
        if (!next) code = -2;
    }
    if (code == 0) code = next->CreateWithSheet(width, height, rgb);
    if (code != 0) return code;
    FZPart* sheet = next->GetPart(0);
    sheet->SetColorBind(0);
    FZAttributeEx attribute;
    sheet->GetAttribute(attribute);
    attribute.SetUnlit();
    sheet->SetAttribute(attribute);
    return 0;
}

int CKorvelView::MakeBlankSheet(int width, int height, const float rgb[3])
{
    std::unique_ptr<FZScene> next;
    const int code = MakeBlankScene(width, height, rgb, next);
    if (code != 0) {
        ShowErrorMessage(this, code);
        return code;
    }
    ReplaceScene(std::move(next));
    return 0;
}

void CKorvelView::ResetDocument(const char* p)
{
    ResetDocumentState(p);
    ReplaceJournal();
}

void CKorvelView::ResetDocumentWith(const char* p, std::unique_ptr<FUndoList> started,
                                    int startCode)
{
    ResetDocumentState(p);
    journal = std::move(started);
    journalStartFailed = startCode < 0 ? 1 : 0;
    if (!journal)
        ShowErrorMessage(this, -2);
    else if (startCode < 0)
        ShowJournalFailure(startCode);
    else
        journalFailureShown = 0;
}

int CKorvelView::StartJournalAside(FZScene& next, std::unique_ptr<FUndoList>& started)
{
    std::string directory;
    try {
        directory = ProgramDirectory() + "/Temp";
    } catch (const std::bad_alloc&) {
        return -2;
    }
    started.reset(new (std::nothrow) FUndoList(directory.c_str()));
    if (!started) return -2;
    return started->Restart(&next, 0);
}

void CKorvelView::ResetDocumentState(const char* p)
{
    selection.reset(new (std::nothrow) FPartSelection(scene.get(), this));
    if (selection) selection->SelectPart(0);
    SetPath(p);
    // A document without a file is untitled: the title must not go on naming the file that was
    // open before.
    if (!p)
        if (CFrameWnd* frame = GetParentFrame()) frame->OnUpdateFrameTitle(TRUE);
    modified = 0;
    HandSceneToRemotes();
    if (scene) SetZoomExtents(scene->GetWidth(), scene->GetHeight());
    UpdateScrollSizes();
    ScrollToPosition(POINT{0, 0});
    display.SetViewportOrg(0, 0);
    display.SetWindowOrg(0, 0);
}

void CKorvelView::HandSceneToRemotes()
{
    if (!scene) return;
    DeckLibraries& decks = Decks();
    FZLightList* lights = scene->GetLightList();
    FZLight* first = lights ? lights->GetAt(0) : nullptr;
    // A document may come without lights; the remote then shows the light a new sheet gets.
    FZScene fallback;
    if (!first) {
        const float white[3] = {1.0f, 1.0f, 1.0f};
        if (fallback.CreateWithSheet(1, 1, white) == 0 && fallback.GetLightList())
            first = fallback.GetLightList()->GetAt(0);
    }
    if (decks.DDScene_SetLight && first) {
        FZLight light = *first;
        decks.DDScene_SetLight(0, light);
    }
    if (decks.DDScene_SetShadow) {
        FZShadowEx shadow;
        scene->GetShadow(shadow);
        decks.DDScene_SetShadow(shadow);
    }
    if (decks.DDScene_SetPartBaseZ) decks.DDScene_SetPartBaseZ(scene->GetPartBaseZ());
    if (decks.DDScene_SetBackground) decks.DDScene_SetBackground(*scene->GetBackground());
    if (decks.DDScene_SetGlare) decks.DDScene_SetGlare(*scene->GetGlare());
}

void CKorvelView::ReplaceJournal()
{
    journal.reset();
    // However long the program's folder, the journal works in its Temp folder and nowhere else.
    std::string directory;
    try {
        directory = ProgramDirectory() + "/Temp";
    } catch (const std::bad_alloc&) {
        ShowErrorMessage(this, -2);
        return;
    }
    journal.reset(new (std::nothrow) FUndoList(directory.c_str()));
    if (!journal) {
        ShowErrorMessage(this, -2);
        return;
    }
    RestartJournal();
}

void CKorvelView::RestartJournal()
{
    if (!journal) return;
    const int selected = selection ? selection->GetSelectedIndex() : -1;
    const int code = journal->Restart(scene.get(), selected);
    journalStartFailed = code < 0 ? 1 : 0;
    if (code < 0)
        ShowJournalFailure(code);
    else
        journalFailureShown = 0;
}

std::string CKorvelView::SettingsPath() const
{
    return ProgramDirectory() + "/Korvel.ini";
}

void CKorvelView::PlaceMainWindow()
{
    const std::string ini = SettingsPath();
    const char* file = ini.c_str();
    // The file may hold any number. The corner is held to where a screen could be (the screen
    // check below brings it onto a screen of this display), a stored size to the size of the screen
    // it is stored on (or else the nearest): a window larger than that shows nothing more and costs
    // memory for every pixel.
    auto read = [file](const char* section, const char* key, int fallback, int lo, int hi) {
        const int v = static_cast<int>(GetPrivateProfileIntA(section, key, fallback, file));
        return std::clamp(v, lo, hi);
    };
    constexpr int kFar = 1 << 16;
    const int top = read("Window", "Top", 0, -kFar, kFar);
    const int left = read("Window", "Left", 0, -kFar, kFar);
    const int defaultBottom = newSheetHeight + top + 240;
    const int defaultRight = newSheetWidth + left + 240;
    const long long bottom = read("Window", "Bottom", defaultBottom, INT_MIN, INT_MAX);
    const long long right = read("Window", "Right", defaultRight, INT_MIN, INT_MAX);
    long long width = right - left, height = bottom - top;
    // A stored rectangle without width or height would leave no window to see: the default size
    // then, as on a first start.
    if (width <= 0 || height <= 0) {
        width = defaultRight - left;
        height = defaultBottom - top;
    }
    // Either size held to the screen the rectangle lies on (or else the nearest): a first start on
    // a screen smaller than the default size opens the window whole.
    const RECT wanted{left, top, static_cast<LONG>(left + width), static_cast<LONG>(top + height)};
    const RECT screen = ScreenAreaOf(wanted);
    width = std::min<long long>(width, std::max<LONG>(screen.right - screen.left, 1));
    height = std::min<long long>(height, std::max<LONG>(screen.bottom - screen.top, 1));
    // Larger steps than the largest sheet move nothing into view that a smaller one would not.
    int shift = read("Movement", "Shift", 10, INT_MIN, kMaxPictureSide);
    if (shift <= 0) shift = 10;
    shiftStep = shift;

    CFrameWnd* frame = GetParentFrame();
    if (!frame) return;
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    frame->MoveWindow(left, top, w, h, TRUE);
    RECT placed;
    PlaceWindowRect(frame, top, left, &placed);
    // Only the corner comes from the screen check: the size stays the stored one, so a window
    // system that adds a frame around it does not make the window grow at every start.
    frame->MoveWindow(placed.left, placed.top, w, h, TRUE);
}

void CKorvelView::WriteSettings()
{
    CFrameWnd* frame = GetParentFrame();
    if (!frame) return;
    RECT r;
    frame->GetWindowRect(&r);
    const std::string ini = SettingsPath();
    char value[32];
    auto write = [&](const char* section, const char* key, int v) {
        std::snprintf(value, sizeof value, "%d", v);
        WritePrivateProfileStringA(section, key, value, ini.c_str());
    };
    write("Window", "Top", r.top);
    write("Window", "Left", r.left);
    write("Window", "Bottom", r.bottom);
    write("Window", "Right", r.right);
    write("Movement", "Shift", shiftStep);
}

LRESULT CKorvelView::OnOpenDocumentMessage(WPARAM, LPARAM lParam)
{
    const CString* name = reinterpret_cast<const CString*>(lParam);
    if (name) OpenDocument(static_cast<const char*>(*name));
    return 1;
}

LRESULT CKorvelView::OnCanClose(WPARAM, LPARAM)
{
    if (!QuerySave(true)) return 0;
    DeckLibraries& decks = Decks();
    if (decks.DDScene_Close) decks.DDScene_Close();
    if (decks.DDAttribute_Close) decks.DDAttribute_Close();
    if (decks.DDEffect_Close) decks.DDEffect_Close();
    if (decks.DDColor_Close) decks.DDColor_Close();
    if (decks.DDText_Close) decks.DDText_Close();
    if (decks.DDNewZImage_Close) decks.DDNewZImage_Close();
    if (decks.DDFrame_Close) decks.DDFrame_Close();
    WriteSettings();
    return 1;
}

void CKorvelView::LetDocumentGo()
{
    CheckJournal();
    // As the document a new one replaces goes (PutNextDocument): in the frame of long work, which
    // cannot stop, the window painted from its last picture while the scene hands back its parts
    // and pictures a band at a time and the journal its state files, the program having its turns
    // between them. Let go with the view instead, a large sheet's gigabytes went in one stretch
    // after the window had stopped answering.
    FSheetWork work(*this, "ｱﾌﾟﾘｹｰｼｮﾝの終了", nullptr, false, false);
    std::unique_ptr<FZScene> old = ReplaceScene(nullptr);
    old.reset();
    PollWork();
    journal.reset();
    PollWork();
    partCopy.Clear();
    textureCopy.reset();
    work.End();
}

void CKorvelView::OnDestroy()
{
    FBusyWork::RemoveRunner(*this);
    CScrollView::OnDestroy();
    if (combineDialog && combineDialog->GetSafeHwnd()) combineDialog->DestroyWindow();
}
