/*
 * Edits a texture record, m_attribute, through bars, check boxes, colour buttons and parameter
 * dialogs, and shows it on a sample. A bar or check box handler writes its own field, while a
 * loaded file or a chosen colour goes the other way, from the record to the controls through
 * UpdateControlsFromAttribute. The bars share one scale, 0 to kBarMax, so both directions must use
 * matching factors for a field. m_nColorBind and m_nSampleShape live beside the record and are
 * passed along to the sample and the parameter dialogs.
 */
#include "CDlgAttribute.h"

#include <cmath>
#include <vector>

#include "CButton.h"
#include "CColorDialog.h"
#include "CDlgAnisotropic.h"
#include "CDlgRainbowHighlight.h"
#include "CDlgTransparency.h"
#include "CFileDialog.h"
#include "CMenu.h"
#include "CScrollBar.h"
#include "ErrorMessage.h"
#include "FColor.h"
#include "FColorSwatch.h"
#include "FRegularFile.h"
#include "FZFileHeader.h"
#include "OwnerDrawFocus.h"
#include "SheenDeckIds.h"
#include "SliderValue.h"
#include "WinFiles.h"

namespace {

constexpr int kBarMax = 64;
constexpr int kBars[] = {IDC_BAR_RED,      IDC_BAR_GREEN,        IDC_BAR_BLUE,
                         IDC_BAR_AMBIENT,  IDC_BAR_DIFFUSE,      IDC_BAR_SPECULAR,
                         IDC_BAR_SPREAD,   IDC_BAR_TRANSPARENCY, IDC_BAR_REFRACTION,
                         IDC_BAR_EMISSION, IDC_BAR_REFLECTION};
constexpr const char* kFilter = "質感ﾌｧｲﾙ (*.kva)|*.kva|すべてのﾌｧｲﾙ (*.*)|*.*||";

// Rounds down onto the 0 to 64 scale: 255 gives 64, 128 gives 32 and 3 gives 0.
int ColorBarPosition(uint8_t byte) { return static_cast<int>(std::floor(byte * 64.0 / 255.0)); }

// Expects 0 to 1 and cuts off the fraction, so 0.5 gives 127. A value above 1 would wrap round in
// the byte: 1.01 gives 257 and ends as 1.
uint8_t ColorByte(float v) { return static_cast<uint8_t>(static_cast<int>(v * 255.0f)); }

// GetCurrentDirectoryA returns the length without the ending null when the path fits, and the
// needed size when it does not, so n below the buffer size means success. The loop asks again
// after growing, as the directory may have changed in between. A failed call gives an empty
// string.
std::string CurrentDirectory()
{
    std::vector<char> buffer(4096, '\0');
    for (;;) {
        const DWORD n = GetCurrentDirectoryA(static_cast<DWORD>(buffer.size()), buffer.data());
        if (n == 0) return std::string();
        if (n < buffer.size()) return std::string(buffer.data(), n);
        buffer.assign(n + 1, '\0');
    }
}

}  // namespace

// Lines move by 1, pages by 2, and a thumb message gives its own position. The result is not held
// to a range, so a line left from 0 gives -1. Other codes, such as the end of a scroll, leave pos
// as it is.
int ScrolledPosition(unsigned code, unsigned thumb, int pos)
{
    switch (code) {
        case SB_LINELEFT:
            return pos - 1;
        case SB_LINERIGHT:
            return pos + 1;
        case SB_PAGELEFT:
            return pos - 2;
        case SB_PAGERIGHT:
            return pos + 2;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            return static_cast<int>(thumb);
        default:
            return pos;
    }
}

// The "ﾗﾝﾀﾞﾑ" button opens the random-type menu on a right click inside it.
class CRandomButton : public CButton {
public:
    explicit CRandomButton(CDlgAttribute* owner) : m_owner(owner) {}
    void OnRButtonUp(UINT, CPoint point)
    {
        POINT screen{point.x, point.y};
        ClientToScreen(&screen);
        m_owner->RandomButtonSubMenu(screen);
    }
    DECLARE_MESSAGE_MAP()

private:
    CDlgAttribute* m_owner;
};

