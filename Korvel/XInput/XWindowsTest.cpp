// Where the program's windows go on a real X server (started by the script beside this file, on the
// screen size it is given), without a window manager and with one that the test starts itself
// (openbox, as a small desktop would run): the remote controls opened one by one from the 表示 menu
// as a user opens them, placed where they can be seen and reached whatever the room; shown at the
// next start above the main window, in the very places, through ten quits and restarts; closed or
// minimised, stored closed; stored on a larger screen, brought back whole on this one. Dialogs
// and the combine tool window belong to the window that opened them, dialogs offer no maximise box,
// modal ones no minimise box (and one minimised all the same comes back, as do a message box, the
// file and colour dialogs and the box of a long request, with every window it took along; so does
// the combine tool window, which takes the main window along, while the main window minimised from
// outside stays so with it), and all give the keyboard back to it when they close. A remote shown
// after a modal dialog was minimised is shown, and a modal dialog minimised during long work that
// began under it stays held.
//
// Where the menu's items and the tool bar's buttons lie is learnt from the same program started
// offscreen in this process (a twin), as the scenario test beside this one learns it.
#include "ProgramFiles.h"
#include "KorvelHarness.h"
#include "Twin.h"

#include "CDlgCombineParts.h"
#include "DlgPartSaveImage2.h"
#include "CToolBar.h"
#include "KorvelIds.h"
#include "RemotePlaceCheck.h"
#include "SheenDeckIds.h"
#include "ShapeDeckIds.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QWidget>

// After the toolkit's headers: the X headers define names they use.
#include "ToolBarItem.h"
#include "XScreen.h"
#include "BuildPaths.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace xscreen;

using remoteplace::Describe;

struct RemoteItem {
    UINT command;
    const char* title;
    const char* settings;
};

const RemoteItem kRemotes[] = {
    {ID_VIEW_SCENE_REMOTE, "ｼｰﾝ ﾘﾓｺﾝ", "DDScene.ini"},
    {ID_VIEW_ATTRIBUTE_REMOTE, "質感 ﾘﾓｺﾝ", "DDAttribute.ini"},
    {ID_VIEW_EFFECT_REMOTE, "ﾓﾃﾞﾘﾝｸﾞ ﾘﾓｺﾝ", "DDEffect.ini"},
    {ID_VIEW_COLOR_REMOTE, "ｶﾗｰﾘﾝｸﾞ ﾘﾓｺﾝ", "DDColor.ini"},
};

class XWindowsTest : public KorvelHarness, public testing::WithParamInterface<bool> {
protected:
    bool StartsAtOnce() const override { return false; }

    void SetUp() override
    {
        KorvelHarness::SetUp();
        for (const auto& entry : std::filesystem::directory_iterator(kProgramDir))
            if (entry.path().extension() == ".so")
                PlaceProgramFile(entry.path(), dir + "/" + entry.path().filename().string());
        Start();
        const char* work = std::getenv("KORVEL_XINPUT_WORK");
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        m_work = (work && *work ? std::string(work) : dir + "/xinput") + "/" + name;
        std::filesystem::remove_all(m_work);
        std::filesystem::create_directories(m_work + "/program");
        for (const auto& entry : std::filesystem::directory_iterator(kProgramDir)) {
            const std::string file = entry.path().filename().string();
            if (file == "Korvel" || entry.path().extension() == ".so")
                PlaceProgramFile(entry.path(), m_work + "/program/" + file);
        }
        ASSERT_TRUE(x.Usable()) << "no X server with the XTest extension in DISPLAY";
        ASSERT_FALSE(x.HasWindowManager()) << "a window manager runs already";
        if (GetParam()) StartWindowManager();
        m_screen = QRect(QPoint(0, 0), x.ScreenSize());
    }

    void TearDown() override
    {
        for (QProcess* p : {&m_program, &m_manager})
            if (p->state() != QProcess::NotRunning) {
                // Asked first, so that the window manager leaves the screen as it found it.
                p->terminate();
                if (!p->waitForFinished(10000)) {
                    p->kill();
                    p->waitForFinished(10000);
                }
            }
        KorvelHarness::TearDown();
    }

    void StartWindowManager()
    {
        m_manager.setStandardOutputFile(QString::fromStdString(m_work + "/openbox.log"));
        m_manager.setStandardErrorFile(QString::fromStdString(m_work + "/openbox.log"), QIODevice::Append);
        m_manager.start("openbox", {"--sm-disable"});
        ASSERT_TRUE(m_manager.waitForStarted(10000)) << "openbox did not start";
        const auto end = Clock::now() + 20s;
        while (!x.HasWindowManager() && Clock::now() < end) Pause(100ms);
        ASSERT_TRUE(x.HasWindowManager()) << "openbox did not take the screen";
    }

