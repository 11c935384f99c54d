// SheenDeck's C interface over its one remote-control object, and the library's dialog templates.
#include "SheenDeck.h"

#include "CDlgAttribute.h"
#include "DialogModule.h"
#include "DialogTemplate.h"
#include "SheenDeckIds.h"

namespace {

// Exports the remote control to a host as plain C calls and describes its four dialogs as constant
// tables. The C functions share one module object, g_module: Open puts a fresh dialog into it and
// then creates the window, and later calls reach that dialog through it, so a second Open replaces
// the first remote. The texture and colour bind calls ask Live() for the dialog and skip their
// work on null. The item tables feed kTemplates, which g_templates registers while the library
// loads, before a host can call Open.
DialogModule<CDlgAttribute> g_module;

// WS_TABSTOP lets the Tab key reach a control. The sets for buttons, bars, checks and radios carry
// it; kIcon, kHidden and kSpin do not, since a picture takes no input and a spin control is worked
// through its edit field.
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kBar = SBS_HORZ | WS_TABSTOP;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
// An item with this style carries the decimal id of its picture as text: "4004" is IDB_AMBIENT.
// The item's own id is a separate number, so the static 4004 shows picture "4005", the diffuse
// one. Renumbering a picture means changing the string here too.
constexpr DWORD kIcon = SS_BITMAP;
constexpr DWORD kHidden = WS_NOTVISIBLE;
// UDS_AUTOBUDDY pairs a spin control with the control just before it, so each UpDown item must
// directly follow its Edit item in the tables. UDS_SETBUDDYINT then writes the position into that
// edit. An item put between the two would become the buddy instead.
constexpr DWORD kSpin = UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS;
// The face name is spelled with full-width letters and a full-width space; they are part of the
// name, so don't normalise them to ASCII.
constexpr const char* kFont = "ＭＳ Ｐゴシック";

// Numbers in an item are x, y, width and height in dialog units: the ambient bar starts at 166 and
// ends at 166 + 84 = 250, inside the template's width of 258. Table order is also tab order. Id -1
// marks labels and group boxes that are not looked up by id. The visible rows end at 142 + 36 =
// 178 of 182, while the hidden row starts at 180 and runs to 192, so showing one of its controls
// needs a taller template.
constexpr DialogItem kAttributeItems[] = {
    {DialogItemKind::Static, IDC_SAMPLE, "", 6, 6, 84, 84, SS_SUNKEN},
    {DialogItemKind::Button, IDC_SHAPE_PREVIOUS, "<-", 6, 93, 24, 12, kButton},
    {DialogItemKind::Button, IDC_SHAPE_NEXT, "->", 66, 93, 24, 12, kButton},
    {DialogItemKind::Button, IDC_ANISOTROPIC, "異方性反射", 6, 110, 60, 10, kCheck},
    {DialogItemKind::Button, IDC_ANISOTROPIC_PARAMETER, ",,,", 70, 109, 20, 11, kButton},
    {DialogItemKind::Button, IDC_RAINBOW, "虹色光沢", 6, 124, 60, 10, kCheck},
    {DialogItemKind::Button, IDC_RAINBOW_PARAMETER, ",,,", 70, 123, 20, 11, kButton},
    {DialogItemKind::Button, IDC_LOAD, "開く", 6, 140, 40, 14, kButton},
    {DialogItemKind::Button, IDC_SAVE, "保存", 50, 140, 40, 14, kButton},
    {DialogItemKind::Button, IDC_UPDATE, "更新", 6, 158, 84, 18, BS_DEFPUSHBUTTON | WS_TABSTOP},

    {DialogItemKind::Static, 4003, "4004", 96, 6, 10, 10, kIcon},
    {DialogItemKind::Static, -1, "環境光反射率", 108, 7, 50, 9, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_BAR_AMBIENT, "", 166, 6, 84, 10, kBar},
    {DialogItemKind::Static, 4004, "4005", 96, 18, 10, 10, kIcon},
    {DialogItemKind::Static, -1, "拡散反射率", 108, 19, 50, 9, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_BAR_DIFFUSE, "", 166, 18, 84, 10, kBar},
    {DialogItemKind::Static, 4005, "4007", 96, 30, 10, 10, kIcon},
    {DialogItemKind::Static, -1, "透明度", 108, 31, 30, 9, SS_LEFT},
    {DialogItemKind::Button, IDC_TRANSPARENCY_PARAMETER, ",,,", 138, 30, 18, 10, kButton},
    {DialogItemKind::ScrollBar, IDC_BAR_TRANSPARENCY, "", 166, 30, 84, 10, kBar},
    {DialogItemKind::Static, 4006, "4009", 96, 42, 10, 10, kIcon},
    {DialogItemKind::Static, -1, "屈折率", 108, 43, 50, 9, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_BAR_REFRACTION, "", 166, 42, 84, 10, kBar},
    {DialogItemKind::Static, 4007, "4010", 96, 54, 10, 10, kIcon},
    {DialogItemKind::Static, -1, "発光率", 108, 55, 50, 9, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_BAR_EMISSION, "", 166, 54, 84, 10, kBar},
    {DialogItemKind::Static, 4008, "4012", 96, 66, 10, 10, kIcon},
    {DialogItemKind::Static, -1, "映りこみ", 108, 67, 50, 9, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_BAR_REFLECTION, "", 166, 66, 84, 10, kBar},

    {DialogItemKind::Button, -1, "色", 94, 80, 160, 58, BS_GROUPBOX},
    {DialogItemKind::Static, IDC_ICON_RED, "4015", 100, 92, 10, 10, kIcon},
    {DialogItemKind::Static, IDC_LABEL_RED, "赤", 112, 93, 12, 9, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_BAR_RED, "", 126, 92, 70, 10, kBar},
    {DialogItemKind::Static, 4011, "4016", 100, 104, 10, 10, kIcon},
    {DialogItemKind::Static, IDC_LABEL_GREEN, "緑", 112, 105, 12, 9, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_BAR_GREEN, "", 126, 104, 70, 10, kBar},
    {DialogItemKind::Static, IDC_ICON_BLUE, "4017", 100, 116, 10, 10, kIcon},
    {DialogItemKind::Static, IDC_LABEL_BLUE, "青", 112, 117, 12, 9, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_BAR_BLUE, "", 126, 116, 70, 10, kBar},
    {DialogItemKind::Button, IDC_COLOR, "", 200, 91, 50, 22, BS_OWNERDRAW | WS_TABSTOP},
    {DialogItemKind::Button, IDC_RANDOM, "ﾗﾝﾀﾞﾑ", 200, 115, 36, 12, kButton},
    {DialogItemKind::Button, IDC_RANDOM_TYPE, ">", 238, 115, 12, 12, kButton},

    {DialogItemKind::Button, -1, "ﾊｲﾗｲﾄ", 94, 142, 160, 36, BS_GROUPBOX},
    {DialogItemKind::Static, 4009, "4013", 100, 153, 10, 10, kIcon},
    {DialogItemKind::Static, -1, "強度", 112, 154, 24, 9, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_BAR_SPECULAR, "", 138, 153, 60, 10, kBar},
    {DialogItemKind::Static, 4019, "4025", 100, 165, 10, 10, kIcon},
    {DialogItemKind::Static, -1, "広がり", 112, 166, 24, 9, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_BAR_SPREAD, "", 138, 165, 60, 10, kBar},
    {DialogItemKind::Button, IDC_HIGHLIGHT_COLOR, "色", 204, 153, 46, 22,
     BS_OWNERDRAW | WS_TABSTOP},

    // Kept on the template, reached by no user action.
    {DialogItemKind::Button, IDC_SMOOTH, "ｽﾑｰｽﾞ", 6, 180, 40, 10, kCheck | kHidden},
    {DialogItemKind::Button, IDC_COLOR_TRANSPARENCY, "透明色", 50, 180, 40, 10, kCheck | kHidden},
    {DialogItemKind::Edit, 4027, "", 96, 180, 24, 12, kHidden},
    {DialogItemKind::UpDown, 4028, "", 120, 180, 8, 12, kSpin | kHidden},
    {DialogItemKind::Edit, 4029, "", 130, 180, 24, 12, kHidden},
    {DialogItemKind::UpDown, 4030, "", 154, 180, 8, 12, kSpin | kHidden},
    {DialogItemKind::Edit, 4031, "", 164, 180, 24, 12, kHidden},
    {DialogItemKind::UpDown, 4032, "", 188, 180, 8, 12, kSpin | kHidden},
    {DialogItemKind::Button, IDC_HTML, "HTML", 200, 180, 30, 10, kCheck | kHidden},
};

// WS_GROUP on the first radio button opens a group that lasts until the next item with WS_GROUP,
// the depth bar. The five radio buttons between them, two of them hidden, therefore exclude one
// another; a new one must be added before the depth bar to join them. The hidden controls have
// places of their own in the right column, so they don't lie under visible ones.
constexpr DialogItem kAnisotropicItems[] = {
    {DialogItemKind::Static, IDC_SAMPLE, "", 6, 6, 84, 84, SS_SUNKEN},
    {DialogItemKind::Button, IDC_ANI_SHAPE_PREVIOUS, "<-", 6, 93, 24, 12, kButton},
    {DialogItemKind::Button, IDC_ANI_SHAPE_NEXT, "->", 66, 93, 24, 12, kButton},
    {DialogItemKind::Static, IDC_ANI_PREVIEW, "", 96, 6, 84, 84, SS_SUNKEN},
    {DialogItemKind::Button, IDC_ANI_CONCENTRIC, "同心円", 186, 6, 60, 10, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_ANI_WAVY, "波形同心円", 186, 18, 60, 10, kRadio},
    {DialogItemKind::Button, IDC_ANI_SPIRAL, "渦巻き", 186, 30, 60, 10, kRadio},
    {DialogItemKind::Button, IDC_ANI_STRAIGHT, "直線", 186, 42, 60, 10, kRadio | kHidden},
    {DialogItemKind::Button, IDC_ANI_WAVE, "波型", 186, 54, 60, 10, kRadio | kHidden},
    {DialogItemKind::Static, -1, "溝の深さ", 6, 112, 50, 9, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_ANI_DEPTH, "", 60, 111, 120, 10, kBar | WS_GROUP},
    {DialogItemKind::Static, IDC_ANI_WAVE_LABEL, "波の数", 6, 127, 50, 9, SS_LEFT},
    {DialogItemKind::Edit, IDC_ANI_WAVE_EDIT, "", 60, 125, 30, 12, ES_READONLY | WS_TABSTOP},
    {DialogItemKind::UpDown, IDC_ANI_WAVE_SPIN, "", 90, 125, 9, 12, kSpin},
    {DialogItemKind::Static, IDC_ANI_AMPLITUDE_LABEL, "振幅", 6, 142, 50, 9, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_ANI_AMPLITUDE, "", 60, 141, 120, 10, kBar},
    {DialogItemKind::Static, IDC_ANI_ROTATION_LABEL, "渦巻きの回転角", 6, 156, 54, 9, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_ANI_ROTATION, "", 60, 155, 120, 10, kBar},
    {DialogItemKind::Static, IDC_ANI_STRAIGHT_ANGLE_LABEL, "角度", 186, 70, 24, 9,
     SS_LEFT | kHidden},
    {DialogItemKind::ScrollBar, IDC_ANI_STRAIGHT_ANGLE, "", 186, 80, 60, 10, kBar | kHidden},
    {DialogItemKind::Static, IDC_ANI_WAVE_AMPLITUDE_LABEL, "振幅", 186, 94, 24, 9,
     SS_LEFT | kHidden},
    {DialogItemKind::ScrollBar, IDC_ANI_WAVE_AMPLITUDE, "", 186, 104, 60, 10, kBar | kHidden},
    {DialogItemKind::Static, IDC_ANI_WAVE_ANGLE_LABEL, "角度", 186, 118, 24, 9, SS_LEFT | kHidden},
    {DialogItemKind::ScrollBar, IDC_ANI_WAVE_ANGLE, "", 186, 128, 60, 10, kBar | kHidden},
    {DialogItemKind::Static, IDC_ANI_WIDTH_LABEL, "溝の幅", 186, 142, 30, 9, SS_LEFT | kHidden},
    {DialogItemKind::Edit, IDC_ANI_WIDTH_EDIT, "", 216, 140, 20, 12, ES_READONLY | kHidden},
    {DialogItemKind::UpDown, IDC_ANI_WIDTH_SPIN, "", 236, 140, 9, 12, kSpin | kHidden},
    {DialogItemKind::Static, -1, "溝の深さ", 186, 156, 30, 9, SS_LEFT | kHidden},
    {DialogItemKind::ScrollBar, IDC_ANI_HIDDEN_DEPTH, "", 216, 156, 30, 10, kBar | kHidden},
    {DialogItemKind::Button, IDOK, "OK", 130, 172, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {DialogItemKind::Button, IDCANCEL, "ｷｬﾝｾﾙ", 186, 172, 60, 14, kButton},
};

// The two words under the bar name its ends: wide stripes at the left, narrow ones at the right.
// The right word is SS_RIGHT and ends at 176 + 20 = 196, just where the bar ends at 96 + 100, so a
// change of the bar's width must move it as well.
constexpr DialogItem kRainbowItems[] = {
    {DialogItemKind::Static, IDC_SAMPLE, "", 6, 6, 84, 84, SS_SUNKEN},
    {DialogItemKind::Button, IDC_PAGE_SHAPE_PREVIOUS, "<-", 6, 93, 24, 12, kButton},
    {DialogItemKind::Button, IDC_PAGE_SHAPE_NEXT, "->", 66, 93, 24, 12, kButton},
    {DialogItemKind::Static, -1, "縞模様の間隔", 96, 10, 80, 9, SS_LEFT},
    {DialogItemKind::Static, -1, "広い", 96, 36, 20, 9, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_RAINBOW_INTERVAL, "", 96, 22, 100, 10, kBar},
    {DialogItemKind::Static, -1, "狭い", 176, 36, 20, 9, SS_RIGHT},
    {DialogItemKind::Button, IDOK, "OK", 96, 93, 46, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {DialogItemKind::Button, IDCANCEL, "ｷｬﾝｾﾙ", 148, 93, 48, 14, kButton},
};

// Sample, shape buttons, OK and Cancel have the same ids and places as in kRainbowItems, so a
// change to the shared layout belongs in both tables. The thin glass check box and the thickness
// controls are present but hidden.
constexpr DialogItem kTransparencyItems[] = {
    {DialogItemKind::Static, IDC_SAMPLE, "", 6, 6, 84, 84, SS_SUNKEN},
    {DialogItemKind::Button, IDC_PAGE_SHAPE_PREVIOUS, "<-", 6, 93, 24, 12, kButton},
    {DialogItemKind::Button, IDC_PAGE_SHAPE_NEXT, "->", 66, 93, 24, 12, kButton},
    {DialogItemKind::Static, -1, "入射角依存率", 96, 8, 80, 9, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_INCIDENCE, "", 96, 19, 100, 10, kBar},
    {DialogItemKind::Static, -1, "減衰率", 96, 36, 80, 9, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_ATTENUATION, "", 96, 47, 100, 10, kBar},
    {DialogItemKind::Button, IDC_THIN_GLASS, "薄板ｶﾞﾗｽ", 96, 62, 50, 10, kCheck | kHidden},
    {DialogItemKind::Static, 4044, "厚さ", 150, 63, 16, 9, SS_LEFT | kHidden},
    {DialogItemKind::Edit, IDC_THICKNESS_EDIT, "", 166, 61, 20, 12, ES_READONLY | kHidden},
    {DialogItemKind::UpDown, IDC_THICKNESS_SPIN, "", 186, 61, 9, 12, kSpin | kHidden},
    {DialogItemKind::Button, IDOK, "OK", 96, 93, 46, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {DialogItemKind::Button, IDCANCEL, "ｷｬﾝｾﾙ", 148, 93, 48, 14, kButton},
};

// Takes the array by reference so that the compiler deduces its length; a plain pointer would not
// compile. Item counts thus follow the tables when rows are added or removed.
template <size_t N>
constexpr int Count(const DialogItem (&)[N])
{
    return static_cast<int>(N);
}

// A free-standing window with a title bar and a close box. The three parameter dialogs add
// DS_MODALFRAME to it; the remote itself does not.
constexpr DWORD kWindowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
// Each entry gives id, caption, width, height, style, font, font size, items and item count. The
// number of entries is passed to g_templates by hand as 4, so it must change together with this
// table. The captions matter beyond display: Shot/main.cpp finds its window by comparing them.
constexpr DialogTemplate kTemplates[] = {
    {static_cast<int>(IDD_ATTRIBUTE), "質感 ﾘﾓｺﾝ", 258, 182, kWindowStyle, kFont, 9,
     kAttributeItems, Count(kAttributeItems)},
    {static_cast<int>(IDD_ANISOTROPIC), "異方性反射", 252, 192, kWindowStyle | DS_MODALFRAME, kFont,
     9, kAnisotropicItems, Count(kAnisotropicItems)},
    {static_cast<int>(IDD_RAINBOW_HIGHLIGHT), "虹色光沢", 202, 112, kWindowStyle | DS_MODALFRAME,
     kFont, 9, kRainbowItems, Count(kRainbowItems)},
    {static_cast<int>(IDD_TRANSPARENCY), "透明度", 202, 112, kWindowStyle | DS_MODALFRAME, kFont, 9,
     kTransparencyItems, Count(kTransparencyItems)},
};

// Registered while the library is loaded.
const DialogTemplateRegistration g_templates(kTemplates, 4);

}  // namespace

// Returns what the dialog's Create reports. The host may be null, as in Shot/main.cpp, which has
// no window to receive the request message.
BOOL DDAttribute_Open(CWnd* host, UINT message)
{
    // The new dialog is handed straight to the module and no other pointer to it is kept here, so
    // it must be reached through g_module from now on.
    g_module.Replace(new CDlgAttribute(host, message));
    // Uses Object() and not Live(), because the dialog has no window until Create has run.
    return g_module.Object()->Create();
}

// May be called without an earlier Open; Shot/main.cpp does so when it has shown a parameter
// dialog.
void DDAttribute_Close() { g_module.Close(); }

void DDAttribute_ShowWindow(int command) { g_module.ShowWindow(command); }

int DDAttribute_GetShow() { return g_module.GetShow(); }

void DDAttribute_SetTitle(const char* text) { g_module.SetTitle(text); }

// The result goes into the caller's record and nothing tells whether it was filled, so a host
// should pass a record whose present contents it can live with, or ask GetShow first.
void DDAttribute_GetAttribute(FZAttributeEx& attribute)
{
    if (CDlgAttribute* dialog = g_module.Live()) dialog->GetAttribute(attribute);
}

void DDAttribute_SetAttribute(FZAttributeEx& attribute)
{
    if (CDlgAttribute* dialog = g_module.Live()) {
        dialog->SetAttribute(attribute);
        // Storing the texture and refreshing the panel are separate steps; without this one the
        // controls could go on showing the previous part's texture.
        dialog->UpdatePanelView();
    }
}

// A result of 0 can mean either a bind of 0 or no window; GetShow's -1 tells the two apart.
int DDAttribute_GetColorBind()
{
    CDlgAttribute* dialog = g_module.Live();
    return dialog ? dialog->GetColorBind() : 0;
}

// Refreshes the panel by itself, as SetAttribute does, so a host that pushes both gets two
// refreshes and needs no further call.
void DDAttribute_SetColorBind(int bind)
{
    if (CDlgAttribute* dialog = g_module.Live()) {
        dialog->SetColorBind(bind);
        dialog->UpdatePanelView();
    }
}
