#include "KorvelHarness.h"

#include "CAboutDlg.h"
#include "ControlTour.h"
#include "DialogDriver.h"
#include "FDib.h"
#include "FZScene.h"
#include "KorvelIds.h"
#include "PageOpenerScopes.h"
#include "PipeGuard.h"
#include "SystemPrograms.h"
#include "WinFiles.h"

#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using CKorvelAppTest = KorvelHarness;

bool IsWhite(COLORREF c) { return c == RGB(255, 255, 255); }

TEST_F(CKorvelAppTest, StartUpRendersAWhiteSheetAfterSelectingTheBaseSheet)
{
    ASSERT_NE(view->scene, nullptr);
    EXPECT_EQ(view->scene->GetWidth(), 720);
    EXPECT_EQ(view->scene->GetHeight(), 480);
    EXPECT_EQ(view->scene->GetSelectedIndex(), 0);
    EXPECT_EQ(view->modified, 0);
    EXPECT_EQ(view->GetPath(), nullptr);

    // The selection is reported before the sheet is rendered.
    const auto selected = std::find(statuses.begin(), statuses.end(), "ﾊﾟｰﾂ 0 が選択されました。");
    const auto rendered = std::find(statuses.begin(), statuses.end(), "ｼｰﾝのﾚﾝﾀﾞﾘﾝｸﾞ終了。");
    ASSERT_NE(selected, statuses.end());
    ASSERT_NE(rendered, statuses.end());
    EXPECT_LT(selected - statuses.begin(), rendered - statuses.begin());

    // Every pixel of the rendering is white.
    const FDib* picture = view->scene->GetRenderedImage();
    ASSERT_NE(picture, nullptr);
    int notWhite = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 720; ++x) {
            unsigned char r, g, b;
            picture->GetPixel(x, y, &r, &g, &b);
            notWhite += (r != 255 || g != 255 || b != 255) ? 1 : 0;
        }
    EXPECT_EQ(notWhite, 0);

    // On the window: white inside the base sheet's inverted outline, the hatch beyond it.
    view->Invalidate(FALSE);
    view->UpdateWindow();
    EXPECT_TRUE(IsWhite(ViewPixel(1, 1)));
    EXPECT_TRUE(IsWhite(ViewPixel(718, 478)));
    EXPECT_EQ(ViewPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(ViewPixel(719, 479), RGB(0, 0, 0));
    int hatch = 0;
    for (int x = 721; x < 737; ++x) hatch += ViewPixel(x, 100) == RGB(140, 140, 140) ? 1 : 0;
    EXPECT_GE(hatch, 1);
}

TEST_F(CKorvelAppTest, ClosingWritesTheWindowRectangleAndShiftStepInOrder)
{
    if (GetSystemMetrics(SM_CXSCREEN) < 960 || GetSystemMetrics(SM_CYSCREEN) < 720)
        GTEST_SKIP() << "the screen is smaller than the default window";
    ASSERT_TRUE(Close());
    const std::string ini = ReadFile("Korvel.ini");
    const char* keys[] = {"Top=0", "Left=0", "Bottom=720", "Right=960", "Shift=10"};
    size_t at = 0;
    for (const char* key : keys) {
        const size_t found = ini.find(key, at);
        ASSERT_NE(found, std::string::npos) << key << " in\n" << ini;
        at = found + std::strlen(key);
    }
    EXPECT_LT(ini.find("[Window]"), ini.find("[Movement]"));
}

class KorvelSettingsTest : public KorvelHarness {
protected:
    bool StartsAtOnce() const override { return false; }
};

struct SettingsCase {
    const char* ini;
    int shift;
    int top, left, width, height;  // -1: not checked
    bool onScreen = false;         // the whole window lies on a screen that holds the default one
};