BEGIN_MESSAGE_MAP(CRandomButton, CButton)
ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CDlgAttribute, CRemoteDialog)
ON_BN_CLICKED(IDC_COLOR, &CDlgAttribute::OnButtonColor)
ON_BN_CLICKED(IDC_HIGHLIGHT_COLOR, &CDlgAttribute::OnButtonHighlightColor)
ON_BN_CLICKED(IDC_RANDOM, &CDlgAttribute::OnButtonColorRandom)
ON_BN_CLICKED(IDC_RANDOM_TYPE, &CDlgAttribute::OnButtonColorRandomType)
ON_BN_CLICKED(IDC_ANISOTROPIC, &CDlgAttribute::OnCheckAnisotropic)
ON_BN_CLICKED(IDC_RAINBOW, &CDlgAttribute::OnCheckRainbowHighlight)
ON_BN_CLICKED(IDC_SMOOTH, &CDlgAttribute::OnCheckHighlightSmooth)
ON_BN_CLICKED(IDC_COLOR_TRANSPARENCY, &CDlgAttribute::OnCheckColorTransparency)
ON_BN_CLICKED(IDC_ANISOTROPIC_PARAMETER, &CDlgAttribute::OnButtonAnisotropicParameter)
ON_BN_CLICKED(IDC_RAINBOW_PARAMETER, &CDlgAttribute::OnButtonRainbowHighlightParameter)
ON_BN_CLICKED(IDC_TRANSPARENCY_PARAMETER, &CDlgAttribute::OnButtonTransparencyParameter)
ON_BN_CLICKED(IDC_SHAPE_NEXT, &CDlgAttribute::OnButtonSampleShapeNext)
ON_BN_CLICKED(IDC_SHAPE_PREVIOUS, &CDlgAttribute::OnButtonSampleShapePrevious)
ON_BN_CLICKED(IDC_LOAD, &CDlgAttribute::OnButtonLoad)
ON_BN_CLICKED(IDC_SAVE, &CDlgAttribute::OnButtonSave)
ON_BN_CLICKED(IDC_UPDATE, &CDlgAttribute::OnButtonUpdate)
ON_WM_HSCROLL()
ON_WM_DRAWITEM()
ON_WM_PAINT()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgAttribute::CDlgAttribute(CWnd* parent) : CRemoteDialog(IDD_ATTRIBUTE, parent) {}

CDlgAttribute::CDlgAttribute(CWnd* host, UINT message)
    : CRemoteDialog(IDD_ATTRIBUTE, host, message, "DDAttribute.ini")
{
}

CDlgAttribute::~CDlgAttribute()
{
    if (GetWidget()) DestroyWindow();
    delete m_randomButton;
}

void CDlgAttribute::DoDataExchange(CDataExchange* dx) { CRemoteDialog::DoDataExchange(dx); }

BOOL CDlgAttribute::Create() { return CreateRemote(); }

void CDlgAttribute::RunUpdate() { SendRequest(nullptr); }

void CDlgAttribute::SetBar(int id, int pos)
{
    if (auto* bar = dynamic_cast<CScrollBar*>(GetDlgItem(id))) bar->SetScrollPos(pos);
}

void CDlgAttribute::EnableControl(int id, bool enable)
{
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable ? TRUE : FALSE);
}

BOOL CDlgAttribute::OnInitDialog()
{
    CRemoteDialog::OnInitDialog();
    // The ranges come before UpdateControlsFromAttribute, whose positions are on the 0 to 64
    // scale.
    for (int id : kBars) {
        if (auto* bar = dynamic_cast<CScrollBar*>(GetDlgItem(id))) {
            bar->SetScrollRange(0, kBarMax);
            bar->SetScrollPos(0);
        }
    }
    m_randomButton = new CRandomButton(this);
    m_randomButton->SubclassDlgItem(IDC_RANDOM, this);
    m_nColorBind = 0;
    UpdateControlsFromAttribute();
    if (CWnd* sample = GetDlgItem(IDC_SAMPLE)) {
        MakeSampleSquare(this, sample);
        m_sample.Init(sample);
    }
    m_nSampleShape = 1;
    ReDraw();
    LoadParameter();
    m_nRandomColorType = 0;
    if (CWnd* ok = GetDlgItem(IDOK)) ok->ShowWindow(SW_HIDE);
    return TRUE;
}

// Brings the bars, the enabled states and the pictures in line after m_attribute or m_nColorBind
// was changed directly.
void CDlgAttribute::UpdatePanelView()
{
    UpdateControlsFromAttribute();
    SetColorControlsOnOff();
    ReDraw();
}

