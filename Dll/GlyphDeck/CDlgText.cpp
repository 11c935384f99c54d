/*
 * Runs a dialog in which the user enters a text and chooses its face, size, style, spacing and
 * colour, with a live preview. The choices live in the single g_state and not in the dialog
 * object: the constructor resets it, the control handlers write it and, where the preview depends
 * on the change, call Repaint, and OnPaint draws from it. The getters read the same state, so they
 * still answer after the window has closed, until another CDlgText is constructed. OnInitDialog
 * sets initialised as its last step, and spacing changes are ignored until then.
 */
#include "CDlgText.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CButton.h"
#include "CColorDialog.h"
#include "CComboBox.h"
#include "CSpinButtonCtrl.h"
#include "FaceText.h"
#include "GlyphDeckIds.h"

namespace {

// Everything the dialog shows lives here, once per loaded library.
struct TextState {
    CString text;
    LOGFONTA font{};
    // One face is remembered for each character set, so that the list can select it again when the
    // user returns to that set.
    char ansiFace[LF_FACESIZE] = {};
    char japaneseFace[LF_FACESIZE] = {};
    char symbolFace[LF_FACESIZE] = {};
    // Nonzero: each entry of the face list is drawn in its own face. Zero: all are drawn in one
    // plain font.
    int ownFaceList = 1;
    COLORREF background = 0xFFFFFF;
    COLORREF textColour = 0;
    // The user's wish only: DrawTextA follows it while the character set is Shift-JIS and ignores
    // it otherwise.
    int vertical = 0;
    int spacing = 0;
    // 1 from the end of OnInitDialog until OnDestroy.
    int initialised = 0;
    // The list that EnumFontFamExProc fills. It belongs to the dialog and must be set before
    // CreateFontFamilyList runs.
    CComboBox* faceList = nullptr;
};

TextState g_state;

void ResetState()
{
    g_state.text = CString();
    CopyFaceName(g_state.ansiFace, LF_FACESIZE, "Century");
    CopyFaceName(g_state.japaneseFace, LF_FACESIZE, "ＭＳ ゴシック");
    CopyFaceName(g_state.symbolFace, LF_FACESIZE, "Symbol");
    LOGFONTA& f = g_state.font;
    f = LOGFONTA{};
    f.lfHeight = 72;
    f.lfWeight = FW_NORMAL;
    f.lfCharSet = SHIFTJIS_CHARSET;
    f.lfOutPrecision = 4;  // OUT_TT_PRECIS
    f.lfQuality = ANTIALIASED_QUALITY;
    // The whole array is copied. The font starts with the face remembered for its own character
    // set, so the first selection in the list agrees with the preview.
    std::memcpy(f.lfFaceName, g_state.japaneseFace, LF_FACESIZE);
    g_state.ownFaceList = 1;
    g_state.background = 0xFFFFFF;
    g_state.textColour = 0;
    g_state.vertical = 0;
    g_state.spacing = 0;
    g_state.initialised = 0;
    g_state.faceList = nullptr;
}

// The remembered face of a character set; null for a set that remembers none.
char* RememberedFace(int charSet)
{
    switch (charSet) {
        case ANSI_CHARSET:
            return g_state.ansiFace;
        case SHIFTJIS_CHARSET:
            return g_state.japaneseFace;
        case SYMBOL_CHARSET:
            return g_state.symbolFace;
        default:
            return nullptr;
    }
}

// Byte length of the UTF-8 character starting at text[0] (1 for a stray byte).
int CharacterLength(const char* text, int remaining)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    // The lead byte gives the length: 0xE3 starts a character of 3 bytes, and a continuation byte
    // such as 0x81 standing alone counts as 1. The length is then cut to the bytes left.
    int n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (n > remaining) n = remaining;
    // A character broken off early ends before the first byte that does not continue it: E3 41
    // gives 1, so the 41 is taken as a character of its own. The result is at least 1 while bytes
    // remain, which keeps the loop in DrawTextA moving.
    for (int i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return i;
    return n;
}

// The largest side of a part. OK draws the text into a picture as high as the font's cell and
// the font's height together (as wide for a vertical line) and refuses a picture beyond this
// with the program's message for a value beyond the maximum.
constexpr long long kLargestPartSide = 32768;
constexpr char kBeyondTheMaximum[] = "最大値を超えています。";

// Whether a part can be made of a text in font at all: its picture across the line fits.
bool SizeFitsAPart(CDC* dc, CFont* font, const CString& text, const LOGFONTA& lf)
{
    // The font is selected for the measuring only and taken out again, as it belongs to the
    // caller.
    CFont* old = dc->SelectObject(font);
    const SIZE extent = dc->GetTextExtent(text);
    dc->SelectObject(old);
    // Widened before the sign is turned, because the lowest 32-bit value has no positive
    // counterpart.
    const long long height = lf.lfHeight < 0 ? -static_cast<long long>(lf.lfHeight) : lf.lfHeight;
    // Halving and doubling drops an odd pixel: a cell of 84 with a height of 73 gives 84 + 72 =
    // 156. Only the size across the line counts; the length of the text is not limited here.
    return extent.cy + 2 * (height / 2) <= kLargestPartSide;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgText, CDialog)
ON_EN_CHANGE(IDC_EDIT_TEXT, &CDlgText::OnChangeEditText)
ON_EN_CHANGE(IDC_EDIT_SPACE, &CDlgText::OnChangeEditSpace)
ON_BN_CLICKED(IDC_CHECK_BOLD, &CDlgText::OnCheckBold)
ON_BN_CLICKED(IDC_CHECK_ITALIC, &CDlgText::OnCheckItalic)
ON_BN_CLICKED(IDC_CHECK_UNDERLINE, &CDlgText::OnCheckUnderline)
ON_BN_CLICKED(IDC_CHECK_TATE, &CDlgText::OnCheckTate)
ON_BN_CLICKED(IDC_CHECK_FONT_LIST, &CDlgText::OnCheckFontList)
ON_BN_CLICKED(IDC_CHECK_ANTIALIAS, &CDlgText::OnCheckAntialias)
ON_BN_CLICKED(IDC_RADIO_CHARSET_SHIFTJIS, &CDlgText::OnRadioCharsetShiftjis)
ON_BN_CLICKED(IDC_RADIO_CHARSET_ANSI, &CDlgText::OnRadioCharsetAnsi)
ON_BN_CLICKED(IDC_RADIO_CHARSET_SYMBOL, &CDlgText::OnRadioCharsetSymbol)
ON_BN_CLICKED(IDC_TEXT_COLOR, &CDlgText::OnButtonTextColor)
ON_CBN_SELCHANGE(IDC_COMBO_FONT_FAMILIES, &CDlgText::OnSelchangeComboFontFamilies)
ON_CBN_SELCHANGE(IDC_COMBO_FONT_SIZE, &CDlgText::OnSelchangeComboFontSize)
ON_CBN_EDITCHANGE(IDC_COMBO_FONT_SIZE, &CDlgText::OnEditchangeComboFontSize)
ON_WM_DRAWITEM()
ON_WM_PAINT()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgText::CDlgText(CWnd* parent) : CDialog(IDD_TEXT, parent) { ResetState(); }

CDlgText::~CDlgText() = default;

void CDlgText::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

INT_PTR CDlgText::DoModal() { return CDialog::DoModal(); }

void CDlgText::GetText(CString& out) { out = g_state.text; }

// The font comes without any trace of a vertical line: the face has no "@" in front and the
// escapement stays 0. A caller has to apply vertical itself, as DrawTextA does for the preview.
void CDlgText::GetLogFont(LOGFONTA& out, int& vertical, int& spacing)
{
    std::memcpy(&out, &g_state.font, sizeof(LOGFONTA));
    vertical = g_state.vertical;
    spacing = g_state.spacing;
}

void CDlgText::GetTextColor(COLORREF& out) { out = g_state.textColour; }

void CDlgText::GetBackgroundColor(COLORREF& out) { out = g_state.background; }

// Null when the control is missing or is no combo box, so callers test the result.
CComboBox* CDlgText::FaceList() const
{
    return dynamic_cast<CComboBox*>(GetDlgItem(IDC_COMBO_FONT_FAMILIES));
}

CComboBox* CDlgText::SizeList() const
{
    return dynamic_cast<CComboBox*>(GetDlgItem(IDC_COMBO_FONT_SIZE));
}

BOOL CDlgText::OnInitDialog()
{
    CDialog::OnInitDialog();
    LOGFONTA& f = g_state.font;
    if (CComboBox* sizes = SizeList()) {
        sizes->ResetContent();
        char number[16];
        // The steps widen with the size: by 1 up to 99, by 10 up to 190, by 20 up to 400.
        for (int s = 8; s <= 99; ++s) {
            std::snprintf(number, sizeof number, "%d", s);
            sizes->AddString(number);
        }
        for (int s = 100; s <= 190; s += 10) {
            std::snprintf(number, sizeof number, "%d", s);
            sizes->AddString(number);
        }
        for (int s = 200; s <= 400; s += 20) {
            std::snprintf(number, sizeof number, "%d", s);
            sizes->AddString(number);
        }
        std::snprintf(number, sizeof number, "%d", static_cast<int>(f.lfHeight));
        // A prefix search from after entry 0: a height of 1 finds "10", one of 8 finds "80".
        const int found = sizes->FindString(0, number);
        // The starting height of 72 selects entry 64, as the list begins at 8. A height that
        // begins no entry leaves the selection alone.
        if (found != CB_ERR) sizes->SetCurSel(found);
    }
    // The drop-down lists are long already: the platform shows thirty entries without resizing
    // the boxes.
    g_state.faceList = FaceList();
    // The controls are set from the state, not from fixed defaults, so a second DoModal on the
    // same object shows the earlier choices again.
    if (f.lfWeight == FW_BOLD) CheckDlgButton(IDC_CHECK_BOLD, BST_CHECKED);
    if (f.lfItalic) CheckDlgButton(IDC_CHECK_ITALIC, BST_CHECKED);
    if (f.lfUnderline) CheckDlgButton(IDC_CHECK_UNDERLINE, BST_CHECKED);
    if (g_state.vertical) CheckDlgButton(IDC_CHECK_TATE, BST_CHECKED);
    switch (f.lfCharSet) {
        case SHIFTJIS_CHARSET:
            CheckDlgButton(IDC_RADIO_CHARSET_SHIFTJIS, BST_CHECKED);
            break;
        case ANSI_CHARSET:
            CheckDlgButton(IDC_RADIO_CHARSET_ANSI, BST_CHECKED);
            break;
        case SYMBOL_CHARSET:
            CheckDlgButton(IDC_RADIO_CHARSET_SYMBOL, BST_CHECKED);
            break;
        default:
            break;
    }
    // Needs g_state.faceList, set above: without it the enumeration would add no faces.
    CreateFontFamilyList();
    if (!g_state.text.IsEmpty()) SetDlgItemText(IDC_EDIT_TEXT, g_state.text.GetString());
    if (g_state.ownFaceList) CheckDlgButton(IDC_CHECK_FONT_LIST, BST_CHECKED);
    if (f.lfQuality == ANTIALIASED_QUALITY) CheckDlgButton(IDC_CHECK_ANTIALIAS, BST_CHECKED);
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_SPIN_SPACE))) {
        // The range comes before the position, so that negative spacings are accepted. If the edit
        // beside it reports a change, OnChangeEditSpace ignores it, as initialised is still 0.
        spin->SetRange32(-99, 99);
        spin->SetPos32(static_cast<short>(g_state.spacing));
    }
    g_state.initialised = 1;
    return TRUE;
}

