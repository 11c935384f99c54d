// CDlgAnisotropic: the dialog "異方性反射" that sets the groove pattern of the anisotropic
// highlight: concentric, wavy concentric or spiral grooves (straight and wave grooves on hidden
// controls), their depth, width, waves and twist, and the pattern's centre, picked with the mouse
// on a line preview of the grooves.
#pragma once

#include "CTextureDialog.h"
#include "KeptPicture.h"

class __attribute__((visibility("default"))) CDlgAnisotropic : public CTextureDialog {
public:
    explicit CDlgAnisotropic(CWnd* parent = nullptr);
    ~CDlgAnisotropic() override;

    // The centre from a point of the preview (its client pixels, y downwards), without redrawing.
    void SetCenterFromPoint(POINT point);
    // Checks the type button of type (1 to 5) and clears the others.
    void CheckTypeButton(int type);

    // The mouse on the groove preview, in the preview's client pixels.
    void PreviewButtonDown(POINT point);
    void PreviewMouseMove(POINT point);
    void PreviewButtonUp(POINT point);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnType();
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnEditChange();
    void OnPaint();
    void OnButtonShapeNext();
    void OnButtonShapePrevious();

    DECLARE_MESSAGE_MAP()

private:
    void Refresh();
    void ReadControls();
    void SetEnabling();
    void DrawPreview();
    bool InsidePreview(POINT point) const;
    int SpinPos(int id) const;

    int m_nDragging = 0;
    int m_nInitialized = 0;
    class CGroovePreview* m_preview = nullptr;
    KeptPicture m_groove;
};
