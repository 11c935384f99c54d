// The program used as a person uses it: started on an X server of its own (the script beside
// this file starts one and names it in DISPLAY) and driven through the XTest extension with
// pointer moves, clicks and key strokes at screen positions, so that the window system and the
// toolkit find the control under the pointer. The checks look at the screen: each step must
// change the picture (or the control) where it should.
//
// Where each control lies inside its window is learnt from the same program started offscreen in
// this process: windows are laid out in dialog units with fixed base units, so both agree, and the
// test checks that they do against figures of its own (window sizes from the templates, the blank
// sheet's pixels). Where each window lies comes from the X server. There is no window manager, so
// the test places and raises the windows itself, as a person would drag a window aside and click it
// to the front.
#include "ProgramFiles.h"
#include "KorvelHarness.h"

#include "CDialog.h"
#include "CDlgNewImage.h"
#include "CDlgProgress.h"
#include "CStatusBar.h"
#include "CToolBar.h"
#include "FZScene.h"
#include "KorvelIds.h"
#include "ShapeDeckIds.h"
#include "TintDeckIds.h"
#include "Twin.h"

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QWidget>

// After the toolkit's headers: the X headers define names they use.
#include "ToolBarItem.h"
#include "XScreen.h"
#include "BuildPaths.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace xscreen;

// Pixels that differ between two pictures of the same size.
int Differences(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

// Whether every pixel of a picture is alike (a hidden control leaves the plain window behind).
bool Uniform(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0)) return false;
    return true;
}

// The bounding rectangle of the pure black pixels of a picture.
QRect BlackBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFFu) == 0) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The hue sectors (of twelve) of the saturated pixels of a picture.
int HueSectors(const QImage& image)
{
    std::vector<int> counts(12, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            if (c.hsvSaturation() < 100 || c.value() < 60 || c.hsvHue() < 0) continue;
            ++counts[size_t(c.hsvHue() / 30 % 12)];
        }
    int sectors = 0;
    for (int n : counts) sectors += n >= 50 ? 1 : 0;
    return sectors;
}

class XInputScenarioTest : public KorvelHarness {
protected:
    bool StartsAtOnce() const override { return false; }

    void SetUp() override
    {
        KorvelHarness::SetUp();
        // Every library beside the program, so that the offscreen twin lays out what the real
        // program shows.
        for (const auto& entry : std::filesystem::directory_iterator(kProgramDir))
            if (entry.path().extension() == ".so")
                PlaceProgramFile(entry.path(), dir + "/" + entry.path().filename().string());
        Start();
        const char* work = std::getenv("KORVEL_XINPUT_WORK");
        m_work = work && *work ? work : dir + "/xinput";
        std::filesystem::create_directories(m_work + "/program");
    }

