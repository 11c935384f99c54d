// ShapeDeck loaded as the program loads it, with a recording host, its settings file in a folder
// of its own and helpers that find the window and its pages by template id.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "CDialog.h"
#include "CScrollBar.h"
#include "CommonDialogScripts.h"
#include "ControlTour.h"
#include "DialogDriver.h"
#include "LibraryLoader.h"
#include "PlatformTesting.h"
#include "ShapeDeckIds.h"
#include "ShapeDeckRecords.h"

constexpr UINT WM_REMOTE_EFFECT = 0x81F9;

struct ShapeDeck {
    BOOL (*Open)(CWnd*, UINT) = nullptr;
    void (*Close)() = nullptr;
    void (*ShowWindow)(int) = nullptr;
    int (*GetShow)() = nullptr;
    void (*SetTitle)(const char*) = nullptr;
    void (*GetEffectAffin)(FZEffectAffin&) = nullptr;
    void (*GetEffectBaloon)(FZEffectBaloon&) = nullptr;
    void (*GetEffectBar)(FZEffectBar&) = nullptr;
    void (*GetEffectBeads)(FZEffectBeads&) = nullptr;
    void (*GetEffectCellPattern)(FZEffectCellPattern&) = nullptr;
    void (*GetEffectColor2Rate)(FZEffectColor2Rate&) = nullptr;
    void (*GetEffectColor2Z)(FZEffectColor2Z&) = nullptr;
    void (*GetEffectConvex)(FZEffectConvex&) = nullptr;
    void (*GetEffectCut)(float&, float&, float&) = nullptr;
    void (*GetEffectDekoboko)(FZEffectNamerakaAndDekoboko&) = nullptr;
    void (*GetEffectFitCurve)(FZEffectBend&) = nullptr;
    void (*GetEffectHole)(FZEffectHole&) = nullptr;
    void (*GetEffectMetaball)(FZEffectMetaball&) = nullptr;
    void (*GetEffectMotionBlur)(FZEffectMotionBlur&) = nullptr;
    void (*GetEffectNet)(FZEffectNet&) = nullptr;
    void (*GetEffectOutline3D)(FZEffectOutline3D&) = nullptr;
    void (*GetEffectOutlineBokasi)(FZEffectOutlineBokashi&) = nullptr;
    void (*GetEffectOutlineExtract)(FZEffectOutlineExtract&) = nullptr;
    void (*GetEffectOutlineFatten)(int&) = nullptr;
    void (*GetEffectOutlineJag)(int&, float&) = nullptr;
    void (*GetEffectOutlineRound)(FZEffectOutlineRound&) = nullptr;
    void (*GetEffectOutlineThin)(int&) = nullptr;
    void (*GetEffectPerspective)(FZEffectPerspective&) = nullptr;
    void (*GetEffectPolygon)(FZEffectPolygon&) = nullptr;
    void (*GetEffectProjection)(FZEffectProjection&) = nullptr;
    void (*GetEffectPutOn)(FZEffectPutOn&) = nullptr;
    void (*GetEffectSandSlide)(FZEffectSandSlide&) = nullptr;
    void (*GetEffectSphereBlock)(FZEffectSphereBlock&) = nullptr;
    void (*GetEffectSuji)(FZEffectSuji&) = nullptr;
    void (*GetEffectTwist)(FZEffectTwist&) = nullptr;
    void (*GetEffectZarazara)(FZEffectZarazara&) = nullptr;
};

// The window of the remote: the top-level widget built from dialog 7000.
inline CDialog* EffectWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = dynamic_cast<CDialog*>(CWnd::FromWidget(w));
        if (d && d->m_nIDHelp == IDD_EFFECT && d->GetWidget()) return d;
    }
    return nullptr;
}

// The child dialog with template id inside control frameId of the window.
inline CDialog* ChildPage(int frameId, UINT id)
{
    return HostedPage(EffectWindow(), frameId, id);
}

inline CDialog* EffectPage(UINT id) { return ChildPage(IDC_EFFECT_FUNCTION_BOX, id); }
inline CDialog* MenuPage(UINT id) { return ChildPage(IDC_EFFECT_MENU_FRAME, id); }

inline std::string Caption()
{
    return EffectWindow()->GetDlgItem(IDC_EFFECT_FUNCTION_BOX)->GetWindowText().GetString();
}

inline int BarPosition(CWnd* page, int id)
{
    return static_cast<CScrollBar*>(page->GetDlgItem(id))->GetScrollPos();
}

// Moves a slider to position by page and line steps, one whole scroll action per step.
inline void ScrollTo(CWnd* page, int id, int position)
{
    for (int guard = 0; guard < 400 && BarPosition(page, id) != position; ++guard) {
        const int distance = position - BarPosition(page, id);
        if (distance >= 2)
            ScrollControl(page, id, SB_PAGEDOWN);
        else if (distance <= -2)
            ScrollControl(page, id, SB_PAGEUP);
        else
            ScrollControl(page, id, distance > 0 ? SB_LINEDOWN : SB_LINEUP);
    }
}

// A host that also runs pull() inside each request, as the view pulls a record while the key's
// message is being handled.
class PullingHost : public RecordingHost {
public:
    explicit PullingHost(std::function<void(const std::string&)> pull) : m_pull(std::move(pull)) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        const LRESULT result = RecordingHost::WindowProc(message, wParam, lParam);
        if (message == WM_REMOTE_EFFECT && lParam)
            m_pull(std::string(reinterpret_cast<const char*>(lParam)));
        return result;
    }

private:
    std::function<void(const std::string&)> m_pull;
};

// The window's own controls share ids with controls of its pages (7003 is "ﾌﾗｯﾄ" and a slider of
// 膨張): these reach the window's direct child, as the window system's id lookup does.
void ClickOwn(CWnd* window, int id);
void FocusOwn(CWnd* window, int id);

// Picks a function the way a user does: its menu group, then its button on the menu page.
void ChooseFunction(int groupButton, UINT menuPage, int menuButton);

class ShapeDeckTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void Open(CWnd* host);

    LibraryLoader m_loader;
    ShapeDeck m_deck;
    std::filesystem::path m_dir;
    std::unique_ptr<ExecutablePathScope> m_exe;
};
