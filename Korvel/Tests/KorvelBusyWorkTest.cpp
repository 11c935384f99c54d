// A long request as a person lives it, on the real modeling remote: after half a second a box
// names the request and counts its seconds; 中止 (or Escape) stops it and puts the part back
// byte for byte, with no box, no undo step and the document's flag as it was; the window paints
// its last picture meanwhile; clicks on 更新 made while it works start nothing, then or afterwards;
// and a close of the main window meanwhile does nothing.
#include "ProgramFiles.h"
#include "RealDecksHarness.h"

#include "../../Dll/ShapeDeck/ShapeDeckIds.h"

#include "BusyMode.h"
#include "CDlgProgress.h"
#include "CString.h"
#include "DeckLibraries.h"
#include "ControlTour.h"
#include "DialogDriver.h"
#include "FBusyWork.h"
#include "FDib.h"
#include "FUndoList.h"
#include "FZScene.h"
#include "KorvelIds.h"
#include "PartBytes.h"
#include "RenderRows.h"
#include "WorkCount.h"
#include "BuildPaths.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr UINT kChangeSubmenu = 0x83E9;  // the modeling remote's choice of effect page
constexpr int kSheetWidth = 2000, kSheetHeight = 1500;

using Clock = std::chrono::steady_clock;

class KorvelBusyWorkTest : public RealDecksHarness {
protected:
    void SetUp() override
    {
        KorvelHarness::SetUp();
        for (const char* name :
             {"libShapeDeck.so", "libSheenDeck.so", "libStageDeck.so", "libPicDeck.so"})
            PlaceProgramFile(std::string(kProgramDir) + "/" + name,
                                       dir + "/" + name);
        Start();
        sheetRuns.push_back({IDOK, kSheetWidth, kSheetHeight});
        ASSERT_TRUE(Command(ID_FILE_NEW));
        // A part that fills most of the sheet, selected.
        part = AddBlock(100, kSheetHeight - 100, kSheetWidth - 200, kSheetHeight - 200);
        view->selection->SelectPart(part);
        view->RepaintAll();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowTitle() == QString::fromUtf8("ﾓﾃﾞﾘﾝｸﾞ ﾘﾓｺﾝ")) remote = CWnd::FromWidget(w);
        ASSERT_NE(remote, nullptr);
        if (!remote->IsWindowVisible()) Command(ID_VIEW_EFFECT_REMOTE);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(remote->GetWidget()));
        // What the test does while the request works: the toolkit runs this timer only where the
        // request lets it deliver events.
        QObject::connect(&watch, &QTimer::timeout, [this] {
            if (whileBusy && InBusyMode()) whileBusy();
        });
        watch.start(5);
    }

    void TearDown() override
    {
        watch.stop();
        RealDecksHarness::TearDown();
    }

    // The remote on page, 更新 clicked as a person clicks it; returns once the request has.
    void Update(UINT page)
    {
        remote->SendMessage(kChangeSubmenu, 0, static_cast<LPARAM>(page));
        ProcessEvents();
        started = Clock::now();
        ClickAtCentre(remote->GetDlgItem(IDC_EFFECT_UPDATE));
    }

    double Seconds() const { return std::chrono::duration<double>(Clock::now() - started).count(); }

    // Holds the work (whileBusy runs inside the work count's hook) until its box is due, so that
    // the box comes at this call of the hook however fast the machine does the work.
    void HoldUntilTheBoxIsDue() const
    {
        const double due = FBusyWork::kBoxDelayMs / 1000.0 + 0.02;
        while (Seconds() < due) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    int RequestsBegun() const
    {
        int n = 0;
        for (const std::string& s : statuses) n += s == "処理中..." ? 1 : 0;
        return n;
    }

    int part = -1;
    CWnd* remote = nullptr;
    QTimer watch;
    std::function<void()> whileBusy;
    Clock::time_point started;
};

