/*
 * Runs the colouring remote: it holds five effect pages and two colour source panels, shows those
 * that suit the chosen effect, and sends requests that name an operation. The settings are read
 * separately, when GetEffect or GetMapping has the page fill a record and then adds the palette's
 * colours or the chosen image. Pages and panels are static objects of the library, while their
 * windows are made in OnInitDialog and destroyed in OnDestroy. The colour sets are read from the
 * settings file at the start and merged back into it at the end.
 */
#include "CDlgColor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "CButton.h"
#include "CDlgCheck.h"
#include "CDlgColorPallete.h"
#include "CDlgGradation.h"
#include "CDlgImageMapping.h"
#include "CDlgImagePallete.h"
#include "CDlgMetacirclePattern.h"
#include "CDlgStripe.h"
#include "DllMessages.h"
#include "FDib.h"
#include "FZEffectDensityPattern.h"
#include "FZEffectGradation.h"
#include "FZEffectStripe.h"
#include "FZEffectTile.h"
#include "FZMapping.h"
#include "SysApi.h"
#include "TintDeckIds.h"

BEGIN_MESSAGE_MAP(CDlgColor, CRemoteDialog)
ON_BN_CLICKED(IDC_BUTTON_UPDATE, &CDlgColor::OnButtonUpdate)
ON_BN_CLICKED(IDC_BUTTON_REVERSE_COLOR, &CDlgColor::OnButtonReverseColor)
ON_BN_CLICKED(IDC_BUTTON_BOKASHI, &CDlgColor::OnButtonBokashi)
ON_BN_CLICKED(IDC_BUTTON_UNIFORM_COLOR, &CDlgColor::OnButtonUniformColor)
ON_BN_CLICKED(IDC_BUTTON_COLOR_EDGE, &CDlgColor::OnButtonColorEdge)
ON_BN_CLICKED(IDC_RADIO_GRADATION, &CDlgColor::OnRadioGradation)
ON_BN_CLICKED(IDC_RADIO_CHECK, &CDlgColor::OnRadioCheck)
ON_BN_CLICKED(IDC_RADIO_STRIPE, &CDlgColor::OnRadioStripe)
ON_BN_CLICKED(IDC_RADIO_METACIRCLE_PATTERN, &CDlgColor::OnRadioMetacirclePattern)
ON_BN_CLICKED(IDC_RADIO_IMAGE_MAPPING, &CDlgColor::OnRadioImageMapping)
ON_MESSAGE(WM_CHANGE_TO_COLOR_PANEL, &CDlgColor::OnChangeToColorPanel)
ON_MESSAGE(WM_CHANGE_TO_IMAGE_PANEL, &CDlgColor::OnChangeToImagePanel)
ON_MESSAGE(WM_QUERY_IS_IMAGE_SET, &CDlgColor::OnQueryIsImageSet)
ON_MESSAGE(WM_OPERATE_COLOR_PANEL, &CDlgColor::OnOperateColorPanel)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Constructed in this order when the library is loaded, destroyed when it is unloaded.
CDlgCheck g_tilePage;
CDlgColorPallete g_palette;
CDlgGradation g_gradationPage;
CDlgImageMapping g_mappingPage;
CDlgImagePallete g_imagePanel;
CDlgMetacirclePattern g_densityPage;
CDlgStripe g_stripePage;
// The sets as the settings file held them when they were last read or written.
ColorSetList g_setsAsRead;

// Pattern types 13 to 15 work with a picture: for them ChangeSubDlg shows the image panel and
// GetEffect hands over its image.
bool IsImageType(int type) { return type >= 13 && type <= 15; }

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

CDlgCheck& ColorTilePage() { return g_tilePage; }
CDlgColorPallete& ColorPalette() { return g_palette; }
CDlgGradation& ColorGradationPage() { return g_gradationPage; }
CDlgImageMapping& ColorImageMappingPage() { return g_mappingPage; }
CDlgImagePallete& ColorImagePanel() { return g_imagePanel; }
CDlgMetacirclePattern& ColorDensityPage() { return g_densityPage; }
CDlgStripe& ColorStripePage() { return g_stripePage; }

