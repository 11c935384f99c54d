/*
 * Checks the wait cursor, the standard cursors and the key state against what Qt shows at the same
 * moment. The wait cursor is a process-wide depth tied to Qt's override cursor, so the first test
 * asserts that both start empty and leaves them so. Cursor changes are read back from a widget
 * that holds the mouse grab, and key state is driven by synthetic QTest events.
 */
#include "WinInput.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(WinInputTest, WaitCursorNestsAndEnds)
{
    ASSERT_EQ(GetWaitCursorDepth(), 0);
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        CWaitCursor outer;
        // The scoped object makes the depth 1, this call 2 and the EndWaitCursor below 1 again;
        // closing the scope brings it to 0.
        BeginWaitCursor();
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        EndWaitCursor();
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);  // the outer one still runs
        EXPECT_EQ(GetWaitCursorDepth(), 1);
    }
    EXPECT_EQ(GetWaitCursorDepth(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // An end without a start must not take away an override cursor of someone else.
    QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    EndWaitCursor();
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(GetWaitCursorDepth(), 0);
}

TEST(WinInputTest, StandardCursorsLoadAndSet)
{
    const HCURSOR move = LoadCursorA(nullptr, IDC_SIZEALL);
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(move, nullptr);
    ASSERT_NE(arrow, nullptr);
    EXPECT_NE(move, arrow);
    EXPECT_EQ(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(1)), nullptr);

    QWidget widget;
    widget.resize(50, 50);
    widget.show();
    widget.grabMouse();
    SetCursor(arrow);
    // SetCursor gives back the cursor it replaces, so the arrow is set first to have a known
    // previous one.
    EXPECT_EQ(SetCursor(move), arrow);
    EXPECT_EQ(GetCursor(), move);
    EXPECT_EQ(widget.cursor().shape(), Qt::SizeAllCursor);
    widget.releaseMouse();
}

TEST(WinInputTest, KeyStateFollowsTheLastInputEvent)
{
    constexpr int kShift = 0x10, kControl = 0x11;
    QWidget widget;
    widget.show();
    QTest::keyPress(&widget, Qt::Key_Shift, Qt::ShiftModifier);
    // A key that is down sets the top bit of the result, which makes it negative, so the checks
    // look at the sign alone.
    EXPECT_LT(GetKeyState(kShift), 0);
    EXPECT_GE(GetKeyState(kControl), 0);
    QTest::keyRelease(&widget, Qt::Key_Shift, Qt::NoModifier);
    // No Control key is pressed here: the modifier carried by the A event is enough to make
    // Control read as down.
    QTest::keyPress(&widget, Qt::Key_A, Qt::ControlModifier);
    EXPECT_GE(GetKeyState(kShift), 0);
    EXPECT_LT(GetKeyState(kControl), 0);
    QTest::keyRelease(&widget, Qt::Key_A, Qt::NoModifier);
    EXPECT_GE(GetKeyState(kControl), 0);
}

}  // namespace
