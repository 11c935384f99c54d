/*
 * Edits one module-level light through a brightness bar and a round preview. A mouse point passes
 * through ToPreview into preview pixels, and ApplyPoint turns it into a direction; KnobPosition
 * goes the other way when DrawPreview places the knob. The preview's geometry is set up in
 * OnInitDialog and dropped in OnDestroy, so m_preview is null outside that span, while the light
 * itself stays. Changes redraw the kept picture at once, and OnPaint merely shows it again.
 */
#include "CDlgLight.h"

#include <algorithm>
#include <cmath>

#include "CScrollBar.h"
#include "Gdi.h"
#include "SliderPosition.h"
#include "StageIds.h"

namespace {

// Zero-initialised storage: the light starts with every field 0 (type 0, no direction, black).
FZLight g_light;

constexpr double kPi = 3.141759;
constexpr int kKnobRadius = 6;
constexpr int kRayLength = 12;

}  // namespace

// Writing through this reference changes the light alone; SetLight also moves the bar and redraws
// the preview.
FZLight& SceneLight() { return g_light; }

BEGIN_MESSAGE_MAP(CDlgLight, CRemotePage)
ON_WM_PAINT()
ON_WM_DESTROY()
ON_WM_HSCROLL()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CDlgLight::CDlgLight() : CRemotePage(IDD_SCENE_LIGHT) {}

CDlgLight::~CDlgLight() { delete m_preview; }

void CDlgLight::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

BOOL CDlgLight::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* bar = dynamic_cast<CScrollBar*>(GetDlgItem(IDC_LIGHT_BRIGHTNESS))) {
        bar->SetScrollRange(0, 32, FALSE);
        bar->SetScrollPos(32, TRUE);
    }
    // Matches the bar's full position: 32 * 0.03125 * 2 = 2.0. The direction is not reset, so one
    // set before the window was created is still shown.
    g_light.SetIntensity(2.0f);
    delete m_preview;
    m_preview = new Preview;
    if (CWnd* stat = GetDlgItem(IDC_LIGHT_PREVIEW)) {
        RECT r;
        stat->GetClientRect(&r);
        m_preview->width = r.right - r.left;
        m_preview->height = r.bottom - r.top;
        m_preview->cx = m_preview->width / 2;
        m_preview->cy = m_preview->height / 2;
        // The margin of 13 keeps the 12-pixel rays of a knob on the rim inside the picture. In a
        // 200 by 160 static the radius is 80 - 13 = 67, and the lowest ray ends at 80 + 67 + 12 =
        // 159.
        m_preview->radius = std::min(m_preview->cx, m_preview->cy) - 13;
    }
    DrawPreview();
    m_dragging = 0;
    return TRUE;
}

void CDlgLight::OnDestroy()
{
    delete m_preview;
    // The null pointer makes DrawPreview, KnobPosition and ToPreview return early once the window
    // is gone.
    m_preview = nullptr;
    m_dragging = 0;
}

// The light picture is drawn on each change of the light; a paint shows the kept picture.
void CDlgLight::OnPaint()
{
    if (m_preview) m_preview->picture.Show(GetDlgItem(IDC_LIGHT_PREVIEW));
}

void CDlgLight::GetLight(FZLight& out) const { out = g_light; }

void CDlgLight::SetLight(const FZLight& light)
{
    g_light = light;
    // Inverse of the step in OnHScroll: intensity 1.0 gives position 16, and 16 * 0.03125 * 2 is
    // 1.0 again. The record keeps the exact intensity it was given; it falls onto a bar step only
    // when the user scrolls.
    SetSliderPosition(this, IDC_LIGHT_BRIGHTNESS,
                      SaturatingInt(static_cast<double>(light.GetIntensity()) * 32 * 0.5));
    Invalidate(TRUE);
    DrawPreview();
}

void CDlgLight::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    if (!bar || bar->GetDlgCtrlID() != IDC_LIGHT_BRIGHTNESS) return;
    const int position = ScrolledPosition(bar, code, pos);
    bar->SetScrollPos(position, TRUE);
    g_light.SetIntensity(static_cast<float>(position) * 0.03125f * 2.0f);
    DrawPreview();
}

POINT CDlgLight::KnobPosition() const
{
    if (!m_preview) return POINT{0, 0};
    float d[3] = {0.0f, 0.0f, 0.0f};
    g_light.GetDirection(d);
    const int cx = m_preview->cx;
    const int cy = m_preview->cy;
    const int r = m_preview->radius;
    // A zero direction has no length to divide by, so the knob is put on the right-hand rim.
    if (d[0] == 0.0f && d[1] == 0.0f && d[2] == 0.0f) return POINT{cx + r, cy};
    if (d[0] == 0.0f && d[1] == 0.0f) return POINT{cx, cy};
    const double length =
        std::sqrt(double(d[0]) * d[0] + double(d[1]) * d[1] + double(d[2]) * d[2]);
    // The knob lies opposite to the direction in x, while y is added because screen rows grow
    // downwards. With centre (100, 100) and radius 50, direction (-30, -40, 0) gives (130, 60).
    // The sign of z has no effect on the place.
    return POINT{static_cast<int>(cx - r * d[0] / length),
                 static_cast<int>(cy + r * d[1] / length)};
}

