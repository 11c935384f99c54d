// The view and scene commands, the sheet-size dialog and command, and the part-picture dialogs,
// through the real program started headless.
#include "KorvelHarness.h"

#include "CDlgPartSaveImage.h"
#include "CDlgResize.h"
#include "CommonDialogHooks.h"
#include "ControlTour.h"
#include "DialogDriver.h"
#include "DlgPartSaveImage2.h"
#include "FBusyWork.h"
#include "FDib.h"
#include "FRect.h"
#include "FRgb.h"
#include "FUndoList.h"
#include "FZPart.h"
#include "FZScene.h"
#include "FZShadow.h"
#include "KorvelIds.h"
#include "PageOpenerScopes.h"
#include "PlantedPrograms.h"
#include "ProgramDirectory.h"
#include "SystemPrograms.h"
#include "WinFiles.h"
#include "WorkCount.h"
#include "BuildPaths.h"

#include <QtTest/QTest>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using KorvelViewSheetTest = KorvelHarness;

// Adds a part whose coverage is full over columns x0..x1 and rows y0..y1 of the sheet, inside a
// canvas of one more pixel around them.
int AddBlock(FZScene* scene, int x0, int y0, int x1, int y1)
{
    const int index = scene->AddEmptyPart(x0 - 1, y0 - 1, x1 - x0 + 3, y1 - y0 + 3);
    if (index < 0) return index;
    FZPart* part = scene->GetPart(index);
    for (int y = 1; y <= y1 - y0 + 1; ++y)
        for (int x = 1; x <= x1 - x0 + 1; ++x) part->GetImage().GetRateRow(y)[x] = 255;
    part->Prepare();
    return index;
}

// Gives the part its own colours, all of one colour.
void Paint(FZPart* part, unsigned char r, unsigned char g, unsigned char b)
{
    part->FillColorRect(FRect{0, 0, part->GetWidth() - 1, part->GetHeight() - 1}, FRgb{r, g, b});
    part->SetColorBind(1);
}

struct ItemState {
    bool enabled;
    int check;
};

ItemState StateOf(CCmdTarget* view, UINT id)
{
    CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(view, TRUE);
    return ItemState{ui.m_bEnabled != FALSE, ui.m_nCheck};
}

// The dialog-client point of a sheet point on the resize preview.
QPoint PreviewPointOf(CDlgResize& dialog, int x, int y)
{
    const POINT logical = dialog.SheetToPreview(x, y);
    const POINT window = dialog.previewMapping.LogicalToWindow(logical);
    RECT r;
    dialog.GetDlgItem(IDC_RESIZE_PREVIEW)->GetWindowRect(&r);
    dialog.ScreenToClient(&r);
    return QPoint(window.x + r.left, window.y + r.top);
}

void Drag(CDlgResize& dialog, QPoint from, QPoint to)
{
    QWidget* widget = dialog.GetWidget();
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(widget, to);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
}

TEST_F(KorvelViewSheetTest, ZoomingInThreeTimesTruncatesEachStep)
{
    ASSERT_TRUE(Command(ID_VIEW_ACTUAL));
    const SIZE expected[] = {{864, 576}, {1036, 691}, {1243, 829}};
    for (const SIZE& e : expected) {
        ASSERT_TRUE(Command(ID_VIEW_ZOOM_IN));
        EXPECT_EQ(view->display.GetViewportExt().cx, e.cx);
        EXPECT_EQ(view->display.GetViewportExt().cy, e.cy);
    }
    ASSERT_TRUE(Command(ID_VIEW_ACTUAL));
    EXPECT_EQ(view->display.GetViewportExt().cx, 720);
    // Down to 54 x 35, where the next step would leave fewer rows than a sixteenth of the sheet's:
    // it lands on a sixteenth, 45 x 30, and the item goes grey there.
    for (int i = 0; i < 14; ++i) ASSERT_TRUE(Command(ID_VIEW_ZOOM_OUT));
    EXPECT_EQ(view->display.GetViewportExt().cx, 54);
    EXPECT_EQ(view->display.GetViewportExt().cy, 35);
    ASSERT_TRUE(Command(ID_VIEW_ZOOM_OUT));
    EXPECT_EQ(view->display.GetViewportExt().cx, 45);
    EXPECT_EQ(view->display.GetViewportExt().cy, 30);
    EXPECT_FALSE(Command(ID_VIEW_ZOOM_OUT));
}

TEST_F(KorvelViewSheetTest, FitTakesTheLimitingDirectionOfTheClientArea)
{
    view->MoveWindow(0, 0, 960, 600);
    RECT client;
    view->GetClientRect(&client);
    ASSERT_EQ(client.right - client.left, 960);
    ASSERT_EQ(client.bottom - client.top, 600);
    ASSERT_TRUE(Command(ID_VIEW_FIT));
    EXPECT_FLOAT_EQ(view->display.GetZoom(), 1.25f);
    EXPECT_EQ(view->display.GetViewportExt().cx, 900);
    EXPECT_EQ(view->display.GetViewportExt().cy, 600);
}

TEST_F(KorvelViewSheetTest, TheShadowSwitchTwiceRestoresTheTypeWithTwoGroups)
{
    FZShadowEx before;
    view->scene->GetShadow(before);
    const int group = view->journal->GetGroup();
    ASSERT_TRUE(Command(ID_SCENE_SHADOW));
    FZShadowEx shadow;
    view->scene->GetShadow(shadow);
    EXPECT_NE(shadow.GetType() != 0, before.GetType() != 0);
    EXPECT_EQ(StateOf(view, ID_SCENE_SHADOW).check, shadow.GetType() != 0 ? 1 : 0);
    ASSERT_TRUE(Command(ID_SCENE_SHADOW));
    view->scene->GetShadow(shadow);
    EXPECT_EQ(shadow.GetType(), before.GetType() == 0 ? 0 : 1);
    EXPECT_EQ(view->journal->GetGroup(), group + 2);
    const FUndoEntry* last = view->journal->EntryAt(view->journal->GetCurrent());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetOpcode(), 202);
    EXPECT_EQ(view->modified, 1);
}

TEST_F(KorvelViewSheetTest, RedrawFinishesWithItsStatus)
{
    statuses.clear();
    ASSERT_TRUE(Command(ID_SCENE_REDRAW));
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.front(), "処理中...");
    EXPECT_EQ(statuses.back().rfind("処理終了。 処理時間", 0), 0u) << statuses.back();
}

TEST_F(KorvelViewSheetTest, TheOutlineSwitchIsCheckedEvenWhileDisabled)
{
    EXPECT_EQ(StateOf(view, ID_VIEW_PART_FRAME).check, 1);
    ASSERT_TRUE(Command(ID_VIEW_PART_FRAME));
    EXPECT_EQ(view->showFrame, 0);
    EXPECT_EQ(StateOf(view, ID_VIEW_PART_FRAME).check, 0);
    ASSERT_TRUE(Command(ID_VIEW_PART_FRAME));
    EXPECT_EQ(view->showFrame, 1);

    // Without a selection the item is grey and still shows the flag.
    view->scene->SetSelectedIndex(-1);
    const ItemState s = StateOf(view, ID_VIEW_PART_FRAME);
    EXPECT_FALSE(s.enabled);
    EXPECT_EQ(s.check, 1);
}

