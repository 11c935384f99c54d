// CSpinButtonCtrl: an up-down control beside a buddy edit box. Each arrow step asks the parent
// first (WM_NOTIFY UDN_DELTAPOS; a non-zero answer refuses it), then moves the position by one
// within the range (clamped, or wrapped with UDS_WRAP), writes it into the buddy (UDS_SETBUDDYINT)
// and sends the parent WM_VSCROLL (WM_HSCROLL with UDS_HORZ) SB_THUMBPOSITION and SB_ENDSCROLL.
// A number typed into the buddy is held to the typed range (the arrows' range unless a page takes
// typed numbers beyond it) when it is read through GetSpinFieldInt and when the user leaves the
// buddy, which then shows the number that is used.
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
    // The range typed numbers are held to, for a buddy whose page takes typed numbers beyond the
    // arrows' reach; until it is set, the arrows' own range.
    void SetTypedRange(int lower, int upper);
    void GetTypedRange(int& lower, int& upper) const;
    // The buddy's number held to the typed range (a number beyond the int reads as the nearer
    // end; text that is no number reads 0 before it is held). With show, a buddy whose text
    // differs from the held number is given it; a buddy of another format than whole numbers
    // (no UDS_SETBUDDYINT: the page reads its text itself) only when its number lies beyond the
    // range.
    int HoldBuddy(bool show);
    // For a buddy whose number names a direction that repeats every turn (a line's, say): a typed
    // number beyond the typed range is brought into it by whole turns instead of being held to
    // its nearer end (with a range 1 .. 180 and a turn of 180, -30 is 150 and 200 is 20). The
    // range must span a whole turn.
    void SetTypedTurn(int turn);

private:
    int m_lower = 100;  // the window system's default range runs from 100 down to 0
    int m_upper = 0;
    int m_pos = 0;
    HWND m_buddy = nullptr;
    bool m_typedRangeSet = false;
    int m_typedLower = 0;
    int m_typedUpper = 0;
    int m_typedTurn = 0;
    friend struct SpinAccess;
};

// The one rule by which a number field holds what is typed into it, the buddy of an up-down control
// and a field without arrows alike: field's text read as a signed whole number ("12abc" reads 12,
// text that is no number reads 0), a number beyond the int counting as the int's nearer end, then
// held to lower .. upper (or, with turn, brought into it by whole turns). With show, a field whose
// text differs from the held number is given it. The held number.
int HoldTypedNumber(CWnd* field, int lower, int upper, bool show, int turn = 0);
