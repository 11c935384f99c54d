/*
 * Keeps a table of seven RGB colours and lets the user edit, reorder, generate and store them. The
 * number of colours in use has no member of its own: it is read from the count box, whose spin
 * holds the range given by SetColorRange. Button handlers change m_colors first and then paint the
 * affected swatches directly, while a count change arrives through OnChangeCount, which also
 * refills the set box. The slider dialog reaches the same table through two window messages. The
 * window must exist before the count, the spin or the registered sets can be used.
 */
#include "CDlgColorPallete.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "CButton.h"
#include "CColorDialog.h"
#include "CComboBox.h"
#include "CDlgColorSlider.h"
#include "CMenu.h"
#include "CSpinButtonCtrl.h"
#include "DllMessages.h"
#include "FColor.h"
#include "FColorSwatch.h"
#include "Gdi.h"
#include "OwnerDrawFocus.h"
#include "TintDeckIds.h"

// The swatch buttons share one range entry, so their ids have to stay consecutive and in colour
// order: OnSwatch, OnDrawItem and PreTranslateMessage get the colour index by subtracting the
// first id.
BEGIN_MESSAGE_MAP(CDlgColorPallete, CDialog)
ON_WM_DRAWITEM()
ON_WM_TIMER()
ON_EN_CHANGE(IDC_PAL_COUNT, &CDlgColorPallete::OnChangeCount)
ON_CONTROL_RANGE(BN_CLICKED, IDC_PAL_SWATCH_FIRST, IDC_PAL_SWATCH_LAST, &CDlgColorPallete::OnSwatch)
ON_BN_CLICKED(IDC_PAL_ROTATE_LEFT, &CDlgColorPallete::OnButtonRotateLeft)
ON_BN_CLICKED(IDC_PAL_ROTATE_RIGHT, &CDlgColorPallete::OnButtonRotateRight)
ON_BN_CLICKED(IDC_PAL_REVERSE, &CDlgColorPallete::OnButtonReverse)
ON_BN_CLICKED(IDC_PAL_RAINBOW, &CDlgColorPallete::OnButtonRainbow)
ON_BN_CLICKED(IDC_PAL_INTERPOLATE, &CDlgColorPallete::OnButtonInterpolate)
ON_BN_CLICKED(IDC_PAL_INTERPOLATE_MENU, &CDlgColorPallete::OnButtonInterpolateMenu)
ON_BN_CLICKED(IDC_PAL_RANDOM, &CDlgColorPallete::OnButtonRandom)
ON_BN_CLICKED(IDC_PAL_RANDOM_MENU, &CDlgColorPallete::OnButtonRandomMenu)
ON_BN_CLICKED(IDC_PAL_REGISTER, &CDlgColorPallete::OnButtonRegister)
ON_BN_CLICKED(IDC_PAL_REMOVE, &CDlgColorPallete::OnButtonRemove)
ON_CBN_SELCHANGE(IDC_PAL_SETS, &CDlgColorPallete::OnSelectColorSet)
ON_MESSAGE(WM_PALLETE_SETCOLOR, &CDlgColorPallete::OnPalleteSetColor)
ON_MESSAGE(WM_PALLETE_GETCOLOR, &CDlgColorPallete::OnPalleteGetColor)
END_MESSAGE_MAP()