    // Starts the real program from its folder (it writes its settings there), with the arguments
    // of its command line, and waits for its main window (titled title, or as the twin's is); 0
    // when it did not show.
    Window StartProgram(const QStringList& arguments = {}, std::string title = std::string())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        m_program.setProcessEnvironment(env);
        m_program.setWorkingDirectory(QString::fromStdString(m_work));
        m_program.setStandardOutputFile(QString::fromStdString(m_work + "/program.log"), QIODevice::Append);
        m_program.setStandardErrorFile(QString::fromStdString(m_work + "/program.log"), QIODevice::Append);
        m_program.start(QString::fromStdString(m_work + "/program/Korvel"), arguments);
        if (!m_program.waitForStarted(10000)) return 0;
        if (title.empty()) title = frame->GetWidget()->window()->windowTitle().toStdString();
        m_main = x.WaitForWindow(title, 60s);
        if (!m_main) return 0;
        // The twin's window takes the real one's size, so that its menu bar and view lie alike.
        const QRect client = x.Geometry(m_main);
        frame->GetWidget()->window()->resize(client.size());
        QApplication::processEvents();
        return m_main;
    }

    // Quits as the main window's close box does; true when the program ended.
    bool Quit()
    {
        x.Close(m_main);
        return m_program.waitForFinished(60000) && m_program.exitStatus() == QProcess::NormalExit;
    }

    // The outer rectangle of a client once it has stood still for half a second.
    QRect Settled(Window client)
    {
        QRect last = x.Outer(client);
        auto still = Clock::now();
        const auto end = still + 10s;
        while (Clock::now() < end) {
            Pause(100ms);
            const QRect now = x.Outer(client);
            if (now != last) {
                last = now;
                still = Clock::now();
            } else if (Clock::now() - still >= 500ms) {
                break;
            }
        }
        return last;
    }

    // A point of the twin's main window on the real screen.
    QPoint OnScreen(QWidget* widget, QPoint inWidget)
    {
        return widget->mapTo(widget->window(), inWidget) + x.Geometry(m_main).topLeft();
    }

    // The main window's title, menu and tool bars on the screen: its frame above its view.
    QRect Bars()
    {
        const QRect outer = x.Outer(m_main);
        const int viewTop = OnScreen(view->GetWidget(), QPoint(0, 0)).y();
        return QRect(outer.left(), outer.top(), outer.width(), viewTop - outer.top());
    }

    // Picks command from the menu titled menuTitle as the mouse does: the title, then the item.
    void ChooseFromMenu(const char* menuTitle, UINT command)
    {
        auto* window = qobject_cast<QMainWindow*>(frame->GetWidget());
        ASSERT_NE(window, nullptr);
        QMenuBar* bar = window->menuBar();
        QAction* title = nullptr;
        for (QAction* a : bar->actions())
            if (a->text().startsWith(QString::fromUtf8(menuTitle))) title = a;
        ASSERT_NE(title, nullptr) << menuTitle;
        QMenu* menu = title->menu();
        emit menu->aboutToShow();
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->data().toUInt() == command) item = a;
        ASSERT_NE(item, nullptr) << command;
        const QSize popupSize = menu->sizeHint();
        const QRect itemRect = menu->actionGeometry(item);
        const std::vector<Window> before = x.Stacking();
        x.Click(OnScreen(bar, bar->actionGeometry(title).center()));
        // The menu opens as a window of its own, of the twin's menu's size.
        Window popup = 0;
        for (const auto end = Clock::now() + 10s; !popup && Clock::now() < end; Pause(50ms))
            for (Window w : x.Stacking())
                if (x.Shown(w) && x.Geometry(w).size() == popupSize &&
                    std::find(before.begin(), before.end(), w) == before.end())
                    popup = w;
        ASSERT_NE(popup, 0u) << "the menu " << menuTitle << " did not open";
        x.Click(x.Geometry(popup).topLeft() + itemRect.center());
        x.WaitShown(popup, false, 5000ms);
    }

    // The centre of control id of the twin's combine window, in that window.
    QPoint CentreOf(UINT id)
    {
        CWnd* control = view->combineDialog ? view->combineDialog->GetDlgItem(static_cast<int>(id)) : nullptr;
        if (!control) {
            ADD_FAILURE() << "no control " << id << " in the combine window";
            return QPoint();
        }
        QWidget* w = control->GetWidget();
        return w->mapTo(w->window(), w->rect().center());
    }

    // A tool bar button's centre on the screen.
    QPoint ToolButton(UINT command)
    {
        CToolBar& bar = dynamic_cast<CMainFrame*>(frame)->m_wndToolBar;
        return OnScreen(bar.GetWidget(), ToolBarItemRect(bar, command).center());
    }

    // Checks a remote's place against the screen, the main window and the remotes shown before.
    void ExpectSeenAndReachable(const QRect& r, const std::vector<QRect>& before)
    {
        remoteplace::ExpectSeenAndReachable(r, before, x.Outer(m_main), Bars(), m_screen);
    }

    Window WindowOf(const RemoteItem& remote) { return x.FindAnyWindow(remote.title); }

    std::string Setting(const RemoteItem& remote, const char* key)
    {
        std::ifstream in(m_work + "/program/" + remote.settings);
        std::string line, prefix = std::string(key) + "=";
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
        }
        return "";
    }

    // Whether w offers a maximise box: what it asks of the window manager (its Motif hints), and,
    // where one runs, what the window manager lets the user do with it.
    bool OffersMaximise(Window w)
    {
        const std::vector<long> motif = x.Longs(w, "_MOTIF_WM_HINTS");
        constexpr long kFunctions = 1, kDecorations = 2, kAllFunctions = 1, kMaximizeFunction = 1 << 4;
        constexpr long kAllDecorations = 1, kMaximizeDecoration = 1 << 6;
        bool offered = true;
        if (motif.size() >= 3) {
            if (motif[0] & kFunctions)
                offered = (motif[1] & kAllFunctions) ? !(motif[1] & kMaximizeFunction) : (motif[1] & kMaximizeFunction);
            if (offered && (motif[0] & kDecorations))
                offered = (motif[2] & kAllDecorations) ? !(motif[2] & kMaximizeDecoration)
                                                       : (motif[2] & kMaximizeDecoration);
        }
        if (x.HasWindowManager()) {
            const Atom horz = x.AtomOf("_NET_WM_ACTION_MAXIMIZE_HORZ");
            const Atom vert = x.AtomOf("_NET_WM_ACTION_MAXIMIZE_VERT");
            bool allowed = false;
            for (long a : x.Longs(w, "_NET_WM_ALLOWED_ACTIONS", XA_ATOM))
                allowed = allowed || static_cast<Atom>(a) == horz || static_cast<Atom>(a) == vert;
            offered = offered || allowed;
        }
        return offered;
    }

    // Whether w asks the window manager for a minimise box (its Motif hints: the function or the
    // box); a window that asks nothing of it is offered one.
    bool AsksForMinimise(Window w)
    {
        const std::vector<long> motif = x.Longs(w, "_MOTIF_WM_HINTS");
        constexpr long kFunctions = 1, kDecorations = 2, kAllFunctions = 1, kMinimizeFunction = 1 << 3;
        constexpr long kAllDecorations = 1, kMinimizeDecoration = 1 << 5;
        if (motif.size() < 3) return true;
        bool asked = true;
        if (motif[0] & kFunctions)
            asked = (motif[1] & kAllFunctions) ? !(motif[1] & kMinimizeFunction) : (motif[1] & kMinimizeFunction);
        if (asked && (motif[0] & kDecorations))
            asked = (motif[2] & kAllDecorations) ? !(motif[2] & kMinimizeDecoration) : (motif[2] & kMinimizeDecoration);
        return asked;
    }

    // The window that comes on the screen after act (a dialog: a window of some size that was not
    // there before), once it has had a moment to take the keyboard; 0 when none comes.
    Window NewWindowAfter(const std::function<void()>& act)
    {
        const std::vector<Window> before = x.Stacking();
        act();
        Window found = 0;
        for (const auto end = Clock::now() + 20s; !found && Clock::now() < end; Pause(100ms))
            for (Window w : x.Stacking())
                if (x.Shown(w) && std::find(before.begin(), before.end(), w) == before.end() &&
                    x.Geometry(w).width() > 200)
                    found = w;
        if (found) Pause(1s);
        return found;
    }

    // Waits until the keyboard is in the main window; false when it is not there after timeout.
    bool KeyboardInMainWindow(std::chrono::milliseconds timeout = 5000ms)
    {
        const auto end = Clock::now() + timeout;
        while (!x.Inside(x.Focus(), m_main)) {
            if (Clock::now() >= end) return false;
            Pause(50ms);
        }
        return true;
    }

    // Opens the combine tool window (編集 > 合成) and waits until it stands still: its window, or 0
    // when it did not show.
    Window OpenCombineWindow()
    {
        ChooseFromMenu("編集", ID_COMBINE_PARTS);
        const Window combine = x.WaitForWindow("合成");
        if (combine) Settled(combine);
        return combine;
    }

    // Opens a remote from the 表示 menu, as a person does, and waits until it stands still: its
    // window, or 0 when it did not show.
    Window OpenRemote(const RemoteItem& remote)
    {
        ChooseFromMenu("表示", remote.command);
        const Window w = WindowOf(remote);
        if (!x.WaitShown(w, true)) return 0;
        Settled(w);
        return w;
    }

    // Minimises modal as the window manager's minimise box does: within a short time it and each
    // of the program's windows are on the screen again, no icons, and the modal window has the
    // keyboard back. The screen is kept as picture in the test's folder.
    void ExpectBackAfterMinimising(Window modal, const std::vector<std::pair<const char*, Window>>& program,
                                   const std::string& picture)
    {
        x.Minimise(modal);
        Pause(1500ms);
        EXPECT_TRUE(x.WaitBack(modal, 5000ms)) << "the minimised window did not come back";
        for (const auto& [name, w] : program)
            EXPECT_TRUE(x.WaitBack(w, 5000ms)) << name << " did not come back";
        x.Grab(m_screen).save(QString::fromStdString(m_work + "/" + picture + ".png"));
        const auto end = Clock::now() + 5s;
        while (!x.Inside(x.Focus(), modal) && Clock::now() < end) Pause(50ms);
        EXPECT_TRUE(x.Inside(x.Focus(), modal)) << "the window that came back has not the keyboard";
    }

    XScreen x;
    QRect m_screen;
    std::string m_work;
    QProcess m_program;
    QProcess m_manager;
    Window m_main = 0;
};

