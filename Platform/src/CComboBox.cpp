/*
 * Gives a toolkit combo box the window system's list calls, as methods and as CB_ messages that
 * DefWindowProc hands to those methods. The toolkit's widget holds the items, their data and the
 * selection; nothing is cached here. Calls that change the list or the selection block the
 * widget's signals, so the program's own changes are not reported as the user's. Texts are UTF-8
 * outside and QString inside, and a missing widget or a bad index mostly gives CB_ERR.
 */
#include "CComboBox.h"

#include "DialogTemplate.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <cstring>

namespace {

QComboBox* BoxOf(const CWnd* wnd) { return qobject_cast<QComboBox*>(wnd->GetWidget()); }

// Where a sorted list takes a new text: after the texts that compare lower or equal, ignoring case.
int SortedPosition(const QComboBox* box, const QString& text)
{
    // Relies on the list being in order already, as it stops at the first greater text. With Ant,
    // bee, Cat in the list, BEE goes to index 2, after its equal.
    int at = 0;
    while (at < box->count() && box->itemText(at).compare(text, Qt::CaseInsensitive) <= 0) ++at;
    return at;
}

// The window system's search: from the item after startAfter to the end, then from the top up to
// startAfter itself.
template <typename Match>
int Search(int count, int startAfter, Match match)
{
    if (count <= 0) return CB_ERR;
    // -1 makes the first index tried 0, so a start outside the list means a search from the top.
    if (startAfter < -1 || startAfter >= count) startAfter = -1;
    for (int n = 0; n < count; ++n) {
        // With 4 items and startAfter 2 the order is 3, 0, 1, 2: each item is tried once, the
        // starting one last.
        const int i = (startAfter + 1 + n) % count;
        if (match(i)) return i;
    }
    return CB_ERR;
}

}  // namespace

int CComboBox::AddString(const char* text)
{
    QComboBox* box = BoxOf(this);
    if (!box) return CB_ERR;
    const QString t = QString::fromUtf8(text ? text : "");
    // Only here does CBS_SORT count; InsertString puts the text where it is told, even in a sorted
    // list.
    const int at = (GetStyle() & CBS_SORT) ? SortedPosition(box, t) : box->count();
    return InsertString(at, text);
}

int CComboBox::InsertString(int index, const char* text)
{
    QComboBox* box = BoxOf(this);
    if (!box) return CB_ERR;
    // An index of -1, or one past the end, appends.
    if (index < 0 || index > box->count()) index = box->count();
    const QSignalBlocker quiet(box);
    // Selection and edit text are saved before the insertion, because the toolkit selects the
    // first item added to an empty box by itself.
    const int selected = box->currentIndex();
    const QString edit = box->isEditable() ? box->currentText() : QString();
    box->insertItem(index, QString::fromUtf8(text ? text : ""));
    // Adding items selects nothing and leaves the edit field as it was.
    const int keep = selected < 0 ? -1 : (selected >= index ? selected + 1 : selected);
    // An insertion at or before the selected item moves it down by one: with 2 selected, inserting
    // at 1 gives 3, inserting at 3 leaves 2. This call may rewrite the edit field, so the saved
    // text goes back after it.
    box->setCurrentIndex(keep);
    if (box->isEditable()) box->setEditText(edit);
    return index;
}

int CComboBox::DeleteString(UINT index)
{
    QComboBox* box = BoxOf(this);
    if (!box || static_cast<int>(index) >= box->count()) return CB_ERR;
    const QSignalBlocker quiet(box);
    box->removeItem(static_cast<int>(index));
    return box->count();
}

void CComboBox::ResetContent()
{
    QComboBox* box = BoxOf(this);
    if (!box) return;
    const QSignalBlocker quiet(box);
    box->clear();
    if (box->isEditable()) box->setEditText(QString());
}

int CComboBox::GetCount() const
{
    QComboBox* box = BoxOf(this);
    return box ? box->count() : CB_ERR;
}

int CComboBox::GetCurSel() const
{
    QComboBox* box = BoxOf(this);
    return box ? box->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int index)
{
    QComboBox* box = BoxOf(this);
    if (!box) return CB_ERR;
    const QSignalBlocker quiet(box);
    // Any index outside the list, -1 included, clears the selection. The answer is CB_ERR even
    // when clearing was what the caller wanted.
    if (index < 0 || index >= box->count()) {
        box->setCurrentIndex(-1);
        if (box->isEditable()) box->setEditText(QString());
        return CB_ERR;
    }
    box->setCurrentIndex(index);
    return index;
}

