/*
 * Shows a page for a stripe pattern and copies the user's choices into an effect record.
 * OnInitDialog sets the starting values and renders the profile pictures at the buttons' sizes, so
 * the button windows have to exist by then. Clicks change the direction, profile or background
 * colour held in members and repaint the affected buttons at once, while the interval, bars and
 * radios are read from their controls when GetEffect runs. Directions count from 1 and profiles
 * from 0, both computed from consecutive control ids. OnDestroy drops the pictures, and the
 * drawing code copes with their absence.
 */
#include "CDlgStripe.h"

#include <new>

#include "CButton.h"
#include "CColorDialog.h"
#include "CScrollBar.h"
#include "CSpinButtonCtrl.h"
#include "CString.h"
#include "DialogTemplate.h"
#include "DirectionLines.h"
#include "FColor.h"
#include "FColorSwatch.h"
#include "FDib.h"
#include "FZEffectStripe.h"
#include "FZStripeCanvas.h"
#include "Gdi.h"
#include "OwnerDrawFocus.h"
#include "PageBar.h"
#include "TintDeckIds.h"

namespace {

constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
constexpr DWORD kBar = SBS_HORZ | WS_TABSTOP;
// UDS_AUTOBUDDY takes the preceding window in z-order as the buddy, so the spin's entry belongs
// directly after the interval edit in the item table. UDS_SETBUDDYINT then keeps the edit's text
// equal to the spin's position.
constexpr DWORD kSpin = UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS;
constexpr DWORD kOwnerDrawn = BS_OWNERDRAW | WS_TABSTOP;

constexpr DialogItem kStripeItems[] = {
    {DialogItemKind::Static, -1, "間隔", 2, 2, 18, 10, SS_LEFT},
    {DialogItemKind::Edit, IDC_STRIPE_INTERVAL, "", 21, 0, 28, 12,
     ES_AUTOHSCROLL | ES_CENTER | WS_TABSTOP | WS_GROUP},
    {DialogItemKind::UpDown, IDC_STRIPE_INTERVAL_SPIN, "", 49, 0, 10, 12, kSpin},
    {DialogItemKind::Static, IDC_STRIPE_WIDTH_LABEL, "模様の幅", 61, 2, 36, 10, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_STRIPE_WIDTH, "", 97, 1, 50, 10, kBar | WS_GROUP},
    {DialogItemKind::Button, -1, "方向", 2, 12, 145, 27, BS_GROUPBOX},
    {DialogItemKind::Button, IDC_STRIPE_DIRECTION_FIRST + 0, "", 8, 23, 20, 12,
     kOwnerDrawn | WS_GROUP},
    {DialogItemKind::Button, IDC_STRIPE_DIRECTION_FIRST + 1, "", 31, 23, 20, 12, kOwnerDrawn},
    {DialogItemKind::Button, IDC_STRIPE_DIRECTION_FIRST + 2, "", 54, 23, 20, 12, kOwnerDrawn},
    {DialogItemKind::Button, IDC_STRIPE_DIRECTION_FIRST + 3, "", 77, 23, 20, 12, kOwnerDrawn},
    {DialogItemKind::Button, IDC_STRIPE_DIRECTION_FIRST + 4, "", 100, 23, 20, 12, kOwnerDrawn},
    {DialogItemKind::Button, IDC_STRIPE_DIRECTION_FIRST + 5, "", 123, 23, 20, 12, kOwnerDrawn},
    {DialogItemKind::Static, IDC_STRIPE_CROSSING_LABEL, "交差部分", 2, 41, 36, 10, SS_LEFT},
    {DialogItemKind::ScrollBar, IDC_STRIPE_CROSSING, "", 39, 41, 68, 10, kBar | WS_GROUP},
    {DialogItemKind::Static, IDC_STRIPE_CROSSING_LABEL2, "の明るさ", 109, 41, 38, 10, SS_LEFT},
    {DialogItemKind::Button, -1, "背景色", 2, 52, 145, 24, BS_GROUPBOX},
    {DialogItemKind::Button, IDC_STRIPE_PART_COLOR, "ﾊﾟｰﾂの色", 8, 64, 46, 10, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_STRIPE_BACKGROUND, "指定色", 58, 64, 36, 10, kRadio},
    {DialogItemKind::Button, IDC_STRIPE_COLOR, "色", 100, 63, 30, 12, kOwnerDrawn | WS_GROUP},
    {DialogItemKind::Button, -1, "質感", 2, 77, 145, 41, BS_GROUPBOX},
    // The upper row: flat, hollow centre, inner gap, outer gap; the lower: the textured two,
    // rounded and bright edge. At 12 units high the pictures show the hollow centre's gap.
    {DialogItemKind::Button, IDC_STRIPE_PROFILE_FIRST + 0, "", 8, 89, 32, 12,
     kOwnerDrawn | WS_GROUP},
    {DialogItemKind::Button, IDC_STRIPE_PROFILE_FIRST + 5, "", 42, 89, 32, 12, kOwnerDrawn},
    {DialogItemKind::Button, IDC_STRIPE_PROFILE_FIRST + 6, "", 76, 89, 32, 12, kOwnerDrawn},
    {DialogItemKind::Button, IDC_STRIPE_PROFILE_FIRST + 7, "", 110, 89, 32, 12, kOwnerDrawn},
    {DialogItemKind::Button, IDC_STRIPE_PROFILE_FIRST + 1, "", 8, 104, 32, 12, kOwnerDrawn},
    {DialogItemKind::Button, IDC_STRIPE_PROFILE_FIRST + 2, "", 42, 104, 32, 12, kOwnerDrawn},
    {DialogItemKind::Button, IDC_STRIPE_PROFILE_FIRST + 3, "", 76, 104, 32, 12, kOwnerDrawn},
    {DialogItemKind::Button, IDC_STRIPE_PROFILE_FIRST + 4, "", 110, 104, 32, 12, kOwnerDrawn},
    {DialogItemKind::Button, IDC_STRIPE_PREV, "<", 120, 52, 12, 10,
     BS_PUSHBUTTON | WS_TABSTOP | WS_NOTVISIBLE},
    {DialogItemKind::Button, IDC_STRIPE_NEXT, ">", 133, 52, 12, 10,
     BS_PUSHBUTTON | WS_TABSTOP | WS_NOTVISIBLE},
};

// The item count is computed from the array, so controls can be added to or removed from
// kStripeItems without touching this entry.
constexpr DialogTemplate kStripeTemplate[] = {
    {static_cast<int>(IDD_STRIPE), nullptr, 149, 118, WS_CHILD, "ＭＳ Ｐゴシック", 9, kStripeItems,
     static_cast<int>(sizeof(kStripeItems) / sizeof(kStripeItems[0]))},
};

// A namespace-scope object, so its constructor runs during static initialisation; the 1 matches
// the single entry of kStripeTemplate.
const DialogTemplateRegistration g_stripeTemplate(kStripeTemplate, 1);

constexpr COLORREF kChosenFrame = RGB(0, 0, 0);
constexpr COLORREF kOtherFrame = RGB(220, 220, 220);

// The position over the bar's maximum (0 for a bar without one).
float ScrollFraction(const CWnd* page, int id)
{
    auto* bar = static_cast<CScrollBar*>(page->GetDlgItem(id));
    if (!bar) return 0.0f;
    int lower = 0;
    int upper = 0;
    bar->GetScrollRange(&lower, &upper);
    // Only the upper bound divides, so the width bar (1 to 10) gives 0.1 to 1.0 and the crossing
    // bar (0 to 10) gives 0.0 to 1.0; position 5 is 0.5 on both. The test keeps an unset range
    // from dividing by zero.
    return upper != 0 ? static_cast<float>(bar->GetScrollPos()) / static_cast<float>(upper) : 0.0f;
}

// The range goes in before the position because Windows clamps a position to the range in force.
// Only the second call redraws, so the bar is painted once.
void SetScroll(CWnd* page, int id, int minPos, int maxPos, int pos)
{
    if (auto* bar = static_cast<CScrollBar*>(page->GetDlgItem(id))) {
        bar->SetScrollRange(minPos, maxPos, FALSE);
        bar->SetScrollPos(pos, TRUE);
    }
}

// A one-pixel frame just inside rect.
void FrameClient(CDC* dc, const RECT& rect, COLORREF colour)
{
    // RECT's right and bottom lie outside the area, hence the -1 for the last row and column
    // below.
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    if (w <= 0 || h <= 0) return;
    dc->FillSolidRect(rect.left, rect.top, w, 1, colour);
    dc->FillSolidRect(rect.left, rect.bottom - 1, w, 1, colour);
    dc->FillSolidRect(rect.left, rect.top, 1, h, colour);
    dc->FillSolidRect(rect.right - 1, rect.top, 1, h, colour);
}

// The picture of one profile, w x h: a band across the middle, 0.6 of the height wide, shaped by
// the profile and shown dark on white. A canvas that cannot be had leaves the picture white.
void DrawProfilePicture(FDib& picture, int profile, int w, int h)
{
    if (w <= 0 || h <= 0 || picture.Create(w, h, 3, 0) != 0) return;
    picture.Fill(255, 255, 255);
    FZStripeCanvas canvas;
    if (canvas.Create(w, h) != 0) return;
    const float black[3] = {0.0f, 0.0f, 0.0f};
    // With h = 20 the centre line is at 10 and the band is 12 wide, covering about 4 to 16 and
    // leaving white above and below.
    const float middle = static_cast<float>(h / 2);
    canvas.DrawBand(0.0f, middle, static_cast<float>(w), middle, static_cast<float>(h) * 0.6f,
                    black, 0.5f);
    // The profile reshapes coverage already on the canvas, so the band has to be drawn first and
    // the cells read only afterwards.
    canvas.ApplyProfile(profile);
    for (int j = 0; j < h; ++j) {
        // The picture's rows count upward; row j of the canvas is row j from the top.
        unsigned char* row =
            picture.GetData() + static_cast<size_t>(h - 1 - j) * picture.GetStride();
        for (int i = 0; i < w; ++i) {
            // Coverage 0 becomes 255 (white), 1 becomes 0 (black) and 0.25 becomes 191 after
            // truncation. The same value goes into all three bytes of the pixel, so their channel
            // order is irrelevant.
            const auto grey = static_cast<unsigned char>(
                static_cast<int>(255.0f - canvas.Cell(i, j).coverage * 255.0f));
            row[3 * i] = row[3 * i + 1] = row[3 * i + 2] = grey;
        }
    }
}

}  // namespace

