/*
 * Runs the remote window that picks an effect and asks a host window to apply it. The radio
 * buttons swap one of four menus into a frame, a message carrying a page id swaps the matching
 * effect page into the function box, and the update button turns that choice into a key string for
 * the host. The box's caption is the record of the current choice: ChangeSubMenuDlg writes it and
 * CurrentKey looks it up in the function table. Settings do not travel with the key; the GetEffect
 * functions read them from the pages. The menus are file-level objects whose windows are made in
 * OnInitDialog and removed in OnDestroy.
 */
#include "CDlgEffect.h"

#include <algorithm>
#include <cstring>

#include "CButton.h"
#include "CDlgMenu2D.h"
#include "CDlgMenu3D.h"
#include "CDlgMenuSpecial.h"
#include "CDlgMenuSurface.h"
#include "CEffectPage.h"
#include "DialogTemplate.h"
#include "DllMessages.h"
#include "ShapeDeckIds.h"

BEGIN_MESSAGE_MAP(CDlgEffect, CRemoteDialog)
ON_BN_CLICKED(IDC_EFFECT_UPDATE, &CDlgEffect::OnButtonUpdate)
ON_BN_CLICKED(IDC_EFFECT_SAMPLE_BUTTON, &CDlgEffect::OnButtonSampleImage)
ON_BN_CLICKED(IDC_EFFECT_FLAT, &CDlgEffect::OnButtonFlat)
ON_BN_CLICKED(IDC_EFFECT_REVERSE_X, &CDlgEffect::OnButtonReverseX)
ON_BN_CLICKED(IDC_EFFECT_REVERSE_Y, &CDlgEffect::OnButtonReverseY)
ON_BN_CLICKED(IDC_EFFECT_REVERSE_Z, &CDlgEffect::OnButtonReverseZ)
ON_BN_CLICKED(IDC_EFFECT_SMOOTH, &CDlgEffect::OnButtonBaloon)
ON_BN_CLICKED(IDC_EFFECT_RADIO_3D, &CDlgEffect::OnRadioMenu3d)
ON_BN_CLICKED(IDC_EFFECT_RADIO_2D, &CDlgEffect::OnRadioMenu2d)
ON_BN_CLICKED(IDC_EFFECT_RADIO_SURFACE, &CDlgEffect::OnRadioMenuSurface)
ON_BN_CLICKED(IDC_EFFECT_RADIO_SPECIAL, &CDlgEffect::OnRadioMenuSpecial)
ON_MESSAGE(WM_CHANGE_SUBMENU, &CDlgEffect::OnChangeSubMenu)
ON_MESSAGE(WM_SUBDIALOG_KEYDOWN, &CDlgEffect::OnSubDialogKeyDown)
ON_WM_PAINT()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
// Auto radio buttons clear their neighbours themselves, but only within one group. WS_GROUP on the
// first radio opens the group and WS_GROUP on the update button closes it, so a new category radio
// has to sit between those two.
constexpr DWORD kGroupRadio = BS_AUTORADIOBUTTON | BS_PUSHLIKE | WS_TABSTOP;

