// What the main window shows after each kind of change that repaints only a part of it: arrow-key
// nudges, drags, repaints while a drag goes on, a new selection, a new, deleted or restacked part,
// and the texture remote's update. At every zoom the view offers, the window must then hold exactly
// what a paint of the whole window shows: no trace of an old outline on the sheet or on the hatch
// around it, no seam where the repainted rectangle meets the rest. And the zoom's bounds: a hundred
// presses of each zoom button stop where the sheet stays in view, and a drag there moves the part
// by the mouse's distance over the zoom. Input arrives as a person's: zoom buttons, parts and
// remote buttons are clicked at their place on their top-level window, keys go to the window that
// has the keyboard.
#include "ProgramFiles.h"
#include "RealDecksHarness.h"

#include "CToolBar.h"
#include "ControlTour.h"
#include "DialogDriver.h"
#include "FZAttributeEx.h"
#include "KorvelIds.h"
#include "BuildPaths.h"

#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The texture remote's "更新" button.
constexpr int kTextureUpdate = 1017;

// A zoom of the view, reached from 原寸表示 through its tool-bar buttons. A scrolled zoom goes on
// with 拡大表示 until the sheet is wider than the window, whatever the screen, and then scrolls a
// page to the right with a click on the horizontal scroll bar's trough.
struct Zoom {
    const char* name;
    std::vector<UINT> buttons;
    bool scrolled;
};

std::string PrintZoom(const testing::TestParamInfo<Zoom>& info) { return info.param.name; }

void PrintTo(const Zoom& zoom, std::ostream* out) { *out << zoom.name; }

const Zoom kZooms[] = {
    {"Actual", {ID_VIEW_ACTUAL}, false},
    {"ZoomIn", {ID_VIEW_ACTUAL, ID_VIEW_ZOOM_IN}, false},
    {"ZoomInTwice", {ID_VIEW_ACTUAL, ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_IN}, false},
    {"ZoomOut", {ID_VIEW_ACTUAL, ID_VIEW_ZOOM_OUT}, false},
    {"ZoomOutThrice",
     {ID_VIEW_ACTUAL, ID_VIEW_ZOOM_OUT, ID_VIEW_ZOOM_OUT, ID_VIEW_ZOOM_OUT},
     false},
    {"Fit", {ID_VIEW_FIT}, false},
    {"ZoomInPastTheWindowAndScrolled", {ID_VIEW_ACTUAL}, true},
};

class KorvelViewRepaintTest : public RealDecksHarness, public testing::WithParamInterface<Zoom> {
protected:
    void SetUp() override
    {
        KorvelHarness::SetUp();
        for (const char* name : {"libSheenDeck.so", "libStageDeck.so", "libGlyphDeck.so"})
            PlaceProgramFile(std::string(kProgramDir) + "/" + name,
                                       dir + "/" + name);
        Start();
        // A sheet smaller than the window, so that the hatch shows around it at most zooms, and
        // wide, so that zooming in makes it wider than the window before it is taller.
        sheetRuns.push_back({IDOK, 400, 200});
        ASSERT_TRUE(Command(ID_FILE_NEW));
        ASSERT_EQ(view->scene->GetWidth(), 400);
    }

    FZScene& Scene() const { return *view->scene; }
    int Selected() const { return Scene().GetSelectedIndex(); }
    std::vector<int> PosOf(int i) const
    {
        int x = 0, y = 0;
        Scene().GetPart(i)->GetPos(x, y);
        return {x, y};
    }

    // Client point of the view -> client point of its top-level window.
    POINT InTopLevel(POINT client) const
    {
        QWidget* w = view->GetWidget();
        const QPoint p = w->mapTo(w->window(), QPoint(client.x, client.y));
        return POINT{p.x(), p.y()};
    }
    // Sheet point (y upwards) on the top-level window.
    POINT SheetInTopLevel(int x, int y) const
    {
        return InTopLevel(view->SheetToWindow(POINT{x, y}));
    }

    // A left click on sheet point (x, y) at its place on the main window; the view must take it.
    void ClickOnSheet(int x, int y)
    {
        const POINT client = view->SheetToWindow(POINT{x, y});
        RECT area;
        view->GetClientRect(&area);
        ASSERT_TRUE(client.x >= 0 && client.y >= 0 && client.x < area.right &&
                    client.y < area.bottom)
            << "sheet point " << x << "," << y << " is not in view";
        EXPECT_EQ(ClickAtPoint(frame, InTopLevel(client)), view);
    }