TEST_F(KorvelSettingsTest, StoredSettingsAreReadWithTheirRules)
{
    const SettingsCase cases[] = {
        // A first start: the default size, held to a screen smaller than it.
        {"", 10, 0, 0, 960, 720, true},
        // A step of 0 or below is replaced by 10.
        {"[Movement]\nShift=0\n", 10, 0, 0, 960, 720},
        {"[Movement]\nShift=-3\n", 10, -1, -1, -1, -1},
        {"[Movement]\nShift=25\n", 25, -1, -1, -1, -1},
        // A window above the screen comes down to its top edge.
        {"[Window]\nTop=-50\nLeft=20\nBottom=400\nRight=520\n", 10, 0, 20, 500, 450},
        // A rectangle without width or height reads as the default size.
        {"[Window]\nTop=10\nLeft=10\nBottom=10\nRight=5\n", 10, 10, 10, 960, 720},
        // Steps larger than the largest sheet are held to its side.
        {"[Movement]\nShift=2147483647\n", 32768, -1, -1, -1, -1},
        {"[Movement]\nShift=20000000\n", 32768, -1, -1, -1, -1},
        {"[Movement]\nShift=-2147483648\n", 10, -1, -1, -1, -1},
        // Numbers at the ends of the int range, and ones that wrap, give a window on the screen,
        // never larger than it.
        {"[Window]\nTop=2147483647\n", 10, -1, 0, 960, 720, true},
        {"[Window]\nTop=0\nLeft=-2147483648\nBottom=600\nRight=2147483647\n", 10, 0, 0, -1, 600, true},
        {"[Window]\nTop=-2147483648\nLeft=2147483647\nBottom=2147483647\nRight=-2147483648\n", 10, -1, -1,
         -1, -1, true},
        {"[Window]\nTop=99999999999999999999\nLeft=-99999999999999999999\n"
         "Bottom=12345678901234567890\nRight=99999999999999999999\n[Movement]\nShift=99999999999999999999\n",
         32768, -1, -1, -1, -1, true},
        {"[Window]\nTop=0\nLeft=0\nBottom=100000\nRight=100000\n", 10, 0, 0, -1, -1, true},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.ini);
        WriteFile("Korvel.ini", c.ini);
        ResetFirstUpdateForTesting();
        CKorvelApp local;
        ASSERT_TRUE(local.InitInstance());
        auto* f = dynamic_cast<CMainFrame*>(local.m_pMainWnd);
        ASSERT_NE(f, nullptr);
        auto* v = dynamic_cast<CKorvelView*>(f->GetActiveView());
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->shiftStep, c.shift);
        RECT r;
        f->GetWindowRect(&r);
        // On a screen smaller than the window the screen check moves the corner as well, so the
        // rectangle is checked only where the case's window fits.
        const int screenX = GetSystemMetrics(SM_CXSCREEN), screenY = GetSystemMetrics(SM_CYSCREEN);
        const bool fits = screenX >= std::max(c.width, 0) && screenY >= std::max(c.height, 0);
        if (fits) {
            if (c.top >= 0) { EXPECT_EQ(r.top, c.top); }
            if (c.left >= 0) { EXPECT_EQ(r.left, c.left); }
            if (c.width >= 0) { EXPECT_EQ(r.right - r.left, c.width); }
            if (c.height >= 0) { EXPECT_EQ(r.bottom - r.top, c.height); }
        }
        if (c.onScreen && screenX >= 960 && screenY >= 720) {
            EXPECT_GE(r.left, 0);
            EXPECT_GE(r.top, 0);
            EXPECT_GT(r.right, r.left);
            EXPECT_GT(r.bottom, r.top);
        }
        if (!fits || c.onScreen) {
            EXPECT_LE(r.right, GetSystemMetrics(SM_CXSCREEN));
            EXPECT_LE(r.bottom, GetSystemMetrics(SM_CYSCREEN));
        }
        local.m_pMainWnd->SendMessage(WM_CLOSE);
    }
}

