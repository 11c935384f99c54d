// Direct editing through the view's window: selecting and dragging parts with the left button,
// nudging them with the arrow keys, the Shift+right-click probe and the context menu, and that
// changing the part list ends the picking of parts to combine.
#include "RealDecksHarness.h"

#include "CommonDialogScripts.h"
#include "DialogDriver.h"
#include "Gdi.h"
#include "KorvelIds.h"

#include <QImage>
#include <QTest>
#include <QWindow>

#include <algorithm>

namespace {

// Sends synthetic mouse and key events to the view's widget and checks what they leave in the
// scene, the journal, the status texts and the window's pixels. Part 0 is the base sheet, so the
// first AddBlock makes part 1. A test usually adds its blocks, selects one by a click, and only
// then reads the journal's group or count, so that its own preparation is not counted. Points are
// given in sheet coordinates and turned into window coordinates for the events. While the button
// is held, mouseMode tells the drag's state, and it must be 0 again after the release.
class KorvelViewMouseTest : public RealDecksHarness {
protected:
    FZScene& Scene() const { return *view->scene; }
    FZPart& Part(int i) const { return *Scene().GetPart(i); }
    int Selected() const { return Scene().GetSelectedIndex(); }
    QWidget* Widget() const { return view->GetWidget(); }

    // The result holds only for the zoom in force at the call, so a test that changes the zoom
    // must do so before it takes its points.
    QPoint ClientOf(int x, int y) const
    {
        const POINT p = view->SheetToWindow(POINT{x, y});
        return QPoint(p.x, p.y);
    }
    std::vector<int> PosOf(int i) const
    {
        int x = 0, y = 0;
        Part(i).GetPos(x, y);
        return {x, y};
    }
    // Tests compare this number before and after an action: one more means that the action became
    // one undo step, the same means that nothing was recorded.
    int Group() const { return view->journal->GetGroup(); }
    int Renders() const
    {
        // Each rendering is counted by the status text it leaves, so only the difference between
        // two calls means anything, and statuses must not be cleared between them.
        return static_cast<int>(std::count(statuses.begin(), statuses.end(), "ｼｰﾝをﾚﾝﾀﾞﾘﾝｸﾞ中。"));
    }
    void Drag(QPoint from, QPoint to, int steps = 3)
    {
        QTest::mousePress(Widget(), Qt::LeftButton, Qt::NoModifier, from);
        // The offset is multiplied before it is divided, so the last move lands exactly on the end
        // point. An offset of -10 in 3 steps gives -3, -7 and -10.
        for (int s = 1; s <= steps; ++s)
            QTest::mouseMove(Widget(), from + (to - from) * s / steps);
        QTest::mouseRelease(Widget(), Qt::LeftButton, Qt::NoModifier, to);
    }
    // Makes the base sheet uncovered in a corner, so that a click there finds no part.
    void UncoverBaseCorner()
    {
        // The coverage is written straight into the base sheet's rows, which adds nothing to the
        // journal. Sheet rows run upwards, so rows 400 to 479 and columns 640 to 719 are the top
        // right corner of the 720 x 480 sheet.
        for (int y = 400; y < 480; ++y)
            for (int x = 640; x < 720; ++x) Part(0).GetRateRows()[y][x] = 0;
    }
};

TEST_F(KorvelViewMouseTest, ClickingAnotherPartRecordsOnlyTheSelection)
{
    AddBlock(100, 400, 40, 40);
    AddBlock(200, 400, 40, 40);
    const int group = Group();
    ClickSheet(220, 420);
    EXPECT_EQ(Selected(), 2);
    EXPECT_EQ(Group(), group + 1);
    EXPECT_EQ(LastGroupOps(), (std::vector<int>{FUndoList::kSelection}));
    EXPECT_EQ(view->mouseMode, 0);
    // Pressing and releasing on the selected part without moving changes nothing.
    const int count = view->journal->GetCount();
    // The point (225, 425) still lies in part 2, which covers 200 to 239 across and 400 to 439 up,
    // so this is a press on the part already selected.
    ClickSheet(225, 425);
    EXPECT_EQ(view->journal->GetCount(), count);
    EXPECT_EQ(Group(), group + 1);
    // A change of selection can be undone, yet it does not mark the document as changed.
    EXPECT_EQ(view->modified, 0);
}

TEST_F(KorvelViewMouseTest, AClickOnUncoveredSheetKeepsTheSelectionAndADragFromThereMovesIt)
{
    AddBlock(100, 400, 40, 40);
    UncoverBaseCorner();
    ClickSheet(120, 420);
    ASSERT_EQ(Selected(), 1);
    const int group = Group();
    // This point is the middle of the uncovered corner: no part is hit, and the earlier selection
    // has to survive, with no new group.
    ClickSheet(680, 440);
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(Group(), group);
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "ﾊﾟｰﾂは選択されませんでした。"), statuses.end());
    // The drag starts far from the selected part, which still moves by the mouse's offset: 10 left
    // and 10 down takes it from (100, 400) to (90, 390).
    Drag(ClientOf(680, 440), ClientOf(670, 430));
    EXPECT_EQ(PosOf(1), (std::vector<int>{90, 390}));
}

