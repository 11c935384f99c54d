// CRemoteDialog: the frame of a modeless remote control. It keeps the host window and message
// given at Open and sends the host its requests synchronously (a key text, or nothing); without a
// host it shows "送信相手がいない。" instead. Space anywhere in the remote runs the update action
// (its own PreTranslateMessage, or a page's WM_SUBDIALOG_KEYDOWN). The close box, OK and Esc
// minimise and then hide the window; it is never destroyed by the user. LoadParameter and
// SaveParameter keep the window's top-left corner (of its frame) and whether it was on the screen
// in the settings file beside the executable; a remote shown at start goes in front of the host's
// window once that one is shown. A remote whose file holds no usable corner is first shown beside
// the host's window, clear of the other remotes shown (RemotePlacement.h); one never shown in a run
// stores no corner then. A stored corner is held on the screen, but never over the host's bars.
#pragma once

#include "CDialog.h"

class CRemoteDialog : public CDialog {
public:
    CRemoteDialog(UINT templateId, CWnd* host, UINT hostMessage, const char* settingsFile);
    // The constructor taking only a parent window: no host, message 0.
    CRemoteDialog(UINT templateId, CWnd* parent);

    // Creates the window from the main template, top-level without an owner and hidden.
    BOOL CreateRemote();
    // The show state as the screen shows it: 1 shown normally, 2 minimised or hidden (by the close
    // box or otherwise).
    int GetShow() const;
    // The update action of the "更新" button and of Space; the default sends the empty key.
    virtual void RunUpdate();
    // Sends key (wParam its length + 1, lParam its address) to the host, or, with key null,
    // wParam 0 and lParam 0. The result is ignored.
    void SendRequest(const char* key);

    void LoadParameter();
    void SaveParameter();
    // Writes the window keys into the given file instead; TRUE when every key was written.
    BOOL SaveParameter(const char* file);
    // The settings file's full path: the executable's directory, "/", the file name.
    CString SettingsPath() const;

    CWnd* m_pHost = nullptr;
    UINT m_nHostMessage = 0;

protected:
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override;
    void OnCancel() override;
    void OnClose();
    // Writes the settings file; a derived destroy handler calls it.
    void OnDestroy();
    LRESULT OnSubdialogKeyDown(WPARAM wParam, LPARAM lParam);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Minimised, then hidden: the state GetShow reports as 2.
    void MinimiseAndHide();

    DECLARE_MESSAGE_MAP()

private:
    // Moves the window beside the host's window, clear of the other windows shown, once: while it
    // has no place of its own and the host's window is on the screen. A stored place that holding
    // it on the screen brought over the host's bars is moved below them, once, the same way.
    void PlaceBesideHostOnce();

    const char* m_settingsFile = nullptr;
    bool m_placeBesideHost = false;
    bool m_holdClearOfBars = false;
    RECT m_storedPlace{0, 0, 0, 0};
    // On the screen, not as an icon, at some time since the window was made.
    bool m_shownThisRun = false;
};

// CRemotePage: a page of a remote control. Its Space key goes to the container as
// WM_SUBDIALOG_KEYDOWN (wParam 0, lParam 32) and never reaches the page's controls.
class CRemotePage : public CDialog {
public:
    CRemotePage() = default;
    explicit CRemotePage(UINT templateId, CWnd* parent = nullptr) : CDialog(templateId, parent) {}

    BOOL PreTranslateMessage(MSG* msg) override;
};
