#include "WindowInternal.h"

#include "MinimiseRequests.h"

#include "CWinApp.h"
#include "CWnd.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// How far apart the window system's word on the windows of one minimise may come: it tells of
// each window on its own, in the order the window manager took them, and the program may only read
// them a pump of the busy mode later.
constexpr auto kTogether = std::chrono::milliseconds(1000);

// A window manager may offer to minimise a modal window all the same (openbox does, whatever the
// window asks for), and takes the windows it belongs to off the screen with it: the program would
// be gone with only the window manager to bring it back. A modal window minimised comes straight
// back, and every window of the program that the same minimise took along with it: the windows it
// belongs to, and the others the window manager keeps with them.
//
// A tool window (a modeless window that belongs to another, such as the combine window) is
// taken off the screen by such a window manager with the window it belongs to, and nothing would
// bring either back: a tool window that a person minimises comes back the same way, with the
// windows it took along. The window a person minimised is the one the request was aimed at (a task
// bar's or another program's, seen on its way to the window manager); where none was seen (the
// window manager's own minimise box, which gives its window the keyboard first), the window that
// had the keyboard when the window manager began. A window that went along with another (the tool
// windows of a main window that a person minimised) stays minimised with it.
//
// One filter for the whole program, so that every modal window counts: the program's modal
// dialogs, message boxes, the toolkit's file and colour dialogs and the box of the busy mode.
class ModalStaysShown : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate && object->isWidgetType() &&
            static_cast<QWidget*>(object)->isWindow())
            m_lastActive = static_cast<QWidget*>(object);
        if (event->type() != QEvent::WindowStateChange || !object->isWidgetType()) return false;
        auto* window = static_cast<QWidget*>(object);
        if (!window->isWindow() || !(window->windowState() & Qt::WindowMinimized) ||
            (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized))
            return false;
        Minimised(window);
        return false;
    }

private:
    // A window of the program that went to an icon a moment ago, and whether it was a modal window
    // then (a window that has gone since still tells when it went).
    struct Iconified {
        QPointer<QWidget> window;
        Clock::time_point at;
        bool modal;
    };

    static bool IsModal(const QWidget* window) { return window->isModal() && window->isVisible(); }

    void Minimised(QWidget* window)
    {
        const Clock::time_point now = Clock::now();
        std::erase_if(m_iconified, [now](const Iconified& i) { return now - i.at > kTogether; });
        // The first window of a minimise: none that went a moment ago is still minimised.
        const bool first = std::none_of(m_iconified.begin(), m_iconified.end(), [window](const Iconified& i) {
            return i.window && i.window != window && (i.window->windowState() & Qt::WindowMinimized);
        });
        if (first) {
            // The window a person minimised: the one a request was aimed at, else the one with
            // the keyboard as the minimise began.
            QWidget* aimedAt = m_requests.TakeAimedAt();
            QWidget* active = QApplication::activeWindow();
            m_minimisedByPerson = aimedAt ? aimedAt : active ? active : m_lastActive.data();
        }
        const bool modal = IsModal(window);
        m_iconified.push_back({window, now, modal});
        // A window minimised on its own (by a person, or once the modal window had gone) stays so.
        if (!modal && !ModalMinimisedLately() && !ToolWindowTookOwnerAlong()) return;
        if (m_restorePending) return;
        m_restorePending = true;
        // Once the window system has finished telling of the change.
        QMetaObject::invokeMethod(this, &ModalStaysShown::Restore, Qt::QueuedConnection);
    }

    // A modal window that the window manager minimised a moment ago is still up: a window of the
    // program minimised now went with it.
    bool ModalMinimisedLately() const
    {
        return std::any_of(m_iconified.begin(), m_iconified.end(),
                           [](const Iconified& i) { return i.modal && i.window && IsModal(i.window); });
    }

    bool MinimisedLately(const QWidget* window) const
    {
        return std::any_of(m_iconified.begin(), m_iconified.end(),
                           [window](const Iconified& i) { return i.window && i.window == window; });
    }

    // The windows a window belongs to: its parent's and the one the window system keeps it in
    // front of.
    static std::vector<QWidget*> OwnersOf(const QWidget* window)
    {
        std::vector<QWidget*> out;
        if (window->parentWidget()) out.push_back(window->parentWidget()->window());
        const QWindow* handle = window->windowHandle();
        if (const QWindow* transient = handle ? handle->transientParent() : nullptr)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->windowHandle() == transient) out.push_back(w);
        return out;
    }

    // The window a person minimised a moment ago is a tool window, and a window it belongs to went
    // with it.
    bool ToolWindowTookOwnerAlong() const
    {
        const QWidget* minimised = m_minimisedByPerson.data();
        if (!minimised || !MinimisedLately(minimised)) return false;
        for (const QWidget* owner : OwnersOf(minimised))
            if (owner != minimised && MinimisedLately(owner)) return true;
        return false;
    }

    // The windows a modal window belongs to, and the program's main window (which a window manager
    // takes along as well).
    static void AddOwners(QWidget* modal, std::vector<QWidget*>& out)
    {
        for (QWidget* owner : OwnersOf(modal)) out.push_back(owner);
        if (CWnd* main = AfxGetMainWnd(); main && main->GetWidget())
            out.push_back(main->GetWidget()->window());
    }

    static void Unminimise(QWidget* window)
    {
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
    }

    void Restore()
    {
        m_restorePending = false;
        std::vector<QWidget*> modals, others;
        for (const Iconified& i : m_iconified) {
            if (!i.window) continue;
            if (!i.modal) {
                others.push_back(i.window);
                continue;
            }
            AddOwners(i.window, others);
            // A modal window that ended meanwhile stays closed; what it took along comes back.
            if (IsModal(i.window)) modals.push_back(i.window);
        }
        for (QWidget* w : others)
            if (std::find(modals.begin(), modals.end(), w) == modals.end() && w->isVisible() &&
                (w->windowState() & Qt::WindowMinimized))
                Unminimise(w);
        for (QWidget* m : modals)
            if (m->windowState() & Qt::WindowMinimized) Unminimise(m);
        // The one in front, the last one opened, takes the keyboard back; else the tool window
        // the person minimised.
        QWidget* front = QApplication::activeModalWidget();
        if (!front) front = m_minimisedByPerson.data();
        if (front && front->isVisible()) {
            front->raise();
            front->activateWindow();
        }
    }

    MinimiseRequests m_requests;
    std::vector<Iconified> m_iconified;
    bool m_restorePending = false;
    // The window that last had the keyboard, and the one that had it as the minimise began.
    QPointer<QWidget> m_lastActive;
    QPointer<QWidget> m_minimisedByPerson;
};

}  // namespace

void InstallModalStaysShown() { InstallApplicationFilter<ModalStaysShown>(); }
