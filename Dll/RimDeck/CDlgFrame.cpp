/*
 * Runs the frame dialog: it turns the state of its controls and type pages into a frame record and
 * previews that frame in a small scene. OnInitDialog fills the controls from m_frame, makes the
 * scene and creates the five pages, of which ChangeSubDlg shows one at a time. Edits here, and
 * notices sent by the pages, lead to RedrawSample while the realtime box is checked; it builds a
 * temporary record and leaves m_frame alone. OnDestroy reads the controls back into m_frame, so a
 * caller can fetch the result with Get after the window has gone.
 */
#include "CDlgFrame.h"

#include <algorithm>

#include "CButton.h"
#include "CEdit.h"
#include "DllMessages.h"
#include "FZFrameSample.h"
#include "FZScene.h"
#include "PageTools.h"
#include "RimDeckIds.h"

namespace {

// The page template of a frame type; 0 for a type without a page.
int PageOfType(int type)
{
    switch (type) {
        case FZCreateFrame::kPicture:
            return IDD_TYPE_FRAME;
        case FZCreateFrame::kTube:
            return IDD_TYPE_TUBE;
        case FZCreateFrame::kBar:
            return IDD_TYPE_BAR;
        case FZCreateFrame::kTwist:
            return IDD_TYPE_TWIST;
        case FZCreateFrame::kTest:
            return IDD_TYPE_TEST;
        default:
            return 0;
    }
}

// The counterpart of PageOfType for the radio buttons; 0 stands for a type that has no button.
int ButtonOfType(int type)
{
    switch (type) {
        case FZCreateFrame::kTube:
            return IDC_RADIO_TYPE_TUBE;
        case FZCreateFrame::kTwist:
            return IDC_RADIO_TYPE_TWIST;
        case FZCreateFrame::kBar:
            return IDC_RADIO_TYPE_BAR;
        case FZCreateFrame::kPicture:
            return IDC_RADIO_TYPE_FRAME;
        case FZCreateFrame::kTest:
            return IDC_RADIO_TYPE_TEST;
        default:
            return 0;
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgFrame, CDialog)
ON_BN_CLICKED(IDC_RADIO_TYPE_TUBE, &CDlgFrame::OnRadioTypeTube)
ON_BN_CLICKED(IDC_RADIO_TYPE_TWIST, &CDlgFrame::OnRadioTypeTwist)
ON_BN_CLICKED(IDC_RADIO_TYPE_BAR, &CDlgFrame::OnRadioTypeBar)
ON_BN_CLICKED(IDC_RADIO_TYPE_FRAME, &CDlgFrame::OnRadioTypeFrame)
ON_BN_CLICKED(IDC_RADIO_TYPE_TEST, &CDlgFrame::OnRadioTypeTest)
ON_BN_CLICKED(IDC_BUTTON_DRAW_SAMPLE, &CDlgFrame::OnButtonDrawSample)
ON_BN_CLICKED(IDC_CHECK_MOUNT_IN_FRAME, &CDlgFrame::OnCheckMountInFrame)
ON_BN_CLICKED(IDC_CHECK_REALTIME, &CDlgFrame::OnCheckRealtimeDisplay)
ON_EN_UPDATE(IDC_EDIT_WIDTH, &CDlgFrame::OnUpdateEditWidth)
ON_EN_UPDATE(IDC_EDIT_SUBPIXELS, &CDlgFrame::OnUpdateEditNumSubPixels)
ON_MESSAGE(WM_FROM_SUBDIALOG, &CDlgFrame::OnFromSubDialog)
ON_WM_PAINT()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgFrame::CDlgFrame(CWnd* parent) : CDialog(IDD_FRAME, parent) {}

// The scene belongs to the dialog object, not to its window: OnDestroy leaves it in place, so the
// last one is freed here.
CDlgFrame::~CDlgFrame()
{
    delete m_scene;
    m_scene = nullptr;
}

void CDlgFrame::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

void CDlgFrame::Get(FZCreateFrame& out) { out = m_frame; }

// Only stores the record. Open controls do not change, and when the window closes OnDestroy writes
// their values over the stored ones, so call this before the run.
void CDlgFrame::Set(FZCreateFrame& in) { m_frame = in; }

// Reads the box itself, so it needs the window; m_realtime is the copy that lasts between runs.
bool CDlgFrame::Realtime() const { return IsDlgButtonChecked(IDC_CHECK_REALTIME) != 0; }

// The type's own block is not shown here; the pages hold those values themselves.
void CDlgFrame::SetControlsByFrame(FZCreateFrame frame)
{
    CheckOneOf(this,
               {IDC_RADIO_TYPE_TUBE, IDC_RADIO_TYPE_TWIST, IDC_RADIO_TYPE_BAR, IDC_RADIO_TYPE_FRAME,
                IDC_RADIO_TYPE_TEST},
               ButtonOfType(frame.GetType()));
    SetSpinner(this, IDC_SPIN_WIDTH, 1, 999, frame.GetFrameWidth());
    SetSpinner(this, IDC_SPIN_SUBPIXELS, 1, 4, frame.GetSubPixels());
    CheckDlgButton(IDC_CHECK_MOUNT_IN_FRAME,
                   frame.GetClipBaseSheet() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_CHECK_REALTIME, m_realtime ? BST_CHECKED : BST_UNCHECKED);
}

void CDlgFrame::GetFrameByControls(FZCreateFrame& out)
{
    // With no type button checked (a record of another type handed in) the type stays.
    const int type = CheckedValue(this,
                                  {{IDC_RADIO_TYPE_TUBE, FZCreateFrame::kTube},
                                   {IDC_RADIO_TYPE_FRAME, FZCreateFrame::kPicture},
                                   {IDC_RADIO_TYPE_TWIST, FZCreateFrame::kTwist},
                                   {IDC_RADIO_TYPE_BAR, FZCreateFrame::kBar},
                                   {IDC_RADIO_TYPE_TEST, FZCreateFrame::kTest}},
                                  out.GetType());
    out.SetType(type);
    // Typed numbers are held to the ranges of their spinners (1 .. 999, 1 .. 4), as the arrows
    // hold them: the preview builds the frame at every keystroke.
    out.SetFrameWidth(GetSpinFieldInt(this, IDC_EDIT_WIDTH));
    out.SetSubPixels(GetSpinFieldInt(this, IDC_EDIT_SUBPIXELS));
    out.SetClipBaseSheet(IsDlgButtonChecked(IDC_CHECK_MOUNT_IN_FRAME) ? 1 : 0);
    // Each block is fetched through a local and then stored whole. The test type has no block, so
    // it falls to the default.
    switch (type) {
        case FZCreateFrame::kTube: {
            FZFrameTube tube;
            m_tubePage.GetFrameTube(tube);
            out.GetTube() = tube;
            break;
        }
        case FZCreateFrame::kPicture: {
            FZFramePicture picture;
            m_framePage.GetFramePicture(picture);
            out.GetPicture() = picture;
            break;
        }
        case FZCreateFrame::kTwist: {
            FZFrameTwist twist;
            m_twistPage.GetFrameTwist(twist);
            out.GetTwist() = twist;
            break;
        }
        case FZCreateFrame::kBar: {
            FZFrameBar bar;
            m_barPage.GetFrameBar(bar);
            out.GetBar() = bar;
            break;
        }
        default:
            break;
    }
    // Remembered for SetControlsByFrame, which restores the box when the next window opens.
    m_realtime = Realtime() ? 1 : 0;
}

// Creates a page inside the container, centred across and at most one and a half caption heights
// from the top. With a 300 x 200 container, a 260 x 180 page and a caption of 20, x is 20 and y is
// min(30, 10) = 10.
void CDlgFrame::PlacePage(CDialog& page, UINT pageTemplate)
{
    CWnd* container = GetDlgItem(IDC_PAGE_CONTAINER);
    // A page that could not be created is skipped here, and ChangeSubDlg passes over pages without
    // a widget.
    if (!container || !page.Create(pageTemplate, container)) return;
    RECT box;
    RECT inner;
    container->GetClientRect(&box);
    page.GetClientRect(&inner);
    const int x = ((box.right - box.left) - (inner.right - inner.left)) / 2;
    const int caption = static_cast<int>(1.5 * GetSystemMetrics(SM_CYCAPTION));
    const int y = std::min(caption, ((box.bottom - box.top) - (inner.bottom - inner.top)) / 2);
    // SWP_NOSIZE makes the two zeros ignored, so the page keeps its template's size. It stays
    // hidden until ChangeSubDlg picks it.
    page.SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW);
}

BOOL CDlgFrame::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Until this is set again below, OnFromSubDialog ignores notices from pages that are still
    // being set up.
    m_initialised = 0;
    SetControlsByFrame(m_frame);

