#include "WindowInternal.h"

#include "CWinApp.h"
#include "CWnd.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <vector>

namespace {

// A window manager may offer to minimise a modal window all the same (openbox does, whatever the
// window asks for), and takes the windows it belongs to off the screen with it: the program would
// be gone with only the window manager to bring it back. A modal window minimised comes straight
// back, and the windows it belongs to with it.
class ModalStaysShown : public QObject {
public:
    explicit ModalStaysShown(QWidget* window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == m_window && event->type() == QEvent::WindowStateChange &&
            (m_window->windowState() & Qt::WindowMinimized))
            // Once the window system has finished telling of the change.
            QMetaObject::invokeMethod(this, &ModalStaysShown::Restore, Qt::QueuedConnection);
        return false;
    }

private:
    void Restore()
    {
        if (!m_window || !m_window->isModal()) return;
        // The window it belongs to: its parent's, the one the window system keeps it in front of,
        // and the program's main window (which a window manager takes along as well).
        std::vector<QWidget*> owners;
        if (m_window->parentWidget()) owners.push_back(m_window->parentWidget()->window());
        const QWindow* handle = m_window->windowHandle();
        if (const QWindow* transient = handle ? handle->transientParent() : nullptr)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->windowHandle() == transient) owners.push_back(w);
        if (CWnd* main = AfxGetMainWnd(); main && main->GetWidget())
            owners.push_back(main->GetWidget()->window());
        for (QWidget* owner : owners) {
            if (owner == m_window || !(owner->windowState() & Qt::WindowMinimized)) continue;
            owner->setWindowState(owner->windowState() & ~Qt::WindowMinimized);
            owner->show();
        }
        if (!(m_window->windowState() & Qt::WindowMinimized)) return;
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
    }

    QPointer<QWidget> m_window;
};

}  // namespace

void KeepShownWhileModal(QWidget* window)
{
    if (window) new ModalStaysShown(window);
}