TEST_P(XWindowsTest, RemotesOpenInViewFromTheMenuAndComeBackInFrontInTheirPlacesAtEachStart)
{
    ASSERT_NE(StartProgram(), 0u) << "the main window did not show";
    const QRect main = Settled(m_main);
    EXPECT_TRUE(m_screen.contains(main)) << "the main window at " << Describe(main) << " is not whole on the screen";
    // On a first start no remote is shown, and none asks to come up as an icon.
    for (const RemoteItem& remote : kRemotes) {
        SCOPED_TRACE(remote.title);
        const Window w = WindowOf(remote);
        ASSERT_NE(w, 0u) << "the remote's window is not there";
        EXPECT_FALSE(x.Shown(w));
        EXPECT_FALSE(x.AsksForIconicStart(w));
    }

    // One click on each item shows its remote.
    std::vector<QRect> remotes;
    for (const RemoteItem& remote : kRemotes) {
        SCOPED_TRACE(remote.title);
        ChooseFromMenu("表示", remote.command);
        const Window w = WindowOf(remote);
        ASSERT_TRUE(x.WaitShown(w, true)) << "one click on its item did not show the remote";
        const QRect r = Settled(w);
        ExpectSeenAndReachable(r, remotes);
        EXPECT_FALSE(OffersMaximise(w)) << "a remote of fixed size offers a maximise box";
        remotes.push_back(r);
    }
    x.Grab(m_screen).save(QString::fromStdString(m_work + "/remotes-opened.png"));
    const QRect mainBefore = x.Outer(m_main);
    ASSERT_TRUE(Quit()) << "the program did not end";
    for (const RemoteItem& remote : kRemotes) EXPECT_EQ(Setting(remote, "Display"), "1") << remote.title;

    // Each start shows every remote in front of the main window, and nothing moves or grows.
    for (int start = 1; start <= 10; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        ASSERT_NE(StartProgram(), 0u) << "the main window did not show";
        EXPECT_EQ(Describe(Settled(m_main)), Describe(mainBefore)) << "the main window moved";
        for (size_t i = 0; i < std::size(kRemotes); ++i) {
            SCOPED_TRACE(kRemotes[i].title);
            const Window w = WindowOf(kRemotes[i]);
            ASSERT_TRUE(x.WaitShown(w, true)) << "the remote is not shown";
            EXPECT_FALSE(x.AsksForIconicStart(w));
            EXPECT_EQ(Describe(Settled(w)), Describe(remotes[i])) << "the remote moved";
        }
        // In front once the main window is on the screen, which may take it a moment.
        for (const RemoteItem& remote : kRemotes) {
            const Window w = WindowOf(remote);
            const auto end = Clock::now() + 5s;
            while (!x.InFrontOf(w, m_main) && Clock::now() < end) Pause(50ms);
            EXPECT_TRUE(x.InFrontOf(w, m_main)) << remote.title << " is behind the main window";
        }
        if (start == 10) x.Grab(m_screen).save(QString::fromStdString(m_work + "/remotes-restarted.png"));
        ASSERT_TRUE(Quit()) << "the program did not end";
    }
}

TEST_P(XWindowsTest, ARemoteClosedOrMinimisedIsStoredClosedAndOneClickBringsItBack)
{
    // Each remote side by side beside the main window (or over its sheet on a small screen).
    const int lefts[] = {0, 360, 720, 1100};
    for (size_t i = 0; i < std::size(kRemotes); ++i)
        std::ofstream(m_work + "/program/" + kRemotes[i].settings)
            << "[Window]\nTop=" << (m_screen.width() > 1400 ? 0 : 120) << "\nLeft="
            << (m_screen.width() > 1400 ? 960 + lefts[i] / 2 : lefts[i] / 2) << "\nDisplay=1\n";
    ASSERT_NE(StartProgram(), 0u) << "the main window did not show";
    for (const RemoteItem& remote : kRemotes) ASSERT_TRUE(x.WaitShown(WindowOf(remote), true)) << remote.title;

    const RemoteItem& closed = kRemotes[3];
    x.Close(WindowOf(closed));  // the window manager's close box
    ASSERT_TRUE(x.WaitShown(WindowOf(closed), false)) << "the close box did not close the remote";
    const RemoteItem& minimised = kRemotes[2];
    if (GetParam()) {
        x.Minimise(WindowOf(minimised));
        ASSERT_TRUE(x.WaitShown(WindowOf(minimised), false)) << "the remote was not minimised";
    }
    Pause(500ms);
    ASSERT_TRUE(Quit()) << "the program did not end";
    EXPECT_EQ(Setting(closed, "Display"), "0");
    if (GetParam()) {
        EXPECT_EQ(Setting(minimised, "Display"), "0");
    }
    EXPECT_EQ(Setting(kRemotes[0], "Display"), "1");

    ASSERT_NE(StartProgram(), 0u) << "the main window did not show";
    ASSERT_TRUE(x.WaitShown(WindowOf(kRemotes[0]), true));
    Pause(1s);
    std::vector<const RemoteItem*> back{&closed};
    if (GetParam()) back.push_back(&minimised);
    for (const RemoteItem* remote : back) {
        SCOPED_TRACE(remote->title);
        EXPECT_FALSE(x.Shown(WindowOf(*remote))) << "stored closed, it came back shown";
        ChooseFromMenu("表示", remote->command);
        EXPECT_TRUE(x.WaitShown(WindowOf(*remote), true)) << "one click on its item did not show it";
    }
    ASSERT_TRUE(Quit()) << "the program did not end";
}

