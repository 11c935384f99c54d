/*
 * Edits the groove pattern of an anisotropic highlight and draws it as lines on a preview.
 * OnInitDialog moves m_attribute.anisotropy into the controls; from then on a changed control runs
 * Refresh, which reads them back, redraws the groove picture and refreshes the sample. The
 * pattern's centre has no control of its own: CGroovePreview passes mouse messages to the dialog,
 * which writes the centre directly. m_nInitialized holds back refreshes and paints until the
 * controls are filled.
 */
#include "CDlgAnisotropic.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "CScrollBar.h"
#include "ClampedInt.h"
#include "CSpinButtonCtrl.h"
#include "CStatic.h"
#include "Gdi.h"
#include "SheenDeckIds.h"
#include "SliderValue.h"

namespace {

// The engine's value of pi, and 2 pi as the wavy circles write it.
constexpr double kPi = 3.141759;
constexpr double kTwoPi = 6.283518;
// A ring takes steps of about two degrees. The end lies one step past the full turn, at 181 steps,
// so the polyline runs over its own start and leaves no gap.
constexpr double kAngleStep = 0.034908433;
constexpr double kAngleEnd = 6.318426432513475;
constexpr double kSpokeStep = 0.17454217;
constexpr double kSpokeEnd = 6.458060173743248;

}  // namespace

// The groove preview hands its mouse to the dialog in its own client pixels.
class CGroovePreview : public CStatic {
public:
    explicit CGroovePreview(CDlgAnisotropic* owner) : m_owner(owner) {}
    void OnLButtonDown(UINT, CPoint point) { m_owner->PreviewButtonDown(POINT{point.x, point.y}); }
    void OnMouseMove(UINT, CPoint point) { m_owner->PreviewMouseMove(POINT{point.x, point.y}); }
    void OnLButtonUp(UINT, CPoint point) { m_owner->PreviewButtonUp(POINT{point.x, point.y}); }
    DECLARE_MESSAGE_MAP()

private:
    CDlgAnisotropic* m_owner;
};

BEGIN_MESSAGE_MAP(CGroovePreview, CStatic)
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CDlgAnisotropic, CDialog)
ON_BN_CLICKED(IDC_ANI_CONCENTRIC, &CDlgAnisotropic::OnType)
ON_BN_CLICKED(IDC_ANI_WAVY, &CDlgAnisotropic::OnType)
ON_BN_CLICKED(IDC_ANI_SPIRAL, &CDlgAnisotropic::OnType)
ON_BN_CLICKED(IDC_ANI_STRAIGHT, &CDlgAnisotropic::OnType)
ON_BN_CLICKED(IDC_ANI_WAVE, &CDlgAnisotropic::OnType)
ON_EN_CHANGE(IDC_ANI_WAVE_EDIT, &CDlgAnisotropic::OnEditChange)
ON_EN_CHANGE(IDC_ANI_WIDTH_EDIT, &CDlgAnisotropic::OnEditChange)
ON_BN_CLICKED(IDC_ANI_SHAPE_NEXT, &CDlgAnisotropic::OnButtonShapeNext)
ON_BN_CLICKED(IDC_ANI_SHAPE_PREVIOUS, &CDlgAnisotropic::OnButtonShapePrevious)
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_PAINT()
END_MESSAGE_MAP()

CDlgAnisotropic::CDlgAnisotropic(CWnd* parent) : CTextureDialog(IDD_ANISOTROPIC, parent) {}

CDlgAnisotropic::~CDlgAnisotropic()
{
    // The window goes first, while the preview object attached to its control still exists;
    // m_preview is deleted after that.
    if (GetWidget()) DestroyWindow();
    delete m_preview;
}

void CDlgAnisotropic::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

BOOL CDlgAnisotropic::PreTranslateMessage(MSG* msg) { return CDialog::PreTranslateMessage(msg); }

int CDlgAnisotropic::SpinPos(int id) const
{
    auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(id));
    return spin ? spin->GetPos32() : 0;
}

