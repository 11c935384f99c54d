/*
 * Builds the perspective page and previews its settings on a flat rectangle. The five sliders hold
 * all the state: GetEffect and DrawPreview each read them and convert them in the same way, so a
 * change to one conversion belongs in both. Moving a slider, pressing reset and repainting the
 * page all end in DrawPreview, which composes the picture in a bitmap and copies it to the frame
 * in one go.
 */
#include "CDlgEffectPerspective.h"

#include <algorithm>
#include <cmath>

#include "FPerspectiveCamera.h"
#include "FPoint3D.h"
#include "FZEffectPerspective.h"
#include "Gdi.h"
#include "PageTemplate.h"
#include "SegmentClip.h"
#include "ShapeDeckIds.h"

BEGIN_MESSAGE_MAP(CDlgEffectPerspective, CEffectPage)
ON_BN_CLICKED(IDC_PERSPECTIVE_RESET, &CDlgEffectPerspective::OnButtonReset)
ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

using namespace page_template;

constexpr DialogItem kItems[] = {
    {DialogItemKind::ScrollBar, IDC_PERSPECTIVE_ANGLE_X, "", 4, 2, 10, 64, kVBar | WS_GROUP},
    {DialogItemKind::Static, IDC_PERSPECTIVE_PREVIEW, "", 16, 2, 84, 64, SS_BLACKFRAME},
    {DialogItemKind::ScrollBar, IDC_PERSPECTIVE_ANGLE_Y, "", 16, 68, 84, 10, kBar},
    {DialogItemKind::Static, -1, "Z軸周り回転", 106, 4, 90, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_PERSPECTIVE_ANGLE_Z, "", 106, 13, 90, 10, kBar},
    {DialogItemKind::Static, -1, "ｽｹｰﾙ", 106, 27, 90, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_PERSPECTIVE_SCALE, "", 106, 36, 90, 10, kBar},
    {DialogItemKind::Static, -1, "ﾊﾟｰｽ", 106, 50, 90, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_PERSPECTIVE_STRENGTH, "", 106, 59, 90, 10, kBar},
    {DialogItemKind::Button, IDC_PERSPECTIVE_RESET, "ﾘｾｯﾄ", 156, 80, 40, 14, kButton},
};
KORVEL_PAGE_TEMPLATE(IDD_EFFECT_PERSPECTIVE, 200, 96, kItems);

CDlgEffectPerspective g_page;
const EffectPageRegistration g_slot(IDD_EFFECT_PERSPECTIVE, &g_page);

// One slider's range and starting position, used by both OnInitDialog and the reset button so that
// the two agree.
struct Start {
    int id;
    int lower;
    int upper;
    int position;
};
// The last two are percentages, divided by 100 when read: 100 is a scale of 1 and 80 a strength of
// 0.8.
constexpr Start kStarts[] = {{IDC_PERSPECTIVE_ANGLE_X, -60, 60, 0},
                             {IDC_PERSPECTIVE_ANGLE_Y, -60, 60, 0},
                             {IDC_PERSPECTIVE_ANGLE_Z, -90, 90, 0},
                             {IDC_PERSPECTIVE_SCALE, 0, 200, 100},
                             {IDC_PERSPECTIVE_STRENGTH, 0, 100, 80}};

}  // namespace

CDlgEffectPerspective::CDlgEffectPerspective() : CEffectPage(IDD_EFFECT_PERSPECTIVE) {}

CDlgEffectPerspective::~CDlgEffectPerspective() = default;

BOOL CDlgEffectPerspective::OnInitDialog()
{
    CEffectPage::OnInitDialog();
    for (const Start& s : kStarts) InitSlider(s.id, s.lower, s.upper, s.position);
    DrawPreview();
    return TRUE;
}

void CDlgEffectPerspective::OnSliderMoved(int) { DrawPreview(); }

void CDlgEffectPerspective::OnButtonReset()
{
    // Only the positions are put back, as the ranges never change; the preview is drawn once,
    // after all five are set.
    for (const Start& s : kStarts) SetSliderPos(s.id, s.position);
    DrawPreview();
}

void CDlgEffectPerspective::OnPaint()
{
    // The normal painting runs first, so that the preview lands on top of the frame instead of
    // being painted over.
    Default();
    DrawPreview();
}

void CDlgEffectPerspective::GetEffect(FZEffectPerspective& record)
{
    // The angles about x and y are negated, the one about z is not: a slider at 30 gives -30 for x
    // or y and 30 for z.
    const float angleX = static_cast<float>(-Pos(IDC_PERSPECTIVE_ANGLE_X));
    const float angleY = static_cast<float>(-Pos(IDC_PERSPECTIVE_ANGLE_Y));
    const float angleZ = static_cast<float>(Pos(IDC_PERSPECTIVE_ANGLE_Z));
    const float scale = static_cast<float>(Pos(IDC_PERSPECTIVE_SCALE)) / 100.0f;
    const float strength = static_cast<float>(Pos(IDC_PERSPECTIVE_STRENGTH)) / 100.0f;
    record.Set(angleX, angleY, angleZ, scale, strength);
}

