// The 表面 and 特殊 pages and the 芋虫 page on real widgets: what a user types, clicks and scrolls
// is what the host's record receives, with the mode keys, the enable rules, Space and the colour
// buttons.
#include <QTest>
#include <cmath>

#include "CComboBox.h"
#include "FZEffectBar.h"
#include "FZEffectBeads.h"
#include "FZEffectCellPattern.h"
#include "FZEffectColor2Rate.h"
#include "FZEffectColor2Z.h"
#include "FZEffectHole.h"
#include "FZEffectNamerakaAndDekoboko.h"
#include "FZEffectNet.h"
#include "FZEffectPolygon.h"
#include "FZEffectSandSlide.h"
#include "FZEffectSphereBlock.h"
#include "FZEffectSuji.h"
#include "FZEffectZarazara.h"
#include "ControlTour.h"
#include "DirectionIconCheck.h"
#include "Gdi.h"
#include "ShapeDeckFixture.h"

namespace {

// Fixture for tests that need a deck already open with a host attached. SetUp does the opening, so
// a test body goes straight to the pages, and whatever its clicks send collects in m_host.
class SurfacePageTest : public ShapeDeckTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run before Open, which works on the deck the base fixture holds.
        ShapeDeckTest::SetUp();
        Open(&m_host);
    }
    // Nothing here clears the record between steps, so request counts in these tests run from the
    // start of the test: two clicks on the update button are expected as two entries.
    RecordingHost m_host;
};

// The pixels of control id of page with exactly colour.
int CountPixels(CWnd* page, int id, COLORREF colour)
{
    // Scans the client area pixel by pixel, with right and bottom excluded as usual for a RECT.
    // The comparison is exact, so a blended or slightly different shade does not count.
    CWnd* control = page->GetDlgItem(id);
    RECT r;
    control->GetClientRect(&r);
    // The DC is borrowed from the control and must go back through ReleaseDC; keep a single way
    // out of this function so that it does.
    CDC* dc = control->GetDC();
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += dc->GetPixel(x, y) == colour ? 1 : 0;
    control->ReleaseDC(dc);
    return n;
}

// Measures the same client rectangle that CountPixels scans, so dividing one result by the other
// gives the share of a control that has a colour.
int Area(CWnd* page, int id)
{
    RECT r;
    page->GetDlgItem(id)->GetClientRect(&r);
    return (r.right - r.left) * (r.bottom - r.top);
}