BOOL CDlgAnisotropic::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Cleared before the spin buttons are set: their change messages reach Refresh, which would
    // otherwise read half-filled controls back over the values still to be shown.
    m_nInitialized = 0;
    for (int id : {IDC_ANI_HIDDEN_DEPTH, IDC_ANI_DEPTH, IDC_ANI_AMPLITUDE, IDC_ANI_WAVE_AMPLITUDE})
        SetBarRange(id, 20);
    SetBarRange(IDC_ANI_ROTATION, 32);
    SetBarRange(IDC_ANI_STRAIGHT_ANGLE, 60);
    SetBarRange(IDC_ANI_WAVE_ANGLE, 60);
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_ANI_WIDTH_SPIN)))
        spin->SetRange32(1, 10);
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_ANI_WAVE_SPIN)))
        spin->SetRange32(1, 36);

    m_preview = new CGroovePreview(this);
    m_preview->SubclassDlgItem(IDC_ANI_PREVIEW, this);

    const FZAnisotropy& a = m_attribute.anisotropy;
    CheckTypeButton(a.type);
    SetEnabling();
    SetBarPosition(IDC_ANI_DEPTH, 20.0 * a.grooveDepth);
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_ANI_WAVE_SPIN)))
        spin->SetPos32(a.waveCount);
    // The bar spans amplitudes from 0 to 0.25, hence the factor 4: 0.125 goes to position 10, and
    // ReadControls turns 10 back into 0.125. Both amplitude bars start from the one field that the
    // two wave types share.
    SetBarPosition(IDC_ANI_AMPLITUDE, 20.0 * a.amplitude * 4.0);
    SetBarPosition(IDC_ANI_ROTATION, (a.spiralRotation + 0.05) * 32.0 / 0.1);
    SetBarPosition(IDC_ANI_STRAIGHT_ANGLE, a.angle / 180.0 * 60.0);
    SetBarPosition(IDC_ANI_WAVE_AMPLITUDE, 20.0 * a.amplitude * 4.0);
    SetBarPosition(IDC_ANI_WAVE_ANGLE, a.angle / 180.0 * 60.0);
    // The width is counted in halves: 1.5 becomes 3.01 and so position 3. The added 0.01 guards
    // against a product that lands just under a whole number.
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_ANI_WIDTH_SPIN)))
        spin->SetPos32(BarPosition(a.grooveWidth * 2.0 + 0.01, -2147483647, 2147483647));
    // Reading the controls back at once snaps the active type's values to bar steps, so the
    // preview shows what the controls can express: a straight groove angle of 44 turns into a
    // multiple of 3.
    ReadControls();
    DrawPreview();
    InitSample();
    m_nInitialized = 1;
    return TRUE;
}

void CDlgAnisotropic::CheckTypeButton(int type)
{
    const std::pair<int, int> buttons[] = {{IDC_ANI_CONCENTRIC, 1},
                                           {IDC_ANI_WAVY, 2},
                                           {IDC_ANI_SPIRAL, 3},
                                           {IDC_ANI_STRAIGHT, 4},
                                           {IDC_ANI_WAVE, 5}};
    for (const auto& [id, t] : buttons) CheckDlgButton(id, t == type ? 1 : 0);
}

