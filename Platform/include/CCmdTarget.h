// CCmdTarget: the base of everything that receives messages and commands through a message map.
// A class declares its map with DECLARE_MESSAGE_MAP() and defines it between BEGIN_MESSAGE_MAP and
// END_MESSAGE_MAP; each entry holds the message, the notification code, an id range and a thunk
// that calls the class's handler with its usual arguments. The maps of the base classes are
// searched after the class's own. CCmdUI carries a command's enabled, check and text state to its
// update handler.
#pragma once

#include "CRect.h"
#include "CString.h"
#include "WinMessages.h"

class CCmdTarget;
class CCmdUI;
class CWnd;
class CScrollBar;

// Calls one handler; what wParam and lParam carry depends on the kind of entry (see the macros).
typedef LRESULT (*AFX_PMSG)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // the window message; WM_COMMAND for commands and control notifications,
                    // WM_NOTIFY for common-control notifications
    UINT nCode;     // notification code, CN_COMMAND or CN_UPDATE_COMMAND_UI
    UINT nID;       // first control or command id (0 for window messages)
    UINT nLastID;   // last id of the range
    AFX_PMSG pfn;   // null ends the table
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

constexpr UINT CN_COMMAND = 0;
constexpr UINT CN_UPDATE_COMMAND_UI = 0xFFFFFFFFu;

class CCmdTarget {
public:
    CCmdTarget() = default;
    virtual ~CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Runs the handler of command id with the given code (CN_COMMAND, a control notification, or
    // CN_UPDATE_COMMAND_UI with cmdUI); TRUE when this target has one. Windows that route commands
    // further (view, frame, application) override it.
    virtual BOOL OnCmdMsg(UINT id, int code, CCmdUI* cmdUI);

    // The first entry of the map chain for message, code and id (window messages: code and id 0).
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, UINT code, UINT id) const;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

// The state of one command for its update handler. The default keeps the state in its fields;
// menus, tool-bar buttons and controls derive from it to show the state.
class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1);
    virtual void SetRadio(BOOL on = TRUE) { SetCheck(on ? 1 : 0); }
    virtual void SetText(const char* text);

    // Asks target's update handler for the state; without a handler and with disableIfNoHandler
    // the command is disabled. TRUE when a handler ran.
    BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    CWnd* m_pOther = nullptr;  // the control that shows the command, if any: Enable acts on it
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bEnabled = TRUE;
    int m_nCheck = 0;
    BOOL m_bTextSet = FALSE;
    CString m_strText;
};

// Looks up the scroll-bar control behind a scroll message's lParam (null for a window's own bars).
CScrollBar* ScrollBarFromHandle(HWND hwnd);
// The window behind a handle, for handler arguments.
CWnd* WindowFromHandle(HWND hwnd);

#define DECLARE_MESSAGE_MAP()                           \
protected:                                              \
    static const AFX_MSGMAP* GetThisMessageMap();       \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                              \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }      \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                         \
    {                                                                                       \
        typedef theClass ThisClass;                                                         \
        typedef baseClass TheBaseClass;                                                     \
        static const AFX_MSGMAP_ENTRY messageEntries[] = {
#define END_MESSAGE_MAP()                                                                   \
        {0, 0, 0, 0, nullptr}};                                                             \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap,             \
                                              &messageEntries[0]};                          \
        return &messageMap;                                                                 \
    }

#define KORVEL_THIS (static_cast<ThisClass*>(target))
#define KORVEL_THUNK(body) \
    [](CCmdTarget* target, WPARAM wParam, LPARAM lParam) -> LRESULT { body }
#define KORVEL_WM(message, body) {message, 0, 0, 0, KORVEL_THUNK(body)},

// Window messages, with the class library's handler signatures.
#define ON_WM_CREATE() \
    KORVEL_WM(WM_CREATE, return KORVEL_THIS->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));)
#define ON_WM_DESTROY() KORVEL_WM(WM_DESTROY, KORVEL_THIS->OnDestroy(); return 0;)
#define ON_WM_PAINT() KORVEL_WM(WM_PAINT, KORVEL_THIS->OnPaint(); return 0;)
#define ON_WM_CLOSE() KORVEL_WM(WM_CLOSE, KORVEL_THIS->OnClose(); return 0;)
#define ON_WM_SIZE()                                                                       \
    KORVEL_WM(WM_SIZE, KORVEL_THIS->OnSize(static_cast<UINT>(wParam), GET_X_LPARAM(lParam), \
                                           GET_Y_LPARAM(lParam));                          \
              return 0;)
#define ON_WM_MOVE() \
    KORVEL_WM(WM_MOVE, KORVEL_THIS->OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;)
#define ON_WM_SHOWWINDOW() \
    KORVEL_WM(WM_SHOWWINDOW,                                                               \
              KORVEL_THIS->OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); \
              return 0;)
#define ON_WM_TIMER() \
    KORVEL_WM(WM_TIMER, KORVEL_THIS->OnTimer(static_cast<UINT_PTR>(wParam)); return 0;)
