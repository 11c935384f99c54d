/*
 * Checks that a colour dialog opens with the colour and flags it was given and hands back the
 * user's choice only after OK. Two tests answer it from a script that also records each showing;
 * the last works the toolkit's own dialog.
 */
#include "CColorDialog.h"
#include "CommonDialogScripts.h"

#include <QApplication>
#include <QColorDialog>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(CColorDialogTest, OpensFullyAtTheInitialColourAndTakesTheChoice)
{
    ColorDialogScript colours;
    colours.Answer(RGB(10, 200, 30));
    CColorDialog dialog(RGB(255, 0, 128), CC_FULLOPEN);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetColor(), RGB(10, 200, 30));
    ASSERT_EQ(colours.Shown().size(), 1u);
    EXPECT_EQ(colours.Shown()[0].initial, RGB(255, 0, 128));
    EXPECT_TRUE(colours.Shown()[0].fullOpen);
}

TEST(CColorDialogTest, CancelKeepsTheColour)
{
    ColorDialogScript colours;
    colours.Cancel();
    CColorDialog dialog(RGB(1, 2, 3));
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.GetColor(), RGB(1, 2, 3));
    EXPECT_FALSE(colours.Shown()[0].fullOpen);
    // Flags set on the record after construction count, as callers add CC_FULLOPEN that way.
    dialog.m_cc.Flags |= CC_FULLOPEN;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);  // empty script: cancelled
    // The same object is shown twice and each showing adds a record, so index 1 belongs to the run
    // after the flag was set.
    EXPECT_TRUE(colours.Shown()[1].fullOpen);
}

TEST(CColorDialogTest, RealDialogStartsAtTheInitialColour)
{
    QColor shown;
    // Queued before DoModal, which blocks until the dialog closes; the timer fires inside its
    // event loop, when the dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = dialog->currentColor();
        dialog->setCurrentColor(QColor(7, 8, 9));
        dialog->accept();
    });
    CColorDialog dialog(RGB(40, 50, 60), CC_FULLOPEN);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown, QColor(40, 50, 60));
    EXPECT_EQ(dialog.GetColor(), RGB(7, 8, 9));
}

}  // namespace
