/*
 * Lets the user pick slide directions with eight arrow toggles and turns them into a 3 x 3 kernel
 * plus a grain value. One table, kToggles, ties each button to its kernel cell and to its arrow,
 * so drawing, icon choice, the select and clear buttons and GetKernel all walk it. The arrows are
 * drawn in memory and registered as icon resources during static initialisation, before a dialog
 * can load them.
 */
#include "CDlgEffectSandSlide.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "CButton.h"
#include "FZEffectSandSlide.h"
#include "PageTemplate.h"
#include "ShapeDeckIds.h"

namespace {

using namespace page_template;

constexpr DWORD kPushLike = BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_ICON | WS_TABSTOP;

// The toggles with the kernel cell each owns: column from the left, row from the bottom.
struct Toggle {
    int id;
    int column;
    int row;
};
// The position in this table is also the icon offset from 7400 and 7408, so reordering moves the
// drawn arrows along with the buttons. The centre cell (1, 1) must stay out: it has no direction,
// and DrawArrow would divide by a length of 0.
constexpr Toggle kToggles[8] = {
    {IDC_SAND_TOP_LEFT, 0, 2}, {IDC_SAND_TOP, 1, 2},          {IDC_SAND_TOP_RIGHT, 2, 2},
    {IDC_SAND_LEFT, 0, 1},     {IDC_SAND_RIGHT, 2, 1},        {IDC_SAND_BOTTOM_LEFT, 0, 0},
    {IDC_SAND_BOTTOM, 1, 0},   {IDC_SAND_BOTTOM_RIGHT, 2, 0},
};

constexpr int kCell = 20;
constexpr DialogItem kItems[] = {
    {DialogItemKind::Static, -1, "粒子の粗さ", 4, 6, 44, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_SAND_GRAIN, "", 50, 4, 120, 10, kBar | WS_GROUP},
    {DialogItemKind::Button, -1, "方向", 4, 20, 76, 76, kGroup},
    {DialogItemKind::Button, IDC_SAND_TOP_LEFT, "", 10, 31, kCell, kCell, kPushLike | WS_GROUP},
    {DialogItemKind::Button, IDC_SAND_TOP, "", 32, 31, kCell, kCell, kPushLike},
    {DialogItemKind::Button, IDC_SAND_TOP_RIGHT, "", 54, 31, kCell, kCell, kPushLike},
    {DialogItemKind::Button, IDC_SAND_LEFT, "", 10, 53, kCell, kCell, kPushLike},
    {DialogItemKind::Button, IDC_SAND_RIGHT, "", 54, 53, kCell, kCell, kPushLike},
    {DialogItemKind::Button, IDC_SAND_BOTTOM_LEFT, "", 10, 75, kCell, kCell, kPushLike},
    {DialogItemKind::Button, IDC_SAND_BOTTOM, "", 32, 75, kCell, kCell, kPushLike},
    {DialogItemKind::Button, IDC_SAND_BOTTOM_RIGHT, "", 54, 75, kCell, kCell, kPushLike},
    {DialogItemKind::Button, IDC_SAND_ALL, "全方向", 90, 31, 44, 14,
     BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {DialogItemKind::Button, IDC_SAND_CLEAR, "ｸﾘｱ", 90, 49, 44, 14, kButton},
    {DialogItemKind::Button, IDC_SAND_REVERSE, "逆流", 90, 70, 44, 10, kCheck},
};

KORVEL_PAGE_TEMPLATE(IDD_EFFECT_SAND_SLIDE, 196, 100, kItems);

CDlgEffectSandSlide g_page;
const EffectPageRegistration g_slot(IDD_EFFECT_SAND_SLIDE, &g_page);

// Arrow icons, one per toggle and flow: outward (7400 + toggle) and inward (7408 + toggle).
constexpr int kIconSize = 16;
constexpr int kOutwardIcon = 7400;
constexpr int kInwardIcon = 7408;

using IconPixels = std::array<uint32_t, kIconSize * kIconSize>;

// A black arrow through the icon's centre along (dx, dy) (screen rows downward), its head at the
// far end; inward arrows have the head at the centre end.
IconPixels DrawArrow(int dx, int dy, bool inward)
{
    IconPixels pixels{};
    const float length = std::sqrt(static_cast<float>(dx * dx + dy * dy));
    const float ux = dx / length, uy = dy / length;
    // The centre lies between pixels: (16 - 1) / 2 = 7.5. The shaft runs 6 pixels to either side
    // of it, so a horizontal arrow spans x from 1.5 to 13.5 and stays inside the icon.
    const float c = (kIconSize - 1) / 2.0f;
    const float tipT = inward ? -6.0f : 6.0f;
    const float tailT = -tipT;
    const float tipX = c + ux * tipT, tipY = c + uy * tipT;
    const float back = inward ? 1.0f : -1.0f;  // from the tip back along the shaft
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x) {
            const float px = x - c, py = y - c;
            // Each pixel is split into its distance along the arrow and its distance across it,
            // which lets one test serve all eight directions.
            const float along = px * ux + py * uy;
            const float across = -px * uy + py * ux;
            const bool shaft = std::fabs(across) <= 0.9f && along >= std::fmin(tipT, tailT) &&
                               along <= std::fmax(tipT, tailT);
            // The head: a triangle behind the tip, widening by one per pixel.
            const float hx = x - tipX, hy = y - tipY;
            // Distance from the tip towards the tail, positive inside the arrow for both flows:
            // outward it is 6 - along, inward along + 6.
            const float behind = (hx * ux + hy * uy) * back;
            const float side = -hx * uy + hy * ux;
            const bool head = behind >= 0.0f && behind <= 4.5f && std::fabs(side) <= behind + 0.5f;
            if (shaft || head) pixels[y * kIconSize + x] = 0xFF000000u;
        }
    return pixels;
}

// Owns the pixels of all sixteen icons, outward ones at 0 to 7 and inward ones at 8 to 15. The
// resources point into the pixels array of the same object, so a copy would still refer to the
// original's pixels; keep the one static instance.
struct ArrowIcons {
    std::array<IconPixels, 16> pixels;
    std::array<IconResource, 16> resources;
    ArrowIcons()
    {
        for (int k = 0; k < 8; ++k) {
            const int dx = kToggles[k].column - 1;
            // Kernel rows count from the bottom but screen rows from the top, hence the flipped
            // sign: the top left toggle (0, 2) gives (-1, -1), up and to the left.
            const int dy = 1 - kToggles[k].row;
            pixels[k] = DrawArrow(dx, dy, false);
            pixels[8 + k] = DrawArrow(dx, dy, true);
            resources[k] = {kOutwardIcon + k, kIconSize, kIconSize, pixels[k].data()};
            resources[8 + k] = {kInwardIcon + k, kIconSize, kIconSize, pixels[8 + k].data()};
        }
    }
};

// Must stay above g_icons, which takes its data pointer: statics of one file are initialised in
// order of definition.
const ArrowIcons g_arrows;
const IconRegistration g_icons(g_arrows.resources.data(), 16);

}  // namespace