TEST_F(KorvelViewSheetTest, MenuStatesFollowTheDocument)
{
    struct Row {
        UINT id;
        bool withScene;     // enabled with a scene and a selection
        bool noSelection;   // enabled with a scene and nothing selected
    };
    const Row rows[] = {
        {ID_VIEW_ACTUAL, true, true},    {ID_VIEW_ZOOM_IN, true, true},
        {ID_VIEW_ZOOM_OUT, true, true},  {ID_VIEW_FIT, true, true},
        {ID_SCENE_REDRAW, true, true},   {ID_SCENE_SHADOW, true, true},
        {ID_RESIZE_SHEET, true, true},   {ID_PART_SAVE_IMAGE, true, false},
        {ID_VIEW_PART_FRAME, true, false},
    };
    ASSERT_GE(view->scene->GetSelectedIndex(), 0);
    for (const Row& r : rows) EXPECT_EQ(StateOf(view, r.id).enabled, r.withScene) << r.id;
    view->scene->SetSelectedIndex(-1);
    for (const Row& r : rows) EXPECT_EQ(StateOf(view, r.id).enabled, r.noSelection) << r.id;
}

// The opener is taken from the system's folders by its full path, never from the search path nor
// from a relative or empty folder (both mean the current folder, where anybody may have put a
// program of that name), and it gets the manual as one quoted file address.
TEST_F(KorvelViewSheetTest, TheManualOpenerComesFromTheSystemsFoldersWithoutAShell)
{
    namespace fs = std::filesystem;
    PageViewerScope viewer(true);
    const fs::path system = fs::path(dir) / "system";
    WriteOpener(system, "exit 0\n");
    WriteOpener(fs::path(dir), "touch \"" + dir + "/planted-ran\"\n");  // in the current folder
    WriteOpener(fs::path(dir) / "rel", "touch \"" + dir + "/planted-ran\"\n");
    ProgramFoldersScope folders({"", "rel", "./", system.string()});
    static std::vector<std::string> commands;
    commands.clear();
    auto saved = launchPageOpener;
    launchPageOpener = [](const char* line, int, HWND) -> HANDLE {
        commands.push_back(line);
        return nullptr;
    };
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", ":rel", 1);
    char before[1024];
    ASSERT_NE(GetCurrentDirectoryA(sizeof before, before), 0u);
    SetProgramDirectory(kProgramDir);
    const bool ran = Command(ID_HELP_MANUAL);
    SetProgramDirectory(dir);
    setenv("PATH", path.c_str(), 1);
    launchPageOpener = saved;
    ASSERT_TRUE(ran);
    char after[1024];
    ASSERT_NE(GetCurrentDirectoryA(sizeof after, after), 0u);
    EXPECT_STREQ(before, after);
    ASSERT_EQ(commands.size(), 1u);
    const std::string opener = "\"" + (system / "xdg-open").string() + "\" ";
    EXPECT_EQ(commands[0].rfind(opener + "\"file://", 0), 0u) << commands[0];
    EXPECT_NE(commands[0].find("/../Document/manual.html\""), std::string::npos) << commands[0];
    EXPECT_EQ(commands[0].find(' ', opener.size()), std::string::npos) << "one quoted word: " << commands[0];

    // With the real launcher too, the planted programs never run.
    ProgramFoldersScope none({"", "rel"});
    setenv("PATH", ":rel", 1);
    SetProgramDirectory(kProgramDir);
    const size_t boxesBefore = boxes.Shown().size();
    const bool ranAgain = Command(ID_HELP_MANUAL);
    SetProgramDirectory(dir);
    setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(ranAgain);
    ASSERT_EQ(boxes.Shown().size(), boxesBefore + 1) << "no opener is a failure to report";
    QTest::qWait(300);
    EXPECT_FALSE(fs::exists(fs::path(dir) / "planted-ran"));
}

// With an empty entry in the search path, neither the help command's opener nor the about box's
// home-page opener runs any program from the current folder: a stand-in opener in the system's
// folder runs its helpers by name, as the desktop's does, and only the system's ones may answer.
TEST_F(KorvelViewSheetTest, OpenersRunNoProgramFromTheCurrentFolder)
{
    namespace fs = std::filesystem;
    PageViewerScope viewer(true);
    // Planted in the folder the program was started in: an empty entry of the search path means
    // that folder.
    PlantPrograms(dir, kOpenerHelpers, dir);
    const fs::path system = fs::path(dir) / "system";
    const fs::path noted = fs::path(dir) / "opener-path";
    std::string helpers;
    for (const std::string& name : kOpenerHelpers)
        if (name != "xdg-open") helpers += name + " ";
    WriteOpener(system, "for h in " + helpers +
                            "; do \"$h\" --version </dev/null >/dev/null 2>&1; done\n" +
                            "printf '%s\\n' \"$PATH\" > \"" + noted.string() + ".part\" && mv \"" +
                            noted.string() + ".part\" \"" + noted.string() + "\"\n");
    ProgramFoldersScope folders({system.string()});
    char here[4096];
    ASSERT_NE(GetCurrentDirectoryA(sizeof here, here), 0u);
    ASSERT_EQ(fs::canonical(here), fs::canonical(dir)) << "the program runs in the planted folder";

    const struct {
        const char* what;
        std::function<bool()> choose;
    } cases[] = {
        {"help, manual", [&] { return Command(ID_HELP_MANUAL); }},
        {"about box, home page",
         [&] {
             ModalScript modal;
             modal.Answer([](CDialog& about) {
                 ClickAtCentre(about.GetDlgItem(IDC_HOMEPAGE));
                 return IDOK;
             });
             return Command(ID_APP_ABOUT);
         }},
    };
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(noted);
        for (const std::string& name : kOpenerHelpers) fs::remove(RunMark(dir, name));
        setenv("PATH", ":/usr/bin:/bin", 1);
        SetProgramDirectory(kProgramDir);
        const bool ran = c.choose();
        SetProgramDirectory(dir);
        setenv("PATH", path.c_str(), 1);
        ASSERT_TRUE(ran);
        ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(noted); }, 10000))
            << "the opener never ran";
        std::ifstream in(noted);
        std::string openerPath;
        std::getline(in, openerPath);
        EXPECT_EQ(openerPath, "/usr/bin:/bin");
        EXPECT_EQ(ProgramsThatRan(dir, kOpenerHelpers), std::vector<std::string>{});
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return WatchedPageOpener() == nullptr; }, 10000));
}