namespace {

constexpr UINT_PTR kSliderTimer = 1;
// The face colour of the toolkit's dialogs.
constexpr COLORREF kDialogFace = RGB(239, 239, 239);
constexpr UINT kSliderDelay = 10;
// "近い色": each channel within half of 50/255 of its value.
constexpr float kNearRange = 0.19607843458652496f;
// The hidden "揺らぎ": each channel within half of 1/3 of its value.
constexpr float kJitterRange = 0.3333333432674408f;

// Truncates rather than rounds: 0.5 gives 127.5 and so 127, and 1.0 gives 255. The channel is
// expected to lie within 0 to 1, since nothing here clamps it.
unsigned char ToByte(float channel)
{
    return static_cast<unsigned char>(static_cast<int>(channel * 255.0f));
}

FColor ToColor(const unsigned char rgb[3])
{
    FColor c;
    c.Set(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f);
    return c;
}

void FromColor(const FColor& c, unsigned char rgb[3])
{
    rgb[0] = ToByte(c.r);
    rgb[1] = ToByte(c.g);
    rgb[2] = ToByte(c.b);
}

// Uses the centre of the control as the place for a popup menu. A null control leaves the
// rectangle zeroed and gives the point (0, 0).
POINT CentreOnScreen(CWnd* control)
{
    RECT r{};
    if (control) control->GetWindowRect(&r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace

CDlgColorPallete::CDlgColorPallete(CWnd* parent) : CDialog(IDD_COLOR_PALLETE, parent) {}

CDlgColorPallete::~CDlgColorPallete() = default;

void CDlgColorPallete::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

BOOL CDlgColorPallete::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Colour 0 starts black and the other six white, again for each new window. The random type,
    // the interpolation mode and the hue direction are not reset here.
    std::memset(m_colors, 255, sizeof(m_colors));
    std::memset(m_colors[0], 0, 3);
    m_current = 0;
    // A fresh, empty list for each window; sets come back from the settings file.
    m_sets.reset(new (std::nothrow) ColorSetList);
    // The range is needed before the set box is filled below, because UpdateColorSetList reads it
    // back from the spin to decide which sets to list.
    if (auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_PAL_COUNT_SPIN))) {
        spin->SetRange(2, 7);
        spin->SetPos(2);
    }
    UpdateColorSetList(0);
    return TRUE;
}

// Gives 0 while there is no window, so the handlers that test the count do nothing then. The
// number is whatever the box shows, which is why code that indexes m_colors with it also checks
// the lower end or the table size.
int CDlgColorPallete::GetColorCount() const
{
    if (!GetWidget()) return 0;
    return static_cast<int>(GetDlgItemInt(IDC_PAL_COUNT, nullptr, TRUE));
}

// An index outside the table leaves the three outputs untouched, so the caller should give them
// values first. The jitter works on a local copy: m_colors and the swatches keep the exact colour,
// and two calls for the same index can return different values.
void CDlgColorPallete::GetColor(int index, unsigned char& red, unsigned char& green,
                                unsigned char& blue) const
{
    if (index < 0 || index >= GetMaxColorCount()) return;
    unsigned char rgb[3] = {m_colors[index][0], m_colors[index][1], m_colors[index][2]};
    if (GetWidget() && IsDlgButtonChecked(IDC_PAL_JITTER) == BST_CHECKED) {
        FColor c;
        c.SetRandomNear(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, kJitterRange);
        FromColor(c, rgb);
    }
    red = rgb[0];
    green = rgb[1];
    blue = rgb[2];
}

void CDlgColorPallete::SetColorCount(int n)
{
    if (auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_PAL_COUNT_SPIN))) spin->SetPos(n);
}

// Fits the palette to the page in use. The new range goes to the spin before the count is
// corrected, because the spin limits the position it is given. With a range of 3 to 5, a count of
// 2 becomes 3, a count of 7 becomes 5 and a count of 4 stays.
void CDlgColorPallete::SetColorRange(int min, int max)
{
    if (!GetWidget()) return;
    if (min == 0) {
        ShowWindow(SW_HIDE);
        return;
    }
    ShowWindow(SW_SHOW);
    auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_PAL_COUNT_SPIN));
    if (!spin) return;
    spin->SetRange(static_cast<short>(min), static_cast<short>(max));
    const int count = GetColorCount();
    if (count < min)
        SetColorCount(min);
    else if (count > max)
        SetColorCount(max);
    if (min == max) {
        spin->ShowWindow(SW_HIDE);
        SetColorCount(max);
    } else {
        spin->ShowWindow(SW_SHOW);
    }
    // The list depends on the range as well as on the count, so it is refilled even when the count
    // did not change.
    UpdateColorSetList(0);
}

// Rebuilds the box from m_sets. A row number is not a set index, because sets outside the range
// are skipped, so each row carries its set index as item data. With set sizes 2, 5 and 3 and a
// range of 3 to 7, rows 0 and 1 carry 1 and 2. Any change to the order or number of sets makes the
// stored indexes stale, so the box has to be rebuilt after it.
void CDlgColorPallete::UpdateColorSetList(int select)
{
    auto* box = static_cast<CComboBox*>(GetDlgItem(IDC_PAL_SETS));
    auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_PAL_COUNT_SPIN));
    if (!m_sets || !box || !spin) return;
    int lower = 0;
    int upper = 0;
    spin->GetRange(lower, upper);
    box->ResetContent();
    for (int i = 0; i < m_sets->GetCount(); ++i) {
        const int n = m_sets->GetAt(i)->count;
        if (n < lower || n > upper) continue;
        const int item = box->AddString("");
        if (item >= 0) box->SetItemData(item, static_cast<DWORD_PTR>(i));
    }
    // An empty list has no row to select. Otherwise the wanted row is clamped: with 4 rows, 6
    // selects row 3 and -1 selects row 0.
    const int items = box->GetCount();
    if (items <= 0) return;
    box->SetCurSel(select < 0 ? 0 : (select >= items ? items - 1 : select));
}