BEGIN_MESSAGE_MAP(CDlgEffectSandSlide, CEffectPage)
ON_BN_CLICKED(IDC_SAND_ALL, &CDlgEffectSandSlide::OnButtonAll)
ON_BN_CLICKED(IDC_SAND_CLEAR, &CDlgEffectSandSlide::OnButtonClear)
ON_BN_CLICKED(IDC_SAND_REVERSE, &CDlgEffectSandSlide::OnReverse)
END_MESSAGE_MAP()

CDlgEffectSandSlide::CDlgEffectSandSlide() : CEffectPage(IDD_EFFECT_SAND_SLIDE) {}

BOOL CDlgEffectSandSlide::OnInitDialog()
{
    CEffectPage::OnInitDialog();
    InitSlider(IDC_SAND_GRAIN, 0, 16, 8);
    for (const Toggle& t : kToggles) CheckDlgButton(t.id, BST_CHECKED);
    // Comes after the base set-up because it reads the 逆流 box to choose between the two icon sets.
    SetIcons();
    return TRUE;
}

void CDlgEffectSandSlide::SetIcons()
{
    const int first = On(IDC_SAND_REVERSE) ? kInwardIcon : kOutwardIcon;
    for (int k = 0; k < 8; ++k)
        if (auto* button = dynamic_cast<CButton*>(GetDlgItem(kToggles[k].id)))
            button->SetIcon(LoadIconResource(first + k));
}

void CDlgEffectSandSlide::OnButtonAll()
{
    for (const Toggle& t : kToggles) CheckDlgButton(t.id, BST_CHECKED);
}

void CDlgEffectSandSlide::OnButtonClear()
{
    for (const Toggle& t : kToggles) CheckDlgButton(t.id, BST_UNCHECKED);
}

void CDlgEffectSandSlide::OnReverse() { SetIcons(); }

// Every checked toggle gets 0.125, or -0.125 with 逆流, and weak kernels are then scaled up. One
// direction sums to 0.125 and is scaled by 4.08 to 0.51; four sum to 0.5 and become 0.1275 each;
// five sum to 0.625 and stay as they are.
void CDlgEffectSandSlide::GetKernel(float kernel[9]) const
{
    const float step = On(IDC_SAND_REVERSE) ? -0.125f : 0.125f;
    for (int k = 0; k < 9; ++k) kernel[k] = 0.0f;
    float sum = 0.0f;
    for (const Toggle& t : kToggles) {
        const float entry = On(t.id) ? step : 0.0f;
        kernel[t.column + 3 * t.row] = entry;
        // The magnitude is summed, so that a reversed kernel passes the same threshold and keeps
        // its negative sign when scaled. With no toggle checked the sum is 0 and the division is
        // skipped.
        sum += std::fabs(entry);
    }
    // Few directions still move as much sand as about half of all eight together.
    if (sum > 0.0f && sum <= 0.51f) {
        const float factor = 0.51f / sum;
        for (const Toggle& t : kToggles) kernel[t.column + 3 * t.row] *= factor;
    }
    // Index 4 is the centre, 1 + 3 * 1. No toggle writes it, so it is 1 even when all directions
    // are off.
    kernel[4] = 1.0f;
}

void CDlgEffectSandSlide::GetEffect(FZEffectSandSlide& effect)
{
    float kernel[9];
    GetKernel(kernel);
    // The slider's 0 to 16 becomes 0 to 1 in sixteenths; the starting position 8 gives 0.5.
    effect.Set(static_cast<float>(Pos(IDC_SAND_GRAIN) * 0.0625), 1, kernel);
}
