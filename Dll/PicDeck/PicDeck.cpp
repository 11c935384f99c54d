// PicDeck's C interface over its one picker object, and the library's dialog template.
#include "PicDeck.h"

#include "CDlgImagePanel.h"
#include "DialogModule.h"
#include "DialogTemplate.h"

namespace {

// The one piece of state behind the C functions: they take no handle, so each call acts on
// whichever picker was opened last.
DialogModule<CDlgImagePanel> g_module;

// Without SS_NOTIFY a static control lets the mouse through, so a click on a cell reaches the
// dialog itself.
constexpr DWORD kCell = SS_BLACKFRAME;
// OK and the check box have button types of their own and spell out their styles; BS_ICON is a
// flag and can be added here.
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;

// Cells 45 x 54 dialog units, one unit apart, inside the etched frame.
constexpr DialogItem kPanelItems[] = {
    {DialogItemKind::Static, IDC_PANEL_FRAME, "", 4, 4, 193, 229, SS_ETCHEDFRAME},
    {DialogItemKind::Static, 8010, "", 9, 9, 45, 54, kCell},
    {DialogItemKind::Static, 8011, "", 55, 9, 45, 54, kCell},
    {DialogItemKind::Static, 8012, "", 101, 9, 45, 54, kCell},
    {DialogItemKind::Static, 8013, "", 147, 9, 45, 54, kCell},
    {DialogItemKind::Static, 8014, "", 9, 64, 45, 54, kCell},
    {DialogItemKind::Static, 8015, "", 55, 64, 45, 54, kCell},
    {DialogItemKind::Static, 8016, "", 101, 64, 45, 54, kCell},
    {DialogItemKind::Static, 8017, "", 147, 64, 45, 54, kCell},
    {DialogItemKind::Static, 8018, "", 9, 119, 45, 54, kCell},
    {DialogItemKind::Static, 8019, "", 55, 119, 45, 54, kCell},
    {DialogItemKind::Static, 8020, "", 101, 119, 45, 54, kCell},
    {DialogItemKind::Static, 8021, "", 147, 119, 45, 54, kCell},
    {DialogItemKind::Static, 8022, "", 9, 174, 45, 54, kCell},
    {DialogItemKind::Static, 8023, "", 55, 174, 45, 54, kCell},
    {DialogItemKind::Static, 8026, "", 101, 174, 45, 54, kCell},
    {DialogItemKind::Static, 8027, "", 147, 174, 45, 54, kCell},
    // The page buttons show triangles pointing up (previous) and down (next).
    {DialogItemKind::Button, IDC_PAGE_PREV, "", 6, 240, 18, 18, kButton | BS_ICON},
    {DialogItemKind::Button, IDC_PAGE_NEXT, "", 27, 240, 18, 18, kButton | BS_ICON},
    {DialogItemKind::Button, IDC_WHOLE_PICTURE, "全体表示", 52, 244, 48, 10,
     BS_AUTOCHECKBOX | WS_TABSTOP},
    {DialogItemKind::Button, IDOK, "OK", 104, 241, 44, 16, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {DialogItemKind::Button, IDCANCEL, "ｷｬﾝｾﾙ", 152, 241, 44, 16, kButton},
};

// The item count comes from the array, so a control added there is counted without a second edit.
constexpr DialogTemplate kTemplates[] = {
    {static_cast<int>(IDD_IMAGE_PANEL), "画像ﾘｽﾄ", 201, 266,
     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, "ＭＳ Ｐゴシック", 9, kPanelItems,
     static_cast<int>(sizeof(kPanelItems) / sizeof(kPanelItems[0]))},
};

// Runs while the library loads; the 1 must match the number of entries in kTemplates.
const DialogTemplateRegistration g_templates(kTemplates, 1);

}  // namespace

// A further call starts over with a new picker: no folder, page 0, no choice.
void* DDImagePanel_Open()
{
    auto* panel = new CDlgImagePanel(nullptr);
    g_module.Replace(panel);
    return panel;
}

void DDImagePanel_Close() { g_module.Close(); }

void DDImagePanel_SetDirectory(char* folder)
{
    if (CDlgImagePanel* panel = g_module.Object()) panel->SetDirectory(folder);
}

// Cancel keeps an earlier choice, so check this result before asking for the path: the getter may
// still return 1 after a cancelled run.
int DDImagePanel_DoModal()
{
    CDlgImagePanel* panel = g_module.Object();
    if (!panel) return IDCANCEL;
    return static_cast<int>(panel->DoModal());
}

// No size is passed, so the buffer must really hold 260 bytes. A 250-byte folder, "/" and an
// 8-byte name make 259 and just fit with the terminator.
int DDImagePanel_GetSelectedImage(char* buffer)
{
    CDlgImagePanel* panel = g_module.Object();
    return panel ? panel->GetSelectedImage(buffer) : 0;
}

// The caption belongs to the window, so this asks Live() where the others ask Object(); on null
// the title is dropped silently.
void DDImagePanel_SetTitle(const char* text)
{
    if (CDlgImagePanel* panel = g_module.Live()) panel->SetWindowText(text);
}
