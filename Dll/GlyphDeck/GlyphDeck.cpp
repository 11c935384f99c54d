// GlyphDeck's C interface over its one dialog object, and the library's dialog template.
#include "GlyphDeck.h"

#include "CDlgText.h"
#include "DialogModule.h"
#include "DialogTemplate.h"
#include "GlyphDeckIds.h"

namespace {

// Keeps one CDlgText in g_module and lays plain C functions over it. DDText_Open fills the holder;
// DDText_DoModal and the getters fetch the object from it at each call and leave everything alone
// when there is none; DDText_Close empties it. The dialog's layout is constant data: the item
// table feeds the template, which a static object registers during loading, so it is in place
// before a caller can run the dialog.
DialogModule<CDlgText> g_module;

constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP;
// Leaves out WS_GROUP so that the second and third character set buttons stay in the group the
// first one opens by adding it; the WS_GROUP in the next check box ends that group.
constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP;
constexpr DWORD kLabel = SS_LEFT | WS_GROUP;

// Order matters here: UDS_AUTOBUDDY makes the spinner adopt the control just before it, so
// IDC_SPIN_SPACE has to follow IDC_EDIT_SPACE directly.
constexpr DialogItem kTextItems[] = {
    {DialogItemKind::Static, -1, "ﾃｷｽﾄ", 7, 10, 20, 8, kLabel},
    {DialogItemKind::Edit, IDC_EDIT_TEXT, "", 29, 7, 202, 16, kEdit},
    {DialogItemKind::Button, IDC_CHECK_BOLD, "太字", 30, 28, 31, 10, kCheck},
    {DialogItemKind::Button, IDC_CHECK_ITALIC, "斜体", 63, 28, 31, 10, kCheck},
    {DialogItemKind::Button, IDC_CHECK_UNDERLINE, "下線", 96, 28, 31, 10, kCheck},
    {DialogItemKind::Button, IDC_CHECK_TATE, "縦書き", 129, 28, 38, 10, kCheck},
    {DialogItemKind::Static, -1, "ｻｲｽﾞ", 236, 10, 17, 8, kLabel},
    {DialogItemKind::ComboBox, IDC_COMBO_FONT_SIZE, "", 254, 7, 31, 34,
     CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP | WS_GROUP},
    {DialogItemKind::Static, -1, "書体", 290, 10, 15, 8, kLabel},
    {DialogItemKind::ComboBox, IDC_COMBO_FONT_FAMILIES, "", 307, 7, 207, 160,
     CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_SORT | CBS_HASSTRINGS | WS_VSCROLL |
         WS_TABSTOP | WS_GROUP},
    {DialogItemKind::Button, IDC_RADIO_CHARSET_SHIFTJIS, "日本語", 308, 28, 39, 10,
     kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_RADIO_CHARSET_ANSI, "欧文", 344, 28, 31, 10, kRadio},
    {DialogItemKind::Button, IDC_RADIO_CHARSET_SYMBOL, "ｼﾝﾎﾞﾙ", 377, 28, 37, 10, kRadio},
    {DialogItemKind::Button, IDC_CHECK_FONT_LIST, "指定書体で", 519, 7, 52, 8, kCheck},
    {DialogItemKind::Static, -1, "ﾘｽﾄ表示", 529, 17, 40, 8, kLabel},
    {DialogItemKind::Static, IDC_PREVIEW, "", 7, 42, 560, 257,
     SS_WHITEFRAME | SS_SUNKEN | WS_GROUP},
    {DialogItemKind::Static, -1, "文字間隔の補正", 7, 306, 56, 8, kLabel},
    {DialogItemKind::Edit, IDC_EDIT_SPACE, "", 69, 303, 25, 14, kEdit},
    {DialogItemKind::UpDown, IDC_SPIN_SPACE, "", 63, 302, 10, 14,
     UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | WS_GROUP},
    {DialogItemKind::Button, IDC_TEXT_COLOR, "色", 153, 78, 48, 18,
     BS_OWNERDRAW | WS_TABSTOP | WS_GROUP | WS_NOTVISIBLE},
    {DialogItemKind::Button, IDC_CHECK_ANTIALIAS, "輪郭のｷﾞｻﾞｷﾞｻﾞを取る", 45, 84, 80, 10,
     kCheck | WS_NOTVISIBLE},
    {DialogItemKind::Button, IDOK, "OK", 464, 303, 48, 18,
     BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {DialogItemKind::Button, IDCANCEL, "ｷｬﾝｾﾙ", 519, 303, 48, 18,
     BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP},
};

// The item count is computed from the array, so a new control needs no edit here.
constexpr DialogTemplate kTemplates[] = {
    {static_cast<int>(IDD_TEXT), "ﾃｷｽﾄの作成", 574, 328,
     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, "ＭＳ Ｐゴシック", 9, kTextItems,
     static_cast<int>(sizeof(kTextItems) / sizeof(kTextItems[0]))},
};

// Registered while the library is loaded.
const DialogTemplateRegistration g_templates(kTemplates, 1);

}  // namespace

void* DDText_Open()
{
    // The earlier object goes without a window to destroy: a modal dialog has none between runs.
    auto* dialog = new CDlgText(nullptr);
    // The new object is already built at this point, so its constructor has reset the shared
    // values before the earlier object goes.
    g_module.Replace(dialog);
    return dialog;
}

int DDText_DoModal()
{
    CDlgText* dialog = g_module.Object();
    // The caller gets the same 2 as when the user cancels.
    if (!dialog) return IDCANCEL;
    return static_cast<int>(dialog->DoModal());
}

void DDText_Close() { g_module.Close(); }

// Object() needs no running dialog, so the text can be read after DoModal has returned.
void DDText_GetText(CString& out)
{
    if (CDlgText* dialog = g_module.Object()) dialog->GetText(out);
}

void DDText_GetLogFont(LOGFONTA& out, int& vertical, int& spacing)
{
    if (CDlgText* dialog = g_module.Object()) dialog->GetLogFont(out, vertical, spacing);
}

void DDText_GetTextColor(COLORREF& out)
{
    if (CDlgText* dialog = g_module.Object()) dialog->GetTextColor(out);
}

void DDText_GetBackgroundColor(COLORREF& out)
{
    if (CDlgText* dialog = g_module.Object()) dialog->GetBackgroundColor(out);
}

// Goes through Live() instead of Object() because a title needs a window, which this dialog has
// only during a run.
void DDText_SetTitle(const char* text)
{
    if (CDlgText* dialog = g_module.Live()) dialog->SetWindowText(text);
}