// One page serves two functions: the to-rate button changes which key the update button sends, and
// each key has its own record type and getter. The expected wParam is the key's length plus its
// terminator: "color->z" is 8 + 1 = 9 and "color->rate" is 11 + 1 = 12.
TEST_F(SurfacePageTest, MappingModeChoosesTheKeyAndItsRecord)
{
    ChooseFunction(IDC_EFFECT_RADIO_SURFACE, IDD_MENU_SURFACE, IDC_MENUSURFACE_COLOR2Z);
    EXPECT_EQ(Caption(), "ﾏｯﾋﾟﾝｸﾞ");
    ClickControl(EffectWindow(), IDC_EFFECT_UPDATE);
    FZEffectColor2Z bump;
    m_deck.GetEffectColor2Z(bump);
    EXPECT_EQ(bump.scale, 1.0f);
    EXPECT_EQ(bump.mode, 0);

    CDialog* page = EffectPage(IDD_EFFECT_COLOR2Z);
    ClickControl(page, IDC_COLOR2Z_TO_RATE);
    ClickControl(EffectWindow(), IDC_EFFECT_UPDATE);
    const auto requests = m_host.Of(WM_REMOTE_EFFECT);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].text, "color->z");
    EXPECT_EQ(requests[0].wParam, 9u);
    EXPECT_EQ(requests[1].text, "color->rate");
    EXPECT_EQ(requests[1].wParam, 12u);
    FZEffectColor2Rate rate;
    // Put in a mode that none of the four buttons gives, so reading 0 afterwards proves that the
    // getter wrote the field.
    rate.SetMode(7);
    m_deck.GetEffectColor2Rate(rate);
    EXPECT_EQ(rate.mode, 0);
    EXPECT_EQ(rate.rangeMin, 0.0f);
    EXPECT_EQ(rate.rangeMax, 1.0f);

    // Reads the label anew at each call, because the mode buttons change its text while the test
    // runs.
    auto label = [page] {
        return std::string(
            page->GetDlgItem(IDC_COLOR2Z_MAX_RATE_LABEL)->GetWindowText().GetString());
    };
    EXPECT_EQ(label(), "最大透過率");
    // The order matters: the page starts in mode 0, and going 2, 1, 3, 0 makes each click a real
    // change of mode and also flips the label each time. Sorting the rows by mode would lose that.
    const struct {
        int button;
        int mode;
        const char* label;
    } modes[] = {{IDC_COLOR2Z_KEY_COLOR, 2, "透過率"},
                 {IDC_COLOR2Z_BRIGHT_MORE, 1, "最大透過率"},
                 {IDC_COLOR2Z_NOT_KEY_COLOR, 3, "透過率"},
                 {IDC_COLOR2Z_BRIGHT_LESS, 0, "最大透過率"}};
    // Set once and left alone. Position 40 reads as 40 / 100 = 0.4, and the mode decides which
    // field receives it: rangeMax in modes 0 and 1, strength in modes 2 and 3.
    ScrollTo(page, IDC_COLOR2Z_MAX_RATE, 40);
    for (const auto& m : modes) {
        ClickControl(page, m.button);
        EXPECT_EQ(label(), m.label) << m.button;
        FZEffectColor2Rate record;
        m_deck.GetEffectColor2Rate(record);
        EXPECT_EQ(record.mode, m.mode);
        if (m.mode <= 1)
            EXPECT_FLOAT_EQ(record.rangeMax, 0.4f);
        else
            EXPECT_FLOAT_EQ(record.strength, 0.4f);
    }
}

// Checks the 3 x 3 kernel built from the direction toggles. Entry 4 is the centre and stays 1
// throughout; the other eight carry the weights of the chosen directions.
TEST_F(SurfacePageTest, SandSlideKernelFollowsTheToggles)
{
    CDialog* page = EffectPage(IDD_EFFECT_SAND_SLIDE);
    // Pulls a new record at each call, so the kernel reflects the toggles as they stand and
    // nothing is left from the step before.
    auto kernel = [this](float out[9]) {
        FZEffectSandSlide record;
        m_deck.GetEffectSandSlide(record);
        record.GetKernel(out);
    };
    float k[9];
    kernel(k);
    // At the start the eight neighbours share the weight evenly, 1 / 8 = 0.125 each.
    for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(k[i], i == 4 ? 1.0f : 0.125f) << i;

    ClickControl(page, IDC_SAND_CLEAR);
    // The rows count from the bottom: top is entry 7, the middle of the last row, while bottom
    // left is entry 0. A single direction gets the whole 0.51.
    ClickControl(page, IDC_SAND_TOP);
    kernel(k);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(k[i], i == 4 ? 1.0f : i == 7 ? 0.51f : 0.0f, 1e-6f) << i;
    // Reversing turns the sign of the neighbour's weight and leaves the centre at 1. The second
    // click further down turns it back before another direction is added.
    ClickControl(page, IDC_SAND_REVERSE);
    kernel(k);
    EXPECT_NEAR(k[7], -0.51f, 1e-6f);
    EXPECT_EQ(k[4], 1.0f);

    ClickControl(page, IDC_SAND_REVERSE);
    // Two directions split the same 0.51 evenly, 0.51 / 2 = 0.255 each, so adding one lowers the
    // weight of the one already chosen.
    ClickControl(page, IDC_SAND_BOTTOM_LEFT);  // entry 0
    kernel(k);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(k[i], i == 4 ? 1.0f : (i == 0 || i == 7) ? 0.255f : 0.0f, 1e-6f) << i;

    // With no direction chosen there is nothing to divide the weight among. The neighbours must be
    // exactly 0, not the result of a division by zero, hence the exact comparison.
    ClickControl(page, IDC_SAND_CLEAR);
    kernel(k);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(k[i], i == 4 ? 1.0f : 0.0f) << i;
    ClickControl(page, IDC_SAND_ALL);
    ScrollTo(page, IDC_SAND_GRAIN, 16);
    FZEffectSandSlide record;
    m_deck.GetEffectSandSlide(record);
    record.GetKernel(k);
    for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(k[i], i == 4 ? 1.0f : 0.125f) << i;
}

