// RimDeck's C interface over its one dialog object, and the templates of the dialog and its pages.
#include "RimDeck.h"

#include "CDlgFrame.h"
#include "DialogModule.h"
#include "DialogTemplate.h"
#include "RimDeckIds.h"

namespace {

// The one dialog object behind the whole C interface. Object() gives null before DDFrame_Open and
// after DDFrame_Close, and each exported function that uses the pointer tests it first.
DialogModule<CDlgFrame> g_module;

// Lacks WS_GROUP on purpose: the first radio button of a set adds it, and the set runs until the
// next control that has it. Clicking an automatic radio button clears the others of its set, so a
// WS_GROUP missing at a start would merge two choices into one.
constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
// This style and those below carry WS_GROUP themselves, so whichever control follows a run of
// radio buttons also ends it.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP;
constexpr DWORD kBar = SBS_HORZ | WS_TABSTOP | WS_GROUP;
// UDS_AUTOBUDDY pairs the spinner with the control created just before it, so in the tables below
// each UpDown must directly follow its Edit. UDS_SETBUDDYINT then writes the position into that
// edit, and UDS_ALIGNRIGHT places the spinner at the edit's right edge, whatever x the table
// gives.
constexpr DWORD kSpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | WS_GROUP;
// ES_AUTOHSCROLL lets the user type more digits than the narrow field can show.
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP;
constexpr DWORD kLabel = SS_LEFT | WS_GROUP;
constexpr DWORD kGroupBox = BS_GROUPBOX | WS_GROUP;
// Shared by all the templates. Dialog templates measure in units taken from the font, so another
// font would rescale every position and size in the tables.
constexpr const char* kFont = "ＭＳ Ｐゴシック";

// Table order is creation order, which fixes the tab order, the radio sets and the spinner pairs.
// The five type buttons form one set although two are hidden: a record can still carry the
// picture-frame type, and its page then shows. Controls with id -1 are never looked up. The page
// container, 144 x 190, must hold the widest page (127) and the tallest (160).
constexpr DialogItem kFrameItems[] = {
    {DialogItemKind::Button, -1, "ﾀｲﾌﾟ", 6, 7, 105, 32, kGroupBox},
    {DialogItemKind::Button, IDC_RADIO_TYPE_TUBE, "ﾁｭｰﾌﾞ", 15, 22, 32, 8, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_RADIO_TYPE_TWIST, "ﾈｼﾞﾚ", 51, 22, 27, 8, kRadio},
    {DialogItemKind::Button, IDC_RADIO_TYPE_BAR, "棒", 85, 22, 23, 8, kRadio},
    {DialogItemKind::Button, IDC_RADIO_TYPE_FRAME, "額縁", 15, 65, 30, 8, kRadio | WS_NOTVISIBLE},
    {DialogItemKind::Button, IDC_RADIO_TYPE_TEST, "ﾃｽﾄ", 75, 65, 27, 8, kRadio | WS_NOTVISIBLE},
    {DialogItemKind::Static, IDC_LABEL_WIDTH, "枠幅", 122, 11, 15, 8, kLabel},
    {DialogItemKind::Edit, IDC_EDIT_WIDTH, "", 139, 9, 27, 12, kEdit},
    {DialogItemKind::UpDown, IDC_SPIN_WIDTH, "", 163, 10, 10, 12, kSpin},
    {DialogItemKind::Button, IDC_CHECK_MOUNT_IN_FRAME, "台紙ﾊﾟｰﾂを枠でｸﾘｯﾋﾟﾝｸﾞ", 180, 10, 86, 10,
     kCheck},
    {DialogItemKind::Static, IDC_SAMPLE, "", 6, 47, 105, 87, SS_ETCHEDFRAME | WS_GROUP},
    {DialogItemKind::Button, IDC_BUTTON_DRAW_SAMPLE, "ｻﾝﾌﾟﾙ表示", 54, 140, 57, 18,
     BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {DialogItemKind::Button, IDC_CHECK_REALTIME, "即時表示", 6, 144, 43, 9, kCheck},
    {DialogItemKind::Static, IDC_PAGE_CONTAINER, "", 121, 30, 144, 190, SS_ETCHEDFRAME | WS_GROUP},
    {DialogItemKind::Static, IDC_LABEL_SUBPIXELS, "ｻﾌﾞﾋﾟｸｾﾙ数", 45, 82, 36, 8,
     kLabel | WS_NOTVISIBLE},
    {DialogItemKind::Edit, IDC_EDIT_SUBPIXELS, "", 49, 93, 27, 12, kEdit | WS_NOTVISIBLE},
    {DialogItemKind::UpDown, IDC_SPIN_SUBPIXELS, "", 69, 91, 10, 12, kSpin | WS_NOTVISIBLE},
    {DialogItemKind::Button, IDOK, "OK", 6, 201, 51, 18, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {DialogItemKind::Button, IDCANCEL, "ｷｬﾝｾﾙ", 60, 201, 51, 18,
     BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP},
};

// Three separate radio sets: section shape, outline and inner rows. A group box between two sets
// ends the earlier one. The wavelength and amplitude labels and the inner-row group box have real
// ids because they are enabled and disabled with their controls: with the straight outline the
// wave controls are off, and the inner rows become available at 3 rows, not at 2.
constexpr DialogItem kTubeItems[] = {
    {DialogItemKind::Button, IDC_TUBE_SHAPE_GROUP, "断面形状", 3, 0, 57, 72, kGroupBox},
    {DialogItemKind::Button, IDC_TUBE_CIRCLE, "円", 12, 14, 30, 8, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_TUBE_WAVY_CIRCLE, "波円", 12, 23, 33, 8, kRadio},
    {DialogItemKind::Button, IDC_TUBE_TRIANGLE, "三角形", 12, 32, 30, 8, kRadio},
    {DialogItemKind::Button, IDC_TUBE_TRAPEZOID, "台形", 12, 41, 30, 8, kRadio},
    {DialogItemKind::Button, IDC_TUBE_WAVE, "波形", 12, 50, 30, 8, kRadio},
    {DialogItemKind::Button, IDC_TUBE_FLAT, "平面", 12, 59, 30, 8, kRadio},
    {DialogItemKind::Button, IDC_TUBE_OUTLINE_GROUP, "輪郭形状", 72, 1, 54, 53, kGroupBox},
    {DialogItemKind::Button, IDC_TUBE_STRAIGHT, "直線", 80, 13, 30, 8, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_TUBE_ZIGZAG, "ｷﾞｻﾞｷﾞｻﾞ", 80, 22, 37, 8, kRadio},
    {DialogItemKind::Button, IDC_TUBE_WAVY, "波型", 80, 31, 30, 8, kRadio},
    {DialogItemKind::Button, IDC_TUBE_ARC, "円弧", 80, 40, 30, 8, kRadio},
    {DialogItemKind::Static, IDC_TUBE_WAVELENGTH_LABEL, "波長", 72, 60, 15, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_TUBE_WAVELENGTH, "", 88, 60, 38, 8, kBar},
    {DialogItemKind::Static, IDC_TUBE_AMPLITUDE_LABEL, "振幅", 72, 71, 15, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_TUBE_AMPLITUDE, "", 88, 71, 38, 8, kBar},
    {DialogItemKind::Static, -1, "角の丸み", 72, 88, 31, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_TUBE_CORNER_ROUND, "", 87, 98, 39, 8, kBar},
    {DialogItemKind::Static, -1, "列数", 9, 88, 15, 8, kLabel},
    {DialogItemKind::Edit, IDC_TUBE_ROWS, "", 25, 86, 27, 12, kEdit},
    {DialogItemKind::UpDown, IDC_TUBE_ROWS_SPIN, "", 23, 86, 10, 12, kSpin},
    {DialogItemKind::Button, IDC_TUBE_INNER_GROUP, "内側の列", 9, 104, 45, 52, kGroupBox},
    {DialogItemKind::Button, IDC_TUBE_INNER_NORMAL, "普通", 17, 115, 31, 10, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_TUBE_INNER_FLAT, "平面", 17, 125, 31, 10, kRadio},
    {DialogItemKind::Button, IDC_TUBE_INNER_REVERSED, "Z反転", 17, 135, 35, 10, kRadio},
    {DialogItemKind::Button, IDC_TUBE_INNER_EMPTY, "空", 17, 145, 24, 10, kRadio},
};

// One radio set, ended by the wavelength label's WS_GROUP. The wavelength bar counts in tenths, so
// position 22 stands for 2.2.
constexpr DialogItem kTwistItems[] = {
    {DialogItemKind::Button, -1, "断面形状", 6, 0, 60, 54, kGroupBox},
    {DialogItemKind::Button, IDC_TWIST_ROUNDED_SQUARE, "角丸正方形", 13, 13, 50, 8,
     kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_TWIST_ELLIPSE, "楕円", 13, 23, 27, 8, kRadio},
    {DialogItemKind::Button, IDC_TWIST_TWO_CIRCLES, "円２個", 13, 32, 46, 8, kRadio},
    {DialogItemKind::Button, IDC_TWIST_WAVY_CIRCLE, "波円", 13, 41, 29, 8, kRadio},
    {DialogItemKind::Static, -1, "波長", 0, 66, 15, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_TWIST_WAVELENGTH, "", 30, 66, 42, 8, kBar},
    {DialogItemKind::Static, -1, "角の丸み", 0, 78, 31, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_TWIST_CORNER_ROUND, "", 30, 78, 42, 8, kBar},
};

// The width, count, type and tip controls exist once but serve two parameter sets, vertical and
// horizontal; the two radio buttons at the top choose which is shown. With the same-parameters box
// checked, an edit goes to both sets. The waist label and bar start hidden, yet the bar still
// holds a value that is read back: 0.25 becomes position 2 and returns as 0.2.
constexpr DialogItem kBarItems[] = {
    {DialogItemKind::Button, IDC_BAR_SAME, "縦棒と横棒は同ﾊﾟﾗﾒｰﾀｰ", 1, 0, 94, 10, kCheck},
    {DialogItemKind::Button, IDC_BAR_EDIT_VERTICAL, "縦棒の設定", 1, 13, 54, 10, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_BAR_EDIT_HORIZONTAL, "横棒の設定", 52, 13, 54, 10, kRadio},
    {DialogItemKind::Button, -1, "棒", 0, 30, 63, 98, kGroupBox},
    {DialogItemKind::Static, -1, "幅", 9, 48, 8, 8, kLabel},
    {DialogItemKind::Edit, IDC_BAR_WIDTH, "", 21, 44, 30, 12, kEdit},
    {DialogItemKind::UpDown, IDC_BAR_WIDTH_SPIN, "", 41, 44, 10, 12, kSpin},
    {DialogItemKind::Static, -1, "数", 9, 62, 8, 8, kLabel},
    {DialogItemKind::Edit, IDC_BAR_COUNT, "", 21, 60, 30, 12, kEdit},
    {DialogItemKind::UpDown, IDC_BAR_COUNT_SPIN, "", 41, 60, 10, 12, kSpin},
    {DialogItemKind::Static, -1, "ﾀｲﾌﾟ", 9, 78, 14, 8, kLabel},
    {DialogItemKind::Button, IDC_BAR_TYPE_CYLINDER, "円柱", 24, 78, 30, 8, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_BAR_TYPE_SQUARE, "角柱", 24, 87, 30, 8, kRadio},
    {DialogItemKind::Button, IDC_BAR_TYPE_STRIPE, "ｽﾄﾗｲﾌﾟ", 24, 96, 33, 8, kRadio},
    {DialogItemKind::Button, IDC_BAR_TYPE_BELLOWS, "蛇腹", 24, 105, 33, 8, kRadio},
    {DialogItemKind::Button, IDC_BAR_TYPE_WAISTED, "くびれ", 24, 114, 33, 8, kRadio},
    {DialogItemKind::Button, -1, "先端", 67, 30, 54, 69, kGroupBox},
    {DialogItemKind::Static, -1, "ﾀｲﾌﾟ", 74, 44, 14, 8, kLabel},
    {DialogItemKind::Button, IDC_BAR_TIP_ELLIPSE, "楕円", 91, 44, 25, 8, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_BAR_TIP_CONE, "円錐", 91, 54, 25, 8, kRadio},
    {DialogItemKind::Button, IDC_BAR_TIP_SLOPE, "斜面", 91, 63, 28, 8, kRadio},
    {DialogItemKind::Static, -1, "長さ", 74, 74, 13, 8, kLabel},
    {DialogItemKind::ScrollBar, IDC_BAR_TIP_LENGTH, "", 78, 84, 39, 8, kBar},
    {DialogItemKind::Static, -1, "余白", 73, 117, 15, 8, kLabel},
    {DialogItemKind::Edit, IDC_BAR_MARGIN, "", 88, 115, 30, 12, kEdit},
    {DialogItemKind::UpDown, IDC_BAR_MARGIN_SPIN, "", 108, 115, 10, 12, kSpin},
    {DialogItemKind::Static, IDC_BAR_WAIST_LABEL, "くびれ具合", 39, 129, 35, 8,
     kLabel | WS_NOTVISIBLE},
    {DialogItemKind::ScrollBar, IDC_BAR_WAIST_DEPTH, "", 72, 129, 38, 8, kBar | WS_NOTVISIBLE},
    {DialogItemKind::Button, IDC_BAR_VERTICAL_FRONT, "縦棒が手前", 0, 141, 54, 10,
     kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_BAR_HORIZONTAL_FRONT, "横棒が手前", 52, 141, 54, 10, kRadio},
    {DialogItemKind::Button, IDC_BAR_SAME_LEVEL, "同じ位置", 0, 151, 44, 10, kRadio},
};

// The record keeps a single signed tilt, which this page splits into a direction and a size: -30
// shows as the outward button with 30 in the field. A typed 75 is held to the spinner's top, 60.
constexpr DialogItem kPictureItems[] = {
    {DialogItemKind::Button, IDC_FRAME_INWARD, "内側に傾斜", 3, 3, 50, 8, kRadio | WS_GROUP},
    {DialogItemKind::Button, IDC_FRAME_OUTWARD, "外側に傾斜", 57, 3, 50, 8, kRadio},
    {DialogItemKind::Static, -1, "傾斜角", 4, 19, 22, 8, kLabel},
    {DialogItemKind::Edit, IDC_FRAME_TILT, "", 29, 17, 27, 12, kEdit},
    {DialogItemKind::UpDown, IDC_FRAME_TILT_SPIN, "", 28, 15, 10, 12, kSpin},
};

constexpr DialogItem kTestItems[] = {
    {DialogItemKind::Static, -1, "Test", 40, 40, 40, 8, kLabel},
};

// Taking the array by reference lets the compiler deduce its length, so a table and its count
// cannot drift apart when a row is added. A plain pointer does not compile here.
// Count(kPictureItems) is 5.
template <class T, std::size_t N>
constexpr int Count(const T (&)[N])
{
    return static_cast<int>(N);
}

// The frame dialog is a captioned popup. The pages are WS_CHILD windows without a caption, placed
// inside the frame's page container, and lack WS_VISIBLE, so a page stays hidden until code shows
// it. A new page needs an id, an item table and a row here.
constexpr DialogTemplate kTemplates[] = {
    {static_cast<int>(IDD_FRAME), "枠の作成", 270, 227,
     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, kFont, 9, kFrameItems, Count(kFrameItems)},
    {static_cast<int>(IDD_TYPE_TUBE), nullptr, 126, 156, WS_CHILD, kFont, 9, kTubeItems,
     Count(kTubeItems)},
    {static_cast<int>(IDD_TYPE_FRAME), nullptr, 108, 32, WS_CHILD, kFont, 9, kPictureItems,
     Count(kPictureItems)},
    {static_cast<int>(IDD_TYPE_BAR), nullptr, 121, 160, WS_CHILD, kFont, 9, kBarItems,
     Count(kBarItems)},
    {static_cast<int>(IDD_TYPE_TWIST), nullptr, 73, 86, WS_CHILD, kFont, 9, kTwistItems,
     Count(kTwistItems)},
    {static_cast<int>(IDD_TYPE_TEST), nullptr, 127, 90, WS_CHILD, kFont, 9, kTestItems,
     Count(kTestItems)},
};

// Registered while the library is loaded.
const DialogTemplateRegistration g_templates(kTemplates, Count(kTemplates));

}  // namespace

// Each call starts with a fresh dialog object; nothing is copied from the earlier one, so a caller
// that wants to keep its record must fetch it with DDFrame_Get first and hand it back with
// DDFrame_Set. The module keeps the object, and the caller must not delete the returned pointer.
void* DDFrame_Open()
{
    // The earlier object goes without a window to destroy: a modal dialog has none between runs.
    auto* dialog = new CDlgFrame(nullptr);
    // The new object is complete before the earlier one is given up, so an exception from its
    // constructor leaves the module as it was.
    g_module.Replace(dialog);
    return dialog;
}

// Blocks until the user closes the dialog. The object outlives the run, which is why its record
// can be read afterwards and the next run shows the same values.
int DDFrame_DoModal()
{
    CDlgFrame* dialog = g_module.Object();
    // Answering as a cancel keeps a caller that acts only on IDOK from using a record no dialog
    // has filled.
    if (!dialog) return IDCANCEL;
    return static_cast<int>(dialog->DoModal());
}

// Afterwards the other functions take their no-object paths until DDFrame_Open is called again.
void DDFrame_Close() { g_module.Close(); }

// Without an object out stays untouched, so the caller's earlier values survive. A width of 77 is
// still 77 after the call.
void DDFrame_Get(FZCreateFrame& out)
{
    if (CDlgFrame* dialog = g_module.Object()) dialog->Get(out);
}

// The dialog keeps a deep copy, so the caller may change or destroy its record straight after the
// call. Set it before DDFrame_DoModal for the controls to show it.
void DDFrame_Set(FZCreateFrame& in)
{
    if (CDlgFrame* dialog = g_module.Object()) dialog->Set(in);
}

// Uses Live() where the others use Object(), since a caption needs a window and the dialog has one
// only during a modal run.
void DDFrame_SetTitle(const char* text)
{
    if (CDlgFrame* dialog = g_module.Live()) dialog->SetWindowText(text);
}