// Refills the list with the faces of the font's present character set, then selects the face
// remembered for that set, or the first entry when it is not installed.
void CDlgText::CreateFontFamilyList()
{
    CComboBox* list = FaceList();
    if (!list) return;
    list->ResetContent();
    list->SetCurSel(0);
    LOGFONTA wanted{};
    wanted.lfCharSet = g_state.font.lfCharSet;
    CClientDC dc(this);
    EnumFontFamiliesExA(dc.GetSafeHdc(), &wanted, &CDlgText::EnumFontFamExProc,
                        reinterpret_cast<LPARAM>(this), 0);
    const char* face = RememberedFace(g_state.font.lfCharSet);
    const int found = face ? list->FindString(0, face) : CB_ERR;
    list->SetCurSel(found != CB_ERR ? found : 0);
}

int CDlgText::EnumFontFamExProc(const LOGFONTA* font, const void*, DWORD, LPARAM)
{
    CComboBox* list = g_state.faceList;
    // Each way out returns 1, because 0 would end the enumeration.
    if (!font || !list) return 1;
    // The system passes the larger structure, whose first member is the LOGFONT, so the cast
    // reaches the full name.
    const auto* entry = reinterpret_cast<const ENUMLOGFONTEXA*>(font);
    char face[LF_FACESIZE];
    CopyFaceName(face, sizeof face, reinterpret_cast<const char*>(entry->elfFullName));
    // Names with "@" are the vertical forms of faces listed anyway; DrawTextA adds the "@" itself
    // when it is needed.
    if (face[0] == '@') return 1;
    // The system can report one face several times, once for each script or style. The search
    // covers the whole list and compares whole names, so "Century" is not taken for present
    // because of a longer name.
    if (list->FindStringExact(-1, face) == CB_ERR) list->AddString(face);
    return 1;
}

