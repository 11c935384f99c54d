/*
 * Turns the slope controls into a height profile, plots it and hands it to the effect record. A
 * mapped control change runs OnPlotInput, which first updates the enabled states and then calls
 * DrawPlot. DrawPlot and GetEffect both get their curve from MakeProfile, which rebuilds the one
 * shared g_profile from the controls. The reference it returns therefore shows the latest build,
 * and a later call changes it under a caller that still holds it. The plot's size lives in m_plot,
 * which exists from OnInitDialog to OnDestroy; outside that time DrawPlot does nothing.
 */
#include "CDlgEffectConvex.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "CSpinButtonCtrl.h"
#include "FProfileCurve.h"
#include "FZEffectConvex.h"
#include "Gdi.h"
#include "PageTemplate.h"
#include "SegmentClip.h"
#include "ShapeDeckIds.h"

// An edit control also reports EN_CHANGE when the program sets its text, so OnPlotInput can run
// while the page is still being set up; DrawPlot then leaves early because m_plot is null. The
// colour mask has no entry since the profile does not depend on it.
BEGIN_MESSAGE_MAP(CDlgEffectConvex, CEffectPage)
ON_BN_CLICKED(IDC_CONVEX_HOLLOW, &CDlgEffectConvex::OnPlotInput)
ON_BN_CLICKED(IDC_CONVEX_INVERT, &CDlgEffectConvex::OnPlotInput)
ON_BN_CLICKED(IDC_CONVEX_INSIDE, &CDlgEffectConvex::OnPlotInput)
ON_BN_CLICKED(IDC_CONVEX_OUTSIDE, &CDlgEffectConvex::OnPlotInput)
ON_BN_CLICKED(IDC_CONVEX_STRAIGHT, &CDlgEffectConvex::OnPlotInput)
ON_BN_CLICKED(IDC_CONVEX_LOWER_ARC, &CDlgEffectConvex::OnPlotInput)
ON_BN_CLICKED(IDC_CONVEX_UPPER_ARC, &CDlgEffectConvex::OnPlotInput)
ON_BN_CLICKED(IDC_CONVEX_WAVE, &CDlgEffectConvex::OnPlotInput)
ON_EN_CHANGE(IDC_CONVEX_WIDTH, &CDlgEffectConvex::OnPlotInput)
ON_EN_CHANGE(IDC_CONVEX_HIDDEN_FIELD, &CDlgEffectConvex::OnPlotInput)
ON_EN_CHANGE(IDC_CONVEX_START, &CDlgEffectConvex::OnPlotInput)
ON_EN_CHANGE(IDC_CONVEX_ZOOM, &CDlgEffectConvex::OnPlotInput)
ON_EN_CHANGE(IDC_CONVEX_TOP_WIDTH, &CDlgEffectConvex::OnPlotInput)
ON_EN_CHANGE(IDC_CONVEX_ANGLE, &CDlgEffectConvex::OnPlotInput)
ON_WM_PAINT()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

using namespace page_template;

