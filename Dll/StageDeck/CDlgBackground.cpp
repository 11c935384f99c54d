/*
 * Edits a background record on a dialog page and previews it as a dome seen from above.
 * SetBackground takes a whole record and carries it to the controls and the picture; the handlers
 * go the other way, changing one part of m_background and redrawing. Pictures from a file, the
 * clipboard or the picker all pass through TakeImage. The preview data in m_dome lives from
 * OnInitDialog to OnDestroy, and the drawing code does nothing without it.
 */
#include "CDlgBackground.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BusyMode.h"
#include "CButton.h"
#include "CFileDialog.h"
#include "CScrollBar.h"
#include "ErrorMessage.h"
#include "FDib.h"
#include "FPackedNormal.h"
#include "Gdi.h"
#include "OwnerDrawFocus.h"
#include "PicDeckLink.h"
#include "SliderPosition.h"
#include "StageColor.h"
#include "StageIds.h"
#include "SysApi.h"
#include "WinFiles.h"
#include "WorkCount.h"

namespace {

constexpr double kPi = 3.141759;
// The five sliders share the range 0 to 32 set in OnInitDialog. The formulas in SetControls and
// ApplyBar are built on that range and have to change with it.
constexpr int kBars[] = {IDC_BG_DISTANCE, IDC_BG_BOUNDARY, IDC_BG_BLEND, IDC_BG_SCALE, IDC_BG_BLUR};

}  // namespace

BEGIN_MESSAGE_MAP(CDlgBackground, CRemotePage)
ON_WM_PAINT()
ON_WM_DESTROY()
ON_WM_HSCROLL()
ON_WM_DRAWITEM()
ON_BN_CLICKED(IDC_BG_GRADATION, &CDlgBackground::OnRadioGradation)
ON_BN_CLICKED(IDC_BG_IMAGE, &CDlgBackground::OnRadioImage)
ON_BN_CLICKED(IDC_BG_AXIS_X, &CDlgBackground::OnRadioAxisX)
ON_BN_CLICKED(IDC_BG_AXIS_Y, &CDlgBackground::OnRadioAxisY)
ON_BN_CLICKED(IDC_BG_AXIS_Z, &CDlgBackground::OnRadioAxisZ)
ON_BN_CLICKED(IDC_BG_COLOR1, &CDlgBackground::OnButtonColor1)
ON_BN_CLICKED(IDC_BG_COLOR2, &CDlgBackground::OnButtonColor2)
ON_BN_CLICKED(IDC_BG_FILE, &CDlgBackground::OnButtonFile)
ON_BN_CLICKED(IDC_BG_CLIPBOARD, &CDlgBackground::OnButtonClipboard)
ON_BN_CLICKED(IDC_BG_PICKER, &CDlgBackground::OnButtonPicker)
END_MESSAGE_MAP()

CDlgBackground::CDlgBackground() : CRemotePage(IDD_SCENE_BACKGROUND) {}

// Covers a page that goes without OnDestroy having run. After OnDestroy the pointer is null and
// the delete does nothing.
CDlgBackground::~CDlgBackground() { delete m_dome; }

void CDlgBackground::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

BOOL CDlgBackground::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Frees the preview of an earlier window if the dialog is created again on the same object.
    delete m_dome;
    m_dome = new DomePreview;
    if (CWnd* stat = GetDlgItem(IDC_BG_PREVIEW)) {
        RECT r;
        stat->GetClientRect(&r);
        m_dome->width = r.right - r.left;
        m_dome->height = r.bottom - r.top;
        m_dome->cx = m_dome->width / 2;
        m_dome->cy = m_dome->height / 2;
        // One pixel less than half the shorter side keeps the rim inside the control: 100 x 80
        // gives the centre 50, 40 and the radius 39.
        m_dome->radius = std::min(m_dome->cx, m_dome->cy) - 1;
    }
    CheckDlgButton(IDC_BG_GRADATION, BST_CHECKED);
    // The ranges have to be in place before SetBackground below moves the sliders to positions up
    // to 32.
    for (int id : kBars)
        if (auto* bar = dynamic_cast<CScrollBar*>(GetDlgItem(id)))
            bar->SetScrollRange(0, 32, FALSE);
    // This resets the record, so a background set before the window was created is lost; callers
    // set theirs afterwards.
    SetBackground(FZBackgroundEx());
    // Paired with the Close in OnDestroy, so the picker is open for as long as the page has its
    // window.
    PicDeck().Open();
    return TRUE;
}

