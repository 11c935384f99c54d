/*
 * Holds four pages in one frame, shows one at a time, and passes the host's get and set calls on
 * to the page concerned. OnInitDialog creates the page windows hidden and then shows the light
 * page; from there the radio buttons or ChangeSubDlg switch through ShowPage. OnButtonUpdate turns
 * the checked radio button into a key and sends it with SendRequest. The page objects are
 * module-level, so OnDestroy ends their windows but not the objects.
 */
#include "CDlgScene.h"

#include <algorithm>
#include <cstring>

#include "CButton.h"
#include "CDlgBackground.h"
#include "CDlgGlare.h"
#include "CDlgLight.h"
#include "CDlgShadow.h"
#include "StageIds.h"

BEGIN_MESSAGE_MAP(CDlgScene, CRemoteDialog)
ON_BN_CLICKED(IDC_BUTTON_UPDATE, &CDlgScene::OnButtonUpdate)
ON_BN_CLICKED(IDC_RADIO_LIGHT, &CDlgScene::OnRadioLight)
ON_BN_CLICKED(IDC_RADIO_SHADOW, &CDlgScene::OnRadioShadow)
ON_BN_CLICKED(IDC_RADIO_BACKGROUND, &CDlgScene::OnRadioBackground)
ON_BN_CLICKED(IDC_RADIO_GLARE, &CDlgScene::OnRadioGlare)
ON_WM_PAINT()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// One set of pages serves every CDlgScene, and the accessors below hand out these same objects,
// whether or not their windows exist.
CDlgLight g_lightPage;
CDlgShadow g_shadowPage;
CDlgBackground g_backgroundPage;
CDlgGlare g_glarePage;

}  // namespace

CDlgLight& SceneLightPage() { return g_lightPage; }
CDlgShadow& SceneShadowPage() { return g_shadowPage; }
CDlgBackground& SceneBackgroundPage() { return g_backgroundPage; }
CDlgGlare& SceneGlarePage() { return g_glarePage; }

CDlgScene::CDlgScene(CWnd* parent) : CRemoteDialog(IDD_SCENE, parent) {}

CDlgScene::CDlgScene(CWnd* host, UINT message)
    : CRemoteDialog(IDD_SCENE, host, message, "DDScene.ini")
{
}

CDlgScene::~CDlgScene() = default;

BOOL CDlgScene::Create() { return CreateRemote(); }

void CDlgScene::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

void CDlgScene::PlacePage(CDialog& page, UINT pageId)
{
    CWnd* frame = GetDlgItem(IDC_PAGE_FRAME);
    if (!frame) return;
    // The page becomes a child of the frame, not of the dialog, so the position below is in the
    // frame's client coordinates. If creation fails the page simply has no window, which ShowPage
    // allows for.
    if (!page.Create(pageId, frame)) return;
    RECT box;
    RECT inner;
    frame->GetClientRect(&box);
    page.GetClientRect(&inner);
    const int x = ((box.right - box.left) - (inner.right - inner.left)) / 2;
    const int caption = static_cast<int>(GetSystemMetrics(SM_CYCAPTION) * 1.5);
    // Centres the page vertically but never lower than one and a half caption heights. With a
    // caption of 20 the limit is 30: in a frame 300 high, a page of 200 would centre at 50 and
    // goes to 30, while a page of 260 centres at 20 and stays there.
    const int y = std::min(caption, ((box.bottom - box.top) - (inner.bottom - inner.top)) / 2);
    // SWP_NOSIZE makes the two zero sizes ignored, and the page stays hidden until ShowPage picks
    // it.
    page.SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_HIDEWINDOW);
}

BOOL CDlgScene::OnInitDialog()
{
    CRemoteDialog::OnInitDialog();
    PlacePage(g_lightPage, IDD_SCENE_LIGHT);
    PlacePage(g_shadowPage, IDD_SCENE_SHADOW);
    PlacePage(g_backgroundPage, IDD_SCENE_BACKGROUND);
    PlacePage(g_glarePage, IDD_SCENE_GLARE);
    CheckDlgButton(IDC_RADIO_LIGHT, BST_CHECKED);
    // Checking the radio button from code triggers no click handler, so the page has to be shown
    // explicitly.
    ShowPage(&g_lightPage, "光源");
    LoadParameter();
    if (CWnd* close = GetDlgItem(IDOK)) close->ShowWindow(SW_HIDE);
    return TRUE;
}