    void TearDown() override
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished(10000);
        }
        KorvelHarness::TearDown();
    }

    // Starts the real program from a copy of its folder (it writes its settings there), with the
    // arguments of its command line.
    bool StartProgram(const QStringList& arguments = {})
    {
        const std::string program = m_work + "/program";
        for (const auto& entry : std::filesystem::directory_iterator(kProgramDir)) {
            const std::string name = entry.path().filename().string();
            if (name == "Korvel" || entry.path().extension() == ".so")
                PlaceProgramFile(entry.path(), program + "/" + name);
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        m_program.setProcessEnvironment(env);
        m_program.setWorkingDirectory(QString::fromStdString(m_work));
        m_program.setStandardOutputFile(QString::fromStdString(m_work + "/program.log"));
        m_program.setStandardErrorFile(QString::fromStdString(m_work + "/program.log"),
                                       QIODevice::Append);
        m_program.start(QString::fromStdString(program + "/Korvel"), arguments);
        return m_program.waitForStarted(10000);
    }

    // The screen rectangle of a part of a real window.
    QRect OnScreen(Window w, const QRect& inWindow) { return inWindow.translated(x.Geometry(w).topLeft()); }

    // The picture of rect once it has changed from before and settled (two grabs alike), or the
    // last grab when timeout passed first.
    QImage AfterChange(const QRect& rect, const QImage& before, std::chrono::seconds timeout = 40s)
    {
        const auto end = Clock::now() + timeout;
        QImage last = x.Grab(rect);
        while (Clock::now() < end) {
            Pause(250ms);
            const QImage now = x.Grab(rect);
            if (Differences(now, before) > 0 && Differences(now, last) == 0) return now;
            last = now;
        }
        return last;
    }

    void Save(const QImage& image, const std::string& name) const
    {
        image.save(QString::fromStdString(m_work + "/" + name + ".png"));
    }

    // Starts the program, puts its main window at the screen's top left and finds its sheet there
    // (m_main, m_sheet), through the twin's layout.
    void StartWithABlankSheet()
    {
        ASSERT_TRUE(x.Usable()) << "no X server with the XTest extension in DISPLAY";
        ASSERT_TRUE(StartProgram());
        QWidget* twinFrame = frame->GetWidget()->window();
        m_main = x.WaitForWindow(twinFrame->windowTitle().toStdString());
        ASSERT_NE(m_main, 0u) << "the main window did not show";
        x.Place(m_main, QPoint(0, 0));
        // The screen the script gave the X server, and the main window on it at the size the
        // program gives it with no settings and a blank 720 x 480 sheet: 960 x 720 (no window
        // manager adds a frame).
        ASSERT_EQ(x.ScreenSize(), QSize(1600, 1200));
        ASSERT_EQ(x.Geometry(m_main), QRect(0, 0, 960, 720));
        // The offscreen screen is smaller than the X server's, and the program holds its window to
        // the screen it starts on: the twin takes the real window's size so that its layout is the
        // same.
        twinFrame->resize(x.Geometry(m_main).size());
        QApplication::processEvents();
        m_sheet = OnScreen(m_main, InWindow(view->GetWidget(), view->GetWidget()->rect()));
        // Where the twin puts the view, the real screen shows the whole blank 720 x 480 sheet in the
        // black outline of the selected base sheet, and nothing else black (the view's hatch is
        // grey, the tool bar's icons lie outside).
        QSize outline;
        for (const auto end = Clock::now() + 30s; Clock::now() < end; Pause(250ms))
            if ((outline = BlackBounds(x.Grab(m_sheet)).size()) == QSize(720, 480)) break;
        if (outline != QSize(720, 480)) Save(x.Grab(QRect(QPoint(0, 0), x.ScreenSize())), "0-screen");
        ASSERT_EQ(outline, QSize(720, 480)) << "the twin's view is not where the real one is";
    }

    // The centre of the main window's tool bar button of command on the screen.
    QPoint ToolButton(UINT command)
    {
        CToolBar& bar = dynamic_cast<CMainFrame*>(frame)->m_wndToolBar;
        return OnScreen(m_main, InWindow(bar.GetWidget(), ToolBarItemRect(bar, command))).center();
    }

    XScreen x;
    std::string m_work;
    QProcess m_program;
    Window m_main = 0;
    QRect m_sheet;
};

struct Modeling {
    const char* what;
    int groupButton;  // of the remote's window
    UINT menuPage;
    int function;  // a button of that menu page other than its first
};