// FALSE leaves the background unerased, which avoids flicker: the preview is replaced whole by the
// next paint.
void CDlgText::Repaint() { Invalidate(FALSE); }

void CDlgText::OnChangeEditText()
{
    GetDlgItemText(IDC_EDIT_TEXT, g_state.text);
    Repaint();
}

void CDlgText::OnChangeEditSpace()
{
    if (!g_state.initialised) return;
    g_state.spacing = GetSpinFieldInt(this, IDC_EDIT_SPACE);
    Repaint();
}

void CDlgText::OnCheckBold()
{
    g_state.font.lfWeight = IsDlgButtonChecked(IDC_CHECK_BOLD) ? FW_BOLD : FW_NORMAL;
    Repaint();
}

void CDlgText::OnCheckItalic()
{
    g_state.font.lfItalic = static_cast<BYTE>(IsDlgButtonChecked(IDC_CHECK_ITALIC));
    Repaint();
}

void CDlgText::OnCheckUnderline()
{
    g_state.font.lfUnderline = static_cast<BYTE>(IsDlgButtonChecked(IDC_CHECK_UNDERLINE));
    Repaint();
}

void CDlgText::OnCheckTate()
{
    // Stored as exactly 1 or 0, because DrawTextA compares with 1.
    g_state.vertical = IsDlgButtonChecked(IDC_CHECK_TATE) ? 1 : 0;
    Repaint();
}

