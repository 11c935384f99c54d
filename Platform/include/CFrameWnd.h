// CFrameWnd: the program's main window: a menu bar from a menu table, an accelerator table, control
// bars docked along its edges and one view filling the rest. Commands from the menu, the
// accelerators and the tool bar are routed view -> document -> frame -> application (OnCmdMsg) and
// run only while enabled: before a menu opens, and for the bars when the program is idle, each
// command's update handler is asked; a command with neither an update handler nor a command
// handler is greyed and its key does nothing. Closing it (close box or WM_CLOSE) reaches OnClose;
// closing the main window ends the program.
#pragma once

#include "CDocTemplate.h"
#include "CMenu.h"
#include "CWnd.h"
#include "WinAccel.h"

class CControlBar;
class CDocument;
class CView;

constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;

class CFrameWnd : public CWnd {
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Creates the window with the menu, accelerators and title of resource id (the template string
    // of id gives the title), sends it WM_CREATE and creates the view of the context.
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* parent = nullptr, CCreateContext* context = nullptr);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context);

    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* view) { m_pViewActive = view; }
    CDocument* GetActiveDocument() const;
    // Runs the view's initial update; shows the frame when asked to.
    void InitialUpdateFrame(CDocument* doc, BOOL makeVisible);

    // The menu bar's menu (the frame owns it).
    CMenu* GetMenu() const;
    void RecalcLayout(BOOL notify = TRUE);
    void EnableDocking(DWORD dockStyle);
    void DockControlBar(CControlBar* bar);
    void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
    CControlBar* GetControlBar(UINT id) const;
    virtual void OnUpdateFrameTitle(BOOL addToTitle);

    BOOL OnCmdMsg(UINT id, int code, CCmdUI* cmdUI) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // Whether command id is enabled now, as its update handler (or the lack of any handler) says.
    BOOL IsCommandEnabled(UINT id);
    // Whether the view, the document, the frame or the application has a command handler for id.
    BOOL HasCommandHandler(UINT id) const;
    // What a menu pick or a tool-bar click does: the command runs (as WM_COMMAND) when it is
    // enabled. TRUE when it ran.
    BOOL ExecuteCommand(UINT id);
    // The idle pass of the frame: the bars show their commands' states.
    void OnIdleUpdateCmdUI();

    // Called by the control bars as they are created.
    void AddControlBar(CControlBar* bar);
    void RemoveControlBar(CControlBar* bar);

    HACCEL m_hAccelTable = nullptr;
    CString m_strTitle;
    UINT m_nIDHelp = 0;

    struct Impl;

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnClose();
    void OnDestroy();
    void OnBarCheck(UINT id);
    // Menu picks and accelerators (no control) are commands whatever the high word says.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnUpdateControlBarMenu(CCmdUI* cmdUI);
    void OnSize(UINT type, int cx, int cy);
    void PostNcDestroy() override;

    DECLARE_MESSAGE_MAP()

private:
    friend struct FrameAccess;
    CView* m_pViewActive = nullptr;
    Impl* m_frame;
};