// The two range entries pass the clicked control's id to their handler, so one handler serves all
// buttons of a group. This needs the ids of each group to stay consecutive.
BEGIN_MESSAGE_MAP(CDlgStripe, CRemotePage)
ON_BN_CLICKED(IDC_STRIPE_COLOR, &CDlgStripe::OnButtonColor)
ON_CONTROL_RANGE(BN_CLICKED, IDC_STRIPE_DIRECTION_FIRST, IDC_STRIPE_DIRECTION_LAST,
                 &CDlgStripe::OnDirection)
ON_CONTROL_RANGE(BN_CLICKED, IDC_STRIPE_PROFILE_FIRST, IDC_STRIPE_PROFILE_LAST,
                 &CDlgStripe::OnProfile)
ON_BN_CLICKED(IDC_STRIPE_PREV, &CDlgStripe::OnProfilePrev)
ON_BN_CLICKED(IDC_STRIPE_NEXT, &CDlgStripe::OnProfileNext)
ON_WM_DRAWITEM()
ON_WM_HSCROLL()
ON_WM_PAINT()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgStripe::CDlgStripe(CWnd* parent) : CRemotePage(IDD_STRIPE, parent) {}

// Defined here and not in the header because the header only forward-declares FDib, and destroying
// the unique_ptr array needs the complete type.
CDlgStripe::~CDlgStripe() = default;