TEST_P(XWindowsTest, DialogsBelongToTheMainWindowAndGiveTheKeyboardBack)
{
    ASSERT_NE(StartProgram(), 0u) << "the main window did not show";
    Settled(m_main);
    ASSERT_TRUE(KeyboardInMainWindow()) << "the main window does not have the keyboard at start";
    // The check sees a maximise box where there is one: on the main window, whose size changes.
    EXPECT_TRUE(OffersMaximise(m_main)) << "the main window offers no maximise box";

    // A modal dialog of the program (the text dialog, from its tool bar button), left with Escape.
    x.Click(ToolButton(ID_PART_NEW_TEXT));
    const Window text = x.WaitForWindow("ﾃｷｽﾄの作成");
    ASSERT_NE(text, 0u) << "the text dialog did not show";
    EXPECT_EQ(x.TransientFor(text), m_main) << "the text dialog does not belong to the main window";
    EXPECT_FALSE(OffersMaximise(text)) << "a dialog of fixed size offers a maximise box";
    Settled(text);
    x.Key(XK_Escape);
    ASSERT_TRUE(x.WaitShown(text, false)) << "Escape did not close the text dialog";
    EXPECT_TRUE(KeyboardInMainWindow()) << "after the text dialog the keyboard is not in the main window";

    // The file dialog of Ctrl+O, left with Escape.
    Window dialog = NewWindowAfter([&] { x.Key(XK_o, false, true); });
    ASSERT_NE(dialog, 0u) << "Ctrl+O showed no file dialog";
    x.Key(XK_Escape);
    ASSERT_TRUE(x.WaitShown(dialog, false)) << "Escape did not close the file dialog";
    EXPECT_TRUE(KeyboardInMainWindow()) << "after the file dialog the keyboard is not in the main window";

    // A changed document (影 from the ｼｰﾝ menu): Ctrl+O asks about saving first; いいえ (its key N),
    // then Escape in the file dialog.
    ChooseFromMenu("ｼｰﾝ", ID_SCENE_SHADOW);
    ASSERT_TRUE(KeyboardInMainWindow());
    const Window question = NewWindowAfter([&] { x.Key(XK_o, false, true); });
    ASSERT_NE(question, 0u) << "Ctrl+O on a changed document asked nothing";
    // The question found on the screen is the window manager's frame: its maximise box is asked
    // for by the program's window inside it.
    EXPECT_FALSE(OffersMaximise(x.ClientOf(question)))
        << "a message box of fixed size offers a maximise box";
    dialog = NewWindowAfter([&] { x.Key(XK_n); });
    ASSERT_NE(dialog, 0u) << "いいえ showed no file dialog";
    EXPECT_FALSE(x.Shown(question));
    x.Key(XK_Escape);
    ASSERT_TRUE(x.WaitShown(dialog, false)) << "Escape did not close the file dialog";
    EXPECT_TRUE(KeyboardInMainWindow()) << "after the question and the file dialog the keyboard is not in the main window";

    // The combine tool window (編集 > 合成...), closed by 閉じる, by Escape and by its close box.
    const struct {
        const char* how;
        std::function<void(Window)> close;
    } ways[] = {
        {"閉じる", [&](Window w) { x.Click(x.Geometry(w).topLeft() + CentreOf(IDC_COMBINE_CLOSE)); }},
        {"Escape", [&](Window) { x.Key(XK_Escape); }},
        {"its close box", [&](Window w) { x.Close(w); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        ChooseFromMenu("編集", ID_COMBINE_PARTS);
        const Window combine = x.WaitForWindow("合成");
        ASSERT_NE(combine, 0u) << "the combine window did not show";
        Settled(combine);
        EXPECT_EQ(x.TransientFor(combine), m_main) << "the combine window does not belong to the main window";
        const auto end = Clock::now() + 5s;
        while (!x.Inside(x.Focus(), combine) && Clock::now() < end) Pause(50ms);
        ASSERT_TRUE(x.Inside(x.Focus(), combine)) << "the combine window opened without the keyboard";
        way.close(combine);
        ASSERT_TRUE(x.WaitShown(combine, false)) << "the combine window did not close";
        EXPECT_TRUE(KeyboardInMainWindow()) << "after the combine window the keyboard is not in the main window";
    }

    // A click on the main window's view (where parts are picked) leaves the combine window in front.
    ChooseFromMenu("編集", ID_COMBINE_PARTS);
    const Window combine = x.WaitForWindow("合成");
    ASSERT_NE(combine, 0u) << "the combine window did not show";
    const QRect over = Settled(combine);
    RECT client;
    view->GetClientRect(&client);
    QPoint free;
    for (const QPoint corner : {QPoint(4, 4), QPoint(client.right - 5, 4), QPoint(4, client.bottom - 5),
                                QPoint(client.right - 5, client.bottom - 5)}) {
        const QPoint at = OnScreen(view->GetWidget(), corner);
        if (!over.contains(at) && m_screen.contains(at)) free = at;
    }
    ASSERT_FALSE(free.isNull()) << "the combine window at " << Describe(over) << " covers every corner of the view";
    x.Click(free);
    Pause(500ms);
    EXPECT_TRUE(x.Shown(combine));
    EXPECT_TRUE(x.InFrontOf(combine, m_main)) << "a click on the main window put it in front of the combine window";
    x.Close(combine);
    ASSERT_TRUE(x.WaitShown(combine, false)) << "the combine window did not close";
    EXPECT_TRUE(KeyboardInMainWindow());
}

// A modal dialog (ﾊﾟｰﾂ > 新規作成（枠）...) asks for no minimise box; minimised all the same (openbox
// offers the box whatever a window asks for, and takes the main window along), it comes straight
// back with the main window, so the screen is never left empty; Escape then closes it and the
// keyboard is back in the main window. The remotes, modeless, keep their minimise box.
TEST_P(XWindowsTest, AModalDialogOffersNoMinimiseBoxAndMinimisedComesBackWithTheMainWindow)
{
    ASSERT_NE(StartProgram(), 0u) << "the main window did not show";
    Settled(m_main);
    ASSERT_TRUE(KeyboardInMainWindow());
    ChooseFromMenu("ﾊﾟｰﾂ", ID_PART_NEW_FRAME);
    const Window dialog = x.WaitForWindow("枠の作成");
    ASSERT_NE(dialog, 0u) << "the frame dialog did not show";
    Settled(dialog);
    EXPECT_EQ(x.TransientFor(dialog), m_main) << "the frame dialog does not belong to the main window";
    EXPECT_FALSE(AsksForMinimise(dialog)) << "a modal dialog asks for a minimise box";
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("minimised " + std::to_string(round) + " times");
        x.Minimise(dialog);
        Pause(1500ms);
        EXPECT_TRUE(x.WaitShown(dialog, true, 5000ms)) << "the minimised dialog did not come back";
        EXPECT_TRUE(x.WaitShown(m_main, true, 5000ms)) << "the main window did not come back";
    }
    x.Grab(m_screen).save(QString::fromStdString(m_work + "/modal-minimised.png"));
    const auto end = Clock::now() + 5s;
    while (!x.Inside(x.Focus(), dialog) && Clock::now() < end) Pause(50ms);
    x.Key(XK_Escape);
    ASSERT_TRUE(x.WaitShown(dialog, false)) << "Escape did not close the frame dialog";
    EXPECT_TRUE(KeyboardInMainWindow()) << "after the frame dialog the keyboard is not in the main window";

    ChooseFromMenu("表示", kRemotes[0].command);
    const Window remote = WindowOf(kRemotes[0]);
    ASSERT_TRUE(x.WaitShown(remote, true)) << "the remote did not show";
    EXPECT_TRUE(AsksForMinimise(remote)) << "a remote lost its minimise box";
    ASSERT_TRUE(Quit()) << "the program did not end";
}

// A message box (合成 pressed with no two parts to combine, in the combine tool window) minimised
// (openbox offers it the box and takes the main window and the combine window along) comes
// straight back, and the main window and the combine window with it, so the screen is never left
// empty; Enter then answers it and the combine window is still there.
TEST_P(XWindowsTest, AMessageBoxMinimisedComesBackWithTheWindowsItTookAlong)
{
    ASSERT_NE(StartProgram(), 0u) << "the main window did not show";
    Settled(m_main);
    const Window combine = OpenCombineWindow();
    ASSERT_NE(combine, 0u) << "the combine window did not show";
    const Window box = NewWindowAfter([&] { x.Click(x.Geometry(combine).topLeft() + CentreOf(IDC_COMBINE_START)); });
    ASSERT_NE(box, 0u) << "合成 with the sheet alone showed no message";
    const Window client = x.ClientOf(box);
    EXPECT_FALSE(AsksForMinimise(client)) << "a message box asks for a minimise box";
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("minimised " + std::to_string(round) + " times");
        x.Minimise(client);
        Pause(1500ms);
        EXPECT_TRUE(x.WaitShown(client, true, 5000ms)) << "the minimised message box did not come back";
        EXPECT_TRUE(x.WaitShown(m_main, true, 5000ms)) << "the main window did not come back";
        EXPECT_TRUE(x.WaitShown(combine, true, 5000ms)) << "the combine window did not come back";
    }
    x.Grab(m_screen).save(QString::fromStdString(m_work + "/message-box-minimised.png"));
    const auto end = Clock::now() + 5s;
    while (!x.Inside(x.Focus(), box) && Clock::now() < end) Pause(50ms);
    EXPECT_TRUE(x.Inside(x.Focus(), box)) << "the message box that came back has not the keyboard";
    x.Key(XK_Return);
    ASSERT_TRUE(x.WaitShown(client, false)) << "Enter did not answer the message box";
    EXPECT_TRUE(x.Shown(combine)) << "the combine window went with the message box";
    EXPECT_TRUE(x.Shown(m_main));
    ASSERT_TRUE(Quit()) << "the program did not end";
}

