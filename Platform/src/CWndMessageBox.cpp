// CWnd: message boxes, a window's own and the system's, and the hook that answers them in tests.
#include "CWnd.h"

#include "CWinApp.h"
#include "PlatformHooks.h"
#include "QuestionBox.h"
#include "WindowInternal.h"

#include <QMessageBox>
#include <QString>
#include <QWidget>

namespace {

// The system's caption of a box that names none.
const QString kSystemCaption = QStringLiteral("エラー");

// The static is built on first use, and the returned reference lets SetMessageBoxHook replace it
// in place.
MessageBoxHook& Hook()
{
    static MessageBoxHook hook;
    return hook;
}
// A box without caption text shows defaultTitle.
int ShowBox(QWidget* owner, HWND ownerHandle, const char* text, const char* caption, UINT type,
            const QString& defaultTitle)
{
    // A null text or caption is stored as an empty string; the separate flag still tells a null
    // caption from an empty one.
    MessageBoxRecord record{ownerHandle, text ? text : "", caption ? caption : "", caption == nullptr,
                            type};
    // With a hook set, its return value is the answer and no widget is created.
    if (Hook()) return Hook()(record);

    QuestionBox box(owner, type);
    box.setText(QString::fromUtf8(record.text.c_str()));
    // Only a null caption takes defaultTitle; an empty one is passed on as it is.
    box.setWindowTitle(caption ? QString::fromUtf8(caption) : defaultTitle);
    // Icon and buttons sit in separate hex digits of type: with the Win32 values, MB_YESNO |
    // MB_ICONQUESTION is 0x24, so 0x20 picks the icon here and 0x04 the buttons below.
    switch (type & 0xF0u) {
        case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
        case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
        case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
        case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
        default: box.setIcon(QMessageBox::NoIcon); break;
    }
    switch (type & 0x0Fu) {
        case MB_OKCANCEL:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case MB_YESNOCANCEL:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    switch (box.exec()) {
        case QMessageBox::Ok: return IDOK;
        case QMessageBox::Yes: return IDYES;
        case QMessageBox::No: return IDNO;
        // Any other result counts as cancelled, even where the box has no Cancel button.
        default: return IDCANCEL;
    }
}

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) { Hook() = std::move(hook); }

int CWnd::MessageBox(const char* text, const char* caption, UINT type)
{
    // Held while the box is open, so that handlers run meanwhile neither start the idle pass nor
    // delete widgets at once: DisposeWidget defers to deleteLater.
    CallbackScope scope;
    // A window's own box is captioned with the application's name unless told otherwise.
    const CWinApp* app = AfxGetApp();
    const QString title = app && !app->m_pszAppName.IsEmpty()
                              ? QString::fromUtf8(app->m_pszAppName.GetString())
                              : kSystemCaption;
    return ShowBox(GetWidget(), m_hWnd, text, caption, type, title);
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    CWnd* wnd = CWnd::FromHandle(owner);
    CallbackScope scope;
    // An unknown owner handle gives a box without parent, though the hook still receives the
    // handle.
    return ShowBox(wnd ? wnd->GetWidget() : nullptr, owner, text, caption, type, kSystemCaption);
}