// WS_GROUP on "内側", on "直線" and on the start field separates the two sets of radio buttons, so the
// order of these rows matters. The invisible rows are real controls: MakeProfile reads the invert
// box and GetEffect the colour mask.
constexpr DialogItem kItems[] = {
    {DialogItemKind::Button, IDC_CONVEX_INSIDE, "内側", 4, 0, 36, 10, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_CONVEX_OUTSIDE, "外側", 44, 0, 36, 10, kRadio},
    {DialogItemKind::Button, -1, "斜面のﾀｲﾌﾟ", 4, 10, 96, 30, kGroup},
    {DialogItemKind::Button, IDC_CONVEX_STRAIGHT, "直線", 8, 21, 40, 9, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_CONVEX_UPPER_ARC, "上円弧", 52, 21, 44, 9, kRadio},
    {DialogItemKind::Button, IDC_CONVEX_LOWER_ARC, "下円弧", 8, 30, 40, 9, kRadio},
    {DialogItemKind::Button, IDC_CONVEX_WAVE, "波", 52, 30, 40, 9, kRadio},
    {DialogItemKind::Static, -1, "開始位置", 4, 45, 50, 8, kLabel},
    {DialogItemKind::Edit, IDC_CONVEX_START, "", 56, 43, 30, 11, kSpinEdit | WS_GROUP},
    {DialogItemKind::UpDown, IDC_CONVEX_START_SPIN, "", 86, 43, 10, 11, kSpin},
    {DialogItemKind::Static, -1, "斜面の幅", 4, 58, 50, 8, kLabel},
    {DialogItemKind::Edit, IDC_CONVEX_WIDTH, "", 56, 56, 30, 11, kSpinEdit},
    {DialogItemKind::UpDown, IDC_CONVEX_WIDTH_SPIN, "", 86, 56, 10, 11, kSpin},
    {DialogItemKind::Static, -1, "傾斜角", 4, 71, 50, 8, kLabel},
    {DialogItemKind::Edit, IDC_CONVEX_ANGLE, "", 56, 69, 30, 11, kSpinEdit},
    {DialogItemKind::UpDown, IDC_CONVEX_ANGLE_SPIN, "", 86, 69, 10, 11, kSpin},
    {DialogItemKind::Button, IDC_CONVEX_HOLLOW, "くぼみ", 4, 82, 50, 10, kCheck},
    {DialogItemKind::Static, IDC_CONVEX_PLOT, "", 104, 0, 96, 64, SS_BLACKFRAME},
    {DialogItemKind::Static, -1, "表示倍率", 104, 69, 44, 8, kLabel},
    {DialogItemKind::Edit, IDC_CONVEX_ZOOM, "", 156, 67, 30, 11, kSpinEdit},
    {DialogItemKind::UpDown, IDC_CONVEX_ZOOM_SPIN, "", 186, 67, 10, 11, kSpin},
    {DialogItemKind::Static, IDC_CONVEX_TOP_WIDTH_LABEL, "山頂の幅", 104, 83, 50, 8, kLabel},
    {DialogItemKind::Edit, IDC_CONVEX_TOP_WIDTH, "", 156, 81, 30, 11, kSpinEdit},
    {DialogItemKind::UpDown, IDC_CONVEX_TOP_WIDTH_SPIN, "", 186, 81, 10, 11, kSpin},
    {DialogItemKind::Button, IDC_CONVEX_COLOR_MASK, "色でﾏｽｸする", 60, 82, 40, 10,
     kCheck | WS_NOTVISIBLE},
    {DialogItemKind::Button, IDC_CONVEX_INVERT, "反転", 60, 82, 36, 10, kCheck | WS_NOTVISIBLE},
    {DialogItemKind::Edit, IDC_CONVEX_HIDDEN_FIELD, "", 60, 82, 30, 11, kSpinEdit | WS_NOTVISIBLE},
    {DialogItemKind::UpDown, IDC_CONVEX_HIDDEN_FIELD_SPIN, "", 90, 82, 10, 11,
     kSpin | WS_NOTVISIBLE},
};
KORVEL_PAGE_TEMPLATE(IDD_EFFECT_CONVEX, 204, 94, kItems);

CDlgEffectConvex g_page;
// Takes the address of g_page, which is declared first because statics of one source file are
// constructed in order of declaration.
const EffectPageRegistration g_slot(IDD_EFFECT_CONVEX, &g_page);

// The slope profile, rebuilt from the controls whenever it is needed.
FProfileCurve g_profile;

// The factor of the angle's conversion to radians, as the profile has always used it (not pi).
constexpr double kDegreeFactor = 3.141759 / 180.0;

// A curved segment's x step of inner points (arcs) or the Bezier's parameter step, and the points
// it will add, from the size of the segment.
double EstimatedPoints(const FProfileSegment& s)
{
    // A straight segment needs its two end points, however long it is.
    if (s.type == 0) return 2.0;
    // The Bezier's step is a fraction of its parameter range 0 .. 1, so 1 / step is the number of
    // pieces: a step of 1/16 gives 2 + 16 = 18.
    if (s.type == 4) return 2.0 + 1.0 / static_cast<double>(s.step);
    // An arc steps along x: a width of 4 at step 0.5 gives 2 + 8 = 10 points.
    return 2.0 + std::fabs(static_cast<double>(s.x1) - s.x0) / static_cast<double>(s.step);
}

}  // namespace

