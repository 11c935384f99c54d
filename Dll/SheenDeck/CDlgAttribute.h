// CDlgAttribute: the texture remote control "質感 ﾘﾓｺﾝ". It edits one surface texture record and a
// colour-bind flag with eleven bars, colour swatches, random colours and three parameter dialogs,
// shows the texture on a rendered sample, loads and saves texture files and asks the host to
// apply the texture (a request without key). The host pulls the record through the C interface.
#pragma once

#include "CRemoteDialog.h"
#include "FZAttributeEx.h"
#include "FZAttributeSample.h"

class CScrollBar;

class __attribute__((visibility("default"))) CDlgAttribute : public CRemoteDialog {
public:
    explicit CDlgAttribute(CWnd* parent);
    CDlgAttribute(CWnd* host, UINT message);
    ~CDlgAttribute() override;

    BOOL Create();
    void GetAttribute(FZAttributeEx& out) const { out = m_attribute; }
    void SetAttribute(const FZAttributeEx& in) { m_attribute = in; }
    int GetColorBind() const { return m_nColorBind; }
    void SetColorBind(int bind) { m_nColorBind = bind; }
    void UpdatePanelView();
    // Stores one value by code (0-2 colour bytes, 3 ambient, 4 diffuse, 5 strength, 6 spread,
    // 7 transparency, 8 refraction, 9 emission, 10 reflection).
    void GetAttributeFromControl(int code, float value);

    int LoadAttributeFile(const char* path);
    int SaveAttributeFile(const char* path);
    // The random-type menu at a screen point.
    void RandomButtonSubMenu(POINT screen);

    int GetRandomColorType() const { return m_nRandomColorType; }
    int GetSampleShape() const { return m_nSampleShape; }
    const FZAttributeSample& GetSample() const { return m_sample; }
    void RunUpdate() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    void UpdateControlsFromAttribute();
    void SetColorControlsOnOff();
    // The ",,," buttons follow their check boxes and the transparency at once, not only on the
    // next message that passes the window.
    void EnableParameterButtons();
    void ReDraw();
    void DrawColorPallete();
    void DrawHighlightColorPallete();

    void OnButtonColor();
    void OnButtonHighlightColor();
    void OnButtonColorRandom();
    void OnButtonColorRandomType();
    void OnCheckAnisotropic();
    void OnCheckRainbowHighlight();
    void OnCheckHighlightSmooth();
    void OnCheckColorTransparency();
    void OnButtonAnisotropicParameter();
    void OnButtonRainbowHighlightParameter();
    void OnButtonTransparencyParameter();
    void OnButtonSampleShapeNext();
    void OnButtonSampleShapePrevious();
    void OnButtonLoad();
    void OnButtonSave();
    void OnButtonUpdate();
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    void OnPaint();
    void OnDestroy();

    DECLARE_MESSAGE_MAP()

private:
    void SetBar(int id, int pos);
    void EnableControl(int id, bool enable);
    template <class Dialog>
    void RunParameterDialog();

    FZAttributeEx m_attribute;
    int m_nColorBind = 0;
    int m_nRandomColorType = 0;
    FZAttributeSample m_sample;
    int m_nSampleShape = 1;
    class CRandomButton* m_randomButton = nullptr;
};