void CDlgScene::ShowPage(CDialog* page, const char* title)
{
    // Hiding all four first means the caller need not know which page was showing. Pages without a
    // window are skipped.
    for (CDialog* each :
         {static_cast<CDialog*>(&g_lightPage), static_cast<CDialog*>(&g_shadowPage),
          static_cast<CDialog*>(&g_backgroundPage), static_cast<CDialog*>(&g_glarePage)})
        if (each->GetWidget()) each->ShowWindow(SW_HIDE);
    if (page && page->GetWidget()) page->ShowWindow(SW_SHOW);
    SetDlgItemText(IDC_PAGE_FRAME, title);
    Invalidate(TRUE);
}

// Switches the view without touching the radio buttons. OnButtonUpdate goes by those buttons, so
// the key it sends does not follow a page chosen here. An unknown id keeps the current page and
// just repaints.
void CDlgScene::ChangeSubDlg(UINT pageId)
{
    switch (pageId) {
        case IDD_SCENE_LIGHT:
            ShowPage(&g_lightPage, "光源");
            break;
        case IDD_SCENE_SHADOW:
            ShowPage(&g_shadowPage, "影");
            break;
        case IDD_SCENE_BACKGROUND:
            ShowPage(&g_backgroundPage, "ﾄﾞｰﾑ");
            break;
        case IDD_SCENE_GLARE:
            ShowPage(&g_glarePage, "きらめき");
            break;
        default:
            Invalidate(TRUE);
            break;
    }
}

void CDlgScene::OnRadioLight() { ShowPage(&g_lightPage, "光源"); }
void CDlgScene::OnRadioShadow() { ShowPage(&g_shadowPage, "影"); }
void CDlgScene::OnRadioBackground() { ShowPage(&g_backgroundPage, "ﾄﾞｰﾑ"); }
void CDlgScene::OnRadioGlare() { ShowPage(&g_glarePage, "きらめき"); }

void CDlgScene::OnPaint() {}

void CDlgScene::RunUpdate() { OnButtonUpdate(); }

void CDlgScene::OnButtonUpdate()
{
    char key[64] = "";
    const struct {
        int id;
        const char* key;
    } order[] = {{IDC_RADIO_LIGHT, "light"},
                 {IDC_RADIO_SHADOW, "shadow"},
                 {IDC_RADIO_GLARE, "glare"},
                 {IDC_RADIO_BACKGROUND, "background"}};
    // With no radio button checked the key stays empty and the request is still sent. A new key
    // must fit the 64-byte buffer with its terminator, as strcpy does not check the length.
    for (const auto& each : order)
        if (IsDlgButtonChecked(each.id)) std::strcpy(key, each.key);
    SendRequest(key);
}

void CDlgScene::OnDestroy()
{
    // The base class runs while the page windows still exist. Destroying them afterwards leads
    // each page to its own OnDestroy, where the light page, for one, frees its preview; PlacePage
    // can create the windows anew later.
    CRemoteDialog::OnDestroy();
    g_lightPage.DestroyWindow();
    g_shadowPage.DestroyWindow();
    g_glarePage.DestroyWindow();
    g_backgroundPage.DestroyWindow();
}

// The index is ignored, as there is a single light. Reading it needs no window, because the page
// copies it from its module-level record.
void CDlgScene::GetLight(int, FZLight& light) { g_lightPage.GetLight(light); }
void CDlgScene::SetLight(int, FZLight& light) { g_lightPage.SetLight(light); }
void CDlgScene::GetShadow(FZShadowEx& shadow) { g_shadowPage.GetShadow(shadow); }
void CDlgScene::SetShadow(FZShadowEx& shadow) { g_shadowPage.SetShadow(shadow); }
void CDlgScene::GetPartBaseZ(float& z) { g_shadowPage.GetPartBaseZ(z); }
void CDlgScene::SetPartBaseZ(float z) { g_shadowPage.SetPartBaseZ(z); }
void CDlgScene::GetBackground(FZBackgroundEx& background)
{
    g_backgroundPage.GetBackground(background);
}
void CDlgScene::SetBackground(FZBackgroundEx& background)
{
    g_backgroundPage.SetBackground(background);
}
// Apart from the colour, these values come from the page's controls, so they can be read only
// while the glare page has its window.
void CDlgScene::GetGlare(FZGlare& glare) { g_glarePage.GetGlare(glare); }
void CDlgScene::SetGlare(FZGlare& glare) { g_glarePage.SetGlare(glare); }