TEST_F(KorvelViewMouseTest, ADragAtZoomTwoMovesByHalfTheMouseAndRendersOnlyAtTheRelease)
{
    AddBlock(100, 400, 40, 40);
    view->display.SetZoom(2.0f);
    // The zoom was set directly on the display, so the scroll sizes are brought up to date here,
    // before any sheet point is converted for the click.
    view->UpdateScrollSizes();
    ClickSheet(120, 420);
    ASSERT_EQ(Selected(), 1);
    const QPoint from = ClientOf(120, 420);
    // This offset is in window pixels. At zoom 2 it is 20 sheet pixels to the right and 10 down,
    // which takes the part from (100, 400) to (120, 390).
    const QPoint to = from + QPoint(40, 20);
    const int group = Group();
    const int renders = Renders();
    QTest::mousePress(Widget(), Qt::LeftButton, Qt::NoModifier, from);
    for (int s = 1; s <= 4; ++s) QTest::mouseMove(Widget(), from + (to - from) * s / 4);
    // The mode has to be checked before the release, which sets it back to 0.
    EXPECT_EQ(view->mouseMode, 2);
    EXPECT_EQ(Renders(), renders);
    QTest::mouseRelease(Widget(), Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(Renders(), renders + 1);
    // Screen rows run down, sheet rows up.
    EXPECT_EQ(PosOf(1), (std::vector<int>{120, 390}));
    EXPECT_EQ(Group(), group + 1);
    EXPECT_EQ(LastGroupOps(), (std::vector<int>{FUndoList::kPosition}));
    // Only the start of the text is compared, as the processing time that follows differs from run
    // to run.
    EXPECT_EQ(statuses.back().rfind("ﾊﾟｰﾂを移動しました。 処理時間", 0), 0u) << statuses.back();
    EXPECT_EQ(view->modified, 1);
    EXPECT_EQ(view->mouseMode, 0);
}

// What the view's window shows now, as the toolkit paints it.
QImage Shown(QWidget* widget)
{
    // Pending paint events are handled first, so that the grab shows the outcome of the input just
    // sent.
    ProcessEvents();
    // In this format each pixel reads back with full alpha, as qRgb makes it, so whole pixel
    // values can be compared with Inverted's.
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRgb Inverted(QRgb c) { return qRgb(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c)); }

TEST_F(KorvelViewMouseTest, WhileTheButtonIsHeldTheDragShowsTheInvertedOutlineAndRubberLine)
{
    AddBlock(100, 400, 40, 40);
    ClickSheet(120, 420);
    ASSERT_EQ(Selected(), 1);
    // The mouse arrives at the top-level window, which finds the view under the pointer.
    QWidget* top = Widget()->window();
    // These events go to the native window rather than to the widget, so their points must be in
    // the top-level window's coordinates, which atTop supplies.
    QWindow* window = top->windowHandle();
    ASSERT_NE(window, nullptr);
    auto atTop = [&](QPoint client) { return Widget()->mapTo(top, client); };
    FRect rect;
    Part(1).GetRect(rect);
    const RECT outline = view->SheetRectToWindow(rect);
    // The edges are put in order because sheet rows run up and window rows down, so the converted
    // top may lie below the converted bottom.
    const int left = std::min(outline.left, outline.right), right = std::max(outline.left, outline.right);
    const int upper = std::min(outline.top, outline.bottom), lower = std::max(outline.top, outline.bottom);
    const QPoint centre((left + right) / 2, (upper + lower) / 2);
    const QPoint move(80, 40);
    // The drag brings the outline's lower edge to 40 below its old place, so a point 70 below
    // stays clear of it.
    const QPoint sheetPoint(centre.x(), lower + 70);  // white sheet, away from every mark
    // Taken after the selecting click and before the press, this picture gives the expected
    // colours for both later ones.
    const QImage before = Shown(Widget());

    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, atTop(centre));
    // The four moves go through (20, 10), (40, 20), (60, 30) and (80, 40). The first of them is
    // where the list below looks for an outline left behind.
    for (int s = 1; s <= 4; ++s) QTest::mouseMove(window, atTop(centre + move * s / 4));
    ASSERT_EQ(view->mouseMode, 2);
    const QImage during = Shown(Widget());
    // The marks pair places that must be inverted now with places that must look untouched, among
    // them where an outline was drawn and has to be gone again.
    struct Mark {
        const char* what;
        QPoint at;
        bool inverted;
    } marks[] = {
        {"moved outline, upper edge", QPoint(centre.x(), upper) + move, true},
        {"moved outline, lower edge", QPoint(centre.x(), lower) + move, true},
        {"moved outline, left edge", QPoint(left, centre.y()) + move, true},
        {"moved outline, right edge", QPoint(right, centre.y()) + move, true},
        {"rubber line", centre + move / 2, true},
        {"outline where the drag started", QPoint(left, centre.y() + 5), false},
        {"an outline passed on the way", QPoint(centre.x(), upper) + move / 4, false},
        {"inside the moved outline", centre + move + QPoint(0, 5), false},
        {"away from every mark", sheetPoint, false},
    };
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.what);
        // The expected colour comes from the same pixel before the drag, so the check holds
        // whatever lies under the mark.
        const QRgb was = before.pixel(m.at);
        EXPECT_EQ(during.pixel(m.at), m.inverted ? Inverted(was) : was) << m.at.x() << "," << m.at.y();
    }
    // Nothing is rendered and the part has not moved yet.
    EXPECT_EQ(PosOf(1), (std::vector<int>{100, 400}));

    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, atTop(centre + move));
    // At zoom 1 the 80 pixels right and 40 down count in full: 100 + 80 is 180, and 400 - 40 is
    // 360.
    EXPECT_EQ(PosOf(1), (std::vector<int>{180, 360}));
    // The release repaints the whole view: the marks are gone and the part shows where it went.
    const QImage after = Shown(Widget());
    // Halfway along the move lies outside both the old and the new place of the 40 pixel wide
    // part, so only the rubber line could have changed this pixel.
    EXPECT_EQ(after.pixel(centre + move / 2), before.pixel(centre + move / 2));
    EXPECT_EQ(after.pixel(centre + move), before.pixel(centre));
    EXPECT_EQ(after.pixel(centre), before.pixel(sheetPoint));
}