// Nothing is exchanged: the controls are set in OnInitDialog and read in GetEffect directly.
void CDlgStripe::DoDataExchange(CDataExchange*) {}

BOOL CDlgStripe::OnInitDialog()
{
    CRemotePage::OnInitDialog();
    // The members are reset along with the controls, so a window created again for the same page
    // object starts from the defaults and not from the previous choice.
    m_background[0] = m_background[1] = m_background[2] = 255;
    m_direction = 1;
    m_profile = 0;
    if (auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_STRIPE_INTERVAL_SPIN))) {
        // The range comes first so that 20 is judged against 4 to 100; setting the position also
        // fills the buddy edit.
        spin->SetRange(4, 100);
        spin->SetPos(20);
    }
    SetScroll(this, IDC_STRIPE_WIDTH, 1, 10, 5);
    SetScroll(this, IDC_STRIPE_CROSSING, 0, 10, 5);
    // CheckDlgButton changes only the named button and does not clear the rest of a radio group,
    // so both radios are set explicitly.
    CheckDlgButton(IDC_STRIPE_PART_COLOR, BST_UNCHECKED);
    CheckDlgButton(IDC_STRIPE_BACKGROUND, BST_CHECKED);
    BuildProfilePictures();
    return TRUE;
}

void CDlgStripe::BuildProfilePictures()
{
    // If the array cannot be allocated the page still works; the profile buttons then show only
    // their frames.
    m_pictures.reset(new (std::nothrow) FDib[kProfileCount]);
    if (!m_pictures) return;
    for (int k = 0; k < kProfileCount; ++k) {
        CWnd* button = GetDlgItem(IDC_STRIPE_PROFILE_FIRST + k);
        // A missing button leaves its slot uncreated, but the later pictures keep their index,
        // which has to equal the profile number.
        if (!button) continue;
        RECT client;
        button->GetClientRect(&client);
        DrawProfilePicture(m_pictures[k], k, client.right - client.left,
                           client.bottom - client.top);
    }
}