CDlgColor::CDlgColor(CWnd* parent) : CRemoteDialog(IDD_COLOR, parent) {}

CDlgColor::CDlgColor(CWnd* host, UINT message)
    : CRemoteDialog(IDD_COLOR, host, message, "DDColor.ini")
{
}

CDlgColor::~CDlgColor() = default;

BOOL CDlgColor::Create() { return CreateRemote(); }

void CDlgColor::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

// Creates the panels and pages before it selects an effect and loads the settings, because
// ChangeSubDlg shows and hides those windows and LoadParameter fills the palette's list. A window
// that cannot be created is passed over; later code tests GetWidget first.
BOOL CDlgColor::OnInitDialog()
{
    CRemoteDialog::OnInitDialog();
    // The palette and the image-source panel, centred in the lower frame without resizing.
    if (CWnd* frame = GetDlgItem(IDC_PANEL_FRAME)) {
        RECT box;
        frame->GetClientRect(&box);
        for (CDialog* panel :
             {static_cast<CDialog*>(&g_palette), static_cast<CDialog*>(&g_imagePanel)}) {
            const UINT id = panel == &g_palette ? IDD_COLOR_PALLETE : IDD_IMAGE_PALLETE;
            if (!panel->Create(id, frame)) continue;
            RECT inner;
            panel->GetClientRect(&inner);
            panel->SetWindowPos(nullptr, (Width(box) - Width(inner)) / 2,
                                (Height(box) - Height(inner)) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            panel->ShowWindow(SW_SHOW);
        }
    }
    // The five effect pages, hidden, centred across the group box and below its caption.
    if (CWnd* frame = GetDlgItem(IDC_PAGE_FRAME)) {
        RECT box;
        frame->GetClientRect(&box);
        const struct {
            CDialog* page;
            UINT id;
        } pages[] = {{&g_tilePage, IDD_CHECK},
                     {&g_gradationPage, IDD_GRADATION},
                     {&g_stripePage, IDD_STRIPE},
                     {&g_densityPage, IDD_METACIRCLE_PATTERN},
                     {&g_mappingPage, IDD_IMAGE_MAPPING}};
        const int caption = static_cast<int>(GetSystemMetrics(SM_CYCAPTION) * 0.75);
        // A short page is centred no lower than one and a half caption heights: further down it
        // would leave an empty band between the box's title and its first control.
        const int lowest = static_cast<int>(GetSystemMetrics(SM_CYCAPTION) * 1.5);
        for (const auto& each : pages) {
            if (!each.page->Create(each.id, frame)) continue;
            RECT inner;
            each.page->GetClientRect(&inner);
            const int x = (Width(box) - Width(inner)) / 2;
            // The lower bound is applied last and wins. With a caption height of 20 the bounds are
            // 15 and 30: in a box 200 high a page of 100 would sit at 50 and is raised to 30,
            // while a page of 190 would sit at 5 and is lowered to 15.
            const int y = std::max(std::min((Height(box) - Height(inner)) / 2, lowest), caption);
            each.page->SetWindowPos(nullptr, x, y, 0, 0,
                                    SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW);
        }
    }
    // Checking the button by program sends no click, so the matching page has to be chosen by an
    // explicit call.
    CheckDlgButton(IDC_RADIO_GRADATION, BST_CHECKED);
    ChangeSubDlg(IDD_GRADATION);
    LoadParameter();
    if (CWnd* ok = GetDlgItem(IDOK)) ok->ShowWindow(SW_HIDE);
    return TRUE;
}

void CDlgColor::HideAllPanels()
{
    for (CDialog* each :
         {static_cast<CDialog*>(&g_tilePage), static_cast<CDialog*>(&g_gradationPage),
          static_cast<CDialog*>(&g_stripePage), static_cast<CDialog*>(&g_densityPage),
          static_cast<CDialog*>(&g_mappingPage), static_cast<CDialog*>(&g_palette),
          static_cast<CDialog*>(&g_imagePanel)})
        if (each->GetWidget()) each->ShowWindow(SW_HIDE);
}

// A known effect first hides all panels, so that nothing of the former effect stays on view, then
// shows its own page and renames the group box. Where it works with the palette it also sets the
// number of colours allowed. An unknown id just causes a repaint.
void CDlgColor::ChangeSubDlg(int panelId)
{
    auto show = [](CDialog& panel) {
        if (panel.GetWidget()) panel.ShowWindow(SW_SHOW);
    };
    switch (panelId) {
        case IDD_GRADATION:
            HideAllPanels();
            show(g_gradationPage);
            SetDlgItemText(IDC_PAGE_FRAME, "ｸﾞﾗﾃﾞｰｼｮﾝ");
            // A four-corner gradation takes one colour for each corner, so the count is fixed at 4
            // instead of a range of 2 to 7.
            if (g_gradationPage.GetType() == FZEffectGradation::kFourCorners) {
                show(g_palette);
                g_palette.SetColorCount(4);
            } else {
                g_palette.SetColorRange(2, 7);
            }
            break;
        case IDD_CHECK:
            HideAllPanels();
            show(g_tilePage);
            SetDlgItemText(IDC_PAGE_FRAME, "ﾀｲﾙ");
            g_palette.SetColorRange(2, 7);
            break;
        case IDD_STRIPE:
            HideAllPanels();
            show(g_stripePage);
            SetDlgItemText(IDC_PAGE_FRAME, "縞模様");
            g_palette.SetColorRange(1, 7);
            break;
        case IDD_METACIRCLE_PATTERN:
            HideAllPanels();
            show(g_densityPage);
            SetDlgItemText(IDC_PAGE_FRAME, "等値線模様");
            if (IsImageType(g_densityPage.GetPatternType()))
                show(g_imagePanel);
            else
                g_palette.SetColorRange(1, 7);
            break;
        case IDD_IMAGE_MAPPING:
            HideAllPanels();
            show(g_mappingPage);
            SetDlgItemText(IDC_PAGE_FRAME, "画像貼り付け");
            show(g_imagePanel);
            break;
        default:
            break;
    }
    Invalidate(TRUE);
}

void CDlgColor::OnRadioGradation() { ChangeSubDlg(IDD_GRADATION); }
void CDlgColor::OnRadioCheck() { ChangeSubDlg(IDD_CHECK); }
void CDlgColor::OnRadioStripe() { ChangeSubDlg(IDD_STRIPE); }
void CDlgColor::OnRadioMetacirclePattern() { ChangeSubDlg(IDD_METACIRCLE_PATTERN); }
void CDlgColor::OnRadioImageMapping() { ChangeSubDlg(IDD_IMAGE_MAPPING); }

void CDlgColor::RunUpdate() { OnButtonUpdate(); }

// The first checked radio button gives the key. Just this name is handed to SendRequest; the
// settings stay in the controls until GetEffect or GetMapping reads them into a record.
void CDlgColor::OnButtonUpdate()
{
    const struct {
        int id;
        const char* key;
    } keys[] = {{IDC_RADIO_GRADATION, "gradation"},
                {IDC_RADIO_CHECK, "tile"},
                {IDC_RADIO_STRIPE, "stripe"},
                {IDC_RADIO_METACIRCLE_PATTERN, "density_pattern"},
                {IDC_RADIO_IMAGE_MAPPING, "image_mapping"}};
    const char* key = "";
    for (const auto& each : keys)
        if (IsDlgButtonChecked(each.id) == BST_CHECKED) {
            key = each.key;
            break;
        }
    SendRequest(key);
}

void CDlgColor::OnButtonReverseColor() { SendRequest("reverse_color"); }
void CDlgColor::OnButtonBokashi() { SendRequest("color_bokashi"); }
void CDlgColor::OnButtonUniformColor() { SendRequest("uniform_color"); }
void CDlgColor::OnButtonColorEdge() { SendRequest("color_edge"); }

// This and OnChangeToImagePanel swap the two panels, which are centred in the same frame and would
// cover each other if both were shown.
LRESULT CDlgColor::OnChangeToColorPanel(WPARAM, LPARAM)
{
    if (g_imagePanel.GetWidget()) g_imagePanel.ShowWindow(SW_HIDE);
    if (g_palette.GetWidget()) g_palette.ShowWindow(SW_SHOW);
    Invalidate(TRUE);
    return 0;
}

LRESULT CDlgColor::OnChangeToImagePanel(WPARAM, LPARAM)
{
    if (g_palette.GetWidget()) g_palette.ShowWindow(SW_HIDE);
    if (g_imagePanel.GetWidget()) g_imagePanel.ShowWindow(SW_SHOW);
    Invalidate(TRUE);
    return 0;
}

LRESULT CDlgColor::OnQueryIsImageSet(WPARAM, LPARAM) { return g_imagePanel.GetImage() ? 1 : 0; }

LRESULT CDlgColor::OnOperateColorPanel(WPARAM operation, LPARAM value)
{
    // Operation 0 sets the number of colours, and other operations are ignored. The value is
    // capped at 7 before the cast, so 9 becomes 7 and a value too large for an int is not cut to a
    // small one first.
    if (operation == 0) g_palette.SetColorCount(static_cast<int>(std::min<LPARAM>(7, value)));
    return 0;
}

// Packs the palette's colours at three bytes each, so colour 2 takes bytes 6 to 8, and hands them
// over with their count. With no colours, or no memory for the array, the record keeps the colours
// it had. The array is freed on return, so the pointer must not be used afterwards.
template <class Record>
void CDlgColor::SetPaletteColors(Record& record)
{
    const int n = g_palette.GetColorCount();
    if (n < 1) return;
    std::unique_ptr<unsigned char[]> rgb(
        new (std::nothrow) unsigned char[static_cast<size_t>(n) * 3]);
    if (!rgb) return;
    for (int i = 0; i < n; ++i) g_palette.GetColor(i, rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    record.SetColors(n, rgb.get());
}

void CDlgColor::GetEffect(FZEffectGradation& record)
{
    g_gradationPage.GetEffect(record);
    SetPaletteColors(record);
}

void CDlgColor::GetEffect(FZEffectTile& record)
{
    g_tilePage.GetEffect(record);
    SetPaletteColors(record);
}

void CDlgColor::GetEffect(FZEffectStripe& record)
{
    g_stripePage.GetEffect(record);
    SetPaletteColors(record);
}

void CDlgColor::GetEffect(FZEffectDensityPattern& record)
{
    // The page has to write first: the image test below reads the type the page has just put into
    // the record.
    g_densityPage.GetEffect(record);
    SetPaletteColors(record);
    if (IsImageType(record.GetType()) && g_imagePanel.GetImage())
        record.SetImage(*g_imagePanel.GetImage());
}

void CDlgColor::GetMapping(FZMapping& record, float& stretchX, float& stretchY)
{
    const FDib* image = g_imagePanel.GetImage();
    // Without an image the record and both stretch values stay as the caller passed them.
    if (!image) return;
    record.SetImage(*image);
    g_mappingPage.GetMapping(record, stretchX, stretchY);
}

namespace {

constexpr const char* kSetSection = "ColorTable";

// The colour sets in the settings file, in key order.
int ReadColorSets(const char* file, ColorSetList& sets)
{
    // Starts from an empty list, so a repeated reading does not double the sets. Numbers without
    // an entry and entries that cannot be parsed are skipped, so a gap does not end the table.
    sets.Free();
    for (int k = 0; k < CDlgColorPallete::GetMaxColorSets(); ++k) {
        char key[32];
        std::snprintf(key, sizeof(key), "ColorSet%03d", k);
        char value[512] = "";
        GetPrivateProfileStringA(kSetSection, key, "", value, sizeof(value), file);
        if (value[0] == '\0') continue;
        ColorSetEntry entry;
        if (!ParseColorSet(value, entry)) continue;
        // A result of -2 breaks the reading off with part of the sets in the list. SaveParameter
        // then stops as well, since a table built from half of the file would replace the whole of
        // it.
        if (sets.Append(entry) == -2) return -2;
    }
    return 0;
}

bool SameSets(const ColorSetList& a, const ColorSetList& b)
{
    if (a.GetCount() != b.GetCount()) return false;
    for (int i = 0; i < a.GetCount(); ++i)
        if (!a.GetAt(i)->SameAs(*b.GetAt(i))) return false;
    return true;
}

bool CopySets(const ColorSetList& from, ColorSetList& to)
{
    to.Free();
    for (int i = 0; i < from.GetCount(); ++i)
        if (to.Append(*from.GetAt(i)) != 0) return false;
    return true;
}

}  // namespace

// The sets go into the palette's own list, and a copy stays in g_setsAsRead as the state to
// compare with when saving. If copying fails, the partial copy is dropped for an empty list.
void CDlgColor::LoadParameter()
{
    CRemoteDialog::LoadParameter();
    ColorSetList* sets = g_palette.GetColorSets();
    if (!sets) return;
    const CString file = SettingsPath();
    ReadColorSets(file, *sets);
    if (!CopySets(*sets, g_setsAsRead)) g_setsAsRead.Free();
    g_palette.UpdateColorSetList(0);
}

// The writing is done in one lambda, so that a failed step ends in a single false and the lock is
// released before the message box waits for the user. Without the lock nothing is written, not
// even the base class's settings.
void CDlgColor::SaveParameter()
{
    const CString path = SettingsPath();
    const ColorSetList* ours = g_palette.GetColorSets();
    // Other programs started from the same folder share the file: under its lock the sets are read
    // again and this program's changes since it read them are merged in, so that the sets another
    // program registered meanwhile stay. The table is written in one rewrite: a write that fails
    // keeps the sets the file had.
    const bool stored = [&] {
        ProfileWriteLock lock(path);
        if (!lock.Held()) return false;
        CRemoteDialog::SaveParameter(path);
        if (!ours) return true;
        ColorSetList theirs, merged;
        if (ReadColorSets(path, theirs) != 0) return false;
        // Both lists are compared with the sets as last read: if these were A and B, this program
        // added C and another one D, the merged list holds A, B, C and D.
        if (MergeColorSets(g_setsAsRead, *ours, theirs, merged) != 0) return false;
        std::string entries;
        for (int i = 0; i < merged.GetCount(); ++i) {
            char key[32];
            std::snprintf(key, sizeof(key), "ColorSet%03d=", i);
            entries += key + FormatColorSet(*merged.GetAt(i));
            entries += '\0';
        }
        // The profile call expects a block in which each entry ends in a null character and a
        // further null closes the list. It replaces the whole section, so the sets are numbered
        // anew from 000 and entries of a formerly longer table do not linger.
        entries += '\0';
        // Without sets the file gets no empty table.
        const BOOL ok = merged.GetCount() > 0
                            ? WritePrivateProfileSectionA(kSetSection, entries.data(), path)
                            : WritePrivateProfileStringA(kSetSection, nullptr, nullptr, path);
        if (!ok) return false;
        CopySets(merged, g_setsAsRead);
        return true;
    }();
    // Sets registered or removed since they were read would be gone at the next start without a
    // word: the user hears of it once, whatever number of sets it concerns.
    if (!stored && ours && !SameSets(*ours, g_setsAsRead))
        MessageBoxA(nullptr, "登録したｶﾗｰｾｯﾄを保存できませんでした。", nullptr,
                    MB_OK | MB_ICONWARNING);
}

// Saves first, while the pages and the palette still have their windows. The pages belong to the
// library and not to this dialog, so just their windows are destroyed, and a later OnInitDialog
// can create them again.
void CDlgColor::OnDestroy()
{
    SaveParameter();
    for (CDialog* each :
         {static_cast<CDialog*>(&g_tilePage), static_cast<CDialog*>(&g_gradationPage),
          static_cast<CDialog*>(&g_stripePage), static_cast<CDialog*>(&g_densityPage),
          static_cast<CDialog*>(&g_mappingPage), static_cast<CDialog*>(&g_palette),
          static_cast<CDialog*>(&g_imagePanel)})
        if (each->GetWidget()) each->DestroyWindow();
}
