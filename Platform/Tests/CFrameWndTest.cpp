#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "CDialog.h"
#include "CFrameWnd.h"
#include "ControlTour.h"
#include "DemoFixture.h"
#include "DialogTemplate.h"
#include "DialogDriver.h"
#include "PlatformHooks.h"
#include "StandardIds.h"
#include "WinAccel.h"

namespace {

using CFrameWndTest = DemoFixture;

TEST_F(CFrameWndTest, CommandsGoThroughTheRouterOnlyWhileEnabled)
{
    struct Case {
        UINT id;
        BOOL enabled;
    };
    // View without an update handler, view with one, application, nobody, the frame's own.
    const Case cases[] = {{ID_DEMO_COUNT, TRUE},   {ID_DEMO_TOGGLE, TRUE},  {ID_DEMO_APP, TRUE},
                          {ID_DEMO_NOBODY, FALSE}, {ID_VIEW_TOOLBAR, TRUE}, {ID_APP_EXIT, TRUE},
                          {ID_FILE_PRINT, FALSE},  {ID_EDIT_PASTE, FALSE}};
    for (const Case& c : cases) EXPECT_EQ(frame->IsCommandEnabled(c.id), c.enabled) << c.id;

    EXPECT_TRUE(frame->ExecuteCommand(ID_DEMO_COUNT));
    EXPECT_TRUE(frame->ExecuteCommand(ID_DEMO_APP));
    EXPECT_TRUE(frame->ExecuteCommand(ID_DEMO_TOGGLE));
    EXPECT_FALSE(frame->ExecuteCommand(ID_DEMO_NOBODY));
    EXPECT_EQ(view->m_counts, 1);
    EXPECT_EQ(app.m_appCommands, 1);
    EXPECT_EQ(view->m_toggles, 1);

    // Disabled by its update handler: the command does not run.
    EXPECT_TRUE(frame->ExecuteCommand(ID_DEMO_ENABLE));
    EXPECT_FALSE(frame->IsCommandEnabled(ID_DEMO_TOGGLE));
    EXPECT_FALSE(frame->ExecuteCommand(ID_DEMO_TOGGLE));
    EXPECT_EQ(view->m_toggles, 1);

    // WM_COMMAND sent straight to the frame is routed view first, application last.
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_DEMO_COUNT, 0), 0);
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_DEMO_APP, 1), 0);
    EXPECT_EQ(view->m_counts, 2);
    EXPECT_EQ(app.m_appCommands, 2);
}

