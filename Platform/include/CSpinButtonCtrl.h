// CSpinButtonCtrl: an up-down control beside a buddy edit box. Each arrow step asks the parent
// first (WM_NOTIFY UDN_DELTAPOS; a non-zero answer refuses it), then moves the position by one
// within the range (clamped, or wrapped with UDS_WRAP), writes it into the buddy (UDS_SETBUDDYINT)
// and sends the parent WM_VSCROLL (WM_HSCROLL with UDS_HORZ) SB_THUMBPOSITION and SB_ENDSCROLL.
// Only its own steps are clamped: a number typed into the buddy stays as typed until the next step.
#pragma once

#include "CWnd.h"

class CSpinButtonCtrl : public CWnd {
public:
    CSpinButtonCtrl() = default;

    void SetRange(short lower, short upper);
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    // The position (from the buddy's number with UDS_SETBUDDYINT), clamped to the range.
    int GetPos() const;
    int GetPos32(BOOL* error = nullptr) const;
    int SetPos(int pos);
    int SetPos32(int pos);
    CWnd* SetBuddy(CWnd* buddy);
    CWnd* GetBuddy() const;
    // One step as the arrows make it (+1 up or right).
    void Step(int direction);

private:
    int m_lower = 100;  // the window system's default range runs from 100 down to 0
    int m_upper = 0;
    int m_pos = 0;
    HWND m_buddy = nullptr;
    friend struct SpinAccess;
};
