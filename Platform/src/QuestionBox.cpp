#include "QuestionBox.h"

#include "WindowInternal.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>

QuestionBox::QuestionBox(QWidget* owner, UINT type) : QMessageBox(owner), m_buttons(type & 0x0Fu)
{
    // It asks for no minimise box, but a window manager may offer one all the same; a box may
    // come before the program's first window.
    InstallModalStaysShown();
    if (!CanBeDismissed()) {
        // The window system greys out the close box of such a box; the window manager is asked to
        // offer none.
        setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                       ~Qt::WindowCloseButtonHint);
    }
}

// Only a box with はい and いいえ and nothing else is left by its answer alone.
bool QuestionBox::CanBeDismissed() const { return m_buttons != MB_YESNO; }

void QuestionBox::keyPressEvent(QKeyEvent* event)
{
    if (!CanBeDismissed() && event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QMessageBox::keyPressEvent(event);
}

void QuestionBox::closeEvent(QCloseEvent* event)
{
    if (!CanBeDismissed()) {
        event->ignore();
        return;
    }
    QMessageBox::closeEvent(event);
}
