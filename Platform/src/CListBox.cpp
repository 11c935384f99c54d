/*
 * Puts the list box calls on top of a QListWidget, which is the only store of rows, texts,
 * selection and item data. Each method looks the widget up through ListOf and gives LB_ERR or a
 * neutral result when there is none. Adding, deleting and selecting run with the widget's signals
 * blocked, so slots connected to it don't take a change by the program for one by the user. Both
 * find methods share one wrapping search.
 */
#include "CListBox.h"

#include "DialogTemplate.h"

#include <QListWidget>
#include <QSignalBlocker>

namespace {

QListWidget* ListOf(const CWnd* wnd) { return qobject_cast<QListWidget*>(wnd->GetWidget()); }

// Tests each row once, beginning after startAfter and wrapping round, so the start row itself
// comes last: with 5 rows and startAfter 3 the order is 4, 0, 1, 2, 3.
template <typename Match>
int Search(int count, int startAfter, Match match)
{
    if (count <= 0) return LB_ERR;
    // A start outside the list counts as -1, which makes row 0 the first one tested and keeps the
    // modulus operand from going negative.
    if (startAfter < -1 || startAfter >= count) startAfter = -1;
    for (int n = 0; n < count; ++n) {
        const int i = (startAfter + 1 + n) % count;
        if (match(i)) return i;
    }
    return LB_ERR;
}

}  // namespace

int CListBox::AddString(const char* text)
{
    QListWidget* list = ListOf(this);
    if (!list) return LB_ERR;
    const QString t = QString::fromUtf8(text ? text : "");
    int at = list->count();
    // The scan stops at the first row greater than the new text, so equal texts keep their order
    // of arrival. It relies on the rows being sorted already; InsertString puts a row where it is
    // told, whatever the style.
    if (GetStyle() & LBS_SORT) {
        at = 0;
        while (at < list->count() && list->item(at)->text().compare(t, Qt::CaseInsensitive) <= 0) ++at;
    }
    return InsertString(at, text);
}

int CListBox::InsertString(int index, const char* text)
{
    QListWidget* list = ListOf(this);
    if (!list) return LB_ERR;
    // A negative or too large index appends; the caller learns the real place from the return
    // value.
    if (index < 0 || index > list->count()) index = list->count();
    const QSignalBlocker quiet(list);
    const int selected = list->currentRow();
    list->insertItem(index, QString::fromUtf8(text ? text : ""));
    // The selection follows its row: with row 2 selected, inserting at 1 gives 3, inserting at 3
    // leaves 2.
    const int keep = selected < 0 ? -1 : (selected >= index ? selected + 1 : selected);
    list->setCurrentRow(keep);
    if (keep < 0) list->clearSelection();
    return index;
}

int CListBox::DeleteString(UINT index)
{
    QListWidget* list = ListOf(this);
    if (!list || static_cast<int>(index) >= list->count()) return LB_ERR;
    const QSignalBlocker quiet(list);
    // takeItem hands the item over to the caller, so it must be deleted here.
    delete list->takeItem(static_cast<int>(index));
    return list->count();
}

void CListBox::ResetContent()
{
    QListWidget* list = ListOf(this);
    if (!list) return;
    const QSignalBlocker quiet(list);
    list->clear();
}

int CListBox::GetCount() const
{
    QListWidget* list = ListOf(this);
    return list ? list->count() : LB_ERR;
}

int CListBox::GetCurSel() const
{
    QListWidget* list = ListOf(this);
    if (!list) return LB_ERR;
    const int row = list->currentRow();
    // A row can be current without being selected, and that counts as no selection. The row test
    // comes first because item(-1) is null.
    return row >= 0 && list->item(row)->isSelected() ? row : LB_ERR;
}

int CListBox::SetCurSel(int index)
{
    QListWidget* list = ListOf(this);
    if (!list) return LB_ERR;
    const QSignalBlocker quiet(list);
    if (index < 0 || index >= list->count()) {
        list->setCurrentRow(-1);
        list->clearSelection();
        // Every index out of range clears the selection, but only -1, the regular way to ask for
        // that, reports success.
        return index == -1 ? 0 : LB_ERR;
    }
    list->setCurrentRow(index);
    return index;
}

int CListBox::GetText(int index, CString& text) const
{
    QListWidget* list = ListOf(this);
    if (!list || index < 0 || index >= list->count()) return LB_ERR;
    text = list->item(index)->text().toUtf8().toStdString();
    return text.GetLength();
}

// Goes through GetText, so that the length and the error result agree with it.
int CListBox::GetTextLen(int index) const
{
    CString text;
    return GetText(index, text);
}

int CListBox::FindString(int startAfter, const char* prefix) const
{
    QListWidget* list = ListOf(this);
    if (!list) return LB_ERR;
    const QString p = QString::fromUtf8(prefix ? prefix : "");
    return Search(list->count(), startAfter,
                  [&](int i) { return list->item(i)->text().startsWith(p, Qt::CaseInsensitive); });
}

int CListBox::FindStringExact(int startAfter, const char* text) const
{
    QListWidget* list = ListOf(this);
    if (!list) return LB_ERR;
    const QString t = QString::fromUtf8(text ? text : "");
    return Search(list->count(), startAfter, [&](int i) {
        return list->item(i)->text().compare(t, Qt::CaseInsensitive) == 0;
    });
}

DWORD_PTR CListBox::GetItemData(int index) const
{
    QListWidget* list = ListOf(this);
    if (!list || index < 0 || index >= list->count()) return static_cast<DWORD_PTR>(LB_ERR);
    // A row whose data was never set reads as 0, since an empty QVariant converts to 0.
    return static_cast<DWORD_PTR>(list->item(index)->data(Qt::UserRole).toULongLong());
}

int CListBox::SetItemData(int index, DWORD_PTR data)
{
    QListWidget* list = ListOf(this);
    if (!list || index < 0 || index >= list->count()) return LB_ERR;
    list->item(index)->setData(Qt::UserRole, QVariant::fromValue(static_cast<qulonglong>(data)));
    return 0;
}

int CListBox::GetTopIndex() const
{
    QListWidget* list = ListOf(this);
    if (!list) return 0;
    // itemAt finds nothing in an empty list and row then gives -1, which is reported as 0.
    const int row = list->row(list->itemAt(0, 0));
    return row < 0 ? 0 : row;
}

int CListBox::SetTopIndex(int index)
{
    QListWidget* list = ListOf(this);
    if (!list || index < 0 || index >= list->count()) return LB_ERR;
    // The last rows reach the top only as far as the scroll range allows, so GetTopIndex may then
    // give a smaller row.
    list->scrollToItem(list->item(index), QAbstractItemView::PositionAtTop);
    return 0;
}