// Each row gives x, y, width and height inside the 220 by 204 template below. The bottom buttons
// end at 186 + 14 = 200 and the rightmost at 182 + 34 = 216, which leaves a margin of 4 on both
// sides.
constexpr DialogItem kItems[] = {
    {DialogItemKind::Button, IDC_EFFECT_RADIO_3D, "立体", 4, 4, 36, 14, kGroupRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_EFFECT_RADIO_2D, "平面", 41, 4, 36, 14, kGroupRadio},
    {DialogItemKind::Button, IDC_EFFECT_RADIO_SURFACE, "表面", 78, 4, 36, 14, kGroupRadio},
    {DialogItemKind::Button, IDC_EFFECT_RADIO_SPECIAL, "特殊", 115, 4, 36, 14, kGroupRadio},
    {DialogItemKind::Static, IDC_EFFECT_MENU_FRAME, "", 4, 20, 152, 44, SS_ETCHEDFRAME},
    {DialogItemKind::Static, IDC_EFFECT_SAMPLE, "", 166, 4, 42, 48, SS_BLACKFRAME},
    {DialogItemKind::Button, IDC_EFFECT_SAMPLE_BUTTON, "ｻﾝﾌﾟﾙ表示", 160, 53, 54, 12, kButton},
    {DialogItemKind::Button, IDC_EFFECT_FUNCTION_BOX, "機能", 4, 66, 212, 116, BS_GROUPBOX},
    {DialogItemKind::Button, IDC_EFFECT_UPDATE, "更新", 4, 186, 36, 14,
     BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {DialogItemKind::Button, IDC_EFFECT_FLAT, "ﾌﾗｯﾄ", 46, 186, 32, 14, kButton},
    {DialogItemKind::Button, IDC_EFFECT_REVERSE_X, "横反転", 80, 186, 32, 14, kButton},
    {DialogItemKind::Button, IDC_EFFECT_REVERSE_Y, "縦反転", 114, 186, 32, 14, kButton},
    {DialogItemKind::Button, IDC_EFFECT_REVERSE_Z, "Z 反転", 148, 186, 32, 14, kButton},
    {DialogItemKind::Button, IDC_EFFECT_SMOOTH, "ｽﾑｰｽﾞ", 182, 186, 34, 14, kButton},
};

constexpr DialogTemplate kTemplate[] = {
    {static_cast<int>(IDD_EFFECT), "ﾓﾃﾞﾘﾝｸﾞ ﾘﾓｺﾝ", 220, 204,
     WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, "ＭＳ Ｐゴシック", 9, kItems,
     static_cast<int>(sizeof(kItems) / sizeof(kItems[0]))},
};

// The count must match the number of entries in kTemplate.
const DialogTemplateRegistration g_template(kTemplate, 1);

// In page-id order: the order in which the window creates the pages.
constexpr EffectFunction kFunctions[] = {
    {IDD_EFFECT_BALOON, "膨張", 0, "baloon"},
    {IDD_EFFECT_CONVEX, "ｽﾛｰﾌﾟ", 0, "convex"},
    {IDD_EFFECT_ZARAZARA, "ざらざら", 2, "zarazara"},
    {IDD_EFFECT_SAND_SLIDE, "砂山", 3, "sand_slide"},
    {IDD_EFFECT_OUTLINE, "輪郭ﾎﾞｶｼ", 1, "outline_bokasi"},
    {IDD_EFFECT_OUTLINE_RESHAPE, "輪郭加工", 1, nullptr},
    {IDD_EFFECT_CUT, "平面でｶｯﾄ", 0, "cut"},
    {IDD_EFFECT_SUJI, "ﾍｱﾗｲﾝ", 2, "suji"},
    {IDD_EFFECT_FIT_CURVE, "曲げる", 0, "fit_curve"},
    {IDD_EFFECT_PROJECTION, "ﾎﾟｯﾌﾟｱｯﾌﾟ", 0, "projection"},
    {IDD_EFFECT_MOTION_BLUR, "ﾓｰｼｮﾝﾌﾞﾛｰ", 1, "motion_blur"},
    {IDD_EFFECT_SPHERE_BLOCK, "ﾄﾞｯﾄﾊﾟﾀｰﾝ", 3, "sphere_block"},
    {IDD_EFFECT_COLOR2Z, "ﾏｯﾋﾟﾝｸﾞ", 2, nullptr},
    {IDD_EFFECT_AFFIN, "拡大/回転", 1, "affin"},
    {IDD_EFFECT_BAR, "棒", 3, "bar"},
    {IDD_EFFECT_PERSPECTIVE, "ﾊﾟｰｽ", 1, "perspective"},
    {IDD_EFFECT_BEADS, "芋虫", 0, "beads"},
    {IDD_EFFECT_HOLE, "穴", 2, "hole"},
    {IDD_EFFECT_TWIST, "ねじる", 0, "twist"},
    {IDD_EFFECT_OUTLINE_EXTRACT, "縁取り", 1, "outline_extract"},
    {IDD_EFFECT_METABALL, "ﾒﾀﾎﾞｰﾙ", 0, "metaball"},
    {IDD_EFFECT_PUT_ON, "載せる", 0, "puton"},
    {IDD_EFFECT_CELL_PATTERN, "敷石模様", 3, "cell_pattern"},
    {IDD_EFFECT_DEKOBOKO, "凸凹", 2, "dekoboko"},
    {IDD_EFFECT_OUTLINE3D, "立体縁取り", 0, "outline3d"},
    {IDD_EFFECT_NET, "金網", 3, "net"},
    {IDD_EFFECT_POLYGON, "ﾎﾟﾘｺﾞﾝ化", 3, "polygon"},
};
constexpr int kFunctionCount = static_cast<int>(sizeof(kFunctions) / sizeof(kFunctions[0]));
// Stops the build when a row is added or dropped without this number being revised.
static_assert(kFunctionCount == 27, "the remote offers 27 functions");

// Indexed by the mode of the outline reshape page, 0 to 4; mode 2, for example, selects
// "outline_reshape_thin".
const char* const kReshapeKeys[] = {"", "outline_reshape_fatten", "outline_reshape_thin",
                                    "outline_reshape_jag", "outline_reshape_round"};

CDlgMenu3D g_menu3d;
CDlgMenu2D g_menu2d;
CDlgMenuSurface g_menuSurface;
CDlgMenuSpecial g_menuSpecial;

// Runs parallel to kMenuIds: the same index must mean the same menu in both, and the loops over
// them count to a fixed 4.
CMenuPage* const kMenus[] = {&g_menu3d, &g_menu2d, &g_menuSurface, &g_menuSpecial};
constexpr UINT kMenuIds[] = {IDD_MENU_3D, IDD_MENU_2D, IDD_MENU_SURFACE, IDD_MENU_SPECIAL};

// Stays null until a sample is registered, so each use tests both this pointer and the callback it
// needs.
const EffectSample* g_sample = nullptr;

}  // namespace

