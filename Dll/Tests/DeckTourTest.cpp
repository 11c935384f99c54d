// Every control of every window and page of the eight dialog libraries takes a click at its
// centre, delivered to the top-level window at that position: the toolkit's own hit test has to pick
// the control. Each library is loaded as the program loads it; a remote control is opened with a
// recording host and shown, a modal dialog is toured while its run waits for the user. Pages come up
// as a person brings them up, by clicking the buttons that choose them, and the tour must see every
// template the library registers.
#include "CDialog.h"
#include "CommonDialogScripts.h"
#include "ControlTour.h"
#include "DialogDriver.h"
#include "DialogTemplate.h"
#include "LibraryLoader.h"
#include "PaintCounter.h"
#include "PlatformTesting.h"
#include "TemplateLayoutCheck.h"
#include "BuildPaths.h"

#include <QApplication>
#include <QTest>
#include <QWindow>
#include <QWidget>

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

struct Deck {
    const char* library;
    const char* folder;
    const char* prefix;  // of the C interface: DDEffect_Open...
    bool remote;
    // Templates no click brings up: pages whose choosing buttons the library keeps hidden for good.
    std::set<int> unreachable;
    // A control whose right click (not part of the tour) opens a window of its own, or 0: its id,
    // the template of the page it sits on, and the control whose click shows that page first.
    int rightClick;
    int rightClickPage;
    int showing;
};

std::ostream& operator<<(std::ostream& out, const Deck& deck) { return out << deck.library; }

const Deck kDecks[] = {
    // 芋虫 and ﾎﾟｯﾌﾟｱｯﾌﾟ: no menu button shows their pages.
    {"ShapeDeck", kShapeDeckDir, "DDEffect", true, {7011, 7037}, 0, 0, 0},
    // A right click on the first colour of the gradation's palette opens the colour slider.
    {"TintDeck", kTintDeckDir, "DDColor", true, {}, 1028, 1003, 1003},
    {"SheenDeck", kSheenDeckDir, "DDAttribute", true, {}, 0, 0, 0},
    {"StageDeck", kStageDeckDir, "DDScene", true, {}, 0, 0, 0},
    // 額縁 and ﾃｽﾄ: their type buttons stay hidden.
    {"RimDeck", kRimDeckDir, "DDFrame", false, {3002, 3005}, 0, 0, 0},
    {"GlyphDeck", kGlyphDeckDir, "DDText", false, {}, 0, 0, 0},
    {"SheetDeck", kSheetDeckDir, "DDNewZImage", false, {}, 0, 0, 0},
    {"PicDeck", kPicDeckDir, "DDImagePanel", false, {}, 0, 0, 0},
};

// The templates a library registers, found the first time it is loaded in this process.
std::set<int> TemplatesOf(const Deck& deck, const std::set<const DialogTemplate*>& before)
{
    static std::map<std::string, std::set<int>> known;
    auto found = known.find(deck.library);
    if (found != known.end() && !found->second.empty()) return found->second;
    std::set<int> ids;
    for (const DialogTemplate* t : RegisteredDialogTemplates())
        if (!before.count(t)) ids.insert(t->id);
    known[deck.library] = ids;
    return ids;
}

// The buttons that close a window: the test clicks them itself, last.
bool Closes(CWnd& control)
{
    const int id = control.GetDlgCtrlID();
    return id == IDOK || id == IDCANCEL;
}

class DeckTourTest : public testing::TestWithParam<Deck> {
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() /
                ("korvel-tour-" + std::to_string(getpid()) + "-" + GetParam().library);
        std::filesystem::create_directories(m_dir);
        m_exe = std::make_unique<ExecutablePathScope>((m_dir / "Korvel").string());
    }
    void TearDown() override
    {
        SetModalDialogHook(nullptr);
        m_exe.reset();
        std::filesystem::remove_all(m_dir);
    }

    // Tours window, then clicks its closing buttons; every fault of the clicks is reported, or with
    // m_checkLayout every fault of the layout of the window and of the pages the tour brings up. A
    // window that a click opens modally is toured the same way before its run ends.
    void Tour(CWnd* window)
    {
        ControlTour plain{nullptr, [](CWnd& c) { return !Closes(c); }, nullptr};
        if (m_checkFocus)
            plain.onPage = [this](CDialog& page) {
                for (const std::string& fault : FocusMarkFaults(page)) m_focusFaults.insert(fault);
            };
        // A window or page at rest paints nothing: each, when the tour first sees it, has had its
        // paints and then stays without one for a while. A window that paints without end does so
        // hundreds of times in that while.
        if (m_checkRest)
            plain.onPage = [this](CDialog& page) {
                const std::string painted = PaintsAtRest(&page, 300);
                if (!painted.empty())
                    m_restFaults.insert("template " + std::to_string(page.m_nIDHelp) + ": " + painted);
            };
        const ControlTourResult tour =
            TourControls(window, m_checkLayout ? WithLayoutCheck(plain, m_layoutFaults) : plain);
        if (!m_checkLayout)
            for (const std::string& fault : tour.faults) ADD_FAILURE() << fault;
        m_seen.insert(tour.templates.begin(), tour.templates.end());
        for (int id : {IDCANCEL, IDOK}) {
            CWnd* button = FindControl(window, id);
            if (!button || !button->IsWindowVisible() || !button->IsWindowEnabled()) continue;
            EXPECT_EQ(ClickAtCentre(button), button) << DescribeControl(button);
            break;
        }
    }
    void TourEveryModalRun()
    {
        SetModalDialogHook([this](CDialog& dialog) {
            Tour(&dialog);
            return IDCANCEL;
        });
    }

    // Loads the library, opens its window as the program does and tours it; every template the
    // library registers has to come up.
    void TourTheDeck();

    bool m_checkFocus = false;
    std::set<std::string> m_focusFaults;

    bool m_checkLayout = false;
    bool m_checkRest = false;
    std::set<std::string> m_restFaults;
    std::set<std::string> m_layoutFaults;
    std::set<int> m_seen;
    std::filesystem::path m_dir;
    std::unique_ptr<ExecutablePathScope> m_exe;
};