std::string DecodeFileAddress(const std::string& address)
{
    const std::string scheme = "file://";
    if (address.rfind(scheme, 0) != 0) return "";
    std::string path;
    for (size_t i = scheme.size(); i < address.size(); ++i) {
        if (address[i] == '%' && i + 2 < address.size()) {
            path += static_cast<char>(std::stoi(address.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += address[i];
        }
    }
    return path;
}

// The help command finds the manual that the build ships beside the program's folder and starts the
// desktop's opener on it: here a stand-in opener in the system's folder, which notes what it was
// given.
TEST_F(KorvelViewSheetTest, TheShippedManualIsHandedToTheDesktopsOpener)
{
    namespace fs = std::filesystem;
    PageViewerScope viewer(true);
    const fs::path bin = fs::path(dir) / "bin";
    const fs::path noted = fs::path(dir) / "opened";
    WriteOpener(bin, "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + noted.string() + ".part\" && mv \"" +
                         noted.string() + ".part\" \"" + noted.string() + "\"\n");
    ProgramFoldersScope folders({bin.string()});
    SetProgramDirectory(kProgramDir);
    const size_t boxesBefore = boxes.Shown().size();
    const bool ran = Command(ID_HELP_MANUAL);
    SetProgramDirectory(dir);
    ASSERT_TRUE(ran);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(noted); }, 10000));
    std::ifstream in(noted);
    std::vector<std::string> arguments;
    for (std::string line; std::getline(in, line);) arguments.push_back(line);
    ASSERT_EQ(arguments.size(), 1u);
    const fs::path manual = DecodeFileAddress(arguments[0]);
    ASSERT_TRUE(fs::exists(manual)) << arguments[0];
    EXPECT_EQ(fs::canonical(manual), fs::canonical(fs::path(kProgramDir) / ".." / "Document" / "manual.html"));
    std::ifstream page(manual);
    const std::string html((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    EXPECT_NE(html.find("<title>Korvelaine 説明書</title>"), std::string::npos);
    EXPECT_NE(html.find("ﾓﾃﾞﾘﾝｸﾞ ﾘﾓｺﾝ"), std::string::npos);
    // The opener ended well: once the view has stopped watching it, nothing was reported.
    ASSERT_TRUE(QTest::qWaitFor([&] { return WatchedPageOpener() == nullptr; }, 10000));
    EXPECT_EQ(boxes.Shown().size(), boxesBefore) << "no failure to report";
}

// When the manual cannot be opened, a box says so and names the manual's file: the desktop has
// nothing to open it with (the opener fails, as it does without a browser), there is no opener, or
// there is no manual.
TEST_F(KorvelViewSheetTest, AManualThatCannotBeOpenedIsReportedWithItsFile)
{
    namespace fs = std::filesystem;
    PageViewerScope viewer(true);
    const fs::path failing = fs::path(dir) / "failing";
    WriteOpener(failing, "echo 'xdg-open: no method available for opening' >&2\nexit 3\n");
    const fs::path working = fs::path(dir) / "working";
    WriteOpener(working, "exit 0\n");
    fs::create_directories(fs::path(dir) / "empty");
    const std::string shipped = fs::weakly_canonical(fs::path(kProgramDir) / ".." / "Document" / "manual.html").string();
    const std::string absent = fs::weakly_canonical(fs::path(dir) / ".." / "Document" / "manual.html").string();
    ASSERT_FALSE(fs::exists(absent));
    const struct {
        const char* what;
        fs::path folder;
        std::string program;   // the program's folder
        std::string reported;  // the file the box names
    } cases[] = {
        {"the opener fails", failing, kProgramDir, shipped},
        {"no opener", fs::path(dir) / "empty", kProgramDir, shipped},
        {"no manual", working, dir, absent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFoldersScope folders({c.folder.string()});
        SetProgramDirectory(c.program.c_str());
        const size_t before = boxes.Shown().size();
        const bool ran = Command(ID_HELP_MANUAL);
        SetProgramDirectory(dir);
        ASSERT_TRUE(ran);
        ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.Shown().size() > before; }, 10000));
        ASSERT_EQ(boxes.Shown().size(), before + 1);
        EXPECT_EQ(boxes.Shown().back().text, "説明書を開けませんでした: " + c.reported);
        EXPECT_EQ(WatchedPageOpener(), nullptr);
    }
}

// On a desktop known to have no program for a web page, the help command says so while it
// handles the click, naming the manual, and starts no opener (which would only look for one and
// fail seconds later).
TEST_F(KorvelViewSheetTest, ADesktopWithoutAPageViewerIsToldSoAtOnce)
{
    namespace fs = std::filesystem;
    PageViewerScope viewer(false);
    const fs::path system = fs::path(dir) / "system";
    WriteOpener(system, "touch \"" + dir + "/opener-ran\"\nexit 3\n");
    ProgramFoldersScope folders({system.string()});
    static int launched;
    launched = 0;
    auto saved = launchPageOpener;
    launchPageOpener = [](const char*, int, HWND) -> HANDLE {
        ++launched;
        return nullptr;
    };
    SetProgramDirectory(kProgramDir);
    const size_t before = boxes.Shown().size();
    const bool ran = Command(ID_HELP_MANUAL);
    const size_t after = boxes.Shown().size();
    SetProgramDirectory(dir);
    launchPageOpener = saved;
    ASSERT_TRUE(ran);
    ASSERT_EQ(after, before + 1) << "the box did not come while the command ran";
    const std::string shipped =
        fs::weakly_canonical(fs::path(kProgramDir) / ".." / "Document" / "manual.html").string();
    EXPECT_EQ(boxes.Shown().back().text, "説明書を開けませんでした: " + shipped);
    EXPECT_EQ(launched, 0) << "the opener was started all the same";
    EXPECT_EQ(WatchedPageOpener(), nullptr);
    EXPECT_FALSE(fs::exists(fs::path(dir) / "opener-ran"));
}

// Keys typed while the help command reads the desktop act on nothing, and so never answer the box
// that follows: a Delete typed then, queued at the main window as the window system queues it,
// leaves the selected part where it is.
TEST_F(KorvelViewSheetTest, KeysTypedWhileTheManualCommandLooksActOnNothing)
{
    namespace fs = std::filesystem;
    const fs::path system = fs::path(dir) / "system";
    WriteOpener(system, "exit 3\n");
    ProgramFoldersScope folders({system.string()});
    view->selection->SelectPart(AddBlock(view->scene.get(), 10, 10, 19, 14));
    const int parts = view->scene->GetPartCount();
    static QPointer<QWindow> mainWindow;
    mainWindow = frame->GetWidget()->window()->windowHandle();
    static auto typeDelete = [] {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(mainWindow, new QKeyEvent(type, Qt::Key_Delete, Qt::NoModifier));
    };
    auto saved = desktopMayOpenPages;
    desktopMayOpenPages = [] {
        typeDelete();
        return false;
    };
    SetProgramDirectory(kProgramDir);
    const size_t before = boxes.Shown().size();
    const bool ran = Command(ID_HELP_MANUAL);
    SetProgramDirectory(dir);
    desktopMayOpenPages = saved;
    ProcessEvents();
    ASSERT_TRUE(ran);
    EXPECT_EQ(boxes.Shown().size(), before + 1);
    EXPECT_EQ(view->scene->GetPartCount(), parts) << "a key typed while the command looked deleted the part";
    // The check of the test itself: the same key typed at rest deletes the part.
    typeDelete();
    ProcessEvents();
    EXPECT_EQ(view->scene->GetPartCount(), parts - 1);
}