// Keeps the pointer, not a copy, so the structure must outlive its use here. The create callback
// runs only in OnInitDialog, so a sample registered after that gets no create call for the window
// already open.
void RegisterEffectSample(const EffectSample* sample) { g_sample = sample; }

// The table is static, so the returned pointer stays valid and must not be freed.
const EffectFunction* EffectFunctions(int& count)
{
    count = kFunctionCount;
    return kFunctions;
}

CDlgEffect::CDlgEffect(CWnd* parent) : CRemoteDialog(IDD_EFFECT, parent) {}

CDlgEffect::CDlgEffect(CWnd* host, UINT message)
    : CRemoteDialog(IDD_EFFECT, host, message, "DDEffect.ini")
{
}

CDlgEffect::~CDlgEffect() = default;

BOOL CDlgEffect::Create() { return CreateRemote(); }

// Nothing is exchanged here because the settings are read from the pages on request.
void CDlgEffect::DoDataExchange(CDataExchange* dx) {}

// May give null, which is why each caller checks the result before using it.
CEffectPage* CDlgEffect::Page(UINT pageId) const { return EffectPageOf(pageId); }

BOOL CDlgEffect::OnInitDialog()
{
    // The base class goes first because the steps below look up child controls and create windows
    // inside them.
    CRemoteDialog::OnInitDialog();
    const struct {
        int button;
        int icon;
    } icons[] = {{IDC_EFFECT_REVERSE_X, IDI_REVERSE_X},
                 {IDC_EFFECT_REVERSE_Y, IDI_REVERSE_Y},
                 {IDC_EFFECT_REVERSE_Z, IDI_REVERSE_Z}};
    // A button that is missing, is not a CButton or has no loadable icon is skipped and keeps its
    // text.
    for (const auto& each : icons)
        if (auto* button = dynamic_cast<CButton*>(GetDlgItem(each.button)))
            if (HICON icon = LoadIconResource(each.icon)) button->SetIcon(icon);

    // The fraction is cut off: a caption height of 23 gives 34.
    const int captionY = static_cast<int>(GetSystemMetrics(SM_CYCAPTION) * 1.5);
    // The pixels the function box's bottom line and a little air take.
    constexpr int kBoxBottomLine = 4;
    if (CWnd* box = GetDlgItem(IDC_EFFECT_FUNCTION_BOX)) {
        RECT outer;
        box->GetClientRect(&outer);
        for (const EffectFunction& function : kFunctions) {
            CEffectPage* page = Page(function.pageId);
            // A page that cannot be created is passed over and the rest still load; code that
            // shows or hides pages therefore checks for a window first.
            if (!page || !page->Create(function.pageId, box)) continue;
            RECT inner;
            page->GetClientRect(&inner);
            const int x = ((outer.right - outer.left) - (inner.right - inner.left)) / 2;
            // One and a half caption heights clear the box's title and line. A page too tall for
            // that room sits as low as the box's bottom line lets it (centred only when even that
            // fails), so that its first control keeps off the title line.
            const int spare = (outer.bottom - outer.top) - (inner.bottom - inner.top);
            // With captionY 34 and a box 200 high, a page of 150 leaves spare 50 and gets y = 34.
            // A page of 180 leaves 20 and gets 16. A page of 196 leaves 4, where centring wins
            // over 0 and gives 2. A page taller than the box gets a negative y and overhangs both
            // edges.
            const int y = std::min(captionY, std::max(spare / 2, spare - kBoxBottomLine));
            // Only the position counts, since SWP_NOSIZE ignores the two zeros. The page stays
            // hidden until ChangeSubMenuDlg picks it.
            page->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_HIDEWINDOW);
        }
    }
    if (CWnd* frame = GetDlgItem(IDC_EFFECT_MENU_FRAME)) {
        RECT outer;
        frame->GetClientRect(&outer);
        for (int i = 0; i < 4; ++i) {
            if (!kMenus[i]->Create(kMenuIds[i], frame)) continue;
            RECT inner;
            kMenus[i]->GetClientRect(&inner);
            const int y = ((outer.bottom - outer.top) - (inner.bottom - inner.top)) / 2;
            kMenus[i]->SetWindowPos(nullptr, 4, y, 0, 0, SWP_NOSIZE | SWP_HIDEWINDOW);
        }
    }
    // Checking a button from code sends no click notification, so the matching menu has to be
    // shown explicitly.
    CheckDlgButton(IDC_EFFECT_RADIO_3D, BST_CHECKED);
    ChangeMenuDlg(IDD_MENU_3D);
    // Runs once the pages and menus have been created, so their controls can already be reached.
    LoadParameter();
    if (g_sample && g_sample->create) g_sample->create(*this);
    return TRUE;
}