// The combine tool window belongs to the main window, and openbox, minimising it, takes the main
// window along, with no panel to bring either back: minimised by a person (the window has the
// keyboard, as a press on its minimise box gives it), it comes straight back with the main window,
// the keyboard in it, and still works. The main window minimised by a person takes the combine
// window along, and both stay so.
TEST_P(XWindowsTest, TheCombineWindowMinimisedComesBackWithTheMainWindow)
{
    if (!GetParam()) GTEST_SKIP() << "without a window manager nothing minimises a window";
    ASSERT_NE(StartProgram(), 0u) << "the main window did not show";
    Settled(m_main);
    const Window combine = OpenCombineWindow();
    ASSERT_NE(combine, 0u) << "the combine window did not show";
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("minimised " + std::to_string(round) + " times");
        const auto end = Clock::now() + 5s;
        while (!x.Inside(x.Focus(), combine) && Clock::now() < end) Pause(50ms);
        ASSERT_TRUE(x.Inside(x.Focus(), combine)) << "the combine window has not the keyboard";
        ExpectBackAfterMinimising(combine, {{"the main window", m_main}},
                                  "combine-minimised-" + std::to_string(round));
    }
    // Still the combine window: 閉じる closes it, and the keyboard goes back to the main window.
    x.Click(x.Geometry(combine).topLeft() + CentreOf(IDC_COMBINE_CLOSE));
    ASSERT_TRUE(x.WaitShown(combine, false)) << "閉じる did not close the combine window";
    EXPECT_TRUE(KeyboardInMainWindow());

    // The main window minimised with the combine window open: both go, and stay so.
    const Window again = OpenCombineWindow();
    ASSERT_EQ(again, combine);
    const QRect over = Settled(combine);
    RECT client;
    view->GetClientRect(&client);
    QPoint free;
    for (const QPoint corner : {QPoint(4, 4), QPoint(client.right - 5, 4), QPoint(4, client.bottom - 5),
                                QPoint(client.right - 5, client.bottom - 5)}) {
        const QPoint at = OnScreen(view->GetWidget(), corner);
        if (!over.contains(at) && m_screen.contains(at)) free = at;
    }
    ASSERT_FALSE(free.isNull()) << "the combine window at " << Describe(over) << " covers every corner of the view";
    x.Click(free);
    ASSERT_TRUE(KeyboardInMainWindow()) << "a click on the main window did not give it the keyboard";
    x.Minimise(m_main);
    Pause(2000ms);
    EXPECT_TRUE(x.Iconic(m_main)) << "the main window a person minimised came back";
    EXPECT_TRUE(x.Iconic(combine) || !x.Shown(combine)) << "the combine window stayed on the screen alone";
    ASSERT_TRUE(Quit()) << "the program did not end";
}