    m_preview = GetDlgItem(IDC_SAMPLE);
    // A scene left from an earlier run was made for that run's preview and sheet size, so it is
    // replaced.
    delete m_scene;
    int sheetWidth = 0;
    int sheetHeight = 0;
    m_frame.GetSize(sheetWidth, sheetHeight);
    m_scene = FZFrameSample::MakeScene(m_preview, sheetWidth, sheetHeight);

    PlacePage(m_framePage, IDD_TYPE_FRAME);
    PlacePage(m_tubePage, IDD_TYPE_TUBE);
    PlacePage(m_barPage, IDD_TYPE_BAR);
    PlacePage(m_twistPage, IDD_TYPE_TWIST);
    PlacePage(m_testPage, IDD_TYPE_TEST);
    // The pages must exist by now. A type without a page gives 0, which matches no entry and
    // leaves them all hidden.
    ChangeSubDlg(PageOfType(m_frame.GetType()));
    if (Realtime()) RedrawSample();
    // The window system's loop would pass the first paint through PreTranslateMessage.
    UpdateControlStates();
    m_initialised = 1;
    // The keyboard starts in the first field, its text selected, as in every dialog that opens on
    // a field: a number typed at once replaces the frame width. Bars take their width on their
    // page, so with 棒 chosen it is the page's first field.
    for (CWnd* stop : TabStops()) {
        if (dynamic_cast<CEdit*>(stop)) {
            GotoDlgCtrl(stop);
            // FALSE tells the dialog code that the focus has already been placed; TRUE would let
            // it choose the default control.
            return FALSE;
        }
    }
    return TRUE;
}