// Where a program for a web page may be there, the opener is started and the window goes on at
// once: while the opener still looks, the view takes its commands and nothing is reported; once
// the opener fails, the box says so.
TEST_F(KorvelViewSheetTest, TheWindowKeepsItsTurnsWhileTheOpenerLooks)
{
    namespace fs = std::filesystem;
    PageViewerScope viewer(true);
    const fs::path system = fs::path(dir) / "system";
    const fs::path go = fs::path(dir) / "opener-go";
    const fs::path started = fs::path(dir) / "opener-started";
    // Looks until the test lets it go, then fails as an opener without a browser does.
    WriteOpener(system, "touch \"" + started.string() + "\"\nwhile [ ! -e \"" + go.string() +
                            "\" ]; do sleep 0.02; done\necho 'no method available' >&2\nexit 3\n");
    ProgramFoldersScope folders({system.string()});
    SetProgramDirectory(kProgramDir);
    const size_t before = boxes.Shown().size();
    const bool ran = Command(ID_HELP_MANUAL);
    SetProgramDirectory(dir);
    ASSERT_TRUE(ran);
    ASSERT_NE(WatchedPageOpener(), nullptr) << "the opener is not watched";
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(started); }, 10000)) << "the opener never ran";
    // The window's turns go on: a command given now is carried out.
    view->selection->SelectPart(AddBlock(view->scene.get(), 10, 10, 19, 14));
    const int frameBefore = view->showFrame;
    ASSERT_TRUE(Command(ID_VIEW_PART_FRAME));
    EXPECT_NE(view->showFrame, frameBefore);
    ProcessEvents();
    EXPECT_EQ(boxes.Shown().size(), before) << "reported before the opener ended";
    EXPECT_NE(WatchedPageOpener(), nullptr);
    std::ofstream(go) << "";
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.Shown().size() > before; }, 10000));
    EXPECT_EQ(boxes.Shown().size(), before + 1);
    EXPECT_NE(boxes.Shown().back().text.find("説明書を開けませんでした: "), std::string::npos);
    EXPECT_EQ(WatchedPageOpener(), nullptr);
}

TEST_F(KorvelViewSheetTest, TheResizeDialogOpensOnTheSheetWithItsHandles)
{
    CKorvelView::SetResizeMargin(10);
    ModalScript script;
    script.Answer([](CDialog& d) {
        auto& dialog = static_cast<CDlgResize&>(d);
        EXPECT_EQ(d.GetDlgItemInt(IDC_RESIZE_WIDTH), 720u);
        EXPECT_EQ(d.GetDlgItemInt(IDC_RESIZE_HEIGHT), 480u);
        EXPECT_EQ(d.GetDlgItemInt(IDC_RESIZE_MARGIN), 10u);
        // The sheet fills half the preview in its limiting direction, centred.
        RECT r;
        d.GetDlgItem(IDC_RESIZE_PREVIEW)->GetClientRect(&r);
        const POINT tl = dialog.previewMapping.LogicalToWindow(dialog.SheetToPreview(0, 480));
        const POINT br = dialog.previewMapping.LogicalToWindow(dialog.SheetToPreview(720, 0));
        const int w = br.x - tl.x, h = br.y - tl.y;
        const bool widthLimits = 720 * r.bottom > 480 * r.right;
        EXPECT_NEAR(widthLimits ? w : h, (widthLimits ? r.right : r.bottom) / 2, 2);
        EXPECT_NEAR(tl.x + w / 2, r.right / 2, 2);
        EXPECT_NEAR(tl.y + h / 2, r.bottom / 2, 2);
        // The red outline lies on the sheet's top edge, halfway along.
        const QImage shot = d.GetDlgItem(IDC_RESIZE_PREVIEW)->GetWidget()->grab().toImage();
        bool red = false;
        for (int dy = -1; dy <= 1; ++dy) {
            const QColor c = shot.pixelColor(tl.x + w / 2, tl.y + dy);
            red = red || (c.red() == 255 && c.green() == 0 && c.blue() == 0);
        }
        EXPECT_TRUE(red);
        return IDCANCEL;
    });
    ASSERT_TRUE(Command(ID_RESIZE_SHEET));
    EXPECT_EQ(script.Runs(), (std::vector<UINT>{IDD_RESIZE}));
}

TEST_F(KorvelViewSheetTest, DraggingTheTopRightHandleSizesOrMovesTheRectangle)
{
    ModalScript script;
    script.Answer([](CDialog& d) {
        auto& dialog = static_cast<CDlgResize&>(d);
        const QPoint corner = PreviewPointOf(dialog, 720, 480);
        Drag(dialog, corner, corner + QPoint(30, 0));
        EXPECT_EQ(dialog.left, 0);
        EXPECT_EQ(dialog.bottom, 0);
        EXPECT_GT(dialog.width, 720);
        // The mouse moves in whole preview pixels, each some sheet pixels high.
        const double unit = static_cast<double>(dialog.previewMapping.windowExtY) /
                            dialog.previewMapping.viewportExtY;
        EXPECT_NEAR(dialog.height, 480, unit + 2);
        EXPECT_EQ(d.GetDlgItemInt(IDC_RESIZE_WIDTH), static_cast<UINT>(dialog.width));
        EXPECT_EQ(dialog.dragging, 0);

        // With ｻｲｽﾞ固定 the same drag moves the rectangle and keeps its size.
        dialog.width = 720;
        dialog.height = 480;
        ClickControl(&d, IDC_RESIZE_FIXED);
        const QPoint again = PreviewPointOf(dialog, 720, 480);
        Drag(dialog, again, again + QPoint(30, 0));
        EXPECT_EQ(dialog.width, 720);
        EXPECT_EQ(dialog.height, 480);
        EXPECT_GT(dialog.left, 0);
        return IDCANCEL;
    });
    ASSERT_TRUE(Command(ID_RESIZE_SHEET));
}

