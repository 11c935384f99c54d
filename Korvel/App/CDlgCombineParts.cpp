#include "CDlgCombineParts.h"

#include "CButton.h"
#include "CSpinButtonCtrl.h"
#include "DialogTemplate.h"
#include "KorvelIds.h"

#include <cstring>

namespace {

constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kSpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS;

// The label 回数 starts a group of its own, so 結合 and 挿入 exclude each other, and くり貫き, 重ね
// and 刻印 exclude each other, but not one of the first two and one of the last three.
const DialogItem kCombineItems[] = {
    {DialogItemKind::Button, IDOK, "OK", 75, 75, 32, 18, BS_DEFPUSHBUTTON | WS_NOTVISIBLE},
    {DialogItemKind::Button, IDCANCEL, "ｷｬﾝｾﾙ", 69, 75, 30, 17, BS_PUSHBUTTON | WS_NOTVISIBLE},
    {DialogItemKind::Button, static_cast<int>(IDC_COMBINE_START), "合成", 6, 101, 33, 18,
     BS_DEFPUSHBUTTON | WS_TABSTOP},
    {DialogItemKind::Button, static_cast<int>(IDC_COMBINE_CLOSE), "閉じる", 107, 102, 33, 18,
     BS_PUSHBUTTON | WS_TABSTOP},
    {DialogItemKind::Button, -1, "合成方法", 6, 8, 57, 82, BS_GROUPBOX},
    {DialogItemKind::Button, static_cast<int>(IDC_COMBINE_JOIN), "結合", 17, 25, 39, 9,
     kRadio | WS_GROUP},
    {DialogItemKind::Button, static_cast<int>(IDC_COMBINE_INSERT), "挿入", 17, 35, 39, 9, kRadio},
    {DialogItemKind::Edit, static_cast<int>(IDC_COMBINE_PASSES), "", 108, 39, 27, 12,
     ES_AUTOHSCROLL | WS_TABSTOP},
    {DialogItemKind::UpDown, static_cast<int>(IDC_COMBINE_PASSES_SPIN), "", 104, 39, 9, 12, kSpin},
    {DialogItemKind::Static, static_cast<int>(IDC_COMBINE_PASSES_LABEL), "回数", 91, 42, 15, 8,
     SS_LEFT | WS_GROUP},
    {DialogItemKind::Button, static_cast<int>(IDC_COMBINE_CUT_OUT), "くり貫き", 17, 74, 39, 9,
     kRadio},
    {DialogItemKind::Button, static_cast<int>(IDC_COMBINE_STACK), "重ね", 17, 50, 39, 9, kRadio},
    {DialogItemKind::Button, static_cast<int>(IDC_COMBINE_ENGRAVE), "刻印", 17, 59, 39, 9, kRadio},
    {DialogItemKind::Button, static_cast<int>(IDC_COMBINE_KEEP), "元のパーツを残す", 72, 12, 69, 10,
     kCheck | WS_GROUP},
    {DialogItemKind::Button, static_cast<int>(IDC_COMBINE_SMOOTH), "ｽﾑｰｼﾞﾝｸﾞ", 72, 27, 69, 10,
     kCheck},
};

const DialogTemplate kCombineTemplate = {
    static_cast<int>(IDD_COMBINE_PARTS), "合成", 147, 127, WS_POPUP | WS_CAPTION | WS_SYSMENU,
    "ＭＳ Ｐゴシック", 9, kCombineItems,
    static_cast<int>(sizeof kCombineItems / sizeof kCombineItems[0])};

const DialogTemplateRegistration g_combineTemplate(&kCombineTemplate, 1);

constexpr const char kStartCaption[] = "合成";
constexpr const char kCancelCaption[] = "取り消し";

}  // namespace