// How a person stops the work: the box's button, Escape in the box, its close box, or Escape in
// the remote before the box has come.
enum class Stop { Button, EscapeInBox, CloseBox, EscapeBeforeTheBox };

struct StopRow {
    const char* name;
    Stop how;
};

std::ostream& operator<<(std::ostream& out, const StopRow& row) { return out << row.name; }

const StopRow kStops[] = {
    {"中止", Stop::Button},
    {"Escape in the box", Stop::EscapeInBox},
    {"the box's close box", Stop::CloseBox},
    {"Escape in the remote", Stop::EscapeBeforeTheBox},
};

class KorvelBusyStopTest : public KorvelBusyWorkTest,
                           public testing::WithParamInterface<StopRow> {};

TEST_P(KorvelBusyStopTest, AStoppedRequestPutsThePartBackWithoutABoxOrAnUndoStep)
{
    const Stop how = GetParam().how;
    FZScene& scene = *view->scene;
    const PartBytes before = BytesOf(*scene.GetPart(part));
    const PartBytes sheetBefore = BytesOf(*scene.GetPart(0));
    const int group = view->journal->GetGroup();
    view->modified = 0;
    statuses.clear();
    std::string name, seconds;
    double readAt = 0.0;
    bool pressed = false;
    whileBusy = [&] {
        if (pressed) return;
        CDlgProgress* box = FBusyWork::Box();
        if (how == Stop::EscapeBeforeTheBox) {
            // The remote the request came from has the keyboard.
            EXPECT_EQ(box, nullptr);
            TypeKey(remote, VK_ESCAPE);
            pressed = true;
            return;
        }
        if (!box || !box->IsWindowVisible()) {
            HoldUntilTheBoxIsDue();
            return;
        }
        // A person types Escape in the box once it has the keyboard: until the window system
        // hands it over, keys still go to the window that had it, which the box blocks.
        if (how == Stop::EscapeInBox &&
            QGuiApplication::focusWindow() != box->GetWidget()->window()->windowHandle())
            return;
        CString text;
        box->GetDlgItemText(IDC_PROGRESS_NAME, text);
        name = text.GetString();
        box->GetDlgItemText(IDC_PROGRESS_TIME, text);
        seconds = text.GetString();
        readAt = Seconds();
        EXPECT_GE(Seconds(), FBusyWork::kBoxDelayMs / 1000.0) << "the box came before its time";
        pressed = true;
        if (how == Stop::Button)
            EXPECT_EQ(ClickAtCentre(box->GetDlgItem(IDCANCEL)), box->GetDlgItem(IDCANCEL));
        else if (how == Stop::EscapeInBox)
            TypeKey(box, VK_ESCAPE);
        else
            box->GetWidget()->close();
    };
    Update(IDD_EFFECT_OUTLINE3D);

    ASSERT_TRUE(pressed) << "the request ended before it could be stopped";
    if (how != Stop::EscapeBeforeTheBox) {
        EXPECT_EQ(name, "立体縁取り");
        // The whole seconds passed when the box last counted them (a busy machine may hand the
        // box to the test a while after it came).
        bool counted = false;
        for (int n = 0; n <= static_cast<int>(readAt); ++n)
            counted = counted || seconds == "経過時間 " + std::to_string(n) + " 秒";
        EXPECT_TRUE(counted) << seconds << " read after " << readAt << " s";
    }
    EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front();
    EXPECT_TRUE(BytesOf(*scene.GetPart(part)) == before) << "the part was not put back";
    EXPECT_TRUE(BytesOf(*scene.GetPart(0)) == sheetBefore) << "the sheet changed";
    EXPECT_EQ(view->journal->GetGroup(), group) << "a stopped request left an undo step";
    EXPECT_EQ(view->modified, 0);
    ASSERT_FALSE(statuses.empty());
    // The status line says that the work was stopped, with the time it ran.
    EXPECT_EQ(statuses.back().rfind(std::string(CKorvelView::kStoppedStatus) + " 処理時間", 0), 0u)
        << statuses.back();
    // Nothing of the work is left: no box, no busy mode, no stop for the next request.
    EXPECT_EQ(FBusyWork::Box(), nullptr);
    EXPECT_FALSE(InBusyMode());
    EXPECT_FALSE(WorkStopped());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && w->windowTitle() == QString::fromUtf8("処理中"));
    ProcessEvents();
    EXPECT_EQ(RequestsBegun(), 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, KorvelBusyStopTest, testing::ValuesIn(kStops),
                         [](const testing::TestParamInfo<StopRow>& info) {
                             return "Way" + std::to_string(info.index);
                         });