void CDlgBackground::OnDestroy()
{
    PicDeck().Close();
    delete m_dome;
    // A later paint or preview call finds null here and returns.
    m_dome = nullptr;
}

// The dome picture is drawn on each change of the background; a paint shows the kept picture.
void CDlgBackground::OnPaint()
{
    if (m_dome) m_dome->picture.Show(GetDlgItem(IDC_BG_PREVIEW));
}

void CDlgBackground::GetBackground(FZBackgroundEx& out) const { out = m_background; }

void CDlgBackground::SetBackground(const FZBackgroundEx& background)
{
    // The record keeps the exact values. The sliders only show them to the nearest step they have,
    // and nothing is read back from them here.
    m_background = background;
    SetControls();
    DrawDomePreview();
    Invalidate(TRUE);
}

void CDlgBackground::SetControls()
{
    const int type = m_background.GetType();
    CheckDlgButton(IDC_BG_GRADATION,
                   type == FZBackgroundEx::kTypeGradation ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_BG_IMAGE, type == FZBackgroundEx::kTypeImage ? BST_CHECKED : BST_UNCHECKED);

    int axis = 0;
    float boundary = 0.0f;
    float blend = 0.0f;
    float c1[3];
    float c2[3];
    m_background.GetGradation(axis, boundary, blend, c1, c2);
    CheckDlgButton(IDC_BG_AXIS_X, axis == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_BG_AXIS_Y, axis == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_BG_AXIS_Z, axis == 2 ? BST_CHECKED : BST_UNCHECKED);
    // The boundary runs from -1 to 1, so 0 sits in the middle at 16. ApplyBar holds the inverse of
    // each formula in this method, and the two must be changed together.
    SetSliderPosition(this, IDC_BG_BOUNDARY,
                      SaturatingInt((static_cast<double>(boundary) + 1) * 16));
    SetSliderPosition(this, IDC_BG_BLEND, SaturatingInt(static_cast<double>(blend) * 32));

    float scale = 0.0f;
    int blur = 0;
    // Scale runs backwards, with 0.9 at the left end and -0.9 at the right. Blur runs from 0 to
    // 20, and 20 * 1.6 gives 32.
    m_background.GetImageParams(scale, blur);
    SetSliderPosition(this, IDC_BG_SCALE,
                      SaturatingInt(-(static_cast<double>(scale) - 0.9) * 32 / 1.8));
    SetSliderPosition(this, IDC_BG_BLUR, SaturatingInt(blur * 1.6));

    // Zero or less means no distance and takes the right end, 32. Otherwise the factor is 32 / 9,
    // so distance 1 is position 0 and 5.5 is position 16.
    const double distance = m_background.GetDistance();
    // A NaN distance is no dome distance at all: it shows as position 0 like any other non-number.
    SetSliderPosition(this, IDC_BG_DISTANCE,
                      distance <= 0 ? 32 : SaturatingInt((distance - 1) * 3.5555555555555554));

    // The colour buttons are painted by OnDrawItem from the record, so they have to be redrawn to
    // show new colours.
    if (CWnd* b = GetDlgItem(IDC_BG_COLOR1)) b->Invalidate(TRUE);
    if (CWnd* b = GetDlgItem(IDC_BG_COLOR2)) b->Invalidate(TRUE);
}