// Shows m_attribute without changing it, so a value too large for its bar stays in the record
// until that bar is moved. Each factor is the inverse of the one in GetAttributeFromControl.
void CDlgAttribute::UpdateControlsFromAttribute()
{
    const FZAttributeEx& a = m_attribute;
    SetBar(IDC_BAR_AMBIENT, BarPosition(a.ambient * 64.0, 0, kBarMax));
    SetBar(IDC_BAR_DIFFUSE, BarPosition(a.diffuse * 64.0, 0, kBarMax));
    SetBar(IDC_BAR_TRANSPARENCY, BarPosition(a.transparency * 64.0, 0, kBarMax));
    // The bar spans refractions from 0 to 2, so the value is halved: 1.5 goes to position 48, and
    // 48 / 64 doubled gives 1.5 again.
    SetBar(IDC_BAR_REFRACTION, BarPosition(a.refraction * 64.0 * 0.5, 0, kBarMax));
    SetBar(IDC_BAR_EMISSION, BarPosition(a.emission * 64.0, 0, kBarMax));
    SetBar(IDC_BAR_REFLECTION, BarPosition(a.reflection * 64.0, 0, kBarMax));
    SetBar(IDC_BAR_RED, ColorBarPosition(a.color[0]));
    SetBar(IDC_BAR_GREEN, ColorBarPosition(a.color[1]));
    SetBar(IDC_BAR_BLUE, ColorBarPosition(a.color[2]));
    SetBar(IDC_BAR_SPECULAR, BarPosition(a.specular * 64.0, 0, kBarMax));
    // Spread runs backwards on its bar: 0.25 goes to position 48 and 1 to position 0.
    SetBar(IDC_BAR_SPREAD, BarPosition((1.0 - a.spread) * 64.0, 0, kBarMax));
    CheckDlgButton(IDC_COLOR_TRANSPARENCY, a.colorTransparency ? 1 : 0);
    CheckDlgButton(IDC_ANISOTROPIC, a.anisotropic ? 1 : 0);
    CheckDlgButton(IDC_RAINBOW, a.rainbowHighlight ? 1 : 0);
    CheckDlgButton(IDC_SMOOTH, a.highlightSmooth ? 1 : 0);
    // Comes last, because two of the buttons follow the check boxes set just above.
    EnableParameterButtons();
}

// The colour can be edited here only while m_nColorBind is 0. Three of the loops walk whole id
// ranges, so an id added inside a range is switched too, and one without a control is passed over
// by EnableControl.
void CDlgAttribute::SetColorControlsOnOff()
{
    const bool e = m_nColorBind == 0;
    for (int id = IDC_BAR_RED; id <= IDC_LABEL_BLUE; ++id) EnableControl(id, e);
    for (int id : {IDC_COLOR, IDC_RANDOM, IDC_RANDOM_TYPE}) EnableControl(id, e);
    for (int id = IDC_ICON_RED; id <= IDC_ICON_BLUE; ++id) EnableControl(id, e);
    for (int id = IDC_HIDDEN_EDIT_FIRST; id <= IDC_HIDDEN_EDIT_LAST; ++id) EnableControl(id, e);
}

// Shape and attribute are handed over on each call, so a caller only has to change the fields and
// call this. The two colour buttons are repainted as well, since they show colours from the
// record.
void CDlgAttribute::ReDraw()
{
    m_sample.SetShape(m_nSampleShape);
    m_sample.SetAttribute(&m_attribute, m_nColorBind);
    m_sample.Draw(GetDlgItem(IDC_SAMPLE));
    DrawColorPallete();
    DrawHighlightColorPallete();
}

void CDlgAttribute::DrawColorPallete()
{
    CWnd* button = GetDlgItem(IDC_COLOR);
    if (!button) return;
    FColorSwatch swatch;
    FColor colour;
    colour.Set(m_attribute.color[0] / 255.0f, m_attribute.color[1] / 255.0f,
               m_attribute.color[2] / 255.0f);
    swatch.SetColor(colour);
    swatch.SetFontSize(11);
    swatch.SetCaption("色選択");
    swatch.Paint(button);
}

void CDlgAttribute::DrawHighlightColorPallete()
{
    CWnd* button = GetDlgItem(IDC_HIGHLIGHT_COLOR);
    if (!button) return;
    FColorSwatch swatch;
    FColor colour;
    const uint8_t* c = m_attribute.highlightColor;
    colour.Set(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f);
    swatch.SetColor(colour);
    swatch.SetFontSize(9);
    swatch.SetCaption("色");
    swatch.Paint(button);
}