TEST_F(CFrameWndTest, AcceleratorKeysRunOnlyEnabledCommands)
{
    QWidget* target = view->GetWidget();
    QTest::keyClick(target, Qt::Key_T, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Delete);
    QTest::keyClick(target, Qt::Key_Delete);
    EXPECT_EQ(view->m_toggles, 1);
    EXPECT_EQ(view->m_counts, 2);
    EXPECT_TRUE(view->m_checked);

    // Ctrl+E disables the toggle: its key then does nothing. Keys of unhandled commands do nothing.
    QTest::keyClick(target, Qt::Key_E, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_T, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_G, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_P, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(view->m_toggles, 1);
    EXPECT_EQ(view->m_counts, 2);
    // A key without the table's modifiers is no accelerator.
    QTest::keyClick(target, Qt::Key_T);
    QTest::keyClick(target, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(view->m_counts, 2);
}

TEST_F(CFrameWndTest, InputUnderAnOpenMessageBoxStaysInTheBox)
{
    // The box is the window's own, as a failing command shows it; the keys and the click arrive as
    // a person's do, at the window that has the keyboard and at a point of the main window.
    SetMessageBoxHook(nullptr);
    const POINT inView = CentreInTopLevel(view);
    const CPoint clickedBefore = view->m_lastButtonPoint;
    QPointer<QWidget> box;
    bool boxStayedOpen = false;
    int countsUnderBox = -1, togglesUnderBox = -1;
    QTimer::singleShot(0, [&] {
        box = QApplication::activeModalWidget();
        // A failing check must not leave the box waiting.
        struct Closer {
            QPointer<QWidget>& box;
            ~Closer()
            {
                if (auto* dialog = qobject_cast<QDialog*>(box.data()); dialog && dialog->isVisible())
                    dialog->reject();
            }
        } closer{box};
        ASSERT_NE(qobject_cast<QMessageBox*>(box.data()), nullptr);
        ProcessEvents();
        ASSERT_EQ(QGuiApplication::focusWindow(), box->windowHandle()) << "the box has no keyboard";
        TypeKey(frame, VK_DELETE);                // the frame's key for ID_DEMO_COUNT
        TypeKey(frame, 'T', MK_CONTROL);          // and for ID_DEMO_TOGGLE
        ClickAtPoint(frame, inView);
        countsUnderBox = view->m_counts;
        togglesUnderBox = view->m_toggles;
        boxStayedOpen = box && box->isVisible() && QApplication::activeModalWidget() == box;
        TypeKey(frame, VK_RETURN);  // the box's own default button
    });
    EXPECT_EQ(view->MessageBox("test", nullptr, MB_OKCANCEL), IDOK);
    EXPECT_EQ(countsUnderBox, 0);
    EXPECT_EQ(togglesUnderBox, 0);
    EXPECT_EQ(view->m_lastButtonPoint, clickedBefore);
    EXPECT_TRUE(boxStayedOpen);

    // With the box gone the same key reaches the frame again.
    frame->GetWidget()->activateWindow();
    ProcessEvents();
    TypeKey(frame, VK_DELETE);
    EXPECT_EQ(view->m_counts, 1);
}

// A tool window beside the frame: an edit field and a push button.
enum : int { IDD_TOOL = 9900, IDC_TOOL_EDIT = 9901, IDC_TOOL_BUTTON = 9902 };
constexpr DialogItem kToolItems[] = {
    {DialogItemKind::Edit, IDC_TOOL_EDIT, "", 4, 4, 60, 12, ES_AUTOHSCROLL | WS_TABSTOP},
    {DialogItemKind::Button, IDC_TOOL_BUTTON, "go", 4, 20, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
};
constexpr DialogTemplate kToolTemplates[] = {
    {IDD_TOOL, "tool", 80, 40, WS_POPUP | WS_CAPTION | WS_SYSMENU, nullptr, 9, kToolItems,
     static_cast<int>(std::size(kToolItems))},
};
const DialogTemplateRegistration kToolRegistration(kToolTemplates, 1);

TEST_F(CFrameWndTest, TheFramesKeysWorkInAToolWindowExceptWhereItsFocusedControlUsesThem)
{
    CDialog tool(IDD_TOOL);
    ASSERT_TRUE(tool.Create(IDD_TOOL));
    tool.ShowWindow(SW_SHOW);
    ProcessEvents();

    // The button has the keyboard (after a click on it): the frame's keys act as in the frame.
    ClickAtCentre(tool.GetDlgItem(IDC_TOOL_BUTTON));
    ASSERT_EQ(CWnd::GetFocus(), tool.GetDlgItem(IDC_TOOL_BUTTON));
    TypeKey(&tool, VK_DELETE);        // the frame's key for ID_DEMO_COUNT
    TypeKey(&tool, 'T', MK_CONTROL);  // and for ID_DEMO_TOGGLE
    EXPECT_EQ(view->m_counts, 1);
    EXPECT_EQ(view->m_toggles, 1);
    // A disabled command's key does nothing there either.
    TypeKey(&tool, 'E', MK_CONTROL);
    TypeKey(&tool, 'T', MK_CONTROL);
    EXPECT_EQ(view->m_toggles, 1);
    TypeKey(&tool, 'E', MK_CONTROL);

    // The edit field keeps the keys it uses (Delete deletes a character there); the others still
    // reach the frame.
    tool.SetDlgItemText(IDC_TOOL_EDIT, "abc");
    ClickAtCentre(tool.GetDlgItem(IDC_TOOL_EDIT));
    ASSERT_EQ(CWnd::GetFocus(), tool.GetDlgItem(IDC_TOOL_EDIT));
    TypeKey(&tool, VK_HOME);
    TypeKey(&tool, VK_DELETE);
    EXPECT_EQ(std::string(tool.GetDlgItem(IDC_TOOL_EDIT)->GetWindowText()), "bc");
    EXPECT_EQ(view->m_counts, 1);
    TypeKey(&tool, 'T', MK_CONTROL);
    EXPECT_EQ(view->m_toggles, 2);
    tool.DestroyWindow();
}

QMenu* MenuNamed(QMainWindow* window, const char* title)
{
    for (QAction* a : window->menuBar()->actions())
        if (a->text() == QString::fromUtf8(title)) return a->menu();
    return nullptr;
}

QAction* ActionOf(QMenu* menu, UINT id)
{
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && a->data().toUInt() == id) return a;
    return nullptr;
}

TEST_F(CFrameWndTest, MenuShowsTheStatesOfTheUpdateHandlersWhenItOpens)
{
    ASSERT_EQ(window->menuBar()->actions().size(), 3);
    QMenu* file = MenuNamed(window, "ﾌｧｲﾙ(&F)");
    ASSERT_NE(file, nullptr);
    view->m_checked = true;
    file->popup(QPoint(0, 0));
    QAction* toggle = ActionOf(file, ID_DEMO_TOGGLE);
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isEnabled());
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(toggle->text().toUtf8().toStdString(), "切り替え\tCtrl+T");
    EXPECT_FALSE(ActionOf(file, ID_DEMO_NOBODY)->isEnabled());
    EXPECT_TRUE(ActionOf(file, ID_DEMO_COUNT)->isEnabled());
    EXPECT_TRUE(ActionOf(file, ID_APP_EXIT)->isEnabled());
    file->hide();

    view->m_enabled = false;
    view->m_checked = false;
    file->popup(QPoint(0, 0));
    EXPECT_FALSE(ActionOf(file, ID_DEMO_TOGGLE)->isEnabled());
    EXPECT_FALSE(ActionOf(file, ID_DEMO_TOGGLE)->isChecked());
    // Picking an item with the keyboard runs its command once the menu has gone.
    const int before = view->m_counts;
    QTest::keyClick(file, Qt::Key_Down);
    QTest::keyClick(file, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(view->m_counts, before + 1);  // the first enabled item is 数える

    QMenu* show = MenuNamed(window, "表示(&V)");
    show->popup(QPoint(0, 0));
    EXPECT_TRUE(ActionOf(show, ID_VIEW_TOOLBAR)->isChecked());
    show->hide();
    frame->ExecuteCommand(ID_VIEW_TOOLBAR);
    EXPECT_TRUE(frame->m_wndToolBar.GetWidget()->isHidden());
    show->popup(QPoint(0, 0));
    EXPECT_FALSE(ActionOf(show, ID_VIEW_TOOLBAR)->isChecked());
    show->hide();
}

TEST_F(CFrameWndTest, ToolBarButtonsFollowTheIdleUpdate)
{
    CToolBar& bar = frame->m_wndToolBar;
    ASSERT_EQ(bar.GetCount(), 5);
    EXPECT_EQ(bar.GetItemID(2), ID_SEPARATOR);
    EXPECT_EQ(bar.GetButtonTip(ID_DEMO_COUNT), "数える");
    RunIdlePass();
    EXPECT_TRUE(bar.IsButtonEnabled(ID_DEMO_TOGGLE));
    EXPECT_FALSE(bar.IsButtonEnabled(ID_DEMO_NOBODY));
    view->m_enabled = false;
    RunIdlePass();
    EXPECT_FALSE(bar.IsButtonEnabled(ID_DEMO_TOGGLE));

    // Real clicks: the enabled button runs its command, the greyed one nothing.
    auto* toolBar = qobject_cast<QToolBar*>(bar.GetWidget());
    auto buttonOf = [&](int index) {
        RECT r;
        bar.GetItemRect(index, &r);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    QTest::mouseClick(toolBar->childAt(buttonOf(1)), Qt::LeftButton);
    EXPECT_EQ(view->m_counts, 1);
    QTest::mouseClick(toolBar->childAt(buttonOf(0)), Qt::LeftButton);
    EXPECT_EQ(view->m_toggles, 0);
}

TEST_F(CFrameWndTest, StatusPaneZeroShowsItsTextAtOnceAndKeepsItUnderHoverTips)
{
    CStatusBar& status = frame->m_wndStatusBar;
    ASSERT_EQ(status.GetCount(), 5);
    EXPECT_EQ(status.GetPaneText(0), "ﾚﾃﾞｨ");
    EXPECT_EQ(status.GetPaneStyle(0), SBPS_STRETCH);
    auto labelShowing = [&](const char* text) {
        for (QLabel* l : status.GetWidget()->findChildren<QLabel*>())
            if (l->text() == QString::fromUtf8(text)) return true;
        return false;
    };
    // Shown without a turn of the message loop.
    frame->SendMessage(WM_DEMO_STATUS, 1, reinterpret_cast<LPARAM>("処理中..."));
    EXPECT_EQ(status.GetPaneText(0), "処理中...");
    EXPECT_TRUE(labelShowing("処理中..."));

    // A hover tip over a tool button never reaches the status bar.
    QWidget* button =
        qobject_cast<QToolBar*>(frame->m_wndToolBar.GetWidget())
            ->widgetForAction(
                qobject_cast<QToolBar*>(frame->m_wndToolBar.GetWidget())->actions().at(0));
    QStatusTipEvent tip(QStringLiteral("tip over a button"));
    QApplication::sendEvent(button, &tip);
    EXPECT_TRUE(labelShowing("処理中..."));
    EXPECT_FALSE(labelShowing("tip over a button"));
    EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
}

TEST_F(CFrameWndTest, CloseBoxGoesThroughOnClose)
{
    frame->m_refuseClose = true;
    window->close();
    ASSERT_TRUE(IsWindow(frame->GetSafeHwnd()));
    EXPECT_EQ(app.m_pMainWnd, frame);

    const HWND handle = frame->GetSafeHwnd();
    const HWND viewHandle = view->GetSafeHwnd();
    frame->m_refuseClose = false;
    window->close();
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_FALSE(IsWindow(viewHandle));
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(CFrameWndTest, ExitCommandClosesTheMainWindow)
{
    const HWND handle = frame->GetSafeHwnd();
    EXPECT_TRUE(frame->ExecuteCommand(ID_APP_EXIT));
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(CFrameWndTest, TitleComesFromTheTemplateAndTheDocument)
{
    // The template names no document: the untitled name stands in.
    EXPECT_EQ(frame->GetWindowText(), "Untitled - PlatformDemo");
    frame->GetActiveDocument()->SetPathName("/tmp/some/name.kv");
    EXPECT_EQ(frame->GetWindowText(), "name.kv - PlatformDemo");
    EXPECT_EQ(frame->GetActiveDocument()->GetPathName(), "/tmp/some/name.kv");
}

}  // namespace