void CDlgEffectPerspective::DrawPreview()
{
    CWnd* frame = GetDlgItem(IDC_PERSPECTIVE_PREVIEW);
    if (!frame) return;
    RECT r;
    frame->GetClientRect(&r);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return;
    CDC* target = frame->GetDC();
    if (!target) return;
    // Everything is drawn into this memory context first, which keeps the preview from flickering
    // while a slider moves.
    CDC dc;
    CBitmap bitmap;
    dc.CreateCompatibleDC(target);
    bitmap.CreateCompatibleBitmap(target, w, h);
    CBitmap* oldBitmap = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));

    CPen grey(PS_SOLID, 1, RGB(128, 128, 128));
    CPen* oldPen = dc.SelectObject(&grey);
    // With the null brush, Rectangle draws only the border and leaves the white ground alone.
    HGDIOBJ oldBrush = dc.SelectObject(GetStockObject(NULL_BRUSH));
    dc.Rectangle(0, 0, w, h);

    // The reference rectangle in plot coordinates (y up).
    const float cx = static_cast<float>(w / 2);
    const float cy = static_cast<float>(h / 2);
    const float hw = static_cast<float>(w / 4);
    const float hh = static_cast<float>(w / 16);
    const FPoint3D corners[4] = {FPoint3D(cx - hw, cy - hh, 0.0f), FPoint3D(cx + hw, cy - hh, 0.0f),
                                 FPoint3D(cx + hw, cy + hh, 0.0f),
                                 FPoint3D(cx - hw, cy + hh, 0.0f)};
    CPen dotted(PS_DOT, 1, RGB(128, 128, 128));
    dc.SelectObject(&dotted);
    for (int i = 0; i < 4; ++i) {
        const FPoint3D& a = corners[i];
        const FPoint3D& b = corners[(i + 1) % 4];
        // Plot y runs upward and device y downward, hence h - y.
        DrawClippedLine(dc, a.x, h - a.y, b.x, h - b.y, w, h);
    }

    const float angleX = static_cast<float>(-Pos(IDC_PERSPECTIVE_ANGLE_X));
    const float angleY = static_cast<float>(-Pos(IDC_PERSPECTIVE_ANGLE_Y));
    const float angleZ = static_cast<float>(Pos(IDC_PERSPECTIVE_ANGLE_Z));
    const float scale = static_cast<float>(Pos(IDC_PERSPECTIVE_SCALE)) / 100.0f;
    const float strength = static_cast<float>(Pos(IDC_PERSPECTIVE_STRENGTH)) / 100.0f;
    // The eye's distance at full strength. For 160 by 120 the larger half is 80, which gives 80 *
    // 0.5 * 1.732 * 0.5 * 1.1, about 38.1.
    const double H = static_cast<int>(std::max(w / 2, h / 2)) * 0.5 * 1.732 * 0.5 * 1.1;
    // Runs from 10 H at strength 0 to H at strength 1; a nearer eye gives a stronger perspective.
    // The starting strength of 0.8 gives 2.8 H, about 107 in the example above.
    const float eyeZ = static_cast<float>((H - 10.0 * H) * strength + 10.0 * H);
    FPerspectiveCamera camera;
    // The camera takes the angles with opposite sign and the scale inverted: 200 percent is passed
    // as 0.5. The floor of 0.01 prevents a division by zero when the scale slider stands at 0.
    camera.Setup(FPoint3D(cx, cy, eyeZ), FPoint3D(cx, cy, 0.0f), -angleX, -angleY, -angleZ,
                 1.0f / std::max(scale, 0.01f));
    // A corner level with or behind the eye has no image: only the edges between corners that
    // project to finite points are drawn.
    FPoint3D projected[4];
    bool seen[4];
    for (int i = 0; i < 4; ++i) {
        seen[i] = camera.Project(corners[i], projected[i]) == 1 && std::isfinite(projected[i].x) &&
                  std::isfinite(projected[i].y);
    }
    CPen ink(PS_SOLID, 1, RGB(0, 0, 0));
    dc.SelectObject(&ink);
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        if (!seen[i] || !seen[j]) continue;
        // The coordinates are cut to whole pixels but stay doubles, so a corner projected far
        // outside the frame need not fit an int before the line is clipped.
        DrawClippedLine(dc, std::trunc(static_cast<double>(projected[i].x)),
                        h - std::trunc(static_cast<double>(projected[i].y)),
                        std::trunc(static_cast<double>(projected[j].x)),
                        h - std::trunc(static_cast<double>(projected[j].y)), w, h);
    }
    // oldPen is the context's original pen, kept from the first selection. It has to go back in
    // before the local pens are destroyed at the end of the function.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    // Must come before the old bitmap is selected back, since the picture is in the bitmap still
    // selected here.
    target->BitBlt(0, 0, w, h, &dc, 0, 0, SRCCOPY);
    dc.SelectObject(oldBitmap);
    frame->ReleaseDC(target);
}
