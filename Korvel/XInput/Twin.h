// What a real-X test learns from, and makes with, the same program started offscreen in its own
// process (the twin): where a window's controls lie (windows are laid out in dialog units with
// fixed base units, so the twin's and the real program's agree), and documents for the real program
// to open.
#pragma once

// The engine's headers before the toolkit's, whose keywords they use as names.
#include "FZPart.h"
#include "FZScene.h"

#include "CDialog.h"
#include "CKorvelView.h"
#include "ControlTour.h"

#include <QApplication>
#include <QRect>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

// The twin's top-level dialog made from template id.
inline CDialog* TwinWindow(UINT id)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = dynamic_cast<CDialog*>(CWnd::FromWidget(w));
        if (d && d->m_nIDHelp == id && d->GetWidget()) return d;
    }
    return nullptr;
}

// The child dialog with template id inside control frameId of window.
inline CDialog* TwinPage(CWnd* window, int frameId, UINT id) { return HostedPage(window, frameId, id); }

// A rectangle of a twin widget in its top-level window's coordinates.
inline QRect InWindow(QWidget* widget, QRect rect)
{
    return QRect(widget->mapTo(widget->window(), rect.topLeft()), rect.size());
}
inline QRect InWindow(CWnd* control) { return InWindow(control->GetWidget(), control->GetWidget()->rect()); }

// Saves, made by the twin's view, a document whose requests take a while: a white sheet of width x
// height with a raised red block over all of it but a margin of 100 pixels, the block's middle at
// the sheet's middle.
inline void SaveBlockDocument(CKorvelView* view, const std::string& path, int width = 2000, int height = 1500)
{
    const float white[3] = {1.0f, 1.0f, 1.0f};
    ASSERT_EQ(view->MakeBlankSheet(width, height, white), 0);
    FZScene& scene = *view->scene;
    const int block = scene.AddEmptyPart(100, height - 100, width - 200, height - 200);
    ASSERT_GT(block, 0);
    const unsigned char rgb[3] = {180, 60, 40};
    for (int y = 0; y < height - 200; ++y)
        for (int x = 0; x < width - 200; ++x) scene.GetPart(block)->SetPixel(x, y, 4.0f, 255, rgb);
    ASSERT_EQ(scene.Save(path.c_str()), 0);
}