void CDlgLight::DrawPreview()
{
    CWnd* stat = GetDlgItem(IDC_LIGHT_PREVIEW);
    if (!stat || !m_preview || m_preview->width <= 0 || m_preview->height <= 0) return;
    CDC* canvas = m_preview->picture.Canvas(m_preview->width, m_preview->height);
    if (!canvas) return;
    CDC& dc = *canvas;
    dc.FillSolidRect(0, 0, m_preview->width, m_preview->height, RGB(255, 255, 255));

    const int cx = m_preview->cx;
    const int cy = m_preview->cy;
    const int r = m_preview->radius;
    HGDIOBJ oldBrush = dc.SelectObject(GetStockObject(NULL_BRUSH));
    CPen grey(PS_SOLID, 1, RGB(180, 180, 180));
    CPen* oldPen = dc.SelectObject(&grey);
    // Circles of equal height on the hemisphere, 15 degrees apart, seen from above: they crowd
    // towards the rim as the cosine flattens.
    for (int b = 0; b < 90; b += 15) {
        const int rr = static_cast<int>(r * std::cos(b * kPi / 180.0));
        dc.Ellipse(cx - rr, cy - rr, cx + rr, cy + rr);
    }
    for (int a = 0; a < 360; a += 45) {
        dc.MoveTo(cx, cy);
        // The cast cuts towards zero, so a result a hair under a whole pixel would land one pixel
        // short, as for x at 90 degrees; the added 0.1 prevents that.
        dc.LineTo(static_cast<int>(cx + r * std::cos(a * kPi / 180.0) + 0.1),
                  static_cast<int>(cy + r * std::sin(a * kPi / 180.0) + 0.1));
    }
    const POINT knob = KnobPosition();
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    dc.SelectObject(&black);
    dc.MoveTo(knob.x, knob.y);
    dc.LineTo(cx, cy);
    // The rays start at the knob's centre and are drawn before the disc, which then covers their
    // inner part.
    for (int a = 0; a < 360; a += 45) {
        dc.MoveTo(knob.x, knob.y);
        dc.LineTo(static_cast<int>(knob.x + kRayLength * std::cos(a * kPi / 180.0)),
                  static_cast<int>(knob.y + kRayLength * std::sin(a * kPi / 180.0)));
    }
    // Intensity 0.2 gives 51, and from 1.0 upwards the glow stays at 255, so the upper half of the
    // bar no longer changes the knob's colour.
    const int v = std::min(255, SaturatingInt(static_cast<double>(g_light.GetIntensity()) * 255.0));
    CBrush glow(RGB(std::max(v, 0), std::max(v, 0), 0));
    dc.SelectObject(&glow);
    dc.Ellipse(knob.x - kKnobRadius, knob.y - kKnobRadius, knob.x + kKnobRadius,
               knob.y + kKnobRadius);
    // A GDI object must not be deleted while selected, so the canvas gets its own pen and brush
    // back before the local ones are destroyed.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    m_preview->picture.Show(stat);
}

bool CDlgLight::ToPreview(CPoint point, int& px, int& py) const
{
    CWnd* stat = GetDlgItem(IDC_LIGHT_PREVIEW);
    if (!stat || !m_preview) return false;
    // The page and the static have different client origins, so the point goes through screen
    // coordinates.
    POINT p{point.x, point.y};
    ClientToScreen(&p);
    stat->ScreenToClient(&p);
    px = p.x;
    py = p.y;
    return 0 <= px && px <= m_preview->width && 0 <= py && py <= m_preview->height;
}

void CDlgLight::ApplyPoint(int px, int py)
{
    const long long r = m_preview->radius;
    const long long dx = px - m_preview->cx;
    const long long dy = (m_preview->height - m_preview->cy) - py;
    // Beyond the rim the squared distance is capped at r * r, which makes z zero: the light lies
    // flat. Inside, z completes the hemisphere: with r = 50, dx = 30 and dy = 0 the direction is
    // (-30, 0, -40). Its length is the radius, not 1. The exact centre keeps (0, 0, -1). Callers
    // must have had true from ToPreview, since m_preview is not checked here.
    const long long d2 = std::min(dx * dx + dy * dy, r * r);
    float dir[3] = {0.0f, 0.0f, -1.0f};
    if (d2 != 0) {
        dir[0] = static_cast<float>(-dx);
        dir[1] = static_cast<float>(-dy);
        dir[2] = static_cast<float>(-std::sqrt(static_cast<double>(r * r - d2)));
    }
    g_light.SetDirection(dir);
    DrawPreview();
}

void CDlgLight::OnLButtonDown(UINT, CPoint point)
{
    int px = 0;
    int py = 0;
    if (!ToPreview(point, px, py)) return;
    m_dragging = 1;
    // Capture keeps moves and the button release coming to the page when the pointer leaves it
    // during a drag.
    SetCapture();
    ApplyPoint(px, py);
}

void CDlgLight::OnMouseMove(UINT, CPoint point)
{
    int px = 0;
    int py = 0;
    // While a drag is outside the preview the light keeps its last direction, and it follows again
    // once the pointer returns.
    if (m_dragging && ToPreview(point, px, py)) ApplyPoint(px, py);
}

void CDlgLight::OnLButtonUp(UINT, CPoint point)
{
    int px = 0;
    int py = 0;
    if (ToPreview(point, px, py)) ApplyPoint(px, py);
    if (m_dragging) ReleaseCapture();
    m_dragging = 0;
}