// Depth and width are read for every type, the rest only for the type that uses it, so a field the
// current type does not use keeps its value. The centre is left alone, which lets a point picked
// with the mouse survive the Refresh that follows. With no button checked the type becomes -1.
void CDlgAnisotropic::ReadControls()
{
    FZAnisotropy& a = m_attribute.anisotropy;
    if (IsDlgButtonChecked(IDC_ANI_WAVE))
        a.type = 5;
    else if (IsDlgButtonChecked(IDC_ANI_STRAIGHT))
        a.type = 4;
    else if (IsDlgButtonChecked(IDC_ANI_SPIRAL))
        a.type = 3;
    else if (IsDlgButtonChecked(IDC_ANI_WAVY))
        a.type = 2;
    else if (IsDlgButtonChecked(IDC_ANI_CONCENTRIC))
        a.type = 1;
    else
        a.type = -1;
    a.grooveDepth = static_cast<float>(BarPos(IDC_ANI_DEPTH)) / 20.0f;
    a.grooveWidth = static_cast<float>(SpinPos(IDC_ANI_WIDTH_SPIN)) * 0.5f;
    switch (a.type) {
        case 2: {
            const int waves = SpinPos(IDC_ANI_WAVE_SPIN);
            a.waveCount = waves > 0 ? waves : 1;
            a.amplitude = static_cast<float>(BarPos(IDC_ANI_AMPLITUDE)) / 20.0f * 0.25f;
            break;
        }
        case 3:
            a.spiralRotation =
                static_cast<float>(BarPos(IDC_ANI_ROTATION)) * 2.0f * 0.05f / 32.0f - 0.05f;
            break;
        case 4:
            a.angle = static_cast<float>(BarPos(IDC_ANI_STRAIGHT_ANGLE)) / 60.0f * 180.0f;
            break;
        case 5:
            a.amplitude = static_cast<float>(BarPos(IDC_ANI_WAVE_AMPLITUDE)) / 20.0f * 0.25f;
            a.angle = static_cast<float>(BarPos(IDC_ANI_WAVE_ANGLE)) / 60.0f * 180.0f;
            break;
        default:
            break;
    }
}

// Works from the buttons rather than m_attribute, so OnInitDialog can call it before ReadControls
// has run. With no button checked, the controls that belong to a single type are all disabled.
void CDlgAnisotropic::SetEnabling()
{
    int type = -1;
    if (IsDlgButtonChecked(IDC_ANI_WAVE))
        type = 5;
    else if (IsDlgButtonChecked(IDC_ANI_STRAIGHT))
        type = 4;
    else if (IsDlgButtonChecked(IDC_ANI_SPIRAL))
        type = 3;
    else if (IsDlgButtonChecked(IDC_ANI_WAVY))
        type = 2;
    else if (IsDlgButtonChecked(IDC_ANI_CONCENTRIC))
        type = 1;
    for (int id : {IDC_ANI_WAVE_LABEL, IDC_ANI_WAVE_EDIT, IDC_ANI_WAVE_SPIN,
                   IDC_ANI_AMPLITUDE_LABEL, IDC_ANI_AMPLITUDE})
        EnableControl(id, type == 2);
    for (int id : {IDC_ANI_ROTATION_LABEL, IDC_ANI_ROTATION}) EnableControl(id, type == 3);
    for (int id : {IDC_ANI_STRAIGHT_ANGLE_LABEL, IDC_ANI_STRAIGHT_ANGLE})
        EnableControl(id, type == 4);
    for (int id : {IDC_ANI_WAVE_AMPLITUDE_LABEL, IDC_ANI_WAVE_AMPLITUDE, IDC_ANI_WAVE_ANGLE_LABEL,
                   IDC_ANI_WAVE_ANGLE})
        EnableControl(id, type == 5);
    EnableControl(IDC_ANI_DEPTH, true);
}

// DrawPreview works from m_attribute, so the controls must be read before it runs.
void CDlgAnisotropic::Refresh()
{
    if (!m_nInitialized) return;
    ReadControls();
    DrawPreview();
    RefreshSample();
}

void CDlgAnisotropic::OnType()
{
    Refresh();
    SetEnabling();
}

// The bar is moved first, since Refresh takes the new value from the bar. A scroll message without
// a bar is ignored.
void CDlgAnisotropic::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    if (!bar) return;
    Scroll(bar, code, pos);
    Refresh();
}

// The up-down controls write their buddies, whose change refreshes.
void CDlgAnisotropic::OnVScroll(UINT, UINT, CScrollBar*) {}

void CDlgAnisotropic::OnEditChange() { Refresh(); }

// The groove picture and the sample are drawn on each change; a paint shows the kept pictures.
void CDlgAnisotropic::OnPaint()
{
    if (!m_nInitialized) return;
    m_groove.Show(GetDlgItem(IDC_ANI_PREVIEW));
    ShowSample();
}

void CDlgAnisotropic::OnButtonShapeNext()
{
    m_nSampleShape = m_nSampleShape + 1 > 4 ? 1 : m_nSampleShape + 1;
    Refresh();
}