#define ON_WM_HSCROLL()                                                                    \
    KORVEL_WM(WM_HSCROLL,                                                                  \
              KORVEL_THIS->OnHScroll(LOWORD(wParam), HIWORD(wParam),                       \
                                     ScrollBarFromHandle(reinterpret_cast<HWND>(lParam))); \
              return 0;)
#define ON_WM_VSCROLL()                                                                    \
    KORVEL_WM(WM_VSCROLL,                                                                  \
              KORVEL_THIS->OnVScroll(LOWORD(wParam), HIWORD(wParam),                       \
                                     ScrollBarFromHandle(reinterpret_cast<HWND>(lParam))); \
              return 0;)
#define KORVEL_MOUSE(message, handler)                                                    \
    KORVEL_WM(message,                                                                    \
              KORVEL_THIS->handler(static_cast<UINT>(wParam),                             \
                                   CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));   \
              return 0;)
#define ON_WM_MOUSEMOVE() KORVEL_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() KORVEL_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() KORVEL_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() KORVEL_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() KORVEL_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() KORVEL_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() KORVEL_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MOUSEWHEEL()                                                                 \
    KORVEL_WM(WM_MOUSEWHEEL,                                                               \
              return KORVEL_THIS->OnMouseWheel(LOWORD(wParam), GET_WHEEL_DELTA_WPARAM(wParam), \
                                               CPoint(GET_X_LPARAM(lParam),                \
                                                      GET_Y_LPARAM(lParam)));)
#define KORVEL_KEY(message, handler)                                                      \
    KORVEL_WM(message,                                                                    \
              KORVEL_THIS->handler(static_cast<UINT>(wParam), LOWORD(lParam),             \
                                   HIWORD(lParam));                                       \
              return 0;)
#define ON_WM_KEYDOWN() KORVEL_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() KORVEL_KEY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() KORVEL_KEY(WM_CHAR, OnChar)
#define ON_WM_SETFOCUS() \
    KORVEL_WM(WM_SETFOCUS,                                                               \
              KORVEL_THIS->OnSetFocus(WindowFromHandle(reinterpret_cast<HWND>(wParam))); \
              return 0;)
#define ON_WM_KILLFOCUS() \
    KORVEL_WM(WM_KILLFOCUS,                                                              \
              KORVEL_THIS->OnKillFocus(WindowFromHandle(reinterpret_cast<HWND>(wParam))); \
              return 0;)
#define ON_WM_DRAWITEM()                                                                   \
    KORVEL_WM(WM_DRAWITEM,                                                                 \
              KORVEL_THIS->OnDrawItem(static_cast<int>(wParam),                            \
                                      reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));         \
              return TRUE;)
#define ON_WM_DROPFILES() \
    KORVEL_WM(WM_DROPFILES, KORVEL_THIS->OnDropFiles(reinterpret_cast<HDROP>(wParam)); return 0;)
#define ON_WM_SETCURSOR()                                                                  \
    KORVEL_WM(WM_SETCURSOR,                                                                \
              return KORVEL_THIS->OnSetCursor(WindowFromHandle(reinterpret_cast<HWND>(wParam)), \
                                              LOWORD(lParam), HIWORD(lParam));)

// Any message: LRESULT fn(WPARAM, LPARAM), given as &Class::fn.
#define ON_MESSAGE(message, memberFxn) \
    KORVEL_WM(message, return (KORVEL_THIS->*(memberFxn))(wParam, lParam);)

// Commands and control notifications: void fn(), given as &Class::fn.
#define ON_CONTROL(code, id, memberFxn)                                                  \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), \
     KORVEL_THUNK((void)wParam; (void)lParam; (KORVEL_THIS->*(memberFxn))(); return 0;)},
#define ON_COMMAND(id, memberFxn) ON_CONTROL(CN_COMMAND, id, memberFxn)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)

// Ranges: void fn(UINT id).
#define ON_CONTROL_RANGE(code, firstId, lastId, memberFxn)                                     \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(firstId), static_cast<UINT>(lastId), \
     KORVEL_THUNK((void)lParam; (KORVEL_THIS->*(memberFxn))(static_cast<UINT>(wParam)); return 0;)},
#define ON_COMMAND_RANGE(firstId, lastId, memberFxn) \
    ON_CONTROL_RANGE(CN_COMMAND, firstId, lastId, memberFxn)

// Update handlers: void fn(CCmdUI*).
#define ON_UPDATE_COMMAND_UI_RANGE(firstId, lastId, memberFxn)                         \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, static_cast<UINT>(firstId),                     \
     static_cast<UINT>(lastId),                                                        \
     KORVEL_THUNK((void)wParam;                                                        \
                  (KORVEL_THIS->*(memberFxn))(reinterpret_cast<CCmdUI*>(lParam)); return 0;)},
#define ON_UPDATE_COMMAND_UI(id, memberFxn) ON_UPDATE_COMMAND_UI_RANGE(id, id, memberFxn)

// Common-control notifications: void fn(NMHDR*, LRESULT*).
#define ON_NOTIFY(code, id, memberFxn)                                                   \
    {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),  \
     KORVEL_THUNK((KORVEL_THIS->*(memberFxn))(reinterpret_cast<NMHDR*>(wParam),          \
                                              reinterpret_cast<LRESULT*>(lParam));       \
                  return 0;)},
