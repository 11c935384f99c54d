// Where a tool bar's button lies, for the tests that click it with real input.
#pragma once

#include <gtest/gtest.h>

#include <QRect>

#include "CToolBar.h"

// The rectangle of the bar's button of command in the bar's own coordinates; an empty rectangle,
// and a failure of the test, when the bar has none.
inline QRect ToolBarItemRect(CToolBar& bar, UINT command)
{
    for (int i = 0; i < bar.GetCount(); ++i) {
        if (bar.GetItemID(i) != command) continue;
        RECT r;
        bar.GetItemRect(i, &r);
        return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    ADD_FAILURE() << "no tool bar button for command " << command;
    return QRect();
}