void CDlgAnisotropic::OnButtonShapePrevious()
{
    m_nSampleShape = m_nSampleShape - 1 < 1 ? 4 : m_nSampleShape - 1;
    Refresh();
}

bool CDlgAnisotropic::InsidePreview(POINT point) const
{
    CWnd* preview = GetDlgItem(IDC_ANI_PREVIEW);
    if (!preview) return false;
    RECT r;
    preview->GetClientRect(&r);
    return point.x >= 0 && point.y >= 0 && point.x <= r.right && point.y <= r.bottom;
}

// Stores the point as fractions of the preview, with y turned to run upwards: in a 200 by 100
// preview the point (50, 25) gives a centre of (0.25, 0.75). A point outside gives a fraction
// outside 0 to 1, so the mouse handlers check it first. An empty preview leaves the centre alone
// and avoids a division by zero.
void CDlgAnisotropic::SetCenterFromPoint(POINT point)
{
    CWnd* preview = GetDlgItem(IDC_ANI_PREVIEW);
    if (!preview) return;
    RECT r;
    preview->GetClientRect(&r);
    if (r.right <= 0 || r.bottom <= 0) return;
    FZAnisotropy& a = m_attribute.anisotropy;
    a.center[0] = static_cast<float>(point.x) / static_cast<float>(r.right);
    a.center[1] = 1.0f - static_cast<float>(point.y) / static_cast<float>(r.bottom);
    a.center[2] = 0.0f;
}

// The centre can be picked only for types 1 to 3; for the other types a press does nothing and
// starts no drag.
void CDlgAnisotropic::PreviewButtonDown(POINT point)
{
    const int type = m_attribute.anisotropy.type;
    if (type < 1 || type > 3 || !InsidePreview(point)) return;
    SetCenterFromPoint(point);
    m_nDragging = 1;
    Refresh();
}

// A move outside the preview is skipped without ending the drag: the centre stays at the last
// point inside and follows again once the mouse is back.
void CDlgAnisotropic::PreviewMouseMove(POINT point)
{
    const int type = m_attribute.anisotropy.type;
    if (!m_nDragging || type < 1 || type > 3 || !InsidePreview(point)) return;
    SetCenterFromPoint(point);
    Refresh();
}

void CDlgAnisotropic::PreviewButtonUp(POINT point)
{
    if (!m_nDragging) return;
    const int type = m_attribute.anisotropy.type;
    if (type >= 1 && type <= 3 && InsidePreview(point)) {
        SetCenterFromPoint(point);
        Refresh();
    }
    m_nDragging = 0;
}