TEST_F(KorvelSettingsTest, AFileNamedOnTheCommandLineOpensAfterTheBlankSheet)
{
    // A document saved by an earlier run of the program.
    {
        FZScene scene;
        const float grey[3] = {0.5f, 0.5f, 0.5f};
        ASSERT_EQ(scene.CreateWithSheet(64, 32, grey), 0);
        ASSERT_EQ(scene.Save(PathOf("given.kv").c_str()), 0);
    }
    std::string program = PathOf("Korvel"), file = PathOf("given.kv");
    char* argv[] = {program.data(), file.data(), nullptr};
    Start(2, argv);
    ASSERT_NE(view->scene, nullptr);
    EXPECT_EQ(view->scene->GetWidth(), 64);
    EXPECT_EQ(view->scene->GetHeight(), 32);
    ASSERT_NE(view->GetPath(), nullptr);
    EXPECT_EQ(std::string(view->GetPath()), file);
    EXPECT_EQ(frame->GetWindowText(), CString(file.c_str()));
    EXPECT_TRUE(frame->IsWindowVisible());
}

// A program started with a document, named as a person types it in a terminal: the title gives
// its whole path, without "." and ".." or doubled slashes, as for a document chosen in the open
// dialog. A new document made afterwards is untitled, and the title says so.
TEST_F(KorvelSettingsTest, ADocumentFromTheCommandLineIsTitledByItsWholePathUntilNew)
{
    for (const char* folder : {"x", "a/b", "y"})
        ASSERT_TRUE(std::filesystem::create_directories(PathOf(folder)));
    // A link to a/b: "l/.." is the folder a, where the system goes, not the test's folder.
    std::filesystem::create_directory_symlink(PathOf("a/b"), PathOf("l"));
    for (const char* document : {"doc1.kv", "x/doc1.kv", "a/doc1.kv"}) {
        FZScene scene;
        const float grey[3] = {0.5f, 0.5f, 0.5f};
        ASSERT_EQ(scene.CreateWithSheet(64, 32, grey), 0);
        ASSERT_EQ(scene.Save(PathOf(document).c_str()), 0);
    }
    const struct {
        const char* current;  // the folder the program starts in, below the test's
        std::string given;
        std::string whole;
    } cases[] = {
        {"", "doc1.kv", PathOf("doc1.kv")},
        {"", "./doc1.kv", PathOf("doc1.kv")},
        {"", PathOf("doc1.kv"), PathOf("doc1.kv")},
        {"y", "../x/doc1.kv", PathOf("x/doc1.kv")},
        {"", "a//b/../doc1.kv", PathOf("a/doc1.kv")},
        {"y", ".//.././a/./b/..//doc1.kv", PathOf("a/doc1.kv")},
        {"", PathOf("x/../a/b/./../doc1.kv"), PathOf("a/doc1.kv")},
        {"", "./l//../doc1.kv", PathOf("l/../doc1.kv")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.current) + ": " + c.given);
        std::string program = PathOf("Korvel"), given = c.given;
        char* argv[] = {program.data(), given.data(), nullptr};
        ASSERT_TRUE(SetCurrentDirectoryA(PathOf(c.current).c_str()));
        ResetFirstUpdateForTesting();
        CKorvelApp local;
        local.m_argc = 2;
        local.m_argv = argv;
        const BOOL started = local.InitInstance();
        ASSERT_TRUE(SetCurrentDirectoryA(dir.c_str()));
        ASSERT_TRUE(started);
        auto* f = dynamic_cast<CMainFrame*>(local.m_pMainWnd);
        ASSERT_NE(f, nullptr);
        auto* v = dynamic_cast<CKorvelView*>(f->GetActiveView());
        ASSERT_NE(v, nullptr);
        ASSERT_NE(v->scene, nullptr);
        EXPECT_EQ(v->scene->GetWidth(), 64);
        ASSERT_NE(v->GetPath(), nullptr);
        EXPECT_EQ(std::string(v->GetPath()), c.whole);
        EXPECT_EQ(f->GetWindowText(), CString(c.whole.c_str()));

        sheetRuns.push_back({IDOK, 320, 200});
        ASSERT_TRUE(f->ExecuteCommand(ID_FILE_NEW));
        EXPECT_EQ(v->scene->GetWidth(), 320);
        EXPECT_EQ(v->GetPath(), nullptr);
        EXPECT_EQ(f->GetWindowText(), CString("無題 - Korvelaine"));
        f->SendMessage(WM_CLOSE);
    }
    EXPECT_TRUE(BoxTexts().empty());
}