TEST_F(XInputScenarioTest, ATextPartIsModelledOnEveryPageAndColouredWithARainbow)
{
    ASSERT_NO_FATAL_FAILURE(StartWithABlankSheet());
    QWidget* twinFrame = frame->GetWidget()->window();
    const QRect sheet = m_sheet;
    auto toolButton = [&](UINT command) { return ToolButton(command); };

    // A text part: the tool bar's text button, "LOGO" typed into the dialog, Enter.
    QImage picture = x.Grab(sheet);
    Save(picture, "0-start");
    x.Click(toolButton(ID_PART_NEW_TEXT));
    const Window text = x.WaitForWindow("ﾃｷｽﾄの作成");
    ASSERT_NE(text, 0u) << "the text dialog did not show";
    x.Raise(text);
    x.MovePointer(x.Geometry(text).center());
    for (KeySym k : {XK_L, XK_O, XK_G, XK_O}) x.Key(k, true);
    x.Key(XK_Return);
    QImage next = AfterChange(sheet, picture);
    Save(next, "1-text");
    EXPECT_GT(Differences(next, picture), 2000) << "no text part appeared";
    picture = next;

    // The modeling remote from its tool bar button, beside the main window.
    CDialog* twinModeling = TwinWindow(IDD_EFFECT);
    ASSERT_NE(twinModeling, nullptr);
    x.Click(toolButton(ID_VIEW_EFFECT_REMOTE));
    const Window modeling = x.WaitForWindow(twinModeling->GetWidget()->windowTitle().toStdString());
    ASSERT_NE(modeling, 0u) << "the modeling remote did not show";
    // The remote's template, 220 x 204 dialog units, with the base units of its font (7 across and
    // 17 down, measured outside the program): on the screen and in the twin alike, so that the
    // twin's controls lie where the real ones do.
    ASSERT_EQ(x.Geometry(modeling).size(), QSize(385, 434));
    ASSERT_EQ(twinModeling->GetWidget()->size(), QSize(385, 434));
    x.Place(modeling, QPoint(twinFrame->width() + 10, 0));
    // The caption of the 機能 box names the function chosen.
    const QRect box = InWindow(twinModeling->GetDlgItem(IDC_EFFECT_FUNCTION_BOX));
    const QRect caption(box.left(), box.top(), box.width(), 14);
    const Modeling steps[] = {
        // The dots need letters with some width, and the outline comes last: it leaves thin lines.
        {"立体: ﾒﾀﾎﾞｰﾙ", IDC_EFFECT_RADIO_3D, IDD_MENU_3D, IDC_MENU3D_METABALL},
        {"特殊: ﾄﾞｯﾄﾊﾟﾀｰﾝ", IDC_EFFECT_RADIO_SPECIAL, IDD_MENU_SPECIAL, IDC_MENUSPECIAL_SPHERE_BLOCK},
        {"表面: ざらざら", IDC_EFFECT_RADIO_SURFACE, IDD_MENU_SURFACE, IDC_MENUSURFACE_ZARAZARA},
        {"平面: 縁取り", IDC_EFFECT_RADIO_2D, IDD_MENU_2D, IDC_MENU2D_OUTLINE_EXTRACT},
    };
    int step = 2;
    for (const Modeling& m : steps) {
        SCOPED_TRACE(m.what);
        x.Raise(modeling);
        x.Click(OnScreen(modeling, InWindow(twinModeling->GetDlgItem(m.groupButton))).center());
        CDialog* page = TwinPage(twinModeling, IDC_EFFECT_MENU_FRAME, m.menuPage);
        ASSERT_NE(page, nullptr);
        const QImage captionBefore = x.Grab(OnScreen(modeling, caption));
        x.Click(OnScreen(modeling, InWindow(page->GetDlgItem(m.function))).center());
        const QImage captionAfter = AfterChange(OnScreen(modeling, caption), captionBefore, 5s);
        EXPECT_GT(Differences(captionAfter, captionBefore), 0) << "the function button did not answer";
        x.Click(OnScreen(modeling, InWindow(twinModeling->GetDlgItem(IDC_EFFECT_UPDATE))).center());
        next = AfterChange(sheet, picture);
        Save(next, std::to_string(step++) + "-modeled");
        EXPECT_GT(Differences(next, picture), 200) << "the part did not change";
        picture = next;
    }

    // The colouring remote: a rainbow cut to three colours, and a gradation of them.
    CDialog* twinColouring = TwinWindow(IDD_COLOR);
    ASSERT_NE(twinColouring, nullptr);
    CDialog* palette = TwinPage(twinColouring, IDC_PANEL_FRAME, IDD_COLOR_PALLETE);
    ASSERT_NE(palette, nullptr);
    x.Click(toolButton(ID_VIEW_COLOR_REMOTE));
    const Window colouring = x.WaitForWindow(twinColouring->GetWidget()->windowTitle().toStdString());
    ASSERT_NE(colouring, 0u) << "the colouring remote did not show";
    // 167 x 266 dialog units.
    ASSERT_EQ(x.Geometry(colouring).size(), QSize(292, 565));
    ASSERT_EQ(twinColouring->GetWidget()->size(), QSize(292, 565));
    x.Place(colouring, QPoint(twinFrame->width() + 10, x.Geometry(modeling).bottom() + 10));
    x.Click(OnScreen(colouring, InWindow(twinColouring->GetDlgItem(IDC_RADIO_GRADATION))).center());
    // 虹色 fills all seven colours; 色数, with the arrow keys in its box, keeps the first three
    // (a mouse press held on its arrows repeats, and a program slowed by checks may see a press
    // held long). Each step is left to settle before the swatches shown are counted.
    std::vector<QRect> swatchRects;
    for (int i = 0; i < 7; ++i)
        swatchRects.push_back(OnScreen(colouring, InWindow(palette->GetDlgItem(IDC_PAL_SWATCH_FIRST + i))));
    const QRect swatches = swatchRects[0] | swatchRects[1] | swatchRects[2];
    auto shownSwatches = [&] {
        int n = 0;
        for (const QRect& r : swatchRects) n += Uniform(x.Grab(r)) ? 0 : 1;
        return n;
    };
    const QImage swatchesBefore = x.Grab(swatches);
    x.Click(OnScreen(colouring, InWindow(palette->GetDlgItem(IDC_PAL_RAINBOW))).center());
    AfterChange(swatches, swatchesBefore, 5s);
    Pause(500ms);
    EXPECT_EQ(shownSwatches(), 7) << "虹色 did not fill seven colours";
    const QRect countBox = OnScreen(colouring, InWindow(palette->GetDlgItem(IDC_PAL_COUNT)));
    x.Click(countBox.center());
    int shown = shownSwatches();
    for (int keys = 0; shown != 3 && keys < 10; ++keys) {
        const QImage box = x.Grab(countBox);
        x.Key(shown < 3 ? XK_Up : XK_Down);
        EXPECT_GT(Differences(AfterChange(countBox, box, 5s), box), 0) << "色数 did not change";
        Pause(500ms);
        shown = shownSwatches();
    }
    ASSERT_EQ(shown, 3) << "色数 did not come to three";
    const QImage three = x.Grab(swatches);
    Save(three, "6-three-colours");
    EXPECT_GE(HueSectors(three), 3) << "the three swatches do not show three colours";
    x.Click(OnScreen(colouring, InWindow(twinColouring->GetDlgItem(IDC_BUTTON_UPDATE))).center());
    next = AfterChange(sheet, picture);
    Save(next, "7-gradation");
    EXPECT_GT(Differences(next, picture), 2000) << "the gradation did not colour the part";
    EXPECT_GE(HueSectors(next), 3) << "the part does not show the three colours";
    Save(x.Grab(QRect(0, 0, 1600, 1200)), "8-screen");
}