int CComboBox::GetLBText(int index, CString& text) const
{
    QComboBox* box = BoxOf(this);
    if (!box || index < 0 || index >= box->count()) return CB_ERR;
    text = box->itemText(index).toUtf8().toStdString();
    // The length counts UTF-8 bytes, not characters, so a single accented letter can count as 2.
    return text.GetLength();
}

int CComboBox::GetLBText(int index, char* buffer) const
{
    CString text;
    const int n = GetLBText(index, text);
    if (n < 0 || !buffer) return n;
    // Copies the ending zero as well, so the buffer must hold GetLBTextLen plus one bytes; its
    // size is not checked. With a null buffer only the length is returned.
    std::memcpy(buffer, text.GetString(), static_cast<size_t>(n) + 1);
    return n;
}

int CComboBox::GetLBTextLen(int index) const
{
    CString text;
    return GetLBText(index, text);
}

int CComboBox::FindString(int startAfter, const char* prefix) const
{
    QComboBox* box = BoxOf(this);
    if (!box) return CB_ERR;
    const QString p = QString::fromUtf8(prefix ? prefix : "");
    return Search(box->count(), startAfter,
                  [&](int i) { return box->itemText(i).startsWith(p, Qt::CaseInsensitive); });
}

// Exact means the whole text and not just its start; case is still ignored.
int CComboBox::FindStringExact(int startAfter, const char* text) const
{
    QComboBox* box = BoxOf(this);
    if (!box) return CB_ERR;
    const QString t = QString::fromUtf8(text ? text : "");
    return Search(box->count(), startAfter,
                  [&](int i) { return box->itemText(i).compare(t, Qt::CaseInsensitive) == 0; });
}

int CComboBox::SelectString(int startAfter, const char* prefix)
{
    const int at = FindString(startAfter, prefix);
    // When nothing matches, the old selection stays.
    if (at != CB_ERR) SetCurSel(at);
    return at;
}

DWORD_PTR CComboBox::GetItemData(int index) const
{
    QComboBox* box = BoxOf(this);
    // The error comes back as a value with all bits set, which a caller cannot tell from an item
    // that stores that same value.
    if (!box || index < 0 || index >= box->count()) return static_cast<DWORD_PTR>(CB_ERR);
    // An item whose data was never set gives 0.
    return static_cast<DWORD_PTR>(box->itemData(index, Qt::UserRole).toULongLong());
}

int CComboBox::SetItemData(int index, DWORD_PTR data)
{
    QComboBox* box = BoxOf(this);
    if (!box || index < 0 || index >= box->count()) return CB_ERR;
    // Stored as a 64-bit number, so a pointer passed as data comes back whole.
    box->setItemData(index, QVariant::fromValue(static_cast<qulonglong>(data)), Qt::UserRole);
    return 0;
}

LRESULT CComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto* text = reinterpret_cast<const char*>(lParam);
    // Goes through a signed type of pointer width so that a wParam of -1 arrives as -1, which the
    // methods take as append, clear or search from the top.
    const int index = static_cast<int>(static_cast<intptr_t>(wParam));
    switch (message) {
        case CB_ADDSTRING: return AddString(text);
        case CB_INSERTSTRING: return InsertString(index, text);
        case CB_DELETESTRING: return DeleteString(static_cast<UINT>(wParam));
        case CB_RESETCONTENT: ResetContent(); return 0;
        case CB_GETCOUNT: return GetCount();
        case CB_GETCURSEL: return GetCurSel();
        case CB_SETCURSEL: return SetCurSel(index);
        case CB_GETLBTEXT: return GetLBText(index, reinterpret_cast<char*>(lParam));
        case CB_GETLBTEXTLEN: return GetLBTextLen(index);
        case CB_FINDSTRING: return FindString(index, text);
        case CB_FINDSTRINGEXACT: return FindStringExact(index, text);
        case CB_SELECTSTRING: return SelectString(index, text);
        case CB_GETITEMDATA: return static_cast<LRESULT>(GetItemData(index));
        case CB_SETITEMDATA: return SetItemData(index, static_cast<DWORD_PTR>(lParam));
        default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