// A document named on the command line that the reader refuses: after the box the sheet is the
// blank one of the start, untitled, and the title says so; saving it asks for a name.
TEST_F(KorvelSettingsTest, ARefusedDocumentFromTheCommandLineLeavesAnUntitledSheet)
{
    std::string newer = "<Korvelaine>0011" + std::string(48, '\0');
    for (int v : {720, 480, 1}) newer.append(reinterpret_cast<const char*>(&v), 4);
    newer += std::string(64, '\0');
    WriteFile("newer.kv", newer);
    WriteFile("text.kv", "not a document of this program");
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"newer.kv", "ｺﾙｳﾞｪﾚｰﾇﾌｧｲﾙのﾊﾞｰｼﾞｮﾝが違います。"},
        {"text.kv", "ｺﾙｳﾞｪﾚｰﾇﾌｧｲﾙではありません。"},
        {"missing.kv", "ｺﾙｳﾞｪﾚｰﾇﾌｧｲﾙを読めませんでした。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string program = PathOf("Korvel"), given = c.name;
        char* argv[] = {program.data(), given.data(), nullptr};
        ResetFirstUpdateForTesting();
        CKorvelApp local;
        local.m_argc = 2;
        local.m_argv = argv;
        const size_t shown = boxes.Shown().size();
        ASSERT_TRUE(local.InitInstance());
        auto* f = dynamic_cast<CMainFrame*>(local.m_pMainWnd);
        ASSERT_NE(f, nullptr);
        auto* v = dynamic_cast<CKorvelView*>(f->GetActiveView());
        ASSERT_NE(v, nullptr);
        ASSERT_EQ(boxes.Shown().size(), shown + 1);
        EXPECT_EQ(boxes.Shown().back().text, c.message);
        ASSERT_NE(v->scene, nullptr);
        EXPECT_EQ(v->scene->GetWidth(), 720);
        EXPECT_EQ(v->GetPath(), nullptr);
        EXPECT_EQ(f->GetWindowText(), CString("無題 - Korvelaine"));

        const size_t dialogs = files.Shown().size();
        files.Cancel();
        ASSERT_TRUE(f->ExecuteCommand(ID_FILE_SAVE));
        ASSERT_EQ(files.Shown().size(), dialogs + 1);
        EXPECT_FALSE(files.Shown().back().open);
        f->SendMessage(WM_CLOSE);
    }
}

// The program with its four remote controls, each keeping its settings file beside the program.
class KorvelLockFileTest : public KorvelHarness {
protected:
    bool StartsAtOnce() const override { return false; }
    void SetUp() override
    {
        KorvelHarness::SetUp();
        CopyLibraries({"libStageDeck.so", "libSheenDeck.so", "libShapeDeck.so", "libTintDeck.so",
                       "libPicDeck.so"});
    }
};