// The text dialog opens again with the last text selected whole: one letter typed replaces it, and
// the new part holds that letter alone. A part of one letter is much narrower than the part of the
// word before it.
TEST_F(XInputScenarioTest, TheTextDialogOpensAgainWithItsTextSelectedSoOneLetterTypedReplacesIt)
{
    ASSERT_NO_FATAL_FAILURE(StartWithABlankSheet());
    const QImage blank = x.Grab(m_sheet);
    // Where the text part typed as keys stands on the sheet.
    auto typeAPart = [&](const std::vector<KeySym>& keys, const std::string& name) {
        x.Click(ToolButton(ID_PART_NEW_TEXT));
        const Window text = x.WaitForWindow("ﾃｷｽﾄの作成");
        if (!text) {
            ADD_FAILURE() << "the text dialog did not show";
            return QRect();
        }
        x.Raise(text);
        x.MovePointer(x.Geometry(text).center());
        for (KeySym k : keys) x.Key(k, true);
        x.Key(XK_Return);
        x.WaitShown(text, false);
        const QImage part = AfterChange(m_sheet, blank);
        Save(part, name);
        // The new part is selected: the black outline of the selection lies around it alone.
        return BlackBounds(part);
    };
    const QRect word = typeAPart({XK_L, XK_O, XK_G, XK_O}, "text-word");
    ASSERT_GT(word.width(), 100) << "no text part appeared";
    // The word's part deleted (Del, with the pointer over the sheet), the sheet is blank again.
    const QImage withWord = x.Grab(m_sheet);
    x.MovePointer(m_sheet.center());
    x.Key(XK_Delete);
    const QImage again = AfterChange(m_sheet, withWord, 10s);
    ASSERT_EQ(Differences(again, blank), 0) << "Del did not take the part away";

    const QRect letter = typeAPart({XK_L}, "text-letter");
    ASSERT_GT(letter.width(), 0) << "no text part appeared";
    EXPECT_LT(letter.width() * 2, word.width())
        << "the part of one letter typed into the opened dialog is " << letter.width()
        << " pixels wide, the word's " << word.width() << ": the letter was added to the text";
}

