#include "CRemoteDialog.h"

#include "DllMessages.h"
#include "RemotePlacement.h"
#include "SysApi.h"
#include "WindowHelpers.h"

#include <string>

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

namespace {

// Whether key of the settings file holds a number, as its numbers are read: a sign and a digit.
bool HoldsNumber(const char* key, const char* file)
{
    char text[32] = {};
    GetPrivateProfileStringA("Window", key, "", text, sizeof(text), file);
    const char* digits = text[0] == '-' || text[0] == '+' ? text + 1 : text;
    return *digits >= '0' && *digits <= '9';
}

}  // namespace

void CRemoteDialog::LoadParameter()
{
    if (!GetWidget() || !m_settingsFile) return;
    const CString file = SettingsPath();
    const int top = static_cast<int>(GetPrivateProfileIntA("Window", "Top", 0, file));
    const int left = static_cast<int>(GetPrivateProfileIntA("Window", "Left", 0, file));
    const int display = static_cast<int>(GetPrivateProfileIntA("Window", "Display", 0, file));
    // No usable place: a corner key missing or no number, or nothing but what a missing file reads
    // as (what earlier runs wrote for a remote they never showed). The remote then opens as on a
    // first start, beside the host's window.
    m_placeBesideHost = !HoldsNumber("Top", file) || !HoldsNumber("Left", file) ||
                        (top == 0 && left == 0 && display == 0);
    RECT placed;
    PlaceWindowRect(this, top, left, &placed);
    MoveWindow(&placed, TRUE);
    // A stored place held on the screen may lie over the host's bars; where they are is known
    // only once the host's window has found its own place.
    m_storedPlace = RECT{left, top, left, top};
    m_holdClearOfBars = !m_placeBesideHost;
    if (display != 0) {
        ShowWindow(SW_SHOW);
        // Shown before the host's window, which then comes up in front of it: once that one is on
        // the screen, the remote goes in front again (placed beside it first, with no place of its
        // own, or held clear of its bars).
        if (m_pHost) {
            if (m_placeBesideHost || m_holdClearOfBars) {
                const HWND self = GetSafeHwnd();
                RunWhenShown(m_pHost, [self] {
                    if (auto* remote = dynamic_cast<CRemoteDialog*>(CWnd::FromHandle(self)))
                        remote->PlaceBesideHostOnce();
                });
            }
            RaiseAboveWhenShown(m_pHost);
        }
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
    BOOL ok = TRUE;
    // A remote that was never on the screen in this run has no place of its own to store: the file
    // keeps what it held (or no place at all), never the corner the remote waited at.
    if (m_shownThisRun) {
        const std::string top = std::to_string(placement.rcNormalPosition.top);
        const std::string left = std::to_string(placement.rcNormalPosition.left);
        ok = WritePrivateProfileStringA("Window", "Top", top.c_str(), file) && ok;
        ok = WritePrivateProfileStringA("Window", "Left", left.c_str(), file) && ok;
    }
    // Shown means on the screen: hidden or minimised, the remote starts closed next time.
    const bool shown = placement.showCmd != SW_SHOWMINIMIZED && IsWindowVisible();
    ok = WritePrivateProfileStringA("Window", "Display", shown ? "1" : "0", file) && ok;
    return ok;
}

LRESULT CRemoteDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SHOWWINDOW && wParam && !IsIconic()) {
        m_shownThisRun = true;
        // Placed when first shown, not when loaded: the host's window finds its own place only
        // after the remotes are made.
        PlaceBesideHostOnce();
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CRemoteDialog::PlaceBesideHostOnce()
{
    RECT placed;
    if (m_holdClearOfBars && ::HoldStoredPlaceClearOfHostBars(this, m_pHost, m_storedPlace, &placed)) {
        m_holdClearOfBars = false;
        RECT now;
        GetWindowRect(&now);
        if (placed.left != now.left || placed.top != now.top) MoveWindow(&placed, TRUE);
    }
    if (!m_placeBesideHost || !::PlaceBesideHost(this, m_pHost, {}, &placed)) return;
    m_placeBesideHost = false;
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