// All pages are hidden before one is shown, since they share the same container and would
// otherwise overlap.
void CDlgFrame::ChangeSubDlg(int pageTemplate)
{
    struct {
        CDialog* page;
        int id;
    } const pages[] = {{&m_tubePage, IDD_TYPE_TUBE},
                       {&m_framePage, IDD_TYPE_FRAME},
                       {&m_barPage, IDD_TYPE_BAR},
                       {&m_twistPage, IDD_TYPE_TWIST},
                       {&m_testPage, IDD_TYPE_TEST}};
    for (const auto& each : pages)
        if (each.page->GetWidget()) each.page->ShowWindow(SW_HIDE);
    for (const auto& each : pages)
        if (each.id == pageTemplate && each.page->GetWidget()) each.page->ShowWindow(SW_SHOW);
    // The repaint goes through OnPaint, which draws the scene again as it stands.
    Invalidate(TRUE);
}

void CDlgFrame::ShowTypePage(int pageTemplate)
{
    // The page changes even without realtime display; the preview then keeps the old type until
    // the sample button is pressed.
    ChangeSubDlg(pageTemplate);
    if (Realtime()) RedrawSample();
}

void CDlgFrame::OnRadioTypeTube() { ShowTypePage(IDD_TYPE_TUBE); }
void CDlgFrame::OnRadioTypeTwist() { ShowTypePage(IDD_TYPE_TWIST); }
void CDlgFrame::OnRadioTypeBar() { ShowTypePage(IDD_TYPE_BAR); }
void CDlgFrame::OnRadioTypeFrame() { ShowTypePage(IDD_TYPE_FRAME); }
void CDlgFrame::OnRadioTypeTest() { ShowTypePage(IDD_TYPE_TEST); }