// A long request on a large sheet: its box comes, 中止 takes it away within a second and the part
// shows as it was; four quick clicks on 更新 while a request works give one request, which one
// click on 戻る takes back whole.
TEST_F(XInputScenarioTest, ALongRequestShowsItsBoxStopsAtItsButtonAndTakesNoClicksMeanwhile)
{
    ASSERT_TRUE(x.Usable()) << "no X server with the XTest extension in DISPLAY";
    // The document, made by the twin: a 2000 x 1500 sheet with a raised block over most of it.
    const std::string document = m_work + "/large.kv";
    ASSERT_NO_FATAL_FAILURE(SaveBlockDocument(view, document));

    ASSERT_TRUE(StartProgram({QString::fromStdString(document)}));
    m_main = x.WaitForWindow(document);
    ASSERT_NE(m_main, 0u) << "the main window did not show the document";
    x.Place(m_main, QPoint(0, 0));
    QWidget* twinFrame = frame->GetWidget()->window();
    twinFrame->resize(x.Geometry(m_main).size());
    QApplication::processEvents();
    const QRect shown = OnScreen(m_main, InWindow(view->GetWidget(), view->GetWidget()->rect()));
    // The block selected with a click on it.
    QImage nothing(shown.size(), QImage::Format_RGB32);
    nothing.fill(Qt::black);
    const QImage opened = AfterChange(shown, nothing);
    QRect red;
    for (int y = 0; y < opened.height(); ++y)
        for (int x1 = 0; x1 < opened.width(); ++x1) {
            const QColor c(opened.pixel(x1, y));
            if (c.red() > 120 && c.green() < 100 && c.blue() < 100) red |= QRect(x1, y, 1, 1);
        }
    ASSERT_FALSE(red.isEmpty()) << "the block does not show";
    x.Click(shown.topLeft() + red.center());
    QImage picture = AfterChange(shown, opened, 20s);
    Save(picture, "busy-0-selected");
    ASSERT_GT(Differences(picture, opened), 0) << "the click did not select the block";

    // The modeling remote beside the main window; a function is chosen by its group and button.
    CDialog* twinModeling = TwinWindow(IDD_EFFECT);
    ASSERT_NE(twinModeling, nullptr);
    x.Click(ToolButton(ID_VIEW_EFFECT_REMOTE));
    const Window modeling = x.WaitForWindow(twinModeling->GetWidget()->windowTitle().toStdString());
    ASSERT_NE(modeling, 0u) << "the modeling remote did not show";
    x.Place(modeling, QPoint(twinFrame->width() + 10, 0));
    const QRect box = InWindow(twinModeling->GetDlgItem(IDC_EFFECT_FUNCTION_BOX));
    const QRect caption = OnScreen(modeling, QRect(box.left(), box.top(), box.width(), 14));
    auto choose = [&](int group, UINT menuPage, int function) {
        x.Click(OnScreen(modeling, InWindow(twinModeling->GetDlgItem(group))).center());
        CDialog* menu = TwinPage(twinModeling, IDC_EFFECT_MENU_FRAME, menuPage);
        ASSERT_NE(menu, nullptr);
        const QImage captionBefore = x.Grab(caption);
        x.Click(OnScreen(modeling, InWindow(menu->GetDlgItem(function))).center());
        EXPECT_GT(Differences(AfterChange(caption, captionBefore, 5s), captionBefore), 0)
            << "the function was not chosen";
    };
    const QPoint update = OnScreen(modeling, InWindow(twinModeling->GetDlgItem(IDC_EFFECT_UPDATE))).center();

    // Where the twin's box has its button.
    CDlgProgress twinBox(view);
    ASSERT_TRUE(twinBox.Open("棒"));
    const QSize boxSize = twinBox.GetWidget()->size();
    const QRect stopButton = InWindow(twinBox.GetDlgItem(IDCANCEL));
    twinBox.DestroyWindow();

    // 棒: the box comes; 中止 stops the work within a second, and the window shows what it
    // showed.
    ASSERT_NO_FATAL_FAILURE(choose(IDC_EFFECT_RADIO_SPECIAL, IDD_MENU_SPECIAL, IDC_MENUSPECIAL_BAR));
    x.Click(update);
    const Window progress = x.WaitForWindow("処理中", 30s);
    ASSERT_NE(progress, 0u) << "no box showed while the request worked";
    EXPECT_EQ(x.Geometry(progress).size(), boxSize);
    // The box alone: a grab of the whole screen takes longer than the work has left.
    Save(x.Grab(x.Geometry(progress)), "busy-1-box");
    x.Click(OnScreen(progress, stopButton).center());
    const auto clicked = Clock::now();
    EXPECT_TRUE(x.WaitShown(progress, false, 5000ms)) << "the box stayed after 中止";
    const double stopped = std::chrono::duration<double>(Clock::now() - clicked).count();
    EXPECT_LT(stopped, 1.0) << "the work went on for " << stopped << " s after 中止";
    Pause(1000ms);
    QImage after = x.Grab(shown);
    for (const auto end = Clock::now() + 20s; Differences(after, picture) != 0 && Clock::now() < end;) {
        Pause(250ms);
        after = x.Grab(shown);
    }
    Save(after, "busy-2-stopped");
    EXPECT_EQ(Differences(after, picture), 0) << "the part does not show as it was";

    // 棒 once more, let run: three more clicks on 更新 while its box shows start nothing,
    // whatever the machine's speed; one undo takes the one request back whole. A click counts
    // when its button went down while the box was on the screen: one begun as the box went is
    // not made whole.
    x.Click(update);
    const Window again = x.WaitForWindow("処理中", 30s);
    ASSERT_NE(again, 0u) << "no box showed while the request worked";
    int clicksUnderTheBox = 0;
    for (int i = 0; i < 3 && x.Shown(again); ++i) {
        clicksUnderTheBox += x.ClickWhileShown(update, again) ? 1 : 0;
        Pause(100ms);
    }
    EXPECT_GT(clicksUnderTheBox, 0) << "the request ended before a click could reach the remote";
    ASSERT_TRUE(x.WaitShown(again, false, 120000ms)) << "the request did not end";
    const QImage done = AfterChange(shown, picture, 30s);
    Pause(2000ms);
    ASSERT_EQ(Differences(x.Grab(shown), done), 0) << "another request ran after the first";
    Save(done, "busy-3-done");
    EXPECT_GT(Differences(done, picture), 0) << "the request changed nothing";
    x.Click(ToolButton(ID_EDIT_UNDO));
    const QImage undone = AfterChange(shown, done, 30s);
    Save(undone, "busy-4-undone");
    EXPECT_EQ(Differences(undone, picture), 0) << "one undo does not take the part back: more than one request ran";
}