TEST_F(KorvelViewMouseTest, DraggingTheBaseSheetDoesNothing)
{
    AddBlock(100, 400, 40, 40);
    ClickSheet(400, 200);
    ASSERT_EQ(Selected(), 0);
    // The count is read after the click that selects the sheet, so that only the drag could raise
    // it.
    const int count = view->journal->GetCount();
    Drag(ClientOf(400, 200), ClientOf(450, 150));
    EXPECT_EQ(PosOf(0), (std::vector<int>{0, 0}));
    EXPECT_EQ(PosOf(1), (std::vector<int>{100, 400}));
    EXPECT_EQ(view->journal->GetCount(), count);
    EXPECT_EQ(view->mouseMode, 0);
}

TEST_F(KorvelViewMouseTest, ArrowKeysNudgeTheSelectedPartOneGroupEach)
{
    AddBlock(100, 300, 40, 40);
    // A step other than 1 tells a shifted key press from a plain one.
    view->shiftStep = 7;
    ClickSheet(120, 320);
    ASSERT_EQ(Selected(), 1);
    // Up adds to y, as sheet rows run upwards. F12 and A are there to show that other keys neither
    // move the part nor record anything.
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int dx, dy;
    } cases[] = {
        {Qt::Key_Up, Qt::NoModifier, 0, 1},     {Qt::Key_Up, Qt::ShiftModifier, 0, 7},
        {Qt::Key_Down, Qt::NoModifier, 0, -1},  {Qt::Key_Left, Qt::NoModifier, -1, 0},
        {Qt::Key_Right, Qt::ShiftModifier, 7, 0}, {Qt::Key_F12, Qt::NoModifier, 0, 0},
        {Qt::Key_A, Qt::NoModifier, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The moves add up, so the start is read anew each time: from (100, 300) the part goes to
        // (100, 301), (100, 308), (100, 307), (99, 307) and (106, 307).
        const std::vector<int> before = PosOf(1);
        const int group = Group();
        QTest::keyClick(Widget(), c.key, c.modifiers);
        EXPECT_EQ(PosOf(1), (std::vector<int>{before[0] + c.dx, before[1] + c.dy}));
        const bool moved = c.dx != 0 || c.dy != 0;
        EXPECT_EQ(Group(), group + (moved ? 1 : 0));
        if (moved) {
            EXPECT_EQ(LastGroupOps(), (std::vector<int>{FUndoList::kPosition}));
        }
    }
    // The base sheet cannot be nudged. The count is read after this call, so that recording the
    // selection itself does no harm.
    view->selection->SelectPart(0);
    const int count = view->journal->GetCount();
    QTest::keyClick(Widget(), Qt::Key_Up);
    EXPECT_EQ(PosOf(0), (std::vector<int>{0, 0}));
    EXPECT_EQ(view->journal->GetCount(), count);
}

