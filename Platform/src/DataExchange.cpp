// Dialog data exchange for whole numbers: the values a dialog keeps in members are written to its
// edit controls when it opens and read back, checked, when OK is pressed; and the reading of an
// edit whose up-down control gives it a range.
#include "CDialog.h"
#include "CEdit.h"
#include "CSpinButtonCtrl.h"
#include "WindowInternal.h"

#include <QWidget>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

namespace {

// A whole number with nothing but blanks around it.
bool ReadWholeNumber(CWnd* dialog, int id, bool signedValue, long long* value)
{
    CWnd* item = dialog->GetDlgItem(id);
    if (!item) return false;
    const std::string text = item->GetWindowText().Str();
    long long n = 0;
    if (!ParseDialogInt(text, signedValue, &n)) return false;
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && text[i] == '-') ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i != text.size()) return false;
    *value = n;
    return true;
}

void Refuse(CDataExchange* dx, const char* text)
{
    dx->m_pDlgWnd->MessageBox(text, nullptr, MB_OK | MB_ICONWARNING);
    dx->Fail();
}

}  // namespace

void CDataExchange::Fail()
{
    m_bFailed = true;
    if (CWnd* item = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(m_idLastControl) : nullptr) {
        item->SetFocus();
        if (auto* edit = dynamic_cast<CEdit*>(item)) edit->SetSel(0, -1);
    }
}

void DDX_Text(CDataExchange* dx, int id, int& value)
{
    if (dx->m_bFailed) return;
    dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        dx->m_pDlgWnd->SetDlgItemInt(id, static_cast<UINT>(value), TRUE);
        return;
    }
    long long n = 0;
    if (!ReadWholeNumber(dx->m_pDlgWnd, id, true, &n)) return Refuse(dx, "整数を入力してください。");
    value = static_cast<int>(n);
}

void DDX_Text(CDataExchange* dx, int id, unsigned int& value)
{
    if (dx->m_bFailed) return;
    dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        dx->m_pDlgWnd->SetDlgItemInt(id, value, FALSE);
        return;
    }
    long long n = 0;
    if (!ReadWholeNumber(dx->m_pDlgWnd, id, false, &n)) return Refuse(dx, "正の整数を入力してください。");
    value = static_cast<unsigned int>(n);
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue)
{
    if (dx->m_bFailed || !dx->m_bSaveAndValidate) return;
    if (value >= minValue && value <= maxValue) return;
    char text[128];
    std::snprintf(text, sizeof text, "%d から %d までの整数を入力してください。", minValue, maxValue);
    Refuse(dx, text);
}

void DDV_MinMaxUInt(CDataExchange* dx, unsigned int value, unsigned int minValue, unsigned int maxValue)
{
    if (dx->m_bFailed || !dx->m_bSaveAndValidate) return;
    if (value >= minValue && value <= maxValue) return;
    char text[128];
    std::snprintf(text, sizeof text, "%u から %u までの整数を入力してください。", minValue, maxValue);
    Refuse(dx, text);
}

CSpinButtonCtrl* GetBuddySpin(const CWnd* dialog, int id)
{
    CWnd* item = dialog ? dialog->GetDlgItem(id) : nullptr;
    QWidget* widget = item ? item->GetWidget() : nullptr;
    QWidget* parent = widget ? widget->parentWidget() : nullptr;
    if (!parent) return nullptr;
    for (QObject* child : parent->children()) {
        if (!child->isWidgetType()) continue;
        auto* spin = dynamic_cast<CSpinButtonCtrl*>(CWnd::FromWidget(static_cast<QWidget*>(child)));
        if (spin && spin->GetBuddy() == item) return spin;
    }
    return nullptr;
}

int GetSpinFieldInt(const CWnd* dialog, int id)
{
    if (!dialog) return 0;
    CSpinButtonCtrl* spin = GetBuddySpin(dialog, id);
    if (!spin) return static_cast<int>(dialog->GetDlgItemInt(id, nullptr, TRUE));
    // A field the user has left shows the number that is used, not the one typed beyond the
    // range; one still being typed in is left alone until the user leaves it.
    CWnd* item = dialog->GetDlgItem(id);
    QWidget* field = item ? item->GetWidget() : nullptr;
    return spin->HoldBuddy(field && field->window()->focusWidget() != field);
}