// A minimise aimed at the main window from outside (a task bar's, sent to the window manager as
// the old WM_CHANGE_STATE request or as _NET_WM_STATE's hidden state), while the combine tool
// window has the keyboard: openbox takes the combine window along, and both stay minimised; the
// window manager's activation brings both back. A minimise aimed at the combine window itself
// brings both straight back, whichever of the two has the keyboard.
TEST_P(XWindowsTest, TheMainWindowMinimisedFromOutsideStaysSoWhileTheCombineWindowHasTheKeyboard)
{
    if (!GetParam()) GTEST_SKIP() << "without a window manager nothing minimises a window";
    ASSERT_NE(StartProgram(), 0u) << "the main window did not show";
    Settled(m_main);
    const Window combine = OpenCombineWindow();
    ASSERT_NE(combine, 0u) << "the combine window did not show";
    const struct {
        const char* how;
        std::function<void(Window)> minimise;
    } requests[] = {
        {"WM_CHANGE_STATE", [&](Window w) { x.Minimise(w); }},
        {"_NET_WM_STATE", [&](Window w) { x.AddState(w, "_NET_WM_STATE_HIDDEN"); }},
    };
    for (const auto& request : requests) {
        SCOPED_TRACE(request.how);
        const auto end = Clock::now() + 5s;
        while (!x.Inside(x.Focus(), combine) && Clock::now() < end) Pause(50ms);
        ASSERT_TRUE(x.Inside(x.Focus(), combine)) << "the combine window has not the keyboard";
        request.minimise(m_main);
        Pause(2500ms);
        EXPECT_TRUE(x.Iconic(m_main)) << "the main window minimised from outside came back";
        EXPECT_TRUE(x.Iconic(combine) || !x.Shown(combine)) << "the combine window stayed on the screen alone";
        // Brought back as a task bar does: both windows, the combine window still the one with
        // the keyboard once it is clicked.
        x.Activate(m_main);
        EXPECT_TRUE(x.WaitBack(m_main, 5000ms)) << "activated, the main window did not come back";
        EXPECT_TRUE(x.WaitBack(combine, 5000ms)) << "the combine window did not come back with the main window";
        Settled(combine);
        const QRect frameOfCombine = x.Outer(combine);
        x.Click(QPoint(frameOfCombine.center().x(), (frameOfCombine.top() + x.Geometry(combine).top()) / 2));
    }

    // Aimed at the combine window itself, with the keyboard in it and then in the main window.
    ExpectBackAfterMinimising(combine, {{"the main window", m_main}}, "combine-aimed-at");
    const QRect over = Settled(combine);
    RECT client;
    view->GetClientRect(&client);
    QPoint free;
    for (const QPoint corner : {QPoint(4, 4), QPoint(client.right - 5, 4), QPoint(4, client.bottom - 5),
                                QPoint(client.right - 5, client.bottom - 5)}) {
        const QPoint at = OnScreen(view->GetWidget(), corner);
        if (!over.contains(at) && m_screen.contains(at)) free = at;
    }
    ASSERT_FALSE(free.isNull()) << "the combine window at " << Describe(over) << " covers every corner of the view";
    x.Click(free);
    ASSERT_TRUE(KeyboardInMainWindow()) << "a click on the main window did not give it the keyboard";
    x.Minimise(combine);
    Pause(1500ms);
    EXPECT_TRUE(x.WaitBack(combine, 5000ms)) << "the combine window minimised by itself did not come back";
    EXPECT_TRUE(x.WaitBack(m_main, 5000ms)) << "the main window the combine window took along did not come back";
    x.Grab(m_screen).save(QString::fromStdString(m_work + "/combine-aimed-at-from-the-main-window.png"));
    ASSERT_TRUE(Quit()) << "the program did not end";
}

// The remotes shown at the start and closed by their close boxes; a modal dialog asked twice to
// minimise (the frame dialog from the ﾊﾟｰﾂ menu, the text dialog from its tool bar button) stays
// up, and so does a remote that was shown again and on the screen meanwhile. Shown (again) from
// the 表示 menu or its tool bar button, the remote is shown: on the screen, no icon, and counted as
// shown (its next click closes it, and it is stored shown). A remote minimised and hidden by its
// close box kept asking to come up as an icon, and openbox, taking it in before the toolkit took
// that back, showed it as one.
TEST_P(XWindowsTest, ARemoteShownAfterAModalDialogWasMinimisedIsShown)
{
    if (!GetParam()) GTEST_SKIP() << "without a window manager nothing minimises a window";
    const int lefts[] = {0, 360, 720, 1100};
    for (size_t i = 0; i < std::size(kRemotes); ++i)
        std::ofstream(m_work + "/program/" + kRemotes[i].settings)
            << "[Window]\nTop=" << (m_screen.width() > 1400 ? 0 : 120) << "\nLeft="
            << (m_screen.width() > 1400 ? 960 + lefts[i] / 2 : lefts[i] / 2) << "\nDisplay=1\n";
    ASSERT_NE(StartProgram(), 0u) << "the main window did not show";
    Settled(m_main);
    for (const RemoteItem& remote : kRemotes) {
        const Window w = WindowOf(remote);
        ASSERT_TRUE(x.WaitShown(w, true)) << remote.title << " did not show at the start";
        Settled(w);
        x.Close(w);
        ASSERT_TRUE(x.WaitShown(w, false)) << "the close box did not close " << remote.title;
    }
    const struct {
        const char* dialog;
        std::function<void()> open;
        const RemoteItem& remote;
        bool fromToolBar;
        bool shownMeanwhile;
    } rows[] = {
        {"枠の作成", [&] { ChooseFromMenu("ﾊﾟｰﾂ", ID_PART_NEW_FRAME); }, kRemotes[0], false, false},
        {"ﾃｷｽﾄの作成", [&] { x.Click(ToolButton(ID_PART_NEW_TEXT)); }, kRemotes[1], true, false},
        {"枠の作成", [&] { ChooseFromMenu("ﾊﾟｰﾂ", ID_PART_NEW_FRAME); }, kRemotes[2], true, true},
        {"ﾃｷｽﾄの作成", [&] { x.Click(ToolButton(ID_PART_NEW_TEXT)); }, kRemotes[3], false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.dialog) + ", then " + row.remote.title);
        auto show = [&] {
            if (row.fromToolBar)
                x.Click(ToolButton(row.remote.command));
            else
                ChooseFromMenu("表示", row.remote.command);
        };
        const Window w = WindowOf(row.remote);
        if (row.shownMeanwhile) {
            show();
            ASSERT_TRUE(x.WaitBack(w, 5000ms)) << "the remote did not show";
            Settled(w);
        }
        row.open();
        const Window dialog = x.WaitForWindow(row.dialog);
        ASSERT_NE(dialog, 0u) << "the dialog did not show";
        Settled(dialog);
        for (int round = 0; round < 2; ++round) {
            x.Minimise(dialog);
            Pause(1500ms);
            ASSERT_TRUE(x.WaitBack(dialog, 5000ms)) << "the minimised dialog did not come back";
        }
        const auto end = Clock::now() + 5s;
        while (!x.Inside(x.Focus(), dialog) && Clock::now() < end) Pause(50ms);
        x.Key(XK_Escape);
        ASSERT_TRUE(x.WaitShown(dialog, false)) << "Escape did not close the dialog";
        ASSERT_TRUE(KeyboardInMainWindow());
        if (row.shownMeanwhile) {
            EXPECT_TRUE(x.Shown(w) && !x.Iconic(w)) << "the remote left the screen";
            show();
            EXPECT_TRUE(x.WaitShown(w, false)) << "the click did not close the remote";
        }

        show();
        EXPECT_TRUE(x.WaitBack(w, 5000ms)) << "the remote did not come on the screen";
        Settled(w);
        EXPECT_TRUE(x.Shown(w) && !x.Iconic(w)) << "the remote is minimised";
        if (&row == &rows[0]) x.Grab(m_screen).save(QString::fromStdString(m_work + "/remote-after-modal.png"));
        // Counted as shown: the next click closes it.
        show();
        EXPECT_TRUE(x.WaitShown(w, false)) << "the next click did not close the remote: it was not counted as shown";
        show();
        EXPECT_TRUE(x.WaitBack(w, 5000ms)) << "the remote did not come back";
    }
    ASSERT_TRUE(Quit()) << "the program did not end";
    for (const RemoteItem& remote : kRemotes) EXPECT_EQ(Setting(remote, "Display"), "1") << remote.title;
}

