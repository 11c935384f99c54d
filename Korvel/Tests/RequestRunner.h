// The program with the real remotes and the frame dialog, and requests run on it as a person runs
// them: a page of the modeling or colouring remote, or a frame type of the frame dialog, shown and
// set, then "更新" (or OK). Shared by the tests of the requests' work, of the advice a refused
// request gives and of the requests that must always be done.
#pragma once

#include "ProgramFiles.h"
#include "RealDecksHarness.h"

#include "../../Dll/ShapeDeck/ShapeDeckIds.h"
#include "../../Dll/TintDeck/TintDeckIds.h"
#include "../../Engine/Ui/Tests/Support/BoldTextPicture.h"

#include "CScrollBar.h"
#include "CSpinButtonCtrl.h"
#include "CommonDialogScripts.h"
#include "ControlTour.h"
#include "DialogDriver.h"
#include "FDib.h"
#include "FRandom.h"
#include "KorvelIds.h"
#include "PartBytes.h"
#include "RenderTeam.h"
#include "RenderThreads.h"
#include "WorkCount.h"
#include "BuildPaths.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace request_runner {

constexpr UINT kChangeSubmenu = 0x83E9;  // a menu page's choice of effect page

inline uint32_t PinnedTick() { return 777u; }
inline uint32_t PinnedClock() { return 20261215u; }

// RimDeck's own ids (its names would clash with ShapeDeck's).
constexpr int kFrameWidth = 3000, kFramePicture = 3002, kFrameTube = 3003, kFrameTwist = 3004,
              kFrameBars = 3005, kFramePages = 3011;
constexpr int kTubeRows = 3132, kTubeWavy = 3124, kTubeWave = 3110, kTwistWavelength = 3128,
              kBarWidth = 3151, kBarCount = 3143, kBarMargin = 3145, kPictureTilt = 3130,
              kPictureInward = 3133;

// The controls of a page, worked as a person works them.
struct Controls {
    CWnd* page;
    void Type(int id, const char* text) const { TypeInto(page, id, text); }
    void Click(int id) const { ClickControl(page, id); }
    void Choose(int id, int index) const { SelectItem(page, id, index); }
    // A slider moved by page steps to the end of its range (the top one, or the bottom one).
    void Slide(int id, bool top = true) const
    {
        auto* bar = dynamic_cast<CScrollBar*>(page->GetDlgItem(id));
        ASSERT_NE(bar, nullptr) << id;
        for (int step = 0; step < 200; ++step) {
            const int before = bar->GetScrollPos();
            ScrollControl(page, id, top ? SB_PAGEDOWN : SB_PAGEUP);
            if (bar->GetScrollPos() == before) break;
        }
    }
};

// Clicks an up-down control's arrow, the upper one or the lower one, until its position stops
// changing: a field that takes no typing stepped to the end of its range as a person steps it.
inline void StepToEnd(CSpinButtonCtrl* spin, bool up)
{
    ASSERT_NE(spin, nullptr);
    RECT r;
    spin->GetWindowRect(&r);
    POINT at = CentreInTopLevel(spin);
    at.y += (up ? -1 : 1) * (r.bottom - r.top) / 4;
    for (int step = 0; step < 400; ++step) {
        const int before = spin->GetPos32();
        ClickAtPoint(spin, at);
        ProcessEvents();
        if (spin->GetPos32() == before) break;
    }
}

enum class Remote { Modeling, Colouring, Frame };

// What a request's run sets on its page before "更新" (or OK).
using PageSetting = std::function<void(const Controls&)>;


