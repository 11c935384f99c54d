// DlgPartSaveImage2: saves a picture of one part as it looks on the sheet, to a BMP file or the
// clipboard. The scene is rendered with only the base sheet and that part visible and without the
// part's cast shadow; the part's covered box, widened by the margin and cut to the sheet, is copied
// out of that rendering. The view keeps one instance for the whole run, so the margin stays.
#pragma once

#include "CDialog.h"

class CKorvelView;
class FDib;
class FSheetWork;
class FZScene;

constexpr UINT IDD_PART_SAVE_IMAGE2 = 135;
constexpr int IDC_PART_IMAGE_FILE = 1064;
constexpr int IDC_PART_IMAGE_CLIPBOARD = 1059;
constexpr int IDC_PART_IMAGE_MARGIN = 1061;
constexpr int IDC_PART_IMAGE_SPIN = 1062;

class DlgPartSaveImage2 : public CDialog {
public:
    explicit DlgPartSaveImage2(CWnd* parent = nullptr);

    // The view whose scene and part the picture is made of: the work runs in its frame of long
    // work (the window painted, the work stoppable, never refused for its size).
    void SetScenePart(FZScene* s, int index, CKorvelView* owner = nullptr);
    // Builds the picture into out (which is emptied first): true when it is ready. The messages of
    // a refusal are shown over the dialog; visibility and cast-shadow flags are always restored,
    // and the parts' shading and the sheet's picture are put back as they were, not made again.
    // Stopped by the user, false without a message.
    bool BuildPartImage(FDib& out);

    CKorvelView* view = nullptr;
    FZScene* scene = nullptr;
    int partIndex = -1;
    int margin = 1;

private:
    const char* refusal = nullptr;
    int refusalCode = 0;

protected:
    BOOL OnInitDialog() override;
    // BuildPartImage's work inside the frame of work (null: none); its refusal is kept for
    // ShowRefusal, to be shown once the frame has ended.
    bool MakePartImage(FDib& out, FSheetWork* work);
    // Shows the kept refusal (nothing for a stop); true when there is none.
    bool ShowRefusal();
    void OnDestroy();
    void OnSaveFile();
    void OnCopyClipboard();

    DECLARE_MESSAGE_MAP()
};