TEST_F(KorvelViewSheetTest, AHandleCannotCrossTheOppositeEdge)
{
    CDlgResize dialog(view);
    dialog.SetScene(view->scene.get());
    struct Case {
        int corner;
        int px, sheetY;  // where the corner is dragged (sheet coordinates)
        int left, bottom, width, height;
    };
    const Case cases[] = {
        {1, 1, 1, 0, 0, 2, 2},        // top-right down to (1, 1): two pixels each way
        {1, 0, 300, 0, 0, 720, 480},  // onto the left edge: refused
        {3, 718, 478, 718, 478, 2, 2},
        {0, 720, 300, 0, 0, 720, 480},  // past the right edge: refused
    };
    for (const Case& c : cases) {
        dialog.left = 0;
        dialog.bottom = 0;
        dialog.width = 720;
        dialog.height = 480;
        const POINT p{c.px, dialog.SheetToPreview(0, c.sheetY).y};
        dialog.MoveCorner(c.corner, p);
        EXPECT_EQ(dialog.left, c.left) << c.corner;
        EXPECT_EQ(dialog.bottom, c.bottom) << c.corner;
        EXPECT_EQ(dialog.width, c.width) << c.corner;
        EXPECT_EQ(dialog.height, c.height) << c.corner;
    }
}

TEST_F(KorvelViewSheetTest, FittingAroundThePartsAndOkMovesEveryPart)
{
    // Nothing but the base sheet: the fit changes nothing.
    {
        ModalScript script;
        script.Answer([](CDialog& d) {
            ClickControl(&d, IDC_RESIZE_FIT);
            auto& dialog = static_cast<CDlgResize&>(d);
            EXPECT_EQ(dialog.width, 720);
            EXPECT_EQ(dialog.height, 480);
            return IDCANCEL;
        });
        ASSERT_TRUE(Command(ID_RESIZE_SHEET));
    }
    const int index = AddBlock(view->scene.get(), 100, 50, 199, 79);
    ASSERT_EQ(index, 1);
    int px = 0, py = 0;
    view->scene->GetPart(1)->GetPos(px, py);
    view->CompositeAll();
    const int group = view->journal->GetGroup();

    ModalScript script;
    script.Answer([](CDialog& d) {
        ClickControl(&d, IDC_RESIZE_FIT);
        auto& dialog = static_cast<CDlgResize&>(d);
        EXPECT_EQ(dialog.left, 90);
        EXPECT_EQ(dialog.bottom, 40);
        EXPECT_EQ(dialog.width, 119);
        EXPECT_EQ(dialog.height, 49);
        EXPECT_EQ(d.GetDlgItemInt(IDC_RESIZE_WIDTH), 119u);
        TypeInto(&d, IDC_RESIZE_MARGIN, "12");
        return IDOK;
    });
    ASSERT_TRUE(Command(ID_RESIZE_SHEET));

    EXPECT_EQ(view->scene->GetWidth(), 119);
    EXPECT_EQ(view->scene->GetHeight(), 49);
    int nx = 0, ny = 0;
    view->scene->GetPart(1)->GetPos(nx, ny);
    EXPECT_EQ(nx, px - 90);
    EXPECT_EQ(ny, py - 40);
    const FZPart* sheet = view->scene->GetPart(0);
    int sx = 1, sy = 1;
    sheet->GetPos(sx, sy);
    EXPECT_EQ(sx, 0);
    EXPECT_EQ(sy, 0);
    EXPECT_EQ(sheet->GetWidth(), 119);
    EXPECT_EQ(sheet->GetHeight(), 49);
    for (int y = 0; y < 49; ++y)
        for (int x = 0; x < 119; ++x) ASSERT_EQ(sheet->GetImage().GetRateRow(y)[x], 255) << x << "," << y;
    ASSERT_NE(view->scene->GetRenderedImage(), nullptr);
    EXPECT_EQ(view->scene->GetRenderedImage()->GetWidth(), 119);
    EXPECT_EQ(view->modified, 1);

    // One group: the sheet size, the base sheet's canvas, shape and colours, every position.
    EXPECT_EQ(view->journal->GetGroup(), group + 1);
    std::vector<int> ops;
    for (int i = 0; i < view->journal->GetCount(); ++i) {
        const FUndoEntry* e = view->journal->EntryAt(i);
        if (e && e->GetGroup() == view->journal->GetGroup()) ops.push_back(e->GetOpcode());
    }
    EXPECT_EQ(ops, (std::vector<int>{1, 108, 102, 103, 106, 106}));

    // The margin typed last shows at the next opening.
    ModalScript again;
    again.Answer([](CDialog& d) {
        EXPECT_EQ(d.GetDlgItemInt(IDC_RESIZE_MARGIN), 12u);
        return IDCANCEL;
    });
    ASSERT_TRUE(Command(ID_RESIZE_SHEET));
}

// The margin typed beyond its range is held to it when the field is left (Tab), shown so, and
// used by ﾊﾟｰﾂを全て含む and kept by OK. The block covers columns 100..199 and rows 50..79.
TEST_F(KorvelViewSheetTest, TheMarginIsHeldToItsRangeShownAndUsed)
{
    CKorvelView::SetResizeMargin(10);
    AddBlock(view->scene.get(), 100, 50, 199, 79);
    view->CompositeAll();
    const struct {
        const char* typed;
        const char* shown;
        int left, bottom, width, height;  // the fit, worked out by hand
    } cases[] = {
        // Margin 100: columns 0 .. 299, rows -50 .. 179, less the last of each.
        {"99999999", "100", 0, -50, 299, 229},
        // The first OK moved the block 50 rows up (the sheet's bottom was at -50): margin 0
        // fits columns 100 .. 199 and rows 100 .. 129, less the last of each.
        {"-99999999", "0", 100, 100, 99, 29},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ModalScript script;
        script.Answer([&c](CDialog& d) {
            TypeInto(&d, IDC_RESIZE_MARGIN, c.typed);
            ProcessEvents();  // the dialog takes the keyboard
            TypeKey(&d, VK_TAB);
            CString text;
            d.GetDlgItemText(IDC_RESIZE_MARGIN, text);
            EXPECT_EQ(std::string(text), c.shown);
            ClickControl(&d, IDC_RESIZE_FIT);
            auto& dialog = static_cast<CDlgResize&>(d);
            EXPECT_EQ(dialog.left, c.left);
            EXPECT_EQ(dialog.bottom, c.bottom);
            EXPECT_EQ(dialog.width, c.width);
            EXPECT_EQ(dialog.height, c.height);
            return IDOK;
        });
        ASSERT_TRUE(Command(ID_RESIZE_SHEET));
        EXPECT_EQ(script.Runs().size(), 1u);
        EXPECT_EQ(view->scene->GetWidth(), c.width);
        EXPECT_EQ(view->scene->GetHeight(), c.height);
        EXPECT_EQ(CKorvelView::GetResizeMargin(), static_cast<unsigned>(std::atoi(c.shown)));
    }
    EXPECT_TRUE(BoxTexts().empty());
}