// Pixel size of the plot frame and the place of the profile's origin in it. originY counts up from
// the bottom edge and has to agree with the 5.0 that DrawPlot adds in sy, or the curve leaves the
// axis.
struct CDlgEffectConvex::Plot {
    int w = 0;
    int h = 0;
    int originX = 0;
    int originY = 5;
};

CDlgEffectConvex::CDlgEffectConvex() : CEffectPage(IDD_EFFECT_CONVEX) {}

// Defaulted here and not in the header, because unique_ptr needs the complete Plot to delete it.
CDlgEffectConvex::~CDlgEffectConvex() = default;

BOOL CDlgEffectConvex::OnInitDialog()
{
    CEffectPage::OnInitDialog();
    CheckDlgButton(IDC_CONVEX_INSIDE, BST_CHECKED);
    CheckDlgButton(IDC_CONVEX_STRAIGHT, BST_CHECKED);
    InitSpin(IDC_CONVEX_START_SPIN, 0, 50, 0);
    InitSpin(IDC_CONVEX_WIDTH_SPIN, 1, 100, 4);
    InitSpin(IDC_CONVEX_ANGLE_SPIN, 0, 85, 45);
    // The arrows reach 0 .. 85; a typed slope may also fall, down to -85.
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_CONVEX_ANGLE_SPIN)))
        spin->SetTypedRange(-85, 85);
    InitSpin(IDC_CONVEX_TOP_WIDTH_SPIN, 0, 100, 0);
    InitSpin(IDC_CONVEX_ZOOM_SPIN, 1, 10, 2);
    InitSpin(IDC_CONVEX_HIDDEN_FIELD_SPIN, 0, 100, 2);
    m_plot = std::make_unique<Plot>();
    if (CWnd* frame = GetDlgItem(IDC_CONVEX_PLOT)) {
        // The frame is measured once; DrawPlot keeps using this size for as long as the window
        // lives.
        RECT r;
        frame->GetClientRect(&r);
        m_plot->w = r.right - r.left;
        m_plot->h = r.bottom - r.top;
        m_plot->originX = m_plot->w / 2;
    }
    UpdateControlStates();
    DrawPlot();
    return TRUE;
}

void CDlgEffectConvex::UpdateControlStates()
{
    // The hollow applies to an inside slope, and the top width to a hollow. Disabling a box does
    // not clear its check mark, which is why MakeProfile tests "inside" again before it believes
    // the hollow box.
    const bool inside = On(IDC_CONVEX_INSIDE) != 0;
    EnableControl(IDC_CONVEX_HOLLOW, inside);
    const bool top = inside && On(IDC_CONVEX_HOLLOW) != 0;
    EnableControl(IDC_CONVEX_TOP_WIDTH_LABEL, top);
    EnableControl(IDC_CONVEX_TOP_WIDTH, top);
    EnableControl(IDC_CONVEX_TOP_WIDTH_SPIN, top);
}

void CDlgEffectConvex::OnPlotInput()
{
    UpdateControlStates();
    DrawPlot();
}

void CDlgEffectConvex::OnPaint()
{
    // The default painting goes first. DrawPlot uses the frame's own device context, not a paint
    // context, so it does not settle the update region itself.
    Default();
    DrawPlot();
}

void CDlgEffectConvex::OnDestroy()
{
    // The page object is a static that outlives its window. Without the plot data, a late DrawPlot
    // returns at once, and the next OnInitDialog makes a new Plot.
    m_plot.reset();
    Default();
}

