// The toolkit's message box with the window system's rules for leaving it: Escape and the close box
// answer with the box's cancel button, or with OK when OK is its only button; a box that asks yes
// or no has neither way out, so that only an answer closes it. Minimised by a window manager, it
// comes straight back with the windows it belongs to.
#pragma once

#include "WinDef.h"

#include <QMessageBox>

class QuestionBox : public QMessageBox {
public:
    // type: the MB_ flags the box was asked for; only the buttons part matters here.
    QuestionBox(QWidget* owner, UINT type);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool CanBeDismissed() const;

    UINT m_buttons;
};