// OK pressed with Enter in the margin field takes the margin held, as leaving the field would; a
// huge margin typed for the fit is held there too.
TEST_F(KorvelViewSheetTest, AMarginBeyondItsRangeIsHeldWhenOkIsPressedInTheField)
{
    CKorvelView::SetResizeMargin(10);
    ModalScript script;
    script.Answer([](CDialog& d) {
        TypeInto(&d, IDC_RESIZE_MARGIN, "2000000000");
        auto& dialog = static_cast<CDlgResize&>(d);
        dialog.width = 5;
        ClickControl(&d, IDC_RESIZE_FIT);
        EXPECT_EQ(dialog.width, 5);  // only the base sheet: nothing to fit
        dialog.width = 720;
        TypeInto(&d, IDC_RESIZE_MARGIN, "101");
        ProcessEvents();  // the dialog takes the keyboard
        TypeKey(&d, VK_RETURN);
        return IDCANCEL;  // not pressed: Enter ended the dialog with OK
    });
    ASSERT_TRUE(Command(ID_RESIZE_SHEET));
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(CKorvelView::GetResizeMargin(), 100u);
}

// A size no sheet may have is answered in the dialog as 新規作成 answers it, and the dialog stays
// open with what was typed; the sheet stays as it was until a size it takes.
TEST_F(KorvelViewSheetTest, ARefusedSheetSizeIsAnsweredAsANewSheetsIs)
{
    AddBlock(view->scene.get(), 10, 10, 19, 19);
    const int group = view->journal->GetGroup();
    const int count = view->journal->GetCount();
    const struct {
        const char* width;
        const char* height;
    } refused[] = {{"0", "0"}, {"-5", "-5"}, {"0", "480"}, {"8193", "8192"}, {"40000", "100"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const size_t shown = boxes.Shown().size();
        ModalScript script;
        script.Answer([&](CDialog& d) {
            TypeInto(&d, IDC_RESIZE_WIDTH, c.width);
            TypeInto(&d, IDC_RESIZE_HEIGHT, c.height);
            ClickControl(&d, IDOK);
            EXPECT_EQ(boxes.Shown().size(), shown + 1);
            if (boxes.Shown().size() > shown) {
                EXPECT_EQ(boxes.Shown().back().text, "不適当なﾊﾟﾗﾒｰﾀｰです。");
                EXPECT_EQ(boxes.Shown().back().owner, d.GetSafeHwnd());
            }
            CString width;
            d.GetDlgItemText(IDC_RESIZE_WIDTH, width);
            EXPECT_EQ(std::string(width), c.width);
            return IDCANCEL;
        });
        ASSERT_TRUE(Command(ID_RESIZE_SHEET));
        EXPECT_EQ(boxes.Shown().size(), shown + 1);  // the dialog's only, and it was cancelled
        EXPECT_EQ(view->scene->GetWidth(), 720);
        EXPECT_EQ(view->scene->GetHeight(), 480);
        EXPECT_EQ(view->journal->GetGroup(), group);
        EXPECT_EQ(view->journal->GetCount(), count);
        EXPECT_EQ(view->modified, 0);
    }

    // Refused, typed again and taken.
    ModalScript script;
    script.Answer([](CDialog& d) {
        TypeInto(&d, IDC_RESIZE_WIDTH, "0");
        ClickControl(&d, IDOK);
        TypeInto(&d, IDC_RESIZE_WIDTH, "300");
        ClickControl(&d, IDOK);
        return IDCANCEL;  // not pressed: OK ended the dialog
    });
    ASSERT_TRUE(Command(ID_RESIZE_SHEET));
    EXPECT_EQ(view->scene->GetWidth(), 300);
    EXPECT_EQ(view->scene->GetHeight(), 480);
    EXPECT_EQ(view->journal->GetGroup(), group + 1);
}

// Resizing by itself checks the same rule: nothing changes and the engine's message says why.
TEST_F(KorvelViewSheetTest, ARefusedSheetSizeChangesNothing)
{
    AddBlock(view->scene.get(), 10, 10, 19, 19);
    int px = 0, py = 0;
    view->scene->GetPart(1)->GetPos(px, py);
    const int group = view->journal->GetGroup();
    const int count = view->journal->GetCount();
    EXPECT_EQ(view->ResizeSheet(5, 5, 40000, 100), -4);
    EXPECT_EQ(view->ResizeSheet(5, 5, 0, 100), -4);
    EXPECT_EQ(view->ResizeSheet(5, 5, -5, -5), -4);
    EXPECT_EQ(view->scene->GetWidth(), 720);
    EXPECT_EQ(view->scene->GetHeight(), 480);
    int nx = 0, ny = 0;
    view->scene->GetPart(1)->GetPos(nx, ny);
    EXPECT_EQ(nx, px);
    EXPECT_EQ(ny, py);
    EXPECT_EQ(view->scene->GetPart(0)->GetWidth(), 720);
    EXPECT_EQ(view->journal->GetGroup(), group);
    EXPECT_EQ(view->journal->GetCount(), count);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>(3, "不適当なﾊﾟﾗﾒｰﾀｰです。"));
}

// The preview shows the rendering reduced once a dialog: typing the size key by key, dragging a
// handle, fitting and painting draw the preview again from that one reduction, and it still shows
// the sheet (white) with its part on the preview's background.
TEST_F(KorvelViewSheetTest, ThePreviewReducesTheSheetOnce)
{
    const int block = AddBlock(view->scene.get(), 100, 100, 299, 299);
    Paint(view->scene->GetPart(block), 0, 0, 255);
    view->ShadeAllParts();
    view->CompositeAll();
    COLORREF blue = 0;
    {
        unsigned char r = 0, g = 0, b = 0;
        view->scene->GetRenderedImage()->GetPixel(200, 200, &r, &g, &b);
        blue = RGB(r, g, b);
        ASSERT_NE(blue, RGB(255, 255, 255));
    }
    ModalScript script;
    script.Answer([blue](CDialog& d) {
        auto& dialog = static_cast<CDlgResize&>(d);
        EXPECT_EQ(dialog.reducedSheetBuilds, 1);
        TypeInto(&d, IDC_RESIZE_WIDTH, "1000");
        TypeInto(&d, IDC_RESIZE_HEIGHT, "300");
        const QPoint corner = PreviewPointOf(dialog, 1000, 300);
        Drag(dialog, corner, corner + QPoint(-20, 10));
        ClickControl(&d, IDC_RESIZE_FIT);
        d.GetWidget()->repaint();
        ProcessEvents();
        EXPECT_EQ(dialog.reducedSheetBuilds, 1);
        const QImage shot = d.GetDlgItem(IDC_RESIZE_PREVIEW)->GetWidget()->grab().toImage();
        const POINT middle = dialog.previewMapping.LogicalToWindow(dialog.SheetToPreview(500, 240));
        EXPECT_EQ(shot.pixelColor(middle.x, middle.y), QColor(255, 255, 255));
        EXPECT_EQ(shot.pixelColor(10, 10), QColor(240, 230, 210));
        const POINT inBlock = dialog.previewMapping.LogicalToWindow(dialog.SheetToPreview(200, 200));
        const QColor shown = shot.pixelColor(inBlock.x, inBlock.y);
        EXPECT_EQ(RGB(shown.red(), shown.green(), shown.blue()), blue);
        return IDCANCEL;
    });
    ASSERT_TRUE(Command(ID_RESIZE_SHEET));
}

