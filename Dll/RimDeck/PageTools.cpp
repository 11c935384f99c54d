/*
 * Looks up dialog controls by id and sets or reads them, and passes a page's edits up to its frame
 * dialog. A missing dialog or control, or one of another class, makes a setter do nothing and a
 * reader return its default. SaturatedInt stands apart and converts doubles.
 */
#include "PageTools.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "CButton.h"
#include "CScrollBar.h"
#include "CSpinButtonCtrl.h"
#include "DllMessages.h"
#include "WinMessages.h"

void NotifyFrameDialog(CWnd* page)
{
    CWnd* container = page ? page->GetParent() : nullptr;
    CWnd* frame = container ? container->GetParent() : nullptr;
    // SendMessage returns after the frame dialog has handled the notice, so its reaction is
    // finished when the page continues.
    if (frame) frame->SendMessage(WM_FROM_SUBDIALOG, 1, 0);
}

void CheckOneOf(CWnd* dialog, std::initializer_list<int> ids, int id)
{
    if (!dialog) return;
    for (int each : ids) dialog->CheckDlgButton(each, each == id ? BST_CHECKED : BST_UNCHECKED);
}

int CheckedValue(const CWnd* dialog, std::initializer_list<std::pair<int, int>> pairs, int fallback)
{
    if (!dialog) return fallback;
    for (const auto& [id, value] : pairs)
        if (dialog->IsDlgButtonChecked(id)) return value;
    return fallback;
}

void SetSpinner(CWnd* dialog, int id, int low, int high, int position)
{
    auto* spin = dialog ? dynamic_cast<CSpinButtonCtrl*>(dialog->GetDlgItem(id)) : nullptr;
    if (!spin) return;
    spin->SetRange32(low, high);
    spin->SetPos32(position);
}

void SetBar(CWnd* dialog, int id, int low, int high, int position)
{
    auto* bar = dialog ? dynamic_cast<CScrollBar*>(dialog->GetDlgItem(id)) : nullptr;
    if (!bar) return;
    // No redraw here; the position call below repaints once for both changes. The clamp needs low
    // <= high.
    bar->SetScrollRange(low, high, FALSE);
    bar->SetScrollPos(std::clamp(position, low, high), TRUE);
}

int BarPosition(const CWnd* dialog, int id)
{
    auto* bar = dialog ? dynamic_cast<CScrollBar*>(dialog->GetDlgItem(id)) : nullptr;
    return bar ? bar->GetScrollPos() : 0;
}

void EnableItem(CWnd* dialog, int id, bool enable)
{
    CWnd* item = dialog ? dialog->GetDlgItem(id) : nullptr;
    // Compares first, so EnableWindow runs on a real change only.
    if (item && (item->IsWindowEnabled() != FALSE) != enable)
        item->EnableWindow(enable ? TRUE : FALSE);
}

int SaturatedInt(double value)
{
    // NaN fails both limit comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT_MAX;
    if (value <= -2147483648.0) return INT_MIN;
    return static_cast<int>(value);
}