// Brings the enabled states up to date before passing a message on, so a change of m_nColorBind or
// transparency made outside the handlers shows with the next message. A space key press is passed
// on without this step.
BOOL CDlgAttribute::PreTranslateMessage(MSG* msg)
{
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_SPACE)
        return CRemoteDialog::PreTranslateMessage(msg);
    SetColorControlsOnOff();
    EnableParameterButtons();
    return CRemoteDialog::PreTranslateMessage(msg);
}

void CDlgAttribute::EnableParameterButtons()
{
    EnableControl(IDC_ANISOTROPIC_PARAMETER, IsDlgButtonChecked(IDC_ANISOTROPIC) != 0);
    EnableControl(IDC_RAINBOW_PARAMETER, IsDlgButtonChecked(IDC_RAINBOW) != 0);
    // This button follows the value and not a check box, so it comes on at the first step of the
    // bar and goes off at 0.
    EnableControl(IDC_TRANSPARENCY_PARAMETER, m_attribute.transparency != 0.0f);
}

void CDlgAttribute::OnOK() { CRemoteDialog::OnOK(); }

// value is a bar fraction from 0 to 1, and code picks the field in the order of kBars; other codes
// change nothing. Spread and refraction undo the reversal and the halving of
// UpdateControlsFromAttribute: a fraction of 0.75 gives a spread of 0.25 and a refraction of 1.5.
void CDlgAttribute::GetAttributeFromControl(int code, float value)
{
    FZAttributeEx& a = m_attribute;
    switch (code) {
        case 0:
        case 1:
        case 2:
            a.color[code] = ColorByte(value);
            break;
        case 3:
            a.ambient = value;
            break;
        case 4:
            a.diffuse = value;
            break;
        case 5:
            a.specular = value;
            break;
        case 6:
            a.spread = 1.0f - value;
            break;
        case 7:
            a.transparency = value;
            break;
        case 8:
            a.refraction = 2.0f * value;
            break;
        case 9:
            a.emission = value;
            break;
        case 10:
            a.reflection = value;
            break;
        default:
            break;
    }
}

// Only the moved bar's field is written. The others keep their exact values, so a green of 200
// from the colour dialog is not rounded to a bar step when red moves.
void CDlgAttribute::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    if (!bar) return;
    // The fraction below is taken from the position the bar holds after this call, as the computed
    // one may lie outside its range.
    bar->SetScrollPos(ScrolledPosition(code, pos, bar->GetScrollPos()));
    const float v = BarFraction(bar->GetScrollPos(), kBarMax);
    switch (bar->GetDlgCtrlID()) {
        case IDC_BAR_RED:
            GetAttributeFromControl(0, v);
            break;
        case IDC_BAR_GREEN:
            GetAttributeFromControl(1, v);
            break;
        case IDC_BAR_BLUE:
            GetAttributeFromControl(2, v);
            break;
        case IDC_BAR_AMBIENT:
            GetAttributeFromControl(3, v);
            break;
        case IDC_BAR_DIFFUSE:
            GetAttributeFromControl(4, v);
            break;
        case IDC_BAR_SPECULAR:
            GetAttributeFromControl(5, v);
            break;
        case IDC_BAR_SPREAD:
            GetAttributeFromControl(6, v);
            break;
        case IDC_BAR_TRANSPARENCY:
            GetAttributeFromControl(7, v);
            EnableParameterButtons();
            break;
        case IDC_BAR_REFRACTION:
            GetAttributeFromControl(8, v);
            break;
        case IDC_BAR_EMISSION:
            GetAttributeFromControl(9, v);
            break;
        case IDC_BAR_REFLECTION:
            GetAttributeFromControl(10, v);
            break;
        default:
            return;
    }
    ReDraw();
}

void CDlgAttribute::OnButtonColor()
{
    uint8_t* c = m_attribute.color;
    CColorDialog dialog(RGB(c[0], c[1], c[2]), CC_FULLOPEN, this);
    if (dialog.DoModal() != IDOK) return;
    const COLORREF chosen = dialog.GetColor();
    c[0] = GetRValue(chosen);
    c[1] = GetGValue(chosen);
    c[2] = GetBValue(chosen);
    UpdateControlsFromAttribute();
    ReDraw();
}