void CDlgText::OnCheckFontList()
{
    // No Repaint: only the entries of the face list depend on this, and they read it whenever they
    // are drawn.
    g_state.ownFaceList = static_cast<int>(IsDlgButtonChecked(IDC_CHECK_FONT_LIST));
}

void CDlgText::OnCheckAntialias()
{
    g_state.font.lfQuality = IsDlgButtonChecked(IDC_CHECK_ANTIALIAS) ? ANTIALIASED_QUALITY : 3;
    Repaint();
}

void CDlgText::ChangeCharset(BYTE charSet)
{
    // Stored first, because CreateFontFamilyList reads the character set from the state.
    g_state.font.lfCharSet = charSet;
    CreateFontFamilyList();
    // A vertical line exists only for Shift-JIS, so the box is hidden for the other sets. Its tick
    // and g_state.vertical stay, and count again when the user comes back.
    if (CWnd* tate = GetDlgItem(IDC_CHECK_TATE))
        tate->ShowWindow(IsDlgButtonChecked(IDC_RADIO_CHARSET_SHIFTJIS) ? SW_SHOW : SW_HIDE);
    Repaint();
}

void CDlgText::OnRadioCharsetShiftjis() { ChangeCharset(SHIFTJIS_CHARSET); }
void CDlgText::OnRadioCharsetAnsi() { ChangeCharset(ANSI_CHARSET); }
void CDlgText::OnRadioCharsetSymbol() { ChangeCharset(SYMBOL_CHARSET); }