BEGIN_MESSAGE_MAP(CDlgCombineParts, CDialog)
    ON_BN_CLICKED(IDC_COMBINE_START, &CDlgCombineParts::OnCombine)
    ON_BN_CLICKED(IDC_COMBINE_CLOSE, &CDlgCombineParts::OnCloseButton)
    ON_BN_CLICKED(IDC_COMBINE_JOIN, &CDlgCombineParts::OnMethod)
    ON_BN_CLICKED(IDC_COMBINE_INSERT, &CDlgCombineParts::OnMethod)
    ON_BN_CLICKED(IDC_COMBINE_STACK, &CDlgCombineParts::OnMethod)
    ON_BN_CLICKED(IDC_COMBINE_ENGRAVE, &CDlgCombineParts::OnMethod)
    ON_BN_CLICKED(IDC_COMBINE_CUT_OUT, &CDlgCombineParts::OnMethod)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CDlgCombineParts::CDlgCombineParts(CWnd* parent)
    : CDialog(IDD_COMBINE_PARTS, parent), parentWindow(parent), templateId(IDD_COMBINE_PARTS)
{
}

CDlgCombineParts::~CDlgCombineParts() = default;

BOOL CDlgCombineParts::Create() { return CDialog::Create(templateId, parentWindow); }

void CDlgCombineParts::DoDataExchange(CDataExchange*) {}

BOOL CDlgCombineParts::OnInitDialog()
{
    CDialog::OnInitDialog();
    CheckDlgButton(IDC_COMBINE_JOIN, BST_CHECKED);
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_COMBINE_PASSES_SPIN))) {
        spin->SetRange(0, 50);
        spin->SetPos(10);
    }
    UpdatePassControls();
    return TRUE;
}

BOOL CDlgCombineParts::PreTranslateMessage(MSG* msg)
{
    UpdatePassControls();
    return CDialog::PreTranslateMessage(msg);
}

void CDlgCombineParts::UpdatePassControls()
{
    const BOOL enable = IsDlgButtonChecked(IDC_COMBINE_CUT_OUT) ? FALSE : TRUE;
    for (UINT id : {IDC_COMBINE_PASSES_LABEL, IDC_COMBINE_PASSES_SPIN, IDC_COMBINE_PASSES,
                    IDC_COMBINE_SMOOTH}) {
        if (CWnd* control = GetDlgItem(static_cast<int>(id))) control->EnableWindow(enable);
    }
}

// A click changes the check after the input has passed PreTranslateMessage: the passes controls
// follow the method at once rather than at the next input.
void CDlgCombineParts::OnMethod() { UpdatePassControls(); }

void CDlgCombineParts::OnCombine()
{
    char caption[16] = {};
    GetDlgItemText(IDC_COMBINE_START, caption, sizeof caption);
    if (std::strcmp(caption, kStartCaption) == 0) {
        if (parentWindow) parentWindow->SendMessage(WM_COMBINE_PARTS, 1, 0);
        SetDlgItemText(IDC_COMBINE_START, kCancelCaption);
    } else if (std::strcmp(caption, kCancelCaption) == 0) {
        if (parentWindow) parentWindow->SendMessage(WM_COMBINE_PARTS, 0, 0);
    }
}

// Closing only hides the window: picking goes on, and the settings stay for the next time.
void CDlgCombineParts::OnCloseButton() { ShowWindow(SW_HIDE); }
void CDlgCombineParts::OnClose() { ShowWindow(SW_HIDE); }
void CDlgCombineParts::OnOK() { ShowWindow(SW_HIDE); }
void CDlgCombineParts::OnCancel() { ShowWindow(SW_HIDE); }

void CDlgCombineParts::GetCombineSettings(int& method, int& passes, int& removeSources) const
{
    if (IsDlgButtonChecked(IDC_COMBINE_ENGRAVE))
        method = 4;
    else if (IsDlgButtonChecked(IDC_COMBINE_STACK))
        method = 3;
    else if (IsDlgButtonChecked(IDC_COMBINE_CUT_OUT))
        method = 5;
    else if (IsDlgButtonChecked(IDC_COMBINE_INSERT))
        method = 2;
    else
        method = 1;
    // A typed count is held to the spinner's 0 .. 50, as its arrows hold it: every pass smooths
    // the whole combined part, and a count far beyond would keep the program busy for hours.
    passes = GetSpinFieldInt(this, static_cast<int>(IDC_COMBINE_PASSES));
    if (!IsDlgButtonChecked(IDC_COMBINE_SMOOTH) || passes < 0) passes = 0;
    removeSources = IsDlgButtonChecked(IDC_COMBINE_KEEP) ? 0 : 1;
}

void CDlgCombineParts::ResetCombineButton() { SetDlgItemText(IDC_COMBINE_START, kStartCaption); }
