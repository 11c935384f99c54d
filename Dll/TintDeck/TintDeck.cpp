// TintDeck's C interface over its one remote object, and the templates of the remote, its palette,
// its colour slider and its pages (the image-mapping page and the image-source panel keep theirs
// in their own files).
#include "TintDeck.h"

#include "CDlgColor.h"
#include "DialogModule.h"
#include "DialogTemplate.h"
#include "TintDeckIds.h"

namespace {

// The one remote that the functions below work on. They hold no state of their own, so opening a
// second remote replaces the first instead of adding to it.
DialogModule<CDlgColor> g_module;

// Automatic radio buttons clear the others of their group when clicked. A group runs from an item
// with WS_GROUP up to the next such item, which is why the tables add that flag to single items
// and not to this constant.
constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
constexpr DWORD kBar = SBS_HORZ | WS_TABSTOP;
// UDS_AUTOBUDDY pairs an up-down with the control just before it, so in the tables each one must
// directly follow its edit; an item put between them would become the buddy instead.
// UDS_SETBUDDYINT writes the position into that edit, and UDS_ARROWKEYS lets the up and down keys
// step it.
constexpr DWORD kSpin = UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_TABSTOP;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
// An owner-drawn button paints nothing by itself; its dialog has to draw the face, including any
// frame or focus mark.
constexpr DWORD kSwatch = BS_OWNERDRAW | WS_TABSTOP;
constexpr const char* kFont = "ＭＳ Ｐゴシック";

// The numbers are x, y, width and height in dialog units, which scale with the font. The five
// radio buttons form one group, ended by the WS_GROUP on the page frame. The lowest buttons end at
// 248 + 14 = 262 and the rightmost at 117 + 46 = 163, inside the 167 x 266 given in kTemplates;
// enlarge that size along with the layout.
constexpr DialogItem kColorItems[] = {
    {DialogItemKind::Button, IDC_RADIO_GRADATION, "ｸﾞﾗﾃﾞｰｼｮﾝ", 6, 4, 56, 10, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_RADIO_CHECK, "ﾀｲﾙ", 64, 4, 34, 10, kRadio},
    {DialogItemKind::Button, IDC_RADIO_STRIPE, "縞模様", 104, 4, 44, 10, kRadio},
    {DialogItemKind::Button, IDC_RADIO_METACIRCLE_PATTERN, "等値線模様", 6, 16, 56, 10, kRadio},
    {DialogItemKind::Button, IDC_RADIO_IMAGE_MAPPING, "画像貼り付け", 64, 16, 64, 10, kRadio},
    {DialogItemKind::Button, IDC_PAGE_FRAME, "", 4, 28, 159, 142, BS_GROUPBOX | WS_GROUP},
    {DialogItemKind::Static, IDC_PANEL_FRAME, "", 4, 173, 159, 55, SS_ETCHEDFRAME},
    {DialogItemKind::Button, IDC_BUTTON_UPDATE, "更新", 4, 233, 60, 29,
     BS_DEFPUSHBUTTON | WS_TABSTOP},
    {DialogItemKind::Button, IDC_BUTTON_REVERSE_COLOR, "色反転", 68, 233, 46, 14, kButton},
    {DialogItemKind::Button, IDC_BUTTON_BOKASHI, "ぼかし", 117, 233, 46, 14, kButton},
    {DialogItemKind::Button, IDC_BUTTON_UNIFORM_COLOR, "単一色", 68, 248, 46, 14, kButton},
    {DialogItemKind::Button, IDC_BUTTON_COLOR_EDGE, "ｴｯｼﾞ", 117, 248, 46, 14,
     kButton | WS_NOTVISIBLE},
};

// The twelve type buttons are one group, closed by the WS_GROUP on the mix bar. The last three
// items share the rectangle at 92, 91 and start hidden, so showing more than one of them at a time
// would make them overlap. The first two of these are a radio group of their own, and the check
// box's WS_GROUP keeps it out of that group.
constexpr DialogItem kGradationItems[] = {
    {DialogItemKind::Button, -1, "ﾀｲﾌﾟ", 0, 0, 142, 53, BS_GROUPBOX},
    {DialogItemKind::Button, IDC_GRAD_HORIZONTAL, "横", 4, 11, 44, 10, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_GRAD_VERTICAL, "縦", 50, 11, 44, 10, kRadio},
    {DialogItemKind::Button, IDC_GRAD_CIRCLE, "円", 96, 11, 44, 10, kRadio},
    {DialogItemKind::Button, IDC_GRAD_ELLIPSE, "楕円", 4, 21, 44, 10, kRadio},
    {DialogItemKind::Button, IDC_GRAD_RECTANGLE, "長方形", 50, 21, 44, 10, kRadio},
    {DialogItemKind::Button, IDC_GRAD_FOUR_CORNERS, "4ｺｰﾅｰ", 96, 21, 44, 10, kRadio},
    {DialogItemKind::Button, IDC_GRAD_SWIRL, "渦巻き", 4, 31, 44, 10, kRadio},
    {DialogItemKind::Button, IDC_GRAD_OUTLINE, "輪郭", 50, 31, 44, 10, kRadio},
    {DialogItemKind::Button, IDC_GRAD_CONTOUR, "等高線", 96, 31, 44, 10, kRadio},
    {DialogItemKind::Button, IDC_GRAD_SLOPE, "傾き", 4, 41, 44, 10, kRadio},
    {DialogItemKind::Button, IDC_GRAD_SLOPE_X, "傾き(横)", 50, 41, 44, 10, kRadio},
    {DialogItemKind::Button, IDC_GRAD_SLOPE_Y, "傾き(縦)", 96, 41, 44, 10, kRadio},
    {DialogItemKind::Static, -1, "混ざり具合", 2, 56, 46, 10, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_GRAD_MIX, "", 50, 56, 90, 10, kBar | WS_GROUP},
    {DialogItemKind::Static, IDC_GRAD_BIAS_LABEL, "偏り", 2, 67, 46, 10, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_GRAD_BIAS, "", 50, 67, 90, 10, kBar},
    {DialogItemKind::Static, IDC_GRAD_ANGLE_LABEL, "回転角", 2, 79, 30, 10, SS_LEFT},
    {DialogItemKind::Edit, IDC_GRAD_ANGLE, "", 34, 78, 30, 12, kEdit | ES_CENTER},
    {DialogItemKind::UpDown, IDC_GRAD_ANGLE_SPIN, "Spin1", 64, 78, 10, 12, kSpin},
    {DialogItemKind::Static, IDC_GRAD_REPEAT_LABEL, "繰り返し", 78, 79, 36, 10, SS_LEFT},
    {DialogItemKind::Edit, IDC_GRAD_REPEAT, "", 114, 78, 28, 12, kEdit},
    {DialogItemKind::UpDown, IDC_GRAD_REPEAT_SPIN, "", 132, 78, 10, 12, kSpin},
    {DialogItemKind::Static, IDC_GRAD_SWIRL_TURNS_LABEL, "渦の回転数", 2, 92, 46, 10, SS_LEFT},
    {DialogItemKind::Edit, IDC_GRAD_SWIRL_TURNS, "", 50, 91, 30, 12, kEdit},
    {DialogItemKind::UpDown, IDC_GRAD_SWIRL_TURNS_SPIN, "", 80, 91, 10, 12, kSpin},
    {DialogItemKind::Button, IDC_GRAD_SLOPE_VARIATION, "傾きの変化", 92, 91, 48, 10,
     kRadio | WS_GROUP | WS_NOTVISIBLE},
    {DialogItemKind::Button, IDC_GRAD_SLOPE_AROUND, "傾き(円周)", 92, 91, 48, 10,
     kRadio | WS_NOTVISIBLE},
    {DialogItemKind::Button, IDC_GRAD_HUE_INTERPOLATION, "色相補間", 92, 91, 48, 10,
     BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP | WS_NOTVISIBLE},
};

// Swatch k has the id IDC_PAL_SWATCH_FIRST + k and starts at x = 48 + 14k, so the seventh covers
// 132 to 145 of the 150 units. Keep the ids consecutive, since a swatch is addressed by its offset
// from the first. The count edit is read-only and changes through its up-down. The combo box is
// owner-drawn without CBS_HASSTRINGS, so its entries are item data and not text.
constexpr DialogItem kPalleteItems[] = {
    {DialogItemKind::Static, -1, "色数", 2, 3, 18, 10, SS_LEFT},
    {DialogItemKind::Edit, IDC_PAL_COUNT, "", 20, 2, 26, 12, ES_READONLY | ES_CENTER},
    {DialogItemKind::UpDown, IDC_PAL_COUNT_SPIN, "", 36, 2, 10, 12, kSpin},
    {DialogItemKind::Button, IDC_PAL_SWATCH_FIRST + 0, "1", 48, 2, 13, 12, kSwatch},
    {DialogItemKind::Button, IDC_PAL_SWATCH_FIRST + 1, "2", 62, 2, 13, 12, kSwatch},
    {DialogItemKind::Button, IDC_PAL_SWATCH_FIRST + 2, "3", 76, 2, 13, 12, kSwatch},
    {DialogItemKind::Button, IDC_PAL_SWATCH_FIRST + 3, "4", 90, 2, 13, 12, kSwatch},
    {DialogItemKind::Button, IDC_PAL_SWATCH_FIRST + 4, "5", 104, 2, 13, 12, kSwatch},
    {DialogItemKind::Button, IDC_PAL_SWATCH_FIRST + 5, "6", 118, 2, 13, 12, kSwatch},
    {DialogItemKind::Button, IDC_PAL_SWATCH_FIRST + 6, "7", 132, 2, 13, 12, kSwatch},
    {DialogItemKind::Button, IDC_PAL_ROTATE_LEFT, "<-", 2, 18, 16, 13, kButton},
    {DialogItemKind::Button, IDC_PAL_ROTATE_RIGHT, "->", 19, 18, 16, 13, kButton},
    {DialogItemKind::Button, IDC_PAL_REVERSE, "<-->", 36, 18, 20, 13, kButton},
    {DialogItemKind::ComboBox, IDC_PAL_SETS, "", 58, 18, 56, 13,
     CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_TABSTOP},
    {DialogItemKind::Button, IDC_PAL_REGISTER, "登録", 116, 18, 16, 13, kButton},
    {DialogItemKind::Button, IDC_PAL_REMOVE, "削除", 133, 18, 16, 13, kButton},
    {DialogItemKind::Button, IDC_PAL_RAINBOW, "虹色", 2, 34, 28, 13, kButton},
    {DialogItemKind::Button, IDC_PAL_INTERPOLATE, "補間", 32, 34, 28, 13, kButton},
    {DialogItemKind::Button, IDC_PAL_INTERPOLATE_MENU, ">", 60, 34, 10, 13, kButton},
    {DialogItemKind::Button, IDC_PAL_RANDOM, "ﾗﾝﾀﾞﾑ", 74, 34, 32, 13, kButton},
    {DialogItemKind::Button, IDC_PAL_RANDOM_MENU, ">", 106, 34, 10, 13, kButton},
    {DialogItemKind::Button, IDC_PAL_JITTER, "揺らぎ", 118, 35, 30, 10,
     BS_AUTOCHECKBOX | WS_TABSTOP | WS_NOTVISIBLE},
};

// One row per component, 14 units apart, with the bars at y = 5, 19 and 33. The colour number is
// read-only text stepped by its up-down, so no typed value has to be checked there.
constexpr DialogItem kSliderItems[] = {
    {DialogItemKind::Static, IDC_SLIDER_RED_MARK, "", 4, 6, 8, 8, SS_BLACKRECT},
    {DialogItemKind::Static, -1, "赤", 14, 6, 12, 8, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_SLIDER_RED, "", 28, 5, 110, 10, kBar},
    {DialogItemKind::Static, IDC_SLIDER_GREEN_MARK, "", 4, 20, 8, 8, SS_BLACKRECT},
    {DialogItemKind::Static, -1, "緑", 14, 20, 12, 8, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_SLIDER_GREEN, "", 28, 19, 110, 10, kBar},
    {DialogItemKind::Static, IDC_SLIDER_BLUE_MARK, "", 4, 34, 8, 8, SS_BLACKRECT},
    {DialogItemKind::Static, -1, "青", 14, 34, 12, 8, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_SLIDER_BLUE, "", 28, 33, 110, 10, kBar},
    {DialogItemKind::Static, -1, "色番号", 4, 52, 28, 8, SS_LEFT},
    {DialogItemKind::Edit, IDC_SLIDER_INDEX, "", 34, 50, 20, 12, ES_READONLY | ES_CENTER},
    {DialogItemKind::UpDown, IDC_SLIDER_INDEX_SPIN, "", 54, 50, 10, 12, kSpin},
    {DialogItemKind::Static, IDC_SLIDER_PREVIEW, "", 70, 48, 30, 16, SS_BLACKFRAME},
    {DialogItemKind::Button, IDOK, "OK", 106, 49, 32, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
};

// Takes the array by reference so that its length comes from the type: an item added to a table is
// counted without further edits, and passing a mere pointer does not compile.
template <size_t N>
constexpr int Count(const DialogItem (&)[N])
{
    return static_cast<int>(N);
}

// Pages are child windows without caption or border, which is why their templates below have a
// null title. WS_VISIBLE is absent here, so the style alone does not show a page.
constexpr DWORD kPage = WS_CHILD;

// Each entry names its item table twice, once as the pointer and once inside Count; the two must
// match, or items are lost or read past the end of the table.
constexpr DialogTemplate kTemplates[] = {
    {static_cast<int>(IDD_COLOR), "ｶﾗｰﾘﾝｸﾞ ﾘﾓｺﾝ", 167, 266,
     WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, kFont, 9, kColorItems,
     Count(kColorItems)},
    {static_cast<int>(IDD_GRADATION), nullptr, 142, 103, kPage, kFont, 9, kGradationItems,
     Count(kGradationItems)},
    {static_cast<int>(IDD_COLOR_PALLETE), nullptr, 150, 49, kPage, kFont, 9, kPalleteItems,
     Count(kPalleteItems)},
    {static_cast<int>(IDD_COLOR_SLIDER), "色ｽﾗｲﾀﾞｰ", 142, 68,
     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, kFont, 9, kSliderItems,
     Count(kSliderItems)},
    // The effect pages and the image panel register their templates beside their code.
};

// Nothing refers to this object by name; its constructor does the work during static
// initialisation, before main, so the templates are known by the time a dialog is created.
// kTemplates is constexpr and therefore ready before this constructor runs.
const DialogTemplateRegistration g_templates(kTemplates, static_cast<int>(sizeof(kTemplates) /
                                                                          sizeof(kTemplates[0])));

}  // namespace

// The new remote is handed to the module before its window exists, so the window is created
// through Object() and not Live(). If Create fails, the caller gets its result and the object
// stays in the module, as nothing here closes it again.
BOOL DDColor_Open(CWnd* host, UINT message)
{
    g_module.Replace(new CDlgColor(host, message));
    return g_module.Object()->Create();
}

void DDColor_Close() { g_module.Close(); }

void DDColor_ShowWindow(int command) { g_module.ShowWindow(command); }

int DDColor_GetShow() { return g_module.GetShow(); }

void DDColor_SetTitle(const char* text) { g_module.SetTitle(text); }

// Without a live remote the record is left as it was and nothing reports this, so the caller
// should pass a record that already holds usable values. The type of the record selects the
// GetEffect overload.
void DDColor_GetGradation(FZEffectGradation& record)
{
    if (CDlgColor* remote = g_module.Live()) remote->GetEffect(record);
}

void DDColor_GetTile(FZEffectTile& record)
{
    if (CDlgColor* remote = g_module.Live()) remote->GetEffect(record);
}

// A freshly opened remote writes interval 20 and direction 1 along with the palette's colours.
// After DDColor_Close, a record whose interval was set to 3 still holds 3.
void DDColor_GetStripe(FZEffectStripe& record)
{
    if (CDlgColor* remote = g_module.Live()) remote->GetEffect(record);
}

void DDColor_GetDensityPattern(FZEffectDensityPattern& record)
{
    if (CDlgColor* remote = g_module.Live()) remote->GetEffect(record);
}

// The two stretch factors are written beside the record, so this goes through a method of its own.
// All three arguments stay untouched without a live remote; initialise the floats before the call,
// or they may be read with no value.
void DDColor_GetMapping(FZMapping& record, float& stretchX, float& stretchY)
{
    if (CDlgColor* remote = g_module.Live()) remote->GetMapping(record, stretchX, stretchY);
}
