/*
 * Translates between the tube block's numbers and the page's radio buttons, row spinner and scroll
 * bars, with matching scales in both directions. OnInitDialog loads m_tube into the controls,
 * which then hold the current settings until OnDestroy reads them back. An edit stores nothing: it
 * notifies the frame dialog, and GetFrameTube reads the controls on request.
 */
#include "CDlgTypeTube.h"

#include "CScrollBar.h"
#include "PageTools.h"
#include "RimDeckIds.h"

namespace {

constexpr std::initializer_list<int> kShapeButtons = {IDC_TUBE_FLAT,     IDC_TUBE_CIRCLE,
                                                      IDC_TUBE_TRIANGLE, IDC_TUBE_TRAPEZOID,
                                                      IDC_TUBE_WAVE,     IDC_TUBE_WAVY_CIRCLE};
constexpr std::initializer_list<int> kInnerButtons = {
    IDC_TUBE_INNER_NORMAL, IDC_TUBE_INNER_REVERSED, IDC_TUBE_INNER_FLAT, IDC_TUBE_INNER_EMPTY};
constexpr std::initializer_list<int> kOutlineButtons = {IDC_TUBE_STRAIGHT, IDC_TUBE_ZIGZAG,
                                                        IDC_TUBE_WAVY, IDC_TUBE_ARC};

// The shape codes have gaps, so they are mapped one by one instead of by an offset. The pairs must
// agree with the table in GetFrameTube, or a shape would change by merely opening and closing the
// page. A code without a button gives 0.
int ShapeButton(int shape)
{
    switch (shape) {
        case 0:
            return IDC_TUBE_FLAT;
        case 3:
            return IDC_TUBE_CIRCLE;
        case 6:
            return IDC_TUBE_TRIANGLE;
        case 7:
            return IDC_TUBE_TRAPEZOID;
        case 8:
            return IDC_TUBE_WAVE;
        case 9:
            return IDC_TUBE_WAVY_CIRCLE;
        default:
            return 0;
    }
}

// Code 1 is the reversed button and 2 the flat one; GetFrameTube holds the same pairs the other
// way round.
int InnerButton(int type)
{
    switch (type) {
        case 0:
            return IDC_TUBE_INNER_NORMAL;
        case 1:
            return IDC_TUBE_INNER_REVERSED;
        case 2:
            return IDC_TUBE_INNER_FLAT;
        case 3:
            return IDC_TUBE_INNER_EMPTY;
        default:
            return 0;
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgTypeTube, CDialog)
ON_BN_CLICKED(IDC_TUBE_CIRCLE, &CDlgTypeTube::OnEdited)
ON_BN_CLICKED(IDC_TUBE_WAVY_CIRCLE, &CDlgTypeTube::OnEdited)
ON_BN_CLICKED(IDC_TUBE_TRIANGLE, &CDlgTypeTube::OnEdited)
ON_BN_CLICKED(IDC_TUBE_TRAPEZOID, &CDlgTypeTube::OnEdited)
ON_BN_CLICKED(IDC_TUBE_WAVE, &CDlgTypeTube::OnEdited)
ON_BN_CLICKED(IDC_TUBE_FLAT, &CDlgTypeTube::OnEdited)
ON_BN_CLICKED(IDC_TUBE_STRAIGHT, &CDlgTypeTube::OnEdited)
ON_BN_CLICKED(IDC_TUBE_ZIGZAG, &CDlgTypeTube::OnEdited)
ON_BN_CLICKED(IDC_TUBE_WAVY, &CDlgTypeTube::OnEdited)
ON_BN_CLICKED(IDC_TUBE_ARC, &CDlgTypeTube::OnEdited)
ON_BN_CLICKED(IDC_TUBE_INNER_NORMAL, &CDlgTypeTube::OnEdited)
ON_BN_CLICKED(IDC_TUBE_INNER_FLAT, &CDlgTypeTube::OnEdited)
ON_BN_CLICKED(IDC_TUBE_INNER_REVERSED, &CDlgTypeTube::OnEdited)
ON_BN_CLICKED(IDC_TUBE_INNER_EMPTY, &CDlgTypeTube::OnEdited)
ON_EN_UPDATE(IDC_TUBE_ROWS, &CDlgTypeTube::OnEdited)
ON_WM_HSCROLL()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgTypeTube::CDlgTypeTube(CWnd* parent) : CDialog(IDD_TYPE_TUBE, parent) {}

CDlgTypeTube::~CDlgTypeTube() = default;

void CDlgTypeTube::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

BOOL CDlgTypeTube::OnInitDialog()
{
    CDialog::OnInitDialog();
    CheckOneOf(this, kShapeButtons, ShapeButton(m_tube.GetSection().GetShape()));
    int rows = 0;
    int inner = 0;
    m_tube.GetRows(rows, inner);
    SetSpinner(this, IDC_TUBE_ROWS_SPIN, 1, 5, rows);
    CheckOneOf(this, kInnerButtons, InnerButton(inner));
    // The bar counts tenths: a rounding of 2.5 sits at position 25, and the range 0 to 40 stands
    // for 0 to 4.0.
    SetBar(this, IDC_TUBE_CORNER_ROUND, 0, 40, SaturatedInt(m_tube.GetCornerRound() * 10));
    const int outline = m_tube.GetOutline();
    // Adding the outline code to the first id relies on the four button ids being consecutive in
    // the order straight, zigzag, wavy, arc. Outline 2 thus gives the wavy button; a code outside
    // 0 to 3 gives 0.
    CheckOneOf(this, kOutlineButtons,
               outline >= 0 && outline <= 3 ? IDC_TUBE_STRAIGHT + outline : 0);
    float wavelength = 0.0f;
    float amplitude = 0.0f;
    m_tube.GetWave(wavelength, amplitude);
    // The bar counts halves, so 1 to 20 stands for 0.5 to 10. The added 0.01 keeps a value a hair
    // under a half step on its own position when the fraction is dropped: 2.4999 becomes 5.0198,
    // hence 5, not 4.
    SetBar(this, IDC_TUBE_WAVELENGTH, 1, 20, SaturatedInt((wavelength + 0.01) * 2));
    SetBar(this, IDC_TUBE_AMPLITUDE, 1, 9, SaturatedInt(amplitude * 10));
    // Sets the enabled states at once, without waiting for the first message to pass through
    // PreTranslateMessage.
    UpdateControlStates();
    return TRUE;
}

void CDlgTypeTube::GetFrameTube(FZFrameTube& tube) const
{
    if (!GetWidget()) {
        tube = m_tube;
        return;
    }
    // The block's present shape is the fallback when no button is checked; the inner rows and the
    // outline below are handled alike. A caller's block therefore matters on input too.
    tube.GetSection().SetShape(CheckedValue(this,
                                            {{IDC_TUBE_FLAT, 0},
                                             {IDC_TUBE_CIRCLE, 3},
                                             {IDC_TUBE_TRIANGLE, 6},
                                             {IDC_TUBE_TRAPEZOID, 7},
                                             {IDC_TUBE_WAVE, 8},
                                             {IDC_TUBE_WAVY_CIRCLE, 9}},
                                            tube.GetSection().GetShape()));
    int rows = 0;
    int inner = 0;
    // Only inner is wanted here, as the fallback below; SetRows takes both values together, and
    // the row count comes from the edit field.
    tube.GetRows(rows, inner);
    inner = CheckedValue(this,
                         {{IDC_TUBE_INNER_NORMAL, 0},
                          {IDC_TUBE_INNER_REVERSED, 1},
                          {IDC_TUBE_INNER_FLAT, 2},
                          {IDC_TUBE_INNER_EMPTY, 3}},
                         inner);
    tube.SetRows(GetSpinFieldInt(this, IDC_TUBE_ROWS), inner);
    tube.SetCornerRound(static_cast<float>(BarPosition(this, IDC_TUBE_CORNER_ROUND) * 0.1));
    tube.SetOutline(CheckedValue(
        this, {{IDC_TUBE_STRAIGHT, 0}, {IDC_TUBE_ZIGZAG, 1}, {IDC_TUBE_WAVY, 2}, {IDC_TUBE_ARC, 3}},
        tube.GetOutline()));
    // Undoes the scales of OnInitDialog: positions 5 and 3 give a wavelength of 2.5 and an
    // amplitude of 0.3.
    tube.SetWave(static_cast<float>(BarPosition(this, IDC_TUBE_WAVELENGTH) * 0.5),
                 static_cast<float>(BarPosition(this, IDC_TUBE_AMPLITUDE) * 0.1));
}

// Refreshing before each message is handled lets the edit handlers leave the enabled states alone.
// A click still on its way is not yet counted; a later message picks up its effect.
BOOL CDlgTypeTube::PreTranslateMessage(MSG* msg)
{
    UpdateControlStates();
    return CDialog::PreTranslateMessage(msg);
}

void CDlgTypeTube::UpdateControlStates()
{
    const bool inner = GetSpinFieldInt(this, IDC_TUBE_ROWS) > 2;
    for (int id : {IDC_TUBE_INNER_GROUP, IDC_TUBE_INNER_NORMAL, IDC_TUBE_INNER_REVERSED,
                   IDC_TUBE_INNER_FLAT, IDC_TUBE_INNER_EMPTY})
        EnableItem(this, id, inner);
    // Any outline but straight enables the wave controls, the arc included, and so does having no
    // outline button checked.
    const bool wavy = IsDlgButtonChecked(IDC_TUBE_STRAIGHT) == 0;
    for (int id : {IDC_TUBE_WAVELENGTH_LABEL, IDC_TUBE_WAVELENGTH, IDC_TUBE_AMPLITUDE_LABEL,
                   IDC_TUBE_AMPLITUDE})
        EnableItem(this, id, wavy);
}

void CDlgTypeTube::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    if (StepPageBar(bar, code, pos)) NotifyFrameDialog(this);
}

void CDlgTypeTube::OnEdited() { NotifyFrameDialog(this); }

void CDlgTypeTube::OnDestroy()
{
    // Must come before the base handler, while the window is there: without one, GetFrameTube
    // would only copy m_tube onto itself and the edits would be lost.
    GetFrameTube(m_tube);
    CDialog::OnDestroy();
}