    void ClickToolButton(UINT id)
    {
        CToolBar& bar = frame->m_wndToolBar;
        for (int i = 0; i < bar.GetCount(); ++i) {
            if (bar.GetItemID(i) != id) continue;
            RECT r;
            bar.GetItemRect(i, &r);
            const QPoint centre = bar.GetWidget()->mapTo(
                bar.GetWidget()->window(), QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
            EXPECT_EQ(ClickAtPoint(frame, POINT{centre.x(), centre.y()}), &bar);
            return;
        }
        ADD_FAILURE() << "no tool-bar button for " << id;
    }

    // The view's horizontal scroll bar, when it shows.
    QScrollBar* HorizontalBar() const
    {
        QWidget* host = view->GetWidget()->parentWidget();
        for (QScrollBar* s : host ? host->findChildren<QScrollBar*>() : QList<QScrollBar*>())
            if (s->isVisible() && s->orientation() == Qt::Horizontal) return s;
        return nullptr;
    }

    void ZoomAsParameterSays()
    {
        for (UINT id : GetParam().buttons) ClickToolButton(id);
        if (GetParam().scrolled) {
            for (int i = 0; i < 12 && !HorizontalBar(); ++i) ClickToolButton(ID_VIEW_ZOOM_IN);
            QScrollBar* bar = HorizontalBar();
            ASSERT_NE(bar, nullptr) << "the sheet never grew wider than the window";
            // In the trough, just before the far arrow.
            const QPoint trough(bar->width() - bar->height() - 3, bar->height() / 2);
            const QPoint at = bar->mapTo(bar->window(), trough);
            ClickAtPoint(frame, POINT{at.x(), at.y()});
            ASSERT_GT(view->GetScrollPosition().x, 0) << "the bar did not scroll";
        }
        ProcessEvents();
    }

    // Compares the window as it is with a paint of the whole window made now: no pixel may differ
    // (the failure says how many do, and where). The sheet must be in view, or the comparison
    // would be of hatch alone.
    void ExpectAsAFreshPaint(const std::string& what)
    {
        SCOPED_TRACE(what);
        ProcessEvents();
        RECT client;
        view->GetClientRect(&client);
        const std::vector<COLORREF> shown = ClientPixels(view);
        view->Invalidate(FALSE);
        view->UpdateWindow();
        const std::vector<COLORREF> fresh = ClientPixels(view);
        ASSERT_EQ(shown.size(), fresh.size());
        const int w = client.right;
        int differing = 0, left = w, top = client.bottom, right = -1, bottom = -1;
        for (size_t i = 0; i < fresh.size(); ++i) {
            if (shown[i] == fresh[i]) continue;
            ++differing;
            const int x = static_cast<int>(i % size_t(w)), y = static_cast<int>(i / size_t(w));
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        EXPECT_EQ(differing, 0) << "between (" << left << "," << top << ") and (" << right << ","
                                << bottom << ") of a " << w << " x " << client.bottom << " window";
        const int sheet =
            static_cast<int>(std::count(fresh.begin(), fresh.end(), RGB(255, 255, 255)));
        EXPECT_GT(sheet, 1000) << "no white sheet in view";
    }

    // The window's pixels now.
    std::vector<COLORREF> Window()
    {
        ProcessEvents();
        return ClientPixels(view);
    }

    void Type(UINT vk, int times, UINT flags = 0)
    {
        for (int i = 0; i < times; ++i) TypeKey(frame, vk, flags);
    }

    // The left button pressed, the pointer moved and the button released at points of the main
    // window (client coordinates of the top-level window), one at a time, as the mouse sends them.
    QWindow* TopWindow() const { return view->GetWidget()->window()->windowHandle(); }
    void Press(POINT at)
    {
        QTest::mousePress(TopWindow(), Qt::LeftButton, Qt::NoModifier, QPoint(at.x, at.y));
    }
    void MoveTo(POINT at) { QTest::mouseMove(TopWindow(), QPoint(at.x, at.y)); }
    void Release(POINT at)
    {
        QTest::mouseRelease(TopWindow(), Qt::LeftButton, Qt::NoModifier, QPoint(at.x, at.y));
    }

    // Whether the tool bar shows the button of command id enabled, after the idle pass.
    bool ButtonEnabled(UINT id)
    {
        RunIdlePass();
        for (QToolBar* bar : frame->GetWidget()->findChildren<QToolBar*>())
            for (QAction* a : bar->actions())
                if (!a->isSeparator() && a->data().toUInt() == id) return a->isEnabled();
        ADD_FAILURE() << "no tool-bar button for " << id;
        return false;
    }

    SIZE Extent() const { return view->display.GetViewportExt(); }

    // A hundred clicks on the tool-bar button of zoom command id: the zoom stops at extent, the
    // button and the menu item are grey there and the other zoom button is not.
    void PressAHundredTimes(UINT id, SIZE extent)
    {
        SCOPED_TRACE(id == ID_VIEW_ZOOM_IN ? "拡大表示" : "縮小表示");
        const UINT other = id == ID_VIEW_ZOOM_IN ? ID_VIEW_ZOOM_OUT : ID_VIEW_ZOOM_IN;
        ASSERT_TRUE(ButtonEnabled(id));
        for (int i = 0; i < 100; ++i) ClickToolButton(id);
        EXPECT_EQ(Extent().cx, extent.cx);
        EXPECT_EQ(Extent().cy, extent.cy);
        EXPECT_FALSE(ButtonEnabled(id));
        EXPECT_FALSE(Command(id)) << "the menu item is not grey";
        EXPECT_TRUE(ButtonEnabled(other));
    }
};

// Nudges with the arrow keys and a drag of the part with the mouse, in the middle of the sheet and
// across its edge, where the part's outline lies on the hatch around the sheet.
TEST_P(KorvelViewRepaintTest, NudgesAndDragsLeaveTheWindowAsAFreshPaintShowsIt)
{
    const int middle = AddBlock(150, 100, 40, 30);
    const int edge = AddBlock(370, 40, 50, 40);  // over the sheet's right edge
    ASSERT_NO_FATAL_FAILURE(ZoomAsParameterSays());
    ExpectAsAFreshPaint("the zoom");

    ClickOnSheet(170, 115);
    ASSERT_EQ(Selected(), middle);
    ExpectAsAFreshPaint("selected by a click");
    std::vector<COLORREF> before = Window();
    Type(VK_LEFT, 3);
    EXPECT_EQ(PosOf(middle), (std::vector<int>{147, 100}));
    EXPECT_NE(Window(), before) << "the nudges did not show";
    ExpectAsAFreshPaint("three Left presses");
    Type(VK_DOWN, 3, MK_SHIFT);
    EXPECT_EQ(PosOf(middle), (std::vector<int>{147, 70}));
    ExpectAsAFreshPaint("three Shift+Down presses");

    const POINT from = SheetInTopLevel(165, 85);
    const POINT to{from.x + 37, from.y - 23};
    before = Window();
    DragAtPoints(frame, from, to);
    EXPECT_NE(PosOf(middle), (std::vector<int>{147, 70}));
    EXPECT_NE(Window(), before);
    ExpectAsAFreshPaint("a drag");

    ClickOnSheet(380, 60);
    ASSERT_EQ(Selected(), edge);
    for (int i = 0; i < 20; ++i) {
        TypeKey(frame, i % 4 == 3 ? VK_UP : VK_RIGHT);
    }
    EXPECT_EQ(PosOf(edge), (std::vector<int>{385, 45}));
    ExpectAsAFreshPaint("twenty nudges across the sheet's edge");
    Type(VK_LEFT, 2, MK_SHIFT);
    Type(VK_DOWN, 7);
    ExpectAsAFreshPaint("nudges back over the edge");
}

// Repaints while a part is dragged: a nudge with the button held repaints the part's rectangle, a
// paint of the whole window repaints everything. Each takes the drag's outline and rubber line away
// with the rest and draws them again where they were, so the next move finds them where it erases
// them: the window is always what a paint of the whole window shows, the drag's marks with it, and
// after the release what it shows without them.
TEST_P(KorvelViewRepaintTest, RepaintsDuringADragLeaveTheWindowAsAFreshPaintShowsIt)
{
    const int middle = AddBlock(150, 100, 40, 30);
    ASSERT_NO_FATAL_FAILURE(ZoomAsParameterSays());
    ClickOnSheet(170, 115);
    ASSERT_EQ(Selected(), middle);
    const POINT from = SheetInTopLevel(165, 110);
    const auto at = [&](int dx, int dy) { return POINT{from.x + dx, from.y + dy}; };
    Press(from);
    MoveTo(at(9, -5));
    MoveTo(at(18, -11));
    ASSERT_EQ(view->mouseMode, 2);
    ExpectAsAFreshPaint("a drag under way");  // itself a paint of the whole window
    MoveTo(at(27, -16));
    ExpectAsAFreshPaint("a move after a paint of the whole window");
    TypeKey(frame, VK_RIGHT);
    EXPECT_EQ(PosOf(middle), (std::vector<int>{151, 100}));
    ASSERT_EQ(view->mouseMode, 2);
    MoveTo(at(31, -20));
    MoveTo(at(36, -23));
    ExpectAsAFreshPaint("moves after a nudge with the button held");
    TypeKey(frame, VK_DOWN, MK_SHIFT);
    ExpectAsAFreshPaint("a nudge with the button held");
    Release(at(36, -23));
    EXPECT_EQ(view->mouseMode, 0);
    EXPECT_NE(PosOf(middle), (std::vector<int>{151, 90}));
    ExpectAsAFreshPaint("the release");
}

// A new selection by a click, by the stacking-order keys and by clicking the bare sheet: only the
// newly selected part is outlined, wherever the old outline lay.
TEST_P(KorvelViewRepaintTest, ANewSelectionTakesTheOldOutlineAway)
{
    const int low = AddBlock(70, 120, 60, 50);
    const int high = AddBlock(200, -20, 80, 70);  // past the sheet's lower edge
    ASSERT_NO_FATAL_FAILURE(ZoomAsParameterSays());
    ClickOnSheet(90, 140);
    ASSERT_EQ(Selected(), low);
    ExpectAsAFreshPaint("the first part selected");
    ClickOnSheet(240, 20);
    ASSERT_EQ(Selected(), high);
    ExpectAsAFreshPaint("the second part clicked");
    TypeKey(frame, 'D', MK_CONTROL);  // 奥のﾊﾟｰﾂを選択
    ASSERT_EQ(Selected(), low);
    ExpectAsAFreshPaint("the part below selected by its key");
    TypeKey(frame, 'U', MK_CONTROL);  // 手前のﾊﾟｰﾂを選択
    ASSERT_EQ(Selected(), high);
    ExpectAsAFreshPaint("the part above selected by its key");
    ClickOnSheet(330, 180);
    ASSERT_EQ(Selected(), 0);
    ExpectAsAFreshPaint("the base sheet clicked");
    ClickOnSheet(240, 20);
    ASSERT_EQ(Selected(), high);
    ExpectAsAFreshPaint("back from the base sheet");
}

// Parts made, pasted, restacked and deleted: each change takes the old selection's outline away
// and draws the new one, also where the two parts lie apart.
TEST_P(KorvelViewRepaintTest, NewDeletedAndRestackedPartsLeaveTheWindowAsAFreshPaintShowsIt)
{
    const int first = AddBlock(60, 60, 70, 60);
    const int second = AddBlock(250, 150, 60, 50);
    AddBlock(100, 80, 60, 40);  // over the first block
    ASSERT_NO_FATAL_FAILURE(ZoomAsParameterSays());
    ClickOnSheet(270, 170);
    ASSERT_EQ(Selected(), second);
    ExpectAsAFreshPaint("a part selected");

    // Text through the text dialog becomes a new part at the sheet's top left.
    ModalScript script;
    script.Answer([](CDialog& d) {
        TypeInto(&d, 5000, "Ab");
        return IDOK;
    });
    const int parts = Scene().GetPartCount();
    ClickToolButton(ID_PART_NEW_TEXT);
    ASSERT_EQ(Scene().GetPartCount(), parts + 1);
    ASSERT_EQ(Selected(), parts);
    ExpectAsAFreshPaint("a text part made");

    ClickOnSheet(80, 70);
    ASSERT_EQ(Selected(), first);
    TypeKey(frame, 'C', MK_CONTROL);
    ClickOnSheet(270, 170);
    ASSERT_EQ(Selected(), second);
    TypeKey(frame, 'V', MK_CONTROL);  // the copy lies where the first block lies
    ASSERT_EQ(Scene().GetPartCount(), parts + 2);
    ASSERT_EQ(Selected(), parts + 1);
    ExpectAsAFreshPaint("a part pasted away from the selected one");

    ClickOnSheet(80, 70);
    ASSERT_EQ(Selected(), parts + 1);
    ASSERT_TRUE(Command(ID_PART_BOTTOM));
    ASSERT_EQ(Selected(), 1);
    ExpectAsAFreshPaint("the pasted part sent to the back");
    ASSERT_TRUE(Command(ID_PART_TOP));
    ExpectAsAFreshPaint("the pasted part brought to the front");

    ClickOnSheet(270, 170);
    ASSERT_EQ(Selected(), second);  // the pasted part went below it and came back above
    TypeKey(frame, VK_DELETE);
    ASSERT_EQ(Scene().GetPartCount(), parts + 1);
    ASSERT_EQ(Selected(), 0);
    ExpectAsAFreshPaint("a part deleted");
}

// The texture remote's update, with a glowing texture in one colour, whose light reaches past the
// part, and then with another colour and no glow: the repainted rectangle holds the glow's margin
// at every zoom.
TEST_P(KorvelViewRepaintTest, TheTextureRemotesUpdateLeavesTheWindowAsAFreshPaintShowsIt)
{
    const int block = AddBlock(140, 90, 50, 40);
    ASSERT_NO_FATAL_FAILURE(ZoomAsParameterSays());
    ClickOnSheet(160, 110);
    ASSERT_EQ(Selected(), block);
    ASSERT_TRUE(Command(ID_VIEW_ATTRIBUTE_REMOTE));
    CWnd* remote = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == QString::fromUtf8("質感 ﾘﾓｺﾝ") && w->isVisible())
            remote = CWnd::FromWidget(w);
    ASSERT_NE(remote, nullptr);
    auto setAttribute = Bound<void(FZAttributeEx&)>("libSheenDeck.so", "DDAttribute_SetAttribute");
    auto setColorBind = Bound<void(int)>("libSheenDeck.so", "DDAttribute_SetColorBind");
    ASSERT_TRUE(setAttribute && setColorBind);

    const struct {
        float emission;
        uint8_t color[3];
    } textures[] = {{0.6f, {30, 90, 200}}, {0.0f, {200, 40, 40}}};
    for (const auto& t : textures) {
        SCOPED_TRACE(t.emission);
        FZAttributeEx texture;
        Scene().GetPart(block)->GetAttribute(texture);
        texture.emission = t.emission;
        std::copy(t.color, t.color + 3, texture.color);
        setAttribute(texture);
        setColorBind(0);  // the part in its texture's one colour
        const std::vector<COLORREF> before = Window();
        EXPECT_EQ(ClickAtCentre(remote->GetDlgItem(kTextureUpdate)),
                  remote->GetDlgItem(kTextureUpdate));
        EXPECT_FLOAT_EQ(Scene().GetPart(block)->GetAttributePtr()->emission, t.emission);
        EXPECT_NE(Window(), before) << "the part's look did not change";
        ExpectAsAFreshPaint("the texture remote's update");
    }
}

INSTANTIATE_TEST_SUITE_P(Zooms, KorvelViewRepaintTest, testing::ValuesIn(kZooms), PrintZoom);

// The zoom's bounds, from actual size.
using KorvelViewZoomBoundsTest = KorvelViewRepaintTest;

// A hundred presses of 拡大表示 on the 400 x 200 sheet: the steps stop at 32 times the sheet,
// 12800 x 6400 (worked out by hand: after 12738 x 6346 the next, 15285 x 7615, would pass it and
// lands on it), the button and the menu item go grey, and a drag moves the part by the mouse's
// distance over the zoom. A hundred presses of 縮小表示 then stop at a sixteenth, 25 x 13 (after
// 29 x 13 the next, 24 x 10, would fall below it), and a drag of a few pixels there moves the part
// by 16 sheet pixels a pixel, not off the sheet.
TEST_P(KorvelViewZoomBoundsTest, AHundredPressesEachWayStopAtTheBoundsAndADragThereMovesByTheZoom)
{
    const int block = AddBlock(20, 110, 120, 80);  // x 20 .. 139, y 110 .. 189
    ClickOnSheet(60, 150);
    ASSERT_EQ(Selected(), block);
    PressAHundredTimes(ID_VIEW_ZOOM_IN, SIZE{12800, 6400});
    // The window shows the sheet's top left corner, 32 times as large; the block's corner lies in
    // it.
    ExpectAsAFreshPaint("at the largest zoom");
    // A drag follows the scale the picture is drawn at.
    const double largest = 32.0;
    {
        SCOPED_TRACE("a drag at the largest zoom");
        const POINT from = SheetInTopLevel(24, 188);
        const POINT to{from.x - 96, from.y - 64};  // left, and up the screen
        DragAtPoints(frame, from, to);
        const std::vector<int> pos = PosOf(block);
        EXPECT_NEAR(pos[0] - 20, -96 / largest, 1.0);
        EXPECT_NEAR(pos[1] - 110, 64 / largest, 1.0);
        EXPECT_NE(pos, (std::vector<int>{20, 110}));
        ExpectAsAFreshPaint("the drag");
    }

    const std::vector<int> before = PosOf(block);
    PressAHundredTimes(ID_VIEW_ZOOM_OUT, SIZE{25, 13});
    // The sheet shows whole in the window's top left corner, scrolled back there: white right of
    // the block (sheet x 320 .. 335 at a sixteenth), the hatch past its right edge.
    EXPECT_EQ(view->GetScrollPosition().x, 0);
    EXPECT_EQ(view->GetScrollPosition().y, 0);
    EXPECT_EQ(ViewPixel(20, 2), RGB(255, 255, 255));
    EXPECT_EQ(ViewPixel(37, 2), RGB(140, 140, 140));  // on a diagonal of the hatch
    const double smallest = 25.0 / 400.0;  // less than 13 / 200
    {
        SCOPED_TRACE("a drag at the smallest zoom");
        const POINT from = SheetInTopLevel(80, 150);
        const POINT to{from.x + 4, from.y + 3};  // right, and down the screen
        DragAtPoints(frame, from, to);
        const std::vector<int> pos = PosOf(block);
        EXPECT_NEAR(pos[0] - before[0], 4 / smallest, 1.0);
        EXPECT_NEAR(pos[1] - before[1], -3 / smallest, 1.0);
        // Still on the sheet, whole.
        EXPECT_GE(pos[0], 0);
        EXPECT_LE(pos[0] + 120, 400);
        EXPECT_GE(pos[1], 0);
        EXPECT_LE(pos[1] + 80, 200);
    }
}

// Zoomed out from a scrolled place, or with the window widened there, the sheet comes back to the
// window's left edge with the scroll bar that went: the picture follows the scroll position the
// smaller sheet or the wider window leaves.
TEST_P(KorvelViewZoomBoundsTest, ZoomingOutOrWideningFromAScrolledPlaceShowsTheSheetFromItsLeft)
{
    AddBlock(0, 0, 60, 200);  // along the sheet's left edge
    const auto scrollRight = [&] {
        for (int i = 0; i < 12 && !HorizontalBar(); ++i) ClickToolButton(ID_VIEW_ZOOM_IN);
        QScrollBar* bar = HorizontalBar();
        ASSERT_NE(bar, nullptr);
        const QPoint trough =
            bar->mapTo(bar->window(), QPoint(bar->width() - bar->height() - 3, bar->height() / 2));
        ClickAtPoint(frame, POINT{trough.x(), trough.y()});
        ASSERT_GT(view->GetScrollPosition().x, 0);
    };
    // The block shows from the window's left edge as wide as the zoom makes it, the white sheet
    // beside it.
    const auto expectBlockAtTheLeft = [&](const char* what) {
        SCOPED_TRACE(what);
        ProcessEvents();
        ASSERT_EQ(HorizontalBar(), nullptr);
        EXPECT_EQ(view->GetScrollPosition().x, 0);
        const int block = 60 * Extent().cx / 400;
        const auto isBlock = [](COLORREF c) {
            return c != RGB(255, 255, 255) && c != RGB(140, 140, 140) && c != RGB(0, 0, 0);
        };
        EXPECT_TRUE(isBlock(ViewPixel(2, 10)));
        EXPECT_TRUE(isBlock(ViewPixel(block - 3, 10)));
        EXPECT_EQ(ViewPixel(block + 3, 10), RGB(255, 255, 255));
        ExpectAsAFreshPaint(what);
    };

    ASSERT_NO_FATAL_FAILURE(scrollRight());
    while (HorizontalBar()) ClickToolButton(ID_VIEW_ZOOM_OUT);
    expectBlockAtTheLeft("zoomed out");

    ASSERT_NO_FATAL_FAILURE(scrollRight());
    RECT outer;
    frame->GetWindowRect(&outer);
    // Wider than the screen leaves room for nothing more; the sheet is narrower than that.
    ASSERT_LT(Extent().cx, 1200);
    frame->MoveWindow(0, 0, 1280, outer.bottom - outer.top);
    expectBlockAtTheLeft("the window widened");
}

// ｳｲﾝﾄﾞｳにﾌｨｯﾄ with a sheet of 8 x 8 pixels zooms 32 times, not 70 times; with a sheet 16384 wide
// a sixteenth, not less. 拡大表示 is grey at once in the first case, 縮小表示 in the second.
TEST_P(KorvelViewZoomBoundsTest, FittingTheWindowKeepsWithinTheBounds)
{
    struct Case {
        int width, height;
        SIZE extent;
        UINT grey;
    } cases[] = {{8, 8, {256, 256}, ID_VIEW_ZOOM_IN}, {16384, 64, {1024, 4}, ID_VIEW_ZOOM_OUT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        sheetRuns.push_back({IDOK, c.width, c.height});
        boxes.Answer(IDNO);
        ASSERT_TRUE(Command(ID_FILE_NEW));
        ASSERT_EQ(Scene().GetWidth(), c.width);
        ClickToolButton(ID_VIEW_FIT);
        EXPECT_EQ(Extent().cx, c.extent.cx);
        EXPECT_EQ(Extent().cy, c.extent.cy);
        EXPECT_FALSE(ButtonEnabled(c.grey));
        EXPECT_TRUE(ButtonEnabled(c.grey == ID_VIEW_ZOOM_IN ? ID_VIEW_ZOOM_OUT : ID_VIEW_ZOOM_IN));
    }
}

// Thin sheets zoom as far as any other. The picture is drawn at the smaller of its two sides'
// ratios, and a short side grows or shrinks by whole pixels, lagging behind the long one or
// running ahead of it; the bounds are those of the scale drawn. From actual size down as far as
// 縮小表示 goes, up as far as 拡大表示 goes, down and up again, on a sheet of 2000 x 50, one of
// 1 x 720 and one of 720 x 480: each way stops at a sixteenth of the sheet or at 32 times it,
// where its button and menu item are grey and the other way's are not.
TEST_P(KorvelViewZoomBoundsTest, ThinSheetsReachTheSameBoundsAsOthers)
{
    const SIZE sheets[] = {{2000, 50}, {1, 720}, {720, 480}};
    for (const SIZE& sheet : sheets) {
        SCOPED_TRACE(testing::Message() << sheet.cx << " x " << sheet.cy);
        sheetRuns.push_back({IDOK, static_cast<int>(sheet.cx), static_cast<int>(sheet.cy)});
        boxes.Answer(IDNO);
        ASSERT_TRUE(Command(ID_FILE_NEW));
        ASSERT_EQ(Scene().GetWidth(), sheet.cx);
        ClickToolButton(ID_VIEW_ACTUAL);
        for (const UINT way : {ID_VIEW_ZOOM_OUT, ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_OUT, ID_VIEW_ZOOM_IN}) {
            const bool in = way == ID_VIEW_ZOOM_IN;
            SCOPED_TRACE(in ? "拡大表示" : "縮小表示");
            int presses = 0;
            for (; presses < 200 && ButtonEnabled(way); ++presses) ClickToolButton(way);
            ASSERT_LT(presses, 200) << "the button never went grey";
            EXPECT_DOUBLE_EQ(view->display.GetDeviceScale(), in ? 32.0 : 1.0 / 16);
            EXPECT_FALSE(Command(way)) << "the menu item is not grey";
            EXPECT_TRUE(ButtonEnabled(in ? ID_VIEW_ZOOM_OUT : ID_VIEW_ZOOM_IN));
            if (in) {
                // The scroll range is the sheet at 32 times.
                EXPECT_EQ(view->GetTotalSize().cx, 32 * sheet.cx);
                EXPECT_EQ(view->GetTotalSize().cy, 32 * sheet.cy);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FromActualSize, KorvelViewZoomBoundsTest, testing::Values(kZooms[0]),
                         PrintZoom);

}  // namespace
