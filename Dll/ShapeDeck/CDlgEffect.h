// CDlgEffect: the modeling remote "ﾓﾃﾞﾘﾝｸﾞ ﾘﾓｺﾝ" (dialog 7000). Four push-like radio buttons choose
// a menu group, whose menu page (inside frame 7111) chooses one of 27 functions; the function's
// effect page is shown inside group box 7001, whose caption names the function. "更新" and Space
// send the host the request key the caption maps to; the five direct buttons send their fixed
// keys. The host then pulls the parameters with the fill routines below, which forward to the
// owning page's slot. The sample picture (frame 7020) is drawn by the sample's operations,
// registered beside the window (EffectSample).
#pragma once

#include "CRemoteDialog.h"
#include "ShapeDeckRecords.h"

class CEffectPage;
class CDlgEffect;
class FZScene;

// The sample picture's operations, registered once by the sample's source when the library loads
// (RegisterEffectSample). Without them the window works without a sample picture.
struct EffectSample {
    // End of the window's start-up: build the sample scene (window.m_pSampleScene) and draw it.
    void (*create)(CDlgEffect& window);
    // "ｻﾝﾌﾟﾙ表示": apply the current function to a fresh sample and draw it.
    void (*draw)(CDlgEffect& window);
    // Paint and ReDraw: draw the rendered scene into frame 7020.
    void (*redraw)(CDlgEffect& window);
    // First thing of the destroy handler: delete the scene and set the pointer to null.
    void (*destroy)(CDlgEffect& window);
};
void RegisterEffectSample(const EffectSample* sample);

// One function of the remote: its effect page, its name (the caption of group box 7001), its
// menu group (0 立体, 1 平面, 2 表面, 3 特殊) and its request key (null where the page's mode
// chooses the key).
struct EffectFunction {
    UINT pageId;
    const char* name;
    int group;
    const char* key;
};
// The 27 functions in page-id order (the order the pages are created in).
const EffectFunction* EffectFunctions(int& count);

class __attribute__((visibility("default"))) CDlgEffect : public CRemoteDialog {
public:
    explicit CDlgEffect(CWnd* parent);
    CDlgEffect(CWnd* host, UINT message);
    ~CDlgEffect() override;

    BOOL Create();

    void GetEffect(FZEffectAffin& record);
    void GetEffect(FZEffectBaloon& record);
    void GetEffect(FZEffectBar& record);
    void GetEffect(FZEffectBeads& record);
    void GetEffect(FZEffectCellPattern& record);
    void GetEffect(FZEffectColor2Rate& record);
    void GetEffect(FZEffectColor2Z& record);
    void GetEffect(FZEffectConvex& record);
    void GetEffectCut(float& depth, float& direction, float& tilt);
    void GetEffect(FZEffectNamerakaAndDekoboko& record);
    void GetEffect(FZEffectBend& record);
    void GetEffect(FZEffectHole& record);
    void GetEffect(FZEffectMetaball& record);
    void GetEffect(FZEffectMotionBlur& record);
    void GetEffect(FZEffectNet& record);
    void GetEffect(FZEffectOutline3D& record);
    void GetEffect(FZEffectOutlineBokashi& record);
    void GetEffect(FZEffectOutlineExtract& record);
    void GetEffectOutlineFatten(int& width);
    void GetEffectOutlineJag(int& size, float& strength);
    void GetEffect(FZEffectOutlineRound& record);
    void GetEffectOutlineThin(int& width);
    void GetEffect(FZEffectPerspective& record);
    void GetEffect(FZEffectPolygon& record);
    void GetEffect(FZEffectProjection& record);
    void GetEffect(FZEffectPutOn& record);
    void GetEffect(FZEffectSandSlide& record);
    void GetEffect(FZEffectSphereBlock& record);
    void GetEffectSuji(FZEffectSuji& record);
    void GetEffect(FZEffectTwist& record);
    void GetEffect(FZEffectZarazara& record);

    // Shows menu page 7030..7033 (none for any other id) and repaints.
    void ChangeMenuDlg(int menuPageId);
    // Shows the effect page of a function and names it in the caption (Algorithms of the window).
    void ChangeSubMenuDlg(int effectPageId);
    // Sends the key of the function the caption names.
    void Update();
    // Sends any key as Update does; the host's result, or 0 without a host.
    int SendCommand(char* key);
    void DrawSampleImage();
    void ReDraw();
    void RunUpdate() override;
    // Space runs Update, except inside a page that leaves Space to its focused control.
    BOOL PreTranslateMessage(MSG* msg) override;

    // Owned; made by the sample's create operation, deleted by its destroy operation.
    FZScene* m_pSampleScene = nullptr;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnButtonUpdate();
    void OnButtonSampleImage();
    void OnButtonFlat();
    void OnButtonReverseX();
    void OnButtonReverseY();
    void OnButtonReverseZ();
    void OnButtonBaloon();
    void OnRadioMenu3d();
    void OnRadioMenu2d();
    void OnRadioMenuSurface();
    void OnRadioMenuSpecial();
    LRESULT OnChangeSubMenu(WPARAM wParam, LPARAM id);
    LRESULT OnSubDialogKeyDown(WPARAM wParam, LPARAM key);
    void OnPaint();
    void OnDestroy();

    DECLARE_MESSAGE_MAP()

private:
    // The key of the current function into key (64 bytes), the empty text when none matches.
    void CurrentKey(char* key) const;
    CEffectPage* Page(UINT pageId) const;
};