void CDlgBackground::ApplyBar(int id, int p)
{
    int axis = 0;
    float boundary = 0.0f;
    float blend = 0.0f;
    float c1[3];
    float c2[3];
    // The setters take a whole group of values, so the current ones are read first and those the
    // slider doesn't control are passed back unchanged.
    m_background.GetGradation(axis, boundary, blend, c1, c2);
    float scale = 0.0f;
    int blur = 0;
    m_background.GetImageParams(scale, blur);
    const float fp = static_cast<float>(p);
    switch (id) {
        case IDC_BG_DISTANCE:
            // Position 32 is reserved for no distance. The largest distance the slider can set is
            // therefore that of position 31, 1 + 31 * 9 / 32 = 9.71875.
            m_background.SetDistance(p == 32 ? 0.0f : 1.0f + fp * 9.0f * 0.03125f);
            break;
        case IDC_BG_BOUNDARY:
            // Position 0 gives -1, 16 gives 0 and 24 gives 0.5.
            m_background.SetGradation(axis, 2.0f * fp * 0.03125f - 1.0f, blend, c1, c2);
            break;
        case IDC_BG_BLEND:
            m_background.SetGradation(axis, boundary, fp * 0.03125f, c1, c2);
            break;
        case IDC_BG_SCALE:
            m_background.SetImageParams(0.9f - fp * 1.8f * 0.03125f, blur);
            break;
        case IDC_BG_BLUR:
            // Blur is a whole number and the fraction is dropped: position 5 gives 3.125, stored
            // as 3.
            m_background.SetImageParams(scale, static_cast<int>(fp * 20.0f * 0.03125f));
            break;
        default:
            // An unknown slider leaves the record as it is and skips the costly redraw.
            return;
    }
    DrawDomePreview();
}

void CDlgBackground::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    // A scroll message that doesn't come from a scroll bar control arrives with a null pointer.
    if (!bar) return;
    const int before = bar->GetScrollPos();
    const int after = ScrolledPosition(bar, code, pos);
    if (after != before) {
        bar->SetScrollPos(after, TRUE);
        return;
    }
    // Only the notification that leaves the bar where it is (the end of each scroll action) changes
    // the record: the preview is too slow to follow every step.
    ApplyBar(bar->GetDlgCtrlID(), after);
}

void CDlgBackground::OnRadioGradation()
{
    m_background.SetType(FZBackgroundEx::kTypeGradation);
    DrawDomePreview();
}

void CDlgBackground::OnRadioImage()
{
    // The gradation values stay in the record, so switching back restores them. With no picture
    // taken yet the dome is drawn black.
    m_background.SetType(FZBackgroundEx::kTypeImage);
    DrawDomePreview();
}

void CDlgBackground::SetAxis(int axis)
{
    int oldAxis = 0;
    float boundary = 0.0f;
    float blend = 0.0f;
    float c1[3];
    float c2[3];
    // Only the axis is replaced; the other gradation values are read and written back as they
    // were.
    m_background.GetGradation(oldAxis, boundary, blend, c1, c2);
    m_background.SetGradation(axis, boundary, blend, c1, c2);
    DrawDomePreview();
}

void CDlgBackground::OnRadioAxisX() { SetAxis(0); }
void CDlgBackground::OnRadioAxisY() { SetAxis(1); }
void CDlgBackground::OnRadioAxisZ() { SetAxis(2); }

void CDlgBackground::ChooseGradationColor(int which)
{
    int axis = 0;
    float boundary = 0.0f;
    float blend = 0.0f;
    float c[2][3];
    // Both colours sit in one array so that which can pick the one to edit, while SetGradation
    // still receives the pair.
    m_background.GetGradation(axis, boundary, blend, c[0], c[1]);
    // Cancelling returns before the record, the button or the preview is touched.
    if (!ChooseColor(this, c[which])) return;
    m_background.SetGradation(axis, boundary, blend, c[0], c[1]);
    if (CWnd* b = GetDlgItem(which == 0 ? IDC_BG_COLOR1 : IDC_BG_COLOR2)) b->Invalidate(TRUE);
    DrawDomePreview();
}

void CDlgBackground::OnButtonColor1() { ChooseGradationColor(0); }
void CDlgBackground::OnButtonColor2() { ChooseGradationColor(1); }

void CDlgBackground::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    if (id != IDC_BG_COLOR1 && id != IDC_BG_COLOR2) return;
    int axis = 0;
    float boundary = 0.0f;
    float blend = 0.0f;
    float c1[3];
    float c2[3];
    m_background.GetGradation(axis, boundary, blend, c1, c2);
    if (id == IDC_BG_COLOR1)
        PaintColorSwatch(GetDlgItem(id), c1, "色 1");
    else
        PaintColorSwatch(GetDlgItem(id), c2, "色 2");
    // The focus mark comes last because the swatch would otherwise paint over it.
    DrawButtonFocus(item);
}