void CDlgAttribute::OnButtonHighlightColor()
{
    uint8_t* c = m_attribute.highlightColor;
    CColorDialog dialog(RGB(c[0], c[1], c[2]), CC_FULLOPEN, this);
    if (dialog.DoModal() != IDOK) return;
    const COLORREF chosen = dialog.GetColor();
    c[0] = GetRValue(chosen);
    c[1] = GetGValue(chosen);
    c[2] = GetBValue(chosen);
    UpdateControlsFromAttribute();
    ReDraw();
}

void CDlgAttribute::OnButtonColorRandom()
{
    FColor colour;
    uint8_t* c = m_attribute.color;
    // The cases are the type codes of kItems in RandomButtonSubMenu, so a type added there needs a
    // case here; an unknown one leaves the colour unchanged.
    switch (m_nRandomColorType) {
        case 0:
            colour.SetRandomAll();
            break;
        case 1:
            colour.SetRandomPrimary();
            break;
        case 2:
            colour.SetRandomPastel();
            break;
        case 3:
            colour.SetRandomGrey();
            break;
        case 4:
            colour.SetRandomDark();
            break;
        case 5:
            colour.SetRandomLight();
            break;
        case 6:
            colour.SetRandomCool();
            break;
        case 7:
            colour.SetRandomWarm();
            break;
        case 100:
            colour.SetRandomNear(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 0.19607843f);
            break;
        default:
            return;
    }
    c[0] = ColorByte(colour.r);
    c[1] = ColorByte(colour.g);
    c[2] = ColorByte(colour.b);
    UpdateControlsFromAttribute();
    ReDraw();
}

// Sets only the type for later presses of the random button and leaves the colour alone. The point
// is in screen coordinates.
void CDlgAttribute::RandomButtonSubMenu(POINT screen)
{
    struct Item {
        int type;
        const char* text;
    };
    static const Item kItems[] = {{0, "全色"}, {-1, nullptr},  {1, "原色"}, {2, "ﾊﾟｽﾃﾙｶﾗｰ"},
                                  {3, "灰色"}, {5, "明色"},    {4, "暗色"}, {7, "暖色"},
                                  {6, "寒色"}, {100, "近い色"}};
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    for (const Item& item : kItems) {
        if (!item.text) {
            menu.AppendMenu(MF_SEPARATOR);
            continue;
        }
        const UINT flags =
            MF_STRING | (item.type == m_nRandomColorType ? MF_CHECKED : MF_UNCHECKED);
        // The command id carries the type as an offset: type 100 is added as the base plus 100 and
        // becomes 100 again in the subtraction below.
        menu.AppendMenu(flags, ID_RANDOM_TYPE_BASE + item.type, item.text);
    }
    const UINT command = static_cast<UINT>(menu.TrackPopupMenu(
        TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x, screen.y, this));
    // TPM_RETURNCMD makes the call return the chosen id, with 0 for a dismissed menu. The base
    // must therefore not be 0, or type 0 could not be told from a dismissal.
    if (command != 0) m_nRandomColorType = static_cast<int>(command - ID_RANDOM_TYPE_BASE);
}