// Hides every menu that has a window and then shows the one asked for. An id outside kMenuIds
// leaves all of them hidden. The effect page in the function box is not touched.
void CDlgEffect::ChangeMenuDlg(int menuPageId)
{
    for (CMenuPage* menu : kMenus)
        if (menu->GetWidget()) menu->ShowWindow(SW_HIDE);
    for (int i = 0; i < 4; ++i)
        if (static_cast<int>(kMenuIds[i]) == menuPageId && kMenus[i]->GetWidget())
            kMenus[i]->ShowWindow(SW_SHOW);
    Invalidate(TRUE);
}

// Hides all pages before showing the chosen one, so two never overlap in the box. An id outside
// the table leaves the pages hidden and the caption as it was.
void CDlgEffect::ChangeSubMenuDlg(int effectPageId)
{
    for (const EffectFunction& function : kFunctions)
        if (CEffectPage* page = Page(function.pageId))
            if (page->GetWidget()) page->ShowWindow(SW_HIDE);
    // Undoes the disabling that an earlier choice of 載せる may have left behind.
    if (CWnd* sample = GetDlgItem(IDC_EFFECT_SAMPLE_BUTTON)) sample->EnableWindow(TRUE);
    for (const EffectFunction& function : kFunctions) {
        if (static_cast<int>(function.pageId) != effectPageId) continue;
        if (CEffectPage* page = Page(function.pageId))
            if (page->GetWidget()) page->ShowWindow(SW_SHOW);
        // This caption is what CurrentKey later reads, so changing it elsewhere would change or
        // lose the selected effect. It is set even when the page has no window.
        SetDlgItemText(IDC_EFFECT_FUNCTION_BOX, function.name);
        // 載せる has no sample picture.
        if (function.pageId == IDD_EFFECT_PUT_ON)
            if (CWnd* sample = GetDlgItem(IDC_EFFECT_SAMPLE_BUTTON)) sample->EnableWindow(FALSE);
    }
    Invalidate(TRUE);
}