void CDlgColorPallete::RegisterColorSet()
{
    ColorSetEntry entry;
    entry.count = GetColorCount();
    if (entry.count < 1) return;
    // The limit keeps the copy below within both the colour table and the entry, whatever number
    // the box shows.
    if (entry.count > GetMaxColorCount()) entry.count = GetMaxColorCount();
    std::memcpy(entry.rgb, m_colors, sizeof(unsigned char) * 3 * static_cast<size_t>(entry.count));
    RegisterColorSet(entry);
}

void CDlgColorPallete::RegisterColorSet(const ColorSetEntry& entry)
{
    if (!m_sets) return;
    // The limit is tested before the search for an equal set, so with a full list even a set that
    // is already registered is refused and not moved to the front.
    if (m_sets->GetCount() >= GetMaxColorSets()) {
        char text[128];
        std::snprintf(text, sizeof(text), "登録数が最大の%dを超えています。", GetMaxColorSets());
        MessageBox(text, nullptr, MB_OK);
        return;
    }
    // Removing the equal entry before inserting keeps the list free of a second copy and makes the
    // latest registration the first one.
    const int same = m_sets->Find(entry);
    if (same >= 0) m_sets->Remove(same);
    m_sets->Insert(0, entry);
    UpdateColorSetList(0);
}

void CDlgColorPallete::RemoveColorSet(int index)
{
    if (m_sets) m_sets->Remove(index);
}

void CDlgColorPallete::RepaintSwatches(int from, int to)
{
    for (int i = from; i <= to; ++i) DrawColorButton(i);
}

// Paints straight onto the button, outside any paint message, so handlers can show a new colour at
// once. Indexes outside the table and buttons without a window are ignored, which lets callers
// pass a whole range without checking it.
void CDlgColorPallete::DrawColorButton(int index)
{
    if (index < 0 || index >= GetMaxColorCount()) return;
    CWnd* button = GetDlgItem(IDC_PAL_SWATCH_FIRST + index);
    if (!button || !button->GetWidget()) return;
    if (index >= GetColorCount()) {
        // A swatch beyond the count shows the dialog's own face, as an unpainted button would
        // after the palette is erased.
        CDC* dc = button->GetDC();
        if (!dc) return;
        RECT client;
        button->GetClientRect(&client);
        dc->FillSolidRect(&client, kDialogFace);
        button->ReleaseDC(dc);
        return;
    }
    FColorSwatch swatch;
    swatch.SetColor(ToColor(m_colors[index]));
    swatch.SetFontSize(10);
    // Captions count from 1 while indexes count from 0, so colour 0 carries the number 1. The
    // slider's index box uses the same numbering.
    swatch.SetCaption(CString(std::to_string(index + 1).c_str()));
    swatch.Paint(button);
}

void CDlgColorPallete::OnDrawItem(int id, LPDRAWITEMSTRUCT drawItem)
{
    if (id >= IDC_PAL_SWATCH_FIRST && id <= IDC_PAL_SWATCH_LAST) {
        DrawColorButton(id - IDC_PAL_SWATCH_FIRST);
        DrawButtonFocus(drawItem);
    } else if (id == IDC_PAL_SETS && drawItem) {
        DrawColorSetItem(drawItem);
    }
}