// The status line says that a request works from the click on 更新 on, before its box comes and
// however long its first stretch: ﾎﾟﾘｺﾞﾝ化 on a part filling most of a 2000 x 1500 sheet.
TEST_F(XInputScenarioTest, TheStatusLineSaysThatAPolygonRequestWorksFromTheClick)
{
    ASSERT_TRUE(x.Usable()) << "no X server with the XTest extension in DISPLAY";
    const std::string document = m_work + "/polygon.kv";
    ASSERT_NO_FATAL_FAILURE(SaveBlockDocument(view, document));

    ASSERT_TRUE(StartProgram({QString::fromStdString(document)}));
    m_main = x.WaitForWindow(document, 120s);
    ASSERT_NE(m_main, 0u) << "the main window did not show the document";
    x.Place(m_main, QPoint(0, 0));
    QWidget* twinFrame = frame->GetWidget()->window();
    twinFrame->resize(x.Geometry(m_main).size());
    QApplication::processEvents();
    const QRect shown = OnScreen(m_main, InWindow(view->GetWidget(), view->GetWidget()->rect()));
    QImage nothing(shown.size(), QImage::Format_RGB32);
    nothing.fill(Qt::black);
    const QImage opened = AfterChange(shown, nothing);
    // The block selected with a click on its middle.
    x.Click(shown.center());
    const QImage selected = AfterChange(shown, opened, 20s);

    CDialog* twinModeling = TwinWindow(IDD_EFFECT);
    ASSERT_NE(twinModeling, nullptr);
    x.Click(ToolButton(ID_VIEW_EFFECT_REMOTE));
    const Window modeling = x.WaitForWindow(twinModeling->GetWidget()->windowTitle().toStdString());
    ASSERT_NE(modeling, 0u) << "the modeling remote did not show";
    x.Place(modeling, QPoint(twinFrame->width() + 10, 0));
    auto at = [&](CWnd* control) { return OnScreen(modeling, InWindow(control)).center(); };
    x.Click(at(twinModeling->GetDlgItem(IDC_EFFECT_RADIO_SPECIAL)));
    CDialog* menu = TwinPage(twinModeling, IDC_EFFECT_MENU_FRAME, IDD_MENU_SPECIAL);
    ASSERT_NE(menu, nullptr);
    x.Click(at(menu->GetDlgItem(IDC_MENUSPECIAL_POLYGON)));
    Pause(1000ms);

    // The status bar's first pane, left of its small panes.
    CStatusBar& bar = dynamic_cast<CMainFrame*>(frame)->m_wndStatusBar;
    const QRect status = OnScreen(m_main, InWindow(bar.GetWidget(), QRect(0, 0, 200, bar.GetWidget()->height())));
    const QImage before = x.Grab(status);
    Save(before, "polygon-0-status");
    const auto clicked = Clock::now();
    x.Click(at(twinModeling->GetDlgItem(IDC_EFFECT_UPDATE)));
    double changedAt = -1.0, boxAt = -1.0;
    QImage working;
    for (const auto end = clicked + 120s; Clock::now() < end;) {
        const double t = std::chrono::duration<double>(Clock::now() - clicked).count();
        if (changedAt < 0.0 && Differences(x.Grab(status), before) > 0) {
            changedAt = t;
            working = x.Grab(status);
        }
        if (boxAt < 0.0 && x.FindWindow("処理中")) boxAt = t;
        if (changedAt >= 0.0 && (boxAt >= 0.0 || t > 5.0)) break;
        Pause(20ms);
    }
    Save(working, "polygon-1-status");
    ASSERT_GE(changedAt, 0.0) << "the status line never changed";
    // It still says so while the box shows.
    if (boxAt >= 0.0 && x.FindWindow("処理中"))
        EXPECT_EQ(Differences(x.Grab(status), working), 0) << "the status line changed meanwhile";
    EXPECT_LT(changedAt, 0.5) << "the status line changed " << changedAt
                              << " s after the click (the box at " << boxAt << " s)";
}

// The largest sheet the program makes (8192 x 8192), used as a person uses it: every long command
// shows its box within 3 s of the click or key that starts it (what a person sees as an answer),
// and 中止 in it keeps what was there. 膨張 at its costliest and a PNG export are stopped; ｽﾛｰﾌﾟ at
// its page's defaults is done, not refused; 新規作成 of another 8192 x 8192 sheet and 開く of the
// document are stopped, and the document that was open stays. Run alone (it takes gigabytes).
class XLargeSheetTest : public XInputScenarioTest {
protected:
    // The modeling remote's choice of effect page.
    static constexpr UINT kChangeSubmenu = 0x83E9;
    static constexpr int kSide = 8192;
    static constexpr double kAnswerSeconds = 3.0;

    // Waits for the box after the input that starts the work, given at started: the seconds it
    // took (a large figure when it never came), and the box in box.
    double BoxAfter(Clock::time_point started, Window& box, std::chrono::seconds timeout = 120s)
    {
        box = x.WaitForWindow("処理中", timeout);
        return box ? std::chrono::duration<double>(Clock::now() - started).count() : 1e9;
    }

