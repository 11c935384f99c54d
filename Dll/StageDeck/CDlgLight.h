// CDlgLight: the light page of the scene remote (dialog 6001). The light record lives at module
// level and outlasts the page's windows; the brightness bar sets its intensity and a press or drag
// on the hemisphere preview sets its direction.
#pragma once

#include "CRemoteDialog.h"
#include "FZLight.h"
#include "KeptPicture.h"

// The light the page edits: all zero until the host pushes one.
FZLight& SceneLight();

class __attribute__((visibility("default"))) CDlgLight : public CRemotePage {
public:
    CDlgLight();
    ~CDlgLight() override;

    void GetLight(FZLight& out) const;
    void SetLight(const FZLight& light);
    // Draws the hemisphere and the light's knob into the preview static.
    // Draws the light picture anew and shows it: for a change of the light.
    void DrawPreview();
    // The knob's centre in the preview for the current direction.
    POINT KnobPosition() const;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnPaint();
    void OnDestroy();
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);

    DECLARE_MESSAGE_MAP()

private:
    // point (page client coordinates) in the preview's own pixels; false outside it.
    bool ToPreview(CPoint point, int& px, int& py) const;
    void ApplyPoint(int px, int py);

    struct Preview {
        int width = 0;
        int height = 0;
        int cx = 0;
        int cy = 0;
        int radius = 0;
        KeptPicture picture;
    };
    Preview* m_preview = nullptr;
    int m_dragging = 0;
};
