/*
 * Carries the window system's button calls over to a toolkit button. The methods and the BM_
 * messages, which DefWindowProc turns into the same calls, look the widget up afresh through
 * ButtonOf and do without it when it is missing or not a button. The icon handle is kept here,
 * since the widget gets only a picture made from it.
 */
#include "CButton.h"

#include "DialogTemplate.h"
#include "WindowInternal.h"

#include <QAbstractButton>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSignalBlocker>

namespace {

QAbstractButton* ButtonOf(const CWnd* wnd) { return qobject_cast<QAbstractButton*>(wnd->GetWidget()); }

}  // namespace

int CButton::GetCheck() const
{
    QAbstractButton* b = ButtonOf(this);
    return b && b->isCheckable() && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int check)
{
    QAbstractButton* b = ButtonOf(this);
    if (!b || !b->isCheckable()) return;
    // setChecked emits toggled; blocking it keeps a check set by the program from passing for a
    // user's action.
    const QSignalBlocker quiet(b);
    // Two states only: BST_INDETERMINATE checks the button too and reads back as BST_CHECKED.
    b->setChecked(check != BST_UNCHECKED);
}

// The low word holds the button's own style bits: 0x50010009 gives 0x0009.
UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFFFFu; }

HICON CButton::SetIcon(HICON icon)
{
    HICON old = m_icon;
    m_icon = icon;
    QAbstractButton* b = ButtonOf(this);
    if (!b) return old;
    const QImage image = ImageOfIcon(IconResourceOf(icon));
    if (image.isNull()) {
        b->setIcon(QIcon());
        return old;
    }
    b->setIcon(QIcon(QPixmap::fromImage(image)));
    // Without this the toolkit would fit the picture to its own default icon size.
    b->setIconSize(image.size());
    return old;
}

HICON CButton::GetIcon() const { return m_icon; }

void CButton::Click()
{
    if (QAbstractButton* b = ButtonOf(this)) {
        // Unlike SetCheck, this lets the button's signals out, as a user's click does.
        if (b->isEnabled()) b->click();
    }
}

BOOL CButton::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result)
{
    if (message != WM_DRAWITEM) return FALSE;
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (result) *result = TRUE;
    return TRUE;
}

LRESULT CButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case BM_GETCHECK: return GetCheck();
        case BM_SETCHECK: SetCheck(static_cast<int>(wParam)); return 0;
        case BM_CLICK: Click(); return 0;
        default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