// A request stopped once it has grown the part puts the part back and lets the worked copy go
// inside its frame: the window has its turns meanwhile (a large part's tables take a while), where
// the frame ended before the part went back and the window waited for all of it.
TEST_F(KorvelBusyWorkTest, AStoppedRequestPutsThePartBackWithTheWindowsTurns)
{
    FZScene& scene = *view->scene;
    const PartBytes before = BytesOf(*scene.GetPart(part));
    const int width = scene.GetPart(part)->GetWidth();
    const int64_t period = SetWorkHookPeriodNsForTests(0);
    bool pressed = false;
    // The turns the window has once the part has its canvas back: while the worked copy goes.
    int turnsPuttingBack = 0;
    QTimer everyTurn;
    QObject::connect(&everyTurn, &QTimer::timeout, [&] {
        if (pressed && InBusyMode() && scene.GetPart(part)->GetWidth() == width)
            ++turnsPuttingBack;
    });
    everyTurn.start(0);
    whileBusy = [&] {
        // Escape in the remote, which has the keyboard, once the effect has grown the part.
        if (pressed || scene.GetPart(part)->GetWidth() == width) return;
        TypeKey(remote, VK_ESCAPE);
        pressed = true;
    };
    Update(IDD_EFFECT_OUTLINE3D);
    whileBusy = nullptr;
    everyTurn.stop();
    SetWorkHookPeriodNsForTests(period);

    ASSERT_TRUE(pressed) << "the request ended before it grew the part";
    EXPECT_TRUE(BytesOf(*scene.GetPart(part)) == before) << "the part was not put back";
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back().rfind(std::string(CKorvelView::kStoppedStatus) + " 処理時間", 0), 0u)
        << statuses.back();
    // The worked part's tables (some 50 MB) go back in bands of at most 2 MiB, each with a turn;
    // before, the frame had ended and none came.
    EXPECT_GE(turnsPuttingBack, 10);
    EXPECT_FALSE(InBusyMode());
}

// Four quick clicks on 更新 while the request runs (the one that starts it and three more, before
// and after its box has come): one request, one undo step. The clicks are made from inside the
// work (the hook's delivery of events), which waits for them: the request is still running when
// they arrive however fast the machine is.
TEST_F(KorvelBusyWorkTest, ClicksOnUpdateWhileARequestWorksStartNothing)
{
    const int group = view->journal->GetGroup();
    const PartBytes before = BytesOf(*view->scene->GetPart(part));
    statuses.clear();
    int clicks = 1;
    bool boxSeen = false;
    whileBusy = [&] {
        if (clicks == 4) return;
        CWnd* update = remote->GetDlgItem(IDC_EFFECT_UPDATE);
        if (!FBusyWork::Box()) {
            // One click before the box, then the work held until its box comes.
            if (clicks == 1) {
                ClickAtCentre(update);
                ++clicks;
            }
            HoldUntilTheBoxIsDue();
            return;
        }
        boxSeen = true;
        // Two more with the box on the screen, a person's 0.3 s apart.
        while (clicks < 4) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ClickAtCentre(update);
            ++clicks;
        }
    };
    Update(IDD_EFFECT_OUTLINE3D);
    whileBusy = nullptr;
    for (int i = 0; i < 5; ++i) {
        ProcessEvents();
        QTest::qWait(20);
    }
    ASSERT_EQ(clicks, 4) << "the request ended before the clicks were made";
    EXPECT_TRUE(boxSeen);
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(RequestsBegun(), 1);
    EXPECT_EQ(view->journal->GetGroup(), group + 1);
    EXPECT_FALSE(BytesOf(*view->scene->GetPart(part)) == before);
    // One step back is the part as it was.
    ASSERT_TRUE(Command(ID_EDIT_UNDO));
    EXPECT_TRUE(BytesOf(*view->scene->GetPart(part)) == before);
}