void CDlgBackground::TakeImage(int result, const FDib& picture)
{
    // Zero means success. A failed load arrives with its own code and skips SetImage, so one
    // message covers errors from both steps, and the preview is redrawn only after a success.
    if (result == 0) result = m_background.SetImage(picture);
    if (result != 0) {
        ShowErrorMessage(this, result);
        return;
    }
    DrawDomePreview();
}

void CDlgBackground::OnButtonFile()
{
    char current[4096] = {};
    GetCurrentDirectoryA(sizeof(current), current);
    CFileDialog dialog(TRUE, "bmp", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                       "Bitmapﾌｧｲﾙ (*.bmp)|*.bmp|すべてのﾌｧｲﾙ (*.*)|*.*||", this);
    // The dialog structure keeps just the pointer, so the buffer has to stay alive until DoModal
    // has returned.
    dialog.m_ofn.lpstrInitialDir = current;
    if (dialog.DoModal() != IDOK) return;
    // The whole path, however long: a shortened one would name another file.
    const CString path = dialog.GetPathName();
    FDib picture;
    const int result = picture.LoadBmp(path);
    TakeImage(result, picture);
}

void CDlgBackground::OnButtonClipboard()
{
    // Another program's picture takes a while to fetch and decode: in the program's frame of
    // long work, whose 中止 leaves the background as it was.
    FDib picture;
    const int result =
        RunBusyWork("ｸﾘｯﾌﾟﾎﾞｰﾄﾞ画像", [&] { return picture.PasteFromClipboard(this); });
    // Stopping the work is the user's own choice, so it ends here without the error message
    // TakeImage would show.
    if (result == kWorkBoundCode) return;
    TakeImage(result, picture);
}

void CDlgBackground::OnButtonPicker()
{
    char saved[4096] = {};
    // The current directory is remembered and put back at the end, whatever happens to it while
    // the picker runs. OnButtonFile opens its dialog there, so it would otherwise start in another
    // folder.
    const bool haveSaved = GetCurrentDirectoryA(sizeof(saved), saved) > 0;
    std::string folder = GetExecutableDirectory() + "/Image";
    std::vector<char> folderText(folder.begin(), folder.end());
    // The picker gets a writable copy of the folder name, and a vector doesn't add the closing
    // zero by itself.
    folderText.push_back('\0');
    const PicDeckFunctions& picker = PicDeck();
    picker.SetDirectory(folderText.data());
    char path[260] = {};
    // A cancelled picker or one without a selection skips the load, but the directory is still
    // restored below.
    if (picker.DoModal() == IDOK && picker.GetSelectedImage(path)) {
        FDib picture;
        const int result = picture.LoadBmp(path);
        TakeImage(result, picture);
    }
    if (haveSaved) SetCurrentDirectoryA(saved);
}

