// Every control of every dialog window of the program takes a click at its centre, delivered to the
// top-level window at that position so that the toolkit's own hit test picks the control. The
// dialogs are opened as a person opens them (menu commands) where the program has a command for
// them; the two templates no command opens are run directly, and the box of a long command comes up
// while work runs.
#include "ProgramFiles.h"
#include "CAboutDlg.h"
#include "CDlgPartSaveImage.h"
#include "ControlTour.h"
#include "DialogDriver.h"
#include "DialogTemplate.h"
#include "FZScene.h"
#include "KorvelHarness.h"

#include "BusyBoxShown.h"
#include "KorvelIds.h"
#include "PageOpenerScopes.h"
#include "StandardIds.h"
#include "TemplateLayoutCheck.h"
#include "BuildPaths.h"

#include <QApplication>
#include <QWidget>

#include <dlfcn.h>

#include <filesystem>
#include <set>

namespace {

int g_pagesOpened = 0;
HANDLE OpenNothing(const char*, int, HWND)
{
    ++g_pagesOpened;
    return reinterpret_cast<HANDLE>(1);
}

// The buttons that close a window (the combine dialog's 閉じる hides it): clicked last.
bool Closes(CWnd& control)
{
    const int id = control.GetDlgCtrlID();
    return id == IDOK || id == IDCANCEL || id == static_cast<int>(IDC_COMBINE_CLOSE);
}

class KorvelDialogTourTest : public KorvelHarness {
protected:
    bool StartsAtOnce() const override { return false; }

    void SetUp() override
    {
        KorvelHarness::SetUp();
        // The program's own templates live in the executable, the libraries' in theirs (an earlier
        // test of this process may have left libraries loaded).
        Dl_info self{};
        dladdr(reinterpret_cast<void*>(&OpenNothing), &self);
        for (const DialogTemplate* t : RegisteredDialogTemplates()) {
            Dl_info where{};
            if (dladdr(t, &where) && where.dli_fbase == self.dli_fbase) programTemplates.insert(t->id);
        }
        PlaceProgramFile(std::string(kProgramDir) + "/libGlyphDeck.so",
                                   dir + "/libGlyphDeck.so");
        Start();
    }

    // Tours window and notes what it saw; the buttons that close it are left to the caller. Every
    // fault of the clicks is reported, or with checkLayout every fault of the window's layout.
    void Tour(CWnd* window)
    {
        ControlTour plain{nullptr, [](CWnd& c) { return !Closes(c); }, nullptr};
        if (checkFocus)
            plain.onPage = [this](CDialog& page) {
                for (const std::string& fault : FocusMarkFaults(page)) focusFaults.insert(fault);
            };
        const ControlTourResult tour = TourControls(window, checkLayout ? WithLayoutCheck(plain, layoutFaults) : plain);
        if (!checkLayout)
            for (const std::string& fault : tour.faults) ADD_FAILURE() << fault;
        seen.insert(tour.templates.begin(), tour.templates.end());
    }

    // Answers the next modal run with a tour and then Cancel, clicked where it sits.
    void TourNextModal(ModalScript& script)
    {
        script.Answer([this](CDialog& dialog) {
            Tour(&dialog);
            for (int id : {IDCANCEL, IDOK}) {
                CWnd* button = FindControl(&dialog, id);
                if (!button || !button->IsWindowVisible() || !button->IsWindowEnabled()) continue;
                EXPECT_EQ(ClickAtCentre(button), button) << DescribeControl(button);
                break;
            }
            return IDCANCEL;
        });
    }

    // Opens every dialog of the program as described above and tours it; every template of the
    // program has to come up.
    void TourEveryDialog();

    std::set<int> programTemplates;
    std::set<int> seen;
    bool checkLayout = false;
    std::set<std::string> layoutFaults;
    bool checkFocus = false;
    std::set<std::string> focusFaults;
};

void KorvelDialogTourTest::TourEveryDialog()
{
    ASSERT_FALSE(programTemplates.empty());
    // The about box's home page button would start a browser.
    const StandInPageOpener pages(dir + "/page-opener", &OpenNothing);
    g_pagesOpened = 0;
    ColorDialogScript colours;
    PopupMenuScript menus;
    {
        ModalScript script;
        script.Answer([](CDialog& d) {
            TypeInto(&d, 5000, "Ab");
            return IDOK;
        });
        ASSERT_TRUE(Command(ID_PART_NEW_TEXT));
    }
    const int part = view->scene->GetSelectedIndex();
    ASSERT_GT(part, 0);
    {
        ModalScript script;
        for (int i = 0; i < 3; ++i) TourNextModal(script);
        ASSERT_TRUE(Command(ID_APP_ABOUT));
        ASSERT_TRUE(Command(ID_RESIZE_SHEET));
        ASSERT_TRUE(Command(ID_PART_SAVE_IMAGE));
    }
    {
        ASSERT_TRUE(Command(ID_COMBINE_PARTS));
        ProcessEvents();
        CWnd* combine = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = dynamic_cast<CDialog*>(CWnd::FromWidget(w));
            if (d && w->isVisible() && d->m_nIDHelp == IDD_COMBINE_PARTS) combine = d;
        }
        ASSERT_NE(combine, nullptr);
        ModalScript script;
        Tour(combine);
        CWnd* close = FindControl(combine, static_cast<int>(IDC_COMBINE_CLOSE));
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(ClickAtCentre(close), close);
        EXPECT_FALSE(combine->IsWindowVisible());
    }
    {
        // The templates no command opens.
        ModalScript script;
        TourNextModal(script);
        TourNextModal(script);
        CDlgPartSaveImage save(view);
        save.SetPart(view->scene->GetPart(part));
        save.DoModal();
        CDlgPartPrimitive primitive(view);
        primitive.DoModal();
    }
    // The box of a long command, toured while the work runs.
    EXPECT_TRUE(WhileBusyBoxShown(*view, [this](CDlgProgress& box) { Tour(&box); }));
    EXPECT_GE(g_pagesOpened, 1);
    for (int id : programTemplates) EXPECT_TRUE(seen.count(id)) << "template " << id << " never came up";
}

TEST_F(KorvelDialogTourTest, EveryControlOfEveryDialogTakesAClickAtItsCentre) { TourEveryDialog(); }

// Every control of every dialog that the focus reaches by Tab shows that it has it.
TEST_F(KorvelDialogTourTest, EveryControlTheFocusReachesByTabShowsIt)
{
    checkFocus = true;
    TourEveryDialog();
    for (const std::string& fault : focusFaults) ADD_FAILURE() << fault;
}

TEST_F(KorvelDialogTourTest, EveryTextOfEveryDialogShowsWhole)
{
    checkLayout = true;
    TourEveryDialog();
    for (const std::string& fault : layoutFaults) ADD_FAILURE() << fault;
}

}  // namespace