// While the request works, a paint of the window shows what it showed before, the selection's
// outline where it was; a close of the main window does nothing and asks nothing.
TEST_F(KorvelBusyWorkTest, TheWindowPaintsItsLastPictureAndStaysOpenWhileARequestWorks)
{
    const std::vector<COLORREF> before = ClientPixels(view);
    bool checked = false;
    whileBusy = [&] {
        CDlgProgress* box = FBusyWork::Box();
        if (checked) return;
        if (!box || !box->IsWindowVisible()) {
            HoldUntilTheBoxIsDue();
            return;
        }
        checked = true;
        view->Invalidate();
        view->GetWidget()->repaint();
        EXPECT_TRUE(ClientPixels(view) == before)
            << "the window was painted from the changing scene";
        EXPECT_FALSE(frame->GetWidget()->close());
        ::SendMessage(frameHandle, WM_CLOSE, 0, 0);
        EXPECT_TRUE(FrameAlive());
        ClickAtCentre(box->GetDlgItem(IDCANCEL));
    };
    view->modified = 1;
    Update(IDD_EFFECT_OUTLINE3D);
    ProcessEvents();
    ASSERT_TRUE(checked);
    EXPECT_TRUE(FrameAlive());
    EXPECT_TRUE(BoxTexts().empty()) << "the close asked: " << BoxTexts().front();
    // Painted again from the scene once the work has ended: the part was put back.
    EXPECT_TRUE(ClientPixels(view) == before);
}

// Undo and redo of a large part's change show their box once half a second has passed, as any
// long work does, and keep that one box up until the step is done, offering 中止 on every turn
// the work gives: reading the journal, building the group beside the document, putting it in
// place and compositing may all stop. The hook is called at every count, and what the box shows
// is looked at on every turn.
TEST_F(KorvelBusyWorkTest, UndoAndRedoKeepOneBoxThatOffersStopThroughout)
{
    ASSERT_TRUE(Command(ID_PART_UNBLUR));
    const int64_t period = SetWorkHookPeriodNsForTests(0);
    QTimer everyTurn;
    for (UINT id : {ID_EDIT_UNDO, ID_EDIT_REDO}) {
        SCOPED_TRACE(id == ID_EDIT_UNDO ? "undo" : "redo");
        // What each turn saw once the work was held until its box was due: no box ('-'), the
        // box with 中止 ('s') or without ('n').
        std::string seen;
        bool held = false;
        QObject::disconnect(&everyTurn, nullptr, nullptr, nullptr);
        QObject::connect(&everyTurn, &QTimer::timeout, [&] {
            if (!InBusyMode()) return;
            if (!held) {
                HoldUntilTheBoxIsDue();
                held = true;
                return;
            }
            CDlgProgress* box = FBusyWork::Box();
            if (!box || !box->IsWindowVisible()) {
                seen += '-';
                return;
            }
            CWnd* stop = box->GetDlgItem(IDCANCEL);
            seen += stop && stop->IsWindowVisible() && stop->IsWindowEnabled() ? 's' : 'n';
        });
        everyTurn.start(0);
        started = Clock::now();
        ASSERT_TRUE(Command(id));
        everyTurn.stop();
        EXPECT_TRUE(held);
        const size_t first = seen.find_first_not_of('-'), last = seen.find_last_not_of('-');
        ASSERT_NE(first, std::string::npos) << "no box";
        const std::string shown = seen.substr(first, last - first + 1);
        const std::string told =
            seen.size() <= 80 ? seen : seen.substr(0, 40) + "..." + seen.substr(seen.size() - 40);
        EXPECT_EQ(shown.find('-'), std::string::npos) << "the box went away meanwhile: " << told;
        EXPECT_EQ(shown.find('n'), std::string::npos) << "中止 hidden meanwhile: " << told;
        EXPECT_GE(shown.size(), 2u) << "the box showed for one turn only: " << told;
        EXPECT_TRUE(BoxTexts().empty());
    }
    SetWorkHookPeriodNsForTests(period);
    EXPECT_EQ(FBusyWork::Box(), nullptr);
}

