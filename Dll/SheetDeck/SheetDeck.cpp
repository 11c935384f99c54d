// SheetDeck's C interface over its one dialog object, and the library's dialog template.
#include "SheetDeck.h"

#include "CDlgNewImage.h"
#include "DialogModule.h"
#include "DialogTemplate.h"

namespace {

// The single dialog object of the library: the exported functions below all work on it, so two
// callers in one process share the same size.
DialogModule<CDlgNewImage> g_module;

constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
// CBS_DROPDOWN keeps the field editable, so a size missing from the list can be typed.
constexpr DWORD kCombo = CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;

// The ids tie the rows to the message map of CDlgNewImage: a button whose id has no entry there
// can be pressed but changes nothing. The labels and the frame share -1 because no code looks them
// up.
constexpr DialogItem kNewImageItems[] = {
    {DialogItemKind::Button, -1, "台紙ｻｲｽﾞ", 6, 6, 105, 111, BS_GROUPBOX},
    {DialogItemKind::Static, -1, "横", 12, 24, 8, 8, SS_LEFT},
    {DialogItemKind::ComboBox, IDC_NEW_WIDTH, "", 21, 21, 34, 51, kCombo | WS_GROUP},
    {DialogItemKind::Static, -1, "縦", 59, 24, 8, 8, SS_LEFT},
    {DialogItemKind::ComboBox, IDC_NEW_HEIGHT, "", 68, 21, 33, 51, kCombo},
    {DialogItemKind::Button, IDC_SIZE_200_40, "200 x 40", 11, 42, 45, 15, kButton},
    {DialogItemKind::Button, IDC_SIZE_320_120, "320 x 120", 61, 42, 44, 15, kButton},
    {DialogItemKind::Button, IDC_SIZE_320_240, "320 x 240", 12, 60, 44, 15, kButton},
    {DialogItemKind::Button, IDC_SIZE_640_240, "640 x 240", 61, 60, 44, 15, kButton},
    {DialogItemKind::Button, IDC_SIZE_640_480, "640 x 480", 12, 78, 44, 15, kButton},
    {DialogItemKind::Button, IDC_SIZE_720_480, "720 x 480", 61, 78, 44, 15, kButton},
    {DialogItemKind::Button, IDC_SIZE_1024_768, "1024 x 768", 12, 95, 44, 15, kButton},
    {DialogItemKind::Button, IDC_SIZE_1280_720, "1280 x 720", 61, 95, 44, 15, kButton},
    {DialogItemKind::Button, IDC_X15, "x1.5", 18, 122, 17, 15, kButton},
    {DialogItemKind::Button, IDC_X2, "x2", 39, 122, 17, 15, kButton},
    {DialogItemKind::Button, IDC_X3, "x3", 60, 122, 17, 15, kButton},
    {DialogItemKind::Button, IDC_X4, "x4", 81, 122, 17, 15, kButton},
    {DialogItemKind::Button, IDOK, "OK", 15, 150, 42, 18, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {DialogItemKind::Button, IDCANCEL, "ｷｬﾝｾﾙ", 60, 150, 42, 18, kButton},
};

// The item count comes from the array, so a new row above needs no change here. A second template
// would need the count passed to g_templates raised as well.
constexpr DialogTemplate kTemplates[] = {
    {static_cast<int>(IDD_NEW_IMAGE), "新規作成", 117, 176, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
     "ＭＳ Ｐゴシック", 9, kNewImageItems, static_cast<int>(sizeof(kNewImageItems) / sizeof(kNewImageItems[0]))},
};

// Registered while the library is loaded.
const DialogTemplateRegistration g_templates(kTemplates, 1);

}  // namespace

void* DDNewZImage_Open()
{
    // The earlier object goes without its window being destroyed: a modal dialog has none between runs.
    auto* dialog = new CDlgNewImage(nullptr);
    // A pointer returned by an earlier Open is no longer valid after this call.
    g_module.Replace(dialog);
    return dialog;
}

int DDNewZImage_DoModal()
{
    CDlgNewImage* dialog = g_module.Object();
    // Without an object the answer equals a cancelled run, so a caller needs no separate case for
    // it.
    if (!dialog) return IDCANCEL;
    return static_cast<int>(dialog->DoModal());
}

void DDNewZImage_Close() { g_module.Close(); }

void DDNewZImage_GetSize(int& width, int& height)
{
    // Without an object both variables keep the caller's values, so they should be set beforehand.
    if (CDlgNewImage* dialog = g_module.Object()) dialog->GetSize(width, height);
}

void DDNewZImage_SetSize(int width, int height)
{
    // The numbers reach the combo boxes when the next DoModal sets up its window.
    if (CDlgNewImage* dialog = g_module.Object()) dialog->SetSize(width, height);
}

void DDNewZImage_SetTitle(const char* text)
{
    // This uses Live where the others use Object, because a title needs a window. DoModal blocks
    // its caller, so the call has to come from code that runs during the modal loop. Each run
    // makes a new window with the template's caption.
    if (CDlgNewImage* dialog = g_module.Live()) dialog->SetWindowText(text);
}
