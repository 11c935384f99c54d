// CDialog: a dialog built from a registered template. Modeless (Create: the window starts hidden
// unless its template says WS_VISIBLE), modal (DoModal returns the id passed to EndDialog, IDOK or
// IDCANCEL as a rule) or as a page inside a group box or static frame (Create with that control as
// parent and a WS_CHILD template). The dialog owns its template controls; GetDlgItem finds them.
// Its PreTranslateMessage gives the keys their dialog meaning: Enter presses the default button
// (or the focused push button), Esc sends IDCANCEL, Tab and Shift+Tab move through the tab stops
// in template order (pages' controls included), arrows move within a group of buttons.
#pragma once

#include "CWnd.h"

#include <memory>
#include <vector>

struct DialogTemplate;

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
};

// Messages of the dialog manager.
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr UINT DC_HASDEFID = 0x534B;

class CDialog : public CWnd {
public:
    CDialog();
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    virtual INT_PTR DoModal();
    void EndDialog(int result);
    virtual BOOL OnInitDialog();
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    BOOL PreTranslateMessage(MSG* msg) override;
    // The tab stops of the dialog and its visible pages, in template order.
    std::vector<CWnd*> TabStops() const;
    void NextDlgCtrl();
    void PrevDlgCtrl();
    void GotoDlgCtrl(CWnd* control);
    DWORD GetDefID() const;
    void SetDefID(UINT id);
    void MapDialogRect(RECT* rect) const;
    // True while DoModal runs this dialog.
    BOOL IsModalRunning() const { return m_modalRunning ? TRUE : FALSE; }

    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    virtual void DoDataExchange(CDataExchange* dx) {}
    virtual void OnOK();
    virtual void OnCancel();
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    BOOL CreateFromTemplate(const DialogTemplate* tmpl, CWnd* parent, bool modal);
    CWnd* DefaultButton() const;
    bool MoveInGroup(CWnd* focus, int direction);

    std::vector<std::unique_ptr<CWnd>> m_controls;
    void* m_loop = nullptr;  // the modal run's event loop
    bool m_modalRunning = false;
    bool m_ended = false;
    int m_result = -1;
    UINT m_defId = 0;
};
