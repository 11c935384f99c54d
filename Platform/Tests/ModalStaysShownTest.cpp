// A modal window that a window manager minimises (one may, whatever the window asks for) comes
// straight back, with every window of the program that the same minimise took along: the window it
// belongs to and the tool windows kept with that one. Whatever the modal window is: the toolkit's
// colour and file dialogs, a message box, the busy mode's box while the program pumps its events
// from inside work. A tool window that a person minimises, taken off the screen with the window it
// belongs to, comes back with it the same way.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "BusyMode.h"
#include "CColorDialog.h"
#include "CDialog.h"
#include "CFileDialog.h"
#include "DialogDriver.h"
#include "DialogTemplate.h"

namespace {

enum : int { IDD_STAYS_WINDOW = 9650 };

constexpr DialogItem kWindowItems[] = {
    {DialogItemKind::Button, IDCANCEL, "stop", 10, 10, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
};
constexpr DialogTemplate kWindowTemplates[] = {
    {IDD_STAYS_WINDOW, "window", 120, 34, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, nullptr, 9,
     kWindowItems, static_cast<int>(std::size(kWindowItems))},
};
const DialogTemplateRegistration kWindowRegistration(kWindowTemplates, 1);

bool Minimised(const QWidget* w) { return (w->windowState() & Qt::WindowMinimized) != 0; }

// The program's windows before a modal one opens: the one it opens from, a tool window that belongs
// to that one, and a window of its own that the minimise does not touch.
struct ProgramWindows {
    CDialog main, tool, apart;

    ProgramWindows()
    {
        EXPECT_TRUE(main.Create(IDD_STAYS_WINDOW));
        EXPECT_TRUE(tool.Create(IDD_STAYS_WINDOW, &main));
        EXPECT_TRUE(apart.Create(IDD_STAYS_WINDOW));
        for (CDialog* w : {&main, &tool, &apart}) w->ShowWindow(SW_SHOW);
        ProcessEvents();
    }
    ~ProgramWindows()
    {
        for (CDialog* w : {&tool, &apart, &main}) w->DestroyWindow();
    }

    // What a window manager does to a minimised modal window: it takes the window that the modal
    // one belongs to off the screen, then the windows kept with it, the modal one last; each is
    // told of on its own.
    void MinimiseWith(QWidget* modal)
    {
        for (QWidget* w : {main.GetWidget(), tool.GetWidget(), modal})
            w->setWindowState(w->windowState() | Qt::WindowMinimized);
    }

    // Every window the minimise took is shown again; the window apart was never touched.
    void ExpectAllBack(QWidget* modal) const
    {
        EXPECT_FALSE(Minimised(modal)) << "the modal window stayed minimised";
        EXPECT_TRUE(modal->isVisible());
        EXPECT_FALSE(Minimised(main.GetWidget())) << "the window it belongs to stayed minimised";
        EXPECT_TRUE(main.GetWidget()->isVisible());
        EXPECT_FALSE(Minimised(tool.GetWidget())) << "the tool window taken along stayed minimised";
        EXPECT_TRUE(tool.GetWidget()->isVisible());
        EXPECT_FALSE(Minimised(apart.GetWidget()));
    }
};

// Runs check on the modal window the toolkit shows once the event loop runs.
void OnModal(std::function<void(QWidget*)> check)
{
    QTimer::singleShot(0, [check] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr) << "no modal window showed";
        check(modal);
    });
}

// What opens a modal window over owner, runs look on it while it shows and then closes it.
using ModalOpener = std::function<void(CWnd* owner, const std::function<void(QWidget*)>& look)>;

// Opens a toolkit dialog (open runs it until it is closed): look runs on it once it shows, then
// the dialog is closed as its Cancel button closes it.
ModalOpener ToolkitDialog(std::function<void(CWnd*)> open)
{
    return [open](CWnd* owner, const std::function<void(QWidget*)>& look) {
        OnModal([look](QWidget* modal) {
            look(modal);
            static_cast<QDialog*>(modal)->reject();
        });
        open(owner);
    };
}