// 新規作成 over a document whose journal holds a large state file lets the old journal go in the
// command's frame: the file is cut down a stretch at a time with the program's turn between, never
// after the frame has ended, where the window would wait for the whole of it.
TEST_F(KorvelBusyWorkTest, ANewDocumentLetsTheOldJournalGoInTurnsWithinItsFrame)
{
    const std::string large = std::string(view->journal->GetDirectory()) + "/000999_000999.undo";
    const long long full = (1LL << 30) + 5;
    {
        std::ofstream out(large, std::ios::binary);
        out << "x";
    }
    ASSERT_EQ(truncate(large.c_str(), full), 0);
    std::vector<long long> sizes;
    const int64_t period = SetWorkHookPeriodNsForTests(0);
    QTimer everyTurn;
    QObject::connect(&everyTurn, &QTimer::timeout, [&] {
        if (!InBusyMode()) return;
        struct stat st;
        sizes.push_back(stat(large.c_str(), &st) == 0 ? st.st_size : -1);
    });
    everyTurn.start(0);
    view->modified = 0;
    sheetRuns.push_back({IDOK, 640, 480});
    ASSERT_TRUE(Command(ID_FILE_NEW));
    everyTurn.stop();
    SetWorkHookPeriodNsForTests(period);
    EXPECT_EQ(view->scene->GetWidth(), 640);
    EXPECT_FALSE(std::filesystem::exists(large));
    const long long cut = std::count_if(sizes.begin(), sizes.end(),
                                        [full](long long s) { return s > 0 && s < full; });
    EXPECT_GE(cut, 2) << "the file was not cut down with the program's turn between";
    EXPECT_EQ(FBusyWork::Box(), nullptr);
    EXPECT_FALSE(InBusyMode());
}

// A left click at the centre of control, posted to its top-level window as the window system
// queues a person's click while the program works without looking at its input: the toolkit's own
// hit test picks the control once the click is delivered.
void QueueClickAtCentre(CWnd* control)
{
    const POINT p = CentreInTopLevel(control);
    QWindow* window = control->GetWidget()->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPointF local(p.x, p.y);
    const QPointF global = window->mapToGlobal(local.toPoint());
    QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonPress, local, local,
                                                        global, Qt::LeftButton, Qt::LeftButton,
                                                        Qt::NoModifier));
    QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonRelease, local, local,
                                                        global, Qt::LeftButton, Qt::NoButton,
                                                        Qt::NoModifier));
}

// The open document as a stopped command must leave it: every part byte for byte (the sheet
// first), the sheet's size, the path, the modified flag and the journal.
struct OpenDocument {
    int width = 0, height = 0, modified = 0, group = 0, entries = 0, current = 0, canUndo = 0;
    std::string path;
    std::vector<PartBytes> parts;
    bool operator==(const OpenDocument&) const = default;
};