// Where the lock file beside a settings file is a named pipe, a folder or a symbolic link, every
// settings write is skipped at once: the program starts, and closes, writing none of its settings
// files and waiting on no pipe. (The main window's settings are written as it closes, and each
// remote's, the colouring remote's colour sets among them, as the remote goes.)
TEST_F(KorvelLockFileTest, LockFilesThatAreNoPlainFilesNeverHoldTheProgram)
{
    namespace fs = std::filesystem;
    const char* const files[] = {"Korvel.ini", "DDScene.ini", "DDAttribute.ini", "DDEffect.ini",
                                 "DDColor.ini"};
    const struct {
        const char* what;
        std::function<int(const std::string& lock)> make;
    } kinds[] = {
        {"named pipe", [](const std::string& lock) { return mkfifo(lock.c_str(), 0600); }},
        {"folder", [](const std::string& lock) { return mkdir(lock.c_str(), 0700); }},
        {"link to nothing",
         [this](const std::string& lock) {
             return symlink(PathOf("elsewhere").c_str(), lock.c_str());
         }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        std::vector<std::unique_ptr<PipeGuard>> guards;
        for (const char* file : files) {
            const std::string lock = PathOf(file) + ".lock";
            std::error_code ignored;
            fs::remove_all(lock, ignored);
            fs::remove(PathOf(file), ignored);
            ASSERT_EQ(kind.make(lock), 0) << lock;
            guards.push_back(std::make_unique<PipeGuard>(lock));
        }
        ResetFirstUpdateForTesting();
        Start();
        ASSERT_TRUE(Close()) << "the program did not close";
        for (size_t i = 0; i < guards.size(); ++i)
            EXPECT_FALSE(guards[i]->Unblocked()) << files[i] << ": a write waited on the pipe";
        for (const char* file : files) EXPECT_FALSE(Exists(file)) << file << " was written";
        EXPECT_FALSE(Exists("elsewhere"));
    }
}

TEST_F(CKorvelAppTest, CommandsOfLaterWorkAreGreyedAndFileCommandsFollowTheScene)
{
    EXPECT_FALSE(frame->IsCommandEnabled(ID_EDIT_UNDO));
    // Nothing handles the platform's clipboard ids that only the accelerators name.
    for (UINT id : {ID_EDIT_COPY_ACCEL, ID_EDIT_PASTE_ACCEL, ID_EDIT_CUT_ACCEL})
        EXPECT_FALSE(Command(id)) << id;
    for (UINT id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_SAVE_IMAGE,
                    ID_FILE_SAVE_IMAGE_ALPHA, ID_FILE_COPY_IMAGE, ID_FILE_NEW_FROM_IMAGE,
                    ID_FILE_NEW_FROM_CLIPBOARD, ID_APP_ABOUT, ID_APP_EXIT, ID_VIEW_ZOOM_IN,
                    ID_SCENE_REDRAW, ID_PART_NEW_TEXT})
        EXPECT_TRUE(frame->IsCommandEnabled(id)) << id;
    view->scene.reset();
    view->selection.reset();
    for (UINT id : {ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_SAVE_IMAGE, ID_FILE_SAVE_IMAGE_ALPHA,
                    ID_FILE_COPY_IMAGE})
        EXPECT_FALSE(frame->IsCommandEnabled(id)) << id;
    EXPECT_TRUE(frame->IsCommandEnabled(ID_FILE_NEW_FROM_CLIPBOARD));
}

std::vector<std::string> launched;
HANDLE RecordLaunch(const char* commandLine, int, HWND)
{
    launched.emplace_back(commandLine);
    return reinterpret_cast<HANDLE>(1);
}

TEST_F(CKorvelAppTest, AboutBoxOpensTheHomePageThroughTheUrlOpenerAndStaysOpen)
{
    launched.clear();
    // The opener of the system's folders, never one found through the search path.
    const std::string system = dir + "/system";
    WriteOpener(system, "");
    ProgramFoldersScope folders({"", ".", system});
    PageViewerScope viewer(true);
    PageLauncherScope launcher(&RecordLaunch);
    ModalScript modal;
    bool openAfterClick = false;
    std::string caption;
    const size_t boxesBefore = boxes.Shown().size();
    modal.Answer([&](CDialog& about) {
        caption = static_cast<const char*>(about.GetWindowText());
        ClickAtCentre(about.GetDlgItem(IDC_HOMEPAGE));
        openAfterClick = about.IsWindowVisible() != FALSE;
        return IDOK;
    });
    ASSERT_TRUE(Command(ID_APP_ABOUT));
    EXPECT_EQ(modal.Runs(), std::vector<UINT>{IDD_ABOUTBOX});
    EXPECT_EQ(caption, "Korvelaineについて");
    EXPECT_TRUE(openAfterClick);
    ASSERT_EQ(launched.size(), 1u);
    // The opener itself is started with the address as its one argument: no shell reads it.
    EXPECT_EQ(launched[0], "\"" + system + "/xdg-open\" \"" + CAboutDlg::kHomePage + "\"");
    EXPECT_EQ(launched[0].find_first_of(";|&`$<>"), std::string::npos);
    EXPECT_EQ(boxes.Shown().size(), boxesBefore);
}