// The program with the real remotes and the frame dialog on a sheet of SheetSize.
class RequestRunner : public RealDecksHarness {
protected:
    void SetUp() override
    {
        previousTick = SetRandomTickSource(&PinnedTick);
        previousClock = SetRandomClockSource(&PinnedClock);
        // The engine weighs a request's shared loops by the processors that share them, and some
        // of its work is made once for each thread of a loop: split and weighed as on a machine of
        // kWeighedProcessors, every row counts the same, and is refused or not the same, on any
        // machine (on two processors 金網 at its extremes counted half as much again).
        previousProcessors = SetWeighedProcessorsForTests(kWeighedProcessors);
        previousThreads = GetRenderThreadCount();
        SetRenderThreadCount(kWeighedProcessors);
        KorvelHarness::SetUp();
        for (const char* name : {"libShapeDeck.so", "libTintDeck.so", "libRimDeck.so",
                                 "libSheenDeck.so", "libStageDeck.so", "libPicDeck.so"})
            PlaceProgramFile(std::string(kProgramDir) + "/" + name,
                                       dir + "/" + name);
        if (WithTextDialog())
            PlaceProgramFile(std::string(kProgramDir) + "/libGlyphDeck.so",
                                       dir + "/libGlyphDeck.so");
        Start();
        int width = 320, height = 160;
        SheetSize(width, height);
        sheetRuns.push_back({IDOK, width, height});
        ASSERT_TRUE(Command(ID_FILE_NEW));
    }

    virtual void SheetSize(int& /*width*/, int& /*height*/) const {}
    // The text dialog beside the remotes and the frame dialog.
    virtual bool WithTextDialog() const { return false; }

    void TearDown() override
    {
        RealDecksHarness::TearDown();
        SetRandomTickSource(previousTick);
        SetRandomClockSource(previousClock);
        SetWeighedProcessorsForTests(previousProcessors);
        SetRenderThreadCount(previousThreads);
    }