// The pointer belongs to the page and dangles once OnDestroy or a rebuild replaces the array, so
// callers should fetch it anew for each use. Non-null does not prove that the picture's bitmap
// could be created.
const FDib* CDlgStripe::GetProfilePicture(int k) const
{
    if (!m_pictures || k < 0 || k >= kProfileCount) return nullptr;
    return &m_pictures[k];
}

void CDlgStripe::GetEffect(FZEffectStripe& record)
{
    // Without a window there are no controls to read, and the record is left untouched.
    if (!GetWidget()) return;
    // Held to the arrows' range: an interval of millions paints one colour, one of 0 or less is
    // refused by the effect.
    record.SetInterval(static_cast<float>(GetSpinFieldInt(this, IDC_STRIPE_INTERVAL)));
    record.SetWidthRatio(ScrollFraction(this, IDC_STRIPE_WIDTH));
    record.SetDirection(m_direction);
    record.SetProfile(m_profile);
    record.SetCrossingBrightness(ScrollFraction(this, IDC_STRIPE_CROSSING));
    const bool chosenColour = IsDlgButtonChecked(IDC_STRIPE_BACKGROUND) == BST_CHECKED;
    // The flag is the inverse of the radio: the chosen colour gives 0, the part colours give 1. In
    // the latter case the record's background colour is not overwritten.
    record.SetUsePartColor(chosenColour ? 0 : 1);
    if (chosenColour) record.SetBackgroundColor(m_background);
}

void CDlgStripe::PaintColorSwatch()
{
    FColorSwatch::PaintBytes(GetDlgItem(IDC_STRIPE_COLOR), m_background);
}

// Paints straight into the button's client area, so it serves both WM_DRAWITEM and the immediate
// repaint after a click. The early returns all come before a DC is held, which keeps GetDC and
// ReleaseDC paired.
void CDlgStripe::DrawDirectionButton(int id)
{
    if (id < IDC_STRIPE_DIRECTION_FIRST || id > IDC_STRIPE_DIRECTION_LAST) return;
    CWnd* button = GetDlgItem(id);
    if (!button) return;
    CDC* dc = button->GetDC();
    if (!dc) return;
    RECT client;
    button->GetClientRect(&client);
    const int direction = id - IDC_STRIPE_DIRECTION_FIRST + 1;
    DirectionLines lines;
    // Directions 3 and 6 are the crossed forms: 3 sets the lines of both 1 and 2, and 6 those of
    // both 4 and 5. The third button, FIRST + 2, is direction 3 and so gets horizontal and
    // vertical lines.
    lines.horizontal = direction == 1 || direction == 3;
    lines.vertical = direction == 2 || direction == 3;
    lines.rising = direction == 4 || direction == 6;
    lines.falling = direction == 5 || direction == 6;
    PaintDirectionLines(dc, client, lines, 1);
    FrameClient(dc, client, direction == m_direction ? kChosenFrame : kOtherFrame);
    button->ReleaseDC(dc);
}

void CDlgStripe::DrawProfileButton(int id)
{
    if (id < IDC_STRIPE_PROFILE_FIRST || id > IDC_STRIPE_PROFILE_LAST) return;
    CWnd* button = GetDlgItem(id);
    if (!button) return;
    CDC* dc = button->GetDC();
    if (!dc) return;
    RECT client;
    button->GetClientRect(&client);
    const int profile = id - IDC_STRIPE_PROFILE_FIRST;
    if (const FDib* picture = GetProfilePicture(profile)) picture->Draw(dc);
    // The frame is drawn after the picture, which would otherwise cover it.
    FrameClient(dc, client, profile == m_profile ? kChosenFrame : kOtherFrame);
    button->ReleaseDC(dc);
}