void CDlgText::OnButtonTextColor()
{
    CColorDialog dialog(g_state.textColour, CC_FULLOPEN, this);
    // A cancelled colour dialog leaves the colour as it was.
    if (dialog.DoModal() == IDOK) g_state.textColour = dialog.GetColor();
    Repaint();
}

void CDlgText::OnSelchangeComboFontFamilies()
{
    CComboBox* list = FaceList();
    if (!list) return;
    const int selected = list->GetCurSel();
    list->SetCurSel(selected);
    CString face;
    if (selected >= 0) list->GetLBText(selected, face);
    CopyFaceName(g_state.font.lfFaceName, LF_FACESIZE, face.GetString());
    // Remembered for the present set as well, so that CreateFontFamilyList finds the choice again
    // after a change of set and back.
    if (char* remembered = RememberedFace(g_state.font.lfCharSet))
        std::memcpy(remembered, g_state.font.lfFaceName, LF_FACESIZE);
    Repaint();
}

void CDlgText::OnSelchangeComboFontSize()
{
    CComboBox* sizes = SizeList();
    if (!sizes) return;
    // The notification can arrive before the box shows the new entry. Selecting it again puts its
    // text into the edit part, where GetDlgItemText reads it below.
    sizes->SetCurSel(sizes->GetCurSel());
    CString typed;
    GetDlgItemText(IDC_COMBO_FONT_SIZE, typed);
    int height = 0;
    if (ParseFontHeight(typed.GetString(), height)) g_state.font.lfHeight = height;
    Repaint();
}

void CDlgText::OnEditchangeComboFontSize()
{
    CString typed;
    GetDlgItemText(IDC_COMBO_FONT_SIZE, typed);
    int height = 0;
    // Runs at each change while the user types; text that ParseFontHeight rejects keeps the last
    // good height.
    if (ParseFontHeight(typed.GetString(), height)) g_state.font.lfHeight = height;
    Repaint();
}

// Draws the colour button and the entries of the face list. The button also comes here directly
// from DrawColorButton.
void CDlgText::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    if (!item || !item->hDC) return;
    CDC* dc = CDC::FromHandle(item->hDC);
    if (id == IDC_TEXT_COLOR) {
        CRect area(item->rcItem);
        CString caption("色");
        CFont font;
        font.Attach(CreateFontA(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0,
                                "ＭＳ ゴシック"));
        const COLORREF c = g_state.textColour;
        const int sum = GetRValue(c) + GetGValue(c) + GetBValue(c);
        dc->FillSolidRect(&area, c);
        CFont* old = dc->SelectObject(&font);
        const SIZE extent = dc->GetTextExtent(caption);
        dc->SetBkMode(TRANSPARENT);
        // The caption stays readable on its own colour: pure red sums to 255 and gets white,
        // yellow sums to 510 and gets black. A sum of exactly 300 still gets white.
        dc->SetTextColor(sum <= 300 ? RGB(255, 255, 255) : RGB(0, 0, 0));
        dc->TextOut((area.left + area.right - extent.cx) / 2,
                    (area.top + area.bottom - extent.cy) / 2, caption);
        // The font goes out of the DC before its object is destroyed at the end of this block.
        dc->SelectObject(old);
        return;
    }
    // An item number of -1 means that there is no entry to draw, as in an empty list. It is
    // unsigned in the structure, so the cast is needed to see it as negative.
    if (id != IDC_COMBO_FONT_FAMILIES || static_cast<int>(item->itemID) < 0) return;
    CRect area(item->rcItem);
    const int h = area.bottom - area.top;
    CString face;
    if (CComboBox* list = FaceList()) list->GetLBText(static_cast<int>(item->itemID), face);
    const LOGFONTA& f = g_state.font;
    CFont font;
    // In its own face an entry also shows the bold, italic and underline chosen now, at the height
    // of the row and not at the chosen size.
    if (g_state.ownFaceList)
        font.Attach(CreateFontA(h, 0, 0, 0, f.lfWeight, f.lfItalic, f.lfUnderline, f.lfStrikeOut,
                                f.lfCharSet, 0, 0, 2, 0, face.GetString()));
    else
        font.Attach(CreateFontA(h, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0,
                                "ＭＳ Ｐゴシック"));
    // Colours are swapped only when the call is about the focus and the entry has it.
    const bool focus = (item->itemAction & ODA_FOCUS) && (item->itemState & ODS_FOCUS);
    // The name is indented by a sixth of the row's height: 3 pixels in a row of 18.
    DrawTextA(dc, &area, h / 6, face, &font, 0, focus ? RGB(255, 255, 255) : RGB(0, 0, 0),
              focus ? RGB(0, 0, 0) : RGB(255, 255, 255));
}

