// CWnd's dialog-item helpers: numbers, texts and check states of direct child controls by id.
#include "CButton.h"
#include "CWnd.h"
#include "DialogControls.h"
#include "WindowInternal.h"

#include <climits>
#include <cstring>
#include <string>

// Reads and writes child controls through GetDlgItem, so an id with no matching child gives zero
// or empty text, or is ignored. Numbers travel as control text: GetDlgItemInt parses it here, and
// SetDlgItemInt formats it. Parsing skips leading blanks and stops at the first non-digit, so
// "12ab" yields 12, while "-5" fails when unsigned.
bool ParseDialogInt(const std::string& text, bool signedValue, long long* value)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (signedValue && i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    const size_t digitsStart = i;
    long long n = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        n = n * 10 + (text[i] - '0');
        // Checked per digit, so a long digit string cannot overflow n.
        if (n > 0xFFFFFFFFll) return false;
        ++i;
    }
    if (i == digitsStart) return false;
    if (negative) n = -n;
    if (signedValue ? (n < INT_MIN || n > INT_MAX) : n > UINT_MAX) return false;
    if (value) *value = n;
    return true;
}

UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL signedValue) const
{
    // Cleared first so both early returns report failure; a returned 0 alone could also be a
    // parsed zero.
    if (translated) *translated = FALSE;
    CWnd* item = GetDlgItem(id);
    if (!item) return 0;
    long long value = 0;
    if (!ParseDialogInt(item->GetWindowText().Str(), signedValue != FALSE, &value)) return 0;
    if (translated) *translated = TRUE;
    // A negative result wraps: -1 returns 0xFFFFFFFF, and casting back to int recovers it.
    return static_cast<UINT>(value);
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL signedValue)
{
    // 0xFFFFFFFF becomes "-1" when signed, "4294967295" otherwise.
    const std::string text = signedValue ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    SetDlgItemText(id, text.c_str());
}

int CWnd::GetDlgItemText(int id, CString& text) const
{
    CWnd* item = GetDlgItem(id);
    text = item ? item->GetWindowText() : CString();
    return text.GetLength();
}

int CWnd::GetDlgItemText(int id, char* buffer, int size) const
{
    if (!buffer || size <= 0) return 0;
    CString text;
    GetDlgItemText(id, text);
    // Cut on a whole character so the copy stays valid UTF-8.
    int n = std::min(text.GetLength(), size - 1);
    while (n > 0 && n < text.GetLength() && (static_cast<unsigned char>(text.GetAt(n)) & 0xC0) == 0x80) --n;
    // With size 2 and a two-byte first character, n has dropped from 1 to 0, leaving an empty
    // string.
    std::memcpy(buffer, text.GetString(), static_cast<size_t>(n));
    buffer[n] = '\0';
    return n;
}

void CWnd::SetDlgItemText(int id, const char* text)
{
    if (CWnd* item = GetDlgItem(id)) item->SetWindowText(text);
}

void CWnd::CheckDlgButton(int id, UINT check)
{
    if (auto* button = dynamic_cast<CButton*>(GetDlgItem(id))) button->SetCheck(static_cast<int>(check));
}

UINT CWnd::IsDlgButtonChecked(int id) const
{
    auto* button = dynamic_cast<CButton*>(GetDlgItem(id));
    // A missing or non-button control reads the same as an unchecked one.
    return button ? static_cast<UINT>(button->GetCheck()) : 0u;
}

// Both ends are included; a checkId outside the range unchecks every button in it.
void CWnd::CheckRadioButton(int firstId, int lastId, int checkId)
{
    for (int id = firstId; id <= lastId; ++id)
        if (auto* button = dynamic_cast<CButton*>(GetDlgItem(id)))
            button->SetCheck(id == checkId ? BST_CHECKED : BST_UNCHECKED);
}