// Builds the line picture from m_attribute, back to front: white ground, grooves in light grey, a
// cross through the middle, then for types 1 to 3 a yellow dot at the centre.
void CDlgAnisotropic::DrawPreview()
{
    CWnd* preview = GetDlgItem(IDC_ANI_PREVIEW);
    if (!preview) return;
    RECT client;
    preview->GetClientRect(&client);
    const int w = client.right;
    const int h = client.bottom;
    if (w <= 0 || h <= 0) return;
    CDC* canvas = m_groove.Canvas(w, h);
    if (!canvas) return;
    CDC& dc = *canvas;
    dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));

    const FZAnisotropy& a = m_attribute.anisotropy;
    // A texture file may put the centre anywhere: beyond a few sizes off the picture the pattern
    // looks the same, and the rings drawn around it stay few.
    const int cx = ClampedInt(w * a.center[0], -4 * w, 5 * w);
    const int cy = ClampedInt(h * a.center[1], -4 * h, 5 * h);
    // The distance from the centre to the farthest corner, so that rings up to this radius reach
    // the whole picture. With the centre in a corner of a 300 by 400 preview it is 500.
    double far = 0.0;
    for (const auto& [x, y] : {std::pair<int, int>{0, 0}, {w, 0}, {0, h}, {w, h}})
        far = std::max(far, std::hypot(static_cast<double>(x - cx), static_cast<double>(y - cy)));
    const double R = far;
    // Turns pattern coordinates, where y runs upwards like the stored centre, into pixels: with h
    // = 100, a y of 75 lands on row 25.
    auto screenPoint = [&](double x, double y) {
        // A huge amplitude throws a wave point far off the picture; it is drawn at the edge of
        // what a drawing coordinate holds.
        constexpr int kFar = 1 << 20;
        return POINT{ClampedInt(x, -kFar, kFar), ClampedInt(h - y, -kFar, kFar)};
    };

    CPen patternPen(PS_SOLID, 1, RGB(180, 180, 180));
    CPen* oldPen = dc.SelectObject(&patternPen);
    std::vector<POINT> points;
    if (a.type == 1 || a.type == 2) {
        // g is the angle of one wave and g * r its length along the ring, so the waves grow with
        // the ring and keep their form. Six waves give a g of about 1.05; at r = 100 and amplitude
        // 0.25 the ring swings by about 26 pixels either way.
        const double g = kTwoPi / std::max(1, a.waveCount);
        // The r == 4 test lets one ring through even when the farthest corner is nearer than that.
        for (int r = 4; r == 4 || r <= R; r += 4) {
            points.clear();
            const double amp = a.amplitude * g * r;
            for (double t = 0.0; t <= kAngleEnd; t += kAngleStep) {
                double radius = r;
                if (a.type == 2) {
                    const double q = t / g;
                    radius += amp * std::sin(kTwoPi * (q - std::floor(q)));
                }
                points.push_back(screenPoint(cx + radius * std::cos(t), cy + radius * std::sin(t)));
            }
            dc.Polyline(points.data(), static_cast<int>(points.size()));
        }
    } else if (a.type == 3) {
        for (double phi = 0.0; phi <= kSpokeEnd; phi += kSpokeStep) {
            points.clear();
            points.push_back(screenPoint(cx, cy));
            for (int r = 4; r <= R; r += 4) {
                // The turn grows with the radius, by 100 degrees times the rotation for each
                // pixel: at 0.05 and r = 100 the spoke has turned about 500 degrees, and at 0 it
                // stays straight.
                const double t = phi + a.spiralRotation * r * kPi / 180.0 * 100.0;
                points.push_back(screenPoint(cx + r * std::cos(t), cy + r * std::sin(t)));
            }
            dc.Polyline(points.data(), static_cast<int>(points.size()));
        }
    } else if (a.type == 4) {
        // These lines are drawn in pixels without screenPoint, so the angle is negated to make
        // small positive angles climb to the right.
        const double theta = -a.angle * kPi / 180.0;
        const double dx = std::cos(theta);
        const double dy = std::sin(theta);
        const double half = std::hypot(static_cast<double>(w), static_cast<double>(h)) / 2.0;
        const double ox = w / 2.0;
        const double oy = w / 2.0;
        for (double offset = 0.0; offset <= half; offset += 4.0) {
            for (int sense : {1, -1}) {
                // At offset 0 both senses give the same line, so it is drawn once.
                if (offset == 0.0 && sense < 0) continue;
                const double px = ox - dy * offset * sense;
                const double py = oy + dx * offset * sense;
                dc.MoveTo(static_cast<int>(px - dx * half), static_cast<int>(py - dy * half));
                dc.LineTo(static_cast<int>(px + dx * half), static_cast<int>(py + dy * half));
            }
        }
    }

    CPen crossPen(PS_SOLID, 1, RGB(120, 120, 120));
    dc.SelectObject(&crossPen);
    dc.MoveTo(0, h / 2);
    dc.LineTo(w, h / 2);
    dc.MoveTo(w / 2, 0);
    dc.LineTo(w / 2, h);

    if (a.type >= 1 && a.type <= 3) {
        CPen outline(PS_SOLID, 1, RGB(0, 0, 0));
        CBrush yellow(RGB(255, 255, 0));
        dc.SelectObject(&outline);
        CBrush* oldBrush = dc.SelectObject(&yellow);
        const POINT c = screenPoint(cx, cy);
        dc.Ellipse(c.x - 6, c.y - 6, c.x + 6, c.y + 6);
        dc.SelectObject(oldBrush);
    }
    dc.SelectObject(oldPen);
    m_groove.Show(preview);
}