TEST_F(SurfacePageTest, TypedTextsBecomeTheirValues)
{
    // 敷石模様: the joint width is 幅 × 2 / 100.
    CDialog* cell = EffectPage(IDD_EFFECT_CELL_PATTERN);
    ScrollTo(cell, IDC_CELL_JOINT_WIDTH, 20);
    FZEffectCellPattern cellRecord;
    m_deck.GetEffectCellPattern(cellRecord);
    EXPECT_FLOAT_EQ(cellRecord.jointWidth, 0.4f);
    EXPECT_EQ(cellRecord.jointVisible, 1.0f);
    EXPECT_EQ(cellRecord.cellSize, 15.0f);

    // 金網: the outline width is the typed factor times the line width, at least 1.
    CDialog* net = EffectPage(IDD_EFFECT_NET);
    // Worked rows: 0.2 x 2 = 0.4 is raised to 1, and 1.5 x 4 = 6 stands. Infinity, NaN, plain
    // words and 1e40, which is beyond a float, all end at the minimum of 1. The last row gives 2
    // rather than 1, so a line width of 0 counts as 1 in the product.
    const struct {
        const char* factor;
        const char* line;
        float width;
    } nets[] = {{"0.2", "2", 1.0f}, {"1.5", "4", 6.0f},  {"inf", "3", 1.0f}, {"nan", "3", 1.0f},
                {"abc", "3", 1.0f}, {"1e40", "3", 1.0f}, {"2", "0", 2.0f}};
    for (const auto& n : nets) {
        TypeInto(net, IDC_NET_OUTLINE_WIDTH, n.factor);
        TypeInto(net, IDC_NET_LINE_WIDTH, n.line);
        FZEffectNet record;
        m_deck.GetEffectNet(record);
        EXPECT_EQ(record.outlineWidth, n.width) << n.factor << " x " << n.line;
    }

    // ﾍｱﾗｲﾝ: 角度指定 turns a typed angle by 180 degrees into its field's 1 .. 180, as a line's
    // direction turns: a negative one plus 180, one above 180 less 180, and so on for angles
    // further out (a number beyond the int as the int's end). 0 is 180, the same lines; so are an
    // emptied field and text that is no number, which read 0.
    CDialog* suji = EffectPage(IDD_EFFECT_SUJI);
    ClickControl(suji, IDC_SUJI_ANGLE_SET);
    // Some rows worked out: 359 - 180 = 179, 1000 - 5 x 180 = 100 and -1000 + 6 x 180 = 80. The
    // twelve-digit number is held at 2147483647, which leaves 127 after whole turns of 180.
    const struct {
        const char* typed;
        float angle;
    } angles[] = {{"-30", 150.0f},   {"200", 20.0f},    {"45", 45.0f},    {"abc", 180.0f},
                  {"", 180.0f},      {"0", 180.0f},     {"180", 180.0f},  {"-180", 180.0f},
                  {"1", 1.0f},       {"-1", 179.0f},    {"359", 179.0f},  {"1000", 100.0f},
                  {"-1000", 80.0f},  {"999999999999", 127.0f}};
    for (const auto& a : angles) {
        TypeInto(suji, IDC_SUJI_ANGLE, a.typed);
        // Nothing typed over the selected text: it is deleted, as a person empties a field.
        if (!*a.typed) PressKey(suji, VK_DELETE);
        // The field must still show what was typed: the turning into 1 .. 180 happens in the
        // record and does not rewrite the text under the user. It also proves that the typing
        // arrived before the angle is judged.
        ASSERT_EQ(suji->GetDlgItem(IDC_SUJI_ANGLE)->GetWindowText().Str(), std::string(a.typed));
        FZEffectSuji record;
        m_deck.GetEffectSuji(record);
        EXPECT_EQ(record.angle, a.angle) << a.typed;
        EXPECT_EQ(record.type, 0);
    }
    // The vertical button gives 90 whatever the angle field holds; the twelve-digit text of the
    // last row is still in it. The depth expected below is 16 x 0.03125 x 0.2 = 0.1.
    ClickControl(suji, IDC_SUJI_VERTICAL);
    FZEffectSuji vertical;
    m_deck.GetEffectSuji(vertical);
    EXPECT_EQ(vertical.angle, 90.0f);
    EXPECT_FLOAT_EQ(vertical.depth, 16 * 0.03125f * 0.2f);

    // ﾎﾟﾘｺﾞﾝ化: the edge width starts as "0.25"; text that is no number reads 0.
    CDialog* polygon = EffectPage(IDD_EFFECT_POLYGON);
    EXPECT_EQ(polygon->GetDlgItem(IDC_POLYGON_EDGE_WIDTH)->GetWindowText(), "0.25");

    // 芋虫: the page's start values.
    FZEffectBeads beads;
    // Filled with values that differ from the page's start values in each field, so a field the
    // getter skipped would show up.
    beads.Set(9.0f, 0.5f, 1, 9.0f);
    m_deck.GetEffectBeads(beads);
    EXPECT_EQ(beads.minRadius, 3.0f);
    EXPECT_EQ(beads.density, 1.0f);
    EXPECT_EQ(beads.sameHeight, 0);
    EXPECT_EQ(beads.height, 3.0f);
    CDialog* beadsPage = EffectPage(IDD_EFFECT_BEADS);
    ClickControl(beadsPage, IDC_BEADS_SAME_HEIGHT);
    TypeInto(beadsPage, IDC_BEADS_HEIGHT, "7");
    // One step of this bar is a tenth, so position 1 reads as 0.1 and the start density of 1.0
    // corresponds to position 10.
    ScrollTo(beadsPage, IDC_BEADS_DENSITY, 1);
    m_deck.GetEffectBeads(beads);
    EXPECT_EQ(beads.sameHeight, 1);
    EXPECT_EQ(beads.height, 7.0f);
    EXPECT_FLOAT_EQ(beads.density, 0.1f);
}