// The part picture: builds through the view's dialog instance and saves a BMP via the script.
class PartPictureTest : public KorvelHarness {
protected:
    FDib SavePicture(int margin)
    {
        files.Answer("part.bmp");
        ModalScript script;
        script.Answer([margin](CDialog& d) {
            TypeInto(&d, IDC_PART_IMAGE_MARGIN, std::to_string(margin).c_str());
            ClickControl(&d, IDC_PART_IMAGE_FILE);
            return IDOK;
        });
        EXPECT_TRUE(Command(ID_PART_SAVE_IMAGE));
        FDib out;
        EXPECT_EQ(out.LoadBmp(PathOf("part.bmp").c_str()), 0);
        std::remove(PathOf("part.bmp").c_str());
        return out;
    }
};

TEST_F(PartPictureTest, TheMarginWidensTheCoveredBoxUpToTheSheet)
{
    AddBlock(view->scene.get(), 100, 100, 139, 119);
    view->scene->SetSelectedIndex(1);
    view->ShadeAllParts();
    view->CompositeAll();
    struct Case {
        int margin, width, height;
    };
    const Case cases[] = {{0, 40, 20}, {64, 168, 148}};
    for (const Case& c : cases) {
        const FDib picture = SavePicture(c.margin);
        EXPECT_EQ(picture.GetWidth(), c.width) << c.margin;
        EXPECT_EQ(picture.GetHeight(), c.height) << c.margin;
        EXPECT_EQ(picture.GetBytesPerPixel(), 3);
    }
    // Near the sheet's corner the margin is cut.
    view->scene->GetPart(1)->SetPos(-1, -1);  // covered columns and rows 0..39, 0..19
    const FDib cut = SavePicture(64);
    EXPECT_EQ(cut.GetWidth(), 40 + 64);
    EXPECT_EQ(cut.GetHeight(), 20 + 64);
}

TEST_F(PartPictureTest, OnlyTheChosenPartAppearsAndTheFlagsComeBack)
{
    FZScene* scene = view->scene.get();
    AddBlock(scene, 100, 100, 139, 119);
    AddBlock(scene, 120, 100, 159, 119);  // overlaps part 1 from the right, on top
    Paint(scene->GetPart(1), 255, 0, 0);
    Paint(scene->GetPart(2), 0, 255, 0);
    scene->GetPart(2)->SetVisible(1);
    scene->SetSelectedIndex(1);
    view->ShadeAllParts();
    view->CompositeAll();
    const int cast1 = scene->GetPart(1)->GetCastShadow();

    const FDib picture = SavePicture(0);
    ASSERT_EQ(picture.GetWidth(), 40);
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x) {
            unsigned char r, g, b;
            picture.GetPixel(x, y, &r, &g, &b);
            ASSERT_GE(r, g) << "a green pixel of the other part at " << x << "," << y;
        }
    EXPECT_EQ(scene->GetPart(1)->GetCastShadow(), cast1);
    EXPECT_EQ(scene->GetPart(2)->GetVisible(), 1);

    // A refusal (a part that covers nothing) restores the flags too.
    const int empty = scene->AddEmptyPart(5, 5, 4, 4);
    scene->SetSelectedIndex(empty);
    ModalScript script;
    script.Answer([](CDialog& d) {
        ClickControl(&d, IDC_PART_IMAGE_CLIPBOARD);
        return IDOK;
    });
    ASSERT_TRUE(Command(ID_PART_SAVE_IMAGE));
    ASSERT_FALSE(BoxTexts().empty());
    EXPECT_EQ(BoxTexts().back(), "ﾊﾟｰﾂの画像がありません。");
    for (int i = 0; i < scene->GetPartCount(); ++i) EXPECT_EQ(scene->GetPart(i)->GetVisible(), 1) << i;
    EXPECT_EQ(scene->GetPart(empty)->GetCastShadow(), 1);
}

// The user's stop, answered once the part's picture is made (the other part is shown again then),
// or once the picture's file has been chosen.
const FZScene* g_pictureScene = nullptr;
bool StopOnceThePictureIsMade(void*) { return g_pictureScene->GetPart(2)->GetVisible() == 0; }
const FileDialogScript* g_pictureFiles = nullptr;
size_t g_filesAsked = 0;
bool StopOnceTheFileIsChosen(void*) { return g_pictureFiles->Shown().size() == g_filesAsked; }

// The part's picture is cut out of the sheet's and handed to the clipboard or written in the frame
// of long work, which keeps the window live and looks at the user before what cannot be taken
// back: a stop there hands nothing over and writes nothing, without a box, and the dialog stays
// open for the file.
TEST_F(PartPictureTest, AStopOnceThePictureIsMadeHandsNothingOverAndWritesNothing)
{
    FZScene* scene = view->scene.get();
    AddBlock(scene, 100, 100, 139, 119);
    AddBlock(scene, 200, 100, 239, 119);
    scene->SetSelectedIndex(1);
    view->ShadeAllParts();
    view->CompositeAll();
    FDib held;
    ASSERT_EQ(held.Create(5, 4, 3, 0), 0);
    ASSERT_EQ(held.CopyToClipboard(view), 0);

    g_pictureScene = scene;
    SetWorkHook(&StopOnceThePictureIsMade, nullptr);
    {
        ModalScript script;
        script.Answer([](CDialog& d) {
            ClickAtCentre(d.GetDlgItem(IDC_PART_IMAGE_CLIPBOARD));
            return IDOK;
        });
        ASSERT_TRUE(Command(ID_PART_SAVE_IMAGE));
    }
    FDib back;
    ASSERT_EQ(back.PasteFromClipboard(view), 0);
    EXPECT_EQ(back.GetWidth(), 5) << "a stopped copy reached the clipboard";
    EXPECT_EQ(back.GetHeight(), 4);

    g_pictureFiles = &files;
    g_filesAsked = files.Shown().size();
    SetWorkHook(&StopOnceTheFileIsChosen, nullptr);
    files.Answer("part.bmp");
    bool stillOpen = false;
    {
        ModalScript script;
        script.Answer([&stillOpen](CDialog& d) {
            ClickAtCentre(d.GetDlgItem(IDC_PART_IMAGE_FILE));
            stillOpen = d.GetWidget() && d.GetWidget()->isVisible() &&
                        QApplication::activeModalWidget() == d.GetWidget();
            return IDCANCEL;
        });
        ASSERT_TRUE(Command(ID_PART_SAVE_IMAGE));
    }
    FBusyWork::InstallHook();
    EXPECT_EQ(files.Shown().size(), g_filesAsked + 1);
    EXPECT_FALSE(Exists("part.bmp")) << "a stopped save wrote the picture";
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front();
    for (int i = 0; i < scene->GetPartCount(); ++i)
        EXPECT_EQ(scene->GetPart(i)->GetVisible(), 1) << i;
}

