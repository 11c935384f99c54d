/*
 * Finds controls by id and sends them the clicks and keys of a user, and records what windows and
 * modal dialogs receive. Most helpers look the control up afresh through one search and do nothing
 * when it is not found, so a test has to check the result itself. Input to a control goes straight
 * to its widget, except in TypeKey, which sends it to the window holding the keyboard. The
 * recording classes hook in for as long as they live.
 */
#include "DialogDriver.h"

#include "../src/WindowInternal.h"
#include "Gdi.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include <cstring>
#include <vector>

namespace {

// Level by level, so that a window's own control wins over a control of the same id on one of its
// pages (as the window's own GetDlgItem finds it), whichever comes first in the child order.
CWnd* Search(QWidget* root, int id)
{
    // The root itself is never a match. A page with the wanted id is not returned either, but its
    // children go into the next level; separate windows such as popups are not entered.
    std::vector<QWidget*> level{root};
    while (!level.empty()) {
        std::vector<QWidget*> next;
        for (QWidget* widget : level)
            for (QObject* child : widget->children()) {
                if (!child->isWidgetType()) continue;
                QWidget* w = static_cast<QWidget*>(child);
                if (w->isWindow()) continue;
                CWnd* wnd = CWnd::FromWidget(w);
                if (wnd && wnd->GetDlgCtrlID() == id && !dynamic_cast<CDialog*>(wnd)) return wnd;
                next.push_back(w);
            }
        level.swap(next);
    }
    return nullptr;
}

Qt::KeyboardModifiers ModifiersOf(UINT flags)
{
    Qt::KeyboardModifiers m;
    if (flags & MK_SHIFT) m |= Qt::ShiftModifier;
    if (flags & MK_CONTROL) m |= Qt::ControlModifier;
    return m;
}

// Null for a missing control as well as for one without a widget.
QWidget* Required(CWnd* parent, int id)
{
    CWnd* control = FindControl(parent, id);
    return control ? control->GetWidget() : nullptr;
}

}  // namespace

CWnd* FindControl(CWnd* parent, int id)
{
    if (!parent || !parent->GetWidget()) return nullptr;
    return Search(parent->GetWidget(), id);
}

void ProcessEvents()
{
    QCoreApplication::processEvents();
    // Processing events leaves widgets marked for later deletion alive, so these deletions are
    // sent explicitly. After this call such widgets are gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Row by row from the top left. In a client area 200 pixels wide, the pixel at (3, 2) is entry 2 *
// 200 + 3 = 403. Empty when there is no window or no device context.
std::vector<COLORREF> ClientPixels(CWnd* window)
{
    std::vector<COLORREF> pixels;
    if (!window) return pixels;
    RECT r;
    window->GetClientRect(&r);
    CDC* dc = window->GetDC();
    if (!dc) return pixels;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) pixels.push_back(dc->GetPixel(x, y));
    window->ReleaseDC(dc);
    return pixels;
}

// The widget gets the click directly, without a hit test, so this works even where another control
// covers it.
void ClickControl(CWnd* parent, int id)
{
    QWidget* w = Required(parent, id);
    if (!w) return;
    const QPoint centre = w->rect().center();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, centre);
}

void FocusControl(CWnd* parent, int id)
{
    QWidget* w = Required(parent, id);
    if (!w) return;
    w->window()->activateWindow();
    w->setFocus(Qt::TabFocusReason);
}

void TypeInto(CWnd* parent, int id, const char* text)
{
    QWidget* w = Required(parent, id);
    if (!w) return;
    FocusControl(parent, id);
    // Keys have to go to the part that edits the text: the focus proxy if there is one, or the
    // line edit of an editable drop-down box.
    QWidget* target = w->focusProxy() ? w->focusProxy() : w;
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit()) target = combo->lineEdit();
    // Selects the old text, so that the first character typed replaces it.
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(target, QString::fromUtf8(text ? text : ""));
}