TEST(ModalStaysShownTest, AMinimisedModalWindowComesBackWithTheWindowsItTookAlong)
{
    struct Case {
        const char* what;
        const char* kind;  // the toolkit's class of the modal window
        // Opens the modal window over owner; on it, runs look and then closes it.
        ModalOpener open;
    };
    const Case cases[] = {
        {"the colour dialog", "QColorDialog", ToolkitDialog([](CWnd* owner) {
             CColorDialog dialog(RGB(1, 2, 3), CC_FULLOPEN, owner);
             EXPECT_EQ(dialog.DoModal(), IDCANCEL);
         })},
        {"the open dialog", "QFileDialog", ToolkitDialog([](CWnd* owner) {
             CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, nullptr, owner);
             EXPECT_EQ(dialog.DoModal(), IDCANCEL);
         })},
        {"the save dialog", "QFileDialog", ToolkitDialog([](CWnd* owner) {
             CFileDialog dialog(FALSE, "png", nullptr, OFN_OVERWRITEPROMPT, nullptr, owner);
             EXPECT_EQ(dialog.DoModal(), IDCANCEL);
         })},
        {"a message box", "QMessageBox",
         ToolkitDialog([](CWnd* owner) { owner->MessageBox("text", "caption", MB_OK); })},
        // The box of work that runs on the user-interface thread: no event loop but the busy
        // mode's pumping runs while it shows.
        {"the busy mode's box", "QWidget",
         [](CWnd* owner, const std::function<void(QWidget*)>& look) {
             BeginBusyMode();
             CDialog box;
             ASSERT_TRUE(box.Create(IDD_STAYS_WINDOW, owner));
             SetBusyModeWindow(&box);
             box.ShowWindow(SW_SHOW);
             PumpBusyEvents();
             look(box.GetWidget());
             SetBusyModeWindow(nullptr);
             box.DestroyWindow();
             EndBusyMode();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramWindows windows;
        int looked = 0;
        c.open(&windows.main, [&](QWidget* modal) {
            EXPECT_TRUE(modal->inherits(c.kind))
                << "the modal window is a " << modal->metaObject()->className();
            for (int round = 1; round <= 2; ++round) {
                SCOPED_TRACE("minimised " + std::to_string(round) + " times");
                windows.MinimiseWith(modal);
                if (InBusyMode())
                    PumpBusyEvents();
                else
                    ProcessEvents();
                windows.ExpectAllBack(modal);
                EXPECT_EQ(QApplication::activeModalWidget(), modal) << "another window is modal now";
            }
            ++looked;
        });
        EXPECT_EQ(looked, 1) << "the modal window was not looked at";
        ProcessEvents();
        // Closed, it stays closed; and what a person minimises while nothing is modal stays so.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        windows.tool.GetWidget()->setWindowState(Qt::WindowMinimized);
        ProcessEvents();
        EXPECT_TRUE(Minimised(windows.tool.GetWidget())) << "a window minimised alone came back";
    }
}

// A tool window that a person minimises (the window with the keyboard then) under a window manager
// that takes the window it belongs to along comes back with it, and has the keyboard again; the
// window apart is never touched. A window that a person minimises keeps the tool windows that went
// along with it minimised.
TEST(ModalStaysShownTest, AMinimisedToolWindowComesBackWithTheWindowItBelongsTo)
{
    const struct {
        const char* what;
        bool toolMinimised;  // the person minimised the tool window, else the main window
    } cases[] = {{"the tool window minimised", true}, {"the main window minimised", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramWindows windows;
        QWidget* main = windows.main.GetWidget();
        QWidget* tool = windows.tool.GetWidget();
        QWidget* person = c.toolMinimised ? tool : main;
        person->activateWindow();
        ProcessEvents();
        ASSERT_EQ(QApplication::activeWindow(), person);
        // As the window manager does it: the window the tool window belongs to first.
        for (QWidget* w : {main, tool}) w->setWindowState(w->windowState() | Qt::WindowMinimized);
        ProcessEvents();
        if (c.toolMinimised) {
            EXPECT_FALSE(Minimised(main)) << "the window the tool window belongs to stayed minimised";
            EXPECT_FALSE(Minimised(tool)) << "the tool window stayed minimised";
            EXPECT_TRUE(main->isVisible() && tool->isVisible());
            EXPECT_EQ(QApplication::activeWindow(), tool) << "the keyboard did not come back to the tool window";
        } else {
            EXPECT_TRUE(Minimised(main)) << "the main window a person minimised came back";
            EXPECT_TRUE(Minimised(tool)) << "the tool window that went with it came back alone";
        }
        EXPECT_FALSE(Minimised(windows.apart.GetWidget()));
    }
}

// The window system may tell of the minimise only once the modal window has gone (the work behind
// the busy mode's box ended meanwhile, a dialog was answered): the windows it took along come back
// all the same, and the modal window stays closed.
TEST(ModalStaysShownTest, TheWindowsTakenAlongComeBackWhenTheModalWindowWentMeanwhile)
{
    ProgramWindows windows;
    OnModal([&](QWidget* modal) {
        windows.MinimiseWith(modal);
        static_cast<QDialog*>(modal)->reject();
    });
    CColorDialog dialog(RGB(1, 2, 3), CC_FULLOPEN, &windows.main);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ProcessEvents();
    EXPECT_FALSE(Minimised(windows.main.GetWidget())) << "the window the dialog belonged to stayed minimised";
    EXPECT_FALSE(Minimised(windows.tool.GetWidget())) << "the tool window taken along stayed minimised";
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QColorDialog*>(w) && w->isVisible()) << "the answered dialog came back";

    // The busy mode's box, gone with the work before the minimise was read.
    BeginBusyMode();
    {
        CDialog box;
        ASSERT_TRUE(box.Create(IDD_STAYS_WINDOW, &windows.main));
        SetBusyModeWindow(&box);
        box.ShowWindow(SW_SHOW);
        PumpBusyEvents();
        windows.MinimiseWith(box.GetWidget());
        SetBusyModeWindow(nullptr);
        box.DestroyWindow();
    }
    EndBusyMode();
    ProcessEvents();
    EXPECT_FALSE(Minimised(windows.main.GetWidget())) << "the window the box belonged to stayed minimised";
    EXPECT_FALSE(Minimised(windows.tool.GetWidget())) << "the tool window taken along stayed minimised";
}

}  // namespace
