/*
 * Gathers the settings of the metaball effect and copies them into its record. OnInitDialog gives
 * the controls their ranges and defaults; GetEffect reads them at the moment of the call, so the
 * page object holds no values itself. Size and spacing go over as numbers, the four sliders as
 * fractions and the outline box as a flag.
 */
#include "CDlgEffectMetaball.h"

#include <algorithm>

#include "FZEffectMetaball.h"
#include "PageTemplate.h"
#include "ShapeDeckIds.h"

namespace {

using namespace page_template;

// The rows of the four sliders are 14 units apart, label and bar together, with the labels 2 units
// lower to line up with the bars.
constexpr DialogItem kItems[] = {
    {DialogItemKind::Static, -1, "ｻｲｽﾞ", 4, 6, 30, 8, kLabel},
    {DialogItemKind::Edit, IDC_METABALL_SIZE, "", 36, 4, 30, 12, kSpinEdit | WS_GROUP},
    {DialogItemKind::UpDown, IDC_METABALL_SIZE_SPIN, "", 66, 4, 10, 12, kSpin},
    {DialogItemKind::Static, -1, "間隔", 90, 6, 30, 8, kLabel},
    {DialogItemKind::Edit, IDC_METABALL_SPACING, "", 122, 4, 30, 12, kSpinEdit},
    {DialogItemKind::UpDown, IDC_METABALL_SPACING_SPIN, "", 152, 4, 10, 12, kSpin},
    {DialogItemKind::Static, -1, "融合度", 4, 24, 60, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_METABALL_FUSION, "", 66, 22, 120, 10, kBar},
    {DialogItemKind::Static, -1, "色の混ぜ具合", 4, 38, 60, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_METABALL_COLOR_MIX, "", 66, 36, 120, 10, kBar},
    {DialogItemKind::Static, -1, "ｻｲｽﾞの乱れ", 4, 52, 60, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_METABALL_SIZE_JITTER, "", 66, 50, 120, 10, kBar},
    {DialogItemKind::Static, -1, "位置の乱れ", 4, 66, 60, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_METABALL_POSITION_JITTER, "", 66, 64, 120, 10, kBar},
    {DialogItemKind::Button, IDC_METABALL_SMOOTH_OUTLINE, "輪郭のギザギザをとる", 4, 80, 120, 10,
     kCheck},
};
KORVEL_PAGE_TEMPLATE(IDD_EFFECT_METABALL, 196, 94, kItems);

CDlgEffectMetaball g_page;
const EffectPageRegistration g_slot(IDD_EFFECT_METABALL, &g_page);

}  // namespace

CDlgEffectMetaball::CDlgEffectMetaball() : CEffectPage(IDD_EFFECT_METABALL) {}

CDlgEffectMetaball::~CDlgEffectMetaball() = default;

BOOL CDlgEffectMetaball::OnInitDialog()
{
    CEffectPage::OnInitDialog();
    InitSpin(IDC_METABALL_SIZE_SPIN, 1, 50, 4);
    InitSpin(IDC_METABALL_SPACING_SPIN, 1, 50, 4);
    // Fusion and colour mix start in the middle of their range, while both jitters start at 0, so
    // a fresh page asks for no irregularity.
    InitSlider(IDC_METABALL_FUSION, 0, 10, 5);
    InitSlider(IDC_METABALL_COLOR_MIX, 0, 10, 5);
    InitSlider(IDC_METABALL_SIZE_JITTER, 0, 10, 0);
    InitSlider(IDC_METABALL_POSITION_JITTER, 0, 10, 0);
    CheckDlgButton(IDC_METABALL_SMOOTH_OUTLINE, BST_CHECKED);
    return TRUE;
}

void CDlgEffectMetaball::GetEffect(FZEffectMetaball& record)
{
    // Size and spacing are held to at least 1 here as well as by the arrows' range, so a field
    // that reads as 0 gives 1.0 and the record does not receive a zero or negative distance.
    const float size = std::max(static_cast<float>(Val(IDC_METABALL_SIZE)), 1.0f);
    const float spacing = std::max(static_cast<float>(Val(IDC_METABALL_SPACING)), 1.0f);
    const float fusion = Fraction(IDC_METABALL_FUSION);
    const float colorMix = Fraction(IDC_METABALL_COLOR_MIX);
    const float sizeJitter = Fraction(IDC_METABALL_SIZE_JITTER);
    const float positionJitter = Fraction(IDC_METABALL_POSITION_JITTER);
    // Size, spacing and the two jitters travel in one call; fusion, colour mix and outline have
    // setters of their own.
    record.Set(size, spacing, 0, sizeJitter, positionJitter);
    record.SetFusion(fusion);
    record.SetColorMix(colorMix);
    record.SetSmoothOutline(On(IDC_METABALL_SMOOTH_OUTLINE));
}
