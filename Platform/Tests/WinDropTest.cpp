/*
 * Sends made-up Qt drag events to a view's widget and checks which paths end up in m_dropped and
 * whether the drop is accepted at all. The tests on the fixture's view switch acceptance on with
 * DragAcceptFiles before they drop. The last test calls the query functions directly, with handles
 * that belong to no drop.
 */
#include "DemoFixture.h"
#include "WinDrop.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using WinDropTest = DemoFixture;

// A drop as the toolkit delivers it: entering, then dropping, on the view's widget.
bool Drop(QWidget* target, const QList<QUrl>& urls)
{
    QMimeData mime;
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 6), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // Qt sends no drop to a widget that refused the enter event, so a refusal ends the helper
    // here.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(5, 6), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

TEST_F(WinDropTest, LocalFilesArriveWithTheirWholePaths)
{
    // Longer than the platform's old 259-character limit.
    const std::string longName = "/tmp/" + std::string(280, 'd') + "/file.kv";
    QWidget* target = view->GetWidget();
    view->DragAcceptFiles();
    ASSERT_TRUE(Drop(target, {QUrl::fromLocalFile(QString::fromStdString(longName)),
                              QUrl(QStringLiteral("https://example.com/x.kv")),
                              QUrl::fromLocalFile(QStringLiteral("/tmp/second.kv"))}));
    // The web address between the two files is left out without spoiling the drop, and the files
    // keep their order.
    const std::vector<std::string> expected = {longName, "/tmp/second.kv"};
    EXPECT_EQ(view->m_dropped, expected);
}

TEST_F(WinDropTest, DropsWithoutLocalFilesOrAcceptanceAreRefused)
{
    QWidget* target = view->GetWidget();
    view->DragAcceptFiles();
    EXPECT_FALSE(Drop(target, {QUrl(QStringLiteral("https://example.com/x.kv"))}));
    view->DragAcceptFiles(FALSE);
    EXPECT_FALSE(Drop(target, {QUrl::fromLocalFile(QStringLiteral("/tmp/a.kv"))}));
    EXPECT_TRUE(view->m_dropped.empty());
}

TEST(WinDropQueryTest, UnknownDropsAnswerNothing)
{
    char buffer[8] = "x";
    // The index 0xFFFFFFFF asks for the number of files, so this 0 is a count.
    EXPECT_EQ(DragQueryFileA(nullptr, 0xFFFFFFFFu, nullptr, 0), 0u);
    EXPECT_EQ(DragQueryFileA(reinterpret_cast<HDROP>(buffer), 0, buffer, sizeof buffer), 0u);
    POINT p{1, 2};
    EXPECT_FALSE(DragQueryPoint(nullptr, &p));
    DragFinish(reinterpret_cast<HDROP>(buffer));  // ignored, not freed
}

}  // namespace
