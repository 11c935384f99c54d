// StageDeck's C interface over its one remote object, and the templates of the remote and its
// pages.
#include "StageDeck.h"

#include "CDlgScene.h"
#include "DialogModule.h"
#include "DialogTemplate.h"
#include "StageIds.h"

namespace {

// The single remote that all the DDScene functions below share. Because it is one per loaded
// library, two hosts in one process would be working on the same window.
DialogModule<CDlgScene> g_module;

// Auto radio buttons clear one another within a group, and a group runs from an item with WS_GROUP
// to the next such item. The order of the tables below therefore decides which radios exclude each
// other.
constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
constexpr DWORD kBar = SBS_HORZ | WS_TABSTOP;
// UDS_AUTOBUDDY pairs a spin with the control just before it, and UDS_SETBUDDYINT writes the
// position into that control. Each UpDown item must therefore stay directly behind its Edit item.
constexpr DWORD kSpin = UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_TABSTOP;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
// An owner-drawn button paints nothing by itself; its page draws it on WM_DRAWITEM, as
// CDlgShadow::OnDrawItem does.
constexpr DWORD kSwatch = BS_OWNERDRAW | WS_TABSTOP;
constexpr const char* kFont = "ＭＳ Ｐゴシック";

// Each row gives kind, id, caption, left, top, width, height and style. "更新" is the default
// button, so Enter presses it rather than "閉じる", which carries IDOK, unless another push button
// has the focus. The frame of 192 by 196 units has to hold the largest page, 182 by 172.
constexpr DialogItem kSceneItems[] = {
    {DialogItemKind::Button, IDC_RADIO_LIGHT, "光源", 6, 4, 36, 10, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_RADIO_SHADOW, "影", 46, 4, 30, 10, kRadio},
    {DialogItemKind::Button, IDC_RADIO_BACKGROUND, "ﾄﾞｰﾑ", 80, 4, 36, 10, kRadio},
    {DialogItemKind::Button, IDC_RADIO_GLARE, "きらめき", 120, 4, 46, 10, kRadio},
    {DialogItemKind::Button, IDC_PAGE_FRAME, "", 4, 16, 192, 196, BS_GROUPBOX},
    {DialogItemKind::Button, IDC_BUTTON_UPDATE, "更新", 110, 216, 40, 14,
     BS_DEFPUSHBUTTON | WS_TABSTOP},
    {DialogItemKind::Button, IDOK, "閉じる", 154, 216, 40, 14, kButton},
};

// Id -1 marks a label that no code needs to find; anything looked up with GetDlgItem needs an id
// of its own.
constexpr DialogItem kLightItems[] = {
    {DialogItemKind::Static, -1, "明るさ", 4, 6, 30, 8, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_LIGHT_BRIGHTNESS, "", 36, 4, 140, 10, kBar},
    {DialogItemKind::Static, IDC_LIGHT_PREVIEW, "", 30, 20, 120, 100, SS_BLACKFRAME},
};

// The distance edit comes right before its spin, which makes it the spin's buddy and the field
// that shows its number.
constexpr DialogItem kShadowItems[] = {
    {DialogItemKind::Static, -1, "濃さ", 4, 6, 44, 8, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_SHADOW_DENSITY, "", 50, 4, 120, 10, kBar},
    {DialogItemKind::Static, -1, "柔らかさ", 4, 22, 44, 8, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_SHADOW_SOFTNESS, "", 50, 20, 120, 10, kBar},
    {DialogItemKind::Button, IDC_SHADOW_COLOR, "色", 4, 38, 50, 16, kSwatch},
    {DialogItemKind::Static, -1, "ﾊﾟｰﾂと台紙の距離", 4, 64, 80, 8, SS_LEFT},
    {DialogItemKind::Edit, IDC_SHADOW_DISTANCE, "", 86, 62, 40, 12, kEdit},
    {DialogItemKind::UpDown, IDC_SHADOW_DISTANCE_SPIN, "", 126, 62, 10, 12, kSpin},
};

// Holds two radio groups, gradation or image and the X, Y, Z axis. WS_GROUP on the boundary bar
// ends the axis group; new radios placed after it would need a group start of their own.
constexpr DialogItem kBackgroundItems[] = {
    {DialogItemKind::Button, IDC_BG_GRADATION, "ｸﾞﾗﾃﾞｰｼｮﾝ", 4, 2, 52, 10, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_BG_IMAGE, "画像", 96, 2, 40, 10, kRadio},
    {DialogItemKind::Button, -1, "方向", 2, 12, 88, 40, BS_GROUPBOX},
    {DialogItemKind::Button, IDC_BG_AXIS_X, "X (左右)", 6, 23, 42, 8, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_BG_AXIS_Y, "Y (上下)", 6, 32, 42, 8, kRadio},
    {DialogItemKind::Button, IDC_BG_AXIS_Z, "Z (前後)", 6, 41, 42, 8, kRadio},
    {DialogItemKind::Static, -1, "境界", 4, 54, 40, 8, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_BG_BOUNDARY, "", 4, 63, 84, 10, kBar | WS_GROUP},
    {DialogItemKind::Static, -1, "混ざり具合", 4, 75, 50, 8, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_BG_BLEND, "", 4, 84, 84, 10, kBar},
    {DialogItemKind::Button, IDC_BG_COLOR1, "色1", 4, 98, 40, 14, kSwatch},
    {DialogItemKind::Button, IDC_BG_COLOR2, "色2", 48, 98, 40, 14, kSwatch},
    {DialogItemKind::Static, -1, "ｽｹｰﾙ", 96, 14, 40, 8, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_BG_SCALE, "", 96, 23, 82, 10, kBar},
    {DialogItemKind::Static, -1, "ﾎﾞｶｼ具合", 96, 37, 50, 8, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_BG_BLUR, "", 96, 46, 82, 10, kBar},
    {DialogItemKind::Button, IDC_BG_FILE, "画像ﾌｧｲﾙ", 96, 60, 82, 13, kButton},
    {DialogItemKind::Button, IDC_BG_CLIPBOARD, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ", 96, 75, 82, 13, kButton},
    {DialogItemKind::Button, IDC_BG_PICKER, "画像ﾘｽﾄ", 96, 90, 82, 13, kButton},
    {DialogItemKind::Static, -1, "距離", 4, 118, 24, 8, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_BG_DISTANCE, "", 4, 128, 84, 10, kBar},
    {DialogItemKind::Static, IDC_BG_PREVIEW, "", 100, 106, 74, 64, SS_BLACKFRAME},
};

// The type and colour radios form separate groups, closed by WS_GROUP on the size box and on the
// colour button. IDC_GLARE_BLOW is hidden by WS_NOTVISIBLE but remains a member of the type group.
constexpr DialogItem kGlareItems[] = {
    {DialogItemKind::Button, -1, "ﾀｲﾌﾟ", 2, 0, 64, 46, BS_GROUPBOX},
    {DialogItemKind::Button, IDC_GLARE_NONE, "きらめきなし", 6, 11, 56, 10, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_GLARE_CIRCLE, "円", 6, 21, 22, 10, kRadio},
    {DialogItemKind::Button, IDC_GLARE_STAR, "星型", 6, 31, 28, 10, kRadio},
    {DialogItemKind::Button, IDC_GLARE_BLOW, "ﾌﾞﾛｰ", 6, 42, 28, 10, kRadio | WS_NOTVISIBLE},
    {DialogItemKind::Static, -1, "ｻｲｽﾞ", 72, 8, 30, 8, SS_LEFT},
    {DialogItemKind::Edit, IDC_GLARE_SIZE, "", 104, 6, 36, 12, kEdit | WS_GROUP},
    {DialogItemKind::UpDown, IDC_GLARE_SIZE_SPIN, "", 140, 6, 10, 12, kSpin},
    {DialogItemKind::Static, -1, "間隔", 72, 24, 30, 8, SS_LEFT},
    {DialogItemKind::Edit, IDC_GLARE_INTERVAL, "", 104, 22, 36, 12, kEdit},
    {DialogItemKind::UpDown, IDC_GLARE_INTERVAL_SPIN, "", 140, 22, 10, 12, kSpin},
    {DialogItemKind::Static, -1, "感度", 4, 54, 34, 8, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_GLARE_SENSITIVITY, "", 40, 52, 110, 10, kBar},
    {DialogItemKind::Static, -1, "明るさ", 4, 68, 34, 8, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_GLARE_BRIGHTNESS, "", 40, 66, 110, 10, kBar},
    {DialogItemKind::Button, -1, "色", 2, 78, 64, 37, BS_GROUPBOX},
    {DialogItemKind::Button, IDC_GLARE_AUTO, "自動", 6, 89, 28, 8, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_GLARE_SINGLE, "単一色", 6, 97, 34, 8, kRadio},
    {DialogItemKind::Button, IDC_GLARE_RAINBOW, "虹色", 6, 105, 28, 8, kRadio},
    {DialogItemKind::Button, IDC_GLARE_COLOR, "色", 74, 90, 40, 16, kSwatch | WS_GROUP},
    {DialogItemKind::Static, IDC_GLARE_CORNERS_LABEL, "角の数", 4, 124, 40, 8, SS_LEFT},
    {DialogItemKind::Edit, IDC_GLARE_CORNERS, "", 50, 122, 36, 12, kEdit},
    {DialogItemKind::UpDown, IDC_GLARE_CORNERS_SPIN, "", 86, 122, 10, 12, kSpin},
    {DialogItemKind::Static, IDC_GLARE_CORNER_WIDTH_LABEL, "角の幅", 4, 140, 40, 8, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_GLARE_CORNER_WIDTH, "", 50, 138, 100, 10, kBar},
};

// Takes the array by reference so that its length is deduced: adding a row updates the count, and
// passing a plain pointer does not compile.
template <size_t N>
constexpr int Count(const DialogItem (&)[N])
{
    return static_cast<int>(N);
}

// The remote is a captioned popup, while the four pages are WS_CHILD windows without a title,
// since they are shown inside its frame. The entries point at the tables above, which last as long
// as the library.
constexpr DialogTemplate kTemplates[] = {
    {static_cast<int>(IDD_SCENE), "ｼｰﾝ ﾘﾓｺﾝ", 200, 234,
     WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, kFont, 9, kSceneItems,
     Count(kSceneItems)},
    {static_cast<int>(IDD_SCENE_LIGHT), nullptr, 180, 124, WS_CHILD, kFont, 9, kLightItems,
     Count(kLightItems)},
    {static_cast<int>(IDD_SCENE_SHADOW), nullptr, 180, 80, WS_CHILD, kFont, 9, kShadowItems,
     Count(kShadowItems)},
    {static_cast<int>(IDD_SCENE_BACKGROUND), nullptr, 182, 172, WS_CHILD, kFont, 9,
     kBackgroundItems, Count(kBackgroundItems)},
    {static_cast<int>(IDD_SCENE_GLARE), nullptr, 160, 152, WS_CHILD, kFont, 9, kGlareItems,
     Count(kGlareItems)},
};

// Built while the library loads, so the templates are registered before a host can call
// DDScene_Open.
const DialogTemplateRegistration g_templates(kTemplates, static_cast<int>(sizeof(kTemplates) /
                                                                          sizeof(kTemplates[0])));

}  // namespace

// Exported under its plain C name and looked up as a string, as the screenshot test does. A
// changed name or signature here is not noticed by the compiler on the caller's side.
BOOL DDScene_Open(CWnd* host, UINT message)
{
    // The remote is handed to g_module before its window is created, so Create runs on the object
    // the module holds.
    g_module.Replace(new CDlgScene(host, message));
    return g_module.Object()->Create();
}

void DDScene_Close() { g_module.Close(); }

void DDScene_ShowWindow(int command) { g_module.ShowWindow(command); }

int DDScene_GetShow() { return g_module.GetShow(); }

void DDScene_SetTitle(const char* text) { g_module.SetTitle(text); }

void DDScene_GetLight(int index, FZLight& light)
{
    // Live() gives null while there is no window. The caller's record then keeps its old contents,
    // with nothing to report that no values were read; the other getters that fill a reference
    // behave the same way.
    if (CDlgScene* scene = g_module.Live()) scene->GetLight(index, light);
}

void DDScene_SetLight(int index, FZLight& light)
{
    if (CDlgScene* scene = g_module.Live()) scene->SetLight(index, light);
}

void DDScene_GetShadow(FZShadowEx& shadow)
{
    if (CDlgScene* scene = g_module.Live()) scene->GetShadow(shadow);
}

void DDScene_SetShadow(FZShadowEx& shadow)
{
    if (CDlgScene* scene = g_module.Live()) scene->SetShadow(shadow);
}

// The distance is not among the values CDlgShadow::GetShadow writes, so a host that wants the
// whole shadow page needs this call besides DDScene_GetShadow.
void DDScene_GetPartBaseZ(float& z)
{
    if (CDlgScene* scene = g_module.Live()) scene->GetPartBaseZ(z);
}

void DDScene_SetPartBaseZ(float z)
{
    // The shadow page holds whole distances from 1 to 999, so a value pushed here need not come
    // back unchanged: 0 returns as 1.
    if (CDlgScene* scene = g_module.Live()) scene->SetPartBaseZ(z);
}

void DDScene_GetBackground(FZBackgroundEx& background)
{
    if (CDlgScene* scene = g_module.Live()) scene->GetBackground(background);
}

void DDScene_SetBackground(FZBackgroundEx& background)
{
    if (CDlgScene* scene = g_module.Live()) scene->SetBackground(background);
}

void DDScene_GetGlare(FZGlare& glare)
{
    if (CDlgScene* scene = g_module.Live()) scene->GetGlare(glare);
}

void DDScene_SetGlare(FZGlare& glare)
{
    // As with the other setters, a record pushed while there is no window is dropped, not kept for
    // later. The host has to push again after opening the remote.
    if (CDlgScene* scene = g_module.Live()) scene->SetGlare(glare);
}
