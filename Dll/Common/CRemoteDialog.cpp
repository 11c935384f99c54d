#include "CRemoteDialog.h"

#include "DllMessages.h"
#include "RemotePlacement.h"
#include "SysApi.h"
#include "WindowHelpers.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

BEGIN_MESSAGE_MAP(CRemoteDialog, CDialog)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_SUBDIALOG_KEYDOWN, &CRemoteDialog::OnSubdialogKeyDown)
END_MESSAGE_MAP()

CRemoteDialog::CRemoteDialog(UINT templateId, CWnd* host, UINT hostMessage, const char* settingsFile)
    : CDialog(templateId, nullptr), m_pHost(host), m_nHostMessage(hostMessage), m_settingsFile(settingsFile)
{
}

CRemoteDialog::CRemoteDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

BOOL CRemoteDialog::CreateRemote() { return Create(m_nIDHelp, nullptr); }

int CRemoteDialog::GetShow() const
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (!GetWindowPlacement(&placement)) return -1;
    // What the screen shows: a remote taken off it counts as closed, minimised first or not.
    if (placement.showCmd != SW_SHOWMINIMIZED && !IsWindowVisible()) return SW_SHOWMINIMIZED;
    return static_cast<int>(placement.showCmd);
}

void CRemoteDialog::RunUpdate() { SendRequest(""); }

void CRemoteDialog::SendRequest(const char* key)
{
    if (!m_pHost || !::IsWindow(m_pHost->GetSafeHwnd())) {
        MessageBox("送信相手がいない。", nullptr, MB_OK);
        return;
    }
    if (!key) {
        m_pHost->SendMessage(m_nHostMessage, 0, 0);
        return;
    }
    // The host reads the key during the call only; a copy of our own keeps it valid that long.
    const std::string text(key);
    m_pHost->SendMessage(m_nHostMessage, text.size() + 1, reinterpret_cast<LPARAM>(text.c_str()));
}

CString CRemoteDialog::SettingsPath() const
{
    // Held in a string: a long program folder must not send the settings elsewhere.
    const std::string dir = GetExecutableDirectory();
    CString full;
    full.Format("%s/%s", dir.c_str(), m_settingsFile ? m_settingsFile : "");
    return full;
}

void CRemoteDialog::LoadParameter()
{
    if (!GetWidget() || !m_settingsFile) return;
    const CString file = SettingsPath();
    const int top = static_cast<int>(GetPrivateProfileIntA("Window", "Top", 0, file));
    const int left = static_cast<int>(GetPrivateProfileIntA("Window", "Left", 0, file));
    const int display = static_cast<int>(GetPrivateProfileIntA("Window", "Display", 0, file));
    char probe[32] = {};
    m_placeBesideHost =
        GetPrivateProfileStringA("Window", "Top", "", probe, sizeof(probe), file) == 0 &&
        GetPrivateProfileStringA("Window", "Left", "", probe, sizeof(probe), file) == 0;
    RECT placed;
    PlaceWindowRect(this, top, left, &placed);
    MoveWindow(&placed, TRUE);
    if (display != 0) {
        ShowWindow(SW_SHOW);
        // Shown before the host's window, which then comes up in front of it: once that one is on
        // the screen, the remote goes in front again.
        if (m_pHost) RaiseAboveWhenShown(m_pHost);
    } else {
        MinimiseAndHide();
    }
}

void CRemoteDialog::SaveParameter()
{
    if (!m_settingsFile) return;
    SaveParameter(SettingsPath());
}

BOOL CRemoteDialog::SaveParameter(const char* file)
{
    if (!GetWidget() || !file) return FALSE;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (!GetWindowPlacement(&placement)) return FALSE;
    const std::string top = std::to_string(placement.rcNormalPosition.top);
    const std::string left = std::to_string(placement.rcNormalPosition.left);
    BOOL ok = WritePrivateProfileStringA("Window", "Top", top.c_str(), file);
    ok = WritePrivateProfileStringA("Window", "Left", left.c_str(), file) && ok;
    // Shown means on the screen: hidden or minimised, the remote starts closed next time.
    const bool shown = placement.showCmd != SW_SHOWMINIMIZED && IsWindowVisible();
    ok = WritePrivateProfileStringA("Window", "Display", shown ? "1" : "0", file) && ok;
    return ok;
}

LRESULT CRemoteDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Placed when first shown, not when loaded: the host's window finds its own place only after the
    // remotes are made.
    if (message == WM_SHOWWINDOW && wParam && m_placeBesideHost && !IsIconic()) {
        m_placeBesideHost = false;
        PlaceBesideHost();
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

namespace {

struct ShownWindows {
    HWND self;
    HWND host;
    std::vector<RECT> rects;
};

BOOL CollectShown(HWND hwnd, LPARAM lParam)
{
    auto* shown = reinterpret_cast<ShownWindows*>(lParam);
    CWnd* wnd = CWnd::FromHandle(hwnd);
    if (hwnd == shown->self || hwnd == shown->host || !wnd || !wnd->IsWindowVisible() || wnd->IsIconic())
        return TRUE;
    RECT r;
    wnd->GetWindowRect(&r);
    if (r.right > r.left && r.bottom > r.top) shown->rects.push_back(r);
    return TRUE;
}

}  // namespace

void CRemoteDialog::PlaceBesideHost()
{
    CWnd* host = m_pHost ? m_pHost->GetTopLevelParent() : nullptr;
    if (!host || host == this || !host->IsWindowVisible()) return;
    RECT around;
    host->GetWindowRect(&around);
    // The host window's title, menu and tool bars: everything of it above the host's own client
    // area (the view), which no remote may cover.
    POINT clientTop{0, 0};
    m_pHost->ClientToScreen(&clientTop);
    const RECT bars{around.left, around.top, around.right,
                    std::clamp(clientTop.y, around.top, around.bottom)};
    // The other remotes (each in a library of its own) are found among the program's windows.
    ShownWindows shown{GetSafeHwnd(), host->GetSafeHwnd(), {}};
    EnumWindows(&CollectShown, reinterpret_cast<LPARAM>(&shown));
    RECT current;
    GetWindowRect(&current);
    const RECT placed = FreePlaceBeside(around, bars, current.right - current.left, current.bottom - current.top,
                                        shown.rects, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    MoveWindow(&placed, TRUE);
}

void CRemoteDialog::MinimiseAndHide()
{
    ShowWindow(SW_MINIMIZE);
    ShowWindow(SW_HIDE);
}

BOOL CRemoteDialog::PreTranslateMessage(MSG* msg)
{
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_SPACE) {
        RunUpdate();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

void CRemoteDialog::OnOK() { MinimiseAndHide(); }

// Esc acts as the close box.
void CRemoteDialog::OnCancel() { MinimiseAndHide(); }

void CRemoteDialog::OnClose() { MinimiseAndHide(); }

void CRemoteDialog::OnDestroy() { SaveParameter(); }

LRESULT CRemoteDialog::OnSubdialogKeyDown(WPARAM, LPARAM lParam)
{
    if (lParam == VK_SPACE) RunUpdate();
    return 0;
}

BOOL CRemotePage::PreTranslateMessage(MSG* msg)
{
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_SPACE) {
        CWnd* frame = GetParent();
        CWnd* container = frame ? frame->GetParent() : nullptr;
        if (container) container->SendMessage(WM_SUBDIALOG_KEYDOWN, 0, VK_SPACE);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}
