/*
 * Forwards the scroll bar calls to the QScrollBar behind the window and gives 0, FALSE or no
 * effect when that widget is missing.
 */
#include "CScrollBar.h"

#include <QScrollBar>

namespace {

QScrollBar* BarOf(const CScrollBar* bar) { return qobject_cast<QScrollBar*>(bar->GetWidget()); }

}  // namespace

CScrollBar* ScrollBarFromHandle(HWND hwnd) { return dynamic_cast<CScrollBar*>(CWnd::FromHandle(hwnd)); }

int CScrollBar::GetScrollPos() const
{
    QScrollBar* bar = BarOf(this);
    return bar ? bar->value() : 0;
}

int CScrollBar::SetScrollPos(int pos, BOOL)
{
    QScrollBar* bar = BarOf(this);
    if (!bar) return 0;
    const int old = bar->value();
    // Keeps valueChanged from firing for a move made by the program.
    const QSignalBlocker quiet(bar);
    // The widget limits the value to its range: with 0 to 100, 150 becomes 100.
    bar->setValue(pos);
    return old;
}

void CScrollBar::GetScrollRange(int* minPos, int* maxPos) const
{
    QScrollBar* bar = BarOf(this);
    if (minPos) *minPos = bar ? bar->minimum() : 0;
    if (maxPos) *maxPos = bar ? bar->maximum() : 0;
}

void CScrollBar::SetScrollRange(int minPos, int maxPos, BOOL)
{
    QScrollBar* bar = BarOf(this);
    if (!bar) return;
    const QSignalBlocker quiet(bar);
    // A reversed range shrinks to its minimum: 10 and 5 give 10 to 10.
    bar->setRange(minPos, std::max(minPos, maxPos));
}

BOOL CScrollBar::IsVertical() const
{
    QScrollBar* bar = BarOf(this);
    return bar && bar->orientation() == Qt::Vertical ? TRUE : FALSE;
}