OpenDocument DocumentOf(const CKorvelView& view)
{
    OpenDocument d;
    d.width = view.scene->GetWidth();
    d.height = view.scene->GetHeight();
    d.modified = view.modified;
    d.path = view.GetPath() ? view.GetPath() : "";
    d.group = view.journal->GetGroup();
    d.entries = view.journal->GetCount();
    d.current = view.journal->GetCurrent();
    d.canUndo = view.journal->CanUndo();
    for (int i = 0; i < view.scene->GetPartCount(); ++i)
        d.parts.push_back(BytesOf(*view.scene->GetPart(i)));
    return d;
}

// The sheet's composited picture, row by row.
std::vector<uint8_t> PictureOf(const FZScene& scene)
{
    std::vector<uint8_t> bytes;
    const FDib* picture = scene.GetRenderedImage();
    if (!picture) return bytes;
    const size_t row = static_cast<size_t>(picture->GetWidth()) * 3u;
    for (int y = 0; y < picture->GetHeight(); ++y) {
        const uint8_t* from =
            picture->GetData() + static_cast<size_t>(y) * static_cast<size_t>(picture->GetStride());
        bytes.insert(bytes.end(), from, from + row);
    }
    return bytes;
}

// 中止 clicked in the box of an undo or a redo of a large part's change, a third or two thirds
// into the step's counted work, is answered within a small stretch of counted work, and the
// document is left as before the step: every part byte for byte, the sheet's size, the
// selection, the journal's place and the modified flag, with the picture the window showed and
// no box. The step then runs whole as if never stopped.
struct StepStopRow {
    const char* name;
    UINT command;  // the step stopped
    UINT other;    // the step that takes it back
    int thirds;    // where 中止 is clicked, in thirds of the step's counted work
};

std::ostream& operator<<(std::ostream& out, const StepStopRow& row) { return out << row.name; }

const StepStopRow kStepStops[] = {
    {"undo at a third", ID_EDIT_UNDO, ID_EDIT_REDO, 1},
    {"undo at two thirds", ID_EDIT_UNDO, ID_EDIT_REDO, 2},
    {"redo at a third", ID_EDIT_REDO, ID_EDIT_UNDO, 1},
    {"redo at two thirds", ID_EDIT_REDO, ID_EDIT_UNDO, 2},
};

class KorvelBusyStepStopTest : public KorvelBusyWorkTest,
                               public testing::WithParamInterface<StepStopRow> {};

