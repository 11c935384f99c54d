/*
 * Maps a twenty-step bar to the stripe interval and back along a square curve, and keeps the
 * sample picture in step with it. The constructor sets the curve, which OnInitDialog inverts to
 * place the bar and OnHScroll evaluates to store a new interval. Opening the dialog leaves the
 * interval as it was, since only a scroll writes it.
 */
#include "CDlgRainbowHighlight.h"

#include <cmath>

#include "CScrollBar.h"
#include "SheenDeckIds.h"
#include "SliderValue.h"

namespace {

// interval = offset + factor * position^exponent, set again from the bar's two end points by
// every construction.
double g_exponent = 2.0;
double g_factor = 12.25;
double g_offset = 100.0;

constexpr int kBarMax = 20;

}  // namespace

// The map chains to CDialog because CTextureDialog declares no message map of its own.
BEGIN_MESSAGE_MAP(CDlgRainbowHighlight, CDialog)
ON_WM_HSCROLL()
ON_WM_PAINT()
ON_BN_CLICKED(IDC_PAGE_SHAPE_NEXT, &CDlgRainbowHighlight::OnButtonShapeNext)
ON_BN_CLICKED(IDC_PAGE_SHAPE_PREVIOUS, &CDlgRainbowHighlight::OnButtonShapePrevious)
END_MESSAGE_MAP()

CDlgRainbowHighlight::CDlgRainbowHighlight(CWnd* parent)
    : CTextureDialog(IDD_RAINBOW_HIGHLIGHT, parent)
{
    const double low = 100.0;    // at position 0
    const double high = 5000.0;  // at position kBarMax
    g_exponent = 2.0;
    g_offset = low;
    // (5000 - 100) / 20^2 gives 12.25, so position 10 stands for 100 + 12.25 * 100 = 1325.
    g_factor = (high - low) / std::pow(static_cast<double>(kBarMax), g_exponent);
}

CDlgRainbowHighlight::~CDlgRainbowHighlight() = default;

void CDlgRainbowHighlight::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

BOOL CDlgRainbowHighlight::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The range has to come first, because SetBarPosition holds the value to the range it reads
    // from the bar.
    SetBarRange(IDC_RAINBOW_INTERVAL, kBarMax);
    // An interval below the offset has no real root: the saturating position makes it 0.
    SetBarPosition(IDC_RAINBOW_INTERVAL,
                   std::pow((m_attribute.rainbowInterval - g_offset) / g_factor, 1.0 / g_exponent));
    InitSample();
    return TRUE;
}

void CDlgRainbowHighlight::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    if (!bar) return;
    const int p = Scroll(bar, code, pos);
    m_attribute.rainbowInterval =
        static_cast<float>(g_offset + g_factor * std::pow(static_cast<double>(p), g_exponent));
    RefreshSample();
}

void CDlgRainbowHighlight::OnPaint() { ShowSample(); }
void CDlgRainbowHighlight::OnButtonShapeNext() { StepShape(1); }
void CDlgRainbowHighlight::OnButtonShapePrevious() { StepShape(-1); }