TEST_F(SurfacePageTest, ShapeKindsAndBarDirections)
{
    CDialog* dots = EffectPage(IDD_EFFECT_SPHERE_BLOCK);
    // The record's kind for each item of the list, by list index. The numbers do not follow the
    // list order, so inserting or moving an item means changing this table with it.
    const int kinds[] = {1, 4, 3, 25, 2, 13, 16};
    // Counting down makes item 0 a change from item 1, rather than a selection the list might
    // already hold.
    for (int index = 6; index >= 0; --index) {
        SelectItem(dots, IDC_SPHERE_SHAPE, index);
        FZEffectSphereBlock record;
        m_deck.GetEffectSphereBlock(record);
        EXPECT_EQ(record.kind, kinds[index]) << index;
        EXPECT_EQ(record.hexagonal, 1);  // 斜め at start
        EXPECT_EQ(record.minCoverage, 0.75f);
    }
    CDialog* bar = EffectPage(IDD_EFFECT_BAR);
    const struct {
        int button;
        int direction;
    } directions[] = {{IDC_BAR_VERTICAL, 1},
                      {IDC_BAR_BOTH, 2},
                      {IDC_BAR_RANDOM, 3},
                      {IDC_BAR_CONCENTRIC, 4},
                      {IDC_BAR_HORIZONTAL, 0}};
    // Horizontal, direction 0, comes last so that it is reached from another direction. The width,
    // the round tips and the gap are checked in each pass because choosing a direction must leave
    // them alone.
    for (const auto& d : directions) {
        ClickControl(bar, d.button);
        FZEffectBar record;
        m_deck.GetEffectBar(record);
        EXPECT_EQ(record.direction, d.direction) << d.button;
        EXPECT_EQ(record.width, 6.0f);
        EXPECT_EQ(record.roundTips, 1);
        EXPECT_EQ(record.gap, 0.5f);
    }
    ClickControl(bar, IDC_BAR_ROUND_TIPS);
    // Both boxes are clicked before the record is pulled, so the fall of the gap from 0.5 to 0.25
    // is checked for the two together and not for either one.
    ClickControl(bar, IDC_BAR_SPLIT);
    TypeInto(bar, IDC_BAR_LENGTH, "3");
    FZEffectBar split;
    m_deck.GetEffectBar(split);
    EXPECT_EQ(split.split, 1);
    EXPECT_EQ(split.dashLength, 3.0f);
    EXPECT_EQ(split.gap, 0.25f);
}