// Writes the key of the effect named in the box's caption. The buffer must hold at least 64 bytes,
// and it ends up as an empty string when no name matches.
void CDlgEffect::CurrentKey(char* key) const
{
    key[0] = '\0';
    const CString caption = GetDlgItem(IDC_EFFECT_FUNCTION_BOX)
                                ? GetDlgItem(IDC_EFFECT_FUNCTION_BOX)->GetWindowText()
                                : CString();
    for (const EffectFunction& function : kFunctions) {
        // Names are compared byte for byte and the loop does not stop at a match, so names in the
        // table must stay unique: with duplicates the last row would win.
        if (std::strcmp(caption.GetString(), function.name) != 0) continue;
        const char* chosen = function.key;
        CEffectPage* page = Page(function.pageId);
        if (function.pageId == IDD_EFFECT_OUTLINE_RESHAPE) {
            // This page covers several operations, so its mode picks the key: mode 3 gives
            // "outline_reshape_jag". The range check keeps the index inside the five entries.
            const int mode = page ? page->GetMode() : 0;
            chosen = (mode >= 0 && mode <= 4) ? kReshapeKeys[mode] : "";
        } else if (function.pageId == IDD_EFFECT_COLOR2Z) {
            // Mode 1 selects the rate variant; any other mode, or a missing page, falls back to
            // "color->z".
            chosen = (page && page->GetMode() == 1) ? "color->rate" : "color->z";
        }
        std::strncpy(key, chosen ? chosen : "", 63);
        // strncpy adds no terminator when the source has 63 or more characters, so the last byte
        // is set by hand.
        key[63] = '\0';
    }
}

void CDlgEffect::Update()
{
    char key[64];
    CurrentKey(key);
    SendRequest(key);
}

// Sends the text synchronously and returns the host's answer, or 0 when there is no host window.
// The host gets a bare pointer, which means something only within this process, and should copy
// the text if it needs it after the call returns.
int CDlgEffect::SendCommand(char* key)
{
    if (!m_pHost || !::IsWindow(m_pHost->GetSafeHwnd())) {
        MessageBox("送信相手がいない。", nullptr, MB_OK);
        return 0;
    }
    const char* text = key ? key : "";
    // WPARAM is the length including the terminator, so "flat" is sent with 5.
    return static_cast<int>(m_pHost->SendMessage(m_nHostMessage, std::strlen(text) + 1,
                                                 reinterpret_cast<LPARAM>(text)));
}

void CDlgEffect::RunUpdate() { Update(); }