// A modal dialog up before a long work began (ﾊﾟｰﾂ > 画像を保存, whose ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ renders
// and copies a large part) and minimised at once while the work runs (openbox takes the main
// window and the work's box along, and all come back) stays held: clicks on its 画像ﾌｧｲﾙに保存,
// as soon as it is back and a second later, start no second work (which would ask for a file in
// 名前を付けて保存), then or once the work is done; the dialog then closes, its picture copied.
TEST_P(XWindowsTest, AModalDialogUpBeforeTheWorkStaysHeldWhenMinimisedAndBroughtBack)
{
    if (!GetParam()) GTEST_SKIP() << "without a window manager nothing minimises a window";
    const std::string document = m_work + "/block.kv";
    ASSERT_NO_FATAL_FAILURE(SaveBlockDocument(view, document, 4000, 3000));
    ASSERT_NE(StartProgram({QString::fromStdString(document)}, document), 0u) << "the main window did not show";
    Settled(m_main);
    const QRect shown(OnScreen(view->GetWidget(), QPoint(0, 0)), view->GetWidget()->size());
    x.Click(shown.center());  // selects the block
    DlgPartSaveImage2 twin(frame);
    ASSERT_TRUE(twin.Create(IDD_PART_SAVE_IMAGE2, frame));
    const QPoint copy = InWindow(twin.GetDlgItem(IDC_PART_IMAGE_CLIPBOARD)).center();
    const QPoint toFile = InWindow(twin.GetDlgItem(IDC_PART_IMAGE_FILE)).center();

    ChooseFromMenu("ﾊﾟｰﾂ", ID_PART_SAVE_IMAGE);
    const Window dialog = x.WaitForWindow("ﾊﾟｰﾂ画像を保存");
    ASSERT_NE(dialog, 0u) << "the part picture dialog did not show";
    Settled(dialog);
    const QPoint at = x.Geometry(dialog).topLeft();
    x.Click(at + copy);
    x.Minimise(dialog);
    const auto start = Clock::now();
    while (!(x.Shown(dialog) && !x.Iconic(dialog)) && Clock::now() - start < 3s) Pause(5ms);
    x.Click(at + toFile);
    Pause(1000ms);
    x.Click(at + toFile);
    Window files = 0;
    const auto end = Clock::now() + 60s;
    while (!files && x.Shown(dialog) && Clock::now() < end) {
        files = x.FindWindow("名前を付けて保存");
        Pause(100ms);
    }
    EXPECT_EQ(files, 0u) << "the dialog the work held took a click";
    if (files) x.Key(XK_Escape);
    EXPECT_TRUE(x.WaitShown(dialog, false, 60000ms)) << "the work did not end";
    ASSERT_TRUE(Quit()) << "the program did not end";
}

// The file dialogs (開く and 名前を付けて保存, from the ﾌｧｲﾙ menu) and the colour dialog (色を選択,
// from the texture remote's colour button) ask for no minimise box; minimised all the same (openbox
// takes along the windows each belongs to: the main window and the combine window kept with it, or
// the remote), each comes straight back with every window of the program, so the screen is never
// left without them; the dialog still works: Escape closes it, and the windows stay.
TEST_P(XWindowsTest, TheFileAndColourDialogsMinimisedComeBackWithEveryWindowOfTheProgram)
{
    if (!GetParam()) GTEST_SKIP() << "without a window manager nothing minimises a window";
    ASSERT_NE(StartProgram(), 0u) << "the main window did not show";
    Settled(m_main);
    const Window combine = OpenCombineWindow();
    ASSERT_NE(combine, 0u) << "the combine window did not show";
    const Window texture = OpenRemote(kRemotes[1]);
    ASSERT_NE(texture, 0u) << "the texture remote did not show";
    CDialog* twinTexture = TwinWindow(IDD_ATTRIBUTE);
    ASSERT_NE(twinTexture, nullptr);
    const std::vector<std::pair<const char*, Window>> program{
        {"the main window", m_main}, {"the combine window", combine}, {"the texture remote", texture}};

    const struct {
        const char* title;
        std::function<void()> open;
    } dialogs[] = {
        // First, while the remote just opened lies in front of the main window.
        {"色を選択",
         [&] { x.Click(x.Geometry(texture).topLeft() + InWindow(twinTexture->GetDlgItem(IDC_COLOR)).center()); }},
        {"開く", [&] { ChooseFromMenu("ﾌｧｲﾙ", ID_FILE_OPEN); }},
        {"名前を付けて保存", [&] { ChooseFromMenu("ﾌｧｲﾙ", ID_FILE_SAVE_AS); }},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.title);
        d.open();
        const Window dialog = x.WaitForWindow(d.title);
        ASSERT_NE(dialog, 0u) << "the dialog did not show";
        Settled(dialog);
        ExpectBackAfterMinimising(dialog, program, d.title + std::string("-minimised"));
        x.Key(XK_Escape);
        ASSERT_TRUE(x.WaitShown(dialog, false)) << "Escape did not close the dialog";
        Pause(500ms);
        for (const auto& [name, w] : program)
            EXPECT_TRUE(x.Shown(w) && !x.Iconic(w)) << name << " left the screen with the dialog";
    }
    ASSERT_TRUE(Quit()) << "the program did not end";
}