TEST_P(KorvelBusyStepStopTest, AStopInTheBoxIsAnsweredAtOnceAndKeepsTheDocument)
{
    const StepStopRow& row = GetParam();
    // A heavy change of the large part: its heights read back, its canvas prepared and shaded
    // and the sheet composited, both ways.
    ASSERT_TRUE(Command(ID_PART_UNBLUR));
    if (row.command == ID_EDIT_REDO) ASSERT_TRUE(Command(ID_EDIT_UNDO));
    // The step's whole count, taken once and then taken back. Handed the selected part's
    // texture at the end, the texture remote counts its preview in a frame of its own: it is
    // left out.
    DeckLibraries& decks = Decks();
    const auto attribute = decks.DDAttribute_SetAttribute;
    const auto bind = decks.DDAttribute_SetColorBind;
    decks.DDAttribute_SetAttribute = nullptr;
    decks.DDAttribute_SetColorBind = nullptr;
    ResetWorkCount();
    ASSERT_TRUE(Command(row.command));
    const uint64_t whole = GetWorkCount();
    decks.DDAttribute_SetAttribute = attribute;
    decks.DDAttribute_SetColorBind = bind;
    const OpenDocument after = DocumentOf(*view);
    ASSERT_TRUE(Command(row.other));
    // Ten milliseconds of weighed work (nanoseconds): the most a stop may run on, a small
    // share of the step's.
    constexpr uint64_t kAnswer = 10'000'000;
    ASSERT_GT(whole, 3 * kAnswer) << "too little work to stop at a third";

    view->modified = 0;
    const OpenDocument before = DocumentOf(*view);
    const int selected = view->scene->GetSelectedIndex();
    const std::vector<uint8_t> picture = PictureOf(*view->scene);
    const size_t boxes = BoxTexts().size();
    statuses.clear();
    const int64_t period = SetWorkHookPeriodNsForTests(0);
    const uint64_t clickAt = whole * static_cast<uint64_t>(row.thirds) / 3;
    uint64_t clicked = 0;
    whileBusy = [&] {
        if (clicked) return;
        CDlgProgress* box = FBusyWork::Box();
        if (!box || !box->IsWindowVisible()) {
            HoldUntilTheBoxIsDue();
            return;
        }
        if (GetWorkCount() < clickAt) return;
        clicked = std::max<uint64_t>(GetWorkCount(), 1);
        EXPECT_EQ(ClickAtCentre(box->GetDlgItem(IDCANCEL)), box->GetDlgItem(IDCANCEL));
    };
    started = Clock::now();
    ASSERT_TRUE(Command(row.command));
    // Stopped, the step hands nothing to the remote: the count is still the step's own.
    const uint64_t ran = GetWorkCount();
    whileBusy = nullptr;
    SetWorkHookPeriodNsForTests(period);

    ASSERT_NE(clicked, 0u) << "the step ended before 中止 could be clicked";
    EXPECT_LE(ran - clicked, kAnswer)
        << "counted after the click at " << clicked << " of " << whole;
    EXPECT_TRUE(DocumentOf(*view) == before) << "the document changed";
    EXPECT_EQ(view->scene->GetSelectedIndex(), selected);
    EXPECT_TRUE(PictureOf(*view->scene) == picture) << "the picture changed";
    EXPECT_EQ(BoxTexts().size(), boxes);
    EXPECT_EQ(FBusyWork::Box(), nullptr);
    EXPECT_FALSE(InBusyMode());
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back().rfind(std::string(CKorvelView::kStoppedStatus) + " 処理時間", 0), 0u)
        << statuses.back();

    // Not stopped, the step does what it did before.
    ASSERT_TRUE(Command(row.command));
    OpenDocument done = DocumentOf(*view);
    done.modified = after.modified;
    EXPECT_TRUE(done == after);
    EXPECT_EQ(view->modified, 1);
}

INSTANTIATE_TEST_SUITE_P(Steps, KorvelBusyStepStopTest, testing::ValuesIn(kStepStops),
                         [](const testing::TestParamInfo<StepStopRow>& info) {
                             return "Row" + std::to_string(info.index);
                         });

struct DocumentRow {
    const char* name;
    // Makes another document of width x height that the command would put in place.
    void (*arrange)(KorvelBusyWorkTest& test, int width, int height);
    UINT command;
};

std::ostream& operator<<(std::ostream& out, const DocumentRow& row) { return out << row.name; }

class KorvelBusyDocumentTest : public KorvelBusyWorkTest,
                               public testing::WithParamInterface<DocumentRow> {
public:
    void AnswerNewSheet(int width, int height) { sheetRuns.push_back({IDOK, width, height}); }
    void SaveAnother(int width, int height)
    {
        FZScene other;
        const float white[3] = {1.0f, 1.0f, 1.0f};
        ASSERT_EQ(other.CreateWithSheet(width, height, white), 0);
        ASSERT_EQ(other.Save(PathOf("other.kv").c_str()), 0);
        files.Answer(PathOf("other.kv"));
    }
};

const DocumentRow kDocumentRows[] = {
    {"新規作成", [](KorvelBusyWorkTest& t, int w, int h) {
         static_cast<KorvelBusyDocumentTest&>(t).AnswerNewSheet(w, h);
     },
     ID_FILE_NEW},
    {"開く", [](KorvelBusyWorkTest& t, int w, int h) {
         static_cast<KorvelBusyDocumentTest&>(t).SaveAnother(w, h);
     },
     ID_FILE_OPEN},
};

