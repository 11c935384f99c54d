#include "CAboutDlg.h"

#include "DialogTemplate.h"
#include "KorvelIds.h"
#include "PageOpener.h"

#include <string>

namespace {

const DialogItem kAboutItems[] = {
    // The program's icon (the frame's resource id), then the version beside it.
    {DialogItemKind::Static, -1, "128", 8, 8, 21, 21, SS_ICON},
    {DialogItemKind::Static, -1, "Korvelaine V1.91", 34, 10, 74, 8, SS_LEFT},
    {DialogItemKind::Static, -1, "（ﾌｧｲﾙﾊﾞｰｼﾞｮﾝ 10）", 34, 22, 74, 8, SS_LEFT},
    {DialogItemKind::Button, IDOK, "OK", 110, 8, 34, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {DialogItemKind::Button, static_cast<int>(IDC_HOMEPAGE), "Korvelaineのホームページ", 12, 42, 126, 14,
     BS_PUSHBUTTON | WS_TABSTOP},
};

const DialogTemplate kAboutTemplate = {
    static_cast<int>(IDD_ABOUTBOX), "Korvelaineについて", 150, 65,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, "ＭＳ Ｐゴシック", 9,
    kAboutItems, static_cast<int>(sizeof kAboutItems / sizeof kAboutItems[0])};

const DialogTemplateRegistration g_aboutTemplate(&kAboutTemplate, 1);

}  // namespace

const char CAboutDlg::kHomePage[] = "https://korvelaine.example/";

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
    ON_BN_CLICKED(IDC_HOMEPAGE, &CAboutDlg::OnHomePage)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(IDD_ABOUTBOX, parent) {}

BOOL CAboutDlg::OnInitDialog() { return CDialog::OnInitDialog(); }

void CAboutDlg::OnHomePage()
{
    // The browser shows itself; the box stays open. A desktop with nothing to open the page with
    // is told so, as for the manual.
    OpenPage(this, kHomePage, SW_HIDE, std::string("ホームページを開けませんでした: ") + kHomePage);
}
