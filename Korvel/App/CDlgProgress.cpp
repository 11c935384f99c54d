#include "CDlgProgress.h"

#include <string>

#include "KorvelIds.h"

const char CDlgProgress::kUnnamed[] = "処理中...";

CDlgProgress::CDlgProgress(CWnd* owner) : CDialog(IDD_PROGRESS, owner) {}

CDlgProgress::~CDlgProgress()
{
    if (GetWidget()) DestroyWindow();
}

BOOL CDlgProgress::Open(const char* name)
{
    if (!Create(IDD_PROGRESS, m_pParentWnd)) return FALSE;
    SetDlgItemText(IDC_PROGRESS_NAME, name && *name ? name : kUnnamed);
    ShowSeconds(0);
    return TRUE;
}

BOOL CDlgProgress::OnInitDialog()
{
    CDialog::OnInitDialog();
    // 中止 has the keyboard, so that Space presses it as well as Escape.
    if (CWnd* stop = GetDlgItem(IDCANCEL)) GotoDlgCtrl(stop);
    return FALSE;
}

std::string CDlgProgress::SecondsText(int seconds)
{
    return "経過時間 " + std::to_string(seconds < 0 ? 0 : seconds) + " 秒";
}

void CDlgProgress::ShowSeconds(int seconds)
{
    if (seconds == shownSeconds || !GetWidget()) return;
    shownSeconds = seconds;
    SetDlgItemText(IDC_PROGRESS_TIME, SecondsText(seconds).c_str());
}

void CDlgProgress::OfferStop(bool offer)
{
    stopOffered = offer;
    if (CWnd* stop = GetDlgItem(IDCANCEL)) stop->ShowWindow(offer ? SW_SHOW : SW_HIDE);
}

void CDlgProgress::OnCancel()
{
    if (stopAsked || !stopOffered) return;
    stopAsked = true;
    // Pressed once: the work stops at its next count, and the button says it has heard.
    if (CWnd* stop = GetDlgItem(IDCANCEL)) stop->EnableWindow(FALSE);
}
