/*
 * Gives a CWnd a parentless QWidget that it owns.
 */
#include "SizedTestWindow.h"

#include <QWidget>

SizedTestWindow::SizedTestWindow(int x, int y, int width, int height) : m_widget(new QWidget)
{
    m_widget->setGeometry(x, y, width, height);
    AttachWidget(m_widget);
}

SizedTestWindow::~SizedTestWindow()
{
    // Detached first, while the widget still exists.
    AttachWidget(nullptr);
    delete m_widget;
}
