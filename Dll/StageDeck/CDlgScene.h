// CDlgScene: the scene remote "ｼｰﾝ ﾘﾓｺﾝ" (dialog 6000). Four radio buttons choose one of the
// module-level pages (light, shadow, background dome, glare) shown inside the group box; "更新" and
// Space send the host the chosen page's key, and the host pulls that page's record back through
// the record operations here.
#pragma once

#include "CRemoteDialog.h"

class FZLight;
class FZShadowEx;
class FZBackgroundEx;
class FZGlare;
class CDlgLight;
class CDlgShadow;
class CDlgBackground;
class CDlgGlare;

// The four pages, built when the library is loaded; each window of the remote creates their
// windows.
CDlgLight& SceneLightPage();
CDlgShadow& SceneShadowPage();
CDlgBackground& SceneBackgroundPage();
CDlgGlare& SceneGlarePage();

class __attribute__((visibility("default"))) CDlgScene : public CRemoteDialog {
public:
    explicit CDlgScene(CWnd* parent);
    CDlgScene(CWnd* host, UINT message);
    ~CDlgScene() override;

    BOOL Create();

    void GetLight(int index, FZLight& light);
    void SetLight(int index, FZLight& light);
    void GetShadow(FZShadowEx& shadow);
    void SetShadow(FZShadowEx& shadow);
    void GetPartBaseZ(float& z);
    void SetPartBaseZ(float z);
    void GetBackground(FZBackgroundEx& background);
    void SetBackground(FZBackgroundEx& background);
    void GetGlare(FZGlare& glare);
    void SetGlare(FZGlare& glare);

    // Shows the page of a page dialog id (6001 to 6004); any other id only invalidates the window.
    void ChangeSubDlg(UINT pageId);
    void RunUpdate() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnButtonUpdate();
    void OnRadioLight();
    void OnRadioShadow();
    void OnRadioBackground();
    void OnRadioGlare();
    void OnPaint();
    void OnDestroy();

    DECLARE_MESSAGE_MAP()

private:
    void ShowPage(CDialog* page, const char* title);
    void PlacePage(CDialog& page, UINT pageId);
};