// The box of a long request (処理中, ﾓﾃﾞﾘﾝｸﾞ ﾘﾓｺﾝ's 棒 on a large part) shows while the program
// works without going back to its event loop. Minimised (openbox takes the main window along), it
// comes straight back with the main window, the work going on; Escape in it still stops the work,
// which leaves the part as it was, and the main window stays on the screen after the work.
TEST_P(XWindowsTest, TheBusyBoxMinimisedComesBackWithTheMainWindowAndStillStopsTheWork)
{
    if (!GetParam()) GTEST_SKIP() << "without a window manager nothing minimises a window";
    const std::string document = m_work + "/block.kv";
    // Large enough for its request to run for seconds after its box shows.
    ASSERT_NO_FATAL_FAILURE(SaveBlockDocument(view, document, 4000, 3000));
    ASSERT_NE(StartProgram({QString::fromStdString(document)}, document), 0u)
        << "the main window did not show";
    Settled(m_main);
    const QRect shown(OnScreen(view->GetWidget(), QPoint(0, 0)), view->GetWidget()->size());
    // The block lies under the view's middle: a click there selects it.
    x.Click(shown.center());
    const Window modeling = OpenRemote(kRemotes[2]);
    ASSERT_NE(modeling, 0u) << "the modeling remote did not show";
    CDialog* twinModeling = TwinWindow(IDD_EFFECT);
    ASSERT_NE(twinModeling, nullptr);
    auto at = [&](CWnd* control) { return x.Geometry(modeling).topLeft() + InWindow(control).center(); };
    x.Click(at(twinModeling->GetDlgItem(IDC_EFFECT_RADIO_SPECIAL)));
    CDialog* menu = TwinPage(twinModeling, IDC_EFFECT_MENU_FRAME, IDD_MENU_SPECIAL);
    ASSERT_NE(menu, nullptr);
    x.Click(at(menu->GetDlgItem(IDC_MENUSPECIAL_BAR)));
    Pause(1000ms);
    // The view as it shows the part: the remote over it is left out (its 更新 lights up under the
    // pointer once the work has ended, and its frame as it takes or leaves the keyboard).
    const QRect remote = x.Outer(modeling).translated(-shown.topLeft());
    auto grabView = [&] {
        QImage view = x.Grab(shown);
        QPainter painter(&view);
        painter.fillRect(remote, Qt::black);
        return view;
    };
    const QImage before = grabView();

    x.Click(at(twinModeling->GetDlgItem(IDC_EFFECT_UPDATE)));
    const Window box = x.WaitForWindow("処理中", 30s);
    ASSERT_NE(box, 0u) << "no box showed while the request worked";
    // Minimised once the window manager has taken it in, as a person's click on its box would.
    Settled(box);
    ExpectBackAfterMinimising(box, {{"the main window", m_main}}, "busy-box-minimised");
    ASSERT_TRUE(x.Shown(box)) << "the box is not on the screen to be tried: an icon still, or its work ended";
    x.Key(XK_Escape);
    EXPECT_TRUE(x.WaitShown(box, false, 5000ms)) << "Escape did not stop the work";
    // Put back, the part shows as it did, and the main window stays on the screen.
    QImage after = grabView();
    for (const auto stop = Clock::now() + 20s; after != before && Clock::now() < stop; Pause(250ms))
        after = grabView();
    if (after != before) {
        before.save(QString::fromStdString(m_work + "/busy-before.png"));
        after.save(QString::fromStdString(m_work + "/busy-after.png"));
    }
    EXPECT_TRUE(after == before) << "the part does not show as it was: the work was not stopped";
    Pause(2000ms);
    EXPECT_TRUE(x.Shown(m_main) && !x.Iconic(m_main)) << "the main window left the screen after the work";
    ASSERT_TRUE(Quit()) << "the program did not end";
}

// Places stored on a screen larger than this one (a main window in its lower right part and the
// remotes at its far corner) bring every window back whole on this screen, its frame included,
// and the same places come back at the next start.
TEST_P(XWindowsTest, PlacesStoredOnALargerScreenAreKeptWholeOnThisOne)
{
    const int farX = m_screen.width() + 300, farY = m_screen.height() + 200;
    std::ofstream(m_work + "/program/Korvel.ini") << "[Window]\nTop=" << farY - 720 << "\nLeft=" << farX - 960
                                                  << "\nBottom=" << farY << "\nRight=" << farX << "\n";
    for (const RemoteItem& remote : kRemotes)
        std::ofstream(m_work + "/program/" + remote.settings)
            << "[Window]\nTop=" << farY - 150 << "\nLeft=" << farX - 150 << "\nDisplay=1\n";
    std::vector<QRect> first;
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        ASSERT_NE(StartProgram(), 0u) << "the main window did not show";
        std::vector<QRect> places{Settled(m_main)};
        for (const RemoteItem& remote : kRemotes) {
            const Window w = WindowOf(remote);
            ASSERT_TRUE(x.WaitShown(w, true)) << remote.title;
            places.push_back(Settled(w));
        }
        for (const QRect& r : places)
            EXPECT_TRUE(m_screen.contains(r)) << Describe(r) << " is not whole on the screen " << Describe(m_screen);
        if (start == 1) {
            first = places;
            x.Grab(m_screen).save(QString::fromStdString(m_work + "/larger-screen.png"));
        } else {
            for (size_t i = 0; i < places.size(); ++i) EXPECT_EQ(Describe(places[i]), Describe(first[i])) << "moved";
        }
        ASSERT_TRUE(Quit()) << "the program did not end";
    }
}

// Places stored beyond the screen's right edge, at its top, bring every remote back with its frame's
// right edge on the screen, one taller than the screen too, and never over the main window's bars
// (on a small screen it then stands just below them, its lower part past the screen's bottom), and
// the same places come back at the next start.
TEST_P(XWindowsTest, RemotesStoredBeyondTheRightEdgeComeBackOnItThoughTallerThanTheScreen)
{
    for (const RemoteItem& remote : kRemotes)
        std::ofstream(m_work + "/program/" + remote.settings)
            << "[Window]\nTop=0\nLeft=" << m_screen.width() + 500 << "\nDisplay=1\n";
    std::vector<QRect> first;
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        ASSERT_NE(StartProgram(), 0u) << "the main window did not show";
        std::vector<QRect> places;
        for (const RemoteItem& remote : kRemotes) {
            SCOPED_TRACE(remote.title);
            const Window w = WindowOf(remote);
            ASSERT_TRUE(x.WaitShown(w, true));
            const QRect r = Settled(w);
            places.push_back(r);
            EXPECT_GE(r.left(), m_screen.left()) << Describe(r);
            EXPECT_LE(r.right(), m_screen.right()) << Describe(r) << " reaches past the screen's right edge";
            const QRect bars = Bars();
            EXPECT_FALSE(r.intersects(bars)) << Describe(r) << " over the main window's bars " << Describe(bars);
            if (r.height() <= m_screen.bottom() - bars.bottom())
                EXPECT_TRUE(m_screen.contains(r)) << Describe(r);
            else
                EXPECT_EQ(r.top(), bars.bottom() + 1) << Describe(r) << " not just below the bars " << Describe(bars);
        }
        if (start == 1) {
            first = places;
            x.Grab(m_screen).save(QString::fromStdString(m_work + "/beyond-the-right-edge.png"));
        } else {
            for (size_t i = 0; i < places.size(); ++i) EXPECT_EQ(Describe(places[i]), Describe(first[i])) << "moved";
        }
        ASSERT_TRUE(Quit()) << "the program did not end";
    }
}

INSTANTIATE_TEST_SUITE_P(WindowManager, XWindowsTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Openbox" : "None";
                         });

}  // namespace