    // A top-level window of the program by its caption, shown by its command when hidden.
    CWnd* Window(const char* caption, UINT showCommand)
    {
        CWnd* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowTitle() == QString::fromUtf8(caption)) found = CWnd::FromWidget(w);
        if (found && !found->IsWindowVisible()) Command(showCommand);
        return found;
    }

    // A click on a window's own control (pages reuse the windows' ids).
    static void ClickOwn(CWnd* window, int id)
    {
        CWnd* control = window->GetDlgItem(id);
        ASSERT_NE(control, nullptr) << id;
        QWidget* w = control->GetWidget();
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    }

    // Bold text drawn by the platform as a text part is made: dark letters on a light ground,
    // the letters covered, selected. With fill, the letters are as high as the sheet lets them
    // and the canvas is the sheet's. Returns its index.
    int AddText(bool fill = false)
    {
        FZScene& scene = *view->scene;
        FDib picture;
        // The letters of the font stand in some 0.7 of its height and run 1.45 times it.
        const int height =
            fill ? std::min(scene.GetHeight() * 13 / 10, scene.GetWidth() * 2 / 3) : 100;
        EXPECT_EQ(DrawBoldTextPicture(picture, "Ab8", height), 0);
        const int index = scene.AddPartFromImage(picture, 20, 20);
        EXPECT_GT(index, 0);
        FZPart& part = *scene.GetPart(index);
        EXPECT_EQ(part.RateFromRed(), 0);
        part.GetImage().InvertRate();
        part.SetColorBind(0);
        part.FitCanvas(2);
        if (fill) {
            int w = 0, h = 0, x = 0, y = 0;
            part.GetSize(w, h);
            part.GetPos(x, y);
            const int left = std::max(0, (scene.GetWidth() - w) / 2);
            const int top = std::max(0, (scene.GetHeight() - h) / 2);
            EXPECT_EQ(part.ResizeCanvas(left, scene.GetWidth() - w - left, top,
                                        scene.GetHeight() - h - top),
                      0);
            part.SetPos(0, 0);
        }
        ShowAsNew(index);
        return index;
    }

    // The sheet shown with its parts as they are now, as a document just opened (nothing to undo),
    // the part of index selected.
    void ShowAsNew(int index)
    {
        view->PrepareAllParts();
        view->ShadeAllParts();
        view->CompositeAll();
        view->RestartJournal();
        view->selection->SelectPart(index);
    }

    // Called as a request's page has been set, just before "更新" (or OK) is clicked, where the
    // work count starts from zero.
    virtual void AtClick() {}

    // Runs a request: page (the modeling page; the colouring page's radio button; the frame
    // type's radio button) shown, set, then "更新" (or OK). The work count starts from zero at the
    // click.
    void RunRequest(Remote remote, int page, const PageSetting& set)
    {
        if (remote == Remote::Modeling) {
            CWnd* window = Window("ﾓﾃﾞﾘﾝｸﾞ ﾘﾓｺﾝ", ID_VIEW_EFFECT_REMOTE);
            ASSERT_NE(window, nullptr);
            window->SendMessage(kChangeSubmenu, 0, static_cast<LPARAM>(page));
            ProcessEvents();
            CDialog* shown = HostedPage(window, IDC_EFFECT_FUNCTION_BOX, static_cast<UINT>(page));
            ASSERT_NE(shown, nullptr);
            set(Controls{shown});
            ResetWorkCount();
            AtClick();
            ClickOwn(window, IDC_EFFECT_UPDATE);
        } else if (remote == Remote::Colouring) {
            CWnd* window = Window("ｶﾗｰﾘﾝｸﾞ ﾘﾓｺﾝ", ID_VIEW_COLOR_REMOTE);
            ASSERT_NE(window, nullptr);
            if (sevenColours) SevenColours(window);
            if (page == IDC_RADIO_IMAGE_MAPPING) PickPicture(window);
            ClickOwn(window, page);
            ProcessEvents();
            const UINT pages[][2] = {{IDC_RADIO_GRADATION, IDD_GRADATION},
                                     {IDC_RADIO_CHECK, IDD_CHECK},
                                     {IDC_RADIO_STRIPE, IDD_STRIPE},
                                     {IDC_RADIO_METACIRCLE_PATTERN, IDD_METACIRCLE_PATTERN},
                                     {IDC_RADIO_IMAGE_MAPPING, IDD_IMAGE_MAPPING}};
            CDialog* shown = nullptr;
            for (const auto& p : pages) {
                if (static_cast<int>(p[0]) == page)
                    shown = HostedPage(window, IDC_PAGE_FRAME, p[1]);
            }
            ASSERT_NE(shown, nullptr);
            set(Controls{shown});
            ResetWorkCount();
            AtClick();
            ClickOwn(window, IDC_BUTTON_UPDATE);
        } else {
            ModalScript script;
            script.Answer([this, page, &set](CDialog& dialog) {
                ClickControl(&dialog, page);
                ProcessEvents();
                set(Controls{&dialog});
                ResetWorkCount();
                AtClick();
                return IDOK;
            });
            ASSERT_TRUE(Command(ID_PART_NEW_FRAME));
        }
    }

    // The palette at seven colours, the most a ramp is built from: its count takes no typing,
    // its arrows step it.
    static void SevenColours(CWnd* remote)
    {
        CDialog* palette = HostedPage(remote, IDC_PANEL_FRAME, IDD_COLOR_PALLETE);
        if (!palette || !palette->IsWindowVisible()) return;
        StepToEnd(dynamic_cast<CSpinButtonCtrl*>(palette->GetDlgItem(IDC_PAL_COUNT_SPIN)), true);
    }

    // A picture for the mapping, picked with 画像ﾌｧｲﾙ as a person picks it.
    void PickPicture(CWnd* remote)
    {
        FDib picture;
        ASSERT_EQ(picture.Create(64, 48, 3, 0), 0);
        for (int i = 0; i < picture.GetDataSize(); ++i)
            picture.GetData()[i] = static_cast<unsigned char>(i * 13);
        ASSERT_EQ(picture.SaveBmp(PathOf("picture.bmp").c_str()), 0);
        ClickOwn(remote, IDC_RADIO_IMAGE_MAPPING);
        ProcessEvents();
        CDialog* panel = HostedPage(remote, IDC_PANEL_FRAME, IDD_IMAGE_PALLETE);
        ASSERT_NE(panel, nullptr);
        files.Answer(PathOf("picture.bmp"));
        ClickControl(panel, IDC_IMG_FILE);
    }

    // Colouring requests run with the palette at seven colours (else as it stands).
    bool sevenColours = true;
    RandomTickSource previousTick = nullptr;
    RandomClockSource previousClock = nullptr;
    // The processors of the machine the work rows' figures were set on.
    static constexpr int kWeighedProcessors = 8;
    int previousProcessors = 0;
    int previousThreads = 0;
};

}  // namespace request_runner