// Looks at the enabled state alone, in both directions where a rule can be undone: a control that
// goes grey must also come back when the choice is reversed.
TEST_F(SurfacePageTest, EnableRulesFollowTheControls)
{
    CDialog* dots = EffectPage(IDD_EFFECT_SPHERE_BLOCK);
    CDialog* bar = EffectPage(IDD_EFFECT_BAR);
    auto enabled = [](CWnd* page, int id) { return page->GetDlgItem(id)->IsWindowEnabled() != 0; };
    EXPECT_TRUE(enabled(dots, IDC_SPHERE_AUTO_SIZE));
    EXPECT_TRUE(enabled(dots, IDC_SPHERE_HEIGHT));
    ClickControl(dots, IDC_SPHERE_OUTLINE);
    EXPECT_FALSE(enabled(dots, IDC_SPHERE_AUTO_SIZE));
    ClickControl(dots, IDC_SPHERE_GRID);
    EXPECT_TRUE(enabled(dots, IDC_SPHERE_AUTO_SIZE));
    SelectItem(dots, IDC_SPHERE_SHAPE, 1);  // 正方形
    // The label goes grey together with its field; item 2 then brings the field back.
    EXPECT_FALSE(enabled(dots, IDC_SPHERE_HEIGHT));
    EXPECT_FALSE(enabled(dots, IDC_SPHERE_HEIGHT_LABEL));
    SelectItem(dots, IDC_SPHERE_SHAPE, 2);
    EXPECT_TRUE(enabled(dots, IDC_SPHERE_HEIGHT));

    // The length field, its spin button, its label and its unit belong together, and splitting the
    // bar enables the four at once.
    for (int id : {IDC_BAR_LENGTH, IDC_BAR_LENGTH_SPIN, IDC_BAR_LENGTH_LABEL, IDC_BAR_LENGTH_UNIT})
        EXPECT_FALSE(enabled(bar, id)) << id;
    ClickControl(bar, IDC_BAR_SPLIT);
    for (int id : {IDC_BAR_LENGTH, IDC_BAR_LENGTH_SPIN, IDC_BAR_LENGTH_LABEL, IDC_BAR_LENGTH_UNIT})
        EXPECT_TRUE(enabled(bar, id)) << id;
}