void CDlgAttribute::OnButtonColorRandomType()
{
    CWnd* button = GetDlgItem(IDC_RANDOM_TYPE);
    if (!button) return;
    RECT r;
    button->GetWindowRect(&r);
    RandomButtonSubMenu(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

void CDlgAttribute::OnCheckAnisotropic()
{
    m_attribute.anisotropic = IsDlgButtonChecked(IDC_ANISOTROPIC) ? 1 : 0;
    EnableParameterButtons();
    ReDraw();
}

void CDlgAttribute::OnCheckRainbowHighlight()
{
    m_attribute.rainbowHighlight = IsDlgButtonChecked(IDC_RAINBOW) ? 1 : 0;
    EnableParameterButtons();
    ReDraw();
}

void CDlgAttribute::OnCheckHighlightSmooth()
{
    if (IsDlgButtonChecked(IDC_SMOOTH)) {
        m_attribute.highlightSmooth = 1;
        // Switching on resets the size to 2; switching off leaves it in the record.
        m_attribute.smoothSize = 2.0f;
    } else {
        m_attribute.highlightSmooth = 0;
    }
    ReDraw();
}

void CDlgAttribute::OnCheckColorTransparency()
{
    m_attribute.colorTransparency = IsDlgButtonChecked(IDC_COLOR_TRANSPARENCY) ? 1 : 0;
}

// Dialog must offer the attribute and sample shape calls used here. The attribute comes back only
// on OK, while the sample shape is taken over even after a cancel, so the shape last viewed there
// stays in view here.
template <class Dialog>
void CDlgAttribute::RunParameterDialog()
{
    Dialog dialog(nullptr);
    dialog.SetAttribute(m_attribute, m_nColorBind);
    dialog.SetSampleShape(m_nSampleShape);
    if (dialog.DoModal() == IDOK) dialog.GetAttribute(m_attribute);
    m_nSampleShape = dialog.GetSampleShape();
    ReDraw();
}

void CDlgAttribute::OnButtonAnisotropicParameter() { RunParameterDialog<CDlgAnisotropic>(); }
void CDlgAttribute::OnButtonRainbowHighlightParameter()
{
    RunParameterDialog<CDlgRainbowHighlight>();
}
void CDlgAttribute::OnButtonTransparencyParameter() { RunParameterDialog<CDlgTransparency>(); }

void CDlgAttribute::OnButtonSampleShapeNext()
{
    if (++m_nSampleShape > 4) m_nSampleShape = 1;
    ReDraw();
}

void CDlgAttribute::OnButtonSampleShapePrevious()
{
    if (--m_nSampleShape < 1) m_nSampleShape = 4;
    ReDraw();
}

// Returns 0 on success, -5 for a path that is no regular file, or the loader's own code, which
// OnButtonLoad shows as an error.
int CDlgAttribute::LoadAttributeFile(const char* path)
{
    // The engine's loader reads into a fresh record and hands it over only when the whole file
    // was there, so a short or foreign file leaves the texture, the controls and the sample alone.
    // Only a regular file is read: a named pipe would keep the program waiting for a writer.
    if (!IsRegularFile(path)) return -5;
    FZAttributeEx loaded;
    const int rc = LoadTextureFile(path, loaded);
    if (rc != 0) return rc;
    m_attribute = loaded;
    UpdateControlsFromAttribute();
    SetColorControlsOnOff();
    ReDraw();
    return 0;
}

// The record is saved without reading the controls, since the handlers have already stored each
// change in it. OnButtonSave treats a result other than 0 as an error.
int CDlgAttribute::SaveAttributeFile(const char* path)
{
    // Written beside the target and renamed over it, so a failed save keeps the old file.
    const FZAttributeEx copy = m_attribute;
    return SaveTextureFile(path, copy);
}

void CDlgAttribute::OnButtonLoad()
{
    const std::string dir = CurrentDirectory();
    CFileDialog dialog(TRUE, "kva", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, kFilter,
                       nullptr);
    // The structure holds only the pointer, so dir must live until DoModal returns.
    dialog.m_ofn.lpstrInitialDir = dir.c_str();
    if (dialog.DoModal() != IDOK) return;
    const CString path = dialog.GetPathName();
    const int rc = LoadAttributeFile(path);
    if (rc != 0) ShowErrorMessage(this, rc);
}

void CDlgAttribute::OnButtonSave()
{
    const std::string dir = CurrentDirectory();
    CFileDialog dialog(FALSE, "kva", nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, kFilter,
                       nullptr);
    dialog.m_ofn.lpstrInitialDir = dir.c_str();
    if (dialog.DoModal() != IDOK) return;
    const CString path = dialog.GetPathName();
    const int rc = SaveAttributeFile(path);
    if (rc != 0) ShowErrorMessage(this, rc);
}

void CDlgAttribute::OnButtonUpdate() { RunUpdate(); }

void CDlgAttribute::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    if (id == IDC_COLOR) DrawColorPallete();
    if (id == IDC_HIGHLIGHT_COLOR) DrawHighlightColorPallete();
    // The focus mark comes last, as the swatch would otherwise be painted over it.
    if (id == IDC_COLOR || id == IDC_HIGHLIGHT_COLOR) DrawButtonFocus(item);
}

// The sample is rendered on each change (ReDraw); a paint shows the kept picture.
void CDlgAttribute::OnPaint()
{
    m_sample.Draw(GetDlgItem(IDC_SAMPLE));
    DrawColorPallete();
    DrawHighlightColorPallete();
}

void CDlgAttribute::OnDestroy() { CRemoteDialog::OnDestroy(); }