void CDlgFrame::OnButtonDrawSample() { RedrawSample(); }

void CDlgFrame::OnCheckMountInFrame()
{
    if (Realtime()) RedrawSample();
}

void CDlgFrame::OnCheckRealtimeDisplay()
{
    // Checking the box brings the preview up to date at once; clearing it leaves the last picture
    // standing.
    if (Realtime()) RedrawSample();
}

void CDlgFrame::OnUpdateEditWidth()
{
    if (Realtime()) RedrawSample();
}

void CDlgFrame::OnUpdateEditNumSubPixels()
{
    if (Realtime()) RedrawSample();
}

LRESULT CDlgFrame::OnFromSubDialog(WPARAM what, LPARAM)
{
    // The pages send 1 after an edit, and other values are ignored.
    if (m_initialised && what == 1 && Realtime()) RedrawSample();
    return 0;
}

void CDlgFrame::RedrawSample()
{
    // A fresh record keeps the preview apart from m_frame, which changes only through Set and when
    // the window closes.
    FZCreateFrame frame;
    GetFrameByControls(frame);
    // Setting the spinners in OnInitDialog can send edit notices before m_preview is assigned;
    // such a call ends here.
    if (!m_scene || !m_preview) return;
    // The frame OK builds: for the sheet the record was given.
    int sheetWidth = 0;
    int sheetHeight = 0;
    m_frame.GetSize(sheetWidth, sheetHeight);
    frame.SetSize(sheetWidth, sheetHeight);
    // A negative result means the build failed. The user is told, and the scene is still drawn in
    // whatever state it has.
    if (FZFrameSample::BuildFrame(*m_scene, frame) < 0) FZFrameSample::ShowFailure(this);
    FZFrameSample::DrawScene(*m_scene, m_preview);
}

void CDlgFrame::OnPaint()
{
    // Draws without rebuilding, so a repaint does not take in edits the user has not yet asked to
    // see.
    if (m_scene && m_preview) FZFrameSample::DrawScene(*m_scene, m_preview);
}

void CDlgFrame::UpdateControlStates()
{
    EnableItem(this, IDC_BUTTON_DRAW_SAMPLE, !Realtime());
    // Bars have their own width field on their page, so the common one is greyed out for them.
    const bool width = IsDlgButtonChecked(IDC_RADIO_TYPE_BAR) == 0;
    for (int id : {IDC_LABEL_WIDTH, IDC_SPIN_WIDTH, IDC_EDIT_WIDTH}) EnableItem(this, id, width);
}

BOOL CDlgFrame::PreTranslateMessage(MSG* msg)
{
    // Refreshing on each message that passes here keeps the states right however a box was
    // changed, without a call in every click handler.
    UpdateControlStates();
    return CDialog::PreTranslateMessage(msg);
}

void CDlgFrame::OnDestroy()
{
    // Must come first: it reads the controls and the chosen page's values while the windows still
    // exist.
    GetFrameByControls(m_frame);
    m_tubePage.DestroyWindow();
    m_framePage.DestroyWindow();
    m_barPage.DestroyWindow();
    m_twistPage.DestroyWindow();
    m_testPage.DestroyWindow();
    // From here RedrawSample and OnPaint do nothing, as the preview widget is going away. The
    // scene itself stays for PreviewScene.
    m_preview = nullptr;
    CDialog::OnDestroy();
}