void CDlgBackground::DrawDomePreview()
{
    CWnd* stat = GetDlgItem(IDC_BG_PREVIEW);
    if (!stat || !m_dome || m_dome->width <= 0 || m_dome->height <= 0) return;
    // Drawing goes to the kept picture, not to the screen, so OnPaint can show it again without
    // repeating the work for each pixel.
    CDC* canvas = m_dome->picture.Canvas(m_dome->width, m_dome->height);
    if (!canvas) return;
    CDC& dc = *canvas;
    dc.FillSolidRect(0, 0, m_dome->width, m_dome->height, RGB(0, 0, 0));

    const int type = m_background.GetType();
    float scale = 0.0f;
    int blur = 0;
    m_background.GetImageParams(scale, blur);
    // The image mapping below divides by 1 - scale, which would be zero or negative from 1
    // upwards.
    if (scale >= 1.0f) scale = 0.9f;
    const FDib* image = m_background.GetImage();
    int imageCx = 0;
    int imageCy = 0;
    int imageRadius = 0;
    if (image && image->GetData()) {
        imageCx = image->GetWidth() / 2;
        imageCy = image->GetHeight() / 2;
        imageRadius = std::min(image->GetWidth(), image->GetHeight()) / 2;
    }
    // The record is changed for the length of the drawing, so that ColorForRay sees distance 0 and
    // the preview doesn't depend on the real one. The value is put back after the loops, and no
    // return may be added in between.
    const float distance = m_background.GetDistance();
    m_background.SetDistance(0.0f);

    const int cx = m_dome->cx;
    const int cy = m_dome->cy;
    const long long r = m_dome->radius;
    for (int i = 0; i < m_dome->height; ++i) {
        for (int j = 0; j < m_dome->width; ++j) {
            const long long dx = j - cx;
            // Rows count downwards while y points up, hence the reversed subtraction.
            const long long dy = cy - i;
            const long long d2 = dx * dx + dy * dy;
            // Pixels on or outside the rim keep the black fill. It also keeps the root below above
            // zero.
            if (d2 >= r * r) continue;
            float x = static_cast<float>(dx);
            float y = static_cast<float>(dy);
            // Lifts the pixel onto a half sphere, where x² + y² + z² = r². The centre gives 0, 0,
            // r, which becomes the straight-up direction 0, 0, 1 once normalised.
            float z = static_cast<float>(std::sqrt(static_cast<double>(r * r - d2)));
            NormalizeComponents(x, y, z);
            FZRay ray{};
            ray.direction.x = PackNormalComponent(x);
            ray.direction.y = PackNormalComponent(y);
            ray.direction.z = PackNormalComponent(z);
            ray.intensity = 1.0f;
            COLORREF colour = RGB(0, 0, 0);
            if (type == FZBackgroundEx::kTypeGradation) {
                float rgb[3] = {0.0f, 0.0f, 0.0f};
                m_background.ColorForRay(ray, rgb);
                auto byte = [](float c) {
                    // A component outside 0 to 1 is held to the byte range: 1.2 gives 306 and
                    // becomes 255.
                    return std::clamp(SaturatingInt(static_cast<double>(c) * 255), 0, 255);
                };
                colour = RGB(byte(rgb[0]), byte(rgb[1]), byte(rgb[2]));
            } else if (type == FZBackgroundEx::kTypeImage && image && image->GetData()) {
                const float e = ray.direction.GetElevation();
                const float u = ray.direction.GetAzimuth();
                // Elevation 1 falls on the picture's centre and elevation equal to scale on the
                // edge of its inscribed circle. With scale 0.5, an elevation of 0.75 lands halfway
                // out.
                const double rho = (1.0 - e) / (1.0 - scale) * imageRadius;
                // The azimuth counts as a fraction of a full turn, so 0.25 is a quarter turn.
                const double angle = u * kPi * 2;
                int column = SaturatingInt(imageCx + rho * std::cos(angle));
                int row = SaturatingInt(imageCy + rho * std::sin(angle));
                // Directions lower than scale reach past the circle and may leave the picture;
                // they take the colour of its nearest border pixel.
                column = std::clamp(column, 0, image->GetWidth() - 1);
                row = std::clamp(row, 0, image->GetHeight() - 1);
                uchar pr = 0;
                uchar pg = 0;
                uchar pb = 0;
                image->GetPixel(column, row, &pr, &pg, &pb);
                colour = RGB(pr, pg, pb);
            }
            dc.SetPixel(j, i, colour);
        }
    }
    m_background.SetDistance(distance);

    // Without a fill, the circles drawn next leave the dome's colours visible.
    HGDIOBJ oldBrush = dc.SelectObject(GetStockObject(NULL_BRUSH));
    CPen grey(PS_SOLID, 1, RGB(180, 180, 180));
    CPen* oldPen = dc.SelectObject(&grey);
    for (int f = 0; f < 90; f += 15) {
        // Circles of equal height at every 15 degrees from 0 to 75. Seen from above, their radius
        // shrinks with the cosine, so the one at 60 degrees has about half the dome's radius.
        const int rr = static_cast<int>(static_cast<double>(r) * std::cos(f * kPi / 180.0));
        dc.Ellipse(cx - rr, cy - rr, cx + rr, cy + rr);
    }
    for (int a = 0; a < 360; a += 45) {
        dc.MoveTo(cx, cy);
        // Eight spokes, 45 degrees apart. The added 0.1 keeps a coordinate that comes out just
        // below a whole number, such as 19.9999, from being cut to 19.
        dc.LineTo(static_cast<int>(cx + r * std::cos(a * kPi / 180.0) + 0.1),
                  static_cast<int>(cy + r * std::sin(a * kPi / 180.0) + 0.1));
    }
    // The pen is a local object and must be out of the canvas, which lives on, before it is
    // destroyed at the end of the method.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    // Shows the new picture at once, without waiting for a paint message.
    m_dome->picture.Show(stat);
}