// Draws one registered set as a row of colour bands with a one-pixel frame. The frame comes last
// so that it lies over the bands, and it is white for the selected row and black for the others.
void CDlgColorPallete::DrawColorSetItem(LPDRAWITEMSTRUCT drawItem)
{
    CDC* dc = CDC::FromHandle(drawItem->hDC);
    if (!dc || !m_sets) return;
    // No entry: an empty box's field, left as the box filled it.
    if (static_cast<int>(drawItem->itemID) < 0) return;
    const ColorSetEntry* set = m_sets->GetAt(static_cast<int>(drawItem->itemData));
    const RECT item = drawItem->rcItem;
    if (set && set->count > 0) {
        const int n = set->count;
        // The band width is a whole number, and the extra half pixel per step makes up for part of
        // the lost remainder. For 3 colours in 100 pixels from 0, w is 33 and the bands run 0 to
        // 33, 33 to 67 and 67 to 100. The right edge of a band uses the same sum as the next left
        // edge, so no gap opens between them.
        const float w = static_cast<float>((item.right - item.left) / n);
        float x = static_cast<float>(item.left);
        for (int k = 0; k < n; ++k) {
            const int left = static_cast<int>(x);
            const int right = static_cast<int>(x + w + 0.5f);
            dc->FillSolidRect(left, item.top, right - left, item.bottom - item.top,
                              RGB(set->rgb[k][0], set->rgb[k][1], set->rgb[k][2]));
            x += w + 0.5f;
        }
    }
    const COLORREF frame = (drawItem->itemState & ODS_SELECTED) ? RGB(255, 255, 255) : RGB(0, 0, 0);
    const int width = item.right - item.left;
    const int height = item.bottom - item.top;
    dc->FillSolidRect(item.left, item.top, width, 1, frame);
    dc->FillSolidRect(item.left, item.bottom - 1, width, 1, frame);
    dc->FillSolidRect(item.left, item.top, 1, height, frame);
    dc->FillSolidRect(item.right - 1, item.top, 1, height, frame);
}

void CDlgColorPallete::SetCurrent(int index)
{
    const int old = m_current;
    m_current = index;
    DrawColorButton(old);
    DrawColorButton(m_current);
}

// Runs when the text of the count box changes, by typing or through the spin. All seven swatches
// are repainted, since those beyond the new count have to be blanked and those now within it
// filled.
void CDlgColorPallete::OnChangeCount()
{
    RepaintSwatches(0, GetMaxColorCount() - 1);
    const int count = GetColorCount();
    // Keeps the current index inside the count: with colour 6 current and a new count of 3 it
    // becomes 2. An empty box counts as 0 and would give -1, which the next line turns into 0.
    if (m_current >= count) m_current = count - 1;
    if (m_current < 0) m_current = 0;
    auto* box = static_cast<CComboBox*>(GetDlgItem(IDC_PAL_SETS));
    UpdateColorSetList(box ? box->GetCurSel() : 0);
    Invalidate(FALSE);
}

void CDlgColorPallete::OnSwatch(UINT id) { EditColor(static_cast<int>(id) - IDC_PAL_SWATCH_FIRST); }

// Works on the table entry through c, so the chosen colour is stored directly. Cancelling leaves
// the colour as it was, but the swatch still becomes the current one.
void CDlgColorPallete::EditColor(int index)
{
    if (index < 0 || index >= GetColorCount() || index >= GetMaxColorCount()) return;
    unsigned char* c = m_colors[index];
    CColorDialog dialog(RGB(c[0], c[1], c[2]), CC_FULLOPEN, this);
    if (dialog.DoModal() == IDOK) {
        const COLORREF chosen = dialog.GetColor();
        c[0] = GetRValue(chosen);
        c[1] = GetGValue(chosen);
        c[2] = GetBValue(chosen);
        DrawColorButton(index);
    }
    SetCurrent(index);
}