void PressKey(CWnd* window, UINT vk, UINT keyFlags)
{
    if (!window || !window->GetWidget()) return;
    QWidget* top = window->GetWidget()->window();
    QWidget* target = QApplication::focusWidget();
    // If the focus is in another window, the key goes to the widget that last had it in this one,
    // and failing that to the window's own widget.
    if (!target || target->window() != top) target = top->focusWidget();
    if (!target) target = window->GetWidget();
    int key = QtKeyFromVirtualKey(vk);
    const Qt::KeyboardModifiers modifiers = ModifiersOf(keyFlags);
    // The toolkit reports Shift+Tab as a key of its own, so a plain Tab with Shift would not stand
    // for what a keyboard sends.
    if (vk == VK_TAB && (keyFlags & MK_SHIFT)) key = Qt::Key_Backtab;
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

void TypeKey(CWnd* window, UINT vk, UINT keyFlags)
{
    // The window argument is only a fallback. An open popup that holds the keyboard gets the key,
    // as it would from a person.
    QWindow* target = QGuiApplication::focusWindow();
    if (!target && window && window->GetWidget()) target = window->GetWidget()->window()->windowHandle();
    if (!target) return;
    int key = QtKeyFromVirtualKey(vk);
    if (vk == VK_TAB && (keyFlags & MK_SHIFT)) key = Qt::Key_Backtab;
    QTest::keyClick(target, static_cast<Qt::Key>(key), ModifiersOf(keyFlags));
    ProcessEvents();
}

void ScrollControl(CWnd* parent, int id, UINT code)
{
    auto* bar = qobject_cast<QScrollBar*>(Required(parent, id));
    if (!bar) return;
    FocusControl(parent, id);
    const bool vertical = bar->orientation() == Qt::Vertical;
    Qt::Key key = Qt::Key_unknown;
    switch (code) {
        case SB_LINEUP: key = vertical ? Qt::Key_Up : Qt::Key_Left; break;
        case SB_LINEDOWN: key = vertical ? Qt::Key_Down : Qt::Key_Right; break;
        case SB_PAGEUP: key = Qt::Key_PageUp; break;
        case SB_PAGEDOWN: key = Qt::Key_PageDown; break;
        case SB_TOP: key = Qt::Key_Home; break;
        case SB_BOTTOM: key = Qt::Key_End; break;
        // Codes without a key, such as thumb positions, send nothing, though the bar has the focus
        // by then.
        default: return;
    }
    QTest::keyClick(bar, key);
}

void SelectItem(CWnd* parent, int id, int index)
{
    QWidget* w = Required(parent, id);
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        QListWidgetItem* item = list->item(index);
        if (!item) return;
        // The item's rectangle is only useful for a click once the item is inside the viewport.
        list->scrollToItem(item);
        const QRect r = list->visualItemRect(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (index < 0 || index >= combo->count()) return;
        FocusControl(parent, id);
        // The list's keys walk the items as a person would: to the top, then down.
        for (int i = 0; i < combo->count(); ++i) QTest::keyClick(combo, Qt::Key_Up);
        if (combo->currentIndex() != 0) QTest::keyClick(combo, Qt::Key_Down);
        while (combo->currentIndex() < index) {
            const int before = combo->currentIndex();
            QTest::keyClick(combo, Qt::Key_Down);
            // Stops when a key no longer moves the selection; otherwise the loop would never end.
            if (combo->currentIndex() == before) break;
        }
    }
}

RecordingHost::RecordingHost(std::set<UINT> textMessages) : m_textMessages(std::move(textMessages))
{
    CreatePlainWindow(nullptr, RECT{0, 0, 200, 150}, "host");
}

// Destroyed here, while the message list and the override of WindowProc still exist for the last
// messages.
RecordingHost::~RecordingHost() { DestroyWindow(); }

std::vector<RecordingHost::Record> RecordingHost::Of(UINT message) const
{
    std::vector<Record> out;
    for (const Record& r : m_received)
        if (r.message == message) out.push_back(r);
    return out;
}

LRESULT RecordingHost::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    Record record{message, wParam, lParam, std::string()};
    // For the listed messages wParam is taken as the buffer size and lParam as the text, so only
    // messages of that form may be listed. A size of 8 reads at most 7 characters. The text is
    // copied at once, as the buffer belongs to the sender.
    if (m_textMessages.count(message) && lParam && wParam > 0) {
        const char* text = reinterpret_cast<const char*>(lParam);
        record.text.assign(text, strnlen(text, static_cast<size_t>(wParam) - 1));
    }
    // Recorded before the base class handles it, so messages sent during the handling come later
    // in the list.
    m_received.push_back(record);
    return CWnd::WindowProc(message, wParam, lParam);
}

ModalScript::ModalScript()
{
    SetModalDialogHook([this](CDialog& dialog) {
        m_runs.push_back(dialog.m_nIDHelp);
        if (m_answers.empty()) return IDCANCEL;
        // The answer leaves the queue before it runs, so a dialog that it opens in turn takes the
        // next answer and not the same one. With no answer left the dialog is cancelled.
        std::function<int(CDialog&)> answer = std::move(m_answers.front());
        m_answers.pop_front();
        return answer(dialog);
    });
}

ModalScript::~ModalScript() { SetModalDialogHook(nullptr); }