// The client area's pixels, row by row.
std::vector<COLORREF> ClientPixels(CKorvelView* view, RECT& client)
{
    // The caller gets the client rectangle too, as it needs the width to find a pixel: (x, y) is
    // at y * client.right + x.
    view->GetClientRect(&client);
    CClientDC dc(view);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x) pixels.push_back(dc.GetPixel(x, y));
    return pixels;
}

// A part that reaches past the sheet's edges, nudged about: its outline's earlier places on the
// hatch around the sheet go with the repaints, so the window is what a fresh paint of it shows.
TEST_F(KorvelViewMouseTest, NudgingAPartPastTheSheetsEdgeLeavesNoOutlineOnTheHatch)
{
    // The sheet dialog's answer must be queued before the command that opens the dialog.
    sheetRuns.push_back({IDOK, 320, 240});
    ASSERT_TRUE(Command(ID_FILE_NEW));
    ASSERT_EQ(Scene().GetWidth(), 320);
    AddBlock(250, -10, 120, 100);  // past the right and the bottom edge
    ClickSheet(300, 40);
    ASSERT_EQ(Selected(), 1);
    // Without the selection's outline switched on there would be nothing that could be left
    // behind.
    ASSERT_EQ(view->showFrame, 1);
    view->shiftStep = 10;
    RECT client;
    // This call is only for the client size, which the room checks below need.
    ClientPixels(view, client);
    const POINT corner = view->SheetToWindow(POINT{319, 0});  // bottom-right pixel of the sheet
    // The part ends up 80 pixels past the right edge (280 + 120 - 320) and 40 past the bottom, so
    // this room keeps its whole outline in view.
    ASSERT_GT(client.right, corner.x + 120);
    ASSERT_GT(client.bottom, corner.y + 120);
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(Widget(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(Widget(), Qt::Key_Down, Qt::ShiftModifier);
    }
    EXPECT_EQ(PosOf(1), (std::vector<int>{280, -40}));  // still across both edges
    // The window is read before OnDraw paints over it, as any remains of earlier outlines would
    // then be lost.
    const std::vector<COLORREF> nudged = ClientPixels(view, client);
    {
        CClientDC dc(view);
        // Drawing the whole view directly gives the picture that the partial repaints after the
        // key presses have to match.
        view->OnDraw(&dc);
    }
    const std::vector<COLORREF> fresh = ClientPixels(view, client);
    ASSERT_EQ(nudged.size(), fresh.size());
    int differing = 0;
    for (size_t i = 0; i < fresh.size(); ++i) differing += nudged[i] != fresh[i] ? 1 : 0;
    EXPECT_EQ(differing, 0);
    // The fresh paint shows the outline once, past the sheet too: what is compared is not blank.
    int outline = 0;
    // Twenty rows below the sheet the part is still present, as it reaches 40 below. Its left
    // edge, at 280, lies over the sheet's columns, so the scan to the right meets the right edge
    // of the outline.
    const int y = corner.y + 20;
    for (int x = corner.x + 1; x < client.right; ++x)
        outline += fresh[static_cast<size_t>(y * client.right + x)] == RGB(0, 0, 0) ? 1 : 0;
    EXPECT_GT(outline, 0);
}

// A part moved by the keys stops where a document can still hold its position, so the document
// saves and opens again however far it was pushed.
TEST_F(KorvelViewMouseTest, KeyMovesStopWhereADocumentCanStillHoldThePart)
{
    AddBlock(100, 300, 40, 40);
    ClickSheet(120, 320);
    ASSERT_EQ(Selected(), 1);
    const int far = FZPart::kMaxRecordPosition;
    // With a step this large, one key press from just inside a limit would overshoot it by far.
    view->shiftStep = 32768;
    // The part starts 3 short of the right limit and 2 short of the lower one, so each press must
    // be cut to the distance left, not refused.
    Part(1).SetPos(far - 3, -far + 2);
    QTest::keyClick(Widget(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(Widget(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(PosOf(1), (std::vector<int>{far, -far}));
    // A part at the limit is not stuck: a plain step back still moves it by 1.
    QTest::keyClick(Widget(), Qt::Key_Left);
    EXPECT_EQ(PosOf(1), (std::vector<int>{far - 1, -far}));
    files.Answer("far");
    ASSERT_TRUE(Command(ID_FILE_SAVE_AS));
    EXPECT_TRUE(BoxTexts().empty());
    // The file is read into a scene of its own, so the position checked comes from the file and
    // not from the open document.
    FZScene loaded;
    ASSERT_EQ(loaded.Load(PathOf("far.kv").c_str()), 0);
    int x = 0, y = 0;
    loaded.GetPart(1)->GetPos(x, y);
    EXPECT_EQ(x, far - 1);
    EXPECT_EQ(y, -far);
}

TEST_F(KorvelViewMouseTest, ShiftRightClickProbesThePointAndShiftCtrlOpensTheMenu)
{
    PopupMenuScript menus;
    QTest::mouseClick(Widget(), Qt::RightButton, Qt::ShiftModifier, QPoint(10, 10));
    ASSERT_FALSE(statuses.empty());
    // Window row 10 counts from the top and sheet rows from the bottom, so on the 480 high sheet y
    // is 479 - 10 = 469.
    EXPECT_EQ(statuses.back(), "partNo=0, x=10, y=469, lx=10, ly=469, z=   0.00, rate=1.00");
    EXPECT_TRUE(menus.Shown().empty());
    const size_t texts = statuses.size();
    menus.Answer(0);
    QTest::mouseClick(Widget(), Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(10, 10));
    EXPECT_EQ(menus.Shown().size(), 1u);
    // No further status text means that adding Ctrl opened the menu in place of the probe, not as
    // well as it.
    EXPECT_EQ(statuses.size(), texts);
}

TEST_F(KorvelViewMouseTest, TheContextMenuShowsThePartsStatesAndRunsTheCommandPicked)
{
    AddBlock(100, 400, 40, 40);
    AddBlock(200, 400, 40, 40);
    Part(0).SetColorBind(1);
    Part(0).SetCastShadow(1);
    Part(1).SetColorBind(0);
    Part(1).SetCastShadow(0);
    Part(2).SetColorBind(1);
    Part(2).SetCastShadow(1);
    // The ids stand in menu order, since the items are gathered in that order and compared as
    // lists. The paste items are grey in each row because nothing has been copied. Part 1 has
    // colour bind 0, which checks 42774, and part 2 casts a shadow, which checks 42775.
    struct Row {
        int selected;
        std::vector<UINT> grey;
        std::vector<UINT> checked;
    } rows[] = {
        // The base sheet's shadow item is grey and never checked.
        {0, {42768, 42769, 42770, 42771, 42772, 42775, 42777, 42779, 42780, 42781, 42783}, {}},
        {1, {42771, 42772, 42777, 42779, 42780, 42781}, {42774}},
        {2, {42769, 42770, 42777, 42779, 42780, 42781, 42782}, {42775}},
    };
    PopupMenuScript menus;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.selected);
        view->selection->SelectPart(row.selected);
        menus.Answer(0);
        // The click itself never changes the selection.
        QTest::mouseClick(Widget(), Qt::RightButton, Qt::NoModifier, ClientOf(600, 100));
        ASSERT_EQ(Selected(), row.selected);
        ASSERT_FALSE(menus.Shown().empty());
        std::vector<UINT> grey, checked;
        for (const PopupMenuItemRecord& item : menus.Shown().back().items) {
            if (item.grayed) grey.push_back(item.id);
            if (item.checked) checked.push_back(item.id);
        }
        EXPECT_EQ(grey, row.grey);
        EXPECT_EQ(checked, row.checked);
    }
    EXPECT_EQ(menus.LastTexts(),
              (std::vector<std::string>{"削除", "-", "最も手前へ移動", "手前へ移動", "奥へ移動", "最も奥へ移動", "-",
                                        "ﾎﾞｶｼ解除", "-", "単一色", "影を落とす", "-", "-", "ﾊﾟｰﾂをｺﾋﾟｰ",
                                        "ﾊﾟｰﾂを貼り付け", "-", "質感をｺﾋﾟｰ", "質感を貼り付け",
                                        "質感を貼り付け(色以外)", "色のみ貼り付け", "-", "手前のﾊﾟｰﾂを選択",
                                        "奥のﾊﾟｰﾂを選択"}));
    // Picking 削除 runs the delete command on the selected part.
    const int gone = Part(2).GetId();
    menus.Answer(ID_CONTEXT_DELETE);
    QTest::mouseClick(Widget(), Qt::RightButton, Qt::NoModifier, ClientOf(600, 100));
    EXPECT_EQ(Scene().GetPartCount(), 2);
    EXPECT_EQ(Scene().FindPartById(gone), -1);
    EXPECT_EQ(LastGroupOps(), (std::vector<int>{FUndoList::kPartDeleted, FUndoList::kSelection}));
}

TEST_F(KorvelViewMouseTest, ChangingThePartListEndsThePickingOfPartsToCombine)
{
    struct Case {
        const char* name;
        UINT id;
    } cases[] = {{"delete", ID_PART_DELETE}, {"paste", ID_PART_PASTE}, {"restack", ID_PART_DOWN}};
    for (int i = 1; i <= 4; ++i) AddBlock(20 + 60 * i, 300, 40, 40);
    view->selection->SelectPart(3);
    // The paste case needs a filled copy buffer, so the copy is made once before the loop.
    ASSERT_TRUE(Command(ID_PART_COPY));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Deleting, pasting and restacking leave another selection, so each case starts from part
        // 3 again. The paste restores the number of parts that the delete lowered, which keeps
        // index 3 valid.
        view->selection->SelectPart(3);
        view->SendMessage(WM_COMBINE_PARTS, 1, 0);
        ASSERT_EQ(view->mouseMode, 4);
        // This hits the first block, at 80 to 119 across, which stays part 1 through all the
        // cases. With a first pick made, the reset to -1 below is a real change.
        ClickSheet(100, 320);
        ASSERT_GE(view->firstPick, 1);
        ASSERT_TRUE(Command(c.id));
        EXPECT_EQ(view->mouseMode, 0);
        EXPECT_EQ(view->firstPick, -1);
    }
}

}  // namespace
