// What the remote's tests share: the message the host hears from the remote and the remote's
// window as the tests find it.
#pragma once

#include <QApplication>
#include <QWidget>

#include "CDlgColor.h"
#include "TintDeckIds.h"

// The message the recording host is registered with.
constexpr UINT WM_REMOTE_COLOR = 0x81FA;

// The window of the remote: the top-level widget of dialog 1000.
inline CDlgColor* RemoteWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = dynamic_cast<CDlgColor*>(CWnd::FromWidget(w));
        if (d && d->m_nIDHelp == IDD_COLOR && d->GetWidget()) return d;
    }
    return nullptr;
}
