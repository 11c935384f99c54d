// Where a remote without a stored place opens, on three screens: the places are worked out by hand
// from the rule (beside the main window, then below one another, then the next column; over the
// main window only where nothing else is left, and then never over its bars; never over another
// remote where there is room, over as little of them as can be where there is none; over as little
// of the bars as keeps it whole on a screen too low for it below them).
#include "RemotePlacement.h"

#include <gtest/gtest.h>

#include <vector>

#include <ostream>

// Found by the checks' lookup beside RECT itself.
static bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

static std::ostream& operator<<(std::ostream& out, const RECT& r)
{
    return out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

namespace {

// Four remotes of these sizes opened one after the other beside a main window of 960 x 720 whose
// title, menu and tool bars take its top 80 pixels.
struct Case {
    const char* name;
    RECT screen;
    RECT host;
    RECT bars;
    std::vector<RECT> expected;  // each opened with the ones before it shown
};

TEST(RemotePlacementTest, RemotesOpenSideBySideBesideTheMainWindowAndOnTheScreen)
{
    const int sizes[4][2] = {{300, 500}, {300, 500}, {300, 400}, {250, 300}};
    const Case cases[] = {
        // Room beside the main window: a column of two, then the next column.
        {"1600 x 1200",
         {0, 0, 1600, 1200},
         {0, 0, 960, 720},
         {0, 0, 960, 80},
         {{960, 0, 1260, 500}, {960, 500, 1260, 1000}, {1260, 0, 1560, 400}, {1260, 400, 1510, 700}}},
        // The main window further in: the first two level with its top and below one another; no
        // second column fits on its right, so the next ones go below the main window, nearest its
        // right edge first.
        {"1600 x 1200, main window at 100, 80",
         {0, 0, 1600, 1200},
         {100, 80, 1060, 800},
         {100, 80, 1060, 160},
         {{1060, 80, 1360, 580}, {1060, 580, 1360, 1080}, {760, 800, 1060, 1200}, {510, 800, 760, 1100}}},
        // No room beside it: over the main window below its bars, from its right edge inwards,
        // clear of each other. The fourth fits nowhere clear of them: at the bottom left corner it
        // covers the least of them (126 x 12 pixels of the third).
        {"1024 x 768",
         {0, 0, 1024, 768},
         {0, 0, 960, 720},
         {0, 0, 960, 80},
         {{724, 80, 1024, 580}, {424, 80, 724, 580}, {124, 80, 424, 480}, {0, 468, 250, 768}}},
        // The same on a screen that lies right of another and lower: the same places, moved with it.
        {"1024 x 768 at 1600, 200",
         {1600, 200, 2624, 968},
         {1600, 200, 2560, 920},
         {1600, 200, 2560, 280},
         {{2324, 280, 2624, 780}, {2024, 280, 2324, 780}, {1724, 280, 2024, 680}, {1600, 668, 1850, 968}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RECT> shown;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const RECT placed = FreePlaceBeside(c.host, c.bars, sizes[i][0], sizes[i][1], shown, c.screen);
            EXPECT_EQ(placed, c.expected[i]) << "remote " << i;
            shown.push_back(placed);
        }
    }
}

TEST(RemotePlacementTest, WithoutRoomTheRemoteCoversTheLeastOfTheOthersAndStaysOnTheScreen)
{
    const RECT host{0, 0, 800, 600};
    const RECT noBars{0, 0, 800, 0};
    const std::vector<RECT> everywhere{{0, 0, 800, 600}};
    const struct {
        const char* what;
        RECT bars;
        std::vector<RECT> others;
        int width, height;
        RECT expected;
    } cases[] = {
        // Another window fills the screen: covered wherever the remote goes, it goes nearest the
        // host's right edge, held on the screen.
        {"a window fills the screen", noBars, everywhere, 300, 200, {500, 0, 800, 200}},
        // Larger than the screen: its title bar stays on it, at the top left.
        {"larger than the screen", noBars, everywhere, 900, 700, {0, 0, 900, 700}},
        // Two remotes take the screen below the bars but a strip of 200 on the right, too narrow:
        // the third covers 100 of its width of the second there, and never the bars.
        {"a strip too narrow", {0, 0, 800, 50},
         std::vector<RECT>{{0, 50, 300, 600}, {300, 50, 600, 600}}, 300, 200, {500, 50, 800, 250}},
        // Lower than the screen but higher than the room below the bars (the colouring remote,
        // 292 x 565, beside a main window filling an 800 x 600 screen whose bars take 70): just
        // below the bars at the right, its lowest 35 rows past the screen's bottom.
        {"higher than the room below the bars", {0, 0, 800, 70}, {}, 292, 565, {508, 70, 800, 635}},
        // The same with a remote beside it below the bars: as much of it on the screen, and over
        // none of the remote.
        {"higher than the room below the bars, beside a remote", {0, 0, 800, 70},
         std::vector<RECT>{{600, 70, 800, 400}}, 292, 565, {308, 70, 600, 635}},
        // Wider than the room beside a remote and higher than the room below the bars: as much of
        // it on the screen as below the bars can be, over as little of the remote as that leaves.
        {"higher than the room below the bars and wide", {0, 0, 800, 70},
         std::vector<RECT>{{0, 70, 600, 400}}, 292, 565, {508, 70, 800, 635}},
        // Higher than the screen: below the bars, its bottom off the screen.
        {"higher than the screen", {0, 0, 800, 70}, {}, 292, 700, {508, 70, 800, 770}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FreePlaceBeside(host, c.bars, c.width, c.height, c.others, RECT{0, 0, 800, 600}), c.expected)
            << c.what;
}

// A remote brought back at its stored place, held on the screen (kept), against the bars of a main
// window filling an 800 x 600 screen whose bars take 70.
TEST(RemotePlacementTest, AStoredPlaceHeldOnTheScreenGoesBelowTheBarsItWouldCover)
{
    const RECT screen{0, 0, 800, 600};
    const RECT bars{0, 0, 800, 70};
    const struct {
        const char* what;
        RECT stored, kept, expected;
    } cases[] = {
        // Where the rule put a remote too high for the room below the bars: pulled whole onto the
        // screen it would cover them; it goes back just below them.
        {"past the bottom, as the rule places it", {508, 70, 800, 635}, {508, 35, 800, 600}, {508, 70, 800, 635}},
        // Stored far below the screen (another screen's place): below the bars, not over them.
        {"far below", {100, 2000, 392, 2565}, {100, 35, 392, 600}, {100, 70, 392, 635}},
        // Whole on the screen where the user put it, over the bars: kept as the user put it.
        {"put over the bars", {300, 10, 592, 575}, {300, 10, 592, 575}, {300, 10, 592, 575}},
        // Held on the screen clear of the bars: kept.
        {"past the right edge, low enough", {700, 100, 900, 400}, {600, 100, 800, 400}, {600, 100, 800, 400}},
        // Higher than the screen: held with its title bar at the top, it covers the bars; below
        // them its title bar is still on the screen.
        {"higher than the screen", {0, -100, 292, 600}, {0, 0, 292, 700}, {0, 70, 292, 770}},
        // Higher than the screen and stored at its top, over the bars: never whole on the screen
        // there, it goes below them too.
        {"higher than the screen, stored at its top", {0, 0, 292, 700}, {0, 0, 292, 700}, {0, 70, 292, 770}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoredPlaceClearOfBars(c.stored, c.kept, bars, screen), c.expected) << c.what;
    // Bars down to the screen's bottom leave no place below them with the title bar on the screen:
    // the place held on the screen stays.
    EXPECT_EQ(StoredPlaceClearOfBars(RECT{0, 700, 292, 1265}, RECT{0, 35, 292, 600}, RECT{0, 0, 800, 600}, screen),
              (RECT{0, 35, 292, 600}));
}

}  // namespace
