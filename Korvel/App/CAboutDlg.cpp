#include "CAboutDlg.h"

#include "CWnd.h"
#include "KorvelIds.h"
#include "WindowHelpers.h"

#include <string>

const char CAboutDlg::kHomePage[] = "https://korvelaine.example/";
const char CAboutDlg::kVersionText[] = "Korvelaine V1.91";
const char CAboutDlg::kFileVersionText[] = "（ﾌｧｲﾙﾊﾞｰｼﾞｮﾝ 10）";

HANDLE (*CAboutDlg::openUrl)(const char*, int, HWND) = &LaunchProcess;

intptr_t CAboutDlg::DoModal()
{
    // Until the platform's dialog templates are there, the box shows its texts in a message box.
    const std::string text = std::string(kVersionText) + "\n" + kFileVersionText;
    return MessageBoxA(parent ? parent->GetSafeHwnd() : nullptr, text.c_str(), "Korvelaineについて",
                       MB_OK);
}

void CAboutDlg::OnHomePage()
{
    // The address is a fixed one of ours, quoted as one word for the opener.
    const std::string command = std::string("xdg-open \"") + kHomePage + "\"";
    openUrl(command.c_str(), SW_HIDE, parent ? parent->GetSafeHwnd() : nullptr);
}