    // 中止 clicked in box; true once the box has gone.
    bool Stop(Window box)
    {
        x.Raise(box);
        x.Click(OnScreen(box, m_stopButton).center());
        return x.WaitShown(box, false, 600000ms);
    }

    // The save question that a modified document asks before it is replaced, answered いいえ
    // with its key.
    void AnswerNo()
    {
        const Window question = x.WaitForWindow("Korvelaine", 10s);
        ASSERT_NE(question, 0u) << "the save question did not show";
        x.Raise(question);
        x.MovePointer(x.Geometry(question).center());
        x.Key(XK_n, false, false, true);
        EXPECT_TRUE(x.WaitShown(question, false, 10000ms)) << "the save question stayed";
    }

    // No message box stands open (a refusal or an error would be one).
    bool NoMessageBox() { return x.FindWindow("Korvelaine") == 0; }

    QRect m_stopButton;
};

TEST_F(XLargeSheetTest, TheBoxComesWithinThreeSecondsAndAStopKeepsTheDocument)
{
    ASSERT_TRUE(x.Usable()) << "no X server with the XTest extension in DISPLAY";
    // The document, saved by the twin: a blank sheet of the largest size.
    const std::string document = m_work + "/large.kv";
    {
        FZScene large;
        const float white[3] = {1.0f, 1.0f, 1.0f};
        ASSERT_EQ(large.CreateWithSheet(kSide, kSide, white), 0);
        ASSERT_EQ(large.Save(document.c_str()), 0);
    }
    // Where the twin's box has its button.
    {
        CDlgProgress twinBox(view);
        ASSERT_TRUE(twinBox.Open("膨張"));
        m_stopButton = InWindow(twinBox.GetDlgItem(IDCANCEL));
        twinBox.DestroyWindow();
    }

    ASSERT_TRUE(StartProgram({QString::fromStdString(document)}));
    m_main = x.WaitForWindow(document, 900s);
    ASSERT_NE(m_main, 0u) << "the main window did not show the document";
    x.Place(m_main, QPoint(0, 0));
    QWidget* twinFrame = frame->GetWidget()->window();
    twinFrame->resize(x.Geometry(m_main).size());
    QApplication::processEvents();
    const QRect shown = OnScreen(m_main, InWindow(view->GetWidget(), view->GetWidget()->rect()));
    QImage nothing(shown.size(), QImage::Format_RGB32);
    nothing.fill(Qt::black);
    const QImage opened = AfterChange(shown, nothing, 120s);
    Save(opened, "large-0-opened");

    // The modeling remote beside the main window, the sheet selected (as after opening).
    CDialog* twinModeling = TwinWindow(IDD_EFFECT);
    ASSERT_NE(twinModeling, nullptr);
    x.Click(ToolButton(ID_VIEW_EFFECT_REMOTE));
    const Window modeling = x.WaitForWindow(twinModeling->GetWidget()->windowTitle().toStdString());
    ASSERT_NE(modeling, 0u) << "the modeling remote did not show";
    x.Place(modeling, QPoint(twinFrame->width() + 10, 0));
    auto at = [&](CWnd* control) { return OnScreen(modeling, InWindow(control)).center(); };
    x.Click(at(twinModeling->GetDlgItem(IDC_EFFECT_RADIO_3D)));
    CDialog* menu = TwinPage(twinModeling, IDC_EFFECT_MENU_FRAME, IDD_MENU_3D);
    ASSERT_NE(menu, nullptr);
    const QPoint update = at(twinModeling->GetDlgItem(IDC_EFFECT_UPDATE));

    // 膨張 with 強さ and 処理範囲 at their costly ends (their arrows clicked past the end).
    x.Click(at(menu->GetDlgItem(IDC_MENU3D_BALOON)));
    Pause(500ms);
    // The twin shows the same page, so that its sliders have their places.
    twinModeling->SendMessage(kChangeSubmenu, 0, static_cast<LPARAM>(IDD_EFFECT_BALOON));
    QApplication::processEvents();
    CDialog* balloon = TwinPage(twinModeling, IDC_EFFECT_FUNCTION_BOX, IDD_EFFECT_BALOON);
    ASSERT_NE(balloon, nullptr);
    for (int bar : {IDC_BALOON_PRESSURE, IDC_BALOON_PASSES}) {
        const QRect r = OnScreen(modeling, InWindow(balloon->GetDlgItem(bar)));
        for (int i = 0; i < 10; ++i) x.Click(QPoint(r.right() - 3, r.center().y()));
    }
    Window box = 0;
    auto started = Clock::now();
    x.Click(update);
    double seconds = BoxAfter(started, box);
    EXPECT_LE(seconds, kAnswerSeconds) << "膨張: the box came after " << seconds << " s";
    if (box) EXPECT_TRUE(Stop(box)) << "膨張: the box stayed after 中止";
    Save(x.Grab(shown), "large-1-balloon-stopped");
    EXPECT_TRUE(NoMessageBox());

    // ｽﾛｰﾌﾟ at its page's defaults: done, not refused.
    x.Raise(modeling);
    x.Click(at(menu->GetDlgItem(IDC_MENU3D_CONVEX)));
    Pause(500ms);
    started = Clock::now();
    x.Click(update);
    seconds = BoxAfter(started, box);
    EXPECT_LE(seconds, kAnswerSeconds) << "ｽﾛｰﾌﾟ: the box came after " << seconds << " s";
    if (box) EXPECT_TRUE(x.WaitShown(box, false, 1800000ms)) << "ｽﾛｰﾌﾟ did not end";
    Pause(1000ms);
    EXPECT_TRUE(NoMessageBox()) << "ｽﾛｰﾌﾟ at its defaults was refused";
    const QImage sloped = AfterChange(shown, opened, 60s);
    Save(sloped, "large-2-slope-done");
    EXPECT_GT(Differences(sloped, opened), 0) << "ｽﾛｰﾌﾟ changed nothing";

    // The PNG export (ﾌｧｲﾙ > 画像を保存..., by its keys), stopped: nothing is written.
    x.Raise(m_main);
    x.Click(shown.center());
    x.Key(XK_f, false, false, true);
    for (int i = 0; i < 6; ++i) x.Key(XK_Down);
    x.Key(XK_Return);
    const Window files = x.WaitForWindow("名前を付けて保存");
    ASSERT_NE(files, 0u) << "the file dialog did not show";
    x.Type("large.png");
    started = Clock::now();
    x.Key(XK_Return);
    seconds = BoxAfter(started, box);
    EXPECT_LE(seconds, kAnswerSeconds) << "the export: the box came after " << seconds << " s";
    if (box) EXPECT_TRUE(Stop(box)) << "the export: the box stayed after 中止";
    EXPECT_FALSE(std::filesystem::exists(m_work + "/large.png")) << "a stopped export wrote its file";
    const QImage before = x.Grab(shown);

    // 新規作成 of another 8192 x 8192 sheet (Ctrl+N, the size typed), stopped: the document stays.
    // The keys go to the main window once it is clicked (there is no window manager).
    x.Raise(m_main);
    x.Click(shown.center());
    x.Key(XK_n, false, true);
    // The document changed (ｽﾛｰﾌﾟ): the program asks whether to save it first; いいえ.
    AnswerNo();
    const Window sheetDialog = x.WaitForWindow("新規作成");
    if (!sheetDialog) Save(x.Grab(QRect(QPoint(0, 0), x.ScreenSize())), "large-3-screen");
    ASSERT_NE(sheetDialog, 0u) << "the new-sheet dialog did not show";
    {
        CDialog twinSheet;
        ASSERT_TRUE(twinSheet.Create(IDD_NEW_IMAGE, view));
        for (int field : {IDC_NEW_WIDTH, IDC_NEW_HEIGHT}) {
            const QRect r = OnScreen(sheetDialog, InWindow(twinSheet.GetDlgItem(field)));
            x.DoubleClick(QPoint(r.left() + 12, r.center().y()));
            x.Type(std::to_string(kSide));
        }
        twinSheet.DestroyWindow();
    }
    Save(x.Grab(x.Geometry(sheetDialog)), "large-3-new-sheet");
    started = Clock::now();
    x.Key(XK_Return);
    seconds = BoxAfter(started, box);
    EXPECT_LE(seconds, kAnswerSeconds) << "新規作成: the box came after " << seconds << " s";
    if (box) EXPECT_TRUE(Stop(box)) << "新規作成: the box stayed after 中止";
    EXPECT_EQ(x.FindWindow(document), m_main) << "the open document was replaced";
    EXPECT_EQ(Differences(AfterChange(shown, nothing, 30s), before), 0)
        << "the window does not show the open document";

    // 開く of the document (Ctrl+O, its name typed), stopped: the document stays.
    x.Raise(m_main);
    x.Click(shown.center());
    x.Key(XK_o, false, true);
    AnswerNo();
    const Window openDialog = x.WaitForWindow("開く");
    ASSERT_NE(openDialog, 0u) << "the open dialog did not show";
    x.Type("large.kv");
    started = Clock::now();
    x.Key(XK_Return);
    seconds = BoxAfter(started, box);
    EXPECT_LE(seconds, kAnswerSeconds) << "開く: the box came after " << seconds << " s";
    if (box) EXPECT_TRUE(Stop(box)) << "開く: the box stayed after 中止";
    EXPECT_EQ(x.FindWindow(document), m_main);
    EXPECT_TRUE(NoMessageBox());
}

}  // namespace