// The enabled state of the four buttons is refreshed here as messages pass, so it follows the
// count without a call from the code that changes it. Interpolation needs at least one colour
// between the two ends, hence the minimum of three. Right-button releases are acted on here and
// then still go to the base class.
BOOL CDlgColorPallete::PreTranslateMessage(MSG* msg)
{
    const BOOL three = GetColorCount() >= 3 ? TRUE : FALSE;
    for (int id :
         {IDC_PAL_ROTATE_LEFT, IDC_PAL_ROTATE_RIGHT, IDC_PAL_INTERPOLATE, IDC_PAL_INTERPOLATE_MENU})
        if (CWnd* button = GetDlgItem(id)) button->EnableWindow(three);
    if (msg && msg->message == WM_RBUTTONUP) {
        CWnd* target = CWnd::FromHandle(msg->hwnd);
        if (target && target->GetParent() == this) {
            const int id = target->GetDlgCtrlID();
            if (id >= IDC_PAL_SWATCH_FIRST && id <= IDC_PAL_SWATCH_LAST) {
                const int index = id - IDC_PAL_SWATCH_FIRST;
                if (index < GetColorCount()) {
                    SetCurrent(index);
                    // The slider opens from the timer, after the release has gone its usual way.
                    SetTimer(kSliderTimer, kSliderDelay);
                }
            } else if (id == IDC_PAL_RANDOM) {
                // The message holds coordinates relative to the button, whereas the menu and the
                // rectangle test in OnContextMenu use screen coordinates.
                POINT at{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
                target->ClientToScreen(&at);
                OnContextMenu(at);
            }
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

// Tests the point against the button again, so a release that reaches the button but lies outside
// its rectangle opens no menu.
void CDlgColorPallete::OnContextMenu(POINT at)
{
    CWnd* random = GetDlgItem(IDC_PAL_RANDOM);
    if (!random) return;
    RECT r;
    random->GetWindowRect(&r);
    if (at.x >= r.left && at.x <= r.right && at.y >= r.top && at.y <= r.bottom) ShowRandomMenu(at);
}

void CDlgColorPallete::OnTimer(UINT_PTR id)
{
    if (id != kSliderTimer) return;
    // The timer would go on firing, also inside the slider's modal loop, and open a second slider,
    // so it is stopped before the dialog starts.
    KillTimer(kSliderTimer);
    const int remembered = m_current;
    CDlgColorSlider slider(this);
    // The slider takes its index and count from here when it initialises, so the target has to be
    // set before DoModal.
    slider.SetTarget(remembered, GetColorCount());
    slider.DoModal();
    // The palette window may be gone by the time the modal dialog returns. The count is also read
    // again, because the remembered colour may no longer be in use.
    if (!GetWidget()) return;
    if (remembered < GetColorCount()) SetCurrent(remembered);
}

// Moves the colours in use one place down, with the first going to the end: A, B, C becomes B, C,
// A. The first is saved beforehand because the loop overwrites it, and the count test keeps n - 1
// from falling below the table. Colours beyond the count stay where they are.
void CDlgColorPallete::OnButtonRotateLeft()
{
    const int n = GetColorCount();
    if (n < 1) return;
    unsigned char first[3];
    std::memcpy(first, m_colors[0], 3);
    for (int i = 0; i + 1 < n; ++i) std::memcpy(m_colors[i], m_colors[i + 1], 3);
    std::memcpy(m_colors[n - 1], first, 3);
    RepaintSwatches(0, n - 1);
}

// The loop runs from the top down so that each colour is copied before its place is overwritten:
// A, B, C becomes C, A, B.
void CDlgColorPallete::OnButtonRotateRight()
{
    const int n = GetColorCount();
    if (n < 1) return;
    unsigned char last[3];
    std::memcpy(last, m_colors[n - 1], 3);
    for (int i = n - 1; i > 0; --i) std::memcpy(m_colors[i], m_colors[i - 1], 3);
    std::memcpy(m_colors[0], last, 3);
    RepaintSwatches(0, n - 1);
}

void CDlgColorPallete::OnButtonReverse()
{
    const int n = GetColorCount();
    if (n < 1) return;
    for (int i = 0, j = n - 1; i < j; ++i, --j)
        for (int c = 0; c < 3; ++c) std::swap(m_colors[i][c], m_colors[j][c]);
    RepaintSwatches(0, n - 1);
}

void CDlgColorPallete::OnButtonRainbow()
{
    SetColorCount(7);
    // The count is read back because the spin may hold it below 7. The hue step divides the circle
    // by the count actually reached: 4 colours give hues of 0, 90, 180 and 270 degrees.
    const int a = GetColorCount();
    if (a < 1) return;
    for (int i = 0; i < 7; ++i) {
        FColor c;
        c.SetHsl(static_cast<float>(i) * (360.0f / static_cast<float>(a)), 0.5f, 1.0f);
        FromColor(c, m_colors[i]);
        DrawColorButton(i);
    }
}

// Fills the colours between the first and the last in use, and leaves those two unchanged. That
// matters for the two pointers, which refer to the table being written. Mode 102 goes through hue,
// lightness and saturation; any other mode goes through the RGB channels.
void CDlgColorPallete::OnButtonInterpolate()
{
    const int n = GetColorCount();
    if (n < 3) return;
    const unsigned char* first = m_colors[0];
    const unsigned char* last = m_colors[n - 1];
    if (m_interpolationMode == 102) {
        float h0, l0, s0, h1, l1, s1;
        ToColor(first).GetHsl(&h0, &l0, &s0);
        ToColor(last).GetHsl(&h1, &l1, &s1);
        // Adding a full turn to one end fixes the direction: upwards for 0, downwards otherwise.
        // From hue 300 to 60 with 5 colours, direction 0 makes the end 420 and gives 330, 0 and 30
        // after wrapping, while direction 1 gives 240, 180 and 120. Equal hues go once round the
        // whole circle.
        if (m_hueDirection == 0) {
            if (h0 >= h1) h1 += 360.0f;
        } else {
            if (h1 >= h0) h0 += 360.0f;
        }
        const float steps = static_cast<float>(n - 1);
        for (int i = 1; i <= n - 2; ++i) {
            const float t = static_cast<float>(i);
            float h = h0 + t * (h1 - h0) / steps;
            if (h < 0.0f) h += 360.0f;
            if (h >= 360.0f) h -= 360.0f;
            const float l = l0 + t * (l1 - l0) / steps;
            const float s = s0 + t * (s1 - s0) / steps;
            FColor c;
            c.SetHsl(h, l, s);
            FromColor(c, m_colors[i]);
        }
        // The direction flips after each hue interpolation, so pressing the button again shows the
        // other way round the circle.
        m_hueDirection = m_hueDirection == 0 ? 1 : 0;
    } else {
        for (int channel = 0; channel < 3; ++channel) {
            // The step stays a float, so the error does not build up, and only the result is
            // truncated: from 0 to 100 with 4 colours the step is 33.33 and the middle values are
            // 33 and 66.
            const float step =
                static_cast<float>(last[channel] - first[channel]) / static_cast<float>(n - 1);
            for (int i = 1; i <= n - 2; ++i)
                m_colors[i][channel] = static_cast<unsigned char>(
                    static_cast<int>(first[channel] + static_cast<float>(i) * step));
        }
    }
    RepaintSwatches(1, n - 2);
}

// The type is the distance of a menu command from ID_RANDOM_ALL, so the case numbers here have to
// match the command ids. Type 20 starts from the colour already in the table, so repeated use can
// drift away from the first colour.
void CDlgColorPallete::RandomColor(int index)
{
    FColor c;
    switch (m_randomType) {
        case 0:
            c.SetRandomAll();
            break;
        case 1:
            c.SetRandomPrimary();
            break;
        case 2:
            c.SetRandomPastel();
            break;
        case 3:
            c.SetRandomGrey();
            break;
        case 4:
            c.SetRandomDark();
            break;
        case 5:
            c.SetRandomLight();
            break;
        case 6:
            c.SetRandomCool();
            break;
        case 7:
            c.SetRandomWarm();
            break;
        case 8:
            c.SetRandomReddish();
            break;
        case 9:
            c.SetRandomGreenish();
            break;
        case 10:
            c.SetRandomBluish();
            break;
        case 20: {
            const unsigned char* rgb = m_colors[index];
            c.SetRandomNear(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, kNearRange);
            break;
        }
        default:
            return;  // no generator: the colour stays
    }
    FromColor(c, m_colors[index]);
}

void CDlgColorPallete::OnButtonRandom()
{
    const int n = GetColorCount();
    for (int i = 0; i < n && i < GetMaxColorCount(); ++i) {
        RandomColor(i);
        DrawColorButton(i);
    }
}

// Only chooses the generator; the colours change when the random button is clicked. TPM_RETURNCMD
// makes the call return the command instead of sending it, and 0, for a menu closed without a
// choice, keeps the former type.
void CDlgColorPallete::ShowRandomMenu(POINT at)
{
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    menu.AppendMenu(MF_STRING, ID_RANDOM_ALL, "全色");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_RANDOM_PRIMARY, "原色");
    menu.AppendMenu(MF_STRING, ID_RANDOM_PASTEL, "ﾊﾟｽﾃﾙｶﾗｰ");
    menu.AppendMenu(MF_STRING, ID_RANDOM_GREY, "灰色");
    menu.AppendMenu(MF_STRING, ID_RANDOM_LIGHT, "明色");
    menu.AppendMenu(MF_STRING, ID_RANDOM_DARK, "暗色");
    menu.AppendMenu(MF_STRING, ID_RANDOM_WARM, "暖色");
    menu.AppendMenu(MF_STRING, ID_RANDOM_COOL, "寒色");
    menu.AppendMenu(MF_STRING, ID_RANDOM_NEAR, "近い色");
    menu.CheckMenuItem(ID_RANDOM_ALL + static_cast<UINT>(m_randomType), MF_BYCOMMAND | MF_CHECKED);
    const UINT picked = static_cast<UINT>(
        menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, this));
    if (picked != 0) m_randomType = static_cast<int>(picked - ID_RANDOM_ALL);
}

void CDlgColorPallete::OnButtonRandomMenu()
{
    ShowRandomMenu(CentreOnScreen(GetDlgItem(IDC_PAL_RANDOM_MENU)));
}

void CDlgColorPallete::ShowInterpolationMenu(POINT at)
{
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    menu.AppendMenu(MF_STRING, ID_INTERPOLATE_RGB, "RGB補間");
    menu.AppendMenu(MF_STRING, ID_INTERPOLATE_HUE, "色相補間（順方向/逆方向）");
    // The mode is stored as a distance from ID_RANDOM_ALL, the same base as the random types. The
    // check mark here, the conversion of the picked command below and the test for 102 in
    // OnButtonInterpolate all depend on that base.
    menu.CheckMenuItem(ID_RANDOM_ALL + static_cast<UINT>(m_interpolationMode),
                       MF_BYCOMMAND | MF_CHECKED);
    const UINT picked = static_cast<UINT>(
        menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, this));
    if (picked != 0) m_interpolationMode = static_cast<int>(picked - ID_RANDOM_ALL);
}

void CDlgColorPallete::OnButtonInterpolateMenu()
{
    ShowInterpolationMenu(CentreOnScreen(GetDlgItem(IDC_PAL_INTERPOLATE_MENU)));
}

void CDlgColorPallete::OnButtonRegister()
{
    RegisterColorSet();
    // Also reached when a full list refused the set, in which case the box goes back to its first
    // row.
    UpdateColorSetList(0);
}

void CDlgColorPallete::OnButtonRemove()
{
    auto* box = static_cast<CComboBox*>(GetDlgItem(IDC_PAL_SETS));
    if (!box) return;
    const int selected = box->GetCurSel();
    if (selected < 0) return;
    // The row is turned into a set index through its item data, as rows and sets need not match.
    // Refilling with the same row then selects the set that moved up, or the last one if the end
    // was removed.
    RemoveColorSet(static_cast<int>(box->GetItemData(selected)));
    UpdateColorSetList(selected);
}

void CDlgColorPallete::OnSelectColorSet()
{
    auto* box = static_cast<CComboBox*>(GetDlgItem(IDC_PAL_SETS));
    if (!box || !m_sets) return;
    const int selected = box->GetCurSel();
    if (selected < 0) return;
    const ColorSetEntry* set = m_sets->GetAt(static_cast<int>(box->GetItemData(selected)));
    if (!set) return;
    // Works from a copy, so the colours do not depend on the list while the count is being
    // changed. Changing the count can run OnChangeCount, which rebuilds the box, and for that
    // reason the row is selected again afterwards.
    const ColorSetEntry chosen = *set;
    SetColorCount(chosen.count);
    std::memcpy(m_colors, chosen.rgb,
                sizeof(unsigned char) * 3 * static_cast<size_t>(chosen.count));
    box->SetCurSel(selected);
    RepaintSwatches(0, GetMaxColorCount() - 1);
}

// The sender passes the address of three bytes, which are copied before the call returns. A null
// address or an index beyond the count is ignored.
LRESULT CDlgColorPallete::OnPalleteSetColor(WPARAM index, LPARAM rgb)
{
    const auto i = static_cast<long long>(index);
    if (rgb && i >= 0 && i < GetColorCount() && i < GetMaxColorCount()) {
        std::memcpy(m_colors[i], reinterpret_cast<const unsigned char*>(rgb), 3);
        DrawColorButton(static_cast<int>(i));
    }
    return 0;
}

// Returns the address of the live table entry, or 0 for an index not in use. The receiver should
// copy the three bytes at once, since later edits change them in place.
LRESULT CDlgColorPallete::OnPalleteGetColor(WPARAM index, LPARAM)
{
    const auto i = static_cast<long long>(index);
    if (i >= 0 && i < GetColorCount() && i < GetMaxColorCount())
        return reinterpret_cast<LRESULT>(m_colors[i]);
    return 0;
}