void CDlgText::DrawColorButton()
{
    CWnd* button = GetDlgItem(IDC_TEXT_COLOR);
    if (!button || !button->GetWidget()) return;
    CDC* dc = button->GetDC();
    if (!dc) return;
    // Filled in by hand so that the button is painted by the same code as when the system asks for
    // it. The rectangle is put in just below.
    DRAWITEMSTRUCT item{ODT_BUTTON,
                        static_cast<UINT>(IDC_TEXT_COLOR),
                        0,
                        ODA_DRAWENTIRE,
                        0,
                        button->GetSafeHwnd(),
                        dc->GetSafeHdc(),
                        RECT{0, 0, 0, 0},
                        0};
    button->GetClientRect(&item.rcItem);
    OnDrawItem(IDC_TEXT_COLOR, &item);
    button->ReleaseDC(dc);
}

// Builds the preview in a bitmap off the screen and copies it over in one step, so that no
// half-drawn state shows.
void CDlgText::DrawTextA()
{
    CWnd* preview = GetDlgItem(IDC_PREVIEW);
    if (!preview || !preview->GetWidget()) return;
    CRect area;
    preview->GetClientRect(&area);
    if (area.right <= 0 || area.bottom <= 0) return;
    CDC* target = preview->GetDC();
    if (!target) return;
    CDC memory;
    CBitmap bitmap;
    memory.CreateCompatibleDC(target);
    bitmap.CreateCompatibleBitmap(target, area.right, area.bottom);
    // A new memory DC holds a bitmap of a single pixel, so the real one must be in place before
    // anything is drawn.
    CBitmap* oldBitmap = memory.SelectObject(&bitmap);

    const LOGFONTA& f = g_state.font;
    // One byte longer than the field, so the name ends in a zero even if it fills all of
    // lfFaceName. The array for "@" and the name has room for one more.
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, f.lfFaceName, LF_FACESIZE);
    int escapement = 0;
    char vertical[LF_FACESIZE + 2] = {};
    const char* used = face;
    // The "@" form turns the glyphs within the line, and the escapement of -900, in tenths of a
    // degree, turns the line to run downwards. Both are needed for upright characters below one
    // another.
    if (g_state.vertical == 1 && f.lfCharSet == SHIFTJIS_CHARSET) {
        std::snprintf(vertical, sizeof vertical, "@%s", face);
        used = vertical;
        escapement = -900;
    }
    CFont font;
    font.Attach(CreateFontA(f.lfHeight, f.lfWidth, escapement, 0, f.lfWeight, f.lfItalic,
                            f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision,
                            f.lfClipPrecision, f.lfQuality, f.lfPitchAndFamily, used));
    if (!g_state.text.IsEmpty() && !SizeFitsAPart(&memory, &font, g_state.text, f)) {
        // OK would refuse this size: the preview says so in OK's words instead of drawing glyphs
        // no part can hold.
        memory.FillSolidRect(&area, g_state.background);
        CFont plain;
        plain.Attach(CreateFontA(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0,
                                 "ＭＳ Ｐゴシック"));
        // DrawTextA fills only the rectangle it is given, so the whole area was filled above,
        // before this one was moved in by 8 pixels.
        CRect inside(area.left + 8, area.top + 8, area.right, area.bottom);
        CString message(kBeyondTheMaximum);
        DrawTextA(&memory, &inside, 0, message, &plain, 0, g_state.textColour,
                  g_state.background);
    } else {
        DrawTextA(&memory, &area, 0, g_state.text, &font, g_state.spacing, g_state.textColour,
                  g_state.background);
    }
    target->BitBlt(0, 0, area.right, area.bottom, &memory, 0, 0, SRCCOPY);
    // The bitmap is destroyed before the memory DC, as it was declared later, so it must be out of
    // the DC by then.
    memory.SelectObject(oldBitmap);
    preview->ReleaseDC(target);
}

