// CEdit: a single- or multi-line edit control. It notifies the parent with EN_UPDATE and then
// EN_CHANGE when its text really changes (typed or set), EN_SETFOCUS and EN_KILLFOCUS with the focus.
#pragma once

#include "CWnd.h"

class CEdit : public CWnd {
public:
    CEdit() = default;

    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    void ReplaceSel(const char* text, BOOL canUndo = FALSE);
    void SetReadOnly(BOOL readOnly = TRUE);
    void SetLimitText(UINT maxChars);
    int GetLineCount() const;
};
