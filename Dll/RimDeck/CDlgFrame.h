// CDlgFrame: the modal dialog "枠の作成" (template 3000). The user picks the frame type, the band
// width and whether the base sheet is clipped to the frame, edits the type's cross-section on its
// page and watches a preview of the frame built for the sheet the record names (Set before the
// run gives the document's), scaled down to the preview. The object outlives its
// windows: the record, the 即時表示 state and every page's own values carry over from one run to
// the next, after OK and after Cancel alike (the record is read from the controls whenever the
// window goes).
#pragma once

#include "CDialog.h"
#include "CDlgTypeBar.h"
#include "CDlgTypeFrame.h"
#include "CDlgTypeTest.h"
#include "CDlgTypeTube.h"
#include "CDlgTypeTwist.h"
#include "FZCreateFrame.h"

class FZScene;

class __attribute__((visibility("default"))) CDlgFrame : public CDialog {
public:
    explicit CDlgFrame(CWnd* parent = nullptr);
    ~CDlgFrame() override;

    void Get(FZCreateFrame& out);
    void Set(FZCreateFrame& in);
    // Shows the record's type, width, sub-pixel count and clip flag, and the 即時表示 state.
    void SetControlsByFrame(FZCreateFrame frame);
    // Reads the type, width, sub-pixel count and clip flag, and the chosen type's block from its
    // page; the other blocks keep their values.
    void GetFrameByControls(FZCreateFrame& out);
    // Hides the pages and shows the one of template pageTemplate (none for another value).
    void ChangeSubDlg(int pageTemplate);
    // Builds the controls' frame on the preview scene and draws it.
    void RedrawSample();

    // For the tests and the screenshot: the pages and the preview scene.
    CDlgTypeTube& TubePage() { return m_tubePage; }
    CDlgTypeBar& BarPage() { return m_barPage; }
    CDlgTypeTwist& TwistPage() { return m_twistPage; }
    CDlgTypeFrame& FramePage() { return m_framePage; }
    const FZScene* PreviewScene() const { return m_scene; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;
    void OnButtonDrawSample();
    void OnCheckMountInFrame();
    void OnCheckRealtimeDisplay();
    void OnDestroy();
    LRESULT OnFromSubDialog(WPARAM what, LPARAM);
    void OnPaint();
    void OnRadioTypeBar();
    void OnRadioTypeFrame();
    void OnRadioTypeTest();
    void OnRadioTypeTube();
    void OnRadioTypeTwist();
    void OnUpdateEditNumSubPixels();
    void OnUpdateEditWidth();

    DECLARE_MESSAGE_MAP()

private:
    void PlacePage(CDialog& page, UINT pageTemplate);
    void ShowTypePage(int pageTemplate);
    bool Realtime() const;
    // The enabled states PreTranslateMessage keeps: ｻﾝﾌﾟﾙ表示 without 即時表示, the width without
    // 棒.
    void UpdateControlStates();

    CDlgTypeFrame m_framePage;
    CDlgTypeTube m_tubePage;
    CDlgTypeBar m_barPage;
    CDlgTypeTwist m_twistPage;
    CDlgTypeTest m_testPage;
    FZCreateFrame m_frame;
    CWnd* m_preview = nullptr;
    FZScene* m_scene = nullptr;
    int m_realtime = 1;
    int m_initialised = 0;
};