// 中止 clicked while the box shows but after the hook's last call (the work's last stretch: the
// new document's journal, say) waits in the window system's queue until the work looks at its
// input again. The work still looks before the new document takes the open one's place: the
// document that was open stays, byte for byte, its journal included, with no box.
TEST_P(KorvelBusyDocumentTest, AStopClickedInTheLastStretchKeepsTheOpenDocument)
{
    const DocumentRow& row = GetParam();
    row.arrange(*this, 1800, 1200);
    view->modified = 0;
    const OpenDocument before = DocumentOf(*view);
    const size_t boxes = BoxTexts().size();
    bool queued = false;
    whileBusy = [&] {
        if (queued) return;
        CDlgProgress* box = FBusyWork::Box();
        if (!box || !box->IsWindowVisible()) {
            HoldUntilTheBoxIsDue();
            return;
        }
        QueueClickAtCentre(box->GetDlgItem(IDCANCEL));
        queued = true;
        // The rest of the work runs without a call of the hook, as a last stretch does.
        SetWorkHook(nullptr, nullptr);
    };
    started = Clock::now();
    ASSERT_TRUE(Command(row.command));
    FBusyWork::InstallHook();
    whileBusy = nullptr;
    ProcessEvents();
    ASSERT_TRUE(queued) << "the work ended before its box came";
    EXPECT_TRUE(DocumentOf(*view) == before) << "the open document was replaced";
    EXPECT_EQ(BoxTexts().size(), boxes);
    EXPECT_EQ(FBusyWork::Box(), nullptr);
    EXPECT_FALSE(InBusyMode());
    // The next command runs, and the same document is then made or opened.
    row.arrange(*this, 1800, 1200);
    ASSERT_TRUE(Command(row.command));
    EXPECT_EQ(view->scene->GetWidth(), 1800);
    EXPECT_EQ(view->scene->GetPartCount(), 1);
    EXPECT_EQ(BoxTexts().size(), boxes);
}

INSTANTIATE_TEST_SUITE_P(Documents, KorvelBusyDocumentTest, testing::ValuesIn(kDocumentRows),
                         [](const testing::TestParamInfo<DocumentRow>& info) {
                             return "Row" + std::to_string(info.index);
                         });

// The hook runs inside a parallel loop's body on the thread that armed the bound, while the
// team's other threads go on with theirs; what it lets run meanwhile (a paint, say) may start a
// loop of its own, which then runs on that thread alone, and both loops end.
class KorvelBusyLoopTest : public KorvelHarness {};

TEST_F(KorvelBusyLoopTest, ALoopStartedFromInsideTheHookRunsOnOneThreadAndBothEnd)
{
    bool innerRan = false;
    std::atomic<int> innerOnTeam{0};
    std::atomic<int> outerItems{0};
    QTimer paint;
    QObject::connect(&paint, &QTimer::timeout, [&] {
        if (innerRan || !InBusyMode()) return;
        innerRan = true;
        ForEachIndex(0, 999, 1, 8, [&](int64_t, int me) {
            if (me != 0) ++innerOnTeam;
        });
    });
    paint.start(1);
    {
        FBusyWork busy(*view, "metaball");
        ForEachIndex(0, 63, 1, 8, [&](int64_t, int me) {
            ++outerItems;
            // The main thread's stretches call the hook; the team's are short.
            const auto end = Clock::now() + std::chrono::milliseconds(me == 0 ? 40 : 1);
            while (Clock::now() < end) CountWork(1, 1.0);
        });
        EXPECT_FALSE(busy.Stopped());
    }
    EXPECT_TRUE(innerRan) << "the hook let nothing run inside the loop";
    EXPECT_EQ(innerOnTeam.load(), 0) << "the inner loop took the team's threads";
    EXPECT_EQ(outerItems.load(), 64);
}

}  // namespace
