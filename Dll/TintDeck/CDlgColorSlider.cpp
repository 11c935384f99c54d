/*
 * Edits one palette colour at a time with three scroll bars and shows the result while they move.
 * The dialog keeps its own copy in m_rgb, fetched from the palette by one message and sent back by
 * another after each accepted scroll, so there is no separate step to confirm or undo. SetTarget
 * has to run before the dialog opens, because initialisation takes the colour, index and count
 * from it.
 */
#include "CDlgColorSlider.h"

#include <cstring>

#include "CScrollBar.h"
#include "CSpinButtonCtrl.h"
#include "DllMessages.h"
#include "Gdi.h"
#include "TintDeckIds.h"

BEGIN_MESSAGE_MAP(CDlgColorSlider, CDialog)
ON_WM_HSCROLL()
ON_EN_CHANGE(IDC_SLIDER_INDEX, &CDlgColorSlider::OnChangeIndex)
END_MESSAGE_MAP()

namespace {

constexpr int kBars[3] = {IDC_SLIDER_RED, IDC_SLIDER_GREEN, IDC_SLIDER_BLUE};

}  // namespace

CDlgColorSlider::CDlgColorSlider(CWnd* palette)
    : CDialog(IDD_COLOR_SLIDER, palette), m_palette(palette)
{
}

CDlgColorSlider::~CDlgColorSlider() = default;

void CDlgColorSlider::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

// Copies the bytes at once, because the returned address points into the palette's own table. With
// no palette or an index it does not use, m_rgb keeps its former colour.
bool CDlgColorSlider::ReadColor()
{
    if (!m_palette) return false;
    const auto* rgb = reinterpret_cast<const unsigned char*>(
        m_palette->SendMessage(WM_PALLETE_GETCOLOR, static_cast<WPARAM>(m_index), 0));
    if (!rgb) return false;
    std::memcpy(m_rgb, rgb, 3);
    return true;
}

void CDlgColorSlider::SetTarget(int index, int count)
{
    m_index = index;
    m_count = count;
    ReadColor();
}

void CDlgColorSlider::ShowColorOnBars()
{
    for (int c = 0; c < 3; ++c)
        if (auto* bar = static_cast<CScrollBar*>(GetDlgItem(kBars[c])))
            bar->SetScrollPos(m_rgb[c], TRUE);
}

BOOL CDlgColorSlider::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The range comes before the positions, so that channel values up to 255 fit on the bars.
    for (int c = 0; c < 3; ++c)
        if (auto* bar = static_cast<CScrollBar*>(GetDlgItem(kBars[c])))
            bar->SetScrollRange(0, 255, FALSE);
    ShowColorOnBars();
    if (auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_SLIDER_INDEX_SPIN))) {
        // The box counts from 1 and m_index from 0. A count below 1 still gives the valid range 1
        // to 1.
        spin->SetRange(1, static_cast<short>(m_count < 1 ? 1 : m_count));
        spin->SetPos(m_index + 1);
    }
    return TRUE;
}

void CDlgColorSlider::OnChangeIndex()
{
    BOOL ok = FALSE;
    const int number = static_cast<int>(GetDlgItemInt(IDC_SLIDER_INDEX, &ok, TRUE));
    // An empty or unreadable box, as can occur while typing, and numbers below 1 leave the current
    // target as it is.
    if (!ok || number - 1 < 0) return;
    m_index = number - 1;
    if (ReadColor()) ShowColorOnBars();
}

void CDlgColorSlider::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    if (!bar) return;
    int position = bar->GetScrollPos();
    switch (code) {
        case SB_LINELEFT:
            position -= 1;
            break;
        case SB_LINERIGHT:
            position += 1;
            break;
        case SB_PAGELEFT:
            position -= 2;
            break;
        case SB_PAGERIGHT:
            position += 2;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            position = static_cast<int>(pos);
            break;
        default:
            return;
    }
    // Keeps the position within a byte: a page step right from 254 gives 256 and is held at 255.
    position = position < 0 ? 0 : (position > 255 ? 255 : position);
    bar->SetScrollPos(position, TRUE);
    // Reads all three bars, not just the moved one, because the message carries a whole colour.
    // The address of m_rgb can be passed since SendMessage returns only after the palette has
    // handled it.
    for (int c = 0; c < 3; ++c)
        if (auto* each = static_cast<CScrollBar*>(GetDlgItem(kBars[c])))
            m_rgb[c] = static_cast<unsigned char>(each->GetScrollPos());
    if (m_palette)
        m_palette->SendMessage(WM_PALLETE_SETCOLOR, static_cast<WPARAM>(m_index),
                               reinterpret_cast<LPARAM>(m_rgb));
    DrawPreview();
}

// Paints directly onto the boxes, so nothing here restores the colours after a repaint by the
// toolkit. PreTranslateMessage therefore calls this again as messages pass.
void CDlgColorSlider::DrawPreview()
{
    auto fill = [this](int id, COLORREF colour) {
        CWnd* box = GetDlgItem(id);
        if (!box || !box->GetWidget()) return;
        CDC* dc = box->GetDC();
        if (!dc) return;
        RECT client;
        box->GetClientRect(&client);
        dc->FillSolidRect(&client, colour);
        box->ReleaseDC(dc);
    };
    fill(IDC_SLIDER_PREVIEW, RGB(m_rgb[0], m_rgb[1], m_rgb[2]));
    // The small marks beside the bars tell which channel each bar moves.
    fill(IDC_SLIDER_RED_MARK, RGB(255, 0, 0));
    fill(IDC_SLIDER_GREEN_MARK, RGB(0, 255, 0));
    fill(IDC_SLIDER_BLUE_MARK, RGB(0, 0, 255));
}

BOOL CDlgColorSlider::PreTranslateMessage(MSG* msg)
{
    DrawPreview();
    return CDialog::PreTranslateMessage(msg);
}
