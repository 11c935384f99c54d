// The older part-picture dialogs. CDlgPartSaveImage saves the part handed to it from its own shaded
// picture on a background colour; CDlgPartPrimitive is an empty OK/Cancel dialog. No command opens
// either: the program uses DlgPartSaveImage2.
#pragma once

#include "CDialog.h"
#include "FColor.h"

class FDib;
class FZPart;

constexpr UINT IDD_PART_SAVE_IMAGE = 134;
constexpr UINT IDD_PART_PRIMITIVE = 136;
constexpr int IDC_OLD_IMAGE_FILE = 1064;
constexpr int IDC_OLD_IMAGE_CLIPBOARD = 1059;
constexpr int IDC_OLD_IMAGE_MARGIN = 1061;
constexpr int IDC_OLD_IMAGE_SPIN = 1062;
constexpr int IDC_OLD_IMAGE_BACKGROUND = 1065;
constexpr int IDC_OLD_IMAGE_UNBLUR = 1066;
constexpr int IDC_OLD_IMAGE_FRAME = 1001;

class CDlgPartSaveImage : public CDialog {
public:
    explicit CDlgPartSaveImage(CWnd* parent = nullptr);

    void SetPart(FZPart* p) { part = p; }
    // The picture of the handed part: its covered box plus the margin on every side, the shaded
    // colours over the background by coverage. true when it is ready (refusals are shown).
    bool BuildImage(FDib& out, int marginValue, int unblurValue);

    FZPart* part = nullptr;
    int margin = 0;
    int unblur = 0;
    FColor background;

protected:
    BOOL OnInitDialog() override;
    void OnDestroy();
    void OnSaveFile();
    void OnCopyClipboard();
    void OnBackground();
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);

    DECLARE_MESSAGE_MAP()

private:
    int ReadMargin() const;
    void PaintBackgroundButton();
};

class CDlgPartPrimitive : public CDialog {
public:
    explicit CDlgPartPrimitive(CWnd* parent = nullptr);
};