// Climbs from the window receiving the space key up to this dialog. If a page on the way wants to
// keep the key, the base remote's handling is bypassed and plain dialog processing takes over.
BOOL CDlgEffect::PreTranslateMessage(MSG* msg)
{
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_SPACE) {
        for (CWnd* wnd = CWnd::FromHandle(msg->hwnd); wnd && wnd != this; wnd = wnd->GetParent()) {
            auto* page = dynamic_cast<CEffectPage*>(wnd);
            if (page && !page->ForwardsSpace()) return CDialog::PreTranslateMessage(msg);
        }
    }
    return CRemoteDialog::PreTranslateMessage(msg);
}

void CDlgEffect::DrawSampleImage()
{
    if (g_sample && g_sample->draw) g_sample->draw(*this);
}

void CDlgEffect::ReDraw()
{
    if (g_sample && g_sample->redraw) g_sample->redraw(*this);
}

void CDlgEffect::OnButtonUpdate() { Update(); }
void CDlgEffect::OnButtonSampleImage() { DrawSampleImage(); }
// This and the next four handlers send a fixed key, whichever function is selected in the box.
void CDlgEffect::OnButtonFlat() { SendRequest("flat"); }
void CDlgEffect::OnButtonReverseX() { SendRequest("reverse_x"); }
void CDlgEffect::OnButtonReverseY() { SendRequest("reverse_y"); }
void CDlgEffect::OnButtonReverseZ() { SendRequest("reverse_z"); }
// Bound to the smoothing button; the inflate effect has its own key, "baloon", and goes through
// Update instead.
void CDlgEffect::OnButtonBaloon() { SendRequest("smooth_z"); }
void CDlgEffect::OnRadioMenu3d() { ChangeMenuDlg(IDD_MENU_3D); }
void CDlgEffect::OnRadioMenu2d() { ChangeMenuDlg(IDD_MENU_2D); }
void CDlgEffect::OnRadioMenuSurface() { ChangeMenuDlg(IDD_MENU_SURFACE); }
void CDlgEffect::OnRadioMenuSpecial() { ChangeMenuDlg(IDD_MENU_SPECIAL); }

LRESULT CDlgEffect::OnChangeSubMenu(WPARAM, LPARAM id)
{
    ChangeSubMenuDlg(static_cast<int>(id));
    return 0;
}

LRESULT CDlgEffect::OnSubDialogKeyDown(WPARAM, LPARAM key)
{
    // Space pressed in a sub-dialog does the same as the update button; other keys are ignored.
    if (key == VK_SPACE) Update();
    return 0;
}

void CDlgEffect::OnPaint()
{
    // Standard painting comes first because it validates the window; the sample is then drawn over
    // the result instead of being erased by it.
    Default();
    if (g_sample && g_sample->redraw) g_sample->redraw(*this);
}

void CDlgEffect::OnDestroy()
{
    // The sample is told first, while the dialog and its children still exist.
    if (g_sample && g_sample->destroy) g_sample->destroy(*this);
    CRemoteDialog::OnDestroy();
    // Only the windows go away here; the menu objects are static and can be created again by a
    // later OnInitDialog.
    for (CMenuPage* menu : kMenus) menu->DestroyWindow();
    for (const EffectFunction& function : kFunctions)
        if (CEffectPage* page = Page(function.pageId)) page->DestroyWindow();
}

// The fill routines forward to the owning page, shown or not.
#define KORVEL_FORWARD(Record, pageId)                                 \
    void CDlgEffect::GetEffect(Record& record)                         \
    {                                                                  \
        if (CEffectPage* page = Page(pageId)) page->GetEffect(record); \
    }