// Fills rect, then draws the text as one line from its top left corner, offset pixels in. Without
// a font the DC's own is used and the line counts as horizontal.
void CDlgText::DrawTextA(CDC* dc, CRect* rect, int offset, CString& text, CFont* font, int spacing,
                         COLORREF textColour, COLORREF background)
{
    if (!dc || !rect) return;
    dc->FillSolidRect(rect, background);
    CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc->SetTextColor(textColour);
    // Set before any measuring, because the extents below include the spacing.
    dc->SetTextCharacterExtra(spacing);
    LOGFONTA lf{};
    // Read back from the font itself, so the "@" and the escapement tell of a vertical line
    // without a parameter for it.
    if (font) GetObjectA(font->GetSafeHandle(), sizeof lf, &lf);
    long long x = static_cast<long long>(rect->left) + offset;
    // A vertical line lies left of the point it is drawn at, across the font's whole cell, which
    // the face's line height can make taller than the height asked for: the line starts a cell's
    // height right of the edge, or the far side of its glyphs (the stroke down a closing
    // bracket's vertical form) falls off the preview.
    if (lf.lfFaceName[0] == '@') x += dc->GetTextExtent(text).cy;

    // Only the characters that can reach the rectangle are drawn, so that a huge size, spacing or
    // text costs no more than what shows. Along a vertical line the room is the height.
    const char* bytes = text.GetString();
    const int length = text.GetLength();
    const long long room = lf.lfEscapement == -900 ? rect->bottom - rect->top
                                                   : static_cast<long long>(rect->right) - x;
    // A generous bound for the advance of one character: 4 * 72 + 64 = 352 at a height of 72.
    const long long slack =
        4LL * (lf.lfHeight < 0 ? -static_cast<long long>(lf.lfHeight) : lf.lfHeight) + 64;
    long long position = 0;
    int shown = 0;
    for (int at = 0; at < length;) {
        // Once past the far end with steps that only go on, or far before the start with steps
        // that only go back, no later character can show.
        if (position > room && spacing >= 0) break;
        // At a height of 8 the slack is 96, so a spacing of -99 makes even a wide character step
        // back, and the loop ends once the position is below -96. At 72 the same spacing can still
        // step forward, so the loop goes on.
        if (position < -slack && spacing + slack < 0) break;
        const int n = CharacterLength(bytes + at, length - at);
        const SIZE step = dc->GetTextExtent(bytes + at, n);  // advance plus the spacing
        position += step.cx;
        at += n;
        // The position is tested before a character is added, so the one crossing the far end is
        // still drawn. With a room of 300 and steps of 72 the fifth ends at 360, and the loop
        // stops with five.
        shown = at;
    }
    // x was computed in 64 bits and TextOut takes an int, so a start outside that range draws
    // nothing instead of wrapping round.
    if (x >= -2147483648LL && x <= 2147483647LL && shown > 0)
        dc->TextOut(static_cast<int>(x), rect->top, bytes, shown);
    // The caller's font must leave the DC here, since the caller may destroy it right after the
    // call.
    if (oldFont) dc->SelectObject(oldFont);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColour);
}

void CDlgText::OnPaint()
{
    DrawTextA();
    // Drawn with each paint, so the button shows a new text colour as soon as OnButtonTextColor
    // has called Repaint.
    DrawColorButton();
}

void CDlgText::OnDestroy()
{
    // Cleared before the controls go, so that a late change of the spacing edit cannot alter the
    // stored spacing. The choices themselves stay for the getters.
    g_state.initialised = 0;
    CDialog::OnDestroy();
}