// When the home page cannot be opened, a box says so and names the address, as the help command
// says so of the manual: there is no opener, the desktop is known to have no program for a web
// page (told while the click is handled, with the about box still up and owning the box), or the
// opener fails once started (as it does without a browser: told when it ends, even once the about
// box has been closed, by a box the main window owns).
TEST_F(CKorvelAppTest, AHomePageThatCannotBeOpenedIsReported)
{
    namespace fs = std::filesystem;
    const fs::path failing = fs::path(dir) / "failing";
    // Looks until the test lets it go (the about box is closed by then), then fails as an opener
    // without a browser does.
    const fs::path go = fs::path(dir) / "opener-go";
    WriteOpener(failing, "while [ ! -e \"" + go.string() + "\" ]; do sleep 0.02; done\n" +
                             "echo 'xdg-open: no method available for opening' >&2\nexit 3\n");
    const fs::path marked = fs::path(dir) / "marked";
    const fs::path ran = fs::path(dir) / "opener-ran";
    WriteOpener(marked, "touch \"" + ran.string() + "\"\nexit 3\n");
    fs::create_directories(fs::path(dir) / "empty");
    const std::string expected =
        std::string("ホームページを開けませんでした: ") + CAboutDlg::kHomePage;
    const struct {
        const char* what;
        fs::path folder;
        bool mayOpen;
        bool atOnce;   // told while the click is handled
        bool started;  // the opener ran
    } cases[] = {
        {"no opener", fs::path(dir) / "empty", true, true, false},
        {"no program for a web page", marked, false, true, false},
        {"the opener fails", failing, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(ran);
        ProgramFoldersScope folders({c.folder.string()});
        PageViewerScope viewer(c.mayOpen);
        const size_t before = boxes.Shown().size();
        size_t whileUp = 0;
        HWND aboutHandle = nullptr;
        ModalScript modal;
        modal.Answer([&](CDialog& about) {
            aboutHandle = about.GetSafeHwnd();
            ClickAtCentre(about.GetDlgItem(IDC_HOMEPAGE));
            whileUp = boxes.Shown().size();
            return IDOK;
        });
        ASSERT_TRUE(Command(ID_APP_ABOUT));
        if (c.atOnce) {
            ASSERT_EQ(whileUp, before + 1) << "the box did not come while the click was handled";
            EXPECT_EQ(boxes.Shown().back().owner, aboutHandle);
        } else {
            EXPECT_EQ(whileUp, before) << "told before the opener ended";
            EXPECT_NE(WatchedPageOpener(), nullptr) << "the opener is not watched";
            std::ofstream(go) << "";
            ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.Shown().size() > before; }, 10000));
            EXPECT_EQ(boxes.Shown().back().owner, frameHandle);
        }
        ASSERT_EQ(boxes.Shown().size(), before + 1);
        EXPECT_EQ(boxes.Shown().back().text, expected);
        EXPECT_EQ(WatchedPageOpener(), nullptr);
        if (c.started) continue;
        // Nothing was started that would only look for a browser and fail.
        QTest::qWait(200);
        EXPECT_FALSE(fs::exists(ran));
    }
}

// The program's icon: drawn (a gold letter on a blue tile), on the main window and in the about box.
TEST_F(CKorvelAppTest, TheProgramsIconIsOnTheWindowAndInTheAboutBox)
{
    const QIcon windowIcon = frame->GetWidget()->windowIcon();
    ASSERT_FALSE(windowIcon.isNull());
    const QImage onWindow = windowIcon.pixmap(QSize(32, 32)).toImage();
    auto looksLikeTheIcon = [](const QImage& image) {
        int gold = 0, blue = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 150 && c.green() > 100 && c.blue() < 100) ++gold;
                if (c.blue() > 80 && c.blue() > c.red() + 40) ++blue;
            }
        }
        return gold > 40 && blue > 200;
    };
    EXPECT_TRUE(looksLikeTheIcon(onWindow));

    ModalScript modal;
    QImage inAbout;
    modal.Answer([&](CDialog& about) {
        for (QLabel* label : about.GetWidget()->findChildren<QLabel*>()) {
            if (!label->pixmap().isNull()) inAbout = label->grab().toImage();
        }
        return IDOK;
    });
    ASSERT_TRUE(Command(ID_APP_ABOUT));
    EXPECT_EQ(inAbout.size(), QSize(32, 32));
    EXPECT_TRUE(looksLikeTheIcon(inAbout));
}

}  // namespace