TEST_F(SurfacePageTest, SpaceOnDekobokoReachesItsControlElsewhereItSends)
{
    ChooseFunction(IDC_EFFECT_RADIO_SURFACE, IDD_MENU_SURFACE, IDC_MENUSURFACE_DEKOBOKO);
    CDialog* deko = EffectPage(IDD_EFFECT_DEKOBOKO);
    FocusControl(deko, IDC_DEKOBOKO_SMOOTH_SOURCE);
    // The key goes to the window while the focus is on the page's box, so this tests the window's
    // choice between passing Space on and sending a request.
    PressKey(EffectWindow(), VK_SPACE);
    EXPECT_TRUE(m_host.Of(WM_REMOTE_EFFECT).empty());
    EXPECT_EQ(deko->IsDlgButtonChecked(IDC_DEKOBOKO_SMOOTH_SOURCE), 1u);  // the box took it
    FZEffectNamerakaAndDekoboko record;
    m_deck.GetEffectDekoboko(record);
    EXPECT_EQ(record.smoothSource, 1);
    EXPECT_EQ(record.cellSize, 5.0f);
    EXPECT_FLOAT_EQ(record.bumpiness, 0.2f);

    ChooseFunction(IDC_EFFECT_RADIO_SPECIAL, IDD_MENU_SPECIAL, IDC_MENUSPECIAL_NET);
    CDialog* net = EffectPage(IDD_EFFECT_NET);
    FocusControl(net, IDC_NET_NET_ON);
    PressKey(EffectWindow(), VK_SPACE);
    EXPECT_EQ(net->IsDlgButtonChecked(IDC_NET_NET_ON), 1u);  // untouched
    // Exactly one request over the whole test: the Space on the net page sent it, and the earlier
    // one on the other page added nothing.
    const auto requests = m_host.Of(WM_REMOTE_EFFECT);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].text, "net");
}

TEST_F(SurfacePageTest, ColourButtonsKeepTheirColourUntilOk)
{
    struct Button {
        UINT page;
        int id;
    } buttons[] = {{IDD_EFFECT_COLOR2Z, IDC_COLOR2Z_COLOR},
                   {IDD_EFFECT_CELL_PATTERN, IDC_CELL_JOINT_COLOR},
                   {IDD_EFFECT_POLYGON, IDC_POLYGON_COLOR}};
    // Stands in for the person at the colour dialog and keeps a list of the dialogs shown, with
    // the colour each one started on.
    ColorDialogScript colours;
    for (const Button& b : buttons) {
        CDialog* page = EffectPage(b.page);
        colours.Cancel();
        ClickControl(page, b.id);
        colours.Answer(RGB(200, 40, 60));
        ClickControl(page, b.id);
        // More than half, not the whole area, which leaves room for pixels of another colour on
        // the button's face.
        EXPECT_GT(CountPixels(page, b.id, RGB(200, 40, 60)), Area(page, b.id) / 2) << b.page;
    }
    // Three pages with two dialogs each. Even entries are the cancelled ones and odd entries the
    // answered ones, so the indices below depend on this order; the size is asserted first because
    // they would otherwise run past the end.
    ASSERT_EQ(colours.Shown().size(), 6u);
    // The dialog starts on the colour the page holds.
    EXPECT_EQ(colours.Shown()[0].initial, RGB(0, 0, 0));
    EXPECT_EQ(colours.Shown()[1].initial, RGB(0, 0, 0));  // Cancel kept black
    EXPECT_EQ(colours.Shown()[3].initial, RGB(0, 0, 0));
    EXPECT_TRUE(colours.Shown()[0].fullOpen);

    FZEffectColor2Rate rate;
    m_deck.GetEffectColor2Rate(rate);
    // The two records keep colours differently: this one holds 0 .. 255, while the cell pattern
    // holds fractions, so 200 becomes 200 / 255, about 0.784.
    EXPECT_EQ(rate.keyColor.r, 200);
    EXPECT_EQ(rate.keyColor.g, 40);
    EXPECT_EQ(rate.keyColor.b, 60);
    FZEffectCellPattern cell;
    m_deck.GetEffectCellPattern(cell);
    EXPECT_FLOAT_EQ(cell.jointColor.r, 200 / 255.0f);
    EXPECT_FLOAT_EQ(cell.jointColor.b, 60 / 255.0f);
}