TEST_F(PartPictureTest, ThePictureIsTheSameWayUpAsTheSheet)
{
    FZScene* scene = view->scene.get();
    AddBlock(scene, 100, 100, 119, 119);
    FZPart* part = scene->GetPart(1);
    Paint(part, 0, 0, 255);
    // The part's top covered row (sheet y 119) red.
    part->FillColorRect(FRect{0, 20, part->GetWidth() - 1, 20}, FRgb{255, 0, 0});
    scene->SetSelectedIndex(1);
    view->ShadeAllParts();
    view->CompositeAll();
    const FDib picture = SavePicture(0);
    ASSERT_EQ(picture.GetHeight(), 20);
    unsigned char r, g, b;
    picture.GetPixel(10, 19, &r, &g, &b);  // the top row of a bottom-up picture
    EXPECT_GT(r, b);
    picture.GetPixel(10, 0, &r, &g, &b);
    EXPECT_GT(b, r);
}

TEST_F(KorvelViewSheetTest, TheOlderPictureDialogBlendsOnItsBackground)
{
    FZScene* scene = view->scene.get();
    AddBlock(scene, 10, 10, 19, 14);
    view->ShadeAllParts();
    CDlgPartSaveImage dialog(view);
    FDib picture;
    EXPECT_FALSE(dialog.BuildImage(picture, 3, 0));
    EXPECT_EQ(BoxTexts().back(), "ﾊﾟｰﾂがｾｯﾄされていません。");
    dialog.SetPart(scene->GetPart(1));
    dialog.background.Set(0, 0, 1);
    ASSERT_TRUE(dialog.BuildImage(picture, 3, 1));
    EXPECT_EQ(picture.GetWidth(), 10 + 6);
    EXPECT_EQ(picture.GetHeight(), 5 + 6);
    unsigned char r, g, b;
    picture.GetPixel(0, 0, &r, &g, &b);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 255);

    CDlgPartPrimitive primitive(view);
    ModalScript script;
    script.Answer(IDOK);
    EXPECT_EQ(primitive.DoModal(), IDOK);
    EXPECT_EQ(script.Runs(), (std::vector<UINT>{IDD_PART_PRIMITIVE}));
}

// ﾊﾟｰﾂ > 画像を保存... > 画像ﾌｧｲﾙに保存: the file dialog opened over the picture dialog takes its own
// keys. Esc closes it and leaves the picture dialog open; a typed name and Enter save the picture
// there; the picture dialog then ends only by its own button.
// Runs body once a file dialog is the active modal window (checked every 10 ms).
void WhenAFileDialogShows(std::function<void()> body)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, body = std::move(body)] {
        if (!qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) return;
        poll->stop();
        poll->deleteLater();
        body();
    });
    poll->start();
}

TEST_F(KorvelViewSheetTest, KeysInTheFileDialogOverThePictureDialogGoToTheFileDialog)
{
    FZScene* scene = view->scene.get();
    const int index = AddBlock(scene, 10, 10, 19, 14);
    view->ShadeAllParts();
    view->selection->SelectPart(index);
    SetFileDialogHook(nullptr);  // the real file dialog

    struct Round {
        const char* typed;  // before the key; null: nothing
        UINT key;
        bool fileDialogClosed = false;
        bool pictureDialogOpen = false;
    };
    Round rounds[] = {{nullptr, VK_ESCAPE}, {"part", VK_RETURN}};
    ModalScript script;
    script.Answer([&](CDialog& dialog) {
        for (Round& round : rounds) {
            // The keys come once the file dialog is there, as a person's do: the picture is made
            // first, in a frame of long work that delivers events while it works.
            WhenAFileDialogShows([&] {
                QPointer<QWidget> files = QApplication::activeModalWidget();
                struct Closer {
                    QPointer<QWidget>& files;
                    ~Closer()
                    {
                        if (auto* d = qobject_cast<QDialog*>(files.data()); d && d->isVisible())
                            d->reject();
                    }
                } closer{files};  // a failing check must not leave the dialog waiting
                ASSERT_NE(qobject_cast<QFileDialog*>(files.data()), nullptr);
                ProcessEvents();
                QWindow* keyboard = QGuiApplication::focusWindow();
                ASSERT_EQ(keyboard, files->windowHandle());
                for (const char* c = round.typed; c && *c; ++c) QTest::keyClick(keyboard, *c);
                TypeKey(&dialog, round.key);
                round.fileDialogClosed = !files->isVisible();
            });
            ClickAtCentre(dialog.GetDlgItem(IDC_PART_IMAGE_FILE));
            round.pictureDialogOpen = dialog.GetWidget() && dialog.GetWidget()->isVisible() &&
                                      QApplication::activeModalWidget() == dialog.GetWidget();
        }
        return IDCANCEL;
    });
    ASSERT_TRUE(Command(ID_PART_SAVE_IMAGE));
    EXPECT_EQ(script.Runs(), (std::vector<UINT>{IDD_PART_SAVE_IMAGE2}));
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.key);
        EXPECT_TRUE(round.fileDialogClosed);
        EXPECT_TRUE(round.pictureDialogOpen);
    }
    // The block's picture: 10 x 5 pixels and the dialog's margin around them.
    const std::string bmp = ReadFile("part.bmp");
    ASSERT_GE(bmp.size(), 26u) << "no picture saved";
    EXPECT_EQ(bmp.substr(0, 2), "BM");
}

// A double click on 画像ﾌｧｲﾙに保存 asks for one file: its second click, which the window system
// hands over while the picture is made in a frame of long work, is dropped with the other input
// that the work holds, the picture dialog's own among it. Given as a person's: at the button's
// place on the dialog, queued as the window system queues it.
TEST_F(KorvelViewSheetTest, ADoubleClickOnSaveToFileAsksForOneFile)
{
    FZScene* scene = view->scene.get();
    const int index = AddBlock(scene, 10, 10, 19, 14);
    view->ShadeAllParts();
    view->selection->SelectPart(index);
    const size_t before = files.Shown().size();
    ModalScript script;
    script.Answer([&](CDialog& dialog) {
        CWnd* button = dialog.GetDlgItem(IDC_PART_IMAGE_FILE);
        const POINT at = CentreInTopLevel(button);
        QWindow* window = dialog.GetWidget()->windowHandle();
        const QPointF local(at.x, at.y);
        const QPointF global = window->mapToGlobal(QPoint(at.x, at.y));
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(
                window, new QMouseEvent(type, local, global, Qt::LeftButton,
                                        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                                        Qt::NoModifier));
        ProcessEvents();
        ProcessEvents();
        return IDCANCEL;
    });
    ASSERT_TRUE(Command(ID_PART_SAVE_IMAGE));
    EXPECT_EQ(script.Runs(), (std::vector<UINT>{IDD_PART_SAVE_IMAGE2}));
    EXPECT_EQ(files.Shown().size(), before + 1) << "one double click asked for a file more than once";
}

}  // namespace
