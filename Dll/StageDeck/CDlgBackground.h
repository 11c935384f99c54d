// CDlgBackground: the background-dome page of the scene remote (dialog 6003). It owns the record
// it edits (gradation or picture, dome distance) and shows the dome seen from above in a round
// preview. Its bars change the record only when a scroll action ends; pictures come from a BMP
// file, the clipboard or the image-list picker, and a failed load keeps the previous picture.
#pragma once

#include "CRemoteDialog.h"
#include "FZBackgroundEx.h"
#include "KeptPicture.h"

class FDib;

class __attribute__((visibility("default"))) CDlgBackground : public CRemotePage {
public:
    CDlgBackground();
    ~CDlgBackground() override;

    void GetBackground(FZBackgroundEx& out) const;
    void SetBackground(const FZBackgroundEx& background);
    void DrawDomePreview();
    const FZBackgroundEx& Background() const { return m_background; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnPaint();
    void OnDestroy();
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    void OnRadioGradation();
    void OnRadioImage();
    void OnRadioAxisX();
    void OnRadioAxisY();
    void OnRadioAxisZ();
    void OnButtonColor1();
    void OnButtonColor2();
    void OnButtonFile();
    void OnButtonClipboard();
    void OnButtonPicker();

    DECLARE_MESSAGE_MAP()

private:
    void SetControls();
    void SetAxis(int axis);
    void ChooseGradationColor(int which);
    // Takes picture into the record and redraws, or shows result and keeps the previous picture.
    void TakeImage(int result, const FDib& picture);
    // The record's field behind bar id from its position.
    void ApplyBar(int id, int position);

    struct DomePreview {
        int width = 0;
        int height = 0;
        int cx = 0;
        int cy = 0;
        int radius = 0;
        KeptPicture picture;
    };
    FZBackgroundEx m_background;
    DomePreview* m_dome = nullptr;
};