TEST_F(SurfacePageTest, NetPatternButtonsStoreTheirPatternAndFrameTheChosenOne)
{
    CDialog* net = EffectPage(IDD_EFFECT_NET);
    // Indexed by the button's distance from the first id, so the six ids must stay consecutive and
    // in this order. Button 2, for example, stores 13.
    const int patterns[] = {0, 1, 13, 11, 12, 14};
    for (int id = IDC_NET_PATTERN_LAST; id >= IDC_NET_PATTERN_FIRST; --id) {
        ClickControl(net, id);
        FZEffectNet record;
        m_deck.GetEffectNet(record);
        EXPECT_EQ(record.pattern, patterns[id - IDC_NET_PATTERN_FIRST]) << id;
        // The chosen button's frame is black, the others' light grey.
        for (int other = IDC_NET_PATTERN_FIRST; other <= IDC_NET_PATTERN_LAST; ++other) {
            CWnd* button = net->GetDlgItem(other);
            CDC* dc = button->GetDC();
            // The outermost corner pixel lies on the frame and is clear of the pattern's lines, so
            // it shows the frame colour alone.
            const COLORREF corner = dc->GetPixel(0, 0);
            button->ReleaseDC(dc);
            EXPECT_EQ(corner, other == id ? RGB(0, 0, 0) : RGB(220, 220, 220)) << other;
        }
    }
}

// Each 金網 pattern button draws its lines through the thirds of the button, the diagonals too
// (not short strokes across two corners), and keeps them off its two-pixel frame: the two pixels
// inside the frame are white all round.
TEST_F(SurfacePageTest, NetPatternButtonsDrawWholeLinesInsideTheirFrame)
{
    ChooseFunction(IDC_EFFECT_RADIO_SPECIAL, IDD_MENU_SPECIAL, IDC_MENUSPECIAL_NET);
    CDialog* net = EffectPage(IDD_EFFECT_NET);
    // The four flags name the lines an icon must have; a false one matters as much, as that line
    // must be absent.
    const struct {
        int id;
        bool horizontal, vertical, rising, falling;
    } icons[] = {
        {IDC_NET_PATTERN_FIRST + 0, true, false, false, false},
        {IDC_NET_PATTERN_FIRST + 1, false, true, false, false},
        {IDC_NET_PATTERN_FIRST + 2, true, true, false, false},
        {IDC_NET_PATTERN_FIRST + 3, false, false, true, false},
        {IDC_NET_PATTERN_FIRST + 4, false, false, false, true},
        {IDC_NET_PATTERN_FIRST + 5, false, false, true, true},
    };
    const COLORREF black = RGB(0, 0, 0);
    // One button is chosen first so that the drawing is checked inside a black frame as well as
    // inside the grey ones. ClickAtCentre returns the window that was hit, which must be the
    // button itself.
    CWnd* chosen = net->GetDlgItem(IDC_NET_PATTERN_FIRST + 4);
    ASSERT_EQ(ClickAtCentre(chosen), chosen);
    for (const auto& icon : icons) {
        CWnd* b = net->GetDlgItem(icon.id);
        RECT r;
        b->GetClientRect(&r);
        // A client rectangle starts at 0, 0, so right and bottom are already the width and height.
        const int w = r.right;
        const int h = r.bottom;
        CDC* dc = b->GetDC();
        ExpectDirectionIcon([&](int x, int y) { return dc->GetPixel(x, y); }, w, h,
                            {icon.horizontal, icon.vertical, icon.rising, icon.falling}, 2, std::to_string(icon.id));
        // Column 1 halfway down is the inner of the frame's two pixels on the left side. A frame
        // one pixel thick would pass a check of the corner and not this one.
        EXPECT_EQ(dc->GetPixel(1, h / 2), b == chosen ? black : RGB(220, 220, 220)) << icon.id;
        b->ReleaseDC(dc);
    }
}

}  // namespace
