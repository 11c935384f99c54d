// CListBox: a list of texts; a user's choice notifies the parent with LBN_SELCHANGE, a double click
// with LBN_DBLCLK; SetCurSel notifies nothing.
#pragma once

#include "CWnd.h"

constexpr int LB_ERR = -1;

class CListBox : public CWnd {
public:
    CListBox() = default;

    int AddString(const char* text);
    int InsertString(int index, const char* text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int GetText(int index, CString& text) const;
    int GetTextLen(int index) const;
    int FindString(int startAfter, const char* prefix) const;
    int FindStringExact(int startAfter, const char* text) const;
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    int GetTopIndex() const;
    int SetTopIndex(int index);
};
