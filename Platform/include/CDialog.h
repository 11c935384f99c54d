// CDialog: a dialog built from a registered template. Modeless (Create: the window starts hidden
// unless its template says WS_VISIBLE), modal (DoModal returns the id passed to EndDialog, IDOK or
// IDCANCEL as a rule) or as a page inside a group box or static frame (Create with that control as
// parent and a WS_CHILD template). The dialog owns its template controls; GetDlgItem finds them.
// Its PreTranslateMessage gives the keys their dialog meaning: Enter presses the default button
// (or the focused push button), Esc sends IDCANCEL, Tab and Shift+Tab move through the tab stops
// in template order (pages' controls included), arrows move within a group of buttons.
#pragma once

#include "CWnd.h"
#include "DialogTemplate.h"

#include <memory>
#include <vector>

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
    // Remembers the control the next check refers to.
    void PrepareEditCtrl(int id) { m_idLastControl = id; }
    // Ends the exchange as refused: the control last prepared gets the focus with its text
    // selected, and UpdateData answers FALSE. Later exchanges of the same pass do nothing.
    void Fail();
    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
    int m_idLastControl = 0;
    bool m_bFailed = false;
};

// Data exchange between a member and an edit control. Saving reads a whole number (blanks
// around it allowed); anything else is refused with a message and the dialog stays open.
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, unsigned int& value);
// Range checks after a DDX_Text of the same control; they only act while saving.
void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue);
void DDV_MinMaxUInt(CDataExchange* dx, unsigned int value, unsigned int minValue, unsigned int maxValue);

class CSpinButtonCtrl;
// The up-down control whose buddy is control id of dialog (a sibling of that control), or null.
CSpinButtonCtrl* GetBuddySpin(const CWnd* dialog, int id);
// The whole number typed into edit id of dialog, read as signed (text that is no number reads 0),
// and held to the typed range of the up-down control whose buddy the edit is (the arrows' range
// unless the page set a wider one): a value typed beyond it arrives as the nearer end, and the
// field, once the user has left it, shows that end. An edit without an up-down gives the number as
// typed.
int GetSpinFieldInt(const CWnd* dialog, int id);
// The whole number typed into edit id of dialog, a field without arrows, held to lower .. upper by
// the rule the arrows hold their buddy by (HoldTypedNumber): a number beyond the range, or beyond
// the int, arrives as the nearer end; with show the field is given the number held.
int HoldFieldInt(const CWnd* dialog, int id, int lower, int upper, bool show);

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
    // Dialog units to pixels with the base units of the dialog's font (those of the default dialog
    // font before the dialog has a window).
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
    DialogBaseUnits m_baseUnits{0, 0};  // of the template's font, once the window is made
};
