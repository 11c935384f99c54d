#include "WindowInternal.h"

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
// One filter for the whole program, so that every modal window counts: the program's modal
// dialogs, message boxes, the toolkit's file and colour dialogs and the box of the busy mode.
class ModalStaysShown : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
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
        const bool modal = IsModal(window);
        m_iconified.push_back({window, now, modal});
        // A window minimised on its own (by a person, or once the modal window had gone) stays so.
        if (!modal && !ModalMinimisedLately()) return;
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

    // The windows a modal window belongs to: its parent's, the one the window system keeps it in
    // front of, and the program's main window (which a window manager takes along as well).
    static void AddOwners(QWidget* modal, std::vector<QWidget*>& out)
    {
        if (modal->parentWidget()) out.push_back(modal->parentWidget()->window());
        const QWindow* handle = modal->windowHandle();
        if (const QWindow* transient = handle ? handle->transientParent() : nullptr)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->windowHandle() == transient) out.push_back(w);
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
        // The one in front, the last one opened, takes the keyboard back.
        if (QWidget* front = QApplication::activeModalWidget(); front && front->isVisible()) {
            front->raise();
            front->activateWindow();
        }
    }

    std::vector<Iconified> m_iconified;
    bool m_restorePending = false;
};

}  // namespace

void InstallModalStaysShown() { InstallApplicationFilter<ModalStaysShown>(); }