void DeckTourTest::TourTheDeck()
{
    const Deck& deck = GetParam();
    std::set<const DialogTemplate*> before;
    for (const DialogTemplate* t : RegisteredDialogTemplates()) before.insert(t);
    LibraryLoader loader;
    ASSERT_TRUE(loader.Load(deck.library, deck.folder));
    const std::set<int> templates = TemplatesOf(deck, before);
    ASSERT_FALSE(templates.empty());
    const std::string prefix = deck.prefix;

    MessageBoxScript boxes;
    FileDialogScript files;
    ColorDialogScript colours;
    PopupMenuScript menus;
    TourEveryModalRun();
    if (deck.remote) {
        auto open = reinterpret_cast<BOOL (*)(CWnd*, UINT)>(loader.Symbol((prefix + "_Open").c_str()));
        auto show = reinterpret_cast<void (*)(int)>(loader.Symbol((prefix + "_ShowWindow").c_str()));
        auto close = reinterpret_cast<void (*)()>(loader.Symbol((prefix + "_Close").c_str()));
        ASSERT_TRUE(open && show && close);
        RecordingHost host;
        ASSERT_TRUE(open(&host, 0x81F9));
        show(SW_SHOWNORMAL);
        ProcessEvents();
        CWnd* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = dynamic_cast<CDialog*>(CWnd::FromWidget(w));
            if (d && w->isVisible() && templates.count(static_cast<int>(d->m_nIDHelp))) window = d;
        }
        ASSERT_NE(window, nullptr);
        Tour(window);
        if (deck.rightClick) {
            show(SW_SHOWNORMAL);
            if (CWnd* showing = FindControl(window, deck.showing)) ClickAtCentre(showing);
            CWnd* target = nullptr;
            for (CWnd* c : ShownControls(window)) {
                auto* page = dynamic_cast<CDialog*>(c->GetParent());
                if (c->GetDlgCtrlID() == deck.rightClick && page &&
                    static_cast<int>(page->m_nIDHelp) == deck.rightClickPage)
                    target = c;
            }
            ASSERT_NE(target, nullptr);
            const POINT at = CentreInTopLevel(target);
            QTest::mouseClick(window->GetWidget()->windowHandle(), Qt::RightButton, Qt::NoModifier,
                              QPoint(at.x, at.y));
            QTest::qWait(200);  // the window it opens may wait for a timer
        }
        close();
    } else {
        auto open = reinterpret_cast<void* (*)()>(loader.Symbol((prefix + "_Open").c_str()));
        auto run = reinterpret_cast<int (*)()>(loader.Symbol((prefix + "_DoModal").c_str()));
        auto close = reinterpret_cast<void (*)()>(loader.Symbol((prefix + "_Close").c_str()));
        ASSERT_TRUE(open && run && close);
        open();
        run();
        close();
    }
    ProcessEvents();
    for (int id : templates)
        if (!deck.unreachable.count(id)) EXPECT_TRUE(m_seen.count(id)) << "template " << id << " never came up";
}

TEST_P(DeckTourTest, EveryControlOfEveryWindowAndPageTakesAClickAtItsCentre) { TourTheDeck(); }

TEST_P(DeckTourTest, EveryTextOfEveryWindowAndPageShowsWhole)
{
    m_checkLayout = true;
    TourTheDeck();
    for (const std::string& fault : m_layoutFaults) ADD_FAILURE() << fault;
}

TEST_P(DeckTourTest, EveryWindowAndPageRestsOnceItHasPainted)
{
    m_checkRest = true;
    TourTheDeck();
    for (const std::string& fault : m_restFaults) ADD_FAILURE() << "paints at rest: " << fault;
}

// Every control that takes the keyboard focus shows it: on every window and page the tour brings
// up, Tab goes once round, and each control it reaches changes on screen as the focus arrives.
TEST_P(DeckTourTest, EveryControlTheFocusReachesByTabShowsIt)
{
    m_checkFocus = true;
    TourTheDeck();
    for (const std::string& fault : m_focusFaults) ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(Decks, DeckTourTest, testing::ValuesIn(kDecks),
                         [](const testing::TestParamInfo<Deck>& info) { return std::string(info.param.library); });

}  // namespace