// Overloads select the page by record type. Both colour records read the same page, matching its
// two keys. When a page is missing the record is left unchanged, so callers should fill in
// defaults first.
KORVEL_FORWARD(FZEffectAffin, IDD_EFFECT_AFFIN)
KORVEL_FORWARD(FZEffectBaloon, IDD_EFFECT_BALOON)
KORVEL_FORWARD(FZEffectBar, IDD_EFFECT_BAR)
KORVEL_FORWARD(FZEffectBeads, IDD_EFFECT_BEADS)
KORVEL_FORWARD(FZEffectCellPattern, IDD_EFFECT_CELL_PATTERN)
KORVEL_FORWARD(FZEffectColor2Rate, IDD_EFFECT_COLOR2Z)
KORVEL_FORWARD(FZEffectColor2Z, IDD_EFFECT_COLOR2Z)
KORVEL_FORWARD(FZEffectConvex, IDD_EFFECT_CONVEX)
KORVEL_FORWARD(FZEffectNamerakaAndDekoboko, IDD_EFFECT_DEKOBOKO)
KORVEL_FORWARD(FZEffectBend, IDD_EFFECT_FIT_CURVE)
KORVEL_FORWARD(FZEffectHole, IDD_EFFECT_HOLE)
KORVEL_FORWARD(FZEffectMetaball, IDD_EFFECT_METABALL)
KORVEL_FORWARD(FZEffectMotionBlur, IDD_EFFECT_MOTION_BLUR)
KORVEL_FORWARD(FZEffectNet, IDD_EFFECT_NET)
KORVEL_FORWARD(FZEffectOutline3D, IDD_EFFECT_OUTLINE3D)
KORVEL_FORWARD(FZEffectOutlineBokashi, IDD_EFFECT_OUTLINE)
KORVEL_FORWARD(FZEffectOutlineExtract, IDD_EFFECT_OUTLINE_EXTRACT)
KORVEL_FORWARD(FZEffectOutlineRound, IDD_EFFECT_OUTLINE_RESHAPE)
KORVEL_FORWARD(FZEffectPerspective, IDD_EFFECT_PERSPECTIVE)
KORVEL_FORWARD(FZEffectPolygon, IDD_EFFECT_POLYGON)
KORVEL_FORWARD(FZEffectProjection, IDD_EFFECT_PROJECTION)
KORVEL_FORWARD(FZEffectPutOn, IDD_EFFECT_PUT_ON)
KORVEL_FORWARD(FZEffectSandSlide, IDD_EFFECT_SAND_SLIDE)
KORVEL_FORWARD(FZEffectSphereBlock, IDD_EFFECT_SPHERE_BLOCK)
KORVEL_FORWARD(FZEffectTwist, IDD_EFFECT_TWIST)
KORVEL_FORWARD(FZEffectZarazara, IDD_EFFECT_ZARAZARA)
#undef KORVEL_FORWARD

void CDlgEffect::GetEffectSuji(FZEffectSuji& record)
{
    if (CEffectPage* page = Page(IDD_EFFECT_SUJI)) page->GetEffectSuji(record);
}

void CDlgEffect::GetEffectCut(float& depth, float& direction, float& tilt)
{
    // Without a page the three outputs keep the caller's values.
    if (CEffectPage* page = Page(IDD_EFFECT_CUT)) page->GetEffectCut(depth, direction, tilt);
}

void CDlgEffect::GetEffectOutlineFatten(int& width)
{
    // The reshape page serves this getter, the thin and jag ones below and the
    // FZEffectOutlineRound record above, one for each of its modes 1 to 4.
    if (CEffectPage* page = Page(IDD_EFFECT_OUTLINE_RESHAPE)) page->GetEffectOutlineFatten(width);
}

void CDlgEffect::GetEffectOutlineThin(int& width)
{
    if (CEffectPage* page = Page(IDD_EFFECT_OUTLINE_RESHAPE)) page->GetEffectOutlineThin(width);
}

void CDlgEffect::GetEffectOutlineJag(int& size, float& strength)
{
    if (CEffectPage* page = Page(IDD_EFFECT_OUTLINE_RESHAPE))
        page->GetEffectOutlineJag(size, strength);
}