// Redraws the whole group, because a new choice also has to turn the previous button's black frame
// grey again.
void CDlgStripe::DrawDirectionButtons()
{
    for (int id = IDC_STRIPE_DIRECTION_FIRST; id <= IDC_STRIPE_DIRECTION_LAST; ++id)
        DrawDirectionButton(id);
}

void CDlgStripe::DrawProfileButtons()
{
    for (int id = IDC_STRIPE_PROFILE_FIRST; id <= IDC_STRIPE_PROFILE_LAST; ++id)
        DrawProfileButton(id);
}

void CDlgStripe::OnButtonColor()
{
    CColorDialog dialog(RGB(m_background[0], m_background[1], m_background[2]), CC_FULLOPEN, this);
    // Cancelling keeps the old colour and skips the repaint.
    if (dialog.DoModal() != IDOK) return;
    const COLORREF chosen = dialog.GetColor();
    m_background[0] = GetRValue(chosen);
    m_background[1] = GetGValue(chosen);
    m_background[2] = GetBValue(chosen);
    PaintColorSwatch();
}

void CDlgStripe::OnDirection(UINT id)
{
    const int control = static_cast<int>(LOWORD(id));
    if (control < IDC_STRIPE_DIRECTION_FIRST || control > IDC_STRIPE_DIRECTION_LAST) return;
    // The range check above keeps the result within the group, so the first button stores 1.
    m_direction = control - IDC_STRIPE_DIRECTION_FIRST + 1;
    DrawDirectionButtons();
}

void CDlgStripe::OnProfile(UINT id)
{
    const int control = static_cast<int>(LOWORD(id));
    if (control < IDC_STRIPE_PROFILE_FIRST || control > IDC_STRIPE_PROFILE_LAST) return;
    m_profile = control - IDC_STRIPE_PROFILE_FIRST;
    DrawProfileButtons();
}

void CDlgStripe::OnProfilePrev()
{
    if (m_profile > 0) --m_profile;
    Invalidate(TRUE);
    DrawProfileButtons();
}

// Steps by profile number, not by place on the page: from 0 at the upper left it goes to 1 at the
// lower left. At the last profile the number stays.
void CDlgStripe::OnProfileNext()
{
    if (m_profile < kProfileCount - 1) ++m_profile;
    Invalidate(TRUE);
    DrawProfileButtons();
}

void CDlgStripe::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    if (id == IDC_STRIPE_COLOR)
        PaintColorSwatch();
    else if (id >= IDC_STRIPE_PROFILE_FIRST && id <= IDC_STRIPE_PROFILE_LAST)
        DrawProfileButton(id);
    else if (id >= IDC_STRIPE_DIRECTION_FIRST && id <= IDC_STRIPE_DIRECTION_LAST)
        DrawDirectionButton(id);
    else
        return;
    // The focus mark is drawn last so the button's own painting cannot hide it; other ids have
    // returned before this.
    DrawButtonFocus(item);
}

// A scroll bar control does not move its thumb by itself, so each notification has to be turned
// into a new position. The value is not stored here, as GetEffect reads the bar.
void CDlgStripe::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    StepPageBar(bar, code, pos);
}

void CDlgStripe::OnPaint() {}

void CDlgStripe::OnDestroy()
{
    // Later calls to GetProfilePicture return null until OnInitDialog builds a new set.
    m_pictures.reset();
    CRemotePage::OnDestroy();
}

BOOL CDlgStripe::PreTranslateMessage(MSG* msg)
{
    // A Space key press goes to the base class at once, without refreshing the arrow buttons.
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_SPACE)
        return CRemotePage::PreTranslateMessage(msg);
    const struct {
        int id;
        bool enable;
    } arrows[] = {{IDC_STRIPE_PREV, m_profile != 0},
                  {IDC_STRIPE_NEXT, m_profile != kProfileCount - 1}};
    for (const auto& each : arrows)
        if (CWnd* button = GetDlgItem(each.id)) {
            const BOOL want = each.enable ? TRUE : FALSE;
            // This runs for nearly every message, so EnableWindow is called only on a real change,
            // avoiding needless notifications and repaints. Profile 0 disables the back arrow and
            // profile 7 the forward one.
            if (button->IsWindowEnabled() != want) button->EnableWindow(want);
        }
    return CRemotePage::PreTranslateMessage(msg);
}
