// The window menu's remote-control toggles, against recording stand-ins for the four libraries'
// ShowWindow and GetShow.
#include "KorvelHarness.h"

#include "DeckLibraries.h"
#include "KorvelIds.h"

#include <vector>

namespace {

using KorvelViewWindowTest = KorvelHarness;

// One remote's window state as its library reports it: 1 shown, 2 minimised or hidden.
int remoteShow = 1;
std::vector<int> showCalls;

void RecordShow(int show)
{
    showCalls.push_back(show);
    remoteShow = show == 1 ? 1 : 2;
}
int ReportShow() { return remoteShow; }

struct Remote {
    UINT id;
    void (*DeckLibraries::*showWindow)(int);
    int (*DeckLibraries::*getShow)();
};

const Remote kRemotes[] = {
    {ID_VIEW_SCENE_REMOTE, &DeckLibraries::DDScene_ShowWindow, &DeckLibraries::DDScene_GetShow},
    {ID_VIEW_ATTRIBUTE_REMOTE, &DeckLibraries::DDAttribute_ShowWindow,
     &DeckLibraries::DDAttribute_GetShow},
    {ID_VIEW_EFFECT_REMOTE, &DeckLibraries::DDEffect_ShowWindow, &DeckLibraries::DDEffect_GetShow},
    {ID_VIEW_COLOR_REMOTE, &DeckLibraries::DDColor_ShowWindow, &DeckLibraries::DDColor_GetShow},
};

int CheckOf(CCmdTarget* view, UINT id)
{
    CCmdUI ui;
    ui.m_nID = id;
    EXPECT_TRUE(ui.DoUpdate(view, TRUE));
    EXPECT_TRUE(ui.m_bEnabled);
    return ui.m_nCheck;
}

TEST_F(KorvelViewWindowTest, PressingARemoteTwiceHidesThenShowsItAndTheCheckFollows)
{
    for (const Remote& r : kRemotes) {
        SCOPED_TRACE(r.id);
        Decks().*r.showWindow = &RecordShow;
        Decks().*r.getShow = &ReportShow;
        remoteShow = 1;
        showCalls.clear();

        EXPECT_EQ(CheckOf(view, r.id), 1);
        ASSERT_TRUE(Command(r.id));
        EXPECT_EQ(showCalls, (std::vector<int>{2, 0}));  // minimised, then hidden
        EXPECT_EQ(CheckOf(view, r.id), 0);

        ASSERT_TRUE(Command(r.id));
        EXPECT_EQ(showCalls, (std::vector<int>{2, 0, 1}));
        EXPECT_EQ(CheckOf(view, r.id), 1);

        Decks().*r.showWindow = nullptr;
        Decks().*r.getShow = nullptr;
    }
}

TEST_F(KorvelViewWindowTest, AMissingRemoteCountsAsOneWithoutAWindow)
{
    // No library: GetShow counts as -1, which is not "hidden", so the item stays enabled and
    // checked and pressing it does nothing.
    for (const Remote& r : kRemotes) {
        SCOPED_TRACE(r.id);
        Decks().*r.showWindow = nullptr;
        Decks().*r.getShow = nullptr;
        EXPECT_TRUE(Command(r.id));
        EXPECT_EQ(CheckOf(view, r.id), 1);
    }
}

}  // namespace