// The profile is a chain of points (x, height): level for S, a slope of width W up to height R
// and, if hollow, a level top of width U and a slope back to 0. With S 2, W 4, 45 degrees and U 3
// the corners are about (0,0), (2,0), (6,4), (9,4), (13,0).
const FProfileCurve& CDlgEffectConvex::MakeProfile()
{
    const bool inside = On(IDC_CONVEX_INSIDE) != 0;
    const bool hollow = inside && On(IDC_CONVEX_HOLLOW) != 0;
    const float S = static_cast<float>(Val(IDC_CONVEX_START));
    const float W = static_cast<float>(Val(IDC_CONVEX_WIDTH));
    const float A = static_cast<float>(Val(IDC_CONVEX_ANGLE));
    // The rise follows the angle's sign: for width 4, 45 degrees gives about 4, -45 about -4 and
    // 85 about 46. The tangent grows without bound towards 90.
    const float R = static_cast<float>(std::tan(A * kDegreeFactor) * W);
    const float U = hollow ? static_cast<float>(Val(IDC_CONVEX_TOP_WIDTH)) : 0.0f;

    // Type 0 is straight. The arc types 1 and 2 trade places for an outside slope because the
    // profile is negated further down, which turns a curve's bulge over; the exchange keeps the
    // upper arc an upper arc.
    int T = 0;
    if (On(IDC_CONVEX_UPPER_ARC)) T = inside ? 1 : 2;
    if (On(IDC_CONVEX_LOWER_ARC)) T = inside ? 2 : 1;
    if (On(IDC_CONVEX_WAVE)) T = 4;
    float curvedStep = 0.5f;
    if (T == 4) {
        // int(|R| + |W|) of a typed width in the billions saturates instead of overflowing.
        const long long n = SaturatingInt(std::fabs(R) + std::fabs(W), 0, INT_MAX);
        // W 4 and R just over 4 give n = 8 and a step of 1/16. The floor of 2 keeps the divisor
        // from being 0 when n is 0.
        curvedStep = static_cast<float>(1.0 / static_cast<double>(std::max(2LL, 2 * n)));
    }

    FProfileSegment segments[4] = {};
    auto curved = [&](FProfileSegment& s, float x0, float y0, float x1, float y1) {
        s.type = T;
        s.x0 = x0;
        s.y0 = y0;
        s.x1 = x1;
        s.y1 = y1;
        s.step = curvedStep;
        // Both control points sit at the middle x, level with the end they belong to, so the wave
        // leaves and arrives horizontally: (0,0) to (4,4) goes by way of (2,0) and (2,4).
        const float mid = (x0 + x1) * 0.5f;
        s.c1x = mid;
        s.c1y = y0;
        s.c2x = mid;
        s.c2y = y1;
    };
    // Segments must join: the ones that follow start at the end point of the one before.
    segments[0] = FProfileSegment{0, 0.0f, 0.0f, S, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    curved(segments[1], S, 0.0f, S + W, R);
    int count = 2;
    if (hollow) {
        segments[2] = FProfileSegment{0, S + W, R, S + W + U, R, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        curved(segments[3], S + W + U, R, S + 2 * W + U, 0.0f);
        count = 4;
    }

    // The cost is estimated before anything is built. An arc of width 1,000,000 would take about
    // 2,000,000 points, over the budget of 1,048,576, while a straight slope of that width passes.
    double points = 1.0;
    for (int i = 0; i < count; ++i) points += EstimatedPoints(segments[i]);
    // Written as a negated <= so that a NaN estimate is refused too.
    if (!(points <= kConvexProfilePointBudget) ||
        g_profile.BuildFromSegments(count, segments) != 0) {
        // Drops what an earlier or failed build left behind; DrawPlot then shows the bare grid.
        g_profile.Clear();
        return g_profile;
    }
    // An outside slope falls away from the part: heights 0, 0, 4 become 0, 0, -4 and, lifted by
    // the lowest value, 4, 4, 0.
    if (!inside) {
        g_profile.NegateY();
        float low = 0.0f;
        float high = 0.0f;
        g_profile.GetYRange(low, high);
        g_profile.Translate(0.0f, -low);
    }
    // Comes after the lift, so an inverted outside slope stays below zero instead of being raised
    // again.
    if (On(IDC_CONVEX_INVERT)) g_profile.NegateY();
    return g_profile;
}

void CDlgEffectConvex::GetEffect(FZEffectConvex& record)
{
    record.SetProfile(MakeProfile());
    // With no such control the record gets the profile, and its mode and colour mask stay as they
    // were.
    if (GetDlgItem(IDC_CONVEX_INSIDE)) {
        record.SetMode(On(IDC_CONVEX_INSIDE) ? 0 : 1);
        record.SetColorMask(On(IDC_CONVEX_COLOR_MASK));
    }
}

void CDlgEffectConvex::DrawPlot()
{
    CWnd* frame = GetDlgItem(IDC_CONVEX_PLOT);
    if (!frame || !m_plot || m_plot->w <= 0 || m_plot->h <= 0) return;
    const int w = m_plot->w;
    const int h = m_plot->h;
    // At least 1, so an empty or zero zoom cannot flatten the curve into a point.
    const double scale = std::max(Val(IDC_CONVEX_ZOOM), 1);
    // Refers to g_profile itself; nothing below may call MakeProfile again while the curve is
    // being read.
    const FProfileCurve& curve = MakeProfile();
    // Plot point to screen: (scale x + w/2, h - int(scale y + 5)); the whole parts are taken in
    // double, NaN as 0, so a huge profile or scale stays a (far away) number to clip.
    auto sx = [&](double x) {
        // With a frame 100 wide and 60 high at zoom 2, the point (4, 4) lands at x = 8 + 50 = 58
        // and y = 60 - 13 = 47.
        const double v = std::trunc(scale * x + w / 2);
        return std::isnan(v) ? 0.0 : v;
    };
    auto sy = [&](double y) {
        const double v = std::trunc(scale * y + 5.0);
        return std::isnan(v) ? static_cast<double>(h) : static_cast<double>(h) - v;
    };

    CDC* target = frame->GetDC();
    if (!target) return;
    // The picture is composed in a memory bitmap and copied in one go, so the half-drawn plot does
    // not flicker.
    CDC dc;
    CBitmap bitmap;
    dc.CreateCompatibleDC(target);
    bitmap.CreateCompatibleBitmap(target, w, h);
    CBitmap* oldBitmap = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));

    const double ox = m_plot->originX;
    const double oy = h - m_plot->originY;
    CPen grid(PS_DOT, 1, RGB(180, 180, 180));
    CPen* oldPen = dc.SelectObject(&grid);
    // Grid lines are 10 pixels apart whatever the zoom: at zoom 2 a square stands for 5 units.
    for (int k = 1; 10 * k <= w / 2; ++k) {
        DrawClippedLine(dc, ox + 10 * k, oy - h / 2, ox + 10 * k, oy + h / 2, w, h);
        DrawClippedLine(dc, ox - 10 * k, oy - h / 2, ox - 10 * k, oy + h / 2, w, h);
    }
    for (int k = 1; 10 * k <= h / 2; ++k) {
        DrawClippedLine(dc, ox - w / 2, oy - 10 * k, ox + w / 2, oy - 10 * k, w, h);
        DrawClippedLine(dc, ox - w / 2, oy + 10 * k, ox + w / 2, oy + 10 * k, w, h);
    }
    CPen axes(PS_SOLID, 1, RGB(180, 180, 180));
    dc.SelectObject(&axes);
    DrawClippedLine(dc, ox - w / 2, oy, ox + w / 2, oy, w, h);
    DrawClippedLine(dc, ox, oy - h / 2, ox, oy + h / 2, w, h);

    CPen ink(PS_SOLID, 1, RGB(0, 0, 0));
    dc.SelectObject(&ink);
    const int n = curve.GetCount();
    if (n > 0) {
        const bool inside = On(IDC_CONVEX_INSIDE) != 0;
        // An outside slope is drawn to the left of the axis, with the part itself on the right.
        const double mirror = inside ? 1.0 : -1.0;
        float px = 0.0f;
        float py = 0.0f;
        curve.GetPoint(0, px, py);
        for (int i = 1; i < n; ++i) {
            float qx = 0.0f;
            float qy = 0.0f;
            curve.GetPoint(i, qx, qy);
            DrawClippedLine(dc, sx(mirror * px), sy(py), sx(mirror * qx), sy(qy), w, h);
            px = qx;
            py = qy;
        }
        if (inside) {
            // The surface goes on level from the last point. As the scale is at least 1, sx(w)
            // lies past the right edge and the line is clipped there.
            DrawClippedLine(dc, sx(px), sy(py), sx(w), sy(py), w, h);
        } else {
            float low = 0.0f;
            float high = 0.0f;
            curve.GetYRange(low, high);
            // The part's surface runs right from the axis at the profile's highest level.
            DrawClippedLine(dc, sx(0.0), sy(high), sx(w), sy(high), w, h);
        }
    }
    // The local pens and the bitmap have to be out of the context before they are destroyed, but
    // the bitmap stays selected until BitBlt has copied it.
    dc.SelectObject(oldPen);
    target->BitBlt(0, 0, w, h, &dc, 0, 0, SRCCOPY);
    dc.SelectObject(oldBitmap);
    frame->ReleaseDC(target);
}
